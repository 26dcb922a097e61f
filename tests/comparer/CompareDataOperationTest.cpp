// The comparison run over real SQLite tables: counts and storages per pair, the first error ending
// the run, and a cancel in the middle of a pair freeing that pair's storage.
#include "ComparerSides.h"
#include "uCompareDataOperation.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uPropertySuite.h"
#include "uTableMapping.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Storages of the base factory (in memory or on a SQLite file); each one it makes is followed
// through the map (an entry disappears when its storage is freed); after the given number of
// posted source-only rows it cancels the run.
template <typename Base>
class TFollowingFactory : public Base {
 public:
  using Base::Base;
  TOwned<TDifferencesStorage> CreateStorage(const QString& targetName,
                                            const TColumnDefs* columnDefs) override {
    TOwned<TDifferencesStorage> storage = Base::CreateStorage(targetName, columnDefs);
    Made.SetStorage(NextPair, storage.get());
    if (CancelAfter > 0) {
      TDataRepository* rows = storage->GetSourceOnlyRows();
      rows->OnAfterPost = [this, posted = rows->OnAfterPost](TDataRepository* sender) {
        if (posted) posted(sender);
        if (--CancelAfter == 0) Operation->Cancel();
      };
    }
    return storage;
  }
  TPairToDifferencesStorageMap Made;
  TDataComparisonPair* NextPair = nullptr;
  int CancelAfter = 0;
  TCompareDataOperation* Operation = nullptr;
};

class CompareDataOperationTest : public ComparerSidesTest {
 protected:
  void SetUp() override {
    // A: ids 1..10 against 3..14 with 1 changed value (8 keys in both); B: 2 rows, C: 1 row.
    QString script = QStringLiteral(
        "CREATE TABLE A (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE AT (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE B (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE BT (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "INSERT INTO B VALUES (1, 'x');INSERT INTO B VALUES (2, 'y');"
        "INSERT INTO BT VALUES (1, 'x');"
        // BIG: 20000 rows on either side, every tenth one changed.
        "CREATE TABLE BIG (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "CREATE TABLE BIGT (ID INTEGER PRIMARY KEY, NAME TEXT);"
        "INSERT INTO BIG WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
        " SELECT i, 'n' || i FROM n;"
        "INSERT INTO BIGT SELECT ID, CASE WHEN ID % 10 = 0 THEN 'changed' ELSE NAME END FROM BIG;");
    for (int id = 1; id <= 10; ++id) script += QStringLiteral("INSERT INTO A VALUES (%1, 'n%1');").arg(id);
    for (int id = 3; id <= 14; ++id)
      script += QStringLiteral("INSERT INTO AT VALUES (%1, '%2');")
                    .arg(id)
                    .arg(id == 5 ? "changed" : "n" + QString::number(id));
    ASSERT_NE(OpenSQLiteSource(script, QStringLiteral("A")), nullptr);
  }
  void TearDown() override {
    Pairs.clear();
    Kept.clear();
    ComparerSidesTest::TearDown();
  }
  TDataComparisonPair* AddPair(const QString& source, const QString& target) {
    TCurrentKind kind(SQLiteKind.get());
    TMetaFieldContainer* s = SQLiteObject(source);
    TMetaFieldContainer* t = SQLiteTargetObject(target);
    EXPECT_TRUE(s && t);
    Pairs.push_back(MakeOwned<TDataComparisonPair>(s, t, ResolverOver({s}), ResolverOver({t})));
    TComparisonFieldMappings* mappings = Pairs.back()->GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(s, name));
    }
    return Pairs.back().get();
  }
  std::vector<TDataComparisonPair*> PairList() {
    std::vector<TDataComparisonPair*> list;
    for (auto& pair : Pairs) list.push_back(pair.get());
    return list;
  }
  void Run(TCompareDataOperation& op) {
    op.SetOnPairCompared([this](auto*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
      Compared.SetStorage(pair, storage.get());
      Kept.push_back(std::move(storage));
    });
    op.SetOnError([this](auto*, TDataComparisonPair* pair, const QString& message) {
      ErrorPair = pair;
      ErrorMessage = message;
    });
    TCurrentKind kind(SQLiteKind.get());
    op.Execute();
  }

  std::vector<TOwned<TDataComparisonPair>> Pairs;
  std::vector<TOwned<TDifferencesStorage>> Kept;
  TPairToDifferencesStorageMap Compared;
  TDataComparisonPair* ErrorPair = nullptr;
  QString ErrorMessage = QStringLiteral("<none>");
  TDataComparisonOptions Options;
};

