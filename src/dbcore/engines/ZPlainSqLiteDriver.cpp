/*
 * Implements two drivers behind one interface: the SQLite 3 one forwards to the linked library,
 * the 2.8 one refuses work by exception or by the misuse code. Initialize() fills function
 * pointers for the optional entry points by symbol lookup, and the methods that need such a
 * pointer test it first and throw when it is null. The other SQLite 3 calls go straight to
 * libsqlite3 and hand back its answer, so callers check codes for ordinary failures and catch
 * exceptions for absent features. A statement runs from Open() through Prepare(), Step() and
 * Finalize() to Close(); the drivers keep no handle themselves.
 */
#include "ZPlainSqLiteDriver.h"

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// Gives null for a name that no loaded library exports, and that null later marks the feature as
// absent. The cast is unchecked, so T must match the C signature of the named function exactly.
template <typename T>
T Bind(const char* name) {
  // RTLD_DEFAULT searches the program and every library it loaded, so a libsqlite3 built with
  // the encryption or user-authentication extension offers them here.
  return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

QString SQLiteErrorString(int code) {
  // The position in the table is the result code, so entries must keep their order: index 5 is
  // "database is locked", index 21 the text for misuse.
  static const char* const texts[] = {"not an error",
                                      "SQL logic error or missing database",
                                      "internal SQLite implementation flaw",
                                      "access permission denied",
                                      "callback requested query abort",
                                      "database is locked",
                                      "database table is locked",
                                      "out of memory",
                                      "attempt to write a readonly database",
                                      "interrupted",
                                      "disk I/O error",
                                      "database disk image is malformed",
                                      "table or record not found",
                                      "database is full",
                                      "unable to open database file",
                                      "database locking protocol failure",
                                      "table contains no data",
                                      "database schema has changed",
                                      "too much data for one table row",
                                      "constraint failed",
                                      "datatype mismatch",
                                      "library routine called out of sequence",
                                      "kernel lacks large file support",
                                      "authorization denied",
                                      "auxiliary database format error",
                                      "bind index out of range",
                                      "file is encrypted or is not a database"};
  // Codes past the table, such as 100 (a row is ready) or the extended code 2067, get the generic
  // text. The lower bound keeps a negative code from reading before the array.
  if (code >= 0 && code < int(std::size(texts))) return QString::fromLatin1(texts[code]);
  return QStringLiteral("unknown error");
}

int GetSQLiteEncodingIndex(const QString& encoding) {
  if (encoding.compare(u"UTF-16LE", Qt::CaseInsensitive) == 0) return 1;
  if (encoding.compare(u"UTF-16BE", Qt::CaseInsensitive) == 0) return 2;
  // UTF-8 and an unknown name share index 0, so the result alone does not tell a misspelt encoding
  // from UTF-8.
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// TZSQLite3PlainDriver

void TZSQLite3PlainDriver::Initialize() {
  // Each lookup stands alone: a library with the key functions but no user functions leaves just
  // the user pointers null. Until this has run they are all null, and the guarded methods below
  // throw.
  FKey = Bind<TKeyFunc>("sqlite3_key");
  FReKey = Bind<TKeyFunc>("sqlite3_rekey");
  FUserAuthenticate = Bind<TUserAuthFunc>("sqlite3_user_authenticate");
  FUserAdd = Bind<TUserAddFunc>("sqlite3_user_add");
  FUserChange = Bind<TUserAddFunc>("sqlite3_user_change");
  FUserDelete = Bind<TUserDeleteFunc>("sqlite3_user_delete");
  FConfig = Bind<TConfigFunc>("wxsqlite3_config");
}

int TZSQLite3PlainDriver::Key(sqlite3* handle, const QByteArray& key) {
  if (!FKey) throw EDatabaseEncryptionError(sSQLiteNoEncryption);
  // The length is passed in bytes, so a key may contain zero bytes without being cut short.
  return FKey(handle, key.constData(), int(key.size()));
}

int TZSQLite3PlainDriver::ReKey(sqlite3* handle, const QByteArray& key) {
  if (!FReKey) throw EDatabaseEncryptionError(sSQLiteNoEncryption);
  return FReKey(handle, key.constData(), int(key.size()));
}

int TZSQLite3PlainDriver::UserAuthenticate(sqlite3* handle, const QString& user, const QString& password) {
  if (!FUserAuthenticate) throw EDatabaseEncryptionError(sSQLiteNoUserAuthentication);
  // Kept in a variable because both its data and its length are needed. The length counts UTF-8
  // bytes, not characters: a password of one "é" has length 2.
  const QByteArray pw = password.toUtf8();
  // The temporary made from the user name lives until the end of this full expression, which
  // covers the call.
  return FUserAuthenticate(handle, user.toUtf8().constData(), pw.constData(), int(pw.size()));
}

int TZSQLite3PlainDriver::UserAdd(sqlite3* handle, const QString& user, const QString& password,
                                  bool isAdmin) {
  if (!FUserAdd) throw EDatabaseEncryptionError(sSQLiteNoUserAuthentication);
  const QByteArray pw = password.toUtf8();
  // The C function takes the administrator flag as an int, hence the explicit 1 or 0.
  return FUserAdd(handle, user.toUtf8().constData(), pw.constData(), int(pw.size()), isAdmin ? 1 : 0);
}

int TZSQLite3PlainDriver::UserChange(sqlite3* handle, const QString& user, const QString& password,
                                     bool isAdmin) {
  // Tests its own pointer and not that of UserAdd(), since the two functions are looked up
  // separately.
  if (!FUserChange) throw EDatabaseEncryptionError(sSQLiteNoUserAuthentication);
  const QByteArray pw = password.toUtf8();
  return FUserChange(handle, user.toUtf8().constData(), pw.constData(), int(pw.size()), isAdmin ? 1 : 0);
}

int TZSQLite3PlainDriver::UserDelete(sqlite3* handle, const QString& user) {
  if (!FUserDelete) throw EDatabaseEncryptionError(sSQLiteNoUserAuthentication);
  return FUserDelete(handle, user.toUtf8().constData());
}

sqlite3_backup* TZSQLite3PlainDriver::BackupInit(sqlite3* destination, const char* destinationName,
                                                 sqlite3* source, const char* sourceName) {
  // Gives null when the backup cannot start; the library then leaves the error on the destination
  // handle, so ErrorMessage(destination) explains it.
  return sqlite3_backup_init(destination, destinationName, source, sourceName);
}

int TZSQLite3PlainDriver::BackupStep(sqlite3_backup* backup, int pages) {
  // A negative page count copies all remaining pages in one call. The result is 0 while pages are
  // left and 101 when the copy is complete; busy or locked results may be retried with the same
  // backup object.
  return sqlite3_backup_step(backup, pages);
}

int TZSQLite3PlainDriver::BackupFinish(sqlite3_backup* backup) {
  // Releases the backup object even when the copy was not completed, in which case the
  // destination's transaction is rolled back. The pointer must not be used afterwards.
  return sqlite3_backup_finish(backup);
}
int TZSQLite3PlainDriver::BackupPageCount(sqlite3_backup* backup) {
  // This count and the remaining one are refreshed by BackupStep() alone, so they mean nothing
  // before the first step. With 200 pages in total and 50 remaining, 150 are copied.
  return sqlite3_backup_pagecount(backup);
}
int TZSQLite3PlainDriver::BackupRemaining(sqlite3_backup* backup) {
  return sqlite3_backup_remaining(backup);
}

int TZSQLite3PlainDriver::ConfigureCipher(sqlite3* handle, int value) {
  // The cipher setting depends on a pointer of its own, so a library that accepts keys may still
  // throw here.
  if (!FConfig) throw EDatabaseEncryptionError(sSQLiteNoEncryption);
  return FConfig(handle, "cipher", value);
}

int TZSQLite3PlainDriver::Step(sqlite3_stmt* statement) {
  return sqlite3_step(statement);
}

bool TZSQLite3PlainDriver::GetAutoCommit(sqlite3* handle) {
  return sqlite3_get_autocommit(handle) != 0;
}

int TZSQLite3PlainDriver::EnableLoadExtension(sqlite3* handle, bool on) {
  // The database configuration switch covers sqlite3_load_extension() alone; the library's
  // sqlite3_enable_load_extension() would also make load_extension() callable from SQL text.
  int state = 0;
  // The library writes the resulting setting into the last argument, which is not passed on; the
  // caller sees just the result code.
  return sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, on ? 1 : 0, &state);
}

QString TZSQLite3PlainDriver::EncodeBinary(const QByteArray& data) const {
  // Empty data cannot be told from SQL NULL after this: a blob of length zero is written as NULL
  // too.
  if (data.isEmpty()) return QStringLiteral("NULL");
  // Two digits per byte: the bytes 01 AB become x'01ab'.
  return QStringLiteral("x'") + QString::fromLatin1(data.toHex()) + u'\'';
}

int TZSQLite3PlainDriver::Open(const QString& fileName, int flags, sqlite3** handle) {
  // The library takes file names as UTF-8 whatever the system locale. The null last argument
  // selects the default VFS. Even a failed open usually sets the handle, so that its message can
  // be read, and that handle still has to be closed.
  return sqlite3_open_v2(fileName.toUtf8().constData(), handle, flags, nullptr);
}

int TZSQLite3PlainDriver::Close(sqlite3* handle) {
  // With statements not yet finalized, this variant still succeeds and puts off the real release
  // until the last of them is finalized. A null handle does nothing.
  return sqlite3_close_v2(handle);
}

int TZSQLite3PlainDriver::Exec(sqlite3* handle, const QByteArray& sql, QString* error) {
  char* message = nullptr;
  // Runs the statements of the text one after another and stops at the first error. No row
  // callback is given, so rows of a SELECT are discarded.
  const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &message);
  // Written on success as well, so a text left from an earlier call is cleared.
  if (error) *error = message ? QString::fromUtf8(message) : QString();
  // The message belongs to the caller and comes from the library's allocator, so it must be
  // released here, after the copy; freeing null does nothing.
  sqlite3_free(message);
  return rc;
}

