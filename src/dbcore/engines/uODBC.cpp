#include "uODBC.h"

#include "StringProcs.h"
#include "uConnectTimeout.h"
#include "uFieldTypeKinds.h"
#include "uRecordTextArena.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include <langinfo.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must use 2-byte wide characters");
static_assert(std::is_same_v<SQLLEN, long> && std::is_same_v<SQLULEN, unsigned long>,
              "the ODBC length types must be those the header declares");

namespace {

// Text and binary columns longer than this are read piece by piece instead of being bound.
constexpr qint64 kMaxBoundChars = 4000;
// Bytes (UTF-8) an output or in-out parameter's value may have.
constexpr int kOutputParamBytes = 32000;
// Bytes of bound buffers one block of rows may take.
constexpr qint64 kBlockBytes = 1 << 20;
// Piece size of long values read with SQLGetData.
constexpr SQLLEN kPieceBytes = 32768;
// Characters bound for the text of a time or time stamp: room for any fraction a driver writes
// (DB2 has twelve digits) and a time zone.
constexpr SQLLEN kDateTimeTextChars = 48;
// Characters bound for a BIT column's text: psqlODBC reports PostgreSQL's bit(n) as BIT too, and
// a longer bit string is read again whole from its row.
constexpr SQLLEN kBitTextChars = 64;

// Type codes of the DB2 CLI driver outside the standard set (reported unless LongDataCompat is
// set), and of other drivers' long types.
constexpr SQLSMALLINT kSQLLongVarGraphic = -97;
constexpr SQLSMALLINT kSQLBlob = -98;
constexpr SQLSMALLINT kSQLClob = -99;
constexpr SQLSMALLINT kSQLDBClob = -350;
constexpr SQLSMALLINT kSQLXML = -370;

}  // namespace

TFieldType ODBCFieldType(short sqlType) {
  switch (sqlType) {
    case SQL_BIT:
      return ftBoolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return ftSmallint;
    case SQL_INTEGER:
      return ftInteger;
    case SQL_BIGINT:
      return ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // Exact: the digits as the server writes them.
      return ftFMTBcd;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return ftDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      // The driver's text, with every fraction digit: the ODBC structures stop at nanoseconds
      // (times at seconds), and a TIMESTAMP(12) must arrive whole, as the native drivers give it.
      return ftWideString;
    case SQL_BINARY:
    case SQL_VARBINARY:
      return ftVarBytes;
    case SQL_LONGVARBINARY:
    case kSQLBlob:
      return ftBlob;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case kSQLLongVarGraphic:
    case kSQLClob:
    case kSQLDBClob:
    case kSQLXML:
      return ftWideMemo;
    default:
      return ftWideString;
  }
}

namespace {

bool IsTimeOrTimeStampType(SQLSMALLINT type) {
  return type == SQL_TYPE_TIME || type == SQL_TIME || type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP;
}

const SQLWCHAR* W(const QString& text) {
  return reinterpret_cast<const SQLWCHAR*>(text.utf16());
}

// A driver's text of a name or message: up to its terminator within the length the driver
// answers, which may be longer than the text (SQLite ODBC answers a name's length in UTF-8 bytes,
// and "äbc" would arrive with a NUL character after it).
QString FromW(const SQLWCHAR* text, qsizetype chars) {
  qsizetype length = 0;
  while (length < chars && text[length] != 0) ++length;
  return QString(reinterpret_cast<const QChar*>(text), length);
}

#if defined(__SANITIZE_ADDRESS__)
// MariaDB Connector/ODBC loses a small block of every connect; what drivers allocate while
// connecting is theirs to free.
using TDriverConnectAllocations = __lsan::ScopedDisabler;
#else
struct TDriverConnectAllocations {
  TDriverConnectAllocations() {}
};
#endif

bool Succeeded(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

std::vector<TODBCDiagRecord> DiagRecords(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::vector<TODBCDiagRecord> records;
  if (!handle) return records;
  for (SQLSMALLINT i = 1; i < 64; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::vector<SQLWCHAR> message(1024);
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                  SQLSMALLINT(message.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
      message.resize(size_t(length) + 1);
      rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(), SQLSMALLINT(message.size()),
                          &length);
    }
    if (!Succeeded(rc)) break;
    TODBCDiagRecord record;
    record.SQLState = FromW(state, 5);
    record.NativeError = int(native);
    record.Message =
        FromW(message.data(), std::min<qsizetype>(length, qsizetype(message.size()) - 1)).trimmed();
    records.push_back(std::move(record));
  }
  return records;
}

EODBCError MakeError(SQLSMALLINT handleType, SQLHANDLE handle, const QString& context) {
  std::vector<TODBCDiagRecord> records = DiagRecords(handleType, handle);
  if (records.empty())
    return EODBCError(QStringLiteral("%1 failed without a diagnostic record").arg(context));
  const TODBCDiagRecord& first = records.front();
  QString message = first.Message.isEmpty() ? context : first.Message;
  message += QStringLiteral(" (SQLSTATE %1, native error %2)").arg(first.SQLState).arg(first.NativeError);
  return EODBCError(message, first.SQLState, first.NativeError, std::move(records));
}

// A driver without wide functions gets its texts from the driver manager, converted to and from
// the character set of the locale at connect time. Under the C locale that is ASCII, and every
// other character arrives cut to its low byte ("日" stored as "å"). UTF-8 carries every
// character and leaves ASCII texts as they were, so an ASCII locale's character handling is
// widened to it before a connection is made; any other locale is the user's choice and stays.
void WidenAsciiCharacterSet() {
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset) return;
  const bool ascii = std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "ASCII") == 0 ||
                     std::strcmp(codeset, "US-ASCII") == 0;
  if (ascii) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The process's ODBC environment (ODBC 3 behaviour), made on first use.
SQLHENV Environment() {
  struct TEnvironment {
    SQLHENV Handle = SQL_NULL_HENV;
    TEnvironment() {
      if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Handle))) {
        Handle = SQL_NULL_HENV;
        return;
      }
      SQLSetEnvAttr(Handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~TEnvironment() {
      if (Handle) SQLFreeHandle(SQL_HANDLE_ENV, Handle);
    }
  };
  static TEnvironment environment;
  if (!environment.Handle)
    throw EODBCError(QStringLiteral("The ODBC driver manager could not be initialised"));
  return environment.Handle;
}

bool IsSecretAttribute(const QString& name) {
  static const QStringList names = {"PWD", "PASSWORD", "PASSWD", "AUTHPASS", "PROXYPASS", "SSLPASSWORD"};
  return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Errors and connection strings

bool EODBCError::IsCancel() const {
  return FSQLState == u"HY008" || FSQLState == u"57014" || FSQLState == u"70100";
}

QString ODBCQuoteValue(const QString& value) {
  // Plain values stay plain: some drivers take braces literally in attributes other than PWD.
  const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                     (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
  if (plain) return value;
  QString escaped = value;
  escaped.replace(u'}', QStringLiteral("}}"));
  return u'{' + escaped + u'}';
}

QString ODBCAttribute(const QString& name, const QString& value) {
  return name + u'=' + ODBCQuoteValue(value);
}

namespace {

// Calls visit(nameStart, nameEnd, valueStart, valueEnd) for each attribute; a braced value runs to
// its closing brace ("}}" stands for one "}").
template <typename Visit>
void ScanConnectionString(const QString& text, Visit visit) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const qsizetype nameStart = i;
    while (i < n && text[i] != u'=' && text[i] != u';') ++i;
    const qsizetype nameEnd = i;
    qsizetype valueStart = i, valueEnd = i;
    if (i < n && text[i] == u'=') {
      ++i;
      valueStart = i;
      qsizetype j = i;
      while (j < n && text[j].isSpace()) ++j;
      if (j < n && text[j] == u'{') {
        i = j + 1;
        while (i < n) {
          if (text[i] == u'}') {
            if (i + 1 < n && text[i + 1] == u'}') {
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          ++i;
        }
        while (i < n && text[i] != u';') ++i;
      } else {
        while (i < n && text[i] != u';') ++i;
      }
      valueEnd = i;
    }
    visit(nameStart, nameEnd, valueStart, valueEnd);
    if (i < n) ++i;  // the ";"
  }
}

}  // namespace

std::vector<std::pair<QString, QString>> ODBCParseConnectionString(const QString& connectionString) {
  std::vector<std::pair<QString, QString>> result;
  ScanConnectionString(connectionString, [&](qsizetype ns, qsizetype ne, qsizetype vs, qsizetype ve) {
    const QString name = connectionString.mid(ns, ne - ns).trimmed();
    QString value = connectionString.mid(vs, ve - vs).trimmed();
    if (value.startsWith(u'{') && value.endsWith(u'}') && value.size() >= 2) {
      value = value.mid(1, value.size() - 2);
      value.replace(QStringLiteral("}}"), QStringLiteral("}"));
    }
    if (!name.isEmpty()) result.emplace_back(name, value);
  });
  return result;
}

QString ODBCMaskConnectionString(const QString& connectionString) {
  QString result;
  qsizetype copied = 0;
  ScanConnectionString(connectionString, [&](qsizetype ns, qsizetype ne, qsizetype vs, qsizetype ve) {
    if (ve > vs && IsSecretAttribute(connectionString.mid(ns, ne - ns))) {
      result += connectionString.mid(copied, vs - copied);
      result += QStringLiteral("***");
      copied = ve;
    }
  });
  result += connectionString.mid(copied);
  return result;
}

std::vector<std::pair<QString, QString>> ODBCDataSourceEntries(const QString& dataSource) {
  std::vector<std::pair<QString, QString>> entries;
  if (dataSource.trimmed().isEmpty()) return entries;
  const QByteArray section = dataSource.toUtf8();
  const QByteArray file = QByteArrayLiteral("odbc.ini");
  // With no entry named, the answer is the entry names, each ended by a NUL.
  QByteArray names(16384, '\0');
  const int length = SQLGetPrivateProfileString(section.constData(), nullptr, "", names.data(),
                                                int(names.size()), file.constData());
  if (length <= 0) return entries;
  for (const QByteArray& name : names.left(length).split('\0')) {
    if (name.isEmpty()) continue;
    QByteArray value(4096, '\0');
    const int valueLength = SQLGetPrivateProfileString(section.constData(), name.constData(), "",
                                                       value.data(), int(value.size()), file.constData());
    entries.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value.left(std::max(valueLength, 0))));
  }
  return entries;
}

