/*
 * Turns dump settings into the argument vector and the option file for the MySQL dump program. A
 * static table feeds the option list that CreateOptions hands out, while the dumper's methods
 * build separate pieces of the command line from GetOptions and GetConnectionSettings. BeforeRun
 * and GetConnectionArguments share FOptionFile: BeforeRun has to come first for the arguments to
 * name the password file, and AfterRun belongs after the program has ended, because it deletes
 * that file. GetExtraArguments puts exclusions and the result file ahead of the object names.
 */
#include "MyDatabaseDumper.h"

#include "uLocalizer.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// One row of the option table. The pointers refer to string literals, so rows need no ownership or
// cleanup.
struct TMyDumpOptionRec {
  // The option's name without the leading dashes. The constructor reads it, like the other texts,
  // as Latin-1, so a row must not contain characters outside that set.
  const char* Name;
  const char* Description;
  // Either 0 or 1 in the rows below, passed unchanged to AddDumpOption.
  int ValueKind;
  // The permitted values separated by semicolons, as in the row for protocol; empty where the
  // table gives no fixed choice.
  const char* Values;
};

// Ids 401 on, in this order.
const TMyDumpOptionRec MyDumpOptions[] = {
    {"all-tablespaces", "Dump all the tablespaces", 0, ""},
    {"no-tablespaces", "Do not dump any tablespace information", 0, ""},
    {"add-drop-database", "Add a 'drop database' before each create", 0, ""},
    {"add-drop-table", "Add a 'drop table' before each create", 0, ""},
    {"add-locks", "Add locks around insert statements", 0, ""},
    {"allow-keywords", "Allow creation of column names that are keywords", 0, ""},
    {"character-sets-dir", "Directory where character sets are", 1, ""},
    {"comments", "Write additional information", 0, ""},
    {"compatible", "Change the dump to be compatible with a given mode", 1, ""},
    {"compact", "Give less verbose output (useful for debugging)", 0, ""},
    {"complete-insert", "Use complete insert statements", 0, ""},
    {"create-options", "Include all MySQL specific create options", 0, ""},
    {"debug-info", "Print some debug info at exit", 0, ""},
    {"default-character-set", "Set the default character set", 1, ""},
    {"delayed-insert", "Insert rows with INSERT DELAYED", 0, ""},
    {"delete-master-logs", "Delete logs on master after backup", 0, ""},
    {"disable-keys", "'/*!40000 ALTER TABLE tb_name DISABLE KEYS */; and '/*!40000 ALTER TABLE tb_name "
                     "ENABLE KEYS */; will be put in the output",
     0, ""},
    {"events", "Dump events", 0, ""},
    {"extended-insert", "Allows utilization of the new, much faster INSERT syntax", 0, ""},
    {"fields-terminated-by", "Fields in the textfile are terminated by ...", 1, ""},
    {"fields-enclosed-by", "Fields in the importfile are enclosed by ...", 1, ""},
    {"fields-optionally-enclosed-by", "Fields in the i.file are opt. enclosed by ...", 1, ""},
    {"fields-escaped-by", "Fields in the i.file are escaped by ...", 1, ""},
    {"flush-logs", "Flush logs file in server before starting dump", 0, ""},
    {"flush-privileges", "Emit a FLUSH PRIVILEGES statement after dumping the mysql database", 0, ""},
    {"force", "Continue even if we get an sql-error", 0, ""},
    {"hex-blob", "Dump binary strings (BINARY, VARBINARY, BLOB) in hexadecimal format", 0, ""},
    {"insert-ignore", "Insert rows with INSERT IGNORE", 0, ""},
    {"lines-terminated-by", "Lines in the i.file are terminated by ...", 1, ""},
    {"lock-all-tables", "Locks all tables across all databases", 0, ""},
    {"lock-tables", "Lock all tables for read", 0, ""},
    {"master-data", "This causes the binary log position and filename to be appended to the output", 1, ""},
    {"max_allowed_packet", "", 1, ""},
    {"net_buffer_length", "", 1, ""},
    {"no-autocommit", "Wrap tables with autocommit/commit statements", 0, ""},
    {"no-create-db", "'CREATE DATABASE /*!32312 IF NOT EXISTS*/ db_name;' will not be put in the output", 0,
     ""},
    {"no-create-info", "Don't write table creation info", 0, ""},
    {"no-data", "No row information", 0, ""},
    {"opt", "Same as --add-drop-table, --add-locks, --create-options, --quick, --extended-insert, "
            "--lock-tables, --set-charset, and --disable-keys",
     0, ""},
    {"order-by-primary", "Sorts each table's rows by primary key, or first unique key, if such a key exists",
     0, ""},
    {"pipe", "Use named pipes to connect to server", 0, ""},
    {"protocol", "The protocol of connection", 1, "tcp;socket;pipe;memory"},
    {"quick", "Don't buffer query, dump directly to stdout", 0, ""},
    {"quote-names", "Quote table and column names with backticks (`)", 0, ""},
    {"replace", "Use REPLACE INTO instead of INSERT INTO", 0, ""},
    {"routines", "Dump stored routines (functions and procedures)", 0, ""},
    {"set-charset", "Add 'SET NAMES default_character_set' to the output", 0, ""},
    {"shared-memory-base-name", "Base name of shared memory", 1, ""},
    {"single-transaction", "Creates a consistent snapshot by dumping all tables in a single transaction", 0,
     ""},
    {"skip-opt", "Disable --opt. Disables --add-drop-table, --add-locks, --create-options, --quick, "
                 "--extended-insert, --lock-tables, --set-charset, and --disable-keys",
     0, ""},
    {"socket", "Socket file to use for connection", 0, ""},
    {"ssl", "Enable SSL for connection (automatically enabled with other flags). Disable with --skip-ssl", 0,
     ""},
    {"ssl-ca", "CA file in PEM format (check OpenSSL docs, implies --ssl)", 1, ""},
    {"ssl-capath", "CA directory (check OpenSSL docs, implies --ssl)", 1, ""},
    {"ssl-cert", "X509 cert in PEM format (implies --ssl)", 1, ""},
    {"ssl-cipher", "SSL cipher to use (implies --ssl)", 1, ""},
    {"ssl-key", "X509 key in PEM format (implies --ssl)", 1, ""},
    {"ssl-verify-server-cert", "Verify server's \"Common Name\" in its cert against hostname used when "
                               "connecting. This option is disabled by default",
     1, ""},
    {"tab", "Creates tab separated textfile for each table to given path. (creates .sql and .txt files). NOTE: "
            "This only works if mysqldump is run on the same machine as the mysqld daemon",
     1, ""},
    {"triggers", "Dump triggers for each dumped table", 0, ""},
    {"tz-utc", "SET TIME_ZONE='+00:00' at top of dump to allow dumping of TIMESTAMP data when a server has "
               "data in different time zones or data is being moved between servers with different time zones",
     0, ""},
    {"where", "Dump only selected records; QUOTES mandatory!", 1, ""},
    {"xml", "Dump a database as well formed XML", 0, ""},
};

