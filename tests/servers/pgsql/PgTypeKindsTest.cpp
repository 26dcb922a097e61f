// Composite and range types, collations, domains, operators, aggregates, casts and an extension on
// the loopback PostgreSQL test server: a fixture makes them with quoted, blank and mixed-case names;
// they load from the catalog with their properties, and the scripts the model writes, run on an
// emptied schema, make objects that load to the same properties. Base types and languages need a
// superuser to be made, so their scripts are checked against the server's own catalog rows.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "PgTypes.h"

#include <QRegularExpression>

namespace {

// Runs SQL that builds a scratch schema, reads it back through the metadata model and compares
// plain text. SetUp hands the three SQL constants to Open joined in dependency order; Load fills
// the model's lists from the catalog; Snapshot flattens them to sorted lines and Scripts joins the
// create scripts. Load has to come before Snapshot, Scripts, Casts and Seg, which read the lists
// and refresh nothing. The tests on the fixture need a server, while the last test builds objects
// in memory. The schema name is also spelled out inside the SQL and the expected texts, so all of
// them change together.
const QString kSchema = QStringLiteral("pg8_kinds");

// What the objects need but are not of the kinds under test: functions and an enum type.
const QString kPrerequisites = QStringLiteral(
    "CREATE SCHEMA pg8_kinds;\n"
    "DROP SCHEMA IF EXISTS pg8_ext CASCADE; CREATE SCHEMA pg8_ext;\n"
    "CREATE FUNCTION pg8_kinds.ts_diff(a timestamp, b timestamp) RETURNS float8 LANGUAGE sql IMMUTABLE"
    " AS $$ SELECT extract(epoch FROM a - b)::float8 $$;\n"
    "CREATE FUNCTION pg8_kinds.\"Eq Fn\"(integer, integer) RETURNS boolean LANGUAGE sql IMMUTABLE"
    " AS $$ SELECT $1 = $2 $$;\n"
    "CREATE FUNCTION pg8_kinds.neg(integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT -$1 $$;\n"
    "CREATE FUNCTION pg8_kinds.\"Show It\"(integer) RETURNS text LANGUAGE sql IMMUTABLE"
    " AS $$ SELECT 'n=' || $1 $$;\n"
    "CREATE FUNCTION pg8_kinds.add_product(integer, integer, integer) RETURNS integer LANGUAGE sql"
    " IMMUTABLE AS $$ SELECT $1 + $2 * $3 $$;\n"
    "CREATE TYPE pg8_kinds.\"Mood X\" AS ENUM ('ok', 'sad');\n"
    "CREATE FUNCTION pg8_kinds.mood_rank(pg8_kinds.\"Mood X\") RETURNS integer LANGUAGE sql IMMUTABLE"
    " AS $$ SELECT CASE WHEN $1::text = 'ok' THEN 1 ELSE 2 END $$;\n");

// Statement order matters: "Coll C" comes before the composite and the range that use it, and the
// COMMENT follows its range. The names carry blanks, capitals and doubled quotes so that every
// script has quoting to get right. The options vary on purpose: plain_max has no INITCOND, ~~~ has
// no left operand, and one cast has a function while the other goes through text input and output.
const QString kObjects = QStringLiteral(
    // In a schema of its own: its types, operators and functions are the extension's.
    "CREATE EXTENSION seg SCHEMA pg8_ext;\n"
    "CREATE COLLATION pg8_kinds.\"Coll C\" (LOCALE = 'C');\n"
    "CREATE COLLATION pg8_kinds.coll_mix (LC_COLLATE = 'C', LC_CTYPE = 'POSIX');\n"
    "CREATE COLLATION pg8_kinds.\"Icu De\" (PROVIDER = icu, LOCALE = 'de-DE');\n"
    "CREATE TYPE pg8_kinds.\"Pair \"\"Q\"\"\" AS (\"Left X\" integer, note varchar(20) COLLATE "
    "pg8_kinds.\"Coll C\","
    " amount numeric(10,2));\n"
    "CREATE TYPE pg8_kinds.\"Text Range\" AS RANGE (SUBTYPE = text, COLLATION = pg8_kinds.\"Coll C\");\n"
    "CREATE TYPE pg8_kinds.ts_span AS RANGE (SUBTYPE = timestamp, SUBTYPE_DIFF = pg8_kinds.ts_diff);\n"
    "CREATE TYPE pg8_kinds.int_span AS RANGE (SUBTYPE = int4, SUBTYPE_OPCLASS = int4_ops);\n"
    "CREATE DOMAIN pg8_kinds.\"Pos Amount\" AS numeric(8,2) DEFAULT 1 NOT NULL"
    " CONSTRAINT \"is pos\" CHECK (VALUE > 0);\n"
    "CREATE OPERATOR pg8_kinds.=== (PROCEDURE = pg8_kinds.\"Eq Fn\", LEFTARG = integer, RIGHTARG = integer,"
    " COMMUTATOR = OPERATOR(pg8_kinds.===), RESTRICT = eqsel, JOIN = eqjoinsel, HASHES, MERGES);\n"
    "CREATE OPERATOR pg8_kinds.~~~ (PROCEDURE = pg8_kinds.neg, RIGHTARG = integer);\n"
    "CREATE AGGREGATE pg8_kinds.\"Sum It\" (BASETYPE = integer, SFUNC = int4pl, STYPE = integer,"
    " FINALFUNC = pg8_kinds.\"Show It\", INITCOND = '0');\n"
    "CREATE AGGREGATE pg8_kinds.count_all (BASETYPE = ANY, SFUNC = int8inc, STYPE = int8, INITCOND = '0');\n"
    "CREATE AGGREGATE pg8_kinds.plain_max (BASETYPE = integer, SFUNC = int4larger, STYPE = integer);\n"
    "CREATE AGGREGATE pg8_kinds.\"Sum Of Products\" (integer, integer) (SFUNC = pg8_kinds.add_product,"
    " STYPE = integer, INITCOND = '0');\n"
    "CREATE CAST (pg8_kinds.\"Mood X\" AS integer) WITH FUNCTION pg8_kinds.mood_rank(pg8_kinds.\"Mood X\")"
    " AS ASSIGNMENT;\n"
    "CREATE CAST (pg8_kinds.\"Mood X\" AS bigint) WITH INOUT AS IMPLICIT;\n"
    "COMMENT ON TYPE pg8_kinds.ts_span IS 'spans of time';\n");

// A table of the composite type, made after the types.
const QString kTable =
    QStringLiteral("CREATE TABLE pg8_kinds.uses_pair (id integer, \"P\" pg8_kinds.\"Pair \"\"Q\"\"\");");

// Turns the out-parameter into a return value. An empty result means the object writes no script,
// which several checks below rely on; an exception from GetDefinition passes through to the
// caller.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// Holds no state of its own: Schema and Database come from the base fixture, and the helpers read
// whatever the latest Load left in them.
class PgTypeKinds : public PgScratchSchemaTest {
 protected:
  // GTEST_SKIP returns from SetUp, so Open is not reached without a server. GoogleTest then leaves
  // out the test body but still calls TearDown.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // kTable goes last because its column "P" has the composite type that kObjects makes.
    Open(kSchema, kPrerequisites + kObjects + kTable);
  }
  // pg8_ext is not the schema given to Open, so it is dropped here; CASCADE takes the seg
  // extension inside it along.
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there may be no Database to run the statement
    // on.
    if (Database) Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg8_ext CASCADE;"));
    PgScratchSchemaTest::TearDown();
  }
  // May be called again within a test. The OID is looked up each time because a schema that was
  // dropped and made anew has a different one. The model objects fetched before a repeated call
  // should be looked up again afterwards.
  void Load() {
    Schema->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'pg8_kinds'")).toLongLong());
    // The schema already exists on the server, so it is marked as not new before its child lists
    // are made and filled.
    Schema->SetNew(false);
    Schema->CreateChildLists();
    // Fills the rows of the schema's own lists. What hangs below a row, such as attributes and
    // checks, needs the further steps that follow.
    for (TMetaObjectList* list : Lists()) list->Refresh(rfRows, TMetadataFilter());
    // The attributes of a composite type sit in a list of the type itself. Without this loop
    // Snapshot would have no attributes to print.
    for (int i = 0; i < Schema->GetComplexTypes()->GetCount(); ++i) {
      auto* type = static_cast<TPgComplexType*>(Schema->GetComplexTypes()->GetItem(i));
      type->CreateChildLists();
      type->GetFields()->Refresh(rfRows, TMetadataFilter());
    }
    // The domains were refreshed above with their rows alone; this pass adds rfChildren because
    // Snapshot reads each domain's check constraints.
    Schema->GetDomains()->Refresh(rfRows | rfChildren, TMetadataFilter());
    // Casts and extensions hang on the database, not on the schema, so Lists() does not cover
    // them.
    Database->GetCasts()->Refresh(rfRows, TMetadataFilter());
    // A failed ASSERT leaves Load but not the test that called it, and it works here because Load
    // returns void.
    ASSERT_NE(Database->GetExtensions(), nullptr);
    Database->GetExtensions()->Refresh(rfRows, TMetadataFilter());
  }
  // Used by Load for refreshing, so the order carries no dependency; Scripts spells out its own
  // order. A kind added here also needs its rows in Snapshot.
  std::vector<TMetaObjectList*> Lists() {
    return {Schema->GetCollations(), Schema->GetComplexTypes(), Schema->GetRangeTypes(), Schema->GetDomains(),
            Schema->GetOperators(),  Schema->GetAggregates(),   Schema->GetTypes()};
  }
  // The casts of the schema's types.
  std::vector<TPgCast*> Casts() {
    // A PostgreSQL cast has no schema, so the database-wide list is narrowed by the display name.
    // Both casts of the fixture have "Mood X" as their source type; a new cast between other types
    // would not be found here.
    std::vector<TPgCast*> casts;
    TMetaObjectList* list = Database->GetCasts();
    for (int i = 0; i < list->GetCount(); ++i)
      if (auto* cast = dynamic_cast<TPgCast*>(list->GetItem(i));
          cast && cast->GetDisplayName(0).contains(QStringLiteral("Mood X")))
        casts.push_back(cast);
    // The casts come in list order, which callers do not rely on: Snapshot sorts its rows and the
    // first test sorts the scripts.
    return casts;
  }
  // Gives null when the extension is not in the list. Snapshot and Scripts then leave it out,
  // while the first test asserts that it is there.
  TPgExtension* Seg() {
    return dynamic_cast<TPgExtension*>(Database->GetExtensions()->FindObject(QStringLiteral("seg")));
  }
  // Every object of the kinds with the properties the model holds, one line each, sorted.
  QStringList Snapshot() {
    // Equality of two snapshots is what the recreate test means by equal objects, so a property
    // missing from these lines is not compared. OIDs are left out because they differ after a
    // recreation.
    QStringList rows;
    TMetaObjectList* collations = Schema->GetCollations();
    for (int i = 0; i < collations->GetCount(); ++i) {
      auto* c = static_cast<TPgCollation*>(collations->GetItem(i));
      // Each arg call fills the lowest place markers still open: the five strings take %1 to %5
      // and the flag takes %6. Flags print as 0 or 1. The brackets keep an empty value visible, as
      // in "[]".
      rows << QStringLiteral("collation %1 [%2] [%3] %4 [%5] modify %6")
                  .arg(c->GetName(), c->GetCollate(), c->GetCType(), c->GetProvider(), c->GetIcuLocale())
                  .arg(c->CanModify());
    }
    TMetaObjectList* complex = Schema->GetComplexTypes();
    for (int i = 0; i < complex->GetCount(); ++i) {
      auto* t = static_cast<TPgComplexType*>(complex->GetItem(i));
      QStringList attributes;
      // Attributes are joined in list order and not sorted, so a script that changed their order
      // would show up as a difference. The definition carries type and collation, as in "note
      // varchar(20) COLLATE ...".
      for (int f = 0; f < t->GetFields()->GetCount(); ++f) {
        auto* field = static_cast<TMetaField*>(t->GetFields()->GetItem(f));
        QString definition;
        field->GetColumnDefinition(definition);
        attributes << field->GetName() + u' ' + definition;
      }
      rows << QStringLiteral("composite %1 (%2)").arg(t->GetName(), attributes.join(QStringLiteral(", ")));
    }
    TMetaObjectList* ranges = Schema->GetRangeTypes();
    for (int i = 0; i < ranges->GetCount(); ++i) {
      auto* r = static_cast<TPgRangeType*>(ranges->GetItem(i));
      // The comment is part of the line, so "spans of time" on ts_span also has to survive the way
      // through the create script.
      rows << QStringLiteral(
                  "range %1 subtype [%2] opclass [%3] collation [%4] canonical [%5] diff [%6] [%7]")
                  .arg(r->GetName(), r->GetSubtype(), r->GetSubtypeOperatorClass(), r->GetCollationName(),
                       r->GetCanonicalFunction(), r->GetSubtypeDiffFunction(), r->GetComment());
    }
    TMetaObjectList* domains = Schema->GetDomains();
    for (int i = 0; i < domains->GetCount(); ++i) {
      auto* d = static_cast<TPgDomain*>(domains->GetItem(i));
      QString type;
      d->GetDataTypeText(type);
      QStringList checks;
      // This list is empty unless the domains were refreshed with rfChildren.
      for (int c = 0; c < d->GetChecks()->GetCount(); ++c) {
        auto* check = static_cast<TPgCheck*>(d->GetChecks()->GetItem(c));
        checks << check->GetName() + QStringLiteral(": ") + check->GetCondition();
      }
      // The arg calls are split around the not-null flag so that the markers are still filled in
      // ascending order: %1 and %2, then %3, then %4 and %5.
      rows << QStringLiteral("domain %1 %2 notnull %3 default %4 checks [%5]")
                  .arg(d->GetName(), type)
                  .arg(d->GetNotNull())
                  .arg(d->GetDefaultValue(), checks.join(QStringLiteral("; ")));
    }
    TMetaObjectList* operators = Schema->GetOperators();
    for (int i = 0; i < operators->GetCount(); ++i) {
      auto* o = static_cast<TPgOperator*>(operators->GetItem(i));
      // The operand types are part of the full name, and a missing one prints as <NONE>: the
      // prefix operator gives "~~~ (<NONE>, integer)".
      rows << QStringLiteral(
                  "operator %1 %2 returns %3 function [%4] commutator [%5] restrict [%6] join [%7] "
                  "hashes %8 merges %9")
                  .arg(o->GetFullName(0, false), o->KindAsString(), SQLClauseOf(o->GetResultType()),
                       o->GetFunctionName(), o->GetCommutator(), o->GetRestrictFunction(),
                       o->GetJoinFunction())
                  .arg(o->GetHashes())
                  .arg(o->GetMerges());
    }
    TMetaObjectList* aggregates = Schema->GetAggregates();
    for (int i = 0; i < aggregates->GetCount(); ++i) {
      auto* a = static_cast<TPgAggregate*>(aggregates->GetItem(i));
      // An aggregate without a final function leaves %4 empty, which gives two blanks in a row,
      // and its final type is the state type: count_all prints "final  bigint".
      rows << QStringLiteral("aggregate %1 state %2 %3 final %4 %5 init [%6]")
                  .arg(a->GetOwnSQLName(true), a->GetStateFunction(), SQLClauseOf(a->GetStateType()),
                       a->GetFinalFunction(), SQLClauseOf(a->GetFinalType()), a->GetInitialCondition());
    }
    // This list also holds the types the server makes by itself, such as the array and row types
    // of the table and the multirange of each range.
    TMetaObjectList* types = Schema->GetTypes();
    for (int i = 0; i < types->GetCount(); ++i) {
      auto* t = static_cast<TPgType*>(types->GetItem(i));
      rows << QStringLiteral("type %1 kind %2 system %3")
                  .arg(t->GetName())
                  .arg(t->GetTypeKind())
                  .arg(t->IsSystem());
    }
    // The function stays empty for a cast made WITH INOUT.
    for (TPgCast* cast : Casts())
      rows << QStringLiteral("cast %1 function [%2] context %3")
                  .arg(cast->GetDisplayName(0), cast->GetFunctionName(), cast->GetContextCaption());
    if (TPgExtension* seg = Seg())
      rows << QStringLiteral("extension %1 %2 schema %3 relocatable %4")
                  .arg(seg->GetName(), seg->GetVersion(), seg->GetSchemaName())
                  .arg(seg->GetRelocatable());
    // List order may change when objects are recreated, so the rows are sorted. The comparison
    // goes by character code: a quote comes before letters and capitals before small letters,
    // hence "Sum It" before count_all and "Icu De" before coll_mix.
    rows.sort();
    return rows;
  }
  // The create scripts in the order their objects depend on one another.
  QString Scripts() {
    // Returns one text to be run in a single go. The type list is left out: the enum comes from
    // kPrerequisites, and its other rows stand for objects that are scripted elsewhere or made by
    // the server.
    QString script;
    const auto add = [&script](TMetaObject* object) {
      QString text;
      object->GetCreateScript(text);
      script += text + QStringLiteral("\n");
    };
    // Comes first, and needs pg8_ext to exist, since the script names it as the extension's
    // schema.
    if (TPgExtension* seg = Seg()) add(seg);
    // Collations lead because the composite and the range refer to "Coll C" by name.
    for (TMetaObjectList* list : {Schema->GetCollations(), Schema->GetComplexTypes(), Schema->GetRangeTypes(),
                                  Schema->GetDomains(), Schema->GetOperators(), Schema->GetAggregates()})
      for (int i = 0; i < list->GetCount(); ++i) add(list->GetMetaItem(i));
    for (TPgCast* cast : Casts()) add(cast);
    return script;
  }
};

