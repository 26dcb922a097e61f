/*
 * Copies report settings between the program's settings objects and plain structs, so that the
 * report windows need only the structs. The objects are reached through a chain of getters, looked
 * up afresh on each call, and a null at any link means that there is nothing to read or write.
 */
#include "ReportSettings.h"

#include "CommonAppSettings.h"
#include "DBAAppSettings.h"
#include "DBAOptions.h"
#include "ReportElements.h"

namespace {

// Each link is tested before the next is called, so callers have a single null to check.
TDBAAppReports* Reports() {
  TDBAAppSettings* settings = GetAppSettings();
  TDBAAppProperties* properties = settings ? settings->GetDBAProperties() : nullptr;
  TDBAAppTools* tools = properties ? properties->GetTools() : nullptr;
  return tools ? tools->GetReports() : nullptr;
}

}  // namespace

QString ReportSettingsRoot() {
  return AppSettings ? AppSettings->GetRegistryPath() : QStringLiteral("\\Software\\") + GetProgramName();
}

QString DefaultReportStylesKey() {
  return ReportStylesKey(ReportSettingsRoot());
}

bool LoadReportWizardSettings(TReportWizardSettings& settings) {
  TDBAAppReports* reports = Reports();
  if (!reports) return false;
  settings.LastReportName = reports->LastReportName;
  settings.ReportPath = reports->ReportPath;
  settings.LastWriterIndex = reports->LastWriterIndex;
  return true;
}

void StoreReportWizardSettings(const TReportWizardSettings& settings) {
  if (TDBAAppReports* reports = Reports()) {
    reports->LastReportName = settings.LastReportName;
    reports->ReportPath = settings.ReportPath;
    reports->LastWriterIndex = settings.LastWriterIndex;
  }
}

bool LoadReportDesignerSettings(TReportDesignerSettings& settings) {
  TDBAAppSettings* app = GetAppSettings();
  TDBAOptions* options = app ? app->GetDBAOptions() : nullptr;
  TDBAReportDesignerOptions* designer = options ? options->GetReportDesigner() : nullptr;
  // On false the struct is left untouched, so a fresh one keeps its initial values, such as a grid
  // size of 1.
  if (!designer) return false;
  settings.ShowGrid = designer->ShowGrid;
  settings.ShowRulers = designer->ShowRulers;
  settings.SnapToGrid = designer->SnapToGrid;
  settings.GridSize = designer->GridSize;
  return true;
}
