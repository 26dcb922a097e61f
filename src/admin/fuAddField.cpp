/*
 * Keeps one TMetaField and the dialog's controls in step. CreateControls builds and connects the
 * widgets, LoadFromObject copies the field into them, and the change handlers write each edit
 * straight to the field or its data type. Apart from a name change, an edit then ends in
 * DataTypeChanged, which lets the type apply its defaults, renews the preview and reloads the
 * controls. IsLoading is the shared guard: the handlers return while it is set, so values put into
 * the controls by loading are not written back as edits.
 */
#include "fuAddField.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "DbaGuiUtils.h"
#include "MetaDataType.h"
#include "MetaField.h"
#include "StringProcs.h"
#include "VGLabel.h"
#include "VGTypeTreeListPopupEdit.h"
#include "cxTypeTreeList.h"
#include "fuAddParameter.h"
#include "uLocalizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

QString L(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// The spin edit's range, kept in its limits and not empty.
void SetRange(QSpinBox* edit, qint32 low, qint32 high) {
  // A maximum below the minimum collapses to it: low 5 and high 0 leave the single value 5.
  // Setting a range can also clamp the current value and so emit valueChanged, whose handlers
  // write to the type unless IsLoading is set.
  if (high < low) high = low;
  edit->setRange(low, high);
}

}  // namespace

// Only names the dialog. The control pointers are set in CreateControls, so nothing may use them
// before that has run.
TfmAddField::TfmAddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddMetaObject(owner, editing, object) {
  setObjectName(QStringLiteral("fmAddField"));
}

TfmAddField::~TfmAddField() = default;

