/*
 * Turns a class of catalog object and the object being listed or refreshed into the text of one
 * query. The object plays two parts: when it is itself of the listed class, the query is narrowed
 * to that one name, otherwise it stands for the owner or for the whole schema and the rows may be
 * ordered. BuildObjectListQuery answers for attached databases, attached tables, full-text tables
 * and their fields, and hands other classes to the inherited dispatch. An empty text stands for a
 * request that has no query, such as foreign keys of something that is no table.
 */
#include "SQLiteQueryManager.h"

#include "DBASQLiteConnection.h"
#include "SlAttached.h"
#include "SlDatabase.h"
#include "SlFTSTable.h"
#include "SlObjects.h"

namespace {

// The cast gives null for a null pointer as well as for a database of another kind, so one test in
// each getter covers both.
TSlDatabase* SlDatabaseOf(TMetaDatabase* database) {
  return dynamic_cast<TSlDatabase*>(database);
}

// Accepts null, which lets callers pass an optional object, or the result of a failed cast,
// without a test of their own.
bool Is(TMetaObject* object, const TClass* cls) {
  return object && object->InheritsFrom(cls);
}

// The condition that the column holds the name as SQLite matches names: ASCII letters without
// case, so an object renamed in case alone is found by its former spelling, and its row gives the
// new one.
QString NameIs(const QString& column, const QString& name) {
  // Both parts go in through one arg call, so a name that itself holds "%1" or "%2" is not
  // expanded a second time.
  return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(column, SlQuoteLiteral(name));
}

// "(<condition>) = 1" for exactly one table whose name is the expression.
QString ExactlyOneTable(const QString& nameExpression) {
  // The result is a scalar subquery meant to stand inside a query on sqlite_master. Within it a
  // bare "name" means the inner catalog row, so the expression has to qualify the outer column, as
  // "tables.name" does. An unqualified name would compare each inner row with itself.
  TSelectQueryBuilder builder;
  builder.AddField(QStringLiteral("COUNT(*)"));
  builder.SetFrom(QStringLiteral("sqlite_master"));
  builder.AddWhere(QStringLiteral("type = 'table'"));
  builder.AddWhere(QStringLiteral("name = ") + nameExpression);
  return QStringLiteral("(%1) = 1").arg(builder.GetSQL(true));
}

// The list of items of a sqlite_master query of one type, for indexes and triggers: one object,
// the objects of one table or view, or those of the whole schema.
void BuildMasterQuery(TSelectQueryBuilder& builder, const QString& type, const QString& definitionAlias,
                      TMetaObject* object, const TClass* itemClass) {
  // The aliases are what the reading side looks up. The definition alias is a parameter because
  // indexes and triggers use different spellings of it.
  builder.AddField(QStringLiteral("name"), QStringLiteral("name"));
  builder.AddField(QStringLiteral("tbl_name"), QStringLiteral("contname"));
  builder.AddField(QStringLiteral("sql"), definitionAlias);
  builder.SetFrom(QStringLiteral("sqlite_master"));
  builder.AddWhere(QStringLiteral("type = ") + SlQuoteLiteral(type));
  // The item class is tested first: a single index or trigger is found by its owner and its own
  // name together. A missing owner turns into a comparison with an empty name.
  if (Is(object, itemClass)) {
    TMetaObject* owner = object->GetParentObject();
    builder.AddWhere(NameIs(QStringLiteral("tbl_name"), owner ? owner->GetName() : QString()));
    builder.AddWhere(NameIs(QStringLiteral("name"), object->GetName()));
  } else if (Is(object, TMetaFieldContainer::StaticClass())) {
    // The names are ordered within one owner here; the listing of the whole schema orders by
    // tbl_name first, which keeps the items of one table together.
    builder.AddWhere(NameIs(QStringLiteral("tbl_name"), object->GetName()));
    builder.SetOrderBy(QStringLiteral("name"));
  } else {
    builder.SetOrderBy(QStringLiteral("tbl_name, name"));
  }
}

QString ForeignKeyPragma(TMetaObject* table, TSlDatabase* database) {
  if (!Is(table, TMetaTable::StaticClass()) || !database->ForeignKeysSupported) return QString();
  return QStringLiteral("PRAGMA main.foreign_key_list(%1)").arg(SlQuoteLiteral(table->GetName()));
}

QString FullTextTablesQuery(TMetaObject* object) {
  TSelectQueryBuilder builder;
  builder.AddField(QStringLiteral("tables.name"), QStringLiteral("name"));
  builder.AddField(QStringLiteral("tables.sql"), QStringLiteral("definition"));
  builder.SetFrom(QStringLiteral("sqlite_master tables"));
  builder.AddWhere(QStringLiteral("tables.type = 'table'"));
  // SQLite stores the text of a virtual table with exactly this beginning, whatever the case in
  // the user's statement, so position 1 identifies one. The module is not examined. GetTablesQuery
  // applies the opposite condition when full-text tables are supported, so a table appears in one
  // of the two lists and not in both.
  builder.AddWhere(QStringLiteral("instr(sql, 'CREATE VIRTUAL TABLE') = 1"));
  if (Is(object, TSlFTSTable::StaticClass()))
    builder.AddWhere(NameIs(QStringLiteral("tables.name"), object->GetName()));
  else
    builder.SetOrderBy(QStringLiteral("tables.name"));
  return builder.GetSQL();
}

// Covers three scopes: one attached table, found through its parent's alias; the tables of one
// attached database; and, for another object, the tables of the databases in the connection's
// auto-attach list.
QString AttachedTablesQuery(TMetaObject* object, TSlDatabase* database) {
  const bool showSystem = database->GetShowSysObjects();
  if (Is(object, TSlAttachedTable::StaticClass())) {
    TMetaObject* owner = object->GetParentObject();
    return SlAttachedTablesQuery(database, owner ? owner->GetName() : QString(), object->GetName(),
                                 showSystem);
  }
  if (Is(object, TSlAttachedDatabase::StaticClass()))
    return SlAttachedTablesQuery(database, object->GetName(), QString(), showSystem);
  // Each query yields the alias followed by the columns of sqlite_master, so the parts have
  // matching columns as UNION requires. With aliases a and b the text is the query for a, UNION,
  // the query for b; with one alias there is no UNION, and with an empty list or other connection
  // options the text is empty.
  QStringList queries;
  auto* options = dynamic_cast<TSlConnectionOptions*>(database->GetConnectionOptions());
  if (options && options->GetAutoAttachedDatabases()) {
    TSlAttachedDatabaseInfos* infos = options->GetAutoAttachedDatabases();
    for (int i = 0; i < infos->Count(); ++i)
      queries << SlAttachedTablesQuery(database, infos->Items(i)->GetAlias(), QString(), showSystem);
  }
  return queries.join(QStringLiteral("\r\nUNION\r\n"));
}

}  // namespace

