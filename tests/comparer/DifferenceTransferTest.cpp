// The difference transfer: a pair's stored differences turned into DELETE, UPDATE and INSERT for
// the DB2 target, written as a script and run on the DB2 stand-in.

#include "ComparerSides.h"
#include "DB2ExtractImp.h"
#include "DB2StandIn.h"
#include "uDataDifferenceTransferrer.h"
#include "uDifferencesStorage.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The name is already quoted and schema-qualified, so the tests paste it into SQL as it stands and
// hand the same text to the transfer, which puts it into its statements unchanged. The storage
// factories are given the unquoted CMP_TRANSFER.T instead.
const QString kTable = QStringLiteral("\"CMP_TRANSFER\".\"T\"");

// ID (key), NAME, AMOUNT DECIMAL(31,2), TS TIMESTAMP(6), DATA BLOB.
void AddColumns(TColumnDefs& defs) {
  // The fourth argument marks the key. ID is the one key column here, so it forms the WHERE of
  // each DELETE and UPDATE, while the four columns after it can appear in a SET list.
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  defs.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 40);
  defs.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("AMOUNT"), false);
  defs.Add(QStringLiteral("TS"), ftTimeStamp, QStringLiteral("TS"), false);
  defs.Add(QStringLiteral("DATA"), ftBlob, QStringLiteral("DATA"), false);
}

// A row of a source-only or target-only set, values in definition order.
void AddRow(TDataRepository* rows, const TColumnDefs& defs, const QVariantList& values,
            bool included = true) {
  // Append opens the new row and Post closes it, so the values have to be set between the two
  // calls.
  rows->Append();
  rows->SetValue(sIncludedColumnName, included);
  // QVariantList::value gives an invalid QVariant for an index past the end, so a list shorter
  // than the definitions sets the remaining columns to that instead of reading out of bounds.
  for (int i = 0; i < defs.Count(); ++i) rows->SetValue(defs.GetItem(i)->Name, values.value(i));
  rows->Post();
}

// A row of the different set: the source values and the target values.
void AddDifferent(TDataRepository* rows, const TColumnDefs& defs, const QVariantList& source,
                  const QVariantList& target, bool included = true) {
  rows->Append();
  rows->SetValue(sIncludedColumnName, included);
  for (int i = 0; i < defs.Count(); ++i) {
    // One stored row carries both sides of the pair: each definition fills two columns that differ
    // by prefix. For NAME, the value to write goes under the source prefix and the value the
    // target had goes under the target prefix.
    rows->SetValue(sSourceColumnPrefix + defs.GetItem(i)->Name, source.value(i));
    rows->SetValue(sTargetColumnPrefix + defs.GetItem(i)->Name, target.value(i));
  }
  rows->Post();
}

// QBuffer::data returns the whole content wherever the write position stands, so the script can be
// read back without a seek or a close.
QString Script(const QBuffer& buffer) {
  return QString::fromUtf8(buffer.data());
}

// The expected lists in the tests show the format: the columns of a row are joined by a bar, NULL
// reads as <null>, and an empty string leaves nothing between its bars.
QStringList Rows(TEngConnection* connection, const QString& sql) {
  return ConnectionRows(connection, sql);
}

// Shared ground for the transfer tests. A test fills a storage with rows, points a transferrer at
// it and then compares the script text, the target table's content, or both. Tests that only write
// a script never call OpenTarget and so need no database.
class DifferenceTransferTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so the columns are added once per test
  // and a change to Defs cannot leak into the next one.
  DifferenceTransferTest() { AddColumns(Defs); }

  // The stand-in with the scratch schema made anew and the statements run in it; null without one.
  TDB2Connection* OpenTarget(const QStringList& statements) {
    FConnection = ConnectDB2StandIn();
    if (!FConnection) return nullptr;
    // A run that ended before TearDown may have left the schema behind, and CREATE SCHEMA would
    // then fail. CASCADE is needed because the schema may still hold tables.
    FConnection->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_TRANSFER\" CASCADE"));
    FConnection->ExecSQL(QStringLiteral("CREATE SCHEMA \"CMP_TRANSFER\""));
    for (const QString& statement : statements) FConnection->ExecSQL(statement);
    return FConnection.get();
  }
  void TearDown() override {
    // TearDown also runs after a failed or skipped test, when the connection may never have been
    // opened, hence the check for null.
    if (FConnection) FConnection->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_TRANSFER\" CASCADE"));
  }

  // Built on two null pointers: the transferrer takes its target connection as an argument of the
  // transfer call, and writing a script needs no connection at all.
  TDB2ExtractImp Imp{nullptr, nullptr};
  TColumnDefs Defs;
  // Stays null in the tests that only write a script. It must live as long as the pointer
  // OpenTarget handed out is in use.
  TOwned<TDB2Connection> FConnection;
};

// Matches AddColumns name by name. Two limits matter to the tests: the primary key rejects a
// second row with the same ID, and the 40 characters of NAME are what the abort test exceeds.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE \"CMP_TRANSFER\".\"T\" (\"ID\" integer PRIMARY KEY, \"NAME\" varchar(40), "
    "\"AMOUNT\" DECIMAL(31, 2), \"TS\" TIMESTAMP(6), \"DATA\" BLOB)");

