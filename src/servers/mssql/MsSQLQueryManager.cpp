/*
 * Builds the catalog statements by which the metadata model reads an MS SQL server: object lists,
 * table children, principals and grants, extended properties, dependencies, processes and logs.
 * The code here only composes text; a method that has nothing to read leaves its text empty.
 * BuildObjectListQuery chooses a query by the class of the wanted items. Most queries exist in two
 * forms, sys views from major version 9 on and the older sys tables before, and give their results
 * mostly the same column aliases. TMsQueryBuilder adds columns, joins and filters piece by piece
 * to one select builder, so the pieces of a query share fixed table aliases such as o, ns, u, t
 * and p, and a piece that names an alias needs the piece that joins it.
 */
#include "MsSQLQueryManager.h"

#include "MsSQLClrTriggers.h"
#include "MsSQLTriggers.h"

#include "MetaConstraints.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "MsSQLClrTriggers.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLPermissions.h"
#include "MsSQLServer.h"
#include "MsSQLUsers.h"
#include "uException.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using M = TMsQueryManager::TClassMethods;
using TBuilder = TMsSelectQueryBuilder;

// Gives null both for a null pointer and for a database of another kind; MS_BEGIN_QUERY turns that
// null into an empty query text.
TMsDataBase* AsMsDatabase(TMetaDatabase* database) {
  return dynamic_cast<TMsDataBase*>(database);
}

// Tests one bit and ignores the rest of the flags. With the bit set the queries add columns such
// as dates, definitions, storage or bound objects; without it a list stays at names and basic
// state.
bool IsDetail(int flags) {
  return (flags & kMsDetailsFlag) != 0;
}

// Major version 9 is SQL Server 2005, the first with the sys catalog views; 8 (2000) and 7 take
// the old system tables. The pointer is used without a test, so callers check the database first.
bool Is2005(TMsDataBase* db) {
  return db->GetMajorVersion() >= 9;
}

// QString::arg replaces every occurrence of %1, so a format may name the alias more than once and
// still take one argument.
QString Fmt(const QString& format, const QString& a) {
  return format.arg(a);
}

// (left = right)
QString Eq(const QString& left, const QString& right) {
  // The parentheses keep the equality whole when a caller strings several together with AND, as
  // the index column joins do.
  return u'(' + left + QStringLiteral(" = ") + right + u')';
}

// CASE (value) WHEN when THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END
QString BitCase(const QString& value, const QString& when) {
  // A NULL value matches no WHEN and so falls to ELSE: the column is 0, not NULL, where an outer
  // join found no row. Both texts go in by a single arg call, so a percent sign inside the value
  // is not taken for a placeholder.
  return QStringLiteral("(CASE (%1) WHEN %2 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END)").arg(value, when);
}

// CASE (value & mask) WHEN mask THEN 1 ELSE 0 END, as a bit.
QString BitFlag(const QString& value, const QString& mask) {
  // Compares with the whole mask, so every bit of it must be set. A status of 0x90 with the mask
  // 0x80 leaves 0x80, which equals the mask and gives 1; a status of 0x10 leaves 0 and gives 0.
  return BitCase(value + QStringLiteral(" & ") + mask, mask);
}

// Property values are sql_variant, which a reader would get in whatever type they were stored; the
// cast makes them text. A sql_variant holds at most 8000 bytes, so an nvarchar value fits whole,
// while a varchar value is cut after 4000 characters.
QString CommentCast(const QString& value) {
  return QStringLiteral("CAST(%1 AS nvarchar(4000))").arg(value);
}

// A literal zero typed as bit, so a flag that does not apply has the same column type as the real
// flag it stands in for.
const QString kZeroBit = QStringLiteral("CAST(0 AS bit)");
const QString kObjectComment = QStringLiteral("Object comment");
const QString kCommentJoin = QStringLiteral("Joining with sys.extended_properties to define object comment");

// The levels of a context object, innermost first; each may be null.
struct TLevels {
  // Set when the query is for one single column, index, key or constraint. AddTableChildFilter
  // then compares the names of all three levels and sets no order.
  TMetaObject* Item = nullptr;
  // The table, view or other field container. Set without Item, it means all children of that one
  // container.
  TMetaObject* Container = nullptr;
  // The schema. Alone, it means the children of every container in that schema; with all three
  // null the query covers the database.
  TMetaObject* Schema = nullptr;
};

// Only the two inner classes vary from query to query; the outer level is the schema class in each
// case.
TLevels Levels3(TMetaObject* object, TVGObjectClass item, TVGObjectClass container) {
  TLevels levels;
  DecomposeObject3(object, item, container, TMsNameSpace::ClassRef(), levels.Item, levels.Container,
                   levels.Schema);
  return levels;
}

// The loader columns of an object that lives in a table (a column, index, key, constraint), its
// FROM and the joins to its table and schema, and the system-object rule.
struct TTableChild {
  // The bare catalog table; AddTableChildColumns appends the alias itself.
  QString FromTable;
  // Used both in FROM and as the prefix of the child's columns. The expressions a caller adds
  // afterwards must spell the same alias, for instance COLUMNS or FOREIGN_KEYS.
  QString Alias;
  QString OidExpr;  // empty: <alias>.object_id (2005) or <alias>.id (2000)
  // The child's column that holds the id of its table: object_id for columns and indexes,
  // parent_object_id for keys and constraints, or id and parent_obj in the old tables.
  QString ParentColumn;
  // False adds the condition that leaves out children of tables shipped with the server.
  bool ShowSystem = false;
  // False drops the is_system_object column but does not touch the filter, which ShowSystem
  // decides.
  bool AddIsSystem = true;
  // Reads create_date and modify_date from the child, which the old sysobjects table does not have
  // under those names. The callers set it on the 2005 form only.
  bool AddDates = false;
};

// Lays the base that the callers build on: the child's own id and name, then its table under
// contoid and contname, its schema under contcontoid and contcontname. The aliases TABLES and
// SCHEMAS joined here are the ones AddTableChildFilter, AddIdentityColumns and the comment joins
// of the callers refer to, so this must be part of the same query.
void AddTableChildColumns(TBuilder& b, bool is2005, const TTableChild& c) {
  const QString& a = c.Alias;
  const QString tableId = is2005 ? QStringLiteral("TABLES.object_id") : QStringLiteral("TABLES.id");
  // For a column the default gives COLUMNS.object_id, which is the id of its table, not one of its
  // own: all columns of one table carry the same oid. Indexes pass their own expression for that
  // reason, so that a key's index carries the constraint's id.
  const QString oid = !c.OidExpr.isEmpty() ? c.OidExpr : a + (is2005 ? u".object_id"_s : u".id"_s);
  b.AddField(oid, QStringLiteral("oid"));
  b.AddField(a + QStringLiteral(".[name]"), QStringLiteral("name"));
  b.AddField(tableId, QStringLiteral("contoid"));
  b.AddField(QStringLiteral("TABLES.[name]"), QStringLiteral("contname"));
  b.AddField(is2005 ? u"SCHEMAS.schema_id"_s : u"SCHEMAS.uid"_s, QStringLiteral("contcontoid"));
  b.AddField(QStringLiteral("SCHEMAS.[name]"), QStringLiteral("contcontname"));
  if (c.AddDates) {
    b.AddField(a + QStringLiteral(".create_date"), QStringLiteral("create_date"));
    b.AddField(a + QStringLiteral(".modify_date"), QStringLiteral("modify_date"));
  }
  // The test is on the table's id, so a child counts as a system object exactly when its table
  // does.
  const QString shipped = QStringLiteral("objectproperty(%1, 'IsMSShipped')").arg(tableId);
  if (c.AddIsSystem)
    b.AddField(QStringLiteral("CAST(%1 AS bit)").arg(shipped), QStringLiteral("is_system_object"));
  b.SetFrom(c.FromTable + u' ' + a);
  if (is2005) {
    // sys.all_objects rather than sys.tables, because the containers of columns and indexes
    // include views. The inner join also drops children whose parent is not an object in that
    // view.
    b.AddJoin(jkInner, QStringLiteral("sys.all_objects TABLES"), Eq(tableId, a + u'.' + c.ParentColumn));
    b.AddJoin(jkInner, QStringLiteral("sys.schemas SCHEMAS"),
              Eq(u"SCHEMAS.schema_id"_s, u"TABLES.schema_id"_s));
  } else {
    // Before 2005 the owner of an object is its schema, so sysusers plays the part of sys.schemas
    // and uid that of schema_id.
    b.AddJoin(jkInner, QStringLiteral("sysobjects TABLES"), Eq(tableId, a + u'.' + c.ParentColumn));
    b.AddJoin(jkInner, QStringLiteral("sysusers SCHEMAS"), Eq(u"SCHEMAS.uid"_s, u"TABLES.uid"_s));
  }
  // OBJECTPROPERTY gives NULL where it cannot answer for an id, and NULL = 0 is not true, so such
  // a row is left out as well.
  if (!c.ShowSystem) b.AddWhere(shipped + QStringLiteral(" = 0"));
}

// The standard filter and order of table children by the deepest level the context resolved to.
void AddTableChildFilter(TBuilder& b, const TLevels& levels, const QString& itemName, const QString& orderKey,
                         const TMetadataFilter* filter = nullptr) {
  // Picks conditions by the innermost level present and orders by whatever is still open. For a
  // context of schema dbo alone: the schema is compared, and the rows are ordered by table name,
  // then by orderKey. The aliases are those of AddTableChildColumns.
  const QString schemaName = QStringLiteral("SCHEMAS.[name]");
  const QString tableName = QStringLiteral("TABLES.[name]");
  if (levels.Item) {
    // One object is wanted, so there is no ORDER BY. A level that did not resolve is compared as
    // an empty name instead of being dereferenced.
    b.AddComparison(schemaName, levels.Schema ? levels.Schema->GetName() : QString(), coEqual, true);
    b.AddComparison(tableName, levels.Container ? levels.Container->GetName() : QString(), coEqual, true);
    b.AddComparison(itemName, levels.Item->GetName(), coEqual, true);
  } else if (levels.Container) {
    // The table is fixed here, so orderKey alone orders the rows: the column number for columns,
    // the name for checks and foreign keys.
    b.AddComparison(schemaName, levels.Schema ? levels.Schema->GetName() : QString(), coEqual, true);
    b.AddComparison(tableName, levels.Container->GetName(), coEqual, true);
    b.SetOrderBy(orderKey);
  } else if (levels.Schema) {
    b.AddComparison(schemaName, levels.Schema->GetName(), coEqual, true);
    // A filter can still narrow the tables inside a given schema; its schema names are not looked
    // at, since the context has already named the schema.
    if (filter) b.AddInList(tableName, ObjectIdentifiersToNames(filter->Objects), true);
    b.SetOrderBy(tableName + QStringLiteral(", ") + orderKey);
  } else {
    if (filter) {
      b.AddInList(schemaName, ObjectIdentifiersToNames(filter->NameSpaces), true);
      b.AddInList(tableName, ObjectIdentifiersToNames(filter->Objects), true);
    }
    // Sorting by schema before table keeps the rows of one table together even when two schemas
    // hold tables of the same name.
    b.SetOrderBy(schemaName + QStringLiteral(", ") + tableName + QStringLiteral(", ") + orderKey);
  }
}

// The comment of an object, column or index: a LEFT OUTER JOIN of the extended properties on the
// equalities given (the property name last), the value cast to nvarchar(4000).
void JoinComment(TBuilder& b, bool is2005, const QList<QPair<QString, QString>>& keys) {
  // The join is an outer one, so an object without a comment keeps its row with a NULL comment.
  // MS_Description is the property name under which the common SQL Server tools store an object's
  // description. The keys must pin down one property, or the object's row is multiplied.
  b.AddField(CommentCast(QStringLiteral("EX_PROPERTIES.[value]")), QStringLiteral("comment"), kObjectComment);
  QList<TConditionPair> pairs;
  for (const auto& key : keys)
    pairs << MakeConditionPair(u"EX_PROPERTIES."_s + key.first, key.second, false, coEqual);
  pairs << MakeConditionPair(u"EX_PROPERTIES.[name]"_s, u"'MS_Description'"_s, false, coEqual);
  b.AddJoinConditions(jkLeftOuter,
                      is2005 ? u"sys.extended_properties EX_PROPERTIES"_s : u"sysproperties EX_PROPERTIES"_s,
                      kCommentJoin, pairs);
}

// Ids are unique only within a class: with the same major_id, minor_id 3 means column 3 under
// class 1 and index 3 under class 7. Without the class a column could receive the comment of an
// index.
void JoinClassComment2005(TBuilder& b, const QString& major, const QString& minor, const QString& cls) {
  JoinComment(b, true, {{u"major_id"_s, major}, {u"minor_id"_s, minor}, {u"[class]"_s, cls}});
}

// The type plays the part of the class in sysproperties but is numbered differently: a column's
// comment is type 4 here and class 1 from 2005 on, so the number cannot be carried over from the
// other form.
void JoinTypedComment2000(TBuilder& b, const QString& id, const QString& smallId, const QString& type) {
  JoinComment(b, false, {{u"id"_s, id}, {u"smallid"_s, smallId}, {u"[type]"_s, type}});
}

// The id is 0 for a column with no bound rule, which matches no object; the outer joins then leave
// both names NULL and the column's row stays.
void AddBoundRuleColumns(TBuilder& b, bool is2005, const QString& ruleId) {
  b.AddField(QStringLiteral("RULES.[name]"), QStringLiteral("rule_name"));
  b.AddField(QStringLiteral("RULE_SCHEMAS.[name]"), QStringLiteral("rule_schema"));
  if (is2005) {
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.objects RULES"), Eq(u"RULES.object_id"_s, ruleId),
              QStringLiteral("Joining with sys.objects table to define column binded rule"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.schemas RULE_SCHEMAS"),
              Eq(u"RULE_SCHEMAS.schema_id"_s, u"RULES.schema_id"_s),
              QStringLiteral("Joining with sys.schemas table to define rule's schema"));
  } else {
    b.AddJoin(jkLeftOuter, QStringLiteral("sysobjects RULES"), Eq(u"RULES.id"_s, ruleId),
              QStringLiteral("Joining with sys.objects table to define column binded rule"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sysusers RULE_SCHEMAS"), Eq(u"RULE_SCHEMAS.uid"_s, u"RULES.uid"_s),
              QStringLiteral("Joining with sys.schemas table to define rule's schema"));
  }
}

// The descriptive texts that go with the joins are shared by both catalog forms and speak of the
// sys views even where the old tables are joined.
const QString kUserTypeJoin = QStringLiteral("Joining with sys.types table to define column data type");
const QString kSystemTypeJoin =
    QStringLiteral("Joining with sys.types table to define underlying system datatype");

// typename, system_type_name, size (the precision), prec (the scale), length (bytes).
void AddColumnTypeColumns(TBuilder& b, bool is2005, const QString& a) {
  // Mind the aliases: size carries the precision and prec the scale. A decimal(10, 2) column gives
  // size 10 and prec 2. The length is in bytes, so nvarchar(50) gives 100, and a max type gives -1
  // from 2005 on.
  if (is2005) {
    // A built-in base type has equal user and system ids and comes by its bare name, such as int.
    // A type of the user's own comes with its schema, such as dbo.Phone, because two schemas may
    // define types of one name.
    b.AddField(QStringLiteral("(CASE WHEN %1.user_type_id = %1.system_type_id THEN USER_TYPES.[name] ELSE "
                              "SCHEMA_NAME(USER_TYPES.schema_id) + '.' + USER_TYPES.[name] END)")
                   .arg(a),
               QStringLiteral("typename"));
    b.AddField(QStringLiteral("SYSTEM_TYPES.[name]"), QStringLiteral("system_type_name"));
    b.AddField(a + QStringLiteral(".[precision]"), QStringLiteral("size"));
    b.AddField(a + QStringLiteral(".[scale]"), QStringLiteral("prec"));
    b.AddField(a + QStringLiteral(".[max_length]"), QStringLiteral("length"));
    b.AddJoin(jkInner, QStringLiteral("sys.types USER_TYPES"),
              Eq(u"USER_TYPES.user_type_id"_s, a + u".user_type_id"_s), kUserTypeJoin);
    // The base type is the row whose user_type_id equals the column's system_type_id. A CLR type
    // has no such row, so the join is outer: with an inner one the columns of that type would
    // vanish from the list.
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.types SYSTEM_TYPES"),
              Eq(u"SYSTEM_TYPES.user_type_id"_s, a + u".system_type_id"_s), kSystemTypeJoin);
  } else {
    // The old form gives the type name without an owner, unlike the branch above.
    b.AddField(QStringLiteral("USER_TYPES.[name]"), QStringLiteral("typename"));
    b.AddField(QStringLiteral("SYSTEM_TYPES.[name]"), QStringLiteral("system_type_name"));
    b.AddField(a + QStringLiteral(".prec"), QStringLiteral("size"));
    b.AddField(a + QStringLiteral(".scale"), QStringLiteral("prec"));
    b.AddField(a + QStringLiteral(".length"), QStringLiteral("length"));
    b.AddJoin(jkInner, QStringLiteral("systypes USER_TYPES"),
              Eq(u"USER_TYPES.xusertype"_s, a + u".xusertype"_s), kUserTypeJoin);
    b.AddJoin(jkLeftOuter, QStringLiteral("systypes SYSTEM_TYPES"),
              Eq(u"SYSTEM_TYPES.xusertype"_s, a + u".xtype"_s), kSystemTypeJoin);
  }
}

// 1 when the column is part of its table's primary key.
QString PrimaryKeyMembership(bool is2005, const QString& tableId, const QString& columnId) {
  // The subquery yields a single 1 or no row at all; no row counts as NULL, which BitCase turns
  // into 0. DISTINCT keeps it to one value, as a subquery used as a value must not return more.
  // The placeholders are filled by number, so %2 standing before %1 in the text does no harm.
  const QString query =
      is2005 ? QStringLiteral(
                   "SELECT DISTINCT 1 FROM sys.indexes INDEXES INNER JOIN sys.index_columns INDEX_PARTS "
                   "ON (INDEX_PARTS.object_id = INDEXES.object_id) AND (INDEX_PARTS.index_id = "
                   "INDEXES.index_id) AND (INDEX_PARTS.column_id = %2) WHERE (INDEXES.object_id = %1) "
                   "AND (INDEXES.is_primary_key = 1)")
             : QStringLiteral(
                   "SELECT DISTINCT 1 FROM sysindexes INDEXES INNER JOIN sysobjects TABLES ON "
                   "(TABLES.id = INDEXES.id) INNER JOIN sysindexkeys INDEX_PARTS ON (INDEX_PARTS.id = "
                   "INDEXES.id) AND (INDEX_PARTS.indid = INDEXES.indid) AND (INDEX_PARTS.colid = %2) "
                   "WHERE (INDEXES.id = %1) AND (INDEXES.status & 0x800 = 0x800)");
  return BitCase(u'(' + query.arg(tableId, columnId) + u')', u"1"_s);
}

// The bound default object or DEFAULT constraint of a column.
void AddColumnDefaultColumns(TBuilder& b, bool is2005, bool useDefaultObject) {
  // The id in default_object_id or cdefault can point to either of two things: a DEFAULT
  // constraint, whose parent is the table, or a stand-alone default object bound to the column,
  // whose parent is 0. The joins fetch whichever it is, and use_default_object tells them apart.
  const QString objectsJoin =
      QStringLiteral("Joining with sys.objects table to define column binded default");
  const QString schemasJoin = QStringLiteral("Joining with sys.schemas table to define default's schema");
  const QString parent = is2005 ? u"DEFAULT_OBJECTS.parent_object_id"_s : u"DEFAULT_OBJECTS.parent_obj"_s;
  b.AddField(QStringLiteral("DEFAULT_OBJECTS.[name]"), QStringLiteral("default_name"));
  b.AddField(QStringLiteral("DEFAULT_SCHEMAS.[name]"), QStringLiteral("default_schema"));
  if (useDefaultObject) b.AddField(parent, QStringLiteral("default_parent_object_id"));
  // From 2005 on the text comes from sys.default_constraints, which lists constraints only, so a
  // bound default object leaves default_value NULL. The old form reads syscomments, which holds
  // the text of both.
  b.AddField(is2005 ? u"DEFAULT_CONSTRS.[definition]"_s : u"DEFAULT_CONSTRS.text"_s,
             QStringLiteral("default_value"));
  // Parent 0 gives 1. A column with no default has a NULL parent from the outer join and so gives
  // 0, the same as a column with a constraint.
  b.AddField(useDefaultObject ? BitCase(parent, u"0"_s) : kZeroBit, QStringLiteral("use_default_object"));
  // The column keeps whether the server named its DEFAULT constraint, so a script of the column
  // does not write a server-made name as the user's own.
  if (is2005)
    b.AddField(QStringLiteral("DEFAULT_CONSTRS.is_system_named"), QStringLiteral("is_system_named"));
  if (is2005) {
    // Outer joins throughout, since a column without a default has to stay in the list.
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.objects DEFAULT_OBJECTS"),
              Eq(u"DEFAULT_OBJECTS.object_id"_s, u"COLUMNS.default_object_id"_s), objectsJoin);
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.schemas DEFAULT_SCHEMAS"),
              Eq(u"DEFAULT_SCHEMAS.schema_id"_s, u"DEFAULT_OBJECTS.schema_id"_s), schemasJoin);
    b.AddJoinConditions(
        jkLeftOuter, QStringLiteral("sys.default_constraints DEFAULT_CONSTRS"),
        QStringLiteral("Joining with sys.default_constraints table to define columns's default "
                       "constraints"),
        {MakeConditionPair(u"COLUMNS.default_object_id"_s, u"DEFAULT_CONSTRS.object_id"_s, false, coEqual),
         MakeConditionPair(u"COLUMNS.column_id"_s, u"DEFAULT_CONSTRS.parent_column_id"_s, false, coEqual)});
  } else {
    b.AddJoin(jkLeftOuter, QStringLiteral("sysobjects DEFAULT_OBJECTS"),
              Eq(u"DEFAULT_OBJECTS.id"_s, u"COLUMNS.cdefault"_s), objectsJoin);
    b.AddJoin(jkLeftOuter, QStringLiteral("sysusers DEFAULT_SCHEMAS"),
              Eq(u"DEFAULT_SCHEMAS.uid"_s, u"DEFAULT_OBJECTS.uid"_s), schemasJoin);
    b.AddJoin(jkLeftOuter, QStringLiteral("syscomments DEFAULT_CONSTRS"),
              Eq(u"DEFAULT_CONSTRS.id"_s, u"DEFAULT_OBJECTS.id"_s));
  }
}

// A column of untyped XML, or of another type, has no collection: the outer join finds nothing,
// and the concatenation with a NULL name is itself NULL, so xml_collection_name is NULL rather
// than a lone dot.
void AddXmlColumns(TBuilder& b) {
  b.AddField(QStringLiteral("COLUMNS.is_xml_document"), QStringLiteral("is_xml_document"));
  b.AddField(QStringLiteral("SCHEMA_NAME(XML_COLLECTIONS.schema_id) + '.' + XML_COLLECTIONS.[name]"),
             QStringLiteral("xml_collection_name"));
  b.AddJoin(
      jkLeftOuter, QStringLiteral("sys.xml_schema_collections XML_COLLECTIONS"),
      Eq(u"XML_COLLECTIONS.xml_collection_id"_s, u"COLUMNS.xml_collection_id"_s),
      QStringLiteral("Joining with sys.xml_schema_collections table to define column's xml properties"));
}

