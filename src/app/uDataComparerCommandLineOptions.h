#pragma once
// The program's command line: the options object the start-up and the console runner read, the
// option table, the checks that choose the road (console, usage, wizard), the usage text, and the
// writer that turns an options object back into command-line text for a script the user runs.
//
// Options (single dash, exact letter case, long or short name; the first bare word is the
// project file):
//   -console -c | -log -l <file> | -ignore_case -ig | -ignore_trailling_spaces -is (sic) |
//   -sync_script -ss <file> | -sync_db -sd | -help -h | -update -u | -insert -i | -delete -d |
//   -no_operations -no | -disk_storage_threshold -dst <rows>
// The row operations are bits: insert 1 (source-only rows), delete 2 (target-only rows), update 4
// (different rows); none of the three options means all three (7). "-no_operations" asks for none
// of them (0): without it a command line could not say "compare, change nothing", and a line
// written for such a setting used to read back as 7 and change the target.
//
// Contract of the writer (ToCommandLine): its text, split into words by a POSIX shell, reads back
// through the tokenizer into the same values. Values stand in double quotes, as users know them,
// unless they hold a character a shell treats specially inside double quotes ('"', '$', '`', '\',
// '!'): those are written in single quotes (a "'" as '\''), so no file name can run a command
// from the saved script. A relative file name that begins with "-" is written with "./" before it,
// so it is not read as an option.
//
// Threads: plain values. Secrets: none (file names only).
//
// Usage:
//   TDataComparerCommandLineOptions options;
//   options.ReadFrom(ProcessArguments(argc, argv));
//   if (options.ShowsUsage()) print GetCommandLineUsageText();
//   else if (options.Console) run options.ProjectFileName unattended;

#include "uParametersUtils.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDataComparisonOptions;

// The row operations of a run (the comparer's row-set flags).
enum : int {
  cloInsert = 1,     // source-only rows are inserted
  cloDelete = 2,     // target-only rows are deleted
  cloUpdate = 4,     // different rows are updated
  cloIdentical = 8,  // identical rows are kept too (never from the command line)
  cloAllOperations = cloInsert | cloDelete | cloUpdate,
};

// The option names, as users type them.
inline const QString sOptionConsole = QStringLiteral("console");
inline const QString sOptionLog = QStringLiteral("log");
inline const QString sOptionIgnoreCase = QStringLiteral("ignore_case");
inline const QString sOptionIgnoreTrailingSpaces = QStringLiteral("ignore_trailling_spaces");
inline const QString sOptionSyncScript = QStringLiteral("sync_script");
inline const QString sOptionSyncDb = QStringLiteral("sync_db");
inline const QString sOptionHelp = QStringLiteral("help");
inline const QString sOptionUpdate = QStringLiteral("update");
inline const QString sOptionInsert = QStringLiteral("insert");
inline const QString sOptionDelete = QStringLiteral("delete");
inline const QString sOptionNoOperations = QStringLiteral("no_operations");
inline const QString sOptionDiskStorageThreshold = QStringLiteral("disk_storage_threshold");

class TDataComparerCommandLineOptions : public TObject {
  VG_CLASS(TDataComparerCommandLineOptions, TObject)
 public:
  TDataComparerCommandLineOptions();
  ~TDataComparerCommandLineOptions() override;

  // The option table, in the order of the usage text.
  static void FillOptionTable(TParameterInfos& table);

  // Reads every value from the tokenized pairs; names are looked up ignoring letter case and the
  // first pair with a name counts. A switch's value, when it took one, is ignored.
  void ReadFrom(TPropertySuite* parameters);
  // Tokenizes the arguments (program path excluded) against the option table and reads them.
  void ReadFrom(const QStringList& arguments);
  // Operations from "update", "insert", "delete" and "no_operations" (see the opening comment).
  void ReadOperations(TPropertySuite* parameters);

  // The options as command-line text (the contract above); the long names are always used.
  QString ToCommandLine() const;
  // The executable (quoted like a value), a blank and ToCommandLine.
  QString ToCommandLine(const QString& executable) const;

  // True when "console" is absent, or when a project file is named and either a synchronization
  // script file or "sync_db" is given.
  bool AreConsoleOptionsComplete() const;
  // "help", or "console" with incomplete options: the usage text is shown and nothing runs.
  bool ShowsUsage() const;
  // The wizard opens this project: no "console" and a project file named.
  bool HasProjectToOpen() const;

  QString ProjectFileName;
  // Owned; IgnoreCase and IgnoreTrallingSpaces come from the command line.
  std::unique_ptr<TDataComparisonOptions> ComparisonOptions;
  QString LogFileName;
  // True in a fresh object (one the wizard fills to write a command line); ReadFrom sets it from
  // the arguments.
  bool Console = true;
  bool SyncDb = false;
  QString SyncScriptFileName;
  bool Help = false;
  int Operations = cloAllOperations;
  // The arguments that begin with "-" and name no option of the table, as given ("--sync_db",
  // "-frobnicate"); filled by ReadFrom(arguments) only.
  QStringList UnknownOptions;
  // The differences the run keeps in memory before it moves them to a temporary file; -1 when the
  // command line gives none (the program setting decides).
  int DiskStorageThreshold = -1;
  // Why the command line's values cannot be used (an option's value that is no number, an option
  // that names a file given without one); empty when they can.
  QString Problem;
};

// One argument as the writer quotes it (the contract above).
QString QuoteCommandLineArgument(const QString& value);
// "-" and the name; with a value, a blank and the quoted value.
QString FormatQuotedCommandLineOption(const QString& name, const QString& value);

// The usage text: it begins with "Usage", then how to call the program and every option.
QString GetCommandLineUsageText();
