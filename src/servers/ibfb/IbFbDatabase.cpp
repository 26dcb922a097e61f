/*
 * Implements the Firebird database node of the metadata model, along with its server and schema
 * nodes. Connection facts live in the TIbFbHost behind GetIbFbHost, and the feature tests combine
 * its server kind, version, on-disk structure and dialects. Catalog reads go through ReadRows, and
 * the Execute helpers turn its rows into texts and lists. Character sets, default collations and
 * BLOB sub-types are cached for one connection: AfterConnect empties the caches and then reads the
 * database's defaults, which later calls rely on. A second host, used for monitoring, borrows the
 * connection options and is closed before a drop and on disconnecting.
 */
#include "IbFbDatabase.h"

#include "DBACoreClassManager.h"
#include "DBAIbFbSQLHost.h"
#include "DBAIbFbSQLUser.h"
#include "IbFbDataTypes.h"
#include "IbFbTables.h"
#include "IbFbZEngine.h"
#include "StringProcs.h"
#include "uDataFields.h"
#include "uLocalizer.h"
#include "uUnicode.h"
#include "uVersion.h"

#include <QRegularExpression>

namespace {

// The left join keeps the database row when its character set is null or has no match; only
// DEFCOLLATE is null then.
const QString kDefaultCharsetQuery = QStringLiteral(
    " select cast(1 as integer) as NN,  cast(d.rdb$character_set_name as varchar(64)) as DEFCHARSET,  "
    "cast(c.rdb$default_collate_name as varchar(64)) as DEFCOLLATE  from rdb$database d  left join "
    "rdb$character_sets c ON (d.rdb$character_set_name = c.rdb$character_set_name) ");
const QString kCharacterSetsQuery = QStringLiteral(
    "SELECT RDB$CHARACTER_SET_NAME as NAME\r\nFROM RDB$CHARACTER_SETS \r\nORDER BY RDB$CHARACTER_SET_NAME");
const QString kCollationsQuery = QStringLiteral(
    "SELECT C.RDB$COLLATION_NAME AS NAME\r\nFROM RDB$COLLATIONS C, RDB$CHARACTER_SETS S\r\nWHERE \r\n"
    "S.RDB$CHARACTER_SET_ID = C.RDB$CHARACTER_SET_ID AND\r\nS.RDB$CHARACTER_SET_NAME = :CHARSET\r\n"
    "ORDER BY C.RDB$COLLATION_NAME");
const QString kDefaultCollationQuery = QStringLiteral(
    "SELECT RDB$DEFAULT_COLLATE_NAME AS NAME\r\nFROM RDB$CHARACTER_SETS\r\nWHERE RDB$CHARACTER_SET_NAME = "
    ":CHARSET");
const QString kCharacterSetIdQuery = QStringLiteral(
    "SELECT RDB$CHARACTER_SET_ID AS ID\r\nFROM RDB$CHARACTER_SETS\r\nWHERE RDB$CHARACTER_SET_NAME = "
    ":CHARSET");
const QString kCollationIdQuery = QStringLiteral(
    "SELECT RDB$COLLATION_ID AS ID\r\nFROM RDB$COLLATIONS\r\nWHERE RDB$CHARACTER_SET_ID = :CHARSETID and "
    "RDB$COLLATION_NAME = :COLLATION");
// %1 takes a further condition, such as " AND RDB$TYPE < 2", or an empty text for the full list.
const QString kBlobSubTypesQuery = QStringLiteral(
    "SELECT RDB$TYPE_NAME as NAME, RDB$TYPE as ID\r\nFROM RDB$TYPES \r\nWHERE RDB$FIELD_NAME = "
    "'RDB$FIELD_SUB_TYPE'%1\r\nORDER BY RDB$TYPE");
// The order by dimension matters: the bounds text lists the dimensions by position, so 1:10,0:5
// and 0:5,1:10 are different arrays.
const QString kArrayBoundsQuery = QStringLiteral(
    " select d.RDB$LOWER_BOUND as arraylower,   d.rdb$upper_bound as arrayupper  from rdb$field_dimensions d "
    "where d.RDB$FIELD_NAME = :FIELDNAME  order by d.rdb$dimension ");

using TParamList = QList<QPair<QString, QString>>;

// A character set goes into DDL as a name: it must be a plain one.
QString CheckedCharsetName(const QString& name) {
  // A letter must come first, then letters, digits, underscores or dollar signs: "WIN1251" passes,
  // while an empty name or "UTF 8" throws.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!plain.match(name).hasMatch())
    throw EDatabaseError(QStringLiteral("\"%1\" is not the name of a character set").arg(name));
  return name;
}

QString InfoCaption(const char* key, const char* caption) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(caption));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbDatabase

void TIbFbDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TIbFbNameSpace::ClassRef());
  classes.Add(TIbFbRole::ClassRef());
  classes.Add(TIbFbDBFile::ClassRef());
  classes.Add(TIbFbDatabaseTrigger::ClassRef());
}

// Only the file list is made here; the trigger lists follow in CreateDatabaseLists. The type
// storage keeps a pointer back to this database, so it must not outlive it. The host may still be
// missing at this point, hence the test before the dialect is set.
TIbFbDatabase::TIbFbDatabase(TVGObject* parent)
    : TMetaDatabase(parent), FTypeStorage(std::make_unique<TIbFbTypeStorage>()) {
  FTypeStorage->SetDatabase(this);
  SetupChildList(true, FDBFiles, -1, false, TIbFbDBFiles::ClassRef(), TIbFbDBFile::ClassRef());
  UseUpperCase = true;
  LoaderFlag = true;
  if (TIbFbHost* host = GetIbFbHost()) host->SetConnectionDialect(TIbFbTypeStorage::IndexToDialect(2));
}

// The owned parts are released in the body, while this object is still a complete TIbFbDatabase;
// left to the members' own destruction, they would go later and in reverse order of declaration.
TIbFbDatabase::~TIbFbDatabase() {
  FMonitoringHost.reset();
  FDDLTriggers.reset();
  FDatabaseTriggers.reset();
  FTypeStorage.reset();
  FDBFiles.reset();
}

// Null both without a host and with a host of another class. The accessors below therefore test
// the result: getters fall back to an empty text, 0, TCP or dialect 3, and the host part of a
// setter is skipped.
TIbFbHost* TIbFbDatabase::GetIbFbHost() {
  return dynamic_cast<TIbFbHost*>(GetHost());
}

// --- Connection facts

QString TIbFbDatabase::GetHostName() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetHostName() : QString();
}

// The options are what the next connect applies: host name and file go there as well as to the
// connection.
void TIbFbDatabase::SetHostName(const QString& value) {
  if (TConnectionOptions* options = GetConnectionOptions()) options->SetHost(value);
  if (TIbFbHost* host = GetIbFbHost()) host->SetHostName(value);
}

QString TIbFbDatabase::GetDatabaseFile() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetConnectionDatabase() : QString();
}

void TIbFbDatabase::SetDatabaseFile(const QString& value) {
  if (TConnectionOptions* options = GetConnectionOptions()) options->SetDatabase(value);
  if (TIbFbHost* host = GetIbFbHost()) host->SetConnectionDatabase(value);
}

QString TIbFbDatabase::GetRoleName() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetRoleName() : QString();
}

void TIbFbDatabase::SetRoleName(const QString& value) {
  if (TIbFbHost* host = GetIbFbHost()) host->SetRoleName(value);
}

QString TIbFbDatabase::GetClientLibName() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetClientLibName() : QString();
}

void TIbFbDatabase::SetClientLibName(const QString& value) {
  if (TIbFbHost* host = GetIbFbHost()) host->SetClientLibName(value);
}

TIbFbNetProtocol TIbFbDatabase::GetProtocol() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetProtocol() : npTCP;
}

int TIbFbDatabase::GetPageSize() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetDBPageSize() : 0;
}

void TIbFbDatabase::SetPageSize(int value) {
  if (TIbFbHost* host = GetIbFbHost()) host->SetDBPageSize(value);
}

QString TIbFbDatabase::GetDefaultCharset() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetDBCharSet() : QString();
}

// An equal value changes nothing. The host takes a new value on all servers, but change 102 is
// recorded only when the 3.0 version test passes; on older servers the new value leaves no
// recorded change.
void TIbFbDatabase::SetDefaultCharset(const QString& value) {
  TIbFbHost* host = GetIbFbHost();
  if (!host || host->GetDBCharSet() == value) return;
  host->SetDBCharSet(value);
  if (IsServerVersion(3, 0, 0, 0)) PropertyChanged(102);
}

int TIbFbDatabase::GetConnectionDialect() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetConnectionDialect() : 3;
}

// The fallback is 0 here but 3 for the connection dialect. Without a host, tests for database
// dialect 3 such as SupportsBigInt and IsCaseSensitive therefore fail, while NeedsQuoting still
// asks the framework.
int TIbFbDatabase::GetDatabaseDialect() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetDatabaseDialect() : 0;
}

