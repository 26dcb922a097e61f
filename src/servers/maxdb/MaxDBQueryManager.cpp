/*
 * Builds the SELECT statements that read the MaxDB system catalog, as text for the framework to
 * run. A list query splits the object to refresh into its levels, from the object up to its schema
 * or database, and passes them to a shared helper for its depth: DatabaseLevel, SchemaLevel,
 * TableLevel or PartLevel. The helper adds the name columns, the FROM clause, the filter and the
 * sort order; the method then adds what is special to the kind and its version differences. An
 * empty text means that there is no query to run. Grants, role memberships, group members and
 * dependencies build their statements directly.
 */
#include "MaxDBQueryManager.h"

#include "MaxDatabase.h"
#include "MaxRoutines.h"
#include "MaxTables.h"
#include "MaxUsers.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaSequences.h"
#include "MetaServer.h"
#include "MetaTrigger.h"

#include <vector>

using M = TMaxDBQueryManager::TClassMethods;

namespace {

using TBuilder = TSelectQueryBuilder;

// Looks at the lowest bit alone, so flags of 1 and 3 ask for details while 0 and 2 do not. Queries
// add their longer or costlier columns just for details.
bool IsDetail(int flags) {
  return (flags & 1) != 0;
}

// Turns a missing object into an empty name, which lets PartLevel compare an outer level without
// testing it for null first.
QString NameOf(TMetaObject* object) {
  return object ? object->GetName() : QString();
}

// The column X of the alias A; the bare column without an alias.
QString Col(const QString& alias, const QString& column) {
  // Gives "U.USERNAME" for the alias "U" and plain "USERNAME" for an empty alias. Callers rely on
  // the second form for columns that need no qualification.
  return alias.isEmpty() ? column : alias + u'.' + column;
}

// The schema column of every catalog view: SCHEMANAME from 7.6, OWNER before.
QString SchemaCol(TMaxDatabase* db) {
  // Queries call this instead of writing the column name, so one condition works on both catalog
  // layouts. A fixed SCHEMANAME would fail on a server whose catalog has OWNER in that place.
  return db->IsAtLeast(kMaxDB76) ? QStringLiteral("SCHEMANAME") : QStringLiteral("OWNER");
}

// The field is an SQL expression, normally built by Col, and the value is a plain name. It passes
// the same last argument as AddNotEqual and AddNameMatch, so the three treat values alike.
void AddEqual(TBuilder& b, const QString& field, const QString& value) {
  b.AddComparison(field, value, coEqual, true);
}

void AddNotEqual(TBuilder& b, const QString& field, const QString& value) {
  b.AddComparison(field, value, coNotEqual, true);
}

// A name compared as a pattern would match other names through "_" and "%": such a name is
// compared with "=", any other with LIKE as the catalog queries always did.
void AddNameMatch(TBuilder& b, const QString& field, const QString& value) {
  // "MY_TABLE" contains "_" and is compared with "=", since LIKE would also accept "MYXTABLE".
  // "ORDERS" contains no wildcard and goes through LIKE, where it matches just itself.
  const bool wildcards = value.contains(u'_') || value.contains(u'%');
  b.AddComparison(field, value, wildcards ? coEqual : coLike, true);
}

// Adds columns without a select alias, so the result carries the catalog's own column names. A
// name that needs SQL quotes must bring them along: "D" and "\"DEFAULT\"" give D."DEFAULT".
void AddFields(TBuilder& b, const QString& alias, std::initializer_list<const char*> columns) {
  for (const char* column : columns) b.AddField(Col(alias, QString::fromLatin1(column)));
}

QStringList SchemaNames(const TMetadataFilter& filter) {
  return ObjectIdentifiersToNames(filter.NameSpaces);
}

QStringList ObjectNames(const TMetadataFilter& filter) {
  return ObjectIdentifiersToNames(filter.Objects);
}

// Gives the level decompositions one common answer for the schema level, so they stop at the same
// class.
TVGObjectClass SchemaClass() {
  return TMaxNameSpace::ClassRef();
}

// The object a refresh starts from and its ancestors at the kind's levels, innermost first; a
// level missing from the chain is null.
struct TLevels {
  // Preset to null because the shorter constructors fill just the first two or three entries; the
  // rest must read as missing.
  TMetaObject* L[4] = {nullptr, nullptr, nullptr, nullptr};
  // For kinds directly below the database or a schema: L[0] is the object itself and L[1] its
  // container.
  TLevels(TMetaObject* object, TVGObjectClass leaf, TVGObjectClass top) {
    DecomposeObject2(object, leaf, top, L[0], L[1]);
  }
  // For kinds below a table or routine. Starting from a table, L[0] is null, L[1] is the table and
  // L[2] its schema, which the helpers read as "list what belongs to this table".
  TLevels(TMetaObject* object, TVGObjectClass leaf, TVGObjectClass middle, TVGObjectClass top) {
    DecomposeObject3(object, leaf, middle, top, L[0], L[1], L[2]);
  }
  // For parts of indexes and keys, where L[0] is the part, L[1] the index or key, L[2] the table
  // and L[3] the schema.
  TLevels(TMetaObject* object, TVGObjectClass leaf, TVGObjectClass second, TVGObjectClass third,
          TVGObjectClass top) {
    DecomposeObject4(object, leaf, second, third, top, L[0], L[1], L[2], L[3]);
  }
};

// ---------------------------------------------------------------------------------------------------
// The four shapes

struct TShape {
  QString Table;  // the catalog view of the schema DOMAIN
  QString Name;   // its name column
  QString Alias;
};

// One object of the database, or all of them (those the filter names, when it names any).
void DatabaseLevel(TBuilder& b, const TShape& s, TMetaObject* object, bool withComment, bool withAlterDate,
                   const TMetadataFilter& filter) {
  const QString& a = s.Alias;
  // The alias "name" is the same for each kind, whatever the catalog calls the column. The ORDER
  // BY below depends on it.
  b.AddField(Col(a, s.Name), QStringLiteral("name"));
  AddFields(b, a, {"owner", "CREATEDATE", "CREATETIME"});
  if (withComment) AddFields(b, a, {"comment"});
  if (withAlterDate) AddFields(b, a, {"ALTERDATE", "ALTERTIME"});
  b.SetFrom(QStringLiteral("\"DOMAIN\".") + s.Table + u' ' + a);
  // A given object is matched by its name alone, since nothing above it but the database could
  // tell two apart. The sort order is left out there because it matters for lists.
  if (object) {
    AddEqual(b, Col(a, s.Name), object->GetName());
  } else {
    b.AddInList(Col(a, s.Name), ObjectNames(filter), true);
    b.SetOrderBy(QStringLiteral("name"));
  }
}

// One object of a schema, the objects of one schema, or those of every schema.
void SchemaLevel(TBuilder& b, TMaxDatabase* db, const TShape& s, const QString& containerColumn,
                 TMetaObject* object, TMetaObject* schema, bool withAlterDate,
                 const TMetadataFilter& filter) {
  const QString& a = s.Alias;
  // An empty container column stands for the version-dependent schema column. Domains pass "owner"
  // instead, which they use on old and new servers alike.
  const QString c = Col(a, containerColumn.isEmpty() ? SchemaCol(db) : containerColumn);
  b.AddField(c, QStringLiteral("contname"));
  b.AddField(Col(a, s.Name), QStringLiteral("name"));
  AddFields(b, a, {"owner", "comment", "CREATEDATE", "CREATETIME"});
  if (withAlterDate) AddFields(b, a, {"ALTERDATE", "ALTERTIME"});
  b.SetFrom(QStringLiteral("\"DOMAIN\".") + s.Table + u' ' + a);
  // Both levels are needed to pick out one object, because another schema may hold the same name.
  // The schema is compared with "=" here, while the list of one schema goes through AddNameMatch.
  if (object && schema) {
    AddEqual(b, c, schema->GetName());
    AddEqual(b, Col(a, s.Name), object->GetName());
  } else if (schema) {
    AddNameMatch(b, c, schema->GetName());
    // The object filter still applies within the one schema; the schema filter is not needed, as
    // the schema is already fixed.
    b.AddInList(Col(a, s.Name), ObjectNames(filter), true);
    b.SetOrderBy(QStringLiteral("name"));
  } else {
    b.AddInList(c, SchemaNames(filter), true);
    b.AddInList(Col(a, s.Name), ObjectNames(filter), true);
    // Sorted by schema first, so that the objects of one schema arrive together.
    b.SetOrderBy(QStringLiteral("contname, name"));
  }
}

// Describes a catalog view whose rows belong to a table or routine. Container is the column naming
// that owner, and Order the column to sort by within it; an empty Order means sorting by name.
struct TTableShape {
  QString Table, Container, Name, Alias, Order;
  bool WithCreateDate = false;
  bool WithComment = false;
};

// One object of a table (or routine), those of one table, of one schema's tables, or of all.
void TableLevel(TBuilder& b, TMaxDatabase* db, const TTableShape& s, TMetaObject* object,
                TMetaObject* container, TMetaObject* schema, const TMetadataFilter& filter) {
  const QString& a = s.Alias;
  const QString sc = Col(a, SchemaCol(db));
  // The aliases count the levels outwards: "name" is the object, "contname" its table or routine
  // and "contcontname" the schema.
  b.AddField(sc, QStringLiteral("contcontname"));
  b.AddField(Col(a, s.Container), QStringLiteral("contname"));
  b.AddField(Col(a, s.Name), QStringLiteral("name"));
  AddFields(b, a, {"owner"});
  if (s.WithCreateDate) AddFields(b, a, {"createdate", "createtime"});
  if (s.WithComment) AddFields(b, a, {"comment"});
  b.SetFrom(QStringLiteral("\"DOMAIN\".") + s.Table + u' ' + a);
  // For columns this gives "C.POS", so they come back in table order; indexes leave Order empty
  // and are sorted by "name".
  const QString key = s.Order.isEmpty() ? QStringLiteral("name") : Col(a, s.Order);
  // The branches go from the narrowest scope to the widest, and the first that fits is used. Each
  // wider one adds another level in front of the sort key.
  if (object && container && schema) {
    AddEqual(b, sc, schema->GetName());
    AddEqual(b, Col(a, s.Container), container->GetName());
    AddEqual(b, Col(a, s.Name), object->GetName());
  } else if (container) {
    // The schema may be missing: parameters of a public function arrive with a container and no
    // schema, and GetParametersQuery then adds its own schema condition.
    if (schema) AddEqual(b, sc, schema->GetName());
    AddEqual(b, Col(a, s.Container), container->GetName());
    b.SetOrderBy(key);
  } else if (schema) {
    AddEqual(b, sc, schema->GetName());
    // The object filter names tables here, not the objects being listed, so it is applied to the
    // container column.
    b.AddInList(Col(a, s.Container), ObjectNames(filter), true);
    b.SetOrderBy(QStringLiteral("contname, ") + key);
  } else {
    b.AddInList(sc, SchemaNames(filter), true);
    b.AddInList(Col(a, s.Container), ObjectNames(filter), true);
    b.SetOrderBy(QStringLiteral("contcontname, contname, ") + key);
  }
}

// Describes a view of index or key columns. Parent is the column naming the index or key.
// TableColumn goes into the statement as it is, whereas the other columns get the alias in front.
struct TPartShape {
  QString Table, TableColumn, Parent, Name, Alias, Order;
};

// One part of an index or key, the parts of one, of one table's, of one schema's, or all.
void PartLevel(TBuilder& b, TMaxDatabase* db, const TPartShape& s, TMetaObject* part, TMetaObject* parent,
               TMetaObject* table, TMetaObject* schema) {
  // The same idea as TableLevel, one level deeper. Instead of a branch for each scope, it finds
  // the innermost level that is given and takes both the conditions and the sort order from that
  // position.
  const QString& a = s.Alias;
  const QString sc = Col(a, SchemaCol(db));
  b.AddField(sc, QStringLiteral("contcontcontname"));
  b.AddField(s.TableColumn, QStringLiteral("contcontname"));
  b.AddField(Col(a, s.Parent), QStringLiteral("contname"));
  b.AddField(Col(a, s.Name), QStringLiteral("name"));
  AddFields(b, a, {"owner"});
  b.SetFrom(QStringLiteral("\"DOMAIN\".") + s.Table + u' ' + a);
  const QString key = s.Order.isEmpty() ? QStringLiteral("name") : Col(a, s.Order);
  // Listed from the innermost level to the outermost. The sort orders below are indexed by
  // position in this list, so the two must change together.
  const std::vector<std::pair<QString, TMetaObject*>> levels = {
      {Col(a, s.Name), part}, {Col(a, s.Parent), parent}, {s.TableColumn, table}, {sc, schema}};
  // The entry at position n applies when the first n levels are missing. Position 0 means one
  // single part, which needs no sorting; position 4 means that nothing was given, and the sort
  // then starts at the schema.
  const QStringList orders = {QString(), key, QStringLiteral("contname, ") + key,
                              QStringLiteral("contcontname, contname, ") + key,
                              QStringLiteral("contcontcontname, contcontname, contname, ") + key};
  // Ends at the number of levels if all of them are null, in which case the next loop adds no
  // condition and everything is listed.
  size_t first = 0;
  while (first < levels.size() && !levels[first].second) ++first;
  // With an index given, the search stops at 1: index, table and schema are compared, and the
  // parts are sorted by IC.COLUMNNO. With just a schema it stops at 3, and one condition remains.
  for (size_t i = first; i < levels.size(); ++i) AddEqual(b, levels[i].first, NameOf(levels[i].second));
  // The cast is needed because Qt lists take a signed index while the loop counts in size_t.
  if (!orders[qsizetype(first)].isEmpty()) b.SetOrderBy(orders[qsizetype(first)]);
}

// The principal columns of users and groups.
void AddPrincipalColumns(TBuilder& b, TMaxDatabase* db, int flags) {
  // Requires the caller to have given the USERS view the alias "U". Users and groups share these
  // columns because both are rows of that view.
  AddFields(b, QStringLiteral("U"), {"CONNECTMODE"});
  if (!IsDetail(flags)) return;
  AddFields(b, QStringLiteral("U"),
            {"USERMODE", "MAXTIMEOUT", "COSTWARNING", "COSTLIMIT", "DEFAULTCODE", "PWCREADATE", "PWCREATIME",
             "SERVERDB", "SERVERNODE", "USER_ID"});
  // Selected behind a version test, because naming a column that the catalog lacks would make the
  // whole statement fail.
  if (db->IsAtLeast(kMaxDB76)) AddFields(b, QStringLiteral("U"), {"ISREPLICATIONUSER"});
}

// The same four columns describe the type of a column, a domain and a parameter, so each of these
// queries adds them through this helper.
void AddDataTypeColumns(TBuilder& b, const QString& alias) {
  AddFields(b, alias, {"DATATYPE", "CODETYPE", "LEN", "DEC"});
}

void AddSystemTypeFilter(TBuilder& b, TMaxDatabase* db, const QString& alias) {
  // Adds nothing if the database is set to show system objects; otherwise rows whose type is
  // SYSTEM are left out.
  if (!db->GetShowSysObjects()) AddNotEqual(b, Col(alias, QStringLiteral("type")), QStringLiteral("SYSTEM"));
}

}  // namespace

