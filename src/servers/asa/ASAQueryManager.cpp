/*
 * Writes the SELECT statements that read the SYS catalog of a SQL Anywhere database; it composes
 * text and runs nothing. BuildObjectListQuery chooses a query by item class and leaves kinds it
 * does not know to the framework. A query method typically starts a TQuery, lets a shared Family
 * function add the common columns, joins and conditions for the context object, adds its own, and
 * renders last. That object decides the scope: itself, the contents of its container, or the whole
 * database. An empty text means there is nothing to read.
 */
#include "ASAQueryManager.h"

#include "ASAConnection.h"
#include "ASADatabase.h"
#include "ASADomains.h"
#include "ASAEvents.h"
#include "ASAObjects.h"
#include "ASAPublications.h"
#include "ASARemoteServers.h"
#include "ASARoutines.h"
#include "ASATriggers.h"
#include "ASAUsers.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaSequences.h"
#include "MetaServer.h"
#include "MetaTrigger.h"

#include <initializer_list>

// ---------------------------------------------------------------------------------------------------
// TASASelectQueryBuilder

QString TASASelectQueryBuilder::Statement() const {
  // A builder with neither columns nor FROM renders as nothing, which lets GetSQL return a
  // finished union alone and lets a query method that matched no case return an empty text. With
  // only FROM set to SYS.SYSUSER USR the result is "SELECT * FROM SYS.SYSUSER USR".
  if (GetSelectList().isEmpty() && GetFrom().isEmpty()) return QString();
  QString text = QStringLiteral("SELECT");
  if (GetDistinct()) text += QStringLiteral(" DISTINCT");
  text += u' ' + (GetSelectList().isEmpty() ? QStringLiteral("*") : GetSelectList());
  if (!GetFrom().isEmpty()) text += QStringLiteral(" FROM ") + GetFrom();
  // The joins start with their own blank.
  text += GetJoins();
  if (!GetWhere().isEmpty()) text += QStringLiteral(" WHERE ") + GetWhere();
  if (!GetOrderBy().isEmpty()) text += QStringLiteral(" ORDER BY ") + GetOrderBy();
  return text;
}

// Appends the statement still in the builder to the parts AddToUnion has put away, without
// changing either, so it can be called repeatedly. The last part is joined with UNION ALL,
// whatever was passed to AddToUnion before. Writing A, AddToUnion(), B, AddToUnion(true), C gives
// "A UNION B UNION ALL C".
QString TASASelectQueryBuilder::GetSQL(bool parenthesized) const {
  QString text = FUnion;
  const QString current = Statement();
  if (!text.isEmpty() && !current.isEmpty()) text += QStringLiteral(" UNION ALL ");
  text += current;
  if (parenthesized && !text.isEmpty()) text = u'(' + text + u')';
  return text;
}

// Closes the current statement as a part of the union and empties the builder for the next one.
// The distinct argument chooses the operator in front of the part being added, so it has no effect
// on the first part. Call it when a part is written, before the columns of the next.
void TASASelectQueryBuilder::AddToUnion(bool distinct) {
  const QString current = Statement();
  if (!FUnion.isEmpty()) FUnion += distinct ? QStringLiteral(" UNION ") : QStringLiteral(" UNION ALL ");
  FUnion += current;
  // The union is held in a local across Clear and put back, so the parts survive whatever Clear
  // resets in the builder.
  const QString kept = FUnion;
  Clear();
  FUnion = kept;
}

// ---------------------------------------------------------------------------------------------------
// Query composition

using M = TASAQueryManager::TClassMethods;

namespace {

// Bit 0 of the refresh flags asks for the details: flags 3 gives 1 and reads them, flags 2 gives 0
// and does not. Queries that test it leave bodies and other heavier columns out of a plain
// listing, so a reader must not expect those columns without the bit.
bool IsDetail(int flags) {
  return (flags & 1) != 0;
}

// Makes an SQL string literal with embedded single quotes doubled: it's becomes 'it''s'. The copy
// is needed because replace edits its string in place. Names that reach a condition as values go
// through here by way of TQuery::Equal.
QString Literal(const QString& value) {
  return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The statement being written and the database it is for.
struct TQuery {
  // The builder collects the clauses separately and puts them together in Text(), so a condition
  // or column may name an alias whose join is added later. Joins are different: they are rendered
  // as one run of text, so an ON condition should use aliases that are already joined.
  TASASelectQueryBuilder B;
  TMetaDatabase* Db = nullptr;

  // Without a database the answer is no, so system objects stay hidden by default. The membership,
  // grant and dependency queries leave Db null and do not ask.
  bool ShowsSystem() const { return Db && Db->GetShowSysObjects(); }
  void Item(const QString& expression, const QString& alias) { B.AddField(expression, alias); }
  void Items(std::initializer_list<std::pair<const char*, const char*>> items) {
    // Both strings of a pair are SQL taken as written: the first is an expression, the second its
    // result name. Reserved words must therefore arrive already quoted, as in CLN."default".
    for (const auto& [expression, alias] : items)
      Item(QString::fromLatin1(expression), QString::fromLatin1(alias));
  }
  // "KIND JOIN table ON (c1) AND (c2)".
  void Join(TJoinKind kind, const QString& table, std::initializer_list<QString> conditions) {
    // Each condition gets its own parentheses, so one containing OR would still combine correctly
    // with the others.
    QStringList parts;
    for (const QString& condition : conditions) parts << u'(' + condition + u')';
    B.AddJoin(kind, table, parts.join(QStringLiteral(" AND ")));
  }
  void Where(const QString& condition) { B.AddWhere(condition); }
  void AddIsNullCondition(const QString& column) { B.AddIsNull(column); }
  // The column is SQL text and goes in unchanged, so it may be an expression; the value is a raw
  // name and becomes a literal. Passing a value that is already quoted would quote it twice.
  void Equal(const QString& column, const QString& value) {
    Where(column + QStringLiteral(" = ") + Literal(value));
  }
  void In(const QString& column, const QStringList& values) { B.AddInList(column, values, true); }
  void Order(const QString& order) { B.SetOrderBy(order); }
  QString Text() const { return B.GetSQL(); }
};

// Gives the is_system_object column: 1 when the creator id is 0, 3 or 4 or when the name matches
// SYS_%, else 0. In LIKE the underscore stands for one character, so SYSTEM matches and SYS alone
// does not. Without a creator column the answer is the constant (0).
QString SystemExpression(const QString& creator, const QString& name) {
  if (creator.isEmpty()) return QStringLiteral("(0)");
  // Both arguments go into one arg call, so text put in for %1 is not searched for markers again.
  // The percent sign in 'SYS_%' is followed by a quote, not a digit, and so stays as it is.
  return QStringLiteral(
             "(CASE WHEN (%1 = 0) THEN 1 WHEN (%1 = 3) THEN 1 WHEN (%1 = 4) THEN 1 WHEN (%2 LIKE 'SYS_%') "
             "THEN 1 ELSE 0 END)")
      .arg(creator, name);
}

// Hides the rows that SystemExpression would mark 1, by the same three ids and the same name
// pattern. Keep the two in step: an id added to one alone would show system objects in the tree,
// or hide ones flagged as ordinary.
void SystemFilter(TQuery& q, const QString& creator, const QString& name) {
  if (q.ShowsSystem() || creator.isEmpty()) return;
  for (const char* id : {"0", "3", "4"}) q.Where(creator + QStringLiteral(" <> ") + QLatin1String(id));
  q.Where(name + QStringLiteral(" NOT LIKE 'SYS_%'"));
}

// The oid expression must name an alias the query already has. The join is outer because an object
// need not have a remark: it is still listed, with a null description. The alias CMT is fixed, so
// call this once per query.
void CommentJoin(TQuery& q, const QString& oid) {
  q.Item(QStringLiteral("CMT.remarks"), QStringLiteral("description"));
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSREMARK CMT"), {oid + QStringLiteral(" = CMT.object_id")});
}

// The alias must belong to a catalog table with domain_id, user_type, width and scale, such as
// SYSTABCOL or SYSPROCPARM. data_type_name is the user-defined type's name where there is one,
// else the base type's; base_data_type_name is the base type in both cases. The user type join is
// outer because a column of a plain base type has none.
void DataTypeColumns(TQuery& q, const QString& a) {
  q.Item(QStringLiteral("ISNULL(UDT.type_name, SYSTP.domain_name)"), QStringLiteral("data_type_name"));
  q.Item(QStringLiteral("SYSTP.domain_name"), QStringLiteral("base_data_type_name"));
  q.Item(a + QStringLiteral(".width"), QStringLiteral("column_width"));
  q.Item(a + QStringLiteral(".scale"), QStringLiteral("column_scale"));
  q.Join(jkInner, QStringLiteral("SYS.SYSDOMAIN SYSTP"),
         {QStringLiteral("SYSTP.domain_id = %1.domain_id").arg(a)});
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSUSERTYPE UDT"),
         {QStringLiteral("UDT.type_id = %1.user_type").arg(a)});
}

// Adds the object's status from the catalog's object table, matched by object_id. The alias must
// be in the query before this call.
void StatusJoin(TQuery& q, const QString& a) {
  q.Item(QStringLiteral("OBJ.status"), QStringLiteral("status"));
  q.Join(jkInner, QStringLiteral("SYSOBJECT OBJ"), {a + QStringLiteral(".object_id = OBJ.object_id")});
}

// A null object gives an empty name, so callers can pass a schema that was not found without
// testing it first.
QString NameOf(TMetaObject* object) {
  return object ? object->GetName() : QString();
}

// The object, its container and its schema, from the refresh context.
struct TLevels {
  // A null pointer means the context did not settle that level. The Family functions choose their
  // conditions by which of the three are set, from the narrowest scope to the widest.
  TMetaObject* Object = nullptr;
  TMetaObject* Container = nullptr;
  TMetaObject* Schema = nullptr;
};

TLevels SchemaLevels(TMetaObject* context, TVGObjectClass objectClass) {
  // Used for objects that sit directly in a schema. Container stays null here, and the
  // schema-object queries do not look at it.
  TLevels l;
  DecomposeObject2(context, objectClass, TASANameSpace::ClassRef(), l.Object, l.Schema);
  return l;
}

TLevels PartLevels(TMetaObject* context, TVGObjectClass partClass, TVGObjectClass containerClass) {
  // Used for parts of a table or view and for constraints, which need the container as well as the
  // schema. Passing TMetaFieldContainer as the container class lets one query serve tables and
  // views.
  TLevels l;
  DecomposeObject3(context, partClass, containerClass, TASANameSpace::ClassRef(), l.Object, l.Container,
                   l.Schema);
  return l;
}

// Describes a catalog table whose rows belong to a schema. Name and Creator are bare column names;
// FamilyS puts the alias in front. Creator is the column holding the owner's user id, which is
// called owner, not creator, for sequences.
struct TFamilyS {
  const char* Table;
  const char* Alias;
  const char* Name;
  const char* Creator;
  bool Sequence = false;
};

// A schema object: one, those of a schema or those of the database (as the filter names them).
void FamilyS(TQuery& q, const TFamilyS& s, const TLevels& l, const TMetadataFilter& filter) {
  // Shared shape for tables, views, routines and sequences. The schema is the owning user, so USR
  // supplies both the container and the owner columns. Callers add further joins on the alias they
  // named in the TFamilyS.
  const QString a = QString::fromLatin1(s.Alias);
  const QString name = a + u'.' + QString::fromLatin1(s.Name);
  const QString creator = a + u'.' + QString::fromLatin1(s.Creator);
  q.Item(a + QStringLiteral(".object_id"), QStringLiteral("oid"));
  q.Item(QStringLiteral("USR.object_id"), QStringLiteral("contoid"));
  q.Item(name, QStringLiteral("name"));
  q.Item(QStringLiteral("USR.user_name"), QStringLiteral("contname"));
  q.Item(QStringLiteral("USR.user_name"), QStringLiteral("owner"));
  q.B.SetFrom(QStringLiteral("SYS.") + QString::fromLatin1(s.Table) + u' ' + a);
  CommentJoin(q, a + QStringLiteral(".object_id"));
  // A sequence is reported as not being a system object whoever owns it, and the system filter
  // below is skipped for it too, so the setting that hides system objects does not affect
  // sequences.
  q.Item(s.Sequence ? QStringLiteral("CAST(0 AS bit)")
                    : SystemExpression(creator, QStringLiteral("USR.user_name")),
         QStringLiteral("is_system_object"));
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("USR.user_id = ") + creator});
  if (!s.Sequence) SystemFilter(q, creator, QStringLiteral("USR.user_name"));
  // One object needs both names, because two schemas may hold objects of the same name. An object
  // whose schema is not known falls through to the database-wide list. No ORDER BY is set, since
  // the two names identify a single object.
  if (l.Object && l.Schema) {
    q.Equal(name, l.Object->GetName());
    q.Equal(QStringLiteral("USR.user_name"), l.Schema->GetName());
  } else if (l.Schema) {
    // The whole schema: here the filter's object names narrow the list, while its schema names are
    // not consulted because the context already fixes the schema.
    q.Equal(QStringLiteral("USR.user_name"), l.Schema->GetName());
    q.In(name, ObjectIdentifiersToNames(filter.Objects));
    q.Order(QStringLiteral("name"));
  } else {
    // The database-wide list applies both parts of the filter. It sorts by the result names
    // contname and name, so the rows of a schema arrive together.
    q.In(QStringLiteral("USR.user_name"), ObjectIdentifiersToNames(filter.NameSpaces));
    q.In(name, ObjectIdentifiersToNames(filter.Objects));
    q.Order(QStringLiteral("contname, name"));
  }
}

