// Bulk loading into the PostgreSQL test server: the COPY command's text, the strategy streaming a
// prepared CSV file (NULL apart from the empty text, quotes, line breaks inside values, a missing
// file, a server error), and the row-by-row loader with every column kind over several batches,
// equal to the source value by value, naming the row at fault when the server refuses one.

#include "PgScratchSchema.h"

#include "PgBulkInsert.h"
#include "PgExtractImp.h"
#include "PgSQLClassManager.h"
#include "uDataExtractor.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uExtractSource.h"
#include "uPgSQLConnection.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

QString Command(const QStringList& columns, const QString& table, const QString& source) {
  TPgBulkInsertCommandGenerator generator(columns, table, source, QString());
  return generator.GetCommand();
}

TEST(PgBulkInsertCommandTest, CopyTextBySource) {
  EXPECT_EQ(Command({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("s.t"), QStringLiteral("stdin")),
            QStringLiteral("COPY s.t (a,\r\nb)  FROM stdin  DELIMITER ';'  NULL AS  ''  CSV;"));
  EXPECT_EQ(Command({QStringLiteral("a")}, QStringLiteral("t"), QStringLiteral("C:\\data\\t.csv")),
            QStringLiteral("COPY t (a)  FROM 'C:/data/t.csv'  DELIMITER ';'  NULL AS  ''  CSV;"));
  // A quote in the path cannot end the literal early.
  EXPECT_EQ(Command({QStringLiteral("a")}, QStringLiteral("t"), QStringLiteral("/tmp/o'k.csv")),
            QStringLiteral("COPY t (a)  FROM '/tmp/o''k.csv'  DELIMITER ';'  NULL AS  ''  CSV;"));
}

TEST(PgBulkInsertCommandTest, TextFormatFields) {
  struct Case {
    QVariant Value;
    QByteArray Field;
  };
  const Case cases[] = {
      {QVariant(), "\\N"},
      // A text is a value, even a null QString: NULL is the null QVariant alone.
      {QString(), ""},
      {QStringLiteral("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e"},
      {QStringLiteral("\\N"), "\\\\N"},
      {QByteArray("\x00\xff\\", 3), "\\\\x00ff5c"},
      {true, "t"},
      {0.1, "0.1"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {std::nan(""), "NaN"},
      {QVariant::fromValue(1.1f), "1.1"},
      {qint64(-9223372036854775807LL - 1), "-9223372036854775808"},
      {QDate(1, 1, 1), "0001-01-01"},
      {QDateTime(QDate(2024, 2, 29), QTime(13, 45, 1, 123), QTimeZone(-5400)),
       "2024-02-29 13:45:01.123-01:30"},
      {QDateTime(QDate(2024, 2, 29), QTime(13, 45), QTimeZone::utc()),
       "2024-02-29 13:45:00.000+00:00"},
      {QDateTime(QDate(1850, 1, 1), QTime(0, 0), QTimeZone(3600 + 59)), "1850-01-01 00:00:00.000+01:00:59"},
  };
  for (const Case& c : cases) {
    QByteArray field;
    TPgBulkRowInserter::AppendField(field, c.Value);
    EXPECT_EQ(field, c.Field) << c.Value.toString().toStdString();
  }
  // An array given as a list has no text of its own: refused, never written as an empty text.
  QByteArray field;
  EXPECT_THROW(TPgBulkRowInserter::AppendField(field, QStringList{QStringLiteral("a"), QStringLiteral("b")}),
               EBulkInsertError);
  EXPECT_THROW(TPgBulkRowInserter::AppendField(field, QVariantList{1, 2}), EBulkInsertError);
}

TEST(PgBulkInsertCommandTest, CopyErrorLine) {
  EXPECT_EQ(PgCopyMessageLine(QStringLiteral("SQL Error: invalid input syntax for type integer: \"x\"\n"
                                             "COPY kinds, line 17, column i: \"x\"")),
            17);
  EXPECT_EQ(PgCopyMessageLine(QStringLiteral("SQL Error: duplicate key")), 0);
}

const char* const KindsTable =
    "CREATE TABLE xb_bulk.%1 (id integer PRIMARY KEY, s smallint, b bigint, d numeric(38,12), r real, "
    "f double precision, m money, ok boolean, t text, v varchar(20), c char(3), dt date, tm time, "
    "ts timestamp, tz timestamptz, iv interval, bin bytea, j jsonb, u uuid, a integer[], ip inet);";

// Rows of every kind with the awkward values first: extremes, NULLs, empty texts, separators,
// backslashes and quotes, zero bytes, microseconds.
const char* const KindsRows =
    "INSERT INTO xb_bulk.src SELECT n, "
    "CASE WHEN n % 7 = 0 THEN NULL ELSE (n % 65536) - 32768 END, "
    "CASE n WHEN 1 THEN 9223372036854775807 WHEN 2 THEN -9223372036854775808 ELSE n::bigint * 1000003 END, "
    "CASE n WHEN 1 THEN 12345678901234567890.123456789012 ELSE n / 7.0 END, "
    "CASE n WHEN 1 THEN 3.4028235e38 WHEN 2 THEN 'NaN' WHEN 3 THEN '-Infinity' ELSE n / 3.0 END, "
    "CASE n WHEN 1 THEN 1.7976931348623157e308 WHEN 2 THEN 5e-324 ELSE n / 3.0 END, "
    "n * 0.01, n % 2 = 0, "
    "CASE n WHEN 1 THEN E'line\\nbreak\\r\\ttab \\\\ back ''q'' \"dq\" ; € 𝄞' WHEN 2 THEN '' "
    "WHEN 3 THEN E'\\\\N' ELSE 'text ' || n END, "
    "CASE WHEN n % 5 = 0 THEN '' ELSE 'v' || n END, 'ab', "
    "date '0001-01-01' + n, time '00:00:00.000001' + n * interval '1.000001 second', "
    "timestamp '1900-01-01 00:00:00.000001' + n * interval '1 minute 0.000007 second', "
    "timestamptz '2024-06-30 12:00:00.5+02' + n * interval '1 hour', n * interval '1 day 1.5 second', "
    "CASE n WHEN 1 THEN '\\x00ff275c0d0a09'::bytea WHEN 2 THEN ''::bytea ELSE int4send(n) END, "
    "('{\"n\": ' || n || ', \"s\": \"a;b\\\\\\\\c\"}')::jsonb, md5(n::text)::uuid, ARRAY[n, NULL, -n], "
    "('10.0.' || (n % 256) || '.1')::inet "
    "FROM generate_series(1, %1) AS g(n);";

class PgBulkInsertTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("xb_bulk"), QStringLiteral("CREATE SCHEMA xb_bulk;"));
  }
  TPgConnection* Connection() { return static_cast<TPgConnection*>(Database->GetHost()->GetConnection()); }
  QString TempFile(const QByteArray& content) {
    const QString name = FDir.filePath(QStringLiteral("data%1.csv").arg(++FFiles));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return name;
  }
  // Every row of the table as text, in key order.
  QStringList Table(const QString& table) {
    return Rows(QStringLiteral("SELECT k::text AS r FROM xb_bulk.%1 k ORDER BY 1").arg(table), {QStringLiteral("r")});
  }

 private:
  QTemporaryDir FDir;
  int FFiles = 0;
};

