#pragma once
// What the SQL windows need of the profile store: the profile of a database, its SQL log file and
// storing the profiles. Kept in a unit of its own: the program module's headers and the metadata
// headers cannot share one translation unit.

#include <QString>

class TDBAProfile;
class TMetaDatabase;
class TVGObject;

// The profile store's profile of the database; null when none (or without a profile store).
TDBAProfile* FindDatabaseProfile(TMetaDatabase* database);
// The profile's SQL log file while its SQL log is on; empty otherwise.
QString ProfileSQLLogFileName(TVGObject* database);
// Stores the profiles (their saved queries with them); nothing without a profile store.
void SaveDatabaseProfiles();
