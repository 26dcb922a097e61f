// The comparer reading its target ahead on a second thread, over real SQLite reads of a few
// thousand rows (several batches): a read that fails in the middle of either side raises, after
// exactly the rows a plain read classifies before it; the end of a side arrives where it lies; the
// results with and without reading ahead are the same; integer keys keep a key comparer's own
// order; a stop ends the reader. The rows written into the sets on a thread of their own: a set
// that rejects a row fails the pair with the same error and the same stored rows as when written in
// place, also when the merge meets a read error after it. Texts and bytes of every length (a long
// value before a short one, empty against NULL) reach the sets exactly as read in place, though the
// batches write each value over the storage of one read before. Each side is read on a connection
// of its own, as a comparison reads them.

#include "QStringPrinter.h"
#include "RealConnections.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

namespace {

TOwned<TEngDataset> OpenForward(TZeosConnection* connection, const QString& sql) {
  auto dataset = connection->CreateDataset();
  dataset->SetSQL(sql);
  dataset->SetUniDirectional(true);
  dataset->Execute(emOpen);
  dataset->CheckError();
  return dataset;
}

// The keys of a set, in order.
QStringList Keys(TDataRepository* rows, const QString& column) {
  QStringList keys;
  TDataSet* data = rows->GetDataSet();
  for (data->First(); !data->Eof(); data->Next()) keys.append(data->FieldByName(column)->GetAsString());
  return keys;
}

// A side's SELECT over table s or t; a read that fails when it reaches the row with the key
// failAt (SQLite raises "integer overflow" for abs() of the lowest integer), none for 0.
QString Select(const char* table, int failAt) {
  return QStringLiteral(
             "SELECT id, CASE WHEN id = %1 THEN abs(-9223372036854775807 - 1) ELSE v END AS v "
             "FROM %2 ORDER BY id")
      .arg(failAt)
      .arg(QLatin1String(table));
}

// Tables s (ids 1..5000, values "v" + id) and an empty t.
void MakeSides(TZeosConnection* c) {
  c->ExecSQL(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                     "INSERT INTO s SELECT i, 'v' || i FROM n"));
}

TEST(ComparerReadAheadTest, ErrorsAndEndsArriveWhereAPlainReadMeetsThem) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // Source ids 1..5000; the target has them up to 4200 (ending inside its second batch), with
  // changed values at 10 and 1020.
  MakeSides(c.get());
  c->ExecSQL(
      QStringLiteral("INSERT INTO t SELECT id, CASE WHEN id IN (10, 1020) THEN 'changed' ELSE v END "
                     "FROM s WHERE id <= 4200"));
  struct TCase {
    const char* What;
    int SourceFailsAt, TargetFailsAt;
    // Expected: the error's presence, different keys, identical rows, source-only rows.
    bool Raises;
    QStringList Different;
    int Identical, SourceOnly;
  };
  const TCase cases[] = {
      {"both read to their ends", 0, 0, false, {"10", "1020"}, 4198, 800},
      {"the target fails at 1000", 0, 1000, true, {"10"}, 998, 0},
      {"the target fails right after a batch", 0, 4097, true, {"10", "1020"}, 4094, 0},
      {"the source fails at 1025", 1025, 0, true, {"10", "1020"}, 1022, 0},
  };
  for (const TCase& test : cases) {
    for (const bool readAhead : {false, true}) {
      SCOPED_TRACE(std::string(test.What) + (readAhead ? ", read ahead" : ", read in place"));
      TColumnDefs defs;
      defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
      defs.Add(QStringLiteral("v"), ftWideString, QStringLiteral("v"), false, 20);
      TMemTableBasedDifferencesStorage storage(&defs);
      auto source = OpenForward(c.get(), Select("s", test.SourceFailsAt));
      auto target = OpenForward(ct.get(), Select("t", test.TargetFailsAt));
      TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
      comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
      comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
      comparer.SetRowSets(15);
      comparer.SetReadAhead(readAhead);
      QString error;
      try {
        comparer.CompareInto(&storage);
      } catch (const Exception& e) {
        error = e.Message();
      }
      EXPECT_EQ(!error.isEmpty(), test.Raises) << error.toStdString();
      if (test.Raises) {
        EXPECT_TRUE(error.contains(QStringLiteral("integer overflow"))) << error.toStdString();
      }
      EXPECT_EQ(Keys(storage.GetDifferentRows(), QStringLiteral("VG_SOURCE_id")), test.Different);
      EXPECT_EQ(storage.GetIdenticalRows()->GetRecordCount(), test.Identical);
      EXPECT_EQ(storage.GetSourceOnlyRows()->GetRecordCount(), test.SourceOnly);
      EXPECT_EQ(storage.GetTargetOnlyRows()->GetRecordCount(), 0);
    }
  }
}