QString TZSQLite3PlainDriver::ErrorMessage(sqlite3* handle) {
  // Copied at once, because the library may overwrite or free its text on the next call on the
  // same handle.
  return QString::fromUtf8(sqlite3_errmsg(handle));
}

int TZSQLite3PlainDriver::Prepare(sqlite3* handle, const char* sql, int bytes, sqlite3_stmt** statement,
                                  const char** tail) {
  // A negative byte count reads up to the terminating zero. The tail points into the caller's text
  // at the next statement, so that text must stay alive while the tail is used. Blank text or a
  // lone comment gives success with a null statement.
  return sqlite3_prepare_v2(handle, sql, bytes, statement, tail);
}

int TZSQLite3PlainDriver::Finalize(sqlite3_stmt* statement) {
  // Returns the error of the last failed step again, so a code other than 0 does not mean the
  // release failed.
  return sqlite3_finalize(statement);
}
int TZSQLite3PlainDriver::Reset(sqlite3_stmt* statement) {
  // Makes the statement ready to run again and keeps its bound parameter values.
  return sqlite3_reset(statement);
}
void TZSQLite3PlainDriver::Interrupt(sqlite3* handle) {
  // May be called from another thread than the one running the statement, as long as the handle is
  // not closed meanwhile. The running call then ends with code 9.
  sqlite3_interrupt(handle);
}