// Opens a query method: it empties the text and declares db, builder and b for the lines that
// follow. It also returns from the calling method if the database is not a TMaxDatabase, so the
// caller gets an empty text. Being several statements, it must stand at the top of a block and not
// under an unbraced if. The builder is owned by the local pointer and b merely refers to it.
#define MAX_BEGIN_QUERY(database)                              \
  text.clear();                                                \
  auto* db = dynamic_cast<TMaxDatabase*>(database);            \
  if (!db) return;                                             \
  std::unique_ptr<TBuilder> builder = CreateSelectBuilder(db); \
  TBuilder& b = *builder
// Writes the result at the very end, so that a method returning early leaves the text empty and
// not half built.
#define MAX_END_QUERY() text = b.GetSQL()

// ---------------------------------------------------------------------------------------------------
// Database level

void M::GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaUser::ClassRef(), TMaxDatabase::ClassRef());
  DatabaseLevel(b, {QStringLiteral("USERS"), QStringLiteral("USERNAME"), QStringLiteral("U")}, levels.L[0],
                true, true, TMetadataFilter());
  // The USERS view also holds groups and the members of groups. A user name together with an empty
  // group name selects the users that stand outside a group; members are read by
  // GetGroupMembersQuery.
  AddNotEqual(b, QStringLiteral("U.USERNAME"), QString());
  AddEqual(b, QStringLiteral("U.GROUPNAME"), QString());
  AddPrincipalColumns(b, db, flags);
  MAX_END_QUERY();
}

