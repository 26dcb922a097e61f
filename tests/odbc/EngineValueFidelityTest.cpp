// Every value arrives exactly, through every engine: the native drivers (SQLite, PostgreSQL,
// MariaDB, Firebird) and the ODBC engine over psqlODBC, MariaDB Connector/ODBC and SQLite ODBC,
// all through the engine-neutral connection and query. Each value is written bound, read back
// and found again by a bound WHERE, within what each server holds: Firebird 3 keeps decimals in
// 18 digits and times to 1/10000 s, and compares no BLOB; SQLite keeps exact decimals as text.
//
// The same table holds the rules of the execute path: a second statement during a read keeps
// every row or raises, an error after rows nobody read raises through ExecSQL, and a text of
// several statements whose last one fails raises.

#include "ADOConnection.h"
#include "ODBCTestSupport.h"
#include "RealConnections.h"
#include "TestDatabases.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// One engine of the table, with the column types of its server.
struct TFidelityEngine {
  std::string Name;
  // A connected connection; null when the environment names no server for it.
  std::function<TOwned<TEngConnection>(const QString& scratchDir)> Connect;
  QString Text = QStringLiteral("varchar(100)");
  QString Decimal = QStringLiteral("decimal(31,8)");
  QString TimeStamp = QStringLiteral("timestamp(6)");
  QString Time = QStringLiteral("time(6)");
  QString Blob;
  QString Clob = QStringLiteral("text");
  // A single-precision (4-byte) floating-point type.
  QString Single = QStringLiteral("real");
  // The largest value of Decimal.
  QString DecimalMax = QStringLiteral("99999999999999999999999.99999999");
  // A fraction of a second as fine as the server keeps it.
  QString Fraction = QStringLiteral("123457");
  // A WHERE may compare BLOB and long text values.
  bool LongWhere = true;
  // Answers rows N = 1 .. rows in order.
  std::function<QString(int rows)> SeriesSQL;
  // INSERT ... RETURNING of several rows.
  bool Returning = true;
  // A statement whose rows reach the client before its error; empty: an INSERT ... RETURNING
  // that breaks its key on the third row, for servers that send rows as they go.
  QString RowsThenError;
  // An ODBC engine.
  bool ODBC = false;
};

TOwned<TEngConnection> ConnectNative(const QString& protocol, const char* prefix) {
  const QString host = qEnvironmentVariable((QByteArray(prefix) + "_HOST").constData());
  if (host.isEmpty()) return nullptr;
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(protocol);
  c->SetHost(host);
  c->SetPort(qEnvironmentVariable((QByteArray(prefix) + "_PORT").constData()).toInt());
  // This executable's own databases where it has them (see TestDatabases.h).
  const QByteArray kind(prefix);
  c->SetDatabase(kind == "DB2PCP_TEST_PG"      ? PgTestDatabase()
                 : kind == "DB2PCP_TEST_MYSQL" ? MySQLTestDatabase()
                                               : qEnvironmentVariable((kind + "_DATABASE").constData()));
  c->SetUserName(qEnvironmentVariable((QByteArray(prefix) + "_USER").constData()));
  c->SetPassword(qEnvironmentVariable((QByteArray(prefix) + "_PASSWORD").constData()));
  c->Connect();
  return c;
}

TOwned<TEngConnection> ConnectODBC(const std::string& target, const QString& scratchDir) {
  const TODBCTarget t = ODBCTarget(target, scratchDir);
  if (t.ConnectionString.isEmpty()) return nullptr;
  auto c = MakeOwned<TEngADOConnection>();
  c->SetConnectionString(t.ConnectionString);
  c->SetUserName(t.User);
  c->SetPassword(t.Password);
  c->Connect();
  return c;
}

QString PgSeries(int rows) {
  return QStringLiteral("select n from generate_series(1, %1) as g(n)").arg(rows);
}

QString MariaDBSeries(int rows) {
  return QStringLiteral("select seq as n from seq_1_to_%1").arg(rows);
}

QString SQLiteSeries(int rows) {
  return QStringLiteral(
             "with recursive g(n) as (select 1 union all select n + 1 from g where n < %1) select n from g")
      .arg(rows);
}

