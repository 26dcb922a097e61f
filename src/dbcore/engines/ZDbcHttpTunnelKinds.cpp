// The SQLite, MySQL and PostgreSQL drivers over the HTTP tunnel: each answers its server kind's
// driver interface, so the engine connections of the modules work over the tunnel as over their
// client libraries, with what a remote script cannot offer turned into errors or neutral answers.

#include "ZDbcHttpTunnel.h"
#include "ZDbcMySql.h"
#include "ZDbcPostgreSql.h"
#include "ZDbcSqLite.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace {

// Shared by the refusals of a password, an attach key, encryption and user management, so all of
// them raise the same text.
const QString sLocalOnlyPassword =
    QStringLiteral("Password protection is available only for local SQLite 3 databases.");
const QString sUnsupportedOperation = QStringLiteral("Unsupported operation");

// NULL, a number or bytes (X'..') as the literal every server kind but PostgreSQL reads; empty
// for any other value.
QString CommonLiteral(const QVariant& value) {
  // The null test comes first, so a null of whatever type becomes NULL and the later branches see
  // real values only.
  if (value.isNull()) return QStringLiteral("NULL");
  if (QString number = ZNumberLiteral(value); !number.isEmpty()) return number;
  // Bytes become hex digits, so no byte can end the literal: the two bytes 01 FF give X'01ff', and
  // no bytes give X''.
  if (value.typeId() == QMetaType::QByteArray)
    return QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + u'\'';
  // A handled value never yields an empty text, since even a null gives NULL. Callers therefore
  // take empty to mean "not handled here" and write a quoted text of their own.
  return QString();
}

// Dates and times as the ISO texts every server kind reads.
QString MomentText(const QVariant& value) {
  // Milliseconds are always written, for times as for date-times. A date-time is written by its
  // own clock reading with no zone or offset, so that part of the value does not reach the server.
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
      return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
      return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default:
      // Everything that is no date or time comes through here as its plain text, which lets the
      // Literal methods use this function for ordinary strings too.
      return value.toString();
  }
}

QString DoubledQuotes(QString text) {
  // Inner quotes are doubled before the outer pair is added, otherwise the delimiters would be
  // doubled as well: O'Brien becomes 'O''Brien'.
  text.replace(u'\'', QStringLiteral("''"));
  return u'\'' + text + u'\'';
}

// ---------------------------------------------------------------------------------------------------
// SQLite

class TSqLiteHttpTunnelConnection : public THttpTunnelConnection<IZSQLiteConnection> {
 public:
  explicit TSqLiteHttpTunnelConnection(const TZConnectionInfo& info) : THttpTunnelConnection(info) {
    // Only Y or y, blanks around it ignored, switches this on; any other value, such as "true" or
    // "1", leaves it off.
    FAllFieldsUnicode = info.Properties.Value(QStringLiteral("ALLFIELDSUNICODE"))
                            .trimmed()
                            .compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
  }

  // The password is tested before the base class opens the session, so a refused connection fails
  // before its testconnect runs.
  void Open() override {
    // The script opens a file on its own disk: a key cannot travel there.
    if (!FInfo.Password.isEmpty()) throw EDatabaseEncryptionError(sLocalOnlyPassword);
    THttpTunnelConnection::Open();
  }

