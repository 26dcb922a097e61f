// The engine's read path over SQLite gives every value exactly as the SQLite C API reads it:
// NULLs, Booleans, decimal digits, bytes, time stamps with all their fraction digits, UTF-8 text
// (bytes that are no UTF-8 kept as bytes) and a column whose storage class changes from row to row, through
// the engine query, the forward-only and the scrollable engine dataset. Rows are read into reused
// buffers, so values of varying length and kind alternate in each column, and values a reader kept
// from earlier rows must not change.

#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uRecordTextArena.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// id, then one column of each kind; "anything" has no declared type and holds whatever it is given.
const char* const kTable =
    "create table v (id integer primary key, flag boolean, amount decimal(31,8), data blob, "
    "stamp timestamp, name text, anything, score real, n integer)";

// Each row in SQL; texts of varying length and kind follow each other so reused buffers are
// written over by longer, shorter, non-ASCII and NULL values.
const char* const kRows[] = {
    "(1, null, null, null, null, null, null, null, null)",
    "(2, 1, '12345678901234567890.12345678', x'00ff10', '2024-02-29 23:59:59.123456', 'plain', 42, 0.25, 7)",
    "(3, 0, 0.30000000000000004, x'', '1999-12-31 00:00:00.000001', 'Grüße, 東京 👋', 'text now', -1.5e300, "
    "-9223372036854775808)",
    "(4, 1, '  7.50 ', zeroblob(3), '2024-01-01', '', 2.5, 3, 9223372036854775807)",
    "(5, 0, 'n/a', x'c328', '2024-01-01 12:00:00.5', cast(x'c328e282' as text), x'0001', null, 0)",
    "(6, 1, 1e20, randomblob(5000), '0001-01-01 00:00:00.999999', printf('%.6000c', 'x'), null, 1e-300, 1)",
    "(7, null, 123.4500, x'41', '2024-06-30 08:15:00.250000', 'short', '', 0.1, null)",
    "(8, 1, -0.000001, x'00', '2024-06-30 08:15:00.000000', 'ascii only', 1.0, 1.0, 2)"};

const QString kSelect = QStringLiteral("select * from v order by id");

class SQLiteEngineReadTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path;

  void SetUp() override {
    path = dir.filePath(QStringLiteral("values.db"));
    CreateSQLiteDatabase(path, QString(), QString());
    auto c = Connect();
    c->ExecSQL(QString::fromLatin1(kTable));
    for (const char* row : kRows)
      c->ExecSQL(QStringLiteral("insert into v values ") + QString::fromUtf8(row));
  }

  TOwned<TZeosConnection> Connect() {
    auto c = MakeOwned<TZeosConnection>();
    c->SetProtocol(QStringLiteral("sqlite-3"));
    c->SetDatabase(path);
    c->Connect();
    return c;
  }

  // Every row as the C API reads it, each value in the Qt type of its column's field kind
  // (columns: the engine's field kinds, in order).
  std::vector<TDataRecord> ReadDirectly(const QString& sql, const std::vector<TFieldType>& kinds) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK);
    std::vector<TDataRecord> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      TDataRecord row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) row.push_back(DirectValue(s, i, kinds.at(size_t(i))));
      rows.push_back(row);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return rows;
  }

  // Every row of kSelect as the C API reads it, each value in the kind of the dataset's field.
  std::vector<TDataRecord> ExpectedRows(TDataSet* data) {
    std::vector<TFieldType> kinds;
    for (int i = 0; i < data->FieldCount(); ++i) kinds.push_back(data->FieldDefs()[size_t(i)].DataType);
    return ReadDirectly(kSelect, kinds);
  }

  static QVariant DirectValue(sqlite3_stmt* s, int i, TFieldType kind) {
    const int storage = sqlite3_column_type(s, i);
    if (storage == SQLITE_NULL) return QVariant();
    const auto text = [&] {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return QString::fromUtf8(t, sqlite3_column_bytes(s, i));
    };
    const auto bytes = [&] {
      const auto* b = static_cast<const char*>(sqlite3_column_blob(s, i));
      return QByteArray(b, sqlite3_column_bytes(s, i));
    };
    // A value of another storage class than its column keeps what it is: a BLOB in a text or
    // decimal column its bytes, and so does text that is no UTF-8.
    const auto utf8 = [&] {
      return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                            sqlite3_column_bytes(s, i))
          .isValidUtf8();
    };
    if (storage == SQLITE_BLOB && kind != ftBlob) return bytes();
    if (storage == SQLITE_TEXT && !utf8()) return bytes();
    switch (kind) {
      case ftBoolean:
        return sqlite3_column_int64(s, i) != 0;
      case ftFloat:
        return sqlite3_column_double(s, i);
      case ftBlob:
        return bytes();
      case ftWideString:
        return text();
      case ftFMTBcd: {
        // The digits of a binary float are its shortest exact text where SQLite's own text (15
        // digits) reads back as another number.
        if (storage != SQLITE_FLOAT) return text().trimmed();
        const double d = sqlite3_column_double(s, i);
        const QString own = text();
        return own.toDouble() == d ? own : QString::number(d, 'g', QLocale::FloatingPointShortest);
      }
      default:
        switch (storage) {
          case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(s, i));
          case SQLITE_FLOAT:
            return sqlite3_column_double(s, i);
          case SQLITE_BLOB:
            return bytes();
          default:
            return text();
        }
    }
  }
};

