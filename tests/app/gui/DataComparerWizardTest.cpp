// The data comparer wizard driven through its own actions, as a user would: the demo project
// (examples/demo.db2pcp: a SQLite source and the schema DEMO on the DB2 stand-in) is loaded, the
// pages are entered one after the other (metadata refresh and comparison on worker threads while
// the GUI thread goes on handling events), rows are excluded, and Ready writes a script or
// synchronizes the target. Beside it: saving a project that was only loaded writes the same bytes,
// a pair whose target table is gone is kept with an error and saved unchanged, a lost target
// connection asks naming "Target", and the temporary storage folder is private and removed.
#include "../../gui/GuiTestSupport.h"
#include "ComparerEnvironments.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBASynMemo.h"
#include "DataComparerProjectFile.h"
#include "FaultProxy.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaTable.h"
#include "ProgramSettingsScope.h"
#include "PromptService.h"
#include "QLocalSource.h"
#include "RealConnections.h"
#include "TaskDialogUtils.h"
#include "WizardPageControl.h"
#include "fruAutoMappingOptionsPage.h"
#include "fruConnectionOptions.h"
#include "fruCoreGridPresentation.h"
#include "fruDB2TableProperties.h"
#include "fruDataComparerAppOptions.h"
#include "fruDataComparerCommandLineBuilder.h"
#include "fruDataComparerConfirmationsOptionsPage.h"
#include "fruDataComparerConnectionOptions.h"
#include "fruDataComparerOptions.h"
#include "fruDataComparerWelcomePageContent.h"
#include "fruDataComparerWizardImage.h"
#include "fruDataComparisonMappings.h"
#include "fruDataComparisonOptionsPage.h"
#include "fruDataComparisonPairDifferences.h"
#include "fruDataComparisonPairs.h"
#include "fruEdit.h"
#include "fruFileName.h"
#include "fruGetDumpFrames.h"
#include "fruMetaObjectCollection.h"
#include "fruMultiFileExportDefaults.h"
#include "fruRecentProjectItem.h"
#include "fruRecentProjects.h"
#include "fruRssFeed.h"
#include "fruSQLEditor.h"
#include "fruSQLResult.h"
#include "fruTableMappings.h"
#include "fruWelcomePageContent.h"
#include "fuCommonOptions.h"
#include "fuComparisonPairDataFilter.h"
#include "fuDataComparerWizard.h"
#include "fuDataComparerWizardRunner.h"
#include "fuExportComparisonResultsWizard.h"
#include "fuGetDump.h"
#include "fuOperationProgress.h"
#include "fuSQLBuilder.h"
#include "fuSQLEditor.h"
#include "fuSQLScript.h"
#include "fuTableEditor.h"
#include "uActionList.h"
#include "uCommonFormManager.h"
#include "uConnectionOptions.h"
#include "uDataComparerCommon.h"
#include "uDataComparerWizardSettings.h"
#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uEnvironment.h"
#include "uExport4Common.h"
#include "uFieldTypeKinds.h"
#include "uHtmlHelp.h"
#include "uLocalizer.h"
#include "uPairToDifferencesStorageMap.h"
#include "uProgramWindows.h"
#include "uServerEnvironmentManager.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

const QString kRepository = QStringLiteral(TEST_FIXTURES_DIR "/../..");

QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stand-in's database of this executable (DB2StandInConfigDir names it in the DSN).
QString StandInDatabase() {
  return qEnvironmentVariable("DB2PCP_TEST_DB2_DATABASE") + QStringLiteral("_app_gui");
}

// Runs psql on the stand-in's database; the output (unaligned, tuples only).
QString Psql(const QStringList& arguments, const QString& inputFile = QString()) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  environment.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=warning"));
  process.setProcessEnvironment(environment);
  if (!inputFile.isEmpty()) process.setStandardInputFile(inputFile);
  process.start(QStringLiteral("psql"),
                QStringList{"-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-h",
                            qEnvironmentVariable("DB2PCP_TEST_PG_HOST"), "-p",
                            qEnvironmentVariable("DB2PCP_TEST_PG_PORT"), "-U",
                            qEnvironmentVariable("DB2PCP_TEST_PG_USER"), "-d", StandInDatabase()} +
                    arguments);
  process.waitForFinished(60000);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The target's rows of a table as "a|b|c" lines, in key order.
QString TargetRows(const QString& table, const QString& key) {
  return Psql({"-c", QStringLiteral("SELECT * FROM \"DEMO\".\"%1\" ORDER BY \"%2\"").arg(table, key)});
}

class DataComparerWizardTest : public DB2ProgramEnvironmentTest {
 protected:
  void SetUp() override {
    DB2_REQUIRE_STANDIN_ENV();
    DB2ProgramEnvironmentTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    // The remembered settings land in a folder of this test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
    // The documents folder (the news cache) is the test's too.
    QDir().mkpath(FDir.filePath(QStringLiteral("config")));
    QFile userDirs(FDir.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(FDir.filePath(QStringLiteral("documents"))) +
                   "\"\n");
    userDirs.close();
    FPreviousFolder = QDir::currentPath();
    QDir().mkpath(FDir.filePath(QStringLiteral("examples")));
    QDir::setCurrent(FDir.path());
    ASSERT_TRUE(QFile::copy(kRepository + QStringLiteral("/examples/demo.db2pcp"), ProjectFile()));
    QProcess sqlite;
    sqlite.setStandardInputFile(kRepository + QStringLiteral("/examples/demo-source.sql"));
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("examples/demo-source.db")});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0);
    Psql({"-f", kRepository + QStringLiteral("/examples/demo-target.sql")});
  }
  void TearDown() override {
    Wizard.reset();
    // The program's data module goes after the wizard, as at the program's end.
    if (Module) {
      Module.reset();
      SetCurrentLocalizer(FPreviousLocalizer);
    }
    QDir::setCurrent(FPreviousFolder);
    if (HasDB2StandIn())
      Psql({"-c", "DROP SCHEMA IF EXISTS demo CASCADE; DROP SCHEMA IF EXISTS \"DEMO\" CASCADE;"});
    DB2ProgramEnvironmentTest::TearDown();
  }

  QString ProjectFile() const { return FDir.filePath(QStringLiteral("examples/demo.db2pcp")); }
  QString Path(const char* name) const { return FDir.filePath(QLatin1String(name)); }

  void MakeWizard() {
    Wizard = CreateForm<TfmDataComparerWizard>(nullptr, 0, &TfrmDataComparerWizardImage::staticMetaObject,
                                               GetNullLocalizer(), QStringLiteral("Pellacor test"),
                                               QStringLiteral("db2pcp"), TFieldValuesComparerClass());
    // The stand-in is PostgreSQL: its connections drop the DB2-only statement tails.
    Wizard->OnDatabaseConnected = [](TMetaDatabase* database) {
      if (auto* connection = dynamic_cast<TDB2Connection*>(database->GetHost()->GetConnection()))
        connection->SetStatementFilter(DB2StandInFilter);
    };
    Wizard->resize(900, 640);
    Wizard->show();
    QCoreApplication::processEvents();
  }
  // The program as its GUI start makes it (its data module and windows), the demo project loaded
  // through the menu and the target's tables listed.
  void StartTheProgramAtTheTargetTables() {
    FPreviousLocalizer = GetCurrentLocalizer();
    Module = StartDataComparerCommon();
    RegisterProgramWindows();
    MakeWizard();
    LoadThroughTheMenu(ProjectFile());
    Wizard->GetNextAction()->trigger();
    ASSERT_EQ(ActivePage(), Wizard->GetTargetTablesPage()) << AskedTexts().join(" | ").toStdString();
  }
  // "Load project..." with the file chosen in its dialog.
  void LoadThroughTheMenu(const QString& fileName) {
    Prompts.Push(TPromptReply::ChooseFile(fileName));
    ASSERT_TRUE(Wizard->GetLoadTemplateAction()->isEnabled());
    Wizard->GetLoadTemplateAction()->trigger();
  }
  // Next, counting the timer ticks the GUI thread handled meanwhile.
  int NextCountingTicks() {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    EXPECT_TRUE(Wizard->GetNextAction()->isEnabled());
    Wizard->GetNextAction()->trigger();
    return ticks;
  }
  QWidget* ActivePage() const { return Wizard->GetPageControl()->GetActivePage(); }
  TDataComparisonPair* PairOf(const QString& target) const {
    return Wizard->GetPairs()->FindByTargetName(target);
  }
  TDifferencesStorage* StorageOf(const QString& target) const {
    return Wizard->GetStorageMap()->GetStorage(PairOf(target));
  }
  // "different/source only/target only" of a pair.
  QString Counts(const QString& target) const {
    TDifferencesStorage* storage = StorageOf(target);
    if (!storage) return QStringLiteral("none");
    return QStringLiteral("%1/%2/%3")
        .arg(storage->GetDifferentRows()->GetRecordCount())
        .arg(storage->GetSourceOnlyRows()->GetRecordCount())
        .arg(storage->GetTargetOnlyRows()->GetRecordCount());
  }
  // The count cells of the pair's row on the differences page, "different/source only/target
  // only", with a "*" after each one drawn bold.
  QString ShownCounts(const QString& target) const {
    TfrmDataComparisonPairDifferences* page = Wizard->GetDifferencesPage();
    TDataComparisonPairsWithDifferenceCountController* controller = page->GetPairsController();
    if (!controller->LocateObject(PairOf(target))) return QStringLiteral("<not shown>");
    TfrmcxGrid* grid = page->GetPairsFrame()->GetPresentation()->GetGrid();
    const int row = grid->GetModel()->RowOfRecord(controller->GetTable()->RecNo() - 1);
    QStringList cells;
    for (TField* field : {controller->GetDifferentCountField(), controller->GetSourceOnlyCountField(),
                          controller->GetTargetOnlyCountField()}) {
      const QModelIndex index = grid->GetModel()->index(row, grid->FindColumnOfField(field->FieldName()));
      const bool bold = page->GetPairsFrame()->CellFont(index, QFont()).bold();
      cells << field->Value().toString() + (bold ? QStringLiteral("*") : QString());
    }
    return cells.join(u'/');
  }
  // Makes the pair the page's current one and runs one of its actions.
  void RunPageAction(const QString& target, QAction* action) {
    TfrmDataComparisonPairDifferences* page = Wizard->GetDifferencesPage();
    page->LocatePair(PairOf(target));
    page->GetActionList()->UpdateActions();
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
  }
  // Chooses on the finish page where the run writes (the target, a script, a log; an empty name
  // writes none) and presses Ready.
  void RunReady(bool intoTarget, const QString& script, const QString& log) {
    TfrmDataComparerOptions* options = Wizard->GetOptionsPage();
    options->SetSyncIntoDatabase(intoTarget);
    options->SetSaveScript(!script.isEmpty());
    if (!script.isEmpty()) options->SetSyncScriptFileName(script);
    options->SetLoggingEnabled(!log.isEmpty());
    if (!log.isEmpty()) options->SetLogFileName(log);
    Wizard->UpdateWizardActions();
    ASSERT_TRUE(Wizard->GetReadyAction()->isEnabled());
    Wizard->GetReadyAction()->trigger();
  }
  // What the user made of the pairs: each pair's source, target and filters, then each mapping as
  // "source>target", "*" marking a key.
  QString DescribePairs() const {
    QStringList lines;
    TDataComparisonPairList* pairs = Wizard->GetPairs();
    for (int i = 0; i < pairs->GetCount(); ++i) {
      TDataComparisonPair* pair = pairs->GetItem(i);
      QStringList mappings;
      for (int m = 0; m < pair->GetMappings()->GetCount(); ++m) {
        TComparisonFieldMapping* mapping = pair->GetMappings()->GetItem(m);
        QString source, target;
        mapping->GetSourceColumnName(source);
        mapping->GetTargetColumnName(target);
        mappings << source + u'>' + target +
                        (mapping->GetIsComparisonKey() ? QStringLiteral("*") : QString());
      }
      lines << QStringLiteral("%1 -> %2 [%3 | %4] %5")
                   .arg(pair->GetSourceName(), pair->GetTargetName(), pair->GetSourceFilter(),
                        pair->GetTargetFilter(), mappings.join(u' '));
    }
    return lines.join(u'\n');
  }
  // The "Warnings" cell of the pair's row on the mapping page, with the row and column it stands at.
  QString ShownWarnings(const QString& target, int* row = nullptr, int* column = nullptr) const {
    TfrmDataComparisonMappings* page = Wizard->GetMappingPage();
    TTableToTableMappingsController* controller = page->GetPairsController();
    if (!controller->LocateObject(PairOf(target))) return QStringLiteral("<not shown>");
    TfrmcxGrid* grid = page->GetPairsGrid()->GetGrid();
    const int at = grid->GetModel()->RowOfRecord(controller->GetTable()->RecNo() - 1);
    const int warnings = grid->FindColumnOfField(QStringLiteral("warnings"));
    if (row) *row = at;
    if (column) *column = warnings;
    return grid->GetModel()->CellText(at, warnings);
  }
  // Back to the connection page, where the connections are tested.
  void BackToTheConnectionsAndTestThem() {
    while (ActivePage() != Wizard->GetBeginPage() && Wizard->GetBackAction()->isEnabled())
      Wizard->GetBackAction()->trigger();
    ASSERT_EQ(ActivePage(), Wizard->GetBeginPage());
    Prompts.ClearAsked();
    Wizard->GetConnectionPage()->GetTestConnectionAction()->trigger();
    EXPECT_TRUE(AskedTexts().contains("Both source and target connections are succeeded."))
        << AskedTexts().join(" | ").toStdString();
  }
  // The project from its pairs on (the connections, once edited, are written whole).
  static std::string FromPairsOn(const QByteArray& project) {
    return project.mid(project.indexOf("<data_comparison_pairs>")).toStdString();
  }
  void WriteProject(const QByteArray& bytes) {
    QFile file(ProjectFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QStringList AskedTexts() const {
    QStringList texts;
    for (const TAskedPrompt& asked : Prompts.Asked()) texts << asked.Dialog.GetContent();
    return texts;
  }

  QTemporaryDir FDir;
  QString FPreviousFolder;
  TScriptedPromptService Prompts;
  TPromptServiceScope PromptScope{&Prompts};
  std::unique_ptr<TfmDataComparerWizard> Wizard;
  std::unique_ptr<QObject> Module;
  ILocalizerPtr FPreviousLocalizer;
};

// Runs the check on the modal dialog of the class once it is shown, then cancels the dialog.
template <class T>
void OnDialog(bool& seen, std::function<void(T*)> check) {
  QTimer::singleShot(0, [&seen, check = std::move(check)] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no dialog " << T::staticMetaObject.className();
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    seen = true;
    QCoreApplication::processEvents();
    check(dialog);
    dialog->reject();
  });
}

