/*
 * Answers for one DB2 database in the metadata tree: its child lists, the naming and quoting of
 * its objects, and its grants. Rules that depend on DB2's vocabulary or server version are passed
 * to TDB2SQLDialect, and routines are named through their keyname interface rather than the plain
 * object name. Both grant loaders work in the same order: collect the catalog rows, turn names
 * into model objects, then clear and refill the list inside one update. That order matters because
 * looking up a name can itself run a query and refresh another list.
 */
#include "DB2Database.h"

#include "DB2DatabaseObjects.h"
#include "DB2Dialect.h"
#include "DB2Objects.h"
#include "DB2Tables.h"
#include "DBADB2QueryManager.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "MetaGrantLoading.h"
#include "uCoreExceptions.h"
#include "uUnicode.h"

TDB2Database::TDB2Database(TVGObject* parent) : TMetaDatabase(parent) {
  UseUpperCase = true;
  // The parameter list is made here and not in CreateDatabaseLists, so GetVariables has a list as
  // soon as the database object exists, while the other four getters wait for CreateDatabaseLists.
  SetupChildList(true, FVariables, -1, false, TDB2Variables::ClassRef(), TDB2Variable::ClassRef());
}

// The lists go in the reverse of the order they were made: the four of CreateDatabaseLists from
// last to first, then the parameter list of the constructor.
TDB2Database::~TDB2Database() {
  // The DB2 lists leave the child lists before they are freed, as the framework's lists do.
  for (TOwned<TMetaObjectList>* list : {&FWrappers, &FPartitionGroups, &FEventMonitors, &FBufferPools})
    SetupChildList(false, *list, -1, false, {}, {});
  SetupChildList(false, FVariables, -1, false, {}, {});
}

// The server version reaches the base alone; the DB2 classes are added for every version.
void TDB2Database::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  for (TVGObjectClass cls :
       {TDB2NameSpace::ClassRef(), TDB2User::ClassRef(), TDB2Group::ClassRef(), TDB2Wrapper::ClassRef(),
        TDB2Variable::ClassRef(), TDB2BufferPool::ClassRef(), TDB2EventMonitor::ClassRef(),
        TDB2TableSpace::ClassRef(), TDB2DBPartitionGroup::ClassRef()})
    classes.Add(cls);
}

// A list added here also needs its place in the destructor's loop, or it is still registered as a
// child list when its owner frees it.
void TDB2Database::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  SetupChildList(true, FBufferPools, -1, false, TDB2BufferPools::ClassRef(), TDB2BufferPool::ClassRef());
  SetupChildList(true, FEventMonitors, -1, false, TDB2EventMonitors::ClassRef(), TDB2EventMonitor::ClassRef());
  SetupChildList(true, FPartitionGroups, -1, false, TDB2DBPartitionGroups::ClassRef(),
                 TDB2DBPartitionGroup::ClassRef());
  SetupChildList(true, FWrappers, -1, false, TDB2Wrappers::ClassRef(), TDB2Wrapper::ClassRef());
}

// The second argument is ignored: the answer is yes for the custom parameter class and its
// descendants, and no for everything else.
bool TDB2Database::ClassHasOID(TVGObjectClass cls, bool) {
  return cls.InheritsFrom(TDB2CustomParameter::StaticClass());
}

bool TDB2Database::NeedsQuoting(const QString& name) {
  // A yes from the base is final, so the two DB2 rules below see just the names the base would
  // leave bare.
  if (TMetaDatabase::NeedsQuoting(name)) return true;
  // The base leaves a plain upper-case name alone unless the class manager knows it as a word;
  // the DB2 words need quotes under any class manager. PUBLIC stays the grantee, never a name.
  if (name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) return false;
  // The PUBLIC test must stay ahead of this one: if the word list held PUBLIC, the grantee would
  // be quoted and DB2 would read it as an ordinary name.
  return TDB2SQLDialect::IsKeyword(name);
}

// The last argument of DB2KeyedSQLName is what separates this from BuildDropStatement: false here
// for the name the object has now, true there for the name the server still knows.
void TDB2Database::GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) {
  if (IDB2KeynameInterface* keyed = DB2Keyname(object))
    text = DB2KeyedSQLName(object, keyed, qualified, false);
  else
    TMetaDatabase::GetObjectSQLName(object, qualified, text);
}

