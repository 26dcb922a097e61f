// Every kind of value through every kind of differences storage: in memory, in the SQLite file a
// row at a time and batched, and moved from memory into the file in the middle of a batch. Each
// value must read back exactly (the viewer's dataset and the transfer's forward pass alike), also
// after the inclusion flags were written back, and rows keep their order and flags.

#include "FileSizeLimit.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uDifferencesStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Columns whose names need quoting or look like the storage's own, and one of each kind of value.
struct TColumn {
  const char* Name;
  TFieldType Type;
  int Size;
};
const TColumn kColumns[] = {
    {"ID", ftInteger, 0},
    {"DEC", ftFMTBcd, 31},
    {"BIG", ftLargeint, 0},
    {"F", ftFloat, 0},
    {"Say \"Hi\"", ftWideString, 100},
    {"order", ftMemo, 0},
    {"with space", ftString, 50},
    {"BYTES", ftVarBytes, 0},
    {"D", ftDate, 0},
    {"TM", ftTime, 0},
    {"TS", ftTimeStamp, 0},
    {"FLAG", ftBoolean, 0},
    {"VG_SOURCE_X", ftWideString, 20},
    {"WIDE", ftWideString, 0},
    {"NARROW", ftString, 0},
    {"ANY", ftVariant, 0},
};
constexpr int kColumnCount = int(std::size(kColumns));

void AddColumns(TColumnDefs& defs) {
  for (const TColumn& column : kColumns) {
    const QString name = QString::fromUtf8(column.Name);
    defs.Add(name, column.Type, QuoteSQLiteName(name), name == u"ID", column.Size);
  }
}

QByteArray AllBytes() {
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  return bytes;
}

using TRow = std::vector<QVariant>;

// A row with a BIG, an F and an ANY value, the others NULL.
TRow Numbers(int id, const QVariant& big, const QVariant& real, const QVariant& any) {
  TRow row(kColumnCount);
  row[0] = id;
  row[2] = big;
  row[3] = real;
  row[kColumnCount - 1] = any;
  return row;
}

std::vector<TRow> ExactRows() {
  const QString odd = QString::fromUtf8("a\0b\r\nc\r\xf0\x9f\x98\x80 '\"", 15);
  const QString longText = QString(70000, u'x') + QString::fromUtf8("\xf0\x9d\x84\x9e");
  return {
      {1, "-1234567890123456789012345.678901", std::numeric_limits<qint64>::max(), 0.1 + 0.2, odd, odd, "007",
       AllBytes(), "2024-02-29", "23:59:59.999999", "1999-12-31 23:59:59.123456", true, "1e5"},
      {2, "0.0000000000000000000000000000001", std::numeric_limits<qint64>::min(), -2.2250738585072014e-308,
       QString(""), QString(""), QString(""), QByteArray(""), "0001-01-01", "00:00:00.000001",
       "2024-01-01 00:00:00.100000", false, QString("")},
      {3, "1.50", qint64(-1), std::numeric_limits<double>::denorm_min(), "1e5", longText, "-0",
       QByteArray(1, '\0'), "9999-12-31", "12:00:00", "2038-01-19 03:14:08.999999", true, "0x10"},
      {4, "-0.00", qint64(0), -std::numeric_limits<double>::max(), "NULL", "", " 1 ", QByteArray("\xff", 1),
       QVariant(), QVariant(), QVariant(), QVariant(), "null"},
      {5, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
       QVariant(), QVariant(), QVariant(), QVariant()},
      // What a PostgreSQL source holds beyond the finite numbers.
      {6, "NaN", QVariant(), std::numeric_limits<double>::infinity()},
      {7, QVariant(), QVariant(), -std::numeric_limits<double>::infinity()},
      {8, QVariant(), QVariant(), std::numeric_limits<double>::quiet_NaN()},
      // Integers a driver hands over for a decimal column (BIGINT UNSIGNED into DECIMAL(20)).
      {9, std::numeric_limits<quint64>::max()},
      {10, std::numeric_limits<qint64>::min()},
      // Zoned times as a PostgreSQL source gives them.
      {11, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "2024-06-30",
       "23:59:59.999999+05:30", "2024-06-30 12:00:00.000001-08"},
      // Seven fraction digits (a time of 100 ns steps), a date before the common era's first
      // millennium.
      {17, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "0999-01-01",
       "12:00:00.1234567", "2024-01-01 12:00:00.1234567"},
      // Texts of a column without a declared length.
      {12, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
       QVariant(), QVariant(), QVariant(), QVariant(), QString(10000, u'w'), QString(10000, u'n')},
      // Bytes a SQLite source keeps in columns of other kinds.
      {16, QVariant(), QVariant(), QVariant(), QByteArray("\xff\x00\x80", 3), QByteArray("\xc3", 1),
       QByteArray("\x00", 1)},
      // A column of no one kind.
      {13, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0.1 + 0.2},
      {14, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "007"},
      {15, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
       std::numeric_limits<qint64>::max()},
      // Doubles whose bits a number column would change: a negative zero (a REAL column keeps it as
      // the integer 0), the extremes, a whole number at 2^53; and an integer past 2^53 that is no
      // double.
      Numbers(18, qint64(9007199254740993), -0.0, 1e-320),
      Numbers(19, QVariant(), std::numeric_limits<double>::max(), qint64(9007199254740993)),
      Numbers(20, QVariant(), std::numeric_limits<double>::min(), 9007199254740992.0),
      Numbers(21, qint64(-9007199254740993), 9007199254740992.0, -2.2250738585072014e-308),
  };
}