// The row of a server that both its native driver and its ODBC driver reach.
TFidelityEngine ServerEngine(const std::string& name, bool odbc,
                             std::function<TOwned<TEngConnection>(const QString& scratchDir)> native) {
  TFidelityEngine e;
  e.Name = odbc ? "ODBC_" + name : name;
  e.ODBC = odbc;
  e.Connect = [name, odbc, native](const QString& scratch) {
    return odbc ? ConnectODBC(name, scratch) : native(scratch);
  };
  return e;
}

TFidelityEngine SQLiteEngine(bool odbc) {
  TFidelityEngine e = ServerEngine("SQLite", odbc, [](const QString& scratch) -> TOwned<TEngConnection> {
    return ConnectSQLiteFile(QDir(scratch).filePath(QStringLiteral("fidelity.db")));
  });
  // Text affinity: the file keeps the digits and the time stamps as written.
  e.Decimal = QStringLiteral("varchar(40)");
  e.TimeStamp = QStringLiteral("varchar(40)");
  e.Time = QStringLiteral("varchar(20)");
  e.Blob = QStringLiteral("blob");
  e.SeriesSQL = SQLiteSeries;
  return e;
}

TFidelityEngine PostgreSQLEngine(bool odbc) {
  TFidelityEngine e = ServerEngine("PostgreSQL", odbc, [](const QString&) {
    return ConnectNative(QStringLiteral("postgresql-8"), "DB2PCP_TEST_PG");
  });
  e.Decimal = QStringLiteral("numeric(31,8)");
  e.Blob = QStringLiteral("bytea");
  e.SeriesSQL = PgSeries;
  // PostgreSQL checks the whole INSERT before it returns any row: a SELECT sends rows, then fails
  // dividing by zero on its last. The rows are many, so that the error lies beyond the first block
  // a driver reads when it runs the statement (psqlODBC's cursor fetches blocks of rows): with a
  // few rows the statement fails as it runs, before any row is read.
  e.RowsThenError = QStringLiteral("select 10 / (100000 - n) from generate_series(1, 100000) as g(n)");
  return e;
}

TFidelityEngine MariaDBEngine(bool odbc) {
  TFidelityEngine e = ServerEngine("MariaDB", odbc, [](const QString&) {
    return ConnectNative(QStringLiteral("mariadb"), "DB2PCP_TEST_MYSQL");
  });
  e.Text = QStringLiteral("varchar(100) character set utf8mb4");
  e.TimeStamp = QStringLiteral("datetime(6)");
  e.Blob = QStringLiteral("longblob");
  e.Clob = QStringLiteral("longtext character set utf8mb4");
  e.Single = QStringLiteral("float");
  e.SeriesSQL = MariaDBSeries;
  return e;
}

TFidelityEngine FirebirdEngine() {
  TFidelityEngine e;
  e.Name = "Firebird";
  e.Connect = [](const QString&) { return ConnectNative(QStringLiteral("firebird-3.0"), "DB2PCP_TEST_FB"); };
  e.Text = QStringLiteral("varchar(100) character set utf8");
  e.Decimal = QStringLiteral("numeric(18,8)");
  e.DecimalMax = QStringLiteral("92233720368.54775807");
  e.TimeStamp = QStringLiteral("timestamp");
  e.Time = QStringLiteral("time");
  e.Fraction = QStringLiteral("1234");
  e.Blob = QStringLiteral("blob sub_type binary");
  e.Clob = QStringLiteral("blob sub_type text character set utf8");
  e.Single = QStringLiteral("float");
  e.LongWhere = false;
  e.Returning = false;
  e.SeriesSQL = [](int rows) {
    return QStringLiteral(
               "execute block returns (n integer) as begin n = 0; "
               "while (n < %1) do begin n = n + 1; suspend; end end")
        .arg(rows);
  };
  return e;
}

// One value of the table.
struct TValueCase {
  QString Label;
  QString Type;
  QVariant Value;
  // The data type the parameter declares (ftUnknown: the value's own).
  TFieldType Kind = ftUnknown;
  bool Where = true;
};

QByteArray EveryByte() {
  QByteArray bytes;
  for (int round = 0; round < 2; ++round)
    for (int b = 0; b < 256; ++b) bytes.append(char(round ? 255 - b : b));
  return bytes;
}

