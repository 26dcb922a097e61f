#include "ZDbcPostgreSql.h"
#include "uConnectTimeout.h"

#include "DBACoreHost.h"

#include <QIODevice>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The session settings every connection runs with (see Open). The time zone stays the database's
// own (or the "timezone" property's): it is how the database shows its zoned values. Servers before
// 8.4 have no IntervalStyle (nor report one), and know only the postgres form.
QByteArray SessionSettings(PGconn* handle) {
  return PQparameterStatus(handle, "IntervalStyle")
             ? "SET DateStyle = ISO; SET IntervalStyle = postgres; SET extra_float_digits = 3"
             : "SET DateStyle = ISO; SET extra_float_digits = 3";
}

// Whether a statement's text may change extra_float_digits, which the server does not report:
// one that names it, or resets every setting (to defaults a role or database may give it).
bool MayChangeFloatDigits(const QString& sql) {
  static const QRegularExpression pattern(QStringLiteral(R"(extra_float_digits|\b(?:reset|discard)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(sql).hasMatch();
}

// Whether floats arrive with every digit with this extra_float_digits: servers from version 12 on
// send the shortest exact text for any value above 0, older ones need 3.
bool FloatDigitsExact(int digits, int serverVersion) {
  return digits >= (serverVersion >= 120000 ? 1 : 3);
}

// Settings the connection sets from its own fields, never from property lines.
const QStringList kOwnSettings = {"host",           "port", "dbname", "user", "password", "client_encoding",
                                  "connect_timeout"};

// The settings libpq knows, once.
const QStringList& LibpqSettingNames() {
  static const QStringList names = [] {
    QStringList result;
    if (PQconninfoOption* options = PQconndefaults()) {
      for (PQconninfoOption* o = options; o->keyword; ++o) result.append(QString::fromLatin1(o->keyword));
      PQconninfoFree(options);
    }
    return result;
  }();
  return names;
}

// The connection's settings in order, as name and value; the property lines that name libpq
// settings follow the connection's own fields.
QList<std::pair<QString, QString>> ConnSettings(const TZConnectionInfo& info) {
  QList<std::pair<QString, QString>> settings;
  if (!info.HostName.isEmpty()) settings.append({QStringLiteral("host"), info.HostName});
  if (info.Port > 0) settings.append({QStringLiteral("port"), QString::number(info.Port)});
  if (!info.Database.isEmpty()) settings.append({QStringLiteral("dbname"), info.Database});
  if (!info.User.isEmpty()) settings.append({QStringLiteral("user"), info.User});
  if (!info.Password.isEmpty()) settings.append({QStringLiteral("password"), info.Password});
  settings.append({QStringLiteral("client_encoding"), QStringLiteral("UTF8")});
  // libpq bounds each connect and the login with it (2 seconds at the least).
  if (const int timeout = ConnectTimeoutFromText(info.Properties.Value(sConnectTimeout)); timeout > 0)
    settings.append({sConnectTimeout, QString::number(timeout)});
  for (const QString& line : info.Properties.Lines()) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString name = line.left(eq).trimmed().toLower();
    if (kOwnSettings.contains(name) || !LibpqSettingNames().contains(name)) continue;
    settings.append({name, line.mid(eq + 1)});
  }
  return settings;
}

QString FromServer(const char* text) {
  return text ? QString::fromUtf8(text) : QString();
}

// The server's error of a result: the primary message with its detail; the connection's message
// when the result has none.
QString ErrorText(const PGresult* result, PGconn* handle, QString& sqlState) {
  QString text;
  if (result) {
    sqlState = FromServer(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    text = FromServer(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    const QString detail = FromServer(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
    if (!detail.isEmpty()) text += u'\n' + detail;
    // A failed COPY names the line of its data at fault there.
    const QString context = FromServer(PQresultErrorField(result, PG_DIAG_CONTEXT));
    if (context.startsWith(QLatin1String("COPY "))) text += u'\n' + context.section(u'\n', 0, 0);
    if (text.isEmpty()) text = FromServer(PQresultErrorMessage(result)).trimmed();
  }
  if (text.isEmpty() && handle) text = FromServer(PQerrorMessage(handle)).trimmed();
  if (text.isEmpty()) text = QStringLiteral("unknown error");
  return QStringLiteral("SQL Error: %1").arg(text);
}

// The position in the statement the server names in its error ("LINE n" of psql); 0 for none.
int StatementPosition(const PGresult* result) {
  if (!result) return 0;
  const char* position = PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION);
  return position ? QByteArray(position).toInt() : 0;
}

bool IsErrorStatus(ExecStatusType status) {
  return status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR || status == PGRES_FATAL_ERROR;
}

qint64 AffectedRows(PGresult* result) {
  bool ok = false;
  const qint64 rows = QByteArray(PQcmdTuples(result)).toLongLong(&ok);
  return ok ? rows : 0;
}

// The type a value is sent as: numbers, Booleans and bytes as theirs; anything else untyped, so
// the server reads it as the type the statement needs there (a date, an enumeration label, ...).
Oid ParamType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return PG_OID_BOOL;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
      return PG_OID_INT4;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return PG_OID_INT8;
    case QMetaType::Float:
    case QMetaType::Double:
      return PG_OID_FLOAT8;
    case QMetaType::QByteArray:
      return PG_OID_BYTEA;
    default:
      return 0;
  }
}

// A date in the server's input syntax, also before year 1 (Qt counts 1 BC as year -1) and after
// year 9999, which Qt's ISO text leaves empty.
QString PgDateText(QDate date) {
  const int year = date.year();
  return QStringLiteral("%1-%2-%3%4")
      .arg(std::abs(year), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(year < 0 ? QStringLiteral(" BC") : QString());
}

QByteArray PgDateTimeText(const QDateTime& value) {
  const int year = value.date().year();
  if (year >= 1 && year <= 9999) return value.toString(Qt::ISODateWithMs).toUtf8();
  QString text = PgDateText(value.date());
  const qsizetype era = text.indexOf(u' ');
  QString time = u' ' + value.time().toString(QStringLiteral("HH:mm:ss.zzz"));
  if (value.timeSpec() != Qt::LocalTime) {
    const int offset = value.offsetFromUtc();
    time += QStringLiteral("%1%2:%3")
                .arg(offset < 0 ? u'-' : u'+')
                .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                .arg(std::abs(offset) / 60 % 60, 2, 10, QLatin1Char('0'));
  }
  text.insert(era < 0 ? text.size() : era, time);
  return text.toUtf8();
}

// The values sent for parameters: text in the server's input syntax, bytes as binary. A text
// with a NUL character is refused: the server's texts cannot hold one, and libpq would end the
// value there.
struct TPgParamValues {
  std::vector<QByteArray> Data;
  std::vector<const char*> Pointers;
  std::vector<int> Lengths;
  std::vector<int> Formats;
  std::vector<Oid> Types;

  explicit TPgParamValues(const QVariantList& values) {
    Data.reserve(size_t(values.size()));
    for (const QVariant& v : values) {
      Types.push_back(v.isNull() ? 0 : ParamType(v));
      int format = 0;
      if (v.isNull())
        Data.emplace_back();
      else if (v.typeId() == QMetaType::QByteArray) {
        Data.push_back(v.toByteArray());
        format = 1;
      } else if (v.typeId() == QMetaType::Bool)
        Data.push_back(v.toBool() ? "true" : "false");
      else if (v.typeId() == QMetaType::QDateTime)
        Data.push_back(PgDateTimeText(v.toDateTime()));
      else if (v.typeId() == QMetaType::QDate)
        Data.push_back(PgDateText(v.toDate()).toUtf8());
      else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // Every digit, and the sign of a negative zero, which Qt's texts drop.
        const double number = v.toDouble();
        Data.push_back(number == 0 && std::signbit(number)
                           ? QByteArray("-0")
                           : QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
      } else
        Data.push_back(v.toString().toUtf8());
      if (format == 0 && Data.back().contains('\0'))
        throw EZSQLException(
            QStringLiteral("The value of parameter $%1 holds a NUL character, which a PostgreSQL text "
                           "cannot hold; the statement was not run")
                .arg(Data.size()));
      Pointers.push_back(v.isNull() ? nullptr : Data.back().constData());
      Lengths.push_back(int(Data.back().size()));
      Formats.push_back(format);
    }
  }
};

// A statement's text for libpq, which ends it at a NUL character: one that holds a NUL is refused,
// so the server never runs the part before it as the whole ("delete ... where a = 1\0 and b = 2").
QByteArray StatementBytes(const QString& sql, const QString& protocol) {
  QByteArray text = sql.toUtf8();
  if (text.contains('\0')) {
    const QString message =
        QStringLiteral("The statement holds a NUL character, where the server would end it; it was not run");
    DriverManager().LogError(TZLoggingCategory::lcExecute, protocol, sql, 0, message);
    throw EZSQLException(message);
  }
  return text;
}

// The text with the named parameters found in the list written as $1, $2, ... (a name used twice
// keeps its number); their values in number order. With backslashEscapes (the session's
// standard_conforming_strings off) a backslash in a quoted text takes the next character, so
// 'it\'s :x' is one text, as the server reads it: the search runs on a copy with each such pair
// made plain, of the same length.
QString NumberParams(const QString& sql, const TParams& params, QVariantList& values, bool backslashEscapes) {
  QString scanned = sql;
  if (backslashEscapes) {
    for (qsizetype i = 0; i + 1 < scanned.size(); ++i)
      if (scanned[i] == u'\\') {
        scanned[i] = u' ';
        scanned[++i] = u' ';
      }
  }
  QString result;
  QStringList names;
  qsizetype last = 0;
  for (const TSQLParamRef& ref : FindSQLParamRefs(scanned)) {
    const TParam* param = params.FindParam(ref.Name);
    if (!param) continue;
    int number = -1;
    for (int i = 0; i < names.size() && number < 0; ++i)
      if (names[i].compare(ref.Name, Qt::CaseInsensitive) == 0) number = i + 1;
    if (number < 0) {
      names.append(ref.Name);
      values.append(param->Value());
      number = int(names.size());
    }
    result += QStringView(sql).mid(last, ref.Pos - last);
    result += u'$' + QString::number(number);
    last = ref.Pos + ref.Length;
  }
  result += QStringView(sql).mid(last);
  return result;
}

}  // namespace

QString QuotePgConnInfoValue(const QString& value) {
  bool plain = !value.isEmpty();
  for (const QChar c : value)
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-' || c == u'/' || c == u':'))
      plain = false;
  if (plain) return value;
  QString result = QStringLiteral("'");
  for (const QChar c : value) {
    if (c == u'\\' || c == u'\'') result += u'\\';
    result += c;
  }
  return result + u'\'';
}

QString PgConnInfo(const TZConnectionInfo& info, bool maskPassword) {
  QStringList parts;
  for (const auto& [name, value] : ConnSettings(info)) {
    const bool secret = name == u"password" || name == u"sslpassword";
    parts.append(name + u'=' +
                 (secret && maskPassword ? QStringLiteral("***") : QuotePgConnInfoValue(value)));
  }
  return parts.join(u' ');
}

TZSQLType PgSQLType(unsigned oid) {
  switch (oid) {
    case PG_OID_BOOL:
      return TZSQLType::stBoolean;
    case PG_OID_INT2:
    case PG_OID_INT4:
      return TZSQLType::stInteger;
    case PG_OID_INT8:
    case PG_OID_OID:
      return TZSQLType::stLong;
    case PG_OID_FLOAT4:
    case PG_OID_FLOAT8:
      return TZSQLType::stDouble;
    case PG_OID_NUMERIC:
      return TZSQLType::stBigDecimal;
    case PG_OID_DATE:
      return TZSQLType::stDate;
    case PG_OID_TIME:
    case PG_OID_TIMETZ:
      return TZSQLType::stTime;
    case PG_OID_TIMESTAMP:
    case PG_OID_TIMESTAMPTZ:
      return TZSQLType::stTimestamp;
    case PG_OID_BYTEA:
      return TZSQLType::stBytes;
    default:
      // Money keeps its currency sign; uuid, json, intervals and the rest read as text.
      return TZSQLType::stString;
  }
}

QString PgTypeName(unsigned oid, int typeModifier) {
  switch (oid) {
    case PG_OID_BOOL:
      return QStringLiteral("bool");
    case PG_OID_BYTEA:
      return QStringLiteral("bytea");
    case PG_OID_CHAR:
      return QStringLiteral("char");
    case PG_OID_NAME:
      return QStringLiteral("name");
    case PG_OID_INT8:
      return QStringLiteral("int8");
    case PG_OID_INT2:
      return QStringLiteral("int2");
    case PG_OID_INT4:
      return QStringLiteral("int4");
    case PG_OID_TEXT:
      return QStringLiteral("text");
    case PG_OID_OID:
      return QStringLiteral("oid");
    case PG_OID_JSON:
      return QStringLiteral("json");
    case PG_OID_XML:
      return QStringLiteral("xml");
    case PG_OID_FLOAT4:
      return QStringLiteral("float4");
    case PG_OID_FLOAT8:
      return QStringLiteral("float8");
    case PG_OID_MONEY:
      return QStringLiteral("money");
    case PG_OID_BPCHAR:
    case PG_OID_VARCHAR: {
      // The modifier of a sized text type is its length plus 4.
      const QString base = oid == PG_OID_BPCHAR ? QStringLiteral("bpchar") : QStringLiteral("varchar");
      return typeModifier >= 4 ? QStringLiteral("%1(%2)").arg(base).arg(typeModifier - 4) : base;
    }
    case PG_OID_DATE:
      return QStringLiteral("date");
    case PG_OID_TIME:
      return QStringLiteral("time");
    case PG_OID_TIMESTAMP:
      return QStringLiteral("timestamp");
    case PG_OID_TIMESTAMPTZ:
      return QStringLiteral("timestamptz");
    case PG_OID_INTERVAL:
      return QStringLiteral("interval");
    case PG_OID_TIMETZ:
      return QStringLiteral("timetz");
    case PG_OID_NUMERIC:
      // The modifier packs precision and scale, plus 4; the scale takes 11 bits with its sign
      // (numeric(5,-2) rounds to hundreds).
      if (typeModifier >= 4) {
        const int packed = typeModifier - 4;
        return QStringLiteral("numeric(%1,%2)").arg(packed >> 16).arg(((packed & 0x7ff) ^ 0x400) - 0x400);
      }
      return QStringLiteral("numeric");
    case PG_OID_UUID:
      return QStringLiteral("uuid");
    case PG_OID_JSONB:
      return QStringLiteral("jsonb");
    default:
      return QString();
  }
}

// ---------------------------------------------------------------------------------------------------
// TZPostgreSQLConnection

TZPostgreSQLConnection::TZPostgreSQLConnection(const TZConnectionInfo& info) : FInfo(info) {}

TZPostgreSQLConnection::~TZPostgreSQLConnection() {
  try {
    Close();
  } catch (...) {
  }
}

void TZPostgreSQLConnection::LogMessage(TZLoggingCategory category, const QString& message) {
  DriverManager().LogMessage(category, FInfo.Protocol, message);
}

void TZPostgreSQLConnection::CheckOpen() const {
  if (!FHandle)
    throw EZSQLException(QStringLiteral("The connection to \"%1\" is closed").arg(FInfo.Database));
}

void TZPostgreSQLConnection::RaiseLateFailure(const QString& logText) {
  if (FLateFailure->Message.isEmpty()) return;
  const QString message = FLateFailure->Message + QStringLiteral("\nThis statement was not run.");
  const QString sqlState = FLateFailure->SQLState;
  *FLateFailure = TZPgLateFailure();
  DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, logText, 0, message);
  throw EZSQLException(message, 0, sqlState);
}