TEST(ComparerReadAheadTest, AStorageErrorFailsThePairAsWhenWrittenInPlace) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // Every source row is source-only; the storage refuses the one with id 700.
  MakeSides(c.get());
  for (const int sourceFailsAt : {0, 900}) {
    QString errors[2];
    int stored[2] = {-1, -1};
    for (const bool writeBehind : {false, true}) {
      SCOPED_TRACE(std::string(writeBehind ? "written behind" : "written in place") +
                   (sourceFailsAt ? ", source fails at 900" : ""));
      TColumnDefs defs;
      defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
      defs.Add(QStringLiteral("v"), ftWideString, QStringLiteral("v"), false, 20);
      const QString file = dir.filePath(QStringLiteral("storage%1%2.db").arg(sourceFailsAt).arg(writeBehind));
      QFile(file).open(QIODevice::WriteOnly);
      TSQLiteTableBasedDifferencesStorage storage(file, QStringLiteral("t"), &defs);
      storage.GetConnection()->ExecSQL(
          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" WHEN NEW.id = 700 "
                         "BEGIN SELECT RAISE(ABORT, 'row 700 refused'); END")
              .arg(storage.GetTableName(dskSourceOnly)));
      auto source = OpenForward(c.get(), Select("s", sourceFailsAt));
      auto target = OpenForward(ct.get(), Select("t", 0));
      TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
      comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
      comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
      comparer.SetWriteBehind(writeBehind);
      storage.BeginBatch(100);
      try {
        comparer.CompareInto(&storage);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        // The message names the storage's file, one of each run.
        errors[writeBehind] = e.ClassName() + QStringLiteral(": ") + e.Message();
        errors[writeBehind].replace(file, QStringLiteral("<file>"));
      }
      storage.EndBatch();
      stored[writeBehind] = storage.GetSourceOnlyRows()->GetRecordCount();
    }
    EXPECT_TRUE(errors[0].contains(QStringLiteral("row 700 refused"))) << errors[0].toStdString();
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_GE(stored[0], 600);
  }
}

// Each value of a set's rows as its kind and its exact text or bytes, row after row: the kind as
// "bytes" or "text", or with typeNames as the variant's type name.
QStringList StoredValues(TDataRepository* rows, const QStringList& columns, bool typeNames = false) {
  QStringList values;
  TDataSet* data = rows->GetDataSet();
  for (data->First(); !data->Eof(); data->Next())
    for (const QString& column : columns) {
      const QVariant& value = data->FieldByName(column)->ValueRef();
      values.append(value.isNull() ? QStringLiteral("NULL")
                    : typeNames    ? QLatin1String(value.typeName()) + QLatin1Char(' ') + value.toString()
                    : value.typeId() == QMetaType::QByteArray
                        ? QStringLiteral("bytes ") + QString::fromLatin1(value.toByteArray().toHex())
                        : QStringLiteral("text ") + value.toString());
    }
  return values;
}