TEST_F(CompareDataOperationTest, EachPairGetsItsStorageAndTheCountsOfBothSides) {
  TDataComparisonPair* a = AddPair(QStringLiteral("A"), QStringLiteral("AT"));
  TDataComparisonPair* b = AddPair(QStringLiteral("B"), QStringLiteral("BT"));
  TMemTableBasedDifferencesStorageFactory factory;
  TCompareDataOperation op(PairList(), TFieldValuesComparerClass(), kDefaultDataRowSets | drsIdentical,
                           &Options, &factory);
  QStringList reports;
  op.SetOnProgress([&](QObject*, int, TPropertySuite* values) {
    reports << values->GetValue(QStringLiteral("targetTableName")) + ":" +
                   values->GetValue(QStringLiteral("sourceRecordsCount")) + "/" +
                   values->GetValue(QStringLiteral("targetRecordsCount"));
  });
  Run(op);
  EXPECT_EQ(ErrorPair, nullptr) << ErrorMessage.toStdString();
  ASSERT_EQ(Compared.GetCount(), 2);
  TDifferencesStorage* sa = Compared.GetStorage(a);
  EXPECT_EQ(sa->GetSourceOnlyRows()->GetRecordCount(), 2);
  EXPECT_EQ(sa->GetTargetOnlyRows()->GetRecordCount(), 4);
  EXPECT_EQ(sa->GetDifferentRows()->GetRecordCount(), 1);
  EXPECT_EQ(sa->GetIdenticalRows()->GetRecordCount(), 7);
  EXPECT_EQ(Compared.GetStorage(b)->GetSourceOnlyRows()->GetRecordCount(), 1);
  // First and last report of each pair; between them at most every 100 ms.
  ASSERT_GE(reports.size(), 4);
  EXPECT_TRUE(reports.contains(a->GetTargetName() + ":0/0"));
  EXPECT_TRUE(reports.contains(a->GetTargetName() + ":10/12"));
  EXPECT_EQ(reports.last(), b->GetTargetName() + ":2/1");
}

// Progress within a pair comes at most once per 100 ms, besides the reports at its start and end:
// the calls are counted against the time the run took, with one call to spare.
TEST_F(CompareDataOperationTest, ProgressWithinAPairComesAtMostEvery100Ms) {
  AddPair(QStringLiteral("BIG"), QStringLiteral("BIGT"));
  TMemTableBasedDifferencesStorageFactory factory;
  TCompareDataOperation op(PairList(), TFieldValuesComparerClass(), kDefaultDataRowSets, &Options, &factory);
  QList<qint64> sourceCounts;
  op.SetOnProgress([&](QObject*, int, TPropertySuite* values) {
    sourceCounts << values->GetInt64(QStringLiteral("sourceRecordsCount"), -1);
  });
  QElapsedTimer clock;
  clock.start();
  Run(op);
  const qint64 elapsed = clock.elapsed();
  EXPECT_EQ(ErrorPair, nullptr) << ErrorMessage.toStdString();
  ASSERT_GE(sourceCounts.size(), 2);
  EXPECT_LE(sourceCounts.size(), 2 + elapsed / 100 + 1) << elapsed << " ms";
  EXPECT_EQ(sourceCounts.first(), 0);
  EXPECT_EQ(sourceCounts.last(), 20000);
  EXPECT_TRUE(std::is_sorted(sourceCounts.begin(), sourceCounts.end()));
  EXPECT_EQ(Compared.GetStorage(Pairs.front().get())->GetDifferentRows()->GetRecordCount(), 2000);
}

// Each side's SELECT is built and opened in that side's environment, and the target's is current
// afterwards, also when the source's SELECT fails.
TEST_F(CompareDataOperationTest, EachSideIsReadInItsOwnEnvironment) {
  TDataComparisonPair* a = AddPair(QStringLiteral("A"), QStringLiteral("AT"));
  TDataComparisonPair* b = AddPair(QStringLiteral("B"), QStringLiteral("BT"));
  b->SetSourceFilter(QStringLiteral("NO_SUCH_COLUMN = 1"));
  TMemTableBasedDifferencesStorageFactory factory;
  TCompareDataOperation op(PairList(), TFieldValuesComparerClass(), kDefaultDataRowSets, &Options, &factory);
  QStringList sides;
  op.SetOnActivateSide(
      [&](bool source) { sides << (source ? QStringLiteral("source") : QStringLiteral("target")); });
  Run(op);
  EXPECT_EQ(ErrorPair, b);
  EXPECT_TRUE(Compared.Contains(a));
  EXPECT_EQ(sides, (QStringList{"source", "target", "source", "target"}));
}

