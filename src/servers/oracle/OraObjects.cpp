/*
 * Sets up the child lists of an Oracle database and of its schemas, and answers the database-wide
 * questions the rest of the model asks: grants, data type names, comment statements, server-side
 * DDL and paged selects. Both classes create their lists from static tables of class pairs, own
 * them, and detach them from the child lists before freeing them. Grant loading runs in two steps,
 * first collecting plain rows and then resolving names to objects, because a lookup may itself
 * query the server. Version-dependent choices go through the Oracle host and fall back to the
 * older behaviour when there is none.
 */
#include "OraObjects.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "DBAOracleQueryManager.h"
#include "MetaGrantLoading.h"
#include "OraCommon.h"
#include "OraDataTypes.h"
#include "OraHost.h"
#include "OraSource.h"
#include "OraSynonyms.h"
#include "StringProcs.h"

#include <QRegularExpression>

// IsSystem compares against this list with case, so entries must be spelled just as the catalog
// stores them.
const QStringList OracleSystemSchemas = {QStringLiteral("AURORA$JIS$UTILITY$"),
                                         QStringLiteral("AURORA$ORB$UNAUTHENTICATED"),
                                         QStringLiteral("ANONYMOUS"),
                                         QStringLiteral("CTXSYS"),
                                         QStringLiteral("DBSNMP"),
                                         QStringLiteral("DIP"),
                                         QStringLiteral("DMSYS"),
                                         QStringLiteral("EXFSYS"),
                                         QStringLiteral("FLOWS_FILES"),
                                         QStringLiteral("FLOWS_020100"),
                                         QStringLiteral("MDDATA"),
                                         QStringLiteral("MDSYS"),
                                         QStringLiteral("MGMT_VIEW"),
                                         QStringLiteral("OLAPSYS"),
                                         QStringLiteral("OSE$HTTP$ADMIN"),
                                         QStringLiteral("OUTLN"),
                                         QStringLiteral("ORDSYS"),
                                         QStringLiteral("ORDPLUGINS"),
                                         QStringLiteral("SYS"),
                                         QStringLiteral("SI_INFORMTN_SCHEMA"),
                                         QStringLiteral("SYSMAN"),
                                         QStringLiteral("SYSTEM"),
                                         QStringLiteral("TSMSYS"),
                                         QStringLiteral("XDB"),
                                         QStringLiteral("WMSYS")};

// ---------------------------------------------------------------------------------------------------
// TOraDatabase

namespace {

// The table holds functions and not class references, so a reference is asked for only when a
// database is constructed and does not depend on the order in which static data is initialized.
struct TDatabaseList {
  TVGObjectClass (*ListClass)();
  TVGObjectClass (*ItemClass)();
};

// In the order the database shows them.
const TDatabaseList kDatabaseLists[] = {
    {&TOraDirectories::ClassRef, &TOraDirectory::ClassRef},
    {&TOraRoles::ClassRef, &TOraRole::ClassRef},
    {&TOraPublicSynonyms::ClassRef, &TOraPublicSynonym::ClassRef},
    {&TOraPublicDatabaseLinks::ClassRef, &TOraPublicDatabaseLink::ClassRef},
};

}  // namespace

TOraDatabase::TOraDatabase(TVGObject* parent) : TMetaDatabase(parent) {
  UseUpperCase = true;
  for (size_t i = 0; i < std::size(kDatabaseLists); ++i) {
    // Slot i belongs to row i of kDatabaseLists, and the destructor addresses the slots by number.
    // The cast needs each list class in the table to derive from TMetaObjectList.
    FDatabaseLists[i].reset(static_cast<TMetaObjectList*>(kDatabaseLists[i].ListClass()->Create(this)));
    FDatabaseLists[i]->SetItemClass(kDatabaseLists[i].ItemClass());
    AddChildList(FDatabaseLists[i].get());
  }
}

TOraDatabase::~TOraDatabase() {
  // Public links, public synonyms, directories, then roles.
  for (int i : {3, 2, 0, 1}) {
    // The numbers are rows of kDatabaseLists, so reordering that table also changes the order of
    // destruction.
    TOwned<TMetaObjectList>& list = FDatabaseLists[i];
    // The list leaves the child lists before it is freed, or the database would go on holding a
    // pointer to a dead object.
    if (list && HasChildList(list.get())) RemoveChildList(list.get());
    list.reset();
  }
}

