// The data import wizard offscreen against a PostgreSQL table of the test server whose names need
// quotes: a CSV imported through the three pages with its columns dragged onto the targets and
// scripts typed into the scripts dialog (rows and values read back from the server), a failing
// script, the continue question answered with Abort, and the settings stored and restored.
#include <QComboBox>
#include <QTableWidget>
#include "../../gui/GuiTestSupport.h"
#include "OpenedFiles.h"
#include "PgExtractImp.h"
#include "PgSQLClassManager.h"
#include "PromptService.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "RowText.h"
#include "WizardPageControl.h"
#include "fruGeneralImportOptions.h"
#include "fruImportColumnList.h"
#include "fruImportColumns.h"
#include "fruImportCustomScripts.h"
#include "fruImportOptionsController.h"
#include "fruImportProgress.h"
#include "fruImportSourceFileName.h"
#include "fruImportTXTColumnBuilder.h"
#include "fruImportType.h"
#include "fruTextEditorImp.h"
#include "fuCoreDialog.h"
#include "fuDataImport.h"
#include "fuOperationProgress.h"
#include "uAdoDBEx.h"
#include "uBulkInsertAbility.h"
#include "uImport3Engine.h"
#include "uODBC.h"
#include "uPgSQLConnection.h"
#include "uVersion.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// ASSERT leaves this function only, not the test that called it. The file is closed when the
// function ends, so the bytes are on disk before a wizard opens it.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class DataImportWizardTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TScriptedPromptService prompts;
  std::unique_ptr<TPromptServiceScope> scope;
  // The objects below are built on this connection or on each other and are declared after it, so
  // they are destroyed before it.
  TOwned<TPgConnection> pg;
  std::unique_ptr<TVGVersion> version;
  std::unique_ptr<TPgExtractImp> extractImp;
  // Shared with the wizard through a pointer: what the wizard maps shows up here as MapValue, and
  // a test can set MapValue here to change the map by hand.
  TImportTargetColumns columns;
  std::unique_ptr<TDeleteTableEmptier> emptier;

  // Builds the target afresh for each test: a schema and a table whose names need quotes, an audit
  // table for the scripts to write to, and the objects a wizard gets through its target.
  void SetUp() override {
    scope = std::make_unique<TPromptServiceScope>(&prompts);
    pg = ConnectPostgreSQL<TPgConnection>();
    // A skip here also skips the test body, but TearDown still runs, with pg empty.
    if (!pg) GTEST_SKIP() << "no PostgreSQL test server";
    // Clears what a broken run may have left, so that CREATE does not meet an existing schema.
    pg->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"imp gui\" CASCADE"));
    pg->ExecSQL(QStringLiteral("CREATE SCHEMA \"imp gui\""));
    pg->ExecSQL(QStringLiteral(
        "CREATE TABLE \"imp gui\".\"Target Items\" (id integer PRIMARY KEY, \"Full Name\" varchar(100), "
        "amount numeric(30,4), born date, \"Note\" text)"));
    pg->ExecSQL(QStringLiteral("CREATE TABLE \"imp gui\".audit (msg text)"));
    QString text;
    int major = 0, minor = 0, release = 0, build = 0;
    pg->GetServerVersion(text, major, minor, release, build);
    version = std::make_unique<TVGVersion>();
    // The version comes from the server itself, and extractImp below is built on it.
    version->SetVersion(major, minor, release, build);
    extractImp = std::make_unique<TPgExtractImp>(version.get(), nullptr);
    // The condition 1 = 0 brings no rows but still describes the columns. The key column is named
    // apart, since a query result does not have to carry it.
    columns.FillFromSQL(QStringLiteral("SELECT * FROM \"imp gui\".\"Target Items\" WHERE 1 = 0"),
                        {QStringLiteral("id")}, pg.get());
    // This takes the name ready quoted, while the target in NewWizard takes schema and table as
    // bare names.
    emptier = std::make_unique<TDeleteTableEmptier>(pg.get(), QStringLiteral("\"imp gui\".\"Target Items\""));
  }

  void TearDown() override {
    // pg is null when SetUp skipped for want of a server.
    if (pg) pg->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"imp gui\" CASCADE"));
  }

  // Without an ability the wizard has no server loader to offer. The target holds plain pointers
  // to members of the fixture, so the wizard must not outlive the test.
  std::unique_ptr<TfmDataImport> NewWizard(TBulkInsertAbility* ability = nullptr) {
    TDataImportTarget target;
    target.BulkInsertAbility = ability;
    target.Connection = pg.get();
    target.ExtractImp = extractImp.get();
    target.SchemaName = QStringLiteral("imp gui");
    target.TableName = QStringLiteral("Target Items");
    target.Columns = &columns;
    target.Emptier = emptier.get();
    target.InitialFolder = dir.path();
    return CreateForm<TfmDataImport>(nullptr, target, GetNullLocalizer());
  }

  // Makes one text per row, with the values joined by a bar and a null written as <null>, so that
  // whole rows compare as strings.
  QStringList Rows(const QString& sql) {
    TOwned<TEngQuery> query = pg->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    QStringList rows;
    for (; !query->GetEof(); query->Next()) rows << RowText(query.get());
    return rows;
  }

  // Drags the source column (by caption) onto the target column's row, as the view receives it.
  static void DragOnto(TfmDataImport* wizard, const QString& sourceCaption, const QString& target) {
    // The drag is played with the same three events a real one sends, so the view's own checks
    // decide whether the drop is taken.
    TfrmImportColumnList* list = wizard->GetColumnsFrame()->GetColumnList();
    const QList<QListWidgetItem*> items =
        list->GetSourceColumns()->findItems(sourceCaption, Qt::MatchExactly);
    // Two columns with the same caption would drag both at once, so exactly one match is required.
    ASSERT_EQ(items.size(), 1) << sourceCaption.toStdString();
    // mimeData hands over a new object. It is kept here because all three events point to it.
    std::unique_ptr<QMimeData> mime(list->GetSourceColumns()->mimeData(items));
    QTableView* grid = list->GetGrid();
    // Stays -1 when no row carries the target's name, which the check below the loop catches.
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == target) row = r;
    ASSERT_GE(row, 0) << target.toStdString();
    // Aims at the middle of the second cell in the target's row. visualRect answers in viewport
    // coordinates, so the events go to the viewport and not to the grid.
    const QPoint point = grid->visualRect(grid->model()->index(row, 1)).center();
    QDragEnterEvent enter(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    // The view answers in the move event whether it would take the drop here; a refusal is
    // reported with the target's name before the drop is sent.
    ASSERT_TRUE(move.isAccepted()) << target.toStdString();
    QDropEvent drop(point, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
  }

  // Presses Import; the progress form is closed once the run has ended. Answers the ticks the GUI
  // thread's timer made meanwhile.
  static int RunImport(TfmDataImport* wizard) {
    // Counted by a timer on the GUI thread. If the import blocked that thread, the count would
    // stay near zero.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // Set before the run because the form appears while trigger is still working. It captures the
    // local ticker, which is why the hook is cleared below.
    wizard->OnProgressFormCreated = [&ticker](TfmOperationProgress* form) {
      // A child of the form, so it is deleted with it and cannot fire on a closed one.
      auto* closer = new QTimer(form);
      QObject::connect(closer, &QTimer::timeout, form, [form] {
        // Looks again every 20 ms and closes the form once the run has finished. Pressing the
        // button earlier would cancel the import.
        if (form->IsFinished()) form->buCancelClick();
      });
      closer->start(20);
      // Started here and not above, so the ticks cover the run and not the time before the form
      // was made.
      ticker.start(5);
    };
    wizard->GetReadyAction()->trigger();
    ticker.stop();
    wizard->OnProgressFormCreated = nullptr;
    return ticks;
  }

  // The wizard on the CSV with a header, on the columns page.
  void OpenColumnsPage(TfmDataImport* wizard, const QString& file) {
    wizard->show();
    TfrmImportSourceFileName* source = wizard->GetGeneralOptions()->GetSourceFrame();
    // The name goes first, because a new extension switches the format; delimiter and encoding are
    // then set for the format that will be used.
    source->SetFileName(file);
    source->SetDelimiter(u',');
    source->SetEncodingIndex(1);
    wizard->GetHeaderBox()->setChecked(true);
    // An ASSERT in this helper ends the helper and marks the test as failed, but the test body
    // still goes on.
    ASSERT_TRUE(wizard->CanGoNext());
    wizard->GoNext();
    ASSERT_EQ(wizard->GetPageControl()->GetActivePage(), wizard->GetColumnsPage());
  }
};