// The lines Snapshot should give, without the "type" rows, in its sort order; a new entry has to
// go in at its sorted place. Some values are the server's and not the ones typed in kObjects: the
// check VALUE > 0 comes back as VALUE > (0)::numeric, and operator classes such as text_ops are
// filled in. The seg version is the default of the server, as kObjects names none.
const char* const kLoaded[] = {
    "aggregate pg8_kinds.\"Sum It\" (integer) state pg_catalog.int4pl integer final pg8_kinds.Show It text "
    "init [0]",
    "aggregate pg8_kinds.\"Sum Of Products\" (integer, integer) state pg8_kinds.add_product integer final  "
    "integer init [0]",
    "aggregate pg8_kinds.count_all (*) state pg_catalog.int8inc bigint final  bigint init [0]",
    "aggregate pg8_kinds.plain_max (integer) state pg_catalog.int4larger integer final  integer init []",
    "cast (pg8_kinds.\"Mood X\" AS bigint) function [] context Implicit",
    "cast (pg8_kinds.\"Mood X\" AS integer) function [pg8_kinds.mood_rank] context Assignment",
    "collation Coll C [C] [C] c [] modify 0",
    "collation Icu De [] [] i [de-DE] modify 0",
    "collation coll_mix [C] [POSIX] c [] modify 0",
    "composite Pair \"Q\" (Left X integer, note varchar(20) COLLATE pg8_kinds.\"Coll C\", amount "
    "numeric(10,2))",
    "domain Pos Amount numeric(8,2) notnull 1 default 1 checks [is pos: VALUE > (0)::numeric]",
    "extension seg 1.4 schema pg8_ext relocatable 1",
    "operator === (integer, integer) Infix returns boolean function [pg8_kinds.Eq Fn] commutator "
    "[pg8_kinds.===] "
    "restrict [pg_catalog.eqsel] join [pg_catalog.eqjoinsel] hashes 1 merges 1",
    "operator ~~~ (<NONE>, integer) Prefix returns integer function [pg8_kinds.neg] commutator [] restrict "
    "[] "
    "join [] hashes 0 merges 0",
    "range Text Range subtype [text] opclass [text_ops] collation [pg8_kinds.Coll C] canonical [] diff [] []",
    "range int_span subtype [integer] opclass [int4_ops] collation [] canonical [] diff [] []",
    "range ts_span subtype [timestamp without time zone] opclass [timestamp_ops] collation [] canonical [] "
    "diff [pg8_kinds.ts_diff] [spans of time]",
};