TEST_F(DataComparerWizardTest, TheDemoProjectRunsThroughEveryPageToAScriptAndThenToTheTarget) {
  MakeWizard();
  EXPECT_EQ(ActivePage(), Wizard->GetWelcomePage());
  LoadThroughTheMenu(ProjectFile());
  EXPECT_EQ(ActivePage(), Wizard->GetBeginPage());
  EXPECT_TRUE(Wizard->windowTitle().endsWith(QStringLiteral(" - demo.db2pcp")));

  // The target tables page: both databases connected and read on a worker thread.
  EXPECT_GT(NextCountingTicks(), 0) << "the GUI thread handled no event while the metadata was read";
  ASSERT_EQ(ActivePage(), Wizard->GetTargetTablesPage()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(Wizard->GetSelectedTargets()->GetCount(), 2);
  {
    TfrmcxGrid* grid = Wizard->GetTargetTablesFrame()->GetPresentation()->GetGrid();
    const int column = grid->FindColumnOfField(QStringLiteral("primary_key_status"));
    ASSERT_GE(column, 0);
    // The "Primary key" column stands at index 5 of the target's columns.
    TColumnInfoList* columns = Wizard->GetTargetTablesController()->GetColumns();
    QStringList names;
    for (int i = 0; i < columns->GetCount(); ++i) names << columns->GetItem(i)->FieldName;
    EXPECT_EQ(names.indexOf(QStringLiteral("primary_key_status")), 5) << names.join(u',').toStdString();
    EXPECT_EQ(grid->GetModel()->CellText(0, column), "OK");
    EXPECT_EQ(grid->GetModel()->CellText(1, column), "OK");
  }

  // The mapping page: the project's pairs with their mappings, no error.
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  ASSERT_EQ(Wizard->GetPairs()->GetCount(), 2);
  EXPECT_FALSE(Wizard->GetPairs()->HasErrors());

  // The differences page: the comparison on the worker, the GUI thread responsive meanwhile.
  EXPECT_GT(NextCountingTicks(), 0) << "the GUI thread handled no event during the comparison";
  ASSERT_EQ(ActivePage(), Wizard->GetViewDifferencesPage()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(Counts("DEMO.CUSTOMERS"), "2/2/2");
  EXPECT_EQ(Counts("DEMO.PRODUCTS"), "1/2/1");
  EXPECT_EQ(ShownCounts("DEMO.CUSTOMERS"), "2*/2*/2*");
  EXPECT_EQ(ShownCounts("DEMO.PRODUCTS"), "1*/2*/1*");

  // The customers' target-only rows are excluded: the script deletes no customer.
  RunPageAction("DEMO.CUSTOMERS", Wizard->GetDifferencesPage()->aExcludeAllTargetOnlyRows);
  const QString customersBefore = TargetRows("CUSTOMERS", "ID");
  const QString productsBefore = TargetRows("PRODUCTS", "CODE");

  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetFinishPage());
  TfrmDataComparerOptions* options = Wizard->GetOptionsPage();
  RunReady(false, Path("out.sql"), Path("run.log"));
  EXPECT_TRUE(Wizard->GetRunSucceeded()) << ReadAll(Path("run.log")).toStdString();
  EXPECT_TRUE(AskedTexts().contains("Synchronization successfully completed."));

  const QString script = QString::fromUtf8(ReadAll(Path("out.sql")));
  QStringList statements;
  for (const QString& line : script.split(QStringLiteral("\r\n")))
    if (line.startsWith(QStringLiteral("DELETE")) || line.startsWith(QStringLiteral("UPDATE")) ||
        line.startsWith(QStringLiteral("INSERT")))
      statements << line;
  // Customers: 2 updates and 2 inserts, no delete; products: 1 delete, 1 update, 2 inserts.
  EXPECT_EQ(statements.size(), 8) << script.toStdString();
  EXPECT_EQ(statements.filter(QRegularExpression("^DELETE FROM DEMO\\.CUSTOMERS ")).size(), 0)
      << script.toStdString();
  EXPECT_EQ(statements.filter(QRegularExpression("^UPDATE DEMO\\.CUSTOMERS ")).size(), 2)
      << script.toStdString();
  EXPECT_EQ(statements.filter(QRegularExpression("^INSERT INTO DEMO\\.CUSTOMERS ")).size(), 2)
      << script.toStdString();
  EXPECT_EQ(statements.filter(QRegularExpression("^DELETE FROM DEMO\\.PRODUCTS ")).size(), 1)
      << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("P-999"))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("P-300"))) << script.toStdString();
  EXPECT_EQ(TargetRows("CUSTOMERS", "ID"), customersBefore) << "the script-only run changed the target";
  EXPECT_EQ(TargetRows("PRODUCTS", "CODE"), productsBefore) << "the script-only run changed the target";

  // Now everything, directly on the target; a new comparison finds nothing left.
  Wizard->GetBackAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetViewDifferencesPage());
  RunPageAction("DEMO.CUSTOMERS", Wizard->GetDifferencesPage()->aIncludeAll);
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetFinishPage());
  options->SetSyncIntoDatabase(true);
  options->SetSaveScript(false);
  Wizard->UpdateWizardActions();
  Wizard->GetReadyAction()->trigger();
  EXPECT_TRUE(Wizard->GetRunSucceeded()) << ReadAll(Path("run.log")).toStdString();
  EXPECT_NE(TargetRows("CUSTOMERS", "ID"), customersBefore);
  // The differences just written no longer describe the target: they cannot be sent again (a
  // table without a unique key would get its new rows twice), and going back compares anew.
  Wizard->UpdateWizardActions();
  EXPECT_FALSE(Wizard->GetReadyAction()->isEnabled());
  Wizard->GetBackAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetViewDifferencesPage());
  EXPECT_EQ(Counts("DEMO.CUSTOMERS"), "0/0/0");
  EXPECT_EQ(Counts("DEMO.PRODUCTS"), "0/0/0");
  Wizard->GetDifferencesPage()->aUpdateAll->trigger();
  EXPECT_EQ(Counts("DEMO.CUSTOMERS"), "0/0/0");
  EXPECT_EQ(Counts("DEMO.PRODUCTS"), "0/0/0");
  EXPECT_EQ(ShownCounts("DEMO.CUSTOMERS"), "0/0/0");
}

