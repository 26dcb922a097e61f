/*
 * Helpers for windows that show the rows of one object: they test which objects fit, find a first
 * table, open an object's columns without rows, and build the settings key and export folder. They
 * keep no state, and missing input leads to null, false or an empty string.
 */
#include "uRowSourceWindows.h"

#include "DBACoreEngine.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "uSQLStatements.h"

bool IsRowSourceObject(TMetaObject* object) {
  return object && (object->InheritsFrom(TMetaTable::StaticClass()) || object->InheritsFrom(TMetaView::StaticClass()) ||
                    object->InheritsFrom(TMetaQuery::StaticClass()));
}

bool CanShowInRowSourceWindow(TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  // A metadata object is refused only when it holds data without being a table, view or query.
  return !meta || IsRowSourceObject(meta) || !dynamic_cast<IDataContainer*>(meta);
}

TMetaObject* FirstTableOf(TMetaDatabase* database) {
  if (!database) return nullptr;
  TVGObjectList* tables = database->GetTables(false);
  // The current schema is asked only when the database gives no list at all; an empty list is
  // taken as it is and leads to null.
  if (!tables)
    if (TMetaObject* schema = database->GetCurrentNameSpace())
      tables = schema->FindChildListByItemClass(TMetaTable::ClassRef(), false);
  return tables && tables->GetCount() > 0 ? dynamic_cast<TMetaObject*>(tables->GetItem(0)) : nullptr;
}

TOwned<TEngDataset> OpenColumnsOf(IDataContainer* container, TMetaDatabase* database) {
  if (!container || !container->CanViewData() || !database || !database->GetHost()->GetConnection()) return nullptr;
  TOwned<TEngDataset> probe = database->GetHost()->GetConnection()->CreateDataset();
  QString sql;
  container->GetEmptySelectSQL(sql);
  probe->SetSQL(sql);
  probe->Open();
  // Raises an error the dataset has kept from opening; the probe is then freed by its owner.
  probe->CheckError();
  return probe;
}

QString DatabaseToolKey(TMetaDatabase* database, const QString& toolName) {
  if (!database) return QString();
  QString alias = database->GetAlias();
  alias.replace(QLatin1Char('\\'), QStringLiteral("$BACKSLASH$"));
  // The cut comes after the replacement, which turns one backslash into 11 characters: "a\b"
  // becomes "a$BACKSLASH$b", 13 long. The tool part is added later and is not cut.
  if (alias.size() > 254) alias.truncate(254);
  return alias + QStringLiteral("\\Tools\\") + toolName;
}

QString ProfileExportFolder(TDBAProfile* profile) {
  TDatabaseProfileOptions* options = profile ? profile->GetOptions() : nullptr;
  return options ? options->Directories.ExportDir : QString();
}