namespace {

// The names an enumeration of the environment (SQLDataSources, SQLDrivers) answers, in its order,
// each once. call(direction, name, size, length) fetches the next name into the buffer.
template <typename TCall>
QStringList EnvironmentNames(const QString& context, TCall call) {
  QStringList names;
  SQLCHAR name[1024];
  SQLSMALLINT length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    const SQLRETURN rc = call(direction, name, SQLSMALLINT(sizeof name), &length);
    if (rc == SQL_NO_DATA) break;
    if (!Succeeded(rc)) throw MakeError(SQL_HANDLE_ENV, Environment(), context);
    names << QString::fromUtf8(reinterpret_cast<const char*>(name),
                               std::clamp<int>(length, 0, int(sizeof name) - 1));
    direction = SQL_FETCH_NEXT;
  }
  names.removeDuplicates();
  return names;
}

}  // namespace

QStringList ODBCDataSourceNames() {
  SQLCHAR description[1024];
  SQLSMALLINT descriptionLength = 0;
  return EnvironmentNames(QStringLiteral("Listing the ODBC data sources"),
                          [&](SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT size, SQLSMALLINT* length) {
                            return SQLDataSources(Environment(), direction, name, size, length, description,
                                                  SQLSMALLINT(sizeof description), &descriptionLength);
                          });
}

QStringList ODBCDriverNames() {
  SQLCHAR attributes[4096];
  SQLSMALLINT attributesLength = 0;
  return EnvironmentNames(QStringLiteral("Listing the ODBC drivers"),
                          [&](SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT size, SQLSMALLINT* length) {
                            return SQLDrivers(Environment(), direction, name, size, length, attributes,
                                              SQLSMALLINT(sizeof attributes), &attributesLength);
                          });
}

// ---------------------------------------------------------------------------------------------------
// TODBCConnection

TODBCConnection::TODBCConnection() = default;

TODBCConnection::~TODBCConnection() {
  Close();
  for (TODBCStatement* statement : FStatements) statement->FConnection = nullptr;
}

void TODBCConnection::SetCredentials(const QString& user, const QString& password) {
  FUser = user;
  FPassword = password;
}

QString TODBCConnection::FullConnectionString() const {
  QString text = FConnectionString.trimmed();
  auto add = [&text](const QString& attribute) {
    if (!text.isEmpty() && !text.endsWith(u';')) text += u';';
    text += attribute;
  };
  if (!FUser.isEmpty()) add(ODBCAttribute(QStringLiteral("UID"), FUser));
  if (!FPassword.isEmpty()) add(ODBCAttribute(QStringLiteral("PWD"), FPassword));
  return text;
}

QString TODBCConnection::GetMaskedConnectionString() const {
  return ODBCMaskConnectionString(FullConnectionString());
}

void TODBCConnection::Open() {
  if (IsOpen()) return;
  if (OnWillConnect) OnWillConnect(GetMaskedConnectionString());
  WidenAsciiCharacterSet();
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &dbc)))
    throw MakeError(SQL_HANDLE_ENV, Environment(), QStringLiteral("Allocating an ODBC connection"));
  if (FLoginTimeout > 0)
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(FLoginTimeout)), 0);
  const QString text = FullConnectionString();
  SQLWCHAR out[1024];
  SQLSMALLINT outLength = 0;
  SQLRETURN rc;
  {
    TDriverConnectAllocations driverAllocations;
    FStallWatch.Connect([&] {
      rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(W(text)), SQL_NTS, out,
                             SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    });
  }
  if (!Succeeded(rc)) {
    FStallWatch.Forget();
    EODBCError error = MakeError(SQL_HANDLE_DBC, dbc, QStringLiteral("Connecting"));
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    throw error;
  }
  FDbc = dbc;
  FConnected = true;
  FInTransaction = false;
  // The completed string may carry the password (a DSN's or the one given): kept masked only.
  FCompletedConnectionString = ODBCMaskConnectionString(
      FromW(out, std::clamp<qsizetype>(outLength, 0, qsizetype(std::size(out)) - 1)));
  if (rc == SQL_SUCCESS_WITH_INFO) ReportInfo(SQL_HANDLE_DBC, dbc);
  // SQLite keeps texts of any length in a column declared shorter.
  FLengthsEnforced = GetDBMSName().compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0;
}

