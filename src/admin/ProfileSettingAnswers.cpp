// Kept apart from the metadata headers: the settings classes and the database layer's do not mix
// in one unit.
#include "DBAAppSettings.h"
#include "DBADatabaseOptions.h"
#include "uProfileSettings.h"

TDatabaseProfileOptions* FindProfileOptions(TVGObject* database) {
  TDBAAppSettings* settings = GetAppSettings();
  return settings ? qobject_cast<TDatabaseProfileOptions*>(GetProfileOptions(settings, database)) : nullptr;
}

QString GetProfileScriptFolder(TVGObject* database) {
  const TDatabaseProfileOptions* options = database ? FindProfileOptions(database) : nullptr;
  return options ? options->Directories.ScriptDir : QString();
}

TColor GetServerFontColor(TVGObject* server) {
  TDBAAppSettings* settings = GetAppSettings();
  return settings ? GetServerProperties(settings, server)->FontColor : clNone;
}

void SetServerFontColor(TVGObject* server, TColor color) {
  if (TDBAAppSettings* settings = GetAppSettings()) GetServerProperties(settings, server)->FontColor = color;
}
