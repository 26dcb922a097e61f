// The data frame over real SQLite files and the PostgreSQL test server, under the offscreen
// platform: an edited cell changes exactly its row on the server (checked there), a result without
// a full key or without FROM stays read-only and says why, foreign keys offer the referenced rows
// (chosen in the grid and in the input form), detail levels follow their master, the SQL dump
// wizard gets the dump context, an image column paints its pictures, and the digest menu writes
// OpenSSL's digests.

#include "ConcurrentSaves.h"
#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "DatasetMetadata.h"
#include "LookupPicks.h"
#include "MetaFieldContainer.h"
#include "PgScratchSchema.h"
#include "SQLiteTestSupport.h"
#include "Screenshots.h"
#include "fruData.h"
#include "fruModernInfoPanel.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uDataFields.h"
#include "uEngRowWriter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

void SaveShot(QWidget* widget, const char* name) {
  QDir().mkpath(QStringLiteral("/tmp/q3data"));
  const QImage image = widget->grab().toImage();
  image.save(QStringLiteral("/tmp/q3data/") + QLatin1String(name));
  image.save(ScreenshotPath(name));
}

// The frame bound to a query of the SQLite file, with the file's catalog as metadata.
class DataFrameSlTest : public SlDatabaseFixture {
 protected:
  void OpenTables(const QString& script, const QStringList& tables) {
    Open(script);
    for (const QString& name : tables) {
      TSlTable* table = Table(name);
      ASSERT_NE(table, nullptr) << name.toStdString();
      table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
    Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database);
    Frame.reset(CreateFrame<TfrmData>(nullptr));
    Frame->resize(720, 360);
    Frame->OnShowError = [this](const QString& message) { Errors << message; };
  }
  void Bind(const QString& sql, bool isTable = false) {
    Frame->SetDataset(nullptr, nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    Dataset = Connection()->CreateDataset();
    Dataset->SetSQL(sql);
    Dataset->Open();
    Dataset->CheckError();
    Frame->SetDataset(Dataset.get(), Database, 0, 0, false, nullptr, Metadata.get(), nullptr, nullptr,
                      nullptr);
    Frame->SetIsTable(isTable);
    Frame->show();
    QApplication::processEvents();
    // Every row known to the view, as after scrolling to the end.
    Dataset->GetNativeDataset()->FetchAll();
    Frame->Grid()->GetModel()->Resync();
  }
  int Column(const char* name) { return Frame->Grid()->FindColumnOfField(QString::fromLatin1(name)); }
  // The message of the database error the action raises; empty when it raises none.
  static QString ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EDatabaseError& error) {
      return error.Message();
    }
    return {};
  }
  TField* Field(const char* name) {
    return Dataset->GetNativeDataset()->FieldByName(QString::fromLatin1(name));
  }
  void TearDown() override {
    Frame.reset();
    Dataset.reset();
  }

  std::unique_ptr<TEngDatasetMetadata> Metadata;
  TOwned<TEngDataset> Dataset;
  std::unique_ptr<TfrmData> Frame;
  QStringList Errors;
};

TEST_F(DataFrameSlTest, AnEditedCellChangesExactlyItsRowAndDeletesAndInsertsGoByTheKey) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount NUMERIC);"
                            "INSERT INTO t VALUES (1, 'same', 10), (2, 'same', 20), (3, 'other', 30);"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, name, amount, amount * 2 AS twice FROM t ORDER BY id"), true);
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  EXPECT_FALSE(Frame->IsNoPrimaryKeyWarningVisible());
  EXPECT_EQ(Frame->GetStatusText(0), u"Records fetched: 3");

  // Two rows share the name: only the row of the edited cell changes.
  Frame->Grid()->SetCellValue(1, Column("name"), QStringLiteral("changed"), true);
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || name, ',') FROM (SELECT * FROM t ORDER BY id)"),
            "1:same,2:changed,3:other");
  auto* writer = dynamic_cast<TEngTableRowWriter*>(
      static_cast<TEngNativeDataset*>(Dataset->GetNativeDataset())->GetRowWriter());
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->GetLastSQL(), u"UPDATE t SET name = :v0 WHERE id = :k1");
  // The expression column cannot be written, neither through its field nor past it.
  EXPECT_TRUE(Field("twice")->ReadOnly());
  EXPECT_TRUE(Frame->Grid()->GetColumn(Column("twice")).Info->ReadOnly);
  EXPECT_FALSE(Frame->Grid()->GetColumn(Column("name")).Info->ReadOnly);
  TDataRecord before = Dataset->GetNativeDataset()->RecordAt(0);
  TDataRecord after = before;
  after[3] = 99;
  EXPECT_THROW(writer->UpdateRow(before, after), EDatabaseError);

  // Set To NULL goes through the same road.
  Frame->Grid()->FocusCell(2, Column("amount"));
  Frame->FindAction(QStringLiteral("aSetToNull"))->trigger();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Value("SELECT ifnull(amount, 'null') FROM t WHERE id = 3"), "null");

  Frame->Grid()->FocusCell(0, Column("name"));
  Frame->OnConfirm = [](const QString& question) { return question == u"Delete record?"; };
  Frame->DeleteSelectedRecords();
  EXPECT_EQ(Value("SELECT group_concat(id, ',') FROM t"), "2,3");

  TDataSet* data = Dataset->GetNativeDataset();
  data->Append();
  Field("id")->SetAsVariant(7);
  Field("name")->SetAsVariant(QStringLiteral("new"));
  data->Post();
  EXPECT_EQ(Value("SELECT name FROM t WHERE id = 7"), "new");
}

// A cell editor opened on a BLOB, a multi-line text or a NULL and left with Enter, without a
// keystroke, changes nothing: neither the placeholder the cell shows for a BLOB, nor a re-read of
// the text, nor an empty text for NULL goes back into the field. A typed value is written whole.
TEST_F(DataFrameSlTest, LeavingAnUntouchedCellEditorOfABlobOrTextWritesNothing) {
  OpenTables(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB, note TEXT);"
                     "INSERT INTO t VALUES (1, X'00FF80C3280A0D41', 'one\ntwo\r\nthree'), (2, NULL, NULL);"
                     "INSERT INTO t VALUES (3, NULL, replace(hex(zeroblob(20000)), '0', 'x'));"),
      {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, data, note FROM t ORDER BY id"), true);
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  QTableView* view = Frame->Grid()->GetView();
  // Opens the cell's editor, lets the user act on it, then does what Enter does: the delegate hands
  // the editor's value to the model and closes it; a row left in edit mode is posted.
  auto editCell = [&](int row, const char* name, const std::function<void(QLineEdit*)>& act) {
    const QModelIndex index = view->model()->index(row, Column(name));
    view->setCurrentIndex(index);
    view->edit(index);
    auto* line = qobject_cast<QLineEdit*>(view->indexWidget(index));
    ASSERT_NE(line, nullptr);
    act(line);
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, line));
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, line),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    TDataSet* data = Dataset->GetNativeDataset();
    if (data->State() == dsEdit) data->Post();
  };
  for (int row : {0, 1})
    for (const char* name : {"data", "note"}) {
      SCOPED_TRACE(std::string(name) + " in row " + std::to_string(row));
      editCell(row, name, [](QLineEdit*) {});
      EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    }
  EXPECT_EQ(Value("SELECT hex(data) FROM t WHERE id = 1"), "00FF80C3280A0D41");
  EXPECT_EQ(Value("SELECT typeof(data) FROM t WHERE id = 1"), "blob");
  EXPECT_EQ(Value("SELECT note = 'one' || char(10) || 'two' || char(13, 10) || 'three' FROM t WHERE id = 1"),
            "1");
  EXPECT_EQ(Value("SELECT typeof(data) || ',' || typeof(note) FROM t WHERE id = 2"), "null,null");

  // A typed value is written.
  editCell(1, "note", [](QLineEdit* line) { QTest::keyClicks(line, QStringLiteral("typed")); });
  EXPECT_EQ(Value("SELECT note FROM t WHERE id = 2"), "typed");

  // A text longer than a line editor holds by default is edited whole, not cut at its limit.
  editCell(2, "note", [](QLineEdit* line) {
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("!"));
  });
  EXPECT_EQ(Value("SELECT length(note) || ' ' || substr(note, -2) FROM t WHERE id = 3"), "40001 x!");

  // Bytes typed as text take one character per byte: a character beyond one byte is refused and
  // named, never stored as "?".
  editCell(0, "data", [](QLineEdit* line) {
    line->selectAll();
    line->insert(QStringLiteral("\u20ac1"));  // as typed: QTest types ASCII only
  });
  EXPECT_EQ(Value("SELECT hex(data) FROM t WHERE id = 1"), "00FF80C3280A0D41");
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(u"data")) << Errors[0].toStdString();
}

// Copying rows or a cell of a binary column puts the bytes on the clipboard as hexadecimal digits
// after "0x": never the "(BLOB)" the cell shows, nor one character per byte (where a 0 byte cuts
// the text short in most programs pasted into, and other bytes turn into unrelated letters). Text
// columns are copied as their text, NULL as the grid shows it.
TEST_F(DataFrameSlTest, CopiedRowsAndCellsOfABinaryColumnGiveTheBytesNotAPlaceholder) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB, note TEXT);"
                            "INSERT INTO t VALUES (1, X'00FF80C3280A41', 'caf\u00e9'), (2, NULL, 'x');"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, data, note FROM t ORDER BY id"), true);
  TfrmcxGrid* grid = Frame->Grid();
  QClipboard* clipboard = QApplication::clipboard();
  grid->FocusCell(0, Column("data"));
  Frame->CopyToClipboard();
  EXPECT_EQ(clipboard->text(), QStringLiteral("1\t0x00FF80C3280A41\tcaf\u00e9"));
  Frame->findChild<QAction*>(QStringLiteral("aCopyCellValue"))->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("0x00FF80C3280A41"));
  grid->SelectAll();
  Frame->CopyToClipboard();
  EXPECT_EQ(clipboard->text(), QStringLiteral("1\t0x00FF80C3280A41\tcaf\u00e9\n2\t\tx"));
}

