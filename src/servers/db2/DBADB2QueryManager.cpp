/*
 * Composes the SELECT statements that list DB2 catalog objects, load their details and find their
 * grants and dependencies; it yields SQL text and runs nothing itself. BuildObjectListQuery looks
 * the wanted class up in a table of operations and passes the rest to the base class. A typical
 * operation splits the context object into levels, lets shared helpers add the columns, source
 * view, conditions and order, adds its own columns and joins, and takes the text from the builder.
 * What is selected also depends on the detail bit of the flags, the server version and whether
 * system objects are shown.
 */
#include "DBADB2QueryManager.h"

#include "DB2Database.h"
#include "DB2Objects.h"
#include "StringProcs.h"

#include <vector>

namespace {

using TBuilder = TSelectQueryBuilder;
using TBuilderPtr = std::unique_ptr<TSelectQueryBuilder>;

// Null for a null database and for one of another kind. The opening macro of the list operations
// turns that null into an empty query text.
TDB2Database* AsDB2(TMetaDatabase* database) {
  return dynamic_cast<TDB2Database*>(database);
}

// The lowest bit separates a detail load from a list load: flags 1 and 3 are detail loads, 0 and 2
// are not. List loads keep to few columns, and several joins below are made only when this is
// true.
bool IsDetail(int flags) {
  return (flags & 1) != 0;
}

// Accepts derived classes as well, so an SQL function matches TDB2Function if it derives from it.
// Use IsExactly where a derived class must not match. Both answer false for null.
bool IsOf(TMetaObject* object, const TClass* cls) {
  return object && object->InheritsFrom(cls);
}

bool IsExactly(TMetaObject* object, const TClass* cls) {
  return object && object->ClassType() == cls;
}

// Tolerates null so that a condition list can be filled in one go, with levels that the context
// did not provide.
QString NameOf(TMetaObject* object) {
  return object ? object->GetName() : QString();
}

// The column Y of the alias X; the bare column without an alias.
QString Col(const QString& alias, const QString& column) {
  // Col("T", "TABNAME") gives T.TABNAME, and with an empty alias plain TABNAME. The bare form is
  // unambiguous only while no joined view has a column of the same name.
  return alias.isEmpty() ? column : alias + u'.' + column;
}

// Schema names in the DB2 catalog can carry trailing blanks. Trimming them in the SQL makes the
// names that come back, and those compared, the plain ones.
QString RTrim(const QString& expression) {
  return QStringLiteral("RTrim(") + expression + u')';
}

// The text between the quotes of a string literal: embedded quotes doubled.
QString LiteralText(const QString& value) {
  // Works on a copy because replace changes the string in place. O'BRIEN becomes O''BRIEN; the
  // surrounding quotes are not added here but stand in the condition formats that use the result.
  QString text = value;
  return text.replace(u'\'', QStringLiteral("''"));
}

// ANDs "field = 'value'" into the WHERE text.
void AddEqual(TBuilder& b, const QString& field, const QString& value) {
  // The last argument asks for the value as a quoted literal. AddTableObjectColumns passes false
  // there for the one case in which a number is compared.
  b.AddComparison(field, value, coEqual, true);
}

void AddField(TBuilder& b, const QString& expression, const QString& alias) {
  b.AddField(expression, alias);
}

// Each column as itself: "A.X AS X" (or "X AS X" without an alias).
void AddSelfNamedColumns(TBuilder& b, const QString& alias, const QStringList& columns) {
  // The output name is the bare column: alias T with CARD selects T.CARD under the name CARD.
  // Joined views that share a column name therefore need distinct aliases given by AddField
  // instead.
  for (const QString& column : columns) b.AddField(Col(alias, column), column);
}

// Left(column, 3) <> 'SYS' unless the database shows system objects.
void AddSystemFilter(TBuilder& b, TDB2Database* db, const QString& schemaColumn) {
  // Looks at the first three characters only, so trailing blanks do not matter. SYSCAT, SYSIBM and
  // SYSTOOLS are left out this way, as is every other schema whose name starts with SYS.
  if (!db->GetShowSysObjects())
    b.AddOrWhere(QStringLiteral("Left(") + schemaColumn + QStringLiteral(", 3) <> 'SYS'"));
}

QStringList NameSpaceNames(const TMetadataFilter& filter) {
  return ObjectIdentifiersToNames(filter.NameSpaces);
}

QStringList ObjectNames(const TMetadataFilter& filter) {
  return ObjectIdentifiersToNames(filter.Objects);
}

// The levels of a context object, leaf first.
struct TLevels {
  // Levels that a decomposition does not fill stay null. Levels2 fills only the first two entries,
  // so its callers must not expect anything in L[2] or L[3].
  TMetaObject* L[4] = {nullptr, nullptr, nullptr, nullptr};
};

// The callers read the result by one convention: L[0] set means this one object, L[1] alone means
// everything in that container, and both null means the whole database.
TLevels Levels2(TMetaObject* object, TVGObjectClass leaf, TVGObjectClass top) {
  TLevels levels;
  DecomposeObject2(object, leaf, top, levels.L[0], levels.L[1]);
  return levels;
}

// The same convention with one more level: L[0] is the leaf, L[1] its container, such as a table
// or a routine, and L[2] the top, usually the schema.
TLevels Levels3(TMetaObject* object, TVGObjectClass leaf, TVGObjectClass middle, TVGObjectClass top) {
  TLevels levels;
  DecomposeObject3(object, leaf, middle, top, levels.L[0], levels.L[1], levels.L[2]);
  return levels;
}

// Needed where a leaf sits four levels deep: the column of an index or foreign key of a table in a
// schema, or the parameter of a method of a type in a schema.
TLevels Levels4(TMetaObject* object, TVGObjectClass leaf, TVGObjectClass second, TVGObjectClass third,
                TVGObjectClass top) {
  TLevels levels;
  DecomposeObject4(object, leaf, second, third, top, levels.L[0], levels.L[1], levels.L[2], levels.L[3]);
  return levels;
}

TVGObjectClass SchemaClass() {
  return TDB2NameSpace::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Column patterns

// A server-level object: the name (distinct and trimmed when asked), owner and comment.
void AddServerObjectColumns(TBuilder& b, const QString& n, const QString& view, const QString& a,
                            TMetaObject* object, bool distinct, bool withOwner, bool withComment) {
  // Only the buffer pool query asks for distinct names, and in that form the name is trimmed too.
  // The other server-level queries take the name column as it is.
  if (distinct) {
    b.SetDistinct(true);
    AddField(b, RTrim(Col(a, n)), QStringLiteral("name"));
  } else {
    AddField(b, Col(a, n), QStringLiteral("name"));
  }
  // Owner and comment are separate switches because the views differ in what they offer: buffer
  // pools are read with neither, wrappers with the comment only, and table spaces, partition
  // groups and event monitors with both.
  if (withOwner) AddField(b, RTrim(Col(a, QStringLiteral("DEFINER"))), QStringLiteral("owner"));
  if (withComment) AddField(b, Col(a, QStringLiteral("REMARKS")), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.") + view + u' ' + a);
  // A single object is matched by its untrimmed name column and needs no order; a list is sorted
  // by the output name.
  if (object)
    AddEqual(b, Col(a, n), object->GetName());
  else
    b.SetOrderBy(QStringLiteral("name"));
}

// A schema object: schema, name, owner, comment; one object, the objects of one schema, or those the
// filter allows.
void AddSchemaObjectColumns(TBuilder& b, TDB2Database* db, const QString& s, const QString& n,
                            const QString& view, const QString& a, TMetaObject* object, TMetaObject* schema,
                            const TMetadataFilter& filter) {
  // The aliases tell the distance from the row's object: contname is the container one level up,
  // here the schema. Table-level queries use contcontname for the schema, and index and foreign
  // key columns use contcontcontname.
  AddField(b, RTrim(Col(a, s)), QStringLiteral("contname"));
  AddField(b, Col(a, n), QStringLiteral("name"));
  AddField(b, RTrim(Col(a, QStringLiteral("DEFINER"))), QStringLiteral("owner"));
  AddField(b, Col(a, QStringLiteral("REMARKS")), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.") + view + u' ' + a);
  // Stands before the branches, so it also applies when one object is asked for: while system
  // objects are hidden, an object in a SYS schema is not returned even by name.
  AddSystemFilter(b, db, Col(a, s));
  if (object) {
    AddEqual(b, Col(a, n), object->GetName());
    // Without a schema the name alone decides, and objects of the same name in several schemas can
    // all come back.
    if (schema) AddEqual(b, Col(a, s), schema->GetName());
  } else if (schema) {
    AddEqual(b, RTrim(Col(a, s)), schema->GetName());
    // The schema is already fixed in this branch, so only the filter's object names are used. The
    // last branch, for the whole database, applies the schema names as well.
    b.AddInList(Col(a, n), ObjectNames(filter), true);
    b.SetOrderBy(QStringLiteral("name"));
  } else {
    b.AddInList(Col(a, s), NameSpaceNames(filter), true);
    b.AddInList(Col(a, n), ObjectNames(filter), true);
    // Sorting by schema first keeps the objects of one schema together when the result spans
    // several.
    b.SetOrderBy(QStringLiteral("contname, name"));
  }
}

// The rows of SYSCAT.TABLES of one type letter.
void AddTableKindColumns(TBuilder& b, TDB2Database* db, TMetaObject* object, TMetaObject* schema,
                         const QString& type, const TMetadataFilter& filter) {
  // SYSCAT.TABLES holds several kinds of object, told apart by one letter. The queries below ask
  // for T (tables), V (views), A (aliases), S (materialized query tables) and N (nicknames), and
  // share everything else.
  AddSchemaObjectColumns(b, db, QStringLiteral("TABSCHEMA"), QStringLiteral("TABNAME"),
                         QStringLiteral("TABLES"), QStringLiteral("T"), object, schema, filter);
  // The letter is put into the text as it stands, so it has to be a constant of the code, as it is
  // in all callers.
  b.AddWhere(QStringLiteral("TYPE = '") + type + u'\'');
}

// The columns and conditions of a table-level object (a column, index, check ...).
struct TTableLevel {
  // S, C and N name the view's columns for the schema, the container and the object itself; View
  // is the view without its SYSCAT prefix and A its alias. The queries fill this structure by
  // position, so adding or moving a field means changing each of those initialisers.
  QString S, C, N, View, A;
  QString Order;  // the order column; "name" when empty
  bool WithComment = false;
  bool NumericName = false;  // the name is a number, compared without quotes
};

void AddTableObjectColumns(TBuilder& b, TDB2Database* db, const TTableLevel& p, TMetaObject* object,
                           TMetaObject* container, TMetaObject* schema, const TMetadataFilter& filter) {
  const QString a = p.A;
  // Relative to a column or an index the table is the direct container and goes out as contname,
  // while the schema moves one step further away to contcontname.
  AddField(b, RTrim(Col(a, p.S)), QStringLiteral("contcontname"));
  AddField(b, Col(a, p.C), QStringLiteral("contname"));
  AddField(b, Col(a, p.N), QStringLiteral("name"));
  if (p.WithComment) AddField(b, Col(a, QStringLiteral("REMARKS")), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.") + p.View + u' ' + a);
  // The order may follow a catalog column that is not selected. Table columns use COLNO and so
  // come in the order of the table, not of the alphabet.
  const QString key = p.Order.isEmpty() ? QStringLiteral("name") : p.Order;
  AddSystemFilter(b, db, Col(a, p.S));
  if (object) {
    // A statement number is written as a number; anything else stays a literal and matches
    // nothing rather than reaching the text unquoted.
    bool numeric = false;
    const qlonglong number = object->GetName().toLongLong(&numeric);
    // With NumericName set, the name 42 gives a comparison with the bare number 42. An index that
    // happens to be called 42 is still compared as a quoted literal, because its query leaves
    // NumericName false.
    if (p.NumericName && numeric)
      b.AddComparison(Col(a, p.N), QString::number(number), coEqual, false);
    else
      AddEqual(b, Col(a, p.N), object->GetName());
    // Names at this level are told apart by their table and schema, so all three are compared. A
    // column name such as ID would otherwise match in many tables.
    AddEqual(b, Col(a, p.C), NameOf(container));
    AddEqual(b, RTrim(Col(a, p.S)), NameOf(schema));
  } else if (container) {
    AddEqual(b, Col(a, p.C), container->GetName());
    AddEqual(b, RTrim(Col(a, p.S)), NameOf(schema));
    b.SetOrderBy(key);
  } else if (schema) {
    AddEqual(b, RTrim(Col(a, p.S)), schema->GetName());
    // The filter's object names are compared with the container column here: they select the
    // tables whose columns or indexes are read, not the columns or indexes themselves.
    b.AddInList(Col(a, p.C), ObjectNames(filter), true);
    b.SetOrderBy(QStringLiteral("contname, ") + key);
  } else {
    b.AddInList(RTrim(Col(a, p.S)), NameSpaceNames(filter), true);
    b.AddInList(Col(a, p.C), ObjectNames(filter), true);
    // The order widens with the result. One table needs only the key, a schema puts the table name
    // in front, and the whole database the schema as well, so the rows of one table stay next to
    // each other.
    b.SetOrderBy(QStringLiteral("contcontname, contname, ") + key);
  }
}

// One level of a context chain: the column compared with the value when the level or one below it
// is given.
struct TLevelCondition {
  // Object only tells whether the level is given; Value is what gets compared. They are kept apart
  // because a routine is compared by its specific name and not by the name the object shows.
  QString Column;
  TMetaObject* Object;
  QString Value;
};

// The innermost given level and every level above it are compared with their values (innermost
// first); orders[i] is the ORDER BY when level i is the innermost given one, orders[size] when none
// is; an empty order adds none.
void AddLevelChain(TBuilder& b, const std::vector<TLevelCondition>& levels, const QStringList& orders) {
  // Takes a chain of parameter, routine and schema with a routine as context: levels[0] has no
  // object, so first becomes 1, the routine and the schema are compared, and orders[1] sorts the
  // rows. With nothing given first reaches 3, no condition is written and orders[3] applies. The
  // order list must therefore have one entry more than there are levels.
  size_t first = 0;
  while (first < levels.size() && !levels[first].Object) ++first;
  for (size_t i = first; i < levels.size(); ++i) AddEqual(b, levels[i].Column, levels[i].Value);
  if (!orders[qsizetype(first)].isEmpty()) b.SetOrderBy(orders[qsizetype(first)]);
}

// The columns and conditions of a part of a table-level object (a key column of an index or a
// foreign key).
struct TPartLevel {
  // S, T, C and N name the columns for the schema, the table, the index or constraint, and the
  // column in it. Like TTableLevel it is filled by position. TableAlias can take the table column
  // from another alias; when empty, the alias of the view is used.
  QString S, T, C, N, View, A;
  QString Order;
  bool WithComment = false;
  QString TableAlias;
};

void AddPartColumns(TBuilder& b, TDB2Database* db, const TPartLevel& p, TMetaObject* part,
                    TMetaObject* container, TMetaObject* table, TMetaObject* schema) {
  const QString a = p.A;
  // The index-column view has no schema or table column: they come from the joined index.
  const bool fromIndex = p.View == u"INDEXCOLUSE";
  // For INDEXCOLUSE the schema and table columns are written with the alias IND, which this
  // function does not define. The caller has to join SYSCAT.INDEXES under that alias, as
  // BuildIndexColumns does, or the statement refers to an unknown table.
  const QString x = fromIndex ? QStringLiteral("IND") : a;
  const QString y = fromIndex ? QStringLiteral("IND") : (p.TableAlias.isEmpty() ? a : p.TableAlias);
  AddField(b, RTrim(Col(x, p.S)), QStringLiteral("contcontcontname"));
  AddField(b, Col(y, p.T), QStringLiteral("contcontname"));
  AddSystemFilter(b, db, Col(x, p.S));
  AddField(b, Col(a, p.C), QStringLiteral("contname"));
  AddField(b, Col(a, p.N), QStringLiteral("name"));
  if (p.WithComment) AddField(b, Col(a, QStringLiteral("REMARKS")), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.") + p.View + u' ' + a);
  // Index columns pass COLSEQ and come in key order. A level without an order column falls back to
  // the output name.
  const QString key = p.Order.isEmpty() ? QStringLiteral("name") : p.Order;
  // A given part names a single row, so its entry in the order list is empty. Each wider context
  // puts one more container name in front of the key. For an index as context the conditions are
  // the index, the table and the schema, and the rows are sorted by the key alone.
  AddLevelChain(
      b,
      {{Col(a, p.N), part, NameOf(part)},
       {Col(a, p.C), container, NameOf(container)},
       {Col(y, p.T), table, NameOf(table)},
       {RTrim(Col(x, p.S)), schema, NameOf(schema)}},
      {QString(), key, QStringLiteral("contname, ") + key, QStringLiteral("contcontname, contname, ") + key,
       QStringLiteral("contcontcontname, contcontname, contname, ") + key});
}

// The values of one column that belong to one object (the partitions of a group, the event types of
// a monitor), under "NAME".
void AddValuesOf(TBuilder& b, const QString& column, const QString& from, const QString& keyColumn,
                 TMetaObject* object) {
  // The source is used as given, so the caller writes the SYSCAT prefix itself, unlike the helpers
  // above, which add it.
  AddField(b, column, QStringLiteral("NAME"));
  b.SetFrom(from);
  AddEqual(b, keyColumn, NameOf(object));
}

// A data type: source schema and name, length, scale, code page and, when asked, the target type.
void AddTypeColumns(TBuilder& b, const QString& a, const QString& typeSchema, const QString& typeName,
                    bool withTarget) {
  // The output names stay the same whichever view supplies the type. A table column's C.TYPENAME,
  // a result type's RP.TYPENAME and a distinct type's SOURCENAME all arrive as SOURCE_NAME, so the
  // rows of these queries can be read alike.
  AddField(b, RTrim(Col(a, typeSchema)), QStringLiteral("SOURCE_SCHEMA"));
  AddField(b, Col(a, typeName), QStringLiteral("SOURCE_NAME"));
  AddSelfNamedColumns(b, a, {QStringLiteral("LENGTH"), QStringLiteral("SCALE"), QStringLiteral("CODEPAGE")});
  // The target type is asked for with table columns, parameters, result types and type attributes.
  // The distinct type query is the one that leaves it out.
  if (withTarget)
    AddSelfNamedColumns(b, a, {QStringLiteral("TARGET_TYPESCHEMA"), QStringLiteral("TARGET_TYPENAME")});
}

void AddTableStorageColumns(TBuilder& b) {
  // Kept apart from the detail columns because the table query selects these in list loads too,
  // whereas materialized query tables and nicknames add them only for details. The alias T is the
  // one AddTableKindColumns gives to SYSCAT.TABLES.
  AddSelfNamedColumns(b, QStringLiteral("T"),
                      {QStringLiteral("TBSPACE"), QStringLiteral("INDEX_TBSPACE"),
                       QStringLiteral("LONG_TBSPACE"), QStringLiteral("PARTITION_MODE")});
}

void AddTableDetailColumns(TBuilder& b) {
  static const QStringList columns = {"CREATE_TIME",   "STATS_TIME",   "CARD",
                                      "NPAGES",        "FPAGES",       "OVERFLOW",
                                      "PARENTS",       "CHILDREN",     "SELFREFS",
                                      "KEYCOLUMNS",    "KEYUNIQUE",    "CHECKCOUNT",
                                      "REFRESH",       "REFRESH_TIME", "CLUSTERED",
                                      "ACTIVE_BLOCKS", "LOCKSIZE",     "CONST_CHECKED",
                                      "DATACAPTURE",   "APPEND_MODE",  "VOLATILE",
                                      "COMPRESSION",   "DROPRULE",     "LOG_ATTRIBUTE",
                                      "PCTFREE",       "STATUS",       "STATISTICS_PROFILE",
                                      "PROPERTY"};
  // Relies on the alias T as well, so it can follow only AddTableKindColumns. Naming the alias
  // matters here: materialized query tables join SYSCAT.VIEWS in the same statement.
  AddSelfNamedColumns(b, QStringLiteral("T"), columns);
}

// ---------------------------------------------------------------------------------------------------
// Routines

QString OriginLetter(TDB2RoutineKind kind) {
  // SYSCAT.ROUTINES marks a routine with an external implementation by E and one with an SQL body
  // by Q in its ORIGIN column. Every kind other than rkExternal is treated as SQL.
  return kind == rkExternal ? QStringLiteral("E") : QStringLiteral("Q");
}

// Schema, name and specific name of a routine; one routine by its specific name.
void AddSchemaObjectKeyColumns(TBuilder& b, TDB2Database* db, const QString& s, const QString& n,
                               const QString& k, const QString& view, const QString& a, TMetaObject* routine,
                               TMetaObject* schema) {
  AddField(b, RTrim(Col(a, s)), QStringLiteral("contname"));
  AddField(b, Col(a, n), QStringLiteral("name"));
  // Overloaded routines share a name within a schema. The specific name tells them apart, so it
  // travels along as keyname, next to the name the user sees.
  AddField(b, Col(a, k), QStringLiteral("keyname"));
  AddField(b, RTrim(Col(a, QStringLiteral("DEFINER"))), QStringLiteral("owner"));
  AddField(b, Col(a, QStringLiteral("REMARKS")), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.") + view + u' ' + a);
  AddSystemFilter(b, db, Col(a, s));
  if (routine) {
    // One routine is looked up by its specific name, since the visible name could match several
    // overloads.
    if (IDB2KeynameInterface* keyed = DB2Keyname(routine)) {
      AddEqual(b, Col(a, k), keyed->GetKeyName());
      AddEqual(b, Col(a, s), NameOf(schema));
    }
  } else if (schema) {
    AddEqual(b, RTrim(Col(a, s)), schema->GetName());
    b.SetOrderBy(QStringLiteral("name"));
  } else {
    b.SetOrderBy(QStringLiteral("contname, name"));
  }
}

void AddRoutineColumns(TBuilder& b, TDB2Database* db, TMetaObject* routine, TMetaObject* schema,
                       const QString& type, TDB2RoutineKind kind) {
  // Procedures and functions come from the same view. The shared helper adds the key columns, the
  // system filter and the conditions for the context; what follows narrows the rows to one routine
  // type and one origin.
  AddSchemaObjectKeyColumns(b, db, QStringLiteral("ROUTINESCHEMA"), QStringLiteral("ROUTINENAME"),
                            QStringLiteral("SPECIFICNAME"), QStringLiteral("ROUTINES"), QStringLiteral("R"),
                            routine, schema);
  // The routine's name and specific name go out a second time under names of their own, besides
  // the generic name and keyname of the helper.
  AddField(b, QStringLiteral("R.ROUTINENAME"), QStringLiteral("CALLNAME"));
  AddField(b, QStringLiteral("R.LANGUAGE"), QStringLiteral("LANGUAGE"));
  AddField(b, QStringLiteral("R.SPECIFICNAME"), QStringLiteral("SPECIFICNAME"));
  b.AddWhere(QStringLiteral("R.ROUTINETYPE = '") + type + u'\'');
  // Type and origin together split the view into separate lists: an external procedure appears
  // among the external procedures and not among the SQL ones.
  b.AddWhere(QStringLiteral("R.ORIGIN = '") + OriginLetter(kind) + u'\'');
}

// One column list serves procedures, functions and methods. It contains TEXT, the source of the
// routine, which is a good reason to select it only for details. The caller must have given
// SYSCAT.ROUTINES the alias it passes.
void AddRoutineDetailColumns(TBuilder& b, const QString& a) {
  static const QStringList columns = {"ORIGIN",
                                      "DETERMINISTIC",
                                      "EXTERNAL_ACTION",
                                      "NULLCALL",
                                      "ASSIGN_FUNCTION",
                                      "SCRATCHPAD",
                                      "SCRATCHPAD_LENGTH",
                                      "PARALLEL",
                                      "PARAMETER_STYLE",
                                      "FENCED",
                                      "SQL_DATA_ACCESS",
                                      "DBINFO",
                                      "PROGRAMTYPE",
                                      "COMMIT_ON_RETURN",
                                      "RESULT_SETS",
                                      "SPEC_REG",
                                      "FEDERATED",
                                      "THREADSAFE",
                                      "VALID",
                                      "METHODEFFECT",
                                      "CREATE_TIME",
                                      "ALTER_TIME",
                                      "FUNC_PATH",
                                      "CARDINALITY",
                                      "SELECTIVITY",
                                      "DEBUG_MODE",
                                      "IMPLEMENTATION",
                                      "CHECKOUT_USERID",
                                      "PRECOMPILE_OPTIONS",
                                      "TEXT_BODY_OFFSET",
                                      "TEXT",
                                      "FINALCALL",
                                      "FUNCTIONTYPE",
                                      "OVERRIDDEN_METHODID",
                                      "TYPE_PRESERVING",
                                      "NEWSAVEPOINTLEVEL",
                                      "METHODIMPLEMENTED"};
  AddSelfNamedColumns(b, a, columns);
}

// The result type of a function or method: its parameter row of type C.
void AddResultTypeJoin(TBuilder& b) {
  // A left join, so a routine without such a row is still listed, with nulls for its type. The
  // test of ROWTYPE has to stay in the join condition: in the WHERE clause it would drop exactly
  // those routines.
  b.AddJoin(jkLeftOuter, QStringLiteral("SYSCAT.ROUTINEPARMS RP"),
            QStringLiteral("(R.ROUTINESCHEMA = RP.ROUTINESCHEMA) AND (R.SPECIFICNAME = RP.SPECIFICNAME) AND "
                           "(RP.ROWTYPE = 'C')"));
}

void AddResultTypeColumns(TBuilder& b) {
  // Reads the alias RP. Functions and methods get it from AddResultTypeJoin, while the parameter
  // queries select from SYSCAT.ROUTINEPARMS RP itself and so obtain the type of each parameter
  // through the same columns.
  AddTypeColumns(b, QStringLiteral("RP"), QStringLiteral("TYPESCHEMA"), QStringLiteral("TYPENAME"), true);
}

// The routine of each parameter row, the parameter conditions and the parameter columns; the
// default's expression from version 9.7, which brought parameter defaults.
void AddParameterColumns(TBuilder& b, TDB2Database* db, const QString& type) {
  // A parameter row is tied to its routine by specific name and schema, as the plain name may be
  // overloaded. The join supplies R, on which the conditions on origin and type below depend;
  // method parameters also read their type's name from it.
  b.AddJoinConditions(
      jkInner, QStringLiteral("SYSCAT.ROUTINES R"), QString(),
      {MakeConditionPair(QStringLiteral("RP.SPECIFICNAME"), QStringLiteral("R.SPECIFICNAME"), false, coEqual),
       MakeConditionPair(QStringLiteral("RP.ROUTINESCHEMA"), QStringLiteral("R.ROUTINESCHEMA"), false,
                         coEqual)});
  // Origin S marks routines that DB2 generates itself, for instance along with a distinct type.
  b.AddWhere(QStringLiteral("R.ORIGIN <> 'S'"));
  // Rows of type C describe the result and not a parameter; the function and method queries read
  // them through AddResultTypeJoin.
  b.AddWhere(QStringLiteral("RP.ROWTYPE <> 'C'"));
  b.AddWhere(QStringLiteral("R.ROUTINETYPE = '") + type + u'\'');
  // SELF is the implicit subject of a method and not a declared parameter. The test for null is
  // needed because comparing a null name with 'SELF' is neither true nor false in SQL, and a
  // parameter without a name would be dropped.
  b.AddWhere(QStringLiteral("(RP.PARMNAME <> 'SELF') OR (RP.PARMNAME IS NULL)"));
  AddField(b, QStringLiteral("RP.ROWTYPE"), QStringLiteral("TYPE"));
  AddField(b, QStringLiteral("RP.LOCATOR"), QStringLiteral("LOCATOR"));
  AddField(b, RTrim(QStringLiteral("RP.SCOPE_TABSCHEMA")), QStringLiteral("SCOPE_TABSCHEMA"));
  AddField(b, QStringLiteral("RP.SCOPE_TABNAME"), QStringLiteral("SCOPE_TABNAME"));
  AddField(b, QStringLiteral("RP.TRANSFORMGRPNAME"), QStringLiteral("TRANSFORM_GRPNAME"));
  AddField(b, QStringLiteral("RP.CAST_FUNCSCHEMA"), QStringLiteral("CAST_FUNCSCHEMA"));
  AddField(b, QStringLiteral("RP.CAST_FUNCSPECIFIC"), QStringLiteral("CAST_FUNCSPECIFIC"));
  // DEFAULT is a reserved word: the column is named quoted.
  if (db->IsServerVersion(9, 7, 0, 0))
    AddField(b, QStringLiteral("RP.\"DEFAULT\""), QStringLiteral("PARM_DEFAULT"));
  // Makes a number that is distinct within a routine from the row type and the ordinal. An input
  // parameter (P) with ordinal 2 gives 4 * 10000 + 2 = 40002, and an output parameter (O) with
  // ordinal 3 gives 30003. The ranges stay apart as long as ordinals are below 10000.
  AddField(b,
           QStringLiteral("(case RP.ROWTYPE when 'B' then 1 when 'C' then 2 when 'O' then 3 when 'P' then 4 "
                          "when 'R' then 5 else 0 end)*10000+RP.ORDINAL"),
           QStringLiteral("oid"));
  AddResultTypeColumns(b);
}

// Empty when the object does not offer the key name interface; DependencyName uses that as the
// sign to fall back to the ordinary name.
QString KeyNameOf(TMetaObject* routine) {
  IDB2KeynameInterface* keyed = DB2Keyname(routine);
  return keyed ? keyed->GetKeyName() : QString();
}

// The parameters of procedures or functions.
void BuildRoutineParameters(TBuilder& b, TDB2Database* db, TMetaObject* object, TVGObjectClass parameterClass,
                            TVGObjectClass routineClass, const QString& type) {
  // Procedures and functions sit directly in a schema, which makes three levels. Methods hang
  // under a type and need a fourth, so GetMethodParametersQuery has its own chain and shares only
  // AddParameterColumns.
  const TLevels levels = Levels3(object, parameterClass, routineClass, SchemaClass());
  TMetaObject* parameter = levels.L[0];
  TMetaObject* routine = levels.L[1];
  TMetaObject* schema = levels.L[2];
  AddField(b, RTrim(QStringLiteral("RP.ROUTINESCHEMA")), QStringLiteral("contcontname"));
  // The containing routine is identified by its specific name, because the parameters of two
  // overloads could not be told apart by the routine's name.
  AddField(b, QStringLiteral("RP.SPECIFICNAME"), QStringLiteral("contKeyName"));
  AddField(b, QStringLiteral("RP.PARMNAME"), QStringLiteral("name"));
  AddField(b, QStringLiteral("RP.REMARKS"), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.ROUTINEPARMS RP"));
  AddSystemFilter(b, db, QStringLiteral("RP.ROUTINESCHEMA"));
  // The ordinal keeps parameters in the order of the declaration. Names would not do, as a
  // parameter may have none.
  const QString key = QStringLiteral("RP.ORDINAL");
  // With a function as context the first level is empty, so the specific name and the schema are
  // compared and RP.ORDINAL sorts the rows. With only a schema, the routine's key goes in front of
  // the ordinal and keeps each parameter list together.
  AddLevelChain(b,
                {{QStringLiteral("RP.PARMNAME"), parameter, NameOf(parameter)},
                 {QStringLiteral("RP.SPECIFICNAME"), routine, KeyNameOf(routine)},
                 {RTrim(QStringLiteral("RP.ROUTINESCHEMA")), schema, NameOf(schema)}},
                {QString(), key, QStringLiteral("contKeyName, ") + key,
                 QStringLiteral("contcontname, contKeyName, ") + key});
  AddParameterColumns(b, db, type);
}

// ---------------------------------------------------------------------------------------------------
// Privileges

struct TGrantSource {
  // Columns is a finished select list that may hold several columns separated by commas, and
  // Condition a finished WHERE text with its values already escaped. An empty View tells the
  // caller that there is nothing to query.
  QString View;
  QString Columns;
  QString Condition;
};

// The view, privilege columns and condition of the grants on an object; empty for a kind without
// privileges. Every test is made, a later match replacing an earlier one.
TGrantSource GetGrantSource(TMetaObject* object) {
  // The object must not be null, since its namespace is read at once; GetObjectGrantsQuery checks
  // this before the call.
  TGrantSource source;
  // One pass over the format, so that a "%" in a name is never taken for a place marker.
  const auto cond = [](const char* format, const QString& first, const QString& second = QString()) {
    const QString text = QString::fromLatin1(format);
    // The schema and table space formats have only the first marker. They take the form with one
    // value, because QString warns when it is given a value that has no marker.
    return text.contains(QLatin1String("%2")) ? text.arg(LiteralText(first), LiteralText(second))
                                              : text.arg(LiteralText(first));
  };
  const QString tableColumns = QStringLiteral(
      "CONTROLAUTH, ALTERAUTH, DELETEAUTH, INDEXAUTH, INSERTAUTH, SELECTAUTH, REFAUTH, UPDATEAUTH");
  const char* tableCondition = "TABNAME = '%1' AND RTrim(TABSCHEMA) = '%2'";
  const QString schemaName = NameOf(object->GetNameSpace());
  if (IsOf(object, TDB2Index::StaticClass()))
    source = {QStringLiteral("INDEXAUTH"), QStringLiteral("CONTROLAUTH"),
              cond("INDNAME = '%1' AND RTrim(INDSCHEMA) = '%2'", object->GetName(), schemaName)};
  if (IsOf(object, TDB2Package::StaticClass()))
    source = {QStringLiteral("PACKAGEAUTH"), QStringLiteral("CONTROLAUTH, BINDAUTH, EXECUTEAUTH"),
              cond("PKGNAME = '%1' AND RTrim(PKGSCHEMA) = '%2'", object->GetName(), schemaName)};
  // Stays empty for an object that is not a routine, which skips the block below and keeps
  // whatever source was chosen so far.
  QString routineType;
  if (IsOf(object, TDB2Function::StaticClass())) routineType = QStringLiteral("F");
  if (IsOf(object, TDB2Procedure::StaticClass())) routineType = QStringLiteral("P");
  if (IsOf(object, TDB2Method::StaticClass())) routineType = QStringLiteral("M");
  if (!routineType.isEmpty()) {
    // A routine by its specific name; a method by the schema of its type.
    const QString name = LiteralText(KeyNameOf(object));
    const QString schema = LiteralText(schemaName);
    // A grant on all routines of a schema is stored with a null specific name; the second half of
    // the condition finds it, and the routine type keeps a grant on all functions from showing up
    // on a procedure. The values go in with one arg call, and the schema fills both of its
    // markers.
    source = {QStringLiteral("ROUTINEAUTH"), QStringLiteral("EXECUTEAUTH"),
              QStringLiteral("(SPECIFICNAME = '%1' AND RTrim(SCHEMA) = '%2') or (SPECIFICNAME is null AND "
                             "RTrim(SCHEMA) = '%2' AND ROUTINETYPE = '%3')")
                  .arg(name, schema, routineType)};
  }
  if (IsOf(object, TDB2Sequence::StaticClass()))
    source = {QStringLiteral("SEQUENCEAUTH"), QStringLiteral("USAGEAUTH, ALTERAUTH"),
              cond("SEQNAME = '%1' AND RTrim(SEQSCHEMA) = '%2'", object->GetName(), schemaName)};
  if (IsOf(object, TDB2Table::StaticClass()) || IsOf(object, TDB2View::StaticClass()) ||
      IsOf(object, TDB2MQTable::StaticClass()) || IsOf(object, TDB2Nickname::StaticClass()))
    source = {QStringLiteral("TABAUTH"), tableColumns, cond(tableCondition, object->GetName(), schemaName)};
  // The rows read are those of the object the alias stands for, under its base name and schema.
  // That fits TDB2Grant, which writes the target's name into the statement for a grant on an
  // alias.
  if (auto* alias = dynamic_cast<TDB2Synonym*>(object))
    source = {QStringLiteral("TABAUTH"), tableColumns,
              cond(tableCondition, alias->BaseObjectName, alias->BaseSchemaName)};
  if (IsOf(object, TDB2NameSpace::StaticClass()))
    source = {QStringLiteral("SCHEMAAUTH"), QStringLiteral("CREATEINAUTH, ALTERINAUTH, DROPINAUTH"),
              cond("RTrim(SCHEMANAME) = '%1'", object->GetName())};
  if (IsOf(object, TDB2TableSpace::StaticClass()))
    source = {QStringLiteral("TBSPACEAUTH"), QStringLiteral("USEAUTH"),
              cond("RTrim(TBSPACE) = '%1'", object->GetName())};
  return source;
}

// The grantees of one type letter over the seven authorization views; one grantee when given.
void AddGranteeNames(TBuilder& b, const QString& type, TMetaObject* grantee) {
  // DB2 keeps no list of its own of users and groups, since they come from the operating system.
  // Those shown are therefore the ones that hold at least one authority or privilege in these
  // views.
  static const char* const views[] = {"DBAUTH",  "TABAUTH",    "PACKAGEAUTH", "INDEXAUTH",
                                      "COLAUTH", "SCHEMAAUTH", "PASSTHRUAUTH"};
  bool first = true;
  for (const char* view : views) {
    // The separator goes between two parts, so the first round leaves it out. The other union
    // queries in this code use the same flag in the same way.
    if (!first) b.AddUnion(false);
    first = false;
    // Set anew in each part, because a grantee usually has many rows in one view. The conditions
    // below are repeated for the same reason: each part of a union has its own WHERE clause.
    b.SetDistinct(true);
    AddField(b, QStringLiteral("RTrim(GRANTEE)"), QStringLiteral("name"));
    b.SetFrom(QStringLiteral("SYSCAT.") + QLatin1String(view));
    b.AddWhere(QStringLiteral("GRANTEETYPE = '") + type + u'\'');
    if (grantee) AddEqual(b, QStringLiteral("GRANTEE"), grantee->GetName());
  }
  // Given once after the last part, so that it sorts the union as a whole by the output name its
  // parts share.
  b.SetOrderBy(QStringLiteral("name"));
}

// ---------------------------------------------------------------------------------------------------
// Dependencies

struct TDependencyPart {
  // Schema, Name and Type are SQL expressions with their alias already in place. Type is a column
  // only for TABDEP, whose rows cover several kinds of object; the other views get a quoted
  // letter.
  const char* View;
  const char* Alias;
  const char* Schema;
  const char* Name;
  const char* Type;
};

// The prefix in each expression must equal the Alias field, because the queries also build the
// names of the base columns from it: TD gives TD.BSCHEMA, TD.BNAME and TD.BTYPE.
const TDependencyPart kDependencyParts[] = {
    {"SYSCAT.TABDEP", "TD", "TD.TABSCHEMA", "TD.TABNAME", "TD.DTYPE"},
    // A routine is named by its specific name (ROUTINENAME holds it too, but is deprecated).
    {"SYSCAT.ROUTINEDEP", "RD", "RD.ROUTINESCHEMA", "RD.SPECIFICNAME", "'F'"},
    {"SYSCAT.INDEXDEP", "ID", "ID.INDSCHEMA", "ID.INDNAME", "'I'"},
    {"SYSCAT.PACKAGEDEP", "PD", "PD.PKGSCHEMA", "PD.PKGNAME", "'K'"},
    {"SYSCAT.TRIGDEP", "TR", "TR.TRIGSCHEMA", "TR.TRIGNAME", "'B'"},
};

// The prefix ref_ marks the object that depends on another, for instance a view found in
// SYSCAT.TABDEP. The prefix dep_ in the next function marks the object it depends on. Exchanging
// them would turn every dependency around.
void AddReferenceColumns(TBuilder& b, const QString& schema, const QString& name, const QString& type) {
  AddField(b, RTrim(schema), QStringLiteral("ref_contname"));
  AddField(b, name, QStringLiteral("ref_name"));
  AddField(b, type, QStringLiteral("ref_objtype"));
}

// The type is passed through as the catalog stores it, while the schema is trimmed like the one on
// the other side, so that both ends of a dependency can be matched by name.
void AddDependencyColumns(TBuilder& b, const QString& schema, const QString& name, const QString& type) {
  AddField(b, RTrim(schema), QStringLiteral("dep_contname"));
  AddField(b, name, QStringLiteral("dep_name"));
  AddField(b, type, QStringLiteral("dep_objtype"));
}

// Matches by inheritance, so the SQL and external variants count along with the general routine
// classes.
bool IsRoutineClass(TVGObjectClass cls) {
  return cls.InheritsFrom(TDB2Function::StaticClass()) || cls.InheritsFrom(TDB2Procedure::StaticClass()) ||
         cls.InheritsFrom(TDB2Method::StaticClass());
}

// The name under which the dependency views know an object: a routine's specific name (its key
// name), every other object's name.
QString DependencyName(TMetaObject* object) {
  // Without a key name the ordinary name is used, so a routine whose specific name has not been
  // read still yields a query.
  if (!IsRoutineClass(object->GetRefreshClass())) return object->GetName();
  const QString key = KeyNameOf(object);
  return key.isEmpty() ? object->GetName() : key;
}

// The dependency view and column prefix of an object class; both empty for a class without one.
void GetDependencyView(TVGObjectClass cls, QString& view, QString& prefix) {
  // Routines are recognised by inheritance, the other classes only by exact identity. A new class
  // derived from TDB2Table would need an entry of its own here, or its dependencies would not be
  // queried.
  const TClass* info = cls.Info();
  view.clear();
  prefix.clear();
  if (info == TDB2Table::StaticClass() || info == TDB2MQTable::StaticClass() ||
      info == TDB2View::StaticClass() || info == TDB2Nickname::StaticClass() ||
      info == TDB2Synonym::StaticClass()) {
    // The prefix is completed to column names by the caller: TAB gives TABSCHEMA and TABNAME, IND
    // gives INDSCHEMA and INDNAME.
    view = QStringLiteral("TABDEP");
    prefix = QStringLiteral("TAB");
  } else if (IsRoutineClass(cls)) {
    view = QStringLiteral("ROUTINEDEP");
    // For routines the prefix serves only the schema column, ROUTINESCHEMA. The name is compared
    // through SPECIFICNAME, which the caller chooses itself.
    prefix = QStringLiteral("ROUTINE");
  } else if (info == TDB2Index::StaticClass()) {
    view = QStringLiteral("INDEXDEP");
    prefix = QStringLiteral("IND");
  } else if (info == TDB2Package::StaticClass()) {
    view = QStringLiteral("PACKAGEDEP");
    prefix = QStringLiteral("PKG");
  } else if (info == TDB2Trigger::StaticClass()) {
    view = QStringLiteral("TRIGDEP");
    prefix = QStringLiteral("TRIG");
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2SelectQueryBuilder

QString TDB2SelectQueryBuilder::GetSQL(bool parenthesized) const {
  QString text = TSelectQueryBuilder::GetSQL(parenthesized);
  // An empty text has to stay empty, because it means that there is nothing to run. With a suffix
  // added it would look like a statement.
  if (text.isEmpty()) return text;
  // Both clauses belong to the statement as a whole and so come after everything the base class
  // composed, unions and order included. WITH UR selects uncommitted read, which lets the catalog
  // be read without waiting for the locks of running changes.
  if (FForFetchOnly) text += QStringLiteral(" FOR FETCH ONLY");
  if (FWithUR) text += QStringLiteral(" WITH UR");
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TDB2QueryManager: builder and dispatch

using M = TDB2QueryManager::TClassMethods;

const TDB2QueryManager::TClassMethods* GetDB2QueryManager() {
  // The cast relies on the class reference of TDB2QueryManager pointing to its own TClassMethods
  // structure.
  return static_cast<const TDB2QueryManager::TClassMethods*>(TDB2QueryManager::ClassRef().Get());
}

TSelectQueryBuilderClass M::GetSelectQueryBuilderClass() const {
  // Makes the list operations work with the builder that knows the two DB2 suffixes;
  // PrepareSelectQueryBuilder then finds it by its class.
  return TSelectQueryBuilderClass::Of<TDB2SelectQueryBuilder>();
}

void M::PrepareSelectQueryBuilder(TSelectQueryBuilder* builder, TMetaObject* object) const {
  TDBACoreQueryManager::TClassMethods::PrepareSelectQueryBuilder(builder, object);
  auto* db2Builder = dynamic_cast<TDB2SelectQueryBuilder*>(builder);
  auto* database = dynamic_cast<TDB2Database*>(object);
  // Only a DB2 database carries the setting. For another kind of object, or another builder, the
  // builder keeps its own default and nothing else changes.
  if (db2Builder && database) db2Builder->SetWithUR(database->UseUncommittedRead);
}

void M::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                             TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                             QString& text) const {
  using TOp = void (M::*)(TMetaObject*, TMetaDatabase*, int, QString&) const;
  using TRoutineOp = void (M::*)(TMetaObject*, TMetaDatabase*, int, TDB2RoutineKind, QString&) const;
  // Exactly one of Op and RoutineOp is set in each entry. RoutineKind is passed on only together
  // with RoutineOp; in the other entries rkSQL just fills the field.
  struct TEntry {
    const TClass* Kind;
    TOp Op;
    TRoutineOp RoutineOp;
    TDB2RoutineKind RoutineKind;
  };
  // The first match answers: the order puts each class before the classes it derives from.
  static const TEntry entries[] = {
      {TDB2EventMonitor::StaticClass(), &M::GetEventMonitorsQuery, nullptr, rkSQL},
      {TDB2SqlMethod::StaticClass(), nullptr, &M::GetMethodsQuery, rkSQL},
      {TDB2ExternalMethod::StaticClass(), nullptr, &M::GetMethodsQuery, rkExternal},
      {TDB2Package::StaticClass(), &M::GetPackagesQuery, nullptr, rkSQL},
      {TDB2BufferPool::StaticClass(), &M::GetBufferPoolsQuery, nullptr, rkSQL},
      {TDB2UDSType::StaticClass(), &M::GetStructuredTypesQuery, nullptr, rkSQL},
      {TDB2MQTable::StaticClass(), &M::GetMQTablesQuery, nullptr, rkSQL},
      {TDB2Nickname::StaticClass(), &M::GetNicknamesQuery, nullptr, rkSQL},
      {TDB2PackageStatement::StaticClass(), &M::GetPackageStatementsQuery, nullptr, rkSQL},
      {TDB2Wrapper::StaticClass(), &M::GetWrappersQuery, nullptr, rkSQL},
      {TDB2UDSAttribute::StaticClass(), &M::GetTypeAttributesQuery, nullptr, rkSQL},
      {TDB2EventTable::StaticClass(), &M::GetEventTablesQuery, nullptr, rkSQL},
      {TDB2DataSource::StaticClass(), &M::GetDataSourcesQuery, nullptr, rkSQL},
      {TDB2NickNameOption::StaticClass(), &M::GetNicknameOptionsQuery, nullptr, rkSQL},
      {TDB2DBPartitionGroup::StaticClass(), &M::GetPartitionGroupsQuery, nullptr, rkSQL},
      {TDB2DataSourceOption::StaticClass(), &M::GetDataSourceOptionsQuery, nullptr, rkSQL},
      {TDB2MethodParameter::StaticClass(), &M::GetMethodParametersQuery, nullptr, rkSQL},
      {TDB2ProcedureParameter::StaticClass(), &M::GetProcedureParametersQuery, nullptr, rkSQL},
      {TDB2FunctionParameter::StaticClass(), &M::GetFunctionParametersQuery, nullptr, rkSQL},
      {TDB2Container::StaticClass(), &M::GetContainersQuery, nullptr, rkSQL},
      {TDB2SqlFunction::StaticClass(), nullptr, &M::GetFunctionRoutinesQuery, rkSQL},
      {TDB2ExternalFunction::StaticClass(), nullptr, &M::GetFunctionRoutinesQuery, rkExternal},
      {TDB2SqlProcedure::StaticClass(), nullptr, &M::GetProcedureRoutinesQuery, rkSQL},
      {TDB2ExternalProcedure::StaticClass(), nullptr, &M::GetProcedureRoutinesQuery, rkExternal},
  };
  text.clear();
  for (const TEntry& entry : entries) {
    // InheritsFrom also matches a base class, so the position of an entry matters: a general class
    // placed before a class derived from it would take over that class's queries.
    if (!itemClass.InheritsFrom(entry.Kind)) continue;
    // The filter is not handed to these operations, so it has no influence on the lists in the
    // table above. The operation is called on this object, which is why the entries hold member
    // pointers.
    if (entry.Op)
      (this->*entry.Op)(object, database, flags, text);
    else
      (this->*entry.RoutineOp)(object, database, flags, entry.RoutineKind, text);
    return;
  }
  // Classes without an entry, tables and views among them, are left to the base class, which
  // receives the filter and the refreshed class unchanged.
  TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                            flags, filter, text);
}

// Each list operation composes on a builder of its own, prepared for the database, and answers an
// empty text for a database that is not a DB2 database.
#define DB2_BEGIN_QUERY(database)                \
  text.clear();                                  \
  TDB2Database* db = AsDB2(database);            \
  if (!db) return;                               \
  TBuilderPtr builder = CreateSelectBuilder(db); \
  TBuilder& b = *builder
// Reads the names b and text from the surrounding method. The opening macro declares b; the
// methods that make their builder by hand name it b for this reason. After the opening macro a
// method may also return early, and the text then stays empty.
#define DB2_END_QUERY() text = b.GetSQL()

// ---------------------------------------------------------------------------------------------------
// Schemas, tables and their parts

void M::GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           TMetadataFilter& filter, QString& text) const {
  DB2_BEGIN_QUERY(database);
  // A schema in the context means a single row. The database, or no context at all, gives the list
  // narrowed by the filter.
  const TLevels levels = Levels2(object, SchemaClass(), TDB2Database::ClassRef());
  AddField(b, QStringLiteral("RTrim(SCHEMANAME)"), QStringLiteral("NAME"));
  AddField(b, QStringLiteral("RTrim(OWNER)"), QStringLiteral("owner"));
  AddField(b, QStringLiteral("REMARKS"), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.SCHEMATA"));
  // Tests the raw column, as the first three characters are not affected by trailing blanks. It
  // holds for a single schema too, so a SYS schema is found only while system objects are shown.
  AddSystemFilter(b, db, QStringLiteral("SCHEMANAME"));
  if (TMetaObject* schema = levels.L[0]) {
    AddEqual(b, QStringLiteral("RTrim(SCHEMANAME)"), schema->GetName());
  } else {
    // The trimmed expression is compared with the list, because the names in the filter carry no
    // padding.
    b.AddInList(QStringLiteral("RTrim(SCHEMANAME)"), NameSpaceNames(filter), true);
    b.SetOrderBy(QStringLiteral("NAME"));
  }
  DB2_END_QUERY();
}

void M::GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Table::ClassRef(), SchemaClass());
  AddTableKindColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("T"), filter);
  // Tells in list loads already where the data, index and long columns of each table are stored,
  // without a detail load for every table.
  AddTableStorageColumns(b);
  if (IsDetail(flags)) {
    AddTableDetailColumns(b);
    // Names the structured type of a typed table. The schema is trimmed like other schema names,
    // which is why these two are not part of the shared list of columns.
    AddField(b, QStringLiteral("RTrim(T.ROWTYPESCHEMA)"), QStringLiteral("ROWTYPESCHEMA"));
    AddField(b, QStringLiteral("T.ROWTYPENAME"), QStringLiteral("ROWTYPENAME"));
  }
  DB2_END_QUERY();
}

void M::GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2View::ClassRef(), SchemaClass());
  // This operation receives no filter, so an empty one stands in for it. The same holds for the
  // other callers below that pass a fresh TMetadataFilter.
  AddTableKindColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("V"), TMetadataFilter());
  AddField(b, QStringLiteral("V.VALID"), QStringLiteral("VALID"));
  // The view's text and validity are kept in SYSCAT.VIEWS, while name, owner and comment come from
  // SYSCAT.TABLES. The join is made for list loads too, because VALID is selected there. As a left
  // join it cannot remove a view from the list.
  b.AddJoin(jkLeftOuter, QStringLiteral("SYSCAT.VIEWS V"),
            QStringLiteral("(T.TABSCHEMA = V.VIEWSCHEMA) AND (T.TABNAME = V.VIEWNAME)"));
  if (IsDetail(flags)) {
    AddField(b, QStringLiteral("V.TEXT"), QStringLiteral("Body"));
    AddField(b, QStringLiteral("T.CREATE_TIME"), QStringLiteral("CREATE_TIME"));
    AddSelfNamedColumns(
        b, QStringLiteral("V"),
        {QStringLiteral("VIEWCHECK"), QStringLiteral("READONLY"), QStringLiteral("QUALIFIER")});
  }
  DB2_END_QUERY();
}

namespace {

// (CASE (the number of constraints of the type covering the column) WHEN 1 THEN 'Y' ELSE 'N' END)
QString KeyMembership(const QString& type) {
  // The inner query refers to C, the alias of the outer query, and so works only in a statement
  // that reads SYSCAT.COLUMNS under that alias, as GetFieldsQuery does. It is evaluated for each
  // column. The constraint type is P for primary and U for unique keys.
  return QStringLiteral(
             "(CASE (SELECT COUNT(*) FROM SYSCAT.KEYCOLUSE KCU LEFT OUTER JOIN SYSCAT.TABCONST TC ON "
             "TC.CONSTNAME = KCU.CONSTNAME AND TC.TABSCHEMA = KCU.TABSCHEMA AND TC.TABNAME = KCU.TABNAME "
             "WHERE "
             "KCU.TABSCHEMA = C.TABSCHEMA AND KCU.TABNAME = C.TABNAME AND KCU.COLNAME = C.COLNAME AND "
             "TC.TYPE = "
             "'%1') WHEN 1 THEN 'Y' ELSE 'N' END)")
      .arg(type);
}

}  // namespace

void M::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels =
      Levels3(object, TDB2Field::ClassRef(), TMetaFieldContainer::ClassRef(), SchemaClass());
  // The middle level is the general field container and not TDB2Table, so columns are listed for
  // the other classes derived from it as well. Ordering by COLNO gives the sequence of the table
  // definition.
  TTableLevel level{QStringLiteral("TABSCHEMA"),
                    QStringLiteral("TABNAME"),
                    QStringLiteral("COLNAME"),
                    QStringLiteral("COLUMNS"),
                    QStringLiteral("C"),
                    QStringLiteral("COLNO"),
                    true,
                    false};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], filter);
  AddTypeColumns(b, QStringLiteral("C"), QStringLiteral("TYPESCHEMA"), QStringLiteral("TYPENAME"), true);
  // String units (a length counting code points: CODEUNITS32) since 10.5.
  if (db->IsServerVersion(10, 5, 0, 0)) {
    // These columns exist only in newer catalogs. On an older server their mere mention would make
    // the statement fail, so a column added to this query later needs the same kind of test.
    AddField(b, QStringLiteral("C.TYPESTRINGUNITS"), QStringLiteral("STRINGUNITS"));
    AddField(b, QStringLiteral("C.STRINGUNITSLENGTH"), QStringLiteral("STRINGUNITSLENGTH"));
  }
  // Selected in list loads too, so that key columns can be told from others without a detail load.
  AddField(b, KeyMembership(QStringLiteral("P")), QStringLiteral("IS_PRIMARY"));
  AddField(b, KeyMembership(QStringLiteral("U")), QStringLiteral("IS_UNIQUE"));
  AddField(b, QStringLiteral("C.NULLS"), QStringLiteral("NULLS"));
  if (IsDetail(flags)) {
    AddSelfNamedColumns(b, QStringLiteral("C"),
                        {QStringLiteral("COMPRESS"), QStringLiteral("DEFAULT"), QStringLiteral("GENERATED"),
                         QStringLiteral("TEXT"), QStringLiteral("IDENTITY"), QStringLiteral("LOGGED"),
                         QStringLiteral("COMPACT")});
    // The values DB2 makes itself besides identity and expression: row-begin, row-end and
    // transaction-start-ID columns since 10.1.
    // Row-change timestamps and implicitly hidden columns since 9.5.
    if (db->IsServerVersion(9, 5, 0, 0)) {
      AddField(b, QStringLiteral("C.ROWCHANGETIMESTAMP"), QStringLiteral("ROWCHANGETIMESTAMP"));
      AddField(b, QStringLiteral("C.HIDDEN"), QStringLiteral("HIDDEN"));
    }
    if (db->IsServerVersion(10, 1, 0, 0))
      AddSelfNamedColumns(
          b, QStringLiteral("C"),
          {QStringLiteral("ROWBEGIN"), QStringLiteral("ROWEND"), QStringLiteral("TRANSACTIONSTARTID")});
    AddField(b, RTrim(QStringLiteral("C.DL_FEATURES")), QStringLiteral("DL_FEATURES"));
    AddField(b, QStringLiteral("C.INLINE_LENGTH"), QStringLiteral("INLINELENGTH"));
    AddSelfNamedColumns(b, QStringLiteral("C"),
                        {QStringLiteral("SCOPE_TABSCHEMA"), QStringLiteral("SCOPE_TABNAME")});
    // The alias SEQ comes from the joins below and holds the options of an identity column. For
    // other columns these values are null.
    AddSelfNamedColumns(b, QStringLiteral("SEQ"),
                        {QStringLiteral("START"), QStringLiteral("INCREMENT"), QStringLiteral("CACHE"),
                         QStringLiteral("MINVALUE"), QStringLiteral("MAXVALUE"), QStringLiteral("CYCLE"),
                         QStringLiteral("ORDER")});
    // First step from an identity column to its sequence: this view gives the sequence's number. A
    // column that is no identity column has no row here, and the left join keeps it in the result.
    b.AddJoin(jkLeftOuter, QStringLiteral("SYSCAT.COLIDENTATTRIBUTES CID"),
              QStringLiteral(
                  "CID.COLNAME = C.COLNAME AND CID.TABNAME = C.TABNAME AND CID.TABSCHEMA = C.TABSCHEMA"));
    // Uses CID and so has to follow the join above. It must be a left join as well; an inner join
    // would remove every column without an identity.
    b.AddJoin(jkLeftOuter, QStringLiteral("SYSCAT.SEQUENCES SEQ"), QStringLiteral("SEQ.SEQID = CID.SEQID"));
  }
  DB2_END_QUERY();
}

