/*
 * Turns an Oracle profile into an open ODBC session and adapts the generic engine classes to
 * Oracle. Settings flow from TOraConnectionOptions through AssignOptions into TEngOraConnection,
 * whose DoConnect builds the connection string, hands over the credentials separately and opens
 * the component. The connection's Get...Class methods name the Oracle batch, query, dataset and
 * output delegate types. Parameters are checked before ExecuteCursor passes a statement to the
 * base, and a dataset gathers its parameter listings in one message text between BeforeExecute and
 * AfterExecute. Errors are classified by their codes, so code that rethrows an ODBC error has to
 * keep them.
 */
#include "OraConnection.h"

#include "ZADOBatchSql.h"
#include "uLocalizer.h"
#include "uODBC.h"
#include "uPropertySuite.h"
#include "uStorer.h"

#include <QRegularExpression>

namespace {

// SaveToStorage and LoadFromStorage share these keys. Changing one makes profiles already saved
// load the default for that setting.
const QString kConnectMode = QStringLiteral("connect_mode");
const QString kDriverName = QStringLiteral("odbc_driver");

// Oracle's codes of the statement the user cancelled and of the session an administrator killed.
constexpr int kOraCancelled = 1013;
constexpr int kOraSessionKilled = 28;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOraConnectionOptions

TOraConnectionOptions::TOraConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  // A virtual call made while the base constructor runs cannot reach this class's override, so the
  // defaults are set again here.
  SetDefaults();
}

void TOraConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FConnectMode = ocmNormal;
  FDriverName.clear();
}

void TOraConnectionOptions::SetConnectModeValue(int value) {
  // Only 1 and 2 pass; 7 or -1, for instance, becomes ocmNormal. An unchecked cast would let a
  // stray value through, and OraPrivilegeAttribute takes whatever is neither normal nor SYSDBA for
  // SYSOPER.
  SetConnectMode(value == ocmSysOper || value == ocmSysDBA ? TOraConnectMode(value) : ocmNormal);
}

void TOraConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->SetInt(kConnectMode, int(FConnectMode));
  properties->Add(kDriverName, FDriverName);
}

void TOraConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetConnectModeValue(properties->GetInt(kConnectMode, 0));
  SetDriverName(properties->GetValue(kDriverName, QString()));
}

void TOraConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  // Options of another server type have neither field, so the connect mode and driver then stay as
  // they are.
  if (const auto* other = dynamic_cast<const TOraConnectionOptions*>(source)) {
    SetConnectMode(other->FConnectMode);
    SetDriverName(other->FDriverName);
  }
}

QString TOraConnectionOptions::GetDisplayText() const {
  QString text = QStringLiteral("%1@%2").arg(GetLogin(), GetDatabase());
  if (GetHTTPTunnelOptions()->GetTunneling())
    text += QStringLiteral(" via ") + URLWithoutLogin(GetHTTPTunnelOptions()->GetURL());
  return text;
}

QString TOraConnectionOptions::GetADOConnectionString() const {
  // The connect mode does not show in this string; TEngOraConnection::GetConnectionString is where
  // the privilege attribute is appended.
  return OraConnectionString(GetDatabase(), FDriverName);
}

// ---------------------------------------------------------------------------------------------------
// Connection strings

QStringList OraDriverNames() {
  QStringList names;
  try {
    // The order is kept because OraDefaultDriverName takes the first match.
    for (const QString& name : ODBCDriverNames())
      if (name.contains(QStringLiteral("Oracle"), Qt::CaseInsensitive)) names.append(name);
  } catch (const EODBCError&) {
    // A driver manager that cannot list its drivers has no Oracle driver to offer.
  }
  return names;
}

QString OraDefaultDriverName() {
  const QStringList installed = OraDriverNames();
  // The fixed name gives the string a driver even when none is found. Opening then fails, and
  // DoConnect can tell the user which driver is missing.
  return installed.isEmpty() ? QStringLiteral("Oracle ODBC Driver") : installed.first();
}

QString OraConnectionString(const QString& alias, const QString& driverName) {
  if (driverName.isEmpty()) {
    // Data sources are searched only when no driver is named, so a named driver wins over a data
    // source of the same name as the alias. The match ignores case, but the alias goes out as the
    // user spelled it: with a source "orcl" and the alias "ORCL", the DSN value is ORCL.
    for (const QString& source : ODBCDataSourceNames())
      if (source.compare(alias, Qt::CaseInsensitive) == 0) return ODBCAttribute(QStringLiteral("DSN"), alias);
  }
  const QString driver = driverName.isEmpty() ? OraDefaultDriverName() : driverName;
  return ODBCAttribute(QStringLiteral("DRIVER"), driver) + u';' + ODBCAttribute(QStringLiteral("DBQ"), alias);
}

