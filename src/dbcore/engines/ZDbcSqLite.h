#pragma once
// The SQLite driver of the driver layer: protocols "sqlite", "sqlite-2.8" and "sqlite-3",
// connections over one database file with keys, attached databases, online backup, user
// management, extension libraries and the creation of a new database.

#include "ZDbcIntfs.h"
#include "ZPlainSqLiteDriver.h"

#include <functional>
#include <mutex>
#include <set>

struct sqlite3_value;
class TZSQLiteResultSet;
class TZSQLitePreparedStatement;
class IZSQLiteConnection;

// A statement compiled once and run again and again with new values: a store that writes many rows
// of one shape skips the parsing and planning of a statement text per row. Values are bound as
// ExecuteUpdate binds its parameters, never spliced into the text.
class IZSQLitePreparedStatement {
 public:
  virtual ~IZSQLitePreparedStatement() = default;
  // The statement's parameters ("?" and named ones), counted as the library numbers them.
  virtual int GetParamCount() const = 0;
  // False once its connection has closed (the statement went with it).
  virtual bool IsOpen() const = 0;
  // Binds values[0 .. count) to the parameters 1 .. count, runs the statement to its end and
  // answers the rows it changed; the statement is ready for the next values afterwards, also after
  // a failure. A failure raises the library's error; a connection closed meanwhile raises.
  virtual qint64 ExecuteUpdate(const QVariant* values, int count) = 0;
};

// Called after every backup step: total and remaining pages; setting cancel stops the backup.
using TZSQLiteBackupProgress =
    std::function<void(IZSQLiteConnection* sender, int total, int remaining, bool& cancel)>;

// The operations a SQLite connection offers beyond the common ones.
class IZSQLiteConnection : public IZConnection {
 public:
  virtual sqlite3* GetConnectionHandle() const = 0;
  // The file is written as a string literal and the alias as a quoted identifier; a key is bound
  // as a parameter and never reaches a log.
  virtual void AttachDatabase(const QString& fileName, const QString& alias, const QString& key) = 0;
  virtual void DetachDatabase(const QString& alias) = 0;
  virtual void EncryptDatabase(const QString& key) = 0;
  virtual void DecryptDatabase() = 0;
  virtual bool IsAutoCommit() const = 0;
  virtual bool SupportsEncryption() const = 0;
  virtual bool SupportsUserAuthentication() const = 0;
  virtual void AddUser(const QString& user, const QString& password, bool isAdmin) = 0;
  virtual void ChangeUser(const QString& user, const QString& password, bool isAdmin) = 0;
  virtual void DeleteUser(const QString& user) = 0;
  // Allows LoadExtension on this connection; never makes load_extension() callable from SQL.
  virtual void EnableLoadExtension(bool on) = 0;
  // Loads an extension library through the C interface; loading is switched on just for the call.
  virtual void LoadExtension(const QString& fileName) = 0;
  // Sets the encoding of a new, empty database and writes its header.
  virtual void InitializeDatabase(const QString& encoding) = 0;
  virtual void Backup(IZSQLiteConnection* destination, const TZSQLiteBackupProgress& progress) = 0;
  virtual void AddBlobTypes(QStringList& types) const = 0;
  virtual QString GetLibraryVersion() const = 0;
  virtual bool GetUseBinaryGUIDs() const = 0;
  virtual int GetDateTimeStorageFormat() const = 0;
  virtual int GetDateStorageFormat() const = 0;
  virtual int GetTimeStorageFormat() const = 0;
  virtual int GetEncodingIndex() const = 0;
  virtual bool GetAllFieldsUnicode() const = 0;
  // One statement compiled for repeated runs (IZSQLitePreparedStatement); it lets go of its
  // compiled form when the connection closes first.
  virtual std::unique_ptr<IZSQLitePreparedStatement> PrepareStatement(const QString& sql) = 0;
};

class TZSQLiteConnection : public IZSQLiteConnection {
 public:
  TZSQLiteConnection(const TZConnectionInfo& info, std::unique_ptr<IZSQLitePlainDriver> plainDriver);
  ~TZSQLiteConnection() override;