// The log is written when it is closed: a disk that refuses it then fails the run, and the run
// reports no success.
TEST_F(DataComparerWizardTest, ALogTheDiskRefusesFailsTheRun) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  for (int i = 0; i < 4 && ActivePage() != Wizard->GetFinishPage(); ++i) Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetFinishPage()) << AskedTexts().join(" | ").toStdString();
  RunReady(false, Path("out.sql"), QStringLiteral("/dev/full"));
  EXPECT_FALSE(Wizard->GetRunSucceeded());
  const QStringList asked = AskedTexts();
  EXPECT_FALSE(asked.contains("Synchronization successfully completed.")) << asked.join(" | ").toStdString();
  EXPECT_FALSE(asked.filter(QStringLiteral("/dev/full")).isEmpty()) << asked.join(" | ").toStdString();
}

// The generated command line runs the project as the wizard compares it: the comparison options
// of the program's settings go with it, or the unattended run would see rows differ (and change
// them) that the wizard showed as equal.
TEST_F(DataComparerWizardTest, TheGeneratedCommandLineComparesAsTheWizardDoes) {
  TTestProgramSettings settings;
  settings.SetComparisonOptions(true, true);
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetOptionsPage()->SetSyncIntoDatabase(true);
  Wizard->UpdateWizardActions();
  ASSERT_TRUE(Wizard->GetGenerateCommandLineAction()->isEnabled());
  QString line;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* builder = dialog ? dialog->findChild<TfrmDataComparerCommandLineBuilder*>() : nullptr;
    if (!builder) {
      ADD_FAILURE() << "no command line builder";
      if (dialog) dialog->close();
      return;
    }
    QCoreApplication::processEvents();
    line = builder->GetCommandLine();
    SaveGrab(dialog, QStringLiteral("wizard-command-line-builder"));
    dialog->close();
  });
  Wizard->GetGenerateCommandLineAction()->trigger();
  EXPECT_TRUE(line.contains(QStringLiteral(" -ignore_case"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral(" -ignore_trailling_spaces"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral(" -sync_db"))) << line.toStdString();
}

// A script or log named like the SQLite source's database, the project or each other would
// replace the user's file: the run is refused before anything is written.
TEST_F(DataComparerWizardTest, OutputsThatWouldOverwriteTheSourceTheProjectOrEachOtherAreRefused) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  for (int i = 0; i < 4 && ActivePage() != Wizard->GetFinishPage(); ++i) Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetFinishPage()) << AskedTexts().join(" | ").toStdString();
  const QString database = Path("examples/demo-source.db");
  const QByteArray databaseBytes = ReadAll(database);
  const QByteArray projectBytes = ReadAll(ProjectFile());
  ASSERT_FALSE(databaseBytes.isEmpty());
  const QString customers = TargetRows("CUSTOMERS", "ID");
  struct TCase {
    QString Script, Log, Said;
  };
  const TCase cases[] = {
      {database, Path("run.log"), QStringLiteral("is the source database")},
      {Path("out.sql"), database, QStringLiteral("is the source database")},
      {ProjectFile(), Path("run.log"), QStringLiteral("is the project file")},
      {Path("same.txt"), Path("same.txt"), QStringLiteral("is the synchronization script")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.Script + " / " + c.Log).toStdString());
    RunReady(true, c.Script, c.Log);
    EXPECT_FALSE(Wizard->GetRunSucceeded());
    EXPECT_FALSE(AskedTexts().filter(c.Said).isEmpty()) << AskedTexts().join(" | ").toStdString();
    EXPECT_TRUE(ReadAll(database) == databaseBytes) << "the source database was overwritten";
    EXPECT_TRUE(ReadAll(ProjectFile()) == projectBytes) << "the project was overwritten";
    EXPECT_FALSE(QFile::exists(Path("same.txt")));
    EXPECT_EQ(TargetRows("CUSTOMERS", "ID"), customers);
  }
}

TEST_F(DataComparerWizardTest, AProjectOnlyLoadedIsSavedAsTheSameBytes) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  const QString copy = Path("copy.db2pcp");
  Prompts.Push(TPromptReply::ChooseFile(copy));
  Wizard->GetSaveTemplateAsAction()->trigger();
  EXPECT_EQ(ReadAll(copy), ReadAll(ProjectFile()));
  // Saving in place changes nothing either.
  Wizard->GetSaveTemplateAction()->trigger();
  EXPECT_EQ(ReadAll(copy), ReadAll(ProjectFile()));
  // Reloaded from the copy and saved again: still the same bytes.
  LoadThroughTheMenu(copy);
  const QString second = Path("second.db2pcp");
  Prompts.Push(TPromptReply::ChooseFile(second));
  Wizard->GetSaveTemplateAsAction()->trigger();
  EXPECT_EQ(ReadAll(second), ReadAll(ProjectFile()));
  EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
      << "the project holds passwords";
}

TEST_F(DataComparerWizardTest, APairWhoseTargetIsGoneIsKeptWithAnErrorAndSavedUnchanged) {
  QByteArray project = ReadAll(ProjectFile());
  project.replace("target_name=\"DEMO.PRODUCTS\"", "target_name=\"DEMO.GONE\"");
  {
    QFile file(ProjectFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(project);
  }
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetTargetTablesPage()) << AskedTexts().join(" | ").toStdString();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  ASSERT_EQ(Wizard->GetPairs()->GetCount(), 2);
  TDataComparisonPair* gone = PairOf("DEMO.GONE");
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(gone->HasErrors());
  // The differences page refuses while the pair is there.
  Prompts.ClearAsked();
  Wizard->GetNextAction()->trigger();
  EXPECT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  ASSERT_FALSE(AskedTexts().isEmpty());
  EXPECT_TRUE(AskedTexts().last().startsWith("Some comparison pairs contain critical errors."));

  // Saved after the pairs were taken: the missing pair's mappings are all still there.
  Wizard->GetState()->SetModified(true);
  const QString copy = Path("copy.db2pcp");
  Prompts.Push(TPromptReply::ChooseFile(copy));
  Wizard->GetSaveTemplateAsAction()->trigger();
  const QByteArray saved = ReadAll(copy);
  EXPECT_TRUE(saved.contains("target_name=\"DEMO.GONE\"")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<field_mapping source=\"PICTURE\" target=\"PICTURE\"")) << saved.toStdString();
  EXPECT_EQ(saved, project);
}

// Going back to the connections and connecting again (a connection test, an edited field) frees
// both sides' tables and columns: the chosen targets, the mappings, the keys and the filters come
// back by name, and the project saved then is the one loaded. A mapped column dropped on the server
// meanwhile is named in its pair's warnings.
TEST_F(DataComparerWizardTest, GoingBackAndConnectingAgainKeepsTheTargetsMappingsKeysAndFilters) {
  // Choices the automatic mapping would not make: filters, a key that is no primary key column, a
  // column left unmapped.
  QByteArray project = ReadAll(ProjectFile());
  project.replace(
      "<pair source_name=\"CUSTOMERS\" target_name=\"DEMO.CUSTOMERS\">",
      "<pair source_name=\"CUSTOMERS\" target_name=\"DEMO.CUSTOMERS\" source_filter=\"ID &lt; 100\" "
      "target_filter=\"ID &lt; 50\">");
  project.replace("<field_mapping source=\"TITLE\" target=\"TITLE\" is_comparison_key=\"false\"/>",
                  "<field_mapping source=\"TITLE\" target=\"TITLE\" is_comparison_key=\"true\"/>");
  project.replace("<field_mapping source=\"PICTURE\" target=\"PICTURE\"",
                  "<field_mapping source=\"\" target=\"PICTURE\"");
  WriteProject(project);
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetNextAction()->trigger();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage()) << AskedTexts().join(" | ").toStdString();
  const QString loaded = DescribePairs();
  ASSERT_TRUE(loaded.contains("[ID < 100 | ID < 50]")) << loaded.toStdString();
  ASSERT_TRUE(loaded.contains("TITLE>TITLE*")) << loaded.toStdString();
  ASSERT_TRUE(loaded.contains(" >PICTURE")) << loaded.toStdString();

  BackToTheConnectionsAndTestThem();
  // The password typed again, as a user checking it would.
  QLineEdit* password = Wizard->GetConnectionPage()->GetTargetFrame()->edPassword;
  const QString typed = password->text();
  password->clear();
  QTest::keyClicks(password, typed);
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetTargetTablesPage()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(Wizard->GetSelectedTargets()->GetCount(), 2);
  Wizard->UpdateWizardActions();
  EXPECT_TRUE(Wizard->GetNextAction()->isEnabled());
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  EXPECT_EQ(DescribePairs(), loaded);
  EXPECT_FALSE(Wizard->GetPairs()->HasErrors());
  const QString copy = Path("copy.db2pcp");
  Prompts.Push(TPromptReply::ChooseFile(copy));
  Wizard->GetSaveTemplateAsAction()->trigger();
  EXPECT_EQ(FromPairsOn(ReadAll(copy)), FromPairsOn(project));

  // Saved while the databases are disconnected (after a test, before the next refresh): the pairs
  // as they were.
  BackToTheConnectionsAndTestThem();
  Wizard->GetState()->SetModified(true);
  Wizard->GetSaveTemplateAction()->trigger();
  EXPECT_EQ(FromPairsOn(ReadAll(copy)), FromPairsOn(project));

  // A mapped target column and a mapped source column dropped meanwhile: named, the rest kept.
  Psql({"-c", "ALTER TABLE \"DEMO\".\"CUSTOMERS\" DROP COLUMN \"CITY\" CASCADE"});
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {Path("examples/demo-source.db"), QStringLiteral("ALTER TABLE PRODUCTS DROP COLUMN PRICE")});
  ASSERT_TRUE(sqlite.waitForFinished(30000));
  ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
  Wizard->GetNextAction()->trigger();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage()) << AskedTexts().join(" | ").toStdString();
  const QString customers = ShownWarnings("DEMO.CUSTOMERS");
  EXPECT_TRUE(customers.startsWith("The target column \"CITY\" no longer exists: its mapping is gone."))
      << customers.toStdString();
  const QString products = ShownWarnings("DEMO.PRODUCTS");
  EXPECT_TRUE(products.contains(
      "The source column \"PRICE\" no longer exists: the target column \"PRICE\" is not mapped."))
      << products.toStdString();
  QString expected = loaded;
  expected.replace(QStringLiteral(" CITY>CITY"), QString())
      .replace(QStringLiteral("PRICE>PRICE"), QStringLiteral(">PRICE"));
  EXPECT_EQ(DescribePairs(), expected);
}

