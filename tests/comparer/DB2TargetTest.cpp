// The DB2 target end to end: the synchronization script the operation writes for it, statements
// the target rejects under each error answer (on the DB2 stand-in and on a PostgreSQL target), and
// a comparison that reads the stand-in itself (padded CHAR keys and values, exact decimals,
// microseconds, bytes, NULL key parts).
#include "DB2ExtractImp.h"
#include "PgExtractImp.h"
#include "TransferRunTest.h"
#include "uCompareDataOperation.h"
#include "uDataComparerOptions.h"
#include "uDataLoader.h"
#include "uDataSet.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

namespace {

const QString kProduct = QStringLiteral("DB2 Data Compare 7.3 (test build)");
const QString kT = QStringLiteral("CMP_PAIRS.T");
const QString kT2 = QStringLiteral("CMP_PAIRS.T2");

QString Banner(TDataComparisonPair* pair) {
  return QStringLiteral(
             "\r\n-- ---------------------------------------------\r\n"
             "-- Synchronization script for %1 and %2\r\n"
             "-- ---------------------------------------------\r\n\r\n")
      .arg(pair->GetSourceName(), pair->GetTargetName());
}

QString Insert(const QString& table, int id, const QString& name) {
  return QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\") VALUES (%2, '%3')").arg(table).arg(id).arg(name);
}

QString Update(const QString& table, int id, const QString& name) {
  return QStringLiteral("UPDATE %1 SET\r\n  \"NAME\" = '%3'\r\nWHERE\r\n  (\"ID\" = %2)")
      .arg(table)
      .arg(id)
      .arg(name);
}

// A SQLite source S and two target tables T (holding row 2, 'old') and T2, all with an ID key and
// a unique NAME, synchronized through the operation from stored differences.
class DB2TargetTransferTest : public TransferRunTest {
 protected:
  TMetaFieldContainer* OpenSource() {
    return OpenSQLiteSource(QStringLiteral("CREATE TABLE S (ID INTEGER PRIMARY KEY, NAME TEXT)"),
                            QStringLiteral("S"));
  }
  // The stand-in's T and T2; the target connection.
  TEngConnection* OpenStandInTargets() {
    const QString table =
        QStringLiteral("(\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(40) UNIQUE)");
    if (!OpenDB2Target(
            {QStringLiteral("CREATE TABLE \"T\" ") + table, QStringLiteral("CREATE TABLE \"T2\" ") + table,
             QStringLiteral("INSERT INTO \"T\" VALUES (2, 'old')")},
            QStringLiteral("T")))
      return nullptr;
    return DB2Object(QStringLiteral("T"))->GetHost()->GetConnection();
  }
  std::unique_ptr<TTransferDifferenceOperation> Operation(TEngConnection* target, bool script,
                                                          TExtractImpClass imp) {
    return MakeOperation(target, target != nullptr, script, imp, kProduct);
  }
  QString PairLog(TDataComparisonPair* pair, const QString& inside = {}) const {
    const QString names = QStringLiteral("%1 and %2").arg(pair->GetSourceName(), pair->GetTargetName());
    return QStringLiteral("Synchronization between %1 started .\r\n\r\n").arg(names) + inside +
           QStringLiteral("Synchronization between %1 completed.\r\n\r\n").arg(names);
  }
  // A run's log around its pairs' lines; a run with errors ends with the line that counts them.
  static QString RunLog(const QString& pairs, const QString& errors = QString()) {
    return QStringLiteral(
               "Synchronization started at <time>.\r\n\r\nExecuting before transferring script.\r\n\r\n") +
           pairs +
           QStringLiteral(
               "Executing after transferring script.\r\n\r\nSynchronization completed at <time>.\r\n") +
           (errors.isEmpty() ? QString() : errors + QStringLiteral("\r\n"));
  }
};

