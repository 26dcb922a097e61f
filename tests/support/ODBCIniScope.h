#pragma once
// A throwaway ODBC configuration for one test: while the scope lives, the driver manager knows
// exactly the drivers (odbcinst.ini) and data sources (odbc.ini) it names; afterwards what was
// there before comes back. The machine's ODBC configuration is never read or written.
//
// unixODBC reads the folder of its configuration (ODBCSYSINI) once per process and keeps it, but
// reads the files in it anew at each call. So every scope of a process writes into one folder: the
// one ODBCSYSINI names when the process set it already (the ODBC and DB2 tests' configurations),
// else a temporary folder of the process set as ODBCSYSINI (and ODBCINI, so that no user file is
// read) before the driver manager's first call. A driver manager that has read another folder
// already (the machine's) fails the scope rather than having the machine's files written.
//
//   TODBCIniScope ini({{"SAP MaxDB", TODBCIniScope::RecordedDriverLibrary()},
//                      {"SQL Server", TODBCIniScope::MissingLibrary()}});
//   EXPECT_EQ(ODBCDriverNames(), (QStringList{"SAP MaxDB", "SQL Server"}));
//
// Threads: one scope at a time per process, on the tests' thread.

#include <QString>

#include <utility>
#include <vector>

class TODBCIniScope {
 public:
  struct TDriver {
    QString Name;
    QString Library;  // the driver library's path
  };
  struct TDataSource {
    QString Name;
    QString Driver;  // a driver name of this scope
    // Further "Key=Value" entries, in order.
    std::vector<std::pair<QString, QString>> Entries = {};
  };

  explicit TODBCIniScope(const std::vector<TDriver>& drivers,
                         const std::vector<TDataSource>& dataSources = {});
  ~TODBCIniScope();
  TODBCIniScope(const TODBCIniScope&) = delete;
  TODBCIniScope& operator=(const TODBCIniScope&) = delete;

  // The folder the driver manager reads its configuration from.
  static QString ConfigDir();
  // The tests' recording driver (RecordedODBCDriver.cpp).
  static QString RecordedDriverLibrary();
  // The FreeTDS ODBC driver of Debian's tdsodbc; empty when it is not installed.
  static QString FreeTDSLibrary();
  // A driver library that does not exist: a driver registered but not installed.
  static QString MissingLibrary();

 private:
  QString FOldDrivers;
  QString FOldDataSources;
};