QString SlTableInfoPragma(const QString& tableName) {
  // The schema named: a temporary table of the same name would come first.
  return QStringLiteral("PRAGMA main.table_info(%1);").arg(SlQuoteLiteral(tableName));
}

// Builds one CASE term for each suffix of each family and joins them with OR. For the name
// docs_segdir and the suffix segdir, the lengths are 11 and 6: the tail from position 5 is
// "_segdir", and the first 11 - 6 - 1 = 4 characters give the base "docs". The row is then marked
// if docs, docs_segdir and docs_segments each exist once as tables. The column given must be
// qualified by the outer query's alias, because it is used inside subqueries on the same catalog.
QString SlFullTextShadowTest(const QString& nameColumn) {
  struct TFamily {
    QStringList Suffixes;
    QString First;
    QString Second;
  };
  // The first entry has the shadow tables of FTS3 and FTS4, the second those of FTS5. First and
  // Second are the companions that must exist for the family to count. The suffixes content and
  // docsize occur in both, so docs_content is accepted with docs_segdir and docs_segments, or with
  // docs_data and docs_config.
  const TFamily families[] = {
      {{"content", "segdir", "segments", "stat", "docsize"},
       QStringLiteral("_segdir"),
       QStringLiteral("_segments")},
      {{"data", "idx", "content", "docsize", "config"}, QStringLiteral("_data"), QStringLiteral("_config")},
  };
  QStringList terms;
  for (const TFamily& family : families) {
    for (const QString& suffix : family.Suffixes) {
      const QString base =
          QStringLiteral("substr(%1, 1, length(%1) - length('%2') - 1)").arg(nameColumn, suffix);
      // A name shorter than the suffix cannot pass: substr then starts at zero or counts from the
      // end, and what it returns is too short to equal the suffix with its underscore.
      const QString suffixMatches =
          QStringLiteral("substr(%1, length(%1) - length('%2')) = '_%2'").arg(nameColumn, suffix);
      const QStringList companions = {
          ExactlyOneTable(base),
          ExactlyOneTable(base + QStringLiteral(" || ") + SlQuoteLiteral(family.First)),
          ExactlyOneTable(base + QStringLiteral(" || ") + SlQuoteLiteral(family.Second)),
      };
      // SQLite evaluates both sides of an AND in a result column, so only CASE keeps the catalog
      // scans of the companions to the few names with the suffix; with AND every table of the list
      // scanned the whole catalog thirty times and the list took time with the square of its size.
      terms << QStringLiteral("(CASE WHEN %1 THEN (%2) ELSE 0 END)")
                   .arg(suffixMatches, companions.join(QStringLiteral(" AND ")));
    }
  }
  return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString SlAttachedTablesQuery(TMetaDatabase* database, const QString& alias, const QString& tableName,
                              bool showSystemObjects) {
  // The alias is needed in two forms: quoted as an identifier where it names the schema, and as a
  // string literal where it is returned as contname. Without a database there is no dialect to
  // quote by, and the alias is used as given.
  const QString schema = database ? database->QuoteIdentifier(alias) : alias;
  QString text = QStringLiteral("select %1 as contname, * from %2.sqlite_master where type = 'table'")
                     .arg(SlQuoteLiteral(alias), schema);
  // A table asked for by name is returned even if it is sqlite_sequence; the system object setting
  // affects only the full list.
  if (!tableName.isEmpty())
    text += QStringLiteral(" and ") + NameIs(QStringLiteral("name"), tableName);
  else if (!showSystemObjects)
    text += QStringLiteral("and name <> 'sqlite_sequence'");
  return text;
}

// ---------------------------------------------------------------------------------------------------

void TSQLiteQueryManager::TClassMethods::GetTablesQuery(TMetaObject* object, TMetaDatabase* database,
                                                        TVGObjectClass, int, TMetadataFilter&,
                                                        QString& text) const {
  TSlDatabase* db = SlDatabaseOf(database);
  if (!db) return;
  const std::unique_ptr<TSelectQueryBuilder> made = CreateSelectBuilder(object);
  TSelectQueryBuilder& builder = *made;
  builder.AddField(QStringLiteral("tables.name"), QStringLiteral("name"));
  builder.AddField(QStringLiteral("tables.sql"), QStringLiteral("definition"));
  builder.SetFrom(QStringLiteral("sqlite_master tables"));
  builder.AddWhere(QStringLiteral("tables.type = 'table'"));
  // These conditions also hold when a single table is refreshed, so a refresh of sqlite_sequence
  // gives no row while system objects are hidden.
  if (!db->GetShowSysObjects()) {
    builder.AddWhere(QStringLiteral("tables.name <> 'sqlite_sequence'"));
    builder.AddWhere(QStringLiteral("tables.name <> 'sqlite_user'"));
  }
  if (Is(object, TMetaTable::StaticClass()))
    builder.AddWhere(NameIs(QStringLiteral("tables.name"), object->GetName()));
  else
    builder.SetOrderBy(QStringLiteral("tables.name"));
  if (db->SupportsFullTextTables()) {
    builder.AddField(SlFullTextShadowTest(QStringLiteral("tables.name")), QStringLiteral("is_fts_aux"));
    // Virtual tables are listed by the full-text table query.
    builder.AddWhere(QStringLiteral("instr(sql, 'CREATE VIRTUAL TABLE') <> 1"));
  } else {
    // The column is present in both cases, so code reading the rows needs no test for full-text
    // support.
    builder.AddField(QStringLiteral("0"), QStringLiteral("is_fts_aux"));
  }
  text = builder.GetSQL();
}

void TSQLiteQueryManager::TClassMethods::GetViewsQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int, QString& text) const {
  if (!SlDatabaseOf(database)) return;
  const std::unique_ptr<TSelectQueryBuilder> made = CreateSelectBuilder(object);
  TSelectQueryBuilder& builder = *made;
  builder.AddField(QStringLiteral("name"), QStringLiteral("name"));
  builder.AddField(QStringLiteral("sql"), QStringLiteral("definition"));
  builder.SetFrom(QStringLiteral("sqlite_master"));
  builder.AddWhere(QStringLiteral("type = 'view'"));
  if (Is(object, TMetaView::StaticClass()))
    builder.AddWhere(NameIs(QStringLiteral("name"), object->GetName()));
  else
    builder.SetOrderBy(QStringLiteral("name"));
  text = builder.GetSQL();
}

