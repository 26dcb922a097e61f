/*
 * Shows the options of a table maintenance command as grid rows and writes them back when the
 * caller saves. Each frame casts the same edited object to the options type it needs, and a failed
 * cast leaves the rows or the options untouched. Loads and saves run the base class first; the
 * repair frame relies on this, since its base handles the bin log row and posts the open editor.
 * The path frame also takes part in deciding whether the command can be applied, and it opens its
 * folder dialog through a replaceable function.
 */
#include "fruMyTableCommandProperties.h"

#include "BrowseFolderDialog.h"
#include "DBACoreFormManager.h"
#include "DBAMySQLCommands.h"
#include "DBAWindowRegistry.h"
#include "uLocalizer.h"

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

TcxEditorRow* AddCheckRow(TcxVerticalGrid* grid, const char* key, const char* caption) {
  TcxEditorRow* row = grid->AddEditorRow(Localized(key, caption), TcxEditorKind::Check);
  // An explicit false gives the row a value before any options are loaded.
  row->SetValue(false);
  return row;
}

// The default for dlgBrowseFolder. The folder argument is written only when the dialog is
// accepted, so after a false return the caller's string is as it was.
bool ExecuteBrowseFolder(QWidget* parent, const QString& start, QString& folder) {
  TBrowseFolderDialog dialog(parent);
  dialog.SetParentWindow(parent);
  dialog.SetTitle(Localized("langPath", "Path"));
  dialog.SetDirectory(start);
  if (!dialog.Execute()) return false;
  folder = dialog.GetDirectory();
  return true;
}

}  // namespace

// ---- CHECK TABLE ----

TfrmMyCheckTableCommandProperties::TfrmMyCheckTableCommandProperties(QWidget* owner)
    : TfrmGridObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyCheckTableCommandProperties"));
  vrForUpdate = AddCheckRow(vgProperties, "langForUpdate", "For update");
  vrQuick = AddCheckRow(vgProperties, "langQuick", "Quick");
  vrFast = AddCheckRow(vgProperties, "langFast", "Fast");
  vrMedium = AddCheckRow(vgProperties, "langMedium", "Medium");
  vrExtended = AddCheckRow(vgProperties, "langExtended", "Extended");
  vrChanged = AddCheckRow(vgProperties, "langChanged", "Changed");
  BindRowChanges();
}

// Null when the frame has no object or one of another type, so callers test it before use.
TMyCheckTableCommandOptions* TfrmMyCheckTableCommandProperties::GetOptions() const {
  return dynamic_cast<TMyCheckTableCommandOptions*>(GetObject());
}

void TfrmMyCheckTableCommandProperties::InitializeForObject() {
  TfrmGridObjectProperties::InitializeForObject();
  TMyCheckTableCommandOptions* options = GetOptions();
  // Decided again for each object the frame gets. Without an options object the row is hidden as
  // well.
  vrForUpdate->SetVisible(options && options->CanUseForUpgrade());
}

void TfrmMyCheckTableCommandProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  TMyCheckTableCommandOptions* options = GetOptions();
  if (!options) return;
  SetRowBool(vrQuick, options->Quick);
  SetRowBool(vrFast, options->Fast);
  SetRowBool(vrMedium, options->Medium);
  SetRowBool(vrChanged, options->Changed);
  SetRowBool(vrExtended, options->Extended);
  // The flag counts only where the server offers it. With ForUpgrade true but CanUseForUpgrade()
  // false the row loads as unchecked, and the next save writes false back to the options.
  SetRowBool(vrForUpdate, options->CanUseForUpgrade() && options->ForUpgrade);
}

void TfrmMyCheckTableCommandProperties::SaveProperties() {
  TfrmGridObjectProperties::SaveProperties();
  TMyCheckTableCommandOptions* options = GetOptions();
  if (!options) return;
  // Commits the cell being edited before the rows are read; otherwise the last click could be
  // missed.
  PostEditor();
  options->Quick = GetRowBool(vrQuick);
  options->Fast = GetRowBool(vrFast);
  options->Medium = GetRowBool(vrMedium);
  options->Changed = GetRowBool(vrChanged);
  options->Extended = GetRowBool(vrExtended);
  // A hidden row reads as unchecked: FOR UPGRADE is never asked of a server without it.
  options->ForUpgrade = GetRowBool(vrForUpdate);
}

// ---- ANALYZE / OPTIMIZE (and the base of REPAIR) ----

TfrmMyCustomTableCommandWithLogProperties::TfrmMyCustomTableCommandWithLogProperties(QWidget* owner)
    : TfrmGridObjectProperties(owner) {
  setObjectName(QStringLiteral("frmMyCustomTableCommandWithLogProperties"));
  vrNoWriteToBinLog = AddCheckRow(vgProperties, "langNoWriteToBinLog", "No write to bin log");
  BindRowChanges();
}

// Not virtual: a derived frame adds a getter of its own type and this one keeps serving the base's
// load and save.
TMyCustomTableCommandWithLogOptions* TfrmMyCustomTableCommandWithLogProperties::GetOptions() const {
  return dynamic_cast<TMyCustomTableCommandWithLogOptions*>(GetObject());
}

void TfrmMyCustomTableCommandWithLogProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  if (TMyCustomTableCommandWithLogOptions* options = GetOptions())
    SetRowBool(vrNoWriteToBinLog, options->NoWriteToBinLog);
}