int TZSQLite3PlainDriver::BusyTimeout(sqlite3* handle, int milliseconds) {
  return sqlite3_busy_timeout(handle, milliseconds);
}

qint64 TZSQLite3PlainDriver::LastInsertRowId(sqlite3* handle) {
  return sqlite3_last_insert_rowid(handle);
}
int TZSQLite3PlainDriver::Changes(sqlite3* handle) {
  return sqlite3_changes(handle);
}

int TZSQLite3PlainDriver::LoadExtension(sqlite3* handle, const QString& fileName, QString* error) {
  char* message = nullptr;
  // The null entry point lets the library work out the name of the start function itself. Loading
  // fails with an error unless EnableLoadExtension() has allowed it on this handle.
  const int rc = sqlite3_load_extension(handle, fileName.toUtf8().constData(), nullptr, &message);
  if (error) *error = message ? QString::fromUtf8(message) : QString();
  sqlite3_free(message);
  return rc;
}

QString TZSQLite3PlainDriver::LibraryVersion() {
  return QString::fromLatin1(sqlite3_libversion());
}

// ---------------------------------------------------------------------------------------------------
// TZSQLite28PlainDriver

void TZSQLite28PlainDriver::Initialize() {
  // Failing here reports the lack of a client before a caller gets as far as opening a file.
  throw EZSQLException(
      QStringLiteral("SQLite 2.8 databases cannot be opened: no SQLite 2.8 client library is available"));
}