QByteArray TenMegabytes() {
  QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator generator(4711);
  generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return bytes;
}

// Text past 64 KB, with characters of one to four UTF-8 bytes.
QString LongText() {
  QString text;
  for (int i = 0; text.size() < 70000; ++i) text += QStringLiteral("Zeile %1: äöü € 😀 ").arg(i);
  return text;
}

std::vector<TValueCase> ValueCases(const TFidelityEngine& e) {
  const QString date = QStringLiteral("2024-02-29 23:59:58.");
  return {
      {"decimal maximum", e.Decimal, e.DecimalMax, ftFMTBcd},
      {"decimal minimum", e.Decimal, u'-' + e.DecimalMax, ftFMTBcd},
      {"decimal smallest step", e.Decimal, QStringLiteral("0.00000001"), ftFMTBcd},
      {"time stamp with fraction", e.TimeStamp, date + e.Fraction, ftDateTime},
      {"time with fraction", e.Time, QStringLiteral("10:11:12.") + e.Fraction, ftTime},
      {"every byte value", e.Blob, EveryByte(), ftBlob, e.LongWhere},
      {"ten megabyte blob", e.Blob, TenMegabytes(), ftBlob, e.LongWhere},
      {"text over 64 KB", e.Clob, LongText(), ftWideMemo, e.LongWhere},
      {"characters outside the basic plane", e.Text, QStringLiteral("a😀𝄞𠜎z"), ftWideString},
  };
}

void AddParam(TEngQuery& q, const QString& name, const QVariant& value, TFieldType kind = ftUnknown) {
  TParam* p = q.Params().CreateParam(name, ptInput);
  p->SetValue(value);
  p->SetDataType(kind);
}

// The ids the query answers, in order.
QList<int> Ids(TEngQuery& q) {
  QList<int> ids;
  for (q.Open(); !q.GetEof(); q.Next()) ids << q.GetFieldValue(0).toInt();
  return ids;
}

class EngineValueFidelity : public ::testing::TestWithParam<TFidelityEngine> {
 protected:
  QTemporaryDir scratch;
  TOwned<TEngConnection> c;
  QStringList tables;

  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    c = GetParam().Connect(scratch.path());
    if (!c) {
      if (qEnvironmentVariable("CI") == u"true") FAIL() << "no server for " << GetParam().Name;
      GTEST_SKIP() << "no server for " << GetParam().Name << " in the environment";
    }
  }

  void TearDown() override {
    if (!c) return;
    for (const QString& table : tables) {
      try {
        if (!c->GetConnected()) c->Connect();
        c->ExecSQL(QStringLiteral("drop table %1").arg(table));
      } catch (const Exception&) {
      }
    }
  }

  QString NewTable(const QString& columns) {
    const QString name = QStringLiteral("vf_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Firebird now and then refuses DDL while another attachment (another test executable on the
    // same server) changes the same catalog pages: "update conflicts with concurrent update". The
    // statement is tried again a few times; any other error stands.
    for (int attempt = 1;; ++attempt) {
      try {
        c->ExecSQL(QStringLiteral("create table %1 (%2)").arg(name, columns));
        break;
      } catch (const Exception& e) {
        if (attempt >= 5 || !e.Message().contains(QLatin1String("concurrent update"), Qt::CaseInsensitive)) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
      }
    }
    tables << name;
    return name;
  }
};

