/*
 * Builds the SQL text that reads MySQL and MariaDB metadata: databases, tables, columns, routines,
 * users, grants and the like. A typical request goes through Compose, which makes a
 * TMyQueryContext for the object, picks the manager for the server version, lets it fill the
 * context's Builder and returns the finished text. The managers form two lines, one on SHOW
 * statements for servers before 5.0 and one on information_schema from 5.0 on, with later
 * generations overriding what differs. The managers shown keep no fields, so the context carries
 * all the state of a query and must be complete before a manager runs.
 */
#include "DBAMySQLQueryManager.h"

#include "DBAMySQLHost.h"
#include "MyDatabase.h"
#include "MyPartitions.h"
#include "MyServerObjects.h"
#include "uMySQLConnection.h"
#include "uVersion.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Packs a version into one integer that compares in version order: V(5, 1, 12) is 5011200 and V(5,
// 7, 0) is 5070000. Minor and release must stay below 100, or they would spill into the next part.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// The nearest object of the class on the way from the object up to its database.
TMetaObject* Nearest(TMetaObject* object, const TClass* cls) {
  // The class test comes before the database test, so a database can itself be the answer. The
  // walk ends at the database, and null means that nothing of the class lies on the way.
  for (TMetaObject* o = object; o; o = o->GetParentObject()) {
    if (o->InheritsFrom(cls)) return o;
    if (o->InheritsFrom(TMetaDatabase::StaticClass())) break;
  }
  return nullptr;
}

bool IsAtLeast(TMyQueryContext& c, int major, int minor, int release) {
  return c.Database->AtLeast(major, minor, release);
}

// Without a host the answer is no, so callers take the path that does not need to read mysql.user.
bool CanReadUserTable(TMyQueryContext& c) {
  TMyHost* host = c.Database->GetMyHost();
  return host && host->GetCanReadUserTable();
}

// "pattern" with the LIKE wildcards escaped, so it matches the name alone.
QString LikePattern(const QString& name) {
  QString pattern = name;
  // Backslashes must be doubled first: done later, this step would also double the ones just added
  // before % and _. For example a_b%c becomes a\_b\%c.
  pattern.replace(u'\\', QStringLiteral("\\\\"));
  pattern.replace(u'%', QStringLiteral("\\%"));
  pattern.replace(u'_', QStringLiteral("\\_"));
  return pattern;
}

// Used both as a selected column and inside WHERE comparisons. The full expression is needed
// there, because MySQL does not let WHERE refer to a column alias.
const QString kAccount = QStringLiteral("CONCAT(user, '@', host)");

// The character set and collation a routine's parameter or result was declared with, as a clause of
// its type, where they are not the database's default: its catalog type text leaves them out, and a
// routine made again from that text would take the default and compare or return differently.
QString OwnNationalClause(const QString& schemaColumn) {
  // The CASE has no ELSE, so the result is NULL when the collation equals the database default,
  // and also for types without a collation, since a comparison with NULL is not true. With a
  // default of utf8mb4_general_ci, a latin1_bin parameter gives "CHARSET latin1 COLLATE
  // latin1_bin". The argument is the name of the schema column in the outer query, so the subquery
  // looks up the default of each row's own database.
  return QStringLiteral(
             "CASE WHEN COLLATION_NAME <> (SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
             "WHERE SCHEMA_NAME = %1) THEN CONCAT('CHARSET ', CHARACTER_SET_NAME, ' COLLATE ', "
             "COLLATION_NAME) END")
      .arg(schemaColumn);
}

// ---------------------------------------------------------------------------------------------------
// The generations

class TManager_3_23 : public TMySQLMetaDataManager {
 public:
  // The oldest generation works with SHOW statements, as these servers have no information_schema,
  // and reads grants straight from the tables of the mysql database.
  int GetFirstVersion() const override { return V(3, 23, 0); }
  void GetDatabasesQuery(TMyQueryContext& c) const override {
    // Only a database object narrows the list with LIKE; for an object of another class all
    // databases are listed.
    Show(c, QStringLiteral("SHOW DATABASES"),
         c.Object && c.Object->InheritsFrom(TMetaDatabase::StaticClass()) ? c.Object : nullptr);
  }
  void GetTablesQuery(TMyQueryContext& c) const override {
    // The statement has no FROM clause, so the server reports on the connection's current
    // database.
    Show(c, QStringLiteral("SHOW TABLE STATUS"), c.Table);
  }
  void GetFieldsQuery(TMyQueryContext& c) const override {
    // SHOW FULL COLUMNS works on one table at a time, so without a container there is nothing to
    // ask and the Builder is left untouched.
    if (!c.FieldContainer) return;
    Show(c, QStringLiteral("SHOW FULL COLUMNS FROM %1").arg(c.FieldContainer->GetDisplayName(1)), c.Field);
  }
  void GetIndexesQuery(TMyQueryContext& c) const override {
    // SHOW INDEX cannot be narrowed to one index by name with LIKE, so a statement is set only for
    // the index list of a table. The server returns a row for each column of each index, which is
    // why GetIndexPartsQuery can use the same statement.
    if (c.Table && !c.Index)
      c.Builder.SetSQLPrefix(QStringLiteral("SHOW INDEX FROM %1").arg(c.Table->GetDisplayName(1)));
  }
  void GetIndexPartsQuery(TMyQueryContext& c) const override {
    if (c.Table) c.Builder.SetSQLPrefix(QStringLiteral("SHOW INDEX FROM %1").arg(c.Table->GetDisplayName(1)));
  }
  // Adds only what is special to this level. For these servers BuildGrantsQuery has already put in
  // the GRANTEE column and the order by host and user.
  void BuildDatabaseGrantsQuery(TMyQueryContext& c) const override {
    c.Builder.AddField(QStringLiteral("mysql.db.*"));
    c.Builder.SetFrom(QStringLiteral("mysql.db"));
    c.Builder.AddComparison(QStringLiteral("Db"), DatabaseName(c), coEqual, true);
  }
  void BuildTableGrantsQuery(TMyQueryContext& c) const override {
    // The alias gives the result the same column name as the information_schema privilege views,
    // though here one row holds the whole set of privileges of an account on the table.
    c.Builder.AddField(QStringLiteral("Table_priv"), QStringLiteral("PRIVILEGE_TYPE"));
    c.Builder.SetFrom(QStringLiteral("mysql.tables_priv"));
    c.Builder.AddComparison(QStringLiteral("Db"), DatabaseName(c), coEqual, true);
    c.Builder.AddComparison(QStringLiteral("Table_name"), NameOf(c.FieldContainer), coEqual, true);
  }
};

