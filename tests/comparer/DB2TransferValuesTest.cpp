// Values at the edges of what DB2 holds, from either storage into the DB2 script: every digit of
// a 31-digit decimal, of a BIGINT at its limits, of a binary float and of a 12-digit fraction of
// a second; texts with quotes, backslashes, "@", line breaks and characters outside the basic
// plane; empty values and NULLs. Column names that are one identifier each whatever they hold.

#include "ComparerSides.h"
#include "DB2ExtractImp.h"
#include "DB2StandIn.h"
#include "uODBC.h"
#include "uDataDifferenceTransferrer.h"
#include "uDifferencesStorage.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A storage in memory and one in a SQLite file, each holding the rows (values in column order) as
// source-only rows, for the check.
void ForEachStorage(TColumnDefs& defs, const std::vector<QVariantList>& rows,
                    const std::function<void(TDifferencesStorage* storage)>& check) {
  // One file backs the SQLite factory for the whole call. It is declared before the factory, so it
  // is also destroyed after it.
  auto file = TDifferencesStorageFile::Create();
  TSQLiteTableBasedDifferencesStorageFactory onDisk(file);
  TMemTableBasedDifferencesStorageFactory inMemory;
  // The casts give both list elements the same pointer type, without which the braced list has no
  // type to loop over.
  for (TDifferencesStorageFactory* factory : {static_cast<TDifferencesStorageFactory*>(&inMemory),
                                              static_cast<TDifferencesStorageFactory*>(&onDisk)}) {
    // The same check runs twice, so the trace tells which storage a failure belongs to.
    SCOPED_TRACE(factory == &onDisk ? "SQLite storage" : "memory storage");
    TOwned<TDifferencesStorage> storage = factory->CreateStorage(QStringLiteral("S.T"), &defs);
    TDataRepository* set = storage->GetSourceOnlyRows();
    for (const QVariantList& values : rows) {
      // A row is open between Append and Post. The included flag is set with the values, and
      // value(i) gives an invalid QVariant past the end of a short list, so a missing value turns
      // into a NULL instead of a failed index.
      set->Append();
      set->SetValue(sIncludedColumnName, true);
      for (int i = 0; i < defs.Count(); ++i) set->SetValue(defs.GetItem(i)->Name, values.value(i));
      set->Post();
    }
    // The storage lives for one turn of the loop only, so a check must not keep the pointer.
    check(storage.get());
  }
}

// Fills both storages with the same rows and compares the whole script as one text, so an extra
// statement, a changed order or a single lost digit fails the test.
TEST(DB2TransferValuesTest, EdgeValuesReachTheScriptExactlyFromEitherStorage) {
  TColumnDefs defs;
  // The fourth argument marks the key column, and the fifth, where given, is the length of the
  // text.
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  defs.Add(QStringLiteral("BIG"), ftLargeint, QStringLiteral("BIG"), false);
  defs.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("AMOUNT"), false);
  defs.Add(QStringLiteral("F"), ftFloat, QStringLiteral("F"), false);
  defs.Add(QStringLiteral("TS"), ftTimeStamp, QStringLiteral("TS"), false);
  defs.Add(QStringLiteral("T"), ftWideString, QStringLiteral("T"), false, 100);
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // Each row pairs the values with the literals they must become. Decimals and timestamps are
  // given as text, because a double or a QDateTime could not hold all their digits. In the first
  // row the quote is doubled and the backslash is not. In the second, 00:30 at +01:00 becomes
  // 23:30 of the day before, in UTC, and the line break is spelled with CHR, because "@" and a
  // line break are also what ends a statement of the script. The third keeps an empty text as '',
  // while the invalid QVariants of the fourth become NULL.
  const struct {
    QVariantList values;
    QString literals;
  } rows[] = {
      {{1, std::numeric_limits<qint64>::max(), "9999999999999999999999999999.999", 0.1,
        "2024-02-29 23:59:59.123456789012", "O'Brien \\ a@b.c " + emoji},
       "1, 9223372036854775807, 9999999999999999999999999999.999, 0.1, '2024-02-29 23:59:59.123456789012', "
       "'O''Brien \\ a@b.c " +
           emoji + "'"},
      {{2, std::numeric_limits<qint64>::min(), "-0.0000000000000000000000000000001", 2.225e-307,
        "2024-01-01 00:30:00.000000000001+01:00", "line@\r\nnext"},
       "2, -9223372036854775808, -0.0000000000000000000000000000001, 2.225e-307, '2023-12-31 "
       "23:30:00.000000000001', "
       "'line@' || CHR(13) || CHR(10) || 'next'"},
      {{3, 0, "0", -1.7976931348623157e308, "0001-01-01 00:00:00", ""},
       "3, 0, 0, -1.7976931348623157e+308, '0001-01-01 00:00:00', ''"},
      {{4, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, "4, NULL, NULL, NULL, NULL, NULL"},
  };
  // The storages need the values alone; the literals stay behind for the expected script.
  std::vector<QVariantList> values;
  for (const auto& row : rows) values.push_back(row.values);
  ForEachStorage(defs, values, [&](TDifferencesStorage* storage) {
    TDB2ExtractImp imp(nullptr, nullptr);
    QBuffer script;
    script.open(QIODevice::WriteOnly);
    TDataDifferenceTransferrer transfer(&imp);
    // The table name arrives already quoted and stands in the statements exactly as passed.
    transfer.TransferToStream(storage->GetColumnDefs(), storage, QStringLiteral("\"S\".\"T\""), &script);
    QString expected;
    // One INSERT per row, in the order the rows were appended. The literals go in through a single
    // arg call, so nothing inside them is taken for a further placeholder.
    for (const auto& row : rows)
      expected +=
          QStringLiteral(
              "INSERT INTO \"S\".\"T\" (\"ID\", \"BIG\", \"AMOUNT\", \"F\", \"TS\", \"T\") VALUES (%1)@\r\n")
              .arg(row.literals);
    // The four rows share one COMMIT at the end of the script.
    expected += QStringLiteral("COMMIT@\r\n");
    EXPECT_EQ(QString::fromUtf8(script.data()).toStdString(), expected.toStdString());
  });
}

