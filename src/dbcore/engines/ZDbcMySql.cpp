#include "ZDbcMySql.h"
#include "uConnectTimeout.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QTime>

#include <mysql.h>
#include <mysqld_error.h>
#include <errmsg.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <tuple>

namespace {

// The character set number of binary strings: BINARY, VARBINARY and BLOB columns carry it.
constexpr unsigned int kBinaryCharset = 63;

void EnsureLibrary() {
  // The library's global set-up is not thread-safe; connections may open on several threads.
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

EZSQLException LastError(MYSQL* handle) {
  const unsigned int code = mysql_errno(handle);
  QString text = QString::fromUtf8(mysql_error(handle));
  if (text.isEmpty()) text = QStringLiteral("Unknown error %1").arg(code);
  return EZSQLException(QStringLiteral("SQL Error: %1").arg(text), int(code));
}

[[noreturn]] void Fail(const EZSQLException& error, TZLoggingCategory category, const QString& protocol,
                       const QString& logMessage) {
  DriverManager().LogError(category, protocol, logMessage, error.GetErrorCode(), error.Message());
  throw error;
}

// The local-file handlers of every session. The server names the file it wants; a handler reads it
// only when the connection's LoadDataLocal is running and waits for exactly that name (the
// userdata is its TLocalInfile), and never opens a file by the server's word otherwise.
struct TLocalInfileState {
  TZMySQLConnection::TLocalInfile* Armed = nullptr;
  QString Error;
};

int LocalInfileInit(void** state, const char* fileName, void* userdata) {
  auto* armed = static_cast<TZMySQLConnection::TLocalInfile*>(userdata);
  auto* s = new TLocalInfileState;
  *state = s;
  if (!armed || !armed->Source || armed->FileName != QByteArray(fileName)) {
    s->Error = QStringLiteral("The server asked for the local file \"%1\", which the client does not send")
                   .arg(QString::fromUtf8(fileName));
    return 1;
  }
  s->Armed = armed;
  return 0;
}

int LocalInfileRead(void* state, char* buffer, unsigned int length) {
  auto* s = static_cast<TLocalInfileState*>(state);
  if (!s->Armed) return -1;
  const qint64 read = s->Armed->Source->read(buffer, length);
  if (read < 0) {
    s->Error = QStringLiteral("Cannot read the data of LOAD DATA: %1").arg(s->Armed->Source->errorString());
    s->Armed->Error = s->Error;
    return -1;
  }
  return int(read);
}

void LocalInfileEnd(void* state) {
  delete static_cast<TLocalInfileState*>(state);
}

int LocalInfileError(void* state, char* message, unsigned int length) {
  auto* s = static_cast<TLocalInfileState*>(state);
  const QByteArray text = (s && !s->Error.isEmpty() ? s->Error : QStringLiteral("Local file refused")).toUtf8();
  if (length > 0) {
    const unsigned int n = std::min<unsigned int>(length - 1, unsigned(text.size()));
    memcpy(message, text.constData(), n);
    message[n] = '\0';
  }
  return CR_UNKNOWN_ERROR;
}

// A new session with the connection's settings; null with the error set when it fails. The
// session speaks utf8mb4 over TCP and reads no option files. It may take part in LOAD DATA LOCAL,
// but its local-file handlers refuse every file (see LocalInfileInit) until the connection arms
// them for one statement.
MYSQL* OpenSession(const TZConnectionInfo& info, std::optional<EZSQLException>& error) {
  EnsureLibrary();
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) {
    error.emplace(QStringLiteral("SQL Error: out of memory for a MySQL session"));
    return nullptr;
  }
  const unsigned int protocol = MYSQL_PROTOCOL_TCP;
  const unsigned int localInfile = 1;
  mysql_optionsv(handle, MYSQL_OPT_PROTOCOL, &protocol);
  mysql_optionsv(handle, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  mysql_set_local_infile_handler(handle, LocalInfileInit, LocalInfileRead, LocalInfileEnd, LocalInfileError,
                                 nullptr);
  mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // The connect time-out bounds the TCP connect and the wait for the server's greeting; the older
  // "timeout" line stands in for it.
  const QString timeoutText = info.Properties.Has(sConnectTimeout)
                                  ? info.Properties.Value(sConnectTimeout)
                                  : info.Properties.Value(QStringLiteral("timeout"));
  const unsigned int timeout = unsigned(ConnectTimeoutFromText(timeoutText));
  if (timeout > 0) mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // The stall time-out: the client gives up a read or a write that moves no data for that long,
  // and the connection with it.
  const unsigned int stall = unsigned(StallTimeoutFromText(info.Properties.Value(sStallTimeout)));
  if (stall > 0) {
    mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &stall);
    mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &stall);
  }

  const QByteArray host = info.HostName.toUtf8();
  const QByteArray user = info.User.toUtf8();
  const QByteArray password = info.Password.toUtf8();
  const QByteArray database = info.Database.toUtf8();
  if (!mysql_real_connect(handle, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                          password.constData(), database.isEmpty() ? nullptr : database.constData(),
                          unsigned(std::max(info.Port, 0)), nullptr, CLIENT_MULTI_RESULTS)) {
    error.emplace(LastError(handle));
    mysql_close(handle);
    return nullptr;
  }
  return handle;
}

bool IsNameStart(QChar c) {
  return c.isLetter() || c == u'_';
}

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just after the quoted text that starts at from (the quote itself); a quote character
// doubled inside stays inside, and so does one after a backslash where backslashes escape.
qsizetype SkipQuoted(const QString& sql, qsizetype from, bool backslashEscapes) {
  const QChar quote = sql[from];
  const qsizetype n = sql.size();
  qsizetype i = from + 1;
  while (i < n) {
    const QChar c = sql[i];
    if (backslashEscapes && c == u'\\' && quote != u'`') {
      i += 2;
    } else if (c == quote) {
      if (i + 1 < n && sql[i + 1] == quote)
        i += 2;
      else
        return i + 1;
    } else {
      ++i;
    }
  }
  return n;
}

