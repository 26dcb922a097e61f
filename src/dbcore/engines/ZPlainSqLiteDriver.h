/*
 * Declares the abstract driver interface through which SQLite is called, its two implementations
 * and the message texts they throw. Callers run Initialize() first, ask the Supports methods which
 * optional features are present, and then pass their own handles into each call. The SQLite 3
 * class keeps nothing but the function pointers found at initialization, and its Supports answers
 * are null tests on them. The 2.8 class has no state and answers with fixed values or exceptions.
 * Handles, statements and backups belong to the caller, who must release them through the same
 * interface.
 */
#pragma once
// The SQLite client library binding: libsqlite3 as linked at build time, with the optional
// entry points of encrypting and user-authenticating builds (keys, cipher setting, user
// functions) looked up by name at run time and reported as not supported when the library in use
// lacks them.

#include "ZDbcIntfs.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Declared here so that users of this header need not include sqlite3.h; they handle these types
// by pointer alone. The result codes below are repeated for the same reason and must equal the
// library's values.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_backup;

// Result codes the wrappers test.
enum : int { SQLITE_PLAIN_OK = 0, SQLITE_PLAIN_MISUSE = 21, SQLITE_PLAIN_ROW = 100, SQLITE_PLAIN_DONE = 101 };

// Inline, so the source files that include this header share one string object instead of each
// defining its own.
inline const QString sSQLiteKeyOnlyLocal3 =
    QStringLiteral("Password protection is available only for local SQLite 3 databases.");
// Thrown by the four user functions of the 2.8 driver.
inline const QString sSQLiteUserAuthSince38 =
    QStringLiteral("User authentication is available since 3.8 version");
inline const QString sSQLiteBackupOnlyLocal3 =
    QStringLiteral("Online backup is available only for local SQLite 3 databases.");
// Goes out as EZSQLException, unlike the key, user and backup texts, which go out as
// EDatabaseEncryptionError.
inline const QString sSQLiteExtensionsOnly3 =
    QStringLiteral("Extensions are supported only for SQLite 3 databases");
// The library in use was built without the optional entry points.
inline const QString sSQLiteNoEncryption =
    QStringLiteral("Database encryption is not supported by the SQLite library in use");
// Thrown when the one function that a call needs was not found, even if other user functions were.
inline const QString sSQLiteNoUserAuthentication =
    QStringLiteral("User authentication is not supported by the SQLite library in use");

// The text of a SQLite result code (the classic table of codes 0 to 26).
QString SQLiteErrorString(int code);
// "UTF-8", "UTF-16LE", "UTF-16BE" (case ignored) give 0, 1, 2; anything else 0.
int GetSQLiteEncodingIndex(const QString& encoding);

// Result codes pass through unchanged: 0 is success for most calls, while Step() reports 100 or
// 101. Missing optional features are raised as exceptions instead, so both ways of failing must be
// handled.
class IZSQLitePlainDriver {
 public:
  // Virtual, so a driver held through a pointer to this interface is destroyed completely.
  virtual ~IZSQLitePlainDriver() = default;
  virtual QString GetProtocol() const = 0;
  virtual QString GetDescription() const = 0;
  // Loads the library and binds the optional entry points.
  virtual void Initialize() = 0;

  // Accepts a path and does nothing: the library is the one the program was built with.
  virtual void SetLibraryPath(const QString& path) { (void)path; }
  // Ask this before relying on Interrupt(), which in the 2.8 driver does nothing and gives no sign
  // of it.
  virtual bool SupportsInterrupt() const = 0;
  // Belongs directly after Open(), before the first statement reads the file: an encrypted
  // database cannot be read until its key is set.
  virtual int Key(sqlite3* handle, const QByteArray& key) = 0;
  // Changes the key of a database that is already open; an encrypted one must have been unlocked
  // with Key() first.
  virtual int ReKey(sqlite3* handle, const QByteArray& key) = 0;
  virtual bool SupportsEncryption() const = 0;
  // Covers signing in alone. Adding, changing and deleting users depend on separate functions and
  // may still throw when this is true.
  virtual bool SupportsUserAuthentication() const = 0;
  virtual int UserAuthenticate(sqlite3* handle, const QString& user, const QString& password) = 0;
  virtual int UserAdd(sqlite3* handle, const QString& user, const QString& password, bool isAdmin) = 0;
  virtual int UserChange(sqlite3* handle, const QString& user, const QString& password, bool isAdmin) = 0;
  virtual int UserDelete(sqlite3* handle, const QString& user) = 0;
  // The names are those of the databases within each connection: "main", "temp" or the name given
  // in ATTACH. Source and destination must be different connections. A result that is not null
  // must be ended with BackupFinish().
  virtual sqlite3_backup* BackupInit(sqlite3* destination, const char* destinationName, sqlite3* source,
                                     const char* sourceName) = 0;
  virtual int BackupStep(sqlite3_backup* backup, int pages) = 0;
  virtual int BackupFinish(sqlite3_backup* backup) = 0;
  virtual int BackupPageCount(sqlite3_backup* backup) = 0;
  virtual int BackupRemaining(sqlite3_backup* backup) = 0;
  virtual bool SupportsCipherConfiguration() const = 0;
  virtual int ConfigureCipher(sqlite3* handle, int value) = 0;
  // Gives 100 for each row and 101 at the end, so a loop goes on while the result is 100 and
  // treats values other than 101 as errors.
  virtual int Step(sqlite3_stmt* statement) = 0;
  // True means no transaction is open: it turns false after BEGIN and true again after COMMIT or
  // ROLLBACK. Some errors roll back by themselves, so asking is surer than keeping count.
  virtual bool GetAutoCommit(sqlite3* handle) = 0;
  // Allows or forbids loading extension libraries through the C interface only; the SQL function
  // load_extension() stays unavailable either way.
  virtual int EnableLoadExtension(sqlite3* handle, bool on) = 0;
  // "NULL" for no data, else x'...' with the bytes in hexadecimal.
  virtual QString EncodeBinary(const QByteArray& data) const = 0;