void TZPostgreSQLConnection::Open() {
  if (FHandle) return;
  // A failure of the last session's statements is no failure of this one's.
  FLateFailure = std::make_shared<TZPgLateFailure>();
  // The monitor sees the settings with the password masked.
  const QString logText = QStringLiteral("CONNECT TO %1").arg(PgConnInfo(FInfo, true));
  // The values go to libpq one by one, never through a connection string, so none is parsed.
  std::vector<QByteArray> names, values;
  for (const auto& [name, value] : ConnSettings(FInfo)) {
    names.push_back(name.toUtf8());
    values.push_back(value.toUtf8());
  }
  std::vector<const char*> namePointers, valuePointers;
  for (size_t i = 0; i < names.size(); ++i) {
    namePointers.push_back(names[i].constData());
    valuePointers.push_back(values[i].constData());
  }
  namePointers.push_back(nullptr);
  valuePointers.push_back(nullptr);
  PGconn* handle = PQconnectdbParams(namePointers.data(), valuePointers.data(), 0);
  if (!handle || PQstatus(handle) != CONNECTION_OK) {
    const QString message =
        QStringLiteral("SQL Error: %1")
            .arg(handle ? FromServer(PQerrorMessage(handle)).trimmed() : QStringLiteral("out of memory"));
    if (handle) PQfinish(handle);
    DriverManager().LogError(TZLoggingCategory::lcConnect, FInfo.Protocol, logText, 0, message);
    throw EZSQLException(message);
  }
  PQsetNoticeReceiver(handle, &TZPostgreSQLConnection::NoticeReceiver, this);
  {
    std::lock_guard lock(FCancelLock);
    FCancel = PQgetCancel(handle);
    FHandle = handle;
  }
  LogMessage(TZLoggingCategory::lcConnect, logText);
  try {
    // Dates, times and floats arrive in one exact form whatever the server's or the role's
    // defaults say: ISO dates, floats with every digit. Time stamps with time zone arrive with
    // their offset, in the database's own zone unless the "timezone" property names another.
    // The session may start with other settings (a role's defaults, the "options" property):
    // these set them, so nothing is refused before.
    RunScript(QString::fromLatin1(SessionSettings(handle)), false);
    const QString zone = FInfo.Properties.Value(QStringLiteral("timezone")).trimmed();
    if (!zone.isEmpty()) {
      const QByteArray bytes = zone.toUtf8();
      char* literal = PQescapeLiteral(handle, bytes.constData(), size_t(bytes.size()));
      if (!literal)
        throw EZSQLException(QStringLiteral("SQL Error: %1").arg(FromServer(PQerrorMessage(handle))));
      const QString text = FromServer(literal);
      PQfreemem(literal);
      ExecuteImmediate(QStringLiteral("SET TimeZone = ") + text);
    }
    if (!FAutoCommit) StartTransaction();
  } catch (...) {
    Close();
    throw;
  }
}