// Checks loading first, then the exact script of one or more objects of a kind. Expected scripts
// use \r\n inside a statement; a bare \n appears where the test itself joins texts.
TEST_F(PgTypeKinds, ObjectsLoadFromTheCatalogWithTheirProperties) {
  Load();
  QStringList rows = Snapshot();
  // The type list holds every type row of the schema: none of the fixture's is a base type.
  QStringList types = rows.filter(QRegularExpression(QStringLiteral("^type ")));
  // The type rows are taken out here and checked by name below, so kLoaded need not list every
  // type the server adds.
  for (const QString& row : types) rows.removeOne(row);
  QStringList expected;
  for (const char* row : kLoaded) expected << QString::fromUtf8(row);
  EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  // The kind tells apart types that look alike: "Pair "Q"" made by CREATE TYPE has 1, the row type
  // of the table has 2 and the table's array type has 6. ts_span_multirange is made by the server
  // along with ts_span, so the test expects a server with multiranges.
  for (const char* type :
       {"type Mood X kind 9 system 1", "type Pair \"Q\" kind 1 system 1", "type Pos Amount kind 7 system 1",
        "type Text Range kind 10 system 1", "type ts_span_multirange kind 11 system 1",
        "type uses_pair kind 2 system 1", "type _uses_pair kind 6 system 1"})
    EXPECT_TRUE(types.contains(QString::fromUtf8(type))) << type << "\n" << types.join(u'\n').toStdString();

  // The scripts of the kinds, as the server takes them.
  auto* range =
      dynamic_cast<TPgRangeType*>(Schema->GetRangeTypes()->FindObject(QStringLiteral("Text Range")));
  // Its script names SUBTYPE_OPCLASS although kObjects does not: the value is read from the
  // catalog, where the server has stored its choice.
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(Definition(range).toStdString(),
            "CREATE TYPE pg8_kinds.\"Text Range\" AS RANGE (\r\n  SUBTYPE = text,\r\n  SUBTYPE_OPCLASS = "
            "text_ops,\r\n"
            "  COLLATION = pg8_kinds.\"Coll C\"\r\n);");
  // The first item will do because the fixture makes a single composite; the row type of uses_pair
  // does not appear in this list.
  auto* pair = dynamic_cast<TPgComplexType*>(Schema->GetComplexTypes()->GetItem(0));
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(
      Definition(pair).toStdString(),
      "CREATE TYPE pg8_kinds.\"Pair \"\"Q\"\"\" AS (\r\n  \"Left X\" integer,\r\n  note varchar(20) COLLATE "
      "pg8_kinds.\"Coll C\",\r\n  amount numeric(10,2)\r\n);");
  // The provider is written out here, while the two collations with provider c get no PROVIDER
  // line.
  auto* icu = dynamic_cast<TPgCollation*>(Schema->GetCollations()->FindObject(QStringLiteral("Icu De")));
  ASSERT_NE(icu, nullptr);
  EXPECT_EQ(Definition(icu).toStdString(),
            "CREATE COLLATION pg8_kinds.\"Icu De\" (\r\n  PROVIDER = icu,\r\n  LOCALE = 'de-DE'\r\n);");
  // The two locale settings differ, so each gets a line of its own; equal settings collapse into
  // LOCALE, as the last test shows.
  auto* mix = dynamic_cast<TPgCollation*>(Schema->GetCollations()->FindObject(QStringLiteral("coll_mix")));
  ASSERT_NE(mix, nullptr);
  EXPECT_EQ(Definition(mix).toStdString(),
            "CREATE COLLATION pg8_kinds.coll_mix (\r\n  LC_COLLATE = 'C',\r\n  LC_CTYPE = 'POSIX'\r\n);");
  // Options without a value, such as COMMUTATOR or RESTRICT, leave no line behind.
  auto* prefix = dynamic_cast<TPgOperator*>(Schema->GetOperators()->FindObject(QStringLiteral("~~~")));
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(Definition(prefix).toStdString(),
            "CREATE OPERATOR pg8_kinds.~~~ (\r\n  PROCEDURE = pg8_kinds.neg,\r\n  RIGHTARG = integer\r\n);");
  QString drop;
  // PostgreSQL identifies an operator by its name and both operand types, so the missing left
  // operand has to be written as NONE.
  prefix->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "DROP OPERATOR pg8_kinds.~~~ (NONE, integer);");
  // The state function loads as pg_catalog.int4pl but is scripted as plain int4pl, whereas a
  // function of the scratch schema keeps its schema and quotes.
  auto* sum = dynamic_cast<TPgAggregate*>(Schema->GetAggregates()->FindObject(QStringLiteral("Sum It")));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(
      Definition(sum).toStdString(),
      "CREATE AGGREGATE pg8_kinds.\"Sum It\" (\r\n  BASETYPE = integer,\r\n  SFUNC = int4pl,\r\n  STYPE = "
      "integer,\r\n  FINALFUNC = pg8_kinds.\"Show It\",\r\n  INITCOND = '0'\r\n);");
  std::vector<TPgCast*> casts = Casts();
  // A fatal check, because the joined text below assumes exactly these two casts.
  ASSERT_EQ(casts.size(), 2u);
  QStringList castScripts;
  for (TPgCast* cast : casts) castScripts << Definition(cast);
  // Puts the bigint cast before the integer one, whatever the list order.
  castScripts.sort();
  EXPECT_EQ(
      castScripts.join(u'\n').toStdString(),
      "CREATE CAST (pg8_kinds.\"Mood X\" AS bigint)\r\n  WITH INOUT\r\n  AS IMPLICIT;\n"
      "CREATE CAST (pg8_kinds.\"Mood X\" AS integer)\r\n  WITH FUNCTION pg8_kinds.mood_rank(pg8_kinds.\"Mood "
      "X\")\r\n  AS ASSIGNMENT;");
  ASSERT_NE(Seg(), nullptr);
  EXPECT_EQ(Definition(Seg()).toStdString(), "CREATE EXTENSION seg\r\n  SCHEMA pg8_ext\r\n  VERSION '1.4';");
  // The model offers neither renaming nor modifying for an extension that is loaded.
  EXPECT_FALSE(Seg()->CanRename());
  EXPECT_FALSE(Seg()->CanModify());
  QStringList versions;
  // Tests for membership and not for the whole list, since a server may offer further versions.
  Seg()->GetAvailableVersions(versions);
  EXPECT_TRUE(versions.contains(QStringLiteral("1.4"))) << versions.join(u',').toStdString();

  // A type row that stands for another object writes no script of its own.
  auto* row = dynamic_cast<TPgType*>(Schema->GetTypes()->FindObject(QStringLiteral("uses_pair")));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Definition(row), QString());

  // The extension's objects are system objects that its CREATE EXTENSION makes: no scripts.
  auto* extSchema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
  extSchema->SetObjectName(QStringLiteral("pg8_ext"));
  extSchema->SetOID(
      Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'pg8_ext'")).toLongLong());
  extSchema->SetNew(false);
  extSchema->CreateChildLists();
  extSchema->GetTypes()->Refresh(rfRows, TMetadataFilter());
  extSchema->GetOperators()->Refresh(rfRows, TMetadataFilter());
  auto* segType = dynamic_cast<TPgType*>(extSchema->GetTypes()->FindObject(QStringLiteral("seg")));
  ASSERT_NE(segType, nullptr);
  // The kind alone would not silence the script: box in pg_catalog is a base type too and does get
  // one. Here it is the membership in the extension that leaves the definition empty.
  EXPECT_EQ(segType->GetTypeKind(), ptkBase);
  EXPECT_TRUE(segType->IsExtensionMember());
  EXPECT_TRUE(segType->IsSystem());
  EXPECT_EQ(Definition(segType), QString());
  // Without this check the loop would pass on an empty list.
  ASSERT_GT(extSchema->GetOperators()->GetCount(), 0);
  for (int i = 0; i < extSchema->GetOperators()->GetCount(); ++i) {
    auto* op = static_cast<TPgOperator*>(extSchema->GetOperators()->GetItem(i));
    EXPECT_TRUE(op->IsExtensionMember() && op->IsSystem()) << op->GetName().toStdString();
    EXPECT_EQ(Definition(op), QString());
  }

  // The table's column has the composite type.
  TMetaObjectList* tables = Schema->GetTables();
  // Load does not refresh tables, so the list and then the table's columns are read here.
  tables->Refresh(rfRows, TMetadataFilter());
  auto* table = dynamic_cast<TMetaTable*>(tables->FindObject(QStringLiteral("uses_pair")));
  ASSERT_NE(table, nullptr);
  table->GetFields()->Refresh(rfRows, TMetadataFilter());
  auto* column = dynamic_cast<TMetaField*>(table->GetFields()->FindObject(QStringLiteral("P")));
  ASSERT_NE(column, nullptr);
  // The type comes back ready for SQL: with its schema, quoted, and with the inner quotes doubled,
  // so Pair "Q" becomes "Pair ""Q""".
  EXPECT_EQ(SQLClauseOf(column->GetDataType()).toStdString(), "pg8_kinds.\"Pair \"\"Q\"\"\"");
}

