// The synchronization run: its exact log and script lines, the answers to a statement the target
// rejects (a real unique-key violation on a SQLite target), user scripts, inclusion and cancel.
#include "MetaObject.h"
#include "SlExtractImp.h"
#include "TransferRunTest.h"
#include "uDataComparisonPair.h"
#include "uDataDifferenceTransferrer.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uTransferDifferenceOperation.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

namespace {

// Source and target share one SQLite database: the pairs read from SRC, and Target() hands out the
// connection of the same host. TGT starts with the single row 2, which provides a key collision
// for inserts of ID 2 and shows by its value whether a run touched it. Call AddPair before
// Operation, since the operation takes its list of pairs when it is made.
class TransferDifferenceOperationTest : public TransferRunTest {
 protected:
  void SetUp() override {
    Source = OpenSQLiteSource(QStringLiteral("CREATE TABLE SRC (ID INTEGER PRIMARY KEY, NAME TEXT);"
                                             "CREATE TABLE TGT (ID INTEGER PRIMARY KEY, NAME TEXT);"
                                             "CREATE TABLE TGT2 (ID INTEGER PRIMARY KEY, NAME TEXT);"
                                             "INSERT INTO TGT VALUES (2, 'old')"),
                              QStringLiteral("SRC"));
    ASSERT_NE(Source, nullptr);
  }

  // A pair from SRC to the target table whose storage holds these source-only rows (NAME "n" + id);
  // the ids in excluded are unticked.
  TDataComparisonPair* AddPair(const QString& target, const QList<int>& ids,
                               const QList<int>& excluded = {}) {
    // The kind object stays alive until the return, so the lookup of the target object and the
    // making of the pair both run under it.
    TCurrentKind kind(SQLiteKind.get());
    AddTransferPair(Source, SQLiteObject(target), ids, excluded);
    return Pairs.back().get();
  }
  TEngConnection* Target() { return Source->GetHost()->GetConnection(); }
  std::unique_ptr<TTransferDifferenceOperation> Operation(bool execute, bool script) {
    return MakeOperation(execute ? Target() : nullptr, execute, script, TExtractImpClass::Of<TSlExtractImp>(),
                         QStringLiteral("Product 1.0"));
  }
  QStringList TargetIds(const QString& table) {
    TCurrentKind kind(SQLiteKind.get());
    return Rows(Source, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table));
  }

  TMetaFieldContainer* Source = nullptr;
};

TEST(TransferDifferenceOperationTextTest, StatementErrorEntryIndentsAndCutsAt200Characters) {
  // Both kinds of line break come out as CRLF, and the four-space indent is added to the
  // statement's own: the two spaces before A = 1 become six.
  EXPECT_EQ(
      StatementErrorLogText(QStringLiteral("UPDATE T SET\r\n  A = 1"), QStringLiteral("line 1\nline 2")),
      QStringLiteral("Statement execution error: \r\n  Statement: \r\n    UPDATE T SET\r\n      A = 1\r\n"
                     "  Error message:\r\n    line 1\r\n    line 2\r\n\r\n"));
  // 200 characters are still kept whole. With yz added the statement has 202, and the entry shows
  // the first 200 followed by three dots.
  const QString statement = QString(200, u'x');
  EXPECT_TRUE(StatementErrorLogText(statement, QStringLiteral("m"))
                  .contains(QStringLiteral("    ") + statement + "\r\n"));
  EXPECT_TRUE(StatementErrorLogText(statement + "yz", QStringLiteral("m"))
                  .contains(QStringLiteral("    ") + statement + QStringLiteral("...\r\n")));
}

TEST(TransferDifferenceOperationTextTest, TargetTableMacroMatchesInAnyCaseAndKeepsTheNameLiterally) {
  // A pattern replacement could read $1 or the backslash as a group reference or an escape, so the
  // name carries both to prove that it is inserted as plain text.
  EXPECT_EQ(ReplaceTargetTableMacro(QStringLiteral("LOCK TABLE %TARGET_TABLE%; DELETE FROM %Target_Table%"),
                                    QStringLiteral("\"S\".\"A$1\\\"")),
            QStringLiteral("LOCK TABLE \"S\".\"A$1\\\"; DELETE FROM \"S\".\"A$1\\\""));
  EXPECT_EQ(ReplaceTargetTableMacro(QStringLiteral("SELECT 1"), QStringLiteral("T")),
            QStringLiteral("SELECT 1"));
}