// Same type, same NULL mark and same value (a QVariant comparison alone would let 1 equal 1.0 or
// "1", and a text marked NULL equal the same text).
void ExpectSameRow(const TDataRecord& actual, const TDataRecord& expected, int row) {
  ASSERT_EQ(actual.size(), expected.size()) << "row " << row;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].typeId(), expected[i].typeId()) << "row " << row << " column " << i;
    EXPECT_EQ(actual[i].isNull(), expected[i].isNull()) << "row " << row << " column " << i;
    EXPECT_EQ(actual[i], expected[i])
        << "row " << row << " column " << i << ": " << actual[i].toString().left(40).toStdString()
        << " != " << expected[i].toString().left(40).toStdString();
  }
}

TEST_F(SQLiteEngineReadTest, QueryReadsEveryValueAsTheCAPIDoesAndKeptValuesStay) {
  auto c = Connect();
  auto q = c->CreateQuery();
  q->SetSQL(kSelect);
  q->Open();
  ASSERT_EQ(q->GetFieldCount(), 9);
  std::vector<TFieldType> kinds;
  const std::unique_ptr<TEngCursor> cursor = c->ExecuteCursor(kSelect, nullptr);
  for (const TEngColumn& column : cursor->Columns) kinds.push_back(column.DataType);
  EXPECT_EQ(kinds, (std::vector<TFieldType>{ftLargeint, ftBoolean, ftFMTBcd, ftBlob, ftWideString,
                                            ftWideString, ftWideString, ftFloat, ftLargeint}));
  // The untyped column takes its kind from its first value, which is NULL: it reads as text.
  const std::vector<TDataRecord> expected = ReadDirectly(kSelect, kinds);
  ASSERT_EQ(expected.size(), std::size(kRows));

  std::vector<TDataRecord> kept;
  for (int row = 0; !q->GetEof(); ++row, q->Next()) {
    TDataRecord values;
    for (int i = 0; i < q->GetFieldCount(); ++i) {
      values.push_back(q->GetFieldValue(i));
      EXPECT_EQ(&q->FieldValueRef(i), &q->FieldValueRef(i));
    }
    ASSERT_LT(size_t(row), expected.size());
    ExpectSameRow(values, expected[size_t(row)], row);
    kept.push_back(values);
  }
  EXPECT_EQ(kept.size(), expected.size());
  for (size_t row = 0; row < kept.size(); ++row) ExpectSameRow(kept[row], expected[row], int(row));
}

TEST_F(SQLiteEngineReadTest, ColumnWhoseStorageClassChangesKeepsEachRowsOwnKind) {
  // Without NULL first, the untyped column is an integer column whose later rows hold text,
  // floats and bytes: each keeps its own kind.
  const QString sql = QStringLiteral("select anything from v where anything is not null order by id");
  auto c = Connect();
  auto q = c->CreateQuery();
  q->SetSQL(sql);
  q->Open();
  const std::vector<TDataRecord> expected = ReadDirectly(sql, {ftLargeint});
  std::vector<int> types;
  for (int row = 0; !q->GetEof(); ++row, q->Next()) {
    ExpectSameRow({q->FieldValueRef(0)}, expected.at(size_t(row)), row);
    types.push_back(q->FieldValueRef(0).typeId());
  }
  EXPECT_EQ(types, (std::vector<int>{QMetaType::LongLong, QMetaType::QString, QMetaType::Double,
                                     QMetaType::QByteArray, QMetaType::QString, QMetaType::Double}));
}

