/*
 * Talks to Firebird and InterBase servers through the client library's C interface. Open attaches;
 * after that, statements go through Run, which picks a transaction, prepares, binds, executes, and
 * returns either a result set or a count of changed rows. When no connection transaction is
 * active, the statement gets one of its own, which Run or the result set ends. The connection
 * registers its result sets so that it can release them before the transaction or attachment
 * beneath them goes. Interrupt is meant for another thread, so the handle and the count of running
 * calls change under one lock.
 */
#include "ZDbcInterbase6.h"
#include "uConnectTimeout.h"

#include "ZDbcInterbase6Utils.h"
#include "uEncodingUtils.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The client library keeps for the life of the process what its first attachment (or database
// creation) sets up: character converters, the numbers of its password protocol.
using TClientLibraryAllocations = __lsan::ScopedDisabler;
#else
// Without AddressSanitizer the scope object is empty, so the places that declare one need no
// condition of their own.
struct TClientLibraryAllocations {};
#endif

// Used when the "codepage" property is missing or blank.
const QString kDefaultCharacterSet = QStringLiteral("UTF8");
// The longest text a parameter outside a BLOB column can carry.
constexpr qsizetype kMaxTextParam = 32765;
// Both the chunk size for writing BLOBs and the buffer size for reading them. It has to fit the
// unsigned short in which the client takes and returns segment lengths.
constexpr unsigned short kSegmentSize = 32768;
// How long a statement waits for a row another transaction holds locked before it fails with the
// server's lock time-out (at most 127: it travels as one byte of the transaction parameters).
constexpr int kLockTimeoutSeconds = 10;

// Blanks around the value and the case of the words do not matter: " yes " is on. An empty value,
// "0" or "on" counts as off.
bool IsOn(const QString& value) {
  const QString v = value.trimmed();
  return v == u"-1" || v == u"1" || v.compare(u"True", Qt::CaseInsensitive) == 0 ||
         v.compare(u"Y", Qt::CaseInsensitive) == 0 || v.compare(u"Yes", Qt::CaseInsensitive) == 0;
}

// A status vector begins with 1 and then the error code. Code 0 means success, also when warnings
// follow it, so a warning alone does not count as a failure.
bool Failed(const ISC_STATUS* status) {
  return status[0] == 1 && status[1] != 0;
}

// A database or transaction parameter block.
class TParameterBlock {
 public:
  // The version byte has to come first; the tagged entries follow it in the order of the Add
  // calls.
  explicit TParameterBlock(char version) { FData.append(version); }
  // The block can carry the password, so its bytes are overwritten. A copy taken from Data shares
  // the buffer until this point; QByteArray then detaches, so the copy keeps its content and its
  // holder has to wipe it, as Open does.
  ~TParameterBlock() { FData.fill(0); }

  // An entry is a tag, one byte of length, then the value. A flag has length 0 and no value.
  void AddFlag(char tag) {
    FData.append(tag);
    FData.append(char(0));
  }
  void AddByte(char tag, char value) {
    FData.append(tag);
    FData.append(char(1));
    FData.append(value);
  }
  // The length travels in a single byte, hence the limit. It counts encoded bytes, not characters:
  // 200 characters of two bytes each make 400 and are refused. The message names the kind of value
  // but leaves the value out, which matters for passwords.
  void AddString(char tag, const QByteArray& value, const QString& what) {
    if (value.size() > 255)
      throw EZSQLException(
          QStringLiteral("The %1 is too long: the client takes at most 255 bytes").arg(what));
    FData.append(tag);
    FData.append(char(value.size()));
    FData.append(value);
  }
  // Writes four bytes with the lowest first, whatever the byte order of the machine: 300 (0x12C)
  // becomes 2C 01 00 00.
  void AddInteger(char tag, int value) {
    FData.append(tag);
    FData.append(char(4));
    for (int i = 0; i < 4; ++i) FData.append(char((unsigned(value) >> (8 * i)) & 0xFF));
  }
  const QByteArray& Data() const { return FData; }

 private:
  QByteArray FData;
};

// Numbers in the client's replies come with the lowest byte first, in the length stated before
// them: the bytes 02 01 with length 2 give 258.
int InfoInteger(const char* data, int length) {
  return int(isc_vax_integer(data, short(length)));
}

// "CHAR(n)" of a column described in bytes: the characters the column holds.
int CharacterLength(const XSQLVAR& var) {
  // The low byte of the subtype is the character set and the high byte the collation, so the mask
  // is needed. At 4 bytes per character, a length of 40 gives 10. A set missing from the table
  // counts as one byte per character.
  const TZIBCharacterSet* cs = FindIBCharacterSetById(var.sqlsubtype & 0xFF);
  const int bytesPerChar = cs ? cs->BytesPerChar : 1;
  return var.sqllen / std::max(bytesPerChar, 1);
}

// The character set of a text column; a text BLOB carries it in its scale.
int TextCharacterSet(const XSQLVAR& var) {
  // The lowest bit of sqltype only says whether the column may be NULL; it is masked off before
  // types are compared.
  return ((var.sqltype & ~1) == SQL_BLOB ? var.sqlscale : var.sqlsubtype) & 0xFF;
}

bool IsOctets(const XSQLVAR& var) {
  return TextCharacterSet(var) == ibCharsetOctets;
}

// UTF-8 and Latin-1 are decoded by Qt directly, and the other code pages go through the conversion
// helper.
QString DecodeInCodePage(int codePage, const char* data, qsizetype size) {
  if (codePage == CP_UTF8) return QString::fromUtf8(data, size);
  if (codePage == 28591) return QString::fromLatin1(data, size);
  // The array only wraps the caller's bytes without copying them, so they have to stay valid until
  // the conversion returns.
  return DecodeWithCodePage(QByteArray::fromRawData(data, size), codePage);
}

// The first count code points of the text (CHAR values of multi-byte character sets come padded
// to the column's length in bytes).
void TruncateToCodePoints(QString& text, int count) {
  // Here i counts UTF-16 units and n code points; a surrogate pair advances i by two. For an emoji
  // followed by "a" and blanks, a count of 2 cuts after unit 3. A text with fewer code points than
  // count is left whole.
  qsizetype i = 0;
  for (int n = 0; n < count && i < text.size(); ++n)
    i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
  text.truncate(i);
}