// Database triggers and database links are named here although kDatabaseLists has no row for them;
// their lists are kept by the schemas, in kOwnLists.
void TOraDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  for (const TVGObjectClass cls : {TOraNameSpace::ClassRef(), TOraDirectory::ClassRef(), TOraRole::ClassRef(),
                                   TOraDatabaseTrigger::ClassRef(), TOraDatabaseLink::ClassRef(),
                                   TOraPublicSynonym::ClassRef(), TOraPublicDatabaseLink::ClassRef()})
    classes.Add(cls);
}

// Jobs alone are held back, including classes derived from TOraJob.
bool TOraDatabase::ShowInSchemaTree(TMetaObject* object) {
  return !dynamic_cast<TOraJob*>(object);
}

QString TOraDatabase::GetErrorToken(const QString& message) {
  // For the message ORA-00904: "FOO": invalid identifier the token is FOO. The expression is
  // static, so it is built once and shared by later calls. Other messages give an empty token.
  static const QRegularExpression invalidIdentifier(QStringLiteral("ORA-00904: \"(.*)\""));
  const QRegularExpressionMatch match = invalidIdentifier.match(message);
  return match.hasMatch() ? match.captured(1) : QString();
}

void TOraDatabase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  // Roles come before users, and a list that does not exist is left out, so the callers get no
  // null entries from here.
  for (TMetaObjectList* list : {GetRoles(), GetUsers()})
    if (list) lists.push_back(list);
}

void TOraDatabase::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  for (const TVGObjectClass cls :
       {TOraTable::ClassRef(), TOraView::ClassRef(), TOraGenerator::ClassRef(), TOraProcedure::ClassRef(),
        TOraFunction::ClassRef(), TOraPackage::ClassRef(), TOraMaterializedView::ClassRef(),
        TOraDirectory::ClassRef(), TOraLibrary::ClassRef(), TOraObjType::ClassRef()})
    classes.Add(cls);
}

void TOraDatabase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchObjectGrants(object, list);
  // Without a connection the list stays as the base call left it; it is not emptied.
  if (!object || !list || !GetHost() || !GetHost()->GetConnected()) return;
  QString sql;
  GetOracleQueryManager()->GetObjectGrantsQuery(object, sql);
  // An empty statement means there is nothing to ask for this object, and again the list is left
  // alone.
  if (sql.isEmpty()) return;
  struct TRow {
    QString Grantee;
    int Kind;
    bool Grantable;
  };
  // The rows first: finding a grantee may read the users or roles, a query of its own.
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) {
    rows.push_back({query->GetString(QStringLiteral("grantee")).trimmed(),
                    MapPrivilegeName(query->GetString(QStringLiteral("PRIVILEGE")).trimmed()),
                    query->GetString(QStringLiteral("GRANTABLE")).trimmed() == QLatin1String("YES")});
  });
  QStringList names;
  for (const TRow& row : rows) names << row.Grantee;
  // The result is used by position: grantees[i] belongs to rows[i], so names must get one entry
  // for each row, repeated grantees included.
  const std::vector<TMetaObject*> grantees = FindGrantees(this, names);
  // Clearing waits until the queries are through, so one that raises does not cost the grants
  // already in the list.
  list->Clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    // 40: a privilege the framework has no kind for.
    if (!grantees[i] || rows[i].Kind == 40 || rows[i].Kind > 47) continue;
    // Rows that reach this point have a known grantee and a usable kind; the others are dropped
    // silently, so the list can be shorter than the query's result.
    AddLoadedPrivilege(list, object, grantees[i], rows[i].Kind, rows[i].Grantable);
  }
  FinishGrantsLoading(list);
}

