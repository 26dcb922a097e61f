// The differences storage on a real SQLite file and in memory: the table layout of the disk
// variant (names, DDL, column types), values that come back exactly as stored in both variants,
// batching seen from a second connection, pairs that share a target name, the life of the storage
// file, and the pair-to-storage map following the destruction of pairs and storages.

#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// A pair's columns as the compare operation describes them: a key, a wide text, a long wide text,
// an exact decimal of 31 digits, a timestamp with microseconds, a binary value and fixed bytes.
void AddOrderColumns(TColumnDefs& defs) {
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), true);
  defs.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("\"NAME\""), false, 8192);
  defs.Add(QStringLiteral("NOTE"), ftWideString, QStringLiteral("\"NOTE\""), false, 8193);
  defs.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("\"AMOUNT\""), false, 31);
  defs.Add(QStringLiteral("STAMP"), ftTimeStamp, QStringLiteral("\"STAMP\""), false);
  defs.Add(QStringLiteral("DATA"), ftBlob, QStringLiteral("\"DATA\""), false);
  defs.Add(QStringLiteral("CODE"), ftBytes, QStringLiteral("\"CODE\""), false, 6);
}

// The texts of the first column of every row of a query on the file, read by a connection of its
// own (so it sees only what was committed).
QStringList ReadColumn(const QString& fileName, const QString& sql) {
  TOwned<TZeosConnection> reader = ConnectSQLiteFile(fileName);
  QStringList values;
  reader->GetValueList(sql, QString(), values);
  return values;
}

QStringList UserTables(const QString& fileName) {
  return ReadColumn(fileName,
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                   "'sqlite%' ORDER BY name"));
}

class DifferencesStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    File = TDifferencesStorageFile::Create(FDir.path());
    AddOrderColumns(Columns);
  }
  TOwned<TDifferencesStorage> SQLiteStorage(const QString& target = QStringLiteral("dbo.Orders")) {
    return MakeOwned<TSQLiteTableBasedDifferencesStorage>(File, target, &Columns);
  }
  QString FileName() const { return File->GetFileName(); }
  // The test run on a storage of dbo.Orders of each variant (the disk one on File).
  void ForBothVariants(const std::function<void(TDifferencesStorage*)>& test) {
    TMemTableBasedDifferencesStorageFactory memory;
    TSQLiteTableBasedDifferencesStorageFactory disk(File);
    for (TDifferencesStorageFactory* factory : {static_cast<TDifferencesStorageFactory*>(&memory),
                                                static_cast<TDifferencesStorageFactory*>(&disk)}) {
      SCOPED_TRACE(factory == &memory ? "memory" : "SQLite");
      TOwned<TDifferencesStorage> storage = factory->CreateStorage(QStringLiteral("dbo.Orders"), &Columns);
      test(storage.get());
    }
  }

  QTemporaryDir FDir;
  std::shared_ptr<TDifferencesStorageFile> File;
  TColumnDefs Columns;
};

}  // namespace