// Pins the script byte for byte: the order of the three kinds, the "@" and CRLF after each
// statement, the places of the COMMIT lines and the notifications ahead of each kind.
TEST_F(DifferenceTransferTest, ScriptForTheDB2TargetIsExact) {
  TMemTableBasedDifferencesStorage storage(&Defs);
  // The length 2 is given because the data starts with a zero byte; without it the constructor
  // would stop there and yield an empty array.
  const QVariantList row7 = {7, "old", "1.50", "2024-01-02 03:04:05.000001", QByteArray("\x00\xFF", 2)};
  AddRow(storage.GetTargetOnlyRows(), Defs, row7);
  AddRow(storage.GetTargetOnlyRows(), Defs, {8, "left", "2.00", QVariant(), QVariant()}, false);
  // A copy of the target row with NAME alone changed, so the expected UPDATE has a single
  // assignment although the stored row carries all five columns on both sides.
  QVariantList renamed = row7;
  renamed[1] = "new";
  AddDifferent(storage.GetDifferentRows(), Defs, renamed, row7);
  // Equal as values: a case or blank difference the comparison was told to see gives no UPDATE
  // when the typed values match.
  AddDifferent(storage.GetDifferentRows(), Defs, {9, "same", "3.00", QVariant(), QVariant()},
               {9, "same", "3.00", QVariant(), QVariant()});
  // 2500 rows cross the 1000-row commit boundary twice and leave a remainder of 500, which covers
  // both the full batches and the last partial one.
  for (int id = 1; id <= 2500; ++id)
    AddRow(storage.GetSourceOnlyRows(), Defs,
           {id, QStringLiteral("n%1").arg(id), QStringLiteral("%1.05").arg(id), "2024-01-02 03:04:05.123456",
            QByteArray("\x0A", 1)});

  QBuffer script;
  script.open(QIODevice::WriteOnly);
  TDataDifferenceTransferrer transfer(&Imp);
  // The synchronization operation writes its comment lines from these notifications.
  auto comment = [&](const char* text) {
    // The returned handler outlives the call that made it, so the text pointer is captured by
    // value; it points at a string literal and stays valid. The script is captured by reference
    // because it lives until the end of the test.
    return [&script, text](TDataDifferenceTransferrer*) { script.write(QByteArray(text) + "\r\n"); };
  };
  transfer.OnBeforeDelete = comment("-- Deleting target only rows");
  transfer.OnBeforeUpdate = comment("-- Updating target rows");
  transfer.OnBeforeInsert = comment("-- Inserting source only rows");
  int records = 0, unticked = 0;
  // skip arrives already set for an unticked row, so counting it on entry shows what the transfer
  // decided. The handler leaves it unchanged and the rows go on as they would without it.
  transfer.OnRecord = [&](TDataDifferenceTransferrer*, TDataRepository*, int, bool& skip) {
    ++records;
    unticked += skip ? 1 : 0;
  };
  transfer.TransferToStream(storage.GetColumnDefs(), &storage, kTable, &script);
  // Every row is offered, the unticked one with skip set.
  EXPECT_EQ(records, 2 + 2 + 2500);
  // The unticked row is ID 8 of the target-only set, which is why the expected script has a DELETE
  // for ID 7 alone.
  EXPECT_EQ(unticked, 1);

  // Nothing for ID 8, which is unticked, and nothing for ID 9, whose two sides are equal. The
  // DELETE and UPDATE kinds end with their own COMMIT even after a single statement.
  QString expected = QStringLiteral(
      "-- Deleting target only rows\r\n"
      "DELETE FROM \"CMP_TRANSFER\".\"T\" WHERE (\"ID\" = 7)@\r\n"
      "COMMIT@\r\n"
      "-- Updating target rows\r\n"
      "UPDATE \"CMP_TRANSFER\".\"T\" SET\r\n  \"NAME\" = 'new'\r\nWHERE\r\n  (\"ID\" = 7)@\r\n"
      "COMMIT@\r\n"
      "-- Inserting source only rows\r\n");
  for (int id = 1; id <= 2500; ++id) {
    // QString::arg replaces each occurrence of %1, so one call fills the key, the name and the
    // amount: id 7 gives (7, 'n7', 7.05, ...). The amount stands unquoted, the timestamp quoted
    // and the blob as a hex literal in a CAST.
    expected +=
        QStringLiteral(
            "INSERT INTO \"CMP_TRANSFER\".\"T\" (\"ID\", \"NAME\", \"AMOUNT\", \"TS\", \"DATA\") VALUES "
            "(%1, 'n%1', %1.05, '2024-01-02 03:04:05.123456', CAST(X'0A' AS BLOB))@\r\n")
            .arg(id);
    // COMMIT follows rows 1000, 2000 and 2500. A count that was an exact multiple of 1000 would
    // still give one COMMIT at its end, not two.
    if (id % 1000 == 0 || id == 2500) expected += QStringLiteral("COMMIT@\r\n");
  }
  const QString actual = Script(script);
  // The whole script runs to hundreds of thousands of characters. Comparing the first 600
  // separately gives a readable message when the head of the script differs; the next check covers
  // the rest.
  EXPECT_EQ(actual.left(600).toStdString(), expected.left(600).toStdString());
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(transfer.GetErrorCount(), 0);
}

