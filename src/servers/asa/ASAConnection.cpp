/*
 * Turns the settings of a SQL Anywhere connection into an ODBC connection string, opens the
 * connection and prepares the session. The options object saves and loads the settings;
 * AssignOptions copies them to the connection, which keeps several as text in a property map, host
 * and port together in one CommLinks value. DoConnect builds the string from these, and
 * DoAfterConnect then turns blocking off, reads the character set and finds out whether the user
 * is a DBA. The dataset records statement errors and throws only the fatal ones.
 */
#include "ASAConnection.h"

#include "uPropertySuite.h"
#include "uStorer.h"
#include "uVersion.h"

#include <QRegularExpression>

namespace {

// Keys of the stored profile, shared by SaveToStorage and LoadFromStorage. If one is renamed,
// profiles saved earlier no longer supply that setting.
const QString kEngineName = QStringLiteral("engine_name");
const QString kAutoStopDatabase = QStringLiteral("auto_stop_database");
const QString kAutoStartDatabase = QStringLiteral("auto_start_database");
const QString kDriverName = QStringLiteral("driver_name");

// These name entries of the connection's property map, not attributes of the ODBC string, where
// CommLinks turns into LINKS and INT into Integrated.
const QString kCommLinks = QStringLiteral("CommLinks");
const QString kAutoStart = QStringLiteral("ASTART");
const QString kAutoStop = QStringLiteral("ASTOP");
const QString kIntegrated = QStringLiteral("INT");

QString YesNo(bool value) {
  return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

bool IsYes(const QString& value) {
  return value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

// The HOST and PORT groups of a CommLinks value written by this module; other forms do not match.
const QRegularExpression& CommLinksPattern() {
  // The groups are non-greedy and stop at the first "; PORT=" or closing brace. 'TCPIP{HOST=db1;
  // PORT=2638}' gives db1 as group 1 and 2638 as group 3; without a port, group 3 is empty.
  // WriteCommLinks has to keep this exact spelling, including the space after the semicolon, or
  // host and port no longer read back correctly.
  static const QRegularExpression pattern(QStringLiteral("'TCPIP\\{HOST=(.*?)(; PORT=(.*?))?\\}'"));
  return pattern;
}

// A database file (a path or a name ending in ".db") is opened by file, anything else by name.
bool IsDatabaseFile(const QString& database) {
  // Decides between DBF and DBN: C:\data\demo.db and demo.DB count as files, plain demo as a name.
  return database.contains(u'/') || database.contains(u'\\') ||
         database.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

// A part of the LINKS parameter: the driver reads it up to the next ";" or ")", so a value that
// holds one of them would end it early and pass the rest on as parameters of its own.
QString LinksPart(const QString& what, const QString& value) {
  if (value.contains(u';') || value.contains(u'(') || value.contains(u')'))
    throw EDatabaseError(
        QStringLiteral(
            "The %1 \"%2\" of the SQL Anywhere connection holds \";\", \"(\" or \")\", which no %1 "
            "may hold")
            .arg(what, value));
  return value;
}

// The option and property names this module puts into SQL; nothing else ever reaches a statement.
bool IsKnownOption(const QString& name, bool forSet) {
  // Number and CharSet are missing from the settable list, so they can be read but not set. A new
  // option needs an entry here, and one in settable as well if SetConnectionOption is to accept
  // it.
  static const QStringList readable{QStringLiteral("Number"), QStringLiteral("CharSet"),
                                    QStringLiteral("blocking"), QStringLiteral("allow_read_client_file")};
  static const QStringList settable{QStringLiteral("blocking"), QStringLiteral("allow_read_client_file")};
  return (forSet ? settable : readable).contains(name, Qt::CaseInsensitive);
}

void CheckOptionName(const QString& name, bool forSet) {
  if (!IsKnownOption(name, forSet))
    throw EInvalidArgument(QStringLiteral("\"%1\" is not a connection option the SQL Anywhere module %2")
                               .arg(name, forSet ? QStringLiteral("sets") : QStringLiteral("reads")));
}

int NativeError(const Exception& error) {
  // The result 0 tells that the exception did not come from ODBC and carries no engine code.
  const auto* odbc = dynamic_cast<const EODBCError*>(&error);
  return odbc ? odbc->GetNativeError() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASAConnectionOptions

TASAConnectionOptions::TASAConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  // A virtual call made in a constructor does not reach a derived class, and the qualified name
  // makes that visible. A derived class has to apply its own defaults.
  TASAConnectionOptions::SetDefaults();
}

void TASAConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FEngineName.clear();
  FDriverName = sASADefaultDriverName;
}

void TASAConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  // Options of another server kind supply only what the base class copies; the four settings below
  // then keep their values.
  if (const auto* other = dynamic_cast<const TASAConnectionOptions*>(source)) {
    SetEngineName(other->GetEngineName());
    SetAutoStopDatabase(other->GetAutoStopDatabase());
    SetAutoStartDatabase(other->GetAutoStartDatabase());
    SetDriverName(other->GetDriverName());
  }
}

void TASAConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->Add(kEngineName, FEngineName);
  properties->SetBool(kAutoStopDatabase, FAutoStopDatabase);
  properties->SetBool(kAutoStartDatabase, FAutoStartDatabase);
  // The default driver is not stored, so such a profile follows sASADefaultDriverName when it is
  // loaded into an object that holds the defaults.
  if (FDriverName != sASADefaultDriverName) properties->Add(kDriverName, FDriverName);
}

void TASAConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  // The current value is the fallback for each setting, so a key absent from the item changes
  // nothing.
  SetEngineName(properties->GetValue(kEngineName, FEngineName));
  SetAutoStopDatabase(properties->GetBool(kAutoStopDatabase, FAutoStopDatabase));
  SetAutoStartDatabase(properties->GetBool(kAutoStartDatabase, FAutoStartDatabase));
  SetDriverName(properties->GetValue(kDriverName, FDriverName));
}

