#include "SQLWindowSettings.h"

#include "AdminTestSettings.h"

struct TSQLWindowSettingsScope::TImpl {
  std::unique_ptr<TAdminTestSettings> Settings = NewAdminSettings();
  TCommonAppSettings* Former = AppSettings;
};

TSQLWindowSettingsScope::TSQLWindowSettingsScope() : F(std::make_unique<TImpl>()) {
  AppSettings = F->Settings.get();
  GetAppProperties(F->Settings.get())->GetTools()->AllowParams = true;
}

TSQLWindowSettingsScope::~TSQLWindowSettingsScope() {
  AppSettings = F->Former;
}
