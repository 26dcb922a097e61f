/*
 * Builds the SQL that reads PostgreSQL's system catalogs for metadata objects; it makes text and
 * runs none of it. The level-0 object of a refresh (a database, a schema, a container or one item)
 * decides the conditions and the order, while the refresh flags and the server version decide the
 * columns and joins. Getters either glue strings through BuildSelect or fill a
 * TSelectQueryBuilder, and both ways share the level helpers at the top. BuildObjectListQuery
 * dispatches the kinds PostgreSQL alone has and hands the rest to the base class. An empty text
 * means there is nothing to ask.
 */
#include "DBAPgSQLQueryManager.h"

#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgServer.h"
#include "uPgSQLConnection.h"

#include <QStringList>

#include <utility>

// The highest OID that initdb hands out, kept as text because it goes straight into a select list.
// It is the inclusive end of the system range: a condition oid > 16383 hides 16383 and lets 16384,
// the first OID of a user's object, through.
const QString TPgQueryManager::kLastInitdbOID = QStringLiteral("16383");

namespace {

// What the level-0 object of a refresh is for a kind.
struct TLevel {
  // Database and InSchema are listings, Object is the re-read of one item, and None covers a null
  // object or one of an unrelated class. For None the level helpers add neither a level condition
  // nor an order.
  enum { None, Database, InSchema, Object } Kind = None;
  // For InSchema this is the level-0 object itself; for Object it is the schema above the item, or
  // null when its parents lead to none. It stays null at database level, where the rows span
  // schemas.
  TMetaObject* Schema = nullptr;
  // Set for Object alone: the item to re-read. Both pointers are borrowed from the metadata tree;
  // a TLevel owns nothing.
  TMetaObject* Item = nullptr;
};

// Steps one level up the ownership tree. A parent that is no metadata object ends the climb with
// null, just as a missing parent or a null argument does, so calls can be chained from a column
// over its trigger to the table.
TMetaObject* ParentMeta(TMetaObject* object) {
  TVGObject* parent = object ? object->GetParent() : nullptr;
  return parent && parent->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(parent)
                                                                    : nullptr;
}

// The schema above an object (its first ancestor that is a schema); null when there is none.
TMetaObject* SchemaOf(TMetaObject* object) {
  // The walk starts at the object itself, so a schema answers with itself. For a column it passes
  // the column and its table and stops at the schema above them.
  for (TMetaObject* o = object; o; o = ParentMeta(o))
    if (o->InheritsFrom(TMetaNameSpace::StaticClass())) return o;
  return nullptr;
}

// Database and schema are tested before the kind, so a listing is recognised whatever kind is
// asked for. With kind TMetaView a schema gives InSchema, a view gives Object together with its
// schema, and an object that is none of these gives None.
TLevel LevelOf(TMetaObject* object, const TClass* kind) {
  TLevel level;
  if (!object) return level;
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    level.Kind = TLevel::Database;
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    level.Kind = TLevel::InSchema;
    level.Schema = object;
  } else if (object->InheritsFrom(kind)) {
    level.Kind = TLevel::Object;
    level.Item = object;
    level.Schema = SchemaOf(object);
  }
  return level;
}

// Null counts as OID 0, which no catalog row has. A condition built from it finds nothing, where
// leaving the condition out would read too many rows.
qint64 OIDOf(TMetaObject* object) {
  return object ? object->GetOID() : 0;
}

// The name as GetOriginalName reports it, used wherever a catalog name is compared. Unlike OIDOf
// it needs an object, because the argument is dereferenced without a test.
QString ServerName(TMetaObject* object) {
  QString name;
  object->GetOriginalName(name);
  return name;
}

QString Number(qint64 value) {
  return QString::number(value);
}

// " KIND JOIN table ON condition", as the plain-text queries write their joins.
void AppendJoin(QString& joins, TJoinKind kind, const QString& table, const QString& condition) {
  // The piece starts with a blank, so joins can be appended without separators. They are written
  // in call order, and a condition can use just the aliases already introduced: ts.oid =
  // c.reltablespace needs c from the FROM clause or from an earlier join.
  joins += QLatin1Char(' ') + JoinKindText(kind) + QStringLiteral(" JOIN ") + table + QStringLiteral(" ON ") +
           condition;
}

QString InList(TPgDatabase* database, const QString& field, const QStringList& values) {
  // An empty list would give IN (), a syntax error in PostgreSQL, so the callers test the list
  // first. Both placeholders are filled by one arg call, so a value that holds %1 stays as it is.
  // Field c.relname with the values a and b gives c.relname IN ('a', 'b').
  QStringList literals;
  for (const QString& value : values) literals << database->QuotePgLiteral(value);
  return QStringLiteral("%1 IN (%2)").arg(field, literals.join(QStringLiteral(", ")));
}

QString SchemaNameOf(const QString& namespaceColumn) {
  // A scalar subquery turns a row's namespace OID into the schema's name, because the metadata
  // filter lists schemas by name. It spares the query a join that nothing else in it might need.
  return QStringLiteral("(SELECT nsp.nspname FROM pg_namespace nsp WHERE nsp.oid = %1)").arg(namespaceColumn);
}

// The level filter of the plain-text queries: conditions into where, the order into order.
void AppendLevelConditions(TPgDatabase* database, TMetaObject* object, const TClass* kind,
                           const QString& alias, const QString& prefix, const TMetadataFilter& filter,
                           bool byName, const QString& extraOrder, QString& where, QString& order) {
  // Column names are put together from the catalog's prefix: alias c and prefix rel give c.relname
  // and c.relnamespace, p and pro give p.proname and p.pronamespace. The prefix therefore has to
  // be the one PostgreSQL uses in that catalog.
  const TLevel level = LevelOf(object, kind);
  const QString nameColumn = alias + QLatin1Char('.') + prefix + QStringLiteral("name");
  const QString namespaceColumn = alias + QLatin1Char('.') + prefix + QStringLiteral("namespace");
  // Puts the caller's tie-breaker behind the name. Aggregates pass tt.typname, so in a schema
  // listing the order becomes p.proname, tt.typname and overloads of one name are sorted by their
  // transition type.
  const auto withExtra = [&extraOrder](const QString& text) {
    return extraOrder.isEmpty() ? text : text + QStringLiteral(", ") + extraOrder;
  };
  switch (level.Kind) {
    case TLevel::Database:
      // At database level the filter narrows the listing by schema name and by object name,
      // independently of each other. An empty list means no restriction.
      if (!ObjectIdentifiersToNames(filter.NameSpaces).isEmpty())
        AppendCondition(
            where,
            InList(database, SchemaNameOf(namespaceColumn), ObjectIdentifiersToNames(filter.NameSpaces)),
            false);
      if (!ObjectIdentifiersToNames(filter.Objects).isEmpty())
        AppendCondition(where, InList(database, nameColumn, ObjectIdentifiersToNames(filter.Objects)), false);
      // ContOID is an output alias of the standard columns, so the select list has to contain it.
      // Sorting by it first keeps the objects of one schema together.
      order = withExtra(QStringLiteral("ContOID, ") + nameColumn);
      break;
    case TLevel::InSchema:
      // The condition on the schema's OID takes the place of the filter's schema names, which are
      // not looked at on this level. The filter's object names still apply.
      AppendCondition(where, QStringLiteral("%1 = %2").arg(namespaceColumn, Number(OIDOf(level.Schema))),
                      false);
      if (!ObjectIdentifiersToNames(filter.Objects).isEmpty())
        AppendCondition(where, InList(database, nameColumn, ObjectIdentifiersToNames(filter.Objects)), false);
      order = withExtra(nameColumn);
      break;
    case TLevel::Object:
      // An item without an OID has not been read yet, so its schema and exact name are all there
      // is to find it by. Callers that pass byName take the same way, since an object dropped and
      // created again has a new OID. Otherwise the OID decides, and an item renamed on the server
      // is still found.
      if (level.Item->GetOID() <= 0 || byName) {
        AppendCondition(where, QStringLiteral("%1 = %2").arg(namespaceColumn, Number(OIDOf(level.Schema))),
                        false);
        AppendCondition(
            where,
            QStringLiteral("%1 = %2").arg(nameColumn, database->QuotePgLiteral(ServerName(level.Item))),
            false);
      } else {
        AppendCondition(where, QStringLiteral("%1.oid = %2").arg(alias, Number(level.Item->GetOID())), false);
      }
      break;
    case TLevel::None:
      break;
  }
}

// The relation queries of tables, views and materialized views.
QString RelationQuery(TPgDatabase* database, TMetaObject* object, const TClass* kind, const QString& select,
                      const QString& joins, const QString& relkindCondition, const TMetadataFilter& filter,
                      bool byName) {
  // The relkind condition is the caller's because several kinds of relation share pg_class and its
  // columns. The system filter and the level conditions both use alias c, so the select list and
  // the joins passed in must use it too.
  QString where, order;
  AppendCondition(where, relkindCondition, false);
  AppendCondition(where, TPgQueryManager::SystemObjectFilter(database, object, QStringLiteral("c")), false);
  AppendLevelConditions(database, object, kind, QStringLiteral("c"), QStringLiteral("rel"), filter, byName,
                        QString(), where, order);
  return BuildSelect(select, QStringLiteral("pg_class c"), joins, where, order, false);
}

// The caller owns the builder. The getters keep it in a unique_ptr and often work through a plain
// pointer b, which is valid as long as that local lives; GetSQL has to be called before it goes.
std::unique_ptr<TSelectQueryBuilder> NewBuilder(const TPgQueryManager::TClassMethods* methods,
                                                TMetaObject* object) {
  return methods->CreateSelectBuilder(object);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

QString TPgSelectQueryBuilder::QuoteValue(const QString& value) const {
  // Quotes are doubled first, then backslashes if there are any: it's becomes 'it''s'. A value a\b
  // becomes E'a\\b' where EscapeStrings is set, because there a plain literal may take the
  // backslash as an ordinary character. Older servers treat it as an escape in a plain literal, so
  // without the flag the result is 'a\\b'.
  QString quoted = value;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  // Without a backslash the plain form means the same on old and new servers, so the E prefix is
  // kept for the values that need it.
  if (!value.contains(QLatin1Char('\\'))) return QLatin1Char('\'') + quoted + QLatin1Char('\'');
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return (EscapeStrings ? QStringLiteral("E'") : QStringLiteral("'")) + quoted + QLatin1Char('\'');
}

TSelectQueryBuilderClass TPgQueryManager::TClassMethods::GetSelectQueryBuilderClass() const {
  // Names the builder whose QuoteValue follows PostgreSQL's treatment of backslashes;
  // PrepareSelectQueryBuilder then sets it up for the server at hand.
  return TSelectQueryBuilderClass::Of<TPgSelectQueryBuilder>();
}

void TPgQueryManager::TClassMethods::PrepareSelectQueryBuilder(TSelectQueryBuilder* builder,
                                                               TMetaObject* object) const {
  // The E'...' form came with 8.1, so the server version decides the flag. With a null object, or
  // one from another type of database, the builder keeps the EscapeStrings value it was made with.
  auto* pg = dynamic_cast<TPgSelectQueryBuilder*>(builder);
  TPgDatabase* database = nullptr;
  if (pg && object && AsPgDatabase(object->GetDatabase(), database))
    pg->EscapeStrings = database->AtLeast(8, 1);
}

QString TPgQueryManager::FormatStandardColumns(const QString& alias, const QString& prefix,
                                               const QString& catalog) {
  // Alias c, prefix rel and catalog pg_class give c.oid AS oid, c.relname AS name, c.relnamespace
  // AS ContOID, pg_get_userbyid(c.relowner) AS owner and obj_description(c.oid, 'pg_class') AS
  // description. The catalog name matters: OIDs are unique within one catalog, so obj_description
  // needs it to pick the right comment.
  return QStringLiteral(
             "%1.oid AS oid, %2 AS name, %3 AS ContOID, pg_get_userbyid(%4) AS owner, "
             "obj_description(%5.oid, "
             "'%6') AS description")
      .arg(alias, alias + QLatin1Char('.') + prefix + QStringLiteral("name"),
           alias + QLatin1Char('.') + prefix + QStringLiteral("namespace"),
           alias + QLatin1Char('.') + prefix + QStringLiteral("owner"), alias, catalog);
}

void TPgQueryManager::AddStandardFields(TSelectQueryBuilder* builder, const QString& alias,
                                        const QString& prefix, const QString& catalog) {
  // The same five columns as FormatStandardColumns, for queries made with a builder. A change to
  // one belongs in the other, so that rows of both styles carry the same names and the orders by
  // contoid keep working.
  builder->AddField(alias + QStringLiteral(".oid"), QStringLiteral("oid"));
  builder->AddField(alias + QLatin1Char('.') + prefix + QStringLiteral("name"), QStringLiteral("name"));
  builder->AddField(alias + QLatin1Char('.') + prefix + QStringLiteral("namespace"),
                    QStringLiteral("contoid"));
  builder->AddField(QStringLiteral("pg_get_userbyid(%1.%2owner)").arg(alias, prefix),
                    QStringLiteral("owner"));
  builder->AddField(QStringLiteral("obj_description(%1.oid, '%2')").arg(alias, catalog),
                    QStringLiteral("description"));
}

QString TPgQueryManager::SystemObjectFilter(TPgDatabase* database, TMetaObject* object,
                                            const QString& alias) {
  // The filter is for listings of a database or a schema. A single item, a table or a null object
  // gets an empty condition, so an object asked for by itself is read even when it is a system
  // one. Callers pass the result on without testing it for empty.
  if (!database || database->GetShowSysObjects() || !object) return QString();
  if (!object->InheritsFrom(TMetaDatabase::StaticClass()) &&
      !object->InheritsFrom(TMetaNameSpace::StaticClass()))
    return QString();
  // Strictly greater, because the last system OID still belongs to a system object. With 16383 as
  // that OID and alias c the condition reads c.oid > 16383.
  return QStringLiteral("%1.oid > %2").arg(alias, Number(database->GetLastSystemOID()));
}

QString TPgQueryManager::GetRelKind(TVGObjectClass containerClass) {
  // Maps a class to the relkind letter of pg_class: c composite type, f foreign table, m
  // materialized view, v view, r table. The first match wins, so a class derived from another one
  // in this list has to be tested before it. An empty class falls through to r, and a listing
  // without a class reads the relations of tables.
  if (containerClass && containerClass.InheritsFrom(TPgComplexType::StaticClass()))
    return QStringLiteral("c");
  if (containerClass && containerClass.InheritsFrom(TPgForeignTable::StaticClass()))
    return QStringLiteral("f");
  if (containerClass && containerClass.InheritsFrom(TMetaMView::StaticClass())) return QStringLiteral("m");
  if (containerClass && containerClass.InheritsFrom(TMetaView::StaticClass())) return QStringLiteral("v");
  return QStringLiteral("r");
}

qint64 TPgQueryManager::GetRelationOID(TMetaObject* container) {
  // A composite type's attributes are those of its relation, whose OID is not the type's.
  if (auto* composite = dynamic_cast<TPgComplexType*>(container)) return composite->GetRelationOID();
  // Null gives 0, which matches no relation.
  return container ? container->GetOID() : 0;
}

// ---------------------------------------------------------------------------------------------------
// Databases

void TPgQueryManager::TClassMethods::GetDatabasesQuery(TMetaObject*, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass, int, QString& text) const {
  // Reads the one row of the database being refreshed, found by its exact name. The select list is
  // put together by version, because pg_database has gained and lost columns and one unknown
  // column fails the whole statement.
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  // PostgreSQL 15 dropped datlastsysoid: the objects initdb made have OIDs below 16384.
  QString select = QStringLiteral(
      "d.oid, datname as name, pg_get_userbyid(datdba) as owner, ds.description, "
      "pg_encoding_to_char(encoding) "
      "as dbencoding, datistemplate, ");
  select += database->AtLeast(15, 0) ? kLastInitdbOID + QStringLiteral(" as datlastsysoid")
                                     : QStringLiteral("datlastsysoid");
  // From 9.0 the settings of a database are kept in pg_db_role_setting instead of a column of
  // pg_database. The alias datconfig covers both, so the result has one name for them.
  if (database->AtLeast(7, 4))
    AppendSelectItem(
        select,
        database->AtLeast(9, 0) ? QStringLiteral("rs.setconfig as datconfig") : QStringLiteral("datconfig"),
        QString());
  // Tablespaces came with 8.0. Older servers know a path for the database instead, which is given
  // under an alias of its own because it is a different kind of value.
  AppendSelectItem(select,
                   database->AtLeast(8, 0) ? QStringLiteral("s.spcname as tblspace")
                                           : QStringLiteral("datpath as dblocation"),
                   QString());
  if (database->AtLeast(8, 1))
    AppendSelectItem(select, QStringLiteral("datconnlimit"), QStringLiteral("conlimit"));
  QString joins;
  AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_description ds"), QStringLiteral("d.oid = ds.objoid"));
  if (database->AtLeast(8, 0))
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_tablespace s"),
               QStringLiteral("d.dattablespace = s.oid"));
  // Only the settings of the database itself: role-in-database settings would repeat its row.
  if (database->AtLeast(9, 0))
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_db_role_setting rs"),
               QStringLiteral("d.oid = rs.setdatabase AND rs.setrole = 0"));
  QString where;
  AppendCondition(where, QStringLiteral("datname = %1").arg(database->QuotePgLiteral(database->GetName())),
                  false);
  text = BuildSelect(select, QStringLiteral("pg_database d"), joins, where, QString(), false);
}

// ---------------------------------------------------------------------------------------------------
// Schemas

