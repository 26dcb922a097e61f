#include "ZDbcSqLite.h"

#include "StringProcs.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const QString kMemoryDatabase = QStringLiteral(":memory:");

QString QuoteIdentifier(const QString& name) {
  QString result = name;
  result.replace(u'"', QStringLiteral("\"\""));
  return u'"' + result + u'"';
}

bool IsYes(const QString& value) {
  return value == u"Y";
}

int ToIntDef(const QString& value, int def) {
  bool ok = false;
  const int result = value.trimmed().toInt(&ok);
  return ok ? result : def;
}

// The encodings a new database can be given, in the spelling of the encoding pragma.
QString CanonicalEncoding(const QString& encoding) {
  static const char* const names[] = {"UTF-8", "UTF-16", "UTF-16le", "UTF-16be"};
  for (const char* name : names)
    if (encoding.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name);
  throw EInvalidArgument(QStringLiteral("Unknown database encoding \"%1\"").arg(encoding));
}

[[noreturn]] void RaiseNoSuchFile(const QString& fileName) {
  throw EZSQLException(QStringLiteral("Database file \"%1\" does not exist").arg(fileName), SQLITE_CANTOPEN);
}

bool FileIsMissing(const QString& fileName) {
  return fileName != kMemoryDatabase && !QFileInfo::exists(fileName);
}

}  // namespace

TZSQLType SQLiteDeclaredType(const QString& declaredType, const QStringList& blobTypes) {
  QString base = declaredType.trimmed().toUpper();
  if (base.isEmpty()) return TZSQLType::stUnknown;
  const qsizetype paren = base.indexOf(u'(');
  if (paren >= 0) base = base.left(paren).trimmed();
  if (blobTypes.contains(base, Qt::CaseInsensitive)) return TZSQLType::stBytes;
  if (base.startsWith(u"BOOL")) return TZSQLType::stBoolean;
  if (base.contains(u"INT")) {
    static const QStringList longNames = {"INTEGER", "BIGINT", "INT8", "INT64", "UNSIGNED BIG INT"};
    return longNames.contains(base) ? TZSQLType::stLong : TZSQLType::stInteger;
  }
  if (base.contains(u"REAL") || base.contains(u"FLOA") || base.contains(u"DOUB")) return TZSQLType::stDouble;
  // Money columns have NUMERIC affinity as well and keep any 64-bit integer: read as exact decimals,
  // not through a double, which would drop the last digits of a whole number beyond 2^53.
  if (base == u"NUMERIC" || base == u"DECIMAL" || base == u"MONEY" || base == u"CURRENCY")
    return TZSQLType::stBigDecimal;
  if (base == u"DATE") return TZSQLType::stDate;
  if (base == u"TIME") return TZSQLType::stTime;
  if (base == u"DATETIME" || base == u"TIMESTAMP") return TZSQLType::stTimestamp;
  return TZSQLType::stString;
}

// ---------------------------------------------------------------------------------------------------
// TZSQLitePreparedStatement

