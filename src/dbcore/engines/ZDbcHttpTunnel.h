#pragma once
// The HTTP tunnel of the driver layer: a script on a web server next to the database runs each
// statement on the program's behalf. The program sends the statement over HTTP(S) (libcurl) and
// reads the outcome from an XML answer (the core XML reader, strictly). Server kinds that offer
// the tunnel (SQLite, MySQL, PostgreSQL) build their drivers on the pieces here:
//   - THttpTunnelClient: the wire format of one connection: the request address and body, the probe
//     of the script, the "testconnect" and "execsql" POSTs, and the parsed answer;
//   - TXMLQueryResult: one answer (top-level values, columns with their attributes, rows);
//   - THttpTunnelConnection<I>, TZHttpTunnelResultSet<I>: a driver connection and result set over
//     them, answering the server kind's own driver interface I;
//   - the encodings of the wire format (EncodeTunnelPassword, EncodeTunnelFormValue).
//
// Request address: script?action=A and nothing else, so web-server and proxy logs hold no host,
// user, password or database. Those travel as form fields of the POST body, testconnect included:
// the server kind's connection fields (host, user, password, port, db, quotechr), "encoding", then
// for execsql the server kind's extra fields and "sql". Every value is percent-encoded, so no "%"
// or "&" in a host, user or database name is read as anything but itself; the password keeps the
// tunnel's own password encoding byte for byte (the scripts decode it as a form value).
//
// Failures are EZSQLException naming the script (host and path, never the query, which holds the
// password): an unreachable script, an HTTP error status, a transport error or a dropped
// connection, an answer that is not a whole, well-formed XML document (truncated, HTML, an entity
// bomb), an answer without a usable script version, and the error text the script reports. A
// short answer is never taken as a whole one.
//
// Transport security: an https address checks the server's certificate and host name unless the
// connection's "verifycert" property is False (the tunnel options' explicit setting). A plain http
// address with a password is allowed, but it is announced (THttpTunnelClient::PasswordWarning),
// because the password then travels unencrypted.
//
// Threads: a connection is used by one thread at a time. Secrets: the password, the HTTP and the
// proxy passwords never reach a message or a log; the SQL text goes only to the driver manager's
// statement log, as with every driver.
//
// Usage (through the driver manager, as every driver):
//   TZConnectionInfo info;  info.Protocol = "pg-http-tunnel";  info.Host = ...;
//   info.Properties.SetValue("url", "https://example.org/tunnel/pgsql.php");
//   std::unique_ptr<IZConnection> c = DriverManager().GetConnection(info);  // testconnect
//   std::unique_ptr<IZResultSet> rs = c->ExecuteQuery("SELECT 1");           // execsql

#include "ZDbcIntfs.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TStorageItem;

// The script version an answer must at least carry.
inline constexpr int cTunnelScriptMajor = 1;
inline constexpr int cTunnelScriptMinor = 0;
// The largest answer the client takes; a larger one is refused, never cut.
inline constexpr qint64 cMaxTunnelAnswerSize = qint64(256) * 1024 * 1024;
// The marker a script writes in place of "]]>" inside CDATA sections.
inline const QString sTunnelDoubleBrackets = QStringLiteral("<$SQLVELMORA_DOUBLE_BRACKETS$>");

// The password in the tunnel's password encoding: "%", "!", "*", "'", "(", ")", ";", ":", "@",
// "&", "=", "+", "$", ",", "/", "?", "#", "[" and "]" as %XX, a blank as "+"; bytes a URL cannot
// carry raw (controls, non-ASCII, '"', "<", ">", "\", "^", "`", "{", "|", "}") as %XX as well,
// which a script's query decoding reads back to the same bytes.
QString EncodeTunnelPassword(const QString& password);
// A form value: a blank as "+"; "*", "-", ".", "@", "_" and the letters kept; every other byte of
// its UTF-8 (digits included) as %XX.
QByteArray EncodeTunnelFormValue(const QByteArray& bytes);
// A query value: unreserved characters kept, a blank as "+", every other byte as %XX.
QString EncodeTunnelQueryValue(const QString& value);

// One column of an answer: its name and the other children of its element as attributes.
struct TTunnelFieldInfo {
  QString Name;
  // Keys lower-cased.
  std::vector<std::pair<QString, QString>> Attributes;
  QString Attribute(const QString& key) const;
  // The attribute as an integer; 0 when absent or not a number.
  qint64 IntAttribute(const QString& key) const;
};

