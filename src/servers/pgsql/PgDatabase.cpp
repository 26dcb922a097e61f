/*
 * Implements the PostgreSQL side of a database in the metadata model: it maps type names to kind
 * numbers, quotes names and literals, writes DDL and loads privileges from the catalogs. The free
 * helpers find the database behind an object and use its quoting, or generic quoting when there is
 * none. Connecting fills the map of type OIDs, which is loaded again when a lookup misses. Loading
 * the database row gives the last system OID, which later separates built-in objects from user
 * objects. Version checks through AtLeast decide which clauses, types and privileges are used, so
 * most answers depend on the connected server.
 */
#include "PgDatabase.h"

#include "DBACoreQueryManager.h"
#include "DBAPgSQLHost.h"
#include "MetaGrantLoading.h"
#include "PgDataTypes.h"
#include "PgFields.h"
#include "PgGrants.h"
#include "PgIndexes.h"
#include "PgObjects.h"
#include "PgRoutines.h"
#include "PgSQLClassManager.h"
#include "PgServer.h"
#include "StringProcs.h"
#include "uDataFields.h"
#include "uLocalizer.h"
#include "uPgSQLConnection.h"
#include "uPgSQLProcess.h"
#include "uUnicode.h"

#include <QSet>

#include <array>
#include <vector>

namespace {

// Internal is an empty string, not null, where the catalog uses the standard name. CatalogName
// tests its first character without checking the pointer.
struct TPgTypeName {
  const char* Standard;
  const char* Internal;
};

// The position in the table is the kind number, and code here and in the type classes uses those
// numbers directly: 8 is bigserial, 31 and 32 the bit types, 50 to 59 the pseudo types. Inserting
// or moving an entry would shift these meanings. Kinds 41 to 43 have no names, so the name
// searches pass over them.
constexpr std::array<TPgTypeName, PgDataTypeKindCount> TypeNames{{
    {"smallint", "int2"},
    {"integer", "int4"},
    {"bigint", "int8"},
    {"real", "float4"},
    {"double precision", "float8"},
    {"numeric", ""},
    {"serial", "int4"},
    {"smallserial", "int2"},
    {"bigserial", "int8"},
    {"money", ""},
    {"char", "bpchar"},
    {"varchar", ""},
    {"text", ""},
    {"bytea", ""},
    {"timestamp without time zone", "timestamp"},
    {"timestamp with time zone", "timestamptz"},
    {"interval", ""},
    {"date", ""},
    {"time without time zone", "time"},
    {"time with time zone", "timetz"},
    {"boolean", "bool"},
    {"point", ""},
    {"line", ""},
    {"lseg", ""},
    {"box", ""},
    {"path", ""},
    {"polygon", ""},
    {"circle", ""},
    {"cidr", ""},
    {"inet", ""},
    {"macaddr", ""},
    {"bit", ""},
    {"bit varying", "varbit"},
    {"name", ""},
    {"oid", ""},
    {"xml", ""},
    {"json", ""},
    {"jsonb", ""},
    {"uuid", ""},
    {"sys_char", ""},
    {"unknown", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"int4range", ""},
    {"int8range", ""},
    {"numrange", ""},
    {"tsrange", ""},
    {"tstzrange", ""},
    {"daterange", ""},
    {"any", ""},
    {"anyarray", ""},
    {"anyelement", ""},
    {"cstring", ""},
    {"internal", ""},
    {"language_handler", ""},
    {"record", ""},
    {"trigger", ""},
    {"void", ""},
    {"opaque", ""},
    {"tsvector", ""},
    {"tsquery", ""},
}};

// The catalog name of a kind: the internal name where it differs, else the standard one.
QString CatalogName(int kind) {
  // There is no range check here, unlike in the two public name functions, so the kind must be
  // from 0 to PgDataTypeKindCount - 1. Kind 1 gives int4, kind 5 numeric, and 41 to 43 an empty
  // string.
  const TPgTypeName& name = TypeNames[size_t(kind)];
  return QString::fromLatin1(*name.Internal ? name.Internal : name.Standard);
}

// Words are trimmed and put in upper case because IsPgWord looks them up in upper case; a word
// stored otherwise would never be found.
QSet<QString> UpperWords(const QString& commaList) {
  QSet<QString> words;
  for (const QString& word : commaList.split(QLatin1Char(','), Qt::SkipEmptyParts))
    words.insert(word.trimmed().toUpper());
  return words;
}

// The PostgreSQL reserved words, data-type names and function names, whatever class manager is
// current: a PostgreSQL source is quoted by its own rules next to a target of another kind.
bool IsPgWord(const QString& name) {
  // Built at the first call and kept for the life of the program, so the class manager's lists are
  // joined and split only once. Later changes to those lists would not be seen.
  static const QSet<QString> words = [] {
    const auto methods = TPgClassManager::ClassRef();
    QString reserved, types, functions;
    methods->GetReservedWords(reserved);
    methods->GetDataTypeNames(types);
    methods->GetFunctionNames(functions);
    return UpperWords(reserved) + UpperWords(types) + UpperWords(functions);
  }();
  return words.contains(name.toUpper());
}

// The name is one identifier in double quotes, every inner double quote doubled.
bool IsQuotedPgIdentifier(const QString& name) {
  // At least one character must stand between the quotes, so a bare pair of quotes does not count.
  if (name.size() < 3 || name.front() != u'"' || name.back() != u'"') return false;
  // The loop stops before the closing quote. An inner quote must be followed by another one that
  // is also inside: "a""b" passes, while "a"b" and "a"" fail, the last because its second quote is
  // the closing one.
  for (qsizetype i = 1; i < name.size() - 1; ++i) {
    if (name[i] != u'"') continue;
    if (i + 1 < name.size() - 1 && name[i + 1] == u'"') {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// A null class is of no class, so callers need not test for it first.
bool IsOfClass(TVGObjectClass cls, const TClass* base) {
  return cls && cls.InheritsFrom(base);
}

// Kinds of the privilege tables of the kernel.
constexpr int pkCreate = 0;
// These numbers are bit positions in a TPrivilegeSet, see GetObjectPrivileges.
constexpr int pkTemporary = 22;
constexpr int pkConnect = 46;

}  // namespace

// A kind out of range, such as the -1 of a type without a base kind, gives an empty name and not
// an error.
QString PgDataTypeStandardName(int kind) {
  if (kind < 0 || kind >= PgDataTypeKindCount) return QString();
  return QString::fromLatin1(TypeNames[size_t(kind)].Standard);
}

// Also empty for a kind whose catalog name equals the standard one, such as numeric. A caller that
// needs a name in every case has to fall back to the standard name, as CatalogName does.
QString PgDataTypeInternalName(int kind) {
  if (kind < 0 || kind >= PgDataTypeKindCount) return QString();
  return QString::fromLatin1(TypeNames[size_t(kind)].Internal);
}

// The output is set on failure too, to null, so an earlier value does not survive. A null object
// simply gives false.
bool AsPgDatabase(TObject* object, TPgDatabase*& database) {
  database = dynamic_cast<TPgDatabase*>(object);
  return database != nullptr;
}

// An object whose own database is not a PostgreSQL one is asked for its server, and the server for
// its database. The object itself must not be null; the helpers below test that before they call.
TPgDatabase* DialectOf(TMetaObject* object) {
  TPgDatabase* database = nullptr;
  if (AsPgDatabase(object->GetDatabase(), database)) return database;
  if (TMetaObject* server = object->GetServer())
    if (AsPgDatabase(server->GetDatabase(), database)) return database;
  return nullptr;
}

// A null object, or one without a PostgreSQL database, still gets a quoted name, from the function
// that needs no database.
QString PgIdentifierOf(TMetaObject* object, const QString& name) {
  TPgDatabase* database = object ? DialectOf(object) : nullptr;
  return database ? database->QuoteIdentifier(name) : QuotePgIdentifier(name);
}

QString PgQualifiedNameOf(TMetaObject* object, const QString& name) {
  TPgDatabase* database = object ? DialectOf(object) : nullptr;
  return database ? database->QuoteQualifiedName(name) : QuoteQualifiedNameWith(name, u'"', u'"');
}

QString PgLiteralOf(TMetaObject* object, const QString& text) {
  TPgDatabase* database = object ? DialectOf(object) : nullptr;
  return database ? database->QuotePgLiteral(text) : QuoteSQLString(text);
}

QString PgTerminatorOf(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TPgDatabase* database = object ? DialectOf(object) : nullptr) database->GetStatementTerminator(text);
  return text;
}

QString QuotePgQualifiedName(TMetaObject* object, const QString& name, bool leaveOutPgCatalog) {
  static const QLatin1String catalog("pg_catalog.");
  // The prefix takes the first 11 characters, so a parenthesis can stand at position 11 at the
  // earliest. At exactly 11 no name lies between the dot and the parenthesis, and the text then
  // goes the qualified way unchanged.
  const qsizetype bracket = name.indexOf(u'(');
  const bool inCatalog =
      name.startsWith(catalog, Qt::CaseInsensitive) && (bracket < 0 || bracket > catalog.size());
  if (leaveOutPgCatalog && inCatalog) return PgIdentifierOf(object, name.mid(catalog.size()));
  return PgQualifiedNameOf(object, name);
}

void TPgDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TPgNameSpace::ClassRef());
}

