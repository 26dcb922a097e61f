#pragma once
// The SQLite host: which SQLite versions the module knows, and the creation of a new database
// file on the host's connection (a TSlConnection, made by the connection factory of the current
// class manager). Everything else is the framework host's.

#include "Host.h"

#include <QList>

class TSlHost : public THost {
  VG_OBJECT(TSlHost, THost)
 public:
  using THost::THost;

  // 3.8.0.0.
  int GetLatestKnownVersion() override;
  // "sqlite-2.8" and "sqlite-3", replacing what the list held.
  void GetSupportedVersions(QStringList& versions) override;
  // The same names with their packed versions (2.8.0.0 and 3.8.0.0), index by index.
  static void GetSupportedVersionNumbers(QStringList& names, QList<int>& versions);
  // Creates the file named by the options' database with the encoding of that name ("UTF-8",
  // "UTF-16", "UTF-16le", "UTF-16be", compared ignoring case; any other name means UTF-8).
  void CreateDatabase(const QString& encodingName);
};