// An SQLite TEXT column keeps a BLOB as it is. Bytes that are UTF-8 reach the DB2 script as their
// text; bytes that are no text cannot reach a DB2 text column unchanged: the row is reported with
// its key and column, never written with replacement characters. Both storages keep the bytes.
TEST(DB2TransferValuesTest, BytesThatAreNoTextInATextColumnFailTheirRowLoudly) {
  TColumnDefs defs;
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  defs.Add(QStringLiteral("T"), ftWideString, QStringLiteral("T"), false, 100);
  // The second value needs its explicit length: it holds a zero byte, at which a plain C string
  // would end after one byte. FF and FE occur nowhere in valid UTF-8, so these four bytes cannot
  // be read as text.
  const std::vector<QVariantList> rows = {{1, QByteArray("caf\xC3\xA9")},
                                          {2, QByteArray("\xFF\x00\xFEx", 4)}};
  ForEachStorage(defs, rows, [&](TDifferencesStorage* storage) {
    TDB2ExtractImp imp(nullptr, nullptr);
    QBuffer script;
    script.open(QIODevice::WriteOnly);
    TDataDifferenceTransferrer transfer(&imp);
    QStringList rowErrors;
    transfer.OnRowError = [&](TDataDifferenceTransferrer*, const QString& message) { rowErrors << message; };
    transfer.TransferToStream(storage->GetColumnDefs(), storage, QStringLiteral("\"S\".\"T\""), &script);
    const QString text = QString::fromUtf8(script.data());
    // Only the start is compared, since the report of the second row follows in the same script.
    EXPECT_TRUE(text.startsWith(
        QString::fromUtf8("INSERT INTO \"S\".\"T\" (\"ID\", \"T\") VALUES (1, 'caf\xC3\xA9')@\r\n")))
        << text.toStdString();
    // fromUtf8 itself turns invalid bytes into the replacement character, so this catches both bad
    // bytes written raw and bytes replaced before writing.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("VALUES (2"))) << text.toStdString();
    // The check must be fatal, because at(0) below needs an element. It leaves only this lambda,
    // so the other storage is still tested.
    ASSERT_EQ(rowErrors.size(), 1);
    // The message names table, key and column; the wording of the reason after them is left open.
    EXPECT_TRUE(rowErrors.at(0).startsWith(
        QStringLiteral("The row of \"S\".\"T\" with key (\"ID\" = 2) was not inserted: column \"T\"")))
        << rowErrors.at(0).toStdString();
    // The same message stands in the script as an SQL comment, so whoever reads the script alone
    // also learns of the missing row.
    EXPECT_TRUE(text.contains(QStringLiteral("-- ERROR: ") + rowErrors.at(0))) << text.toStdString();
    EXPECT_EQ(transfer.GetRowErrorCount(), 1);
  });
}

