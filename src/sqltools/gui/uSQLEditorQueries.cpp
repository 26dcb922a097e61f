// Kept apart from the profile store's unit: the saved query's class and the settings' storing
// classes share enumerator names.
#include "DBACoreEngine.h"
#include "MetaObject.h"
#include "uSQLEditorProfile.h"

QString SavedQuerySQL(TMetaObjectList* queries, const QString& name) {
  auto* saved = queries ? dynamic_cast<TMetaQuery*>(queries->FindObject(name)) : nullptr;
  return saved ? saved->GetSQL() : QString();
}
