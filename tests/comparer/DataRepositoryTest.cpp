// Data repositories: the insert protocol, the record count, and values kept exactly (decimal
// digits, timestamp fractions, bytes, Unicode text) in memory and in tables of a real SQLite file
// and of the PostgreSQL test server.

#include "RealConnections.h"
#include "SlExtractImp.h"
#include "uDataLoader.h"
#include "uDataRepository.h"
#include "uDifferencesStorage.h"
#include "uPgSQLConnection.h"
#include "uTableBasedDataRepository.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// PostgreSQL's binary literal (the generic dialect writes bare hex digits).
class TPgTestDialect : public TExtractImp {
  VG_CLASS(TPgTestDialect, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  QString FormatBinary(const QByteArray& bytes) override { return "'\\x" + HexDigits(bytes) + "'::bytea"; }
};

// One row of every kind whose value a careless path would change.
const QString kDecimal = QStringLiteral("12345678901234567890123456789.12");
const QString kTimestamp = QStringLiteral("2024-02-29 23:59:59.123456");
const QByteArray kBytes("\x00\xff\x27\x5c\x0d\x0a\x80", 7);
const QString kText = QStringLiteral("Zo\u00eb's \u65e5\u672c \U0001D11E \\ end");

// The exact row, then a row of NULL and empty values.
void SetExactRows(TDataRepository& repository) {
  repository.Append();
  repository.SetValue(QStringLiteral("AMOUNT"), kDecimal);
  repository.SetValue(QStringLiteral("STAMP"), kTimestamp);
  repository.SetValue(QStringLiteral("DATA"), kBytes);
  repository.SetValue(QStringLiteral("NAME"), kText);
  repository.Post();
  repository.Append();
  repository.SetValue(QStringLiteral("AMOUNT"), QVariant());
  repository.SetValue(QStringLiteral("DATA"), QByteArray(""));
  repository.SetValue(QStringLiteral("NAME"), QStringLiteral(""));
  repository.Post();
}

void ExpectExactRows(TDataSet* rows) {
  rows->First();
  ASSERT_FALSE(rows->Eof());
  EXPECT_EQ(rows->FieldByName(QStringLiteral("AMOUNT"))->GetAsString(), kDecimal);
  EXPECT_EQ(rows->FieldByName(QStringLiteral("STAMP"))->GetAsString(), kTimestamp);
  EXPECT_EQ(rows->FieldByName(QStringLiteral("DATA"))->GetAsBytes(), kBytes);
  EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME"))->GetAsString(), kText);
  // The second row: NULL stays NULL, empty values stay empty.
  rows->Next();
  ASSERT_FALSE(rows->Eof());
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("AMOUNT"))->IsNull());
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("STAMP"))->IsNull());
  EXPECT_FALSE(rows->FieldByName(QStringLiteral("DATA"))->IsNull());
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("DATA"))->GetAsBytes().isEmpty());
  EXPECT_FALSE(rows->FieldByName(QStringLiteral("NAME"))->IsNull());
  EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME"))->GetAsString(), QString());
}

void AddExactColumns(TColumnDefs& defs, TFieldType stampType) {
  defs.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("AMOUNT"), true);
  defs.Add(QStringLiteral("STAMP"), stampType, QStringLiteral("STAMP"), false);
  defs.Add(QStringLiteral("DATA"), ftBlob, QStringLiteral("DATA"), false);
  defs.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 100);
}