struct TFamilyT {
  // Describes a catalog table whose rows are parts of a table. NameExpression is full SQL and may
  // use an alias the caller joins afterwards; Order is put into ORDER BY as it stands.
  const char* Table;
  const char* Alias;
  QString NameExpression;
  const char* Order;
  // The defaults suit catalog tables that point to their table by table_id. Constraints point by
  // object id and replace all three. OID is also the column the comment is looked up by.
  const char* OID = "object_id";
  const char* Link = "table_id";
  const char* Key = "table_id";
};

// A part of a table: one, those of a table, of a schema's tables or of every table.
void FamilyT(TQuery& q, const TFamilyT& t, const TLevels& l, const TMetadataFilter& filter) {
  // Shared shape for columns, indexes, triggers and constraints. The rows carry two container
  // levels: contname and contoid are the table, contcontname and contcontoid its schema. For
  // column c of table t owned by u that is name c, contname t, contcontname u.
  const QString a = QString::fromLatin1(t.Alias);
  const QString oid = a + u'.' + QString::fromLatin1(t.OID);
  const QString order = QString::fromLatin1(t.Order);
  q.Item(oid, QStringLiteral("oid"));
  q.Item(t.NameExpression, QStringLiteral("name"));
  q.Items({{"TBL.table_name", "contname"},
           {"TBL.object_id", "contoid"},
           {"USR.user_name", "contcontname"},
           {"USR.object_id", "contcontoid"}});
  q.B.SetFrom(QStringLiteral("SYS.") + QString::fromLatin1(t.Table) + u' ' + a);
  q.Join(jkInner, QStringLiteral("SYS.SYSTAB TBL"),
         {QStringLiteral("%1.%2 = TBL.%3").arg(a, QLatin1String(t.Link), QLatin1String(t.Key))});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("TBL.creator = USR.user_id")});
  CommentJoin(q, oid);
  // A part counts as a system object by the creator of its table alone, and the filter below tests
  // the same thing. The ids 3 and 4 and the SYS name pattern of the schema-level queries play no
  // part here, so the two rules must be changed separately.
  q.Item(QStringLiteral("(CASE TBL.creator WHEN 0 THEN 1 ELSE 0 END)"), QStringLiteral("is_system_object"));
  if (!q.ShowsSystem()) q.Where(QStringLiteral("TBL.creator <> 0"));
  // A part is found by three names: its own, its table's and its schema's. The name comparison
  // uses the same expression as the name column, so a part can be refreshed under the name it was
  // listed with.
  if (l.Object && l.Container) {
    q.Equal(t.NameExpression, l.Object->GetName());
    q.Equal(QStringLiteral("TBL.table_name"), l.Container->GetName());
    q.Equal(QStringLiteral("USR.user_name"), NameOf(l.Schema));
  } else if (l.Container) {
    // The parts of one table, in the order the caller gave. For columns this is column_id, which
    // keeps them in table order instead of sorting them by name.
    q.Equal(QStringLiteral("TBL.table_name"), l.Container->GetName());
    q.Equal(QStringLiteral("USR.user_name"), NameOf(l.Schema));
    q.Order(order);
  } else if (l.Schema) {
    q.Equal(QStringLiteral("USR.user_name"), l.Schema->GetName());
    // The filter's object names are table names at this level, not names of parts: a filter naming
    // t1 brings the columns or other parts of t1.
    q.In(QStringLiteral("TBL.table_name"), ObjectIdentifiersToNames(filter.Objects));
    q.Order(QStringLiteral("TBL.table_name, ") + order);
  } else {
    q.In(QStringLiteral("USR.user_name"), ObjectIdentifiersToNames(filter.NameSpaces));
    q.In(QStringLiteral("TBL.table_name"), ObjectIdentifiersToNames(filter.Objects));
    q.Order(QStringLiteral("USR.user_name, TBL.table_name, ") + order);
  }
}