QString OraConnectModeToConnectAs(TOraConnectMode mode) {
  switch (mode) {
    case ocmSysOper:
      return QStringLiteral("SYSOPER");
    case ocmSysDBA:
      return QStringLiteral("SYSDBA");
    default:
      return QStringLiteral("NORMAL");
  }
}

QString OraPrivilegeAttribute(TOraConnectMode mode, const QString& driverName) {
  // A normal session needs no attribute, so it works with every driver and never reaches the
  // exception below.
  if (mode == ocmNormal) return QString();
  // Of the Oracle ODBC drivers only Devart's takes the session privilege in the connection string
  // (its "Connect Mode"); Oracle's own driver logs on as a normal session whatever it is told.
  if (driverName.contains(QStringLiteral("Devart"), Qt::CaseInsensitive))
    return ODBCAttribute(QStringLiteral("Connect Mode"),
                         mode == ocmSysDBA ? QStringLiteral("SysDBA") : QStringLiteral("SysOper"));
  const QString driver = driverName.isEmpty() ? OraDefaultDriverName() : driverName;
  throw EOracleHostError(
      QStringLiteral("Connecting as %1 is not supported through the ODBC driver \"%2\": it "
                     "has no privilege attribute, and a normal session would "
                     "not have the %1 privilege.")
          .arg(OraConnectModeToConnectAs(mode), driver));
}

// ---------------------------------------------------------------------------------------------------
// Diagnostics

bool OraHasNativeError(const Exception& error, int code) {
  const auto* odbc = dynamic_cast<const EODBCError*>(&error);
  if (!odbc) return false;
  if (odbc->GetNativeError() == code) return true;
  // ODBC may return several diagnostic records for one failure, and the Oracle code can sit on a
  // later one than the error's own.
  for (const TODBCDiagRecord& record : odbc->GetRecords())
    if (record.NativeError == code) return true;
  return false;
}

bool OraIsCancelError(const Exception& error) {
  // EQueryCancel is tested before the cast to EODBCError because it counts as a cancel without any
  // ODBC code.
  if (dynamic_cast<const EQueryCancel*>(&error)) return true;
  const auto* odbc = dynamic_cast<const EODBCError*>(&error);
  if (!odbc) return false;
  // HY008 is ODBC's own state for a cancelled operation, so it decides even when the native code
  // is not 1013.
  if (odbc->GetSQLState() == QLatin1String("HY008")) return true;
  return OraHasNativeError(error, kOraCancelled);
}

bool OraIsSessionKilledError(const Exception& error) {
  return OraHasNativeError(error, kOraSessionKilled);
}

// ---------------------------------------------------------------------------------------------------
// Parameters

QString OraFieldTypeName(TFieldType type) {
  // Names are found by position, so the table must follow the order of TFieldType exactly:
  // ftCursor is entry 22 and ftADT entry 26. A type inserted in the enum but not here shifts every
  // later name.
  static const char* const names[] = {
      "ftUnknown",    "ftString",     "ftSmallint",      "ftInteger",     "ftWord",      "ftBoolean",
      "ftFloat",      "ftCurrency",   "ftBCD",           "ftDate",        "ftTime",      "ftDateTime",
      "ftBytes",      "ftVarBytes",   "ftAutoInc",       "ftBlob",        "ftMemo",      "ftGraphic",
      "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle",      "ftTypedBinary", "ftCursor",    "ftFixedChar",
      "ftWideString", "ftLargeint",   "ftADT",           "ftArray",       "ftReference", "ftDataSet",
      "ftOraBlob",    "ftOraClob",    "ftVariant",       "ftInterface",   "ftIDispatch", "ftGuid",
      "ftTimeStamp",  "ftFMTBcd",     "ftFixedWideChar", "ftWideMemo"};
  const size_t index = size_t(type);
  // The table has 40 entries, so an ordinal of 40 gives "ft40". A negative ordinal becomes a huge
  // size_t, fails the same test and never indexes the table.
  return index < std::size(names) ? QString::fromLatin1(names[index]) : QStringLiteral("ft%1").arg(int(type));
}