TEST(MemTableBasedDataRepositoryTest, InsertProtocolIsEnforced) {
  TColumnDefs defs;
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  TMemTableBasedDataRepository repository(&defs);
  auto expectState = [](const std::function<void()>& call, const QString& message) {
    try {
      call();
      ADD_FAILURE() << "no error for " << message.toStdString();
    } catch (const EDataRepositoryInvalidStateError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  expectState([&] { repository.SetValue(QStringLiteral("ID"), 1); }, sDataRepositoryNotInInsertState);
  expectState([&] { repository.Post(); }, sDataRepositoryNotInInsertState);
  repository.Append();
  expectState([&] { repository.Append(); }, sDataRepositoryInInsertState);
  // A value the column cannot hold leaves the repository in insert state: it refuses appends.
  EXPECT_THROW(repository.SetValue(QStringLiteral("ID"), QStringLiteral("not a number")), EConvertError);
  expectState([&] { repository.Append(); }, sDataRepositoryInInsertState);
  repository.SetValue(QStringLiteral("ID"), 7);
  repository.Post();
  EXPECT_EQ(repository.GetRecordCount(), 1);
  EXPECT_FALSE(repository.GetInsertState());
}

TEST(MemTableBasedDataRepositoryTest, PostEventsAndCountAfterEachPost) {
  TColumnDefs defs;
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  defs.Add(QStringLiteral("FLAG"), ftBoolean, QStringLiteral("FLAG"), false);
  TMemTableBasedDataRepository repository(&defs);
  int after = 0;
  repository.OnBeforePost = [](TDataRepository* sender) {
    // Still in insert state: the handler may set values.
    sender->SetValue(QStringLiteral("FLAG"), true);
  };
  repository.OnAfterPost = [&](TDataRepository*) { ++after; };
  EXPECT_EQ(repository.GetRecordCount(), 0);
  for (int id = 1; id <= 2; ++id) {
    repository.Append();
    repository.SetValue(QStringLiteral("ID"), id);
    repository.Post();
    EXPECT_EQ(repository.GetRecordCount(), id);
  }
  EXPECT_EQ(after, 2);
  TDataSet* rows = repository.GetDataSet();
  rows->First();
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("FLAG"))->GetAsBoolean());
}

TEST(MemTableBasedDataRepositoryTest, TheForwardPassKeepsItsOwnCursorWhileTheViewsMoveTheDataset) {
  // The transfer reads a set forward on a worker while a grid on the GUI thread may move the
  // set's dataset to the row it shows: each row must still be read exactly once.
  TColumnDefs defs;
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  defs.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 20);
  TMemTableBasedDataRepository repository(&defs);
  for (int id = 1; id <= 3; ++id) {
    repository.Append();
    repository.SetValue(QStringLiteral("ID"), id);
    repository.SetValue(QStringLiteral("NAME"), QStringLiteral("row %1").arg(id));
    repository.Post();
  }
  TDataSet* shown = repository.GetDataSet();
  TDataSet* forward = repository.OpenForwardDataSet();
  ASSERT_NE(forward, shown);
  QStringList read;
  for (; !forward->Eof(); forward->Next()) {
    read << QStringLiteral("%1:%2").arg(forward->FieldByName(QStringLiteral("ID"))->GetAsString(),
                                        forward->FieldByName(QStringLiteral("NAME"))->GetAsString());
    shown->SetRecNo(1);
  }
  EXPECT_EQ(read.join(QLatin1Char(' ')), QStringLiteral("1:row 1 2:row 2 3:row 3"));
  repository.CloseForwardDataSet();
  EXPECT_EQ(repository.GetRecordCount(), 3);
}

TEST(MemTableBasedDataRepositoryTest, FieldKindsAndSizesFollowTheColumns) {
  TColumnDefs defs;
  defs.Add(QStringLiteral("W0"), ftWideString, QStringLiteral("W0"), false, 0);
  defs.Add(QStringLiteral("W8192"), ftWideString, QStringLiteral("W8192"), false, 8192);
  defs.Add(QStringLiteral("W8193"), ftWideString, QStringLiteral("W8193"), false, 8193);
  defs.Add(QStringLiteral("S0"), ftString, QStringLiteral("S0"), false, 0);
  TMemTableBasedDataRepository repository(&defs);
  TDataSet* rows = repository.GetDataSet();
  EXPECT_EQ(rows->FieldByName(QStringLiteral("W0"))->Size(), 4096);
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("W8192"))->InheritsFrom(TWideStringField::StaticClass()));
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("W8193"))->InheritsFrom(TWideMemoField::StaticClass()));
  EXPECT_EQ(rows->FieldByName(QStringLiteral("S0"))->Size(), 8192);
}

