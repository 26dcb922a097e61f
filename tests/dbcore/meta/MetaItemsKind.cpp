/*
 * Turns SQLite and PostgreSQL catalog rows into the columns, indexes, foreign keys, checks,
 * triggers and rules of a table, and writes a few ALTER, DROP and RENAME statements for them.
 * TItemsQueries supplies the SQL: it picks the text by engine and narrows it to one table when the
 * given object is a table or lies within one. The two engines' texts use the same alias for the
 * same fact, and the LoadFromQuery methods read by alias, so an alias renamed in a query must be
 * renamed in its reader too. Each LoadFromQuery lets its base class read the row first and then
 * sets its own values.
 */
#include "MetaItemsKind.h"

#include "StringProcs.h"

#include <QRegularExpression>

namespace {

// Makes an SQL string literal by doubling the single quotes inside: O'Brien becomes 'O''Brien'.
// The result brings its own outer quotes, so the templates must not put quotes around the place it
// goes.
QString Literal(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The class test has to come before the cast, since a static_cast checks nothing at run time. Null
// and databases of another kind both give null.
TMetaTestDatabase* TestDatabaseOf(TMetaDatabase* database) {
  return database && database->InheritsFrom(TMetaTestDatabase::StaticClass())
             ? static_cast<TMetaTestDatabase*>(database)
             : nullptr;
}

// A null database or one of another kind counts as not PostgreSQL, so the query builders then take
// their SQLite branch.
bool IsPg(TMetaDatabase* database) {
  TMetaTestDatabase* db = TestDatabaseOf(database);
  return db && db->GetEngine() == TMetaTestDatabase::PostgreSQL;
}

// The table the refresh is for, else none (all tables of the schema).
TMetaObject* TableOf(TMetaObject* object) {
  while (object && !object->InheritsFrom(TMetaTable::StaticClass())) object = object->GetParentObject();
  // The walk starts at the object itself: a table gives itself, a column gives its table, and null
  // or an object outside a table gives null.
  return object;
}

// " AND <column> = '<table>'" for a refresh of one table; empty otherwise.
QString TableCondition(TMetaObject* object, const QString& column) {
  TMetaObject* table = TableOf(object);
  // For a table named users and the column c.relname this gives " AND c.relname = 'users'". The
  // leading AND means it can only follow an existing condition. Both values go in with one arg
  // call, so a %1 or %2 inside a table name is not taken for a placeholder.
  return table ? QStringLiteral(" AND %1 = %2").arg(column, Literal(table->GetName())) : QString();
}

// Returns the schema already quoted as a literal. Without a test database the literal is empty.
QString SchemaOf(TMetaDatabase* database) {
  TMetaTestDatabase* db = TestDatabaseOf(database);
  return Literal(db ? db->GetSchema() : QString());
}

// The PostgreSQL relations of the schema (c) with their namespace (n), for one table when asked.
QString PgTables(TMetaObject* object, TMetaDatabase* database) {
  // Continues a FROM clause in which the caller has already introduced pg_class as c. The schema,
  // kind and table conditions sit in the ON part, which leaves the caller free to add more joins
  // and its own WHERE. Relation kind 'r' means ordinary tables, so views and partitioned parents
  // are left out.
  return QStringLiteral(
             " JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = %1 AND c.relkind = 'r'%2")
      .arg(SchemaOf(database), TableCondition(object, QStringLiteral("c.relname")));
}

// The SQLite tables (m), for one table when asked.
QString SlTables(TMetaObject* object) {
  return QStringLiteral("sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%'%1")
      .arg(TableCondition(object, QStringLiteral("m.name")));
}

// Decodes the one-letter action codes of pg_constraint. The code 'a' for no action has no line of
// its own: it reaches the final return, as does an empty or unknown code.
quint8 PgRule(const QString& code) {
  if (code == QLatin1String("r")) return frRestrict;
  if (code == QLatin1String("c")) return frCascade;
  if (code == QLatin1String("n")) return frSetNull;
  if (code == QLatin1String("d")) return frSetDefault;
  return frNoAction;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Data type

bool TItemsDataType::IsIntegerType() {
  return NameIsOneOf({"INTEGER", "INT", "BIGINT", "SMALLINT"});
}

bool TItemsDataType::IsFloatType() {
  // SetFromText has already split off the size, so numeric(10,2) is compared here as the bare
  // name.
  return NameIsOneOf({"REAL", "DOUBLE PRECISION", "FLOAT", "NUMERIC", "DECIMAL"});
}

bool TItemsDataType::IsCharacterType() {
  // The base class decides first; the names listed here only widen its answer.
  return TMetaDataType::IsCharacterType() || NameIsOneOf({"TEXT", "CHARACTER VARYING", "CHARACTER"});
}

void TItemsDataType::SetFromText(const QString& text) {
  // The name is everything before the first parenthesis, so names with blanks survive: "character
  // varying(40)" gives that name and 40, "numeric(10,2)" gives numeric, 10 and 2. Nothing but
  // blanks may follow the closing parenthesis, so "timestamp(3) without time zone" does not match.
  // The pattern is static and so built once, at the first call.
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*([^(]+?)\s*(?:\((\d+)\s*(?:,\s*(\d+))?\))?\s*$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  // Text that does not fit the pattern becomes the name as it stands.
  SetObjectName(match.hasMatch() ? match.captured(1) : text);
  // Groups that took no part in the match are empty and toInt turns them into 0, so "integer" gets
  // size 0 and precision 0. The same happens to both values when the whole pattern fails, which
  // also clears what was set before.
  SetSize(match.captured(2).toInt());
  SetPrecision(match.captured(3).toInt());
}

void TItemsDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  // DataType is an alias of the Fields query, so the type is read from the same row as its column.
  SetFromText(query->GetString(QStringLiteral("DataType")));
}

// ---------------------------------------------------------------------------------------------------
// Inner objects

void TItemsField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTestField::LoadFromQuery(query, flags);
  SetNotNull(query->GetIntegerDef(QStringLiteral("NotNull"), 0) != 0);
  // KeyPosition is the 1-based place of the column in the primary key and 0 outside it. With
  // PRIMARY KEY (a, b) the values are 1 for a and 2 for b; both simply set the flag here, and the
  // order within the key is not kept by this call.
  SetPrimaryKey(query->GetIntegerDef(QStringLiteral("KeyPosition"), 0) > 0);
  SetDefaultValue(query->GetString(QStringLiteral("DefaultValue")));
  SetColumnNumber(query->GetIntegerDef(QStringLiteral("ColumnNumber"), 0));
}

// Leaves the text empty when there is nothing to write: on SQLite, for a field without a parent
// table, and for a detail not handled in the switch. The values written are the field's current
// ones, so the new state must be set before the call.
void TItemsField::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  TMetaObject* table = GetParentObject();
  if (!IsPg(GetDatabase()) || !table) return;
  // The common start of the three statements ends in a blank, so each case adds just its action
  // and the semicolon.
  const QString head =
      QStringLiteral("ALTER TABLE %1\r\n  ALTER COLUMN %2 ").arg(table->GetDisplayName(1), GetDisplayName(0));
  switch (item->Detail) {
    // Changes the type without a USING clause, so PostgreSQL accepts it only where it can cast the
    // old type to the new one by itself.
    case 2: {
      QString type;
      GetTypeText(type);
      text = head + QStringLiteral("TYPE ") + type + QLatin1Char(';');
      break;
    }
    // The clause has to bring the word DEFAULT itself, because only SET is put before it. An empty
    // clause means that the field has no default any more, which needs DROP DEFAULT instead.
    case mdDefault: {
      QString clause;
      GetDefaultClause(clause);
      text = head + (clause.isEmpty() ? QStringLiteral("DROP DEFAULT") : QStringLiteral("SET ") + clause) +
             QLatin1Char(';');
      break;
    }
    // Nullability is the one flag turned into SQL here.
    case mdFieldFlags:
      text = head + (IsNotNull() ? QStringLiteral("SET NOT NULL;") : QStringLiteral("DROP NOT NULL;"));
      break;
    default:
      break;
  }
}

void TItemsIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  // Both engines deliver 1 for a descending column: PostgreSQL from the lowest bit of indoption,
  // SQLite from the desc column of index_xinfo.
  SetSortOrder(query->GetIntegerDef(QStringLiteral("SortOrder"), 0) != 0 ? soDescending : soAscending);
}

