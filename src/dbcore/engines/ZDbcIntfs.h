#pragma once
// The driver layer under the engine connections: one driver per client library, found by
// protocol name in the driver manager; a driver opens connections, a connection runs statements
// and gives forward-only result sets. Every statement a connection runs is reported to the
// manager's logging listeners (the SQL monitor listens there).

#include "uDataFields.h"
#include "uException.h"
#include "uStatementErrorPosition.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

class QIODevice;
#include <vector>

// Errors of the driver layer, database errors of the platform. EZSQLException carries the client
// library's result code and, where the server gives one, the five-character SQL state and the
// place in the statement the server found at fault (editors mark the line from it).
VG_DECLARE_EXCEPTION(EZSQLThrowable, EDatabaseError);

class EZSQLException : public EZSQLThrowable, public IStatementErrorPosition {
 public:
  explicit EZSQLException(const QString& message = QString(), int errorCode = 0,
                          const QString& sqlState = QString())
      : EZSQLThrowable(message), FErrorCode(errorCode), FSQLState(sqlState) {}
  QString ClassName() const override { return QStringLiteral("EZSQLException"); }
  Exception* Clone() const override { return new EZSQLException(*this); }
  int GetErrorCode() const { return FErrorCode; }
  const QString& GetSQLState() const { return FSQLState; }
  // The 1-based character position in the failing statement the server reported; 0 for none.
  int GetStatementPosition() const override { return FStatementPosition; }
  void SetStatementPosition(int value) { FStatementPosition = value; }

 private:
  int FErrorCode;
  QString FSQLState;
  int FStatementPosition = 0;
};

// Errors of the SQLite key, backup and user wrappers; creating over an existing database.
VG_DECLARE_EXCEPTION(EDatabaseEncryptionError, EZSQLThrowable);
VG_DECLARE_EXCEPTION(EDatabaseAlreadyExistsError, EZSQLThrowable);

// "Can not open a Resultset": a statement without result columns was opened as a query.
inline const QString sCanNotOpenResultSet = QStringLiteral("Can not open a Resultset");

// A list of name=value lines (connection properties); names compare without regard to case.
class TZProperties {
 public:
  TZProperties() = default;
  explicit TZProperties(const QStringList& lines) : FLines(lines) {}

  int IndexOfName(const QString& name) const;
  QString Value(const QString& name) const;
  bool Has(const QString& name) const { return IndexOfName(name) >= 0; }
  // Replaces the value of the named line, or adds the line name=value when the name is absent.
  void SetValue(const QString& name, const QString& value);
  void Remove(const QString& name);
  void Clear() { FLines.clear(); }
  const QStringList& Lines() const { return FLines; }
  void SetLines(const QStringList& lines) { FLines = lines; }
  bool operator==(const TZProperties& other) const { return FLines == other.FLines; }

 private:
  QStringList FLines;
};

// What a driver needs to open a connection, carried as fields (never pasted into a URL text, so
// a file name with ";" or "?" reaches the driver as it is).
struct TZConnectionInfo {
  QString Protocol;
  QString HostName;
  int Port = 0;
  QString Database;
  QString User;
  QString Password;
  TZProperties Properties;
};

// Column types of a result set.
enum class TZSQLType {
  stUnknown,
  stBoolean,
  stInteger,
  stLong,
  stDouble,
  stBigDecimal,
  stCurrency,
  stString,
  stDate,
  stTime,
  stTimestamp,
  stGUID,
  stBytes
};

// Categories of the log events a connection reports.
enum class TZLoggingCategory {
  lcConnect,
  lcDisconnect,
  lcTransaction,
  lcExecute,
  lcOther,
  lcPrepStmt,
  lcBindPrepStmt,
  lcExecPrepStmt,
  lcUnprepStmt,
  lcFetch
};

struct TZLoggingEvent {
  TZLoggingCategory Category = TZLoggingCategory::lcOther;
  QString Protocol;
  QString Message;
  int ErrorCode = 0;
  QString Error;  // empty for a success
  QDateTime Timestamp;
};

// Receives log events on the thread that runs the statement.
class IZLoggingListener {
 public:
  virtual ~IZLoggingListener() = default;
  virtual void LogEvent(const TZLoggingEvent& event) = 0;
};

// Whether the text of a non-numeric column reads as true: TRUE, T, Y, YES, ON or 1, any case,
// blanks around ignored. Every driver's GetBoolean falls back to it.
bool ZTextMeansTrue(const QString& text);

// The SQL literal of a Boolean (1 or 0), an integer or a finite float (every digit kept); empty for
// any other value. A float that is not finite raises EZSQLException.
QString ZNumberLiteral(const QVariant& value);

// The digit text of a decimal that the driver holds as a binary float, given the driver's text of
// it: that text when it reads back as the same float, else the shortest text that does (a float's
// printed text may drop digits).
void ZDecimalTextOfFloat(QString& text, double value);

