#pragma once
// The Oracle host: after every successful connect it refuses servers older than Oracle 8 and
// reads three facts about the session that the Oracle catalog queries and metadata classes rely
// on: the server's edition (from the v$version banner), the user the server reports for the
// session, and whether the session may read the whole data dictionary (SELECT ANY DICTIONARY
// from Oracle 9 on, SELECT ANY TABLE before). It lists the database aliases the client knows (the
// net service names of tnsnames.ora and the ODBC data sources) and declares the known versions.
//
//   database->GetHost()->SetConnected(true);            // runs the four steps below
//   auto* host = static_cast<TOraHost*>(database->GetHost());
//   host->GetEdition();                                  // 2 for an Express Edition
//   host->GetHasDictionaryAccess();
//
// Contract: the steps run in the order version check, edition, current user, dictionary access;
// a failing step raises its database error out of the connect, and a server before 8.0 is refused
// with EOracleHostError before anything else is read.
//
// Threads: the metadata model's. Secrets: none.

#include "ADOConnection.h"
#include "DBAConnectInfo.h"

#include <QStringList>

// The net service names of a tnsnames.ora text: the names before "=" at the outermost level
// (several names before one "=" are separated by commas), comments ("#" to the end of the line)
// left out, in the file's order.
QStringList ParseTnsNames(const QString& text);
// The aliases of the client configuration: tnsnames.ora in $TNS_ADMIN, else in
// $ORACLE_HOME/network/admin (a file that cannot be read gives none), then the ODBC data sources
// not already named; duplicates (ignoring case) once.
QStringList OracleAliasNames();

class TOraHost : public TADOHost {
  VG_OBJECT(TOraHost, TADOHost)
 public:
  using TADOHost::TADOHost;

  // 0 unknown, 1 Personal, 2 Express, 3 Standard, 4 Enterprise.
  int GetEdition() const { return FEdition; }
  void SetEdition(int value) { FEdition = value; }
  // The user name as the server reports it; empty until read.
  const QString& GetCurrentUser() const { return FCurrentUser; }
  void SetCurrentUser(const QString& value) { FCurrentUser = value; }
  bool GetHasDictionaryAccess() const { return FHasDictionaryAccess; }
  void SetHasDictionaryAccess(bool value) { FHasDictionaryAccess = value; }

  bool SupportsDDLTransactions() override { return false; }
  bool SupportsDatabaseSelection() override { return false; }
  // 11.2.
  int GetLatestKnownVersion() override { return 11020000; }
  // OracleAliasNames.
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // "Oracle 8" ... "Oracle 12 Release 1" (see OracleSupportedVersions).
  void GetSupportedVersions(QStringList& versions) override;

  // At least 9.0, 10.0, 11.0.
  bool IsOracle9() { return IsServerVersion(9, 0, 0, 0, false); }
  bool IsOracle10() { return IsServerVersion(10, 0, 0, 0, false); }
  bool IsOracle11() { return IsServerVersion(11, 0, 0, 0, false); }
  bool IsExpressEdition() const { return FEdition == 2; }

  // The steps of a connect, each on a query of the host's connection.
  // EOracleHostError "Version %d.%d.%d is detected. Only %d and higher versions are supported."
  // below 8.0.
  void CheckServerVersion();
  void DetectEdition();
  void ReadCurrentUser();
  void ReadDictionaryAccess();

 protected:
  // The base connect; when connected, the four steps in order.
  void DoConnect() override;

 private:
  // The first row of the statement into values (none when it gives no row); the number of
  // columns.
  int FirstRow(const QString& sql, QStringList& values);

  int FEdition = 0;
  QString FCurrentUser;
  bool FHasDictionaryAccess = false;
};

// The versions an Oracle host knows, names and packed numbers in order: "Oracle 8" 8.0, "Oracle 9"
// 9.0, "Oracle 10" 10.0, "Oracle 11" 11.0, "Oracle 11 Release 1" 11.1, "Oracle 11 Release 2" 11.2,
// "Oracle 12 Release 1" 12.1; the lists are cleared first.
void OracleSupportedVersions(QStringList& names, QList<int>& packed);

// An Oracle profile connection: names of new objects are upper-cased (Oracle folds unquoted names
// to upper case).
class TOraConnectItem : public TConnectItem {
  Q_OBJECT
  VG_CLASS(TOraConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  void Reset(int a, int b) override;
};

class TOraConnectInfo : public TConnectInfo {
  VG_CLASS(TOraConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};
