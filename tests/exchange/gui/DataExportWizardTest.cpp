// The data export wizard offscreen, driven as a user would: the pages' enabling for every format,
// exports of a PostgreSQL table (the test server) to CSV and XLSX with chosen fields in a chosen
// order, read back by real parsers, the fields dialog's choice kept in a configuration file, and
// a stopped and a failed run.
#include "../../gui/GuiTestSupport.h"
#include "OpenedFiles.h"
#include "../ExportReadBack.h"
#include "PromptService.h"
#include "WizardPageControl.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "fruExportConstraintOptions.h"
#include "fruExportFieldsProperties.h"
#include "fruExportOptionsController.h"
#include "fruExportProgress.h"
#include "fruExportType.h"
#include "fruGeneralExportOptions.h"
#include "fruTextFileEncoding.h"
#include "fuCoreDialog.h"
#include "fuDataExport.h"
#include "fuOperationProgress.h"
#include "uDataSet.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace exportreadback;

// The SQLite file the enabling and template cases export from.
class DataExportWizardTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration, so the dataset goes before its
  // connection and the connection before the folder that holds its file. Keep the order of these
  // declarations.
  QTemporaryDir dir;
  TOwned<TZeosConnection> sqlite;
  TOwned<TEngDataset> data;
  TScriptedPromptService prompts;
  // Points at prompts, so it is declared after it and released first.
  std::unique_ptr<TPromptServiceScope> scope;

  // The prompt scope comes before any other step, so it is in place for whatever the set-up and
  // the wizards do.
  void SetUp() override {
    scope = std::make_unique<TPromptServiceScope>(&prompts);
    sqlite = ConnectSQLiteFile(dir.filePath(QStringLiteral("source.db")));
    // The column types matter to the cases below: the blob is the field left unticked at first,
    // and the decimal is the one that starts with Alignment 1.
    sqlite->ExecSQL(QStringLiteral("create table t (id integer, name text, picture blob, amount decimal(10,2))"));
    sqlite->ExecSQL(QStringLiteral("insert into t values (1, 'one', x'00', 1.5), (2, 'two', null, 2.25)"));
    data = OpenDataset(sqlite.get(), QStringLiteral("select * from t order by id"));
  }

  // An SQL error is read from the dataset after Execute and recorded with EXPECT, which does not
  // leave the function. The caller gets the dataset, and owns it, even when the statement failed.
  TOwned<TEngDataset> OpenDataset(TZeosConnection* connection, const QString& sql) {
    auto d = connection->CreateDataset();
    d->SetSQL(sql);
    d->Execute(emOpen);
    EXPECT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
    return d;
  }

  // The file name is given without a folder and lands in the temporary one, so "out.xls" can be
  // looked up as dir.filePath("out.xls"). The total is what the progress shows after "of"; 0
  // stands for an unknown total.
  std::unique_ptr<TfmDataExport> NewWizard(TDataSet* dataset, int total, const QString& fileName) {
    return CreateForm<TfmDataExport>(nullptr, nullptr, total, GetNullLocalizer(), dataset, dir.path(), fileName);
  }

  // Opens the fields dialog of the wizard, lets the action work on it and presses OK.
  static void EditFields(TfmDataExport* wizard, std::function<void(TfrmExportFieldsProperties*)> action) {
    // The action has to be in place before the dialog opens, because laCustomizeClick comes back
    // only after the dialog has closed.
    wizard->OnFieldsDialogShown = std::move(action);
    // Armed before the click below for the same reason: nothing after that call could press OK
    // while the dialog is up.
    WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) { dialog->GetOkButton()->click(); });
    wizard->GetOptionsController()->GetFieldsTitle()->laCustomizeClick();
    // The actions passed in capture locals of the test by reference. Clearing the hook keeps a
    // later opening from calling one whose locals are gone.
    wizard->OnFieldsDialogShown = nullptr;
  }

  // Compares names exactly and gives nullptr when none matches. The callers use the result without
  // a check, so a misspelt name crashes the test instead of failing it.
  static TExportField* FieldNamed(TfrmExportFieldsProperties* frame, const QString& name) {
    for (TExportField* field : frame->Fields())
      if (field->GetName() == name) return field;
    return nullptr;
  }

};

}  // namespace