// One parsed answer of the script.
class TXMLQueryResult {
 public:
  // Parses the body (UTF-8) strictly; raises EZSQLException naming the script when the body is
  // not one whole XML document, or carries no usable script version.
  TXMLQueryResult(const QByteArray& body, const QString& scriptName);
  ~TXMLQueryResult();

  // A top-level value by name (case ignored); empty when absent.
  QString Value(const QString& name) const;
  const QString& ErrorMessage() const { return FErrorMessage; }
  bool HasResult() const { return FHasResult; }
  bool HasRows() const { return FRows != nullptr; }
  qint64 GetRowsAffected() const { return FRowsAffected; }
  // -1: none.
  qint64 GetLastInsertedId() const { return FLastInsertedId; }
  const std::vector<TTunnelFieldInfo>& Columns() const { return FColumns; }
  int RowCount() const;
  // The value elements of a row (0-based).
  const TStorageItem* Row(int index) const;

  // One value of a row element: NULL (isNull), its bytes (hexCoded) or its text with the marker
  // put back as "]]>".
  static bool IsNullValue(const TStorageItem* value);
  static bool IsHexValue(const TStorageItem* value);
  static QByteArray HexBytes(const QString& hex);
  static QString PlainText(const TStorageItem* value);

 private:
  std::unique_ptr<TStorageItem> FRoot;
  std::vector<std::pair<QString, QString>> FValues;
  QString FErrorMessage;
  bool FHasResult = false;
  const TStorageItem* FRows = nullptr;
  qint64 FRowsAffected = 0;
  qint64 FLastInsertedId = -1;
  std::vector<TTunnelFieldInfo> FColumns;
};

struct TTunnelHttp;

// The wire side of one tunnel connection. Created from the connection's settings ("url",
// "useproxy", "proxyaddr", "proxyport", "proxyuser", "proxypass", "authuser", "authpass",
// "codepage", "verifycert" and the connect time-out); connectionFields are the server kind's
// fields that open its connection, sent first in every request body, values already encoded.
class THttpTunnelClient {
 public:
  THttpTunnelClient(const TZConnectionInfo& info, std::vector<std::pair<QString, QString>> connectionFields);
  ~THttpTunnelClient();

  // The connection fields of the common form: host, user, password, port, db and quotechr.
  static std::vector<std::pair<QString, QString>> DefaultConnectionFields(const TZConnectionInfo& info);

  // The address of a request: the script and the action.
  QString RequestURL(const QString& action) const;
  // The body of a request: the connection fields and "encoding", then the extra fields and, when
  // given, "sql" (each value form-encoded).
  QByteArray RequestBody(const std::vector<std::pair<QString, QString>>& fields = {},
                         const QString* sql = nullptr) const;
  // Host and path of the script, without scheme and query: how messages name it.
  const QString& ScriptName() const { return FScriptName; }
  bool IsSecure() const { return FSecure; }
  // The warning for a password sent over plain http; empty when none is due.
  static QString PasswordWarning(const QString& url, const QString& password);

  // Probe (HEAD of the script alone), then POST of "testconnect"; the parsed answer, its error
  // message raised. An empty body gives null.
  std::unique_ptr<TXMLQueryResult> TestConnect();
  // POST of "execsql": the fields in order, then "sql"; the parsed answer, its error message raised.
  std::unique_ptr<TXMLQueryResult> ExecSQL(const QString& sql,
                                           const std::vector<std::pair<QString, QString>>& fields);

 private:
  [[noreturn]] void RaiseTransport(const QString& reason) const;
  std::unique_ptr<TXMLQueryResult> Parse(const QByteArray& body) const;

  QString FScriptURL;
  QString FScriptName;
  QString FCodePage;
  bool FSecure = false;
  std::vector<std::pair<QString, QString>> FConnectionFields;
  std::unique_ptr<TTunnelHttp> FHttp;
};

// A column of a tunnel result set.
struct TZHttpTunnelColumnInfo : TZColumnInfo {
  bool Unsigned = false;
  // PostgreSQL: the type OID the script reports.
  unsigned TypeOid = 0;
  // Dates and times read as their text, as the server kind's native driver gives them.
  bool TextDates = false;
};