void M::GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaGroup::ClassRef(), TMaxDatabase::ClassRef());
  // Reads the same view as the users, but takes the group name as the object's name.
  DatabaseLevel(b, {QStringLiteral("USERS"), QStringLiteral("GROUPNAME"), QStringLiteral("U")}, levels.L[0],
                true, true, TMetadataFilter());
  // The mirror image of the condition for users: a row without a user name describes the group
  // itself. Without this, a group would appear again for each of its members.
  AddEqual(b, QStringLiteral("U.USERNAME"), QString());
  AddNotEqual(b, QStringLiteral("U.GROUPNAME"), QString());
  AddPrincipalColumns(b, db, flags);
  MAX_END_QUERY();
}

void M::GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           TMetadataFilter& filter, QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, SchemaClass(), TMaxDatabase::ClassRef());
  // The two layouts use different views, yet both deliver "name" and "owner", so the list can be
  // read alike. The SCHEMAS branch asks for no comment and no alter date.
  if (db->IsAtLeast(kMaxDB76)) {
    DatabaseLevel(b, {QStringLiteral("SCHEMAS"), QStringLiteral("SCHEMANAME"), QStringLiteral("S")},
                  levels.L[0], false, false, filter);
  } else {
    // Before 7.6 every user is a schema.
    DatabaseLevel(b, {QStringLiteral("USERS"), QStringLiteral("USERNAME"), QStringLiteral("U")}, levels.L[0],
                  true, true, TMetadataFilter());
    // The same pair of conditions as in GetUsersQuery, so that groups and their members do not
    // show up as schemas.
    AddNotEqual(b, QStringLiteral("U.USERNAME"), QString());
    AddEqual(b, QStringLiteral("U.GROUPNAME"), QString());
  }
  MAX_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Schema level