// Gives the wizard a name with a date placeholder, lets it export, and checks three results: the
// name on disk, the file handed to the desktop, and the absence of a message.
TEST_F(DataExportWizardTest, ATimestampedNameAndOpenFileAfterTheExport) {
  // Has to exist before the export starts, since the list it keeps is compared after the run.
  OpenedFiles opened;
  auto wizard = NewWizard(data->GetNativeDataset(), 2, QStringLiteral("%ts:yyyy_mm_dd%_t.json"));
  // The extension picks JSON although a placeholder stands in front of it.
  EXPECT_EQ(wizard->GetExportType(), 17);
  wizard->GetAfterExportOptions()->GetShowFileBox()->setChecked(true);
  wizard->show();
  wizard->GetExportAction()->trigger();
  // The two date masks differ in the month: the wizard takes mm, while in Qt's format mm means
  // minutes and MM the month. On 29 February 2024 both give 2024_02_29_t.json.
  const QString file =
      dir.filePath(QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral("_t.json"));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(wizard->GetModalResult(), mrOk);
  // Opened by the desktop, no message.
  EXPECT_EQ(opened.Files, QStringList{file});
  EXPECT_TRUE(prompts.Asked().isEmpty());
}

// Walks one wizard through all eighteen formats and compares what it enables with a table, then
// types file names to see which extensions change the format. The cases run on the same wizard, so
// each one also checks that the state of the format before it is gone.
TEST_F(DataExportWizardTest, ThePagesFollowTheChosenFormat) {
  auto wizard = NewWizard(data->GetNativeDataset(), 2, QStringLiteral("out.xls"));
  TfrmExportType* types = wizard->GetGeneralOptions()->GetTypeFrame();
  auto* encoding = wizard->GetGeneralOptions()->GetDestinationFrame()->GetEncodingFrame()->GetComboBox();
  TfrmExportOptionsController* options = wizard->GetOptionsController();
  struct TCase {
    // The value of TDataExportType, which is also what GetExportType answers. A row's position in
    // the table plays no part.
    int Code;
    // These follow the order of the columns in the table below; the rows are filled by position,
    // so a flag added in the middle shifts the rest.
    bool Encoding, HeaderFooter, FormatOptions, Widths, Alignments;
    const char* Extension;
  };
  // The format table: text-file encoding, header and footer, an options dialog, and the fields
  // dialog's width and alignment columns.
  const TCase cases[] = {
      {0, false, true, true, true, false, "xls"},     {1, false, true, true, true, false, "xlsx"},
      {2, false, true, false, false, false, "mdb"},   {3, false, true, true, false, false, "doc"},
      {4, false, true, true, false, false, "docx"},   {5, false, true, true, true, true, "rtf"},
      {6, true, true, true, false, true, "html"},     {7, false, true, true, true, true, "pdf"},
      {8, true, true, true, true, true, "txt"},       {9, true, true, true, false, false, "csv"},
      {10, true, false, false, false, false, "dif"},  {11, true, false, false, false, false, "slk"},
      {12, false, true, false, false, false, "tex"},  {13, true, false, true, false, false, "xml"},
      {14, false, false, false, false, false, "dbf"}, {15, false, true, true, false, false, "ods"},
      {16, false, true, true, false, false, "odt"},   {17, true, false, false, false, false, "json"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    // Chosen as a user does: the radio item, or "Other" and the list item.
    const int radio = int(TfrmExportType::RadioCodes().indexOf(c.Code));
    // indexOf gives -1 for a format that has no radio item of its own; those are reached through
    // the list.
    if (radio >= 0) {
      types->ClickItem(radio);
    } else {
      // Item 6 is "Other". It is clicked first, then the list entry is picked by its position in
      // OtherCodes, not by the format's code.
      types->ClickItem(6);
      types->PickOther(int(TfrmExportType::OtherCodes().indexOf(c.Code)));
    }
    EXPECT_EQ(wizard->GetExportType(), c.Code);
    EXPECT_EQ(encoding->isEnabled(), c.Encoding);
    EXPECT_EQ(options->GetHeaderAndFooterTitle()->isEnabled(), c.HeaderFooter);
    EXPECT_EQ(options->GetFormatOptionsTitle()->isEnabled(), c.FormatOptions);
    // The title carries the name of the chosen format; trimmed drops the blanks around it before
    // the comparison.
    EXPECT_EQ(options->GetFormatOptionsTitle()->GetCaption().trimmed(), GetExportTypeName(TDataExportType(c.Code)));
    // Choosing a format replaces the extension and keeps the base name: "out.xls" becomes
    // "out.xlsx" for code 1 and "out.csv" for code 9.
    EXPECT_TRUE(wizard->GetGeneralOptions()->GetFileName().endsWith(QStringLiteral("out.") + c.Extension));
    // Filled by the action while the dialog is open and compared after it has closed. Had the
    // action not run, both would stay false and the formats with these columns would fail.
    bool widths = false, alignments = false;
    EditFields(wizard.get(), [&](TfrmExportFieldsProperties* frame) {
      widths = frame->IsWidthColumnVisible();
      alignments = frame->IsAlignmentColumnVisible();
    });
    EXPECT_EQ(widths, c.Widths);
    EXPECT_EQ(alignments, c.Alignments);
  }

  // Without a file name nothing goes on, on any page; a typed extension picks its format.
  wizard->show();
  // The buttons are checked on all three pages because a missing name has to hold back the export
  // wherever the user stands.
  wizard->GetGeneralOptions()->SetFileName(QString());
  for (int page = 0; page < 3; ++page) {
    wizard->GetPageControl()->SetActivePageIndex(page);
    EXPECT_FALSE(wizard->GetNextAction()->isEnabled()) << page;
    EXPECT_FALSE(wizard->GetExportAction()->isEnabled()) << page;
  }
  wizard->GetPageControl()->SetActivePageIndex(0);
  // The loop above ended on JSON, so the 7 expected next can come only from the typed .pdf.
  wizard->GetGeneralOptions()->SetFileName(QStringLiteral("/tmp/report.pdf"));
  EXPECT_EQ(wizard->GetExportType(), 7);
  EXPECT_TRUE(wizard->GetNextAction()->isEnabled());
  EXPECT_TRUE(wizard->GetExportAction()->isEnabled());
  // None of these endings picks a format, not even .accdb and .htm, which are close to the known
  // mdb and html. The PDF choice from the step before stays.
  for (const char* name : {"/tmp/report.accdb", "/tmp/report.htm", "/tmp/report"}) {
    wizard->GetGeneralOptions()->SetFileName(QString::fromLatin1(name));
    EXPECT_EQ(wizard->GetExportType(), 7) << name;
  }
  // Upper case on purpose: the extension is matched without regard to case, so the format moves
  // from 7 to 9.
  wizard->GetGeneralOptions()->SetFileName(QStringLiteral("/tmp/report.CSV"));
  EXPECT_EQ(wizard->GetExportType(), 9);
  SaveGrab(wizard.get(), QStringLiteral("data-export-wizard-format"));
  wizard->GetPageControl()->SetActivePageIndex(1);
  SaveGrab(wizard.get(), QStringLiteral("data-export-wizard-options"));
  wizard->GetPageControl()->SetActivePageIndex(2);
  SaveGrab(wizard.get(), QStringLiteral("data-export-wizard-finish"));
  EXPECT_EQ(wizard->GetHelpContextId(), 40020);
}

// One wizard saves its choices to a file and a second one loads them. The second wizard starts
// from other settings, so what it shows afterwards has come from the file. Two broken files then
// have to leave it as it was.
TEST_F(DataExportWizardTest, TheFieldsChoiceAndOrderSurviveAConfigurationFile) {
  const QString config = dir.filePath(QStringLiteral("orders.ecf"));
  {
    // The first wizard lives in this block alone and is destroyed before the second is made, so
    // the configuration file is the sole link between them.
    auto wizard = NewWizard(data->GetNativeDataset(), 2, QStringLiteral("out.txt"));
    EditFields(wizard.get(), [&](TfrmExportFieldsProperties* frame) {
      // First opening: every field but the binary one, captions the labels, widths limited.
      QStringList names, included;
      for (TExportField* field : frame->Fields()) {
        names << field->GetName();
        if (frame->IsFieldIncluded(field)) included << field->GetName();
        EXPECT_GE(field->Width, 5);
        EXPECT_LE(field->Width, 100);
        EXPECT_EQ(field->Caption, field->GetName());
      }
      EXPECT_EQ(names, (QStringList{"id", "name", "picture", "amount"}));
      EXPECT_EQ(included, (QStringList{"id", "name", "amount"}));
      // The numeric field starts with alignment 1; the 2 set on name further down is written out
      // as "Center".
      EXPECT_EQ(FieldNamed(frame, QStringLiteral("amount"))->Alignment, 1);
      // amount first, then name; id left out; a caption of its own for name.
      frame->MoveField(FieldNamed(frame, QStringLiteral("amount")), -3);
      // Moving amount by -3 turned id, name, picture, amount into amount, id, name, picture.
      // Without id and the unticked picture, amount and name remain, in that order.
      frame->SetFieldIncluded(FieldNamed(frame, QStringLiteral("id")), false);
      TExportField* name = FieldNamed(frame, QStringLiteral("name"));
      name->Caption = QStringLiteral("Name → Ünïcode");
      name->Alignment = 2;
      // Caption and Alignment were written straight into the field, past the grid, so the frame
      // has to be told that the row changed.
      frame->RefreshField(name);
      frame->resize(560, 300);
      SaveGrab(frame, QStringLiteral("export-fields-properties"));
    });
    // Read after the dialog was closed with OK: the engine's options now hold the choice as lists
    // of names and of name=value lines.
    TExportFieldOptions* fields = wizard->GetEngine()->FieldOptions();
    EXPECT_EQ(fields->Fields, (QStringList{"amount", "name"}));
    EXPECT_TRUE(fields->Captions.contains(QStringLiteral("name=Name → Ünïcode")));
    EXPECT_TRUE(fields->Alignments.contains(QStringLiteral("name=Center")));
    wizard->GetConstraintOptions()->GetExportOnlyButton()->setChecked(true);
    // Zero together with "export only" is an edge value: it has to come back from the file as 0
    // with the button still checked, not be taken as no limit.
    wizard->GetConstraintOptions()->GetRecCountEdit()->setValue(0);
    wizard->GetGeneralOptions()->SetEncoding(int(teUTF8));
    // Saved through the tools menu's command and its file dialog.
    prompts.Push(TPromptReply::ChooseFile(config));
    // The reply was queued first because the command asks for the file name while trigger is still
    // running.
    wizard->GetSaveTemplateAction()->trigger();
    // ASSERT and not EXPECT, as the lines below take the first entry of the list, which an empty
    // list does not have.
    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_EQ(prompts.Asked().first().File.Filter,
              QStringLiteral("Export configuration files (*.ecf)|*.ecf|All Files (*.*)|*.*"));
    EXPECT_TRUE(prompts.Asked().first().File.OverwritePrompt);
    ASSERT_TRUE(QFile::exists(config));
  }
  // Without an extension the wizard starts with the first format this platform writes.
  auto wizard = NewWizard(data->GetNativeDataset(), 2, QStringLiteral("out"));
  // Format 0 is taken where it has a writer, otherwise format 1. Neither is 8, so the load below
  // has something to change.
  EXPECT_EQ(wizard->GetExportType(), ExportTypeHasWriter(0) ? 0 : 1);
  wizard->LoadTemplateFile(config);
  // The first wizard was opened on "out.txt", which is format 8.
  EXPECT_EQ(wizard->GetExportType(), 8);
  EXPECT_TRUE(wizard->GetConstraintOptions()->GetExportOnlyButton()->isChecked());
  EXPECT_EQ(wizard->GetConstraintOptions()->GetRecCountEdit()->value(), 0);
  EXPECT_EQ(wizard->GetGeneralOptions()->GetEncoding(), int(teUTF8));
  EditFields(wizard.get(), [&](TfrmExportFieldsProperties* frame) {
    QStringList names, included;
    for (TExportField* field : frame->Fields()) {
      names << field->GetName();
      if (frame->IsFieldIncluded(field)) included << field->GetName();
    }
    // The included fields come first in their saved order, then the others in the order of the
    // dataset. So id stands behind name here, although it stood before it when the file was saved.
    EXPECT_EQ(names, (QStringList{"amount", "name", "id", "picture"}));
    EXPECT_EQ(included, (QStringList{"amount", "name"}));
    EXPECT_EQ(FieldNamed(frame, QStringLiteral("name"))->Caption, QStringLiteral("Name → Ünïcode"));
    EXPECT_EQ(FieldNamed(frame, QStringLiteral("name"))->Alignment, 2);
    // Unchecking every field leaves the lists empty: every field is exported again.
    frame->GetExcludeAllAction()->trigger();
  });
  // An empty list means no restriction. The captions have to go as well, or they would name fields
  // that are no longer listed.
  EXPECT_TRUE(wizard->GetEngine()->FieldOptions()->Fields.isEmpty());
  EXPECT_TRUE(wizard->GetEngine()->FieldOptions()->Captions.isEmpty());

  // A file that cannot be read changes nothing.
  EXPECT_ANY_THROW(wizard->LoadTemplateFile(dir.filePath(QStringLiteral("missing.ecf"))));
  EXPECT_EQ(wizard->GetExportType(), 8);
  // Nor does a file cut short: it fails naming the file, where it loaded the options before the cut.
  QFile whole(config);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const QString cut = dir.filePath(QStringLiteral("cut.ecf"));
  QFile part(cut);
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  // Keeps what stands before the data_formats element, so the copy begins like a proper
  // configuration and breaks off in the middle.
  part.write(bytes.left(bytes.indexOf("<data_formats")));
  // Closing writes the buffered bytes out; the loader opens the file by name and would otherwise
  // find less than was written.
  part.close();
  // The saved file holds UTF-8. With UTF-16 set here, options taken over before the cut was
  // noticed would show in the last check.
  wizard->GetGeneralOptions()->SetEncoding(int(teUTF16));
  try {
    wizard->LoadTemplateFile(cut);
    // Reached only when the load did not throw.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(cut)) << e.Message().toStdString();
  }
  EXPECT_EQ(wizard->GetExportType(), 8);
  EXPECT_EQ(wizard->GetGeneralOptions()->GetEncoding(), int(teUTF16));
}

// Runs two wizards to the two ends that are not a success: a cancelled run closes the wizard,
// while a failed one leaves it open. The second wizard's progress frame then serves to check the
// texts and the height.
TEST_F(DataExportWizardTest, AStoppedRunAndAFailedOne) {
  // Stopped after the second record: "Aborted", no file, no success message, the wizard closes
  // with Cancel.
  auto wizard = NewWizard(data->GetNativeDataset(), 0, QStringLiteral("stopped.csv"));
  // The handler already set on the engine is kept and called from the new one, so the usual work
  // for a record still happens while the test listens in.
  auto handler = wizard->GetEngine()->OnExportedRecord;
  // A plain pointer for the lambda, because the wizard itself owns the engine run in which the
  // lambda is called.
  TfmDataExport* running = wizard.get();
  wizard->GetEngine()->OnExportedRecord = [handler, running](TExportEngine* engine, int record) {
    handler(engine, record);
    if (record == 1) running->Cancel();
  };
  wizard->show();
  wizard->GetExportAction()->trigger();
  EXPECT_TRUE(wizard->WasAborted());
  EXPECT_EQ(wizard->GetProgressFrame()->GetProgressCaption(), QStringLiteral("Aborted"));
  EXPECT_EQ(wizard->GetModalResult(), mrCancel);
  // The file was begun before the stop, so its absence shows that a cancelled run does not leave
  // part of an export behind.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stopped.csv"))));
  // Any prompt at all fails the test, and its text is put into the failure.
  for (const TAskedPrompt& asked : prompts.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
  for (const TAskedPrompt& asked : prompts.Asked())
    EXPECT_FALSE(asked.Dialog.GetContent().contains(QStringLiteral("successfully")));
  // The total passed was 0, so the label shows the bare number without "of".
  EXPECT_EQ(wizard->GetProgressFrame()->GetExportedLabel()->text(), QStringLiteral("1"));

  // A folder that does not exist: the error is shown, the wizard stays open with its options.
  prompts.ClearAsked();
  auto failing = NewWizard(data->GetNativeDataset(), 1000, QStringLiteral("x.csv"));
  // The folders are missing inside the temporary directory, so the failure does not depend on what
  // the machine has elsewhere.
  failing->GetGeneralOptions()->SetFileName(dir.filePath(QStringLiteral("no/such/folder/x.csv")));
  failing->show();
  failing->GetExportAction()->trigger();
  // A failure is told apart from a cancel: WasAborted stays false and the window stays up.
  EXPECT_FALSE(failing->WasAborted());
  EXPECT_TRUE(failing->isVisible());
  ASSERT_FALSE(prompts.Asked().isEmpty());
  EXPECT_EQ(prompts.Asked().first().Dialog.GetIcon(), TTaskDialogIcon::Error);

  // The exported count with and without a total.
  TfrmExportProgress* progress = failing->GetProgressFrame();
  progress->SetExported(5, 1000);
  EXPECT_EQ(progress->GetExportedLabel()->text(), QStringLiteral("5 of 1000"));
  // The last argument is the time in milliseconds. 1500 is cut to one whole second, and the speed
  // shown for 3000 rows is 3000 a second, not the 2000 that 1.5 seconds would give.
  progress->UpdateProgress(3000, nullptr, 1500);
  EXPECT_EQ(progress->GetSpeedLabel()->text(), QStringLiteral("3000 rows/sec"));
  EXPECT_EQ(progress->GetTimeLabel()->text(), QStringLiteral("0:00:01"));
  // 3723000 ms are 3723 seconds: 3600 for the hour, 120 for two minutes and 3 left over. 3000 rows
  // in that time are less than one a second, shown as 0.
  progress->UpdateProgress(3000, nullptr, 3723000);
  EXPECT_EQ(progress->GetTimeLabel()->text(), QStringLiteral("1:02:03"));
  EXPECT_EQ(progress->GetSpeedLabel()->text(), QStringLiteral("0 rows/sec"));
  // Showing the data source adds height. It is shown twice and hidden once, so a second call that
  // added height again would leave the frame taller than it began.
  const int height = progress->height();
  progress->SetDataSourceVisible(true);
  EXPECT_GT(progress->height(), height);
  progress->SetDataSourceVisible(true);
  progress->SetDataSourceVisible(false);
  EXPECT_EQ(progress->height(), height);
}

// Sends the same three rows through both formats and reads the files back. The values are chosen
// to break easily: more digits than a double can hold, quotes and commas, text outside Latin, and
// nulls in different columns.
TEST_F(DataExportWizardTest, APostgreSQLTableGoesToCSVAndXLSXWithTheChosenFieldsInTheirOrder) {
  // The skip leaves the test before anything is created on a server.
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  // A database of this executable's own: other test executables refresh the shared one whole.
  auto pg = ConnectOwnPostgreSQLDatabase(QStringLiteral("_exchange_gui"));
  // Removes what an earlier run left behind; a failed ASSERT below returns before the drop at the
  // end.
  pg->ExecSQL(QStringLiteral("drop schema if exists wizard_export cascade"));
  pg->ExecSQL(QStringLiteral("create schema wizard_export"));
  pg->ExecSQL(QStringLiteral(
      "create table wizard_export.orders (id integer, customer text, amount numeric(38,12), ordered date, "
      "shipped timestamp(3), note varchar(40))"));
  // The first amount has 26 digits before the point and 12 after it, the full 38 of the column. A
  // double keeps about 16, so a detour through one would show in the result.
  pg->ExecSQL(QStringLiteral(
      "insert into wizard_export.orders values "
      "(1, 'Müller & Søn, \"Zürich\"', 12345678901234567890123456.123456789012, '2024-02-29', "
      "'2024-03-01 23:59:59.123', 'first'), "
      "(2, '東京 ☃', -0.000000000001, '1999-12-31', null, null), "
      "(3, null, null, null, '2000-01-01 00:00:00', 'third')"));

  for (const auto& [code, reader] : {std::pair{9, "csv"}, std::pair{1, "xlsx"}}) {
    SCOPED_TRACE(reader);
    // Opened anew for each format, so that the second export does not depend on where the first
    // left its cursor.
    auto d = OpenDataset(pg.get(), QStringLiteral("select * from wizard_export.orders order by id"));
    auto wizard = NewWizard(d->GetNativeDataset(), 3, QStringLiteral("orders"));
    PlainFormats(*wizard->GetEngine());
    TfrmExportType* types = wizard->GetGeneralOptions()->GetTypeFrame();
    types->ClickItem(int(TfrmExportType::RadioCodes().indexOf(code)));
    // A format without a radio item would have passed -1 to ClickItem; this stops the pass before
    // it exports in the wrong format.
    ASSERT_EQ(wizard->GetExportType(), code);
    const QString file = dir.filePath(QStringLiteral("orders.") + QString::fromLatin1(reader));
    // "orders" had no extension, and choosing the format added it.
    EXPECT_EQ(wizard->GetGeneralOptions()->GetFileName(), file);
    // The encoding box is enabled for CSV and disabled for XLSX, as the format table above says.
    if (code == 9) wizard->GetGeneralOptions()->SetEncoding(int(teUTF8));
    // Fields: amount, shipped, ordered, customer, note; id left out.
    EditFields(wizard.get(), [&](TfrmExportFieldsProperties* frame) {
      frame->SetFieldIncluded(FieldNamed(frame, QStringLiteral("id")), false);
      frame->MoveField(FieldNamed(frame, QStringLiteral("amount")), -2);
      frame->MoveField(FieldNamed(frame, QStringLiteral("shipped")), -3);
      // The grid's own keys move the current row too.
      frame->GetController()->LocateObject(FieldNamed(frame, QStringLiteral("ordered")));
      // From id, customer, amount, ordered, shipped, note the first move gives amount, id,
      // customer, ordered, shipped, note. The second puts shipped behind amount. Moving ordered up
      // one row then sets it before customer, and with id left out the order is the one checked
      // below.
      frame->GetMoveUpAction()->trigger();
    });
    ASSERT_EQ(wizard->GetEngine()->FieldOptions()->Fields,
              (QStringList{"amount", "shipped", "ordered", "customer", "note"}));
    wizard->GetPageControl()->SetActivePageIndex(2);
    wizard->show();
    // The second pass would otherwise count the message of the first.
    prompts.ClearAsked();
    wizard->GetExportAction()->trigger();
    EXPECT_FALSE(wizard->WasAborted());
    EXPECT_EQ(wizard->GetModalResult(), mrOk);
    EXPECT_EQ(wizard->GetProgressFrame()->GetProgressCaption(), QStringLiteral("Finished"));
    EXPECT_EQ(wizard->GetProgressFrame()->GetExportedLabel()->text(), QStringLiteral("3 of 3"));
    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_EQ(prompts.Asked().first().Dialog.GetContent(),
              QStringLiteral("Data has been exported to file '%1' successfully.").arg(file));

    // The header row is the captions, which are the field names while nobody changes them. The
    // cells are in the order of the fields dialog, not of the table.
    Rows expected = {
        {"amount", "shipped", "ordered", "customer", "note"},
        {"12345678901234567890123456.123456789012", "2024-03-01 23:59:59.123", "2024-02-29",
         "Müller & Søn, \"Zürich\"", "first"},
        {"-0.000000000001", kNull, "1999-12-31", "東京 ☃", kNull},
        {kNull, "2000-01-01 00:00:00", kNull, kNull, "third"},
    };
    Rows actual = ReadBack(QString::fromLatin1(reader), file);
    // CSV as read here does not have to tell a null from an empty text, so both sides are brought
    // to empty. For XLSX the difference is kept and compared.
    if (code == 9)
      for (auto& rows : {&expected, &actual})
        for (auto& r : *rows)
          for (QString& c : r)
            if (c == kNull) c.clear();
    EXPECT_EQ(actual, expected) << Show(actual);
  }
  // The datasets and wizards were locals of the loop, so none of them still has the table open
  // here.
  pg->ExecSQL(QStringLiteral("drop schema wizard_export cascade"));
}

