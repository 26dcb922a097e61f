#pragma once
// The PostgreSQL driver of the driver layer, over libpq: protocols "postgresql", "postgresql-7",
// "postgresql-8" and "postgresql-9". Rows arrive in libpq's single-row mode, so a result set holds
// one row at a time whatever its size; another statement on the connection first takes the rest
// of an open result set's rows into it, so its reader still gets every row; a result set closed before its
// last row lets its statement run to its end, and an error there raises at the connection's next
// statement or commit (never from Close, which destructors call); a statement is cancelled from
// another thread with PQcancel; parameters travel apart from the statement text (PQsendQueryParams); COPY ...
// FROM STDIN data goes through the copy protocol (COPY ... TO STDOUT is refused: nothing reads its rows).
// Texts travel as UTF-8 (client_encoding UTF8), and every
// session runs with DateStyle ISO, IntervalStyle postgres and extra_float_digits 3, so dates, time stamps,
// intervals and floats arrive in one exact form whatever the server's, the role's or the database's
// defaults; a statement that sets another encoding, DateStyle or IntervalStyle, or fewer float digits, is
// refused and the setting set back. The session keeps the time zone the database
// gives it (time stamps with time zone arrive with their offset, as the database shows them), unless the
// "timezone" property line names another zone.

#include "ZDbcIntfs.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

struct pg_conn;
struct pg_result;
struct pg_cancel;

class TZPostgreSQLResultSet;

// The error of a statement whose reader closed its result set before the last row: the server
// ran the statement on to its end and failed it there (undoing its changes), after nobody was
// reading. The connection raises it at its next statement or commit; shared with the result sets,
// which may outlive the connection.
struct TZPgLateFailure {
  // The server's error with what became of the statement; empty while there is none.
  QString Message;
  QString SQLState;
};

// Well-known type OIDs of the server's catalog.
enum : unsigned {
  PG_OID_BOOL = 16,
  PG_OID_BYTEA = 17,
  PG_OID_CHAR = 18,
  PG_OID_NAME = 19,
  PG_OID_INT8 = 20,
  PG_OID_INT2 = 21,
  PG_OID_INT4 = 23,
  PG_OID_TEXT = 25,
  PG_OID_OID = 26,
  PG_OID_JSON = 114,
  PG_OID_XML = 142,
  PG_OID_FLOAT4 = 700,
  PG_OID_FLOAT8 = 701,
  PG_OID_MONEY = 790,
  PG_OID_BPCHAR = 1042,
  PG_OID_VARCHAR = 1043,
  PG_OID_DATE = 1082,
  PG_OID_TIME = 1083,
  PG_OID_TIMESTAMP = 1114,
  PG_OID_TIMESTAMPTZ = 1184,
  PG_OID_INTERVAL = 1186,
  PG_OID_TIMETZ = 1266,
  PG_OID_NUMERIC = 1700,
  PG_OID_UUID = 2950,
  PG_OID_JSONB = 3802
};

// The SQL state the server gives a statement cancelled on request.
inline const QString sPgQueryCanceledState = QStringLiteral("57014");

// A libpq connection-string value: bare when it is a plain word, else in single quotes with "\"
// and "'" escaped by a backslash, so no value can end early and add a setting of its own.
QString QuotePgConnInfoValue(const QString& value);
// The connection settings as a libpq connection string (host, port, dbname, user, password and
// the property lines that name libpq settings); maskPassword writes the password as ***.
QString PgConnInfo(const TZConnectionInfo& info, bool maskPassword);
// The column type of a type OID.
TZSQLType PgSQLType(unsigned oid);
// The type name of a built-in type OID with its size or precision from the type modifier
// ("varchar(20)", "numeric(10,2)"); empty for other types.
QString PgTypeName(unsigned oid, int typeModifier);

// The operations a PostgreSQL connection offers beyond the common ones.
class IZPostgreSQLConnection : public IZConnection {
 public:
  // The libpq handle; null while closed. For calls the driver does not wrap; a caller must not
  // run statements through it while a result set of this connection is open.
  virtual pg_conn* GetConnectionHandle() const = 0;
  // PQtransactionStatus: 0 idle, 1 active, 2 in a transaction, 3 in a failed transaction, 4 unknown.
  virtual int GetTransactionStatus() const = 0;
  // The session answers; never raises.
  virtual bool Ping() = 0;
  // The client and server encodings the server reported ("UTF8", "SQL_ASCII", ...).
  virtual QString GetClientEncoding() const = 0;
  virtual QString GetServerEncoding() const = 0;
  // The server's process id of this session.
  virtual int GetBackendPID() const = 0;
  // Called with every notice or warning the server sends, on the thread that runs the statement.
  virtual void SetNoticeHandler(std::function<void(const QString& message)> handler) = 0;
  // A cancel of the command in progress was asked for from another session (pg_cancel_backend):
  // the cancel error of a result set then closed unread is what its reader wanted, no failure to
  // report at the next statement. Any thread; nothing in the base.
  virtual void ExpectCancel() {}
};

