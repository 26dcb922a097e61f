#pragma once
// The wrapper of the server's own dump program pg_dump for the SQL dump tool: its options
// (TPgSQLDumpOptions) and its argument vector (TPgSQLDatabaseDumper). Export modes Database and
// Schemas and tables.
//
// Secrets: the password goes to the program in the PGPASSWORD entry of its environment (readable
// by the owner alone, never in the process list) and on its standard input; the argument vector
// and the command line shown hold none.

#include "DatabaseDumper.h"

class TPgSQLDumpOptions : public TCustomDumpOptions {
 public:
  // The program's 17 options, ids 301 to 317.
  TPgSQLDumpOptions();
};

class TPgSQLDatabaseDumper : public TCustomDatabaseDumper {
  VG_CLASS(TPgSQLDatabaseDumper, TCustomDatabaseDumper)
 public:
  std::unique_ptr<TCustomDumpOptions> CreateOptions() override;
  // Database and Schemas and tables.
  unsigned GetSupportedExportModes() override;
  // "pg_dump" (found on PATH).
  QString GetUtilityFileName() override { return QStringLiteral("pg_dump"); }
  // "--file=<file>" when an output file is set.
  QStringList GetOutputFileArguments() override;
  // The password and a line break.
  QString GetInputText() override;
  bool UsesInputText() override { return true; }
  // "--host=", "--port=", "--username=".
  QStringList GetConnectionArguments() override;
  // "--verbose".
  QStringList GetExportModeArguments() override;
  // The schema and table selections, then the database (GetObjectArguments).
  QStringList GetExtraArguments() override;
  QString GetFileFilter() override;
  // In Schemas and tables mode something must be selected or excluded.
  bool ValidateOptions(QString& message) override;
  // Sets PGPASSWORD in the environment entries.
  void BeforeRun() override;
  void AfterRun() override;

  // Modes other than Database and Schemas and tables raise E_DD_InvalidExportMode; else the first
  // database (nothing without one).
  QStringList GetObjectArguments();
  bool CanSelectSchemas() { return GetOptions()->ExportMode == emSchemasAndTables; }
  bool CanSelectTables() { return GetOptions()->ExportMode == emSchemasAndTables; }
};

// Sets PGPASSWORD in the "NAME=value" list: added when absent, replaced when present.
void SetPgPasswordEntry(QStringList& environment, const QString& password);