// A target that takes the connection and never answers: while the refresh waits for it on the
// worker, every button and tool of the form but Cancel is disabled, so nothing reaches the
// databases under the worker's feet; Cancel (and closing the window) asks it to stop, the form
// says that it waits, and the refresh ends without an error and without leaving the page.
TEST_F(DataComparerWizardTest, ARefreshWaitingForATargetThatNeverAnswersDisablesTheFormAndCancelEndsIt) {
  // The driver manager keeps the data sources it has read in the process: the test runs in a fresh
  // one of its own, which reads the list that leads the target through the proxy.
  if (qEnvironmentVariable("DB2PCP_STALLED_TARGET_RUN") != QLatin1String("1")) {
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DB2PCP_STALLED_TARGET_RUN"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=DataComparerWizardTest.") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())});
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return;
  }
  TFaultProxy proxy(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"),
                    quint16(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toUInt()));
  ASSERT_TRUE(proxy.Start());
  proxy.StallAfter(0);
  // The target's data source through the proxy, for this test only (the driver manager reads the
  // list of data sources anew when the file changed).
  const QString list = DB2StandInConfigDir() + QStringLiteral("/user-odbc.ini");
  const QByteArray previousSources = ReadAll(list);
  const auto writeSources = [&list](const QByteArray& bytes) {
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  };
  QString sources = QString::fromUtf8(previousSources);
  sources.replace(QRegularExpression(QStringLiteral("Servername=[^\\n]*\\nPort=[^\\n]*\\n")),
                  QStringLiteral("Servername=127.0.0.1\nPort=%1\n").arg(proxy.Port()));
  ASSERT_NE(sources.toUtf8(), previousSources);
  writeSources(sources.toUtf8());
  const auto restore = qScopeGuard([&] { writeSources(previousSources); });
  // The connect gives up on its own after a few seconds; Cancel need not wait for more.
  QByteArray project = ReadAll(ProjectFile());
  project.replace("<target_connection_options ", "<target_connection_options connect_timeout=\"4\" ");
  WriteProject(project);
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());

  QStringList enabled;
  QString waitingText, cancellingText;
  bool cancelled = false;
  QElapsedTimer sinceCancel;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (cancelled || proxy.Connections() == 0 || !Wizard->IsBusy()) return;
    cancelled = true;
    for (QAbstractButton* button : Wizard->findChildren<QAbstractButton*>())
      if (button->isVisible() && button->isEnabled() && button != Wizard->GetCancelButton())
        enabled << button->metaObject()->className() + QStringLiteral(" ") + button->objectName() +
                       QStringLiteral(" \"") + button->text() + u'"';
    for (QAction* action : Wizard->GetWizardActions()->actions())
      if (action->isEnabled() && action != Wizard->GetCloseWizardAction()) enabled << action->text();
    EXPECT_TRUE(Wizard->GetCancelButton()->isEnabled());
    waitingText = Wizard->GetBusyLabel()->isVisible() ? Wizard->GetBusyLabel()->text() : QString();
    SaveGrab(Wizard.get(), QStringLiteral("wizard-refresh-waiting"));
    QTest::mouseClick(Wizard->GetCancelButton(), Qt::LeftButton);
    sinceCancel.start();
    EXPECT_TRUE(Wizard->IsCancelRequested());
    // Closing the window asks the same; the window stays until the worker has ended.
    EXPECT_FALSE(Wizard->close());
    EXPECT_TRUE(Wizard->isVisible());
    cancellingText = Wizard->GetBusyLabel()->isVisible() ? Wizard->GetBusyLabel()->text() : QString();
  });
  poll.start();
  Prompts.ClearAsked();
  Wizard->GetNextAction()->trigger();
  poll.stop();
  ASSERT_TRUE(cancelled) << "the refresh never waited for the target";
  EXPECT_TRUE(enabled.isEmpty()) << enabled.join(" | ").toStdString();
  EXPECT_EQ(waitingText, "Refreshing Metadata...");
  EXPECT_EQ(cancellingText, "Cancelling: waiting for the server to answer...");
  // The connect's own limit and the time a sanitized program takes.
  EXPECT_LT(sinceCancel.elapsed(), 4000 + 10000);
  EXPECT_EQ(ActivePage(), Wizard->GetBeginPage());
  EXPECT_TRUE(Wizard->isVisible());
  EXPECT_FALSE(Wizard->IsBusy());
  EXPECT_TRUE(AskedTexts().isEmpty()) << AskedTexts().join(" | ").toStdString();
  EXPECT_FALSE(Wizard->GetBusyLabel()->isVisible());
  Wizard->UpdateWizardActions();
  EXPECT_TRUE(Wizard->GetNextAction()->isEnabled());
  EXPECT_TRUE(Wizard->GetToolsButton()->isEnabled());
  EXPECT_TRUE(Wizard->GetCancelButton()->isEnabled());
  EXPECT_TRUE(Wizard->GetLoadTemplateAction()->isEnabled());
}

TEST_F(DataComparerWizardTest, ALostTargetConnectionAsksNamingTarget) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetNextAction()->trigger();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage()) << AskedTexts().join(" | ").toStdString();
  Psql({"-c",
        QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '%1' "
                       "AND pid <> pg_backend_pid()")
            .arg(StandInDatabase())});
  // The statement that meets the dead session fails the comparison with the server's message;
  // from then on the connection is known lost, and the next use asks before it reconnects.
  Prompts.ClearAsked();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  ASSERT_FALSE(AskedTexts().isEmpty());
  EXPECT_TRUE(AskedTexts().first().contains("connection has been lost"))
      << AskedTexts().first().toStdString();
  Prompts.ClearAsked();
  Prompts.Push(TPromptReply::Press(tdrNo));
  Wizard->GetNextAction()->trigger();
  const QStringList asked = AskedTexts();
  ASSERT_FALSE(asked.isEmpty());
  // The question breaks its line; the message box shows its text as it is, no markup.
  EXPECT_EQ(asked.first(), "Target database connection has been lost.\nDo you want to reconnect?")
      << asked.join(" | ").toStdString();
  // No: the comparison fails and the page is not entered.
  EXPECT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  // Yes: the wizard reconnects and the comparison runs.
  Prompts.ClearAsked();
  Prompts.Push(TPromptReply::Press(tdrYes));
  Wizard->GetNextAction()->trigger();
  EXPECT_EQ(ActivePage(), Wizard->GetViewDifferencesPage()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(Counts("DEMO.CUSTOMERS"), "2/2/2");
}

TEST_F(DataComparerWizardTest, TheDiskStorageLivesInAPrivateFolderRemovedWithTheWizard) {
  TTestProgramSettings settings;
  settings.SetStoreComparisonResultOnDisk(true);
  MakeWizard();
  const QString folder = Wizard->GetStorageFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                               QFileDevice::ExeOther | QFileDevice::ExeGroup),
            0);
  LoadThroughTheMenu(ProjectFile());
  for (int i = 0; i < 3; ++i) Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetViewDifferencesPage()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(Counts("DEMO.CUSTOMERS"), "2/2/2");
  EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
  Wizard.reset();
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// The news of the welcome page come from the cache while it is fresh (no network here); a cache
// that is no feed leaves the page without news and without any message.
TEST_F(DataComparerWizardTest, TheWelcomePageShowsTheCachedNewsAndAnUnreadableFeedStaysQuiet) {
  const QString cache = TDataComparerWizardSettings().GetNewsCacheFileName();
  ASSERT_TRUE(cache.startsWith(FDir.filePath(QStringLiteral("documents")))) << cache.toStdString();
  QDir().mkpath(QFileInfo(cache).path());
  const auto writeCache = [&](const QByteArray& text) {
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  };
  const auto captions = [&] {
    QStringList texts;
    for (QLabel* label :
         Wizard->GetWelcomeContent()->GetCommonContent()->GetRssFeedFrame()->findChildren<QLabel*>(
             QStringLiteral("laCaption")))
      texts << label->text();
    return texts;
  };
  writeCache(
      "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>"
      "<item><title>Release 4.2</title><link>https://www.db2pcp.example/news/42</link>"
      "<pubDate>Wed, 02 Oct 2024 13:00:00 GMT</pubDate></item></channel></rss>");
  MakeWizard();
  TfrmWelcomePageContent* news = Wizard->GetWelcomeContent()->GetCommonContent();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !news->IsLoading(); }, 30000));
  EXPECT_TRUE(news->GetLastError().isEmpty()) << news->GetLastError().toStdString();
  EXPECT_TRUE(captions().join(u'|').contains(QStringLiteral("Release 4.2")))
      << captions().join(u'|').toStdString();
  SaveGrab(Wizard.get(), QStringLiteral("wizard-welcome-news"));

  Wizard.reset();
  writeCache("this is no feed");
  MakeWizard();
  news = Wizard->GetWelcomeContent()->GetCommonContent();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !news->IsLoading(); }, 30000));
  EXPECT_FALSE(news->GetLastError().isEmpty());
  EXPECT_TRUE(captions().isEmpty());
  EXPECT_TRUE(Prompts.Asked().isEmpty()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(ActivePage(), Wizard->GetWelcomePage());
}

