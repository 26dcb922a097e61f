/*
 * Puts a fresh settings object into the global AppSettings for the lifetime of this object, and
 * lets a test change single options in it.
 */
#include "ProgramSettingsScope.h"

#include "CommonAppSettings.h"
#include "uDataComparerAppSettings.h"
#include "uDataComparerOptions.h"

// The old pointer is saved in the initializer list, before the body overwrites the global.
TTestProgramSettings::TTestProgramSettings()
    : FSettings(CreateAppSettings(&TDataComparerAppSettings::staticMetaObject)), FPrevious(AppSettings) {
  AppSettings = FSettings.get();
}

TTestProgramSettings::~TTestProgramSettings() {
  // Runs before FSettings is destroyed, so the global never points at a deleted object. Nested
  // scopes must end in reverse order.
  AppSettings = FPrevious;
}

void TTestProgramSettings::SetStoreComparisonResultOnDisk(bool value) {
  static_cast<TDataComparerAppSettings*>(FSettings.get())->GetPerformanceOptions()->StoreComparisonResultOnDisk = value;
}

void TTestProgramSettings::SetComparisonOptions(bool ignoreCase, bool ignoreTrailingSpaces) {
  TDataComparisonOptions* options =
      static_cast<TDataComparerAppSettings*>(FSettings.get())->GetDataComparisonOptions();
  options->IgnoreCase = ignoreCase;
  options->IgnoreTrallingSpaces = ignoreTrailingSpaces;
}