TEST(ComparerReadAheadTest, TextsAndBytesArriveExactlyAsReadInPlace) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // 40,000 rows (ten batches: the later ones are written over the storage of the first) whose texts
  // and bytes change from row to row: NULL, empty, 300 characters, non-ASCII, short; the target
  // swaps NULL and empty and drops a first character at every 7th row (texts) and every 11th
  // (bytes).
  c->ExecSQL(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT, b BLOB)"));
  c->ExecSQL(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
      "INSERT INTO s SELECT i, CASE i % 8 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN hex(zeroblob(150)) || "
      "printf('%05d', i) WHEN 3 THEN 'é€' || printf('%05d', i) WHEN 4 THEN 'v' || printf('%05d', i) "
      "WHEN 5 THEN printf('%05d', i) ELSE 'w' END, CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN x'' "
      "WHEN 2 THEN zeroblob(200) ELSE CAST('b' || printf('%05d', i) AS BLOB) END FROM n"));
  c->ExecSQL(
      QStringLiteral("CREATE TABLE t AS SELECT id, CASE WHEN id % 7 <> 0 THEN v WHEN v IS NULL THEN '' WHEN "
                     "v = '' THEN NULL "
                     "ELSE substr(v, 2) END AS v, CASE WHEN id % 11 <> 0 THEN b WHEN b IS NULL THEN x'' "
                     "WHEN length(b) = 0 THEN NULL ELSE substr(b, 2) END AS b FROM s"));
  const QStringList columns = {"VG_SOURCE_id", "VG_SOURCE_v", "VG_TARGET_v", "VG_SOURCE_b", "VG_TARGET_b"};
  QStringList different[2];
  for (const bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "read in place");
    TColumnDefs defs;
    defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
    defs.Add(QStringLiteral("v"), ftWideString, QStringLiteral("v"), false, 400);
    defs.Add(QStringLiteral("b"), ftBlob, QStringLiteral("b"), false);
    TMemTableBasedDifferencesStorage storage(&defs);
    auto source = OpenForward(c.get(), QStringLiteral("SELECT id, v, b FROM s ORDER BY id"));
    auto target = OpenForward(ct.get(), QStringLiteral("SELECT id, v, b FROM t ORDER BY id"));
    TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
    for (const char* name : {"id", "v", "b"})
      comparer.AddMapping(QLatin1String(name), QLatin1String(name),
                          QLatin1String(name) == QLatin1String("id"));
    // Only the different rows are kept: the values of the others leave the batches unshared.
    comparer.SetRowSets(drsDifferent);
    comparer.SetReadAhead(readAhead);
    comparer.CompareInto(&storage);
    // Rows at a multiple of 7 or 11: 5714 + 3636 - 519.
    EXPECT_EQ(storage.GetDifferentRows()->GetRecordCount(), 8831);
    different[readAhead] = StoredValues(storage.GetDifferentRows(), columns);
  }
  EXPECT_EQ(different[1], different[0]);
  // Each value as it was read: NULL apart from empty, every character and byte.
  const QString zeros300 = QString(300, u'0'), zeroBytes200 = QString(400, u'0');
  const std::pair<int, QStringList> rows[] = {
      {7, {"text w", "text ", "bytes 623030303037", "bytes 623030303037"}},
      {11, {"text é€00011", "text é€00011", "bytes 623030303131", "bytes 3030303131"}},
      {22, {"text w", "text w", "bytes " + zeroBytes200, "bytes " + zeroBytes200.mid(2)}},
      {33, {"text ", "text ", "bytes ", "NULL"}},
      {35, {"text é€00035", "text €00035", "bytes 623030303335", "bytes 623030303335"}},
      {42,
       {"text " + zeros300 + "00042", "text " + zeros300.mid(1) + "00042", "bytes " + zeroBytes200,
        "bytes " + zeroBytes200}},
      {44, {"text v00044", "text v00044", "NULL", "bytes "}},
      {49, {"text ", "NULL", "bytes ", "bytes "}},
      {56, {"NULL", "text ", "NULL", "NULL"}},
  };
  for (const auto& [id, values] : rows) {
    const qsizetype at = different[0].indexOf(QStringLiteral("text %1").arg(id));
    ASSERT_GE(at, 0) << id;
    EXPECT_EQ(different[0].mid(at + 1, 4), values) << id;
  }
}

