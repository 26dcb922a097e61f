// Every column type a loaded PostgreSQL table writes into its CREATE script makes, run afresh, a
// column the server's format_type describes exactly as it describes the original: sizes, scales,
// fractional digits, interval fields, bit lengths, array dimensions, domains (also over arrays),
// enums and ranges of other schemas, names that need quoting and user types named like built-in
// ones.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgFields.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "PgTables.h"

namespace {

using namespace Qt::StringLiterals;

// The user types live in a schema of their own, so that the copy of the table refers to the same
// ones.
const char* const FixtureScript =
    "DROP SCHEMA IF EXISTS \"pg72 Types\" CASCADE; CREATE SCHEMA \"pg72 Types\";"
    "CREATE SCHEMA %1;"
    "CREATE DOMAIN \"pg72 Types\".\"Mixed Dom\" AS numeric(20,5);"
    "CREATE DOMAIN \"pg72 Types\".int_list AS integer[];"
    "CREATE TYPE \"pg72 Types\".\"Mood \"\"q\"\"\" AS ENUM ('a', 'b');"
    "CREATE DOMAIN \"pg72 Types\".\"text\" AS varchar(5);"
    "CREATE DOMAIN \"pg72 Types\".int4 AS bigint;"
    "CREATE TYPE \"pg72 Types\".float_range AS RANGE (subtype = float8);"
    "CREATE TYPE \"pg72 Types\".\"a.b\" AS ENUM ('x');"
    "CREATE TYPE \"pg72 Types\"._flag AS ENUM ('y');"
    "CREATE TABLE %1.typed ("
    "  n_ps numeric(30,10), n_plain numeric, n_p numeric(5), n_neg numeric(5,-2), n_big numeric(1000,0),"
    "  vc varchar(7), vc_plain varchar, ch char(3), ch_plain char, bpc bpchar,"
    "  b bit(4), b1 bit, vb varbit(9), vb_plain varbit,"
    "  t0 time(0), t3tz time(3) with time zone, ttz timetz, ts0 timestamp(0), ts2tz timestamptz(2),"
    "  ts timestamp, tstz timestamptz,"
    "  iv interval, iv2 interval(2), iv_ym interval year to month, iv_ds3 interval day to second(3),"
    "  iv_h interval hour, iv_ms interval minute to second,"
    "  a1 integer[], a2 integer[][], a3 text[][][], a_num numeric(10,2)[], a_vc varchar(4)[],"
    "  a_vb bit varying(3)[], a_tstz timestamp(3) with time zone[], a_rng int4range[],"
    "  sys \"char\", a_sys \"char\"[], a_ch char(2)[],"
    "  dom \"pg72 Types\".\"Mixed Dom\", dom_arr \"pg72 Types\".int_list,"
    "  mood \"pg72 Types\".\"Mood \"\"q\"\"\", a_mood \"pg72 Types\".\"Mood \"\"q\"\"\"[],"
    "  own_text \"pg72 Types\".\"text\", own_int4 \"pg72 Types\".int4, a_own_int4 \"pg72 Types\".int4[],"
    "  fr \"pg72 Types\".float_range, nr numrange, dotted \"pg72 Types\".\"a.b\"[],"
    "  flag \"pg72 Types\"._flag, a_flag \"pg72 Types\"._flag[],"
    "  m money, by bytea, u uuid, j jsonb, r real, d double precision, si smallint, bi bigint,"
    "  bo boolean, dt date, ip inet, x xml, tsv tsvector, pt point, oid_col oid, nm name);";

class PgColumnTypeReplay : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(u"pg72_src"_s, QString::fromUtf8(FixtureScript).arg(u"pg72_src"_s));
    LoadSchema();
  }
  void TearDown() override {
    if (Database) Exec(u"DROP SCHEMA IF EXISTS pg72_dst CASCADE; DROP SCHEMA IF EXISTS \"pg72 Types\" CASCADE;"_s);
    PgScratchSchemaTest::TearDown();
  }
  // The CREATE scripts of the list's objects, moved to schema pg72_dst.
  static QString ScriptsOf(TMetaObjectList* list) {
    QStringList scripts;
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* object = list->GetMetaItem(i);
      object->RefreshFully();
      QString script;
      object->GetCreateScript(script);
      scripts << script.replace(u"pg72_src."_s, u"pg72_dst."_s);
    }
    return scripts.join(u"\n"_s);
  }
  // Runs the script in a new schema pg72_dst; false (with the failure said) when it fails.
  bool Replay(const QString& script) {
    Exec(u"DROP SCHEMA IF EXISTS pg72_dst CASCADE; CREATE SCHEMA pg72_dst;"_s);
    try {
      Exec(script);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString() << "\n" << script.toStdString();
      return false;
    }
    return true;
  }
  // The catalog query (%1 the schema) answers alike for both schemas.
  void ExpectAlike(const QString& catalog, const QString& script) {
    EXPECT_EQ(Rows(catalog.arg(u"pg72_dst"_s), {u"d"_s}).join(u'\n').toStdString(),
              Rows(catalog.arg(u"pg72_src"_s), {u"d"_s}).join(u'\n').toStdString())
        << script.toStdString();
  }
  // Each column with the server's own text of its type and its array dimensions.
  QStringList Columns(const QString& schema) {
    return Rows(QStringLiteral("SELECT a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || "
                               "' dims=' || a.attndims AS d "
                               "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                               "JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE n.nspname = '%1' AND c.relname = 'typed' AND a.attnum > 0 "
                               "AND NOT a.attisdropped ORDER BY a.attnum")
                    .arg(schema),
                {u"d"_s});
  }
};