TVGVersion* TIbFbDatabase::GetODSVersion() {
  TIbFbHost* host = GetIbFbHost();
  return host ? host->GetODSVersion() : nullptr;
}

int TIbFbDatabase::GetDialectIndex() {
  return TIbFbTypeStorage::DialectToIndex(GetConnectionDialect());
}

// The name of the database doubles as its file, so a rename also reaches the connection options
// and the host.
void TIbFbDatabase::NameChanged() {
  TMetaDatabase::NameChanged();
  SetDatabaseFile(GetName());
}

// --- Versions and features

bool TIbFbDatabase::IsFirebirdServer() {
  TIbFbHost* host = GetIbFbHost();
  return host && host->IsFirebird();
}

// This test and the ones up to 2.5 ask for the server kind first: a server that is not Firebird
// fails them whatever its version number.
bool TIbFbDatabase::IsFirebirdVersion10() {
  return IsFirebirdServer() && IsServerVersion(1, 0, 0, 0);
}

bool TIbFbDatabase::IsFirebirdVersion15() {
  return IsFirebirdServer() && IsServerVersion(1, 5, 0, 0);
}

bool TIbFbDatabase::IsFirebirdVersion20() {
  return IsFirebirdServer() && IsServerVersion(2, 0, 0, 0);
}

bool TIbFbDatabase::IsFirebirdVersion21() {
  return IsFirebirdServer() && IsServerVersion(2, 1, 0, 0);
}

bool TIbFbDatabase::IsFirebirdVersion25() {
  return IsFirebirdServer() && IsServerVersion(2, 5, 0, 0);
}

bool TIbFbDatabase::IsOds111() {
  TIbFbHost* host = GetIbFbHost();
  return host && host->IsODSVersion(11, 1);
}

// The server version alone is not enough: a database file keeps the on-disk structure it was
// created with, so a 2.1 server can have an older file open that lacks the newer catalog columns.
bool TIbFbDatabase::SupportsRelationType() {
  return IsFirebirdVersion21() && IsOds111();
}

bool TIbFbDatabase::SupportsMonitoring() {
  return SupportsRelationType() && (!IsEmbeddedServer() || IsFirebirdVersion25());
}

// Asks for the dialect of the database, not of the connection: a dialect 1 connection to a dialect
// 3 database still gets BIGINT.
bool TIbFbDatabase::SupportsBigInt() {
  return IsFirebirdVersion15() && GetDatabaseDialect() == 3;
}

bool TIbFbDatabase::IsEmbeddedServer() {
  TIbFbHost* host = GetIbFbHost();
  return host && host->IsEmbeddedServer();
}

// --- Dialect

void TIbFbDatabase::GetIdentStartChars(TCharSet& chars) {
  chars = TCharSet();
  chars.AddRange(u'A', u'Z');
}

void TIbFbDatabase::GetIdentChars(TCharSet& chars) {
  TMetaDatabase::GetIdentChars(chars);
  chars.Add(QLatin1Char('$'));
}

// In dialect 1 double quotes enclose a string, so a quoted name would be read as a literal. One
// side in dialect 1 is enough to rule quoting out.
bool TIbFbDatabase::NeedsQuoting(const QString& name) {
  if (GetDatabaseDialect() == 1 || GetConnectionDialect() == 1) return false;
  return TMetaDatabase::NeedsQuoting(name);
}

bool TIbFbDatabase::IsCaseSensitive() {
  return GetDatabaseDialect() == 3 && GetConnectionDialect() == 3;
}

bool TIbFbDatabase::ClassHasOID(TVGObjectClass cls, bool exact) {
  return TMetaDatabase::ClassHasOID(cls, exact) || (cls && cls.InheritsFrom(TIbFbProcess::StaticClass()));
}

// Leaves the text empty without an object or where the server has no COMMENT statement, so callers
// must expect an empty result.
void TIbFbDatabase::BuildCommentStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object || !SupportsCommentStatement()) return;
  QString keyword, name, comment;
  object->GetTypeKeyword(3, keyword);
  GetObjectSQLName(object, true, name);
  object->GetCommentText(comment);
  // The three texts are filled in by one arg call, so a "%1" inside the user's comment is not
  // taken for a placeholder. The outer apostrophes of the literal come from the pattern.
  text = QStringLiteral("COMMENT ON %1 %2\r\n  IS '%3';").arg(keyword, name, QuoteStringLiteral(comment));
}

