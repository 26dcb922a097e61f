/*
 * Edits one data type object in place: its type name, picked from a popup tree, and its size and
 * precision in two spin edits. A pick or a changed number is written to the object at once and
 * then goes through DataTypeChanged, which applies the type's defaults, reloads the editors and
 * renews the preview. Loading sets the same spin edits, so their handlers return while IsUpdating
 * holds; otherwise a load would write back to the object. The bounds come from UpdateEditableRows,
 * after the values are loaded.
 */
#include "fruDataTypeEditor.h"

#include "DBACoreFormManager.h"
#include "MetaDataType.h"
#include "MetaObject.h"
#include "VGTreeListPopupEdit.h"
#include "cxTypeTreeList.h"
#include "fruTitle.h"
#include "uLocalizer.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kDesignMaximum = 255;

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

}  // namespace

TfrmDataTypeEditor::TfrmDataTypeEditor(QWidget* owner) : TfrmCustomObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDataTypeEditor"));
  SetTitleVisible(false);
  pnlDatatypeProperties = new QWidget(this);
  pnlDatatypeProperties->setObjectName(QStringLiteral("pnlDatatypeProperties"));
  auto* layout = new QVBoxLayout(pnlDatatypeProperties);
  auto* typeLine = new QHBoxLayout();
  laFieldType = new QLabel(Localized("langFieldType", "Field &type"), pnlDatatypeProperties);
  peFieldType = new TcxImagePopupEdit(pnlDatatypeProperties);
  peFieldType->setObjectName(QStringLiteral("peFieldType"));
  peFieldType->SetReadOnly(true);
  laFieldType->setBuddy(peFieldType->Edit());
  typeLine->addWidget(laFieldType);
  typeLine->addWidget(peFieldType, 1);
  layout->addLayout(typeLine);

  pnlPreview = new QLabel(Localized("langTypePreview", "Type preview"), pnlDatatypeProperties);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setAlignment(Qt::AlignCenter);
  pnlPreview->setFrameShape(QFrame::StyledPanel);
  pnlPreview->setMinimumHeight(32);
  layout->addWidget(pnlPreview);

  gbDimension = new QGroupBox(Localized("langParametersGroup", " Parameters "), pnlDatatypeProperties);
  auto* grid = new QGridLayout(gbDimension);
  laSize = new QLabel(Localized("langSizeAccel", "&Size"), gbDimension);
  edSize = new QSpinBox(gbDimension);
  edSize->setObjectName(QStringLiteral("edSize"));
  edSize->setAlignment(Qt::AlignRight);
  edSize->setRange(1, kDesignMaximum);
  edSize->setValue(1);
  laSize->setBuddy(edSize);
  laPrecision = new QLabel(Localized("langPrecisionAccel", "&Precision"), gbDimension);
  edPrecision = new QSpinBox(gbDimension);
  edPrecision->setObjectName(QStringLiteral("edPrecision"));
  edPrecision->setAlignment(Qt::AlignRight);
  edPrecision->setRange(0, kDesignMaximum);
  laPrecision->setBuddy(edPrecision);
  grid->addWidget(laSize, 0, 0);
  grid->addWidget(edSize, 0, 1);
  grid->addWidget(laPrecision, 1, 0);
  grid->addWidget(edPrecision, 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(gbDimension);
  layout->addStretch();
  SetClientControl(pnlDatatypeProperties);

  // A form manager of the administration layer supplies the tree. The pointer stays null with
  // another manager, with none, or when the widget made is not a TcxTypeTreeList, and then the
  // plain tree below is used.
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    FTypeTree = qobject_cast<TcxTypeTreeList*>(manager->CreateTypeTreeList(this, this));
  if (!FTypeTree) FTypeTree = new TcxTypeTreeList(this);
  FTypeTree->hide();
  peFieldType->SetPopupControl(FTypeTree);
  FTypeTree->OnTypeChosen = [this](TcxTypeTreeList*, QTreeWidgetItem*) { TypeChosen(); };
  FTypeTree->OnCancel = [this] { ClosePopup(); };
  connect(edSize, &QSpinBox::valueChanged, this, [this] { edSizePropertiesChange(); });
  connect(edPrecision, &QSpinBox::valueChanged, this, [this] { edPrecisionPropertiesChange(); });
}

TfrmDataTypeEditor::~TfrmDataTypeEditor() {
  // The spin edits go with the frame; no change of theirs reaches a half-gone frame.
  edSize->disconnect(this);
  edPrecision->disconnect(this);
}

TMetaDataType* TfrmDataTypeEditor::GetDataType() const {
  return dynamic_cast<TMetaDataType*>(GetObject());
}