  // IZConnection
  QString GetProtocol() const override { return FInfo.Protocol; }
  void Open() override;
  void Close() override;
  bool IsClosed() const override { return FHandle == nullptr; }
  void ExecuteImmediate(const QString& sql) override;
  std::unique_ptr<IZResultSet> ExecuteQuery(const QString& sql, const QVariantList& params = {}) override;
  qint64 ExecuteUpdate(const QString& sql, const QVariantList& params = {}) override;
  std::unique_ptr<IZResultSet> Execute(const QString& sql, const TParams* params,
                                       qint64& rowsAffected) override;
  bool GetAutoCommit() const override { return FAutoCommit; }
  void SetAutoCommit(bool value) override;
  void StartTransaction() override;
  bool InTransaction() const override;
  void Commit() override;
  void Rollback() override;
  bool SupportsInterrupt() const override { return FPlainDriver->SupportsInterrupt(); }
  void Interrupt() override;
  QString GetServerVersion() const override { return GetLibraryVersion(); }
  const TZConnectionInfo& GetInfo() const override { return FInfo; }

  // IZSQLiteConnection
  sqlite3* GetConnectionHandle() const override { return FHandle; }
  void AttachDatabase(const QString& fileName, const QString& alias, const QString& key) override;
  void DetachDatabase(const QString& alias) override;
  void EncryptDatabase(const QString& key) override;
  void DecryptDatabase() override;
  bool IsAutoCommit() const override;
  bool SupportsEncryption() const override { return FPlainDriver->SupportsEncryption(); }
  bool SupportsUserAuthentication() const override { return FPlainDriver->SupportsUserAuthentication(); }
  void AddUser(const QString& user, const QString& password, bool isAdmin) override;
  void ChangeUser(const QString& user, const QString& password, bool isAdmin) override;
  void DeleteUser(const QString& user) override;
  void EnableLoadExtension(bool on) override { FLoadExtensionAllowed = on; }
  void LoadExtension(const QString& fileName) override;
  void InitializeDatabase(const QString& encoding) override;
  void Backup(IZSQLiteConnection* destination, const TZSQLiteBackupProgress& progress) override;
  void AddBlobTypes(QStringList& types) const override;
  QString GetLibraryVersion() const override { return FPlainDriver->LibraryVersion(); }
  bool GetUseBinaryGUIDs() const override { return FUseBinaryGUIDs; }
  int GetDateTimeStorageFormat() const override { return FDateTimeStorageFormat; }
  int GetDateStorageFormat() const override { return FDateStorageFormat; }
  int GetTimeStorageFormat() const override { return FTimeStorageFormat; }
  int GetEncodingIndex() const override { return FEncodingIndex; }
  bool GetAllFieldsUnicode() const override { return FAllFieldsUnicode; }
  std::unique_ptr<IZSQLitePreparedStatement> PrepareStatement(const QString& sql) override;

  IZSQLitePlainDriver* GetPlainDriver() const { return FPlainDriver.get(); }
  TZProperties& Properties() { return FInfo.Properties; }
  // Raises the library's error for a failed result code (0, 100 and 101 are no errors); the
  // statement or action goes to the error log with the code, not into the message.
  void CheckError(int code, TZLoggingCategory category, const QString& logMessage);
  void LogMessage(TZLoggingCategory category, const QString& message);

 private:
  friend class TZSQLiteResultSet;
  friend class TZSQLitePreparedStatement;
  sqlite3_stmt* PrepareOne(const QString& sql, const QString& logText);
  void BindParams(sqlite3_stmt* statement, const QVariantList& params, const QString& logText);
  void BindNamedParams(sqlite3_stmt* statement, const TParams* params, const QString& logText);
  void BindValue(sqlite3_stmt* statement, int index, const QVariant& value, const QString& logText);
  // The library's result code of binding one value.
  int BindValueCode(sqlite3_stmt* statement, int index, const QVariant& value);
  // Steps a statement without result columns to its end, finalizes it, answers the changed rows.
  qint64 RunToEnd(sqlite3_stmt* statement, const QString& sql);
  void CheckOpen() const;
  void ForgetHandle();
  void ReadSettings();
  void Unregister(TZSQLiteResultSet* resultSet);