TPgDatabase::TPgDatabase(TVGObject* parent)
    : TMetaDatabase(parent), FInternalDataTypes(std::make_unique<TPgInternalDataType>()) {
  // PostgreSQL folds unquoted names to lower case.
  UseLowerCase = true;
}

TPgDatabase::~TPgDatabase() {
  // Repeats the call of CreateDatabaseLists with its condition false and without classes. It has
  // to happen here, because FExtensions is a member of this class and is gone by the time the base
  // destructor runs.
  SetupChildList(false, FExtensions, -1, false, {}, {});
}

void TPgDatabase::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  // Extensions exist from PostgreSQL 9.1 on; the condition is evaluated anew whenever the lists
  // are created.
  SetupChildList(AtLeast(9, 1), FExtensions, -1, false, TPgExtensions::ClassRef(), TPgExtension::ClassRef());
}

void TPgDatabase::AfterConnect() {
  TMetaDatabase::AfterConnect();
  // The map is read after the base has finished connecting. Without a connection it keeps what it
  // held.
  if (TEngConnection* connection = GetHost()->GetConnection()) FInternalDataTypes->Load(connection);
}

QString TPgDatabase::TypeNameOfOID(qint64 oid) {
  QString name = FInternalDataTypes->GetTypeName(oid);
  // A type created after connecting is missing from the map, so a miss reloads the whole map once
  // and looks again. A second miss returns an empty name. Nothing remembers the miss, so asking
  // repeatedly for an unknown OID costs a reload every time.
  if (name.isEmpty() && GetConnected())
    if (TEngConnection* connection = GetHost()->GetConnection()) {
      FInternalDataTypes->Load(connection);
      name = FInternalDataTypes->GetTypeName(oid);
    }
  return name;
}

qint64 TPgDatabase::TypeOIDOfName(const QString& name) {
  qint64 oid = FInternalDataTypes->GetTypeOid(name);
  // Works like TypeNameOfOID, with 0 as the sign of an unknown name: one reload, then the second
  // answer stands, even if it is 0.
  if (oid == 0 && GetConnected())
    if (TEngConnection* connection = GetHost()->GetConnection()) {
      FInternalDataTypes->Load(connection);
      oid = FInternalDataTypes->GetTypeOid(name);
    }
  return oid;
}

void TPgDatabase::SetIsTemplate(bool value) {
  // An unchanged value records nothing, so no ALTER statement arises for it. The detail recorded
  // below is the one GetAlterPropertyScript recognises.
  if (value == FIsTemplate) return;
  FIsTemplate = value;
  PropertyChanged(pdIsTemplate);
}

