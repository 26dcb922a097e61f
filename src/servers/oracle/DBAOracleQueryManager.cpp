/*
 * Builds the SELECT statements that read Oracle's data dictionary and hands them back as text.
 * BuildObjectListQuery picks a query by the class of the wanted items and leaves other classes to
 * the framework. A typical query checks the database with StartQuery, splits the given object into
 * levels, adds source, conditions and columns to a builder, and writes the text in Finish; an
 * empty text means there is no query. The helpers share fixed aliases such as OBJ, TCOL, CONSTR
 * and PI, so the view behind an alias must be in the same statement. Value 1 in flags asks for the
 * detail columns.
 */
#include "DBAOracleQueryManager.h"

#include "OraObjects.h"
#include "OraSource.h"
#include "OraSynonyms.h"

#include <QRegularExpression>

#include <initializer_list>
#include <vector>

using M = TOracleQueryManager::TClassMethods;

// ---------------------------------------------------------------------------------------------------
// TOracleQueryBuilder

void TOracleQueryBuilder::AddJoinConditions(TJoinKind kind, const QString& table, const QString& comment,
                                            const QList<TConditionPair>& pairs) {
  // The flag is set in PrepareSelectQueryBuilder from the server version. With it off the base
  // class writes the join; with it on the table goes to the FROM list and the pairs become WHERE
  // conditions.
  if (!FUseOldStyleJoins) {
    TSelectQueryBuilder::AddJoinConditions(kind, table, comment, pairs);
    return;
  }
  AddOldStyleJoin(kind, table, pairs);
}

// Writes a join without the JOIN keyword. For a left join of AT to PI on the owner, the FROM list
// gains "ALL_PART_TABLES PI" and the WHERE clause gains "AT.OWNER = PI.OWNER(+)".
void TOracleQueryBuilder::AddOldStyleJoin(TJoinKind kind, const QString& table,
                                          const QList<TConditionPair>& pairs) {
  AddFrom(table);
  for (const TConditionPair& pair : pairs) {
    // A pair with both sides empty carries no condition and is passed over; the table itself has
    // been added already.
    if (pair.Left.isEmpty() && pair.Right.isEmpty()) continue;
    // A pair whose right side is a value to quote is written as a plain comparison whatever the
    // join kind, with the pair's own operator. The outer form has two columns to relate and is an
    // equality in both directions.
    if (kind == jkInner || pair.QuoteRight)
      AddComparison(pair.Left, pair.Right, pair.Operator, pair.QuoteRight);
    else
      AddOuterJoinCondition(kind, pair.Left, pair.Right);
  }
}

// The (+) goes to the side that may have no row: the right column in a left join, the left column
// in a right join. With "A.X" and "B.Y" a left join gives "A.X = B.Y(+)" and a right join "A.X(+)
// = B.Y". Other kinds add nothing. Both names go through one arg call, so a percent sign inside a
// name is not taken for a placeholder.
void TOracleQueryBuilder::AddOuterJoinCondition(TJoinKind kind, const QString& left, const QString& right) {
  if (kind == jkLeftOuter)
    AddWhere(QStringLiteral("%1 = %2(+)").arg(left, right));
  else if (kind == jkRightOuter)
    AddWhere(QStringLiteral("%1(+) = %2").arg(left, right));
}

// ---------------------------------------------------------------------------------------------------
// Helpers

QString QualifyCatalogColumn(const QString& alias, const QString& column) {
  // ROWNUM and ROWID are pseudo columns and a text that opens with a parenthesis is an expression:
  // these come back in upper case without the alias, and an empty name stays empty. An ordinary
  // column keeps its case: "AT" and "TABLE_NAME" give "AT.TABLE_NAME", while "AT" and "rownum"
  // give "ROWNUM".
  const QString upper = column.toUpper();
  if (column.isEmpty() || column.startsWith(u'(') || upper == QLatin1String("ROWNUM") ||
      upper == QLatin1String("ROWID"))
    return upper;
  return alias + u'.' + column;
}

// Finds the name Oracle complains of in an ORA-00904 message. The text is emptied first, so a
// message of another kind leaves it empty.
void ExtractInvalidIdentifier(const QString& message, QString& text) {
  text.clear();
  // The group is greedy and runs to the last quote of the line, which keeps a qualified name in
  // one piece: from "T"."COL" after the error code it takes T"."COL, with the inner quotes and
  // without the outer ones. The expression is static, so it is compiled once and not on each call.
  static const QRegularExpression pattern(QStringLiteral("ORA-00904: \"(.*)\""));
  const QRegularExpressionMatch match = pattern.match(message);
  if (match.hasMatch()) text = match.captured(1);
}

// Gives the query methods of TOracleQueryManager through its class reference. The cast is not
// checked at run time: it relies on that class reference holding this TClassMethods type.
const TOracleQueryManager::TClassMethods* GetOracleQueryManager() {
  return static_cast<const TOracleQueryManager::TClassMethods*>(TOracleQueryManager::ClassRef().Get());
}

namespace {

using TBuilder = std::unique_ptr<TSelectQueryBuilder>;

// Null for a null pointer and for a database of another kind; StartQuery passes this on and the
// queries stop on it.
TOraDatabase* AsOra(TMetaDatabase* database) {
  return dynamic_cast<TOraDatabase*>(database);
}

// The start of every query: the text emptied, the database when it is an Oracle one.
TOraDatabase* StartQuery(TMetaDatabase* database, QString& text) {
  text.clear();
  return AsOra(database);
}

// A null object or an empty class reference answers false, so callers can pass a missing object
// straight in.
bool IsOf(TMetaObject* object, TVGObjectClass cls) {
  return object && cls && object->InheritsFrom(cls.Info());
}

// The same test for two class references; an unset class is of no kind.
bool ClassIsOf(TVGObjectClass cls, TVGObjectClass base) {
  return cls && base && cls.InheritsFrom(base.Info());
}

// The object or its nearest ancestor of the class.
TMetaObject* Nearest(TMetaObject* object, TVGObjectClass cls) {
  // Starts at the object itself, so a table asked for its nearest table answers itself. A null
  // object skips the loop and gives null. Unlike Levels, this also finds an ancestor when the
  // object is of a class the query does not name.
  for (TMetaObject* o = object; o; o = o->GetParentObject())
    if (IsOf(o, cls)) return o;
  return nullptr;
}

// The levels of an object, innermost class first: the innermost class the object is of takes the
// object, each level above it the parent object of the level below.
std::vector<TMetaObject*> Levels(TMetaObject* object, std::initializer_list<TVGObjectClass> classes) {
  // The answer has one slot for each class, null where nothing is known. For field, table and
  // schema classes, a table EMP in schema HR gives {null, EMP, HR}, the schema alone gives {null,
  // null, HR}, and an object of none of the classes gives all nulls. The queries read these nulls
  // as "list all at this level".
  std::vector<TMetaObject*> out(classes.size(), nullptr);
  size_t index = 0;
  for (const TVGObjectClass cls : classes) {
    // The first class that fits wins, so the classes must be passed from the innermost to the
    // outermost.
    if (IsOf(object, cls)) {
      out[index] = object;
      // The upper slots are filled from the parent chain without a class test: the order of the
      // classes has to mirror the parents of the objects. The chain stops at the first null parent
      // and the rest stay null.
      for (size_t up = index + 1; up < out.size() && out[up - 1]; ++up)
        out[up] = out[up - 1]->GetParentObject();
      break;
    }
    ++index;
  }
  return out;
}

// The owner of a schema object: the name of its schema.
QString OwnerOf(TMetaObject* object) {
  // Works for an object at any depth below the schema, and for the schema itself. An object
  // outside a schema, or a null one, gives an empty name.
  TMetaObject* schema = Nearest(object, TOraNameSpace::ClassRef());
  return schema ? schema->GetName() : QString();
}

// Oracle keeps unquoted names in upper case in its dictionary, so a login typed as "scott" must be
// compared as SCOTT.
QString SessionUser(TOraDatabase* database) {
  return database->GetUserName().toUpper();
}

// The last argument marks the right side as a value, to be quoted as a literal. Comparing two
// columns through this helper would turn the second into a string; column pairs go through Pair or
// an unquoted AddComparison.
void Equal(TSelectQueryBuilder* b, const QString& column, const QString& value) {
  b->AddComparison(column, value, coEqual, true);
}

// The right side is SQL text, a column or an already quoted literal, and is not quoted again.
TConditionPair Pair(const QString& left, const QString& right) {
  return MakeConditionPair(left, right, false, coEqual);
}

// The right side is a plain value that the builder quotes. In an old style join such a pair is a
// plain comparison without (+), see AddOldStyleJoin.
TConditionPair ValuePair(const QString& left, const QString& value) {
  return MakeConditionPair(left, value, true, coEqual);
}

// {alias}.{column} AS {prefix}{column} for each column.
void AddPrefixedColumns(TSelectQueryBuilder* b, const QString& alias, const QString& prefix,
                        const QStringList& columns) {
  // The prefix keeps columns of the same name apart when several views are joined: STATUS of a
  // constraint arrives as CNSTR_STATUS and STATUS of a trigger as TRG_STATUS. Whoever reads the
  // result finds the columns by these names.
  for (const QString& column : columns) b->AddField(alias + u'.' + column, prefix + column);
}

// Adds one inequality for each name in OracleSystemSchemas. The column must be the one that holds
// the owner, qualified with its alias.
void ExcludeSystemSchemas(TSelectQueryBuilder* b, const QString& column) {
  for (const QString& name : OracleSystemSchemas) b->AddComparison(column, name, coNotEqual, true);
}

// FROM {prefix}_{view} {alias}, the owner and name items and the owner conditions; answers
// whether the list goes across schemas.
bool AddObjectSource(TSelectQueryBuilder* b, TOraDatabase* db, const QString& prefix, bool schemaKnown,
                     bool ownerAsLiteral, bool acrossSchemas, const QString& nameColumn,
                     const QString& ownerColumn, const QString& view, const QString& alias) {
  // SetFrom names the main view, so joins have to be added after this call. The view goes in
  // without its prefix: "ALL", "TAB_COLUMNS" and "TCOL" give "ALL_TAB_COLUMNS TCOL".
  b->SetFrom(QStringLiteral("%1_%2 %3").arg(prefix, view, alias));
  // The USER views describe one schema and have no owner column, so with that prefix the list
  // never goes across schemas, whatever the caller asks.
  const bool across = acrossSchemas && prefix != QLatin1String("USER");
  const QString owner = QualifyCatalogColumn(alias, ownerColumn);
  // The owner item has three forms: the view's column in a list across schemas, the session user
  // as a literal when the caller wants an owner without such a column, or no item at all.
  if (across)
    b->AddField(owner, QStringLiteral("owner"));
  else if (ownerAsLiteral)
    b->AddField(b->QuoteValue(SessionUser(db)), QStringLiteral("owner"));
  b->AddField(QualifyCatalogColumn(alias, nameColumn), QStringLiteral("name"));
  // The user's setting narrows the list to the session's own objects. It applies only where an
  // owner column is there to compare.
  if (across && db->GetRetrieveOnlyOwnedObjects()) Equal(b, owner, SessionUser(db));
  // With a known schema the exclusion is left out, so that a built-in schema the user opened still
  // shows its objects.
  if (across && !db->GetShowSysObjects() && !schemaKnown) ExcludeSystemSchemas(b, owner);
  return across;
}

// The columns of the view under the alias OBJ, which must be the main source or a joined view. The
// CP_ names are the same for all kinds of object, so tables, views and queues can be read alike.
void AddObjectColumns(TSelectQueryBuilder* b) {
  b->AddField(QStringLiteral("OBJ.OBJECT_ID"), QStringLiteral("oid"));
  b->AddField(QStringLiteral("OBJ.CREATED"), QStringLiteral("CP_CREATED"));
  b->AddField(QStringLiteral("OBJ.LAST_DDL_TIME"), QStringLiteral("CP_LAST_DDL_TIME"));
  b->AddField(QStringLiteral("OBJ.\"TIMESTAMP\""), QStringLiteral("CP_TIMESTAMP"));
  b->AddField(QStringLiteral("OBJ.STATUS"), QStringLiteral("CP_STATUS"));
  b->AddField(QStringLiteral("OBJ.TEMPORARY"), QStringLiteral("CP_TEMPORARY"));
}

// Lists the objects of one type from the OBJECTS view. OBJECT_TYPE is what separates objects that
// share a name, such as a package and its body. The value answered comes from AddObjectSource and
// has to be handed on to the filter, which needs to know whether owners are compared.
bool AddObjectsOfType(TSelectQueryBuilder* b, TOraDatabase* db, const QString& prefix, bool schemaKnown,
                      bool ownerAsLiteral, bool acrossSchemas, const QString& objectType) {
  Equal(b, QStringLiteral("OBJ.OBJECT_TYPE"), objectType);
  const bool across = AddObjectSource(b, db, prefix, schemaKnown, ownerAsLiteral, acrossSchemas,
                                      QStringLiteral("OBJECT_NAME"), QStringLiteral("OWNER"),
                                      QStringLiteral("OBJECTS"), QStringLiteral("OBJ"));
  AddObjectColumns(b);
  return across;
}

// Narrows a list of schema objects to what is known. With table EMP of schema HR and a list across
// schemas it adds OWNER = 'HR' and TABLE_NAME = 'EMP'; with the schema alone just the owner
// condition and an order; with neither, the order and whatever the filter names.
void AddContainerFilter(TSelectQueryBuilder* b, TMetaObject* schema, TMetaObject* object, bool across,
                        const QString& alias, const QString& ownerColumn, const QString& nameColumn,
                        const TMetadataFilter& filter) {
  const QString owner = alias + u'.' + ownerColumn;
  const QString name = alias + u'.' + nameColumn;
  // A single object needs no order. Its own schema is compared, not the schema argument, since the
  // object knows where it belongs.
  if (object) {
    if (across) Equal(b, owner, OwnerOf(object));
    Equal(b, name, object->GetName());
  } else {
    b->SetOrderBy(across ? QStringLiteral("owner, name") : QStringLiteral("name"));
  }
  // For a schema object the container is the schema, so contName repeats the owner column.
  b->AddField(owner, QStringLiteral("contName"));
  // When the object has already set the owner condition in a list across schemas, the schema would
  // only repeat it.
  if (schema && !(object && across)) Equal(b, owner, schema->GetName());
  // The filter's lists count only for a level that is not given: a known schema or object is
  // narrower than any list. An empty list means no restriction, so it must not become an IN
  // condition.
  if (!schema && !filter.NameSpaces.isEmpty())
    b->AddInList(owner, ObjectIdentifiersToNames(filter.NameSpaces), true);
  if (!object && !filter.Objects.isEmpty())
    b->AddInList(name, ObjectIdentifiersToNames(filter.Objects), true);
}

void AddObjectFilter(TSelectQueryBuilder* b, TMetaObject* schema, TMetaObject* object, bool across) {
  AddContainerFilter(b, schema, object, across, QStringLiteral("OBJ"), QStringLiteral("OWNER"),
                     QStringLiteral("OBJECT_NAME"), TMetadataFilter());
}

// The objects of a kind listed from their own view ({prefix}_{view} {alias}) with their owner and
// name columns: one of them when one is given (the schema is then known), else those of the schema.
void AddOwnedObjects(TSelectQueryBuilder* b, TOraDatabase* db, TMetaObject* object, TVGObjectClass kind,
                     const QString& nameColumn, const QString& ownerColumn, const QString& view,
                     const QString& alias) {
  // The schema is the second level, the object itself the first. Since the views are the ALL ones
  // and the list is asked for across schemas, the owner column is always compared and listed here.
  const std::vector<TMetaObject*> levels = Levels(object, {kind, TOraNameSpace::ClassRef()});
  const bool across = AddObjectSource(b, db, QStringLiteral("ALL"), levels[0], true, true, nameColumn,
                                      ownerColumn, view, alias);
  AddContainerFilter(b, levels[1], levels[0], across, alias, ownerColumn, nameColumn, TMetadataFilter());
}

// Names the columns by which a view identifies an item and the object that contains it, without
// the alias. The callers fill it by position, so the order of the fields matters.
struct TChildColumns {
  // The alias put before each of the column names below.
  QString Alias;
  // The column with the schema of the container, for example TABLE_OWNER in the index view. Empty
  // when the view has none; owner items and conditions are then left out.
  QString ContainerOwner;
  QString ContainerName;
  // Read only when AddChildFilter is asked to match the item's owner; callers that do not ask may
  // leave it empty.
  QString ItemOwner;
  QString ItemName;
};

// Narrows a list of parts, such as columns of a table or indexes, to the item, the container or
// the schema that is given. For column ENAME of HR.EMP the conditions are the owner HR, the table
// EMP and the column ENAME; for the table alone the last one goes, and an order by name takes its
// place when asked for.
void AddChildFilter(TSelectQueryBuilder* b, TMetaObject* schema, TMetaObject* container, TMetaObject* item,
                    const TChildColumns& c, bool matchItemOwner, bool ordered,
                    const TMetadataFilter& filter) {
  const QString containerOwner = c.ContainerOwner.isEmpty() ? QString() : c.Alias + u'.' + c.ContainerOwner;
  const QString containerName = c.Alias + u'.' + c.ContainerName;
  // These two items let the reader attach each row to its container when one statement lists the
  // parts of many.
  b->AddField(containerName, QStringLiteral("contname"));
  if (!containerOwner.isEmpty()) b->AddField(containerOwner, QStringLiteral("contcontname"));
  // The owner compared is the schema of the container itself, found through its parents.
  const auto containerConditions = [&](TMetaObject* owner) {
    if (!containerOwner.isEmpty()) Equal(b, containerOwner, OwnerOf(owner));
    Equal(b, containerName, owner ? owner->GetName() : QString());
  };
  // An item alone is enough: its parent stands in when the container is not given.
  if (item) {
    containerConditions(container ? container : item->GetParentObject());
    // Needed where an item can live in another schema than its container, as an index or a trigger
    // can. Without it two items of the same name in different schemas would both match.
    if (matchItemOwner) Equal(b, c.Alias + u'.' + c.ItemOwner, OwnerOf(item));
    Equal(b, c.Alias + u'.' + c.ItemName, item->GetName());
  } else if (container) {
    containerConditions(container);
    if (ordered) b->SetOrderBy(QStringLiteral("name"));
  } else if (ordered) {
    // The text starts with the owner column, so an ordered list without a container needs
    // ContainerOwner to be set. Rows of one container arrive together, which lets a reader fill
    // one container after the other.
    b->SetOrderBy(containerOwner + QStringLiteral(", contName, name"));
  }
  // A schema condition is added whatever the branch above; for a known container it names the same
  // schema once more and changes nothing.
  if (schema && !containerOwner.isEmpty()) Equal(b, containerOwner, schema->GetName());
  // As in AddContainerFilter, the lists apply to levels that are not given, and the schema list
  // also needs an owner column to test.
  if (!schema && !filter.NameSpaces.isEmpty() && !containerOwner.isEmpty())
    b->AddInList(containerOwner, ObjectIdentifiersToNames(filter.NameSpaces), true);
  if (!container && !filter.Objects.isEmpty())
    b->AddInList(containerName, ObjectIdentifiersToNames(filter.Objects), true);
}

// The parts of an object kept in a view of their own (ALL_{view}, the columns' alias): the list
// source and the child filter of the item, container and schema levels, which it answers.
std::vector<TMetaObject*> AddChildObjects(TSelectQueryBuilder* b, TOraDatabase* db, TMetaObject* object,
                                          TVGObjectClass itemKind, TVGObjectClass containerKind,
                                          const QString& view, const TChildColumns& c, bool ordered) {
  // The answer holds the item, the container and the schema in this order; a caller can set its
  // own row order from it, as GetTypeAttributesQuery does.
  const std::vector<TMetaObject*> levels =
      Levels(object, {itemKind, containerKind, TOraNameSpace::ClassRef()});
  // The container's owner serves as the owner of the part, so the settings for owned and built-in
  // schemas work on the schema of the package or type.
  AddObjectSource(b, db, QStringLiteral("ALL"), levels[2], true, true, c.ItemName, c.ContainerOwner, view,
                  c.Alias);
  AddChildFilter(b, levels[2], levels[1], levels[0], c, false, ordered, TMetadataFilter());
  return levels;
}

// Names the columns for parts two levels below a table, such as the columns of an index: table,
// child (the index or key) and position. MatchChildOwner tells whether the child has to be
// identified by its schema as well.
struct TGrandchildColumns {
  QString Alias;
  // True when TableName and TableOwner are already qualified because they come from another view
  // than the alias, as in GetPartKeyColumnsQuery, where the table of an index is read from IND.
  bool RawTableColumns = false;
  QString TableName;
  QString TableOwner;
  QString ChildName;
  bool MatchChildOwner = false;
  // Used only with MatchChildOwner, for conditions and order.
  QString ChildOwner;
  // The column with the ordinal of the part; it ends each order set from these columns, because
  // the order of key columns is part of the key's meaning.
  QString Position;
};

// Adds the names of the table and the child to each row, then conditions and order for the
// innermost level that is given. The parts themselves are ordered by position and not by name: an
// index on (B, A) must not be read as (A, B).
void AddGrandchildFilter(TSelectQueryBuilder* b, TMetaObject* table, TMetaObject* child, TMetaObject* part,
                         const TGrandchildColumns& c) {
  // Leaves an empty name empty instead of making a lone alias with a dot of it, so the tests for a
  // missing table owner below still work.
  const auto tableColumn = [&c](const QString& column) {
    return c.RawTableColumns || column.isEmpty() ? column : c.Alias + u'.' + column;
  };
  const QString tableOwner = tableColumn(c.TableOwner);
  const QString tableName = tableColumn(c.TableName);
  const QString childName = c.Alias + u'.' + c.ChildName;
  const QString childOwner = c.Alias + u'.' + c.ChildOwner;
  const QString position = c.Alias + u'.' + c.Position;
  if (!tableOwner.isEmpty()) b->AddField(tableOwner, QStringLiteral("contContContName"));
  b->AddField(tableName, QStringLiteral("contContName"));
  b->AddField(childName, QStringLiteral("contName"));
  // A given part gets neither conditions nor an order here. GetIndexPartsQuery and
  // GetForeignKeyPartsQuery do not reach this point with one: they stop at the start.
  if (part) return;
  const auto tableConditions = [&](TMetaObject* owner) {
    if (!tableOwner.isEmpty()) Equal(b, tableOwner, OwnerOf(owner));
    Equal(b, tableName, owner ? owner->GetName() : QString());
  };
  if (child) {
    // The child's parent stands in for a table that is not given.
    tableConditions(table ? table : child->GetParentObject());
    if (c.MatchChildOwner) Equal(b, childOwner, OwnerOf(child));
    Equal(b, childName, child->GetName());
    b->SetOrderBy(position);
  } else if (table) {
    tableConditions(table);
    // The parts of several children come in one list: the child's name keeps them together, and
    // its owner goes first where names alone could mix two children.
    b->SetOrderBy(c.MatchChildOwner ? childOwner + QStringLiteral(", contName, ") + position
                                    : QStringLiteral("contName, ") + position);
  } else {
    // The order runs from the table's schema inwards, so it starts with the owner column; a caller
    // that lists all tables has to supply TableOwner.
    b->SetOrderBy(tableOwner + QStringLiteral(", contContName, ") +
                  (c.MatchChildOwner ? childOwner + QStringLiteral(", ") : QString()) +
                  QStringLiteral("contName, ") + position);
  }
}

// For objects that are identified by name alone, such as public synonyms and directories: no owner
// is compared. Without an object the list is ordered by name and can be restricted to the given
// names.
void AddSingleObjectFilter(TSelectQueryBuilder* b, const QString& alias, const QString& column,
                           TMetaObject* object, const QStringList& names = QStringList()) {
  if (object) {
    Equal(b, alias + u'.' + column, object->GetName());
    return;
  }
  b->SetOrderBy(QStringLiteral("name"));
  if (!names.isEmpty()) b->AddInList(alias + u'.' + column, names, true);
}

// {kind} JOIN {prefix}_{view} {detail} ON (main.owner = detail.owner) AND (main.name = detail.name).
void JoinDetailView(TSelectQueryBuilder* b, TJoinKind kind, const QString& prefix, bool matchOwner,
                    const QString& detailName, const QString& detailOwner, const QString& view,
                    const QString& detailAlias, const QString& mainAlias = QStringLiteral("OBJ"),
                    const QString& mainOwner = QStringLiteral("OWNER"),
                    const QString& mainName = QStringLiteral("OBJECT_NAME")) {
  // The default arguments join the detail view to OBJ. For views, alias V, the pairs are OBJ.OWNER
  // with V.OWNER and OBJ.OBJECT_NAME with V.VIEW_NAME. Callers that start from another view pass
  // its alias and columns as the last three arguments.
  QList<TConditionPair> pairs;
  // The owner is part of the key in the ALL and DBA views: without this pair, equal names in two
  // schemas would be joined crosswise. The USER views have no such column.
  if (matchOwner && prefix != QLatin1String("USER"))
    pairs.append(Pair(mainAlias + u'.' + mainOwner, detailAlias + u'.' + detailOwner));
  pairs.append(Pair(mainAlias + u'.' + mainName, detailAlias + u'.' + detailName));
  b->AddJoinConditions(kind, QStringLiteral("%1_%2 %3").arg(prefix, view, detailAlias), QString(), pairs);
}

// Finds the id of the object that contains the listed parts and adds it as contOid. The type is
// part of the join because a package and its body, or a type and its body, have the same owner and
// name; without it each part would come twice. As an inner join it also drops parts whose
// container is not visible.
void JoinOwnerObject(TSelectQueryBuilder* b, const QString& objectType, const QString& alias, bool matchOwner,
                     const QString& prefix, const QString& nameColumn, const QString& ownerColumn) {
  QList<TConditionPair> pairs;
  if (matchOwner && prefix != QLatin1String("USER"))
    pairs.append(Pair(alias + u'.' + ownerColumn, QStringLiteral("SOBJ.OWNER")));
  pairs.append(Pair(alias + u'.' + nameColumn, QStringLiteral("SOBJ.OBJECT_NAME")));
  pairs.append(ValuePair(QStringLiteral("SOBJ.OBJECT_TYPE"), objectType));
  b->AddJoinConditions(jkInner, prefix + QStringLiteral("_OBJECTS SOBJ"), QString(), pairs);
  b->AddField(QStringLiteral("SOBJ.OBJECT_ID"), QStringLiteral("contOid"));
}

// Expects OBJ in the statement and adds the comment as "description". Views pass VIEW; tables and
// materialized views pass TABLE.
void JoinTableComments(TSelectQueryBuilder* b, const QString& tableType) {
  b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_TAB_COMMENTS TC"), QString(),
                       {Pair(QStringLiteral("OBJ.OWNER"), QStringLiteral("TC.OWNER")),
                        Pair(QStringLiteral("OBJ.OBJECT_NAME"), QStringLiteral("TC.TABLE_NAME")),
                        ValuePair(QStringLiteral("TC.TABLE_TYPE"), tableType)});
  b->AddField(QStringLiteral("TC.COMMENTS"), QStringLiteral("description"));
}

