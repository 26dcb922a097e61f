#pragma once
// What the profile store asks of the application settings, kept apart from the database layer's
// headers: the settings' storing classes and the engine share enumerator names.

#include "uColors.h"

#include <QString>

class TDatabaseProfileOptions;
class TVGObject;

// The settings' per-profile options of a database object (made on first request); null without
// administration settings.
TDatabaseProfileOptions* FindProfileOptions(TVGObject* database);
// The folder of the database's scripts in its profile options; empty when the settings name none.
QString GetProfileScriptFolder(TVGObject* database);
// A server's colour in the object trees; clNone without administration settings.
TColor GetServerFontColor(TVGObject* server);
// Nothing without administration settings.
void SetServerFontColor(TVGObject* server, TColor color);