// Calls mark for every parameter mark of a MySQL text ("?" or ":name", outside quoted texts,
// quoted names and comments; ":=" is an assignment); the text it answers replaces the mark.
QString ReplaceMarks(const QString& sql, bool backslashEscapes,
                     const std::function<std::optional<QString>(const QString& mark)>& mark) {
  QString result;
  result.reserve(sql.size());
  const qsizetype n = sql.size();
  qsizetype done = 0;
  qsizetype i = 0;
  auto replace = [&](qsizetype end) {
    if (std::optional<QString> text = mark(sql.mid(i, end - i))) {
      result += QStringView(sql).mid(done, i - done);
      result += *text;
      done = end;
    }
    i = end;
  };
  while (i < n) {
    const QChar c = sql[i];
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    if (c == u'\'' || c == u'"' || c == u'`') {
      i = SkipQuoted(sql, i, backslashEscapes);
    } else if (c == u'#' || (c == u'-' && next == u'-' && (i + 2 >= n || sql[i + 2].isSpace()))) {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && next == u'*') {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'?') {
      replace(i + 1);
    } else if (c == u':' && IsNameStart(next) &&
               (i == 0 || (!IsNameChar(sql[i - 1]) && sql[i - 1] != u':'))) {
      qsizetype j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      replace(j);
    } else {
      ++i;
    }
  }
  if (done == 0) return sql;
  result += QStringView(sql).mid(done);
  return result;
}

QString HexLiteral(const QByteArray& bytes) {
  return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + u'\'';
}

unsigned int CharMaxLen(unsigned int charset) {
  const MARIADB_CHARSET_INFO* info = mariadb_get_charset_by_nr(charset);
  return info && info->char_maxlen > 0 ? info->char_maxlen : 1;
}

QString WithSize(const char* name, unsigned long size) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(size);
}

QString BlobTypeName(unsigned long length, bool binary) {
  const char* prefix = length <= 255 ? "TINY" : length <= 65535 ? "" : length <= 16777215 ? "MEDIUM" : "LONG";
  return QLatin1String(prefix) + (binary ? QLatin1String("BLOB") : QLatin1String("TEXT"));
}