// Adds the storage properties under ST_ names that do not depend on the source, so one reader
// serves tables, indexes, clusters, partitions and segments. With alias PI and prefix DEF_ the
// first column is PI.DEF_TABLESPACE_NAME as ST_TABLESPACE_NAME. The flags switch off columns that
// the view at hand does not have; asking for one of those would make the whole statement fail.
void AddStorageColumns(TSelectQueryBuilder* b, const QString& alias, const QString& prefix,
                       bool pluralExtents, bool pctUsed, bool pctFree, bool iniTrans, bool maxTrans) {
  const auto add = [&](const QString& column, const QString& as) {
    b->AddField(alias + u'.' + prefix + column, QStringLiteral("ST_") + as);
  };
  add(QStringLiteral("TABLESPACE_NAME"), QStringLiteral("TABLESPACE_NAME"));
  add(QStringLiteral("PCT_INCREASE"), QStringLiteral("PCT_INCREASE"));
  add(QStringLiteral("INITIAL_EXTENT"), QStringLiteral("INITIAL_EXTENT"));
  // The partition views name these columns in the singular, the others in the plural. The alias is
  // the plural in both cases.
  add(pluralExtents ? QStringLiteral("MIN_EXTENTS") : QStringLiteral("MIN_EXTENT"),
      QStringLiteral("MIN_EXTENTS"));
  add(pluralExtents ? QStringLiteral("MAX_EXTENTS") : QStringLiteral("MAX_EXTENT"),
      QStringLiteral("MAX_EXTENTS"));
  add(QStringLiteral("NEXT_EXTENT"), QStringLiteral("NEXT_EXTENT"));
  add(QStringLiteral("FREELISTS"), QStringLiteral("FREELISTS"));
  add(QStringLiteral("FREELIST_GROUPS"), QStringLiteral("FREELIST_GROUPS"));
  add(QStringLiteral("BUFFER_POOL"), QStringLiteral("BUFFER_POOL"));
  if (pctUsed) add(QStringLiteral("PCT_USED"), QStringLiteral("PCT_USED"));
  if (pctFree) add(QStringLiteral("PCT_FREE"), QStringLiteral("PCT_FREE"));
  if (iniTrans) add(QStringLiteral("INI_TRANS"), QStringLiteral("INI_TRANS"));
  if (maxTrans) add(QStringLiteral("MAX_TRANS"), QStringLiteral("MAX_TRANS"));
}

// The parallel properties, under the same names for tables, indexes and clusters.
void AddParallelColumns(TSelectQueryBuilder* b, const QString& alias) {
  b->AddField(alias + QStringLiteral(".DEGREE"), QStringLiteral("PP_DEGREE"));
  b->AddField(alias + QStringLiteral(".INSTANCES"), QStringLiteral("PP_INSTANCES"));
}

// Reads the alias PI, which is ALL_PART_TABLES for a table and ALL_PART_INDEXES for an index, and
// must be joined before or after in the same statement. The DEF_ columns are the defaults that new
// partitions take over. An index passes false for pctUsed.
void AddPartitioningColumns(TSelectQueryBuilder* b, bool pctUsed) {
  AddStorageColumns(b, QStringLiteral("PI"), QStringLiteral("DEF_"), true, pctUsed, true, true, true);
  b->AddField(QStringLiteral("PI.PARTITIONING_TYPE"), QStringLiteral("PTNI_PARTITIONING_TYPE"));
  b->AddField(QStringLiteral("PI.SUBPARTITIONING_TYPE"), QStringLiteral("PTNI_SUBPARTITIONING_TYPE"));
  b->AddField(QStringLiteral("PI.PARTITION_COUNT"), QStringLiteral("PTNI_PARTITION_COUNT"));
  b->AddField(QStringLiteral("PI.DEF_SUBPARTITION_COUNT"), QStringLiteral("PTNI_SUBPARTITION_COUNT"));
  b->AddField(QStringLiteral("PI.PARTITIONING_KEY_COUNT"), QStringLiteral("PTNI_PARTITIONING_KEY_COUNT"));
  b->AddField(QStringLiteral("PI.SUBPARTITIONING_KEY_COUNT"),
              QStringLiteral("PTNI_SUBPARTITIONING_KEY_COUNT"));
  b->AddField(QStringLiteral("PI.DEF_LOGGING"), QStringLiteral("PTNI_LOGGING"));
}

// A left join: a table without partitions still gives its row, with null in the partition columns.
// The alias AT must be in the statement.
void JoinTablePartitioning(TSelectQueryBuilder* b, TOraDatabase* db) {
  b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_PART_TABLES PI"), QString(),
                       {Pair(QStringLiteral("AT.OWNER"), QStringLiteral("PI.OWNER")),
                        Pair(QStringLiteral("AT.TABLE_NAME"), QStringLiteral("PI.TABLE_NAME"))});
  AddPartitioningColumns(b, true);
  if (db->IsOracle9())
    b->AddField(QStringLiteral("PI.DEF_COMPRESSION"), QStringLiteral("TABPTNI_COMPRESSION"));
}

// The state of a constraint, from the alias CONSTR that AddConstraintSource sets up.
void AddConstraintStateColumns(TSelectQueryBuilder* b) {
  AddPrefixedColumns(b, QStringLiteral("CONSTR"), QStringLiteral("CNSTR_"),
                     {QStringLiteral("STATUS"), QStringLiteral("DEFERRABLE"), QStringLiteral("DEFERRED"),
                      QStringLiteral("VALIDATED"), QStringLiteral("LAST_CHANGE")});
}

// For 'P' the field is 1 where CONSTR.CONSTRAINT_TYPE is 'P' and 0 otherwise. After a left join
// the type is null for an index without a constraint, which falls into the else branch and gives 0
// as well.
void AddConstraintTypeFlag(TSelectQueryBuilder* b, const QString& type, const QString& alias) {
  b->AddCaseField(QStringLiteral("CONSTR.CONSTRAINT_TYPE"),
                  {MakeCaseBranch(u'\'' + type + u'\'', QStringLiteral("1"))}, alias, QStringLiteral("0"));
}

// The statement of the builder, freed with it.
void Finish(TBuilder& b, QString& text) {
  text = b->GetSQL();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Frame

TSelectQueryBuilderClass M::GetSelectQueryBuilderClass() const {
  // The builders made for this manager are of this class; PrepareSelectQueryBuilder and
  // JoinClusterColumns look for it with a cast to reach the join style.
  return TSelectQueryBuilderClass::Of<TOracleQueryBuilder>();
}

// Sets the join style once the base has prepared the builder. Oracle knows the JOIN syntax from
// version 9 on, so an older server needs the (+) form. When the object is not a database, the
// builder keeps the style it has.
void M::PrepareSelectQueryBuilder(TSelectQueryBuilder* builder, TMetaObject* object) const {
  TDBACoreQueryManager::TClassMethods::PrepareSelectQueryBuilder(builder, object);
  auto* oracle = dynamic_cast<TOracleQueryBuilder*>(builder);
  auto* database = dynamic_cast<TMetaDatabase*>(object);
  if (oracle && database) oracle->SetUseOldStyleJoins(!database->IsServerVersion(9, 0, 0, 0));
}

// Chooses the query in three steps: kinds whose query takes other arguments, then the table of
// kinds with a common signature, then the framework's dispatch. The metadata filter is handed on
// only in the last step; the queries called from here directly do not take it.
void M::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                             TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                             QString& text) const {
  text.clear();
  using TOp = void (M::*)(TMetaObject*, TMetaDatabase*, int, QString&) const;
  // Pairs a class with a member function, called below through the pointer on this object.
  struct TEntry {
    TVGObjectClass Kind;
    TOp Op;
  };
  // The order decides where classes derive from each other: a package routine is a function, a
  // database trigger a system trigger, public links and synonyms their private kinds.
  const TEntry entries[] = {
      {TOraPackage::ClassRef(), &M::GetPackagesQuery},
      {TOraPackageBody::ClassRef(), &M::GetPackageBodiesQuery},
      {TOraCollection::ClassRef(), &M::GetCollectionsQuery},
      {TOraObjType::ClassRef(), &M::GetObjectTypesQuery},
      {TOraObjTypeBody::ClassRef(), &M::GetTypeBodiesQuery},
      {TOraJavaSource::ClassRef(), &M::GetJavaSourcesQuery},
      {TOraLibrary::ClassRef(), &M::GetLibrariesQuery},
      {TOraDirectory::ClassRef(), &M::GetDirectoriesQuery},
      {TOraJob::ClassRef(), &M::GetJobsQuery},
      {TOraQueue::ClassRef(), &M::GetQueuesQuery},
      {TOraQueueTable::ClassRef(), &M::GetQueueTablesQuery},
      {TOraCluster::ClassRef(), &M::GetClustersQuery},
      {TOraPackageMethod::ClassRef(), &M::GetPackageMethodsQuery},
      {TOraObjField::ClassRef(), &M::GetTypeAttributesQuery},
      {TOraMethod::ClassRef(), &M::GetTypeMethodsQuery},
      {TOraTablePartition::ClassRef(), &M::GetTablePartitionsQuery},
      {TOraTableSubpartition::ClassRef(), &M::GetTableSubpartitionsQuery},
      {TOraIndexPartition::ClassRef(), &M::GetIndexPartitionsQuery},
      {TOraIndexSubpartition::ClassRef(), &M::GetIndexSubpartitionsQuery},
      {TOraLobSegmentInfo::ClassRef(), &M::GetLobSegmentsQuery},
      {TOraTriggerColumn::ClassRef(), &M::GetTriggerColumnsQuery},
      {TOraPublicSynonym::ClassRef(), &M::GetPublicSynonymsQuery},
      {TOraDatabaseTrigger::ClassRef(), &M::GetDatabaseTriggersQuery},
  };
  // Links need the refreshed class, which tells public links from those of a schema; the common
  // signature has no place for it.
  if (ClassIsOf(itemClass, TOraDatabaseLink::ClassRef())) {
    GetDatabaseLinksQuery(object, database, refreshedClass, flags, text);
    return;
  }
  // One method serves partition and subpartition keys; the name of the view, without its ALL_
  // prefix, tells them apart.
  if (ClassIsOf(itemClass, TOraPartKeyColumn::ClassRef())) {
    GetPartKeyColumnsQuery(object, database, refreshedClass, flags, QStringLiteral("PART_KEY_COLUMNS"), text);
    return;
  }
  if (ClassIsOf(itemClass, TOraSubpartKeyColumn::ClassRef())) {
    GetPartKeyColumnsQuery(object, database, refreshedClass, flags, QStringLiteral("SUBPART_KEY_COLUMNS"),
                           text);
    return;
  }
  // Compile errors belong to a single object and need neither the database nor the flags.
  if (ClassIsOf(itemClass, TOraError::ClassRef())) {
    GetCompileErrorsQuery(object, text);
    return;
  }
  // The first entry that fits ends the search, which is why a derived class has to stand before
  // its base or be caught here before the framework sees it. A package routine, for example, would
  // otherwise be listed as a schema function.
  for (const TEntry& entry : entries)
    if (ClassIsOf(itemClass, entry.Kind)) {
      (this->*entry.Op)(object, database, flags, text);
      return;
    }
  // A cluster index is an index: the framework's dispatch reaches the index query.
  TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                            flags, filter, text);
}