// Copies the value out instead of casting the pointer, because a column's buffer need not be
// aligned for T. T has to be a plain type that can be copied byte by byte.
template <typename T>
T Read(const char* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// The counterpart of Read: the value's bytes in the machine's own order, as the parameter area
// expects them for numbers, dates and BLOB ids.
template <typename T>
QByteArray Bytes(const T& value) {
  return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// Turns a stored integer with a decimal scale into a whole number, rounding halves away from zero.
// With a factor of 100, 12345 leaves remainder 45 and gives 123, 12350 gives 124, and -12350 gives
// -124. A scale of 0 or more returns the value unchanged.
qint64 RoundScaled(qint64 value, int scale) {
  if (scale >= 0) return value;
  const qint64 factor = ScaleFactor(scale);
  qint64 quotient = value / factor;
  const qint64 remainder = value % factor;
  // The remainder has the sign of the value, so its size is compared and the step follows the
  // value's sign.
  if (std::abs(remainder) * 2 >= factor) quotient += value < 0 ? -1 : 1;
  return quotient;
}

// Where the parameter markers of a statement end. In the body of a PSQL module (procedure,
// function, trigger, package) and of an EXECUTE BLOCK, ":name" names the module's own variables:
// a module definition takes no markers, an EXECUTE BLOCK takes them in its parameter list only.
qsizetype ParameterMarkersEnd(const QString& sql) {
  // Returns an offset into the text; Execute leaves every marker at or beyond it as it is. Leading
  // blanks and comments are passed over first, so that the patterns below can be tried on the
  // first keyword.
  qsizetype start = 0;
  // Loops because blanks and comments of both kinds can follow one another in any number. A
  // comment that is not closed moves start to the end of the text, where the next pass finds
  // nothing and leaves the loop.
  for (;;) {
    while (start < sql.size() && sql.at(start).isSpace()) ++start;
    if (sql.mid(start, 2) == u"--") {
      const qsizetype eol = sql.indexOf(u'\n', start);
      start = eol < 0 ? sql.size() : eol + 1;
    } else if (sql.mid(start, 2) == u"/*") {
      const qsizetype close = sql.indexOf(QLatin1String("*/"), start + 2);
      start = close < 0 ? sql.size() : close + 2;
    } else {
      break;
    }
  }
  // Static, so that the patterns are compiled once and not for each statement.
  static const QRegularExpression module(
      QStringLiteral(
          "(CREATE\\s+OR\\s+ALTER|CREATE|ALTER|RECREATE)\\s+(PROCEDURE|FUNCTION|TRIGGER|PACKAGE)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression block(QStringLiteral("EXECUTE\\s+BLOCK\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression as(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
  // The match has to begin exactly at start. Without the anchor, "CREATE PROCEDURE" inside a
  // string further on would turn an ordinary statement into a module.
  const auto anchored = QRegularExpression::AnchorAtOffsetMatchOption;
  if (module.match(sql, start, QRegularExpression::NormalMatch, anchored).hasMatch()) return start;
  if (block.match(sql, start, QRegularExpression::NormalMatch, anchored).hasMatch()) {
    // The first whole word AS ends the header of the block. In "EXECUTE BLOCK (A INTEGER = :P) AS
    // BEGIN ... :V ..." the marker :P lies before it and is replaced, while :V stays a variable of
    // the block. Without an AS the whole text may hold markers.
    const QRegularExpressionMatch body = as.match(sql, start);
    return body.hasMatch() ? body.capturedStart() : sql.size();
  }
  return sql.size();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// A call of the client that may wait for the server: the time in which Interrupt may cancel.

class TZIBActiveCall {
 public:
  // Raises the count under the lock that Interrupt takes, so that a cancel is sent only while one
  // of these objects exists. The scope should cover the client call and little else.
  explicit TZIBActiveCall(TZInterbase6Connection& connection)
      : FConnection(connection), FWaiting(connection.FStallWatch) {
    std::lock_guard lock(FConnection.FCancelLock);
    ++FConnection.FActiveCalls;
  }
  ~TZIBActiveCall() {
    std::lock_guard lock(FConnection.FCancelLock);
    // Only the last call to end clears the cancel. It does so under the same lock as Interrupt, so
    // no new cancel can arrive between switching off and on.
    if (--FConnection.FActiveCalls == 0 && FConnection.FCancelSignalled) {
      // A cancel that came as the call was ending would otherwise stay pending on the attachment
      // and fail the next statement: switching cancels off and on again clears it.
      ISC_STATUS_ARRAY status;
      // Client calls take a pointer to the handle; the local copy keeps FHandle out of their
      // reach.
      isc_db_handle handle = FConnection.FHandle;
      if (handle) {
        fb_cancel_operation(status, &handle, fb_cancel_disable);
        fb_cancel_operation(status, &handle, fb_cancel_enable);
      }
      FConnection.FCancelSignalled = false;
    }
  }
  // A copy would lower the count a second time when it is destroyed.
  TZIBActiveCall(const TZIBActiveCall&) = delete;
  TZIBActiveCall& operator=(const TZIBActiveCall&) = delete;

 private:
  TZInterbase6Connection& FConnection;
  // Held for the same span as the count. As a member it is destroyed after the destructor's body,
  // so it still covers the clearing of a cancel.
  TSocketStallWatch::TCall FWaiting;
};

// ---------------------------------------------------------------------------------------------------
// TZInterbase6Connection

struct TZInterbase6Connection::TPrepared {
  // 0 while no statement is allocated; whoever drops the statement sets it back to 0.
  TZIBHandle Statement = 0;
  // One of the isc_info_sql_stmt_ codes. It stays 0 when the server's reply does not name a type,
  // and Run then treats the statement as one without rows.
  int Type = 0;
  // Description and buffers of the output columns. Run moves it into the result set when there are
  // rows to read.
  std::unique_ptr<TZSQLDA> Columns;
};

// Keeps the settings only; nothing is attached before Open.
TZInterbase6Connection::TZInterbase6Connection(const TZConnectionInfo& info) : FInfo(info) {}

TZInterbase6Connection::~TZInterbase6Connection() {
  // An exception that left the destructor would end the program, so a failure while closing is
  // dropped here.
  try {
    Close();
  } catch (...) {
  }
}

void TZInterbase6Connection::LogMessage(TZLoggingCategory category, const QString& message) const {
  DriverManager().LogMessage(category, FInfo.Protocol, message);
}

// Each call of fb_interpret gives one message and moves the cursor on, until it returns 0. The
// cursor is a local copy, so the vector can be read again afterwards.
QString TZInterbase6Connection::ErrorText(const void* statusVector) const {
  QStringList lines;
  const auto* cursor = static_cast<const ISC_STATUS*>(statusVector);
  char buffer[1024];
  while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
    lines.append(DecodeText(buffer, qsizetype(std::strlen(buffer))));
  return lines.join(u'\n');
}

// Does not return: it logs the failure and throws. The log text is written as it comes, so a
// caller whose statement holds a password has to mask it first, as Open does for the statement
// that creates a database.
void TZInterbase6Connection::RaiseError(const void* statusVector, TZLoggingCategory category,
                                        const QString& logText, const QString& addendum) const {
  const auto* status = static_cast<const ISC_STATUS*>(statusVector);
  const int code = int(status[1]);
  // Five characters of SQLSTATE and the closing zero.
  char state[6] = {};
  fb_sqlstate(state, status);
  QString message = QStringLiteral("SQL Error: %1").arg(ErrorText(status)) + addendum;
  if (const int stalled = FStallWatch.StalledFor(); stalled > 0) message = StallMessage(stalled, message);
  DriverManager().LogError(category, FInfo.Protocol, logText, code, message);
  // A statement stopped by Interrupt gets its own exception type, so that callers can tell it from
  // a real error. It has been logged by then like the others.
  if (code == isc_cancelled) throw EZIBQueryCanceled(sQueryExecutionCanceled);
  throw EZIBSQLException(message, code, int(isc_sqlcode(status)), QString::fromLatin1(state));
}

// Before Open has chosen a character set, text counts as UTF-8; this also lets early error
// messages be decoded.
int TZInterbase6Connection::GetCodePage() const {
  return FCharacterSet ? FCharacterSet->CodePage : CP_UTF8;
}

QString TZInterbase6Connection::DecodeText(const char* data, qsizetype size) const {
  return DecodeInCodePage(GetCodePage(), data, size);
}

// Uses the given character set, or the connection's when none is given. Text that the set cannot
// hold raises an error, because the conversion would otherwise store replacement characters
// without a word.
QByteArray TZInterbase6Connection::EncodeText(const QString& text,
                                              const TZIBCharacterSet* characterSet) const {
  const TZIBCharacterSet* cs = characterSet ? characterSet : FCharacterSet;
  const int codePage = cs ? cs->CodePage : CP_UTF8;
  if (codePage == CP_UTF8) return text.toUtf8();
  bool lossy = false;
  QByteArray bytes;
  if (codePage == 28591) {
    // Latin-1 ends at 0xFF and toLatin1 does not report what it replaces, so the characters are
    // checked beforehand.
    for (QChar c : text) lossy = lossy || c.unicode() > 0xFF;
    bytes = text.toLatin1();
  } else {
    bytes = EncodeWithCodePage(text, codePage, &lossy);
  }
  // The set cannot be null here: without one the code page is UTF-8, and the method has returned
  // above.
  if (lossy)
    throw EZSQLException(QStringLiteral("The text holds characters that the character set %1 cannot carry")
                             .arg(QLatin1String(cs->Name)));
  return bytes;
}

QString TZInterbase6Connection::GetCharacterSet() const {
  return FCharacterSet ? QString::fromLatin1(FCharacterSet->Name) : QString();
}

void TZInterbase6Connection::CheckOpen() const {
  if (!FHandle)
    throw EZSQLException(QStringLiteral("The connection to \"%1\" is closed").arg(FInfo.Database));
}

// Gives "host/port:database", "host:database" without a port, or the bare database for an embedded
// protocol or an empty host.
QString TZInterbase6Connection::AttachString() const {
  const QString host = FInfo.HostName.trimmed();
  if (IsEmbeddedFirebirdProtocol(FInfo.Protocol) || host.isEmpty()) return FInfo.Database;
  // An IPv6 host contains colons, which would be taken for the separator before the database;
  // brackets keep it together. A host that already begins with a bracket is left alone.
  const QString server = host.contains(u':') && !host.startsWith(u'[') ? u'[' + host + u']' : host;
  if (FInfo.Port > 0) return QStringLiteral("%1/%2:%3").arg(server).arg(FInfo.Port).arg(FInfo.Database);
  return server + u':' + FInfo.Database;
}

// Relies on Open having set FCharacterSet and FDialect; the set is used without a null check. The
// returned block can contain the password, so the caller wipes it after use.
QByteArray TZInterbase6Connection::BuildDPB() const {
  const TZProperties& p = FInfo.Properties;
  TParameterBlock dpb(isc_dpb_version1);
  // Paths, user and role names travel as UTF-8.
  dpb.AddFlag(isc_dpb_utf8_filename);
  // Empty settings are left out of the block instead of being sent as empty texts.
  if (!FInfo.User.isEmpty())
    dpb.AddString(isc_dpb_user_name, FInfo.User.toUtf8(), QStringLiteral("user name"));
  if (!FInfo.Password.isEmpty())
    dpb.AddString(isc_dpb_password, FInfo.Password.toUtf8(), QStringLiteral("password"));
  dpb.AddString(isc_dpb_lc_ctype, QByteArray(FCharacterSet->Name), QStringLiteral("character set"));
  const QString role = p.Value(QStringLiteral("rolename")).trimmed();
  if (!role.isEmpty()) dpb.AddString(isc_dpb_sql_role_name, role.toUtf8(), QStringLiteral("role name"));
  dpb.AddInteger(isc_dpb_sql_dialect, FDialect);
  if (IsOn(p.Value(QStringLiteral("skip_database_triggers")))) dpb.AddByte(isc_dpb_no_db_triggers, 1);
  if (IsOn(p.Value(QStringLiteral("windows_auth")))) dpb.AddFlag(isc_dpb_trusted_auth);
  // The entry is added only for a positive timeout; otherwise the client's own default applies.
  if (const int timeout = ConnectTimeoutFromText(p.Value(sConnectTimeout)); timeout > 0)
    dpb.AddInteger(isc_dpb_connect_timeout, timeout);
  return dpb.Data();
}

// Checks the settings, creates the database if asked, attaches, then reads the server version and,
// outside auto-commit, starts the first transaction. Any failure throws and leaves the connection
// closed, so Open can be called again.
void TZInterbase6Connection::Open() {
  // A second call on an open connection does nothing.
  if (FHandle) return;
  const TZProperties& p = FInfo.Properties;
  const QString attach = AttachString();
  const QString logText = QStringLiteral("CONNECT TO \"%1\" AS USER \"%2\"").arg(attach, FInfo.User);
  // For mistakes in the settings, where the client has not been called and there is no status
  // vector; they are logged with code 0.
  auto fail = [&](const QString& message) {
    DriverManager().LogError(TZLoggingCategory::lcConnect, FInfo.Protocol, logText, 0, message);
    throw EZSQLException(message);
  };
  if (FInfo.Database.trimmed().isEmpty()) fail(QStringLiteral("No database is given"));
  FDialect = 3;
  if (const QString dialect = p.Value(QStringLiteral("dialect")).trimmed(); !dialect.isEmpty()) {
    bool ok = false;
    FDialect = dialect.toInt(&ok);
    // toInt also fails on text such as "3x"; that is refused like 0 or 4.
    if (!ok || FDialect < 1 || FDialect > 3) fail(QStringLiteral("Invalid SQL dialect \"%1\"").arg(dialect));
  }
  QString charset = p.Value(QStringLiteral("codepage")).trimmed();
  if (charset.isEmpty()) charset = kDefaultCharacterSet;
  FCharacterSet = FindIBCharacterSet(charset);
  // The set has to be known, to have a code page, and to have one that can be converted on this
  // machine. From here on FCharacterSet is not null, which BuildDPB and BindValue rely on.
  if (!FCharacterSet || !FCharacterSet->CodePage || !IsCodePageSupported(FCharacterSet->CodePage))
    fail(QStringLiteral("The character set \"%1\" is not supported").arg(charset));

  ISC_STATUS_ARRAY status;
  if (const QString create = p.Value(QStringLiteral("createNewDatabase")); !create.trimmed().isEmpty()) {
    // The statement names the login: it reaches the log with the password masked.
    const QString createLog = MaskSecrets(create, {FInfo.Password});
    // Creating a database is the case in which the client accepts a zero attachment and a zero
    // transaction; it puts the new attachment into created.
    isc_db_handle created = 0;
    isc_tr_handle none = 0;
    const QByteArray sql = create.toUtf8();
    [[maybe_unused]] TClientLibraryAllocations kept;
    isc_dsql_execute_immediate(status, &created, &none, 0, sql.constData(), (unsigned short)FDialect,
                               nullptr);
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcExecute, createLog);
    LogMessage(TZLoggingCategory::lcExecute, createLog);
    // The attachment from the creation is given up at once, because the regular one below is made
    // with the parameters from BuildDPB.
    isc_detach_database(status, &created);
  }

  // Kept local until the attach has succeeded, so that FHandle does not show a half-made
  // attachment to other threads.
  isc_db_handle handle = 0;
  {
    const QByteArray path = attach.toUtf8();
    QByteArray dpb = BuildDPB();
    [[maybe_unused]] TClientLibraryAllocations kept;
    // The timeout has to be set before Connect, which runs the attach under the watch.
    FStallWatch.SetTimeout(StallTimeoutFromText(p.Value(sStallTimeout)));
    FStallWatch.Connect([&] {
      isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.constData());
    });
    // Wipes the password before the result is looked at, so that it happens on failure too.
    dpb.fill(0);
  }
  if (Failed(status)) {
    FStallWatch.Forget();
    RaiseError(status, TZLoggingCategory::lcConnect, logText);
  }
  {
    // Interrupt reads FHandle from another thread, so it is published under the lock.
    std::lock_guard lock(FCancelLock);
    FHandle = handle;
  }
  LogMessage(TZLoggingCategory::lcConnect, logText);
  // The attachment already exists here. If the version cannot be read or the transaction cannot
  // start, it is given up again, so that a failed Open does not leave a connection that looks
  // open.
  try {
    FServerVersion = GetDBStringInfo(ibInfoFirebirdVersion);
    // Outside auto-commit a transaction is kept open throughout; Commit and Rollback start the
    // next one themselves.
    if (!FAutoCommit) StartTransaction();
  } catch (...) {
    Detach();
    throw;
  }
}

// Ends the attachment without reporting errors, as there is nothing left to do about them.
// Uncommitted work of the connection's transaction is rolled back.
void TZInterbase6Connection::Detach() {
  isc_db_handle handle;
  {
    // Takes the handle away under the lock first. From then on Interrupt finds 0 and cannot send a
    // cancel to an attachment that is being closed, and the lock need not be held during the slow
    // calls below.
    std::lock_guard lock(FCancelLock);
    handle = FHandle;
    FHandle = 0;
  }
  if (!handle) return;
  ISC_STATUS_ARRAY status;
  // The transaction goes first, because the server refuses to detach while one is active.
  if (FTransaction) {
    TSocketStallWatch::TCall waiting(FStallWatch);
    isc_rollback_transaction(status, &FTransaction);
    FTransaction = 0;
  }
  FStallWatch.Forget();
  isc_detach_database(status, &handle);
}

// Result sets are released while the attachment still exists, since their statements and own
// transactions belong to it. Their own transactions are committed, whereas open work in the
// connection's transaction is rolled back by Detach.
void TZInterbase6Connection::Close() {
  if (!FHandle) return;
  ReleaseResultSets(0, false);
  const QString attach = AttachString();
  Detach();
  LogMessage(TZLoggingCategory::lcDisconnect, QStringLiteral("DISCONNECT FROM \"%1\"").arg(attach));
}

// With transaction 0 every registered result set is released. Otherwise only those reading in that
// transaction are; one with a transaction of its own is not touched by the end of another and
// stays readable.
void TZInterbase6Connection::ReleaseResultSets(TZIBHandle transaction, bool transactionEnded) {
  // Works on a copy, because the loop erases from FResultSets.
  const std::set<TZInterbase6ResultSet*> resultSets = FResultSets;
  for (TZInterbase6ResultSet* rs : resultSets) {
    if (transaction != 0 && (rs->FOwnTransaction || rs->FTransaction != transaction)) continue;
    try {
      rs->Release(true);
    } catch (...) {
      // Logged where it failed; the result set is gone either way.
    }
    // Records why the result set ended, so that a later read can give the reason. The connection
    // pointer is cleared after Release, which still needs it, and lets the result set outlive the
    // connection object.
    rs->FEnd = transactionEnded ? TZInterbase6ResultSet::TEnd::TransactionEnded
                                : TZInterbase6ResultSet::TEnd::ConnectionClosed;
    rs->FConnection = nullptr;
    FResultSets.erase(rs);
  }
}

// Returns a new transaction without touching FTransaction. The caller decides whether it becomes
// the connection's or a single statement's, and has to end it.
TZIBHandle TZInterbase6Connection::StartTransactionHandle() {
  TSocketStallWatch::TCall waiting(FStallWatch);
  // Read committed, seeing the newest committed versions, waiting for a lock another transaction
  // holds up to the lock time-out: without one, a row another session keeps locked stops the
  // statement (and the window that runs it) until that session ends its transaction.
  static const char tpb[] = {isc_tpb_version3,
                             isc_tpb_write,
                             isc_tpb_read_committed,
                             isc_tpb_rec_version,
                             isc_tpb_wait,
                             isc_tpb_lock_timeout,
                             1,
                             char(kLockTimeoutSeconds)};
  ISC_STATUS_ARRAY status;
  isc_tr_handle transaction = 0;
  // The 1 is the number of attachments taking part; one group of handle, block length and block
  // follows it.
  isc_start_transaction(status, &transaction, 1, &FHandle, short(sizeof tpb), tpb);
  if (Failed(status))
    RaiseError(status, TZLoggingCategory::lcTransaction, QStringLiteral("START TRANSACTION"));
  return transaction;
}

// A second transaction would overwrite the handle of the first and leave that one open, so it is
// refused.
void TZInterbase6Connection::StartTransaction() {
  CheckOpen();
  if (FTransaction) throw EZSQLException(QStringLiteral("A transaction is already active"));
  FTransaction = StartTransactionHandle();
  LogMessage(TZLoggingCategory::lcTransaction, QStringLiteral("START TRANSACTION"));
}

// Without an active transaction this does nothing and logs nothing, as with Commit in auto-commit
// mode. RETAINING keeps the same handle and the open cursors; a full end closes both.
void TZInterbase6Connection::EndTransaction(bool commit, bool retaining, const QString& logText) {
  TSocketStallWatch::TCall waiting(FStallWatch);
  if (!FTransaction) return;
  // The end of the transaction closes its cursors on the server, so their statements are dropped
  // before that.
  if (!retaining) ReleaseResultSets(FTransaction, true);
  ISC_STATUS_ARRAY status;
  {
    TZIBActiveCall call(*this);
    if (commit)
      retaining ? isc_commit_retaining(status, &FTransaction) : isc_commit_transaction(status, &FTransaction);
    else
      retaining ? isc_rollback_retaining(status, &FTransaction)
                : isc_rollback_transaction(status, &FTransaction);
  }
  if (Failed(status)) {
    // RaiseError and RefuseCommit both throw, so the lines below run only after success.
    if (!commit) RaiseError(status, TZLoggingCategory::lcTransaction, logText);
    RefuseCommit(status, logText);
  }
  LogMessage(TZLoggingCategory::lcTransaction, logText);
  if (!retaining) {
    FTransaction = 0;
    // In manual mode the next transaction begins at once, so that later statements join it instead
    // of committing one by one.
    if (!FAutoCommit) StartTransaction();
  }
}

// Always throws the commit's own error, whatever happens during the clean-up. After a refused
// COMMIT RETAINING the result sets are still registered, and they are released here.
void TZInterbase6Connection::RefuseCommit(const void* statusVector, const QString& logText) {
  // The server checks deferred work (most DDL: an object another attachment has in use) at
  // commit, and keeps the transaction open when it refuses: every later statement would run in
  // it and fail, and a later commit could apply part of what was reported as failed. The
  // transaction goes, and the connection starts clean, as after a rollback.
  ReleaseResultSets(FTransaction, true);
  QString aftermath;
  // A vector of its own: the commit's error in statusVector has to survive the rollback, because
  // it is what gets reported at the end.
  ISC_STATUS_ARRAY status;
  isc_rollback_transaction(status, &FTransaction);
  if (Failed(status))
    aftermath = QStringLiteral(
                    "\nRolling the transaction back failed too (its changes go when the "
                    "connection ends): ") +
                ErrorText(status);
  else
    LogMessage(TZLoggingCategory::lcTransaction, QStringLiteral("ROLLBACK"));
  FTransaction = 0;
  if (!FAutoCommit) {
    // A failure here would hide the commit's error if it escaped, so its text is only added to the
    // message.
    try {
      StartTransaction();
    } catch (const Exception& error) {
      aftermath += QStringLiteral("\nNo new transaction could be started: ") + error.Message();
    }
  }
  RaiseError(statusVector, TZLoggingCategory::lcTransaction, logText, aftermath);
}

void TZInterbase6Connection::Commit() {
  CheckOpen();
  EndTransaction(true, false, QStringLiteral("COMMIT"));
}

void TZInterbase6Connection::Rollback() {
  CheckOpen();
  EndTransaction(false, false, QStringLiteral("ROLLBACK"));
}

// Switching on commits the open work; switching off starts a transaction. On a closed connection
// only the mode is stored, and Open acts on it.
void TZInterbase6Connection::SetAutoCommit(bool value) {
  if (value == FAutoCommit) return;
  // Has to change before Commit is called: EndTransaction reads it, and would otherwise start a
  // new transaction straight after the commit.
  FAutoCommit = value;
  if (!FHandle) return;
  if (value && FTransaction)
    Commit();
  else if (!value && !FTransaction)
    StartTransaction();
}

// Statements join the connection's transaction if there is one, even in auto-commit mode after an
// explicit SET TRANSACTION. Otherwise they get a new one, and own tells the caller that it has to
// end it.
TZIBHandle TZInterbase6Connection::BeginStatementTransaction(bool& own) {
  own = FTransaction == 0;
  return own ? StartTransactionHandle() : FTransaction;
}

// Ends a transaction that belongs to one statement and leaves the caller's handle at 0, so a
// second call does nothing. A failed commit throws after rolling back; the rollback path reports
// no failure.
void TZInterbase6Connection::EndStatementTransaction(TZIBHandle& transaction, bool commit,
                                                     const QString& sql) {
  TSocketStallWatch::TCall waiting(FStallWatch);
  if (!transaction || !FHandle) return;
  ISC_STATUS_ARRAY status;
  if (commit) {
    {
      TZIBActiveCall call(*this);
      isc_commit_transaction(status, &transaction);
    }
    // After a successful commit the client has already set the handle to 0.
    if (!Failed(status)) return;
    // Deferred work (most DDL) fails at commit: the statement's error, and nothing stays open.
    ISC_STATUS_ARRAY ignored;
    isc_rollback_transaction(ignored, &transaction);
    transaction = 0;
    RaiseError(status, TZLoggingCategory::lcExecute, sql);
  }
  isc_rollback_transaction(status, &transaction);
  transaction = 0;
}

// Allocates the statement, prepares it, describes its columns and asks for its type. If a step
// fails, the statement is dropped before the error goes on, so the caller only has the transaction
// left to end.
void TZInterbase6Connection::Prepare(const QString& sql, TZIBHandle transaction, TPrepared& prepared) {
  ISC_STATUS_ARRAY status;
  isc_dsql_allocate_statement(status, &FHandle, &prepared.Statement);
  if (Failed(status)) RaiseError(status, TZLoggingCategory::lcExecute, sql);
  try {
    // 16 columns are a first guess that saves a second call for most statements. With 20 columns
    // the description reports a count of 20 against a capacity of 16; the area is then enlarged
    // and described again.
    prepared.Columns = std::make_unique<TZSQLDA>(16);
    const QByteArray text = EncodeText(sql);
    {
      TZIBActiveCall call(*this);
      // A length of 0 tells the client that the text ends with a zero byte, which QByteArray
      // provides.
      isc_dsql_prepare(status, &transaction, &prepared.Statement, 0, text.constData(),
                       (unsigned short)FDialect, prepared.Columns->Handle());
    }
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcExecute, sql);
    TZSQLDA& columns = *prepared.Columns;
    if (columns.Count() > columns.Capacity()) {
      columns.Resize(columns.Count());
      isc_dsql_describe(status, &prepared.Statement, 1, columns.Handle());
      if (Failed(status)) RaiseError(status, TZLoggingCategory::lcExecute, sql);
    }
    // Has to come after the last describe, as the buffers are sized by the described lengths.
    columns.AllocateColumnBuffers();
    const char item = isc_info_sql_stmt_type;
    char buffer[16] = {};
    isc_dsql_sql_info(status, &prepared.Statement, 1, &item, sizeof buffer, buffer);
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcExecute, sql);
    // The reply holds the item code, two bytes of length, then the value. With a length of 4 the
    // type is read from bytes 3 to 6.
    if (buffer[0] == isc_info_sql_stmt_type) {
      const int length = InfoInteger(buffer + 1, 2);
      prepared.Type = InfoInteger(buffer + 3, length);
    }
  } catch (...) {
    // A separate vector for the clean-up; the error being passed on is already an exception.
    ISC_STATUS_ARRAY ignored;
    isc_dsql_free_statement(ignored, &prepared.Statement, DSQL_drop);
    prepared.Statement = 0;
    throw;
  }
}

// Carries out SET TRANSACTION, COMMIT and ROLLBACK on FTransaction through the same paths as the
// methods, so that the handle and the released result sets stay in step with the server. Run calls
// it with these three types only, so the default branch is the rollback.
void TZInterbase6Connection::RunTransactionStatement(int statementType, const QString& sql) {
  TSocketStallWatch::TCall waiting(FStallWatch);
  static const QRegularExpression retain(QStringLiteral("\\bRETAIN(ING)?\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  const bool retaining = retain.match(sql).hasMatch();
  switch (statementType) {
    case isc_info_sql_stmt_start_trans: {
      if (FTransaction) throw EZSQLException(QStringLiteral("A transaction is already active"));
      ISC_STATUS_ARRAY status;
      const QByteArray text = EncodeText(sql);
      // The client writes the new transaction into FTransaction. Its isolation and lock options
      // come from the statement, not from the block in StartTransactionHandle.
      isc_dsql_execute_immediate(status, &FHandle, &FTransaction, 0, text.constData(),
                                 (unsigned short)FDialect, nullptr);
      if (Failed(status)) RaiseError(status, TZLoggingCategory::lcTransaction, sql);
      LogMessage(TZLoggingCategory::lcTransaction, sql);
      break;
    }
    case isc_info_sql_stmt_commit:
      EndTransaction(true, retaining, sql);
      break;
    default:
      EndTransaction(false, retaining, sql);
  }
}

// Chooses the type sent by the type of the value and leaves the conversion to the column's type to
// the server. The described target matters only for BLOBs, Booleans and the character set of text.
void TZInterbase6Connection::BindValue(TZSQLDA& params, int index, const QVariant& value,
                                       TZIBHandle transaction) {
  if (value.isNull() || !value.isValid()) {
    params.SetParamNull(index);
    return;
  }
  const XSQLVAR& var = params.Var(index);
  const int target = var.sqltype & ~1;
  // Text goes in the connection's character set; a client of character set NONE gets no
  // translation from the server, so text for a column of a real character set goes in that one.
  const TZIBCharacterSet* textSet = FCharacterSet;
  if (FCharacterSet->Id == ibCharsetNone &&
      (target == SQL_BLOB || target == SQL_TEXT || target == SQL_VARYING)) {
    const TZIBCharacterSet* own = FindIBCharacterSetById(TextCharacterSet(var));
    // NONE and OCTETS have the lowest ids and name no real encoding, so they are skipped. If the
    // column's set cannot be converted here, the text stays in the connection's set.
    if (own && own->Id > ibCharsetOctets && own->CodePage && IsCodePageSupported(own->CodePage))
      textSet = own;
  }
  // A BLOB is written as an object of its own, and the parameter carries just its 8-byte id. It
  // has to be created in the transaction in which the statement runs. Byte arrays go in unchanged,
  // other values as encoded text.
  if (target == SQL_BLOB) {
    const QByteArray data =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : EncodeText(value.toString(), textSet);
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, &FHandle, &transaction, &blob, &id, 0, nullptr);
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcBindPrepStmt, QStringLiteral("Create BLOB"));
    // A segment's length has to fit an unsigned short, so the data goes in pieces: 70000 bytes are
    // written as 32768, 32768 and 4464. Data of size 0 writes no segment and gives an empty BLOB,
    // not NULL.
    for (qsizetype offset = 0; offset < data.size(); offset += kSegmentSize) {
      const auto length = (unsigned short)std::min<qsizetype>(kSegmentSize, data.size() - offset);
      isc_put_segment(status, &blob, length, data.constData() + offset);
      if (Failed(status)) {
        ISC_STATUS_ARRAY ignored;
        // Discards the half-written BLOB and frees its handle before the error is raised.
        isc_cancel_blob(ignored, &blob);
        RaiseError(status, TZLoggingCategory::lcBindPrepStmt, QStringLiteral("Write BLOB"));
      }
    }
    // Closing completes the BLOB, and only then may its id be used in the statement.
    isc_close_blob(status, &blob);
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcBindPrepStmt, QStringLiteral("Write BLOB"));
    params.SetParam(index, SQL_BLOB, 0, var.sqlsubtype, Bytes(id));
    return;
  }
  // The limit is counted in encoded bytes. The character set id goes into the subtype and tells
  // the server how to read the bytes.
  auto setText = [&](const QByteArray& bytes, short charset) {
    if (bytes.size() > kMaxTextParam)
      throw EZSQLException(
          QStringLiteral("The value of parameter %1 is too long: %2 bytes, at most %3 outside BLOB columns")
              .arg(index + 1)
              .arg(bytes.size())
              .arg(kMaxTextParam));
    params.SetParam(index, SQL_TEXT, 0, charset, bytes);
  };
  switch (value.typeId()) {
    case QMetaType::Bool:
      // A Boolean goes as such only to a Boolean parameter; for others, such as a SMALLINT flag,
      // it becomes 1 or 0.
      if (target == SQL_BOOLEAN)
        params.SetParam(index, SQL_BOOLEAN, 0, 0, QByteArray(1, value.toBool() ? 1 : 0));
      else
        params.SetParam(index, SQL_INT64, 0, 0, Bytes(qint64(value.toBool() ? 1 : 0)));
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
      // All of these types fit 64 bits, so one wire type serves them.
      params.SetParam(index, SQL_INT64, 0, 0, Bytes(value.toLongLong()));
      break;
    case QMetaType::ULongLong:
      // Values above 9223372036854775807 do not fit the signed 64-bit type. They go as decimal
      // digits, which the server converts for columns that can hold them.
      if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
        params.SetParam(index, SQL_INT64, 0, 0, Bytes(value.toLongLong()));
      else
        setText(value.toString().toLatin1(), ibCharsetNone);
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      params.SetParam(index, SQL_DOUBLE, 0, 0, Bytes(value.toDouble()));
      break;
    case QMetaType::QDate:
      params.SetParam(index, SQL_TYPE_DATE, 0, 0, Bytes(EncodeIBDate(value.toDate())));
      break;
    case QMetaType::QTime:
      params.SetParam(index, SQL_TYPE_TIME, 0, 0, Bytes(EncodeIBTime(value.toTime())));
      break;
    case QMetaType::QDateTime: {
      // Date and time are taken as they stand in the value; there is no conversion between time
      // zones.
      const QDateTime dt = value.toDateTime();
      ISC_TIMESTAMP ts{EncodeIBDate(dt.date()), EncodeIBTime(dt.time())};
      params.SetParam(index, SQL_TIMESTAMP, 0, 0, Bytes(ts));
      break;
    }
    case QMetaType::QByteArray:
      // Marked as OCTETS so that the server does not translate the bytes.
      setText(value.toByteArray(), ibCharsetOctets);
      break;
    default:
      // Strings and types without a case of their own go as text, labelled with the set they were
      // encoded in.
      setText(EncodeText(value.toString(), textSet), short(textSet->Id));
  }
}

// The common path of all statements. The binder fills the described parameters and gets the
// transaction because BLOBs are written in it. Returns a result set, which then owns the
// statement, or null with rowsAffected set. On failure the statement is dropped and its own
// transaction rolled back.
std::unique_ptr<IZResultSet> TZInterbase6Connection::Run(const QString& sql, const TBinder& binder,
                                                         bool needResultSet, qint64& rowsAffected) {
  TSocketStallWatch::TCall waiting(FStallWatch);
  CheckOpen();
  // Stays -1 when a result set is returned, since no count is known then.
  rowsAffected = -1;
  bool own = false;
  TZIBHandle transaction = BeginStatementTransaction(own);
  TPrepared prepared;
  try {
    Prepare(sql, transaction, prepared);
  } catch (...) {
    // Prepare has already dropped its statement, so only the transaction is left to end.
    if (own) EndStatementTransaction(transaction, false, sql);
    throw;
  }
  ISC_STATUS_ARRAY status;
  auto dropStatement = [&] {
    ISC_STATUS_ARRAY ignored;
    if (prepared.Statement) isc_dsql_free_statement(ignored, &prepared.Statement, DSQL_drop);
    prepared.Statement = 0;
  };
  const int type = prepared.Type;
  const bool cursor = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
  // EXECUTE PROCEDURE with output, and statements with RETURNING that the server reports under the
  // same type, deliver one row with the execution itself and open no cursor.
  const bool singleton = type == isc_info_sql_stmt_exec_procedure && prepared.Columns->Count() > 0;
  // Checked before execution, so a statement refused here has changed nothing.
  if (needResultSet && !cursor && !singleton) {
    dropStatement();
    if (own) EndStatementTransaction(transaction, false, sql);
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, 0, sCanNotOpenResultSet);
    throw EZSQLException(sCanNotOpenResultSet);
  }
  if (type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit ||
      type == isc_info_sql_stmt_rollback) {
    // Transaction statements act on the connection's transaction, not on the statement's.
    dropStatement();
    // Preparing may have opened a transaction for this statement. It ends before the transaction
    // statement runs, which is to act on FTransaction alone.
    if (own) EndStatementTransaction(transaction, false, sql);
    RunTransactionStatement(type, sql);
    rowsAffected = 0;
    return nullptr;
  }
  try {
    // Sized like the columns in Prepare: room for 16, and a second describe if the statement has
    // more.
    TZSQLDA params(16);
    isc_dsql_describe_bind(status, &prepared.Statement, 1, params.Handle());
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcBindPrepStmt, sql);
    if (params.Count() > params.Capacity()) {
      params.Resize(params.Count());
      isc_dsql_describe_bind(status, &prepared.Statement, 1, params.Handle());
      if (Failed(status)) RaiseError(status, TZLoggingCategory::lcBindPrepStmt, sql);
    }
    if (binder)
      binder(params, transaction);
    else if (params.Count() > 0)
      throw EZSQLException(
          QStringLiteral("The statement has %1 parameters, but no values were given").arg(params.Count()));
    // The client expects a null pointer when the statement has no parameters.
    XSQLDA* input = params.Count() > 0 ? params.Handle() : nullptr;
    {
      TZIBActiveCall call(*this);
      // For a singleton the row is written into the column buffers during the execution, so they
      // are passed along. A cursor is only opened here, and its rows come through Next.
      if (singleton)
        isc_dsql_execute2(status, &transaction, &prepared.Statement, 1, input, prepared.Columns->Handle());
      else
        isc_dsql_execute(status, &transaction, &prepared.Statement, 1, input);
    }
    if (Failed(status)) RaiseError(status, TZLoggingCategory::lcExecute, sql);
  } catch (...) {
    // The statement goes before the transaction in which it ran.
    dropStatement();
    if (own) EndStatementTransaction(transaction, false, sql);
    throw;
  }
  LogMessage(TZLoggingCategory::lcExecute, sql);
  // Statement, column buffers and, if own is set, the transaction pass to the result set; none of
  // them is ended here.
  if (cursor || singleton) {
    return std::make_unique<TZInterbase6ResultSet>(this, prepared.Statement, transaction, own,
                                                   std::move(prepared.Columns), sql, singleton);
  }
  // The counts belong to the statement, so they are asked for before it is dropped.
  const char item = isc_info_sql_records;
  char buffer[128] = {};
  isc_dsql_sql_info(status, &prepared.Statement, 1, &item, sizeof buffer, buffer);
  rowsAffected = 0;
  if (!Failed(status) && buffer[0] == isc_info_sql_records) {
    // Skips the item code and the two length bytes. Groups follow of one byte of code, two of
    // length and the value. An update of five rows has a group with the update code, length 4 and
    // value 5; groups for other codes, such as rows read, are stepped over by their length.
    const char* p = buffer + 3;
    // Stops at the end mark, or when too little room is left for another code and length.
    while (p < buffer + sizeof buffer - 3 && *p != isc_info_end) {
      const int code = *p++;
      const int length = InfoInteger(p, 2);
      p += 2;
      if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
          code == isc_info_req_delete_count)
        rowsAffected += InfoInteger(p, length);
      p += length;
    }
  }
  dropStatement();
  // Auto-commit: the change becomes permanent here, and work that the server defers to the commit
  // can still fail with an exception.
  if (own) EndStatementTransaction(transaction, true, sql);
  return nullptr;
}

