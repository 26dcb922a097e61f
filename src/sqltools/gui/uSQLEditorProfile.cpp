/*
 * Reads what the SQL windows need from a database's profile and from the query builder settings,
 * and has the profiles saved. Each function accepts a missing profile, setting or store and then
 * answers a default or does nothing, so callers need no checks of their own.
 */
#include "uSQLEditorProfile.h"

#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "DBAOptions.h"
#include "duDBACommon.h"
#include "GUIStandards.h"
#include "uProfileSettings.h"
#include "uVisualQueryBuilder.h"

TDBAProfile* FindDatabaseProfile(TMetaDatabase* database) {
  return FindProfileOfDatabase(database);
}

QString ProfileSQLLogFileName(TVGObject* database) {
  TDatabaseProfileOptions* options = database ? FindProfileOptions(database) : nullptr;
  // The file name counts only while the log is switched on; a name left in the options of a
  // disabled log is not returned.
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

TQBVisualOptions QueryBuilderVisualOptions(TDBAQueryBuilder* settings) {
  TQBVisualOptions options;
  if (!settings) return options;
  options.RowSelect = settings->General.testFlag(DBAKinds::qboRowSelect);
  options.DragFieldName = settings->General.testFlag(DBAKinds::qboDragFieldName);
  options.HideSelection = settings->General.testFlag(DBAKinds::qboHideSelection);
  options.ShowFieldTypes = settings->General.testFlag(DBAKinds::qboShowFieldTypes);
  // Palette and style may each be missing; their options then keep the defaults of
  // TQBVisualOptions.
  if (TQBPalette* palette = settings->GetPalette()) {
    options.TableClient = ToQColor(palette->TableClient);
    options.ActiveCondition = ToQColor(palette->ActiveCondition);
  }
  if (TQBStyle* style = settings->GetStyle(); style && style->GetObjectStyle()) {
    // The cast takes the setting's number as it is, so the enumerators of both types must keep
    // equal values.
    options.Border = TQBVisualOptions::TBorder(style->GetObjectStyle()->BorderKind);
    options.Flat = style->GetObjectStyle()->Flat;
  }
  return options;
}