// Index columns: one, those of an index, of a table's indexes, of a schema's or of all.
void FamilyI(TQuery& q, TMetaObject* context, TVGObjectClass partClass, TVGObjectClass indexClass) {
  // Serves both index columns and foreign key columns, since a foreign key has an index of its own
  // in the catalog. Four levels are resolved, and the class arguments say whether the inner two
  // are an index and its part or a foreign key and its part.
  TMetaObject *part = nullptr, *index = nullptr, *table = nullptr, *schema = nullptr;
  DecomposeObject4(context, partClass, indexClass, TMetaFieldContainer::ClassRef(), TASANameSpace::ClassRef(),
                   part, index, table, schema);
  // There is no contname here on purpose: the two callers add it themselves, one with the index
  // name and the other with the constraint name. The "order" column is quoted because ORDER is a
  // reserved word.
  q.Items({{"CLN.column_name", "name"},
           {"IDX.object_id", "contoid"},
           {"TBL.table_name", "contcontname"},
           {"TBL.object_id", "contcontoid"},
           {"USR.user_name", "contcontcontname"},
           {"USR.object_id", "contcontcontoid"},
           {"ICL.\"order\"", "part_order"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSIDXCOL ICL"));
  // Both ids are compared because index_id is counted within a table; by index_id alone, columns
  // would be matched to indexes of other tables.
  q.Join(jkInner, QStringLiteral("SYS.SYSIDX IDX"),
         {QStringLiteral("ICL.index_id = IDX.index_id"), QStringLiteral("ICL.table_id = IDX.table_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSTAB TBL"), {QStringLiteral("IDX.table_id = TBL.table_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("TBL.creator = USR.user_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSTABCOL CLN"),
         {QStringLiteral("ICL.column_id = CLN.column_id"), QStringLiteral("ICL.table_id = CLN.table_id")});
  if (part && index) {
    q.Equal(QStringLiteral("CLN.column_name"), part->GetName());
    q.Equal(QStringLiteral("IDX.index_name"), index->GetName());
    q.Equal(QStringLiteral("TBL.table_name"), NameOf(table));
    q.Equal(QStringLiteral("USR.user_name"), NameOf(schema));
  } else if (index) {
    q.Equal(QStringLiteral("IDX.index_name"), index->GetName());
    q.Equal(QStringLiteral("TBL.table_name"), NameOf(table));
    q.Equal(QStringLiteral("USR.user_name"), NameOf(schema));
    // The sequence column puts the columns in key order, which the definition of an index depends
    // on. The wider lists below sort by table and index first and keep sequence last for the same
    // reason.
    q.Order(QStringLiteral("ICL.sequence"));
  } else if (table) {
    q.Equal(QStringLiteral("TBL.table_name"), table->GetName());
    q.Equal(QStringLiteral("USR.user_name"), NameOf(schema));
    q.Order(QStringLiteral("IDX.index_name, ICL.sequence"));
  } else if (schema) {
    q.Equal(QStringLiteral("USR.user_name"), schema->GetName());
    q.Order(QStringLiteral("TBL.table_name, IDX.index_name, ICL.sequence"));
  } else {
    q.Order(QStringLiteral("USR.user_name, TBL.table_name, IDX.index_name, ICL.sequence"));
  }
}

// Family L: a plain list of the database.
struct TFamilyL {
  // Describes a list that hangs directly from the database. Name is a column without its alias,
  // which FamilyL adds, while Creator goes into the SQL exactly as given.
  const char* Table;
  const char* Alias;
  QString Name;
  QString Creator;  // empty: none
  bool WithOID;
  bool WithComments;
  // Says whether the list obeys the setting that hides system objects. It has an effect only
  // together with a Creator; the is_system_object column is written either way.
  bool FollowsSystemSetting;
};

void FamilyL(TQuery& q, const TFamilyL& f, TMetaObject* one) {
  // The SYS name pattern is tested against the object's own name here, whereas FamilyS tests the
  // owner's name. With one object the query selects it by name; without one it lists everything in
  // name order.
  const QString a = QString::fromLatin1(f.Alias);
  const QString name = a + u'.' + f.Name;
  q.Item(name, QStringLiteral("name"));
  q.B.SetFrom(QStringLiteral("SYS.") + QString::fromLatin1(f.Table) + u' ' + a);
  // Comments are looked up by object id, so WithComments does nothing unless WithOID is set as
  // well.
  if (f.WithOID) {
    q.Item(a + QStringLiteral(".object_id"), QStringLiteral("oid"));
    if (f.WithComments) CommentJoin(q, a + QStringLiteral(".object_id"));
  }
  q.Item(SystemExpression(f.Creator, name), QStringLiteral("is_system_object"));
  if (!f.Creator.isEmpty() && f.FollowsSystemSetting) SystemFilter(q, f.Creator, name);
  if (one)
    q.Equal(name, one->GetName());
  else
    q.Order(name);
}

bool IsDatabase(TMetaObject* object) {
  return object && dynamic_cast<TMetaDatabase*>(object);
}

// The one object refreshed, when the context is not the list's owner (the database).
TMetaObject* OneOf(TMetaObject* context) {
  // A null context is not a database and comes back as null, so both the database and no object at
  // all mean the full list.
  return IsDatabase(context) ? nullptr : context;
}

// False for a null pointer as well as for a database of another server type. Methods that start
// with this test leave an empty text in both cases.
bool IsASA(TMetaDatabase* database) {
  return dynamic_cast<TASADatabase*>(database) != nullptr;
}

}  // namespace

// A macro and not a function, because it must return from the calling method and declare its q.
// The text is cleared first, so a return on a null database leaves no old query behind. Use it
// once, at the top level of a method body.
#define ASA_QUERY(database) \
  text.clear();             \
  if (!(database)) return;  \
  TQuery q;                 \
  q.Db = (database)

TSelectQueryBuilderClass M::GetSelectQueryBuilderClass() const {
  return TSelectQueryBuilderClass::Of<TASASelectQueryBuilder>();
}

// ---------------------------------------------------------------------------------------------------
// Schema objects

void M::GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           TMetadataFilter& filter, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // Schemas are users, so both levels ask for the same class and only Schema is used. The owner id
  // and name tested for system objects are the user's own.
  const TLevels l = SchemaLevels(object, TASANameSpace::ClassRef());
  q.Items({{"USR.user_name", "name"}, {"USR.object_id", "oid"}});
  q.Item(SystemExpression(QStringLiteral("USR.user_id"), QStringLiteral("USR.user_name")),
         QStringLiteral("is_system_object"));
  q.B.SetFrom(QStringLiteral("SYS.SYSUSER USR"));
  SystemFilter(q, QStringLiteral("USR.user_id"), QStringLiteral("USR.user_name"));
  if (l.Schema) {
    q.Equal(QStringLiteral("USR.user_name"), l.Schema->GetName());
  } else {
    q.In(QStringLiteral("USR.user_name"), ObjectIdentifiersToNames(filter.NameSpaces));
    q.Order(QStringLiteral("USR.user_name"));
  }
  text = q.Text();
}

void M::GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                       TMetadataFilter& filter, QString& text) const {
  ASA_QUERY(database);
  // The caller's filter is passed on here, unlike in the view, routine and sequence queries, which
  // give FamilyS an empty one. A filtered refresh therefore narrows tables by name but reads those
  // other kinds in full.
  FamilyS(q, {"SYSTAB", "TBL", "table_name", "creator"}, SchemaLevels(object, TASATable::ClassRef()), filter);
  q.Items({{"TBL.share_type", "share_type"},
           {"TBL.commit_action", "commit_action"},
           {"TBL.\"encrypted\"", "\"encrypted\""},
           {"TBS.dbspace_name", "dbspace_name"}});
  // Brings the name of the dbspace the table lives in, matched by file id, which the table's
  // CREATE text may need for its IN clause.
  q.Join(jkInner, QStringLiteral("SYS.SYSFILE TBS"), {QStringLiteral("TBL.file_id = TBS.file_id")});
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSPROXYTAB PRXTAB"),
         {QStringLiteral("PRXTAB.table_object_id = TBL.object_id")});
  q.Where(QStringLiteral("TBL.table_type = 1"));
  // Separates the tables of this database from remote ones: GetRemoteTablesQuery uses the same
  // table_type with server_type <> 1. Change the two conditions together, or a table would appear
  // in both lists or in neither.
  q.Where(QStringLiteral("TBL.server_type = 1"));
  text = q.Text();
}

namespace {

void ViewQuery(TQuery& q, TMetaObject* object, TVGObjectClass cls, int flags, bool materialized) {
  // Views are rows of the same catalog table as base tables and are told apart by table_type: 2
  // for materialized views and 21 for ordinary ones. One function serves both so that their common
  // columns stay the same.
  FamilyS(q, {"SYSTAB", "TBL", "table_name", "creator"}, SchemaLevels(object, cls), TMetadataFilter());
  StatusJoin(q, QStringLiteral("TBL"));
  q.Where(materialized ? QStringLiteral("TBL.table_type = 2") : QStringLiteral("TBL.table_type = 21"));
  if (!IsDetail(flags)) return;
  // The body is the source text as written where the server kept it, else the definition it stores
  // itself. The source join is outer for that reason; as an inner join it would drop views without
  // kept source from the result.
  q.Item(QStringLiteral("COALESCE(SRC.source, VW.view_def)"), QStringLiteral("body"));
  q.Join(jkInner, QStringLiteral("SYS.SYSVIEW VW"), {QStringLiteral("TBL.object_id = VW.view_object_id")});
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSSOURCE SRC"), {QStringLiteral("SRC.object_id = TBL.object_id")});
  if (!materialized) return;
  q.Items({{"VW.mv_use_in_optimization", "mv_use_in_optimization"},
           {"VW.mv_last_refreshed_at", "mv_last_refreshed_at"}});
}

void RoutineQuery(TQuery& q, TMetaObject* object, TVGObjectClass cls, int flags, bool function) {
  FamilyS(q, {"SYSPROCEDURE", "PRC", "proc_name", "creator"}, SchemaLevels(object, cls), TMetadataFilter());
  // Functions and procedures share one catalog table. A function is a routine with a parameter row
  // of type 4, which describes its return value; a procedure has none, so parm_id is null after
  // the outer join. PRM is joined two statements further on, which works because the text is put
  // together only at the end.
  q.Where(function ? QStringLiteral("PRM.parm_id IS NOT NULL") : QStringLiteral("PRM.parm_id IS NULL"));
  StatusJoin(q, QStringLiteral("PRC"));
  // The type test belongs in the join and not in WHERE. In WHERE it would remove the rows with no
  // such parameter, and those are exactly the procedures.
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSPROCPARM PRM"),
         {QStringLiteral("PRM.proc_id = PRC.proc_id"), QStringLiteral("PRM.parm_type = 4")});
  if (!IsDetail(flags)) return;
  // The text as written where the server kept it, else the server's own form of it (a database
  // made with preserve_source_format off keeps no source).
  q.Item(QStringLiteral("ISNULL(PRC.source, PRC.proc_defn)"), QStringLiteral("body"));
  // The return type comes from the same PRM row. It is asked for functions only: a procedure has
  // no PRM row, and the inner join to the domain table inside DataTypeColumns would drop it.
  if (function) DataTypeColumns(q, QStringLiteral("PRM"));
}

}  // namespace

void M::GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                      QString& text) const {
  ASA_QUERY(database);
  ViewQuery(q, object, TASAView::ClassRef(), flags, false);
  text = q.Text();
}