void TZPostgreSQLConnection::Close() {
  if (!FHandle) return;
  if (FOpenResultSet) {
    // The connection goes; the result set's rows with it, which its reader hears of.
    TZPostgreSQLResultSet* rs = FOpenResultSet;
    FOpenResultSet = nullptr;
    if (rs->FCurrent) PQclear(rs->FCurrent);
    rs->FCurrent = nullptr;
    rs->FConnection = nullptr;
    rs->FAfterLast = true;
    rs->FCutShort = true;
  }
  {
    std::lock_guard lock(FCancelLock);
    if (FCancel) PQfreeCancel(FCancel);
    FCancel = nullptr;
    PQfinish(FHandle);
    FHandle = nullptr;
    FBusy = false;
  }
  LogMessage(TZLoggingCategory::lcDisconnect, QStringLiteral("DISCONNECT FROM \"%1\"").arg(FInfo.Database));
}

void TZPostgreSQLConnection::NoticeReceiver(void* self, const PGresult* result) {
  auto* connection = static_cast<TZPostgreSQLConnection*>(self);
  if (connection->FNoticeHandler)
    connection->FNoticeHandler(FromServer(PQresultErrorMessage(result)).trimmed());
}

void TZPostgreSQLConnection::SetNoticeHandler(std::function<void(const QString&)> handler) {
  FNoticeHandler = std::move(handler);
}