  // IZSQLiteConnection
  sqlite3* GetConnectionHandle() const override { return nullptr; }
  // Bookkeeping only: the script attaches the listed files before every statement.
  void AttachDatabase(const QString& fileName, const QString& alias, const QString& key) override {
    // The key is refused before the list is touched, so a failed attach leaves the earlier entries
    // as they were.
    if (!key.isEmpty()) throw EDatabaseEncryptionError(sLocalOnlyPassword);
    // A file is listed once, matched by its exact name. Attaching it again replaces the alias and
    // keeps its place in the order; nothing is sent until the next statement.
    for (auto& entry : FAttached)
      if (entry.first == fileName) {
        entry.second = alias;
        return;
      }
    FAttached.emplace_back(fileName, alias);
  }
  void DetachDatabase(const QString& alias) override {
    // Aliases are compared without case, and each entry that matches goes. An unknown alias
    // changes nothing and raises nothing.
    std::erase_if(FAttached, [&alias](const auto& entry) {
      return entry.second.compare(alias, Qt::CaseInsensitive) == 0;
    });
  }
  void EncryptDatabase(const QString&) override { throw EDatabaseEncryptionError(sLocalOnlyPassword); }
  void DecryptDatabase() override { throw EDatabaseEncryptionError(sLocalOnlyPassword); }
  bool IsAutoCommit() const override { return true; }
  bool SupportsEncryption() const override { return false; }
  bool SupportsUserAuthentication() const override { return false; }
  void AddUser(const QString&, const QString&, bool) override {
    throw EDatabaseEncryptionError(sLocalOnlyPassword);
  }
  void ChangeUser(const QString&, const QString&, bool) override {
    throw EDatabaseEncryptionError(sLocalOnlyPassword);
  }
  void DeleteUser(const QString&) override { throw EDatabaseEncryptionError(sLocalOnlyPassword); }
  // Switching extension loading on is accepted without effect; the error comes when LoadExtension
  // is called.
  void EnableLoadExtension(bool) override {}
  void LoadExtension(const QString&) override { throw EZSQLException(sUnsupportedOperation); }
  void InitializeDatabase(const QString&) override {}
  void Backup(IZSQLiteConnection*, const TZSQLiteBackupProgress&) override {
    throw EZSQLException(sUnsupportedOperation);
  }
  void AddBlobTypes(QStringList&) const override {}
  // The version is the one kept by the session, since no SQLite library of this program takes
  // part.
  QString GetLibraryVersion() const override { return ServerVersion(); }
  bool GetUseBinaryGUIDs() const override { return false; }
  int GetDateTimeStorageFormat() const override { return 0; }
  int GetDateStorageFormat() const override { return 0; }
  int GetTimeStorageFormat() const override { return 0; }
  int GetEncodingIndex() const override { return FEncodingCode; }
  bool GetAllFieldsUnicode() const override { return FAllFieldsUnicode; }
  std::unique_ptr<IZSQLitePreparedStatement> PrepareStatement(const QString&) override {
    throw EZSQLException(sUnsupportedOperation);
  }

  const std::vector<std::pair<QString, QString>>& Attached() const { return FAttached; }

 protected:
  // Replaces the common fields: a file needs no host, user or port. Connection fields are sent as
  // they stand, so the values must be encoded here; %60 is the percent-encoded backtick.
  std::vector<std::pair<QString, QString>> ConnectionFields() const override {
    return {{QStringLiteral("db"), EncodeTunnelQueryValue(FInfo.Database)},
            {QStringLiteral("quotechr"), QStringLiteral("%60")}};
  }
  std::vector<std::pair<QString, QString>> PostFields() const override {
    std::vector<std::pair<QString, QString>> fields;
    // Fields are numbered from 1 in list order and without gaps: two files give attachdb_name_1,
    // attachdb_alias_1, attachdb_name_2, attachdb_alias_2. After a detach the later files move up.
    // The values stay raw, because the client encodes these fields when it builds the body;
    // encoding them here would do it twice.
    for (size_t i = 0; i < FAttached.size(); ++i) {
      fields.emplace_back(QStringLiteral("attachdb_name_%1").arg(i + 1), FAttached[i].first);
      fields.emplace_back(QStringLiteral("attachdb_alias_%1").arg(i + 1), FAttached[i].second);
    }
    return fields;
  }
  bool CheckTestConnectAnswer(const TXMLQueryResult& answer) override {
    // The position in this array is the code GetEncodingIndex returns, so the order must not
    // change.
    static const char* const names[] = {"UTF-8", "UTF-16LE", "UTF-16BE"};
    const QString encoding = answer.Value(QStringLiteral("PragmaEncoding")).trimmed();
    // Reset first, so that reopening does not keep an earlier database's code. An absent or
    // unknown name reads as UTF-8 (0), while UTF-16BE gives 2.
    FEncodingCode = 0;
    for (int i = 0; i < 3; ++i)
      if (encoding.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) FEncodingCode = i;
    // An answer is not refused for its encoding.
    return true;
  }
  // The column's declared type when the script sends it ("DeclType"), by the affinity rules of
  // the local driver; text otherwise (an expression, or a script that sends no types).
  void DescribeColumn(const TTunnelFieldInfo& field, TZHttpTunnelColumnInfo& c) const override {
    c.TypeName = field.Attribute(QStringLiteral("DeclType"));
    c.Table = field.Attribute(QStringLiteral("Table"));
    c.Type = SQLiteDeclaredType(c.TypeName, {QStringLiteral("BLOB")});
    // Only the type is replaced: TypeName still holds the declaration, so a column declared
    // boolean is read as text but keeps its declared name.
    if (c.Type == TZSQLType::stUnknown || c.Type == TZSQLType::stBoolean) c.Type = TZSQLType::stString;
    // Date and time columns hold whatever text was stored: it stays as stored.
    c.TextDates = true;
  }
  QString Literal(const QVariant& value) const override {
    if (QString common = CommonLiteral(value); !common.isEmpty()) return common;
    return DoubledQuotes(MomentText(value));
  }