// The engines read date-times as text; a column typed as a date-time keeps the text too.
TEST(MemTableBasedDataRepositoryTest, ValuesAreKeptExactly) {
  for (TFieldType stampType : {ftWideString, ftTimeStamp}) {
    SCOPED_TRACE(int(stampType));
    TColumnDefs defs;
    AddExactColumns(defs, stampType);
    TMemTableBasedDataRepository repository(&defs);
    SetExactRows(repository);
    ExpectExactRows(repository.GetDataSet());
  }
}

TEST(MemTableBasedDataRepositoryTest, ADateTimeColumnRefusesTextThatIsNoDateTime) {
  TColumnDefs defs;
  AddExactColumns(defs, ftTimeStamp);
  TMemTableBasedDataRepository repository(&defs);
  repository.Append();
  EXPECT_THROW(repository.SetValue(QStringLiteral("STAMP"), QStringLiteral("yesterday")), EConvertError);
}

class TableBasedDataRepositoryTest : public ::testing::Test {
 protected:
  // A SQLite table t: the internal key the database fills, then the columns.
  TOwned<TZeosConnection> OpenSQLite(const QString& columns) {
    auto c = ConnectSQLiteFile(FDir.filePath(QStringLiteral("storage.db")));
    c->ExecSQL(QStringLiteral(
                   "CREATE TABLE t (VG_VELMORA_INTERNAL_KEY integer PRIMARY KEY AUTOINCREMENT NOT NULL,") +
               columns + u')');
    return c;
  }
  static std::unique_ptr<TTableBasedDataRepository> Repository(TEngConnection* c) {
    return std::make_unique<TTableBasedDataRepository>(c, TExtractImpClass::Of<TSlExtractImp>(),
                                                       QStringLiteral("t"));
  }
  QTemporaryDir FDir;
};

TEST_F(TableBasedDataRepositoryTest, SQLiteRowsKeepTheirValuesAndCountAfterEachPost) {
  // Exact decimals are declared as text in SQLite: a numeric column would turn them into doubles.
  auto c = OpenSQLite(QStringLiteral(
      "\"SQL_VELMORA_INCLUDED\" boolean DEFAULT 1,\"AMOUNT\" text,\"STAMP\" timestamp,\"DATA\" blob,"
      "\"NAME\" nvarchar(100)"));
  auto repository = Repository(c.get());
  int after = 0;
  repository->OnAfterPost = [&](TDataRepository*) { ++after; };
  EXPECT_EQ(repository->GetRecordCount(), 0);
  SetExactRows(*repository);
  EXPECT_EQ(repository->GetRecordCount(), 2);
  EXPECT_EQ(after, 2);
  TDataSet* rows = repository->GetDataSet();
  ExpectExactRows(rows);
  EXPECT_TRUE(rows->FieldByName(QStringLiteral("SQL_VELMORA_INCLUDED"))->IsNull());
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT typeof(AMOUNT) || ' ' || typeof(DATA) FROM t "
                                             "ORDER BY VG_VELMORA_INTERNAL_KEY LIMIT 1")),
            QStringLiteral("text blob"));
}

TEST_F(TableBasedDataRepositoryTest, ARejectedInsertRaisesAndTheNextRowGoesIn) {
  auto c = OpenSQLite(QStringLiteral("ID integer NOT NULL CHECK (ID > 0)"));
  auto repository = Repository(c.get());
  repository->Append();
  repository->SetValue(QStringLiteral("ID"), -1);
  try {
    repository->Post();
    FAIL() << "a rejected row was dropped in silence";
  } catch (const EDataLoaderError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("CHECK constraint failed"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("INSERT INTO t (\"ID\") VALUES (-1)")));
  }
  repository->Append();
  repository->SetValue(QStringLiteral("ID"), 5);
  repository->Post();
  EXPECT_EQ(repository->GetRecordCount(), 1);
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT ID FROM t")), QStringLiteral("5"));
}