TEST_F(DataComparerWizardTest, ClosingAModifiedNewProjectAsksToSaveAndACancelledSaveKeepsItOpen) {
  MakeWizard();
  Wizard->GetState()->SetModified(true);
  // Yes, then the Save As dialog cancelled: the window stays.
  Prompts.Push(TPromptReply::Press(tdrYes));
  Prompts.Push(TPromptReply::Escape());
  Wizard->close();
  EXPECT_TRUE(Wizard->isVisible());
  ASSERT_EQ(Prompts.Asked().size(), 2);
  EXPECT_EQ(Prompts.Asked()[0].Dialog.GetContent(), "Save current project?");
  EXPECT_EQ(Prompts.Asked()[1].Kind, TAskedPrompt::TKind::File);
  // No: the window closes without a file, and the connections are remembered owner-only.
  Prompts.Push(TPromptReply::Press(tdrNo));
  Wizard->close();
  EXPECT_FALSE(Wizard->isVisible());
  QStringList remembered;
  QDirIterator files(Path("config"), {QStringLiteral("Recents.xml")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) remembered << files.next();
  ASSERT_EQ(remembered.size(), 1);
  EXPECT_EQ(QFileInfo(remembered.first()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                                           QFileDevice::WriteOther | QFileDevice::WriteGroup),
            0);
}

// A save that fails while the window closes (here: its folder cannot be made, as a file stands in
// its path) keeps the window and the unsaved project, says which file failed, and leaves the
// project as it was; a later save to a sound place closes the window.
TEST_F(DataComparerWizardTest, ASaveThatFailsOnClosingKeepsTheWindowAndTheProject) {
  MakeWizard();
  Wizard->GetState()->SetModified(true);
  {
    QFile blocker(Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const QString unwritable = Path("blocker/projects/lost.db2pcp");
  Prompts.Push(TPromptReply::Press(tdrYes));
  Prompts.Push(TPromptReply::ChooseFile(unwritable));
  Wizard->close();
  EXPECT_TRUE(Wizard->isVisible()) << "the window closed over a project that was not saved";
  ASSERT_EQ(Prompts.Asked().size(), 3) << AskedTexts().join(" | ").toStdString();
  EXPECT_TRUE(AskedTexts().last().contains(Path("blocker/projects"))) << AskedTexts().last().toStdString();
  // Still the unsaved new project: no file name taken over from the failed save.
  EXPECT_TRUE(Wizard->GetState()->IsModified());
  EXPECT_TRUE(Wizard->windowTitle().endsWith(QStringLiteral(" - New project *")))
      << Wizard->windowTitle().toStdString();
  EXPECT_TRUE(Wizard->GetProjectFile().isEmpty()) << Wizard->GetProjectFile().toStdString();

  const QString saved = Path("saved.db2pcp");
  Prompts.Push(TPromptReply::Press(tdrYes));
  Prompts.Push(TPromptReply::ChooseFile(saved));
  Wizard->close();
  EXPECT_FALSE(Wizard->isVisible());
  EXPECT_TRUE(QFileInfo(saved).isFile());
}

// A recent project chosen over unsaved changes asks first, as "Load project..." does: Cancel keeps
// the changed project, No drops the changes and opens the chosen one.
TEST_F(DataComparerWizardTest, ARecentProjectOpenedOverUnsavedChangesAsksFirst) {
  const QString other = Path("examples/other.db2pcp");
  ASSERT_TRUE(QFile::copy(ProjectFile(), other));
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetState()->SetModified(true);
  Prompts.ClearAsked();
  Prompts.Push(TPromptReply::Press(tdrCancel));
  Wizard->OpenRecentProject(other);
  EXPECT_EQ(AskedTexts(), QStringList{"Save current project?"});
  EXPECT_EQ(Wizard->GetProjectFile(), ProjectFile());
  EXPECT_TRUE(Wizard->GetState()->IsModified());

  Prompts.Push(TPromptReply::Press(tdrNo));
  Wizard->OpenRecentProject(other);
  EXPECT_EQ(Wizard->GetProjectFile(), other);
  EXPECT_FALSE(Wizard->GetState()->IsModified());
  EXPECT_EQ(ReadAll(ProjectFile()), ReadAll(other)) << "No saved nothing";
}

// What the user changes on the finish page belongs to the project: the project is marked changed
// and closing asks to save it; the values the wizard sets itself while loading mark nothing.
TEST_F(DataComparerWizardTest, AChangeOnTheFinishPageIsOneToSave) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  ASSERT_FALSE(Wizard->GetState()->IsModified());
  TfrmDataComparerOptions* options = Wizard->GetOptionsPage();
  options->chEnableLogging->click();
  EXPECT_TRUE(Wizard->GetState()->IsModified());
  EXPECT_TRUE(Wizard->windowTitle().endsWith(QStringLiteral(" *"))) << Wizard->windowTitle().toStdString();

  Prompts.Push(TPromptReply::Press(tdrNo));  // the changed project is dropped
  LoadThroughTheMenu(ProjectFile());
  EXPECT_FALSE(Wizard->GetState()->IsModified());
  QTest::keyClicks(options->frmLogFileName->GetEdit(), QStringLiteral("x"));
  EXPECT_TRUE(Wizard->GetState()->IsModified());
  Prompts.ClearAsked();
  Prompts.Push(TPromptReply::Press(tdrCancel));
  Wizard->close();
  EXPECT_TRUE(Wizard->isVisible());
  EXPECT_EQ(AskedTexts(), QStringList{"Save current project?"});
}

// A project written by hand that leaves out a connection value runs with that value's default,
// never with the value of the project loaded before it (another server's port or database).
TEST_F(DataComparerWizardTest, AProjectLeavingOutAConnectionValueStartsFromTheDefaultNotThePreviousProject) {
  QByteArray first = ReadAll(ProjectFile());
  first.replace("<target_connection_options ",
                "<target_connection_options host=\"first.invalid\" port=\"50123\" ");
  QByteArray second = ReadAll(ProjectFile());
  second.replace(" database=\"examples/demo-source.db\"", "");
  second.replace(" database=\"DB2SAMPLE\"", "");
  ASSERT_NE(second, ReadAll(ProjectFile()));
  for (const auto& [name, bytes] : {std::pair{"first.db2pcp", first}, std::pair{"second.db2pcp", second}}) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  MakeWizard();
  LoadThroughTheMenu(Path("first.db2pcp"));
  TServerEnvironmentManager* environments = Wizard->GetEnvironments();
  TConnectionOptions* target = environments->GetTargetDatabase()->GetConnectionOptions();
  ASSERT_EQ(target->GetHost(), "first.invalid");
  ASSERT_EQ(target->GetPort(), 50123);
  ASSERT_EQ(target->GetDatabase(), "DB2SAMPLE");

  LoadThroughTheMenu(Path("second.db2pcp"));
  const auto defaults = CreateConnectionOptions(target->metaObject());
  EXPECT_EQ(target->GetHost(), defaults->GetHost());
  EXPECT_EQ(target->GetPort(), defaults->GetPort());
  EXPECT_EQ(target->GetDatabase(), defaults->GetDatabase());
  EXPECT_EQ(target->GetLogin(), "db2pcp_test") << "what the project names is read";
  environments->ActivateSource();
  EXPECT_EQ(environments->GetSourceDatabase()->GetConnectionOptions()->GetDatabase(), "");
  environments->ActivateTarget();
}

// A script or log file chosen with the "..." button is a change to save, as a typed one is; a
// cancelled dialog changes nothing.
TEST_F(DataComparerWizardTest, AFileChosenWithTheBrowseButtonOfTheFinishPageIsOneToSave) {
  MakeWizard();
  TfrmDataComparerOptions* options = Wizard->GetOptionsPage();
  for (TfrmFileName* frame : {options->frmTargetScriptFileName, options->frmLogFileName}) {
    SCOPED_TRACE(frame->objectName().toStdString());
    LoadThroughTheMenu(ProjectFile());
    ASSERT_FALSE(Wizard->GetState()->IsModified());
    // Both boxes on, as the loading wizard sets them: the file names are enabled.
    options->SetSaveScript(true);
    options->SetLoggingEnabled(true);
    options->UpdateOptionControls();
    ASSERT_TRUE(frame->IsEnabled());
    ASSERT_FALSE(Wizard->GetState()->IsModified());
    auto* browse = frame->findChild<QToolButton*>(QStringLiteral("buBrowse"));
    ASSERT_NE(browse, nullptr);
    Prompts.Push(TPromptReply::Escape());
    browse->click();
    EXPECT_FALSE(Wizard->GetState()->IsModified()) << "a cancelled dialog chose nothing";
    Prompts.Push(TPromptReply::ChooseFile(Path("chosen.out")));
    browse->click();
    EXPECT_EQ(frame->GetFileName(), Path("chosen.out"));
    EXPECT_TRUE(Wizard->GetState()->IsModified());
    EXPECT_TRUE(Wizard->windowTitle().endsWith(QStringLiteral(" *"))) << Wizard->windowTitle().toStdString();
    Prompts.ClearAsked();
    Prompts.Push(TPromptReply::Press(tdrCancel));
    Wizard->close();
    EXPECT_TRUE(Wizard->isVisible());
    EXPECT_EQ(AskedTexts(), QStringList{"Save current project?"});
    Prompts.Push(TPromptReply::Press(tdrNo));  // the next load drops the change
  }
}

// A project loaded (not only one saved) is offered again among the recent projects.
TEST_F(DataComparerWizardTest, ALoadedProjectJoinsTheRecentProjects) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  QStringList shown;
  for (TfrmRecentProjectItem* item : Wizard->GetWelcomeContent()->GetRecentProjectsFrame()->GetItemsTopDown())
    shown << item->GetFileName();
  EXPECT_TRUE(shown.contains(QFileInfo(ProjectFile()).absoluteFilePath())) << shown.join(" | ").toStdString();
}

// The Languages submenu lists the built-in language and the installed ones with the chosen one
// checked; choosing one says it takes effect at the next start and stores it.
TEST_F(DataComparerWizardTest, TheLanguagesMenuStoresTheChoiceForTheNextStart) {
  TTestProgramSettings settings;
  TQLanguageSource languages;
  languages.SetOriginalName(QStringLiteral("English"));
  languages.SetLanguages({QStringLiteral("Deutsch=de.lng"), QStringLiteral("Nederlands=nl.lng")});
  TQCustomLanguageSource* previous = GetCurrentLanguageSource();
  SetCurrentLanguageSource(&languages);
  MakeWizard();
  const auto entries = [&] {
    QMenu tools;
    Wizard->FillToolsMenu(&tools);
    QStringList texts;
    for (QAction* action : tools.actions())
      if (action->menu() && action->text() == QStringLiteral("Languages"))
        for (QAction* entry : action->menu()->actions())
          texts << entry->text() + (entry->isChecked() ? QStringLiteral("*") : QString());
    return texts;
  };
  EXPECT_EQ(entries(), QStringList({"English*", "Deutsch", "Nederlands"}));

  QMenu tools;
  Wizard->FillToolsMenu(&tools);
  QAction* dutch = nullptr;
  for (QAction* action : tools.actions())
    if (action->menu())
      for (QAction* entry : action->menu()->actions())
        if (entry->text() == QStringLiteral("Nederlands")) dutch = entry;
  ASSERT_NE(dutch, nullptr);
  Prompts.Push(TPromptReply::Press(tdrOk));
  dutch->trigger();
  EXPECT_EQ(AskedTexts(), QStringList({"Your changes come into effect after application restart."}));
  EXPECT_EQ(TDataComparerWizardSettings().GetActiveLanguage(), 1);
  EXPECT_EQ(languages.GetActiveLanguage(), -1) << "the running program keeps its language";
  EXPECT_EQ(entries(), QStringList({"English", "Deutsch", "Nederlands*"}));
  Wizard.reset();
  SetCurrentLanguageSource(previous);
}

// The splash window of the start-up stays while the main window is made and goes when it shows.
TEST_F(DataComparerWizardTest, TheStartUpSplashClosesWhenTheMainWindowShows) {
  TTestProgramSettings settings;
  FPreviousLocalizer = GetCurrentLocalizer();
  Module = StartDataComparerCommon();
  TCommonFormManager* manager = GetFormManager();
  ASSERT_NE(manager, nullptr);
  manager->ShowSplash(false);
  QPointer<QWidget> splash = manager->GetSplashForm();
  ASSERT_FALSE(splash.isNull());
  EXPECT_TRUE(splash->isVisible());
  auto runner = CreateForm<TfmDataComparerWizardRunner>(
      nullptr, QStringLiteral("Pellacor test"), QStringLiteral("db2pcp"), TFieldValuesComparerClass());
  ASSERT_FALSE(splash.isNull()) << "the splash stays while the main window is made";
  SaveGrab(splash.data(), QStringLiteral("startup-splash"));
  runner->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(manager->GetSplashForm(), nullptr);

  // The main window answers help contexts with the topic of the program's help file.
  QStringList shown;
  SetHtmlHelpProc([&](const QString& target) { shown << target; });
  ShowHelpContext(12010);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(GetApplicationFolder() +
                                  QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                                  QStringLiteral(".chm::/")))
      << shown[0].toStdString();
  runner.reset();
  ShowHelpContext(12010);
  EXPECT_EQ(shown.size(), 1) << "the handler went with the window";
  SetHtmlHelpProc({});
}