void M::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                        QString& text) const {
  DB2_BEGIN_QUERY(database);
  // The container of an index is its table, so the two outer names are the table and the table's
  // schema. The schema of the index itself is selected further down.
  const TLevels levels = Levels3(object, TDB2Index::ClassRef(), TDB2Table::ClassRef(), SchemaClass());
  TTableLevel level{QStringLiteral("TABSCHEMA"),
                    QStringLiteral("TABNAME"),
                    QStringLiteral("INDNAME"),
                    QStringLiteral("INDEXES"),
                    QStringLiteral("IND"),
                    QString(),
                    true,
                    false};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  // The bare names are enough because SYSCAT.INDEXES is the only source here. Joining another view
  // would call for the alias IND wherever both have a column of the same name.
  AddSelfNamedColumns(
      b, QString(),
      {QStringLiteral("UNIQUERULE"), QStringLiteral("SYSTEM_REQUIRED"), QStringLiteral("INDEXTYPE")});
  if (IsDetail(flags)) {
    // An index can lie in another schema than its table. The shared columns carry only the table's
    // schema, so this one is needed to write the full name of the index.
    AddField(b, QStringLiteral("RTrim(INDSCHEMA)"), QStringLiteral("INDSCHEMA"));
    AddSelfNamedColumns(b, QString(),
                        {QStringLiteral("REVERSE_SCANS"), QStringLiteral("PCTFREE"),
                         QStringLiteral("MINPCTUSED"), QStringLiteral("CREATE_TIME")});
  }
  DB2_END_QUERY();
}

