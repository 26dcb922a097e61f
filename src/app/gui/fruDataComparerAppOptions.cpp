/*
 * Supplies the data comparer's options dialog and the frame of its application sheet, in one of
 * two shapes depending on whether GUI settings exist. TDataComparerFormManager returns factories
 * for the dialog and the frame, and the frame adds its pages over parts of a single settings
 * object. With GUI settings, both the dialog and CreatePages follow their base classes; without
 * them, the dialog is a plain TfmCommonOptions and CreatePages goes straight to the comparer's own
 * pages.
 */
#include "fruDataComparerAppOptions.h"

#include "fruAutoMappingOptionsPage.h"
#include "fruDataComparerConfirmationsOptionsPage.h"
#include "fruDataComparisonOptionsPage.h"
#include "fuCommonOptions.h"
#include "GUIOptions.h"
#include "uDataComparerAppSettings.h"
#include "uException.h"
#include "uLocalizer.h"

TfrmDataComparerAppOptions::TfrmDataComparerAppOptions(QWidget* owner, TDataComparerAppSettings* settings)
    : TfrmGUIAppOptions(owner), FSettings(settings ? settings : DataComparerAppSettings()) {
  setObjectName(QStringLiteral("frmDataComparerAppOptions"));
}

TfrmDataComparerAppOptions::~TfrmDataComparerAppOptions() = default;

void TfrmDataComparerAppOptions::CreatePages() {
  // The framework's pages edit the GUI settings; the program's settings are the comparer's alone
  // unless a GUI settings object is the program's.
  if (GetGUIAppSettings()) {
    TfrmGUIAppOptions::CreatePages();
    return;
  }
  AddPages();
}

void TfrmDataComparerAppOptions::AddPages() {
  // The constructor stores the settings unchecked; the test belongs here because the calls below
  // dereference them.
  VG_ASSERT(FSettings, "TfrmDataComparerAppOptions: no data comparer settings");
  AddPage(CreateFrame<TfrmAutoMappingOptionsPage>(nullptr, kAutoMappingPageId, 12010,
                                                  FSettings->GetAutoMappingOptions()),
          2, nullptr, LocalizeText(QStringLiteral("langAutoMapping"), QStringLiteral("Auto mapping")));
  AddPage(CreateFrame<TfrmDataComparisonOptionsPage>(nullptr, kDataComparisonPageId, 12020,
                                                     FSettings->GetDataComparisonOptions(),
                                                     FSettings->GetPerformanceOptions(), FSettings),
          16, nullptr, LocalizeText(QStringLiteral("langDataComparison"), QStringLiteral("Data comparison")));
  // The page id is 12030 but the help context is 2000; the other two pages pass equal numbers.
  AddPage(CreateFrame<TfrmDataComparerConfirmationsOptionsPage>(nullptr, kConfirmationsPageId, 2000,
                                                                FSettings->GetConfirmations()),
          1, nullptr, LocalizeText(QStringLiteral("langConfirmations"), QStringLiteral("Confirmations")));
}

TCommonFormManager::TOptionsDialogClass TDataComparerFormManager::GetOptionsDialogClass() {
  // The administration dialog's other sheets (editor, appearance) edit the administration
  // settings, which the program does not have: the dialog holds the application sheet only.
  if (GetGUIAppSettings()) return TDBAFormManager::GetOptionsDialogClass();
  return [](QWidget* owner, bool showExport) -> TfmCommonOptions* {
    auto* dialog = new TfmCommonOptions(owner, showExport);
    dialog->resize(760, 520);
    return dialog;
  };
}

TCommonFormManager::TFrameClass TDataComparerFormManager::GetAppOptionsFrameClass() {
  // No settings are passed, so the frame falls back to the program's own.
  return [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmDataComparerAppOptions>(owner); };
}