// The identity increment and seed of the container. The names are bracketed, so a table whose
// name holds a dot, a blank or a bracket still finds its identity.
void AddIdentityColumns(TBuilder& b) {
  // For a table named a.b in dbo this gives [dbo].[a.b]; unbracketed, the server would read the
  // dot as a separator and look for another object. IDENT_INCR and IDENT_SEED give NULL for a
  // table without an identity column. SCHEMAS and TABLES must be joined already.
  const QString name = QStringLiteral("QUOTENAME(SCHEMAS.[name]) + '.' + QUOTENAME(TABLES.[name])");
  b.AddField(QStringLiteral("IDENT_INCR(%1)").arg(name), QStringLiteral("ident_incr"));
  b.AddField(QStringLiteral("IDENT_SEED(%1)").arg(name), QStringLiteral("ident_seed"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsSelectQueryBuilder

QString TMsSelectQueryBuilder::QuoteValue(const QString& value) const {
  // Sends the builder's quoted values through the same function that the conditions written by
  // hand in this code use, so a name compares alike in both.
  return MsUnicodeLiteral(value);
}

// Moves the current SELECT into the collected text and empties the builder for the next one. The
// base class's GetSQL is called by name, so what is appended is its rendering of the current
// SELECT. The separator goes before the piece, which means the first piece needs an empty one.
void TMsSelectQueryBuilder::AppendToUnion(const QString& separator) {
  FUnionText += separator + TSelectQueryBuilder::GetSQL(false);
  Clear();
}

// The alias f is fixed, so a query can take this join once. Being an inner join, it drops an owner
// row that has no partition function.
void TMsSelectQueryBuilder::JoinPartitionFunction(const QString& ownerAlias, const QString& nameAlias,
                                                  const QString& idAlias) {
  AddField(QStringLiteral("f.name"), nameAlias);
  AddField(QStringLiteral("f.function_id"), idAlias);
  AddJoin(jkInner, QStringLiteral("sys.partition_functions f"),
          QStringLiteral("%1.function_id = f.function_id").arg(ownerAlias));
}

// Uses the fixed alias g, which AddFileGroupColumns and AddDataSpaceColumns use too, so it does
// not go together with them in one SELECT.
void TMsSelectQueryBuilder::JoinDataSpace(const QString& ownerAlias) {
  AddField(QStringLiteral("g.name"), QStringLiteral("groupname"));
  AddJoin(jkInner, QStringLiteral("sys.data_spaces g"),
          QStringLiteral("%1.data_space_id = g.data_space_id").arg(ownerAlias));
}

// Makes the owner's object available as o, the alias that most pieces of TMsQueryBuilder expect.
void TMsSelectQueryBuilder::JoinObjects(const QString& ownerAlias) {
  AddJoin(jkInner, QStringLiteral("sys.objects o"),
          QStringLiteral("%1.object_id = o.object_id").arg(ownerAlias));
}

// Adds nothing, not even an empty comment column, for a null database or before 2005. The minor id
// is not compared, so the class should be one whose entries have no sub-objects; with class 1 a
// table would come once for each commented column as well.
void TMsSelectQueryBuilder::AddClassCommentColumn(TMsDataBase* database, const QString& majorId,
                                                  int classNumber) {
  if (!database || !Is2005(database)) return;
  AddField(CommentCast(QStringLiteral("p.value")), QStringLiteral("comment"));
  AddJoin(jkLeftOuter, QStringLiteral("sys.extended_properties p"),
          QStringLiteral("p.class = %1 AND p.major_id = %2 AND p.name = 'MS_Description'")
              .arg(QString::number(classNumber), majorId));
}

// Turns binary into hexadecimal text on the server: 0x0105 comes back as 0105, with no 0x before
// it. The empty XML value is only the carrier on which the value method can be called. sql:column
// takes a column reference, so an expression cannot be passed here.
void TMsSelectQueryBuilder::AddHexBinaryField(const QString& column, const QString& alias) {
  AddField(
      QStringLiteral("CAST('' as xml).value('xs:hexBinary(sql:column(\"%1\"))', 'varchar(max)')").arg(column),
      alias);
}

// ---------------------------------------------------------------------------------------------------
// TMsQueryBuilder

TMsQueryBuilder::TMsQueryBuilder(TMsDataBase* database)
    : FDatabase(database), FBuilder(std::make_unique<TMsSelectQueryBuilder>()) {
  // The other methods use FDatabase without testing it, so a null is refused here once for all of
  // them. The database is held by plain pointer and must outlive the builder.
  if (!database) throw EAssertionFailed(QStringLiteral("A catalog query needs an MS SQL database"));
}

TMsQueryBuilder::~TMsQueryBuilder() = default;

bool TMsQueryBuilder::Is2005() const {
  // The leading colons reach the free function of the same name; unqualified, the name would find
  // this member, which takes no argument.
  return ::Is2005(FDatabase);
}

QString TMsQueryBuilder::VersionText(const QString& text2005, const QString& text2000) const {
  // Both texts have been built by the time one is chosen, so a caller pays for both and neither
  // may have side effects.
  return Is2005() ? text2005 : text2000;
}

// clang-format off
QString TMsQueryBuilder::ObjectsTable(const QString& a) const { return Fmt(VersionText(u"sys.all_objects %1"_s, u"sysobjects %1"_s), a); }
// These one-line methods give the two spellings of one catalog table or column for an alias, so
// that a query can be written once: ObjectIdOf("t") is t.object_id from 2005 on and t.id before.
// Mixing in a literal spelling breaks the other form.
QString TMsQueryBuilder::ObjectIdOf(const QString& a) const { return Fmt(VersionText(u"%1.object_id"_s, u"%1.id"_s), a); }
QString TMsQueryBuilder::ParentIdOf(const QString& a) const { return Fmt(VersionText(u"%1.parent_object_id"_s, u"%1.parent_obj"_s), a); }
QString TMsQueryBuilder::CreateDateOf(const QString& a) const { return Fmt(VersionText(u"%1.create_date"_s, u"%1.crdate"_s), a); }
// Resolves the name by a function, so it needs no join of the schemas. Before 2005 the owner's
// user name is the schema name.
QString TMsQueryBuilder::SchemaNameOf(const QString& a) const { return Fmt(VersionText(u"SCHEMA_NAME(%1.schema_id)"_s, u"USER_NAME(%1.uid)"_s), a); }
// Relies on a join the caller has made: ns from JoinSchemas, or u from JoinSysUsers2000. From 2005
// on u, where it is joined, is the principal that owns the object, which need not share the
// schema's name.
QString TMsQueryBuilder::OwnerNameColumn() const { return VersionText(u"ns.name"_s, u"u.name"_s); }
QString TMsQueryBuilder::ColumnsTable(const QString& a) const { return Fmt(VersionText(u"sys.all_columns %1"_s, u"syscolumns %1"_s), a); }
QString TMsQueryBuilder::ColumnIdOf(const QString& a) const { return Fmt(VersionText(u"%1.column_id"_s, u"%1.colid"_s), a); }
QString TMsQueryBuilder::ColumnDefaultIdOf(const QString& a) const { return Fmt(VersionText(u"%1.default_object_id"_s, u"%1.cdefault"_s), a); }
// Before 2005 the rule id sits in a column named domain, in syscolumns as in systypes.
QString TMsQueryBuilder::RuleIdOf(const QString& a) const { return Fmt(VersionText(u"%1.rule_object_id"_s, u"%1.domain"_s), a); }
QString TMsQueryBuilder::TypesTable(const QString& a) const { return Fmt(VersionText(u"sys.types %1"_s, u"systypes %1"_s), a); }
QString TMsQueryBuilder::TypeDefaultIdOf(const QString& a) const { return Fmt(VersionText(u"%1.default_object_id"_s, u"%1.tdefault"_s), a); }
QString TMsQueryBuilder::IndexesTable(const QString& a) const { return Fmt(VersionText(u"sys.indexes %1"_s, u"sysindexes %1"_s), a); }
QString TMsQueryBuilder::IndexIdOf(const QString& a) const { return Fmt(VersionText(u"%1.index_id"_s, u"%1.indid"_s), a); }
QString TMsQueryBuilder::IndexColumnsTable(const QString& a) const { return Fmt(VersionText(u"sys.index_columns %1"_s, u"sysindexkeys %1"_s), a); }
QString TMsQueryBuilder::DependenciesTable(const QString& a) const { return Fmt(VersionText(u"sys.sql_dependencies %1"_s, u"sysdepends %1"_s), a); }
QString TMsQueryBuilder::ReferencedObjectIdOf(const QString& a) const { return Fmt(VersionText(u"%1.referenced_major_id"_s, u"%1.depid"_s), a); }
// The number is 0 when the whole object is referenced, else that of the referenced column;
// AddColumnDependencies tells the two cases apart by it.
QString TMsQueryBuilder::ReferencedColumnIdOf(const QString& a) const { return Fmt(VersionText(u"%1.referenced_minor_id"_s, u"%1.depnumber"_s), a); }
QString TMsQueryBuilder::ExtendedPropertiesTable(const QString& a) const { return Fmt(VersionText(u"sys.extended_properties %1"_s, u"sysproperties %1"_s), a); }
// The two columns do the same job with different numbers, so a value passed for one form is wrong
// for the other: an index comment is class 7 but type 6.
QString TMsQueryBuilder::PropertyClassOf(const QString& a) const { return Fmt(VersionText(u"%1.class"_s, u"%1.type"_s), a); }
QString TMsQueryBuilder::PropertyMajorIdOf(const QString& a) const { return Fmt(VersionText(u"%1.major_id"_s, u"%1.id"_s), a); }
QString TMsQueryBuilder::PropertyMinorIdOf(const QString& a) const { return Fmt(VersionText(u"%1.minor_id"_s, u"%1.smallid"_s), a); }
// Empty before 2005, where the catalog has no such view. A caller must return early on an older
// server, as TypeDependentsQuery does, or its FROM would have no table.
QString TMsQueryBuilder::ColumnTypeUsagesTable(const QString& a) const { return Is2005() ? Fmt(u"sys.column_type_usages %1"_s, a) : QString(); }
QString TMsQueryBuilder::ParameterTypeUsagesTable(const QString& a) const { return Is2005() ? Fmt(u"sys.parameter_type_usages %1"_s, a) : QString(); }
// The property comes with its own SQL quotes, as in 'IsMsShipped' or N'IsTrigger'.
// ObjectPropertyExpr further down is the opposite: it adds the quotes itself and takes the
// property before the id.
QString TMsQueryBuilder::ObjectPropertyOf(const QString& id, const QString& p) { return QStringLiteral("OBJECTPROPERTY(%1, %2)").arg(id, p); }
QString TMsQueryBuilder::UnicodeLiteral(const QString& text) { return MsUnicodeLiteral(text); }
QString TMsQueryBuilder::ObjectNameOf(const QString& id) { return QStringLiteral("OBJECT_NAME(%1)").arg(id); }
QString TMsQueryBuilder::ColumnNameOf(const QString& o, const QString& c) { return QStringLiteral("COL_NAME(%1, %2)").arg(o, c); }
// Gives NULL for a reference to a whole object, as COL_NAME knows no column 0.
QString TMsQueryBuilder::ReferencedColumnNameOf(const QString& a) const { return ColumnNameOf(ReferencedObjectIdOf(a), ReferencedColumnIdOf(a)); }
QString TMsQueryBuilder::Coalesce(const QString& f, const QString& s) { return QStringLiteral("COALESCE(%1, %2)").arg(f, s); }
// clang-format on

void TMsQueryBuilder::AddObjectListColumns(int flags, const QString& nameExpression,
                                           const QString& fromText) {
  // The is_system alias matters beyond the loader: AddContainerFilter sorts by it when asked for
  // system objects first, so that option needs this method in the same query. Minor id 0 selects
  // the object's own comment, not those of its columns.
  AddObjectColumns(flags, nameExpression, fromText);
  FBuilder->AddField(ObjectPropertyOf(ObjectIdOf(u"o"_s), u"'IsMsShipped'"_s), QStringLiteral("is_system"));
  AddCommentColumn(QStringLiteral("0"), QString(), QString());
}

// Sets up the aliases the later pieces count on: o the object, ns its schema (2005 on) and u its
// owner. Another source can be given as fromText, but it too must be aliased o and have the
// columns named here.
void TMsQueryBuilder::AddObjectColumns(int flags, const QString& nameExpression, const QString& fromText) {
  TBuilder& b = *FBuilder;
  b.AddField(ObjectIdOf(u"o"_s), QStringLiteral("oid"));
  b.AddField(nameExpression.isEmpty() ? u"o.name"_s : nameExpression, QStringLiteral("name"));
  b.AddField(QStringLiteral("o.type"), QStringLiteral("type"));
  // There is no status from 2005 on; a literal 0 keeps the column in the result, so both forms
  // have the same shape.
  b.AddField(VersionText(u"0"_s, u"o.status"_s), QStringLiteral("status"));
  b.AddField(QStringLiteral("u.name"), QStringLiteral("owner"));
  b.AddField(VersionText(u"ns.schema_id"_s, u"u.uid"_s), QStringLiteral("contoid"));
  b.AddField(OwnerNameColumn(), QStringLiteral("contname"));
  b.SetFrom(fromText.isEmpty() ? ObjectsTable(u"o"_s) : fromText);
  // Before 2005 this adds nothing; the join of sysusers on the next line then supplies both the
  // schema and the owner.
  JoinSchemas(QStringLiteral("ns"), QStringLiteral("o"));
  JoinOwner(QStringLiteral("u"), QStringLiteral("ns"), QStringLiteral("o"));
  if (IsDetail(flags)) AddDateColumns(QStringLiteral("o"));
}

// Does nothing before 2005, so callers can ask for it without a version test.
void TMsQueryBuilder::JoinSchemas(const QString& s, const QString& o) {
  if (Is2005())
    FBuilder->AddJoin(jkInner, u"sys.schemas "_s + s, Eq(s + u".schema_id"_s, o + u".schema_id"_s));
}

// Exactly one of the two calls adds a join, depending on the version; the schema alias is used by
// the newer one alone.
void TMsQueryBuilder::JoinOwner(const QString& u, const QString& s, const QString& o) {
  JoinDatabasePrincipals(u, s, o);
  JoinSysUsers2000(u, o);
}

// An object's principal_id is NULL unless its ownership was changed, and then the owner of the
// schema owns it. Joining on the object's column alone would drop nearly every object.
void TMsQueryBuilder::JoinDatabasePrincipals(const QString& u, const QString& s, const QString& o) {
  if (Is2005())
    FBuilder->AddJoin(jkInner, u"sys.database_principals "_s + u,
                      Eq(u + u".principal_id"_s, Coalesce(o + u".principal_id"_s, s + u".principal_id"_s)));
}

// The counterpart of JoinDatabasePrincipals, silent from 2005 on. Here one user row is the owner
// and the schema at once.
void TMsQueryBuilder::JoinSysUsers2000(const QString& u, const QString& o) {
  if (!Is2005()) FBuilder->AddJoin(jkInner, u"sysusers "_s + u, Eq(u + u".uid"_s, o + u".uid"_s));
}

// For sources that exist from 2005 on, so there is no version test; the caller must have ensured
// the version. The CASE picks the same owner as the COALESCE in JoinDatabasePrincipals. The
// aliases ns, u and o are fixed.
void TMsQueryBuilder::JoinSchemaAndPrincipal() {
  FBuilder->AddJoin(jkInner, QStringLiteral("sys.schemas ns"), QStringLiteral("ns.schema_id = o.schema_id"));
  FBuilder->AddJoin(
      jkInner, QStringLiteral("sys.database_principals u"),
      QStringLiteral("u.principal_id = CASE WHEN o.principal_id IS NULL THEN ns.principal_id ELSE "
                     "o.principal_id END"));
}

// Before 2005 there is no date of change, and the modify_date column is then absent from the
// result rather than NULL.
void TMsQueryBuilder::AddDateColumns(const QString& alias) {
  FBuilder->AddField(CreateDateOf(alias), QStringLiteral("create_date"));
  if (Is2005()) FBuilder->AddField(alias + QStringLiteral(".modify_date"), QStringLiteral("modify_date"));
}

// An empty major id stands for the id of o; an empty minor id or class leaves that condition out.
// Sources whose id column is not object_id, such as XML schema collections, have to pass their own
// major id. Without extended properties in the database the comment column is missing altogether.
void TMsQueryBuilder::AddCommentColumn(const QString& minorId, const QString& classValue,
                                       const QString& majorId) {
  if (!FDatabase->HasExtendedProperties()) return;
  FBuilder->AddField(CommentCast(QStringLiteral("p.value")), QStringLiteral("comment"));
  QList<TConditionPair> pairs;
  pairs << MakeConditionPair(PropertyMajorIdOf(u"p"_s), majorId.isEmpty() ? ObjectIdOf(u"o"_s) : majorId,
                             false, coEqual);
  // Leaving the minor id out for a table would match the comments of its columns too and repeat
  // the table's row for each of them.
  if (!minorId.isEmpty()) pairs << MakeConditionPair(PropertyMinorIdOf(u"p"_s), minorId, false, coEqual);
  if (!classValue.isEmpty()) pairs << MakeConditionPair(PropertyClassOf(u"p"_s), classValue, false, coEqual);
  pairs << MakeConditionPair(u"p.name"_s, u"'MS_Description'"_s, false, coEqual);
  FBuilder->AddJoinConditions(jkLeftOuter, ExtendedPropertiesTable(u"p"_s), QString(), pairs);
}

// The context decides the scope: a database gives all schemas, a schema its own objects, another
// object just itself, and null adds no scope and no order. The type condition comes last because
// systemRule may still extend it.
void TMsQueryBuilder::AddContainerFilter(const QString& types, TMetaObject* context, bool systemFirst,
                                         bool systemFilter, const TMetadataFilter& filter) {
  TBuilder& b = *FBuilder;
  // Quotes are put around the text as a whole, so it suits one type code: U becomes 'U'. Several
  // codes would need the inner quotes and commas written into the argument.
  QString typeText = types.isEmpty() ? QString() : u'\'' + types + u'\'';
  const bool showSystem = FDatabase->GetShowSysObjects();
  const auto systemRule = [&] {
    // System tables have a type of their own: with system objects shown, U grows to 'U', 'S'.
    // Otherwise system objects are cut off by their ids, which are negative in sys.all_objects, or
    // by a negative status before 2005.
    if (showSystem) {
      if (types == u"U"_s) typeText += QStringLiteral(", 'S'");
    } else {
      b.AddWhere(VersionText(u"o.object_id > 0"_s, u"o.status >= 0"_s));
    }
  };
  const QString first = systemFirst ? QStringLiteral("is_system, ") : QString();
  if (dynamic_cast<TMsDataBase*>(context)) {
    // Runs before the IN list is written at the end, as it changes the text of the types.
    if (systemFilter) systemRule();
    AddOwnerFilter(filter);
    b.AddInList(QStringLiteral("o.name"), ObjectIdentifiersToNames(filter.Objects), true);
    // Orders by owner and name, after is_system when system objects are to come first; the plain
    // objects then lead, since their flag is 0.
    b.SetOrderBy(first + OwnerNameColumn() + QStringLiteral(", o.name"));
  } else if (dynamic_cast<TMsNameSpace*>(context)) {
    if (systemFilter) systemRule();
    b.AddComparison(OwnerNameColumn(), context->GetName(), coEqual, true);
    b.AddInList(QStringLiteral("o.name"), ObjectIdentifiersToNames(filter.Objects), true);
    b.SetOrderBy(first + QStringLiteral("o.name"));
  } else if (context) {
    // A single object, found by schema and name. The system rule and the filter are not applied,
    // as they belong to lists.
    TMetaObject* schema = context->GetParentObject();
    b.AddComparison(OwnerNameColumn(), schema ? schema->GetName() : QString(), coEqual, true);
    // The group proc;2 of a numbered procedure is looked up as its procedure proc.
    const bool procedure = dynamic_cast<TMetaProcedure*>(context) != nullptr;
    // On an older server the object for proc;2 is stored under the name proc, so the suffix has to
    // go before the comparison.
    b.AddComparison(QStringLiteral("o.name"), procedure ? ProcedureGroupName(context) : context->GetName(),
                    coEqual, true);
  }
  // With no types given, as for CLR types, the source itself must already hold just the wanted
  // rows.
  if (!typeText.isEmpty()) b.AddWhere(QStringLiteral("o.type IN (%1)").arg(typeText));
}

// Names the schema from 2005 on and the owning user before, through the same column that the lists
// are sorted by.
void TMsQueryBuilder::AddOwnerFilter(const TMetadataFilter& filter) {
  FBuilder->AddInList(OwnerNameColumn(), ObjectIdentifiersToNames(filter.NameSpaces), true);
}

// Objects with a parent are triggers and constraints; a parent id of 0 leaves the objects that
// stand in a schema by themselves.
void TMsQueryBuilder::AddTopLevelFilter() {
  FBuilder->AddWhere(ParentIdOf(u"o"_s) + QStringLiteral(" = 0"));
}

// Tells a list context from a single object; null counts as neither.
bool TMsQueryBuilder::IsDatabaseOrSchema(TMetaObject* context) {
  return dynamic_cast<TMsDataBase*>(context) || dynamic_cast<TMsNameSpace*>(context);
}

// From 2005 on the definition of an encrypted module reads as NULL, and so does one the login may
// not see, so both show as encrypted. The alias me is not joined here: AddModuleColumns does that.
void TMsQueryBuilder::AddEncryptedColumn() {
  if (Is2005()) {
    FBuilder->AddField(QStringLiteral("CAST (CASE WHEN me.definition IS NULL THEN 1 ELSE 0 END AS bit)"),
                       QStringLiteral("encrypted"));
  } else {
    FBuilder->AddField(QStringLiteral("ce.encrypted"));
    // A long text is split over several rows, and colid 1 keeps the first. For numbered procedures
    // one such row remains for each number, which is how AddProcedureColumns lists proc and proc;2
    // from one object.
    FBuilder->AddJoin(jkInner, QStringLiteral("syscomments ce"),
                      QStringLiteral("ce.id = o.id AND ce.colid = 1"));
  }
}

// The alias is a parameter because one query may join the view twice, as me for the encrypted flag
// and as m for the definition. Objects of the server, such as server triggers, keep their text in
// a view of their own. An object without a module keeps its row.
void TMsQueryBuilder::JoinModules(bool serverLevel, const QString& alias) {
  FBuilder->AddJoin(jkLeftOuter,
                    (serverLevel ? u"sys.server_sql_modules "_s : u"sys.all_sql_modules "_s) + alias,
                    Eq(alias + u".object_id"_s, u"o.object_id"_s));
}

// Pairs the flag with the join it needs from 2005 on; the older form brings its join along in
// AddEncryptedColumn.
void TMsQueryBuilder::AddModuleColumns(bool serverLevel) {
  AddEncryptedColumn();
  if (Is2005()) JoinModules(serverLevel, QStringLiteral("me"));
}

// Expects the alias m, which AddDefinitionColumns joins right after. The server-level view has no
// is_recompiled column, so naming it there would make the statement fail.
void TMsQueryBuilder::AddModuleDefinition2005(bool serverLevel) {
  FBuilder->AddField(QStringLiteral("m.definition"));
  if (!serverLevel) FBuilder->AddField(QStringLiteral("m.is_recompiled"));
  FBuilder->AddField(QStringLiteral("m.execute_as_principal_id"));
}

// The old catalog cuts a text into rows of up to 4000 characters. The first two come with the
// object, and TextNotCompleted says that a third exists: a text of 9000 characters fills three
// rows and gives 1, and GetRemainingTextQuery then fetches what follows the second.
void TMsQueryBuilder::AddCommentsText2000(bool numbered) {
  TBuilder& b = *FBuilder;
  b.AddField(QStringLiteral("c1.text"));
  b.AddField(QStringLiteral("c2.text"), QStringLiteral("text2"));
  b.AddField(QStringLiteral("CASE WHEN c3.text IS NOT NULL THEN 1 ELSE 0 END"),
             QStringLiteral("TextNotCompleted"));
  // The text's number is 0 for anything but a procedure. With numbered set, the number comes from
  // the alias ce, so AddEncryptedColumn must be in the same query. An object with no text row at
  // all drops out here.
  b.AddJoin(jkInner, QStringLiteral("syscomments c1"),
            QStringLiteral("c1.id = o.id AND c1.colid = 1 AND c1.number = ") +
                (numbered ? u"ce.number"_s : u"0"_s));
  b.AddJoin(jkLeftOuter, QStringLiteral("syscomments c2"),
            QStringLiteral("c2.id = o.id AND c2.colid = 2 AND c2.number = c1.number"));
  b.AddJoin(jkLeftOuter, QStringLiteral("syscomments c3"),
            QStringLiteral("c3.id = o.id AND c3.colid = 3 AND c3.number = c1.number"));
}

// Before 2005 the server level makes no difference and is ignored; from 2005 on the same holds for
// the numbered flag.
void TMsQueryBuilder::AddDefinitionColumns(bool numbered, bool serverLevel) {
  if (Is2005()) {
    AddModuleDefinition2005(serverLevel);
    JoinModules(serverLevel, QStringLiteral("m"));
  } else {
    AddCommentsText2000(numbered);
  }
}

// Call it after AddObjectListColumns, whose FROM it replaces from 2005 on, and together with
// AddModuleColumns, which joins the alias me used for is_schema_bound.
void TMsQueryBuilder::AddViewColumns() {
  TBuilder& b = *FBuilder;
  if (Is2005()) {
    b.AddField(QStringLiteral("o.with_check_option"));
    b.AddField(QStringLiteral("o.has_opaque_metadata"));
    b.AddField(QStringLiteral("me.is_schema_bound"));
    b.SetFrom(QStringLiteral("sys.all_views o"));
  } else {
    // The old catalog has no flag for the option, so the view's text is searched. PATINDEX gives
    // the position of the match or 0, and the cast to bit makes 1 of any position: a match at 812
    // gives 1.
    b.AddField(QStringLiteral("CAST(PATINDEX ('%WITH CHECK OPTION%', UPPER(tmpc.text)) AS bit)"),
               QStringLiteral("with_check_option"));
    b.AddJoin(jkInner, QStringLiteral("syscomments tmpc"),
              QStringLiteral("tmpc.id = o.id AND tmpc.colid = 1"));
  }
}

// The order is not free to read into the second call alone: AddDataSpaceColumns uses the alias i,
// which AddFileGroupColumns joins. Before 2005 the first call gives both filegroups by itself.
void TMsQueryBuilder::AddStorageColumns() {
  AddFileGroupColumns();
  if (Is2005()) AddDataSpaceColumns();
}

void TMsQueryBuilder::AddFileGroupColumns() {
  TBuilder& b = *FBuilder;
  if (Is2005()) {
    b.AddField(QStringLiteral("tg.name"), QStringLiteral("textgroup"));
    // A table has either a heap (index 0) or a clustered index (1), never both, so the condition
    // finds the one row that says where the data lies and does not double the table.
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.indexes i"),
              QStringLiteral("o.object_id = i.object_id AND i.index_id < 2"));
    // From 2005 the catalog keeps no index row 255 for text and image data: the table row names
    // the filegroup of its large values (lob_data_space_id, 0 when it has none).
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.tables ti"), QStringLiteral("o.object_id = ti.object_id"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.filegroups tg"),
              QStringLiteral("tg.data_space_id = ti.lob_data_space_id"));
  } else {
    b.AddField(QStringLiteral("g.groupname"));
    b.AddField(QStringLiteral("tg.groupname"), QStringLiteral("textgroup"));
    // The same rule as above on the old tables. Here the row with index id 255 stands for text and
    // image data and names their filegroup.
    b.AddJoin(jkLeftOuter, QStringLiteral("sysindexes i"), QStringLiteral("o.id = i.id AND i.indid < 2"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sysfilegroups g"), QStringLiteral("g.groupid = i.groupid"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sysindexes ti"),
              QStringLiteral("o.id = ti.id AND ti.indid = 255"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sysfilegroups tg"), QStringLiteral("tg.groupid = ti.groupid"));
  }
}

void TMsQueryBuilder::AddDataSpaceColumns() {
  TBuilder& b = *FBuilder;
  // Where tables can be partitioned, the data may lie on a partition scheme instead of a
  // filegroup. sys.data_spaces covers both kinds, and its type tells them apart.
  if (FDatabase->SupportsPartitioning()) {
    b.AddField(QStringLiteral("g.name"), QStringLiteral("groupname"));
    b.AddField(QStringLiteral("g.type"), QStringLiteral("dataspacetype"));
    b.AddField(QStringLiteral("c.name"), QStringLiteral("partition_column"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.data_spaces g"),
              QStringLiteral("g.data_space_id = i.data_space_id"));
    // Matches only for a partition scheme (PS) and only the partitioning column, whose
    // partition_ordinal is above 0. A table has one such column, so its row is not repeated; for a
    // table on a plain filegroup partition_column is NULL.
    b.AddJoin(
        jkLeftOuter, QStringLiteral("sys.index_columns ic"),
        QStringLiteral("ic.object_id = o.object_id and ic.index_id = i.index_id and ic.partition_ordinal > 0 "
                       "and g.Type = 'PS'"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_columns c"),
              QStringLiteral("c.object_id = o.object_id AND c.column_id = ic.column_id"));
  } else {
    // Without partitioning the data space can only be a filegroup; the columns dataspacetype and
    // partition_column are then absent.
    b.AddField(QStringLiteral("g.name"), QStringLiteral("groupname"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.filegroups g"),
              QStringLiteral("g.data_space_id = i.data_space_id"));
  }
}

// ---------------------------------------------------------------------------------------------------
// Sub-objects of a parent object

void TMsQueryBuilder::AddSubObjectColumns(const QString& parentId, bool withDates, const QString& fromText,
                                          const QString& oidExpression) {
  // For things that hang on another object, such as triggers and parameters: o is the sub-object
  // and t its parent, which supplies the container columns one level up and the schema two levels
  // up.
  TBuilder& b = *FBuilder;
  b.AddField(oidExpression.isEmpty() ? ObjectIdOf(u"o"_s) : oidExpression, QStringLiteral("oid"));
  b.AddField(QStringLiteral("o.name"), QStringLiteral("name"));
  b.AddField(VersionText(u"0"_s, u"t.status"_s), QStringLiteral("tblstatus"));
  b.AddField(VersionText(u"0"_s, u"o.status"_s), QStringLiteral("status"));
  b.AddField(VersionText(u"ns.schema_id"_s, u"u.uid"_s), QStringLiteral("contcontoid"));
  b.AddField(OwnerNameColumn(), QStringLiteral("contcontname"));
  b.AddField(ObjectIdOf(u"t"_s), QStringLiteral("contoid"));
  b.AddField(QStringLiteral("t.name"), QStringLiteral("contname"));
  // This is the type of the parent, not of the sub-object itself.
  b.AddField(VersionText(u"t.type"_s, u"t.xtype"_s), QStringLiteral("type"));
  b.SetFrom(fromText.isEmpty() ? ObjectsTable(u"o"_s) : fromText);
  if (withDates) AddDateColumns(QStringLiteral("o"));
  // By default the sub-object names its parent in its own parent column. Sources without that
  // column pass an expression: sys.triggers uses parent_id, and a parameter row carries the id of
  // its routine as object_id.
  b.AddJoin(jkInner, ObjectsTable(u"t"_s),
            Eq(ObjectIdOf(u"t"_s), parentId.isEmpty() ? ParentIdOf(u"o"_s) : parentId));
  // The schema is the parent's; no owner principal is joined on 2005.
  JoinSchemas(QStringLiteral("ns"), QStringLiteral("t"));
  // Before 2005 this join supplies the schema, and it goes by the parent's owner, in line with the
  // schema join above.
  JoinSysUsers2000(QStringLiteral("u"), QStringLiteral("t"));
}

// Works on the aliases of AddSubObjectColumns. A database or schema gives a list, narrowed to
// parents of the given kind; another context is judged by its parent: directly under a schema it
// is the container, deeper it is the sub-object itself. Null adds neither filter nor order.
void TMsQueryBuilder::AddColumnListFilter(TMetaObject* context, TVGObjectClass containerClass,
                                          bool excludeById, bool orderByPosition) {
  TBuilder& b = *FBuilder;
  const bool showSystem = FDatabase->GetShowSysObjects();
  // Position order needs a source with a column number; a source without one, such as
  // sys.triggers, has to be ordered by name.
  const QString key = orderByPosition ? ColumnIdOf(u"o"_s) : u"o.name"_s;
  const auto containerKind = [&] {
    // From 2005 on the class of the container picks the type codes, FT and TF being table
    // functions of the CLR and of T-SQL. A null class, or one of another kind, adds no type
    // condition.
    if (Is2005()) {
      if (containerClass && containerClass.InheritsFrom(TMetaTable::StaticClass()))
        b.AddWhere(showSystem ? u"t.type in ('S', 'U')"_s : u"t.type = 'U'"_s);
      else if (containerClass && containerClass.InheritsFrom(TMetaView::StaticClass()))
        b.AddWhere(QStringLiteral("t.type = 'V'"));
      else if (containerClass && containerClass.InheritsFrom(TMetaFunction::StaticClass()))
        b.AddWhere(QStringLiteral("t.type IN ('FT', 'TF')"));
      // System objects have negative ids in sys.all_objects. With excludeById false that test is
      // left out and the type condition alone applies.
      if (!showSystem && excludeById) b.AddWhere(QStringLiteral("t.object_id > 0"));
    } else if (!showSystem) {
      // The old form does not look at the container class: it only drops the parents with a
      // negative status, which are the system ones.
      b.AddWhere(QStringLiteral("t.status >= 0"));
    }
  };
  const QString ownerName = VersionText(u"ns"_s, u"u"_s) + QStringLiteral(".name");
  // The rows of all tables come ordered by owner, table and key in both generations, so that the
  // loader finds each parent's rows together even where two owners have tables of one name.
  if (dynamic_cast<TMsDataBase*>(context)) {
    containerKind();
    b.SetOrderBy(ownerName + QStringLiteral(", t.name, ") + key);
  } else if (dynamic_cast<TMsNameSpace*>(context)) {
    containerKind();
    // The schema is compared through the name function on the parent, which gives the same name as
    // the joined schema row used in the other branches.
    b.AddComparison(SchemaNameOf(u"t"_s), context->GetName(), coEqual, true);
    b.SetOrderBy(QStringLiteral("t.name, ") + key);
  } else if (context) {
    TMetaObject* parent = context->GetParentObject();
    // For a table dbo.T as context this selects all sub-objects of T, so an order is set.
    if (dynamic_cast<TMsNameSpace*>(parent)) {
      b.AddComparison(ownerName, parent->GetName(), coEqual, true);
      b.AddComparison(QStringLiteral("t.name"), context->GetName(), coEqual, true);
      b.SetOrderBy(key);
    } else {
      // For a trigger tr on dbo.T the parent is T and the grandparent dbo; all three names are
      // compared and one row is expected. Missing levels compare as empty names.
      TMetaObject* schema = parent ? parent->GetParentObject() : nullptr;
      b.AddComparison(ownerName, schema ? schema->GetName() : QString(), coEqual, true);
      b.AddComparison(QStringLiteral("t.name"), parent ? parent->GetName() : QString(), coEqual, true);
      b.AddComparison(QStringLiteral("o.name"), context->GetName(), coEqual, true);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Procedures and functions

void TMsQueryBuilder::AddAssemblyModuleColumns(bool serverLevel) {
  // CLR modules came with 2005; on an older server the query stays without these columns. The
  // outer joins keep objects that are no CLR modules, with NULL in the assembly columns.
  if (!Is2005()) return;
  TBuilder& b = *FBuilder;
  b.AddField(QStringLiteral("a.name"), QStringLiteral("assembly_name"));
  b.AddField(QStringLiteral("am.assembly_class"));
  b.AddField(QStringLiteral("am.assembly_method"));
  // The server-level view has no such column. The assemblies of server triggers live in master,
  // which is why that name is qualified below.
  if (!serverLevel) b.AddField(QStringLiteral("am.null_on_null_input"));
  b.AddField(QStringLiteral("am.execute_as_principal_id"));
  b.AddJoin(jkLeftOuter, serverLevel ? u"sys.server_assembly_modules am"_s : u"sys.assembly_modules am"_s,
            QStringLiteral("am.object_id = o.object_id"));
  b.AddJoin(jkLeftOuter, serverLevel ? u"master.sys.assemblies a"_s : u"sys.assemblies a"_s,
            QStringLiteral("a.assembly_id = am.assembly_id"));
}

// A numbered group such as proc with the numbers 1 and 2 comes as the two rows proc and proc;2
// before 2005. ProcedureGroup and ProcedureGroupName take that name apart again, so the format
// here and the parsing there have to change together. The alias ce is joined by AddModuleColumns
// at the end.
void TMsQueryBuilder::AddProcedureColumns(int flags) {
  if (Is2005()) {
    AddObjectListColumns(flags, QString(), QStringLiteral("sys.procedures o"));
  } else {
    AddObjectListColumns(
        flags,
        QStringLiteral(
            "(CASE WHEN ce.number > 1 THEN o.name + ';' + CAST(ce.number AS varchar(5)) ELSE o.name END)"),
        QString());
    FBuilder->AddField(QStringLiteral("ce.number"));
  }
  AddModuleColumns(false);
}

// Goes on top of AddObjectListColumns or its like: from 2005 on it replaces the FROM with a view
// that holds extended procedures only. Before, the library's name is stored as the procedure's
// text.
void TMsQueryBuilder::AddExtendedProcedureColumns() {
  FBuilder->AddField(VersionText(u"o.dll_name"_s, u"SUBSTRING(c.text, 1, 255)"_s),
                     QStringLiteral("dll_name"));
  if (Is2005())
    FBuilder->SetFrom(QStringLiteral("sys.extended_procedures o"));
  else
    FBuilder->AddJoin(jkInner, QStringLiteral("syscomments c"), QStringLiteral("c.id = o.id"));
}

namespace {

// Built-in types come bare, others with their schema, as in dbo.Phone. The expression needs the
// aliases tp and tpns, which JoinReturnParameter and AddParameterTypeColumns2005 supply.
const QString kReturnTypeName =
    QStringLiteral("CASE WHEN tpns.name = 'sys' THEN tp.name ELSE tpns.name + '.' + tp.name END");

// A function has no output parameters of its own, so the one row marked is_output is its return
// value and the function is not repeated. A table function has no such row and keeps NULLs. A
// procedure may have several output parameters and would come once for each.
void JoinReturnParameter(TBuilder& b) {
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_parameters pr"),
            QStringLiteral("pr.object_id = o.object_id AND pr.is_output = 1"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types tp"), QStringLiteral("pr.user_type_id = tp.user_type_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.schemas tpns"), QStringLiteral("tpns.schema_id = tp.schema_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types st"),
            QStringLiteral("pr.system_type_id = st.user_type_id"));
}

}  // namespace

// Here the precision goes out as size and the scale as prec, the same naming as for columns. The
// alias me has to be joined by AddModuleColumns.
void TMsQueryBuilder::AddFunctionReturnColumns() {
  if (!Is2005()) return;
  TBuilder& b = *FBuilder;
  b.AddField(kReturnTypeName, QStringLiteral("typename"));
  b.AddField(QStringLiteral("st.name"), QStringLiteral("systpname"));
  b.AddField(QStringLiteral("pr.max_length"), QStringLiteral("length"));
  b.AddField(QStringLiteral("pr.precision"), QStringLiteral("size"));
  b.AddField(QStringLiteral("pr.scale"), QStringLiteral("prec"));
  b.AddField(QStringLiteral("me.is_schema_bound"));
  JoinReturnParameter(b);
}

// Close to the method above but not interchangeable with it: here prec is the precision and the
// scale keeps its own name, and is_schema_bound is missing. A decimal(10, 2) result gives prec 10
// and scale 2.
void TMsQueryBuilder::AddFunctionReturnTypeColumns() {
  if (!Is2005()) return;
  TBuilder& b = *FBuilder;
  b.AddField(kReturnTypeName, QStringLiteral("typename"));
  b.AddField(QStringLiteral("st.name"), QStringLiteral("systpname"));
  b.AddField(QStringLiteral("pr.max_length"), QStringLiteral("length"));
  b.AddField(QStringLiteral("pr.precision"), QStringLiteral("prec"));
  b.AddField(QStringLiteral("pr.scale"));
  JoinReturnParameter(b);
}

// Has no version test and names the old tables, so it is for servers before 2005 only. The result
// has no length column.
void TMsQueryBuilder::AddFunctionReturnColumns2000() {
  TBuilder& b = *FBuilder;
  b.AddField(QStringLiteral("cl.prec"), QStringLiteral("size"));
  b.AddField(QStringLiteral("cl.scale"), QStringLiteral("prec"));
  b.AddField(QStringLiteral("tp.name"), QStringLiteral("typename"));
  // The return value is the function's unnamed column; a table function has none.
  b.AddJoin(jkLeftOuter, QStringLiteral("syscolumns cl"), QStringLiteral("cl.id = o.id AND cl.name = ''"));
  b.AddJoin(jkLeftOuter, QStringLiteral("systypes tp"), QStringLiteral("tp.xusertype = cl.xusertype"));
}

// The alias pi is an input parameter and pr the return value, told apart by is_output. An
// aggregate with two inputs comes as two rows, one for each.
void TMsQueryBuilder::AddAggregateColumns() {
  if (!Is2005()) return;
  TBuilder& b = *FBuilder;
  // The two lists pair up by position, eleven entries each; a column added to one needs its alias
  // at the same place in the other.
  b.AddFields(
      {u"pi.name"_s, u"tpi.name"_s, u"stpi.name"_s, u"pi.max_length"_s, u"pi.precision"_s, u"pi.scale"_s,
       u"tpr.name"_s, u"stpr.name"_s, u"pr.max_length"_s, u"pr.precision"_s, u"pr.scale"_s},
      {u"param_name"_s, u"input_type"_s, u"input_sys_type"_s, u"input_type_length"_s, u"input_type_prec"_s,
       u"input_type_scale"_s, u"return_type"_s, u"return_sys_type"_s, u"return_type_length"_s,
       u"return_type_prec"_s, u"return_type_scale"_s});
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_parameters pi"),
            QStringLiteral("pi.object_id = o.object_id AND pi.is_output = 0"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_parameters pr"),
            QStringLiteral("pr.object_id = o.object_id AND pr.is_output = 1"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types tpi"),
            QStringLiteral("tpi.user_type_id = pi.user_type_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types stpi"),
            QStringLiteral("stpi.user_type_id = pi.system_type_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types tpr"),
            QStringLiteral("tpr.user_type_id = pr.user_type_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types stpr"),
            QStringLiteral("stpr.user_type_id = pr.system_type_id"));
}

// ---------------------------------------------------------------------------------------------------
// Types, XML schema collections, table types

void TMsQueryBuilder::AddClrTypeFilter(TMetaObject* context) {
  // Here o is a type, not an object, so neither type codes nor the system rule apply: that rule
  // would name an object_id the types do not have. Scope, name and order still come from the
  // shared method.
  AddContainerFilter(QString(), context, false, false, TMetadataFilter());
  // Ids up to 256 belong to the server's own types. A single type asked for by name is exempt, as
  // is a list with system objects shown.
  if (IsDatabaseOrSchema(context) && !FDatabase->GetShowSysObjects())
    FBuilder->AddWhere(QStringLiteral("o.user_type_id > 256"));
  // Equal ids mark a base type; a CLR type has its own id over a shared system type.
  FBuilder->AddWhere(QStringLiteral("o.system_type_id <> o.user_type_id"));
  FBuilder->AddWhere(QStringLiteral("o.is_assembly_type = 1"));
}

void TMsQueryBuilder::AddTypeBindingColumns() {
  TBuilder& b = *FBuilder;
  // The lists pair up by position. The last alias is empty: assembly_class needs no other name.
  b.AddFields({u"dns.name"_s, u"d.name"_s, u"rns.name"_s, u"r.name"_s, u"a.name"_s, u"o.assembly_class"_s},
              {u"default_object_schema"_s, u"default_object_name"_s, u"rule_object_schema"_s,
               u"rule_object_name"_s, u"assembly_name"_s, QString()});
  // A type without a bound default or rule has 0 in the id column and finds no object, so these
  // joins are outer ones, as are the schema joins that depend on them.
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_objects d"),
            QStringLiteral("d.object_id = o.default_object_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.schemas dns"), QStringLiteral("dns.schema_id = d.schema_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_objects r"),
            QStringLiteral("r.object_id = o.rule_object_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.schemas rns"), QStringLiteral("rns.schema_id = r.schema_id"));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.assemblies a"), QStringLiteral("a.assembly_id = o.assembly_id"));
}

// The oid is user_type_id, as types have no object id. The aliases o, ns and u are the ones
// AddClrTypeFilter and AddTypeBindingColumns expect.
void TMsQueryBuilder::AddAssemblyTypeColumns() {
  TBuilder& b = *FBuilder;
  b.AddFields({u"o.user_type_id"_s, u"o.name"_s, u"u.name"_s, u"ns.schema_id"_s, u"ns.name"_s},
              {u"oid"_s, QString(), u"owner"_s, u"contoid"_s, u"contname"_s});
  b.SetFrom(QStringLiteral("sys.assembly_types o"));
  JoinSchemaAndPrincipal();
}

void TMsQueryBuilder::AddXmlSchemaCollectionColumns() {
  TBuilder& b = *FBuilder;
  b.AddFields({u"o.xml_collection_id"_s, u"o.name"_s, u"u.name"_s, u"ns.schema_id"_s, u"ns.name"_s},
              {u"oid"_s, QString(), u"owner"_s, u"contoid"_s, u"contname"_s});
  // Class 10 is the XML schema collection. Its id is passed because the default, o.object_id, does
  // not exist in this view.
  AddCommentColumn(QString(), QStringLiteral("10"), QStringLiteral("o.xml_collection_id"));
  b.SetFrom(QStringLiteral("sys.xml_schema_collections o"));
  JoinSchemaAndPrincipal();
}

// Adds to AddXmlSchemaCollectionColumns, whose aliases it uses. xml_schema_namespace rebuilds the
// text of the whole collection, so it is kept apart from the plain list columns.
void TMsQueryBuilder::AddXmlSchemaColumns() {
  AddDateColumns(QStringLiteral("o"));
  FBuilder->AddField(QStringLiteral("xml_schema_namespace(ns.name, o.name)"), QStringLiteral("xml_schema"));
}

// The oid is the id of the table object behind the type, under which the catalog keeps its columns
// and indexes, not the user_type_id by which columns refer to the type. The owner shown is the
// owner of the schema.
void TMsQueryBuilder::AddTableTypeColumns() {
  TBuilder& b = *FBuilder;
  b.AddFields({u"o.type_table_object_id"_s, u"o.name"_s, u"USER_NAME(ns.principal_id)"_s, u"ns.schema_id"_s,
               u"ns.name"_s},
              {u"oid"_s, u"name"_s, u"owner"_s, u"contoid"_s, u"contname"_s});
  b.SetFrom(QStringLiteral("sys.table_types o"));
  b.AddJoin(jkInner, QStringLiteral("sys.schemas ns"), Eq(u"o.schema_id"_s, u"ns.schema_id"_s));
}

// ---------------------------------------------------------------------------------------------------
// Triggers

void TMsQueryBuilder::AddTriggerColumns() {
  // The empty texts of the older form select the defaults of AddSubObjectColumns: sysobjects as
  // the source and parent_obj as the link. From 2005 on the inner join to the parent drops DDL
  // triggers, whose parent id is 0.
  AddSubObjectColumns(VersionText(u"o.parent_id"_s, QString()), true,
                      VersionText(u"sys.triggers o"_s, QString()), QString());
  AddCommentColumn(QStringLiteral("0"), QString(), QString());
  FBuilder->AddField(
      VersionText(u"o.is_disabled"_s, u"CAST(OBJECTPROPERTY(o.id, 'ExecIsTriggerDisabled') AS bit)"_s),
      QStringLiteral("is_disabled"));
}

// Adds what fires the trigger, its replication and INSTEAD OF flags, and its text. It needs o from
// AddTriggerColumns.
void TMsQueryBuilder::AddTriggerEventColumns() {
  TBuilder& b = *FBuilder;
  const QString id = ObjectIdOf(u"o"_s);
  b.AddField(ObjectPropertyOf(id, u"'ExecIsUpdateTrigger'"_s), QStringLiteral("is_update"));
  b.AddField(ObjectPropertyOf(id, u"'ExecIsDeleteTrigger'"_s), QStringLiteral("is_delete"));
  b.AddField(ObjectPropertyOf(id, u"'ExecIsInsertTrigger'"_s), QStringLiteral("is_insert"));
  if (Is2005()) {
    b.AddField(QStringLiteral("o.is_not_for_replication"));
    b.AddField(QStringLiteral("o.is_instead_of_trigger"));
  } else {
    b.AddField(QStringLiteral("o.type"));
    // Before 2005 the replication option is one bit of the status, 4096; the CASE gives it the
    // same bit type as the 2005 column.
    b.AddField(QStringLiteral("CASE WHEN (o.status & 4096) <> 0 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END"),
               QStringLiteral("is_not_for_replication"));
    // INSTEAD OF triggers came with version 8, so for 7.0 the column is absent from the result.
    if (FDatabase->GetMajorVersion() == 8)
      b.AddField(QStringLiteral("CAST(OBJECTPROPERTY(o.id, 'ExecIsInsteadOfTrigger') AS bit)"),
                 QStringLiteral("is_instead_of_trigger"));
  }
  AddDefinitionColumns(false, false);
}

// The assembly columns come on top of the ordinary event columns, so the T-SQL definition is
// selected too and is NULL for a CLR trigger.
void TMsQueryBuilder::AddClrTriggerColumns() {
  AddAssemblyModuleColumns(false);
  AddTriggerEventColumns();
}

// ---------------------------------------------------------------------------------------------------
// Parameters

int TMsQueryBuilder::ProcedureGroup(TMetaObject* procedure) const {
  // Reads the number off a name such as proc;2. From 2005 on, for null and for a name without a
  // suffix the answer is 1, the group of a plain procedure.
  if (!procedure || Is2005()) return 1;
  const QString name = procedure->GetName();
  const qsizetype semicolon = name.lastIndexOf(u';');
  if (semicolon < 0) return 1;
  bool ok = false;
  const int group = name.mid(semicolon + 1).toInt(&ok);
  // The number must read back as the same text: proc;2 gives 2, while proc;02, proc;1 and a;b give
  // 1. A procedure whose real name holds a semicolon is thus taken as a whole unless its ending
  // looks exactly like a group.
  return ok && group > 1 && name.mid(semicolon + 1) == QString::number(group) ? group : 1;
}

// Cuts the suffix only when ProcedureGroup has accepted it, so proc;2 gives proc and a;b stays
// a;b. Null gives an empty name.
QString TMsQueryBuilder::ProcedureGroupName(TMetaObject* procedure) const {
  if (!procedure) return QString();
  const QString name = procedure->GetName();
  if (ProcedureGroup(procedure) == 1) return name;
  return name.left(name.lastIndexOf(u';'));
}

namespace {

// Separates procedures, which can be numbered, from functions, which cannot.
bool IsProcedure(TMetaObject* object) {
  return dynamic_cast<TMetaProcedure*>(object) != nullptr;
}

}  // namespace

void TMsQueryBuilder::AddParameterColumns(TMetaObject* routine) {
  // A parameter row carries the id of its routine in the same column an object has its own, so o
  // is joined to t on equal ids, and the oid read for a parameter is that of the routine. Before
  // 2005 parameters share syscolumns with the columns of tables and views.
  AddSubObjectColumns(ObjectIdOf(u"o"_s), false, VersionText(u"sys.all_parameters o"_s, u"syscolumns o"_s),
                      QString());
  if (Is2005())
    AddParameterTypeColumns2005();
  else
    AddParameterTypeColumns2000(routine);
  // Only parameters begin with the at sign; a function's return value has an empty name.
  FBuilder->AddWhere(QStringLiteral("SUBSTRING(o.name, 1, 1) = '@'"));
}

void TMsQueryBuilder::AddParameterTypeColumns2005() {
  TBuilder& b = *FBuilder;
  // The aliases tp and tpns come from the joins at the end of this method. As with columns, size
  // is the precision and prec the scale, and the length is in bytes.
  b.AddField(kReturnTypeName, QStringLiteral("typename"));
  b.AddField(QStringLiteral("st.name"), QStringLiteral("systpname"));
  b.AddField(QStringLiteral("o.max_length"), QStringLiteral("length"));
  b.AddField(QStringLiteral("o.precision"), QStringLiteral("size"));
  b.AddField(QStringLiteral("o.scale"), QStringLiteral("prec"));
  b.AddField(QStringLiteral("o.is_output"));
  // Class 2 is a parameter's property: a table function's column of the same number keeps its
  // own comment under class 1, which would otherwise double the parameter's row.
  AddCommentColumn(QStringLiteral("o.parameter_id"), QStringLiteral("2"), QString());
  b.AddJoin(jkInner, QStringLiteral("sys.types tp"), QStringLiteral("o.user_type_id = tp.user_type_id"));
  // A CLR type has no base type row, so this join is outer; the two for the declared type can be
  // inner, as every parameter has one.
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.types st"),
            QStringLiteral("o.system_type_id = st.user_type_id"));
  b.AddJoin(jkInner, QStringLiteral("sys.schemas tpns"), QStringLiteral("tp.schema_id = tpns.schema_id"));
}

void TMsQueryBuilder::AddParameterTypeColumns2000(TMetaObject* routine) {
  TBuilder& b = *FBuilder;
  b.AddField(QStringLiteral("o.prec"), QStringLiteral("size"));
  b.AddField(QStringLiteral("o.scale"), QStringLiteral("prec"));
  b.AddField(QStringLiteral("CAST(o.isoutparam AS bit)"), QStringLiteral("is_output"));
  b.AddField(QStringLiteral("tp.name"), QStringLiteral("typename"));
  // Comments and collations of parameters exist from version 8; for 7.0 both columns are absent.
  if (FDatabase->GetMajorVersion() == 8) {
    AddCommentColumn(QStringLiteral("o.colid"), QString(), QString());
    b.AddField(QStringLiteral("o.collation"), QStringLiteral("collation_name"));
  }
  b.AddJoin(jkInner, QStringLiteral("systypes tp"), Eq(u"tp.xusertype"_s, u"o.xusertype"_s));
  // All groups of a numbered procedure share one object id, so without this the parameters of proc
  // and proc;2 would come mixed. For a list over many routines no routine is given and the rows of
  // all groups are read.
  if (IsProcedure(routine)) b.AddIntComparison(QStringLiteral("o.number"), ProcedureGroup(routine), coEqual);
}

void TMsQueryBuilder::AddParameterFilter(TMetaObject* context, TMetaObject* schema, TMetaObject* parameter,
                                         TMetaObject* routine) {
  // The innermost level given decides: one parameter, one routine, one schema, or everything. Rows
  // are ordered by the number of the parameter, not by its name, since that is its place in a
  // call.
  TBuilder& b = *FBuilder;
  const QString ownerName = VersionText(u"ns"_s, u"u"_s) + QStringLiteral(".name");
  const QString position = VersionText(u"o.parameter_id"_s, u"o.colid"_s);
  // A numbered procedure's group is named proc;N, its rows carry the procedure's own name.
  const QString routineName =
      IsProcedure(routine) ? ProcedureGroupName(routine) : (routine ? routine->GetName() : QString());
  // The routine is compared along with the parameter, as names like @id occur in many routines.
  if (parameter) {
    b.AddComparison(ownerName, schema ? schema->GetName() : QString(), coEqual, true);
    b.AddComparison(QStringLiteral("t.name"), routineName, coEqual, true);
    b.AddComparison(QStringLiteral("o.name"), parameter->GetName(), coEqual, true);
  } else if (routine) {
    b.AddComparison(ownerName, schema ? schema->GetName() : QString(), coEqual, true);
    b.AddComparison(QStringLiteral("t.name"), routineName, coEqual, true);
    b.SetOrderBy(position);
  } else if (dynamic_cast<TMetaNameSpace*>(context)) {
    // Both generations narrow to the schema: a schema's list never holds another's parameters.
    b.AddComparison(ownerName, context->GetName(), coEqual, true);
    b.SetOrderBy(QStringLiteral("t.name, ") + position);
  } else {
    // Owner and routine come first in the order, so the rows of one routine stay together even
    // when two owners have routines of one name.
    b.SetOrderBy(ownerName + QStringLiteral(", t.name, ") + position);
  }
}

// ---------------------------------------------------------------------------------------------------
// Schemas and principals

void TMsQueryBuilder::AddSchemaColumns(TMetaObject* schema, const TMetadataFilter& filter) {
  // From 2005 on a schema row is joined to the principal that owns it. Before, the user row is the
  // schema, and name and owner are the same value.
  TBuilder& b = *FBuilder;
  b.AddField(VersionText(u"ns.schema_id"_s, u"u.uid"_s), QStringLiteral("oid"));
  b.AddField(OwnerNameColumn(), QStringLiteral("name"));
  b.AddField(QStringLiteral("u.name"), QStringLiteral("owner"));
  b.SetFrom(VersionText(u"sys.schemas ns"_s, u"sysusers u"_s));
  if (Is2005()) {
    // Class 3 is the schema in sys.extended_properties; a schema is no object, so its id is passed
    // in place of the default.
    AddCommentColumn(QString(), QStringLiteral("3"), QStringLiteral("ns.schema_id"));
    b.AddJoin(jkInner, QStringLiteral("sys.database_principals u"),
              QStringLiteral("u.principal_id = ns.principal_id"));
  } else {
    // The public entry of sysusers stands for everybody and owns nothing that could be shown under
    // it.
    b.AddComparison(QStringLiteral("u.name"), QStringLiteral("public"), coNotEqual, true);
  }
  // A named schema overrides the filter. The filter is used only for the whole list.
  if (schema)
    b.AddComparison(OwnerNameColumn(), schema->GetName(), coEqual, true);
  else
    AddOwnerFilter(filter);
  b.SetOrderBy(VersionText(u"ns.schema_id"_s, u"u.uid"_s));
}

// The older login table holds the name to show in a column of its own, loginname.
void TMsQueryBuilder::AddLoginNameColumn(const QString& a) {
  FBuilder->AddField(a + VersionText(u".[name]"_s, u".loginname"_s), QStringLiteral("name"));
}

void TMsQueryBuilder::AddSidColumn(const QString& a) {
  // From 2005 on the sid comes as hexadecimal text, before as raw binary, so code that reads it
  // has to know which form was used.
  if (Is2005())
    FBuilder->AddHexBinaryField(a + QStringLiteral(".sid"), QStringLiteral("sid"));
  else
    FBuilder->AddField(a + QStringLiteral(".sid"), QStringLiteral("sid"));
}

// Unlike AddDateColumns, both dates are there in both forms, as the old principal tables record
// the date of the last update.
void TMsQueryBuilder::AddPrincipalDates(const QString& a) {
  FBuilder->AddField(a + VersionText(u".create_date"_s, u".createdate"_s), QStringLiteral("create_date"));
  FBuilder->AddField(a + VersionText(u".modify_date"_s, u".updatedate"_s), QStringLiteral("modify_date"));
}

void TMsQueryBuilder::JoinDefaultLanguage(const QString& a, const QString& comment) {
  // Outer joins, because a principal may have no default language; it then keeps its row with NULL
  // in the columns of LANG. The caller adds those columns itself.
  if (Is2005())
    FBuilder->AddJoin(jkLeftOuter, QStringLiteral("sys.syslanguages LANG"),
                      Eq(a + u".default_language_name"_s, u"LANG.[name]"_s), comment);
  else
    FBuilder->AddJoin(jkLeftOuter, QStringLiteral("master..syslanguages LANG"),
                      Eq(a + u".language"_s, u"LANG.name"_s), comment);
}

void TMsQueryBuilder::AddCertificateNameColumn(const QString& a) {
  // A principal made from a certificate has the certificate's sid, which is what links the two.
  // The lookup goes to master, so it is left out on Azure, where a database cannot read another by
  // a qualified name. The NULL column keeps the result in the same shape.
  if (Is2005() && FDatabase->SupportsEncryptionObjects() && !FDatabase->IsAzure()) {
    FBuilder->AddField(QStringLiteral("CERT.[name]"), QStringLiteral("certificate_name"));
    FBuilder->AddJoin(jkLeftOuter, QStringLiteral("master.sys.certificates CERT"),
                      Eq(a + u".sid"_s, u"CERT.sid"_s));
  } else {
    FBuilder->AddField(QStringLiteral("NULL"), QStringLiteral("certificate_name"));
  }
}

void TMsQueryBuilder::AddAsymmetricKeyNameColumn(const QString& a) {
  // Works as the certificate lookup does, with a join of its own: a principal matches one of the
  // two at most, and both columns are NULL for an ordinary login.
  if (Is2005() && FDatabase->SupportsEncryptionObjects() && !FDatabase->IsAzure()) {
    FBuilder->AddField(QStringLiteral("ASYMMETRIC_KEY.[name]"), QStringLiteral("asymmetric_key_name"));
    FBuilder->AddJoin(jkLeftOuter, QStringLiteral("master.sys.asymmetric_keys ASYMMETRIC_KEY"),
                      Eq(a + u".sid"_s, u"ASYMMETRIC_KEY.sid"_s));
  } else {
    FBuilder->AddField(QStringLiteral("NULL"), QStringLiteral("asymmetric_key_name"));
  }
}

void TMsQueryBuilder::JoinObjectsOf(const QString& a, const QString& other, const QString& comment) {
  // Silent before 2005. The inner join limits the rows to objects in sys.objects, which lists
  // those made by users and leaves the system's own out.
  if (!Is2005()) return;
  FBuilder->AddJoin(jkInner, u"sys.objects "_s + a, Eq(a + u".object_id"_s, other + u".object_id"_s),
                    comment);
}

void TMsQueryBuilder::JoinParameters(const QString& a, const QString& comment) {
  // Both ids are needed, as parameter ids start again in each object. PARAMS is a fixed alias that
  // the caller's columns refer to.
  if (!Is2005()) return;
  FBuilder->AddJoin(jkInner, QStringLiteral("sys.parameters PARAMS"),
                    Eq(u"PARAMS.object_id"_s, a + u".object_id"_s) + QStringLiteral(" AND ") +
                        Eq(u"PARAMS.parameter_id"_s, a + u".parameter_id"_s),
                    comment);
}

// ---------------------------------------------------------------------------------------------------
// TMsQueryManager

const TMsQueryManager::TClassMethods* GetMsQueryManager() {
  // The class object of TMsQueryManager carries the query methods, so no instance is created; the
  // cast only gives it its own type back.
  return static_cast<const TMsQueryManager::TClassMethods*>(TMsQueryManager::ClassRef().Get());
}

TSelectQueryBuilderClass M::GetSelectQueryBuilderClass() const {
  // Decides which builder CreateSelectBuilder yields for this server. The queries below cast its
  // result to TBuilder without a check, so the class returned here must stay TMsSelectQueryBuilder
  // or one derived from it.
  return TSelectQueryBuilderClass::Of<TMsSelectQueryBuilder>();
}

void M::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                             TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                             QString& text) const {
  // Cleared first, because several of the branches below return without writing, and an empty text
  // means there is nothing to load.
  text.clear();
  // The tests use InheritsFrom, so their order counts: a class has to be tested before its
  // ancestors. The kinds that are particular to this server come first, and what is left goes to
  // the inherited method at the end.
  if (itemClass.InheritsFrom(TMsDefaultConstraint::StaticClass())) {
    GetDefaultConstraintsQuery(object, database, flags, text);
    return;
  }
  // A CLR trigger is routed here before the general handling, which could otherwise take it for an
  // ordinary trigger.
  if (itemClass.InheritsFrom(TMsCLRTrigger::StaticClass())) {
    GetClrTriggersQuery(object, database, refreshedClass, flags, text);
    return;
  }
  if (itemClass.InheritsFrom(TMsExtendedProperty::StaticClass())) {
    GetExtendedPropertiesQuery(object, database, flags, text, refreshedClass);
    return;
  }
  // The permission entries of a principal, by model and scope.
  if (itemClass.InheritsFrom(TMsSQL2000Permission::StaticClass())) {
    GetSQL2000PermissionsQuery(object, database, text);
    return;
  }
  // The server and the database entry both descend from TMsSQL2005Permission, whose own test
  // further down ends with no query. Moved behind that one, these two branches would never be
  // reached.
  if (itemClass.InheritsFrom(TMsSQL2005ServerPermission::StaticClass())) {
    GetServerPermissionsQuery(object, database, text);
    return;
  }
  if (itemClass.InheritsFrom(TMsSQL2005DatabasePermission::StaticClass())) {
    GetDatabasePermissionsQuery(object, database, text);
    return;
  }
  // The Agent's operators, categories, alerts and notifications.
  if (BuildAgentListQuery(itemClass, object, database, flags, text)) return;
  // Keys, certificates and their encryptions, credentials and CLR DDL triggers.
  if (BuildKeyListQuery(itemClass, object, database, flags, text)) return;
  // The available permissions are read by their lists, not by the loader.
  if (itemClass.InheritsFrom(TMsSQL2005Permission::StaticClass())) return;
  // The three Build and Get helpers answer true when the class is theirs, even if they leave the
  // text empty; the search stops there.
  if (GetStorageListQuery(itemClass, object, database, flags, text)) return;
  // Bound defaults and the other module kinds get their queries later: nothing to load yet.
  if (itemClass.InheritsFrom(TMsDefault::StaticClass())) return;
  // Tables, views, columns, keys and the other common kinds are sorted out by the inherited
  // method.
  TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                            flags, filter, text);
}

// Clears the text and declares db in the body of the method, so it goes at the start and once per
// method. It ends in a bare return that the caller's semicolon completes, which limits it to void
// methods. After it db is not null.
#define MS_BEGIN_QUERY(database)            \
  text.clear();                             \
  TMsDataBase* db = AsMsDatabase(database); \
  if (!db) return

void M::GetClrTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const {
  MS_BEGIN_QUERY(database);
  // CLR objects need 2005; before that the list is empty.
  if (db->GetMajorVersion() < 9) return;
  // The kind of the triggers' parents: the container asked for, else the refreshed list's.
  TVGObjectClass parentClass = refreshedClass;
  // The class found here reaches AddColumnListFilter, which narrows a database or schema list to
  // triggers on tables or on views. For a single table or view the name decides and the class has
  // no effect.
  if (dynamic_cast<TMetaView*>(object))
    parentClass = TMetaView::ClassRef();
  else if (dynamic_cast<TMetaTable*>(object))
    parentClass = TMetaTable::ClassRef();
  TMsQueryBuilder q(db);
  q.AddTriggerColumns();
  if (IsDetail(flags)) q.AddClrTriggerColumns();
  // TA is the type code of a CLR trigger on a table or view; T-SQL triggers have TR and are read
  // by their own query.
  q.Builder().AddWhere(QStringLiteral("o.type = 'TA'"));
  // Ordered by name, as triggers have no position.
  q.AddColumnListFilter(object, parentClass, true, false);
  text = q.GetSQL();
}

namespace {

// The server, or a login or server role of it; a database (whose parent is the server too) and
// its own principals are not.
bool IsServerScopePrincipal(TMetaObject* object) {
  // The server itself counts as well as the principals directly below it. A null object gives
  // false.
  if (dynamic_cast<TMetaServer*>(object)) return true;
  return object && !dynamic_cast<TMetaDatabase*>(object) &&
         dynamic_cast<TMetaServer*>(object->GetParentObject());
}

}  // namespace

void M::GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  MS_BEGIN_QUERY(database);
  // The server's users are its logins.
  if (IsServerScopePrincipal(object)) {
    // The login query replaces this one completely and takes the same context, so a single login
    // as well as the server can be asked for.
    GetLoginsQuery(object, database, flags, text);
    return;
  }
  const auto* user = dynamic_cast<TMetaUser*>(object);
  // Any other context has no users of its own; the text is already empty at this point. Null
  // passes and lists all users.
  if (object && !user && object != db && !dynamic_cast<TMsNameSpace*>(object)) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  if (q.Is2005()) {
    b.AddField(QStringLiteral("USR.principal_id"), QStringLiteral("oid"));
    b.AddField(QStringLiteral("USR.[name]"), QStringLiteral("name"));
    b.AddField(QStringLiteral("USR.[type]"));
    // Hexadecimal text, since this is the 2005 branch.
    q.AddSidColumn(QStringLiteral("USR"));
    b.SetFrom(QStringLiteral("sys.database_principals USR"));
    // Class 4 is the database principal; users and roles share it and their ids do not overlap.
    q.AddCommentColumn(QString(), QStringLiteral("4"), QStringLiteral("USR.principal_id"));
    // A database on Azure has no sys.server_principals to join, so the login name is a literal
    // NULL under the same alias.
    if (db->IsAzure()) {
      b.AddField(QStringLiteral("NULL"), QStringLiteral("loginname"));
    } else {
      b.AddField(QStringLiteral("SRV_LOGIN.[name]"), QStringLiteral("loginname"));
      // User and login are linked by sid, not by name, as the two names may differ. The outer join
      // keeps users that have no login on this server.
      b.AddJoin(jkLeftOuter, QStringLiteral("sys.server_principals SRV_LOGIN"),
                QStringLiteral("(SRV_LOGIN.sid = USR.sid)"));
    }
    if (IsDetail(flags)) {
      q.AddPrincipalDates(QStringLiteral("USR"));
      b.AddField(QStringLiteral("USR.default_schema_name"));
      q.AddCertificateNameColumn(QStringLiteral("USR"));
      q.AddAsymmetricKeyNameColumn(QStringLiteral("USR"));
    }
    // A Windows group is a user of the database too (type G): grants name it like any user.
    b.AddWhere(QStringLiteral("USR.[type] IN ('S', 'U', 'G', 'C', 'K')"));
    // Either one user by name or the sorted list; a schema as context gives the whole list, since
    // users belong to no schema.
    if (user)
      b.AddComparison(QStringLiteral("USR.[name]"), user->GetName(), coEqual, true);
    else
      b.SetOrderBy(QStringLiteral("USR.[name]"));
  } else {
    b.AddField(QStringLiteral("o.uid"), QStringLiteral("oid"));
    b.AddField(QStringLiteral("o.name"), QStringLiteral("name"));
    // NULL for a user whose sid has no login; the sid itself is not selected in this form.
    b.AddField(QStringLiteral("lo.loginname"));
    b.SetFrom(QStringLiteral("sysusers o"));
    b.AddJoin(jkLeftOuter, QStringLiteral("master..syslogins lo"), QStringLiteral("o.sid = lo.sid"));
    // In sysproperties a user's comment has the id 0, the user's number in smallid, and the type
    // 2. Other versions before 2005 give no comment column.
    if (db->GetMajorVersion() == 8 && db->HasExtendedProperties()) {
      b.AddField(QStringLiteral("CAST (p.value AS nvarchar(4000))"), QStringLiteral("comment"));
      b.AddJoin(jkLeftOuter, QStringLiteral("sysproperties p"),
                QStringLiteral("p.id = 0 AND p.smallid = o.uid AND p.type = 2 AND p.name = 'MS_Description'"));
    }
    if (IsDetail(flags)) {
      b.AddField(QStringLiteral("o.createdate"), QStringLiteral("create_date"));
      b.AddField(QStringLiteral("o.updatedate"), QStringLiteral("modify_date"));
      // Each flag goes out under its own column name, so the list serves as source and alias at
      // once.
      for (const char* column : {"isntgroup", "isntuser", "issqluser", "isaliased", "issqlrole", "isapprole"})
        b.AddField(u"o."_s + QLatin1String(column));
    }
    // Roles have ids from 16384; public is everyone's role.
    b.AddWhere(QStringLiteral("o.uid < 16384"));
    // Its id is below 16384, so the test above does not remove it.
    b.AddComparison(QStringLiteral("o.name"), QStringLiteral("public"), coNotEqual, true);
    if (user)
      b.AddComparison(QStringLiteral("o.name"), user->GetName(), coEqual, true);
    else
      b.SetOrderBy(QStringLiteral("o.name"));
  }
  text = q.GetSQL();
}

void M::GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  MS_BEGIN_QUERY(database);
  // The server's groups are its server roles.
  if (IsServerScopePrincipal(object)) {
    // Mirrors the users query: under the server, or for one of its principals, the roles of the
    // server are meant.
    GetServerRolesQuery(object, database, flags, text);
    return;
  }
  const auto* role = dynamic_cast<TMetaGroup*>(object);
  // A context other than a role, the database or a schema yields no query.
  if (object && !role && object != db && !dynamic_cast<TMsNameSpace*>(object)) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  const bool is2005 = q.Is2005();
  b.AddField(is2005 ? u"o.principal_id"_s : u"o.uid"_s, QStringLiteral("oid"));
  b.AddField(QStringLiteral("o.name"), QStringLiteral("name"));
  b.SetFrom(is2005 ? u"sys.database_principals o"_s : u"sysusers o"_s);
  if (is2005) {
    b.AddField(QStringLiteral("o.type"));
    b.AddField(QStringLiteral("o.is_fixed_role"));
    b.AddField(QStringLiteral("own.name"), QStringLiteral("owner"));
    // Joins the principals a second time for the owner's name; outer, so a role without a known
    // owner still comes.
    b.AddJoin(jkLeftOuter, QStringLiteral("sys.database_principals own"),
              QStringLiteral("own.principal_id = o.owning_principal_id"));
    q.AddCommentColumn(QString(), QStringLiteral("4"), QStringLiteral("o.principal_id"));
  } else {
    // Before 2005 application roles are known by this flag, later by the type A.
    b.AddField(QStringLiteral("o.isapprole"));
  }
  // The spt_values table of master is out of reach on Azure, so the description is NULL there.
  if (db->IsAzure()) {
    b.AddField(QStringLiteral("NULL"), QStringLiteral("role_description"));
  } else {
    // The built-in description of a fixed database role.
    b.AddField(QStringLiteral("spv.name"), QStringLiteral("role_description"));
    // The entries of type DBR are matched by number against the role's id. Roles made by users
    // have none and keep NULL because of the outer join.
    b.AddJoin(jkLeftOuter, QStringLiteral("master.dbo.spt_values spv"),
              is2005 ? u"spv.number = o.principal_id AND spv.type = 'DBR' AND spv.low = -1"_s
                     : u"o.uid = spv.number AND spv.type = 'DBR' AND spv.low = -1"_s);
  }
  if (IsDetail(flags)) {
    b.AddField(is2005 ? u"o.create_date"_s : u"o.createdate"_s, QStringLiteral("create_date"));
    b.AddField(is2005 ? u"o.modify_date"_s : u"o.updatedate"_s, QStringLiteral("modify_date"));
    if (is2005) b.AddField(QStringLiteral("o.default_schema_name"));
  }
  // A is an application role and R a database role. The view also holds users, which must not show
  // up as groups.
  b.AddWhere(is2005 ? u"o.type IN ('A', 'R')"_s : u"(o.issqlrole = 1 OR o.isapprole = 1)"_s);
  if (role)
    b.AddComparison(QStringLiteral("o.name"), role->GetName(), coEqual, true);
  else
    b.SetOrderBy(QStringLiteral("o.name"));
  text = q.GetSQL();
}

void M::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  text.clear();
  // Without an object there is nothing whose grants could be read. The same empty answer follows
  // when no database is found, and for kinds without privileges.
  if (!object) return;
  // The server and its logins and server roles are read through the database the server was
  // reached by.
  const bool serverScope = IsServerScopePrincipal(object);
  TMsDataBase* db =
      serverScope ? MsPrincipalDatabase(object) : dynamic_cast<TMsDataBase*>(object->GetDatabase());
  // A server may not resolve through MsPrincipalDatabase; its own database property is tried
  // before giving up.
  if (auto* server = dynamic_cast<TMetaServer*>(object); server && !db)
    db = dynamic_cast<TMsDataBase*>(server->GetDatabase());
  if (!db) return;
  TMetaObject::TPrivilegeSet privileges = 0;
  object->GetObjectPrivileges(privileges);
  // An object whose kind has no grantable privileges costs no query.
  if (privileges == 0) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  // Null for the database and for server scope, where no schema takes part. The branch for older
  // servers relies on it.
  TMetaObject* schema = object == db || serverScope ? nullptr : object->GetNameSpace();
  if (q.Is2005()) {
    b.AddField(QStringLiteral("u1.name"), QStringLiteral("grantee"));
    b.AddField(QStringLiteral("u2.name"), QStringLiteral("grantor"));
    b.AddField(QStringLiteral("p.type"));
    b.AddField(QStringLiteral("p.state"));
    // The grants are stored apart for server and database, each with principals of its own. u1 is
    // who received the permission, u2 who gave it.
    if (serverScope) {
      b.SetFrom(QStringLiteral("sys.server_permissions p"));
      b.AddJoin(jkInner, QStringLiteral("sys.server_principals u1"),
                QStringLiteral("u1.principal_id = p.grantee_principal_id"));
      b.AddJoin(jkInner, QStringLiteral("sys.server_principals u2"),
                QStringLiteral("u2.principal_id = p.grantor_principal_id "));
    } else {
      b.SetFrom(QStringLiteral("sys.database_permissions p"));
      b.AddJoin(jkInner, QStringLiteral("sys.database_principals u1"),
                QStringLiteral("u1.principal_id = p.grantee_principal_id"));
      b.AddJoin(jkInner, QStringLiteral("sys.database_principals u2"),
                QStringLiteral("u2.principal_id = p.grantor_principal_id"));
    }
    const QString classCode = GetSecurableClassCode(object);
    // A permission on the whole database or server has the major id 0.
    if (object == db || dynamic_cast<TMetaServer*>(object)) {
      b.AddWhere(QStringLiteral("p.major_id = 0"));
    } else if (object->HasKnownOID()) {
      // The id is preferred to the name when it is known, as it needs no further join.
      b.AddWhere(QStringLiteral("p.major_id = %1").arg(object->GetOID()));
    } else if (serverScope) {
      // A login or server role by its name.
      b.AddJoin(jkInner, QStringLiteral("sys.server_principals o"),
                QStringLiteral("o.principal_id = p.major_id"));
      b.AddComparison(QStringLiteral("o.name"), object->GetName(), coEqual, true);
    } else {
      // By name within its schema: a name alone could be another schema's object.
      b.AddJoin(jkInner, QStringLiteral("sys.all_objects o"), QStringLiteral("o.object_id = p.major_id"));
      b.AddComparison(QStringLiteral("o.name"), object->GetName(), coEqual, true);
      b.AddComparison(QStringLiteral("SCHEMA_NAME(o.schema_id)"), schema ? schema->GetName() : QString(), coEqual,
                      true);
    }
    // Major ids are unique within a class only: the schema 5 and the principal 5 are different
    // things. The class therefore has to stand beside the id in every case.
    b.AddWhere(QStringLiteral("p.class = %1").arg(classCode));
    // Class 1 rows with a minor id are the grants on one column, not on the object.
    if (classCode == u"1") b.AddWhere(QStringLiteral("p.minor_id = 0"));
    // Sorting by the grantee brings all permissions of one principal together.
    b.SetOrderBy(QStringLiteral("p.grantee_principal_id"));
  } else {
    // The old table can be asked here for objects in a schema only; the statement permissions of
    // the database have GetSQL2000PermissionsQuery.
    if (object == db || !schema) return;
    b.AddField(QStringLiteral("u1.name"), QStringLiteral("grantee"));
    b.AddField(QStringLiteral("u2.name"), QStringLiteral("grantor"));
    b.AddField(QStringLiteral("p.action"));
    b.AddField(QStringLiteral("p.protecttype"));
    // A bitmap that says which columns the permission covers, so column grants can be told from
    // grants on the whole object.
    b.AddField(QStringLiteral("p.columns"));
    b.SetFrom(QStringLiteral("sysprotects p"));
    b.AddJoin(jkInner, QStringLiteral("sysusers u1"), QStringLiteral("u1.uid = p.uid"));
    b.AddJoin(jkInner, QStringLiteral("sysusers u2"), QStringLiteral("u2.uid = p.grantor"));
    b.AddJoin(jkInner, QStringLiteral("sysobjects o"), QStringLiteral("o.id = p.id"));
    b.AddJoin(jkInner, QStringLiteral("sysusers u"), QStringLiteral("u.uid = o.uid"));
    // Name and owner are compared in place of an id, so the object need not have been read before.
    b.AddComparison(QStringLiteral("o.name"), object->GetName(), coEqual, true);
    b.AddComparison(QStringLiteral("u.name"), schema->GetName(), coEqual, true);
    b.SetOrderBy(QStringLiteral("p.uid"));
  }
  text = q.GetSQL();
}

namespace {

// A class of the module by name: some kinds come with their own classes later.
bool IsClassNamed(TMetaObject* object, const char* className) {
  // Climbs from the object's own class to the root, so an object of a derived class matches too.
  // Null has no class and gives false.
  for (const TClass* cls = object ? object->ClassType() : nullptr; cls; cls = cls->ClassParent())
    if (cls->ClassName() == QLatin1String(className)) return true;
  return false;
}

// How the properties of one owner kind are read from 2005 on.
enum TPropertyShape { psDatabase, psPlain, psSchema, psSubObject };

// One row of the table below: which class of owner it serves, and where and how its properties are
// found in sys.extended_properties.
struct TPropertyOwnerKind {
  const char* ClassName;
  // Decides the joins: psDatabase takes none, psPlain joins the view, psSchema adds the schema,
  // and psSubObject joins the parent object and the schema.
  TPropertyShape Shape;
  // The class in sys.extended_properties. Several kinds share a number, such as tables and views
  // under 1, and are then separated by Condition.
  int ClassNumber;
  const char* Condition;  // the extra condition, or null
  // The view without its sys prefix; null for the database, which needs no join.
  const char* View;
  const char* IdColumn;  // the minor id column of a sub-object
};

// By exact class, in this order; any other owner is read through fn_listextendedproperty.
const TPropertyOwnerKind kPropertyOwnerKinds[] = {
    {"TMsDataBase", psDatabase, 0, nullptr, nullptr, nullptr},
    {"TMsNameSpace", psPlain, 3, nullptr, "schemas", "schema_id"},
    {"TMsDataFile", psPlain, 22, nullptr, "database_files", "file_id"},
    {"TMsUser", psPlain, 4, "o.type IN ('S', 'U', 'C', 'K')", "database_principals", "principal_id"},
    {"TMsRole", psPlain, 4, "o.type IN ('A', 'R')", "database_principals", "principal_id"},
    {"TMsFileGroup", psPlain, 20, nullptr, "filegroups", "data_space_id"},
    {"TMsPartitionFunction", psPlain, 21, nullptr, "partition_functions", "function_id"},
    {"TMsPartitionScheme", psPlain, 20, nullptr, "partition_schemes", "data_space_id"},
    {"TMsSystemTrigger", psPlain, 1, "o.type='TR'", "triggers", "object_id"},
    {"TMsTable", psSchema, 1, "o.type='U'", "objects", "object_id"},
    {"TMsView", psSchema, 1, "o.type='V'", "objects", "object_id"},
    {"TMsProcedure", psSchema, 1, "o.type IN ('P', 'RF')", "objects", "object_id"},
    {"TMsCLRProcedure", psSchema, 1, "o.type='PC'", "objects", "object_id"},
    {"TMsFunction", psSchema, 1, "o.type IN ('FN', 'IF', 'TF')", "objects", "object_id"},
    {"TMsCLRFunction", psSchema, 1, "o.type IN ('FS', 'FT')", "objects", "object_id"},
    {"TMsDomain", psSchema, 6, nullptr, "types", "user_type_id"},
    {"TMsCLRDomain", psSchema, 6, nullptr, "assembly_types", "user_type_id"},
    {"TMsSynonym", psSchema, 1, "o.type='SN'", "objects", "object_id"},
    {"TMsRule", psSchema, 1, "o.type='R'", "objects", "object_id"},
    {"TMsDefault", psSchema, 1, "o.type='D'", "objects", "object_id"},
    {"TMsXmlSchemaCollection", psSchema, 10, nullptr, "xml_schema_collections", "xml_collection_id"},
    {"TMsField", psSubObject, 1, "o.type IN ('U', 'V')", "columns", "column_id"},
    {"TMsParameter", psSubObject, 2, "o.type IN ('P', 'RF', 'FN', 'IF', 'TF', 'FS', 'FT')", "all_parameters",
     "parameter_id"},
};

// The object itself or its nearest ancestor of the class of that name (or a descendant of it).
TMetaObject* SelfOrAncestorNamed(TMetaObject* object, const char* className) {
  // Begins with the object itself and stops at the first match, so the nearest one wins.
  for (TMetaObject* o = object; o; o = o->GetParentObject())
    if (IsClassNamed(o, className)) return o;
  return nullptr;
}

// Goes by the class instead of its name. Null in gives null out.
TMetaObject* SelfOrAncestor(TMetaObject* object, const TClass* cls) {
  return object ? dynamic_cast<TMetaObject*>(object->FindSelfOrAncestor(cls)) : nullptr;
}

// "<column> = <id>" for an object whose id is known, else "<name column> = N'name'": an object
// not yet read has no id, and 0 would silently match nothing.
void AddOwnerCondition(TSelectQueryBuilder& b, TMetaObject* owner, const QString& idColumn,
                       const QString& nameColumn) {
  if (owner->HasKnownOID())
    b.AddWhere(QStringLiteral("%1 = %2").arg(idColumn).arg(owner->GetOID()));
  else
    b.AddComparison(nameColumn, owner->GetName(), coEqual, true);
}

}  // namespace

void M::GetExtendedPropertiesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text,
                                   TVGObjectClass parentClass, const QString& propertyName) const {
  // Two ways lead to the text: owner kinds in the table are read from sys.extended_properties,
  // whole lists at once, and others through fn_listextendedproperty for one owner at a time.
  // Before 2005 the second way is the only one. The property name given narrows the second way
  // alone.
  MS_BEGIN_QUERY(database);
  if (!db->HasExtendedProperties() || !object) return;
  // The parent class says whose properties are wanted; without one the object's own class is
  // meant. A schema with the class of tables thus asks for the properties of all tables in it.
  const TVGObjectClass parent = parentClass ? parentClass : object->GetObjectClass();
  const QString parentName = parent.ClassName();
  // From the database only its own properties: the lists of its objects go by their owners.
  if (dynamic_cast<TMetaDatabase*>(object) && parentName != u"TMsDataBase") return;
  const QString value = Is2005(db) ? QStringLiteral("CAST(p.value AS nvarchar(max))") : QString();
  if (Is2005(db)) {
    const TPropertyOwnerKind* kind = nullptr;
    // Compares the exact class name, so a derived class that is not in the table does not match
    // here and goes on to the function form. The names in the table differ, so one entry at most
    // is found.
    for (const TPropertyOwnerKind& k : kPropertyOwnerKinds)
      if (parentName == QLatin1String(k.ClassName)) kind = &k;
    if (kind) {
      std::unique_ptr<TSelectQueryBuilder> builder = CreateSelectBuilder(db);
      TSelectQueryBuilder& b = *builder;
      b.AddField(QStringLiteral("p.name"), QStringLiteral("name"));
      b.AddField(value, QStringLiteral("value"));
      b.SetFrom(QStringLiteral("sys.extended_properties p"));
      const QString view = kind->View ? QStringLiteral("sys.%1").arg(QLatin1String(kind->View)) : QString();
      const QString id = kind->IdColumn ? QLatin1String(kind->IdColumn) : QString();
      // That property is the object's comment, which the object queries read as a column of their
      // own; it is kept out of the list to avoid showing it twice.
      const QString description = QStringLiteral("p.name <> N'MS_Description'");
      switch (kind->Shape) {
        case psDatabase:
          // Class 0 is the database itself, and it has one owner, so no id needs comparing.
          b.AddWhere(QStringLiteral("p.class = 0"));
          b.AddWhere(description);
          break;
        case psPlain:
        case psSchema: {
          const QString oid = QStringLiteral("o.%1").arg(id);
          // The id found in major_id is matched with the view's own id column, which differs from
          // view to view, such as file_id or schema_id.
          b.AddJoin(jkInner, view + u" o"_s, Eq(u"p.major_id"_s, oid));
          b.AddField(QStringLiteral("o.name"), QStringLiteral("contname"));
          if (kind->Shape == psSchema) {
            b.AddJoin(jkInner, QStringLiteral("sys.schemas s"), Eq(u"o.schema_id"_s, u"s.schema_id"_s));
            b.AddField(QStringLiteral("s.name"), QStringLiteral("contcontname"));
          }
          b.AddField(oid, QStringLiteral("contoid"));
          if (kind->Shape == psSchema)
            b.AddField(QStringLiteral("s.schema_id"), QStringLiteral("contcontoid"));
          // Shared classes need it: class 1 covers all kinds of objects, and the type code picks
          // tables out of them.
          if (kind->Condition) b.AddWhere(QLatin1String(kind->Condition));
          // Class 1 with another minor id is a property of a column, not of the object.
          b.AddWhere(QStringLiteral("p.minor_id = 0"));
          b.AddWhere(QStringLiteral("p.class = %1").arg(kind->ClassNumber));
          b.AddWhere(description);
          // Narrows by whatever the context reveals. A schema gives the owners in it, and an owner
          // or something below it gives that one owner; with neither in the chain the whole list
          // is read.
          if (kind->Shape == psSchema)
            if (TMetaObject* schema = SelfOrAncestor(object, TMetaNameSpace::StaticClass()))
              AddOwnerCondition(b, schema, u"s.schema_id"_s, u"s.name"_s);
          if (TMetaObject* owner = SelfOrAncestorNamed(object, kind->ClassName))
            AddOwnerCondition(b, owner, oid, u"o.name"_s);
          break;
        }
        case psSubObject: {
          // A sub-object is found by two ids: the major id names the table or routine, the minor
          // id its column or parameter. The container columns therefore start one level deeper
          // than in the other shapes.
          b.AddJoin(jkInner, view + u" so"_s,
                    Eq(u"p.major_id"_s, u"so.object_id"_s) + u" AND "_s + Eq(u"p.minor_id"_s, u"so."_s + id));
          b.AddJoin(jkInner, QStringLiteral("sys.objects o"), Eq(u"p.major_id"_s, u"o.object_id"_s));
          b.AddJoin(jkInner, QStringLiteral("sys.schemas s"), Eq(u"o.schema_id"_s, u"s.schema_id"_s));
          b.AddField(QStringLiteral("so.name"), QStringLiteral("contname"));
          b.AddField(QStringLiteral("o.name"), QStringLiteral("contcontname"));
          b.AddField(QStringLiteral("s.name"), QStringLiteral("contcontcontname"));
          b.AddField(QStringLiteral("o.object_id"), QStringLiteral("contcontoid"));
          b.AddField(QStringLiteral("s.schema_id"), QStringLiteral("contcontcontoid"));
          b.AddWhere(QLatin1String(kind->Condition));
          b.AddWhere(QStringLiteral("p.class = %1").arg(kind->ClassNumber));
          b.AddWhere(description);
          if (TMetaObject* schema = SelfOrAncestor(object, TMetaNameSpace::StaticClass()))
            AddOwnerCondition(b, schema, u"s.schema_id"_s, u"s.name"_s);
          // The container of a column is a table or view, that of a parameter a routine; the wrong
          // class would find no ancestor and leave the list too wide.
          const TClass* containerClass = parentName == u"TMsField" ? TMetaFieldContainer::StaticClass()
                                                                   : TMetaCustomProcedure::StaticClass();
          if (TMetaObject* container = SelfOrAncestor(object, containerClass))
            AddOwnerCondition(b, container, u"o.object_id"_s, u"o.name"_s);
          // By name, since the id a column carries from the lists is that of its table and would
          // not tell columns apart.
          if (TMetaObject* owner = SelfOrAncestorNamed(object, kind->ClassName))
            b.AddComparison(QStringLiteral("so.name"), owner->GetName(), coEqual, true);
          break;
        }
      }
      text = b.GetSQL();
      return;
    }
  }
  // Any other owner: fn_listextendedproperty with the owner's levels, read only for the owner
  // itself with details.
  if (!IsDetail(flags) || object->GetObjectClass() != parent) return;
  // The function takes NULL for a level that is not used; an empty literal would be looked up as a
  // name.
  const auto literalOrNull = [](const QString& s) {
    return s.isEmpty() ? QStringLiteral("NULL") : MsUnicodeLiteral(s);
  };
  // Seven arguments in the end: the property name and three pairs of level type and level name,
  // matching %2 to %8 below.
  QStringList arguments{literalOrNull(propertyName)};
  const TMsPropertyLevels levels = db->GetExtendedPropertyLevels(object);
  for (size_t i = 0; i < 3; ++i) {
    // Levels that are missing become NULL pairs: an owner with two levels passes its four values
    // and then NULL, NULL.
    arguments << literalOrNull(i < levels.size() ? levels[i].first : QString())
              << literalOrNull(i < levels.size() ? levels[i].second : QString());
  }
  // On the older servers the stored type and the size in bytes are read as well, because the cast
  // to text would hide them.
  const QString columns = Is2005(db) ? QStringLiteral("name, CAST(value AS nvarchar(max)) AS value")
                                     : QStringLiteral(
                                           "name, CAST(value AS nvarchar(4000)) AS value, "
                                           "CAST(SQL_VARIANT_PROPERTY(value, 'BaseType') AS nvarchar(128)) AS "
                                           "value_type, DATALENGTH(value) AS value_bytes");
  // Version 2000 wants the double colon before a system table function. The eight texts go in by
  // one arg call, so a percent sign in an owner's name is left alone.
  text = QStringLiteral("SELECT %1 FROM ::fn_listextendedproperty(%2,\r\n  %3, %4,\r\n  %5, %6,\r\n  %7, %8)")
             .arg(columns, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5],
                  arguments[6]);
}

