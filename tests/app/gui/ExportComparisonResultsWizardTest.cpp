// The comparison results export wizard, offscreen: the pages follow the chosen format (columns,
// enabled defaults, extensions and encodings applied on entering the pairs page), the file chosen
// with the ellipsis button, a run that writes the chosen sets and reports success only when it
// succeeded, and "Export results..." of the differences page opening the wizard.
#include "../../gui/GuiTestSupport.h"
#include "PromptService.h"
#include "WizardPageControl.h"
#include "fruComparisonPairExportOptions.h"
#include "fruDataComparisonPairDifferences.h"
#include "fruExportComparisonResultsProgress.h"
#include "fruMultiFileExportDefaults.h"
#include "fruTextFileEncoding.h"
#include "fuExportComparisonResultsWizard.h"
#include "uActionList.h"
#include "uComparisonPairExportTypeState.h"
#include "uComparisonResultExporter.h"
#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uExport4Common.h"
#include "uPairToDifferencesStorageMap.h"
#include "uPropertySuite.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Two pairs stand in the list, but just Orders gets a storage in Map; Items has none. That is why
// the export tests expect files named after DB2INST1_ORDERS alone, while the pages still list both
// pairs. Giving Items a storage would change the expected file lists below.
class ExportResultsWizardTest : public ::testing::Test {
 protected:
  // The order matters: the storage is built over Columns, so both columns are added first, and the
  // exporter takes its items from Pairs, so both pairs are added before it. Item 0 is therefore
  // Orders and item 1 is Items, the indexes the tests use with GetItem and with the grid rows.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
    Columns.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("AMOUNT"), false, 31);
    Orders = AddPair(QStringLiteral("DB2INST1.ORDERS"));
    Items = AddPair(QStringLiteral("DB2INST1.ITEMS"));
    Storage = MakeOwned<TMemTableBasedDifferencesStorage>(&Columns);
    // The set sizes are chosen for the tests: ids 1 and 2 exist at the source alone, 3 at the
    // target alone, 4 is identical, and the set of different rows stays empty. An export with that
    // last set checked thus shows that an empty set leaves no file.
    for (int id : {1, 2}) Post(Storage->GetSourceOnlyRows(), id);
    Post(Storage->GetTargetOnlyRows(), 3);
    Post(Storage->GetIdenticalRows(), 4);
    // The map gets a plain pointer while the fixture's Storage keeps the ownership, so the storage
    // has to outlive its use through Map.
    Map.SetStorage(Orders, Storage.get());
    Exporter = std::make_unique<TComparisonResultExporter>(&Map);
    for (int i = 0; i < Pairs.GetCount(); ++i) Exporter->AddPair(Pairs.GetItem(i));
  }
  // Builds a pair with empty resolvers, which is enough because the tests read names and stored
  // rows and resolve no table. The source name is the target name in lower case, so
  // "DB2INST1.ORDERS" comes with "db2inst1.orders" and a mix-up of the two sides shows in the
  // target column of the grid.
  TDataComparisonPair* AddPair(const QString& target) {
    auto* pair = new TDataComparisonPair(TDataComparisonPair::TResolver(), TDataComparisonPair::TResolver());
    Pairs.Add(pair);
    pair->SetSourceName(target.toLower());
    pair->SetTargetName(target);
    return pair;
  }
  // Adds one row marked as included. AMOUNT is handed over as text because its 30 digits, 20
  // before the point and 10 after it, are more than a double can hold.
  static void Post(TDataRepository* rows, int id) {
    rows->Append();
    rows->SetValue(sIncludedColumnName, true);
    rows->SetValue(QStringLiteral("ID"), id);
    rows->SetValue(QStringLiteral("AMOUNT"), QStringLiteral("12345678901234567890.1234567890"));
    rows->Post();
  }
  // AfterConstruction is called by hand since the wizard is made with its constructor directly,
  // and it runs before show. The wizard works on the fixture's exporter, so what its pages change
  // can be read back from Exporter's items.
  std::unique_ptr<TfmExportComparisonResultsWizard> CreateWizard() {
    auto wizard = std::make_unique<TfmExportComparisonResultsWizard>(
        nullptr, Exporter.get(), 0, &TfrmWizardImage::staticMetaObject, GetNullLocalizer());
    wizard->AfterConstruction();
    wizard->show();
    return wizard;
  }
  // Saves a picture of the widget for a person to look at. The results of mkpath and save are not
  // checked, so a folder that cannot be written does not fail a test.
  static void Grab(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral("/tmp/ex2b"));
    widget->grab().save(QStringLiteral("/tmp/ex2b/%1.png").arg(name));
  }
  static bool ColumnShown(TfrmComparisonPairExportOptions* frame, int column) {
    return !frame->GetGrid()->isColumnHidden(column);
  }

  QTemporaryDir Dir;
  TColumnDefs Columns;
  TDataComparisonPairList Pairs{true};
  TDataComparisonPair* Orders = nullptr;
  TDataComparisonPair* Items = nullptr;
  TOwned<TDifferencesStorage> Storage;
  TPairToDifferencesStorageMap Map;
  // Members are destroyed in reverse order, so the exporter goes first, then Map, Storage, Pairs
  // and Columns. Each is gone before the objects it was given pointers to; keep this order when
  // adding members.
  std::unique_ptr<TComparisonResultExporter> Exporter;
};

