/*
 * Connects to MaxDB through an ODBC driver and reads the server version right after connecting.
 * The driver name passes from the stored options through AssignOptions into the connection, which
 * joins it with host and database into the connection string. DoConnect opens the connection and
 * then runs ProbeVersion, which fills the version fields that GetServerVersion answers from, so
 * these mean something only after a successful connect. Beside this stand the filter for installed
 * drivers, the list of known versions and the profile item, which holds a driver name of its own.
 */
#include "MaxConnection.h"

#include "MaxDatabase.h"

#include "uODBC.h"
#include "uStorer.h"

#include <algorithm>
#include <iterator>

namespace {

const QString kDriverNameKey = QStringLiteral("driver_name");

// "DRIVER=...;SERVERNODE=...;SERVERDB=...", each value quoted where it needs it.
QString DriverConnectionString(const QString& driver, const QString& node, const QString& database) {
  // Options and connection both build their string here, so the two cannot drift apart in
  // attribute names or quoting.
  return QStringList{ODBCAttribute(QStringLiteral("DRIVER"), driver),
                     ODBCAttribute(QStringLiteral("SERVERNODE"), node),
                     ODBCAttribute(QStringLiteral("SERVERDB"), database)}
      .join(u';');
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMaxConnectionOptions

TMaxConnectionOptions::TMaxConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  SetDefaults();
}

void TMaxConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FDriverName = kMaxDBDefaultDriverName;
}

void TMaxConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  item->GetProperties()->Add(kDriverNameKey, FDriverName);
}

void TMaxConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const QString driver = item->GetProperties()->GetValue(kDriverNameKey);
  // The fallback keeps an empty name from reaching the DRIVER attribute, where it would name no
  // driver to load.
  SetDriverName(driver.isEmpty() ? kMaxDBDefaultDriverName : driver);
}

void TMaxConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  if (const auto* other = dynamic_cast<const TMaxConnectionOptions*>(source))
    SetDriverName(other->FDriverName);
}

QString TMaxConnectionOptions::GetADOConnectionString() const {
  return DriverConnectionString(FDriverName, GetHost(), GetDatabase());
}

// ---------------------------------------------------------------------------------------------------
// TMaxConnection

TMaxConnection::TMaxConnection(TEngSQLMonitor* monitor)
    : TEngADOConnection(monitor), FDriverName(kMaxDBDefaultDriverName) {}

TEngConnectionClass TMaxConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TMaxConnection>();
}

void TMaxConnection::Assign(const TObject* source) {
  TEngADOConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TMaxConnection*>(source); other && other != this)
    FDriverName = other->FDriverName;
}

void TMaxConnection::AssignOptions(const TConnectionOptions* options) {
  TEngADOConnection::AssignOptions(options);
  // Options of another kind leave the driver name as it was.
  if (const auto* max = dynamic_cast<const TMaxConnectionOptions*>(options))
    FDriverName = max->GetDriverName();
}

void TMaxConnection::GetConnectionString(QString& value) const {
  QString host, database;
  GetHost(host);
  GetDatabase(database);
  value = DriverConnectionString(FDriverName, host, database);
}

TEngBatchClass TMaxConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TMaxDBEngBatch>();
}

void TMaxConnection::DoConnect() {
  try {
    // Only ODBC errors are reworded; any other exception passes through unchanged.
    TEngADOConnection::DoConnect();
  } catch (const EODBCError& error) {
    QString host, database;
    GetHost(host);
    GetDatabase(database);
    // The SQL state, native error and records are handed on, so callers can still tell failures
    // apart by code. The four texts go into one arg call, which fills all places in a single pass;
    // a "%1" inside the driver's message is thus not taken for a placeholder.
    throw EODBCError(QStringLiteral("Cannot connect to the MaxDB database \"%1\" on the server node \"%2\" "
                                    "through the ODBC driver \"%3\": %4")
                         .arg(database, host, FDriverName, error.Message()),
                     error.GetSQLState(), error.GetNativeError(), error.GetRecords());
  }
  // The connection is already open at this point. Without the disconnect, a failed probe would
  // leave the caller with an error and an open connection that has no version.
  try {
    ProbeVersion();
  } catch (...) {
    DoDisconnect();
    throw;
  }
}

void TMaxConnection::ProbeVersion() {
  // Cleared before the query, so that a failed probe after a reconnect does not leave the previous
  // server's version behind.
  FVersionText.clear();
  std::fill(std::begin(FVersion), std::end(FVersion), 0);
  QStringList values;
  std::vector<bool> nulls;
  const int rows = GetFirstRowValues(kMaxDBVersionQuery, values, nulls);
  // The size is checked before any value is read, since the code below takes the indexes 0 to 4.
  // One row of three values raises with "3 columns instead of 5".
  if (rows != 1 || values.size() < 5)
    throw EDatabaseError(QStringLiteral("The MaxDB server version could not be read: the query \"%1\" "
                                        "answered %2")
                             .arg(kMaxDBVersionQuery,
                                  rows != 1 ? QStringLiteral("no row")
                                            : QStringLiteral("%1 columns instead of 5").arg(values.size())));
  FVersionText = values.at(0).trimmed();
  for (int i = 0; i < 4; ++i) FVersion[i] = MaxNumber(values.at(i + 1));
}

void TMaxConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  TEngADOConnection::GetServerVersion(text, major, minor, release, build);
  // Whatever the base call answered is replaced by the probe's result; before the first connect
  // that is an empty text and four zeros.
  text = FVersionText;
  major = FVersion[0];
  minor = FVersion[1];
  release = FVersion[2];
  build = FVersion[3];
}

// ---------------------------------------------------------------------------------------------------
// Host and profile

void FilterMaxDBODBCDrivers(const QStringList& installed, QStringList& list) {
  // The two arguments must be different lists, because this would empty the input as well.
  list.clear();
  for (const QString& name : installed)
    if (name.contains(QStringLiteral("MaxDB"), Qt::CaseSensitive) ||
        name.contains(QStringLiteral("SAP"), Qt::CaseSensitive))
      list << name;
}

void GetMaxDBODBCDrivers(QStringList& list) {
  // Cleared here too, so that the list is empty even if fetching the driver names raises before
  // the filter runs.
  list.clear();
  FilterMaxDBODBCDrivers(ODBCDriverNames(), list);
}

void MaxDBSupportedVersions(QStringList& names, QList<int>& packed) {
  names.clear();
  packed.clear();
  for (int minor : {5, 6, 7}) {
    names.append(QStringLiteral("MaxDB 7.%1").arg(minor));
    // Both lists grow together, so equal indexes belong to one version. For minor 6 the number is
    // 7000000 + 60000 = 7060000.
    packed.append(7000000 + minor * 10000);
  }
}

void TMaxHost::GetSupportedVersions(QStringList& versions) {
  QList<int> packed;
  MaxDBSupportedVersions(versions, packed);
}

void TMaxConnectItem::Assign(const TPersistent* source) {
  TConnectItem::Assign(source);
  if (const auto* other = dynamic_cast<const TMaxConnectItem*>(source)) DriverName = other->DriverName;
}

void TMaxConnectItem::Reset(int a, int b) {
  // The base reset comes first, so that it cannot overwrite the MaxDB values set after it.
  TConnectItem::Reset(a, b);
  UpperCaseNewNames = true;
  DriverName = kMaxDBDefaultDriverName;
}

TConnectItemClass TMaxConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TMaxConnectItem>();
}