TEST_F(DataFrameSlTest, TheNavigatorsBookmarkFindsItsRecordAfterRowsGoAndSaysWhenItIsGone) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                            "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd');"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, name FROM t ORDER BY id"), true);
  auto* save = Frame->findChild<QAction*>(QStringLiteral("nbSavebookmark"));
  auto* go = Frame->findChild<QAction*>(QStringLiteral("nbGotobookmark"));
  ASSERT_TRUE(save && go);
  TDataSet* data = Dataset->GetNativeDataset();
  const auto focusedId = [&] { return data->FieldByName(QStringLiteral("id"))->Value().toInt(); };

  go->trigger();  // nothing bookmarked yet: nothing happens
  Frame->Grid()->FocusCell(2, Column("name"));
  save->trigger();
  Frame->Grid()->FocusCell(0, Column("name"));
  go->trigger();
  EXPECT_EQ(focusedId(), 3);

  // A row before it deleted: the bookmark follows its record, not its old place.
  Frame->OnConfirm = [](const QString&) { return true; };
  Frame->Grid()->FocusCell(0, Column("name"));
  Frame->DeleteSelectedRecords();
  Frame->Grid()->FocusCell(0, Column("name"));
  go->trigger();
  EXPECT_EQ(focusedId(), 3);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();

  // The record itself deleted: said, and the focus stays where it is.
  Frame->DeleteSelectedRecords();
  Frame->Grid()->FocusCell(0, Column("name"));
  go->trigger();
  EXPECT_EQ(focusedId(), 2);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("The bookmarked record is no longer in the data set")});

  // Refreshing reads new records: the old bookmark is dropped, not matched by chance.
  Errors.clear();
  Frame->Grid()->FocusCell(1, Column("name"));
  save->trigger();
  Frame->findChild<QAction*>(QStringLiteral("nbRefresh"))->trigger();
  data = Frame->Grid()->GetDataSet();
  Frame->Grid()->FocusCell(0, Column("name"));
  go->trigger();
  EXPECT_EQ(data->FieldByName(QStringLiteral("id"))->Value().toInt(), 2);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(DataFrameSlTest, ARowChangedOnTheServerSinceItWasReadIsNotOverwritten) {
  OpenTables(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a');"),
      {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT * FROM t"));
  Connection()->ExecSQL(QStringLiteral("DELETE FROM t WHERE id = 1"));
  TDataSet* data = Dataset->GetNativeDataset();
  data->Edit();
  Field("name")->SetAsVariant(QStringLiteral("b"));
  try {
    data->Post();
    FAIL() << "no error";
  } catch (const EDatabaseError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("was not found"))) << error.Message().toStdString();
  }
  // The edit is kept for the user to decide.
  EXPECT_EQ(data->State(), dsEdit);
  data->Cancel();
  EXPECT_EQ(Value("SELECT count(*) FROM t"), "0");
}

// Another session changed the row between the read and the save: a column this edit changes that
// no longer holds the value read is not overwritten (the save is refused, naming the table, the
// key and the column, and the edit stays pending); a change to a column the edit leaves alone is
// kept, and values that compare badly in SQL (a REAL, a BLOB, NULL) still find their row.
TEST_F(DataFrameSlTest, AColumnAnotherSessionChangedSinceTheReadIsNotOverwritten) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, r REAL, b BLOB, note TEXT);"
                            "INSERT INTO t VALUES (1, 'a', 0.1, x'00ff', NULL);"),
             {QStringLiteral("t")});
  auto other = MakeOwned<TSlConnection>();
  other->SetDatabase(Path(QStringLiteral("main.db")));
  other->Connect();
  const char* row = "SELECT name || '|' || r || '|' || hex(b) || '|' || ifnull(note, 'null') FROM t";
  struct Case {
    const char* other;  // what the other session runs after the read
    const char* field;  // the column edited here
    QVariant value;
    bool refused;
    const char* after;
  };
  const Case cases[] = {
      {"UPDATE t SET name = 'theirs'", "name", QStringLiteral("mine"), true, "theirs|0.1|00FF|null"},
      {"UPDATE t SET note = 'theirs'", "note", QStringLiteral("mine"), true, "a|0.1|00FF|theirs"},
      {"UPDATE t SET b = x'01'", "b", QByteArray("\x02", 1), true, "a|0.1|01|null"},
      {"UPDATE t SET r = 0.2", "r", 0.3, true, "a|0.2|00FF|null"},
      {"UPDATE t SET note = 'theirs'", "name", QStringLiteral("mine"), false, "mine|0.1|00FF|theirs"},
      {"UPDATE t SET name = 'x'", "r", 0.3, false, "x|0.3|00FF|null"},
      {"UPDATE t SET name = 'x'", "b", QByteArray("\x02", 1), false, "x|0.1|02|null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.other) + " / " + c.field);
    Connection()->ExecSQL(QStringLiteral("UPDATE t SET name = 'a', r = 0.1, b = x'00ff', note = NULL"));
    Bind(QStringLiteral("SELECT * FROM t"), true);
    other->ExecSQL(QString::fromLatin1(c.other));
    TDataSet* data = Dataset->GetNativeDataset();
    data->Edit();
    Field(c.field)->SetAsVariant(c.value);
    const QString error = ErrorOf([&] { data->Post(); });
    if (c.refused) {
      EXPECT_TRUE(error.contains(QStringLiteral("changed by another session")) &&
                  error.contains(QStringLiteral("t")) && error.contains(QStringLiteral("id = 1")) &&
                  error.contains(QLatin1String(c.field)))
          << error.toStdString();
      // The edit stays for the user to decide.
      EXPECT_EQ(data->State(), dsEdit);
      data->Cancel();
    } else {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    EXPECT_EQ(Value(QString::fromLatin1(row)), c.after);
  }
}

// Another connection holds the database's write lock while the grid saves. One that ends its
// transaction within the busy time-out is waited for, and the change it committed is then seen and
// not overwritten; one that keeps the lock makes the save fail naming the table and the row, with
// nothing written. Before, the save either failed at once ("database is locked") or, between its
// check and its UPDATE, let the other connection's change be overwritten.
TEST_F(DataFrameSlTest, ASaveWhileAnotherConnectionHoldsTheWriteLockWaitsThenRefusesOrFailsClearly) {
  OpenTables(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a');"),
      {QStringLiteral("t")});
  auto other = MakeOwned<TSlConnection>();
  other->SetDatabase(Path(QStringLiteral("main.db")));
  other->Connect();
  Bind(QStringLiteral("SELECT * FROM t"), true);
  other->ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
  other->ExecSQL(QStringLiteral("UPDATE t SET name = 'theirs'"));
  TDataSet* data = Dataset->GetNativeDataset();
  QString error = PostWhileAnotherSessionCommits(data, QStringLiteral("name"), QStringLiteral("mine"),
                                                 [&] { other->ExecSQL(QStringLiteral("COMMIT")); });
  EXPECT_TRUE(error.contains(QStringLiteral("changed by another session"))) << error.toStdString();
  data->Cancel();
  EXPECT_EQ(Value("SELECT name FROM t"), "theirs");
  EXPECT_FALSE(Connection()->InTransaction());

  Bind(QStringLiteral("SELECT * FROM t"), true);
  other->ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
  data = Dataset->GetNativeDataset();
  data->Edit();
  Field("name")->SetAsVariant(QStringLiteral("mine"));
  error = ErrorOf([&] { data->Post(); });
  other->ExecSQL(QStringLiteral("ROLLBACK"));
  EXPECT_TRUE(error.contains(QStringLiteral("nothing was written")) &&
              error.contains(QStringLiteral("id = 1")) && error.contains(QStringLiteral("locked")))
      << error.toStdString();
  EXPECT_EQ(data->State(), dsEdit);
  EXPECT_FALSE(Connection()->InTransaction());
  // Once the lock is gone the same edit saves.
  data->Post();
  EXPECT_EQ(Value("SELECT name FROM t"), "mine");
}

// A trigger moves the saved row to another key, so the save's read-back finds no row: the save
// stays (the server took it and changed one row), and the grid says that what the server holds
// could not be read back instead of showing the typed values as if they were stored.
TEST_F(DataFrameSlTest, ASavedRowThatCannotBeReadBackIsKeptAndSaysSo) {
  OpenTables(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'a');"
                     "CREATE TRIGGER t_move AFTER UPDATE OF name ON t"
                     " BEGIN UPDATE t SET id = id + 100 WHERE id = new.id; END;"),
      {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT * FROM t"));
  TDataSet* data = Dataset->GetNativeDataset();
  data->Edit();
  Field("name")->SetAsVariant(QStringLiteral("b"));
  data->Post();
  QApplication::processEvents();
  EXPECT_EQ(data->State(), dsBrowse);
  EXPECT_EQ(Value("SELECT id || name FROM t"), "101b");
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("could not be read back")) && Errors[0].contains(u"id = 1"))
      << Errors[0].toStdString();
}

// A value the server stores in another form than typed (a NUMERIC typed with a trailing zero, a
// number typed into a TEXT column of a table read as text) is edited again without being taken for
// another session's change.
TEST_F(DataFrameSlTest, AValueStoredInAnotherFormThanTypedCanBeEditedAgain) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, amount NUMERIC, n INTEGER, r REAL);"
                            "INSERT INTO t VALUES (1, 1, 1, 1);"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT * FROM t"), true);
  TDataSet* data = Dataset->GetNativeDataset();
  const struct {
    const char* field;
    QVariant first, second;
  } cases[] = {{"amount", QStringLiteral("10.50"), QStringLiteral("11")},
               {"amount", QStringLiteral("1e2"), QStringLiteral("12")},
               {"n", QStringLiteral("007"), QStringLiteral("8")},
               {"r", QStringLiteral("0.10"), QStringLiteral("0.2")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    for (const QVariant& value : {c.first, c.second}) {
      data->Edit();
      Field(c.field)->SetAsVariant(value);
      EXPECT_EQ(ErrorOf([&] { data->Post(); }), QString());
      if (data->State() != dsBrowse) data->Cancel();
    }
  }
  EXPECT_EQ(Value("SELECT amount || '|' || n || '|' || r FROM t"), "12|8|0.2");
}

// Deleting several rows stops at the first one the server refuses, and the message tells how many
// of the selected rows went before it, so a partial delete is never taken for none or for all.
TEST_F(DataFrameSlTest, AMultiRowDeleteThatFailsPartWaySaysHowManyRowsWent) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                            "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c');"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, name FROM t ORDER BY id"), true);
  Connection()->ExecSQL(QStringLiteral("DELETE FROM t WHERE id = 2"));
  Frame->OnConfirm = [](const QString&) { return true; };
  Frame->Grid()->SelectAll();
  const QString error = ErrorOf([&] { Frame->DeleteSelectedRecords(); });
  EXPECT_TRUE(error.startsWith(QStringLiteral("1 of the 3 selected rows was deleted")) &&
              error.contains(QStringLiteral("was not found")))
      << error.toStdString();
  EXPECT_EQ(Value("SELECT group_concat(id, ',') FROM t"), "1");
  EXPECT_EQ(Dataset->GetNativeDataset()->RecordCount(), 2);
  // A single row refused keeps the server's message alone.
  Connection()->ExecSQL(QStringLiteral("DELETE FROM t WHERE id = 1"));
  Frame->Grid()->FocusCell(0, Column("name"));
  EXPECT_TRUE(
      ErrorOf([&] { Frame->DeleteSelectedRecords(); }).startsWith(QStringLiteral("The row to delete")));
}

