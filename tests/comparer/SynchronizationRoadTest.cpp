// The synchronization road end to end, from a SQLite source into the DB2 stand-in, through the
// compare operation and the transfer operation (script and direct), with the differences in memory
// and in a SQLite file: what happens to a row whose value no DB2 literal can carry, to a run whose
// target connection dies, to an UPDATE of a row whose other columns are equal by value, and to a
// double DB2 cannot hold.
#include "../TestMemory.h"
#include "ComparerSides.h"
#include "DB2ExtractImp.h"
#include "uCompareDataOperation.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDataDifferenceTransferrer.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uTableMapping.h"
#include "uTransferDifferenceOperation.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

const QString kProduct = QStringLiteral("Product 1.0");

// How a run goes: the statements to the script, to the target, or both.
enum class TRoad { Script, Direct, Both };

const char* RoadName(TRoad road) {
  return road == TRoad::Script ? "script" : (road == TRoad::Direct ? "direct" : "script and direct");
}

class SynchronizationRoadTest : public ComparerSidesTest {
 protected:
  // A pair whose target columns take the source columns of the same names.
  TOwned<TDataComparisonPair> MakePair(TMetaFieldContainer* source, TMetaFieldContainer* target) {
    EXPECT_TRUE(source && target);
    auto pair =
        MakeOwned<TDataComparisonPair>(source, target, ResolverOver({source}), ResolverOver({target}));
    TComparisonFieldMappings* mappings = pair->GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, name));
    }
    return pair;
  }

  // Compares the pairs (the source under SQLite's class manager) into storages of the factory; the
  // pairs' errors into errors, a test failure without it.
  void Compare(const std::vector<TDataComparisonPair*>& pairs, TDifferencesStorageFactory& factory,
               const TDataComparisonOptions& options = TDataComparisonOptions(),
               QStringList* errors = nullptr) {
    TCompareDataOperation op(pairs, TFieldValuesComparerClass(), kDefaultDataRowSets, &options, &factory);
    op.SetOnPairCompared([&](auto*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
      Map.SetStorage(pair, storage.get());
      Storages.push_back(std::move(storage));
    });
    op.SetOnError([errors](auto*, TDataComparisonPair*, const QString& message) {
      if (errors)
        errors->append(message);
      else
        ADD_FAILURE() << message.toStdString();
    });
    op.SetOnActivateSide(
        [&](bool isSource) { SetCurrentClassManager(isSource ? SQLiteKind.get() : DB2Kind.get()); });
    TCurrentKind restore(DB2Kind.get());
    op.Execute();
  }

  // Compares the pair into a storage in memory or in a differences file of its own.
  void CompareInto(TDataComparisonPair* pair, bool disk, QStringList* errors = nullptr) {
    if (disk) {
      TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
      Compare({pair}, file, TDataComparisonOptions(), errors);
    } else {
      TMemTableBasedDifferencesStorageFactory memory;
      Compare({pair}, memory, TDataComparisonOptions(), errors);
    }
  }

  // The outcome of a synchronization run.
  struct TRun {
    bool Succeeded = false;
    // The message of an exception that ended the run; empty when none did.
    QString Error;
    QString Log;
    QString Script;
    // The messages the owner was asked about (every rejected statement).
    QStringList Asked;
  };

  // Synchronizes the compared pairs on the road, answering rejected statements with Answer; the
  // handler sees every row before its statement.
  TRun Synchronize(const std::vector<TDataComparisonPair*>& pairs, TRoad road, TEngConnection* connection,
                   const std::function<void(int row)>& onRow = nullptr) {
    TRun run;
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    const QString scriptName = FDir.filePath(QStringLiteral("sync.sql"));
    QFile::remove(scriptName);
    const bool direct = road != TRoad::Script;
    TCurrentKind kind(DB2Kind.get());
    TTransferDifferenceOperation op(pairs, kProduct, &log, direct ? connection : nullptr, scriptName, direct,
                                    road != TRoad::Direct, TExtractImpClass::Of<TDB2ExtractImp>(), &Map);
    op.SetOnTransferError([&](auto*, const QString& message, bool& skipTable, bool& abort) {
      run.Asked << message;
      AnswerTransferError(Answer, skipTable, abort);
    });
    if (onRow)
      op.SetOnRecordTransferred([&](auto*, TDataComparisonPair*, int processed, int) { onRow(processed); });
    try {
      op.Execute();
    } catch (const Exception& error) {
      run.Error = error.Message();
    }
    run.Succeeded = op.Succeeded();
    run.Log = QString::fromUtf8(log.data());
    QFile script(scriptName);
    if (script.open(QIODevice::ReadOnly)) run.Script = QString::fromUtf8(script.readAll());
    return run;
  }

  // The keys (the ID column's values) of the rows a comparison of the pair again finds in the
  // source-only, target-only and different sets, in that order, joined by ",".
  QStringList DifferencesAgain(TDataComparisonPair* pair) {
    Storages.clear();
    TMemTableBasedDifferencesStorageFactory memory;
    Compare({pair}, memory);
    QStringList sets;
    if (Storages.size() != 1u) return sets;
    for (TDataRepository* rows :
         {Storages.front()->GetSourceOnlyRows(), Storages.front()->GetTargetOnlyRows(),
          Storages.front()->GetDifferentRows()}) {
      QStringList keys;
      TDataSet* dataset = rows->OpenForwardDataSet();
      TField* id = dataset->FindField(QStringLiteral("ID"));
      if (!id) id = dataset->FindField(sTargetColumnPrefix + QStringLiteral("ID"));
      for (; id && !dataset->Eof(); dataset->Next()) keys << id->GetAsString();
      rows->CloseForwardDataSet();
      sets << keys.join(u',');
    }
    Storages.clear();
    return sets;
  }

  void TearDown() override {
    Storages.clear();
    ComparerSidesTest::TearDown();
  }

  TPairToDifferencesStorageMap Map;
  std::vector<TOwned<TDifferencesStorage>> Storages;
  QTemporaryDir FDir;
  // How Synchronize answers a rejected statement.
  TBehaviourOnTransferError Answer = TBehaviourOnTransferError::boteSkipRow;
};

int Count(const QString& text, const QString& part) {
  return int(text.count(part));
}

QString Md5Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The target's connection dies in the middle of a direct run (its server backend is terminated
// from a second connection): the pair ends at once with one message, the owner is never asked to
// skip the remaining rows one by one, and the run fails.
TEST_F(SynchronizationRoadTest, ALostTargetConnectionEndsThePairAtOnceWithOneMessage) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  QString source = QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT);");
  for (int id = 1; id <= 300; ++id) source += QStringLiteral("INSERT INTO T VALUES (%1, 'n%1');").arg(id);
  TMetaFieldContainer* sourceTable = OpenSQLiteSource(source, QStringLiteral("T"));
  for (TRoad road : {TRoad::Direct, TRoad::Both}) {
    SCOPED_TRACE(RoadName(road));
    TMetaFieldContainer* target = OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(20))")},
        QStringLiteral("T"));
    ASSERT_TRUE(target);
    TOwned<TDataComparisonPair> pair = MakePair(sourceTable, target);
    TMemTableBasedDifferencesStorageFactory memory;
    Compare({pair.get()}, memory);
    THost* host = target->GetHost();
    const QString pid = TargetRows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    TOwned<TZeosConnection> killer = ConnectPostgreSQL();
    ASSERT_TRUE(killer);

    const TRun run = Synchronize({pair.get()}, road, host->GetConnection(), [&](int row) {
      if (row == 120) killer->ExecSQL(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
    });
    EXPECT_FALSE(run.Succeeded);
    EXPECT_TRUE(run.Asked.isEmpty()) << run.Asked.size() << " rows were asked about";
    EXPECT_TRUE(run.Error.startsWith(QStringLiteral("The connection to the target was lost: ")))
        << run.Error.toStdString();
    EXPECT_EQ(Count(run.Log, QStringLiteral("The connection to the target was lost")), 1)
        << run.Log.toStdString();
    EXPECT_EQ(Count(run.Log, QStringLiteral("Statement execution error")), 0) << run.Log.toStdString();

    // A new session for the next road and the clean-up.
    host->SetConnected(false);
    host->SetConnected(true);
    dynamic_cast<TDB2Connection*>(host->GetConnection())->SetStatementFilter(DB2StandInFilter);
    Storages.clear();
  }
}