// Texts longer than the blocks a batch keeps its texts in (64K characters), between short ones, in
// every set: each arrives whole, as read in place, and the block the reader took for it goes with
// the batch's next rows while the texts of later rows are read.
TEST(ComparerReadAheadTest, TextsLongerThanABatchsBlockArriveWhole) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // 6000 rows; rows 1500 and 2600 hold 80,000 and 66,001 characters. The target lacks every 400th
  // row, changes every 500th (the long ones too: a character less) and has 50 rows of its own.
  c->ExecSQL(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
      "INSERT INTO s SELECT i, CASE i WHEN 1500 THEN hex(zeroblob(40000)) WHEN 2600 THEN 'x' || "
      "hex(zeroblob(33000)) ELSE 'v' || i END FROM n"));
  c->ExecSQL(QStringLiteral(
      "CREATE TABLE t AS SELECT id, CASE WHEN id % 500 = 0 THEN substr(v, 2) ELSE v END AS v FROM s "
      "WHERE id % 400 <> 0 UNION ALL SELECT 6000 + id, 'new ' || id FROM s WHERE id <= 50"));
  const QStringList columns = {"id", "v"}, differentColumns = {"VG_SOURCE_id", "VG_SOURCE_v", "VG_TARGET_v"};
  QStringList stored[2];
  for (const bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "read in place");
    TColumnDefs defs;
    defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
    defs.Add(QStringLiteral("v"), ftWideMemo, QStringLiteral("v"), false);
    TMemTableBasedDifferencesStorage storage(&defs);
    auto source = OpenForward(c.get(), QStringLiteral("SELECT id, v FROM s ORDER BY id"));
    auto target = OpenForward(ct.get(), QStringLiteral("SELECT id, v FROM t ORDER BY id"));
    TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
    comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
    comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
    comparer.SetRowSets(15);
    comparer.SetReadAhead(readAhead);
    comparer.CompareInto(&storage);
    // 15 rows gone (every 400th), 9 changed and not gone (every 500th but not every 2000th).
    EXPECT_EQ(storage.GetSourceOnlyRows()->GetRecordCount(), 15);
    EXPECT_EQ(storage.GetTargetOnlyRows()->GetRecordCount(), 50);
    EXPECT_EQ(storage.GetDifferentRows()->GetRecordCount(), 9);
    EXPECT_EQ(storage.GetIdenticalRows()->GetRecordCount(), 6000 - 15 - 9);
    stored[readAhead] = StoredValues(storage.GetDifferentRows(), differentColumns) +
                        StoredValues(storage.GetSourceOnlyRows(), columns) +
                        StoredValues(storage.GetTargetOnlyRows(), columns) +
                        StoredValues(storage.GetIdenticalRows(), columns);
  }
  EXPECT_EQ(stored[1], stored[0]);
  const qsizetype at1500 = stored[0].indexOf(QStringLiteral("text 1500"));
  ASSERT_GE(at1500, 0);
  EXPECT_EQ(stored[0][at1500 + 1], QStringLiteral("text ") + QString(80000, u'0'));
  EXPECT_EQ(stored[0][at1500 + 2], QStringLiteral("text ") + QString(79999, u'0'));
  const qsizetype at2600 = stored[0].indexOf(QStringLiteral("text 2600"));
  ASSERT_GE(at2600, 0);
  EXPECT_EQ(stored[0][at2600 + 1], QStringLiteral("text x") + QString(66000, u'0'));
  EXPECT_EQ(stored[0].indexOf(QStringLiteral("text 2601")), at2600 + 2);
  EXPECT_EQ(stored[0][at2600 + 3], QStringLiteral("text v2601"));
}

// Rows of a few hundred kilobytes end the readers' and the writer's batches at their byte budgets
// long before their row counts, and a row larger than a side's whole queue budget (9 million
// characters) still passes, alone: neither the reader waiting for room nor the merge waiting for
// rows holds up the other, and every row arrives as read in place.
TEST(ComparerReadAheadTest, RowsWiderThanTheByteBudgetsPassWhole) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // 400 rows: every third one holds 300,006 characters or so, row 200 nine million; the target
  // changes every seventh row (a character more) and row 200 (a character less). Every sixth row's
  // text is not ASCII: the driver gives it storage of its own, which a batch done with lets go of,
  // where an ASCII text lies in the batch's arena.
  c->ExecSQL(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
      "INSERT INTO s SELECT i, CASE WHEN i = 200 THEN hex(zeroblob(4500000)) WHEN i % 3 = 0 THEN "
      "hex(zeroblob(150000)) || CASE WHEN i % 6 = 0 THEN 'é' ELSE '' END || i ELSE 'v' || i END FROM n"));
  c->ExecSQL(QStringLiteral(
      "CREATE TABLE t AS SELECT id, CASE WHEN id = 200 THEN substr(v, 2) WHEN id % 7 = 0 THEN v || 'x' "
      "ELSE v END AS v FROM s"));
  for (const bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "read in place");
    TColumnDefs defs;
    defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
    defs.Add(QStringLiteral("v"), ftWideMemo, QStringLiteral("v"), false);
    TMemTableBasedDifferencesStorage storage(&defs);
    auto source = OpenForward(c.get(), QStringLiteral("SELECT id, v FROM s ORDER BY id"));
    auto target = OpenForward(ct.get(), QStringLiteral("SELECT id, v FROM t ORDER BY id"));
    TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
    comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
    comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
    comparer.SetRowSets(15);
    comparer.SetReadAhead(readAhead);
    comparer.CompareInto(&storage);
    EXPECT_EQ(storage.GetDifferentRows()->GetRecordCount(), 57 + 1);
    EXPECT_EQ(storage.GetIdenticalRows()->GetRecordCount(), 400 - 58);
    TDataSet* different = storage.GetDifferentRows()->GetDataSet();
    int wide = 0;
    for (different->First(); !different->Eof(); different->Next()) {
      const qint64 id = different->FieldByName(QStringLiteral("VG_SOURCE_id"))->GetAsLargeInt();
      const QString source = different->FieldByName(QStringLiteral("VG_SOURCE_v"))->GetAsString();
      const QString target = different->FieldByName(QStringLiteral("VG_TARGET_v"))->GetAsString();
      if (id == 200) {
        EXPECT_EQ(source.size(), 9000000);
        EXPECT_EQ(target, source.mid(1));
      } else {
        EXPECT_EQ(target, source + u'x') << id;
      }
      wide += source.size() > 300000 ? 1 : 0;
    }
    // Every 21st row is wide and changed, and row 200.
    EXPECT_EQ(wide, 19 + 1);
  }
}