// Walks one wizard through four formats in a row. The steps depend on each other: the encoding
// applied for one format is what the next step must replace or keep, so they cannot be reordered
// freely.
TEST_F(ExportResultsWizardTest, PagesFollowTheFormatAndApplyExtensionsAndEncodingsOnEnteringThePairs) {
  auto wizard = CreateWizard();
  TfrmMultiFileExportDefaults* defaults = wizard->GetDefaultsFrame();
  TfrmComparisonPairExportOptions* grid = wizard->GetPairOptionsFrame();
  // The start: CSV, UTF8 by default, the three synchronized sets, no identical rows.
  EXPECT_EQ(wizard->GetExportType(), int(TDataExportType::CSV));
  EXPECT_EQ(defaults->GetDefaultEncoding(), 1);
  EXPECT_TRUE(wizard->chSourceOnlyRows->isChecked() && wizard->chTargetOnlyRows->isChecked() &&
              wizard->chDifferentRows->isChecked());
  EXPECT_FALSE(wizard->chIdenticalRows->isChecked());
  EXPECT_EQ(wizard->GetReadyButton()->text(), QStringLiteral("&Export"));
  Grab(wizard.get(), QStringLiteral("wizard-begin"));

  // Excel 97-2003 has no writer here: said on the page, and Next stays disabled.
  wizard->SetExportType(int(TDataExportType::Excel));
  EXPECT_FALSE(wizard->CanGoNext());
  EXPECT_TRUE(defaults->GetNotice()->text().contains(QStringLiteral("not supported on this platform")));
  // Excel 2007: files without encoding; entering the pairs page gives every file its extension and
  // (another format than the one last applied) the default encoding.
  wizard->SetExportType(int(TDataExportType::Excel2007));
  EXPECT_FALSE(defaults->GetEncodingFrame()->GetComboBox()->isEnabled());
  EXPECT_TRUE(defaults->GetDirectoryEdit()->isEnabled());
  EXPECT_FALSE(defaults->GetNotice()->isVisibleTo(defaults));
  // Folder and encoding are set before GoNext because the pairs page takes them over at the moment
  // it is entered.
  defaults->SetDirectory(Dir.path());
  defaults->SetDefaultEncoding(2);
  wizard->GoNext();
  ASSERT_EQ(wizard->GetPageControl()->GetActivePage(), wizard->GetPairsPage());
  // The file name comes from the target name with the dot turned into an underscore, plus the
  // extension of the format: DB2INST1.ORDERS becomes DB2INST1_ORDERS.xlsx.
  EXPECT_EQ(Exporter->GetItem(0)->FileName, QStringLiteral("DB2INST1_ORDERS.xlsx"));
  // The encoding reaches the item although Excel 2007 files have none and its column is hidden.
  // The CSV step below relies on this 2 being there to show that it gets replaced.
  EXPECT_EQ(Exporter->GetItem(1)->TextEncoding, 2);
  EXPECT_TRUE(ColumnShown(grid, TfrmComparisonPairExportOptions::colFileName));
  EXPECT_FALSE(ColumnShown(grid, TfrmComparisonPairExportOptions::colEncoding));
  EXPECT_FALSE(ColumnShown(grid, TfrmComparisonPairExportOptions::colDataSource));
  EXPECT_EQ(grid->CellText(0, TfrmComparisonPairExportOptions::colTargetTable),
            QStringLiteral("DB2INST1.ORDERS"));
  EXPECT_EQ(grid->CellText(0, TfrmComparisonPairExportOptions::colFileName),
            QStringLiteral("DB2INST1_ORDERS.xlsx"));
  Grab(wizard.get(), QStringLiteral("wizard-pairs"));

  // Back to CSV: the extension follows; a pair's encoding edited in the grid reaches its item and
  // stays while the format does not change.
  wizard->GoBack();
  wizard->SetExportType(int(TDataExportType::CSV));
  EXPECT_TRUE(defaults->GetEncodingFrame()->GetComboBox()->isEnabled());
  // The default goes from 2 to 1 together with the change of format, so entering the pairs page
  // overwrites the 2 that the Excel step left in the items.
  defaults->SetDefaultEncoding(1);
  wizard->GoNext();
  EXPECT_EQ(Exporter->GetItem(0)->FileName, QStringLiteral("DB2INST1_ORDERS.csv"));
  EXPECT_EQ(Exporter->GetItem(0)->TextEncoding, 1);
  EXPECT_TRUE(ColumnShown(grid, TfrmComparisonPairExportOptions::colEncoding));
  // Setting the property by name spares a cast to the type of the cell's editor, and the change
  // takes the same signal path as a choice made by the user, which is how it gets to the item.
  grid->GetGrid()
      ->cellWidget(0, TfrmComparisonPairExportOptions::colEncoding)
      ->setProperty("currentIndex", 3);
  EXPECT_EQ(Exporter->GetItem(0)->TextEncoding, 3);
  // Leaves the page and enters it again with the format still CSV. Were the default applied on
  // each entry, the 3 chosen in the grid would fall back to 1 here.
  wizard->GoBack();
  wizard->GoNext();
  EXPECT_EQ(Exporter->GetItem(0)->TextEncoding, 3);
  // Exclude all / include all reach every item.
  grid->GetExcludeAllButton()->click();
  EXPECT_TRUE(Exporter->GetItem(0)->Excluded && Exporter->GetItem(1)->Excluded);
  EXPECT_EQ(grid->CellText(1, TfrmComparisonPairExportOptions::colIncluded), QStringLiteral("0"));
  grid->GetIncludeAllButton()->click();
  EXPECT_FALSE(Exporter->GetItem(0)->Excluded || Exporter->GetItem(1)->Excluded);

  // The database mode: the data source column, the database file instead of the folder; a blank
  // file name keeps Next disabled.
  wizard->GoBack();
  // Unlike Excel 97-2003 above, this format shows its notice and still lets the user go on,
  // because the differences are written to a database file of another kind. The notice informs and
  // does not block.
  wizard->SetExportType(int(TDataExportType::Access));
  EXPECT_FALSE(defaults->GetDirectoryEdit()->isEnabled());
  EXPECT_TRUE(defaults->GetNotice()->isVisibleTo(defaults));
  EXPECT_TRUE(defaults->GetNotice()->text().startsWith(
      QStringLiteral("Microsoft Access databases cannot be written")));
  EXPECT_TRUE(wizard->CanGoNext());
  defaults->SetDatabaseFileName(QString());
  EXPECT_FALSE(wizard->CanGoNext());
  defaults->SetDatabaseFileName(Dir.filePath(QStringLiteral("Differences.sqlite")));
  Grab(wizard.get(), QStringLiteral("wizard-database"));
  wizard->GoNext();
  EXPECT_TRUE(ColumnShown(grid, TfrmComparisonPairExportOptions::colDataSource));
  EXPECT_FALSE(ColumnShown(grid, TfrmComparisonPairExportOptions::colFileName));
  // A data source is named like a file but without an extension: DB2INST1.ITEMS gives
  // DB2INST1_ITEMS.
  EXPECT_EQ(grid->CellText(1, TfrmComparisonPairExportOptions::colDataSource),
            QStringLiteral("DB2INST1_ITEMS"));
  wizard->GoNext();
  Grab(wizard.get(), QStringLiteral("wizard-finish"));
}