// A row edit the server refuses stays pending on its row: a value typed in another row afterwards
// first posts the pending one again (refused again, with the server's message) and never lands in
// the refused row's record.
TEST_F(DataFrameSlTest, AValueTypedInTheNextRowNeverLandsInARowTheServerRefused) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT CHECK (name <> 'bad'));"
                            "INSERT INTO t VALUES (1, 'a'), (2, 'b');"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, name FROM t ORDER BY id"), true);
  QAbstractItemModel* model = Frame->Grid()->GetView()->model();
  const int name = Column("name");
  ASSERT_TRUE(model->setData(model->index(0, name), QStringLiteral("bad"), Qt::EditRole));
  // Leaving the row: the server refuses it, and the focus goes back to it, so the commands on the
  // focused cell (Set To NULL, the digests) work on the row being edited.
  Frame->Grid()->FocusCell(1, name);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Frame->Grid()->GetView()->currentIndex().row(), 0);
  EXPECT_FALSE(model->setData(model->index(1, name), QStringLiteral("ok"), Qt::EditRole));
  ASSERT_FALSE(Errors.isEmpty());
  EXPECT_TRUE(Errors.last().contains(QStringLiteral("CHECK constraint failed")))
      << Errors.last().toStdString();
  TDataSet* data = Dataset->GetNativeDataset();
  EXPECT_EQ(data->State(), dsEdit);
  EXPECT_EQ(Field("id")->Value().toInt(), 1);
  EXPECT_EQ(Field("name")->Value().toString(), u"bad");
  EXPECT_THROW(data->Post(), EDatabaseError);
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || name, ',') FROM (SELECT * FROM t ORDER BY id)"),
            "1:a,2:b");
  // Once the pending row is put right, the next row takes its own value.
  data->Cancel();
  Errors.clear();
  EXPECT_TRUE(model->setData(model->index(1, name), QStringLiteral("ok"), Qt::EditRole));
  data->Post();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || name, ',') FROM (SELECT * FROM t ORDER BY id)"),
            "1:a,2:ok");
}

// SQLite lets a primary-key column other than an INTEGER one hold NULL, in several rows: such a
// key cannot tell the edited row from the others, and nothing is written; a NULL key held by one
// row alone still finds it.
TEST_F(DataFrameSlTest, ARowWhoseNullKeyOtherRowsShareIsNeitherUpdatedNorDeleted) {
  OpenTables(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, v TEXT);"
                            "INSERT INTO t VALUES (NULL, 'a'), (NULL, 'b'), ('x', 'c');"),
             {QStringLiteral("t")});
  const char* rows = "SELECT group_concat(ifnull(k, '-') || ':' || v, ',') FROM (SELECT * FROM t ORDER BY v)";
  Bind(QStringLiteral("SELECT k, v FROM t ORDER BY v"), true);
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  TDataSet* data = Dataset->GetNativeDataset();
  data->Edit();
  Field("v")->SetAsVariant(QStringLiteral("changed"));
  const QString error = ErrorOf([&] { data->Post(); });
  EXPECT_TRUE(error.contains(QStringLiteral("NULL in 2 rows"))) << error.toStdString();
  data->Cancel();
  EXPECT_THROW(data->Delete(), EDatabaseError);
  EXPECT_EQ(Value(rows), "-:a,-:b,x:c");

  Connection()->ExecSQL(QStringLiteral("DELETE FROM t WHERE v = 'b'"));
  Bind(QStringLiteral("SELECT k, v FROM t ORDER BY v"), true);
  Frame->Grid()->SetCellValue(0, Column("v"), QStringLiteral("alone"), true);
  EXPECT_EQ(Value(rows), "-:alone,x:c");
}

// A delete whose key another connection's row comes to share while the delete waits for that
// connection's write lock removes nothing: the key's rows are counted and the row deleted in one
// transaction, so the delete never takes a second row along (nor commits one it then reports).
TEST_F(DataFrameSlTest, ADeleteThatWaitedForAnotherConnectionNeverRemovesASecondRow) {
  OpenTables(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, v TEXT);"
                            "INSERT INTO t VALUES (NULL, 'a'), ('x', 'c');"),
             {QStringLiteral("t")});
  const char* rows = "SELECT group_concat(ifnull(k, '-') || ':' || v, ',') FROM (SELECT * FROM t ORDER BY v)";
  Bind(QStringLiteral("SELECT k, v FROM t ORDER BY v"), true);
  // A save first: the connection then waits for other connections' locks.
  Frame->Grid()->SetCellValue(1, Column("v"), QStringLiteral("d"), true);
  auto other = MakeOwned<TSlConnection>();
  other->SetDatabase(Path(QStringLiteral("main.db")));
  other->Connect();
  other->ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
  other->ExecSQL(QStringLiteral("INSERT INTO t VALUES (NULL, 'b')"));
  std::thread committer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    other->ExecSQL(QStringLiteral("COMMIT"));
  });
  TDataSet* data = Dataset->GetNativeDataset();
  data->First();
  ASSERT_TRUE(Field("k")->IsNull());
  const QString error = ErrorOf([&] { data->Delete(); });
  committer.join();
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Value(rows), "-:a,-:b,x:d");
  EXPECT_FALSE(Connection()->InTransaction());
}

// A save while the result's rows are still being read (the grid reads them as it scrolls) leaves
// the rest of them to read: the transaction the save commits does not cut the open read short.
TEST_F(DataFrameSlTest, ASaveWhileRowsAreStillBeingReadLeavesTheRestToRead) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000)"
                            " INSERT INTO t SELECT i, 'n' FROM c;"),
             {QStringLiteral("t")});
  const auto [before, after] = SaveAndDeleteWhileRowsAreStillBeingRead(
      Connection(), Metadata.get(), QStringLiteral("SELECT * FROM t ORDER BY id"), QStringLiteral("name"));
  EXPECT_LT(before, 3000);
  EXPECT_EQ(after, 2999);
  EXPECT_EQ(Value("SELECT count(*) || ':' || (SELECT name FROM t WHERE id = 1) FROM t"), "2999:first");
  EXPECT_FALSE(Connection()->InTransaction());
}

// A value that does not convert is refused alone: the values typed in the row's other cells stay
// pending, from the grid's cell editor and from the Set To commands alike.
TEST_F(DataFrameSlTest, AValueThatDoesNotConvertKeepsTheRowsOtherPendingValues) {
  OpenTables(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER);"
                            "INSERT INTO t VALUES (1, 'a', 1);"),
             {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, name, n FROM t"), true);
  QAbstractItemModel* model = Frame->Grid()->GetView()->model();
  ASSERT_TRUE(model->setData(model->index(0, Column("name")), QStringLiteral("typed"), Qt::EditRole));
  EXPECT_FALSE(model->setData(model->index(0, Column("n")), QStringLiteral("abc"), Qt::EditRole));
  EXPECT_EQ(Errors.size(), 1);
  TDataSet* data = Dataset->GetNativeDataset();
  ASSERT_EQ(data->State(), dsEdit);
  EXPECT_EQ(Field("name")->Value().toString(), u"typed");
  Frame->Grid()->FocusCell(0, Column("n"));
  EXPECT_ANY_THROW(Frame->SetFocusedCellValue(QStringLiteral("12x")));
  ASSERT_EQ(data->State(), dsEdit);
  EXPECT_EQ(Field("name")->Value().toString(), u"typed");
  data->Post();
  EXPECT_EQ(Value("SELECT name || ':' || n FROM t"), "typed:1");
}

// A value the server refuses on saving keeps the row as edited, with the server's message: the
// user sees what was refused and puts it right or cancels; nothing shows as saved.
TEST_F(DataFrameSlTest, AValueTheServerRefusesStaysInItsRowAsEdited) {
  OpenTables(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL CHECK (name <> 'bad'));"
                     "INSERT INTO t VALUES (1, 'a');"),
      {QStringLiteral("t")});
  Bind(QStringLiteral("SELECT id, name FROM t"), true);
  TDataSet* data = Dataset->GetNativeDataset();
  const int name = Column("name");
  const QString error = ErrorOf([&] { Frame->Grid()->SetCellValue(0, name, QStringLiteral("bad"), true); });
  EXPECT_TRUE(error.contains(QStringLiteral("CHECK constraint failed"))) << error.toStdString();
  EXPECT_EQ(data->State(), dsEdit);
  EXPECT_EQ(Frame->Grid()->GetModel()->CellText(0, name), u"bad");
  QApplication::processEvents();
  SaveShot(Frame.get(), "DataFrameRefusedEdit.png");
  data->Cancel();

  Frame->Grid()->FocusCell(0, name);
  Frame->FindAction(QStringLiteral("aSetToNull"))->trigger();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("NOT NULL"))) << Errors[0].toStdString();
  EXPECT_EQ(data->State(), dsEdit);
  EXPECT_TRUE(Field("name")->IsNull());
  data->Cancel();
  EXPECT_EQ(Value("SELECT name FROM t"), "a");
}

struct TReadOnlyCase {
  const char* Name;
  const char* SQL;
  bool IsTable;
  const char* Reason;  // a part of the reason shown
  bool Warning;        // the primary-key warning panel
};

TEST_F(DataFrameSlTest, ResultsThatCannotBeWrittenBackAreReadOnlyAndSayWhy) {
  OpenTables(
      QStringLiteral("CREATE TABLE k (id INTEGER PRIMARY KEY, v TEXT); CREATE TABLE nk (a INT, b TEXT);"
                     "CREATE TABLE two (x INT, y INT, v TEXT, PRIMARY KEY (x, y));"
                     "INSERT INTO k VALUES (1, 'a'); INSERT INTO nk VALUES (1, 'a'), (1, 'a');"
                     "INSERT INTO two VALUES (1, 1, 'a');"),
      {QStringLiteral("k"), QStringLiteral("nk"), QStringLiteral("two")});
  const TReadOnlyCase cases[] = {
      {"no key", "SELECT * FROM nk", true, "has no primary key", true},
      {"no key, query result", "SELECT * FROM nk", false, "has no primary key", false},
      {"no FROM", "SELECT 1 + 1 AS two", false, "reads from no table", false},
      {"half a composite key", "SELECT x, v FROM two", false, "every primary-key column", false},
      {"a join", "SELECT k.id, k.v, nk.b FROM k JOIN nk ON nk.a = k.id", false, "more than one table", false},
  };
  for (const TReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Bind(QString::fromLatin1(c.SQL), c.IsTable);
    EXPECT_TRUE(Frame->IsReadOnly());
    EXPECT_TRUE(Frame->GetReadOnlyReason().contains(QLatin1String(c.Reason)))
        << Frame->GetReadOnlyReason().toStdString();
    EXPECT_EQ(Frame->IsNoPrimaryKeyWarningVisible(), c.Warning);
    EXPECT_EQ(Frame->GetStatusText(1), QStringLiteral("Read-only: ") + Frame->GetReadOnlyReason());
    EXPECT_FALSE(Frame->Grid()->GetView()->model()->flags(Frame->Grid()->GetView()->model()->index(0, 0)) &
                 Qt::ItemIsEditable);
    EXPECT_THROW(Dataset->GetNativeDataset()->Edit(), EDatabaseError);
  }
  // The reason is shown where the user looks: the warning panel's text for a table.
  Bind(QStringLiteral("SELECT * FROM nk"), true);
  Frame->show();
  QApplication::processEvents();
  SaveShot(Frame.get(), "DataFrameNoKey.png");
  EXPECT_TRUE(Frame->GetNoPrimaryKeyWarning()->GetInfoText().contains(QStringLiteral("primary key")));
  // A complete key makes the same frame editable again.
  Bind(QStringLiteral("SELECT y, x, v FROM two"));
  EXPECT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
}