// The mirror of FetchObjectGrants: here the grantee is fixed and the objects are looked up by name
// and owner.
void TOraDatabase::FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) {
  TMetaDatabase::FetchGranteeGrants(grantee, list);
  if (!grantee || !list || !GetHost() || !GetHost()->GetConnected()) return;
  QString sql;
  GetOracleQueryManager()->GetGranteePrivilegesQuery(grantee, sql);
  if (sql.isEmpty()) return;
  struct TRow {
    QString Name;
    QString Owner;
    int Kind;
  };
  // The rows are collected first and resolved after QueryForEach has ended, so that no lookup runs
  // inside the open query.
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) {
    rows.push_back({query->GetString(QStringLiteral("name")).trimmed(),
                    query->GetString(QStringLiteral("owner")).trimmed(),
                    MapPrivilegeName(query->GetString(QStringLiteral("PRIVILEGE")).trimmed())});
  });
  // Names of the catalog are exact: quoted, so that a mixed-case name is not folded.
  std::vector<TMetaObject*> objects;
  // An object that is not found still takes its place as null, which keeps objects[i] in step with
  // rows[i]; the loop below skips it.
  for (const TRow& row : rows)
    objects.push_back(FindObjectByName(QuoteIdentifier(row.Name), QuoteIdentifier(row.Owner)));
  list->Clear();
  for (size_t i = 0; i < rows.size(); ++i)
    if (objects[i] && rows[i].Kind <= 47) AddLoadedPrivilege(list, objects[i], grantee, rows[i].Kind, false);
  FinishGrantsLoading(list);
}

// Null when there is no host or it is not an Oracle one, so callers have to test the result.
TOraHost* TOraDatabase::GetOraHost() {
  return dynamic_cast<TOraHost*>(GetHost());
}

bool TOraDatabase::HasDictionaryAccess() {
  TOraHost* host = GetOraHost();
  return host && host->GetHasDictionaryAccess();
}

// No Oracle host answers false, here and in the checks that follow, so callers then take the path
// for older servers. LoadFromQuery, for one, reads NLS_SESSION_PARAMETERS in that case.
bool TOraDatabase::IsOracle9() {
  TOraHost* host = GetOraHost();
  return host && host->IsOracle9();
}

bool TOraDatabase::IsOracle10() {
  TOraHost* host = GetOraHost();
  return host && host->IsOracle10();
}

bool TOraDatabase::IsOracle11() {
  TOraHost* host = GetOraHost();
  return host && host->IsOracle11();
}

bool TOraDatabase::IsExpressEdition() {
  TOraHost* host = GetOraHost();
  return host && host->IsExpressEdition();
}

// The name reported by the host wins; the base's answer serves while the host has none.
QString TOraDatabase::GetUserName() {
  TOraHost* host = GetOraHost();
  if (host && !host->GetCurrentUser().isEmpty()) return host->GetCurrentUser();
  return TMetaDatabase::GetUserName();
}

// Names only, without lengths or precision. INTERVAL YEAR and INTERVAL DAY are the beginnings of
// INTERVAL YEAR TO MONTH and INTERVAL DAY TO SECOND.
const QStringList OracleBuiltInTypeNames = {"CHAR",
                                            "VARCHAR2",
                                            "NCHAR",
                                            "NVARCHAR2",
                                            "CHARACTER VARYING",
                                            "CHAR VARYING",
                                            "CHARACTER",
                                            "VARCHAR",
                                            "NUMBER",
                                            "NUMERIC",
                                            "DECIMAL",
                                            "DEC",
                                            "INTEGER",
                                            "INT",
                                            "SMALLINT",
                                            "FLOAT",
                                            "DOUBLE PRECISION",
                                            "REAL",
                                            "BINARY_FLOAT",
                                            "BINARY_DOUBLE",
                                            "LONG",
                                            "LONG RAW",
                                            "RAW",
                                            "DATE",
                                            "TIMESTAMP",
                                            "INTERVAL YEAR",
                                            "INTERVAL DAY",
                                            "BLOB",
                                            "CLOB",
                                            "NCLOB",
                                            "BFILE",
                                            "ROWID",
                                            "UROWID"};

void TOraDatabase::GetDataTypeNames(TWideStrings* strings) {
  VG_ASSERT(strings != nullptr, "DBAOracleDatabase: the list is not assigned");
  // The names are appended and the list is not cleared first, so a caller that wants only these
  // must pass an empty one. The update bracket groups the two additions into one change.
  strings->BeginUpdate();
  strings->AddStrings(OracleBuiltInTypeNames);
  strings->AddStrings(OraSuppliedObjectTypes());
  strings->EndUpdate();
}

void TOraDatabase::GetDataTypeNamesFor(TWideStrings* strings, TVGObjectClass dataTypeClass) {
  GetDataTypeNames(strings);
  // SYS_REFCURSOR is a predefined PL/SQL type from Oracle 9 on and cannot be a column's type, so
  // it is offered for parameters only. A null class gets the plain list.
  if (dataTypeClass && dataTypeClass.InheritsFrom(TOraParameterDataType::ClassRef()) && IsOracle9())
    strings->Add(QStringLiteral("SYS_REFCURSOR"));
}