  TZConnectionInfo FInfo;
  std::unique_ptr<IZSQLitePlainDriver> FPlainDriver;
  sqlite3* FHandle = nullptr;
  // Guards the handle against Interrupt from another thread while the connection closes.
  mutable std::mutex FHandleLock;
  std::set<TZSQLiteResultSet*> FResultSets;
  std::set<TZSQLitePreparedStatement*> FPreparedStatements;
  bool FAutoCommit = true;
  bool FLoadExtensionAllowed = false;
  bool FAllFieldsUnicode = false;
  bool FUseBinaryGUIDs = false;
  int FEncodingIndex = 0;
  int FDateTimeStorageFormat = 0;
  int FDateStorageFormat = 0;
  int FTimeStorageFormat = 0;
  QStringList FBlobTypes;
};

// A forward-only cursor over one prepared statement; values are read from the library as asked.
class TZSQLiteResultSet : public TZAbstractResultSet<> {
 public:
  TZSQLiteResultSet(TZSQLiteConnection* connection, sqlite3_stmt* statement, const QString& sql);
  ~TZSQLiteResultSet() override;

  bool Next() override;
  // A column whose kind is not known yet (an expression before its first value) reads as text.
  TZSQLType GetColumnType(int column) const override;
  bool IsNull(int column) override;
  QString GetString(int column) override;
  qint64 GetLong(int column) override;
  double GetDouble(int column) override;
  bool GetBoolean(int column) override;
  QByteArray GetBytes(int column) override;
  QVariant GetValue(int column) override;
  // One look at the value's storage class decides the read; the row is read under one hold of
  // the connection's mutex (each column call would take it again otherwise). A column keeps any
  // kind of value, and a value of another kind than the form keeps what it is where the form would
  // change it: a BLOB read as text or decimal gives its bytes, and so does text whose bytes are no
  // UTF-8; a BOOLEAN column's value other than 0 and 1 is read as what it is.
  void ReadValue(int column, TZValueForm form, QVariant& slot) override;
  void ReadRow(const TZValueForm* forms, QVariant* values, int count) override;
  void Close() override;

 private:
  friend class TZSQLiteConnection;
  void CheckRow(int column) const;
  // ReadValue once the row is checked and the mutex held.
  void ReadChecked(int column, TZValueForm form, QVariant& slot);
  // The value's text (numbers as the library prints them) into slot.
  void SetTextOf(sqlite3_value* value, QVariant& slot);
  // The value's bytes (a text's in the database encoding) into slot.
  void SetBytesOf(sqlite3_value* value, QVariant& slot);
  void Detach();

  TZSQLiteConnection* FConnection;
  sqlite3_stmt* FStatement;
  QString FSQL;
};

// The driver of the three SQLite protocols; every connection gets a plain driver of its own.
class TZSQLiteDriver : public IZDriver {
 public:
  QStringList GetSupportedProtocols() const override;
  std::unique_ptr<IZConnection> Connect(const TZConnectionInfo& info) override;
  // The SQLite 3 driver for "sqlite-3", the 2.8 driver for "sqlite-2.8" and "sqlite"; initialised.
  std::unique_ptr<IZSQLitePlainDriver> GetPlainDriver(const TZConnectionInfo& info) const;
};

// The SQLite column type of a declared type name; BLOB types are the names in blobTypes.
TZSQLType SQLiteDeclaredType(const QString& declaredType, const QStringList& blobTypes);

// Creates a new database file: raises EDatabaseAlreadyExistsError "Database %s already exists"
// when the file exists, leaving it untouched. The encoding is one of "UTF-8", "UTF-16",
// "UTF-16le", "UTF-16be" or empty; a non-empty key encrypts the new database. A failure removes
// the half-made file.
void CreateSQLiteDatabase(const QString& fileName, const QString& encoding, const QString& key);