// Two rows with awkward values and then as many plain ones as asked for. The plain ones have ids
// from 100 up, so a test can read the two groups apart with id < 100.
QByteArray CsvWithRows(int generated) {
  QByteArray text =
      "code,amount,name,born,note\n"
      "1,12345678901234.5678,\"Ann \"\"A\"\", Smith\",2020-02-29,'); DROP TABLE x; --\n"
      "2,-0.0001,B\xc3\xb6rje,1999-12-31,\n";
  // For i = 0 the line is "100,1.0,n0,2001-01-01,x". The amounts run from 1.0 to 1.9 and start
  // over, so ten rows add up to 14.5.
  for (int i = 0; i < generated; ++i)
    text += QByteArray::number(100 + i) + ",1." + QByteArray::number(i % 10) + ",n" + QByteArray::number(i) +
            ",2001-01-01,x\n";
  return text;
}

}  // namespace

// The whole way of a user: map by dragging, type the scripts, import, then read the rows back from
// the server. The columns of the file and of the table differ in order and partly in name, so a
// wrong map would show in the values.
TEST_F(DataImportWizardTest, ACsvMappedByDraggingArrivesExactlyWithTheScriptsAround) {
  const QString file = dir.filePath(QStringLiteral("items.csv"));
  // 3000 plain rows and the two awkward ones, 3002 in all. The number is also meant to keep the
  // run going long enough for the ticks to be counted.
  WriteFile(file, CsvWithRows(3000));
  auto wizard = NewWizard();
  OpenColumnsPage(wizard.get(), file);
  // The file's extension chose the format.
  EXPECT_EQ(wizard->GetImportType(), int(itCSV));
  EXPECT_EQ(wizard->GetSourceColumns().size(), 5);
  // With no column mapped there is nothing to import, so the wizard cannot finish yet.
  EXPECT_FALSE(wizard->CanFinish());
  DragOnto(wizard.get(), QStringLiteral("code"), QStringLiteral("id"));
  // The file has code, amount, name, born and note. Name is the third of them, which is the 3
  // looked for in the map below.
  DragOnto(wizard.get(), QStringLiteral("name"), QStringLiteral("Full Name"));
  DragOnto(wizard.get(), QStringLiteral("amount"), QStringLiteral("amount"));
  DragOnto(wizard.get(), QStringLiteral("born"), QStringLiteral("born"));
  DragOnto(wizard.get(), QStringLiteral("note"), QStringLiteral("Note"));
  EXPECT_TRUE(wizard->CanFinish());
  // The map holds the source column's key (its number in the file).
  EXPECT_EQ(columns.Find(QStringLiteral("Full Name"))->MapValue, QStringLiteral("3"));
  SaveGrab(wizard.get(), QStringLiteral("import_wizard_columns"));
  wizard->GoNext();
  ASSERT_TRUE(wizard->IsFinishPageActive());

  // The scripts are typed into the scripts dialog.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    // The dialog is a general frame around some content; the cast makes sure it is the scripts
    // page that was opened.
    auto* scripts = qobject_cast<TfrmImportCustomScripts*>(dialog->GetContent());
    ASSERT_NE(scripts, nullptr);
    SaveGrab(dialog, QStringLiteral("import_scripts_dialog"));
    scripts->GetScriptSuite()->GetEditor(0)->SetText(
        QStringLiteral("INSERT INTO \"imp gui\".audit VALUES ('before')"));
    // Editor 0 holds the script that runs before and editor 1 the one after. The count in this one
    // shows how many rows were there when it ran.
    scripts->GetScriptSuite()->GetEditor(1)->SetText(QStringLiteral(
        "INSERT INTO \"imp gui\".audit SELECT 'after ' || count(*) FROM \"imp gui\".\"Target Items\""));
    dialog->GetOkButton()->click();
  });
  // The click returns after the dialog was closed, so the action above had to be armed first.
  wizard->GetOptionsController()->GetActionOptions()->GetScriptsButton()->click();
  wizard->GetOptionsController()->GetLoggingOptions()->SetLogging(false);
  SaveGrab(wizard.get(), QStringLiteral("import_wizard_options"));

  const int ticks = RunImport(wizard.get());
  EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().value(0).Dialog.GetContent().toStdString();
  // Counts the data rows of the file; the header row is not among them.
  EXPECT_EQ(wizard->GetLastResult().Written, 3002);
  // The GUI thread kept running while the worker imported, and the counters reached the end.
  EXPECT_GT(ticks, 2);
  EXPECT_EQ(wizard->GetProgressFrame()->GetProcessedLabel()->text(), QStringLiteral("3002"));
  EXPECT_EQ(wizard->GetProgressFrame()->GetInsertedLabel()->text(), QStringLiteral("3002"));
  EXPECT_EQ(wizard->GetProgressFrame()->GetErrorsLabel()->text(), QStringLiteral("0"));
  EXPECT_EQ(wizard->GetProgressFrame()->GetTitle(), QStringLiteral("Finished"));
  EXPECT_EQ(wizard->GetProgressFrame()->GetTargetLabel()->text(), QStringLiteral("imp gui.Target Items"));
  SaveGrab(wizard->GetProgressFrame(), QStringLiteral("import_progress"));
  // A clean run turns Cancel into Close.
  EXPECT_EQ(wizard->GetCancelButton()->text(), QStringLiteral("Close"));

  // The amount has 18 digits, more than a double keeps for certain, and has to arrive unchanged.
  // The text with the quote and DROP TABLE has to arrive as plain text, and the empty note of the
  // second row as a null.
  EXPECT_EQ(
      Rows(QStringLiteral(
          "SELECT id, \"Full Name\", amount::text, born::text, \"Note\" FROM \"imp gui\".\"Target Items\" "
          "WHERE id < 100 ORDER BY id")),
      (QStringList{QStringLiteral("1|Ann \"A\", Smith|12345678901234.5678|2020-02-29|'); DROP TABLE x; --"),
                   QString::fromUtf8("2|B\xc3\xb6rje|-0.0001|1999-12-31|<null>")}));
  // 3000 rows are 300 groups of ten with 14.5 each, which gives 4350. A lost or doubled row
  // changes the count, and a wrong amount changes the sum.
  EXPECT_EQ(Rows(QStringLiteral(
                "SELECT count(*), sum(amount)::text FROM \"imp gui\".\"Target Items\" WHERE id >= 100")),
            QStringList{QStringLiteral("3000|4350.0000")});
  // The script before ran first, the one after saw every row.
  EXPECT_EQ(Rows(QStringLiteral("SELECT msg FROM \"imp gui\".audit")),
            (QStringList{QStringLiteral("before"), QStringLiteral("after 3002")}));
}

