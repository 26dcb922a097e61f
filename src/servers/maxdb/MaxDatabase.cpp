/*
 * Reads MaxDB catalog rows into the metadata tree and supplies the MaxDB forms of renames,
 * privileges and type choices. Names from the catalog lose their padding before they are looked up
 * or stored, since the objects keep the unpadded form. Version-dependent parts compare a packed
 * number with the kMaxDB constants. Each grant loader collects its rows first, then resolves names
 * to objects, adds the privileges and ends with FinishGrantsLoading; a row whose object or grantee
 * is not found is dropped.
 */
#include "MaxDatabase.h"

#include "DBACoreHost.h"
#include "Host.h"
#include "MaxConnection.h"
#include "MaxDBQueryManager.h"
#include "MaxRoutines.h"
#include "MaxSchemaObjects.h"
#include "MaxTables.h"
#include "MaxUsers.h"
#include "MetaGrantLoading.h"
#include "MetaSequences.h"
#include "StringProcs.h"
#include "uLocalizer.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Catalog names

QString MaxCatalogName(const QString& text) {
  // Only trailing blanks go. Leading blanks and other white space stay part of the name, and a
  // text of blanks alone gives an empty name.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == u' ') --end;
  return text.left(end);
}

int MaxNumber(const QString& text, int fallback) {
  bool ok = false;
  // The conversion fails for empty text, a fraction or a number beyond the range of int, and the
  // fallback is returned: " 12 " gives 12, "1.5" gives the fallback.
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

QDateTime MaxRowDateTime(TEngQuery* query, const QString& dateColumn, const QString& timeColumn) {
  // Property loading calls this for objects of every kind, so a row without these columns is a
  // normal case and must be tested before the fields are read.
  if (!query->FieldExists(dateColumn) || !query->FieldExists(timeColumn)) return {};
  QString dateText, timeText;
  query->GetFieldAsString(dateColumn, dateText);
  query->GetFieldAsString(timeColumn, timeText);
  // Ten characters hold an ISO date, so a column delivered as "2020-03-01 00:00:00" still yields
  // 2020-03-01.
  const QDate date = QDate::fromString(dateText.trimmed().left(10), Qt::ISODate);
  if (!date.isValid()) return {};
  const QTime time = QTime::fromString(timeText.trimmed(), Qt::ISODate);
  return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

QString MaxRowName(TEngQuery* query) {
  QString name;
  query->GetFieldAsString(QStringLiteral("Name"), name);
  return MaxCatalogName(name);
}

TMetaObject* TMaxSQLMetadataLoader::FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) {
  // Only a lookup by name has to deal with padding; other key kinds keep the base's way. Without
  // the trimming below, a key such as "ORDERS   " would not match the object stored as ORDERS.
  if (info->KeyKind != kkName) return TSQLMetadataLoader::FindObject(info, query, list);
  QString name;
  query->GetFieldAsString(info->KeyColumn, name);
  return list->FindObject(MaxCatalogName(name));
}

// ---------------------------------------------------------------------------------------------------
// TMaxDatabase

void TMaxDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  for (TVGObjectClass cls :
       {TMaxNameSpace::ClassRef(), TMaxUser::ClassRef(), TMaxGroup::ClassRef(), TMaxRole::ClassRef()})
    classes.Add(cls);
  // The version comes in as an argument because these class-level methods have no database
  // instance to ask.
  if (serverVersion >= kMaxDB76) classes.Add(TMaxPublicFunction::ClassRef());
}

TMaxDatabase::TMaxDatabase(TVGObject* parent) : TMetaDatabase(parent) {}

TMaxDatabase::~TMaxDatabase() {
  // The own lists go before the base's, whose users their memberships point at.
  FPublicFunctions.reset();
  FRoles.reset();
}

namespace {

// Every child list of the object shows its scope.
void SetScopeOptions(TMetaObject* object) {
  // An index may have no list behind it, hence the null test before the option is set.
  for (int i = 0; i < object->GetChildListCount(); ++i)
    if (TMetaObjectList* list = object->GetChildMetaList(i)) list->SetScopeOption(true);
}

}  // namespace

void TMaxDatabase::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  SetupChildList(true, FRoles, -1, false, TMaxRoles::ClassRef(), TMaxRole::ClassRef());
  // Before 7.6 the condition is false and GetPublicFunctions returns null, so its callers have to
  // test for that.
  SetupChildList(IsAtLeast(kMaxDB76), FPublicFunctions, -1, false, TMaxPublicFunctions::ClassRef(),
                 TMaxPublicFunction::ClassRef());
  // This comes last so that the option reaches the base's lists as well as the two made here; a
  // list created later would miss it.
  SetScopeOptions(this);
}