// Runs the same differences through the in-memory and the SQLite storage and expects the same
// table content and script from both, so a value that changes on its way through either storage
// shows up here.
TEST_F(DifferenceTransferTest, StatementsFromEitherStorageRunOnTheTargetAndMatchTheScript) {
  TDB2Connection* target = OpenTarget({kCreateTable});
  DB2_REQUIRE_STANDIN(target);
  // Mixes two- and three-byte UTF-8 letters, a character that takes a surrogate pair in QString,
  // and a single quote that the SQL literal has to double.
  const QString unicode = QString::fromUtf8("Łódź 日本 \xF0\x9F\x98\x80 O'Brien");
  auto file = TDifferencesStorageFile::Create();
  TSQLiteTableBasedDifferencesStorageFactory onDisk(file);
  TMemTableBasedDifferencesStorageFactory inMemory;
  // The braces need one common element type, and the two factories have different ones, hence the
  // casts to the base pointer.
  for (TDifferencesStorageFactory* factory : {static_cast<TDifferencesStorageFactory*>(&inMemory),
                                              static_cast<TDifferencesStorageFactory*>(&onDisk)}) {
    SCOPED_TRACE(factory == &onDisk ? "SQLite storage" : "memory storage");
    // Both passes share one table, so the rows left by the first are removed before the second
    // starts from the same four.
    target->ExecSQL(QStringLiteral("DELETE FROM %1").arg(kTable));
    // Row 3 stands in no difference set and must stay as it is. Row 4 is in the target-only set
    // but unticked, so it must survive the DELETE step.
    target->ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 'gone', 1.00, NULL, NULL), "
                                   "(2, 'old', 2.00, '2024-01-01 00:00:00', NULL), "
                                   "(3, 'kept', 3.00, NULL, NULL), (4, 'unticked', 4.00, NULL, NULL)")
                        .arg(kTable));

    TOwned<TDifferencesStorage> owned = factory->CreateStorage(QStringLiteral("CMP_TRANSFER.T"), &Defs);
    TDifferencesStorage& storage = *owned;
    AddRow(storage.GetTargetOnlyRows(), Defs, {1, "gone", "1.00", QVariant(), QVariant()});
    AddRow(storage.GetTargetOnlyRows(), Defs, {4, "unticked", "4.00", QVariant(), QVariant()}, false);
    // The amount has 31 digits, more than a double can hold, so a detour through floating point
    // would change it. The blob mixes a zero byte, a quote, a backslash and 0xFF, and its length
    // is given because of the zero byte.
    AddDifferent(storage.GetDifferentRows(), Defs,
                 {2, unicode, "12345678901234567890123456789.01", "2024-02-29 23:59:59.000001",
                  QByteArray("\x00'\\\xFF", 4)},
                 {2, "old", "2.00", "2024-01-01 00:00:00", QVariant()});
    // Row 5 holds an empty string and an empty blob, row 6 holds nulls. The two must stay apart:
    // row 5 reads back with empty fields and row 6 with <null>.
    AddRow(storage.GetSourceOnlyRows(), Defs, {5, "", "-0.01", "1999-12-31 23:59:59.999999", QByteArray()});
    AddRow(storage.GetSourceOnlyRows(), Defs, {6, QVariant(), QVariant(), QVariant(), QVariant()});

    QBuffer script;
    script.open(QIODevice::WriteOnly);
    QStringList warnings;
    TDataDifferenceTransferrer transfer(&Imp);
    transfer.OnWarning = [&](TDataDifferenceTransferrer*, const QString& message) { warnings << message; };
    // No statement is expected to fail here, so an error is turned into a test failure that names
    // the statement and the server's message.
    transfer.OnError = [](TDataLoader*, const QString& statement, bool&, const QString& message) {
      ADD_FAILURE() << statement.toStdString() << ": " << message.toStdString();
    };
    transfer.TransferToBoth(storage.GetColumnDefs(), &storage, kTable, target, &script);

    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    // The last COMMIT has been run on the connection as well as written to the script; otherwise a
    // transaction would still be open.
    EXPECT_FALSE(target->InTransaction());
    // The blob is read as hex so that its bytes can be compared as text: zero, quote, backslash
    // and 0xFF give 00275cff. Row 1 is deleted, rows 3 and 4 are untouched.
    EXPECT_EQ(Rows(target, QStringLiteral("SELECT \"ID\", \"NAME\", \"AMOUNT\", \"TS\", "
                                          "encode(\"DATA\", 'hex') FROM %1 ORDER BY 1")
                               .arg(kTable)),
              QStringList({QStringLiteral("2|%1|12345678901234567890123456789.01|2024-02-29 23:59:59.000001|"
                                          "00275cff")
                               .arg(unicode),
                           "3|kept|3.00|<null>|<null>", "4|unticked|4.00|<null>|<null>",
                           "5||-0.01|1999-12-31 23:59:59.999999|", "6|<null>|<null>|<null>|<null>"}));
    // The script holds what ran: one DELETE, one UPDATE, two INSERTs, a COMMIT after each kind.
    const QStringList lines = Script(script).split(QStringLiteral("@\r\n"), Qt::SkipEmptyParts);
    // The seven parts are DELETE, COMMIT, UPDATE, COMMIT, INSERT, INSERT, COMMIT. ASSERT is used
    // because the checks below index into the list.
    ASSERT_EQ(lines.size(), 7) << Script(script).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("DELETE FROM %1 WHERE (\"ID\" = 1)").arg(kTable));
    // Assignments follow the definition order, with a comma after each but the last. The text is
    // copied before replace, which changes a string in place, and both arguments go into one arg
    // call so that a percent sign in the first could not be taken for a marker.
    EXPECT_EQ(lines[2], QStringLiteral("UPDATE %1 SET\r\n  \"NAME\" = '%2',\r\n"
                                       "  \"AMOUNT\" = 12345678901234567890123456789.01,\r\n"
                                       "  \"TS\" = '2024-02-29 23:59:59.000001',\r\n"
                                       "  \"DATA\" = CAST(X'00275CFF' AS BLOB)\r\nWHERE\r\n  (\"ID\" = 2)")
                            .arg(kTable, QString(unicode).replace(u'\'', QStringLiteral("''"))));
    EXPECT_EQ(lines[1], QStringLiteral("COMMIT"));
    EXPECT_EQ(lines[6], QStringLiteral("COMMIT"));
  }
}

// In SQL, "K2" = NULL is true for no row, so a key part that is null needs IS NULL. With a plain
// comparison both statements would run without error and change nothing.
TEST_F(DifferenceTransferTest, NullKeyPartsAreMatchedWithIsNull) {
  TDB2Connection* target =
      OpenTarget({QStringLiteral("CREATE TABLE \"CMP_TRANSFER\".\"N\" (\"K1\" integer NOT NULL, \"K2\" "
                                 "varchar(10), \"V\" varchar(10))")});
  DB2_REQUIRE_STANDIN(target);
  const QString table = QStringLiteral("\"CMP_TRANSFER\".\"N\"");
  // Each K1 value has one row with a null K2 and one without. Leaving the null part out of the
  // WHERE would therefore hit two rows and damage 'b' or 'd'.
  target->ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (1, NULL, 'a'), (1, 'x', 'b'), (2, NULL, 'c'), "
                                 "(2, 'y', 'd')")
                      .arg(table));
  TColumnDefs defs;
  defs.Add(QStringLiteral("K1"), ftInteger, QStringLiteral("K1"), true);
  defs.Add(QStringLiteral("K2"), ftWideString, QStringLiteral("K2"), true, 10);
  defs.Add(QStringLiteral("V"), ftWideString, QStringLiteral("V"), false, 10);
  TMemTableBasedDifferencesStorage storage(&defs);
  AddRow(storage.GetTargetOnlyRows(), defs, {1, QVariant(), "a"});
  AddDifferent(storage.GetDifferentRows(), defs, {2, QVariant(), "new"}, {2, QVariant(), "c"});

  QStringList warnings;
  TDataDifferenceTransferrer transfer(&Imp);
  transfer.OnWarning = [&](TDataDifferenceTransferrer*, const QString& message) { warnings << message; };
  transfer.TransferToConnection(storage.GetColumnDefs(), &storage, table, target);

  // A statement that finds no row raises a warning, so the empty list shows that the DELETE and
  // the UPDATE each reached a row.
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
  // The position of nulls in the order is stated so that the expected list does not hang on the
  // server's default.
  EXPECT_EQ(Rows(target, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2 NULLS FIRST").arg(table)),
            QStringList({"1|x|b", "2|<null>|new", "2|y|d"}));
}