void TPgQueryManager::TClassMethods::GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int, TMetadataFilter& filter,
                                                        QString& text) const {
  // A null level-0 object is allowed here and gives a listing, just as a database does. A
  // metaDatabase that is no PostgreSQL database leaves the text empty.
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  builder->AddField(QStringLiteral("n.oid"), QStringLiteral("oid"));
  builder->AddField(QStringLiteral("n.nspname"), QStringLiteral("name"));
  builder->AddField(QStringLiteral("pg_get_userbyid(n.nspowner)"), QStringLiteral("owner"));
  builder->AddField(QStringLiteral("obj_description(n.oid, 'pg_namespace')"), QStringLiteral("description"));
  builder->SetFrom(QStringLiteral("pg_namespace n"));
  if (object && object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    // Schema names are case-sensitive: "Sales" and "sales" are two schemas.
    builder->AddComparison(QStringLiteral("n.nspname"), ServerName(object), coEqual, true);
  } else {
    // A listing is narrowed by the schema names of the filter; its object names have no part here,
    // since the rows are the schemas themselves.
    builder->AddInList(QStringLiteral("n.nspname"), ObjectIdentifiersToNames(filter.NameSpaces), true);
    builder->SetOrderBy(QStringLiteral("n.nspname"));
  }
  text = builder->GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Tables, views, materialized views

void TPgQueryManager::TClassMethods::GetTablesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                    TVGObjectClass, int flags, TMetadataFilter& filter,
                                                    QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  // The version tests below keep the query to columns the server has. They come in pairs: a test
  // that adds a column of a joined table needs the same test around the join further down.
  QString select =
      FormatStandardColumns(QStringLiteral("c"), QStringLiteral("rel"), QStringLiteral("pg_class"));
  // Tables have no OIDs from PostgreSQL 12 on.
  if (database->AtLeast(12, 0))
    AppendSelectItem(select, QStringLiteral("false"), QStringLiteral("withoids"));
  else if (database->AtLeast(7, 2))
    AppendSelectItem(select, QStringLiteral("c.relhasoids"), QStringLiteral("withoids"));
  if (database->AtLeast(8, 0))
    AppendSelectItem(select, QStringLiteral("ts.spcname"), QStringLiteral("tablespace"));
  if (database->AtLeast(9, 5)) {
    AppendSelectItem(select, QStringLiteral("c.relrowsecurity"), QStringLiteral("rowsecurity"));
    AppendSelectItem(select, QStringLiteral("c.relforcerowsecurity"), QStringLiteral("forcerowsecurity"));
  }
  // Declarative partitioning came with 10. The strategy and the key columns are null for an
  // ordinary table, which has no row in pg_partitioned_table, and the bound is null for a table
  // that is not a partition.
  if (database->AtLeast(10, 0)) {
    AppendSelectItem(select, QStringLiteral("case when c.relkind = 'p' then true else false end"),
                     QStringLiteral("is_partitioned"));
    AppendSelectItem(select, QStringLiteral("pt.partstrat"), QStringLiteral("partitioning_strategy"));
    AppendSelectItem(select, QStringLiteral("pt.partattrs"), QStringLiteral("partitioning_attributes"));
    // The CASE has no ELSE, so the key's definition is null for ordinary tables and the function
    // is called for partitioned ones alone.
    AppendSelectItem(select, QStringLiteral("case when c.relkind = 'p' then pg_get_partkeydef(c.oid) end"),
                     QStringLiteral("partition_key"));
    AppendSelectItem(select, QStringLiteral("c.relispartition"), QStringLiteral("is_partition"));
    AppendSelectItem(select, QStringLiteral("pg_get_expr(c.relpartbound, c.oid)"),
                     QStringLiteral("partition_bound"));
  }
  // Pages and rows are the planner's estimates, brought up to date by VACUUM and ANALYZE, not
  // exact counts. They are read for a full refresh and left out of a plain listing.
  if (flags & rfRows) {
    AppendSelectItem(select, QStringLiteral("c.relpages"), QStringLiteral("pages"));
    AppendSelectItem(select, QStringLiteral("c.reltuples"), QStringLiteral("rows"));
    AppendSelectItem(select, QStringLiteral("relisshared"), QStringLiteral("shared"));
    AppendSelectItem(select, QStringLiteral("relhassubclass"), QStringLiteral("haschild"));
    if (database->AtLeast(8, 2)) AppendSelectItem(select, QStringLiteral("reloptions"), QString());
  }
  QString joins;
  // reltablespace is 0 for a table in the default tablespace of its database. The outer join keeps
  // such a table and gives a null tablespace name; an inner join would drop it.
  if (database->AtLeast(8, 0))
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_tablespace ts"),
               QStringLiteral("ts.oid = c.reltablespace"));
  // Joined under the same version test as the columns that use pt. The join is an outer one
  // because just the partitioned tables have a row there.
  if (database->AtLeast(10, 0))
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_partitioned_table pt"),
               QStringLiteral("pt.partrelid = c.oid"));
  // A partitioned table has relkind p instead of r, so both letters are asked for; a server
  // without partitioning has no p rows to return. byName is false: a table with a known OID is
  // read by that OID, even after a rename.
  text = RelationQuery(database, object, TMetaTable::StaticClass(), select, joins,
                       QStringLiteral("c.relkind = 'r' or c.relkind = 'p'"), filter, false);
}

void TPgQueryManager::TClassMethods::GetViewsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                   TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  QString select =
      FormatStandardColumns(QStringLiteral("c"), QStringLiteral("rel"), QStringLiteral("pg_class"));
  // Either bit brings in the view's query text. A listing without them leaves it out, which spares
  // the server from deparsing the stored query of view after view.
  if (flags & (rfRows | 4)) {
    AppendSelectItem(select, QStringLiteral("pg_get_viewdef(c.oid)"), QStringLiteral("def"));
    // The view's options (check_option, security_barrier, ...): its script writes them back.
    if (database->AtLeast(8, 2)) AppendSelectItem(select, QStringLiteral("reloptions"), QString());
  }
  // byName is true, so a view is found by its schema and name even when its OID is known, and one
  // that was dropped and created again is read under its new OID. The filter passed is an empty
  // one and narrows nothing.
  text = RelationQuery(database, object, TMetaView::StaticClass(), select, QString(),
                       QStringLiteral("c.relkind = 'v'"), TMetadataFilter(), true);
}

void TPgQueryManager::TClassMethods::GetMViewsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                    TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  // Materialized views came with 9.3. On an older server the query stays valid, because the
  // columns and the join that need 9.3 are left out, and it finds no relation of relkind m.
  const bool v93 = database->AtLeast(9, 3);
  QString select =
      FormatStandardColumns(QStringLiteral("c"), QStringLiteral("rel"), QStringLiteral("pg_class"));
  QString joins;
  if (v93) {
    AppendSelectItem(select, QStringLiteral("ts.spcname"), QStringLiteral("tablespace"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_tablespace ts"),
               QStringLiteral("ts.oid = c.reltablespace"));
  }
  if (flags & (rfRows | 4)) {
    AppendSelectItem(select, QStringLiteral("pg_get_viewdef(c.oid)"), QStringLiteral("def"));
    // False for a materialized view that holds no data, as after WITH NO DATA; such a view cannot
    // be queried until it is refreshed.
    if (v93) AppendSelectItem(select, QStringLiteral("c.relispopulated"), QStringLiteral("ispopulated"));
    // Its storage parameters: its script writes them back.
    if (v93) AppendSelectItem(select, QStringLiteral("c.reloptions"), QStringLiteral("reloptions"));
  }
  text = RelationQuery(database, object, TMetaMView::StaticClass(), select, joins,
                       QStringLiteral("c.relkind = 'm'"), TMetadataFilter(), true);
}

// ---------------------------------------------------------------------------------------------------
// Columns

void TPgQueryManager::TClassMethods::GetFieldsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                    TVGObjectClass refreshedClass, int flags,
                                                    TMetadataFilter& filter, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  // The level-0 object: the database, a schema, a column container or one column.
  TMetaObject* column = object->InheritsFrom(TMetaField::StaticClass()) ? object : nullptr;
  // For a column the container is its parent. A database or a schema leaves both pointers null,
  // and the listing branches at the end then apply. A column without a parent leaves the container
  // null as well and ends without a query.
  TMetaObject* container =
      column ? ParentMeta(column)
             : (object->InheritsFrom(TMetaFieldContainer::StaticClass()) ? object : nullptr);
  TVGObjectClass parentClass = refreshedClass;
  // The relation kind follows the refreshed class when that is a column container, else the class
  // of the container itself. Refreshing a schema with the view class gives v, and a single table
  // gives r. With neither, the empty class gives r too.
  if (!parentClass || !parentClass.InheritsFrom(TMetaFieldContainer::StaticClass()))
    parentClass = container ? container->GetObjectClass() : TVGObjectClass();
  const QString relkind = GetRelKind(parentClass);
  const bool foreign = relkind == u"f";
  const bool table = relkind == u"r";
  const bool view = relkind == u"v";

  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddField(QStringLiteral("a.attname"), QStringLiteral("name"));
  // attnum is the column's lasting number, not its place in the list: after column 2 of three is
  // dropped, the rows are numbered 1 and 3. Code that pairs columns with catalog arrays has to use
  // this number.
  b->AddField(QStringLiteral("a.attnum"), QStringLiteral("index"));
  b->AddField(FormatFunctionCall(QStringLiteral("col_description"),
                                 {QStringLiteral("c.oid"), QStringLiteral("a.attnum")}),
              QStringLiteral("description"));
  b->AddField(QStringLiteral("c.oid"), QStringLiteral("contoid"));
  b->AddField(QStringLiteral("c.relname"), QStringLiteral("contname"));
  b->AddField(QStringLiteral("c.relnamespace"), QStringLiteral("contcontoid"));
  b->SetFrom(QStringLiteral("pg_attribute a"));
  // This join and those on pg_type and pg_namespace are inner joins because a live column has its
  // relation, its type and the type's schema, so none of them loses a row.
  b->AddJoinOn(jkInner, QStringLiteral("pg_class c"), QStringLiteral("c.oid"), QStringLiteral("a.attrelid"));
  b->AddField(QStringLiteral("a.atttypid"), QStringLiteral("TypeOid"));
  // -1 when the type takes no modifier. For varchar the modifier is the length plus 4, so
  // varchar(20) is stored as 24.
  b->AddField(QStringLiteral("a.atttypmod"), QStringLiteral("TypeMod"));
  b->AddField(QStringLiteral("a.attndims"), QStringLiteral("TypeDimCount"));
  b->AddField(QStringLiteral("t.typname"), QStringLiteral("TypeName"));
  b->AddField(QStringLiteral("t.typtype"), QStringLiteral("TypeType"));
  b->AddField(QStringLiteral("n.nspname"), QStringLiteral("TypeSchema"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_type t"), QStringLiteral("t.oid"), QStringLiteral("a.atttypid"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_namespace n"), QStringLiteral("t.typnamespace"),
               QStringLiteral("n.oid"));
  const bool v74 = database->AtLeast(7, 4);
  // attislocal tells that the table declares the column itself, attinhcount how many direct
  // parents it inherits it from. Both can apply to one column, so neither can be worked out from
  // the other.
  if (table) {
    b->AddField(QStringLiteral("a.attislocal"), QStringLiteral("attislocal"));
    b->AddField(QStringLiteral("a.attinhcount"), QStringLiteral("attinhcount"));
    // A table has at most one primary key index, so the join adds no second row for a column.
    b->AddJoin(jkLeftOuter, QStringLiteral("pg_index pk"),
               QStringLiteral("(%1) AND (%2)")
                   .arg(QStringLiteral("pk.indrelid = a.attrelid"), QStringLiteral("pk.indisprimary")));
    // From 7.4 the server itself answers whether the column belongs to the key. Before that the
    // column numbers of the key come back as a whole: with prikeys 1 3, the columns whose index is
    // 1 or 3 belong to it.
    if (v74)
      b->AddField(QStringLiteral(
                      "EXISTS(SELECT 1 FROM pg_constraint WHERE (conrelid  = %1) AND contype = 'p' AND %2 = "
                      "ANY(conkey))")
                      .arg(QStringLiteral("a.attrelid"), QStringLiteral("a.attnum")),
                  QStringLiteral("ispk"));
    else
      b->AddField(QStringLiteral("pk.indkey"), QStringLiteral("prikeys"));
  } else {
    // Other relations have no primary key. The constant stands under the alias the table branch
    // uses for the same version, so the result keeps its shape.
    b->AddField(v74 ? QStringLiteral("false") : QStringLiteral("''"),
                v74 ? QStringLiteral("ispk") : QStringLiteral("prikeys"));
  }
  if (table || foreign) b->AddField(QStringLiteral("attnotnull"), QStringLiteral("notnull"));
  if (database->AtLeast(10, 0)) b->AddField(QStringLiteral("a.attidentity"), QStringLiteral("identity"));
  if (database->AtLeast(12, 0)) b->AddField(QStringLiteral("a.attgenerated"), QStringLiteral("generated"));
  // A domain's type facts are its base type's.
  b->AddField(QStringLiteral("t.typbasetype"), QStringLiteral("BaseTypeOid"));
  b->AddField(QStringLiteral("t.typtypmod"), QStringLiteral("BaseTypeMod"));
  if (flags & rfRows) {
    if (table || foreign || view) {
      b->AddField(QStringLiteral("atthasdef"), QStringLiteral("def"));
      // adsrc is gone from PostgreSQL 12: the default's text comes from its expression tree.
      b->AddField(database->AtLeast(12, 0) ? QStringLiteral("pg_get_expr(d.adbin, d.adrelid)")
                                           : QStringLiteral("d.adsrc"),
                  QStringLiteral("defval"));
      b->AddField(QStringLiteral("attstattarget"), QStringLiteral("stattarget"));
      // pg_attrdef has a row just for a column with a default. The outer join keeps the others and
      // leaves their defval null.
      b->AddJoin(jkLeftOuter, QStringLiteral("pg_attrdef d"),
                 QStringLiteral("d.adrelid = c.oid AND d.adnum = a.attnum"));
    } else {
      // Composite types and materialized views come here. Their columns have no defaults, so def
      // and stattarget are constants, and defval is absent from the result.
      b->AddField(QStringLiteral("false"), QStringLiteral("def"));
      b->AddField(QStringLiteral("-1"), QStringLiteral("stattarget"));
    }
    // The options a foreign table's column passes to its wrapper (9.2 on).
    if (foreign && database->AtLeast(9, 2))
      b->AddField(QStringLiteral("a.attfdwoptions"), QStringLiteral("remote_object_options"));
    // attcollation is 0 for a type that cannot be collated, such as integer. Both joins have to be
    // outer joins, or those columns would be missing from a full read on 9.1 and later.
    if (database->AtLeast(9, 1)) {
      b->AddField(QStringLiteral("collations.collname"), QStringLiteral("collation_name"));
      b->AddField(QStringLiteral("colnsp.nspname"), QStringLiteral("collation_namespace_name"));
      b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_collation collations"), QStringLiteral("collations.oid"),
                   QStringLiteral("a.attcollation"));
      b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_namespace colnsp"), QStringLiteral("colnsp.oid"),
                   QStringLiteral("collations.collnamespace"));
    }
  }
  // The system columns of a table, such as ctid, have negative numbers; the columns a user
  // declares start at 1.
  b->AddComparison(QStringLiteral("a.attnum"), QStringLiteral("0"), coGreater, false);
  // A dropped column keeps its row in pg_attribute, so that the numbers of the others don't
  // change. This condition keeps it out of the result.
  b->AddComparison(QStringLiteral("a.attisdropped"), QStringLiteral("t"), coNotEqual, true);
  if (table)
    b->AddWhere(QStringLiteral("c.relkind = 'r' or c.relkind = 'p'"));
  else
    b->AddComparison(QStringLiteral("c.relkind"), relkind, coEqual, true);
  b->AddWhere(SystemObjectFilter(database, object, QStringLiteral("c")));
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    if (!ObjectIdentifiersToNames(filter.NameSpaces).isEmpty())
      b->AddInList(SchemaNameOf(QStringLiteral("c.relnamespace")),
                   ObjectIdentifiersToNames(filter.NameSpaces), true);
    b->AddInList(QStringLiteral("c.relname"), ObjectIdentifiersToNames(filter.Objects), true);
    // Columns are sorted by relation before their number, so the columns of one relation come in
    // one run, in the order of the table.
    b->SetOrderBy(QStringLiteral("c.relnamespace, c.relname, a.attnum"));
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    b->AddComparison(QStringLiteral("c.relnamespace"), Number(object->GetOID()), coEqual, false);
    b->AddInList(QStringLiteral("c.relname"), ObjectIdentifiersToNames(filter.Objects), true);
    b->SetOrderBy(QStringLiteral("c.relname, a.attnum"));
  } else if (container) {
    // The OID alone would identify the relation. With the schema condition beside it, a relation
    // that was moved to another schema on the server gives no rows under its old one.
    b->AddComparison(QStringLiteral("c.relnamespace"), Number(OIDOf(SchemaOf(container))), coEqual, false);
    b->AddComparison(QStringLiteral("c.oid"), Number(GetRelationOID(container)), coEqual, false);
    if (column)
      b->AddComparison(QStringLiteral("a.attname"), ServerName(column), coEqual, true);
    else
      b->SetOrderBy(QStringLiteral("a.attnum"));
  } else {
    // The object is neither a listing level nor does it lead to a column container, so the text
    // stays empty as cleared at the start.
    return;
  }
  text = b->GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Indexes and their columns