TEST_P(EngineValueFidelity, NullAndEmptyTextStayApart) {
  const QString t = NewTable(QStringLiteral("id integer not null, v %1").arg(GetParam().Text));
  auto q = c->CreateQuery();
  q->SetSQL(QStringLiteral("insert into %1 (id, v) values (:id, :v)").arg(t));
  for (const auto& [id, value] :
       {std::pair{1, QVariant(QMetaType::fromType<QString>())}, std::pair{2, QVariant(QString(""))}}) {
    q->Params().Clear();
    AddParam(*q, QStringLiteral("id"), id);
    AddParam(*q, QStringLiteral("v"), value, ftWideString);
    q->Execute();
  }
  q->Params().Clear();
  q->SetSQL(QStringLiteral("select id, v from %1 order by id").arg(t));
  q->Open();
  ASSERT_FALSE(q->GetEof());
  EXPECT_TRUE(q->FieldIsNullByIndex(1));
  q->Next();
  ASSERT_FALSE(q->GetEof());
  EXPECT_FALSE(q->FieldIsNullByIndex(1));
  EXPECT_EQ(q->GetFieldValue(1).toString(), QString());
  q->Close();

  q->SetSQL(QStringLiteral("select id from %1 where v is null").arg(t));
  EXPECT_EQ(Ids(*q), QList<int>{1});
  q->SetSQL(QStringLiteral("select id from %1 where v = :v").arg(t));
  AddParam(*q, QStringLiteral("v"), QString(""), ftWideString);
  EXPECT_EQ(Ids(*q), QList<int>{2});
}

TEST_P(EngineValueFidelity, EveryValueReadsBackExactlyAndMatchesItsWhere) {
  for (const TValueCase& v : ValueCases(GetParam())) {
    SCOPED_TRACE(v.Label.toStdString());
    const QString t = NewTable(QStringLiteral("id integer not null, v %1").arg(v.Type));
    auto q = c->CreateQuery();
    q->SetSQL(QStringLiteral("insert into %1 (id, v) values (:id, :v)").arg(t));
    AddParam(*q, QStringLiteral("id"), 1);
    AddParam(*q, QStringLiteral("v"), v.Value, v.Kind);
    ASSERT_NO_THROW(q->Execute());
    // A row that holds no value, which the WHERE must not match.
    c->ExecSQL(QStringLiteral("insert into %1 (id) values (2)").arg(t));

    q->Params().Clear();
    q->SetSQL(QStringLiteral("select v from %1 where id = 1").arg(t));
    q->Open();
    ASSERT_FALSE(q->GetEof());
    const QVariant got = q->GetFieldValue(0);
    if (v.Value.typeId() == QMetaType::QByteArray) {
      const QByteArray bytes = got.toByteArray();
      EXPECT_EQ(bytes.size(), v.Value.toByteArray().size());
      EXPECT_TRUE(bytes == v.Value.toByteArray()) << "the bytes differ";
    } else {
      const QString text = got.toString();
      if (text.size() > 200) {
        EXPECT_TRUE(text == v.Value.toString()) << "the long text differs (" << text.size() << " characters)";
      } else {
        EXPECT_EQ(text, v.Value.toString());
      }
    }
    q->Close();

    if (!v.Where) continue;
    q->SetSQL(QStringLiteral("select id from %1 where v = :v").arg(t));
    AddParam(*q, QStringLiteral("v"), v.Value, v.Kind);
    EXPECT_EQ(Ids(*q), QList<int>{1});
  }
}

// A single-precision value reads back as the float the server holds, whatever text the server
// writes for it (MariaDB's has six digits: 1.234567 as 1.23457, FLT_MAX as 3.40282e38).
TEST_P(EngineValueFidelity, ASinglePrecisionValueReadsBackAsItsFloat) {
  const QString t = NewTable(QStringLiteral("id integer not null, v %1").arg(GetParam().Single));
  const char* const values[] = {"1.234567", "7.654321e-20", "3.4028234e38", "-0.1"};
  for (int i = 0; i < int(std::size(values)); ++i)
    c->ExecSQL(
        QStringLiteral("insert into %1 (id, v) values (%2, %3)").arg(t).arg(i).arg(QLatin1String(values[i])));
  auto q = c->CreateQuery();
  q->SetSQL(QStringLiteral("select v from %1 order by id").arg(t));
  QStringList got;
  for (q->Open(); !q->GetEof(); q->Next()) got << QString::number(q->GetFieldValue(0).toFloat(), 'g', 9);
  q->Close();
  EXPECT_EQ(got.join(u' ').toStdString(), "1.23456705 7.65432097e-20 3.40282347e+38 -0.100000001");
}