// The script before the import has three statements and the second one fails. The test follows
// what this does to the message, to the rows and to the script after.
TEST_F(DataImportWizardTest, AFailingScriptStopsTheImportNamingItsStatement) {
  const QString file = dir.filePath(QStringLiteral("items.csv"));
  WriteFile(file, CsvWithRows(0));
  auto wizard = NewWizard();
  OpenColumnsPage(wizard.get(), file);
  wizard->GetColumnsFrame()->AutoFillByName();
  // By name only "amount" matches; the key by index.
  columns.Find(QStringLiteral("id"))->MapValue = QStringLiteral("code");
  wizard->GoNext();
  TfrmImportActionOptions* actions = wizard->GetOptionsController()->GetActionOptions();
  // Set directly on the options here; the test above covers typing them into the dialog.
  actions->ScriptBefore = QStringLiteral(
      "INSERT INTO \"imp gui\".audit VALUES ('one');\nSELECT * FROM \"imp gui\".no_such_table;\nINSERT INTO "
      "\"imp gui\".audit VALUES ('three');");
  actions->ScriptAfter = QStringLiteral("INSERT INTO \"imp gui\".audit VALUES ('after')");
  wizard->GetOptionsController()->GetLoggingOptions()->SetLogging(false);
  RunImport(wizard.get());
  // One message and no more: the failing script does not bring a second prompt with it.
  ASSERT_EQ(prompts.Asked().size(), 1);
  // Names the phase, the number of the statement counted from 1, and its text, so the user can
  // find it in a longer script.
  const QString message = prompts.Asked().at(0).Dialog.GetContent();
  EXPECT_TRUE(message.contains(QStringLiteral("before import failed at statement 2")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("SELECT * FROM \"imp gui\".no_such_table")))
      << message.toStdString();
  // The file was valid and mapped, so the empty table shows that the failing script kept the rows
  // out.
  EXPECT_TRUE(Rows(QStringLiteral("SELECT id FROM \"imp gui\".\"Target Items\"")).isEmpty());
  // The script after ran all the same.
  EXPECT_TRUE(Rows(QStringLiteral("SELECT msg FROM \"imp gui\".audit")).contains(QStringLiteral("after")));
  // The wizard stays open for another try.
  EXPECT_EQ(wizard->GetCancelButton()->text(), QStringLiteral("Cancel"));
}