void TPgDatabase::SetConnectionLimit(int value) {
  // -1 means no limit, and lower values are turned into it before the comparison. Setting -5 on an
  // unlimited database therefore counts as no change.
  if (value < -1) value = -1;
  if (value == FConnectionLimit) return;
  FConnectionLimit = value;
  PropertyChanged(pdConnectionLimit);
}

TPgHost* TPgDatabase::GetPgHost() {
  // Null when there is no host or the host is of another kind; callers must test the result.
  return dynamic_cast<TPgHost*>(GetHost());
}

bool TPgDatabase::IsEnterpriseDB() {
  TPgHost* host = GetPgHost();
  return host && host->IsEnterpriseDB();
}

// ---------------------------------------------------------------------------------------------------
// Data types

int PgDataTypeKindOfName(const QString& typeName, const QString& schemaName, bool tryStandardNames) {
  // A type of a user schema is user-defined even if it is called int4, so the schema is judged
  // before the name. An empty schema counts as pg_catalog.
  if (!schemaName.isEmpty() && schemaName != u"pg_catalog") return pkUserDefined;
  QString name = typeName.toLower();
  // One leading underscore is dropped as the array mark, and then the brackets, so "_int4" and
  // "int4[]" both give kind 1.
  if (name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
  name.remove(QStringLiteral("[]"));
  // "unknown" counts as no match.
  for (int i = 0; i < PgDataTypeKindCount; ++i) {
    const QString catalog = CatalogName(i);
    // The first match wins, and this order matters: int4 is the catalog name of integer (1) and
    // serial (6), and int8 that of bigint (2) and bigserial (8). The plain kinds stand first, so a
    // serial kind can only come from the standard names below.
    if (i != pkUnknown && !catalog.isEmpty() && catalog.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  // Without the second pass "integer" or "serial" is user-defined, since neither is a catalog
  // name.
  if (!tryStandardNames) return pkUserDefined;
  // This pass starts from the name as given and removes only the brackets. An underscore stays, so
  // "_int4" is understood above but "_integer" matches nothing and is user-defined.
  QString standard = typeName;
  standard.remove(QStringLiteral("[]"));
  for (int i = 0; i < PgDataTypeKindCount; ++i) {
    const QString candidate = PgDataTypeStandardName(i);
    if (i != pkUnknown && !candidate.isEmpty() && candidate.compare(standard, Qt::CaseInsensitive) == 0)
      return i;
  }
  return pkUserDefined;
}

int TPgDatabase::GetDataTypeKind(const QString& typeName, const QString& schemaName, bool tryStandardNames) {
  // On a server without schemas the schema name is left out; otherwise it could turn a built-in
  // type into a user-defined one.
  int kind = PgDataTypeKindOfName(typeName, HasNameSpaces() ? schemaName : QString(), tryStandardNames);
  // Older servers lack some kinds: bigserial becomes bigint (2) before 7.2, and the two bit types
  // count as user-defined before 7.1.
  if (kind == 8 && !AtLeast(7, 2)) kind = 2;
  if ((kind == 31 || kind == 32) && !AtLeast(7, 1)) kind = pkUserDefined;
  return kind;
}

void TPgDatabase::GetDataTypeNamesFor(TPgTypeEditorKind editor, QStringList& names) {
  names.clear();
  const bool routine = editor == TPgTypeEditorKind::FunctionResult || editor == TPgTypeEditorKind::Parameter;
  for (int kind = 0; kind < PgDataTypeKindCount; ++kind) {
    // Leaves out what the server does not know yet: smallserial, json and the range types before
    // 9.2, xml and uuid before 8.3, jsonb before 9.4.
    if ((kind == 7 || kind == 36 || (kind >= 44 && kind <= 49)) && !AtLeast(9, 2)) continue;
    if ((kind == 35 || kind == 38) && !AtLeast(8, 3)) continue;
    if (kind == 37 && !AtLeast(9, 4)) continue;
    // Kind 40 has a name, "unknown", so the test for an empty name further down would not keep it
    // out.
    if (kind >= 40 && kind <= 43) continue;
    const bool serial = kind >= 6 && kind <= 8;
    const bool pseudo = kind >= 50 && kind <= 59;
    // Serial kinds are offered for table columns alone and pseudo types such as trigger or void
    // for routines alone.
    if (serial && editor != TPgTypeEditorKind::TableColumn) continue;
    if (pseudo && !routine) continue;
    // A cast lists catalog names, the other editors standard ones: int4 against integer.
    const QString name = editor == TPgTypeEditorKind::Cast ? CatalogName(kind) : PgDataTypeStandardName(kind);
    if (name.isEmpty()) continue;
    names << name;
    // A routine gets "integer" followed by "integer[]", while a pseudo type such as trigger
    // appears only without brackets.
    if (routine && !serial && !pseudo) names << name + QStringLiteral("[]");
  }
}

void TPgDatabase::GetDataTypeNames(TWideStrings* strings) {
  QStringList names;
  GetDataTypeNamesFor(TPgTypeEditorKind::TableColumn, names);
  // Adds to the list without clearing it first, unlike GetDataTypeNamesFor.
  for (const QString& name : names) strings->Add(name);
}

void TPgDatabase::GetAvailableExtensionNames(QStringList& names) {
  names.clear();
  GetHost()->QueryForEach(
      QStringLiteral("SELECT \"name\" FROM pg_available_extensions;"), 0,
      [&names](TEngQuery* query, int) { names << query->GetString(QStringLiteral("name")); });
}

// ---------------------------------------------------------------------------------------------------
// Object

void TPgDatabase::GetInfoText(QString& text) {
  TMetaDatabase::GetInfoText(text);
  if (!FEncoding.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langEncoding"), QStringLiteral("Encoding")), FEncoding);
  if (AtLeast(8, 0) && !FTableSpace.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langTableSpace"), QStringLiteral("Tablespace")),
                   FTableSpace);
}

void TPgDatabase::GetDefinition(QString& text) {
  QStringList clauses;
  if (!GetOwner().isEmpty()) clauses << QStringLiteral("  OWNER = ") + QuotePgIdentifier(GetOwner());
  if (!FEncoding.isEmpty()) clauses << QStringLiteral("  ENCODING = ") + QuotePgLiteral(FEncoding);
  // The template matters only at creation and is not read back by LoadFromQuery, so it is written
  // for a new database only.
  if (IsNew() && !FTemplate.isEmpty())
    clauses << QStringLiteral("  TEMPLATE = ") + QuotePgIdentifier(FTemplate);
  // Tablespaces replace the location from 8.0 on, so at most one of the two clauses appears.
  if (AtLeast(8, 0)) {
    if (!FTableSpace.isEmpty()) clauses << QStringLiteral("  TABLESPACE = ") + QuoteIdentifier(FTableSpace);
  } else if (!FLocation.isEmpty()) {
    clauses << QStringLiteral("  LOCATION = ") + QuotePgLiteral(FLocation);
  }
  // The last three clauses are written only where the value differs from the server's default:
  // connections allowed, no limit, no template.
  if (AtLeast(9, 5) && !FAllowConnections) clauses << QStringLiteral("  ALLOW_CONNECTIONS = FALSE");
  if (AtLeast(8, 1) && FConnectionLimit != -1)
    clauses << QStringLiteral("  CONNECTION LIMIT = %1").arg(FConnectionLimit);
  if (AtLeast(9, 5) && FIsTemplate) clauses << QStringLiteral("  IS_TEMPLATE = TRUE");
  QString with = clauses.join(QStringLiteral("\r\n"));
  // With no clauses the keyword WITH is left out too, and the statement ends right after the name.
  if (!with.isEmpty()) with = QStringLiteral(" WITH\r\n") + with;
  text = QStringLiteral("CREATE DATABASE %1%2;").arg(QuotePgIdentifier(GetName()), with);
}

void TPgDatabase::GetOwnerStatement(QString& text) {
  text = QStringLiteral("ALTER DATABASE %1\r\nOWNER TO %2;")
             .arg(QuoteIdentifier(GetName()), QuoteIdentifier(GetOwner()));
}

void TPgDatabase::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  // The name is filled in here, and the later arg calls work on their own literals only. A percent
  // sign in the database name is therefore not taken for a placeholder.
  const QString head = QStringLiteral("ALTER DATABASE %1\r\n  ").arg(QuoteIdentifier(GetName()));
  // The values come from the current fields and not from the item, which only tells what changed.
  // For other details the text stays empty.
  if (item->Detail == pdConnectionLimit)
    text = head + QStringLiteral("CONNECTION LIMIT %1;").arg(FConnectionLimit);
  else if (item->Detail == pdIsTemplate)
    text = head + QStringLiteral("IS_TEMPLATE %1;").arg(FIsTemplate ? u"TRUE" : u"FALSE");
}

void TPgDatabase::ApplyChanges() {
  THost* host = GetHost();
  // Only a new database without an open connection takes the special way below; everything else is
  // left to the base.
  if (!IsNew() || !host || GetConnected()) {
    TMetaDatabase::ApplyChanges();
    return;
  }
  // A new database does not exist yet: it is created from the options' default database. The
  // script is built once connected there, so that its clauses follow the server's version.
  QString script;
  const QString database = host->GetDatabaseName();
  // Runs after success and after failure, so the host ends up disconnected and naming the database
  // it had before. The name is put back only after disconnecting, because the open connection
  // belongs to the default database.
  const auto restore = [&] {
    if (host->GetConnected()) host->Disconnect();
    host->SetDatabaseName(database);
  };
  try {
    host->SetDatabaseName(host->GetConnectionOptions()->GetDefaultDatabase());
    host->Connect(true);
    // Must come after Connect: AtLeast decides here between TABLESPACE and LOCATION and whether
    // the newer clauses are written.
    GetDefinition(script);
    ExecScript(script, false);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TPgDatabase::Drop(bool, bool& done) {
  // Stays false without a connection, and also when DropDatabase throws, so the caller never takes
  // a failed drop for a finished one.
  done = false;
  THost* host = GetHost();
  TEngConnection* connection = host ? host->GetConnection() : nullptr;
  if (!connection) return;
  connection->DropDatabase();
  done = true;
}

void TPgDatabase::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDatabase::LoadFromQuery(query, flags);
  FEncoding = query->GetString(QStringLiteral("dbencoding"));
  bool ok = false;
  // A missing or unreadable value becomes 0. IsSystemObject then calls no object a system object,
  // and FetchGranteeGrants falls back on its own fixed bound.
  FLastSystemOID = query->GetString(QStringLiteral("datlastsysoid")).trimmed().toLongLong(&ok);
  if (!ok) FLastSystemOID = 0;
  if (AtLeast(8, 0))
    FTableSpace = query->GetString(QStringLiteral("tblspace"));
  else
    FLocation = query->GetString(QStringLiteral("dblocation"));
  // The fields below are read only when the flags contain rfRows; otherwise they keep their
  // earlier values.
  if (!(flags & rfRows)) return;
  FIsTemplate = query->GetBoolean(QStringLiteral("datistemplate"));
  if (AtLeast(8, 1)) {
    FConnectionLimit = query->GetString(QStringLiteral("conlimit")).trimmed().toInt(&ok);
    // Text that is no number, or a number below -1, is read as no limit, the same range
    // SetConnectionLimit keeps.
    if (!ok || FConnectionLimit < -1) FConnectionLimit = -1;
  }
}

bool TPgDatabase::IsSystem() {
  // Without a connection there is only the name to go by, so the two standard template databases
  // are recognised by it.
  if (!GetConnected()) return GetName() == u"template0" || GetName() == u"template1";
  return TMetaDatabase::IsSystem();
}

void TPgDatabase::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Starts from nothing, so a server before 7.3 offers no database privileges; 7.3 gives CREATE
  // and TEMPORARY, and 8.2 adds CONNECT.
  privileges = 0;
  if (AtLeast(7, 3)) privileges |= (TPrivilegeSet(1) << pkCreate) | (TPrivilegeSet(1) << pkTemporary);
  // The 1 is a TPrivilegeSet before it is shifted, because bit 46 lies outside a 32-bit int.
  if (AtLeast(8, 2)) privileges |= TPrivilegeSet(1) << pkConnect;
}

void TPgDatabase::Assign(TObject* source) {
  TMetaDatabase::Assign(source);
  auto* other = dynamic_cast<TPgDatabase*>(source);
  // A source of another class has given its base values by now, and there is nothing more to take.
  // The last system OID and the type map are not copied below, as they are facts read from a
  // connection.
  if (!other) return;
  FEncoding = other->FEncoding;
  FLocation = other->FLocation;
  FTemplate = other->FTemplate;
  FTableSpace = other->FTableSpace;
  FIsTemplate = other->FIsTemplate;
  FConnectionLimit = other->FConnectionLimit;
  FAllowConnections = other->FAllowConnections;
}

// ---------------------------------------------------------------------------------------------------
// Dialect

QString TPgDatabase::QuotePgLiteral(const QString& text) {
  // Without a backslash only single quotes need doubling: it's becomes 'it''s'. This form means
  // the same under either setting of standard_conforming_strings.
  if (!text.contains(QLatin1Char('\\')))
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
  // A backslash means itself only in an escape-string constant, whatever the server's
  // standard_conforming_strings; servers before 8.1 read every literal that way.
  QString escaped;
  EscapePgStringLiteral(text, escaped);
  return (AtLeast(8, 1) ? QStringLiteral("E'") : QStringLiteral("'")) + escaped + QLatin1Char('\'');
}

void TPgDatabase::GetCurrentNameSpaceName(QString& name) {
  if (!GetConnected()) {
    // Without a connection the answer is a fixed path and not an error.
    name = QStringLiteral("public,pg_catalog");
    return;
  }
  QString path;
  GetHost()->QueryForEach(QStringLiteral("SHOW search_path;"), 0, [&path](TEngQuery* query, int) {
    path = query->GetString(QStringLiteral("search_path"));
  });
  // Only the five characters of $user are replaced, so quotes around them stay. For the user bob,
  // the path "$user", public becomes "bob", public,pg_catalog.
  const qsizetype user = path.indexOf(QLatin1String("$user"));
  if (user >= 0) path.replace(user, 5, GetUserName());
  name = path + QStringLiteral(",pg_catalog");
}

void TPgDatabase::SetCurrentNameSpaceName(const QString& name) {
  QStringList schemas;
  // The list is split into bare names and each is quoted by itself; quoting the whole text would
  // make a single identifier of it. Since quotes are removed on splitting, a list from
  // GetCurrentNameSpaceName can be passed back.
  for (const QString& item : SplitPgNameList(name)) schemas << QuoteIdentifier(item);
  ExecuteSQL(QStringLiteral("SET search_path TO %1;").arg(schemas.join(QStringLiteral(", "))), false);
}

void TPgDatabase::GetIdentStartChars(TCharSet& chars) {
  chars = TCharSet();
  // Capitals are left out on purpose: the server would fold an unquoted Orders to orders, so such
  // a name has to be quoted.
  chars.Add(QLatin1Char('_')).AddRange(u'a', u'z');
}

void TPgDatabase::GetIdentChars(TCharSet& chars) {
  chars = TCharSet();
  chars.AddRange(u'0', u'9').Add(QLatin1Char('_')).AddRange(u'a', u'z');
}

bool TPgDatabase::NeedsQuoting(const QString& name) {
  if (name == u"-") return false;
  // Each call removes one pair of brackets, so "int4[][]" is judged as "int4[]" and then as
  // "int4".
  if (const qsizetype brackets = name.indexOf(QLatin1String("[]")); brackets >= 0)
    return NeedsQuoting(QString(name).remove(brackets, 2).trimmed());
  // The schema public needs no quotes. A name PUBLIC or Public (a role may be named so) is quoted
  // like every name with capitals: unquoted it would be the keyword PUBLIC, every role of the
  // server, or the schema public. The grantee PUBLIC itself is written by its grant.
  if (name.isEmpty() || name == u"public") return false;
  // A name that already is a correct quoted identifier must not be quoted a second time.
  if (IsQuotedPgIdentifier(name)) return false;
  if (IsPgWord(name)) return true;
  TCharSet start, rest;
  // The first character is held to the narrower set: order_1 passes unquoted, while 1order and
  // Order need quotes.
  GetIdentStartChars(start);
  GetIdentChars(rest);
  if (!start.Contains(name.front())) return true;
  for (qsizetype i = 1; i < name.size(); ++i)
    if (!rest.Contains(name[i])) return true;
  return false;
}

bool TPgDatabase::ClassHasOID(TVGObjectClass cls, bool exact) {
  if (!cls) return false;
  // These classes and those derived from them are treated as having no OID.
  for (const TClass* none :
       {TMetaField::StaticClass(), TMetaParameter::StaticClass(), TMetaIndexPart::StaticClass(),
        TMetaUser::StaticClass(), TMetaGroup::StaticClass(), TMetaVariable::StaticClass(),
        TMetaView::StaticClass()})
    if (IsOfClass(cls, none)) return false;
  // Functions depend on the question: they have an OID in the wide sense but not in the exact one.
  if (IsOfClass(cls, TMetaFunction::StaticClass())) return !exact;
  return true;
}

void TPgDatabase::GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) {
  // The tests run from special to general, and the first two return at once. An object with its
  // own SQL name thus gets no argument list added below; where one is needed, GetOwnSQLName has to
  // supply it.
  if (auto* index = dynamic_cast<TPgIndex*>(object); qualified && index) {
    text = index->GetDisplayName(1);
    return;
  }
  if (auto* own = dynamic_cast<IPgOwnSQLName*>(object)) {
    text = own->GetOwnSQLName(qualified);
    return;
  }
  TMetaDatabase::GetObjectSQLName(object, qualified, text);
  // A routine is named by its argument types as well: overloads share the name. The types are
  // those the server holds, so a DROP, GRANT or COMMENT written while parameters are being edited
  // still finds the routine.
  if (auto* routine = dynamic_cast<IPgRoutineSignature*>(object); qualified && routine)
    text += QLatin1Char('(') + routine->GetServerSignature() + QLatin1Char(')');
}

void TPgDatabase::BuildOwnerStatement(TMetaObject* object, QString& text) {
  text.clear();
  // The text stays empty when the owner cannot be changed, which callers can take as nothing to
  // run.
  if (!object || !object->CanChangeOwner()) return;
  QString keyword, name;
  object->GetTypeKeyword(2, keyword);
  GetObjectSQLName(object, true, name);
  text =
      QStringLiteral("ALTER %1 %2\r\n  OWNER TO %3;").arg(keyword, name, QuoteIdentifier(object->GetOwner()));
}

namespace {

// Triggers, rules (7.3 and later) and the like are named within their table: their statements
// name the table after ON.
bool IsTableBound(TPgDatabase* database, TMetaObject* object, bool withKeysAndChecks) {
  // The statement builders read the parent's name as soon as this function says yes, so an object
  // without a parent must get no.
  if (!object->GetParentObject()) return false;
  if (object->InheritsFrom(TMetaTrigger::StaticClass())) return true;
  if (object->InheritsFrom(TMetaRule::StaticClass())) return database->AtLeast(7, 3);
  if (withKeysAndChecks)
    return object->InheritsFrom(TMetaCheck::StaticClass()) ||
           object->InheritsFrom(TMetaForeignKey::StaticClass());
  return object->ClassName() == u"TPgRLSPolicy";
}

}  // namespace

bool TPgDatabase::AllowsComments(TMetaObject* object) {
  // Only check constraints are restricted: a check needs server 7.3 and a table as its parent, so
  // the check of a domain takes no comment.
  if (!object || !object->InheritsFrom(TMetaCheck::StaticClass())) return true;
  TMetaObject* owner = object->GetParentObject();
  return AtLeast(7, 3) && owner && owner->InheritsFrom(TMetaTable::StaticClass());
}

void TPgDatabase::BuildDropStatementAlt(TMetaObject* object, bool cascade, QString& text) {
  object->GetDropScript(text, cascade);
  QString keyword;
  object->GetTypeKeyword(kpDrop, keyword);
  const QString prefix = QStringLiteral("DROP ") + keyword + QLatin1Char(' ');
  // The words go in right after the object keyword, so DROP TABLE t becomes DROP TABLE IF EXISTS
  // t. A script that begins differently, or already has the words, stays as it is, and only the
  // first statement of a longer script is changed.
  if (!keyword.isEmpty() && text.startsWith(prefix, Qt::CaseInsensitive) &&
      !text.mid(prefix.size()).startsWith(QStringLiteral("IF EXISTS"), Qt::CaseInsensitive))
    text.insert(prefix.size(), QStringLiteral("IF EXISTS "));
}

void TPgDatabase::BuildCommentStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString keyword, name, original;
  object->GetTypeKeyword(kpComment, keyword);
  // An empty comment is written as an empty literal, which PostgreSQL takes as removing the
  // comment.
  const QString comment = QuotePgLiteral(object->GetComment());
  if (IsTableBound(this, object, true)) {
    object->GetOriginalName(original);
    // One arg call fills in the four strings together, so a %1 inside the comment text stays as it
    // is. With chained calls a later value could land inside an earlier one.
    text =
        QStringLiteral("COMMENT ON %1 %2\r\n  ON %3\r\n  IS %4;")
            .arg(keyword, QuoteIdentifier(original), object->GetParentObject()->GetDisplayName(1), comment);
    return;
  }
  GetObjectSQLName(object, true, name);
  text = QStringLiteral("COMMENT ON %1 %2\r\n  IS %3;").arg(keyword, name, comment);
}

void TPgDatabase::BuildRenameStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString keyword, name, original;
  if (IsTableBound(this, object, false)) {
    object->GetTypeKeyword(kpGeneral, keyword);
    // The server still knows the object by its original name; the new one appears only after
    // RENAME TO.
    object->GetOriginalName(original);
    text = QStringLiteral("ALTER %1 %2\r\n  ON %3\r\n  RENAME TO %4;")
               .arg(keyword, QuoteIdentifier(original), object->GetParentObject()->GetDisplayName(1),
                    QuoteIdentifier(object->GetName()));
    return;
  }
  object->GetTypeKeyword(4, keyword);
  GetObjectSQLName(object, true, name);
  text =
      QStringLiteral("ALTER %1 %2\r\n  RENAME TO %3;").arg(keyword, name, QuoteIdentifier(object->GetName()));
}

