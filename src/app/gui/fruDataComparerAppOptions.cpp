#include "fruDataComparerAppOptions.h"

#include "fruAutoMappingOptionsPage.h"
#include "fruDataComparerConfirmationsOptionsPage.h"
#include "fruDataComparisonOptionsPage.h"
#include "uDataComparerAppSettings.h"
#include "uException.h"
#include "uLocalizer.h"

TfrmDataComparerAppOptions::TfrmDataComparerAppOptions(QWidget* owner, TDataComparerAppSettings* settings)
    : TfrmGUIAppOptions(owner), FSettings(settings ? settings : DataComparerAppSettings()) {
  setObjectName(QStringLiteral("frmDataComparerAppOptions"));
}

TfrmDataComparerAppOptions::~TfrmDataComparerAppOptions() = default;

void TfrmDataComparerAppOptions::AddPages() {
  VG_ASSERT(FSettings, "TfrmDataComparerAppOptions: no data comparer settings");
  AddPage(CreateFrame<TfrmAutoMappingOptionsPage>(nullptr, kAutoMappingPageId, 12010,
                                                  FSettings->GetAutoMappingOptions()),
          2, nullptr, LocalizeText(QStringLiteral("langAutoMapping"), QStringLiteral("Auto mapping")));
  AddPage(CreateFrame<TfrmDataComparisonOptionsPage>(nullptr, kDataComparisonPageId, 12020,
                                                     FSettings->GetDataComparisonOptions(),
                                                     FSettings->GetPerformanceOptions(), FSettings),
          16, nullptr, LocalizeText(QStringLiteral("langDataComparison"), QStringLiteral("Data comparison")));
  AddPage(CreateFrame<TfrmDataComparerConfirmationsOptionsPage>(nullptr, kConfirmationsPageId, 2000,
                                                                FSettings->GetConfirmations()),
          1, nullptr, LocalizeText(QStringLiteral("langConfirmations"), QStringLiteral("Confirmations")));
}

TCommonFormManager::TFrameClass TDataComparerFormManager::GetAppOptionsFrameClass() {
  return [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmDataComparerAppOptions>(owner); };
}
