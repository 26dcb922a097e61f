// The data frame on the loopback MariaDB server of scripts/services, under the offscreen platform:
// a lookup into a table whose name needs quoting is chosen in the grid and in the input form and
// checked on the server; a procedure with two SELECTs shows both result sets, every row of each;
// a failing statement after the first result is reported, not swallowed; a table's pages follow its
// primary key.

#include "ConcurrentSaves.h"
#include "DatasetMetadata.h"
#include "LookupPicks.h"
#include "MyServerFixture.h"
#include "uDataLimitNavigator.h"

#include <QClipboard>
#include <QScopeGuard>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DataFrameMyTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS q3look_item; DROP TABLE IF EXISTS `Kind \"A\".v2`;"
        "DROP TABLE IF EXISTS q3look_many;"
        "CREATE TABLE `Kind \"A\".v2` (id INT PRIMARY KEY, label VARCHAR(20)) ENGINE=InnoDB;"
        "CREATE TABLE q3look_item (id INT PRIMARY KEY, note VARCHAR(20), k INT,"
        " FOREIGN KEY (k) REFERENCES `Kind \"A\".v2` (id)) ENGINE=InnoDB;"
        "INSERT INTO `Kind \"A\".v2` VALUES (1, 'one'), (2, 'two'), (3, 'three');"
        "INSERT INTO q3look_item VALUES (10, 'a', 2), (11, 'b', 1);"
        "CREATE TABLE q3look_many (n INT PRIMARY KEY, t VARCHAR(10));"
        "DROP TABLE IF EXISTS q3look_exact;"
        "CREATE TABLE q3look_exact (id BIGINT UNSIGNED PRIMARY KEY, amount DECIMAL(65,30),"
        " seen DATETIME(6), data VARBINARY(16), note TEXT, `select` INT, `it``s` VARCHAR(10));"
        "INSERT INTO q3look_exact VALUES (18446744073709551615, 1.5, '2024-02-29 23:59:59.123456',"
        " X'00FF10', 'a', 1, 'x'), (18446744073709551614, 1.5, NULL, NULL, '', 2, 'y');");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP PROCEDURE IF EXISTS q3look_two; DROP PROCEDURE IF EXISTS q3look_fails;"
        "DROP TABLE IF EXISTS q3look_item; DROP TABLE IF EXISTS `Kind \"A\".v2`;"
        "DROP TABLE IF EXISTS q3look_many; DROP TABLE IF EXISTS q3look_exact;");
  }
  void TearDown() override {
    Frame.reset();
    Dataset.reset();
    TMyServerFixture::TearDown();
  }
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  // The dataset metadata over the catalog with the table read in full.
  std::unique_ptr<TEngDatasetMetadata> LoadMetadata(const char* tableName) {
    TMetaObjectList* tables = NameSpace()->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QString::fromUtf8(tableName)));
    if (!table) {
      ADD_FAILURE() << tableName << " not found";
      return nullptr;
    }
    table->RefreshFully();
    return GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database.get());
  }
  void Bind(const QString& sql) {
    Dataset = Database->GetHost()->GetConnection()->CreateDataset();
    Dataset->SetSQL(sql);
    Dataset->Open();
    Dataset->CheckError();
    if (!Frame) {
      Frame.reset(CreateFrame<TfrmData>(nullptr));
      Frame->resize(720, 300);
    }
    Frame->SetDataset(Dataset.get(), Database.get(), 0, 0, false, nullptr, Metadata.get(), nullptr, nullptr,
                      nullptr);
    Frame->show();
    QApplication::processEvents();
    Dataset->GetNativeDataset()->FetchAll();
    Frame->Grid()->GetModel()->Resync();
  }
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }

  std::unique_ptr<TEngDatasetMetadata> Metadata;
  TOwned<TEngDataset> Dataset;
  std::unique_ptr<TfrmData> Frame;
};

