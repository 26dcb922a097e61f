/*
 * Turns a set of dump options and an Oracle login into the arguments and the parameter file of one
 * exp run. The option table fills the option collection, and the argument methods give the mode,
 * the output files and the single options as text. BeforeRun writes the login to a temporary file
 * and stores it in FParameterFile; that pointer is the state which GetConnectionArguments and
 * FormatOption read, so BeforeRun must come before the arguments are collected and AfterRun after
 * exp has ended. ValidateOptions reports missing names as a message; text that no argument can
 * carry raises EDatabaseDumper.
 */
#include "OraDatabaseDumper.h"

#include "MetaDatabase.h"
#include "MetaObject.h"
#include "uLocalizer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

struct TStaticOptionRec {
  int Id;
  const char* Name;
  const char* Description;
  // 0 marks a switch, which FormatOption writes as Y or N; the rows with 1 take a value and go to
  // the base class for formatting.
  int Kind;
  const char* Choices;
};

// Id 219 must stay on the PARFILE row: odoParFile has the same number, and both FormatOption and
// BeforeRun find the option by it.
const TStaticOptionRec kExpOptions[] = {
    {201, "TRANSPORT_TABLESPACE",
     "When checked, this parameter enables the export of transportable tablespace metadata", 0, ""},
    {202, "COMPRESS",
     "Specifies how Export and Import manage the initial extent for table data. When checked causes Export "
     "to flag "
     "table data for consolidation into one initial extent upon Import. When unchecked, Export uses the "
     "current "
     "storage parameters, including the values of initial extent size and next extent size",
     0, ""},
    {203, "ROWS", "When unchecked rows of table data are not exported", 0, ""},
    {204, "QUERY",
     "Allows to select a subset of rows from a set of tables when doing a table mode export. The value of "
     "the query "
     "parameter is a string that contains a WHERE clause for a SQL SELECT statement that will be applied to "
     "all "
     "tables listed in the TABLE parameter",
     1, ""},
    {205, "DIRECT",
     "When checked direct path Export is used. When unchecked conventional path Export is used", 0, ""},
    {206, "FEEDBACK",
     "Specifies that Export should display a progress meter in the form of a period for n number of rows "
     "exported",
     1, ""},
    {207, "INDEXES", "Specifies whether or not the Export utility exports indexes", 0, ""},
    {208, "STATISTICS",
     "Specifies the type of database optimizer statistics to generate when the exported data is imported", 1,
     "COMPUTE;ESTIMATE;NONE"},
    {209, "CONSTRAINTS", "Specifies whether or not the Export utility exports table constraints", 0, ""},
    {210, "GRANTS", "Specifies whether or not the Export utility exports object grants", 0, ""},
    {211, "TRIGGERS", "Specifies whether or not the Export utility exports triggers", 0, ""},
    {212, "CONSISTENT",
     "Specifies whether or not Export uses the SET TRANSACTION READ ONLY statement to ensure that the data "
     "seen by "
     "Export is consistent to a single point in time and does not change during the execution of the exp "
     "command. If "
     "unchecked, each table is usually exported in a single transaction",
     0, ""},
    {213, "OBJECT_CONSISTENT",
     "Specifies whether or not the Export utility uses the SET TRANSACTION READ ONLY statement to ensure "
     "that the "
     "data exported is consistent to a single point in time and does not change during the export. If "
     "checked, each "
     "object is exported in its own read-only transaction",
     0, ""},
    {214, "FLASHBACK_SCN",
     "Specifies the system change number (SCN) that Export will use to enable flashback. The export "
     "operation is "
     "performed with data consistent as of this specified SCN",
     1, ""},
    {215, "FLASHBACK_TIME",
     "Specifies a time. Export finds the SCN that most closely matches the specified time. This SCN is used "
     "to enable "
     "flashback. The export operation is performed with data consistent as of this SCN",
     1, ""},
    {216, "RESUMABLE",
     "The RESUMABLE parameter is used to enable and disable resumable space allocation. Because this "
     "parameter is "
     "disabled by default, you must set it in order to use its associated parameters, RESUMABLE_NAME and "
     "RESUMABLE_TIMEOUT",
     0, ""},
    {217, "RESUMABLE_TIMEOUT",
     "The value of the parameter specifies the time period during which an error must be fixed. If the error "
     "is not "
     "fixed within the timeout period, execution of the statement is aborted. This parameter is ignored "
     "unless the "
     "RESUMABLE parameter is set to y to enable resumable space allocation",
     1, ""},
    {218, "RESUMABLE_NAME",
     "The value for this parameter identifies the statement that is resumable. This value is a user-defined "
     "text "
     "string that is inserted in either the USER_RESUMABLE or DBA_RESUMABLE view to help you identify a "
     "specific "
     "resumable statement that has been suspended. This parameter is ignored unless the RESUMABLE parameter "
     "is set "
     "to y to enable resumable space allocation",
     1, ""},
    {219, "PARFILE", "Specifies a filename for a file that contains a list of Export parameters", 1, ""},
    {220, "FILESIZE",
     "Export supports writing to multiple export files, and Import can read from multiple export files. If "
     "you "
     "specify a value (byte limit) for the FILESIZE parameter, Export will write only the number of bytes "
     "you specify "
     "to each dump file",
     1, ""},
    {221, "VOLSIZE", "Specifies the maximum number of bytes in an export file on each volume of tape", 1, ""},
    {222, "RECORDLENGTH",
     "Specifies the length, in bytes, of the file record. The RECORDLENGTH parameter is necessary when you "
     "must "
     "transfer the export file to another operating system that uses a different default value",
     1, ""},
};