// A BLOB whose hexadecimal digits and a CLOB whose bytes exceed a DB2 statement, and rows whose
// values each fit in a literal but together make an INSERT or an UPDATE longer than a DB2
// statement: directly their long values are bound as parameters and arrive byte for byte; a script
// cannot carry them, so there each such row is reported in the log and the script, and the run
// goes on with the next rows and pairs, ending with errors.
TEST_F(SynchronizationRoadTest, LargeObjectsNoLiteralCarriesAreBoundDirectlyAndReportedOnTheScript) {
  DB2_REQUIRE_STANDIN_ENV();
  // id, DATA and MEMO of the source rows: "ab" 650,000 times is 1.3 MB, 2.6 MB of hexadecimal
  // digits; "xy" 1,100,000 times 2.2 MB of text; rows 5 and 6 hold 1.2 MB of digits and 1.2 MB of
  // text, each a literal that fits.
  struct TRow {
    int Id;
    QByteArray Data, Memo;
  };
  const std::vector<TRow> sourceRows = {
      {1, "\x01", "one"},
      {2, QByteArray("ab").repeated(650000), "two"},
      {3, "\x03", QByteArray("xy").repeated(1100000)},
      {4, "\x04", "four"},
      {5, QByteArray("cd").repeated(300000), QByteArray("pq").repeated(600000)},
      {6, QByteArray("ef").repeated(300000), QByteArray("rs").repeated(600000)}};
  // Row 6 is in the target already, with short values: its UPDATE is the long statement.
  const TRow oldSix = {6, "\x06", "six"};
  QString sourceSQL = QStringLiteral(
      "CREATE TABLE L (ID INTEGER PRIMARY KEY, DATA BLOB, MEMO TEXT);"
      "CREATE TABLE M (ID INTEGER PRIMARY KEY, NAME TEXT);"
      "INSERT INTO M VALUES (1, 'm1');INSERT INTO M VALUES (2, 'm2');");
  // A short value as a literal, a long one (two characters repeated) made by SQLite.
  auto valueSQL = [](const QByteArray& bytes, bool blob) {
    if (bytes.size() < 100)
      return blob ? QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex()))
                  : QStringLiteral("'%1'").arg(QString::fromLatin1(bytes));
    const QString made = QStringLiteral("replace(hex(zeroblob(%1)), '00', '%2')")
                             .arg(bytes.size() / 2)
                             .arg(QString::fromLatin1(bytes.left(2)));
    return blob ? QStringLiteral("CAST(%1 AS BLOB)").arg(made) : made;
  };
  for (const TRow& row : sourceRows)
    sourceSQL += QStringLiteral("INSERT INTO L VALUES (%1, %2, %3);")
                     .arg(row.Id)
                     .arg(valueSQL(row.Data, true), valueSQL(row.Memo, false));
  TMetaFieldContainer* source = OpenSQLiteSource(sourceSQL, QStringLiteral("L"));
  const QString rowsOfL = QStringLiteral(
      "SELECT concat_ws('|', \"ID\", length(\"DATA\"), md5(\"DATA\"), length(\"MEMO\"), md5(\"MEMO\"))"
      " FROM \"CMP_PAIRS\".\"L\" ORDER BY \"ID\"");
  auto rowText = [](const TRow& row) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(row.Id)
        .arg(row.Data.size())
        .arg(Md5Of(row.Data))
        .arg(row.Memo.size())
        .arg(Md5Of(row.Memo));
  };
  QStringList allRows;
  for (const TRow& row : sourceRows) allRows << rowText(row);
  const QStringList keys = {QStringLiteral("(\"ID\" = 2)"), QStringLiteral("(\"ID\" = 3)"),
                            QStringLiteral("(\"ID\" = 5)"), QStringLiteral("(\"ID\" = 6)")};
  for (TRoad road : {TRoad::Script, TRoad::Direct, TRoad::Both}) {
    for (bool disk : {false, true}) {
      SCOPED_TRACE(std::string(RoadName(road)) + (disk ? ", on disk" : ", in memory"));
      // DATA is a bytea, which the stand-in's catalog shows as a BLOB like its BLOB domain. The
      // stand-in's ODBC driver asks the server for the type of a long binary parameter (to choose
      // between bytea and a large object) and refuses any type but those two, a domain over bytea
      // included ("Could not convert binary other than LO type"); DB2 takes it into a BLOB.
      TMetaFieldContainer* target = OpenDB2Target(
          {QStringLiteral("CREATE TABLE \"L\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"DATA\" bytea,"
                          " \"MEMO\" public.CLOB)"),
           QStringLiteral("INSERT INTO \"L\" VALUES (6, decode('06', 'hex'), 'six')"),
           QStringLiteral("CREATE TABLE \"M\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(10))")},
          QStringLiteral("L"));
      ASSERT_TRUE(target);
      TOwned<TDataComparisonPair> large = MakePair(source, target);
      TOwned<TDataComparisonPair> next =
          MakePair(SQLiteObject(QStringLiteral("M")), DB2Object(QStringLiteral("M")));
      TMemTableBasedDifferencesStorageFactory memory;
      TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
      Compare({large.get(), next.get()}, disk ? static_cast<TDifferencesStorageFactory&>(file) : memory);
      TEngConnection* connection = target->GetHost()->GetConnection();

      const TRun run = Synchronize({large.get(), next.get()}, road, connection);
      EXPECT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
      EXPECT_TRUE(run.Asked.isEmpty()) << run.Asked.join(u'\n').toStdString();
      if (road != TRoad::Direct) {
        EXPECT_FALSE(run.Succeeded);
        // Each such row, with its key, in the log and the script; the script stays runnable.
        for (const QString& key : keys) {
          EXPECT_EQ(
              Count(run.Log, QStringLiteral("Row error:\r\n    The row of CMP_PAIRS.L with key ") + key), 1)
              << run.Log.toStdString();
          EXPECT_EQ(Count(run.Script, QStringLiteral("-- ERROR: The row of CMP_PAIRS.L with key ") + key), 1);
        }
        EXPECT_EQ(Count(run.Log, QStringLiteral("Row error:")), keys.size());
        EXPECT_TRUE(run.Script.contains(QStringLiteral("INSERT INTO CMP_PAIRS.M")));
      } else {
        EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
        EXPECT_FALSE(run.Log.contains(QStringLiteral("Row error")));
      }
      if (road == TRoad::Script) {
        TCurrentKind kind(DB2Kind.get());
        connection->RunScriptText(run.Script);
        EXPECT_EQ(TargetRows(rowsOfL), (QStringList{allRows[0], allRows[3], rowText(oldSix)}));
      } else {
        EXPECT_EQ(TargetRows(rowsOfL), allRows);
      }
      EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"M\"")), QStringList{"2"});
      Storages.clear();
    }
  }
}

// An UPDATE sets only what the comparison found different: a decimal equal by value, a CHAR
// equal without its padding and a text equal but for a case the comparison ignored are left as
// they are (the target refuses any UPDATE that names them), on both roads and both storages.
TEST_F(SynchronizationRoadTest, AnUpdateSetsOnlyTheColumnsTheComparisonFoundDifferent) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE U (ID INTEGER PRIMARY KEY, AMOUNT DECIMAL(10,2), CODE CHAR(5), NOTE TEXT,"
                     " NAME TEXT);"
                     "INSERT INTO U VALUES (1, 1.5, 'ab', 'ABC', 'new');"),
      QStringLiteral("U"));
  TDataComparisonOptions options;
  options.IgnoreCase = true;
  for (TRoad road : {TRoad::Script, TRoad::Direct}) {
    for (bool disk : {false, true}) {
      SCOPED_TRACE(std::string(RoadName(road)) + (disk ? ", on disk" : ", in memory"));
      TMetaFieldContainer* target = OpenDB2Target(
          {QStringLiteral("CREATE TABLE \"U\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"AMOUNT\" DECIMAL(10,2),"
                          " \"CODE\" CHAR(5), \"NOTE\" VARCHAR(10), \"NAME\" VARCHAR(10))"),
           QStringLiteral("INSERT INTO \"U\" VALUES (1, 1.50, 'ab', 'abc', 'old')"),
           QStringLiteral("CREATE FUNCTION \"CMP_PAIRS\".refuse() RETURNS trigger LANGUAGE plpgsql AS"
                          " $$BEGIN RAISE EXCEPTION 'an equal column was set'; END$$"),
           QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"AMOUNT\", \"CODE\", \"NOTE\" ON \"U\""
                          " FOR EACH ROW EXECUTE FUNCTION \"CMP_PAIRS\".refuse()")},
          QStringLiteral("U"));
      ASSERT_TRUE(target);
      TOwned<TDataComparisonPair> pair = MakePair(source, target);
      TMemTableBasedDifferencesStorageFactory memory;
      TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
      Compare({pair.get()}, disk ? static_cast<TDifferencesStorageFactory&>(file) : memory, options);
      ASSERT_EQ(Storages.size(), 1u);
      ASSERT_EQ(Storages.front()->GetDifferentRows()->GetRecordCount(), 1);
      TEngConnection* connection = target->GetHost()->GetConnection();

      const TRun run = Synchronize({pair.get()}, road, connection);
      EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
      EXPECT_TRUE(run.Asked.isEmpty()) << run.Asked.join(u'\n').toStdString();
      if (road == TRoad::Script) {
        EXPECT_TRUE(run.Script.contains(
            QStringLiteral("UPDATE CMP_PAIRS.U SET\r\n  \"NAME\" = 'new'\r\nWHERE\r\n  (\"ID\" = 1)@")))
            << run.Script.toStdString();
        TCurrentKind kind(DB2Kind.get());
        EXPECT_NO_THROW(connection->RunScriptText(run.Script));
      }
      EXPECT_EQ(
          TargetRows(QStringLiteral(
              "SELECT concat_ws('|', \"AMOUNT\", \"CODE\", \"NOTE\", \"NAME\") FROM \"CMP_PAIRS\".\"U\"")),
          QStringList{QStringLiteral("1.50|ab   |abc|new")});
      Storages.clear();
    }
  }
}