TEST_F(ExportResultsWizardTest, AFileChosenWithTheEllipsisIsBareInTheDefaultFolderAndFullElsewhere) {
  auto wizard = CreateWizard();
  wizard->GetDefaultsFrame()->SetDirectory(Dir.path());
  wizard->GoNext();
  TfrmComparisonPairExportOptions* grid = wizard->GetPairOptionsFrame();
  // The scripted service is declared before the scope that installs it, so it is destroyed after
  // the scope. Its replies are pushed before the click that asks for them, since the prompt is
  // answered at once from the script.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::ChooseFile(Dir.filePath(QStringLiteral("orders.csv"))));
  grid->FileNameButtonClick(0);
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).File.Kind, TFileDialogKind::Save);
  EXPECT_EQ(prompts.Asked().at(0).File.Filter, QStringLiteral("CSV files (*.csv)|*.csv|All files (*)|*"));
  // The dialog starts from the name the item has at that moment, the one given on entering the
  // page.
  EXPECT_EQ(prompts.Asked().at(0).File.FileName, QStringLiteral("DB2INST1_ORDERS.csv"));
  // The chosen file lies in the default folder, so the folder part is dropped and just
  // "orders.csv" is kept. The file then follows the default folder if that is changed later.
  EXPECT_EQ(Exporter->GetItem(0)->FileName, QStringLiteral("orders.csv"));
  QTemporaryDir other;
  prompts.Push(TPromptReply::ChooseFile(other.filePath(QStringLiteral("items.csv"))));
  grid->FileNameButtonClick(1);
  // A file in another folder has to keep its full path, or it would be looked for in the default
  // folder. The path is stored with the separators of the platform, hence the conversion in the
  // expectation.
  EXPECT_EQ(Exporter->GetItem(1)->FileName,
            QDir::toNativeSeparators(other.filePath(QStringLiteral("items.csv"))));
  EXPECT_EQ(grid->CellText(1, TfrmComparisonPairExportOptions::colFileName), Exporter->GetItem(1)->FileName);
}