void TPgQueryManager::TClassMethods::GetIndexesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                     TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // Two parallel lists: a name in the second belongs to the expression at the same place in the
  // first, so an addition goes into both. i is the pg_index row, ic the index's own row in
  // pg_class and c the row of its table.
  b->AddFields({QStringLiteral("ic.oid"), QStringLiteral("ic.relname"), QStringLiteral("c.relname"),
                QStringLiteral("c.oid"), QStringLiteral("c.relnamespace"),
                QStringLiteral("obj_description(ic.oid, 'pg_class')"), QStringLiteral("i.indisprimary"),
                QStringLiteral("i.indisunique"), QStringLiteral("i.indkey")},
               {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("contname"),
                QStringLiteral("contoid"), QStringLiteral("contcontoid"), QStringLiteral("description"),
                QStringLiteral("IS_PRIMARY_KEY"), QStringLiteral("IS_UNIQUE"), QStringLiteral("fields")});
  // indkey holds 0 for a part that is an expression, and expr gives the text of those expressions.
  // Servers before 7.4 can index a function call but no general expression, and name that function
  // in indproc.
  if (database->AtLeast(7, 4)) {
    b->AddField(QStringLiteral("pg_get_expr(i.indexprs, i.indrelid)"), QStringLiteral("expr"));
  } else {
    b->AddField(QStringLiteral("i.indproc"));
    b->AddField(QStringLiteral("pn.nspname"), QStringLiteral("procnsp"));
    b->AddJoin(jkLeftOuter, QStringLiteral("pg_proc p"), QStringLiteral("p.oid = i.indproc"));
    b->AddJoin(jkLeftOuter, QStringLiteral("pg_namespace pn"), QStringLiteral("pn.oid = p.pronamespace"));
  }
  // indoption holds the sort direction and the place of nulls for each part. It came with 8.3, and
  // EnterpriseDB servers are left out whatever version they report.
  if (database->AtLeast(8, 3) && !database->IsEnterpriseDB())
    b->AddField(QStringLiteral("i.indoption"), QStringLiteral("options"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_class c"), QStringLiteral("i.indrelid"), QStringLiteral("c.oid"),
               QStringLiteral("Join on index parent table"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_class ic"), QStringLiteral("i.indexrelid"),
               QStringLiteral("ic.oid"), QStringLiteral("Join on table that stores index data"));
  // cn comes from an outer join, so an index without a constraint gives null rather than false for
  // the contype tests. Code that reads these columns has to take null as no.
  b->AddField(database->AtLeast(9, 0) ? QStringLiteral("cn.contype = 'x'") : QStringLiteral("0::boolean"),
              QStringLiteral("is_exclusion_constraint"));
  b->AddField(QStringLiteral("cn.contype = 'u'"), QStringLiteral("IS_UNIQUE_CONSTRAINT"));
  b->AddField(QStringLiteral("cn.oid"), QStringLiteral("constroid"));
  b->AddField(QStringLiteral("cn.conname"), QStringLiteral("constrname"));
  // Only the dependency on the index's own constraint: the other dependencies of an index (on a
  // partitioned parent's index, on functions of its expressions) would repeat its row.
  b->AddJoin(jkLeftOuter, QStringLiteral("pg_depend dp"),
             QStringLiteral("(dp.classid = ic.tableoid AND dp.objid = ic.oid AND dp.refobjsubid = '0' AND "
                            "dp.refclassid = 'pg_constraint'::regclass)"));
  // Has to follow the join on dp, whose columns it uses. The dependency row leads from the index
  // to its constraint; an index made by CREATE INDEX has none and gets null for the constraint
  // columns.
  b->AddJoin(jkLeftOuter, QStringLiteral("pg_constraint cn"),
             QStringLiteral("(cn.tableoid = dp.refclassid AND cn.oid = dp.refobjid)"));
  b->SetFrom(QStringLiteral("pg_index i"));
  if (database->AtLeast(8, 0)) {
    b->AddField(QStringLiteral("ts.spcname"), QStringLiteral("tblspace"));
    b->AddJoin(jkLeftOuter, QStringLiteral("pg_tablespace ts"), QStringLiteral("ic.reltablespace = ts.oid"));
  }
  if (flags & rfRows) {
    b->AddField(QStringLiteral("am.amname"), QStringLiteral("amname"));
    b->AddField(QStringLiteral("i.indisclustered"), QStringLiteral("isclustered"));
    b->AddField(QStringLiteral("i.indclass"), QStringLiteral("fopclass"));
    if (database->AtLeast(7, 2))
      b->AddField(QStringLiteral("pg_get_expr(i.indpred, i.indrelid)"), QStringLiteral("wh"));
    if (database->AtLeast(8, 2)) b->AddField(QStringLiteral("ic.reloptions"), QStringLiteral("reloptions"));
    // Every index has an access method, so the inner join drops no row. It is made for a full
    // read, which is the one that selects amname.
    b->AddJoin(jkInner, QStringLiteral("pg_am am"), QStringLiteral("ic.relam = am.oid"));
  }
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    // is_primary_key is the output alias of i.indisprimary. In descending order true comes before
    // false, so a table's primary key heads its indexes.
    b->SetOrderBy(QStringLiteral("c.relnamespace, c.relname, is_primary_key desc, ic.relname"));
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    b->AddComparison(QStringLiteral("c.relnamespace"), Number(object->GetOID()), coEqual, false);
    b->SetOrderBy(QStringLiteral("c.relname, is_primary_key desc, ic.relname"));
  } else {
    // For a single index the table is its parent; otherwise the level-0 object has to be a column
    // container itself. Anything else leaves here with an empty text.
    TMetaObject* index = object->InheritsFrom(TMetaIndex::StaticClass()) ? object : nullptr;
    TMetaObject* relation = index ? ParentMeta(index) : object;
    if (!relation || !relation->InheritsFrom(TMetaFieldContainer::StaticClass())) return;
    b->AddComparison(QStringLiteral("c.relnamespace"), Number(OIDOf(SchemaOf(relation))), coEqual, false);
    b->AddComparison(QStringLiteral("c.oid"), Number(relation->GetOID()), coEqual, false);
    // Index names are case-sensitive and may hold "_" or "%": compared exactly.
    if (index)
      b->AddComparison(QStringLiteral("ic.relname"), ServerName(index), coEqual, true);
    else if (!relation->InheritsFrom(TMetaMView::StaticClass()))
      b->SetOrderBy(QStringLiteral("is_primary_key desc, ic.relname"));
  }
  // The filter looks at the table's OID, not the index's. In a listing, an index that a user made
  // on a system table is hidden together with that table.
  b->AddWhere(SystemObjectFilter(database, object, QStringLiteral("c")));
  // A partition's index attached to its parent's index comes with the parent's.
  if (database->AtLeast(11, 0)) b->AddWhere(QStringLiteral("NOT ic.relispartition"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // An index is a relation whose attributes are its parts, numbered from 1, while indkey counts
  // from 0: hence attnum - 1. For an index on column 3 and an expression, indkey is 3 0. Part 1
  // reads indkey[0] = 3 and keeps its attribute name; part 2 reads indkey[1] = 0 and takes its
  // text from pg_get_indexdef(i.indexrelid, 2, false).
  const QString part =
      QStringLiteral("%1[%2]").arg(QStringLiteral("i.indkey"), QStringLiteral("index_parts.attnum - 1"));
  b->AddCaseField(
      part,
      {MakeCaseBranch(QStringLiteral("0"), FormatFunctionCall(QStringLiteral("pg_get_indexdef"),
                                                              {QStringLiteral("i.indexrelid"),
                                                               QStringLiteral("index_parts.attnum"),
                                                               QStringLiteral("0::boolean")}))},
      QStringLiteral("name"), QStringLiteral("index_parts.attname"));
  b->AddField(QStringLiteral("i.indexrelid"), QStringLiteral("contoid"));
  b->AddField(QStringLiteral("c.oid"), QStringLiteral("contcontoid"));
  b->AddField(QStringLiteral("c.relnamespace"), QStringLiteral("contcontcontoid"));
  b->AddField(QStringLiteral("index_parts.attnum"), QStringLiteral("index_part_position"));
  b->AddField(QStringLiteral("operator_classes.opcname"), QStringLiteral("index_part_opclass"));
  b->AddField(QStringLiteral("opclass_namespaces.nspname"),
              QStringLiteral("index_part_opclass_namespace_name"));
  b->AddField(QStringLiteral("operator_classes.opcdefault"), QStringLiteral("is_opclass_default"));
  // True for the parts whose name above is the text of an expression. It is the same test as the
  // CASE branch, so the two cannot disagree.
  b->AddField(FormatComparison(part, QStringLiteral("'0'"), false, coEqual),
              QStringLiteral("index_part_is_expr"));
  // indoption counts from 0 like indkey, and so does indclass in the join on the operator classes
  // below.
  b->AddField(QStringLiteral("i.indoption[index_parts.attnum - 1]"), QStringLiteral("index_part_option"));
  b->SetFrom(QStringLiteral("pg_attribute index_parts"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_index i"), QStringLiteral("i.indexrelid"),
               QStringLiteral("index_parts.attrelid"), QStringLiteral("Join on parent index of part"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_class c"), QStringLiteral("c.oid"), QStringLiteral("i.indrelid"),
               QStringLiteral("Join on parent table of parent index of part"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_opclass operator_classes"),
               QStringLiteral("operator_classes.oid"), QStringLiteral("i.indclass[index_parts.attnum - 1]"),
               QStringLiteral("Join on index part operator classes"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_namespace opclass_namespaces"),
               QStringLiteral("opclass_namespaces.oid"), QStringLiteral("operator_classes.opcnamespace"),
               QStringLiteral("Join on index part operator class namespaces"));
  // conexclop is an ordinary array and counts from 1, so it is indexed by attnum without the minus
  // 1. The operator is null for an index behind no exclusion constraint, because both joins are
  // outer joins.
  if (database->AtLeast(9, 0)) {
    b->AddField(QStringLiteral("opers.oprname"), QStringLiteral("index_part_excl_operator_name"));
    // The exclusion constraint of the index only: foreign keys name the unique index they rely on
    // in conindid too, and would repeat every column of a referenced key.
    b->AddJoinConditions(
        jkLeftOuter, QStringLiteral("pg_constraint constrts"), QStringLiteral("Join on index constraints"),
        {MakeConditionPair(QStringLiteral("constrts.conindid"), QStringLiteral("i.indexrelid"), false,
                           coEqual),
         MakeConditionPair(QStringLiteral("constrts.contype"), QStringLiteral("x"), true, coEqual)});
    b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_operator opers"), QStringLiteral("opers.oid"),
                 QStringLiteral("constrts.conexclop[index_parts.attnum]"),
                 QStringLiteral("Join on exclusion operators"));
  }
  // The levels the level-0 object gives are conditions; the others order the rows.
  TMetaObject* indexPart = object->InheritsFrom(TMetaIndexPart::StaticClass()) ? object : nullptr;
  // Climbs from the part to its index, to the relation and to the schema. Wherever the level-0
  // object stands, the levels below it stay null, and a null level is sorted by instead of
  // compared.
  TMetaObject* index = indexPart ? ParentMeta(indexPart)
                                 : (object->InheritsFrom(TMetaIndex::StaticClass()) ? object : nullptr);
  TMetaObject* relation = index
                              ? ParentMeta(index)
                              : (object->InheritsFrom(TMetaFieldContainer::StaticClass()) ? object : nullptr);
  TMetaObject* schema = relation ? SchemaOf(relation)
                                 : (object->InheritsFrom(TMetaNameSpace::StaticClass()) ? object : nullptr);
  QStringList order;
  // Gives a level either a condition or a place in the order. For an index, schema, relation and
  // index become conditions and the order is index_parts.attnum. For a schema, just c.relnamespace
  // is compared and the order is c.relname, i.indexrelid, index_parts.attnum.
  const auto level = [&](TMetaObject* known, const QString& field, qint64 value, const QString& orderField) {
    if (known)
      b->AddComparison(field, Number(value), coEqual, false);
    else
      order << orderField;
  };
  level(schema, QStringLiteral("c.relnamespace"), OIDOf(schema), QStringLiteral("c.relnamespace"));
  level(relation, QStringLiteral("c.oid"), OIDOf(relation), QStringLiteral("c.relname"));
  level(index, QStringLiteral("i.indexrelid"), OIDOf(index), QStringLiteral("i.indexrelid"));
  // A part is known by its place in its list: the first has IndexOf 0 and attnum 1. Without a
  // list, or when the part is not in it, the position is 0 and no row matches, since the parts are
  // numbered from 1. The order of that list must therefore be the order of the index.
  qint64 position = 0;
  if (indexPart)
    if (TVGObjectList* list = indexPart->GetOwnerList()) position = list->IndexOf(indexPart) + 1;
  level(indexPart, QStringLiteral("index_parts.attnum"), position, QStringLiteral("index_parts.attnum"));
  // For a single part with its parents in place the four levels are conditions, so the order is
  // empty.
  b->SetOrderBy(order.join(QStringLiteral(", ")));
  text = b->GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Foreign keys

void TPgQueryManager::TClassMethods::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                         TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  // conkey and confkey are arrays of column numbers that pair up by position: {2,3} and {1,4} mean
  // that column 2 refers to column 1 and column 3 to column 4. The first numbers belong to the
  // table conrelid, the second to confrelid.
  QString select = QStringLiteral(
      "c.oid, c.conname AS name, t.relname AS ContName, t.oid AS ContOID, t.relnamespace AS ContContOID, "
      "ds.description, ft.relname AS ftblname, nft.nspname, c.conrelid, c.confrelid, c.conkey, c.confkey ");
  // The actions and the match type are single letters of the catalog, such as c for CASCADE and a
  // for NO ACTION. They are read for a full refresh alone.
  if (flags & rfRows)
    select += QStringLiteral(", c.confupdtype AS cupdact, ") +
              QStringLiteral("c.confdeltype AS cdelact,  c.condeferrable AS tgdeferrable, ") +
              QStringLiteral("c.condeferred AS tginitdeferred, c.confmatchtype AS matchtype ");
  // t is the table that has the key, ft the one it refers to, which may stand in another schema;
  // nft names that schema. A foreign key has both tables, so the inner joins lose none, while a
  // key without a comment needs the outer join on ds.
  const QString joins = QStringLiteral(
      "INNER JOIN pg_class t ON t.oid = c.conrelid LEFT OUTER JOIN pg_description ds ON ds.objoid = c.oid "
      "INNER "
      "JOIN pg_class ft ON ft.oid = c.confrelid INNER JOIN pg_namespace nft ON nft.oid = ft.relnamespace ");
  QString where, order;
  AppendCondition(where, QStringLiteral("c.contype = 'f'"), false);
  // A partition's copy of its parent's key is the parent's, which the partition gets with it.
  if (database->AtLeast(11, 0)) AppendCondition(where, QStringLiteral("c.conparentid = 0"), false);
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    order = QStringLiteral("t.relnamespace, t.relname, c.conname");
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    AppendCondition(where, QStringLiteral("t.relnamespace = ") + Number(object->GetOID()), false);
    order = QStringLiteral("t.relname, c.conname");
  } else {
    TMetaObject* key = object->InheritsFrom(TMetaForeignKey::StaticClass()) ? object : nullptr;
    // For a key the table is its parent, and a key without a parent gives no query. Otherwise the
    // level-0 object is taken as the table and its keys are listed by name.
    TMetaObject* table = key ? ParentMeta(key) : object;
    if (!table) return;
    AppendCondition(where, QStringLiteral("t.oid = ") + Number(table->GetOID()), false);
    // Constraint names are case-sensitive: compared exactly.
    if (key)
      AppendCondition(where, QStringLiteral("c.conname = ") + database->QuotePgLiteral(ServerName(key)),
                      false);
    else
      order = QStringLiteral("c.conname");
  }
  text = BuildSelect(select, QStringLiteral("pg_constraint c"), joins, where, order, false);
}

// ---------------------------------------------------------------------------------------------------
// Schema objects: routines, domains, aggregates, sequences, operators and types

namespace {

// Whether the row's object was made by an extension (9.1): the extension makes it again, so the
// object writes no script of its own.
void AppendExtensionMember(QString& select, TPgDatabase* database, const QString& catalog,
                           const QString& oid) {
  // On older servers the column is missing from the result rather than false. The subquery looks
  // for a dependency of type e, which links a member to its extension, and compares the catalog as
  // well as the OID because OIDs may repeat between catalogs.
  if (!database->AtLeast(9, 1)) return;
  AppendSelectItem(select,
                   QStringLiteral("EXISTS (SELECT 1 FROM pg_depend ed WHERE ed.classid = '%1'::regclass AND "
                                  "ed.objid = %2 AND ed.deptype = 'e')")
                       .arg(catalog, oid),
                   QStringLiteral("extension_member"));
}

// A plain-text query of a schema-level kind: the fixed conditions, the system-object filter on the
// alias when asked, then the level filter of the kind (no metadata filter).
QString SchemaObjectQuery(TPgDatabase* database, TMetaObject* object, const TClass* kind,
                          const QString& alias, const QString& prefix, const QString& select,
                          const QString& from, const QString& joins, const QStringList& conditions,
                          bool systemFilter, const QString& extraOrder = QString()) {
  // The fixed conditions hold on each level, even when one item is re-read by its OID. byName is
  // false, so a known OID decides. Sequences, types and composite types pass systemFilter false,
  // so their listings also contain objects with system OIDs.
  QString where, order;
  for (const QString& condition : conditions) AppendCondition(where, condition, false);
  if (systemFilter)
    AppendCondition(where, TPgQueryManager::SystemObjectFilter(database, object, alias), false);
  AppendLevelConditions(database, object, kind, alias, prefix, TMetadataFilter(), false, extraOrder, where,
                        order);
  return BuildSelect(select, from, joins, where, order, false);
}

// The level filter of the builder queries: the standard items, the level's conditions and order,
// then the system-object filter on the alias.
void AddLevelFilter(TSelectQueryBuilder* b, TPgDatabase* database, TMetaObject* object, const TClass* kind,
                    const QString& alias, const QString& prefix, const QString& catalog, bool byName) {
  // The callers don't add these fields themselves. The order at database level depends on them, as
  // contoid is one of their aliases.
  TPgQueryManager::AddStandardFields(b, alias, prefix, catalog);
  const QString nameColumn = alias + QLatin1Char('.') + prefix + QStringLiteral("name");
  const QString namespaceColumn = alias + QLatin1Char('.') + prefix + QStringLiteral("namespace");
  const TLevel level = LevelOf(object, kind);
  switch (level.Kind) {
    case TLevel::Database:
      b->SetOrderBy(QStringLiteral("contoid, ") + nameColumn);
      break;
    case TLevel::InSchema:
      b->AddComparison(namespaceColumn, Number(OIDOf(level.Schema)), coEqual, false);
      b->SetOrderBy(nameColumn);
      break;
    case TLevel::Object:
      // An item never read, or a kind that is looked up by name, is found by its schema and exact
      // name. For other items the OID is the whole condition.
      if (level.Item->GetOID() <= 0 || byName) {
        b->AddComparison(namespaceColumn, Number(OIDOf(level.Schema)), coEqual, false);
        b->AddComparison(nameColumn, ServerName(level.Item), coEqual, true);
        // Routines are found by name because re-creating one gives it a new OID; but overloads
        // share the name, and one routine's refresh must read its own row, never a namesake's.
        // A routine whose OID is gone (re-created) takes the row of its name when that name is no
        // longer overloaded, or the row of the signature it had when last read or saved (re-created
        // by this program or on the server, it is still the same routine, overloaded or not).
        if (byName && level.Item->GetOID() > 0) {
          // Take routine 16500 named f. While 16500 exists, its row alone passes. Once it is gone,
          // the row of f passes if the schema has a single f, or else the one whose argument types
          // are the saved ones. Several routines named f with no such signature give no row.
          const QString oid = Number(level.Item->GetOID());
          // to_regprocedure gives null for a signature the server doesn't know, where a cast to
          // regprocedure would fail the whole query. It came with 9.4, so older servers go without
          // this way. Schema and name are quoted as identifiers because the function parses its
          // text like SQL and would fold unquoted capitals.
          QString sameSignature;
          if (auto* routine = dynamic_cast<IPgRoutineSignature*>(level.Item);
              routine && database->AtLeast(9, 4))
            sameSignature =
                QStringLiteral(" OR %1.oid = to_regprocedure(%2)")
                    .arg(alias, database->QuotePgLiteral(
                                    QuotePgIdentifier(ServerName(level.Schema)) + u'.' +
                                    QuotePgIdentifier(ServerName(level.Item)) + u'(' +
                                    routine->GetSavedArgumentTypes().join(QStringLiteral(", ")) + u')'));
          // One arg call fills the placeholders, so a routine name that holds %1 or %2 is not
          // taken for one. The catalog is read again under the aliases own and other, which keeps
          // the subqueries apart from the outer row.
          b->AddWhere(
              QStringLiteral("(%1.oid = %2 OR (NOT EXISTS (SELECT 1 FROM %3 own WHERE own.oid = %2) AND "
                             "(SELECT count(*) FROM %3 other WHERE other.%4namespace = %5 AND "
                             "other.%4name = %6) = 1)%7)")
                  .arg(alias, oid, catalog, prefix, Number(OIDOf(level.Schema)),
                       database->QuotePgLiteral(ServerName(level.Item)), sameSignature));
        }
      } else {
        b->AddComparison(alias + QStringLiteral(".oid"), Number(level.Item->GetOID()), coEqual, false);
      }
      break;
    case TLevel::None:
      break;
  }
  b->AddWhere(TPgQueryManager::SystemObjectFilter(database, object, alias));
}

}  // namespace

void TPgQueryManager::TClassMethods::GetFunctionsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass, int flags, QString& text) const {
  text = RoutinesQuery(object, metaDatabase, flags, false);
}

void TPgQueryManager::TClassMethods::GetProceduresQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int flags, QString& text) const {
  text = RoutinesQuery(object, metaDatabase, flags, true);
}

QString TPgQueryManager::TClassMethods::RoutinesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                      int flags, bool procedures) const {
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return QString();
  // PostgreSQL 11 replaced the aggregate and window flags by the routine kind, and added
  // procedures, which are a kind of their own.
  const bool prokind = database->AtLeast(11, 0);
  // A server before 11 has no procedures. The empty text stands for an empty list, where asking
  // for prokind would fail.
  if (procedures && !prokind) return QString();
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // Also adds the standard columns. The last argument asks for the lookup by name, together with
  // its test that keeps overloads apart.
  AddLevelFilter(b, database, object,
                 procedures ? TMetaProcedure::StaticClass() : TMetaFunction::StaticClass(),
                 QStringLiteral("p"), QStringLiteral("pro"), QStringLiteral("pg_proc"), true);
  b->SetFrom(QStringLiteral("pg_proc p"));
  // pg_proc holds functions and procedures together from 11 on. The test for other than p keeps
  // aggregates and window functions among the functions; the two flags further down tell them
  // apart. Older servers need no condition here.
  if (prokind)
    b->AddWhere(procedures ? QStringLiteral("p.prokind = 'p'") : QStringLiteral("p.prokind <> 'p'"));
  b->AddField(QStringLiteral("p.prorettype"), QStringLiteral("rettype"));
  b->AddField(QStringLiteral("p.proretset"), QStringLiteral("proretset"));
  b->AddField(QStringLiteral("p.proargtypes"), QStringLiteral("args"));
  b->AddField(prokind ? QStringLiteral("p.prokind = 'a'") : QStringLiteral("p.proisagg"),
              QStringLiteral("is_aggregate_function"));
  b->AddField(QStringLiteral("l.lanname"), QStringLiteral("lang"));
  if (database->AtLeast(7, 5)) b->AddField(QStringLiteral("p.proargnames"), QStringLiteral("argnames"));
  // proargtypes lists input arguments alone. A function with OUT or TABLE arguments has the full
  // list in proallargtypes and their modes in proargmodes; proallargtypes is null when all
  // arguments are inputs, so a reader has to fall back to args.
  if (database->AtLeast(8, 1)) {
    b->AddField(QStringLiteral("p.proallargtypes"), QStringLiteral("allargs"));
    b->AddField(QStringLiteral("p.proargmodes"), QStringLiteral("argmodes"));
  }
  if (database->AtLeast(8, 4)) {
    b->AddField(prokind ? QStringLiteral("p.prokind = 'w'") : QStringLiteral("p.proiswindow"),
                QStringLiteral("is_window_function"));
    // pg_get_expr wants a relation whose columns the expression may name. The default of an
    // argument names no columns, so the relation given here just fills the parameter.
    b->AddField(QStringLiteral("pg_get_expr(proargdefaults, 'pg_catalog.pg_class'::regclass)"),
                QStringLiteral("argdefaults"));
    // Defaults belong to the last input arguments: with 4 inputs and 2 defaults, the third and the
    // fourth have them. The count is needed to match the text in argdefaults with its arguments.
    b->AddField(QStringLiteral("p.pronargdefaults"), QStringLiteral("nargdefaults"));
  }
  if (flags & rfRows) {
    b->AddField(QStringLiteral("p.proisstrict"), QStringLiteral("strict"));
    b->AddField(QStringLiteral("p.prosrc"), QStringLiteral("src"));
    b->AddField(QStringLiteral("p.probin"), QStringLiteral("bin"));
    b->AddField(QStringLiteral("p.prosecdef"), QStringLiteral("prosecdef"));
    b->AddField(QStringLiteral("p.provolatile"), QStringLiteral("volatility"));
    // Planner facts a re-created function has to keep.
    if (database->AtLeast(9, 2)) b->AddField(QStringLiteral("p.proleakproof"), QStringLiteral("leakproof"));
    if (database->AtLeast(9, 6)) b->AddField(QStringLiteral("p.proparallel"), QStringLiteral("parallel"));
  }
  // proconfig holds the SET clauses of a function as name=value items. Cost and rows are the
  // estimates the planner uses; all three are left out for servers before 8.3 and for
  // EnterpriseDB.
  if (database->AtLeast(8, 3) && !database->IsEnterpriseDB()) {
    b->AddField(QStringLiteral("p.proconfig"), QStringLiteral("proconfig"));
    b->AddField(QStringLiteral("p.procost"), QStringLiteral("execution_cost"));
    b->AddField(QStringLiteral("p.prorows"), QStringLiteral("estimated_rows_returned"));
  }
  b->AddJoinOn(jkInner, QStringLiteral("pg_language l"), QStringLiteral("p.prolang"), QStringLiteral("l.oid"),
               QStringLiteral("Joining with pg_language to retrieve language name"));
  return b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetDomainsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                     TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select =
      FormatStandardColumns(QStringLiteral("t"), QStringLiteral("typ"), QStringLiteral("pg_type"));
  AppendSelectItem(select, QStringLiteral("t.typtype"), QString());
  QString joins;
  // The base type is described for a full read alone. A domain has a base type, so the inner joins
  // keep its row. Several items have an empty alias and come out under their column's own name,
  // such as typnotnull.
  if (flags & rfRows) {
    AppendSelectItems(
        select,
        {QStringLiteral("t.typbasetype"), QStringLiteral("bt.typname"), QStringLiteral("nn.nspname"),
         QStringLiteral("t.typtypmod"), QStringLiteral("t.typndims"), QStringLiteral("t.typnotnull"),
         QStringLiteral("t.typdefault")},
        false,
        {QStringLiteral("TypeOid"), QStringLiteral("TypeName"), QStringLiteral("TypeSchema"),
         QStringLiteral("TypeMod"), QStringLiteral("TypeDimCount"), QString(), QString()});
    AppendJoin(joins, jkInner, QStringLiteral("pg_type bt"), QStringLiteral("t.typbasetype = bt.oid"));
    AppendJoin(joins, jkInner, QStringLiteral("pg_namespace nn"), QStringLiteral("bt.typnamespace = nn.oid"));
  }
  // typcollation is 0 for a domain over a type without collations, so the joins are outer ones.
  // Unlike the base type, the collation is also read for a plain listing.
  if (database->AtLeast(9, 1)) {
    AppendSelectItem(select, QStringLiteral("collations.collname"), QStringLiteral("collation_name"));
    AppendSelectItem(select, QStringLiteral("colnsp.nspname"), QStringLiteral("collation_namespace_name"));
    AppendJoin(
        joins, jkLeftOuter, QStringLiteral("pg_collation collations"),
        QStringLiteral("%1 = %2").arg(QStringLiteral("collations.oid"), QStringLiteral("t.typcollation")));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace colnsp"),
               QStringLiteral("%1 = %2").arg(QStringLiteral("colnsp.oid"),
                                             QStringLiteral("collations.collnamespace")));
  }
  text = SchemaObjectQuery(database, object, TMetaDomain::StaticClass(), QStringLiteral("t"),
                           QStringLiteral("typ"), select, QStringLiteral("pg_type t"), joins,
                           {QStringLiteral("t.typisdefined = 't'"), QStringLiteral("t.typtype = 'd'")}, true);
}