void TODBCConnection::Close() {
  if (!FDbc) return;
  // Statements still alive lose their handles first; the driver frees them with the connection.
  for (TODBCStatement* statement : FStatements) statement->FreeHandle();
  if (FConnected) {
    if (FInTransaction) {
      TSocketStallWatch::TCall call(FStallWatch);
      SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
    }
    // The driver closes the socket.
    FStallWatch.Forget();
    SQLDisconnect(FDbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
  FDbc = nullptr;
  FConnected = false;
  FInTransaction = false;
  if (OnDisconnect) OnDisconnect(GetMaskedConnectionString());
}

EODBCError TODBCConnection::Error(short handleType, void* handle, const QString& context) const {
  EODBCError error = MakeError(handleType, handle, context);
  const int stalled = FStallWatch.StalledFor();
  if (stalled == 0) return error;
  const QString state =
      error.GetSQLState().startsWith(QStringLiteral("08")) ? error.GetSQLState() : QStringLiteral("08S01");
  return EODBCError(StallMessage(stalled, error.Message()), state, error.GetNativeError(),
                    error.GetRecords());
}

void TODBCConnection::Check(short rc, const QString& context) {
  if (!Succeeded(rc)) throw Error(SQL_HANDLE_DBC, FDbc, context);
}

bool TODBCConnection::IsConnectionDead() const {
  if (!IsOpen()) return false;
  SQLUINTEGER value = SQL_CD_FALSE;
  const SQLRETURN rc = SQLGetConnectAttrW(FDbc, SQL_ATTR_CONNECTION_DEAD, &value, 0, nullptr);
  return SQL_SUCCEEDED(rc) && value == SQL_CD_TRUE;
}

bool TODBCConnection::GetAutoCommit() const {
  if (!IsOpen()) return !FInTransaction;
  SQLULEN value = SQL_AUTOCOMMIT_ON;
  SQLGetConnectAttrW(FDbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr);
  return value == SQL_AUTOCOMMIT_ON;
}

void TODBCConnection::SetAutoCommit(bool value) {
  if (!IsOpen()) throw EODBCError(QStringLiteral("The ODBC connection is not open"));
  SQLRETURN rc;
  {
    // Some drivers commit on the server when auto-commit goes on.
    TSocketStallWatch::TCall call(FStallWatch);
    rc = SQLSetConnectAttrW(FDbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(value ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
  }
  Check(rc, QStringLiteral("Setting auto-commit"));
}

void TODBCConnection::BeginTrans() {
  if (FInTransaction) throw EODBCError(QStringLiteral("A transaction is already active"));
  SetAutoCommit(false);
  FInTransaction = true;
}

void TODBCConnection::CommitTrans() {
  if (!IsOpen()) throw EODBCError(QStringLiteral("The ODBC connection is not open"));
  SQLRETURN rc;
  {
    TSocketStallWatch::TCall call(FStallWatch);
    rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_COMMIT);
  }
  Check(rc, QStringLiteral("Commit"));
  FInTransaction = false;
  SetAutoCommit(true);
}

void TODBCConnection::RollbackTrans() {
  if (!IsOpen()) throw EODBCError(QStringLiteral("The ODBC connection is not open"));
  SQLRETURN rc;
  {
    TSocketStallWatch::TCall call(FStallWatch);
    rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
  }
  Check(rc, QStringLiteral("Rollback"));
  FInTransaction = false;
  SetAutoCommit(true);
}

QString TODBCConnection::GetInfoText(unsigned short infoType) const {
  if (!IsOpen()) return QString();
  SQLWCHAR buffer[512] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(SQLGetInfoW(FDbc, infoType, buffer, sizeof(buffer), &length))) return QString();
  return FromW(buffer,
               std::min<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1));
}

qint64 TODBCConnection::GetInfoInteger(unsigned short infoType, bool is32Bit) const {
  if (!IsOpen()) return -1;
  if (is32Bit) {
    SQLUINTEGER value = 0;
    if (!Succeeded(SQLGetInfoW(FDbc, infoType, &value, sizeof(value), nullptr))) return -1;
    return qint64(value);
  }
  SQLUSMALLINT value = 0;
  if (!Succeeded(SQLGetInfoW(FDbc, infoType, &value, sizeof(value), nullptr))) return -1;
  return qint64(value);
}

QString TODBCConnection::GetDBMSName() const {
  return GetInfoText(SQL_DBMS_NAME);
}

QString TODBCConnection::GetDBMSVersion() const {
  return GetInfoText(SQL_DBMS_VER);
}

std::unique_ptr<TODBCStatement> TODBCConnection::CreateStatement() {
  return std::make_unique<TODBCStatement>(this);
}

qint64 TODBCConnection::Execute(const QString& sql) {
  TODBCStatement statement(this);
  statement.Execute(sql);
  qint64 rows = statement.RowsAffected();
  // The error of a later statement of the text arrives while stepping to its result, that of a
  // later row while the rows are read.
  statement.FetchRest();
  while (statement.MoreResults()) {
    statement.FetchRest();
    if (!statement.HasResultSet()) rows = statement.RowsAffected();
  }
  return rows;
}

void TODBCConnection::CancelRunning() {
  std::lock_guard lock(FRunningLock);
  if (FRunning) FRunning->Cancel();
}

bool TODBCConnection::IsRunning() {
  std::lock_guard lock(FRunningLock);
  return FRunning != nullptr;
}

void TODBCConnection::RegisterStatement(TODBCStatement* statement) {
  FStatements.push_back(statement);
}

void TODBCConnection::UnregisterStatement(TODBCStatement* statement) {
  FStatements.erase(std::remove(FStatements.begin(), FStatements.end(), statement), FStatements.end());
  ClearRunning(statement);
}

void TODBCConnection::SetRunning(TODBCStatement* statement) {
  std::lock_guard lock(FRunningLock);
  FRunning = statement;
}

void TODBCConnection::ClearRunning(TODBCStatement* statement) {
  std::lock_guard lock(FRunningLock);
  if (FRunning == statement) FRunning = nullptr;
}

void TODBCConnection::ReportInfo(short handleType, void* handle) {
  if (!OnInfoMessage) return;
  for (const TODBCDiagRecord& record : DiagRecords(handleType, handle)) OnInfoMessage(record);
}

// ---------------------------------------------------------------------------------------------------
// TODBCStatement

// A bound column of a block fetch: one buffer of Rows elements, and their length indicators.
struct TODBCStatement::TBinding {
  SQLSMALLINT CType = SQL_C_WCHAR;
  SQLLEN ElementSize = 0;
  QByteArray Buffer;
  std::vector<SQLLEN> Indicators;
  // The column's values are its text as the driver writes it (no GUID, date, money or BIT, whose
  // texts ValueOf reads).
  bool PlainText = false;
};

TODBCStatement::TODBCStatement(TODBCConnection* connection) : FConnection(connection) {
  VG_ASSERT(connection, "uODBC: statement without connection");
  AllocHandle();
  FConnection->RegisterStatement(this);
}

TODBCStatement::~TODBCStatement() {
  if (FConnection) FConnection->UnregisterStatement(this);
  FreeHandle();
}

void TODBCStatement::AllocHandle() {
  if (!FConnection->IsOpen()) throw EODBCError(QStringLiteral("The ODBC connection is not open"));
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, FConnection->GetHandle(), &stmt);
  if (!Succeeded(rc))
    throw MakeError(SQL_HANDLE_DBC, FConnection->GetHandle(), QStringLiteral("Allocating a statement"));
  std::lock_guard lock(FHandleLock);
  FStmt = stmt;
}

void TODBCStatement::FreeHandle() {
  std::lock_guard lock(FHandleLock);
  if (!FStmt) return;
  SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
  FStmt = nullptr;
  // Rows still to be read are lost with the handle: a later Fetch says so instead of ending.
  FResultLost = FOpen && !FColumns.empty() && !FEnd;
  FOpen = false;
  FColumns.clear();
  FBindings.clear();
}

void TODBCStatement::Raise(short rc, const QString& context) {
  if (rc == SQL_INVALID_HANDLE) throw EODBCError(QStringLiteral("%1: invalid ODBC handle").arg(context));
  EODBCError error = FConnection ? FConnection->Error(SQL_HANDLE_STMT, FStmt, context)
                                 : MakeError(SQL_HANDLE_STMT, FStmt, context);
  if (FCancelled.load() && !error.IsCancel())
    throw EODBCError(error.Message(), QStringLiteral("HY008"), error.GetNativeError(), error.GetRecords());
  // A statement that nobody here cancelled, ended by the driver or the server while a time-out is
  // set: the time-out ended it (drivers report it as a cancel or as "Timeout expired"). It is an
  // error of its own, not a cancel, and says which limit it was.
  const QString state = error.GetSQLState();
  if (!FCancelled.load() && FConnection && FConnection->GetCommandTimeout() > 0 &&
      (error.IsCancel() || state == QLatin1String("HYT00") || state == QLatin1String("HYT01")))
    throw EODBCError(
        QStringLiteral("The statement ran longer than its time-out of %1 seconds (command_timeout): %2")
            .arg(FConnection->GetCommandTimeout())
            .arg(error.Message()),
        QStringLiteral("HYT00"), error.GetNativeError(), error.GetRecords());
  throw error;
}

void TODBCStatement::Check(short rc, const QString& context) {
  if (Succeeded(rc)) {
    if (rc == SQL_SUCCESS_WITH_INFO && FConnection) FConnection->ReportInfo(SQL_HANDLE_STMT, FStmt);
    return;
  }
  Raise(rc, context);
}

TODBCStatement::TDriverCall::TDriverCall(TODBCStatement& statement)
    : FStatement(statement), FWaiting(statement.FConnection->FStallWatch) {
  FStatement.FExecuting.store(true);
  FStatement.FConnection->SetRunning(&FStatement);
}

TODBCStatement::TDriverCall::~TDriverCall() {
  FStatement.FConnection->ClearRunning(&FStatement);
  FStatement.FExecuting.store(false);
}

void TODBCStatement::Execute(const QString& sql, const std::vector<QVariant>& params) {
  Execute(sql, params, std::vector<TFieldType>());
}

namespace {

struct TParamBinding {
  SQLSMALLINT CType;
  SQLSMALLINT SQLType;
  SQLULEN ColumnSize;
  SQLSMALLINT Digits;
};

TFieldType KindOfVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
      return ftFloat;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    default:
      return ftWideString;
  }
}