// The snapshot and the script are taken before anything is dropped, since the second Load replaces
// what the model holds.
TEST_F(PgTypeKinds, GeneratedScriptsRecreateEqualObjectsOnAnEmptySchema) {
  Load();
  const QStringList loaded = Snapshot();
  const QString script = Scripts();
  // CASCADE also removes the two casts, because they depend on the enum in this schema.
  Exec(QStringLiteral("DROP SCHEMA pg8_kinds CASCADE;"));
  // The prerequisites make the extension's schema anew, without the extension.
  Exec(kPrerequisites);
  // Has to run between the two constants: the scripts call functions of kPrerequisites, and kTable
  // uses the composite the scripts make.
  Exec(script);
  // Needed for equality too, as the snapshot has type rows for uses_pair and its array.
  Exec(kTable);
  Load();
  // The generated script is printed on failure, as the snapshots alone do not show which statement
  // went wrong.
  EXPECT_EQ(Snapshot().join(u'\n').toStdString(), loaded.join(u'\n').toStdString()) << script.toStdString();
  // The recreated objects work as the old ones did.
  EXPECT_EQ(Value(QStringLiteral("SELECT pg8_kinds.\"Sum It\"(x) FROM (VALUES (1), (2)) v(x)")), "n=3");
  // Starts at 0 and int8inc adds one per row, which makes 4 for the four rows.
  EXPECT_EQ(Value(QStringLiteral("SELECT pg8_kinds.count_all(*) FROM generate_series(1, 4)")), "4");
  // With a start of 0, the first row gives 0 + 1 * 2 = 2 and the second 2 + 3 * 4 = 14, so the
  // order of the arguments counts.
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT pg8_kinds.\"Sum Of Products\"(a, b) FROM (VALUES (1, 2), (3, 4)) v(a, b)")),
            "14");
  // 3 === 3 gives true and ~~~ 5 gives -5; joined as text they make "true-5".
  EXPECT_EQ(
      Value(QStringLiteral("SELECT (3 OPERATOR(pg8_kinds.===) 3)::text || (OPERATOR(pg8_kinds.~~~) 5)")),
      "true-5");
  // mood_rank gives 1 for 'ok' and 2 otherwise, so a 2 shows that the cast goes through the
  // function.
  EXPECT_EQ(Value(QStringLiteral("SELECT 'sad'::pg8_kinds.\"Mood X\"::integer")), "2");
  EXPECT_EQ(Value(QStringLiteral("SELECT upper(pg8_kinds.ts_span('2020-01-01', '2020-01-02'))::text")),
            "2020-01-02 00:00:00");
}