void TOraDatabase::GetUserTypeClasses(TVGClassList& classes) {
  TMetaDatabase::GetUserTypeClasses(classes);
  classes.Add(TOraObjType::ClassRef());
}

void TOraDatabase::BuildCommentStatement(TMetaObject* object, QString& text) {
  text.clear();
  // The text is cleared before this test, so an empty result tells the caller that there is no
  // statement to run.
  if (!object || !object->SupportsComments()) return;
  // The comment starts as the object's raw text, which is what gets written when no class manager
  // is there to normalize it.
  QString keyword, name, terminator, comment = object->GetComment();
  if (TDBACoreClassManager* manager = GetClassManager())
    manager->ClassMethods()->NormalizeSQLText(object->GetComment(), comment);
  // The keyword is asked for with kpComment because it can differ from the usual one: a
  // materialized view answers TABLE before Oracle 10.
  object->GetTypeKeyword(kpComment, keyword);
  GetObjectSQLName(object, true, name);
  GetStatementTerminator(terminator);
  // The enclosing quotes come from this pattern, so QuoteStringLiteral has to deliver the text
  // without them. The four values go in with one arg call, which replaces in a single pass; with
  // chained calls a comment containing "%4" would be filled in with the terminator.
  text = QStringLiteral("COMMENT ON %1 %2\r\n  IS '%3'%4")
             .arg(keyword, name, QuoteStringLiteral(comment), terminator);
}

void TOraDatabase::GetServerDefinitionOf(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString keyword, schema;
  object->GetTypeKeyword(0, keyword);
  object->GetSchemaName(schema);
  // The DDL is a CLOB read whole: TO_CHAR would fail on any definition over 4000 bytes.
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(
      QStringLiteral("SELECT DBMS_METADATA.GET_DDL(:OBJECT_TYPE, :OBJECT_NAME, :OBJECT_SCHEMA) FROM DUAL"));
  // The values are bound and not pasted into the text, so a quote in a name needs no escaping. The
  // name is passed bare, without SQL quoting, because GET_DDL compares it with the catalog's
  // spelling.
  query->Params().CreateParam(QStringLiteral("OBJECT_TYPE"), ptInput)->SetValue(keyword);
  query->Params().CreateParam(QStringLiteral("OBJECT_NAME"), ptInput)->SetValue(object->GetName());
  query->Params().CreateParam(QStringLiteral("OBJECT_SCHEMA"), ptInput)->SetValue(schema);
  query->Open();
  // The selected expression has no alias, hence the access by index. If no row comes back the text
  // stays empty.
  if (!query->GetEof()) query->GetFieldAsStringByIndex(0, text);
  query->Close();
}

void TOraDatabase::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDatabase::LoadFromQuery(query, flags);
  // Servers before 9 have no DATABASE_PROPERTIES; the parameter name serves as description.
  const QString sql =
      IsOracle9()
          ? QStringLiteral("select PROPERTY_NAME, PROPERTY_VALUE, DESCRIPTION from DATABASE_PROPERTIES")
          : QStringLiteral(
                "select PARAMETER PROPERTY_NAME, VALUE PROPERTY_VALUE, PARAMETER DESCRIPTION "
                "from NLS_SESSION_PARAMETERS");
  // A query of its own, so the row the caller is reading from stays where it is. Both statements
  // deliver the same three column names, and the loop below does not need to know which one ran.
  TOwned<TEngQuery> properties = CreateQuery();
  properties->SetSQL(sql);
  properties->Open();
  // The parts are in the order name, description, value, which is not the order of the select.
  // Before Oracle 9 a line may read NLS_LANGUAGE|NLS_LANGUAGE|AMERICAN, the name standing in for
  // the description.
  QStringList lines;
  for (; !properties->GetEof(); properties->Next())
    lines << QStringLiteral("%1|%2|%3")
                 .arg(properties->GetString(QStringLiteral("PROPERTY_NAME")),
                      properties->GetString(QStringLiteral("DESCRIPTION")),
                      properties->GetString(QStringLiteral("PROPERTY_VALUE")));
  properties->Close();
  // The property is replaced as a whole at the end, so reloading does not add to the old lines and
  // a query that raises leaves them in place.
  FDatabaseProperties = lines;
}