// With no binder, Run refuses a statement that has parameters. A result set, if there is one, is
// closed unread, which also commits a transaction of its own.
void TZInterbase6Connection::ExecuteImmediate(const QString& sql) {
  qint64 rowsAffected;
  if (std::unique_ptr<IZResultSet> rs = Run(sql, nullptr, false, rowsAffected)) rs->Close();
}

std::unique_ptr<IZResultSet> TZInterbase6Connection::ExecuteQuery(const QString& sql,
                                                                  const QVariantList& params) {
  qint64 rowsAffected;
  return Run(
      sql,
      [&](TZSQLDA& area, TZIBHandle transaction) {
        // Values are matched by position. The counts are compared first, since reading past the
        // end of the list has to be ruled out.
        if (area.Count() != params.size())
          throw EZSQLException(QStringLiteral("The statement has %1 parameters, but %2 values were given")
                                   .arg(area.Count())
                                   .arg(params.size()));
        for (int i = 0; i < area.Count(); ++i) BindValue(area, i, params.at(i), transaction);
      },
      true, rowsAffected);
}

qint64 TZInterbase6Connection::ExecuteUpdate(const QString& sql, const QVariantList& params) {
  qint64 rowsAffected = 0;
  std::unique_ptr<IZResultSet> rs = Run(
      sql,
      [&](TZSQLDA& area, TZIBHandle transaction) {
        if (area.Count() != params.size())
          throw EZSQLException(QStringLiteral("The statement has %1 parameters, but %2 values were given")
                                   .arg(area.Count())
                                   .arg(params.size()));
        for (int i = 0; i < area.Count(); ++i) BindValue(area, i, params.at(i), transaction);
      },
      false, rowsAffected);
  if (rs) {
    // Rows are fetched to the end, because a procedure called through SELECT does its work as its
    // rows are fetched. A fetch error leaves the loop as an exception.
    while (rs->Next()) {
    }
    rs->Close();
  }
  // A statement that returned rows leaves -1, which is reported as 0.
  return std::max<qint64>(rowsAffected, 0);
}