// Follows one domain through two rounds: first default and NOT NULL are removed, then both are set
// again, and pg_type is asked after each save.
TEST_F(PgTypeKinds, DomainChangesAreWrittenAsAlterDomain) {
  Load();
  auto* domain = dynamic_cast<TPgDomain*>(Schema->GetDomains()->FindObject(QStringLiteral("Pos Amount")));
  ASSERT_NE(domain, nullptr);
  EXPECT_FALSE(domain->CanRename());
  // The server changes no domain's base type.
  ASSERT_NE(dynamic_cast<TPgDomainBaseType*>(domain->GetDomainDataType()), nullptr);
  EXPECT_FALSE(domain->GetDomainDataType()->CanRename());
  // An empty default stands for no default and becomes DROP DEFAULT.
  domain->SetDefault(QString());
  domain->SetNotNullable(false);
  QString script;
  // Taken before SaveChanges, while the changes are still pending; each of the two becomes an
  // ALTER DOMAIN statement of its own.
  domain->GetAlterScript(script);
  EXPECT_EQ(script.toStdString(),
            "ALTER DOMAIN pg8_kinds.\"Pos Amount\"\r\n  DROP DEFAULT;\r\n\r\nALTER DOMAIN pg8_kinds.\"Pos "
            "Amount\"\r\n"
            "  DROP NOT NULL;");
  domain->SaveChanges(false);
  // The coalesce is needed because the dropped default is null, and null would swallow the whole
  // concatenation; "false" and "-" make "false-".
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT typnotnull::text || coalesce(typdefault, '-') FROM pg_type WHERE typname = "
                "'Pos Amount'")),
            "false-");
  Load();
  // Looked up again after the reload, so that the second round starts from the state the server
  // now has.
  domain = dynamic_cast<TPgDomain*>(Schema->GetDomains()->FindObject(QStringLiteral("Pos Amount")));
  ASSERT_NE(domain, nullptr);
  domain->SetDefault(QStringLiteral("2.5"));
  domain->SetNotNullable(true);
  domain->SaveChanges(false);
  // No coalesce here: a default must exist, and "true" followed by "2.5" is the expected text.
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT typnotnull::text || typdefault FROM pg_type WHERE typname = 'Pos Amount'")),
            "true2.5");
}