// The second row repeats the key of the first, so the server refuses it and the wizard asks
// whether to go on. The test answers Abort and checks what remains of the run.
TEST_F(DataImportWizardTest, AbortAtTheContinueQuestionEndsAbortedAndOpensTheLog) {
  // Made before the run, so that it sees the log being opened.
  OpenedFiles opened;
  const QString file = dir.filePath(QStringLiteral("dup.csv"));
  WriteFile(file, "code,name\n1,a\n1,dup\n3,c\n4,d\n");
  auto wizard = NewWizard();
  OpenColumnsPage(wizard.get(), file);
  // The file has code and name, and the table begins with id and Full Name, so filling by position
  // is right here.
  wizard->GetColumnsFrame()->AutoFillByIndex();
  wizard->GoNext();
  TfrmLoggingOptions* logging = wizard->GetOptionsController()->GetLoggingOptions();
  logging->SetLogging(true);
  const QString log = dir.filePath(QStringLiteral("import.log"));
  logging->SetLogFileName(log);
  // Queued before the run; the question comes up in the middle of it and takes this reply.
  prompts.Push(TPromptReply::Press(QStringLiteral("Abort")));
  RunImport(wizard.get());
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked().at(0).Dialog.GetContent().contains(QStringLiteral("duplicate key")))
      << prompts.Asked().at(0).Dialog.GetContent().toStdString();
  EXPECT_TRUE(wizard->WasAborted());
  EXPECT_EQ(wizard->GetProgressFrame()->GetTitle(), QStringLiteral("Aborted"));
  EXPECT_EQ(wizard->GetCancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(opened.Files, QStringList{log});
  // Row 1 was written before the error and stays after the abort. Rows 3 and 4 come after the
  // duplicate and do not arrive.
  EXPECT_EQ(Rows(QStringLiteral("SELECT id FROM \"imp gui\".\"Target Items\"")),
            QStringList{QStringLiteral("1")});
}