void PostRow(TDataRepository* rows, const TRow& row, bool different, bool included) {
  rows->Append();
  rows->SetValue(sIncludedColumnName, included);
  for (int i = 0; i < kColumnCount; ++i) {
    const QVariant value = i < int(row.size()) ? row[i] : QVariant();
    const QString name = QString::fromUtf8(kColumns[i].Name);
    if (different) {
      rows->SetValue(sSourceColumnPrefix + name, value);
      rows->SetValue(sTargetColumnPrefix + name, i == 0 ? value : QVariant());
    } else {
      rows->SetValue(name, value);
    }
  }
  rows->Post();
}

// A value as it must read back: its kind's exact form (a double's bits, the text, the bytes).
std::string Shown(const QVariant& value, TFieldType type) {
  if (value.isNull()) return "NULL";
  if (value.typeId() == QMetaType::QByteArray) return "x" + value.toByteArray().toHex().toStdString();
  switch (type) {
    case ftFloat: {
      const double number = value.toDouble();
      quint64 bits = 0;
      std::memcpy(&bits, &number, sizeof bits);
      return std::isnan(number) ? "NaN" : QString::number(bits, 16).toStdString();
    }
    case ftVarBytes:
      return "x" + value.toByteArray().toHex().toStdString();
    case ftInteger:
    case ftLargeint:
      return std::to_string(value.toLongLong());
    case ftBoolean:
      return value.toBool() ? "true" : "false";
    default:
      return "'" + value.toString().toStdString() + "' " + std::to_string(value.toString().size());
  }
}

// Each row of the dataset against the rows given, in order, with the inclusion flag.
void ExpectRows(TDataSet* data, const std::vector<TRow>& rows, bool different, bool included) {
  int r = 0;
  TField* flag = data->FieldByName(sIncludedColumnName);
  for (data->First(); !data->Eof(); data->Next(), ++r) {
    ASSERT_LT(r, int(rows.size()));
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(data->GetFieldValue(flag).toBool(), included);
    for (int i = 0; i < kColumnCount; ++i) {
      const QString name = QString::fromUtf8(kColumns[i].Name);
      const QVariant expected = i < int(rows[r].size()) ? rows[r][i] : QVariant();
      EXPECT_EQ(Shown(data->GetFieldValue(data->FieldByName(different ? sSourceColumnPrefix + name : name)),
                      kColumns[i].Type),
                Shown(expected, kColumns[i].Type))
          << kColumns[i].Name;
      if (different) {
        EXPECT_EQ(Shown(data->GetFieldValue(data->FieldByName(sTargetColumnPrefix + name)), kColumns[i].Type),
                  Shown(i == 0 ? expected : QVariant(), kColumns[i].Type))
            << kColumns[i].Name;
      }
    }
  }
  EXPECT_EQ(r, int(rows.size()));
}

void ExpectStored(TDifferencesStorage* storage, const std::vector<TRow>& rows, bool included) {
  for (TDifferencesSetKind kind : {dskSourceOnly, dskDifferent}) {
    SCOPED_TRACE(kind == dskSourceOnly ? "source-only" : "different");
    TDataRepository* set = storage->GetRows(kind);
    EXPECT_EQ(set->GetRecordCount(), int(rows.size()));
    {
      SCOPED_TRACE("forward");
      ExpectRows(set->OpenForwardDataSet(), rows, kind == dskDifferent, included);
      set->CloseForwardDataSet();
    }
    SCOPED_TRACE("view");
    ExpectRows(set->GetDataSet(), rows, kind == dskDifferent, included);
  }
}

class DifferencesStorageExactnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    AddColumns(Columns);
  }

  // The rows posted into the source-only and the different set in turn, inside a batch of
  // batchRows when it is more than 0; then read back, unticked, read back, ticked.
  void RoundTrip(TDifferencesStorage* storage, const std::vector<TRow>& rows, int batchRows) {
    if (batchRows > 0) storage->BeginBatch(batchRows);
    for (const TRow& row : rows) {
      PostRow(storage->GetSourceOnlyRows(), row, false, true);
      PostRow(storage->GetDifferentRows(), row, true, true);
    }
    if (batchRows > 0) storage->EndBatch();
    {
      SCOPED_TRACE("as posted");
      ExpectStored(storage, rows, true);
    }
    storage->SetAllIncluded(false);
    {
      SCOPED_TRACE("unticked");
      ExpectStored(storage, rows, false);
    }
    storage->SetRowsIncluded(dskDifferent, true);
    storage->SetRowsIncluded(dskSourceOnly, true);
    SCOPED_TRACE("ticked again");
    ExpectStored(storage, rows, true);
  }

  // The test on each kind of storage.
  void ForEveryStorage(const std::function<void(TDifferencesStorage*, int batchRows)>& test) {
    {
      SCOPED_TRACE("memory");
      TMemTableBasedDifferencesStorageFactory factory;
      test(factory.CreateStorage(QStringLiteral("dbo.T"), &Columns).get(), 0);
    }
    for (int batch : {0, 3}) {
      SCOPED_TRACE("file, batch " + std::to_string(batch));
      TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(FDir.path()));
      test(factory.CreateStorage(QStringLiteral("dbo.T"), &Columns).get(), batch);
    }
    {
      SCOPED_TRACE("moved into the file in the middle of a batch");
      TThresholdDifferencesStorageFactory factory(5, FDir.path());
      TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.T"), &Columns);
      test(storage.get(), 4);
      EXPECT_TRUE(factory.UsesFile());
      EXPECT_EQ(factory.GetRowsInMemory(), 0);
    }
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
  }

  QTemporaryDir FDir;
  TColumnDefs Columns;
};

}  // namespace

TEST_F(DifferencesStorageExactnessTest, EveryValueComesBackExactlyFromEveryStorage) {
  const std::vector<TRow> rows = ExactRows();
  ForEveryStorage([&](TDifferencesStorage* storage, int batchRows) { RoundTrip(storage, rows, batchRows); });
}

namespace {

// Posts rows of a 2 kB text until one raises; the message, or empty when all of them went in.
QString PostUntilFailure(TDifferencesStorage* storage, int rows, int batchRows, int* posted = nullptr) {
  const QString text(2000, u'x');
  if (posted) *posted = 0;
  try {
    if (batchRows > 0) storage->BeginBatch(batchRows);
    TDataRepository* set = storage->GetSourceOnlyRows();
    for (int id = 1; id <= rows; ++id) {
      set->Append();
      set->SetValue(QStringLiteral("ID"), id);
      set->SetValue(QStringLiteral("order"), text);
      set->Post();
      if (posted) *posted = id;
    }
    if (batchRows > 0) storage->EndBatch();
  } catch (const Exception& error) {
    return error.Message();
  }
  return QString();
}

}  // namespace