void TfrmMyCustomTableCommandWithLogProperties::SaveProperties() {
  TfrmGridObjectProperties::SaveProperties();
  // Also serves the repair frame, which reads its own rows right after this method returns.
  PostEditor();
  if (TMyCustomTableCommandWithLogOptions* options = GetOptions())
    options->NoWriteToBinLog = GetRowBool(vrNoWriteToBinLog);
}

// ---- REPAIR TABLE ----

TfrmMyRepairTableCommandProperties::TfrmMyRepairTableCommandProperties(QWidget* owner)
    : TfrmMyCustomTableCommandWithLogProperties(owner) {
  setObjectName(QStringLiteral("frmMyRepairTableCommandProperties"));
  vrQuick = AddCheckRow(vgProperties, "langQuick", "Quick");
  vrExtended = AddCheckRow(vgProperties, "langExtended", "Extended");
  vrUseFRM = AddCheckRow(vgProperties, "langUseFRM", "Use FRM");
  // The base constructor made this call when only its own row existed, so it is repeated once the
  // three new rows are there.
  BindRowChanges();
}

TMyRepairTableCommandOptions* TfrmMyRepairTableCommandProperties::GetRepairOptions() const {
  return dynamic_cast<TMyRepairTableCommandOptions*>(GetObject());
}

void TfrmMyRepairTableCommandProperties::LoadProperties() {
  TfrmMyCustomTableCommandWithLogProperties::LoadProperties();
  TMyRepairTableCommandOptions* options = GetRepairOptions();
  if (!options) return;
  SetRowBool(vrQuick, options->Quick);
  SetRowBool(vrExtended, options->Extended);
  SetRowBool(vrUseFRM, options->UseFrm);
}

void TfrmMyRepairTableCommandProperties::SaveProperties() {
  // Must stay ahead of the reads below: the base posts the open editor, and this method doesn't do
  // so itself.
  TfrmMyCustomTableCommandWithLogProperties::SaveProperties();
  TMyRepairTableCommandOptions* options = GetRepairOptions();
  if (!options) return;
  options->Quick = GetRowBool(vrQuick);
  options->Extended = GetRowBool(vrExtended);
  options->UseFrm = GetRowBool(vrUseFRM);
}

// ---- BACKUP / RESTORE TABLE ----

TfrmMyBackupRestoreTableCommandProperties::TfrmMyBackupRestoreTableCommandProperties(QWidget* owner)
    : TfrmGridObjectProperties(owner), dlgBrowseFolder(ExecuteBrowseFolder) {
  setObjectName(QStringLiteral("frmMyBackupRestoreTableCommandProperties"));
  vrPath = vgProperties->AddEditorRow(Localized("langPath", "Path"), TcxEditorKind::ButtonEdit);
  BindRowChanges();
  // The handler captures the frame and calls the public method, so a click and a direct call take
  // the same path.
  vrPath->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrPathEditPropertiesButtonClick(); };
}

TMyBackupRestoreTableCommandOptions* TfrmMyBackupRestoreTableCommandProperties::GetOptions() const {
  return dynamic_cast<TMyBackupRestoreTableCommandOptions*>(GetObject());
}

void TfrmMyBackupRestoreTableCommandProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  if (TMyBackupRestoreTableCommandOptions* options = GetOptions()) SetRowText(vrPath, options->Path);
}

void TfrmMyBackupRestoreTableCommandProperties::SaveProperties() {
  TfrmGridObjectProperties::SaveProperties();
  // Without this a path typed but not yet committed would be lost.
  PostEditor();
  if (TMyBackupRestoreTableCommandOptions* options = GetOptions()) options->Path = GetRowText(vrPath);
}

bool TfrmMyBackupRestoreTableCommandProperties::CanApply() {
  // Posting first lets a path that is still being typed count at once. Trimming is for the test
  // alone: a row of three spaces refuses the apply, while a path with text in it is stored as
  // typed.
  PostEditor();
  return TfrmGridObjectProperties::CanApply() && !GetRowText(vrPath).trimmed().isEmpty();
}

void TfrmMyBackupRestoreTableCommandProperties::vrPathEditPropertiesButtonClick() {
  // The dialog starts from the row's text, so what was just typed has to be in the row first.
  PostEditor();
  QString folder;
  // An empty function object acts like a cancelled dialog: the row keeps its text.
  if (!dlgBrowseFolder || !dlgBrowseFolder(window(), GetRowText(vrPath), folder)) return;
  vgProperties->CommitValue(vrPath, folder);
}

void RegisterMyTableCommandFrames() {
  // The string is the key a frame is asked for by, and it is independent of the C++ class name:
  // renaming a class doesn't change it, and changing the string breaks whoever asks for the old
  // one.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyCheckTableCommandProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyCheckTableCommandProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyCustomTableCommandWithLogProperties"), [](QWidget* owner) -> QWidget* {
        return CreateFrame<TfrmMyCustomTableCommandWithLogProperties>(owner);
      });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyRepairTableCommandProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyRepairTableCommandProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyBackupRestoreTableCommandProperties"), [](QWidget* owner) -> QWidget* {
        return CreateFrame<TfrmMyBackupRestoreTableCommandProperties>(owner);
      });
}
