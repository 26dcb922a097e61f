/*
 * Turns the dump options and connection settings into what a pg_dump call needs: an argument
 * vector, an environment entry and text for standard input. The argument methods return finished
 * arguments, or an empty list where there is nothing to pass; the object selection closes with the
 * database argument. ValidateOptions refuses an empty selection beforehand. BeforeRun and AfterRun
 * bracket the run, the first putting the password into the environment entries and the second
 * taking it out again.
 */
#include "PgDatabaseDumper.h"

#include "ZDbcPostgreSql.h"
#include "uLocalizer.h"

#include <algorithm>

namespace {

// ValueKind is 0 for a plain switch and 1 for an option that takes a value. Values lists the
// choices separated by semicolons; kind 1 with an empty list, as for encoding, means there is no
// fixed set of choices.
struct TPgDumpOptionRec {
  int Id;
  const char* Name;
  const char* Description;
  int ValueKind;
  const char* Values;
};

// The rows are registered in this order. The texts are read as Latin-1, so a character outside
// that set would come out wrong.
const TPgDumpOptionRec PgDumpOptions[] = {
    {301, "data-only", "Dump only the data, not the schema", 0, ""},
    {302, "blobs", "Include large objects in dump", 0, ""},
    {303, "compress", "Compression level for compressed formats", 1, "0;1;2;3;4;5;6;7;8;9"},
    {304, "clean", "Clean (drop) schema prior to create", 0, ""},
    {305, "create", "Include commands to create database in dump", 0, ""},
    {306, "inserts", "Dump data as INSERT commands, rather than COPY", 0, ""},
    {307, "column-inserts", "Dump data as INSERT commands with column names", 0, ""},
    {308, "encoding", "dump the data in encoding ENCODING", 1, ""},
    {309, "oids", "Include OIDs in dump", 0, ""},
    {310, "no-owner", "Skip restoration of object ownership in plain text format", 0, ""},
    {311, "schema-only", "Dump only the schema, no data", 0, ""},
    {312, "superuser", "Specify the superuser user name to use in plain text format", 1, ""},
    {313, "no-privileges", "Do not dump privileges (grant/revoke)", 0, ""},
    {314, "disable-dollar-quoting", "Disable dollar quoting, use SQL standard quoting", 0, ""},
    {315, "disable-triggers", "Disable triggers during data-only restore", 0, ""},
    {316, "use-set-session-authorization",
     "Use SESSION AUTHORIZATION commands instead of ALTER OWNER commands to set ownership", 0, ""},
    {317, "format", "Output file format (Custom, Tar, Plain text)", 1, "c;t;p"},
};

}  // namespace

// The prefix compared includes the equals sign, so an entry such as PGPASSWORD2=x is left alone.
// The search stops at the first match and so relies on the list holding at most one such entry. An
// empty password still yields an entry, with nothing after the sign.
void SetPgPasswordEntry(QStringList& environment, const QString& password) {
  const QString entry = QStringLiteral("PGPASSWORD=") + password;
  for (QString& item : environment)
    if (item.startsWith(QLatin1String("PGPASSWORD="))) {
      item = entry;
      return;
    }
  environment << entry;
}

TPgSQLDumpOptions::TPgSQLDumpOptions() {
  for (const TPgDumpOptionRec& rec : PgDumpOptions)
    AddDumpOption(GetOptions(), rec.Id, QString::fromLatin1(rec.Name), QString::fromLatin1(rec.Description),
                  QString::fromLatin1(rec.Values), rec.ValueKind);
}

std::unique_ptr<TCustomDumpOptions> TPgSQLDatabaseDumper::CreateOptions() {
  return std::make_unique<TPgSQLDumpOptions>();
}

unsigned TPgSQLDatabaseDumper::GetSupportedExportModes() {
  // Each mode's number is its bit position. A mode added here must also be accepted by
  // GetObjectArguments, which throws for all but these two.
  return (1u << emDatabase) | (1u << emSchemasAndTables);
}

QStringList TPgSQLDatabaseDumper::GetOutputFileArguments() {
  const QString file = GetOptions()->OutputFileName;
  // Option and file name form one argument, so blanks in a path need no quoting. Without the
  // argument pg_dump writes to its standard output.
  return file.isEmpty() ? QStringList() : QStringList{QStringLiteral("--file=") + file};
}

QString TPgSQLDatabaseDumper::GetInputText() {
  const TDumperConnectionSettings* settings = GetConnectionSettings();
  // An empty password still sends the line break, while missing settings send nothing at all.
  return settings ? settings->Password + QStringLiteral("\r\n") : QString();
}