// A file that cannot take more rows (SQLITE_FULL), one removed before the storage opens it, and a
// folder that does not exist: each raises with the file or folder named, and no file stays behind.
TEST_F(DifferencesStorageExactnessTest, AFileThatFailsRaisesNamingIt) {
  for (int batch : {0, 10}) {
    SCOPED_TRACE(batch);
    auto file = TDifferencesStorageFile::Create(FDir.path());
    TSQLiteTableBasedDifferencesStorageFactory factory(file);
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.T"), &Columns);
    auto* sqlite = static_cast<TSQLiteTableBasedDifferencesStorage*>(storage.get());
    const qint64 pages = sqlite->GetConnection()->GetSingleInt64(QStringLiteral("PRAGMA page_count"));
    sqlite->GetConnection()->GetSingleValue(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 20));
    int posted = 0;
    const QString message = PostUntilFailure(storage.get(), 1000, batch, &posted);
    EXPECT_TRUE(message.contains(file->GetFileName())) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("full"))) << message.toStdString();
    // Each row on its own: the rows that went in are those whose post returned, and no other.
    if (batch == 0) {
      EXPECT_GT(posted, 0);
      EXPECT_EQ(storage->GetSourceOnlyRows()->GetRecordCount(), posted);
    }
  }
  {
    auto file = TDifferencesStorageFile::Create(FDir.path());
    QFile::remove(file->GetFileName());
    TSQLiteTableBasedDifferencesStorageFactory factory(file);
    try {
      TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.T"), &Columns);
      ADD_FAILURE() << "removed file opened";
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().contains(file->GetFileName())) << error.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(file->GetFileName()));
  }
  {
    const QString missing = FDir.filePath(QStringLiteral("missing"));
    TThresholdDifferencesStorageFactory factory(3, missing);
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.T"), &Columns);
    const QString message = PostUntilFailure(storage.get(), 10, 5);
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    // The rows stay in memory, and the factory says so; once the folder is there, the next post
    // moves them all into a file in it.
    EXPECT_FALSE(factory.UsesFile());
    EXPECT_EQ(factory.GetRowsInMemory(), 3);
    EXPECT_EQ(storage->GetSourceOnlyRows()->GetRecordCount(), 3);
    ASSERT_TRUE(QDir().mkdir(missing));
    TDataRepository* set = storage->GetSourceOnlyRows();
    set->Append();
    set->SetValue(QStringLiteral("ID"), 4);
    set->Post();
    EXPECT_TRUE(factory.UsesFile());
    EXPECT_EQ(factory.GetRowsInMemory(), 0);
    EXPECT_EQ(set->GetRecordCount(), 4);
    EXPECT_EQ(QDir(missing).entryList({QStringLiteral("*.sqlite")}, QDir::Files).size(), 1);
    storage.reset();
  }
  QDir(FDir.filePath(QStringLiteral("missing"))).removeRecursively();
  EXPECT_TRUE(QDir(FDir.path()).isEmpty()) << QDir(FDir.path()).entryList().join(u' ').toStdString();
}

// The move from memory into the file fails half-way (the file may not grow): the post that set it
// off raises naming the file and keeps no row, the earlier rows stay in memory, in order, with
// their flags and counts; the next post moves them all, and nothing is left behind.
TEST_F(DifferencesStorageExactnessTest, AMoveIntoTheFileThatFailsKeepsEveryRowInMemory) {
  auto factoryHolder = std::make_unique<TThresholdDifferencesStorageFactory>(40, FDir.path());
  TThresholdDifferencesStorageFactory& factory = *factoryHolder;
  TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.T"), &Columns);
  auto* spilling = static_cast<TSpillingDifferencesStorage*>(storage.get());
  TDataRepository* set = storage->GetSourceOnlyRows();
  const QString text(4000, u'y');
  auto post = [&](int id) {
    set->Append();
    set->SetValue(sIncludedColumnName, id % 3 != 0);
    set->SetValue(QStringLiteral("ID"), id);
    set->SetValue(QStringLiteral("order"), text);
    set->Post();
  };
  auto expectRows = [&](int count) {
    EXPECT_EQ(set->GetRecordCount(), count);
    TDataSet* rows = set->OpenForwardDataSet();
    int id = 0;
    for (; !rows->Eof(); rows->Next()) {
      ++id;
      EXPECT_EQ(rows->GetFieldValue(rows->FieldByName(QStringLiteral("ID"))).toInt(), id);
      EXPECT_EQ(rows->GetFieldValue(rows->FieldByName(sIncludedColumnName)).toBool(), id % 3 != 0) << id;
    }
    set->CloseForwardDataSet();
    EXPECT_EQ(id, count);
  };
  storage->BeginBatch(8);
  for (int id = 1; id <= 40; ++id) post(id);
  {
    TFileSizeLimit limit(64 << 10);
    try {
      post(41);
      ADD_FAILURE() << "the move into a file that cannot grow succeeded";
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().contains(QStringLiteral("db2pcp-differences-")))
          << error.Message().toStdString();
    }
  }
  EXPECT_EQ(spilling->GetFileStorage(), nullptr);
  EXPECT_EQ(factory.GetRowsInMemory(), 40);
  // The rows are in memory, and so the factory says; the file it made for them is gone.
  EXPECT_FALSE(factory.UsesFile());
  EXPECT_TRUE(QDir(FDir.path()).isEmpty()) << QDir(FDir.path()).entryList().join(u' ').toStdString();
  expectRows(40);

  post(41);
  post(42);
  storage->EndBatch();
  EXPECT_NE(spilling->GetFileStorage(), nullptr);
  EXPECT_EQ(factory.GetRowsInMemory(), 0);
  EXPECT_TRUE(factory.UsesFile());
  expectRows(42);
  storage.reset();
  EXPECT_EQ(factory.GetRowsInMemory(), 0);
  factoryHolder.reset();
  EXPECT_TRUE(QDir(FDir.path()).isEmpty()) << QDir(FDir.path()).entryList().join(u' ').toStdString();
}