// DUAL has exactly one row, so the list holds one database: the one the session is connected to.
void M::GetDatabasesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  text = QStringLiteral("select * from dual");
}

// ---------------------------------------------------------------------------------------------------
// Tables, views, columns, indexes and constraints

void M::GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  // The pattern of the queries below: the text is empty from here on, and stays so when the
  // database is not an Oracle one.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // Nearest is used in place of Levels, so a column or an index of a table also leads to that
  // table and its schema.
  TMetaObject* table = Nearest(object, TOraTable::ClassRef());
  TMetaObject* schema = Nearest(object, TOraNameSpace::ClassRef());
  TBuilder b = CreateSelectBuilder(database);
  // The view is passed as ALL_TABLES and gets the prefix ALL, which makes ALL_ALL_TABLES: Oracle's
  // view of relational and object tables together. The TABLE_TYPE columns below come from it and
  // are filled for object tables.
  const bool across =
      AddObjectSource(b.get(), db, QStringLiteral("ALL"), schema, true, true, QStringLiteral("TABLE_NAME"),
                      QStringLiteral("OWNER"), QStringLiteral("ALL_TABLES"), QStringLiteral("AT"));
  AddContainerFilter(b.get(), schema, table, across, QStringLiteral("AT"), QStringLiteral("OWNER"),
                     QStringLiteral("TABLE_NAME"), filter);
  // Tables in the recycle bin are left out.
  if (db->IsOracle10()) Equal(b.get(), QStringLiteral("AT.DROPPED"), QStringLiteral("NO"));
  AddPrefixedColumns(
      b.get(), QStringLiteral("AT"), QStringLiteral("TBL_"),
      {QStringLiteral("CLUSTER_OWNER"), QStringLiteral("CLUSTER_NAME"), QStringLiteral("IOT_TYPE"),
       QStringLiteral("TABLE_TYPE_OWNER"), QStringLiteral("TABLE_TYPE")});
  // Without the detail flag the statement stays on one view, which keeps the list of a large
  // schema quick. With it, three more sources can join: OBJECTS, the comments and the
  // partitioning.
  if (flags & 1) {
    JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("OBJECT_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("OBJECTS"), QStringLiteral("OBJ"),
                   QStringLiteral("AT"), QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"));
    // ALL_OBJECTS also lists the partitions of a table under the table's name. Without the type, a
    // partitioned table would come once for each of them.
    Equal(b.get(), QStringLiteral("OBJ.OBJECT_TYPE"), QStringLiteral("TABLE"));
    AddObjectColumns(b.get());
    JoinTableComments(b.get(), QStringLiteral("TABLE"));
    AddPrefixedColumns(b.get(), QStringLiteral("AT"), QStringLiteral("TBL_"),
                       {QStringLiteral("LOGGING"),
                        QStringLiteral("BACKED_UP"),
                        QStringLiteral("NUM_ROWS"),
                        QStringLiteral("BLOCKS"),
                        QStringLiteral("EMPTY_BLOCKS"),
                        QStringLiteral("AVG_SPACE"),
                        QStringLiteral("CHAIN_CNT"),
                        QStringLiteral("AVG_ROW_LEN"),
                        QStringLiteral("AVG_SPACE_FREELIST_BLOCKS"),
                        QStringLiteral("NUM_FREELIST_BLOCKS"),
                        QStringLiteral("CACHE"),
                        QStringLiteral("TABLE_LOCK"),
                        QStringLiteral("SAMPLE_SIZE"),
                        QStringLiteral("LAST_ANALYZED"),
                        QStringLiteral("PARTITIONED"),
                        QStringLiteral("SECONDARY"),
                        QStringLiteral("NESTED"),
                        QStringLiteral("ROW_MOVEMENT"),
                        QStringLiteral("GLOBAL_STATS"),
                        QStringLiteral("USER_STATS"),
                        QStringLiteral("SKIP_CORRUPT"),
                        QStringLiteral("MONITORING"),
                        QStringLiteral("DURATION"),
                        QStringLiteral("IOT_NAME"),
                        QStringLiteral("OBJECT_ID_TYPE")});
    // Columns that came with a later release are asked for only on such a server, since an unknown
    // column makes the whole statement fail. The same holds for the version tests in the other
    // queries.
    if (db->IsOracle9()) b->AddField(QStringLiteral("AT.DEPENDENCIES"), QStringLiteral("TBL_DEPENDENCIES"));
    AddParallelColumns(b.get(), QStringLiteral("AT"));
    if (db->IsOracle10()) b->AddField(QStringLiteral("AT.COMPRESSION"), QStringLiteral("TBL_COMPRESSION"));
    AddStorageColumns(b.get(), QStringLiteral("AT"), QString(), true, true, true, true, true);
    // The partitioning is read only for a single table, not for a list.
    if (table) JoinTablePartitioning(b.get(), db);
  }
  Finish(b, text);
}

void M::GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  // Views are found in ALL_OBJECTS, so even the short list has ids, dates and status; ALL_VIEWS is
  // joined only for the details.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TMetaObject* view = Nearest(object, TOraView::ClassRef());
  TMetaObject* schema = Nearest(object, TOraNameSpace::ClassRef());
  TBuilder b = CreateSelectBuilder(database);
  const bool across =
      AddObjectsOfType(b.get(), db, QStringLiteral("ALL"), schema, true, true, QStringLiteral("VIEW"));
  AddObjectFilter(b.get(), schema, view, across);
  if (flags & 1) {
    // An inner join on owner and name: a view that ALL_VIEWS does not show is left out of the
    // detailed list.
    JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("VIEW_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("VIEWS"), QStringLiteral("V"));
    JoinTableComments(b.get(), QStringLiteral("VIEW"));
    // The query text of the view, under the name "body" that materialized views and triggers use
    // for theirs too.
    b->AddField(QStringLiteral("V.TEXT"), QStringLiteral("body"));
    b->AddField(QStringLiteral("V.TEXT_LENGTH"), QStringLiteral("VIEW_TEXT_LENGTH"));
    b->AddField(QStringLiteral("V.TYPE_TEXT_LENGTH"), QStringLiteral("VIEW_TYPE_TEXT_LENGTH"));
    b->AddField(QStringLiteral("V.TYPE_TEXT"), QStringLiteral("VIEW_TYPE_TEXT"));
    b->AddField(QStringLiteral("V.OID_TEXT_LENGTH"), QStringLiteral("VIEW_OID_TEXT_LENGTH"));
    b->AddField(QStringLiteral("V.OID_TEXT"), QStringLiteral("VIEW_OID_TEXT"));
    // Sent exactly so, with a blank before the dot.
    b->AddField(QStringLiteral("V .VIEW_TYPE_OWNER"), QStringLiteral("VIEW_VIEW_TYPE_OWNER"));
    b->AddField(QStringLiteral("V.VIEW_TYPE"), QStringLiteral("VIEW_VIEW_TYPE"));
    // A constant, not read from the dictionary: each view is reported as updatable.
    b->AddField(QStringLiteral("1"), QStringLiteral("VIEW_UPDATABLE"));
    if (db->IsOracle9())
      b->AddField(QStringLiteral("V.SUPERVIEW_NAME"), QStringLiteral("VIEW_SUPERVIEW_NAME"));
  }
  Finish(b, text);
}

namespace {

// Adds the LOB storage of a column. The left join keeps columns of other types, with null in the
// LOB_ fields. The table's owner and name are in the pairs because a column name alone is not
// unique. It needs TCOL in the statement.
void JoinLobColumns(TSelectQueryBuilder* b, TOraDatabase* db) {
  b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_LOBS LOB"), QString(),
                       {Pair(QStringLiteral("TCOL.OWNER"), QStringLiteral("LOB.OWNER")),
                        Pair(QStringLiteral("TCOL.TABLE_NAME"), QStringLiteral("LOB.TABLE_NAME")),
                        Pair(QStringLiteral("TCOL.COLUMN_NAME"), QStringLiteral("LOB.COLUMN_NAME"))});
  AddPrefixedColumns(b, QStringLiteral("LOB"), QStringLiteral("LOB_"),
                     {QStringLiteral("INDEX_NAME"), QStringLiteral("CHUNK"), QStringLiteral("PCTVERSION"),
                      QStringLiteral("CACHE"), QStringLiteral("LOGGING"), QStringLiteral("IN_ROW")});
  if (db->IsOracle9())
    AddPrefixedColumns(b, QStringLiteral("LOB"), QStringLiteral("LOB_"),
                       {QStringLiteral("RETENTION"), QStringLiteral("FREEPOOLS")});
  if (db->IsOracle10())
    AddPrefixedColumns(
        b, QStringLiteral("LOB"), QStringLiteral("LOB_"),
        {QStringLiteral("TABLESPACE_NAME"), QStringLiteral("FORMAT"), QStringLiteral("PARTITIONED")});
}

// Adds the cluster column that a table column is mapped to; for a table outside a cluster the left
// join leaves those columns null. With access to the DBA views the clusters of all owners are
// read, otherwise those of the session user only.
void JoinClusterColumns(TSelectQueryBuilder* b, TOraDatabase* db) {
  const bool dictionary = db->HasDictionaryAccess();
  QString view =
      dictionary ? QStringLiteral("DBA_CLU_COLUMNS CLUC") : QStringLiteral("USER_CLU_COLUMNS CLUC");
  // USER_CLU_COLUMNS has no owner column, so the session user takes its place as a quoted literal.
  // For user SCOTT the join condition reads TCOL.OWNER = 'SCOTT', so only columns of SCOTT's
  // tables can find a partner.
  QString owner = dictionary ? QStringLiteral("CLUC.OWNER") : b->QuoteValue(SessionUser(db));
  auto* oracle = dynamic_cast<TOracleQueryBuilder*>(b);
  if (!dictionary && oracle && oracle->GetUseOldStyleJoins()) {
    // The (+) notation has no place for a constant on the kept side: the session user as a column
    // of the joined rows keeps the columns of other owners' tables in the list.
    view = QStringLiteral(
               "(SELECT %1 AS OWNER, TABLE_NAME, TAB_COLUMN_NAME, CLUSTER_NAME, CLU_COLUMN_NAME FROM "
               "USER_CLU_COLUMNS) CLUC")
               .arg(owner);
    owner = QStringLiteral("CLUC.OWNER");
  }
  // From here on "view" and "owner" fit each other in all three cases: the DBA view with its
  // column, the USER view with the literal, or the subselect with the literal as a column.
  b->AddJoinConditions(jkLeftOuter, view, QString(),
                       {Pair(QStringLiteral("TCOL.OWNER"), owner),
                        Pair(QStringLiteral("TCOL.TABLE_NAME"), QStringLiteral("CLUC.TABLE_NAME")),
                        Pair(QStringLiteral("TCOL.COLUMN_NAME"), QStringLiteral("CLUC.TAB_COLUMN_NAME"))});
  b->AddField(owner, QStringLiteral("CLUC_CLUSTER_OWNER"));
  b->AddField(QStringLiteral("CLUC.CLUSTER_NAME"), QStringLiteral("CLUC_CLUSTER_NAME"));
  b->AddField(QStringLiteral("CLUC.CLU_COLUMN_NAME"), QStringLiteral("CLUC_COLUMN_NAME"));
}

// Marks the columns that belong to a primary key. A subselect collects all primary key columns
// with a constant 'Y', and the outer statement joins it on owner, table and column. The subselect
// comes from the same manager and database, so it follows the same join style as the outer one.
void JoinPrimaryKeyColumns(TSelectQueryBuilder* b, const TOracleQueryManager::TClassMethods* manager,
                           TMetaDatabase* database) {
  TBuilder sub = manager->CreateSelectBuilder(database);
  sub->AddField(QStringLiteral("CONSTR.table_name"), QStringLiteral("table_name"));
  sub->AddField(QStringLiteral("CC.column_name"), QStringLiteral("column_name"));
  sub->AddField(QStringLiteral("CC.owner"), QStringLiteral("owner"));
  sub->AddField(QStringLiteral("'Y'"), QStringLiteral("is_pk"));
  sub->SetFrom(QStringLiteral("ALL_CONS_COLUMNS CC"));
  sub->AddFrom(QStringLiteral("ALL_CONSTRAINTS CONSTR"));
  // Constraint names are unique within a schema only, so the name and the owner are both compared.
  // The sides are columns, hence no quoting.
  sub->AddComparison(QStringLiteral("CC.CONSTRAINT_NAME"), QStringLiteral("CONSTR.CONSTRAINT_NAME"), coEqual,
                     false);
  sub->AddComparison(QStringLiteral("CC.OWNER"), QStringLiteral("CONSTR.OWNER"), coEqual, false);
  Equal(sub.get(), QStringLiteral("CONSTR.CONSTRAINT_TYPE"), QStringLiteral("P"));
  // A left join, as an inner one would reduce the list to key columns.
  b->AddJoinConditions(jkLeftOuter, u'(' + sub->GetSQL() + QStringLiteral(") pkcols"), QString(),
                       {Pair(QStringLiteral("TCOL.OWNER"), QStringLiteral("pkcols.owner")),
                        Pair(QStringLiteral("TCOL.TABLE_NAME"), QStringLiteral("pkcols.table_name")),
                        Pair(QStringLiteral("TCOL.COLUMN_NAME"), QStringLiteral("pkcols.column_name"))});
  // A column without a match has null for is_pk, which nvl turns into 'N'; the reader therefore
  // gets 'Y' or 'N' and never null.
  b->AddField(QStringLiteral("nvl(pkcols.is_pk, 'N')"), QStringLiteral("TC_IS_PRIMARY"));
}

}  // namespace

void M::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  // The columns are listed for containers only: the refreshed class must be a table, a view or
  // another field container, otherwise the text stays empty.
  if (!db || !ClassIsOf(refreshedClass, TMetaFieldContainer::ClassRef())) return;
  // For a column all three slots are filled, for a table the last two, for a schema the last. The
  // statement then gives one column, the columns of one table, or those of many.
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraField::ClassRef(), TMetaFieldContainer::ClassRef(), TOraNameSpace::ClassRef()});
  TMetaObject* column = levels[0];
  TMetaObject* container = levels[1];
  TMetaObject* schema = levels[2];
  TBuilder b = CreateSelectBuilder(database);
  // ALL_TAB_COLS has the flags for virtual and hidden columns that are read below, but unlike
  // ALL_TAB_COLUMNS it also lists the hidden columns. They are filtered out at the end.
  AddObjectSource(b.get(), db, QStringLiteral("ALL"), schema, true, true, QStringLiteral("COLUMN_NAME"),
                  QStringLiteral("OWNER"),
                  db->IsOracle11() ? QStringLiteral("TAB_COLS") : QStringLiteral("TAB_COLUMNS"),
                  QStringLiteral("TCOL"));
  // No order is asked for here, because columns are shown in the order of the table and not by
  // name; it is set below.
  AddChildFilter(b.get(), schema, container, column,
                 {QStringLiteral("TCOL"), QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QString(),
                  QStringLiteral("COLUMN_NAME")},
                 false, false, filter);
  // Nullability is part of the short list too.
  b->AddField(QStringLiteral("TCOL.NULLABLE"), QStringLiteral("TC_NULLABLE"));
  if (flags & 1) {
    AddPrefixedColumns(
        b.get(), QStringLiteral("TCOL"), QStringLiteral("TC_"),
        {QStringLiteral("DATA_TYPE"), QStringLiteral("DATA_TYPE_OWNER"), QStringLiteral("DATA_LENGTH"),
         QStringLiteral("DATA_PRECISION"), QStringLiteral("DATA_SCALE")});
    if (db->IsOracle9())
      AddPrefixedColumns(b.get(), QStringLiteral("TCOL"), QStringLiteral("TC_"),
                         {QStringLiteral("CHAR_LENGTH"), QStringLiteral("CHAR_USED")});
    AddPrefixedColumns(
        b.get(), QStringLiteral("TCOL"), QStringLiteral("TC_"),
        {QStringLiteral("DATA_TYPE_MOD"), QStringLiteral("DEFAULT_LENGTH"), QStringLiteral("DATA_DEFAULT")});
    // Older servers get the constant 'NO', so the reader finds IS_COMPUTED whatever the version.
    b->AddField(db->IsOracle11() ? QStringLiteral("TCOL.VIRTUAL_COLUMN") : QStringLiteral("'NO'"),
                QStringLiteral("IS_COMPUTED"));
  }
  // A separate flag value asks for the statistics of the columns. It can come with or without the
  // detail flag.
  const bool statistics = flags & 0x40;
  // The costly part is added for a single container with details, or for statistics. With flags 1
  // and only a schema given it is skipped; with 0x40 it is added for any level, but without the
  // comments, the LOB storage and the cluster columns.
  if ((container && (flags & 1)) || statistics) {
    if (!statistics) {
      b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_COL_COMMENTS CCOM"), QString(),
                           {Pair(QStringLiteral("TCOL.OWNER"), QStringLiteral("CCOM.OWNER")),
                            Pair(QStringLiteral("TCOL.TABLE_NAME"), QStringLiteral("CCOM.TABLE_NAME")),
                            Pair(QStringLiteral("TCOL.COLUMN_NAME"), QStringLiteral("CCOM.COLUMN_NAME"))});
      b->AddField(QStringLiteral("CCOM.COMMENTS"), QStringLiteral("description"));
    }
    AddPrefixedColumns(
        b.get(), QStringLiteral("TCOL"), QStringLiteral("TC_"),
        {QStringLiteral("NUM_NULLS"), QStringLiteral("NUM_BUCKETS"), QStringLiteral("LAST_ANALYZED"),
         QStringLiteral("SAMPLE_SIZE"), QStringLiteral("CHARACTER_SET_NAME"),
         QStringLiteral("CHAR_COL_DECL_LENGTH"), QStringLiteral("GLOBAL_STATS"), QStringLiteral("USER_STATS"),
         QStringLiteral("AVG_COL_LEN")});
    if (db->IsOracle9())
      AddPrefixedColumns(b.get(), QStringLiteral("TCOL"), QStringLiteral("TC_"),
                         {QStringLiteral("V80_FMT_IMAGE"), QStringLiteral("DATA_UPGRADED")});
    if (db->IsOracle10()) b->AddField(QStringLiteral("TCOL.HISTOGRAM"), QStringLiteral("TC_HISTOGRAM"));
    if (!statistics) {
      JoinLobColumns(b.get(), db);
      JoinClusterColumns(b.get(), db);
    }
  }
  // The key mark is part of each variant of the statement, with or without details.
  JoinPrimaryKeyColumns(b.get(), this, database);
  // COLUMN_ID gives the order in which the table declares its columns. Owner and table go first,
  // so the rows of one table stay together. A single column needs no order.
  if (!column) b->SetOrderBy(QStringLiteral("TCOL.OWNER, TCOL.TABLE_NAME, TCOL.COLUMN_ID"));
  // Hidden columns, such as those behind a function-based index, are no columns of the user's.
  // Servers before 11 read the view that leaves them out by itself.
  if (db->IsOracle11()) Equal(b.get(), QStringLiteral("TCOL.HIDDEN_COLUMN"), QStringLiteral("NO"));
  Finish(b, text);
}