TEST_F(PgColumnTypeReplay, EveryColumnTypeIsWrittenAsTheServerDescribesIt) {
  auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(u"typed"_s, TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  QString script;
  table->GetCreateScript(script);
  ASSERT_TRUE(Replay(script.replace(u"pg72_src."_s, u"pg72_dst."_s)));
  EXPECT_EQ(Columns(u"pg72_dst"_s).join(u'\n').toStdString(), Columns(u"pg72_src"_s).join(u'\n').toStdString())
      << script.toStdString();
}

// A size changed in the editor is written with everything else the type had (fields, array
// marks, a negative scale); the columns not touched keep their types.
TEST_F(PgColumnTypeReplay, ResizedColumnsKeepTheRestOfTheirTypes) {
  auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(u"typed"_s, TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  QStringList expected = Columns(u"pg72_src"_s);
  const struct {
    const char* Column;
    qint32 Size;
    const char* Type;
  } changes[] = {
      {"iv_ds3", 5, "interval day to second(5)"}, {"t0", 2, "time(2) without time zone"},
      {"a_vc", 8, "character varying(8)[]"},      {"bpc", 5, "character(5)"},
      {"n_neg", 7, "numeric(7,-2)"},
  };
  for (const auto& change : changes) {
    auto* field = dynamic_cast<TPgField*>(table->GetFields()->FindObject(QString::fromLatin1(change.Column)));
    ASSERT_NE(field, nullptr) << change.Column;
    field->SetSize(change.Size);
    const QString prefix = QString::fromLatin1(change.Column) + u' ';
    for (QString& row : expected)
      if (row.startsWith(prefix)) row = prefix + QString::fromLatin1(change.Type) + row.mid(row.indexOf(u" dims="_s));
  }
  try {
    table->SaveChanges(true);
  } catch (const Exception& e) {
    FAIL() << e.Message().toStdString();
  }
  EXPECT_EQ(Columns(u"pg72_src"_s).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(PgColumnTypeReplay, DomainsKeepTheirBaseTypesExactly) {
  Exec(u"CREATE DOMAIN pg72_src.d_iv AS interval day to second(3);"
       u"CREATE DOMAIN pg72_src.d_iv0 AS interval(0);"
       u"CREATE DOMAIN pg72_src.d_ym AS interval year to month;"
       u"CREATE DOMAIN pg72_src.d_neg AS numeric(5,-2);"
       u"CREATE DOMAIN pg72_src.d_sys AS \"char\"[];"
       u"CREATE DOMAIN pg72_src.d_bpc AS bpchar;"
       u"CREATE DOMAIN pg72_src.d_a2 AS integer[][];"
       u"CREATE DOMAIN pg72_src.d_t0 AS time(0) with time zone;"
       u"CREATE DOMAIN pg72_src.d_own AS \"pg72 Types\".int4;"
       u"CREATE DOMAIN pg72_src.\"D vc\" AS varchar(4)[];"
       u"CREATE DOMAIN pg72_src.d_bit AS bit(3);"_s);
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  const QString script = ScriptsOf(Schema->GetDomains());
  ASSERT_TRUE(Replay(script));
  ExpectAlike(u"SELECT t.typname || ' ' || format_type(t.typbasetype, t.typtypmod) || ' dims=' || t.typndims AS d "
              u"FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE n.nspname = '%1' AND "
              u"t.typtype = 'd' ORDER BY t.typname COLLATE \"C\""_s,
              script);
}

// A routine's parameters and result are written as the types the catalog names by OID.
TEST_F(PgColumnTypeReplay, RoutineSignaturesKeepTheirTypes) {
  Exec(u"CREATE FUNCTION pg72_src.f(a \"char\"[], b \"char\", c \"pg72 Types\"._flag, "
       u"d \"pg72 Types\".\"a.b\"[], e \"pg72 Types\".\"Mood \"\"q\"\"\", f bpchar, g \"pg72 Types\".int4) "
       u"RETURNS \"char\"[] LANGUAGE sql AS 'SELECT a';"
       u"CREATE FUNCTION pg72_src.g() RETURNS SETOF \"pg72 Types\"._flag LANGUAGE sql AS 'SELECT NULL::\"pg72 Types\"._flag';"_s);
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  const QString script = ScriptsOf(Schema->GetFunctions());
  ASSERT_TRUE(Replay(script));
  ExpectAlike(u"SELECT p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') ' || "
              u"pg_get_function_result(p.oid) AS d FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
              u"WHERE n.nspname = '%1' ORDER BY p.proname"_s,
              script);
}

}  // namespace
