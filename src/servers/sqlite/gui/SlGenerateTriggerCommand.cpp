/*
 * Keeps the settings for generating the triggers of a foreign key and shows them in a property
 * grid. LoadProperties copies the options into the rows, CanApply checks the edited rows, and
 * SaveProperties copies them back. BuildScript reads the options alone, so text typed into the
 * frame has no effect on the script before it is saved. The parent table's rows belong to the two
 * Ref options, the child table's rows to the other two.
 */
#include "SlGenerateTriggerCommand.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fruSlObjectProperties.h"
#include "uLocalizer.h"

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

// ---- options ----

TSlGenerateTriggerByForeignKeyCommandOptions::TSlGenerateTriggerByForeignKeyCommandOptions(TVGObject* parent)
    : TMetaObjectCommandOptions(parent),
      InsertOptions(std::make_unique<TSlForeignTriggerMakerOptions>(QString(), false)),
      RefUpdateOptions(std::make_unique<TSlForeignTriggerMakerOptions>(QString(), false)),
      UpdateOptions(std::make_unique<TSlForeignTriggerMakerOptions>(QString(), false)),
      RefDeleteOptions(std::make_unique<TSlForeignTriggerMakerOptions>(QString(), false)) {
  // The four option objects must exist by now, since SetDefaults writes through their pointers;
  // the initializers above create them. Within this constructor the call reaches this class's own
  // version, not one of a derived class.
  SetDefaults();
}

TSlGenerateTriggerByForeignKeyCommandOptions::~TSlGenerateTriggerByForeignKeyCommandOptions() {
  // In the reverse order of creation.
  RefDeleteOptions.reset();
  UpdateOptions.reset();
  RefUpdateOptions.reset();
  InsertOptions.reset();
}

// Writes into the existing option objects instead of replacing them, so pointers held to them stay
// valid when the defaults are restored.
void TSlGenerateTriggerByForeignKeyCommandOptions::SetDefaults() {
  TMetaObjectCommandOptions::SetDefaults();
  InsertOptions->NameTemplate = GetDefaultInsertTriggerName();
  RefUpdateOptions->NameTemplate = GetDefaultRefUpdateTriggerName();
  UpdateOptions->NameTemplate = GetDefaultUpdateTriggerName();
  RefDeleteOptions->NameTemplate = GetDefaultRefDeleteTriggerName();
  for (TSlForeignTriggerMakerOptions* options :
       {InsertOptions.get(), RefUpdateOptions.get(), UpdateOptions.get(), RefDeleteOptions.get()})
    options->Cascade = false;
}

// Without a key the script is empty. Mind the argument order: insert, update, parent delete,
// parent update, then the delete cascade before the update cascade. The templates share one type,
// as do the flags, so a swapped pair would still compile and put names or cascades on the wrong
// trigger.
QString TSlGenerateTriggerByForeignKeyCommandOptions::BuildScript(TSlForeignKey* key) const {
  if (!key) return QString();
  return BuildForeignKeyTriggerScript(key, InsertOptions->NameTemplate, UpdateOptions->NameTemplate,
                                      RefDeleteOptions->NameTemplate, RefUpdateOptions->NameTemplate,
                                      RefDeleteOptions->Cascade, RefUpdateOptions->Cascade);
}

// ---- frame ----

