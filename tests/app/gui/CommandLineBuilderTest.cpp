// The command line builder, offscreen: the line it shows for the wizard's options, the log box
// switch, the default project name, and the saved script file, which a real shell runs with
// exactly the values given (file names holding quotes, "$" and backticks included) and which only
// its owner can read.
#include "PromptService.h"
#include "../../gui/GuiTestSupport.h"
#include "fruDataComparerCommandLineBuilder.h"
#include "fruFileName.h"
#include "uDataComparerCommandLineOptions.h"
#include "uEnvironment.h"
#include "uException.h"
#include "uFileUtils.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The frame keeps working on the caller's options: the tests read changes back from them after
// using its controls. Declare the options before the builder, as each test here does, so that they
// are destroyed after it.
std::unique_ptr<TfrmDataComparerCommandLineBuilder> MakeBuilder(TDataComparerCommandLineOptions* options,
                                                                 const QString& executable) {
  return std::unique_ptr<TfrmDataComparerCommandLineBuilder>(CreateFrame<TfrmDataComparerCommandLineBuilder>(
      nullptr, QStringLiteral("db2pcp"), options, GetNullLocalizer(), executable));
}

}  // namespace

// Comparing the whole line pins the order of the switches too: "-log" with its file comes before
// "-sync_db", and "-console" is there although no option asks for it.
TEST(CommandLineBuilder, ShowsTheWizardsOptionsAndFollowsTheLogBox) {
  TDataComparerCommandLineOptions options;
  options.ProjectFileName = QStringLiteral("/home/dba/sales.db2pcp");
  options.SyncDb = true;
  // This gives the "-insert" at the end of the line. The tests that leave Operations alone expect
  // a line ending in "-console".
  options.Operations = cloInsert;
  auto builder = MakeBuilder(&options, QStringLiteral("/opt/db2pcp/bin/db2pcp"));
  EXPECT_FALSE(builder->cbEnableLogging->isChecked());
  EXPECT_FALSE(builder->fnLogFileName->IsEnabled());
  EXPECT_EQ(builder->GetCommandLine(),
            QStringLiteral("\"/opt/db2pcp/bin/db2pcp\" \"/home/dba/sales.db2pcp\" -sync_db -console -insert"));
  // click() emits clicked() as a user's click does, which setChecked() would not.
  builder->cbEnableLogging->click();
  EXPECT_TRUE(builder->fnLogFileName->IsEnabled());
  builder->fnLogFileName->SetFileName(QStringLiteral("/tmp/run.log"));
  EXPECT_EQ(builder->GetCommandLine(), QStringLiteral("\"/opt/db2pcp/bin/db2pcp\" \"/home/dba/sales.db2pcp\" -log "
                                                      "\"/tmp/run.log\" -sync_db -console -insert"));
  // Unticking must also empty the name in the options, not just leave the switch out of the line.
  builder->cbEnableLogging->click();
  EXPECT_FALSE(builder->GetCommandLine().contains(QStringLiteral("-log")));
  EXPECT_TRUE(options.LogFileName.isEmpty());
  builder->buCopyToClipboardClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), builder->GetCommandLine());
  builder->resize(560, 330);
  SaveGrab(builder.get(), QStringLiteral("command-line-builder"));
}

TEST(CommandLineBuilder, AGivenLogFileIsShownFromTheStart) {
  TDataComparerCommandLineOptions options;
  options.ProjectFileName = QStringLiteral("/p.db2pcp");
  options.LogFileName = QStringLiteral("/tmp/sync.log");
  auto builder = MakeBuilder(&options, QStringLiteral("/usr/bin/db2pcp"));
  EXPECT_TRUE(builder->cbEnableLogging->isChecked());
  EXPECT_TRUE(builder->fnLogFileName->IsEnabled());
  // Building the frame ticks the box from this name and must not clear it on the way, as unticking
  // does.
  EXPECT_EQ(options.LogFileName, QStringLiteral("/tmp/sync.log"));
  EXPECT_EQ(builder->GetCommandLine(),
            QStringLiteral("\"/usr/bin/db2pcp\" \"/p.db2pcp\" -log \"/tmp/sync.log\" -console"));
}

