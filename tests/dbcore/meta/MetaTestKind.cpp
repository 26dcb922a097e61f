/*
 * Builds the catalog SQL that lists tables and columns for SQLite or PostgreSQL, and reads the
 * kind's own properties back from the result rows. The database object holds the state the query
 * builders depend on: engine, schema, override texts and the views switch. SetConnection therefore
 * has to run before a query is asked for, or the engine stays at its SQLite default. Queries and
 * loaders meet only in the column aliases, so an alias such as "DataType" has to be changed on
 * both sides together.
 */
#include "MetaTestKind.h"

#include "DBACoreHost.h"

namespace {

// Doubles each single quote and wraps the result, so O'Brien becomes 'O''Brien' and a quote in a
// name can't end the literal early.
QString QuoteLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// " AND <column> IN ('a', 'b')" for the names of the filter's objects; empty without any.
QString ObjectCondition(const TMetadataFilter& filter, const QString& column) {
  const QStringList names = ObjectIdentifiersToNames(filter.Objects);
  // No names means no restriction, so the query reads every table; an empty IN () would be a
  // syntax error on PostgreSQL.
  if (names.isEmpty()) return QString();
  QStringList quoted;
  for (const QString& name : names) quoted << QuoteLiteral(name);
  // Both values go into one arg call, so a name that itself contains %1 or %2 isn't taken for a
  // placeholder. The leading AND requires the caller to have a WHERE condition in front.
  return QStringLiteral(" AND %1 IN (%2)").arg(column, quoted.join(QStringLiteral(", ")));
}

// Gives null for a null database or one of another kind, which the query builders answer with an
// empty text.
TMetaTestDatabase* TestDatabase(TMetaDatabase* database) {
  return database && database->InheritsFrom(TMetaTestDatabase::StaticClass())
             ? static_cast<TMetaTestDatabase*>(database)
             : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TMetaTestFieldProperties::TMetaTestFieldProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  DataType = AddStringProperty();
}

void TMetaTestFieldProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMetaObjectProperties::LoadFromQuery(query, flags);
  QString type;
  // Read without a FieldExists check, since both columns queries built below select this alias.
  query->GetFieldAsString(QStringLiteral("DataType"), type);
  DataType->SetValue(type);
}

TMetaTestTableProperties::TMetaTestTableProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  Width = AddIntegerProperty();
}

void TMetaTestTableProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMetaObjectProperties::LoadFromQuery(query, flags);
  // Neither tables query built below selects Width, so it arrives only through a
  // TablesQueryOverride that names it; otherwise the property is left untouched.
  if (query->FieldExists(QStringLiteral("Width")))
    Width->SetValue(query->GetInteger(QStringLiteral("Width")));
}

// Defined here because the list class is only forward-declared where the header declares this
// method, and ClassRef needs the full type.
TVGObjectClass TMetaTestField::TClassMethods::GetOwnerClass() const {
  return TMetaTestFields::ClassRef();
}

TVGObjectClass TMetaTestTable::TClassMethods::GetOwnerClass() const {
  return TMetaTestTables::ClassRef();
}

// ---------------------------------------------------------------------------------------------------

TMetaTestDatabase::TMetaTestDatabase(TVGObject* parent) : TMetaDatabase(parent) {
  SetupChildList(true, FTables, -1, false, TMetaTestTables::ClassRef(), TMetaTestTable::ClassRef());
  SetNew(false);
}

TMetaTestDatabase::~TMetaTestDatabase() {
  // The lists go before the database's own parts.
  SetupChildList(false, FTables, -1, false, {}, {});
}

void TMetaTestDatabase::SetConnection(TEngConnection* connection, TEngine engine, const QString& schema) {
  FConnection = connection;
  FEngine = engine;
  FSchema = schema;
  // The tests refresh lists of a database that has connected and retrieved its metadata before:
  // the loader then matches rows to the objects it holds.
  RetrievalDone();
}

bool TMetaTestDatabase::ClassHasOID(TVGObjectClass cls, bool) {
  // Only the PostgreSQL tables query selects an "OID" column. Fields have none on either engine;
  // their rows carry just the table's, as "ContOID".
  return FEngine == PostgreSQL && cls.InheritsFrom(TMetaTestTable::StaticClass());
}

void TMetaTestDatabase::GetIdentStartChars(TCharSet& chars) {
  TMetaDatabase::GetIdentStartChars(chars);
  chars.AddRange(u'a', u'z');
  if (FEngine == PostgreSQL) {
    // Starts from an empty set to drop whatever the base class added. With only a-z and underscore
    // left, orders goes unquoted while Orders needs quotes.
    chars = TCharSet();
    chars.AddRange(u'a', u'z').Add(QLatin1Char('_'));
  }
}

void TMetaTestDatabase::GetIdentChars(TCharSet& chars) {
  TMetaDatabase::GetIdentChars(chars);
  chars.AddRange(u'a', u'z');
  if (FEngine == PostgreSQL) {
    chars = TCharSet();
    // Digits are allowed here but not among the start characters, so on PostgreSQL t1 goes
    // unquoted and 1t does not.
    chars.AddRange(u'a', u'z').AddRange(u'0', u'9').Add(QLatin1Char('_'));
  }
}