void M::GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           TMetadataFilter& filter, QString& text) const {
  MS_BEGIN_QUERY(database);
  // From 2005 the schemas of sys.schemas with the principal that owns each; before, a schema is a
  // user (or role) of sysusers that owns objects: every one but public.
  TMsQueryBuilder q(db);
  // The cast gives null for a database or any other context, and then the filter applies instead
  // of a single name.
  q.AddSchemaColumns(dynamic_cast<TMsNameSpace*>(object), filter);
  text = q.GetSQL();
}

void M::GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  MS_BEGIN_QUERY(database);
  TMsQueryBuilder q(db);
  q.AddObjectListColumns(flags, QString(), QString());
  // Storage takes several more joins and is read only with details, on databases that support it.
  if (IsDetail(flags) && db->SupportsStorageOptions()) q.AddStorageColumns();
  // Both flags are set: system tables come first only in the sense of the is_system sort key, and
  // the system rule of the option applies.
  q.AddContainerFilter(QStringLiteral("U"), object, true, true, filter);
  if (db->GetMajorVersion() >= 11) {
    // File tables have a query of their own. sys.tables has no row for a system table, so the
    // join is an outer one: system tables stay listed when system objects are shown.
    q.Builder().AddJoin(jkLeftOuter, QStringLiteral("sys.tables tbl"),
                        Eq(u"tbl.object_id"_s, u"o.object_id"_s));
    // Unmatched rows have NULL here, which ISNULL counts as no file table; a plain comparison with
    // 0 would drop them and undo the outer join.
    q.Builder().AddWhere(QStringLiteral("ISNULL(tbl.is_filetable, 0) = 0"));
  }
  text = q.GetSQL();
}

