// The run-script-from-file dialog against the PostgreSQL test server: plain, zipped and gzipped
// scripts, errors and notices in the message list, stop on error, abort, and a 200 MB script run
// from a .zip and a .gz with flat memory and a moving progress bar.

#include "../../TestMemory.h"
#include "ArchiveFixtures.h"
#include "ServerConnections.h"
#include "ZipStream.h"
#include "uEncodingUtils.h"
#include "fruOutputMessages.h"
#include "fruProgressBar.h"
#include "fuRunScriptFromFile.h"
#include "uActionList.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "Screenshots.h"

#include <gtest/gtest.h>

namespace {

// The image index a message row shows: errors 142, server output 143.
constexpr int kErrorImage = 142;
constexpr int kOutputImage = 143;

// Gives each test a scratch table and a dialog bound to the same connection. Tests write a script
// into Dir, run it through Dialog, then read the message list, the status text and the table rows.
// The dialog holds only a raw pointer to the connection, so it has to go first.
class RunScriptFromFileTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp here, so without a server neither the table nor Dialog exists.
  // TearDown still runs after a skip.
  void SetUp() override {
    Connection = ConnectPostgreSQL<TPgConnection>();
    if (!Connection) GTEST_SKIP() << "no PostgreSQL test server";
    // The process id keeps test processes that share one server out of each other's table; the
    // drop below clears what an earlier process with the same id may have left.
    Table = QStringLiteral("q1_script_%1").arg(QCoreApplication::applicationPid());
    Connection->ExecSQL(QStringLiteral("drop table if exists %1").arg(Table));
    Connection->ExecSQL(QStringLiteral("create table %1 (n integer, payload text)").arg(Table));
    Dialog = std::make_unique<TfmRunScriptFromFile>(nullptr, false, QStringLiteral("scratch"),
                                                    GetNullLocalizer(), Connection.get(),
                                                    TStatementParserClass::Of<TPgSQLStatementParser>());
  }
  // Connection is null when SetUp skipped, hence the check before the drop.
  void TearDown() override {
    Dialog.reset();
    if (Connection) Connection->ExecSQL(QStringLiteral("drop table if exists %1").arg(Table));
  }
  // Writes the text as UTF-8 without a byte-order mark. The QFile closes on return, so the script
  // is complete on disk before the dialog opens it.
  QString WriteScript(const QString& name, const QString& text) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
  // The trailing semicolon and newline let calls be joined into one script. The payload column
  // stays null.
  QString Insert(int n) const {
    return QStringLiteral("insert into %1 (n) values (%2);\n").arg(Table).arg(n);
  }
  // string_agg over no rows gives null, which coalesce turns into an empty string. Rows 2 and 1
  // come back as "1,2" whatever order they arrived in, so this shows which inserts took effect,
  // not their sequence.
  QString Rows() {
    return Connection->GetSingleValue(
        QStringLiteral("select coalesce(string_agg(n::text, ',' order by n), '') from %1").arg(Table));
  }
  // The messages as "<image>:<text>".
  QStringList Messages() const {
    QStringList list;
    TfrmOutputMessages* m = Dialog->frmOutputMessages;
    for (int i = 0; i < m->MessageCount(); ++i)
      list << QStringLiteral("%1:%2")
                  .arg(m->GetMessageItem(i)->data(0, Qt::UserRole + 1).toInt())
                  .arg(m->GetMessageItem(i)->text(0));
    return list;
  }
  QString Status() const { return Dialog->GetStatusText(); }

  QTemporaryDir Dir;
  TOwned<TPgConnection> Connection;
  QString Table;
  std::unique_ptr<TfmRunScriptFromFile> Dialog;
};

// The elapsed time differs from run to run, so only its hh:mm:ss shape is matched. The anchors
// reject any text around it.
const QRegularExpression kCompletedWithTwoErrors(
    QStringLiteral("^Status: completed with 2 error\\(s\\) \\(\\d\\d:\\d\\d:\\d\\d\\)\\.$"));