// A row to delete that is gone is a warning; a row to update that is gone is a row error: the
// source's values reached no row.
TEST_F(DifferenceTransferTest, DeleteThatFindsNoRowIsAWarningAndUpdateARowError) {
  // The table is left empty, which stands for a target that changed: the storage below still
  // describes rows 1 and 2 as present.
  TDB2Connection* target = OpenTarget({kCreateTable});
  DB2_REQUIRE_STANDIN(target);
  // The target lost rows 1 and 2 after the comparison.
  TMemTableBasedDifferencesStorage storage(&Defs);
  AddRow(storage.GetTargetOnlyRows(), Defs, {1, "gone", "1.00", QVariant(), QVariant()});
  AddDifferent(storage.GetDifferentRows(), Defs, {2, "new", "2.00", QVariant(), QVariant()},
               {2, "old", "2.00", QVariant(), QVariant()});
  AddRow(storage.GetSourceOnlyRows(), Defs, {3, "new", "3.00", QVariant(), QVariant()});

  QStringList warnings, rowErrors;
  TDataDifferenceTransferrer transfer(&Imp);
  // The two outcomes come through separate handlers, so each list shows exactly which row took
  // which path.
  transfer.OnWarning = [&](TDataDifferenceTransferrer*, const QString& message) { warnings << message; };
  transfer.OnRowError = [&](TDataDifferenceTransferrer*, const QString& message) { rowErrors << message; };
  transfer.TransferToConnection(storage.GetColumnDefs(), &storage, kTable, target);

  // The statement inside the warning has no "@" terminator, which belongs to the script format and
  // not to the SQL.
  EXPECT_EQ(warnings, QStringList({TDataDifferenceTransferrer::NoRowWarning(
                          kTable, QStringLiteral("DELETE FROM %1 WHERE (\"ID\" = 1)").arg(kTable))}));
  EXPECT_EQ(rowErrors, QStringList({QStringLiteral("The row of %1 with key (\"ID\" = 2) was not updated: the "
                                                   "target has no such row any more (it changed after the "
                                                   "comparison)")
                                        .arg(kTable)}));
  // A missing row counts as a row error, while GetErrorCount stays at 0 below because the server
  // rejected no statement.
  EXPECT_EQ(transfer.GetRowErrorCount(), 1);
  // The text is also checked literally, since the expectation above is built by NoRowWarning
  // itself and would follow a change in its wording. value(0) gives an empty string if no warning
  // came.
  EXPECT_TRUE(warnings.value(0).startsWith(
      QStringLiteral("The statement changed no row of %1: the target changed after the comparison.")
          .arg(kTable)));
  EXPECT_EQ(transfer.GetErrorCount(), 0);
  // Row 3 was inserted although the two steps before it found nothing: neither outcome stops the
  // pair.
  EXPECT_EQ(Rows(target, QStringLiteral("SELECT \"ID\" FROM %1").arg(kTable)), QStringList({"3"}));
}

TEST_F(DifferenceTransferTest, ColumnsTheServerAlwaysGeneratesAreLeftOut) {
  TDB2Connection* target = OpenTarget({QStringLiteral(
      "CREATE TABLE \"CMP_TRANSFER\".\"G\" (\"ID\" integer PRIMARY KEY, \"NAME\" varchar(10), "
      "\"SEQ\" integer GENERATED ALWAYS AS IDENTITY)")});
  DB2_REQUIRE_STANDIN(target);
  const QString table = QStringLiteral("\"CMP_TRANSFER\".\"G\"");
  // SEQ is not given, so the identity numbers this row 1, the value the stored target side below
  // has.
  target->ExecSQL(QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\") VALUES (1, 'old')").arg(table));
  TColumnDefs defs;
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  defs.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 10);
  defs.Add(QStringLiteral("SEQ"), ftInteger, QStringLiteral("SEQ"), false);
  TMemTableBasedDifferencesStorage storage(&defs);
  // SEQ differs too, 77 against 1, but the server refuses an assignment to it. The UPDATE may
  // carry NAME alone.
  AddDifferent(storage.GetDifferentRows(), defs, {1, "new", 77}, {1, "old", 1});
  AddRow(storage.GetSourceOnlyRows(), defs, {2, "two", 78});

  TDataDifferenceTransferrer transfer(&Imp);
  transfer.SetGeneratedColumns({QStringLiteral("SEQ")});
  transfer.TransferToConnection(storage.GetColumnDefs(), &storage, table, target);
  // Row 1 keeps its SEQ of 1 and the new row gets the identity's next value, 2, in place of the
  // source's 78.
  EXPECT_EQ(Rows(target, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)),
            QStringList({"1|new|1", "2|two|2"}));

  // A generated key: the pair is refused before any statement.
  TColumnDefs keyed;
  // The same transferrer is used again, so SEQ still counts as generated, and here it is the key.
  keyed.Add(QStringLiteral("SEQ"), ftInteger, QStringLiteral("SEQ"), true);
  keyed.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 10);
  TMemTableBasedDifferencesStorage refused(&keyed);
  // Both kinds get a row, so a refusal that came only at the INSERT step would already have left a
  // DELETE in the script and on the target.
  AddRow(refused.GetTargetOnlyRows(), keyed, {1, "new"});
  AddRow(refused.GetSourceOnlyRows(), keyed, {9, "nine"});
  QBuffer script;
  script.open(QIODevice::WriteOnly);
  try {
    transfer.TransferToBoth(refused.GetColumnDefs(), &refused, table, target, &script);
    // Reached only if the transfer returns normally; without this line a missing exception would
    // let the try block pass unnoticed.
    ADD_FAILURE() << "a generated key was synchronized";
  } catch (const EDataTransferError& error) {
    EXPECT_EQ(error.Message(),
              QStringLiteral("Cannot synchronize %1: its key column SEQ is always generated by the server")
                  .arg(table));
  }
  EXPECT_TRUE(script.data().isEmpty());
  // The table still has the two rows from the first half of the test, so nothing ran on the target
  // either.
  EXPECT_EQ(Rows(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringList({"2"}));
}