namespace {

// The text in UTF-8 into out, over the storage out already holds where it has room: a statement run
// for row after row binds each text from its parameter's buffer without allocating one per value.
// The bytes are those QString::toUtf8 gives, a surrogate without its other half too (as '?'), so a
// value is stored the same whichever way it was bound.
void EncodeUTF8(const QString& text, QByteArray& out) {
  const qsizetype size = text.size();
  // At most three bytes for each UTF-16 unit (a pair of them takes four). A long text bound
  // earlier does not keep its storage for the short ones after it.
  const qsizetype room = size * 3;
  if (out.capacity() > 2 * room + 4096) out.clear();
  out.resize(room);
  auto* to = reinterpret_cast<unsigned char*>(out.data());
  const auto* from = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < size; ++i) {
    // Eight ASCII units at a time (most of what a database holds): every unit below 0x80.
    if (i + 8 <= size) {
      std::uint64_t first = 0, second = 0;
      std::memcpy(&first, from + i, sizeof first);
      std::memcpy(&second, from + i + 4, sizeof second);
      if (((first | second) & 0xFF80FF80FF80FF80ull) == 0) {
        for (int k = 0; k < 8; ++k) to[k] = static_cast<unsigned char>(from[i + k]);
        to += 8;
        i += 7;
        continue;
      }
    }
    const char32_t u = from[i];
    if (u < 0x80) {
      *to++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *to++ = static_cast<unsigned char>(0xC0 | (u >> 6));
      *to++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(from[i + 1])) {
      const char32_t c = QChar::surrogateToUcs4(char16_t(u), from[++i]);
      *to++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *to++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *to++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *to++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (QChar::isSurrogate(u)) {
      *to++ = '?';
    } else {
      *to++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *to++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *to++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
  out.truncate(reinterpret_cast<char*>(to) - out.data());
  // A long text gives back the room it did not take (an ASCII document takes a third of it) before
  // the statement runs with it.
  if (out.capacity() > 2 * out.size() + 4096) out.squeeze();
}

}  // namespace

class TZSQLitePreparedStatement : public IZSQLitePreparedStatement {
 public:
  TZSQLitePreparedStatement(TZSQLiteConnection* connection, sqlite3_stmt* statement, const QString& sql)
      : FConnection(connection), FStatement(statement), FSQL(sql), FDatabase(connection->GetInfo().Database) {
    connection->FPreparedStatements.insert(this);
  }
  ~TZSQLitePreparedStatement() override {
    if (!FConnection) return;
    FConnection->FPreparedStatements.erase(this);
    Forget();
  }

  int GetParamCount() const override { return FStatement ? sqlite3_bind_parameter_count(FStatement) : 0; }
  bool IsOpen() const override { return FStatement != nullptr; }
  qint64 ExecuteUpdate(const QVariant* values, int count) override;
  // The connection closes: the compiled statement goes with it.
  void Forget() {
    if (FStatement) FConnection->GetPlainDriver()->Finalize(FStatement);
    FStatement = nullptr;
    FConnection = nullptr;
  }

 private:
  // Ready for the next run: the step state and every binding cleared. A parameter's UTF-8 buffer
  // keeps its storage for the next row only while that is small: a statement lives as long as its
  // table's writer, and the buffers of a few documents (three bytes of room for each character)
  // would stay pinned for the rest of the run, for each parameter of each statement that bound one.
  void Clear() {
    FConnection->GetPlainDriver()->Reset(FStatement);
    sqlite3_clear_bindings(FStatement);
    for (QByteArray& text : FTexts)
      if (text.capacity() > kKeptTextBytes) text = QByteArray();
  }

  static constexpr qsizetype kKeptTextBytes = 4096;

  // Binds one value without copying it: the caller's values and the texts converted here outlive
  // the step, after which Clear lets go of them.
  int BindValue(int index, const QVariant& value);

  TZSQLiteConnection* FConnection;
  sqlite3_stmt* FStatement;
  QString FSQL;
  QString FDatabase;
  // The UTF-8 texts of the values being bound, by parameter.
  std::vector<QByteArray> FTexts;
};

int TZSQLitePreparedStatement::BindValue(int index, const QVariant& value) {
  if (value.isNull()) return sqlite3_bind_null(FStatement, index);
  switch (value.typeId()) {
    case QMetaType::QByteArray: {
      const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
      return sqlite3_bind_blob64(FStatement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_STATIC);
    }
    case QMetaType::QString: {
      QByteArray& text = FTexts[size_t(index - 1)];
      EncodeUTF8(*static_cast<const QString*>(value.constData()), text);
      return sqlite3_bind_text64(FStatement, index, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_STATIC, SQLITE_UTF8);
    }
    default:
      return FConnection->BindValueCode(FStatement, index, value);
  }
}

qint64 TZSQLitePreparedStatement::ExecuteUpdate(const QVariant* values, int count) {
  if (!FStatement)
    throw EZSQLException(QStringLiteral("The connection to \"%1\" is closed").arg(FDatabase), SQLITE_MISUSE);
  if (count != sqlite3_bind_parameter_count(FStatement)) {
    const QString message = QStringLiteral("SQL Error: %1 values for the %2 parameters of the statement")
                                .arg(count)
                                .arg(sqlite3_bind_parameter_count(FStatement));
    DriverManager().LogError(TZLoggingCategory::lcBindPrepStmt, FConnection->GetProtocol(), FSQL,
                             SQLITE_RANGE, message);
    throw EZSQLException(message, SQLITE_RANGE);
  }
  if (FTexts.size() < size_t(count)) FTexts.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int rc = BindValue(i + 1, values[i]);
    if (rc != SQLITE_OK) {
      Clear();
      FConnection->CheckError(rc, TZLoggingCategory::lcBindPrepStmt, FSQL);
    }
  }
  IZSQLitePlainDriver* driver = FConnection->GetPlainDriver();
  sqlite3* handle = FConnection->GetConnectionHandle();
  const qint64 before = sqlite3_total_changes64(handle);
  int rc;
  do {
    rc = driver->Step(FStatement);
  } while (rc == SQLITE_ROW);
  if (rc != SQLITE_DONE) {
    // The message belongs to the failed step; resetting does not clear it.
    QString error = driver->ErrorMessage(handle);
    Clear();
    if (error.isEmpty()) error = driver->GetErrorString(rc);
    const QString message = QStringLiteral("SQL Error: %1").arg(error);
    DriverManager().LogError(TZLoggingCategory::lcExecPrepStmt, FConnection->GetProtocol(), FSQL, rc,
                             message);
    throw EZSQLException(message, rc);
  }
  Clear();
  FConnection->LogMessage(TZLoggingCategory::lcExecPrepStmt, FSQL);
  return sqlite3_total_changes64(handle) > before ? driver->Changes(handle) : 0;
}

// ---------------------------------------------------------------------------------------------------
// TZSQLiteConnection

TZSQLiteConnection::TZSQLiteConnection(const TZConnectionInfo& info,
                                       std::unique_ptr<IZSQLitePlainDriver> plainDriver)
    : FInfo(info), FPlainDriver(std::move(plainDriver)) {}

TZSQLiteConnection::~TZSQLiteConnection() {
  try {
    Close();
  } catch (...) {
  }
}

void TZSQLiteConnection::LogMessage(TZLoggingCategory category, const QString& message) {
  DriverManager().LogMessage(category, FInfo.Protocol, message);
}

void TZSQLiteConnection::CheckError(int code, TZLoggingCategory category, const QString& logMessage) {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
  QString error = FHandle ? FPlainDriver->ErrorMessage(FHandle) : QString();
  if (error.isEmpty() || error == SQLiteErrorString(0)) error = FPlainDriver->GetErrorString(code);
  const QString message = QStringLiteral("SQL Error: %1").arg(error);
  DriverManager().LogError(category, FInfo.Protocol, logMessage, code, message);
  throw EZSQLException(message, code);
}

void TZSQLiteConnection::CheckOpen() const {
  if (!FHandle)
    throw EZSQLException(QStringLiteral("The connection to \"%1\" is closed").arg(FInfo.Database));
}

void TZSQLiteConnection::Open() {
  if (FHandle) return;
  const QString& database = FInfo.Database;
  const QString logText = QStringLiteral("CONNECT TO \"%1\" AS USER \"%2\"").arg(database, FInfo.User);
  auto fail = [&](const QString& message, int code) {
    DriverManager().LogError(TZLoggingCategory::lcConnect, FInfo.Protocol, logText, code, message);
    throw EZSQLException(message, code);
  };
  // A database that is not there is never made on the way: a mistyped source path would
  // otherwise open as an empty database. Creating one is CreateSQLiteDatabase's.
  if (database.isEmpty()) fail(QStringLiteral("No database file is given"), SQLITE_CANTOPEN);
  if (FileIsMissing(database))
    fail(QStringLiteral("Database file \"%1\" does not exist").arg(database), SQLITE_CANTOPEN);

  const bool readOnly = IsYes(FInfo.Properties.Value(QStringLiteral("READ_ONLY")));
  sqlite3* handle = nullptr;
  const int rc =
      FPlainDriver->Open(database, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, &handle);
  if (!handle || rc != SQLITE_OK) {
    const QString error = handle ? FPlainDriver->ErrorMessage(handle) : FPlainDriver->GetErrorString(rc);
    if (handle) FPlainDriver->Close(handle);
    fail(QStringLiteral("SQL Error: %1: \"%2\"").arg(error, database),
         rc == SQLITE_OK ? SQLITE_CANTOPEN : rc);
  }
  {
    std::lock_guard lock(FHandleLock);
    FHandle = handle;
  }
  LogMessage(TZLoggingCategory::lcConnect, logText);
  try {
    // Libraries with the cipher extension get their cipher set; others have nothing to set.
    if (FPlainDriver->SupportsCipherConfiguration()) {
      QString ignored;
      FPlainDriver->Exec(FHandle, "SELECT wxsqlite3_config('cipher', 'ldd814eor')", &ignored);
    }
    const QString key = FInfo.Properties.Value(QStringLiteral("DATABASE_KEY"));
    if (!key.isEmpty())
      CheckError(FPlainDriver->Key(FHandle, key.toUtf8()), TZLoggingCategory::lcConnect, logText);
    if (FPlainDriver->SupportsUserAuthentication())
      CheckError(FPlainDriver->UserAuthenticate(FHandle, FInfo.User, FInfo.Password),
                 TZLoggingCategory::lcConnect, logText);
    ExecuteImmediate(QStringLiteral("PRAGMA show_datatypes = ON"));
    ReadSettings();
    if (!FAutoCommit) StartTransaction();
  } catch (...) {
    ForgetHandle();
    throw;
  }
}

void TZSQLiteConnection::ReadSettings() {
  const TZProperties& p = FInfo.Properties;
  FAllFieldsUnicode = IsYes(p.Value(QStringLiteral("ALLFIELDSUNICODE")));
  {
    auto rs = ExecuteQuery(QStringLiteral("PRAGMA encoding"));
    FEncodingIndex = rs->Next() ? GetSQLiteEncodingIndex(rs->GetString(0)) : 0;
  }
  FUseBinaryGUIDs = IsYes(p.Value(QStringLiteral("USE_BINARY_GUIDS")));
  FDateTimeStorageFormat = ToIntDef(p.Value(QStringLiteral("DATE_TIME_STORAGE_FORMAT")), 0);
  FDateStorageFormat = ToIntDef(p.Value(QStringLiteral("DATE_STORAGE_FORMAT")), 0);
  FTimeStorageFormat = ToIntDef(p.Value(QStringLiteral("TIME_STORAGE_FORMAT")), 0);
  FBlobTypes.clear();
  AddBlobTypes(FBlobTypes);
}

void TZSQLiteConnection::ForgetHandle() {
  for (TZSQLiteResultSet* rs : FResultSets) {
    if (rs->FStatement) FPlainDriver->Finalize(rs->FStatement);
    rs->FStatement = nullptr;
    rs->FConnection = nullptr;
  }
  FResultSets.clear();
  for (TZSQLitePreparedStatement* prepared : FPreparedStatements) prepared->Forget();
  FPreparedStatements.clear();
  std::lock_guard lock(FHandleLock);
  if (FHandle) FPlainDriver->Close(FHandle);
  FHandle = nullptr;
}

void TZSQLiteConnection::Close() {
  if (!FHandle) return;
  ForgetHandle();
  LogMessage(TZLoggingCategory::lcDisconnect, QStringLiteral("DISCONNECT FROM \"%1\"").arg(FInfo.Database));
}

void TZSQLiteConnection::Unregister(TZSQLiteResultSet* resultSet) {
  FResultSets.erase(resultSet);
}

void TZSQLiteConnection::ExecuteImmediate(const QString& sql) {
  CheckOpen();
  QString error;
  const int rc = FPlainDriver->Exec(FHandle, sql.toUtf8(), &error);
  if (rc != SQLITE_OK) {
    if (error.isEmpty()) error = FPlainDriver->GetErrorString(rc);
    const QString message = QStringLiteral("SQL Error: %1").arg(error);
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, rc, message);
    throw EZSQLException(message, rc);
  }
  LogMessage(TZLoggingCategory::lcExecute, sql);
}