void TIbFbDatabase::GetDataTypeNames(TWideStrings* strings) {
  GetDataTypeNamesFor(strings, TVGObjectClass());
}

void TIbFbDatabase::GetDataTypeNamesFor(TWideStrings* strings, TVGObjectClass dataTypeClass) {
  if (!strings) return;
  strings->Clear();
  strings->AddStrings(IbFbBaseTypes);
  // Dialect 1 has no TIME (its DATE holds the time too): the server refuses the name there.
  if (GetDatabaseDialect() == 1 || GetConnectionDialect() == 1)
    strings->Delete(strings->IndexOf(QStringLiteral("TIME")));
  // Positions count from 0, so BIGINT becomes the third name. The insertion comes after the
  // removal of TIME, and its place refers to the shortened list in dialect 1.
  if (SupportsBigInt()) strings->Insert(2, QStringLiteral("BIGINT"));
  if (IsServerVersion(3, 0, 0, 0)) strings->Add(QStringLiteral("BOOLEAN"));
  // CSTRING is offered for external-function parameters only. The class is tested first because
  // GetDataTypeNames passes an empty one.
  if (dataTypeClass && dataTypeClass.InheritsFrom(TIbFbUDFParameterDataType::StaticClass()))
    strings->Add(QStringLiteral("CSTRING"));
}

// The order of the tests matters: the procedure parameter type derives from
// TIbFbDataTypeWithDomain, so testing the base first would offer domains to parameters before 2.1.
// Types that cannot name a domain get an empty list; an empty class gets the framework's full
// answer.
void TIbFbDatabase::GetUserTypeClassesFor(TVGClassList& classes, TVGObjectClass dataTypeClass) {
  classes.Clear();
  if (!dataTypeClass) {
    GetUserTypeClasses(classes);
  } else if (dataTypeClass.InheritsFrom(TIbFbProcedureParameterDataType::StaticClass())) {
    if (IsFirebirdVersion21()) GetUserTypeClasses(classes);
  } else if (dataTypeClass.InheritsFrom(TIbFbDataTypeWithDomain::StaticClass())) {
    GetUserTypeClasses(classes);
  }
}

void TIbFbDatabase::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  SetupChildList(true, FDatabaseTriggers, -1, false, TIbFbDatabaseTriggers::ClassRef(),
                 TIbFbDatabaseTrigger::ClassRef());
  SetupChildList(SupportsDDLTriggers(), FDDLTriggers, -1, false, TIbFbDDLTriggers::ClassRef(),
                 TIbFbDDLTrigger::ClassRef());
}

bool TIbFbDatabase::GetErrorToken(const QString& message, int& line, int& column) {
  static const QRegularExpression position(QStringLiteral("\\s*line (\\d+), column (\\d+)"));
  const QRegularExpressionMatch match = position.match(message);
  if (!match.hasMatch()) return false;
  bool ok = false;
  line = match.captured(1).toInt(&ok);
  if (!ok) line = -1;
  column = match.captured(2).toInt(&ok);
  if (!ok) column = -1;
  return true;
}

// Same version condition as the BOOLEAN entry of the type list; the two and GetFalseLiteral must
// change together.
void TIbFbDatabase::GetTrueLiteral(QString& text) {
  if (IsServerVersion(3, 0, 0, 0))
    text = QStringLiteral("TRUE");
  else
    TMetaDatabase::GetTrueLiteral(text);
}

void TIbFbDatabase::GetFalseLiteral(QString& text) {
  if (IsServerVersion(3, 0, 0, 0))
    text = QStringLiteral("FALSE");
  else
    TMetaDatabase::GetFalseLiteral(text);
}

// --- Scripts

void TIbFbDatabase::GetDefinition(QString& text) {
  // The prefix of the only protocol in use (TCP/IP).
  const QString prefix = IbFbProtocolPrefixFormats.value(int(GetProtocol())).arg(GetHostName());
  TConnectionOptions* options = GetConnectionOptions();
  const QString user = options ? options->GetLogin() : QString();
  // The password appears as ten asterisks, so this text is for display and cannot recreate the
  // database with its real password. DefaultCharacterSet is the value read from the catalog on
  // connecting, not the one SetDefaultCharset puts into the host.
  text = QStringLiteral(
             "CREATE DATABASE %1\r\nUSER %2 PASSWORD '%3'\r\nPAGE_SIZE %4\r\nDEFAULT CHARACTER SET %5;")
             .arg(QuoteSQLString(prefix + GetDatabaseFile()), QuoteSQLString(user), QString(10, u'*'))
             .arg(GetPageSize())
             .arg(DefaultCharacterSet);
}