 private:
  // Attached files: file name, alias; in attach order.
  std::vector<std::pair<QString, QString>> FAttached;
  // An index into the names in CheckTestConnectAnswer; 0 until a testconnect answer is read.
  int FEncodingCode = 0;
  bool FAllFieldsUnicode = false;
};

// ---------------------------------------------------------------------------------------------------
// MySQL

class TMySqlHttpTunnelConnection : public THttpTunnelConnection<IZMySQLConnection> {
 public:
  using THttpTunnelConnection::THttpTunnelConnection;

  // IZMySQLConnection: no session of the program's own lives behind the tunnel.
  st_mysql* GetConnectionHandle() const override { return nullptr; }
  unsigned long GetThreadId() const override { return 0; }
  // Opens the protected literal writer to users of the interface, so their literals match those
  // put in for parameters.
  QString GetLiteral(const QVariant& value) const override { return Literal(value); }
  unsigned int GetWarningCount() const override { return 0; }
  bool GetNoBackslashEscapes() const override { return false; }
  // Reports the local open flag and sends no request: a script that has become unreachable shows
  // only at the next statement.
  bool Ping() override { return !IsClosed(); }
  // The tunnel script cannot ask this client for a file: a load sent through it would load
  // nothing, or a file of the web server's.
  TZMySQLLoadResult LoadDataLocal(const QString& sql, const QString&, QIODevice*) override {
    const QString message = QStringLiteral("LOAD DATA LOCAL INFILE is not available through the HTTP tunnel");
    // Logged before raising, with the statement text, so the refusal appears in the statement log
    // even when the caller swallows the exception.
    DriverManager().LogError(TZLoggingCategory::lcExecute, GetProtocol(), sql, 0, message);
    throw EZSQLException(message);
  }