QString TASAConnectionOptions::GetADOConnectionString() const {
  QString host = GetHost().trimmed();
  // With an empty host the string gets no LINKS part, so " LocalHost " is treated like no host at
  // all and the engine is found by name.
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) host.clear();
  return ASAODBCConnectionString(FDriverName, FEngineName, GetDatabase(), host, GetPort(),
                                 YesNo(FAutoStartDatabase), YesNo(FAutoStopDatabase), GetIsWindowsAuth());
}

QString TASAConnectionOptions::GetDriverConnectionString() const {
  return QStringLiteral("CommLinks=tcpip;%1;%2")
      .arg(ODBCAttribute(QStringLiteral("ENG"), FEngineName),
           ODBCAttribute(QStringLiteral("DBN"), GetDatabase()));
}

// The options and the connection both build their string here. DRIVER and CharSet are always
// present; an empty text, a zero port or a false integrated flag leaves its part out. User name
// and password are not included, because DoConnect hands them over separately.
QString ASAODBCConnectionString(const QString& driver, const QString& engine, const QString& database,
                                const QString& host, int port, const QString& autoStart,
                                const QString& autoStop, bool integrated) {
  QStringList parts{ODBCAttribute(QStringLiteral("DRIVER"), driver)};
  if (!engine.isEmpty()) parts << ODBCAttribute(QStringLiteral("ENG"), engine);
  if (!database.isEmpty())
    parts << ODBCAttribute(IsDatabaseFile(database) ? QStringLiteral("DBF") : QStringLiteral("DBN"),
                           database);
  if (!host.isEmpty()) {
    // Put together by hand because the parentheses and the inner semicolon are part of the syntax:
    // host db1 and port 2638 give LINKS=tcpip(host=db1;port=2638). LinksPart therefore has to
    // check the values, and it throws on one that would break this form.
    QString links = QStringLiteral("LINKS=tcpip(host=") + LinksPart(QStringLiteral("host"), host);
    if (port != 0)
      links += QStringLiteral(";port=") + LinksPart(QStringLiteral("port"), QString::number(port));
    parts << links + u')';
  }
  if (!autoStart.isEmpty()) parts << ODBCAttribute(QStringLiteral("ASTART"), autoStart);
  if (!autoStop.isEmpty()) parts << ODBCAttribute(QStringLiteral("ASTOP"), autoStop);
  if (integrated) parts << QStringLiteral("Integrated=YES");
  // Text in UTF-8 whatever the database's character set: the wide ODBC calls then carry every
  // character both ways.
  parts << QStringLiteral("CharSet=UTF-8");
  return parts.join(u';');
}