// Handles named parameters. "A = :X or B = :X" becomes "A = ? or B = ?" with the names X and X, so
// a name used twice is bound twice.
std::unique_ptr<IZResultSet> TZInterbase6Connection::Execute(const QString& sql, const TParams* params,
                                                             qint64& rowsAffected) {
  // Without parameters the text goes to the server untouched, including anything in it that looks
  // like a marker.
  if (!params || params->Count() == 0) return Run(sql, nullptr, false, rowsAffected);
  // ":name" markers go to the server as "?", each bound to the value of its name.
  QString text;
  QStringList names;
  qsizetype last = 0;
  const qsizetype end = ParameterMarkersEnd(sql);
  for (const TSQLParamRef& ref : FindSQLParamRefs(sql)) {
    // References come in the order of the text, so the first one beyond the end stops the search;
    // the rest is copied below unchanged.
    if (ref.Pos >= end) break;
    text += QStringView(sql).mid(last, ref.Pos - last);
    text += u'?';
    names.append(ref.Name);
    last = ref.Pos + ref.Length;
  }
  text += QStringView(sql).mid(last);
  return Run(
      text,
      [&](TZSQLDA& area, TZIBHandle transaction) {
        // A difference means that the server and the marker search read the text differently;
        // binding by position would then put values in the wrong places.
        if (area.Count() != names.size())
          throw EZSQLException(
              QStringLiteral("The statement has %1 parameters, but %2 parameter names were found")
                  .arg(area.Count())
                  .arg(names.size()));
        for (int i = 0; i < area.Count(); ++i)
          BindValue(area, i, params->ParamByName(names.at(i))->Value(), transaction);
      },
      false, rowsAffected);
}