// A double DB2 cannot hold (a magnitude below 2.225E-307) fails its row, named by pair, key and
// column, on both roads; the other rows are synchronized and the run ends with errors.
TEST_F(SynchronizationRoadTest, ADoubleOutsideTheRangeOfDB2FailsItsRowAndTheRunGoesOn) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source =
      OpenSQLiteSource(QStringLiteral("CREATE TABLE D (ID INTEGER PRIMARY KEY, F REAL);"
                                      "INSERT INTO D VALUES (1, 1.5);INSERT INTO D VALUES (2, 1e-308);"
                                      "INSERT INTO D VALUES (3, -2.5);INSERT INTO D VALUES (4, 0);"),
                       QStringLiteral("D"));
  for (TRoad road : {TRoad::Script, TRoad::Direct}) {
    SCOPED_TRACE(RoadName(road));
    TMetaFieldContainer* target = OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"D\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"F\" DOUBLE PRECISION)"),
         QStringLiteral("INSERT INTO \"D\" VALUES (3, 7)")},
        QStringLiteral("D"));
    ASSERT_TRUE(target);
    TOwned<TDataComparisonPair> pair = MakePair(source, target);
    TMemTableBasedDifferencesStorageFactory memory;
    Compare({pair.get()}, memory);
    TEngConnection* connection = target->GetHost()->GetConnection();

    const TRun run = Synchronize({pair.get()}, road, connection);
    EXPECT_FALSE(run.Succeeded);
    EXPECT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral(
        "Row error:\r\n    The row of CMP_PAIRS.D with key (\"ID\" = 2) was not inserted: column \"F\": The "
        "value 1e-308 cannot be written: a DB2 DOUBLE holds no magnitude between 0 and 2.225e-307")))
        << run.Log.toStdString();
    if (road == TRoad::Script) {
      EXPECT_EQ(Count(run.Script, QStringLiteral("-- ERROR: The row of CMP_PAIRS.D with key (\"ID\" = 2)")),
                1);
      TCurrentKind kind(DB2Kind.get());
      connection->RunScriptText(run.Script);
    }
    EXPECT_EQ(TargetRows(
                  QStringLiteral("SELECT concat_ws('|', \"ID\", \"F\") FROM \"CMP_PAIRS\".\"D\" ORDER BY 1")),
              (QStringList{QStringLiteral("1|1.5"), QStringLiteral("3|-2.5"), QStringLiteral("4|0")}));
    Storages.clear();
  }
}

// An SQLite TEXT column keeps BLOBs as they are. One of UTF-8 text is the same value as that text in
// DB2 and reaches the target as that text; one of bytes that are no text fails its row, named by
// pair, key and column, on both roads and from either storage: nothing is written with
// replacement characters, and the other rows are synchronized.
TEST_F(SynchronizationRoadTest, ABlobInATextColumnArrivesAsItsTextOrFailsItsRow) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE B (ID INTEGER PRIMARY KEY, T TEXT);"
                     "INSERT INTO B VALUES (1, x'636166C3A9'), (2, x'FF00FE'), (3, x'6E6577'), (4, 'abc');"),
      QStringLiteral("B"));
  for (TRoad road : {TRoad::Script, TRoad::Direct}) {
    for (bool disk : {false, true}) {
      SCOPED_TRACE(std::string(RoadName(road)) + (disk ? ", on disk" : ", in memory"));
      TMetaFieldContainer* target = OpenDB2Target(
          {QStringLiteral("CREATE TABLE \"B\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"T\" VARCHAR(20))"),
           QString::fromUtf8("INSERT INTO \"B\" VALUES (1, 'caf\xC3\xA9'), (3, 'old')")},
          QStringLiteral("B"));
      ASSERT_TRUE(target);
      TOwned<TDataComparisonPair> pair = MakePair(source, target);
      TMemTableBasedDifferencesStorageFactory memory;
      TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
      Compare({pair.get()}, disk ? static_cast<TDifferencesStorageFactory&>(file) : memory);
      ASSERT_EQ(Storages.size(), 1u);
      EXPECT_EQ(Storages.front()->GetDifferentRows()->GetRecordCount(), 1);
      EXPECT_EQ(Storages.front()->GetSourceOnlyRows()->GetRecordCount(), 2);
      TEngConnection* connection = target->GetHost()->GetConnection();

      const TRun run = Synchronize({pair.get()}, road, connection);
      EXPECT_FALSE(run.Succeeded);
      EXPECT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
      EXPECT_TRUE(run.Log.contains(QStringLiteral(
          "The row of CMP_PAIRS.B with key (\"ID\" = 2) was not inserted: column \"T\": The value "
          "of column T is binary data that is not UTF-8 text (3 bytes)")))
          << run.Log.toStdString();
      if (road == TRoad::Script) {
        EXPECT_FALSE(run.Script.contains(QChar::ReplacementCharacter)) << run.Script.toStdString();
        TCurrentKind kind(DB2Kind.get());
        connection->RunScriptText(run.Script);
      }
      EXPECT_EQ(TargetRows(QStringLiteral(
                    "SELECT concat_ws('|', \"ID\", \"T\") FROM \"CMP_PAIRS\".\"B\" ORDER BY \"ID\"")),
                (QStringList{QString::fromUtf8("1|caf\xC3\xA9"), QStringLiteral("3|new"),
                             QStringLiteral("4|abc")}));
      Storages.clear();
    }
  }
}

