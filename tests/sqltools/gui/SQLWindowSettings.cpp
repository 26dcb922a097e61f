/*
 * Makes a fresh settings object the program-wide AppSettings while a scope object lives, then puts
 * the former pointer back. The two query builder functions work on a local settings object
 * instead, so they need no scope and leave the global alone.
 */
#include "SQLWindowSettings.h"

#include "AdminTestSettings.h"
#include "DBAOptions.h"
#include "uSQLEditorProfile.h"
#include "uVisualQueryBuilder.h"

struct TSQLWindowSettingsScope::TImpl {
  std::unique_ptr<TAdminTestSettings> Settings = NewAdminSettings();
  // Read while TImpl is built, before the constructor body replaces the global; nested scopes must
  // therefore end in reverse order.
  TCommonAppSettings* Former = AppSettings;
};

TSQLWindowSettingsScope::TSQLWindowSettingsScope() : F(std::make_unique<TImpl>()) {
  AppSettings = F->Settings.get();
  GetAppProperties(F->Settings.get())->GetTools()->AllowParams = true;
}

TSQLWindowSettingsScope::~TSQLWindowSettingsScope() {
  // The body runs before F is destroyed, so the global stops pointing at Settings before they are
  // freed.
  AppSettings = F->Former;
}

void TSQLWindowSettingsScope::SetGridsUseSharedConnection(bool value) {
  GetAppProperties(F->Settings.get())->GetDBAGrids()->UseSharedConnection = value;
}

TQBVisualOptions DefaultQueryBuilderLook() {
  TDBAQueryBuilder settings;
  settings.SetDefaults();
  return QueryBuilderVisualOptions(&settings);
}

TQBVisualOptions QueryBuilderLookWithTypesAndDrag(unsigned char red, unsigned char green, unsigned char blue) {
  TDBAQueryBuilder settings;
  settings.SetDefaults();
  settings.General = TQBOptions(DBAKinds::qboShowFieldTypes | DBAKinds::qboDragFieldName);
  settings.GetPalette()->TableClient = TColor::FromRgb(red, green, blue);
  return QueryBuilderVisualOptions(&settings);
}