void M::GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMaxTable::ClassRef(), SchemaClass());
  // The empty container column selects the version-dependent schema column, and "true" adds the
  // alter date and time.
  SchemaLevel(b, db, {QStringLiteral("TABLES"), QStringLiteral("TABLENAME"), QStringLiteral("t")}, QString(),
              levels.L[0], levels.L[1], true, filter);
  if (IsDetail(flags))
    AddFields(b, QString(), {"UPDSTATDATE", "UPDSTATTIME", "SAMPLE_PERCENT", "SAMPLE_ROWS", "TABLEID"});
  // The TABLES view lists synonyms as well, which GetSynonymsQuery reads from it, so the table
  // type has to be restricted here.
  AddEqual(b, QStringLiteral("t.tabletype"), QStringLiteral("TABLE"));
  AddSystemTypeFilter(b, db, QStringLiteral("t"));
  MAX_END_QUERY();
}

void M::GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMaxView::ClassRef(), SchemaClass());
  SchemaLevel(b, db, {QStringLiteral("VIEWS"), QStringLiteral("VIEWNAME"), QStringLiteral("v")}, QString(),
              levels.L[0], levels.L[1], false, TMetadataFilter());
  const bool v76 = db->IsAtLeast(kMaxDB76);
  if (v76) b.AddField(QStringLiteral("v.COMPLEX"), QStringLiteral("Complex"));
  AddSystemTypeFilter(b, db, QStringLiteral("v"));
  if (IsDetail(flags)) {
    // The column was spelled differently before 7.6. The alias keeps the old spelling, so the
    // result has one name on every version.
    b.AddField(v76 ? QStringLiteral("v.WITHCHECKOPTION") : QStringLiteral("v.WITH_CHECK_OPTION"),
               QStringLiteral("WITH_CHECK_OPTION"));
    b.AddField(QStringLiteral("vd.definition"));
    const QString sc = SchemaCol(db);
    // The definition text sits in a catalog view of its own and is joined just for details. The
    // join compares name and schema, because views in two schemas may share a name.
    b.AddJoin(jkInner, QStringLiteral("domain.viewdefs vd"),
              QStringLiteral("vd.viewname = v.viewname AND vd.") + sc + QStringLiteral(" =  ") +
                  QStringLiteral("v.") + sc);
  }
  MAX_END_QUERY();
}

void M::GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaProcedure::ClassRef(), SchemaClass());
  SchemaLevel(b, db, {QStringLiteral("DBPROCEDURES"), QStringLiteral("DBPROCNAME"), QStringLiteral("p")},
              QString(), levels.L[0], levels.L[1], false, TMetadataFilter());
  if (IsDetail(flags)) {
    AddFields(b, QString(), {"LANGUAGE", "SQL_SUPPORT", "DEFINITION"});
    // Added separately since the older catalog is not asked for this column.
    if (db->IsAtLeast(kMaxDB76)) AddFields(b, QString(), {"CURSOR_SUPPORT"});
  }
  MAX_END_QUERY();
}

void M::GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                          QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaFunction::ClassRef(), SchemaClass());
  SchemaLevel(b, db, {QStringLiteral("FUNCTIONS"), QStringLiteral("functionname"), QStringLiteral("f")},
              QString(), levels.L[0], levels.L[1], false, TMetadataFilter());
  // Leaves out functions with an empty schema name. Those are the public functions, which
  // GetPublicFunctionsQuery reads with the opposite condition, so a function shows up in one list
  // or the other. "F" and "f" are the same alias, as unquoted SQL names ignore case.
  AddNotEqual(b, QStringLiteral("F.SCHEMANAME"), QString());
  if (IsDetail(flags)) AddFields(b, QStringLiteral("f"), {"sql_support", "deterministic", "definition"});
  MAX_END_QUERY();
}

void M::GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                        QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaDomain::ClassRef(), SchemaClass());
  // Domains are grouped by owner on every version, hence the explicit container column in place of
  // the schema column.
  SchemaLevel(b, db, {QStringLiteral("DOMAINS"), QStringLiteral("DOMAINNAME"), QStringLiteral("D")},
              QStringLiteral("owner"), levels.L[0], levels.L[1], false, TMetadataFilter());
  if (IsDetail(flags)) {
    AddDataTypeColumns(b, QStringLiteral("D"));
    // DEFAULT is an SQL keyword and has to be quoted to be read as a column.
    AddFields(b, QStringLiteral("D"), {"\"DEFAULT\"", "DEFAULTFUNCTION"});
    b.AddField(QStringLiteral("DC.DEFINITION"), QStringLiteral("CHECK_CONSTRAINT"));
    // An outer join, because a domain need not have a constraint. With an inner join such domains
    // would vanish from the detail query; here they come back with a null CHECK_CONSTRAINT.
    b.AddJoin(jkLeftOuter, QStringLiteral("DOMAIN.DOMAINCONSTRAINTS DC"),
              QStringLiteral("D.OWNER = DC.OWNER AND D.DOMAINNAME = DC.DOMAINNAME"));
  }
  MAX_END_QUERY();
}

namespace {

// The common start of GetGeneratorsQuery and GetSequencesQuery, which read the same view. It fixes
// the alias "S" that both use for their own columns.
void SequenceShape(TBuilder& b, TMaxDatabase* db, TMetaObject* object) {
  const TLevels levels(object, TMetaGenerator::ClassRef(), SchemaClass());
  SchemaLevel(b, db, {QStringLiteral("SEQUENCES"), QStringLiteral("SEQUENCE_NAME"), QStringLiteral("S")},
              QString(), levels.L[0], levels.L[1], false, TMetadataFilter());
}

}  // namespace

void M::GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  MAX_BEGIN_QUERY(database);
  SequenceShape(b, db, object);
  // The list itself needs just the name columns from SequenceShape; limits, step and last number
  // are read for details.
  if (IsDetail(flags))
    AddFields(
        b, QStringLiteral("S"),
        {"MIN_VALUE", "MAX_VALUE", "INCREMENT_BY", "CYCLE_FLAG", "ORDER_FLAG", "CACHE_SIZE", "LAST_NUMBER"});
  MAX_END_QUERY();
}

void M::GetSequencesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                          QString& text) const {
  MAX_BEGIN_QUERY(database);
  SequenceShape(b, db, object);
  // Unlike the generator query, this one selects the last number and the upper limit for lists
  // too. Both pass through CHR and get aliases, since an expression has no column name of its own.
  b.AddField(QStringLiteral("CHR(S.LAST_NUMBER)"), QStringLiteral("SVALUE"));
  b.AddField(QStringLiteral("CHR(S.MAX_VALUE)"), QStringLiteral("MAX_VALUE"));
  if (IsDetail(flags))
    AddFields(b, QStringLiteral("S"),
              {"MIN_VALUE", "MAX_VALUE", "INCREMENT_BY", "CYCLE_FLAG", "ORDER_FLAG", "CACHE_SIZE"});
  MAX_END_QUERY();
}

