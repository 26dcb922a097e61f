/*
 * Fills, stores, copies and compares the settings of a Firebird connection and builds its ADO
 * connection string. The constructor sets the defaults; loading replaces them from a storage item,
 * reading the keys that saving writes, after the base class has handled its own. Loading and
 * copying go through the setters, while SetDefaults writes the fields directly. The server type
 * steers the rest: it picks the display text and decides how two connections are compared.
 */
#include "uIbFbConnectionOptions.h"

#include "uODBC.h"
#include "uPropertySuite.h"
#include "uRegistry.h"
#include "uStorer.h"

const QStringList IbFbProtocolCaptions = {QStringLiteral("(Local)"), QStringLiteral("TCP/IP"),
                                          QStringLiteral("SPX"), QStringLiteral("NetBEUI")};

// With the host db1, entry 1 gives "db1:", entry 2 "db1@" and entry 3 "\\db1\", since each escaped
// pair in the literal is one backslash.
const QStringList IbFbProtocolPrefixFormats = {QStringLiteral("%1:"), QStringLiteral("%1:"),
                                               QStringLiteral("%1@"), QStringLiteral("\\\\%1\\")};

const QStringList IbFbClientCharacterSets = {
    QStringLiteral("ASCII"),      QStringLiteral("BIG_5"),     QStringLiteral("CYRL"),
    QStringLiteral("DOS437"),     QStringLiteral("DOS737"),    QStringLiteral("DOS775"),
    QStringLiteral("DOS850"),     QStringLiteral("DOS852"),    QStringLiteral("DOS857"),
    QStringLiteral("DOS858"),     QStringLiteral("DOS860"),    QStringLiteral("DOS861"),
    QStringLiteral("DOS862"),     QStringLiteral("DOS863"),    QStringLiteral("DOS864"),
    QStringLiteral("DOS865"),     QStringLiteral("DOS866"),    QStringLiteral("DOS869"),
    QStringLiteral("EUCJ_0208"),  QStringLiteral("GB_2312"),   QStringLiteral("ISO8859_1"),
    QStringLiteral("ISO8859_13"), QStringLiteral("ISO8859_2"), QStringLiteral("ISO8859_3"),
    QStringLiteral("ISO8859_4"),  QStringLiteral("ISO8859_5"), QStringLiteral("ISO8859_6"),
    QStringLiteral("ISO8859_7"),  QStringLiteral("ISO8859_8"), QStringLiteral("ISO8859_9"),
    QStringLiteral("KSC_5601"),   QStringLiteral("NEXT"),      QStringLiteral("NONE"),
    QStringLiteral("OCTETS"),     QStringLiteral("SJIS_0208"), QStringLiteral("UNICODE_FSS"),
    QStringLiteral("UTF8"),       QStringLiteral("WIN1250"),   QStringLiteral("WIN1251"),
    QStringLiteral("WIN1252"),    QStringLiteral("WIN1253"),   QStringLiteral("WIN1254"),
    QStringLiteral("WIN1255"),    QStringLiteral("WIN1256"),   QStringLiteral("WIN1257")};

namespace {

const QString kDefaultClientLibName = QStringLiteral("fbclient.dll");
const QString kServerType = QStringLiteral("server_type");

// A value for an OLE DB connection string: in double quotes, a double quote inside doubled.
QString OLEDBQuoted(const QString& value) {
  // The value a"b comes out as "a""b". Left single, the inner quote would end the value early, and
  // the rest would be read as further keywords of the connection string.
  QString text = value;
  text.replace(u'"', QLatin1String("\"\""));
  return u'"' + text + u'"';
}

}  // namespace

QString IbFbDefaultAdministratorPassword() {
  // The documented default of the server's SYSDBA account, unless the user's settings name another.
  QString password = QStringLiteral("plumtrove");
  // The registry is read on each call, so a changed setting counts from the next call on. A key
  // that cannot be opened, an absent value or one that is not a string leaves the fallback in
  // place.
  TRegistry registry;
  if (registry.OpenKeyReadOnly(sIbFbSettingsKey) && registry.ValueExists(QStringLiteral("DefaultPassword")) &&
      registry.GetDataType(QStringLiteral("DefaultPassword")) == TRegDataType::rdString)
    password = registry.ReadString(QStringLiteral("DefaultPassword"));
  return password;
}

TIbFbConnectionOptions::TIbFbConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  SetDefaults();
}

TIbFbConnectionOptions::~TIbFbConnectionOptions() = default;

void TIbFbConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FProtocol = npTCP;
  FServerType = stStandard;
  FClientLibName = kDefaultClientLibName;
  FSkipDatabaseTriggers = false;
}

void TIbFbConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->Add(QStringLiteral("role"), FRoleName);
  // The ordinal is what gets stored, so stEmbedded25 is written as 2. Reordering the enumerators
  // would change the meaning of connections already saved.
  properties->AddInt(kServerType, int(FServerType));
  properties->AddBool(QStringLiteral("skip_database_triggers"), FSkipDatabaseTriggers);
}

void TIbFbConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetRoleName(properties->GetValue(QStringLiteral("role"), QString()));
  // Three steps, each overriding the one before: standard, then the older "embedded" flag, then
  // "server_type". An item with "embedded" true and "server_type" 0 therefore loads as standard.
  TFirebirdServerType serverType = stStandard;
  if (properties->GetBool(QStringLiteral("embedded"), false)) serverType = stEmbedded25;
  if (properties->Exists(kServerType)) {
    const QString text = properties->GetValue(kServerType, QString());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The range test relies on the enumerators running without a gap from stStandard to
    // stEmbedded25. " 1 " passes as stEmbedded30, while "3", "-1" and an empty text raise. By then
    // the base settings and the role are already loaded, but the server type and the trigger
    // switch still hold their earlier values.
    if (!ok || value < stStandard || value > stEmbedded25)
      throw EConvertError(
          QStringLiteral("The connection option \"%1\" holds \"%2\", which names no kind of Firebird server")
              .arg(kServerType, text));
    serverType = TFirebirdServerType(value);
  }
  SetServerType(serverType);
  SetSkipDatabaseTriggers(properties->GetBool(QStringLiteral("skip_database_triggers"), false));
}

void TIbFbConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  const auto* other = dynamic_cast<const TIbFbConnectionOptions*>(source);
  // Options of another server kind have no Firebird settings to give, so only the base copy takes
  // place.
  if (!other) return;
  // Copies the field itself, because GetProtocol answers npTCP whatever is stored.
  SetProtocol(other->FProtocol);
  SetClientLibName(other->FClientLibName);
  SetRoleName(other->FRoleName);
  SetServerType(other->FServerType);
  SetSkipDatabaseTriggers(other->FSkipDatabaseTriggers);
}

QString TIbFbConnectionOptions::GetDisplayText() const {
  switch (FServerType) {
    case stEmbedded30:
      return QStringLiteral("Embedded 3.0: %1").arg(GetDatabase());
    case stEmbedded25:
      return QStringLiteral("Embedded 2.5: %1").arg(GetDatabase());
    default:
      return TConnectionOptions::GetDisplayText();
  }
}

QString TIbFbConnectionOptions::GetADOConnectionString() const {
  // The ODBC driver reads the client library name itself; fbclient.dll is what it expects.
  const QString driver = QStringLiteral("Driver={Firebird/InterBase(r) driver};CLIENT=fbclient.dll;") +
                         ODBCAttribute(QStringLiteral("DBNAME"), GetHost() + u':' + GetDatabase()) +
                         QStringLiteral(";CHARSET=NONE;");
  // Quoting happens in two layers. DBNAME was quoted by the ODBC rules inside the driver string;
  // now that whole string is quoted again, so that its semicolons stay within Extended Properties
  // instead of ending it.
  return QStringLiteral("Provider=MSDASQL;User ID=") + OLEDBQuoted(GetLogin()) +
         QStringLiteral(";Password=") + OLEDBQuoted(GetPassword()) + QStringLiteral(";Extended Properties=") +
         OLEDBQuoted(driver);
}

void TIbFbConnectionOptions::GetClientEncodings(QStringList& list) const {
  list.clear();
  list.append(IbFbClientCharacterSets);
}

QString TIbFbConnectionOptions::GetDatabaseFileFilter() const {
  return QStringLiteral("Firebird database (*.fdb)|*.fdb|Interbase database (*.gdb)|*.gdb");
}

bool TIbFbConnectionOptions::IsSameConnection(const TConnectionOptions* other,
                                              bool compareCredentials) const {
  const auto* fb = dynamic_cast<const TIbFbConnectionOptions*>(other);
  if (!fb) return false;
  // Neither the database nor compareCredentials plays a part here: two stEmbedded30 connections
  // match, stEmbedded30 and stEmbedded25 do not.
  if (IsEmbeddedServer()) return FServerType == fb->FServerType;
  // The last condition keeps the comparison symmetric: an embedded connection never matches a
  // standard one, so a standard one must not match an embedded one either.
  return TConnectionOptions::IsSameConnection(other, compareCredentials) &&
         GetIsWindowsAuth() == fb->GetIsWindowsAuth() && !fb->IsEmbeddedServer();
}