TMetaTestTable* TMetaTestDatabase::FindTable(const QString& name) {
  // The cast relies on the constructor having set up the list with TMetaTestTable as its item
  // class.
  return static_cast<TMetaTestTable*>(FTables->FindObject(name));
}

// ---------------------------------------------------------------------------------------------------

void TMetaTestQueryManager::TClassMethods::GetTablesQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, TMetadataFilter& filter,
                                                          QString& text) const {
  TMetaTestDatabase* db = TestDatabase(database);
  text.clear();
  if (!db) return;
  // The override wins over engine, filter and a single table alike, and is used verbatim.
  if (!db->TablesQueryOverride.isEmpty()) {
    text = db->TablesQueryOverride;
    return;
  }
  // The refresh of one table reads its own row only.
  const bool oneTable = object && object->InheritsFrom(TMetaTestTable::StaticClass());
  if (db->GetEngine() == TMetaTestDatabase::SQLite) {
    // The LIKE pattern keeps out SQLite's internal tables such as sqlite_sequence. Its % is
    // followed by a quote, not a digit, so arg leaves it alone and fills only %1.
    text = QStringLiteral(
               "SELECT name AS \"Name\" FROM sqlite_master"
               " WHERE type = 'table' AND name NOT LIKE 'sqlite%'%1 ORDER BY name")
               .arg(oneTable ? QStringLiteral(" AND name = %1").arg(QuoteLiteral(object->GetName()))
                             : ObjectCondition(filter, QStringLiteral("name")));
  } else {
    // Aliases are double-quoted because PostgreSQL would otherwise fold "Name" to name. A single
    // table is selected by OID, so its row is still found after a rename on the server, whereas
    // SQLite has only the name to go by. Relkind 'r' covers ordinary tables, leaving out views and
    // indexes.
    text = QStringLiteral(
               "SELECT c.oid AS \"OID\", c.relname AS \"Name\", obj_description(c.oid, 'pg_class') AS "
               "\"description\","
               " pg_get_userbyid(c.relowner) AS \"owner\""
               " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
               " WHERE c.relkind = 'r' AND n.nspname = %1%2 ORDER BY c.relname")
               .arg(QuoteLiteral(db->GetSchema()),
                    oneTable ? QStringLiteral(" AND c.oid = %1").arg(object->GetOID())
                             : ObjectCondition(filter, QStringLiteral("c.relname")));
  }
}

void TMetaTestQueryManager::TClassMethods::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, TMetadataFilter& filter,
                                                          QString& text) const {
  TMetaTestDatabase* db = TestDatabase(database);
  text.clear();
  // Unlike the tables query, this one needs an object: null gives an empty text, not the columns
  // of all tables.
  if (!db || !object) return;
  // For one table its columns; for the database the columns of all its tables, each row naming
  // its table in the container columns.
  const bool oneTable = object->InheritsFrom(TMetaTestTable::StaticClass());
  // Applies to the refresh of one table too, and the table's name isn't worked into the text.
  if (!db->FieldsQueryOverride.isEmpty()) {
    text = db->FieldsQueryOverride;
    return;
  }
  if (db->GetEngine() == TMetaTestDatabase::SQLite) {
    const QString tableCondition =
        oneTable ? QStringLiteral(" AND m.name = %1").arg(QuoteLiteral(object->GetName()))
                 : ObjectCondition(filter, QStringLiteral("m.name"));
    text = QStringLiteral(
               "SELECT m.name AS \"ContName\", p.name AS \"Name\", p.type AS \"DataType\""
               " FROM sqlite_master m, pragma_table_info(m.name) p"
               " WHERE m.type IN (%2) AND m.name NOT LIKE 'sqlite%'%1 ORDER BY m.name, p.cid")
               .arg(tableCondition,
                    db->ColumnsOfViewsToo ? QStringLiteral("'table', 'view'") : QStringLiteral("'table'"));
  } else {
    const QString tableCondition =
        oneTable ? QStringLiteral(" AND c.relname = %1").arg(QuoteLiteral(object->GetName()))
                 : ObjectCondition(filter, QStringLiteral("c.relname"));
    // pg_attribute also holds system columns such as ctid, with negative attnum, and keeps rows of
    // dropped columns; both are filtered out. format_type with atttypmod includes the length, so a
    // varchar(20) column reads as character varying(20). Sorting by attnum keeps column order, and
    // gaps left by dropped columns do no harm to it.
    text = QStringLiteral(
               "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", a.attname AS \"Name\","
               " format_type(a.atttypid, a.atttypmod) AS \"DataType\""
               " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
               " JOIN pg_namespace n ON n.oid = c.relnamespace"
               " WHERE c.relkind IN (%3) AND a.attnum > 0 AND NOT a.attisdropped AND n.nspname = %1%2"
               " ORDER BY c.relname, a.attnum")
               .arg(QuoteLiteral(db->GetSchema()), tableCondition,
                    db->ColumnsOfViewsToo ? QStringLiteral("'r', 'v'") : QStringLiteral("'r'"));
  }
}