namespace {

// The key columns (included false) or the INCLUDE columns (included true) of indexes.
void BuildIndexColumns(TBuilder& b, TDB2Database* db, TMetaObject* object, bool included) {
  // Key columns and INCLUDE columns are rows of the same view. Both queries are therefore built
  // here and differ only in the last condition.
  const TLevels levels =
      Levels4(object, TDB2IndexPart::ClassRef(), TDB2Index::ClassRef(), TDB2Table::ClassRef(), SchemaClass());
  TPartLevel level{QStringLiteral("TABSCHEMA"),
                   QStringLiteral("TABNAME"),
                   QStringLiteral("INDNAME"),
                   QStringLiteral("COLNAME"),
                   QStringLiteral("INDEXCOLUSE"),
                   QStringLiteral("ICU"),
                   QStringLiteral("COLSEQ"),
                   false,
                   QString()};
  AddPartColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], levels.L[3]);
  // The index is matched by its own schema and name. This join also provides the alias IND, from
  // which AddPartColumns has already taken the schema and the table.
  b.AddJoinConditions(
      jkInner, QStringLiteral("SYSCAT.INDEXES IND"), QString(),
      {MakeConditionPair(QStringLiteral("ICU.INDNAME"), QStringLiteral("IND.INDNAME"), false, coEqual),
       MakeConditionPair(QStringLiteral("ICU.INDSCHEMA"), QStringLiteral("IND.INDSCHEMA"), false, coEqual)});
  AddField(b, QStringLiteral("ICU.COLORDER"), QStringLiteral("COLUMN_ORDER"));
  b.AddWhere(included ? QStringLiteral("ICU.COLORDER = 'I'") : QStringLiteral("ICU.COLORDER <> 'I'"));
}

}  // namespace