TEST(TransferDifferenceOperationTextTest, ErrorOptionMapsOntoTheAnswers) {
  struct Case {
    TBehaviourOnTransferError behaviour;
    bool skipTable, abort;
  } cases[] = {{TBehaviourOnTransferError::boteSkipRow, false, false},
               {TBehaviourOnTransferError::boteSkipTable, true, false},
               {TBehaviourOnTransferError::boteAbort, false, true}};
  for (const Case& c : cases) {
    // Both flags start as the opposite of the expected answer, so a flag that AnswerTransferError
    // failed to write would show up.
    bool skipTable = !c.skipTable, abort = !c.abort;
    AnswerTransferError(c.behaviour, skipTable, abort);
    EXPECT_EQ(skipTable, c.skipTable);
    EXPECT_EQ(abort, c.abort);
  }
}

TEST_F(TransferDifferenceOperationTest, ScriptOnlyRunWritesTheExactLogAndScriptAndSkipsEmptyPairs) {
  // Row 3 is unticked and must be missing from the script. The pair for TGT2 has no differences
  // and must leave no trace in the log, the script or the progress counts.
  AddPair(QStringLiteral("TGT"), {1, 3, 4}, {3});
  AddPair(QStringLiteral("TGT2"), {});
  auto op = Operation(false, true);
  QList<int> counted;
  op->SetOnRecordTransferred(
      [&](auto*, TDataComparisonPair*, int processed, int count) { counted << processed << count; });
  op->Execute();
  EXPECT_TRUE(op->Succeeded());
  // Read as processed and count: 1 of 3, 2 of 3, 3 of 3. The unticked row still counts as
  // processed, so progress reaches the total although two INSERTs are written.
  EXPECT_EQ(counted, (QList<int>{1, 3, 2, 3, 3, 3}));
  const QString source = Pairs[0]->GetSourceName(), target = Pairs[0]->GetTargetName();
  EXPECT_EQ(LogText(), QStringLiteral("Synchronization started at <time>.\r\n\r\n"
                                      "Executing before transferring script.\r\n\r\n"
                                      "Synchronization between %1 and %2 started .\r\n\r\n"
                                      "Synchronization between %1 and %2 completed.\r\n\r\n"
                                      "Executing after transferring script.\r\n\r\n"
                                      "Synchronization completed at <time>.\r\n")
                           .arg(source, target));
  // The operation still exists here, so the script has to be complete on disk once Execute
  // returns, not when the operation is destroyed.
  QFile script(ScriptName());
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  const QString object = Pairs[0]->GetTargetTable()->GetDisplayName(1);
  EXPECT_EQ(QString::fromUtf8(script.readAll()),
            QStringLiteral("-- Generated by Product 1.0\r\n"
                           "\r\n-- ---------------------------------------------\r\n"
                           "-- Synchronization script for %1 and %2\r\n"
                           "-- ---------------------------------------------\r\n\r\n"
                           "-- Inserting source only rows\r\n"
                           "BEGIN TRANSACTION;\r\n"
                           "INSERT INTO %3 (\"ID\", \"NAME\") VALUES (1, 'n1');\r\n"
                           "INSERT INTO %3 (\"ID\", \"NAME\") VALUES (4, 'n4');\r\n"
                           "COMMIT;\r\n")
                .arg(source, target, object));
  EXPECT_EQ(TargetIds(QStringLiteral("TGT")), QStringList{"2"});
}