TEST_F(DataFrameMyTest, ALookupIntoATableWhoseNameNeedsQuotingIsChosenInTheGridAndInTheInputForm) {
  TMetaObjectList* tables = NameSpace()->GetTables();
  tables->Refresh(rfRows, TMetadataFilter());
  for (const char* name : {"Kind \"A\".v2", "q3look_item"}) {
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QString::fromUtf8(name)));
    ASSERT_NE(table, nullptr) << name;
    table->RefreshFully();
  }
  Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database.get());
  Bind(QStringLiteral("SELECT id, note, k FROM q3look_item ORDER BY id"));
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  ASSERT_EQ(Frame->Grid()->GetColumn(Frame->Grid()->FindColumnOfField(QStringLiteral("k"))).Info->EditorKind,
            cekPopup);
  ChooseLookupInGrid(Frame.get(), 0, QStringLiteral("k"), 2, "DataFrameLookupGridMy.png");
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(id, ':', k ORDER BY id) FROM q3look_item")), u"10:3,11:1");
  EXPECT_EQ(ChooseLookupInInputForm(Frame.get(), 1, QStringLiteral("k"), 1, "DataInputFormLookupMy.png"), u"2");
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(id, ':', k ORDER BY id) FROM q3look_item")), u"10:3,11:2");
}

// The grid's filter copied as an SQL condition names each column and writes each value as the
// server reads them: a blank, a reserved word or a quote in the name, a backslash in the value.
TEST_F(DataFrameMyTest, TheFilterCopiedAsSQLFindsTheRowsTheGridShows) {
  Exec(QStringLiteral(
      "DROP TABLE IF EXISTS q3filter_awk;"
      "CREATE TABLE q3filter_awk (id INT PRIMARY KEY, `a b` VARCHAR(20), `order` VARCHAR(20), `it's` "
      "VARCHAR(20));"
      "INSERT INTO q3filter_awk VALUES (1, 'C:\\\\x', 'one', 'it''s'), (2, 'C:x', 'two', 'y');"));
  const auto drop = qScopeGuard([this] { Exec(QStringLiteral("DROP TABLE IF EXISTS q3filter_awk;")); });
  Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database.get());
  Bind(QStringLiteral("SELECT * FROM q3filter_awk ORDER BY id"));
  for (const char* column : {"a b", "order", "it's"}) {
    SCOPED_TRACE(column);
    Frame->Grid()->FocusCell(0, Frame->Grid()->FindColumnOfField(QString::fromUtf8(column)));
    Frame->Grid()->FilterByFocusedValue();
    const QString where = Frame->CopyFilterAsSQL();
    QString ids;
    EXPECT_NO_THROW(ids = Value(QStringLiteral("SELECT GROUP_CONCAT(id) FROM q3filter_awk ") + where))
        << where.toStdString();
    EXPECT_EQ(ids, u"1") << where.toStdString();
  }
}

// 3000 rows in the first set (more than one network packet) and 2 in the second.
TEST_F(DataFrameMyTest, AProcedureWithTwoSelectsShowsBothResultSetsWithEveryRow) {
  Exec(QStringLiteral("INSERT INTO q3look_many (n, t) SELECT seq, CONCAT('r', seq) FROM seq_1_to_3000;"));
  Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral(
      "CREATE PROCEDURE q3look_two() BEGIN"
      " SELECT n, t FROM q3look_many ORDER BY n;"
      " SELECT id, label FROM `Kind \"A\".v2` WHERE id < 3 ORDER BY id; END"), true);
  Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database.get());
  Bind(QStringLiteral("CALL q3look_two()"));
  ASSERT_EQ(Dataset->GetResultSetCount(), 1);
  QTabBar* tabs = Frame->GetResultSetTabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), u"Recordset 1");
  EXPECT_EQ(tabs->tabText(1), u"Recordset 2");
  TDataSet* first = Dataset->GetNativeDataset();
  first->FetchAll();
  EXPECT_EQ(first->RecordCount(), 3000);
  first->Last();
  EXPECT_EQ(first->FieldByName(QStringLiteral("t"))->GetAsString(), u"r3000");

  Frame->ShowResultSet(1);
  EXPECT_EQ(Frame->GetShownResultSet(), 0);
  TDataSet* second = Frame->GetCurrentResultSet();
  ASSERT_EQ(second, Dataset->GetResultSet(0));
  second->FetchAll();
  EXPECT_EQ(second->RecordCount(), 2);
  EXPECT_EQ(Frame->Grid()->GetModel()->CellText(1, Frame->Grid()->FindColumnOfField(QStringLiteral("label"))),
            u"two");
  EXPECT_EQ(Frame->GetStatusText(0), u"Records fetched: 2");
  // The session is free for the next statement.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM q3look_many")), u"3000");
  SaveWithPopup(Frame.get(), nullptr, "DataFrameRecordsets.png");

  Frame->ShowResultSet(0);
  EXPECT_EQ(Frame->GetShownResultSet(), -1);
  EXPECT_EQ(Frame->GetCurrentResultSet(), first);
}