// The name goes into the statement unquoted, which is why it is checked. An empty character set
// throws EDatabaseError instead of yielding a broken statement.
void TIbFbDatabase::GetAlterScript(QString& text) {
  text = QStringLiteral("ALTER DATABASE\r\n  SET DEFAULT CHARACTER SET %1")
             .arg(CheckedCharsetName(GetDefaultCharset().trimmed()));
}

// A new database has nothing to connect to yet, so no script can run: the host creates it. An
// existing one takes the framework's way with its recorded changes.
void TIbFbDatabase::ApplyChanges() {
  if (!IsNew()) {
    TMetaDatabase::ApplyChanges();
    return;
  }
  TIbFbHost* host = GetIbFbHost();
  if (!host) throw EDatabaseError(QStringLiteral("The database has no Firebird host"));
  host->CreateDatabase();
}

// The monitoring host goes first, because Firebird refuses to drop a database that another
// connection is using. The engine drops before the framework does, so an exception from the engine
// leaves the framework's part undone.
void TIbFbDatabase::Drop(bool cascade, bool& done) {
  DisconnectMonitoringHost();
  TEngConnection* connection = GetHost() ? GetHost()->GetConnection() : nullptr;
  if (!connection) throw EDatabaseError(QStringLiteral("The database has no connection"));
  connection->DropDatabase();
  TMetaDatabase::Drop(cascade, done);
  // The engine dropped the database: that is the drop, whatever script the framework had.
  done = true;
}

void TIbFbDatabase::GetInfoText(QString& text) {
  TConnectionOptions* options = GetConnectionOptions();
  if (IsEmbeddedServer()) {
    text.clear();
    AppendInfoLine(text, InfoCaption("langAlias", "Alias"), GetAlias());
    AppendInfoLine(text, InfoCaption("langDatabaseName", "Database name"),
                   options ? options->GetDatabase() : QString());
    AppendInfoLine(text, InfoCaption("langServer", "Server"),
                   QStringLiteral("%1 %2").arg(InfoCaption("langEmbeddedServer", "Embedded server"),
                                               GetServerVersionText()));
  } else {
    TMetaDatabase::GetInfoText(text);
    AppendInfoLine(text, InfoCaption("langRole", "Role"), GetRoleName());
  }
  // What follows comes from the open database, so an unconnected one ends here with its connection
  // lines only.
  if (!GetConnected()) return;
  TVGVersion* ods = GetODSVersion();
  AppendInfoLine(text, InfoCaption("langODSVersion", "ODS version"), ods ? ods->GetText() : QString());
  const QString charset = GetDefaultCharset();
  AppendInfoLine(text, InfoCaption("langCharset", "Character set"),
                 charset.isEmpty() ? QStringLiteral("NONE") : charset);
  AppendInfoLine(text, InfoCaption("langSQLDialect", "SQL dialect"), QString::number(GetDatabaseDialect()));
}

// --- Catalog reads

void TIbFbDatabase::ReadRows(const QString& sql, const TParamList& params,
                             const std::function<void(TEngQuery*)>& row) {
  // Without a connection the callback is not called and no error is raised. Callers see the same
  // as for a query without rows, which is why the caches must check the connection before they
  // remember an empty answer.
  if (!GetConnected()) return;
  TOwned<TEngQuery> query = CreateQuery();
  if (!query) return;
  query->SetSQL(sql);
  for (const auto& [name, value] : params) query->Params().CreateParam(name, ptInput)->SetValue(value);
  // A transaction is started, and later committed, only when none is running; one opened by the
  // caller is left alone.
  const bool started = !InTransaction();
  if (started) StartTransaction();
  try {
    query->Open();
    while (!query->GetEof()) {
      // The callback gets the live query standing on the current row. It may read columns but must
      // not move or close the query, since this loop does the stepping.
      row(query.get());
      query->Next();
    }
    if (query->GetActive()) query->Close();
  } catch (...) {
    // The query is released before the commit on both paths, so no open cursor is left when the
    // transaction ends. The commit on failure closes the transaction started here; the error then
    // goes on to the caller.
    query.reset();
    if (started) Commit();
    throw;
  }
  query.reset();
  if (started) Commit();
}

// Keeps the column of the first row and passes over the others. The text stays empty when there is
// no row or no connection.
void TIbFbDatabase::ExecuteScalar(const QString& sql, const QString& column, QString& text,
                                  const TParamList& params) {
  text.clear();
  bool first = true;
  ReadRows(sql, params, [&](TEngQuery* query) {
    if (first) query->GetFieldAsString(column, text);
    first = false;
  });
}