bool TPgDatabase::IsSystemObject(TMetaObject* object) {
  if (!object || !object->HasOID()) return false;
  const qint64 oid = object->GetOID();
  // The bound itself still counts as a system object. An OID of 0 means the object has none and is
  // never one.
  return oid != 0 && oid <= FLastSystemOID;
}

QStringList SplitPgNameList(const QString& text) {
  QStringList names;
  QString current;
  bool quoted = false;
  const auto flush = [&] {
    const QString item = current.trimmed();
    // Empty items are dropped, and a quoted item loses its outer quotes and the doubling inside:
    // a, "b,c", "d""e" gives the names a, then b,c and then d"e. Unquoted items keep their
    // spelling and are not folded to lower case.
    if (!item.isEmpty())
      names << (IsQuotedPgIdentifier(item)
                    ? item.mid(1, item.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                    : item);
    current.clear();
  };
  for (const QChar c : text) {
    // A doubled quote switches twice and so leaves the state as it was. The quotes are kept in the
    // item because flush needs them to recognise a quoted name.
    if (c == u'"') quoted = !quoted;
    if (c == u',' && !quoted) {
      flush();
      continue;
    }
    current += c;
  }
  // The last name has no comma after it and is added here.
  flush();
  return names;
}

bool TPgDatabase::SupportsDebugging() {
  TPgHost* host = GetPgHost();
  return host && host->GetDebuggerAvailable();
}

void TPgDatabase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  TMetaServer* server = GetMetaServer();
  if (!server) return;
  // Groups come before users, after the lists the base has put in.
  if (server->HasGroups() && server->GetGroups()) lists.push_back(server->GetGroups());
  if (server->GetUsers()) lists.push_back(server->GetUsers());
}