TMetaDatabase* TfrmDataTypeEditor::GetDatabase() const {
  TMetaDataType* type = GetDataType();
  return type ? type->GetDatabase() : nullptr;
}

void TfrmDataTypeEditor::ApplyTypeName(const QString& typeName, TMetaObject*) {
  if (TMetaDataType* type = GetDataType()) type->SetObjectName(typeName);
}

// Runs the base's setup first, then points the tree at the new object's database and class. With
// no data type object the tree gets a null database and an empty class, so it does not keep those
// of the former object.
void TfrmDataTypeEditor::InitializeForObject() {
  TfrmCustomObjectProperties::InitializeForObject();
  TMetaDataType* type = GetDataType();
  FTypeTree->SetDatabase(GetDatabase());
  FTypeTree->SetDataTypeClass(type ? type->GetObjectClass() : TVGObjectClass());
}

// The spin edits still have their previous bounds here. With the constructor's 1 to 255, a size of
// 4000 shows as 255 until UpdateEditableRows sets the range to, say, 1 to 8000 and writes 4000
// again.
void TfrmDataTypeEditor::LoadProperties() {
  TMetaDataType* type = GetDataType();
  if (!type) return;
  peFieldType->SetText(type->GetName());
  edSize->setValue(type->GetSize());
  edPrecision->setValue(type->GetPrecision());
}

void TfrmDataTypeEditor::UpdateEditableRows() {
  TMetaDataType* type = GetDataType();
  if (!type) return;
  const bool rename = type->CanRename();
  peFieldType->setEnabled(rename);
  laFieldType->setEnabled(rename);
  const bool size = type->HasSize();
  edSize->setEnabled(size);
  laSize->setEnabled(size);
  if (size) edSize->setRange(type->GetApplicableMinSize(), type->GetApplicableMaxSize());
  const bool precision = type->HasPrecision();
  edPrecision->setEnabled(precision);
  laPrecision->setEnabled(precision);
  if (precision) edPrecision->setRange(type->GetApplicableMinPrecision(), type->GetApplicableMaxPrecision());
  // The bounds may have clamped what was loaded: the editors show the type's own numbers.
  edSize->setValue(type->GetSize());
  edPrecision->setValue(type->GetPrecision());
}

void TfrmDataTypeEditor::AfterLoadProperties() {
  TfrmCustomObjectProperties::AfterLoadProperties();
  UpdatePreview();
}

// With a 300 high frame, a 20 high title frame and a 30 high title panel the content gets 250;
// with the title hidden, as the constructor leaves it, it gets 300.
int TfrmDataTypeEditor::GetContentHeight() {
  int height = this->height();
  if (IsTitleVisible()) height -= frmTitle->height() + pnlTitle->height();
  return height;
}

void TfrmDataTypeEditor::ClosePopup() {
  peFieldType->ClosePopup();
  // Pending events are handled before the frame is raised, so other handlers can run in the middle
  // of this call.
  QApplication::processEvents();
  raise();
}

void TfrmDataTypeEditor::TypeChosen() {
  // The name must reach the type before DataTypeChanged, which applies the defaults to the type as
  // it is then named.
  ApplyTypeName(FTypeTree->GetSelectedTypeName(), dynamic_cast<TMetaObject*>(FTypeTree->GetSelectedObject()));
  DataTypeChanged();
}

void TfrmDataTypeEditor::DataTypeChanged() {
  TMetaDataType* type = GetDataType();
  if (!type || IsUpdating()) return;
  // Defaults come first, then the reload, so that the editors and the preview show numbers the
  // type may have just adjusted. DoModified comes last, when object and editors agree.
  type->ApplyTypeDefaults();
  RefreshProperties();
  UpdatePreview();
  DoModified();
}

void TfrmDataTypeEditor::UpdatePreview() {
  TMetaDataType* type = GetDataType();
  QString text;
  if (type) type->GetDisplayText(text);
  pnlPreview->setText(text);
}

void TfrmDataTypeEditor::edSizePropertiesChange() {
  TMetaDataType* type = GetDataType();
  // Code can change the value of a disabled spin edit too, as UpdateEditableRows does, and Qt
  // signals it all the same. The check keeps such a number, perhaps only the result of clamping,
  // out of a type without a size.
  if (!type || IsUpdating() || !edSize->isEnabled()) return;
  type->SetSize(edSize->value());
  DataTypeChanged();
}

void TfrmDataTypeEditor::edPrecisionPropertiesChange() {
  TMetaDataType* type = GetDataType();
  if (!type || IsUpdating() || !edPrecision->isEnabled()) return;
  type->SetPrecision(edPrecision->value());
  DataTypeChanged();
}