TEST_F(PgBulkInsertTest, StrategyLoadsCsvFile) {
  Exec(QStringLiteral("CREATE TABLE xb_bulk.t (id integer, txt text, n numeric(20,6));"));
  const QString file =
      TempFile("1;\"a;b\";1.5\r\n2;;\r\n3;\"\";-0.000001\r\n4;\"say \"\"hi\"\"\r\nnext line\";99999999999999.999999\r\n");
  TPgExecuteBulkInsertCommandStrategy strategy(Connection());
  strategy.Execute({QStringLiteral("id"), QStringLiteral("txt"), QStringLiteral("n")}, QStringLiteral("xb_bulk.t"),
                   QStringLiteral("UTF8"), file);
  EXPECT_EQ(Table(QStringLiteral("t")),
            (QStringList{QStringLiteral("(1,a;b,1.500000)"), QStringLiteral("(2,,)"),
                         QStringLiteral("(3,\"\",-0.000001)"),
                         QStringLiteral("(4,\"say \"\"hi\"\"\r\nnext line\",99999999999999.999999)")}));
  // An empty file sends the statement and the end of the copy, and no rows.
  strategy.Execute({QStringLiteral("id")}, QStringLiteral("xb_bulk.t"), QString(), TempFile(QByteArray()));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM xb_bulk.t")), QStringLiteral("4"));
  // A text as the data extractor writes it for this file (the import's bulk load) arrives unchanged.
  const QString tricky = QStringLiteral("say \"hi\"; C:\\dir\\ \"\"");
  strategy.Execute({QStringLiteral("id"), QStringLiteral("txt")}, QStringLiteral("xb_bulk.t"), QStringLiteral("UTF8"),
                   TempFile(("5;" + TPgExtractImp(nullptr, nullptr).FormatBulkMemo(tricky) + "\r\n").toUtf8()));
  EXPECT_EQ(Value(QStringLiteral("SELECT txt FROM xb_bulk.t WHERE id = 5")), tricky);
}

