/*
 * Builds the ODBC connection string for SQL Server, cleans up server texts and driver names, and
 * keeps the driver name and command time-out of a connection profile. A stored driver name passes
 * through MsDriverFromProvider on loading, then sits in FProviderType until GetADOConnectionString
 * hands it to MsODBCConnectionString. The free functions use no object state, so they can be
 * called without an options object.
 */
#include "uMsSQLConnectionOptions.h"

#include "uConnectTimeout.h"
#include "uODBC.h"
#include "uPropertySuite.h"
#include "uStorer.h"

namespace {

const QString kProviderType = QStringLiteral("provider_type");

// A driver name in braces, as driver managers expect it ("}" doubled inside).
QString DriverAttribute(const QString& driver) {
  QString name = driver;
  name.replace(u'}', QStringLiteral("}}"));
  return QStringLiteral("DRIVER={") + name + u'}';
}

}  // namespace

void MsSplitServer(const QString& server, QString& host, int& port) {
  host = server.trimmed();
  port = 0;
  // Only what follows the last comma can be a port. "db1, 1500" gives host "db1" and port 1500.
  const qsizetype comma = host.lastIndexOf(u',');
  if (comma < 0) return;
  bool ok = false;
  const int value = host.mid(comma + 1).trimmed().toInt(&ok);
  // A text that is no valid port leaves the host whole: "db1,70000" keeps its comma and reports
  // port 0.
  if (!ok || value <= 0 || value > 65535) return;
  port = value;
  host = host.left(comma).trimmed();
}

QString MsODBCConnectionString(const QString& driver, const QString& server, const QString& database,
                               bool windowsAuth) {
  QStringList parts{DriverAttribute(driver.isEmpty() ? sMsDefaultDriver : driver)};
  QString host;
  int port = 0;
  MsSplitServer(server, host, port);
  // FreeTDS takes the port as an attribute of its own; the vendor's drivers read "host,port".
  if (port > 0 && driver.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive)) {
    parts << ODBCAttribute(QStringLiteral("SERVER"), host)
          << ODBCAttribute(QStringLiteral("PORT"), QString::number(port));
  } else {
    // The server text goes in whole, so "host,port" and "host\instance" reach the driver in the
    // form it parses itself.
    parts << ODBCAttribute(QStringLiteral("SERVER"), server.trimmed());
  }
  if (!database.isEmpty()) parts << ODBCAttribute(QStringLiteral("DATABASE"), database);
  if (windowsAuth) parts << QStringLiteral("Trusted_Connection=Yes");
  return parts.join(u';');
}

QString MsDriverFromProvider(const QString& provider) {
  const QString text = provider.trimmed();
  // SQLNCLI is matched as a prefix because the provider's name carries a version suffix:
  // "SQLNCLI11" becomes FreeTDS, while "ODBC Driver 18 for SQL Server" passes through.
  if (text.isEmpty() || text.compare(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive) == 0 ||
      text.startsWith(QStringLiteral("SQLNCLI"), Qt::CaseInsensitive))
    return sMsDefaultDriver;
  return text;
}

QStringList MsFilterDriverNames(const QStringList& drivers) {
  QStringList names;
  for (const QString& name : drivers)
    if (name.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive) ||
        name.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive))
      names << name;
  return names;
}

void GetMsProviderNames(QStringList& strings) {
  // Cleared before the query, so a failing driver manager leaves an empty list and not the
  // caller's old entries. The failure is swallowed because the driver name can still be typed by
  // hand.
  strings.clear();
  try {
    strings = MsFilterDriverNames(ODBCDriverNames());
  } catch (const Exception&) {
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsConnectionOptions

TMsConnectionOptions::TMsConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  // The base constructor cannot reach this class's override, so the default driver is set from
  // here.
  SetDefaults();
}

TMsConnectionOptions::~TMsConnectionOptions() = default;

int TMsConnectionOptions::GetCommandTimeout() const {
  const int seconds = GetCommandTimeoutOption(this);
  return seconds > 0 ? seconds : cMsDefaultCommandTimeout;
}

void TMsConnectionOptions::SetCommandTimeout(int value) {
  // The comparison uses the effective value. With no limit stored, setting 60 returns here and the
  // profile stays without one; 0 never equals the effective value, so it always gets through to
  // clear a limit.
  if (value == GetCommandTimeout()) return;
  SetCommandTimeoutOption(this, value);
}

void TMsConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FProviderType = sMsDefaultDriver;
}

void TMsConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  item->GetProperties()->Add(kProviderType, FProviderType);
}

void TMsConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  // The current driver is the fallback for a missing key, and whichever text results goes through
  // the same mapping of old provider names.
  SetProviderType(MsDriverFromProvider(properties->GetValue(kProviderType, FProviderType)));
}

void TMsConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  if (const auto* other = dynamic_cast<const TMsConnectionOptions*>(source))
    SetProviderType(other->FProviderType);
}

QString TMsConnectionOptions::GetDisplayText() const {
  // One arg call with all four values fills the places in a single pass, so a "%2" inside a driver
  // or host name is not replaced in turn.
  return QStringLiteral("Provider: %1 (%2:%3@%4)").arg(FProviderType, GetHost(), GetLogin(), GetDatabase());
}

QString TMsConnectionOptions::GetADOConnectionString() const {
  return MsODBCConnectionString(FProviderType, GetHost(), GetDatabase(), GetIsWindowsAuth());
}