void M::GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  MS_BEGIN_QUERY(database);
  TMsQueryBuilder q(db);
  // The order of these calls matters at one point: AddViewColumns replaces the FROM that this call
  // sets, so it must come later. It also uses the alias me, which AddModuleColumns joins from 2005
  // on.
  q.AddObjectListColumns(flags, QString(), QString());
  q.AddModuleColumns(false);
  q.AddViewColumns();
  // Without details the view's text is not fetched; the encrypted flag is there all the same.
  if (IsDetail(flags)) q.AddDefinitionColumns(false, false);
  q.AddContainerFilter(QStringLiteral("V"), object, true, true, TMetadataFilter());
  text = q.GetSQL();
}

void M::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  MS_BEGIN_QUERY(database);
  // With no refreshed class both flags are false: no condition on the container's type is added,
  // and the key, identity and computed flags are constant 0 as for a view.
  const bool isTable = refreshedClass.InheritsFrom(TMetaTable::StaticClass());
  const bool isView = refreshedClass.InheritsFrom(TMetaView::StaticClass());
  // Table-valued functions list their columns through their own classes, which come later.
  if (refreshedClass && !isTable && !isView) return;
  const bool is2005 = Is2005(db);
  const TLevels levels = Levels3(object, TMetaField::ClassRef(), TMetaFieldContainer::ClassRef());
  auto builder = CreateSelectBuilder(db);
  // CreateSelectBuilder returns the base type; the helpers above take the MS SQL builder.
  auto& b = static_cast<TBuilder&>(*builder);
  TTableChild child;
  child.FromTable = is2005 ? u"sys.all_columns"_s : u"syscolumns"_s;
  child.Alias = QStringLiteral("COLUMNS");
  // The column rows carry the table's id in the very column that also serves as their oid.
  child.ParentColumn = is2005 ? u"object_id"_s : u"id"_s;
  child.ShowSystem = db->GetShowSysObjects();
  AddTableChildColumns(b, is2005, child);
  const QString tableId = is2005 ? u"COLUMNS.object_id"_s : u"COLUMNS.id"_s;
  const QString columnId = is2005 ? u"COLUMNS.column_id"_s : u"COLUMNS.colid"_s;
  if (is2005) {
    if (isTable) {
      // A column's membership in the primary key is asked by a subquery per row, so the outer
      // query needs no join that could repeat the column.
      b.AddField(PrimaryKeyMembership(true, tableId, columnId), QStringLiteral("is_primary_key"));
      b.AddField(QStringLiteral("COLUMNS.is_identity"), QStringLiteral("is_identity"));
      b.AddField(QStringLiteral("COLUMNS.is_computed"), QStringLiteral("is_computed"));
    } else {
      // The same three aliases as in the table branch, so the reader finds them for a view too.
      b.AddField(kZeroBit, QStringLiteral("is_primary_key"));
      b.AddField(kZeroBit, QStringLiteral("is_identity"));
      b.AddField(kZeroBit, QStringLiteral("is_computed"));
    }
    AddColumnTypeColumns(b, true, child.Alias);
    b.AddField(QStringLiteral("COLUMNS.is_nullable"), QStringLiteral("is_nullable"));
  } else {
    if (isTable) {
      // Bit 0x80 of the old status marks the identity column.
      b.AddField(BitFlag(u"COLUMNS.status"_s, u"0x80"_s), QStringLiteral("is_identity"));
      b.AddField(PrimaryKeyMembership(false, tableId, columnId), QStringLiteral("is_primary_key"));
      b.AddField(QStringLiteral("CAST(COLUMNS.iscomputed AS BIT)"), QStringLiteral("is_computed"));
    } else {
      // A view's columns are never key, identity or computed columns of the view itself.
      b.AddField(kZeroBit, QStringLiteral("is_identity"));
      b.AddField(kZeroBit, QStringLiteral("is_primary_key"));
      b.AddField(kZeroBit, QStringLiteral("is_computed"));
    }
    AddColumnTypeColumns(b, false, child.Alias);
    b.AddField(BitCase(u"COLUMNS.isnullable"_s, u"1"_s), QStringLiteral("is_nullable"));
  }
  if (IsDetail(flags)) {
    if (is2005) {
      // Source and alias share one name here.
      for (const char* column : {"is_replicated", "is_rowguidcol", "collation_name", "is_ansi_padded"})
        b.AddField(u"COLUMNS."_s + QLatin1String(column), QLatin1String(column));
      // Class 1 with the column's number as minor id is the comment of that column.
      if (db->HasExtendedProperties()) JoinClassComment2005(b, tableId, columnId, u"1"_s);
      AddBoundRuleColumns(b, true, u"COLUMNS.rule_object_id"_s);
      AddColumnDefaultColumns(b, true, true);
      AddXmlColumns(b);
      b.AddField(QStringLiteral("COMPUTED_COLUMNS.[definition]"), QStringLiteral("column_formula"));
      b.AddField(QStringLiteral("COMPUTED_COLUMNS.is_persisted"), QStringLiteral("is_persisted"));
      // Matches computed columns only; for others the formula and the persisted flag are NULL.
      b.AddJoinConditions(jkLeftOuter, QStringLiteral("sys.computed_columns COMPUTED_COLUMNS"), QString(),
                          {MakeConditionPair(u"COMPUTED_COLUMNS.object_id"_s, tableId, false, coEqual),
                           MakeConditionPair(u"COMPUTED_COLUMNS.column_id"_s, columnId, false, coEqual)});
    } else {
      // 7.0 keeps no comments; the row still has its comment column.
      if (db->GetMajorVersion() >= 8)
        JoinTypedComment2000(b, tableId, columnId, u"4"_s);
      else
        b.AddField(QStringLiteral("CAST('' AS char)"), QStringLiteral("comment"));
      // ColumnProperty gives NULL where the property does not apply, and BitCase makes 0 of it.
      b.AddField(BitCase(u"ColumnProperty(COLUMNS.id, COLUMNS.[name], 'IsIDNotForRepl')"_s, u"1"_s),
                 QStringLiteral("is_replicated"));
      b.AddField(BitCase(u"ColumnProperty(COLUMNS.id, COLUMNS.[name], 'IsRowGuidCol')"_s, u"1"_s),
                 QStringLiteral("is_rowguidcol"));
      b.AddField(QStringLiteral("''"), QStringLiteral("collation_name"));
      b.AddField(BitFlag(u"COLUMNS.status"_s, u"0x10"_s), QStringLiteral("is_ansi_padded"));
      AddBoundRuleColumns(b, false, u"COLUMNS.domain"_s);
      AddColumnDefaultColumns(b, false, true);
      b.AddField(QStringLiteral("COMPUTED_COLUMNS.text"), QStringLiteral("column_formula"));
      b.AddField(kZeroBit, QStringLiteral("is_persisted"));
      // syscomments keeps the formula of a computed column under the table's id with the column's
      // number in the number column.
      b.AddJoinConditions(jkLeftOuter, QStringLiteral("syscomments COMPUTED_COLUMNS"), QString(),
                          {MakeConditionPair(u"COMPUTED_COLUMNS.id"_s, tableId, false, coEqual),
                           MakeConditionPair(u"COMPUTED_COLUMNS.number"_s, columnId, false, coEqual)});
    }
    // Only when one container is named: the seed and increment belong to the table, not the
    // column, and the functions would otherwise run for each column of many tables. Each row of
    // that table carries the same pair.
    if (levels.Container) AddIdentityColumns(b);
  }
  // S stands for system tables; whether they really appear is decided by ShowSystem.
  if (isTable) b.AddWhere(QStringLiteral("TABLES.[type] IN ('U', 'S')"));
  if (isView) b.AddComparison(QStringLiteral("TABLES.[type]"), QStringLiteral("V"), coEqual, true);
  // Ordered by the column number, which keeps the order of the table's definition.
  AddTableChildFilter(b, levels, u"COLUMNS.[name]"_s, columnId, &filter);
  text = b.GetSQL();
}