void M::GetMViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  ASA_QUERY(database);
  ViewQuery(q, object, TASAMView::ClassRef(), flags, true);
  text = q.Text();
}

void M::GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                           QString& text) const {
  ASA_QUERY(database);
  RoutineQuery(q, object, TMetaProcedure::ClassRef(), flags, false);
  text = q.Text();
}

void M::GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                          QString& text) const {
  ASA_QUERY(database);
  RoutineQuery(q, object, TMetaFunction::ClassRef(), flags, true);
  text = q.Text();
}

void M::GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           QString& text) const {
  ASA_QUERY(database);
  // SYSSEQUENCE calls its creator column owner. The Sequence flag must be set before FamilyS runs,
  // because it switches off both the system test and the system filter.
  TFamilyS s{"SYSSEQUENCE", "SEQ", "sequence_name", "owner"};
  s.Sequence = true;
  FamilyS(q, s, SchemaLevels(object, TMetaGenerator::ClassRef()), TMetadataFilter());
  // is_cached is derived from the cache size: a cache of 0 gives 0, a cache of 20 gives 1, and
  // cache_size carries the number itself. The casts to bit make the flags arrive as bit values.
  q.Items({{"SEQ.start_with", "value"},
           {"SEQ.increment_by", "increment"},
           {"CAST(SEQ.cycle AS bit)", "cycle"},
           {"(CASE (SEQ.cache) WHEN 0 THEN CAST(0 AS bit) ELSE CAST(1 AS bit) END)", "is_cached"},
           {"SEQ.cache", "cache_size"},
           {"SEQ.min_value", "min_value"},
           {"SEQ.max_value", "max_value"}});
  text = q.Text();
}

void M::GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                        QString& text) const {
  ASA_QUERY(database);
  // A domain is found by its type name alone and listed straight under the database, so no schema
  // is resolved. The owner is an ordinary column and comes only with the details.
  TMetaObject* one = OneOf(object);
  q.Items({{"UDT.type_name", "name"}, {"(0)", "is_system_object"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSUSERTYPE UDT"));
  // The base type, size, default, check and owner are read with the details only; a plain listing
  // has just the name and a constant 0 for is_system_object.
  if (IsDetail(flags)) {
    q.Item(QStringLiteral("SYSTP.domain_name"), QStringLiteral("data_type_name"));
    q.Join(jkInner, QStringLiteral("SYS.SYSDOMAIN SYSTP"),
           {QStringLiteral("SYSTP.domain_id = UDT.domain_id")});
    q.Items({{"UDT.width", "column_width"},
             {"UDT.scale", "column_scale"},
             {"UDT.nulls", "column_nulls"},
             {"UDT.\"default\"", "domain_default"},
             {"UDT.\"check\"", "check_expression"},
             {"USR.user_name", "owner"}});
    q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("user_id = creator")});
  }
  if (one)
    q.Equal(QStringLiteral("UDT.type_name"), one->GetName());
  else
    q.Order(QStringLiteral("UDT.type_name"));
  text = q.Text();
}

void M::GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       TMetadataFilter& filter, QString& text) const {
  ASA_QUERY(database);
  // IS_PRIMARY_KEY, added last, is the text 'True' or 'False', not a bit. For a table it comes
  // from a subquery that looks for the column in the index behind the table's 'P' constraint; no
  // row gives null, which ISNULL turns into 'False'. When the container is known and is not a
  // table, the subquery is left out and 'False' is written directly.
  const TLevels l = PartLevels(object, TMetaField::ClassRef(), TMetaFieldContainer::ClassRef());
  FamilyT(q, {"SYSTABCOL", "CLN", QStringLiteral("CLN.column_name"), "column_id"}, l, filter);
  // The default and the data type are read even without the details flag, so a plain listing of
  // columns already shows them.
  q.Item(QStringLiteral("CLN.\"default\""), QStringLiteral("column_default"));
  DataTypeColumns(q, QStringLiteral("CLN"));
  // Nullability is among the details, so a listing without the flag has no column_nulls to read.
  if (IsDetail(flags))
    q.Items({{"CLN.max_identity", "column_max_identity"},
             {"CLN.column_type", "column_column_type"},
             {"CLN.\"compressed\"", "column_compressed"},
             {"CLN.collect_stats", "column_collect_stats"},
             {"CLN.inline_max", "column_inline_max"},
             {"CLN.inline_long", "column_inline_long"},
             {"CLN.lob_index", "column_lob_index"},
             {"CLN.nulls", "column_nulls"}});
  // A view's columns carry no key; the columns of a table (or of every table) ask its primary key.
  if (l.Container && !dynamic_cast<TMetaTable*>(l.Container))
    q.Item(QStringLiteral("'False'"), QStringLiteral("IS_PRIMARY_KEY"));
  else
    q.Item(
        QStringLiteral("ISNULL((SELECT 'True' FROM SYS.SYSCONSTRAINT CNS INNER JOIN SYS.SYSIDX IDX ON "
                       "(IDX.object_id = CNS.ref_object_id) INNER JOIN SYS.SYSIDXCOL ICL ON (ICL.table_id = "
                       "TBL.table_id) AND (ICL.column_id = CLN.column_id) AND (IDX.index_id = ICL.index_id) "
                       "WHERE (CNS.table_object_id = TBL.object_id) AND (CNS.constraint_type = 'P')), "
                       "'False')"),
        QStringLiteral("IS_PRIMARY_KEY"));
  text = q.Text();
}

void M::GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                        QString& text) const {
  ASA_QUERY(database);
  const TLevels l = PartLevels(object, TMetaIndex::ClassRef(), TMetaFieldContainer::ClassRef());
  FamilyT(q, {"SYSIDX", "IDX", QStringLiteral("IDX.index_name"), "index_name"}, l, TMetadataFilter());
  q.Items({{"TBS.file_name", "file_name"}, {"TBS.dbspace_name", "dbspace_name"}});
  q.Join(jkInner, QStringLiteral("SYS.SYSFILE TBS"), {QStringLiteral("IDX.file_id = TBS.file_id")});
  // Matches only when the table names this index as its clustered one, so clustered_table_name is
  // filled for the clustered index and null for the others. An inner join would leave just the
  // clustered indexes.
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSTAB CLSTBL"),
         {QStringLiteral("CLSTBL.clustered_index_id = IDX.index_id"),
          QStringLiteral("CLSTBL.table_id = IDX.table_id")});
  // Outer because an index created on its own has no constraint; its constraint_name is then null.
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSCONSTRAINT CNS"),
         {QStringLiteral("CNS.ref_object_id = IDX.object_id")});
  // Category 2 marks the indexes behind foreign keys, which GetForeignKeysQuery reads. Without
  // this line each foreign key would show up among the indexes as well.
  q.Where(QStringLiteral("IDX.index_category <> 2"));
  // The flags are worked out from two catalog numbers. A "unique" of 1 sets IS_UNIQUE; 5 sets
  // IS_UNIQUE and NULLS_NOT_DISTINCT; 2 sets IS_UNIQUE_CONSTRAINT and leaves IS_UNIQUE at 0. An
  // index_category of 1 sets IS_PRIMARY_KEY. A reader that wants to know about uniqueness of
  // either kind must look at both columns.
  q.Items(
      {{"(CASE (IDX.index_category) WHEN 1 THEN CAST (1 AS BIT) ELSE CAST (0 AS BIT) END)", "IS_PRIMARY_KEY"},
       {"(CASE (IDX.\"unique\") WHEN 1 THEN CAST (1 AS BIT) WHEN 5 THEN CAST (1 AS BIT) ELSE CAST (0 AS BIT) "
        "END)",
        "IS_UNIQUE"},
       {"(CASE (IDX.\"unique\") WHEN 5 THEN CAST (1 AS BIT) ELSE CAST (0 AS BIT) END)", "NULLS_NOT_DISTINCT"},
       {"(CASE (IDX.\"unique\") WHEN 2 THEN CAST (1 AS BIT) ELSE CAST (0 AS BIT) END)",
        "IS_UNIQUE_CONSTRAINT"},
       {"IDX.index_category", "index_category"},
       {"CLSTBL.table_name", "clustered_table_name"},
       {"CNS.constraint_name", "constraint_name"}});
  text = q.Text();
}

