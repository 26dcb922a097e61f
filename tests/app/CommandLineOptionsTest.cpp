// The command line as the program reads it (tokenizer and options object), the checks that choose
// the road, and the writer whose text a real POSIX shell splits back into the same values.

#include "uDataComparerCommandLineOptions.h"

#include "QStringPrinter.h"
#include "uDataComparerOptions.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString Options(const TDataComparerCommandLineOptions& o) {
  return QStringLiteral("project=%1 log=%2 script=%3 console=%4 sync_db=%5 help=%6 ig=%7 is=%8 ops=%9")
      .arg(o.ProjectFileName, o.LogFileName, o.SyncScriptFileName)
      .arg(o.Console)
      .arg(o.SyncDb)
      .arg(o.Help)
      .arg(o.ComparisonOptions->IgnoreCase)
      .arg(o.ComparisonOptions->IgnoreTrallingSpaces)
      .arg(o.Operations);
}

}  // namespace

TEST(CommandLineOptionsTest, ReadsEachCommandLineAsTheProgramMeansIt) {
  struct TCase {
    const char* Name;
    QStringList Arguments;
    const char* Expected;  // as Options writes it
    bool ShowsUsage;
  };
  // clang-format off
  const TCase cases[] = {
      {"no arguments", {},
       "project= log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      // "-l" takes no value from an option after it; "-c" is still the console switch.
      {"-l -c", {"-l", "-c"},
       "project= log= script= console=1 sync_db=0 help=0 ig=0 is=0 ops=7", true},
      {"two bare words", {"a.db2pcp", "b.db2pcp"},
       "project=a.db2pcp log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      {"-insert alone", {"-insert"},
       "project= log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=1", false},
      // The switch swallows the project as its value: no project is left, so usage is shown.
      {"switch swallows the project", {"-console", "-ignore_case", "p.db2pcp", "-sync_db"},
       "project= log= script= console=1 sync_db=1 help=0 ig=1 is=0 ops=7", true},
      {"long forms", {"p.db2pcp", "-console", "-log", "run.log", "-ignore_case", "-ignore_trailling_spaces",
                      "-sync_script", "out.sql", "-sync_db", "-update", "-delete"},
       "project=p.db2pcp log=run.log script=out.sql console=1 sync_db=1 help=0 ig=1 is=1 ops=6", false},
      {"short forms", {"p.db2pcp", "-c", "-l", "run.log", "-ig", "-is", "-ss", "out.sql", "-sd", "-u", "-i"},
       "project=p.db2pcp log=run.log script=out.sql console=1 sync_db=1 help=0 ig=1 is=1 ops=5", false},
      {"-help", {"-help"},
       "project= log= script= console=0 sync_db=0 help=1 ig=0 is=0 ops=7", true},
      // Help wins over a complete console command line.
      {"-h with a complete console line", {"p.db2pcp", "-c", "-sd", "-h"},
       "project=p.db2pcp log= script= console=1 sync_db=1 help=1 ig=0 is=0 ops=7", true},
      {"console without script or sync_db", {"p.db2pcp", "-console"},
       "project=p.db2pcp log= script= console=1 sync_db=0 help=0 ig=0 is=0 ops=7", true},
      {"console with a script only", {"p.db2pcp", "-console", "-ss", "out.sql"},
       "project=p.db2pcp log= script=out.sql console=1 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      // Letter case counts and "--" keeps a dash: both are unknown options, whose values come
      // first among the empty-named pairs and so become the project.
      {"-Log in other case", {"-Log", "x.log", "p.db2pcp"},
       "project=x.log log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      {"--log", {"--log", "x.log"},
       "project=x.log log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      {"-Console is no console", {"p.db2pcp", "-Console"},
       "project=p.db2pcp log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      {"an empty argument is a value", {"-log", "", "p.db2pcp"},
       "project=p.db2pcp log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=7", false},
      {"-no_operations", {"p.db2pcp", "-no_operations"},
       "project=p.db2pcp log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=0", false},
      {"-no with -insert", {"-no", "-insert"},
       "project= log= script= console=0 sync_db=0 help=0 ig=0 is=0 ops=1", false},
      // An option that names a file but is given none would run without that file and end
      // as a success: the console run is refused instead.
      {"-sync_script without its file", {"p.db2pcp", "-console", "-sync_db", "-sync_script"},
       "project=p.db2pcp log= script= console=1 sync_db=1 help=0 ig=0 is=0 ops=7", true},
      {"-log without its file", {"p.db2pcp", "-c", "-l", "-sd"},
       "project=p.db2pcp log= script= console=1 sync_db=1 help=0 ig=0 is=0 ops=7", true},
      {"-log with an empty file name", {"p.db2pcp", "-c", "-sd", "-l", ""},
       "project=p.db2pcp log= script= console=1 sync_db=1 help=0 ig=0 is=0 ops=7", true},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDataComparerCommandLineOptions options;
    options.ReadFrom(c.Arguments);
    EXPECT_EQ(Options(options), QLatin1String(c.Expected));
    EXPECT_EQ(options.ShowsUsage(), c.ShowsUsage);
  }
}

TEST(CommandLineOptionsTest, TokenizerKeepsEveryPairInArgumentOrder) {
  TParameterInfos table;
  TDataComparerCommandLineOptions::FillOptionTable(table);
  TProgramParametersSuite suite(table, {"-c", "p", "-nonsense", "-l", "a.log", "q", "-ss"});
  QStringList pairs;
  for (int i = 0; i < suite.GetParameters()->GetCount(); ++i)
    pairs << suite.GetParameters()->GetProperty(i)->GetName() + u'=' +
                 suite.GetParameters()->GetProperty(i)->GetValue();
  EXPECT_EQ(pairs, QStringList({"console=p", "=", "log=a.log", "=q", "sync_script="}));
}

TEST(CommandLineOptionsTest, UsageTextNamesEveryOption) {
  const QString usage = GetCommandLineUsageText();
  EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage")));
  TParameterInfos table;
  TDataComparerCommandLineOptions::FillOptionTable(table);
  for (const TParameterInfo& option : table)
    EXPECT_TRUE(usage.contains(QStringLiteral("-%1, -%2").arg(option.ShortName, option.LongName)))
        << option.LongName.toStdString();
}

TEST(CommandLineOptionsTest, WriterWritesTheLongNamesInTheirOrder) {
  TDataComparerCommandLineOptions options;
  options.ProjectFileName = QStringLiteral("/home/u/p.db2pcp");
  options.LogFileName = QStringLiteral("run.log");
  options.ComparisonOptions->IgnoreCase = true;
  options.SyncScriptFileName = QStringLiteral("out.sql");
  options.SyncDb = true;
  options.Operations = cloInsert;
  EXPECT_EQ(options.ToCommandLine(QStringLiteral("/opt/db2pcp")),
            QStringLiteral("\"/opt/db2pcp\" \"/home/u/p.db2pcp\" -log \"run.log\" -ignore_case -sync_script "
                           "\"out.sql\" -sync_db -console -insert"));
  options.Operations = cloAllOperations;
  options.Console = false;
  options.LogFileName.clear();
  EXPECT_EQ(options.ToCommandLine(),
            QStringLiteral("\"/home/u/p.db2pcp\" -ignore_case -sync_script \"out.sql\" -sync_db"));
}

namespace {

// The words a POSIX shell makes of the text (the first is the executable).
QStringList ShellWords(const QString& commandLine) {
  QProcess shell;
  shell.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + commandLine});
  EXPECT_TRUE(shell.waitForFinished(10000));
  EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
  words.removeLast();  // after the last NUL
  return words;
}

}  // namespace