int TZSQLiteConnection::BindValueCode(sqlite3_stmt* statement, int index, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(statement, index);
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
      return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
      const QByteArray text = v.toString().toUtf8();
      return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
}

void TZSQLiteConnection::BindValue(sqlite3_stmt* statement, int index, const QVariant& v,
                                   const QString& logText) {
  const int rc = BindValueCode(statement, index, v);
  if (rc != SQLITE_OK) {
    FPlainDriver->Finalize(statement);
    CheckError(rc, TZLoggingCategory::lcBindPrepStmt, logText);
  }
}

void TZSQLiteConnection::BindParams(sqlite3_stmt* statement, const QVariantList& params,
                                    const QString& logText) {
  for (int i = 0; i < params.size(); ++i) BindValue(statement, i + 1, params.at(i), logText);
}

void TZSQLiteConnection::BindNamedParams(sqlite3_stmt* statement, const TParams* params,
                                         const QString& logText) {
  // Every parameter of the statement takes a value of the list, found by its name: the library
  // knows the name with its prefix, in the spelling of the text, and names compare without regard
  // to case, as parameter lists do. One left without a value ("?", "@name" nobody asked for, or
  // a list that has not got it) fails the statement: the library would take it as NULL and write
  // that into the rows.
  const int count = sqlite3_bind_parameter_count(statement);
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(statement, index);
    const TParam* value = nullptr;
    for (int i = 0; name && params && !value && i < params->Count(); ++i)
      if (QString::fromUtf8(name + 1).compare(params->Items(i)->Name(), Qt::CaseInsensitive) == 0)
        value = params->Items(i);
    if (!value) {
      // The name belongs to the statement: it is read before the statement goes.
      const QString message = QStringLiteral("SQL Error: the parameter %1 of the statement has no value")
                                  .arg(name ? QString::fromUtf8(name) : QStringLiteral("?%1").arg(index));
      FPlainDriver->Finalize(statement);
      DriverManager().LogError(TZLoggingCategory::lcBindPrepStmt, FInfo.Protocol, logText, SQLITE_RANGE,
                               message);
      throw EZSQLException(message, SQLITE_RANGE);
    }
    BindValue(statement, index, value->Value(), logText);
  }
}