// Pair one meets a unique-key violation at its second row; pair two is clean.
TEST_F(TransferDifferenceOperationTest, UniqueKeyViolationUnderEachAnswerEndsTheRunWithErrors) {
  // The rows go in as 1, 2, 3 and the seeded row 2 rejects the second. Skipping the row goes on to
  // 3, skipping the table leaves 3 out but goes on to TGT2, and aborting leaves out both. Row 1
  // stays in each case: rows written before the error are kept.
  struct Case {
    TBehaviourOnTransferError behaviour;
    QStringList first, second;
  } cases[] = {{TBehaviourOnTransferError::boteSkipRow, {"1", "2", "3"}, {"10"}},
               {TBehaviourOnTransferError::boteSkipTable, {"1", "2"}, {"10"}},
               {TBehaviourOnTransferError::boteAbort, {"1", "2"}, {}}};
  AddPair(QStringLiteral("TGT"), {1, 2, 3});
  AddPair(QStringLiteral("TGT2"), {10});
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.behaviour));
    // The cases share one database and the same pairs, so the target is reset each time. Row 2 has
    // to stay, since it causes the violation.
    Target()->ExecSQL(QStringLiteral("DELETE FROM TGT WHERE ID <> 2"));
    Target()->ExecSQL(QStringLiteral("DELETE FROM TGT2"));
    auto op = Operation(true, false);
    const QStringList messages = ExecuteAnswering(op.get(), c.behaviour);
    EXPECT_FALSE(op->Succeeded());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
        << messages[0].toStdString();
    EXPECT_EQ(TargetIds(QStringLiteral("TGT")), c.first);
    EXPECT_EQ(TargetIds(QStringLiteral("TGT2")), c.second);
    const QString object = Pairs[0]->GetTargetTable()->GetDisplayName(1);
    EXPECT_TRUE(LogText().contains(StatementErrorLogText(
        QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\") VALUES (2, 'n2')").arg(object), messages[0])));
    // A pair writes two lines with this text, one at its start and one at its end. Two pairs give
    // 4; after an abort the second pair does not start, while the first still gets its closing
    // line, which gives 2.
    EXPECT_EQ(LogText().count(QStringLiteral("Synchronization between")),
              c.behaviour == TBehaviourOnTransferError::boteAbort ? 2 : 4);
    // The run's last line says it failed, and what.
    EXPECT_TRUE(
        LogText().endsWith(QStringLiteral("Executing after transferring script.\r\n\r\n"
                                          "Synchronization completed at <time>.\r\n"
                                          "Finished with errors: 1 pair and 1 row failed.\r\n")))
        << LogText().toStdString();
  }
}