void TZPostgreSQLConnection::SetBusy(bool value) {
  // libpq tells the transaction apart only between commands; a command that runs (a result set
  // still reading its rows) runs in the transaction that was open when it was sent.
  if (value && FHandle) {
    const PGTransactionStatusType status = PQtransactionStatus(FHandle);
    FInTransactionWhileBusy = status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    FInterrupted = false;
  }
  FBusy = value;
}

void TZPostgreSQLConnection::FinishOpenResultSet() {
  if (FOpenResultSet) FOpenResultSet->KeepRest();
}

void TZPostgreSQLConnection::WaitForResult() {
  const int stall = StallTimeoutFromText(FInfo.Properties.Value(sStallTimeout));
  if (stall <= 0 || !FHandle || FStalledFor > 0) return;
  while (PQisBusy(FHandle)) {
    pollfd socket{PQsocket(FHandle), POLLIN, 0};
    if (socket.fd < 0) return;
    const int ready = ::poll(&socket, 1, stall * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      // The server has gone silent: the socket is shut, so this wait and every later call on the
      // connection end at once with libpq's own error, which RaiseError words as a stall.
      FStalledFor = stall;
      ::shutdown(socket.fd, SHUT_RDWR);
      return;
    }
    // An error is libpq's to report, from PQgetResult.
    if (ready < 0 || !PQconsumeInput(FHandle)) return;
  }
}

PGresult* TZPostgreSQLConnection::NextResult() {
  WaitForResult();
  PGresult* result = PQgetResult(FHandle);
  if (!result) SetBusy(false);
  return result;
}

void TZPostgreSQLConnection::RaiseError(PGresult* result, TZLoggingCategory category,
                                        const QString& logText) {
  QString sqlState;
  QString message = ErrorText(result, FHandle, sqlState);
  const int position = StatementPosition(result);
  if (FStalledFor > 0) message = StallMessage(FStalledFor, message);
  if (result) PQclear(result);
  // The command's further results, if any, go unread otherwise and block the next command.
  if (FBusy && FHandle) {
    while (PGresult* rest = NextResult()) {
      if (PQresultStatus(rest) == PGRES_COPY_IN) PQputCopyEnd(FHandle, "statement failed");
      PQclear(rest);
    }
  }
  SetBusy(false);
  DriverManager().LogError(category, FInfo.Protocol, logText, 0, message);
  EZSQLException error(message, 0, sqlState);
  error.SetStatementPosition(position);
  throw error;
}

void TZPostgreSQLConnection::DrainResults(const QString& logText, PGresult* first) {
  PGresult* failed = nullptr;
  bool copiedOut = false;
  for (PGresult* result = first ? first : NextResult(); result; result = NextResult()) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COPY_IN) {
      // Inline data belongs to CopyFromStream; here the copy is refused, which fails the
      // statement with this text.
      PQputCopyEnd(FHandle, "COPY FROM STDIN needs its data: run the statement with its data");
    } else if (status == PGRES_COPY_OUT) {
      // The connection has to take the data before it can go on; nobody reads it.
      copiedOut = true;
      char* buffer = nullptr;
      while (PQgetCopyData(FHandle, &buffer, 0) > 0) PQfreemem(buffer);
    }
    if (IsErrorStatus(status) && !failed)
      failed = result;
    else
      PQclear(result);
  }
  if (failed) RaiseError(failed, TZLoggingCategory::lcExecute, logText);
  if (copiedOut) {
    const QString message = QStringLiteral(
        "COPY ... TO STDOUT sends its rows to a reader this statement does not have; they were not read "
        "(run the query as a SELECT)");
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, logText, 0, message);
    throw EZSQLException(message);
  }
}

QString TZPostgreSQLConnection::ShowSetting(const char* name) {
  const QByteArray sql = QByteArray("SHOW ") + name;
  SetBusy(true);
  if (!PQsendQuery(FHandle, sql.constData()))
    RaiseError(nullptr, TZLoggingCategory::lcExecute, QString::fromLatin1(sql));
  PGresult* result = NextResult();
  if (!result || PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) != 1)
    RaiseError(result, TZLoggingCategory::lcExecute, QString::fromLatin1(sql));
  const QString value = FromServer(PQgetvalue(result, 0, 0));
  PQclear(result);
  DrainResults(QString::fromLatin1(sql));
  return value;
}

void TZPostgreSQLConnection::CheckSessionSettings(const QString& logText) {
  // These settings are reported by the server whenever they change, so asking costs nothing.
  const char* encoding = PQparameterStatus(FHandle, "client_encoding");
  const char* dateStyle = PQparameterStatus(FHandle, "DateStyle");
  const char* intervalStyle = PQparameterStatus(FHandle, "IntervalStyle");
  const bool encodingKept = !encoding || qstrcmp(encoding, "UTF8") == 0;
  const bool datesKept = !dateStyle || qstrncmp(dateStyle, "ISO", 3) == 0;
  const bool intervalsKept = !intervalStyle || qstrcmp(intervalStyle, "postgres") == 0;
  // A failed transaction takes nothing but its end, which takes the settings back with it.
  if (PQtransactionStatus(FHandle) == PQTRANS_INERROR) return;
  // The float digits are not reported: asked after a statement that may have changed them.
  QString floatDigits;
  if (FFloatDigitsInDoubt) {
    FFloatDigitsInDoubt = false;
    floatDigits = ShowSetting("extra_float_digits");
  }
  const bool floatsKept =
      floatDigits.isEmpty() || FloatDigitsExact(floatDigits.toInt(), PQserverVersion(FHandle));
  if (encodingKept && datesKept && intervalsKept && floatsKept) return;
  QStringList changes;
  QByteArray reset;
  if (!encodingKept) {
    changes << QStringLiteral(
                   "the client encoding to %1, but this connection reads and sends texts as UTF-8 only")
                   .arg(FromServer(encoding));
    reset += "SET client_encoding = 'UTF8';";
  }
  if (!datesKept)
    changes << QStringLiteral("DateStyle to %1, but this connection reads dates and times in ISO form only")
                   .arg(FromServer(dateStyle));
  if (!intervalsKept)
    changes << QStringLiteral(
                   "IntervalStyle to %1, but this connection reads intervals in the postgres form only")
                   .arg(FromServer(intervalStyle));
  if (!floatsKept)
    changes << QStringLiteral(
                   "extra_float_digits to %1, which rounds floats, but this connection reads them "
                   "with every digit")
                   .arg(floatDigits);
  // All three together, as RESET ALL takes them back together.
  if (!datesKept || !intervalsKept || !floatsKept) reset += SessionSettings(FHandle) + ';';
  SetBusy(true);
  if (!PQsendQuery(FHandle, reset.constData()))
    RaiseError(nullptr, TZLoggingCategory::lcExecute, QString::fromLatin1(reset));
  DrainResults(QString::fromLatin1(reset));
  const QString message = QStringLiteral("SQL Error: a statement set %1; it was set back")
                              .arg(changes.join(QStringLiteral("; and ")));
  DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, logText, 0, message);
  throw EZSQLException(message);
}

