/*
 * Connects to SQL Server over ODBC and adapts the generic ADO-style connection, dataset, batch and
 * output classes to it. A connect splits the server name, runs under a deadline kept by a helper
 * thread, and rewrites driver errors into messages that name the driver, host and port. Version,
 * session and transaction state are asked of the server with small queries. Datasets turn a
 * procedure's return status into message lines instead of rows, and can filter detail rows on the
 * client against the values of a master dataset. That filter is worked out once per cursor and
 * dropped when a link setting changes or the dataset is opened again.
 */
#include "DBAMsSQLConnection.h"

#include "uDataSet.h"
#include "uMsSQLConnectionOptions.h"
#include "uStatementParser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace {

// Informational messages every session leaves when it connects or switches its database.
constexpr int kChangedDatabaseContext = 5701;
constexpr int kChangedLanguageSetting = 5703;

// A text as a Unicode literal: N'...' with every quote doubled.
QString UnicodeLiteral(const QString& text) {
  QString value = text;
  // Doubling keeps a quote inside the literal: it's becomes N'it''s'.
  value.replace(u'\'', QStringLiteral("''"));
  return QStringLiteral("N'") + value + u'\'';
}

// The TCP sockets of the process: (descriptor, inode).
std::set<std::pair<int, ino_t>> OpenSockets() {
  // The inode is kept beside the descriptor because the system reuses descriptor numbers: a new
  // socket on number 7 still differs from the closed one that had 7 before.
  std::set<std::pair<int, ino_t>> sockets;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  // Sockets are not regular files, so QDir lists them only with the System flag.
  for (const QString& name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const int fd = name.toInt(&ok);
    struct stat status {};
    if (!ok || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) continue;
    sockets.insert({fd, status.st_ino});
  }
  return sockets;
}

// The port of the peer of a connected TCP socket; 0 for any other descriptor.
int PeerPort(int fd) {
  // sockaddr_storage is large enough for both IPv4 and IPv6 addresses; the family tells which cast
  // applies. A socket that is not connected yet makes getpeername fail and so gives 0.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return 0;
}

// Bounds a connect by the login time-out. FreeTDS applies that time-out to opening the TCP
// connection only: a server that takes the connection and never answers the login would hold the
// connect for ever. Once the time-out has passed with the connect still running, the TCP sockets it
// opened to the server's port (to any port for a named instance, whose port the driver looks up)
// are shut, and the driver's call returns with its network error.
class TConnectDeadline {
 public:
  // Must be constructed before the driver's connect starts, as the sockets open at this moment are
  // the ones to leave alone. With a time-out of zero or less no thread is started and the connect
  // is not bounded.
  TConnectDeadline(int seconds, int port) {
    if (seconds <= 0) return;
    FBefore = OpenSockets();
    FThread = std::thread([this, seconds, port] {
      // The thread holds the lock except while it waits, so FBefore and FExpired are not read or
      // changed by two threads at once.
      std::unique_lock lock(FLock);
      if (FDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return FFinished; })) return;
      // The driver tries again (with an older protocol version) on a new socket: each is shut
      // as it comes until the connect returns.
      do {
        // Sockets are shut down but not closed: the descriptor still belongs to the driver, which
        // closes it itself. Closing it here would free the number for reuse while the driver goes
        // on using it.
        for (const auto& socket : OpenSockets()) {
          if (FBefore.count(socket)) continue;
          const int peer = PeerPort(socket.first);
          // A socket with no peer yet is skipped without being recorded, so the next pass, 50 ms
          // later, looks at it again.
          if (peer == 0 || (port > 0 && peer != port)) continue;
          ::shutdown(socket.first, SHUT_RDWR);
          // Recorded as handled, so later passes do not shut the same socket twice.
          FBefore.insert(socket);
          FExpired = true;
        }
      } while (!FDone.wait_for(lock, std::chrono::milliseconds(50), [this] { return FFinished; }));
    });
  }
  // The flag is set under the lock so that the thread cannot miss it between testing it and going
  // to sleep. After the join no further pass can run, so sockets opened later are out of reach.
  ~TConnectDeadline() {
    if (!FThread.joinable()) return;
    {
      std::lock_guard lock(FLock);
      FFinished = true;
    }
    FDone.notify_all();
    FThread.join();
  }
  TConnectDeadline(const TConnectDeadline&) = delete;
  TConnectDeadline& operator=(const TConnectDeadline&) = delete;
  // The connect was cut short; read after the connect returned.
  bool Expired() {
    std::lock_guard lock(FLock);
    return FExpired;
  }

 private:
  std::set<std::pair<int, ino_t>> FBefore;
  std::mutex FLock;
  std::condition_variable FDone;
  bool FFinished = false;
  bool FExpired = false;
  std::thread FThread;
};

}  // namespace