// The rows of one answer, read as text the way the native drivers read their text protocols.
class THttpTunnelRows {
 public:
  THttpTunnelRows(std::unique_ptr<TXMLQueryResult> answer, const QString& scriptName);
  const TXMLQueryResult& Answer() const { return *FAnswer; }
  bool Next();
  qint64 Row() const { return FRow; }
  bool AfterLast() const { return FAfterLast; }
  bool OnRow() const { return FRow > 0 && !FAfterLast; }
  bool IsNull(int column) const;
  QString GetString(int column) const;
  QByteArray GetBytes(int column) const;
  QVariant GetValue(int column, const TZHttpTunnelColumnInfo& info) const;
  void Close();

 private:
  const TStorageItem* Value(int column) const;

  std::unique_ptr<TXMLQueryResult> FAnswer;
  QString FScriptName;
  const TStorageItem* FCurrent = nullptr;
  qint64 FRow = 0;
  bool FAfterLast = false;
};

// A result set over one answer; the server kind fills in the column descriptions.
template <typename TInterface = IZResultSet>
class TZHttpTunnelResultSet : public TZAbstractResultSet<TZHttpTunnelColumnInfo, TInterface> {
  using Base = TZAbstractResultSet<TZHttpTunnelColumnInfo, TInterface>;

 public:
  TZHttpTunnelResultSet(std::unique_ptr<TXMLQueryResult> answer, const QString& scriptName,
                        std::vector<TZHttpTunnelColumnInfo> columns)
      : FRows(std::move(answer), scriptName) {
    this->FColumns = std::move(columns);
  }
  bool Next() override {
    const bool on = FRows.Next();
    this->FRow = FRows.Row();
    this->FAfterLast = FRows.AfterLast();
    return on;
  }
  bool IsNull(int column) override {
    Check(column);
    return FRows.IsNull(column);
  }
  QString GetString(int column) override {
    Check(column);
    return FRows.GetString(column);
  }
  qint64 GetLong(int column) override {
    const QVariant value = GetValue(column);
    return value.typeId() == QMetaType::QString ? QStringView(value.toString()).trimmed().toLongLong()
                                                : value.toLongLong();
  }
  double GetDouble(int column) override {
    Check(column);
    return FRows.IsNull(column) ? 0 : QStringView(FRows.GetString(column)).trimmed().toDouble();
  }
  bool GetBoolean(int column) override {
    Check(column);
    if (FRows.IsNull(column)) return false;
    bool ok = false;
    const QString text = FRows.GetString(column);
    const double number = QStringView(text).trimmed().toDouble(&ok);
    return ok ? number != 0 : ZTextMeansTrue(text);
  }
  QByteArray GetBytes(int column) override {
    Check(column);
    return FRows.GetBytes(column);
  }
  QVariant GetValue(int column) override {
    Check(column);
    return FRows.GetValue(column, this->FColumns[size_t(column)]);
  }
  void Close() override { FRows.Close(); }

 protected:
  void Check(int column) const { this->CheckColumn(column, FRows.OnRow()); }
  THttpTunnelRows FRows;
};

// The common part of a tunnel connection; THttpTunnelConnection puts it behind the server kind's
// driver interface.
class THttpTunnelSession {
 public:
  explicit THttpTunnelSession(const TZConnectionInfo& info);
  virtual ~THttpTunnelSession();

  const TZConnectionInfo& Info() const { return FInfo; }
  THttpTunnelClient* Client() const { return FClient.get(); }
  bool SessionClosed() const { return !FOpen; }
  const QString& ServerVersion() const { return FServerVersion; }
  qint64 LastInsertId() const { return FLastInsertId; }

  // testconnect: "Cannot connect to the database." when the answer is empty, has no server
  // version or the server kind refuses it.
  void OpenSession();
  void CloseSession() { FOpen = false; }
  // execsql with the parameters written as literals of the server kind; raises the answer's
  // error message.
  std::unique_ptr<TXMLQueryResult> Run(const QString& sql);
  std::unique_ptr<IZResultSet> SessionQuery(const QString& sql, const QVariantList& params);
  qint64 SessionUpdate(const QString& sql, const QVariantList& params);
  std::unique_ptr<IZResultSet> SessionExecute(const QString& sql, const TParams* params,
                                              qint64& rowsAffected);
  // A statement that starts a transaction is refused: every statement commits on its own.
  [[noreturn]] void RaiseNoTransactions() const;