sqlite3_stmt* TZSQLiteConnection::PrepareOne(const QString& sql, const QString& logText) {
  CheckOpen();
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  CheckError(FPlainDriver->Prepare(FHandle, utf8.constData(), int(utf8.size()), &statement, &tail),
             TZLoggingCategory::lcExecute, logText);
  // The library compiles the first statement only; a second one in the text would silently be
  // left out, so it is an error (scripts run through a batch).
  const qsizetype rest = utf8.constData() + utf8.size() - tail;
  if (statement && tail && rest > 0) {
    sqlite3_stmt* next = nullptr;
    const int rc = FPlainDriver->Prepare(FHandle, tail, int(rest), &next, nullptr);
    if (next || rc != SQLITE_OK) {
      if (next) FPlainDriver->Finalize(next);
      FPlainDriver->Finalize(statement);
      const QString message =
          QStringLiteral("SQL Error: the text holds more than one statement; run it as a script");
      DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, logText, SQLITE_MISUSE, message);
      throw EZSQLException(message, SQLITE_MISUSE);
    }
  }
  return statement;
}

std::unique_ptr<IZResultSet> TZSQLiteConnection::ExecuteQuery(const QString& sql,
                                                              const QVariantList& params) {
  sqlite3_stmt* statement = PrepareOne(sql, sql);
  if (!statement || sqlite3_column_count(statement) == 0) {
    if (statement) FPlainDriver->Finalize(statement);
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, 0, sCanNotOpenResultSet);
    throw EZSQLException(sCanNotOpenResultSet);
  }
  BindParams(statement, params, sql);
  LogMessage(TZLoggingCategory::lcExecute, sql);
  return std::make_unique<TZSQLiteResultSet>(this, statement, sql);
}

qint64 TZSQLiteConnection::ExecuteUpdate(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* statement = PrepareOne(sql, sql);
  if (!statement) return 0;
  BindParams(statement, params, sql);
  return RunToEnd(statement, sql);
}

std::unique_ptr<IZResultSet> TZSQLiteConnection::Execute(const QString& sql, const TParams* params,
                                                         qint64& rowsAffected) {
  rowsAffected = -1;
  sqlite3_stmt* statement = PrepareOne(sql, sql);
  if (!statement) {
    rowsAffected = 0;
    return nullptr;
  }
  BindNamedParams(statement, params, sql);
  if (sqlite3_column_count(statement) == 0) {
    rowsAffected = RunToEnd(statement, sql);
    return nullptr;
  }
  LogMessage(TZLoggingCategory::lcExecute, sql);
  return std::make_unique<TZSQLiteResultSet>(this, statement, sql);
}

std::unique_ptr<IZSQLitePreparedStatement> TZSQLiteConnection::PrepareStatement(const QString& sql) {
  sqlite3_stmt* statement = PrepareOne(sql, sql);
  if (!statement) {
    const QString message = QStringLiteral("SQL Error: the text holds no statement");
    DriverManager().LogError(TZLoggingCategory::lcPrepStmt, FInfo.Protocol, sql, SQLITE_MISUSE, message);
    throw EZSQLException(message, SQLITE_MISUSE);
  }
  LogMessage(TZLoggingCategory::lcPrepStmt, sql);
  return std::make_unique<TZSQLitePreparedStatement>(this, statement, sql);
}

qint64 TZSQLiteConnection::RunToEnd(sqlite3_stmt* statement, const QString& sql) {
  const qint64 before = sqlite3_total_changes64(FHandle);
  int rc;
  do {
    rc = FPlainDriver->Step(statement);
  } while (rc == SQLITE_ROW);
  if (rc != SQLITE_DONE) {
    // The message belongs to the failed step; finalizing does not clear it.
    QString error = FPlainDriver->ErrorMessage(FHandle);
    FPlainDriver->Finalize(statement);
    if (error.isEmpty()) error = FPlainDriver->GetErrorString(rc);
    const QString message = QStringLiteral("SQL Error: %1").arg(error);
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, rc, message);
    throw EZSQLException(message, rc);
  }
  FPlainDriver->Finalize(statement);
  LogMessage(TZLoggingCategory::lcExecute, sql);
  // sqlite3_changes keeps the count of the last data change, which a DDL statement leaves as it
  // was; the total count tells whether this statement changed rows at all.
  return sqlite3_total_changes64(FHandle) > before ? FPlainDriver->Changes(FHandle) : 0;
}