// The program's data module as the GUI start makes it: its form manager gives the options dialog
// with the comparer's pages and the filter dialog's SQL edit frames, and the environments switch
// form managers with the sides.
TEST_F(DataComparerWizardTest, OptionsFilterEditorsAndSidesComeWithTheProgramsFormManager) {
  TTestProgramSettings settings;
  FPreviousLocalizer = GetCurrentLocalizer();
  Module = StartDataComparerCommon();
  QObject* targetManager = GetProgramFormManager();
  ASSERT_NE(qobject_cast<TDataComparerFormManager*>(targetManager), nullptr);
  MakeWizard();

  // Options: the options dialog with the comparer's frame and its three pages.
  bool seen = false;
  OnDialog<TfmCommonOptions>(seen, [](TfmCommonOptions* dialog) {
    EXPECT_NE(dialog->findChild<TfrmDataComparerAppOptions*>(), nullptr);
    EXPECT_NE(dialog->findChild<TfrmAutoMappingOptionsPage*>(), nullptr);
    EXPECT_NE(dialog->findChild<TfrmDataComparisonOptionsPage*>(), nullptr);
    EXPECT_NE(dialog->findChild<TfrmDataComparerConfirmationsOptionsPage*>(), nullptr);
    QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/wizard-options-dialog.png")));
  });
  ASSERT_TRUE(Wizard->GetShowOptionsAction()->isEnabled());
  Wizard->GetShowOptionsAction()->trigger();
  EXPECT_TRUE(seen) << "Options opened no dialog";

  // The source environment has a form manager of its own, current while the source is.
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetTargetTablesPage()) << AskedTexts().join(" | ").toStdString();
  TServerEnvironmentManager* environments = Wizard->GetEnvironments();
  EXPECT_EQ(GetProgramFormManager(), targetManager);
  environments->ActivateSource();
  auto* sourceManager = qobject_cast<TDataComparerFormManager*>(GetProgramFormManager());
  ASSERT_NE(sourceManager, nullptr);
  EXPECT_NE(sourceManager, targetManager);
  EXPECT_EQ(sourceManager->GetDBAClassManager(), environments->GetSourceClassManager());
  environments->ActivateTarget();
  EXPECT_EQ(GetProgramFormManager(), targetManager);

  // The filter dialog edits each condition in the program's SQL edit frame.
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage());
  TfrmDataComparisonMappings* mappings = Wizard->GetMappingPage();
  mappings->LocatePair(PairOf("DEMO.CUSTOMERS"));
  seen = false;
  OnDialog<TfmComparisonPairDataFilter>(seen, [](TfmComparisonPairDataFilter* dialog) {
    TfrmComparisonPairDataFilter* frame = dialog->GetFrame();
    ASSERT_NE(frame->GetSourceEditFrame(), nullptr);
    ASSERT_NE(frame->GetTargetEditFrame(), nullptr);
    EXPECT_TRUE(frame->GetSourceEditFrame()->isAncestorOf(frame->GetSourceEditor()));
    EXPECT_TRUE(frame->GetTargetEditFrame()->isAncestorOf(frame->GetTargetEditor()));
    EXPECT_TRUE(frame->GetSourceEditFrame()->isVisible());
    // Typing in the source mirrors into the target while the box is ticked.
    frame->chUseSameFilter->setChecked(true);
    frame->chUseSameFilterClick();
    frame->GetSourceEditFrame()->SetEditorText(QStringLiteral("\"ID\" > 1"));
    EXPECT_EQ(frame->GetTargetEditor()->text(), "\"ID\" > 1");
    EXPECT_EQ(frame->GetEffectiveTargetFilter(), "\"ID\" > 1");
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/wizard-filter-dialog.png")));
  });
  mappings->aEditFilter->trigger();
  EXPECT_TRUE(seen) << "the filter action opened no dialog";
  EXPECT_EQ(PairOf("DEMO.CUSTOMERS")->GetSourceFilter(), "") << "a cancelled filter dialog changed the pair";
}