void M::GetSynonymsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                         QString& text) const {
  MAX_BEGIN_QUERY(database);
  // The synonym class is the framework's: the schema is the object's own or the object itself.
  TMetaObject* schema = nullptr;
  TMetaObject* synonym = nullptr;
  // Three cases follow. A schema lists its own synonyms, a database or no object lists those of
  // all schemas, and anything else is taken to be one synonym whose schema is asked from the
  // object.
  if (object && object->InheritsFrom(TMaxNameSpace::StaticClass())) {
    schema = object;
  } else if (object && !object->InheritsFrom(TMaxDatabase::StaticClass())) {
    synonym = object;
    schema = object->GetNameSpace();
  }
  // A synonym has a row in TABLES, which supplies its name, owner and dates. The target it stands
  // for comes from the joined SYNONYMS view.
  SchemaLevel(b, db, {QStringLiteral("TABLES"), QStringLiteral("TABLENAME"), QStringLiteral("T")}, QString(),
              synonym, schema, false, TMetadataFilter());
  b.AddField(QStringLiteral("S.PUBLIC"), QStringLiteral("IsPublic"));
  // Matches on name and owner together, since two owners may each have a synonym of the same name.
  b.AddJoin(jkInner, QStringLiteral("SYNONYMS S"),
            QStringLiteral("T.TABLENAME = S.SYNONYMNAME and T.OWNER = S.OWNER"));
  AddEqual(b, QStringLiteral("t.tabletype"), QStringLiteral("SYNONYM"));
  AddSystemTypeFilter(b, db, QStringLiteral("t"));
  // The schema of the target object, not of the synonym. The column name depends on the version
  // and the alias hides that.
  b.AddField(db->IsAtLeast(kMaxDB76) ? QStringLiteral("S.TABLESCHEMANAME") : QStringLiteral("S.TABLEOWNER"),
             QStringLiteral("ObjNameSpace"));
  b.AddField(QStringLiteral("S.TABLENAME"), QStringLiteral("ObjName"));
  MAX_END_QUERY();
}

void M::GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                               QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaSystemTrigger::ClassRef(), SchemaClass());
  SchemaLevel(b, db, {QStringLiteral("SYSTEMTRIGGERS"), QStringLiteral("TRIGGERNAME"), QStringLiteral("ST")},
              QString(), levels.L[0], levels.L[1], false, TMetadataFilter());
  // The trigger's source text is read for details alone, which keeps lists short.
  if (IsDetail(flags)) AddFields(b, QStringLiteral("ST"), {"DEFINITION"});
  MAX_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Table level

void M::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  MAX_BEGIN_QUERY(database);
  // The middle level is the common class of tables and views, so one query serves the columns of
  // both.
  const TLevels levels(object, TMaxField::ClassRef(), TMetaFieldContainer::ClassRef(), SchemaClass());
  // Comes before TableLevel, so the type columns lead the select list, ahead of the names.
  AddDataTypeColumns(b, QStringLiteral("C"));
  TableLevel(b, db,
             {QStringLiteral("COLUMNS"), QStringLiteral("TABLENAME"), QStringLiteral("COLUMNNAME"),
              QStringLiteral("C"), QStringLiteral("POS"), true, true},
             levels.L[0], levels.L[1], levels.L[2], filter);
  // False if no container is given. A query over a whole schema or database therefore reads the
  // columns of tables and not those of views.
  const bool view = levels.L[1] && levels.L[1]->InheritsFrom(TMetaView::StaticClass());
  // COLUMNS holds the columns of tables, views and system tables side by side, and TABLETYPE tells
  // them apart. System tables are let in just when the database shows system objects.
  if (view)
    AddEqual(b, QStringLiteral("C.TABLETYPE"), QStringLiteral("VIEW"));
  else if (db->GetShowSysObjects())
    b.AddWhere(QStringLiteral("C.TABLETYPE = 'TABLE' OR (C.TABLETYPE = 'SYSTEM')"));
  else
    AddEqual(b, QStringLiteral("C.TABLETYPE"), QStringLiteral("TABLE"));
  // Key mode and nullability are asked for table columns; a view's columns go without them.
  if (!view) AddFields(b, QString(), {"mode", "nullable"});
  AddFields(b, QString(), {"pos", "domainowner", "domainname"});
  // Defaults, key position and alter date are likewise limited to table columns, even if details
  // are requested for a view.
  if (!view && IsDetail(flags))
    AddFields(b, QString(), {"\"DEFAULT\"", "defaultfunction", "keypos", "alterdate", "altertime"});
  MAX_END_QUERY();
}

void M::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                        QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaIndex::ClassRef(), TMaxTable::ClassRef(), SchemaClass());
  // The order column is empty, so indexes are sorted by name. The two "true" values add the
  // creation date and the comment.
  TableLevel(b, db,
             {QStringLiteral("INDEXES"), QStringLiteral("TABLENAME"), QStringLiteral("INDEXNAME"),
              QStringLiteral("idx"), QString(), true, true},
             levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  AddFields(b, QString(), {"disabled"});
  // The catalog's TYPE column is delivered as IS_UNIQUE, so whoever reads that field receives the
  // type's value and not a converted flag.
  b.AddField(QStringLiteral("TYPE"), QStringLiteral("IS_UNIQUE"));
  if (IsDetail(flags)) {
    // File id and state are asked from 7.6 on, while the usage figure below is read on every
    // version.
    if (db->IsAtLeast(kMaxDB76)) {
      AddFields(b, QString(), {"FILEID"});
      b.AddField(QStringLiteral("FILESTATE"), QStringLiteral("Status"));
    }
    b.AddField(QStringLiteral("INDEX_USED"), QStringLiteral("Frequency"));
  }
  MAX_END_QUERY();
}

void M::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaForeignKey::ClassRef(), TMaxTable::ClassRef(), SchemaClass());
  TableLevel(b, db,
             {QStringLiteral("FOREIGNKEYS"), QStringLiteral("TABLENAME"), QStringLiteral("FKEYNAME"),
              QStringLiteral("fk"), QString(), true, false},
             levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  // RULE is quoted so that it is read as a column name. It is delivered as delete_rule, the action
  // on deleting a referenced row.
  if (IsDetail(flags)) b.AddField(QStringLiteral("\"RULE\""), QStringLiteral("delete_rule"));
  MAX_END_QUERY();
}