// ---------------------------------------------------------------------------------------------------
// TASAConnection

TASAConnection::TASAConnection(TEngSQLMonitor* monitor) : TEngADOConnection(monitor) {}

TEngConnectionClass TASAConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TASAConnection>();
}

bool TASAConnection::HasProperty(const QString& name) const {
  // Names are upper-cased on every access, so astart and ASTART are the same entry. GetProperty
  // answers empty text for a missing entry as well as for an empty one; this method tells the two
  // apart.
  return FProperties.contains(name.toUpper());
}

QString TASAConnection::GetProperty(const QString& name) const {
  return FProperties.value(name.toUpper());
}

void TASAConnection::SetProperty(const QString& name, const QString& value) {
  FProperties.insert(name.toUpper(), value);
}

void TASAConnection::RemoveProperty(const QString& name) {
  FProperties.remove(name.toUpper());
}

bool TASAConnection::GetAutoStartDatabase() const {
  return IsYes(GetProperty(kAutoStart));
}

void TASAConnection::SetAutoStartDatabase(bool value) {
  SetProperty(kAutoStart, YesNo(value));
}

bool TASAConnection::GetAutoStopDatabase() const {
  return IsYes(GetProperty(kAutoStop));
}

void TASAConnection::SetAutoStopDatabase(bool value) {
  SetProperty(kAutoStop, YesNo(value));
}

bool TASAConnection::GetIsWindowsAuth() const {
  return IsYes(GetProperty(kIntegrated));
}

void TASAConnection::SetIsWindowsAuth(bool value) {
  SetProperty(kIntegrated, YesNo(value));
}

void TASAConnection::GetHost(QString& value) const {
  // The host has no field of its own and is parsed out of CommLinks on each call. A missing value,
  // or one written in another form, gives an empty host here and port 0 in GetPort.
  const QRegularExpressionMatch match = CommLinksPattern().match(GetProperty(kCommLinks));
  value = match.hasMatch() ? match.captured(1) : QString();
}

int TASAConnection::GetPort() const {
  const QRegularExpressionMatch match = CommLinksPattern().match(GetProperty(kCommLinks));
  // Without a PORT part the captured text is empty and toInt() gives 0, which matches
  // WriteCommLinks leaving the part out for port 0.
  return match.hasMatch() ? match.captured(3).toInt() : 0;
}

void TASAConnection::WriteCommLinks(const QString& host, int port) {
  SetProperty(kCommLinks, port != 0 ? QStringLiteral("'TCPIP{HOST=%1; PORT=%2}'").arg(host).arg(port)
                                    : QStringLiteral("'TCPIP{HOST=%1}'").arg(host));
}

void TASAConnection::SetHost(const QString& value) {
  // A local engine is found by its name alone.
  if (value.trimmed().isEmpty() || value.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
    // The port is stored in the same value, so it is forgotten too, and a later remote host starts
    // with port 0.
    RemoveProperty(kCommLinks);
    return;
  }
  // GetPort reads the old value before it is overwritten: going from db1 with port 2638 to db2
  // keeps 2638.
  WriteCommLinks(value, GetPort());
}

void TASAConnection::SetPort(int value) {
  QString host;
  GetHost(host);
  // A port can be stored only next to a host, so SetHost has to be called before SetPort. Without
  // a host, or with 0, the call changes nothing.
  if (!host.isEmpty() && value != 0) WriteCommLinks(host, value);
}