void TfmAddField::CreateControls() {
  QWidget* client = GetClientArea();
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(8, 8, 8, 4);

  auto* top = new QGridLayout();
  top->setColumnStretch(1, 1);
  lbFieldName = new QLabel(L("langFieldName", "Field &name"), client);
  edFieldName = new QLineEdit(client);
  edFieldName->setObjectName(QStringLiteral("edFieldName"));
  lbFieldName->setBuddy(edFieldName);
  lbFieldType = new QLabel(L("langFieldType", "Field &type"), client);
  peFieldDataType = new TVGTypeTreeListPopupEdit(client);
  peFieldDataType->setObjectName(QStringLiteral("peFieldDataType"));
  // The buddy is the inner line edit, because that is the widget that has to take the focus when
  // the label's shortcut is pressed.
  lbFieldType->setBuddy(peFieldDataType->Edit());
  top->addWidget(lbFieldName, 0, 0);
  top->addWidget(edFieldName, 0, 1);
  top->addWidget(lbFieldType, 1, 0);
  top->addWidget(peFieldDataType, 1, 1);
  layout->addLayout(top);

  gbParameters = new QGroupBox(L("langParameters", " Parameters "), client);
  auto* parameters = new QHBoxLayout(gbParameters);
  auto* sizes = new QGridLayout();
  lbSize = new QLabel(L("langSize", "&Size"), gbParameters);
  edSize = new QSpinBox(gbParameters);
  edSize->setObjectName(QStringLiteral("edSize"));
  edSize->setAlignment(Qt::AlignRight);
  // A starting range only; LoadFromObject replaces it with the type's own limits when the type has
  // an editable size.
  edSize->setRange(1, 255);
  edSize->setValue(1);
  lbSize->setBuddy(edSize);
  lbPrecision = new QLabel(L("langPrecision", "&Precision"), gbParameters);
  edPrecision = new QSpinBox(gbParameters);
  edPrecision->setObjectName(QStringLiteral("edPrecision"));
  edPrecision->setAlignment(Qt::AlignRight);
  edPrecision->setRange(0, 255);
  lbPrecision->setBuddy(edPrecision);
  sizes->addWidget(lbSize, 0, 0);
  sizes->addWidget(edSize, 0, 1);
  sizes->addWidget(lbPrecision, 1, 0);
  sizes->addWidget(edPrecision, 1, 1);
  sizes->setRowStretch(2, 1);
  parameters->addLayout(sizes, 1);
  gbFlags = new QGroupBox(L("langFieldFlags", " Field flags "), gbParameters);
  auto* flags = new QVBoxLayout(gbFlags);
  chNotNull = new QCheckBox(L("langNotNull", "N&ot null"), gbFlags);
  chNotNull->setObjectName(QStringLiteral("chNotNull"));
  chPrimary = new QCheckBox(L("langPrimaryKey", "P&rimary key"), gbFlags);
  chPrimary->setObjectName(QStringLiteral("chPrimary"));
  flags->addWidget(chNotNull);
  flags->addWidget(chPrimary);
  flags->addStretch(1);
  parameters->addWidget(gbFlags, 1);
  layout->addWidget(gbParameters);

  auto* defaults = new QGridLayout();
  defaults->setColumnStretch(1, 1);
  lbDefault = new QLabel(L("langDefaultValue", "&Default value"), client);
  edDefaultString = new QComboBox(client);
  edDefaultString->setObjectName(QStringLiteral("edDefaultString"));
  edDefaultString->setEditable(true);
  // Without NoInsert, pressing Enter would add the typed text to the list, and LoadDefaultChoices
  // would then find the list different from the type's choices.
  edDefaultString->setInsertPolicy(QComboBox::NoInsert);
  lbDefault->setBuddy(edDefaultString);
  defaults->addWidget(lbDefault, 0, 0);
  defaults->addWidget(edDefaultString, 0, 1);
  layout->addLayout(defaults);

  pnlPreview = new QWidget(client);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setMinimumHeight(22);
  auto* preview = new QHBoxLayout(pnlPreview);
  preview->setContentsMargins(5, 3, 5, 3);
  lbPreview = new TVGLabel(pnlPreview);
  lbPreview->setObjectName(QStringLiteral("lbPreview"));
  QFont bold = lbPreview->font();
  bold.setBold(true);
  lbPreview->setFont(bold);
  lbPreview->SetEndEllipsis(true);
  // Lets the label shrink below its text, so a long type clause is cut with an ellipsis instead of
  // forcing the dialog wider.
  lbPreview->setMinimumWidth(1);
  preview->addWidget(lbPreview);
  layout->addWidget(pnlPreview);
  layout->addStretch(1);

  // Connected after the widgets have their starting values, so that setting those does not reach
  // the handlers.
  connect(edFieldName, &QLineEdit::textChanged, this, &TfmAddField::edFieldNameChanged);
  connect(peFieldDataType->Edit(), &QLineEdit::textChanged, this, [this] { peFieldDataTypeChanged(); });
  connect(edSize, &QSpinBox::valueChanged, this, &TfmAddField::edSizeChanged);
  connect(edPrecision, &QSpinBox::valueChanged, this, &TfmAddField::edPrecisionChanged);
  // The clicked signal comes from the user's action and not from setChecked, so loading the two
  // flags does not trigger a save.
  connect(chNotNull, &QCheckBox::clicked, this, [this] { SaveFlags(); });
  connect(chPrimary, &QCheckBox::clicked, this, [this] { SaveFlags(); });
  connect(edDefaultString, &QComboBox::currentTextChanged, this, &TfmAddField::edDefaultStringChanged);
  EnableOK(false);
  edFieldName->setFocus();
  resize(400, 300);
}

// Null when there is no edited object or it is not a TMetaField, which is why the callers test the
// result.
TMetaField* TfmAddField::GetField() const {
  return dynamic_cast<TMetaField*>(GetEditedObject());
}

TMetaDataType* TfmAddField::GetDataType() const {
  TMetaField* field = GetField();
  return field ? field->GetDataType() : nullptr;
}

bool TfmAddField::CanEditSize() {
  TMetaDataType* type = GetDataType();
  return type && type->CanEditSize();
}

bool TfmAddField::IsTypeEntered() {
  return !peFieldDataType->GetText().isEmpty();
}

// Takes the text and not the list index, as the value may be typed and match none of the choices.
void TfmAddField::SaveDefaultValue() {
  if (TMetaField* field = GetField()) field->SetDefaultValue(edDefaultString->currentText());
}