TMetaObject* TPgDatabase::GetPublicGrantee() {
  // Created when first asked for and kept, so grants to PUBLIC in this database share one object,
  // which FetchGranteeGrants can compare by pointer.
  if (!FPublicGrantee) FPublicGrantee = MakeOwned<TPgPublicGrantee>();
  return FPublicGrantee.get();
}

void TPgDatabase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TDBACoreClassManager* manager = GetClassManager();
  if (!object || !list || !manager || !AtLeast(9, 0)) return;
  QString aclQuery;
  // The query manager chooses the catalog for the kind of object. Its query is used as a subquery
  // and must give the access list in a column named acl; an empty query means the object has no
  // privileges to load.
  manager->ClassMethods()->GetQueryManagerClass().Get()->GetObjectGrantsQuery(object, aclQuery);
  if (aclQuery.isEmpty()) return;
  // The grantee by OID: the role's name comes from the catalog, not from the list's text.
  const QString sql = QStringLiteral(
                          "SELECT e.grantee AS grantee_oid, r.rolname AS grantee, e.privilege_type, "
                          "e.is_grantable FROM (%1) a CROSS JOIN LATERAL aclexplode(a.acl) e "
                          "LEFT JOIN pg_roles r ON r.oid = e.grantee ORDER BY 1, 3")
                          .arg(aclQuery);
  struct TRow {
    bool IsPublic;
    QString Grantee;
    QString Privilege;
    bool Grantable;
  };
  // The rows first: finding a grantee may refresh the role list, which is a query of its own.
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    // An OID of 0 is PUBLIC. No role has it, which is why pg_roles is joined with LEFT JOIN: an
    // inner join would lose these rows.
    rows.push_back({query->GetInt64(QStringLiteral("grantee_oid")) == 0,
                    query->GetString(QStringLiteral("grantee")),
                    query->GetString(QStringLiteral("privilege_type")),
                    query->GetBoolean(QStringLiteral("is_grantable"))});
  });
  const QString objectName = object->GetFullName(0, true);
  QStringList names;
  // Rows for PUBLIC add their empty name as well, so that names, grantees and rows keep the same
  // index.
  for (const TRow& row : rows) names << row.Grantee;
  const std::vector<TMetaObject*> grantees = FindGrantees(this, names);
  WithinUpdateOf(*list, [&] {
    // Cleared only after the queries have succeeded, so a failing query leaves the old privileges
    // in the list.
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      const TRow& row = rows[i];
      TMetaObject* grantee = row.IsPublic ? GetPublicGrantee() : grantees[i];
      // Loading stops with an error instead of skipping the row, since a list that silently lacks
      // a grant would pass for complete.
      if (!grantee)
        throw EDatabaseError(
            QStringLiteral("Unknown grantee \"%1\" in the privileges of %2").arg(row.Grantee, objectName));
      const int kind = FindPrivilegeKind(this, row.Privilege);
      if (kind < 0)
        throw EDatabaseError(QStringLiteral("Unknown privilege %1 of \"%2\" on %3")
                                 .arg(row.Privilege, row.Grantee, objectName));
      AddLoadedPrivilege(list, object, grantee, kind, row.Grantable);
    }
  });
  FinishGrantsLoading(list);
}

