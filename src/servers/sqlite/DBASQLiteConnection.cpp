/*
 * Keeps the settings of an SQLite connection and turns them into a configured session when it
 * connects. Typed setters write most settings as text property lines and the getters parse them
 * back, so those lines are their only store; attached databases, extensions and the foreign-key
 * mode are members beside them. Once the file is open, DoAfterImmediateConnect attaches the
 * databases, and DoAfterConnect reads the encoding, loads the extensions and sets foreign keys.
 * Cancelling spans two threads: the killer raises a flag and interrupts the library, and the
 * dataset tests the flag after opening.
 */
#include "DBASQLiteConnection.h"

#include "SQLiteFiles.h"
#include "uPropertySuite.h"
#include "uVersion.h"

namespace {

// The driver looks these names up when it opens the file, so a spelling changed here alone would
// no longer reach it.
const QString kLibraryPath = QStringLiteral("LibraryPath");
const QString kAllFieldsUnicode = QStringLiteral("ALLFIELDSUNICODE");
const QString kUseBinaryGUIDs = QStringLiteral("USE_BINARY_GUIDS");
const QString kDateTimeStorageFormat = QStringLiteral("DATE_TIME_STORAGE_FORMAT");
const QString kDateStorageFormat = QStringLiteral("DATE_STORAGE_FORMAT");
const QString kTimeStorageFormat = QStringLiteral("TIME_STORAGE_FORMAT");
const QString kDatabaseKey = QStringLiteral("DATABASE_KEY");
const QString kReadOnly = QStringLiteral("READ_ONLY");

}  // namespace

void ParseSQLiteLibraryVersion(const QString& text, int& major, int& minor, int& release) {
  major = minor = release = 0;
  // All three numbers must be present: "3.9" does not match the pattern.
  ParseVersionText(QStringLiteral(R"((\d+)\.(\d+)\.(\d+))"), text, major, minor, release, true);
}

// ---------------------------------------------------------------------------------------------------
// TSlConnection

TSlConnection::TSlConnection(TEngSQLMonitor* monitor)
    : TZeosConnection(monitor), FAttachedDatabases(std::make_unique<TSlAttachedDatabaseInfos>()) {
  // CreateDatabase may run before the first connect and chooses the file format by this version,
  // so a fresh connection creates SQLite 3 files.
  GetVersion()->SetVersion(3, 9, 0, 0);
  SetProtocol(sSQLite3Protocol);
  CreateNativeConnection();
}

TSlConnection::~TSlConnection() = default;

TEngConnectionClass TSlConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TSlConnection>();
}

void TSlConnection::CreateNativeConnection() {
  // The library path and the database key get no default line here; AssignOptions or a setter
  // supplies them.
  SetProperty(kAllFieldsUnicode, QStringLiteral("Y"));
  SetProperty(kUseBinaryGUIDs, QStringLiteral("N"));
  SetProperty(kDateTimeStorageFormat, QStringLiteral("0"));
  SetProperty(kDateStorageFormat, QStringLiteral("0"));
  SetProperty(kTimeStorageFormat, QStringLiteral("0"));
  SetProperty(kReadOnly, QStringLiteral("N"));
}

bool TSlConnection::PropertyIsYes(const QString& name) const {
  // Only an exact capital Y counts as yes; "y" or "Yes" reads as no.
  return GetProperties().Value(name) == u"Y";
}

int TSlConnection::PropertyOrdinal(const QString& name) const {
  bool ok = false;
  const int value = GetProperties().Value(name).trimmed().toInt(&ok);
  // Text that is no number reads as 0, the same ordinal CreateNativeConnection writes as the
  // default.
  return ok ? value : 0;
}

void TSlConnection::SetPropertyYes(const QString& name, bool value) {
  SetProperty(name, value ? QStringLiteral("Y") : QStringLiteral("N"));
}

void TSlConnection::Assign(const TObject* source) {
  TZeosConnection::Assign(source);
  const auto* other = dynamic_cast<const TSlConnection*>(source);
  // A source of another connection type leaves the lists and the mode as they were. Assigning to
  // itself stops here, before the attached list would be copied onto itself.
  if (!other || other == this) return;
  // The base copied every property line already; the lists and the mode live beside them.
  FAttachedDatabases->Assign(other->GetAttachedDatabases());
  FExtensions = other->FExtensions;
  FInitialForeignKeyMode = other->FInitialForeignKeyMode;
}