// Called while another thread waits inside a client call. Holding the lock keeps Detach from
// taking the handle away in the meantime. The waiting call then fails with isc_cancelled, which
// RaiseError turns into EZIBQueryCanceled.
void TZInterbase6Connection::Interrupt() {
  std::lock_guard lock(FCancelLock);
  // With no call running there is nothing to cancel, and the request would hit the next statement
  // instead.
  if (!FHandle || FActiveCalls == 0) return;
  ISC_STATUS_ARRAY status;
  isc_db_handle handle = FHandle;
  fb_cancel_operation(status, &handle, fb_cancel_raise);
  // Tells the last TZIBActiveCall to clear the cancel in case it came too late to stop anything.
  FCancelSignalled = true;
}

// The text that Open read; no call to the server is made.
QString TZInterbase6Connection::GetServerVersion() const {
  return FServerVersion;
}

// Asks for one item of database information and returns it as a number, or 0 when the reply does
// not begin with that item.
int TZInterbase6Connection::GetDBIntegerInfo(int item) {
  TSocketStallWatch::TCall waiting(FStallWatch);
  CheckOpen();
  const char items[] = {char(item), isc_info_end};
  char buffer[64] = {};
  ISC_STATUS_ARRAY status;
  isc_database_info(status, &FHandle, short(sizeof items), items, short(sizeof buffer), buffer);
  if (Failed(status)) RaiseError(status, TZLoggingCategory::lcOther, QStringLiteral("Database information"));
  // Both sides are compared as char: a code above 127 is negative in the buffer where char is
  // signed, and would not equal the int.
  if (buffer[0] != char(item)) return 0;
  // The inner call reads the two-byte length, the outer one the value of that length after it.
  return InfoInteger(buffer + 3, InfoInteger(buffer + 1, 2));
}