void M::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           QString& text) const {
  DB2_BEGIN_QUERY(database);
  BuildIndexColumns(b, db, object, false);
  DB2_END_QUERY();
}

void M::GetIncludedIndexColumnsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                     QString& text) const {
  DB2_BEGIN_QUERY(database);
  BuildIndexColumns(b, db, object, true);
  DB2_END_QUERY();
}

void M::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels3(object, TDB2ForeignKey::ClassRef(), TMetaTable::ClassRef(), SchemaClass());
  TTableLevel level{QStringLiteral("TABSCHEMA"),
                    QStringLiteral("TABNAME"),
                    QStringLiteral("CONSTNAME"),
                    QStringLiteral("REFERENCES"),
                    QStringLiteral("REF"),
                    QString(),
                    false,
                    false};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  // The parent table is read in list loads as well, since it tells what a foreign key points to.
  // The child table is already present as the container.
  AddField(b, QStringLiteral("RTrim(REFTABSCHEMA)"), QStringLiteral("REFTABSCHEMA"));
  AddField(b, QStringLiteral("REFTABNAME"), QStringLiteral("REFTABNAME"));
  if (IsDetail(flags)) {
    AddField(b, QStringLiteral("DELETERULE"), QStringLiteral("DELACT"));
    AddField(b, QStringLiteral("UPDATERULE"), QStringLiteral("UPDACT"));
    AddField(b, QStringLiteral("CREATE_TIME"), QStringLiteral("CREATE_TIME"));
    // The remark is kept with the constraint in SYSCAT.TABCONST. That is why the level above asks
    // for no comment, and why the comment arrives only with the details.
    AddField(b, QStringLiteral("TC.REMARKS"), QStringLiteral("comment"));
    // All three columns are compared because a constraint name is unique only within its table.
    // Two tables may both have a constraint FK1.
    b.AddJoin(jkInner, QStringLiteral("SYSCAT.TABCONST TC"),
              QStringLiteral("REF.CONSTNAME = TC.CONSTNAME AND REF.TABNAME = TC.TABNAME AND REF.TABSCHEMA = "
                             "TC.TABSCHEMA"));
  }
  DB2_END_QUERY();
}