void M::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // The same query serves the index of a cluster and the indexes of tables; the refreshed class
  // tells which.
  const bool cluster = ClassIsOf(refreshedClass, TOraCluster::ClassRef());
  // Cluster indexes are read from the USER views, those of tables from the ALL views. The USER
  // views have no OWNER column, so several joins and fields below are skipped for a cluster.
  const QString prefix = cluster ? QStringLiteral("USER") : QStringLiteral("ALL");
  // Only the two inner classes differ, so the slots mean the same in both cases: index, container,
  // schema.
  const std::vector<TMetaObject*> levels =
      cluster
          ? Levels(object, {TOraClusterIndex::ClassRef(), TOraCluster::ClassRef(), TOraNameSpace::ClassRef()})
          : Levels(object, {TOraIndex::ClassRef(), TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
  TMetaObject* index = levels[0];
  TMetaObject* container = levels[1];
  TMetaObject* schema = levels[2];
  TBuilder b = CreateSelectBuilder(database);
  // For a cluster the answer is false and the owner item is the session user as a literal.
  const bool across =
      AddObjectSource(b.get(), db, prefix, schema, true, !cluster, QStringLiteral("INDEX_NAME"),
                      QStringLiteral("OWNER"), QStringLiteral("INDEXES"), QStringLiteral("IND"));
  // The container's owner is TABLE_OWNER, since an index can lie in another schema than its table.
  // The index's own OWNER is compared only in a list across schemas, where the view has it.
  AddChildFilter(b.get(), schema, container, index,
                 {QStringLiteral("IND"), QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"),
                  QStringLiteral("OWNER"), QStringLiteral("INDEX_NAME")},
                 across, true, TMetadataFilter());
  // Keeps the two kinds apart: the index views list the indexes of tables and of clusters
  // together, with the kind in TABLE_TYPE.
  Equal(b.get(), QStringLiteral("IND.TABLE_TYPE"),
        cluster ? QStringLiteral("CLUSTER") : QStringLiteral("TABLE"));
  // A dropped index can stay in the recycle bin from version 10 on and is left out, as
  // GetTablesQuery does for tables.
  if (db->IsOracle10())
    b->AddComparison(QStringLiteral("IND.DROPPED"), QStringLiteral("YES"), coNotEqual, true);
  if (flags & 1) {
    if (!cluster) {
      // The constraint behind an index is found by its name: the index that Oracle makes for a
      // primary or unique key has the constraint's name and schema. A left join, since most
      // indexes may have no constraint; the flags below are then 0.
      b->AddJoinConditions(
          jkLeftOuter, QStringLiteral("ALL_CONSTRAINTS CONSTR"), QString(),
          {Pair(QStringLiteral("IND.TABLE_OWNER"), QStringLiteral("CONSTR.OWNER")),
           Pair(QStringLiteral("IND.TABLE_NAME"), QStringLiteral("CONSTR.TABLE_NAME")),
           Pair(QStringLiteral("IND.OWNER"), QStringLiteral("CONSTR.OWNER")),
           Pair(QStringLiteral("IND.INDEX_NAME"), QStringLiteral("CONSTR.CONSTRAINT_NAME"))});
      AddConstraintTypeFlag(b.get(), QStringLiteral("P"), QStringLiteral("IS_PRIMARY_KEY"));
      AddConstraintTypeFlag(b.get(), QStringLiteral("U"), QStringLiteral("IS_UNIQUE_CONSTRAINT"));
      // Uniqueness of the index itself, apart from the constraint flags: an index can be unique
      // without a constraint. For 'UNIQUE' the field is 1, for 'NONUNIQUE' 0.
      b->AddCaseField(QStringLiteral("IND.UNIQUENESS"),
                      {MakeCaseBranch(QStringLiteral("'UNIQUE'"), QStringLiteral("1"))},
                      QStringLiteral("IS_UNIQUE"), QStringLiteral("0"));
      b->AddField(QStringLiteral("CONSTR.CONSTRAINT_TYPE"), QStringLiteral("CNSTR_CONSTRAINT_TYPE"));
      b->AddField(QStringLiteral("IND.UNIQUENESS"), QStringLiteral("IND_UNIQUENESS"));
    }
    // The owner pair is added only where both views have the column. The type is needed because
    // the partitions of an index are in the OBJECTS view under the index's name.
    QList<TConditionPair> pairs{Pair(QStringLiteral("IND.INDEX_NAME"), QStringLiteral("OBJ.OBJECT_NAME"))};
    if (!cluster) pairs.append(Pair(QStringLiteral("IND.OWNER"), QStringLiteral("OBJ.OWNER")));
    pairs.append(ValuePair(QStringLiteral("OBJ.OBJECT_TYPE"), QStringLiteral("INDEX")));
    b->AddJoinConditions(jkInner, prefix + QStringLiteral("_OBJECTS OBJ"), QString(), pairs);
    AddObjectColumns(b.get());
    AddParallelColumns(b.get(), QStringLiteral("IND"));
    // Of the four optional columns only PCT_USED is left out: Oracle keeps no such property for an
    // index.
    AddStorageColumns(b.get(), QStringLiteral("IND"), QString(), true, false, true, true, true);
    AddPrefixedColumns(b.get(), QStringLiteral("IND"), QStringLiteral("IND_"),
                       {QStringLiteral("INDEX_TYPE"), QStringLiteral("COMPRESSION"),
                        QStringLiteral("PREFIX_LENGTH"), QStringLiteral("LAST_ANALYZED")});
    if (!cluster) {
      AddPrefixedColumns(
          b.get(), QStringLiteral("IND"), QStringLiteral("IND_"),
          {QStringLiteral("PCT_THRESHOLD"), QStringLiteral("INCLUDE_COLUMN"), QStringLiteral("LOGGING"),
           QStringLiteral("NUM_ROWS"), QStringLiteral("SAMPLE_SIZE"), QStringLiteral("PARTITIONED"),
           QStringLiteral("TEMPORARY"), QStringLiteral("GENERATED"), QStringLiteral("SECONDARY"),
           QStringLiteral("USER_STATS"), QStringLiteral("DURATION"), QStringLiteral("PCT_DIRECT_ACCESS"),
           QStringLiteral("ITYP_OWNER"), QStringLiteral("ITYP_NAME"), QStringLiteral("PARAMETERS"),
           QStringLiteral("GLOBAL_STATS"), QStringLiteral("DOMIDX_STATUS"), QStringLiteral("DOMIDX_OPSTATUS"),
           QStringLiteral("FUNCIDX_STATUS")});
      if (db->IsOracle9()) b->AddField(QStringLiteral("IND.JOIN_INDEX"), QStringLiteral("IND_JOIN_INDEX"));
      if (db->IsOracle10()) {
        b->AddField(QStringLiteral("IND.IOT_REDUNDANT_PKEY_ELIM"),
                    QStringLiteral("IND_IOT_REDUNDANT_PKEY_ELIM"));
        b->AddField(QStringLiteral("IND.STATUS"), QStringLiteral("IND_INDEX_STATUS"));
      }
      // Index visibility is known from version 11 on. Before that each index counts as visible,
      // and the constant keeps IS_VISIBLE in the result.
      b->AddField(db->IsOracle11() ? QStringLiteral("IND.VISIBILITY") : QStringLiteral("'VISIBLE'"),
                  QStringLiteral("IS_VISIBLE"));
      // A left join keeps indexes without partitions. AddPartitioningColumns reads the alias PI
      // that is joined here.
      b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_PART_INDEXES PI"), QString(),
                           {Pair(QStringLiteral("IND.OWNER"), QStringLiteral("PI.OWNER")),
                            Pair(QStringLiteral("IND.INDEX_NAME"), QStringLiteral("PI.INDEX_NAME"))});
      AddPartitioningColumns(b.get(), false);
      b->AddField(QStringLiteral("PI.LOCALITY"), QStringLiteral("INDPTNI_LOCALITY"));
      b->AddField(QStringLiteral("PI.ALIGNMENT"), QStringLiteral("INDPTNI_ALIGNMENT"));
      if (db->IsOracle9())
        b->AddField(QStringLiteral("PI.DEF_PARAMETERS"), QStringLiteral("INDPTNI_PARAMETERS"));
    }
  }
  Finish(b, text);
}

void M::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  // A single index column has no query of its own: the parts are refreshed with their index, so a
  // part gives an empty text.
  if (!db || IsOf(object, TOraIndexPart::ClassRef())) return;
  // The part's slot is always empty after the test above. An index fills the second slot and its
  // table the third.
  const std::vector<TMetaObject*> levels = Levels(object, {TOraIndexPart::ClassRef(), TOraIndex::ClassRef(),
                                                           TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  // The schema is never known here: the built-in schemas are always left out unless shown.
  AddObjectSource(b.get(), db, QStringLiteral("ALL"), false, true, true, QStringLiteral("COLUMN_NAME"),
                  QStringLiteral("TABLE_OWNER"), QStringLiteral("IND_COLUMNS"), QStringLiteral("IC"));
  // MatchChildOwner keeps its default false, so an index is identified by its table and its name,
  // not by its own schema.
  TGrandchildColumns c;
  c.Alias = QStringLiteral("IC");
  c.TableName = QStringLiteral("TABLE_NAME");
  c.TableOwner = QStringLiteral("TABLE_OWNER");
  c.ChildName = QStringLiteral("INDEX_NAME");
  c.Position = QStringLiteral("COLUMN_POSITION");
  AddGrandchildFilter(b.get(), levels[2], levels[1], levels[0], c);
  // The joined view has rows only for expressions, hence the left join: a plain column keeps its
  // row with a null expression.
  if (flags & 1) {
    b->AddField(QStringLiteral("IC.DESCEND"), QStringLiteral("INDC_DESCEND"));
    // A function-based index names its expressions by hidden columns; the expression itself is in
    // ALL_IND_EXPRESSIONS.
    b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_IND_EXPRESSIONS IE"), QString(),
                         {Pair(QStringLiteral("IC.INDEX_OWNER"), QStringLiteral("IE.INDEX_OWNER")),
                          Pair(QStringLiteral("IC.INDEX_NAME"), QStringLiteral("IE.INDEX_NAME")),
                          Pair(QStringLiteral("IC.COLUMN_POSITION"), QStringLiteral("IE.COLUMN_POSITION"))});
    b->AddField(QStringLiteral("IE.COLUMN_EXPRESSION"), QStringLiteral("INDC_COLUMN_EXPRESSION"));
  }
  Finish(b, text);
}

namespace {

// Steps 1 and 2 of the foreign keys and checks: the constraints of a table.
void AddConstraintSource(TSelectQueryBuilder* b, TOraDatabase* db, TMetaObject* object, TVGObjectClass kind) {
  // The kind is the class of the wanted items, foreign key or check; it only decides what a single
  // object means. The condition on CONSTRAINT_TYPE is left to the caller, since this view holds
  // all kinds of constraints.
  const std::vector<TMetaObject*> levels =
      Levels(object, {kind, TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
  AddObjectSource(b, db, QStringLiteral("ALL"), levels[2], true, true, QStringLiteral("CONSTRAINT_NAME"),
                  QStringLiteral("OWNER"), QStringLiteral("CONSTRAINTS"), QStringLiteral("CONSTR"));
  AddChildFilter(b, levels[2], levels[1], levels[0],
                 {QStringLiteral("CONSTR"), QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME"), QString(),
                  QStringLiteral("CONSTRAINT_NAME")},
                 false, true, TMetadataFilter());
}

}  // namespace

void M::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  // Starts from the constraints of a table and joins the same view a second time as SCONSTR, the
  // referenced key, to learn the name of the table it belongs to.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  AddConstraintSource(b.get(), db, object, TOraForeignKey::ClassRef());
  // 'R' is Oracle's code for a referential constraint.
  Equal(b.get(), QStringLiteral("CONSTR.CONSTRAINT_TYPE"), QStringLiteral("R"));
  // R_OWNER and R_CONSTRAINT_NAME lead to a constraint, not to a table. The join is an inner one:
  // a key whose target is not visible to the user is left out.
  b->AddJoinConditions(
      jkInner, QStringLiteral("ALL_CONSTRAINTS SCONSTR"), QString(),
      {Pair(QStringLiteral("CONSTR.R_OWNER"), QStringLiteral("SCONSTR.OWNER")),
       Pair(QStringLiteral("CONSTR.R_CONSTRAINT_NAME"), QStringLiteral("SCONSTR.CONSTRAINT_NAME"))});
  // The referenced key is a primary or unique key.
  b->AddWhere(QStringLiteral("SCONSTR.CONSTRAINT_TYPE in ('P', 'U')"));
  // These two fields come without the detail flag as well, because they say which table the key
  // points to.
  b->AddField(QStringLiteral("CONSTR.R_OWNER"), QStringLiteral("CNSTR_R_OWNER"));
  b->AddField(QStringLiteral("SCONSTR.TABLE_NAME"), QStringLiteral("CNSTR_R_TABLE_NAME"));
  if (flags & 1) {
    AddConstraintStateColumns(b.get());
    b->AddField(QStringLiteral("CONSTR.DELETE_RULE"), QStringLiteral("CNSTR_DELETE_RULE"));
  }
  Finish(b, text);
}

void M::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  // As with index parts, a single part has no query and gives an empty text.
  if (!db || IsOf(object, TOraForeignKeyPart::ClassRef())) return;
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraForeignKeyPart::ClassRef(), TOraForeignKey::ClassRef(), TOraTable::ClassRef(),
                      TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  // ALL_CONS_COLUMNS holds the columns of every kind of constraint; the joins below reduce it to
  // foreign keys and add the referenced column to each row.
  AddObjectSource(b.get(), db, QStringLiteral("ALL"), levels[3], true, true, QStringLiteral("COLUMN_NAME"),
                  QStringLiteral("OWNER"), QStringLiteral("CONS_COLUMNS"), QStringLiteral("CC"));
  TGrandchildColumns c;
  c.Alias = QStringLiteral("CC");
  c.TableName = QStringLiteral("TABLE_NAME");
  c.TableOwner = QStringLiteral("OWNER");
  c.ChildName = QStringLiteral("CONSTRAINT_NAME");
  c.Position = QStringLiteral("POSITION");
  AddGrandchildFilter(b.get(), levels[2], levels[1], levels[0], c);
  // The view of constraint columns has no type, so the constraint itself is joined to test for 'R'
  // and to reach the referenced key.
  b->AddJoinConditions(
      jkInner, QStringLiteral("ALL_CONSTRAINTS CONSTR"), QString(),
      {Pair(QStringLiteral("CC.OWNER"), QStringLiteral("CONSTR.OWNER")),
       Pair(QStringLiteral("CC.TABLE_NAME"), QStringLiteral("CONSTR.TABLE_NAME")),
       Pair(QStringLiteral("CC.CONSTRAINT_NAME"), QStringLiteral("CONSTR.CONSTRAINT_NAME"))});
  Equal(b.get(), QStringLiteral("CONSTR.CONSTRAINT_TYPE"), QStringLiteral("R"));
  // The IN list is passed as SQL text and not as a value, hence the false for quoting; quoted, it
  // would be compared as one string.
  b->AddJoinConditions(
      jkInner, QStringLiteral("ALL_CONSTRAINTS SCONSTR"), QString(),
      {Pair(QStringLiteral("CONSTR.R_OWNER"), QStringLiteral("SCONSTR.OWNER")),
       Pair(QStringLiteral("CONSTR.R_CONSTRAINT_NAME"), QStringLiteral("SCONSTR.CONSTRAINT_NAME")),
       MakeConditionPair(QStringLiteral("SCONSTR.CONSTRAINT_TYPE"), QStringLiteral("('P', 'U')"), false,
                         coIn)});
  // The position pairs the columns of both keys. For a key (A, B) that refers to (X, Y) the rows
  // are A with X and B with Y; without the position there would be four rows, with A and Y among
  // them.
  b->AddJoinConditions(
      jkInner, QStringLiteral("ALL_CONS_COLUMNS SCC"), QString(),
      {Pair(QStringLiteral("SCONSTR.OWNER"), QStringLiteral("SCC.OWNER")),
       Pair(QStringLiteral("SCONSTR.CONSTRAINT_NAME"), QStringLiteral("SCC.CONSTRAINT_NAME")),
       Pair(QStringLiteral("SCONSTR.TABLE_NAME"), QStringLiteral("SCC.TABLE_NAME")),
       Pair(QStringLiteral("CC.POSITION"), QStringLiteral("SCC.POSITION"))});
  b->AddField(QStringLiteral("SCC.COLUMN_NAME"), QStringLiteral("FK_FIELD_NAME"));
  Finish(b, text);
}

// Checks have the constraint type 'C'. Oracle also records a NOT NULL column as a check of this
// type, so such constraints come in the list; the condition text and the GENERATED column, which
// tells system names from user names, let the reader tell them apart.
void M::GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  AddConstraintSource(b.get(), db, object, TOraCheck::ClassRef());
  Equal(b.get(), QStringLiteral("CONSTR.CONSTRAINT_TYPE"), QStringLiteral("C"));
  b->AddField(QStringLiteral("CONSTR.STATUS"), QStringLiteral("CNSTR_STATUS"));
  b->AddField(QStringLiteral("CONSTR.SEARCH_CONDITION"), QStringLiteral("CNSTR_SEARCH_CONDITION"));
  b->AddField(QStringLiteral("CONSTR.GENERATED"), QStringLiteral("CNSTR_GENERATED"));
  if (flags & 1) AddConstraintStateColumns(b.get());
  Finish(b, text);
}

// ---------------------------------------------------------------------------------------------------
// Code objects and triggers