TEST_F(DataFrameMyTest, AStatementThatFailsAfterTheFirstResultIsReported) {
  Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral(
      "CREATE PROCEDURE q3look_fails() BEGIN"
      " SELECT 1 AS a;"
      " SELECT * FROM q3look_no_such_table; END"), true);
  QStringList errors;
  Frame.reset(CreateFrame<TfrmData>(nullptr));
  Frame->OnShowError = [&](const QString& message) { errors << message; };
  Bind(QStringLiteral("CALL q3look_fails()"));
  EXPECT_TRUE(Dataset->HasError());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("q3look_no_such_table"))) << errors[0].toStdString();
  // The first result is shown.
  EXPECT_EQ(Dataset->GetNativeDataset()->RecordCount(), 1);
  // The session is free for the next statement.
  EXPECT_EQ(Value(QStringLiteral("SELECT 41 + 1")), u"42");
}

// Every value of an edited row arrives exactly, by a key past the signed range, into columns
// whose names are a keyword and hold a quote; a value the server stores unchanged is saved, not
// reported as a row someone else changed.
TEST_F(DataFrameMyTest, AnEditedRowArrivesExactlyAndAnUnchangedStoredValueIsSaved) {
  Metadata = LoadMetadata("q3look_exact");
  ASSERT_TRUE(Metadata);
  QStringList errors;
  Frame.reset(CreateFrame<TfrmData>(nullptr));
  Frame->OnShowError = [&](const QString& message) { errors << message; };
  Bind(QStringLiteral("SELECT * FROM q3look_exact ORDER BY id DESC"));
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  TfrmcxGrid* grid = Frame->Grid();
  const auto set = [&](int row, const char* column, const QVariant& value) {
    try {
      grid->SetCellValue(row, grid->FindColumnOfField(QString::fromUtf8(column)), value, true);
    } catch (const Exception& error) {
      errors << QString::fromUtf8(column) + QStringLiteral(": ") + error.Message();
    }
  };
  const QString rows = QStringLiteral(
      "SELECT GROUP_CONCAT(CONCAT_WS('|', id, amount, IFNULL(seen, 'null'), IFNULL(HEX(data), 'null'),"
      " HEX(note), `select`, `it``s`) ORDER BY id SEPARATOR ',') FROM q3look_exact");
  set(0, "amount", QStringLiteral("-12345678901234567890123456789012345.123456789012345678901234567891"));
  set(0, "note", QString::fromUtf8("it's \\ \"q\"\0end", 14));
  set(0, "select", 7);
  set(0, "it`s", QStringLiteral("z"));
  set(1, "seen", QStringLiteral("2000-01-01 00:00:00.000001"));
  set(1, "data", QByteArray("\0\xff'\\", 4));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  EXPECT_EQ(Value(rows),
            QStringLiteral(
                "18446744073709551614|1.500000000000000000000000000000|2000-01-01 00:00:00.000001|"
                "00FF275C||2|y,"
                "18446744073709551615|-12345678901234567890123456789012345.123456789012345678901234567891|"
                "2024-02-29 23:59:59.123456|00FF10|69742773205C20227122") +
                QString::fromLatin1(QByteArray("\0end", 4).toHex().toUpper()) + QStringLiteral("|7|z"));
  // The same amount written another way: the server finds the row and stores the same value.
  set(1, "amount", QStringLiteral("1.50"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  EXPECT_EQ(Dataset->GetNativeDataset()->State(), dsBrowse);
}

// Another session changes the row in a transaction it commits only while the grid saves: the save
// reads the row locked, so it waits for that transaction, sees the change and refuses to
// overwrite it.
TEST_F(DataFrameMyTest, AChangeCommittedWhileTheSaveRunsIsNotOverwritten) {
  Metadata = LoadMetadata("q3look_item");
  ASSERT_TRUE(Metadata);
  Bind(QStringLiteral("SELECT id, note FROM q3look_item ORDER BY id"));
  ASSERT_FALSE(Frame->IsReadOnly()) << Frame->GetReadOnlyReason().toStdString();
  TOwned<TMyDatabase> other = Connect(MySQLTestDatabase());
  TEngConnection* holder = other->GetHost()->GetConnection();
  holder->ExecSQL(QStringLiteral("START TRANSACTION"));
  holder->ExecSQL(QStringLiteral("UPDATE q3look_item SET note = 'theirs' WHERE id = 10"));
  TDataSet* data = Dataset->GetNativeDataset();
  const QString error = PostWhileAnotherSessionCommits(data, QStringLiteral("note"), QStringLiteral("mine"),
                                                       [&] { holder->ExecSQL(QStringLiteral("COMMIT")); });
  EXPECT_TRUE(error.contains(QStringLiteral("changed by another session")) &&
              error.contains(QStringLiteral("id")))
      << error.toStdString();
  data->Cancel();
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(note ORDER BY id) FROM q3look_item")), u"theirs,b");
}

// A save while the rows are still being read leaves the rest to read: the transaction the save
// commits does not cut the open read short.
TEST_F(DataFrameMyTest, ASaveWhileRowsAreStillBeingReadLeavesTheRestToRead) {
  TEngConnection* connection = Database->GetHost()->GetConnection();
  connection->ExecSQL(QStringLiteral("SET SESSION max_recursive_iterations = 10000"));
  connection->ExecSQL(QStringLiteral(
      "INSERT INTO q3look_many WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000)"
      " SELECT i, 'n' FROM c"));
  Metadata = LoadMetadata("q3look_many");
  ASSERT_TRUE(Metadata);
  EXPECT_EQ(SaveAndDeleteWhileRowsAreStillBeingRead(connection, Metadata.get(),
                                                    QStringLiteral("SELECT * FROM q3look_many ORDER BY n"),
                                                    QStringLiteral("t"))
                .second,
            2999);
  EXPECT_EQ(Value(QStringLiteral("SELECT CONCAT(COUNT(*), ':', MIN(t)) FROM q3look_many")), u"2999:first");
  EXPECT_FALSE(connection->InTransaction());
}

// A copied row gives a VARBINARY's bytes as hexadecimal digits and a TEXT column, whose UTF-8 the
// server hands over as bytes, as its text.
// A table's pages follow its primary key. Cut from the order the server happens to read the rows
// in (here its index on k), an edit between two pages that moved a row in that order showed the row
// on both pages and never showed another.
TEST_F(DataFrameMyTest, PagesFollowThePrimaryKeySoAnEditBetweenThemNeitherRepeatsNorHidesARow) {
  Exec(
      QStringLiteral("DROP TABLE IF EXISTS r46_pages;"
                     "CREATE TABLE r46_pages (id INT PRIMARY KEY, k INT, KEY (k)) ENGINE=InnoDB;"
                     "INSERT INTO r46_pages SELECT seq, 21 - seq FROM seq_1_to_20;"));
  const auto drop = qScopeGuard([this] { Exec(QStringLiteral("DROP TABLE IF EXISTS r46_pages;")); });
  TMyTable* table = LoadTable(QStringLiteral("r46_pages"));
  ASSERT_NE(table, nullptr);
  TDataLimitNavigator navigator(IDataContainerPtr(table, [](IDataContainer*) {}), 20, 10);
  ASSERT_TRUE(navigator.IsLimited());
  const auto page = [&] {
    QString sql;
    navigator.GetSQL(sql);
    QList<int> ids;
    Database->GetHost()->QueryForEach(sql, 0, [&ids](TEngQuery* query, int) {
      QString id;
      query->GetFieldAsStringByIndex(0, id);
      ids << id.toInt();
    });
    return ids;
  };
  const QList<int> first = page();
  ASSERT_EQ(first.size(), 10);
  // The user edits k of a row the first page shows.
  Exec(QStringLiteral("UPDATE r46_pages SET k = 100 WHERE id = %1").arg(first.value(4)));
  navigator.Next();
  QList<int> shown = first + page();
  std::sort(shown.begin(), shown.end());
  QList<int> every;
  for (int id = 1; id <= 20; ++id) every << id;
  EXPECT_EQ(shown, every);
}

TEST_F(DataFrameMyTest, ACopiedRowGivesBinaryBytesAsHexAndTextAsText) {
  Metadata = LoadMetadata("q3look_exact");
  ASSERT_TRUE(Metadata);
  Exec(QStringLiteral("UPDATE q3look_exact SET note = 'caf\u00e9' WHERE data IS NOT NULL"));
  Bind(QStringLiteral("SELECT data, note FROM q3look_exact WHERE data IS NOT NULL"));
  Frame->Grid()->FocusCell(0, 0);
  Frame->CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0x00FF10\tcaf\u00e9"));
}

}  // namespace