void TPgQueryManager::TClassMethods::GetAggregatesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select =
      FormatStandardColumns(QStringLiteral("p"), QStringLiteral("pro"), QStringLiteral("pg_proc"));
  AppendSelectItem(select, QStringLiteral("a.aggtranstype"), QStringLiteral("ttype"));
  AppendExtensionMember(select, database, QStringLiteral("pg_proc"), QStringLiteral("p.oid"));
  QString joins;
  // FROM names pg_aggregate, but an aggregate's name, schema, owner and OID are those of its row
  // in pg_proc. This join brings in the alias p that the standard columns, the level and the
  // system filter rely on, so it is made for each read.
  AppendJoin(joins, jkInner, QStringLiteral("pg_proc p"), QStringLiteral("a.aggfnoid = p.oid"));
  AppendJoin(joins, jkInner, QStringLiteral("pg_type tt"), QStringLiteral("a.aggtranstype = tt.oid"));
  if (flags & rfRows) {
    // These items carry their own AS where they need one, so the list of aliases is empty. tp is
    // the transition function and fp the final one, each with the schema it lives in.
    AppendSelectItems(
        select,
        {QStringLiteral("p.pronargs"), QStringLiteral("p.proargtypes"), QStringLiteral("a.agginitval"),
         QStringLiteral("tp.proname AS aggtransfn"), QStringLiteral("tpn.nspname AS tfnnsp"),
         QStringLiteral("fp.proname AS aggfinalfn"), QStringLiteral("fpn.nspname AS ffnnsp"),
         // The result of the aggregate's own function: its final type.
         QStringLiteral("p.prorettype AS rettype")},
        false, {});
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc tp"), QStringLiteral("a.aggtransfn = tp.oid"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace tpn"),
               QStringLiteral("tpn.oid = tp.pronamespace"));
    // aggfinalfn is 0 for an aggregate without a final function. The outer joins keep it in the
    // list and leave aggfinalfn and ffnnsp null.
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc fp"), QStringLiteral("a.aggfinalfn = fp.oid"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace fpn"),
               QStringLiteral("fpn.oid = fp.pronamespace"));
  }
  text = SchemaObjectQuery(database, object, TMetaAggregate::StaticClass(), QStringLiteral("p"),
                           QStringLiteral("pro"), select, QStringLiteral("pg_aggregate a"), joins, {}, true,
                           QStringLiteral("tt.typname"));
}

void TPgQueryManager::TClassMethods::GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select =
      FormatStandardColumns(QStringLiteral("c"), QStringLiteral("rel"), QStringLiteral("pg_class"));
  QString joins;
  if (flags & rfRows) {
    const bool v73 = database->AtLeast(7, 3);
    AppendSelectItem(select, v73 ? QStringLiteral("d.refobjid") : QStringLiteral("NULL::oid"),
                     QStringLiteral("owntab"));
    // From 10 on the parameters of a sequence are a row of pg_sequence. Before that a sequence
    // keeps them in its own relation, which one query over pg_class cannot reach, so these columns
    // are absent from the result on older servers.
    if (database->AtLeast(10, 0))
      AppendSelectItems(
          select,
          {QStringLiteral("s.seqstart"), QStringLiteral("s.seqmin"), QStringLiteral("s.seqmax"),
           QStringLiteral("s.seqincrement"), QStringLiteral("s.seqcache"), QStringLiteral("s.seqcycle"),
           // The last value only of a sequence that still exists when it is read: a sequence
           // dropped meanwhile (by another session, in any schema) answers no privilege and is
           // skipped, where opening it would fail the whole list.
           QStringLiteral("CASE WHEN has_sequence_privilege(c.oid, 'SELECT,USAGE') THEN "
                          "pg_sequence_last_value(c.oid) END"),
           // Whether the sequence's own row (its current value) can be read.
           QStringLiteral("has_sequence_privilege(c.oid, 'SELECT')"),
           QStringLiteral("format_type(s.seqtypid, NULL)")},
          false,
          {QStringLiteral("start_value"), QStringLiteral("min_value"), QStringLiteral("max_value"),
           QStringLiteral("increment_by"), QStringLiteral("cache_size"), QStringLiteral("is_cycled"),
           QStringLiteral("last_value"), QStringLiteral("readable"), QStringLiteral("data_type")});
    // The select list above uses d from 7.3 and s from 10, so the joins follow the same tests. A
    // column whose alias is not joined would fail the statement.
    if (v73) {
      AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_depend d"),
                 QStringLiteral("c.relkind = 'S' and d.classid = c.tableoid and d.objid = c.oid and "
                                "d.objsubid = 0 and d.refclassid = c.tableoid and d.deptype = 'i'"));
      if (database->AtLeast(10, 0)) {
        // Another session's temporary sequences are left out, as the server's own sequence view
        // leaves them out: this session cannot read their values.
        AppendJoin(joins, jkInner, QStringLiteral("pg_sequence s"),
                   QStringLiteral("s.seqrelid = c.oid AND NOT pg_is_other_temp_schema(c.relnamespace)"));
      }
    }
  }
  text = SchemaObjectQuery(database, object, TMetaGenerator::StaticClass(), QStringLiteral("c"),
                           QStringLiteral("rel"), select, QStringLiteral("pg_class c"), joins,
                           {QStringLiteral("c.relkind = 'S'")}, false);
}

void TPgQueryManager::TClassMethods::GetOperatorsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select =
      FormatStandardColumns(QStringLiteral("o"), QStringLiteral("opr"), QStringLiteral("pg_operator"));
  AppendSelectItems(select, {QStringLiteral("o.oprleft"), QStringLiteral("o.oprright")}, false, {});
  AppendExtensionMember(select, database, QStringLiteral("pg_operator"), QStringLiteral("o.oid"));
  QString joins;
  // Joined for each read, because the order at the end sorts operators of one name by the name of
  // their result type.
  AppendJoin(joins, jkInner, QStringLiteral("pg_type ot"), QStringLiteral("o.oprresult = ot.oid"));
  if (flags & rfRows) {
    const bool v73 = database->AtLeast(7, 3);
    const bool v83 = database->AtLeast(8, 3);
    AppendSelectItems(
        select,
        {QStringLiteral("o.oprkind"), QStringLiteral("o.oprcanhash"), QStringLiteral("o.oprresult"),
         QStringLiteral("co.oprname"), QStringLiteral("no.oprname"), QStringLiteral("cp.proname"),
         QStringLiteral("rp.proname"), QStringLiteral("jp.proname")},
        false,
        {QString(), QString(), QString(), QStringLiteral("comm"), QStringLiteral("negate"),
         QStringLiteral("func"), QStringLiteral("restfunc"), QStringLiteral("joinfunc")});
    // The sort and comparison operators left pg_operator in 8.3, for a flag of their own.
    if (v83) AppendSelectItem(select, QStringLiteral("o.oprcanmerge"), QString());
    if (!v83)
      AppendSelectItems(select, {QStringLiteral("lo.oprname"), QStringLiteral("ro.oprname")}, false,
                        {QStringLiteral("lsort"), QStringLiteral("rsort")});
    // Schemas came with 7.3 and these operator columns left with 8.3, so the block is for 7.3 up
    // to 8.2. The aliases it uses are joined further down under the same condition.
    if (v73 && !v83)
      AppendSelectItems(
          select,
          {QStringLiteral("lto.oprname"), QStringLiteral("gto.oprname"), QStringLiteral("lon.nspname"),
           QStringLiteral("ron.nspname"), QStringLiteral("lton.nspname"), QStringLiteral("gton.nspname")},
          false,
          {QStringLiteral("ltcmp"), QStringLiteral("gtcmp"), QStringLiteral("lons"), QStringLiteral("rons"),
           QStringLiteral("ltons"), QStringLiteral("gtons")});
    if (v73)
      AppendSelectItems(
          select,
          {QStringLiteral("con.nspname"), QStringLiteral("non.nspname"), QStringLiteral("cpn.nspname"),
           QStringLiteral("rpn.nspname"), QStringLiteral("jpn.nspname")},
          false,
          {QStringLiteral("cons"), QStringLiteral("nons"), QStringLiteral("funcnsp"),
           QStringLiteral("rfuncnsp"), QStringLiteral("jfuncnsp")});
    // An operator without a commutator, a negator or an estimator function holds 0 in that column.
    // An inner join would then drop the operator from the list, so these links are all outer
    // joins.
    const auto left = [&joins](const char* table, const char* condition) {
      AppendJoin(joins, jkLeftOuter, QString::fromLatin1(table), QString::fromLatin1(condition));
    };
    left("pg_operator co", "co.oid = o.oprcom");
    left("pg_operator no", "no.oid = o.oprnegate");
    // The version tests from here on mirror those around the select items, alias by alias.
    // Changing one without the other leaves a column without its join.
    if (!v83) {
      left("pg_operator lo", "lo.oid = o.oprlsortop");
      left("pg_operator ro", "ro.oid = o.oprrsortop");
    }
    left("pg_proc cp", "cp.oid = o.oprcode");
    left("pg_proc rp", "rp.oid = o.oprrest");
    left("pg_proc jp", "jp.oid = o.oprjoin");
    if (v73 && !v83) {
      left("pg_operator lto", "lto.oid = o.oprltcmpop");
      left("pg_operator gto", "gto.oid = o.oprgtcmpop");
      // Uses lo, joined above. The schema joins have to come after the joins of the operators and
      // functions whose schema they look up.
      left("pg_namespace lon", "lon.oid = lo.oprnamespace");
      left("pg_namespace ron", "ron.oid = ro.oprnamespace");
      left("pg_namespace lton", "lton.oid = lto.oprnamespace");
      left("pg_namespace gton", "gton.oid = gto.oprnamespace");
    }
    if (v73) {
      left("pg_namespace con", "con.oid = co.oprnamespace");
      left("pg_namespace non", "non.oid = no.oprnamespace");
      left("pg_namespace cpn", "cpn.oid = cp.pronamespace");
      left("pg_namespace rpn", "rpn.oid = rp.pronamespace");
      left("pg_namespace jpn", "jpn.oid = jp.pronamespace");
    }
  }
  text = SchemaObjectQuery(database, object, TMetaOperator::StaticClass(), QStringLiteral("o"),
                           QStringLiteral("opr"), select, QStringLiteral("pg_operator o"), joins, {}, true,
                           QStringLiteral("ot.typname"));
}