void TfmAddField::LoadDefaultValue() {
  QString text;
  if (TMetaField* field = GetField()) field->GetDefaultValue(text);
  // The field's "no default" mark is shown as an empty text.
  if (text == NoDefaultValue()) text.clear();
  edDefaultString->setEditText(text);
}

void TfmAddField::GetPreviewText(QString& text) {
  text.clear();
  if (TMetaDataType* type = GetDataType()) type->GetSQLClause(text);
}

void TfmAddField::SaveFlags() {
  if (IsLoading()) return;
  TMetaField* field = GetField();
  if (!field) return;
  // The key flag goes first because the next line asks the field, not the check box, whether it is
  // a key now. For a key column the "Not null" box is not written, so its nullability stays with
  // the field.
  field->SetPrimaryKey(chPrimary->isChecked());
  if (!field->IsPrimaryKey()) field->SetNotNull(chNotNull->isChecked());
  DataTypeChanged();
}

void TfmAddField::SetDataTypeName(const QString& name, TVGObject*) {
  if (TMetaDataType* type = GetDataType()) type->SetObjectName(name);
}

// A name of blanks counts as missing, while the type text only has to be non-empty.
bool TfmAddField::CanAccept() {
  return !edFieldName->text().trimmed().isEmpty() && IsTypeEntered();
}

void TfmAddField::SetupControls() {
  TfmAddMetaObject::SetupControls();
  peFieldDataType->SetDataType(GetDataType());
  ApplyIdentifierCharCase(GetField(), edFieldName);
}

void TfmAddField::LoadFromObject() {
  TfmAddMetaObject::LoadFromObject();
  TMetaField* field = GetField();
  if (!field) return;
  TMetaDataType* type = field->GetDataType();
  edFieldName->setText(field->GetName());
  peFieldDataType->SetText(type->GetTypeName());
  // The range has to be set before the value, because QSpinBox clamps a value to the range in
  // force at that moment.
  if (type->CanEditSize()) SetRange(edSize, type->GetMinSize(), type->GetMaxSize());
  // A size outside the editor's range (a type without size keeps 0 or -1) widens the range, so
  // the editor shows the stored value instead of a clamped one.
  const qint32 size = type->GetSize();
  // With a range of 1 to 255 and a stored size of 0, the range becomes 0 to 255 and the editor
  // shows 0.
  if (size < edSize->minimum() || size > edSize->maximum())
    SetRange(edSize, std::min(size, edSize->minimum()), std::max(size, edSize->maximum()));
  edSize->setValue(size);
  if (type->CanEditPrecision()) SetRange(edPrecision, type->GetMinPrecision(), type->GetMaxPrecision());
  const qint32 precision = type->GetPrecision();
  if (precision < edPrecision->minimum() || precision > edPrecision->maximum())
    SetRange(edPrecision, std::min(precision, edPrecision->minimum()), std::max(precision, edPrecision->maximum()));
  edPrecision->setValue(precision);
  // Must come before LoadDefaultChoices, which rebuilds the list around the text it finds in the
  // editor.
  LoadDefaultValue();
  chNotNull->setChecked(field->IsNotNull());
  chPrimary->setChecked(field->IsPrimaryKey());
  LoadDefaultChoices();
}

void TfmAddField::LoadDefaultChoices() {
  TMetaField* field = GetField();
  if (!field || !field->CanHaveDefault()) {
    // Clearing an editable combo box also empties its edit text, so the text is saved first and
    // put back. The field then offers no choices but still shows its value.
    const QString text = edDefaultString->currentText();
    edDefaultString->clear();
    edDefaultString->setEditText(text);
    return;
  }
  QStringList choices;
  field->GetDataType()->GetDefaultValueChoicesFor(&choices);
  QStringList current;
  for (int i = 0; i < edDefaultString->count(); ++i) current << edDefaultString->itemText(i);
  // Reloads follow nearly every edit, so an unchanged list is left alone and not rebuilt under the
  // user's hands.
  if (SameStringLists(choices, current, true)) return;
  const QString text = edDefaultString->currentText();
  // Filling an empty combo box selects its first item. With the text "5" and the choices "0" and
  // "1", the editor would briefly hold "0", and without the blocker that change would be signalled
  // as an edit.
  const QSignalBlocker blocker(edDefaultString);
  edDefaultString->clear();
  edDefaultString->addItems(choices);
  edDefaultString->setEditText(text);
}

