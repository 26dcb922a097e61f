#pragma once
// A small client layer over unixODBC: the connection and statement components that the ODBC
// engine (TEngADOConnection and its kin) and the ODBC script runner work on.
//
// TODBCConnection opens a session with SQLDriverConnect from a connection string; the user name
// and password are kept apart from the string and added as braced values at connect time, so a
// ";" or "}" in a password never adds attributes. TODBCStatement runs one statement
// (SQLExecDirect, or SQLPrepare + SQLExecute with bound parameters), reads its rows forward in
// blocks of rows (SQL_ATTR_ROW_ARRAY_SIZE) where the columns allow it, steps to further result
// sets (SQLMoreResults), describes its columns with their origins (SQLColAttribute) and can be
// cancelled from another thread (SQLCancel). Every error of the driver manager or the driver is
// an EODBCError with the SQLSTATE, the native code and the driver's text of each diagnostic
// record (SQLGetDiagRec).
//
// Threads: a connection and its statements are used by one thread at a time; only Cancel (of a
// statement or of the connection's running statement) may be called from another thread.

#include "uDataFields.h"
#include "uException.h"
#include "uSocketStallWatch.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TODBCStatement;

// ---------------------------------------------------------------------------------------------------
// Errors

// One diagnostic record of a handle.
struct TODBCDiagRecord {
  QString SQLState;
  int NativeError = 0;
  QString Message;
};

// An error of the driver manager or the driver. The message is the first record's text followed
// by its SQLSTATE and native code ("... (SQLSTATE 42P01, native error 7)"); all records are kept.
class EODBCError : public EDatabaseError {
 public:
  explicit EODBCError(const QString& message = QString(), const QString& sqlState = QString(),
                      int nativeError = 0, std::vector<TODBCDiagRecord> records = {})
      : EDatabaseError(message),
        FSQLState(sqlState),
        FNativeError(nativeError),
        FRecords(std::move(records)) {}
  QString ClassName() const override { return QStringLiteral("EODBCError"); }
  Exception* Clone() const override { return new EODBCError(*this); }
  const QString& GetSQLState() const { return FSQLState; }
  int GetNativeError() const { return FNativeError; }
  const std::vector<TODBCDiagRecord>& GetRecords() const { return FRecords; }
  // The statement was cancelled: SQLSTATE HY008 (operation cancelled), 57014 (cancelled on the
  // server's side) or 70100 (query interrupted). A timeout (HYT00) is no cancel.
  bool IsCancel() const;

 private:
  QString FSQLState;
  int FNativeError;
  std::vector<TODBCDiagRecord> FRecords;
};

// ---------------------------------------------------------------------------------------------------
// Connection strings

// The value of a connection-string attribute: in braces with every "}" doubled when it holds ";",
// "{" or "}" or begins or ends with a blank, so that whatever it holds stays one value; as it is
// otherwise (some drivers keep braces as part of a user name).
QString ODBCQuoteValue(const QString& value);
// One "NAME=value" pair with the value quoted.
QString ODBCAttribute(const QString& name, const QString& value);
// The connection string with the values of PWD, PASSWORD and other secret attributes replaced by
// "***"; braced values are read whole (a ";" inside braces does not end them).
QString ODBCMaskConnectionString(const QString& connectionString);
// The attributes of a connection string in order (name, value without braces).
std::vector<std::pair<QString, QString>> ODBCParseConnectionString(const QString& connectionString);

// The entries (name, value) of a data source in odbc.ini, the user's file before the system's, in
// the file's order; none when no such data source is configured.
std::vector<std::pair<QString, QString>> ODBCDataSourceEntries(const QString& dataSource);

// The names of the data sources the driver manager knows (the user's and the system's), in its
// order.
QStringList ODBCDataSourceNames();

// The names of the drivers the driver manager knows (its odbcinst.ini), in its order. Raises
// EODBCError when the driver manager cannot be initialised or refuses the list.
QStringList ODBCDriverNames();

// ---------------------------------------------------------------------------------------------------
// Column types

