/*
 * Forwards the wizard's reads and writes to one settings object, which is either the program's own
 * or a private one created when the program has none. Setters change that object directly, so with
 * the program's settings a change is visible to its other users at once.
 */
#include "uDataComparerWizardSettings.h"

#include "CommonAppSettings.h"
#include "uDataComparerAppSettings.h"
#include "uDataComparerOptions.h"
#include "uRssFeed.h"

// FSettings is the pointer that the methods use, whoever owns the object. FOwn is filled only in
// the fallback case and stays empty otherwise, so the program's settings are not deleted with this
// object.
TDataComparerWizardSettings::TDataComparerWizardSettings() : FSettings(DataComparerAppSettings()) {
  if (!FSettings) {
    FOwn = CreateAppSettings(&TDataComparerAppSettings::staticMetaObject);
    // The downcast is valid because the object was created from this very class's meta-object.
    FSettings = static_cast<TDataComparerAppSettings*>(FOwn.get());
  }
}

// Placed here because FOwn's type is only forward-declared in the header.
TDataComparerWizardSettings::~TDataComparerWizardSettings() = default;

TAutoMappingOptions* TDataComparerWizardSettings::GetAutoMappingOptions() const {
  return FSettings->GetAutoMappingOptions();
}

TDataComparerConfirmations* TDataComparerWizardSettings::GetConfirmations() const {
  return FSettings->GetConfirmations();
}

TDataComparisonOptions* TDataComparerWizardSettings::GetDataComparisonOptions() const {
  return FSettings->GetDataComparisonOptions();
}

bool TDataComparerWizardSettings::GetStoreComparisonResultOnDisk() const {
  return FSettings->GetPerformanceOptions()->StoreComparisonResultOnDisk;
}

// Combines four separate settings into one bit set. Different and source only records, for
// example, give 4 | 1 = 5; with none enabled the result is 0.
int TDataComparerWizardSettings::GetOperationFlags() const {
  int flags = 0;
  if (FSettings->GetProcessDifferentRecords()) flags |= 4;
  if (FSettings->GetProcessSourceOnlyRecords()) flags |= 1;
  if (FSettings->GetProcessTargetOnlyRecords()) flags |= 2;
  if (FSettings->GetProcessIdenticalRecords()) flags |= 8;
  return flags;
}

TBehaviourOnTransferError TDataComparerWizardSettings::GetBehaviourOnTransferError() const {
  return FSettings->GetBehaviourOnTransferError();
}

void TDataComparerWizardSettings::SetBehaviourOnTransferError(TBehaviourOnTransferError value) {
  FSettings->SetBehaviourOnTransferError(value);
}

bool TDataComparerWizardSettings::GetConfirmOnTransferError() const {
  return FSettings->GetConfirmations()->ConfirmOnTransferError;
}

void TDataComparerWizardSettings::SetConfirmOnTransferError(bool value) {
  // Written through the pointer to the shared confirmations object, so no separate store step
  // follows here.
  FSettings->GetConfirmations()->ConfirmOnTransferError = value;
}

QStringList TDataComparerWizardSettings::GetRecentProjects() const {
  QStringList names;
  FSettings->GetRecentProjects()->GetStrings(names);
  return names;
}

void TDataComparerWizardSettings::AddRecentProject(const QString& fileName) {
  FSettings->GetRecentProjects()->Add(fileName);
}

QString TDataComparerWizardSettings::GetSourceServerName() const {
  return FSettings->GetSourceServerName();
}

void TDataComparerWizardSettings::SetSourceServerName(const QString& value) {
  FSettings->SetSourceServerName(value);
}

QString TDataComparerWizardSettings::GetNewsFeedAddress() const {
  return GetCompanyNewsFeedAddress();
}

// Plain concatenation, so the folder must already end with a separator.
QString TDataComparerWizardSettings::GetNewsCacheFileName() const {
  return FSettings->GetDocumentsDataFolder() + QStringLiteral("News/CompanyNews.xml");
}

int TDataComparerWizardSettings::GetActiveLanguage() const {
  return FSettings->GetActiveLanguage();
}

void TDataComparerWizardSettings::SetActiveLanguage(int index) {
  FSettings->SetActiveLanguage(index);
}

QString TDataComparerWizardSettings::GetProductTitleName() const {
  return FSettings->GetProductTitleName();
}