namespace {

// Foreign keys and checks: constraints of a table, by their index object.
void ConstraintQuery(TQuery& q, TMetaObject* object, TVGObjectClass cls) {
  // Constraints link to their table by object id, so the three column names are replaced and the
  // join reads CNS.table_object_id = TBL.object_id. The oid is the id of the object the constraint
  // refers to, not an id of the constraint itself.
  TFamilyT t{"SYSCONSTRAINT", "CNS", QStringLiteral("CNS.constraint_name"), "constraint_name"};
  t.OID = "ref_object_id";
  t.Link = "table_object_id";
  t.Key = "object_id";
  FamilyT(q, t, PartLevels(object, cls, TMetaFieldContainer::ClassRef()), TMetadataFilter());
}

QString ReferentialAction(char event) {
  // Reads the action for one event, D for delete or U for update, from the trigger the server
  // keeps for the foreign key. If there is no such trigger the subquery is null and the result is
  // 'R'. The subquery uses the aliases IDX and F_IDX, so it fits only a query that joins both.
  return QStringLiteral(
             "ISNULL((SELECT TRG.referential_action FROM SYS.SYSTRIGGER TRG WHERE (TRG.table_id = "
             "F_IDX.table_id) AND (TRG.foreign_table_id = IDX.table_id) AND (TRG.foreign_key_id = "
             "IDX.index_id) "
             "AND (TRG.event = '%1')), 'R')")
      .arg(QLatin1Char(event));
}

}  // namespace

void M::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                            QString& text) const {
  ASA_QUERY(database);
  // The joins lead from the constraint to its own index (IDX), to the foreign key row (FK), to the
  // referenced index (F_IDX), and to the referenced table and its owner (RTBL, RUSR). Despite its
  // prefix, F_IDX is on the primary side: it is joined by primary_table_id and primary_index_id.
  ConstraintQuery(q, object, TMetaForeignKey::ClassRef());
  q.Items({{"RUSR.user_name", "foreign_table_schema"},
           {"RTBL.table_name", "foreign_table_name"},
           {"FK.match_type", "match_type"},
           {"FK.check_on_commit", "check_on_commit"},
           {"FK.nulls", "nulls"}});
  q.Item(ReferentialAction('D'), QStringLiteral("delete_referential_action"));
  q.Item(ReferentialAction('U'), QStringLiteral("update_referential_action"));
  // The category test keeps to indexes that belong to foreign keys, the same value that
  // GetIndexesQuery leaves out.
  q.Join(jkInner, QStringLiteral("SYS.SYSIDX IDX"),
         {QStringLiteral("CNS.ref_object_id = IDX.object_id"), QStringLiteral("IDX.index_category = 2")});
  q.Join(jkInner, QStringLiteral("SYS.SYSFKEY FK"),
         {QStringLiteral("TBL.table_id = FK.foreign_table_id"),
          QStringLiteral("FK.foreign_index_id = IDX.index_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSIDX F_IDX"),
         {QStringLiteral("F_IDX.table_id = FK.primary_table_id"),
          QStringLiteral("F_IDX.index_id = FK.primary_index_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSTAB RTBL"), {QStringLiteral("RTBL.table_id = FK.primary_table_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER RUSR"), {QStringLiteral("RUSR.user_id = RTBL.creator")});
  q.Where(QStringLiteral("CNS.constraint_type = 'F'"));
  text = q.Text();
}

void M::GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                       QString& text) const {
  ASA_QUERY(database);
  ConstraintQuery(q, object, TMetaCheck::ClassRef());
  // Two constraint types are both listed as checks. The definition text is in a separate catalog
  // table, joined by constraint id only when the details are wanted.
  q.Where(QStringLiteral("CNS.constraint_type IN ('C', 'T')"));
  if (IsDetail(flags)) {
    q.Item(QStringLiteral("CHK.check_defn"), QStringLiteral("body"));
    q.Join(jkInner, QStringLiteral("SYS.SYSCHECK CHK"), {QStringLiteral("CNS.constraint_id = CHK.check_id")});
  }
  text = q.Text();
}

namespace {

void TriggerBodyItems(TQuery& q) {
  // Shared by the ordinary triggers and the foreign key triggers. The body prefers the source as
  // written and falls back to the server's form, which is also returned by itself as trigger_defn.
  // The columns carry no alias, so a table joined to either query must not have columns of these
  // names.
  q.Items({{"ISNULL(source, trigger_defn)", "body"},
           {"trigger_defn", "trigger_defn"},
           {"event", "trigger_event"},
           {"trigger_time", "trigger_time"},
           {"trigger_order", "trigger_order"}});
}

}  // namespace

void M::GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                         QString& text) const {
  ASA_QUERY(database);
  const TLevels l = PartLevels(object, TMetaTrigger::ClassRef(), TMetaFieldContainer::ClassRef());
  FamilyT(q, {"SYSTRIGGER", "TRG", QStringLiteral("TRG.trigger_name"), "trigger_name"}, l, TMetadataFilter());
  // Triggers without a name are the ones the server made for foreign keys. They are left out here
  // and read by GetForeignKeyTriggersQuery, which asks for the opposite condition.
  q.Where(QStringLiteral("NOT (TRG.trigger_name IS NULL)"));
  if (IsDetail(flags)) TriggerBodyItems(q);
  text = q.Text();
}

namespace {

// Routine parameters of kind 0 (ordinary) or 1 (result-set columns).
void ParameterQuery(TQuery& q, TMetaObject* object, int kind) {
  // Works for a procedure or a function, since the routine level is resolved by their common
  // class. The return value of a function has parameter type 4 and so appears with neither kind;
  // RoutineQuery reads it.
  TMetaObject *parameter = nullptr, *routine = nullptr, *schema = nullptr;
  DecomposeObject3(object, TMetaParameter::ClassRef(), TMetaCustomProcedure::ClassRef(),
                   TASANameSpace::ClassRef(), parameter, routine, schema);
  q.Items({{"PRM.parm_name", "name"},
           {"PRC.proc_name", "contname"},
           {"PRC.object_id", "contoid"},
           {"USR.user_name", "contcontname"},
           {"USR.object_id", "contcontoid"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSPROCPARM PRM"));
  DataTypeColumns(q, QStringLiteral("PRM"));
  // The default too: an ALTER rewrites the whole routine, and one left out would be dropped.
  q.Items({{"PRM.parm_mode_in", "parm_mode_in"},
           {"PRM.parm_mode_out", "parm_mode_out"},
           {"PRM.\"default\"", "parm_default"}});
  q.Join(jkInner, QStringLiteral("SYS.SYSPROCEDURE PRC"), {QStringLiteral("PRC.proc_id = PRM.proc_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("PRC.creator = USR.user_id")});
  // The kind goes in as a number: 0 gives "PRM.parm_type IN (0)". GetParametersQuery passes 0 and
  // GetResultColumnsQuery passes 1.
  q.Where(QStringLiteral("PRM.parm_type IN (%1)").arg(kind));
  if (parameter && routine) {
    q.Equal(QStringLiteral("USR.user_name"), NameOf(schema));
    q.Equal(QStringLiteral("PRC.proc_name"), routine->GetName());
    q.Equal(QStringLiteral("PRM.parm_name"), parameter->GetName());
  } else if (routine) {
    q.Equal(QStringLiteral("USR.user_name"), NameOf(schema));
    q.Equal(QStringLiteral("PRC.proc_name"), routine->GetName());
    // Sorting by parm_id keeps the parameters in declared order, which matters because a rewritten
    // routine lists them in the order they were read.
    q.Order(QStringLiteral("PRM.parm_id"));
  } else if (schema) {
    q.Equal(QStringLiteral("USR.user_name"), schema->GetName());
    // The position comes before the routine name, so rows of different routines are mixed: a(x, y)
    // and b(z) may come as a.x, b.z, a.y. Order within a routine still holds, but a reader has to
    // place each row by contname or contoid and not expect a routine's rows together.
    q.Order(QStringLiteral("PRM.parm_id, PRC.proc_name"));
  } else {
    q.Order(QStringLiteral("PRM.parm_id, PRC.proc_name"));
  }
}

}  // namespace

void M::GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  ParameterQuery(q, object, 0);
  text = q.Text();
}

void M::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                           QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // The container of an index part is named after the index, which is why contname is added here
  // and not in FamilyI.
  FamilyI(q, object, TMetaIndexPart::ClassRef(), TMetaIndex::ClassRef());
  q.Item(QStringLiteral("IDX.index_name"), QStringLiteral("contname"));
  text = q.Text();
}

void M::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                                QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // Starts from the columns of the foreign key's own index and then finds the matching column of
  // the referenced key. The container is named by the constraint, and the index name is returned
  // beside it.
  FamilyI(q, object, TMetaForeignKeyPart::ClassRef(), TMetaForeignKey::ClassRef());
  q.Items({{"CNS.constraint_name", "contname"},
           {"IDX.index_name", "index_name"},
           {"F_CLN.column_name", "foreign_column_name"}});
  q.Join(jkInner, QStringLiteral("SYS.SYSFKEY FK"),
         {QStringLiteral("FK.foreign_table_id = IDX.table_id"),
          QStringLiteral("FK.foreign_index_id = IDX.index_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSIDX F_IDX"),
         {QStringLiteral("F_IDX.table_id = FK.primary_table_id"),
          QStringLiteral("F_IDX.index_id = FK.primary_index_id")});
  // The sequence condition pairs the columns by position: for a key (a, b) that refers to (x, y)
  // it gives a with x and b with y. Without it each column would meet each referenced column and
  // the two pairs would become four rows.
  q.Join(
      jkInner, QStringLiteral("SYS.SYSIDXCOL F_ICL"),
      {QStringLiteral("F_ICL.table_id = F_IDX.table_id"), QStringLiteral("F_ICL.index_id = F_IDX.index_id"),
       QStringLiteral("F_ICL.sequence = ICL.sequence")});
  q.Join(jkInner, QStringLiteral("SYS.SYSTABCOL F_CLN"),
         {QStringLiteral("F_ICL.table_id = F_CLN.table_id"),
          QStringLiteral("F_ICL.column_id = F_CLN.column_id")});
  // Limits the result to foreign keys. FamilyI starts from the columns of every index, and this
  // inner join drops those whose index has no constraint of type F.
  q.Join(jkInner, QStringLiteral("SYS.SYSCONSTRAINT CNS"),
         {QStringLiteral("CNS.ref_object_id = IDX.object_id"), QStringLiteral("IDX.index_category = 2"),
          QStringLiteral("CNS.constraint_type = 'F'")});
  text = q.Text();
}

// ---------------------------------------------------------------------------------------------------
// The database, server objects, privileges and dependencies

void M::GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                          QString& text) const {
  ASA_QUERY(database);
  // Properties are read for the connected database itself and nothing else. For another object the
  // text stays empty, as the macro has just cleared it.
  if (object != database) return;
  // The default dbspace is an option and the other values are server properties. The option's row
  // carries them all: DB_PROPERTY needs no table, so each call simply becomes one more column,
  // such as DB_PROPERTY('PageSize') as page_size.
  q.Item(QStringLiteral("OPT.\"setting\""), QStringLiteral("default_table_space"));
  for (const auto& [property, column] :
       std::initializer_list<std::pair<const char*, const char*>>{{"AccentSensitive", "accent_sensitive"},
                                                                  {"BlankPadding", "blank_padding"},
                                                                  {"CaseSensitive", "case_sensitive"},
                                                                  {"Checksum", "check_sum"},
                                                                  {"Collation", "collation"},
                                                                  {"NCharCollation", "nchar_collation"},
                                                                  {"CharSet", "char_set"},
                                                                  {"PageSize", "page_size"},
                                                                  {"LogName", "log_name"},
                                                                  {"LogMirrorName", "log_mirror_name"},
                                                                  {"Encryption", "encryption_type"},
                                                                  {"EncryptionScope", "encryption_scope"},
                                                                  {"File", "database_file"}})
    q.Item(QStringLiteral("DB_PROPERTY('%1')").arg(QLatin1String(property)), QString::fromLatin1(column));
  q.B.SetFrom(QStringLiteral("SYS.SYSOPTION OPT"));
  q.Where(QStringLiteral("OPT.\"option\" = 'default_dbspace'"));
  text = q.Text();
}

void M::GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                      QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // No creator is given, so FamilyL neither filters nor flags system users: is_system_object is 0
  // for each row. The line below hides them by name pattern alone, without the id test used for
  // schemas.
  FamilyL(q, {"SYSUSER", "USR", QStringLiteral("user_name"), QString(), true, true, false}, OneOf(object));
  if (!q.ShowsSystem()) q.Where(QStringLiteral("USR.user_name NOT LIKE 'SYS_%'"));
  // is_group is a count, not a bit: zero means the user lacks the GROUP authority. As a subquery
  // it adds no rows, which a join to the authorities could do for a user who has several.
  q.Item(
      QStringLiteral("(SELECT COUNT(*) FROM SYS.SYSUSERAUTHORITY AUTH WHERE (AUTH.user_id = USR.user_id) AND "
                     "(AUTH.auth = 'GROUP'))"),
      QStringLiteral("is_group"));
  text = q.Text();
}

void M::GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int flags,
                            QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // Dbspaces are listed without an object id or comment, so they are identified by name only. The
  // file name comes with the details.
  FamilyL(q, {"SYSFILE", "TBS", QStringLiteral("dbspace_name"), QString(), false, false, false},
          OneOf(object));
  if (IsDetail(flags)) q.Item(QStringLiteral("TBS.file_name"), QStringLiteral("file_name"));
  text = q.Text();
}

void M::GetVariablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int,
                          QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // The option name is a reserved word and is passed with its quotes, so the full column reads
  // OPT."option". The value is always included.
  FamilyL(q, {"SYSOPTION", "OPT", QStringLiteral("\"option\""), QString(), false, false, false},
          OneOf(object));
  q.Item(QStringLiteral("OPT.\"setting\""), QStringLiteral("value"));
  text = q.Text();
}

void M::GetEventsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // An event has a creator and follows the system setting, so system events are hidden unless the
  // database shows system objects. The enabled flag is read even in a plain listing.
  FamilyL(q,
          {"SYSEVENT", "EVT", QStringLiteral("event_name"), QStringLiteral("EVT.creator"), true, true, true},
          OneOf(object));
  q.Item(QStringLiteral("EVT.enabled"), QStringLiteral("enabled"));
  if (IsDetail(flags)) {
    q.Items({{"EVT.location", "location"},
             {"EVT.condition", "condition"},
             {"EVTTP.name", "event_type_name"},
             {"EVT.source", "body"}});
    // Outer because an event need not have a type, for example one that only a schedule starts;
    // its event_type_name is then null.
    q.Join(jkLeftOuter, QStringLiteral("SYS.SYSEVENTTYPE EVTTP"),
           {QStringLiteral("EVTTP.event_type_id = EVT.event_type_id")});
  }
  text = q.Text();
}