// A value of an option file, in double quotes with the characters the file's reader takes as
// escapes written as escapes.
QByteArray OptionFileValue(const QString& value) {
  // The quotes keep a leading or trailing blank and a '#' in the value, which the option file's
  // reader would otherwise trim or take as the start of a comment. For example, a"b\c becomes
  // "a\"b\\c".
  QByteArray result = "\"";
  // Working on single UTF-8 bytes is sound here: the bytes of a multi-byte character are all 0x80
  // or above, so none can match the ASCII cases below.
  for (const char c : value.toUtf8()) {
    switch (c) {
      case '\\': result += "\\\\"; break;
      case '"': result += "\\\""; break;
      // A raw line break would end the setting in the middle of the value, and the rest would be
      // read as a new line of the file.
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      case '\t': result += "\\t"; break;
      default: result += c;
    }
  }
  return result + '"';
}

}  // namespace

// Ids come from a row's position: all-tablespaces gets 401, no-tablespaces 402, add-drop-database
// 403. Inserting or moving a row therefore renumbers those after it; a new option that must leave
// existing ids alone goes at the end.
TMySQLDumpOptions::TMySQLDumpOptions() {
  int id = 401;
  for (const TMyDumpOptionRec& rec : MyDumpOptions)
    AddDumpOption(GetOptions(), id++, QString::fromLatin1(rec.Name), QString::fromLatin1(rec.Description),
                  QString::fromLatin1(rec.Values), rec.ValueKind);
}