int OraParamTypeCode(TFieldType type) {
  switch (type) {
    case ftUnknown:
    case ftString:
    case ftWideString:
    case ftGuid:
      return 5;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
      return 3;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return 4;
    case ftDate:
    case ftTime:
    case ftDateTime:
      return 12;
    case ftBytes:
    case ftVarBytes:
      return 8;
    case ftBlob:
    case ftOraBlob:
      return 113;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
      return 112;
    case ftCursor:
      return 116;
    case ftFixedChar:
      return 97;
    // Time stamps are kept apart from the other date types: IsComplexOraType answers true for 187
    // but false for 12.
    case ftTimeStamp:
      return 187;
    // Types such as ftBoolean and ftADT have no case and end here, which is how CheckOraParams
    // rejects them.
    default:
      throw EUnsupportedParamDataType(
          QStringLiteral("Unsupported parameter data type %1.").arg(OraFieldTypeName(type)));
  }
}

// Covers more than OraParamTypeCode can return: 108, 110, 114, 188 and 232 never come from that
// function.
bool IsComplexOraType(int code) {
  switch (code) {
    case 116:
    case 112:
    case 113:
    case 114:
    case 108:
    case 110:
    case 187:
    case 188:
    case 232:
      return true;
    default:
      return false;
  }
}

QString OraParamsToText(const TParams* params, const QList<TParamType>& kinds) {
  QStringList lines;
  if (params)
    for (int i = 0; i < params->Count(); ++i) {
      const TParam* param = params->Items(i);
      if (!kinds.contains(param->ParamType())) continue;
      // The cursor test comes first, so a cursor is listed as "<cursor>" even when its value is
      // null, and its value is never turned into text.
      const QString value = param->DataType() == ftCursor ? QStringLiteral("<cursor>")
                            : param->IsNull()             ? QStringLiteral("NULL")
                                                          : param->Value().toString();
      lines.append(QStringLiteral("%1 = %2").arg(param->Name(), value));
    }
  // A null list or one without a matching kind gives an empty string, which AppendListing takes as
  // the sign to leave out the header too.
  return lines.join(QStringLiteral("\r\n"));
}

void CheckOraParams(const TParams* params) {
  if (!params) return;
  for (int i = 0; i < params->Count(); ++i) {
    const TParam* param = params->Items(i);
    // Runs for output parameters as well, so a type without a code raises whatever the direction.
    const int code = OraParamTypeCode(param->DataType());
    // A cursor travels only from the server (a REF CURSOR output); a value for one cannot be bound.
    const bool input = param->ParamType() == ptInput || param->ParamType() == ptInputOutput ||
                       param->ParamType() == ptUnknown;
    // A parameter whose direction was never set counts as input, so a cursor must be declared as
    // an output or result to pass.
    if (code == 116 && input)
      throw EUnsupportedParamDataType(QStringLiteral("Unsupported parameter data type %1. (parameter %2)")
                                          .arg(OraFieldTypeName(param->DataType()), param->Name()));
  }
}

// ---------------------------------------------------------------------------------------------------
// TEngOraConnection

void OraVersionFromCompatibilityLevel(const QString& text, int& major, int& minor) {
  // A level of two numbers alone ("10.2") is as valid a setting as "10.2.0.0.0".
  static const QRegularExpression pattern(QStringLiteral("^\\D*(\\d+)\\.(\\d+)(\\D|$)"));
  // The pattern skips leading text without digits, then takes two numbers joined by a point:
  // "11.2.0.0.0" yields 11 and 2 and ignores the rest, while "19" has no point and does not match.
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return;
  major = match.captured(1).toInt();
  minor = match.captured(2).toInt();
}

TEngOraConnection::TEngOraConnection(TEngSQLMonitor* monitor) : TEngADOConnection(monitor) {}

TEngConnectionClass TEngOraConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TEngOraConnection>();
}

void TEngOraConnection::Assign(const TObject* source) {
  TEngADOConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TEngOraConnection*>(source)) {
    FIsWindowsAuth = other->FIsWindowsAuth;
    FConnectMode = other->FConnectMode;
    FDriverName = other->FDriverName;
  }
}

void TEngOraConnection::AssignOptions(const TConnectionOptions* options) {
  TEngADOConnection::AssignOptions(options);
  if (const auto* oracle = dynamic_cast<const TOraConnectionOptions*>(options)) {
    FConnectMode = oracle->GetConnectMode();
    FDriverName = oracle->GetDriverName();
  }
}