// Rows that wait to go in many to an INSERT: the values and order of one INSERT per row (the
// exact rows and NULLs land as they do one by one, the internal key counts the posts), a read of
// the table between two flushes sees every posted row, and a row the file rejects raises with its
// own statement while the rows posted before it stay and the repository takes the next rows.
TEST_F(TableBasedDataRepositoryTest, RowsWaitingForOneInsertLandInOrderAndARejectedOneRaises) {
  auto c = OpenSQLite(
      QStringLiteral("\"SQL_VELMORA_INCLUDED\" boolean DEFAULT 1,ID integer CHECK (ID > 0),\"AMOUNT\" text,"
                     "\"STAMP\" timestamp,\"DATA\" blob,\"NAME\" nvarchar(100)"));
  auto repository = Repository(c.get());
  repository->SetRowsPerInsert(64);
  c->StartTransaction();
  // 150 rows go in as 64 + 64 + 16 + 4 + 2 rows; the exact row and the NULL row of the one-by-one
  // test alternate.
  auto post = [&](int id) {
    repository->Append();
    repository->SetValue(QStringLiteral("ID"), id);
    const bool exact = id % 2 == 1;
    repository->SetValue(QStringLiteral("AMOUNT"), exact ? QVariant(kDecimal) : QVariant());
    repository->SetValue(QStringLiteral("STAMP"), exact ? QVariant(kTimestamp) : QVariant());
    repository->SetValue(QStringLiteral("DATA"), exact ? kBytes : QByteArray(""));
    repository->SetValue(QStringLiteral("NAME"), exact ? kText : QString(""));
    repository->Post();
  };
  for (int id = 1; id <= 100; ++id) post(id);
  EXPECT_EQ(repository->GetRecordCount(), 100);
  for (int id = 101; id <= 150; ++id) post(id);
  c->Commit();
  TDataSet* rows = repository->GetDataSet();
  ExpectExactRows(rows);
  QStringList keys;
  c->GetValueList(
      QStringLiteral("SELECT group_concat(VG_VELMORA_INTERNAL_KEY - ID) || ':' || COUNT(*) FROM t"),
      QString(), keys);
  EXPECT_EQ(keys, QStringList({QString(QStringLiteral("0,").repeated(149) + QStringLiteral("0:150"))}));

  // Rows 151 to 157 and the rejected 158 make a block of eight.
  c->StartTransaction();
  repository->SetRowsPerInsert(8);
  for (int id = 151; id <= 157; ++id) post(id);
  try {
    post(-158);
    FAIL() << "a rejected row was dropped in silence";
  } catch (const EDataLoaderError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("CHECK constraint failed"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("VALUES (NULL, -158, NULL, NULL, x'', '')")))
        << e.Message().toStdString();
  }
  post(159);
  EXPECT_EQ(repository->GetRecordCount(), 158);
  c->Commit();
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM t WHERE ID > 150 "
                                             "ORDER BY VG_VELMORA_INTERNAL_KEY)")),
            QStringLiteral("151,152,153,154,155,156,157,159"));
}