int TMaxDatabase::GetPackedServerVersion() {
  return GetServerVersion();
}

bool TMaxDatabase::IsAtLeast(int packedVersion) {
  // Until the first connect the version is 0, so a test with any kMaxDB constant fails and the
  // features of 7.6 and 7.7 count as absent.
  return GetPackedServerVersion() >= packedVersion;
}

bool TMaxDatabase::HasSeparateSchemas() {
  return IsAtLeast(kMaxDB76);
}

void TMaxDatabase::GetInfoText(QString& text) {
  TMetaDatabase::GetInfoText(text);
  // Options of another class make the cast null, and the driver line is then left out.
  if (const auto* options = dynamic_cast<const TMaxConnectionOptions*>(GetConnectionOptions()))
    AppendInfoLine(text, LocalizeText(QStringLiteral("langDriver"), QStringLiteral("Driver")),
                   options->GetDriverName());
}

void TMaxDatabase::GetDataTypeNames(TWideStrings* strings) {
  for (const char* name :
       {"CHAR", "VARCHAR", "LONG", "BOOLEAN", "FIXED", "FLOAT", "INTEGER", "SMALLINT", "DATE", "TIME",
        "TIMESTAMP", "BINARY", "DECIMAL", "DOUBLE PRECISION", "NUMERIC", "REAL", "SERIAL"})
    strings->Add(QString::fromLatin1(name));
  if (IsAtLeast(kMaxDB77)) {
    strings->Add(QStringLiteral("BLOB"));
    strings->Add(QStringLiteral("CLOB"));
  }
}

void TMaxDatabase::BuildRenameStatement(TMetaObject* object, QString& text) {
  // Clearing first means that a caller never finds an earlier statement in the text when the
  // object is null or cannot be renamed.
  text.clear();
  if (!object || !object->CanRename()) return;
  QString keyword, schema, terminator;
  object->GetTypeKeyword(4, keyword);
  object->GetSchemaName(schema);
  // The server still knows the object by the name it was loaded with, while GetName may already
  // hold the new one. An object without a loaded name uses its current name.
  const QString loaded = object->GetLoadedName().isEmpty() ? object->GetName() : object->GetLoadedName();
  const QString qualified =
      schema.isEmpty() ? QuoteIdentifier(loaded) : QuoteIdentifier(schema) + u'.' + QuoteIdentifier(loaded);
  GetStatementTerminator(terminator);
  // With keyword TABLE, schema S, loaded name T1 and new name T2 this gives "RENAME TABLE S.T1",
  // then "TO T2" and the terminator. The new name carries no schema. Passing all four values in
  // one arg call fills the markers in one pass, so a percent sign inside a name is not taken for a
  // marker.
  text = QStringLiteral("RENAME %1 %2\r\n  TO %3%4")
             .arg(keyword, qualified, QuoteIdentifier(object->GetName()), terminator);
}

void TMaxDatabase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  // The base may have added some of these lists already, and the lists may be null. The search
  // keeps a list from appearing twice, which would offer its grantees twice.
  for (TMetaObjectList* list : {GetRoles(), GetGroups(), GetUsers()})
    if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
}

namespace {

bool YesColumn(TEngQuery* query, const char* column) {
  // Trimming allows for padded flag columns. Only upper-case YES counts; any other text, an empty
  // one included, means no.
  return query->GetString(QLatin1String(column)).trimmed() == u"YES";
}

// The table or view of that exact schema and name in the lists as loaded.
TMetaObject* FindSchemaObject(TMetaDatabase* database, const QString& schemaName, const QString& name) {
  TMetaObjectList* schemas = database->GetNameSpaces();
  TMetaObject* schema = schemas ? schemas->FindObject(schemaName) : nullptr;
  if (!schema) return nullptr;
  // Tables are tried before views, and no other kind is searched, so a privilege row for another
  // kind of object finds nothing and its caller skips it.
  for (TVGObjectClass cls : {TMaxTable::ClassRef(), TMaxView::ClassRef()})
    if (TMetaObject* found = schema->FindMetaChild(name, cls)) return found;
  return nullptr;
}

const TMaxDBQueryManager::TClassMethods* MaxQueries() {
  // The query texts come from the class's method table, so no query manager instance is needed.
  // The static cast holds because the reference is that of TMaxDBQueryManager itself.
  return static_cast<const TMaxDBQueryManager::TClassMethods*>(TMaxDBQueryManager::ClassRef().Get());
}

// The schema privilege kinds a SCHEMAPRIVILEGES row grants.
QList<int> SchemaKinds(TEngQuery* query, const char* create, const char* alter, const char* drop) {
  // The callers pass the column names because the two queries spell them in different letter case.
  // A row without any YES gives an empty list and so adds no privilege.
  QList<int> kinds;
  if (YesColumn(query, create)) kinds << mpkCreate;
  if (YesColumn(query, alter)) kinds << mpkAlter;
  if (YesColumn(query, drop)) kinds << mpkDrop;
  return kinds;
}

}  // namespace