// An SQLite BOOLEAN column keeps whatever it is given. 2, 'yes' and 0.5 are True and 'no' False
// against a DB2 BOOLEAN and synchronize as such; 'maybe' is no Boolean: it is never taken for
// False or True, and the comparison of its pair ends with an error naming pair, key and column.
TEST_F(SynchronizationRoadTest, ABooleanColumnsValuesCompareAsBooleansOrFailLoudly) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE F (ID INTEGER PRIMARY KEY, FLAG BOOLEAN);"
                     "INSERT INTO F VALUES (1, 2), (2, 'yes'), (3, 'no'), (4, 0.5), (5, 'maybe');"),
      QStringLiteral("F"));
  for (bool disk : {false, true}) {
    SCOPED_TRACE(disk ? "on disk" : "in memory");
    TMetaFieldContainer* target = OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"FLAG\" BOOLEAN)"),
         QStringLiteral("INSERT INTO \"F\" VALUES (1, TRUE), (2, FALSE), (3, TRUE), (4, TRUE), (5, FALSE)")},
        QStringLiteral("F"));
    ASSERT_TRUE(target);
    TOwned<TDataComparisonPair> pair = MakePair(source, target);
    TMemTableBasedDifferencesStorageFactory memory;
    TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
    QStringList errors;
    Compare({pair.get()}, disk ? static_cast<TDifferencesStorageFactory&>(file) : memory,
            TDataComparisonOptions(), &errors);
    EXPECT_TRUE(Storages.empty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors.at(0).contains(QStringLiteral("the row with key (ID = 5) cannot be kept: column FLAG: "
                                             "'maybe' is not a valid boolean value")))
        << errors.at(0).toStdString();
    Storages.clear();
  }
  // Without the row of no Boolean reading, the other rows compare and synchronize as Booleans.
  source = OpenSQLiteSource(QStringLiteral("CREATE TABLE F (ID INTEGER PRIMARY KEY, FLAG BOOLEAN);"
                                           "INSERT INTO F VALUES (1, 2), (2, 'yes'), (3, 'no'), (4, 0.5);"),
                            QStringLiteral("F"));
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"F\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"FLAG\" BOOLEAN)"),
       QStringLiteral("INSERT INTO \"F\" VALUES (1, TRUE), (2, FALSE), (3, TRUE), (4, TRUE)")},
      QStringLiteral("F"));
  ASSERT_TRUE(target);
  TOwned<TDataComparisonPair> pair = MakePair(source, target);
  TMemTableBasedDifferencesStorageFactory memory;
  Compare({pair.get()}, memory);
  ASSERT_EQ(Storages.size(), 1u);
  EXPECT_EQ(Storages.front()->GetDifferentRows()->GetRecordCount(), 2);
  const TRun run = Synchronize({pair.get()}, TRoad::Direct, target->GetHost()->GetConnection());
  EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
  EXPECT_EQ(TargetRows(QStringLiteral(
                "SELECT concat_ws('|', \"ID\", \"FLAG\") FROM \"CMP_PAIRS\".\"F\" ORDER BY \"ID\"")),
            (QStringList{QStringLiteral("1|t"), QStringLiteral("2|t"), QStringLiteral("3|f"),
                         QStringLiteral("4|t")}));
}

// The transfer reads a set kept in the differences file forward, one row at a time: the live heap
// does not grow with the rows it writes.
TEST_F(SynchronizationRoadTest, TheTransferReadsASetOnDiskWithoutHoldingItInMemory) {
  DB2_REQUIRE_STANDIN_ENV();
  const int rows = 20000;
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE W (ID INTEGER PRIMARY KEY, NAME TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                     " INSERT INTO W SELECT i, printf('%0500d', i) FROM n;")
          .arg(rows),
      QStringLiteral("W"));
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"W\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(600))")},
      QStringLiteral("W"));
  ASSERT_TRUE(target);
  TOwned<TDataComparisonPair> pair = MakePair(source, target);
  TSQLiteTableBasedDifferencesStorageFactory file(TDifferencesStorageFile::Create(FDir.path()));
  Compare({pair.get()}, file);
  ASSERT_EQ(Storages.size(), 1u);
  ASSERT_EQ(Storages.front()->GetSourceOnlyRows()->GetRecordCount(), rows);
  qint64 first = 0, peak = 0;
  const TRun run = Synchronize({pair.get()}, TRoad::Script, nullptr, [&](int row) {
    const qint64 now = MemoryInUse();
    if (row == 100) first = now;
    peak = std::max(peak, now);
  });
  EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
  EXPECT_EQ(Count(run.Script, QStringLiteral("INSERT INTO")), rows);
  // Holding the rows would take 20 MB and more (each NAME alone is 1 kB as UTF-16).
  EXPECT_LT(peak - first, 4 << 20) << "grew by " << (peak - first) << " bytes";
}

// The console's storages keep the run's differences in memory up to the threshold: the pair whose
// row passes it moves into a file with everything so far, later pairs start there, and both roads
// write exactly what the memory storage would have; under the threshold no file is made.
TEST_F(SynchronizationRoadTest, DifferencesPastTheThresholdMoveIntoAFileAndSynchronizeAlike) {
  DB2_REQUIRE_STANDIN_ENV();
  QString script = QStringLiteral(
      "CREATE TABLE A (ID INTEGER PRIMARY KEY, NAME TEXT);"
      "CREATE TABLE B (ID INTEGER PRIMARY KEY, NAME TEXT);");
  for (int id = 1; id <= 6; ++id)
    script += QStringLiteral("INSERT INTO A VALUES (%1, 'a%1');INSERT INTO B VALUES (%1, 'b%1');").arg(id);
  TMetaFieldContainer* source = OpenSQLiteSource(script, QStringLiteral("A"));
  const QString rows = QStringLiteral(
      "SELECT string_agg(concat_ws('|', \"ID\", \"NAME\"), ',' ORDER BY \"ID\") FROM \"CMP_PAIRS\".\"%1\"");
  for (int threshold : {100, 4, 0}) {
    for (TRoad road : {TRoad::Script, TRoad::Direct}) {
      SCOPED_TRACE(
          QStringLiteral("threshold %1, %2").arg(threshold).arg(QLatin1String(RoadName(road))).toStdString());
      const QString table = QStringLiteral("(\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(10))");
      TMetaFieldContainer* target = OpenDB2Target(
          {QStringLiteral("CREATE TABLE \"A\" ") + table, QStringLiteral("CREATE TABLE \"B\" ") + table,
           QStringLiteral("INSERT INTO \"A\" VALUES (2, 'old'), (7, 'gone')"),
           QStringLiteral("INSERT INTO \"B\" VALUES (3, 'old'), (8, 'gone')")},
          QStringLiteral("A"));
      ASSERT_TRUE(target);
      TOwned<TDataComparisonPair> a = MakePair(source, target);
      TOwned<TDataComparisonPair> b =
          MakePair(SQLiteObject(QStringLiteral("B")), DB2Object(QStringLiteral("B")));
      TThresholdDifferencesStorageFactory factory(threshold, FDir.path());
      Compare({a.get(), b.get()}, factory);
      ASSERT_EQ(Storages.size(), 2u);
      for (auto& storage : Storages) {
        EXPECT_EQ(storage->GetSourceOnlyRows()->GetRecordCount(), 5);
        EXPECT_EQ(storage->GetTargetOnlyRows()->GetRecordCount(), 1);
        EXPECT_EQ(storage->GetDifferentRows()->GetRecordCount(), 1);
      }
      // 7 differences a pair: the first pair passes a threshold of 4, the second starts in the file.
      EXPECT_EQ(factory.UsesFile(), threshold < 100);
      EXPECT_EQ(factory.GetRowsInMemory(), threshold < 100 ? 0 : 14);
      for (auto& storage : Storages)
        EXPECT_EQ(static_cast<TSpillingDifferencesStorage*>(storage.get())->GetFileStorage() != nullptr,
                  threshold < 100);

      const TRun run = Synchronize({a.get(), b.get()}, road, target->GetHost()->GetConnection());
      EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
      if (road == TRoad::Script) {
        TCurrentKind kind(DB2Kind.get());
        target->GetHost()->GetConnection()->RunScriptText(run.Script);
      }
      EXPECT_EQ(TargetRows(rows.arg(QStringLiteral("A"))),
                QStringList{QStringLiteral("1|a1,2|a2,3|a3,4|a4,5|a5,6|a6")});
      EXPECT_EQ(TargetRows(rows.arg(QStringLiteral("B"))),
                QStringList{QStringLiteral("1|b1,2|b2,3|b3,4|b4,5|b5,6|b6")});
      Storages.clear();
      EXPECT_EQ(factory.GetRowsInMemory(), 0);
    }
  }
}