// Rows of SQLite tables go in through one compiled INSERT with bound values: each value of every
// column kind the storage declares lands in the file as the dialect's literal INSERT puts it there
// (the storage class and the value SQLite makes of the literal): exact decimals and date-times as
// their text, Booleans as 1 and 0, a NaN as the text the literal writes (a bound NaN would be NULL),
// bytes as blobs, an empty one too; the same one row at a time and with rows waiting to go in many
// to an INSERT, each value given twice.
TEST_F(TableBasedDataRepositoryTest, BoundRowsLandAsTheLiteralInsertPutsThem) {
  struct TKind {
    const char* Name;
    TFieldType Type;
    int Size;
    QVariant Values[2];
    QStringList Stored;  // typeof ':' quote, per row
  };
  const TKind kinds[] = {
      {"SMALL", ftSmallint, 0, {-32768, 7}, {"integer:-32768", "integer:7"}},
      {"BIG",
       ftLargeint,
       0,
       {Q_INT64_C(-9223372036854775807) - 1, Q_INT64_C(9007199254740993)},
       {"integer:-9223372036854775808", "integer:9007199254740993"}},
      {"FLAG", ftBoolean, 0, {true, false}, {"integer:1", "integer:0"}},
      {"REALNUM", ftFloat, 0, {0.1, std::numeric_limits<double>::quiet_NaN()}, {"real:0.1", "text:'NaN'"}},
      {"EXACT",
       ftFMTBcd,
       31,
       {QStringLiteral("-0.50"), QStringLiteral("1234567890123456789012345678.901")},
       {"text:'-0.50'", "text:'1234567890123456789012345678.901'"}},
      {"DAY", ftDate, 0, {QStringLiteral("2024-02-29"), QVariant()}, {"text:'2024-02-29'", "null:NULL"}},
      {"CLOCK",
       ftTime,
       0,
       {QStringLiteral("23:59:59.999999"), QStringLiteral("00:00:00")},
       {"text:'23:59:59.999999'", "text:'00:00:00'"}},
      {"STAMP",
       ftTimeStamp,
       0,
       {kTimestamp, QStringLiteral("2024-02-29 00:00:00.000100")},
       {"text:'" + kTimestamp + "'", "text:'2024-02-29 00:00:00.000100'"}},
      {"RAW", ftBytes, 4, {QByteArray("\x00\x27", 2), QByteArray("")}, {"blob:X'0027'", "blob:X''"}},
      {"CODE", ftString, 20, {QStringLiteral("it's"), QStringLiteral("")}, {"text:'it''s'", "text:''"}},
      {"NAME",
       ftWideString,
       100,
       {kText, QStringLiteral("  ")},
       {"text:'" + QString(kText).replace("'", "''") + "'", "text:'  '"}},
  };
  TColumnDefs defs;
  defs.Add(sIncludedColumnName, ftBoolean, sIncludedColumnName, false, 0, QStringLiteral("1"));
  for (const TKind& kind : kinds)
    defs.Add(QLatin1String(kind.Name), kind.Type, QLatin1String(kind.Name), false, kind.Size);
  auto c = ConnectSQLiteFile(FDir.filePath(QStringLiteral("kinds.db")));
  for (const int rowsPerInsert : {1, 64}) {
    c->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS t"));
    c->ExecSQL(DifferencesCreateTableSQL(QStringLiteral("t"), defs));
    auto repository = Repository(c.get());
    repository->SetRowsPerInsert(rowsPerInsert);
    for (int row = 0; row < 4; ++row) {
      repository->Append();
      for (const TKind& kind : kinds) repository->SetValue(QLatin1String(kind.Name), kind.Values[row % 2]);
      repository->Post();
    }
    repository->FlushRows();
    for (const TKind& kind : kinds) {
      QStringList stored;
      c->GetValueList(
          QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM t ORDER BY VG_VELMORA_INTERNAL_KEY")
              .arg(QLatin1String(kind.Name)),
          QString(), stored);
      EXPECT_EQ(stored, kind.Stored + kind.Stored) << kind.Name << " by " << rowsPerInsert;
    }
  }
}