// The text of a time or time stamp parameter in the ODBC form ("hh:mm:ss[.f...]",
// "yyyy-mm-dd hh:mm:ss[.f...]"): a text value as it is (an ISO "T" becomes a blank), a Qt value
// with its milliseconds.
QString DateTimeParamText(const QVariant& value, bool time) {
  switch (value.typeId()) {
    case QMetaType::QTime:
      return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
      return value.toDateTime().toString(time ? QStringLiteral("HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default: {
      QString text = value.toString().trimmed();
      if (!time && text.size() > 10 && text[10] == u'T') text[10] = u' ';
      return text;
    }
  }
}

// How an output or in-out parameter of a kind is described to the driver. Its value travels as
// 8-bit text (UTF-8 in the process's character set), so that no digit is lost on the way back;
// MariaDB Connector/ODBC writes 8-bit text even into a wide buffer.
TParamBinding OutputBinding(TFieldType kind) {
  switch (kind) {
    case ftSmallint:
    case ftWord:
      return {SQL_C_CHAR, SQL_SMALLINT, 5, 0};
    case ftInteger:
    case ftAutoInc:
      return {SQL_C_CHAR, SQL_INTEGER, 10, 0};
    case ftLargeint:
      return {SQL_C_CHAR, SQL_BIGINT, 19, 0};
    case ftFloat:
    case ftCurrency:
      return {SQL_C_CHAR, SQL_DOUBLE, 15, 0};
    case ftBoolean:
      return {SQL_C_CHAR, SQL_BIT, 1, 0};
    case ftBCD:
    case ftFMTBcd:
      return {SQL_C_CHAR, SQL_DECIMAL, 38, 0};
    case ftDate:
      return {SQL_C_CHAR, SQL_TYPE_DATE, 10, 0};
    case ftTime:
      return {SQL_C_CHAR, SQL_TYPE_TIME, 8, 0};
    case ftDateTime:
    case ftTimeStamp:
      return {SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 29, 9};
    default:
      return {SQL_C_CHAR, SQL_WVARCHAR, SQLULEN(kOutputParamBytes / 4), 0};
  }
}

QString OutputParamText(const QVariant& value, TFieldType kind) {
  switch (kind) {
    case ftBoolean:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ftFloat:
    case ftCurrency:
      // The shortest text that reads back as the same double.
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ftTime:
      return DateTimeParamText(value, true);
    case ftDateTime:
    case ftTimeStamp:
      return DateTimeParamText(value, false);
    case ftDate:
      return value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
    default:
      return value.toString();
  }
}

// The value of an output parameter's text by the parameter's kind: integers and floating point
// numbers as numbers, Booleans as Booleans, everything else (decimals, dates, texts) as the
// driver's text.
QVariant OutputParamValue(const QString& text, TFieldType kind) {
  bool ok = false;
  switch (kind) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: {
      const qlonglong number = text.trimmed().toLongLong(&ok);
      if (ok) return number;
      break;
    }
    case ftFloat: {
      const double number = text.trimmed().toDouble(&ok);
      if (ok) return number;
      break;
    }
    case ftBoolean: {
      const QString t = text.trimmed();
      if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"t") return true;
      if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"f") return false;
      break;
    }
    default:
      return text;
  }
  throw EODBCError(QStringLiteral("The output parameter value \"%1\" is no %2")
                       .arg(text, kind == ftBoolean ? QStringLiteral("Boolean") : QStringLiteral("number")));
}

[[noreturn]] void RaiseParamValue(const QVariant& value, int number, const char* kind) {
  throw EODBCError(QStringLiteral("The value \"%1\" of parameter %2 is no %3")
                       .arg(value.toString())
                       .arg(number)
                       .arg(QLatin1String(kind)));
}

// An integer parameter's value: its number, or (above the signed range, as MariaDB's BIGINT
// UNSIGNED has them) its unsigned number; a text of a whole number ("42", "42.000") as well. A
// value that is no whole number (a fraction, a text of something else, a number out of range)
// raises rather than travel as another number (toLongLong answers 0 for "abc" and -1 for
// 2^64 - 1, and rounds 3.7 to 4).
std::pair<qint64, bool> ParamInteger(const QVariant& value, int number, quint64& unsignedValue) {
  bool ok = false;
  switch (value.typeId()) {
    case QMetaType::Bool:
      return {value.toBool() ? 1 : 0, false};
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
      const quint64 u = value.toULongLong();
      if (u > quint64(std::numeric_limits<qint64>::max())) {
        unsignedValue = u;
        return {0, true};
      }
      return {qint64(u), false};
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // Whole and within the signed range (2^63 itself is out of it).
      if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return {qint64(d), false};
      RaiseParamValue(value, number, "whole number in the 64-bit range");
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      static const QRegularExpression whole(QStringLiteral(R"(^\s*([+-]?\d+)(?:\.0*)?\s*$)"));
      const QRegularExpressionMatch match = whole.match(value.toString());
      if (match.hasMatch()) {
        const QString digits = match.captured(1);
        const qint64 v = digits.toLongLong(&ok);
        if (ok) return {v, false};
        const quint64 u = digits.toULongLong(&ok);
        if (ok) {
          unsignedValue = u;
          return {0, true};
        }
      }
      RaiseParamValue(value, number, "whole number in the 64-bit range");
    }
    default: {
      const qint64 v = value.toLongLong(&ok);
      if (ok) return {v, false};
      RaiseParamValue(value, number, "whole number");
    }
  }
}

// The value in the buffer as the C type of its kind, and how it is described to the driver;
// number is the parameter's (1-based) for messages.
TParamBinding EncodeParameter(const QVariant& value, TFieldType kind, QByteArray& buffer, int number) {
  TParamBinding b{SQL_C_WCHAR, SQL_WVARCHAR, 1, 0};
  if (IsBinaryFieldType(kind)) {
    buffer = value.toByteArray();
    return {SQL_C_BINARY,
            buffer.size() > kMaxBoundChars ? SQLSMALLINT(SQL_LONGVARBINARY) : SQLSMALLINT(SQL_VARBINARY),
            SQLULEN(std::max<qsizetype>(1, buffer.size())), 0};
  }
  switch (kind) {
    case ftBoolean: {
      b = {SQL_C_BIT, SQL_BIT, 1, 0};
      // A text by its Boolean words and numbers: QVariant counts every text but "", "0" and
      // "false" as true, PostgreSQL's "f" and "no" among them.
      bool truth = false;
      if (value.isNull()) {
      } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        try {
          truth = StrToBoolEx(value.toString().trimmed());
        } catch (const EConvertError&) {
          RaiseParamValue(value, number, "Boolean");
        }
      } else {
        truth = value.toBool();
      }
      buffer = QByteArray(1, char(truth ? 1 : 0));
      break;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: {
      quint64 u = 0;
      // A NULL travels with its kind; its value is not read.
      const auto [v, isUnsigned] =
          value.isNull() ? std::pair<qint64, bool>(0, false) : ParamInteger(value, number, u);
      if (isUnsigned) {
        // As the digits of an exact decimal: SQLite ODBC takes SQL_C_UBIGINT for a signed number
        // (2^64 - 1 as -1); the drivers convert the text to the column's type or refuse it.
        const QString text = QString::number(u);
        buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        b = {SQL_C_WCHAR, SQL_DECIMAL, SQLULEN(text.size()), 0};
      } else {
        b = {SQL_C_SBIGINT, SQL_BIGINT, 19, 0};
        buffer = QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
      }
      break;
    }
    case ftFloat:
    case ftCurrency: {
      b = {SQL_C_DOUBLE, SQL_DOUBLE, 15, 0};
      bool ok = true;
      const double v = value.isNull()                      ? 0.0
                       : value.typeId() == QMetaType::Bool ? double(value.toBool())
                                                           : value.toDouble(&ok);
      // toDouble answers 0 for a text that is no number (and for one out of range).
      if (!ok) RaiseParamValue(value, number, "number");
      buffer = QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
      break;
    }
    case ftDate: {
      // A date as the date structure; a text that is no calendar date (MariaDB's zero date,
      // PostgreSQL's infinity, a date of another form) as that text, for the driver to convert or
      // refuse, rather than as the structure of an invalid date (all zeros).
      QDate d;
      if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        d = value.toDate();
      else
        d = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
      if (value.isNull() || (d.isValid() && d.year() > 0 && d.year() <= 9999)) {
        b = {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0};
        SQL_DATE_STRUCT s{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
        buffer = QByteArray(reinterpret_cast<const char*>(&s), sizeof s);
        break;
      }
      const QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                              : value.toString().trimmed();
      buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      b = {SQL_C_WCHAR, SQL_TYPE_DATE, SQLULEN(std::max<qsizetype>(10, text.size())), 0};
      break;
    }
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: {
      // As text with every fraction digit it has (the ODBC structures stop at nanoseconds, times
      // at seconds); the driver converts it to the column's type.
      const bool time = kind == ftTime;
      const QString text = DateTimeParamText(value, time);
      const qsizetype point = text.lastIndexOf(u'.');
      const SQLSMALLINT digits = point < 0 ? 0 : SQLSMALLINT(text.size() - point - 1);
      buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      b = {SQL_C_WCHAR, time ? SQLSMALLINT(SQL_TYPE_TIME) : SQLSMALLINT(SQL_TYPE_TIMESTAMP),
           SQLULEN((time ? 8 : 19) + (digits > 0 ? digits + 1 : 0)), digits};
      break;
    }
    case ftBCD:
    case ftFMTBcd: {
      // The digits as text, described as an exact decimal of their precision and scale, so the
      // driver neither goes through a double nor compares text with a number.
      const QString text = value.toString().trimmed();
      const qsizetype point = text.indexOf(u'.');
      qsizetype digits = 0;
      for (const QChar ch : text) digits += ch.isDigit() ? 1 : 0;
      const SQLSMALLINT scale = point < 0 ? 0 : SQLSMALLINT(text.size() - point - 1);
      buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      b = {SQL_C_WCHAR, SQL_DECIMAL, SQLULEN(std::max<qsizetype>(1, digits)), scale};
      break;
    }
    default: {
      const QString text = value.toString();
      buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      b = {SQL_C_WCHAR,
           text.size() > kMaxBoundChars ? SQLSMALLINT(SQL_WLONGVARCHAR) : SQLSMALLINT(SQL_WVARCHAR),
           SQLULEN(std::max<qsizetype>(1, text.size())), 0};
      break;
    }
  }
  return b;
}

}  // namespace