// An SQLite INTEGER column keeps a REAL it cannot make an integer (2.5) as that REAL, and a REAL
// column holds fractions. A DB2 integer column cannot hold one: the differences' integer column would
// keep it rounded, the synchronization would write the rounded number, report success, and every
// comparison would find the row again. A REAL beyond 64 bits (6e20) would be cut alike, and an
// integer or a number text of more digits than a double holds rounded for a DOUBLE column. Such a
// value ends the comparison of its pair with an error naming pair, key and column, from either
// storage, whichever set the row is in. Whole numbers, REALs among them, compare and synchronize as
// the integers they are, and numbers a double holds as those doubles.
TEST_F(SynchronizationRoadTest, ANumberTheTargetColumnCannotHoldExactlyFailsLoudly) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString sourceTable = QStringLiteral(
      "CREATE TABLE N (ID INTEGER PRIMARY KEY, V INTEGER, S SMALLINT, B BIGINT, R REAL, D INTEGER, T TEXT);");
  const QString targetTable = QStringLiteral(
      "CREATE TABLE \"N\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" INTEGER, \"S\" SMALLINT, \"B\" BIGINT,"
      " \"R\" INTEGER, \"D\" DOUBLE PRECISION, \"T\" DOUBLE PRECISION)");
  const QString targetRows =
      QStringLiteral("INSERT INTO \"N\" VALUES (1, 2, 1, 1, 1, 1, 1), (3, 7, -7, 3, 3, 3, 3)");
  const QString noInteger = QStringLiteral(" is no integer value: the integer column cannot hold it");
  const QString tooPrecise =
      QStringLiteral(" has more digits than a floating column holds: it would become ");
  const struct {
    const char* Rows;
    QString Error;
  } cases[] = {
      {"(1, 2.5, 1, 1, 1, 1, 1)", "the row with key (ID = 1) cannot be kept: column V: 2.5" + noInteger},
      {"(3, 7, -7.5, 3, 3, 3, 3)", "the row with key (ID = 3) cannot be kept: column S: -7.5" + noInteger},
      {"(5, 5, 5, 0.25, 5, 5, 5)", "the row with key (ID = 5) cannot be kept: column B: 0.25" + noInteger},
      {"(6, 6, 6, 6, 6.5, 6, 6)", "the row with key (ID = 6) cannot be kept: column R: 6.5" + noInteger},
      {"(7, 7, 7, 6e20, 7, 7, 7)",
       "the row with key (ID = 7) cannot be kept: column B: 6e+20 is no integer of 64 bits: the integer "
       "column "
       "cannot hold it"},
      {"(1, 2, 1, 1, 1, 9007199254740993, 1)",
       "the row with key (ID = 1) cannot be kept: column D: 9007199254740993" + tooPrecise +
           "9007199254740992"},
      {"(8, 8, 8, 8, 8, 8, '0.10000000000000001')",
       "the row with key (ID = 8) cannot be kept: column T: 0.10000000000000001" + tooPrecise + "0.1"},
  };
  for (const auto& c : cases) {
    TMetaFieldContainer* source =
        OpenSQLiteSource(sourceTable + QStringLiteral("INSERT INTO N VALUES %1;").arg(QLatin1String(c.Rows)),
                         QStringLiteral("N"));
    for (bool disk : {false, true}) {
      SCOPED_TRACE(std::string(c.Rows) + (disk ? ", on disk" : ", in memory"));
      TMetaFieldContainer* target = OpenDB2Target({targetTable, targetRows}, QStringLiteral("N"));
      ASSERT_TRUE(target);
      TOwned<TDataComparisonPair> pair = MakePair(source, target);
      QStringList errors;
      CompareInto(pair.get(), disk, &errors);
      EXPECT_TRUE(Storages.empty());
      ASSERT_EQ(errors.size(), 1);
      EXPECT_TRUE(errors.at(0).contains(QStringLiteral("Pair N -> CMP_PAIRS.N: ") + c.Error))
          << errors.at(0).toStdString();
      Storages.clear();
    }
  }
  // Whole numbers, REALs among them, compare and synchronize as the integers they are, numbers a
  // double holds as those doubles; a second comparison finds nothing.
  TMetaFieldContainer* source = OpenSQLiteSource(
      sourceTable + QStringLiteral("INSERT INTO N VALUES (1, 2.0, 1, 1, 4.0, 9007199254740992, '0.1'),"
                                   " (2, 3, 2, 2, -2.0, 2, ' 2.5'), (3, 7, -7, 3, 3, 3, 3);"),
      QStringLiteral("N"));
  for (TRoad road : {TRoad::Script, TRoad::Direct}) {
    for (bool disk : {false, true}) {
      SCOPED_TRACE(std::string(RoadName(road)) + (disk ? ", on disk" : ", in memory"));
      TMetaFieldContainer* target = OpenDB2Target({targetTable, targetRows}, QStringLiteral("N"));
      ASSERT_TRUE(target);
      TOwned<TDataComparisonPair> pair = MakePair(source, target);
      CompareInto(pair.get(), disk);
      ASSERT_EQ(Storages.size(), 1u);
      EXPECT_EQ(Storages.front()->GetDifferentRows()->GetRecordCount(), 1);
      EXPECT_EQ(Storages.front()->GetSourceOnlyRows()->GetRecordCount(), 1);
      TEngConnection* connection = target->GetHost()->GetConnection();
      const TRun run = Synchronize({pair.get()}, road, connection);
      EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
      if (road == TRoad::Script) {
        TCurrentKind kind(DB2Kind.get());
        connection->RunScriptText(run.Script);
      }
      EXPECT_EQ(
          TargetRows(QStringLiteral("SELECT concat_ws('|', \"ID\", \"V\", \"S\", \"B\", \"R\", \"D\", \"T\")"
                                    " FROM \"CMP_PAIRS\".\"N\" ORDER BY 1")),
          (QStringList{QStringLiteral("1|2|1|1|4|9.007199254740992e+15|0.1"),
                       QStringLiteral("2|3|2|2|-2|2|2.5"), QStringLiteral("3|7|-7|3|3|3|3")}));
      EXPECT_EQ(DifferencesAgain(pair.get()), (QStringList{QString(), QString(), QString()}));
    }
  }
}