bool HasLineBreak(const QString& text) {
  return text.contains(u'\n') || text.contains(u'\r');
}

// A text that reaches exp must not carry a line break: exp would read the rest as parameters of
// its own.
void CheckSingleLine(const QString& text, const QString& what) {
  if (HasLineBreak(text))
    throw EDatabaseDumper(
        QStringLiteral("The %1 of the export holds a line break: exp would read it as further "
                       "parameters")
            .arg(what));
}

// The list of one mode's objects, "(A,B)", empty entries left out.
QString ObjectList(const QStringList& names, const QString& what) {
  // The names A, an empty one and B give (A,B). A list without names gives (), which
  // ValidateOptions turns down beforehand.
  for (const QString& name : names) CheckSingleLine(name, what);
  return u'(' + TCustomDatabaseDumper::JoinNonEmpty(names, u',') + u')';
}

// A file name for FILE= and LOG=: in single quotes when it holds a blank (exp's own quoting).
QString FileArgument(const QString& keyword, const QString& fileName) {
  if (fileName.isEmpty()) return QString();
  // The name is simplified for the message only, which turns its line breaks into blanks and keeps
  // the error text on one line.
  CheckSingleLine(fileName, QStringLiteral("file name \"%1\"").arg(fileName.simplified()));
  // A single quote inside would end the quoting applied below, so such a name is refused whether
  // or not it holds a blank.
  if (fileName.contains(u'\''))
    throw EDatabaseDumper(
        QStringLiteral("The export file name \"%1\" holds a single quote, which exp cannot be given")
            .arg(fileName));
  // The name dump.dmp gives FILE=dump.dmp, and my dump.dmp gives FILE='my dump.dmp'.
  return keyword + u'=' + TCustomDatabaseDumper::QuoteIfBlank(fileName, u'\'');
}

}  // namespace

TOracleDumpOptions::TOracleDumpOptions() {
  for (const TStaticOptionRec& rec : kExpOptions)
    AddDumpOption(GetOptions(), rec.Id, QString::fromLatin1(rec.Name), QString::fromLatin1(rec.Description),
                  QString::fromLatin1(rec.Choices), rec.Kind);
}

TOracleDatabaseDumper::~TOracleDatabaseDumper() = default;

// GetOracleOptions casts the options with static_cast and no check, so the object made here has to
// be a TOracleDumpOptions or derive from it.
std::unique_ptr<TCustomDumpOptions> TOracleDatabaseDumper::CreateOptions() {
  return std::make_unique<TOracleDumpOptions>();
}

// One bit per mode, at the position of its enumeration value. A mode added here needs a case in
// GetModeArgument too, which raises for modes it does not know.
unsigned TOracleDatabaseDumper::GetSupportedExportModes() {
  return (1u << emDatabase) | (1u << emSchemas) | (1u << emTablespaces) | (1u << emTables);
}

void TOracleDatabaseDumper::SetLogin(const QString& userName, const QString& password,
                                     const QString& database, TOraConnectMode mode) {
  FUserName = userName;
  FPassword = password;
  FDatabase = database;
  FConnectMode = mode;
}