void TZPostgreSQLConnection::Send(const QString& sql, const QVariantList& values, const QString& logText) {
  CheckOpen();
  FinishOpenResultSet();
  RaiseLateFailure(logText);
  CheckSessionSettings(logText);
  const QByteArray text = StatementBytes(sql, FInfo.Protocol);
  if (MayChangeFloatDigits(sql)) FFloatDigitsInDoubt = true;
  const TPgParamValues params(values);
  const int count = int(values.size());
  SetBusy(true);
  // The extended protocol: one statement only, its values apart from its text.
  if (!PQsendQueryParams(FHandle, text.constData(), count, count ? params.Types.data() : nullptr,
                         count ? params.Pointers.data() : nullptr, count ? params.Lengths.data() : nullptr,
                         count ? params.Formats.data() : nullptr, 0))
    RaiseError(nullptr, TZLoggingCategory::lcExecute, logText);
  PQsetSingleRowMode(FHandle);
}

std::unique_ptr<IZResultSet> TZPostgreSQLConnection::TakeResult(const QString& logText,
                                                                qint64& rowsAffected) {
  rowsAffected = 0;
  PGresult* result = NextResult();
  if (!result) {
    LogMessage(TZLoggingCategory::lcExecute, logText);
    return nullptr;
  }
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_SINGLE_TUPLE || (status == PGRES_TUPLES_OK && PQnfields(result) > 0)) {
    LogMessage(TZLoggingCategory::lcExecute, logText);
    return std::make_unique<TZPostgreSQLResultSet>(this, result, logText);
  }
  if (IsErrorStatus(status)) RaiseError(result, TZLoggingCategory::lcExecute, logText);
  rowsAffected = status == PGRES_COMMAND_OK ? AffectedRows(result) : 0;
  // A copy is finished (refused) there.
  DrainResults(logText, result);
  CheckSessionSettings(logText);
  LogMessage(TZLoggingCategory::lcExecute, logText);
  return nullptr;
}

void TZPostgreSQLConnection::ExecuteImmediate(const QString& sql) {
  RunScript(sql, true);
}

void TZPostgreSQLConnection::RunScript(const QString& sql, bool checkBefore) {
  CheckOpen();
  FinishOpenResultSet();
  RaiseLateFailure(sql);
  if (checkBefore) CheckSessionSettings(sql);
  // The simple protocol, which takes several statements in one text.
  const QByteArray text = StatementBytes(sql, FInfo.Protocol);
  // The session's own settings set them as they should be.
  if (checkBefore && MayChangeFloatDigits(sql)) FFloatDigitsInDoubt = true;
  SetBusy(true);
  if (!PQsendQuery(FHandle, text.constData())) RaiseError(nullptr, TZLoggingCategory::lcExecute, sql);
  DrainResults(sql);
  CheckSessionSettings(sql);
  LogMessage(TZLoggingCategory::lcExecute, sql);
}

std::unique_ptr<IZResultSet> TZPostgreSQLConnection::ExecuteQuery(const QString& sql,
                                                                  const QVariantList& params) {
  CheckOpen();
  FinishOpenResultSet();
  RaiseLateFailure(sql);
  CheckSessionSettings(sql);
  // The unnamed statement is described before it runs: one without result columns never runs.
  const QByteArray text = StatementBytes(sql, FInfo.Protocol);
  if (MayChangeFloatDigits(sql)) FFloatDigitsInDoubt = true;
  const TPgParamValues values(params);
  const int count = int(params.size());
  // Both steps wait as a statement does: a cancel reaches them (the prepare may wait for a lock on a
  // table it reads) and the stall time-out bounds them.
  SetBusy(true);
  if (!PQsendPrepare(FHandle, "", text.constData(), count, count ? values.Types.data() : nullptr))
    RaiseError(nullptr, TZLoggingCategory::lcExecute, sql);
  PGresult* prepared = NextResult();
  if (!prepared || PQresultStatus(prepared) != PGRES_COMMAND_OK)
    RaiseError(prepared, TZLoggingCategory::lcExecute, sql);
  PQclear(prepared);
  DrainResults(sql);
  SetBusy(true);
  if (!PQsendDescribePrepared(FHandle, "")) RaiseError(nullptr, TZLoggingCategory::lcExecute, sql);
  PGresult* description = NextResult();
  if (!description || PQresultStatus(description) != PGRES_COMMAND_OK)
    RaiseError(description, TZLoggingCategory::lcExecute, sql);
  const int columns = PQnfields(description);
  PQclear(description);
  DrainResults(sql);
  if (columns == 0) {
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, 0, sCanNotOpenResultSet);
    throw EZSQLException(sCanNotOpenResultSet);
  }
  SetBusy(true);
  if (!PQsendQueryPrepared(FHandle, "", count, count ? values.Pointers.data() : nullptr,
                           count ? values.Lengths.data() : nullptr, count ? values.Formats.data() : nullptr,
                           0))
    RaiseError(nullptr, TZLoggingCategory::lcExecute, sql);
  PQsetSingleRowMode(FHandle);
  qint64 rows = 0;
  std::unique_ptr<IZResultSet> rs = TakeResult(sql, rows);
  if (!rs) throw EZSQLException(sCanNotOpenResultSet);
  return rs;
}

qint64 TZPostgreSQLConnection::ExecuteUpdate(const QString& sql, const QVariantList& params) {
  Send(sql, params, sql);
  qint64 rows = 0;
  if (std::unique_ptr<IZResultSet> rs = TakeResult(sql, rows)) {
    // Rows it returns are read and dropped, one at a time; an error after them raises.
    while (rs->Next()) {
    }
    return static_cast<TZPostgreSQLResultSet*>(rs.get())->FChangedRows;
  }
  return rows;
}