// Two of the six statements fail and two print something, while the inserts leave no message,
// which makes four rows. The insert after the last error must still arrive: inside one shared
// transaction PostgreSQL would refuse everything after the first error.
TEST_F(RunScriptFromFileTest, ErrorsAndNoticesArriveInOrder) {
  EXPECT_EQ(Status(), u"Status: waiting for user input.");
  Dialog->SetFileName(WriteScript("mixed.sql", "do $$ begin raise notice 'first notice'; end $$;\n" +
                                                   Insert(1) +
                                                   "select 1/0;\n"
                                                   "do $$ begin raise warning 'second notice'; end $$;\n"
                                                   "select * from q1_no_such_table;\n" +
                                                   Insert(2)));
  // RunFile returns only when the run is over, so the results can be read directly afterwards.
  Dialog->RunFile();
  const QStringList messages = Messages();
  // Fatal on purpose, because the checks below index the list up to 3.
  ASSERT_EQ(messages.size(), 4) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].startsWith(QString::number(kOutputImage) + ':') &&
              messages[0].contains(u"first notice"));
  EXPECT_TRUE(messages[1].startsWith(QString::number(kErrorImage) + ':') &&
              messages[1].contains(u"division by zero"));
  EXPECT_TRUE(messages[2].startsWith(QString::number(kOutputImage) + ':') &&
              messages[2].contains(u"second notice"));
  EXPECT_TRUE(messages[3].startsWith(QString::number(kErrorImage) + ':') &&
              messages[3].contains(u"q1_no_such_table"));
  EXPECT_TRUE(kCompletedWithTwoErrors.match(Status()).hasMatch()) << Status().toStdString();
  EXPECT_EQ(Dialog->GetErrorCount(), 2);
  EXPECT_EQ(Rows(), u"1,2");
  // The connection's own collection of notices is left as it was.
  EXPECT_FALSE(Connection->GetEnabled());
  Dialog->resize(640, 480);
  Dialog->show();
  Dialog->grab().save(ScreenshotPath("RunScriptFromFile.png"));
}

// The exception leaves RunFile after the status has been set, so the status can still be read
// here. The first insert stays in the table, the second never runs, and the dialog must be ready
// for another run.
TEST_F(RunScriptFromFileTest, StopOnErrorSetsTheStatusThenRaises) {
  Dialog->chStopExecutionOnError->setChecked(true);
  Dialog->SetFileName(WriteScript("stop.sql", Insert(1) + "select 1/0;\n" + Insert(2)));
  EXPECT_THROW(Dialog->RunFile(), Exception);
  EXPECT_TRUE(QRegularExpression(
                  QStringLiteral("^Status: completed with 1 error\\(s\\) \\(\\d\\d:\\d\\d:\\d\\d\\)\\.$"))
                  .match(Status())
                  .hasMatch())
      << Status().toStdString();
  EXPECT_EQ(Rows(), u"1");
  EXPECT_FALSE(Dialog->IsRunning());
  EXPECT_TRUE(Dialog->GetOkAction()->isEnabled());
}

// Separates two kinds of failure. A file that cannot be opened gives EFOpenError and its own
// status, while an archive that opens but yields no script counts as a run with one error.
TEST_F(RunScriptFromFileTest, MissingFilesAndEmptyArchivesAreReported) {
  Dialog->SetFileName(Dir.filePath("missing.sql"));
  EXPECT_THROW(Dialog->RunFile(), EFOpenError);
  EXPECT_EQ(Status(), u"Status: cannot open specified file.");
  Dialog->SetFileName(Dir.filePath("missing.zip"));
  EXPECT_THROW(Dialog->RunFile(), EFOpenError);
  EXPECT_EQ(Status(), u"Status: cannot open specified file.");
  // An archive without a script is a failed run, never "Completed".
  WriteZip(Dir.filePath("folder.zip"), {{"sql/", {}}, {"sql/a.sql", Insert(1).toUtf8()}});
  // The folder entry comes first in this archive. The insert in sql/a.sql behind it is not run,
  // which the empty Rows() below confirms.
  Dialog->SetFileName(Dir.filePath("folder.zip"));
  EXPECT_THROW(Dialog->RunFile(), EZipFileError);
  EXPECT_TRUE(Status().startsWith(u"Status: completed with 1 error(s)")) << Status().toStdString();
  // Comparing the whole list also shows that the two failed opens before left no row in it.
  EXPECT_EQ(Messages(),
            QStringList({QStringLiteral("%1:Archive file does not contain any files").arg(kErrorImage)}));
  EXPECT_EQ(Rows(), u"");
}

