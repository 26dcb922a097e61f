// Kept apart from the metadata headers: the settings classes and the database layer's do not mix
// in one unit.
#include "SQLEditSettingAnswers.h"

#include "DBAAppSettings.h"
#include "DBACodeCompletion.h"
#include "DBAEditorOptions.h"
#include "DBAOptions.h"
#include "duDBACommon.h"

namespace {

// The single place where the editor settings are looked up; null when the program has no settings,
// which the callers test.
TEditorProperties* EditorOptions() {
  TDBAAppSettings* settings = GetAppSettings();
  return settings ? settings->GetDBAOptions()->GetEditor() : nullptr;
}

}  // namespace

// The numbers, flags, colours and font are copies taken at the time of the call, so a later change
// of the settings needs a new call. General and Display instead point at the settings' own objects
// and must not be deleted by the caller.
TSQLEditOptions GetSQLEditOptions() {
  TSQLEditOptions result;
  TEditorProperties* options = EditorOptions();
  if (!options) return result;
  result.HasSettings = true;
  result.ShowHyperlinks = options->GetGeneral()->GetShowHyperlinks();
  result.ShowLineNumbers = options->GetGeneral()->GetShowLineNums();
  result.CodeDelay = options->GetCodeInsight()->CodeDelay;
  result.CodeCase = options->GetCodeInsight()->CodeCase;
  result.CodeFoldingEnabled = options->GetCodeFolding()->Enabled;
  result.FoldingLineColor = options->GetCodeFolding()->LineColor;
  result.FoldingHintBackColor = options->GetCodeFolding()->HintBackColor;
  result.General = options->GetGeneral()->GetPropertyObject();
  result.Display = options->GetDisplay()->GetPropertyObject();
  result.Font = options->GetDisplay()->GetEditorFont();
  return result;
}

// Does nothing for a null highlighter as well.
void ApplySQLEditorColours(TCustomHighlighter* highlighter) {
  if (TEditorProperties* options = EditorOptions(); options && highlighter)
    options->ApplyToHighlighter(highlighter);
}

// Without settings the options keep whatever the caller put in them.
bool LoadFormatterSettings(TSQLFormatterOptions& options) {
  TDBAAppSettings* settings = GetAppSettings();
  if (!settings) return false;
  settings->GetDBAOptions()->GetFormatter()->CopyIntoFormatterOptions(options);
  return true;
}

// Changes the formatter settings held in memory; this routine doesn't save them itself.
bool StoreFormatterSettings(const TSQLFormatterOptions& options) {
  TDBAAppSettings* settings = GetAppSettings();
  if (!settings) return false;
  settings->GetDBAOptions()->GetFormatter()->CopyFromFormatterOptions(options);
  return true;
}

// The data module is looked up at every call, so nothing here holds on to it. The call without a
// module goes to the free routine of the similar name, not back to this one.
void FillEditorObjectCompletion(TMetaObject* container, ICodeCompleter* completer) {
  if (TdmDBACommon* common = GetDBACommon())
    common->FillObjectCompletion(container, completer);
  else
    FillObjectCompletion(container, completer);
}

// Chooses between module and free routine as FillEditorObjectCompletion does, here for a list of
// fields.
void FillEditorFieldCompletion(TMetaObjectList* fields, ICodeCompleter* completer) {
  if (TdmDBACommon* common = GetDBACommon())
    common->FillFieldCompletion(fields, completer);
  else
    FillFieldCompletion(fields, completer);
}