// GEN_ID with a step of 0 returns the current value without advancing the sequence. False means no
// connection or no permission, with value untouched; other errors are thrown, and so is a text
// that is no 64-bit number.
bool TIbFbDatabase::ReadSequenceValue(const QString& name, qint64& value) {
  if (!GetConnected()) return false;
  QString text;
  try {
    // A sequence name cannot be a query parameter, so it is quoted into the statement.
    ExecuteScalar(QStringLiteral("SELECT GEN_ID(%1, 0) AS CURRENT_POSITION FROM RDB$DATABASE")
                      .arg(QuoteIdentifier(name)),
                  QStringLiteral("CURRENT_POSITION"), text);
  } catch (const Exception& error) {
    if (IsIbFbNoPermissionError(error)) return false;
    throw;
  }
  bool ok = false;
  const qint64 read = text.trimmed().toLongLong(&ok);
  if (!ok)
    throw EDatabaseError(QStringLiteral("The value of the sequence %1 could not be read: \"%2\"")
                             .arg(QuoteIdentifier(name), text));
  value = read;
  return true;
}

// Makes one text per row: columns holding "A" and "B" with the separator "." give "A.B". The
// separator is not escaped inside values, so callers that split the text again need one the values
// cannot contain.
void TIbFbDatabase::ExecuteRowList(QStringList& list, const QString& sql, const QString& separator,
                                   const QStringList& columns, const TParamList& params) {
  list.clear();
  ReadRows(sql, params, [&](TEngQuery* query) {
    QStringList values;
    for (const QString& column : columns) values << query->GetString(column);
    list << values.join(separator);
  });
}

// The two lists run in parallel: the same index belongs to the same row, so neither may be sorted
// or filtered alone.
void TIbFbDatabase::ExecuteNameIdList(QStringList& names, QList<int>& ids, const QString& sql,
                                      const TParamList& params) {
  names.clear();
  ids.clear();
  ReadRows(sql, params, [&](TEngQuery* query) {
    names << query->GetString(QStringLiteral("NAME"));
    ids << query->GetIntegerDef(QStringLiteral("ID"), 0);
  });
}

void TIbFbDatabase::ExecuteNameList(QStringList& names, const QString& sql, const QString& column,
                                    const TParamList& params) {
  names.clear();
  // A blank leading a quoted name is part of it; CHAR columns pad the end only.
  ReadRows(sql, params, [&](TEngQuery* query) { names << IbFbRowName(query, column); });
}

// Both values are emptied first, so a read without a connection does not leave those of an earlier
// database behind.
void TIbFbDatabase::LoadDefaultCharacterSet() {
  DefaultCharacterSet.clear();
  DefaultCollation.clear();
  bool first = true;
  ReadRows(kDefaultCharsetQuery, {}, [&](TEngQuery* query) {
    if (!first) return;
    first = false;
    DefaultCharacterSet = query->GetString(QStringLiteral("DEFCHARSET")).trimmed();
    DefaultCollation = query->GetString(QStringLiteral("DEFCOLLATE")).trimmed();
  });
}

void TIbFbDatabase::GetCharacterSetNames(QStringList& names) {
  if (FCharacterSetNames.isEmpty())
    ExecuteNameList(FCharacterSetNames, kCharacterSetsQuery, QStringLiteral("NAME"));
  names = FCharacterSetNames;
  // The empty entry goes into the caller's copy, not the cache. In the cache it would make a list
  // read without a connection look filled, and the names would not be read again before the next
  // connect.
  names << QString();
}

// Read from the server on each call. An empty character set stands for the database's default, and
// the list ends with an empty entry even when nothing was found.
void TIbFbDatabase::GetCollationNames(const QString& characterSet, QStringList& names) {
  const QString charset = characterSet.isEmpty() ? DefaultCharacterSet : characterSet;
  ExecuteNameList(names, kCollationsQuery, QStringLiteral("NAME"), {{QStringLiteral("CHARSET"), charset}});
  names << QString();
}