TEST(CommandLineOptionsTest, WrittenCommandLineReadsBackToTheSameValuesThroughAShell) {
  struct TCase {
    QString Project;
    QString Log;
    QString Script;
    int Operations;
    int ReadBack;
  };
  const TCase cases[] = {
      // No operation: written as "-no_operations", never as nothing (which would read back as 7).
      {"/tmp/p.db2pcp", "", "", 0, 0},
      // Identical rows alone change nothing either; the command line never keeps them.
      {"/tmp/p.db2pcp", "", "", cloIdentical, 0},
      {"/tmp/p.db2pcp", "", "", cloIdentical | cloAllOperations, 7},
      {"/tmp/p.db2pcp", "", "", cloInsert, cloInsert},
      {"/tmp/p.db2pcp", "", "", cloDelete | cloUpdate, cloDelete | cloUpdate},
      {"/tmp/my projects/p 1.db2pcp", "/tmp/log dir/run 1.log", "/tmp/out dir/out.sql", 7, 7},
      {"/tmp/a \"quoted\" name.db2pcp", "it's.log", "don't \"stop\".sql", cloUpdate, cloUpdate},
      {"/tmp/$HOME/`id`.db2pcp", "back\\slash.log", "wow!.sql", cloInsert | cloDelete, cloInsert | cloDelete},
      {"/tmp/x'; rm -rf y; '.db2pcp", "$(id).log", "a\"'\"'b.sql", 7, 7},
  };
  const QString executable = QStringLiteral("/opt/my tools/db2pcp");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Project.toStdString());
    TDataComparerCommandLineOptions written;
    written.ProjectFileName = c.Project;
    written.LogFileName = c.Log;
    written.SyncScriptFileName = c.Script;
    written.SyncDb = true;
    written.ComparisonOptions->IgnoreTrallingSpaces = true;
    written.Operations = c.Operations;
    QStringList words = ShellWords(written.ToCommandLine(executable));
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.takeFirst(), executable);
    TDataComparerCommandLineOptions read;
    read.ReadFrom(words);
    written.Operations = c.ReadBack;
    EXPECT_EQ(Options(read), Options(written));
  }
}