void TDB2Database::BuildDropStatement(TMetaObject* object, bool cascade, QString& text) {
  IDB2KeynameInterface* keyed = DB2Keyname(object);
  if (!keyed) {
    TMetaDatabase::BuildDropStatement(object, cascade, text);
    return;
  }
  QString keyword, terminator;
  object->GetTypeKeyword(kpDrop, keyword);
  GetStatementTerminator(terminator);
  // The name, cascade clause and terminator are joined without spaces, so a cascade clause has to
  // bring its own leading space; with an empty clause the name is followed directly by "@". The
  // four values go into one arg call because it replaces them in a single pass, and a "%1" inside
  // a quoted name is then left as it is.
  text = QStringLiteral("DROP %1 %2%3%4")
             .arg(keyword, DB2KeyedSQLName(object, keyed, true, true), object->GetCascadeClause(cascade),
                  terminator);
}

// This and the next two methods set the text outright and do not call the base, so the DB2 lists
// have to be complete in themselves.
void TDB2Database::GetReservedWordList(QString& text) {
  text = TDB2SQLDialect::ReservedWordsText();
}

void TDB2Database::GetFunctionNameList(QString& text) {
  text = TDB2SQLDialect::FunctionNamesText();
}

void TDB2Database::GetDataTypeWordList(QString& text) {
  text = TDB2SQLDialect::DataTypeNamesText();
}

// Start and end put the same question to the same version, so a caller gets both marks or two
// empty strings. Keep the two conditions alike, or a comment could be opened and not closed.
void TDB2Database::GetBlockCommentStart(QString& text) {
  text = TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion()) ? QStringLiteral("/*") : QString();
}

void TDB2Database::GetBlockCommentEnd(QString& text) {
  text = TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion()) ? QStringLiteral("*/") : QString();
}

void TDB2Database::GetDataTypeNames(TWideStrings* strings) {
  QStringList names;
  TDB2SQLDialect::GetDataTypeNames(GetPackedServerVersion(), names);
  // Names are appended and the list is not cleared, so entries the caller already had stay in
  // front.
  for (const QString& name : names) strings->Add(name);
}

int TDB2Database::GetPackedServerVersion() {
  return GetHost() ? GetHost()->GetServerVersion() : 0;
}

// The statement is not used; the token comes from the message alone.
QString TDB2Database::GetErrorToken(const QString&, const QString& message) const {
  return TDB2SQLDialect::ErrorToken(message);
}

// These are the same two lists in which FetchObjectGrants looks up its grantees. A list that does
// not exist is left out, so callers get no null from here.
void TDB2Database::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  for (TMetaObjectList* list : {GetGroups(), GetUsers()})
    if (list) lists.push_back(list);
}

// The kind reaches the base alone; the DB2 classes are added for every kind. SQL and external
// routines are separate classes, so each variant is named.
void TDB2Database::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  for (TVGObjectClass cls :
       {TDB2Table::ClassRef(), TDB2MQTable::ClassRef(), TDB2View::ClassRef(), TDB2Sequence::ClassRef(),
        TDB2SqlProcedure::ClassRef(), TDB2SqlFunction::ClassRef(), TDB2ExternalProcedure::ClassRef(),
        TDB2ExternalFunction::ClassRef(), TDB2SqlMethod::ClassRef(), TDB2ExternalMethod::ClassRef(),
        TDB2Package::ClassRef(), TDB2NameSpace::ClassRef(), TDB2TableSpace::ClassRef()})
    classes.Add(cls);
}

void TDB2Database::GetUserTypeClasses(TVGClassList& classes) {
  TMetaDatabase::GetUserTypeClasses(classes);
  classes.Add(TDB2UDSType::ClassRef());
}

