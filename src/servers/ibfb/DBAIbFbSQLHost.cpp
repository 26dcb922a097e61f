/*
 * Gives the rest of the module one place to reach a Firebird connection and its options, and adds
 * the Firebird rules to connecting, naming and captions. Connection facts are forwarded to the
 * engine connection or to its options after a cast; when the cast yields null, getters answer with
 * a default and setters do nothing. Connecting runs the base connect first and then checks the
 * version text the server reported. The alias and caption builders work from connection options
 * alone, so they need no open connection, and both branch on the embedded engine.
 */
#include "DBAIbFbSQLHost.h"

#include "IbFbZEngine.h"
#include "uDataFields.h"
#include "uDebug.h"
#include "uLocalizer.h"
#include "uVersion.h"

namespace {

const QString kDefaultClientLibName = QStringLiteral("fbclient.dll");

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbHost

TIbFbHost::TIbFbHost(TVGObject* owner) : THost(owner) {
  // The version text is seeded because IsFirebird looks for this word in it.
  if (TEngConnection* connection = GetConnection()) {
    connection->SetDatabase(QString());
    if (connection->GetVersion()) connection->GetVersion()->SetText(QStringLiteral("FIREBIRD"));
  }
}

TIbFbHost::~TIbFbHost() = default;

// Null when the host has no connection or one of another engine; the forwarding methods below rely
// on that test.
TIbFbConnection* TIbFbHost::GetIbFbConnection() const {
  return dynamic_cast<TIbFbConnection*>(GetConnection());
}

TIbFbConnectionOptions* TIbFbHost::GetIbFbOptions() const {
  return dynamic_cast<TIbFbConnectionOptions*>(GetConnectionOptions());
}

void TIbFbHost::DoConnect() {
  THost::DoConnect();
  // The check runs only after a base connect that really connected, since before that there is no
  // server text to judge.
  if (GetConnected() && !IsFirebird()) {
    // Read before disconnecting, so the error names what the server reported while it was still
    // connected.
    const QString version = GetServerVersionText();
    THost::DoDisconnect();
    throw EDatabaseError(sUnknownServerEngine.arg(version));
  }
}

bool TIbFbHost::IsFirebird() {
  // Upper-casing makes the test independent of case: "Firebird 2.5" becomes "FIREBIRD 2.5" and
  // passes, while a text without the word makes DoConnect refuse the server.
  return GetServerVersionText().toUpper().contains(QLatin1String("FIREBIRD"));
}

bool TIbFbHost::IsODSVersion(int major, int minor) {
  TIbFbConnection* connection = GetIbFbConnection();
  return connection && connection->IsODSVersion(major, minor);
}

void TIbFbHost::CreateDatabase() {
  TIbFbConnection* connection = GetIbFbConnection();
  // Creating a database has no sensible default, so a missing connection is asserted here instead
  // of being skipped as in the setters.
  VG_ASSERT(connection != nullptr, "DBAIbFbSQLHost: the host has no Firebird connection");
  connection->CreateDatabase();
}

bool TIbFbHost::SupportsSecondaryConnections() {
  // The version counts only for the embedded engine: embedded 2.1 gives false, embedded 2.5 gives
  // true, and any other server gives true without the version being asked.
  return !(IsEmbeddedServer() && !IsServerVersion(2, 5, 0, 0, false));
}

int TIbFbHost::GetLatestKnownVersion() {
  return PackVersionNumber(2, 5, 0, 0);
}

std::vector<std::pair<QString, int>> TIbFbHost::SupportedVersions() {
  static const std::pair<int, int> kVersions[] = {{1, 0}, {1, 5}, {2, 0}, {2, 1}, {2, 5}, {3, 0}};
  std::vector<std::pair<QString, int>> result;
  // The pair {2, 5} becomes "Firebird 2.5" with PackVersionNumber(2, 5, 0, 0), so text and number
  // cannot drift apart. A new version needs one more entry in the table.
  for (const auto& [major, minor] : kVersions)
    result.emplace_back(QStringLiteral("%1 %2.%3").arg(QStringLiteral("Firebird")).arg(major).arg(minor),
                        PackVersionNumber(major, minor, 0, 0));
  return result;
}

void TIbFbHost::GetSupportedVersions(QStringList& versions) {
  versions.clear();
  for (const auto& version : SupportedVersions()) versions.append(version.first);
}

void TIbFbHost::GetServerAddress(QString& text) {
  // Goes through GetHostName, so an empty host is reported as "localhost" here too.
  text = GetHostName();
}

QString TIbFbHost::GetHostName() const {
  QString host;
  if (TEngConnection* connection = GetConnection()) connection->GetHost(host);
  // Trimming serves only the blank test; a host that has text is returned with its spaces. The
  // default is not written back, so the connection's own host stays empty.
  return host.trimmed().isEmpty() ? QStringLiteral("localhost") : host;
}

void TIbFbHost::SetHostName(const QString& value) {
  if (TEngConnection* connection = GetConnection()) connection->SetHost(value);
}

QString TIbFbHost::GetConnectionDatabase() const {
  QString database;
  if (TEngConnection* connection = GetConnection()) connection->GetDatabase(database);
  return database;
}

void TIbFbHost::SetConnectionDatabase(const QString& value) {
  if (TEngConnection* connection = GetConnection()) connection->SetDatabase(value);
}

QString TIbFbHost::GetRoleName() const {
  const TIbFbConnectionOptions* options = GetIbFbOptions();
  return options ? options->GetRoleName() : QString();
}

void TIbFbHost::SetRoleName(const QString& value) {
  if (TIbFbConnectionOptions* options = GetIbFbOptions()) options->SetRoleName(value);
}

QString TIbFbHost::GetClientLibName() const {
  const TIbFbConnectionOptions* options = GetIbFbOptions();
  const QString name = options ? options->GetClientLibName() : QString();
  // The default is applied on reading only: the options keep their empty name, and code that reads
  // them directly does not see this one.
  return name.isEmpty() ? kDefaultClientLibName : name;
}

void TIbFbHost::SetClientLibName(const QString& value) {
  if (TIbFbConnectionOptions* options = GetIbFbOptions()) options->SetClientLibName(value);
}

bool TIbFbHost::IsEmbeddedServer() const {
  const TIbFbConnectionOptions* options = GetIbFbOptions();
  return options && options->IsEmbeddedServer();
}

QString TIbFbHost::GetDBCharSet() const {
  const TIbFbConnection* connection = GetIbFbConnection();
  return connection ? connection->GetCharacterSet() : QString();
}

void TIbFbHost::SetDBCharSet(const QString& value) {
  if (TIbFbConnection* connection = GetIbFbConnection()) connection->SetCharacterSet(value);
}

int TIbFbHost::GetDBPageSize() const {
  const TIbFbConnection* connection = GetIbFbConnection();
  return connection ? connection->GetPageSize() : 0;
}

void TIbFbHost::SetDBPageSize(int value) {
  if (TIbFbConnection* connection = GetIbFbConnection()) connection->SetPageSize(value);
}

int TIbFbHost::GetConnectionDialect() const {
  const TIbFbConnection* connection = GetIbFbConnection();
  // Dialect 3 is the fallback because it is the one in which double-quoted text is an identifier.
  // GetDatabaseDialect falls back to 0 instead, which is no dialect and so reads as unknown.
  return connection ? connection->GetDialect() : 3;
}

void TIbFbHost::SetConnectionDialect(int value) {
  if (TIbFbConnection* connection = GetIbFbConnection()) connection->SetDialect(value);
}

int TIbFbHost::GetDatabaseDialect() const {
  const TIbFbConnection* connection = GetIbFbConnection();
  return connection ? connection->GetDatabaseDialect() : 0;
}

TVGVersion* TIbFbHost::GetODSVersion() const {
  const TIbFbConnection* connection = GetIbFbConnection();
  // Null without a Firebird connection, so a caller must test the result before asking it for
  // text.
  return connection ? connection->GetODSVersion() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Connect info

void TIbFbConnectItem::Reset(int a, int b) {
  // The base reset comes first so that its defaults cannot overwrite the one set here.
  TConnectItem::Reset(a, b);
  UpperCaseNewNames = true;
}

TConnectItemClass TIbFbConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TIbFbConnectItem>();
}

// ---------------------------------------------------------------------------------------------------
// Alias and caption builders

bool TIbFbDatabaseAliasBuilder::IsEmbedded() const {
  const auto* options = dynamic_cast<const TIbFbConnectionOptions*>(GetOptions());
  // Options of another class count as not embedded and get the base behaviour.
  return options && options->IsEmbeddedServer();
}

void TIbFbDatabaseAliasBuilder::GetTemplate(QString& templ) const {
  if (IsEmbedded())
    templ = QStringLiteral("%DATABASE_NAME%");
  else
    TDatabaseAliasBuilder::GetTemplate(templ);
}

void TIbFbDatabaseAliasBuilder::Expand(const QString& templ, QString& text) const {
  if (!IsEmbedded()) {
    TDatabaseAliasBuilder::Expand(templ, text);
    return;
  }
  text = templ;
  // Both placeholders are replaced, because the template may come from elsewhere than GetTemplate.
  // "%DATABASE_NAME%" with the database C:\data\a.fdb gives that path; other placeholders stay in
  // the text as they are.
  text.replace(QStringLiteral("%DATABASE_NAME%"), GetOptions()->GetDatabase());
  text.replace(QStringLiteral("%HOST_NAME%"), GetOptions()->GetHost());
}

void TIbFbServerCaptionBuilder::BuildCaption(bool showLogin, bool showPort, QString& caption) const {
  const TConnectionOptions* options = GetOptions();
  // Decided before anything else, as an embedded engine has no login or port to show; both flags
  // are ignored on this branch.
  if (const auto* fb = dynamic_cast<const TIbFbConnectionOptions*>(options); fb && fb->IsEmbeddedServer()) {
    // Every embedded type other than stEmbedded25 gets the 3.0+ caption, so a new embedded type
    // needs its own case here.
    caption =
        fb->GetServerType() == stEmbedded25
            ? LocalizeText(QStringLiteral("langEmbeddedServer25"), QStringLiteral("Embedded server 2.5-"))
            : LocalizeText(QStringLiteral("langEmbeddedServer30"), QStringLiteral("Embedded server 3.0+"));
    return;
  }
  const bool windowsAuth = options->GetIsWindowsAuth();
  // With Windows authentication the login is suppressed even when showLogin is true, and the
  // suffix below takes its place.
  TServerCaptionBuilder::BuildCaption(showLogin && !windowsAuth, showPort, caption);
  if (windowsAuth)
    caption +=
        u'(' +
        LocalizeText(QStringLiteral("langWindowsAuthentication"), QStringLiteral("Windows authentication")) +
        u')';
}