namespace {
// Objects below the first OID the server hands out to user objects are built in (servers from 15
// no longer report a last system OID).
constexpr qint64 kPgLastBuiltInOID = 16383;
}  // namespace

void TPgDatabase::FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) {
  if (!grantee || !list || !AtLeast(9, 0)) return;
  // The class test also accepts the PUBLIC object of another database, which the pointer
  // comparison would miss.
  const bool isPublic = grantee == FPublicGrantee.get() || dynamic_cast<TPgPublicGrantee*>(grantee);
  // A role without an OID, such as one not created yet, cannot appear in an access list. The list
  // is left as it is, not cleared.
  if (!isPublic && grantee->GetOID() <= 0) return;
  // Every ACL of the database but those of built-in objects; a column's by its table and name.
  const QString sql =
      QStringLiteral(
          "SELECT a.catalog, a.oid, a.column_name, e.privilege_type, e.is_grantable FROM ("
          "SELECT 'pg_database' AS catalog, oid, NULL::name AS column_name, datacl AS acl FROM pg_database "
          "WHERE datname = current_database() "
          "UNION ALL SELECT 'pg_namespace', oid, NULL, nspacl FROM pg_namespace "
          "UNION ALL SELECT 'pg_tablespace', oid, NULL, spcacl FROM pg_tablespace "
          "UNION ALL SELECT 'pg_class', oid, NULL, relacl FROM pg_class WHERE oid > %2 "
          "UNION ALL SELECT 'pg_attribute', attrelid, attname, attacl FROM pg_attribute "
          "WHERE attacl IS NOT NULL AND attrelid > %2 "
          "UNION ALL SELECT 'pg_proc', oid, NULL, proacl FROM pg_proc WHERE oid > %2 "
          "UNION ALL SELECT 'pg_language', oid, NULL, lanacl FROM pg_language WHERE oid > %2"
          ") a CROSS JOIN LATERAL aclexplode(a.acl) e WHERE e.grantee = %1 ORDER BY 1, 2, 3, 4")
          .arg(isPublic ? QStringLiteral("0") : QString::number(grantee->GetOID()))
          .arg(std::max<qint64>(FLastSystemOID, kPgLastBuiltInOID));
  // Column is empty except for rows of pg_attribute, where OID is that of the table.
  struct TRow {
    QString Catalog;
    qint64 OID;
    QString Column;
    QString Privilege;
    bool Grantable;
  };
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    rows.push_back({query->GetString(QStringLiteral("catalog")), query->GetInt64(QStringLiteral("oid")),
                    query->GetString(QStringLiteral("column_name")),
                    query->GetString(QStringLiteral("privilege_type")),
                    query->GetBoolean(QStringLiteral("is_grantable"))});
  });
  // Finds the model's object for a row; null means the model does not hold it.
  const auto findObject = [&](const TRow& row) -> TMetaObject* {
    // The query reads only the row of the current database, so no OID needs comparing.
    if (row.Catalog == QLatin1String("pg_database")) return this;
    // Tablespaces belong to the server and not to this database, so they are searched in the
    // server's list.
    if (row.Catalog == QLatin1String("pg_tablespace")) {
      TMetaServer* server = GetMetaServer();
      TMetaObjectList* spaces = server ? server->GetTableSpaces() : nullptr;
      if (!spaces) return nullptr;
      for (int i = 0; i < spaces->GetCount(); ++i)
        if (TMetaObject* space = spaces->GetMetaItem(i); space && space->GetOID() == row.OID) return space;
      return nullptr;
    }
    if (row.Catalog == QLatin1String("pg_attribute")) {
      // A column has no OID of its own: the table is found by the OID and the column by its name.
      // A pg_class object without fields, such as a sequence, fails the cast and gives null.
      auto* table = dynamic_cast<TMetaFieldContainer*>(FindObjectByCatalog(QStringLiteral("pg_class"), row.OID));
      return table && table->GetFields() ? table->GetFields()->FindObject(row.Column) : nullptr;
    }
    return FindObjectByCatalog(row.Catalog, row.OID);
  };
  WithinUpdateOf(*list, [&] {
    list->Clear();
    for (const TRow& row : rows) {
      TMetaObject* object = findObject(row);
      // Objects the model does not hold are passed over without an error, while an unknown
      // privilege below stops the loading.
      if (!object) continue;
      const int kind = FindPrivilegeKind(this, row.Privilege);
      if (kind < 0)
        throw EDatabaseError(QStringLiteral("Unknown privilege %1 of \"%2\" on %3")
                                 .arg(row.Privilege, grantee->GetName(), object->GetFullName(0, true)));
      AddLoadedPrivilege(list, object, grantee, kind, row.Grantable);
    }
  });
  FinishGrantsLoading(list);
}