// The differences viewer ticks rows in and out through the reading dataset.
// A column name with a dot and a quote in it is one quoted identifier in the INSERT and the UPDATE.
TEST_F(TableBasedDataRepositoryTest, AnEditedRowIsWrittenBackAndAnnounced) {
  const QString oddName = QStringLiteral("N.\"M");
  auto c = OpenSQLite(QStringLiteral("\"SQL_VELMORA_INCLUDED\" boolean DEFAULT 1, \"N.\"\"M\" text"));
  auto repository = Repository(c.get());
  for (const char* name : {"a", "b"}) {
    repository->Append();
    repository->SetValue(QStringLiteral("SQL_VELMORA_INCLUDED"), true);
    repository->SetValue(oddName, QString::fromLatin1(name));
    repository->Post();
  }
  int after = 0;
  repository->OnAfterPost = [&](TDataRepository*) { ++after; };
  TDataSet* rows = repository->GetDataSet();
  rows->First();
  rows->Next();
  rows->Edit();
  rows->FieldByName(QStringLiteral("SQL_VELMORA_INCLUDED"))->SetAsBoolean(false);
  rows->Post();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT group_concat(\"N.\"\"M\" || SQL_VELMORA_INCLUDED) FROM "
                                             "(SELECT * FROM t ORDER BY 1)")),
            QStringLiteral("a1,b0"));
  EXPECT_THROW(rows->Delete(), EDatabaseError);
  // A row posted later shows in the same dataset, read anew.
  repository->Append();
  repository->SetValue(oddName, QStringLiteral("c"));
  repository->Post();
  EXPECT_EQ(repository->GetDataSet(), rows);
  rows->Last();
  EXPECT_EQ(rows->RecordCount(), 3);
  EXPECT_EQ(rows->FieldByName(oddName)->GetAsString(), QStringLiteral("c"));
}

// The storage may free the connection before the repositories: the open reading cursor goes first.
// The compiled INSERT goes with a closed connection; opened again, the next row is compiled anew.
TEST_F(TableBasedDataRepositoryTest, RowsGoInAfterTheConnectionWasOpenedAgain) {
  auto c = OpenSQLite(QStringLiteral("NAME text"));
  auto repository = Repository(c.get());
  for (const char* name : {"a", "b"}) {
    repository->Append();
    repository->SetValue(QStringLiteral("NAME"), QString::fromLatin1(name));
    repository->Post();
    c->Disconnect();
    c->Connect();
  }
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT group_concat(NAME) FROM t")), QStringLiteral("a,b"));
}

TEST_F(TableBasedDataRepositoryTest, TheConnectionMayCloseWhileTheReadingDatasetIsOpen) {
  auto c = OpenSQLite(QStringLiteral("NAME text"));
  auto repository = Repository(c.get());
  for (const char* name : {"a", "b"}) {
    repository->Append();
    repository->SetValue(QStringLiteral("NAME"), QString::fromLatin1(name));
    repository->Post();
  }
  repository->GetDataSet()->First();
  c.reset();
  repository.reset();
}

TEST_F(TableBasedDataRepositoryTest, PostgreSQLRowsKeepTheirValues) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  auto c = MakeOwned<TPgConnection>();
  auto options = std::make_unique<TPgConnectionOptions>();
  SetPostgreSQLTestOptions(options.get());
  c->ApplyOptions(options.get());
  c->Connect();
  c->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS cmp_repository_t"));
  c->ExecSQL(QStringLiteral(
      "CREATE TABLE cmp_repository_t (internal_key serial PRIMARY KEY, \"AMOUNT\" numeric(31,2),"
      " \"STAMP\" timestamp(6), \"DATA\" bytea, \"NAME\" varchar(100))"));
  {
    TTableBasedDataRepository repository(c.get(), TExtractImpClass::Of<TPgTestDialect>(),
                                         QStringLiteral("cmp_repository_t"));
    SetExactRows(repository);
    EXPECT_EQ(repository.GetRecordCount(), 2);
    ExpectExactRows(repository.GetDataSet());
  }
  c->ExecSQL(QStringLiteral("DROP TABLE cmp_repository_t"));
  c->Disconnect();
}

}  // namespace