// The reader hands a unidirectional side's rows over whole, as the driver wrote them: numbers of
// every size, floats, decimals, date-times, Booleans and NULLs arrive
// exactly as read in place, also where the SELECT holds a column that is not mapped and the
// mapping takes the columns in another order than the SELECT.
TEST(ComparerReadAheadTest, ValuesOfEveryKindArriveExactlyAsReadInPlace) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // 10,000 rows (three batches); every kind takes a NULL at some rows.
  c->ExecSQL(
      QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, big BIGINT, r REAL, d DECIMAL(38,9), "
                     "ts TIMESTAMP, f BOOLEAN, unmapped TEXT)"));
  c->ExecSQL(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
      "INSERT INTO s SELECT i, CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN 9223372036854775807 - i "
      "WHEN 2 THEN -9223372036854775807 + i ELSE i * 1000003 END, "
      "CASE i % 6 WHEN 0 THEN NULL WHEN 1 THEN 0.1 * i WHEN 2 THEN 1e300 / i ELSE -1.0 / 3 END, "
      "CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN '12345678901234567890123456789.' || printf('%09d', i) "
      "ELSE '-0.' || printf('%09d', i) END, "
      "CASE i % 3 WHEN 0 THEN NULL ELSE '2024-02-29 23:59:59.' || printf('%06d', i) END, "
      "CASE i % 7 WHEN 0 THEN NULL ELSE i % 2 END, 'not mapped ' || i FROM n"));
  c->ExecSQL(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, big BIGINT, r REAL, d DECIMAL(38,9), "
                     "ts TIMESTAMP, f BOOLEAN, unmapped TEXT)"));
  const QStringList columns = {"ts", "id", "d", "f", "r", "big"};
  QStringList sourceOnly[2];
  for (const bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "read in place");
    TColumnDefs defs;
    for (const QString& column : columns)
      defs.Add(column, column == QLatin1String("id") ? ftLargeint : ftUnknown, column,
               column == QLatin1String("id"));
    TMemTableBasedDifferencesStorage storage(&defs);
    auto source =
        OpenForward(c.get(), QStringLiteral("SELECT unmapped, id, big, r, d, ts, f FROM s ORDER BY id"));
    auto target =
        OpenForward(ct.get(), QStringLiteral("SELECT unmapped, id, big, r, d, ts, f FROM t ORDER BY id"));
    TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
    comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
    for (const QString& column : columns)
      if (column != QLatin1String("id")) comparer.AddMapping(column, column, false);
    comparer.SetReadAhead(readAhead);
    comparer.CompareInto(&storage);
    EXPECT_EQ(storage.GetSourceOnlyRows()->GetRecordCount(), 10000);
    sourceOnly[readAhead] = StoredValues(storage.GetSourceOnlyRows(), columns, true);
  }
  EXPECT_EQ(sourceOnly[1], sourceOnly[0]);
  // Rows 1 and 2 as read: the largest integers, a float's every digit, the microseconds of a
  // date-time (SQLite keeps the decimals as floats: they compare above, as read).
  ASSERT_EQ(sourceOnly[0].size(), 60000);
  const QStringList first = sourceOnly[0].mid(0, 6), second = sourceOnly[0].mid(6, 6);
  EXPECT_EQ(first[1], QStringLiteral("qlonglong 1"));
  EXPECT_TRUE(first[0].contains(QStringLiteral("23:59:59.000001"))) << first[0].toStdString();
  EXPECT_TRUE(first[4].endsWith(QStringLiteral(" 0.1"))) << first[4].toStdString();
  EXPECT_TRUE(first[5].endsWith(QStringLiteral(" 9223372036854775806"))) << first[5].toStdString();
  EXPECT_TRUE(second[4].endsWith(QStringLiteral(" 5e+299"))) << second[4].toStdString();
  EXPECT_TRUE(second[5].endsWith(QStringLiteral(" -9223372036854775805"))) << second[5].toStdString();
}