TfrmSlGenerateTriggerByForeignKeyCommandProperties::TfrmSlGenerateTriggerByForeignKeyCommandProperties(
    QWidget* owner)
    : TfrmGridObjectProperties(owner) {
  setObjectName(QStringLiteral("frmSlGenerateTriggerByForeignKeyCommandProperties"));
  // The rows form a tree: the parent and child categories lie under the templates, the cascade
  // category stands beside them. "On update" appears twice, and just its category tells the two
  // rows apart.
  vcTemplates = vgProperties->AddCategory(Localized("langTriggerNameTemplates", "Trigger name templates"));
  vcParentTable = vgProperties->AddCategory(Localized("langParentTable", "Parent table"), vcTemplates);
  vrParentOnUpdate =
      vgProperties->AddEditorRow(Localized("langOnUpdate", "On update"), TcxEditorKind::Text, vcParentTable);
  vrParentOnDelete =
      vgProperties->AddEditorRow(Localized("langOnDelete", "On delete"), TcxEditorKind::Text, vcParentTable);
  vcChildTable = vgProperties->AddCategory(Localized("langChildTable", "Child table"), vcTemplates);
  vrChildOnInsert =
      vgProperties->AddEditorRow(Localized("langOnInsert", "On insert"), TcxEditorKind::Text, vcChildTable);
  vrChildOnUpdate =
      vgProperties->AddEditorRow(Localized("langOnUpdate", "On update"), TcxEditorKind::Text, vcChildTable);
  vcCascade = vgProperties->AddCategory(Localized("langCascadeOptions", "Cascade options"));
  vrUpdateRelatedFields = vgProperties->AddEditorRow(
      Localized("langUpdateRelatedFields", "Update related fields"), TcxEditorKind::Check, vcCascade);
  vrDeleteRelatedRecords = vgProperties->AddEditorRow(
      Localized("langDeleteRelatedRecords", "Delete related records"), TcxEditorKind::Check, vcCascade);
  // The check rows get a definite false here, because LoadProperties leaves the rows alone when
  // there are no options to read.
  vrUpdateRelatedFields->SetValue(false);
  vrDeleteRelatedRecords->SetValue(false);
  BindRowChanges();
  FitSlGridCaptions(vgProperties);
}

TSlGenerateTriggerByForeignKeyCommandOptions* TfrmSlGenerateTriggerByForeignKeyCommandProperties::GetOptions()
    const {
  // Null when the frame has no object or one of another class; loading and saving then do no more
  // than the base's part.
  return dynamic_cast<TSlGenerateTriggerByForeignKeyCommandOptions*>(GetObject());
}

// Must stay the mirror of SaveProperties, row for row. The cascade flags of InsertOptions and
// UpdateOptions have no row, so the frame neither shows nor changes them.
void TfrmSlGenerateTriggerByForeignKeyCommandProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  TSlGenerateTriggerByForeignKeyCommandOptions* options = GetOptions();
  if (!options) return;
  SetRowText(vrParentOnUpdate, options->RefUpdateOptions->NameTemplate);
  SetRowText(vrParentOnDelete, options->RefDeleteOptions->NameTemplate);
  SetRowText(vrChildOnInsert, options->InsertOptions->NameTemplate);
  SetRowText(vrChildOnUpdate, options->UpdateOptions->NameTemplate);
  SetRowBool(vrUpdateRelatedFields, options->RefUpdateOptions->Cascade);
  SetRowBool(vrDeleteRelatedRecords, options->RefDeleteOptions->Cascade);
}

bool TfrmSlGenerateTriggerByForeignKeyCommandProperties::CanApply() {
  if (!TfrmGridObjectProperties::CanApply()) return false;
  // Text still in the open cell editor has to reach its row first, or the check below would judge
  // the old value.
  PostEditor();
  // A template of spaces counts as blank, but trimming serves this test alone: SaveProperties
  // stores the text as typed.
  for (TcxEditorRow* row : {vrParentOnUpdate, vrParentOnDelete, vrChildOnInsert, vrChildOnUpdate})
    if (GetRowText(row).trimmed().isEmpty()) return false;
  return true;
}

void TfrmSlGenerateTriggerByForeignKeyCommandProperties::SaveProperties() {
  TfrmGridObjectProperties::SaveProperties();
  // Posted here as well, so saving does not depend on CanApply having run just before.
  PostEditor();
  TSlGenerateTriggerByForeignKeyCommandOptions* options = GetOptions();
  if (!options) return;
  options->RefUpdateOptions->NameTemplate = GetRowText(vrParentOnUpdate);
  options->RefDeleteOptions->NameTemplate = GetRowText(vrParentOnDelete);
  options->InsertOptions->NameTemplate = GetRowText(vrChildOnInsert);
  options->UpdateOptions->NameTemplate = GetRowText(vrChildOnUpdate);
  options->RefUpdateOptions->Cascade = GetRowBool(vrUpdateRelatedFields);
  options->RefDeleteOptions->Cascade = GetRowBool(vrDeleteRelatedRecords);
}

// The name must equal the one CommandOptionsFrameClassName answers in the factory, which finds the
// frame by that text.
void RegisterSlGenerateTriggerCommandFrame() {
  RegisterSlFrame<TfrmSlGenerateTriggerByForeignKeyCommandProperties>(
      "TfrmSlGenerateTriggerByForeignKeyCommandProperties");
}