// Takes the first run of digits with two dots from the banner: "10.50.2500.0" gives major 10 and
// minor 50, while release is set to 0. Without a match it returns false and leaves the three
// outputs as they were.
bool MsParseVersionBanner(const QString& banner, int& major, int& minor, int& release) {
  static const QRegularExpression pattern(QStringLiteral("(\\d+)\\.(\\d*)\\.(\\d*)"));
  const QRegularExpressionMatch match = pattern.match(banner);
  if (!match.hasMatch()) return false;
  major = match.captured(1).toInt();
  minor = match.captured(2).toInt();
  release = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TMsConnection

TMsConnection::TMsConnection(TEngSQLMonitor* monitor)
    : TEngADOConnection(monitor), FProviderType(sMsDefaultDriver) {}

TEngConnectionClass TMsConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TMsConnection>();
}

void TMsConnection::Assign(const TObject* source) {
  TEngADOConnection::Assign(source);
  // A source of another connection class hands over just what the inherited Assign takes; the cast
  // then gives null and the fields here keep their values.
  if (const auto* other = dynamic_cast<const TMsConnection*>(source); other && other != this) {
    FIsWindowsAuth = other->FIsWindowsAuth;
    FProviderType = other->FProviderType;
  }
}

// Windows authentication is read from any options object, but the driver name and command time-out
// only from the SQL Server options. Null options leave the fields here unchanged.
void TMsConnection::AssignOptions(const TConnectionOptions* options) {
  TEngADOConnection::AssignOptions(options);
  if (!options) return;
  FIsWindowsAuth = options->GetIsWindowsAuth();
  if (const auto* ms = dynamic_cast<const TMsConnectionOptions*>(options)) {
    FProviderType = ms->GetProviderType();
    SetCommandTimeout(ms->GetCommandTimeout());
  }
}

// The user name and password are not passed into the string; GetCredentials hands them out
// separately.
void TMsConnection::GetConnectionString(QString& value) const {
  QString host, database;
  GetHost(host);
  GetDatabase(database);
  value = MsODBCConnectionString(FProviderType, host, database, FIsWindowsAuth);
}

void TMsConnection::GetCredentials(QString& user, QString& password) const {
  user.clear();
  password.clear();
  if (FIsWindowsAuth) return;
  GetUserName(user);
  // A password without a login would be sent for no one.
  if (!user.isEmpty()) GetPassword(password);
}