void TSlConnection::AssignOptions(const TConnectionOptions* options) {
  TZeosConnection::AssignOptions(options);
  const auto* sl = dynamic_cast<const TSlConnectionOptions*>(options);
  if (!sl) return;
  SetProperty(kLibraryPath, sl->GetLibraryPath());
  SetAllFieldsUnicode(sl->GetAllFieldsUnicode());
  // The attached list, the extensions and the foreign-key mode are only stored here. The two
  // connect hooks apply them, so a change made while connected waits for the next connect.
  FAttachedDatabases->Assign(sl->GetAutoAttachedDatabases());
  FExtensions = sl->GetExtensions();
  FInitialForeignKeyMode = sl->GetInitialForeignKeyMode();
  SetUseBinaryGUIDs(sl->GetUseBinaryGUIDs());
  SetDateTimeStorageFormat(sl->GetDateTimeStorageFormat());
  SetDateStorageFormat(sl->GetDateStorageFormat());
  SetTimeStorageFormat(sl->GetTimeStorageFormat());
  SetDatabaseKey(sl->GetDatabaseKey());
  SetReadOnly(sl->GetOpenInReadOnlyMode());
}

QString TSlConnection::GetProtocol(const TConnectionOptions* options) const {
  if (!options) return sSQLite3Protocol;
  try {
    return DetectSQLiteProtocol(options->GetDatabase());
  } catch (const EFileError&) {
    // Options are applied whenever they change, long before a connect; the driver then reports
    // the unreadable file to the connect itself, naming it.
    return sSQLite3Protocol;
  }
}

bool TSlConnection::IsUTF8() const {
  // The encoding text is empty until DoAfterConnect has read it, so before that the property alone
  // decides. The substring test covers "UTF-16le" and "UTF-16be" as well.
  if (FEncodingText.toUpper().contains(QStringLiteral("UTF-16"))) return true;
  return PropertyIsYes(kAllFieldsUnicode);
}

bool TSlConnection::GetAutoCommit() const {
  IZConnection* connection = GetDbcConnection();
  if (!connection) return true;
  if (auto* sqlite = dynamic_cast<IZSQLiteConnection*>(connection)) return sqlite->IsAutoCommit();
  // A driver connection without the SQLite interface is judged by its transaction state,
  // autocommit being the opposite.
  return !connection->InTransaction();
}

bool TSlConnection::InTransaction() const {
  return GetConnected() && !GetAutoCommit();
}

void TSlConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  TZeosConnection::GetServerVersion(text, major, minor, release, build);
  // The base's answer is discarded, so text and numbers come from the driver alone; without a
  // driver connection they stay empty and 0.
  text.clear();
  major = minor = release = build = 0;
  if (IZConnection* connection = GetDbcConnection()) text = connection->GetServerVersion();
  ParseSQLiteLibraryVersion(text, major, minor, release);
}

TEngQueryKillerClass TSlConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TSlQueryKiller>();
}

TEngQueryClass TSlConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TSlQuery>();
}

TEngBatchClass TSlConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TSQLiteEngBatch>();
}

TEngDatasetClass TSlConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TSlDataset>();
}

bool TSlConnection::IsQueryCancelError(const Exception& exception) const {
  if (TZeosConnection::IsQueryCancelError(exception)) return true;
  // SQLite reports a statement stopped by sqlite3_interrupt as "interrupted". The type test keeps
  // other exceptions that merely mention the word from passing as a cancel.
  return dynamic_cast<const EZSQLException*>(&exception) &&
         exception.Message().contains(QStringLiteral("interrupt"), Qt::CaseInsensitive);
}

void TSlConnection::WriteExtraProperties(TPropertySuite* properties) const {
  TZeosConnection::WriteExtraProperties(properties);
  properties->AddInt(QStringLiteral("date_storage_format"), PropertyOrdinal(kDateStorageFormat));
  properties->AddInt(QStringLiteral("time_storage_format"), PropertyOrdinal(kTimeStorageFormat));
  properties->AddInt(QStringLiteral("datetime_storage_format"), PropertyOrdinal(kDateTimeStorageFormat));
}

void TSlConnection::DoAfterImmediateConnect() {
  TZeosConnection::DoAfterImmediateConnect();
  for (int i = 0; i < FAttachedDatabases->Count(); ++i) {
    const TSlAttachedDatabaseInfo* info = FAttachedDatabases->Items(i);
    // A failure leaves the loop at once: if the second of three databases fails, the first is
    // already attached and the third is not tried.
    AttachDatabaseChecked(info->GetDatabase(), info->GetAlias(), info->GetPassword());
  }
}