// The cascade argument is ignored. The statement has neither CASCADE nor IF EXISTS, so the server
// reports an error if the index is gone or still needed by a constraint.
void TItemsIndex::GetDropIndexScript(bool, QString& text) {
  text = QStringLiteral("DROP INDEX %1;").arg(GetDisplayName(0));
}

void TItemsIndex::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndex::LoadFromQuery(query, flags);
  // The SQLite query sets IsSystemNamed for indexes that come from a PRIMARY KEY or UNIQUE clause.
  // The PostgreSQL text has no such column and relies on the fallback 0.
  GetConstraint()->SetSystemNamed(query->GetIntegerDef(QStringLiteral("IsSystemNamed"), 0) != 0);
}

void TItemsForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  // One row stands for one column pair: the alias Name holds the local column and ReferencedColumn
  // its partner in the other table.
  SetReferencedFieldName(query->GetString(QStringLiteral("ReferencedColumn")));
}

void TItemsForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  SetReferencedTableName(query->GetString(QStringLiteral("ReferencedTable")));
  const QString deleteRule = query->GetString(QStringLiteral("DeleteRule"));
  const QString updateRule = query->GetString(QStringLiteral("UpdateRule"));
  // The rules arrive in two forms: PostgreSQL sends single letters such as 'c', SQLite sends words
  // such as CASCADE or SET NULL. Each needs its own decoder.
  const bool pg = IsPg(GetDatabase());
  SetDeleteRule(pg ? PgRule(deleteRule) : RuleFromText(deleteRule));
  SetUpdateRule(pg ? PgRule(updateRule) : RuleFromText(updateRule));
  GetConstraint()->SetSystemNamed(query->GetIntegerDef(QStringLiteral("IsSystemNamed"), 0) != 0);
}

void TItemsCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  // pg_get_expr returns the bare expression without the word CHECK, for example "(price > 0)".
  SetCondition(query->GetString(QStringLiteral("Condition")));
}

// Derives events, timing and scope from the CREATE TRIGGER text, since both engines deliver that
// text but the queries select no separate columns for these facts.
void TItemsTrigger::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTrigger::LoadFromQuery(query, flags);
  const QString body = query->GetString(QStringLiteral("Body"));
  SetBody(body);
  // The SQLite query has no Active column, so the fallback is 1: a trigger counts as active unless
  // the row says otherwise.
  SetActive(query->GetIntegerDef(QStringLiteral("Active"), 1) != 0);
  // "CREATE TRIGGER name <timing> <events> ON table [FOR EACH ROW|STATEMENT] ..."
  static const QRegularExpression header(
      QStringLiteral(R"(TRIGGER\s+\S+\s+(BEFORE|AFTER|INSTEAD\s+OF)?\s*(.*?)\s+ON\s)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  // For "CREATE TRIGGER t AFTER INSERT OR UPDATE ON orders" group 1 is AFTER and group 2 is
  // "INSERT OR UPDATE". The second group is lazy and stops at the first ON that stands between
  // blanks. If nothing matches, both groups are empty.
  const QRegularExpressionMatch match = header.match(body);
  SetEvents(EventsFromText(match.captured(2)));
  // The pattern ignores case, so the word is raised to upper case before it is compared.
  const QString timing = match.captured(1).toUpper();
  // INSTEAD is tested as a prefix because the blanks between INSTEAD and OF may vary. A missing
  // timing ends up as BEFORE, which is also SQLite's own default.
  GetTriggerType()->SetStateClass(
      timing.startsWith(QLatin1String("INSTEAD")) ? GetTriggerType()->GetInsteadOfStateClass()
      : timing == QLatin1String("AFTER")          ? GetTriggerType()->GetAfterStateClass()
                                                  : GetTriggerType()->GetBeforeStateClass());
  // Row scope is the fallback. That fits SQLite, which has row triggers only, and PostgreSQL,
  // because pg_get_triggerdef writes the FOR EACH part out in full.
  SetScope(body.contains(QLatin1String("FOR EACH STATEMENT"), Qt::CaseInsensitive) ? tsStatement : tsRow);
}

void TItemsTrigger::GetDefinition(QString& text) {
  GetBody(text);
  // Trimming comes first so that the semicolon follows the last word of the statement and not
  // trailing blanks or line breaks.
  text = text.trimmed();
  AppendIfMissing(text, QStringLiteral(";"));
}

void TItemsTrigger::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP TRIGGER %1").arg(GetDisplayName(0));
  // PostgreSQL trigger names are unique only within their table, so its DROP TRIGGER must name the
  // table. The cascade argument is ignored.
  if (IsPg(GetDatabase()) && GetParentObject())
    text += QStringLiteral(" ON ") + GetParentObject()->GetDisplayName(1);
  text += QLatin1Char(';');
}