void TMsConnection::DoConnect() {
  QString server, host;
  GetHost(server);
  int port = 0;
  MsSplitServer(server, host, port);
  const bool namedInstance = host.contains(u'\\');
  const int timeout = GetComponent()->GetLoginTimeout();
  bool expired = false;
  try {
    // Chooses the port whose sockets the deadline may shut: an explicit port first, then 0,
    // meaning any port, for a named instance, else the default 1433. For "host\inst" without a
    // port this gives 0.
    TConnectDeadline deadline(timeout, port > 0 ? port : namedInstance ? 0 : 1433);
    // The inner try is needed because the deadline object is destroyed before the outer handler
    // runs. Whether the time-out struck has to be asked here, while the object still exists.
    try {
      TEngADOConnection::DoConnect();
    } catch (...) {
      expired = deadline.Expired();
      throw;
    }
  } catch (const EODBCError& error) {
    const QString driver = FProviderType.isEmpty() ? sMsDefaultDriver : FProviderType;
    // The driver manager knows no driver of that name (IM002), or takes the name for a library
    // it cannot find or load.
    const bool missing = error.GetSQLState() == QLatin1String("IM002") ||
                         error.GetSQLState() == QLatin1String("IM003") ||
                         error.Message().contains(QStringLiteral("Can't open lib"));
    QString message;
    if (missing) {
      message = QStringLiteral("The ODBC driver \"%1\" is not installed: %2").arg(driver, error.Message());
    } else {
      const QString reason =
          expired ? QStringLiteral("the server did not answer within the connect time-out of %1 seconds (%2)")
                        .arg(timeout)
                        .arg(error.Message())
                  : error.Message();
      message = QStringLiteral(
                    "Cannot connect to the MS SQL Server %1, port %2, through the ODBC driver \"%3\": %4")
                    .arg(host, port > 0 ? QString::number(port) : QStringLiteral("1433"), driver, reason);
    }
    // The new message keeps the original SQL state, native error and diagnostic records, so
    // callers can still tell errors apart by code.
    throw EODBCError(message, error.GetSQLState(), error.GetNativeError(), error.GetRecords());
  }
}

// The banner has to be parsed before text is replaced by the product version. When it does not
// parse, major and minor keep what the inherited method gave. SERVERPROPERTY exists from version 8
// on, so an older server keeps the full banner as its text.
void TMsConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  TEngADOConnection::GetServerVersion(text, major, minor, release, build);
  text = GetSingleValue(QStringLiteral("SELECT @@VERSION"));
  MsParseVersionBanner(text, major, minor, release);
  release = 0;
  if (major >= 8) text = GetServerProperty(QStringLiteral("productversion"));
}

// Returns -1 when the query fails or its answer is no number, so callers need not handle an
// exception.
qint64 TMsConnection::GetSessionID() {
  try {
    bool ok = false;
    const qint64 id = GetSingleValue(QStringLiteral("SELECT @@SPID AS session_id")).trimmed().toLongLong(&ok);
    return ok ? id : -1;
  } catch (const Exception&) {
    return -1;
  }
}

void TMsConnection::GetCurrentUserName(QString& value) const {
  value = const_cast<TMsConnection*>(this)->GetSingleValue(QStringLiteral("SELECT CURRENT_USER"));
}

// False also while the server version is not known.
bool TMsConnection::CanCancelQuery() const {
  return GetVersion() && GetVersion()->GetMajor() >= 9;
}