void TMaxDatabase::FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) {
  if (!grantee || !list || !GetHost()) return;
  struct TRow {
    QString Schema, Name;
    QList<int> Kinds;
    bool Grantable = false;
  };
  // The rows first, then the objects: finding them reads nothing, but a grant is made per object
  // whose rows come one after the other (the query orders them by schema and name).
  std::vector<TRow> objectRows, schemaRows;
  QString sql;
  MaxQueries()->GetGranteePrivilegesQuery(grantee, sql);
  if (!sql.isEmpty())
    GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      TRow row{MaxCatalogName(query->GetString(QStringLiteral("obj_schema"))),
               MaxCatalogName(query->GetString(QStringLiteral("obj_name"))),
               {},
               YesColumn(query, "IS_GRANTABLE")};
      // An unknown word gives -1. The row is still stored, but with no kinds, so the loop below
      // adds nothing for it.
      if (const int kind = MaxPrivilegeKind(query->GetString(QStringLiteral("PRIVILEGE"))); kind >= 0)
        row.Kinds << kind;
      objectRows.push_back(row);
    });
  MaxQueries()->GetSchemaPrivilegesQuery(grantee, this, sql);
  if (!sql.isEmpty())
    GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      schemaRows.push_back({MaxCatalogName(query->GetString(QStringLiteral("SCHEMANAME"))), QString(),
                            SchemaKinds(query, "CREATEIN", "ALTERIN", "DROPIN"),
                            YesColumn(query, "GRANTOPTION")});
    });
  // The list is emptied only after both queries have been read; until then it keeps its former
  // grants.
  list->Clear();
  for (const TRow& row : objectRows) {
    TMetaObject* object = FindSchemaObject(this, row.Schema, row.Name);
    if (!object) continue;
    // An object row holds at most one kind. SELECT with grant option and INSERT without it on one
    // table arrive as two rows and make two calls: kind 1 with true, kind 2 with false.
    for (int kind : row.Kinds) AddLoadedPrivilege(list, object, grantee, kind, row.Grantable);
  }
  TMetaObjectList* schemas = GetNameSpaces();
  for (const TRow& row : schemaRows) {
    TMetaObject* schema = schemas ? schemas->FindObject(row.Schema) : nullptr;
    if (!schema) continue;
    // A schema row can hold up to three kinds, and its single GRANTOPTION flag applies to each of
    // them.
    for (int kind : row.Kinds) AddLoadedPrivilege(list, schema, grantee, kind, row.Grantable);
  }
  FinishGrantsLoading(list);
}