  // Thin calls of the library.
  virtual int Open(const QString& fileName, int flags, sqlite3** handle) = 0;
  virtual int Close(sqlite3* handle) = 0;
  virtual int Exec(sqlite3* handle, const QByteArray& sql, QString* error) = 0;
  // Describes the most recent failed call on the handle, so read it before making another call
  // there.
  virtual QString ErrorMessage(sqlite3* handle) = 0;
  // The statement received must be released with Finalize(). For a text of several statements,
  // call again from the tail until nothing is left.
  virtual int Prepare(sqlite3* handle, const char* sql, int bytes, sqlite3_stmt** statement,
                      const char** tail) = 0;
  virtual int Finalize(sqlite3_stmt* statement) = 0;
  virtual int Reset(sqlite3_stmt* statement) = 0;
  virtual void Interrupt(sqlite3* handle) = 0;
  // Sets how long a locked table is waited for before the busy code is returned; zero or less
  // turns waiting off.
  virtual int BusyTimeout(sqlite3* handle, int milliseconds) = 0;
  // Belongs to the connection, not to a statement: another insert on the same handle replaces it.
  // It is 0 when nothing has been inserted yet.
  virtual qint64 LastInsertRowId(sqlite3* handle) = 0;
  // Counts the rows of the latest INSERT, UPDATE or DELETE, without those changed by triggers.
  // Other statements leave the old number standing, so read it right after the change.
  virtual int Changes(sqlite3* handle) = 0;
  virtual int LoadExtension(sqlite3* handle, const QString& fileName, QString* error) = 0;
  virtual QString LibraryVersion() = 0;
  // User-defined functions and aggregates are not offered: 21 (misuse).
  virtual int CreateFunction() { return SQLITE_PLAIN_MISUSE; }
  // Works from the code alone and needs no handle; ErrorMessage() gives the more specific text of
  // a failed call.
  virtual QString GetErrorString(int code) const { return SQLiteErrorString(code); }
};

// libsqlite3.
class TZSQLite3PlainDriver : public IZSQLitePlainDriver {
 public:
  QString GetProtocol() const override { return QStringLiteral("sqlite-3"); }
  QString GetDescription() const override { return QStringLiteral("Native Plain Driver for SQLite 3"); }
  void Initialize() override;

  bool SupportsInterrupt() const override { return true; }
  int Key(sqlite3* handle, const QByteArray& key) override;
  int ReKey(sqlite3* handle, const QByteArray& key) override;
  // False until Initialize() has run. It tests the key function alone; ReKey() checks its own
  // pointer.
  bool SupportsEncryption() const override { return FKey != nullptr; }
  bool SupportsUserAuthentication() const override { return FUserAuthenticate != nullptr; }
  int UserAuthenticate(sqlite3* handle, const QString& user, const QString& password) override;
  int UserAdd(sqlite3* handle, const QString& user, const QString& password, bool isAdmin) override;
  int UserChange(sqlite3* handle, const QString& user, const QString& password, bool isAdmin) override;
  int UserDelete(sqlite3* handle, const QString& user) override;
  sqlite3_backup* BackupInit(sqlite3* destination, const char* destinationName, sqlite3* source,
                             const char* sourceName) override;
  int BackupStep(sqlite3_backup* backup, int pages) override;
  int BackupFinish(sqlite3_backup* backup) override;
  int BackupPageCount(sqlite3_backup* backup) override;
  int BackupRemaining(sqlite3_backup* backup) override;
  // Independent of SupportsEncryption(), as the two rest on different functions.
  bool SupportsCipherConfiguration() const override { return FConfig != nullptr; }
  int ConfigureCipher(sqlite3* handle, int value) override;
  int Step(sqlite3_stmt* statement) override;
  bool GetAutoCommit(sqlite3* handle) override;
  int EnableLoadExtension(sqlite3* handle, bool on) override;
  QString EncodeBinary(const QByteArray& data) const override;

