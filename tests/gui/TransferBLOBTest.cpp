// BLOB transfer between a dataset column and one file per record, over a work table and a real
// temporary folder.
#include "GuiTestSupport.h"
#include "StringProcs.h"
#include "fruProgress.h"
#include "fuCoreDialog.h"
#include "fuOperationProgress.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uTransferBLOBController.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A work table with an integer, a text and a BLOB column. The columns are created before Open(),
// and the field pointers are kept so that tests can write and read values without looking the
// fields up by name.
struct BlobTable {
  TDataSet data;
  TField* id;
  TField* name;
  TField* blob;
  BlobTable() {
    id = CreateFieldOfType(&data, ftInteger, "ID", "Id", true);
    name = CreateWideStringField(&data, "NAME", "Name", 40, true);
    blob = CreateFieldOfType(&data, ftBlob, "PICTURE", "Picture", true);
    data.Open();
  }
  // A null QVariant leaves the BLOB field unassigned, which is how the tests get a record whose
  // BLOB is NULL. Appending moves the cursor, so the tests go back with First() before they run an
  // operation.
  void Add(int idValue, const QString& nameValue, const QVariant& bytes) {
    data.Append();
    id->SetAsInteger(idValue);
    name->SetAsString(nameValue);
    if (!bytes.isNull()) blob->SetAsBytes(bytes.toByteArray());
    data.Post();
  }
};

TEST(TransferBLOBTest, ExportWritesOneFilePerNonNullBlobInsideTheFolder) {
  QTemporaryDir temp;
  BlobTable table;
  // The length must be given because the data starts with a zero byte: without it the QByteArray
  // would end there and be empty. Three escaped bytes plus the five letters of "seven" make 8.
  table.Add(7, "seven", QByteArray("\x00\x01\xFFseven", 8));
  table.Add(8, "eight", QVariant());
  table.Add(9, "same", QByteArray("first"));
  table.Add(10, "same", QByteArray("second"));
  table.data.First();

  // With and without a trailing delimiter, into a folder that does not exist yet.
  for (const QString& folder : {temp.filePath("out/a"), temp.filePath("out/b/")}) {
    SCOPED_TRACE(folder.toStdString());
    table.data.First();
    TExportBLOBOperation operation(&table.data);
    // The tag's case matches neither the field name ID nor the label Id, so finding 7.bin below
    // shows that tags are matched without regard to case.
    operation.SetFileNameTemplate("%id%.bin");
    operation.SetFieldName("PICTURE");
    operation.SetDirectory(folder);
    int calls = 0;
    operation.SetOnProgress([&](TDataSet*) { ++calls; });
    operation.Execute();
    // Four records give four calls: record 8 is reported too, although its NULL BLOB produces no
    // file.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(table.data.Eof());
    EXPECT_EQ(LoadTextFile(QDir(folder).filePath("7.bin")), QByteArray("\x00\x01\xFFseven", 8));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("8.bin")));  // NULL is not exported
  }

  // Two records with the same name: the later one's file stays.
  table.data.First();
  TExportBLOBOperation byName(&table.data);
  byName.SetFileNameTemplate("%NAME%.dat");
  // The field name is also found in another case than the one it was created with.
  byName.SetFieldName("picture");
  byName.SetDirectory(temp.filePath("names"));
  byName.Execute();
  // Records 9 and 10 both resolve to same.dat. Record 10 is written last, so its bytes replace
  // "first".
  EXPECT_EQ(LoadTextFile(temp.filePath("names/same.dat")), "second");
}

