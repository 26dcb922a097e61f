/*
 * Connects the controls of a parameter dialog to a live parameter object, in both directions.
 * Change signals of the editors write into the parameter at once and then refresh the controls,
 * while LoadFromObject copies the parameter back into the editors; the IsLoading checks keep one
 * direction from setting off the other. SetupControls has to run before LoadFromObject can show a
 * scope, because it fills FScopeIndexes, the table that turns combo items into scope states and
 * back. On OK, SaveToObject writes name, type and scope once more.
 */
#include "fuAddParameter.h"

#include "DBACoreFormManager.h"
#include "DbaGuiUtils.h"
#include "MetaDataType.h"
#include "MetaEnum.h"
#include "MetaRoutines.h"
#include "VGTypeTreeListPopupEdit.h"
#include "cxTypeTreeList.h"
#include "uLocalizer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString L(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

}  // namespace

TfmAddParameter::TfmAddParameter(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddMetaObject(owner, editing, object) {
  setObjectName(QStringLiteral("fmAddParameter"));
}

TfmAddParameter::~TfmAddParameter() = default;

void TfmAddParameter::CreateControls() {
  QWidget* client = GetClientArea();
  auto* outer = new QVBoxLayout(client);
  outer->setContentsMargins(8, 8, 8, 4);
  auto* layout = new QGridLayout();
  layout->setColumnStretch(1, 1);
  lbParamName = new QLabel(L("langParameterName", "Parameter &name:"), client);
  edParamName = new QLineEdit(client);
  edParamName->setObjectName(QStringLiteral("edParamName"));
  lbParamName->setBuddy(edParamName);
  lbDataType = new QLabel(L("langDataType", "Data &type:"), client);
  peDataType = new TVGTypeTreeListPopupEdit(client);
  peDataType->setObjectName(QStringLiteral("peDataType"));
  lbDataType->setBuddy(peDataType->Edit());
  lbScope = new QLabel(L("langScope", "S&cope:"), client);
  cbScope = new QComboBox(client);
  cbScope->setObjectName(QStringLiteral("cbScope"));
  cbScope->setEditable(false);
  lbScope->setBuddy(cbScope);
  layout->addWidget(lbParamName, 0, 0);
  layout->addWidget(edParamName, 0, 1);
  layout->addWidget(lbDataType, 1, 0);
  layout->addWidget(peDataType, 1, 1);
  layout->addWidget(lbScope, 2, 0);
  layout->addWidget(cbScope, 2, 1);
  outer->addLayout(layout);
  outer->addStretch(1);

  connect(edParamName, &QLineEdit::textChanged, this, [this](const QString& text) {
    TMetaParameter* parameter = GetParameter();
    // While values are being loaded the text comes from the parameter itself, so writing it back
    // would be pointless.
    if (!parameter || IsLoading()) return;
    parameter->SetObjectName(text);
    RefreshControls();
  });
  connect(cbScope, &QComboBox::currentIndexChanged, this, [this] {
    if (IsLoading()) return;
    SaveScope();
    RefreshControls();
  });
  connect(peDataType->Edit(), &QLineEdit::textChanged, this, [this] {
    if (IsLoading()) return;
    SetDataTypeName(peDataType->GetText(), peDataType->GetTypeTreeList()->GetSelectedObject());
    TypeChanged();
  });
  // OK stays off until CanAccept finds both a name and a type.
  EnableOK(false);
  edParamName->setFocus();
  resize(360, 170);
}

TMetaParameter* TfmAddParameter::GetParameter() const {
  return dynamic_cast<TMetaParameter*>(GetEditedObject());
}

TMetaDataType* TfmAddParameter::GetDataType() const {
  TMetaParameter* parameter = GetParameter();
  return parameter ? parameter->GetDataType() : nullptr;
}

bool TfmAddParameter::CanEditScope() const {
  TMetaParameter* parameter = GetParameter();
  return parameter && parameter->GetScope() && parameter->CanChangeScope();
}

void TfmAddParameter::SetDataTypeName(const QString& name, TVGObject*) {
  if (TMetaDataType* type = GetDataType()) type->SetObjectName(name);
}

void TfmAddParameter::SaveScope() {
  if (!CanEditScope()) return;
  const int item = cbScope->currentIndex();
  // With nothing chosen the combo reports -1; that, or an item without a known state, leaves the
  // scope as it is.
  if (item < 0 || item >= int(FScopeIndexes.size())) return;
  GetParameter()->GetScope()->SetStateByIndex(FScopeIndexes[size_t(item)]);
}

void TfmAddParameter::TypeChanged() {
  if (IsLoading()) return;
  if (TMetaDataType* type = GetDataType()) type->ApplyTypeDefaults();
  // The defaults may have altered the type, so the editors are read again from the object.
  ReloadControls();
}

void TfmAddParameter::SetupControls() {
  TfmAddMetaObject::SetupControls();
  TMetaDataType* type = GetDataType();
  if (type) type->ApplyTypeDefaults();
  peDataType->SetDataType(type);
  QStringList captions;
  FScopeIndexes.clear();
  if (TMetaParameter* parameter = GetParameter(); parameter && parameter->GetScope())
    parameter->GetScope()->GetStateCaptions(captions, FScopeIndexes);
  // Clearing and refilling the combo moves its current index. Unblocked, that signal could reach
  // SaveScope and write the first state into the parameter before LoadFromObject has selected the
  // real one.
  const QSignalBlocker blocker(cbScope);
  cbScope->clear();
  cbScope->addItems(captions);
  ApplyIdentifierCharCase(GetParameter(), edParamName);
}

void TfmAddParameter::LoadFromObject() {
  TfmAddMetaObject::LoadFromObject();
  TMetaParameter* parameter = GetParameter();
  if (!parameter) return;
  edParamName->setText(parameter->GetName());
  TMetaDataType* type = parameter->GetDataType();
  QString text = type ? type->GetTypeName() : QString();
  // Where type names may be typed, the full clause (with its size) is shown, except while the
  // user is typing in the editor.
  if (type && !peDataType->Edit()->hasFocus())
    if (auto* manager = dynamic_cast<TDBAFormManager*>(GetDialogFormManager()))
      if (manager->GetDBAPropertiesFactory()->IsDataTypeNameEditable(type)) type->GetSQLClause(text);
  // An equal text is left alone, so that a reload set off by typing does not disturb the editor.
  if (peDataType->GetText() != text) peDataType->SetText(text);
  // The state is looked up by value, not used as a position: with FScopeIndexes {0, 2, 3}, state 2
  // selects item 1. Without a scope, or with a state the list lacks, item stays -1 and the combo
  // shows nothing.
  int item = -1;
  if (parameter->GetScope()) {
    const int index = parameter->GetScope()->GetStateIndex();
    for (size_t i = 0; i < FScopeIndexes.size(); ++i)
      if (FScopeIndexes[i] == index) item = int(i);
  }
  cbScope->setCurrentIndex(item);
}

void TfmAddParameter::SaveToObject() {
  TfmAddMetaObject::SaveToObject();
  TMetaParameter* parameter = GetParameter();
  if (!parameter) return;
  parameter->SetObjectName(edParamName->text());
  // The editor may show the type's full clause (see LoadFromObject): that is no new name.
  QString clause;
  if (TMetaDataType* type = GetDataType()) type->GetSQLClause(clause);
  // Example: for a type shown as varchar(20) the text equals the clause, so the name is not
  // overwritten with the size included. Any other text is taken as a type name.
  if (peDataType->GetText() != clause) SetDataTypeName(peDataType->GetText(), nullptr);
  SaveScope();
}

void TfmAddParameter::UpdateControls() {
  TfmAddMetaObject::UpdateControls();
  TMetaParameter* parameter = GetParameter();
  if (!parameter) return;
  edParamName->setEnabled(parameter->CanRename());
  lbParamName->setEnabled(parameter->CanRename());
  TMetaDataType* type = parameter->GetDataType();
  const bool typeEditable = type && type->CanRename();
  peDataType->setEnabled(typeEditable);
  lbDataType->setEnabled(typeEditable);
  cbScope->setEnabled(CanEditScope());
  lbScope->setEnabled(CanEditScope());
}

bool TfmAddParameter::CanAccept() {
  return !edParamName->text().isEmpty() && !peDataType->GetText().isEmpty();
}

void TfmAddParameter::DoCloseQuery(bool& canClose) {
  // Read before the base runs, so that the test below rests on the result the dialog was closed
  // with.
  const bool accepting = GetModalResult() == mrOk;
  TfmAddMetaObject::DoCloseQuery(canClose);
  if (!canClose || !accepting) return;
  // The type's own name goes into the recent list, not the editor text, which may hold the full
  // clause.
  if (TMetaDataType* type = GetDataType()) AddRecentTypeName(type->GetTypeName());
}