void TMaxDatabase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchObjectGrants(object, list);
  if (!object || !list || !GetHost()) return;
  // A synonym shows the grants of the object it names.
  // The grants query names the object as its catalog row gave it: an object only listed so far is
  // read with its details first.
  if (!object->IsNew() && !object->IsFullyLoaded()) object->RefreshObject(rfRows, TMetadataFilter());
  TMetaObject* granted = object;
  if (auto* synonym = dynamic_cast<TMaxSynonym*>(object)) granted = synonym->GetTarget();
  QString sql;
  if (granted)
    static_cast<const TMaxDBQueryManager::TClassMethods*>(TMaxDBQueryManager::ClassRef().Get())
        ->GetObjectGrantsQuery(granted, sql);
  // A synonym without a target leaves the text empty, as does an object for which the query
  // manager writes no query. The list is then emptied, so it shows no grants instead of old ones.
  if (sql.isEmpty()) {
    list->Clear();
    FinishGrantsLoading(list);
    return;
  }
  // The test looks at the resolved target, since that is what the query was built for. Schema rows
  // have one YES column per privilege, while object rows name one privilege in a word.
  const bool schema = granted->InheritsFrom(TMaxNameSpace::StaticClass());
  struct TRow {
    QString Grantee;
    QList<int> Kinds;
    bool Grantable = false;
  };
  // The rows first: finding a grantee may read the users or groups, a query of its own.
  std::vector<TRow> rows;
  QStringList names;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    const auto yes = [query](const char* column) {
      return query->GetString(QLatin1String(column)).trimmed() == u"YES";
    };
    TRow row{MaxCatalogName(query->GetString(QStringLiteral("grantee"))), {}, false};
    if (schema) {
      for (const auto& [column, kind] :
           {std::pair{"createin", int(mpkCreate)}, std::pair{"alterin", int(mpkAlter)},
            std::pair{"dropin", int(mpkDrop)}})
        if (yes(column)) row.Kinds << kind;
      row.Grantable = yes("grantoption");
    } else {
      if (const int kind = MaxPrivilegeKind(query->GetString(QStringLiteral("privilege"))); kind >= 0)
        row.Kinds << kind;
      row.Grantable = yes("is_grantable");
    }
    rows.push_back(row);
    // One name is added per row, repeats included, because grantees[i] is later paired with
    // rows[i]. Leaving out a name here would give privileges to the wrong grantee.
    names << row.Grantee;
  });
  const std::vector<TMetaObject*> grantees = FindGrantees(this, names);
  list->Clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    // A null entry is a grantee that was not found. Whether the grantee fits is asked of the
    // target, the object that really carries the grant.
    if (!grantees[i] || !grantees[i]->CanBeGrantedTo(granted)) continue;
    // The privilege is recorded on the object that was asked about, so a synonym lists its
    // target's grants as its own.
    for (int kind : rows[i].Kinds) AddLoadedPrivilege(list, object, grantees[i], kind, rows[i].Grantable);
  }
  FinishGrantsLoading(list);
}

int MaxPrivilegeKind(const QString& word) {
  // CREATE and DROP are absent because they are schema privileges, which the catalog gives as YES
  // columns and SchemaKinds reads.
  static const std::pair<const char*, int> words[] = {
      {"SELECT", mpkSelect}, {"INSERT", mpkInsert}, {"UPDATE", mpkUpdate},        {"DELETE", mpkDelete},
      {"ALTER", mpkAlter},   {"INDEX", mpkIndex},   {"REFERENCES", mpkReferences}};
  for (const auto& [text, kind] : words)
    if (word.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return kind;
  return -1;
}

TMetaObject::TPrivilegeSet MaxPrivileges(std::initializer_list<int> kinds) {
  TMetaObject::TPrivilegeSet set = 0;
  // A kind is a bit position. Create, drop and alter are bits 0, 5 and 12, so their set is 1 + 32
  // + 4096 = 4129. The cast makes the shift run in the set's own type.
  for (int kind : kinds) set |= TMetaObject::TPrivilegeSet(1) << kind;
  return set;
}

int TMaxDatabase::ErrorPosition(const QString& message, int position) {
  // A non-digit has to follow the closing parenthesis: "POS(17) near" gives 17. A message without
  // a match returns the position passed in.
  static const QRegularExpression pattern(QStringLiteral("\\s*POS\\((\\d+)\\)\\D"));
  const QRegularExpressionMatch match = pattern.match(message);
  if (!match.hasMatch()) return position;
  bool ok = false;
  const int value = match.captured(1).toInt(&ok);
  // The capture holds digits only, so conversion fails just when the number is too large for int,
  // as in POS(99999999999).
  return ok ? value : -1;
}

// ---------------------------------------------------------------------------------------------------
// TMaxNameSpace

void TMaxNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  // Unlike the database's method, this one does not call the base, so the schema's child kinds are
  // exactly those added here.
  classes.Add(TMaxTable::ClassRef());
  classes.Add(TMaxView::ClassRef());
  classes.Add(TMaxProcedure::ClassRef());
  if (serverVersion >= kMaxDB76) classes.Add(TMaxFunction::ClassRef());
  classes.Add(TMaxDomain::ClassRef());
  classes.Add(TMaxSynonym::ClassRef());
  classes.Add(TMaxGenerator::ClassRef());
  if (serverVersion >= kMaxDB76) classes.Add(TMaxSystemTrigger::ClassRef());
}

TMaxNameSpace::TMaxNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made its lists before this class could answer which kinds a MaxDB schema keeps.
  TMaxNameSpace::CreateChildLists();
}

void TMaxNameSpace::CreateChildLists() {
  TMetaNameSpace::CreateChildLists();
  // The option can only be set on lists that exist, so the base has to create them first.
  SetScopeOptions(this);
}