// Adds character sets and collations to the SHOW generation and replaces USER(), which tells the
// name the client sent, by CURRENT_USER(), which tells the account the server matched it to.
class TManager_4_1 : public TManager_3_23 {
 public:
  int GetFirstVersion() const override { return V(4, 1, 0); }
  void GetCurrentUserQuery(TMyQueryContext& c) const override {
    c.Builder.SetSQLPrefix(QStringLiteral("SELECT CURRENT_USER() AS name"));
  }
  void GetCharsetsQuery(TMyQueryContext& c) const override {
    Show(c, QStringLiteral("SHOW CHARACTER SET"), c.CharacterSet);
  }
  void GetCollationsQuery(TMyQueryContext& c) const override {
    // The LIKE of SHOW COLLATION matches collation names, so it cannot pick the collations of one
    // character set. In that case no statement is set.
    if (c.CharacterSet && !c.Collation) return;
    Show(c, QStringLiteral("SHOW COLLATION"), c.Collation);
  }
};

// Base of the generations from 5.0 on. It derives from TMySQLMetaDataManager and not from the SHOW
// generations, so a query it does not override comes from the common base, never from
// TManager_3_23 or TManager_4_1. It is not in the registry itself.
class TManagerForInformationSchemaUsage : public TMySQLMetaDataManager {
 public:
  void GetCurrentUserQuery(TMyQueryContext& c) const override {
    c.Builder.SetSQLPrefix(QStringLiteral("SELECT CURRENT_USER() AS name"));
  }
  void GetDatabasesQuery(TMyQueryContext& c) const override {
    TMetaObject* database =
        c.Object && c.Object->InheritsFrom(TMetaDatabase::StaticClass()) ? c.Object : nullptr;
    // SCHEMATA covers the whole server, so the database column is empty and BuildSkeleton adds no
    // database comparison.
    BuildSkeleton(c, QStringLiteral("information_schema.SCHEMATA"),
                  {{QStringLiteral("SCHEMA_NAME"), database}}, QString());
    c.Builder.AddField(QStringLiteral("DEFAULT_CHARACTER_SET_NAME"));
    c.Builder.AddField(QStringLiteral("DEFAULT_COLLATION_NAME"));
  }
  void GetTablesQuery(TMyQueryContext& c) const override {
    BuildSkeleton(c, QStringLiteral("information_schema.TABLES"), {{QStringLiteral("TABLE_NAME"), c.Table}},
                  QStringLiteral("TABLE_SCHEMA"));
    c.Builder.AddField(QStringLiteral("TABLE_COMMENT"), QStringLiteral("comment"));
    c.Builder.AddFields({QStringLiteral("ENGINE"), QStringLiteral("TABLE_COLLATION"),
                         QStringLiteral("TABLE_ROWS"), QStringLiteral("DATA_LENGTH")});
    // The longer column set is read only when full details are asked for, so a plain list stays
    // short.
    if (c.FullDetails())
      c.Builder.AddFields({QStringLiteral("AUTO_INCREMENT"), QStringLiteral("AVG_ROW_LENGTH"),
                           QStringLiteral("CREATE_OPTIONS"), QStringLiteral("ROW_FORMAT"),
                           QStringLiteral("CREATE_TIME")});
    // MariaDB lists a table WITH SYSTEM VERSIONING as "SYSTEM VERSIONED"; it holds rows as any
    // other (its implicit period columns are invisible and stay out of the column list).
    QStringList types{QStringLiteral("BASE TABLE"), QStringLiteral("TEMPORARY"),
                      QStringLiteral("SYSTEM VERSIONED")};
    // SYSTEM VIEW is the type the server gives to the tables of information_schema itself, so they
    // appear only when system objects are shown.
    if (c.Database->GetShowSysObjects()) types << QStringLiteral("SYSTEM VIEW");
    // The operators run parallel to the types, so their list is sized from the finished type list,
    // three or four entries. The filter is needed because information_schema.TABLES also lists
    // views and MariaDB sequences, which have queries of their own here.
    c.Builder.AddOrComparisons(QStringLiteral("TABLE_TYPE"), types, true,
                               QList<TConditionOperator>(types.size(), coEqual));
  }
  void GetViewsQuery(TMyQueryContext& c) const override {
    BuildSkeleton(c, QStringLiteral("information_schema.VIEWS"), {{QStringLiteral("TABLE_NAME"), c.View}},
                  QStringLiteral("TABLE_SCHEMA"));
    c.Builder.AddField(QStringLiteral("DEFINER"), QStringLiteral("owner"));
    // The owner belongs to the plain list, while the definition text is read with full details
    // only.
    if (!c.FullDetails()) return;
    c.Builder.AddField(QStringLiteral("VIEW_DEFINITION"), QStringLiteral("body"));
    c.Builder.AddFields(
        {QStringLiteral("CHECK_OPTION"), QStringLiteral("IS_UPDATABLE"), QStringLiteral("SECURITY_TYPE")});
  }
  void GetFieldsQuery(TMyQueryContext& c) const override {
    // Columns are ordered by ORDINAL_POSITION and not by name, to keep the order of the table
    // definition. Without a container the query covers the whole database, sorted by table and
    // then by position, and "contname" tells which table a row belongs to.
    BuildSkeleton(c, QStringLiteral("information_schema.COLUMNS"),
                  {{QStringLiteral("COLUMN_NAME"), c.Field, QStringLiteral("ORDINAL_POSITION")},
                   {QStringLiteral("TABLE_NAME"), c.FieldContainer}},
                  QStringLiteral("TABLE_SCHEMA"));
    c.Builder.AddField(QStringLiteral("COLUMN_COMMENT"), QStringLiteral("comment"));
    c.Builder.AddFields({QStringLiteral("COLUMN_KEY"), QStringLiteral("DATA_TYPE"), QStringLiteral("EXTRA"),
                         QStringLiteral("COLUMN_DEFAULT"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
                         QStringLiteral("NUMERIC_SCALE"), QStringLiteral("NUMERIC_PRECISION"),
                         QStringLiteral("COLUMN_TYPE"), QStringLiteral("IS_NULLABLE"),
                         QStringLiteral("COLLATION_NAME"), QStringLiteral("CHARACTER_SET_NAME")});
  }
  void GetIndexesQuery(TMyQueryContext& c) const override {
    // STATISTICS has one row per indexed column, so an index on two columns would be listed twice
    // without DISTINCT. This works only while the selected columns are the same in all rows of an
    // index; SUB_PART or COLLATION would bring the duplicates back, so they are read with the
    // index parts.
    c.Builder.SetDistinct(true);
    BuildSkeleton(c, QStringLiteral("information_schema.STATISTICS"),
                  {{QStringLiteral("INDEX_NAME"), c.Index}, {QStringLiteral("TABLE_NAME"), c.Table}},
                  QStringLiteral("TABLE_SCHEMA"));
    if (c.FullDetails()) c.Builder.AddFields({QStringLiteral("NON_UNIQUE"), QStringLiteral("INDEX_TYPE")});
  }
  void GetIndexPartsQuery(TMyQueryContext& c) const override {
    // SEQ_IN_INDEX keeps the key order of the columns, which matters for an index: (a, b) is not
    // the same as (b, a).
    BuildSkeleton(c, QStringLiteral("information_schema.STATISTICS"),
                  {{QStringLiteral("COLUMN_NAME"), c.IndexPart, QStringLiteral("SEQ_IN_INDEX")},
                   {QStringLiteral("INDEX_NAME"), c.Index},
                   {QStringLiteral("TABLE_NAME"), c.Table}},
                  QStringLiteral("TABLE_SCHEMA"));
    if (c.FullDetails()) c.Builder.AddFields({QStringLiteral("SUB_PART"), QStringLiteral("COLLATION")});
  }
  void GetForeignKeysQuery(TMyQueryContext& c) const override {
    // KEY_COLUMN_USAGE has one row per key column, so DISTINCT is what reduces a foreign key over
    // several columns to a single row.
    c.Builder.SetDistinct(true);
    BuildSkeleton(
        c, QStringLiteral("information_schema.KEY_COLUMN_USAGE"),
        {{QStringLiteral("CONSTRAINT_NAME"), c.ForeignKey}, {QStringLiteral("TABLE_NAME"), c.Table}},
        QStringLiteral("TABLE_SCHEMA"));
    c.Builder.AddField(QStringLiteral("REFERENCED_TABLE_NAME"), QStringLiteral("referenced_table_name"));
    c.Builder.AddField(QStringLiteral("REFERENCED_TABLE_SCHEMA"), QStringLiteral("referenced_table_schema"));
    // The view also lists primary and unique keys. They refer to no table, so this condition keeps
    // them out of the foreign key list.
    c.Builder.AddIsNotNull(QStringLiteral("REFERENCED_TABLE_NAME"));
  }
  void GetForeignKeyPartsQuery(TMyQueryContext& c) const override {
    // Ordered by ORDINAL_POSITION, so that each local column stays paired with its referenced
    // column in the order of the key.
    BuildSkeleton(c, QStringLiteral("information_schema.KEY_COLUMN_USAGE"),
                  {{QStringLiteral("COLUMN_NAME"), c.ForeignKeyPart, QStringLiteral("ORDINAL_POSITION")},
                   {QStringLiteral("CONSTRAINT_NAME"), c.ForeignKey},
                   {QStringLiteral("TABLE_NAME"), c.Table}},
                  QStringLiteral("TABLE_SCHEMA"));
    c.Builder.AddIsNotNull(QStringLiteral("REFERENCED_TABLE_NAME"));
    c.Builder.AddField(QStringLiteral("REFERENCED_COLUMN_NAME"));
  }
  void GetTriggersQuery(TMyQueryContext& c) const override {
    // A trigger is tied to its table by the EVENT_OBJECT columns, so both the table level and the
    // database comparison use those names.
    BuildSkeleton(
        c, QStringLiteral("information_schema.TRIGGERS"),
        {{QStringLiteral("TRIGGER_NAME"), c.Trigger}, {QStringLiteral("EVENT_OBJECT_TABLE"), c.Table}},
        QStringLiteral("EVENT_OBJECT_SCHEMA"));
    c.Builder.AddField(QStringLiteral("DEFINER"), QStringLiteral("owner"));
    if (!c.FullDetails()) return;
    c.Builder.AddField(QStringLiteral("ACTION_STATEMENT"), QStringLiteral("body"));
    c.Builder.AddFields(
        {QStringLiteral("EVENT_MANIPULATION"), QStringLiteral("ACTION_TIMING"), QStringLiteral("SQL_MODE")});
    // Reads the firing order only where the database reports that triggers of a table can be
    // ordered.
    if (c.Database->SupportsTriggerOrder()) c.Builder.AddField(QStringLiteral("ACTION_ORDER"));
  }
  void GetRoutinesQuery(TMyQueryContext& c, bool isFunction) const override {
    // Both kinds of routine live in one view, so isFunction decides which context object narrows
    // the query, and the type filter below keeps a procedure and a function of the same name
    // apart.
    BuildSkeleton(c, QStringLiteral("information_schema.ROUTINES"),
                  {{QStringLiteral("ROUTINE_NAME"), isFunction ? c.Function : c.Procedure}},
                  QStringLiteral("ROUTINE_SCHEMA"));
    c.Builder.AddField(QStringLiteral("ROUTINE_COMMENT"), QStringLiteral("comment"));
    AddRoutineTypeFilter(c, isFunction);
    // Called before the check for full details, so a generation that supplies the owner has it in
    // the plain list too.
    AddRoutineOwner(c);
    if (!c.FullDetails()) return;
    c.Builder.AddField(QStringLiteral("ROUTINE_DEFINITION"), QStringLiteral("body"));
    c.Builder.AddFields({QStringLiteral("SECURITY_TYPE"), QStringLiteral("IS_DETERMINISTIC"),
                         QStringLiteral("SQL_DATA_ACCESS"), QStringLiteral("SQL_MODE")});
    // What follows describes the result type, which a procedure does not have.
    if (!isFunction) return;
    c.Builder.AddField(QStringLiteral("DTD_IDENTIFIER"));
    c.Builder.AddField(OwnNationalClause(QStringLiteral("ROUTINE_SCHEMA")),
                       QStringLiteral("national_clause"));
  }
  // The parameters of one routine, or of every routine of the database (matched to their routine
  // by its name) when the refresh covers a whole routine list.
  void GetParametersQuery(TMyQueryContext& c) const override {
    // information_schema.PARAMETERS exists from MySQL 5.5 on. For an older server the Builder is
    // left untouched.
    if (!c.Database->IsServerVersion(5, 5, 0, 0)) return;
    // The parameter level has no object, so parameters are always listed, by position. With no
    // routine given, SPECIFIC_NAME turns from a comparison into the first sort column and the rows
    // arrive grouped by routine.
    BuildSkeleton(c, QStringLiteral("information_schema.PARAMETERS"),
                  {{QStringLiteral("PARAMETER_NAME"), nullptr, QStringLiteral("ORDINAL_POSITION")},
                   {QStringLiteral("SPECIFIC_NAME"), c.Routine}},
                  QStringLiteral("SPECIFIC_SCHEMA"));
    // A procedure and a function may share a name: the kind picks the parameters.
    const bool function =
        c.Routine ? c.Function != nullptr
                  : c.RefreshedClass && c.RefreshedClass.InheritsFrom(TMetaFunction::StaticClass());
    // With neither a routine nor a refreshed class of routines there is no kind to filter by, and
    // the parameters of both kinds are returned.
    if (c.Routine || (c.RefreshedClass && c.RefreshedClass.InheritsFrom(TMetaCustomProcedure::StaticClass())))
      c.Builder.AddComparison(QStringLiteral("ROUTINE_TYPE"),
                              function ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"), coEqual,
                              true);
    // Position 0 is a function's result.
    c.Builder.AddWhere(QStringLiteral("ORDINAL_POSITION > 0"));
    c.Builder.AddFields({QStringLiteral("PARAMETER_MODE"), QStringLiteral("DTD_IDENTIFIER")});
    c.Builder.AddField(OwnNationalClause(QStringLiteral("SPECIFIC_SCHEMA")),
                       QStringLiteral("national_clause"));
  }
  // The loader of a character set reads its default collation as well, so the query selects it.
  void GetCharsetsQuery(TMyQueryContext& c) const override {
    BuildSkeleton(c, QStringLiteral("information_schema.CHARACTER_SETS"),
                  {{QStringLiteral("CHARACTER_SET_NAME"), c.CharacterSet}}, QString());
    c.Builder.AddFields({QStringLiteral("DESCRIPTION"), QStringLiteral("DEFAULT_COLLATE_NAME")});
  }
  void GetCollationsQuery(TMyQueryContext& c) const override {
    // A character set on the object's parent chain narrows the list to its collations. Otherwise
    // all are listed, sorted by character set and then by name.
    BuildSkeleton(c, QStringLiteral("information_schema.COLLATIONS"),
                  {{QStringLiteral("COLLATION_NAME"), c.Collation},
                   {QStringLiteral("CHARACTER_SET_NAME"), c.CharacterSet}},
                  QString());
    c.Builder.AddField(QStringLiteral("IS_DEFAULT"));
  }
  // Widens the base rule to routines. BuildGrantsQuery relies on this check before it chooses the
  // routine branch, where c.Routine is used without a null test.
  bool CanQueryGrants(TMyQueryContext& c) const override {
    return TMySQLMetaDataManager::CanQueryGrants(c) || c.Routine;
  }
  void BuildDatabaseGrantsQuery(TMyQueryContext& c) const override {
    // Only the source is set here: BuildGrantsQuery adds the columns before this call, and the
    // TABLE_SCHEMA comparison and the order after it.
    c.Builder.SetFrom(QStringLiteral("information_schema.SCHEMA_PRIVILEGES"));
  }
  void BuildTableGrantsQuery(TMyQueryContext& c) const override {
    c.Builder.SetFrom(QStringLiteral("information_schema.TABLE_PRIVILEGES"));
    c.Builder.AddComparison(QStringLiteral("TABLE_NAME"), NameOf(c.FieldContainer), coEqual, true);
  }
  void BuildRoutineGrantsQuery(TMyQueryContext& c) const override {
    // Routine grants are read from mysql.procs_priv and not from information_schema, so this
    // method supplies its own columns, database comparison and order. BuildGrantsQuery skips its
    // shared parts for a routine. The aliases match the column names of the other grant queries.
    c.Builder.AddField(kAccount, QStringLiteral("GRANTEE"));
    c.Builder.AddField(QStringLiteral("Proc_priv"), QStringLiteral("PRIVILEGE_TYPE"));
    c.Builder.SetFrom(QStringLiteral("mysql.procs_priv"));
    c.Builder.AddComparison(QStringLiteral("Db"), DatabaseName(c), coEqual, true);
    c.Builder.AddComparison(QStringLiteral("Routine_name"), NameOf(c.Routine), coEqual, true);
    // A procedure and a function may share a name within a database, so the name alone would mix
    // their grants.
    c.Builder.AddComparison(QStringLiteral("Routine_type"),
                            c.Routine->InheritsFrom(TMetaFunction::StaticClass())
                                ? QStringLiteral("FUNCTION")
                                : QStringLiteral("PROCEDURE"),
                            coEqual, true);
    c.Builder.SetOrderByFields({QStringLiteral("host"), QStringLiteral("user")});
  }

 protected:
  static void AddRoutineTypeFilter(TMyQueryContext& c, bool isFunction) {
    c.Builder.AddComparison(QStringLiteral("ROUTINE_TYPE"),
                            isFunction ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"), coEqual,
                            true);
  }
  // Hook for GetRoutinesQuery. It adds nothing at this level; TManager_5_1 overrides it to select
  // DEFINER.
  virtual void AddRoutineOwner(TMyQueryContext&) const {}
};

class TManager_5_0 : public TManagerForInformationSchemaUsage {
 public:
  int GetFirstVersion() const override { return V(5, 0, 0); }
};

// Adds events and partitions, and reads foreign keys from a view that also holds their update and
// delete rules. The parts of a foreign key still come from the inherited query.
class TManager_5_1 : public TManager_5_0 {
 public:
  int GetFirstVersion() const override { return V(5, 1, 0); }
  void GetForeignKeysQuery(TMyQueryContext& c) const override {
    // REFERENTIAL_CONSTRAINTS has one row per foreign key and holds nothing else, so neither the
    // DISTINCT nor the NOT NULL condition of the inherited query is needed. The aliases stay the
    // same, so the result is read in the same way.
    BuildSkeleton(
        c, QStringLiteral("information_schema.REFERENTIAL_CONSTRAINTS"),
        {{QStringLiteral("CONSTRAINT_NAME"), c.ForeignKey}, {QStringLiteral("TABLE_NAME"), c.Table}},
        QStringLiteral("CONSTRAINT_SCHEMA"));
    c.Builder.AddField(QStringLiteral("REFERENCED_TABLE_NAME"), QStringLiteral("referenced_table_name"));
    // This is the schema of the key that the constraint points to, and therefore the schema of the
    // referenced table.
    c.Builder.AddField(QStringLiteral("UNIQUE_CONSTRAINT_SCHEMA"), QStringLiteral("referenced_table_schema"));
    c.Builder.AddFields({QStringLiteral("UPDATE_RULE"), QStringLiteral("DELETE_RULE")});
  }
  void GetEventsQuery(TMyQueryContext& c) const override {
    BuildSkeleton(c, QStringLiteral("information_schema.EVENTS"), {{QStringLiteral("EVENT_NAME"), c.Event}},
                  QStringLiteral("EVENT_SCHEMA"));
    c.Builder.AddField(QStringLiteral("DEFINER"), QStringLiteral("owner"));
    c.Builder.AddField(QStringLiteral("EVENT_COMMENT"), QStringLiteral("comment"));
    c.Builder.AddField(QStringLiteral("STATUS"));
    if (!c.FullDetails()) return;
    // The name of the body column depends on the server version, so it comes from a virtual method
    // and the rest of the query is shared.
    c.Builder.AddField(GetEventBodyColumn(), QStringLiteral("body"));
    c.Builder.AddFields({QStringLiteral("INTERVAL_FIELD"), QStringLiteral("INTERVAL_VALUE"),
                         QStringLiteral("ON_COMPLETION"), QStringLiteral("EVENT_TYPE"),
                         QStringLiteral("EXECUTE_AT"), QStringLiteral("STARTS"), QStringLiteral("ENDS"),
                         QStringLiteral("TIME_ZONE"), QStringLiteral("SQL_MODE")});
  }
  void GetPartitionsQuery(TMyQueryContext& c) const override {
    BuildSkeleton(
        c, QStringLiteral("information_schema.PARTITIONS"),
        {{QStringLiteral("PARTITION_NAME"), c.Partition, QStringLiteral("PARTITION_ORDINAL_POSITION")},
         {QStringLiteral("TABLE_NAME"), c.Table}},
        QStringLiteral("TABLE_SCHEMA"));
    // The view also has a row with a NULL partition name for a table that is not partitioned.
    // Without this condition such tables would show a nameless partition.
    c.Builder.AddIsNotNull(QStringLiteral("PARTITION_NAME"));
    c.Builder.AddField(QStringLiteral("PARTITION_COMMENT"), QStringLiteral("comment"));
    if (c.FullDetails())
      c.Builder.AddFields({QStringLiteral("PARTITION_DESCRIPTION"), QStringLiteral("PARTITION_EXPRESSION"),
                           QStringLiteral("PARTITION_METHOD"), QStringLiteral("PARTITION_ORDINAL_POSITION")});
  }
  virtual QString GetEventBodyColumn() const { return QStringLiteral("EVENT_BODY"); }