// The field type a result column of an ODBC SQL type code reads as: exact decimals as ftFMTBcd,
// times and time stamps as their text (every fraction digit), long binary types (the DB2 CLI
// driver's BLOB among them) as ftBlob, long text types (LONG VARCHAR, the DB2 driver's LONG
// VARGRAPHIC, CLOB, DBCLOB and XML) as ftWideMemo, codes it does not know as text.
TFieldType ODBCFieldType(short sqlType);

// ---------------------------------------------------------------------------------------------------
// Connection

class TODBCConnection {
 public:
  using TTextEvent = std::function<void(const QString& text)>;
  using TExecuteCompleteEvent = std::function<void(const QString& sql, const QString& error)>;
  using TInfoMessageEvent = std::function<void(const TODBCDiagRecord& record)>;

  TODBCConnection();
  ~TODBCConnection();
  TODBCConnection(const TODBCConnection&) = delete;
  TODBCConnection& operator=(const TODBCConnection&) = delete;

  // The string given to SQLDriverConnect ("DSN=...;" or "DRIVER={...};SERVER=...;"), without the
  // credentials. Takes effect at the next Open.
  const QString& GetConnectionString() const { return FConnectionString; }
  void SetConnectionString(const QString& value) { FConnectionString = value; }
  // Added to the string at connect time as UID and PWD, quoted; empty ones are left out.
  void SetCredentials(const QString& user, const QString& password);
  // The string as it is handed to the driver, with the password masked.
  QString GetMaskedConnectionString() const;
  // Seconds a statement may run (SQL_ATTR_QUERY_TIMEOUT); 0 for no limit. Applies to statements
  // made afterwards.
  int GetCommandTimeout() const { return FCommandTimeout; }
  void SetCommandTimeout(int seconds) { FCommandTimeout = seconds; }
  // Seconds the connect may take (SQL_ATTR_LOGIN_TIMEOUT); 0 for the driver's default.
  int GetLoginTimeout() const { return FLoginTimeout; }
  void SetLoginTimeout(int seconds) { FLoginTimeout = seconds; }
  // Seconds a driver call may wait with nothing received from the server before the connection's
  // socket is shut (see TSocketStallWatch); 0 (the default) for no limit. Takes effect at the next
  // Open. The error of a call cut short so says so, with SQLSTATE 08S01 (communication link
  // failure) unless the driver gave a connection error already.
  int GetStallTimeout() const { return FStallWatch.GetTimeout(); }
  void SetStallTimeout(int seconds) { FStallWatch.SetTimeout(seconds); }

  // SQLDriverConnect without prompting. Errors raise EODBCError with the masked string nowhere in
  // the message. Nothing when already open.
  void Open();
  // Rolls back an open transaction, disconnects; never raises.
  void Close();
  bool IsOpen() const { return FDbc != nullptr && FConnected; }
  // The driver reports the session as dead (SQL_ATTR_CONNECTION_DEAD); false when it cannot tell.
  bool IsConnectionDead() const;

  // Transactions: BeginTrans switches auto-commit off until CommitTrans or RollbackTrans
  // (SQLEndTran), which switch it back on.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return FInTransaction; }
  bool GetAutoCommit() const;
  void SetAutoCommit(bool value);

  // SQLGetInfo texts: SQL_DRIVER_NAME, SQL_DBMS_NAME, SQL_DBMS_VER, SQL_USER_NAME.
  QString GetInfoText(unsigned short infoType) const;
  QString GetDBMSName() const;
  QString GetDBMSVersion() const;
  // SQLGetInfo of a 16-bit or 32-bit integer answer (SQL_TXN_CAPABLE, SQL_SCHEMA_USAGE ...);
  // -1 when not open or the driver does not answer.
  qint64 GetInfoInteger(unsigned short infoType, bool is32Bit) const;
  // The connection string the driver completed at the last connect (SQLDriverConnect's output:
  // the DSN's attributes and the driver's defaults filled in), with the password and other
  // secret attributes masked; empty before the first connect.
  const QString& GetCompletedConnectionString() const { return FCompletedConnectionString; }