namespace {

// A subselect used as a field. It refers to the row of the outer statement through obj.object_id,
// so it works only where the OBJECTS view has the alias OBJ. An object without a row there gives
// null.
const QString kDebugInfo =
    QStringLiteral("(select debuginfo from sys.all_probe_objects po where po.object_id=obj.object_id)");

// The start of the queries of schema objects of one type: the objects of the type, one or all;
// answers the schema and the object through the out parameters.
void AddSchemaObjects(TSelectQueryBuilder* b, TOraDatabase* db, TMetaObject* object, TVGObjectClass kind,
                      const QString& objectType) {
  // A schema fills only the second slot and lists all its objects of the type; a single object
  // fills both. Anything else leaves both empty and lists the objects of all schemas, under the
  // settings applied in AddObjectSource.
  const std::vector<TMetaObject*> levels = Levels(object, {kind, TOraNameSpace::ClassRef()});
  const bool across = AddObjectsOfType(b, db, QStringLiteral("ALL"), levels[1], true, true, objectType);
  AddObjectFilter(b, levels[1], levels[0], across);
}

// The properties that ALL_PROCEDURES has for a routine. The alias PR is a joined view for schema
// functions and the main source for package routines.
void AddRoutineColumns(TSelectQueryBuilder* b) {
  AddPrefixedColumns(b, QStringLiteral("PR"), QStringLiteral("FUNC_"),
                     {QStringLiteral("AGGREGATE"), QStringLiteral("PIPELINED"), QStringLiteral("PARALLEL"),
                      QStringLiteral("DETERMINISTIC"), QStringLiteral("IMPLTYPEOWNER"),
                      QStringLiteral("IMPLTYPENAME"), QStringLiteral("AUTHID"), QStringLiteral("INTERFACE")});
}

// In ALL_PROCEDURES a schema routine has its name in OBJECT_NAME and null in PROCEDURE_NAME, while
// the routines of a package have theirs in PROCEDURE_NAME. The condition keeps the routine's own
// row. An object with no row in the view has null there too, so the left join still keeps it.
void JoinProcedures(TSelectQueryBuilder* b) {
  JoinDetailView(b, jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("OBJECT_NAME"),
                 QStringLiteral("OWNER"), QStringLiteral("PROCEDURES"), QStringLiteral("PR"));
  b->AddWhere(QStringLiteral("PR.PROCEDURE_NAME IS NULL"));
}

// Adds the type's details and keeps the types of one type code. The condition on TP.TYPECODE also
// drops objects without a row in ALL_TYPES, so the left join has the effect of an inner one.
// OBJECT and COLLECTION split the objects of type TYPE between two queries.
void JoinTypes(TSelectQueryBuilder* b, const QString& typeCode) {
  JoinDetailView(b, jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("TYPE_NAME"),
                 QStringLiteral("OWNER"), QStringLiteral("TYPES"), QStringLiteral("TP"));
  b->AddField(QStringLiteral("TP.TYPECODE"), QStringLiteral("TYPE_TYPECODE"));
  Equal(b, QStringLiteral("TP.TYPECODE"), typeCode);
}

// The definition of a trigger, for table, schema and database triggers alike. It needs a TRIGGERS
// view under the alias TRG.
void AddTriggerColumns(TSelectQueryBuilder* b) {
  AddPrefixedColumns(
      b, QStringLiteral("TRG"), QStringLiteral("TRG_"),
      {QStringLiteral("TRIGGER_TYPE"), QStringLiteral("TRIGGERING_EVENT"), QStringLiteral("BASE_OBJECT_TYPE"),
       QStringLiteral("COLUMN_NAME"), QStringLiteral("REFERENCING_NAMES"), QStringLiteral("WHEN_CLAUSE"),
       QStringLiteral("STATUS"), QStringLiteral("DESCRIPTION"), QStringLiteral("ACTION_TYPE")});
  b->AddField(QStringLiteral("TRG.TRIGGER_BODY"), QStringLiteral("body"));
}

// The code objects of one type, with the debug item when asked.
void SchemaCodeQuery(const M* manager, TMetaObject* object, TMetaDatabase* database, bool debugItem,
                     TVGObjectClass kind, const QString& objectType, QString& text) {
  // The manager comes in as a parameter because this is a free function, and builders are made by
  // the manager. Packages, the two kinds of bodies and Java sources differ only in class and type
  // name, so they share this query.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = manager->CreateSelectBuilder(database);
  AddSchemaObjects(b.get(), db, object, kind, objectType);
  if (debugItem) b->AddField(kDebugInfo, QStringLiteral("DEBUGINFO"));
  Finish(b, text);
}

}  // namespace

void M::GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  // The name, the dates and the status come from ALL_OBJECTS on any server. The rights under which
  // the procedure runs (AUTHID) are read from ALL_PROCEDURES, and only from version 9 on.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  AddSchemaObjects(b.get(), db, object, TOraProcedure::ClassRef(), QStringLiteral("PROCEDURE"));
  if (flags & 1) {
    if (db->IsOracle9()) {
      JoinProcedures(b.get());
      b->AddField(QStringLiteral("PR.AUTHID"), QStringLiteral("FUNC_AUTHID"));
    }
    b->AddField(kDebugInfo, QStringLiteral("DEBUGINFO"));
  }
  Finish(b, text);
}

void M::GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                          QString& text) const {
  // Built as the procedures are, with the further properties of a function, such as PIPELINED or
  // DETERMINISTIC, from version 9 on.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  AddSchemaObjects(b.get(), db, object, TOraFunction::ClassRef(), QStringLiteral("FUNCTION"));
  if (flags & 1) {
    if (db->IsOracle9()) {
      JoinProcedures(b.get());
      AddRoutineColumns(b.get());
    }
    b->AddField(kDebugInfo, QStringLiteral("DEBUGINFO"));
  }
  Finish(b, text);
}

// The detail flag adds nothing but the debug item here; the source text is not part of this
// statement.
void M::GetPackagesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  SchemaCodeQuery(this, object, database, flags & 1, TOraPackage::ClassRef(), QStringLiteral("PACKAGE"),
                  text);
}

void M::GetPackageBodiesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  SchemaCodeQuery(this, object, database, flags & 1, TOraPackageBody::ClassRef(),
                  QStringLiteral("PACKAGE BODY"), text);
}

// Asks for no debug item whatever the flags, so the short and the detailed list are the same
// statement.
void M::GetTypeBodiesQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  SchemaCodeQuery(this, object, database, false, TOraObjTypeBody::ClassRef(), QStringLiteral("TYPE BODY"),
                  text);
}

void M::GetJavaSourcesQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  SchemaCodeQuery(this, object, database, false, TOraJavaSource::ClassRef(), QStringLiteral("JAVA SOURCE"),
                  text);
}

void M::GetLibrariesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  AddSchemaObjects(b.get(), db, object, TOraLibrary::ClassRef(), QStringLiteral("LIBRARY"));
  // The file behind the library and whether it is loaded dynamically. The left join keeps a
  // library that ALL_LIBRARIES does not show.
  if (flags & 1) {
    JoinDetailView(b.get(), jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("LIBRARY_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("LIBRARIES"), QStringLiteral("LIB"));
    b->AddField(QStringLiteral("LIB.FILE_SPEC"), QStringLiteral("LIB_FILE_SPEC"));
    b->AddField(QStringLiteral("LIB.DYNAMIC"), QStringLiteral("LIB_DYNAMIC"));
  }
  Finish(b, text);
}

void M::GetObjectTypesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  AddSchemaObjects(b.get(), db, object, TOraObjType::ClassRef(), QStringLiteral("TYPE"));
  // A row with a subobject name has the same OBJECT_NAME as the type itself, so it would list the
  // type a second time.
  b->AddWhere(QStringLiteral("OBJ.SUBOBJECT_NAME IS NULL"));
  // Done with or without details, since the type code is what leaves collections out of this list.
  JoinTypes(b.get(), QStringLiteral("OBJECT"));
  if (flags & 1) {
    AddPrefixedColumns(b.get(), QStringLiteral("TP"), QStringLiteral("TYPE_"),
                       {QStringLiteral("TYPE_OID"), QStringLiteral("ATTRIBUTES"), QStringLiteral("METHODS"),
                        QStringLiteral("PREDEFINED"), QStringLiteral("INCOMPLETE")});
    // Inheritance between types is known from version 9 on, and so are the columns about
    // supertypes and local members.
    if (db->IsOracle9())
      AddPrefixedColumns(
          b.get(), QStringLiteral("TP"), QStringLiteral("TYPE_"),
          {QStringLiteral("FINAL"), QStringLiteral("INSTANTIABLE"), QStringLiteral("SUPERTYPE_OWNER"),
           QStringLiteral("SUPERTYPE_NAME"), QStringLiteral("LOCAL_ATTRIBUTES"),
           QStringLiteral("LOCAL_METHODS"), QStringLiteral("TYPEID")});
  }
  Finish(b, text);
}

void M::GetCollectionsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  // Object and Oracle database are preconditions here: db is used below without the null test that
  // most queries make.
  VG_ASSERT(object != nullptr, "Assertion failure (DBAOracleQueryManager)");
  VG_ASSERT(AsOra(database) != nullptr, "Assertion failure (DBAOracleQueryManager)");
  TOraDatabase* db = StartQuery(database, text);
  TBuilder b = CreateSelectBuilder(database);
  AddSchemaObjects(b.get(), db, object, TOraCollection::ClassRef(), QStringLiteral("TYPE"));
  // The counterpart of GetObjectTypesQuery: nested tables and varrays have the type code
  // COLLECTION.
  JoinTypes(b.get(), QStringLiteral("COLLECTION"));
  if (flags & 1) {
    b->AddField(QStringLiteral("TP.TYPE_OID"), QStringLiteral("TYPE_TYPE_OID"));
    if (db->IsOracle9()) b->AddField(QStringLiteral("TP.TYPEID"), QStringLiteral("TYPE_TYPEID"));
  }
  Finish(b, text);
}

void M::GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const {
  // Lists the arguments of routines from ALL_ARGUMENTS in two forms. For a schema function or
  // procedure the routine is the container; for a package routine or a type method there is one
  // more level above it, the package or type, which the view names in PACKAGE_NAME.
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // The order of the tests matters: a package routine is also a function by class, so it is tested
  // first. A class that fits none of the tests is treated as a procedure.
  enum { rkPackage, rkFunction, rkProcedure, rkMethod } kind = rkProcedure;
  if (ClassIsOf(refreshedClass, TOraPackageMethod::ClassRef()))
    kind = rkPackage;
  else if (ClassIsOf(refreshedClass, TOraFunction::ClassRef()))
    kind = rkFunction;
  else if (ClassIsOf(refreshedClass, TOraProcedure::ClassRef()))
    kind = rkProcedure;
  else if (ClassIsOf(refreshedClass, TOraMethod::ClassRef()))
    kind = rkMethod;
  // Levels: parameter, routine, container (package or type), schema.
  TMetaObject* parameter = nullptr;
  // The routine is looked for as TMetaCustomProcedure in both forms, so functions, procedures and
  // methods all fill this slot.
  TMetaObject* routine = nullptr;
  TMetaObject* container = nullptr;
  // Two shapes of the level list, because the levels are filled from the parents: a schema routine
  // has its schema directly above it, a member has its package or type in between.
  if (kind == rkPackage || kind == rkMethod) {
    const std::vector<TMetaObject*> levels =
        Levels(object, {TOraParameter::ClassRef(), TMetaCustomProcedure::ClassRef(),
                        kind == rkPackage ? TOraPackage::ClassRef() : TOraObjType::ClassRef(),
                        TOraNameSpace::ClassRef()});
    parameter = levels[0];
    routine = levels[1];
    container = levels[2];
  } else {
    const std::vector<TMetaObject*> levels = Levels(
        object, {TOraParameter::ClassRef(), TMetaCustomProcedure::ClassRef(), TOraNameSpace::ClassRef()});
    parameter = levels[0];
    routine = levels[1];
  }
  TBuilder b = CreateSelectBuilder(database);
  // The source is set directly and not through AddObjectSource, so the rule that hides built-in
  // schemas is not applied here, and the setting for owned objects has its own condition below.
  b->SetFrom(QStringLiteral("ALL_ARGUMENTS ARG"));
  b->AddField(QStringLiteral("ARG.OWNER"), QStringLiteral("owner"));
  b->AddField(QStringLiteral("ARG.ARGUMENT_NAME"), QStringLiteral("name"));
  b->AddField(QStringLiteral("ARG.OBJECT_NAME"), QStringLiteral("contName"));
  if (flags & 1)
    AddPrefixedColumns(
        b.get(), QStringLiteral("ARG"), QStringLiteral("ARG_"),
        {QStringLiteral("OVERLOAD"), QStringLiteral("SEQUENCE"), QStringLiteral("DATA_TYPE"),
         QStringLiteral("IN_OUT"), QStringLiteral("DATA_LENGTH"), QStringLiteral("DATA_PRECISION"),
         QStringLiteral("DATA_SCALE"), QStringLiteral("RADIX"), QStringLiteral("CHARACTER_SET_NAME"),
         QStringLiteral("TYPE_OWNER"), QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_SUBNAME"),
         QStringLiteral("TYPE_LINK"), QStringLiteral("PLS_TYPE")});
  if (db->IsOracle9()) b->AddField(QStringLiteral("ARG.CHAR_USED"), QStringLiteral("ARG_CHAR_USED"));
  // ALL_ARGUMENTS also has rows for the fields of a record or the elements of a collection, at
  // deeper levels. Level 0 keeps the arguments themselves.
  b->AddWhere(QStringLiteral("ARG.DATA_LEVEL = 0"));
  if (db->GetRetrieveOnlyOwnedObjects()) Equal(b.get(), QStringLiteral("ARG.OWNER"), SessionUser(db));
  // Owner and routine name, shared by the cases of one parameter and of all parameters of one
  // routine.
  const auto routineConditions = [&]() {
    Equal(b.get(), QStringLiteral("ARG.OWNER"), OwnerOf(routine));
    Equal(b.get(), QStringLiteral("ARG.OBJECT_NAME"), routine ? routine->GetName() : QString());
  };
  // ALL_ARGUMENTS does not say what kind of object an argument belongs to. The join by id brings
  // OBJECT_TYPE, on which both branches set a condition, so it must be in the statement before it
  // is run.
  const auto joinObjects = [&]() {
    b->AddJoinConditions(jkInner, QStringLiteral("ALL_OBJECTS OBJ"), QString(),
                         {Pair(QStringLiteral("ARG.OBJECT_ID"), QStringLiteral("OBJ.OBJECT_ID"))});
  };
  if (kind == rkFunction || kind == rkProcedure) {
    b->AddField(QStringLiteral("ARG.OBJECT_ID"), QStringLiteral("contOid"));
    // Leaves out the routines of packages, which may have the same name as a schema routine.
    b->AddWhere(QStringLiteral("ARG.PACKAGE_NAME IS NULL"));
    joinObjects();
    if (parameter) {
      routineConditions();
      Equal(b.get(), QStringLiteral("ARG.ARGUMENT_NAME"), parameter->GetName());
    } else if (routine) {
      routineConditions();
      // By position, the order of the call. A function's result is at position 0 in Oracle and so
      // comes before the parameters.
      b->SetOrderBy(QStringLiteral("ARG.POSITION"));
    } else {
      // For many routines the object id follows the owner, which keeps the arguments of one
      // routine together.
      b->SetOrderBy(QStringLiteral("owner, contOid, ARG.POSITION"));
    }
    Equal(b.get(), QStringLiteral("OBJ.OBJECT_TYPE"),
          kind == rkFunction ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"));
  } else {
    // The routines of a package, or the methods of an object type (whose SELF argument is no
    // parameter of the method's own).
    if (kind == rkMethod)
      b->AddComparison(QStringLiteral("ARG.ARGUMENT_NAME"), QStringLiteral("SELF"), coNotEqual, true);
    b->AddWhere(QStringLiteral("ARG.PACKAGE_NAME IS NOT NULL"));
    joinObjects();
    // Packages and object types both fill PACKAGE_NAME; the object type is what tells their
    // arguments apart.
    Equal(b.get(), QStringLiteral("OBJ.OBJECT_TYPE"),
          kind == rkPackage ? QStringLiteral("PACKAGE") : QStringLiteral("TYPE"));
    // The names are one level higher than for schema routines: contName is the routine,
    // contContName and contContOid are the package or type.
    b->AddField(QStringLiteral("ARG.OBJECT_ID"), QStringLiteral("contContOid"));
    b->AddField(QStringLiteral("ARG.PACKAGE_NAME"), QStringLiteral("contContName"));
    if (parameter) {
      routineConditions();
      Equal(b.get(), QStringLiteral("ARG.ARGUMENT_NAME"), parameter->GetName());
    } else if (routine) {
      routineConditions();
      b->SetOrderBy(QStringLiteral("ARG.POSITION"));
    } else if (container) {
      Equal(b.get(), QStringLiteral("ARG.PACKAGE_NAME"), container->GetName());
      // The routines of one container come one after the other, each with its arguments in call
      // order.
      b->SetOrderBy(QStringLiteral("contName, ARG.POSITION"));
    } else {
      b->SetOrderBy(QStringLiteral("owner, contContOid, contName, ARG.POSITION"));
    }
  }
  Finish(b, text);
}

void M::GetPackageMethodsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  // The routines of a package are read from ALL_PROCEDURES, which is used from version 9 on only.
  // An older server gets an empty text.
  if (!db || !db->IsOracle9()) return;
  TBuilder b = CreateSelectBuilder(database);
  // In this view OBJECT_NAME is the package and PROCEDURE_NAME the routine, which is why they are
  // passed as container and item.
  const std::vector<TMetaObject*> levels =
      AddChildObjects(b.get(), db, object, TOraPackageMethod::ClassRef(), TOraPackage::ClassRef(),
                      QStringLiteral("PROCEDURES"),
                      {QStringLiteral("PR"), QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME"),
                       QStringLiteral("OWNER"), QStringLiteral("PROCEDURE_NAME")},
                      true);
  // Adds the package's id as contOid and restricts the rows to packages: other objects are in the
  // view as well.
  JoinOwnerObject(b.get(), QStringLiteral("PACKAGE"), QStringLiteral("PR"), true, QStringLiteral("ALL"),
                  QStringLiteral("OBJECT_NAME"), QStringLiteral("OWNER"));
  // A row without a routine name describes the object itself, not one of its routines.
  // GetProceduresQuery keeps exactly the opposite rows, through JoinProcedures.
  b->AddWhere(QStringLiteral("PR.PROCEDURE_NAME IS NOT NULL"));
  if (flags & 1) AddRoutineColumns(b.get());
  Finish(b, text);
}