 protected:
  void AddRoutineOwner(TMyQueryContext& c) const override {
    c.Builder.AddField(QStringLiteral("DEFINER"), QStringLiteral("owner"));
  }
};

// Differs from TManager_5_1 only in the column that holds the event body. Its first version,
// 5011200, ends the range of TManager_5_1.
class TManager_5_1_12 : public TManager_5_1 {
 public:
  int GetFirstVersion() const override { return V(5, 1, 12); }
  QString GetEventBodyColumn() const override { return QStringLiteral("EVENT_DEFINITION"); }
};

// Derives from TManager_5_1 and not from TManager_5_1_12, so it has to repeat the override of the
// event body column. Without it, servers from 5.7 on would be asked for EVENT_BODY.
class TManagerForVersionWithComputedColumnsSupporting : public TManager_5_1 {
 public:
  int GetFirstVersion() const override { return V(5, 7, 0); }
  QString GetEventBodyColumn() const override { return QStringLiteral("EVENT_DEFINITION"); }
  void GetFieldsQuery(TMyQueryContext& c) const override {
    // The inherited query is built first and the new column is added to it, so a change to the
    // common column list applies here as well.
    TManager_5_1::GetFieldsQuery(c);
    c.Builder.AddField(QStringLiteral("GENERATION_EXPRESSION"));
  }
};

// The registry, sorted by first version.
const std::vector<std::unique_ptr<TMySQLMetaDataManager>>& Registry() {
  // Built on the first call and kept until the program ends. The vector owns the managers, so the
  // references that Pick returns stay valid, and every caller shares the same instances.
  static const std::vector<std::unique_ptr<TMySQLMetaDataManager>> managers = [] {
    std::vector<std::unique_ptr<TMySQLMetaDataManager>> list;
    list.push_back(std::make_unique<TManager_3_23>());
    list.push_back(std::make_unique<TManager_4_1>());
    list.push_back(std::make_unique<TManager_5_0>());
    list.push_back(std::make_unique<TManager_5_1>());
    list.push_back(std::make_unique<TManager_5_1_12>());
    list.push_back(std::make_unique<TManagerForVersionWithComputedColumnsSupporting>());
    // Pick compares each entry with its neighbour, so it depends on this order. Sorting here lets
    // a new generation be added at any place in the list above.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->GetFirstVersion() < b->GetFirstVersion(); });
    return list;
  }();
  return managers;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

QString TMySelectQueryBuilder::QuoteValue(const QString& value) const {
  QString quoted = value;
  // Where the backslash is an escape character it must be doubled to stand for itself. In the
  // other mode it is an ordinary character, and doubling it would change the value. In Backslash
  // mode O'Neil\x becomes 'O''Neil\\x', otherwise 'O''Neil\x'.
  if (Mode == TMySQLEscapeMode::Backslash) quoted.replace(u'\\', QStringLiteral("\\\\"));
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

const TMySQLMetaDataManager& TMySQLMetaDataManager::Pick(int serverVersion) {
  const auto& managers = Registry();
  VG_ASSERT(!managers.empty(), "DBAMySQLMetaDataManager");
  // Each manager covers the versions from its own first one up to, but not including, that of the
  // next. Version 5.6.40, or 5064000, lies between 5011200 and 5070000 and gets TManager_5_1_12. A
  // version that fits no such range, such as 8.0 or one below 3.23, gets the last manager.
  for (size_t i = 0; i + 1 < managers.size(); ++i)
    if (serverVersion >= managers[i]->GetFirstVersion() && serverVersion < managers[i + 1]->GetFirstVersion())
      return *managers[i];
  return *managers.back();
}

// Collects everything a query may need to know about the object. The object must not be null. The
// result is null when the database is not a TMyDatabase, so callers have to test it. The caller
// owns the context.
std::unique_ptr<TMyQueryContext> TMySQLMetaDataManager::MakeContext(TMetaObject* object,
                                                                    TMetaDatabase* database, int flags,
                                                                    const TMetadataFilter* filter) {
  VG_ASSERT(object != nullptr, "DBAMySQLMetaDataManager");
  TMyDatabase* my = nullptr;
  if (!AsMyDatabase(database, my)) return nullptr;
  auto c = std::make_unique<TMyQueryContext>();
  c->Object = object;
  c->Flags = flags;
  c->Database = my;
  // Without a filter the names stay empty, which BuildSkeleton takes as no restriction.
  if (filter) c->FilterNames = ObjectIdentifiersToNames(filter->Objects);
  // Each member is the nearest object of its class, starting with the object itself, or null when
  // there is none. Queries read null as "list them all" and an object as "this one only". A
  // trigger below a table thus sets both Trigger and Table, and its query is narrowed by both
  // names.
  c->ForeignKey = Nearest(object, TMetaForeignKey::StaticClass());
  c->ForeignKeyPart = Nearest(object, TMetaForeignKeyPart::StaticClass());
  c->Field = Nearest(object, TMetaField::StaticClass());
  c->FieldContainer = Nearest(object, TMetaFieldContainer::StaticClass());
  c->Table = Nearest(object, TMetaTable::StaticClass());
  c->View = Nearest(object, TMetaView::StaticClass());
  c->NameSpace = Nearest(object, TMetaNameSpace::StaticClass());
  c->CharacterSet = Nearest(object, TMyCharacterSet::StaticClass());
  c->Collation = Nearest(object, TMyCollation::StaticClass());
  c->Variable = Nearest(object, TMetaVariable::StaticClass());
  c->User = Nearest(object, TMetaUser::StaticClass());
  c->Role = Nearest(object, TMetaGroup::StaticClass());
  c->Index = Nearest(object, TMetaIndex::StaticClass());
  c->IndexPart = Nearest(object, TMetaIndexPart::StaticClass());
  c->Routine = Nearest(object, TMetaCustomProcedure::StaticClass());
  c->Procedure = Nearest(object, TMetaProcedure::StaticClass());
  c->Function = Nearest(object, TMetaFunction::StaticClass());
  c->UDF = Nearest(object, TMetaUDF::StaticClass());
  c->Trigger = Nearest(object, TMetaCustomTrigger::StaticClass());
  c->Event = Nearest(object, TMyEvent::StaticClass());
  c->Partition = Nearest(object, TMyCustomPartition::StaticClass());
  TMyHost* host = my->GetMyHost();
  TMyConnection* connection = host ? host->GetMyConnection() : nullptr;
  // The quoting must follow the mode of the connection, or a name with a backslash would be sent
  // wrongly. Without a host or a connection, Backslash is assumed. This has to be set before a
  // manager quotes anything.
  c->Builder.Mode = connection ? connection->GetEscapeMode() : TMySQLEscapeMode::Backslash;
  return c;
}

QString TMySQLMetaDataManager::NameOf(TMetaObject* object) {
  QString name;
  // Null gives an empty name, so callers may pass an optional context member without a test.
  if (!object) return name;
  // A database whose host was connected on its own may take its name from its options.
  if (auto* database = dynamic_cast<TMyDatabase*>(object)) return database->GetCatalogName();
  // The name the server knows; an object never loaded has only its current name.
  object->GetOriginalName(name);
  if (name.isEmpty()) name = object->GetName();
  return name;
}

QString TMySQLMetaDataManager::DatabaseName(TMyQueryContext& c) {
  return NameOf(c.Database);
}

// Lays down the shared shape of a list query. Levels run from the listed item outwards, for
// example column, index, table, and each becomes either a comparison or a sort key. For the parts
// of index PRIMARY of table t, the query compares TABLE_NAME with t and INDEX_NAME with PRIMARY,
// and sorts by SEQ_IN_INDEX. Callers add their further columns and conditions afterwards.
void TMySQLMetaDataManager::BuildSkeleton(TMyQueryContext& c, const QString& source,
                                          const std::vector<TMyLevel>& levels,
                                          const QString& databaseColumn) {
  static const char* const aliases[] = {"name", "contname", "contcontname"};
  TSelectQueryBuilder& b = c.Builder;
  b.SetFrom(source);
  if (!databaseColumn.isEmpty()) b.AddComparison(databaseColumn, DatabaseName(c), coEqual, true);
  // The aliases give every list the same leading columns, whatever the view calls them. There are
  // three, so a fourth level would still be compared or sorted, but not selected.
  for (size_t i = 0; i < levels.size() && i < std::size(aliases); ++i)
    b.AddField(levels[i].Column, QLatin1String(aliases[i]));
  QStringList order;
  // Runs from the outermost level inwards, so rows are sorted by container first and by item last.
  // The test comes before the decrement, which lets the unsigned index reach 0 and end without
  // wrapping round.
  for (size_t i = levels.size(); i-- > 0;) {
    const TMyLevel& level = levels[i];
    // A level with a known object has the same value in every row, so it needs no place in the
    // order.
    if (level.Object) {
      b.AddComparison(level.Column, NameOf(level.Object), coEqual, true);
      continue;
    }
    order << (level.OrderColumn.isEmpty() ? level.Column : level.OrderColumn);
    // The filter names belong to the outermost level: table names both for a table list and for
    // the columns of a whole database. They are not applied when that level is already fixed to
    // one object. An empty list is skipped, as IN () is not valid SQL.
    if (i + 1 == levels.size() && !c.FilterNames.isEmpty()) b.AddInList(level.Column, c.FilterNames, true);
  }
  // With every level fixed there is nothing left to sort by.
  if (!order.isEmpty()) b.SetOrderByFields(order);
}

void TMySQLMetaDataManager::Show(TMyQueryContext& c, const QString& text, TMetaObject* likeObject) {
  QString sql = text;
  // The name is escaped as a pattern first and quoted as a string second, since the server undoes
  // the two in the opposite order.
  if (likeObject) sql += QStringLiteral(" LIKE ") + c.Quote(LikePattern(NameOf(likeObject)));
  c.Builder.SetSQLPrefix(sql);
}

void TMySQLMetaDataManager::GetCurrentUserQuery(TMyQueryContext& c) const {
  c.Builder.SetSQLPrefix(QStringLiteral("SELECT USER() AS name"));
}

// The GLOBAL keyword was introduced in 4.0.3, and older servers would reject it.
void TMySQLMetaDataManager::GetVariablesQuery(TMyQueryContext& c) const {
  // A change writes the server's setting (SET GLOBAL): the list shows the same values, not the
  // connection's session copies, which a change does not reach.
  Show(c, IsAtLeast(c, 4, 0, 3) ? QStringLiteral("SHOW GLOBAL VARIABLES") : QStringLiteral("SHOW VARIABLES"),
       c.Variable);
}

void TMySQLMetaDataManager::GetUsersQuery(TMyQueryContext& c) const {
  TSelectQueryBuilder& b = c.Builder;
  if (CanReadUserTable(c)) {
    BuildSkeleton(c, QStringLiteral("mysql.user"), {{kAccount, c.User}}, QString());
    b.AddField(QStringLiteral("user"), QStringLiteral("user_name"));
    b.AddField(QStringLiteral("host"), QStringLiteral("host_name"));
    if (IsAtLeast(c, 5, 6, 7)) b.AddField(QStringLiteral("password_expired"));
    // Where the server has roles, they are stored in mysql.user next to the users. MariaDB marks
    // them in is_role. MySQL creates a role as a locked account with an expired password, so an
    // account lacking either mark counts as a user. This condition must stay the opposite of the
    // one in GetRolesQuery, or an account would appear in both lists or in neither.
    if (c.Database->ServerHasRoles()) {
      if (c.Database->IsMariaDB())
        b.AddComparison(QStringLiteral("is_role"), QStringLiteral("N"), coEqual, true);
      else
        b.AddWhere(QStringLiteral("(password_expired = 'N') OR (account_locked = 'N')"));
    }
    return;
  }
  // These servers have no information_schema, so without access to mysql.user the current user is
  // the only one that can be shown.
  if (!IsAtLeast(c, 5, 0, 0)) {
    GetCurrentUserQuery(c);
    return;
  }
  // USER_PRIVILEGES has one row per privilege, so an account with ten privileges would otherwise
  // be listed ten times.
  b.SetDistinct(true);
  BuildSkeleton(c, QStringLiteral("information_schema.USER_PRIVILEGES"),
                {{QStringLiteral("GRANTEE"), c.User}}, QString());
}

void TMySQLMetaDataManager::GetRolesQuery(TMyQueryContext& c) const {
  // Roles can be told from users only by columns of mysql.user, so without access to it no query
  // is built.
  if (!CanReadUserTable(c)) return;
  TSelectQueryBuilder& b = c.Builder;
  if (c.Database->IsMariaDB()) {
    // A MariaDB role has no host part, so its name is the user column alone. The MySQL branch
    // below uses the full account.
    BuildSkeleton(c, QStringLiteral("mysql.user"), {{QStringLiteral("user"), c.Role}}, QString());
    b.AddComparison(QStringLiteral("is_role"), QStringLiteral("Y"), coEqual, true);
    return;
  }
  BuildSkeleton(c, QStringLiteral("mysql.user"), {{kAccount, c.Role}}, QString());
  // Both marks are required here, as a user may well be only locked or only have an expired
  // password.
  b.AddComparison(QStringLiteral("password_expired"), QStringLiteral("Y"), coEqual, true);
  b.AddComparison(QStringLiteral("account_locked"), QStringLiteral("Y"), coEqual, true);
}

void TMySQLMetaDataManager::GetSequencesQuery(TMyQueryContext& c) const {
  // Sequences exist in MariaDB from 10.3 on. For other servers the Builder is left untouched.
  if (!c.Database->IsMariaDBVersion(10, 3, 0)) return;
  TMetaObject* sequence =
      c.Object && c.Object->InheritsFrom(TMetaGenerator::StaticClass()) ? c.Object : nullptr;
  BuildSkeleton(c, QStringLiteral("information_schema.TABLES"), {{QStringLiteral("TABLE_NAME"), sequence}},
                QStringLiteral("TABLE_SCHEMA"));
  // MariaDB lists sequences among the tables, told apart by this type. GetTablesQuery does not ask
  // for the type, so a sequence does not show up as a table as well.
  c.Builder.AddComparison(QStringLiteral("TABLE_TYPE"), QStringLiteral("SEQUENCE"), coEqual, true);
}

void TMySQLMetaDataManager::GetUDFsQuery(TMyQueryContext& c) const {
  TSelectQueryBuilder& b = c.Builder;
  // mysql.func belongs to the whole server, so there is no database to compare with, and the
  // single level is written out here without BuildSkeleton.
  b.AddField(QStringLiteral("name"));
  b.SetFrom(QStringLiteral("mysql.func"));
  if (c.FullDetails()) {
    b.AddFields({QStringLiteral("ret"), QStringLiteral("dl")});
    b.AddField(QStringLiteral("type"), QStringLiteral("function_type"));
  }
  if (c.UDF)
    b.AddComparison(QStringLiteral("name"), NameOf(c.UDF), coEqual, true);
  else
    b.SetOrderBy(QStringLiteral("name"));
}

void TMySQLMetaDataManager::GetRemoteServersQuery(TMyQueryContext& c) const {
  QString sql = QStringLiteral("SELECT SRV.Server_name AS name, SRV.* FROM mysql.servers SRV");
  // The context has no member for remote servers, so the object itself is tested; an object below
  // one would not narrow the query.
  if (c.Object && c.Object->InheritsFrom(TMyRemoteServer::StaticClass()))
    sql += QStringLiteral(" WHERE SRV.Server_name = ") + c.Quote(NameOf(c.Object));
  c.Builder.SetSQLPrefix(sql);
}

bool TMySQLMetaDataManager::CanQueryGrants(TMyQueryContext& c) const {
  // The container may be a parent of the object, but the database has to be the object itself.
  // Otherwise every object would qualify, since each lies in some database.
  return c.FieldContainer || c.Object->InheritsFrom(TMetaDatabase::StaticClass());
}

// Lays down the parts that grant queries have in common and leaves the source to the Build methods
// of the generation. An object without grants leaves the Builder untouched.
void TMySQLMetaDataManager::BuildGrantsQuery(TMyQueryContext& c) const {
  if (!CanQueryGrants(c)) return;
  TSelectQueryBuilder& b = c.Builder;
  const bool informationSchema = IsAtLeast(c, 5, 0, 0);
  // A field container takes precedence over a routine, in the same order as the choice of the
  // Build method below.
  const bool routine = c.Routine != nullptr && c.FieldContainer == nullptr;
  if (!informationSchema) {
    // The old grant tables keep user and host in separate columns, so the grantee is put together
    // from them.
    b.AddField(kAccount, QStringLiteral("GRANTEE"));
    b.SetOrderByFields({QStringLiteral("host"), QStringLiteral("user")});
  } else if (!routine) {
    b.AddFields(
        {QStringLiteral("GRANTEE"), QStringLiteral("PRIVILEGE_TYPE"), QStringLiteral("IS_GRANTABLE")});
  }
  // Reading the tables of the mysql database needs rights that the account may lack. This concerns
  // every grant query before 5.0 and routine grants in later versions. The privilege views of
  // information_schema can be queried by any account, so the other cases carry on. The fallback
  // shows the grants of the current user only.
  if (!CanReadUserTable(c) && (!informationSchema || routine)) {
    // The short form without an account is understood from 4.1 on; an older server has to be told
    // the account by name.
    if (IsAtLeast(c, 4, 1, 0)) {
      b.SetSQLPrefix(QStringLiteral("SHOW GRANTS"));
    } else {
      TMyHost* host = c.Database->GetMyHost();
      b.SetSQLPrefix(QStringLiteral("SHOW GRANTS FOR %1").arg(host ? host->GetCurrentUser() : QString()));
    }
    return;
  }
  if (c.FieldContainer)
    BuildTableGrantsQuery(c);
  else if (routine)
    BuildRoutineGrantsQuery(c);
  else
    BuildDatabaseGrantsQuery(c);
  // The two privilege views share the TABLE_SCHEMA column, so the database comparison is added
  // here once. Routine grants come from a table without that column and have already set their own
  // comparison and order.
  if (informationSchema && !routine) {
    b.AddComparison(QStringLiteral("TABLE_SCHEMA"), DatabaseName(c), coEqual, true);
    b.SetOrderByFields({QStringLiteral("GRANTEE")});
  }
}

// ---------------------------------------------------------------------------------------------------

QString GetMySQLErrorToken(const QString& message) {
  static const QRegularExpression nearText(QStringLiteral("near '(.*)' at line (\\d+)"),
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression missing(QStringLiteral("'(.*)' doesn't exist"));
  static const QRegularExpression unknownColumn(QStringLiteral("Unknown column '(.*)' in"));
  // The patterns are tried in turn and the first match decides. The result is the piece of SQL
  // that the message complains about, or an empty string when no pattern fits.
  if (const auto m = nearText.match(message); m.hasMatch()) return m.captured(1);
  if (const auto m = missing.match(message); m.hasMatch()) {
    const QString name = m.captured(1);
    // The server puts the database before the table name: "Table 'shop.items' doesn't exist" gives
    // items. The cut is made at the first dot, so further dots stay in the name.
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1);
  }
  // Unlike a table name, a column keeps its qualifier: "Unknown column 't.x' in 'where clause'"
  // gives t.x.
  if (const auto m = unknownColumn.match(message); m.hasMatch()) return m.captured(1);
  return QString();
}

// ---------------------------------------------------------------------------------------------------
// The query manager

namespace {

using TRequest = void (*)(const TMySQLMetaDataManager&, TMyQueryContext&);

// The common path from an object to its query text. The request is a plain function pointer, so
// only lambdas without captures can be passed, and whatever a query needs has to travel in the
// context.
void Compose(TMetaObject* object, TMetaDatabase* database, int flags, const TMetadataFilter* filter,
             TRequest request, QString& text) {
  // Cleared first, so a caller gets an empty text and not an old query when no context can be
  // made.
  text.clear();
  std::unique_ptr<TMyQueryContext> c = TMySQLMetaDataManager::MakeContext(object, database, flags, filter);
  if (!c) return;
  request(TMySQLMetaDataManager::Pick(c->Database->GetServerVersion()), *c);
  text = c->Builder.GetSQL();
}

}  // namespace

TSelectQueryBuilderClass TMySQLQueryManager::TClassMethods::GetSelectQueryBuilderClass() const {
  return TSelectQueryBuilderClass::Of<TMySelectQueryBuilder>();
}

// Gives a builder the escape mode by the same rule as MakeContext, with Backslash when there is no
// connection. A builder of another class, a null object or a database of another kind is left as
// it is.
void TMySQLQueryManager::TClassMethods::PrepareSelectQueryBuilder(TSelectQueryBuilder* builder,
                                                                  TMetaObject* object) const {
  auto* my = dynamic_cast<TMySelectQueryBuilder*>(builder);
  TMyDatabase* database = nullptr;
  if (!my || !object || !AsMyDatabase(object->GetDatabase(), database)) return;
  TMyHost* host = database->GetMyHost();
  TMyConnection* connection = host ? host->GetMyConnection() : nullptr;
  my->Mode = connection ? connection->GetEscapeMode() : TMySQLEscapeMode::Backslash;
}

// Defines a method that passes one manager call to Compose. The Call argument is pasted into the
// lambda and uses its parameter c by name, so that parameter cannot be renamed alone. The class
// parameter has no name because these queries do not depend on it, and there is no name filter.
#define VG_MY_REQUEST(Method, Call)                                                                \
  void TMySQLQueryManager::TClassMethods::Method(TMetaObject* object, TMetaDatabase* database,     \
                                                 TVGObjectClass, int flags, QString& text) const { \
    Compose(                                                                                       \
        object, database, flags, nullptr,                                                          \
        [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.Call; }, text);                 \
  }
// The general interface speaks of groups and generators, which are answered here with roles and
// sequences. Procedures and functions share one manager method and differ only in its flag.
VG_MY_REQUEST(GetDatabasesQuery, GetDatabasesQuery(c))
VG_MY_REQUEST(GetUsersQuery, GetUsersQuery(c))
VG_MY_REQUEST(GetGroupsQuery, GetRolesQuery(c))
VG_MY_REQUEST(GetVariablesQuery, GetVariablesQuery(c))
VG_MY_REQUEST(GetViewsQuery, GetViewsQuery(c))
VG_MY_REQUEST(GetProceduresQuery, GetRoutinesQuery(c, false))
VG_MY_REQUEST(GetFunctionsQuery, GetRoutinesQuery(c, true))
VG_MY_REQUEST(GetGeneratorsQuery, GetSequencesQuery(c))
VG_MY_REQUEST(GetUDFsQuery, GetUDFsQuery(c))
VG_MY_REQUEST(GetIndexesQuery, GetIndexesQuery(c))
VG_MY_REQUEST(GetForeignKeysQuery, GetForeignKeysQuery(c))
VG_MY_REQUEST(GetTriggersQuery, GetTriggersQuery(c))
VG_MY_REQUEST(GetIndexPartsQuery, GetIndexPartsQuery(c))
VG_MY_REQUEST(GetForeignKeyPartsQuery, GetForeignKeyPartsQuery(c))
#undef VG_MY_REQUEST

void TMySQLQueryManager::TClassMethods::GetParametersQuery(TMetaObject* object, TMetaDatabase* database,
                                                           TVGObjectClass refreshedClass, int flags,
                                                           QString& text) const {
  text.clear();
  // Tested here because MakeContext asserts that the object is not null.
  if (!object) return;
  std::unique_ptr<TMyQueryContext> c = TMySQLMetaDataManager::MakeContext(object, database, flags, nullptr);
  if (!c) return;
  // This is why the method does not use Compose: the refreshed class has to be in the context
  // before the manager runs. Without it, a refresh of a whole routine list could not tell the
  // parameters of functions from those of procedures.
  c->RefreshedClass = refreshedClass;
  TMySQLMetaDataManager::Pick(c->Database->GetServerVersion()).GetParametersQuery(*c);
  text = c->Builder.GetSQL();
}

void TMySQLQueryManager::TClassMethods::GetProcessesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int,
                                                          QString& text) const {
  // The statement is the same for all supported generations and needs no object, so no context is
  // made.
  text = QStringLiteral("SHOW FULL PROCESSLIST");
}

void TMySQLQueryManager::TClassMethods::GetTablesQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int flags, TMetadataFilter& filter,
                                                       QString& text) const {
  // The filter reaches the query through the context and BuildSkeleton. The SHOW generations do
  // not look at it, so before 5.0 the statement can return more tables than were asked for.
  Compose(
      object, database, flags, &filter,
      [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetTablesQuery(c); }, text);
}

void TMySQLQueryManager::TClassMethods::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int flags, TMetadataFilter& filter,
                                                       QString& text) const {
  // The filter holds names of containers, not of columns, and takes effect only when the columns
  // of a whole database are read.
  Compose(
      object, database, flags, &filter,
      [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetFieldsQuery(c); }, text);
}