void TODBCStatement::Execute(const QString& sql, const std::vector<QVariant>& params,
                             const std::vector<TFieldType>& types) {
  if (!FConnection || !FStmt) throw EODBCError(QStringLiteral("The ODBC connection is not open"));
  Close();
  FCancelled.store(false);
  FRowsAffected = -1;
  SQLSetStmtAttrW(
      FStmt, SQL_ATTR_CURSOR_TYPE,
      reinterpret_cast<SQLPOINTER>(FCursorType == TODBCCursorType::ForwardOnly ? SQL_CURSOR_FORWARD_ONLY
                                                                               : SQL_CURSOR_STATIC),
      0);
  SQLSetStmtAttrW(FStmt, SQL_ATTR_QUERY_TIMEOUT,
                  reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, FConnection->GetCommandTimeout()))), 0);
  SQLFreeStmt(FStmt, SQL_RESET_PARAMS);
  FParamBuffers.clear();
  FParamIndicators.assign(params.size(), 0);

  if (FConnection->OnWillExecute) FConnection->OnWillExecute(sql);
  SQLRETURN rc;
  try {
    if (params.empty()) {
      TDriverCall call(*this);
      rc = SQLExecDirectW(FStmt, const_cast<SQLWCHAR*>(W(sql)), SQL_NTS);
    } else {
      {
        // Some drivers prepare on the server.
        TDriverCall call(*this);
        rc = SQLPrepareW(FStmt, const_cast<SQLWCHAR*>(W(sql)), SQL_NTS);
      }
      Check(rc, QStringLiteral("Preparing"));
      FParamBuffers.resize(params.size());
      FParamKinds.assign(params.size(), ftUnknown);
      for (size_t i = 0; i < params.size(); ++i) {
        const QVariant& value = params[i];
        TFieldType kind = i < types.size() && types[i] != ftUnknown ? types[i] : KindOfVariant(value);
        FParamKinds[i] = kind;
        QByteArray& buffer = FParamBuffers[i];
        SQLLEN& indicator = FParamIndicators[i];
        const TODBCParamDirection direction = ParamDirection(int(i));
        if (direction != TODBCParamDirection::Input) {
          // The driver writes the value back as text into a buffer of this layer's size; an in-out
          // value goes in as that text.
          const TParamBinding b = OutputBinding(kind);
          const QByteArray bytes = value.isNull() ? QByteArray() : OutputParamText(value, kind).toUtf8();
          if (bytes.size() > kOutputParamBytes)
            throw EODBCError(QStringLiteral("The value of parameter %1 is longer than %2 bytes")
                                 .arg(i + 1)
                                 .arg(kOutputParamBytes));
          // The value and its terminating zero.
          buffer = QByteArray(kOutputParamBytes + 1, '\0');
          memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
          indicator = value.isNull() ? SQL_NULL_DATA : SQLLEN(bytes.size());
          Check(SQLBindParameter(
                    FStmt, SQLUSMALLINT(i + 1),
                    direction == TODBCParamDirection::Output ? SQL_PARAM_OUTPUT : SQL_PARAM_INPUT_OUTPUT,
                    b.CType, b.SQLType, b.ColumnSize, b.Digits, buffer.data(), SQLLEN(buffer.size()),
                    &indicator),
                QStringLiteral("Binding parameter %1").arg(i + 1));
          continue;
        }
        const TParamBinding b = EncodeParameter(value, kind, buffer, int(i + 1));
        indicator = value.isNull() ? SQL_NULL_DATA : SQLLEN(buffer.size());
        if (buffer.isEmpty()) buffer = QByteArray(2, '\0');
        Check(SQLBindParameter(FStmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.CType, b.SQLType, b.ColumnSize,
                               b.Digits, buffer.data(), SQLLEN(buffer.size()), &indicator),
              QStringLiteral("Binding parameter %1").arg(i + 1));
      }
      TDriverCall call(*this);
      rc = SQLExecute(FStmt);
    }
    AfterExecute(rc, sql);
  } catch (const Exception& error) {
    if (FConnection->OnExecuteComplete) FConnection->OnExecuteComplete(sql, error.Message());
    throw;
  }
  if (FConnection->OnExecuteComplete) FConnection->OnExecuteComplete(sql, QString());
}

TODBCParamDirection TODBCStatement::ParamDirection(int index) const {
  return index >= 0 && size_t(index) < FParamDirections.size() ? FParamDirections[size_t(index)]
                                                               : TODBCParamDirection::Input;
}

bool TODBCStatement::GetOutputValue(int index, QVariant& value) const {
  if (index < 0 || size_t(index) >= FParamBuffers.size() ||
      ParamDirection(index) == TODBCParamDirection::Input)
    return false;
  const SQLLEN indicator = FParamIndicators[size_t(index)];
  if (indicator == SQL_NULL_DATA) {
    value = QVariant();
    return true;
  }
  const QByteArray& buffer = FParamBuffers[size_t(index)];
  // SQL_NO_TOTAL or a length beyond the buffer: the driver had more than it could write back.
  if (indicator < 0 || indicator > kOutputParamBytes)
    throw EODBCError(QStringLiteral("The value of output parameter %1 is longer than %2 bytes")
                         .arg(index + 1)
                         .arg(kOutputParamBytes));
  value = OutputParamValue(QString::fromUtf8(buffer.constData(), indicator), FParamKinds[size_t(index)]);
  return true;
}