  // A new statement on this connection; the caller owns it and frees it before the connection
  // closes (Close frees the handles of the statements still alive and marks them dead).
  std::unique_ptr<TODBCStatement> CreateStatement();
  // Runs one statement as command text, reads every row of each of its results and answers the
  // rows the last one changed (-1 when unknown). An error of any of them raises (a text of several
  // statements reports a later one's error while stepping to its result, a row set an error of a
  // later row while it is read).
  qint64 Execute(const QString& sql);

  // Whether the database keeps values within the sizes it declares for their columns (all but
  // SQLite); known once open.
  bool GetLengthsEnforced() const { return FLengthsEnforced; }

  // Asks the driver to stop the statement running on this connection now; nothing when none
  // runs. Safe from another thread.
  void CancelRunning();
  // A statement of this connection is running or fetching in the driver now.
  bool IsRunning();

  // Events (the SQL monitor and the output delegate hook them): before a statement runs, after it
  // ran (error text empty on success), before connecting and after disconnecting (the masked
  // connection string), and for each informational record a statement left (SQLSTATE class 01,
  // server notices and prints).
  TTextEvent OnWillExecute;
  TExecuteCompleteEvent OnExecuteComplete;
  TTextEvent OnWillConnect;
  TTextEvent OnDisconnect;
  TInfoMessageEvent OnInfoMessage;

  // Handles for the statements of this layer.
  void* GetHandle() const { return FDbc; }

 private:
  friend class TODBCStatement;
  void RegisterStatement(TODBCStatement* statement);
  void UnregisterStatement(TODBCStatement* statement);
  void SetRunning(TODBCStatement* statement);
  void ClearRunning(TODBCStatement* statement);
  void ReportInfo(short handleType, void* handle);
  QString FullConnectionString() const;
  // The driver's error for a failed call on the connection or one of its statements, worded as a
  // stall when the watchdog cut the call short.
  EODBCError Error(short handleType, void* handle, const QString& context) const;
  void Check(short rc, const QString& context);

  void* FDbc = nullptr;
  bool FConnected = false;
  bool FInTransaction = false;
  bool FLengthsEnforced = true;
  QString FConnectionString;
  QString FUser;
  QString FPassword;
  int FCommandTimeout = 0;
  int FLoginTimeout = 0;
  QString FCompletedConnectionString;
  std::vector<TODBCStatement*> FStatements;
  std::mutex FRunningLock;
  TODBCStatement* FRunning = nullptr;
  TSocketStallWatch FStallWatch;
};

// ---------------------------------------------------------------------------------------------------
// Statement

// A result column as the driver describes it.
struct TODBCColumn {
  QString Name;
  // The ODBC SQL type (SQL_INTEGER, SQL_WVARCHAR ...) and the field kind it reads as.
  short SQLType = 0;
  TFieldType DataType = ftUnknown;
  // Characters of text, bytes of binary data, digits of numbers; 0 when unknown.
  qint64 Size = 0;
  int Scale = 0;
  bool Nullable = true;
  // An unsigned 64-bit integer column (read as an unsigned value).
  bool Unsigned = false;
  // PostgreSQL's money (read as its exact decimal, not as the driver's double).
  bool Money = false;
  // The database keeps values within the declared size (false for SQLite, whose texts and blobs
  // may be longer): only then is the column bound for block fetches.
  bool LengthEnforced = true;
  // The database keeps only values of the declared type in the column (false for SQLite, whose
  // columns keep integers, numbers and texts alike): only then is a number, Boolean or date read
  // as the driver's C type of it; otherwise its text is read and typed by what it holds.
  bool TypeEnforced = true;
  // Origin (SQLColAttribute: SQL_DESC_BASE_TABLE_NAME, SQL_DESC_SCHEMA_NAME,
  // SQL_DESC_BASE_COLUMN_NAME); empty where the driver does not know it.
  QString BaseTableName;
  QString BaseSchemaName;
  QString BaseColumnName;
};

enum class TODBCCursorType { ForwardOnly, Static };