void M::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels4(object, TDB2ForeignKeyPart::ClassRef(), TDB2ForeignKey::ClassRef(),
                                 TMetaTable::ClassRef(), SchemaClass());
  TPartLevel level{QStringLiteral("TABSCHEMA"),
                   QStringLiteral("TABNAME"),
                   QStringLiteral("CONSTNAME"),
                   QStringLiteral("COLNAME"),
                   QStringLiteral("KEYCOLUSE"),
                   QStringLiteral("KCU"),
                   QString(),
                   false,
                   QString()};
  AddPartColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], levels.L[3]);
  AddField(b, QStringLiteral("RCU.COLNAME"), QStringLiteral("REFFIELDNAME"));
  // The first of two steps to the referenced columns: the row for this foreign key names the
  // parent table and the parent key. The alias REF is used by the next join, so the order of the
  // two matters.
  b.AddJoin(
      jkLeftOuter, QStringLiteral("SYSCAT.REFERENCES REF"),
      QStringLiteral("REF.CONSTNAME = KCU.CONSTNAME AND REF.TABSCHEMA = KCU.TABSCHEMA AND REF.TABNAME = "
                     "KCU.TABNAME"));
  // The second step reads the columns of that parent key. It is the same view as KCU, this time
  // under the alias RCU and for the parent table.
  b.AddJoin(
      jkLeftOuter, QStringLiteral("SYSCAT.KEYCOLUSE RCU"),
      QStringLiteral("RCU.CONSTNAME = REF.REFKEYNAME AND RCU.TABSCHEMA = REF.REFTABSCHEMA AND RCU.TABNAME = "
                     "REF.REFTABNAME"));
  // Pairs the columns by their position in the two keys. For a key of two columns the joins alone
  // would give 2 * 2 = 4 rows; with this condition the first column meets the first and the second
  // the second, which leaves 2.
  b.AddWhere(QStringLiteral("(KCU.COLSEQ = RCU.COLSEQ)"));
  DB2_END_QUERY();
}

void M::GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels3(object, TDB2Check::ClassRef(), TDB2Table::ClassRef(), SchemaClass());
  TTableLevel level{QStringLiteral("TABSCHEMA"),
                    QStringLiteral("TABNAME"),
                    QStringLiteral("CONSTNAME"),
                    QStringLiteral("CHECKS"),
                    QStringLiteral("CH"),
                    QString(),
                    false,
                    false};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  // SYSCAT.CHECKS also keeps functional dependencies and checks that DB2 generates itself, under
  // other letters.
  b.AddWhere(QStringLiteral("TYPE = 'C'"));
  if (IsDetail(flags)) {
    AddField(b, QStringLiteral("CH.TEXT"), QStringLiteral("BODY"));
    AddField(b, QStringLiteral("CREATE_TIME"), QStringLiteral("CREATE_TIME"));
  }
  DB2_END_QUERY();
}

void M::GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                         QString& text) const {
  DB2_BEGIN_QUERY(database);
  // A trigger is listed under the table or view it acts on, so the container is again the general
  // field container.
  const TLevels levels =
      Levels3(object, TDB2Trigger::ClassRef(), TMetaFieldContainer::ClassRef(), SchemaClass());
  TTableLevel level{QStringLiteral("TABSCHEMA"),
                    QStringLiteral("TABNAME"),
                    QStringLiteral("TRIGNAME"),
                    QStringLiteral("TRIGGERS"),
                    QStringLiteral("TR"),
                    QString(),
                    true,
                    false};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  if (IsDetail(flags)) {
    // The trigger's own schema, which may differ from that of its table in contcontname.
    // GetIndexesQuery does the same for indexes.
    AddField(b, QStringLiteral("RTrim(TR.TRIGSCHEMA)"), QStringLiteral("TRIGSCHEMA"));
    AddField(b, QStringLiteral("TR.TRIGTIME"), QStringLiteral("TRIGTYPE"));
    AddSelfNamedColumns(
        b, QStringLiteral("TR"),
        {QStringLiteral("TRIGEVENT"), QStringLiteral("GRANULARITY"), QStringLiteral("VALID"),
         QStringLiteral("CREATE_TIME"), QStringLiteral("FUNC_PATH"), QStringLiteral("QUALIFIER")});
    AddField(b, QStringLiteral("TR.TEXT"), QStringLiteral("BODY"));
  }
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Types, sequences, aliases, materialized query tables

void M::GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                        QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Domain::ClassRef(), SchemaClass());
  AddSchemaObjectColumns(b, db, QStringLiteral("TYPESCHEMA"), QStringLiteral("TYPENAME"),
                         QStringLiteral("DATATYPES"), QStringLiteral("T"), levels.L[0], levels.L[1],
                         TMetadataFilter());
  // For a distinct type the source type is the type it is based on, so it fills the same output
  // columns that describe the type of a table column. The empty alias is enough because there is
  // no join.
  AddTypeColumns(b, QString(), QStringLiteral("SOURCESCHEMA"), QStringLiteral("SOURCENAME"), false);
  if (IsDetail(flags))
    AddSelfNamedColumns(b, QString(), {QStringLiteral("CREATE_TIME"), QStringLiteral("ALTER_TIME")});
  // SYSCAT.DATATYPES holds all kinds of type: T marks distinct types, and R the structured types
  // read by the next query.
  b.AddWhere(QStringLiteral("METATYPE = 'T'"));
  DB2_END_QUERY();
}