void TODBCStatement::ExecuteCatalog(TODBCCatalogFunction function, const QStringList& arguments) {
  if (!FConnection || !FStmt) throw EODBCError(QStringLiteral("The ODBC connection is not open"));
  Close();
  FCancelled.store(false);
  FRowsAffected = -1;
  SQLSetStmtAttrW(FStmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
  SQLSetStmtAttrW(FStmt, SQL_ATTR_QUERY_TIMEOUT,
                  reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, FConnection->GetCommandTimeout()))), 0);
  SQLFreeStmt(FStmt, SQL_RESET_PARAMS);
  // The texts live until the call returns; a null text passes a null pointer (no restriction).
  std::vector<QString> texts(8);
  for (int i = 0; i < std::min<int>(int(arguments.size()), 8); ++i) texts[size_t(i)] = arguments[i];
  auto arg = [&texts](int i) -> SQLWCHAR* {
    return texts[size_t(i)].isNull() ? nullptr : const_cast<SQLWCHAR*>(W(texts[size_t(i)]));
  };
  auto len = [&texts](int i) -> SQLSMALLINT { return texts[size_t(i)].isNull() ? 0 : SQLSMALLINT(SQL_NTS); };
  static const char* const kNames[] = {"SQLGetTypeInfo", "SQLTables",          "SQLColumns",
                                       "SQLPrimaryKeys", "SQLStatistics",      "SQLForeignKeys",
                                       "SQLProcedures",  "SQLProcedureColumns"};
  const QString name = QString::fromLatin1(kNames[int(function)]);
  if (FConnection->OnWillExecute) FConnection->OnWillExecute(name);
  SQLRETURN rc;
  try {
    {
      TDriverCall call(*this);
      switch (function) {
        case TODBCCatalogFunction::TypeInfo:
          rc = SQLGetTypeInfoW(FStmt, SQL_ALL_TYPES);
          break;
        case TODBCCatalogFunction::Tables:
          rc = SQLTablesW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2), arg(3), len(3));
          break;
        case TODBCCatalogFunction::Columns:
          rc = SQLColumnsW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2), arg(3), len(3));
          break;
        case TODBCCatalogFunction::PrimaryKeys:
          rc = SQLPrimaryKeysW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2));
          break;
        case TODBCCatalogFunction::Statistics:
          rc =
              SQLStatisticsW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2), SQL_INDEX_ALL, SQL_QUICK);
          break;
        case TODBCCatalogFunction::ForeignKeys:
          rc = SQLForeignKeysW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2), arg(3), len(3), arg(4),
                               len(4), arg(5), len(5));
          break;
        case TODBCCatalogFunction::Procedures:
          rc = SQLProceduresW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2));
          break;
        case TODBCCatalogFunction::ProcedureColumns:
          rc = SQLProcedureColumnsW(FStmt, arg(0), len(0), arg(1), len(1), arg(2), len(2), arg(3), len(3));
          break;
        default:
          throw EODBCError(QStringLiteral("Unknown ODBC catalog function"));
      }
    }
    if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;
    AfterExecute(rc, name);
  } catch (const Exception& error) {
    if (FConnection->OnExecuteComplete) FConnection->OnExecuteComplete(name, error.Message());
    throw;
  }
  if (FConnection->OnExecuteComplete) FConnection->OnExecuteComplete(name, QString());
}

void TODBCStatement::AfterExecute(short rc, const QString&) {
  if (rc == SQL_NO_DATA) {
    // A searched UPDATE or DELETE that touched no row.
    FOpen = true;
    FColumns.clear();
    FRowsAffected = 0;
    return;
  }
  Check(rc, QStringLiteral("Executing"));
  FOpen = true;
  Describe();
}

void TODBCStatement::Describe() {
  ReleaseBindings();
  FColumns.clear();
  FEnd = false;
  FFetchCalls = 0;
  FRowsFetched = FBlockRow = 0;
  SQLSMALLINT count = 0;
  Check(SQLNumResultCols(FStmt, &count), QStringLiteral("Describing the result"));
  SQLLEN rows = -1;
  if (Succeeded(SQLRowCount(FStmt, &rows))) FRowsAffected = rows;
  FColumns.reserve(size_t(count));
  for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
    TODBCColumn column;
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    Check(SQLDescribeColW(FStmt, i, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size, &digits,
                          &nullable),
          QStringLiteral("Describing column %1").arg(i));
    column.Name = FromW(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
    column.SQLType = type;
    column.Size = qint64(size);
    column.Scale = digits;
    column.Nullable = nullable != SQL_NO_NULLS;
    auto attribute = [&](SQLUSMALLINT field) {
      SQLWCHAR text[256] = {};
      SQLSMALLINT length = 0;
      if (!Succeeded(SQLColAttributeW(FStmt, i, field, text, sizeof(text), &length, nullptr)))
        return QString();
      const qsizetype chars = length / qsizetype(sizeof(SQLWCHAR));
      if (chars < qsizetype(std::size(text))) return FromW(text, std::max<qsizetype>(chars, 0));
      // A longer name is asked for again whole.
      std::vector<SQLWCHAR> longText(size_t(std::min<qsizetype>(chars, 16382)) + 1);
      if (!Succeeded(SQLColAttributeW(FStmt, i, field, longText.data(),
                                      SQLSMALLINT(longText.size() * sizeof(SQLWCHAR)), &length, nullptr)))
        return QString();
      return FromW(longText.data(), std::clamp<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 0,
                                                          qsizetype(longText.size()) - 1));
    };
    if (nameLength >= SQLSMALLINT(std::size(name)) - 1) {
      // The name may be longer than the buffer (SQLite's have no limit), and SQLite ODBC answers
      // the cut length: the name attribute, whose length is that of the whole name, is asked.
      const QString whole = attribute(SQL_DESC_NAME);
      if (whole.size() > column.Name.size() && whole.startsWith(column.Name)) column.Name = whole;
    }
    column.BaseTableName = attribute(SQL_DESC_BASE_TABLE_NAME);
    column.BaseSchemaName = attribute(SQL_DESC_SCHEMA_NAME);
    column.BaseColumnName = attribute(SQL_DESC_BASE_COLUMN_NAME);
    if (type == SQL_BIGINT) {
      SQLLEN flag = SQL_FALSE;
      if (Succeeded(SQLColAttributeW(FStmt, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &flag)))
        column.Unsigned = flag == SQL_TRUE;
    }
    column.DataType = ODBCFieldType(type);
    // psqlODBC reports money as a floating-point column, which carries 15 digits of an amount of
    // up to 19: its text is read instead and made the exact decimal.
    column.Money = column.DataType == ftFloat &&
                   attribute(SQL_DESC_TYPE_NAME).compare(u"money", Qt::CaseInsensitive) == 0;
    if (column.Money) column.DataType = ftFMTBcd;
    column.LengthEnforced = FConnection->GetLengthsEnforced();
    // SQLite, the one database that lets values outrun their declared length, also lets them be of
    // any kind.
    column.TypeEnforced = column.LengthEnforced;
    FColumns.push_back(std::move(column));
  }
  if (!FColumns.empty()) SetupBindings();
}

namespace {

// The C type a column is bound or read as, and the bytes of one element; 0 bytes: not bindable
// (read piece by piece).
std::pair<SQLSMALLINT, SQLLEN> CTypeOf(const TODBCColumn& column) {
  // A column that holds values of any kind is read as the bytes of what the value holds: SQLite
  // ODBC would convert a value to the declared type's C type on its own (3.5 in an INTEGER column
  // as 3, a text as NULL, a BLOB in a text column as the text "X'FF00'"); its bytes are a text's
  // UTF-8, the digits of a number or a BLOB's own bytes.
  if (!column.TypeEnforced) return {SQL_C_BINARY, 0};
  switch (column.DataType) {
    case ftBoolean:
      // As text: psqlODBC reports PostgreSQL's bit(n) as BIT and writes any bit string with a 1 in
      // it into SQL_C_BIT as true ("00010" as well as "10101"). The standard text of a BIT is "0"
      // or "1" (MariaDB writes the byte 0 or 1); BitValue reads those as the Boolean and keeps any
      // other text.
      return {SQL_C_CHAR, kBitTextChars + 1};
    case ftSmallint:
    case ftInteger:
      return {SQL_C_SBIGINT, 8};
    case ftLargeint:
      return {column.Unsigned ? SQL_C_UBIGINT : SQL_C_SBIGINT, 8};
    case ftFloat:
      return {SQL_C_DOUBLE, 8};
    case ftDate:
      // As text: the date structure has no room for PostgreSQL's infinite and BC dates, years
      // past 9999 or MariaDB's zero dates, which drivers write into it as other dates. Dates,
      // times and decimals are written in ASCII, so they are read as 8-bit text: the driver then
      // copies the server's text rather than converting each value to UTF-16 in a buffer of its
      // own (ValueOf still reads any other byte as UTF-8).
      return {SQL_C_CHAR, kDateTimeTextChars + 1};
    case ftFMTBcd:
      // Money keeps UTF-16: its text carries the server's currency sign.
      if (column.Money)
        return {SQL_C_WCHAR, column.Size > 0 && column.Size < 200 ? SQLLEN((column.Size + 4) * 2) : 0};
      return {SQL_C_CHAR, column.Size > 0 && column.Size < 200 ? SQLLEN(column.Size + 4) : 0};
    case ftVarBytes:
      return {SQL_C_BINARY, column.LengthEnforced && column.Size > 0 && column.Size <= kMaxBoundChars
                                ? SQLLEN(column.Size)
                                : 0};
    case ftBlob:
      return {SQL_C_BINARY, 0};
    case ftWideMemo:
      return {SQL_C_WCHAR, 0};
    default:
      // A GUID is 36 characters; other texts as declared. Each character may take two UTF-16
      // units (characters outside the basic plane), plus the terminator.
      if (column.SQLType == SQL_GUID) return {SQL_C_WCHAR, (36 + 1) * 2};
      if (IsTimeOrTimeStampType(column.SQLType)) return {SQL_C_CHAR, kDateTimeTextChars + 1};
      return {SQL_C_WCHAR, column.LengthEnforced && column.Size > 0 && column.Size <= kMaxBoundChars
                               ? SQLLEN((column.Size * 2 + 1) * 2)
                               : 0};
  }
}

}  // namespace