void TASAConnection::Assign(const TObject* source) {
  TEngADOConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TASAConnection*>(source); other && other != this) {
    FEngineName = other->FEngineName;
    FDriverName = other->FDriverName;
    // The map holds host, port, both auto flags and integrated login, so this one copy takes them
    // all over.
    FProperties = other->FProperties;
  }
}

void TASAConnection::AssignOptions(const TConnectionOptions* options) {
  TEngADOConnection::AssignOptions(options);
  if (const auto* asa = dynamic_cast<const TASAConnectionOptions*>(options)) {
    SetEngineName(asa->GetEngineName());
    // The setters store YES or NO, so after this call ASTART and ASTOP both appear in the
    // connection string, even when they are false.
    SetAutoStartDatabase(asa->GetAutoStartDatabase());
    SetAutoStopDatabase(asa->GetAutoStopDatabase());
    SetDriverName(asa->GetDriverName());
  }
}

void TASAConnection::GetConnectionString(QString& value) const {
  QString host, database;
  GetHost(host);
  GetDatabase(database);
  // The stored texts are passed on rather than the flags: an ASTART that was never set is left
  // out, while one set to false is sent as NO.
  value = ASAODBCConnectionString(FDriverName, FEngineName, database, host, GetPort(),
                                  GetProperty(kAutoStart), GetProperty(kAutoStop), GetIsWindowsAuth());
}

void TASAConnection::DoConnect() {
  QString connectionString;
  GetConnectionString(connectionString);
  TODBCConnection* component = GetComponent();
  component->SetConnectionString(connectionString);
  QString user, password;
  // Integrated login: the engine authenticates the operating-system account, and no user name or
  // password of the profile is sent.
  if (!GetIsWindowsAuth()) {
    GetUserName(user);
    GetPassword(password);
  }
  component->SetCredentials(user, password);
  try {
    component->Open();
  } catch (const EODBCError& error) {
    QString host;
    GetHost(host);
    const QString where = host.isEmpty() ? QStringLiteral("on this machine")
                                         : QStringLiteral("at %1, port %2").arg(host).arg(GetPort());
    // The new message names engine, place and driver, while SQLSTATE, native code and records are
    // carried over, because code such as NativeError decides by the number and not by the text.
    throw EODBCError(
        QStringLiteral("Cannot connect to the SQL Anywhere engine \"%1\" %2 through the ODBC driver "
                       "\"%3\": %4")
            .arg(FEngineName, where, FDriverName, error.Message()),
        error.GetSQLState(), error.GetNativeError(), error.GetRecords());
  }
}

void TASAConnection::DoAfterConnect() {
  TEngADOConnection::DoAfterConnect();
  // A row another connection locks then fails the statement at once instead of waiting.
  try {
    // The session is usable without this option, so a refusal is dropped; statements may then wait
    // for locks.
    ExecSQL(QStringLiteral("SET OPTION blocking=Off"));
  } catch (const Exception&) {
  }
  try {
    // On failure the connection stays open and FDatabaseCharset keeps its earlier content, which
    // is what IsUTF8 compares.
    FDatabaseCharset = GetSingleValue(QStringLiteral("SELECT DB_PROPERTY('CharSet')"));
  } catch (const Exception&) {
  }
  // Unlike the two steps above, this one has no handler, so an error in its query reaches the
  // caller.
  ReadIsDBA();
}

void TASAConnection::ReadIsDBA() {
  QString user;
  GetUserName(user);
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQLText(
      QStringLiteral("select count(*)\r\n"
                     "from sys.sysuserauthority auth\r\n"
                     "  inner join sys.sysuser usr on\r\n"
                     "    (auth.user_id = usr.user_id)\r\n"
                     "where (usr.user_name = :login) and auth.auth = 'DBA'"));
  // Bound as a parameter, so a quote in the user name needs no escaping.
  query->Params().CreateParam(QStringLiteral("login"), ptInput)->SetValue(user);
  query->Open();
  QString value;
  if (!query->GetEof()) query->GetFieldAsStringByIndex(0, value);
  query->Close();
  // The count arrives as text: one DBA row for the user gives "1", none gives "0", and without a
  // result row the text stays empty; the last two mean false.
  FIsDBA = value.trimmed() == QLatin1String("1");
}