std::unique_ptr<IZResultSet> TZPostgreSQLConnection::Execute(const QString& sql, const TParams* params,
                                                             qint64& rowsAffected) {
  rowsAffected = -1;
  QVariantList values;
  CheckOpen();
  const bool backslashEscapes =
      qstrcmp(PQparameterStatus(FHandle, "standard_conforming_strings"), "off") == 0;
  const QString text =
      params && params->Count() > 0 ? NumberParams(sql, *params, values, backslashEscapes) : sql;
  Send(text, values, sql);
  return TakeResult(sql, rowsAffected);
}

qint64 TZPostgreSQLConnection::CopyFromStream(const QString& sql, QIODevice* stream, int chunkSize) {
  Send(sql, {}, sql);
  PGresult* result = NextResult();
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_EMPTY_QUERY;
  if (status != PGRES_COPY_IN) {
    if (!result || IsErrorStatus(status)) RaiseError(result, TZLoggingCategory::lcExecute, sql);
    // It ran, but it was no copy from the client: the data would silently go nowhere.
    PQclear(result);
    DrainResults(sql);
    const QString message = QStringLiteral("The statement reads no data from STDIN; its data was not sent");
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, 0, message);
    throw EZSQLException(message);
  }
  PQclear(result);
  LogMessage(TZLoggingCategory::lcExecute, sql);
  // Pieces of at most 64 KB, whatever the caller offers: the stream is never held whole.
  const int size = chunkSize > 0 && chunkSize < 65536 ? chunkSize : 65536;
  QByteArray buffer(size, Qt::Uninitialized);
  qint64 sent = 0;
  QByteArray failure;
  while (stream && failure.isEmpty()) {
    const qint64 read = stream->read(buffer.data(), size);
    if (read < 0) {
      failure = QStringLiteral("Cannot read the COPY data: %1").arg(stream->errorString()).toUtf8();
    } else if (read == 0) {
      break;
    } else if (PQputCopyData(FHandle, buffer.constData(), int(read)) != 1) {
      failure = PQerrorMessage(FHandle);
      if (failure.isEmpty()) failure = "Sending copy data failed";
    } else {
      sent += read;
    }
  }
  // A failure ends the copy with an error, so the server loads none of it.
  PQputCopyEnd(FHandle, failure.isEmpty() ? nullptr : failure.constData());
  result = NextResult();
  if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
    RaiseError(result, TZLoggingCategory::lcExecute, QStringLiteral("End copy data: %1").arg(sql));
  const qint64 rows = AffectedRows(result);
  PQclear(result);
  DrainResults(sql);
  LogMessage(TZLoggingCategory::lcOther,
             QStringLiteral("End copy data: %1 bytes, %2 rows").arg(sent).arg(rows));
  return rows;
}

void TZPostgreSQLConnection::SetAutoCommit(bool value) {
  if (value == FAutoCommit) return;
  FAutoCommit = value;
  if (!FHandle) return;
  if (value && InTransaction())
    Commit();
  else if (!value && !InTransaction())
    StartTransaction();
}

void TZPostgreSQLConnection::StartTransaction() {
  ExecuteImmediate(QStringLiteral("BEGIN"));
}

int TZPostgreSQLConnection::GetTransactionStatus() const {
  return FHandle ? int(PQtransactionStatus(FHandle)) : int(PQTRANS_UNKNOWN);
}

bool TZPostgreSQLConnection::InTransaction() const {
  const int status = GetTransactionStatus();
  if (status == PQTRANS_ACTIVE) return FInTransactionWhileBusy;
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

void TZPostgreSQLConnection::Commit() {
  CheckOpen();
  FinishOpenResultSet();
  const QString sql = QStringLiteral("COMMIT");
  // A statement of the transaction that failed after its reader closed it: the commit ends the
  // transaction (undone in the server's failed state), and the caller hears that error.
  const TZPgLateFailure late = std::exchange(*FLateFailure, TZPgLateFailure());
  // Sent and awaited as statements are: the stall time-out bounds a commit that waits (for deferred
  // checks, for a standby) too.
  SetBusy(true);
  if (!PQsendQuery(FHandle, "COMMIT")) RaiseError(nullptr, TZLoggingCategory::lcTransaction, sql);
  PGresult* result = NextResult();
  if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
    RaiseError(result, TZLoggingCategory::lcTransaction, sql);
  // The server ends a failed transaction on COMMIT by rolling it back, and says so only here.
  const bool rolledBack = qstrcmp(PQcmdStatus(result), "ROLLBACK") == 0;
  PQclear(result);
  DrainResults(sql);
  if (rolledBack || !late.Message.isEmpty()) {
    const QString rolledBackText = QStringLiteral("the transaction was rolled back, not committed");
    const QString message =
        late.Message.isEmpty() ? QStringLiteral("SQL Error: %1: a statement in it failed").arg(rolledBackText)
                               : late.Message + (rolledBack ? u'\n' + rolledBackText + u'.' : QString());
    DriverManager().LogError(TZLoggingCategory::lcTransaction, FInfo.Protocol, sql, 0, message);
    if (!FAutoCommit) StartTransaction();
    throw EZSQLException(message, 0, late.Message.isEmpty() ? QStringLiteral("40000") : late.SQLState);
  }
  LogMessage(TZLoggingCategory::lcTransaction, sql);
  if (!FAutoCommit) StartTransaction();
}

void TZPostgreSQLConnection::Rollback() {
  // A statement that failed after its reader closed it was undone, as the rollback asks.
  *FLateFailure = TZPgLateFailure();
  ExecuteImmediate(QStringLiteral("ROLLBACK"));
  if (!FAutoCommit) StartTransaction();
}

void TZPostgreSQLConnection::Interrupt() {
  std::lock_guard lock(FCancelLock);
  if (!FCancel || !FBusy) return;
  char error[256];
  if (PQcancel(FCancel, error, int(sizeof error))) FInterrupted = true;
}

void TZPostgreSQLConnection::ExpectCancel() {
  std::lock_guard lock(FCancelLock);
  if (FBusy) FInterrupted = true;
}

QString TZPostgreSQLConnection::GetServerVersion() const {
  return FHandle ? FromServer(PQparameterStatus(FHandle, "server_version")) : QString();
}

bool TZPostgreSQLConnection::Ping() {
  if (!FHandle) return false;
  if (FBusy) return PQstatus(FHandle) == CONNECTION_OK;
  // An empty statement is the cheapest round trip; it waits as statements do.
  SetBusy(true);
  if (!PQsendQuery(FHandle, "")) {
    SetBusy(false);
    return false;
  }
  bool alive = true;
  while (PGresult* result = NextResult()) {
    alive = alive && PQresultStatus(result) == PGRES_EMPTY_QUERY;
    PQclear(result);
  }
  return alive && PQstatus(FHandle) == CONNECTION_OK;
}

QString TZPostgreSQLConnection::GetClientEncoding() const {
  return FHandle ? FromServer(PQparameterStatus(FHandle, "client_encoding")) : QString();
}

QString TZPostgreSQLConnection::GetServerEncoding() const {
  return FHandle ? FromServer(PQparameterStatus(FHandle, "server_encoding")) : QString();
}

int TZPostgreSQLConnection::GetBackendPID() const {
  return FHandle ? PQbackendPID(FHandle) : 0;
}

// ---------------------------------------------------------------------------------------------------
// TZPostgreSQLResultSet

TZPostgreSQLResultSet::TZPostgreSQLResultSet(TZPostgreSQLConnection* connection, PGresult* first,
                                             const QString& sql)
    : FConnection(connection),
      FCurrent(first),
      FSQL(sql),
      FProtocol(connection->GetProtocol()),
      FLateFailure(connection->FLateFailure) {
  connection->FOpenResultSet = this;
  const int count = PQnfields(first);
  FColumns.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    TZPostgreSQLColumnInfo& c = FColumns[size_t(i)];
    c.Name = FromServer(PQfname(first, i));
    c.TypeOid = PQftype(first, i);
    c.TypeName = PgTypeName(c.TypeOid, PQfmod(first, i));
    c.TableOid = PQftable(first, i);
    c.TableColumn = PQftablecol(first, i);
    c.Type = PgSQLType(c.TypeOid);
  }
}