TEST_F(PgBulkInsertTest, StrategyFailures) {
  Exec(QStringLiteral("CREATE TABLE xb_bulk.t (id integer PRIMARY KEY);"));
  TPgExecuteBulkInsertCommandStrategy strategy(Connection());
  // A missing file fails before anything reaches the server.
  EXPECT_THROW(strategy.Execute({QStringLiteral("id")}, QStringLiteral("xb_bulk.t"), QString(),
                                QStringLiteral("/nonexistent/xb.csv")),
               EBulkInsertError);
  // A refused row loads nothing, and the connection works on.
  try {
    strategy.Execute({QStringLiteral("id")}, QStringLiteral("xb_bulk.t"), QString(), TempFile("1\r\n2\r\nx\r\n"));
    ADD_FAILURE() << "the bad row was loaded";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("line 3"))) << e.Message().toStdString();
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM xb_bulk.t")), QStringLiteral("0"));
  // A client character set the driver cannot decode is refused, and the session keeps UTF8.
  EXPECT_THROW(strategy.Execute({QStringLiteral("id")}, QStringLiteral("xb_bulk.t"), QStringLiteral("LATIN1"),
                                TempFile("1\r\n")),
               Exception);
  EXPECT_EQ(Value(QStringLiteral("SHOW client_encoding")), QStringLiteral("UTF8"));
}

// The source's rows read as the loader gets them from an import (texts, bytea as bytes), loaded
// in batches of a few kilobytes, then compared with the source in both directions.
TEST_F(PgBulkInsertTest, RowsOfEveryKindEqualTheSource) {
  const int rows = qEnvironmentVariableIntValue("DB2PCP_BULK_ROWS") > 0 ? qEnvironmentVariableIntValue("DB2PCP_BULK_ROWS")
                                                                          : 20000;
  Exec(QString::fromLatin1(KindsTable).arg(QStringLiteral("src")) +
       QString::fromLatin1(KindsTable).arg(QStringLiteral("dst")) + QString::fromUtf8(KindsRows).arg(rows));
  const QStringList columns = {"id", "s", "b", "d", "r", "f", "m", "ok", "t", "v", "c",
                               "dt", "tm", "ts", "tz", "iv", "bin", "j", "u", "a", "ip"};
  auto inserter = GetClassManager()->ClassMethods()->CreateBulkRowInserter(Connection());
  ASSERT_TRUE(inserter);
  // Small batches: many COPY statements, rows split at every possible place.
  TPgBulkRowInserter batches(Connection(), 64 * 1024);
  batches.Open(QStringLiteral("xb_bulk.dst"), columns);
  QStringList select;
  for (const QString& c : columns)
    select << (c == u"bin" ? QStringLiteral("encode(bin, 'hex') AS bin") : QStringLiteral("%1::text AS %1").arg(c));
  Database->GetHost()->QueryForEach(
      QStringLiteral("SELECT %1 FROM xb_bulk.src ORDER BY id").arg(select.join(u',')), 0, [&](TEngQuery* query, int) {
        QVariantList values;
        for (const QString& c : columns) {
          if (query->FieldIsNullByName(c))
            values << QVariant();
          else if (c == u"bin")
            values << QByteArray::fromHex(query->GetString(c).toLatin1());
          else
            values << query->GetString(c);
        }
        batches.AddRow(values);
      });
  EXPECT_EQ(batches.Finish(), rows);
  const QString diff = QStringLiteral(
      "SELECT count(*) FROM (SELECT %1 FROM xb_bulk.%2 EXCEPT ALL SELECT %1 FROM xb_bulk.%3) AS d");
  QStringList all = columns;
  all.replaceInStrings(QStringLiteral("j"), QStringLiteral("j::text"));
  const QString list = all.join(u',');
  EXPECT_EQ(Value(diff.arg(list, QStringLiteral("src"), QStringLiteral("dst"))), QStringLiteral("0"));
  EXPECT_EQ(Value(diff.arg(list, QStringLiteral("dst"), QStringLiteral("src"))), QStringLiteral("0"));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM xb_bulk.dst")), QString::number(rows));
  // Spot check of the awkward values as the server shows them.
  EXPECT_EQ(Value(QStringLiteral("SELECT t FROM xb_bulk.dst WHERE id = 1")).toStdString(),
            QStringLiteral("line\nbreak\r\ttab \\ back 'q' \"dq\" ; € 𝄞").toStdString());
  EXPECT_EQ(Value(QStringLiteral("SELECT t FROM xb_bulk.dst WHERE id = 3")), QStringLiteral("\\N"));
  EXPECT_EQ(Value(QStringLiteral("SELECT encode(bin, 'hex') FROM xb_bulk.dst WHERE id = 1")),
            QStringLiteral("00ff275c0d0a09"));
}