TEST_F(ExportResultsWizardTest, ExportWritesTheCheckedSetsAndReportsSuccessOnlyWhenItSucceeded) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  auto wizard = CreateWizard();
  wizard->GetDefaultsFrame()->SetDirectory(Dir.path());
  wizard->GoNext();
  wizard->GoNext();
  EXPECT_TRUE(wizard->CanFinish());
  // No set checked, or no pair included: nothing to export, Export disabled.
  for (QCheckBox* box : {wizard->chSourceOnlyRows, wizard->chTargetOnlyRows, wizard->chDifferentRows})
    box->setChecked(false);
  EXPECT_FALSE(wizard->CanFinish());
  wizard->chTargetOnlyRows->setChecked(true);
  // One set is checked again by now, so it is the excluded pairs alone that disable Export.
  wizard->GetPairOptionsFrame()->SetAllIncluded(false);
  EXPECT_FALSE(wizard->CanFinish());
  wizard->GetPairOptionsFrame()->SetAllIncluded(true);
  // Source-only rows off, identical rows on.
  wizard->chSourceOnlyRows->setChecked(false);
  wizard->chDifferentRows->setChecked(true);
  wizard->chIdenticalRows->setChecked(true);
  EXPECT_TRUE(wizard->Finish());
  // Three sets are checked but two files appear: the set of different rows is empty, and Items has
  // no storage. The source-only rows exist but their box is off. The names are the pair's file
  // name with the set appended before the extension, here sorted by name.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"DB2INST1_ORDERS_identical.csv", "DB2INST1_ORDERS_target_only.csv"}));
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).Dialog.GetContent(), QStringLiteral("Export completed successfully."));

  // A folder that does not exist: the error names the file; no success message.
  prompts.ClearAsked();
  wizard->GetDefaultsFrame()->SetDirectory(Dir.filePath(QStringLiteral("gone")));
  // Finish returns true for the failed run too. Its result does not tell whether the files were
  // written; the message does.
  EXPECT_TRUE(wizard->Finish());
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(
      prompts.Asked().at(0).Dialog.GetContent().contains(QStringLiteral("DB2INST1_ORDERS_target_only.csv")))
      << prompts.Asked().at(0).Dialog.GetContent().toStdString();
  EXPECT_NE(prompts.Asked().at(0).Dialog.GetContent(), QStringLiteral("Export completed successfully."));
}