void TPgDatabase::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  const auto add = [&classes](TVGObjectClass cls) {
    // The class manager may return no class for a kind, and the base may have added some already;
    // neither a null nor a second entry gets in.
    if (cls && !classes.Contains(cls)) classes.Add(cls);
  };
  add(TPgDatabase::ClassRef());
  if (AtLeast(8, 0)) add(TPgTableSpace::ClassRef());
  if (AtLeast(7, 3)) add(TPgNameSpace::ClassRef());
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TDBACoreClassManagerMeta* m = manager->ClassMethods();
  add(m->GetTableClass());
  add(m->GetViewClass());
  add(m->GetGeneratorClass());
  // Schemas, functions and languages have privileges only from 7.3 on.
  if (AtLeast(7, 3)) {
    add(m->GetFunctionClass());
    add(m->GetLanguageClass());
  }
}

TVGObjectList* TPgDatabase::FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) {
  // Tablespaces are kept by the server, so its list is returned while connected. Otherwise the
  // base searches the database's own lists.
  if (itemClass && itemClass.InheritsFrom(TPgTableSpace::StaticClass()) && GetConnected())
    if (TMetaServer* server = GetMetaServer(); server && server->HasTableSpaces() && server->GetTableSpaces())
      return server->GetTableSpaces();
  return TMetaDatabase::FindChildListByItemClass(itemClass, searchUnions);
}