void M::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                        QString& text) const {
  MS_BEGIN_QUERY(database);
  const bool is2005 = Is2005(db);
  // An index may belong to a view, so the container is any field container, not a table alone.
  const TLevels levels = Levels3(object, TMetaIndex::ClassRef(), TMetaFieldContainer::ClassRef());
  auto builder = CreateSelectBuilder(db);
  auto& b = static_cast<TBuilder&>(*builder);
  TTableChild child;
  child.Alias = QStringLiteral("INDEXES");
  child.ShowSystem = db->GetShowSysObjects();
  const bool detail = IsDetail(flags);
  if (is2005) {
    child.FromTable = QStringLiteral("sys.indexes");
    child.ParentColumn = QStringLiteral("object_id");
    child.OidExpr = QStringLiteral(
        "(CASE WHEN (INDEXES.is_unique_constraint = 1) OR (INDEXES.is_primary_key = 1) "
        "THEN CONSTRAINT_PARTS.object_id ELSE INDEXES.object_id END)");
    // Comes after the fields of child are filled, since it reads them all; the alias
    // CONSTRAINT_PARTS in the id expression is joined further down in the same SELECT.
    AddTableChildColumns(b, true, child);
    b.AddField(BitCase(u"INDEXES.is_primary_key"_s, u"1"_s), QStringLiteral("is_primary_key"));
    // A unique constraint and a plain unique index are both unique to the server; this flag and
    // the next one together tell them apart.
    b.AddField(BitCase(u"INDEXES.is_unique_constraint"_s, u"1"_s), QStringLiteral("IS_UNIQUE_CONSTRAINT"));
    b.AddField(BitCase(u"INDEXES.is_unique"_s, u"1"_s), QStringLiteral("IS_UNIQUE"));
    // Type 3 is an XML index. The column after it is a flag despite its alias: 1 means a primary
    // XML index, not the id of another one.
    b.AddField(BitCase(u"INDEXES.[type]"_s, u"3"_s), QStringLiteral("is_xml"));
    // A primary XML index is an XML index that uses no other XML index.
    b.AddField(
        QStringLiteral("(CASE WHEN (XML_INDEXES.index_id IS NOT NULL) AND (XML_INDEXES.using_xml_index_id IS "
                       "NULL) THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END)"),
        QStringLiteral("using_xml_index_id"));
    // NULL for an index that belongs to no constraint.
    b.AddField(QStringLiteral("CONSTRAINT_PARTS.is_system_named"), QStringLiteral("is_system_named"));
    b.AddJoinConditions(
        jkLeftOuter, QStringLiteral("sys.xml_indexes XML_INDEXES"), QString(),
        {MakeConditionPair(u"XML_INDEXES.object_id"_s, u"INDEXES.object_id"_s, false, coEqual),
         MakeConditionPair(u"XML_INDEXES.index_id"_s, u"INDEXES.index_id"_s, false, coEqual)});
    // Links a key or unique constraint to the index that enforces it. Outer, because most kinds of
    // index have no constraint behind them.
    b.AddJoinConditions(
        jkLeftOuter, QStringLiteral("sys.key_constraints CONSTRAINT_PARTS"), QString(),
        {MakeConditionPair(u"CONSTRAINT_PARTS.parent_object_id"_s, u"TABLES.object_id"_s, false, coEqual),
         MakeConditionPair(u"CONSTRAINT_PARTS.unique_index_id"_s, u"INDEXES.index_id"_s, false, coEqual),
         MakeConditionPair(u"CONSTRAINT_PARTS.[type]"_s, u"('PK', 'UQ')"_s, false, coIn)});
    // Index id 1 is reserved for the clustered index; all others have higher numbers.
    b.AddField(QStringLiteral("(CASE WHEN INDEXES.index_id = 1 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END)"),
               QStringLiteral("is_clustered"));
    if (detail) {
      if (db->HasExtendedProperties()) {
        // A key's comment is stored with the constraint object (class 1, minor id 0), that of a
        // plain index with the index (class 7, the index number as minor id). Both are joined, and
        // the CASE takes the one that fits.
        b.AddField(
            QStringLiteral("(CASE WHEN (INDEXES.is_unique_constraint = 1) OR (INDEXES.is_primary_key = 1) "
                           "THEN %1 ELSE %2 END)")
                .arg(CommentCast(u"CONSTR_COMMENTS.[value]"_s), CommentCast(u"INDEX_COMMENTS.[value]"_s)),
            QStringLiteral("comment"));
        b.AddJoin(
            jkLeftOuter, QStringLiteral("sys.extended_properties INDEX_COMMENTS"),
            QStringLiteral("(INDEX_COMMENTS.major_id = INDEXES.object_id) AND (INDEX_COMMENTS.minor_id = "
                           "INDEXES.index_id) AND (INDEX_COMMENTS.[class] = 7) AND (INDEX_COMMENTS.[name] = "
                           "'MS_Description')"));
        b.AddJoin(jkLeftOuter, QStringLiteral("sys.extended_properties CONSTR_COMMENTS"),
                  QStringLiteral(
                      "(CONSTR_COMMENTS.major_id = CONSTRAINT_PARTS.object_id) AND (CONSTR_COMMENTS.minor_id "
                      "= 0) AND (CONSTR_COMMENTS.[class] = 1) AND (CONSTR_COMMENTS.[name] = "
                      "'MS_Description')"));
      }
      b.AddField(BitCase(u"INDEXES.ignore_dup_key"_s, u"1"_s), QStringLiteral("ignore_dup_key"));
      b.AddField(BitCase(u"INDEXES.is_padded"_s, u"1"_s), QStringLiteral("is_padded"));
      // The statistics of an index have the same number as the index, hence stats_id is compared
      // with index_id. Statistics without an index have other numbers and match nothing.
      b.AddField(BitCase(u"STATS.no_recompute"_s, u"1"_s), QStringLiteral("no_recompute"));
      b.AddJoin(
          jkLeftOuter, QStringLiteral("sys.stats STATS"),
          QStringLiteral("(STATS.object_id = INDEXES.object_id) AND (STATS.stats_id = INDEXES.index_id)"));
      b.AddField(QStringLiteral("CAST(INDEXES.allow_row_locks AS BIT)"), QStringLiteral("allow_row_locks"));
      b.AddField(QStringLiteral("CAST(INDEXES.allow_page_locks AS BIT)"), QStringLiteral("allow_page_locks"));
      b.AddField(kZeroBit, QStringLiteral("is_system_index"));
      b.AddField(QStringLiteral("INDEXES.fill_factor"), QStringLiteral("fill_factor"));
      b.AddField(QStringLiteral("XML_INDEXES.secondary_type"), QStringLiteral("secondary_type"));
    }
    // Number 0 is the heap, a table's data without a clustered index, and no index at all.
    b.AddWhere(QStringLiteral("INDEXES.index_id > 0"));
    AddTableChildFilter(b, levels, u"INDEXES.[name]"_s, u"INDEXES.index_id"_s);
  } else {
    child.FromTable = QStringLiteral("sysindexes");
    child.ParentColumn = QStringLiteral("id");
    // The mask 0x1800 covers two status bits, and here either one is enough: status 0x1000 gives a
    // non-zero result and so the constraint's id. BitFlag would ask for both.
    child.OidExpr =
        QStringLiteral("(CASE WHEN INDEXES.status & 0x1800 <> 0 THEN CNSTROBJ.id ELSE INDEXES.id END)");
    AddTableChildColumns(b, false, child);
    b.AddField(BitFlag(u"INDEXES.status"_s, u"0x800"_s), QStringLiteral("is_primary_key"));
    // One pattern serves two columns. With a constraint row whose colid is 0 the first gives 1;
    // with no constraint row colid is NULL, which fails the comparison with 0, and the second
    // gives 1. An index thus cannot have both set.
    const QString unique = QStringLiteral(
        "(CASE WHEN INDEXPROPERTY(INDEXES.id, INDEXES.[name], 'IsUnique') = 1 AND %1 THEN CAST(1 AS BIT) "
        "ELSE "
        "CAST(0 AS BIT) END)");
    b.AddField(unique.arg(u"CNSTR.colid = 0"_s), QStringLiteral("IS_UNIQUE_CONSTRAINT"));
    b.AddField(unique.arg(u"(CNSTR.colid IS NULL)"_s), QStringLiteral("IS_UNIQUE"));
    b.AddField(kZeroBit, QStringLiteral("is_xml"));
    b.AddField(kZeroBit, QStringLiteral("using_xml_index_id"));
    b.AddField(BitFlag(u"CNSTR.status"_s, u"0x20000"_s), QStringLiteral("is_system_named"));
    // The old tables keep no link from the index to its constraint; the two share one name, so
    // they are matched by it, and type K limits the match to keys.
    b.AddJoin(jkLeftOuter, QStringLiteral("sysobjects CNSTROBJ"),
              QStringLiteral("(CNSTROBJ.[name] = INDEXES.[name]) AND (CNSTROBJ.[type] = 'K')"));
    b.AddJoin(jkLeftOuter, QStringLiteral("sysconstraints CNSTR"), Eq(u"CNSTR.constid"_s, u"CNSTROBJ.id"_s));
    b.AddField(QStringLiteral("(CASE WHEN INDEXES.indid = 1 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END)"),
               QStringLiteral("is_clustered"));
    if (detail) {
      // Constants, as the old tables record no lock options for an index.
      b.AddField(QStringLiteral("CAST(1 AS BIT)"), QStringLiteral("allow_row_locks"));
      b.AddField(QStringLiteral("CAST(1 AS BIT)"), QStringLiteral("allow_page_locks"));
      b.AddField(BitFlag(u"INDEXES.status"_s, u"0x1"_s), QStringLiteral("ignore_dup_key"));
      b.AddField(BitFlag(u"INDEXES.status"_s, u"0x100"_s), QStringLiteral("is_padded"));
      b.AddField(BitFlag(u"INDEXES.status"_s, u"0x1000000"_s), QStringLiteral("no_recompute"));
      b.AddField(
          QStringLiteral("(CASE WHEN CNSTROBJ.status = 20 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END)"),
          QStringLiteral("is_system_index"));
      b.AddField(QStringLiteral("INDEXES.OrigFillFactor"), QStringLiteral("fill_factor"));
      b.AddField(QStringLiteral("FGRP.groupname"), QStringLiteral("group_name"));
      // An inner join, since each index lies in some filegroup.
      b.AddJoin(jkInner, QStringLiteral("sysfilegroups FGRP"), Eq(u"FGRP.groupid"_s, u"INDEXES.groupid"_s));
      if (db->GetMajorVersion() >= 8) {
        b.AddField(
            QStringLiteral("(CASE WHEN INDEXES.status & 0x1800 <> 0 THEN %1 ELSE %2 END)")
                .arg(CommentCast(u"CONSTR_COMMENTS.[value]"_s), CommentCast(u"INDEX_COMMENTS.[value]"_s)),
            QStringLiteral("comment"));
        // Type 6 is the comment of an index in sysproperties, the counterpart of class 7.
        b.AddJoin(jkLeftOuter, QStringLiteral("sysproperties INDEX_COMMENTS"),
                  QStringLiteral(
                      "(INDEX_COMMENTS.id = INDEXES.id) AND (INDEX_COMMENTS.smallid = INDEXES.indid) AND "
                      "(INDEX_COMMENTS.[type] = 6) AND (INDEX_COMMENTS.[name] = 'MS_Description')"));
        b.AddJoin(jkLeftOuter, QStringLiteral("sysproperties CONSTR_COMMENTS"),
                  QStringLiteral("(CONSTR_COMMENTS.id = CNSTROBJ.id) AND (CONSTR_COMMENTS.[name] = "
                                 "'MS_Description')"));
      }
    }
    // The old table also lists statistics and hypothetical indexes as if they were indexes; both
    // are removed by their property.
    b.AddWhere(
        QStringLiteral("(INDEXPROPERTY(INDEXES.id, INDEXES.[name], 'IsStatistics') = 0) AND "
                       "(INDEXPROPERTY(INDEXES.id, INDEXES.[name], 'IsHypothetical') = 0)"));
    // Number 255 is the entry for text and image data and 0 the heap, neither of them an index.
    b.AddWhere(QStringLiteral("INDEXES.indid < 255"));
    b.AddWhere(QStringLiteral("INDEXES.indid > 0"));
    AddTableChildFilter(b, levels, u"INDEXES.[name]"_s, u"INDEXES.indid"_s);
  }
  text = b.GetSQL();
}