// Raises when the driver has no attribute for the connect mode. DoConnect calls this before it
// touches the component, so such a connect ends before anything is opened.
void TEngOraConnection::GetConnectionString(QString& value) const {
  QString alias;
  GetDatabase(alias);
  value = OraConnectionString(alias, FDriverName);
  const QString privilege = OraPrivilegeAttribute(FConnectMode, FDriverName);
  if (!privilege.isEmpty()) value += u';' + privilege;
}

void TEngOraConnection::DoConnect() {
  QString connectionString;
  GetConnectionString(connectionString);
  TODBCConnection* component = GetComponent();
  component->SetConnectionString(connectionString);
  QString user, password;
  // The client logs on as the operating-system user: no name and no password go to the driver.
  if (!FIsWindowsAuth) {
    GetUserName(user);
    GetPassword(password);
  }
  // Called in both cases; under operating-system authentication both strings are still empty,
  // whatever login the connection holds.
  component->SetCredentials(user, password);
  try {
    component->Open();
  } catch (const EODBCError& error) {
    // The driver manager's words alone ("Can't open lib ...") name neither the alias nor, for a
    // driver it does not know, what is missing.
    QString alias;
    GetDatabase(alias);
    QString text;
    // The start of the string tells which form OraConnectionString chose. The DSN attribute must
    // therefore stay first, or data source failures would be reported as driver failures.
    if (connectionString.startsWith(QLatin1String("DSN="))) {
      text = QStringLiteral("Connecting to the ODBC data source \"%1\" failed: ").arg(alias);
    } else {
      // Repeats the fallback of OraConnectionString so that the message names the driver that was
      // tried.
      const QString driver = FDriverName.isEmpty() ? OraDefaultDriverName() : FDriverName;
      bool installed = false;
      // An error while listing the drivers is dropped, so that the failure of Open remains the one
      // reported.
      try {
        installed = ODBCDriverNames().contains(driver, Qt::CaseInsensitive);
      } catch (const EODBCError&) {
      }
      text = installed ? QStringLiteral(
                             "Connecting to the Oracle alias \"%2\" through the ODBC driver \"%1\" failed: ")
                             .arg(driver, alias)
                       : QStringLiteral(
                             "The ODBC driver \"%1\" of the Oracle alias \"%2\" is not installed in the ODBC "
                             "driver manager: ")
                             .arg(driver, alias);
    }
    // Only the text changes. OraIsCancelError and OraIsSessionKilledError read the state, the
    // native code and the records, and would no longer recognise the error without them.
    throw EODBCError(text + error.Message(), error.GetSQLState(), error.GetNativeError(), error.GetRecords());
  }
}

void TEngOraConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  // The base must run first: its major and minor numbers remain when the level text does not
  // match, and its build number is kept in any case.
  TEngADOConnection::GetServerVersion(text, major, minor, release, build);
  text = GetSingleValue(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"));
  OraVersionFromCompatibilityLevel(text, major, minor);
  release = 0;
}

TEngBatchClass TEngOraConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TEngOraBatch>();
}

TEngOraBatch::TEngOraBatch(TEngConnection* connection) : TEngADOBatch(connection) {
  // Set at construction, so the dialect is in place before the runner gets a script to cut.
  GetRunner()->Dialect = sdOracle;
}

TEngQueryClass TEngOraConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TEngOraQuery>();
}

TEngDatasetClass TEngOraConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TEngOraDataset>();
}

std::unique_ptr<TEngCursor> TEngOraConnection::ExecuteCursor(const QString& sql, const TParams* params) {
  CheckOraParams(params);
  return TEngADOConnection::ExecuteCursor(sql, params);
}

TADOOutputDelegateClass TEngOraConnection::GetOutputDelegateClass() const {
  return TADOOutputDelegateClass::Of<TOraServerOutputDelegate>();
}

// ---------------------------------------------------------------------------------------------------
// TOraServerOutputDelegate

TOraServerOutputDelegate::TOraServerOutputDelegate(TODBCConnection* connection)
    : TADOOutputDelegate(connection), FConnection(connection) {}

