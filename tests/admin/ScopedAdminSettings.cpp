#include "ScopedAdminSettings.h"

#include "AdminTestSettings.h"

ScopedAdminSettings::ScopedAdminSettings() : FSettings(NewAdminSettings()), FFormer(AppSettings) {
  AppSettings = FSettings.get();
}

ScopedAdminSettings::~ScopedAdminSettings() {
  AppSettings = static_cast<TCommonAppSettings*>(FFormer);
}

void ScopedAdminSettings::SetSQLEditorMultipleInstances(bool value) {
  GetAppProperties(FSettings.get())->GetTools()->GetSQLEditor()->MultipleInstances = value;
}