// The GUI start registers the SQL windows: the program's form manager opens the SQL editor on the
// source database with a text, and the statement runs there.
TEST_F(DataComparerWizardTest, TheProgramsFormManagerOpensTheSQLWindows) {
  TTestProgramSettings settings;
  ASSERT_NO_FATAL_FAILURE(StartTheProgramAtTheTargetTables());
  TServerEnvironmentManager* environments = Wizard->GetEnvironments();
  environments->ActivateSource();
  auto* manager = qobject_cast<TDBAFormManager*>(GetProgramFormManager());
  ASSERT_NE(manager, nullptr);
  TMetaDatabase* source = environments->GetSourceDatabase();
  ASSERT_NE(source, nullptr);

  auto* editor = dynamic_cast<TfmSQLEditor*>(
      manager->OpenSQLEditor(source, QStringLiteral("select count(*) from customers")));
  ASSERT_NE(editor, nullptr) << "no SQL editor window registered";
  std::unique_ptr<TfmSQLEditor> owned(editor);
  QString text;
  editor->GetSQLText(text);
  EXPECT_EQ(text, "select count(*) from customers;");
  editor->Execute();
  TfrmSQLResult* result = editor->ActiveFrame()->GetActiveResult();
  ASSERT_NE(result, nullptr);
  for (int i = 0; i < 200 && result->IsExecuting(); ++i) QTest::qWait(25);
  EXPECT_FALSE(result->IsFailed());
  EXPECT_EQ(manager->OpenSQLEditor(source, QString()), editor) << "the window of the database is found again";
  // Each window's Configure action opens the program's options dialog.
  const auto configureOpensOptions = [](QAction* configure) {
    bool seen = false;
    OnDialog<TfmCommonOptions>(seen, [](TfmCommonOptions*) {});
    configure->trigger();
    return seen;
  };
  EXPECT_TRUE(configureOpensOptions(editor->aConfigure)) << "Configure SQL Editor opened no options dialog";

  auto* script =
      dynamic_cast<TfmSQLScript*>(manager->OpenSQLScriptWithText(source, QStringLiteral("select 1;"), false));
  ASSERT_NE(script, nullptr) << "no SQL script window registered";
  std::unique_ptr<TfmSQLScript> ownedScript(script);
  EXPECT_TRUE(configureOpensOptions(script->aConfigure))
      << "Configure SQL Script Editor opened no options dialog";

  auto* builder = dynamic_cast<TfmSQLBuilder*>(manager->OpenQueryBuilder(source));
  ASSERT_NE(builder, nullptr) << "no query builder window registered";
  std::unique_ptr<TfmSQLBuilder> ownedBuilder(builder);
  EXPECT_TRUE(configureOpensOptions(builder->aConfigure))
      << "Configure Query Builder opened no options dialog";

  // The SQL dump wizard: the SQLite source's rows, with their CREATE TABLE, into a file that
  // sqlite3 runs into an empty database, which then holds the same rows.
  TOwned<TEngDataset> rows = source->GetHost()->GetConnection()->CreateDataset();
  rows->SetSQL(QStringLiteral("SELECT * FROM customers"));
  rows->Open();
  rows->CheckError();
  QTemporaryDir dir;
  const QString dump = dir.filePath(QStringLiteral("customers.sql"));
  bool dumped = false;
  WhenModal<TfmGetDump>([&](TfmGetDump* wizard) {
    dumped = true;
    while (!wizard->IsFinishPageActive() && wizard->GetNextAction()->isEnabled()) wizard->GoNext();
    EXPECT_TRUE(wizard->IsFinishPageActive());
    EXPECT_TRUE(wizard->GetCreateTableCheck()->isEnabled());
    wizard->GetCreateTableCheck()->setChecked(true);
    wizard->GetOptionsFrame()->SetUseMultiInsert(false);
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(dump);
    wizard->OnProgressFormCreated = [](TfmOperationProgress* progress) {
      auto* timer = new QTimer(progress);
      QObject::connect(timer, &QTimer::timeout, progress, [progress, timer] {
        if (!progress->IsFinished() && !progress->IsAborted()) return;
        timer->stop();
        progress->GetCancelButton()->click();
      });
      timer->start(20);
    };
    wizard->GetReadyAction()->trigger();
  });
  TSQLDumpSource what;
  what.TableName = QStringLiteral("customers");
  what.Database = source;
  EXPECT_TRUE(manager->ExecuteDumpWizard(what, rows->GetNativeDataset()));
  ASSERT_TRUE(dumped);
  const auto sqlite = [](const QString& file, const QString& input, const QString& sql) {
    QProcess process;
    QStringList arguments{QStringLiteral("-bail"), file};
    if (!sql.isEmpty()) arguments << sql;
    process.start(QStringLiteral("sqlite3"), arguments);
    process.write(input.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  QFile dumpFile(dump);
  ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
  const QString copy = dir.filePath(QStringLiteral("copy.db"));
  sqlite(copy, QString::fromUtf8(dumpFile.readAll()), QString());
  const QString select = QStringLiteral("SELECT * FROM customers ORDER BY 1");
  const QString original =
      sqlite(source->GetHost()->GetConnectionOptions()->GetDatabase(), QString(), select);
  EXPECT_FALSE(original.isEmpty());
  EXPECT_EQ(sqlite(copy, QString(), select), original);
  environments->ActivateTarget();
}

// The program's administration windows of the DB2 target show the DB2 module's frames: a target
// table opens in the table editor on the DB2 table frame, whose statistics are those the server's
// analysis recorded.
TEST_F(DataComparerWizardTest, ATargetTableOpensOnTheDB2TableFrameWithItsStatistics) {
  TTestProgramSettings settings;
  ASSERT_NO_FATAL_FAILURE(StartTheProgramAtTheTargetTables());
  Psql({"-c", "ANALYZE \"DEMO\".\"CUSTOMERS\""});
  TServerEnvironmentManager* environments = Wizard->GetEnvironments();
  environments->ActivateTarget();
  auto* manager = qobject_cast<TDBAFormManager*>(GetProgramFormManager());
  ASSERT_NE(manager, nullptr);
  auto* schema = dynamic_cast<TMetaObject*>(
      environments->GetTargetDatabase()->GetNameSpaces()->FindObject(QStringLiteral("DEMO")));
  ASSERT_NE(schema, nullptr);
  auto* table =
      dynamic_cast<TMetaTable*>(schema->FindMetaChild(QStringLiteral("CUSTOMERS"), TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  table->RefreshDefault();

  manager->EditObject(table, false);
  std::unique_ptr<TfmTableEditor> editor(qobject_cast<TfmTableEditor*>(manager->FindObjectEditor(table)));
  ASSERT_NE(editor, nullptr) << "no table editor for the target table";
  editor->SetActivePage(editor->tsProperties);
  auto* frame = qobject_cast<TfrmDB2TableProperties*>(editor->GetPropertiesFrame());
  ASSERT_NE(frame, nullptr) << (editor->GetPropertiesFrame()
                                    ? editor->GetPropertiesFrame()->metaObject()->className()
                                    : "no properties frame");
  ASSERT_TRUE(frame->vcStatistics->IsVisible());
  EXPECT_TRUE(frame->vcStatistics->isExpanded());
  EXPECT_EQ(frame->GetRowText(frame->vrCard), "5");
  EXPECT_FALSE(frame->GetRowText(frame->vrStatsTime).isEmpty());
  EXPECT_EQ(frame->GetRowText(frame->vrStatus), "Normal");
  editor->resize(900, 700);
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  EXPECT_TRUE(editor->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/wizard-target-table-editor.png")));
}

// Enter in a field of the synchronization options (the script's or the log's file name) must not
// press Ready: with "Synchronize databases" on, that would change the target unasked. Nor does the
// Ready button become the form's default on any page.
TEST_F(DataComparerWizardTest, EnterInAFieldOfTheFinishPageDoesNotSynchronize) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  int readies = 0;
  QObject::connect(Wizard->GetReadyAction(), &QAction::triggered, [&] { ++readies; });
  for (int page = 0; page < 4; ++page) {
    EXPECT_FALSE(Wizard->GetReadyButton()->isDefault()) << "page " << page;
    Wizard->GetNextAction()->trigger();
  }
  ASSERT_EQ(ActivePage(), Wizard->GetFinishPage()) << AskedTexts().join(" | ").toStdString();
  TfrmDataComparerOptions* options = Wizard->GetOptionsPage();
  options->SetSyncIntoDatabase(true);
  options->SetSaveScript(true);
  options->SetLoggingEnabled(true);
  Wizard->UpdateWizardActions();
  ASSERT_TRUE(Wizard->GetReadyAction()->isEnabled());
  const QString customersBefore = TargetRows("CUSTOMERS", "ID");
  for (TfrmFileName* field : {options->frmTargetScriptFileName, options->frmLogFileName}) {
    field->GetEdit()->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(field->GetEdit(), Qt::Key_Return);
    QTest::keyClick(field->GetEdit(), Qt::Key_Enter);
    EXPECT_FALSE(Wizard->GetReadyButton()->isDefault());
  }
  EXPECT_EQ(readies, 0);
  EXPECT_EQ(TargetRows("CUSTOMERS", "ID"), customersBefore);
}

// At the smallest size the window can be given, every visible control of every page and of the
// button row lies inside the window, and no push button is narrower than its caption.
TEST_F(DataComparerWizardTest, EveryPageKeepsItsControlsInsideTheWindowAtTheSmallestSize) {
  QString folder = qEnvironmentVariable("DB2PCP_SCREENS_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(TEST_OUTPUT_DIR "/wizard");
  ASSERT_TRUE(QDir().mkpath(folder));
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  const QSize smallest = Wizard->minimumSize().expandedTo(Wizard->minimumSizeHint());
  Wizard->resize(smallest);
  const char* names[] = {"connections", "target-tables", "table-mapping", "differences",
                         "synchronization-options"};
  for (const char* name : names) {
    QCoreApplication::processEvents();
    Wizard->resize(smallest);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Wizard->grab().save(
        QDir(folder).filePath(QStringLiteral("smallest-%1.png").arg(QLatin1String(name)))));
    const QRect window = Wizard->rect();
    for (QWidget* widget : Wizard->findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget->isWindow()) continue;
      // Widgets inside scroll areas may scroll out of sight; the check is for laid-out controls.
      if (qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) ||
          widget->parentWidget()->objectName() == "qt_scrollarea_viewport")
        continue;
      const QRect inWindow(widget->mapTo(Wizard.get(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(window.contains(inWindow))
          << name << ": " << widget->metaObject()->className() << " " << widget->objectName().toStdString()
          << " at " << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
          << inWindow.height() << " outside " << window.width() << "x" << window.height();
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text().remove(u'&'));
        EXPECT_GE(button->width(), needed) << name << ": " << button->text().toStdString();
      }
    }
    if (ActivePage() == Wizard->GetFinishPage()) break;
    Wizard->GetNextAction()->trigger();
  }
  EXPECT_EQ(ActivePage(), Wizard->GetFinishPage()) << AskedTexts().join(" | ").toStdString();
}

// At the window's smallest size the differences page's pairs grid shows the table names whole
// (beside their two pictures): the count columns take the room their numbers need, not an equal
// share of the grid.
TEST_F(DataComparerWizardTest, ThePairsGridShowsWholeTableNamesAtTheSmallestSize) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->resize(Wizard->minimumSize().expandedTo(Wizard->minimumSizeHint()));
  for (int page = 0; page < 3; ++page) Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetViewDifferencesPage()) << AskedTexts().join(" | ").toStdString();
  QCoreApplication::processEvents();
  TfrmcxGrid* grid = Wizard->GetDifferencesPage()->GetPairsFrame()->GetPresentation()->GetGrid();
  QTableView* view = grid->GetView();
  ASSERT_EQ(grid->GetModel()->rowCount(), 2);
  for (const char* field : {"source", "target"}) {
    const int column = grid->FindColumnOfField(QLatin1String(field));
    ASSERT_GE(column, 0) << field;
    for (int row = 0; row < 2; ++row) {
      const QString text = grid->GetModel()->CellText(row, column);
      const int needed = view->fontMetrics().horizontalAdvance(text) + 2 * 16 + 12;  // two 16-pixel pictures
      EXPECT_GE(view->columnWidth(column), needed) << field << " " << text.toStdString();
    }
  }
  // The counts still show whole, their captions too.
  for (TField* field : {Wizard->GetDifferencesPage()->GetPairsController()->GetDifferentCountField(),
                        Wizard->GetDifferencesPage()->GetPairsController()->GetSourceOnlyCountField(),
                        Wizard->GetDifferencesPage()->GetPairsController()->GetTargetOnlyCountField()}) {
    const int column = grid->FindColumnOfField(field->FieldName());
    ASSERT_GE(column, 0);
    const QString caption = grid->GetModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_GE(view->columnWidth(column), view->horizontalHeader()->fontMetrics().horizontalAdvance(caption))
        << caption.toStdString();
  }
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/wizard");
  QDir().mkpath(folder);
  Wizard->grab().save(QDir(folder).filePath(QStringLiteral("smallest-differences-names.png")));
}

// A pair whose comparison the server refuses (here a source filter naming no column of the table)
// is named in the error box: the server's message alone does not say which of the pairs failed.
TEST_F(DataComparerWizardTest, AComparisonErrorNamesThePairThatFailed) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetNextAction()->trigger();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetComparisonPairsPage()) << AskedTexts().join(" | ").toStdString();
  PairOf("DEMO.PRODUCTS")->SetSourceFilter(QStringLiteral("no_such_column = 1"));
  Prompts.ClearAsked();
  Wizard->GetNextAction()->trigger();
  EXPECT_NE(ActivePage(), Wizard->GetViewDifferencesPage());
  const QStringList asked = AskedTexts();
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_TRUE(asked.first().contains(QStringLiteral("DEMO.PRODUCTS"))) << asked.join(" | ").toStdString();
  EXPECT_TRUE(asked.first().contains(QStringLiteral("no_such_column"))) << asked.join(" | ").toStdString();
}

