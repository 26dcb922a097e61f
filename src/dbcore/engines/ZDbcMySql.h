#pragma once
// The MySQL driver of the driver layer, over MariaDB Connector/C (libmariadb): protocols "mysql",
// "mysql-5" and "mariadb". A connection talks to the server over TCP in utf8mb4; statements go
// through the text protocol, their parameters written as literals the library escapes, except a
// query whose result has a FLOAT column: the server's text of a FLOAT keeps six digits (1.234567
// comes as 1.23457), so such a query runs as a prepared statement, whose rows carry a FLOAT's
// four bytes; the rows of a result stream from the server as they are read, never gathered first;
// a running statement is stopped from another thread by KILL QUERY over a second connection.

#include "ZDbcIntfs.h"
#include "ZDbcMySQLBlob.h"

#include <atomic>
#include <deque>
#include <optional>

struct st_mysql;
struct st_mysql_res;

class TZMySQLResultSet;

// The operations a MySQL connection offers beyond the common ones.
class QIODevice;

// What the server reports of a LOAD DATA statement ("Records: ... Deleted: ... Skipped: ...
// Warnings: ..."); -1 for a figure it does not report.
struct TZMySQLLoadResult {
  qint64 Records = -1;
  qint64 Deleted = -1;
  qint64 Skipped = -1;
  qint64 Warnings = -1;
  qint64 AffectedRows = 0;
  QString Info;
};

class IZMySQLConnection : public IZConnection {
 public:
  // Runs a LOAD DATA LOCAL INFILE statement whose data the client reads from the source. The
  // server may ask for the file named fileName only, and only while this call runs: every other
  // request for a local file (from any other statement, or naming another file) is refused, so the
  // server can never read a client file it was not meant to. A source that fails to read fails the
  // statement with its error.
  virtual TZMySQLLoadResult LoadDataLocal(const QString& sql, const QString& fileName, QIODevice* source) = 0;
  virtual st_mysql* GetConnectionHandle() const = 0;
  // The server's id of this session (what KILL takes); 0 when closed.
  virtual unsigned long GetThreadId() const = 0;
  // A value as an SQL literal of this connection: NULL, a number, X'..' for bytes, or a quoted
  // string escaped by the library for the connection's character set and SQL mode.
  virtual QString GetLiteral(const QVariant& value) const = 0;
  // The warnings the last statement left (read once its rows are all read); 0 when closed.
  virtual unsigned int GetWarningCount() const = 0;
  // Whether the session runs with NO_BACKSLASH_ESCAPES, as the server last reported it: string
  // literals then take no backslash escapes, only doubled quotes.
  virtual bool GetNoBackslashEscapes() const = 0;
  // Whether the session still answers; True while a result set streams on it (its rows show it
  // lives). False when closed or when the server does not answer.
  virtual bool Ping() = 0;
};

class TZMySQLConnection : public IZMySQLConnection {
 public:
  explicit TZMySQLConnection(const TZConnectionInfo& info);
  ~TZMySQLConnection() override;

  // IZConnection
  QString GetProtocol() const override { return FInfo.Protocol; }
  void Open() override;
  void Close() override;
  bool IsClosed() const override { return FHandle == nullptr; }
  // One statement, or a script of several (the library runs it with multi-statements switched on
  // for this call only); rows the statements return are read and dropped.
  void ExecuteImmediate(const QString& sql) override;
  // "?" marks stand for the parameters in order. A statement without result columns has run
  // when it raises "Can not open a Resultset": the server tells only then.
  std::unique_ptr<IZResultSet> ExecuteQuery(const QString& sql, const QVariantList& params = {}) override;
  qint64 ExecuteUpdate(const QString& sql, const QVariantList& params = {}) override;
  // ":name" marks of the listed parameters become their values; other marks stay as written.
  std::unique_ptr<IZResultSet> Execute(const QString& sql, const TParams* params,
                                       qint64& rowsAffected) override;
  bool GetAutoCommit() const override { return FAutoCommit; }
  void SetAutoCommit(bool value) override;
  void StartTransaction() override;
  // A transaction is open on the server, or auto-commit is off (every statement then runs in one).
  bool InTransaction() const override;
  void Commit() override;
  void Rollback() override;
  bool SupportsInterrupt() const override { return true; }
  // Connects a second session with the same settings and kills this session's running
  // statement there; nothing when no statement runs. Safe to call from another thread.
  void Interrupt() override;
  QString GetServerVersion() const override;
  const TZConnectionInfo& GetInfo() const override { return FInfo; }