// Base types and languages: the server's own rows (a new base type or language needs a superuser).
TEST_F(PgTypeKinds, BaseTypesAndLanguagesOfTheCatalogAreScripted) {
  // The system schema is set up by hand, and Load is not called, since none of the fixture's own
  // objects are looked at.
  auto* catalog = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
  catalog->SetObjectName(QStringLiteral("pg_catalog"));
  // PostgreSQL gives pg_catalog the fixed OID 11, so no query is needed.
  catalog->SetOID(11);
  catalog->SetNew(false);
  catalog->CreateChildLists();
  catalog->GetTypes()->Refresh(rfRows, TMetadataFilter());
  auto* box = dynamic_cast<TPgType*>(catalog->GetTypes()->FindObject(QStringLiteral("box")));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetTypeKind(), ptkBase);
  // A system type outside an extension is still scripted. Names that collide with keywords are
  // quoted, here "box" and "point", and the delimiter is written because it is not the usual
  // comma.
  EXPECT_EQ(Definition(box).toStdString(),
            "CREATE TYPE pg_catalog.\"box\" (\r\n  INPUT = box_in,\r\n  OUTPUT = box_out,\r\n  "
            "INTERNALLENGTH = 32,\r\n"
            "  ELEMENT = \"point\",\r\n  DELIMITER = ';',\r\n  SEND = box_send,\r\n  RECEIVE = box_recv,\r\n "
            " ALIGNMENT = "
            "double,\r\n  STORAGE = PLAIN\r\n);");
  // The server names an array type with a leading underscore; the type text turns _int4 into the
  // SQL form integer[].
  auto* ints = dynamic_cast<TPgType*>(catalog->GetTypes()->FindObject(QStringLiteral("_int4")));
  ASSERT_NE(ints, nullptr);
  EXPECT_EQ(ints->GetTypeKind(), ptkArray);
  QString text;
  ints->GetTypeText(text);
  EXPECT_EQ(text.toStdString(), "integer[]");
  EXPECT_TRUE(ints->IsSystem());

  Database->GetLanguages()->Refresh(rfRows, TMetadataFilter());
  auto* plpgsql = dynamic_cast<TPgLanguage*>(Database->GetLanguages()->FindObject(QStringLiteral("plpgsql")));
  ASSERT_NE(plpgsql, nullptr);
  EXPECT_TRUE(plpgsql->IsTrusted());
  EXPECT_TRUE(plpgsql->IsProcedural());
  // The full name keeps the schema, while the script below writes the handler without pg_catalog.
  EXPECT_EQ(plpgsql->GetHandlerFullName().toStdString(), "pg_catalog.plpgsql_call_handler");
  EXPECT_EQ(Definition(plpgsql).toStdString(),
            "CREATE TRUSTED PROCEDURAL LANGUAGE plpgsql\r\n  HANDLER plpgsql_call_handler\r\n  VALIDATOR "
            "plpgsql_validator;");
  // A language of the server's own is made without its handler.
  Database->SetLastSystemOID(16383);
  // Nothing is reloaded in between: the script is worked out at each call from the database's
  // current setting. PROCEDURAL goes along with the handler, while the validator stays.
  EXPECT_EQ(Definition(plpgsql).toStdString(),
            "CREATE TRUSTED LANGUAGE plpgsql\r\n  VALIDATOR plpgsql_validator;");
}

}  // namespace