  int Open(const QString& fileName, int flags, sqlite3** handle) override;
  int Close(sqlite3* handle) override;
  int Exec(sqlite3* handle, const QByteArray& sql, QString* error) override;
  QString ErrorMessage(sqlite3* handle) override;
  int Prepare(sqlite3* handle, const char* sql, int bytes, sqlite3_stmt** statement,
              const char** tail) override;
  int Finalize(sqlite3_stmt* statement) override;
  int Reset(sqlite3_stmt* statement) override;
  void Interrupt(sqlite3* handle) override;
  int BusyTimeout(sqlite3* handle, int milliseconds) override;
  qint64 LastInsertRowId(sqlite3* handle) override;
  int Changes(sqlite3* handle) override;
  int LoadExtension(sqlite3* handle, const QString& fileName, QString* error) override;
  QString LibraryVersion() override;

 private:
  using TKeyFunc = int (*)(sqlite3*, const void*, int);
  using TUserAuthFunc = int (*)(sqlite3*, const char*, const char*, int);
  using TUserAddFunc = int (*)(sqlite3*, const char*, const char*, int, int);
  using TUserDeleteFunc = int (*)(sqlite3*, const char*);
  using TConfigFunc = int (*)(sqlite3*, const char*, int);

  // Null means not found. The pointers are set in Initialize() and hold for the library, not for
  // one connection, so one driver object can serve several handles.
  TKeyFunc FKey = nullptr;
  TKeyFunc FReKey = nullptr;
  TUserAuthFunc FUserAuthenticate = nullptr;
  TUserAddFunc FUserAdd = nullptr;
  // Shares the type of FUserAdd because both take user, password, password length and
  // administrator flag.
  TUserAddFunc FUserChange = nullptr;
  TUserDeleteFunc FUserDelete = nullptr;
  TConfigFunc FConfig = nullptr;
};

// SQLite 2.8: no such client library is available on this platform, so the driver cannot open
// a database; its answers for the SQLite 3 features are the errors below.
class TZSQLite28PlainDriver : public IZSQLitePlainDriver {
 public:
  QString GetProtocol() const override { return QStringLiteral("sqlite-2.8"); }
  QString GetDescription() const override { return QStringLiteral("Native Plain Driver for SQLite 2.8"); }
  void Initialize() override;

  bool SupportsInterrupt() const override { return false; }
  int Key(sqlite3*, const QByteArray&) override;
  int ReKey(sqlite3*, const QByteArray&) override;
  // This and the two other feature tests answer false, in step with the exceptions that the
  // matching methods throw.
  bool SupportsEncryption() const override { return false; }
  bool SupportsUserAuthentication() const override { return false; }
  int UserAuthenticate(sqlite3*, const QString&, const QString&) override;
  int UserAdd(sqlite3*, const QString&, const QString&, bool) override;
  int UserChange(sqlite3*, const QString&, const QString&, bool) override;
  int UserDelete(sqlite3*, const QString&) override;
  sqlite3_backup* BackupInit(sqlite3*, const char*, sqlite3*, const char*) override;
  int BackupStep(sqlite3_backup*, int) override;
  int BackupFinish(sqlite3_backup*) override;
  int BackupPageCount(sqlite3_backup*) override;
  int BackupRemaining(sqlite3_backup*) override;
  bool SupportsCipherConfiguration() const override { return false; }
  int ConfigureCipher(sqlite3*, int) override;
  // Being neither 100 nor 101, this ends a row loop at once and reads as an error.
  int Step(sqlite3_stmt*) override { return SQLITE_PLAIN_MISUSE; }
  // With no database open there can be no transaction, so the answer is that none is pending.
  bool GetAutoCommit(sqlite3*) override { return true; }
  int EnableLoadExtension(sqlite3*, bool) override;
  QString EncodeBinary(const QByteArray& data) const override;

  int Open(const QString&, int, sqlite3** handle) override;
  int Close(sqlite3*) override { return SQLITE_PLAIN_MISUSE; }
  int Exec(sqlite3*, const QByteArray&, QString* error) override;
  // A fixed text: the handle is not looked at, so null is fine here.
  QString ErrorMessage(sqlite3*) override { return SQLiteErrorString(SQLITE_PLAIN_MISUSE); }
  int Prepare(sqlite3*, const char*, int, sqlite3_stmt** statement, const char**) override;
  int Finalize(sqlite3_stmt*) override { return SQLITE_PLAIN_MISUSE; }
  int Reset(sqlite3_stmt*) override { return SQLITE_PLAIN_MISUSE; }
  void Interrupt(sqlite3*) override {}
  int BusyTimeout(sqlite3*, int) override { return SQLITE_PLAIN_MISUSE; }
  qint64 LastInsertRowId(sqlite3*) override { return 0; }
  int Changes(sqlite3*) override { return 0; }
  int LoadExtension(sqlite3*, const QString&, QString*) override;
  // A null string, as there is no library whose version could be named.
  QString LibraryVersion() override { return QString(); }
};