// The form in which the engine keeps a column's values; ReadValue converts each value to it.
enum class TZValueForm : quint8 {
  // What GetValue gives.
  vfNatural,
  // What GetBoolean gives.
  vfBoolean,
  // What GetString gives.
  vfText,
  // What GetBytes gives.
  vfBytes,
  // The digit text of an exact decimal, blanks around dropped: the driver's text, or the shortest
  // text of the value where it is a binary float whose text drops digits.
  vfDecimal,
  // A float: what GetValue gives, integers widened to double.
  vfFloat
};

// Writers of a value into a row slot that keep the slot's storage where they can: a slot that
// already holds a text, bytes or number of the same type is written over in place instead of
// being replaced by a new QVariant. The values are the same as those of the plain constructors.
namespace ZSlot {
// NULL.
inline void SetNull(QVariant& slot) {
  if (slot.isValid()) slot = QVariant();
}
// Text from UTF-8 bytes (invalid sequences as QString::fromUtf8 reads them).
void SetText(QVariant& slot, const char* utf8, qsizetype size);
void SetBytes(QVariant& slot, const char* data, qsizetype size);
inline void SetText(QVariant& slot, QString&& text) {
  slot.setValue(std::move(text));
}
inline void SetBytes(QVariant& slot, QByteArray&& bytes) {
  slot.setValue(std::move(bytes));
}
template <typename T>
inline void SetNumber(QVariant& slot, T value) {
  slot.setValue(value);
}
// Drops the blanks at either end of the text the slot holds.
void TrimText(QVariant& slot);
// The digit text of a decimal from the driver's UTF-8 text, blanks around dropped; where the
// driver also holds the value as a float (asFloat not null), as ZDecimalTextOfFloat gives it.
void SetDecimalText(QVariant& slot, const char* utf8, qsizetype size, const double* asFloat);
}  // namespace ZSlot

// A forward-only result set. Column indexes are 0-based.
class IZResultSet {
 public:
  virtual ~IZResultSet() = default;
  // Moves to the next row; False past the last one.
  virtual bool Next() = 0;
  // 1-based number of the current row; 0 before the first.
  virtual qint64 GetRow() const = 0;
  virtual bool IsAfterLast() const = 0;
  virtual int GetColumnCount() const = 0;
  virtual QString GetColumnName(int column) const = 0;
  // The column's declared type name; empty for an expression.
  virtual QString GetColumnTypeName(int column) const = 0;
  virtual TZSQLType GetColumnType(int column) const = 0;
  // Where the column comes from: table and column name, empty for an expression.
  virtual QString GetTableName(int column) const = 0;
  virtual QString GetOriginColumnName(int column) const = 0;
  virtual bool IsNull(int column) = 0;
  virtual QString GetString(int column) = 0;
  virtual qint64 GetLong(int column) = 0;
  virtual double GetDouble(int column) = 0;
  virtual bool GetBoolean(int column) = 0;
  virtual QByteArray GetBytes(int column) = 0;
  // Whether the column's binary values hold text as UTF-8, which GetString then gives (servers
  // that keep text in binary columns); false in the base.
  virtual bool IsUTF8Binary(int column) const {
    (void)column;
    return false;
  }
  // The value in its column type's natural form; a null QVariant for NULL.
  virtual QVariant GetValue(int column) = 0;
  // The current row's value of a column in a form, into slot (ZSlot: its storage reused where
  // it can be): a null QVariant for NULL. The base reads through IsNull and the getters; drivers
  // read each value with one type check.
  virtual void ReadValue(int column, TZValueForm form, QVariant& slot);
  // The first count columns of the current row into values, column i in forms[i]. Drivers whose
  // client library locks per call read the whole row under one lock.
  virtual void ReadRow(const TZValueForm* forms, QVariant* values, int count) {
    for (int i = 0; i < count; ++i) ReadValue(i, forms[i], values[i]);
  }
  virtual void Close() = 0;
  // Index of the column with that name (case ignored); -1 when none.
  int FindColumn(const QString& name) const;
  // Whether the statement may have returned further results after this one (a procedure call);
  // false in the base.
  virtual bool MayHaveMoreResults() const { return false; }
  // The next result with columns of the same statement, once this one was read to its end; null
  // when there is none. An error of a later statement raises where this result's reading ends.
  virtual std::unique_ptr<IZResultSet> NextResultSet() { return nullptr; }
};

// The description of a result column the drivers read when their statement has run.
struct TZColumnInfo {
  QString Name;
  // The declared type name; empty for an expression.
  QString TypeName;
  // Where the column comes from; empty for an expression.
  QString Table;
  QString Origin;
  TZSQLType Type = TZSQLType::stUnknown;
};