// An engine dataset over every row (kSelect), opened.
TOwned<TEngDataset> OpenAllRows(TZeosConnection* c, bool forwardOnly) {
  auto d = c->CreateDataset();
  d->SetSQL(kSelect);
  d->SetUniDirectional(forwardOnly);
  d->Execute(emOpen);
  return d;
}

TEST_F(SQLiteEngineReadTest, DatasetsReadEveryValueAsTheCAPIDoes) {
  auto c = Connect();
  for (const bool forwardOnly : {true, false}) {
    auto d = OpenAllRows(c.get(), forwardOnly);
    ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
    TDataSet* data = d->GetNativeDataset();
    const std::vector<TDataRecord> expected = ExpectedRows(data);
    std::vector<TDataRecord> kept;
    int row = 0;
    for (; !data->Eof(); data->Next(), ++row) {
      TDataRecord values;
      for (int i = 0; i < data->FieldCount(); ++i) values.push_back(data->Fields(i)->ValueRef());
      ASSERT_LT(size_t(row), expected.size());
      ExpectSameRow(values, expected[size_t(row)], row);
      kept.push_back(values);
    }
    EXPECT_EQ(size_t(row), expected.size()) << "forward only: " << forwardOnly;
    for (size_t r = 0; r < kept.size(); ++r) ExpectSameRow(kept[r], expected[r], int(r));
    d->Close();
  }
}

// A cursor writes every slot it is handed: each column's value in its own type over whatever the
// slot held, and NULL in slots past the columns.
TEST_F(SQLiteEngineReadTest, CursorWritesEverySlotOverWhatItHeld) {
  auto c = Connect();
  std::unique_ptr<TEngCursor> cursor = c->ExecuteCursor(
      QStringLiteral("select id, name, data, score from v where id in (1, 2) order by id"), nullptr);
  ASSERT_EQ(cursor->GetColumnCount(), 4);
  const QVariant stale[] = {QStringLiteral("stale text of some length"), QByteArray("stale"), 3.5, qint64(9)};
  TDataRecord values(stale, stale + 4);
  values.push_back(QStringLiteral("past the columns"));
  ASSERT_TRUE(cursor->Fetch(values));
  ExpectSameRow(values, {qint64(1), QVariant(), QVariant(), QVariant(), QVariant()}, 1);
  values.assign(stale, stale + 4);
  values.push_back(qint64(5));
  ASSERT_TRUE(cursor->Fetch(values));
  const TDataRecord second = {qint64(2), QStringLiteral("plain"), QByteArray("\x00\xff\x10", 3), 0.25,
                              QVariant()};
  ExpectSameRow(values, second, 2);
  EXPECT_FALSE(cursor->Fetch(values));
}

// A forward read into records of the reader's own with a text arena in use (as the comparer's
// readers take their rows) gives the same values: ASCII texts as characters of the arena, every
// other value as without one, NULL apart from empty, also over slots that held a text with a NULL
// mark, longer texts or other kinds; the arena used again for later rows.
TEST_F(SQLiteEngineReadTest, RecordsReadWithATextArenaHoldTheSameValues) {
  auto c = Connect();
  auto d = OpenAllRows(c.get(), true);
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  TDataSet* data = d->GetNativeDataset();
  const std::vector<TDataRecord> expected = ExpectedRows(data);
  ASSERT_EQ(expected.size(), std::size(kRows));
  // The dataset stands on the first row: the records take the rows after it, two at a time, each
  // pair with the arena started over.
  TRecordTextArena arena;
  const QVariant nullText(QMetaType::fromType<QString>());
  ASSERT_TRUE(nullText.isNull());
  std::vector<TDataRecord> records(2, TDataRecord(size_t(data->FieldCount()), nullText));
  records[1].assign(size_t(data->FieldCount()), QVariant(QString(7000, u'y')));
  records[1][2] = 2.5;
  size_t row = 1;
  for (bool more = true; more;) {
    arena.Clear();
    TRecordTextArena::TUse use(arena);
    for (TDataRecord& record : records) {
      more = data->ReadRecordInto(record);
      if (!more) break;
      ASSERT_LT(row, expected.size());
      ExpectSameRow(record, expected[row], int(row));
      ++row;
    }
  }
  EXPECT_EQ(row, expected.size());
  EXPECT_EQ(TRecordTextArena::Current(), nullptr);
}

}  // namespace