TEST_F(DataFrameSlTest, ALookupWhoseRowsCannotBeReadFailsEachTimeItIsOpened) {
  OpenTables(QStringLiteral("CREATE TABLE kind (id INTEGER PRIMARY KEY, label TEXT);"
                            "CREATE TABLE item (id INTEGER PRIMARY KEY, k INT REFERENCES kind (id));"
                            "INSERT INTO kind VALUES (1, 'one'); INSERT INTO item VALUES (10, 1);"),
             {QStringLiteral("kind"), QStringLiteral("item")});
  Bind(QStringLiteral("SELECT id, k FROM item"));
  ASSERT_EQ(Frame->LookupCount(), 1);
  // The referenced table goes after the lookup was set up: its rows cannot be read.
  Connection()->ExecSQL(QStringLiteral("PRAGMA foreign_keys = OFF"));
  Connection()->ExecSQL(QStringLiteral("DROP TABLE kind"));
  Frame->Grid()->FocusCell(0, Column("k"));
  // A second try reads again rather than offering the failed read as an empty list.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_THROW(Frame->OpenLookupPopup(Field("k"), true), Exception);
  }
}

TEST_F(DataFrameSlTest, AnIntegerForeignKeyOffersTheReferencedRowsAndAChoiceIsWrittenBack) {
  OpenTables(QStringLiteral("CREATE TABLE kind (id INTEGER PRIMARY KEY, label TEXT);"
                            "CREATE TABLE tag (code TEXT PRIMARY KEY, label TEXT);"
                            "CREATE TABLE item (id INTEGER PRIMARY KEY, k INT REFERENCES kind (id),"
                            " tag TEXT REFERENCES tag (code));"
                            "INSERT INTO kind VALUES (1, 'one'), (2, 'two'), (3, 'three');"
                            "INSERT INTO tag VALUES ('x', 'ex');"
                            "INSERT INTO item VALUES (10, 2, 'x'), (11, 1, 'x');"),
             {QStringLiteral("kind"), QStringLiteral("tag"), QStringLiteral("item")});
  Bind(QStringLiteral("SELECT id, k, tag FROM item ORDER BY id"));
  TfrmcxGrid* grid = Frame->Grid();
  EXPECT_EQ(grid->GetColumn(Column("k")).Info->EditorKind, cekPopup);
  // A text key gets no lookup.
  EXPECT_NE(grid->GetColumn(Column("tag")).Info->EditorKind, cekPopup);
  ASSERT_EQ(Frame->LookupCount(), 1);
  EXPECT_EQ(Frame->Lookup(0)->KeyPart(), u"Lookup\\k");

  grid->FocusCell(0, Column("k"));
  TfrmPopupGrid* popup = Frame->OpenLookupPopup(Field("k"), true);
  ASSERT_NE(popup, nullptr);
  TDataSet* rows = popup->Grid()->GetDataSet();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->RecordCount(), 3);
  // The popup opens on the row the cell refers to, at the default size.
  EXPECT_EQ(rows->FieldByName(QStringLiteral("id"))->Value().toInt(), 2);
  EXPECT_EQ(popup->size(), QSize(250, 200));
  EXPECT_TRUE(grid->IsHighlighted(QStringLiteral("k")));
  // The rows of the popup get no lookups of their own.
  EXPECT_TRUE(Frame->IsLookupDataset(rows));
  EXPECT_EQ(Frame->LookupCount(), 1);

  rows->SetRecNo(3);
  Frame->LookupPopupClosed(popup, true);
  EXPECT_FALSE(grid->IsHighlighted(QStringLiteral("k")));
  Dataset->GetNativeDataset()->Post();
  EXPECT_EQ(Value("SELECT k FROM item WHERE id = 10"), "3");
  EXPECT_EQ(Value("SELECT k FROM item WHERE id = 11"), "1");
}

// The referenced table's name holds a quote, a blank and a dot: the lookup's query must quote it as
// one name. The chosen key is posted and read back from the file.
TEST_F(DataFrameSlTest, ALookupIntoATableWhoseNameNeedsQuotingIsChosenInTheGridAndInTheInputForm) {
  const QString kinds = QStringLiteral("Kind \"A\".v2");
  OpenTables(QStringLiteral("CREATE TABLE \"Kind \"\"A\"\".v2\" (id INTEGER PRIMARY KEY, label TEXT);"
                            "CREATE TABLE item (id INTEGER PRIMARY KEY, note TEXT,"
                            " k INT REFERENCES \"Kind \"\"A\"\".v2\" (id));"
                            "INSERT INTO \"Kind \"\"A\"\".v2\" VALUES (1, 'one'), (2, 'two'), (3, 'three');"
                            "INSERT INTO item VALUES (10, 'a', 2), (11, 'b', 1);"),
             {kinds, QStringLiteral("item")});
  Bind(QStringLiteral("SELECT id, note, k FROM item ORDER BY id"));
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  ASSERT_EQ(Frame->Grid()->GetColumn(Column("k")).Info->EditorKind, cekPopup);
  EXPECT_TRUE(Frame->Grid()->GetColumn(Column("k")).Info->PopupCreator != nullptr);

  ChooseLookupInGrid(Frame.get(), 0, QStringLiteral("k"), 2, "DataFrameLookupGrid.png");
  EXPECT_EQ(Value("SELECT k FROM item WHERE id = 10"), "3");
  EXPECT_EQ(Value("SELECT k FROM item WHERE id = 11"), "1");

  EXPECT_EQ(ChooseLookupInInputForm(Frame.get(), 1, QStringLiteral("k"), 1, "DataInputFormLookup.png"), u"2");
  EXPECT_EQ(Value("SELECT k FROM item WHERE id = 11"), "2");
  EXPECT_EQ(Value("SELECT k FROM item WHERE id = 10"), "3");
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// A master table and its detail rows on a level of the grid: the level shows the rows of the
// focused master row, its columns are described like the master's (the foreign key back to the
// master is a lookup), and removing the level drops its lookups.
TEST_F(DataFrameSlTest, ADetailLevelShowsTheRowsOfTheFocusedMasterDescribedLikeTheMaster) {
  OpenTables(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT);"
                            "CREATE TABLE lines (id INTEGER PRIMARY KEY, order_id INT REFERENCES orders (id),"
                            " qty INT);"
                            "INSERT INTO orders VALUES (1, 'x'), (2, 'y');"
                            "INSERT INTO lines VALUES (100, 1, 5), (101, 1, 6), (102, 2, 7);"),
             {QStringLiteral("orders"), QStringLiteral("lines")});
  Bind(QStringLiteral("SELECT * FROM orders ORDER BY id"));
  TOwned<TEngDataset> detail = Connection()->CreateDataset();
  detail->SetSQL(QStringLiteral("SELECT * FROM lines ORDER BY id"));
  detail->Open();
  detail->CheckError();
  detail->GetNativeDataset()->FetchAll();
  Frame->AddDetail(detail.get(), QStringLiteral("Lines"), QStringLiteral("id"), QStringLiteral("id"),
                   QStringLiteral("order_id"));
  ASSERT_EQ(Frame->DetailCount(), 1);
  TfrmcxGrid* level = Frame->Grid()->GetDetailGrid(detail->GetNativeDataset());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Frame->Grid()->GetDetailLevelCaption(0), u"&1 Lines (order_id)");

  const auto shownIds = [&] {
    QStringList ids;
    for (int row = 0; row < level->GetModel()->rowCount(); ++row)
      ids << level->GetModel()->CellText(row, level->FindColumnOfField(QStringLiteral("id")));
    return ids;
  };
  Frame->Grid()->FocusCell(0, 0);
  Frame->Grid()->UpdateDetailLinks();
  EXPECT_EQ(shownIds(), (QStringList{"100", "101"}));
  Frame->Grid()->FocusCell(1, 0);
  Frame->Grid()->UpdateDetailLinks();
  EXPECT_EQ(shownIds(), (QStringList{"102"}));

  const TColumnInfo* orderColumn = level->GetColumn(level->FindColumnOfField(QStringLiteral("order_id"))).Info;
  const TColumnInfo* keyColumn = level->GetColumn(level->FindColumnOfField(QStringLiteral("id"))).Info;
  EXPECT_EQ(orderColumn->EditorKind, cekPopup);
  EXPECT_TRUE(keyColumn->IsPrimaryKey);
  const int lookups = Frame->LookupCount();
  EXPECT_GE(lookups, 1);

  Frame->show();
  QApplication::processEvents();
  SaveShot(Frame.get(), "DataFrameDetail.png");

  Frame->RemoveDetail(detail.get());
  EXPECT_EQ(Frame->DetailCount(), 0);
  EXPECT_EQ(Frame->Grid()->GetDetailLevelCount(), 0);
  for (int i = 0; i < Frame->LookupCount(); ++i)
    for (int k = 0; k < Frame->Lookup(i)->LocalFieldCount(); ++k)
      EXPECT_NE(Frame->Lookup(i)->LocalField(k)->DataSet(), detail->GetNativeDataset());
  EXPECT_THROW(Frame->RemoveDetail(detail.get()), EAssertionFailed);
}

// The context a data window gives the SQL dump wizard: the catalog fields of the source table.
class TTableDumpContext : public ISQLDumpContext {
 public:
  explicit TTableDumpContext(TMetaTable* table) : FTable(table) {}
  void GetSourceFields(std::vector<TMetaObject*>& fields) override {
    fields.clear();
    for (int i = 0; i < FTable->GetFields()->GetCount(); ++i)
      fields.push_back(static_cast<TMetaObject*>(FTable->GetFields()->GetItem(i)));
  }

 private:
  TMetaTable* FTable;
};

TEST_F(DataFrameSlTest, GetSQLDumpHandsTheWizardTheDumpContextWithTheRows) {
  OpenTables(QStringLiteral("CREATE TABLE d (id INTEGER PRIMARY KEY, v TEXT);"
                            "INSERT INTO d VALUES (1, 'a'), (2, 'b'), (3, 'c');"),
             {QStringLiteral("d")});
  auto context = std::make_shared<TTableDumpContext>(Table(QStringLiteral("d")));
  Dataset = Connection()->CreateDataset();
  Dataset->SetSQL(QStringLiteral("SELECT * FROM d ORDER BY id"));
  Dataset->Open();
  Dataset->GetNativeDataset()->FetchAll();
  Frame->SetDataset(Dataset.get(), Database, 0, 0, false, nullptr, Metadata.get(), context, nullptr, nullptr);
  EXPECT_EQ(Frame->GetDumpContext(), context);
  Dataset->GetNativeDataset()->SetRecNo(2);

  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  Frame->SetFormManager(&manager);
  TSQLDumpSource seen;
  int firstRow = 0;
  std::vector<TMetaObject*> fields;
  RegisterWindowMaker<TDBAFormManager::TDumpWizardMaker>(
      QStringLiteral("TfmGetDump"),
      [&](TMetaObject*, TDataSet* dataset, const TSQLDumpSource& source, const QString&, const QString&) {
        seen = source;
        firstRow = dataset->RecNo();
        if (source.Context) source.Context->GetSourceFields(fields);
        return true;
      });
  Frame->UpdateDataActions();
  QAction* dump = Frame->FindAction(QStringLiteral("aGetSQLDump"));
  ASSERT_TRUE(dump->isEnabled());
  dump->trigger();
  UnregisterWindow(QStringLiteral("TfmGetDump"));
  EXPECT_EQ(seen.Context, context);
  EXPECT_EQ(seen.Database, Database);
  EXPECT_EQ(seen.TableName, u"d");
  EXPECT_EQ(seen.RecordCount, 3);
  EXPECT_EQ(firstRow, 1);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1]->GetName(), u"v");
  // Back on the row the user was on.
  EXPECT_EQ(Dataset->GetNativeDataset()->RecNo(), 2);
}