// The script-only road: no connection, the DB2 extract implementation made without a server
// version. Pair one inserts 2,500 rows (a COMMIT after statements 1000, 2000 and 2500); pair two
// has one row of each kind plus an unticked one, each kind closed by its own COMMIT; an empty
// third pair writes nothing.
TEST_F(DB2TargetTransferTest, ScriptOfARunIsExact) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSource();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(OpenStandInTargets(), nullptr);
  QList<int> ids;
  for (int id = 1; id <= 2500; ++id) ids << id;
  AddTransferPair(source, DB2Object(QStringLiteral("T")), ids);
  TDifferencesStorage* second = AddTransferPair(source, DB2Object(QStringLiteral("T2")), {7});
  AddRow(second->GetSourceOnlyRows(), 8, QStringLiteral("unticked"), false);
  AddRow(second->GetTargetOnlyRows(), 9, QStringLiteral("it's gone"));
  AddDifferent(second, 5, QStringLiteral("new"), QStringLiteral("old"));
  AddTransferPair(source, DB2Object(QStringLiteral("T")), {});
  ASSERT_EQ(Pairs[0]->GetTargetTable()->GetDisplayName(1), kT);
  ASSERT_EQ(Pairs[1]->GetTargetTable()->GetDisplayName(1), kT2);

  auto op = Operation(nullptr, true, TExtractImpClass::Of<TDB2ExtractImp>());
  op->Execute();
  EXPECT_TRUE(op->Succeeded());

  QString expected = QStringLiteral("-- Generated by %1\r\n").arg(kProduct) + Banner(Pairs[0].get()) +
                     QStringLiteral("-- Inserting source only rows\r\n");
  for (int id = 1; id <= 2500; ++id) {
    expected += Insert(kT, id, QStringLiteral("n%1").arg(id)) + QStringLiteral("@\r\n");
    if (id == 1000 || id == 2000 || id == 2500) expected += QStringLiteral("COMMIT@\r\n");
  }
  expected += Banner(Pairs[1].get()) +
              QStringLiteral(
                  "-- Deleting target only rows\r\n"
                  "DELETE FROM %1 WHERE (\"ID\" = 9)@\r\n"
                  "COMMIT@\r\n"
                  "-- Updating target rows\r\n"
                  "UPDATE %1 SET\r\n  \"NAME\" = 'new'\r\nWHERE\r\n  (\"ID\" = 5)@\r\n"
                  "COMMIT@\r\n"
                  "-- Inserting source only rows\r\n")
                  .arg(kT2) +
              Insert(kT2, 7, QStringLiteral("n7")) + QStringLiteral("@\r\nCOMMIT@\r\n");
  const QString actual = ScriptText();
  // The head first: a mismatch there reads better than the whole text.
  EXPECT_EQ(actual.left(800).toStdString(), expected.left(800).toStdString());
  EXPECT_EQ(actual.right(800).toStdString(), expected.right(800).toStdString());
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(LogText(), RunLog(PairLog(Pairs[0].get()) + PairLog(Pairs[1].get())));
}