  // IZMySQLConnection
  st_mysql* GetConnectionHandle() const override { return FHandle; }
  unsigned long GetThreadId() const override { return FThreadId.load(); }
  QString GetLiteral(const QVariant& value) const override;
  unsigned int GetWarningCount() const override;
  bool GetNoBackslashEscapes() const override;
  bool Ping() override;
  TZMySQLLoadResult LoadDataLocal(const QString& sql, const QString& fileName, QIODevice* source) override;

  // The file the server may ask for while a LOAD DATA LOCAL runs.
  struct TLocalInfile {
    QByteArray FileName;
    QIODevice* Source = nullptr;
    QString Error;
  };

  // The text with its "?" marks (positional) or its ":name" marks (named) replaced by literals.
  // Quoted texts, quoted names and comments are passed over.
  QString ApplyParams(const QString& sql, const QVariantList& params) const;
  QString ApplyNamedParams(const QString& sql, const TParams* params) const;

  void LogMessage(TZLoggingCategory category, const QString& message);
  // Raises the library's last error of this connection; the statement or action goes to the log
  // with it.
  [[noreturn]] void RaiseError(TZLoggingCategory category, const QString& logMessage);

 private:
  friend class TZMySQLResultSet;
  void CheckOpen() const;
  // Sends one statement text; a result set still streaming is first read to its end into memory,
  // as the session carries one result at a time.
  void SendQuery(const QString& text, const QString& logText);
  // The rows the statement returns as a streaming result set; null when it has no result columns.
  std::unique_ptr<TZMySQLResultSet> TakeResult(const QString& logText);
  // The rows of a single query whose result has a FLOAT column, read through a prepared
  // statement; null (nothing run) for any other statement, which then goes as text.
  std::unique_ptr<TZMySQLResultSet> TakeBinaryResult(const QString& text, const QString& logText);
  // Reads and drops every result that follows the current one (a CALL ends with a status result).
  void DrainResults(const QString& logText);
  // Reads every result that follows the current one; those with columns are kept, read into
  // memory, in order. A failing statement raises after the results before it were kept.
  void CollectResults(const QString& logText, std::deque<std::unique_ptr<TZMySQLResultSet>>& results);
  // The side of a result set that still streams on this connection.
  void ReleaseStreamingResult();
  unsigned int ServerStatus() const;
  qint64 RunUpdate(const QString& text, const QString& logText);

  TZConnectionInfo FInfo;
  st_mysql* FHandle = nullptr;
  std::atomic<unsigned long> FThreadId{0};
  TZMySQLResultSet* FStreaming = nullptr;
  bool FAutoCommit = true;
  TLocalInfile FLocalInfile;
  // The last statement ran prepared: the library does not count the warnings of its rows, the
  // server is asked for them (once, kept here) when they are wanted.
  bool FRanPrepared = false;
  mutable std::optional<unsigned int> FPreparedWarnings;
};

// A column of a MySQL result: whether its integers are unsigned, whether it is a BIT column.
struct TZMySQLColumnInfo : TZColumnInfo {
  // The table's name as the statement refers to it (its alias, or the table name).
  QString TableAlias;
  bool Unsigned = false;
  bool Bit = false;
};

// What the server tells of a result column's origin: the underlying table and column, the table
// as the statement names it (its alias), and the column name as returned. Expressions have empty
// underlying names.
struct TMySQLFieldInfo {
  QString OrgTable;
  QString OrgName;
  QString Table;
  QString Name;
};