void M::GetLoginMappingsQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  // Login mappings are read only over a connection that has DBA rights. Without a host, a
  // connection of this module's class or those rights the text stays empty, so the list is empty
  // and no statement fails on the server.
  THost* host = database->GetHost();
  auto* connection = host ? dynamic_cast<TASAConnection*>(host->GetConnection()) : nullptr;
  if (!connection || !connection->GetIsDBA()) return;
  ASA_QUERY(database);
  FamilyL(q, {"SYSLOGINMAP", "LM", QStringLiteral("login_id"), QString(), true, true, false}, OneOf(object));
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("LM.database_uid = USR.user_id")});
  q.Items({{"USR.user_name", "user_name"}, {"LM.login_mode", "login_mode"}});
  text = q.Text();
}

void M::GetUserMessagesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // The error number serves as the name of a message, so a single message is selected by comparing
  // the number with the name.
  FamilyL(q, {"SYSUSERMESSAGE", "MSG", QStringLiteral("error"), QString(), false, false, false},
          OneOf(object));
  if (IsDetail(flags)) q.Items({{"MSG.description", "msg_text"}, {"MSG.uid", "msg_uid"}});
  text = q.Text();
}

void M::GetRemoteServersQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  FamilyL(q, {"SYSSERVER", "RMSRV", QStringLiteral("srvname"), QString(), false, false, false},
          OneOf(object));
  // Servers of class DIRECTORY are left out of the list, whichever details are asked for.
  q.Where(QStringLiteral("RMSRV.srvclass <> 'DIRECTORY'"));
  if (IsDetail(flags))
    q.Items({{"RMSRV.srvid", "srvid"},
             {"RMSRV.srvclass", "srvclass"},
             {"RMSRV.srvinfo", "srvinfo"},
             {"RMSRV.srvreadonly", "srvreadonly"}});
  text = q.Text();
}

void M::GetPublicationsQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // Publications have a creator but do not follow the system setting: one that belongs to a system
  // user is flagged in is_system_object and still listed.
  FamilyL(q,
          {"SYSPUBLICATION", "PBL", QStringLiteral("publication_name"), QStringLiteral("creator"), true, true,
           false},
          OneOf(object));
  text = q.Text();
}