// Like GetDBIntegerInfo, but for items that consist of texts; only the first text is returned, and
// an empty string if there is none.
QString TZInterbase6Connection::GetDBStringInfo(int item) {
  TSocketStallWatch::TCall waiting(FStallWatch);
  CheckOpen();
  const char items[] = {char(item), isc_info_end};
  char buffer[1024] = {};
  ISC_STATUS_ARRAY status;
  isc_database_info(status, &FHandle, short(sizeof items), items, short(sizeof buffer), buffer);
  if (Failed(status)) RaiseError(status, TZLoggingCategory::lcOther, QStringLiteral("Database information"));
  if (buffer[0] != char(item)) return QString();
  // A count of texts, then each text with its length in one byte.
  const auto* p = reinterpret_cast<const unsigned char*>(buffer + 3);
  // p[0] is the count of texts, p[1] the length of the first, and its characters begin at p + 2.
  // The bytes are read as unsigned so that lengths above 127 do not turn negative.
  if (p[0] == 0) return QString();
  return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), p[1]);
}

void TZInterbase6Connection::DropDatabase() {
  CheckOpen();
  // The server drops a database only when nothing is in use, so result sets and the transaction go
  // first.
  ReleaseResultSets(0, false);
  ISC_STATUS_ARRAY status;
  if (FTransaction) {
    isc_rollback_transaction(status, &FTransaction);
    FTransaction = 0;
  }
  const QString logText = QStringLiteral("DROP DATABASE \"%1\"").arg(AttachString());
  // The client clears the handle it is given. Working on a copy leaves FHandle unchanged if the
  // drop is refused, and lets it be cleared under the lock after success.
  isc_db_handle handle = FHandle;
  FStallWatch.Forget();
  isc_drop_database(status, &handle);
  if (Failed(status)) RaiseError(status, TZLoggingCategory::lcOther, logText);
  {
    std::lock_guard lock(FCancelLock);
    FHandle = 0;
  }
  LogMessage(TZLoggingCategory::lcOther, logText);
}

// ---------------------------------------------------------------------------------------------------
// TZInterbase6ResultSet

TZInterbase6ResultSet::TZInterbase6ResultSet(TZInterbase6Connection* connection, TZIBHandle statement,
                                             TZIBHandle transaction, bool ownTransaction,
                                             std::unique_ptr<TZSQLDA> columns, const QString& sql,
                                             bool singleton)
    : FConnection(connection),
      FStatement(statement),
      FTransaction(transaction),
      FOwnTransaction(ownTransaction),
      FSQLDA(std::move(columns)),
      FSQL(sql),
      FSingleton(singleton) {
  // From here on the connection can release this result set when its transaction or the attachment
  // ends.
  connection->FResultSets.insert(this);
  // Names come in the client character set; they stay readable after the connection closed.
  const int count = FSQLDA->Count();
  FColumns.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const XSQLVAR& var = FSQLDA->Var(i);
    TZColumnInfo names;
    names.Name = connection->DecodeText(var.aliasname, var.aliasname_length);
    names.Table = connection->DecodeText(var.relname, var.relname_length);
    // An expression has no table, and what the server gives as its name is then not a column's, so
    // Origin stays empty.
    if (!names.Table.isEmpty()) names.Origin = connection->DecodeText(var.sqlname, var.sqlname_length);
    FColumns.push_back(std::move(names));
  }
}

// Close keeps errors from the release to itself, so they do not escape from the destructor.
TZInterbase6ResultSet::~TZInterbase6ResultSet() {
  Close();
}

// Drops the statement and ends the transaction if it is the result set's own; a shared one is only
// forgotten. The handles become 0, so calling it again does nothing. The column descriptions and
// the connection pointer stay.
void TZInterbase6ResultSet::Release(bool commit) {
  if (!FConnection) return;
  TSocketStallWatch::TCall waiting(FConnection->FStallWatch);
  if (FStatement) {
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &FStatement, DSQL_drop);
    FStatement = 0;
  }
  if (FOwnTransaction && FTransaction) FConnection->EndStatementTransaction(FTransaction, commit, FSQL);
  FTransaction = 0;
}

void TZInterbase6ResultSet::Close() {
  // Only an open result set becomes Closed. One that ended with its transaction or connection
  // keeps that reason for its error message.
  if (FEnd == TEnd::Open) FEnd = TEnd::Closed;
  // Already closed, or let go by ReleaseResultSets, which has taken it off the list itself.
  if (!FConnection) return;
  try {
    Release(true);
  } catch (...) {
    // The failure went to the log; closing goes on.
  }
  FConnection->Unregister(this);
  FConnection = nullptr;
}

