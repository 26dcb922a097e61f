// PostgreSQL values at the edges of their types, read by the engine and written by the SQL dump,
// then run into an empty copy of the table: every value comes back as the source holds it
// (their text forms, shown in one session, are the same), whatever the session's settings
// were when the values were read.

#include "DumpScript.h"
#include "PgScratchSchema.h"

namespace {

class PgValueRoundTripTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("vrt_src"), QStringLiteral("CREATE SCHEMA vrt_src; CREATE SCHEMA vrt_dst;"));
  }
  void TearDown() override {
    if (Database) Exec(QStringLiteral("DROP SCHEMA IF EXISTS vrt_dst CASCADE;"));
    PgScratchSchemaTest::TearDown();
  }

  // Creates the table in both schemas and fills the source with the rows.
  void Make(const QString& columns, const QString& rows) {
    Exec(QStringLiteral("CREATE TABLE vrt_src.t (id int PRIMARY KEY, %1); CREATE TABLE vrt_dst.t (id int "
                        "PRIMARY KEY, %1); INSERT INTO vrt_src.t VALUES %2;")
             .arg(columns, rows));
  }
  QString Dump() {
    return DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM vrt_src.t ORDER BY id"),
                        QStringLiteral("vrt_dst.t"));
  }
  // The rows of the source that the target does not hold alike, as text.
  std::string Mismatches() {
    return Rows(QStringLiteral(
                    "SELECT sr::text AS src, dr::text AS dst FROM vrt_src.t sr FULL JOIN vrt_dst.t dr "
                    "ON sr.id = dr.id WHERE sr::text IS DISTINCT FROM dr::text "
                    "ORDER BY coalesce(sr.id, dr.id)"),
                {QStringLiteral("src"), QStringLiteral("dst")})
        .join(u'\n')
        .toStdString();
  }
};

TEST_F(PgValueRoundTripTest, NumbersAtTheEdgesOfTheirTypesComeBackExactly) {
  Make(QStringLiteral("n numeric, ns numeric(60,40), f float8, r real, b bigint"),
       QStringLiteral("(1, 'Infinity', 1.1000000000000000000000000000000000000000, '-0', '-0', 9223372036854775807),"
                      "(2, '-Infinity', -0.0000000000000000000000000000000000000001, 4.9e-324, 1.4e-45, "
                      "-9223372036854775808),"
                      "(3, 'NaN', 12345678901234567890.1234567890123456789012345678901234567890, "
                      "2.2250738585072009e-308, 1.17549421e-38, 9007199254740993),"
                      "(4, repeat('9', 120)::numeric, 0, 0.1, 0.1, -9007199254740993),"
                      "(5, 1.10, NULL, 1.7976931348623157e308, 3.4028235e38, NULL),"
                      "(6, -0.000, NULL, '-Infinity', 'NaN', 0)"));
  const QString script = Dump();
  Exec(script);
  EXPECT_EQ(Mismatches(), "") << qPrintable(script);
}