TEST_F(TransferDifferenceOperationTest, UserScriptsRunWithTheTableMacroAndAFailedAbortedScriptEndsTheRun) {
  Target()->ExecSQL(QStringLiteral("CREATE TABLE JOURNAL (WHAT TEXT)"));
  AddPair(QStringLiteral("TGT"), {1});
  auto op = Operation(true, false);
  op->SetBeforeEachTableScript(
      QStringLiteral("INSERT INTO JOURNAL SELECT 'before ' || COUNT(*) FROM %TARGET_TABLE%"));
  op->SetAfterEachTableScript(
      QStringLiteral("INSERT INTO JOURNAL SELECT 'after ' || COUNT(*) FROM %target_table%"));
  op->SetAfterTransferScript(QStringLiteral("INSERT INTO JOURNAL VALUES ('done')"));
  op->Execute();
  EXPECT_TRUE(op->Succeeded());
  EXPECT_EQ(TargetIds(QStringLiteral("TGT")), (QStringList{"1", "2"}));
  TCurrentKind kind(SQLiteKind.get());
  // rowid gives the order of insertion. TGT held one row before the transfer and two after it,
  // which also shows that the each-table scripts run on either side of the rows.
  EXPECT_EQ(Rows(Source, QStringLiteral("SELECT WHAT FROM JOURNAL ORDER BY rowid")),
            (QStringList{"before 1", "after 2", "done"}));
  EXPECT_TRUE(
      LogText().contains(QStringLiteral("Executing before transferring each table script.\r\n\r\n"
                                        "Synchronization between")));

  // Undo the first run, so that leftovers in JOURNAL or TGT cannot pass for the work of the
  // second.
  Target()->ExecSQL(QStringLiteral("DELETE FROM JOURNAL"));
  Target()->ExecSQL(QStringLiteral("DELETE FROM TGT WHERE ID = 1"));
  auto failing = Operation(true, false);
  failing->SetBeforeTransferScript(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
  failing->SetAfterTransferScript(QStringLiteral("INSERT INTO JOURNAL VALUES ('done')"));
  // Setting abort stops the transfer before the first pair, yet the after-transfer script still
  // runs, as the done row below shows.
  failing->SetOnScriptError([](auto*, const QString&, bool& abort) { abort = true; });
  failing->Execute();
  EXPECT_FALSE(failing->Succeeded());
  EXPECT_EQ(TargetIds(QStringLiteral("TGT")), QStringList{"2"});
  EXPECT_EQ(Rows(Source, QStringLiteral("SELECT WHAT FROM JOURNAL")), QStringList{"done"});
  // MakeOperation emptied the shared log, so the text of the successful run above is not in the
  // way.
  EXPECT_FALSE(LogText().contains(QStringLiteral("Synchronization between")));
  EXPECT_TRUE(LogText().contains(QStringLiteral("    INSERT INTO NO_SUCH_TABLE VALUES (1)\r\n")));
  EXPECT_TRUE(LogText().endsWith(
      QStringLiteral("Synchronization completed at <time>.\r\nFinished with errors: 1 script failed.\r\n")))
      << LogText().toStdString();
}

TEST_F(TransferDifferenceOperationTest, CancelStopsAfterTheStatementInProgressAndFailsTheRun) {
  AddPair(QStringLiteral("TGT"), {1, 3, 4});
  AddPair(QStringLiteral("TGT2"), {10});
  auto op = Operation(true, false);
  // The event comes after the row's statement has run, so row 1 is already in the target when
  // Cancel is called; rows 3 and 4 and the second pair are not reached.
  op->SetOnRecordTransferred([&](auto* sender, TDataComparisonPair*, int, int) { sender->Cancel(); });
  op->Execute();
  EXPECT_FALSE(op->Succeeded());
  EXPECT_EQ(TargetIds(QStringLiteral("TGT")), (QStringList{"1", "2"}));
  EXPECT_TRUE(TargetIds(QStringLiteral("TGT2")).isEmpty());
}

// A run told to stop changes no row past the statement in progress: not the first row of the
// kinds still to come, nor of a pair whose before-each-table script failed and stopped the run.
TEST_F(TransferDifferenceOperationTest, AStoppedRunChangesNoFurtherRow) {
  AddPair(QStringLiteral("TGT"), {1, 3});
  // The pair gets three kinds of difference: inserts 1 and 3, deletes 5 and 6, and an update of 2.
  // Deletes run first, so a cancel at the first record removes 5 and leaves 6, the old name in row
  // 2 and no new rows.
  TDifferencesStorage* storage = Storages.back().get();
  for (int id : {5, 6}) AddRow(storage->GetTargetOnlyRows(), id, QStringLiteral("gone"));
  AddDifferent(storage, 2, QStringLiteral("new"), QStringLiteral("old"));
  struct TCase {
    const char* Name;
    bool FailBeforeTable;
    QStringList Expected;  // ID|NAME of the target afterwards
  };
  for (const TCase& c : {TCase{"before-each-table script fails", true, {"2|old", "5|gone", "6|gone"}},
                         TCase{"cancel during the deletes", false, {"2|old", "6|gone"}}}) {
    SCOPED_TRACE(c.Name);
    Target()->ExecSQL(QStringLiteral("DELETE FROM TGT"));
    Target()->ExecSQL(QStringLiteral("INSERT INTO TGT VALUES (2, 'old'), (5, 'gone'), (6, 'gone')"));
    auto op = Operation(true, false);
    if (c.FailBeforeTable) {
      // The pair's rows are not reached: the failing script sets abort, so the target must come
      // out exactly as it was filled.
      op->SetBeforeEachTableScript(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
      op->SetOnScriptError([](auto*, const QString&, bool& abort) { abort = true; });
    } else {
      op->SetOnRecordTransferred([](auto* sender, TDataComparisonPair*, int, int) { sender->Cancel(); });
    }
    op->Execute();
    EXPECT_FALSE(op->Succeeded());
    TCurrentKind kind(SQLiteKind.get());
    EXPECT_EQ(Rows(Source, QStringLiteral("SELECT ID || '|' || NAME FROM TGT ORDER BY ID")), c.Expected);
  }
}

TEST_F(TransferDifferenceOperationTest, ADeleteThatTouchesNoRowIsLoggedAsAWarning) {
  TDataComparisonPair* pair = AddPair(QStringLiteral("TGT"), {});
  // Row 7 is not in TGT, so the DELETE finds nothing. The row is absent as wanted, which is why
  // the run still succeeds and the log gets a warning. The included flag is not set here, unlike
  // in AddRow, and the statement is issued all the same.
  TDataRepository* rows = Storages.back()->GetTargetOnlyRows();
  rows->Append();
  rows->SetValue(QStringLiteral("ID"), 7);
  rows->SetValue(QStringLiteral("NAME"), QStringLiteral("gone"));
  rows->Post();
  auto op = Operation(true, false);
  op->Execute();
  EXPECT_TRUE(op->Succeeded());
  const QString object = pair->GetTargetTable()->GetDisplayName(1);
  EXPECT_TRUE(
      LogText().contains(TDataDifferenceTransferrer::NoRowWarning(
                             object, QStringLiteral("DELETE FROM %1 WHERE (\"ID\" = 7)").arg(object)) +
                         "\r\n\r\n"))
      << LogText().toStdString();
}

// The row an UPDATE was for is gone from the target (it changed after the comparison): the
// source's values were not written, so the run did not make the target equal the source.
TEST_F(TransferDifferenceOperationTest, AnUpdateThatFindsNoRowFailsTheRunNamingTheRow) {
  AddPair(QStringLiteral("TGT"), {});
  // TGT has no row 7. The error names the row by its key, and no INSERT takes the UPDATE's place:
  // the target still holds just row 2.
  AddDifferent(Storages.back().get(), 7, QStringLiteral("new"), QStringLiteral("old"));
  auto op = Operation(true, false);
  op->Execute();
  EXPECT_FALSE(op->Succeeded());
  EXPECT_TRUE(LogText().contains(
      QStringLiteral("Row error:\r\n    The row of %1 with key (\"ID\" = 7) was not updated")
          .arg(Pairs[0]->GetTargetTable()->GetDisplayName(1))))
      << LogText().toStdString();
  EXPECT_EQ(TargetIds(QStringLiteral("TGT")), QStringList{"2"});
}

TEST_F(TransferDifferenceOperationTest, AnExceptionDuringTheRunStillFinishesTheLogAndFailsTheRun) {
  AddPair(QStringLiteral("TGT"), {1});
  // Without its entry in Map the pair has no stored differences to transfer, which makes Execute
  // throw. The storage itself stays alive in Storages.
  Map.RemovePair(Pairs[0].get());
  auto op = Operation(true, false);
  bool afterScript = false;
  op->SetOnAfterTransferScript([&](auto*) { afterScript = true; });
  // The exception reaches the caller, but not before the log is finished: the error, the tables
  // left incomplete, the after-transfer heading, the completion line and the failure count follow
  // in that order.
  EXPECT_THROW(op->Execute(), ETableMappingError);
  EXPECT_FALSE(op->Succeeded());
  EXPECT_TRUE(afterScript);
  // The log says why the run ended.
  EXPECT_TRUE(LogText().endsWith(
      RunErrorLogText(QStringLiteral("The pair %1 - %2 has no comparison result")
                          .arg(Pairs[0]->GetSourceName(), Pairs[0]->GetTargetName())) +
      QStringLiteral("Tables not synchronized whole: %1\r\n\r\n").arg(Pairs[0]->GetTargetName()) +
      QStringLiteral("Executing after transferring script.\r\n\r\nSynchronization completed at <time>.\r\n"
                     "Finished with errors: 1 pair failed.\r\n")))
      << LogText().toStdString();
}

}  // namespace