// A different value of a column the server always makes cannot be written: the row is reported,
// not counted synchronized, where the target keeps its own value (an identity; an expression whose
// inputs are equal already). An expression whose inputs are updated follows them.
TEST_F(DifferenceTransferTest, GeneratedValuesTheUpdateCannotCarryAreReported) {
  TDB2Connection* target = OpenTarget(
      {QStringLiteral("CREATE TABLE \"CMP_TRANSFER\".\"GV\" (\"ID\" integer PRIMARY KEY, \"N\" integer, "
                      "\"D\" integer GENERATED ALWAYS AS (\"N\" * 2) STORED, \"SEQ\" integer GENERATED "
                      "ALWAYS AS IDENTITY)")});
  DB2_REQUIRE_STANDIN(target);
  const QString table = QStringLiteral("\"CMP_TRANSFER\".\"GV\"");
  // The server fills in the rest: D becomes 10, 8, 14 and 2, and SEQ runs from 1 to 4. These are
  // the target values in the rows below.
  target->ExecSQL(
      QStringLiteral("INSERT INTO %1 (\"ID\", \"N\") VALUES (1, 5), (2, 4), (3, 7), (4, 1)").arg(table));
  TColumnDefs defs;
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  for (const char* name : {"N", "D", "SEQ"})
    defs.Add(QLatin1String(name), ftInteger, QLatin1String(name), false);
  TMemTableBasedDifferencesStorage storage(&defs);
  TDataRepository* different = storage.GetDifferentRows();
  AddDifferent(different, defs, {1, 5, 10, 50}, {1, 5, 10, 1});  // the identity alone differs
  AddDifferent(different, defs, {2, 5, 10, 2}, {2, 4, 8, 2});    // the expression follows N
  AddDifferent(different, defs, {3, 7, 99, 3}, {3, 7, 14, 3});   // the expression alone differs
  AddDifferent(different, defs, {4, 6, 12, 40}, {4, 1, 2, 4});   // N is written, the identity not
  AddRow(storage.GetSourceOnlyRows(), defs, {5, 1, 2, 5});

  TDataDifferenceTransferrer transfer(&Imp);
  // Both columns are kept out of the statements. SEQ is named again in the next call because
  // updating other columns never changes an identity, whereas D is computed anew when N is
  // written. This decides which differences are reported.
  transfer.SetGeneratedColumns({QStringLiteral("D"), QStringLiteral("SEQ")});
  transfer.SetServerValuedColumns({QStringLiteral("SEQ")});
  QStringList rowErrors;
  QStringList warnings;
  transfer.OnRowError = [&](TDataDifferenceTransferrer*, const QString& message) { rowErrors << message; };
  transfer.OnWarning = [&](TDataDifferenceTransferrer*, const QString& message) { warnings << message; };
  QBuffer script;
  script.open(QIODevice::WriteOnly);
  transfer.TransferToBoth(storage.GetColumnDefs(), &storage, table, target, &script);
  // Row 2 gets N = 5 and with it D = 10; row 4 gets N = 6 and D = 12 but keeps SEQ 4, not 40. Rows
  // 1 and 3 have nothing that could be written and stay as they were.
  EXPECT_EQ(Rows(target, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)),
            QStringList({"1|5|10|1", "2|5|10|2", "3|7|14|3", "4|6|12|4", "5|1|2|5"}));
  // No statement can carry those values: each row that keeps a generated value the source does not
  // have is named in the log, and the run fails nothing it could have done. The inserted row takes
  // the identity's next value, which the log says too.
  const QString kept = QStringLiteral(
      "The row of %1 with key (\"ID\" = %2) was not updated: the server always generates its column %3, "
      "which keeps the target's value");
  // Row 2 is absent because its D follows the written N. Row 4 has the other wording since part of
  // it was updated. The insert warning comes once for the table, and it comes even though the
  // server's value for row 5 happens to equal the source's.
  EXPECT_EQ(warnings,
            QStringList({kept.arg(table, QStringLiteral("1"), QStringLiteral("\"SEQ\"")),
                         kept.arg(table, QStringLiteral("3"), QStringLiteral("\"D\"")),
                         QStringLiteral("The row of %1 with key (\"ID\" = 4) was updated, but the server "
                                        "always generates its column \"SEQ\", which keeps the "
                                        "target's value")
                             .arg(table),
                         QStringLiteral("The rows inserted into %1 take the server's values of \"SEQ\", "
                                        "not the source's: the server always generates them.")
                             .arg(table)}));
  EXPECT_TRUE(rowErrors.isEmpty()) << rowErrors.join(u'\n').toStdString();
  // These cases are warnings, not row errors, unlike an UPDATE whose target row is gone.
  EXPECT_EQ(transfer.GetRowErrorCount(), 0);
  const QString text = QString::fromUtf8(script.data());
  // The two are for rows 2 and 4. Rows 1 and 3 differ in generated columns alone, which would
  // leave their SET list empty.
  EXPECT_EQ(text.count(QStringLiteral("UPDATE ")), 2) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("\"SEQ\" =")) || text.contains(QStringLiteral("\"D\" =")))
      << text.toStdString();

  // An identity generated by default takes the source's ids without advancing past them: the
  // target's next generated id repeats one, which the log says before the inserts.
  target->ExecSQL(
      QStringLiteral("CREATE TABLE \"CMP_TRANSFER\".\"GD\" (\"ID\" integer GENERATED BY DEFAULT AS "
                     "IDENTITY PRIMARY KEY, \"NAME\" varchar(10))"));
  const QString byDefault = QStringLiteral("\"CMP_TRANSFER\".\"GD\"");
  TColumnDefs named;
  named.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  named.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 10);
  TMemTableBasedDifferencesStorage inserts(&named);
  AddRow(inserts.GetSourceOnlyRows(), named, {1, "one"});
  // A new transferrer, so the column sets given for the GV table do not carry over to this one.
  TDataDifferenceTransferrer identity(&Imp);
  identity.SetByDefaultIdentityColumns({QStringLiteral("ID")});
  // The list is shared with the first transferrer's handler and still holds its four messages.
  warnings.clear();
  identity.OnWarning = [&](TDataDifferenceTransferrer*, const QString& message) { warnings << message; };
  identity.TransferToConnection(inserts.GetColumnDefs(), &inserts, byDefault, target);
  EXPECT_EQ(
      warnings,
      QStringList({QStringLiteral("The rows inserted into %1 give the identity column \"ID\" the source's "
                                  "values, and the identity is not advanced past them: the target's next "
                                  "generated value may repeat one (ALTER TABLE %1 ALTER COLUMN \"ID\" "
                                  "RESTART WITH a value beyond them).")
                       .arg(byDefault)}));
  // Shows that the warning is true: row 1 was inserted with its ID given, the identity still
  // starts at 1, and so the next generated ID breaks the primary key.
  EXPECT_THROW(target->ExecSQL(QStringLiteral("INSERT INTO %1 (\"NAME\") VALUES ('next')").arg(byDefault)),
               Exception);
}