void TZInterbase6ResultSet::CheckUsable() const {
  switch (FEnd) {
    case TEnd::Open:
      return;
    case TEnd::Closed:
      throw EZSQLException(QStringLiteral("The result set is closed"));
    case TEnd::TransactionEnded:
      throw EZSQLException(
          QStringLiteral("The result set cannot be read further: its transaction has ended"));
    case TEnd::ConnectionClosed:
      throw EZSQLException(
          QStringLiteral("The result set cannot be read further: its connection was closed"));
  }
}

// Moves to the next row, which overwrites the buffers of the previous one, so values have to be
// read before the next call. At the end the statement is released and its own transaction
// committed, so a commit error can come out of the last call.
bool TZInterbase6ResultSet::Next() {
  // A result set read to its end has nothing further whatever happened after.
  if (FAfterLast && FEnd != TEnd::Closed) return false;
  CheckUsable();
  if (FAfterLast) return false;
  // The single row arrived with the execution: the first call presents it, the second reports the
  // end.
  if (FSingleton) {
    if (FRow == 0) {
      FRow = 1;
      return true;
    }
    // Set before Release, so that the row no longer counts as readable even if the commit throws.
    FAfterLast = true;
    Release(true);
    return false;
  }
  ISC_STATUS_ARRAY status;
  ISC_STATUS rc;
  {
    TZIBActiveCall call(*FConnection);
    rc = isc_dsql_fetch(status, &FStatement, 1, FSQLDA->Handle());
  }
  if (rc == 0) {
    ++FRow;
    return true;
  }
  FAfterLast = true;
  // 100 is the client's answer for "no more rows"; other non-zero results are errors.
  if (rc == 100) {
    Release(true);
    return false;
  }
  try {
    // This call throws in every case. The catch block then rolls back instead of committing and
    // passes the error on.
    FConnection->RaiseError(status, TZLoggingCategory::lcFetch, FSQL);
  } catch (...) {
    Release(false);
    throw;
  }
}

// Works from the stored description and needs no connection, so it also answers after the result
// set has been closed. An invalid index gives an empty string.
QString TZInterbase6ResultSet::GetColumnTypeName(int column) const {
  if (!IsColumnIndex(column)) return QString();
  const XSQLVAR& var = FSQLDA->Var(column);
  // The server reports decimals as a negative scale: -2 means two places.
  const int scale = -var.sqlscale;
  switch (FSQLDA->BaseType(column)) {
    case SQL_TEXT:
      return QStringLiteral("CHAR(%1)").arg(CharacterLength(var));
    case SQL_VARYING:
      return QStringLiteral("VARCHAR(%1)").arg(CharacterLength(var));
    case SQL_SHORT:
      // The description tells the storage size but not the declared precision, so the name shows
      // the most digits the storage is used for: a column declared NUMERIC(5,2) is stored in 32
      // bits and appears as NUMERIC(9,2).
      return scale > 0 ? QStringLiteral("NUMERIC(4,%1)").arg(scale) : QStringLiteral("SMALLINT");
    case SQL_LONG:
      return scale > 0 ? QStringLiteral("NUMERIC(9,%1)").arg(scale) : QStringLiteral("INTEGER");
    case SQL_INT64:
      return scale > 0 ? QStringLiteral("NUMERIC(18,%1)").arg(scale) : QStringLiteral("BIGINT");
    case SQL_FLOAT:
      return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      // A dialect-1 NUMERIC keeps its scale over a double (of at most 15 digits).
      return scale > 0 ? QStringLiteral("NUMERIC(15,%1)").arg(scale) : QStringLiteral("DOUBLE PRECISION");
    case SQL_TIMESTAMP:
      return QStringLiteral("TIMESTAMP");
    case SQL_TYPE_DATE:
      return QStringLiteral("DATE");
    case SQL_TYPE_TIME:
      return QStringLiteral("TIME");
    case SQL_BOOLEAN:
      return QStringLiteral("BOOLEAN");
    case SQL_BLOB:
      if (var.sqlsubtype == 1) return QStringLiteral("BLOB SUB_TYPE TEXT");
      if (var.sqlsubtype == 0) return QStringLiteral("BLOB SUB_TYPE BINARY");
      return QStringLiteral("BLOB SUB_TYPE %1").arg(var.sqlsubtype);
    case SQL_ARRAY:
      return QStringLiteral("ARRAY");
    default:
      return QStringLiteral("NULL");
  }
}

// GetValue consults this type to choose between text and bytes, so a change here also changes what
// it returns.
TZSQLType TZInterbase6ResultSet::GetColumnType(int column) const {
  if (!IsColumnIndex(column)) return TZSQLType::stUnknown;
  const XSQLVAR& var = FSQLDA->Var(column);
  switch (FSQLDA->BaseType(column)) {
    case SQL_TEXT:
    case SQL_VARYING:
      return IsOctets(var) ? TZSQLType::stBytes : TZSQLType::stString;
    case SQL_SHORT:
    case SQL_LONG:
      return var.sqlscale < 0 ? TZSQLType::stBigDecimal : TZSQLType::stInteger;
    case SQL_INT64:
      return var.sqlscale < 0 ? TZSQLType::stBigDecimal : TZSQLType::stLong;
    case SQL_FLOAT:
      return TZSQLType::stDouble;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return var.sqlscale < 0 ? TZSQLType::stBigDecimal : TZSQLType::stDouble;
    case SQL_TIMESTAMP:
      return TZSQLType::stTimestamp;
    case SQL_TYPE_DATE:
      return TZSQLType::stDate;
    case SQL_TYPE_TIME:
      return TZSQLType::stTime;
    case SQL_BOOLEAN:
      return TZSQLType::stBoolean;
    case SQL_BLOB:
      // OCTETS text is bytes, as in CHAR columns: decoding would change it.
      return var.sqlsubtype == 1 && !IsOctets(var) ? TZSQLType::stString : TZSQLType::stBytes;
    case SQL_ARRAY:
      return TZSQLType::stBytes;
    default:
      return TZSQLType::stString;
  }
}

// A value can be read only after Next has returned true, before the end is reached, and while the
// connection is there. Every getter calls this first.
void TZInterbase6ResultSet::CheckRow(int column) const {
  CheckUsable();
  CheckColumn(column, FRow != 0 && !FAfterLast && FConnection);
}

bool TZInterbase6ResultSet::IsNull(int column) {
  CheckRow(column);
  return FSQLDA->IsNull(column);
}

// The row holds just the id of the BLOB; its content is fetched here, in the transaction that read
// the row. Callers have to rule out NULL before, as the id means nothing then.
QByteArray TZInterbase6ResultSet::ReadBlob(int column) {
  TSocketStallWatch::TCall waiting(FConnection->FStallWatch);
  const XSQLVAR& var = FSQLDA->Var(column);
  ISC_QUAD id = Read<ISC_QUAD>(var.sqldata);
  ISC_STATUS_ARRAY status;
  isc_db_handle database = FConnection->FHandle;
  isc_tr_handle transaction = FTransaction;
  isc_blob_handle blob = 0;
  const QString logText = QStringLiteral("Read BLOB of column \"%1\"").arg(GetColumnName(column));
  isc_open_blob2(status, &database, &transaction, &blob, &id, 0, nullptr);
  if (Failed(status)) FConnection->RaiseError(status, TZLoggingCategory::lcFetch, logText);
  QByteArray data;
  char buffer[kSegmentSize];
  for (;;) {
    unsigned short length = 0;
    ISC_STATUS rc;
    {
      // Each segment counts as a call of its own, so a long read can be interrupted.
      TZIBActiveCall call(*FConnection);
      rc = isc_get_segment(status, &blob, &length, sizeof buffer, buffer);
    }
    // isc_segment means that the segment is longer than the buffer and its rest comes next: 40000
    // bytes arrive as 32768 with this code and 7232 with 0. Both pieces are simply appended.
    if (rc == 0 || rc == isc_segment) {
      data.append(buffer, length);
      continue;
    }
    if (rc == isc_segstr_eof) break;
    // The handle is closed with a separate vector, so that the error of the read is still there to
    // be raised.
    ISC_STATUS_ARRAY ignored;
    isc_close_blob(ignored, &blob);
    FConnection->RaiseError(status, TZLoggingCategory::lcFetch, logText);
  }
  isc_close_blob(status, &blob);
  return data;
}

// Decodes by who has translated the text. With a real client set the server has already converted
// a column of a real set, so the client's code page applies. With the client set NONE the column's
// own set applies. A NONE column is not translated at all and is read in the client's code page.
QString TZInterbase6ResultSet::ColumnText(int column, const char* data, qsizetype size) const {
  const int charset = TextCharacterSet(FSQLDA->Var(column));
  const bool none = charset == ibCharsetNone;
  const TZIBCharacterSet* client = FConnection->FCharacterSet;
  if (!none && client && client->Id == ibCharsetNone) {
    // A client of character set NONE gets every column's text untranslated, in the column's own
    // character set.
    const TZIBCharacterSet* cs = FindIBCharacterSetById(charset);
    if (!cs || !cs->CodePage || !IsCodePageSupported(cs->CodePage))
      throw EZSQLException(
          QStringLiteral("The column \"%1\" holds text of a character set (%2) that cannot be "
                         "read; name it as the connection's character set to read it")
              .arg(GetColumnName(column), cs ? QLatin1String(cs->Name) : QString::number(charset)));
    return DecodeInCodePage(cs->CodePage, data, size);
  }
  if (!none || FConnection->GetCodePage() != CP_UTF8) return FConnection->DecodeText(data, size);
  // Stateless, so that a sequence cut off at the end counts as an error instead of being held back
  // for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder does its work on conversion to QString; with auto the check below would run before
  // anything was decoded.
  QString text = decoder(QByteArrayView(data, size));
  // An error is raised because replacement characters would hide that the text was stored in some
  // other encoding.
  if (decoder.hasError())
    throw EZSQLException(
        QStringLiteral("The column \"%1\" holds text of character set NONE that is not UTF-8; name its "
                       "code page as the connection's character set to read it")
            .arg(GetColumnName(column)));
  return text;
}