// Records the texts painted on it (and nothing else): what a cell shows, as drawn.
class TPaintedTexts : public QPaintDevice {
 public:
  explicit TPaintedTexts(const QSize& size) : FSize(size), FEngine(this) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }
  QStringList Texts;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return FSize.width();
      case PdmHeight:
        return FSize.height();
      case PdmWidthMM:
        return FSize.width() / 4;
      case PdmHeightMM:
        return FSize.height() / 4;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 96;
    }
  }

 private:
  class TEngine : public QPaintEngine {
   public:
    explicit TEngine(TPaintedTexts* owner) : QPaintEngine(QPaintEngine::AllFeatures), FOwner(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { FOwner->Texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

   private:
    TPaintedTexts* FOwner;
  };
  QSize FSize;
  mutable TEngine FEngine;
};

// The texts the view's delegate paints into the cell.
QStringList PaintedCellTexts(QTableView* view, const QModelIndex& index) {
  TPaintedTexts device(view->viewport()->size());
  QStyleOptionViewItem option;
  option.initFrom(view->viewport());
  option.rect = view->visualRect(index);
  option.font = view->font();
  option.widget = view;
  QPainter painter(&device);
  view->itemDelegateForIndex(index)->paint(&painter, option, index);
  painter.end();
  return device.Texts;
}

// Every visible button says what it does: a text or a picture.
void ExpectEveryButtonLabelled(QWidget* form, const QString& page) {
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    // A table's corner button selects all; it has no label anywhere.
    if (!button->isVisible() || qstrcmp(button->metaObject()->className(), "QTableCornerButton") == 0)
      continue;
    auto* tool = qobject_cast<QToolButton*>(button);
    const bool arrow = tool && tool->arrowType() != Qt::NoArrow;
    EXPECT_TRUE(!button->text().remove(u'&').trimmed().isEmpty() || !button->icon().isNull() || arrow)
        << page.toStdString() << ": " << button->metaObject()->className() << " "
        << button->objectName().toStdString() << " has neither a text nor a picture";
  }
}

// A picture of every page, filled from the demo project: into DB2PCP_SCREENS_DIR when set
// (scripts/screens), else into the test's output folder. Each page is looked at as a user would:
// every button labelled; on the mapping page the warnings have the room and a long one ends in an
// ellipsis, its tooltip the whole text.
TEST_F(DataComparerWizardTest, APictureOfEveryPage) {
  QString folder = qEnvironmentVariable("DB2PCP_SCREENS_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(TEST_OUTPUT_DIR "/wizard");
  ASSERT_TRUE(QDir().mkpath(folder));
  MakeWizard();
  int number = 0;
  const auto grab = [&](const QString& name) {
    QCoreApplication::processEvents();
    ExpectEveryButtonLabelled(Wizard.get(), name);
    const QString file =
        QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(++number, 2, 10, QChar(u'0')).arg(name));
    EXPECT_TRUE(Wizard->grab().save(file)) << file.toStdString();
  };
  grab(QStringLiteral("welcome"));
  LoadThroughTheMenu(ProjectFile());
  grab(QStringLiteral("connections"));
  const char* names[] = {"target-tables", "table-mapping", "differences", "synchronization-options"};
  for (const char* name : names) {
    Wizard->GetNextAction()->trigger();
    if (ActivePage() == Wizard->GetComparisonPairsPage()) {
      // A warning longer than its cell: the price of a product fed from its title.
      TDataComparisonPair* products = PairOf("DEMO.PRODUCTS");
      ASSERT_NE(products, nullptr);
      TComparisonFieldMapping* price = products->GetMappings()->FindByTargetName(QStringLiteral("PRICE"));
      ASSERT_NE(price, nullptr);
      price->SetSourceColumn(
          dynamic_cast<TMetaField*>(products->GetSourceTable()->FindField(QStringLiteral("TITLE"))));
      Wizard->GetMappingPage()->RefreshPairs();
      QCoreApplication::processEvents();
      int row = -1, column = -1;
      const QString warnings = ShownWarnings("DEMO.PRODUCTS", &row, &column);
      TfrmcxGrid* grid = Wizard->GetMappingPage()->GetPairsGrid()->GetGrid();
      QTableView* view = grid->GetView();
      const int filter = grid->FindColumnOfField(QStringLiteral("filter"));
      EXPECT_GT(view->columnWidth(column), view->columnWidth(filter));
      const QModelIndex cell = grid->GetModel()->index(row, column);
      const QStringList firstLine = warnings.split(QStringLiteral("\r\n")).mid(0, 1);
      ASSERT_GT(view->fontMetrics().horizontalAdvance(firstLine.value(0)), view->columnWidth(column))
          << "no warning longer than its cell: " << warnings.toStdString();
      const QStringList painted = PaintedCellTexts(view, cell);
      ASSERT_FALSE(painted.isEmpty());
      EXPECT_TRUE(painted.first().endsWith(QStringLiteral("\u2026"))) << painted.join(" | ").toStdString();
      EXPECT_TRUE(firstLine.value(0).startsWith(painted.first().chopped(1))) << painted.first().toStdString();
      const QRect rect = view->visualRect(cell);
      QHelpEvent help(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
      QCoreApplication::sendEvent(view->viewport(), &help);
      EXPECT_EQ(QToolTip::text(), QString(warnings).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      QToolTip::hideText();
      // The demo's mapping again, for the pages that follow.
      price->SetSourceColumn(
          dynamic_cast<TMetaField*>(products->GetSourceTable()->FindField(QStringLiteral("PRICE"))));
    }
    grab(QLatin1String(name));
  }
  EXPECT_EQ(ActivePage(), Wizard->GetFinishPage()) << AskedTexts().join(" | ").toStdString();
  EXPECT_EQ(number, 6);
}

}  // namespace

namespace {

// The rows of a set as lines of "|"-joined values (bytes in upper-case hexadecimal, NULL
// "<null>"), in row order, without the storage's own columns; the column names first.
QStringList StoredRows(TDataRepository* rows, QStringList& columns) {
  TDataSet* data = rows->GetDataSet();
  columns.clear();
  std::vector<TField*> fields;
  for (int i = 0; i < data->FieldCount(); ++i) {
    TField* field = data->Fields(i);
    if (field->FieldName() == sIncludedColumnName || field->FieldName() == sInternalKeyColumnName) continue;
    fields.push_back(field);
    columns << field->FieldName();
  }
  QStringList lines;
  for (data->First(); !data->Eof(); data->Next()) {
    QStringList values;
    for (TField* field : fields)
      values << (field->IsNull() ? QStringLiteral("<null>")
                 : IsBinaryFieldType(field->DataType())
                     ? QString::fromLatin1(field->GetAsBytes().toHex().toUpper())
                     : field->GetAsString());
    lines << values.join(u'|');
  }
  return lines;
}

}  // namespace

TEST_F(DataComparerWizardTest,
       TheDemoDifferencesExportToOneFilePerPairAndSetAndToTablesHoldingExactlyTheirRows) {
  MakeWizard();
  LoadThroughTheMenu(ProjectFile());
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetTargetTablesPage()) << AskedTexts().join(" | ").toStdString();
  Wizard->GetNextAction()->trigger();
  Wizard->GetNextAction()->trigger();
  ASSERT_EQ(ActivePage(), Wizard->GetViewDifferencesPage()) << AskedTexts().join(" | ").toStdString();
  Prompts.ClearAsked();
  const QString files = Path("results");
  QDir().mkpath(files);
  const QString database = Path("results/Differences.sqlite");
  // Through "Export results...": CSV files of every set, identical rows too; then the database mode.
  for (const int type : {int(TDataExportType::CSV), int(TDataExportType::Access)}) {
    bool seen = false;
    OnDialog<TfmExportComparisonResultsWizard>(seen, [&](TfmExportComparisonResultsWizard* wizard) {
      wizard->SetExportType(type);
      wizard->GetDefaultsFrame()->SetDirectory(files);
      wizard->GetDefaultsFrame()->SetDatabaseFileName(database);
      wizard->GoNext();
      wizard->GoNext();
      ASSERT_EQ(wizard->GetPageControl()->GetActivePage(), wizard->GetFinishPage());
      wizard->chIdenticalRows->setChecked(true);
      EXPECT_TRUE(wizard->Finish());
    });
    RunPageAction("DEMO.CUSTOMERS", Wizard->GetDifferencesPage()->aExport);
    EXPECT_TRUE(seen);
  }
  EXPECT_EQ(AskedTexts(), (QStringList{"Export completed successfully.", "Export completed successfully."}));

  auto c = ConnectSQLiteFile(database);
  QStringList expectedFiles;
  for (const char* target : {"DEMO.CUSTOMERS", "DEMO.PRODUCTS"}) {
    TDifferencesStorage* storage = StorageOf(QLatin1String(target));
    ASSERT_NE(storage, nullptr);
    const QString base = QString::fromLatin1(target).replace(u'.', u'_');
    for (const auto& [kind, suffix] :
         {std::pair{dskSourceOnly, "source_only"}, std::pair{dskTargetOnly, "target_only"},
          std::pair{dskIdentical, "identical"}, std::pair{dskDifferent, "modified"}}) {
      QStringList columns;
      const QStringList expected = StoredRows(storage->GetRows(kind), columns);
      if (expected.isEmpty()) continue;
      const QString name = base + u'_' + QLatin1String(suffix);
      expectedFiles << name + QStringLiteral(".csv");
      // The file: a caption line and one line per row.
      const QString text = QString::fromUtf8(ReadAll(QDir(files).filePath(name + QStringLiteral(".csv"))));
      EXPECT_EQ(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), expected.size() + 1)
          << text.toStdString();
      // The table: exactly the set's rows, value for value.
      QStringList terms;
      for (const QString& column : columns) {
        const QString quoted = u'"' + column + u'"';
        terms << QStringLiteral(
                     "CASE WHEN %1 IS NULL THEN '<null>' WHEN typeof(%1) = 'blob' THEN hex(%1) ELSE %1 END")
                     .arg(quoted);
      }
      QStringList actual;
      c->GetValueList(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid")
                          .arg(terms.join(QStringLiteral(" || '|' || ")), name),
                      QString(), actual);
      EXPECT_EQ(actual, expected) << name.toStdString();
    }
  }
  // Both pairs have rows in the three synchronized sets.
  EXPECT_GE(expectedFiles.size(), 6) << expectedFiles.join(u' ').toStdString();
  expectedFiles << QStringLiteral("Differences.sqlite");
  expectedFiles.sort();
  EXPECT_EQ(QDir(files).entryList(QDir::Files, QDir::Name), expectedFiles);
}