TEST(CommandLineOptionsTest, FileNameBeginningWithADashStaysAFileName) {
  TDataComparerCommandLineOptions written;
  written.ProjectFileName = QStringLiteral("-p.db2pcp");
  written.LogFileName = QStringLiteral("-run.log");
  written.SyncDb = true;
  TDataComparerCommandLineOptions read;
  read.ReadFrom(ShellWords(written.ToCommandLine()));
  EXPECT_EQ(read.ProjectFileName, QStringLiteral("./-p.db2pcp"));
  EXPECT_EQ(read.LogFileName, QStringLiteral("./-run.log"));
  EXPECT_TRUE(read.Console);
  EXPECT_TRUE(read.SyncDb);
}

// The console's threshold of differences kept in memory: absent it is -1 (the setting decides), a
// number of rows is taken in either form and written back, anything else is refused with usage.
TEST(CommandLineOptionsTest, DiskStorageThresholdIsANumberOfRows) {
  const QStringList complete = {QStringLiteral("p.db2pcp"), QStringLiteral("-console"),
                                QStringLiteral("-sync_db")};
  TDataComparerCommandLineOptions options;
  options.ReadFrom(complete);
  EXPECT_EQ(options.DiskStorageThreshold, -1);
  EXPECT_FALSE(options.ShowsUsage());
  for (const char* name : {"-disk_storage_threshold", "-dst"}) {
    options.ReadFrom(complete + QStringList{QLatin1String(name), QStringLiteral("250000")});
    EXPECT_EQ(options.DiskStorageThreshold, 250000) << name;
    EXPECT_TRUE(options.Problem.isEmpty());
    EXPECT_FALSE(options.ShowsUsage());
  }
  EXPECT_TRUE(options.ToCommandLine().endsWith(QStringLiteral("-console -disk_storage_threshold \"250000\"")))
      << options.ToCommandLine().toStdString();
  options.ReadFrom(complete + QStringList{QStringLiteral("-dst"), QStringLiteral("0")});
  EXPECT_EQ(options.DiskStorageThreshold, 0);
  for (const char* value : {"many", "-5", ""}) {
    options.ReadFrom(complete + QStringList{QStringLiteral("-disk_storage_threshold"), QLatin1String(value)});
    EXPECT_EQ(options.DiskStorageThreshold, -1) << value;
    EXPECT_TRUE(options.ShowsUsage()) << value;
    EXPECT_TRUE(options.Problem.contains(QStringLiteral("-disk_storage_threshold"))) << value;
  }
}
