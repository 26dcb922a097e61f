#pragma once
// The wrapper of the Oracle export utility exp for the SQL dump tool: its 22 options
// (TOracleDumpOptions) and its argument vector (TOracleDatabaseDumper). Export modes Database
// (FULL=Y), Schemas (OWNER=(...)), Tablespaces (TABLESPACES=(...)) and Tables (TABLES=(...)).
//
//   TOracleDatabaseDumper dumper;
//   dumper.Initialize();
//   dumper.SetLogin("scott", password, "ORCL", ocmNormal);
//   dumper.GetOptions()->ExportMode = emSchemas;
//   dumper.GetOptions()->SchemaNames = {"SCOTT"};
//   RunDatabaseDumper(&dumper, &output);   // exp PARFILE=/tmp/... OWNER=(SCOTT) FILE=...
//
// Secrets: the login (user/password@database, with AS SYSDBA or AS SYSOPER) goes to exp in a
// parameter file readable by the owner alone, made just before the run and removed right after it,
// also when the run fails; the argument vector, the command line shown and the output hold none.
// A login, file name or value with a line break is refused: it would add parameters of its own.
//
// Threads: any one thread at a time.

#include "DatabaseDumper.h"
#include "OraConnection.h"

#include <QTemporaryFile>

#include <memory>

class TMetaObject;

class TOracleDumpOptions : public TCustomDumpOptions {
 public:
  // The utility's 22 options, ids 201 to 222.
  TOracleDumpOptions();
  // The log file exp writes (LOG=); none when empty.
  QString LogFileName;
};

enum TOracleDumpOption : int { odoParFile = 219 };

class TOracleDatabaseDumper : public TCustomDatabaseDumper {
  VG_CLASS(TOracleDatabaseDumper, TCustomDatabaseDumper)
 public:
  ~TOracleDatabaseDumper() override;

  std::unique_ptr<TCustomDumpOptions> CreateOptions() override;
  TOracleDumpOptions* GetOracleOptions() const { return static_cast<TOracleDumpOptions*>(GetOptions()); }
  // Database, Schemas, Tablespaces and Tables.
  unsigned GetSupportedExportModes() override;
  // "exp" (found on PATH; SetUtilityPath names another).
  QString GetUtilityFileName() override { return QStringLiteral("exp"); }
  // "PARFILE=<file>" while a run is prepared (BeforeRun); nothing otherwise.
  QStringList GetConnectionArguments() override;
  // The mode argument (GetModeArgument).
  QStringList GetExportModeArguments() override;
  // "FILE=<file>" and "LOG=<file>", each when set; a name with a blank in single quotes.
  QStringList GetOutputFileArguments() override;
  QString GetFileFilter() override;
  QString GetOptionPrefix() override { return QString(); }
  // A switch: NAME=Y when checked, NAME=N when not (an enabled switch is always written); a value
  // option as the base writes it. The PARFILE option is merged into the run's own parameter file
  // while a run is prepared, so it is not written then.
  QString FormatOption(const TDumpOption& option) override;
  // Schemas, tablespaces or tables must be named in the modes that export them.
  bool ValidateOptions(QString& message) override;
  // Writes the owner-only parameter file with USERID (and the PARFILE option's own file).
  void BeforeRun() override;
  // Removes it.
  void AfterRun() override;

  // Raises E_DD_InvalidExportMode for the modes exp has no argument for.
  QString GetModeArgument();
  // "user/password@database", in single quotes with " as SYSDBA" or " as SYSOPER" for those modes;
  // a password with characters other than letters, digits, "_", "$" and "#" in double quotes.
  // Raises EDatabaseDumper for a login exp cannot be given.
  QString GetLoginArgument();
  // The parameter file of the run being prepared; empty outside a run.
  QString GetParameterFileName() const;

  void SetLogin(const QString& userName, const QString& password, const QString& database,
                TOraConnectMode mode);
  // User, password, database (the net service name) and connect mode of the options.
  void AssignConnectionOptions(const TOraConnectionOptions* options);

  // The name of an object as the dump lists take it: the database's SQL form of its name.
  static QString FormatObjectName(TMetaObject* object);

 private:
  QString FUserName;
  QString FPassword;
  QString FDatabase;
  TOraConnectMode FConnectMode = ocmNormal;
  std::unique_ptr<QTemporaryFile> FParameterFile;
};