int TZSQLite28PlainDriver::Key(sqlite3*, const QByteArray&) {
  throw EDatabaseEncryptionError(sSQLiteKeyOnlyLocal3);
}

int TZSQLite28PlainDriver::ReKey(sqlite3*, const QByteArray&) {
  throw EDatabaseEncryptionError(sSQLiteKeyOnlyLocal3);
}

int TZSQLite28PlainDriver::UserAuthenticate(sqlite3*, const QString&, const QString&) {
  throw EDatabaseEncryptionError(sSQLiteUserAuthSince38);
}

int TZSQLite28PlainDriver::UserAdd(sqlite3*, const QString&, const QString&, bool) {
  throw EDatabaseEncryptionError(sSQLiteUserAuthSince38);
}

int TZSQLite28PlainDriver::UserChange(sqlite3*, const QString&, const QString&, bool) {
  throw EDatabaseEncryptionError(sSQLiteUserAuthSince38);
}

int TZSQLite28PlainDriver::UserDelete(sqlite3*, const QString&) {
  throw EDatabaseEncryptionError(sSQLiteUserAuthSince38);
}

sqlite3_backup* TZSQLite28PlainDriver::BackupInit(sqlite3*, const char*, sqlite3*, const char*) {
  // The backup refusals use the same exception class as the key refusals, so a handler for that
  // class receives both.
  throw EDatabaseEncryptionError(sSQLiteBackupOnlyLocal3);
}

int TZSQLite28PlainDriver::BackupStep(sqlite3_backup*, int) {
  throw EDatabaseEncryptionError(sSQLiteBackupOnlyLocal3);
}

int TZSQLite28PlainDriver::BackupFinish(sqlite3_backup*) {
  throw EDatabaseEncryptionError(sSQLiteBackupOnlyLocal3);
}

int TZSQLite28PlainDriver::BackupPageCount(sqlite3_backup*) {
  throw EDatabaseEncryptionError(sSQLiteBackupOnlyLocal3);
}

int TZSQLite28PlainDriver::BackupRemaining(sqlite3_backup*) {
  throw EDatabaseEncryptionError(sSQLiteBackupOnlyLocal3);
}

int TZSQLite28PlainDriver::ConfigureCipher(sqlite3*, int) {
  throw EDatabaseEncryptionError(sSQLiteKeyOnlyLocal3);
}

int TZSQLite28PlainDriver::EnableLoadExtension(sqlite3*, bool) {
  throw EZSQLException(sSQLiteExtensionsOnly3);
}

int TZSQLite28PlainDriver::LoadExtension(sqlite3*, const QString&, QString*) {
  throw EZSQLException(sSQLiteExtensionsOnly3);
}

QString TZSQLite28PlainDriver::EncodeBinary(const QByteArray& data) const {
  // The 2.8 library stores text only; bytes travel as a hexadecimal string literal.
  if (data.isEmpty()) return QStringLiteral("NULL");
  // Without the x prefix this is plain text: the bytes 01 AB become '01ab', four characters that
  // the reader has to turn back into bytes.
  return u'\'' + QString::fromLatin1(data.toHex()) + u'\'';
}

int TZSQLite28PlainDriver::Open(const QString&, int, sqlite3** handle) {
  *handle = nullptr;
  // The handle was nulled first, so a caller that ignores the code does not go on with an
  // uninitialized pointer.
  return SQLITE_PLAIN_MISUSE;
}

int TZSQLite28PlainDriver::Exec(sqlite3*, const QByteArray&, QString* error) {
  // Code 21 gives "library routine called out of sequence", the same text ErrorMessage() returns
  // for this driver.
  if (error) *error = SQLiteErrorString(SQLITE_PLAIN_MISUSE);
  return SQLITE_PLAIN_MISUSE;
}

int TZSQLite28PlainDriver::Prepare(sqlite3*, const char*, int, sqlite3_stmt** statement, const char**) {
  *statement = nullptr;
  // The tail pointer is left untouched, so it must not be read after this result.
  return SQLITE_PLAIN_MISUSE;
}