void TOraServerOutputDelegate::SetEnabled(bool value) {
  if (value == FEnabled) return;
  // DBMS_OUTPUT.DISABLE also discards what the server still buffers, so lines that matter must be
  // fetched with GetLines before switching off.
  FConnection->Execute(value ? QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(buffer_size => 1000000); END;")
                             : QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;"));
  // Assigned last, so that after a server error the flag still matches the session.
  FEnabled = value;
}

void TOraServerOutputDelegate::FetchPendingLines() {
  // One statement serves all the lines and is released on every way out, including an exception.
  std::unique_ptr<TODBCStatement> statement = FConnection->CreateStatement();
  statement->SetParamDirections({TODBCParamDirection::Output, TODBCParamDirection::Output});
  for (;;) {
    // Each call fetches one line. The two null values only hold the places of the outputs; the
    // types tell how to bind them. With two lines waiting the block runs three times, with status
    // 0, 0 and then 1.
    statement->Execute(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINE(?, ?); END;"), {QVariant(), QVariant()},
                       {ftString, ftInteger});
    // ODBC guarantees output parameters only after all results have been consumed, so the values
    // must not be read before this loop ends.
    while (statement->MoreResults()) {
    }
    QVariant line, status;
    statement->GetOutputValue(0, line);
    statement->GetOutputValue(1, status);
    // The first call with a status other than 0 found no line; its line is not one.
    if (status.isNull() || status.toLongLong() != 0) break;
    // An empty line arrives as null and is kept as an empty string. Lines are stored in the member
    // at once, so those read before an error are handed over by the next GetLines.
    FLines.append(line.toString());
  }
}

void TOraServerOutputDelegate::GetLines(QStringList& lines) {
  // With output switched off, lines collected earlier are still handed over, without a call to the
  // server.
  if (FEnabled) FetchPendingLines();
  lines.append(FLines);
  FLines.clear();
}

// ---------------------------------------------------------------------------------------------------
// TEngOraQuery, TEngOraDataset

bool TEngOraQuery::GetBoolean(const QString& name) const {
  const QVariant value = GetFieldValue(GetFieldIndex(name));
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return value.toDouble() != 0;
  // An exact NUMBER (a flag the catalog computes with CASE among them) arrives as its digits.
  if (value.typeId() == QMetaType::QString) {
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    const QString text = value.toString();
    return number.match(text).hasMatch() && text.toDouble() != 0;
  }
  return TEngQuery::GetBoolean(name);
}

bool TEngOraDataset::IsFatalError(const Exception& error) const {
  // A killed session can run no further statement, so the error is fatal even where the base does
  // not see it as such.
  return TEngADODataset::IsFatalError(error) || OraIsSessionKilledError(error);
}

void OraAdjustFieldOrigin(TVGFieldInfo& origin) {
  // Takes the part after the last point and drops the quotes, so DUAL, SYS.DUAL and "SYS"."DUAL"
  // all compare as DUAL.
  const QString table = origin.TableName.section(u'.', -1).remove(u'"');
  if (table.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0) {
    origin.Clear();
    return;
  }
  // A column name without a table points to nothing that could be edited, so it is removed as
  // well.
  if (origin.TableName.isEmpty() ||
      origin.ColumnName.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) == 0)
    origin.ColumnName.clear();
}

void TEngOraDataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  TEngADODataset::GetFieldOrigin(field, origin);
  OraAdjustFieldOrigin(origin);
}

void TEngOraDataset::AppendListing(const QString& header, const QList<TParamType>& kinds) {
  const QString listing = OraParamsToText(GetParams(), kinds);
  if (listing.isEmpty()) return;
  // The separator goes before a part only when text is already there. An input id of 7 and an
  // output n of 3 end up as four lines: "Input parameters", "id = 7", "Output parameters", "n =
  // 3".
  for (const QString& part : {header, listing}) {
    if (!FServerMessages.isEmpty()) FServerMessages += QStringLiteral("\r\n");
    FServerMessages += part;
  }
}

void TEngOraDataset::BeforeExecute() {
  TEngADODataset::BeforeExecute();
  // Must come before the listing is added; without it the messages of earlier runs would pile up.
  FServerMessages.clear();
  // Input values are written down before the run because the server may overwrite an input-output
  // parameter. AfterExecute lists that parameter again with its new value.
  AppendListing(LocalizeText(QStringLiteral("langInputParameters"), QStringLiteral("Input parameters")),
                {ptInput, ptInputOutput});
}

void TEngOraDataset::AfterExecute() {
  TEngADODataset::AfterExecute();
  // Adds to the text begun in BeforeExecute without clearing it, so both listings belong to the
  // same run.
  AppendListing(LocalizeText(QStringLiteral("langOutputParameters"), QStringLiteral("Output parameters")),
                {ptOutput, ptInputOutput, ptResult});
}