// NULL gives a null string, so callers that need to tell it from an empty text should ask IsNull.
QString TZInterbase6ResultSet::GetString(int column) {
  CheckRow(column);
  if (FSQLDA->IsNull(column)) return QString();
  const XSQLVAR& var = FSQLDA->Var(column);
  const char* data = var.sqldata;
  switch (FSQLDA->BaseType(column)) {
    case SQL_TEXT: {
      QString text = ColumnText(column, data, var.sqllen);
      const TZIBCharacterSet* cs = FindIBCharacterSetById(var.sqlsubtype & 0xFF);
      // A CHAR(10) with 4 bytes per character arrives as 40 bytes: "abc" with 37 blanks. It is cut
      // to 10 characters, "abc" with 7 blanks; the padding that belongs to the column stays.
      if (cs && cs->BytesPerChar > 1) TruncateToCodePoints(text, CharacterLength(var));
      return text;
    }
    case SQL_VARYING:
      // The buffer begins with the length in two bytes, and the text follows.
      return ColumnText(column, data + sizeof(short), Read<short>(data));
    case SQL_SHORT:
      return ScaledIntegerText(Read<short>(data), var.sqlscale);
    case SQL_LONG:
      return ScaledIntegerText(Read<ISC_LONG>(data), var.sqlscale);
    case SQL_INT64:
      return ScaledIntegerText(Read<ISC_INT64>(data), var.sqlscale);
    case SQL_FLOAT:
      return FloatText(Read<float>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      if (var.sqlscale < 0) return ScaledDoubleText(Read<double>(data), var.sqlscale);
      return DoubleText(Read<double>(data));
    case SQL_TIMESTAMP: {
      const auto ts = Read<ISC_TIMESTAMP>(data);
      return FormatIBDate(ts.timestamp_date) + u' ' + FormatIBTime(ts.timestamp_time);
    }
    case SQL_TYPE_DATE:
      return FormatIBDate(Read<ISC_DATE>(data));
    case SQL_TYPE_TIME:
      return FormatIBTime(Read<ISC_TIME>(data));
    case SQL_BOOLEAN:
      return data[0] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SQL_BLOB: {
      const QByteArray bytes = ReadBlob(column);
      // Only a text BLOB carries a character set. Bytes of other subtypes are shown in the
      // connection's set.
      if (var.sqlsubtype == 1) return ColumnText(column, bytes.constData(), bytes.size());
      return FConnection->DecodeText(bytes.constData(), bytes.size());
    }
    case SQL_ARRAY:
      throw EZSQLException(
          QStringLiteral("Array columns cannot be read (column \"%1\")").arg(GetColumnName(column)));
    default:
      return QString();
  }
}

// Decimals are rounded in integer arithmetic, so large 64-bit values do not lose digits in a
// double. NULL gives 0.
qint64 TZInterbase6ResultSet::GetLong(int column) {
  CheckRow(column);
  if (FSQLDA->IsNull(column)) return 0;
  const XSQLVAR& var = FSQLDA->Var(column);
  const char* data = var.sqldata;
  switch (FSQLDA->BaseType(column)) {
    case SQL_SHORT:
      return RoundScaled(Read<short>(data), var.sqlscale);
    case SQL_LONG:
      return RoundScaled(Read<ISC_LONG>(data), var.sqlscale);
    case SQL_INT64:
      return RoundScaled(Read<ISC_INT64>(data), var.sqlscale);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      // llround also takes halves away from zero, which matches RoundScaled.
      return std::llround(GetDouble(column));
    case SQL_BOOLEAN:
      return data[0] ? 1 : 0;
    default:
      // Text that is not a whole number, such as "12.5", gives 0.
      return GetString(column).trimmed().toLongLong();
  }
}

double TZInterbase6ResultSet::GetDouble(int column) {
  CheckRow(column);
  if (FSQLDA->IsNull(column)) return 0;
  const XSQLVAR& var = FSQLDA->Var(column);
  const char* data = var.sqldata;
  switch (FSQLDA->BaseType(column)) {
    case SQL_SHORT:
      // With a factor of 100 the stored 1234 gives 12.34. Values of 16 and 32 bits fit a double
      // exactly, so the division is the only rounding; a 64-bit value may not fit, which is why it
      // is treated differently below.
      return double(Read<short>(data)) / double(ScaleFactor(var.sqlscale));
    case SQL_LONG:
      return double(Read<ISC_LONG>(data)) / double(ScaleFactor(var.sqlscale));
    case SQL_INT64:
      // The exact decimal text converts without the error of a division.
      return var.sqlscale < 0 ? GetString(column).toDouble() : double(Read<ISC_INT64>(data));
    case SQL_FLOAT:
      return Read<float>(data);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      // The number the server means is the double rounded to the column's scale.
      return var.sqlscale < 0 ? GetString(column).toDouble() : Read<double>(data);
    case SQL_BOOLEAN:
      return data[0] ? 1 : 0;
    default:
      return GetString(column).trimmed().toDouble();
  }
}

// Numbers are true when they are not 0, text is judged by ZTextMeansTrue, and NULL is false.
bool TZInterbase6ResultSet::GetBoolean(int column) {
  CheckRow(column);
  if (FSQLDA->IsNull(column)) return false;
  switch (FSQLDA->BaseType(column)) {
    case SQL_BOOLEAN:
      return FSQLDA->Var(column).sqldata[0] != 0;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return GetDouble(column) != 0;
    default:
      return ZTextMeansTrue(GetString(column));
  }
}

// Character columns and BLOBs give the stored bytes as they arrived, without decoding; CHAR
// includes its padding. Other types give their text in UTF-8.
QByteArray TZInterbase6ResultSet::GetBytes(int column) {
  CheckRow(column);
  if (FSQLDA->IsNull(column)) return QByteArray();
  const XSQLVAR& var = FSQLDA->Var(column);
  switch (FSQLDA->BaseType(column)) {
    case SQL_TEXT:
      return QByteArray(var.sqldata, var.sqllen);
    case SQL_VARYING:
      return QByteArray(var.sqldata + sizeof(short), Read<short>(var.sqldata));
    case SQL_BLOB:
      return ReadBlob(column);
    default:
      return GetString(column).toUtf8();
  }
}

// NULL gives an invalid QVariant. Scaled numbers come as double, so a NUMERIC(18,x) with many
// digits can lose some; GetString keeps them all.
QVariant TZInterbase6ResultSet::GetValue(int column) {
  CheckRow(column);
  if (FSQLDA->IsNull(column)) return QVariant();
  const XSQLVAR& var = FSQLDA->Var(column);
  const char* data = var.sqldata;
  switch (FSQLDA->BaseType(column)) {
    case SQL_SHORT:
      return var.sqlscale < 0 ? QVariant(GetDouble(column)) : QVariant(int(Read<short>(data)));
    case SQL_LONG:
      return var.sqlscale < 0 ? QVariant(GetDouble(column)) : QVariant(int(Read<ISC_LONG>(data)));
    case SQL_INT64:
      return var.sqlscale < 0 ? QVariant(GetDouble(column)) : QVariant(qlonglong(Read<ISC_INT64>(data)));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return GetDouble(column);
    case SQL_TIMESTAMP: {
      const auto ts = Read<ISC_TIMESTAMP>(data);
      return QDateTime(DecodeIBDate(ts.timestamp_date), DecodeIBTime(ts.timestamp_time));
    }
    case SQL_TYPE_DATE:
      return DecodeIBDate(Read<ISC_DATE>(data));
    case SQL_TYPE_TIME:
      return DecodeIBTime(Read<ISC_TIME>(data));
    case SQL_BOOLEAN:
      return data[0] != 0;
    default:
      // Reached by text, BLOB and array columns: OCTETS text and binary BLOBs come back as bytes.
      // An array counts as bytes too, and GetBytes passes it to GetString, which refuses it.
      if (GetColumnType(column) == TZSQLType::stBytes) return GetBytes(column);
      return GetString(column);
  }
}

// ---------------------------------------------------------------------------------------------------
// TZInterbase6Driver

QStringList TZInterbase6Driver::GetSupportedProtocols() const {
  // The names with a double d are the embedded variants, for which AttachString leaves out the
  // host.
  return {QStringLiteral("firebird-2.0"),  QStringLiteral("firebird-2.1"),  QStringLiteral("firebird-2.5"),
          QStringLiteral("firebird-3.0"),  QStringLiteral("firebirdd-2.0"), QStringLiteral("firebirdd-2.1"),
          QStringLiteral("firebirdd-2.5"), QStringLiteral("firebirdd-3.0")};
}

// Hands out only connections that are open: if Open throws, the object is destroyed and the error
// reaches the caller.
std::unique_ptr<IZConnection> TZInterbase6Driver::Connect(const TZConnectionInfo& info) {
  auto connection = std::make_unique<TZInterbase6Connection>(info);
  connection->Open();
  return connection;
}

// The second d decides: "firebird-3.0" has a hyphen in that place and does not match.
bool IsEmbeddedFirebirdProtocol(const QString& protocol) {
  return protocol.startsWith(QLatin1String("firebirdd"), Qt::CaseInsensitive);
}
