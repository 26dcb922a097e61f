#pragma once
// The wrapper of the server's own dump program (mariadb-dump / mysqldump) for the SQL dump tool:
// the program's options (TMySQLDumpOptions) and its argument vector (TMySQLDatabaseDumper).
// Export modes Database and Tables; the object arguments take "Multiple databases" too.
//
// Secrets: the password never reaches the argument vector or the command line shown. BeforeRun
// writes it to an option file only the owner can read ("--defaults-extra-file", the first
// argument, as the program requires); AfterRun removes the file.

#include "DatabaseDumper.h"

#include <QTemporaryFile>

#include <memory>

class TMySQLDumpOptions : public TCustomDumpOptions {
 public:
  // The program's 63 options, ids 401 to 463.
  TMySQLDumpOptions();
};

class TMySQLDatabaseDumper : public TCustomDatabaseDumper {
  VG_CLASS(TMySQLDatabaseDumper, TCustomDatabaseDumper)
 public:
  TMySQLDatabaseDumper();
  ~TMySQLDatabaseDumper() override;

  std::unique_ptr<TCustomDumpOptions> CreateOptions() override;
  // Database and Tables.
  unsigned GetSupportedExportModes() override;
  // "mariadb-dump" where the system has it, else "mysqldump" (found on PATH).
  QString GetUtilityFileName() override;
  // None: the result file is among the extra arguments, as every option must come before the names.
  QStringList GetOutputFileArguments() override;
  // The option file (while a run is prepared), "--host=", "--port=", "--user=".
  QStringList GetConnectionArguments() override;
  // "--verbose".
  QStringList GetExportModeArguments() override;
  // The ignored tables ("--ignore-table=db.table"), "--result-file=<file>" when an output file is
  // set, then the object arguments.
  QStringList GetExtraArguments() override;
  // "Plain text files (*.sql; *.txt)|*.sql;*txt|All files (*.*)|*.*".
  QString GetFileFilter() override;
  // Tables mode needs at least one table.
  bool ValidateOptions(QString& message) override;
  void BeforeRun() override;
  void AfterRun() override;

  // Database (0): the database; Tables (4): the database and the tables; Multiple databases (1):
  // "--databases" and the databases; the names follow "--", the end of the options. Any other
  // mode raises E_DD_InvalidExportMode.
  QStringList GetObjectArguments();
  bool GetTablesMode() { return GetOptions()->ExportMode == emTables; }

 private:
  QStringList GetResultFileArguments();

  std::unique_ptr<QTemporaryFile> FOptionFile;
};
