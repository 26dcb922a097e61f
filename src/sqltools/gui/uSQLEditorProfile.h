#pragma once
// What the SQL windows need of the profile store: the profile of a database, its SQL log file and
// storing the profiles. Kept in a unit of its own: the program module's headers and the metadata
// headers cannot share one translation unit.

#include <QString>

class TDBAProfile;
class TMetaDatabase;
class TMetaObjectList;
class TVGObject;

// The profile store's profile of the database; null when none (or without a profile store).
TDBAProfile* FindDatabaseProfile(TMetaDatabase* database);
// The profile's SQL log file while its SQL log is on; empty otherwise.
QString ProfileSQLLogFileName(TVGObject* database);
// The SQL of the profile's saved query of the name; a null string when it has none.
QString StoredProfileQuery(TDBAProfile* profile, const QString& name);
// The SQL of the saved query of the name in the list; a null string when it holds none.
QString SavedQuerySQL(TMetaObjectList* queries, const QString& name);
// Stores the profiles (their saved queries with them); nothing without a profile store.
void SaveDatabaseProfiles();

class TDBAQueryBuilder;
struct TQBVisualOptions;
// The query builder settings' "link new tables along their foreign keys"; True without settings.
bool QueryBuilderAutoLink(TDBAQueryBuilder* settings);
// The look of the query builder from its settings (General, Palette, Style; Format and the tabs
// have nothing to set in this builder); the defaults without settings.
TQBVisualOptions QueryBuilderVisualOptions(TDBAQueryBuilder* settings);