// A column name with a dot, a quote or "@" is one identifier: the statements of each kind run on
// the stand-in and change the rows they were written for.
TEST(DB2TransferValuesTest, ColumnNamesWithDotsQuotesAndAtSignsAreOneIdentifierEach) {
  // Each of the three kinds of difference gets one row, and the table is read back after the
  // transfer: a name split at its dot or cut at its quote would make a statement fail or miss its
  // row.
  TOwned<TDB2Connection> target = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(target);
  // Clears what a run that stopped halfway may have left, so that CREATE SCHEMA finds the name
  // free.
  target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_NAMES\" CASCADE"));
  target->ExecSQL(QStringLiteral("CREATE SCHEMA \"CMP_NAMES\""));
  // Inside a quoted identifier a quote is written twice, so the third column is really named Say
  // "Hi"@, the form the names array holds.
  target->ExecSQL(
      QStringLiteral("CREATE TABLE \"CMP_NAMES\".\"Mixed@Case\" (\"ID.KEY\" INTEGER NOT NULL PRIMARY KEY, "
                     "\"NET.PRICE\" DECIMAL(31, 2), \"Say \"\"Hi\"\"@\" VARCHAR(20))"));
  // Row 1 is there to be deleted and row 2 to be updated; row 3 does not exist yet.
  target->ExecSQL(
      QStringLiteral("INSERT INTO \"CMP_NAMES\".\"Mixed@Case\" VALUES (1, 1.00, 'gone'), (2, 2.00, 'old')"));
  TColumnDefs defs;
  const QString names[] = {QStringLiteral("ID.KEY"), QStringLiteral("NET.PRICE"),
                           QStringLiteral("Say \"Hi\"@")};
  defs.Add(names[0], ftInteger, names[0], true);
  defs.Add(names[1], ftFMTBcd, names[1], false);
  defs.Add(names[2], ftWideString, names[2], false, 20);
  TMemTableBasedDifferencesStorageFactory factory;
  TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("CMP_NAMES.Mixed@Case"), &defs);
  // Fills one side of the open row. One-sided rows use the bare column names, so their prefix is
  // empty; a different row holds both sides at once and tells them apart by the prefix.
  auto add = [&](TDataRepository* rows, const QString& prefix, const QVariantList& values) {
    for (int i = 0; i < defs.Count(); ++i) rows->SetValue(prefix + names[i], values.value(i));
  };
  TDataRepository* rows = storage->GetTargetOnlyRows();
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  add(rows, QString(), {1, "1.00", "gone"});
  rows->Post();
  // The pointer moves on to another row set. This row carries key 2 on both sides, with 2.00 to
  // become 2.50 and "old" to become "new".
  rows = storage->GetDifferentRows();
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  add(rows, sSourceColumnPrefix, {2, "2.50", "new"});
  add(rows, sTargetColumnPrefix, {2, "2.00", "old"});
  rows->Post();
  rows = storage->GetSourceOnlyRows();
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  add(rows, QString(), {3, "-0.01", "added"});
  rows->Post();

  TDB2ExtractImp imp(nullptr, nullptr);
  TDataDifferenceTransferrer transfer(&imp);
  QStringList errors;
  // The statement is kept with the message, so a failure shows which quoting the server refused.
  // The bool is left as it arrives.
  transfer.OnError = [&](TDataLoader*, const QString& statement, bool&, const QString& message) {
    errors << message + QStringLiteral(" in ") + statement;
  };
  transfer.TransferToConnection(storage->GetColumnDefs(), storage.get(),
                                QStringLiteral("\"CMP_NAMES\".\"Mixed@Case\""), target.get());
  // Comparing with an empty list, rather than checking the size, prints the collected errors on
  // failure.
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(
      ConnectionRows(target.get(), QStringLiteral("SELECT * FROM \"CMP_NAMES\".\"Mixed@Case\" ORDER BY 1")),
      QStringList({"2|2.50|new", "3|-0.01|added"}));
  target->ExecSQL(QStringLiteral("DROP SCHEMA \"CMP_NAMES\" CASCADE"));
}