// ---------------------------------------------------------------------------------------------------
// TOraNameSpace

namespace {

struct TOwnList {
  TVGObjectClass (*ListClass)();
  TVGObjectClass (*ItemClass)();
};

// Gives each class a plain function of the same signature to point at, so the table can mix
// classes and the reference is still fetched only when a list is made.
template <typename T>
TVGObjectClass RefOf() {
  return T::ClassRef();
}

// In the order of the schema's own lists.
const TOwnList kOwnLists[] = {
    {&RefOf<TOraDatabaseLinks>, &RefOf<TOraDatabaseLink>},
    {&RefOf<TOraPackages>, &RefOf<TOraPackage>},
    {&RefOf<TOraPackageBodies>, &RefOf<TOraPackageBody>},
    {&RefOf<TOraObjTypes>, &RefOf<TOraObjType>},
    {&RefOf<TOraObjTypeBodies>, &RefOf<TOraObjTypeBody>},
    {&RefOf<TOraCollections>, &RefOf<TOraCollection>},
    {&RefOf<TOraJavaSources>, &RefOf<TOraJavaSource>},
    {&RefOf<TOraJobs>, &RefOf<TOraJob>},
    {&RefOf<TOraQueues>, &RefOf<TOraQueue>},
    {&RefOf<TOraQueueTables>, &RefOf<TOraQueueTable>},
    {&RefOf<TOraClusters>, &RefOf<TOraCluster>},
    {&RefOf<TOraLibraries>, &RefOf<TOraLibrary>},
    {&RefOf<TOraDatabaseTriggers>, &RefOf<TOraDatabaseTrigger>},
};
// The row of TOraDatabaseTriggers in kOwnLists, counted from 0. CreateChildLists places that list
// by this number, so a row inserted before it must raise the constant too.
constexpr int kDatabaseTriggers = 12;

}  // namespace

// Kinds without a row in kOwnLists, such as tables and views, belong here as well, though this
// class creates no list for them.
void TOraNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (const TVGObjectClass cls : {TOraTable::ClassRef(),
                                   TOraView::ClassRef(),
                                   TOraMaterializedView::ClassRef(),
                                   TOraProcedure::ClassRef(),
                                   TOraFunction::ClassRef(),
                                   TOraGenerator::ClassRef(),
                                   TOraSynonym::ClassRef(),
                                   TOraDatabaseLink::ClassRef(),
                                   TOraPackage::ClassRef(),
                                   TOraPackageBody::ClassRef(),
                                   TOraObjType::ClassRef(),
                                   TOraObjTypeBody::ClassRef(),
                                   TOraJavaSource::ClassRef(),
                                   TOraLibrary::ClassRef(),
                                   TOraJob::ClassRef(),
                                   TOraQueue::ClassRef(),
                                   TOraQueueTable::ClassRef(),
                                   TOraCluster::ClassRef(),
                                   TOraSchemaTrigger::ClassRef(),
                                   TOraDatabaseTrigger::ClassRef(),
                                   TOraCollection::ClassRef()})
    classes.Add(cls);
}