// Works from column names, so one function serves every privilege query whatever columns it
// returns. A row with SELECTAUTH "G", INSERTAUTH "Y" and DELETEAUTH "N" gives WithGrantOption {1}
// and Granted {2}; the "N" adds nothing.
TDB2RowPrivileges DB2RowPrivileges(TEngQuery* query) {
  // The DB2 words and the framework's privilege kinds they stand for.
  static const std::pair<const char*, int> words[] = {
      {"CREATE", 0},   {"SELECT", 1}, {"INSERT", 2},   {"UPDATE", 3}, {"DELETE", 4},
      {"DROP", 5},     {"INDEX", 11}, {"ALTER", 12},   {"BIND", 18},  {"REF", 20},
      {"EXECUTE", 23}, {"US", 24},    {"CONTROL", 31},
  };
  TDB2RowPrivileges result;
  for (int i = 0; i < query->GetFieldCount(); ++i) {
    QString name;
    query->GetFieldName(i, name);
    const qsizetype auth = name.indexOf(QLatin1String("AUTH"), 0, Qt::CaseInsensitive);
    // Columns such as GRANTEE end here. A name that begins with AUTH passes, but its cut is empty
    // and contains none of the words.
    if (auth < 0) continue;
    const QString cut = name.left(auth).toUpper();
    QString value;
    query->GetFieldAsStringByIndex(i, value);
    // DB2 pads CHAR values with blanks, and the comparison below is exact.
    value = value.trimmed();
    QList<int>* set = value == u"Y" ? &result.Granted : value == u"G" ? &result.WithGrantOption : nullptr;
    if (!set) continue;
    // The loop does not stop at the first hit, since a cut may contain several words. The contains
    // test keeps a kind from entering a set twice when two columns of the row name it.
    for (const auto& [word, kind] : words)
      if (cut.contains(QLatin1String(word)) && !set->contains(kind)) set->append(kind);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Grants

namespace {

// The item named exactly so (DB2 names are case-sensitive once quoted); the list is read once when
// it was never read.
TMetaObject* FindExact(TMetaObjectList* list, const QString& name) {
  // A missing list finds nothing, so callers can pass a getter's result unchecked.
  if (!list) return nullptr;
  // This may query the server, so a lookup must not run inside a row callback or while the list
  // being filled is in an update.
  if (!list->IsRefreshed() && !list->IsRowsRefreshed()) list->Refresh(rfList, TMetadataFilter());
  for (int i = 0; i < list->GetCount(); ++i)
    if (TMetaObject* item = list->GetMetaItem(i); item && item->GetName() == name) return item;
  return nullptr;
}

// The schema's lists whose items are of the class (a kind may have lists of several subclasses,
// as SQL and external functions have).
std::vector<TMetaObjectList*> SchemaListsOf(TMetaObject* schema, const TClass* cls) {
  std::vector<TMetaObjectList*> lists;
  // A null schema gives no lists, and through this the three searches below accept a schema that
  // was not found.
  if (!schema) return lists;
  for (TVGObjectList* list : schema->GetChildLists())
    if (auto* meta = dynamic_cast<TMetaObjectList*>(list); meta && meta->GetItemClass().InheritsFrom(cls))
      lists.push_back(meta);
  return lists;
}

// Stops at the first list with a match, so lists after it are not read.
TMetaObject* FindInSchema(TMetaObject* schema, const TClass* cls, const QString& name) {
  for (TMetaObjectList* list : SchemaListsOf(schema, cls))
    if (TMetaObject* found = FindExact(list, name)) return found;
  return nullptr;
}

// The routines of the kind in the schema: the one of that specific name, or all of them for an
// empty name (a grant on every function or procedure of the schema).
std::vector<TMetaObject*> RoutinesInSchema(TMetaObject* schema, const TClass* cls, const QString& specificName) {
  std::vector<TMetaObject*> routines;
  for (TMetaObjectList* list : SchemaListsOf(schema, cls)) {
    if (!list->IsRefreshed() && !list->IsRowsRefreshed()) list->Refresh(rfList, TMetadataFilter());
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* routine = list->GetMetaItem(i);
      IDB2KeynameInterface* key = DB2Keyname(routine);
      // Overloaded routines share a name in DB2, so the specific name is what picks one out. A
      // routine without a keyname is taken just when the wanted name is empty.
      if (routine && (specificName.isEmpty() || (key && key->GetKeyName() == specificName)))
        routines.push_back(routine);
    }
  }
  return routines;
}

// An index of a loaded table of the schema; index lists are not read for it (one query per table).
TMetaObject* LoadedIndexInSchema(TMetaObject* schema, const QString& name) {
  // The table lists are not refreshed either: an index whose table is not loaded gives null, and
  // FetchGranteeGrants then drops that row.
  for (TMetaObjectList* tables : SchemaListsOf(schema, TMetaTable::StaticClass()))
    for (int t = 0; t < tables->GetCount(); ++t) {
      auto* table = dynamic_cast<TMetaTable*>(tables->GetItem(t));
      TMetaObjectList* indexes = table ? table->GetIndexes() : nullptr;
      for (int i = 0; indexes && i < indexes->GetCount(); ++i)
        if (TMetaObject* index = indexes->GetMetaItem(i); index && index->GetName() == name) return index;
    }
  return nullptr;
}

// The privileges of the row joined to the grant of the grantee on the object.
TMetaGrant* AddRowPrivileges(TMetaObjectList* list, TMetaObject* object, TMetaObject* grantee,
                             const TDB2RowPrivileges& privileges) {
  // Stays null when the row held no privilege; FetchObjectGrants relies on that to skip the
  // grantor.
  TMetaGrant* grant = nullptr;
  for (int kind : privileges.Granted) grant = AddLoadedPrivilege(list, object, grantee, kind, false);
  // A privilege held with grant option is held.
  for (int kind : privileges.WithGrantOption) grant = AddLoadedPrivilege(list, object, grantee, kind, true);
  return grant;
}

}  // namespace

void TDB2Database::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchObjectGrants(object, list);
  if (!object || !list || !GetHost()) return;
  QString sql;
  GetDB2QueryManager()->GetObjectGrantsQuery(object, sql);
  // No query for this object: the list stays as the base call left it.
  if (sql.isEmpty()) return;
  struct TRow {
    QString Grantee;
    bool IsUser;
    QString Grantor;
    TDB2RowPrivileges Privileges;
  };
  // The rows first: finding a grantee may read the users or groups, a query of its own.
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) {
    rows.push_back({query->GetString(QStringLiteral("GRANTEE")).trimmed(),
                    query->GetString(QStringLiteral("GRANTEETYPE")).trimmed() == u"U",
                    query->GetString(QStringLiteral("GRANTOR")).trimmed(), DB2RowPrivileges(query)});
  });
  std::vector<TMetaObject*> grantees;
  // A grantee type of "U" is sought among the users, any other among the groups. An unknown
  // grantee is kept as null so that grantees[i] still belongs to rows[i].
  for (const TRow& row : rows) grantees.push_back(FindExact(row.IsUser ? GetUsers() : GetGroups(), row.Grantee));
  WithinUpdateOf(*list, [&] {
    // Clearing waits until the query and all lookups are done, so an exception from any of them
    // leaves the list filled as it was. What the base put in the list goes too.
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!grantees[i]) continue;
      if (auto* grant = dynamic_cast<TDB2Grant*>(AddRowPrivileges(list, object, grantees[i], rows[i].Privileges)))
        grant->Grantor = rows[i].Grantor;
    }
  });
  FinishGrantsLoading(list);
}