void M::GetTypeMethodsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // Lists the methods with the type as container, ordered by name. Overloads have the same name;
  // METHOD_NO tells them apart wherever the method is joined or looked up below.
  const std::vector<TMetaObject*> levels = AddChildObjects(
      b.get(), db, object, TOraMethod::ClassRef(), TOraObjType::ClassRef(), QStringLiteral("TYPE_METHODS"),
      {QStringLiteral("TM"), QStringLiteral("OWNER"), QStringLiteral("TYPE_NAME"), QStringLiteral("OWNER"),
       QStringLiteral("METHOD_NAME")},
      true);
  if (flags & 1) {
    // Only a method that returns something has a row in ALL_METHOD_RESULTS, so the left join keeps
    // the others with null in the MRES_ fields.
    b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_METHOD_RESULTS MRES"), QString(),
                         {Pair(QStringLiteral("TM.OWNER"), QStringLiteral("MRES.OWNER")),
                          Pair(QStringLiteral("TM.TYPE_NAME"), QStringLiteral("MRES.TYPE_NAME")),
                          Pair(QStringLiteral("TM.METHOD_NO"), QStringLiteral("MRES.METHOD_NO"))});
    b->AddField(QStringLiteral("TM.METHOD_TYPE"), QStringLiteral("TM_METHOD_TYPE"));
    b->AddField(QStringLiteral("TM.RESULTS"), QStringLiteral("TM_RESULTS"));
    // A method without a SELF parameter is static.
    b->AddField(QStringLiteral(
                    "case when exists( select * from ALL_METHOD_PARAMS where "
                    "(ALL_METHOD_PARAMS.OWNER=TM.OWNER) and (ALL_METHOD_PARAMS.TYPE_NAME=TM.TYPE_NAME) "
                    "and (ALL_METHOD_PARAMS.METHOD_NAME=TM.METHOD_NAME) and "
                    "(ALL_METHOD_PARAMS.METHOD_NO=TM.METHOD_NO) and (ALL_METHOD_PARAMS.PARAM_NAME='SELF')) "
                    "then 'NO' else 'YES' end"),
                QStringLiteral("TM_STATIC"));
    AddPrefixedColumns(b.get(), QStringLiteral("MRES"), QStringLiteral("MRES_"),
                       {QStringLiteral("RESULT_TYPE_MOD"), QStringLiteral("RESULT_TYPE_OWNER"),
                        QStringLiteral("RESULT_TYPE_NAME"), QStringLiteral("CHARACTER_SET_NAME")});
    if (db->IsOracle9())
      AddPrefixedColumns(b.get(), QStringLiteral("TM"), QStringLiteral("TM_"),
                         {QStringLiteral("FINAL"), QStringLiteral("INSTANTIABLE"),
                          QStringLiteral("OVERRIDING"), QStringLiteral("INHERITED")});
  }
  Finish(b, text);
}

void M::GetTypeAttributesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // The order by name is switched off: attributes are shown as the type declares them, and the
  // order follows below.
  const std::vector<TMetaObject*> levels = AddChildObjects(
      b.get(), db, object, TOraObjField::ClassRef(), TOraObjType::ClassRef(), QStringLiteral("TYPE_ATTRS"),
      {QStringLiteral("TA"), QStringLiteral("OWNER"), QStringLiteral("TYPE_NAME"), QString(),
       QStringLiteral("ATTR_NAME")},
      false);
  // For one type the attribute number is enough; for several types owner and type go before it. A
  // single attribute is not ordered.
  if (!levels[0])
    b->SetOrderBy(levels[1] ? QStringLiteral("TA.ATTR_NO") : QStringLiteral("owner, contName, TA.ATTR_NO"));
  // Adds the id of the type as contOid. The join is part of the short list too, so a reader can
  // match attributes to types by id.
  JoinOwnerObject(b.get(), QStringLiteral("TYPE"), QStringLiteral("TA"), true, QStringLiteral("ALL"),
                  QStringLiteral("TYPE_NAME"), QStringLiteral("OWNER"));
  if (db->IsOracle9()) b->AddField(QStringLiteral("TA.INHERITED"), QStringLiteral("TA_INHERITED"));
  if (flags & 1)
    AddPrefixedColumns(
        b.get(), QStringLiteral("TA"), QStringLiteral("TA_"),
        {QStringLiteral("ATTR_TYPE_MOD"), QStringLiteral("ATTR_TYPE_OWNER"), QStringLiteral("ATTR_TYPE_NAME"),
         QStringLiteral("LENGTH"), QStringLiteral("PRECISION"), QStringLiteral("SCALE"),
         QStringLiteral("CHARACTER_SET_NAME"), QStringLiteral("ATTR_NO")});
  Finish(b, text);
}

void M::GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // Nearest is used because the container can be a table or a view, both of them field containers.
  // The trigger, its container and the schema are found independently of each other.
  TMetaObject* trigger = Nearest(object, TOraTrigger::ClassRef());
  TMetaObject* container = Nearest(object, TMetaFieldContainer::ClassRef());
  TMetaObject* schema = Nearest(object, TOraNameSpace::ClassRef());
  TBuilder b = CreateSelectBuilder(database);
  AddObjectsOfType(b.get(), db, QStringLiteral("ALL"), schema, true, true, QStringLiteral("TRIGGER"));
  // With access to the DBA views the triggers come from there, otherwise from the ALL view. The
  // alias is TRG in both cases, so the rest of the statement does not depend on it.
  JoinDetailView(b.get(), jkRightOuter,
                 db->HasDictionaryAccess() ? QStringLiteral("DBA") : QStringLiteral("ALL"), true,
                 QStringLiteral("TRIGGER_NAME"), QStringLiteral("OWNER"), QStringLiteral("TRIGGERS"),
                 QStringLiteral("TRG"));
  // The container is the table with its own owner, the item is the trigger with the trigger's
  // owner: a trigger can lie in another schema than its table, so both owners are compared.
  AddChildFilter(b.get(), schema, container, trigger,
                 {QStringLiteral("TRG"), QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"),
                  QStringLiteral("OWNER"), QStringLiteral("TRIGGER_NAME")},
                 true, true, TMetadataFilter());
  // One method lists the triggers of tables and of views; the refreshed class decides. This also
  // leaves out the triggers on a schema or the database, which have a query of their own.
  Equal(b.get(), QStringLiteral("TRG.BASE_OBJECT_TYPE"),
        ClassIsOf(refreshedClass, TMetaView::ClassRef()) ? QStringLiteral("VIEW") : QStringLiteral("TABLE"));
  if (flags & 1) {
    AddTriggerColumns(b.get());
    // The table's schema is a field of its own because the owner item of the row is that of the
    // trigger.
    b->AddField(QStringLiteral("TRG.TABLE_OWNER"), QStringLiteral("TRG_TABLE_OWNER"));
    b->AddField(QStringLiteral("TRG.TABLE_NAME"), QStringLiteral("TRG_TABLE_NAME"));
  }
  Finish(b, text);
}

void M::GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                               QString& text) const {
  // Triggers on a schema and on the database have the same statement and differ in the level that
  // is compared.
  GetTriggersOfLevelQuery(object, database, flags, QStringLiteral("SCHEMA"), text);
}

void M::GetDatabaseTriggersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                 QString& text) const {
  GetTriggersOfLevelQuery(object, database, flags, QStringLiteral("DATABASE"), text);
}

void M::GetTriggersOfLevelQuery(TMetaObject* object, TMetaDatabase* database, int flags, const QString& level,
                                QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // A database trigger is a system trigger by class, so this finds both kinds.
  TMetaObject* trigger = Nearest(object, TOraSystemTrigger::ClassRef());
  TMetaObject* schema = Nearest(object, TOraNameSpace::ClassRef());
  TBuilder b = CreateSelectBuilder(database);
  const bool across =
      AddObjectsOfType(b.get(), db, QStringLiteral("ALL"), schema, true, true, QStringLiteral("TRIGGER"));
  JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("TRIGGER_NAME"),
                 QStringLiteral("OWNER"), QStringLiteral("TRIGGERS"), QStringLiteral("TRG"));
  b->AddField(QStringLiteral("TRG.TABLE_OWNER"), QStringLiteral("TRG_TABLE_OWNER"));
  // Such a trigger belongs to a schema and not to a table, so it is filtered like a schema object:
  // by its own owner and name.
  AddContainerFilter(b.get(), schema, trigger, across, QStringLiteral("TRG"), QStringLiteral("OWNER"),
                     QStringLiteral("TRIGGER_NAME"), TMetadataFilter());
  // TRIM lets the comparison hold when the view fills the value up with blanks: the literal SCHEMA
  // does not equal a varchar value with trailing blanks.
  Equal(b.get(), QStringLiteral("TRIM(TRG.BASE_OBJECT_TYPE)"), level);
  if (flags & 1) {
    AddTriggerColumns(b.get());
    b->AddField(QStringLiteral("TRG.TABLE_OWNER"), QStringLiteral("TRG_TABLE_OWNER"));
  }
  Finish(b, text);
}

void M::GetTriggerColumnsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // Four levels: the trigger column, the trigger, its table or view and the schema. The view has
  // the owner and the name of both the trigger and its table, so the conditions need no join.
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraTriggerColumn::ClassRef(), TOraTrigger::ClassRef(), TMetaFieldContainer::ClassRef(),
                      TOraNameSpace::ClassRef()});
  TMetaObject* column = levels[0];
  TMetaObject* trigger = levels[1];
  TMetaObject* table = levels[2];
  TBuilder b = CreateSelectBuilder(database);
  // The owner item is missing on purpose of the view's shape: the rows carry the owners as
  // contOwner for the trigger and contContOwner for the table.
  b->SetFrom(QStringLiteral("ALL_TRIGGER_COLS TRGC"));
  b->AddField(QStringLiteral("TRGC.TABLE_OWNER"), QStringLiteral("contContOwner"));
  b->AddField(QStringLiteral("TRGC.TABLE_NAME"), QStringLiteral("contContName"));
  b->AddField(QStringLiteral("TRGC.TRIGGER_OWNER"), QStringLiteral("contOwner"));
  b->AddField(QStringLiteral("TRGC.TRIGGER_NAME"), QStringLiteral("contName"));
  b->AddField(QStringLiteral("TRGC.COLUMN_NAME"), QStringLiteral("name"));
  if (flags & 1) {
    b->AddField(QStringLiteral("TRGC.COLUMN_LIST"), QStringLiteral("TRGC_COLUMN_LIST"));
    b->AddField(QStringLiteral("TRGC.COLUMN_USAGE"), QStringLiteral("TRGC_COLUMN_USAGE"));
  }
  // The table may be unknown: the name then compared is empty.
  const auto tableConditions = [&]() {
    Equal(b.get(), QStringLiteral("TRGC.TABLE_OWNER"), OwnerOf(table));
    Equal(b.get(), QStringLiteral("TRGC.TABLE_NAME"), table ? table->GetName() : QString());
  };
  // Used only when a trigger is given, or a trigger column, whose parent is the trigger.
  const auto triggerConditions = [&]() {
    Equal(b.get(), QStringLiteral("TRGC.TRIGGER_OWNER"), OwnerOf(trigger));
    Equal(b.get(), QStringLiteral("TRGC.TRIGGER_NAME"), trigger->GetName());
  };
  if (column) {
    tableConditions();
    triggerConditions();
    Equal(b.get(), QStringLiteral("TRGC.COLUMN_NAME"), column->GetName());
  } else if (trigger) {
    tableConditions();
    triggerConditions();
  } else if (table) {
    tableConditions();
    // The rows of one trigger stay together, so a reader can go through them trigger by trigger.
    b->SetOrderBy(QStringLiteral("TRGC.TRIGGER_OWNER, TRGC.TRIGGER_NAME"));
  } else {
    b->SetOrderBy(QStringLiteral("TRGC.TABLE_OWNER, TRGC.TABLE_NAME, TRGC.TRIGGER_OWNER, TRGC.TRIGGER_NAME"));
  }
  Finish(b, text);
}

void M::GetCompileErrorsQuery(TMetaObject* object, QString& text) const {
  text.clear();
  // Only objects that can have compile errors implement the interface. The cast also answers null
  // for a null object, so both cases leave the text empty before the object is used.
  if (!dynamic_cast<IOraCompileErrors*>(object)) return;
  // ALL_ERRORS keeps the errors of a package and of its body under one name with different types,
  // so the keyword of the object has to be part of the condition.
  QString keyword;
  object->GetTypeKeyword(0, keyword);
  // The names are written as string literals with embedded quotes doubled.
  const auto literal = [](QString value) { return value.replace(u'\'', QStringLiteral("''")); };
  // The placeholders are filled in two steps: the first arg call takes the nine column names, the
  // second the three values for %10 to %12. The values go in last and together, so a percent sign
  // in an object name is not replaced. ERROR_NAME is made unique from owner, name and number: HR,
  // CALC and 1 give HR_CALC_1.
  text = QStringLiteral(
             "select OWNER || '_' || NAME || '_' || TO_CHAR(SEQUENCE) %1, %2 %3, %4 %5, %6 %7, %8 %9 "
             "from ALL_ERRORS where OWNER='%10' and NAME='%11' and TYPE='%12' order by SEQUENCE")
             .arg(QStringLiteral("ERROR_NAME"), QStringLiteral("SEQUENCE"), QStringLiteral("ERROR_NUMBER"),
                  QStringLiteral("LINE"), QStringLiteral("ERROR_LINE"), QStringLiteral("POSITION"),
                  QStringLiteral("ERROR_POSITION"), QStringLiteral("TEXT"), QStringLiteral("ERROR_TEXT"))
             .arg(literal(OwnerOf(object)), literal(object->GetName()), literal(keyword));
}

// ---------------------------------------------------------------------------------------------------
// Other schema objects

void M::GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // The framework calls them generators; in Oracle they are the objects of type SEQUENCE.
  AddSchemaObjects(b.get(), db, object, TOraGenerator::ClassRef(), QStringLiteral("SEQUENCE"));
  if (flags & 1) {
    // The view names its owner column SEQUENCE_OWNER, unlike most dictionary views, so it is
    // passed explicitly.
    JoinDetailView(b.get(), jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("SEQUENCE_NAME"),
                   QStringLiteral("SEQUENCE_OWNER"), QStringLiteral("SEQUENCES"), QStringLiteral("SEQ"));
    // The bounds have up to 28 digits: as text they arrive whole.
    for (const QString& column :
         {QStringLiteral("MIN_VALUE"), QStringLiteral("MAX_VALUE"), QStringLiteral("INCREMENT_BY")})
      b->AddField(QStringLiteral("CAST(SEQ.%1 AS VARCHAR(100))").arg(column),
                  QStringLiteral("SEQ_") + column);
    b->AddField(QStringLiteral("SEQ.CYCLE_FLAG"), QStringLiteral("SEQ_CYCLE_FLAG"));
    b->AddField(QStringLiteral("SEQ.ORDER_FLAG"), QStringLiteral("SEQ_ORDER_FLAG"));
    // Cache size and last number are cast to text in the same way as the bounds.
    for (const QString& column : {QStringLiteral("CACHE_SIZE"), QStringLiteral("LAST_NUMBER")})
      b->AddField(QStringLiteral("CAST(SEQ.%1 AS VARCHAR(100))").arg(column),
                  QStringLiteral("SEQ_") + column);
  }
  Finish(b, text);
}

void M::GetSynonymsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                         QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraSynonym::ClassRef(), TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  const bool across =
      AddObjectsOfType(b.get(), db, QStringLiteral("ALL"), levels[1], true, true, QStringLiteral("SYNONYM"));
  // The joined view is needed even for the short list: the object a synonym stands for is always
  // part of the row.
  JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("SYNONYM_NAME"),
                 QStringLiteral("OWNER"), QStringLiteral("SYNONYMS"), QStringLiteral("SYN"));
  AddObjectFilter(b.get(), levels[1], levels[0], across);
  // Public synonyms belong to the owner PUBLIC and have their own query; this condition and the
  // one there split the view between them.
  b->AddComparison(QStringLiteral("SYN.OWNER"), QStringLiteral("PUBLIC"), coNotEqual, true);
  b->AddField(QStringLiteral("SYN.TABLE_OWNER"), QStringLiteral("BASE_SCHEMA_NAME"));
  b->AddField(QStringLiteral("SYN.TABLE_NAME"), QStringLiteral("BASE_OBJECT_NAME"));
  // Filled when the synonym stands for an object in another database.
  if (flags & 1) b->AddField(QStringLiteral("SYN.DB_LINK"), QStringLiteral("SYN_DB_LINK"));
  Finish(b, text);
}

void M::GetPublicSynonymsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // All three switches are off: there is no owner item, and neither the owned objects setting nor
  // the built-in schemas are looked at. For a public synonym the owner would be PUBLIC in each
  // row.
  AddObjectsOfType(b.get(), db, QStringLiteral("ALL"), false, false, false, QStringLiteral("SYNONYM"));
  b->AddJoinConditions(jkInner, QStringLiteral("ALL_SYNONYMS SYN"), QString(),
                       {Pair(QStringLiteral("OBJ.OWNER"), QStringLiteral("SYN.OWNER")),
                        Pair(QStringLiteral("OBJ.OBJECT_NAME"), QStringLiteral("SYN.SYNONYM_NAME"))});
  // Only a public synonym counts as the given object. For anything else, such as the database, the
  // whole list is wanted.
  AddSingleObjectFilter(b.get(), QStringLiteral("SYN"), QStringLiteral("SYNONYM_NAME"),
                        IsOf(object, TOraPublicSynonym::ClassRef()) ? object : nullptr);
  b->AddField(QStringLiteral("SYN.TABLE_OWNER"), QStringLiteral("BASE_SCHEMA_NAME"));
  b->AddField(QStringLiteral("SYN.TABLE_NAME"), QStringLiteral("BASE_OBJECT_NAME"));
  // The owner is compared on the joined view; the join pairs it with the owner in ALL_OBJECTS, so
  // private synonyms of the same name do not slip in.
  Equal(b.get(), QStringLiteral("SYN.OWNER"), QStringLiteral("PUBLIC"));
  // Public synonyms of the built-in schemas' objects are never listed, whatever the settings.
  ExcludeSystemSchemas(b.get(), QStringLiteral("SYN.TABLE_OWNER"));
  if (flags & 1) b->AddField(QStringLiteral("SYN.DB_LINK"), QStringLiteral("SYN_DB_LINK"));
  Finish(b, text);
}