void TIbFbDatabase::GetDefaultCollationOf(const QString& characterSet, QString& collation) {
  // Found by key, not by content: a character set without a default collation is cached as an
  // empty text and not queried again.
  if (const auto cached = FDefaultCollations.constFind(characterSet);
      cached != FDefaultCollations.constEnd()) {
    collation = *cached;
    return;
  }
  ExecuteScalar(kDefaultCollationQuery, QStringLiteral("NAME"), collation,
                {{QStringLiteral("CHARSET"), characterSet}});
  collation = collation.trimmed();
  // Without a connection the answer is empty merely because nothing was read; storing it would
  // hide the real collation until the next connect.
  if (GetConnected()) FDefaultCollations.insert(characterSet, collation);
}

// Gives 0 when no row matches or nothing could be read. Since 0 is also the id of the NONE
// character set, the result alone does not show that a name exists.
int TIbFbDatabase::GetCharacterSetId(const QString& name) {
  QString id;
  ExecuteScalar(kCharacterSetIdQuery, QStringLiteral("ID"), id, {{QStringLiteral("CHARSET"), name}});
  return id.trimmed().toInt();
}

// Collation ids count within a character set, so the set's id is looked up first and the same id
// may belong to collations of different sets.
int TIbFbDatabase::GetCollationId(const QString& characterSet, const QString& collation) {
  QString id;
  ExecuteScalar(kCollationIdQuery, QStringLiteral("ID"), id,
                {{QStringLiteral("CHARSETID"), QString::number(GetCharacterSetId(characterSet))},
                 {QStringLiteral("COLLATION"), collation}});
  return id.trimmed().toInt();
}

// The short list holds the types below 2, which includes negative user-defined ones, and is
// queried on each call. The full list comes from the cache and is empty until a connected call has
// filled it.
void TIbFbDatabase::GetBlobSubTypes(QStringList& names, QList<int>& ids, bool all) {
  if (!all) {
    ExecuteNameIdList(names, ids, kBlobSubTypesQuery.arg(QStringLiteral(" AND RDB$TYPE < 2")));
    for (QString& name : names) name = name.trimmed();
    return;
  }
  if (!FBlobSubTypesRead && GetConnected()) {
    ExecuteNameIdList(FBlobSubTypeNames, FBlobSubTypeIds, kBlobSubTypesQuery.arg(QString()));
    for (QString& name : FBlobSubTypeNames) name = name.trimmed();
    // Set last, so a read that throws is tried again on the next call. A flag rather than an
    // emptiness test lets an empty list count as read.
    FBlobSubTypesRead = true;
  }
  names = FBlobSubTypeNames;
  ids = FBlobSubTypeIds;
}

// Builds one lower:upper pair per dimension and joins them with commas: rows (1, 10) and (0, 5)
// give "1:10,0:5", which then goes to BracketText. The field source is trimmed because catalog
// names may come padded with blanks.
void TIbFbDatabase::GetArrayBounds(const QString& fieldSource, QString& bounds) {
  QStringList dimensions;
  ReadRows(kArrayBoundsQuery, {{QStringLiteral("FIELDNAME"), fieldSource.trimmed()}}, [&](TEngQuery* query) {
    dimensions << QStringLiteral("%1:%2").arg(query->GetString(QStringLiteral("arraylower")).trimmed(),
                                              query->GetString(QStringLiteral("arrayupper")).trimmed());
  });
  bounds = TIbFbTypeStorage::BracketText(dimensions.join(u','));
}

// A procedure or trigger body contains semicolons, which would end the statement early in a
// script. The ^ appended here must be the terminator that GetSetTermStatement(true) announces.
void TIbFbDatabase::WrapInSetTerm(const QString& text, QString& result) {
  result = QStringList{TIbFbTypeStorage::GetSetTermStatement(true), QString(), text + u'^', QString(),
                       TIbFbTypeStorage::GetSetTermStatement(false)}
               .join(QStringLiteral("\r\n"));
}

// Creates the host on first use, then reconnects it with the current options on each call, so a
// caller still using the pointer from an earlier call loses its open connection. The database
// keeps ownership. The result is null without a class manager and unconnected while the database
// is.
THost* TIbFbDatabase::GetMonitoringHost() {
  if (!FMonitoringHost) {
    TDBACoreClassManager* manager = GetClassManager();
    if (!manager) return nullptr;
    FMonitoringHost = manager->ClassMethods()->CreateHost(this);
  }
  DisconnectMonitoringHost();
  if (TConnectionOptions* options = GetConnectionOptions())
    FMonitoringHost->GetConnectionOptions()->Assign(options);
  if (GetConnected()) FMonitoringHost->Connect(true);
  return FMonitoringHost.get();
}

void TIbFbDatabase::DisconnectMonitoringHost() {
  if (FMonitoringHost && FMonitoringHost->GetConnected()) FMonitoringHost->Disconnect();
}