TEST_P(EngineValueFidelity, ASecondStatementDuringAReadKeepsEveryRowOrRaises) {
  constexpr int kRows = 5000;
  auto reader = c->CreateQuery();
  reader->SetSQL(GetParam().SeriesSQL(kRows));
  reader->Open();
  ASSERT_FALSE(reader->GetEof());
  EXPECT_EQ(reader->GetFieldValue(0).toInt(), 1);
  int rows = 1;
  try {
    // Another statement on the same connection while rows are still on the way.
    auto other = c->CreateQuery();
    other->SetSQL(GetParam().SeriesSQL(3));
    EXPECT_EQ(Ids(*other), QList<int>({1, 2, 3}));
    for (reader->Next(); !reader->GetEof(); reader->Next()) {
      ++rows;
      ASSERT_EQ(reader->GetFieldValue(0).toInt(), rows);
    }
  } catch (const Exception&) {
    return;  // refused: the reader knows
  }
  EXPECT_EQ(rows, kRows) << "rows went missing without an error";
}

TEST_P(EngineValueFidelity, AnErrorAfterRowsNobodyReadRaisesThroughExecSQL) {
  if (!GetParam().RowsThenError.isEmpty()) {
    // The statement does give rows before its error, read one at a time.
    auto q = c->CreateQuery();
    q->SetSQL(GetParam().RowsThenError);
    int rows = 0;
    EXPECT_THROW(
        {
          for (q->Open(); !q->GetEof(); q->Next()) ++rows;
        },
        Exception);
    EXPECT_GT(rows, 0) << "the error came before any row";
    q->Close();
    if (c->InTransaction()) c->Rollback();
    EXPECT_THROW(c->ExecSQL(GetParam().RowsThenError), Exception);
    // The connection stays usable for the next statement.
    if (c->InTransaction()) c->Rollback();
    EXPECT_EQ(c->GetSingleInt64(QStringLiteral("select 7")), 7);
    return;
  }
  if (!GetParam().Returning) GTEST_SKIP() << GetParam().Name << " returns one row per insert only";
  const QString t = NewTable(QStringLiteral("id integer not null primary key"));
  // The third row breaks the key after two rows came back.
  EXPECT_THROW(c->ExecSQL(QStringLiteral("insert into %1 (id) values (1), (2), (1) returning id").arg(t)),
               Exception);
  if (c->InTransaction()) c->Rollback();
  EXPECT_EQ(c->GetSingleInt64(QStringLiteral("select count(*) from %1").arg(t)), 0);
}

TEST_P(EngineValueFidelity, ATextOfSeveralStatementsRunsWholeOrRaises) {
  if (!GetParam().ODBC) GTEST_SKIP() << "the native drivers run one statement per call";
  const QString t = NewTable(QStringLiteral("id integer not null"));
  EXPECT_THROW(c->ExecSQL(QStringLiteral("insert into %1 (id) values (1); insert into %1 (id) values (2); "
                                         "insert into %1_missing (id) values (3)")
                              .arg(t)),
               Exception);
  // A driver that takes one statement per call refuses the text rather than drop the rest.
  c->ExecSQL(QStringLiteral("delete from %1").arg(t));
  try {
    c->ExecSQL(QStringLiteral("insert into %1 (id) values (1); insert into %1 (id) values (2); "
                              "insert into %1 (id) values (3)")
                   .arg(t));
  } catch (const Exception&) {
    return;
  }
  EXPECT_EQ(c->GetSingleInt64(QStringLiteral("select count(*) from %1").arg(t)), 3);
}

TEST_P(EngineValueFidelity, AnErrorOfAFurtherResultSetReachesTheDataset) {
  if (!GetParam().ODBC) GTEST_SKIP() << "the native drivers run one statement per call";
  auto d = c->CreateDataset();
  d->SetSQL(QStringLiteral("select 1 as a; select 2 as b; select * from vf_missing_table"));
  d->Execute(emOpen);
  if (!d->HasError()) d->OpenAdditionalResultSets();
  EXPECT_TRUE(d->HasError()) << "the failing statement went unreported";
  d->Close();
}

std::string EngineName(const ::testing::TestParamInfo<TFidelityEngine>& info) {
  return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineValueFidelity,
                         ::testing::Values(SQLiteEngine(false), PostgreSQLEngine(false), MariaDBEngine(false),
                                           FirebirdEngine(), SQLiteEngine(true), PostgreSQLEngine(true),
                                           MariaDBEngine(true)),
                         EngineName);

}  // namespace