void M::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  MS_BEGIN_QUERY(database);
  const bool is2005 = Is2005(db);
  // Foreign keys belong to tables only, so the container class is narrower than for columns and
  // indexes.
  const TLevels levels = Levels3(object, TMetaForeignKey::ClassRef(), TMetaTable::ClassRef());
  auto builder = CreateSelectBuilder(db);
  auto& b = static_cast<TBuilder&>(*builder);
  TTableChild child;
  child.Alias = QStringLiteral("FOREIGN_KEYS");
  child.ShowSystem = db->GetShowSysObjects();
  child.FromTable = is2005 ? u"sys.foreign_keys"_s : u"sysobjects"_s;
  child.ParentColumn = is2005 ? u"parent_object_id"_s : u"parent_obj"_s;
  // The dates are selected from 2005 on, where the key's view has them.
  child.AddDates = is2005;
  AddTableChildColumns(b, is2005, child);
  const QString id = is2005 ? u"FOREIGN_KEYS.object_id"_s : u"FOREIGN_KEYS.id"_s;
  // A key is an object with an id of its own, so its comment has minor id 0. Version 7.0, or a
  // newer database without extended properties, gets no comment column.
  if (is2005 && db->HasExtendedProperties())
    JoinComment(b, true, {{u"major_id"_s, id}, {u"minor_id"_s, u"0"_s}});
  else if (!is2005 && db->GetMajorVersion() >= 8)
    JoinComment(b, false, {{u"id"_s, id}, {u"smallid"_s, u"0"_s}});
  b.AddField(QStringLiteral("REFERENCE_TABLES.[name]"), QStringLiteral("reference_table"),
             u"Referenced table name"_s);
  b.AddField(QStringLiteral("REFERENCE_TABLE_SCHEMAS.[name]"), QStringLiteral("reference_table_schema"),
             u"Referenced table owner name"_s);
  const QString tablesJoin = QStringLiteral("Joining on sysobject to define referenced table name");
  const QString schemasJoin = QStringLiteral("Joining on sysusers to define referenced table owner");
  if (is2005) {
    // The table the key points to, inner joined, since a key cannot exist without one. It has its
    // own aliases because TABLES is already the table that holds the key.
    b.AddJoin(jkInner, QStringLiteral("sys.all_objects REFERENCE_TABLES"),
              Eq(u"REFERENCE_TABLES.object_id"_s, u"FOREIGN_KEYS.referenced_object_id"_s), tablesJoin);
    b.AddJoin(jkInner, QStringLiteral("sys.schemas REFERENCE_TABLE_SCHEMAS"),
              Eq(u"REFERENCE_TABLE_SCHEMAS.schema_id"_s, u"REFERENCE_TABLES.schema_id"_s), schemasJoin);
    b.AddField(QStringLiteral("FOREIGN_KEYS.is_system_named"), QStringLiteral("is_system_named"));
    b.AddField(QStringLiteral("FOREIGN_KEYS.is_disabled"), QStringLiteral("is_disabled"));
    if (IsDetail(flags)) {
      // The server's codes: 0 no action, 1 cascade, 2 set null, 3 set default.
      b.AddField(QStringLiteral("FOREIGN_KEYS.delete_referential_action"), QStringLiteral("delete_action"));
      b.AddField(QStringLiteral("FOREIGN_KEYS.update_referential_action"), QStringLiteral("update_action"));
    }
  } else {
    // In the old tables the key is an ordinary object; the table it refers to is recorded in
    // sysreferences under rkeyid.
    b.AddJoin(jkInner, QStringLiteral("sysreferences REFS"), Eq(u"REFS.constid"_s, id),
              QStringLiteral("Joining on sysreference to define referenced table"));
    b.AddJoin(jkInner, QStringLiteral("sysobjects REFERENCE_TABLES"),
              Eq(u"REFERENCE_TABLES.id"_s, u"REFS.rkeyid"_s), tablesJoin);
    b.AddJoin(jkInner, QStringLiteral("sysusers REFERENCE_TABLE_SCHEMAS"),
              Eq(u"REFERENCE_TABLE_SCHEMAS.uid"_s, u"REFERENCE_TABLES.uid"_s), schemasJoin);
    b.AddJoin(jkInner, QStringLiteral("sysconstraints CNSTR"), Eq(u"CNSTR.constid"_s, u"REFS.constid"_s),
              schemasJoin);
    b.AddField(QStringLiteral("CAST(objectproperty(%1, 'CnstIsDisabled') AS bit)").arg(id),
               QStringLiteral("is_disabled"));
    b.AddField(BitFlag(u"CNSTR.status"_s, u"0x20000"_s), QStringLiteral("is_system_named"));
    if (IsDetail(flags) && db->GetMajorVersion() >= 8) {
      // The property is 1 for cascade and 0 otherwise, which agrees with the first two codes of
      // the 2005 columns; the old servers know no other action. For 7.0 the columns are absent.
      b.AddField(QStringLiteral("objectproperty(%1, 'CnstIsDeleteCascade')").arg(id),
                 QStringLiteral("delete_action"));
      b.AddField(QStringLiteral("objectproperty(%1, 'CnstIsUpdateCascade')").arg(id),
                 QStringLiteral("update_action"));
    }
  }
  if (IsDetail(flags))
    b.AddField(QStringLiteral("CAST(objectproperty(%1, 'CnstIsNotRepl') AS bit)").arg(id),
               QStringLiteral("is_not_for_replication"));
  AddTableChildFilter(b, levels, u"FOREIGN_KEYS.[name]"_s, u"FOREIGN_KEYS.[name]"_s);
  text = b.GetSQL();
}

void M::GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  MS_BEGIN_QUERY(database);
  const bool is2005 = Is2005(db);
  const TLevels levels = Levels3(object, TMetaCheck::ClassRef(), TMetaTable::ClassRef());
  auto builder = CreateSelectBuilder(db);
  auto& b = static_cast<TBuilder&>(*builder);
  TTableChild child;
  child.Alias = QStringLiteral("CHECKS");
  child.ShowSystem = db->GetShowSysObjects();
  const bool detail = IsDetail(flags);
  if (is2005) {
    child.FromTable = QStringLiteral("sys.check_constraints");
    child.ParentColumn = QStringLiteral("parent_object_id");
    // The view holds check constraints only, so no type condition is needed, unlike the branch
    // below.
    AddTableChildColumns(b, true, child);
    b.AddField(QStringLiteral("CHECKS.is_system_named"), QStringLiteral("is_system_named"));
    b.AddField(QStringLiteral("CHECKS.is_disabled"), QStringLiteral("is_disabled"));
    if (detail) {
      b.AddField(QStringLiteral("CHECKS.is_not_for_replication"), QStringLiteral("is_not_for_replication"));
      b.AddField(QStringLiteral("CHECKS.is_not_trusted"), QStringLiteral("is_not_trusted"));
      b.AddField(QStringLiteral("CHECKS.[definition]"), QStringLiteral("definition"));
    }
  } else {
    child.FromTable = QStringLiteral("sysobjects");
    child.ParentColumn = QStringLiteral("parent_obj");
    AddTableChildColumns(b, false, child);
    // sysobjects mixes all kinds of objects; C is the check constraint.
    b.AddComparison(QStringLiteral("CHECKS.[type]"), QStringLiteral("C"), coEqual, true);
    b.AddField(BitFlag(u"CNSTR.status"_s, u"0x20000"_s), QStringLiteral("is_system_named"));
    // Needed for the status alone, from which the flag for names made by the server is taken.
    b.AddJoin(jkInner, QStringLiteral("sysconstraints CNSTR"), Eq(u"CNSTR.constid"_s, u"CHECKS.id"_s));
    b.AddField(QStringLiteral("CAST(objectproperty(CHECKS.id, 'CnstIsDisabled') AS bit)"),
               QStringLiteral("is_disabled"));
    if (detail) {
      b.AddField(QStringLiteral("CAST(objectproperty(CHECKS.id, 'CnstIsNotRepl') AS bit)"),
                 QStringLiteral("is_not_for_replication"));
      b.AddField(QStringLiteral("CAST(objectproperty(CHECKS.id, 'CnstIsNotTrusted') AS bit)"),
                 QStringLiteral("is_not_trusted"));
      b.AddField(QStringLiteral("DEFINITIONS.text"), QStringLiteral("definition"));
      // The condition's text is fetched with details only, and so is this join.
      b.AddJoin(jkInner, QStringLiteral("syscomments DEFINITIONS"), Eq(u"DEFINITIONS.id"_s, u"CHECKS.id"_s));
    }
  }
  AddTableChildFilter(b, levels, u"CHECKS.[name]"_s, u"CHECKS.[name]"_s);
  text = b.GetSQL();
}

void M::GetDefaultConstraintsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const {
  (void)flags;
  // The flags make no difference to this query: the value and the column's name are read in each
  // case.
  MS_BEGIN_QUERY(database);
  const bool is2005 = Is2005(db);
  const TLevels levels = Levels3(object, TMsDefaultConstraint::ClassRef(), TMetaTable::ClassRef());
  auto builder = CreateSelectBuilder(db);
  auto& b = static_cast<TBuilder&>(*builder);
  TTableChild child;
  child.Alias = QStringLiteral("DEFAULT_CONSTRS");
  if (is2005) {
    child.FromTable = QStringLiteral("sys.default_constraints");
    child.ParentColumn = QStringLiteral("parent_object_id");
    child.ShowSystem = db->GetShowSysObjects();
    child.AddDates = true;
    AddTableChildColumns(b, true, child);
    // The constraint is an object of its own, hence class 1 with minor id 0 and not the column's
    // number.
    if (db->HasExtendedProperties()) JoinClassComment2005(b, u"DEFAULT_CONSTRS.object_id"_s, u"0"_s, u"1"_s);
    // Finds the column the default belongs to. An inner join is enough, as a DEFAULT constraint
    // has exactly one column.
    b.AddJoinConditions(
        jkInner, QStringLiteral("sys.all_columns COLUMNS"), QString(),
        {MakeConditionPair(u"COLUMNS.object_id"_s, u"DEFAULT_CONSTRS.parent_object_id"_s, false, coEqual),
         MakeConditionPair(u"COLUMNS.column_id"_s, u"DEFAULT_CONSTRS.parent_column_id"_s, false, coEqual)});
    b.AddField(QStringLiteral("COLUMNS.[name]"), QStringLiteral("column_name"));
    b.AddField(QStringLiteral("DEFAULT_CONSTRS.[definition]"), QStringLiteral("default_value"));
    b.AddField(QStringLiteral("DEFAULT_CONSTRS.is_system_named"), QStringLiteral("is_system_named"));
    // The order within a table is by the constraint's id, not by its name.
    AddTableChildFilter(b, levels, u"DEFAULT_CONSTRS.[name]"_s, u"DEFAULT_CONSTRS.object_id"_s);
  } else {
    // The defaults of system tables are listed whatever the option says.
    child.FromTable = QStringLiteral("sysobjects");
    child.ParentColumn = QStringLiteral("parent_obj");
    child.ShowSystem = true;
    // The older form gives no is_system_object column.
    child.AddIsSystem = false;
    AddTableChildColumns(b, false, child);
    b.AddField(QStringLiteral("COLUMNS.[name]"), QStringLiteral("column_name"));
    b.AddField(QStringLiteral("COMMENTS.text"), QStringLiteral("default_value"));
    b.AddField(BitFlag(u"CNSTR.status"_s, u"0x20000"_s), QStringLiteral("is_system_named"));
    // The low part of the status is a code: 1 primary key, 2 unique, 3 foreign key, 4 check, 5
    // default. Masked with 5 these give 1, 0, 1, 4 and 5, so the comparison with 5 leaves the
    // defaults alone.
    b.AddJoin(jkInner, QStringLiteral("sysconstraints CNSTR"),
              QStringLiteral("(CNSTR.constid = DEFAULT_CONSTRS.id) AND (CNSTR.status & 5 = 5)"));
    b.AddJoin(jkInner, QStringLiteral("syscolumns COLUMNS"),
              QStringLiteral("(COLUMNS.id = DEFAULT_CONSTRS.parent_obj) AND (COLUMNS.colid = CNSTR.colid)"));
    b.AddJoin(jkInner, QStringLiteral("syscomments COMMENTS"), Eq(u"CNSTR.constid"_s, u"COMMENTS.id"_s));
    AddTableChildFilter(b, levels, u"DEFAULT_CONSTRS.[name]"_s, u"DEFAULT_CONSTRS.id"_s);
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Index columns

void TMsQueryBuilder::BuildIndexPartsBase() {
  // One row per column of an index. Four levels go out: the column's name, the index (contname),
  // the table (contcontname) and the schema (contcontcontname). The aliases o, t, i and c, with ns
  // or u, are what AddIndexPartFilter and AddIndexOwnerTypeFilter build on.
  TBuilder& b = *FBuilder;
  if (Is2005()) {
    b.AddField(QStringLiteral("ns.schema_id"), QStringLiteral("contcontcontoid"));
    // The names of the schema and the table too: a table is found by its name where the
    // database keeps no object ids for it.
    b.AddField(QStringLiteral("ns.name"), QStringLiteral("contcontcontname"));
    b.AddField(QStringLiteral("t.object_id"), QStringLiteral("contcontoid"));
    b.AddField(QStringLiteral("t.name"), QStringLiteral("contcontname"));
    b.AddField(QStringLiteral("i.name"), QStringLiteral("contname"));
    b.AddField(QStringLiteral("c.name"), QStringLiteral("name"));
    b.AddField(QStringLiteral("o.is_descending_key"));
  } else {
    b.AddField(QStringLiteral("c.name"), QStringLiteral("name"));
    b.AddField(QStringLiteral("i.name"), QStringLiteral("contname"));
    b.AddField(QStringLiteral("i.id"), QStringLiteral("contoid"));
    b.AddField(QStringLiteral("t.name"), QStringLiteral("contcontname"));
    b.AddField(QStringLiteral("t.id"), QStringLiteral("contcontoid"));
    b.AddField(QStringLiteral("u.uid"), QStringLiteral("contcontcontoid"));
    b.AddField(QStringLiteral("u.name"), QStringLiteral("contcontcontname"));
    // Descending keys came with version 8. For 7.0 the column is absent, as every key there is
    // ascending.
    if (FDatabase->GetMajorVersion() == 8)
      b.AddField(QStringLiteral("CAST(INDEXKEY_PROPERTY(o.id, o.indid, o.keyno, 'IsDescending') AS bit)"),
                 QStringLiteral("is_descending_key"));
  }
  b.SetFrom(IndexColumnsTable(u"o"_s));
  b.AddJoin(jkInner, ObjectsTable(u"t"_s), Eq(ObjectIdOf(u"o"_s), ObjectIdOf(u"t"_s)));
  b.AddJoin(jkInner, VersionText(u"sys.schemas ns"_s, u"sysusers u"_s),
            VersionText(u"ns.schema_id = t.schema_id"_s, u"u.uid = t.uid"_s));
  // Index numbers start again in each table, so the table's id has to be compared as well; the
  // same goes for the column numbers in the next join.
  b.AddJoin(jkInner, IndexesTable(u"i"_s),
            Eq(ObjectIdOf(u"o"_s), ObjectIdOf(u"i"_s)) + QStringLiteral(" AND ") +
                Eq(IndexIdOf(u"o"_s), IndexIdOf(u"i"_s)));
  b.AddJoin(jkInner, ColumnsTable(u"c"_s),
            Eq(ObjectIdOf(u"o"_s), ObjectIdOf(u"c"_s)) + QStringLiteral(" AND ") +
                Eq(ColumnIdOf(u"o"_s), ColumnIdOf(u"c"_s)));
  if (Is2005() && FDatabase->SupportsPartitioning()) b.AddWhere(QStringLiteral("o.key_ordinal > 0"));
}

void TMsQueryBuilder::AddIndexPartFilter(TMetaObject* context, TMetaObject* schema, TMetaObject* container,
                                         TMetaObject* index) {
  TBuilder& b = *FBuilder;
  const bool is2005 = Is2005();
  // The place of the column in the index. The order of the columns is part of the index's meaning,
  // so every branch below ends its sort with it.
  const QString order = is2005 ? u"o.index_column_id"_s : u"o.keyno"_s;
  // A table is named by its id when the database knows it, else by its schema's and its own name.
  const auto addTable = [&](TMetaObject* table) {
    // Id 0 would match nothing, so an unread table is named by schema and name. With the id the
    // schema is not compared at all, as the id is unique in the database.
    if (table && table->HasKnownOID()) {
      b.AddComparison(is2005 ? (index ? u"i.object_id"_s : u"t.object_id"_s) : u"t.id"_s,
                      QString::number(table->GetOID()), coEqual, false);
      return;
    }
    b.AddComparison(OwnerNameColumn(), schema ? schema->GetName() : QString(), coEqual, true);
    b.AddComparison(QStringLiteral("t.name"), table ? table->GetName() : QString(), coEqual, true);
  };
  if (index) {
    // The table has to be named too: two tables may have indexes of the same name.
    b.AddComparison(QStringLiteral("i.name"), index->GetName(), coEqual, true);
    addTable(container);
    b.SetOrderBy(order);
  } else if (container) {
    addTable(container);
    // With a whole table wanted, the index name comes first, which keeps the columns of one index
    // together.
    b.SetOrderBy(QStringLiteral("i.name, ") + order);
  } else if (schema) {
    b.AddComparison(OwnerNameColumn(), schema->GetName(), coEqual, true);
    // The newer form groups by the table's id and the older by its name; either way the rows of
    // one table stay together.
    b.SetOrderBy(is2005 ? u"t.object_id, i.name, o.index_column_id"_s : u"t.name, i.name, o.keyno"_s);
  } else {
    (void)context;
    b.SetOrderBy(is2005 ? u"ns.schema_id, t.object_id, i.name, o.index_column_id"_s
                        : u"u.name, t.name, i.name, o.keyno"_s);
  }
}

void TMsQueryBuilder::AddIndexOwnerTypeFilter() {
  if (!Is2005()) return;
  // Drops the indexes of other kinds of objects, such as the internal tables of the server. Views
  // are kept, as they can be indexed. Before 2005 nothing is filtered here.
  FBuilder->AddWhere(FDatabase->GetShowSysObjects() ? u"t.type IN ('S', 'U', 'V')"_s
                                                    : u"t.type IN ('U', 'V')"_s);
}

void TMsQueryBuilder::AddIncludedColumnFilter(bool keyColumns) {
  if (Is2005())
    FBuilder->AddWhere(keyColumns ? u"o.is_included_column = 0"_s : u"o.is_included_column = 1"_s);
}

void M::GetIndexColumnsQuery(TMetaObject* object, TMetaDatabase* database, bool keyColumns,
                             QString& text) const {
  MS_BEGIN_QUERY(database);
  // Included columns came with 2005.
  if (!keyColumns && !Is2005(db)) return;
  TLevels levels;
  TMetaObject* part = nullptr;
  // Taken apart into column, index, container and schema. The column itself is not handed on to
  // the filter, so a request for one column reads all columns of its index.
  DecomposeObject4(object, TMetaIndexPart::ClassRef(), TMetaIndex::ClassRef(),
                   TMetaFieldContainer::ClassRef(), TMsNameSpace::ClassRef(), part, levels.Item,
                   levels.Container, levels.Schema);
  TMsQueryBuilder q(db);
  q.BuildIndexPartsBase();
  q.AddIndexPartFilter(object, levels.Schema, levels.Container, levels.Item);
  q.AddIndexOwnerTypeFilter();
  q.AddIncludedColumnFilter(keyColumns);
  text = q.GetSQL();
}

void M::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           QString& text) const {
  // The key columns; the included ones have the method after this, and both share
  // GetIndexColumnsQuery.
  GetIndexColumnsQuery(object, database, true, text);
}

void M::GetIncludedIndexColumnsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                     QString& text) const {
  GetIndexColumnsQuery(object, database, false, text);
}

// ---------------------------------------------------------------------------------------------------
// Layered queries

QString MsWideLiteral(const QString& text) {
  // Another name for MsUnicodeLiteral, with no work of its own.
  return MsUnicodeLiteral(text);
}

// For the name objects and the alias o this gives "sys.objects o". The name goes in without
// quoting, so it has to be a catalog view written in the code, not a user's name.
QString SysCatalogTable(const QString& name, const QString& alias) {
  return u"sys."_s + name + u' ' + alias;
}

// Reads the view of master whatever the current database is, for things that the server keeps
// there.
QString MasterSysCatalogTable(const QString& name, const QString& alias) {
  return u"master."_s + SysCatalogTable(name, alias);
}

// The id and the column are SQL expressions and go in bare; the property name gets its quotes
// here.
QString ColumnPropertyExpr(const QString& id, const QString& column, const QString& property) {
  return QStringLiteral("ColumnProperty(%1, %2, '%3')").arg(id, column, property);
}

// Takes the property first and the id second, the reverse of ObjectPropertyOf, and quotes the
// property itself. The order of the arguments cannot be checked by the compiler, as both are
// strings.
QString ObjectPropertyExpr(const QString& property, const QString& id) {
  return QStringLiteral("objectproperty(%1, '%2')").arg(id, property);
}

QString BitLiteral(bool flag) {
  // The same text as kZeroBit when the flag is false, and its counterpart for 1.
  return QStringLiteral("CAST(%1 AS %2)").arg(flag ? u"1"_s : u"0"_s, u"bit"_s);
}

QString BitTrue() {
  return BitLiteral(true);
}

QString BitFalse() {
  return BitLiteral(false);
}

// Puts blanks between the three, as in COLUMNS.status & 0x80.
QString SpacedTriple(const QString& a, const QString& b, const QString& c) {
  return QStringLiteral("%1 %2 %3").arg(a, b, c);
}

QString CaseExpr(const QString& expression, const QList<TConditionActionRecord>& branches,
                 const QString& elseValue) {
  // The branches are taken in the order given, and the first match wins on the server.
  TCaseBuilder builder(expression, false, elseValue);
  for (const TConditionActionRecord& branch : branches)
    builder.AddBranch(branch.WhenValue, branch.ThenValue, false, false);
  // Cuts exactly the first and the last character, which is right only as long as the builder's
  // text is wrapped in one pair of parentheses.
  const QString text = builder.GetText();
  // The builder parenthesises the whole expression; the callers nest it themselves.
  return text.mid(1, text.size() - 2);
}

QString BitFlagExpr(const QString& value, const QString& mask) {
  // Builds the same test as BitFlag through the case builder and comes without outer parentheses:
  // all bits of the mask must be set for 1.
  return CaseExpr(SpacedTriple(value, u"&"_s, mask), {MakeCaseBranch(mask, BitTrue())}, BitFalse());
}

void AddObjectPropertyBit(TSelectQueryBuilder& b, const QString& property, const QString& id,
                          const QString& alias) {
  // Selects an OBJECTPROPERTY as a bit. The cast leaves NULL as it is, so the flag can be NULL
  // where the server has no answer.
  b.AddField(QStringLiteral("CAST(%1 AS bit)").arg(ObjectPropertyExpr(property, id)), alias);
}

void AddBitCaseField(TSelectQueryBuilder& b, const QString& value, const QString& whenValue,
                     const QString& alias) {
  // The value is put in parentheses first, so an expression with an operator in it stays together.
  b.AddCaseField(u'(' + value + u')', {MakeCaseBranch(whenValue, BitTrue())}, alias, BitFalse());
}

void AddBitFalseField(TSelectQueryBuilder& b, const QString& alias) {
  // Fills the place of a flag that does not exist for this version or kind.
  b.AddField(BitFalse(), alias);
}

void FillRefreshObjectInfo(TMetaObject* object, const QString& tableName, const QString& alias,
                           TRefreshObjectInfo& level, const QString& nameExpression,
                           const QString& idExpression, const QStringList& ownKeys,
                           const QStringList& containerKeys) {
  // Describes one level of a layered query. Object is the object asked for at this level or null
  // for all; OwnKeys are the columns of this level that point outward, and ContainerKeys the
  // columns they equal in the next outer level, pair by pair.
  level.Object = object;
  level.TableName = tableName;
  level.Alias = alias;
  level.NameExpression = nameExpression;
  level.IdExpression = idExpression;
  level.OwnKeys = ownKeys;
  level.ContainerKeys = containerKeys;
}

void FillRefreshObjectInfoById(TMetaObject* object, const QString& tableName, const QString& alias,
                               TRefreshObjectInfo& level, const QStringList& ownKeys,
                               const QStringList& containerKeys) {
  // For the old tables, where the name and the id columns are called alike nearly everywhere.
  FillRefreshObjectInfo(object, tableName, alias, level, alias + u".[name]"_s, alias + u".id"_s, ownKeys,
                        containerKeys);
}

// Pairs the inner level's own keys with the outer level's, by position. For a foreign key's
// columns inside their key this gives FOREIGN_KEY_PARTS.constid = FOREIGN_KEYS.id. The container
// comes first in the arguments, the inner level second.
QList<TConditionPair> MakeLevelJoinPairs(const TRefreshObjectInfo& container,
                                         const TRefreshObjectInfo& level) {
  // A key without its partner would join the levels on fewer columns than meant.
  if (level.OwnKeys.size() != level.ContainerKeys.size())
    throw EAssertionFailed(QStringLiteral("The join keys of the level %1 do not pair up").arg(level.Alias));
  QList<TConditionPair> pairs;
  for (qsizetype k = 0; k < level.OwnKeys.size(); ++k)
    pairs << MakeConditionPair(level.Alias + u'.' + level.OwnKeys[k],
                               container.Alias + u'.' + level.ContainerKeys[k], false, coEqual);
  return pairs;
}

// Takes the levels from the innermost outward. Each level gives an id and a name column, whose
// aliases gain one "cont" per level, and each outer level is inner joined to the one inside it.
// Expressions may use aliases that the caller joins afterwards, as the foreign key columns do.
void MsBuildLayeredQuery(TSelectQueryBuilder& b, const QList<TRefreshObjectInfo>& levels) {
  static const char* const kIds[] = {"oid", "contoid", "contcontoid", "contcontcontoid"};
  static const char* const kNames[] = {"name", "contname", "contcontname", "contcontcontname"};
  // The alias lists above have four entries, so a fifth level would read past their end, and
  // without a first one there is no FROM.
  if (levels.isEmpty() || levels.size() > 4)
    throw EAssertionFailed(QStringLiteral("A layered catalog query has one to four levels"));
  for (int i = 0; i < levels.size(); ++i) {
    const TRefreshObjectInfo& level = levels[i];
    b.AddField(level.IdExpression, QLatin1String(kIds[i]));
    b.AddField(level.NameExpression, QLatin1String(kNames[i]));
  }
  b.SetFrom(levels.first().TableName + u' ' + levels.first().Alias);
  // Starts at 1, as level 0 is the FROM; the keys that make the join are stored with the inner
  // level.
  for (int i = 1; i < levels.size(); ++i) {
    const TRefreshObjectInfo& level = levels[i];
    b.AddJoinConditions(jkInner, level.TableName + u' ' + level.Alias, QString(),
                        MakeLevelJoinPairs(level, levels[i - 1]));
  }
  QStringList order;
  // Goes from the outside in, so the sort starts with the schema. With the schema dbo given and
  // table and column open, the result compares the schema's name and orders by table, then column.
  // The size is made a signed int for counting down to 0.
  for (int i = int(levels.size()) - 1; i >= 0; --i) {
    const TRefreshObjectInfo& level = levels[i];
    if (level.Object)
      b.AddComparison(level.NameExpression, level.Object->GetName(), coEqual, true);
    else
      order << level.NameExpression;
  }
  // The order text is empty when every level has its object, as one row or one group is wanted
  // then.
  b.SetOrderBy(order.join(QStringLiteral(", ")));
}