void TPgQueryManager::TClassMethods::GetTypesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                   TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select =
      FormatStandardColumns(QStringLiteral("t"), QStringLiteral("typ"), QStringLiteral("pg_type"));
  // typelem is 0 for a type with no element type and typrelid is 0 for one without a relation, so
  // et and ctr are joined by outer joins and elemtype and relkind may be null. stdname is the SQL
  // spelling of the type: for int4 it reads integer.
  AppendSelectItems(select,
                    {QStringLiteral("t.typtype"), QStringLiteral("t.typelem"), QStringLiteral("et.typname"),
                     QStringLiteral("format_type(t.oid, NULL)"), QStringLiteral("lower(relkind)")},
                    false,
                    {QString(), QString(), QStringLiteral("elemtype"), QStringLiteral("stdname"),
                     QStringLiteral("relkind")});
  AppendExtensionMember(select, database, QStringLiteral("pg_type"), QStringLiteral("t.oid"));
  QString joins;
  AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_type et"), QStringLiteral("t.typelem = et.oid"));
  AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_class ctr"), QStringLiteral("t.typrelid = ctr.oid"));
  if (flags & rfRows) {
    const bool v73 = database->AtLeast(7, 3);
    AppendSelectItems(
        select,
        {QStringLiteral("t.typbyval"), QStringLiteral("t.typalign"), QStringLiteral("t.typdelim"),
         QStringLiteral("t.typstorage"), QStringLiteral("t.typlen"), QStringLiteral("t.typdefault"),
         QStringLiteral("t.typinput"), QStringLiteral("t.typoutput"), QStringLiteral("t.typelem"),
         QStringLiteral("t.typrelid")},
        false, {});
    // 7.3 alone had no binary send and receive functions.
    if (database->AtLeast(7, 4) || !v73)
      AppendSelectItems(select, {QStringLiteral("t.typsend"), QStringLiteral("t.typreceive")}, false, {});
    if (database->AtLeast(8, 0)) AppendSelectItem(select, QStringLiteral("t.typanalyze"), QString());
    // etn hangs on et, which is joined for each read. The input and output functions are joined
    // here, as a full read alone wants their schemas; the functions themselves are already
    // selected as typinput and typoutput.
    if (v73) {
      AppendSelectItems(
          select,
          {QStringLiteral("infn.nspname"), QStringLiteral("oufn.nspname"), QStringLiteral("t.typtypmod"),
           QStringLiteral("etn.nspname")},
          false, {QStringLiteral("infnsp"), QStringLiteral("outfnsp"), QString(), QStringLiteral("etnsp")});
      AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc inf"), QStringLiteral("t.typinput = inf.oid"));
      AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace infn"),
                 QStringLiteral("inf.pronamespace = infn.oid"));
      AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc ouf"), QStringLiteral("t.typoutput = ouf.oid"));
      AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace oufn"),
                 QStringLiteral("ouf.pronamespace = oufn.oid"));
      AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace etn"),
                 QStringLiteral("et.typnamespace = etn.oid"));
    } else {
      AppendSelectItem(select, QStringLiteral("t.typprtlen"), QString());
    }
  }
  // typisdefined leaves out shell types, which have a name before their definition is given.
  // Domains, enums and composite types are not excluded: typtype and relkind in the result tell
  // them apart.
  text = SchemaObjectQuery(database, object, TMetaType::StaticClass(), QStringLiteral("t"),
                           QStringLiteral("typ"), select, QStringLiteral("pg_type t"), joins,
                           {QStringLiteral("t.typisdefined = 't'")}, false);
}

// ---------------------------------------------------------------------------------------------------
// Server and database objects: users, groups, tablespaces, settings, processes, languages, casts

namespace {

// The one object re-read when the level-0 object is of the kind; null for a listing.
TMetaObject* ItemOf(TMetaObject* object, const TClass* kind) {
  return object && object->InheritsFrom(kind) ? object : nullptr;
}

}  // namespace

void TPgQueryManager::TClassMethods::GetUsersQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                   TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // pg_user is a view over the roles that can log in. No column is given the alias oid here, just
  // system_id, so the re-read below goes by the user's name.
  b->AddFields({QStringLiteral("usename"), QStringLiteral("usesysid"), QStringLiteral("usesuper"),
                QStringLiteral("usecreatedb")},
               {QStringLiteral("name"), QStringLiteral("system_id"), QStringLiteral("is_super"),
                QStringLiteral("can_create_database")});
  // pg_user lost usecatupd in 9.5, as pg_roles lost rolcatupdate.
  b->AddField(database->AtLeast(9, 5) ? QStringLiteral("false") : QStringLiteral("usecatupd"),
              QStringLiteral("can_update_catalog"));
  b->AddFields({QStringLiteral("valuntil"), QStringLiteral("useconfig")},
               {QStringLiteral("valid_until"), QStringLiteral("configuration")});
  b->SetFrom(QStringLiteral("pg_user"));
  // One user is found by the exact name. Anything else, a null object included, makes ItemOf
  // return null and gives the whole list in the order of the names.
  if (TMetaObject* user = ItemOf(object, TMetaUser::StaticClass()))
    b->AddComparison(QStringLiteral("usename"), ServerName(user), coEqual, true);
  else
    b->SetOrderBy(QStringLiteral("usename"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetGroupsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                    TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  QString where, order;
  // Both sides are lower-cased, so the group Sales is asked for as lower(groname) = 'sales'. The
  // order is set for the listing alone.
  if (TMetaObject* group = ItemOf(object, TMetaGroup::StaticClass()))
    AppendCondition(
        where, QStringLiteral("lower(groname) = ") + database->QuotePgLiteral(ServerName(group).toLower()),
        false);
  else
    order = QStringLiteral("groname");
  text = BuildSelect(QStringLiteral("groname AS name, grosysid, grolist"), QStringLiteral("pg_group"),
                     QString(), where, order, false);
}

void TPgQueryManager::TClassMethods::GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                         TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields(
      {QStringLiteral("s.oid"), QStringLiteral("s.spcname"), QStringLiteral("pg_get_userbyid(s.spcowner)")},
      {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("owner")});
  // Tablespaces belong to the whole server, not to one database. Their comments are therefore read
  // by shobj_description, which came with 8.2, rather than by obj_description.
  if (database->AtLeast(8, 2))
    b->AddField(QStringLiteral("shobj_description(oid, 'pg_tablespace')"), QStringLiteral("comment"));
  if (flags & rfRows) {
    // pg_tablespace lost its path column in 9.2, and a function gives the location instead. The
    // old column needs no alias, as its own name is already spclocation.
    if (database->AtLeast(9, 2))
      b->AddField(FormatFunctionCall(QStringLiteral("pg_tablespace_location"), {QStringLiteral("s.oid")}),
                  QStringLiteral("spclocation"));
    else
      b->AddField(QStringLiteral("s.spclocation"));
  }
  b->SetFrom(QStringLiteral("pg_tablespace s"));
  if (TMetaObject* space = ItemOf(object, TMetaTableSpace::StaticClass()))
    b->AddComparison(QStringLiteral("s.spcname"), ServerName(space), coEqual, true);
  else
    b->SetOrderBy(QStringLiteral("s.spcname"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetVariablesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass refreshedClass, int,
                                                       QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  // The settings of a role or a database come from its configuration array, not from a query.
  if (refreshedClass && (refreshedClass.InheritsFrom(TMetaCommonUser::StaticClass()) ||
                         refreshedClass.InheritsFrom(TMetaDatabase::StaticClass())))
    return;
  QString select = QStringLiteral("name, setting");
  QString where, order;
  // The context condition keeps the settings a session can change with SET. Those that need a
  // restart or the configuration file are left out.
  if (database->AtLeast(7, 4)) {
    AppendSelectItems(
        select, {QStringLiteral("vartype"), QStringLiteral("min_val"), QStringLiteral("max_val")}, false);
    AppendCondition(where, QStringLiteral("context in ('user', 'superuser')"), false);
  }
  if (database->AtLeast(8, 0))
    AppendSelectItems(select, {QStringLiteral("category"), QStringLiteral("short_desc")}, false);
  // PostgreSQL ignores case in the names of settings, so both sides are lower-cased: DateStyle is
  // looked for as datestyle.
  if (TMetaObject* setting = ItemOf(object, TMetaVariable::StaticClass()))
    AppendCondition(
        where, QStringLiteral("lower(name) = ") + database->QuotePgLiteral(ServerName(setting).toLower()),
        false);
  else
    order = QStringLiteral("name");
  text = BuildSelect(select, QStringLiteral("pg_settings"), QString(), where, order, false);
}

void TPgQueryManager::TClassMethods::GetProcessesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  const bool v92 = database->AtLeast(9, 2);
  const bool v81 = database->AtLeast(8, 1);
  // pg_stat_activity names the process number pid from 9.2 on and procpid before. The aliases
  // below stay the same, so the difference ends here.
  const QString pid = v92 ? QStringLiteral("pid") : QStringLiteral("procpid");
  b->AddField(pid, QStringLiteral("P_PROCESSID"));
  // A process has no OID of its own. Its process number takes that place, which is why the same
  // column is selected twice.
  b->AddField(pid, QStringLiteral("oid"));
  // Process 4711 of user app in database sales gets the name 4711 (sales, app).
  b->AddField(QStringLiteral("%1 || ' (' || datname || ', ' || usename || ')'").arg(pid),
              QStringLiteral("name"));
  b->AddField(QStringLiteral("usename"), QStringLiteral("P_USERNAME"));
  b->AddField(QStringLiteral("datname"), QStringLiteral("P_DATABASE_NAME"));
  // Where the server lacks a column, a constant of type text takes its place under the same alias,
  // so the result has the same columns on old servers.
  b->AddField(v81 ? QStringLiteral("client_addr") : QStringLiteral("'N/A'::text"),
              QStringLiteral("P_CLIENTHOST"));
  b->AddField(v81 ? QStringLiteral("backend_start") : QStringLiteral("'N/A'::text"),
              QStringLiteral("P_CONNECTTIME"));
  b->AddField(database->AtLeast(9, 0) ? QStringLiteral("application_name") : QStringLiteral("''"),
              QStringLiteral("application_name"));
  if (flags & rfRows) {
    b->AddField(v92 ? QStringLiteral("query") : QStringLiteral("current_query"), QStringLiteral("P_SQLTEXT"));
    b->AddField(QStringLiteral("query_start"), QStringLiteral("query_start"));
  }
  b->SetFrom(QStringLiteral("pg_stat_activity"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetLanguagesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  QString select;
  AppendSelectItems(select,
                    {QStringLiteral("l.oid"), QStringLiteral("l.lanname"),
                     QStringLiteral("obj_description(l.oid, 'pg_language')")},
                    false, {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("description")});
  QString joins;
  if (flags & rfRows) {
    // p.proname has no alias and keeps its own name. The validator's name comes from the same
    // catalog and has to have one, or two columns of the result would be called proname.
    AppendSelectItems(
        select,
        {QStringLiteral("l.lanispl"), QStringLiteral("l.lanpltrusted"), QStringLiteral("l.lanplcallfoid"),
         QStringLiteral("p.proname"), QStringLiteral("pn.nspname"), QStringLiteral("v.proname"),
         QStringLiteral("vn.nspname")},
        false,
        {QString(), QString(), QString(), QString(), QStringLiteral("hnsp"), QStringLiteral("validator"),
         QStringLiteral("vnsp")});
    // A built-in language such as C has no call handler, and a language may lack a validator. The
    // OID is 0 then, and the outer joins keep the language with null names.
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc p"), QStringLiteral("l.lanplcallfoid = p.oid"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace pn"),
               QStringLiteral("p.pronamespace = pn.oid"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc v"), QStringLiteral("l.lanvalidator = v.oid"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace vn"),
               QStringLiteral("v.pronamespace = vn.oid"));
  }
  QString where, order;
  if (TMetaObject* language = ItemOf(object, TMetaLanguage::StaticClass()))
    AppendCondition(
        where, QStringLiteral("lower(lanname) = ") + database->QuotePgLiteral(ServerName(language).toLower()),
        false);
  else
    order = QStringLiteral("lanname");
  text = BuildSelect(select, QStringLiteral("pg_language l"), joins, where, order, false);
}

void TPgQueryManager::TClassMethods::GetCastsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                   TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  // A cast is named by its source and target types; types of pg_catalog without their schema.
  QString select = QStringLiteral(
      "ca.oid, (case when ns.nspname = 'pg_catalog' then '' else ns.nspname || '.' end || st.typname || ' -> "
      "' "
      "|| case when nt.nspname = 'pg_catalog' then '' else nt.nspname || '.' end || tt.typname ) as name, "
      "description, st.typname AS srctyp, ns.nspname AS srcnspname, tt.typname AS trgtyp, nt.nspname AS "
      "trgnspname");
  QString joins;
  // st and tt are the source and target types, ns and nt their schemas. A cast has both types, so
  // the inner joins lose none. For a cast from int4 to a type color in schema public, the name
  // built from them is int4 -> public.color.
  AppendJoin(joins, jkInner, QStringLiteral("pg_type st"), QStringLiteral("st.oid = castsource"));
  AppendJoin(joins, jkInner, QStringLiteral("pg_namespace ns"), QStringLiteral("ns.oid = st.typnamespace"));
  AppendJoin(joins, jkInner, QStringLiteral("pg_type tt"), QStringLiteral("tt.oid = casttarget"));
  AppendJoin(joins, jkInner, QStringLiteral("pg_namespace nt"), QStringLiteral("nt.oid = tt.typnamespace"));
  AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_description ds"),
             QStringLiteral("ds.objoid = ca.oid AND ds.objsubid = 0"));
  if (flags & rfRows) {
    AppendSelectItems(
        select, {QStringLiteral("proname"), QStringLiteral("ca.castcontext"), QStringLiteral("np.nspname")},
        false, {QString(), QString(), QStringLiteral("pronspname")});
    // A cast through the types' text forms (WITH INOUT, 8.4) has no function either.
    if (database->AtLeast(8, 4)) AppendSelectItem(select, QStringLiteral("ca.castmethod"), QString());
    // castfunc is 0 for a cast that needs no function. The outer joins keep such a cast and leave
    // proname and pronspname null.
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_proc pr"), QStringLiteral("pr.oid = castfunc"));
    AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_namespace np"),
               QStringLiteral("np.oid = pr.pronamespace"));
  }
  QString where, order;
  TMetaObject* cast = ItemOf(object, TMetaCast::StaticClass());
  // A listing has no cast. dynamic_cast of a null pointer gives null, so both type names below
  // stay empty and the last branch is taken.
  auto* pgCast = dynamic_cast<TPgCast*>(cast);
  QString source, target;
  if (pgCast && cast->GetOID() <= 0) {
    pgCast->GetSourceType()->GetSQLClause(source);
    pgCast->GetTargetType()->GetSQLClause(target);
  }
  // Three cases in turn: the OID is known, both type names are known, or it is a listing. In the
  // second, regtype turns a type name as SQL writes it into an OID, so integer and int4 lead to
  // the same cast.
  if (cast && cast->GetOID() > 0) {
    // A cast re-read is never hidden as a system object.
    AppendCondition(where, QStringLiteral("ca.oid = ") + Number(cast->GetOID()), false);
  } else if (!source.isEmpty() && !target.isEmpty()) {
    // A cast created but not read yet has no OID: it is the one between its two types (every cast
    // of the database would otherwise be read into it).
    AppendCondition(where,
                    QStringLiteral("ca.castsource = %1::regtype AND ca.casttarget = %2::regtype")
                        .arg(PgLiteralOf(cast, source), PgLiteralOf(cast, target)),
                    false);
  } else {
    // Written out here instead of calling SystemObjectFilter, which gives no condition for a null
    // level-0 object. Casts can be listed without one, and their system rows are hidden then too.
    if (!database->GetShowSysObjects())
      AppendCondition(where, QStringLiteral("ca.oid > ") + Number(database->GetLastSystemOID()), false);
    order = QStringLiteral("st.typname, tt.typname");
  }
  text = BuildSelect(select, QStringLiteral("pg_cast ca"), joins, where, order, false);
}

// ---------------------------------------------------------------------------------------------------
// Children of tables and domains: checks, triggers and rules