TEST_F(RunScriptFromFileTest, AnArchiveDamagedAtItsStartIsAFailedRun) {
  QString script;
  for (int i = 1; i <= 50; ++i) script += Insert(i);
  const QString zipName = Dir.filePath("damaged.zip");
  WriteZip(zipName, {{"damaged.sql", script.toUtf8()}});
  // Spoil the entry's data, just past its local header: the first read fails.
  QFile zip(zipName);
  ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
  QByteArray bytes = zip.readAll();
  // A zip local header has 30 fixed bytes followed by the entry name, here 11 characters, so with
  // no extra field the data starts at byte 41.
  const int dataStart = 30 + int(QByteArray("damaged.sql").size());
  // Changes the 20 bytes from 45 to 64. XOR with a nonzero value alters every one of them, and
  // since the headers stay intact, the archive still opens and the failure comes from reading the
  // data.
  for (int i = dataStart + 4; i < dataStart + 24; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
  // readAll left the position at the end, so without the seek the spoiled bytes would be appended
  // after the intact ones.
  zip.seek(0);
  zip.write(bytes);
  zip.close();
  Dialog->SetFileName(zipName);
  EXPECT_THROW(Dialog->RunFile(), EZipFileError);
  EXPECT_TRUE(Status().startsWith(u"Status: completed with 1 error(s)")) << Status().toStdString();
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("%1:Archive \"").arg(kErrorImage)) &&
              messages[0].contains(u"is damaged"))
      << messages[0].toStdString();
  // No insert may have run before the damage was noticed.
  EXPECT_EQ(Rows(), u"");
}

// The first insert finishes at once, so after 500 ms the script is inside the 1.5 second sleep.
// Aborting there must keep row 1 and leave out rows 2 and 3.
TEST_F(RunScriptFromFileTest, AbortStopsAfterTheRunningStatement) {
  Dialog->SetFileName(
      WriteScript("abort.sql", Insert(1) + "select pg_sleep(1.5);\n" + Insert(2) + Insert(3)));
  bool abortOffered = false;
  // The timer can fire only because RunFile lets events through while a statement runs. If it did
  // not, abortOffered would still be false at the check below.
  QTimer::singleShot(500, [&] {
    // Refreshes the enabled state of the actions, so that the next check sees the state during the
    // run and not one from before it.
    Dialog->GetFormActions()->UpdateActions();
    abortOffered =
        Dialog->aAbort->isEnabled() && !Dialog->GetOkAction()->isEnabled() && !Dialog->aClose->isEnabled();
    // Triggering only asks for the stop: the status reads "canceling..." until the running
    // statement is done, and "canceled." once RunFile has returned.
    Dialog->aAbort->trigger();
    EXPECT_EQ(Status(), u"Status: canceling...");
  });
  Dialog->RunFile();
  EXPECT_TRUE(abortOffered);
  EXPECT_EQ(Status(), u"Status: canceled.");
  EXPECT_EQ(Rows(), u"1");
}

// A script window as the form manager hands it to the dialog.
class TScriptWindow : public QWidget, public IRunScriptFromFileHost {
 public:
  // The connection is borrowed from the fixture and must outlive the window.
  explicit TScriptWindow(TEngConnection* connection) : FConnection(connection) {}
  TEngConnection* GetScriptConnection() override { return FConnection; }
  TStatementParserClass GetScriptParserClass() override {
    return TStatementParserClass::Of<TPgSQLStatementParser>();
  }
  QString GetScriptDatabaseName() override { return QStringLiteral("scratch"); }
  // Need not exist on disk. The test only checks that this path reaches the dialog.
  QString GetScriptFolder() override { return QStringLiteral("/srv/scripts"); }

 private:
  TEngConnection* FConnection;
};

