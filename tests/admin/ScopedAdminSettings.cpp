/*
 * Points the global AppSettings at fresh settings while an instance lives, then restores the
 * former pointer, so nested instances must end in reverse order.
 */
#include "ScopedAdminSettings.h"

#include "AdminTestSettings.h"

ScopedAdminSettings::ScopedAdminSettings() : FSettings(NewAdminSettings()), FFormer(AppSettings) {
  AppSettings = FSettings.get();
}

ScopedAdminSettings::~ScopedAdminSettings() {
  // This body runs before the members are destroyed, so AppSettings has already left FSettings
  // when that goes.
  AppSettings = static_cast<TCommonAppSettings*>(FFormer);
}

void ScopedAdminSettings::SetSQLEditorMultipleInstances(bool value) {
  GetAppProperties(FSettings.get())->GetTools()->GetSQLEditor()->MultipleInstances = value;
}

void ScopedAdminSettings::SetGridsUseSharedConnection(bool value) {
  GetAppProperties(FSettings.get())->GetDBAGrids()->UseSharedConnection = value;
}

TDBAQueryBuilder* ScopedAdminSettings::GetSQLBuilder() const {
  // Goes through FSettings, not AppSettings, so a nested instance doesn't change the result.
  return GetAppProperties(FSettings.get())->GetTools()->GetSQLBuilder();
}

void ScopedAdminSettings::AddRecentType(const QString& typeName) {
  GetAppProperties(FSettings.get())->GetRecentTypes()->AddRecent(typeName);
}