// Source values meeting narrower DB2 target columns. DB2 cuts a DECIMAL's extra fraction digits,
// a TIMESTAMP's extra fraction of a second, the time of day of a value for a DATE, the date of one
// for a TIME and blanks beyond a VARCHAR's length without a word: such a value fails its row on both
// roads and from either storage, named by key and column, and the target keeps its row. Values the
// column holds (trailing zeros, blanks within the length, a CHAR's padding, an empty text) are
// written, and a second comparison finds nothing. A value the server refuses fails its row too. A
// VARCHAR counted in code points (CODEUNITS32) is checked in them, not in the catalog's bytes.
TEST_F(SynchronizationRoadTest, AValueTheTargetColumnWouldCutFailsItsRow) {
  DB2_REQUIRE_STANDIN_ENV();
  const struct {
    const char* SourceType;
    const char* Value;
    const char* TargetType;
    const char* Old;
    // What the row fails with; empty: written; "server": the server refuses it.
    const char* Error;
    // The VARCHAR's length counts code points (CODEUNITS32), whatever their bytes.
    bool CodeUnits32 = false;
  } cases[] = {
      {"TEXT", "'abcde   '", "VARCHAR(5)", "'x'",
       "The text of 8 characters is longer than the target column's 5"},
      {"TEXT", "'abcdefg'", "VARCHAR(5)", "'x'",
       "The text of 7 characters is longer than the target column's 5"},
      {"TEXT", "'ab  '", "VARCHAR(5)", "'x'", ""},
      // A DB2 VARCHAR of a Unicode database holds bytes of UTF-8, not characters.
      {"TEXT", "'\u00e9\u00e9\u00e9'", "VARCHAR(5)", "'x'",
       "The text of 3 characters takes 6 bytes, more than the target column's 5"},
      {"TEXT", "'\u00e9   '", "VARCHAR(4)", "'x'",
       "The text of 4 characters takes 5 bytes, more than the target column's 4"},
      {"TEXT", "'\U0001F600'", "VARCHAR(4)", "'x'", ""},
      {"TEXT", "'\U0001F600 '", "VARCHAR(4)", "'x'",
       "The text of 2 characters takes 5 bytes, more than the target column's 4"},
      {"TEXT", "'\u00e9\u00e9'", "VARCHAR(4)", "'x'", ""},
      {"TEXT", "'ab\u00e9\u00e9\u00e9'", "VARCHAR(5)", "'x'", "", true},
      {"TEXT", "'\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600'", "VARCHAR(5)", "'x'", "", true},
      {"TEXT", "'abcde  '", "VARCHAR(5)", "'x'",
       "The text of 7 characters is longer than the target column's 5", true},
      {"TEXT", "'ab       '", "CHAR(5)", "'x'", ""},
      {"TEXT", "''", "VARCHAR(5)", "NULL", ""},
      {"REAL", "12.345", "DECIMAL(10,2)", "1",
       "The value 12.345 has more fraction digits than the target column's scale of 2 holds"},
      {"REAL", "1e-7", "DECIMAL(10,2)", "1",
       "The value 1e-07 has more fraction digits than the target column's scale of 2 holds"},
      {"TEXT", "'12.340'", "DECIMAL(10,2)", "1", ""},
      {"REAL", "0.1", "DECIMAL(10,5)", "1", ""},
      {"TEXT", "'2024-01-02 10:00:00.123456'", "TIMESTAMP(3)", "NULL",
       "The target column would cut the fraction digits of a second beyond 3 from '2024-01-02 "
       "10:00:00.123456'"},
      {"TEXT", "'2024-01-02 10:00:00.1234567'", "TIMESTAMP", "NULL",
       "The target column would cut the fraction digits of a second beyond 6 from '2024-01-02 "
       "10:00:00.1234567'"},
      {"TEXT", "'2024-01-02 10:00:00.123000'", "TIMESTAMP(3)", "NULL", ""},
      {"TEXT", "'2024-01-02 10:00:00'", "DATE", "NULL", "The target column would cut its time of day"},
      {"TEXT", "'2024-01-02 00:00:00'", "DATE", "NULL", ""},
      {"TEXT", "'2024-01-02 10:00:00'", "TIME", "NULL", "The target column would cut its date"},
      {"TEXT", "'10:00:00.5'", "TIME", "NULL",
       "The target column would cut the fraction digits of a second beyond 0 from '10:00:00.5'"},
      {"INTEGER", "70000", "SMALLINT", "1", "server"},
      {"REAL", "1e40", "DECIMAL(31,0)", "1",
       "1e+40 has more digits than DECIMAL(31,0) holds: it would be refused on the target"},
  };
  const QString targetRows = QStringLiteral(
      "SELECT string_agg(concat_ws('=', \"ID\", '[' || \"V\"::text || ']'), ',' ORDER BY 1) FROM "
      "\"CMP_PAIRS\".\"C\"");
  for (const auto& c : cases) {
    TMetaFieldContainer* source = OpenSQLiteSource(
        QStringLiteral(
            "CREATE TABLE C (ID INTEGER PRIMARY KEY, V %1); INSERT INTO C VALUES (1, %2), (2, %2);")
            .arg(QLatin1String(c.SourceType), QString::fromUtf8(c.Value)),
        QStringLiteral("C"));
    const QString error = QLatin1String(c.Error);
    for (TRoad road : {TRoad::Script, TRoad::Direct}) {
      if (error == u"server" && road == TRoad::Script) continue;
      for (bool disk : {false, true}) {
        SCOPED_TRACE(std::string(c.SourceType) + " " + c.Value + " into " + c.TargetType +
                     (c.CodeUnits32 ? " CODEUNITS32, " : ", ") + RoadName(road) +
                     (disk ? ", on disk" : ", in memory"));
        const QString units = QStringLiteral(
            "public.db2_column_options WHERE tabschema = 'CMP_PAIRS' AND tabname = 'C' AND colname = 'V'");
        QStringList statements = {QStringLiteral("DELETE FROM ") + units};
        if (c.CodeUnits32)
          statements << QStringLiteral(
              "INSERT INTO public.db2_column_options VALUES ('CMP_PAIRS', 'C', 'V', 'CODEUNITS32')");
        TMetaFieldContainer* target = OpenDB2Target(
            statements << QStringLiteral("CREATE TABLE \"C\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" %1)")
                              .arg(QLatin1String(c.TargetType))
                       << QStringLiteral("INSERT INTO \"C\" VALUES (2, %1)").arg(QLatin1String(c.Old)),
            QStringLiteral("C"));
        ASSERT_TRUE(target);
        const auto dropUnits = qScopeGuard([&] { TargetExec(QStringLiteral("DELETE FROM ") + units); });
        const QStringList old = TargetRows(targetRows);
        TOwned<TDataComparisonPair> pair = MakePair(source, target);
        CompareInto(pair.get(), disk);
        ASSERT_EQ(Storages.size(), 1u);
        ASSERT_EQ(Storages.front()->GetSourceOnlyRows()->GetRecordCount(), 1);
        ASSERT_EQ(Storages.front()->GetDifferentRows()->GetRecordCount(), 1);
        TEngConnection* connection = target->GetHost()->GetConnection();

        const TRun run = Synchronize({pair.get()}, road, connection);
        EXPECT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
        if (road == TRoad::Script) {
          TCurrentKind kind(DB2Kind.get());
          connection->RunScriptText(run.Script);
        }
        if (error.isEmpty()) {
          EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
          EXPECT_EQ(DifferencesAgain(pair.get()), (QStringList{QString(), QString(), QString()}));
          continue;
        }
        EXPECT_FALSE(run.Succeeded);
        const QString failures = error == u"server" ? run.Asked.join(u'\n') : run.Log;
        for (const QString& row : {QStringLiteral("(\"ID\" = 1) was not inserted"),
                                   QStringLiteral("(\"ID\" = 2) was not updated")}) {
          const QString named = QStringLiteral("The row of CMP_PAIRS.C with key ") + row;
          EXPECT_TRUE(failures.contains(
              error == u"server" ? named : named + QStringLiteral(": column \"V\": ") + error))
              << row.toStdString() << "\n"
              << failures.toStdString();
        }
        EXPECT_EQ(TargetRows(targetRows), old);
        EXPECT_EQ(DifferencesAgain(pair.get()),
                  (QStringList{QStringLiteral("1"), QString(), QStringLiteral("2")}));
      }
    }
  }
}

// A table and columns named as DBAs meet them - a dot, a blank and a CJK letter in the table's name,
// reserved words, quotes and a non-Latin letter in the columns' - are synchronized on both roads
// as one identifier each: the target ends up holding the source's rows.
TEST_F(SynchronizationRoadTest, AwkwardTableAndColumnNamesAreSynchronizedAsOneIdentifierEach) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE \"Order.x \u8868\" (\"key.id\" INTEGER PRIMARY KEY, \"user\" TEXT,"
                     " \"a\"\"b\" TEXT, \"\u00c4rger\" TEXT, \"a'b\" TEXT, \"select\" TEXT);"
                     "INSERT INTO \"Order.x \u8868\" VALUES (1, 'u1', 'q1', '\u00e41', 's1', 'new'),"
                     " (2, 'u2', 'q\"2', '\u00e42', 'it''s', 'n2')"),
      QStringLiteral("Order.x \u8868"));
  ASSERT_TRUE(source);
  const QString targetRows = QStringLiteral(
      "SELECT concat_ws('|', \"key.id\", \"user\", \"a\"\"b\", \"\u00c4rger\", \"a'b\", \"select\") FROM"
      " \"CMP_PAIRS\".\"Order.x \u8868\" ORDER BY 1");
  for (TRoad road : {TRoad::Script, TRoad::Direct}) {
    SCOPED_TRACE(RoadName(road));
    TMetaFieldContainer* target = OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"Order.x \u8868\" (\"key.id\" INTEGER NOT NULL PRIMARY KEY,"
                        " \"user\" VARCHAR(10), \"a\"\"b\" VARCHAR(10), \"\u00c4rger\" VARCHAR(10),"
                        " \"a'b\" VARCHAR(10), \"select\" VARCHAR(10))"),
         QStringLiteral("INSERT INTO \"Order.x \u8868\" VALUES (1, 'u1', 'q1', '\u00e41', 's1', 'old'),"
                        " (3, 'x', 'x', 'x', 'x', 'x')")},
        QStringLiteral("Order.x \u8868"));
    ASSERT_TRUE(target);
    TOwned<TDataComparisonPair> pair = MakePair(source, target);
    CompareInto(pair.get(), false);
    ASSERT_EQ(Storages.size(), 1u);
    EXPECT_EQ(Storages.front()->GetSourceOnlyRows()->GetRecordCount(), 1);
    EXPECT_EQ(Storages.front()->GetTargetOnlyRows()->GetRecordCount(), 1);
    EXPECT_EQ(Storages.front()->GetDifferentRows()->GetRecordCount(), 1);
    TEngConnection* connection = target->GetHost()->GetConnection();

    const TRun run = Synchronize({pair.get()}, road, connection);
    EXPECT_TRUE(run.Succeeded) << run.Error.toStdString() << run.Log.toStdString();
    EXPECT_TRUE(run.Asked.isEmpty()) << run.Asked.join(u'\n').toStdString();
    if (road == TRoad::Script) {
      TCurrentKind kind(DB2Kind.get());
      EXPECT_NO_THROW(connection->RunScriptText(run.Script)) << run.Script.toStdString();
    }
    EXPECT_EQ(TargetRows(targetRows), (QStringList{QStringLiteral("1|u1|q1|\u00e41|s1|new"),
                                                   QStringLiteral("2|u2|q\"2|\u00e42|it's|n2")}));
    Storages.clear();
  }
}