// The map refers to columns of one source read in one way. The test changes the format and then
// the delimiter, and both times the old map has to go.
TEST_F(DataImportWizardTest, ANewExtensionSwitchesTheFormatAndClearsTheMap) {
  const QString file = dir.filePath(QStringLiteral("items.csv"));
  WriteFile(file, CsvWithRows(0));
  auto wizard = NewWizard();
  OpenColumnsPage(wizard.get(), file);
  wizard->GetColumnsFrame()->AutoFillByIndex();
  // Without a map at this point the check after the change would prove nothing.
  ASSERT_TRUE(IsAnyColumnMapped(&columns));
  wizard->GoBack();
  // No such file is made: the name alone is enough to switch the format.
  wizard->GetGeneralOptions()->GetSourceFrame()->SetFileName(dir.filePath(QStringLiteral("book.xlsx")));
  EXPECT_EQ(wizard->GetImportType(), int(itXLSX));
  EXPECT_FALSE(IsAnyColumnMapped(&columns));
  // A changed delimiter clears it as well.
  wizard->GetGeneralOptions()->GetSourceFrame()->SetFileName(file);
  EXPECT_EQ(wizard->GetImportType(), int(itCSV));
  // The change of file emptied the map, so it is filled again before the delimiter is tried.
  wizard->GoNext();
  wizard->GetColumnsFrame()->AutoFillByIndex();
  ASSERT_TRUE(IsAnyColumnMapped(&columns));
  wizard->GoBack();
  wizard->GetGeneralOptions()->GetSourceFrame()->SetDelimiter(u';');
  EXPECT_FALSE(IsAnyColumnMapped(&columns));
}