// The four tables of target dbo.Orders and nothing else, each with the layout the storage
// declares: the internal key, the inclusion flag with its default, the data columns with the
// SQLite types that keep their values (exact decimals and date-times as text; nvarchar up to 8192
// characters, text beyond).
TEST_F(DifferencesStorageTest, TablesOfTargetHoldTheDeclaredLayout) {
  TOwned<TDifferencesStorage> storage = SQLiteStorage();
  for (int kind = dskSourceOnly; kind <= dskIdentical; ++kind) storage->GetRows(TDifferencesSetKind(kind));
  EXPECT_EQ(UserTables(FileName()),
            QStringList({"dr_dbo_Orders", "ir_dbo_Orders", "so_dbo_Orders", "to_dbo_Orders"}));

  const QString columns =
      "VG_VELMORA_INTERNAL_KEY integer PRIMARY KEY AUTOINCREMENT NOT NULL,"
      "\"SQL_VELMORA_INCLUDED\" boolean DEFAULT 1,\"ID\" integer,\"NAME\" nvarchar(8192),\"NOTE\" text,"
      "\"AMOUNT\" decimal text,\"STAMP\" timestamp,\"DATA\" blob,\"CODE\" blob";
  EXPECT_EQ(ReadColumn(FileName(), "SELECT sql FROM sqlite_master WHERE name = 'so_dbo_Orders'"),
            QStringList({"CREATE TABLE \"so_dbo_Orders\" (\r\n" + columns + "\r\n)"}));

  // The different set: every column twice, source before target, after the inclusion flag.
  EXPECT_EQ(ReadColumn(FileName(), "SELECT name FROM pragma_table_info('dr_dbo_Orders') ORDER BY cid"),
            QStringList({"VG_VELMORA_INTERNAL_KEY", "SQL_VELMORA_INCLUDED", "VG_SOURCE_ID", "VG_TARGET_ID",
                         "VG_SOURCE_NAME", "VG_TARGET_NAME", "VG_SOURCE_NOTE", "VG_TARGET_NOTE",
                         "VG_SOURCE_AMOUNT", "VG_TARGET_AMOUNT", "VG_SOURCE_STAMP", "VG_TARGET_STAMP",
                         "VG_SOURCE_DATA", "VG_TARGET_DATA", "VG_SOURCE_CODE", "VG_TARGET_CODE"}));
}