void TMySQLQueryManager::TClassMethods::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object,
                                                             TMetaDatabase* database,
                                                             TVGObjectClass refreshedClass, int flags,
                                                             TMetadataFilter& filter, QString& text) const {
  // Picks the manager call for the item classes that are particular to MySQL. Null means the class
  // is not one of them, and the base class then builds the query.
  TRequest request = nullptr;
  if (itemClass.InheritsFrom(TMyCharacterSet::StaticClass()))
    request = [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetCharsetsQuery(c); };
  else if (itemClass.InheritsFrom(TMyCollation::StaticClass()))
    request = [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetCollationsQuery(c); };
  else if (itemClass.InheritsFrom(TMyEvent::StaticClass()))
    request = [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetEventsQuery(c); };
  else if (itemClass.InheritsFrom(TMyCustomPartition::StaticClass()))
    request = [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetPartitionsQuery(c); };
  else if (itemClass.InheritsFrom(TMyRemoteServer::StaticClass()))
    request = [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.GetRemoteServersQuery(c); };
  if (!request) {
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                              flags, filter, text);
    return;
  }
  // The name filter is not passed on, so these lists are narrowed only by the object itself.
  Compose(object, database, flags, nullptr, request, text);
}

void TMySQLQueryManager::TClassMethods::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  text.clear();
  if (!object) return;
  // The object brings its own database here, as the caller supplies none. BuildGrantsQuery decides
  // whether this kind of object has grants at all.
  Compose(
      object, object->GetDatabase(), 0, nullptr,
      [](const TMySQLMetaDataManager& m, TMyQueryContext& c) { m.BuildGrantsQuery(c); }, text);
}

void TMySQLQueryManager::TClassMethods::GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const {
  text.clear();
  if (!grantee) return;
  QString user, host;
  // The name is taken apart and put together again, so that user and host go into the statement as
  // separate parts, written for the connection's escape mode.
  SplitAccountName(grantee->GetName(), user, host, false);
  TMyDatabase* database = nullptr;
  // A grantee whose database is not a TMyDatabase leads to no connection, and the mode falls back
  // to Backslash, as in MakeContext. The statement is still built.
  TMyHost* myHost = AsMyDatabase(grantee->GetDatabase(), database) ? database->GetMyHost() : nullptr;
  TMyConnection* connection = myHost ? myHost->GetMyConnection() : nullptr;
  text = QStringLiteral("SHOW GRANTS FOR %1")
             .arg(FormatAccountName(user, host, true,
                                    connection ? connection->GetEscapeMode() : TMySQLEscapeMode::Backslash));
}