void M::GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaCheck::ClassRef(), TMaxTable::ClassRef(), SchemaClass());
  // Both flags are false, so neither creation date nor comment is requested for constraints.
  TableLevel(b, db,
             {QStringLiteral("CONSTRAINTS"), QStringLiteral("TABLENAME"), QStringLiteral("CONSTRAINTNAME"),
              QStringLiteral("CNS"), QString(), false, false},
             levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  if (IsDetail(flags)) b.AddField(QStringLiteral("CNS.\"DEFINITION\""), QStringLiteral("condition"));
  // From 7.7 on, a row called SYSPRIMARYKEY has to be kept out, as it stands for the primary key
  // and not for a check.
  if (db->IsAtLeast(kMaxDB77))
    AddNotEqual(b, QStringLiteral("CNS.CONSTRAINTNAME"), QStringLiteral("SYSPRIMARYKEY"));
  MAX_END_QUERY();
}

void M::GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                         QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaTrigger::ClassRef(), TMaxTable::ClassRef(), SchemaClass());
  TableLevel(b, db,
             {QStringLiteral("TRIGGERS"), QStringLiteral("TABLENAME"), QStringLiteral("TRIGGERNAME"),
              QStringLiteral("TR"), QString(), true, true},
             levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  if (IsDetail(flags))
    AddFields(b, QStringLiteral("TR"), {"\"INSERT\"", "\"UPDATE\"", "\"DELETE\"", "\"DEFINITION\""});
  MAX_END_QUERY();
}

void M::GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  MAX_BEGIN_QUERY(database);
  // A public function belongs to no schema: its parameters are found by name with an empty schema.
  TMetaObject* publicFunction = nullptr;
  // The refresh may start from the function or from one of its parameters; either way the function
  // is what the query has to be limited to.
  if (object && object->InheritsFrom(TMaxPublicFunction::StaticClass()))
    publicFunction = object;
  else if (object && object->GetParentObject() &&
           object->GetParentObject()->InheritsFrom(TMaxPublicFunction::StaticClass()))
    publicFunction = object->GetParentObject();
  const TLevels levels(object, TMetaParameter::ClassRef(), TMetaCustomProcedure::ClassRef(), SchemaClass());
  // The same description serves both branches. Its order column is POS, so parameters come back in
  // the order of the call and not by name.
  const TTableShape shape{QStringLiteral("DBPROCPARAMS"),
                          QStringLiteral("DBPROCNAME"),
                          QStringLiteral("PARAMETERNAME"),
                          QStringLiteral("P"),
                          QStringLiteral("POS"),
                          false,
                          false};
  if (publicFunction) {
    // If the function itself was passed in, there is no single parameter, hence the null. The
    // function takes the container's place and the schema stays null, so TableLevel adds no schema
    // condition.
    TableLevel(b, db, shape, publicFunction == object ? nullptr : object, publicFunction, nullptr,
               TMetadataFilter());
    // Supplies the condition that TableLevel left out. Without it, a routine of the same name in
    // some schema would contribute its parameters.
    AddEqual(b, QStringLiteral("P.SCHEMANAME"), QString());
  } else {
    TableLevel(b, db, shape, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
    // The counterpart for ordinary routines: rows with an empty schema belong to public functions
    // and would otherwise mix into the wider lists.
    AddNotEqual(b, QStringLiteral("P.") + SchemaCol(db), QString());
  }
  if (IsDetail(flags)) {
    // The column name contains a slash and a hyphen, so it is usable in quotes only. The alias
    // gives the result a plain name.
    b.AddField(QStringLiteral("P.\"IN/OUT-TYPE\""), QStringLiteral("Scope"));
    AddDataTypeColumns(b, QStringLiteral("P"));
  }
  MAX_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Part level

void M::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaIndexPart::ClassRef(), TMetaIndex::ClassRef(), TMaxTable::ClassRef(),
                       SchemaClass());
  // Sorted by COLUMNNO because the sequence of columns is part of an index's definition; sorting
  // by name would show another index.
  PartLevel(b, db,
            {QStringLiteral("INDEXCOLUMNS"), QStringLiteral("TABLENAME"), QStringLiteral("INDEXNAME"),
             QStringLiteral("COLUMNNAME"), QStringLiteral("IC"), QStringLiteral("COLUMNNO")},
            levels.L[0], levels.L[1], levels.L[2], levels.L[3]);
  AddFields(b, QString(), {"SORT"});
  MAX_END_QUERY();
}

void M::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                QString& text) const {
  MAX_BEGIN_QUERY(database);
  const TLevels levels(object, TMetaForeignKeyPart::ClassRef(), TMetaForeignKey::ClassRef(),
                       TMaxTable::ClassRef(), SchemaClass());
  // No order column is given, so the parts of a key are sorted by column name.
  PartLevel(b, db,
            {QStringLiteral("FOREIGNKEYCOLUMNS"), QStringLiteral("TABLENAME"), QStringLiteral("FKEYNAME"),
             QStringLiteral("COLUMNNAME"), QStringLiteral("FKC"), QString()},
            levels.L[0], levels.L[1], levels.L[2], levels.L[3]);
  // The referenced schema is delivered as REFSCHEMANAME on both layouts, even where the catalog
  // calls the column REFOWNER.
  b.AddField(db->IsAtLeast(kMaxDB76) ? QStringLiteral("REFSCHEMANAME") : QStringLiteral("REFOWNER"),
             QStringLiteral("REFSCHEMANAME"));
  b.AddField(QStringLiteral("REFTABLENAME"), QStringLiteral("REFTABLENAME"));
  b.AddField(QStringLiteral("REFCOLUMNNAME"), QStringLiteral("REFCOLUMNNAME"));
  MAX_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Roles, memberships, public functions and group members

void M::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                             TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                             QString& text) const {
  // Sends the MaxDB kinds that have a query of their own to it and leaves the others to the base
  // class. The item class decides, not the object, because one object can own several lists: a
  // role has its memberships and its grantees. A new kind needs a branch before the final else.
  // The metadata filter and the refreshed class are passed on to the base alone.
  text.clear();
  if (itemClass.InheritsFrom(TMaxRole::StaticClass()))
    GetRolesQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMaxRoleMember::StaticClass()))
    GetRoleMembershipsQuery(object, database, text);
  else if (itemClass.InheritsFrom(TMaxGrantedObject::StaticClass()))
    GetRoleGranteesQuery(object, database, text);
  else if (itemClass.InheritsFrom(TMaxPublicFunction::StaticClass()))
    GetPublicFunctionsQuery(object, database, flags, text);
  else if (itemClass.InheritsFrom(TMaxGroupUser::StaticClass()))
    GetGroupMembersQuery(object, database, text);
  else
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                              flags, filter, text);
}