// Text keys over many batches (the reader fills the first ones again while the merge goes on):
// each key is checked against the one before it, also where that one lies in a batch the reader
// has already filled anew, and an order error names both keys as read.
TEST(ComparerReadAheadTest, TextKeysAreCheckedAcrossBatchesTheReaderFillsAgain) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  // 40,000 rows keyed 'k000001' up; the target's value differs at every 1000th row.
  c->ExecSQL(QStringLiteral("CREATE TABLE s (pos INTEGER PRIMARY KEY, k TEXT, v TEXT)"));
  c->ExecSQL(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                     "INSERT INTO s SELECT i, printf('k%06d', i), 'value ' || i FROM n"));
  struct TCase {
    const char* What;
    // The target rows at these positions (the first row of the 7th batch and the one before it)
    // trade places; 0 for none.
    int SwapAt;
    QString Error;
  };
  const TCase cases[] = {
      {"in order", 0, QString()},
      {"out of order at a batch's first row", 6 * 4096,
       QStringLiteral(
           "Pair s -> t: the target rows are not in key order: key (k024576) follows key (k024577)")},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.What);
    c->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS t"));
    c->ExecSQL(
        QStringLiteral("CREATE TABLE t AS SELECT CASE pos WHEN %1 THEN %1 + 1 WHEN %1 + 1 THEN %1 ELSE "
                       "pos END AS pos, k, CASE WHEN pos % 1000 = 0 THEN 'changed' ELSE v END AS v "
                       "FROM s")
            .arg(test.SwapAt));
    TColumnDefs defs;
    defs.Add(QStringLiteral("k"), ftWideString, QStringLiteral("k"), true, 10);
    defs.Add(QStringLiteral("v"), ftWideString, QStringLiteral("v"), false, 20);
    TMemTableBasedDifferencesStorage storage(&defs);
    auto source = OpenForward(c.get(), QStringLiteral("SELECT k, v FROM s ORDER BY pos"));
    auto target = OpenForward(ct.get(), QStringLiteral("SELECT k, v FROM t ORDER BY pos"));
    TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
    comparer.AddMapping(QStringLiteral("k"), QStringLiteral("k"), true);
    comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
    comparer.SetPairName(QStringLiteral("s -> t"));
    QString error;
    try {
      comparer.CompareInto(&storage);
    } catch (const EKeyOrderError& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, test.Error);
    // The different rows classified before any error, keys and values as read.
    const int different = test.SwapAt ? 24 : 40;
    ASSERT_EQ(storage.GetDifferentRows()->GetRecordCount(), different);
    const QStringList stored = StoredValues(storage.GetDifferentRows(),
                                            {"VG_SOURCE_k", "VG_TARGET_k", "VG_SOURCE_v", "VG_TARGET_v"});
    EXPECT_EQ(stored.mid(4 * (different - 1)),
              (QStringList{QStringLiteral("text k%1").arg(different * 1000, 6, 10, QLatin1Char('0')),
                           QStringLiteral("text k%1").arg(different * 1000, 6, 10, QLatin1Char('0')),
                           QStringLiteral("text value %1").arg(different * 1000), "text changed"}));
    // Before the swapped rows the target's next key is k024577: the source's k024576 is taken as missing.
    EXPECT_EQ(storage.GetSourceOnlyRows()->GetRecordCount(), test.SwapAt ? 1 : 0);
    EXPECT_EQ(storage.GetTargetOnlyRows()->GetRecordCount(), 0);
  }
}