// Direct runs send their rows in batches: a batch the target refuses is run again row by row in
// its block, so one row of 2,500 whose NAME a check of the target refuses is the one row refused,
// named by its key. Under skip-row every other row is committed, and once the check is gone a second
// run converges; under abort the block keeps the rows before it and nothing
// after it, and the next table is not reached; under skip-table the table's remaining rows are left
// and the next table runs.
TEST_F(SynchronizationRoadTest, ARowRefusedInABatchIsNamedAndEachAnswerKeepsExactlyItsRows) {
  DB2_REQUIRE_STANDIN_ENV();
  QString script = QStringLiteral(
      "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT); CREATE TABLE U (ID INTEGER PRIMARY KEY, NAME TEXT);");
  for (int id = 1; id <= 2500; ++id) script += QStringLiteral("INSERT INTO T VALUES (%1, 'n%1');").arg(id);
  for (int id = 1; id <= 5; ++id) script += QStringLiteral("INSERT INTO U VALUES (%1, 'u%1');").arg(id);
  TMetaFieldContainer* sourceT = OpenSQLiteSource(script, QStringLiteral("T"));
  ASSERT_TRUE(sourceT);
  TMetaFieldContainer* sourceU = SQLiteObject(QStringLiteral("U"));
  const QString columns = QStringLiteral(
      "(\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(20) CONSTRAINT \"NOT_1500\" CHECK (\"NAME\" <> "
      "'n1500'))");
  const QString countT =
      QStringLiteral("SELECT count(*) || '|' || coalesce(max(\"ID\"), 0) FROM \"CMP_PAIRS\".\"T\"");
  const QString countU = QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"U\"");
  const struct {
    TBehaviourOnTransferError answer;
    // Rows of T (count|highest source id) and of U after the run.
    QString t, u;
  } cases[] = {
      {TBehaviourOnTransferError::boteSkipRow, QStringLiteral("2499|2500"), QStringLiteral("5")},
      {TBehaviourOnTransferError::boteAbort, QStringLiteral("1499|1499"), QStringLiteral("0")},
      {TBehaviourOnTransferError::boteSkipTable, QStringLiteral("1499|1499"), QStringLiteral("5")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    ASSERT_TRUE(OpenDB2Target(
        {QStringLiteral("CREATE TABLE \"T\" ") + columns, QStringLiteral("CREATE TABLE \"U\" ") + columns},
        QStringLiteral("T")));
    TOwned<TDataComparisonPair> pairT = MakePair(sourceT, DB2Object(QStringLiteral("T")));
    TOwned<TDataComparisonPair> pairU = MakePair(sourceU, DB2Object(QStringLiteral("U")));
    TMemTableBasedDifferencesStorageFactory memory;
    Compare({pairT.get(), pairU.get()}, memory);
    Answer = c.answer;
    const TRun run = Synchronize({pairT.get(), pairU.get()}, TRoad::Direct,
                                 DB2Object(QStringLiteral("T"))->GetHost()->GetConnection());
    EXPECT_FALSE(run.Succeeded);
    EXPECT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
    ASSERT_EQ(run.Asked.size(), 1) << run.Asked.join(u'\n').toStdString();
    EXPECT_TRUE(run.Asked[0].contains(QStringLiteral("NOT_1500"))) << run.Asked[0].toStdString();
    EXPECT_TRUE(run.Asked[0].contains(QStringLiteral("with key (\"ID\" = 1500) was not inserted")))
        << run.Asked[0].toStdString();
    EXPECT_EQ(TargetRows(countT), QStringList{c.t});
    EXPECT_EQ(TargetRows(countU), QStringList{c.u});
    EXPECT_FALSE(DB2Object(QStringLiteral("T"))->GetHost()->GetConnection()->InTransaction());
    if (c.answer == TBehaviourOnTransferError::boteSkipRow) {
      TargetExec(QStringLiteral("ALTER TABLE \"CMP_PAIRS\".\"T\" DROP CONSTRAINT \"NOT_1500\""));
      EXPECT_EQ(DifferencesAgain(pairT.get()), (QStringList{QStringLiteral("1500"), QString(), QString()}));
      Compare({pairT.get()}, memory);
      Answer = TBehaviourOnTransferError::boteAbort;
      const TRun second =
          Synchronize({pairT.get()}, TRoad::Direct, DB2Object(QStringLiteral("T"))->GetHost()->GetConnection());
      EXPECT_TRUE(second.Succeeded) << second.Log.toStdString();
      EXPECT_EQ(DifferencesAgain(pairT.get()), (QStringList{QString(), QString(), QString()}));
    }
    Storages.clear();
  }
}

// DELETE and UPDATE batches whose rows changed on the target after the comparison: the batch is
// undone and its rows run alone, so the DELETE of the row already gone is the one warning, the
// UPDATE of the row gone the one failed row, each named, and every other row is deleted or updated.
// Rows 401 to 600 set a second column too, in batches of their own.
TEST_F(SynchronizationRoadTest, DeleteAndUpdateBatchesNameEachRowTheTargetNoLongerHas) {
  DB2_REQUIRE_STANDIN_ENV();
  QString script = QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, N INTEGER);");
  for (int id = 1; id <= 600; ++id)
    script += QStringLiteral("INSERT INTO T VALUES (%1, 'new%1', %2);").arg(id).arg(id > 400 ? id : 0);
  TMetaFieldContainer* source = OpenSQLiteSource(script, QStringLiteral("T"));
  ASSERT_TRUE(source);
  ASSERT_TRUE(OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(20), \"N\" INTEGER)"),
       QStringLiteral("INSERT INTO \"T\" SELECT i, 'old' || i, 0 FROM generate_series(1, 1200) AS i")},
      QStringLiteral("T")));
  TOwned<TDataComparisonPair> pair = MakePair(source, DB2Object(QStringLiteral("T")));
  for (bool disk : {false, true}) {
    SCOPED_TRACE(disk ? "disk" : "memory");
    TargetExec(QStringLiteral("DELETE FROM \"CMP_PAIRS\".\"T\""));
    TargetExec(QStringLiteral(
        "INSERT INTO \"CMP_PAIRS\".\"T\" SELECT i, 'old' || i, 0 FROM generate_series(1, 1200) AS i"));
    CompareInto(pair.get(), disk);
    // The target changes after the comparison.
    TargetExec(QStringLiteral("DELETE FROM \"CMP_PAIRS\".\"T\" WHERE \"ID\" IN (300, 900)"));
    const TRun run = Synchronize({pair.get()}, TRoad::Direct, DB2Object(QStringLiteral("T"))->GetHost()->GetConnection());
    EXPECT_FALSE(run.Succeeded);
    EXPECT_TRUE(run.Asked.isEmpty()) << run.Asked.join(u'\n').toStdString();
    EXPECT_EQ(Count(run.Log, QStringLiteral("changed no row")), 1) << run.Log.toStdString();
    EXPECT_EQ(Count(run.Log, QStringLiteral("(\"ID\" = 900)")), 1) << run.Log.toStdString();
    EXPECT_EQ(Count(run.Log, QStringLiteral("no such row any more")), 1) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("with key (\"ID\" = 300) was not updated"))) << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral(
                  "SELECT count(*) || '|' || count(*) FILTER (WHERE \"NAME\" = 'new' || \"ID\" AND \"N\" = "
                  "CASE WHEN \"ID\" > 400 THEN \"ID\" ELSE 0 END) || '|' || max(\"ID\") FROM \"CMP_PAIRS\".\"T\"")),
              QStringList{QStringLiteral("599|599|600")});
    Storages.clear();
  }
}