TMySQLDatabaseDumper::TMySQLDatabaseDumper() = default;

TMySQLDatabaseDumper::~TMySQLDatabaseDumper() = default;

std::unique_ptr<TCustomDumpOptions> TMySQLDatabaseDumper::CreateOptions() {
  return std::make_unique<TMySQLDumpOptions>();
}

// A bit set with one bit per mode, the bit's position being the mode's value: Database (0) and
// Tables (4) give 1 + 16 = 17.
unsigned TMySQLDatabaseDumper::GetSupportedExportModes() {
  return (1u << emDatabase) | (1u << emTables);
}

// The search runs on each call, so the answer follows the current PATH. A hit is returned as the
// full path that findExecutable reports, whereas the fallback is a bare name, still to be resolved
// when the program is started.
QString TMySQLDatabaseDumper::GetUtilityFileName() {
  const QString mariadb = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
  return mariadb.isEmpty() ? QStringLiteral("mysqldump") : mariadb;
}

QStringList TMySQLDatabaseDumper::GetOutputFileArguments() {
  // The result file goes with the other options, before the names (GetExtraArguments).
  return {};
}

// Without an output file no option is given, and the program then writes the dump to its standard
// output. Option and path form one list element, so a path with blanks stays a single argument.
QStringList TMySQLDatabaseDumper::GetResultFileArguments() {
  const QString file = GetOptions()->OutputFileName;
  return file.isEmpty() ? QStringList() : QStringList{QStringLiteral("--result-file=") + file};
}

// The password is left out of these arguments; it travels in the file that BeforeRun writes.
// Before BeforeRun and after AfterRun FOptionFile is null, and the list then starts with the host.
QStringList TMySQLDatabaseDumper::GetConnectionArguments() {
  QStringList arguments;
  // The program takes the option file only as its first argument.
  if (FOptionFile) arguments << QStringLiteral("--defaults-extra-file=") + FOptionFile->fileName();
  // Without connection settings no host, port or user is passed, leaving the program to its own
  // defaults.
  if (const TDumperConnectionSettings* settings = GetConnectionSettings()) {
    arguments << QStringLiteral("--host=") + settings->Host << QStringLiteral("--port=%1").arg(settings->Port)
              << QStringLiteral("--user=") + settings->UserName;
  }
  return arguments;
}

// The answer is the same for every mode. The program reports its progress on standard error, so
// these messages do not mix with a dump written to standard output.
QStringList TMySQLDatabaseDumper::GetExportModeArguments() {
  return {QStringLiteral("--verbose")};
}