TEST_F(DifferenceTransferTest, AbortAnswerSkipsTheRemainingKindsOfThePair) {
  TDB2Connection* target = OpenTarget({kCreateTable});
  DB2_REQUIRE_STANDIN(target);
  target->ExecSQL(QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\") VALUES (1, 'one')").arg(kTable));
  TMemTableBasedDifferencesStorage storage(&Defs);
  // A NAME too long for the target column is rejected.
  AddDifferent(storage.GetDifferentRows(), Defs, {1, QString(60, u'x'), "1.00", QVariant(), QVariant()},
               {1, "one", "1.00", QVariant(), QVariant()});
  AddRow(storage.GetSourceOnlyRows(), Defs, {2, "two", "2.00", QVariant(), QVariant()});

  QStringList failed;
  TDataDifferenceTransferrer transfer(&Imp);
  // abort is an answer from the handler to the transfer. Setting it ends the pair after this
  // statement, so the INSERT for row 2 is never made.
  transfer.OnError = [&](TDataLoader*, const QString& statement, bool& abort, const QString&) {
    failed << statement;
    abort = true;
  };
  QBuffer script;
  script.open(QIODevice::WriteOnly);
  transfer.TransferToBoth(storage.GetColumnDefs(), &storage, kTable, target, &script);
  // ASSERT, because failed[0] is read next. One entry also shows that no second statement failed.
  ASSERT_EQ(failed.size(), 1);
  // The rejected statement is still in the script (the run reported it); no INSERT follows.
  EXPECT_EQ(Script(script), failed[0] + QStringLiteral("@\r\nCOMMIT@\r\n"));
  EXPECT_TRUE(transfer.GetStopped());
  EXPECT_EQ(transfer.GetErrorCount(), 1);
  // The name is unchanged and there is no row 2: the UPDATE was rejected and the INSERT kind was
  // not started.
  EXPECT_EQ(Rows(target, QStringLiteral("SELECT \"ID\", \"NAME\" FROM %1").arg(kTable)),
            QStringList({"1|one"}));
}

TEST_F(DifferenceTransferTest, QueryStopEndsTheKindAfterTheStatement) {
  TMemTableBasedDifferencesStorage storage(&Defs);
  for (int id = 1; id <= 3; ++id)
    AddRow(storage.GetSourceOnlyRows(), Defs, {id, "n", "1.00", QVariant(), QVariant()});
  QBuffer script;
  script.open(QIODevice::WriteOnly);
  TDataDifferenceTransferrer transfer(&Imp);
  // Stop once the second row's statement is made (the stop is asked before each kind too).
  int read = 0;
  transfer.OnRecord = [&](TDataDifferenceTransferrer*, TDataRepository*, int, bool&) { ++read; };
  // The condition is false while read is 0, so the question asked before the kinds lets the
  // INSERTs begin. It becomes true after the second row, and the third is never read.
  transfer.OnQueryStop = [&](TDataDifferenceTransferrer*, bool& stop) { stop = read == 2; };
  transfer.TransferToStream(storage.GetColumnDefs(), &storage, kTable, &script);
  EXPECT_EQ(read, 2);
  const QStringList lines = Script(script).split(QStringLiteral("@\r\n"), Qt::SkipEmptyParts);
  // Two INSERTs and a COMMIT: stopping early still closes the kind, so the rows already written
  // are not left in an open transaction.
  ASSERT_EQ(lines.size(), 3) << Script(script).toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("VALUES (2, 'n', 1.00, NULL, NULL)")))
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], QStringLiteral("COMMIT"));
}

// Without a key column there is no WHERE that could pick out one row, so the target-only and
// different rows produce no statement even though they are ticked. An INSERT needs no key.
TEST_F(DifferenceTransferTest, PairWithoutKeyGetsInsertsOnlyAndUntickedRowsNothing) {
  TColumnDefs defs;
  defs.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("NAME"), false, 10);
  TMemTableBasedDifferencesStorage storage(&defs);
  AddRow(storage.GetTargetOnlyRows(), defs, {"gone"});
  AddDifferent(storage.GetDifferentRows(), defs, {"a"}, {"b"});
  AddRow(storage.GetSourceOnlyRows(), defs, {"new"});
  QBuffer script;
  script.open(QIODevice::WriteOnly);
  TDataDifferenceTransferrer transfer(&Imp);
  transfer.TransferToStream(storage.GetColumnDefs(), &storage, kTable, &script);
  EXPECT_EQ(Script(script),
            QStringLiteral("INSERT INTO %1 (\"NAME\") VALUES ('new')@\r\nCOMMIT@\r\n").arg(kTable));

  // Rows all unticked: no statement and no COMMIT line.
  TMemTableBasedDifferencesStorage unticked(&defs);
  AddRow(unticked.GetSourceOnlyRows(), defs, {"new"}, false);
  AddRow(unticked.GetSourceOnlyRows(), defs, {"newer"}, false);
  QBuffer empty;
  empty.open(QIODevice::WriteOnly);
  transfer.TransferToStream(unticked.GetColumnDefs(), &unticked, kTable, &empty);
  // The COMMIT depends on statements having been written, not on rows having been read.
  EXPECT_EQ(Script(empty), QString());
}