// The inherited check comes first and saves the round trip when it already fails. The query then
// proves that the server still answers; an exception from it counts as a lost connection.
bool TMsConnection::Ping() const {
  if (!TEngADOConnection::Ping()) return false;
  try {
    GetComponent()->Execute(QStringLiteral("SELECT 1"));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TMsConnection::StartTransaction() {
  ExecSQL(QStringLiteral("BEGIN TRAN"));
}

// Asks the server each time instead of keeping a flag, so transactions begun or ended by the
// user's own SQL are seen too. @@TRANCOUNT counts nested levels, hence the test for more than 0.
bool TMsConnection::InTransaction() const {
  if (!GetConnected()) return false;
  return const_cast<TMsConnection*>(this)
             ->GetSingleValue(QStringLiteral("SELECT @@TRANCOUNT"))
             .trimmed()
             .toInt() > 0;
}

// In nested transactions COMMIT lowers @@TRANCOUNT by one, and only the outermost one makes the
// work permanent.
void TMsConnection::Commit() {
  ExecSQL(QStringLiteral("COMMIT"));
}

// Without a savepoint name ROLLBACK undoes all nested levels at once and brings @@TRANCOUNT to 0.
void TMsConnection::Rollback() {
  ExecSQL(QStringLiteral("ROLLBACK"));
}

QString TMsConnection::GetServerProperty(const QString& name) {
  return GetSingleValue(QStringLiteral("SELECT SERVERPROPERTY (%1)").arg(UnicodeLiteral(name)));
}

// Returns the folder of the file named by the start parameter with the given letter. The script
// declares the code as char(1), so just its first character counts.
QString TMsConnection::ReadStartupFolder(const QString& code) {
  // The start parameters -d and -l name the master database's data and log files.
  QString quoted = code;
  quoted.replace(u'\'', QStringLiteral("''"));
  // Reads SqlArg0, SqlArg1 and so on until one is missing; @Param is set to NULL before each read
  // so that a missing value ends the loop. With code d, "-dC:\Data\master.mdf" loses its first two
  // characters, leaving 18. The last backslash is 11th from the end, so the first 18 - 11 = 7
  // characters remain: "C:\Data". If several parameters match, the last one wins; if none does,
  // the result is NULL.
  const QString script =
      QStringLiteral(
          "DECLARE @SystemPathCode char(1), @RegPathParams sysname, @Arg sysname, @Param sysname, @n int, "
          "@Result nvarchar(512)\r\n"
          "SET @SystemPathCode = '%1'\r\n"
          "SET @n = 0\r\n"
          "SET @RegPathParams = N'Software\\Microsoft\\MSSQLServer\\MSSQLServer' + '\\Parameters'\r\n"
          "SET @Param = 'dummy'\r\n"
          "WHILE NOT @Param IS NULL\r\n"
          "BEGIN\r\n"
          "  SET @Param = NULL\r\n"
          "  SET @Arg = 'SqlArg' + convert(nvarchar, @n)\r\n"
          "  EXEC master.dbo.xp_instance_regread N'HKEY_LOCAL_MACHINE', @RegPathParams, @Arg, @Param "
          "OUTPUT\r\n"
          "  IF @Param LIKE '-' + @SystemPathCode + '%'\r\n"
          "  BEGIN\r\n"
          "    SET @Param = SUBSTRING(@Param, 3, 255)\r\n"
          "    SET @Result = SUBSTRING(@Param, 1, LEN(@Param) - CHARINDEX('\\', REVERSE(@Param)))\r\n"
          "  END\r\n"
          "  SET @n = @n + 1\r\n"
          "END\r\n"
          "SELECT @Result AS [Value]")
          .arg(quoted);
  return GetSingleValue(script);
}

TEngQueryClass TMsConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TMsQuery>();
}

TEngBatchClass TMsConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TMsSQLEngBatch>();
}

TEngDatasetClass TMsConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TMsDataset>();
}

TEngQueryKillerClass TMsConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TMsQueryKiller>();
}

TADOOutputDelegateClass TMsConnection::GetOutputDelegateClass() const {
  return TADOOutputDelegateClass::Of<TDBAMsSQLPrintOutputDelegate>();
}

// ---------------------------------------------------------------------------------------------------
// TMsDataset

bool TMsDataset::HasReturnStatus(const TDataSet* dataset) {
  return dataset && dataset->FieldCount() > 0 &&
         dataset->Fields(0)->FieldName().compare(sMsReturnStatusField, Qt::CaseInsensitive) == 0;
}

// Reads the current row alone and does not move the dataset. The first field always gets the
// caption "Return status", and the others their display labels, as in "Return status = 0".
void TMsDataset::CollectReturnValues(TDataSet* dataset, QStringList& lines) {
  if (!dataset || !dataset->Active() || dataset->IsEmpty() || dataset->Eof()) return;
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    const TField* field = dataset->Fields(i);
    const QString caption = i == 0 ? QStringLiteral("Return status") : field->DisplayLabel();
    lines << QStringLiteral("%1 = %2").arg(caption,
                                           field->IsNull() ? QStringLiteral("NULL") : field->GetAsString());
  }
}

