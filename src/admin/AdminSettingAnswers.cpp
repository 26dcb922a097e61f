// Kept apart from the metadata headers: the settings classes and the database layer's do not mix
// in one unit.
#include "DBAAppSettings.h"
#include "DBACoreFormManager.h"
#include "DBAOptions.h"
#include "MetaEnvironmentInfo.h"

TMetaColorOptions GetMetaColorOptions() {
  TMetaColorOptions options;
  TDBAAppSettings* settings = GetAppSettings();
  if (!settings) return options;
  const TDBAAppProperties* properties = GetAppProperties(settings);
  if (!properties) return options;
  options.UseSystemColor = properties->UseSystemColor;
  options.SystemColor = properties->SystemColor;
  options.UseInvalidColor = properties->UseInvalidColor;
  options.InvalidColor = properties->InvalidColor;
  return options;
}

bool GetAllowParams() {
  TDBAAppSettings* settings = GetAppSettings();
  const TDBAAppProperties* properties = settings ? GetAppProperties(settings) : nullptr;
  return properties && properties->GetTools() && properties->GetTools()->AllowParams;
}

bool GetGridsUseSharedConnection() {
  TDBAAppSettings* settings = GetAppSettings();
  const TDBAAppProperties* properties = settings ? GetAppProperties(settings) : nullptr;
  return properties && properties->GetDBAGrids() && properties->GetDBAGrids()->UseSharedConnection;
}

TDBAQueryBuilder* TDBAFormManager::GetSQLBuilderOptions() {
  TDBAAppSettings* settings = GetAppSettings();
  const TDBAAppProperties* properties = settings ? GetAppProperties(settings) : nullptr;
  return properties && properties->GetTools() ? properties->GetTools()->GetSQLBuilder() : nullptr;
}

TFormManagerOptions GetFormManagerOptions() {
  TFormManagerOptions options;
  TDBAAppSettings* settings = GetAppSettings();
  if (!settings || !GetAppProperties(settings) || !GetAppProperties(settings)->GetTools()) return options;
  options.SQLEditorMultipleInstances = GetSQLEditorMultipleInstances(settings);
  options.ScriptMultipleInstances = GetScriptMultipleInstances(settings);
  options.QueryBuilderMultipleInstances = GetQBMultipleInstances(settings);
  GetSettingsPath(settings, options.SettingsKey);
  GetChildrenWindowsPath(settings, options.ChildrenWindowsKey);
  return options;
}

TSQLScriptOptions GetSQLScriptOptions() {
  TSQLScriptOptions options;
  TDBAAppSettings* settings = GetAppSettings();
  const TDBAAppProperties* properties = settings ? GetAppProperties(settings) : nullptr;
  if (!properties || !properties->GetTools()) return options;
  const TDBASQLScript* script = properties->GetTools()->GetSQLScript();
  options.StopOnError = script->StopOnError;
  options.RollbackError = script->RollbackError;
  options.StartTransactionBeforeExecute = script->StartTransactionBeforeExecute;
  options.ShowServerOutput = script->ShowServerOutput;
  options.CanEditLargeScripts = script->CanEditLargeScripts;
  options.EditableScriptMaxSize = script->GetEditableScriptMaxSize();
  return options;
}

QString GetProgramDownloadAddress() {
  return AppSettings ? GetDownloadPageAddress(AppSettings) : QString();
}