TEST(DateTimeInUtc, ShiftsZonedValuesToUtcWithoutTheirZone) {
  // The local time minus the offset gives UTC. At 23:30 with -02:30 that adds two and a half hours
  // and moves into July; at 00:15 with +0530 it goes back to 29 February, as 2024 is a leap year.
  // A value without a zone stays as it is, and a time without a date wraps at midnight, 00:30+01
  // to 23:30.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024-01-02 03:04:05.123456+02", "2024-01-02 01:04:05.123456"},
      {"2024-06-30 23:30:00.5-02:30", "2024-07-01 02:00:00.5"},
      {"2024-03-01 00:15:00+0530", "2024-02-29 18:45:00"},
      {"2024-01-01 00:00:00Z", "2024-01-01 00:00:00"},
      {"2024-01-01 10:00:00.000001", "2024-01-01 10:00:00.000001"},
      {"00:30:00.25+01", "23:30:00.25"},
  };
  for (const auto& c : cases) {
    TExtractDateTime value;
    // ASSERT leaves the test at a value that does not parse, as the conversion below would
    // otherwise work on a value that was never filled.
    ASSERT_TRUE(TExtractDateTime::TryParse(QString::fromLatin1(c.in), value)) << c.in;
    EXPECT_EQ(DateTimeInUtc(value).DateTimeText().toStdString(), c.out) << c.in;
  }
  TExtractDateTime bad;
  ASSERT_TRUE(TExtractDateTime::TryParse(QStringLiteral("2024-01-01 10:00:00"), bad));
  // The zone is set by hand after parsing, so the refusal tested is the conversion's own and not
  // the parser's.
  bad.Zone = QStringLiteral("+99");
  EXPECT_THROW(DateTimeInUtc(bad), EConvertError);
}

}  // namespace

// The target's TS column has no zone, so an offset has to be applied before the value is written.
// Both storages are tried because each must keep the offset until the statement is made.
TEST_F(DifferenceTransferTest, ZonedDateTimesReachTheTargetAsTheirInstantFromEitherStorage) {
  TDB2Connection* target = OpenTarget({kCreateTable});
  DB2_REQUIRE_STANDIN(target);
  auto file = TDifferencesStorageFile::Create();
  TSQLiteTableBasedDifferencesStorageFactory onDisk(file);
  TMemTableBasedDifferencesStorageFactory inMemory;
  for (TDifferencesStorageFactory* factory : {static_cast<TDifferencesStorageFactory*>(&inMemory),
                                              static_cast<TDifferencesStorageFactory*>(&onDisk)}) {
    target->ExecSQL(QStringLiteral("DELETE FROM %1").arg(kTable));
    target->ExecSQL(
        QStringLiteral(
            "INSERT INTO %1 (\"ID\", \"AMOUNT\", \"TS\") VALUES (1, 12345678901234567890123456789.01, "
            "'2000-01-01 00:00:00')")
            .arg(kTable));
    TOwned<TDifferencesStorage> storage = factory->CreateStorage(QStringLiteral("CMP_TRANSFER.T"), &Defs);
    // TS is the only real difference. The 31-digit amounts are equal and must be recognized as
    // such, or AMOUNT would join the SET list.
    AddDifferent(storage->GetDifferentRows(), Defs,
                 {1, "a", "12345678901234567890123456789.01", "2024-06-30 23:30:00.5-02:30", QVariant()},
                 {1, "a", "12345678901234567890123456789.01", "2000-01-01 00:00:00", QVariant()});
    AddRow(storage->GetSourceOnlyRows(), Defs, {2, "b", "0.10", "2024-01-02 03:04:05.123456+02", QVariant()});
    QBuffer script;
    script.open(QIODevice::WriteOnly);
    TDataDifferenceTransferrer transfer(&Imp);
    transfer.TransferToBoth(storage->GetColumnDefs(), storage.get(), kTable, target, &script);
    // The line break straight after the literal, with no comma, shows that TS is the last
    // assignment. 23:30:00.5 at -02:30 is 02:00:00.5 on the next day.
    EXPECT_TRUE(Script(script).contains(QStringLiteral("\"TS\" = '2024-07-01 02:00:00.5'\r\n")))
        << Script(script).toStdString();
    EXPECT_EQ(
        Rows(target, QStringLiteral("SELECT \"ID\", \"AMOUNT\", \"TS\" FROM %1 ORDER BY 1").arg(kTable)),
        QStringList({"1|12345678901234567890123456789.01|2024-07-01 02:00:00.5",
                     "2|0.10|2024-01-02 01:04:05.123456"}));
  }
}