// A date-time goes with its offset, a local one with the client's: a timestamptz column holds the
// same instant whatever zone the session reads in, and a timestamp column the wall-clock time.
// A local one went without, so the session's zone read it as its own time.
TEST_F(PgBulkInsertTest, DateTimesArriveAsTheSameInstants) {
  Exec(QStringLiteral("CREATE TABLE xb_bulk.at (id integer PRIMARY KEY, tz timestamptz, ts timestamp);"));
  // A session zone other than the client's.
  const bool tokyo = QTimeZone::systemTimeZoneId() == "Asia/Tokyo";
  Exec(QStringLiteral("SET TimeZone = '%1';").arg(QLatin1String(tokyo ? "America/New_York" : "Asia/Tokyo")));
  const QList<QDateTime> values = {
      QDateTime(QDate(2024, 1, 15), QTime(10, 0, 0, 250)),  // local
      QDateTime(QDate(2024, 7, 1), QTime(23, 30), QTimeZone::utc()),
      QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59, 999), QTimeZone(5 * 3600 + 1800)),
      QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone("Europe/Berlin")),
  };
  TPgBulkRowInserter inserter(Connection());
  inserter.Open(QStringLiteral("xb_bulk.at"),
                {QStringLiteral("id"), QStringLiteral("tz"), QStringLiteral("ts")});
  QStringList want;
  for (int i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(values[i].isValid()) << i;
    inserter.AddRow({i, values[i], values[i]});
    want << QStringLiteral("%1 %2 %3")
                .arg(i)
                .arg(values[i].toMSecsSinceEpoch())
                .arg(values[i].toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
  }
  EXPECT_EQ(inserter.Finish(), values.size());
  EXPECT_EQ(Rows(QStringLiteral("SELECT id || ' ' || (extract(epoch FROM tz) * 1000)::bigint || ' ' || "
                                "to_char(ts, 'YYYY-MM-DD HH24:MI:SS.MS') AS r FROM xb_bulk.at ORDER BY id"),
                 {QStringLiteral("r")})
                .join(u'\n')
                .toStdString(),
            want.join(u'\n').toStdString());
}