// Pair one meets unique-key violations inside its blocks: its second UPDATE takes a NAME another
// row holds, its second INSERT a key that exists; pair two is clean. Like DB2, the stand-in rolls
// back only the rejected statement, so each answer keeps exactly the rows it promises (skip table
// and abort also skip the pair's later statement kinds), the script shows what ran and the run ends
// "with errors".
TEST_F(DB2TargetTransferTest, UniqueKeyViolationsUnderEachAnswer) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSource();
  ASSERT_NE(source, nullptr);
  TEngConnection* target = OpenStandInTargets();
  ASSERT_NE(target, nullptr);
  TDifferencesStorage* storage = AddTransferPair(source, DB2Object(QStringLiteral("T")), {1, 5});
  AddDifferent(storage, 3, QStringLiteral("n3"), QStringLiteral("three"));
  AddDifferent(storage, 2, QStringLiteral("taken"), QStringLiteral("old"));
  AddTransferPair(source, DB2Object(QStringLiteral("T2")), {10});
  TDataComparisonPair* first = Pairs[0].get();
  TDataComparisonPair* second = Pairs[1].get();
  const QString updates = QStringLiteral("-- Updating target rows\r\n") + Update(kT, 3, "n3") + "@\r\n" +
                          Update(kT, 2, "taken") + "@\r\nCOMMIT@\r\n";
  const QStringList updated = {"2|old", "3|n3", "5|taken"};
  struct Case {
    TBehaviourOnTransferError behaviour;
    QStringList t, t2;
    QString firstScript;
  } cases[] = {
      {TBehaviourOnTransferError::boteSkipRow,
       {"1|n1", "2|old", "3|n3", "5|taken"},
       {"10|n10"},
       updates + "-- Inserting source only rows\r\n" + Insert(kT, 1, "n1") + "@\r\n" + Insert(kT, 5, "n5") +
           "@\r\nCOMMIT@\r\n"},
      {TBehaviourOnTransferError::boteSkipTable, updated, {"10|n10"}, updates},
      {TBehaviourOnTransferError::boteAbort, updated, {}, updates},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.behaviour));
    target->ExecSQL(QStringLiteral("DELETE FROM %1").arg(kT));
    target->ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (2, 'old'), (3, 'three'), (5, 'taken')").arg(kT));
    target->ExecSQL(QStringLiteral("DELETE FROM %1").arg(kT2));
    auto op = Operation(target, true, TExtractImpClass::Of<TDB2ExtractImp>());
    const QStringList messages = ExecuteAnswering(op.get(), c.behaviour);
    EXPECT_FALSE(op->Succeeded());
    const bool skipRow = c.behaviour == TBehaviourOnTransferError::boteSkipRow;
    ASSERT_EQ(messages.size(), skipRow ? 2 : 1);
    for (const QString& message : messages)
      EXPECT_TRUE(message.contains(QStringLiteral("duplicate key"))) << message.toStdString();
    EXPECT_FALSE(target->InTransaction());
    EXPECT_EQ(ConnectionRows(target, QStringLiteral("SELECT \"ID\", \"NAME\" FROM %1 ORDER BY 1").arg(kT)),
              c.t);
    EXPECT_EQ(ConnectionRows(target, QStringLiteral("SELECT \"ID\", \"NAME\" FROM %1 ORDER BY 1").arg(kT2)),
              c.t2);
    QString errors = StatementErrorLogText(Update(kT, 2, "taken"), messages[0]);
    if (skipRow) errors += StatementErrorLogText(Insert(kT, 5, "n5"), messages[1]);
    const bool aborted = c.behaviour == TBehaviourOnTransferError::boteAbort;
    // A skipped table, and with an abort the table never reached, are named as not synchronized
    // whole, in the log and at the end of the script.
    const QString left = skipRow ? QString()
                         : aborted
                             ? QStringLiteral("%1, %2").arg(first->GetTargetName(), second->GetTargetName())
                             : first->GetTargetName();
    const QString leftLog =
        left.isEmpty() ? QString() : QStringLiteral("Tables not synchronized whole: %1\r\n\r\n").arg(left);
    EXPECT_EQ(LogText(), RunLog(PairLog(first, errors) + (aborted ? QString() : PairLog(second)) + leftLog,
                                skipRow ? QStringLiteral("Finished with errors: 1 pair and 2 rows failed.")
                                        : QStringLiteral("Finished with errors: 1 pair and 1 row failed.")));
    const QString secondScript = aborted
                                     ? QString()
                                     : Banner(second) + QStringLiteral("-- Inserting source only rows\r\n") +
                                           Insert(kT2, 10, "n10") + QStringLiteral("@\r\nCOMMIT@\r\n");
    const QString note =
        left.isEmpty()
            ? QString()
            : QStringLiteral(
                  "-- ERROR: the script is incomplete: %1\r\n-- Tables not synchronized whole: %2\r\n")
                  .arg(aborted ? QStringLiteral("the synchronization was stopped before its end")
                               : QStringLiteral("tables were skipped after a statement the target rejected"),
                       left);
    EXPECT_EQ(ScriptText(), QStringLiteral("-- Generated by %1\r\n").arg(kProduct) + Banner(first) +
                                c.firstScript + secondScript + note);
  }
}

