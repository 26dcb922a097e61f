/*
 * Builds the SELECT texts that read Firebird's system tables (RDB$ and MON$) for the metadata
 * objects; nothing is executed here. BuildObjectListQuery sends the module's own kinds to their
 * builders and passes the rest to the base class. The target object usually sets the scope: one
 * object of the kind, the contents of a container, or the whole list for a namespace or null.
 * Column aliases are the keys under which loaders read the rows, so an alias and its reader must
 * change together. Version tests keep newer catalog columns out of queries for older servers, and
 * rfRows adds detail columns.
 */
#include "IbFbQueryManager.h"

#include "DBAIbFbTrigger.h"
#include "IbFbDatabase.h"
#include "IbFbDependencies.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"

namespace {

// Null is of no class, so targets and parents that may be missing can be tested directly and fall
// through to the caller's next branch. Derived classes match too, which lets a framework class
// such as TMetaTable stand for the module's own table class.
bool IsOf(TMetaObject* object, const TClass* cls) {
  return object && object->InheritsFrom(cls);
}

// The schema (or the database, whose one schema is implicit), or no target at all.
bool IsNameSpaceTarget(TMetaObject* object) {
  // Null counts as the whole catalog, so a request without a target ends in an ordered full list
  // and not in a comparison with an empty name. Callers that also accept a single object test for
  // that first.
  return !object || IsOf(object, TMetaNameSpace::StaticClass()) || IsOf(object, TMetaDatabase::StaticClass());
}

// A missing object gives a null QString, so a comparison built from it uses an empty name instead
// of dereferencing null.
QString NameOf(TMetaObject* object) {
  return object ? object->GetName() : QString();
}

// Null passes through, so two steps can be chained, as from an index part to its index and on to
// the table, without a check in between.
TMetaObject* ParentOf(TMetaObject* object) {
  return object ? object->GetParentObject() : nullptr;
}

// Firebird 2.1 with a database of ODS 11.1 or later: the catalog has RDB$RELATION_TYPE.
bool IsNewCatalog(TMetaDatabase* database) {
  // A null database, or one that is not a TIbFbDatabase, counts as having the old catalog, and the
  // callers then select constants or leave columns out. GetProcedureParametersQuery uses the same
  // test for its newer parameter columns, so a change here affects more than RDB$RELATION_TYPE.
  auto* fb = dynamic_cast<TIbFbDatabase*>(database);
  return fb && fb->SupportsRelationType();
}

bool IsFirebird3(TMetaDatabase* database) {
  // Without a database the answer is false, so the queries then name none of the columns tied to
  // packages, identity columns or sequence steps. Naming a column the server lacks makes the whole
  // statement fail, not just that column.
  return database && database->IsServerVersion(3, 0, 0, 0);
}

bool ShowsSystemObjects(TMetaDatabase* database) {
  // Without a database system objects stay hidden, because callers add their filter whenever this
  // returns false.
  return database && database->GetShowSysObjects();
}

// The order with the system flag puts user tables, whose flag is 0, ahead of system tables when
// both are shown. Views are sorted by the plain name order.
const QString kRelationOrder = QStringLiteral("R.RDB$RELATION_NAME");
const QString kRelationOrderWithSystem = QStringLiteral("R.RDB$SYSTEM_FLAG, R.RDB$RELATION_NAME");

// "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS RC, RDB$INDEX_SEGMENTS I WHERE ...)": whether
// (count) or which (name) constraint of the kind the column belongs to.
QString ColumnConstraintQuery(const QString& kind, bool nameForm) {
  // The subquery is correlated with the outer query through the alias F, which GetFieldsQuery
  // gives to RDB$RELATION_FIELDS; renaming it there breaks this text. Key columns are not stored
  // with the constraint but as segments of the index behind it, hence the path from constraint to
  // index to segment. For a key over (ID, CODE) the count form gives 1 for either column and 0 for
  // the others.
  TSelectQueryBuilder builder;
  builder.AddField(nameForm ? QStringLiteral("RC.RDB$CONSTRAINT_NAME") : QStringLiteral("COUNT(*)"));
  builder.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS RC"));
  builder.AddFrom(QStringLiteral("RDB$INDEX_SEGMENTS I"));
  builder.AddWhere(QStringLiteral("I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"));
  builder.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_TYPE"), kind, coEqual, true);
  builder.AddWhere(QStringLiteral("RC.RDB$RELATION_NAME = F.RDB$RELATION_NAME"));
  builder.AddWhere(QStringLiteral("I.RDB$FIELD_NAME = F.RDB$FIELD_NAME"));
  return builder.GetSQL(true);
}

// The constraint an index backs (name form), or whether it backs one of the kind (count form).
QString IndexConstraintQuery(const QString& kind, bool nameForm) {
  TSelectQueryBuilder builder;
  builder.AddField(nameForm ? QStringLiteral("RC.RDB$CONSTRAINT_NAME") : QStringLiteral("COUNT(*)"));
  builder.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS RC"));
  builder.AddWhere(QStringLiteral("I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"));
  // The name form ignores the kind, so its caller may pass an empty one and gets the name of
  // whichever constraint the index backs, or null if there is none. In the count form the kind
  // decides: an index behind a UNIQUE constraint gives 0 when asked for PRIMARY KEY and 1 when
  // asked for UNIQUE.
  if (!nameForm) {
    builder.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_TYPE"), kind, coEqual, true);
    builder.AddWhere(QStringLiteral("RC.RDB$RELATION_NAME = I.RDB$RELATION_NAME"));
  }
  return builder.GetSQL(true);
}

// The type columns of a field source: the data types' row keys.
void AddColumnTypeFields(TSelectQueryBuilder& builder, const QString& alias) {
  // Joins alias and column into one expression, so alias FS and RDB$FIELD_TYPE become
  // FS.RDB$FIELD_TYPE under the key typeasis. The same keys thus serve columns, domains, procedure
  // parameters and function arguments.
  const auto field = [&](const char* column, const char* key) {
    builder.AddField(alias + u'.' + QLatin1String(column), QLatin1String(key));
  };
  field("RDB$FIELD_TYPE", "typeasis");
  field("RDB$FIELD_SUB_TYPE", "subtypeasis");
  // The keys do not follow the catalog's terms: fieldsize carries the precision, and
  // fieldprecision further down carries the scale. Firebird stores the scale as zero or a negative
  // number, so NUMERIC(10,2) arrives with fieldsize 10 and fieldprecision -2.
  field("RDB$FIELD_PRECISION", "fieldsize");
  // Domains and columns have a segment size; function arguments (alias A) have none.
  if (alias != u"A") field("RDB$SEGMENT_LENGTH", "fieldblobsize");
  // This length is in bytes and the next one in characters, and they differ for multi-byte
  // character sets: VARCHAR(10) in UTF8 gives 40 here and 10 in fieldcharsize. A declaration has
  // to be written from the character length.
  field("RDB$FIELD_LENGTH", "fieldtextsize");
  field("RDB$CHARACTER_LENGTH", "fieldcharsize");
  field("RDB$FIELD_SCALE", "fieldprecision");
}

// A name column of the catalog without the blanks that pad it to the column's length, so that the
// names the objects take and the loader matches are the names themselves (TRIM exists from 2.0).
// Only the trailing ones: a blank leading a quoted name is part of it.
QString NameColumn(TMetaDatabase* database, const QString& column) {
  // Without a TIbFbDatabase, or before 2.0, the bare column is returned and names arrive padded.
  // The trimmed form is meant for the select list; comparisons and sort keys here use the raw
  // column, since Firebird ignores trailing blanks when comparing and a function around the column
  // would keep an index on it from being used.
  auto* fb = dynamic_cast<TIbFbDatabase*>(database);
  return fb && fb->IsFirebirdVersion20() ? QStringLiteral("TRIM(TRAILING FROM %1)").arg(column) : column;
}

bool HasDetails(int flags) {
  // TIbFbDomain::LoadFromQuery tests the same bit before it marks the details as loaded. Query and
  // load must therefore get the same flags, or an object would count as complete although its
  // detail columns were not selected.
  return (flags & rfRows) != 0;
}

// The target of a query over one kind of table object: a single object of the kind (by its table's
// name, where byTable is set, and its own), one table's objects (ordered by name) or the whole
// schema's (ordered by table and name).
void AddTableObjectTarget(TSelectQueryBuilder& b, TMetaObject* object, const TClass* kind,
                          const QString& tableColumn, const QString& nameColumn, bool byTable) {
  // The test for the kind comes first, a null target fails it and lands in the namespace branch,
  // and whatever remains is taken for a table or view whose name is compared with the table
  // column.
  if (IsOf(object, kind)) {
    // GetChecksQuery passes false, so a check is found by its constraint name alone, while indexes
    // and foreign keys must also match the name of their parent table.
    if (byTable) b.AddComparison(tableColumn, NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(nameColumn, NameOf(object), coEqual, true);
  } else if (IsNameSpaceTarget(object)) {
    // The table is the first sort key, so the rows of one table stay together in a schema-wide
    // result.
    b.SetOrderByFields({tableColumn, nameColumn});
  } else {
    b.AddComparison(tableColumn, NameOf(object), coEqual, true);
    b.SetOrderBy(nameColumn);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Tables and views

void TIbFbQueryManager::TClassMethods::GetTablesQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass, int flags, TMetadataFilter& filter,
                                                      QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("R.RDB$RELATION_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("R.RDB$OWNER_NAME"), QStringLiteral("owner"));
  b.AddField(QStringLiteral("D.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("R.RDB$SYSTEM_FLAG"), QStringLiteral("IsSystem"));
  // RELATION_TYPE is a number in either case: COALESCE turns a null type into 0, and an older
  // catalog gets the constant CAST(0 AS SMALLINT). Readers of the row need no version test of
  // their own.
  b.AddField(IsNewCatalog(database)
                 ? QStringLiteral("COALESCE(%1)").arg(QStringLiteral("R.RDB$RELATION_TYPE, 0"))
                 : QStringLiteral("CAST(%1 AS SMALLINT)").arg(0),
             QStringLiteral("RELATION_TYPE"));
  b.SetFrom(QStringLiteral("RDB$RELATIONS R"));
  // D is the same RDB$RELATIONS row joined by its name, so the join adds no rows; it supplies the
  // description and nothing else.
  b.AddJoin(jkLeftOuter, QStringLiteral("RDB$RELATIONS D"),
            QStringLiteral("D.RDB$RELATION_NAME = R.RDB$RELATION_NAME"));
  // Tables and views share RDB$RELATIONS, and the view source tells them apart. GetViewsQuery uses
  // the opposite condition, so no relation is listed by both; the two have to be changed together.
  b.AddWhere(QStringLiteral("R.RDB$VIEW_SOURCE is NULL"));
  if (!ShowsSystemObjects(database)) b.AddWhere(QStringLiteral("R.RDB$SYSTEM_FLAG = 0"));
  // Firebird stores a new format when the structure of a table changes, so the highest format
  // number works as a change counter for the table. A relation without stored formats gives null.
  if (HasDetails(flags))
    b.AddField(QStringLiteral("(select max(frm.rdb$format) from rdb$formats frm where frm.rdb$relation_id = "
                              "r.rdb$relation_id)"),
               QStringLiteral("updatecount"));
  // The names in the filter are applied to lists and not to a single table, where the name
  // comparison already settles the row and no order is needed.
  if (IsOf(object, TMetaTable::StaticClass())) {
    b.AddComparison(QStringLiteral("R.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
  } else {
    b.AddInList(QStringLiteral("R.RDB$RELATION_NAME"), ObjectIdentifiersToNames(filter.Objects), true);
    b.SetOrderBy(kRelationOrderWithSystem);
  }
  text = b.GetSQL();
}

// Reads the same catalog table as GetTablesQuery but keeps the rows that have a view source. The
// source text itself is selected only with details, so a plain list does not carry it. A target
// that is not a view gives the full list by name, and there is no name filter as there is for
// tables.
void TIbFbQueryManager::TClassMethods::GetViewsQuery(TMetaObject* object, TMetaDatabase* database,
                                                     TVGObjectClass, int flags, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("R.RDB$RELATION_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("R.RDB$OWNER_NAME"), QStringLiteral("owner"));
  b.AddField(QStringLiteral("R.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("r.RDB$SYSTEM_FLAG"), QStringLiteral("IsSystem"));
  if (HasDetails(flags)) b.AddField(QStringLiteral("R.RDB$VIEW_SOURCE"), QStringLiteral("viewsource"));
  b.SetFrom(QStringLiteral("RDB$RELATIONS R"));
  b.AddWhere(QStringLiteral("NOT (R.RDB$VIEW_SOURCE IS NULL)"));
  if (!ShowsSystemObjects(database)) b.AddIntComparison(QStringLiteral("R.RDB$SYSTEM_FLAG"), 0, coEqual);
  if (IsOf(object, TMetaView::StaticClass()))
    b.AddComparison(QStringLiteral("R.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
  else
    b.SetOrderBy(kRelationOrder);
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Columns

void TIbFbQueryManager::TClassMethods::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass refreshedClass, int flags,
                                                      TMetadataFilter& filter, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // The row is put together from the column (F), its relation (R) and the domain behind it (FS).
  // The target picks one column, the columns of one relation, or those of the whole schema, and
  // the fields and joins added after that branch are common to all three.
  b.AddField(NameColumn(database, QStringLiteral("F.RDB$FIELD_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("FD.RDB$DESCRIPTION"), QStringLiteral("description"));
  // contname names the container of the row, so that a schema-wide result can be matched to its
  // relations. Queries over parts of indexes and keys add contcontname for the container one level
  // further up.
  b.AddField(NameColumn(database, QStringLiteral("F.RDB$RELATION_NAME")), QStringLiteral("contname"));
  // The count is above 0 when the column takes part in the primary key, so all columns of a
  // composite key are flagged, not just the first.
  b.AddField(ColumnConstraintQuery(QStringLiteral("PRIMARY KEY"), false), QStringLiteral("isprimarykey"));
  b.SetFrom(QStringLiteral("RDB$RELATION_FIELDS F"));
  b.AddJoin(jkInner, QStringLiteral("RDB$RELATIONS R"),
            QStringLiteral("F.RDB$RELATION_NAME = R.RDB$RELATION_NAME"));
  // FD is the same column row again and supplies the description. Both names are needed in the
  // condition, as a field name such as ID can occur in many relations.
  b.AddJoin(
      jkLeftOuter, QStringLiteral("RDB$RELATION_FIELDS FD"),
      QStringLiteral("F.RDB$RELATION_NAME = FD.RDB$RELATION_NAME AND F.RDB$FIELD_NAME = FD.RDB$FIELD_NAME"));

  // For a single column the relation is its parent; for any other target it is the target itself,
  // which may also be a namespace or null.
  const bool single = IsOf(object, TMetaField::StaticClass());
  TMetaObject* container = single ? ParentOf(object) : object;
  // A namespace does not tell whether columns of tables or of views are wanted, so there the class
  // being refreshed decides. For a given relation its own class does. A refresh of views over the
  // whole schema thus returns view columns, though the target is the schema.
  const TVGObjectClass containerClass = IsNameSpaceTarget(container)
                                            ? refreshedClass
                                            : (container ? container->GetObjectClass() : TVGObjectClass());
  // If the class is empty, or neither a view nor a table, no condition is added and the columns of
  // both kinds come back.
  if (containerClass && containerClass.InheritsFrom(TMetaView::StaticClass()))
    b.AddWhere(QStringLiteral("NOT (R.RDB$VIEW_SOURCE IS NULL)"));
  else if (containerClass && containerClass.InheritsFrom(TMetaTable::StaticClass()))
    b.AddWhere(QStringLiteral("R.RDB$VIEW_SOURCE IS NULL"));

  if (single) {
    // The name of the primary key is looked up for a single column only; lists make do with the
    // isprimarykey count and are spared one more subquery per row.
    b.AddField(ColumnConstraintQuery(QStringLiteral("PRIMARY KEY"), true), QStringLiteral("primarykeyname"));
    // The relation has to be compared as well, because the field name alone does not identify a
    // column.
    b.AddComparison(QStringLiteral("F.RDB$RELATION_NAME"), NameOf(container), coEqual, true);
    b.AddComparison(QStringLiteral("F.RDB$FIELD_NAME"), NameOf(object), coEqual, true);
  } else if (IsNameSpaceTarget(object)) {
    b.AddInList(QStringLiteral("F.RDB$RELATION_NAME"), ObjectIdentifiersToNames(filter.Objects), true);
    // Columns come in their declared position within each relation, not by name, which is the
    // order a table script has to keep.
    b.SetOrderByFields({QStringLiteral("F.RDB$RELATION_NAME"), QStringLiteral("F.RDB$FIELD_POSITION")});
  } else {
    b.AddComparison(QStringLiteral("F.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
    b.SetOrderBy(QStringLiteral("F.RDB$FIELD_POSITION"));
  }

  // A column's type is held in the RDB$FIELDS row named by RDB$FIELD_SOURCE. That row is a domain
  // in either case: the user's, or one the server made for a column declared with a plain type,
  // with a name starting with RDB$. This is why the type fields are read through FS and not
  // through F.
  b.AddJoin(jkLeftOuter, QStringLiteral("RDB$FIELDS FS"),
            QStringLiteral("FS.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE"));
  AddColumnTypeFields(b, QStringLiteral("FS"));
  b.AddField(QStringLiteral("FS.RDB$FIELD_NAME"), QStringLiteral("domainname"));
  b.AddField(QStringLiteral("CO.RDB$COLLATION_NAME"), QStringLiteral("collatename"));
  // Collation ids are numbered within a character set, and id 0 occurs in many of them, so both
  // ids must match; by the collation id alone one column would be repeated for several collations.
  // The id comes from the column and the character set from its domain. The outer join keeps
  // numeric and other columns that have no collation.
  b.AddJoinConditions(jkLeftOuter, QStringLiteral("RDB$COLLATIONS CO"), QString(),
                      {MakeConditionPair(QStringLiteral("F.RDB$COLLATION_ID"),
                                         QStringLiteral("CO.RDB$COLLATION_ID"), false, coEqual),
                       MakeConditionPair(QStringLiteral("FS.RDB$CHARACTER_SET_ID"),
                                         QStringLiteral("CO.RDB$CHARACTER_SET_ID"), false, coEqual)});
  b.AddField(QStringLiteral("CR.RDB$CHARACTER_SET_NAME"), QStringLiteral("charsetname"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("RDB$CHARACTER_SETS CR"), QStringLiteral("FS.RDB$CHARACTER_SET_ID"),
              QStringLiteral("CR.RDB$CHARACTER_SET_ID"));
  b.AddField(QStringLiteral("FS.RDB$COMPUTED_SOURCE"), QStringLiteral("compsource"));
  b.AddField(QStringLiteral("F.RDB$NULL_FLAG"), QStringLiteral("isnotnull"));
  // The generator columns belong to Firebird 3, and an older server would reject the whole
  // statement. The subqueries look the sequence up by the name stored with the column, so they
  // give null for a column that has none.
  if (IsFirebird3(database)) {
    b.AddField(QStringLiteral("F.RDB$IDENTITY_TYPE"), QStringLiteral("isidentity"));
    // The start an identity column was declared with (its sequence's initial value), the
    // sequence's step, and its name, by which the value it stands at is read.
    b.AddField(QStringLiteral("(SELECT G.RDB$INITIAL_VALUE FROM RDB$GENERATORS G "
                              "WHERE G.RDB$GENERATOR_NAME = F.RDB$GENERATOR_NAME)"),
               QStringLiteral("identitystart"));
    b.AddField(QStringLiteral("(SELECT G.RDB$GENERATOR_INCREMENT FROM RDB$GENERATORS G "
                              "WHERE G.RDB$GENERATOR_NAME = F.RDB$GENERATOR_NAME)"),
               QStringLiteral("identityincrement"));
    b.AddField(QStringLiteral("F.RDB$GENERATOR_NAME"), QStringLiteral("identitysequence"));
  }
  if (HasDetails(flags)) {
    b.AddField(QStringLiteral("F.RDB$DEFAULT_SOURCE"), QStringLiteral("defvalue"));
    // RDB$FIELD_DIMENSIONS has one row per array dimension, so the count is 0 for a plain column
    // and 2 for one declared as INTEGER [3,4]; anything above 0 means an array.
    b.AddField(
        QStringLiteral("(SELECT COUNT(*) FROM RDB$FIELD_DIMENSIONS WHERE RDB$FIELD_DIMENSIONS.RDB$FIELD_NAME "
                       "= FS.RDB$FIELD_NAME)"),
        QStringLiteral("isarray"));
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Indexes, keys and checks

void TIbFbQueryManager::TClassMethods::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("i.rdb$index_name")), QStringLiteral("name"));
  b.AddField(QStringLiteral("i.rdb$description"), QStringLiteral("description"));
  b.AddField(NameColumn(database, QStringLiteral("i.rdb$relation_name")), QStringLiteral("contname"));
  // The key says active but the column says inactive: RDB$INDEX_INACTIVE is 1 for an index that is
  // switched off. The value has to be inverted before it is used as an active flag.
  b.AddField(QStringLiteral("i.RDB$INDEX_INACTIVE"), QStringLiteral("isactive"));
  b.AddField(IndexConstraintQuery(QString(), true), QStringLiteral("constraintname"));
  // The next three fields separate the constraint from the index. An index made with CREATE UNIQUE
  // INDEX gives 0, 0 and 1, since it backs no constraint but is unique itself; the index behind a
  // primary key gives 1, 0 and 1.
  b.AddField(IndexConstraintQuery(QStringLiteral("PRIMARY KEY"), false), QStringLiteral("IS_PRIMARY_KEY"));
  b.AddField(IndexConstraintQuery(QStringLiteral("UNIQUE"), false), QStringLiteral("IS_UNIQUE_CONSTRAINT"));
  b.AddField(QStringLiteral("I.RDB$UNIQUE_FLAG"), QStringLiteral("IS_UNIQUE"));
  b.AddField(QStringLiteral("I.RDB$INDEX_TYPE"), QStringLiteral("isdesc"));
  b.AddField(QStringLiteral("I.RDB$STATISTICS"), QStringLiteral("idxstatistic"));
  b.AddField(QStringLiteral("I.RDB$EXPRESSION_SOURCE"), QStringLiteral("expression"));
  b.SetFrom(QStringLiteral("RDB$INDICES I"));
  // Indexes that back a foreign key are left out here. GetForeignKeysQuery returns them with the
  // key, including the index name, its type and its description, so without this condition they
  // would be listed twice under different kinds.
  b.AddWhere(QStringLiteral("(select count(*) from rdb$relation_constraints rc where (rc.rdb$index_name = "
                            "i.rdb$index_name) and (rc.rdb$constraint_type = '%1')) = 0")
                 .arg(QStringLiteral("FOREIGN KEY")));
  AddTableObjectTarget(b, object, TMetaIndex::StaticClass(), QStringLiteral("I.RDB$RELATION_NAME"),
                       QStringLiteral("I.RDB$INDEX_NAME"), true);
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database,
                                                           TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // A is the foreign key constraint, B its update and delete rules, C the key constraint it refers
  // to and IDX the index behind the foreign key. The description therefore is the index's, taken
  // from RDB$INDICES.
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$CONSTRAINT_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$RELATION_NAME")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("B.RDB$UPDATE_RULE"), QStringLiteral("updaterule"));
  b.AddField(QStringLiteral("B.RDB$DELETE_RULE"), QStringLiteral("deleterule"));
  // The referenced table, taken from C, while contname is the table that owns the key, taken from
  // A. For a key in ORDERS that points to CUSTOMERS, contname is ORDERS and FKTable is CUSTOMERS.
  b.AddField(NameColumn(database, QStringLiteral("C.RDB$RELATION_NAME")), QStringLiteral("FKTable"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$INDEX_NAME")), QStringLiteral("index_name"));
  b.AddField(QStringLiteral("B.RDB$CONST_NAME_UQ"));
  b.AddField(QStringLiteral("IDX.RDB$INDEX_TYPE"), QStringLiteral("index_type"));
  b.AddField(QStringLiteral("IDX.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS A"));
  // The tables are joined by commas, so the conditions below are all that links them. A table
  // added to this list without a condition of its own would be combined with every row of the
  // others.
  for (const char* table :
       {"RDB$REF_CONSTRAINTS B", "RDB$RELATION_CONSTRAINTS C", "RDB$INDEX_SEGMENTS I", "RDB$INDICES IDX"})
    b.AddFrom(QLatin1String(table));
  b.AddComparison(QStringLiteral("A.RDB$CONSTRAINT_TYPE"), QStringLiteral("FOREIGN KEY"), coEqual, true);
  b.AddWhere(QStringLiteral("A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("B.RDB$CONST_NAME_UQ = C.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("I.RDB$INDEX_NAME = A.RDB$INDEX_NAME"));
  b.AddWhere(QStringLiteral("IDX.RDB$INDEX_NAME = A.RDB$INDEX_NAME"));
  AddTableObjectTarget(b, object, TMetaForeignKey::StaticClass(), QStringLiteral("A.RDB$RELATION_NAME"),
                       QStringLiteral("A.RDB$CONSTRAINT_NAME"), true);
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetChecksQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // The text of a check is not stored with the constraint but as the source of the triggers that
  // enforce it. B links the constraint (A) to these triggers (C), and both the condition and the
  // description are read from C.
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$CONSTRAINT_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$RELATION_NAME")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("C.RDB$TRIGGER_SOURCE"), QStringLiteral("condition"));
  b.AddField(QStringLiteral("C.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.SetFrom(QStringLiteral("RDB$RELATION_CONSTRAINTS A, RDB$CHECK_CONSTRAINTS B, RDB$TRIGGERS C"));
  b.AddComparison(QStringLiteral("A.RDB$CONSTRAINT_TYPE"), QStringLiteral("CHECK"), coEqual, true);
  b.AddWhere(QStringLiteral("A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("B.RDB$TRIGGER_NAME = C.RDB$TRIGGER_NAME"));
  // The server enforces one check with more than one trigger, and each has its row in
  // RDB$CHECK_CONSTRAINTS. Keeping a single trigger type stops the same check from being listed
  // once per trigger.
  b.AddIntComparison(QStringLiteral("C.RDB$TRIGGER_TYPE"), 1, coEqual);
  AddTableObjectTarget(b, object, TMetaCheck::StaticClass(), QStringLiteral("A.RDB$RELATION_NAME"),
                       QStringLiteral("A.RDB$CONSTRAINT_NAME"), false);
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // A part is identified by three names: the indexed column, the index in contname and the table
  // in contcontname. Rows of a wide query are matched to their objects by all three.
  b.AddField(NameColumn(database, QStringLiteral("ISG.RDB$FIELD_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("I.RDB$INDEX_NAME")), QStringLiteral("contname"));
  b.AddField(NameColumn(database, QStringLiteral("I.RDB$RELATION_NAME")), QStringLiteral("contcontname"));
  b.SetFrom(QStringLiteral("RDB$INDEX_SEGMENTS ISG"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("RDB$INDICES I"), QStringLiteral("I.RDB$INDEX_NAME"),
              QStringLiteral("ISG.RDB$INDEX_NAME"));
  // The targets are tested from the narrowest to the widest: one part, one index, the schema, and
  // finally a table with the parts of all its indexes. For a part the table lies two levels up,
  // hence the local variable for the index between them.
  if (IsOf(object, TMetaIndexPart::StaticClass())) {
    TMetaObject* index = ParentOf(object);
    b.AddComparison(QStringLiteral("I.RDB$RELATION_NAME"), NameOf(ParentOf(index)), coEqual, true);
    b.AddComparison(QStringLiteral("I.RDB$INDEX_NAME"), NameOf(index), coEqual, true);
    b.AddComparison(QStringLiteral("ISG.RDB$FIELD_NAME"), NameOf(object), coEqual, true);
  } else if (IsOf(object, TMetaIndex::StaticClass())) {
    b.AddComparison(QStringLiteral("I.RDB$RELATION_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(QStringLiteral("I.RDB$INDEX_NAME"), NameOf(object), coEqual, true);
    // The segment position is the order of the columns in the key of the index. For a composite
    // index that order is part of its definition: an index on (A, B) is not the same as one on (B,
    // A).
    b.SetOrderBy(QStringLiteral("ISG.RDB$FIELD_POSITION"));
  } else if (IsNameSpaceTarget(object)) {
    b.SetOrderByFields({QStringLiteral("I.RDB$RELATION_NAME"), QStringLiteral("I.RDB$INDEX_NAME"),
                        QStringLiteral("ISG.RDB$FIELD_POSITION")});
  } else {
    b.AddComparison(QStringLiteral("I.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
    b.SetOrderByFields({QStringLiteral("I.RDB$INDEX_NAME"), QStringLiteral("ISG.RDB$FIELD_POSITION")});
  }
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database,
                                                               TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // Go by the joins and not by the alias names: PRIDX holds the segments of the foreign key's own
  // index, reached through RC, and FKIDX those of the referenced key's index, reached through RC2.
  // So name is the column in the table that owns the key, and fname is the column it refers to.
  b.AddField(NameColumn(database, QStringLiteral("PRIDX.RDB$FIELD_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("RC.RDB$CONSTRAINT_NAME")), QStringLiteral("contname"));
  b.AddField(NameColumn(database, QStringLiteral("RC.RDB$RELATION_NAME")), QStringLiteral("contcontname"));
  b.AddField(NameColumn(database, QStringLiteral("FKIDX.RDB$FIELD_NAME")), QStringLiteral("fname"));
  b.SetFrom(
      QStringLiteral("RDB$RELATION_CONSTRAINTS RC, RDB$RELATION_CONSTRAINTS RC2,RDB$REF_CONSTRAINTS RCREF, "
                     "RDB$INDEX_SEGMENTS FKIDX, RDB$INDEX_SEGMENTS PRIDX"));
  b.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_TYPE"), QStringLiteral("FOREIGN KEY"), coEqual, true);
  b.AddWhere(QStringLiteral("RC.RDB$CONSTRAINT_NAME = RCREF.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("RCREF.RDB$CONST_NAME_UQ = RC2.RDB$CONSTRAINT_NAME"));
  b.AddWhere(QStringLiteral("RC2.RDB$INDEX_NAME = FKIDX.RDB$INDEX_NAME"));
  b.AddWhere(QStringLiteral("RC.RDB$INDEX_NAME = PRIDX.RDB$INDEX_NAME"));
  // Pairs the columns of the two keys by position. For FOREIGN KEY (A, B) REFERENCES T (X, Y) this
  // gives A with X and B with Y; without it each column would be paired with each, giving four
  // rows instead of two.
  b.AddWhere(QStringLiteral("PRIDX.RDB$FIELD_POSITION = FKIDX.RDB$FIELD_POSITION"));
  // As with index parts, the tests run from one part to one key, the schema and then a table. The
  // part is compared through PRIDX, because that is the alias its name was selected from.
  if (IsOf(object, TMetaForeignKeyPart::StaticClass())) {
    TMetaObject* key = ParentOf(object);
    b.AddComparison(QStringLiteral("RC.RDB$RELATION_NAME"), NameOf(ParentOf(key)), coEqual, true);
    b.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_NAME"), NameOf(key), coEqual, true);
    b.AddComparison(QStringLiteral("PRIDX.RDB$FIELD_NAME"), NameOf(object), coEqual, true);
  } else if (IsOf(object, TMetaForeignKey::StaticClass())) {
    b.AddComparison(QStringLiteral("RC.RDB$RELATION_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(QStringLiteral("RC.RDB$CONSTRAINT_NAME"), NameOf(object), coEqual, true);
    b.SetOrderBy(QStringLiteral("PRIDX.RDB$FIELD_POSITION"));
  } else if (IsNameSpaceTarget(object)) {
    b.SetOrderByFields({QStringLiteral("RC.RDB$RELATION_NAME"), QStringLiteral("RC.RDB$CONSTRAINT_NAME"),
                        QStringLiteral("PRIDX.RDB$FIELD_POSITION")});
  } else {
    b.AddComparison(QStringLiteral("rc.rdb$relation_name"), NameOf(object), coEqual, true);
    b.SetOrderByFields({QStringLiteral("RC.RDB$RELATION_NAME"), QStringLiteral("PRIDX.RDB$FIELD_POSITION")});
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// The module's own kinds

void TIbFbQueryManager::TClassMethods::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object,
                                                            TMetaDatabase* database,
                                                            TVGObjectClass refreshedClass, int flags,
                                                            TMetadataFilter& filter, QString& text) const {
  // Cleared first, so that no text of an earlier call remains when the chosen builder writes
  // nothing.
  text.clear();
  // The chain compares the class of the items wanted, not that of the target, which is passed on
  // unchanged. The flag for GetPackagesQuery picks the package header or body, and 1 or 2 for
  // GetDatabaseTriggersQuery picks database or DDL triggers. The name filter reaches just the base
  // class, since the builders called here take none. InheritsFrom also accepts derived classes, so
  // a class derived from another one in this chain would have to be tested before its base.
  if (itemClass.InheritsFrom(TIbFbDBFile::StaticClass()))
    GetDBFilesQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TIbFbPackage::StaticClass()))
    GetPackagesQuery(object, database, flags, false, text);
  else if (itemClass.InheritsFrom(TIbFbPackageBody::StaticClass()))
    GetPackagesQuery(object, database, flags, true, text);
  else if (itemClass.InheritsFrom(TIbFbRoleMember::StaticClass()))
    GetRoleMembersQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TIbFbDatabaseTrigger::StaticClass()))
    GetDatabaseTriggersQuery(object, database, flags, 1, text);
  else if (itemClass.InheritsFrom(TIbFbDDLTrigger::StaticClass()))
    GetDatabaseTriggersQuery(object, database, flags, 2, text);
  else if (itemClass.InheritsFrom(TIbFbUDFParameter::StaticClass()))
    GetUDFParametersQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TIbFbProcParameter::StaticClass()))
    GetProcedureParametersQuery(object, database, flags, text);
  else
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                              flags, filter, text);
}

namespace {

// The validity of a routine or trigger under the alias: RDB$VALID_BLR where the catalog has it.
QString ValidityColumn(TMetaDatabase* database, const QString& alias) {
  // A null flag counts as valid, and so does every row of a catalog without the column, where the
  // constant 1 is selected. A routine or trigger is thus reported as invalid only if the server
  // has stored 0 for it.
  auto* fb = dynamic_cast<TIbFbDatabase*>(database);
  return fb && fb->SupportsValidBlr() ? QStringLiteral("COALESCE(%1.RDB$VALID_BLR, 1)").arg(alias)
                                      : QStringLiteral("1");
}

void AddValidityField(TSelectQueryBuilder& b, TMetaDatabase* database, const QString& alias) {
  b.AddField(ValidityColumn(database, alias), QStringLiteral("IS_VALID"));
}

void AddSystemFilter(TSelectQueryBuilder& b, TMetaDatabase* database, const QString& condition) {
  // The condition describes the rows to keep, that is the user's objects, and not those to drop.
  // It is left out entirely when system objects are to be shown.
  if (!ShowsSystemObjects(database)) b.AddWhere(condition);
}

// A list of the kind (ordered by the name) for a namespace target; the object itself for a target
// of the kind; any other target restricts nothing.
void AddNamedTarget(TSelectQueryBuilder& b, TMetaObject* object, const TClass* kind,
                    const QString& nameColumn, const QString& orderBy = QString()) {
  // An empty orderBy means that the list is sorted by the same expression the name is compared
  // with.
  if (IsOf(object, kind))
    b.AddComparison(nameColumn, NameOf(object), coEqual, true);
  else if (IsNameSpaceTarget(object))
    b.SetOrderBy(orderBy.isEmpty() ? nameColumn : orderBy);
}

// Adds the field together with the join it reads from, under the fixed alias CR, so a query can
// use this once. The join is an outer one because types without text have no character set: their
// rows stay and charsetname is null.
void AddCharacterSetJoin(TSelectQueryBuilder& b, const QString& sourceColumn) {
  b.AddField(QStringLiteral("CR.RDB$CHARACTER_SET_NAME"), QStringLiteral("charsetname"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("RDB$CHARACTER_SETS CR"), sourceColumn,
              QStringLiteral("CR.RDB$CHARACTER_SET_ID"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Administration objects

void TIbFbQueryManager::TClassMethods::GetDatabasesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int,
                                                         QString& text) const {
  // Text is left empty on purpose: a Firebird connection belongs to one database, and its system
  // tables hold no list of others.
  text.clear();
}

// No SQL is produced for users either; clearing the text makes sure that a caller does not find
// one left over from another kind.
void TIbFbQueryManager::TClassMethods::GetUsersQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int,
                                                     QString& text) const {
  text.clear();
}

// Roles take the place of the framework's groups and are read from RDB$ROLES. A target that is not
// a role, null included, gives the full list sorted by name.
void TIbFbQueryManager::TClassMethods::GetGroupsQuery(TMetaObject* object, TMetaDatabase* database,
                                                      TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("R.RDB$ROLE_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("R.RDB$OWNER_NAME")), QStringLiteral("owner"));
  b.SetFrom(QStringLiteral("RDB$ROLES R"));
  if (IsOf(object, TIbFbRole::StaticClass()))
    b.AddComparison(QStringLiteral("R.RDB$ROLE_NAME"), NameOf(object), coEqual, true);
  else
    b.SetOrderBy(QStringLiteral("R.RDB$ROLE_NAME"));
  text = b.GetSQL();
}

// Firebird records membership of a role as a privilege: in RDB$USER_PRIVILEGES the relation name
// is then the role and the user is the member. The members of one role can be asked for, but not
// those of all roles at once; any other target leaves the text empty.
void TIbFbQueryManager::TClassMethods::GetRoleMembersQuery(TMetaObject* object, TMetaDatabase* database, int,
                                                           QString& text) const {
  text.clear();
  if (!IsOf(object, TIbFbRole::StaticClass())) return;
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("u.RDB$RELATION_NAME")), QStringLiteral("contoid"));
  b.AddField(NameColumn(database, QStringLiteral("u.RDB$USER")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("u.RDB$GRANTOR")), QStringLiteral("grantor"));
  b.AddField(QStringLiteral("u.RDB$PRIVILEGE"), QStringLiteral("ptype"));
  b.AddField(QStringLiteral("u.RDB$GRANT_OPTION"), QStringLiteral("grantoption"));
  b.SetFrom(QStringLiteral("RDB$USER_PRIVILEGES u"));
  b.AddComparison(QStringLiteral("u.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
  // The table also holds grants on other kinds of objects, with their names in the same column.
  // The type test keeps the grants of a table that happens to share the role's name out of the
  // member list.
  b.AddIntComparison(QStringLiteral("u.RDB$OBJECT_TYPE"), 13, coEqual);
  // Rows with a field name are grants on a single column and do not describe membership.
  b.AddWhere(QStringLiteral("u.RDB$FIELD_NAME is NULL"));
  b.SetOrderBy(QStringLiteral("u.RDB$USER"));
  text = b.GetSQL();
}

// RDB$FILES lists the secondary files of the database and the files of its shadows; the primary
// file has no row there. Shadows are not filtered out, but each row carries its shadow number, by
// which the two can be told apart. A single file is found by its file name, which also serves as
// the object's name.
void TIbFbQueryManager::TClassMethods::GetDBFilesQuery(TMetaObject* object, TMetaDatabase*, int,
                                                       QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(QStringLiteral("R.RDB$FILE_NAME"), QStringLiteral("NAME"));
  b.AddField(QStringLiteral("R.RDB$FILE_SEQUENCE"), QStringLiteral("filesequence"));
  b.AddField(QStringLiteral("R.RDB$FILE_START"), QStringLiteral("filestartpos"));
  b.AddField(QStringLiteral("R.RDB$FILE_LENGTH"), QStringLiteral("filelength"));
  b.AddField(QStringLiteral("R.RDB$FILE_FLAGS"), QStringLiteral("fileflags"));
  b.AddField(QStringLiteral("R.RDB$SHADOW_NUMBER"), QStringLiteral("shadownumber"));
  b.SetFrom(QStringLiteral("RDB$FILES R"));
  if (IsOf(object, TIbFbDBFile::StaticClass()))
    b.AddComparison(QStringLiteral("R.RDB$FILE_NAME"), NameOf(object), coEqual, true);
  else
    b.SetOrderBy(QStringLiteral("RDB$FILE_SEQUENCE"));
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetPackagesQuery(TMetaObject* object, TMetaDatabase* database,
                                                        int flags, bool bodies, QString& text) const {
  // Cleared before the version test, so the early return for older servers leaves an empty text.
  text.clear();
  // Packages exist from Firebird 3.
  if (!IsFirebird3(database)) return;
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("P.RDB$PACKAGE_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("P.RDB$OWNER_NAME")), QStringLiteral("owner"));
  b.AddField(QStringLiteral("P.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("P.RDB$SYSTEM_FLAG"), QStringLiteral("is_system"));
  // Header and body share one row of RDB$PACKAGES, so the bodies flag changes nothing but the
  // source that is returned under the key body. Without details the texts for packages and for
  // package bodies are the same.
  if (HasDetails(flags))
    b.AddField(
        bodies ? QStringLiteral("P.RDB$PACKAGE_BODY_SOURCE") : QStringLiteral("P.RDB$PACKAGE_HEADER_SOURCE"),
        QStringLiteral("body"));
  b.SetFrom(QStringLiteral("RDB$PACKAGES P"));
  // The namespace is tested first here, and any other target is compared by its name. This works
  // for a package and its body alike, since both are looked up by the package name.
  if (IsNameSpaceTarget(object))
    b.SetOrderBy(QStringLiteral("P.RDB$PACKAGE_NAME"));
  else
    b.AddComparison(QStringLiteral("P.RDB$PACKAGE_NAME"), NameOf(object), coEqual, true);
  AddSystemFilter(b, database, QStringLiteral("P.RDB$SYSTEM_FLAG IS NULL OR P.RDB$SYSTEM_FLAG = 0"));
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetProcessesQuery(TMetaObject*, TMetaDatabase* database,
                                                         TVGObjectClass, int, QString& text) const {
  // Lists transactions, not connections: an attachment with two open transactions gives two rows,
  // and one without any gives none. The target is ignored, so a refresh of one process reads the
  // whole list again.
  TSelectQueryBuilder b;
  b.AddField(QStringLiteral("TRANS.MON$TRANSACTION_ID"), QStringLiteral("oid"));
  // The name joins the transaction id, the remote address and the user, for example "57 @SYSDBA"
  // when there is no address. In SQL a null operand makes the whole concatenation null, so without
  // the COALESCE calls a local connection would have no name.
  b.AddField(QStringLiteral("CAST(COALESCE(TRANS.MON$TRANSACTION_ID, '') as VARCHAR(50)) || ' ' || "
                            "COALESCE(MON$REMOTE_ADDRESS, '') || '@' || COALESCE(MON$USER, '')"),
             QStringLiteral("name"));
  // Each expression is paired with its alias. A column that occurs in more than one of the joined
  // tables, such as MON$TIMESTAMP or MON$STATE, must have its table prefix, or the server rejects
  // the query as ambiguous; this also holds for entries added later. The two subqueries on
  // RDB$TYPES turn the numeric state and isolation mode into the names the catalog keeps for them.
  const struct {
    const char* Expression;
    const char* Alias;
  } fields[] = {
      {"TRANS.MON$TRANSACTION_ID", "P_PROCESSID"},
      {"MON$USER", "P_USERNAME"},
      {"MON$REMOTE_ADDRESS", "P_CLIENTHOST"},
      {"ATT.MON$TIMESTAMP", "P_CONNECTTIME"},
      {"MON$SQL_TEXT", "P_SQLTEXT"},
      {"(select RDB$TYPE_NAME from RDB$TYPES where (RDB$FIELD_NAME='MON$STATE') and "
       "(TRANS.MON$STATE=RDB$TYPE))",
       "P_STATUS"},
      {"MON$REMOTE_PID", "P_PROCESS"},
      {"STA.MON$TIMESTAMP", "P_LAST_CALL"},
      {"MON$ATTACHMENT_NAME", "P_DATABASE_NAME"},
      {"(select RDB$TYPE_NAME from RDB$TYPES where (RDB$FIELD_NAME='MON$ISOLATION_MODE') and "
       "(MON$ISOLATION_MODE=RDB$TYPE))",
       "P_ISOLATION_MODE"},
      {"MON$READ_ONLY", "P_READ_ONLY"},
      {"MON$AUTO_COMMIT", "P_AUTO_COMMIT"},
      {"MON$AUTO_UNDO", "P_AUTO_UNDO"},
      {"MON$ROLE", "P_ROLE"},
      {"MON$REMOTE_PROTOCOL", "P_PROTOCOL"},
      {"MON$SERVER_PID", "P_SERVER_PID"},
      {"ATT.MON$ATTACHMENT_ID", "P_ATTACHMENT_ID"},
  };
  for (const auto& field : fields) b.AddField(QLatin1String(field.Expression), QLatin1String(field.Alias));
  // MON$ATTACHMENTS has these four columns from Firebird 3 on, so an older server would refuse the
  // query if they were named in the table above.
  if (IsFirebird3(database)) {
    b.AddField(QStringLiteral("MON$CLIENT_VERSION"), QStringLiteral("P_CLIENT_LIBRARY_VERSION"));
    b.AddField(QStringLiteral("MON$REMOTE_OS_USER"), QStringLiteral("P_REMOTE_OS_USER"));
    b.AddField(QStringLiteral("MON$REMOTE_HOST"), QStringLiteral("P_REMOTE_HOST"));
    b.AddField(QStringLiteral("MON$AUTH_METHOD"), QStringLiteral("P_AUTH_METHOD"));
  }
  b.SetFrom(QStringLiteral("MON$TRANSACTIONS TRANS"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("MON$ATTACHMENTS ATT"), QStringLiteral("TRANS.MON$ATTACHMENT_ID"),
              QStringLiteral("ATT.MON$ATTACHMENT_ID"));
  // The outer join keeps a transaction that is running nothing at the moment; its P_SQLTEXT and
  // P_LAST_CALL are then null, as both come from STA.
  b.AddJoin(jkLeftOuter, QStringLiteral("MON$STATEMENTS STA"),
            // The statement running in the transaction: joined on the attachment, every statement the
            // attachment holds (prepared, or with a cursor left open) would list the transaction again.
            QStringLiteral("(NOT STA.MON$SQL_TEXT IS NULL) and (STA.MON$STATE = 1) and "
                           "(TRANS.MON$TRANSACTION_ID = STA.MON$TRANSACTION_ID)"));
  b.SetOrderBy(QStringLiteral("TRANS.MON$TRANSACTION_ID"));
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Routines

void TIbFbQueryManager::TClassMethods::GetProceduresQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("P.RDB$PROCEDURE_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("P.RDB$OWNER_NAME")), QStringLiteral("owner"));
  b.AddField(QStringLiteral("P.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("P.RDB$SYSTEM_FLAG"), QStringLiteral("IsSystem"));
  // The source is part of every row, whatever the flags, unlike the sources of views and packages.
  // Even a plain list of procedures therefore transfers their bodies.
  b.AddField(QStringLiteral("P.RDB$PROCEDURE_SOURCE"), QStringLiteral("ProcSource"));
  AddValidityField(b, database, QStringLiteral("P"));
  b.SetFrom(QStringLiteral("RDB$PROCEDURES P"));
  AddSystemFilter(b, database, QStringLiteral("(P.RDB$SYSTEM_FLAG = 0) OR (P.RDB$SYSTEM_FLAG IS NULL) "));
  // Procedures inside a package are stored in the same table with the package's name. They are
  // left out, as one of them may have the same name as a stand-alone procedure. The column does
  // not exist before Firebird 3, hence the version test.
  if (IsFirebird3(database)) b.AddIsNull(QStringLiteral("P.RDB$PACKAGE_NAME"));
  // Added last, after the filters, which therefore apply to a single procedure as well: a system
  // procedure is not found by its name while system objects are hidden.
  AddNamedTarget(b, object, TIbFbProcedure::StaticClass(), QStringLiteral("P.RDB$PROCEDURE_NAME"));
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetUDFsQuery(TMetaObject* object, TMetaDatabase* database,
                                                    TVGObjectClass, int flags, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("F.RDB$FUNCTION_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("F.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("F.RDB$SYSTEM_FLAG"), QStringLiteral("issystem"));
  // The entry point and the library name are needed to declare the function but not to list it, so
  // they are read with the details.
  if (HasDetails(flags)) {
    b.AddField(QStringLiteral("F.RDB$ENTRYPOINT"), QStringLiteral("entrypoint"));
    b.AddField(QStringLiteral("F.RDB$MODULE_NAME"), QStringLiteral("libname"));
  }
  b.SetFrom(QStringLiteral("RDB$FUNCTIONS F"));
  // Before Firebird 3 RDB$FUNCTIONS has no package column and holds external functions alone, so
  // neither condition is needed there.
  if (IsFirebird3(database)) {
    b.AddIsNull(QStringLiteral("F.RDB$PACKAGE_NAME"));
    // Firebird 3 keeps its PSQL functions in the same table: only the external ones are listed.
    b.AddIsNotNull(QStringLiteral("F.RDB$MODULE_NAME"));
  }
  AddSystemFilter(b, database, QStringLiteral("F.RDB$SYSTEM_FLAG IS NULL OR F.RDB$SYSTEM_FLAG = 0"));
  AddNamedTarget(b, object, TIbFbUDF::StaticClass(), QStringLiteral("F.RDB$FUNCTION_NAME"));
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetParametersQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass refreshedClass, int flags,
                                                          QString& text) const {
  // The kind of routine may be known from the target or, when the target is the schema, from the
  // class being refreshed, so a match of either is enough. The routine and its parameter class are
  // both accepted, which covers one routine, one parameter and a full list.
  const auto is = [&](const TClass* cls) {
    return IsOf(object, cls) || (refreshedClass && refreshedClass.InheritsFrom(cls));
  };
  // If neither pair matches, text keeps the value it came in with; this method does not clear it.
  // External functions are tested first and so win if the target and the refreshed class point to
  // different kinds.
  if (is(TIbFbUDF::StaticClass()) || is(TIbFbUDFParameter::StaticClass()))
    GetUDFParametersQuery(object, database, flags, text);
  else if (is(TIbFbProcedure::StaticClass()) || is(TIbFbProcParameter::StaticClass()))
    GetProcedureParametersQuery(object, database, flags, text);
}

// The type of a parameter is held in a row of RDB$FIELDS, as for table columns, so the same helper
// reads it through FS. Columns that came with a newer catalog are added in steps, and the target
// then narrows the result to one parameter, one procedure or none in particular.
void TIbFbQueryManager::TClassMethods::GetProcedureParametersQuery(TMetaObject* object,
                                                                   TMetaDatabase* database, int,
                                                                   QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("P.RDB$PARAMETER_NAME")), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("P.RDB$PROCEDURE_NAME")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("P.RDB$PARAMETER_NUMBER"), QStringLiteral("paramnumber"));
  b.AddField(QStringLiteral("P.RDB$PARAMETER_TYPE"), QStringLiteral("paramstyle"));
  b.AddField(QStringLiteral("P.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(QStringLiteral("P.RDB$SYSTEM_FLAG"), QStringLiteral("issystem"));
  if (IsNewCatalog(database)) {
    b.AddField(QStringLiteral("P.RDB$PARAMETER_MECHANISM"), QStringLiteral("SUPPRESS_CHECK_AND_DEFAULT"));
    // The parameter's own default only: a domain's default makes no parameter optional, and
    // written back as the parameter's it would change what calls without the argument do.
    b.AddField(QStringLiteral("P.RDB$DEFAULT_SOURCE"), QStringLiteral("PARAM_DEFVALUE"));
  } else {
    // Older catalogs get constants under the same aliases, 0 and an empty text, so that a reader
    // finds both keys whatever the server version.
    b.AddField(QStringLiteral("CAST(0 AS SMALLINT)"), QStringLiteral("SUPPRESS_CHECK_AND_DEFAULT"));
    b.AddField(QStringLiteral("''"), QStringLiteral("PARAM_DEFVALUE"));
  }
  b.SetFrom(QStringLiteral("RDB$PROCEDURE_PARAMETERS P"));
  // An inner join is enough here, because a parameter names its RDB$FIELDS row in RDB$FIELD_SOURCE
  // whether it was declared with a domain or a plain type.
  b.AddJoinOn(jkInner, QStringLiteral("RDB$FIELDS FS"), QStringLiteral("P.RDB$FIELD_SOURCE"),
              QStringLiteral("FS.RDB$FIELD_NAME"));
  AddColumnTypeFields(b, QStringLiteral("FS"));
  b.AddField(NameColumn(database, QStringLiteral("FS.RDB$FIELD_NAME")), QStringLiteral("domainname"));
  AddCharacterSetJoin(b, QStringLiteral("FS.RDB$CHARACTER_SET_ID"));
  if (IsNewCatalog(database)) {
    // NOT NULL and COLLATE of the declaration: without them a recreated procedure would take NULL
    // or compare texts otherwise. The parameter's own collation, else its type's.
    b.AddField(QStringLiteral("P.RDB$NULL_FLAG"), QStringLiteral("isnotnull"));
    // The column a TYPE OF COLUMN declaration links the parameter to; such a parameter takes the
    // column's collation unless it names one of its own.
    b.AddField(NameColumn(database, QStringLiteral("P.RDB$RELATION_NAME")), QStringLiteral("typeoftable"));
    b.AddField(NameColumn(database, QStringLiteral("P.RDB$FIELD_NAME")), QStringLiteral("typeofcolumn"));
    // The parameter's own collation id comes first. If it is null and no column is linked, the id
    // of the type is used; if a column is linked, the result is null, no collation matches and
    // collatename stays null. The character set is compared too, as collation ids repeat between
    // sets.
    b.AddField(QStringLiteral(
                   "(SELECT CO.RDB$COLLATION_NAME FROM RDB$COLLATIONS CO WHERE CO.RDB$COLLATION_ID = "
                   "COALESCE(P.RDB$COLLATION_ID, IIF(P.RDB$FIELD_NAME IS NULL, FS.RDB$COLLATION_ID, NULL)) "
                   "AND CO.RDB$CHARACTER_SET_ID = FS.RDB$CHARACTER_SET_ID)"),
               QStringLiteral("collatename"));
  }
  if (IsFirebird3(database)) b.AddIsNull(QStringLiteral("P.RDB$PACKAGE_NAME"));
  // Parameter names are unique within a procedure at best, so a single parameter is found by the
  // name of its parent as well as its own.
  if (IsOf(object, TMetaParameter::StaticClass())) {
    b.AddComparison(QStringLiteral("P.RDB$PROCEDURE_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(QStringLiteral("P.RDB$PARAMETER_NAME"), NameOf(object), coEqual, true);
  } else if (IsOf(object, TIbFbProcedure::StaticClass())) {
    b.AddComparison(QStringLiteral("P.RDB$PROCEDURE_NAME"), NameOf(object), coEqual, true);
    // Input and output parameters are numbered separately, each from 0, so the type must be sorted
    // before the number. A procedure with two inputs and one output comes as (0,0), (0,1), (1,0);
    // by number alone the output would fall between the inputs.
    b.SetOrderByFields({QStringLiteral("P.RDB$PARAMETER_TYPE"), QStringLiteral("P.RDB$PARAMETER_NUMBER")});
  } else {
    b.SetOrderByFields({QStringLiteral("P.RDB$PROCEDURE_NAME"), QStringLiteral("P.RDB$PARAMETER_TYPE"),
                        QStringLiteral("P.RDB$PARAMETER_NUMBER")});
  }
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetUDFParametersQuery(TMetaObject* object, TMetaDatabase* database,
                                                             int flags, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // Arguments of external functions have no names in the catalog, so their position serves as the
  // name. The same column is selected again as paramnumber when details are wanted.
  b.AddField(QStringLiteral("A.RDB$ARGUMENT_POSITION"), QStringLiteral("name"));
  b.AddField(NameColumn(database, QStringLiteral("A.RDB$FUNCTION_NAME")), QStringLiteral("contname"));
  b.SetFrom(QStringLiteral("RDB$FUNCTIONS FUN"));
  b.AddJoinOn(jkInner, QStringLiteral("RDB$FUNCTION_ARGUMENTS A"), QStringLiteral("a.rdb$function_name"),
              QStringLiteral("fun.rdb$function_name"));
  // The alias must be exactly A, because AddColumnTypeFields recognizes function arguments by it
  // and then leaves out the segment length, which RDB$FUNCTION_ARGUMENTS does not have.
  AddColumnTypeFields(b, QStringLiteral("A"));
  b.AddField(QStringLiteral("(SELECT C.RDB$CHARACTER_SET_NAME FROM RDB$CHARACTER_SETS C WHERE "
                            "C.RDB$CHARACTER_SET_ID = A.RDB$CHARACTER_SET_ID)"),
             QStringLiteral("charsetname"));
  // RDB$RETURN_ARGUMENT is the position of the argument that carries the result, so a row is the
  // return value when its paramnumber equals returnargument. With returnargument 0 that is the row
  // at position 0, and the others are the parameters.
  if (HasDetails(flags)) {
    b.AddField(QStringLiteral("FUN.RDB$RETURN_ARGUMENT"), QStringLiteral("returnargument"));
    b.AddField(QStringLiteral("A.RDB$ARGUMENT_POSITION"), QStringLiteral("paramnumber"));
    b.AddField(QStringLiteral("A.RDB$MECHANISM"), QStringLiteral("mechanism"));
  }
  // These conditions repeat those of GetUDFsQuery and must stay the same, or arguments would
  // arrive for functions that are not in the list.
  if (IsFirebird3(database)) {
    b.AddIsNull(QStringLiteral("FUN.RDB$PACKAGE_NAME"));
    b.AddIsNotNull(QStringLiteral("FUN.RDB$MODULE_NAME"));
  }
  // The cast, used here instead of IsOf, gives access to GetPosition. The position is a number in
  // the catalog and is compared as one, not through the object's name.
  if (auto* parameter = dynamic_cast<TIbFbUDFParameter*>(object)) {
    b.AddComparison(QStringLiteral("A.RDB$FUNCTION_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddIntComparison(QStringLiteral("A.RDB$ARGUMENT_POSITION"), parameter->GetPosition(), coEqual);
  } else if (IsOf(object, TIbFbUDF::StaticClass())) {
    b.AddComparison(QStringLiteral("A.RDB$FUNCTION_NAME"), NameOf(object), coEqual, true);
    b.SetOrderBy(QStringLiteral("A.RDB$ARGUMENT_POSITION"));
  } else {
    b.SetOrderByFields({QStringLiteral("A.RDB$FUNCTION_NAME"), QStringLiteral("A.RDB$ARGUMENT_POSITION")});
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Generators, exceptions and domains

void TIbFbQueryManager::TClassMethods::GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // The row describes the sequence, not the value it stands at: that is not kept in RDB$GENERATORS
  // and has to be read from the generator itself.
  b.AddField(NameColumn(database, QStringLiteral("G.RDB$GENERATOR_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("G.RDB$SYSTEM_FLAG"), QStringLiteral("IsSystem"));
  // The comment, shown and scripted like any other object's.
  b.AddField(QStringLiteral("G.RDB$DESCRIPTION"), QStringLiteral("description"));
  // Sequences have a step and a start of their own from 3.0 on.
  if (IsFirebird3(database)) {
    b.AddField(QStringLiteral("G.RDB$GENERATOR_INCREMENT"), QStringLiteral("increment"));
    b.AddField(QStringLiteral("G.RDB$INITIAL_VALUE"), QStringLiteral("startvalue"));
  }
  b.SetFrom(QStringLiteral("RDB$GENERATORS G"));
  // Generators the server uses for its own tables are marked by the flag; a null flag is treated
  // like 0, so a user's generator without one still shows.
  AddSystemFilter(b, database, QStringLiteral("G.RDB$SYSTEM_FLAG IS NULL OR G.RDB$SYSTEM_FLAG = 0"));
  AddNamedTarget(b, object, TIbFbGenerator::StaticClass(), QStringLiteral("G.RDB$GENERATOR_NAME"));
  text = b.GetSQL();
}

// The message and the number are read with the details, while a plain list carries the name and
// the comment. No system filter is applied, so showing or hiding system objects makes no
// difference here.
void TIbFbQueryManager::TClassMethods::GetExceptionsQuery(TMetaObject* object, TMetaDatabase* database,
                                                          TVGObjectClass, int flags, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("E.RDB$EXCEPTION_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("E.RDB$DESCRIPTION"), QStringLiteral("description"));
  if (HasDetails(flags)) {
    b.AddField(QStringLiteral("E.RDB$MESSAGE"), QStringLiteral("errormessage"));
    b.AddField(QStringLiteral("E.RDB$EXCEPTION_NUMBER"), QStringLiteral("errornumber"));
  }
  b.SetFrom(QStringLiteral("RDB$EXCEPTIONS E"));
  AddNamedTarget(b, object, TIbFbException::StaticClass(), QStringLiteral("E.RDB$EXCEPTION_NAME"));
  text = b.GetSQL();
}

void TIbFbQueryManager::TClassMethods::GetDomainsQuery(TMetaObject* object, TMetaDatabase* database,
                                                       TVGObjectClass, int flags, QString& text) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  // The aliases are the ones GetFieldsQuery uses for a column's type. TIbFbDomain::LoadFromQuery
  // hands the row to its data type object and then reads isnotnull from it, a field that is in the
  // row only when the details were asked for.
  b.AddField(NameColumn(database, QStringLiteral("F.rdb$field_name")), QStringLiteral("name"));
  b.AddField(QStringLiteral("F.rdb$description"), QStringLiteral("description"));
  b.AddField(QStringLiteral("F.rdb$system_flag"), QStringLiteral("issystem"));
  AddColumnTypeFields(b, QStringLiteral("F"));
  b.AddField(QStringLiteral("CO.RDB$COLLATION_NAME"), QStringLiteral("collatename"));
  // A domain holds both ids itself, so F is on one side of both conditions, unlike for a column,
  // whose own collation may replace the one of its domain. The character set has to match for the
  // same reason as there.
  b.AddJoinConditions(jkLeftOuter, QStringLiteral("RDB$COLLATIONS CO"), QString(),
                      {MakeConditionPair(QStringLiteral("F.RDB$COLLATION_ID"),
                                         QStringLiteral("CO.RDB$COLLATION_ID"), false, coEqual),
                       MakeConditionPair(QStringLiteral("F.RDB$CHARACTER_SET_ID"),
                                         QStringLiteral("CO.RDB$CHARACTER_SET_ID"), false, coEqual)});
  AddCharacterSetJoin(b, QStringLiteral("F.RDB$CHARACTER_SET_ID"));
  if (HasDetails(flags)) {
    b.AddField(QStringLiteral("f.rdb$null_flag"), QStringLiteral("isnotnull"));
    b.AddField(QStringLiteral("f.rdb$default_source"), QStringLiteral("defvalue"));
    b.AddField(QStringLiteral("f.RDB$VALIDATION_SOURCE"), QStringLiteral("checksource"));
    b.AddField(QStringLiteral("(select count(*) from rdb$field_dimensions dd where dd.rdb$field_name = "
                              "f.rdb$field_name)"),
               QStringLiteral("isarray"));
  }
  b.SetFrom(QStringLiteral("rdb$fields f"));
  // Every domain whose name starts with RDB$ is one the server made for a column.
  AddSystemFilter(b, database, QStringLiteral("not f.rdb$field_name starting with ") + b.QuoteValue("RDB$"));
  // The filter on RDB$ names stays in force for a single domain too, so one the server made is not
  // found while system objects are hidden.
  AddNamedTarget(b, object, TIbFbDomain::StaticClass(), QStringLiteral("F.RDB$FIELD_NAME"),
                 QStringLiteral("f.RDB$FIELD_NAME"));
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Triggers

void TIbFbQueryManager::TClassMethods::GetTriggersQuery(TMetaObject* object, TMetaDatabase* database,
                                                        TVGObjectClass, int flags, QString& text) const {
  // The trigger queries share one builder and differ in the kind they pass: 0 for triggers of
  // tables and views, 1 for database triggers and any other number for DDL triggers.
  GetTriggersByKindQuery(object, database, text, 0, HasDetails(flags));
}

// System triggers here are those of the database, kind 1, the same rows that BuildObjectListQuery
// asks for with TIbFbDatabaseTrigger. DDL triggers are not among them.
void TIbFbQueryManager::TClassMethods::GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database,
                                                              TVGObjectClass, int flags,
                                                              QString& text) const {
  GetTriggersByKindQuery(object, database, text, 1, HasDetails(flags));
}

void TIbFbQueryManager::TClassMethods::GetDatabaseTriggersQuery(TMetaObject* object, TMetaDatabase* database,
                                                                int flags, int kind, QString& text) const {
  GetTriggersByKindQuery(object, database, text, kind, HasDetails(flags));
}

void TIbFbQueryManager::TClassMethods::GetTriggersByKindQuery(TMetaObject* object, TMetaDatabase* database,
                                                              QString& text, int kind, bool details) const {
  auto builder = CreateSelectBuilder(object);
  TSelectQueryBuilder& b = *builder;
  b.AddField(NameColumn(database, QStringLiteral("T.RDB$TRIGGER_NAME")), QStringLiteral("name"));
  b.AddField(QStringLiteral("T.RDB$DESCRIPTION"), QStringLiteral("description"));
  b.AddField(NameColumn(database, QStringLiteral("T.RDB$RELATION_NAME")), QStringLiteral("contname"));
  b.AddField(QStringLiteral("T.RDB$TRIGGER_INACTIVE"), QStringLiteral("T_IS_INACTIVE"));
  b.AddField(QStringLiteral("T.RDB$SYSTEM_FLAG"), QStringLiteral("T_IS_SYSTEM"));
  b.SetFrom(QStringLiteral("RDB$TRIGGERS T"));
  b.AddJoinOn(jkLeftOuter, QStringLiteral("RDB$CHECK_CONSTRAINTS C"), QStringLiteral("T.RDB$TRIGGER_NAME"),
              QStringLiteral("C.RDB$TRIGGER_NAME"));
  // The type comes with every row: the timing of a trigger is read from it.
  b.AddField(QStringLiteral("T.RDB$TRIGGER_TYPE"), QStringLiteral("T_TYPE"));
  if (details) {
    b.AddField(QStringLiteral("T.RDB$TRIGGER_SOURCE"), QStringLiteral("T_BODY"));
    b.AddField(QStringLiteral("T.RDB$TRIGGER_SEQUENCE"), QStringLiteral("T_POSITION"));
  }
  // Together with the outer join above this keeps the triggers that belong to no check constraint:
  // where the join found a match, C.RDB$TRIGGER_NAME is not null and the row is dropped.
  // GetChecksQuery reads those instead. Triggers without source text are left out as well.
  b.AddWhere(QStringLiteral("(C.RDB$TRIGGER_NAME IS NULL) AND (NOT (T.RDB$TRIGGER_SOURCE IS NULL))"));
  // The order by type and sequence is the order in which triggers of one event fire. The branches
  // for the schema and for one relation set their own order, with the names in front.
  b.SetOrderByFields({QStringLiteral("T.RDB$TRIGGER_TYPE"), QStringLiteral("T.RDB$TRIGGER_SEQUENCE")});
  AddValidityField(b, database, QStringLiteral("T"));
  // A table trigger is matched by its relation and its name, whereas a system trigger has no
  // relation to compare and is matched by name alone. A target of some other class adds no
  // condition, so the kind below is then the only restriction.
  if (IsOf(object, TIbFbTrigger::StaticClass())) {
    b.AddComparison(QStringLiteral("T.RDB$RELATION_NAME"), NameOf(ParentOf(object)), coEqual, true);
    b.AddComparison(QStringLiteral("T.RDB$TRIGGER_NAME"), NameOf(object), coEqual, true);
  } else if (IsOf(object, TMetaSystemTrigger::StaticClass())) {
    b.AddComparison(QStringLiteral("T.RDB$TRIGGER_NAME"), NameOf(object), coEqual, true);
  } else if (IsNameSpaceTarget(object)) {
    b.SetOrderByFields({QStringLiteral("T.RDB$RELATION_NAME"), QStringLiteral("T.RDB$TRIGGER_NAME"),
                        QStringLiteral("T.RDB$TRIGGER_TYPE"), QStringLiteral("T.RDB$TRIGGER_SEQUENCE")});
  } else if (IsOf(object, TMetaTable::StaticClass()) || IsOf(object, TMetaView::StaticClass())) {
    b.SetOrderByFields({QStringLiteral("T.RDB$TRIGGER_NAME"), QStringLiteral("T.RDB$TRIGGER_TYPE"),
                        QStringLiteral("T.RDB$TRIGGER_SEQUENCE")});
    b.AddComparison(QStringLiteral("T.RDB$RELATION_NAME"), NameOf(object), coEqual, true);
  }
  // A trigger with a relation belongs to a table or view. Those without one are divided by the
  // number of their type: 8194, for example, lies between 8192 and 8196 and is selected for kind
  // 1, while 16385 is selected for kind 2. Since 8196 is below 16384, no trigger falls into both.
  if (kind == 0) {
    b.AddWhere(QStringLiteral("NOT (T.RDB$RELATION_NAME IS NULL)"));
  } else {
    b.AddWhere(QStringLiteral("T.RDB$RELATION_NAME IS NULL"));
    b.AddWhere(kind == 1 ? QStringLiteral("T.RDB$TRIGGER_TYPE >= 8192 AND T.RDB$TRIGGER_TYPE <= 8196")
                         : QStringLiteral("T.RDB$TRIGGER_TYPE >= 16384"));
  }
  text = b.GetSQL();
}

// ---------------------------------------------------------------------------------------------------
// Dependencies

void TIbFbQueryManager::TClassMethods::GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase*,
                                                                QString& text) const {
  // Finds what depends on the object. The object adds the query parts that suit its own kind, and
  // the true passed to AddDependencyParts chooses this direction. The cast gives null for a null
  // target and for a class without the interface, and the builder then gets no parts.
  TRefreshDependenciesSqlBuilder builder(false);
  if (auto* dependency = dynamic_cast<IFirebirdDependency*>(object))
    dependency->AddDependencyParts(builder, true);
  builder.OrderByDepending();
  builder.GetSQL(text);
}

void TIbFbQueryManager::TClassMethods::GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase*,
                                                                  QString& text) const {
  // The same steps in the opposite direction: false asks for the things the object itself depends
  // on, and the result is ordered by them and not by the dependent side. The two methods must keep
  // flag and order in step.
  TRefreshDependenciesSqlBuilder builder(false);
  if (auto* dependency = dynamic_cast<IFirebirdDependency*>(object))
    dependency->AddDependencyParts(builder, false);
  builder.OrderByDependedOn();
  builder.GetSQL(text);
}

void TIbFbQueryManager::TClassMethods::GetAllDependenciesQuery(TMetaDatabase*, QString& text) const {
  // Covers the whole database in one query: the null arguments name no object on either side, so
  // no part is limited to one. Foreign keys and the domains of columns are added as parts of their
  // own beside the general one, and leaving a part out would lose its links from the result. No
  // order is set, unlike in the two queries for one object.
  TRefreshDependenciesSqlBuilder builder(true);
  builder.AddDependenciesPart(nullptr, nullptr);
  builder.AddForeignKeyPart(nullptr, nullptr);
  builder.AddColumnDomainPart(nullptr, nullptr);
  builder.GetSQL(text);
}