QStringList TPgSQLDatabaseDumper::GetConnectionArguments() {
  const TDumperConnectionSettings* settings = GetConnectionSettings();
  if (!settings) return {};
  return {QStringLiteral("--host=") + settings->Host, QStringLiteral("--port=%1").arg(settings->Port),
          QStringLiteral("--username=") + settings->UserName};
}

QStringList TPgSQLDatabaseDumper::GetExportModeArguments() {
  return {QStringLiteral("--verbose")};
}

QStringList TPgSQLDatabaseDumper::GetObjectArguments() {
  TCustomDumpOptions* options = GetOptions();
  // The mode is checked before the database name, so an unsupported mode throws even when no
  // database is chosen.
  if (options->ExportMode != emDatabase && options->ExportMode != emSchemasAndTables)
    throw E_DD_InvalidExportMode(InvalidExportModeMessage(options->ExportMode));
  // value(0) gives an empty string for an empty list, where indexing would run out of range.
  const QString database = options->DatabaseNames.value(0);
  if (database.isEmpty()) return {};
  // pg_dump reads a database argument with "=" in it, or a URI, as a whole connection string and
  // one that starts with "-" as options: such a name goes as the one setting "dbname", quoted, so
  // it can neither point the dump (and the password) elsewhere nor add options.
  const bool plain = !database.contains(u'=') && !database.startsWith(u'-') &&
                     !database.startsWith(QLatin1String("postgresql://")) &&
                     !database.startsWith(QLatin1String("postgres://"));
  if (plain) return {database};
  // The first dbname is the program's option, the second the keyword inside the connection string.
  // A database named sales is passed bare above, whereas a=b arrives here and becomes the quoted
  // value of that keyword.
  return {QStringLiteral("--dbname=dbname=") + QuotePgConnInfoValue(database)};
}

QStringList TPgSQLDatabaseDumper::GetExtraArguments() {
  TCustomDumpOptions* options = GetOptions();
  // In Database mode, schema and table names left over from another mode are ignored, but the
  // exclusions below apply in both modes.
  const bool selecting = options->ExportMode != emDatabase;
  QStringList arguments;
  // Each name is one argument of its own: no shell reads it, so a quote or a blank in it stays
  // part of the name.
  if (selecting) arguments << JoinWithPrefix(QStringLiteral("--schema="), options->SchemaNames);
  arguments << JoinWithPrefix(QStringLiteral("--exclude-schema="), options->ExcludedSchemaNames);
  if (selecting) arguments << JoinWithPrefix(QStringLiteral("--table="), options->TableNames);
  arguments << JoinWithPrefix(QStringLiteral("--exclude-table="), options->ExcludedTableNames);
  // The selection switches come first and the database last. An unsupported mode surfaces here as
  // the exception of GetObjectArguments.
  return arguments + GetObjectArguments();
}

QString TPgSQLDatabaseDumper::GetFileFilter() {
  return QStringLiteral(
      "SQL files (*.sql)|*.sql|Plain text files (*.txt)|*.txt|TAR files (*.tar)|*.tar|All files (*.*)|*.*");
}

bool TPgSQLDatabaseDumper::ValidateOptions(QString& message) {
  // The inherited check goes first, and when it fails its message is the one the caller sees.
  if (!TCustomDatabaseDumper::ValidateOptions(message)) return false;
  TCustomDumpOptions* options = GetOptions();
  // An exclusion alone is enough: leaving out one schema still describes a dump of the rest. All
  // four lists must be empty to be refused.
  if (options->ExportMode == emSchemasAndTables && options->SchemaNames.isEmpty() &&
      options->ExcludedSchemaNames.isEmpty() && options->TableNames.isEmpty() &&
      options->ExcludedTableNames.isEmpty()) {
    message = LocalizeText(QStringLiteral("langExportObjectsNotSelected"), QStringLiteral("Objects for export are not selected"));
    return false;
  }
  return true;
}

void TPgSQLDatabaseDumper::BeforeRun() {
  // Without connection settings the entries stay as they are, including a PGPASSWORD already among
  // them.
  if (const TDumperConnectionSettings* settings = GetConnectionSettings())
    SetPgPasswordEntry(GetEnvironment(), settings->Password);
}

void TPgSQLDatabaseDumper::AfterRun() {
  QStringList& environment = GetEnvironment();
  // remove_if moves the kept entries forward and erase cuts off the tail. This drops all
  // PGPASSWORD entries, also one that was there before BeforeRun; it is not restored.
  environment.erase(std::remove_if(environment.begin(), environment.end(),
                                   [](const QString& e) { return e.startsWith(QLatin1String("PGPASSWORD=")); }),
                    environment.end());
}