// The same violation on a PostgreSQL target, where a failed statement leaves the whole open
// transaction unusable: the block cannot be kept whatever the answer, so the owner is not asked;
// the run raises naming the statement and both messages, the log says so, the script stops with
// its error note and no COMMIT, and nothing of the block is left on the target.
TEST_F(DB2TargetTransferTest, UniqueKeyViolationOnAPostgreSQLTargetFailsTheRunLoudly) {
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenSource();
  ASSERT_NE(source, nullptr);
  TMetaFieldContainer* target =
      OpenPgSource(QStringLiteral("CREATE TABLE t (\"ID\" INTEGER PRIMARY KEY, \"NAME\" VARCHAR(40));"
                                  "INSERT INTO t VALUES (2, 'old');"),
                   QStringLiteral("t"));
  ASSERT_NE(target, nullptr);
  TEngConnection* connection = target->GetHost()->GetConnection();
  AddTransferPair(source, target, {1, 2, 3});
  const QString table = QStringLiteral("cmp_pairs_src.t");
  ASSERT_EQ(target->GetDisplayName(1), table);
  auto op = Operation(connection, true, TExtractImpClass::Of<TPgExtractImp>());
  int asked = 0;
  op->SetOnTransferError([&](auto*, const QString&, bool&, bool&) { ++asked; });
  QString message;
  try {
    op->Execute();
  } catch (const EDataLoaderError& error) {
    message = error.Message();
  }
  EXPECT_FALSE(op->Succeeded());
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(message.startsWith(QStringLiteral("SQL Error: duplicate key value violates unique constraint")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("the transaction was rolled back, not committed")));
  EXPECT_TRUE(message.endsWith(QStringLiteral("Statement:\r\n") + Insert(table, 2, "n2")));
  EXPECT_EQ(
      ConnectionRows(connection, QStringLiteral("SELECT \"ID\", \"NAME\" FROM %1 ORDER BY 1").arg(table)),
      QStringList{"2|old"});
  EXPECT_EQ(
      LogText(),
      RunLog(PairLog(Pairs[0].get()) + RunErrorLogText(message) +
                 QStringLiteral("Tables not synchronized whole: %1\r\n\r\n").arg(Pairs[0]->GetTargetName()),
             QStringLiteral("Finished with errors: 1 pair failed.")));
  const QString script = ScriptText();
  EXPECT_TRUE(
      script.startsWith(QStringLiteral("-- Generated by %1\r\n").arg(kProduct) + Banner(Pairs[0].get()) +
                        QStringLiteral("-- Inserting source only rows\r\nBEGIN TRANSACTION;\r\n") +
                        Insert(table, 1, "n1") + QStringLiteral(";\r\n-- ERROR: the script is incomplete")))
      << script.toStdString();
  EXPECT_FALSE(script.contains(QStringLiteral("COMMIT")));
}

// The key texts of a set's rows ("K|N", NULL as "NULL"), in stored order.
QStringList KeysOf(TDataRepository* rows, const QString& prefix = {}) {
  QStringList keys;
  TDataSet* data = rows->GetDataSet();
  for (data->First(); !data->Eof(); data->Next()) {
    QStringList parts;
    for (const char* column : {"K", "N"}) {
      const QVariant value = data->FieldByName(prefix + QLatin1String(column))->Value();
      parts << (value.isNull() ? QStringLiteral("NULL") : value.toString());
    }
    keys << parts.join(u'|');
  }
  return keys;
}

// A SQLite source (decimals and date-times kept as text) against a table of the stand-in itself,
// compared through the operation on a key of a CHAR(5) and a nullable INTEGER: padded CHAR keys
// match the source's unpadded text, NULL key parts sort first on both sides, and each row lands in
// exactly one set by its exact values.
using DB2TargetMergeTest = ComparerSidesTest;