// A PDF file that could not hold a character of a value (no installed font has it) is written,
// and the run ends with a warning naming the value's field, row and file, not with success.
TEST_F(ExportResultsWizardTest, APdfValueWithACharacterNoFontHasIsWarnedOfInPlaceOfSuccess) {
  TColumnDefs columns;
  columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  columns.Add(QStringLiteral("LABEL"), ftWideString, QStringLiteral("LABEL"), false, 40);
  TOwned<TDifferencesStorage> storage = MakeOwned<TMemTableBasedDifferencesStorage>(&columns);
  // The character lies beyond 16 bits, so the QString holds it as two code units. The warning is
  // expected to name U+10FFFD, the whole character, and not its halves. It is a private-use code
  // point, which is why no font is expected to have it.
  const QString odd = QStringLiteral("odd ") + QString::fromUcs4(U"\U0010FFFD");
  // Ids follow the order of the labels: "plain" becomes row 1 and the odd value row 2, the row
  // number the warning is checked for.
  int id = 0;
  for (const QString& label : {QStringLiteral("plain"), odd}) {
    TDataRepository* rows = storage->GetSourceOnlyRows();
    rows->Append();
    rows->SetValue(sIncludedColumnName, true);
    rows->SetValue(QStringLiteral("ID"), ++id);
    rows->SetValue(QStringLiteral("LABEL"), label);
    rows->Post();
  }
  // The exporter finds its rows through Map, so exchanging the storage here is enough and the
  // exporter needs no rebuilding. The storage is local to this test; the fixture's own one is put
  // back further down.
  Map.SetStorage(Orders, storage.get());
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  auto wizard = CreateWizard();
  wizard->SetExportType(int(TDataExportType::PDF));
  wizard->GetDefaultsFrame()->SetDirectory(Dir.path());
  wizard->GoNext();
  wizard->GoNext();
  EXPECT_TRUE(wizard->Finish());
  const QString file = QStringLiteral("DB2INST1_ORDERS_source_only.pdf");
  EXPECT_TRUE(QFile::exists(Dir.filePath(file)));
  ASSERT_EQ(prompts.Asked().size(), 1);
  const TTaskDialog& shown = prompts.Asked().at(0).Dialog;
  EXPECT_EQ(shown.GetIcon(), TTaskDialogIcon::Warning);
  for (const QString& part : {QStringLiteral("field \"LABEL\" in row 2"), QStringLiteral("U+10FFFD"), file})
    EXPECT_TRUE(shown.GetContent().contains(part)) << part.toStdString() << "\n"
                                                   << shown.GetContent().toStdString();
  EXPECT_EQ(Exporter->GetWarnings().size(), 1);

  // A run whose values all fit reports success again, the warnings of the run before gone.
  Map.SetStorage(Orders, Storage.get());
  prompts.ClearAsked();
  EXPECT_TRUE(wizard->Finish());
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).Dialog.GetContent(), QStringLiteral("Export completed successfully."));
  EXPECT_TRUE(Exporter->GetWarnings().isEmpty());
}