namespace {

// The container above a child of the kind, or the container itself; null at schema or database
// level.
TMetaObject* ContainerOf(TMetaObject* object, const TClass* childKind, TMetaObject*& child) {
  // child is set in each case, to null for a listing, even when the function returns null. A
  // trigger gives its table and the trigger itself, a table gives the table and null, a schema
  // gives null twice.
  child = ItemOf(object, childKind);
  TMetaObject* container = child ? ParentMeta(child) : object;
  if (!container || container->InheritsFrom(TMetaDatabase::StaticClass()) ||
      container->InheritsFrom(TMetaNameSpace::StaticClass()))
    return nullptr;
  return container;
}

// The level of a table child read through "pg_class c": the database orders by schema, table and
// the child's name; a schema or a table is a condition; one child is found by its exact name (names
// are case-sensitive). False when the level-0 object is none of these.
bool AppendTableChildLevel(TPgDatabase* database, TMetaObject* object, TMetaObject* container,
                           TMetaObject* child, const QString& nameColumn, QString& where, QString& order) {
  // The query must know pg_class as c, and the object must not be null. where may already hold the
  // caller's conditions and is added to, while order is set for listings alone.
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    order = QStringLiteral("c.relnamespace, c.relname, ") + nameColumn;
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    AppendCondition(where, QStringLiteral("c.relnamespace = ") + Number(object->GetOID()), false);
    order = QStringLiteral("c.relname, ") + nameColumn;
  } else if (container) {
    // The table is compared by OID and the child by name. A child that was dropped and created
    // again on the same table is found under its new OID.
    AppendCondition(where, QStringLiteral("c.oid = ") + Number(container->GetOID()), false);
    if (child)
      AppendCondition(where, nameColumn + QStringLiteral(" = ") + database->QuotePgLiteral(ServerName(child)),
                      false);
    else
      order = nameColumn;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void TPgQueryManager::TClassMethods::GetChecksQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                    TVGObjectClass refreshedClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  TMetaObject* check = nullptr;
  TMetaObject* container = ContainerOf(object, TMetaCheck::StaticClass(), check);
  // Checks of tables and of domains are in the same catalog, so one query serves both and this
  // flag swaps the joined catalog and its columns. In a listing of a database or a schema the
  // refreshed class decides, because the object itself says nothing about the kind.
  const bool domain = (refreshedClass && refreshedClass.InheritsFrom(TMetaDomain::StaticClass())) ||
                      (container && container->InheritsFrom(TMetaDomain::StaticClass()));
  const QString catalog = domain ? QStringLiteral("pg_type") : QStringLiteral("pg_class");
  const QString nameColumn = domain ? QStringLiteral("t.typname") : QStringLiteral("t.relname");
  const QString schemaColumn = domain ? QStringLiteral("t.typnamespace") : QStringLiteral("t.relnamespace");
  // A check of a domain has contypid set and conrelid 0, and a check of a table the other way
  // round. The inner join on the chosen column therefore also drops the checks of the other sort.
  const QString key = domain ? QStringLiteral("contypid") : QStringLiteral("conrelid");
  // PostgreSQL 12 dropped the stored source text of a check: the server deparses its tree.
  const QString definition = database->AtLeast(12, 0) ? QStringLiteral("pg_get_expr(ch.conbin, ch.conrelid)")
                                                      : QStringLiteral("consrc");
  // From 9.1 a check can be added NOT VALID, tolerating the rows it was added over.
  const QString validated =
      database->AtLeast(9, 1) ? QStringLiteral("ch.convalidated AS validated, ") : QString();
  const QString select =
      QStringLiteral("ch.oid AS oid, conname AS name, %1 AS def, ds.description, ").arg(definition) +
      validated + schemaColumn + QStringLiteral(" AS ContContOID, ") + nameColumn +
      QStringLiteral(" AS ContName, t.oid AS ContOID");
  const QString joins = QStringLiteral("INNER JOIN ") + catalog + QStringLiteral(" t ON ch.") + key +
                        QStringLiteral(" = t.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = ch.oid");
  QString where = QStringLiteral("ch.contype = 'c'");
  // A check only inherited is the parent's, which the child or partition gets with it.
  if (!domain && database->AtLeast(7, 3)) where += QStringLiteral(" AND ch.conislocal");
  QString order;
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    order = schemaColumn + QStringLiteral(", ") + nameColumn + QStringLiteral(", ch.conname");
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    where += QStringLiteral(" AND %1 = %2").arg(schemaColumn, Number(object->GetOID()));
    order = nameColumn + QStringLiteral(", ch.conname");
  } else if (container) {
    where += QStringLiteral(" AND t.oid = ") + Number(container->GetOID());
    // Constraint names are case-sensitive: compared exactly.
    if (check)
      where += QStringLiteral(" AND ch.conname = ") + database->QuotePgLiteral(ServerName(check));
    else
      order = QStringLiteral("ch.conname");
  } else {
    return;
  }
  text = BuildSelect(select, QStringLiteral("pg_constraint ch"), joins, where, order, false);
}

void TPgQueryManager::TClassMethods::GetTriggersQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                      TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select = QStringLiteral(
      "t.oid, t.tgname AS name, c.relname AS ContName, c.oid AS ContOID, c.relnamespace AS ContContOID, "
      "ds.description, t.tgenabled");
  QString joins = QStringLiteral(
      "INNER JOIN pg_class c ON t.tgrelid = c.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = t.oid ");
  if (flags & rfRows) {
    // tgtype is a bit mask of level, timing and events. tgargs holds the arguments as bytes, each
    // closed by a zero byte, and tgnargs says how many there are.
    select += QStringLiteral(", t.tgtype, t.tgdeferrable, ") +
              QStringLiteral(
                  "t.tginitdeferred, t.tgnargs, t.tgargs, p.proname, pn.nspname AS procnsp, p.prosrc "
                  "AS procbody");
    // The whole definition, whose WHEN condition the trigger reads up to its own closing
    // parenthesis: a pattern would run on into an argument or the name that holds its end words.
    if (database->AtLeast(9, 0)) select += QStringLiteral(", pg_get_triggerdef(t.oid) AS triggerdef");
    // A constraint trigger need not be deferrable; the names of the transition tables.
    if (database->AtLeast(9, 0)) select += QStringLiteral(", t.tgconstraint <> 0 AS is_constraint");
    if (database->AtLeast(10, 0)) select += QStringLiteral(", t.tgoldtable, t.tgnewtable");
    // The columns an UPDATE OF names, by their names, in the table's order.
    if (database->AtLeast(9, 0))
      select += QStringLiteral(
          ", ARRAY(SELECT a.attname FROM pg_attribute a WHERE a.attrelid = t.tgrelid AND a.attnum = ANY "
          "(t.tgattr) AND NOT a.attisdropped ORDER BY a.attnum) AS update_columns");
    joins += QStringLiteral("LEFT OUTER JOIN pg_proc p ON t.tgfoid = p.oid ") +
             QStringLiteral("LEFT OUTER JOIN pg_namespace pn ON pn.oid = p.pronamespace");
  }
  QString where, order;
  // The server enforces foreign keys by triggers of its own. They are not listed, since they come
  // and go with their constraints; which column marks them depends on the version.
  AppendCondition(where,
                  database->AtLeast(9, 0) ? QStringLiteral("t.tgisinternal = 'f'")
                                          : QStringLiteral("t.tgisconstraint = 'f'"),
                  false);
  TMetaObject* trigger = nullptr;
  TMetaObject* container = ContainerOf(object, TMetaTrigger::StaticClass(), trigger);
  // False means the object is no database, no schema and has no container. The text is still empty
  // then, as it is set in the last line alone.
  if (!AppendTableChildLevel(database, object, container, trigger, QStringLiteral("t.tgname"), where, order))
    return;
  // Looks at the trigger's own OID, not its table's: a trigger that a user made on a system table
  // stays in the listing. The filter is empty for a table or a single trigger.
  AppendCondition(where, SystemObjectFilter(database, object, QStringLiteral("t")), false);
  text = BuildSelect(select, QStringLiteral("pg_trigger t"), joins, where, order, false);
}

void TPgQueryManager::TClassMethods::GetRulesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                   TVGObjectClass refreshedClass, int flags,
                                                   QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select;
  AppendSelectItems(
      select,
      {QStringLiteral("r.oid"), QStringLiteral("r.rulename"), QStringLiteral("c.oid"),
       QStringLiteral("c.relname"), QStringLiteral("c.relnamespace"),
       QStringLiteral("obj_description(r.oid, 'pg_rewrite')")},
      false,
      {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("contoid"), QStringLiteral("contname"),
       QStringLiteral("contcontoid"), QStringLiteral("description")});
  if (flags & rfRows)
    AppendSelectItems(select,
                      {QStringLiteral("r.ev_type"), QStringLiteral("r.is_instead"),
                       QStringLiteral("pg_get_ruledef(r.oid)")},
                      false, {QString(), QString(), QStringLiteral("def")});
  QString joins;
  AppendJoin(joins, jkInner, QStringLiteral("pg_class c"), QStringLiteral("r.ev_class = c.oid"));
  TMetaObject* rule = nullptr;
  TMetaObject* container = ContainerOf(object, TMetaRule::StaticClass(), rule);
  // Rules of tables and of views are in the same catalog, and this flag picks the relkind. As for
  // checks, the refreshed class decides where the object is a database or a schema. A view's list
  // includes the rule _RETURN, which holds its query.
  const bool view = (refreshedClass && refreshedClass.InheritsFrom(TMetaView::StaticClass())) ||
                    (container && container->InheritsFrom(TMetaView::StaticClass()));
  QString where, order;
  AppendCondition(
      where, QStringLiteral("c.relkind = '%1'").arg(view ? QStringLiteral("v") : QStringLiteral("r")), false);
  // A rule with a known OID is found by that alone, so one renamed on the server is still read.
  // Without an OID the table and the rule's name take over.
  if (rule && rule->GetOID() > 0)
    AppendCondition(where, QStringLiteral("r.oid = ") + Number(rule->GetOID()), false);
  else if (!AppendTableChildLevel(database, object, container, rule, QStringLiteral("r.rulename"), where,
                                  order))
    return;
  AppendCondition(where, SystemObjectFilter(database, object, QStringLiteral("r")), false);
  text = BuildSelect(select, QStringLiteral("pg_rewrite r"), joins, where, order, false);
}

// ---------------------------------------------------------------------------------------------------
// Grants and dependencies

void TPgQueryManager::TClassMethods::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  VG_ASSERT(object, "no object for its grants");
  text.clear();
  // Tells where a kind of object keeps its access list. The prefix makes the column name: rel and
  // pg_class lead to relacl in pg_class, pro and pg_proc to proacl in pg_proc.
  struct TAclCatalog {
    const TClass* Kind;
    const char* Prefix;
    const char* Catalog;
    // What the server's defaults give PUBLIC on an object nobody granted anything on (CONNECT and
    // TEMPORARY on a database, USAGE of a trusted language, EXECUTE of a function), as ACL items.
    const char* PublicDefault;
  };
  // Searched from the top, and the first class the object inherits from is used. A null default
  // adds nothing for PUBLIC. A kind without an entry leaves the text empty.
  static const TAclCatalog catalogs[] = {
      {TMetaDatabase::StaticClass(), "dat", "pg_database",
       "ARRAY[makeaclitem(0, datdba, 'CONNECT', false), makeaclitem(0, datdba, 'TEMPORARY', false)]"},
      {TMetaNameSpace::StaticClass(), "nsp", "pg_namespace", nullptr},
      {TMetaLanguage::StaticClass(), "lan", "pg_language",
       "CASE WHEN lanpltrusted THEN ARRAY[makeaclitem(0, lanowner, 'USAGE', false)] END"},
      {TMetaTable::StaticClass(), "rel", "pg_class", nullptr},
      {TMetaView::StaticClass(), "rel", "pg_class", nullptr},
      {TMetaGenerator::StaticClass(), "rel", "pg_class", nullptr},
      {TMetaFunction::StaticClass(), "pro", "pg_proc", "ARRAY[makeaclitem(0, proowner, 'EXECUTE', false)]"},
      {TMetaTableSpace::StaticClass(), "spc", "pg_tablespace", nullptr},
  };
  // A column's grants are in its own ACL, found by its table and name.
  if (object->InheritsFrom(TMetaField::StaticClass())) {
    // A column has no OID and is found by its table's OID and its name. A new column, or one whose
    // table has not been read yet, has no row to ask for, so the text stays empty.
    TMetaObject* table = ParentMeta(object);
    TPgDatabase* database = nullptr;
    if (object->IsNew() || !table || table->GetOID() <= 0 || !AsPgDatabase(object->GetDatabase(), database))
      return;
    text = QStringLiteral("SELECT attacl AS acl FROM pg_attribute WHERE (attrelid = %1) AND (attname = %2)")
               .arg(Number(table->GetOID()), database->QuotePgLiteral(ServerName(object)));
    return;
  }
  // A new object has no ACL yet: nothing is sent.
  if (object->GetOID() <= 0) return;
  for (const TAclCatalog& catalog : catalogs) {
    if (!object->InheritsFrom(catalog.Kind)) continue;
    // An object nobody granted anything on has no ACL, yet PUBLIC holds the server's defaults on
    // it: without them its grants would show none while everyone may execute or connect. (The
    // owner's own privileges stay implicit, as they were.)
    QString acl = QLatin1String(catalog.Prefix) + QStringLiteral("acl");
    // Grantee 0 in makeaclitem is PUBLIC. COALESCE puts the default in just where the stored list
    // is null; a list changed by GRANT or REVOKE is not null and stays as it is. For function
    // 16500 the query reads COALESCE(proacl, ARRAY[...]) from pg_proc with oid = 16500. Before 9.0
    // the bare column is read.
    TPgDatabase* database = nullptr;
    if (catalog.PublicDefault && AsPgDatabase(object->GetDatabase(), database) && database->AtLeast(9, 0))
      acl = QStringLiteral("COALESCE(%1, %2)").arg(acl, QLatin1String(catalog.PublicDefault));
    text = QStringLiteral("SELECT %1 AS acl FROM %2 WHERE (oid = %3)")
               .arg(acl, QLatin1String(catalog.Catalog), Number(object->GetOID()));
    return;
  }
}

void TPgQueryManager::TClassMethods::GetGranteePrivilegesQuery(TMetaObject*, QString& text) const {
  // Grants are read object by object from their access lists, so there is no query that starts
  // from a grantee.
  text.clear();
}