// Null leaves an earlier login in place.
void TOracleDatabaseDumper::AssignConnectionOptions(const TOraConnectionOptions* options) {
  if (!options) return;
  SetLogin(options->GetLogin(), options->GetPassword(), options->GetDatabase(), options->GetConnectMode());
}

// Null gives an empty text, which ObjectList would leave out of its list. An object outside a
// database is written with its plain name.
QString TOracleDatabaseDumper::FormatObjectName(TMetaObject* object) {
  if (!object) return QString();
  QString text;
  if (TMetaDatabase* database = object->GetDatabase())
    database->GetObjectSQLName(object, true, text);
  else
    text = object->GetName();
  return text;
}

QString TOracleDatabaseDumper::GetLoginArgument() {
  // User name and password each fall back to the connection settings on their own: a login set
  // with a name but no password takes the password from there. The database has no such fallback.
  const QString user =
      FUserName.isEmpty() && GetConnectionSettings() ? GetConnectionSettings()->UserName : FUserName;
  const QString password =
      FPassword.isEmpty() && GetConnectionSettings() ? GetConnectionSettings()->Password : FPassword;
  CheckSingleLine(user, QStringLiteral("user name"));
  CheckSingleLine(password, QStringLiteral("password"));
  CheckSingleLine(FDatabase, QStringLiteral("database name"));
  // Double quotes enclose an unusual password below, so one inside it would close the quoting
  // early.
  if (password.contains(u'"'))
    throw EDatabaseDumper(QStringLiteral("The password holds a double quote, which exp cannot be given"));
  // A password with "/", "@", a blank or a quote would end the login text early: exp reads it as a
  // quoted identifier.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$#]*$"));
  // The pattern also matches an empty password, which therefore stays unquoted. With the user
  // scott, the password a/b and the database ORCL the text becomes scott/"a/b"@ORCL.
  const QString quotedPassword = plain.match(password).hasMatch() ? password : u'"' + password + u'"';
  QString text = user + u'/' + quotedPassword;
  if (!FDatabase.isEmpty()) text += u'@' + FDatabase;
  // The whole login is quoted because of the blanks around the word "as". Both values go into one
  // arg call, which replaces the markers in a single pass; with two chained calls a password
  // holding %2 would be altered.
  if (FConnectMode == ocmSysOper || FConnectMode == ocmSysDBA)
    text = QStringLiteral("'%1 as %2'")
               .arg(text, FConnectMode == ocmSysDBA ? QStringLiteral("SYSDBA") : QStringLiteral("SYSOPER"));
  return text;
}

QString TOracleDatabaseDumper::GetModeArgument() {
  TCustomDumpOptions* options = GetOptions();
  switch (options->ExportMode) {
    case emDatabase:
      return QStringLiteral("FULL=Y");
    case emSchemas:
      return QStringLiteral("OWNER=") + ObjectList(options->SchemaNames, QStringLiteral("schema list"));
    case emTablespaces:
      return QStringLiteral("TABLESPACES=") +
             ObjectList(options->TablespaceNames, QStringLiteral("tablespace list"));
    case emTables:
      return QStringLiteral("TABLES=") + ObjectList(options->TableNames, QStringLiteral("table list"));
    default:
      throw E_DD_InvalidExportMode(InvalidExportModeMessage(options->ExportMode));
  }
}

QStringList TOracleDatabaseDumper::GetConnectionArguments() {
  if (!FParameterFile) return {};
  return {QStringLiteral("PARFILE=") + FParameterFile->fileName()};
}

QStringList TOracleDatabaseDumper::GetExportModeArguments() {
  return {GetModeArgument()};
}

QStringList TOracleDatabaseDumper::GetOutputFileArguments() {
  QStringList arguments;
  const QString file = FileArgument(QStringLiteral("FILE"), GetOptions()->OutputFileName);
  if (!file.isEmpty()) arguments << file;
  const QString log = FileArgument(QStringLiteral("LOG"), GetOracleOptions()->LogFileName);
  if (!log.isEmpty()) arguments << log;
  return arguments;
}

QString TOracleDatabaseDumper::GetFileFilter() {
  return LocalizeText(QStringLiteral("langDumpFileFilter"),
                      QStringLiteral("Export files (*.dmp, *.exp)|*.dmp;*.exp|All files (*.*)|*.*"));
}

