#pragma once
// The Firebird / InterBase driver of the driver layer, over the Firebird 3 client library
// (libfbclient) through its ISC interface. Protocols "firebird-*" and "interbase-6" reach a server
// over the network (or a local file when no host is given); "firebirdd-*" open a database file
// with the embedded engine. Results are read from the server cursor one row at a time; a running
// statement is cancelled from another thread with fb_cancel_operation.
//
// Transactions: in auto-commit mode every statement runs in a transaction of its own, committed
// when it ends (for a query, when its result set reaches the end or closes); StartTransaction, or
// auto-commit off, opens one transaction that every statement shares until Commit or Rollback.
//
// Connection properties read when the connection opens: "dialect" (SQL dialect, 3 by default),
// "codepage" (the client character set, "UTF8" by default), "rolename", "skip_database_triggers"
// and "windows_auth" (True, -1, 1 or Y switch them on), and "createNewDatabase" (a CREATE DATABASE
// statement run first; the database is then attached as usual). The password reaches the server
// in the attachment's parameter block only and is never logged.

#include "DBACoreHost.h"
#include "ZDbcIntfs.h"
#include "uSocketStallWatch.h"

#include <functional>
#include <mutex>
#include <set>
#include <vector>

// The handle type of the 64-bit client library (FB_API_HANDLE).
using TZIBHandle = unsigned int;

class TZSQLDA;
class TZInterbase6ResultSet;
struct TZIBCharacterSet;

// An error reported by the Firebird client: the first error code of the status vector, the SQL
// code and the SQLSTATE; the message holds every line of the status vector.
class EZIBSQLException : public EZSQLException {
 public:
  explicit EZIBSQLException(const QString& message = QString(), int errorCode = 0, int sqlCode = 0,
                            const QString& sqlState = QString())
      : EZSQLException(message, errorCode, sqlState), FSQLCode(sqlCode) {}
  QString ClassName() const override { return QStringLiteral("EZIBSQLException"); }
  Exception* Clone() const override { return new EZIBSQLException(*this); }
  int GetSQLCode() const { return FSQLCode; }

 private:
  int FSQLCode;
};

// A statement stopped by a cancel request: fb_cancel_operation from another thread, or its row
// deleted from MON$STATEMENTS by another attachment. It is the engine's query-cancel error.
VG_DECLARE_EXCEPTION(EZIBQueryCanceled, EQueryCancel);

// Database information items.
enum : int {
  ibInfoPageSize = 14,
  ibInfoODSVersion = 32,
  ibInfoODSMinorVersion = 33,
  ibInfoDBSQLDialect = 62,
  ibInfoFirebirdVersion = 103
};

// The operations a Firebird connection offers beyond the common ones.
class IZInterbase6Connection : public IZConnection {
 public:
  // The SQL dialect the client speaks.
  virtual int GetDialect() const = 0;
  // The client character set ("UTF8").
  virtual QString GetCharacterSet() const = 0;
  // An integer item of the attached database (page size, ODS version, dialect).
  virtual int GetDBIntegerInfo(int item) = 0;
  // The first text of a text item (item 103: the server's Firebird version); empty when the server
  // does not answer the item.
  virtual QString GetDBStringInfo(int item) = 0;
  // Deletes the attached database file and detaches.
  virtual void DropDatabase() = 0;
};

class TZInterbase6Connection : public IZInterbase6Connection {
 public:
  explicit TZInterbase6Connection(const TZConnectionInfo& info);
  ~TZInterbase6Connection() override;

  // IZConnection
  QString GetProtocol() const override { return FInfo.Protocol; }
  void Open() override;
  void Close() override;
  bool IsClosed() const override { return FHandle == 0; }
  // One statement (the client runs no scripts; they are split before they come here).
  void ExecuteImmediate(const QString& sql) override;
  // Parameters bind to "?" markers in order.
  std::unique_ptr<IZResultSet> ExecuteQuery(const QString& sql, const QVariantList& params = {}) override;
  qint64 ExecuteUpdate(const QString& sql, const QVariantList& params = {}) override;
  // Parameters bind by name to ":name" markers, which go to the server as "?".
  std::unique_ptr<IZResultSet> Execute(const QString& sql, const TParams* params,
                                       qint64& rowsAffected) override;
  bool GetAutoCommit() const override { return FAutoCommit; }
  void SetAutoCommit(bool value) override;
  // Raises when a transaction is already open.
  void StartTransaction() override;
  bool InTransaction() const override { return FTransaction != 0; }
  // Without an open transaction Commit and Rollback do nothing. Result sets read in the
  // transaction end with it: reading them further raises. A commit the server refuses rolls the
  // transaction back (a new one starts when auto-commit is off) and raises the server's error.
  void Commit() override;
  void Rollback() override;
  bool SupportsInterrupt() const override { return true; }
  // Cancels the call the connection's thread is waiting for; nothing when none runs.
  void Interrupt() override;
  QString GetServerVersion() const override;
  const TZConnectionInfo& GetInfo() const override { return FInfo; }

  // IZInterbase6Connection
  int GetDialect() const override { return FDialect; }
  QString GetCharacterSet() const override;
  int GetDBIntegerInfo(int item) override;
  QString GetDBStringInfo(int item) override;
  void DropDatabase() override;