TZPostgreSQLResultSet::~TZPostgreSQLResultSet() {
  Close();
}

void TZPostgreSQLResultSet::KeepRest() {
  if (!FConnection) return;
  TZPostgreSQLConnection* connection = FConnection;
  FConnection = nullptr;
  connection->FOpenResultSet = nullptr;
  // Every row left, and an error that ends them, stays for Next in the order it came.
  while (PGresult* rest = connection->NextResult()) FKept.push_back(rest);
  FInterrupted = connection->FInterrupted;
}

void TZPostgreSQLResultSet::Finish() {
  if (FCurrent) PQclear(FCurrent);
  FCurrent = nullptr;
  FAfterLast = true;
  // The reader may have closed early: the statement still ran to its end on the server (it
  // cannot be stopped without undoing it), and an error among the rows nobody read is the
  // statement's failure, kept for the connection to report.
  PGresult* failed = nullptr;
  const auto take = [&failed](PGresult* result) {
    if (!failed && IsErrorStatus(PQresultStatus(result)))
      failed = result;
    else
      PQclear(result);
  };
  for (PGresult* result : FKept) take(result);
  FKept.clear();
  if (FConnection) {
    TZPostgreSQLConnection* connection = FConnection;
    FConnection = nullptr;
    connection->FOpenResultSet = nullptr;
    while (PGresult* rest = connection->NextResult()) take(rest);
    FInterrupted = FInterrupted || connection->FInterrupted;
  }
  if (!failed) return;
  QString sqlState;
  const QString message = ErrorText(failed, nullptr, sqlState);
  PQclear(failed);
  // A cancel the reader asked for is what it wanted.
  if (FInterrupted && sqlState == sPgQueryCanceledState) return;
  DriverManager().LogError(TZLoggingCategory::lcFetch, FProtocol, FSQL, 0, message);
  if (!FLateFailure->Message.isEmpty()) return;
  FLateFailure->Message =
      QStringLiteral(
          "%1\nThe statement failed after its result set was closed before the last row, so the "
          "server undid it: %2")
          .arg(message, FSQL.left(200));
  FLateFailure->SQLState = sqlState;
}

void TZPostgreSQLResultSet::Close() {
  Finish();
}

bool TZPostgreSQLResultSet::Next() {
  if (FCutShort) {
    FCutShort = false;
    const QString message =
        QStringLiteral("The connection was closed before the last row of the statement's result was read");
    DriverManager().LogError(TZLoggingCategory::lcFetch, FProtocol, FSQL, 0, message);
    throw EZSQLException(message);
  }
  for (;;) {
    if (FAfterLast) return false;
    // In single-row mode each result holds one row; the closing result holds none.
    if (FCurrent && FIndex + 1 < PQntuples(FCurrent)) {
      ++FIndex;
      ++FRow;
      return true;
    }
    if (FCurrent) {
      // The closing result names the rows an INSERT, UPDATE or DELETE with RETURNING changed.
      if (PQresultStatus(FCurrent) == PGRES_TUPLES_OK && qstrncmp(PQcmdStatus(FCurrent), "SELECT", 6) != 0)
        FChangedRows = AffectedRows(FCurrent);
      PQclear(FCurrent);
    }
    FCurrent = nullptr;
    FIndex = -1;
    if (FConnection) {
      FCurrent = FConnection->NextResult();
    } else if (!FKept.empty()) {
      FCurrent = FKept.front();
      FKept.pop_front();
    }
    if (!FCurrent) {
      Finish();
      return false;
    }
    if (IsErrorStatus(PQresultStatus(FCurrent)) && !FConnection) {
      // The error came while the rows were kept for another statement's sake.
      PGresult* failed = FCurrent;
      FCurrent = nullptr;
      Finish();
      QString sqlState;
      const QString message = ErrorText(failed, nullptr, sqlState);
      PQclear(failed);
      DriverManager().LogError(TZLoggingCategory::lcFetch, FProtocol, FSQL, 0, message);
      throw EZSQLException(message, 0, sqlState);
    }
    if (IsErrorStatus(PQresultStatus(FCurrent))) {
      PGresult* failed = FCurrent;
      FCurrent = nullptr;
      TZPostgreSQLConnection* connection = FConnection;
      FConnection = nullptr;
      connection->FOpenResultSet = nullptr;
      FAfterLast = true;
      connection->RaiseError(failed, TZLoggingCategory::lcFetch, FSQL);
    }
  }
}

const char* TZPostgreSQLResultSet::Value(int column) const {
  CheckColumn(column, FCurrent && FIndex >= 0 && !FAfterLast);
  return PQgetisnull(FCurrent, FIndex, column) ? nullptr : PQgetvalue(FCurrent, FIndex, column);
}

unsigned TZPostgreSQLResultSet::GetColumnTypeOid(int column) const {
  return IsColumnIndex(column) ? FColumns[size_t(column)].TypeOid : 0;
}

unsigned TZPostgreSQLResultSet::GetColumnTableOid(int column) const {
  return IsColumnIndex(column) ? FColumns[size_t(column)].TableOid : 0;
}