// Covers the way from a window that implements IRunScriptFromFileHost, through the registered
// maker, to a modal dialog that runs the script.
TEST_F(RunScriptFromFileTest, TheFormManagerOpensTheDialogForAScriptWindow) {
  RegisterRunScriptFromFileWindow();
  const QString file = WriteScript("window.sql", Insert(7) + Insert(8));
  TScriptWindow window(Connection.get());
  QString seenFile, seenFolder, seenStatus;
  // Has to be scheduled before the maker is called, because that call blocks in the modal dialog
  // until it is closed. The lambda plays the user and copies out what it sees, to be checked after
  // the call returns.
  QTimer::singleShot(100, [&] {
    auto* dialog = qobject_cast<TfmRunScriptFromFile*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seenFile = dialog->edFileName->text();
    seenFolder = dialog->GetScriptFolder();
    // The run is finished when trigger returns, so the next line already reads the final status.
    dialog->GetOkAction()->trigger();
    seenStatus = dialog->GetStatusText();
    // Ends the modal loop. Without it the maker call below would not return.
    dialog->aClose->trigger();
  });
  EXPECT_TRUE(WindowMaker<TDBAFormManager::TRunScriptFromFileMaker>(
      QStringLiteral("TfmRunScriptFromFile"), QStringLiteral("Run script from file"))(&window, file,
                                                                                      QString(), 0));
  EXPECT_EQ(seenFile, file);
  EXPECT_EQ(seenFolder, u"/srv/scripts");
  // The parenthesis directly after "completed" excludes a run with errors, whose status continues
  // "with 1 error(s)".
  EXPECT_TRUE(seenStatus.startsWith(u"Status: completed (")) << seenStatus.toStdString();
  EXPECT_EQ(Rows(), u"7,8");
  // A window that cannot tell the dialog its connection gets no dialog.
  QWidget plain;
  // A plain QWidget does not implement IRunScriptFromFileHost, so the maker throws instead of
  // opening a dialog that would block the test.
  EXPECT_THROW(WindowMaker<TDBAFormManager::TRunScriptFromFileMaker>(QStringLiteral("TfmRunScriptFromFile"),
                                                                     QStringLiteral("Run script from file"))(
                   &plain, file, QString(), 0),
               EWindowNotAvailable);
}

// 200 MB of INSERT statements with 50,000-character values, as a .zip and as a .gz: every row
// arrives exactly, the live heap stays far below the script's size, and the bar moves.
TEST_F(RunScriptFromFileTest, ALargeCompressedScriptRunsStatementByStatement) {
  // 4000 statements of 50,000 characters make 200,000,000 bytes of payload alone, so the size
  // check below holds with the SQL text on top.
  constexpr int kStatements = 4000;
  constexpr int kPayload = 50000;
  const QString plain = Dir.filePath("big.sql");
  {
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= kStatements; ++i) {
      // Each value repeats one letter picked by its row number: row 1 is all 'b', row 26 all 'a'.
      // The server can therefore recompute the expected value from n.
      const QByteArray payload(kPayload, char('a' + i % 26));
      f.write(QStringLiteral("insert into %1 (n, payload) values (%2, '").arg(Table).arg(i).toUtf8() +
              payload + "');\n");
    }
    ASSERT_GE(f.size(), 200LL * 1000 * 1000);
  }
  WriteZipOfFile(Dir.filePath("big.zip"), QStringLiteral("big.sql"), plain);
  {
    QFile source(plain);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The callback hands over 4 MiB at a time and returns an empty array at the end of the file,
    // so the script is never held in memory whole.
    WriteGzip(Dir.filePath("big.sql.gz"), [&] { return source.read(4 * 1024 * 1024); });
  }
  QFile::remove(plain);

  for (const QString& name : {QStringLiteral("big.zip"), QStringLiteral("big.sql.gz")}) {
    SCOPED_TRACE(name.toStdString());
    // Both archives load the same rows, so the table is emptied to keep the counts separate for
    // each.
    Connection->ExecSQL(QStringLiteral("truncate %1").arg(Table));
    Dialog->SetFileName(Dir.filePath(name));
    // Taken just before the run, so that only growth during the run counts against the limit.
    const qint64 before = MemoryInUse();
    qint64 peak = before;
    QList<int> positions;
    QTimer sampler;
    // Runs every 100 ms at most, and only when RunFile lets events through. It keeps the highest
    // heap use seen and records a bar position only when it differs from the last one.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      peak = std::max(peak, MemoryInUse());
      const int position = Dialog->frmProgressBar->GetPosition();
      if (positions.isEmpty() || positions.last() != position) positions << position;
    });
    sampler.start(100);
    Dialog->RunFile();
    sampler.stop();
    EXPECT_EQ(Dialog->GetErrorCount(), 0) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Status().startsWith(u"Status: completed (")) << Status().toStdString();
    EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("select count(*) from %1").arg(Table)), kStatements);
    // A truncated or doubled value would change this sum, which must be exactly 200,000,000.
    EXPECT_EQ(Connection->GetSingleInt64(QStringLiteral("select sum(length(payload)) from %1").arg(Table)),
              qint64(kStatements) * kPayload);
    // Counts the rows whose payload differs from the one rebuilt from n; chr(97) is 'a', matching
    // the generator above.
    EXPECT_EQ(Connection->GetSingleInt64(
                  QStringLiteral("select count(*) from %1 where payload <> repeat(chr(97 + mod(n, 26)), %2)")
                      .arg(Table)
                      .arg(kPayload)),
              0);
    // 64 MiB is about a third of the script, so holding the whole unpacked text would exceed it.
    EXPECT_LT(peak - before, 64LL * 1024 * 1024) << "the heap grew by " << (peak - before) / 1024 << " KB";
    // The bar went through intermediate positions on its way to the end.
    int intermediate = 0;
    // Each comparison adds 0 or 1. The positions 0 and 100 are left out because a bar that merely
    // jumps from start to end would show them too.
    for (int p : positions) intermediate += p > 0 && p < 100;
    EXPECT_GE(intermediate, 2) << "progress positions seen: " << positions.size();
    EXPECT_EQ(Dialog->frmProgressBar->GetPosition(), 100);
  }
}

}  // namespace

