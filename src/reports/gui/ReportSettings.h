#pragma once
// Where the report windows keep their settings in the program's settings: the default report
// styles, the report wizard's last title, folder and format, the designer's options and window
// layout. Without program settings the wizard and designer keep nothing and the program's own
// name stands in for the settings path.
//
// (A unit of its own: the settings classes and the metadata engine cannot share a unit.)

#include <QString>

// The program's settings path ("\Software\<company>\<product>\<server kind>").
QString ReportSettingsRoot();
// The settings key of the report styles (the reports key below the settings path).
QString DefaultReportStylesKey();

struct TReportWizardSettings {
  QString LastReportName;
  QString ReportPath;
  int LastWriterIndex = 0;
};
// False without program settings.
bool LoadReportWizardSettings(TReportWizardSettings& settings);
void StoreReportWizardSettings(const TReportWizardSettings& settings);

struct TReportDesignerSettings {
  bool ShowGrid = true;
  bool ShowRulers = true;
  bool SnapToGrid = false;
  double GridSize = 1;
};
// False without program settings.
bool LoadReportDesignerSettings(TReportDesignerSettings& settings);