  TZIBHandle GetHandle() const { return FHandle; }
  // Text of the client character set to and from QString. Encoding raises when a character has no
  // place in the character set.
  QString DecodeText(const char* data, qsizetype size) const;
  // The text in the character set given (the connection's when none is).
  QByteArray EncodeText(const QString& text, const TZIBCharacterSet* characterSet = nullptr) const;
  // The code page of the client character set (UTF-8 before a connection).
  int GetCodePage() const;
  // Raises the client's error of a failed call (ISC_STATUS vector), logged with the text; the
  // addendum follows the server's message.
  [[noreturn]] void RaiseError(const void* status, TZLoggingCategory category, const QString& logText,
                               const QString& addendum = QString()) const;
  // The lines of the status vector's messages.
  QString ErrorText(const void* status) const;
  void LogMessage(TZLoggingCategory category, const QString& message) const;

 private:
  friend class TZInterbase6ResultSet;
  friend class TZIBActiveCall;
  struct TPrepared;
  using TBinder = std::function<void(TZSQLDA& params, TZIBHandle transaction)>;

  std::unique_ptr<IZResultSet> Run(const QString& sql, const TBinder& binder, bool needResultSet,
                                   qint64& rowsAffected);
  void Prepare(const QString& sql, TZIBHandle transaction, TPrepared& prepared);
  // The explicit transaction, or a new one for this statement alone (in auto-commit mode).
  TZIBHandle BeginStatementTransaction(bool& own);
  void EndStatementTransaction(TZIBHandle& transaction, bool commit, const QString& sql);
  void RunTransactionStatement(int statementType, const QString& sql);
  void BindValue(TZSQLDA& params, int index, const QVariant& value, TZIBHandle transaction);
  TZIBHandle StartTransactionHandle();
  // Ends the connection's transaction (nothing when none is open), logged as the text.
  void EndTransaction(bool commit, bool retaining, const QString& logText);
  // After the server refused to commit the connection's transaction (status): rolls it back,
  // starts the next one when auto-commit is off, and raises the refusal.
  [[noreturn]] void RefuseCommit(const void* status, const QString& logText);
  // Result sets of the transaction (all of them for 0) end with it.
  void ReleaseResultSets(TZIBHandle transaction, bool transactionEnded);
  void CheckOpen() const;
  void Detach();
  QByteArray BuildDPB() const;
  QString AttachString() const;
  void Unregister(TZInterbase6ResultSet* resultSet) { FResultSets.erase(resultSet); }

  TZConnectionInfo FInfo;
  TZIBHandle FHandle = 0;
  TZIBHandle FTransaction = 0;
  bool FAutoCommit = true;
  int FDialect = 3;
  const TZIBCharacterSet* FCharacterSet = nullptr;
  QString FServerVersion;
  std::set<TZInterbase6ResultSet*> FResultSets;
  // Guards the cancel state between the connection's thread and a cancelling one.
  mutable std::mutex FCancelLock;
  int FActiveCalls = 0;
  bool FCancelSignalled = false;
  // Bounds the calls that wait for the server by the stall time-out.
  TSocketStallWatch FStallWatch;
};

// A forward-only cursor over one statement: rows are fetched from the server one at a time; a
// procedure's output parameters make a result set of one row.
class TZInterbase6ResultSet : public TZAbstractResultSet<> {
 public:
  TZInterbase6ResultSet(TZInterbase6Connection* connection, TZIBHandle statement, TZIBHandle transaction,
                        bool ownTransaction, std::unique_ptr<TZSQLDA> columns, const QString& sql,
                        bool singleton);
  ~TZInterbase6ResultSet() override;

  bool Next() override;
  // The type name and type of the column's descriptor (the column list holds the names).
  QString GetColumnTypeName(int column) const override;
  TZSQLType GetColumnType(int column) const override;
  bool IsNull(int column) override;
  QString GetString(int column) override;
  qint64 GetLong(int column) override;
  double GetDouble(int column) override;
  bool GetBoolean(int column) override;
  QByteArray GetBytes(int column) override;
  QVariant GetValue(int column) override;
  void Close() override;

 private:
  friend class TZInterbase6Connection;
  // Why the result set can no longer be read.
  enum class TEnd { Open, Closed, TransactionEnded, ConnectionClosed };
  // Raises, saying why, once the result set was closed or lost its transaction or connection.
  void CheckUsable() const;
  void CheckRow(int column) const;
  QByteArray ReadBlob(int column);
  // The text of a CHAR or VARCHAR column. The server sends a column of character set NONE as its
  // stored bytes, whatever the connection's character set: they are read in the connection's
  // code page when it names a legacy one; on a UTF-8 connection bytes that are no UTF-8 raise,
  // naming the column, rather than turning into replacement characters.
  QString ColumnText(int column, const char* data, qsizetype size) const;
  // Frees the statement; ends an own transaction (committed when asked).
  void Release(bool commit);

  TZInterbase6Connection* FConnection;
  TZIBHandle FStatement;
  TZIBHandle FTransaction;
  bool FOwnTransaction;
  // The descriptors the rows are fetched into, one per column.
  std::unique_ptr<TZSQLDA> FSQLDA;
  QString FSQL;
  bool FSingleton;
  TEnd FEnd = TEnd::Open;
};

// The driver of the Firebird and InterBase protocols.
class TZInterbase6Driver : public IZDriver {
 public:
  QStringList GetSupportedProtocols() const override;
  std::unique_ptr<IZConnection> Connect(const TZConnectionInfo& info) override;
};

// True for the protocols of the embedded engine ("firebirdd-...").
bool IsEmbeddedFirebirdProtocol(const QString& protocol);