// A key comparer that orders the other way round: the comparer takes its order for integer keys
// too, where the default order takes a short way.
class TDescendingComparer : public TFieldValuesComparer {
  VG_CLASS(TDescendingComparer, TFieldValuesComparer)
 public:
  int CompareValues(TFieldType sourceType, const QVariant& source, TFieldType targetType,
                    const QVariant& target) override {
    return -TFieldValuesComparer::CompareValues(sourceType, source, targetType, target);
  }
};

TEST(ComparerReadAheadTest, IntegerKeysFollowTheKeyComparersOrder) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  c->ExecSQL(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(QStringLiteral("INSERT INTO s VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
  c->ExecSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(QStringLiteral("INSERT INTO t VALUES (2, 'b'), (3, 'x'), (4, 'd')"));
  for (const bool descendingComparer : {false, true}) {
    SCOPED_TRACE(descendingComparer ? "descending comparer" : "default comparer");
    TColumnDefs defs;
    defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
    defs.Add(QStringLiteral("v"), ftWideString, QStringLiteral("v"), false, 20);
    TMemTableBasedDifferencesStorage storage(&defs);
    // Both sides in descending key order.
    auto source = OpenForward(c.get(), QStringLiteral("SELECT id, v FROM s ORDER BY id DESC"));
    auto target = OpenForward(ct.get(), QStringLiteral("SELECT id, v FROM t ORDER BY id DESC"));
    TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset(),
                                  descendingComparer ? TFieldValuesComparerClass::Of<TDescendingComparer>()
                                                     : TFieldValuesComparerClass());
    comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
    comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
    comparer.SetPairName(QStringLiteral("s -> t"));
    try {
      comparer.CompareInto(&storage);
      EXPECT_TRUE(descendingComparer) << "keys going down passed";
    } catch (const EKeyOrderError& e) {
      EXPECT_FALSE(descendingComparer) << e.Message().toStdString();
      EXPECT_EQ(e.Message(),
                QStringLiteral("Pair s -> t: the source rows are not in key order: key (2) follows key (3)"));
    }
    if (descendingComparer) {
      EXPECT_EQ(Keys(storage.GetSourceOnlyRows(), QStringLiteral("id")), QStringList{"1"});
      EXPECT_EQ(Keys(storage.GetTargetOnlyRows(), QStringLiteral("id")), QStringList{"4"});
      EXPECT_EQ(Keys(storage.GetDifferentRows(), QStringLiteral("VG_SOURCE_id")), QStringList{"3"});
    }
  }
}

// A stop asked for by the progress handler ends the merge and the reader: the datasets may go at
// once (the sanitizers see a reader that still ran).
TEST(ComparerReadAheadTest, AStopEndsTheReaderToo) {
  QTemporaryDir dir;
  auto c = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  auto ct = ConnectSQLiteFile(dir.filePath(QStringLiteral("sides.db")));
  c->ExecSQL(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, v TEXT)"));
  c->ExecSQL(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                     "INSERT INTO s SELECT i, 'v' || i FROM n"));
  TColumnDefs defs;
  defs.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("id"), true);
  defs.Add(QStringLiteral("v"), ftWideString, QStringLiteral("v"), false, 20);
  TMemTableBasedDifferencesStorage storage(&defs);
  auto source = OpenForward(c.get(), QStringLiteral("SELECT id, v FROM s ORDER BY id"));
  auto target = OpenForward(ct.get(), QStringLiteral("SELECT id, v FROM s ORDER BY id"));
  TDatasetDataComparer comparer(source->GetNativeDataset(), target->GetNativeDataset());
  comparer.AddMapping(QStringLiteral("id"), QStringLiteral("id"), true);
  comparer.AddMapping(QStringLiteral("v"), QStringLiteral("v"), false);
  comparer.SetRowSets(15);
  int reports = 0;
  comparer.OnProgress = [&](TDatasetDataComparer*, int, bool& stop) { stop = ++reports == 700; };
  comparer.CompareInto(&storage);
  EXPECT_EQ(reports, 700);
  EXPECT_EQ(storage.GetIdenticalRows()->GetRecordCount(), 700);
  target.reset();
  source.reset();
}

}  // namespace
