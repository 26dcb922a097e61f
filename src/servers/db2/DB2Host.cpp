/*
 * Presents the ODBC data sources of the driver manager as the reachable DB2 databases, and lists
 * the known server versions. TDB2Host forwards to the shared TDB2PlainDriver for names and to
 * DB2SupportedVersions for versions. A listing opens its own environment handle, sets the ODBC
 * version on it, then walks the sources to the end of the data. A refused call goes through
 * RaiseEnvError, which throws EODBCError.
 */
#include "DB2Host.h"

#include "uODBC.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// Frees an environment handle on every way out.
struct TEnvHandle {
  SQLHENV Handle = SQL_NULL_HENV;
  ~TEnvHandle() {
    if (Handle != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, Handle);
  }
};

[[noreturn]] void RaiseEnvError(SQLHENV env, const QString& action) {
  SQLWCHAR state[6] = {};
  SQLWCHAR message[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  QString text = action;
  QString sqlState;
  // Diagnostics hang on a handle, so a failed allocation, which passes SQL_NULL_HENV, reports the
  // action text alone with an empty SQLSTATE.
  if (env != SQL_NULL_HENV &&
      SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_ENV, env, 1, state, &native, message, 511, &length))) {
    sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
    // The driver manager reports the full message length even when it had to cut the text, so the
    // length is clamped to the 511 characters the buffer can hold.
    text += QStringLiteral(": ") +
            QString::fromUtf16(reinterpret_cast<const char16_t*>(message), std::clamp<int>(length, 0, 511));
  }
  throw EODBCError(text, sqlState, int(native));
}

}  // namespace

TDB2PlainDriver& TDB2PlainDriver::Instance() {
  static TDB2PlainDriver instance;
  return instance;
}

void TDB2PlainDriver::GetDatabaseAliases(QStringList& list) {
  list.clear();
  TEnvHandle env;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env.Handle)))
    RaiseEnvError(SQL_NULL_HENV, QStringLiteral("Cannot open the ODBC driver manager"));
  // ODBC requires the version attribute before the environment is used further; without it the
  // listing below would be refused.
  if (!SQL_SUCCEEDED(
          SQLSetEnvAttr(env.Handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
    RaiseEnvError(env.Handle, QStringLiteral("Cannot open the ODBC driver manager"));
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLWCHAR description[512] = {};
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    const SQLRETURN rc = SQLDataSourcesW(env.Handle, direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLength,
                                         description, 512, &descriptionLength);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) RaiseEnvError(env.Handle, QStringLiteral("Cannot list the ODBC data sources"));
    list.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                   std::clamp<int>(nameLength, 0, SQL_MAX_DSN_LENGTH))
                    .trimmed());
    direction = SQL_FETCH_NEXT;
  }
}

// The flag for connectable databases is ignored: the listing opens no connection that could tell.
void TDB2Host::GetDatabaseNames(QStringList& strings, bool) {
  TDB2PlainDriver::Instance().GetDatabaseAliases(strings);
}

void DB2SupportedVersions(QStringList& names, QList<int>& packed) {
  names.clear();
  packed.clear();
  for (int major : {9, 10, 11}) {
    names.append(QStringLiteral("%1 %2").arg(QStringLiteral("DB2")).arg(major));
    // The major version stands in the millions: 9 gives 9000000, 11 gives 11000000.
    packed.append(major * 1000000);
  }
}

void TDB2Host::GetSupportedVersions(QStringList& versions) {
  QList<int> packed;
  DB2SupportedVersions(versions, packed);
}