void M::GetMViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // Oracle also lists the table that holds the data of a materialized view, under type TABLE and
  // often the same name. The type condition keeps to the view itself.
  AddSchemaObjects(b.get(), db, object, TOraMaterializedView::ClassRef(),
                   QStringLiteral("MATERIALIZED VIEW"));
  if (flags & 1) {
    JoinDetailView(b.get(), jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("MVIEW_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("MVIEWS"), QStringLiteral("MV"));
    // The comment is looked up with the type TABLE here, not VIEW.
    JoinTableComments(b.get(), QStringLiteral("TABLE"));
    // The defining query, under the same name as the text of an ordinary view.
    b->AddField(QStringLiteral("MV.QUERY"), QStringLiteral("body"));
    AddPrefixedColumns(b.get(), QStringLiteral("MV"), QStringLiteral("MV_"),
                       {QStringLiteral("CONTAINER_NAME"),
                        QStringLiteral("QUERY_LEN"),
                        QStringLiteral("UPDATABLE"),
                        QStringLiteral("UPDATE_LOG"),
                        QStringLiteral("MASTER_ROLLBACK_SEG"),
                        QStringLiteral("MASTER_LINK"),
                        QStringLiteral("REWRITE_ENABLED"),
                        QStringLiteral("REWRITE_CAPABILITY"),
                        QStringLiteral("REFRESH_MODE"),
                        QStringLiteral("REFRESH_METHOD"),
                        QStringLiteral("BUILD_MODE"),
                        QStringLiteral("FAST_REFRESHABLE"),
                        QStringLiteral("LAST_REFRESH_TYPE"),
                        QStringLiteral("LAST_REFRESH_DATE"),
                        QStringLiteral("STALENESS"),
                        QStringLiteral("AFTER_FAST_REFRESH"),
                        QStringLiteral("UNKNOWN_PREBUILT"),
                        QStringLiteral("UNKNOWN_PLSQL_FUNC"),
                        QStringLiteral("UNKNOWN_EXTERNAL_TABLE"),
                        QStringLiteral("UNKNOWN_CONSIDER_FRESH"),
                        QStringLiteral("UNKNOWN_IMPORT"),
                        QStringLiteral("COMPILE_STATE"),
                        QStringLiteral("USE_NO_INDEX")});
    if (db->IsOracle10())
      AddPrefixedColumns(b.get(), QStringLiteral("MV"), QStringLiteral("MV_"),
                         {QStringLiteral("UNKNOWN_TRUSTED_FD"), QStringLiteral("STALE_SINCE")});
    // Joined to MV and not to OBJ. A materialized view can be based on an object type; the left
    // join brings the type from ALL_OBJECT_TABLES, under the names that GetTablesQuery uses, and
    // leaves null for the others.
    JoinDetailView(b.get(), jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("TABLE_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("OBJECT_TABLES"), QStringLiteral("OT"),
                   QStringLiteral("MV"), QStringLiteral("OWNER"), QStringLiteral("MVIEW_NAME"));
    b->AddField(QStringLiteral("OT.OBJECT_ID_TYPE"), QStringLiteral("TBL_OBJECT_ID_TYPE"));
    b->AddField(QStringLiteral("OT.TABLE_TYPE_OWNER"), QStringLiteral("TBL_TABLE_TYPE_OWNER"));
    b->AddField(QStringLiteral("OT.TABLE_TYPE"), QStringLiteral("TBL_TABLE_TYPE"));
  }
  Finish(b, text);
}

void M::GetDirectoriesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // Directories have no schema of the user's above them, so there are no levels to split: either
  // the object is a directory or all are listed.
  TMetaObject* directory = IsOf(object, TOraDirectory::ClassRef()) ? object : nullptr;
  TBuilder b = CreateSelectBuilder(database);
  // Directories belong to SYS in Oracle, whoever made them.
  Equal(b.get(), QStringLiteral("OBJ.OWNER"), QStringLiteral("SYS"));
  AddObjectsOfType(b.get(), db, QStringLiteral("ALL"), true, true, false, QStringLiteral("DIRECTORY"));
  // Without a directory this only sets the order; the alias DIR is then not used, and the join
  // below can be left out of the short list.
  AddSingleObjectFilter(b.get(), QStringLiteral("DIR"), QStringLiteral("DIRECTORY_NAME"), directory);
  // The condition on one directory names the joined view: the join comes with it.
  if ((flags & 1) || directory) {
    b->AddJoinConditions(jkLeftOuter, QStringLiteral("ALL_DIRECTORIES DIR"), QString(),
                         {Pair(QStringLiteral("OBJ.OBJECT_NAME"), QStringLiteral("DIR.DIRECTORY_NAME"))});
    b->AddField(QStringLiteral("DIR.DIRECTORY_PATH"), QStringLiteral("DIR_DIRECTORY_PATH"));
  }
  Finish(b, text);
}

void M::GetDatabaseLinksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                              int, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // The refreshed class is the container: a database asks for the public links, a schema for its
  // private ones. Any other class leaves the text empty.
  const bool publicLinks = ClassIsOf(refreshedClass, TMetaDatabase::ClassRef());
  if (!publicLinks && !ClassIsOf(refreshedClass, TMetaNameSpace::ClassRef())) return;
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraDatabaseLink::ClassRef(), TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  AddObjectSource(b.get(), db, QStringLiteral("ALL"), false, true, false, QStringLiteral("DB_LINK"),
                  QStringLiteral("OWNER"), QStringLiteral("DB_LINKS"), QStringLiteral("DBL"));
  if (publicLinks) {
    // A public link is identified by its name alone.
    AddSingleObjectFilter(b.get(), QStringLiteral("DBL"), QStringLiteral("DB_LINK"), levels[0]);
    Equal(b.get(), QStringLiteral("OWNER"), QStringLiteral("PUBLIC"));
  } else {
    // Across is false, so only the schema brings an owner condition here, and the list is ordered
    // by name.
    AddContainerFilter(b.get(), levels[1], levels[0], false, QStringLiteral("DBL"), QStringLiteral("OWNER"),
                       QStringLiteral("DB_LINK"), TMetadataFilter());
    if (levels[1]) Equal(b.get(), QStringLiteral("OWNER"), levels[1]->GetName());
  }
  b->AddField(QStringLiteral("DBL.HOST"), QStringLiteral("DB_LINK_HOST"));
  b->AddField(QStringLiteral("DBL.USERNAME"), QStringLiteral("DB_LINK_USERNAME"));
  b->AddField(QStringLiteral("DBL.CREATED"), QStringLiteral("DB_LINK_CREATED"));
  Finish(b, text);
}

void M::GetJobsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // The alias and the column are both called JOB, so the name item is JOB.JOB, the number of the
  // job. A job has no owner column; the user who submitted it, LOG_USER, is taken for its schema.
  AddOwnedObjects(b.get(), db, object, TOraJob::ClassRef(), QStringLiteral("JOB"), QStringLiteral("LOG_USER"),
                  QStringLiteral("JOBS"), QStringLiteral("JOB"));
  if (flags & 1)
    AddPrefixedColumns(b.get(), QStringLiteral("JOB"), QStringLiteral("JOB_"),
                       {QStringLiteral("PRIV_USER"), QStringLiteral("SCHEMA_USER"),
                        QStringLiteral("LAST_DATE"), QStringLiteral("LAST_SEC"), QStringLiteral("THIS_DATE"),
                        QStringLiteral("THIS_SEC"), QStringLiteral("NEXT_DATE"), QStringLiteral("NEXT_SEC"),
                        QStringLiteral("TOTAL_TIME"), QStringLiteral("BROKEN"), QStringLiteral("INTERVAL"),
                        QStringLiteral("FAILURES"), QStringLiteral("WHAT"), QStringLiteral("NLS_ENV"),
                        QStringLiteral("MISC_ENV"), QStringLiteral("INSTANCE")});
  Finish(b, text);
}

void M::GetQueuesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // Queues are listed from their own view. ALL_OBJECTS joins only for the details, where the CP_
  // columns need it.
  AddOwnedObjects(b.get(), db, object, TOraQueue::ClassRef(), QStringLiteral("NAME"), QStringLiteral("OWNER"),
                  QStringLiteral("QUEUES"), QStringLiteral("QUEUE"));
  if (flags & 1) {
    AddObjectColumns(b.get());
    // The main view is QUEUE here, so its alias and columns are passed for the left sides in place
    // of the OBJ defaults.
    JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("OBJECT_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("OBJECTS"), QStringLiteral("OBJ"),
                   QStringLiteral("QUEUE"), QStringLiteral("OWNER"), QStringLiteral("NAME"));
    // Another object of the same owner and name but another type would otherwise double the queue.
    Equal(b.get(), QStringLiteral("OBJECT_TYPE"), QStringLiteral("QUEUE"));
    AddPrefixedColumns(
        b.get(), QStringLiteral("QUEUE"), QStringLiteral("QUEUE_"),
        {QStringLiteral("QUEUE_TABLE"), QStringLiteral("QID"), QStringLiteral("QUEUE_TYPE"),
         QStringLiteral("MAX_RETRIES"), QStringLiteral("RETRY_DELAY"), QStringLiteral("ENQUEUE_ENABLED"),
         QStringLiteral("DEQUEUE_ENABLED"), QStringLiteral("RETENTION")});
    b->AddField(QStringLiteral("QUEUE.USER_COMMENT"), QStringLiteral("description"));
    if (db->IsOracle10()) b->AddField(QStringLiteral("QUEUE.NETWORK_NAME"), QStringLiteral("NETWORK_NAME"));
  }
  Finish(b, text);
}

void M::GetQueueTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // A queue table is an ordinary table to ALL_OBJECTS, so the list starts from all tables.
  AddSchemaObjects(b.get(), db, object, TOraQueueTable::ClassRef(), QStringLiteral("TABLE"));
  // This inner join makes the selection: only tables that ALL_QUEUE_TABLES knows stay in the list,
  // with or without details.
  JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("QUEUE_TABLE"),
                 QStringLiteral("OWNER"), QStringLiteral("QUEUE_TABLES"), QStringLiteral("QT"));
  b->AddField(QStringLiteral("QT.USER_COMMENT"), QStringLiteral("description"));
  if (flags & 1) {
    // Again ALL_ALL_TABLES, as in GetTablesQuery; it is joined for the storage properties, which
    // the queue table view does not have.
    JoinDetailView(b.get(), jkInner, QStringLiteral("ALL"), true, QStringLiteral("TABLE_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("ALL_TABLES"), QStringLiteral("AT"));
    AddPrefixedColumns(
        b.get(), QStringLiteral("QT"), QStringLiteral("QTAB_"),
        {QStringLiteral("TYPE"), QStringLiteral("OBJECT_TYPE"), QStringLiteral("SORT_ORDER"),
         QStringLiteral("RECIPIENTS"), QStringLiteral("MESSAGE_GROUPING"), QStringLiteral("COMPATIBLE"),
         QStringLiteral("PRIMARY_INSTANCE"), QStringLiteral("SECONDARY_INSTANCE"),
         QStringLiteral("OWNER_INSTANCE"), QStringLiteral("SECURE")});
    AddStorageColumns(b.get(), QStringLiteral("AT"), QString(), true, true, true, true, true);
  }
  Finish(b, text);
}

void M::GetClustersQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  TBuilder b = CreateSelectBuilder(database);
  // The short list needs ALL_OBJECTS only; the properties of the cluster and its storage come with
  // the details.
  AddSchemaObjects(b.get(), db, object, TOraCluster::ClassRef(), QStringLiteral("CLUSTER"));
  if (flags & 1) {
    JoinDetailView(b.get(), jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("CLUSTER_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("CLUSTERS"), QStringLiteral("CL"));
    AddPrefixedColumns(b.get(), QStringLiteral("CL"), QStringLiteral("CL_"),
                       {QStringLiteral("KEY_SIZE"), QStringLiteral("AVG_BLOCKS_PER_KEY"),
                        QStringLiteral("CLUSTER_TYPE"), QStringLiteral("FUNCTION"),
                        QStringLiteral("HASHKEYS"), QStringLiteral("CACHE"), QStringLiteral("SINGLE_TABLE")});
    if (db->IsOracle9()) b->AddField(QStringLiteral("CL.DEPENDENCIES"), QStringLiteral("CL_DEPENDENCIES"));
    AddParallelColumns(b.get(), QStringLiteral("CL"));
    AddStorageColumns(b.get(), QStringLiteral("CL"), QString(), true, true, true, true, true);
    // Only a hash cluster with an expression of its own has a row there, so the left join leaves
    // the field null for the others. It is joined to CL, which has to be in the statement before
    // it.
    JoinDetailView(b.get(), jkLeftOuter, QStringLiteral("ALL"), true, QStringLiteral("CLUSTER_NAME"),
                   QStringLiteral("OWNER"), QStringLiteral("CLUSTER_HASH_EXPRESSIONS"), QStringLiteral("CHE"),
                   QStringLiteral("CL"), QStringLiteral("OWNER"), QStringLiteral("CLUSTER_NAME"));
    b->AddField(QStringLiteral("CHE.HASH_EXPRESSION"), QStringLiteral("CL_HASH_EXPRESSION"));
  }
  Finish(b, text);
}

// ---------------------------------------------------------------------------------------------------
// Partitions and storage

namespace {

// The properties that partitions and subpartitions of tables and indexes have in common, all from
// the alias PTN. The flags leave out what a view does not have or an older server does not know:
// indexes have no PCT_USED, and a subpartition is not asked whether it is composite.
void AddPartitionColumns(TSelectQueryBuilder* b, bool pctUsed, bool compression, bool composite,
                         bool highValue) {
  // The first false chooses MIN_EXTENT and MAX_EXTENT, the names these views use; the aliases stay
  // the plural ones.
  AddStorageColumns(b, QStringLiteral("PTN"), QString(), false, pctUsed, true, true, true);
  AddPrefixedColumns(
      b, QStringLiteral("PTN"), QStringLiteral("PTN_"),
      {QStringLiteral("LOGGING"), QStringLiteral("NUM_ROWS"), QStringLiteral("SAMPLE_SIZE"),
       QStringLiteral("LAST_ANALYZED"), QStringLiteral("USER_STATS"), QStringLiteral("GLOBAL_STATS")});
  if (compression) b->AddField(QStringLiteral("PTN.COMPRESSION"), QStringLiteral("PTN_COMPRESSION"));
  if (composite) b->AddField(QStringLiteral("PTN.COMPOSITE"), QStringLiteral("PTN_COMPOSITE"));
  if (highValue)
    AddPrefixedColumns(b, QStringLiteral("PTN"), QStringLiteral("PTN_"),
                       {QStringLiteral("HIGH_VALUE"), QStringLiteral("HIGH_VALUE_LENGTH")});
}

// Compression and the upper bound of a partition are read from version 9 on. The caller passes
// true for partitions and false for subpartitions.
void AddTablePartitionColumns(TSelectQueryBuilder* b, TOraDatabase* db, bool composite) {
  AddPartitionColumns(b, true, db->IsOracle9(), composite, db->IsOracle9());
  AddPrefixedColumns(b, QStringLiteral("PTN"), QStringLiteral("TABLEPTN_"),
                     {QStringLiteral("BLOCKS"), QStringLiteral("EMPTY_BLOCKS"), QStringLiteral("AVG_SPACE"),
                      QStringLiteral("CHAIN_CNT"), QStringLiteral("AVG_ROW_LEN")});
}

// Partitions of an index pass true for compression and composite, subpartitions false for both.
void AddIndexPartitionColumns(TSelectQueryBuilder* b, bool compression, bool composite, bool highValue) {
  AddPartitionColumns(b, false, compression, composite, highValue);
  b->AddField(QStringLiteral("PTN.BLEVEL"), QStringLiteral("INDEXPTN_BLEVEL"));
  b->AddField(QStringLiteral("PTN.LEAF_BLOCKS"), QStringLiteral("INDEXPTN_LEAF_BLOCKS"));
  b->AddField(QStringLiteral("PTN.DISTINCT_KEYS"), QStringLiteral("INDEXPTN_DISTINCT_KEYS"));
  // This alias and the next have no underscores: with them each would have 32 characters, over the
  // limit of 30 that Oracle long had for names.
  b->AddField(QStringLiteral("PTN.AVG_LEAF_BLOCKS_PER_KEY"), QStringLiteral("INDEXPTNAVGLEAFBLOCKSPERKEY"));
  b->AddField(QStringLiteral("PTN.AVG_DATA_BLOCKS_PER_KEY"), QStringLiteral("INDEXPTNAVGDATABLOCKSPERKEY"));
  b->AddField(QStringLiteral("PTN.STATUS"), QStringLiteral("INDEXPTN_STATUS"));
  b->AddField(QStringLiteral("PTN.CLUSTERING_FACTOR"), QStringLiteral("INDEXPTN_CLUSTERING_FACTOR"));
}

// The owner and name conditions of each given level, from the table down; the levels and the
// condition columns pair by position (owner and name per level). A level given as an owner
// column pair is tested on its schema (the owner) and its name.
void AddLevelConditions(TSelectQueryBuilder* b, const std::vector<TMetaObject*>& levels,
                        const QStringList& ownerColumns, const QStringList& nameColumns) {
  // The three lists must have the same length, as they are read by one index. An example: levels
  // {EMP, null} with owner columns {"PTN.TABLE_OWNER", empty} add the owner and the name of the
  // table and nothing for the partition.
  for (size_t i = 0; i < levels.size(); ++i) {
    if (!levels[i]) continue;
    // An empty owner column means that the name is enough, because an outer level already fixes
    // the schema.
    if (!ownerColumns[qsizetype(i)].isEmpty()) Equal(b, ownerColumns[qsizetype(i)], OwnerOf(levels[i]));
    Equal(b, nameColumns[qsizetype(i)], levels[i]->GetName());
  }
}

// The views of index partitions name the index but not its table. The join brings the table's
// owner and name, which the queries list and compare.
void JoinPartitionIndex(TSelectQueryBuilder* b) {
  b->AddJoinConditions(jkInner, QStringLiteral("ALL_INDEXES IND"), QString(),
                       {Pair(QStringLiteral("PTN.INDEX_OWNER"), QStringLiteral("IND.OWNER")),
                        Pair(QStringLiteral("PTN.INDEX_NAME"), QStringLiteral("IND.INDEX_NAME"))});
}

}  // namespace

void M::GetTablePartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  // An Express Edition database gets an empty text for each of the partition queries.
  if (!db || db->IsExpressEdition()) return;
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraTablePartition::ClassRef(), TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  // The source is set directly, so neither the setting for owned objects nor the one for built-in
  // schemas narrows the list of partitions.
  b->SetFrom(QStringLiteral("ALL_TAB_PARTITIONS PTN"));
  // A partition has no owner of its own: the table's schema fills both "owner" and "contOwner".
  b->AddField(QStringLiteral("PTN.TABLE_OWNER"), QStringLiteral("owner"));
  b->AddField(QStringLiteral("PTN.PARTITION_NAME"), QStringLiteral("name"));
  b->AddField(QStringLiteral("PTN.TABLE_OWNER"), QStringLiteral("contOwner"));
  b->AddField(QStringLiteral("PTN.TABLE_NAME"), QStringLiteral("contName"));
  if (flags & 1) AddTablePartitionColumns(b.get(), db, true);
  // Passed from the table down to the partition, the reverse of the slots. The schema slot is not
  // passed, so a schema alone sets no condition.
  AddLevelConditions(b.get(), {levels[1], levels[0]}, {QStringLiteral("PTN.TABLE_OWNER"), QString()},
                     {QStringLiteral("PTN.TABLE_NAME"), QStringLiteral("PTN.PARTITION_NAME")});
  // The position is the order of the bounds, which the names need not follow. For all tables,
  // owner and table go first.
  if (!levels[0])
    b->SetOrderBy(levels[1] ? QStringLiteral("PTN.PARTITION_POSITION")
                            : QStringLiteral("contOwner, contName, PTN.PARTITION_POSITION"));
  Finish(b, text);
}

void M::GetTableSubpartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db || db->IsExpressEdition()) return;
  // One level more than for partitions: the subpartition, its partition, the table and the schema.
  // The names of the fields move up by one level as well.
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraTableSubpartition::ClassRef(), TOraTablePartition::ClassRef(),
                      TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  b->SetFrom(QStringLiteral("ALL_TAB_SUBPARTITIONS PTN"));
  b->AddField(QStringLiteral("PTN.TABLE_OWNER"), QStringLiteral("contContOwner"));
  b->AddField(QStringLiteral("PTN.TABLE_NAME"), QStringLiteral("contContName"));
  b->AddField(QStringLiteral("PTN.TABLE_OWNER"), QStringLiteral("contOwner"));
  b->AddField(QStringLiteral("PTN.PARTITION_NAME"), QStringLiteral("contName"));
  b->AddField(QStringLiteral("PTN.TABLE_OWNER"), QStringLiteral("owner"));
  b->AddField(QStringLiteral("PTN.SUBPARTITION_NAME"), QStringLiteral("name"));
  if (flags & 1) AddTablePartitionColumns(b.get(), db, false);
  // The schema is compared once, on the table; partition and subpartition are found by name within
  // it.
  AddLevelConditions(b.get(), {levels[2], levels[1], levels[0]},
                     {QStringLiteral("PTN.TABLE_OWNER"), QString(), QString()},
                     {QStringLiteral("PTN.TABLE_NAME"), QStringLiteral("PTN.PARTITION_NAME"),
                      QStringLiteral("PTN.SUBPARTITION_NAME")});
  // Each known level shortens the order: with a partition the position is enough, with a table the
  // partition's name goes before it, and without either the rows run from the schema inwards.
  if (!levels[0])
    b->SetOrderBy(levels[1] ? QStringLiteral("PTN.SUBPARTITION_POSITION")
                  : levels[2]
                      ? QStringLiteral("contName, PTN.SUBPARTITION_POSITION")
                      : QStringLiteral("contContOwner, contContName, contName, PTN.SUBPARTITION_POSITION"));
  Finish(b, text);
}