TEST_F(DB2TargetMergeTest, MergeAgainstTheDB2StandInClassifiesEveryRowExactly) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(
      QString::fromUtf8(
          "CREATE TABLE M (K TEXT, N INTEGER, AMOUNT TEXT, TS TEXT, DATA BLOB, CODE TEXT);"
          "INSERT INTO M VALUES (NULL, NULL, '0.00', NULL, NULL, NULL);"
          "INSERT INTO M VALUES (NULL, 1, '12345678901234567890123456789.01', '2024-02-29 23:59:59.999999',"
          " x'00ff', 'x');"
          "INSERT INTO M VALUES ('a', 1, '1.5', '2024-01-02 03:04:05.123456', x'', 'x');"
          "INSERT INTO M VALUES ('ab', 1, '1.00', NULL, NULL, NULL);"
          "INSERT INTO M VALUES ('ab', 2, '2.00', '2024-01-02 03:04:05.000001', NULL, 'y');"
          "INSERT INTO M VALUES ('ab!', 1, '3.00', NULL, x'00', 'z');"
          "INSERT INTO M VALUES ('b', NULL, '-0.01', '2024-01-02 03:04:05.1', x'27', 'abc');"
          "INSERT INTO M VALUES ('d', 1, '12345678901234567890123456789.01', NULL, NULL, 'Ünï');"
          "INSERT INTO M VALUES ('d', 2, '4.00', NULL, NULL, 'abc');"
          "INSERT INTO M VALUES ('zz', 1, NULL, NULL, NULL, NULL);"),
      QStringLiteral("M"));
  ASSERT_NE(source, nullptr);
  TMetaFieldContainer* target = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"M\" (\"K\" CHAR(5), \"N\" INTEGER, \"AMOUNT\" DECIMAL(31,2),"
                      " \"TS\" TIMESTAMP(6), \"DATA\" public.BLOB, \"CODE\" CHAR(5))"),
       QString::fromUtf8(
           "INSERT INTO \"M\" VALUES"
           " (NULL, 1, 12345678901234567890123456789.01, '2024-02-29 23:59:59.999999', '\\x00ff', 'x'),"
           " ('a', 1, 1.50, '2024-01-02 03:04:05.123456', '\\x', 'x'),"
           " ('ab', 2, 2.00, '2024-01-02 03:04:05', NULL, 'y'),"
           " ('ab!', 1, 3.00, NULL, '\\x0000', 'z'),"
           " ('b', NULL, -0.01, '2024-01-02 03:04:05.100000', '\\x27', 'abc'),"
           " ('b', 3, NULL, NULL, NULL, NULL),"
           " ('c', 1, NULL, NULL, NULL, NULL),"
           " ('d', 1, 12345678901234567890123456789.02, NULL, NULL, 'Ünï'),"
           " ('d', 2, 4.00, NULL, NULL, 'abc ')")},
      QStringLiteral("M"));
  ASSERT_NE(target, nullptr);
  TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
  TComparisonFieldMappings* mappings = pair.GetMappings();
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    QString name;
    mapping->GetTargetColumnName(name);
    mapping->SetSourceColumn(ColumnOf(source, name));
    mapping->SetIsComparisonKey(name == u"K" || name == u"N");
  }

  // In memory and in the SQLite file the big runs use.
  TMemTableBasedDifferencesStorageFactory inMemory;
  TSQLiteTableBasedDifferencesStorageFactory onDisk(TDifferencesStorageFile::Create());
  for (TDifferencesStorageFactory* factory : {static_cast<TDifferencesStorageFactory*>(&inMemory),
                                              static_cast<TDifferencesStorageFactory*>(&onDisk)}) {
    SCOPED_TRACE(factory == &onDisk ? "SQLite storage" : "memory storage");
    TDataComparisonOptions options;
    TCompareDataOperation op({&pair}, TFieldValuesComparerClass(), kDefaultDataRowSets | drsIdentical,
                             &options, factory);
    TOwned<TDifferencesStorage> storage;
    op.SetOnPairCompared([&](auto*, TDataComparisonPair*, TOwned<TDifferencesStorage> result) {
      storage = std::move(result);
    });
    op.SetOnError(
        [](auto*, TDataComparisonPair*, const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // Each side is read in its own environment, the target's current afterwards.
    op.SetOnActivateSide(
        [&](bool isSource) { SetCurrentClassManager(isSource ? SQLiteKind.get() : DB2Kind.get()); });
    TCurrentKind restore(DB2Kind.get());
    op.Execute();
    ASSERT_TRUE(storage);
    EXPECT_EQ(KeysOf(storage->GetSourceOnlyRows()), (QStringList{"NULL|NULL", "ab|1", "zz|1"}));
    // Target-only and identical rows keep the target's padded values.
    EXPECT_EQ(KeysOf(storage->GetTargetOnlyRows()), (QStringList{"b    |3", "c    |1"}));
    // 1 microsecond, one byte more, the 31st digit.
    EXPECT_EQ(KeysOf(storage->GetDifferentRows(), sSourceColumnPrefix),
              (QStringList{"ab|2", "ab!|1", "d|1"}));
    // 1.5 = 1.50, 'x' = 'x    ', .1 = .100000, empty bytes = empty bytes, 'abc' = 'abc  ' as CHAR.
    EXPECT_EQ(KeysOf(storage->GetIdenticalRows()),
              (QStringList{"NULL|1", "a    |1", "b    |NULL", "d    |2"}));
  }
}

}  // namespace