// A picture as PNG bytes: a solid colour.
QByteArray Png(const QColor& color, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(DataFrameSlTest, AnImageColumnShowsItsPicturesInlineAndTheSettingsComeBack) {
  OpenTables(QStringLiteral("CREATE TABLE pic (id INTEGER PRIMARY KEY, img BLOB);"), {QStringLiteral("pic")});
  {
    auto q = Connection()->CreateQuery();
    q->SetSQL(QStringLiteral("INSERT INTO pic VALUES (1, :img)"));
    q->Params().CreateParam(QStringLiteral("img"), ptInput)->SetValue(Png(Qt::red, 40, 40));
    q->Execute();
  }
  Bind(QStringLiteral("SELECT id, img FROM pic"));
  TfrmcxGrid* grid = Frame->Grid();
  grid->FocusCell(0, Column("img"));
  // The setup window comes from another module; here it answers as a user would.
  bool offered = false;
  RegisterWindowMaker<TSetupBlobPresentationMaker>(
      QStringLiteral("TfrmSetupBlobPresentation"),
      [&](QWidget*, const QString& field, bool& enabled, int& fitMode, int& rowHeight) {
        offered = field == u"img" && !enabled;
        enabled = !enabled;
        fitMode = 3;
        rowHeight = 60;
        return true;
      });
  Frame->UpdateDataActions();
  EXPECT_TRUE(Frame->FindAction(QStringLiteral("aSetupBlobPresentation"))->isEnabled());
  Frame->SetupBlobPresentation();
  EXPECT_TRUE(offered);
  EXPECT_EQ(grid->GetColumn(Column("img")).Info->EditorKind, cekImage);
  EXPECT_EQ(grid->GetView()->verticalHeader()->defaultSectionSize(), 60);
  EXPECT_EQ(grid->GetView()->verticalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  Frame->show();
  QApplication::processEvents();
  SaveShot(Frame.get(), "DataFrameInlineImage.png");
  // The picture is painted in its cell (red pixels inside the cell's rectangle).
  const QRect cell = grid->GetView()->visualRect(grid->GetView()->model()->index(0, Column("img")));
  const QImage shot = grid->GetView()->viewport()->grab().toImage();
  const QColor centre = shot.pixelColor(cell.left() + 10, cell.top() + cell.height() / 2);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60);

  // Stored in another letter case, the setting still applies.
  const QString key = QStringLiteral("Software\\DataFrameTest\\Grid");
  Frame->SaveSettings(key);
  Frame->SetupBlobPresentation();  // off again
  EXPECT_EQ(grid->GetColumn(Column("img")).Info->EditorKind, cekBlob);
  EXPECT_EQ(grid->GetView()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_FALSE(Frame->GetInlineImages().HasAny());
  Bind(QStringLiteral("SELECT id, img AS IMG FROM pic"));
  Frame->LoadSettings(key);
  EXPECT_EQ(Frame->GetInlineImages().Count(), 1);
  EXPECT_EQ(grid->GetColumn(Column("IMG")).Info->EditorKind, cekImage);
  EXPECT_EQ(grid->GetColumn(Column("IMG")).Info->ImageKind, 3);
  EXPECT_EQ(grid->GetView()->verticalHeader()->defaultSectionSize(), 60);
  UnregisterWindow(QStringLiteral("TfrmSetupBlobPresentation"));
}

TEST_F(DataFrameSlTest, TheBlobEditorOpensOnTheFocusedFieldReadOnlyLikeTheFrame) {
  OpenTables(
      QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY, data BLOB); INSERT INTO b VALUES (1, x'00ff');"
                     "CREATE TABLE nb (data BLOB); INSERT INTO nb VALUES (x'01');"),
      {QStringLiteral("b"), QStringLiteral("nb")});
  QStringList opened;
  RegisterWindowMaker<TDBAFormManager::TBlobEditorMaker>(
      QStringLiteral("TfmBlobEdit"), [&](QWidget*, TDataSet* dataset, const QString& field) {
        opened << field + (dataset->CanModify() ? QStringLiteral(" editable") : QStringLiteral(" read-only"));
        return true;
      });
  for (const char* sql : {"SELECT * FROM b", "SELECT * FROM nb"}) {
    Bind(QString::fromLatin1(sql));
    Frame->Grid()->FocusCell(0, Column("data"));
    Frame->UpdateDataActions();
    QAction* edit = Frame->FindAction(QStringLiteral("aEditBlob"));
    EXPECT_TRUE(edit->isEnabled());
    edit->trigger();
    opened << edit->text();
  }
  EXPECT_EQ(opened, (QStringList{"data editable", "&Edit BLOB...", "data read-only", "&View BLOB..."}));
  UnregisterWindow(QStringLiteral("TfmBlobEdit"));
}

// A page window of 10 rows from row 20 of 57.
class TFixedNavigator : public ILimitNavigator {
 public:
  int GetLimit() override { return 10; }
  void SetLimit(int) override {}
  bool IsLimited() override { return Limited; }
  int GetOffset() override { return 20; }
  qint64 GetRecordCount() override { return 57; }
  void First() override {}
  void Last() override {}
  void Prior() override {}
  void Next() override {}
  void FetchAllRecords() override {}
  bool Limited = true;
};

TEST_F(DataFrameSlTest, TheCountersShowTheRowsReadAndThePageWindow) {
  OpenTables(QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY); INSERT INTO c VALUES (1), (2), (3);"),
             {QStringLiteral("c")});
  Dataset = Connection()->CreateDataset();
  Dataset->SetSQL(QStringLiteral("SELECT * FROM c"));
  Dataset->Open();
  Dataset->GetNativeDataset()->FetchAll();
  auto navigator = std::make_shared<TFixedNavigator>();
  Frame->SetDataset(Dataset.get(), Database, 0, 0, false, navigator, Metadata.get(), nullptr, nullptr,
                    nullptr);
  EXPECT_EQ(Frame->GetStatusText(0), u"Records fetched: 3/57");
  EXPECT_EQ(Frame->GetStatusText(3), u"LIMIT 10 OFFSET 20");
  ASSERT_NE(Frame->GetLimitNavigatorFrame(), nullptr);
  // Without a container that limits rows the paging bar stays hidden.
  EXPECT_TRUE(Frame->GetLimitPanel()->isHidden());
  Frame->SetDataset(nullptr, nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  Frame->SetDataset(Dataset.get(), Database, 0, 0, false, nullptr, Metadata.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(Frame->GetStatusText(0), u"Records fetched: 3");
  EXPECT_EQ(Frame->GetStatusText(3), u"");

  // The grid's filter as an SQL condition.
  EXPECT_EQ(Frame->CopyFilterAsSQL(), u"");
  Frame->Grid()->FocusCell(1, Frame->Grid()->FindColumnOfField(QStringLiteral("id")));
  Frame->Grid()->FilterByFocusedValue();
  const QString where = Frame->CopyFilterAsSQL();
  EXPECT_TRUE(where.startsWith(QStringLiteral("WHERE\r\n"))) << where.toStdString();
  EXPECT_TRUE(where.contains(QStringLiteral("id")) && where.contains(QStringLiteral("2")))
      << where.toStdString();
}

// A result with two columns of one name (a.id, b.id): filtering by a value of the second keeps the
// rows where the second holds it, not those where the first does.
TEST_F(DataFrameSlTest, FilteringByAValueOfTheSecondOfTwoColumnsOfOneNameFiltersThatColumn) {
  OpenTables(QStringLiteral("CREATE TABLE fa (id INTEGER PRIMARY KEY); CREATE TABLE fb (id INTEGER PRIMARY KEY,"
                            " a INTEGER); INSERT INTO fa VALUES (1), (2), (3);"
                            " INSERT INTO fb VALUES (3, 1), (1, 2), (2, 3);"),
             {QStringLiteral("fa"), QStringLiteral("fb")});
  Bind(QStringLiteral("SELECT fa.id, fb.id FROM fa JOIN fb ON fb.a = fa.id ORDER BY fa.id"));
  TfrmcxGrid* grid = Frame->Grid();
  ASSERT_EQ(grid->GetColumnCount(), 2);
  grid->FocusCell(2, 1);  // fa.id = 3, fb.id = 2
  ASSERT_EQ(grid->GetModel()->CellText(2, 1), u"2");
  grid->FilterByFocusedValue();
  const auto expectOneRow = [grid] {
    ASSERT_EQ(grid->GetModel()->rowCount(), 1);
    EXPECT_EQ(grid->GetModel()->CellText(0, 0), u"3");
    EXPECT_EQ(grid->GetModel()->CellText(0, 1), u"2");
  };
  expectOneRow();
  // The filter builder shows the condition on that column and keeps it there.
  TGridFilter edited = grid->GetFilter();
  TfmGridFilterBuilder builder(&edited, Dataset->GetNativeDataset(), grid);
  TGridFilter rebuilt = builder.BuildFilter();
  rebuilt.SetActive(true);
  grid->ClearFilter();
  grid->SetFilter(rebuilt);
  expectOneRow();
}

TEST(InlineImageInfoList, StoresOneChildPerInfoAndLoadsOnlyThoseChildren) {
  TInlineImageInfoList list;
  list.Add(QStringLiteral("Photo"), 2, 80);
  list.Add(QStringLiteral("photo"), 1, 120);
  EXPECT_TRUE(list.HasField(QStringLiteral("PHOTO")));
  EXPECT_EQ(list.FitModeOf(QStringLiteral("PHOTO")), 2);
  EXPECT_EQ(list.LargestRowHeight(), 120);
  TStorageItem root(QStringLiteral("InlineImages"));
  list.Store(&root);
  ASSERT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetChild(0)->GetName(), u"InlineImageField");
  EXPECT_EQ(root.GetChild(1)->GetProperties()->GetInt(QStringLiteral("RowHeight"), 0), 120);
  root.AddChild(QStringLiteral("Other"))
      ->GetProperties()
      ->Add(QStringLiteral("FieldName"), QStringLiteral("x"));
  root.AddChild(QStringLiteral("INLINEIMAGEFIELD"));
  TInlineImageInfoList back;
  back.Restore(&root);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Item(2).FieldName, u"");
  EXPECT_EQ(back.Item(2).FitMode, 0);
  back.RemoveField(QStringLiteral("PHOTO"));
  EXPECT_EQ(back.Count(), 1);
  back.RemoveField(QString());
  EXPECT_EQ(back.LargestRowHeight(), 0);
}