// One wizard stores its settings into a node and another restores them. After that come the two
// things that could go wrong on repetition: adding the header row to the skip count twice, and
// applying the stored values over later changes.
TEST_F(DataImportWizardTest, TheLastPageAndTheSourceAreStoredAndRestored) {
  // Lives outside the block, so it outlasts the first wizard and is all the second one gets from
  // it.
  TStorageItem node(QStringLiteral("ImportWizard"));
  {
    auto wizard = NewWizard();
    wizard->show();
    TfrmImportSourceFileName* source = wizard->GetGeneralOptions()->GetSourceFrame();
    source->SetFileName(dir.filePath(QStringLiteral("data.csv")));
    // Set after the file name. A tab is a good test value, since it is white space that a careless
    // store would lose.
    source->SetDelimiter(u'\t');
    wizard->GetHeaderBox()->setChecked(true);
    TfrmImportOptionsController* options = wizard->GetOptionsController();
    options->GetConstraintOptions()->SetSkipCount(3);
    options->GetConstraintOptions()->SetImportAll(false);
    options->GetConstraintOptions()->SetRecordCount(50);
    options->GetActionOptions()->SetEmptyTarget(false);
    options->GetActionOptions()->SetUpdateExisting(true);
    options->GetLoggingOptions()->SetLogging(false);
    options->GetLoggingOptions()->SetShowLogOnError(false);
    wizard->Store(&node);
  }
  auto wizard = NewWizard();
  // Before show, so that the stored values are there when the window first comes up.
  wizard->Restore(&node);
  wizard->show();
  EXPECT_EQ(wizard->GetImportType(), int(itCSV));
  TfrmImportSourceFileName* source = wizard->GetGeneralOptions()->GetSourceFrame();
  EXPECT_EQ(source->GetFileName(), dir.filePath(QStringLiteral("data.csv")));
  EXPECT_EQ(source->GetDelimiter(), QChar(u'\t'));
  EXPECT_TRUE(wizard->GetHeaderBox()->isChecked());
  TfrmImportOptionsController* options = wizard->GetOptionsController();
  EXPECT_EQ(options->GetConstraintOptions()->GetSkipCount(), 3);
  EXPECT_FALSE(options->GetConstraintOptions()->GetImportAll());
  EXPECT_EQ(options->GetConstraintOptions()->GetRecordCount(), 50);
  EXPECT_FALSE(options->GetActionOptions()->GetEmptyTarget());
  EXPECT_TRUE(options->GetActionOptions()->GetUpdateExisting());
  EXPECT_FALSE(options->GetLoggingOptions()->GetLogging());
  EXPECT_FALSE(options->GetShowLogOnError());
  // The skip count the run gets: the stored one and the header row.
  wizard->TakeSettings();
  // 3 rows to skip as stored, and 1 more for the header, make 4.
  EXPECT_EQ(wizard->GetEngine()->GetOptions()->SkipCount, 4);
  // Switching the header off and on again has to end at 4 as well; adding the header to the last
  // result instead of to the user's number would give 5.
  wizard->GetHeaderBox()->setChecked(false);
  wizard->GetHeaderBox()->setChecked(true);
  EXPECT_EQ(wizard->GetEngine()->GetOptions()->SkipCount, 4);
  // Applied once: what the user changes afterwards survives the next activation.
  options->GetConstraintOptions()->SetSkipCount(7);
  // The stored count was 3. Had this call applied the settings a second time, the 7 set by the
  // user would be gone.
  wizard->ApplyRestoredSettings();
  EXPECT_EQ(options->GetConstraintOptions()->GetSkipCount(), 7);
  SaveGrab(wizard.get(), QStringLiteral("import_wizard_source"));
}

