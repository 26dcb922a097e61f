/*
 * Edits a check constraint's condition in one grid row: loading copies it from the object and
 * saving writes it back. Column picks and the text editor both change the row's text, so the
 * object is untouched until SaveProperties. The closing function makes this frame and the domain
 * frame creatable by name.
 */
#include "fruCheckProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruDomainProperties.h"

#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "uSQLStatements.h"

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

TfrmCheckProperties::TfrmCheckProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmCheckProperties"));
  vrCondition =
      vgProperties->AddEditorRow(Localized("langCondition", "Condition"), TcxEditorKind::Combo, vcAdditional);
  BindRowChanges();
  vrCondition->Properties()->OnButtonClick = [this](TcxEditorRow*) { EditConditionClick(); };
  vrCondition->Properties()->OnItemPicked = &TfrmCheckProperties::vrConditionEditPropertiesCloseUp;
}

// Null when there is no object or it is not a check, so callers test the result.
TMetaCheck* TfrmCheckProperties::GetCheck() const {
  return dynamic_cast<TMetaCheck*>(GetObject());
}

bool TfrmCheckProperties::IsInputValid() {
  // Trimming makes a condition of blanks alone count as missing.
  return TfrmObjectProperties::IsInputValid() && !GetRowText(vrCondition).trimmed().isEmpty();
}

// No separator is added: "PRICE > " with QTY gives "PRICE > QTY", but "A" with B gives "AB".
QString TfrmCheckProperties::vrConditionEditPropertiesCloseUp(const QString& typed, const QString& item) {
  return typed + item;
}

void TfrmCheckProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaCheck* check = GetCheck();
  if (!check) return;
  // Cleared first, or a second load would list every column twice.
  vrCondition->Properties()->ClearItems();
  // A parent that is no data container leaves the list empty; the condition is still shown.
  if (auto* columns = dynamic_cast<IDataContainer*>(check->GetParentObject())) {
    QStringList names;
    columns->GetColumnNames(names);
    for (const QString& name : names) vrCondition->Properties()->AddItem(name);
  }
  SetRowText(vrCondition, check->GetCondition());
}

void TfrmCheckProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  if (TMetaCheck* check = GetCheck()) check->SetCondition(GetRowText(vrCondition));
}

void TfrmCheckProperties::EditConditionClick() {
  TCommonFormManager* manager = GetFormManager();
  if (!manager) return;
  // Posted before reading, so that text still being typed in the cell reaches the dialog.
  PostEditor();
  QString text = GetRowText(vrCondition);
  if (!manager->ExecuteTextEditor(text, false, Localized("langCondition", "Condition"), 0, 0)) return;
  vgProperties->CommitValue(vrCondition, text);
  PostEditor();
}

void RegisterCheckAndDomainFrames() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmCheckProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmCheckProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmDomainProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmDomainProperties>(owner); });
}