TEST(DataDigests, AreThePublishedDigestsInLowerCaseHex) {
  const struct {
    int Index;
    const char* Input;
    const char* Hex;
  } cases[] = {
      {1, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {2, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {2, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {3, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {4, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {5, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {6, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4"
       "423643c"
       "e80e2a9ac94fa54ca49f"},
      {12, "", "cdf26213a150dc3ecb610f18f6b38b46"},
      {12, "abc", "c14a12199c66e4ba84636b0f69144c77"},
      {13, "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
      {14, "", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
      {14, "abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
      {15, "", "22d65d5661536cdc75c1fdf5c6de7b41b9f27325ebc61e8557177d705a0ec880151c3a32a00899b8"},
      {15, "abc", "de4c01b3054f8930a79d09ae738e92301e5a17085beffdc1b8d116713e74f82fa942d64cdbc4682d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DigestAlgorithmName(c.Index).toStdString() + " of \"" + c.Input + "\"");
    EXPECT_EQ(DigestHex(c.Index, QByteArray(c.Input)), QString::fromLatin1(c.Hex));
  }
  EXPECT_EQ(DigestAlgorithmCount(), 19);
  EXPECT_EQ(DigestAlgorithmName(18), u"Snefru256");
  for (int bad : {-1, 19}) {
    try {
      DigestHex(bad, QByteArray());
      ADD_FAILURE() << bad;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), u"Invalid encryption algorithm");
    }
  }
}

// MD2, HAVAL (five passes), Tiger and Snefru are computed by our own code; the expected values are
// those of other tools for the same bytes, and the inputs cross every block boundary the
// algorithms have (16, 32, 48, 64 and 128 bytes), a long run and every byte value.
TEST(DataDigests, OwnDigestsEqualOtherToolsForTheSameBytes) {
  QByteArray byteValues;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) byteValues.append(char(b));
  const QByteArray inputs[] = {
      QByteArray(""),
      QByteArray("abc"),
      QByteArray("The quick brown fox jumps over the lazy dog; ").repeated(3),
      QByteArray(1000000, 'a'),
      byteValues,
      QByteArray("Gr\xc3" "\xbc" "\xc3" "\x9f" "e aus K\xc3" "\xb6" "ln, \xe6" "\x97" "\xa5" "\xe6" "\x9c" "\xac" "\xe8" "\xaa" "\x9e" " \xe2" "\x80" "\x93" " \xc2" "\xbd" " \xe2" "\x82" "\xac"),
  };
  const struct {
    int Index;
    const char* Hex[6];
  } cases[] = {
      {0, {"8350e5a3e24c153df2275c9f80692773", "da853b0d3f88d99b30283a69e6ded6bb", "d8a7ca7827053aaa3ff1fbdbde7bcf53", "8c0a09ff1216ecaf95c8130953c62efd", "f517dd028a0d18c8af0bbaee251e53aa", "7ab9fcf952d4904cb5a29d703929c243"}},
      {7, {"184b8482a0c050dca54b59c7f05bf5dd", "d054232fe874d9c6c6dc8e6a853519ea", "5dbf12475075de09cf24e9c6c388c334", "6eb2b04d75f666e9e7467901030b7bdd", "ade4a2451a5968d39ebc8cbed5faa8db", "e7d896a07a44775addede65d9587db6e"}},
      {8, {"255158cfc1eed1a7be7c55ddd64d9790415b933b", "ae646b04845e3351f00c5161d138940e1fa0c11c", "92d2c539ac5b9723f9263e1e5161942bc4937159", "d24980cf975ad6026d365cb6c4ce769fb1dd8b36", "91290bfa353a66876df74c1132deb79ae4ca4809", "30e2a5aed775cf809148acbf6c9f9ffe54ef3aca"}},
      {9, {"4839d0626f95935e17ee2fc4509387bbe2cc46cb382ffe85", "d12091104555b00119a8d07808a3380bf9e60018915b9025", "67728701dcb1a4c6b2287e8c470e07d7d3a9375a516be1db", "f7e67ba089f640b68c8df62560f63a61be5358614463616d", "c9afa6829baff27077b9db5805b0e5abbb9556e438005b86", "7642ef5610f4ebbf94b99d3e03c7f1f1b8c1d06f9f5393e6"}},
      {10, {"4a0513c032754f5582a758d35917ac9adf3854219b39e3ac77d1837e", "8081027a500147c512e5f1055986674d746d92af4841abeb89da64ad", "2e79305259c41c432d5e97f3449ab4bea2648ac0bbf852955729159b", "d2dc79db0e5a60baef29644dc8f12d6ea617434a6f49c24b55379020", "e3653e6ed263d7813290c405a7707f89a4eb3e44a960f0c082868afe", "c3e813beb84001b64ffa8d9e6b51dbf71d598b911170c29ed0a8ed40"}},
      {11, {"be417bb4dd5cfb76c7126f4f8eeb1553a449039307b1a3cd451dbfdc0fbbe330", "976cd6254c337969e5913b158392a2921af16fca51f5601d486e0a9de01156e7", "9a41bcb0fc846b9bff61565bc56c7807429edc82a0255363d4cd0413a3f4385a", "3f2be6dd53dc7944290e8939192bcccc8077c99b622e0c20355942dd6a4ec009", "9b57c98f4b8e8e377ea8df92bd8ff0d8c2bb2b1614ea327e02bac4f753598835", "8b16168f5893c3bf6851f126fd967911237b7678b75cf7249963eda76547e1ed"}},
      {16, {"3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93", "0a8c622651a8f1ee22b19d3e4c3a9a3e704d1398dd781d2d", "6db0e2729cbead93d715c6a7d36302e9b3cee0d2bc314b41", "d25963c1686c96fb8881f6d10c439a7fe853c906e4eb3662", "5184b21a977b4b097eca9885269c9867f440475d7acf39bc"}},
      {17, {"8617f366566a011837f4fb4ba5bedea2", "553d0648928299a0f22a275a02c83b10", "5a8a14a5ec601cacc4844ddc72476adf", "5071f647bc51cfd48f9a8f2d2ed84829", "7479ed8c193a23af522f1b8c1a853758", "bf627683ff0f38045b5cb96d9b5c7520"}},
      {18, {"8617f366566a011837f4fb4ba5bedea2b892f3ed8b894023d16ae344b2be5881", "7d033205647a2af3dc8339f6cb25643c33ebc622d32979c4b612b02c4903031b", "adbe1f5e80d95d51c0bfd90e887f610db48232b24515549b4aba6b33fd3a2982", "4a02811f28c121f2162abb251a01a2a58e6cfc27534aab10ea6af0a8df17ffbf", "4c2f2a13ac7745d117838b0be8ebb39bedd5d44b332ae8c973ac07efb50abac0", "29132732e7a3568924cf8a27f95cf66a0f3ad83ebf73c8844739144db16de574"}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(DigestAlgorithmName(c.Index).toStdString() + " of input " + std::to_string(i));
      EXPECT_EQ(DigestHex(c.Index, inputs[i]), QString::fromLatin1(c.Hex[i]));
    }
  // Published vectors: RFC 1319 for MD2, the Tiger authors' own for "Tiger" (their words printed
  // as 64-bit numbers, here in byte order).
  EXPECT_EQ(DigestHex(0, QByteArray("message digest")), u"ab4f496bfb2a530b219ff33031fe06b0");
  EXPECT_EQ(DigestHex(0, QByteArray("abcdefghijklmnopqrstuvwxyz")), u"4e8ddff3650292ab5a4108c3aa47940b");
  EXPECT_EQ(DigestHex(16, QByteArray("Tiger")), u"dd00230799f5009fec6debc838bb6a27df2b9d6f110c7937");
}

// The authors' own test vectors for the digests computed here. Their inputs end on both sides of
// every block boundary: 62 and 80 bytes pad into one and two extra 16-byte MD2 blocks (80 is whole
// blocks), 56 bytes leaves no room for the 64-byte family's length field, 64 bytes is one block.
TEST(DataDigests, OwnDigestsMatchTheAuthorsVectors) {
  const char* const alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const char* const digits = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  const char* const q56 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const struct {
    int Index;
    const char* Input;
    const char* Hex;
  } cases[] = {
      {0, "a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
      {0, alnum, "da33def2a42df13975352846c30338cd"},
      {0, digits, "d5976f79d83d3a0dc9806c3c66f3efd8"},
      {1, "a", "bde52cb31de33e46245e05fbdbd6fb24"},
      {1, alnum, "043f8582f241db351ce627e153e7f0e4"},
      {1, digits, "e33b4ddc9c38f2199c3e7b164fcc0536"},
      {11, "a", "de8fd5ee72a5e4265af0a756f4e1a1f65c9b2b2f47cf17ecf0d1b88679a3e22f"},
      {11, "HAVAL", "153d2c81cd3c24249ab7cd476934287af845af37f53f51f5c7e2be99ba28443f"},
      {11, "0123456789", "357e2032774abbf5f04d5f1dec665112ea03b23e6e00425d0df75ea155813126"},
      {11, "abcdefghijklmnopqrstuvwxyz", "c9c7d8afa159fd9e965cb83ff5ee6f58aeda352c0eff005548153a61551c38ee"},
      {11, alnum, "b45cb6e62f2b1320e4f8f1b0b273d45add47c321fd23999dcf403ac37636d963"},
      {12, "a", "86be7afa339d0fc7cfc785e72f578d33"},
      {12, "message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
      {12, q56, "a1aa0689d0fafa2ddc22e88b49133a06"},
      {12, alnum, "d1e959eb179c911faea4624c60c5c702"},
      {12, digits, "3f45ef194732c2dbb2c4a2c769795fa3"},
      {14, "a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
      {14, "message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
      {14, q56, "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
      {14, alnum, "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
      {14, digits, "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
      {15, "a", "ce78850638f92658a5a585097579926dda667a5716562cfcf6fbe77f63542f99b04705d6970dff5d"},
      {15, "message digest", "3a8e28502ed45d422f68844f9dd316e7b98533fa3f2a91d29f84d425c88d6b4eff727df66a7c0197"},
      {15, q56, "d034a7950cf722021ba4b84df769a5de2060e259df4c9bb4a4268c0e935bbc7470a969c9d072a1ac"},
      {15, alnum, "ed544940c86d67f250d232c30b7b3e5770e0c60c8cb9a4cafe3b11388af9920e1b99230b843c86a4"},
      {16, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-",
       "f71c8583902afb879edfe610f82c0d4786a3a534504486b5"},
      {16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ=abcdefghijklmnopqrstuvwxyz+0123456789",
       "48ceeb6308b87d46e95d656112cdf18d97915f9765658957"},
      {16, "Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham",
       "8a866829040a410c729ad23f5ada711603b3cdd357e4c15e"},
      {16, "Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham, proceedings of Fast Software "
           "Encryption 3, Cambridge.",
       "ce55a6afd591f5ebac547ff84f89227f9331dab0b611c889"},
      {16, "Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham, proceedings of Fast Software "
           "Encryption 3, Cambridge, 1996.",
       "631abdd103eb9a3d245b6dfd4d77b257fc7439501d1568dd"},
      {17, "a", "bf5ce540ae51bc50399f96746c5a15bd"},
      {17, digits, "d9204ed80bb8430c0b9c244fe485814a"},
      {18, "a", "45161589ac317be0ceba70db2573ddda6e668a31984b39bf65e4b664b584c63d"},
      {17, alnum, "0efd7f93a549f023b79781090458923e"},
      {18, alnum, "83aa9193b62ffd269faa43d31e6ac2678b340e2a85849470328be9773a9e5728"},
      {18, digits, "d5fce38a152a2d9b83ab44c29306ee45ab0aed0e38c957ec431dab6ed6bb71b8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DigestAlgorithmName(c.Index).toStdString() + " of \"" + c.Input + "\"");
    EXPECT_EQ(DigestHex(c.Index, QByteArray(c.Input)).toStdString(), c.Hex);
  }
}

TEST_F(DataFrameSlTest, TheDigestMenuReplacesAStringCellAndIsEmptyOnNull) {
  OpenTables(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v VARCHAR(100));"
                            "INSERT INTO s VALUES (1, 'abc'), (2, NULL);"),
             {QStringLiteral("s")});
  Bind(QStringLiteral("SELECT id, v FROM s ORDER BY id"));
  Frame->Grid()->FocusCell(1, Column("v"));
  ASSERT_EQ(Frame->Grid()->GetFocusedField(), Field("v"));
  Frame->BuildDataMenu();
  QMenu* sub = Frame->GetDataMenu()->findChild<QMenu*>(QStringLiteral("miEncryptBy"));
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(sub->isEnabled());
  EXPECT_TRUE(sub->actions().isEmpty());

  Frame->Grid()->FocusCell(0, Column("v"));
  Frame->BuildDataMenu();
  sub = Frame->GetDataMenu()->findChild<QMenu*>(QStringLiteral("miEncryptBy"));
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sub->isEnabled());
  ASSERT_EQ(sub->actions().size(), 5);
  QMenu* md = sub->actions().at(0)->menu();
  ASSERT_NE(md, nullptr);
  ASSERT_EQ(md->actions().size(), 3);
  md->actions().at(2)->trigger();  // MD5
  EXPECT_EQ(Value("SELECT v FROM s WHERE id = 1"), "900150983cd24fb0d6963f7d28e17f72");
}

// A text is hashed as its UTF-8 bytes, as the database's own md5() and other tools do: written as
// Latin-1, every character outside it would turn into '?' and different texts would share a digest.
// Cells that are not strings keep their value, whoever asks; a column declared narrower than the
// digest (SQLite does not enforce the width) gets the whole digest, not a cut one.
TEST_F(DataFrameSlTest, TheDigestIsOfTheTextsUtf8BytesAndReplacesOnlyStringCells) {
  OpenTables(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v VARCHAR(100), w VARCHAR(10),"
                            " d BLOB, n INTEGER);"
                            "INSERT INTO s VALUES (1, 'Grüße aus Köln', 'abc', X'00FF10', 7),"
                            " (2, 'Ωμέγα 日本', 'abc', X'00FF10', 7);"),
             {QStringLiteral("s")});
  Bind(QStringLiteral("SELECT id, v, w, d, n FROM s ORDER BY id"));
  const struct {
    int Row, Algorithm;
    const char* Hex;
  } texts[] = {{0, 2, "2a21eb25aeed73779432adca96b0d031"},
               {1, 3, "aaaf249ca4179861fc5268933d6ba8a59bbea50d"}};
  for (const auto& t : texts) {
    Frame->Grid()->FocusCell(t.Row, Column("v"));
    Frame->EncryptFocusedCell(t.Algorithm);
    EXPECT_EQ(Value(QStringLiteral("SELECT v FROM s WHERE id = %1").arg(t.Row + 1)), t.Hex);
  }
  for (const char* column : {"d", "n"}) {
    SCOPED_TRACE(column);
    Frame->Grid()->FocusCell(0, Column(column));
    ASSERT_EQ(Frame->Grid()->GetFocusedField(), Field(column));
    Frame->EncryptFocusedCell(2);
  }
  EXPECT_EQ(Value("SELECT hex(d) || ':' || n FROM s WHERE id = 1"), "00FF10:7");
  Frame->Grid()->FocusCell(0, Column("w"));
  Frame->EncryptFocusedCell(6);
  EXPECT_EQ(Value(QStringLiteral("SELECT w FROM s WHERE id = 1")),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST_F(DataFrameSlTest, ManyRowsSwitchToSimpleModeWhoseHintShowsOnlyInTheTableView) {
  QString script = QStringLiteral(
      "CREATE TABLE n (id INTEGER PRIMARY KEY);"
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5001)"
      " INSERT INTO n SELECT x FROM c;");
  OpenTables(script, {QStringLiteral("n")});
  Dataset = Connection()->CreateDataset();
  for (const auto& [sql, simple] :
       {std::pair{"SELECT * FROM n", true}, std::pair{"SELECT * FROM n WHERE id > 1", false}}) {
    SCOPED_TRACE(sql);
    Frame->SetDataset(nullptr, nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    Dataset->SetSQL(QString::fromLatin1(sql));
    Dataset->Open();
    Dataset->GetNativeDataset()->FetchAll();
    Frame->SetDataset(Dataset.get(), Database, 0, 0, false, nullptr, Metadata.get(), nullptr, nullptr,
                      nullptr);
    EXPECT_EQ(Frame->IsSimpleMode(), simple);
    EXPECT_EQ(Frame->IsSimpleModeHintVisible(), simple);
    if (simple) {
      Frame->show();
      QApplication::processEvents();
      SaveShot(Frame.get(), "DataFrameSimpleMode.png");
    }
    Frame->SetViewStyle(1);
    EXPECT_FALSE(Frame->IsSimpleModeHintVisible());
    Frame->SetViewStyle(0);
    EXPECT_EQ(Frame->IsSimpleModeHintVisible(), simple);
    EXPECT_EQ(Frame->GetExportName(), u"n");
    Dataset->Close();
  }
  EXPECT_THROW(Frame->SetViewStyle(2), EAssertionFailed);
}

// --- PostgreSQL

class DataFramePgTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("q3data_frame"),
         QStringLiteral(
             "CREATE SCHEMA q3data_frame;"
             "CREATE TABLE q3data_frame.exact (id int PRIMARY KEY, amount numeric(38,10),"
             " seen timestamp(6), data bytea, note text);"
             "INSERT INTO q3data_frame.exact VALUES"
             " (1, 1234567890123456789012345678.0123456789, '2024-02-29 23:59:59.123456', '\\x00ff10', 'a'),"
             " (2, 1234567890123456789012345678.0123456789, '2024-02-29 23:59:59.123456', '\\x00ff10', 'a');"
             "CREATE TABLE q3data_frame.loose (a int, b text);"
             "INSERT INTO q3data_frame.loose VALUES (1, 'x');"
             "CREATE TABLE q3data_frame.\"Kind \"\"A\"\".v2\" (id int PRIMARY KEY, label text);"
             "INSERT INTO q3data_frame.\"Kind \"\"A\"\".v2\" VALUES (1, 'one'), (2, 'two'), (3, 'three');"
             "CREATE TABLE q3data_frame.item (id int PRIMARY KEY, note text,"
             " k int REFERENCES q3data_frame.\"Kind \"\"A\"\".v2\" (id));"
             "INSERT INTO q3data_frame.item VALUES (10, 'a', 2), (11, 'b', 1);"
             "CREATE TABLE q3data_frame.race (id int PRIMARY KEY, r real, d bytea, at timestamptz(6), note text);"
             "INSERT INTO q3data_frame.race VALUES (1, 0.1, '\\x00ff', '2024-02-29 23:59:59.123456+05', 'a');"));
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    for (const char* name : {"exact", "loose", "Kind \"A\".v2", "item", "race"}) {
      auto* table =
          dynamic_cast<TMetaTable*>(Schema->FindMetaChild(QString::fromUtf8(name), TMetaTable::ClassRef()));
      ASSERT_NE(table, nullptr) << name;
      table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
    Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database.get());
    Frame.reset(CreateFrame<TfrmData>(nullptr));
    Frame->resize(900, 300);
  }
  void TearDown() override {
    Frame.reset();
    Dataset.reset();
    PgScratchSchemaTest::TearDown();
  }
  void Bind(const QString& sql, bool isTable) {
    // The frame lets go of the dataset before it is freed.
    Frame->SetDataset(nullptr, nullptr, 1, 1, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    Dataset = Database->GetHost()->GetConnection()->CreateDataset();
    Dataset->SetSQL(sql);
    Dataset->Open();
    Dataset->CheckError();
    Frame->SetDataset(Dataset.get(), Database.get(), 0, 0, false, nullptr, Metadata.get(), nullptr, nullptr,
                      nullptr);
    Frame->SetIsTable(isTable);
    Frame->show();
    QApplication::processEvents();
    Dataset->GetNativeDataset()->FetchAll();
    Frame->Grid()->GetModel()->Resync();
  }

  std::unique_ptr<TEngDatasetMetadata> Metadata;
  TOwned<TEngDataset> Dataset;
  std::unique_ptr<TfrmData> Frame;
};

TEST_F(DataFramePgTest, AnEditChangesOnlyItsRowAndEveryValueStaysExact) {
  Bind(QStringLiteral("SELECT * FROM q3data_frame.exact ORDER BY id"), true);
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  TfrmcxGrid* grid = Frame->Grid();
  grid->SetCellValue(1, grid->FindColumnOfField(QStringLiteral("note")), QStringLiteral("b"), true);
  grid->SetCellValue(1, grid->FindColumnOfField(QStringLiteral("amount")),
                     QStringLiteral("-9999999999999999999999999999.0000000001"), true);
  const QStringList columns{"id", "amount", "seen", "data", "note"};
  EXPECT_EQ(Rows(QStringLiteral(
                     "SELECT id, amount::text AS amount, seen::text AS seen, encode(data, 'hex') AS data,"
                     " note FROM q3data_frame.exact ORDER BY id"),
                 columns),
            (QStringList{"1|1234567890123456789012345678.0123456789|2024-02-29 23:59:59.123456|00ff10|a",
                         "2|-9999999999999999999999999999.0000000001|2024-02-29 23:59:59.123456|00ff10|b"}));
  Frame->show();
  QApplication::processEvents();
  SaveShot(Frame.get(), "DataFramePg.png");
}

// A second session changes the row between the read and the save: the edited column it changed is
// not overwritten; edits of a REAL, a bytea and a timestamptz find their row while the other
// session's change to another column stays.
// The grid's filter copied as an SQL condition names the filtered column as the server reads it: a
// mixed-case name beside its lower-case namesake, a reserved word, a blank.
TEST_F(DataFramePgTest, TheFilterCopiedAsSQLFindsTheRowsTheGridShows) {
  Exec(QStringLiteral(
      "CREATE TABLE q3data_frame.fcase (id int PRIMARY KEY, \"Name\" text, name text, \"order\" text,"
      " \"a b\" text);"
      "INSERT INTO q3data_frame.fcase VALUES (1, 'A', 'B', 'o1', 'C:\\x'), (2, 'B', 'A', 'o2', 'it''s');"));
  Bind(QStringLiteral("SELECT * FROM q3data_frame.fcase ORDER BY id"), false);
  for (const char* column : {"Name", "order", "a b"}) {
    SCOPED_TRACE(column);
    Frame->Grid()->FocusCell(0, Frame->Grid()->FindColumnOfField(QString::fromUtf8(column)));
    Frame->Grid()->FilterByFocusedValue();
    const QString where = Frame->CopyFilterAsSQL();
    QString ids;
    EXPECT_NO_THROW(
        ids = Value(QStringLiteral("SELECT string_agg(id::text, ',') FROM q3data_frame.fcase ") + where))
        << where.toStdString();
    EXPECT_EQ(ids, u"1") << where.toStdString();
  }
}

TEST_F(DataFramePgTest, AColumnAnotherSessionChangedIsNotOverwritten) {
  TOwned<TZeosConnection> other = ConnectPostgreSQL();
  ASSERT_TRUE(other);
  const QStringList columns{"r", "d", "at", "note"};
  const QString row = QStringLiteral(
      "SELECT r::text AS r, encode(d, 'hex') AS d, (at AT TIME ZONE 'UTC')::text AS at, note"
      " FROM q3data_frame.race");
  Bind(QStringLiteral("SELECT * FROM q3data_frame.race"), true);
  other->ExecSQL(QStringLiteral("UPDATE q3data_frame.race SET note = 'theirs'"));
  TDataSet* data = Dataset->GetNativeDataset();
  data->Edit();
  data->FieldByName(QStringLiteral("note"))->SetAsVariant(QStringLiteral("mine"));
  QString error;
  try {
    data->Post();
  } catch (const EDatabaseError& e) {
    error = e.Message();
  }
  EXPECT_TRUE(error.contains(QStringLiteral("changed by another session")) && error.contains(QStringLiteral("id = 1")))
      << error.toStdString();
  EXPECT_EQ(data->State(), dsEdit);
  data->Cancel();
  EXPECT_EQ(Rows(row, columns), QStringList{"0.1|00ff|2024-02-29 18:59:59.123456|theirs"});

  Bind(QStringLiteral("SELECT * FROM q3data_frame.race"), true);
  other->ExecSQL(QStringLiteral("UPDATE q3data_frame.race SET note = 'again'"));
  data = Dataset->GetNativeDataset();
  data->Edit();
  data->FieldByName(QStringLiteral("r"))->SetAsVariant(0.3);
  data->FieldByName(QStringLiteral("d"))->SetAsVariant(QByteArray("\x01", 1));
  data->FieldByName(QStringLiteral("at"))->SetAsVariant(QStringLiteral("2025-01-01 00:00:00.000001+00"));
  data->Post();
  EXPECT_EQ(Rows(row, columns), QStringList{"0.3|01|2025-01-01 00:00:00.000001|again"});
  // Edited again from the values just saved: what was written compares equal on the next save.
  data->Edit();
  data->FieldByName(QStringLiteral("r"))->SetAsVariant(0.25);
  data->Post();
  EXPECT_EQ(Rows(row, columns), QStringList{"0.25|01|2025-01-01 00:00:00.000001|again"});
}

// The other session changes the row inside a transaction it ends only while the save runs: the
// save's check reads the row as it was committed, and the UPDATE then waits for the other
// session's lock. The row stays locked from the check to the UPDATE, so the save meets the change
// and is refused instead of overwriting it; a save that meets no change still goes through.
TEST_F(DataFramePgTest, AChangeCommittedWhileTheSaveRunsIsNotOverwritten) {
  TOwned<TZeosConnection> other = ConnectPostgreSQL();
  ASSERT_TRUE(other);
  Bind(QStringLiteral("SELECT * FROM q3data_frame.race"), true);
  other->ExecSQL(QStringLiteral("BEGIN"));
  other->ExecSQL(QStringLiteral("UPDATE q3data_frame.race SET note = 'theirs'"));
  TDataSet* data = Dataset->GetNativeDataset();
  const QString error = PostWhileAnotherSessionCommits(data, QStringLiteral("note"), QStringLiteral("mine"),
                                                       [&] { other->ExecSQL(QStringLiteral("COMMIT")); });
  EXPECT_TRUE(error.contains(QStringLiteral("changed by another session")) &&
              error.contains(QStringLiteral("id = 1")))
      << error.toStdString();
  EXPECT_EQ(data->State(), dsEdit);
  data->Cancel();
  EXPECT_EQ(Rows(QStringLiteral("SELECT note FROM q3data_frame.race"), {"note"}), QStringList{"theirs"});
  // The save left no transaction open that would hold the row from the other session.
  EXPECT_FALSE(Database->GetHost()->GetConnection()->InTransaction());
  Bind(QStringLiteral("SELECT * FROM q3data_frame.race"), true);
  data = Dataset->GetNativeDataset();
  data->Edit();
  data->FieldByName(QStringLiteral("note"))->SetAsVariant(QStringLiteral("mine"));
  data->Post();
  other->ExecSQL(QStringLiteral("SET lock_timeout = '5s'"));
  other->ExecSQL(QStringLiteral("UPDATE q3data_frame.race SET note = note || '!'"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT note FROM q3data_frame.race"), {"note"}), QStringList{"mine!"});
}

// The user has a transaction open on the grid's connection (autocommit off, or BEGIN in a script
// window). A save the server refuses takes back only its own statements: the user's earlier work
// in that transaction stays, the transaction stays open and usable, and COMMIT keeps it. A save
// that succeeds stays inside the user's transaction: the user's ROLLBACK takes it back.
TEST_F(DataFramePgTest, ASaveInsideTheUsersTransactionLeavesThatTransactionAsItWas) {
  TEngConnection* connection = Database->GetHost()->GetConnection();
  const QString exact =
      QStringLiteral("SELECT id, amount::text AS amount, note FROM q3data_frame.exact ORDER BY id");
  const QStringList exactColumns{"id", "amount", "note"};
  const QStringList exactBefore = Rows(exact, exactColumns);
  Bind(QStringLiteral("SELECT * FROM q3data_frame.exact ORDER BY id"), true);
  TDataSet* data = Dataset->GetNativeDataset();
  connection->ExecSQL(QStringLiteral("BEGIN"));
  connection->ExecSQL(QStringLiteral("INSERT INTO q3data_frame.loose VALUES (2, 'mine')"));
  data->Edit();
  data->FieldByName(QStringLiteral("note"))->SetAsVariant(QStringLiteral("b"));
  // numeric(38,10) holds no 40-digit number: the UPDATE fails on the server.
  data->FieldByName(QStringLiteral("amount"))->SetAsVariant(QStringLiteral("1e40"));
  QString error;
  try {
    data->Post();
  } catch (const EDatabaseError& e) {
    error = e.Message();
  }
  EXPECT_TRUE(error.contains(QStringLiteral("nothing was written"))) << error.toStdString();
  EXPECT_EQ(data->State(), dsEdit);
  data->Cancel();
  ASSERT_TRUE(connection->InTransaction());
  // The transaction is not aborted: the user's next statement runs, and COMMIT keeps both rows.
  EXPECT_NO_THROW(connection->ExecSQL(QStringLiteral("INSERT INTO q3data_frame.loose VALUES (3, 'more')")));
  connection->ExecSQL(QStringLiteral("COMMIT"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT a, b FROM q3data_frame.loose ORDER BY a"), {"a", "b"}),
            (QStringList{"1|x", "2|mine", "3|more"}));
  EXPECT_EQ(Rows(exact, exactColumns), exactBefore);

  connection->ExecSQL(QStringLiteral("BEGIN"));
  data->Edit();
  data->FieldByName(QStringLiteral("note"))->SetAsVariant(QStringLiteral("b"));
  data->Post();
  EXPECT_TRUE(connection->InTransaction());
  connection->ExecSQL(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(Rows(exact, exactColumns), exactBefore);
}

// A save while the rows are still being read leaves the rest to read (see the SQLite case).
TEST_F(DataFramePgTest, ASaveWhileRowsAreStillBeingReadLeavesTheRestToRead) {
  TEngConnection* connection = Database->GetHost()->GetConnection();
  connection->ExecSQL(QStringLiteral(
      "CREATE TABLE q3data_frame.many AS SELECT i AS id, 'n'::text AS name FROM generate_series(1, 3000) i"));
  connection->ExecSQL(QStringLiteral("ALTER TABLE q3data_frame.many ADD PRIMARY KEY (id)"));
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* table =
      dynamic_cast<TMetaTable*>(Schema->FindMetaChild(QStringLiteral("many"), TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  const auto [before, after] = SaveAndDeleteWhileRowsAreStillBeingRead(
      connection, Metadata.get(), QStringLiteral("SELECT * FROM q3data_frame.many ORDER BY id"),
      QStringLiteral("name"));
  EXPECT_LT(before, 3000);
  EXPECT_EQ(after, 2999);
  EXPECT_EQ(
      Rows(QStringLiteral("SELECT count(*)::text || ':' || min(name) AS v FROM q3data_frame.many"), {"v"}),
      QStringList{"2999:first"});
  EXPECT_FALSE(connection->InTransaction());
}

TEST_F(DataFramePgTest, ALookupIntoATableWhoseNameNeedsQuotingIsChosenInTheGridAndInTheInputForm) {
  Bind(QStringLiteral("SELECT id, note, k FROM q3data_frame.item ORDER BY id"), true);
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  const int column = Frame->Grid()->FindColumnOfField(QStringLiteral("k"));
  ASSERT_EQ(Frame->Grid()->GetColumn(column).Info->EditorKind, cekPopup);
  ChooseLookupInGrid(Frame.get(), 0, QStringLiteral("k"), 2, "DataFrameLookupGridPg.png");
  EXPECT_EQ(Rows(QStringLiteral("SELECT id, k FROM q3data_frame.item ORDER BY id"), {"id", "k"}),
            (QStringList{"10|3", "11|1"}));
  EXPECT_EQ(ChooseLookupInInputForm(Frame.get(), 1, QStringLiteral("k"), 1, "DataInputFormLookupPg.png"), u"2");
  EXPECT_EQ(Rows(QStringLiteral("SELECT id, k FROM q3data_frame.item ORDER BY id"), {"id", "k"}),
            (QStringList{"10|3", "11|2"}));
}

// The PostgreSQL engine runs one statement per text: a text of two SELECTs is refused with the
// server's error, never shown as the first statement's rows alone.
TEST_F(DataFramePgTest, ATextOfTwoSelectsIsRefusedNotCutShort) {
  Dataset = Database->GetHost()->GetConnection()->CreateDataset();
  Dataset->SetSQL(QStringLiteral("SELECT 1 AS a; SELECT 2 AS b"));
  Dataset->Open();
  EXPECT_TRUE(Dataset->HasError());
  EXPECT_FALSE(Dataset->IsActive());
  EXPECT_TRUE(Dataset->GetLastErrorMessage().contains(QStringLiteral("multiple commands")))
      << Dataset->GetLastErrorMessage().toStdString();
}

TEST_F(DataFramePgTest, ATableWithoutKeyIsReadOnlyWithTheReasonShown) {
  Bind(QStringLiteral("SELECT * FROM q3data_frame.loose"), true);
  EXPECT_TRUE(Frame->IsReadOnly());
  EXPECT_TRUE(Frame->GetReadOnlyReason().contains(QStringLiteral("no primary key")))
      << Frame->GetReadOnlyReason().toStdString();
  EXPECT_TRUE(Frame->IsNoPrimaryKeyWarningVisible());
  EXPECT_THROW(Dataset->GetNativeDataset()->Edit(), EDatabaseError);
}

}  // namespace