void TIbFbDatabase::SetupSecurityService(TIbFbServiceSettings& settings, bool securityService) {
  TConnectionOptions* options = GetConnectionOptions();
  const int port = options ? options->GetPort() : 0;
  settings.ServerName = GetHostName();
  // The default port 3050 and an unset port are left out: host "srv" with port 3051 gives
  // "srv/3051", with 3050 just "srv".
  if (port > 0 && port != 3050) settings.ServerName += u'/' + QString::number(port);
  settings.WindowsAuth = options && options->GetIsWindowsAuth();
  settings.LibraryName = GetClientLibName();
  settings.Protocol = npTCP;
  settings.Params.clear();
  // Windows authentication leaves user and password empty, yet both parameters are still added.
  const QString user = settings.WindowsAuth || !options ? QString() : options->GetLogin();
  const QString password = settings.WindowsAuth || !options ? QString() : options->GetPassword();
  settings.Params.append({QStringLiteral("user_name"), user});
  settings.Params.append({QStringLiteral("password"), password});
  const QString role = GetRoleName();
  // SQLRole is filled for the security service only, while the sql_role_name parameter below is
  // added for both uses whenever a role is set.
  settings.SQLRole = securityService ? role : QString();
  if (!role.isEmpty()) settings.Params.append({QStringLiteral("sql_role_name"), role});
}

// The caches describe the catalog of the previous connection and may belong to another server, so
// they are emptied before anything reads them. The defaults come last because they need the open
// connection.
void TIbFbDatabase::AfterConnect() {
  TMetaDatabase::AfterConnect();
  FCharacterSetNames.clear();
  FBlobSubTypeNames.clear();
  FBlobSubTypeIds.clear();
  FBlobSubTypesRead = false;
  FDefaultCollations.clear();
  LoadDefaultCharacterSet();
}

void TIbFbDatabase::BeforeDisconnect() {
  TMetaDatabase::BeforeDisconnect();
  DisconnectMonitoringHost();
}

// ---------------------------------------------------------------------------------------------------
// TIbFbServer

void TIbFbServer::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TIbFbDatabase::ClassRef());
  classes.Add(TIbFbUser::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// TIbFbNameSpace

void TIbFbNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  for (const TVGObjectClass cls :
       {TIbFbDomain::ClassRef(), TIbFbTable::ClassRef(), TIbFbView::ClassRef(), TIbFbProcedure::ClassRef(),
        TIbFbGenerator::ClassRef(), TIbFbException::ClassRef(), TIbFbUDF::ClassRef()})
    classes.Add(cls);
  // Packages exist from Firebird 3.0 on. The constructor of TIbFbNameSpace applies the same limit
  // to its lists, so the two conditions must change together.
  if (serverVersion >= PackVersionNumber(3, 0, 0, 0)) {
    classes.Add(TIbFbPackage::ClassRef());
    classes.Add(TIbFbPackageBody::ClassRef());
  }
}

TIbFbNameSpace::TIbFbNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made only the lists of its own answers; the kinds this schema keeps come now.
  CreateNameSpaceLists();
  // On older servers both package lists stay null, and code using them has to test for that, as
  // Assign does.
  if (!IsServerVersion(3, 0, 0, 0)) return;
  SetupChildList(true, FPackages, -1, false, TIbFbPackages::ClassRef(), TIbFbPackage::ClassRef());
  SetupChildList(true, FPackageBodies, -1, false, TIbFbPackageBodies::ClassRef(),
                 TIbFbPackageBody::ClassRef());
}

TIbFbNameSpace::~TIbFbNameSpace() {
  FPackageBodies.reset();
  FPackages.reset();
}

// After the framework's part, copies the package lists. A list this schema does not have is
// skipped, and one the source lacks is cleared: copying a 2.5 schema into a 3.0 one leaves no old
// packages behind. A source of another class or the object itself ends the copy early.
void TIbFbNameSpace::Assign(TObject* source) {
  TMetaNameSpace::Assign(source);
  auto* other = dynamic_cast<TIbFbNameSpace*>(source);
  if (!other || other == this) return;
  const std::pair<TMetaObjectList*, TMetaObjectList*> lists[] = {
      {FPackages.get(), other->FPackages.get()}, {FPackageBodies.get(), other->FPackageBodies.get()}};
  for (const auto& [mine, theirs] : lists) {
    if (!mine) continue;
    if (theirs)
      mine->Assign(theirs);
    else
      mine->Clear();
  }
}