// Writes a select for one page of rows and falls back to reading the whole container wherever a
// stable page cannot be built. Columns are named one by one, because the helper row number must
// not show up in the result.
void GetOraPageSelect(TMetaFieldContainer* container, int count, int offset, QString& text) {
  TMetaObjectList* fields = container->GetFields();
  QStringList columns;
  QStringList names;
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(fields->GetItem(i));
    if (!field) continue;
    const QString type = field->GetDataTypeName().trimmed().toUpper();
    // A single LONG column gives up paging for the whole container: Oracle restricts the use of
    // LONG in nested queries, and the emptied column list leads to the plain select below.
    if (type == QLatin1String("LONG") || type == QLatin1String("LONG RAW")) {
      columns.clear();
      break;
    }
    // Two spellings are kept: the display name goes into the SQL, while the upper-case bare name
    // is used only to keep the row number's name free.
    columns << field->GetDisplayName(0);
    names << field->GetName().toUpper();
  }
  // This also catches a container without a field list. A count of 0 or less means no paging, so
  // all the rows are read.
  if (columns.isEmpty() || count <= 0) {
    container->GetSelectAllSQL(text);
    return;
  }
  // The row number's name differs from every column's.
  QString rowNumber = QStringLiteral("PAGE_ROW");
  // If the table has a column PAGE_ROW, the loop tries PAGE_ROW1, then PAGE_ROW2, and stops at the
  // first free name.
  for (int n = 1; names.contains(rowNumber); ++n) rowNumber = QStringLiteral("PAGE_ROW%1").arg(n);
  QStringList keys;
  container->GetPrimaryKeyFieldNames(keys);
  QStringList order;
  for (const QString& key : keys)
    if (TMetaObject* field = container->FindField(key)) order << field->GetDisplayName(0);
  // Without a whole key a second query may read the rows in another order, and a page would then
  // repeat rows of another and leave some out. A table's rows keep their addresses while nobody
  // writes to it, so they are ordered by ROWID; a view's rows have none: it reads all its rows.
  if (order.isEmpty() || order.size() != keys.size()) {
    // A key found only in part is thrown away: with the key A, B and only A found, rows with equal
    // A would have no fixed order between them.
    order.clear();
    if (dynamic_cast<TOraView*>(container)) {
      container->GetSelectAllSQL(text);
      return;
    }
    order << QStringLiteral("ROWID");
  }
  const QString list = columns.join(QStringLiteral(", "));
  // The sort has to sit in the innermost query, because Oracle gives out ROWNUM before it sorts
  // within the same query block.
  const QString ordered = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(list, container->GetSQLTableName(), order.join(QStringLiteral(", ")));
  // For count 100 and offset 200 the middle query numbers the sorted rows and stops at 300, and
  // the outer one keeps those above 200, that is 201 to 300. The lower bound needs its own level,
  // since ROWNUM > 200 tested directly never lets a first row through. The sum is made in 64 bits,
  // so a large offset does not overflow.
  text = QStringLiteral("SELECT %1 FROM (SELECT %1, ROWNUM AS %2 FROM (%3) WHERE ROWNUM <= %4) WHERE %2 > %5")
             .arg(list, rowNumber, ordered, QString::number(qint64(offset) + count), QString::number(offset));
}

// During the base constructor a virtual call does not reach this class's override, so the call is
// made again here, where it does.
TOraNameSpace::TOraNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made its lists before this class could answer which kinds an Oracle schema keeps.
  CreateChildLists();
}

TOraNameSpace::~TOraNameSpace() {
  for (TOwned<TMetaObjectList>& list : FLists) {
    // As in the database, a list is detached before it is freed; one that is no longer attached is
    // just freed.
    if (list && HasChildList(list.get())) RemoveChildList(list.get());
    list.reset();
  }
}

// Can be called repeatedly: existing lists are kept, missing ones are created, and only the place
// of the database triggers is worked out anew.
void TOraNameSpace::CreateChildLists() {
  TMetaNameSpace::CreateChildLists();
  for (int i = 0; i < kOwnListCount; ++i) {
    TOwned<TMetaObjectList>& list = FLists[i];
    if (!list) {
      list.reset(static_cast<TMetaObjectList*>(kOwnLists[i].ListClass()->Create(this)));
      list->SetItemClass(kOwnLists[i].ItemClass());
    }
    // The database triggers are left out here because their position depends on another list and
    // is settled after the loop.
    if (i != kDatabaseTriggers && !HasChildList(list.get())) AddChildList(list.get());
  }
  // The database triggers stand beside the schema triggers; the framework's lists may arrive after
  // the own ones (they need the class manager), so the place is found again each time.
  TMetaObjectList* databaseTriggers = FLists[kDatabaseTriggers].get();
  // The list is taken out before the index is looked up, so the index already counts without it.
  // With the schema triggers at 5 it goes in at 6; if they are not attached yet, it goes to the
  // end until the next call.
  if (HasChildList(databaseTriggers)) RemoveChildList(databaseTriggers);
  TMetaObjectList* schemaTriggers = GetSystemTriggers();
  if (schemaTriggers && HasChildList(schemaTriggers))
    InsertChildList(IndexOfChildList(schemaTriggers) + 1, databaseTriggers);
  else
    AddChildList(databaseTriggers);
}

// The comparison is exact, so a schema created with the quoted name "sys" does not count as a
// system schema.
bool TOraNameSpace::IsSystem() {
  return OracleSystemSchemas.contains(GetName());
}