 protected:
  void DescribeColumn(const TTunnelFieldInfo& field, TZHttpTunnelColumnInfo& c) const override {
    c.Table = field.Attribute(QStringLiteral("Original_Table"));
    c.Origin = field.Attribute(QStringLiteral("Original_Name"));
    // Type and flags are lower-cased, so the comparisons below ignore case. The type must match as
    // a whole word: "int" is recognised, "int(11)" would end up as text.
    const QString type = field.Attribute(QStringLiteral("Type")).trimmed().toLower();
    const QString flags = field.Attribute(QStringLiteral("Flags")).toLower();
    c.Unsigned = flags.contains(QLatin1String("unsigned"));
    // MySQL reports TEXT columns with the blob types too, and this flag tells them apart: "blob"
    // with it becomes bytes, without it text.
    const bool binary = flags.contains(QLatin1String("binary"));
    c.TypeName = type.toUpper();
    // The integer types share the 64-bit type whatever their width; the sign is kept separately in
    // Unsigned.
    if (type == u"tinyint" || type == u"smallint" || type == u"mediumint" || type == u"int" ||
        type == u"bigint" || type == u"bit")
      c.Type = TZSQLType::stLong;
    else if (type == u"year")
      c.Type = TZSQLType::stInteger;
    else if (type == u"decimal")
      c.Type = TZSQLType::stBigDecimal;
    else if (type == u"float" || type == u"double")
      c.Type = TZSQLType::stDouble;
    else if (type == u"date")
      c.Type = TZSQLType::stDate;
    else if (type == u"time")
      c.Type = TZSQLType::stTime;
    else if (type == u"datetime" || type == u"timestamp")
      c.Type = TZSQLType::stTimestamp;
    else if ((type == u"blob" || type == u"binary" || type == u"varbinary" || type == u"geometry") && binary)
      c.Type = TZSQLType::stBytes;
    else
      c.Type = TZSQLType::stString;
  }
  // Texts as UTF-8 bytes in hex with the utf8mb4 introducer, bytes in hex: exact whatever the
  // session's escaping mode, with nothing in them a quote could end.
  QString Literal(const QVariant& value) const override {
    if (QString common = CommonLiteral(value); !common.isEmpty()) return common;
    const QByteArray text = MomentText(value).toUtf8();
    // An empty text has no hex digits to carry, so it is written as a plain pair of quotes.
    if (text.isEmpty()) return QStringLiteral("''");
    // The hex is taken from the UTF-8 bytes, not from the characters: "aé" gives _utf8mb4
    // X'61c3a9'.
    return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(text.toHex()) + u'\'';
  }
  // Governs the search for parameter marks: in 'it\'s ?' the escaped quote does not end the text,
  // so the question mark stays part of it and takes no parameter.
  bool BackslashEscapes() const override { return true; }
};

// ---------------------------------------------------------------------------------------------------
// PostgreSQL

class TPgHttpTunnelResultSet : public TZHttpTunnelResultSet<IZPostgreSQLResultSet> {
 public:
  using TZHttpTunnelResultSet::TZHttpTunnelResultSet;
  // A column out of range answers 0 here, where the value getters raise through Check.
  unsigned GetColumnTypeOid(int column) const override {
    return IsColumnIndex(column) ? FColumns[size_t(column)].TypeOid : 0;
  }
  unsigned GetColumnTableOid(int) const override { return 0; }
  int GetColumnTableColumn(int) const override { return 0; }
  bool GetBoolean(int column) override {
    Check(column);
    // PostgreSQL writes booleans as "t" and "f", so a boolean column compares directly. Other
    // columns use the base rule: a number is true when not zero, other text is judged by its
    // wording. Check has to run first, because the column list is indexed without a bounds test.
    if (FColumns[size_t(column)].Type == TZSQLType::stBoolean) return FRows.GetString(column) == u"t";
    return TZHttpTunnelResultSet::GetBoolean(column);
  }
};

class TPgHttpTunnelConnection : public THttpTunnelConnection<IZPostgreSQLConnection> {
 public:
  explicit TPgHttpTunnelConnection(const TZConnectionInfo& info) : THttpTunnelConnection(info) {
    FCodePage = info.Properties.Value(QStringLiteral("codepage")).trimmed();
  }

  // IZPostgreSQLConnection: no libpq session lives behind the tunnel.
  pg_conn* GetConnectionHandle() const override { return nullptr; }
  // 0 is libpq's idle state, which agrees with a connection that never has a transaction open.
  int GetTransactionStatus() const override { return 0; }
  bool Ping() override { return !IsClosed(); }
  QString GetClientEncoding() const override {
    // The configured code page is returned as written, not as confirmed by the server; without one
    // the answer is UTF8.
    return FCodePage.isEmpty() ? QStringLiteral("UTF8") : FCodePage;
  }
  QString GetServerEncoding() const override { return FDatabaseEncoding; }
  int GetBackendPID() const override { return 0; }
  void SetNoticeHandler(std::function<void(const QString&)>) override {}