int TZPostgreSQLResultSet::GetColumnTableColumn(int column) const {
  return IsColumnIndex(column) ? FColumns[size_t(column)].TableColumn : 0;
}

bool TZPostgreSQLResultSet::IsNull(int column) {
  return Value(column) == nullptr;
}

QString TZPostgreSQLResultSet::GetString(int column) {
  const char* value = Value(column);
  return value ? QString::fromUtf8(value, PQgetlength(FCurrent, FIndex, column)) : QString();
}

qint64 TZPostgreSQLResultSet::GetLong(int column) {
  const char* value = Value(column);
  if (!value) return 0;
  if (GetColumnType(column) == TZSQLType::stBoolean) return value[0] == 't' ? 1 : 0;
  const QByteArrayView text(value, PQgetlength(FCurrent, FIndex, column));
  bool ok = false;
  const qint64 result = text.toLongLong(&ok);
  if (ok) return result;
  const auto outOfRange = [&] {
    return EZSQLException(
        QStringLiteral("The value %1 of column \"%2\" is out of the range of a 64-bit integer")
            .arg(QString::fromUtf8(value).left(40), GetColumnName(column)));
  };
  // A decimal drops its fraction; its whole part is read as digits, never through a double,
  // which holds only 53 bits of them.
  if (GetColumnType(column) == TZSQLType::stBigDecimal) {
    if (const qsizetype point = text.indexOf('.'); point >= 0) {
      const QByteArrayView whole = text.first(point);
      const qint64 number = whole.toLongLong(&ok);
      if (ok) return number;
      if (!whole.isEmpty() && whole.back() >= '0' && whole.back() <= '9') throw outOfRange();
    }
  }
  // One no 64-bit integer holds (NaN included) is no number to guess.
  const double number = GetDouble(column);
  if (!(number >= -0x1p63 && number < 0x1p63)) throw outOfRange();
  return qint64(number);
}

double TZPostgreSQLResultSet::GetDouble(int column) {
  const char* value = Value(column);
  if (!value) return 0;
  const QByteArrayView text(value, PQgetlength(FCurrent, FIndex, column));
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  if (GetColumnType(column) == TZSQLType::stBoolean) return value[0] == 't' ? 1 : 0;
  bool ok = false;
  const double number = text.toDouble(&ok);
  // A decimal beyond a double's range (numeric keeps up to 131072 digits) reads as the nearest
  // double, infinite when huge, where the parse of bytes answers 0 whatever its size.
  if (!ok && GetColumnType(column) == TZSQLType::stBigDecimal) return QString::fromLatin1(text).toDouble();
  return number;
}

bool TZPostgreSQLResultSet::GetBoolean(int column) {
  const char* value = Value(column);
  if (!value) return false;
  switch (GetColumnType(column)) {
    case TZSQLType::stBoolean:
      return value[0] == 't';
    case TZSQLType::stInteger:
    case TZSQLType::stLong:
    case TZSQLType::stDouble:
    case TZSQLType::stBigDecimal:
      return GetDouble(column) != 0;
    default:
      return ZTextMeansTrue(GetString(column));
  }
}

QByteArray TZPostgreSQLResultSet::GetBytes(int column) {
  const char* value = Value(column);
  if (!value) return QByteArray();
  if (GetColumnTypeOid(column) != PG_OID_BYTEA)
    return QByteArray(value, PQgetlength(FCurrent, FIndex, column));
  size_t length = 0;
  unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
  if (!bytes) throw EZSQLException(QStringLiteral("Out of memory reading a bytea value"));
  QByteArray result(reinterpret_cast<const char*>(bytes), qsizetype(length));
  PQfreemem(bytes);
  return result;
}

QVariant TZPostgreSQLResultSet::GetValue(int column) {
  if (!Value(column)) return QVariant();
  switch (GetColumnType(column)) {
    case TZSQLType::stBoolean:
      return GetBoolean(column);
    case TZSQLType::stInteger:
    case TZSQLType::stLong:
      return GetLong(column);
    case TZSQLType::stDouble:
    case TZSQLType::stBigDecimal:
      return GetDouble(column);
    case TZSQLType::stBytes:
      return GetBytes(column);
    default:
      // Dates and times keep the server's text, time zone included.
      return GetString(column);
  }
}

void TZPostgreSQLResultSet::ReadValue(int column, TZValueForm form, QVariant& slot) {
  const char* value = Value(column);
  if (!value) {
    ZSlot::SetNull(slot);
    return;
  }
  const int length = PQgetlength(FCurrent, FIndex, column);
  switch (form) {
    case TZValueForm::vfText:
      ZSlot::SetText(slot, value, length);
      return;
    case TZValueForm::vfDecimal:
      // A numeric's text is its exact value; a float's text may need the float's shortest one.
      if (GetColumnType(column) == TZSQLType::stBigDecimal) {
        ZSlot::SetDecimalText(slot, value, length, nullptr);
        return;
      }
      if (GetColumnType(column) == TZSQLType::stDouble) {
        const double number = GetDouble(column);
        ZSlot::SetDecimalText(slot, value, length, &number);
        return;
      }
      break;
    case TZValueForm::vfBytes:
      if (GetColumnTypeOid(column) != PG_OID_BYTEA) {
        ZSlot::SetBytes(slot, value, length);
        return;
      }
      break;
    case TZValueForm::vfBoolean:
      ZSlot::SetNumber(slot, GetBoolean(column));
      return;
    case TZValueForm::vfFloat:
      if (GetColumnType(column) == TZSQLType::stDouble || GetColumnType(column) == TZSQLType::stBigDecimal) {
        ZSlot::SetNumber(slot, GetDouble(column));
        return;
      }
      break;
    case TZValueForm::vfNatural:
      if (GetColumnType(column) == TZSQLType::stInteger || GetColumnType(column) == TZSQLType::stLong) {
        ZSlot::SetNumber(slot, GetLong(column));
        return;
      }
      break;
  }
  IZResultSet::ReadValue(column, form, slot);
}

// ---------------------------------------------------------------------------------------------------
// TZPostgreSQLDriver

QStringList TZPostgreSQLDriver::GetSupportedProtocols() const {
  return {QStringLiteral("postgresql"), QStringLiteral("postgresql-7"), QStringLiteral("postgresql-8"),
          QStringLiteral("postgresql-9")};
}

std::unique_ptr<IZConnection> TZPostgreSQLDriver::Connect(const TZConnectionInfo& info) {
  auto connection = std::make_unique<TZPostgreSQLConnection>(info);
  connection->Open();
  return connection;
}