void M::GetStructuredTypesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2UDSType::ClassRef(), SchemaClass());
  AddSchemaObjectColumns(b, db, QStringLiteral("TYPESCHEMA"), QStringLiteral("TYPENAME"),
                         QStringLiteral("DATATYPES"), QStringLiteral("T"), levels.L[0], levels.L[1],
                         TMetadataFilter());
  if (IsDetail(flags)) {
    AddSelfNamedColumns(b, QStringLiteral("T"),
                        {QStringLiteral("CREATE_TIME"), QStringLiteral("ALTER_TIME")});
    // For a structured type these are read only with the details and one by one, because LENGTH,
    // SCALE and CODEPAGE stand in the list below under the alias T.
    AddField(b, QStringLiteral("RTrim(T.SOURCESCHEMA)"), QStringLiteral("SOURCE_SCHEMA"));
    AddField(b, QStringLiteral("T.SOURCENAME"), QStringLiteral("SOURCE_NAME"));
    AddSelfNamedColumns(
        b, QStringLiteral("T"),
        {QStringLiteral("LENGTH"), QStringLiteral("INSTANTIABLE"), QStringLiteral("WITH_FUNC_ACCESS"),
         QStringLiteral("FINAL"), QStringLiteral("INLINE_LENGTH"), QStringLiteral("SCALE"),
         QStringLiteral("CODEPAGE"), QStringLiteral("NATURAL_INLINE_LENGTH")});
    AddField(b, QStringLiteral("RTrim(H.SUPER_SCHEMA)"), QStringLiteral("SUPER_SCHEMA"));
    AddField(b, QStringLiteral("H.SUPER_NAME"), QStringLiteral("SUPER_NAME"));
    AddField(b, QStringLiteral("RTrim(H.ROOT_SCHEMA)"), QStringLiteral("ROOT_SCHEMA"));
    AddField(b, QStringLiteral("H.ROOT_NAME"), QStringLiteral("ROOT_NAME"));
    // Adds the direct supertype and the root of the hierarchy. A type that has no row there stays
    // in the result with nulls, which an inner join would not allow.
    b.AddJoin(jkLeftOuter, QStringLiteral("SYSCAT.HIERARCHIES H"),
              QStringLiteral("RTrim(H.SUB_SCHEMA) = RTrim(T.TYPESCHEMA) AND H.SUB_NAME = T.TYPENAME"));
  }
  b.AddWhere(QStringLiteral("T.METATYPE = 'R'"));
  DB2_END_QUERY();
}

void M::GetTypeAttributesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels =
      Levels3(object, TDB2UDSAttribute::ClassRef(), TDB2UDSType::ClassRef(), SchemaClass());
  // The type takes the place of the table in this level, and ORDINAL gives the attributes in the
  // order of their declaration.
  TTableLevel level{QStringLiteral("TYPESCHEMA"),
                    QStringLiteral("TYPENAME"),
                    QStringLiteral("ATTR_NAME"),
                    QStringLiteral("ATTRIBUTES"),
                    QStringLiteral("A"),
                    QStringLiteral("ORDINAL"),
                    false,
                    false};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  if (IsDetail(flags)) {
    // For an inherited attribute this is the type that first introduced it. It should not be
    // confused with SOURCE_SCHEMA and SOURCE_NAME, which AddTypeColumns adds below and which give
    // the attribute's data type.
    AddField(b, QStringLiteral("RTrim(SOURCE_TYPESCHEMA)"), QStringLiteral("SOURCE_TYPESCHEMA"));
    AddSelfNamedColumns(
        b, QString(),
        {QStringLiteral("SOURCE_TYPENAME"), QStringLiteral("LOGGED"), QStringLiteral("COMPACT")});
    AddField(b, QStringLiteral("RTrim(DL_FEATURES)"), QStringLiteral("DL_FEATURES"));
    AddTypeColumns(b, QString(), QStringLiteral("ATTR_TYPESCHEMA"), QStringLiteral("ATTR_TYPENAME"), true);
  }
  DB2_END_QUERY();
}

void M::GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Sequence::ClassRef(), SchemaClass());
  AddSchemaObjectColumns(b, db, QStringLiteral("SEQSCHEMA"), QStringLiteral("SEQNAME"),
                         QStringLiteral("SEQUENCES"), QStringLiteral("SEQ"), levels.L[0], levels.L[1],
                         TMetadataFilter());
  AddField(b, QStringLiteral("SEQ.SEQTYPE"), QStringLiteral("SEQTYPE"));
  // DB2 also keeps a sequence for each identity column, under another type letter. Those are made
  // by the system, so they are listed only while system objects are shown.
  if (!db->GetShowSysObjects()) b.AddWhere(QStringLiteral("SEQ.SEQTYPE = 'S'"));
  if (IsDetail(flags)) {
    AddSelfNamedColumns(b, QStringLiteral("SEQ"),
                        {QStringLiteral("ORIGIN"), QStringLiteral("START"), QStringLiteral("INCREMENT"),
                         QStringLiteral("MINVALUE"), QStringLiteral("MAXVALUE"), QStringLiteral("CYCLE"),
                         QStringLiteral("CACHE"), QStringLiteral("ORDER"), QStringLiteral("CREATE_TIME"),
                         QStringLiteral("ALTER_TIME"), QStringLiteral("PRECISION")});
    AddField(b, QStringLiteral("D.TYPENAME"), QStringLiteral("DATATYPE"));
    // The sequence row holds only the number of its data type; the join turns it into a name.
    b.AddJoin(jkInner, QStringLiteral("SYSCAT.DATATYPES D"), QStringLiteral("D.TYPEID = SEQ.DATATYPEID"));
  }
  b.SetOrderBy(QStringLiteral("NAME"));
  DB2_END_QUERY();
}

void M::GetSynonymsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                         QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Synonym::ClassRef(), SchemaClass());
  AddTableKindColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("A"), TMetadataFilter());
  // The columns starting with BASE_ name the object that the alias stands for. They are read in
  // list loads as well, so an alias knows its target without a detail load.
  AddField(b, QStringLiteral("RTrim(BASE_TABSCHEMA)"), QStringLiteral("BASE_SCHEMA_NAME"));
  AddField(b, QStringLiteral("BASE_TABNAME"), QStringLiteral("BASE_OBJECT_NAME"));
  AddField(b, QStringLiteral("CREATE_TIME"), QStringLiteral("CREATE_TIME"));
  DB2_END_QUERY();
}

void M::GetMQTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2MQTable::ClassRef(), SchemaClass());
  AddTableKindColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("S"), TMetadataFilter());
  // Unlike the table query, storage columns are left to the detail load here, together with the
  // defining query.
  if (IsDetail(flags)) {
    AddTableStorageColumns(b);
    AddTableDetailColumns(b);
    AddField(b, QStringLiteral("V.TEXT"), QStringLiteral("BODY"));
    AddSelfNamedColumns(b, QStringLiteral("V"),
                        {QStringLiteral("VIEWCHECK"), QStringLiteral("READONLY"), QStringLiteral("VALID"),
                         QStringLiteral("QUALIFIER")});
    // The query that defines the table is stored in SYSCAT.VIEWS. The inner join is made only for
    // details, so the list contains every row of type S, whether or not it has a match there.
    b.AddJoin(jkInner, QStringLiteral("SYSCAT.VIEWS V"),
              QStringLiteral("RTrim(V.VIEWSCHEMA) = RTrim(T.TABSCHEMA) AND V.VIEWNAME = T.TABNAME"));
  }
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Routines and parameters

void M::GetProcedureRoutinesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  TDB2RoutineKind kind, QString& text) const {
  DB2_BEGIN_QUERY(database);
  // Three levels are split, but only the procedure and its schema are used. The database at the
  // top adds no condition.
  const TLevels levels = Levels3(object, TDB2Procedure::ClassRef(), SchemaClass(), TDB2Database::ClassRef());
  AddRoutineColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("P"), kind);
  if (IsDetail(flags)) AddRoutineDetailColumns(b, QStringLiteral("R"));
  DB2_END_QUERY();
}

void M::GetFunctionRoutinesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                 TDB2RoutineKind kind, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Function::ClassRef(), SchemaClass());
  AddRoutineColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("F"), kind);
  AddResultTypeColumns(b);
  // Stands outside the detail test, because the result type columns added just above are part of
  // the list load too. Without the join their alias RP would be unknown.
  AddResultTypeJoin(b);
  if (IsDetail(flags)) AddRoutineDetailColumns(b, QStringLiteral("R"));
  DB2_END_QUERY();
}

void M::GetMethodsQuery(TMetaObject* object, TMetaDatabase* database, int flags, TDB2RoutineKind kind,
                        QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels3(object, TDB2Method::ClassRef(), TDB2UDSType::ClassRef(), SchemaClass());
  // A method belongs to a type, and its containers come from the SUBJECT columns, not from the
  // routine's own schema. AddRoutineColumns knows only a routine directly in a schema, so its
  // columns and conditions are repeated here in a form that suits a type.
  TMetaObject* method = levels.L[0];
  TMetaObject* type = levels.L[1];
  TMetaObject* schema = levels.L[2];
  AddField(b, QStringLiteral("RTrim(R.SUBJECT_TYPESCHEMA)"), QStringLiteral("contcontname"));
  AddField(b, QStringLiteral("R.SUBJECT_TYPENAME"), QStringLiteral("contname"));
  AddField(b, QStringLiteral("R.ROUTINENAME"), QStringLiteral("name"));
  AddField(b, QStringLiteral("R.SPECIFICNAME"), QStringLiteral("Keyname"));
  AddField(b, QStringLiteral("R.REMARKS"), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.ROUTINES R"));
  AddSystemFilter(b, db, QStringLiteral("R.SUBJECT_TYPESCHEMA"));
  // With a type as context the type and its schema are compared and the rows are sorted by name.
  // With one method its specific name is compared too, ahead of the others, and no order is set.
  AddLevelChain(b,
                {{QStringLiteral("R.SPECIFICNAME"), method, KeyNameOf(method)},
                 {QStringLiteral("R.SUBJECT_TYPENAME"), type, NameOf(type)},
                 {QStringLiteral("RTrim(R.SUBJECT_TYPESCHEMA)"), schema, NameOf(schema)}},
                {QString(), QStringLiteral("name"), QStringLiteral("contname, name"),
                 QStringLiteral("contcontname, contname, name")});
  AddField(b, QStringLiteral("R.ROUTINENAME"), QStringLiteral("CALLNAME"));
  AddField(b, QStringLiteral("R.LANGUAGE"), QStringLiteral("LANGUAGE"));
  AddField(b, QStringLiteral("R.DEFINER"), QStringLiteral("owner"));
  AddField(b, QStringLiteral("R.SPECIFICNAME"), QStringLiteral("SPECIFICNAME"));
  b.AddWhere(QStringLiteral("R.ROUTINETYPE = 'M'"));
  // Separates SQL methods from external ones in the same way as for procedures and functions.
  b.AddWhere(QStringLiteral("R.ORIGIN = '") + OriginLetter(kind) + u'\'');
  AddResultTypeJoin(b);
  AddResultTypeColumns(b);
  if (IsDetail(flags)) AddRoutineDetailColumns(b, QStringLiteral("R"));
  DB2_END_QUERY();
}

void M::GetProcedureParametersQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  DB2_BEGIN_QUERY(database);
  // Everything specific to procedures lies in the two classes, which tell how to split the
  // context, and in the letter P, which is compared with the joined routine.
  BuildRoutineParameters(b, db, object, TDB2ProcedureParameter::ClassRef(), TDB2Procedure::ClassRef(),
                         QStringLiteral("P"));
  DB2_END_QUERY();
}

void M::GetFunctionParametersQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  DB2_BEGIN_QUERY(database);
  BuildRoutineParameters(b, db, object, TDB2FunctionParameter::ClassRef(), TDB2Function::ClassRef(),
                         QStringLiteral("F"));
  DB2_END_QUERY();
}

void M::GetMethodParametersQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels4(object, TDB2MethodParameter::ClassRef(), TDB2Method::ClassRef(),
                                 TDB2UDSType::ClassRef(), SchemaClass());
  TMetaObject* parameter = levels.L[0];
  TMetaObject* method = levels.L[1];
  TMetaObject* type = levels.L[2];
  TMetaObject* schema = levels.L[3];
  // The outermost name is the schema of the routine and the next one the type of the method, which
  // the parameter row does not hold. It is read from the joined routine.
  AddField(b, QStringLiteral("RTrim(RP.ROUTINESCHEMA)"), QStringLiteral("contcontcontname"));
  AddField(b, QStringLiteral("R.SUBJECT_TYPENAME"), QStringLiteral("contcontname"));
  AddSystemFilter(b, db, QStringLiteral("RP.ROUTINESCHEMA"));
  AddField(b, QStringLiteral("RP.SPECIFICNAME"), QStringLiteral("contKeyname"));
  AddField(b, QStringLiteral("RP.PARMNAME"), QStringLiteral("name"));
  AddField(b, QStringLiteral("RP.REMARKS"), QStringLiteral("comment"));
  b.SetFrom(QStringLiteral("SYSCAT.ROUTINEPARMS RP"));
  const QString key = QStringLiteral("RP.ORDINAL");
  // Four levels need five orders. With a type as context the third entry applies: the specific
  // name first, then the ordinal, so that the parameters of each method stay together.
  AddLevelChain(b,
                {{QStringLiteral("RP.PARMNAME"), parameter, NameOf(parameter)},
                 {QStringLiteral("RP.SPECIFICNAME"), method, KeyNameOf(method)},
                 {QStringLiteral("R.SUBJECT_TYPENAME"), type, NameOf(type)},
                 {QStringLiteral("RTrim(RP.ROUTINESCHEMA)"), schema, NameOf(schema)}},
                {QString(), key, QStringLiteral("contKeyname, ") + key,
                 QStringLiteral("contcontname, contKeyname, ") + key,
                 QStringLiteral("contcontcontname, contcontname, contKeyname, ") + key});
  // Must not be left out or replaced: it adds the join that defines R, which the columns and
  // conditions above already use.
  AddParameterColumns(b, db, QStringLiteral("M"));
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Storage

