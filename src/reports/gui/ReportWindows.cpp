/*
 * Opens the report windows and registers them by class name. A report is made first, with its
 * default styles loaded, and is then lent to the window that works on it. The registered makers
 * lead to the same functions that direct callers use.
 */
#include "ReportWindows.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "DatabaseReport.h"
#include "MetaObject.h"
#include "ReportSettings.h"
#include "fuDBAReportDesigner.h"
#include "fuDatabaseReportWiz.h"
#include "fuReportStyleEditor.h"
#include "uRegistry.h"

std::unique_ptr<TDatabaseReport> CreateDatabaseReport(TDBAFormManager* formManager) {
  VG_ASSERT(formManager != nullptr, "DBA\\Forms\\ReportWindows: no form manager");
  std::unique_ptr<TDatabaseReport> report =
      CreateDatabaseReportOfClass(formManager->GetDBAPropertiesFactory()->GetDatabaseReportClassName());
  // Styles are read from the current user's part of the registry.
  report->LoadStyles(DefaultReportStylesKey(), TRegRootKey::CurrentUser);
  return report;
}

bool ShowReportWizard(TDBAFormManager* formManager, TMetaObject* object) {
  std::unique_ptr<TDatabaseReport> report = CreateDatabaseReport(formManager);
  // The report's SQL highlighter was made with the editor's colours (the editor options are
  // attached to every new highlighter).
  report->ReportedObject = object;
  auto wizard = CreateForm<TfmDatabaseReportWiz>(nullptr, report.get());
  const bool built = wizard->ShowModal() == mrOk;
  // The wizard was given a bare pointer to the report, so it goes before the report does.
  wizard.reset();
  return built;
}

void ExecuteReportStyleEditor(TDatabaseReport* report) {
  auto editor = CreateForm<TfmReportStyleEditor>(nullptr, report);
  editor->ShowModal();
}

void RegisterReportWindows() {
  RegisterWindowMaker<TDBAFormManager::TObjectDialogMaker>(QStringLiteral("TfmDatabaseReportWiz"), [](TMetaObject* object) {
    auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager());
    if (!manager) throw EWindowNotAvailable(QStringLiteral("The report wizard needs the program's form manager"));
    return ShowReportWizard(manager, object);
  });
  RegisterWindowMaker<bool(TDatabaseReport*)>(QStringLiteral("TfmReportStyleEditor"), [](TDatabaseReport* report) {
    ExecuteReportStyleEditor(report);
    // True says only that the editor was shown; its modal result is not passed on.
    return true;
  });
  RegisterWindowClass(&TfmDBAReportDesigner::staticMetaObject);
}