void M::GetRolesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  MAX_BEGIN_QUERY(database);
  // An object that is not a role, such as the database, means that the list of roles is wanted.
  TMetaObject* role = object && object->InheritsFrom(TMaxRole::StaticClass()) ? object : nullptr;
  DatabaseLevel(b, {QStringLiteral("ROLES"), QStringLiteral("ROLE"), QStringLiteral("R")}, role, false, false,
                TMetadataFilter());
  if (IsDetail(flags)) {
    // The aliases spell the names under which the details are delivered; the catalog's own names
    // differ.
    b.AddField(QStringLiteral("R.PASSWORD_REQUIRED"), QStringLiteral("HasPassword"));
    b.AddField(QStringLiteral("R.GRANTED"), QStringLiteral("IsGranted"));
    b.AddField(QStringLiteral("R.DEFAULTROLE"), QStringLiteral("IsDefault"));
  }
  MAX_END_QUERY();
}

void M::GetPublicFunctionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                QString& text) const {
  MAX_BEGIN_QUERY(database);
  TMetaObject* function =
      object && object->InheritsFrom(TMaxPublicFunction::StaticClass()) ? object : nullptr;
  DatabaseLevel(b, {QStringLiteral("FUNCTIONS"), QStringLiteral("functionname"), QStringLiteral("f")},
                function, false, false, TMetadataFilter());
  // Keeps just functions with an empty schema name, the rows that GetFunctionsQuery excludes.
  AddEqual(b, QStringLiteral("F.SCHEMANAME"), QString());
  if (IsDetail(flags)) AddFields(b, QStringLiteral("f"), {"sql_support", "deterministic", "definition"});
  MAX_END_QUERY();
}

void M::GetRoleMembershipsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  // The list's owner: the user, group or role whose memberships are read.
  TMetaObject* grantee = object;
  // Starting from one membership leads to its owner, so refreshing a single entry reads the
  // owner's full list again.
  if (grantee && grantee->InheritsFrom(TMaxRoleMember::StaticClass())) grantee = grantee->GetParentObject();
  // Anything other than a user, group or role cannot hold a role. The return leaves the text
  // empty, as MAX_END_QUERY has not run.
  if (!grantee ||
      !(grantee->InheritsFrom(TMaxUser::StaticClass()) || grantee->InheritsFrom(TMaxGroup::StaticClass()) ||
        grantee->InheritsFrom(TMaxRole::StaticClass())))
    return;
  // From the grantee's side the role is the listed item and the grantee its container.
  // GetRoleGranteesQuery swaps the two.
  b.AddField(QStringLiteral("\"ROLE\""), QStringLiteral("name"));
  b.AddField(QStringLiteral("GRANTEE"), QStringLiteral("contname"));
  AddFields(b, QString(), {"GRANTOR", "CREATEDATE", "CREATETIME"});
  b.SetFrom(QStringLiteral("ROLEPRIVILEGES"));
  AddEqual(b, QStringLiteral("GRANTEE"), grantee->GetName());
  // ROLEPRIVILEGES also has rows that carry a schema; those with an empty one are wanted here.
  AddEqual(b, SchemaCol(db), QString());
  MAX_END_QUERY();
}

void M::GetRoleGranteesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  TMetaObject* role = object;
  // As with memberships, a single grantee leads back to its role and the role's complete list is
  // read. Without a role there is no query.
  if (role && role->InheritsFrom(TMaxGrantedObject::StaticClass())) role = role->GetParentObject();
  if (!role || !role->InheritsFrom(TMaxRole::StaticClass())) return;
  b.AddField(QStringLiteral("GRANTEE"), QStringLiteral("name"));
  b.AddField(QStringLiteral("\"ROLE\""), QStringLiteral("contname"));
  AddFields(b, QString(), {"GRANTOR", "CREATEDATE", "CREATETIME"});
  b.SetFrom(QStringLiteral("ROLEPRIVILEGES"));
  AddEqual(b, QStringLiteral("\"ROLE\""), role->GetName());
  // Keeps the rows that name no table, which are the grants of the role itself. IS NULL is needed
  // because an SQL comparison with null is not true.
  b.AddWhere(QStringLiteral("TABLENAME IS NULL"));
  MAX_END_QUERY();
}

void M::GetGroupMembersQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  TMetaObject* member = object && object->InheritsFrom(TMaxGroupUser::StaticClass()) ? object : nullptr;
  TMetaObject* group = member ? member->GetParentObject() : object;
  // A parent of another class, such as the database, counts as no group, and the members of all
  // groups are then listed.
  if (group && !group->InheritsFrom(TMaxGroup::StaticClass())) group = nullptr;
  b.AddField(QStringLiteral("GROUPNAME"), QStringLiteral("contname"));
  b.AddField(QStringLiteral("USERNAME"), QStringLiteral("name"));
  b.SetFrom(QStringLiteral("USERS"));
  // One member needs both names, since the user name alone would not tie the row to this group.
  if (member && group) {
    AddEqual(b, QStringLiteral("USERNAME"), member->GetName());
    AddEqual(b, QStringLiteral("GROUPNAME"), group->GetName());
  } else if (group) {
    AddEqual(b, QStringLiteral("GROUPNAME"), group->GetName());
    // The group's own row has the same group name but no user name, so it must be excluded or the
    // group would be listed as its own member.
    AddNotEqual(b, QStringLiteral("USERNAME"), QString());
    b.SetOrderBy(QStringLiteral("USERNAME"));
  } else {
    AddNotEqual(b, QStringLiteral("GROUPNAME"), QString());
    // Both names must be filled, which leaves out groups and stand-alone users alike.
    AddNotEqual(b, QStringLiteral("USERNAME"), QString());
    b.SetOrderBy(QStringLiteral("GROUPNAME, USERNAME"));
  }
  MAX_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Grants and dependencies