  // The text with its "?" marks (positional) or ":name" marks (named) replaced by literals.
  QString ApplyParams(const QString& sql, const QVariantList& params) const;
  QString ApplyNamedParams(const QString& sql, const TParams* params) const;

 protected:
  // Called once the constructor of the server kind's connection ran: builds the client.
  void CreateClient();
  // The server kind's connection fields, first in every request body.
  virtual std::vector<std::pair<QString, QString>> ConnectionFields() const {
    return THttpTunnelClient::DefaultConnectionFields(FInfo);
  }
  // Form fields of execsql between the connection fields and "sql".
  virtual std::vector<std::pair<QString, QString>> PostFields() const { return {}; }
  // Reads the server kind's values of the testconnect answer; false refuses the connection.
  virtual bool CheckTestConnectAnswer(const TXMLQueryResult&) { return true; }
  // The column descriptions of an answer: each with its name, then as DescribeColumn fills it.
  std::vector<TZHttpTunnelColumnInfo> DescribeColumns(const TXMLQueryResult& answer) const;
  // The server kind's reading of a column's attributes; text in the base.
  virtual void DescribeColumn(const TTunnelFieldInfo& field, TZHttpTunnelColumnInfo& column) const {
    (void)field;
    column.Type = TZSQLType::stString;
  }
  // A result set over the answer.
  virtual std::unique_ptr<IZResultSet> CreateResultSet(std::unique_ptr<TXMLQueryResult> answer);
  // A value as an SQL literal of the server kind.
  virtual QString Literal(const QVariant& value) const = 0;
  // Whether a backslash escapes in the server kind's quoted texts (for finding parameter marks).
  virtual bool BackslashEscapes() const { return false; }

  TZConnectionInfo FInfo;
  std::unique_ptr<THttpTunnelClient> FClient;
  bool FOpen = false;
  QString FServerVersion;
  qint64 FLastInsertId = 0;
};

// A tunnel connection behind a driver interface (IZConnection or a server kind's extension).
template <typename TInterface = IZConnection>
class THttpTunnelConnection : public TInterface, public THttpTunnelSession {
 public:
  explicit THttpTunnelConnection(const TZConnectionInfo& info) : THttpTunnelSession(info) {}

  QString GetProtocol() const override { return FInfo.Protocol; }
  void Open() override { OpenSession(); }
  void Close() override { CloseSession(); }
  bool IsClosed() const override { return SessionClosed(); }
  void ExecuteImmediate(const QString& sql) override { Run(sql); }
  std::unique_ptr<IZResultSet> ExecuteQuery(const QString& sql, const QVariantList& params = {}) override {
    return SessionQuery(sql, params);
  }
  qint64 ExecuteUpdate(const QString& sql, const QVariantList& params = {}) override {
    return SessionUpdate(sql, params);
  }
  std::unique_ptr<IZResultSet> Execute(const QString& sql, const TParams* params,
                                       qint64& rowsAffected) override {
    return SessionExecute(sql, params, rowsAffected);
  }
  // Every statement commits on its own on the server side: auto-commit cannot be switched off and
  // no transaction can be started (refused rather than pretended); commit and rollback have
  // nothing to do.
  bool GetAutoCommit() const override { return true; }
  void SetAutoCommit(bool value) override {
    if (!value) RaiseNoTransactions();
  }
  void StartTransaction() override { RaiseNoTransactions(); }
  bool InTransaction() const override { return false; }
  void Commit() override {}
  void Rollback() override {}
  QString GetServerVersion() const override { return ServerVersion(); }
  const TZConnectionInfo& GetInfo() const override { return FInfo; }
};

// A tunnel driver: opens connections of class TConnection for its protocol.
template <typename TConnection>
class THttpTunnelDriver : public IZDriver {
 public:
  explicit THttpTunnelDriver(QString protocol) : FProtocol(std::move(protocol)) {}
  QStringList GetSupportedProtocols() const override { return {FProtocol}; }
  std::unique_ptr<IZConnection> Connect(const TZConnectionInfo& info) override {
    auto connection = std::make_unique<TConnection>(info);
    connection->Open();
    return connection;
  }

 private:
  QString FProtocol;
};

// Registers the SQLite, MySQL and PostgreSQL tunnel drivers ("sqlite-http-tunnel",
// "mysql-http-tunnel", "pg-http-tunnel").
void RegisterHttpTunnelDrivers(TZDriverManager& manager);
