/*
 * Reads the program's arguments into fields and writes those fields back as a command line quoted
 * for a POSIX shell. One option list supplies both the names for the tokenizer and the lines of
 * the usage text. Reading builds the name table, tokenizes, fills the fields and then gathers
 * unknown options; a bad value does not raise but leaves a message in Problem. The small
 * predicates near the end then tell the caller whether to show the usage text or open a project.
 */
#include "uDataComparerCommandLineOptions.h"

#include "uDataComparerOptions.h"

#include <QDir>
#include <QStringList>

namespace {

// LongName is a reference to the option constant, so reading, writing and the usage text share one
// spelling.
struct TOptionDescription {
  const QString& LongName;
  const char* ShortName;
  const char* ValueName;  // nullptr for a switch
  const char* Text;
};

// The option table and the usage text come from this one list, in this order.
const TOptionDescription kOptions[] = {
    {sOptionConsole, "c", nullptr, "run the project unattended, then end"},
    {sOptionLog, "l", "file", "write the run log to this file (and e-mail it as the project says)"},
    {sOptionIgnoreCase, "ig", nullptr, "compare text values without regard to letter case"},
    {sOptionIgnoreTrailingSpaces, "is", nullptr, "compare text values without leading and trailing blanks"},
    {sOptionSyncScript, "ss", "file", "write the synchronization script to this file"},
    {sOptionSyncDb, "sd", nullptr, "execute the synchronization on the target"},
    {sOptionHelp, "h", nullptr, "show this text"},
    {sOptionUpdate, "u", nullptr, "update target rows that differ"},
    {sOptionInsert, "i", nullptr, "insert rows found only in the source"},
    {sOptionDelete, "d", nullptr, "delete rows found only in the target"},
    {sOptionNoOperations, "no", nullptr, "change no row (compare only)"},
    {sOptionDiskStorageThreshold, "dst", "rows",
     "keep up to this many differences in memory, the rest in a temporary file (0: all in the file)"},
};

// Inside double quotes a POSIX shell still expands or escapes these; "!" is history expansion
// in an interactive shell.
bool NeedsSingleQuotes(const QString& value) {
  // An apostrophe is not in the list, because it is an ordinary character inside double quotes.
  for (QChar c : value)
    if (c == u'"' || c == u'$' || c == u'`' || c == u'\\' || c == u'!') return true;
  return false;
}

// Puts one blank between parts and none for an empty part, so a line without options gets no
// trailing blank.
void AppendPart(QString& line, const QString& part) {
  if (part.isEmpty()) return;
  if (!line.isEmpty()) line += u' ';
  line += part;
}

}  // namespace

TDataComparerCommandLineOptions::TDataComparerCommandLineOptions()
    : ComparisonOptions(std::make_unique<TDataComparisonOptions>()) {}

TDataComparerCommandLineOptions::~TDataComparerCommandLineOptions() = default;

void TDataComparerCommandLineOptions::FillOptionTable(TParameterInfos& table) {
  table.clear();
  for (const TOptionDescription& option : kOptions)
    table.push_back({option.LongName, QString::fromLatin1(option.ShortName)});
}

// Sets the fields anew, so a second read keeps nothing from the first. UnknownOptions is the
// exception: it needs the raw arguments and is filled by the other overload.
void TDataComparerCommandLineOptions::ReadFrom(TPropertySuite* parameters) {
  ProjectFileName = parameters->GetValue(QString());
  LogFileName = parameters->GetValue(sOptionLog);
  ComparisonOptions->IgnoreCase = parameters->Exists(sOptionIgnoreCase);
  ComparisonOptions->IgnoreTrallingSpaces = parameters->Exists(sOptionIgnoreTrailingSpaces);
  SyncScriptFileName = parameters->GetValue(sOptionSyncScript);
  SyncDb = parameters->Exists(sOptionSyncDb);
  Help = parameters->Exists(sOptionHelp);
  Console = parameters->Exists(sOptionConsole);
  ReadOperations(parameters);
  // -1 means that no usable value was given. It has to differ from 0, which is a real setting: all
  // differences in the file.
  DiskStorageThreshold = -1;
  // Keeps the first problem found, in the order script, log, threshold; later ones do not replace
  // it.
  Problem.clear();
  // "-sync_script" or "-log" followed by another option (or by nothing) would run without the
  // file the user asked for, and a run that wrote no script or log would still end as a success.
  for (const QString& name : {sOptionSyncScript, sOptionLog})
    if (Problem.isEmpty() && parameters->Exists(name) && parameters->GetValue(name).trimmed().isEmpty())
      Problem = QStringLiteral("The option -%1 needs a file name").arg(name);
  if (parameters->Exists(sOptionDiskStorageThreshold)) {
    const QString text = parameters->GetValue(sOptionDiskStorageThreshold);
    bool ok = false;
    const int rows = text.trimmed().toInt(&ok);
    // "500" is taken as 500. "5k" does not parse and "-5" is out of range, so both leave -1 and
    // report a problem.
    if (ok && rows >= 0)
      DiskStorageThreshold = rows;
    else if (Problem.isEmpty())
      Problem = QStringLiteral("The value of -%1 must be a number of rows (0 or more), not \"%2\"")
                    .arg(sOptionDiskStorageThreshold, text);
  }
}