void TItemsRule::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaRule::LoadFromQuery(query, flags);
  SetDefinitionText(query->GetString(QStringLiteral("Definition")));
  // pg_rewrite's event codes: 1 select, 2 update, 3 insert, 4 delete.
  static const quint8 events[] = {reSelect, reSelect, reUpdate, reInsert, reDelete};
  const int code = query->GetIntegerDef(QStringLiteral("EventType"), 1);
  // The first array entry is a filler that lets the code serve as the index: 3 picks reInsert. The
  // range test keeps other codes away from the array and treats them as select.
  SetEvent(code >= 1 && code <= 4 ? events[code] : quint8(reSelect));
}

// ---------------------------------------------------------------------------------------------------
// Table

void TItemsTable::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  // Names the direct children only. The columns of an index and the column pairs of a foreign key
  // belong one level deeper and are not added here.
  classes.Add(TItemsField::ClassRef());
  classes.Add(TItemsIndex::ClassRef());
  classes.Add(TItemsForeignKey::ClassRef());
  classes.Add(TItemsCheck::ClassRef());
  classes.Add(TItemsTrigger::ClassRef());
  classes.Add(TItemsRule::ClassRef());
}

TItemsTable::~TItemsTable() {
  // Undoes CreateChildLists in reverse order, while the three members still exist; they are
  // destroyed right after this body. The calls are made without a test, so a member that
  // CreateChildLists left unset is passed as well.
  SetupChildList(false, FReferences, -1, false, {}, {});
  SetupChildList(false, FChecks, -1, false, {}, {});
  SetupChildList(false, FForeignKeys, -1, false, {}, {});
}

void TItemsTable::CreateChildLists() {
  // The base class must create its lists first, because the lookup below decides by what is
  // already there.
  TMetaTestTable::CreateChildLists();
  const auto add = [this](TOwned<TMetaObjectList>& list, TVGObjectClass listClass, TVGObjectClass itemClass) {
    // Skipping an item class that already has a list prevents a second list for the same kind of
    // child. The member then stays unset.
    if (!FindChildMetaList(itemClass)) SetupChildList(true, list, -1, false, listClass, itemClass);
  };
  add(FForeignKeys, TMetaForeignKeys::ClassRef(), TItemsForeignKey::ClassRef());
  add(FChecks, TMetaChecks::ClassRef(), TItemsCheck::ClassRef());
  add(FReferences, TMetaForeignKeyReferences::ClassRef(), TMetaForeignKeyReference::ClassRef());
}

TMetaForeignKeys* TItemsTable::ForeignKeys() {
  // Looks the list up instead of returning FForeignKeys, which is unset when the base class
  // already keeps such a list.
  return static_cast<TMetaForeignKeys*>(FindChildMetaList(TMetaForeignKey::ClassRef()));
}

TMetaChecks* TItemsTable::Checks() {
  // Uses the lookup for the same reason as ForeignKeys: FChecks need not hold the list.
  return static_cast<TMetaChecks*>(FindChildMetaList(TMetaCheck::ClassRef()));
}

// ---------------------------------------------------------------------------------------------------
// Databases