QStringList TMySQLDatabaseDumper::GetObjectArguments() {
  TCustomDumpOptions* options = GetOptions();
  // value(0) yields an empty string for an empty list, where indexing would be out of range; the
  // checks below then leave the name out.
  const QString database = options->DatabaseNames.value(0);
  // Options and names are gathered apart because the separator has to stand between them.
  QStringList arguments, names;
  switch (options->ExportMode) {
    case emDatabase:
      if (!database.isEmpty()) names << database;
      break;
    // The program takes the first name as the database and the following ones as its tables:
    // database shop with tables a and b gives "-- shop a b".
    case emTables:
      if (!database.isEmpty()) names << database;
      for (const QString& table : options->TableNames)
        if (!table.isEmpty()) names << table;
      break;
    case emMultipleDatabases:
      // This switch makes the program read all names as databases instead of one database and its
      // tables. It is an option itself and so has to precede the separator: "--databases -- a b".
      arguments << QStringLiteral("--databases");
      for (const QString& name : options->DatabaseNames)
        if (!name.isEmpty()) names << name;
      break;
    // Refusing an unknown mode prevents a run without names.
    default:
      throw E_DD_InvalidExportMode(InvalidExportModeMessage(options->ExportMode));
  }
  // The names follow the end of the options: a table "--where=..." or "--result-file=..." is a
  // name to the program, not an option that empties or misplaces the dump.
  if (!names.isEmpty()) arguments << QStringLiteral("--") << names;
  return arguments;
}

// The object arguments come last because they end with the names, and anything after the "--" in
// them would be read as a name too.
QStringList TMySQLDatabaseDumper::GetExtraArguments() {
  TCustomDumpOptions* options = GetOptions();
  QStringList arguments;
  const QString database = options->DatabaseNames.value(0);
  // The program wants excluded tables qualified by their database, one option per table: log in
  // database shop becomes "--ignore-table=shop.log". The first database name serves for all of
  // them.
  for (const QString& table : options->ExcludedTableNames)
    if (!table.isEmpty()) arguments << QStringLiteral("--ignore-table=%1.%2").arg(database, table);
  return arguments + GetResultFileArguments() + GetObjectArguments();
}

QString TMySQLDatabaseDumper::GetFileFilter() {
  return QStringLiteral("Plain text files (*.sql; *.txt)|*.sql;*txt|All files (*.*)|*.*");
}

bool TMySQLDatabaseDumper::ValidateOptions(QString& message) {
  // Clearing first keeps the text of an earlier refusal from surviving a successful check.
  message.clear();
  TCustomDumpOptions* options = GetOptions();
  // Without table names the program would dump the whole database, not a selection.
  if (options->ExportMode == emTables && options->TableNames.isEmpty()) {
    message = LocalizeText(QStringLiteral("langExportObjectsNotSelected"), QStringLiteral("Objects for export are not selected"));
    return false;
  }
  return true;
}

// Prepares the password file for one run. FOptionFile is set only after the file is completely
// written; if a step throws, the local pointer destroys the temporary file, which removes it from
// disk, and FOptionFile stays null.
void TMySQLDatabaseDumper::BeforeRun() {
  // Drops the file of a previous run, even when there are no settings now and the method returns
  // early.
  FOptionFile.reset();
  const TDumperConnectionSettings* settings = GetConnectionSettings();
  if (!settings) return;
  // QTemporaryFile creates the file readable and writable by the owner alone.
  auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/db2pcp-dump-XXXXXX.cnf"));
  if (!file->open())
    throw EDatabaseDumper(QStringLiteral("Cannot create the dump program's option file: %1").arg(file->errorString()));
  file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QByteArray text = "[client]\npassword=" + OptionFileValue(settings->Password) + "\n";
  // A short write and an error result of -1 both differ from the size. The flush matters because
  // QFile buffers: a full disk may show up only here.
  const bool written = file->write(text) == text.size() && file->flush();
  // Overwrites this buffer's copy of the password before the check, so that it also happens on the
  // way to the exception.
  text.fill('\0');
  if (!written)
    throw EDatabaseDumper(QStringLiteral("Cannot write the dump program's option file: %1").arg(file->errorString()));
  // Closing releases the handle so that the dump program can open the file. The file itself stays
  // on disk until the QTemporaryFile object is destroyed, and fileName still returns its path.
  file->close();
  FOptionFile = std::move(file);
}

// Destroying the QTemporaryFile deletes the file, so the program must have read it by now. A call
// without a file does nothing.
void TMySQLDatabaseDumper::AfterRun() {
  FOptionFile.reset();
}