// What the drivers' result sets share: the row position, and the descriptions of their columns
// (TColumn: TZColumnInfo and what a driver keeps besides) with their accessors, which answer an
// empty text or stUnknown for an index out of range. TInterface is the driver's result set
// interface (IZResultSet or an extension of it).
template <typename TColumn = TZColumnInfo, typename TInterface = IZResultSet>
class TZAbstractResultSet : public TInterface {
 public:
  qint64 GetRow() const override { return FRow; }
  bool IsAfterLast() const override { return FAfterLast; }
  int GetColumnCount() const override { return int(FColumns.size()); }
  QString GetColumnName(int column) const override {
    return IsColumnIndex(column) ? FColumns[size_t(column)].Name : QString();
  }
  QString GetColumnTypeName(int column) const override {
    return IsColumnIndex(column) ? FColumns[size_t(column)].TypeName : QString();
  }
  TZSQLType GetColumnType(int column) const override {
    return IsColumnIndex(column) ? FColumns[size_t(column)].Type : TZSQLType::stUnknown;
  }
  QString GetTableName(int column) const override {
    return IsColumnIndex(column) ? FColumns[size_t(column)].Table : QString();
  }
  QString GetOriginColumnName(int column) const override {
    return IsColumnIndex(column) ? FColumns[size_t(column)].Origin : QString();
  }

 protected:
  bool IsColumnIndex(int column) const { return column >= 0 && column < GetColumnCount(); }
  // The check before a value is read: EZSQLException when there is no current row (onRow false)
  // or the column index is out of range.
  void CheckColumn(int column, bool onRow) const {
    if (!onRow) throw EZSQLException(QStringLiteral("The result set has no current row"));
    if (!IsColumnIndex(column))
      throw EZSQLException(QStringLiteral("Column index %1 is out of range").arg(column));
  }

  std::vector<TColumn> FColumns;
  // 1-based number of the current row; 0 before the first.
  qint64 FRow = 0;
  bool FAfterLast = false;
};

// An open connection of one driver.
class IZConnection {
 public:
  virtual ~IZConnection() = default;
  virtual QString GetProtocol() const = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool IsClosed() const = 0;
  // Runs one statement that returns no rows, or a script of several, through the library's own
  // script call; errors raise EZSQLException.
  virtual void ExecuteImmediate(const QString& sql) = 0;
  // Opens one statement as a result set; a statement without result columns raises
  // "Can not open a Resultset" before it runs.
  virtual std::unique_ptr<IZResultSet> ExecuteQuery(const QString& sql, const QVariantList& params = {}) = 0;
  // Runs one statement (rows it returns are read and dropped); answers the affected-row count.
  virtual qint64 ExecuteUpdate(const QString& sql, const QVariantList& params = {}) = 0;
  // Runs one statement with its parameters bound by name (may be null): the result set of a
  // statement with result columns, or null after a statement without, with rowsAffected set.
  virtual std::unique_ptr<IZResultSet> Execute(const QString& sql, const TParams* params,
                                               qint64& rowsAffected) = 0;
  virtual bool GetAutoCommit() const = 0;
  virtual void SetAutoCommit(bool value) = 0;
  virtual void StartTransaction() = 0;
  virtual bool InTransaction() const = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Runs a statement that reads inline data (PostgreSQL COPY ... FROM STDIN) and sends it the
  // stream's bytes from the current position; answers the rows loaded. Drivers without such a
  // protocol raise EZSQLException.
  virtual qint64 CopyFromStream(const QString& sql, QIODevice* stream, int chunkSize);
  // Whether Interrupt can stop a running statement; Interrupt may be called from another thread.
  virtual bool SupportsInterrupt() const { return false; }
  virtual void Interrupt() {}
  virtual QString GetServerVersion() const = 0;
  virtual const TZConnectionInfo& GetInfo() const = 0;
};

// A driver: opens connections for the protocols it names.
class IZDriver {
 public:
  virtual ~IZDriver() = default;
  virtual QStringList GetSupportedProtocols() const = 0;
  // A new connection, already open.
  virtual std::unique_ptr<IZConnection> Connect(const TZConnectionInfo& info) = 0;
};

// The registry of drivers by protocol and the hub of log events.
class TZDriverManager {
 public:
  TZDriverManager();
  ~TZDriverManager();
  TZDriverManager(const TZDriverManager&) = delete;
  TZDriverManager& operator=(const TZDriverManager&) = delete;

  // Drivers are registered and deregistered by instance; the manager owns registered drivers.
  void RegisterDriver(std::unique_ptr<IZDriver> driver);
  void DeregisterDriver(IZDriver* driver);
  // The driver of a protocol (case ignored); null when none is registered.
  IZDriver* GetDriver(const QString& protocol) const;
  // Opens a connection through the protocol's driver; raises when no driver knows the protocol.
  std::unique_ptr<IZConnection> GetConnection(const TZConnectionInfo& info) const;
  QStringList GetProtocols() const;

  void AddLoggingListener(IZLoggingListener* listener);
  void RemoveLoggingListener(IZLoggingListener* listener);
  bool HasLoggingListener() const;
  void LogMessage(TZLoggingCategory category, const QString& protocol, const QString& message);
  void LogError(TZLoggingCategory category, const QString& protocol, const QString& message, int errorCode,
                const QString& error);

 private:
  void Notify(const TZLoggingEvent& event);

  std::vector<std::unique_ptr<IZDriver>> FDrivers;
  mutable std::recursive_mutex FListenerLock;
  std::vector<IZLoggingListener*> FListeners;
};

// The process-wide manager, with every built-in driver registered on first use.
TZDriverManager& DriverManager();
// Registers the drivers this program ships (defined beside the drivers).
void RegisterBuiltInDrivers(TZDriverManager& manager);