TEST_F(PgBulkInsertTest, RowsNameTheRowAtFault) {
  Exec(QStringLiteral("CREATE TABLE xb_bulk.t (id integer PRIMARY KEY, txt text NOT NULL);"));
  struct Case {
    qint64 BatchBytes;
    int BadRow;
    QVariantList Bad;
  };
  const Case cases[] = {
      {1 << 20, 3, {QStringLiteral("x"), QStringLiteral("t")}},  // a value the column cannot read
      {12, 5, {QStringLiteral("5"), QVariant()}},              // NULL in a NOT NULL column, in a later batch
      {1 << 20, 4, {QStringLiteral("1"), QStringLiteral("dup")}},  // a key loaded earlier in the same batch
  };
  for (const Case& c : cases) {
    Exec(QStringLiteral("TRUNCATE xb_bulk.t;"));
    TPgBulkRowInserter inserter(Connection(), c.BatchBytes);
    inserter.Open(QStringLiteral("xb_bulk.t"), {QStringLiteral("id"), QStringLiteral("txt")});
    try {
      for (int row = 1; row <= 6; ++row)
        inserter.AddRow(row == c.BadRow ? c.Bad : QVariantList{QString::number(row), QStringLiteral("ok")});
      inserter.Finish();
      ADD_FAILURE() << "row " << c.BadRow << " was accepted";
    } catch (const EBulkInsertRowError& e) {
      EXPECT_EQ(e.GetRow(), c.BadRow) << e.Message().toStdString();
    }
  }
  // A row with a value too few is refused before it is sent.
  TPgBulkRowInserter inserter(Connection());
  inserter.Open(QStringLiteral("xb_bulk.t"), {QStringLiteral("id"), QStringLiteral("txt")});
  EXPECT_THROW(inserter.AddRow({QStringLiteral("1")}), EBulkInsertRowError);
}

}  // namespace

// The data file of a bulk import into PostgreSQL, written by the data extractor from a dataset of
// the source rows (each field with its own type) and loaded by the strategy: every value arrives,
// the infinities, NaN and negative zero of floats and numerics included.
TEST_F(PgBulkInsertTest, ADataFileOfEveryKindLoadsEqualToTheSource) {
  Exec(QString::fromLatin1(KindsTable).arg(QStringLiteral("src")) +
       QString::fromLatin1(KindsTable).arg(QStringLiteral("dst")) + QString::fromUtf8(KindsRows).arg(40) +
       QStringLiteral("UPDATE xb_bulk.src SET f = CASE id WHEN 4 THEN '-0' WHEN 5 THEN 'NaN' WHEN 6 THEN "
                      "'Infinity' ELSE f END, r = CASE id WHEN 4 THEN '-0' ELSE r END, "
                      "d = CASE id WHEN 5 THEN 'NaN' ELSE d END WHERE id IN (4, 5, 6);"));
  const QStringList columns = {"id", "s",  "b",  "d",  "r",  "f",   "m", "ok", "t", "v", "c",
                               "dt", "tm", "ts", "tz", "iv", "bin", "j", "u",  "a", "ip"};
  TOwned<TEngDataset> dataset = Database->GetHost()->GetConnection()->CreateDataset();
  dataset->SetSQL(QStringLiteral("SELECT %1 FROM xb_bulk.src ORDER BY id").arg(columns.join(u',')));
  dataset->Open();
  dataset->CheckError();
  TDatasetExtractSource source(dataset.get());
  for (int i = 0; i < dataset->GetFieldCount(); ++i)
    source.AddColumn(dataset->GetField(i)->FieldName(), dataset->GetField(i)->DataType(),
                     dataset->GetField(i)->FieldName(), false);
  TPgExtractImp generator(nullptr, nullptr);
  TBulkInsertDataExtractor extractor(&generator, nullptr, QString());
  const QString file = TempFile(QByteArray());
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    extractor.Extract(&source, &out, QStringLiteral("xb_bulk.dst"), teUTF8);
  }
  TPgExecuteBulkInsertCommandStrategy strategy(Connection());
  strategy.Execute(columns, QStringLiteral("xb_bulk.dst"), QStringLiteral("UTF8"), file);
  EXPECT_EQ(
      Rows(QStringLiteral("SELECT sr::text AS src, dr::text AS dst FROM xb_bulk.src sr FULL JOIN xb_bulk.dst "
                          "dr ON sr.id = "
                          "dr.id WHERE sr::text IS DISTINCT FROM dr::text ORDER BY coalesce(sr.id, dr.id)"),
           {QStringLiteral("src"), QStringLiteral("dst")})
          .join(u'\n')
          .toStdString(),
      "");
}