void M::GetIndexPartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db || db->IsExpressEdition()) return;
  // The index lies between partition and table here, so a table as the object lists the partitions
  // of all its indexes.
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraIndexPartition::ClassRef(), TOraIndex::ClassRef(), TOraTable::ClassRef(),
                      TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  b->SetFrom(QStringLiteral("ALL_IND_PARTITIONS PTN"));
  // Joined for the short list too, as the table's names are part of each row.
  JoinPartitionIndex(b.get());
  b->AddField(QStringLiteral("IND.TABLE_OWNER"), QStringLiteral("contContOwner"));
  b->AddField(QStringLiteral("IND.TABLE_NAME"), QStringLiteral("contContName"));
  b->AddField(QStringLiteral("PTN.INDEX_OWNER"), QStringLiteral("contOwner"));
  b->AddField(QStringLiteral("PTN.INDEX_NAME"), QStringLiteral("contName"));
  b->AddField(QStringLiteral("PTN.INDEX_OWNER"), QStringLiteral("owner"));
  b->AddField(QStringLiteral("PTN.PARTITION_NAME"), QStringLiteral("name"));
  if (flags & 1) {
    AddIndexPartitionColumns(b.get(), true, true, db->IsOracle9());
    b->AddField(QStringLiteral("PTN.PCT_DIRECT_ACCESS"), QStringLiteral("INDPTN_PCT_DIRECT_ACCESS"));
    if (db->IsOracle9()) {
      b->AddField(QStringLiteral("PTN.DOMIDX_OPSTATUS"), QStringLiteral("INDPTN_DOMIDX_OPSTATUS"));
      b->AddField(QStringLiteral("PTN.PARAMETERS"), QStringLiteral("INDPTN_PARAMETERS"));
    }
  }
  // Table and index are each compared with their own owner, since they can lie in different
  // schemas; the partition needs its name only.
  AddLevelConditions(b.get(), {levels[2], levels[1], levels[0]},
                     {QStringLiteral("IND.TABLE_OWNER"), QStringLiteral("PTN.INDEX_OWNER"), QString()},
                     {QStringLiteral("IND.TABLE_NAME"), QStringLiteral("PTN.INDEX_NAME"),
                      QStringLiteral("PTN.PARTITION_NAME")});
  if (!levels[0])
    b->SetOrderBy(
        levels[1] ? QStringLiteral("PTN.PARTITION_POSITION")
        : levels[2]
            ? QStringLiteral("contOwner, contName, PTN.PARTITION_POSITION")
            : QStringLiteral("contContOwner, contContName, contOwner, contName, PTN.PARTITION_POSITION"));
  Finish(b, text);
}

void M::GetIndexSubpartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db || db->IsExpressEdition()) return;
  // The deepest chain in this file: subpartition, partition, index, table and schema.
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraIndexSubpartition::ClassRef(), TOraIndexPartition::ClassRef(),
                      TOraIndex::ClassRef(), TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
  TBuilder b = CreateSelectBuilder(database);
  b->SetFrom(QStringLiteral("ALL_IND_SUBPARTITIONS PTN"));
  JoinPartitionIndex(b.get());
  // From the table to the subpartition, four pairs of owner and name. The view names one owner,
  // that of the index, which therefore stands for the index, the partition and the subpartition.
  b->AddField(QStringLiteral("IND.TABLE_OWNER"), QStringLiteral("contContContOwner"));
  b->AddField(QStringLiteral("IND.TABLE_NAME"), QStringLiteral("contContContName"));
  b->AddField(QStringLiteral("PTN.INDEX_OWNER"), QStringLiteral("contContOwner"));
  b->AddField(QStringLiteral("PTN.INDEX_NAME"), QStringLiteral("contContName"));
  b->AddField(QStringLiteral("PTN.INDEX_OWNER"), QStringLiteral("contOwner"));
  b->AddField(QStringLiteral("PTN.PARTITION_NAME"), QStringLiteral("contName"));
  b->AddField(QStringLiteral("PTN.INDEX_OWNER"), QStringLiteral("owner"));
  b->AddField(QStringLiteral("PTN.SUBPARTITION_NAME"), QStringLiteral("name"));
  // No compression and no composite flag is read for a subpartition; the upper bound is, from
  // version 9 on.
  if (flags & 1) AddIndexPartitionColumns(b.get(), false, false, db->IsOracle9());
  AddLevelConditions(
      b.get(), {levels[3], levels[2], levels[1], levels[0]},
      {QStringLiteral("IND.TABLE_OWNER"), QStringLiteral("PTN.INDEX_OWNER"), QString(), QString()},
      {QStringLiteral("IND.TABLE_NAME"), QStringLiteral("PTN.INDEX_NAME"),
       QStringLiteral("PTN.PARTITION_NAME"), QStringLiteral("PTN.SUBPARTITION_NAME")});
  // The same idea as for table subpartitions with one more case: for a table the rows are ordered
  // by index first, then by partition, then by position.
  if (!levels[0])
    b->SetOrderBy(levels[1]   ? QStringLiteral("PTN.SUBPARTITION_POSITION")
                  : levels[2] ? QStringLiteral("contName, PTN.SUBPARTITION_POSITION")
                  : levels[3]
                      ? QStringLiteral("contContOwner, contContName, contName, PTN.SUBPARTITION_POSITION")
                      : QStringLiteral("contContContOwner, contContContName, contContOwner, contContName, "
                                       "contName, PTN.SUBPARTITION_POSITION"));
  Finish(b, text);
}

void M::GetPartKeyColumnsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                               int, const QString& view, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db || db->IsExpressEdition()) return;
  // The key columns of tables and of indexes are in the same view, with OBJECT_TYPE to tell them
  // apart. Indexes need a join to find their table, so the two cases are built separately.
  const bool indexKeys = ClassIsOf(refreshedClass, TOraIndex::ClassRef());
  // The class of a single item follows from the view's name: SUBPART_KEY_COLUMNS starts with SUB
  // and means the subpartition key.
  const TVGObjectClass keyClass = view.startsWith(QLatin1String("SUB")) ? TOraSubpartKeyColumn::ClassRef()
                                                                        : TOraPartKeyColumn::ClassRef();
  TBuilder b = CreateSelectBuilder(database);
  if (indexKeys) {
    const std::vector<TMetaObject*> levels =
        Levels(object, {keyClass, TOraIndex::ClassRef(), TOraTable::ClassRef(), TOraNameSpace::ClassRef()});
    AddObjectSource(b.get(), db, QStringLiteral("ALL"), levels[3], true, true, QStringLiteral("COLUMN_NAME"),
                    QStringLiteral("OWNER"), view, QStringLiteral("PKC"));
    Equal(b.get(), QStringLiteral("PKC.OBJECT_TYPE"), QStringLiteral("INDEX"));
    // In PKC, OWNER and NAME are those of the index. The table above it is known to ALL_INDEXES
    // only.
    b->AddJoinConditions(jkInner, QStringLiteral("ALL_INDEXES IND"), QString(),
                         {Pair(QStringLiteral("IND.OWNER"), QStringLiteral("PKC.OWNER")),
                          Pair(QStringLiteral("IND.INDEX_NAME"), QStringLiteral("PKC.NAME"))});
    // The table's columns come from IND and are given with their alias, hence RawTableColumns. The
    // index is matched by its owner as well, because it may lie in another schema than the table.
    TGrandchildColumns c;
    c.Alias = QStringLiteral("PKC");
    c.RawTableColumns = true;
    c.TableName = QStringLiteral("IND.TABLE_NAME");
    c.TableOwner = QStringLiteral("IND.TABLE_OWNER");
    c.ChildName = QStringLiteral("NAME");
    c.MatchChildOwner = true;
    c.ChildOwner = QStringLiteral("OWNER");
    c.Position = QStringLiteral("COLUMN_POSITION");
    AddGrandchildFilter(b.get(), levels[2], levels[1], levels[0], c);
    b->AddField(QStringLiteral("IND.TABLE_OWNER"), QStringLiteral("contContOwner"));
  } else {
    // TMetaObject fits any object, so whatever is not a key column lands in the second slot: a
    // table, or a schema when the keys of a whole schema are asked for. For a key column the
    // second slot is its parent.
    const std::vector<TMetaObject*> levels = Levels(object, {keyClass, TMetaObject::ClassRef()});
    TMetaObject* key = levels[0];
    TMetaObject* table = levels[1];
    TMetaObject* schema = Nearest(table, TOraNameSpace::ClassRef());
    // When the object was the schema itself, both pointers are the same; the table is then unknown
    // and only the schema is compared.
    if (table == schema) table = nullptr;
    AddObjectSource(b.get(), db, QStringLiteral("ALL"), schema, true, true, QStringLiteral("COLUMN_NAME"),
                    QStringLiteral("OWNER"), view, QStringLiteral("PKC"));
    Equal(b.get(), QStringLiteral("PKC.OBJECT_TYPE"), QStringLiteral("TABLE"));
    // Here NAME is the table, the container of the key column. The order is left out because key
    // columns count by position, as set below.
    AddChildFilter(b.get(), schema, table, key,
                   {QStringLiteral("PKC"), QStringLiteral("OWNER"), QStringLiteral("NAME"),
                    QStringLiteral("OWNER"), QStringLiteral("COLUMN_NAME")},
                   true, false, TMetadataFilter());
    if (!key)
      b->SetOrderBy(table ? QStringLiteral("contName, PKC.COLUMN_POSITION")
                          : QStringLiteral("owner, contName, PKC.COLUMN_POSITION"));
  }
  Finish(b, text);
}

void M::GetLobSegmentsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  TOraDatabase* db = StartQuery(database, text);
  if (!db) return;
  // A segment has a column, a table and a schema above it. The slots are filled from the parents,
  // so the conditions below can simply be added for each level that is known.
  const std::vector<TMetaObject*> levels =
      Levels(object, {TOraLobSegmentInfo::ClassRef(), TOraField::ClassRef(), TOraTable::ClassRef(),
                      TOraNameSpace::ClassRef()});
  TMetaObject* segment = levels[0];
  TMetaObject* column = levels[1];
  TMetaObject* table = levels[2];
  const bool dictionary = db->HasDictionaryAccess();
  TBuilder b = CreateSelectBuilder(database);
  b->SetFrom(dictionary ? QStringLiteral("DBA_SEGMENTS SEG") : QStringLiteral("USER_SEGMENTS SEG"));
  // USER_SEGMENTS has no owner, so the session user as a literal is paired with LOB.OWNER. In an
  // inner join a constant on one side is no trouble, in the old style either. SEGMENT_NAME ties
  // the segment to its column.
  b->AddJoinConditions(jkInner, QStringLiteral("ALL_LOBS LOB"), QString(),
                       {dictionary ? Pair(QStringLiteral("SEG.OWNER"), QStringLiteral("LOB.OWNER"))
                                   : Pair(b->QuoteValue(SessionUser(db)), QStringLiteral("LOB.OWNER")),
                        Pair(QStringLiteral("SEG.SEGMENT_NAME"), QStringLiteral("LOB.SEGMENT_NAME"))});
  // The partition's name with a fixed start. Oracle treats null in a concatenation as nothing, so
  // the segment of a table without partitions is named PN_ and not null, and a partition P1 gives
  // PN_P1. The condition on a single segment below compares the same expression.
  const QString segmentName = QStringLiteral("'PN_' || SEG.PARTITION_NAME");
  b->AddField(QStringLiteral("LOB.OWNER"), QStringLiteral("contContOwner"));
  b->AddField(QStringLiteral("LOB.TABLE_NAME"), QStringLiteral("contContName"));
  b->AddField(QStringLiteral("LOB.OWNER"), QStringLiteral("contOwner"));
  b->AddField(QStringLiteral("LOB.COLUMN_NAME"), QStringLiteral("contName"));
  b->AddField(QStringLiteral("LOB.OWNER"), QStringLiteral("owner"));
  b->AddField(segmentName, QStringLiteral("name"));
  // Leaves out the other segment types, among them the index that belongs to each LOB.
  Equal(b.get(), QStringLiteral("SEG.SEGMENT_TYPE"), QStringLiteral("LOBSEGMENT"));
  if (flags & 1) {
    // A segment has neither the free space nor the transaction settings, so all four optional
    // columns are switched off.
    AddStorageColumns(b.get(), QStringLiteral("SEG"), QString(), true, false, false, false, false);
    AddPrefixedColumns(b.get(), QStringLiteral("SEG"), QStringLiteral("SEG_"),
                       {QStringLiteral("PARTITION_NAME"), QStringLiteral("SEGMENT_TYPE"),
                        QStringLiteral("BYTES"), QStringLiteral("BLOCKS")});
    // Where the segment lies in its file is shown by the DBA view only.
    if (dictionary)
      AddPrefixedColumns(
          b.get(), QStringLiteral("SEG"), QStringLiteral("SEG_"),
          {QStringLiteral("HEADER_FILE"), QStringLiteral("HEADER_BLOCK"), QStringLiteral("RELATIVE_FNO")});
  }
  if (table) {
    Equal(b.get(), QStringLiteral("LOB.OWNER"), OwnerOf(table));
    Equal(b.get(), QStringLiteral("LOB.TABLE_NAME"), table->GetName());
  }
  if (column) Equal(b.get(), QStringLiteral("LOB.COLUMN_NAME"), column->GetName());
  if (segment)
    Equal(b.get(), segmentName, segment->GetName());
  else
    b->SetOrderBy(column  ? QStringLiteral("SEG.PARTITION_NAME")
                  : table ? QStringLiteral("contName, SEG.PARTITION_NAME")
                          : QStringLiteral("contContOwner, contContName, contName, SEG.PARTITION_NAME"));
  Finish(b, text);
}

// ---------------------------------------------------------------------------------------------------
// Grants

void M::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  // A null object leads to a null database and so to the return below, which is why the object can
  // be used after it without a test.
  TOraDatabase* db = StartQuery(object ? object->GetDatabase() : nullptr, text);
  if (!db) return;
  // DBA_TAB_PRIVS names the owner OWNER, ALL_TAB_PRIVS names it TABLE_SCHEMA.
  const bool dictionary = db->HasDictionaryAccess();
  TBuilder b = CreateSelectBuilder(db);
  b->SetFrom(dictionary ? QStringLiteral("DBA_TAB_PRIVS TP") : QStringLiteral("ALL_TAB_PRIVS TP"));
  b->AddField(QStringLiteral("TP.GRANTEE"), QStringLiteral("grantee"));
  b->AddField(QStringLiteral("TP.PRIVILEGE"), QStringLiteral("PRIVILEGE"));
  b->AddField(QStringLiteral("TP.GRANTABLE"), QStringLiteral("GRANTABLE"));
  // A directory belongs to SYS.
  const QString owner = IsOf(object, TOraDirectory::ClassRef()) ? QStringLiteral("SYS") : OwnerOf(object);
  // The view's name and the owner column must be chosen together; the alias TP and the other
  // columns used here are the same in both views.
  Equal(b.get(), dictionary ? QStringLiteral("TP.OWNER") : QStringLiteral("TP.TABLE_SCHEMA"), owner);
  // TABLE_NAME holds the name of any object with grants, a procedure or directory included, and
  // not only that of a table.
  Equal(b.get(), QStringLiteral("TP.TABLE_NAME"), object->GetName());
  b->SetOrderBy(QStringLiteral("TP.GRANTEE"));
  Finish(b, text);
}

void M::GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const {
  // The reverse of GetObjectGrantsQuery: the grantee is fixed and the objects are listed. A null
  // grantee ends in an empty text in the same way.
  TOraDatabase* db = StartQuery(grantee ? grantee->GetDatabase() : nullptr, text);
  if (!db) return;
  const bool dictionary = db->HasDictionaryAccess();
  // Used as field and in the order, so it is chosen once.
  const QString owner = dictionary ? QStringLiteral("TP.OWNER") : QStringLiteral("TP.TABLE_SCHEMA");
  TBuilder b = CreateSelectBuilder(db);
  b->SetFrom(dictionary ? QStringLiteral("DBA_TAB_PRIVS TP") : QStringLiteral("ALL_TAB_PRIVS TP"));
  b->AddField(QStringLiteral("TP.TABLE_NAME"), QStringLiteral("name"));
  b->AddField(owner, QStringLiteral("owner"));
  b->AddField(QStringLiteral("TP.PRIVILEGE"), QStringLiteral("PRIVILEGE"));
  Equal(b.get(), QStringLiteral("TP.GRANTEE"), grantee->GetName());
  // The privileges on one object come in rows of their own; ordered by owner and name they stand
  // together.
  b->SetOrderBy(owner + QStringLiteral(", TP.TABLE_NAME"));
  Finish(b, text);
}