void TDataComparerCommandLineOptions::ReadFrom(const QStringList& arguments) {
  TParameterInfos table;
  FillOptionTable(table);
  TProgramParametersSuite parameters(table, arguments);
  ReadFrom(parameters.GetParameters());
  // The tokenizer files an option it does not know under an empty name, where bare words go too:
  // the arguments themselves tell them apart.
  UnknownOptions.clear();
  // Each argument is judged by itself, so a value that begins with a dash counts as an option too.
  // QuoteCommandLineArgument avoids that for the lines written here.
  for (const QString& argument : arguments)
    if (argument.startsWith(u'-') && FindLongOptionName(StripOptionDash(argument), table).isEmpty())
      UnknownOptions << argument;
}

// Naming any operation limits the run to those named: -u with -d gives update and delete. -no
// matters only when none is named, so -no with -i still inserts. With none of the four, all three
// operations are on.
void TDataComparerCommandLineOptions::ReadOperations(TPropertySuite* parameters) {
  const bool update = parameters->Exists(sOptionUpdate);
  const bool insert = parameters->Exists(sOptionInsert);
  const bool remove = parameters->Exists(sOptionDelete);
  if (!update && !insert && !remove) {
    Operations = parameters->Exists(sOptionNoOperations) ? 0 : cloAllOperations;
    return;
  }
  Operations = (update ? cloUpdate : 0) | (insert ? cloInsert : 0) | (remove ? cloDelete : 0);
}

// Writes only what differs from the reading defaults, so the result can be empty. Problem and
// UnknownOptions are not written.
QString TDataComparerCommandLineOptions::ToCommandLine() const {
  QString line;
  if (!ProjectFileName.isEmpty()) AppendPart(line, QuoteCommandLineArgument(ProjectFileName));
  if (!LogFileName.isEmpty()) AppendPart(line, FormatQuotedCommandLineOption(sOptionLog, LogFileName));
  if (ComparisonOptions->IgnoreCase)
    AppendPart(line, FormatQuotedCommandLineOption(sOptionIgnoreCase, QString()));
  if (ComparisonOptions->IgnoreTrallingSpaces)
    AppendPart(line, FormatQuotedCommandLineOption(sOptionIgnoreTrailingSpaces, QString()));
  if (!SyncScriptFileName.isEmpty())
    AppendPart(line, FormatQuotedCommandLineOption(sOptionSyncScript, SyncScriptFileName));
  if (SyncDb) AppendPart(line, FormatQuotedCommandLineOption(sOptionSyncDb, QString()));
  if (Help) AppendPart(line, FormatQuotedCommandLineOption(sOptionHelp, QString()));
  if (Console) AppendPart(line, FormatQuotedCommandLineOption(sOptionConsole, QString()));
  // Tests for 0 or more, not for a positive number, because 0 must survive the round trip.
  if (DiskStorageThreshold >= 0)
    AppendPart(line, FormatQuotedCommandLineOption(sOptionDiskStorageThreshold,
                                                   QString::number(DiskStorageThreshold)));
  // Stray bits are masked off first, or the comparison with cloAllOperations could miss the full
  // set. The full set writes nothing, since that is how a line without operation options is read.
  const int operations = Operations & cloAllOperations;
  if (operations == 0) {
    // Writing nothing here would read back as all three operations.
    AppendPart(line, FormatQuotedCommandLineOption(sOptionNoOperations, QString()));
  } else if (operations != cloAllOperations) {
    if (operations & cloUpdate) AppendPart(line, FormatQuotedCommandLineOption(sOptionUpdate, QString()));
    if (operations & cloInsert) AppendPart(line, FormatQuotedCommandLineOption(sOptionInsert, QString()));
    if (operations & cloDelete) AppendPart(line, FormatQuotedCommandLineOption(sOptionDelete, QString()));
  }
  return line;
}