void M::GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TMetaTableSpace::ClassRef(), TDB2Database::ClassRef());
  AddServerObjectColumns(b, QStringLiteral("TBSPACE"), QStringLiteral("TABLESPACES"), QStringLiteral("TB"),
                         levels.L[0], false, true, true);
  if (IsDetail(flags)) {
    AddSelfNamedColumns(
        b, QStringLiteral("TB"),
        {QStringLiteral("CREATE_TIME"), QStringLiteral("TBSPACETYPE"), QStringLiteral("DATATYPE"),
         QStringLiteral("OVERHEAD"), QStringLiteral("TRANSFERRATE"), QStringLiteral("DBPGNAME"),
         QStringLiteral("DROP_RECOVERY"), QStringLiteral("EXTENTSIZE"), QStringLiteral("PREFETCHSIZE"),
         QStringLiteral("PAGESIZE")});
    AddSelfNamedColumns(b, QString(), {QStringLiteral("BPNAME")});
    // The table space row holds only the number of its buffer pool; this join supplies the name
    // that is selected as BPNAME.
    b.AddJoin(jkInner, QStringLiteral("SYSCAT.BUFFERPOOLS BP"),
              QStringLiteral("BP.BUFFERPOOLID = TB.BUFFERPOOLID"));
    // The file system caching state is not read from the catalog view but from a snapshot
    // function. The inner query refers to TB.TBSPACE of the current row; where the snapshot has no
    // entry for that table space, the value is null.
    AddField(b,
             QStringLiteral(
                 "(SELECT FS_CACHING FROM TABLE (SNAP_GET_TBSP('', -1)) ADV_TS WHERE (ADV_TS.TBSP_NAME = "
                 "TB.TBSPACE))"),
             QStringLiteral("IGNORE_FILE_SYSTEM_CACHING"));
  }
  DB2_END_QUERY();
}

void M::GetContainersQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  DB2_BEGIN_QUERY(database);
  // Containers are read only for one given table space. For any other context this leaves before
  // the text is taken from the builder, so the answer is empty and not a list of all containers.
  if (!IsOf(object, TDB2TableSpace::StaticClass())) return;
  const bool snapshotView = db->IsServerVersion(9, 0, 0, 0);
  // The snapshot comes from an administrative view from version 9 on and from a table function
  // before that. Of the columns used here only the table space name is called differently, so one
  // variable covers both the selected column and the condition.
  const QString spaceColumn =
      snapshotView ? QStringLiteral("TS.TBSP_NAME") : QStringLiteral("TS.TABLESPACE_NAME");
  AddField(b, QStringLiteral("TS.CONTAINER_NAME"), QStringLiteral("NAME"));
  AddField(b, spaceColumn, QStringLiteral("CONTNAME"));
  AddField(b, QStringLiteral("TS.CONTAINER_TYPE"), QStringLiteral("CONTAINER_TYPE"));
  AddField(b, QStringLiteral("TS.TOTAL_PAGES"), QStringLiteral("TOTALPAGES"));
  AddField(b, QStringLiteral("TS.USABLE_PAGES"), QStringLiteral("USABLEPAGES"));
  AddField(b, QStringLiteral("TS.ACCESSIBLE"), QStringLiteral("ACCESSIBLE"));
  b.SetFrom(snapshotView ? QStringLiteral("SYSIBMADM.SNAPCONTAINER TS")
                         : QStringLiteral("TABLE(SYSPROC.SNAPSHOT_CONTAINER('', 0)) TS"));
  AddEqual(b, spaceColumn, object->GetName());
  DB2_END_QUERY();
}

void M::GetBufferPoolsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2BufferPool::ClassRef(), TDB2Database::ClassRef());
  // The view is read with neither owner nor comment, and with distinct names, as the three
  // switches at the end say.
  AddServerObjectColumns(b, QStringLiteral("BPNAME"), QStringLiteral("BUFFERPOOLS"), QStringLiteral("BP"),
                         levels.L[0], true, false, false);
  if (IsDetail(flags))
    AddSelfNamedColumns(
        b, QString(),
        {QStringLiteral("BUFFERPOOLID"), QStringLiteral("NGNAME"), QStringLiteral("NPAGES"),
         QStringLiteral("PAGESIZE"), QStringLiteral("BLOCKSIZE"), QStringLiteral("NUMBLOCKPAGES")});
  DB2_END_QUERY();
}

void M::GetPartitionGroupsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2DBPartitionGroup::ClassRef(), TDB2Database::ClassRef());
  AddServerObjectColumns(b, QStringLiteral("DBPGNAME"), QStringLiteral("DBPARTITIONGROUPS"),
                         QStringLiteral("DBP"), levels.L[0], false, true, true);
  if (IsDetail(flags)) AddField(b, QStringLiteral("DBP.CREATE_TIME"), QStringLiteral("CREATE_TIME"));
  DB2_END_QUERY();
}

void M::GetPartitionNumbersQuery(TMetaObject* group, TMetaDatabase* database, QString& text) const {
  DB2_BEGIN_QUERY(database);
  // Gives one row for each partition of the group, with its number under NAME. The group's own
  // columns come from GetPartitionGroupsQuery.
  AddValuesOf(b, QStringLiteral("DBPARTITIONNUM"), QStringLiteral("SYSCAT.DBPARTITIONGROUPDEF"),
              QStringLiteral("DBPGNAME"), group);
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Packages and event monitors

void M::GetPackagesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Package::ClassRef(), SchemaClass());
  AddSchemaObjectColumns(b, db, QStringLiteral("PKGSCHEMA"), QStringLiteral("PKGNAME"),
                         QStringLiteral("PACKAGES"), QStringLiteral("P"), levels.L[0], levels.L[1],
                         TMetadataFilter());
  // The shared helper filters by schema only. Packages whose own name starts with SYS can lie in
  // another schema, so the name is tested as well.
  if (!db->GetShowSysObjects()) b.AddWhere(QStringLiteral("Left(PKGNAME, 3) <> 'SYS'"));
  if (IsDetail(flags)) {
    AddSelfNamedColumns(b, QString(), {QStringLiteral("BOUNDBY")});
    AddField(b, QStringLiteral("RTrim(DEFAULT_SCHEMA)"), QStringLiteral("DEFAULT_SCHEMA"));
    static const QStringList columns = {
        "VALID",          "UNIQUE_ID",        "TOTAL_SECT", "FORMAT",          "ISOLATION",
        "BLOCKING",       "INSERT_BUF",       "LANG_LEVEL", "QUERYOPT",        "EXPLAIN_LEVEL",
        "EXPLAIN_MODE",   "EXPLAIN_SNAPSHOT", "SQLWARN",    "SQLMATHWARN",     "EXPLICIT_BIND_TIME",
        "LAST_BIND_TIME", "CODEPAGE",         "DEGREE",     "MULTINODE_PLANS", "INTRA_PARALLEL",
        "VALIDATE",       "DYNAMICRULES",     "SQLERROR",   "REFRESHAGE",      "TRANSFORMGROUP"};
    // No alias is needed, as SYSCAT.PACKAGES is the only source of this query.
    AddSelfNamedColumns(b, QString(), columns);
  }
  DB2_END_QUERY();
}

void M::GetPackageStatementsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels =
      Levels3(object, TDB2PackageStatement::ClassRef(), TDB2Package::ClassRef(), SchemaClass());
  // The last value makes this the one level whose name is compared as a number, since STMTNO is
  // numeric. The rows are ordered by section number and not by statement number.
  TTableLevel level{QStringLiteral("PKGSCHEMA"),
                    QStringLiteral("PKGNAME"),
                    QStringLiteral("STMTNO"),
                    QStringLiteral("STATEMENTS"),
                    QStringLiteral("C"),
                    QStringLiteral("SECTNO"),
                    false,
                    true};
  AddTableObjectColumns(b, db, level, levels.L[0], levels.L[1], levels.L[2], TMetadataFilter());
  // The statement's text is left to the detail load, so that listing a package does not fetch all
  // of its SQL.
  if (IsDetail(flags)) AddField(b, QStringLiteral("TEXT"), QStringLiteral("BODY"));
  DB2_END_QUERY();
}

void M::GetEventMonitorsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2EventMonitor::ClassRef(), TDB2Database::ClassRef());
  // Event monitors belong to the database and have no schema, so the system filter does not apply
  // to them.
  AddServerObjectColumns(b, QStringLiteral("EVMONNAME"), QStringLiteral("EVENTMONITORS"),
                         QStringLiteral("EM"), levels.L[0], false, true, true);
  if (IsDetail(flags))
    AddSelfNamedColumns(
        b, QString(),
        {QStringLiteral("TARGET_TYPE"), QStringLiteral("TARGET"), QStringLiteral("MAXFILES"),
         QStringLiteral("MAXFILESIZE"), QStringLiteral("BUFFERSIZE"), QStringLiteral("IO_MODE"),
         QStringLiteral("WRITE_MODE"), QStringLiteral("AUTOSTART"), QStringLiteral("MONSCOPE"),
         QStringLiteral("EVMON_ACTIVATES"), QStringLiteral("DBPARTITIONNUM")});
  DB2_END_QUERY();
}

void M::GetEventTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2EventTable::ClassRef(), TDB2EventMonitor::ClassRef());
  AddField(b, QStringLiteral("EVT.TABNAME"), QStringLiteral("NAME"));
  AddField(b, QStringLiteral("EVT.EVMONNAME"), QStringLiteral("CONTNAME"));
  b.SetFrom(QStringLiteral("SYSCAT.EVENTTABLES EVT"));
  // One table is matched together with its monitor. With only a monitor given its tables are
  // listed, and with neither the tables of all monitors.
  if (levels.L[0]) {
    AddEqual(b, QStringLiteral("EVMONNAME"), NameOf(levels.L[1]));
    AddEqual(b, QStringLiteral("TABNAME"), levels.L[0]->GetName());
  } else {
    if (levels.L[1]) AddEqual(b, QStringLiteral("EVMONNAME"), levels.L[1]->GetName());
    b.SetOrderBy(QStringLiteral("NAME"));
  }
  if (IsDetail(flags)) {
    AddField(b, QStringLiteral("PCTDEACTIVATE"), QStringLiteral("PCTDEACTIVATE"));
    // The container here is the monitor, so the schema in which the event table lies has to be
    // selected separately.
    AddField(b, QStringLiteral("RTrim(TABSCHEMA)"), QStringLiteral("TABSCHEMA"));
    AddField(b, QStringLiteral("LOGICAL_GROUP"), QStringLiteral("LOGICAL_GROUP"));
  }
  DB2_END_QUERY();
}

void M::GetEventsQuery(TMetaObject* monitor, TMetaDatabase* database, QString& text) const {
  DB2_BEGIN_QUERY(database);
  // A monitor can record several types of event, and each of them is one row.
  AddValuesOf(b, QStringLiteral("TYPE"), QStringLiteral("SYSCAT.EVENTS"), QStringLiteral("EVMONNAME"),
              monitor);
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Federation

void M::GetWrappersQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Wrapper::ClassRef(), TDB2Database::ClassRef());
  AddServerObjectColumns(b, QStringLiteral("WRAPNAME"), QStringLiteral("WRAPPERS"), QStringLiteral("WR"),
                         levels.L[0], false, false, true);
  if (IsDetail(flags)) {
    AddSelfNamedColumns(
        b, QStringLiteral("WR"),
        {QStringLiteral("WRAPTYPE"), QStringLiteral("WRAPVERSION"), QStringLiteral("LIBRARY")});
    // The options come with the details, one row for each. A wrapper with three options gives
    // three rows that repeat its own columns, and one without options a single row with null in
    // OPTION and SETTING. Whoever reads the result has to expect several rows for one wrapper.
    AddSelfNamedColumns(b, QStringLiteral("WO"), {QStringLiteral("OPTION"), QStringLiteral("SETTING")});
    b.AddJoin(jkLeftOuter, QStringLiteral("SYSCAT.WRAPOPTIONS WO"),
              QStringLiteral("WR.WRAPNAME = WO.WRAPNAME"));
  }
  DB2_END_QUERY();
}

void M::GetDataSourcesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2DataSource::ClassRef(), TDB2Wrapper::ClassRef());
  AddField(b, QStringLiteral("SRV.SERVERNAME"), QStringLiteral("NAME"));
  AddField(b, QStringLiteral("SRV.WRAPNAME"), QStringLiteral("CONTNAME"));
  AddField(b, QStringLiteral("REMARKS"), QStringLiteral("COMMENT"));
  b.SetFrom(QStringLiteral("SYSCAT.SERVERS SRV"));
  // The wrapper takes the place of the schema here. A given data source is compared by wrapper and
  // name, a given wrapper lists its data sources, and without either all of them come back.
  if (levels.L[0]) {
    AddEqual(b, QStringLiteral("WRAPNAME"), NameOf(levels.L[1]));
    AddEqual(b, QStringLiteral("SERVERNAME"), levels.L[0]->GetName());
  } else {
    if (levels.L[1]) AddEqual(b, QStringLiteral("WRAPNAME"), levels.L[1]->GetName());
    b.SetOrderBy(QStringLiteral("NAME"));
  }
  if (IsDetail(flags))
    AddSelfNamedColumns(b, QStringLiteral("SRV"),
                        {QStringLiteral("SERVERTYPE"), QStringLiteral("SERVERVERSION")});
  DB2_END_QUERY();
}