void TSQLiteQueryManager::TClassMethods::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database,
                                                        TVGObjectClass, int, TMetadataFilter&,
                                                        QString& text) const {
  if (!SlDatabaseOf(database)) return;
  // Cleared before the class test, so an object without columns gets an empty text and not what
  // the caller had in the variable.
  text.clear();
  if (!Is(object, TMetaFieldContainer::StaticClass())) return;
  // table_info leaves generated columns out; table_xinfo (3.26 on) has them, and a virtual table's
  // hidden columns, which are no columns of its rows. The schema is named: SQLite looks for a name
  // alone among the connection's temporary tables first.
  text = database->IsServerVersion(3, 26, 0, 0)
             ? QStringLiteral("SELECT * FROM pragma_table_xinfo(%1, 'main') WHERE hidden <> 1;")
                   .arg(SlQuoteLiteral(object->GetName()))
             : SlTableInfoPragma(object->GetName());
}

void TSQLiteQueryManager::TClassMethods::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database,
                                                         TVGObjectClass, int, QString& text) const {
  if (!SlDatabaseOf(database)) return;
  const std::unique_ptr<TSelectQueryBuilder> made = CreateSelectBuilder(object);
  TSelectQueryBuilder& builder = *made;
  // The alias is spelled "defintion": the index object reads it so.
  BuildMasterQuery(builder, QStringLiteral("index"), QStringLiteral("defintion"), object,
                   TMetaIndex::StaticClass());
  text = builder.GetSQL();
}

