/*
 * Names the SQLite protocols the module knows with their packed versions, and hands the creation
 * of a database file to the host's connection.
 */
#include "SlHost.h"

#include "DBASQLiteConnection.h"
#include "SQLiteFiles.h"
#include "uException.h"

int TSlHost::GetLatestKnownVersion() {
  return PackServerVersion(3, 8, 0, 0);
}

void TSlHost::GetSupportedVersionNumbers(QStringList& names, QList<int>& versions) {
  names = {sSQLite28Protocol, sSQLite3Protocol};
  versions = {PackServerVersion(2, 8, 0, 0), PackServerVersion(3, 8, 0, 0)};
}

void TSlHost::GetSupportedVersions(QStringList& versions) {
  QList<int> numbers;
  GetSupportedVersionNumbers(versions, numbers);
}

void TSlHost::CreateDatabase(const QString& encodingName) {
  auto* connection = dynamic_cast<TSlConnection*>(GetConnection());
  // The cast gives null for a missing connection too, so both cases stop here.
  VG_ASSERT(connection, "SlHost: the host's connection is not an SQLite connection");
  connection->CreateDatabase(EncodingIndexOf(encodingName, 0));
}