QString TOracleDatabaseDumper::FormatOption(const TDumpOption& option) {
  if (!option.Enabled) return QString();
  CheckSingleLine(option.Value, QStringLiteral("value of the option %1").arg(option.Name));
  // BeforeRun has already copied the user's file into the run's own one, and
  // GetConnectionArguments passes that as PARFILE; writing the option too would give exp a second
  // one.
  if (option.OptionID == odoParFile && FParameterFile) return QString();
  // An enabled ROWS that is not checked gives ROWS=N; leaving it out would let exp apply its own
  // default instead.
  if (option.ValueKind == 0)
    return option.Name + u'=' + (option.Checked ? QStringLiteral("Y") : QStringLiteral("N"));
  return TCustomDatabaseDumper::FormatOption(option);
}

bool TOracleDatabaseDumper::ValidateOptions(QString& message) {
  if (!TCustomDatabaseDumper::ValidateOptions(message)) return false;
  TCustomDumpOptions* options = GetOptions();
  // Counts a list of nothing but empty names as not named, by the same join that ObjectList uses,
  // so an accepted list never becomes ().
  const auto named = [](const QStringList& names) {
    return !TCustomDatabaseDumper::JoinNonEmpty(names, u',').isEmpty();
  };
  // The message is set before the names are tested, so it has a meaning for the caller only when
  // the result is false.
  switch (options->ExportMode) {
    case emSchemas:
      message =
          LocalizeText(QStringLiteral("langErrNoNamespaces"), QStringLiteral("Schemas are not specified"));
      return named(options->SchemaNames);
    case emTablespaces:
      message = LocalizeText(QStringLiteral("langErrNoTablespaces"),
                             QStringLiteral("Tablespaces are not specified"));
      return named(options->TablespaceNames);
    case emTables:
      message = LocalizeText(QStringLiteral("langErrNoTables"), QStringLiteral("Tables are not specified"));
      return named(options->TableNames);
    default:
      return true;
  }
}

QString TOracleDatabaseDumper::GetParameterFileName() const {
  return FParameterFile ? FParameterFile->fileName() : QString();
}

void TOracleDatabaseDumper::BeforeRun() {
  // Drops the file of an earlier run first, so a failure further down leaves no parameter file
  // set.
  FParameterFile.reset();
  QByteArray text = "USERID=" + GetLoginArgument().toUtf8() + "\n";
  // The user's own parameter file goes into this one: exp reads one PARFILE.
  TDumpOptionsCollection* options = GetOptions()->GetOptions();
  for (int i = 0; i < options->GetCount(); ++i) {
    const TDumpOption* option = options->GetItem(i);
    // The other options are skipped here, because FormatOption writes them as arguments of their
    // own.
    if (option->OptionID != odoParFile || !option->Enabled || option->Value.isEmpty()) continue;
    QFile own(option->Value);
    if (!own.open(QIODevice::ReadOnly))
      throw EDatabaseDumper(QStringLiteral("Cannot read the export parameter file \"%1\": %2")
                                .arg(option->Value, own.errorString()));
    text += own.readAll();
    if (!text.endsWith('\n')) text += '\n';
  }
  // QTemporaryFile creates the file readable and writable by the owner alone.
  auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/db2pcp-exp-XXXXXX.par"));
  if (!file->open()) {
    text.fill('\0');
    throw EDatabaseDumper(
        QStringLiteral("Cannot create the export parameter file: %1").arg(file->errorString()));
  }
  // The rights are set while the file is still empty, ahead of the login.
  file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A write may only fill a buffer, so the flush is what brings a full disk to light before exp
  // starts.
  const bool written = file->write(text) == text.size() && file->flush();
  text.fill('\0');
  if (!written)
    throw EDatabaseDumper(
        QStringLiteral("Cannot write the export parameter file: %1").arg(file->errorString()));
  // Closing keeps the file on disk: QTemporaryFile deletes it when destroyed. From the next line
  // on GetConnectionArguments names it; after an earlier throw the local pointer has deleted it
  // instead.
  file->close();
  FParameterFile = std::move(file);
}

// Destroying the object deletes the file, and from then on GetConnectionArguments returns nothing
// and FormatOption writes the PARFILE option again.
void TOracleDatabaseDumper::AfterRun() {
  FParameterFile.reset();
}