void TSlConnection::DoAfterConnect() {
  TZeosConnection::DoAfterConnect();
  try {
    if (!GetVersion()->IsAtLeast(3, 0, 0, 0)) {
      FEncodingText.clear();
      // Leaving here also skips the extensions and the foreign-key mode.
      return;
    }
    FEncodingText = GetSingleValue(QStringLiteral("PRAGMA encoding;"));
    // Loading is allowed only while the listed libraries load, never for what SQL text asks.
    if (!FExtensions.isEmpty()) {
      EnableLoadExtension(true);
      try {
        for (const QString& fileName : FExtensions) LoadExtension(fileName);
      } catch (...) {
        // Should switching off fail too, its exception replaces the first one, and the outer
        // handler still disconnects.
        EnableLoadExtension(false);
        throw;
      }
      EnableLoadExtension(false);
    }
    SetForeignKeyMode(FInitialForeignKeyMode);
  } catch (...) {
    // A connection without its extensions or its foreign-key mode is not the one asked for.
    FEncodingText.clear();
    // An error while disconnecting is swallowed so that the rethrow below delivers the original
    // one, which tells why the connect failed.
    try {
      Disconnect();
    } catch (...) {
    }
    throw;
  }
}

IZSQLiteConnection* TSlConnection::SQLiteConnection() const {
  // Two different refusals: a closed connection fails in CheckConnected, an open one without the
  // SQLite interface gets the message below.
  CheckConnected();
  auto* connection = dynamic_cast<IZSQLiteConnection*>(GetDbcConnection());
  if (!connection)
    throw EZSQLException(
        QStringLiteral("The operation needs a direct connection to an SQLite file (protocol \"%1\")")
            .arg(GetProtocolName()));
  return connection;
}

void TSlConnection::CreateDatabase(int encodingIndex) {
  QString fileName;
  GetDatabase(fileName);
  // The encoding index and the key matter only for SQLite 3; the other branch uses just the file
  // name.
  if (GetVersion()->IsAtLeast(3, 0, 0, 0))
    CreateSQLiteDatabase(fileName, SQLiteEncodingName(encodingIndex), GetDatabaseKey());
  else
    CreateSQLite2DatabaseFile(fileName);
}

void TSlConnection::AttachDatabase(const QString& fileName, const QString& alias, const QString& key) {
  SQLiteConnection()->AttachDatabase(fileName, alias, key);
}

void TSlConnection::AttachDatabaseChecked(const QString& fileName, const QString& alias, const QString& key) {
  // The try also covers the checks in SQLiteConnection(), so a closed connection is reported as an
  // attach failure too. The original message follows on a second line.
  try {
    AttachDatabase(fileName, alias, key);
  } catch (const Exception& error) {
    throw EAttachDatabaseError(
        QStringLiteral("Attaching database \"%1\" failed.\r\n%2").arg(alias, error.Message()));
  }
}

void TSlConnection::LoadExtension(const QString& fileName) {
  try {
    // Needs EnableLoadExtension(true) beforehand; DoAfterConnect brackets its calls that way.
    SQLiteConnection()->LoadExtension(fileName);
  } catch (const Exception& error) {
    throw ELoadExtensionError(
        QStringLiteral("Loading extension \"%1\" failed.\r\n%2").arg(fileName, error.Message()));
  }
}

void TSlConnection::EnableLoadExtension(bool on) {
  SQLiteConnection()->EnableLoadExtension(on);
}

bool TSlConnection::SupportsForeignKeyPragma() const {
  // SQLite enforces foreign keys from 3.6.19 on; older libraries parse the constraints without
  // checking them.
  return GetVersion()->IsAtLeast(3, 6, 19, 0);
}

void TSlConnection::SetForeignKeyMode(TSlForeignKeyMode mode) {
  CheckConnected();
  if (!SupportsForeignKeyPragma()) return;
  ExecSQL(QStringLiteral("PRAGMA foreign_keys = %1").arg(mode == fkmEnabled ? 1 : 0));
}

void TSlConnection::Interrupt() {
  VG_ASSERT(CanCancelQueries(), "DBASQLiteConnection: the running statement cannot be cancelled");
  // Called while another thread is inside the statement, so it hands over to the base and changes
  // no field of this class itself.
  CancelRunningStatement();
}

bool TSlConnection::IsBlobTypeName(const QString& typeName) const {
  // A plain cast instead of SQLiteConnection(), so that a missing SQLite interface answers false
  // rather than raising.
  const auto* connection = dynamic_cast<const IZSQLiteConnection*>(GetDbcConnection());
  if (!connection) return false;
  QStringList types;
  connection->AddBlobTypes(types);
  return types.contains(typeName, Qt::CaseInsensitive);
}

void TSlConnection::AddUser(const QString& name, const QString& password, bool isAdmin) {
  SQLiteConnection()->AddUser(name, password, isAdmin);
}