void TZSQLiteConnection::SetAutoCommit(bool value) {
  if (value == FAutoCommit) return;
  FAutoCommit = value;
  if (!FHandle) return;
  if (value && InTransaction())
    Commit();
  else if (!value && !InTransaction())
    StartTransaction();
}

void TZSQLiteConnection::StartTransaction() {
  CheckOpen();
  ExecuteImmediate(QStringLiteral("BEGIN TRANSACTION"));
}

bool TZSQLiteConnection::InTransaction() const {
  return FHandle && !FPlainDriver->GetAutoCommit(FHandle);
}

bool TZSQLiteConnection::IsAutoCommit() const {
  return !FHandle || FPlainDriver->GetAutoCommit(FHandle);
}

void TZSQLiteConnection::Commit() {
  CheckOpen();
  ExecuteImmediate(QStringLiteral("COMMIT TRANSACTION"));
  if (!FAutoCommit) StartTransaction();
}

void TZSQLiteConnection::Rollback() {
  CheckOpen();
  ExecuteImmediate(QStringLiteral("ROLLBACK TRANSACTION"));
  if (!FAutoCommit) StartTransaction();
}

void TZSQLiteConnection::Interrupt() {
  std::lock_guard lock(FHandleLock);
  if (FHandle && FPlainDriver->SupportsInterrupt()) FPlainDriver->Interrupt(FHandle);
}

void TZSQLiteConnection::AttachDatabase(const QString& fileName, const QString& alias, const QString& key) {
  CheckOpen();
  // ATTACH would create a missing file, as an open would.
  if (!fileName.isEmpty() && FileIsMissing(fileName)) RaiseNoSuchFile(fileName);
  QString sql =
      QStringLiteral("ATTACH DATABASE %1 AS %2").arg(QuoteSQLString(fileName), QuoteIdentifier(alias));
  QVariantList params;
  if (!key.isEmpty()) {
    // A library without encryption parses KEY and ignores it, which would attach the file as
    // plain data while the user believes it keyed.
    if (!FPlainDriver->SupportsEncryption()) throw EDatabaseEncryptionError(sSQLiteNoEncryption);
    sql += QStringLiteral(" KEY ?");
    params.append(key);
  }
  ExecuteUpdate(sql, params);
}

void TZSQLiteConnection::DetachDatabase(const QString& alias) {
  ExecuteUpdate(QStringLiteral("DETACH DATABASE %1").arg(QuoteSQLString(alias)));
}

void TZSQLiteConnection::EncryptDatabase(const QString& key) {
  CheckOpen();
  CheckError(FPlainDriver->ReKey(FHandle, key.toUtf8()), TZLoggingCategory::lcExecute,
             QStringLiteral("Database encryption"));
  LogMessage(TZLoggingCategory::lcExecute,
             QStringLiteral("Database %1 encrypted successfully").arg(FInfo.Database));
  FInfo.Properties.SetValue(QStringLiteral("DATABASE_KEY"), key);
}

void TZSQLiteConnection::DecryptDatabase() {
  EncryptDatabase(QString());
}

void TZSQLiteConnection::AddUser(const QString& user, const QString& password, bool isAdmin) {
  CheckOpen();
  CheckError(FPlainDriver->UserAdd(FHandle, user, password, isAdmin), TZLoggingCategory::lcOther,
             QStringLiteral("Add user \"%1\"").arg(user));
}

void TZSQLiteConnection::ChangeUser(const QString& user, const QString& password, bool isAdmin) {
  CheckOpen();
  CheckError(FPlainDriver->UserChange(FHandle, user, password, isAdmin), TZLoggingCategory::lcOther,
             QStringLiteral("Change user \"%1\"").arg(user));
}

void TZSQLiteConnection::DeleteUser(const QString& user) {
  CheckOpen();
  CheckError(FPlainDriver->UserDelete(FHandle, user), TZLoggingCategory::lcOther,
             QStringLiteral("Delete user \"%1\"").arg(user));
}

void TZSQLiteConnection::LoadExtension(const QString& fileName) {
  CheckOpen();
  const QString logText = QStringLiteral("Load extension \"%1\"").arg(fileName);
  if (!FLoadExtensionAllowed) {
    const QString message = QStringLiteral("Loading extensions is not enabled on this connection");
    DriverManager().LogError(TZLoggingCategory::lcOther, FInfo.Protocol, logText, SQLITE_MISUSE, message);
    throw EZSQLException(message, SQLITE_MISUSE);
  }
  CheckError(FPlainDriver->EnableLoadExtension(FHandle, true), TZLoggingCategory::lcOther, logText);
  QString error;
  const int rc = FPlainDriver->LoadExtension(FHandle, fileName, &error);
  FPlainDriver->EnableLoadExtension(FHandle, false);
  if (rc != SQLITE_OK) {
    if (error.isEmpty()) error = FPlainDriver->GetErrorString(rc);
    const QString message = QStringLiteral("SQL Error: %1").arg(error);
    DriverManager().LogError(TZLoggingCategory::lcOther, FInfo.Protocol, logText, rc, message);
    throw EZSQLException(message, rc);
  }
  LogMessage(TZLoggingCategory::lcOther, logText);
}