void TPgDatabase::GetErrorToken(const QString& message, QString& token, int& line, int& column,
                                int& position) {
  token.clear();
  // The message yields only the token; -1 tells the caller that line, column and position are
  // unknown.
  line = column = position = -1;
  ExtractPgErrorToken(message, token);
}

// ---------------------------------------------------------------------------------------------------
// Objects by catalog

TMetaObject* TPgDatabase::FindObjectByCatalog(const QString& catalog, qint64 oid) {
  // Catalogs use 0 for no object, so it must not match a new object whose OID is still 0.
  if (oid == 0) return nullptr;
  struct TCatalogClasses {
    const char* Catalog;
    std::vector<TVGObjectClass> Classes;
  };
  // The kinds each catalog holds, the more special before the more general.
  static const TCatalogClasses catalogs[] = {
      {"pg_trigger", {TMetaTrigger::ClassRef()}},
      {"pg_attribute", {TPgField::ClassRef()}},
      {"pg_namespace", {TMetaNameSpace::ClassRef()}},
      {"pg_rewrite", {TMetaRule::ClassRef()}},
      {"pg_class",
       {TMetaTable::ClassRef(), TMetaView::ClassRef(), TMetaGenerator::ClassRef(), TMetaIndex::ClassRef()}},
      {"pg_type",
       {TMetaDomain::ClassRef(), TPgEnumType::ClassRef(), TPgRangeType::ClassRef(),
        TPgComplexType::ClassRef(), TMetaType::ClassRef()}},
  };
  // OIDs are unique only within one catalog, so the catalog narrows the search to the classes it
  // can hold, tried in the order listed.
  for (const TCatalogClasses& entry : catalogs) {
    if (catalog != QLatin1String(entry.Catalog)) continue;
    for (const TVGObjectClass& cls : entry.Classes)
      if (TMetaObject* found = FindObjectByOID(cls, oid)) return found;
  }
  // Reached for a catalog not in the table, such as pg_proc, and also when none of the listed
  // classes has the OID.
  return FindChildByOID(oid);
}