// The same data as in the dragging test, but written through the ability that the PostgreSQL class
// manager makes, so the awkward values take another road to the server.
TEST_F(DataImportWizardTest, TheServersLoaderTakesTheRowsWhenChosen) {
  auto manager = CreateClassManager(TPgClassManager::ClassRef());
  // Declared before the wizard, which gets a plain pointer to it, and so destroyed after it.
  std::unique_ptr<TBulkInsertAbility> ability = manager->CreateBulkInsertAbility(true);
  const QString file = dir.filePath(QStringLiteral("items.csv"));
  WriteFile(file, CsvWithRows(500));
  auto wizard = NewWizard(ability.get());
  OpenColumnsPage(wizard.get(), file);
  wizard->GetColumnsFrame()->AutoFillByIndex();
  // By index the name goes into amount: the map is put right by hand.
  columns.Find(QStringLiteral("amount"))->MapValue = QStringLiteral("2");
  // The file has amount second and name third, while the table has Full Name second and amount
  // third. The two map values are therefore swapped against the filling by position.
  columns.Find(QStringLiteral("Full Name"))->MapValue = QStringLiteral("3");
  wizard->GoNext();
  TfrmImportOptionsController* options = wizard->GetOptionsController();
  // The loader's options are on the page because an ability was passed to the wizard.
  ASSERT_FALSE(options->GetDataLoaderOptions()->isHidden());
  // The test did not choose this strategy: it is what the wizard starts with when it has been
  // given an ability.
  EXPECT_EQ(options->GetStrategyKind(), 3);
  options->GetLoggingOptions()->SetLogging(false);
  RunImport(wizard.get());
  EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().value(0).Dialog.GetContent().toStdString();
  // 500 plain rows and the two awkward ones.
  EXPECT_EQ(wizard->GetLastResult().Written, 502);
  EXPECT_EQ(
      Rows(QStringLiteral(
          "SELECT id, \"Full Name\", amount::text, born::text, \"Note\" FROM \"imp gui\".\"Target Items\" "
          "WHERE id < 100 ORDER BY id")),
      (QStringList{QStringLiteral("1|Ann \"A\", Smith|12345678901234.5678|2020-02-29|'); DROP TABLE x; --"),
                   QString::fromUtf8("2|B\xc3\xb6rje|-0.0001|1999-12-31|<null>")}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM \"imp gui\".\"Target Items\"")),
            QStringList{QStringLiteral("502")});
}

// A text file without delimiters has no columns until someone says where they lie. The test gives
// the positions in the map builder, moves between the pages, and imports.
TEST_F(DataImportWizardTest, FixedWidthColumnsFromTheMapBuilderStayMappedAndImport) {
  const QString file = dir.filePath(QStringLiteral("fixed.txt"));
  // Four characters of id, twelve of name, then the amount from character 16 on. The ö takes two
  // bytes but one character, so the columns line up in characters and not in bytes.
  WriteFile(file, "0001Ann         12.5\n0002B\xc3\xb6rje       -3.25\n");
  auto wizard = NewWizard();
  wizard->show();
  wizard->GetGeneralOptions()->GetSourceFrame()->SetFileName(file);
  wizard->GetGeneralOptions()->GetSourceFrame()->SetEncodingIndex(1);
  EXPECT_EQ(wizard->GetImportType(), int(itText));
  wizard->GoNext();
  ASSERT_EQ(wizard->GetPageControl()->GetActivePage(), wizard->GetColumnsPage());
  // The format gives no columns by itself, so nothing is mapped before the builder has been used.
  EXPECT_FALSE(wizard->CanFinish());
  // Offsets and widths typed into the builder's grid.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* builder = qobject_cast<TfrmImportTXTColumnBuilder*>(dialog->GetContent());
    ASSERT_NE(builder, nullptr);
    QTableWidget* grid = builder->GetColumnsFrame()->GetGrid();
    // Pairs of offset and width, one for each row of the grid: 0 and 4 for id, 4 and 12 for Full
    // Name, 16 and 6 for amount.
    const QStringList values{QStringLiteral("0"),  QStringLiteral("4"),  QStringLiteral("4"),
                             QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("6")};
    for (int row = 0; row < 3; ++row) {
      // Cell 1 of a row takes the offset and cell 2 the width. For the last row, number 2, these
      // are the values at 4 and 5, which are 16 and 6.
      grid->item(row, 1)->setText(values.at(row * 2));
      grid->item(row, 2)->setText(values.at(row * 2 + 1));
    }
    dialog->GetOkButton()->click();
  });
  // Opens the builder and returns once it is closed, which is why the action had to be armed
  // above.
  wizard->GetColumnsFrame()->BuildMap();
  EXPECT_TRUE(wizard->CanFinish());
  EXPECT_EQ(wizard->GetSourceColumns().size(), 3);
  // Going back and on keeps the built columns.
  wizard->GoBack();
  wizard->GoNext();
  // For fixed widths the key of a source column is its offset and width, here 16 and 6, and not a
  // running number as in a CSV.
  EXPECT_EQ(columns.Find(QStringLiteral("amount"))->MapValue, QStringLiteral("16;6"));
  wizard->GoNext();
  wizard->GetOptionsController()->GetLoggingOptions()->SetLogging(false);
  RunImport(wizard.get());
  EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().value(0).Dialog.GetContent().toStdString();
  // The blanks that fill up the name are gone, and the amounts show the four decimals of the
  // target column.
  EXPECT_EQ(Rows(QStringLiteral(
                "SELECT id, \"Full Name\", amount::text FROM \"imp gui\".\"Target Items\" ORDER BY id")),
            (QStringList{QStringLiteral("1|Ann|12.5000"), QString::fromUtf8("2|B\xc3\xb6rje|-3.2500")}));
}