void BuildItemsRenameStatement(TMetaObject* object, QString& text) {
  text.clear();
  // The object must not be null, as its parent is read before anything is tested.
  TMetaObject* table = object->GetParentObject();
  // Anything but a column within a table leaves the text empty.
  if (!object->InheritsFrom(TMetaField::StaticClass()) || !table) return;
  // The current name in the database comes from GetDisplayName and the new one from GetName. The
  // latter is put through QuoteIdentifier here, so that a name with blanks or capitals stays
  // valid.
  text = QStringLiteral("ALTER TABLE %1\r\n  RENAME COLUMN %2 TO %3;")
             .arg(table->GetDisplayName(1), object->GetDisplayName(0),
                  object->GetDatabase()->QuoteIdentifier(object->GetName()));
}

TItemsSQLiteDatabase::TItemsSQLiteDatabase(TVGObject* parent) : TTestSQLiteDatabase(parent) {
  // The table list comes from the base constructor, which has finished by now. Setting the item
  // class here makes the list's items TItemsTable objects with their inner lists.
  GetTables()->SetItemClass(TItemsTable::ClassRef());
}

TItemsPgDatabase::TItemsPgDatabase(TVGObject* parent) : TTestPgDatabase(parent) {
  // Same step as for SQLite, on the PostgreSQL base's own table list.
  GetTables()->SetItemClass(TItemsTable::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// Catalog queries

void TItemsQueries::Fields(TMetaObject* object, TMetaDatabase* database, QString& text) {
  if (IsPg(database)) {
    // Positive attnum skips system columns, and attisdropped skips columns that were dropped but
    // still have a row. Numbers are not reused, so ColumnNumber can have gaps: after dropping the
    // second of three columns, 1 and 3 remain. The LEFT JOINs keep columns without a default and
    // tables without a primary key; array_position is then NULL and COALESCE makes it 0.
    text = QStringLiteral(
               "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", a.attname AS \"Name\","
               " format_type(a.atttypid, a.atttypmod) AS \"DataType\", a.attnotnull::int AS \"NotNull\","
               " pg_get_expr(d.adbin, d.adrelid) AS \"DefaultValue\","
               " COALESCE(array_position(pk.conkey, a.attnum), 0) AS \"KeyPosition\", a.attnum AS "
               "\"ColumnNumber\""
               " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid%1"
               " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
               " LEFT JOIN pg_constraint pk ON pk.conrelid = c.oid AND pk.contype = 'p'"
               " WHERE a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum")
               .arg(PgTables(object, database));
  } else {
    text = QStringLiteral(
               "SELECT m.name AS \"ContName\", p.name AS \"Name\", p.type AS \"DataType\", p.\"notnull\" AS "
               "\"NotNull\","
               " p.dflt_value AS \"DefaultValue\", p.pk AS \"KeyPosition\", p.cid + 1 AS \"ColumnNumber\""
               " FROM %1 AND 1 = 1 ORDER BY m.name, p.cid")
               .arg(SlTables(object).replace(
                   QStringLiteral("sqlite_master m WHERE"),
                   QStringLiteral("sqlite_master m, pragma_table_info(m.name) p WHERE")));
  }
}

void TItemsQueries::Indexes(TMetaObject* object, TMetaDatabase* database, QString& text) {
  if (IsPg(database)) {
    // The LEFT JOIN keeps indexes without a constraint, and COALESCE turns their missing type into
    // false. The filter on 'p' and 'u' is needed because a foreign key also stores the index it
    // relies on in conindid: without it, a primary key index referenced by two foreign keys would
    // come back three times.
    text =
        QStringLiteral(
            "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", i.relname AS \"Name\","
            " x.indisprimary::int AS \"IS_PRIMARY_KEY\", COALESCE(con.contype = 'u', false)::int AS "
            "\"IS_UNIQUE_CONSTRAINT\", x.indisunique::int AS \"IS_UNIQUE\""
            " FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class c ON c.oid = x.indrelid%1"
            " LEFT JOIN pg_constraint con ON con.conindid = x.indexrelid AND con.contype IN ('p', 'u')"
            " ORDER BY c.relname, i.relname")
            .arg(PgTables(object, database));
  } else {
    // The origin is 'pk', 'u' or 'c' for a primary key, a UNIQUE clause or CREATE INDEX, and the
    // comparisons yield 0 or 1. An INTEGER PRIMARY KEY uses the rowid and has no index of its own,
    // so such a key shows only as KeyPosition in Fields.
    text = QStringLiteral(
               "SELECT m.name AS \"ContName\", il.name AS \"Name\", il.origin = 'pk' AS \"IS_PRIMARY_KEY\","
               " il.origin = 'u' AS \"IS_UNIQUE_CONSTRAINT\", il.\"unique\" AS \"IS_UNIQUE\","
               " il.origin <> 'c' AS \"IsSystemNamed\" FROM %1 ORDER BY m.name, il.name")
               .arg(SlTables(object).replace(
                   QStringLiteral("sqlite_master m WHERE"),
                   QStringLiteral("sqlite_master m, pragma_index_list(m.name) il WHERE")));
  }
}

void TItemsQueries::IndexParts(TMetaObject* object, TMetaDatabase* database, QString& text) {
  if (IsPg(database)) {
    // The ordinality n counts from 1 but indoption from 0, hence k.n - 1: the second column reads
    // indoption[1]. Its lowest bit means descending, so a value of 3 (descending, nulls first)
    // gives 1. The limit indnkeyatts drops INCLUDE columns. Expression parts have attribute number
    // 0, find no pg_attribute row and are left out.
    text =
        QStringLiteral(
            "SELECT c.oid AS \"ContContOID\", c.relname AS \"ContContName\", i.relname AS \"ContName\","
            " a.attname AS \"Name\", (x.indoption[(k.n - 1)::int] & 1) AS \"SortOrder\""
            " FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class c ON c.oid = x.indrelid%1"
            " CROSS JOIN LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, n)"
            " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum"
            " WHERE k.n <= x.indnkeyatts ORDER BY c.relname, i.relname, k.n")
            .arg(PgTables(object, database));
  } else {
    // index_xinfo is used because index_info does not tell the sort direction. It also lists
    // auxiliary columns such as the rowid, which key = 1 filters out.
    text =
        QStringLiteral(
            "SELECT m.name AS \"ContContName\", il.name AS \"ContName\", x.name AS \"Name\", x.\"desc\" AS "
            "\"SortOrder\""
            " FROM %1 AND x.key = 1 ORDER BY m.name, il.name, x.seqno")
            .arg(SlTables(object).replace(
                QStringLiteral("sqlite_master m WHERE"),
                QStringLiteral(
                    "sqlite_master m, pragma_index_list(m.name) il, pragma_index_xinfo(il.name) x WHERE")));
  }
}

void TItemsQueries::ForeignKeys(TMetaObject* object, TMetaDatabase* database, QString& text) {
  if (IsPg(database)) {
    // The first join limits the owning table to the schema; the referenced table r may lie in
    // another schema and is returned by name only.
    text =
        QStringLiteral(
            "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", con.conname AS \"Name\", r.relname AS "
            "\"ReferencedTable\", con.confdeltype AS \"DeleteRule\", con.confupdtype AS \"UpdateRule\""
            " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid%1"
            " JOIN pg_class r ON r.oid = con.confrelid WHERE con.contype = 'f' ORDER BY c.relname, "
            "con.conname")
            .arg(PgTables(object, database));
  } else {
    text = QStringLiteral(
               "SELECT m.name AS \"ContName\", 'fk_' || m.name || '_' || f.id AS \"Name\", f.\"table\" AS "
               "\"ReferencedTable\", f.on_delete AS \"DeleteRule\", f.on_update AS \"UpdateRule\", 1 AS "
               "\"IsSystemNamed\""
               " FROM %1 AND f.seq = 0 ORDER BY m.name, f.id")
               .arg(SlTables(object).replace(
                   QStringLiteral("sqlite_master m WHERE"),
                   QStringLiteral("sqlite_master m, pragma_foreign_key_list(m.name) f WHERE")));
  }
}

void TItemsQueries::ForeignKeyParts(TMetaObject* object, TMetaDatabase* database, QString& text) {
  if (IsPg(database)) {
    // Unnesting both arrays together pairs them by position: conkey {2,3} with confkey {1,4} gives
    // 2 with 1 and 3 with 4. The ordinality n keeps that order in the result.
    text = QStringLiteral(
               "SELECT c.oid AS \"ContContOID\", c.relname AS \"ContContName\", con.conname AS \"ContName\","
               " a.attname AS \"Name\", ra.attname AS \"ReferencedColumn\""
               " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid%1"
               " CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(local, remote, n)"
               " JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.local"
               " JOIN pg_attribute ra ON ra.attrelid = con.confrelid AND ra.attnum = k.remote"
               " WHERE con.contype = 'f' ORDER BY c.relname, con.conname, k.n")
               .arg(PgTables(object, database));
  } else {
    // ContName must be built exactly as Name is in ForeignKeys, or the pairs would not find their
    // key. There is no seq filter here, since each pair is wanted.
    text = QStringLiteral(
               "SELECT m.name AS \"ContContName\", 'fk_' || m.name || '_' || f.id AS \"ContName\", "
               "f.\"from\" AS "
               "\"Name\", f.\"to\" AS \"ReferencedColumn\" FROM %1 ORDER BY m.name, f.id, f.seq")
               .arg(SlTables(object).replace(
                   QStringLiteral("sqlite_master m WHERE"),
                   QStringLiteral("sqlite_master m, pragma_foreign_key_list(m.name) f WHERE")));
  }
}

void TItemsQueries::Checks(TMetaObject* object, TMetaDatabase* database, QString& text) {
  // SQLite keeps checks only inside the CREATE TABLE text: no rows there.
  text.clear();
  if (!IsPg(database)) return;
  // Column and table checks both have type 'c'. Checks of domains belong to no table and drop out
  // in the join with pg_class.
  text = QStringLiteral(
             "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", con.conname AS \"Name\","
             " pg_get_expr(con.conbin, con.conrelid) AS \"Condition\""
             " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid%1"
             " WHERE con.contype = 'c' ORDER BY c.relname, con.conname")
             .arg(PgTables(object, database));
}

void TItemsQueries::Triggers(TMetaObject* object, TMetaDatabase* database, QString& text) {
  if (IsPg(database)) {
    // The filter on tgisinternal hides the triggers that PostgreSQL creates itself to enforce
    // foreign keys. Only the state 'D' means disabled; the other states count as active.
    text = QStringLiteral(
               "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", t.tgname AS \"Name\","
               " pg_get_triggerdef(t.oid) AS \"Body\", (t.tgenabled <> 'D')::int AS \"Active\""
               " FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid%1"
               " WHERE NOT t.tgisinternal ORDER BY c.relname, t.tgname")
               .arg(PgTables(object, database));
  } else {
    // Triggers have their own rows in sqlite_master with the table in tbl_name, so SlTables is not
    // used. Without a table condition, triggers on views are returned too.
    text = QStringLiteral(
               "SELECT tbl_name AS \"ContName\", name AS \"Name\", sql AS \"Body\" FROM sqlite_master"
               " WHERE type = 'trigger'%1 ORDER BY tbl_name, name")
               .arg(TableCondition(object, QStringLiteral("tbl_name")));
  }
}

void TItemsQueries::Rules(TMetaObject* object, TMetaDatabase* database, QString& text) {
  text.clear();
  // SQLite has no rules, so the text stays empty there, as in Checks.
  if (!IsPg(database)) return;
  // ev_type has the one-byte type "char". The step through text reads the digit itself: '3'
  // becomes 3, while a direct cast to int would give its character code 51. The rule named _RETURN
  // is the one that implements a view.
  text = QStringLiteral(
             "SELECT c.oid AS \"ContOID\", c.relname AS \"ContName\", r.rulename AS \"Name\","
             " r.ev_type::text::int AS \"EventType\", pg_get_ruledef(r.oid) AS \"Definition\""
             " FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class%1"
             " WHERE r.rulename <> '_RETURN' ORDER BY c.relname, r.rulename")
             .arg(PgTables(object, database));
}