QString TDataComparerCommandLineOptions::ToCommandLine(const QString& executable) const {
  QString line = QuoteCommandLineArgument(executable);
  AppendPart(line, ToCommandLine());
  return line;
}

// A console run needs a project and at least one result, a script or a synchronized target.
// Without -console nothing is required.
bool TDataComparerCommandLineOptions::AreConsoleOptionsComplete() const {
  if (!Console) return true;
  return !ProjectFileName.isEmpty() && (!SyncScriptFileName.isEmpty() || SyncDb);
}

// Outside a console run a problem alone does not bring up the usage text; only -help does.
bool TDataComparerCommandLineOptions::ShowsUsage() const {
  return Help || (Console && (!AreConsoleOptionsComplete() || !Problem.isEmpty()));
}

bool TDataComparerCommandLineOptions::HasProjectToOpen() const {
  return !Console && !ProjectFileName.isEmpty();
}

QString QuoteCommandLineArgument(const QString& value) {
  QString text = value;
  // A relative name that begins with a dash would be read as an option; "./" keeps it a file.
  if (text.startsWith(u'-')) text.prepend(QStringLiteral("./"));
  // Plain text, blanks included, goes into double quotes, and an empty value gives an empty pair
  // of them.
  if (!NeedsSingleQuotes(text)) return u'"' + text + u'"';
  QString quoted = text;
  // No escape works inside single quotes, so each apostrophe closes the quotes, adds an escaped
  // apostrophe and opens them again: it's $5 becomes 'it'\''s $5'.
  quoted.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

// An empty value gives the bare option, which is how switches are written. Callers with a file
// name check that it is not empty first.
QString FormatQuotedCommandLineOption(const QString& name, const QString& value) {
  QString result = u'-' + name;
  if (!value.isEmpty()) result += u' ' + QuoteCommandLineArgument(value);
  return result;
}

// Only the option lines come from kOptions. The names in the text around them are fixed and have
// to be kept in step by hand.
QString GetCommandLineUsageText() {
  QString text = QStringLiteral(
      "Usage: db2pcp <project file> -console (-sync_script <file> | -sync_db) [options]\n"
      "       db2pcp [<project file>]\n"
      "       db2pcp -help\n"
      "\n"
      "Without -console the wizard opens (with the project, when one is named). With -console the\n"
      "project's pairs are compared, the synchronization script is written (-sync_script) and/or\n"
      "the target is synchronized (-sync_db), the run log is written (-log, else the project's log\n"
      "file) and the project's notification e-mail is sent. Nothing is synchronized when a pair\n"
      "cannot be compared.\n"
      "Options are written with one dash, in the letter case shown; an option's value follows it.\n"
      "An option the program does not know stops the run.\n"
      "\n"
      "Options:\n");
  for (const TOptionDescription& option : kOptions) {
    QString names = QStringLiteral("  -%1, -%2").arg(QLatin1String(option.ShortName), option.LongName);
    if (option.ValueName) names += QStringLiteral(" <%1>").arg(QLatin1String(option.ValueName));
    // Pads the names to 38 characters so that the descriptions line up; longer names are not cut,
    // and the added blank still separates them.
    text += names.leftJustified(38) + u' ' + QLatin1String(option.Text) + u'\n';
  }
  text += QStringLiteral(
      "\n"
      "Without -update, -insert, -delete and -no_operations all three row operations run.\n"
      "\n"
      "Exit status:\n"
      "  0  the run succeeded completely\n"
      "  1  the project is missing or unreadable, a side cannot be connected, a pair cannot be\n"
      "     compared, a statement or script fails on the target, an UPDATE finds its row gone, the\n"
      "     script or the log cannot be written, the e-mail cannot be sent, or SIGINT or SIGTERM\n"
      "     interrupt the run\n"
      "  2  the command line runs nothing (this text, an unknown option with -console, -log or\n"
      "     -sync_script without a file name)\n"
      "The wizard ends with status 0 when its window is closed.\n");
  return text;
}