// A source that is a connection and a table instead of a file. The test first makes such a source
// through the SQLite driver, then has the wizard list its tables and import one.
TEST_F(DataImportWizardTest, AnODBCSourceTableListedAndImported) {
  const QString source = dir.filePath(QStringLiteral("odbc source.db"));
  {
    TADOConnectionWrapper odbc;
    odbc.SetConnectionString(QStringLiteral("Driver=SQLite3;Database=") + source);
    // Only the connecting is guarded: without the driver the test is skipped, while an error in
    // the statements below still counts as a failure.
    try {
      odbc.Reconnect();
    } catch (const Exception& e) {
      GTEST_SKIP() << "no SQLite ODBC driver: " << e.Message().toStdString();
    }
    odbc.GetConnection()->Execute(
        QStringLiteral("CREATE TABLE \"src rows\" (id integer, \"Full Name\" varchar(40))"));
    odbc.GetConnection()->Execute(QStringLiteral("INSERT INTO \"src rows\" VALUES (7, 'seven'), (8, NULL)"));
  }
  auto wizard = NewWizard();
  wizard->show();
  // There is no file name whose extension could choose the format, so it is set directly.
  wizard->ApplyImportType(itODBC);
  TfrmImportSourceFileName* frame = wizard->GetGeneralOptions()->GetSourceFrame();
  // Nothing has been entered yet, neither a connection nor a table, so the first page holds the
  // user back.
  EXPECT_FALSE(wizard->CanGoNext());
  frame->SetConnectionString(QStringLiteral("Driver=SQLite3;Database=") + source);
  // The table's name contains a blank, so a query on it needs quotes around the name.
  frame->SetQuoteChars(u'"', u'"');
  // Fills the box with the tables of the source. The name is looked up there before it is chosen.
  wizard->LoadDataSources();
  ASSERT_TRUE(frame->GetDataSourceBox()->findText(QStringLiteral("src rows")) >= 0);
  frame->SetDataSource(QStringLiteral("src rows"));
  ASSERT_TRUE(wizard->CanGoNext());
  wizard->GoNext();
  ASSERT_EQ(wizard->GetPageControl()->GetActivePage(), wizard->GetColumnsPage());
  wizard->GetColumnsFrame()->AutoFillByName();
  // A column of an ODBC source is mapped by its name, where a CSV column is mapped by its number.
  EXPECT_EQ(columns.Find(QStringLiteral("Full Name"))->MapValue, QStringLiteral("Full Name"));
  wizard->GoNext();
  wizard->GetOptionsController()->GetLoggingOptions()->SetLogging(false);
  RunImport(wizard.get());
  EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().value(0).Dialog.GetContent().toStdString();
  // The null of the second row arrives as a null. The target columns without a source stay out of
  // the query.
  EXPECT_EQ(Rows(QStringLiteral("SELECT id, \"Full Name\" FROM \"imp gui\".\"Target Items\" ORDER BY id")),
            (QStringList{QStringLiteral("7|seven"), QStringLiteral("8|<null>")}));
}