bool TASAConnection::IsUTF8() const {
  return FDatabaseCharset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

void TASAConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  TEngADOConnection::GetServerVersion(text, major, minor, release, build);
  // Replaces the text the base class supplied, and the numbers below are parsed from this one.
  text = GetSingleValue(
      QStringLiteral("SELECT PROPERTY('ProductName')  || ' ' || PROPERTY('ProductVersion') AS version_str"));
  // A text ending in 12.0.1.3152 matches with 12, 0 and 1 as major, minor and release. The fourth
  // number is not captured, so build keeps what the base call left in it.
  ParseVersionText(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)"), text, major, minor, release, true);
}

qint64 TASAConnection::GetSessionID() {
  return GetSingleInt64(QStringLiteral("SELECT CONNECTION_PROPERTY('Number')"));
}

void TASAConnection::GetConnectionOption(const QString& name, QString& value) {
  // Cleared before anything else, so an empty name answers empty text, and a name that is refused
  // with an exception does not leave the caller's old value behind.
  value.clear();
  if (name.isEmpty()) return;
  CheckOptionName(name, false);
  value = GetSingleValue(QStringLiteral("SELECT CONNECTION_PROPERTY('%1')").arg(name));
}

void TASAConnection::SetConnectionOption(const QString& name, const QString& value) {
  // An empty value is ignored without an error, so this method cannot be used to blank an option.
  if (name.isEmpty() || value.isEmpty()) return;
  CheckOptionName(name, true);
  static const QRegularExpression word(QStringLiteral("^\\w+$"));
  QString literal = value;
  // A single word such as Off goes in bare; anything else becomes a string literal with its quotes
  // doubled, so a'b is sent as 'a''b'. The name gets no such treatment and relies on the check
  // above.
  if (!word.match(value).hasMatch())
    literal = u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
  ExecSQL(QStringLiteral("SET OPTION %1 = %2").arg(name, literal));
}

TEngQueryClass TASAConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TASAQuery>();
}

TEngBatchClass TASAConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TASAEngBatch>();
}

TEngDatasetClass TASAConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TASADataset>();
}

TEngQueryKillerClass TASAConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TASAQueryKiller>();
}

// ---------------------------------------------------------------------------------------------------
// TASADataset and TASAQueryKiller

bool TASADataset::IsFatalError(const Exception& error) const {
  // With blocking turned off in DoAfterConnect, a locked row fails the statement at once. Counting
  // that error as fatal makes InternalExecute throw it rather than merely record it.
  return TEngADODataset::IsFatalError(error) || NativeError(error) == cASARowLockedError;
}

bool TASADataset::IsNotExecutedError(const Exception& error) const {
  return TEngADODataset::IsNotExecutedError(error) || NativeError(error) == cASACursorNotOpenError;
}

void TASADataset::InternalExecute(int mode) {
  // Only opening and executing get the error handling below; other modes are left entirely to the
  // base class.
  if (mode != emOpen && mode != emExecute) {
    TEngADODataset::InternalExecute(mode);
    return;
  }
  try {
    if (mode == emOpen)
      OpenDataset();
    else
      ExecuteStatement();
  } catch (const Exception& error) {
    // Recorded before the decision, so the error is kept in both cases. A non-fatal one ends here
    // and the call returns normally, so callers have to look at the last error to notice it.
    SetLastError(&error);
    if (IsFatalError(error)) throw;
  }
}

void TASAQueryKiller::KillQuery(TEngQueryObject* queryObject) {
  // A null query object, or one that belongs to another kind of connection, is ignored without an
  // error.
  if (!queryObject || !dynamic_cast<TASAConnection*>(queryObject->GetConnection())) return;
  TEngADOQueryKiller::KillQuery(queryObject);
}