TEST(TransferBLOBTest, FileNamesFromRecordValuesNeverLeaveTheFolder) {
  QTemporaryDir temp;
  const QString folder = temp.filePath("out");
  // Values that must not become a file name: one climbs out of the folder, one is absolute, one is
  // the parent itself, one goes down before it climbs out, and the empty one leaves no name at
  // all, since the template is nothing but the tag.
  for (const QString& value :
       {QString("../x"), QString("/tmp/abs"), QString(".."), QString("a/../../x"), QString("")}) {
    SCOPED_TRACE(value.toStdString());
    BlobTable table;
    table.Add(1, "fine", QByteArray("one"));
    table.Add(2, value, QByteArray("two"));
    table.data.First();
    TExportBLOBOperation operation(&table.data);
    operation.SetFileNameTemplate("%NAME%");
    operation.SetFieldName("PICTURE");
    operation.SetDirectory(folder);
    EXPECT_THROW(operation.Execute(), EFileError);
    // The record before the refused one keeps its file; nothing was written outside.
    EXPECT_EQ(LoadTextFile(QDir(folder).filePath("fine")), "one");
    // This is where "../x" and "a/../../x" would land. From temp/out the second goes into a, back
    // to out, then up to temp, and ends at temp/x.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("x")));
    // Execute() has to enable the controls again when it leaves by an exception, or views of the
    // dataset would stay frozen.
    EXPECT_FALSE(table.data.ControlsDisabled());
  }
  // A value with a separator that stays inside is a name inside the folder.
  BlobTable table;
  table.Add(1, "a/../inside", QByteArray("one"));
  table.data.First();
  TExportBLOBOperation operation(&table.data);
  operation.SetFileNameTemplate("%NAME%");
  operation.SetFieldName("PICTURE");
  operation.SetDirectory(folder);
  // GetFileName() resolves the template for the current record without running the transfer. The
  // path comes back normalised: "a/../inside" collapses to "inside".
  EXPECT_EQ(operation.GetFileName(), QDir(folder).filePath("inside"));
}

TEST(TransferBLOBTest, ImportLoadsMatchingFilesAndTheDefaultFile) {
  QTemporaryDir temp;
  SaveTextFile(temp.filePath("1.bin"), QByteArray("from file"));
  SaveTextFile(temp.filePath("default.bin"), QByteArray("default"));
  BlobTable table;
  table.Add(1, "a", QVariant());
  table.Add(2, "b", QByteArray("kept"));
  table.Add(3, "c", QVariant());

  // Both runs work on the same table, so the second starts from the values the first one left. The
  // reading loop ends at Eof, hence the First() at the start of a run.
  auto run = [&](const QString& defaultFile) {
    table.data.First();
    TImportBLOBOperation operation(&table.data);
    operation.SetFileNameTemplate("%ID%.bin");
    operation.SetFieldName("PICTURE");
    operation.SetDirectory(temp.path());
    operation.SetDefaultFileName(defaultFile);
    operation.Execute();
    QList<QVariant> values;
    for (table.data.First(); !table.data.Eof(); table.data.Next()) values << table.blob->GetAsVariant();
    return values;
  };
  // Without a default file, a record with no matching file is left alone: 2 keeps its bytes and 3
  // stays NULL.
  EXPECT_EQ(run(QString()), (QList<QVariant>{QByteArray("from file"), QByteArray("kept"), QVariant()}));
  // With a default file, records 2 and 3 both take it. It replaces the existing "kept" as well, so
  // it is not just a filler for NULL values.
  EXPECT_EQ(run(temp.filePath("default.bin")),
            (QList<QVariant>{QByteArray("from file"), QByteArray("default"), QByteArray("default")}));
}