// The column's kind and the type name it would be declared with.
std::pair<TZSQLType, QString> ColumnType(const MYSQL_FIELD& f) {
  const bool binary = f.charsetnr == kBinaryCharset;
  const bool isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;
  const QString sign = isUnsigned ? QStringLiteral(" UNSIGNED") : QString();
  const unsigned long chars = f.length / (binary ? 1 : CharMaxLen(f.charsetnr));
  switch (f.type) {
    case MYSQL_TYPE_TINY:
      return {TZSQLType::stInteger, QStringLiteral("TINYINT") + sign};
    case MYSQL_TYPE_SHORT:
      return {TZSQLType::stInteger, QStringLiteral("SMALLINT") + sign};
    case MYSQL_TYPE_INT24:
      return {TZSQLType::stInteger, QStringLiteral("MEDIUMINT") + sign};
    case MYSQL_TYPE_LONG:
      return {isUnsigned ? TZSQLType::stLong : TZSQLType::stInteger, QStringLiteral("INT") + sign};
    case MYSQL_TYPE_LONGLONG:
      return {TZSQLType::stLong, QStringLiteral("BIGINT") + sign};
    case MYSQL_TYPE_YEAR:
      return {TZSQLType::stInteger, QStringLiteral("YEAR")};
    case MYSQL_TYPE_FLOAT:
      return {TZSQLType::stDouble, QStringLiteral("FLOAT")};
    case MYSQL_TYPE_DOUBLE:
      return {TZSQLType::stDouble, QStringLiteral("DOUBLE")};
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: {
      // The display length counts the sign and the point.
      const long digits = long(f.length) - (f.decimals > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
      return {TZSQLType::stBigDecimal,
              QStringLiteral("DECIMAL(%1,%2)").arg(std::max(digits, 1L)).arg(f.decimals) + sign};
    }
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return {TZSQLType::stDate, QStringLiteral("DATE")};
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
      return {TZSQLType::stTime, QStringLiteral("TIME")};
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
      return {TZSQLType::stTimestamp, QStringLiteral("DATETIME")};
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
      return {TZSQLType::stTimestamp, QStringLiteral("TIMESTAMP")};
    case MYSQL_TYPE_BIT:
      return {f.length == 1 ? TZSQLType::stBoolean : TZSQLType::stLong, WithSize("BIT", f.length)};
    case MYSQL_TYPE_NULL:
      return {TZSQLType::stString, QStringLiteral("NULL")};
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
      if (binary) return {TZSQLType::stBytes, WithSize("VARBINARY", chars)};
      return {TZSQLType::stString, WithSize("VARCHAR", chars)};
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
      if (f.type == MYSQL_TYPE_ENUM || (f.flags & ENUM_FLAG))
        return {TZSQLType::stString, QStringLiteral("ENUM")};
      if (f.type == MYSQL_TYPE_SET || (f.flags & SET_FLAG))
        return {TZSQLType::stString, QStringLiteral("SET")};
      if (binary) return {TZSQLType::stBytes, WithSize("BINARY", chars)};
      return {TZSQLType::stString, WithSize("CHAR", chars)};
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return {binary ? TZSQLType::stBytes : TZSQLType::stString, BlobTypeName(chars, binary)};
    case MYSQL_TYPE_JSON:
      return {TZSQLType::stString, QStringLiteral("JSON")};
    case MYSQL_TYPE_GEOMETRY:
      return {TZSQLType::stBytes, QStringLiteral("GEOMETRY")};
    default:
      return {binary ? TZSQLType::stBytes : TZSQLType::stString,
              binary ? QStringLiteral("BLOB") : QStringLiteral("TEXT")};
  }
}

// A BIT value arrives as its bytes, most significant first.
quint64 BitValue(const char* data, qsizetype size) {
  quint64 value = 0;
  for (qsizetype i = 0; i < size; ++i) value = (value << 8) | quint8(data[i]);
  return value;
}

// A binary float or double as the text the server writes for a DOUBLE: its shortest digits that
// read back as the same value ("1.234567", "3.4028234663852886e38", "-0"), fixed-point for
// exponents from -15 to 14 as the server writes them, otherwise with an exponent written without "+" or
// leading zeros. A FLOAT whose shortest digits, read as a double, lie beyond the float range (FLT_MAX's
// 3.4028235e38) or round to another float on the way, is written with the digits of the double
// it widens to, which the server reads back as that float.
QByteArray BinaryNumberText(double value, bool single) {
  if (!std::isfinite(value)) return QByteArray::number(value);
  char buffer[64];
  const auto written =
      single ? std::to_chars(buffer, buffer + sizeof buffer, float(value), std::chars_format::scientific)
             : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  QByteArray scientific(buffer, written.ptr - buffer);
  if (single) {
    const double back = std::strtod(scientific.constData(), nullptr);
    if (std::fabs(back) > double(FLT_MAX) || float(back) != float(value))
      return BinaryNumberText(value, false);
  }
  // "-1.234567e+00": sign, digits, exponent.
  const qsizetype e = scientific.indexOf('e');
  const int exponent = scientific.mid(e + 1).toInt();
  QByteArray mantissa = scientific.left(e);
  const bool negative = mantissa.startsWith('-');
  if (negative) mantissa.remove(0, 1);
  QByteArray digits = mantissa;
  digits.replace(".", "");
  QByteArray text;
  if (exponent < -15 || exponent > 14) {
    text = mantissa + 'e' + QByteArray::number(exponent);
  } else if (exponent < 0) {
    text = "0." + QByteArray(-exponent - 1, '0') + digits;
  } else if (digits.size() > exponent + 1) {
    text = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
  } else {
    text = digits + QByteArray(exponent + 1 - digits.size(), '0');
  }
  return negative ? '-' + text : text;
}

// A statement that is one query: SELECT, WITH, VALUES or TABLE, maybe in parentheses, after
// spaces and plain comments (an executable comment "/*!" may hold anything).
bool IsSingleQuery(const QString& text) {
  static const QRegularExpression query(
      QStringLiteral("^(?:\\s|/\\*(?!!).*?\\*/"
                     "|(?:--\\s|#)[^\\n]*(?:\\n|$))*(?:\\(\\s*)*(?:SELECT|WITH|VALUES|TABLE)\\b"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return query.match(text).hasMatch();
}

}  // namespace

// The bound row of a prepared statement: a FLOAT or a DOUBLE column arrives in its binary form,
// every other one as the library's text of it (the text protocol's text), in a buffer that grows
// when a value does not fit.
struct TZMySQLResultSet::TBinaryRows {
  MYSQL* Handle = nullptr;
  MYSQL_STMT* Stmt = nullptr;
  std::vector<MYSQL_BIND> Binds;
  std::vector<QByteArray> Buffers;
  std::vector<unsigned long> Lengths;
  std::vector<my_bool> Nulls;
  std::vector<my_bool> Errors;
  std::vector<double> Numbers;
  std::vector<float> Singles;
  // The current row's value of each column.
  std::vector<QByteArray> Texts;

  ~TBinaryRows() {
    // Closing reads and drops the rows not read yet, so the session is ready for its next command.
    if (Stmt) mysql_stmt_close(Stmt);
  }
  EZSQLException Error() const {
    // A failure while the rows stream (a statement killed) is the session's error.
    if (mysql_stmt_errno(Stmt) == 0 && mysql_errno(Handle) != 0) return LastError(Handle);
    const unsigned int code = mysql_stmt_errno(Stmt);
    QString text = QString::fromUtf8(mysql_stmt_error(Stmt));
    if (text.isEmpty()) text = QStringLiteral("Unknown error %1").arg(code);
    return EZSQLException(QStringLiteral("SQL Error: %1").arg(text), int(code));
  }
  // Binds the columns of the statement's result.
  bool Bind(MYSQL_RES* metadata) {
    const unsigned int count = mysql_num_fields(metadata);
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
    Binds.assign(count, MYSQL_BIND{});
    Buffers.resize(count);
    Lengths.assign(count, 0);
    Nulls.assign(count, 0);
    Errors.assign(count, 0);
    Numbers.assign(count, 0);
    Singles.assign(count, 0);
    Texts.resize(count);
    for (unsigned int i = 0; i < count; ++i) {
      MYSQL_BIND& b = Binds[i];
      b.length = &Lengths[i];
      b.is_null = &Nulls[i];
      b.error = &Errors[i];
      if (fields[i].type == MYSQL_TYPE_FLOAT) {
        b.buffer_type = MYSQL_TYPE_FLOAT;
        b.buffer = &Singles[i];
      } else if (fields[i].type == MYSQL_TYPE_DOUBLE) {
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &Numbers[i];
      } else {
        Buffers[i].resize(qsizetype(std::clamp<unsigned long>(fields[i].length, 64, 65536)) + 1);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = Buffers[i].data();
        b.buffer_length = static_cast<unsigned long>(Buffers[i].size());
      }
    }
    return mysql_stmt_bind_result(Stmt, Binds.data()) == 0;
  }
  // The next row into cells; false after the last; raises the statement's error.
  bool Fetch(std::vector<TCell>& cells) {
    const int rc = mysql_stmt_fetch(Stmt);
    if (rc == MYSQL_NO_DATA) return false;
    if (rc != 0 && rc != MYSQL_DATA_TRUNCATED) throw Error();
    bool rebind = false;
    for (size_t i = 0; i < Binds.size(); ++i) {
      MYSQL_BIND& b = Binds[i];
      if (Nulls[i]) {
        cells[i] = TCell{};
        continue;
      }
      if (b.buffer_type == MYSQL_TYPE_FLOAT) {
        Texts[i] = BinaryNumberText(double(Singles[i]), true);
      } else if (b.buffer_type == MYSQL_TYPE_DOUBLE) {
        Texts[i] = BinaryNumberText(Numbers[i], false);
      } else {
        if (Lengths[i] >= b.buffer_length) {
          // The value is longer than the buffer: the buffer grows and the column is read again.
          Buffers[i].resize(qsizetype(Lengths[i]) + 1);
          b.buffer = Buffers[i].data();
          b.buffer_length = static_cast<unsigned long>(Buffers[i].size());
          if (mysql_stmt_fetch_column(Stmt, &b, unsigned(i), 0) != 0) throw Error();
          rebind = true;
        }
        Texts[i] = QByteArray(Buffers[i].constData(), qsizetype(Lengths[i]));
      }
      cells[i] = TCell{Texts[i].constData(), Texts[i].size()};
    }
    if (rebind && mysql_stmt_bind_result(Stmt, Binds.data()) != 0) throw Error();
    return true;
  }
};

QString MySQLClientVersion() {
  return QString::fromLatin1(mysql_get_client_info());
}

// ---------------------------------------------------------------------------------------------------
// TZMySQLConnection

TZMySQLConnection::TZMySQLConnection(const TZConnectionInfo& info) : FInfo(info) {}

TZMySQLConnection::~TZMySQLConnection() {
  try {
    Close();
  } catch (...) {
  }
}

void TZMySQLConnection::LogMessage(TZLoggingCategory category, const QString& message) {
  DriverManager().LogMessage(category, FInfo.Protocol, message);
}

void TZMySQLConnection::RaiseError(TZLoggingCategory category, const QString& logMessage) {
  Fail(LastError(FHandle), category, FInfo.Protocol, logMessage);
}

void TZMySQLConnection::CheckOpen() const {
  if (!FHandle)
    throw EZSQLException(QStringLiteral("The connection to \"%1\" is closed").arg(FInfo.Database));
}

void TZMySQLConnection::Open() {
  if (FHandle) return;
  // The password never reaches the log.
  const QString logText = QStringLiteral("CONNECT TO \"%1\" ON \"%2:%3\" AS USER \"%4\"")
                              .arg(FInfo.Database, FInfo.HostName)
                              .arg(FInfo.Port)
                              .arg(FInfo.User);
  std::optional<EZSQLException> error;
  MYSQL* handle = OpenSession(FInfo, error);
  if (!handle) Fail(*error, TZLoggingCategory::lcConnect, FInfo.Protocol, logText);
  FHandle = handle;
  FThreadId = mysql_thread_id(handle);
  mysql_set_local_infile_handler(handle, LocalInfileInit, LocalInfileRead, LocalInfileEnd, LocalInfileError,
                                 &FLocalInfile);
  LogMessage(TZLoggingCategory::lcConnect, logText);
  if (!FAutoCommit && mysql_autocommit(FHandle, false)) {
    const EZSQLException failure = LastError(FHandle);
    Close();
    Fail(failure, TZLoggingCategory::lcTransaction, FInfo.Protocol, QStringLiteral("SET autocommit=0"));
  }
}

void TZMySQLConnection::Close() {
  if (!FHandle) return;
  // A prepared statement still streaming is freed once the session is gone: closing it before
  // would read its rows to their end.
  std::unique_ptr<TZMySQLResultSet::TBinaryRows> binary;
  if (FStreaming) {
    // Rows still on the way are not read: closing the session ends the statement on the server.
    TZMySQLResultSet* rs = FStreaming;
    FStreaming = nullptr;
    binary = std::move(rs->FBinary);
    rs->FResult->handle = nullptr;
    mysql_free_result(rs->FResult);
    rs->FResult = nullptr;
    rs->FConnection = nullptr;
    rs->FAfterLast = true;
  }
  FThreadId = 0;
  mysql_close(FHandle);
  FHandle = nullptr;
  binary.reset();
  LogMessage(TZLoggingCategory::lcDisconnect, QStringLiteral("DISCONNECT FROM \"%1\"").arg(FInfo.Database));
}

QString TZMySQLConnection::GetServerVersion() const {
  return FHandle ? QString::fromUtf8(mysql_get_server_info(FHandle)) : QString();
}

unsigned int TZMySQLConnection::ServerStatus() const {
  unsigned int status = 0;
  if (FHandle) mariadb_get_infov(FHandle, MARIADB_CONNECTION_SERVER_STATUS, &status);
  return status;
}

void TZMySQLConnection::ReleaseStreamingResult() {
  if (FStreaming) FStreaming->StoreRest();
}

void TZMySQLConnection::SendQuery(const QString& text, const QString& logText) {
  CheckOpen();
  ReleaseStreamingResult();
  FRanPrepared = false;
  FPreparedWarnings.reset();
  const QByteArray utf8 = text.toUtf8();
  if (mysql_real_query(FHandle, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0)
    RaiseError(TZLoggingCategory::lcExecute, logText);
}

std::unique_ptr<TZMySQLResultSet> TZMySQLConnection::TakeResult(const QString& logText) {
  if (mysql_field_count(FHandle) == 0) return nullptr;
  MYSQL_RES* result = mysql_use_result(FHandle);
  if (!result) RaiseError(TZLoggingCategory::lcExecute, logText);
  auto rs = std::make_unique<TZMySQLResultSet>(this, result, logText);
  FStreaming = rs.get();
  return rs;
}

std::unique_ptr<TZMySQLResultSet> TZMySQLConnection::TakeBinaryResult(const QString& text,
                                                                      const QString& logText) {
  if (!IsSingleQuery(text)) return nullptr;
  CheckOpen();
  ReleaseStreamingResult();
  FRanPrepared = false;
  FPreparedWarnings.reset();
  auto rows = std::make_unique<TZMySQLResultSet::TBinaryRows>();
  rows->Handle = FHandle;
  rows->Stmt = mysql_stmt_init(FHandle);
  if (!rows->Stmt) return nullptr;
  const QByteArray utf8 = text.toUtf8();
  // Preparing runs nothing: a statement the server does not prepare, or one that still has marks,
  // goes as text and meets its error there.
  if (mysql_stmt_prepare(rows->Stmt, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0 ||
      mysql_stmt_param_count(rows->Stmt) != 0)
    return nullptr;
  MYSQL_RES* metadata = mysql_stmt_result_metadata(rows->Stmt);
  if (!metadata) return nullptr;
  const unsigned int count = mysql_num_fields(metadata);
  const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
  if (std::none_of(fields, fields + count, [](const MYSQL_FIELD& f) { return f.type == MYSQL_TYPE_FLOAT; })) {
    mysql_free_result(metadata);
    return nullptr;
  }
  if (mysql_stmt_execute(rows->Stmt) != 0 || !rows->Bind(metadata)) {
    const EZSQLException error = rows->Error();
    mysql_free_result(metadata);
    Fail(error, TZLoggingCategory::lcExecute, FInfo.Protocol, logText);
  }
  FRanPrepared = true;
  auto rs = std::make_unique<TZMySQLResultSet>(this, metadata, logText);
  rs->ReadBinary(std::move(rows));
  return rs;
}

void TZMySQLConnection::DrainResults(const QString& logText) {
  while (mysql_more_results(FHandle)) {
    const int rc = mysql_next_result(FHandle);
    if (rc > 0) RaiseError(TZLoggingCategory::lcExecute, logText);
    if (rc < 0) break;
    if (mysql_field_count(FHandle) > 0) {
      MYSQL_RES* result = mysql_use_result(FHandle);
      if (!result) RaiseError(TZLoggingCategory::lcExecute, logText);
      mysql_free_result(result);
    }
  }
}

void TZMySQLConnection::CollectResults(const QString& logText,
                                       std::deque<std::unique_ptr<TZMySQLResultSet>>& results) {
  while (mysql_more_results(FHandle)) {
    const int rc = mysql_next_result(FHandle);
    if (rc > 0) RaiseError(TZLoggingCategory::lcExecute, logText);
    if (rc < 0) break;
    if (mysql_field_count(FHandle) == 0) continue;
    MYSQL_RES* result = mysql_use_result(FHandle);
    if (!result) RaiseError(TZLoggingCategory::lcExecute, logText);
    auto rs = std::make_unique<TZMySQLResultSet>(this, result, logText);
    rs->FFollower = true;
    FStreaming = rs.get();
    rs->StoreRest();
    results.push_back(std::move(rs));
  }
}

void TZMySQLConnection::ExecuteImmediate(const QString& sql) {
  CheckOpen();
  ReleaseStreamingResult();
  FRanPrepared = false;
  FPreparedWarnings.reset();
  if (mysql_set_server_option(FHandle, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0)
    RaiseError(TZLoggingCategory::lcExecute, sql);
  // Several statements in one text are allowed for this call only: a statement text elsewhere
  // can never carry a second one along.
  std::optional<EZSQLException> error;
  const QByteArray utf8 = sql.toUtf8();
  if (mysql_real_query(FHandle, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0) {
    error.emplace(LastError(FHandle));
  } else {
    for (;;) {
      if (mysql_field_count(FHandle) > 0) {
        MYSQL_RES* result = mysql_use_result(FHandle);
        if (!result) {
          error.emplace(LastError(FHandle));
          break;
        }
        mysql_free_result(result);
      }
      const int rc = mysql_next_result(FHandle);
      if (rc > 0) error.emplace(LastError(FHandle));
      if (rc != 0) break;
    }
  }
  if (mysql_set_server_option(FHandle, MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0) {
    // A session that keeps multi-statements on is not used further.
    const EZSQLException failure = error ? *error : LastError(FHandle);
    Close();
    Fail(failure, TZLoggingCategory::lcExecute, FInfo.Protocol, sql);
  }
  if (error) Fail(*error, TZLoggingCategory::lcExecute, FInfo.Protocol, sql);
  LogMessage(TZLoggingCategory::lcExecute, sql);
}

std::unique_ptr<IZResultSet> TZMySQLConnection::ExecuteQuery(const QString& sql, const QVariantList& params) {
  const QString text = ApplyParams(sql, params);
  if (std::unique_ptr<TZMySQLResultSet> rs = TakeBinaryResult(text, sql)) {
    LogMessage(TZLoggingCategory::lcExecute, sql);
    return rs;
  }
  SendQuery(text, sql);
  std::unique_ptr<TZMySQLResultSet> rs = TakeResult(sql);
  if (!rs) {
    DrainResults(sql);
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, 0, sCanNotOpenResultSet);
    throw EZSQLException(sCanNotOpenResultSet);
  }
  LogMessage(TZLoggingCategory::lcExecute, sql);
  return rs;
}

qint64 TZMySQLConnection::RunUpdate(const QString& text, const QString& logText) {
  SendQuery(text, logText);
  qint64 affected = 0;
  if (std::unique_ptr<TZMySQLResultSet> rs = TakeResult(logText)) {
    // Rows are read and dropped; an error among them is the statement's error.
    while (rs->Next()) {
    }
  } else {
    affected = qint64(mysql_affected_rows(FHandle));
    DrainResults(logText);
  }
  LogMessage(TZLoggingCategory::lcExecute, logText);
  return affected;
}

qint64 TZMySQLConnection::ExecuteUpdate(const QString& sql, const QVariantList& params) {
  return RunUpdate(ApplyParams(sql, params), sql);
}

std::unique_ptr<IZResultSet> TZMySQLConnection::Execute(const QString& sql, const TParams* params,
                                                        qint64& rowsAffected) {
  rowsAffected = -1;
  const QString text = ApplyNamedParams(sql, params);
  if (std::unique_ptr<TZMySQLResultSet> rs = TakeBinaryResult(text, sql)) {
    LogMessage(TZLoggingCategory::lcExecute, sql);
    return rs;
  }
  SendQuery(text, sql);
  std::unique_ptr<TZMySQLResultSet> rs = TakeResult(sql);
  if (!rs) {
    rowsAffected = qint64(mysql_affected_rows(FHandle));
    DrainResults(sql);
  }
  LogMessage(TZLoggingCategory::lcExecute, sql);
  return rs;
}

TZMySQLLoadResult TZMySQLConnection::LoadDataLocal(const QString& sql, const QString& fileName,
                                                  QIODevice* source) {
  CheckOpen();
  ReleaseStreamingResult();
  FRanPrepared = false;
  FPreparedWarnings.reset();
  FLocalInfile.FileName = fileName.toUtf8();
  FLocalInfile.Source = source;
  FLocalInfile.Error.clear();
  struct TDisarm {
    TLocalInfile& Armed;
    ~TDisarm() {
      Armed.FileName.clear();
      Armed.Source = nullptr;
    }
  } disarm{FLocalInfile};
  const QByteArray utf8 = sql.toUtf8();
  if (mysql_real_query(FHandle, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0) {
    if (!FLocalInfile.Error.isEmpty()) {
      const EZSQLException failure(QStringLiteral("SQL Error: %1").arg(FLocalInfile.Error));
      Fail(failure, TZLoggingCategory::lcExecute, FInfo.Protocol, sql);
    }
    RaiseError(TZLoggingCategory::lcExecute, sql);
  }
  TZMySQLLoadResult result;
  result.AffectedRows = qint64(mysql_affected_rows(FHandle));
  const char* info = mysql_info(FHandle);
  result.Info = info ? QString::fromUtf8(info) : QString();
  // "Records: 3  Deleted: 0  Skipped: 0  Warnings: 0"
  const QStringList parts = result.Info.split(u' ', Qt::SkipEmptyParts);
  for (int i = 0; i + 1 < parts.size(); ++i) {
    bool ok = false;
    const qint64 value = parts[i + 1].toLongLong(&ok);
    if (!ok) continue;
    if (parts[i] == QLatin1String("Records:")) result.Records = value;
    else if (parts[i] == QLatin1String("Deleted:")) result.Deleted = value;
    else if (parts[i] == QLatin1String("Skipped:")) result.Skipped = value;
    else if (parts[i] == QLatin1String("Warnings:")) result.Warnings = value;
  }
  DrainResults(sql);
  LogMessage(TZLoggingCategory::lcExecute, sql);
  return result;
}

void TZMySQLConnection::SetAutoCommit(bool value) {
  if (value == FAutoCommit) return;
  if (FHandle) {
    ReleaseStreamingResult();
    const QString logText = value ? QStringLiteral("SET autocommit=1") : QStringLiteral("SET autocommit=0");
    if (mysql_autocommit(FHandle, value)) RaiseError(TZLoggingCategory::lcTransaction, logText);
    LogMessage(TZLoggingCategory::lcTransaction, logText);
  }
  FAutoCommit = value;
}

void TZMySQLConnection::StartTransaction() {
  SendQuery(QStringLiteral("START TRANSACTION"), QStringLiteral("START TRANSACTION"));
  LogMessage(TZLoggingCategory::lcTransaction, QStringLiteral("START TRANSACTION"));
}

bool TZMySQLConnection::InTransaction() const {
  return FHandle && (!FAutoCommit || (ServerStatus() & SERVER_STATUS_IN_TRANS) != 0);
}

void TZMySQLConnection::Commit() {
  SendQuery(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"));
  LogMessage(TZLoggingCategory::lcTransaction, QStringLiteral("COMMIT"));
}

void TZMySQLConnection::Rollback() {
  SendQuery(QStringLiteral("ROLLBACK"), QStringLiteral("ROLLBACK"));
  LogMessage(TZLoggingCategory::lcTransaction, QStringLiteral("ROLLBACK"));
}

void TZMySQLConnection::Interrupt() {
  const unsigned long id = FThreadId.load();
  if (id == 0) return;
  // The busy session cannot take a command while its statement runs; a second session asks the
  // server to stop it. The id is a number of the server's, never outside text.
  const QString statement = QStringLiteral("KILL QUERY %1").arg(id);
  std::optional<EZSQLException> error;
  MYSQL* killer = OpenSession(FInfo, error);
  if (killer) {
    const QByteArray sql = statement.toLatin1();
    // A session that ended meanwhile has nothing left to stop.
    if (mysql_real_query(killer, sql.constData(), static_cast<unsigned long>(sql.size())) != 0 &&
        mysql_errno(killer) != ER_NO_SUCH_THREAD)
      error.emplace(LastError(killer));
    mysql_close(killer);
  }
  if (error) Fail(*error, TZLoggingCategory::lcOther, FInfo.Protocol, statement);
  LogMessage(TZLoggingCategory::lcOther, statement);
}

unsigned int TZMySQLConnection::GetWarningCount() const {
  if (!FHandle) return 0;
  if (!FRanPrepared) return mysql_warning_count(FHandle);
  // Its rows are not all read yet.
  if (FStreaming) return 0;
  if (!FPreparedWarnings) {
    // A diagnostic statement: it leaves the server's list of the last statement's warnings as
    // it is.
    const QByteArray sql("SHOW COUNT(*) WARNINGS");
    MYSQL_RES* result = nullptr;
    if (mysql_real_query(FHandle, sql.constData(), static_cast<unsigned long>(sql.size())) != 0 ||
        !(result = mysql_store_result(FHandle)))
      Fail(LastError(FHandle), TZLoggingCategory::lcExecute, FInfo.Protocol, QString::fromLatin1(sql));
    MYSQL_ROW row = mysql_fetch_row(result);
    FPreparedWarnings = row && row[0] ? unsigned(QByteArray(row[0]).toUInt()) : 0u;
    mysql_free_result(result);
  }
  return *FPreparedWarnings;
}

bool TZMySQLConnection::GetNoBackslashEscapes() const {
  return (ServerStatus() & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

bool TZMySQLConnection::Ping() {
  if (!FHandle) return false;
  // The session carries one result at a time: a ping while rows stream would fail for that alone,
  // and reading the rest into memory to make room costs what streaming saves. Rows arriving show
  // that the session lives.
  if (FStreaming) return true;
  return mysql_ping(FHandle) == 0;
}

QString TZMySQLConnection::GetLiteral(const QVariant& value) const {
  if (value.isNull()) return QStringLiteral("NULL");
  if (QString number = ZNumberLiteral(value); !number.isEmpty()) return number;
  switch (value.typeId()) {
    case QMetaType::QByteArray:
      return HexLiteral(value.toByteArray());
    case QMetaType::QDate:
      return GetLiteral(value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
      return GetLiteral(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
      return GetLiteral(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    default:
      break;
  }
  CheckOpen();
  const QByteArray text = value.toString().toUtf8();
  QByteArray escaped(text.size() * 2 + 1, Qt::Uninitialized);
  // The library escapes for the session's character set, and doubles quotes instead of writing
  // backslashes when the server runs with NO_BACKSLASH_ESCAPES.
  const unsigned long size = mysql_real_escape_string(FHandle, escaped.data(), text.constData(),
                                                      static_cast<unsigned long>(text.size()));
  escaped.truncate(qsizetype(size));
  return u'\'' + QString::fromUtf8(escaped) + u'\'';
}

QString TZMySQLConnection::ApplyParams(const QString& sql, const QVariantList& params) const {
  if (params.isEmpty()) return sql;
  const bool backslashes = (ServerStatus() & SERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
  qsizetype index = 0;
  QString text = ReplaceMarks(sql, backslashes, [&](const QString& mark) -> std::optional<QString> {
    if (mark != u"?") return std::nullopt;
    if (index >= params.size())
      throw EZSQLException(QStringLiteral("The statement has more parameter marks than the %1 values given")
                               .arg(params.size()));
    return GetLiteral(params.at(index++));
  });
  if (index != params.size())
    throw EZSQLException(
        QStringLiteral("The statement has %1 parameter marks for %2 values").arg(index).arg(params.size()));
  return text;
}

QString TZMySQLConnection::ApplyNamedParams(const QString& sql, const TParams* params) const {
  if (!params || params->Count() == 0) return sql;
  const bool backslashes = (ServerStatus() & SERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
  return ReplaceMarks(sql, backslashes, [&](const QString& mark) -> std::optional<QString> {
    if (!mark.startsWith(u':')) return std::nullopt;
    const TParam* param = params->FindParam(mark.mid(1));
    if (!param) return std::nullopt;
    return GetLiteral(param->Value());
  });
}

// ---------------------------------------------------------------------------------------------------
// TZMySQLResultSet

TZMySQLResultSet::TZMySQLResultSet(TZMySQLConnection* connection, st_mysql_res* result, const QString& sql)
    : FConnection(connection), FResult(result), FSQL(sql) {
  const unsigned int count = mysql_num_fields(result);
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  FColumns.resize(count);
  FCells.resize(count);
  for (unsigned int i = 0; i < count; ++i) {
    const MYSQL_FIELD& f = fields[i];
    TZMySQLColumnInfo& c = FColumns[i];
    c.Name = QString::fromUtf8(f.name, qsizetype(f.name_length));
    c.Table = QString::fromUtf8(f.org_table, qsizetype(f.org_table_length));
    c.Origin = QString::fromUtf8(f.org_name, qsizetype(f.org_name_length));
    c.TableAlias = QString::fromUtf8(f.table, qsizetype(f.table_length));
    std::tie(c.Type, c.TypeName) = ColumnType(f);
    c.Unsigned = (f.flags & UNSIGNED_FLAG) != 0;
    c.Bit = f.type == MYSQL_TYPE_BIT;
  }
  // Only a procedure call returns several results on a session that runs one statement per text.
  static const QRegularExpression call(QStringLiteral("^\\s*(/\\*.*?\\*/\\s*)*CALL\\b"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  FMayHaveMore = (connection && (connection->ServerStatus() & SERVER_MORE_RESULTS_EXIST) != 0) ||
                 call.match(sql).hasMatch();
}

TZMySQLResultSet::~TZMySQLResultSet() {
  Close();
}

void TZMySQLResultSet::ReadBinary(std::unique_ptr<TBinaryRows> rows) {
  FBinary = std::move(rows);
  // A prepared query has one result, followed by nothing.
  FFollower = true;
  FMayHaveMore = false;
  FConnection->FStreaming = this;
}

bool TZMySQLResultSet::FetchRow(std::vector<TCell>& cells) {
  if (FBinary) return FBinary->Fetch(cells);
  MYSQL_ROW row = mysql_fetch_row(FResult);
  if (!row) {
    if (mysql_errno(FConnection->FHandle) != 0) throw LastError(FConnection->FHandle);
    return false;
  }
  const unsigned long* lengths = mysql_fetch_lengths(FResult);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = TCell{row[i], qsizetype(row[i] ? lengths[i] : 0)};
  return true;
}

void TZMySQLResultSet::FinishStreaming() {
  if (!FResult) return;
  TZMySQLConnection* connection = FConnection;
  // Unread rows are read and dropped by the library, so the session is ready for its next
  // command.
  mysql_free_result(FResult);
  FResult = nullptr;
  FBinary.reset();
  FConnection = nullptr;
  if (connection->FStreaming == this) connection->FStreaming = nullptr;
  if (FFollower) return;
  if (FDropFollowing)
    connection->DrainResults(FSQL);
  else
    connection->CollectResults(FSQL, FFollowing);
}

std::unique_ptr<IZResultSet> TZMySQLResultSet::NextResultSet() {
  // The rows left of this result are kept for its reader; what follows comes with them.
  StoreRest();
  if (FFollowing.empty()) return nullptr;
  std::unique_ptr<TZMySQLResultSet> next = std::move(FFollowing.front());
  FFollowing.pop_front();
  // The ones after it stay reachable from it.
  next->FFollowing = std::move(FFollowing);
  FFollowing.clear();
  next->FMayHaveMore = !next->FFollowing.empty();
  return next;
}

void TZMySQLResultSet::Close() {
  FAfterLast = true;
  FStored.clear();
  FPendingError.reset();
  // Nobody reads the results after this one any more.
  FFollowing.clear();
  FDropFollowing = true;
  try {
    FinishStreaming();
  } catch (const Exception&) {
    // An error of a result after this one: the reader left before it, and the session is ready.
  }
}

void TZMySQLResultSet::PointAt(const TStoredRow& row) {
  for (size_t i = 0; i < FCells.size(); ++i) {
    const std::optional<QByteArray>& value = row[i];
    FCells[i] = value ? TCell{value->constData(), value->size()} : TCell{};
  }
}

void TZMySQLResultSet::StoreRest() {
  if (!FResult) return;
  auto store = [this](const TCell* cells) {
    TStoredRow row(FCells.size());
    for (size_t i = 0; i < FCells.size(); ++i)
      if (cells[i].Data) row[i] = QByteArray(cells[i].Data, cells[i].Size);
    return row;
  };
  if (FRow > 0 && !FAfterLast) {
    FCurrentStored = store(FCells.data());
    PointAt(FCurrentStored);
  }
  std::vector<TCell> cells(FCells.size());
  try {
    while (FetchRow(cells)) FStored.push_back(store(cells.data()));
  } catch (const EZSQLException& error) {
    FPendingError.emplace(error);
  }
  try {
    FinishStreaming();
  } catch (const EZSQLException& error) {
    if (!FPendingError) FPendingError.emplace(error);
  }
}

bool TZMySQLResultSet::Next() {
  if (FAfterLast) return false;
  if (FResult) {
    std::optional<EZSQLException> error;
    try {
      if (FetchRow(FCells)) {
        ++FRow;
        return true;
      }
    } catch (const EZSQLException& failure) {
      // The statement failed while its rows came (it was killed, for one).
      error.emplace(failure);
    }
    FAfterLast = true;
    if (error) {
      const QString protocol = FConnection->FInfo.Protocol;
      Close();
      Fail(*error, TZLoggingCategory::lcFetch, protocol, FSQL);
    }
    FinishStreaming();
    return false;
  }
  if (!FStored.empty()) {
    FCurrentStored = std::move(FStored.front());
    FStored.pop_front();
    PointAt(FCurrentStored);
    ++FRow;
    return true;
  }
  FAfterLast = true;
  if (FPendingError) {
    const EZSQLException error = *FPendingError;
    FPendingError.reset();
    throw error;
  }
  return false;
}

void TZMySQLResultSet::CheckRow(int column) const {
  CheckColumn(column, FRow != 0 && !FAfterLast);
}

bool TZMySQLResultSet::IsNull(int column) {
  CheckRow(column);
  return FCells[size_t(column)].Data == nullptr;
}

QByteArray TZMySQLResultSet::Bytes(int column) const {
  const TCell& cell = FCells[size_t(column)];
  return cell.Data ? QByteArray(cell.Data, cell.Size) : QByteArray();
}

QString TZMySQLResultSet::GetString(int column) {
  CheckRow(column);
  const TCell& cell = FCells[size_t(column)];
  if (!cell.Data) return QString();
  const TZMySQLColumnInfo& c = FColumns[size_t(column)];
  if (c.Bit) return QString::number(BitValue(cell.Data, cell.Size));
  if (c.Type == TZSQLType::stBytes) return TZMySQLUnicodeEnabledBLOB(Bytes(column)).GetUnicodeString();
  return QString::fromUtf8(cell.Data, cell.Size);
}

qint64 TZMySQLResultSet::GetLong(int column) {
  CheckRow(column);
  const TCell& cell = FCells[size_t(column)];
  if (!cell.Data) return 0;
  if (FColumns[size_t(column)].Bit) return qint64(BitValue(cell.Data, cell.Size));
  const QByteArrayView text(cell.Data, cell.Size);
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (ok) return value;
  const quint64 big = text.toULongLong(&ok);
  if (ok) return qint64(big);
  return qint64(text.toDouble());
}

double TZMySQLResultSet::GetDouble(int column) {
  CheckRow(column);
  const TCell& cell = FCells[size_t(column)];
  if (!cell.Data) return 0;
  if (FColumns[size_t(column)].Bit) return double(BitValue(cell.Data, cell.Size));
  return QByteArrayView(cell.Data, cell.Size).toDouble();
}

bool TZMySQLResultSet::GetBoolean(int column) {
  CheckRow(column);
  const TCell& cell = FCells[size_t(column)];
  if (!cell.Data) return false;
  if (FColumns[size_t(column)].Bit) return BitValue(cell.Data, cell.Size) != 0;
  bool ok = false;
  const double number = QByteArrayView(cell.Data, cell.Size).toDouble(&ok);
  if (ok) return number != 0;
  return ZTextMeansTrue(GetString(column));
}

QByteArray TZMySQLResultSet::GetBytes(int column) {
  CheckRow(column);
  return Bytes(column);
}

bool TZMySQLResultSet::IsUTF8Binary(int column) const {
  return IsColumnIndex(column) && FColumns[size_t(column)].Type == TZSQLType::stBytes &&
         !FColumns[size_t(column)].Bit;
}

TMySQLFieldInfo TZMySQLResultSet::GetFieldInfo(int column) const {
  if (!IsColumnIndex(column)) return {};
  const TZMySQLColumnInfo& c = FColumns[size_t(column)];
  return {c.Table, c.Origin, c.TableAlias, c.Name};
}

std::unique_ptr<TZAbstractBlob> TZMySQLResultSet::GetBlob(int column) {
  CheckRow(column);
  if (!FCells[size_t(column)].Data) return nullptr;
  return std::make_unique<TZMySQLUnicodeEnabledBLOB>(Bytes(column));
}

QVariant TZMySQLResultSet::GetValue(int column) {
  if (IsNull(column)) return QVariant();
  const TZMySQLColumnInfo& c = FColumns[size_t(column)];
  switch (c.Type) {
    case TZSQLType::stBoolean:
      return GetBoolean(column);
    case TZSQLType::stInteger:
    case TZSQLType::stLong: {
      QVariant value;
      ReadValue(column, TZValueForm::vfNatural, value);
      return value;
    }
    case TZSQLType::stDouble:
    case TZSQLType::stBigDecimal:
      return GetDouble(column);
    case TZSQLType::stDate: {
      const QString text = GetString(column);
      const QDate date = QDate::fromString(text, Qt::ISODate);
      return date.isValid() ? QVariant(date) : QVariant(text);
    }
    case TZSQLType::stTime: {
      const QString text = GetString(column);
      const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
      return time.isValid() ? QVariant(time) : QVariant(text);
    }
    case TZSQLType::stTimestamp: {
      // Zero dates and the like have no date-time value: their text stays.
      const QString text = GetString(column);
      const QDateTime stamp = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
      return stamp.isValid() ? QVariant(stamp) : QVariant(text);
    }
    case TZSQLType::stBytes:
      return GetBytes(column);
    default:
      return GetString(column);
  }
}

void TZMySQLResultSet::ReadValue(int column, TZValueForm form, QVariant& slot) {
  CheckRow(column);
  const TCell& cell = FCells[size_t(column)];
  if (!cell.Data) {
    ZSlot::SetNull(slot);
    return;
  }
  const TZMySQLColumnInfo& c = FColumns[size_t(column)];
  // Bits and binary columns have texts of their own (GetString).
  const bool plainText = !c.Bit && c.Type != TZSQLType::stBytes;
  switch (form) {
    case TZValueForm::vfText:
      if (plainText) {
        ZSlot::SetText(slot, cell.Data, cell.Size);
        return;
      }
      break;
    case TZValueForm::vfDecimal:
      if (plainText && (c.Type == TZSQLType::stBigDecimal || c.Type == TZSQLType::stDouble)) {
        const double number = QByteArrayView(cell.Data, cell.Size).toDouble();
        ZSlot::SetDecimalText(slot, cell.Data, cell.Size, &number);
        return;
      }
      break;
    case TZValueForm::vfBytes:
      ZSlot::SetBytes(slot, cell.Data, cell.Size);
      return;
    case TZValueForm::vfBoolean:
      ZSlot::SetNumber(slot, GetBoolean(column));
      return;
    case TZValueForm::vfFloat:
      if (c.Type == TZSQLType::stDouble || c.Type == TZSQLType::stBigDecimal) {
        ZSlot::SetNumber(slot, GetDouble(column));
        return;
      }
      break;
    case TZValueForm::vfNatural:
      if (c.Type == TZSQLType::stInteger || c.Type == TZSQLType::stLong) {
        // Unsigned values past the signed range stay unsigned (GetValue); a BIT value is
        // unsigned, so BIT(64) with its top bit set is no negative number.
        if (c.Unsigned || c.Bit) {
          const quint64 value =
              c.Bit ? BitValue(cell.Data, cell.Size) : QByteArrayView(cell.Data, cell.Size).toULongLong();
          if (value > quint64(std::numeric_limits<qint64>::max())) {
            ZSlot::SetNumber(slot, qulonglong(value));
            return;
          }
        }
        ZSlot::SetNumber(slot, qlonglong(GetLong(column)));
        return;
      }
      break;
  }
  IZResultSet::ReadValue(column, form, slot);
}

// ---------------------------------------------------------------------------------------------------
// TZMySQLDriver

QStringList TZMySQLDriver::GetSupportedProtocols() const {
  return {QStringLiteral("mysql"), QStringLiteral("mysql-5"), QStringLiteral("mariadb")};
}

std::unique_ptr<IZConnection> TZMySQLDriver::Connect(const TZConnectionInfo& info) {
  auto connection = std::make_unique<TZMySQLConnection>(info);
  connection->Open();
  return connection;
}