namespace {

// New objects of the kinds without a server: the options each script leaves out or writes.
TEST(PgTypeKindScripts, NewObjectsWriteOnlyWhatIsSet) {
  // Declared first and so destroyed last, after the tree and the objects made on it.
  TPgKindScope kind;
  // Stands in for a connection: it gives the objects a schema, sales, and a server version that
  // decides the syntax.
  TPgMetaTree tree(15, 0);
  TOwned<TPgType> type = MakeOwned<TPgType>(tree.Schema);
  type->SetObjectName(QStringLiteral("Blob T"));
  type->SetInputName(QStringLiteral("blob_in"));
  type->SetOutputName(QStringLiteral("sales.\"Blob Out\""));
  // The default a new type starts with trims away.
  EXPECT_EQ(Definition(type.get()).toStdString(),
            "CREATE TYPE sales.\"Blob T\" (\r\n  INPUT = blob_in,\r\n  OUTPUT = sales.\"Blob Out\",\r\n"
            "  INTERNALLENGTH = VARIABLE\r\n);");
  // The letter is translated to the keyword of the script: m to MAIN, and x, set next, to
  // EXTENDED.
  type->SetStorage(u'm');
  EXPECT_EQ(type->StorageAsString(), "MAIN");
  type->SetStorage(u'x');
  // A pg_catalog prefix is dropped from the script, but int8 is still quoted; the schema other,
  // set further down, is kept.
  type->SetElementName(QStringLiteral("pg_catalog.int8"));
  // The quote has to be doubled inside the SQL literal: it's becomes 'it''s'.
  type->SetDefaultValue(QStringLiteral("it's"));
  // A set length takes the place of VARIABLE, which the first script wrote for a type without one.
  type->SetInternalLength(16);
  type->SetPassedByValue(true);
  EXPECT_EQ(Definition(type.get()).toStdString(),
            "CREATE TYPE sales.\"Blob T\" (\r\n  INPUT = blob_in,\r\n  OUTPUT = sales.\"Blob Out\",\r\n"
            "  INTERNALLENGTH = 16,\r\n  DEFAULT = 'it''s',\r\n  ELEMENT = \"int8\",\r\n  PASSEDBYVALUE,\r\n"
            "  STORAGE = EXTENDED\r\n);");
  type->SetElementName(QStringLiteral("other.int8"));
  EXPECT_TRUE(Definition(type.get()).contains("ELEMENT = other.\"int8\""));
  // An unknown letter, an empty text and a text of more than one letter all throw, so a catalog
  // value the model does not know cannot pass as some other kind.
  for (const char* letter : {"x", "", "bb"})
    EXPECT_THROW(PgTypeKindOfLetter(QString::fromLatin1(letter)), Exception) << letter;
  EXPECT_EQ(PgTypeKindOfLetter(QStringLiteral("M")), ptkMultiRange);

  TOwned<TPgRangeType> range = MakeOwned<TPgRangeType>(tree.Schema);
  range->SetObjectName(QStringLiteral("r"));
  range->SetSubtype(QStringLiteral("integer"));
  // The default collation is what applies anyway, so it gets no COLLATION line.
  range->SetCollationName(QStringLiteral("pg_catalog.default"));
  EXPECT_EQ(Definition(range.get()).toStdString(),
            "CREATE TYPE sales.r AS RANGE (\r\n  SUBTYPE = integer\r\n);");

  TOwned<TPgCollation> collation = MakeOwned<TPgCollation>(tree.Schema);
  collation->SetObjectName(QStringLiteral("c"));
  // Equal settings for collation and character type are shortened to a single LOCALE.
  collation->SetCollate(QStringLiteral("de_DE.utf8"));
  collation->SetCType(QStringLiteral("de_DE.utf8"));
  EXPECT_EQ(Definition(collation.get()).toStdString(),
            "CREATE COLLATION sales.c\r\n  (LOCALE = 'de_DE.utf8');");
  // Once the two differ they are written apart, and the quote in the value is doubled.
  collation->SetCType(QStringLiteral("x'y"));
  EXPECT_TRUE(Definition(collation.get()).contains("LC_CTYPE = 'x''y'"));
  // A new collation can be edited, unlike the loaded ones, whose snapshot lines end in "modify 0".
  EXPECT_TRUE(collation->CanModify());

  TOwned<TPgExtension> extension = MakeOwned<TPgExtension>(tree.Database.get());
  extension->SetObjectName(QStringLiteral("hstore"));
  // No schema is set, so the script has no SCHEMA line.
  extension->SetVersion(QStringLiteral("1.8"));
  EXPECT_EQ(Definition(extension.get()).toStdString(), "CREATE EXTENSION hstore\r\n  VERSION '1.8';");

  // An operator name is made of operator characters only.
  TOwned<TPgOperator> op = MakeOwned<TPgOperator>(tree.Schema);
  // Setting the name raises nothing; the check comes when the script is written. An operator name
  // cannot be put in quotes like other identifiers, so one with other characters has to be
  // refused.
  op->SetObjectName(QStringLiteral("+); DROP TABLE t; --"));
  EXPECT_THROW(Definition(op.get()), EPgOperatorNameError);

  TOwned<TPgCast> cast = MakeOwned<TPgCast>(tree.Database.get());
  // A cast is known by its two types, so the name is a fixed notice and takes no part in the
  // script.
  cast->AssignDefaultName();
  EXPECT_EQ(cast->GetName(), "Casts' names cannot be specified");
  cast->GetSourceType()->SetObjectName(QStringLiteral("text"));
  // The type name is given in SQL form, already quoted, and goes into the script as it is.
  cast->GetTargetType()->SetObjectName(QStringLiteral("sales.\"My T\""));
  // With neither a function nor INOUT set the cast becomes WITHOUT FUNCTION, and the explicit
  // context, being the default, writes no AS line.
  EXPECT_EQ(Definition(cast.get()).toStdString(),
            "CREATE CAST (text AS sales.\"My T\")\r\n  WITHOUT FUNCTION;");
  // The context is set by its SQL phrase but read back as a caption for display.
  cast->SetContextByName(QStringLiteral("AS IMPLICIT"));
  EXPECT_EQ(cast->GetContextCaption(), "Implicit");
  EXPECT_EQ(Definition(cast.get()).toStdString(),
            "CREATE CAST (text AS sales.\"My T\")\r\n  WITHOUT FUNCTION\r\n  AS IMPLICIT;");
  QStringList captions;
  cast->GetContextCaptions(captions);
  EXPECT_EQ(captions, QStringList({"Explicit", "Assignment", "Implicit"}));

  TOwned<TPgLanguage> language = MakeOwned<TPgLanguage>(tree.Database.get());
  language->SetObjectName(QStringLiteral("pl x"));
  language->SetTrusted(true);
  language->SetHandlerName(QStringLiteral("x_handler"));
  language->SetHandlerSchema(QStringLiteral("pg_catalog"));
  EXPECT_EQ(Definition(language.get()).toStdString(),
            "CREATE TRUSTED PROCEDURAL LANGUAGE \"pl x\"\r\n  HANDLER x_handler;");
  // The existing object follows the change of version: for 7.1 the name stands in single quotes
  // and the statement on one line.
  tree.SetVersion(7, 1);
  EXPECT_EQ(Definition(language.get()).toStdString(),
            "CREATE TRUSTED PROCEDURAL LANGUAGE 'pl x' HANDLER x_handler;");
}

}  // namespace