// Types by field type, and the SQLite affinity each gets: only types whose values SQLite keeps as
// given may have NUMERIC or REAL affinity.
TEST(DifferencesColumnType, MapsFieldTypesToTypesThatKeepTheirValues) {
  struct Case {
    TFieldType Type;
    int Size;
    const char* Expected;
  };
  const Case cases[] = {
      {ftString, 20, "varchar(20)"}, {ftSmallint, 0, "integer"},     {ftAutoInc, 0, "integer"},
      {ftBoolean, 0, "boolean"},     {ftFloat, 0, "float blob"},     {ftCurrency, 0, "float blob"},
      {ftBCD, 10, "decimal text"},   {ftFMTBcd, 31, "decimal text"}, {ftDate, 0, "date"},
      {ftTime, 0, "time"},           {ftDateTime, 0, "timestamp"},   {ftTimeStamp, 0, "timestamp"},
      {ftBytes, 16, "blob"},         {ftVarBytes, 0, "blob"},        {ftOraBlob, 0, "blob"},
      {ftMemo, 0, "text"},           {ftOraClob, 0, "text"},         {ftWideString, 8192, "nvarchar(8192)"},
      {ftWideString, 8193, "text"},  {ftLargeint, 0, "bigint"},      {ftGuid, 38, "varchar(38)"},
      {ftFixedChar, 10, "text"},     {ftWideMemo, 0, "text"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DifferencesColumnType(c.Type, c.Size), QString::fromLatin1(c.Expected)) << int(c.Type);
}

// Names go into the statements quoted: a target with a double quote and one with a single quote
// (the probe's literal) get their tables, and a second storage on the file drops and remakes them;
// a column whose name holds a double quote takes its value.
TEST_F(DifferencesStorageTest, TargetNamesWithQuotesAreQuoted) {
  const QString quotedColumn = QStringLiteral("Say \"Hi\"");
  Columns.Add(quotedColumn, ftString, QStringLiteral("\"Say \"\"Hi\"\"\""), false, 10);
  for (const QString& target : {QStringLiteral("my\"schema.T"), QStringLiteral("O'Brien.T")}) {
    TOwned<TDifferencesStorage> first = SQLiteStorage(target);
    TDataRepository* rows = first->GetSourceOnlyRows();
    rows->Append();
    rows->SetValue(QStringLiteral("ID"), 1);
    rows->SetValue(quotedColumn, QStringLiteral("hello"));
    rows->Post();
    TDataSet* data = rows->GetDataSet();
    data->First();
    EXPECT_EQ(data->GetFieldValue(data->FieldByName(quotedColumn)).toString(), QStringLiteral("hello"));
    first.reset();
    TOwned<TDifferencesStorage> again = SQLiteStorage(target);
    EXPECT_EQ(again->GetSourceOnlyRows()->GetRecordCount(), 0) << target.toStdString();
  }
  EXPECT_EQ(UserTables(FileName()),
            QStringList({"so_O'Brien_T", "so_my\"schema_T", "to_O'Brien_T", "to_my\"schema_T"}));
}

namespace {

// One row of every kind of value that must come back exactly.
struct TExactRow {
  QString Amount = QStringLiteral("12345678901234567890123456789.50");
  QString Stamp = QStringLiteral("2024-02-29 23:59:59.123450");
  QByteArray Data = QByteArray("\x00\xff\x80\x01'\"", 6);
  QString Name = QString::fromUtf8(
      "Gr\xc3\xbc\xc3\x9f"
      "e \xf0\x9d\x84\x9e \xe6\x97\xa5\xe6\x9c\xac 'x\"");
};

void PostExactRow(TDataRepository* rows, const TExactRow& row) {
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  rows->SetValue(QStringLiteral("ID"), 7);
  rows->SetValue(QStringLiteral("NAME"), row.Name);
  rows->SetValue(QStringLiteral("NOTE"), row.Name);
  rows->SetValue(QStringLiteral("AMOUNT"), row.Amount);
  rows->SetValue(QStringLiteral("STAMP"), row.Stamp);
  rows->SetValue(QStringLiteral("DATA"), row.Data);
  rows->SetValue(QStringLiteral("CODE"), row.Data);
  rows->Post();
}

void ExpectExactRow(TDataRepository* rows, const TExactRow& row, bool included) {
  ASSERT_EQ(rows->GetRecordCount(), 1);
  TDataSet* data = rows->GetDataSet();
  data->First();
  auto value = [data](const char* name) {
    return data->GetFieldValue(data->FieldByName(QString::fromLatin1(name)));
  };
  EXPECT_EQ(value("ID").toInt(), 7);
  EXPECT_EQ(value("NAME").toString(), row.Name);
  EXPECT_EQ(value("NOTE").toString(), row.Name);
  EXPECT_EQ(value("AMOUNT").toString(), row.Amount);
  EXPECT_EQ(value("STAMP").toString(), row.Stamp);
  EXPECT_EQ(value("DATA").toByteArray(), row.Data);
  EXPECT_EQ(value("CODE").toByteArray(), row.Data);
  EXPECT_EQ(value("SQL_VELMORA_INCLUDED").toBool(), included);
}

}  // namespace

// A decimal of 31 digits, a timestamp with microseconds (and a trailing zero), bytes with a zero
// and quotes, and text beyond the Basic Multilingual Plane come back as they went in, also after
// the row was edited.
TEST_F(DifferencesStorageTest, ValuesComeBackExactlyFromBothVariants) {
  const TExactRow row;
  ForBothVariants([&](TDifferencesStorage* storage) {
    PostExactRow(storage->GetSourceOnlyRows(), row);
    ExpectExactRow(storage->GetSourceOnlyRows(), row, true);
    // Unticking writes the row back (in the file, as an UPDATE of the row): its values stay as
    // they were, to the last digit.
    storage->SetAllIncluded(false);
    ExpectExactRow(storage->GetSourceOnlyRows(), row, false);
  });
  // In the file itself the decimal and the timestamp are text, as given.
  EXPECT_EQ(ReadColumn(FileName(), "SELECT typeof(AMOUNT) || ' ' || AMOUNT FROM so_dbo_Orders"),
            QStringList({"text " + row.Amount}));
  EXPECT_EQ(
      ReadColumn(FileName(),
                 "SELECT typeof(STAMP) || ' ' || typeof(DATA) || ' ' || typeof(CODE) FROM so_dbo_Orders"),
      QStringList({"text blob blob"}));
}

// Numbers at the ends of their kinds come back as they went in, from both variants: 64-bit
// integers, doubles to their last bit, times with microseconds. An unsigned value beyond the
// signed 64-bit range (a MariaDB BIGINT UNSIGNED bound for a BIGINT target) is refused, never kept
// as the negative number its bits make, which the synchronization would write into the target.
TEST_F(DifferencesStorageTest, NumbersAtTheirLimitsComeBackExactly) {
  Columns.Add(QStringLiteral("BIG"), ftLargeint, QStringLiteral("\"BIG\""), false);
  Columns.Add(QStringLiteral("F"), ftFloat, QStringLiteral("\"F\""), false);
  Columns.Add(QStringLiteral("T"), ftTime, QStringLiteral("\"T\""), false);
  const struct {
    qint64 Big;
    double Float;
    QString Time;
  } rows[] = {
      {std::numeric_limits<qint64>::max(), std::numeric_limits<double>::max(), "23:59:59.999999"},
      {std::numeric_limits<qint64>::min(), std::numeric_limits<double>::denorm_min(), "00:00:00.000001"},
      {0, -1.0 / 3, "12:00:00"},
  };
  ForBothVariants([&](TDifferencesStorage* storage) {
    TDataRepository* set = storage->GetSourceOnlyRows();
    for (int i = 0; i < int(std::size(rows)); ++i) {
      set->Append();
      set->SetValue(QStringLiteral("ID"), i);
      set->SetValue(QStringLiteral("BIG"), rows[i].Big);
      set->SetValue(QStringLiteral("F"), rows[i].Float);
      set->SetValue(QStringLiteral("T"), rows[i].Time);
      set->Post();
    }
    TDataSet* data = set->GetDataSet();
    int i = 0;
    for (data->First(); !data->Eof(); data->Next(), ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(data->GetFieldValue(data->FieldByName("BIG")).toLongLong(), rows[i].Big);
      EXPECT_EQ(data->GetFieldValue(data->FieldByName("F")).toDouble(), rows[i].Float);
      EXPECT_EQ(data->GetFieldValue(data->FieldByName("T")).toString(), rows[i].Time);
    }
    EXPECT_EQ(i, int(std::size(rows)));

    TDataRepository* other = storage->GetTargetOnlyRows();
    other->Append();
    for (const quint64 beyond :
         {quint64(std::numeric_limits<qint64>::max()) + 1, std::numeric_limits<quint64>::max()})
      EXPECT_THROW(other->SetValue(QStringLiteral("BIG"), beyond), EConvertError) << beyond;
  });
}

// 2500 rows in a batch of 1000: a reader sees the rows by whole blocks, after rows 1000 and 2000,
// and the rest at EndBatch.
TEST_F(DifferencesStorageTest, BatchCommitsEveryBlockAndAtTheEnd) {
  TOwned<TDifferencesStorage> storage = SQLiteStorage();
  TDataRepository* rows = storage->GetSourceOnlyRows();
  const QString count = QStringLiteral("SELECT COUNT(*) FROM so_dbo_Orders");
  QStringList seen;
  storage->BeginBatch(1000);
  for (int i = 1; i <= 2500; ++i) {
    rows->Append();
    rows->SetValue(QStringLiteral("ID"), i);
    rows->Post();
    if (i % 500 == 0) seen += ReadColumn(FileName(), count);
  }
  storage->EndBatch();
  seen += ReadColumn(FileName(), count);
  EXPECT_EQ(seen, QStringList({"0", "1000", "1000", "2000", "2000", "2500"}));
  // Outside a batch each row stands alone.
  rows->Append();
  rows->SetValue(QStringLiteral("ID"), 2501);
  rows->Post();
  EXPECT_EQ(ReadColumn(FileName(), count), QStringList({"2501"}));
}

// Rows of three sets posted in turn inside a batch go into their tables many to an INSERT: at
// each commit a second connection sees every row posted so far, a set's count in the batch sees
// all of its rows, and every table holds its rows in the order they were posted.
TEST_F(DifferencesStorageTest, BatchedRowsOfInterleavedSetsAreCommittedWholeAndInOrder) {
  TOwned<TDifferencesStorage> storage = SQLiteStorage();
  TDataRepository* sets[] = {storage->GetSourceOnlyRows(), storage->GetTargetOnlyRows(),
                             storage->GetIdenticalRows()};
  const QString committed = QStringLiteral(
      "SELECT (SELECT COUNT(*) FROM so_dbo_Orders) + (SELECT COUNT(*) FROM to_dbo_Orders) + "
      "(SELECT COUNT(*) FROM ir_dbo_Orders)");
  QStringList seen;
  storage->BeginBatch(1000);
  for (int i = 1; i <= 2500; ++i) {
    TDataRepository* rows = sets[(i * 7 / 5) % 3];
    rows->Append();
    rows->SetValue(QStringLiteral("ID"), i);
    rows->SetValue(QStringLiteral("AMOUNT"), QStringLiteral("%1.10").arg(i));
    rows->Post();
    if (i % 1000 == 0) seen += ReadColumn(FileName(), committed);
    if (i == 1500) {
      EXPECT_EQ(sets[0]->GetRecordCount() + sets[1]->GetRecordCount() + sets[2]->GetRecordCount(), 1500);
    }
  }
  storage->EndBatch();
  seen += ReadColumn(FileName(), committed);
  EXPECT_EQ(seen, QStringList({"1000", "2000", "2500"}));
  for (int set = 0; set < 3; ++set) {
    QStringList expected;
    for (int i = 1; i <= 2500; ++i)
      if ((i * 7 / 5) % 3 == set) expected << QStringLiteral("%1:%1.10").arg(i);
    const QString table = QStringList{"so_dbo_Orders", "to_dbo_Orders", "ir_dbo_Orders"}[set];
    EXPECT_EQ(ReadColumn(FileName(), QStringLiteral("SELECT ID || ':' || AMOUNT FROM %1 ORDER BY "
                                                    "VG_VELMORA_INTERNAL_KEY")
                                         .arg(table)),
              expected)
        << table.toStdString();
  }
}

TEST_F(DifferencesStorageTest, IdenticalRowsAreNoDifferences) {
  ForBothVariants([](TDifferencesStorage* storage) {
    TDataRepository* identical = storage->GetIdenticalRows();
    identical->Append();
    identical->SetValue(QStringLiteral("ID"), 1);
    identical->Post();
    EXPECT_TRUE(storage->HasIdenticalRows());
    EXPECT_FALSE(storage->HasDifferences());
    TDataRepository* different = storage->GetDifferentRows();
    different->Append();
    different->SetValue(QStringLiteral("VG_SOURCE_ID"), 2);
    different->SetValue(QStringLiteral("VG_TARGET_ID"), 2);
    different->Post();
    EXPECT_TRUE(storage->HasDifferences());
    EXPECT_FALSE(storage->HasSourceOnlyRows());
  });
}

// Ticking everything out touches the source-only, target-only and different rows, not the
// identical ones, and commits in the disk variant.
TEST_F(DifferencesStorageTest, SetAllIncludedChangesTheThreeDifferenceSets) {
  ForBothVariants([](TDifferencesStorage* storage) {
    for (int kind = dskSourceOnly; kind <= dskIdentical; ++kind) {
      TDataRepository* rows = storage->GetRows(TDifferencesSetKind(kind));
      const QString id = kind == dskDifferent ? QStringLiteral("VG_SOURCE_ID") : QStringLiteral("ID");
      for (int i = 1; i <= 3; ++i) {
        rows->Append();
        rows->SetValue(sIncludedColumnName, true);
        rows->SetValue(id, i);
        rows->Post();
      }
    }
    storage->SetAllIncluded(false);
    for (int kind = dskSourceOnly; kind <= dskIdentical; ++kind) {
      TDataSet* data = storage->GetRows(TDifferencesSetKind(kind))->GetDataSet();
      TField* included = data->FieldByName(sIncludedColumnName);
      for (data->First(); !data->Eof(); data->Next())
        EXPECT_EQ(data->GetFieldValue(included).toBool(), kind == dskIdentical) << kind;
    }
  });
  EXPECT_EQ(ReadColumn(FileName(), "SELECT COUNT(*) FROM so_dbo_Orders WHERE NOT SQL_VELMORA_INCLUDED"),
            QStringList({"3"}));
}

// Two pairs with one target name keep their rows apart; a name is given again once its storage is
// gone.
TEST_F(DifferencesStorageTest, PairsWithOneTargetNameGetTablesOfTheirOwn) {
  TSQLiteTableBasedDifferencesStorageFactory factory(File);
  TOwned<TDifferencesStorage> first = factory.CreateStorage(QStringLiteral("dbo.Orders"), &Columns);
  TOwned<TDifferencesStorage> second = factory.CreateStorage(QStringLiteral("DBO.ORDERS"), &Columns);
  auto post = [](TDifferencesStorage* storage, int id) {
    TDataRepository* rows = storage->GetSourceOnlyRows();
    rows->Append();
    rows->SetValue(QStringLiteral("ID"), id);
    rows->Post();
  };
  post(first.get(), 1);
  post(second.get(), 2);
  EXPECT_EQ(ReadColumn(FileName(), "SELECT ID FROM so_dbo_Orders"), QStringList({"1"}));
  EXPECT_EQ(ReadColumn(FileName(), "SELECT ID FROM so_DBO_ORDERS_2"), QStringList({"2"}));
  EXPECT_EQ(static_cast<TSQLiteTableBasedDifferencesStorage*>(second.get())->GetTableName(dskDifferent),
            QStringLiteral("dr_DBO_ORDERS_2"));

  first.reset();
  TOwned<TDifferencesStorage> third = factory.CreateStorage(QStringLiteral("dbo.Orders"), &Columns);
  EXPECT_EQ(static_cast<TSQLiteTableBasedDifferencesStorage*>(third.get())->GetTableName(dskSourceOnly),
            QStringLiteral("so_dbo_Orders"));
  EXPECT_EQ(ReadColumn(FileName(), "SELECT ID FROM so_DBO_ORDERS_2"), QStringList({"2"}));
}

// The file is private to its owner while the run lasts and gone when the factory and the storages
// are freed, also when making a storage failed.
TEST(DifferencesStorageFile, IsOwnerOnlyAndRemovedAfterTheRun) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TColumnDefs columns;
  AddOrderColumns(columns);
  QString fileName;
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(dir.path()));
    fileName = factory.GetFileName();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fileName).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.Orders"), &columns);
    storage->BeginBatch(10);
    TDataRepository* rows = storage->GetSourceOnlyRows();
    rows->Append();
    rows->SetValue(QStringLiteral("ID"), 1);
    rows->Post();
    // Freed inside the batch: its open block is not committed, and the file still goes.
  }
  EXPECT_FALSE(QFileInfo::exists(fileName));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  // A column list the storage refuses (one name twice): the error reaches the caller, and the
  // file still goes with the factory.
  TColumnDefs duplicate;
  duplicate.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), true);
  duplicate.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), false);
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(dir.path()));
    fileName = factory.GetFileName();
    EXPECT_THROW(factory.CreateStorage(QStringLiteral("dbo.Orders"), &duplicate), Exception);
    EXPECT_TRUE(QFileInfo::exists(fileName));
  }
  EXPECT_FALSE(QFileInfo::exists(fileName));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(DifferencesStorageFile, StorageOutlivingItsFactoryKeepsTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TColumnDefs columns;
  AddOrderColumns(columns);
  TOwned<TDifferencesStorage> storage;
  QString fileName;
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(dir.path()));
    fileName = factory.GetFileName();
    storage = factory.CreateStorage(QStringLiteral("dbo.Orders"), &columns);
  }
  TDataRepository* rows = storage->GetTargetOnlyRows();
  rows->Append();
  rows->SetValue(QStringLiteral("ID"), 1);
  rows->Post();
  EXPECT_EQ(rows->GetRecordCount(), 1);
  EXPECT_TRUE(QFileInfo::exists(fileName));
  storage.reset();
  EXPECT_FALSE(QFileInfo::exists(fileName));
}