void TSQLiteQueryManager::TClassMethods::GetTriggersQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, QString& text) const {
  if (!SlDatabaseOf(database)) return;
  const std::unique_ptr<TSelectQueryBuilder> made = CreateSelectBuilder(object);
  TSelectQueryBuilder& builder = *made;
  BuildMasterQuery(builder, QStringLiteral("trigger"), QStringLiteral("definition"), object,
                   TMetaTrigger::StaticClass());
  text = builder.GetSQL();
}

void TSQLiteQueryManager::TClassMethods::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database,
                                                             TVGObjectClass, int, QString& text) const {
  TSlDatabase* db = SlDatabaseOf(database);
  if (!db) return;
  text = ForeignKeyPragma(object, db);
}

void TSQLiteQueryManager::TClassMethods::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database,
                                                                 TVGObjectClass, int, QString& text) const {
  TSlDatabase* db = SlDatabaseOf(database);
  if (!db) return;
  text.clear();
  // A single key part cannot be refreshed by itself, so it gets no query. Without this test the
  // search below would climb from the part to its table and return the rows of all its keys.
  if (!object || Is(object, TMetaForeignKeyPart::StaticClass())) return;
  TVGObject* table = object->FindSelfOrAncestor(TMetaTable::StaticClass());
  text = ForeignKeyPragma(dynamic_cast<TMetaObject*>(table), db);
}

void TSQLiteQueryManager::TClassMethods::GetUsersQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int, QString& text) const {
  TSlDatabase* db = SlDatabaseOf(database);
  if (!db) return;
  text.clear();
  // The query below would fail on a file without sqlite_user, so the text stays empty there.
  if (!db->HasUserTable()) return;
  const std::unique_ptr<TSelectQueryBuilder> made = CreateSelectBuilder(object);
  TSelectQueryBuilder& builder = *made;
  if (db->IsCurrentUserAdmin()) {
    builder.AddField(QStringLiteral("uname"), QStringLiteral("name"));
    builder.AddField(QStringLiteral("isAdmin"), QStringLiteral("is_admin"));
    builder.SetFrom(QStringLiteral("sqlite_user"));
    // User names are compared exactly, without the NOCASE used for names of schema objects.
    if (Is(object, TMetaUser::StaticClass()))
      builder.AddWhere(QStringLiteral("uname = ") + SlQuoteLiteral(object->GetName()));
    else
      builder.SetOrderBy(QStringLiteral("uname"));
    text = builder.GetSQL();
  } else {
    // Only the connected user is visible to a user who is no administrator.
    const QString login = db->GetHost() ? db->GetHost()->GetLogin() : QString();
    // A constant row that reads no table, with the same two column names as the administrator's
    // query.
    text = QStringLiteral("SELECT %1 AS name, 'false' AS is_admin").arg(SlQuoteLiteral(login));
  }
}

void TSQLiteQueryManager::TClassMethods::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object,
                                                              TMetaDatabase* database,
                                                              TVGObjectClass refreshedClass, int flags,
                                                              TMetadataFilter& filter, QString& text) const {
  TSlDatabase* db = SlDatabaseOf(database);
  if (!db) return;
  if (itemClass.InheritsFrom(TSlAttachedDatabase::StaticClass())) {
    text = Is(object, TMetaNameSpace::StaticClass()) ? QStringLiteral("PRAGMA database_list") : QString();
  } else if (itemClass.InheritsFrom(TSlAttachedTable::StaticClass())) {
    text = AttachedTablesQuery(object, db);
  } else if (itemClass.InheritsFrom(TSlFTSTable::StaticClass())) {
    text = FullTextTablesQuery(object);
  } else if (itemClass.InheritsFrom(TSlFTSField::StaticClass())) {
    // A full-text table is a virtual table, and table_info already leaves its hidden columns out,
    // so no condition is needed as in GetFieldsQuery.
    text = Is(object, TSlFTSTable::StaticClass()) ? SlTableInfoPragma(object->GetName()) : QString();
  } else {
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, db, refreshedClass, flags,
                                                              filter, text);
  }
}