// The edge values go to the stand-in on the direct road, where they travel bound or as literals in
// batches: as new rows (one multi-row INSERT), as the new values of existing rows (one UPDATE
// choosing each row's values by its key, NULLs among them) and a DELETE of two rows; from either
// storage, every value reads back exactly, and the updated rows equal the inserted ones.
TEST(DB2TransferValuesTest, EdgeValuesReachTheStandInExactlyThroughBatchesFromEitherStorage) {
  TOwned<TDB2Connection> target = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(target);
  TColumnDefs defs;
  // Here the third argument is the quoted name, unlike in the tests above, which pass the bare
  // one.
  defs.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), true);
  defs.Add(QStringLiteral("BIG"), ftLargeint, QStringLiteral("\"BIG\""), false);
  defs.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("\"AMOUNT\""), false);
  defs.Add(QStringLiteral("F"), ftFloat, QStringLiteral("\"F\""), false);
  defs.Add(QStringLiteral("TS"), ftTimeStamp, QStringLiteral("\"TS\""), false);
  defs.Add(QStringLiteral("D"), ftDate, QStringLiteral("\"D\""), false);
  defs.Add(QStringLiteral("T"), ftWideString, QStringLiteral("\"T\""), false, 100);
  defs.Add(QStringLiteral("B"), ftBlob, QStringLiteral("\"B\""), false);
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The fractions stop at six digits and the decimals at three places, which is what the table
  // created below can hold. The ":x" in the first text looks like a named parameter and must
  // arrive as plain text. Byte arrays with a zero byte state their length, or they would come out
  // empty.
  const std::vector<QVariantList> values = {
      {1, std::numeric_limits<qint64>::max(), "9999999999999999999999999999.999", 0.1,
       "2024-02-29 23:59:59.123456", "2024-02-29", "O'Brien \\ a@b.c :x " + emoji, QByteArray("\x00\xff", 2)},
      {2, std::numeric_limits<qint64>::min(), "-0.001", 2.225e-307, "2024-01-01 00:30:00.000001+01:00",
       "0001-01-01", "line@\r\nnext", QByteArray("\x00", 1)},
      {3, 0, "0", -1.7976931348623157e308, "0001-01-01 00:00:00", "9999-12-31", "", QByteArray("@")},
      {4, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
  };
  // concat_ws leaves NULLs out together with their separator, so the row of NULLs reads as an
  // empty string, while the empty text of the third row still shows as two bars in a row. "0"
  // comes back as 0.000 from the scale of 3, and the blob "@" as hex 40.
  const QStringList expected = {
      "9223372036854775807|9999999999999999999999999999.999|0.1|2024-02-29 23:59:59.123456|2024-02-29|"
      "O'Brien \\ a@b.c :x " + emoji + "|00ff",
      "-9223372036854775808|-0.001|2.225e-307|2023-12-31 23:30:00.000001|0001-01-01|line@\r\nnext|00",
      "0|0.000|-1.7976931348623157e+308|0001-01-01 00:00:00|9999-12-31||40",
      "",
  };
  const QString table = QStringLiteral("\"CMP_BATCH\".\"T\"");
  // The key is left out of the selected columns, so one expected list fits both the updated and
  // the inserted rows.
  const QString rowsOf = QStringLiteral(
      "SELECT concat_ws('|', \"BIG\", \"AMOUNT\", \"F\", \"TS\", \"D\", \"T\", encode(\"B\", 'hex')) FROM "
      "\"CMP_BATCH\".\"T\" WHERE \"ID\" %1 ORDER BY \"ID\"");
  auto file = TDifferencesStorageFile::Create();
  TSQLiteTableBasedDifferencesStorageFactory onDisk(file);
  TMemTableBasedDifferencesStorageFactory inMemory;
  for (TDifferencesStorageFactory* factory : {static_cast<TDifferencesStorageFactory*>(&inMemory),
                                              static_cast<TDifferencesStorageFactory*>(&onDisk)}) {
    SCOPED_TRACE(factory == &onDisk ? "SQLite storage" : "memory storage");
    // The schema is built anew for each storage, so the second round starts from the same rows as
    // the first.
    target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_BATCH\" CASCADE"));
    target->ExecSQL(QStringLiteral("CREATE SCHEMA \"CMP_BATCH\""));
    target->ExecSQL(QStringLiteral(
        "CREATE TABLE \"CMP_BATCH\".\"T\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"BIG\" BIGINT, \"AMOUNT\" "
        "DECIMAL(31,3), \"F\" DOUBLE PRECISION, \"TS\" TIMESTAMP(6), \"D\" DATE, \"T\" VARCHAR(100), \"B\" "
        "public.BLOB)"));
    // Rows 1 to 4 are to be updated, 5 to 8 inserted, 9 and 10 deleted.
    target->ExecSQL(QStringLiteral(
        "INSERT INTO \"CMP_BATCH\".\"T\" SELECT i, 7, 7, 7, timestamp '2000-01-01', date '2000-01-01', 'old', "
        "'\\x07' FROM generate_series(1, 4) AS i"));
    target->ExecSQL(QStringLiteral("INSERT INTO \"CMP_BATCH\".\"T\" (\"ID\") VALUES (9), (10)"));
    TOwned<TDifferencesStorage> storage = factory->CreateStorage(QStringLiteral("CMP_BATCH.T"), &defs);
    // These are the values the first INSERT gave rows 1 to 4. The leading 0 only holds the place
    // of the key and is not used.
    const QVariantList old = {0, 7, "7", 7.0, "2000-01-01 00:00:00", "2000-01-01", "old", QByteArray("\x07")};
    // Every value row goes in twice: as the new side of an existing row with its own key, and as
    // an added row with the key raised by 4, so key 1 returns as 5.
    for (const QVariantList& row : values) {
      TDataRepository* different = storage->GetDifferentRows();
      different->Append();
      different->SetValue(sIncludedColumnName, true);
      for (int i = 0; i < defs.Count(); ++i) {
        different->SetValue(sSourceColumnPrefix + defs.GetItem(i)->Name, row.value(i));
        // Both sides carry the same key, by which the UPDATE finds its row; the other columns get
        // the old values.
        different->SetValue(sTargetColumnPrefix + defs.GetItem(i)->Name, i == 0 ? row.value(0) : old.value(i));
      }
      different->Post();
      TDataRepository* added = storage->GetSourceOnlyRows();
      added->Append();
      added->SetValue(sIncludedColumnName, true);
      for (int i = 0; i < defs.Count(); ++i)
        added->SetValue(defs.GetItem(i)->Name, i == 0 ? QVariant(row.value(0).toInt() + 4) : row.value(i));
      added->Post();
    }
    // Only the key is filled in for the rows to delete, so the DELETE has to find them by the key
    // alone.
    for (int id : {9, 10}) {
      TDataRepository* gone = storage->GetTargetOnlyRows();
      gone->Append();
      gone->SetValue(sIncludedColumnName, true);
      gone->SetValue(QStringLiteral("ID"), id);
      gone->Post();
    }
    TDB2ExtractImp imp(nullptr, nullptr);
    TDataDifferenceTransferrer transfer(&imp);
    QStringList errors;
    transfer.OnError = [&](TDataLoader*, const QString& statement, bool&, const QString& message) {
      errors << message + QStringLiteral(" in ") + statement;
    };
    // Failed rows and warnings join the same list, so the one check for an empty list covers all
    // three kinds of report.
    transfer.OnRowError = [&](TDataDifferenceTransferrer*, const QString& message) { errors << message; };
    transfer.OnWarning = [&](TDataDifferenceTransferrer*, const QString& message) { errors << message; };
    std::vector<QString> statements;
    // Records the SQL text of what the connection runs, to count the statements afterwards.
    target->GetComponent()->OnWillExecute = [&](const QString& sql) { statements.push_back(sql); };
    transfer.TransferToConnection(storage->GetColumnDefs(), storage.get(), table, target.get());
    // The hook refers to a vector that ends with this turn of the loop, while the connection lives
    // on and runs more SQL. It must be taken off before then.
    target->GetComponent()->OnWillExecute = nullptr;
    EXPECT_EQ(errors, QStringList());
    // One statement a kind carries its rows.
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(),
                            [](const QString& sql) {
                              // Counting by the first word leaves out whatever else the connection
                              // ran. Three means that four inserts, four updates and two deletes
                              // took one statement each kind.
                              return sql.startsWith(u"INSERT") || sql.startsWith(u"UPDATE") ||
                                     sql.startsWith(u"DELETE");
                            }),
              3);
    EXPECT_EQ(ConnectionRows(target.get(), rowsOf.arg(QStringLiteral("BETWEEN 1 AND 4"))), expected);
    EXPECT_EQ(ConnectionRows(target.get(), rowsOf.arg(QStringLiteral("BETWEEN 5 AND 8"))), expected);
    // Keys 9 and 10 are gone, and no row was written beyond key 8.
    EXPECT_EQ(ConnectionRows(target.get(), rowsOf.arg(QStringLiteral("> 8"))), QStringList());
  }
  target->ExecSQL(QStringLiteral("DROP SCHEMA \"CMP_BATCH\" CASCADE"));
}

}  // namespace