bool TMaxNameSpace::SupportsFunctions() {
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  // A schema that does not belong to a TMaxDatabase answers false, the same as one on a server
  // before 7.6.
  return database && database->IsAtLeast(kMaxDB76);
}

bool TMaxNameSpace::SupportsSystemTriggers() {
  return SupportsFunctions();
}

void TMaxNameSpace::GetObjectPrivileges(TPrivilegeSet& privileges) {
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  privileges = database && database->HasSeparateSchemas() && !IsUserNameSpace()
                   ? MaxPrivileges({mpkCreate, mpkDrop, mpkAlter})
                   : TPrivilegeSet(0);
}

void TMaxNameSpace::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == kpGrant)
    text.clear();
  else
    TMetaNameSpace::GetTypeKeyword(purpose, text);
}

void TMaxNameSpace::LoadObjectGrants(TMetaObjectList* list) {
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  // For a new schema, or without a host, the list is left untouched. Past this point it is emptied
  // even when no query follows.
  if (!list || !database || IsNew() || !database->GetHost()) return;
  list->Clear();
  // Before 7.6 a schema is only the name space of a user, so there are no schema privileges to ask
  // for.
  if (!database->HasSeparateSchemas()) {
    FinishGrantsLoading(list);
    return;
  }
  QString sql;
  MaxQueries()->GetObjectGrantsQuery(this, sql);
  struct TRow {
    QString Grantee;
    QList<int> Kinds;
    bool Grantable;
  };
  // The rows are complete before the users are requested, so reading the users cannot start a
  // second query inside this one.
  std::vector<TRow> rows;
  if (!sql.isEmpty())
    database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      rows.push_back({MaxCatalogName(query->GetString(QStringLiteral("grantee"))),
                      SchemaKinds(query, "createin", "alterin", "dropin"), YesColumn(query, "grantoption")});
    });
  // Schema privileges go to users only.
  TMetaObjectList* users = database->GetUsers();
  for (const TRow& row : rows) {
    TMetaObject* user = users ? users->FindObject(row.Grantee) : nullptr;
    if (!user) continue;
    for (int kind : row.Kinds) AddLoadedPrivilege(list, this, user, kind, row.Grantable);
  }
  FinishGrantsLoading(list);
}

bool TMaxNameSpace::CanRename() {
  // A new schema does not exist on the server yet, so its name can change whatever the version.
  if (IsNew()) return true;
  auto* database = dynamic_cast<TMaxDatabase*>(GetDatabase());
  return database && database->HasSeparateSchemas() && !IsUserNameSpace();
}

bool TMaxNameSpace::IsSystem() {
  static const QStringList names = {"DBADMIN", "DBM", "DBSERVICE", "DOMAIN",  "OMS",
                                    "SYSINFO", "DBA", "SYS",       "SYSDBANA"};
  // The match is case-sensitive, in line with quoted names: DBA is a system schema, "dba" is not.
  return names.contains(GetName());
}

// ---------------------------------------------------------------------------------------------------
// TMaxObjectProperties

namespace {

QString DateText(const QDateTime& value) {
  return value.isValid() ? QLocale().toString(value, QLocale::ShortFormat) : QStringLiteral("N/A");
}

}  // namespace

void TMaxObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  FCreateDate = MaxRowDateTime(query, QStringLiteral("CREATEDATE"), QStringLiteral("CREATETIME"));
  // Only tables and columns set this below. Resetting it keeps a date from an earlier load from
  // surviving, and other kinds show "N/A".
  FAlterDate = {};
  TMetaObject* owner = GetOwnerObject();
  // The catalog pads the owner's name to its CHAR length; the owner is the name without it (read
  // while the object loads, so nothing is recorded as a change).
  if (owner && owner->HasOwner()) {
    const QString name = MaxCatalogName(owner->GetOwner());
    // An owner that is already unpadded is not set again.
    if (name != owner->GetOwner()) owner->SetOwner(name);
  }
  if (owner &&
      (owner->InheritsFrom(TMaxTable::StaticClass()) || owner->InheritsFrom(TMaxField::StaticClass())))
    FAlterDate = MaxRowDateTime(query, QStringLiteral("ALTERDATE"), QStringLiteral("ALTERTIME"));
}

QString TMaxObjectProperties::GetCreateDateAsString() const {
  return DateText(FCreateDate);
}

QString TMaxObjectProperties::GetAlterDateAsString() const {
  return DateText(FAlterDate);
}