// The column facts only PostgreSQL result sets give.
class IZPostgreSQLResultSet : public IZResultSet {
 public:
  virtual unsigned GetColumnTypeOid(int column) const = 0;
  // The OID of the table the column comes from and its column number there; 0 for an expression.
  virtual unsigned GetColumnTableOid(int column) const = 0;
  virtual int GetColumnTableColumn(int column) const = 0;
};

class TZPostgreSQLConnection : public IZPostgreSQLConnection {
 public:
  explicit TZPostgreSQLConnection(const TZConnectionInfo& info);
  ~TZPostgreSQLConnection() override;

  // IZConnection
  QString GetProtocol() const override { return FInfo.Protocol; }
  void Open() override;
  void Close() override;
  bool IsClosed() const override { return FHandle == nullptr; }
  // Runs the text with the simple query protocol, so it may hold several statements.
  void ExecuteImmediate(const QString& sql) override;
  // Asks the server to describe the statement first, so one without result columns raises
  // "Can not open a Resultset" before it runs. Parameters are $1, $2, ... in the text.
  std::unique_ptr<IZResultSet> ExecuteQuery(const QString& sql, const QVariantList& params = {}) override;
  // A data change with RETURNING answers the rows it changed; a query 0.
  qint64 ExecuteUpdate(const QString& sql, const QVariantList& params = {}) override;
  // Parameters :name in the text are sent as $n values; names the list lacks stay as written.
  std::unique_ptr<IZResultSet> Execute(const QString& sql, const TParams* params,
                                       qint64& rowsAffected) override;
  qint64 CopyFromStream(const QString& sql, QIODevice* stream, int chunkSize) override;
  bool GetAutoCommit() const override { return FAutoCommit; }
  void SetAutoCommit(bool value) override;
  void StartTransaction() override;
  bool InTransaction() const override;
  void Commit() override;
  void Rollback() override;
  bool SupportsInterrupt() const override { return true; }
  // PQcancel of the statement in progress; nothing when none is.
  void Interrupt() override;
  QString GetServerVersion() const override;
  const TZConnectionInfo& GetInfo() const override { return FInfo; }

  // IZPostgreSQLConnection
  pg_conn* GetConnectionHandle() const override { return FHandle; }
  int GetTransactionStatus() const override;
  bool Ping() override;
  QString GetClientEncoding() const override;
  QString GetServerEncoding() const override;
  int GetBackendPID() const override;
  void SetNoticeHandler(std::function<void(const QString& message)> handler) override;
  void ExpectCancel() override;

 private:
  friend class TZPostgreSQLResultSet;
  void CheckOpen() const;
  // Raises, once, the failure of a statement closed before its last row (TZPgLateFailure).
  void RaiseLateFailure(const QString& logText);
  // Reads the rest of the open result set, if any, into that result set, so the connection can
  // take a new command and the reader still gets every row (and the error that may end them).
  void FinishOpenResultSet();
  // Sends one statement with its values for $1, $2, ...; single-row mode when rows are wanted.
  void Send(const QString& sql, const QVariantList& values, const QString& logText);
  // The next result of the command in progress (null after the last), which the caller clears.
  pg_result* NextResult();
  // Reads and clears the command's remaining results, first (when given) the one the caller
  // read; the first error among them raises, as does a COPY TO STDOUT, whose rows nobody reads.
  void DrainResults(const QString& logText, pg_result* first = nullptr);
  // Raises, after setting them back, when a statement set the session's client encoding to another
  // than UTF8, its DateStyle to another than ISO, its IntervalStyle to another than postgres or
  // its extra_float_digits to a count that rounds floats: texts would be read and sent in the wrong
  // encoding, dates and intervals read in another form, floats without their last digits. The
  // float digits, which the server does not report, are asked for only after a statement whose
  // text names them or resets settings. Checked after each statement that returns no rows and
  // before each statement (a query may set them too); a commit is no place to report it, as the
  // commit stands.
  void CheckSessionSettings(const QString& logText);
  // SHOW of a setting, on the connection's own (idle) command stream.
  QString ShowSetting(const char* name);
  // ExecuteImmediate; checkBefore false runs the text even while the session's settings are not
  // the driver's (the text that makes them so).
  void RunScript(const QString& sql, bool checkBefore);
  // Raises the server's error of a failed result (cleared first), the connection's without one.
  [[noreturn]] void RaiseError(pg_result* result, TZLoggingCategory category, const QString& logText);
  // The first result of a sent statement: rows become a result set (the result's first row
  // included); otherwise the affected rows, the rest drained. Either way the statement is logged.
  std::unique_ptr<IZResultSet> TakeResult(const QString& logText, qint64& rowsAffected);
  void SetBusy(bool value);
  // Waits until a result can be read without blocking, for as long as the server keeps sending
  // within the stall time-out; a server silent for longer gets the connection shut.
  void WaitForResult();
  void LogMessage(TZLoggingCategory category, const QString& message);
  static void NoticeReceiver(void* self, const pg_result* result);