// A forward-only result set. While it streams, each row comes from the server as it is read; when
// its connection needs the session for another statement, the rows left are read into memory
// first, so the result set stays readable to its end.
class TZMySQLResultSet : public TZAbstractResultSet<TZMySQLColumnInfo> {
 public:
  TZMySQLResultSet(TZMySQLConnection* connection, st_mysql_res* result, const QString& sql);
  ~TZMySQLResultSet() override;
  // Reads the rows of the executed prepared statement (result: its column metadata); every value
  // arrives as the text the text protocol gives, a FLOAT's and a DOUBLE's with every digit.
  struct TBinaryRows;
  void ReadBinary(std::unique_ptr<TBinaryRows> rows);

  bool Next() override;
  bool IsNull(int column) override;
  // A binary column gives its bytes as UTF-8 text (TZMySQLUnicodeEnabledBLOB).
  QString GetString(int column) override;
  qint64 GetLong(int column) override;
  double GetDouble(int column) override;
  bool GetBoolean(int column) override;
  QByteArray GetBytes(int column) override;
  // Every binary column: its bytes read as text the way GetString reads them.
  bool IsUTF8Binary(int column) const override;
  QVariant GetValue(int column) override;
  // Each value read once, in the form asked (the values of IsNull and the getters).
  void ReadValue(int column, TZValueForm form, QVariant& slot) override;
  void Close() override;

  // The value of a column as a BLOB object; null for NULL.
  std::unique_ptr<TZAbstractBlob> GetBlob(int column);
  // The origin of a column; empty texts for an index out of range.
  TMySQLFieldInfo GetFieldInfo(int column) const;
  // True while rows still come from the server as they are read.
  bool IsStreaming() const { return FResult != nullptr; }
  // A CALL, or a result after which the server announced more.
  bool MayHaveMoreResults() const override { return FMayHaveMore; }
  // Reads this result to its end first (the following ones come into memory with it).
  std::unique_ptr<IZResultSet> NextResultSet() override;

 private:
  friend class TZMySQLConnection;
  // One value of the current row: its bytes, or null data for NULL.
  struct TCell {
    const char* Data = nullptr;
    qsizetype Size = 0;
  };
  using TStoredRow = std::vector<std::optional<QByteArray>>;

  void CheckRow(int column) const;
  QByteArray Bytes(int column) const;
  // Reads the rest of the rows into memory and gives the session back (see the class comment).
  void StoreRest();
  // Ends the streaming side: frees the library's result and reads what follows it.
  void FinishStreaming();
  void PointAt(const TStoredRow& row);
  // The next row of the streaming side into cells; false after the last.
  bool FetchRow(std::vector<TCell>& cells);

  TZMySQLConnection* FConnection;
  st_mysql_res* FResult;
  QString FSQL;
  std::vector<TCell> FCells;
  // Rows read ahead when the session was needed, the current one first once stored.
  std::deque<TStoredRow> FStored;
  TStoredRow FCurrentStored;
  // An error met while the rest was read ahead; raised when reading reaches it.
  std::optional<EZSQLException> FPendingError;
  // The results that followed this one, read when this one ended.
  std::deque<std::unique_ptr<TZMySQLResultSet>> FFollowing;
  // A result read by the first result of its statement: it leaves the following ones to that.
  bool FFollower = false;
  // Closed by its reader: the following results are dropped, not kept.
  bool FDropFollowing = false;
  bool FMayHaveMore = false;
  // The prepared statement the rows stream from, when the query ran so.
  std::unique_ptr<TBinaryRows> FBinary;
};

class TZMySQLDriver : public IZDriver {
 public:
  QStringList GetSupportedProtocols() const override;
  std::unique_ptr<IZConnection> Connect(const TZConnectionInfo& info) override;
};

// The version of the client library ("3.3.20").
QString MySQLClientVersion();