namespace {

// The part every dependency query shares: pg_depend with the catalogs of both sides, without the
// automatic and internal links and without conversions.
void PrepareDependencyQuery(TSelectQueryBuilder* b) {
  // Two objects can be linked by several rows of pg_depend, for example with different dependency
  // types. The type is not selected, so DISTINCT merges such rows into one.
  b->SetDistinct(true);
  b->SetFrom(QStringLiteral("pg_depend d"));
  // classid and refclassid hold the OID of the catalog each side is stored in. The joined row of
  // pg_class is thus that catalog itself, and its relname reads pg_proc or pg_rewrite, not the
  // name of an object.
  b->AddJoinOn(jkInner, QStringLiteral("pg_class c"), QStringLiteral("d.classid"), QStringLiteral("c.oid"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_class c_ref"), QStringLiteral("d.refclassid"),
               QStringLiteral("c_ref.oid"));
  b->AddWhere(QStringLiteral("d.deptype not in ('a', 'i')"));
  b->AddComparison(QStringLiteral("c_ref.relname"), QStringLiteral("pg_conversion"), coNotEqual, true);
  b->AddComparison(QStringLiteral("c.relname"), QStringLiteral("pg_conversion"), coNotEqual, true);
}

// The dependent side: the object, its sub-id and catalog; a view's rule answers for its view and a
// column default for its table.
void AddDependentColumns(TSelectQueryBuilder* b, TPgDatabase* database) {
  // ref_contoid is the dependent object. ref_oid is the number of a column within it, or 0 when
  // the object as a whole depends.
  b->AddField(QStringLiteral("d.objid"), QStringLiteral("ref_contoid"));
  b->AddField(QStringLiteral("d.objsubid"), QStringLiteral("ref_oid"));
  b->AddField(QStringLiteral("c.relname"), QStringLiteral("ref_relname"));
  // A view reads its tables through its rule _RETURN, so pg_depend names the rule, not the view.
  // For a link to a single column the subquery gives the OID of the view; for a rule's link to a
  // whole object it is null, and for other catalogs the value is 0.
  b->AddCaseField(
      QStringLiteral("c.relname"),
      {MakeCaseBranch(QStringLiteral("'pg_rewrite'"),
                      QStringLiteral("(SELECT v.oid FROM pg_class v INNER JOIN pg_rewrite r ON (v.oid = "
                                     "r.ev_class) WHERE (r.rulename = '_RETURN') AND (d.objid = r.oid) "
                                     "AND (d.refobjsubid > 0))"))},
      QStringLiteral("view_oid"), QStringLiteral("0"));
  b->AddCaseField(
      QStringLiteral("c.relname"),
      {MakeCaseBranch(QStringLiteral("'pg_attrdef'"),
                      QStringLiteral("(SELECT adrelid FROM pg_attrdef WHERE d.objid = pg_attrdef.oid)"))},
      QStringLiteral("table_oid"), QStringLiteral("0"));
  // Leaves out dependents that came with the server, such as its own views. The test is on the
  // dependent side alone; the referenced object may be a system one.
  b->AddComparison(QStringLiteral("d.objid"), Number(database->GetLastSystemOID()), coGreater, false);
}

// The referenced side: the object, its sub-id and catalog.
void AddDependencyColumns(TSelectQueryBuilder* b, TPgDatabase* database) {
  // The counterpart of AddDependentColumns for the other end of the link, with its own filter on
  // system OIDs. A query that adds both sets keeps the links whose two ends are users' objects.
  b->AddField(QStringLiteral("d.refobjid"), QStringLiteral("dep_contoid"));
  b->AddField(QStringLiteral("d.refobjsubid"), QStringLiteral("dep_oid"));
  b->AddField(QStringLiteral("c_ref.relname"), QStringLiteral("dep_relname"));
  b->AddComparison(QStringLiteral("d.refobjid"), Number(database->GetLastSystemOID()), coGreater, false);
}

// The OID of the rewrite rule that makes a relation a view, found on the server.
QString ViewRuleOID(qint64 relation) {
  // The parentheses let the text serve both as the list after NOT IN and as a single value in
  // COALESCE. A relation has at most one rule of a given name, so the subquery gives one row or
  // none.
  return QStringLiteral("(SELECT oid FROM pg_rewrite WHERE (ev_class = %1) AND (rulename = '_RETURN'))")
      .arg(Number(relation));
}

}  // namespace

void TPgQueryManager::TClassMethods::GetDependentObjectsQuery(TMetaObject* object,
                                                              TMetaDatabase* metaDatabase,
                                                              QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  // Here a missing database or object is a programming error and is asserted, where the listing
  // getters answer with an empty text.
  VG_ASSERT(AsPgDatabase(metaDatabase, database), "no PostgreSQL database");
  VG_ASSERT(object, "no object for its dependents");
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  VG_ASSERT(b, "no SELECT builder");
  AddDependentColumns(b, database);
  PrepareDependencyQuery(b);
  // The object stands on the referenced side, so the rows are the objects that use it. Column
  // links are included, since refobjsubid is not restricted.
  b->AddComparison(QStringLiteral("d.refobjid"), Number(object->GetOID()), coEqual, false);
  // A view's own rule is not one of its dependents.
  if (object->InheritsFrom(TMetaView::StaticClass()))
    b->AddWhere(QStringLiteral("d.objid NOT IN ") + ViewRuleOID(object->GetOID()));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetObjectDependenciesQuery(TMetaObject* object,
                                                                TMetaDatabase* metaDatabase,
                                                                QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  VG_ASSERT(AsPgDatabase(metaDatabase, database), "no PostgreSQL database");
  VG_ASSERT(object, "no object for its dependencies");
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  VG_ASSERT(b, "no SELECT builder");
  // The mirror image of GetDependentObjectsQuery: the referenced side is selected and filtered,
  // and the object is compared with the dependent side.
  AddDependencyColumns(b, database);
  PrepareDependencyQuery(b);
  const QString oid = Number(object->GetOID());
  if (object->InheritsFrom(TMetaView::StaticClass())) {
    // A view depends on what its rule reads: the rule's links, less the one back to the view.
    b->AddComparison(QStringLiteral("d.refobjid"), oid, coNotEqual, false);
    // The links start at the rule, not at the view. Where no rule _RETURN is found the subquery is
    // null, and COALESCE falls back to the view's own OID; a comparison with null would reject
    // each row.
    b->AddWhere(QStringLiteral("d.objid = COALESCE(%1, %2)").arg(ViewRuleOID(object->GetOID()), oid));
  } else if (object->InheritsFrom(TMetaTable::StaticClass())) {
    // A table depends on what it and its column defaults read.
    b->AddWhere(QStringLiteral(
                    "d.objid = %1 OR (d.objid IN (SELECT oid from pg_attrdef WHERE pg_attrdef.adrelid = %1))")
                    .arg(oid));
  } else {
    b->AddComparison(QStringLiteral("d.objid"), oid, coEqual, false);
  }
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetAllDependenciesQuery(TMetaDatabase* metaDatabase,
                                                             QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  VG_ASSERT(AsPgDatabase(metaDatabase, database), "no PostgreSQL database");
  // There is no level-0 object here, so the builder is made from the database. With null it would
  // not learn from PrepareSelectQueryBuilder which literal form the server takes.
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, database);
  TSelectQueryBuilder* b = builder.get();
  VG_ASSERT(b, "no SELECT builder");
  AddDependentColumns(b, database);
  AddDependencyColumns(b, database);
  // No condition on an object follows. The two system filters added above leave the links between
  // users' objects, which together make the whole graph of the database.
  PrepareDependencyQuery(b);
  text = b->GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Kinds of PostgreSQL alone: roles, memberships, composite, enum and range types, collations,
// extensions, foreign data, trigger columns, policies, parent tables and partitions

void TPgQueryManager::TClassMethods::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object,
                                                          TMetaDatabase* database,
                                                          TVGObjectClass refreshedClass, int flags,
                                                          TMetadataFilter& filter, QString& text) const {
  using TGetter = void (TPgQueryManager::TClassMethods::*)(TMetaObject*, TMetaDatabase*, TVGObjectClass, int,
                                                           QString&) const;
  using M = TPgQueryManager::TClassMethods;
  // The order decides where the classes derive from one another.
  static const std::pair<const TClass* (*)(), TGetter> kinds[] = {
      {&TPgRole::StaticClass, &M::GetRolesQuery},
      {&TPgComplexType::StaticClass, &M::GetComplexTypesQuery},
      {&TPgEnumType::StaticClass, &M::GetEnumTypesQuery},
      {&TPgEnumTypeValue::StaticClass, &M::GetEnumValuesQuery},
      {&TPgRoleMember::StaticClass, &M::GetRoleMembersQuery},
      {&TPgRoleMemberOf::StaticClass, &M::GetRoleMemberOfQuery},
      {&TPgParentTable::StaticClass, &M::GetParentTablesQuery},
      {&TPgTriggerColumn::StaticClass, &M::GetTriggerColumnsQuery},
      {&TPgCollation::StaticClass, &M::GetCollationsQuery},
      {&TPgExtension::StaticClass, &M::GetExtensionsQuery},
      {&TPgForeignServer::StaticClass, &M::GetForeignServersQuery},
      {&TPgUserMapping::StaticClass, &M::GetUserMappingsQuery},
      {&TPgForeignTable::StaticClass, &M::GetForeignTablesQuery},
      {&TPgRangeType::StaticClass, &M::GetRangeTypesQuery},
      {&TPgRLSPolicy::StaticClass, &M::GetRLSPoliciesQuery},
      {&TPgCustomPartition::StaticClass, &M::GetPartitionsQuery},
  };
  // The first entry whose class the item inherits from is used. The text is cleared before the
  // call, so a getter that gives up leaves it empty. The filter is not handed over, as these
  // getters take none. An empty item class, or one without an entry, goes to the base method with
  // its filter.
  for (const auto& [kind, getter] : kinds) {
    if (!itemClass || !itemClass.InheritsFrom(kind())) continue;
    text.clear();
    (this->*getter)(object, database, refreshedClass, flags, text);
    return;
  }
  TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                            flags, filter, text);
}

void TPgQueryManager::TClassMethods::GetRolesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                   TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  // Before 8.1 the server has users and groups, not roles.
  if (!database->AtLeast(8, 1)) {
    // Class and flags are passed empty because GetUsersQuery ignores both. Its rows have no
    // columns for what roles added, such as can_login and connection_limit.
    GetUsersQuery(object, metaDatabase, {}, 0, text);
    return;
  }
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields(
      {QStringLiteral("oid"), QStringLiteral("rolname"), QStringLiteral("rolsuper"),
       QStringLiteral("rolinherit"), QStringLiteral("rolcreaterole"), QStringLiteral("rolcreatedb"),
       QStringLiteral("rolcanlogin"), QStringLiteral("rolconnlimit"), QStringLiteral("rolvaliduntil"),
       QStringLiteral("rolconfig")},
      {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("is_super"),
       QStringLiteral("inherits_rights"), QStringLiteral("can_create_role"),
       QStringLiteral("can_create_database"), QStringLiteral("can_login"), QStringLiteral("connection_limit"),
       QStringLiteral("valid_until"), QStringLiteral("configuration")});
  if (database->AtLeast(9, 1)) b->AddField(QStringLiteral("rolreplication"), QStringLiteral("can_replicate"));
  if (database->AtLeast(9, 5)) b->AddField(QStringLiteral("rolbypassrls"), QStringLiteral("bypasses_rls"));
  // pg_roles lost rolcatupdate in 9.5.
  b->AddField(database->AtLeast(9, 5) ? QStringLiteral("false") : QStringLiteral("rolcatupdate"),
              QStringLiteral("can_update_catalog"));
  // Roles belong to the whole server, hence shobj_description. Their comments are filed under
  // pg_authid, the table behind the view pg_roles, so that name has to be given although the query
  // reads the view.
  if (database->AtLeast(8, 2))
    b->AddField(QStringLiteral("shobj_description(oid, 'pg_authid')"), QStringLiteral("comment"));
  // Unlike pg_authid, this view can be read without superuser rights.
  b->SetFrom(QStringLiteral("pg_roles"));
  if (TMetaObject* role = ItemOf(object, TPgRole::StaticClass()))
    b->AddComparison(QStringLiteral("rolname"), ServerName(role), coEqual, true);
  else
    b->SetOrderBy(QStringLiteral("rolname"));
  text = b->GetSQL();
}

namespace {

// The memberships of the level-0 role from one side: the role is granted (members) or is the
// member (member of). Nothing for any other level-0 object.
QString RoleMembershipQuery(const TPgQueryManager::TClassMethods* methods, TMetaObject* object,
                            TMetaDatabase* metaDatabase, bool members) {
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !ItemOf(object, TPgRole::StaticClass())) return QString();
  // A row of pg_auth_members links a role to one of its members, and the flag picks the side the
  // level-0 role stands on. If clerk is a member of staff, the members of staff give contname
  // staff and name clerk, while the member-of list of clerk gives contname clerk and name staff.
  const QString owner =
      members ? QStringLiteral("pg_get_userbyid(roleid)") : QStringLiteral("pg_get_userbyid(member)");
  const QString other =
      members ? QStringLiteral("pg_get_userbyid(member)") : QStringLiteral("pg_get_userbyid(roleid)");
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(methods, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields({owner, other, QStringLiteral("pg_get_userbyid(grantor)"), QStringLiteral("admin_option")},
               {QStringLiteral("contname"), QStringLiteral("name"), QStringLiteral("grantor"), QString()});
  b->SetFrom(QStringLiteral("pg_auth_members"));
  b->AddComparison(owner, ServerName(object), coEqual, true);
  // Here name is the output alias, the role at the other end of the membership, so the same line
  // serves both directions.
  b->SetOrderBy(QStringLiteral("name"));
  return b->GetSQL();
}

}  // namespace

void TPgQueryManager::TClassMethods::GetRoleMembersQuery(TMetaObject* object, TMetaDatabase* database,
                                                         TVGObjectClass, int, QString& text) const {
  text = RoleMembershipQuery(this, object, database, true);
}

void TPgQueryManager::TClassMethods::GetRoleMemberOfQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, QString& text) const {
  text = RoleMembershipQuery(this, object, database, false);
}

void TPgQueryManager::TClassMethods::GetComplexTypesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                          TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  QString select =
      FormatStandardColumns(QStringLiteral("t"), QStringLiteral("typ"), QStringLiteral("pg_type"));
  AppendSelectItem(select, QStringLiteral("t.typrelid"), QString());
  QString joins;
  // A table's row type has typtype c as well, but its relation has relkind r. The condition on
  // ctr.relkind can tell them apart just because this join is made.
  AppendJoin(joins, jkLeftOuter, QStringLiteral("pg_class ctr"), QStringLiteral("t.typrelid = ctr.oid"));
  // Composite types made with CREATE TYPE, not the row types of tables.
  text = SchemaObjectQuery(database, object, TPgComplexType::StaticClass(), QStringLiteral("t"),
                           QStringLiteral("typ"), select, QStringLiteral("pg_type t"), joins,
                           {QStringLiteral("t.typisdefined = 't'"), QStringLiteral("t.typtype = 'c'"),
                            QStringLiteral("ctr.relkind = 'c'")},
                           false);
}

namespace {

// Enum types came with 8.3; EnterpriseDB servers lack them.
bool HasEnumTypes(TPgDatabase* database) {
  return database->AtLeast(8, 3) && !database->IsEnterpriseDB();
}

}  // namespace