 protected:
  bool CheckTestConnectAnswer(const TXMLQueryResult& answer) override {
    // The encoding is both the value of GetServerEncoding and the test of the answer: when it is
    // missing or blank, false is returned and OpenSession fails with its "Cannot connect" error.
    FDatabaseEncoding = answer.Value(QStringLiteral("DatabaseEncoding")).trimmed();
    return !FDatabaseEncoding.isEmpty();
  }
  void DescribeColumn(const TTunnelFieldInfo& field, TZHttpTunnelColumnInfo& c) const override {
    c.Table = field.Attribute(QStringLiteral("Table"));
    // An absent or unreadable OID arrives as 0. Negative numbers are raised to 0 before the cast,
    // since -1 would otherwise turn into 4294967295. Reading through 64 bits keeps OIDs above
    // 2147483647 intact.
    c.TypeOid = unsigned(std::max<qint64>(0, field.IntAttribute(QStringLiteral("TypeOid"))));
    c.Type = PgSQLType(c.TypeOid);
    c.TypeName = PgTypeName(c.TypeOid, -1);
    // When the OID yields no name, the type name sent by the script is shown instead; the type
    // itself still follows the OID.
    if (c.TypeName.isEmpty()) c.TypeName = field.Attribute(QStringLiteral("Type"));
    c.TextDates = true;
  }
  std::unique_ptr<IZResultSet> CreateResultSet(std::unique_ptr<TXMLQueryResult> answer) override {
    // The columns are read before the answer is moved into the result set; afterwards this pointer
    // is empty.
    std::vector<TZHttpTunnelColumnInfo> columns = DescribeColumns(*answer);
    return std::make_unique<TPgHttpTunnelResultSet>(std::move(answer), Client()->ScriptName(),
                                                    std::move(columns));
  }
  // Texts as escape strings (E'...', backslash and quote escaped), which read the same whatever
  // standard_conforming_strings says; bytes as hex bytea.
  QString Literal(const QVariant& value) const override {
    // CommonLiteral is not used here, because booleans and bytes are written differently. Booleans
    // are tested ahead of numbers, so they come out as TRUE or FALSE and never as a numeric
    // literal.
    if (value.isNull()) return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Bool)
      return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (QString number = ZNumberLiteral(value); !number.isEmpty()) return number;
    if (value.typeId() == QMetaType::QByteArray)
      return QStringLiteral("'\\x") + QString::fromLatin1(value.toByteArray().toHex()) +
             QStringLiteral("'::bytea");
    QString text = MomentText(value);
    // Refused before anything is sent, as PostgreSQL has no way to store this character in a text.
    if (text.contains(QChar(0)))
      throw EZSQLException(QStringLiteral("A PostgreSQL text cannot hold a NUL character"));
    // Backslashes must be doubled before quotes are escaped. In the other order the backslash
    // added for a quote would itself be doubled, and the quote would then end the text. For
    // example, a\b'c becomes E'a\\b\'c'.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("E'") + text + u'\'';
  }

 private:
  QString FCodePage;
  // Filled from the testconnect answer; empty until the connection has been opened.
  QString FDatabaseEncoding;
};

}  // namespace

// The manager takes ownership of each driver. The protocol texts are what a connection's Protocol
// setting must name, so changing one breaks stored settings that use it. A driver holds no
// connection itself: each Connect builds a new one and opens it before handing it over, so a
// failed open raises and returns nothing.
void RegisterHttpTunnelDrivers(TZDriverManager& manager) {
  manager.RegisterDriver(
      std::make_unique<THttpTunnelDriver<TSqLiteHttpTunnelConnection>>(QStringLiteral("sqlite-http-tunnel")));
  manager.RegisterDriver(
      std::make_unique<THttpTunnelDriver<TMySqlHttpTunnelConnection>>(QStringLiteral("mysql-http-tunnel")));
  manager.RegisterDriver(
      std::make_unique<THttpTunnelDriver<TPgHttpTunnelConnection>>(QStringLiteral("pg-http-tunnel")));
}