TEST_F(ExportResultsWizardTest, TheProgressFrameShowsThePairAndTheSetRows) {
  TfrmExportComparisonResultsProgress frame(nullptr, GetNullLocalizer());
  frame.resize(480, 230);
  TPropertySuite info;
  // The frame reads its texts from these named properties, so the names must match exactly. Type 2
  // is worded as "modified", RecordCount gives the 40 in "7 of 40", and the elapsed 3000 are
  // milliseconds, shown as 00:00:03.
  info.SetInt(QStringLiteral("DifferenceType"), 2);
  info.SetInt(QStringLiteral("RecordCount"), 40);
  info.SetValue(QStringLiteral("sourceTableName"), QStringLiteral("orders"));
  info.SetValue(QStringLiteral("targetTableName"), QStringLiteral("DB2INST1.ORDERS"));
  frame.UpdateProgress(7, &info, 3000);
  EXPECT_EQ(frame.laExportingInfo->text(), QStringLiteral("Export progress: 7 of 40 modified rows"));
  EXPECT_EQ(frame.laTargetTable->text(), QStringLiteral("DB2INST1.ORDERS"));
  EXPECT_EQ(frame.laTimeElapsed->text(), QStringLiteral("Time elapsed: 00:00:03"));
  Grab(&frame, QStringLiteral("progress"));
}

TEST_F(ExportResultsWizardTest, ExportResultsOnTheDifferencesPageOpensTheWizardOverEveryPair) {
  std::unique_ptr<TfrmDataComparisonPairDifferences> page(
      CreateFrame<TfrmDataComparisonPairDifferences>(nullptr, &Map, &Pairs, GetNullLocalizer()));
  page->resize(900, 640);
  page->show();
  // Brings the state of the actions up to date by hand, so the check does not depend on when the
  // event loop would do it.
  page->GetActionList()->UpdateActions();
  EXPECT_TRUE(page->aExport->isEnabled());
  QStringList seen;
  // Has to be queued before the trigger: the wizard opens modally and trigger does not return
  // until it closes. The timer fires inside the wizard's own event loop, reads the grid and
  // rejects the wizard, which lets the test go on. If another window is active, the list stays
  // empty and the comparison below fails.
  QTimer::singleShot(0, [&] {
    auto* wizard = qobject_cast<TfmExportComparisonResultsWizard*>(QApplication::activeModalWidget());
    if (wizard) {
      TfrmComparisonPairExportOptions* grid = wizard->GetPairOptionsFrame();
      for (int row = 0; row < grid->GetGrid()->rowCount(); ++row)
        seen << grid->CellText(row, TfrmComparisonPairExportOptions::colTargetTable);
      wizard->reject();
    }
  });
  page->aExport->trigger();
  // Both pairs are listed, in the order of Pairs, although Items has no stored differences.
  EXPECT_EQ(seen, (QStringList{"DB2INST1.ORDERS", "DB2INST1.ITEMS"}));
  // Nothing compared: nothing to export.
  TPairToDifferencesStorageMap empty;
  std::unique_ptr<TfrmDataComparisonPairDifferences> fresh(
      CreateFrame<TfrmDataComparisonPairDifferences>(nullptr, &empty, &Pairs, GetNullLocalizer()));
  fresh->GetActionList()->UpdateActions();
  EXPECT_FALSE(fresh->aExport->isEnabled());
}

}  // namespace