// A storage closed on the run's file leaves its rows where a later reader finds them (the log is
// not copied into the file on the way out), and the file goes with its log when the run ends.
TEST(DifferencesStorageFile, RowsOfAClosedStorageStayReadableUntilTheFileGoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TColumnDefs columns;
  AddOrderColumns(columns);
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(dir.path()));
    const QString fileName = factory.GetFileName();
    {
      TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.Orders"), &columns);
      storage->BeginBatch(2);
      TDataRepository* rows = storage->GetSourceOnlyRows();
      for (int id : {3, 1, 2}) {
        rows->Append();
        rows->SetValue(QStringLiteral("ID"), id);
        rows->SetValue(QStringLiteral("AMOUNT"), QStringLiteral("1234567890123456789012345678.91"));
        rows->Post();
      }
      storage->EndBatch();
    }
    EXPECT_EQ(ReadColumn(fileName, QStringLiteral("SELECT \"ID\" || ' ' || \"AMOUNT\" FROM \"so_dbo_Orders\" "
                                                  "ORDER BY ") +
                                       sInternalKeyColumnName),
              QStringList({QStringLiteral("3 1234567890123456789012345678.91"),
                           QStringLiteral("1 1234567890123456789012345678.91"),
                           QStringLiteral("2 1234567890123456789012345678.91")}));
  }
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The map follows its pairs and storages: a freed pair or storage takes its entries with it, a
// storage that stands for two pairs is followed until both entries are gone, and a map freed
// before them leaves them intact.
TEST(PairToDifferencesStorageMap, DropsEntriesOfDestroyedPairsAndStorages) {
  TColumnDefs columns;
  columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), true);
  auto pairA =
      MakeOwned<TDataComparisonPair>(TDataComparisonPair::TResolver(), TDataComparisonPair::TResolver());
  auto pairB =
      MakeOwned<TDataComparisonPair>(TDataComparisonPair::TResolver(), TDataComparisonPair::TResolver());
  auto pairC =
      MakeOwned<TDataComparisonPair>(TDataComparisonPair::TResolver(), TDataComparisonPair::TResolver());
  auto shared = MakeOwned<TMemTableBasedDifferencesStorage>(&columns);
  auto own = MakeOwned<TMemTableBasedDifferencesStorage>(&columns);
  {
    TPairToDifferencesStorageMap map;
    EXPECT_EQ(map.GetStorage(nullptr), nullptr);
    map.SetStorage(pairA.get(), shared.get());
    map.SetStorage(pairB.get(), shared.get());
    map.SetStorage(pairC.get(), own.get());
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_THROW(map.GetPair(3), EListError);

    // Moving A to another storage keeps B following the shared one.
    map.SetStorage(pairA.get(), own.get());
    EXPECT_EQ(map.GetStorage(pairA.get()), own.get());
    shared.reset();
    EXPECT_FALSE(map.Contains(pairB.get()));
    EXPECT_EQ(map.GetCount(), 2);

    pairA.reset();
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetPair(0), pairC.get());
    map.SetStorage(pairC.get(), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
    map.SetStorage(pairC.get(), own.get());
    map.SetStorage(pairB.get(), own.get());
  }
  // The map is gone: freeing what it followed calls nothing of it (the sanitizers would tell).
  EXPECT_EQ(own->GetNotifier()->Count(), 0);
  EXPECT_EQ(pairB->GetNotifier()->Count(), 0);
  own.reset();
  pairB.reset();
}