namespace {

// Works on its own copy of the list, so the caller's levels keep their bare names. A name that
// already has the prefix would get it twice.
QList<TRefreshObjectInfo> WithSysPrefix(QList<TRefreshObjectInfo> levels) {
  for (TRefreshObjectInfo& level : levels) level.TableName = u"sys."_s + level.TableName;
  return levels;
}

// With prefixed false the name stays bare, for the callers that send it through WithSysPrefix
// later. The schema is the outermost level, so it has no keys: the link to it is held by the level
// inside.
TRefreshObjectInfo SchemaLevel(bool is2005, TMetaObject* schema, bool prefixed) {
  TRefreshObjectInfo level;
  FillRefreshObjectInfo(schema, is2005 ? (prefixed ? u"sys.schemas"_s : u"schemas"_s) : u"sysusers"_s,
                        QStringLiteral("SCHEMAS"), level, QStringLiteral("SCHEMAS.[name]"),
                        is2005 ? u"SCHEMAS.schema_id"_s : u"SCHEMAS.uid"_s, {}, {});
  return level;
}

// The table level and the schema level around the inner levels, then the system-object rule.
void BuildTableLevels(TSelectQueryBuilder& b, TMsDataBase* db, bool is2005, const QString& tableName,
                      TMetaObject* schema, const QList<TRefreshObjectInfo>& innerLevels, TMetaObject* table) {
  // Tested here because the last steps ask the database for its system-object option.
  if (!db) throw EAssertionFailed(QStringLiteral("A catalog query needs an MS SQL database"));
  TRefreshObjectInfo tables;
  // The link from table to schema has the same column name on both sides, so one key serves as own
  // key and container key.
  const QString key = is2005 ? u"schema_id"_s : u"uid"_s;
  FillRefreshObjectInfo(table, tableName, QStringLiteral("TABLES"), tables, QStringLiteral("TABLES.[name]"),
                        is2005 ? u"TABLES.object_id"_s : u"TABLES.id"_s, {key}, {key});
  QList<TRefreshObjectInfo> levels = innerLevels;
  // The order of the list sets the nesting: the inner levels, then the table, then the schema.
  levels << tables << SchemaLevel(is2005, schema, true);
  MsBuildLayeredQuery(b, levels);
  if (!db->GetShowSysObjects())
    b.AddWhere(ObjectPropertyExpr(u"IsMsShipped"_s, tables.IdExpression) + u" = 0"_s);
  // The flag column is added from 2005 on only, while the filter before it applies to both forms.
  if (is2005) AddObjectPropertyBit(b, u"IsMSShipped"_s, tables.IdExpression, u"is_system_object"_s);
}

}  // namespace

TRefreshObjectInfo MsSchemaLevel(bool is2005, TMetaObject* schema) {
  // Gives the finished name, sys.schemas, so the result must not go through WithSysPrefix.
  return SchemaLevel(is2005, schema, true);
}

void BuildThreeLevelQuery2000(TSelectQueryBuilder& b, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container, const TRefreshObjectInfo& schema) {
  // The old tables have no prefix, so the levels go on as they are; the 2005 forms below differ by
  // adding sys to each.
  MsBuildLayeredQuery(b, {object, container, schema});
}

void BuildFourLevelQuery2000(TSelectQueryBuilder& b, const TRefreshObjectInfo& object,
                             const TRefreshObjectInfo& container,
                             const TRefreshObjectInfo& containerContainer, const TRefreshObjectInfo& schema) {
  MsBuildLayeredQuery(b, {object, container, containerContainer, schema});
}

void BuildThreeLevelQuery2005(TSelectQueryBuilder& b, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container, const TRefreshObjectInfo& schema) {
  // Expects bare view names in all levels, the schema's included.
  MsBuildLayeredQuery(b, WithSysPrefix({object, container, schema}));
}

void BuildFourLevelQuery2005(TSelectQueryBuilder& b, const TRefreshObjectInfo& object,
                             const TRefreshObjectInfo& container,
                             const TRefreshObjectInfo& containerContainer, const TRefreshObjectInfo& schema) {
  MsBuildLayeredQuery(b, WithSysPrefix({object, container, containerContainer, schema}));
}

void BuildSchemaLevel3For2000(TSelectQueryBuilder& b, TMetaObject* schema, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container) {
  // The schema's table is sysusers here, so the last argument makes no difference.
  BuildThreeLevelQuery2000(b, object, container, SchemaLevel(false, schema, false));
}

void BuildSchemaLevel4For2000(TSelectQueryBuilder& b, TMetaObject* schema, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container,
                              const TRefreshObjectInfo& containerContainer) {
  BuildFourLevelQuery2000(b, object, container, containerContainer, SchemaLevel(false, schema, false));
}

void BuildSchemaLevel3For2005(TSelectQueryBuilder& b, TMetaObject* schema, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container) {
  // The schema level is asked for without its prefix, because the called method adds one to every
  // level.
  BuildThreeLevelQuery2005(b, object, container, SchemaLevel(true, schema, false));
}

void BuildSchemaLevel4For2005(TSelectQueryBuilder& b, TMetaObject* schema, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container,
                              const TRefreshObjectInfo& containerContainer) {
  BuildFourLevelQuery2005(b, object, container, containerContainer, SchemaLevel(true, schema, false));
}

void BuildTableChildQuery2000(TSelectQueryBuilder& b, TMsDataBase* db, TMetaObject* schema,
                              const TRefreshObjectInfo& object, const TRefreshObjectInfo& second,
                              TMetaObject* table) {
  // The old form has one method for children and grandchildren alike and takes two inner levels.
  BuildTableLevels(b, db, false, u"sysobjects"_s, schema, {object, second}, table);
}

void BuildTableChildQuery2005(TSelectQueryBuilder& b, TMsDataBase* db, TMetaObject* schema,
                              const TRefreshObjectInfo& object, TMetaObject* table) {
  // Prefixes the inner level itself, while the table and schema names are already complete.
  // sys.tables holds tables only, so a child of a view is not found by this query.
  BuildTableLevels(b, db, true, u"sys.tables"_s, schema, WithSysPrefix({object}), table);
}

void BuildTableGrandchildQuery2005(TSelectQueryBuilder& b, TMsDataBase* db, TMetaObject* schema,
                                   const TRefreshObjectInfo& object, const TRefreshObjectInfo& second,
                                   TMetaObject* table) {
  // With a level in between, the table is looked up in sys.all_objects, which holds views and
  // system objects as well.
  BuildTableLevels(b, db, true, u"sys.all_objects"_s, schema, WithSysPrefix({object, second}), table);
}

void MsBuildTableChildQuery(TSelectQueryBuilder& b, TMsDataBase* db, TMetaObject* schema,
                            const QList<TRefreshObjectInfo>& innerLevels, TMetaObject* table) {
  if (!db) throw EAssertionFailed(QStringLiteral("A catalog query needs an MS SQL database"));
  // Unlike the versioned methods above, it does not add a prefix to the inner levels: the caller
  // has to write the names as its server needs them, such as sys.foreign_key_columns.
  const bool is2005 = Is2005(db);
  // A grandchild (a key's column) reaches its table through all_objects, as the key does.
  const QString tableName =
      is2005 ? (innerLevels.size() > 1 ? u"sys.all_objects"_s : u"sys.tables"_s) : u"sysobjects"_s;
  BuildTableLevels(b, db, is2005, tableName, schema, innerLevels, table);
}

void M::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                QString& text) const {
  MS_BEGIN_QUERY(database);
  const bool is2005 = Is2005(db);
  TMetaObject *part = nullptr, *key = nullptr, *table = nullptr, *schema = nullptr;
  // Any of the four may be null afterwards. The innermost that is set narrows the query; the open
  // ones go into the order.
  DecomposeObject4(object, TMetaForeignKeyPart::ClassRef(), TMetaForeignKey::ClassRef(),
                   TMetaTable::ClassRef(), TMsNameSpace::ClassRef(), part, key, table, schema);
  TRefreshObjectInfo parts;
  parts.Object = part;
  parts.TableName = is2005 ? u"sys.foreign_key_columns"_s : u"sysforeignkeys"_s;
  parts.Alias = QStringLiteral("FOREIGN_KEY_PARTS");
  // The name of a part is that of the referencing column. Its alias is joined below, after the
  // layers have been built; all of it ends up in one SELECT, so the order of the calls does not
  // show.
  parts.NameExpression = QStringLiteral("FOREIGN_COLUMNS.[name]");
  // The part points to its key by the constraint's id, and the key, an object by itself, points to
  // its table by the parent id.
  parts.OwnKeys = {is2005 ? u"constraint_object_id"_s : u"constid"_s};
  parts.ContainerKeys = {is2005 ? u"object_id"_s : u"id"_s};
  TRefreshObjectInfo keys;
  keys.Object = key;
  keys.TableName = is2005 ? u"sys.all_objects"_s : u"sysobjects"_s;
  keys.Alias = QStringLiteral("FOREIGN_KEYS");
  keys.IdExpression = is2005 ? u"FOREIGN_KEYS.object_id"_s : u"FOREIGN_KEYS.id"_s;
  keys.NameExpression = QStringLiteral("FOREIGN_KEYS.[name]");
  keys.OwnKeys = {is2005 ? u"parent_object_id"_s : u"parent_obj"_s};
  keys.ContainerKeys = {is2005 ? u"object_id"_s : u"id"_s};
  auto builder = CreateSelectBuilder(db);
  TSelectQueryBuilder& b = *builder;
  MsBuildTableChildQuery(b, db, schema, {parts, keys}, table);
  // A key's columns come in the key's own order, never by name: the referencing and referenced
  // columns pair up by position, and a key over (b, a) is not the key over (a, b).
  if (!part) {
    // Replaces the order by names that MsBuildLayeredQuery has set. The levels still open come
    // first, so the parts of one key stay together. For a single part one row is expected and the
    // order is left alone.
    QStringList order;
    if (!schema) order << QStringLiteral("SCHEMAS.[name]");
    if (!table) order << QStringLiteral("TABLES.[name]");
    if (!key) order << QStringLiteral("FOREIGN_KEYS.[name]");
    order << (is2005 ? u"FOREIGN_KEY_PARTS.constraint_column_id"_s : u"FOREIGN_KEY_PARTS.keyno"_s);
    b.SetOrderBy(order.join(QStringLiteral(", ")));
  }
  b.AddField(QStringLiteral("REFERENCED_COLUMNS.[name]"), QStringLiteral("referenced_column"));
  if (is2005) {
    // In this view parent means the table that holds the key and referenced the one it points to.
    // Columns are numbered within their table, so both ids are compared.
    b.AddJoin(jkInner, QStringLiteral("sys.all_columns FOREIGN_COLUMNS"),
              QStringLiteral("(FOREIGN_COLUMNS.object_id = FOREIGN_KEY_PARTS.parent_object_id) AND "
                             "(FOREIGN_COLUMNS.column_id = FOREIGN_KEY_PARTS.parent_column_id)"));
    b.AddJoin(jkInner, QStringLiteral("sys.all_columns REFERENCED_COLUMNS"),
              QStringLiteral("(REFERENCED_COLUMNS.object_id = FOREIGN_KEY_PARTS.referenced_object_id) AND "
                             "(REFERENCED_COLUMNS.column_id = FOREIGN_KEY_PARTS.referenced_column_id)"));
  } else {
    // The old table has a pair for each side: fkeyid and fkey for the referencing column, rkeyid
    // and rkey for the referenced one.
    b.AddJoin(jkInner, QStringLiteral("syscolumns FOREIGN_COLUMNS"),
              QStringLiteral("(FOREIGN_COLUMNS.id = FOREIGN_KEY_PARTS.fkeyid) AND (FOREIGN_COLUMNS.colid = "
                             "FOREIGN_KEY_PARTS.fkey)"));
    b.AddJoin(
        jkInner, QStringLiteral("syscolumns REFERENCED_COLUMNS"),
        QStringLiteral("(REFERENCED_COLUMNS.id = FOREIGN_KEY_PARTS.rkeyid) AND (REFERENCED_COLUMNS.colid = "
                       "FOREIGN_KEY_PARTS.rkey)"));
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Pick lists

QString M::GetDatabaseNamesQuery(int major, int engineEdition, bool onlyAccessible) const {
  // Works from a version number alone, so the list can be asked for before any database object
  // exists.
  const QString table = major >= 9 ? u"master.sys.databases"_s : u"master..sysdatabases"_s;
  // Engine edition 5 is Azure SQL Database, where the condition on HAS_DBACCESS is left off and
  // all names come back. With the filter off, the second placeholder becomes empty text.
  const bool filter = onlyAccessible && engineEdition != 5;
  return QStringLiteral("SELECT name FROM %1%2 ORDER BY name")
      .arg(table, filter ? u" WHERE HAS_DBACCESS(name) = 1"_s : QString());
}

QString M::GetLanguagesQuery(int major) const {
  // The alias is the English name of the language and name its own; both are read, as a login can
  // be given either.
  return major >= 9 ? u"SELECT alias, name FROM master.sys.syslanguages"_s
                    : u"SELECT alias, name FROM master..syslanguages"_s;
}

QString M::GetDatabaseUsersQuery(int major, const QString& databaseName) const {
  // The database's name is bracketed: a name such as a]b'c reads that database and no other.
  const QString prefix = databaseName.isEmpty() ? QString() : MsQuoteName(databaseName) + u'.';
  // For the database pubs the table reads [pubs].sys.database_principals; with an empty name the
  // prefix is empty and the current database is meant.
  if (major >= 9)
    return QStringLiteral(
               "SELECT name FROM %1sys.database_principals WHERE type IN ('S', 'U', 'C', 'K') ORDER BY name")
        .arg(prefix);
  // The extra dot stands for the owner that is left out: pubs gives [pubs]..sysusers. Without a
  // database there must be no dot either, so both depend on the prefix. Roles are excluded by
  // their two flags.
  return QStringLiteral("SELECT name FROM %1%2sysusers WHERE issqlrole = 0 AND isapprole = 0 ORDER BY name")
      .arg(prefix, prefix.isEmpty() ? QString() : u"."_s);
}

void M::GetTriggerEventsQuery(TMetaObject* object, TMetaDatabase*, QString& text) const {
  text.clear();
  // Null and objects of other kinds leave the text empty.
  auto* trigger = dynamic_cast<TMsBaseSystemTrigger*>(object);
  if (!trigger) return;
  // The server keeps the events of its triggers apart, in a view that also lists event
  // notifications; is_trigger_event leaves those out. Both forms look up by id, so the trigger has
  // to be loaded.
  if (trigger->IsServerTrigger())
    text = QStringLiteral("SELECT o.type, o.type_desc FROM sys.server_events o WHERE o.object_id = %1 AND "
                          "o.is_trigger_event = 1 ORDER BY o.type")
               .arg(trigger->GetOID());
  else
    text = QStringLiteral("SELECT o.type, o.type_desc FROM sys.trigger_events o WHERE o.object_id = %1 ORDER BY "
                          "o.type")
               .arg(trigger->GetOID());
}

QString M::GetRemainingTextQuery(qint64 objectId, int number) const {
  // Continues where AddCommentsText2000 stops: that one delivers the pieces 1 and 2, and this all
  // later ones. The order by colid is essential, as the pieces make sense only when joined in
  // sequence.
  return QStringLiteral(
             "SELECT text FROM syscomments WHERE id = %1 AND number = %2 AND colid > 2 ORDER BY number, "
             "colid")
      .arg(objectId)
      .arg(number);
}

// ---------------------------------------------------------------------------------------------------
// Text pieces

namespace {

void AppendJoin(QString& joins, const QString& kind, const QString& table, const QString& condition) {
  // Starts with a blank, so joins can be added one after another to a text that already holds the
  // FROM.
  joins += u' ' + kind + QStringLiteral(" JOIN ") + table + QStringLiteral(" ON ") + condition;
}

}  // namespace

void MsAppendCommentJoinText(QString& fields, QString& joins, TMsDataBase* db, const QString& idExpr,
                             const QString& typeOrClass, const QString& minor) {
  // The text counterpart of AddCommentColumn, for statements put together as strings. Without
  // extended properties neither the column nor the join is added, so the two strings stay in step.
  if (!db || !db->HasExtendedProperties()) return;
  const int major = db->GetMajorVersion();
  // Leaves version 8 and everything from 9 on; 7.0 has no such table.
  if (major != 8 && major < 9) return;
  const bool is2005 = major >= 9;
  AppendSelectItem(fields, CommentCast(u"p.value"_s), QStringLiteral("comment"));
  // An empty id expression stands for the object aliased o, an empty minor id or class leaves the
  // condition out. In both respects it follows the builder's version.
  QString condition = (is2005 ? u"p.major_id = "_s : u"p.id = "_s) +
                      (idExpr.isEmpty() ? (is2005 ? u"o.object_id"_s : u"o.id"_s) : idExpr);
  if (!minor.isEmpty()) condition += (is2005 ? u" AND p.minor_id = "_s : u" AND p.smallid = "_s) + minor;
  if (!typeOrClass.isEmpty())
    condition += (is2005 ? u" AND p.class = "_s : u" AND p.type = "_s) + typeOrClass;
  condition += QStringLiteral(" AND p.name = 'MS_Description'");
  AppendJoin(joins, u"LEFT OUTER"_s, is2005 ? u"sys.extended_properties p"_s : u"sysproperties p"_s,
             condition);
}

void MsAppendDefinitionText(QString& fields, QString& joins, TMsDataBase* db, bool serverLevel,
                            bool numbered) {
  if (!db) return;
  if (!Is2005(db)) {
    // The same pieces as AddCommentsText2000: two rows of text and the flag for a third. With
    // numbered set, the statement must also contain the alias ce, which MsAppendEncryptedText
    // joins on older servers.
    AppendSelectItem(fields, u"c1.text"_s, QString());
    AppendSelectItem(fields, u"c2.text"_s, QStringLiteral("text2"));
    AppendSelectItem(fields, u"CASE WHEN c3.text IS NOT NULL THEN 1 ELSE 0 END"_s,
                     QStringLiteral("TextNotCompleted"));
    AppendJoin(joins, u"INNER"_s, u"syscomments c1"_s,
               u"c1.id = o.id AND c1.colid = 1 AND c1.number = "_s + (numbered ? u"ce.number"_s : u"0"_s));
    AppendJoin(joins, u"LEFT OUTER"_s, u"syscomments c2"_s,
               u"c2.id = o.id AND c2.colid = 2 AND c2.number = c1.number"_s);
    AppendJoin(joins, u"LEFT OUTER"_s, u"syscomments c3"_s,
               u"c3.id = o.id AND c3.colid = 3 AND c3.number = c1.number"_s);
    return;
  }
  AppendSelectItem(fields, u"m.definition"_s, QString());
  // Absent from the server-level view, as in AddModuleDefinition2005.
  if (!serverLevel) AppendSelectItem(fields, u"m.is_recompiled"_s, QString());
  AppendSelectItem(fields, u"m.execute_as_principal_id"_s, QString());
  AppendJoin(joins, u"LEFT OUTER"_s, serverLevel ? u"sys.server_sql_modules m"_s : u"sys.all_sql_modules m"_s,
             u"m.object_id = o.object_id"_s);
}

void MsAppendEncryptedText(QString& fields, QString& joins, TMsDataBase* db, bool serverLevel) {
  if (!db) return;
  // The two spellings match AddEncryptedColumn together with its join. The alias me is kept apart
  // from m, so both texts can go into one statement.
  if (Is2005(db)) {
    AppendSelectItem(fields, u"CAST (CASE WHEN me.definition IS NULL THEN 1 ELSE 0 END AS bit)"_s,
                     QStringLiteral("encrypted"));
    AppendJoin(joins, u"LEFT OUTER"_s,
               serverLevel ? u"sys.server_sql_modules me"_s : u"sys.all_sql_modules me"_s,
               u"me.object_id = o.object_id"_s);
  } else {
    AppendSelectItem(fields, u"ce.encrypted"_s, QString());
    AppendJoin(joins, u"INNER"_s, u"syscomments ce"_s, u"ce.id = o.id AND ce.colid = 1"_s);
  }
}

void MsAppendAssemblyModuleText(QString& fields, QString& joins, TMsDataBase* db, bool serverLevel,
                                const QString& idExpr) {
  // Before 2005 both strings stay untouched, and the statement has no assembly columns. The id
  // expression is for sources where the object is not aliased o.
  if (!db || !Is2005(db)) return;
  AppendSelectItem(fields, u"a.name"_s, QStringLiteral("assembly_name"));
  AppendSelectItem(fields, u"am.assembly_class"_s, QString());
  AppendSelectItem(fields, u"am.assembly_method"_s, QString());
  if (!serverLevel) AppendSelectItem(fields, u"am.null_on_null_input"_s, QString());
  AppendSelectItem(fields, u"am.execute_as_principal_id"_s, QString());
  AppendJoin(joins, u"LEFT OUTER"_s,
             serverLevel ? u"sys.server_assembly_modules am"_s : u"sys.assembly_modules am"_s,
             u"am.object_id = "_s + (idExpr.isEmpty() ? u"o.object_id"_s : idExpr));
  // The assemblies of server triggers are stored in master, so the name is qualified for that
  // level.
  AppendJoin(joins, u"LEFT OUTER"_s, serverLevel ? u"master.sys.assemblies a"_s : u"sys.assemblies a"_s,
             u"a.assembly_id = am.assembly_id"_s);
}

// ---------------------------------------------------------------------------------------------------
// Dependencies

namespace {

// OBJECT_ID(N'name'): the name goes in once, as a literal, never through a format of the whole
// text (a "%" or a quote in it would change the statement).
QString ObjectIdFilter(const QString& name) {
  // The result is an SQL expression, so the callers pass it on unquoted. For a name that the
  // server does not know it yields NULL, and the comparisons then match no row.
  return QStringLiteral("OBJECT_ID(%1)").arg(MsUnicodeLiteral(name));
}

// The name by which the dependency queries find a schema object: quoted and schema-qualified.
QString DependencyName(TMetaObject* object) {
  // Goes into OBJECT_ID, which parses the name; a bare name with a dot in it would be read as
  // schema and object.
  return object->GetDisplayName(1);
}

}  // namespace

void TMsQueryBuilder::AddRefColumns(const QString& schema, const QString& containerName,
                                    const QString& objectType, const QString& containerType,
                                    const QString& name) {
  // The ref columns describe the object that refers to another one. All parts of a UNION call this
  // with five values in this order, so the columns of the parts line up; an unused level is passed
  // as an empty SQL literal.
  FBuilder->AddField(schema, QStringLiteral("ref_contcontname"));
  FBuilder->AddField(containerName, QStringLiteral("ref_contname"));
  FBuilder->AddField(name, QStringLiteral("ref_name"));
  FBuilder->AddField(containerType, QStringLiteral("ref_contobjtype"));
  FBuilder->AddField(objectType, QStringLiteral("ref_objtype"));
}

void TMsQueryBuilder::AddDepColumns(const QString& schema, const QString& containerName,
                                    const QString& objectType, const QString& name) {
  // The dep columns describe the object referred to. Note that the type comes before the name in
  // the arguments, while the name comes first in the SELECT.
  FBuilder->AddField(schema, QStringLiteral("dep_contcontname"));
  FBuilder->AddField(containerName, QStringLiteral("dep_contname"));
  FBuilder->AddField(name, QStringLiteral("dep_name"));
  FBuilder->AddField(objectType, QStringLiteral("dep_objtype"));
}

void TMsQueryBuilder::AddTableColumnRefs(bool rule, const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  // Lists the table columns that a rule or default is bound to: the column is the referrer, its
  // table the container. CL is the type code this code uses for a column.
  AddRefColumns(SchemaNameOf(u"o"_s), ObjectNameOf(ObjectIdOf(u"c"_s)), u"'CL'"_s, u"o.type"_s, u"c.name"_s);
  b.SetFrom(ObjectsTable(u"o"_s));
  b.AddJoin(jkInner, ColumnsTable(u"c"_s), Eq(ObjectIdOf(u"c"_s), ObjectIdOf(u"o"_s)));
  b.AddComparison(ObjectPropertyOf(ObjectIdOf(u"o"_s), u"N'IsUserTable'"_s), u"1"_s, coEqual, false);
  // The filter is an OBJECT_ID expression and not a value, so it is compared without quoting.
  b.AddComparison(rule ? RuleIdOf(u"c"_s) : ColumnDefaultIdOf(u"c"_s), objectFilter, coEqual, false);
}

void TMsQueryBuilder::AddTypeRefs(bool rule, const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  // A type has no container, so two of the columns are empty. The five columns match
  // AddTableColumnRefs, as both end up in one UNION.
  AddRefColumns(SchemaNameOf(u"o"_s), u"''"_s, u"'T'"_s, u"''"_s, u"o.name"_s);
  b.SetFrom(TypesTable(u"o"_s));
  if (rule)
    b.AddComparison(VersionText(u"o.rule_object_id"_s, u"o.domain"_s), objectFilter, coEqual, false);
  else
    b.AddWhere(VersionText(u"o.default_object_id = "_s, u"o.tdefault = "_s) + objectFilter);
}

void TMsQueryBuilder::AddColumnDependencies(const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  // Writes the same four aliases in the same order as AddDepColumns, with a CASE for the type. A
  // view that reads column a of table T gives T and a with the type CL; a reference to the whole
  // of T gives no column name and the type of T.
  b.AddField(SchemaNameOf(u"o"_s), QStringLiteral("dep_contcontname"));
  b.AddField(QStringLiteral("o.name"), QStringLiteral("dep_contname"));
  b.AddField(ReferencedColumnNameOf(u"d"_s), QStringLiteral("dep_name"));
  // A minor id of 0 (the server reads '' as 0) is the whole object, any other one of its columns.
  b.AddCaseField(u'(' + ReferencedColumnIdOf(u"d"_s) + u')', {MakeCaseBranch(u"''"_s, u"o.type"_s)},
                 QStringLiteral("dep_objtype"), QStringLiteral("'CL'"));
  b.SetFrom(ObjectsTable(u"o"_s));
  // Here o is the object referred to, and d.object_id the one whose dependencies are asked for.
  b.AddJoin(jkInner, DependenciesTable(u"d"_s), Eq(ReferencedObjectIdOf(u"d"_s), ObjectIdOf(u"o"_s)));
  b.AddComparison(ObjectIdOf(u"d"_s), objectFilter, coEqual, false);
}

void TMsQueryBuilder::AddTypeDependencies(const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  // The types used by the columns of the object. Ids above 256 are those that users have made;
  // built-in types are no dependencies worth listing.
  AddDepColumns(SchemaNameOf(u"t"_s), u"t.name"_s, u"'T'"_s, u"''"_s);
  b.SetFrom(TypesTable(u"t"_s));
  b.AddJoin(jkInner, ColumnsTable(u"c"_s),
            VersionText(u"c.user_type_id = t.user_type_id AND t.user_type_id > 256"_s,
                        u"c.xusertype = t.xusertype AND t.xusertype > 256"_s));
  b.AddJoin(jkInner, ObjectsTable(u"o"_s), Eq(ObjectIdOf(u"o"_s), ObjectIdOf(u"c"_s)));
  b.AddComparison(ObjectIdOf(u"o"_s), objectFilter, coEqual, false);
}

void TMsQueryBuilder::AddDefaultDependencies(const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  // Goes from the column to whatever its default id names, so the default comes back once per
  // column that uses it, unless the UNION removes the repetition.
  AddDepColumns(SchemaNameOf(u"d"_s), u"d.name"_s, u"'D'"_s, u"''"_s);
  b.SetFrom(ObjectsTable(u"d"_s));
  b.AddJoin(jkInner, ColumnsTable(u"c"_s), Eq(ColumnDefaultIdOf(u"c"_s), ObjectIdOf(u"d"_s)));
  b.AddJoin(jkInner, ObjectsTable(u"o"_s), Eq(ObjectIdOf(u"o"_s), ObjectIdOf(u"c"_s)));
  b.AddComparison(ObjectIdOf(u"o"_s), objectFilter, coEqual, false);
}

void TMsQueryBuilder::AddRuleDependencies(const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  // As for defaults, with the column's rule id as the link.
  AddDepColumns(SchemaNameOf(u"r"_s), u"r.name"_s, u"'R'"_s, u"''"_s);
  b.SetFrom(ObjectsTable(u"r"_s));
  b.AddJoin(jkInner, ColumnsTable(u"c"_s), Eq(RuleIdOf(u"c"_s), ObjectIdOf(u"r"_s)));
  b.AddJoin(jkInner, ObjectsTable(u"o"_s), Eq(ObjectIdOf(u"o"_s), ObjectIdOf(u"c"_s)));
  b.AddComparison(ObjectIdOf(u"o"_s), objectFilter, coEqual, false);
}

void TMsQueryBuilder::AddForeignKeyDependencies(const QString& objectFilter) {
  TBuilder& b = *FBuilder;
  if (Is2005()) {
    // A foreign key makes its table depend on the columns it refers to, so each referenced column
    // comes as one row with its table as the container.
    AddDepColumns(SchemaNameOf(u"ro"_s), u"ro.name"_s, u"'CL'"_s, u"rc.name"_s);
    b.SetFrom(QStringLiteral("sys.foreign_key_columns fc"));
    b.AddJoin(jkInner, QStringLiteral("sys.all_objects ro"),
              QStringLiteral("ro.object_id = fc.referenced_object_id"));
    b.AddJoin(
        jkInner, QStringLiteral("sys.all_columns rc"),
        QStringLiteral("rc.object_id = fc.referenced_object_id AND rc.column_id = fc.referenced_column_id"));
    b.AddWhere(u"fc.parent_object_id = "_s + objectFilter);
  } else {
    // Runs through more tables: the key object belongs to the table asked for, sysreferences names
    // the other table, and sysforeignkeys gives the pairs of columns.
    AddDepColumns(SchemaNameOf(u"rt"_s), u"OBJECT_NAME(rt.id)"_s, u"'CL'"_s, u"sc1.name"_s);
    b.SetFrom(QStringLiteral("sysobjects o"));
    b.AddJoin(jkInner, QStringLiteral("sysreferences r"), QStringLiteral("o.id = r.constid"));
    b.AddJoin(jkInner, QStringLiteral("sysobjects rt"), QStringLiteral("rt.id = r.rkeyid"));
    b.AddJoin(jkInner, QStringLiteral("sysforeignkeys sf"), QStringLiteral("sf.constid = r.constid"));
    b.AddJoin(jkInner, QStringLiteral("syscolumns sc1"),
              QStringLiteral("r.rkeyid = sc1.id AND sc1.colid = sf.rkey"));
    b.AddWhere(u"o.parent_obj = "_s + objectFilter);
  }
}

void TMsQueryBuilder::AddAllDependencySource() {
  TBuilder& b = *FBuilder;
  // The first of three calls that make one SELECT: the conditions name o and dep_obj, which the
  // next two methods join. Without DISTINCT an object would come once for each column it uses.
  b.SetDistinct(true);
  b.SetFrom(DependenciesTable(u"d"_s));
  // Triggers, check constraints and system tables are left out on both sides. The joins are outer,
  // but a NULL type fails NOT IN, so a pair with an unknown side is dropped too.
  b.AddWhere(QStringLiteral("(o.type not in ('TR', 'C', 'S')) AND (dep_obj.type not in ('TR', 'C', 'S'))"));
  // An object that calls itself is no dependency on another.
  b.AddComparison(ObjectIdOf(u"d"_s), ReferencedObjectIdOf(u"d"_s), coNotEqual, false);
}

void TMsQueryBuilder::AddAllDependencyReferrers() {
  TBuilder& b = *FBuilder;
  // The referrer, with its parent where it has one. Most objects have none, so that join has to be
  // outer and the name falls back to an empty text.
  AddRefColumns(SchemaNameOf(u"o"_s), Coalesce(u"p.name"_s, u"''"_s), u"o.type"_s, u"p.type"_s, u"o.name"_s);
  b.AddJoin(jkLeftOuter, ObjectsTable(u"o"_s), Eq(ObjectIdOf(u"d"_s), ObjectIdOf(u"o"_s)));
  b.AddJoin(jkLeftOuter, ObjectsTable(u"p"_s), Eq(ObjectIdOf(u"p"_s), ParentIdOf(u"o"_s)));
}

void TMsQueryBuilder::AddAllDependencyTargets() {
  TBuilder& b = *FBuilder;
  // The object referred to, under the aliases that the conditions of AddAllDependencySource use.
  AddDepColumns(SchemaNameOf(u"dep_obj"_s), u"dep_obj.name"_s, u"dep_obj.type"_s, u"''"_s);
  b.AddField(QStringLiteral("par_dep_obj.type"), QStringLiteral("dep_contobjtype"));
  b.AddJoin(jkLeftOuter, ObjectsTable(u"dep_obj"_s),
            Eq(ReferencedObjectIdOf(u"d"_s), ObjectIdOf(u"dep_obj"_s)));
  b.AddJoin(jkLeftOuter, ObjectsTable(u"par_dep_obj"_s),
            Eq(ObjectIdOf(u"par_dep_obj"_s), ParentIdOf(u"dep_obj"_s)));
}

void TMsQueryBuilder::AddAllForeignKeyDependencies() {
  TBuilder& b = *FBuilder;
  // Opens a second SELECT for the foreign keys, which the dependency table does not record. It has
  // to give the same ten columns in the same order as the first: five ref, four dep and
  // dep_contobjtype.
  b.AddUnion(true);
  // Set again for the new SELECT. The old sysforeignkeys has a row per pair of columns, so a key
  // over two columns would otherwise give the same pair of tables twice.
  b.SetDistinct(true);
  AddRefColumns(SchemaNameOf(u"ref_obj"_s), u"''"_s, u"ref_obj.type"_s, u"''"_s, u"ref_obj.name"_s);
  AddDepColumns(SchemaNameOf(u"dep_obj"_s), u"dep_obj.name"_s, u"dep_obj.type"_s, u"''"_s);
  b.AddField(QStringLiteral("''"), QStringLiteral("dep_contobjtype"));
  b.SetFrom(VersionText(u"sys.foreign_keys"_s, u"sysforeignkeys"_s) + u" fk"_s);
  b.AddJoin(jkInner, ObjectsTable(u"dep_obj"_s),
            Eq(ObjectIdOf(u"dep_obj"_s), VersionText(u"fk.referenced_object_id"_s, u"fk.rkeyid"_s)));
  b.AddJoin(jkInner, ObjectsTable(u"ref_obj"_s),
            Eq(ObjectIdOf(u"ref_obj"_s), VersionText(u"fk.parent_object_id"_s, u"fk.fkeyid"_s)));
}

void M::ObjectDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const {
  MS_BEGIN_QUERY(database);
  // The name has to be qualified and quoted as OBJECT_ID expects; DependencyName supplies it in
  // that form.
  const QString filter = ObjectIdFilter(name);
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  // Objects whose SQL references the object; a trigger or constraint names its table as container.
  q.AddRefColumns(q.SchemaNameOf(u"o"_s), u"COALESCE(p.name, '')"_s, u"o.type"_s, u"p.type"_s, u"o.name"_s);
  b.SetFrom(q.ObjectsTable(u"o"_s));
  // Outer in form only: the condition on the referenced id below removes the rows without a match.
  b.AddJoin(jkLeftOuter, q.DependenciesTable(u"d"_s), Eq(q.ObjectIdOf(u"d"_s), q.ObjectIdOf(u"o"_s)));
  b.AddJoin(jkLeftOuter, q.ObjectsTable(u"p"_s), Eq(q.ObjectIdOf(u"p"_s), q.ParentIdOf(u"o"_s)));
  b.AddComparison(q.ReferencedObjectIdOf(u"d"_s), filter, coEqual, false);
  // Ends the first SELECT; the calls after this fill the second, which gives the same five
  // columns.
  b.AddUnion(false);
  // The object's own triggers, referenced or not.
  q.AddRefColumns(q.SchemaNameOf(u"o"_s), q.ObjectNameOf(q.ObjectIdOf(u"p"_s)), u"o.type"_s, u"p.type"_s,
                  u"o.name"_s);
  b.SetFrom(q.ObjectsTable(u"o"_s));
  if (q.Is2005()) {
    // From 2005 on the trigger names its table in parent_id.
    b.AddJoin(jkInner, QStringLiteral("sys.triggers t"), Eq(u"t.object_id"_s, u"o.object_id"_s));
    b.AddComparison(QStringLiteral("p.object_id"), filter, coEqual, false);
    b.AddJoin(jkInner, q.ObjectsTable(u"p"_s), Eq(u"p.object_id"_s, u"t.parent_id"_s));
  } else {
    b.AddComparison(QStringLiteral("p.id"), filter, coEqual, false);
    b.AddComparison(TMsQueryBuilder::ObjectPropertyOf(u"o.id"_s, u"N'IsTrigger'"_s), u"1"_s, coEqual, false);
    // In the old sysobjects a trigger's own row holds the id of its table in deltrig, which is why
    // the rows are limited to triggers first.
    b.AddJoin(jkInner, q.ObjectsTable(u"p"_s), Eq(u"p.id"_s, u"o.deltrig"_s));
  }
  text = q.GetSQL();
}

void M::AssemblyDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const {
  MS_BEGIN_QUERY(database);
  // Assemblies came with 2005.
  if (!Is2005(db)) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  // The modules built on the assembly are the referrers. The object's type and schema come from p,
  // as sys.assembly_modules holds ids only.
  q.AddRefColumns(u"SCHEMA_NAME(p.schema_id)"_s, u"''"_s, u"p.type"_s, u"''"_s, u"p.name"_s);
  b.SetFrom(QStringLiteral("sys.assembly_modules o"));
  b.AddJoin(jkInner, QStringLiteral("sys.assemblies a"), Eq(u"a.assembly_id"_s, u"o.assembly_id"_s));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.all_objects p"), Eq(u"p.object_id"_s, u"o.object_id"_s));
  // Compared by the plain name and quoted as a value: an assembly is in no schema, and OBJECT_ID
  // does not find it.
  b.AddComparison(QStringLiteral("a.name"), name, coEqual, true);
  text = q.GetSQL();
}

void M::TypeDependentsQuery(TMetaDatabase* database, TMetaObject* type, QString& text) const {
  MS_BEGIN_QUERY(database);
  // The search goes by the type's id, so a type that has not been read gives no query, nor does a
  // server before 2005.
  if (!type || !Is2005(db) || !type->HasKnownOID()) return;
  const QString id = QString::number(type->GetOID());
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  // First part: the columns of the type, each with its table as container. The second part does
  // the same for parameters, with the code PR.
  q.AddRefColumns(q.SchemaNameOf(u"OBJ"_s), q.ObjectNameOf(q.ObjectIdOf(u"CTU"_s)), u"'CL'"_s,
                  u"OBJ.[type]"_s, q.ColumnNameOf(q.ObjectIdOf(u"CTU"_s), q.ColumnIdOf(u"CTU"_s)));
  b.SetFrom(q.ColumnTypeUsagesTable(u"CTU"_s));
  // Keeps to objects made by users and supplies their schema and type.
  q.JoinObjectsOf(u"OBJ"_s, u"CTU"_s, QString());
  b.AddComparison(QStringLiteral("CTU.user_type_id"), id, coEqual, false);
  b.AddUnion(true);
  q.AddRefColumns(q.SchemaNameOf(u"OBJ"_s), q.ObjectNameOf(q.ObjectIdOf(u"PTU"_s)), u"'PR'"_s,
                  u"OBJ.[type]"_s, u"PARAMS.[name]"_s);
  b.SetFrom(q.ParameterTypeUsagesTable(u"PTU"_s));
  q.JoinObjectsOf(u"OBJ"_s, u"PTU"_s, QString());
  q.JoinParameters(u"PTU"_s, QString());
  b.AddComparison(QStringLiteral("PTU.user_type_id"), id, coEqual, false);
  text = q.GetSQL();
}

void M::RuleDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const {
  MS_BEGIN_QUERY(database);
  const QString filter = ObjectIdFilter(name);
  TMsQueryBuilder q(db);
  // A rule can be bound to columns and to types, so both are searched and united.
  q.AddTableColumnRefs(true, filter);
  q.Builder().AddUnion(false);
  q.AddTypeRefs(true, filter);
  text = q.GetSQL();
}

void M::DefaultDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const {
  MS_BEGIN_QUERY(database);
  const QString filter = ObjectIdFilter(name);
  TMsQueryBuilder q(db);
  // The same two searches as for a rule, with false choosing the default's id columns.
  q.AddTableColumnRefs(false, filter);
  q.Builder().AddUnion(false);
  q.AddTypeRefs(false, filter);
  text = q.GetSQL();
}

void M::ObjectDependenciesQuery(TMetaDatabase* database, const QString& name, QString& text,
                                bool isServerTrigger) const {
  MS_BEGIN_QUERY(database);
  TMsQueryBuilder q(db);
  // A DDL trigger has no OBJECT_ID; before 2005 there are none.
  const QString filter = q.VersionText(
      isServerTrigger ? u"(SELECT object_id FROM sys.triggers WHERE name = "_s + MsUnicodeLiteral(name) + u')'
                      : ObjectIdFilter(name),
      ObjectIdFilter(name));
  // Five SELECTs follow, each with the four dep columns in one order: objects and columns used in
  // the text, types, defaults, rules and the columns that foreign keys point to.
  auto& b = q.Builder();
  q.AddColumnDependencies(filter);
  b.AddUnion(false);
  q.AddTypeDependencies(filter);
  b.AddUnion(false);
  q.AddDefaultDependencies(filter);
  b.AddUnion(false);
  q.AddRuleDependencies(filter);
  b.AddUnion(false);
  q.AddForeignKeyDependencies(filter);
  text = q.GetSQL();
}

void M::AssemblyDependenciesQuery(TMetaDatabase* database, const QString& name, QString& text) const {
  MS_BEGIN_QUERY(database);
  // Nothing can be found before 2005, which has no assemblies.
  if (!Is2005(db)) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  // The referenced assembly under its owner's name.
  q.AddDepColumns(u"u.name"_s, u"a.name"_s, u"'ASB'"_s, u"''"_s);
  b.SetFrom(QStringLiteral("sys.assembly_references o"));
  // The alias a is the assembly referred to, whose name is shown, and a2 the one asked about,
  // which the condition names.
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.assemblies a"),
            Eq(u"a.assembly_id"_s, u"o.referenced_assembly_id"_s));
  b.AddJoin(jkLeftOuter, QStringLiteral("sys.assemblies a2"), Eq(u"a2.assembly_id"_s, u"o.assembly_id"_s));
  b.AddJoin(jkInner, QStringLiteral("sys.database_principals u"),
            Eq(u"u.principal_id"_s, u"a.principal_id"_s));
  b.AddWhere(u"a2.name = "_s + MsUnicodeLiteral(name));
  text = q.GetSQL();
}

void M::TypeDependenciesQuery(TMetaDatabase*, TMetaObject*, QString& text) const {
  // A type is reported with no dependencies: the empty text means there is nothing to run.
  text.clear();
}

void M::GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!object) return;
  // Each kind is referred to in its own place in the catalog. The tests include derived classes;
  // whatever matches none is looked up as an ordinary object.
  if (IsClassNamed(object, "TMsDefault"))
    DefaultDependentsQuery(database, DependencyName(object), text);
  else if (IsClassNamed(object, "TMsRule"))
    RuleDependentsQuery(database, DependencyName(object), text);
  else if (IsClassNamed(object, "TMsDomain"))
    TypeDependentsQuery(database, object, text);
  else if (IsClassNamed(object, "TMsAssembly"))
    // An assembly belongs to no schema: its name as the catalog holds it.
    AssemblyDependentsQuery(database, object->GetName(), text);
  else
    ObjectDependentsQuery(database, DependencyName(object), text);
}