// The mirror of FetchObjectGrants: the grantee is fixed and each row names an object, or for
// routines possibly several.
void TDB2Database::FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) {
  TMetaDatabase::FetchGranteeGrants(grantee, list);
  if (!grantee || !list || !GetHost()) return;
  QString sql;
  GetDB2QueryManager()->GetGranteePrivilegesQuery(grantee, sql);
  if (sql.isEmpty()) return;
  struct TRow {
    QString Name;
    QString Schema;
    QString Type;
    TDB2RowPrivileges Privileges;
  };
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) {
    rows.push_back({query->GetString(QStringLiteral("name")).trimmed(),
                    query->GetString(QStringLiteral("contname")).trimmed(),
                    query->GetString(QStringLiteral("type")).trimmed(), DB2RowPrivileges(query)});
  });
  // The objects of every row before the list changes: finding them may read the schemas' lists.
  std::vector<std::vector<TMetaObject*>> objects;
  for (const TRow& row : rows) {
    std::vector<TMetaObject*> found;
    // An empty type becomes the null character, which matches none of the letters below, so the
    // row finds no object.
    const QChar type = row.Type.isEmpty() ? QChar() : row.Type.at(0);
    if (type == u'N') {
      found.push_back(FindExact(GetNameSpaces(), row.Name));
    } else if (type == u'M') {
      // Table spaces and methods share the letter; a table-space row has no schema ('nul').
      if (row.Schema == u"nul") found.push_back(FindExact(GetTableSpaces(), row.Name));
    } else {
      // The remaining kinds live in a schema. If it is unknown this is null, and the searches
      // below find nothing.
      TMetaObject* schema = FindExact(GetNameSpaces(), row.Schema);
      if (type == u'T') {
        // Type T covers views as well as tables. The two share one set of names within a DB2
        // schema, so the order of the searches cannot pick the wrong object.
        TMetaObject* table = FindInSchema(schema, TDB2Table::StaticClass(), row.Name);
        found.push_back(table ? table : FindInSchema(schema, TMetaView::StaticClass(), row.Name));
      } else if (type == u'I') {
        found.push_back(LoadedIndexInSchema(schema, row.Name));
      } else if (type == u'B') {
        found.push_back(FindInSchema(schema, TDB2Package::StaticClass(), row.Name));
      } else if (type == u'S') {
        found.push_back(FindInSchema(schema, TDB2Sequence::StaticClass(), row.Name));
      } else if (type == u'F') {
        // The row's name is a specific name here. An empty one stands for the whole schema: with
        // three functions in its lists, this one row yields three objects and the same privileges
        // on each.
        found = RoutinesInSchema(schema, TDB2Function::StaticClass(), row.Name);
      } else if (type == u'P') {
        found = RoutinesInSchema(schema, TDB2Procedure::StaticClass(), row.Name);
      }
    }
    // Failed searches have pushed nulls. They go now, but a row left with no object still adds an
    // empty entry below, which keeps objects[i] in step with rows[i].
    std::erase(found, nullptr);
    objects.push_back(std::move(found));
  }
  WithinUpdateOf(*list, [&] {
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i)
      for (TMetaObject* object : objects[i]) AddRowPrivileges(list, object, grantee, rows[i].Privileges);
  });
  FinishGrantsLoading(list);
}