// A file imported into a text column is its text: UTF-8 when its bytes are UTF-8, else one
// character per byte; no byte becomes a replacement character. Exported again, a UTF-8 text gives
// the same bytes back.
TEST(TransferBLOBTest, ImportIntoATextColumnKeepsEveryCharacterOfTheFile) {
  QTemporaryDir temp;
  TDataSet data;
  TField* id = CreateFieldOfType(&data, ftInteger, "ID", "Id", true);
  TField* memo = CreateFieldOfType(&data, ftMemo, "NOTES", "Notes", true);
  data.Open();
  for (int i : {1, 2}) {
    data.Append();
    id->SetAsInteger(i);
    data.Post();
  }
  // Not valid UTF-8: E9 would have to be followed by continuation bytes but a space comes next,
  // and FF never occurs in UTF-8. The six bytes must therefore become six characters, as
  // fromLatin1 gives below.
  SaveTextFile(temp.filePath("1.txt"), QByteArray("caf\xe9 \xff"));
  SaveTextFile(temp.filePath("2.txt"), QStringLiteral("Grüße €").toUtf8());
  data.First();
  TImportBLOBOperation operation(&data);
  operation.SetFileNameTemplate("%ID%.txt");
  operation.SetFieldName("NOTES");
  operation.SetDirectory(temp.path());
  operation.Execute();
  data.First();
  EXPECT_EQ(memo->GetAsString(), QString::fromLatin1("caf\xe9 \xff"));
  data.Next();
  EXPECT_EQ(memo->GetAsString(), u"Grüße €");
  // Reading the text column as bytes encodes it as UTF-8 again, so the bytes equal those of 2.txt.
  EXPECT_EQ(memo->GetAsBytes(), QStringLiteral("Grüße €").toUtf8());
}

TEST(TransferBLOBTest, RefusesBadParametersAndStopsWhenCancelled) {
  QTemporaryDir temp;
  BlobTable table;
  for (int i = 1; i <= 5; ++i) table.Add(i, "n", QByteArray("x"));
  table.data.First();
  TExportBLOBOperation operation(&table.data);
  operation.SetFieldName("PICTURE");
  operation.SetDirectory(temp.path());
  // A template of blanks counts as empty.
  operation.SetFileNameTemplate("  ");
  try {
    operation.Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "File name template must not be empty");
  }
  operation.SetFileNameTemplate("%ID%");
  // MISSING is no column of the table, and NAME is one but holds plain text instead of a BLOB.
  // Both are refused with the same exception class.
  for (const char* field : {"MISSING", "NAME"}) {
    operation.SetFieldName(field);
    EXPECT_THROW(operation.Execute(), EDatabaseError) << field;
  }

  operation.SetFieldName("PICTURE");
  // The same operation object is used again after the refused calls. Cancelling from the callback
  // at record 3 leaves file 2 but no file 3, so progress is reported before the record is written
  // and the cancel takes effect before that write.
  operation.SetOnProgress([&](TDataSet* data) {
    if (data->RecNo() == 3) operation.Cancel();
  });
  operation.Execute();
  EXPECT_TRUE(operation.IsCancelled());
  // A cancelled run stays on the record where it stopped.
  EXPECT_EQ(table.data.RecNo(), 3);
  EXPECT_TRUE(QFileInfo::exists(temp.filePath("2")));
  EXPECT_FALSE(QFileInfo::exists(temp.filePath("3")));
}