void TfmAddField::UpdateControls() {
  TfmAddMetaObject::UpdateControls();
  TMetaField* field = GetField();
  if (!field) return;
  TMetaDataType* type = field->GetDataType();
  edFieldName->setEnabled(field->CanRename());
  lbFieldName->setEnabled(field->CanRename());
  peFieldDataType->setEnabled(type->CanRename());
  lbFieldType->setEnabled(type->CanRename());
  const bool canDefault = field->CanHaveDefault();
  edDefaultString->setEnabled(canDefault);
  lbDefault->setEnabled(canDefault);
  edSize->setEnabled(type->CanEditSize());
  lbSize->setEnabled(type->CanEditSize());
  edPrecision->setEnabled(type->CanEditPrecision());
  lbPrecision->setEnabled(type->CanEditPrecision());
  // Matches SaveFlags, which does not write this flag for a key column.
  chNotNull->setEnabled(field->CanChangeNullability() && !field->IsPrimaryKey());
  // A key column can always be unmarked.
  chPrimary->setEnabled(field->CanBePrimaryKey() || field->IsPrimaryKey());
}

void TfmAddField::UpdatePreview() {
  QString text;
  GetPreviewText(text);
  lbPreview->setText(text);
}

// The defaults come first, so that the preview and the reloaded controls show the type after its
// own adjustments. Without the loading check, a control set during the reload could lead back
// here.
void TfmAddField::DataTypeChanged() {
  if (IsLoading()) return;
  if (TMetaDataType* type = GetDataType()) type->ApplyTypeDefaults();
  UpdatePreview();
  ReloadControls();
}

void TfmAddField::edFieldNameChanged(const QString& text) {
  TMetaField* field = GetField();
  if (!field || IsLoading()) return;
  // The name plays no part in the type's clause, so this handler does without DataTypeChanged and
  // its reload.
  field->SetObjectName(text);
  RefreshControls();
}

// Runs on every change of the text, so a type typed by hand reaches the data type letter by
// letter: "I", "IN", "INT".
void TfmAddField::peFieldDataTypeChanged() {
  if (IsLoading()) return;
  SetDataTypeName(peFieldDataType->GetText(), peFieldDataType->GetTypeTreeList()->GetSelectedObject());
  DataTypeChanged();
}

void TfmAddField::edSizeChanged(int value) {
  if (IsLoading()) return;
  if (TMetaDataType* type = GetDataType()) type->SetSize(value);
  DataTypeChanged();
}

void TfmAddField::edPrecisionChanged(int value) {
  if (IsLoading()) return;
  if (TMetaDataType* type = GetDataType()) type->SetPrecision(value);
  DataTypeChanged();
}

void TfmAddField::edDefaultStringChanged(const QString&) {
  if (IsLoading()) return;
  // The signal's argument goes unused because SaveDefaultValue, which a derived dialog may
  // override, reads the editor itself.
  SaveDefaultValue();
  DataTypeChanged();
}

void TfmAddField::DoCloseQuery(bool& canClose) {
  // Read before the base class runs, so the decision rests on the result the dialog is being
  // closed with. The type name joins the recent ones only if the close was an acceptance and
  // nothing refused it.
  const bool accepting = GetModalResult() == mrOk;
  TfmAddMetaObject::DoCloseQuery(canClose);
  if (!canClose || !accepting) return;
  if (TMetaDataType* type = GetDataType()) AddRecentTypeName(type->GetTypeName());
}

// --- The dialogs the form manager opens for fields and parameters

void RegisterAddItemDialogs() {
  // A class registered here needs the constructor (owner, editing, object) that the template
  // calls.
  RegisterAddItemDialog<TfmAddField>(QStringLiteral("TfmAddField"));
  RegisterAddItemDialog<TfmAddParameter>(QStringLiteral("TfmAddParameter"));
}