  TZConnectionInfo FInfo;
  pg_conn* FHandle = nullptr;
  // Guards the cancel object against Interrupt from another thread while the connection closes.
  std::mutex FCancelLock;
  pg_cancel* FCancel = nullptr;
  // A command is in progress: sent, and its results not yet all read.
  std::atomic<bool> FBusy = false;
  TZPostgreSQLResultSet* FOpenResultSet = nullptr;
  std::function<void(const QString&)> FNoticeHandler;
  bool FAutoCommit = true;
  // The stall time-out that shut the connection; 0 while it has not.
  int FStalledFor = 0;
  // A transaction was open when the command in progress was sent.
  bool FInTransactionWhileBusy = false;
  std::shared_ptr<TZPgLateFailure> FLateFailure = std::make_shared<TZPgLateFailure>();
  // Interrupt asked the server to cancel the command in progress.
  std::atomic<bool> FInterrupted = false;
  // A statement may have changed extra_float_digits, which the server does not report.
  bool FFloatDigitsInDoubt = false;
};

// A column of a PostgreSQL result. The server names its table by OID only, so the table and
// origin names stay empty (GetColumnTableOid, GetColumnTableColumn).
struct TZPostgreSQLColumnInfo : TZColumnInfo {
  unsigned TypeOid = 0;
  unsigned TableOid = 0;
  int TableColumn = 0;
};

// The rows of one statement, read from libpq one result (one row) at a time.
class TZPostgreSQLResultSet : public TZAbstractResultSet<TZPostgreSQLColumnInfo, IZPostgreSQLResultSet> {
 public:
  // Takes over the statement's first result, which holds its first row or none.
  TZPostgreSQLResultSet(TZPostgreSQLConnection* connection, pg_result* first, const QString& sql);
  ~TZPostgreSQLResultSet() override;

  bool Next() override;
  bool IsNull(int column) override;
  QString GetString(int column) override;
  qint64 GetLong(int column) override;
  double GetDouble(int column) override;
  bool GetBoolean(int column) override;
  QByteArray GetBytes(int column) override;
  QVariant GetValue(int column) override;
  // Each value read once, in the form asked (the values of IsNull and the getters).
  void ReadValue(int column, TZValueForm form, QVariant& slot) override;
  void Close() override;

  unsigned GetColumnTypeOid(int column) const override;
  unsigned GetColumnTableOid(int column) const override;
  int GetColumnTableColumn(int column) const override;

 private:
  friend class TZPostgreSQLConnection;
  const char* Value(int column) const;
  // Reads the rest of the statement's results and lets go of the connection. An error among the
  // rows nobody read (but a cancel the reader asked for) goes to the connection's late failure.
  void Finish();
  // Takes the rest of the statement's results off the connection and keeps them for Next.
  void KeepRest();

  // Null once the rest of the results was kept or the statement ended.
  TZPostgreSQLConnection* FConnection;
  pg_result* FCurrent = nullptr;
  // Results read ahead by KeepRest, in order.
  std::deque<pg_result*> FKept;
  // The current row's index in FCurrent; -1 before it.
  int FIndex = -1;
  QString FSQL;
  QString FProtocol;
  // The rows a data change with RETURNING changed, once its rows were read; 0 for a query.
  qint64 FChangedRows = 0;
  std::shared_ptr<TZPgLateFailure> FLateFailure;
  // The reader asked for the statement to be cancelled while its rows were read ahead.
  bool FInterrupted = false;
  // The connection closed while rows were still to come: the next Next raises.
  bool FCutShort = false;
};

class TZPostgreSQLDriver : public IZDriver {
 public:
  QStringList GetSupportedProtocols() const override;
  std::unique_ptr<IZConnection> Connect(const TZConnectionInfo& info) override;
};