void TZSQLiteConnection::InitializeDatabase(const QString& encoding) {
  CheckOpen();
  if (!encoding.isEmpty())
    ExecuteImmediate(QStringLiteral("PRAGMA encoding = \"%1\"").arg(CanonicalEncoding(encoding)));
  ExecuteImmediate(QStringLiteral("create table t1(f1 integer)"));
  ExecuteImmediate(QStringLiteral("drop table t1"));
  ReadSettings();
}

void TZSQLiteConnection::Backup(IZSQLiteConnection* destination, const TZSQLiteBackupProgress& progress) {
  CheckOpen();
  const QString action = QStringLiteral("Database backup");
  if (!destination || !destination->GetConnectionHandle())
    throw EZSQLException(QStringLiteral("The backup destination is not connected"));
  sqlite3* target = destination->GetConnectionHandle();
  sqlite3_backup* backup = FPlainDriver->BackupInit(target, "main", FHandle, "main");
  if (!backup) {
    const int code = sqlite3_errcode(target);
    const QString message = QStringLiteral("SQL Error: %1").arg(FPlainDriver->ErrorMessage(target));
    DriverManager().LogError(TZLoggingCategory::lcOther, FInfo.Protocol, action, code, message);
    throw EZSQLException(message, code);
  }
  try {
    int rc;
    do {
      rc = FPlainDriver->BackupStep(backup, 5);
      if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        const QString message = QStringLiteral("SQL Error: %1").arg(FPlainDriver->GetErrorString(rc));
        DriverManager().LogError(TZLoggingCategory::lcOther, FInfo.Protocol, action, rc, message);
        throw EZSQLException(message, rc);
      }
      if (progress) {
        bool cancel = false;
        progress(this, FPlainDriver->BackupPageCount(backup), FPlainDriver->BackupRemaining(backup), cancel);
        if (cancel) break;
      }
    } while (rc == SQLITE_OK);
  } catch (...) {
    FPlainDriver->BackupFinish(backup);
    throw;
  }
  FPlainDriver->BackupFinish(backup);
}

void TZSQLiteConnection::AddBlobTypes(QStringList& types) const {
  types.append(QStringLiteral("BLOB"));
  if (FUseBinaryGUIDs) types.append(QStringLiteral("GUID"));
}

// ---------------------------------------------------------------------------------------------------
// TZSQLiteResultSet

TZSQLiteResultSet::TZSQLiteResultSet(TZSQLiteConnection* connection, sqlite3_stmt* statement,
                                     const QString& sql)
    : FConnection(connection), FStatement(statement), FSQL(sql) {
  connection->FResultSets.insert(this);
  const int count = sqlite3_column_count(statement);
  FColumns.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    TZColumnInfo& c = FColumns[size_t(i)];
    c.Name = QString::fromUtf8(sqlite3_column_name(statement, i));
    c.TypeName = QString::fromUtf8(sqlite3_column_decltype(statement, i));
    c.Table = QString::fromUtf8(sqlite3_column_table_name(statement, i));
    c.Origin = QString::fromUtf8(sqlite3_column_origin_name(statement, i));
    c.Type = SQLiteDeclaredType(c.TypeName, connection->FBlobTypes);
  }
}

TZSQLiteResultSet::~TZSQLiteResultSet() {
  Close();
}

void TZSQLiteResultSet::Detach() {
  if (FStatement && FConnection) FConnection->GetPlainDriver()->Finalize(FStatement);
  FStatement = nullptr;
  if (FConnection) FConnection->Unregister(this);
  FConnection = nullptr;
}

void TZSQLiteResultSet::Close() {
  Detach();
}

bool TZSQLiteResultSet::Next() {
  if (!FStatement || FAfterLast) return false;
  const int rc = FConnection->GetPlainDriver()->Step(FStatement);
  if (rc == SQLITE_ROW) {
    if (++FRow == 1) {
      // Expressions declare no type: the first row's storage class decides.
      for (int i = 0; i < GetColumnCount(); ++i) {
        TZColumnInfo& c = FColumns[size_t(i)];
        if (c.Type != TZSQLType::stUnknown) continue;
        switch (sqlite3_column_type(FStatement, i)) {
          case SQLITE_INTEGER:
            c.Type = TZSQLType::stLong;
            break;
          case SQLITE_FLOAT:
            c.Type = TZSQLType::stDouble;
            break;
          case SQLITE_BLOB:
            c.Type = TZSQLType::stBytes;
            break;
          default:
            c.Type = TZSQLType::stString;
        }
      }
    }
    return true;
  }
  FAfterLast = true;
  if (rc == SQLITE_DONE) return false;
  FConnection->CheckError(rc, TZLoggingCategory::lcFetch, FSQL);
  return false;
}

void TZSQLiteResultSet::CheckRow(int column) const {
  CheckColumn(column, FStatement && FRow != 0 && !FAfterLast);
}

TZSQLType TZSQLiteResultSet::GetColumnType(int column) const {
  if (!IsColumnIndex(column)) return TZSQLType::stUnknown;
  const TZSQLType type = FColumns[size_t(column)].Type;
  return type == TZSQLType::stUnknown ? TZSQLType::stString : type;
}

bool TZSQLiteResultSet::IsNull(int column) {
  CheckRow(column);
  return sqlite3_column_type(FStatement, column) == SQLITE_NULL;
}

QString TZSQLiteResultSet::GetString(int column) {
  CheckRow(column);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, column));
  if (!text) return QString();
  return QString::fromUtf8(text, sqlite3_column_bytes(FStatement, column));
}