TEST(CommandLineBuilder, WithoutAProjectItOffersANewProjectInTheDocumentsFolder) {
  TDataComparerCommandLineOptions options;
  auto builder = MakeBuilder(&options, QStringLiteral("/usr/bin/db2pcp"));
  EXPECT_EQ(builder->fnProjectPath->GetFileName(), CombinePath(GetMyDocumentsFolder(), QStringLiteral("New Project.db2pcp")));
  // The proposed path is written back to the options at once, without the user touching the field.
  EXPECT_EQ(options.ProjectFileName, builder->fnProjectPath->GetFileName());
}

TEST(CommandLineBuilder, TheSavedScriptRunsWithExactlyTheGivenValuesAndIsOwnerOnly) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A stand-in program that writes each argument it gets on a line of its own.
  const QString program = folder.filePath(QStringLiteral("print args"));
  {
    // The file is closed at the end of this block. Until then its text may still be buffered, and
    // Linux refuses to execute a file that is open for writing. The blank in the program's name
    // makes the script quote the executable as well.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  const QString marker = folder.filePath(QStringLiteral("touched"));
  TDataComparerCommandLineOptions options;
  // If the shell expanded any of this, "$(touch ...)" would create the marker file, whose absence
  // is checked at the end.
  options.ProjectFileName = folder.filePath(QStringLiteral("it's \"$(touch %1)\" `id`.db2pcp")).arg(marker);
  // The leading dash would make the name look like a switch, so the line passes "./-weird
  // $HOME.log", with "$HOME" left as text.
  options.LogFileName = QStringLiteral("-weird $HOME.log");
  options.SyncScriptFileName = QStringLiteral("out.sql");
  auto builder = MakeBuilder(&options, program);

  const QString script = folder.filePath(QStringLiteral("run.bat"));
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // The answer is queued before the click, because the save asks for its file while the click is
  // handled.
  prompts.Push(TPromptReply::ChooseFile(script));
  builder->buSaveToBatchFileClick();
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).File.Kind, TFileDialogKind::Save);
  EXPECT_EQ(prompts.Asked().at(0).File.Filter, QStringLiteral("BAT files (*.bat)|*.bat"));

  QFile saved(script);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file holds the command line and nothing else, not even a "#!" line, so the test hands it
  // to /bin/sh itself.
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), builder->GetCommandLine());
  EXPECT_EQ(saved.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
            QFileDevice::Permissions());

  QProcess shell;
  shell.setWorkingDirectory(folder.path());
  shell.start(QStringLiteral("/bin/sh"), {script});
  ASSERT_TRUE(shell.waitForFinished(30000));
  // Each argument ends in a newline, so the split leaves an empty last part to skip. An empty
  // argument would vanish here too.
  const QStringList arguments = QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(arguments, (QStringList{options.ProjectFileName, QStringLiteral("-log"), QStringLiteral("./-weird $HOME.log"),
                                    QStringLiteral("-sync_script"), QStringLiteral("out.sql"), QStringLiteral("-console")}));
  EXPECT_FALSE(QFile::exists(marker));
}

TEST(CommandLineBuilder, AScriptThatCannotBeWrittenRaisesNamingTheFile) {
  // EXPECT_THROW checks the type but gives no access to the exception, so the call is repeated
  // below to read its message. That second block alone would pass if nothing were thrown.
  EXPECT_THROW(SaveCommandLineScript(QStringLiteral("/nonexistent-folder/run.bat"), QStringLiteral("x")), EFileError);
  try {
    SaveCommandLineScript(QStringLiteral("/nonexistent-folder/run.bat"), QStringLiteral("x"));
  } catch (const EFileError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("/nonexistent-folder/run.bat")));
  }
}