// How a parameter travels: to the driver, back from it (a routine's output parameter or return
// value), or both ways.
enum class TODBCParamDirection { Input, Output, InputOutput };

// The ODBC catalog functions a statement can run instead of SQL text; their result sets have the
// columns the ODBC reference names for each.
enum class TODBCCatalogFunction {
  TypeInfo,          // SQLGetTypeInfo(SQL_ALL_TYPES); no arguments
  Tables,            // SQLTables(catalog, schema, table, table type)
  Columns,           // SQLColumns(catalog, schema, table, column)
  PrimaryKeys,       // SQLPrimaryKeys(catalog, schema, table)
  Statistics,        // SQLStatistics(catalog, schema, table), every index, quick
  ForeignKeys,       // SQLForeignKeys(pk catalog, pk schema, pk table, fk catalog, fk schema, fk table)
  Procedures,        // SQLProcedures(catalog, schema, procedure)
  ProcedureColumns,  // SQLProcedureColumns(catalog, schema, procedure, column)
};

class TODBCStatement {
 public:
  explicit TODBCStatement(TODBCConnection* connection);
  ~TODBCStatement();
  TODBCStatement(const TODBCStatement&) = delete;
  TODBCStatement& operator=(const TODBCStatement&) = delete;

  TODBCConnection* GetConnection() const { return FConnection; }
  // Forward-only (the default, read as the server sends) or static (scrollable in the driver).
  // Takes effect at the next Execute.
  TODBCCursorType GetCursorType() const { return FCursorType; }
  void SetCursorType(TODBCCursorType value) { FCursorType = value; }
  // Rows read per SQLFetch when every column has a bounded size (default 256); 1 reads row by row.
  int GetRowArraySize() const { return FRowArraySize; }
  void SetRowArraySize(int value) { FRowArraySize = value < 1 ? 1 : value; }
  // The time-out the driver holds for the statement (SQL_ATTR_QUERY_TIMEOUT, set from the
  // connection's command time-out at each Execute), in seconds; -1 when it cannot tell.
  qint64 GetQueryTimeout() const;

  // Runs the statement: SQLExecDirect without parameters; with parameters SQLPrepare, each value
  // bound to its "?" in order (SQLBindParameter), SQLExecute. Closes the previous result first.
  // A statement that was cancelled raises an EODBCError whose IsCancel is true.
  void Execute(const QString& sql, const std::vector<QVariant>& params = {});
  // The same with data types per parameter (ftUnknown: the value's own kind). Times and time
  // stamps are bound as text with all their fraction digits, for the driver to convert.
  void Execute(const QString& sql, const std::vector<QVariant>& params, const std::vector<TFieldType>& types);
  // The directions of the parameters of the Executes that follow, by position; those not given
  // are inputs.
  // Output and in-out parameters are bound as text of at most 32,000 bytes in UTF-8 (a longer
  // in-out value raises EODBCError), so that their values come back digit for digit.
  void SetParamDirections(std::vector<TODBCParamDirection> value) { FParamDirections = std::move(value); }
  // The value the driver wrote back into the 0-based output or in-out parameter; false for an
  // input parameter or one the last Execute did not have. Drivers write the values once the
  // statement's results are read to their end (MoreResults answered false), some earlier. By the
  // parameter's kind: integers as qlonglong, floating point numbers as double, Booleans as bool,
  // everything else as the driver's text; NULL as a null QVariant. A value longer than the
  // buffer (which the driver cut), or a number that is none, raises EODBCError.
  bool GetOutputValue(int index, QVariant& value) const;

  // Runs a catalog function; the arguments are its text arguments in the function's order, a
  // null QString passing NULL (no restriction) and missing trailing ones NULL. Its result reads
  // like a statement's. A driver that refuses the call raises EODBCError.
  void ExecuteCatalog(TODBCCatalogFunction function, const QStringList& arguments = {});