// The sets find their columns by name without regard to case: a column named like the storage's
// own or like another column but for case would take the other's values (in memory silently), so
// every kind of storage refuses it, naming the columns.
TEST_F(DifferencesStorageExactnessTest, ColumnsOfOneNameAreRefused) {
  const struct {
    const char* Name;
    const char* Error;
  } cases[] = {
      {"sql_velmora_included", "column \"sql_velmora_included\" has the name of the storage's own column"},
      {"VG_VELMORA_INTERNAL_KEY",
       "column \"VG_VELMORA_INTERNAL_KEY\" has the name of the storage's own column"},
      {"id", "columns \"ID\" and \"id\" have one name, case aside"},
  };
  for (const auto& c : cases) {
    TColumnDefs columns;
    AddColumns(columns);
    columns.Add(QString::fromUtf8(c.Name), ftInteger, QuoteSQLiteName(QString::fromUtf8(c.Name)), false);
    TMemTableBasedDifferencesStorageFactory memory;
    TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
    TThresholdDifferencesStorageFactory spilling(10, FDir.path());
    for (TDifferencesStorageFactory* factory :
         std::initializer_list<TDifferencesStorageFactory*>{&memory, &file, &spilling}) {
      try {
        factory->CreateStorage(QStringLiteral("dbo.T"), &columns);
        ADD_FAILURE() << c.Name << " taken";
      } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("The differences cannot be kept: ") + QString::fromUtf8(c.Error));
      }
    }
  }
}

// Unticking every row fails at the fifth (the file refuses its UPDATE): the error names the file,
// and the rows the viewer shows carry the flags the file keeps, which the synchronization reads.
TEST_F(DifferencesStorageExactnessTest, AFailedUntickShowsTheFlagsTheFileKeeps) {
  for (int threshold : {-1, 3}) {
    SCOPED_TRACE(threshold);
    std::unique_ptr<TDifferencesStorageFactory> factory;
    if (threshold < 0)
      factory = std::make_unique<TSQLiteTableBasedDifferencesStorageFactory>(
          TDifferencesStorageFile::Create(FDir.path()));
    else
      factory = std::make_unique<TThresholdDifferencesStorageFactory>(threshold, FDir.path());
    TOwned<TDifferencesStorage> storage = factory->CreateStorage(QStringLiteral("dbo.T"), &Columns);
    TDataRepository* set = storage->GetSourceOnlyRows();
    for (int id = 1; id <= 10; ++id) {
      set->Append();
      set->SetValue(sIncludedColumnName, true);
      set->SetValue(QStringLiteral("ID"), id);
      set->Post();
    }
    TDifferencesStorage* inFile =
        threshold < 0 ? storage.get()
                      : static_cast<TSpillingDifferencesStorage*>(storage.get())->GetFileStorage();
    ASSERT_NE(inFile, nullptr);
    auto* sqlite = static_cast<TSQLiteTableBasedDifferencesStorage*>(inFile);
    sqlite->GetConnection()->ExecSQL(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"so_dbo_T\" WHEN NEW.ID = 5 "
                       "BEGIN SELECT RAISE(ABORT, 'row 5 refused'); END"));
    TDataSet* view = set->GetDataSet();
    try {
      storage->SetAllIncluded(false);
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().contains(sqlite->GetFileName())) << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains(QStringLiteral("row 5 refused"))) << error.Message().toStdString();
    }
    QStringList shown;
    for (view->First(); !view->Eof(); view->Next())
      shown << view->GetFieldValue(view->FieldByName(sIncludedColumnName)).toString();
    QStringList kept;
    TDataSet* rows = set->OpenForwardDataSet();
    for (; !rows->Eof(); rows->Next())
      kept << rows->GetFieldValue(rows->FieldByName(sIncludedColumnName)).toString();
    set->CloseForwardDataSet();
    EXPECT_EQ(kept, QStringList(10, QStringLiteral("true")));
    EXPECT_EQ(shown, kept);
  }
}