void M::GetDataSourceOptionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels =
      Levels3(object, TDB2DataSourceOption::ClassRef(), TDB2DataSource::ClassRef(), TDB2Wrapper::ClassRef());
  AddField(b, QStringLiteral("SOP.OPTION"), QStringLiteral("NAME"));
  AddField(b, QStringLiteral("SOP.SERVERNAME"), QStringLiteral("CONTNAME"));
  AddField(b, QStringLiteral("SOP.WRAPNAME"), QStringLiteral("CONTCONTNAME"));
  b.SetFrom(QStringLiteral("SYSCAT.SERVEROPTIONS SOP"));
  // The context has three levels, but only the data source and the option are compared. The name
  // of a server is unique within the database, so the wrapper adds nothing to the condition.
  if (levels.L[0]) {
    AddEqual(b, QStringLiteral("SERVERNAME"), NameOf(levels.L[1]));
    AddEqual(b, QStringLiteral("OPTION"), levels.L[0]->GetName());
  } else {
    if (levels.L[1]) AddEqual(b, QStringLiteral("SERVERNAME"), levels.L[1]->GetName());
    b.SetOrderBy(QStringLiteral("NAME"));
  }
  if (IsDetail(flags)) {
    // A list load returns just the names of the options; their values and remarks follow with the
    // details.
    AddField(b, QStringLiteral("REMARKS"), QStringLiteral("COMMENT"));
    AddField(b, QStringLiteral("SOP.SETTING"), QStringLiteral("VALUE"));
    AddField(b, QStringLiteral("SOP.SERVEROPTIONKEY"), QStringLiteral("OPTKEY"));
    AddField(b, QStringLiteral("SOP.CREATE_TIME"), QStringLiteral("CREATE_TIME"));
  }
  DB2_END_QUERY();
}

void M::GetNicknamesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2Nickname::ClassRef(), SchemaClass());
  AddTableKindColumns(b, db, levels.L[0], levels.L[1], QStringLiteral("N"), TMetadataFilter());
  // The helper has tested only the schema. As for packages, the object's own name is tested too.
  if (!db->GetShowSysObjects()) b.AddWhere(QStringLiteral("Left(TABNAME, 3) <> 'SYS'"));
  if (IsDetail(flags)) {
    AddTableStorageColumns(b);
    AddTableDetailColumns(b);
  }
  DB2_END_QUERY();
}

void M::GetNicknameOptionsQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  DB2_BEGIN_QUERY(database);
  AddField(b, QStringLiteral("OPTION"), QStringLiteral("name"));
  AddField(b, QStringLiteral("SETTING"), QStringLiteral("OPTVAL"));
  AddField(b, QStringLiteral("TABNAME"), QStringLiteral("contname"));
  AddField(b, QStringLiteral("RTrim(TABSCHEMA)"), QStringLiteral("contcontname"));
  b.SetFrom(QStringLiteral("SYSCAT.TABOPTIONS"));
  // Refreshing one option reads every option of its nickname.
  TMetaObject* nickname = nullptr;
  // The options are a flat list under the nickname, so the context is reduced to the nickname
  // itself: an option gives its parent, a nickname itself. Any other context leaves the variable
  // null, and the query then covers the whole view.
  if (IsOf(object, TDB2NickNameOption::StaticClass()))
    nickname = object->GetParentObject();
  else if (IsOf(object, TDB2Nickname::StaticClass()))
    nickname = object;
  if (nickname) {
    AddEqual(b, QStringLiteral("TABNAME"), nickname->GetName());
    // The parent of the nickname is taken as its schema, which is needed because the same nickname
    // may exist in several schemas.
    AddEqual(b, QStringLiteral("RTrim(TABSCHEMA)"), NameOf(nickname->GetParentObject()));
  }
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Users, groups and privileges

void M::GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                      QString& text) const {
  DB2_BEGIN_QUERY(database);
  const TLevels levels = Levels2(object, TDB2User::ClassRef(), TDB2Database::ClassRef());
  // The letter U keeps groups out. A database as context leaves L[0] null, and all users that
  // appear in the authorization views are listed.
  AddGranteeNames(b, QStringLiteral("U"), levels.L[0]);
  DB2_END_QUERY();
}

void M::GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                       QString& text) const {
  text.clear();
  // Only checks the kind of database; the variable that the opening macro would declare is not
  // needed here.
  if (!AsDB2(database)) return;
  // Made directly, not prepared for the database: the groups query never reads uncommitted.
  TDB2SelectQueryBuilder b;
  const TLevels levels = Levels2(object, TDB2Group::ClassRef(), TDB2Database::ClassRef());
  AddGranteeNames(b, QStringLiteral("G"), levels.L[0]);
  text = b.GetSQL();
}

void M::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  text.clear();
  if (!object) return;
  const TGrantSource source = GetGrantSource(object);
  // A kind of object without privileges gives an empty text, which means there is nothing to
  // query.
  if (source.View.isEmpty()) return;
  // There is no database argument, so the builder is made for the database of the object itself.
  TBuilderPtr builder = CreateSelectBuilder(object->GetDatabase());
  TBuilder& b = *builder;
  AddField(b, QStringLiteral("RTrim(GRANTEE)"), QStringLiteral("GRANTEE"));
  AddField(b, QStringLiteral("GRANTEETYPE"), QStringLiteral("GRANTEETYPE"));
  AddField(b, QStringLiteral("RTrim(GRANTOR)"), QStringLiteral("GRANTOR"));
  // The whole column list goes in as one field. For that reason it has no alias: an alias would
  // apply only to its last column.
  AddField(b, source.Columns, QString());
  b.SetFrom(QStringLiteral("SYSCAT.") + source.View);
  b.AddWhere(source.Condition);
  DB2_END_QUERY();
}

void M::GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const {
  text.clear();
  if (!grantee) return;
  // Name, ContName and Type are SQL expressions and go into the statement unchanged. Schemas and
  // table spaces have no schema of their own, so their ContName is a literal.
  struct TPart {
    const char* View;
    const char* Name;
    const char* ContName;
    const char* Type;
    QStringList Columns;  // the privilege aliases taken from columns of the view
  };
  // All parts of a union must have the same columns in the same order. Every part therefore goes
  // through this full list and writes 'N' where its view has no such privilege. A new privilege
  // has to be added here and to the part that supplies it.
  static const QStringList aliases = {
      "CREATEINAUTH", "SELECTAUTH", "INSERTAUTH",  "UPDATEAUTH", "DELETEAUTH",  "DROPINAUTH", "INDEXAUTH",
      "ALTERAUTH",    "REFAUTH",    "EXECUTEAUTH", "USAGEAUTH",  "CONTROLAUTH", "BINDAUTH",   "ALTERINAUTH"};
  // The type letters are a code of this query alone: B means a package here, whereas in
  // kDependencyParts B is a trigger and K a package. Routines take their letter from the view,
  // since one view holds functions, procedures and methods.
  static const TPart parts[] = {
      {"SYSCAT.TABAUTH",
       "TABNAME",
       "RTrim(TABSCHEMA)",
       "'T'",
       {"SELECTAUTH", "INSERTAUTH", "UPDATEAUTH", "DELETEAUTH", "INDEXAUTH", "ALTERAUTH", "REFAUTH",
        "CONTROLAUTH"}},
      {"SYSCAT.INDEXAUTH", "INDNAME", "RTrim(INDSCHEMA)", "'I'", {"CONTROLAUTH"}},
      {"SYSCAT.PACKAGEAUTH",
       "PKGNAME",
       "RTrim(PKGSCHEMA)",
       "'B'",
       {"EXECUTEAUTH", "CONTROLAUTH", "BINDAUTH"}},
      {"SYSCAT.ROUTINEAUTH", "SPECIFICNAME", "RTrim(SCHEMA)", "ROUTINETYPE", {"EXECUTEAUTH"}},
      {"SYSCAT.SEQUENCEAUTH", "SEQNAME", "RTrim(SEQSCHEMA)", "'S'", {"ALTERAUTH", "USAGEAUTH"}},
      {"SYSCAT.SCHEMAAUTH",
       "RTrim(SCHEMANAME)",
       "'nul'",
       "'N'",
       {"CREATEINAUTH", "DROPINAUTH", "ALTERINAUTH"}},
      // The table-space privilege USEAUTH arrives as USAGEAUTH.
      {"SYSCAT.TBSPACEAUTH", "RTrim(TBSPACE)", "'nul'", "'M'", {}},
  };
  TBuilderPtr builder = CreateSelectBuilder(grantee->GetDatabase());
  TBuilder& b = *builder;
  // Every grantee that is not a TDB2User is treated as a group.
  const QString granteeType =
      grantee->InheritsFrom(TDB2User::StaticClass()) ? QStringLiteral("U") : QStringLiteral("G");
  bool first = true;
  for (const TPart& part : parts) {
    if (!first) b.AddUnion(false);
    first = false;
    AddField(b, QLatin1String(part.Name), QStringLiteral("name"));
    AddField(b, QLatin1String(part.ContName), QStringLiteral("contname"));
    AddField(b, QLatin1String(part.Type), QStringLiteral("type"));
    const bool tableSpace = QLatin1String(part.View) == u"SYSCAT.TBSPACEAUTH";
    for (const QString& alias : aliases) {
      // In the part for INDEXAUTH only CONTROLAUTH is read from the view, and the other thirteen
      // privileges are the constant 'N'. The constant stands for a privilege not held, as it does
      // in the catalog columns themselves.
      QString expression = QStringLiteral("'N'");
      if (part.Columns.contains(alias)) expression = alias;
      if (tableSpace && alias == u"USAGEAUTH") expression = QStringLiteral("USEAUTH");
      AddField(b, expression, alias);
    }
    b.SetFrom(QLatin1String(part.View));
    // Both conditions are needed in each part, because a user and a group may have the same name.
    AddEqual(b, QStringLiteral("RTrim(GRANTEE)"), grantee->GetName());
    AddEqual(b, QStringLiteral("GRANTEETYPE"), granteeType);
  }
  DB2_END_QUERY();
}

// ---------------------------------------------------------------------------------------------------
// Dependencies

void M::GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!object) return;
  TBuilderPtr builder = CreateSelectBuilder(database);
  TBuilder& b = *builder;
  bool first = true;
  // Finds the objects that depend on the given one. Any of the five views can hold such rows, so
  // all are searched for rows whose base object, in BSCHEMA and BNAME, is this object.
  for (const TDependencyPart& part : kDependencyParts) {
    if (!first) b.AddUnion(false);
    first = false;
    const QString alias = QLatin1String(part.Alias);
    AddReferenceColumns(b, QLatin1String(part.Schema), QLatin1String(part.Name), QLatin1String(part.Type));
    b.SetFrom(QLatin1String(part.View) + u' ' + alias);
    AddEqual(b, RTrim(alias + QStringLiteral(".BSCHEMA")), NameOf(object->GetNameSpace()));
    // A routine is looked up by its specific name, the name under which the dependency views hold
    // it.
    AddEqual(b, alias + QStringLiteral(".BNAME"), DependencyName(object));
  }
  DB2_END_QUERY();
}

void M::GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!object) return;
  QString view;
  QString prefix;
  // The opposite direction of GetDependentObjectsQuery: what the given object itself depends on.
  // Its class decides which view holds those rows, so one view is enough and no union is needed.
  GetDependencyView(object->GetRefreshClass(), view, prefix);
  // A class without a dependency view, such as a sequence, ends here with an empty text.
  if (view.isEmpty() || prefix.isEmpty()) return;
  QString schemaName = NameOf(object->GetNameSpace());
  QString name = DependencyName(object);
  // For a table this gives TABNAME and for an index INDNAME. Routines do not follow the pattern,
  // so their column is named outright.
  const QString nameColumn = IsRoutineClass(object->GetRefreshClass()) ? QStringLiteral("SPECIFICNAME")
                                                                       : prefix + QStringLiteral("NAME");
  // An alias depends on what its target depends on.
  if (IsExactly(object, TDB2Synonym::StaticClass())) {
    // The exact class test makes the static cast valid. The view chosen above stays TABDEP, which
    // is also where a target table or view is recorded.
    auto* alias = static_cast<TDB2Synonym*>(object);
    schemaName = alias->BaseSchemaName;
    name = alias->BaseObjectName;
  }
  TBuilderPtr builder = CreateSelectBuilder(database);
  TBuilder& b = *builder;
  AddDependencyColumns(b, QStringLiteral("D.BSCHEMA"), QStringLiteral("D.BNAME"), QStringLiteral("D.BTYPE"));
  b.SetFrom(QStringLiteral("SYSCAT.") + view + QStringLiteral(" D"));
  // For an index IX in schema S the conditions are RTrim(D.INDSCHEMA) = 'S' and D.INDNAME = 'IX'.
  // The columns with a leading B, selected above, then name what the index depends on.
  AddEqual(b, QStringLiteral("RTrim(D.") + prefix + QStringLiteral("SCHEMA)"), schemaName);
  AddEqual(b, QStringLiteral("D.") + nameColumn, name);
  DB2_END_QUERY();
}

void M::GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const {
  text.clear();
  TBuilderPtr builder = CreateSelectBuilder(database);
  TBuilder& b = *builder;
  bool first = true;
  // Reads the five views without any condition. Each row carries both ends of one dependency, the
  // dependent object under ref_ and its base object under dep_, so the whole graph comes from a
  // single query.
  for (const TDependencyPart& part : kDependencyParts) {
    if (!first) b.AddUnion(true);
    first = false;
    const QString alias = QLatin1String(part.Alias);
    AddReferenceColumns(b, QLatin1String(part.Schema), QLatin1String(part.Name), QLatin1String(part.Type));
    // Uses the part's alias for the base columns, as those have the same names in all five views,
    // while the columns of the dependent object differ from view to view.
    AddDependencyColumns(b, alias + QStringLiteral(".BSCHEMA"), alias + QStringLiteral(".BNAME"),
                         alias + QStringLiteral(".BTYPE"));
    b.SetFrom(QLatin1String(part.View) + u' ' + alias);
  }
  DB2_END_QUERY();
}

#undef DB2_BEGIN_QUERY
#undef DB2_END_QUERY