void M::GetArticlesQuery(TMetaObject* object, TMetaDatabase* database, int, QString& text) const {
  text.clear();
  if (!IsASA(database)) return;
  ASA_QUERY(database);
  // The object is either an article being refreshed or the publication whose articles are listed;
  // for an article the publication is its parent. With no publication the method returns with an
  // empty text.
  auto* article = dynamic_cast<TASAArticle*>(object);
  TMetaObject* publication = article ? article->GetParentObject() : object;
  if (!publication) return;
  // An article has no name of its own here: it takes the name of the published table, and
  // table_owner tells which schema that table is in.
  q.Items({{"TBL.table_name", "name"},
           {"PBL.publication_name", "contname"},
           {"PBL.object_id", "contoid"},
           {"USR.user_name", "table_owner"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSARTICLE ART"));
  q.Join(jkInner, QStringLiteral("SYS.SYSPUBLICATION PBL"),
         {QStringLiteral("PBL.publication_id = ART.publication_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSTAB TBL"), {QStringLiteral("TBL.table_id = ART.table_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("USR.user_id = TBL.creator")});
  q.Equal(QStringLiteral("PBL.publication_name"), publication->GetName());
  if (article)
    q.Equal(QStringLiteral("TBL.table_name"), article->GetName());
  else
    q.Order(QStringLiteral("TBL.table_name"));
  text = q.Text();
}

void M::GetSchedulesQuery(const QString& schedule, const QString& event, TMetaDatabase* database, int flags,
                          QString& text) const {
  ASA_QUERY(database);
  q.Items({{"EVT.object_id", "contoid"}, {"event_name", "contname"}, {"sched_name", "name"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSSCHEDULE SHL"));
  q.Join(jkInner, QStringLiteral("SYS.SYSEVENT EVT"), {QStringLiteral("EVT.event_id = SHL.event_id")});
  // Empty strings choose the scope. A schedule name is used together with its event's name,
  // because different events may have schedules of the same name; an event name alone lists that
  // event's schedules; two empty names list all schedules, grouped by event.
  if (!schedule.isEmpty()) {
    q.Equal(QStringLiteral("sched_name"), schedule);
    q.Equal(QStringLiteral("event_name"), event);
  } else if (!event.isEmpty()) {
    q.Equal(QStringLiteral("event_name"), event);
    q.Order(QStringLiteral("sched_name"));
  } else {
    q.Order(QStringLiteral("event_name, sched_name"));
  }
  if (IsDetail(flags))
    q.Items({{"SHL.recurring", "recurring"},
             {"SHL.start_time", "start_time"},
             {"SHL.stop_time", "stop_time"},
             {"SHL.start_date", "start_date"},
             {"SHL.days_of_week", "days_of_week"},
             {"SHL.days_of_month", "days_of_month"},
             {"SHL.interval_units", "interval_units"},
             {"SHL.interval_amt", "interval_amt"}});
  text = q.Text();
}

void M::GetRemoteLoginsQuery(const QString& user, const QString& server, TMetaDatabase* database,
                             QString& text) const {
  ASA_QUERY(database);
  q.Items({{"RMSRV.srvname", "contname"},
           {"USR.user_name", "name"},
           {"RMTLGN.remote_login", "remote_login_name"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSEXTERNLOGIN RMTLGN"));
  q.Join(jkInner, QStringLiteral("SYS.SYSSERVER RMSRV"), {QStringLiteral("RMSRV.srvid = RMTLGN.srvid")});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("USR.user_id = RMTLGN.user_id")});
  // Same scheme as for schedules: a user together with a server gives one login, a server alone
  // gives its logins, and neither gives all of them. The name of a remote login is the local
  // user's name; the name used on the other side is remote_login_name.
  if (!user.isEmpty()) {
    q.Equal(QStringLiteral("USR.user_name"), user);
    q.Equal(QStringLiteral("RMSRV.srvname"), server);
  } else if (!server.isEmpty()) {
    q.Equal(QStringLiteral("RMSRV.srvname"), server);
    q.Order(QStringLiteral("USR.user_name"));
  } else {
    q.Order(QStringLiteral("RMSRV.srvname, USR.user_name"));
  }
  text = q.Text();
}

void M::GetForeignKeyTriggersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const {
  ASA_QUERY(database);
  const TLevels l = PartLevels(object, TMetaTrigger::ClassRef(), TMetaFieldContainer::ClassRef());
  // These triggers have no name, so they take the index name of the foreign key they serve.
  // FamilyT joins the table by TRG.table_id, which is the referenced table, so they are listed
  // under that table and not under the one that holds the key.
  FamilyT(q, {"SYSTRIGGER", "TRG", QStringLiteral("IDX.index_name"), "trigger_name"}, l, TMetadataFilter());
  if (IsDetail(flags)) TriggerBodyItems(q);
  // Both ids are needed to find the key's index, as in the index queries. The name column already
  // uses IDX, so this join must stay even when no details are read.
  q.Join(jkInner, QStringLiteral("SYS.SYSIDX IDX"),
         {QStringLiteral("TRG.foreign_key_id = IDX.index_id"),
          QStringLiteral("TRG.foreign_table_id = IDX.table_id")});
  q.AddIsNullCondition(QStringLiteral("TRG.trigger_name"));
  text = q.Text();
}

void M::GetRemoteTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const {
  ASA_QUERY(database);
  FamilyS(q, {"SYSTAB", "TBL", "table_name", "creator"}, SchemaLevels(object, TMetaTable::ClassRef()),
          TMetadataFilter());
  // The location of the remote table is read from the proxy table entry with the details only. A
  // plain listing tells remote tables from local ones by server_type alone.
  if (IsDetail(flags)) {
    q.Item(QStringLiteral("PRXTAB.remote_location"), QStringLiteral("remote_location"));
    q.Join(jkInner, QStringLiteral("SYS.SYSPROXYTAB PRXTAB"),
           {QStringLiteral("PRXTAB.table_object_id = TBL.object_id")});
  }
  q.Where(QStringLiteral("TBL.table_type = 1"));
  q.Where(QStringLiteral("TBL.server_type <> 1"));
  text = q.Text();
}

void M::GetResultColumnsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  ASA_QUERY(database);
  ParameterQuery(q, object, 1);
  text = q.Text();
}

void M::GetMembershipsQuery(qint64 userOID, QString& text) const {
  TQuery q;
  // SYSUSER is joined twice: USR is the member and GRPUSR the group. The argument is an object id
  // while SYSGROUP holds user ids, so the member has to be looked up first. The rows returned are
  // the groups, one level up, not the groups of those groups.
  q.Items({{"GRPUSR.object_id", "oid"}, {"GRPUSR.user_name", "name"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSGROUP GRP"));
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("GRP.group_member = USR.user_id")});
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER GRPUSR"), {QStringLiteral("GRP.group_id = GRPUSR.user_id")});
  q.Where(QStringLiteral("USR.object_id = %1").arg(userOID));
  text = q.Text();
}

void M::GetAuthoritiesQuery(qint64 userOID, QString& text) const {
  TQuery q;
  // An authority has only a name. The user is joined to turn the object id into the user_id that
  // the authority table holds.
  q.Item(QStringLiteral("AUTH.auth"), QStringLiteral("name"));
  q.B.SetFrom(QStringLiteral("SYS.SYSUSERAUTHORITY AUTH"));
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("AUTH.user_id = USR.user_id")});
  q.Where(QStringLiteral("USR.object_id = %1").arg(userOID));
  text = q.Text();
}

void M::GetObjectGrantsQuery(TMetaObject* object, QString& text) const {
  text.clear();
  TQuery q;
  // Tables and views share the permission table, routines have their own. An object of any other
  // class, or null, passes through without adding anything, and the empty builder renders as an
  // empty text at the end.
  if (dynamic_cast<TMetaTable*>(object) || dynamic_cast<TMetaView*>(object)) {
    const bool table = dynamic_cast<TMetaTable*>(object) != nullptr;
    q.Items({{"TP.stable_id", "table_id"},
             {"USR.user_name", "user_name"},
             {"TBL.table_name", "table_name"},
             {"USR_GRANTEES.user_name", "grantee"},
             {"USR_GRANTORS.user_name", "grantor"},
             {"TP.selectauth", "select_priv"},
             {"TP.insertauth", "insert_priv"},
             {"TP.updateauth", "update_priv"},
             {"TP.deleteauth", "delete_priv"}});
    // Alter and reference privileges are asked for tables only, so a reader must not look for
    // these two columns when the object is a view.
    if (table) q.Items({{"TP.alterauth", "alter_priv"}, {"TP.referenceauth", "reference_priv"}});
    q.B.SetFrom(QStringLiteral("SYS.SYSTABLEPERM TP"));
    q.Join(jkInner, QStringLiteral("SYS.SYSTAB TBL"), {QStringLiteral("TBL.table_id = TP.stable_id")});
    q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("TBL.creator = USR.user_id")});
    // Grantee and grantor are both users, and so is the owner, hence three joins to SYSUSER under
    // different aliases.
    q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR_GRANTEES"),
           {QStringLiteral("TP.grantee = USR_GRANTEES.user_id")});
    q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR_GRANTORS"),
           {QStringLiteral("TP.grantor = USR_GRANTORS.user_id")});
    QString schema;
    object->GetSchemaName(schema);
    q.Equal(QStringLiteral("USR.user_name"), schema);
    q.Equal(QStringLiteral("TBL.table_name"), object->GetName());
  } else if (dynamic_cast<TMetaCustomProcedure*>(object)) {
    q.Items({{"PRCPRM.proc_id", "proc_id"}, {"USR.user_name", "grantee"}, {"PRC.proc_name", "proc_name"}});
    q.B.SetFrom(QStringLiteral("SYS.SYSPROCPERM PRCPRM"));
    q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("PRCPRM.grantee = USR.user_id")});
    q.Join(jkInner, QStringLiteral("SYS.SYSPROCEDURE PRC"), {QStringLiteral("PRCPRM.proc_id = PRC.proc_id")});
    // A routine is found by object id, not by name. The id goes in as a quoted literal like the
    // other values.
    q.Equal(QStringLiteral("PRC.object_id"), QString::number(object->GetOID()));
  }
  text = q.Text();
}

void M::GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const {
  text.clear();
  if (!grantee) return;
  const QString oid = QString::number(grantee->GetOID());
  // Pairs of catalog column and result name. Both halves of the union below walk this same table,
  // so their columns come in the same order; a union matches columns by position, not by name.
  static const char* const kPrivileges[][2] = {
      {"selectauth", "select_priv"}, {"insertauth", "insert_priv"}, {"updateauth", "update_priv"},
      {"deleteauth", "delete_priv"}, {"alterauth", "alter_priv"},   {"referenceauth", "reference_priv"}};
  TQuery q;
  q.Item(QStringLiteral("TBL.object_id"), QStringLiteral("granted_object_id"));
  // IFNULL with three arguments gives the second when the first is null and the third otherwise. A
  // table with no grant to this user has null from the outer join and shows 'N'; one with a grant
  // shows the stored value.
  for (const auto& privilege : kPrivileges)
    q.Item(QStringLiteral("IFNULL(TP.%1, 'N', TP.%1)").arg(QLatin1String(privilege[0])),
           QString::fromLatin1(privilege[1]));
  q.Item(QStringLiteral("'N'"), QStringLiteral("execute_priv"));
  q.B.SetFrom(QStringLiteral("SYS.SYSTAB TBL"));
  // Joins the single user with the given object id to each table, so that tables without any grant
  // also get a row. The grantee test has to stay in the outer join below, or those tables would
  // disappear.
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("USR.object_id = ") + oid});
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSTABLEPERM TP"),
         {QStringLiteral("TP.stable_id = TBL.table_id"), QStringLiteral("TP.grantee = USR.user_id")});
  // Ends the half for tables and views; what follows writes the half for routines, joined by UNION
  // ALL.
  q.B.AddToUnion();
  q.Item(QStringLiteral("PRC.object_id"), QStringLiteral("granted_object_id"));
  for (const auto& privilege : kPrivileges) q.Item(QStringLiteral("'N'"), QString::fromLatin1(privilege[1]));
  // For a routine the six table privileges are the constant 'N', and the presence of a permission
  // row decides execution: null gives 'N', any proc_id gives 'Y'.
  q.Item(QStringLiteral("IFNULL(PRCPRM.proc_id, 'N', 'Y')"), QStringLiteral("execute_priv"));
  q.B.SetFrom(QStringLiteral("SYS.SYSPROCEDURE PRC"));
  q.Join(jkInner, QStringLiteral("SYS.SYSUSER USR"), {QStringLiteral("USR.object_id = ") + oid});
  q.Join(jkLeftOuter, QStringLiteral("SYS.SYSPROCPERM PRCPRM"),
         {QStringLiteral("PRCPRM.proc_id = PRC.proc_id"), QStringLiteral("PRCPRM.grantee = USR.user_id")});
  text = q.Text();
}

