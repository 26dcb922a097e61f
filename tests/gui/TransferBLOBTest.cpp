// BLOB transfer between a dataset column and one file per record, over a work table and a real
// temporary folder.
#include "StringProcs.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uTransferBLOBController.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    operation.SetFileNameTemplate("%id%.bin");
    operation.SetFieldName("PICTURE");
    operation.SetDirectory(folder);
    int calls = 0;
    operation.SetOnProgress([&](TDataSet*) { ++calls; });
    operation.Execute();
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(table.data.Eof());
    EXPECT_EQ(LoadTextFile(QDir(folder).filePath("7.bin")), QByteArray("\x00\x01\xFFseven", 8));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("8.bin")));  // NULL is not exported
  }

  // Two records with the same name: the later one's file stays.
  table.data.First();
  TExportBLOBOperation byName(&table.data);
  byName.SetFileNameTemplate("%NAME%.dat");
  byName.SetFieldName("picture");
  byName.SetDirectory(temp.filePath("names"));
  byName.Execute();
  EXPECT_EQ(LoadTextFile(temp.filePath("names/same.dat")), "second");
}

TEST(TransferBLOBTest, FileNamesFromRecordValuesNeverLeaveTheFolder) {
  QTemporaryDir temp;
  const QString folder = temp.filePath("out");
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
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("x")));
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
  EXPECT_EQ(run(QString()), (QList<QVariant>{QByteArray("from file"), QByteArray("kept"), QVariant()}));
  EXPECT_EQ(run(temp.filePath("default.bin")),
            (QList<QVariant>{QByteArray("from file"), QByteArray("default"), QByteArray("default")}));
}

TEST(TransferBLOBTest, RefusesBadParametersAndStopsWhenCancelled) {
  QTemporaryDir temp;
  BlobTable table;
  for (int i = 1; i <= 5; ++i) table.Add(i, "n", QByteArray("x"));
  table.data.First();
  TExportBLOBOperation operation(&table.data);
  operation.SetFieldName("PICTURE");
  operation.SetDirectory(temp.path());
  operation.SetFileNameTemplate("  ");
  try {
    operation.Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "File name template must not be empty");
  }
  operation.SetFileNameTemplate("%ID%");
  for (const char* field : {"MISSING", "NAME"}) {
    operation.SetFieldName(field);
    EXPECT_THROW(operation.Execute(), EDatabaseError) << field;
  }

  operation.SetFieldName("PICTURE");
  operation.SetOnProgress([&](TDataSet* data) {
    if (data->RecNo() == 3) operation.Cancel();
  });
  operation.Execute();
  EXPECT_TRUE(operation.IsCancelled());
  EXPECT_EQ(table.data.RecNo(), 3);
  EXPECT_TRUE(QFileInfo::exists(temp.filePath("2")));
  EXPECT_FALSE(QFileInfo::exists(temp.filePath("3")));
}

}  // namespace