TEST_F(PgValueRoundTripTest, TimesTextsAndOwnTypesComeBackAlikeWhateverTheSessionShowedThemIn) {
  Exec(
      QStringLiteral("CREATE TYPE vrt_src.mood AS ENUM ('sad', 'o''k'); CREATE TYPE vrt_dst.mood AS ENUM "
                     "('sad', 'o''k'); CREATE DOMAIN vrt_src.price AS numeric(40,20); CREATE DOMAIN "
                     "vrt_dst.price AS numeric(40,20);"));
  Exec(QStringLiteral(
      "CREATE TABLE vrt_src.t (id int PRIMARY KEY, ts timestamp, tz timestamptz, d date, "
      "tt timetz, iv interval, m money, b bytea, c char(5), bt bit(5), vb varbit, "
      "j jsonb, u uuid, e vrt_src.mood, p vrt_src.price, a int[], ta text[]);"
      "CREATE TABLE vrt_dst.t (id int PRIMARY KEY, ts timestamp, tz timestamptz, d date, "
      "tt timetz, iv interval, m money, b bytea, c char(5), bt bit(5), vb varbit, "
      "j jsonb, u uuid, e vrt_dst.mood, p vrt_dst.price, a int[], ta text[]);"
      "INSERT INTO vrt_src.t VALUES "
      "(1, '10000-01-01 00:00:00.000001', '12345-06-07 08:09:10.654321+00', '294276-12-31', "
      "'24:00:00-15:59', '-178000000 years -0.000001 sec', -92233720368547758.08, "
      "'\\x00ff5c27e2', 'a', B'00101', B'', '{\"k\": [1.10, 1e400]}', "
      "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', 'o''k', -12345678901234567890.12345678901234567891, "
      "'{1,NULL,3}', '{\"\", NULL, \"NULL\", \" x \"}'),"
      "(2, '4713-01-01 00:00:00 BC', '0001-01-01 00:00:00+14 BC', '5874897-12-31', "
      "'00:00:00.000001+15:59', '1 mon -1 day 00:00:00.000001', 92233720368547758.07, "
      "'\\x', '', B'11111', B'1', '\"\\u00e9x\"', '00000000-0000-0000-0000-000000000000', "
      "'sad', 0.00000000000000000001, '{}', '{}')"));
  // The session shows the values in other forms than the defaults while they are read (the form of
  // intervals is the connection's own: a statement that changes it is refused).
  Exec(QStringLiteral("SET bytea_output = escape; SET TimeZone = 'Pacific/Chatham';"));
  const QString script = Dump();
  Exec(QStringLiteral("RESET bytea_output; SET TimeZone = 'America/Caracas';") + script);
  EXPECT_EQ(Mismatches(), "") << qPrintable(script);
}

// A database of encoding SQL_ASCII keeps the bytes it is given: a text of bytes that are no UTF-8
// (a Latin-1 é) is dumped as those bytes or the dump fails, never with replacement characters in
// their place.
TEST(PgSQLASCIITest, TextOfBytesThatAreNoUTF8IsNeverDumpedChanged) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TPgKindScope kind;
  const QString name = PgTestDatabase() + QStringLiteral("_vrt_ascii");
  {
    auto shared = ConnectPostgreSQL();
    const auto exists = shared->CreateQuery();
    exists->SetSQL(QStringLiteral("select 1 from pg_database where datname = '%1'").arg(name));
    exists->Open();
    if (exists->GetEof())
      shared->ExecSQL(QStringLiteral("create database \"%1\" encoding 'SQL_ASCII' template template0 "
                                     "lc_collate 'C' lc_ctype 'C'")
                          .arg(name));
  }
  auto database = MakeOwned<TPgDatabase>();
  SetPostgreSQLTestOptions(database->GetHost()->GetConnectionOptions());
  database->GetHost()->GetConnectionOptions()->SetDatabase(name);
  database->AssignServerName(name);
  database->Connect();
  const auto exec = [&](const QString& sql) { database->GetHost()->ExecBatchText(sql, false); };
  exec(QStringLiteral(
      "DROP TABLE IF EXISTS vrt_ascii_src, vrt_ascii_dst; CREATE TABLE vrt_ascii_src (id int "
      "PRIMARY KEY, t text); CREATE TABLE vrt_ascii_dst (id int PRIMARY KEY, t text); INSERT INTO "
      "vrt_ascii_src VALUES (1, 'plain'), (2, E'caf\\xe9 \\xff\\x80');"));
  QString error;
  try {
    const QString script =
        DumpScriptOf(database.get(), QStringLiteral("SELECT * FROM vrt_ascii_src ORDER BY id"),
                     QStringLiteral("vrt_ascii_dst"));
    exec(script);
  } catch (const Exception& e) {
    error = e.Message();
  }
  QString same;
  database->GetHost()->GetSingleValue(
      QStringLiteral("SELECT count(*) FROM vrt_ascii_src s JOIN vrt_ascii_dst d USING (id) WHERE s.t = d.t"),
      same);
  exec(QStringLiteral("DROP TABLE vrt_ascii_src, vrt_ascii_dst;"));
  database->Disconnect();
  // The server refuses to send such bytes to a UTF-8 session; a dump that went through must have
  // written them as they are.
  EXPECT_TRUE(!error.isEmpty() || same == u"2") << same.toStdString();
}

}  // namespace