// The messages are cleared before the run, so a failed execution does not show the return values
// of the previous one.
void TMsDataset::InternalExecute(int mode) {
  FServerMessages.clear();
  TEngADODataset::InternalExecute(mode);
  TDataSet* native = GetNativeDataset();
  if (native->Active() && HasReturnStatus(native)) CollectReturnValues(native, FServerMessages);
}

// A return status has already been turned into message lines by InternalExecute, so it is not
// offered as rows as well.
bool TMsDataset::HasResultSet() {
  TDataSet* native = GetNativeDataset();
  if (native->Active() && HasReturnStatus(native)) return false;
  return TEngADODataset::HasResultSet();
}

void TMsDataset::GetServerMessages(QString& text) const {
  TEngADODataset::GetServerMessages(text);
  if (FServerMessages.isEmpty()) return;
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  text += FServerMessages.join(QStringLiteral("\r\n"));
}

void TMsDataset::DoOpen() {
  // A cursor may come back at a freed one's address: the links are taken again for every result.
  FLinkCursor = nullptr;
  FLinks.clear();
  TEngADODataset::DoOpen();
}

namespace {

// Blank entries are dropped and do not hold a place: "a; ;b" gives a and b at positions 0 and 1.
// FetchRow pairs master and linked fields by these positions.
QStringList FieldNameList(const QString& value) {
  QStringList names;
  for (const QString& name : value.split(u';', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) names << name.trimmed();
  return names;
}

bool IsNumberValue(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool IsFloatValue(const QVariant& value) {
  return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

// A plain decimal's text without sign noise, leading zeros or trailing fraction zeros ("-00.50"
// gives "-0.5", "1.00" gives "1"); empty for a text that is no plain decimal. The driver gives
// decimal, numeric and money values so, and integers print so.
QString CanonicalDecimal(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  const QRegularExpressionMatch match = number.match(text.trimmed());
  // The pattern also matches texts without a digit, such as "", "-" or ".", so one of the two
  // digit groups must be filled. An exponent form such as "1E5" does not match at all.
  if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty())) return QString();
  QString whole = match.captured(2);
  QString fraction = match.captured(3);
  while (whole.size() > 1 && whole.front() == u'0') whole.remove(0, 1);
  // A text such as ".5" has no whole part and becomes "0.5".
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (!fraction.isEmpty() && fraction.back() == u'0') fraction.chop(1);
  // Zero loses its sign, so "-0.00" and "0" both give "0".
  const bool zero = whole == u"0" && fraction.isEmpty();
  QString result = match.captured(1) == u"-" && !zero ? QStringLiteral("-") : QString();
  result += whole;
  if (!fraction.isEmpty()) result += u'.' + fraction;
  return result;
}

// A Boolean prints as 1 or 0 instead of Qt's "true" or "false", so a bit column can match an
// integer 1 or 0.
QString LinkText(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return value.toString();
}

}  // namespace

// Decides whether a detail row belongs to the master row when the two columns may have different
// types. The tests go from exact to loose: same type, both numbers, one floating-point value, then
// text. Null equals nothing, not even another null, as in an SQL join.
bool TMsDataset::LinkedValuesEqual(const QVariant& detail, const QVariant& master) {
  if (detail.isNull() || master.isNull()) return false;
  // Texts go on below: decimals of different scales arrive as different texts of one value.
  if (detail.metaType() == master.metaType() && detail.metaType().id() != QMetaType::QString)
    return detail == master;
  // Covers numbers of different widths, such as an int against a bigint.
  if (IsNumberValue(detail) && IsNumberValue(master))
    return QVariant::compare(detail, master) == QPartialOrdering::Equivalent;
  // A floating-point value against a decimal's text: by value, as the server converts it.
  if (IsFloatValue(detail) || IsFloatValue(master)) {
    bool ok = false;
    const double other = (IsFloatValue(detail) ? master : detail).toString().toDouble(&ok);
    return ok && other == (IsFloatValue(detail) ? detail : master).toDouble();
  }
  const QString detailText = LinkText(detail);
  const QString masterText = LinkText(master);
  const QString detailNumber = CanonicalDecimal(detailText);
  const QString masterNumber = CanonicalDecimal(masterText);
  // "1.50" and "1.5" both reduce to "1.5" and match. If either side is no plain decimal, the texts
  // must be identical, including case.
  if (!detailNumber.isEmpty() && !masterNumber.isEmpty()) return detailNumber == masterNumber;
  return detailText == masterText;
}

void TMsDataset::SetMasterSource(TDataSet* value) {
  FMasterSource = value;
  // Forgetting the cursor makes the next FetchRow work out the links again with the new setting;
  // the two setters below do the same.
  FLinkCursor = nullptr;
}

void TMsDataset::SetMasterFields(const QString& value) {
  FMasterFields = FieldNameList(value);
  FLinkCursor = nullptr;
}

void TMsDataset::SetLinkedFields(const QString& value) {
  FLinkedFields = FieldNameList(value);
  FLinkCursor = nullptr;
}

// Returns the next row that matches the master, or false when the cursor is exhausted. Without a
// master source or master fields it passes rows through unfiltered.
bool TMsDataset::FetchRow(TEngCursor& cursor, TDataRecord& values) {
  if (!FMasterSource || FMasterFields.isEmpty()) return TEngADODataset::FetchRow(cursor, values);
  // The master's values are taken once per cursor, so a master that moves during the fetch does
  // not change which rows are accepted.
  if (FLinkCursor != &cursor) {
    FLinkCursor = nullptr;
    FLinks.clear();
    for (qsizetype i = 0; i < FMasterFields.size(); ++i) {
      // A master field without a linked partner is matched with a detail column of its own name.
      // Master "id;type" with linked "parent_id" pairs id with parent_id and type with type.
      const QString linked = FLinkedFields.value(i, FMasterFields.at(i));
      // The column count stands for "not found", as no valid index reaches it.
      size_t column = cursor.Columns.size();
      for (size_t c = 0; c < cursor.Columns.size(); ++c)
        if (cursor.Columns[c].Name.compare(linked, Qt::CaseInsensitive) == 0) {
          column = c;
          break;
        }
      if (column == cursor.Columns.size())
        throw EDatabaseError(
            QStringLiteral("The detail rows have no field %1 to link to the master").arg(linked));
      // FieldByName raises for a master field that does not exist.
      FLinks.emplace_back(column, FMasterSource->FieldByName(FMasterFields.at(i))->Value());
    }
    // Set only after all links are resolved: if a field is missing and an exception leaves the
    // loop, the next call starts over instead of filtering with half the links.
    FLinkCursor = &cursor;
  }
  // Rows that do not match are still fetched from the server and then skipped here, so a small
  // detail set can cost a read of the whole result.
  while (TEngADODataset::FetchRow(cursor, values)) {
    bool accepted = true;
    for (const auto& [column, master] : FLinks)
      if (!LinkedValuesEqual(values[column], master)) {
        accepted = false;
        break;
      }
    if (accepted) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Batch and output

TStatementParserClass TMsSQLEngBatch::GetStatementParserClass() const {
  return TStatementParserClass::Of<TMsSQLStatementParser>();
}

bool TDBAMsSQLPrintOutputDelegate::AcceptMessage(const TODBCDiagRecord& record) {
  // The inherited filter still applies; the two session messages are dropped on top of it, matched
  // by native error number and so independent of the server's language.
  return TADOOutputDelegate::AcceptMessage(record) && record.NativeError != kChangedDatabaseContext &&
         record.NativeError != kChangedLanguageSetting;
}