// Checks where the column sets come from that the tests above give to the transferrer by hand:
// here they are derived from the target's columns as the catalog describes them.
TEST_F(ComparerSidesTest, AlwaysGeneratedTargetColumnsAreKnownFromTheCatalog) {
  DB2_REQUIRE_STANDIN_ENV();
  // Both tables are created, but the returned container is that of GA; GD is looked up through
  // DB2Object further down.
  TMetaFieldContainer* always = OpenDB2Target(
      {QStringLiteral("CREATE TABLE \"GA\" (\"ID\" integer GENERATED ALWAYS AS IDENTITY, \"N\" integer)"),
       QStringLiteral("CREATE TABLE \"GD\" (\"ID\" integer GENERATED BY DEFAULT AS IDENTITY)")},
      QStringLiteral("GA"));
  ASSERT_NE(always, nullptr);
  TCurrentKind kind(DB2Kind.get());
  EXPECT_TRUE(IsAlwaysGeneratedColumn(ColumnOf(always, QStringLiteral("ID"))));
  EXPECT_FALSE(IsAlwaysGeneratedColumn(ColumnOf(always, QStringLiteral("N"))));
  // A value given by the statement wins over the default: the column takes part.
  EXPECT_FALSE(IsAlwaysGeneratedColumn(ColumnOf(DB2Object(QStringLiteral("GD")), QStringLiteral("ID"))));
  TComparisonFieldMappings mappings;
  // The first argument, null here, leaves a mapping with a target column alone, and the functions
  // below find their answer from that column.
  mappings.Add(nullptr, ColumnOf(always, QStringLiteral("N")), false);
  mappings.Add(nullptr, ColumnOf(always, QStringLiteral("ID")), false);
  EXPECT_EQ(AlwaysGeneratedColumns(&mappings), QSet<QString>({QStringLiteral("ID")}));
  // An identity's value no UPDATE of the row's other columns makes anew.
  EXPECT_EQ(ServerValuedColumns(&mappings), QSet<QString>({QStringLiteral("ID")}));
  // An ALWAYS identity must not show up as a by-default one, since the two sets lead to different
  // handling: the first leaves the column out, the second writes it and warns.
  EXPECT_TRUE(ByDefaultIdentityColumns(&mappings).isEmpty());
  TComparisonFieldMappings byDefault;
  byDefault.Add(nullptr, ColumnOf(DB2Object(QStringLiteral("GD")), QStringLiteral("ID")), false);
  EXPECT_EQ(ByDefaultIdentityColumns(&byDefault), QSet<QString>({QStringLiteral("ID")}));
}

// The digits a DECIMAL(5,2) holds: leading zeros, trailing zeros after the point and exponents lose
// nothing; a third fraction digit or a fourth integer digit would be rounded or refused by the server.
TEST(DecimalDigitsTest, AValueIsRefusedOnlyWhenADigitWouldBeLost) {
  // Five digits with two after the point leave three before it, so the largest value is 999.99.
  const TDecimalDigits digits{5, 2};
  // What counts is the value, not the spelling: 12345e-2 is 123.45 and 1.2e2 is 120, and both fit.
  // Text that is no number, such as "abc" or the empty string, passes too, because this check
  // looks only for lost digits.
  for (const char* fits : {"0", "-0.00", "999.99", "-999.99", "000123.4500000", "1.2e2", "12345e-2", "+.5",
                           " 7. ", "0.00e9", "abc", ""}) {
    SCOPED_TRACE(fits);
    EXPECT_NO_THROW(CheckDecimalDigits(QString::fromLatin1(fits), digits));
  }
  // 999.995 and 0.001 need a third fraction digit, and 123456e-3 is 123.456, which does as well.
  // 1e3 needs a fourth integer digit. NaN and infinity have no DECIMAL form.
  for (const char* refused :
       {"999.995", "1000", "-1000.00", "0.001", "1e3", "123456e-3", "NaN", "-Infinity"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(CheckDecimalDigits(QString::fromLatin1(refused), digits), EConvertError);
  }
}

// What a DECFLOAT holds: 16 or 34 significant digits whatever zeros stand around them, exponents
// down to the smallest subnormal and up to the largest finite value, NaN and the infinities.
TEST(DecimalDigitsTest, ADecFloatRefusesOnlyWhatItWouldRoundOrCouldNotHold) {
  // The long fraction has 16 significant digits once its leading zeros are dropped.
  // 9.999999999999999e384 and 1e-398 are the two ends of the 16-digit format's range.
  for (const char* fits :
       {"9999999999999999", "-0.000000000000000000001234567890123456", "1234567890123456e300",
        "9.999999999999999e384", "1e-398", "0", "NaN", "-Infinity", "abc"}) {
    SCOPED_TRACE(fits);
    EXPECT_NO_THROW(CheckDecFloatDigits(QString::fromLatin1(fits), 16));
  }
  // The first two have 17 significant digits. 1e385 is above the largest value and 1e-399 below
  // the smallest; 12e-399 is 1.2e-398, whose last digit lies below the smallest step.
  for (const char* refused : {"12345678901234567", "1.0000000000000001", "1e385", "1e-399", "12e-399"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(CheckDecFloatDigits(QString::fromLatin1(refused), 16), EConvertError);
  }
  // The same edges for 34 digits: this number has exactly 34, the next one has 35, and 1e-6177
  // lies one step below the smallest subnormal, 1e-6176.
  EXPECT_NO_THROW(CheckDecFloatDigits(QStringLiteral("1234567890123456789012345678901234e6110"), 34));
  EXPECT_THROW(CheckDecFloatDigits(QStringLiteral("12345678901234567890123456789012345"), 34), EConvertError);
  EXPECT_THROW(CheckDecFloatDigits(QStringLiteral("1e-6177"), 34), EConvertError);
}

// An offset with seconds (local mean time before standard time) reads as a date-time, but no path
// shifts the instant by its minutes alone: made UTC, it is refused rather than moved 32 seconds off.
TEST(TargetDateTimeTest, AnOffsetWithSecondsIsReadButNeverShiftedByItsMinutesAlone) {
  TExtractDateTime value;
  ASSERT_TRUE(TExtractDateTime::TryParse(QStringLiteral("1850-06-01 12:19:32.25+00:19:32"), value));
  // The zone is kept as text with its seconds, and the fraction as its bare digits without the
  // point, so both can be judged later without loss.
  EXPECT_EQ(value.Zone, u"+00:19:32");
  EXPECT_EQ(value.Fraction, u"25");
  EXPECT_THROW(DateTimeInUtc(value), EConvertError);
  // The fraction digits a TIMESTAMP(2) holds, and one more.
  EXPECT_NO_THROW(CheckFractionDigits(value, 2));
  // The fraction .25 needs two digits, so a column with one would lose the 5.
  EXPECT_THROW(CheckFractionDigits(value, 1), EConvertError);
}