void TPgQueryManager::TClassMethods::GetEnumTypesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                       TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object || !HasEnumTypes(database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // The last argument is false: an enum type with an OID is read by it, and one without is looked
  // for by its schema and name. The call also supplies the standard columns and the order.
  AddLevelFilter(b, database, object, TPgEnumType::StaticClass(), QStringLiteral("t"), QStringLiteral("typ"),
                 QStringLiteral("pg_type"), false);
  b->SetFrom(QStringLiteral("pg_type t"));
  b->AddComparison(QStringLiteral("t.typtype"), QStringLiteral("e"), coEqual, true);
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetEnumValuesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object || !HasEnumTypes(database)) return;
  // Labels in their declared order; before 9.1 that is the order of their OIDs.
  const QString order = QStringLiteral("e.") +
                        (database->AtLeast(9, 1) ? QStringLiteral("enumsortorder") : QStringLiteral("oid"));
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields(
      {QStringLiteral("e.enumlabel"), QStringLiteral("e.enumtypid"), QStringLiteral("t.typnamespace")},
      {QStringLiteral("name"), QStringLiteral("contoid"), QStringLiteral("contcontoid")});
  b->SetFrom(QStringLiteral("pg_enum e"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_type t"), QStringLiteral("e.enumtypid"), QStringLiteral("t.oid"));
  if (TMetaObject* label = ItemOf(object, TPgEnumTypeValue::StaticClass())) {
    // A label is found by its text within its type. The type has to be part of the condition,
    // because two enum types may share a label.
    b->AddComparison(QStringLiteral("e.enumlabel"), ServerName(label), coEqual, true);
    b->AddComparison(QStringLiteral("e.enumtypid"), Number(OIDOf(ParentMeta(label))), coEqual, false);
  } else if (object->InheritsFrom(TPgEnumType::StaticClass())) {
    b->AddComparison(QStringLiteral("e.enumtypid"), Number(object->GetOID()), coEqual, false);
    b->SetOrderBy(order);
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    b->AddComparison(QStringLiteral("t.typnamespace"), Number(object->GetOID()), coEqual, false);
    // Sorted by type first: the declared order has a meaning within one type, and without contoid
    // in front the labels of different types would be mixed.
    b->SetOrderBy(QStringLiteral("contoid, ") + order);
  } else {
    b->SetOrderBy(QStringLiteral("contcontoid, contoid, ") + order);
  }
  text = b->GetSQL();
}

namespace {

// The level of a schema object read by a builder whose schema and OID columns are given: one
// object by its quoted schema OID and its OID, a schema by its quoted OID with the schema order,
// the database with the database order. False for any other level-0 object.
bool AddSchemaLevel(TSelectQueryBuilder* b, TMetaObject* object, const TClass* kind,
                    const QString& schemaColumn, const QString& oidColumn, const QString& schemaOrder,
                    const QString& databaseOrder) {
  // An item is read by its OID with no way back to its name, so one that has not been read yet,
  // with OID 0, gives no row. The schema has to match too. The caller returns without a query when
  // the answer is false.
  const TLevel level = LevelOf(object, kind);
  switch (level.Kind) {
    case TLevel::Object:
      // The last argument makes the OID a quoted literal. PostgreSQL gives such a literal the type
      // of the column beside it, so it compares like the bare number.
      b->AddComparison(schemaColumn, Number(OIDOf(level.Schema)), coEqual, true);
      b->AddComparison(oidColumn, Number(level.Item->GetOID()), coEqual, false);
      return true;
    case TLevel::InSchema:
      b->AddComparison(schemaColumn, Number(OIDOf(level.Schema)), coEqual, true);
      b->SetOrderBy(schemaOrder);
      return true;
    case TLevel::Database:
      b->SetOrderBy(databaseOrder);
      return true;
    case TLevel::None:
      break;
  }
  return false;
}

// The collation of a type or range: its name and the name of its schema.
void AddCollationFields(TSelectQueryBuilder* b, const QString& collationColumn) {
  // The collation column is 0 where a type has none, so the joins have to be outer ones. The
  // aliases collations and colnsp must still be free in the caller's query.
  b->AddField(QStringLiteral("collations.collname"), QStringLiteral("collation_name"));
  b->AddField(QStringLiteral("colnsp.nspname"), QStringLiteral("collation_namespace_name"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_collation collations"), QStringLiteral("collations.oid"),
               collationColumn);
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_namespace colnsp"), QStringLiteral("colnsp.oid"),
               QStringLiteral("collations.collnamespace"));
}

}  // namespace

void TPgQueryManager::TClassMethods::GetRangeTypesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields({QStringLiteral("t.typnamespace"), QStringLiteral("t.oid"), QStringLiteral("t.typname"),
                QStringLiteral("rng.rngsubtype"), QStringLiteral("operator_classes.opcname"),
                QStringLiteral("rng.rngcanonical"), QStringLiteral("rng.rngsubdiff")},
               {QStringLiteral("contoid"), QStringLiteral("oid"), QStringLiteral("name"),
                QStringLiteral("subtype_oid"), QStringLiteral("subtype_operator_class"),
                QStringLiteral("canonical_function"), QStringLiteral("subtype_diff_function")});
  // The owner and comment, which the type's scripts restate.
  b->AddFields(
      {QStringLiteral("pg_get_userbyid(t.typowner)"), QStringLiteral("obj_description(t.oid, 'pg_type')")},
      {QStringLiteral("owner"), QStringLiteral("description")});
  // A row of pg_range has no name, schema or owner. These come from the range type it describes,
  // joined as t.
  b->SetFrom(QStringLiteral("pg_range rng"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_type t"), QStringLiteral("t.oid"),
               QStringLiteral("rng.rngtypid"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_opclass operator_classes"),
               QStringLiteral("operator_classes.oid"), QStringLiteral("rng.rngsubopc"));
  if (database->AtLeast(9, 1)) AddCollationFields(b, QStringLiteral("rng.rngcollation"));
  // Returns before the text is set when the object is no range type, schema or database, so the
  // fields and joins gathered so far are thrown away with the builder.
  if (!AddSchemaLevel(b, object, TPgRangeType::StaticClass(), QStringLiteral("t.typnamespace"),
                      QStringLiteral("t.oid"), QStringLiteral("t.typname"),
                      QStringLiteral("t.typnamespace, t.typname")))
    return;
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetCollationsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // The prefix coll makes collname, collnamespace and collowner.
  AddStandardFields(b, QStringLiteral("collations"), QStringLiteral("coll"), QStringLiteral("pg_collation"));
  b->AddField(QStringLiteral("collations.collcollate"), QStringLiteral("collation_type"));
  b->AddField(QStringLiteral("collations.collctype"), QStringLiteral("classification_type"));
  // The provider (10) and, from 15, the ICU locale, which an ICU collation keeps in place of the
  // two values.
  if (database->AtLeast(10, 0))
    b->AddField(QStringLiteral("collations.collprovider"), QStringLiteral("collation_provider"));
  if (database->AtLeast(15, 0))
    b->AddField(QStringLiteral("collations.colliculocale"), QStringLiteral("icu_locale"));
  b->SetFrom(QStringLiteral("pg_collation collations"));
  const TLevel level = LevelOf(object, TPgCollation::StaticClass());
  // One collation needs its OID alone. A schema adds its own OID as a condition. At database level
  // level.Schema is null, and the collations of all schemas come as one list sorted by name.
  if (level.Kind == TLevel::Object) {
    b->AddComparison(QStringLiteral("collations.oid"), Number(level.Item->GetOID()), coEqual, false);
  } else {
    if (level.Schema)
      b->AddComparison(QStringLiteral("collations.collnamespace"), Number(OIDOf(level.Schema)), coEqual,
                       false);
    b->SetOrderBy(QStringLiteral("collations.collname"));
  }
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetExtensionsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // No OID is selected: the name of an extension is unique within the database, and the re-read
  // below goes by it.
  b->AddFields({QStringLiteral("extensions.extname"), QStringLiteral("pg_get_userbyid(extensions.extowner)"),
                QStringLiteral("extensions.extversion"), QStringLiteral("extensions.extrelocatable")},
               {QStringLiteral("name"), QStringLiteral("owner"), QStringLiteral("extension_version"),
                QStringLiteral("extension_relocatable")});
  b->SetFrom(QStringLiteral("pg_extension extensions"));
  // extension_description is the text the extension ships with, from the server's list of
  // available extensions. It is not a comment set on the object in this database.
  if (flags & rfRows) {
    b->AddField(QStringLiteral("n.nspname"), QStringLiteral("extension_namespace_name"));
    b->AddField(QStringLiteral("available_extensions.comment"), QStringLiteral("extension_description"));
    b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_namespace n"), QStringLiteral("extensions.extnamespace"),
                 QStringLiteral("n.oid"));
    b->AddJoinOn(jkInner, QStringLiteral("pg_available_extensions available_extensions"),
                 QStringLiteral("available_extensions.name"), QStringLiteral("extensions.extname"));
  }
  if (TMetaObject* extension = ItemOf(object, TPgExtension::StaticClass()))
    b->AddComparison(QStringLiteral("extensions.extname"), ServerName(extension), coEqual, true);
  else
    b->SetOrderBy(QStringLiteral("extensions.extname"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetForeignServersQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                            TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database)) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields(
      {QStringLiteral("foreign_server.oid"), QStringLiteral("foreign_server.srvname"),
       QStringLiteral("pg_get_userbyid(foreign_server.srvowner)"),
       QStringLiteral("obj_description(foreign_server.oid, 'pg_foreign_server')")},
      {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("owner"), QStringLiteral("comment")});
  b->SetFrom(QStringLiteral("pg_foreign_server foreign_server"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_foreign_data_wrapper foreign_data_wrapper"),
               QStringLiteral("foreign_data_wrapper.oid"), QStringLiteral("foreign_server.srvfdw"),
               QStringLiteral("Joining with pg_foreign_data_wrapper to retrieve foreign data wrapper name"));
  // The options are an array of name=value items. The wrapper is joined for each read, though its
  // name is selected for a full one alone.
  if (flags & rfRows)
    b->AddFields({QStringLiteral("foreign_server.srvoptions"), QStringLiteral("foreign_data_wrapper.fdwname"),
                  QStringLiteral("foreign_server.srvtype"), QStringLiteral("foreign_server.srvversion")},
                 {QStringLiteral("remote_object_options"), QStringLiteral("foreign_data_wrapper_name"),
                  QStringLiteral("foreign_server_type"), QStringLiteral("foreign_server_version")});
  // A foreign server is re-read by OID, so a rename on the server doesn't lose it. The list is
  // sorted by name.
  if (TMetaObject* server = ItemOf(object, TPgForeignServer::StaticClass()))
    b->AddComparison(QStringLiteral("foreign_server.oid"), Number(server->GetOID()), coEqual, false);
  else
    b->SetOrderBy(QStringLiteral("foreign_server.srvname"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetUserMappingsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                          TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // The catalog pg_user_mapping is readable by superusers alone; its public view lists the same
  // mappings and shows the options (which may hold passwords) only to those allowed to see them.
  b->AddField(QStringLiteral("user_mapping.srvid"), QStringLiteral("contoid"));
  b->AddField(QStringLiteral("user_mapping.umid"), QStringLiteral("oid"));
  // A mapping for PUBLIC has user 0.
  b->AddCaseField(QStringLiteral("user_mapping.umuser"),
                  {MakeCaseBranch(QStringLiteral("0"), QStringLiteral("'public'"))}, QStringLiteral("name"),
                  QStringLiteral("pg_get_userbyid(user_mapping.umuser)"));
  b->SetFrom(QStringLiteral("pg_user_mappings user_mapping"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_foreign_server foreign_server"),
               QStringLiteral("foreign_server.oid"), QStringLiteral("user_mapping.srvid"),
               QStringLiteral("Joining with pg_foreign_server to retrieve foreign server name"));
  if (flags & rfRows)
    b->AddField(QStringLiteral("user_mapping.umoptions"), QStringLiteral("remote_object_options"));
  TMetaObject* mapping = ItemOf(object, TPgUserMapping::StaticClass());
  // The server is the parent of a single mapping or the level-0 object itself. When it is null the
  // mappings of all servers are listed, and the order then starts with the server's name to keep
  // them grouped.
  TMetaObject* server = mapping ? ParentMeta(mapping) : ItemOf(object, TPgForeignServer::StaticClass());
  if (server) b->AddComparison(QStringLiteral("user_mapping.srvid"), Number(server->GetOID()), coEqual, true);
  if (mapping)
    b->AddComparison(QStringLiteral("user_mapping.umid"), Number(mapping->GetOID()), coEqual, false);
  else
    b->SetOrderBy(server ? QStringLiteral("user_mapping.umid")
                         : QStringLiteral("foreign_server.srvname, user_mapping.umid"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetForeignTablesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                           TVGObjectClass, int flags, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields(
      {QStringLiteral("c.relnamespace"), QStringLiteral("c.oid"), QStringLiteral("c.relname"),
       QStringLiteral("pg_get_userbyid(c.relowner)"), QStringLiteral("obj_description(c.oid, 'pg_class')")},
      {QStringLiteral("contoid"), QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("owner"),
       QStringLiteral("comment")});
  b->SetFrom(QStringLiteral("pg_class c"));
  // The join alone keeps the rows to foreign tables.
  b->AddJoinOn(jkInner, QStringLiteral("pg_foreign_table foreign_table"), QStringLiteral("c.oid"),
               QStringLiteral("foreign_table.ftrelid"),
               QStringLiteral("Joining with pg_foreign_table to retrieve foreign table options"));
  b->AddJoinOn(jkLeftOuter, QStringLiteral("pg_foreign_server foreign_server"),
               QStringLiteral("foreign_server.oid"), QStringLiteral("foreign_table.ftserver"),
               QStringLiteral("Joining with pg_foreign_server to retrieve foreign server name"));
  if (flags & rfRows)
    b->AddFields({QStringLiteral("foreign_server.srvname"), QStringLiteral("foreign_table.ftoptions")},
                 {QStringLiteral("foreign_server_name"), QStringLiteral("remote_object_options")});
  // Adds the conditions or the order for one table, a schema or the database. Any other object
  // gives false and leaves the text empty.
  if (!AddSchemaLevel(b, object, TPgForeignTable::StaticClass(), QStringLiteral("c.relnamespace"),
                      QStringLiteral("c.oid"), QStringLiteral("c.relname"),
                      QStringLiteral("c.relnamespace, c.relname")))
    return;
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetTriggerColumnsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                            TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  // Climbs from the column to its trigger and to the table. A level the object does not give stays
  // null and adds no condition. Starting from a trigger, the rows are the columns of its table;
  // starting from a table, they repeat for each of its triggers.
  auto* column = dynamic_cast<TPgTriggerColumn*>(ItemOf(object, TPgTriggerColumn::StaticClass()));
  TMetaObject* trigger = column ? ParentMeta(column) : ItemOf(object, TMetaTrigger::StaticClass());
  TMetaObject* table = trigger ? ParentMeta(trigger) : ItemOf(object, TMetaFieldContainer::StaticClass());
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // The table's columns are listed whether the trigger names them or not, and included tells which
  // ones stand in its UPDATE OF list. With tgattr {2,3}, column 3 gives true and column 4 false.
  // Both sides are cast to smallint arrays because the containment operator compares arrays of one
  // type.
  b->AddFields(
      {QStringLiteral("a.attname"), QStringLiteral("triggers.oid"), QStringLiteral("triggers.tgname"),
       QStringLiteral("(array[%1.attnum]::smallint[]) <@ (%2.tgattr::smallint[])")
           .arg(QStringLiteral("a"), QStringLiteral("triggers"))},
      {QStringLiteral("name"), QStringLiteral("contoid"), QStringLiteral("contname"),
       QStringLiteral("included")});
  b->SetFrom(QStringLiteral("pg_attribute a"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_trigger triggers"), QStringLiteral("triggers.tgrelid"),
               QStringLiteral("a.attrelid"));
  b->AddComparison(QStringLiteral("a.attnum"), QStringLiteral("0"), coGreater, false);
  // A dropped column keeps its attribute row under a made-up name; it is no column to offer.
  b->AddComparison(QStringLiteral("a.attisdropped"), QStringLiteral("t"), coNotEqual, true);
  // A single column is found by its number. That number survives a rename, where the name would
  // not.
  if (column) b->AddComparison(QStringLiteral("a.attnum"), Number(column->GetColumnNumber()), coEqual, false);
  if (table) b->AddComparison(QStringLiteral("a.attrelid"), Number(table->GetOID()), coEqual, false);
  if (trigger) b->AddComparison(QStringLiteral("triggers.oid"), Number(trigger->GetOID()), coEqual, false);
  b->SetOrderBy(QStringLiteral("a.attnum"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetRLSPoliciesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                         TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields({QStringLiteral("pol.oid"), QStringLiteral("pol.polname"), QStringLiteral("c.oid"),
                QStringLiteral("c.relname"), QStringLiteral("c.relnamespace")},
               {QStringLiteral("oid"), QStringLiteral("name"), QStringLiteral("contoid"),
                QStringLiteral("contname"), QStringLiteral("contcontoid")});
  // A policy for PUBLIC has the one role 0; it reads as the one-element array {public}.
  b->AddCaseField(
      QString(),
      {MakeCaseBranch(QStringLiteral("(pol.polroles = '{0}'::oid[])"),
                      QStringLiteral("(string_to_array(%1, %2))::name[]")
                          .arg(QStringLiteral("'public'::text"), QStringLiteral("''::text")))},
      QStringLiteral("policy_roles"),
      QStringLiteral("ARRAY( SELECT pg_roles.rolname\r\nFROM pg_roles\r\nWHERE (pg_roles.oid = ANY "
                     "(pol.polroles))\r\nORDER BY pg_roles.rolname)"));
  // One CASE branch per letter of the catalog: r becomes SELECT, a INSERT, w UPDATE, d DELETE and
  // * ALL. The type name has to stay in double quotes, since "char" is PostgreSQL's one-byte type
  // while a bare char is the SQL character type.
  QList<TConditionActionRecord> commands;
  for (const auto& [letter, command] :
       {std::pair{"r", "SELECT"}, std::pair{"a", "INSERT"}, std::pair{"w", "UPDATE"},
        std::pair{"d", "DELETE"}, std::pair{"*", "ALL"}})
    commands << MakeCaseBranch(QStringLiteral("'%1'::\"char\"").arg(QLatin1String(letter)),
                               QStringLiteral("'%1'::text").arg(QLatin1String(command)));
  // A letter that is not in the list gives null instead of an error.
  b->AddCaseField(QStringLiteral("pol.polcmd"), commands, QStringLiteral("policy_command"),
                  QStringLiteral("NULL::text"));
  // polrelid tells pg_get_expr whose columns the expression names. A policy may lack USING or WITH
  // CHECK, and the text is null then.
  b->AddField(QStringLiteral("pg_get_expr(%1, %2)")
                  .arg(QStringLiteral("pol.polqual"), QStringLiteral("pol.polrelid")),
              QStringLiteral("policy_using_expression"));
  b->AddField(QStringLiteral("pg_get_expr(%1, %2)")
                  .arg(QStringLiteral("pol.polwithcheck"), QStringLiteral("pol.polrelid")),
              QStringLiteral("policy_check_expression"));
  // Restrictive policies came with 10. On older servers the column is missing from the result, and
  // a policy there is permissive.
  if (database->AtLeast(10, 0))
    b->AddField(QStringLiteral("pol.polpermissive"), QStringLiteral("is_permissive"));
  b->SetFrom(QStringLiteral("pg_policy pol"));
  b->AddJoinOn(jkInner, QStringLiteral("pg_class c"), QStringLiteral("c.oid"),
               QStringLiteral("pol.polrelid"));
  TMetaObject* policy = nullptr;
  TMetaObject* table = ContainerOf(object, TMetaRLSPolicy::StaticClass(), policy);
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    b->SetOrderBy(QStringLiteral("c.relnamespace, c.relname, pol.polname"));
  } else if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    b->AddComparison(QStringLiteral("c.relnamespace"), Number(object->GetOID()), coEqual, true);
    b->SetOrderBy(QStringLiteral("c.relname, pol.polname"));
  } else if (table) {
    b->AddComparison(QStringLiteral("c.relnamespace"), Number(OIDOf(SchemaOf(table))), coEqual, true);
    b->AddComparison(QStringLiteral("c.oid"), Number(table->GetOID()), coEqual, true);
    if (policy)
      b->AddComparison(QStringLiteral("pol.oid"), Number(policy->GetOID()), coEqual, true);
    else
      b->SetOrderBy(QStringLiteral("pol.polname"));
  } else {
    return;
  }
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetParentTablesQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                          TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  // An entry of the parent list is not re-read by itself. The conditions below know a schema or a
  // child table, so the text stays empty for it.
  if (!AsPgDatabase(metaDatabase, database) || !object || object->InheritsFrom(TPgParentTable::StaticClass()))
    return;
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  // A row of pg_inherits links a child, inhrelid, to a parent, inhparent. c is the child, whose
  // OID and schema place the row in the tree, and b is the parent, whose name with its schema is
  // the value wanted.
  b->AddFields({QStringLiteral("i.inhrelid"), QStringLiteral("c.relnamespace"),
                QStringLiteral("bn.nspname || '.' || b.RelName")},
               {QStringLiteral("contoid"), QStringLiteral("contcontoid"), QStringLiteral("name")});
  b->SetFrom(QStringLiteral("pg_inherits i"));
  b->AddJoin(jkInner, QStringLiteral("pg_class c"), QStringLiteral("i.inhrelid = c.oid"));
  b->AddJoin(jkInner, QStringLiteral("pg_class b"), QStringLiteral("i.inhparent = b.oid"));
  b->AddJoin(jkInner, QStringLiteral("pg_namespace bn"), QStringLiteral("b.relnamespace = bn.oid"));
  // A schema or a table narrows the links by the child. At database level neither test holds, and
  // the links of the whole database are read.
  if (object->InheritsFrom(TMetaNameSpace::StaticClass()))
    b->AddWhere(QStringLiteral("c.relnamespace = %1").arg(Number(object->GetOID())));
  else if (object->InheritsFrom(TMetaFieldContainer::StaticClass()))
    b->AddWhere(QStringLiteral("i.inhrelid = %1").arg(Number(object->GetOID())));
  // The order of the INHERITS list.
  b->SetOrderBy(QStringLiteral("i.inhseqno"));
  text = b->GetSQL();
}

void TPgQueryManager::TClassMethods::GetPartitionsQuery(TMetaObject* object, TMetaDatabase* metaDatabase,
                                                        TVGObjectClass, int, QString& text) const {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(metaDatabase, database) || !object) return;
  // The expression is used twice, as the selected name and in the condition for a single
  // partition, so both have the same form. quote_ident adds quotes where they are needed:
  // partition P1 in schema sales is named sales."P1".
  const QString name =
      QStringLiteral("quote_ident(partition_ns.nspname) || '.' || quote_ident(part.RelName)");
  std::unique_ptr<TSelectQueryBuilder> builder = NewBuilder(this, object);
  TSelectQueryBuilder* b = builder.get();
  b->AddFields({QStringLiteral("i.inhparent"), QStringLiteral("parent.relnamespace"), name,
                QStringLiteral("pg_get_expr(part.relpartbound, part.oid)")},
               {QStringLiteral("contoid"), QStringLiteral("contcontoid"), QStringLiteral("name"),
                QStringLiteral("partition_bound")});
  b->SetFrom(QStringLiteral("pg_inherits i"));
  // pg_inherits also holds plain table inheritance. The condition on relispartition further down
  // keeps the links of partitions alone.
  b->AddJoin(jkInner, QStringLiteral("pg_class parent"), QStringLiteral("i.inhparent = parent.oid"));
  b->AddJoin(jkInner, QStringLiteral("pg_class part"), QStringLiteral("i.inhrelid = part.oid"));
  // A partition may live in another schema than its table: it is named with its own.
  b->AddJoin(jkInner, QStringLiteral("pg_namespace partition_ns"),
             QStringLiteral("part.relnamespace = partition_ns.oid"));
  b->AddWhere(QStringLiteral("part.relispartition is true"));
  TMetaObject* partition = ItemOf(object, TPgCustomPartition::StaticClass());
  // From a partition the climb leads to its table and that table's schema, and each level found
  // adds a condition. It is the schema of the parent that is compared, so partitions kept
  // elsewhere are still listed.
  TMetaObject* table = partition ? ParentMeta(partition) : ItemOf(object, TMetaFieldContainer::StaticClass());
  TMetaObject* schema = table ? SchemaOf(table) : ItemOf(object, TMetaNameSpace::StaticClass());
  if (schema) b->AddWhere(QStringLiteral("parent.relnamespace = %1").arg(Number(schema->GetOID())));
  if (table) b->AddWhere(QStringLiteral("i.inhparent = %1").arg(Number(table->GetOID())));
  // AddWhere gets finished text, so the name is made a literal here by the builder's own
  // QuoteValue. It has to be in the quote_ident form to be equal to the expression.
  if (partition) b->AddWhere(QStringLiteral("%1 = %2").arg(b->QuoteValue(ServerName(partition)), name));
  b->SetOrderBy(QStringLiteral("name DESC"));
  text = b->GetSQL();
}