  // The current result has columns (a row set); false for a statement that changed rows.
  bool HasResultSet() const { return !FColumns.empty(); }
  const std::vector<TODBCColumn>& Columns() const { return FColumns; }
  int ColumnCount() const { return int(FColumns.size()); }
  // The rows the current result changed (SQLRowCount); -1 when unknown.
  qint64 RowsAffected() const { return FRowsAffected; }
  // The next row of the current result into values (resized to the column count); false at the
  // end. Values are typed by the column's field kind; NULL is a null QVariant. Times and time
  // stamps read as the driver's text, with every fraction digit; a date as a QDate, or as its
  // text when it is no calendar date (a zero or infinite date); long values (the standard long
  // types, and BLOB, CLOB, DBCLOB and XML of the DB2 driver) are read in pieces, whatever size.
  bool Fetch(TDataRecord& values);
  // Reads the rest of the current result's rows without taking their values: a statement whose
  // rows come through a server cursor runs on the server only as far as they are read, and an
  // error of a later row arrives only then. Raises as Fetch does.
  void FetchRest();
  // Whether rows are read in blocks for the current result (all columns bounded).
  bool IsBlockFetch() const { return FBlockRows > 1; }
  // SQLFetch calls made for the current result.
  qint64 FetchCalls() const { return FFetchCalls; }
  // Steps to the next result (SQLMoreResults); false when there is none (the statement is then
  // closed). Columns and RowsAffected describe the new result.
  bool MoreResults();
  // Closes the cursor; the statement can run again.
  void Close();
  // Running or fetching from the driver right now.
  bool IsExecuting() const { return FExecuting.load(); }
  // A cursor is open on a result.
  bool IsOpen() const { return FOpen; }
  // SQLCancel; safe from another thread, nothing when the handle is gone.
  void Cancel();
  bool WasCancelled() const { return FCancelled.load(); }

  // The statement handle was freed because its connection closed. Fetch then raises when rows of
  // the result were still to be read.
  bool IsDead() const { return FStmt == nullptr; }

 private:
  friend class TODBCConnection;
  struct TBinding;
  // Marks the statement as running on its connection while a driver call lasts.
  class TDriverCall {
   public:
    explicit TDriverCall(TODBCStatement& statement);
    ~TDriverCall();

   private:
    TODBCStatement& FStatement;
    TSocketStallWatch::TCall FWaiting;
  };
  TODBCParamDirection ParamDirection(int index) const;
  void AllocHandle();
  void FreeHandle();
  void Describe();
  void SetupBindings();
  void ReleaseBindings();
  bool FetchBlock();
  QVariant ReadBoundValue(int column, int row);
  // The same written over a slot, a text over the slot's own where it can (no allocation).
  void ReadBoundValueInto(QVariant& slot, int column, int row);
  QVariant ReadTruncatedValue(int column, int row);
  QVariant ReadData(int column);
  [[noreturn]] void Raise(short rc, const QString& context);
  [[noreturn]] static void RaiseResultLost();
  void Check(short rc, const QString& context);
  void AfterExecute(short rc, const QString& sql);

  TODBCConnection* FConnection;
  std::mutex FHandleLock;
  void* FStmt = nullptr;
  TODBCCursorType FCursorType = TODBCCursorType::ForwardOnly;
  int FRowArraySize = 256;
  std::vector<TODBCColumn> FColumns;
  std::vector<TBinding> FBindings;
  std::vector<QByteArray> FParamBuffers;
  std::vector<long> FParamIndicators;
  std::vector<TFieldType> FParamKinds;
  std::vector<TODBCParamDirection> FParamDirections;
  qint64 FRowsAffected = -1;
  int FBlockRows = 1;
  unsigned long FRowsFetched = 0;
  unsigned long FBlockRow = 0;
  qint64 FFetchCalls = 0;
  bool FOpen = false;
  bool FEnd = false;
  // The handle was freed (its connection closed) before the rows of its result were read to the end.
  bool FResultLost = false;
  std::atomic<bool> FExecuting{false};
  std::atomic<bool> FCancelled{false};
  // The buffer values read with SQLGetData arrive in, made on first use.
  std::vector<char> FPiece;
};