namespace {

// The file's byte-order mark decides its encoding; without one the encoding chosen in the dialog
// does. Either way the text arrives at the server letter for letter, the mark not in the first
// statement.
TEST_F(RunScriptFromFileTest, TheFileIsReadInItsEncoding) {
  // The umlaut, the sharp s and the euro sign take several bytes in UTF-8 and different ones in
  // UTF-16, so a wrongly chosen encoding changes the stored text.
  const QString text = QStringLiteral("insert into %1 (n, payload) values (1, 'Grüße €');\n").arg(Table);
  // The two files with a mark leave the dialog at index 0, while those without one need the
  // matching choice: 1 for UTF-8, 2 for UTF-16. Code page 1200 is little-endian UTF-16, which is
  // why its mark is FF FE.
  const struct {
    const char* Name;
    QByteArray Bytes;
    int EncodingIndex;
  } files[] = {
      {"bom-utf8.sql", "\xEF\xBB\xBF" + text.toUtf8(), 0},
      {"bom-utf16.sql", QByteArray("\xFF\xFE", 2) + EncodeWithCodePage(text, 1200), 0},
      {"plain-utf8.sql", text.toUtf8(), 1},
      {"plain-utf16.sql", EncodeWithCodePage(text, 1200), 2},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    // Leaves only this file's row for the comparison at the end of the loop.
    Connection->ExecSQL(QStringLiteral("delete from %1").arg(Table));
    const QString path = Dir.filePath(QString::fromLatin1(file.Name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file.Bytes);
    // Flushes the bytes to disk before the dialog reads the file.
    f.close();
    // A new dialog for each file, so no encoding choice or error count carries over from the one
    // before.
    TfmRunScriptFromFile dialog(nullptr, true, QStringLiteral("scratch"), GetNullLocalizer(), Connection.get(),
                                TStatementParserClass::Of<TPgSQLStatementParser>());
    dialog.cbFileEncoding->setCurrentIndex(file.EncodingIndex);
    dialog.SetFileName(path);
    dialog.RunFile();
    EXPECT_EQ(dialog.GetErrorCount(), 0) << Messages().join('\n').toStdString();
    EXPECT_EQ(Connection->GetSingleValue(QStringLiteral("select coalesce(string_agg(payload, ','), '') from %1").arg(Table)),
              u"Grüße €");
  }
}

}  // namespace