TEST(TransferBLOBTest, ParametersFrameChainsTagsAndGatesOk) {
  BlobTable table;
  // The label is changed before the controller is created, because the tag list offers display
  // labels, not field names.
  table.name->SetDisplayLabel("Full name");
  auto controller = TImportBLOBController::Create(&table.data, "PICTURE", GetNullLocalizer(), "/data/in");
  // The cast relies on the controller being the import one, whose parameters frame is of this
  // type.
  auto* frame = static_cast<TfrmImportBLOBParameters*>(controller->GetParametersFrame());
  EXPECT_EQ(frame->GetDirectory(), "/data/in");
  EXPECT_EQ(frame->GetFieldName(), "PICTURE");
  EXPECT_EQ(frame->txtFieldName->count(), 1);  // BLOB fields only
  EXPECT_EQ(frame->cbFileNameTemplate->itemText(1), "%Full name%");
  EXPECT_FALSE(frame->CanAccept());  // the template is empty

  // Each chosen tag goes after the text that was there when the list opened.
  for (int index : {0, 2}) {
    // The popup is opened first because that is when the frame takes the text to append to. The
    // choice is then signalled by hand: index 0 gives "%Id%", and index 2 makes it
    // "%Id%%Picture%".
    frame->cbFileNameTemplate->showPopup();
    emit frame->cbFileNameTemplate->activated(index);
    frame->cbFileNameTemplate->hidePopup();
  }
  EXPECT_EQ(frame->GetFileNameTemplate(), "%Id%%Picture%");
  // Opening and closing the list without a choice must leave the template as it was.
  frame->cbFileNameTemplate->showPopup();
  frame->cbFileNameTemplate->hidePopup();
  EXPECT_EQ(frame->GetFileNameTemplate(), "%Id%%Picture%");
  EXPECT_TRUE(frame->CanAccept());
  frame->cbDirectory->setEditText("  ");
  EXPECT_FALSE(frame->CanAccept());

  frame->edDefaultFileName->setText("/data/none.bin");
  frame->cbDirectory->setEditText("/data/other");
  // The operation is read after this call, which carries the frame's current values over to it,
  // including the directory that replaced "/data/in".
  controller->ApplyParameters();
  auto* operation = static_cast<TImportBLOBOperation*>(controller->GetOperation());
  EXPECT_EQ(operation->GetDefaultFileName(), "/data/none.bin");
  EXPECT_EQ(operation->GetDirectory(), "/data/other");
  EXPECT_EQ(operation->GetFileNameTemplate(), "%Id%%Picture%");
}

TEST(TransferBLOBTest, ExecuteTransferRunsFromTheFirstRecordAndRestoresThePosition) {
  QTemporaryDir temp;
  BlobTable table;
  table.Add(7, "seven", QByteArray("7"));
  table.Add(8, "eight", QByteArray("8"));
  table.Add(9, "nine", QByteArray("9"));
  table.data.First();
  // Record 2 is neither the first nor the last, so a run that failed to go back to it would show
  // in RecNo() below.
  table.data.Next();  // in the middle
  auto controller = TExportBLOBController::Create(&table.data, "PICTURE", GetNullLocalizer(), temp.path());

  QString caption;
  bool sawDialog = false;
  // Registered before ExecuteTransfer(), because that call does not return until the modal dialog
  // is closed.
  WhenModal<TfmCoreDialog>([&](TfmCoreDialog* dialog) {
    sawDialog = true;
    EXPECT_EQ(dialog->windowTitle(), "Export BLOBs to files");
    QTest::keyClicks(controller->GetParametersFrame()->cbFileNameTemplate->lineEdit(), "%ID%.bin");
    // Registered before OK is clicked, since the click is what opens the progress form.
    WhenModal<TfmOperationProgress>([&](TfmOperationProgress* form) {
      auto* timer = new QTimer(form);
      timer->setInterval(10);
      QObject::connect(timer, &QTimer::timeout, form, [form, timer, &caption] {
        // The form is polled until the run is over, because clicking Cancel earlier would
        // interrupt the export. On a finished form the same button closes it.
        if (!form->IsFinished()) return;
        // Stopped before the click, so that the handler does not run again while the form closes.
        timer->stop();
        caption = form->GetProgressFrame()->GetProgressCaption();
        form->GetCancelButton()->click();
      });
      timer->start();
    });
    QApplication::processEvents();  // OK follows the accept check on the next update
    dialog->GetOkButton()->click();
  });
  EXPECT_TRUE(ExecuteTransfer(controller.get()));
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(caption, "Completed");
  for (const char* name : {"7.bin", "8.bin", "9.bin"})
    EXPECT_TRUE(QFileInfo::exists(QDir(temp.path()).filePath(name)));
  EXPECT_EQ(table.data.RecNo(), 2);
  EXPECT_FALSE(table.data.ControlsDisabled());

  // Cancelling the dialog runs nothing.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(ExecuteTransfer(controller.get()));
}

}  // namespace