qint64 TZSQLiteResultSet::GetLong(int column) {
  CheckRow(column);
  return sqlite3_column_int64(FStatement, column);
}

double TZSQLiteResultSet::GetDouble(int column) {
  CheckRow(column);
  return sqlite3_column_double(FStatement, column);
}

bool TZSQLiteResultSet::GetBoolean(int column) {
  CheckRow(column);
  switch (sqlite3_column_type(FStatement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(FStatement, column) != 0;
    case SQLITE_FLOAT:
      return sqlite3_column_double(FStatement, column) != 0;
    case SQLITE_NULL:
      return false;
    default:
      return ZTextMeansTrue(GetString(column));
  }
}

QByteArray TZSQLiteResultSet::GetBytes(int column) {
  CheckRow(column);
  const void* data = sqlite3_column_blob(FStatement, column);
  const int size = sqlite3_column_bytes(FStatement, column);
  return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}

QVariant TZSQLiteResultSet::GetValue(int column) {
  CheckRow(column);
  switch (sqlite3_column_type(FStatement, column)) {
    case SQLITE_NULL:
      return QVariant();
    case SQLITE_INTEGER:
      if (GetColumnType(column) == TZSQLType::stBoolean) return QVariant(GetLong(column) != 0);
      return QVariant(GetLong(column));
    case SQLITE_FLOAT:
      return QVariant(GetDouble(column));
    case SQLITE_BLOB:
      return QVariant(GetBytes(column));
    default:
      if (GetColumnType(column) == TZSQLType::stBytes) return QVariant(GetBytes(column));
      return QVariant(GetString(column));
  }
}

namespace {

// Holds a connection's mutex (none in a library built without threads) for a scope.
class TSQLiteMutexHold {
 public:
  explicit TSQLiteMutexHold(sqlite3* handle) : FMutex(sqlite3_db_mutex(handle)) {
    sqlite3_mutex_enter(FMutex);
  }
  ~TSQLiteMutexHold() { sqlite3_mutex_leave(FMutex); }
  TSQLiteMutexHold(const TSQLiteMutexHold&) = delete;
  TSQLiteMutexHold& operator=(const TSQLiteMutexHold&) = delete;

 private:
  sqlite3_mutex* FMutex;
};

// The text of a value (the library converts numbers to text as sqlite3_column_text does); false
// for a value without text pointer, which the library answers when it ran out of memory (raised
// here instead of reading as an empty value).
bool ValueText(sqlite3* handle, sqlite3_value* value, const char*& text, int& size) {
  text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  size = text ? sqlite3_value_bytes(value) : 0;
  if (!text && sqlite3_errcode(handle) == SQLITE_NOMEM)
    throw EZSQLException(QStringLiteral("SQL Error: %1").arg(SQLiteErrorString(SQLITE_NOMEM)), SQLITE_NOMEM);
  return text != nullptr;
}

}  // namespace

void TZSQLiteResultSet::ReadValue(int column, TZValueForm form, QVariant& slot) {
  CheckRow(column);
  TSQLiteMutexHold hold(FConnection->FHandle);
  ReadChecked(column, form, slot);
}

void TZSQLiteResultSet::ReadRow(const TZValueForm* forms, QVariant* values, int count) {
  if (count <= 0) return;
  CheckRow(count - 1);
  TSQLiteMutexHold hold(FConnection->FHandle);
  for (int i = 0; i < count; ++i) ReadChecked(i, forms[i], values[i]);
}

// The values are those of IsNull and the getters (IZResultSet::ReadValue), read with one type
// look-up and without taking the mutex per call.
void TZSQLiteResultSet::ReadChecked(int column, TZValueForm form, QVariant& slot) {
  // The declared kind (stUnknown reads as text).
  const TZSQLType declared = FColumns[size_t(column)].Type;
  sqlite3_value* value = sqlite3_column_value(FStatement, column);
  const int storage = sqlite3_value_type(value);
  if (storage == SQLITE_NULL) {
    ZSlot::SetNull(slot);
    return;
  }
  int size = 0;
  switch (form) {
    case TZValueForm::vfBoolean:
      // A BOOLEAN column keeps whatever it is given: 0 and 1 are its Booleans, any other value (2,
      // 'yes', 0.5, a BLOB) stays what it is, so that a copy or a dump writes it back unchanged.
      if (declared == TZSQLType::stBoolean) {
        const qint64 number = storage == SQLITE_INTEGER ? sqlite3_value_int64(value) : -1;
        if (number == 0 || number == 1)
          ZSlot::SetNumber(slot, number != 0);
        else if (storage == SQLITE_INTEGER)
          ZSlot::SetNumber(slot, number);
        else
          ReadChecked(column, TZValueForm::vfNatural, slot);
        return;
      }
      switch (storage) {
        case SQLITE_INTEGER:
          ZSlot::SetNumber(slot, sqlite3_value_int64(value) != 0);
          return;
        case SQLITE_FLOAT:
          ZSlot::SetNumber(slot, sqlite3_value_double(value) != 0);
          return;
        default: {
          const char* text = nullptr;
          ValueText(FConnection->FHandle, value, text, size);
          ZSlot::SetNumber(slot, ZTextMeansTrue(text ? QString::fromUtf8(text, size) : QString()));
          return;
        }
      }
    case TZValueForm::vfText:
      // A column keeps any kind of value: a BLOB in a text column stays its bytes, which decoded as
      // UTF-8 could lose bytes that are no text.
      if (storage == SQLITE_BLOB && declared != TZSQLType::stBytes)
        SetBytesOf(value, slot);
      else
        SetTextOf(value, slot);
      return;
    case TZValueForm::vfBytes:
      SetBytesOf(value, slot);
      return;
    case TZValueForm::vfDecimal: {
      if (storage == SQLITE_BLOB && declared != TZSQLType::stBytes) {
        SetBytesOf(value, slot);
        return;
      }
      // The float is taken before the library turns the value into text.
      const double number = storage == SQLITE_FLOAT ? sqlite3_value_double(value) : 0;
      const char* text = nullptr;
      if (!ValueText(FConnection->FHandle, value, text, size)) {
        ZSlot::SetText(slot, QString());
        return;
      }
      if (!QByteArrayView(text, size).isValidUtf8()) {
        ZSlot::SetBytes(slot, text, size);
        return;
      }
      ZSlot::SetDecimalText(slot, text, size, storage == SQLITE_FLOAT ? &number : nullptr);
      return;
    }
    case TZValueForm::vfFloat:
    case TZValueForm::vfNatural:
      switch (storage) {
        case SQLITE_INTEGER: {
          const qint64 number = sqlite3_value_int64(value);
          if (declared == TZSQLType::stBoolean)
            ZSlot::SetNumber(slot, number != 0);
          else if (form == TZValueForm::vfFloat)
            ZSlot::SetNumber(slot, double(number));
          else
            ZSlot::SetNumber(slot, number);
          return;
        }
        case SQLITE_FLOAT:
          ZSlot::SetNumber(slot, sqlite3_value_double(value));
          return;
        case SQLITE_BLOB:
          SetBytesOf(value, slot);
          return;
        default:
          if (declared == TZSQLType::stBytes) {
            SetBytesOf(value, slot);
            return;
          }
          SetTextOf(value, slot);
          return;
      }
  }
}

void TZSQLiteResultSet::SetBytesOf(sqlite3_value* value, QVariant& slot) {
  const void* data = sqlite3_value_blob(value);
  const int size = sqlite3_value_bytes(value);
  ZSlot::SetBytes(slot, static_cast<const char*>(data), size);
}

void TZSQLiteResultSet::SetTextOf(sqlite3_value* value, QVariant& slot) {
  // The library writes a REAL with 15 significant digits, which loses the milliseconds of a Julian
  // day in a DATETIME column: a REAL's text is one that reads back to the same number. The float
  // is taken before the library turns the value into text.
  const bool isFloat = sqlite3_value_type(value) == SQLITE_FLOAT;
  const double number = isFloat ? sqlite3_value_double(value) : 0;
  const char* text = nullptr;
  int size = 0;
  if (ValueText(FConnection->FHandle, value, text, size) && isFloat)
    ZSlot::SetDecimalText(slot, text, size, &number);
  else if (text && QByteArrayView(text, size).isValidUtf8())
    ZSlot::SetText(slot, text, size);
  else if (text)
    // SQLite stores a text's bytes unchecked: ones that are no UTF-8 stay bytes, which decoded
    // would become replacement characters.
    ZSlot::SetBytes(slot, text, size);
  else
    ZSlot::SetText(slot, QString());
}

// ---------------------------------------------------------------------------------------------------
// TZSQLiteDriver

QStringList TZSQLiteDriver::GetSupportedProtocols() const {
  return {QStringLiteral("sqlite"), QStringLiteral("sqlite-2.8"), QStringLiteral("sqlite-3")};
}

std::unique_ptr<IZSQLitePlainDriver> TZSQLiteDriver::GetPlainDriver(const TZConnectionInfo& info) const {
  std::unique_ptr<IZSQLitePlainDriver> driver;
  if (info.Protocol.compare(u"sqlite-3", Qt::CaseInsensitive) == 0)
    driver = std::make_unique<TZSQLite3PlainDriver>();
  else
    driver = std::make_unique<TZSQLite28PlainDriver>();
  if (info.Properties.Has(QStringLiteral("LibraryPath")))
    driver->SetLibraryPath(info.Properties.Value(QStringLiteral("LibraryPath")));
  driver->Initialize();
  return driver;
}

std::unique_ptr<IZConnection> TZSQLiteDriver::Connect(const TZConnectionInfo& info) {
  auto connection = std::make_unique<TZSQLiteConnection>(info, GetPlainDriver(info));
  connection->Open();
  return connection;
}

// ---------------------------------------------------------------------------------------------------

void CreateSQLiteDatabase(const QString& fileName, const QString& encoding, const QString& key) {
  const QString already = QStringLiteral("Database %1 already exists").arg(fileName);
  if (QFileInfo::exists(fileName)) throw EDatabaseAlreadyExistsError(already);
  if (!encoding.isEmpty()) CanonicalEncoding(encoding);
  {
    // Made here, exclusively, so a file that appears meanwhile is never written over.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (QFileInfo::exists(fileName)) throw EDatabaseAlreadyExistsError(already);
      throw EZSQLException(
          QStringLiteral("Cannot create database file \"%1\": %2").arg(fileName, file.errorString()));
    }
  }
  try {
    TZConnectionInfo info;
    info.Protocol = QStringLiteral("sqlite-3");
    info.Database = fileName;
    std::unique_ptr<IZConnection> connection = DriverManager().GetConnection(info);
    if (auto* sqlite = dynamic_cast<IZSQLiteConnection*>(connection.get())) {
      sqlite->InitializeDatabase(encoding);
      if (!key.isEmpty()) sqlite->EncryptDatabase(key);
    }
    connection->Close();
  } catch (...) {
    QFile::remove(fileName);
    QFile::remove(fileName + QStringLiteral("-journal"));
    throw;
  }
}