// The target's session is ended in the middle of a direct run of 2,500 rows, while the second
// block's rows are read: the run ends at once, asks nothing, and the target keeps the first block
// whole and nothing of the second. An interrupt there leaves the same.
TEST_F(SynchronizationRoadTest, AConnectionKilledOrARunInterruptedMidBatchLeavesWholeBlocksOnly) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  QString script = QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT);");
  for (int id = 1; id <= 2500; ++id) script += QStringLiteral("INSERT INTO T VALUES (%1, 'n%1');").arg(id);
  TMetaFieldContainer* source = OpenSQLiteSource(script, QStringLiteral("T"));
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(20))")},
      QStringLiteral("T"));
  ASSERT_TRUE(source && target);
  TOwned<TDataComparisonPair> pair = MakePair(source, target);
  TMemTableBasedDifferencesStorageFactory memory;
  Compare({pair.get()}, memory);
  THost* host = target->GetHost();
  const QString pid = TargetRows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
  TOwned<TZeosConnection> killer = ConnectPostgreSQL();
  ASSERT_TRUE(killer);
  const TRun run = Synchronize({pair.get()}, TRoad::Direct, host->GetConnection(), [&](int row) {
    if (row == 1500) killer->ExecSQL(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
  });
  EXPECT_FALSE(run.Succeeded);
  EXPECT_TRUE(run.Asked.isEmpty()) << run.Asked.size() << " rows were asked about";
  EXPECT_TRUE(run.Error.startsWith(QStringLiteral("The connection to the target was lost: ")))
      << run.Error.toStdString();
  host->SetConnected(false);
  host->SetConnected(true);
  dynamic_cast<TDB2Connection*>(host->GetConnection())->SetStatementFilter(DB2StandInFilter);
  EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) || '|' || max(\"ID\") FROM \"CMP_PAIRS\".\"T\"")),
            QStringList{QStringLiteral("1000|1000")});

  // An interrupt at the same row (the console's signal raises from the row handler) rolls the open
  // block back the same way.
  TargetExec(QStringLiteral("DELETE FROM \"CMP_PAIRS\".\"T\""));
  Storages.clear();
  Compare({pair.get()}, memory);
  const TRun interrupted = Synchronize({pair.get()}, TRoad::Direct, host->GetConnection(), [&](int row) {
    if (row == 1500) throw Exception(QStringLiteral("interrupted"));
  });
  EXPECT_EQ(interrupted.Error, QStringLiteral("interrupted"));
  EXPECT_FALSE(host->GetConnection()->InTransaction());
  EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) || '|' || max(\"ID\") FROM \"CMP_PAIRS\".\"T\"")),
            QStringList{QStringLiteral("1000|1000")});
}

}  // namespace

namespace {

// Reloads the column's type from a catalog row of SYSCAT.COLUMNS as DB2 gives it for a type the
// stand-in has not: the comparison still reads the stand-in's own column.
void LoadTypeFromCatalogRow(TMetaFieldContainer* table, const QString& column, const QString& typeName,
                            int length, const QString& codePage) {
  TOwned<TEngQuery> row = table->GetHost()->GetConnection()->CreateQuery();
  row->SetSQL(QStringLiteral("SELECT 'SYSIBM' AS \"SOURCE_SCHEMA\", '%1' AS \"SOURCE_NAME\","
                             " '' AS \"TARGET_TYPESCHEMA\", '' AS \"TARGET_TYPENAME\", %2 AS \"LENGTH\","
                             " 0 AS \"SCALE\", '%3' AS \"CODEPAGE\"")
                  .arg(typeName)
                  .arg(length)
                  .arg(codePage));
  row->Open();
  ColumnOf(table, column)->GetDataType()->LoadFromQuery(row.get(), 0);
}

// A DECFLOAT(16) or (34) column rounds a number of more significant digits, and a VARGRAPHIC of a
// Unicode database counts a character beyond the BMP as two of its length and cuts blanks beyond
// it, all without a word: such a value fails its row by key and column on both roads, and the
// target keeps its row. The limits come from the catalog rows (DECFLOAT by its length of 8 or 16
// bytes, VARGRAPHIC by its length and code page 1200).
TEST_F(SynchronizationRoadTest, ADecFloatOrVarGraphicTheTargetWouldRoundOrCutFailsItsRow) {
  DB2_REQUIRE_STANDIN_ENV();
  const struct {
    const char* Value;
    const char* StandInType;
    const char* TypeName;
    int Length;
    const char* CodePage;
    // What the row fails with; empty: written.
    const char* Error;
  } cases[] = {
      {"'12345678901234567'", "NUMERIC", "DECFLOAT", 8, "0",
       "12345678901234567 has more digits than DECFLOAT(16) holds: the target would round or refuse it"},
      {"1.2345678901234567", "NUMERIC", "DECFLOAT", 8, "0",
       "1.2345678901234567 has more digits than DECFLOAT(16) holds: the target would round or refuse it"},
      {"'1234567890123456000000'", "NUMERIC", "DECFLOAT", 8, "0", ""},
      {"'12345678901234567'", "NUMERIC", "DECFLOAT", 16, "0", ""},
      {"'0.12345678901234567890123456789012345'", "NUMERIC", "DECFLOAT", 16, "0",
       "0.12345678901234567890123456789012345 has more digits than DECFLOAT(34) holds: the target would "
       "round or refuse it"},
      {"'\U0001F600\U0001F600\U0001F600'", "VARCHAR(4)", "VARGRAPHIC", 4, "1200",
       "The text of 3 characters takes 6 UTF-16 units, more than the target column's 4"},
      {"'abcd  '", "VARCHAR(6)", "VARGRAPHIC", 4, "1200",
       "The text of 6 characters is longer than the target column's 4"},
      {"'\U0001F600\U0001F600'", "VARCHAR(4)", "VARGRAPHIC", 4, "1200", ""},
  };
  const QString targetRows = QStringLiteral(
      "SELECT string_agg(concat_ws('=', \"ID\", '[' || \"V\"::text || ']'), ',' ORDER BY 1) FROM "
      "\"CMP_PAIRS\".\"G\"");
  for (const auto& c : cases) {
    TMetaFieldContainer* source = OpenSQLiteSource(
        QStringLiteral("CREATE TABLE G (ID INTEGER PRIMARY KEY, V); INSERT INTO G VALUES (1, %1), (2, %1);")
            .arg(QString::fromUtf8(c.Value)),
        QStringLiteral("G"));
    const QString error = QLatin1String(c.Error);
    for (TRoad road : {TRoad::Script, TRoad::Direct}) {
      SCOPED_TRACE(std::string(c.Value) + " into " + c.TypeName + "/" + std::to_string(c.Length) + ", " +
                   RoadName(road));
      TMetaFieldContainer* target =
          OpenDB2Target({QStringLiteral("CREATE TABLE \"G\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"V\" %1)")
                             .arg(QLatin1String(c.StandInType)),
                         QStringLiteral("INSERT INTO \"G\" VALUES (2, '1')")},
                        QStringLiteral("G"));
      ASSERT_TRUE(target);
      LoadTypeFromCatalogRow(target, QStringLiteral("V"), QLatin1String(c.TypeName), c.Length,
                             QLatin1String(c.CodePage));
      const QStringList old = TargetRows(targetRows);
      TOwned<TDataComparisonPair> pair = MakePair(source, target);
      const TColumnLimits limits = TargetColumnLimits(pair->GetMappings()).value(QStringLiteral("V"));
      if (QLatin1String(c.TypeName) == u"DECFLOAT") {
        EXPECT_EQ(limits.DecFloatDigits, c.Length == 8 ? 16 : 34);
      } else {
        EXPECT_EQ(limits.Length, c.Length);
        EXPECT_TRUE(limits.LengthInUtf16Units);
      }
      CompareInto(pair.get(), false);
      ASSERT_EQ(Storages.size(), 1u);
      const TRun run = Synchronize({pair.get()}, road, target->GetHost()->GetConnection());
      EXPECT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
      if (road == TRoad::Script) {
        TCurrentKind kind(DB2Kind.get());
        target->GetHost()->GetConnection()->RunScriptText(run.Script);
      }
      if (error.isEmpty()) {
        EXPECT_TRUE(run.Succeeded) << run.Log.toStdString();
        EXPECT_EQ(DifferencesAgain(pair.get()), (QStringList{QString(), QString(), QString()}));
        continue;
      }
      EXPECT_FALSE(run.Succeeded);
      for (const QString& row :
           {QStringLiteral("(\"ID\" = 1) was not inserted"), QStringLiteral("(\"ID\" = 2) was not updated")})
        EXPECT_TRUE(run.Log.contains(QStringLiteral("The row of CMP_PAIRS.G with key ") + row +
                                     QStringLiteral(": column \"V\": ") + error))
            << row.toStdString() << "\n"
            << run.Log.toStdString();
      EXPECT_EQ(TargetRows(targetRows), old);
      EXPECT_EQ(DifferencesAgain(pair.get()),
                (QStringList{QStringLiteral("1"), QString(), QStringLiteral("2")}));
    }
  }
}

}  // namespace
