#include "PgEditorSettings.h"

#include "AdminTestSettings.h"

struct TEditorSettingsScope::TImpl {
  std::unique_ptr<TAdminTestSettings> Settings = NewAdminSettings();
  TCommonAppSettings* Former = AppSettings;
};

TEditorSettingsScope::TEditorSettingsScope() : F(std::make_unique<TImpl>()) {
  AppSettings = F->Settings.get();
}

TEditorSettingsScope::~TEditorSettingsScope() {
  AppSettings = F->Former;
}

void TEditorSettingsScope::SetTableShowDetailsByDefault(bool value) {
  // The current settings: a form-manager module made after this scope may have put its own.
  if (TDBAAppSettings* settings = GetAppSettings())
    GetAppProperties(settings)->GetObjects()->GetTables()->ShowDetailsByDefault = value;
}