void TODBCStatement::SetupBindings() {
  // Block fetches need every column bound; one unbounded column reads the result row by row.
  SQLLEN rowBytes = 0;
  for (const TODBCColumn& column : FColumns) {
    const SQLLEN bytes = CTypeOf(column).second;
    if (bytes == 0) {
      rowBytes = 0;
      break;
    }
    rowBytes += bytes + SQLLEN(sizeof(SQLLEN));
  }
  FBlockRows = 1;
  if (rowBytes == 0 || FRowArraySize <= 1) return;
  FBlockRows = int(std::clamp<qint64>(kBlockBytes / rowBytes, 1, FRowArraySize));
  FBindings.resize(FColumns.size());
  for (size_t i = 0; i < FColumns.size(); ++i) {
    TBinding& b = FBindings[i];
    const auto [cType, bytes] = CTypeOf(FColumns[i]);
    b.CType = cType;
    b.ElementSize = bytes;
    const TODBCColumn& column = FColumns[i];
    b.PlainText = (cType == SQL_C_WCHAR || cType == SQL_C_CHAR) && column.SQLType != SQL_GUID &&
                  column.DataType != ftDate && column.DataType != ftBoolean && !column.Money;
    b.Buffer = QByteArray(qsizetype(bytes) * FBlockRows, '\0');
    b.Indicators.assign(size_t(FBlockRows), 0);
    Check(SQLBindCol(FStmt, SQLUSMALLINT(i + 1), cType, b.Buffer.data(), bytes, b.Indicators.data()),
          QStringLiteral("Binding column %1").arg(i + 1));
  }
  SQLSetStmtAttrW(FStmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
  SQLSetStmtAttrW(FStmt, SQL_ATTR_ROWS_FETCHED_PTR, &FRowsFetched, 0);
  const SQLRETURN rc =
      SQLSetStmtAttrW(FStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(FBlockRows)), 0);
  SQLULEN granted = 1;
  SQLGetStmtAttrW(FStmt, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr);
  if (!Succeeded(rc) || granted < 2) {
    // The driver reads one row at a time: keep the bindings with a single row.
    FBlockRows = 1;
    SQLSetStmtAttrW(FStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
  } else {
    FBlockRows = int(granted);
  }
}

void TODBCStatement::ReleaseBindings() {
  if (FStmt && !FBindings.empty()) {
    SQLFreeStmt(FStmt, SQL_UNBIND);
    SQLSetStmtAttrW(FStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    SQLSetStmtAttrW(FStmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  }
  FBindings.clear();
  FBlockRows = 1;
}

bool TODBCStatement::FetchBlock() {
  SQLRETURN rc;
  {
    TDriverCall call(*this);
    rc = SQLFetch(FStmt);
  }
  ++FFetchCalls;
  if (rc == SQL_NO_DATA) {
    FEnd = true;
    return false;
  }
  Check(rc, QStringLiteral("Fetching"));
  FBlockRow = 0;
  if (FBindings.empty()) FRowsFetched = 1;
  if (FRowsFetched == 0) {
    FEnd = true;
    return false;
  }
  return true;
}

void TODBCStatement::FetchRest() {
  if (FResultLost) RaiseResultLost();
  if (!FStmt || !FOpen || FColumns.empty() || FEnd) return;
  while (FetchBlock()) {
  }
}

void TODBCStatement::RaiseResultLost() {
  throw EODBCError(QStringLiteral("The connection was closed while the rows of a statement were being read"),
                   QStringLiteral("08003"));
}

bool TODBCStatement::Fetch(TDataRecord& values) {
  if (FResultLost) RaiseResultLost();
  if (!FStmt || !FOpen || FColumns.empty() || FEnd) return false;
  if (FBindings.empty()) {
    if (!FetchBlock()) return false;
    values.resize(FColumns.size());
    for (int i = 0; i < int(FColumns.size()); ++i) values[size_t(i)] = ReadData(i);
    return true;
  }
  // The next row of the block in hand, or the next block.
  if (FFetchCalls == 0 || FBlockRow + 1 >= FRowsFetched) {
    if (!FetchBlock()) return false;
  } else {
    ++FBlockRow;
  }
  values.resize(FColumns.size());
  for (int i = 0; i < int(FColumns.size()); ++i) ReadBoundValueInto(values[size_t(i)], i, int(FBlockRow));
  return true;
}

namespace {

QVariant DateOrText(const QString& text) {
  const QDate date = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
  return date.isValid() ? QVariant(date) : QVariant(text);
}

// The value of a column that holds values of any kind, by what its text holds: a whole number as
// an integer (a Boolean in a Boolean column), another number as a double, any other text as it is,
// as the native SQLite driver reads the integers, reals and texts SQLite stores.
QVariant StoredValue(const TODBCColumn& column, const QString& text) {
  switch (column.DataType) {
    case ftBoolean:
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat: {
      bool ok = false;
      const qint64 integer = text.toLongLong(&ok);
      if (ok && column.DataType == ftBoolean) return integer != 0;
      if (ok && column.DataType != ftFloat) {
        if (column.DataType != ftLargeint && integer >= INT_MIN && integer <= INT_MAX) return int(integer);
        return integer;
      }
      const double number = text.toDouble(&ok);
      if (ok) return number;
      return text;
    }
    case ftDate:
      return DateOrText(text);
    default:
      return text;
  }
}

// The decimal of an amount of money as the server writes it under the C or an English
// lc_monetary ("$1,234.50", "-$0.07", "($5.00)"). Another locale's form ("1.234,50 €") has no one
// reading without the locale, so it fails the read instead of arriving as another amount.
QString MoneyDecimal(const TODBCColumn& column, const QString& text) {
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*(-|\()?\s*\$?\s*(\d{1,3}(?:,\d{3})+|\d+)\.(\d+)\s*\)?\s*$)"));
  const QRegularExpressionMatch match = form.match(text);
  const bool parenthesis = match.hasMatch() && match.captured(1) == u"(";
  if (!match.hasMatch() || parenthesis != text.trimmed().endsWith(u')'))
    throw EODBCError(QStringLiteral("The money value \"%1\" of column \"%2\" is in a form of the server's "
                                    "lc_monetary that has no exact reading here; read it as numeric "
                                    "(cast it to numeric in the query) or set lc_monetary to C")
                         .arg(text, column.Name));
  QString digits = match.captured(2);
  digits.remove(u',');
  return (match.capturedLength(1) > 0 ? QStringLiteral("-") : QString()) + digits + u'.' + match.captured(3);
}

// The value of a BIT column's text: "0" and "1" (MariaDB writes the bytes 0 and 1), "false" and
// "true" as the Boolean; anything else, such as the bit string of a PostgreSQL bit(5) that
// psqlODBC reports as BIT, as its text.
QVariant BitValue(const char* data, SQLLEN length) {
  if (length == 1) {
    if (data[0] == '1' || data[0] == 1) return true;
    if (data[0] == '0' || data[0] == 0) return false;
  }
  const QString text = QString::fromUtf8(data, qsizetype(length));
  if (text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
  if (text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
  return text;
}

// The bytes of the terminator the driver writes after a value of the C type.
SQLLEN TerminatorBytes(SQLSMALLINT cType) {
  return cType == SQL_C_WCHAR ? 2 : cType == SQL_C_CHAR ? 1 : 0;
}

// Whether values of the C type have a length of their own (and come in pieces when long).
bool IsVariableCType(SQLSMALLINT cType) {
  return cType == SQL_C_WCHAR || cType == SQL_C_CHAR || cType == SQL_C_BINARY;
}

QVariant ValueOf(const TODBCColumn& column, SQLSMALLINT cType, const char* data, SQLLEN length) {
  switch (cType) {
    case SQL_C_SBIGINT: {
      qint64 v;
      std::memcpy(&v, data, sizeof v);
      if (column.DataType != ftLargeint && v >= INT_MIN && v <= INT_MAX) return int(v);
      return v;
    }
    case SQL_C_UBIGINT: {
      quint64 v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    case SQL_C_DOUBLE: {
      double v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    case SQL_C_BINARY:
      if (!column.TypeEnforced && !IsBinaryFieldType(column.DataType)) {
        // The bytes of a value of any kind: a text or number by its UTF-8, as the native SQLite
        // driver reads a BLOB of text; bytes that are no UTF-8 stay bytes.
        const QByteArrayView bytes(data, qsizetype(length));
        if (!bytes.isValidUtf8()) return bytes.toByteArray();
        return StoredValue(column, QString::fromUtf8(bytes));
      }
      return QByteArray(data, qsizetype(length));
    default: {
      if (column.DataType == ftBoolean) return BitValue(data, length);
      QString text = cType == SQL_C_CHAR
                         ? QString::fromUtf8(data, qsizetype(length))
                         : QString(reinterpret_cast<const QChar*>(data), qsizetype(length) / 2);
      // A GUID in its canonical lower-case form whichever case the driver writes (psqlODBC writes
      // upper case, the server and its native client lower case), so that one value has one text.
      if (column.SQLType == SQL_GUID) text = text.toLower();
      // A date that is none of the calendar ("infinity", "0000-00-00", "0044-03-15 BC") keeps its
      // text, as the native drivers keep it.
      if (column.DataType == ftDate) return DateOrText(text);
      if (column.Money) return MoneyDecimal(column, text);
      return text;
    }
  }
}

}  // namespace

QVariant TODBCStatement::ReadBoundValue(int column, int row) {
  const TBinding& b = FBindings[size_t(column)];
  const SQLLEN indicator = b.Indicators[size_t(row)];
  if (indicator == SQL_NULL_DATA) return QVariant();
  if (IsVariableCType(b.CType)) {
    const SQLLEN room = b.ElementSize - TerminatorBytes(b.CType);
    if (indicator == SQL_NO_TOTAL || indicator > room) return ReadTruncatedValue(column, row);
  }
  return ValueOf(FColumns[size_t(column)], b.CType, b.Buffer.constData() + qsizetype(b.ElementSize) * row,
                 indicator);
}

void TODBCStatement::ReadBoundValueInto(QVariant& slot, int column, int row) {
  // A text that fits its binding is written over the text the slot holds, where the slot holds it
  // alone and its room fits (not much more than needed, so a long value earlier does not pin its
  // storage): a reader that fetches into the same records again and again (a forward-only dataset,
  // the comparer's batches) then allocates nothing per value. Every other value is made anew.
  const TBinding& b = FBindings[size_t(column)];
  const SQLLEN indicator = b.Indicators[size_t(row)];
  const bool wide = b.CType == SQL_C_WCHAR;
  const bool plainText =
      b.PlainText && indicator >= 0 && indicator <= b.ElementSize - TerminatorBytes(b.CType);
  // A reader that hands its records over takes the characters into its arena (see TRecordTextArena).
  if (TRecordTextArena* arena = TRecordTextArena::Current(); arena && plainText) {
    const qsizetype size = wide ? qsizetype(indicator) / 2 : qsizetype(indicator);
    const char* data = b.Buffer.constData() + qsizetype(b.ElementSize) * row;
    if (wide) {
      arena->TakeUTF16(slot, data, size);
      return;
    }
    if (arena->TakeASCII(slot, data, size)) return;
  } else if (plainText && slot.typeId() == QMetaType::QString) {
    auto* text = static_cast<QString*>(slot.data());
    const qsizetype size = wide ? qsizetype(indicator) / 2 : qsizetype(indicator);
    const char* data = b.Buffer.constData() + qsizetype(b.ElementSize) * row;
    if (text->isDetached() && text->capacity() >= size && text->capacity() <= 4 * size + 256) {
      text->resize(size);
      if (wide) {
        if (size > 0) std::memcpy(text->data(), data, size_t(size) * 2);
        return;
      }
      // 8-bit text widened in place while it is ASCII; anything else is decoded anew below.
      char16_t* out = reinterpret_cast<char16_t*>(text->data());
      unsigned char bits = 0;
      for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        bits |= c;
        out[i] = c;
      }
      if (bits < 0x80) return;
    }
  }
  slot = ReadBoundValue(column, row);
}

QVariant TODBCStatement::ReadTruncatedValue(int column, int row) {
  // The driver declared the column shorter than this value (a guess for an unbounded type, or a
  // length the database does not enforce): the value is read again whole from its row.
  const SQLRETURN positioned = SQLSetPos(FStmt, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
  if (Succeeded(positioned)) {
    try {
      return ReadData(column);
    } catch (const EODBCError&) {
      // The driver cannot read a bound column again; reported below.
    }
  }
  throw EODBCError(
      QStringLiteral("The value of column \"%1\" is longer than the %2 the driver declared, and the "
                     "driver cannot read it whole")
          .arg(FColumns[size_t(column)].Name)
          .arg(FColumns[size_t(column)].Size),
      QStringLiteral("01004"));
}

QVariant TODBCStatement::ReadData(int column) {
  const TODBCColumn& c = FColumns[size_t(column)];
  const SQLUSMALLINT number = SQLUSMALLINT(column + 1);
  SQLSMALLINT cType = CTypeOf(c).first;
  if (IsVariableCType(cType)) {
    // Long values come in pieces; a text piece ends with a terminator that is not part of it. The
    // piece buffer is the statement's, and a value of one piece is read from it without a copy:
    // a read row by row (SQLite's, a result with a long column) allocates nothing per value but
    // the value itself.
    const SQLLEN terminator = TerminatorBytes(cType);
    if (FPiece.empty()) FPiece.resize(size_t(kPieceBytes));
    QByteArray pieces;
    while (true) {
      SQLLEN indicator = 0;
      SQLRETURN rc;
      {
        TDriverCall call(*this);
        rc = SQLGetData(FStmt, number, cType, FPiece.data(), kPieceBytes, &indicator);
      }
      if (rc == SQL_NO_DATA) break;
      if (!Succeeded(rc)) Raise(rc, QStringLiteral("Reading column %1").arg(number));
      if (indicator == SQL_NULL_DATA) return QVariant();
      const bool partial = indicator == SQL_NO_TOTAL || indicator > kPieceBytes - terminator;
      const SQLLEN got = partial ? kPieceBytes - terminator : indicator;
      if (!partial && pieces.isEmpty()) return ValueOf(c, cType, FPiece.data(), got);
      // The first piece of a long value tells how long the whole is (unless the driver cannot): its
      // room is taken at once, not doubled piece by piece up to twice the value.
      if (pieces.isEmpty() && indicator != SQL_NO_TOTAL) pieces.reserve(qsizetype(indicator));
      pieces.append(FPiece.data(), qsizetype(got));
      if (!partial) break;
    }
    return ValueOf(c, cType, pieces.constData(), SQLLEN(pieces.size()));
  }
  alignas(8) char buffer[64] = {};
  SQLLEN indicator = 0;
  SQLRETURN rc;
  {
    TDriverCall call(*this);
    rc = SQLGetData(FStmt, number, cType, buffer, sizeof buffer, &indicator);
  }
  if (rc != SQL_SUCCESS) Check(rc, QStringLiteral("Reading column %1").arg(number));
  if (indicator == SQL_NULL_DATA) return QVariant();
  return ValueOf(c, cType, buffer, indicator);
}

bool TODBCStatement::MoreResults() {
  if (!FStmt || !FOpen) return false;
  SQLRETURN rc;
  {
    TDriverCall call(*this);
    rc = SQLMoreResults(FStmt);
  }
  if (rc == SQL_NO_DATA) {
    Close();
    return false;
  }
  Check(rc, QStringLiteral("Reading the next result"));
  FRowsAffected = -1;
  Describe();
  return true;
}

qint64 TODBCStatement::GetQueryTimeout() const {
  SQLULEN seconds = 0;
  if (!FStmt || !SQL_SUCCEEDED(SQLGetStmtAttrW(FStmt, SQL_ATTR_QUERY_TIMEOUT, &seconds, 0, nullptr)))
    return -1;
  return qint64(seconds);
}

void TODBCStatement::Close() {
  if (!FStmt) return;
  ReleaseBindings();
  if (FOpen && FConnection) {
    // A server-side cursor is closed on the server.
    TSocketStallWatch::TCall call(FConnection->FStallWatch);
    SQLFreeStmt(FStmt, SQL_CLOSE);
  } else if (FOpen) {
    SQLFreeStmt(FStmt, SQL_CLOSE);
  }
  FOpen = false;
  FEnd = false;
  FColumns.clear();
}

void TODBCStatement::Cancel() {
  FCancelled.store(true);
  std::lock_guard lock(FHandleLock);
  if (FStmt) SQLCancel(FStmt);
}