void M::GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase*, QString& text) const {
  TQuery q;
  // Finds the objects that depend on the given one. The result names are the reverse of the
  // catalog's: the dependent object's id, dep_object_id, is returned as ref_oid, so a reader must
  // go by the alias. A null object asks for id 0.
  q.Item(QStringLiteral("DEP.dep_object_id"), QStringLiteral("ref_oid"));
  q.B.SetFrom(QStringLiteral("SYS.SYSDEPENDENCY DEP"));
  q.Where(QStringLiteral("DEP.ref_object_id = %1").arg(object ? object->GetOID() : 0));
  text = q.Text();
}

void M::GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase*, QString& text) const {
  TQuery q;
  // The other direction: the objects the given one depends on, returned as dep_oid.
  q.Item(QStringLiteral("DEP.ref_object_id"), QStringLiteral("dep_oid"));
  q.B.SetFrom(QStringLiteral("SYS.SYSDEPENDENCY DEP"));
  q.Where(QStringLiteral("DEP.dep_object_id = %1").arg(object ? object->GetOID() : 0));
  text = q.Text();
}

void M::GetAllDependenciesQuery(TMetaDatabase*, QString& text) const {
  TQuery q;
  // The whole dependency table in one read, with the same swapped names as the two queries above:
  // ref_oid is the dependent object and dep_oid the one it depends on.
  q.Items({{"DEP.dep_object_id", "ref_oid"}, {"DEP.ref_object_id", "dep_oid"}});
  q.B.SetFrom(QStringLiteral("SYS.SYSDEPENDENCY DEP"));
  text = q.Text();
}

void M::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                             TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                             QString& text) const {
  // The first matching class wins, so a class derived from another one listed here must be tested
  // before its base.
  if (itemClass.InheritsFrom(TASAMessage::StaticClass())) {
    GetUserMessagesQuery(object, database, flags, text);
    return;
  }
  // The module's security, server and event kinds. The object is the refreshed item or the owner
  // of its list.
  const auto parentIf = [object](const TClass* cls) {
    // When the object is itself an item of the given class, its parent is the owner; otherwise the
    // object already is the owner. Refreshing one authority and refreshing the user's list of them
    // thus lead to the same user.
    return object && object->InheritsFrom(cls) ? object->GetParentObject() : object;
  };
  const auto ownerOID = [](TMetaObject* owner) {
    // Anything but a user gives -1, which fails the test for a positive id below and leaves the
    // text empty.
    return owner && dynamic_cast<TASAUser*>(owner) ? owner->GetOID() : qint64(-1);
  };
  // Cleared once for the branches below that may decide to write nothing, such as the lists of a
  // user that has no id yet.
  text.clear();
  if (itemClass.InheritsFrom(TASAEvent::StaticClass())) {
    GetEventsQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASALoginMapping::StaticClass())) {
    GetLoginMappingsQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASAForeignKeyTrigger::StaticClass())) {
    GetForeignKeyTriggersQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASAProcedureResultParameter::StaticClass())) {
    // The database type is checked here because GetResultColumnsQuery itself tests only for null.
    if (IsASA(database)) GetResultColumnsQuery(object, database, text);
  } else if (itemClass.InheritsFrom(TASAPublication::StaticClass())) {
    GetPublicationsQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASAArticle::StaticClass())) {
    GetArticlesQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASASchedule::StaticClass())) {
    if (!IsASA(database)) return;
    // A schedule gives its own name and its event's, an event gives only its own, and any other
    // object asks for the schedules of the whole database. The remote logins below are resolved in
    // the same way from login and server.
    if (auto* schedule = dynamic_cast<TASASchedule*>(object)) {
      TMetaObject* event = schedule->GetEvent();
      GetSchedulesQuery(schedule->GetName(), event ? event->GetName() : QString(), database, flags, text);
    } else if (dynamic_cast<TASAEvent*>(object)) {
      GetSchedulesQuery(QString(), object->GetName(), database, flags, text);
    } else {
      GetSchedulesQuery(QString(), QString(), database, flags, text);
    }
  } else if (itemClass.InheritsFrom(TASAMemberOf::StaticClass())) {
    // The memberships of a loaded user: a new one has none to read.
    const qint64 oid = ownerOID(parentIf(TASAMemberOf::StaticClass()));
    if (oid > 0) GetMembershipsQuery(oid, text);
  } else if (itemClass.InheritsFrom(TASAAuthority::StaticClass())) {
    const qint64 oid = ownerOID(parentIf(TASAAuthority::StaticClass()));
    if (oid > 0) GetAuthoritiesQuery(oid, text);
  } else if (itemClass.InheritsFrom(TASARemoteServer::StaticClass())) {
    GetRemoteServersQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASARemoteTable::StaticClass())) {
    GetRemoteTablesQuery(object, database, flags, text);
  } else if (itemClass.InheritsFrom(TASARemoteLogin::StaticClass())) {
    if (!IsASA(database)) return;
    if (auto* login = dynamic_cast<TASARemoteLogin*>(object)) {
      TMetaObject* server = login->GetRemoteServer();
      GetRemoteLoginsQuery(login->GetName(), server ? server->GetName() : QString(), database, text);
    } else if (dynamic_cast<TASARemoteServer*>(object)) {
      GetRemoteLoginsQuery(QString(), object->GetName(), database, text);
    } else {
      GetRemoteLoginsQuery(QString(), QString(), database, text);
    }
  } else {
    // Tables, columns, routines and the other common kinds are left to the framework's own choice
    // of query, with the arguments unchanged.
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass,
                                                              flags, filter, text);
  }
}