TEST_F(CompareDataOperationTest, TheFirstFailingPairEndsTheRunAndGetsNoStorage) {
  TDataComparisonPair* a = AddPair(QStringLiteral("A"), QStringLiteral("AT"));
  TDataComparisonPair* b = AddPair(QStringLiteral("B"), QStringLiteral("BT"));
  AddPair(QStringLiteral("A"), QStringLiteral("AT"));
  b->SetSourceFilter(QStringLiteral("NO_SUCH_COLUMN = 1"));
  TFollowingFactory<TMemTableBasedDifferencesStorageFactory> factory;
  TCompareDataOperation op(PairList(), TFieldValuesComparerClass(), kDefaultDataRowSets, &Options, &factory);
  Run(op);
  EXPECT_EQ(ErrorPair, b);
  EXPECT_TRUE(ErrorMessage.contains(QStringLiteral("NO_SUCH_COLUMN"))) << ErrorMessage.toStdString();
  // The server's error while the SELECT opens names the side, as one while reading does.
  EXPECT_TRUE(ErrorMessage.startsWith(QStringLiteral("Opening the source failed: ")))
      << ErrorMessage.toStdString();
  EXPECT_EQ(Compared.GetCount(), 1);
  EXPECT_TRUE(Compared.Contains(a));

  // No row set wanted: the pair fails before a row is read, with an empty message.
  ErrorPair = nullptr;
  factory.NextPair = a;
  TCompareDataOperation none(std::vector<TDataComparisonPair*>{a}, TFieldValuesComparerClass(), 0, &Options,
                             &factory);
  Run(none);
  EXPECT_EQ(ErrorPair, a);
  EXPECT_EQ(ErrorMessage, QString());
  EXPECT_EQ(factory.Made.GetCount(), 0);
}

TEST_F(CompareDataOperationTest, CancelInTheMiddleOfAPairFreesItsStorageAndEndsTheRun) {
  TDataComparisonPair* a = AddPair(QStringLiteral("A"), QStringLiteral("AT"));
  AddPair(QStringLiteral("B"), QStringLiteral("BT"));
  TFollowingFactory<TMemTableBasedDifferencesStorageFactory> factory;
  TCompareDataOperation op(PairList(), TFieldValuesComparerClass(), kDefaultDataRowSets, &Options, &factory);
  factory.NextPair = a;
  factory.CancelAfter = 1;
  factory.Operation = &op;
  Run(op);
  EXPECT_TRUE(op.IsStopped());
  EXPECT_EQ(ErrorPair, nullptr);
  EXPECT_EQ(Compared.GetCount(), 0);
  // The storage made for the pair is gone. (The rows reach their set on a thread of their own, so
  // the cancel from the set's event lands while the merge goes on; where the merge stops after a
  // stop request is the comparer's own test.)
  EXPECT_FALSE(factory.Made.Contains(a));
}

// The disk storage of a cancelled pair lets its file go: no transaction is left open on it, and
// once the run's factory is freed the file and its journal are gone.
TEST_F(CompareDataOperationTest, CancelInTheMiddleOfAPairReleasesTheStorageFile) {
  TDataComparisonPair* a = AddPair(QStringLiteral("A"), QStringLiteral("AT"));
  QTemporaryDir folder;
  std::shared_ptr<TDifferencesStorageFile> file = TDifferencesStorageFile::Create(folder.path());
  const QString fileName = file->GetFileName();
  std::weak_ptr<TDifferencesStorageFile> held = file;
  auto factory =
      std::make_unique<TFollowingFactory<TSQLiteTableBasedDifferencesStorageFactory>>(std::move(file));
  TCompareDataOperation op(PairList(), TFieldValuesComparerClass(), kDefaultDataRowSets, &Options,
                           factory.get());
  factory->NextPair = a;
  factory->CancelAfter = 1;
  factory->Operation = &op;
  Run(op);
  EXPECT_TRUE(op.IsStopped());
  EXPECT_EQ(ErrorPair, nullptr) << ErrorMessage.toStdString();
  EXPECT_EQ(Compared.GetCount(), 0);
  EXPECT_EQ(factory->Made.GetCount(), 0);
  EXPECT_TRUE(QFile::exists(fileName));
  EXPECT_FALSE(QFile::exists(fileName + QStringLiteral("-journal")));
  {
    // No connection of the freed storage holds a lock on the file.
    TOwned<TZeosConnection> other = ConnectSQLiteFile(fileName);
    other->ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
    other->ExecSQL(QStringLiteral("COMMIT"));
    other->Disconnect();
  }
  factory.reset();
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

}  // namespace