void M::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  text.clear();
  // Checked before the next line calls a method on the object. The database is taken from the
  // object because there is no parameter for it.
  VG_ASSERT(object, "MaxDBQueryManager: the object of a grants query must be given");
  auto* db = dynamic_cast<TMaxDatabase*>(object->GetDatabase());
  if (!db) return;
  std::unique_ptr<TBuilder> builder = CreateSelectBuilder(db);
  TBuilder& b = *builder;
  if (object->InheritsFrom(TMaxNameSpace::StaticClass())) {
    // Before 7.6 a schema is a user's name space and takes no grants of its own.
    if (!db->IsAtLeast(kMaxDB76)) return;
    // A schema's grants arrive as one column for each right, whereas the table branch below gets
    // the right's name in a "privilege" column. Readers have to handle the two forms separately.
    AddFields(
        b, QString(),
        {"grantor", "grantee", "createin", "dropin", "alterin", "grantoption", "grantdate", "granttime"});
    b.SetFrom(QStringLiteral("DOMAIN.SCHEMAPRIVILEGES"));
    AddEqual(b, QStringLiteral("SCHEMANAME"), object->GetName());
  } else {
    QString schema;
    object->GetSchemaName(schema);
    AddFields(b, QString(), {"grantee", "privilege", "is_grantable"});
    b.SetFrom(QStringLiteral("DOMAIN.TABLEPRIVILEGES"));
    // The schema condition is needed beside the name, as tables in two schemas may share a name.
    AddEqual(b, SchemaCol(db), schema);
    AddEqual(b, QStringLiteral("tablename"), object->GetName());
  }
  // Puts the rows of one grantee next to each other in both branches.
  b.SetOrderBy(QStringLiteral("grantee"));
  text = b.GetSQL();
}

void M::GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const {
  text.clear();
  // The grantee is required: the query is built around its name, and its database decides the
  // catalog layout.
  VG_ASSERT(grantee, "MaxDBQueryManager: the grantee of a privileges query must be given");
  auto* db = dynamic_cast<TMaxDatabase*>(grantee->GetDatabase());
  if (!db) return;
  std::unique_ptr<TBuilder> builder = CreateSelectBuilder(db);
  TBuilder& b = *builder;
  const QString sc = QStringLiteral("T.") + SchemaCol(db);
  // The reverse of GetObjectGrantsQuery: there the object is fixed and grantees are listed, here
  // the grantee is fixed and the objects are listed, sorted by schema and name.
  b.AddField(sc, QStringLiteral("obj_schema"));
  b.AddField(QStringLiteral("T.TABLENAME"), QStringLiteral("obj_name"));
  AddFields(b, QStringLiteral("T"), {"PRIVILEGE", "IS_GRANTABLE"});
  b.SetFrom(QStringLiteral("DOMAIN.TABLEPRIVILEGES T"));
  AddEqual(b, QStringLiteral("T.GRANTEE"), grantee->GetName());
  b.SetOrderBy(sc + QStringLiteral(", T.TABLENAME"));
  text = b.GetSQL();
}

void M::GetSchemaPrivilegesQuery(TMetaObject* grantee, TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  // Below 7.6 schemas take no grants of their own, so the text stays empty, as in
  // GetObjectGrantsQuery.
  if (!grantee || !db->IsAtLeast(kMaxDB76)) return;
  AddFields(b, QStringLiteral("SP"),
            {"SCHEMANAME", "CREATEIN", "DROPIN", "ALTERIN", "GRANTOPTION", "GRANTDATE", "GRANTTIME"});
  b.SetFrom(QStringLiteral("DOMAIN.SCHEMAPRIVILEGES SP"));
  AddEqual(b, QStringLiteral("SP.GRANTEE"), grantee->GetName());
  b.SetOrderBy(QStringLiteral("SP.SCHEMANAME"));
  MAX_END_QUERY();
}

namespace {

// The view dependencies of the catalog: the select items (column, alias), and for one object the
// columns compared with its schema and name.
void ViewTables(TBuilder& b, std::initializer_list<std::pair<const char*, const char*>> items,
                TMetaObject* object, const char* schemaColumn, const char* nameColumn) {
  // A row of VIEWTABLES pairs a view with one object it reads from. The caller picks the side to
  // select and the side to compare, so one helper answers both directions.
  for (const auto& [column, alias] : items)
    b.AddField(QString::fromLatin1(column), QString::fromLatin1(alias));
  b.SetFrom(QStringLiteral("\"DOMAIN\".VIEWTABLES"));
  // Without an object the pairs of the whole database are read, and the two column names are not
  // used.
  if (!object) return;
  QString schema;
  object->GetSchemaName(schema);
  AddEqual(b, QString::fromLatin1(schemaColumn), schema);
  AddEqual(b, QString::fromLatin1(nameColumn), object->GetName());
}

}  // namespace

void M::GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  if (!object || !db->IsAtLeast(kMaxDB76)) return;
  // The object is compared with the source side and the view side is selected, giving the views
  // that read from it.
  ViewTables(b, {{"SCHEMANAME", "VIEWSCHEMA"}, {"VIEWNAME", "VIEWNAME"}}, object, "TABLESCHEMANAME",
             "TABLENAME");
  MAX_END_QUERY();
}

void M::GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  if (!object || !db->IsAtLeast(kMaxDB76)) return;
  // The same view read the other way round: the object is compared as the view, and the tables or
  // views it draws on are selected.
  ViewTables(b, {{"TABLESCHEMANAME", "DATASOURCESCHEMA"}, {"TABLENAME", "DATASOURCENAME"}}, object,
             "SCHEMANAME", "VIEWNAME");
  MAX_END_QUERY();
}

void M::GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const {
  MAX_BEGIN_QUERY(database);
  if (!db->IsAtLeast(kMaxDB76)) return;
  // Selects both sides, with the same aliases as the two queries above, so the rows can be read in
  // either direction. With a null object the empty column names are never looked at.
  ViewTables(b,
             {{"SCHEMANAME", "VIEWSCHEMA"},
              {"VIEWNAME", "VIEWNAME"},
              {"TABLESCHEMANAME", "DATASOURCESCHEMA"},
              {"TABLENAME", "DATASOURCENAME"}},
             nullptr, "", "");
  MAX_END_QUERY();
}
