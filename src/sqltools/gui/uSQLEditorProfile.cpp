#include "uSQLEditorProfile.h"

#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "DBAOptions.h"
#include "duDBACommon.h"
#include "uProfileSettings.h"

TDBAProfile* FindDatabaseProfile(TMetaDatabase* database) {
  return FindProfileOfDatabase(database);
}

QString ProfileSQLLogFileName(TVGObject* database) {
  TDatabaseProfileOptions* options = database ? FindProfileOptions(database) : nullptr;
  if (!options || !options->Logging.EnableSQLLog) return QString();
  return options->Logging.SQLFileName;
}

QString StoredProfileQuery(TDBAProfile* profile, const QString& name) {
  return profile ? SavedQuerySQL(profile->GetQueries(), name) : QString();
}

void SaveDatabaseProfiles() {
  if (TdmDBACommon* common = GetDBACommon()) common->SaveProfiles();
}

bool QueryBuilderAutoLink(TDBAQueryBuilder* settings) {
  return settings ? settings->AutoLink : true;
}