void TSlConnection::ChangeUser(const QString& name, const QString& password, bool isAdmin) {
  SQLiteConnection()->ChangeUser(name, password, isAdmin);
}

void TSlConnection::DeleteUser(const QString& name) {
  SQLiteConnection()->DeleteUser(name);
}

bool TSlConnection::HasUserTable() {
  CheckConnected();
  // count(*) returns a row even when nothing matches, so there is always a value to compare.
  // sqlite_master covers the main database, not the attached ones.
  return GetSingleValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_user'")) ==
         u"1";
}

bool TSlConnection::IsCurrentUserAdmin() {
  if (!HasUserTable()) return true;
  try {
    // SQLite's user authentication lets only an admin read this table, so the attempt itself is
    // the test and the value is ignored. Any driver error counts as no.
    GetSingleValue(QStringLiteral("SELECT 1 FROM sqlite_user"));
    return true;
  } catch (const EZSQLException&) {
    return false;
  }
}

bool TSlConnection::GetAllFieldsUnicode() const {
  return PropertyIsYes(kAllFieldsUnicode);
}

void TSlConnection::SetAllFieldsUnicode(bool value) {
  SetPropertyYes(kAllFieldsUnicode, value);
}

bool TSlConnection::GetUseBinaryGUIDs() const {
  return PropertyIsYes(kUseBinaryGUIDs);
}

void TSlConnection::SetUseBinaryGUIDs(bool value) {
  SetPropertyYes(kUseBinaryGUIDs, value);
}

TSlDateTimeStorageFormat TSlConnection::GetDateTimeStorageFormat() const {
  // The property line holds the enumerator's number, so reordering the enumeration would change
  // what existing lines mean; the date and time formats below work alike.
  return TSlDateTimeStorageFormat(PropertyOrdinal(kDateTimeStorageFormat));
}

void TSlConnection::SetDateTimeStorageFormat(TSlDateTimeStorageFormat value) {
  SetProperty(kDateTimeStorageFormat, QString::number(int(value)));
}

TSlDateTimeStorageFormat TSlConnection::GetDateStorageFormat() const {
  return TSlDateTimeStorageFormat(PropertyOrdinal(kDateStorageFormat));
}

void TSlConnection::SetDateStorageFormat(TSlDateTimeStorageFormat value) {
  SetProperty(kDateStorageFormat, QString::number(int(value)));
}

TSlTimeStorageFormat TSlConnection::GetTimeStorageFormat() const {
  return TSlTimeStorageFormat(PropertyOrdinal(kTimeStorageFormat));
}

void TSlConnection::SetTimeStorageFormat(TSlTimeStorageFormat value) {
  SetProperty(kTimeStorageFormat, QString::number(int(value)));
}

QString TSlConnection::GetDatabaseKey() const {
  return GetProperties().Value(kDatabaseKey);
}

void TSlConnection::SetDatabaseKey(const QString& value) {
  // Set the key before CreateDatabase or the connect: the former passes it on for the new file,
  // and the driver reads it on opening.
  SetProperty(kDatabaseKey, value);
}

bool TSlConnection::GetReadOnly() const {
  return PropertyIsYes(kReadOnly);
}

void TSlConnection::SetReadOnly(bool value) {
  SetPropertyYes(kReadOnly, value);
}

// ---------------------------------------------------------------------------------------------------
// TSlDataset

void TSlDataset::DoOpen() {
  // Clears a cancel left from an earlier run, which would otherwise make this open fail after it
  // succeeded.
  SetCancelled(false);
  TZeosDataset::DoOpen();
  // A kill can arrive too late to stop the statement, so the open succeeds with the flag raised;
  // the result is then closed and reported as cancelled. If the interrupt makes the open itself
  // fail, this is not reached, and IsQueryCancelError recognises the driver's error.
  if (GetCancelled()) {
    if (IsActive()) GetNativeDataset()->Close();
    throw EQueryCancel(sQueryExecutionCanceled);
  }
}

void TSlDataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  // The base fills a separate record so that only the table and column names reach the caller.
  TVGFieldInfo native;
  TZeosDataset::GetFieldOrigin(field, native);
  origin.Clear();
  origin.TableName = native.TableName;
  origin.ColumnName = native.ColumnName;
}

// ---------------------------------------------------------------------------------------------------
// TSlQueryKiller

void TSlQueryKiller::KillQuery(TEngQueryObject* queryObject) {
  // The flag goes up before the interrupt; the other way round, DoOpen could finish and test it
  // too early. On a connection of another type only the flag is raised.
  queryObject->SetCancelled(true);
  if (auto* connection = dynamic_cast<TSlConnection*>(queryObject->GetConnection())) connection->Interrupt();
}