void M::GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!object) return;
  // Types and assemblies have their own queries, as OBJECT_ID does not cover them. DDL triggers
  // differ only in how the name is turned into an id.
  if (IsClassNamed(object, "TMsDomain"))
    TypeDependenciesQuery(database, object, text);
  else if (IsClassNamed(object, "TMsAssembly"))
    AssemblyDependenciesQuery(database, object->GetName(), text);
  else if (IsClassNamed(object, "TMsBaseSystemTrigger"))
    // sys.triggers holds a DDL trigger under its plain name.
    ObjectDependenciesQuery(database, object->GetName(), text, true);
  else
    ObjectDependenciesQuery(database, DependencyName(object), text, false);
}

void M::GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const {
  MS_BEGIN_QUERY(database);
  TMsQueryBuilder q(db);
  // These three calls form one SELECT and the fourth adds the foreign keys, so the fourth has to
  // come last: the pieces of the first SELECT would otherwise land in the second.
  q.AddAllDependencySource();
  q.AddAllDependencyReferrers();
  q.AddAllDependencyTargets();
  q.AddAllForeignKeyDependencies();
  text = q.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Privileges of a grantee

void M::GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const {
  text.clear();
  // A database principal; a login's database permissions are its users'.
  if (!dynamic_cast<TMetaCommonUser*>(grantee) || IsServerScopePrincipal(grantee)) return;
  // The principal's own database; without one there is no query.
  TMsDataBase* db = dynamic_cast<TMsDataBase*>(grantee->GetDatabase());
  if (!db) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  const QString name = grantee->GetName();
  // Before 2005 one table holds all object permissions, so a single SELECT does. u1 is the grantee
  // and u the owner of the object.
  if (!q.Is2005()) {
    b.AddField(QStringLiteral("u.name + '.' + o.name"), QStringLiteral("name"));
    b.AddField(QStringLiteral("o.type"), QStringLiteral("object_type"));
    b.AddField(QStringLiteral("u.name"), QStringLiteral("contname"));
    b.AddField(QStringLiteral("o.name"), QStringLiteral("objname"));
    b.AddField(QStringLiteral("p.action"));
    b.AddField(QStringLiteral("p.protecttype"));
    b.AddField(QStringLiteral("p.columns"));
    b.SetFrom(QStringLiteral("sysprotects p"));
    b.AddJoin(jkInner, QStringLiteral("sysusers u1"), QStringLiteral("u1.uid = p.uid"));
    b.AddJoin(jkInner, QStringLiteral("sysobjects o"), QStringLiteral("o.id = p.id"));
    b.AddJoin(jkInner, QStringLiteral("sysusers u"), QStringLiteral("u.uid = o.uid"));
    b.AddComparison(QStringLiteral("u1.name"), name, coEqual, true);
    b.SetOrderBy(QStringLiteral("name"));
    text = q.GetSQL();
    return;
  }
  // One class of things that permissions can be granted on, from 2005 on; each entry of the table
  // below becomes one SELECT.
  struct TSecurable {
    const char* Table;
    // Scoped entries join the schema and show it in the name; for the others contname is an empty
    // literal.
    bool SchemaScoped;
    // An SQL expression, not plain text: either a literal with its own quotes, as in 'SCH', or
    // something built from columns, as in o.type + '_DBPR'.
    const char* ObjectType;
    const char* MajorId;
    // Compared with the class of the permission, since the same major id can occur in several
    // classes.
    int ClassNumber;
    const char* Where;
    // Marks views that not every database has; naming one that is missing would make the whole
    // statement fail.
    bool EncryptionObject;
  };
  static const TSecurable securables[] = {
      {"sys.all_objects", true, "o.type", "o.object_id", 1, nullptr, false},
      {"sys.xml_schema_collections", true, "'XML_SCH'", "o.xml_collection_id", 10, nullptr, false},
      {"sys.schemas", false, "'SCH'", "o.schema_id", 3, nullptr, false},
      {"sys.database_principals", false, "'USR'", "o.principal_id", 4, "o.type IN ('S', 'U', 'C', 'K')",
       false},
      {"sys.database_principals", false, "o.type + '_DBPR'", "o.principal_id", 4, "o.type IN ('G', 'R', 'A')",
       false},
      {"sys.assemblies", false, "'ASB'", "o.assembly_id", 5, nullptr, false},
      {"sys.types", false, "'T'", "o.user_type_id", 6, nullptr, false},
      {"sys.symmetric_keys", false, "'SYMM_KEY'", "o.symmetric_key_id", 24, nullptr, true},
      {"sys.certificates", false, "'CERT'", "o.certificate_id", 25, nullptr, true},
  };
  // One SELECT per securable class, joined into one UNION: a principal without permissions gets
  // an empty result from every part.
  QString unionText;
  for (const TSecurable& s : securables) {
    if (s.EncryptionObject && !db->SupportsEncryptionObjects()) continue;
    // A fresh builder for each part, so nothing is carried over from the one before. All parts
    // select the same six columns in the same order, as UNION requires.
    TMsSelectQueryBuilder part;
    if (s.SchemaScoped)
      part.AddField(QStringLiteral("ns.name + '.' + o.name"), QStringLiteral("name"));
    else
      part.AddField(QStringLiteral("o.name"), QStringLiteral("name"));
    part.AddField(QLatin1String(s.ObjectType), QStringLiteral("object_type"));
    // The schema and the name as the catalog holds them: the joined name could not be split
    // again where a name holds a dot.
    part.AddField(s.SchemaScoped ? u"ns.name"_s : u"N''"_s, QStringLiteral("contname"));
    part.AddField(QStringLiteral("o.name"), QStringLiteral("objname"));
    part.AddField(QStringLiteral("p.type"));
    part.AddField(QStringLiteral("p.state"));
    part.SetFrom(QLatin1String(s.Table) + u" o"_s);
    if (s.SchemaScoped)
      part.AddJoin(jkInner, QStringLiteral("sys.schemas ns"), QStringLiteral("ns.schema_id = o.schema_id"));
    // The inner joins leave only things on which the principal holds a permission of its own.
    part.AddJoin(
        jkInner, QStringLiteral("sys.database_permissions p"),
        QStringLiteral("p.major_id = %1 AND p.class = %2").arg(QLatin1String(s.MajorId)).arg(s.ClassNumber));
    part.AddJoin(jkInner, QStringLiteral("sys.database_principals u1"),
                 QStringLiteral("u1.principal_id = p.grantee_principal_id"));
    if (s.Where) part.AddWhere(QLatin1String(s.Where));
    part.AddComparison(QStringLiteral("u1.name"), name, coEqual, true);
    // UNION without ALL removes equal rows. The test on the empty text keeps the word away from
    // the first part.
    if (!unionText.isEmpty()) unionText += QStringLiteral(" UNION ");
    unionText += part.GetSQL();
  }
  // One ORDER BY for the whole, placed after the last part, where SQL expects it; it sorts by the
  // alias the parts share.
  text = unionText + QStringLiteral(" ORDER BY name");
}

// ---------------------------------------------------------------------------------------------------
// Processes, error logs and backup files

void M::GetProcessesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                          QString& text) const {
  text.clear();
  TMsDataBase* db = AsMsDatabase(database);
  // Falls back to the database of the object given, so the list works when only the server or a
  // process is at hand. This is why MS_BEGIN_QUERY is not used here.
  if (!db && object) db = dynamic_cast<TMsDataBase*>(object->GetDatabase());
  if (!db) return;
  std::unique_ptr<TSelectQueryBuilder> builder = CreateSelectBuilder(db);
  TSelectQueryBuilder& b = *builder;
  const bool is2005 = Is2005(db);
  // The session number serves as the id, and it is selected again below as P_PROCESSID.
  b.AddField(QStringLiteral("SYSP.spid"), QStringLiteral("oid"));
  // The name shows the number and the login, as in "57 sa". The login is stored with a fixed
  // width, so the padding blanks are cut.
  b.AddField(QStringLiteral("cast(SYSP.spid as varchar) + ' ' + rtrim(SYSP.loginame)"),
             QStringLiteral("name"));
  b.AddField(QStringLiteral("SYSP.spid"), QStringLiteral("P_PROCESSID"));
  b.AddField(QStringLiteral("SYSP.loginame"), QStringLiteral("P_USERNAME"));
  b.AddField(QStringLiteral("SYSP.hostname"), QStringLiteral("P_CLIENTHOST"));
  b.AddField(QStringLiteral("SYSP.login_time"), QStringLiteral("P_CONNECTTIME"));
  b.AddField(QStringLiteral("SYSP.program_name"), QStringLiteral("P_PROGRAM_NAME"));
  b.AddField(QStringLiteral("SYSP.status"), QStringLiteral("P_STATUS"));
  b.AddField(QStringLiteral("SYSP.hostprocess"), QStringLiteral("P_PROCESS"));
  b.AddField(QStringLiteral("cast(SYSP.last_batch as varchar)"), QStringLiteral("P_LAST_CALL"));
  b.AddField(QStringLiteral("SYSP.blocked"), QStringLiteral("P_BLOCKED"));
  b.AddField(QStringLiteral("SYSP.lastwaittype"), QStringLiteral("P_WAITTYPE"));
  b.AddField(QStringLiteral("SYSP.waitresource"), QStringLiteral("P_WAITRESOURCE"));
  b.AddField(QStringLiteral("SYSP.waittime"), QStringLiteral("P_WAITTIME"));
  b.AddField(QStringLiteral("db_name(SYSP.dbid)"), QStringLiteral("P_DATABASE_NAME"));
  // The handle by which the text of the running batch can be found; it is read from 2005 on only.
  if (is2005) b.AddField(QStringLiteral("SYSP.sql_handle"), QStringLiteral("SQL_HANDLE"));
  b.SetFrom(is2005 ? u"sys.sysprocesses SYSP"_s : u"master..sysprocesses SYSP"_s);
  text = b.GetSQL();
}

QString M::GetErrorLogsQuery(TMetaObject* object) const {
  // Null, an object that is no MS SQL server, and a server without logs all give an empty text.
  auto* server = dynamic_cast<TMsServer*>(object);
  return server && server->HasServerLogs() ? QStringLiteral("exec sp_enumerrorlogs") : QString();
}

QString M::GetErrorLogLinesQuery(const QString& archiveNumber, int flags) const {
  // The lines of a log are read with details only, so listing the logs does not fetch their
  // contents.
  if (!IsDetail(flags)) return {};
  // The number goes into the statement as it stands: only a whole number is taken.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  // Blanks around the number are accepted. Nine digits at most keep it below the limit of an int,
  // so the conversion at the end cannot overflow: 007 becomes 7, while -1, 1a and an empty text
  // raise an error.
  const QString number = archiveNumber.trimmed();
  if (!digits.match(number).hasMatch())
    throw EDatabaseError(
        QStringLiteral("The error log number \"%1\" is not a whole number").arg(archiveNumber));
  return QStringLiteral("exec sp_readerrorlog %1").arg(number.toInt());
}

QString M::GetBackupFilesQuery(const QString& logicalName, const QString& deviceKind,
                               const QString& physicalPath, int position) const {
  // Backup sets on a device are counted from 1.
  if (position < 1)
    throw EDatabaseError(QStringLiteral("The backup position %1 on the device is not valid").arg(position));
  // The device as RESTORE HEADERONLY names it.
  QString device = GetBackupDeviceContentQuery(logicalName, deviceKind, physicalPath);
  // Takes the device clause out of the header statement by cutting the fixed words at both ends.
  // It depends on the exact wording of GetBackupDeviceContentQuery: if the start or the end
  // changes there, the lengths cut here have to follow.
  device = device.mid(QStringLiteral("RESTORE HEADERONLY FROM ").size());
  device.chop(QStringLiteral(" WITH NOUNLOAD").size());
  // For a device clause X and position 3 this gives RESTORE FILELISTONLY FROM X WITH NOUNLOAD,
  // FILE = 3, which lists the files of the third backup set.
  return QStringLiteral("RESTORE FILELISTONLY FROM %1 WITH NOUNLOAD, FILE = %2").arg(device).arg(position);
}
