// Functions with every parameter mode, overloads and defaults, sequences and domains on the loopback
// PostgreSQL test server: loaded from a fixture script with their properties, then dropped and
// recreated from the scripts the model writes, and loaded again to the same properties.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "MetaKindSnapshots.h"
#include "MetaRefreshErrors.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"

namespace {

const QString kSchema = QStringLiteral("m4_kinds");

const QString kFixture = QStringLiteral(
    "CREATE SCHEMA m4_kinds;\n"
    "CREATE FUNCTION m4_kinds.f_modes(a integer, INOUT b text, OUT c bigint, VARIADIC d integer[])"
    " LANGUAGE plpgsql AS $$ BEGIN c := a; END $$;\n"
    "CREATE FUNCTION m4_kinds.\"f set\"(x numeric) RETURNS SETOF integer LANGUAGE sql PARALLEL SAFE"
    " AS $q$ SELECT 1 WHERE '$body$' <> '' $q$;\n"
    // Three overloads of one mixed-case name with a quote, with defaults (one holding a comma).
    "CREATE FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(a integer, b text DEFAULT 'x,y', c numeric = 1.5)"
    " RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT b $$;\n"
    "CREATE FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(a text) RETURNS text LANGUAGE sql STABLE SECURITY DEFINER"
    " COST 7 AS $$ SELECT a $$;\n"
    "CREATE FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(VARIADIC a numeric[] DEFAULT ARRAY[1, 2]) RETURNS numeric"
    " LANGUAGE sql AS $$ SELECT a[1] $$;\n"
    "CREATE FUNCTION m4_kinds.f_table(n integer) RETURNS TABLE (id integer, \"Label X\" text) LANGUAGE sql"
    " ROWS 42 SET search_path = public, pg_temp SET work_mem = '64MB' AS $$ SELECT 1, 'a' $$;\n"
    // A body holding dollar quotes of its own.
    "CREATE FUNCTION m4_kinds.f_dollar() RETURNS text LANGUAGE plpgsql AS $fn$\n"
    "BEGIN\n"
    "  RETURN $$it's $q$ quoted$$ || $body$x$body$;\n"
    "END\n"
    "$fn$;\n"
    // A type made after the connect, named with a blank.
    "CREATE TYPE m4_kinds.\"Mood X\" AS ENUM ('ok', 'sad');\n"
    "CREATE FUNCTION m4_kinds.f_mood(m m4_kinds.\"Mood X\") RETURNS m4_kinds.\"Mood X\" LANGUAGE sql"
    " AS $$ SELECT m $$;\n"
    "CREATE SEQUENCE m4_kinds.s_one INCREMENT BY 5 MINVALUE 10 MAXVALUE 1000 START 20 CACHE 3 CYCLE;\n"
    "SELECT setval('m4_kinds.s_one', 55);\n"
    "CREATE SEQUENCE m4_kinds.\"s two\";\n"
    "CREATE SEQUENCE m4_kinds.\"Seq \"\"Mixed\"\"\" MAXVALUE 9000000000 START 3000000000;\n"
    "SELECT nextval('m4_kinds.\"Seq \"\"Mixed\"\"\"'); SELECT nextval('m4_kinds.\"Seq \"\"Mixed\"\"\"');\n"
    "CREATE SEQUENCE m4_kinds.s_down INCREMENT BY -2;\n"
    "CREATE DOMAIN m4_kinds.d_amount AS numeric(12,2) NOT NULL DEFAULT 0;\n"
    "CREATE DOMAIN m4_kinds.\"d text\" AS varchar(40);\n"
    "CREATE DOMAIN m4_kinds.d_checked AS integer CONSTRAINT \"positive one\" CHECK (VALUE > 0)"
    " CHECK (VALUE < 100);\n"
    "CREATE PROCEDURE m4_kinds.p_modes(a integer, INOUT b text, OUT c bigint)"
    " LANGUAGE plpgsql AS $$ BEGIN c := a; END $$;\n"
    "CREATE PROCEDURE m4_kinds.\"p plain\"() LANGUAGE sql AS $$ SELECT 1 $$;\n");

class PgRoutines : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // Under its server, as in the program: a routine's grants (its owner's) name its roles.
    Server = MakeOwned<TPgServer>();
    Open(kSchema, kFixture);
  }
  void Load() {
    Schema->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'm4_kinds'")).toLongLong());
    Schema->SetNew(false);
    Schema->CreateChildLists();
    for (TMetaObjectList* list :
         {Schema->GetFunctions(), Schema->GetProcedures(), Schema->GetGenerators(), Schema->GetDomains()}) {
      ASSERT_NE(list, nullptr);
      list->Refresh(rfRows, TMetadataFilter());
    }
    // The domains' checks with one query.
    Schema->GetDomains()->Refresh(rfRows | rfChildren, TMetadataFilter());
  }
  static QString Parameters(TMetaCustomProcedure* routine) {
    QStringList parameters;
    for (int n = 0; n < routine->GetParameterCount(); ++n) {
      auto* parameter = static_cast<TPgParameter*>(routine->GetParameter(n));
      QString scope;
      parameter->GetScopeSQLText(scope);
      parameters << QStringLiteral("%1 %2 %3 %4%5")
                        .arg(parameter->GetMode(), scope, parameter->GetName(),
                             SQLClauseOf(parameter->GetDataType()),
                             parameter->GetPropertyText(QStringLiteral("default"), false));
    }
    return parameters.join(QStringLiteral(", "));
  }
  // Every object of the lists with the properties the model holds, sorted.
  QStringList Snapshot() {
    QStringList rows;
    TMetaObjectList* procedures = Schema->GetProcedures();
    for (int i = 0; i < procedures->GetCount(); ++i) {
      auto* p = static_cast<TPgProcedure*>(procedures->GetItem(i));
      QString source;
      p->GetSource(source);
      rows << QStringLiteral("procedure %1 (%2) %3 [%4]").arg(p->GetName(), Parameters(p), p->GetLanguage(), source);
    }
    TMetaObjectList* functions = Schema->GetFunctions();
    for (int i = 0; i < functions->GetCount(); ++i) {
      auto* f = static_cast<TPgFunction*>(functions->GetItem(i));
      QString source;
      f->GetSource(source);
      QStringList columns;
      for (int c = 0; c < f->GetOutputColumns()->GetCount(); ++c) {
        auto* column = static_cast<TPgOutputColumn*>(f->GetOutputColumns()->GetItem(c));
        columns << column->GetName() + u' ' + SQLClauseOf(column->GetDataType());
      }
      rows << QStringLiteral(
                  "function %1(%2) (%3) returns %4%5 table [%6] %7 strict %8 %9 %10 cost %11 rows %12 "
                  "config [%13] [%14]")
                  .arg(f->GetName(), f->GetServerSignature(), Parameters(f),
                       f->GetReturnsSet() ? QStringLiteral("setof ") : QString(),
                       SQLClauseOf(f->GetReturnType()), columns.join(QStringLiteral(", ")), f->GetLanguage())
                  .arg(f->GetIsStrict())
                  .arg(f->GetVolatilityAsString(), f->GetSecurityAsString())
                  .arg(f->GetCost())
                  .arg(f->GetEstimatedRows())
                  .arg(f->GetConfiguration().join(u';'), source);
    }
    TMetaObjectList* sequences = Schema->GetGenerators();
    for (int i = 0; i < sequences->GetCount(); ++i)
      rows << QStringLiteral("sequence ") + SequenceText(static_cast<TPgGenerator*>(sequences->GetItem(i)));
    TMetaObjectList* domains = Schema->GetDomains();
    for (int i = 0; i < domains->GetCount(); ++i) {
      auto* d = static_cast<TPgDomain*>(domains->GetItem(i));
      QString type;
      d->GetDataTypeText(type);
      QStringList checks;
      for (int c = 0; d->GetChecks() && c < d->GetChecks()->GetCount(); ++c) {
        auto* check = dynamic_cast<TPgDomainCheck*>(d->GetChecks()->GetItem(c));
        EXPECT_NE(check, nullptr) << "a domain's check is a kind of its own";
        if (check) checks << check->GetName() + QStringLiteral(": ") + check->GetCondition();
      }
      checks.sort();
      rows << QStringLiteral("domain %1 %2 notnull %3 default %4 checks [%5]")
                  .arg(d->GetName(), type)
                  .arg(d->GetNotNull())
                  .arg(d->GetDefaultValue(), checks.join(QStringLiteral("; ")));
    }
    rows.sort();
    return rows;
  }
  // The lists' definitions, one script.
  QString Definitions() {
    QString script;
    for (TMetaObjectList* list :
         {Schema->GetDomains(), Schema->GetGenerators(), Schema->GetFunctions(), Schema->GetProcedures()})
      for (int i = 0; i < list->GetCount(); ++i) {
        QString text;
        list->GetMetaItem(i)->GetDefinition(text);
        script += text + QStringLiteral("\n");
      }
    return script;
  }
  TPgFunction* Function(const QString& name, const QString& signature) {
    TMetaObjectList* functions = Schema->GetFunctions();
    for (int i = 0; i < functions->GetCount(); ++i) {
      auto* f = static_cast<TPgFunction*>(functions->GetItem(i));
      if (f->GetName() == name && f->GetServerSignature() == signature) return f;
    }
    return nullptr;
  }
  TPgGenerator* Sequence(const char* name) {
    return dynamic_cast<TPgGenerator*>(Schema->GetGenerators()->FindObject(QString::fromUtf8(name)));
  }
};

const char* const kLoaded[] = {
    "domain d text varchar(40) notnull 0 default  checks []",
    "domain d_amount numeric(12,2) notnull 1 default 0 checks []",
    "domain d_checked integer notnull 0 default  checks [d_checked_check: VALUE < 100; positive one: VALUE > 0]",
    "function Over \"Q\"(integer, text, numeric) (i IN a integer, i IN b text = 'x,y'::text, i IN c numeric = 1.5) "
    "returns text table [] sql strict 1 Immutable Invoker cost 100 rows 0 config [] [ SELECT b ]",
    "function Over \"Q\"(numeric[]) (v VARIADIC a numeric[] = ARRAY[1, 2]) returns numeric "
    "table [] sql strict 0 Volatile Invoker cost 100 rows 0 config [] [ SELECT a[1] ]",
    "function Over \"Q\"(text) (i IN a text) returns text table [] sql strict 0 Stable Definer cost 7 rows 0 "
    "config [] [ SELECT a ]",
    "function f set(numeric) (i IN x numeric) returns setof integer table [] sql strict 0 Volatile Invoker cost 100 "
    "rows 1000 config [] [ SELECT 1 WHERE '$body$' <> '' ]",
    "function f_dollar() () returns text table [] plpgsql strict 0 Volatile Invoker cost 100 rows 0 config [] "
    "[BEGIN\n  RETURN $$it's $q$ quoted$$ || $body$x$body$;\nEND]",
    "function f_modes(integer, text, integer[]) (i IN a integer, b INOUT b text, o OUT c bigint, v VARIADIC d "
    "integer[]) returns record table [] plpgsql strict 0 Volatile Invoker cost 100 rows 0 config [] [ BEGIN c := "
    "a; END ]",
    "function f_mood(m4_kinds.\"Mood X\") (i IN m m4_kinds.\"Mood X\") returns m4_kinds.\"Mood X\" table [] sql "
    "strict 0 Volatile Invoker cost 100 rows 0 config [] [ SELECT m ]",
    "function f_table(integer) (i IN n integer) returns setof record table [id integer, Label X text] sql strict "
    "0 Volatile Invoker cost 100 rows 42 config [search_path=public, pg_temp;work_mem=64MB] [ SELECT 1, 'a' ]",
    "procedure p plain () sql [ SELECT 1 ]",
    "procedure p_modes (i IN a integer, b INOUT b text, o OUT c bigint) plpgsql [ BEGIN c := a; END ]",
    "sequence Seq \"Mixed\" start 3000000002 min 1 max 9000000000 by 1 cache 1 cycle 0",
    "sequence s two start 1 min 1 max 9223372036854775807 by 1 cache 1 cycle 0",
    "sequence s_down start -1 min -9223372036854775808 max -1 by -2 cache 1 cycle 0",
    "sequence s_one start 60 min 10 max 1000 by 5 cache 3 cycle 1",
};

QString Loaded() {
  QStringList rows;
  for (const char* row : kLoaded) rows << QString::fromUtf8(row);
  return rows.join(u'\n');
}

TEST_F(PgRoutines, FixtureObjectsLoadWithTheirProperties) {
  Load();
  EXPECT_EQ(Snapshot().join("\n").toStdString(), Loaded().toStdString());
  // A loaded sequence's script writes every value; START is the value it gives next.
  QString text;
  Sequence("s_one")->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE SEQUENCE m4_kinds.s_one\r\n  START 60\r\n  INCREMENT 5\r\n  MINVALUE 10\r\n  MAXVALUE 1000\r\n"
            "  CACHE 3\r\n  CYCLE;");
  // Overloads are told apart by their input types, in every statement that names one.
  TPgFunction* over = Function(QStringLiteral("Over \"Q\""), QStringLiteral("text"));
  ASSERT_NE(over, nullptr);
  over->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "DROP FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(text);");
  EXPECT_EQ(over->GetQualifiedName().toStdString(), "m4_kinds.Over \"Q\"(text)");
  TPgFunction* modes = Function(QStringLiteral("f_modes"), QStringLiteral("integer, text, integer[]"));
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(modes->GetPgParameters()->GetSignatureText().toStdString(), "integer, text, integer[]");
  EXPECT_TRUE(modes->GetHasOutputParameters());
  EXPECT_EQ(modes->GetArgumentTypeOIDs().toStdString(), "23 25 1007");
  // The body with dollar quotes of its own is quoted with a tag it does not hold.
  TPgFunction* dollar = Function(QStringLiteral("f_dollar"), QString());
  ASSERT_NE(dollar, nullptr);
  dollar->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE FUNCTION m4_kinds.f_dollar()\r\nRETURNS text AS\r\n$body1$\r\nBEGIN\n  RETURN "
            "$$it's $q$ quoted$$ || $body$x$body$;\nEND\r\n$body1$\r\nLANGUAGE plpgsql;");
  TPgFunction* table = Function(QStringLiteral("f_table"), QStringLiteral("integer"));
  ASSERT_NE(table, nullptr);
  table->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE OR REPLACE FUNCTION m4_kinds.f_table\r\n(\r\n  IN n integer\r\n)\r\nRETURNS TABLE (\r\n  id "
            "integer,\r\n  \"Label X\" text\r\n)\r\nAS\r\n$$\r\n SELECT 1, 'a' \r\n$$\r\nLANGUAGE sql\r\nROWS "
            "42;\r\n\r\nALTER FUNCTION m4_kinds.f_table(integer)\r\n  SET search_path TO 'public', "
            "'pg_temp';\r\nALTER FUNCTION m4_kinds.f_table(integer)\r\n  SET work_mem TO '64MB';");
}

TEST_F(PgRoutines, GeneratedScriptsRecreateEqualObjectsAndDropThem) {
  Load();
  const QStringList loaded = Snapshot();
  const QString script = Definitions();
  // On an empty schema the generated script makes the same objects.
  Exec(QStringLiteral("DROP SCHEMA m4_kinds CASCADE; CREATE SCHEMA m4_kinds;"
                      "CREATE TYPE m4_kinds.\"Mood X\" AS ENUM ('ok', 'sad');"));
  Exec(script);
  Load();
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString());
  // The sequences carry on where the old ones stood.
  EXPECT_EQ(Value(QStringLiteral("SELECT nextval('m4_kinds.s_one')")), "60");
  EXPECT_EQ(Value(QStringLiteral("SELECT proparallel FROM pg_proc WHERE proname = 'f set'")), "s");
  EXPECT_EQ(Value(QStringLiteral("SELECT nextval('m4_kinds.\"Seq \"\"Mixed\"\"\"')")), "3000000002");

  // Drop scripts remove them.
  QString drops;
  for (TMetaObjectList* list :
       {Schema->GetFunctions(), Schema->GetProcedures(), Schema->GetGenerators(), Schema->GetDomains()})
    for (int i = 0; i < list->GetCount(); ++i) {
      QString text;
      list->GetMetaItem(i)->GetDropScript(text, false);
      drops += text + QStringLiteral("\n");
    }
  Exec(drops);
  Load();
  EXPECT_EQ(Snapshot().join("\n"), QString());
}

TEST_F(PgRoutines, AnAlteredSequenceWritesOnlyItsChangedOptions) {
  Load();
  TPgGenerator* sequence = Sequence("s_one");
  ASSERT_NE(sequence, nullptr);
  sequence->SetCacheSize(9);
  QString text;
  sequence->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER SEQUENCE m4_kinds.s_one\r\n  CACHE 9;");
  sequence->SetIncrementBy(7);
  sequence->SetCycled(false);
  sequence->SetMaximum(5000000000);
  sequence->SetCurrentValue(100);
  sequence->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(),
            "ALTER SEQUENCE m4_kinds.s_one\r\n  INCREMENT 7\r\n  MAXVALUE 5000000000\r\n  RESTART 100\r\n  CACHE "
            "9\r\n  NO CYCLE;");
  sequence->SaveChanges(false);
  Load();
  sequence = Sequence("s_one");
  EXPECT_EQ(SequenceText(sequence).toStdString(), "s_one start 100 min 10 max 5000000000 by 7 cache 9 cycle 0");
  EXPECT_EQ(Value(QStringLiteral("SELECT nextval('m4_kinds.s_one')")), "100");

  // A new sequence writes only the options the user gave.
  auto* fresh = dynamic_cast<TPgGenerator*>(Schema->GetGenerators()->AddNew());
  ASSERT_NE(fresh, nullptr);
  fresh->SetObjectName(QStringLiteral("New Seq"));
  fresh->SetIncrementBy(5);
  fresh->SetExplicitOptions(TPgGenerator::soIncrement);
  fresh->GetDefinition(text);
  EXPECT_EQ(text.toStdString(), "CREATE SEQUENCE m4_kinds.\"New Seq\"\r\n  INCREMENT 5;");
  QString keyword;
  fresh->GetTypeKeyword(2, keyword);
  EXPECT_EQ(keyword, "TABLE");
  fresh->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "SEQUENCE");
}

TEST_F(PgRoutines, ASequenceAtItsBoundLoadsTheValueItGivesNext) {
  // Cycling sequences that just gave their last value start again at the other bound, one of them at
  // the end of the 64-bit range; a sequence that does not cycle is exhausted.
  Exec(QStringLiteral(
      "CREATE SEQUENCE m4_kinds.s_wrap INCREMENT 5 MINVALUE 10 MAXVALUE 30 START 30 CYCLE;\n"
      "SELECT nextval('m4_kinds.s_wrap');\n"
      "CREATE SEQUENCE m4_kinds.s_top START 9223372036854775807 CYCLE;\n"
      "SELECT nextval('m4_kinds.s_top');\n"
      "CREATE SEQUENCE m4_kinds.s_bottom INCREMENT -3 START -9223372036854775807 CYCLE;\n"
      "SELECT nextval('m4_kinds.s_bottom');\n"
      "CREATE SEQUENCE m4_kinds.s_spent MAXVALUE 30 START 30;\n"
      "SELECT nextval('m4_kinds.s_spent');\n"));
  Load();
  for (const char* name : {"s_wrap", "s_top", "s_bottom", "s_spent"}) ASSERT_NE(Sequence(name), nullptr) << name;
  EXPECT_EQ(Sequence("s_wrap")->GetValue(), 10);
  EXPECT_EQ(Sequence("s_top")->GetValue(), 1);
  EXPECT_EQ(Sequence("s_bottom")->GetValue(), -1);
  // What each gives next matches the server's own answer.
  EXPECT_EQ(Value(QStringLiteral("SELECT nextval('m4_kinds.s_wrap')")), "10");
  EXPECT_EQ(Value(QStringLiteral("SELECT nextval('m4_kinds.s_top')")), "1");
  EXPECT_EQ(Value(QStringLiteral("SELECT nextval('m4_kinds.s_bottom')")), "-1");
  // The exhausted sequence's script does not start it at the value it already gave.
  QString text;
  Sequence("s_spent")->GetDefinition(text);
  EXPECT_FALSE(text.contains(QStringLiteral("START 30"))) << text.toStdString();
}

TEST_F(PgRoutines, AnEditedBodyIsSavedAsCreateOrReplaceAndParametersChangeTheSignature) {
  Load();
  TPgFunction* over = Function(QStringLiteral("Over \"Q\""), QStringLiteral("text"));
  ASSERT_NE(over, nullptr);
  over->SetSource(QStringLiteral(" SELECT a || '$$' "));
  over->SetVolatility(TPgFunction::fvImmutable);
  EXPECT_FALSE(over->NeedsRecreate());
  over->SaveChanges(false);
  EXPECT_EQ(Value(QStringLiteral("SELECT m4_kinds.\"Over \"\"Q\"\"\"('x'::text)")), "x$$");
  EXPECT_EQ(Value(QStringLiteral("SELECT provolatile FROM pg_proc WHERE proname = 'Over \"Q\"' AND "
                                 "proargtypes = '25'")),
            "i");

  // A new parameter changes the identity: the old overload is dropped, the new one made.
  Load();
  over = Function(QStringLiteral("Over \"Q\""), QStringLiteral("text"));
  ASSERT_NE(over, nullptr);
  TPgParameter* added = over->AddParameter(QStringLiteral("Extra B"), u'i', QStringLiteral("int4"));
  ASSERT_NE(added, nullptr);
  added->SetNew(true);
  added->SetDefaultText(QStringLiteral("3"));
  EXPECT_TRUE(over->NeedsRecreate());
  // The drop names the overload the server holds; what follows names the new one.
  QString script;
  over->GetApplyScript(script);
  EXPECT_TRUE(script.startsWith("DROP FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(text);")) << script.toStdString();
  EXPECT_TRUE(script.contains("ALTER FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(text, integer)\r\n  OWNER TO " +
                              Value(QStringLiteral("SELECT current_user")) + ";"))
      << script.toStdString();
  // The new overload gets what the old one held: PUBLIC's EXECUTE of the server's defaults.
  EXPECT_TRUE(script.endsWith("ON FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(text, integer)\r\nTO PUBLIC;"))
      << script.toStdString();
  over->SaveChanges(false);
  Load();
  EXPECT_EQ(Function(QStringLiteral("Over \"Q\""), QStringLiteral("text")), nullptr);
  TPgFunction* changed = Function(QStringLiteral("Over \"Q\""), QStringLiteral("text, integer"));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(Parameters(changed).toStdString(), "i IN a text, i IN Extra B integer = 3");

  // The server refuses a new name for an input parameter in CREATE OR REPLACE: a rename recreates.
  changed->GetParameter(1)->SetObjectName(QStringLiteral("Renamed B"));
  EXPECT_TRUE(changed->NeedsRecreate());
  changed->SaveChanges(false);
  Load();
  changed = Function(QStringLiteral("Over \"Q\""), QStringLiteral("text, integer"));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(Parameters(changed).toStdString(), "i IN a text, i IN Renamed B integer = 3");
}

// The parameters come with the routine's row: reading the list again reads that row again, unless
// the routine holds changes not yet saved, which a re-read would throw away without a word. An
// overloaded routine reads its own row, not a namesake's.
TEST_F(PgRoutines, ReadingTheParametersAgainFollowsTheServerKeepsUnsavedChangesAndTellsOverloadsApart) {
  Exec(QStringLiteral(
      "CREATE FUNCTION m4_kinds.solo(integer) RETURNS integer LANGUAGE sql AS $$ SELECT $1 $$"));
  Load();
  TPgFunction* solo = Function(QStringLiteral("solo"), QStringLiteral("integer"));
  ASSERT_NE(solo, nullptr);
  Exec(
      QStringLiteral("CREATE OR REPLACE FUNCTION m4_kinds.solo(n integer DEFAULT 7) RETURNS integer "
                     "LANGUAGE sql AS $$ SELECT n $$"));
  solo->GetParameterList()->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(Parameters(solo).toStdString(), "i IN n integer = 7");

  TPgParameter* added = solo->AddParameter(QStringLiteral("pending"), u'i', QStringLiteral("int4"));
  ASSERT_NE(added, nullptr);
  added->SetNew(true);
  solo->GetParameterList()->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(Parameters(solo).toStdString(), "i IN n integer = 7, i IN pending integer");
  EXPECT_TRUE(solo->NeedsRecreate());

  // "Over \"Q\"" has overloads: a refresh of one reads its own row, never a namesake's.
  TPgFunction* over = Function(QStringLiteral("Over \"Q\""), QStringLiteral("text"));
  TPgFunction* byInteger = Function(QStringLiteral("Over \"Q\""), QStringLiteral("integer, text, numeric"));
  TPgFunction* variadic = Function(QStringLiteral("Over \"Q\""), QStringLiteral("numeric[]"));
  ASSERT_NE(over, nullptr);
  ASSERT_NE(byInteger, nullptr);
  ASSERT_NE(variadic, nullptr);
  const QString integerParameters = Parameters(byInteger);
  const QString variadicParameters = Parameters(variadic);
  Exec(QStringLiteral(
      "CREATE OR REPLACE FUNCTION m4_kinds.\"Over \"\"Q\"\"\"(a text DEFAULT 'd') RETURNS text "
      "LANGUAGE sql STABLE AS $$ SELECT a || '!' $$"));
  over->GetParameterList()->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(Parameters(over).toStdString(), "i IN a text = 'd'::text");
  EXPECT_EQ(over->GetPgParameters()->GetSignatureText(), "text");
  QString body;
  over->GetSource(body);
  EXPECT_EQ(body.trimmed().toStdString(), "SELECT a || '!'");
  for (TPgFunction* other : {byInteger, variadic}) {
    other->RefreshObject(rfRows, TMetadataFilter());
    other->GetSource(body);
    EXPECT_NE(body.trimmed().toStdString(), "SELECT a || '!'");
  }
  EXPECT_EQ(Parameters(byInteger), integerParameters);
  EXPECT_EQ(Parameters(variadic), variadicParameters);

  // A routine re-created under a new OID is found by its name while the name has no overload.
  const qint64 oldOID = solo->GetOID();
  solo->CancelChanges();
  Exec(
      QStringLiteral("DROP FUNCTION m4_kinds.solo(integer); CREATE FUNCTION m4_kinds.solo(m integer) "
                     "RETURNS integer LANGUAGE sql AS $$ SELECT m + 1 $$"));
  solo->RefreshObject(rfRows, TMetadataFilter());
  EXPECT_NE(solo->GetOID(), oldOID);
  EXPECT_EQ(Parameters(solo).toStdString(), "i IN m integer");
}

// A routine dropped, or re-created under another signature while its name is overloaded, has no
// row the refresh may take for it: the refresh says so by name, never reads a namesake's row, and
// never passes as done. Re-created under its own signature (a new OID), it is found by that
// signature, as is a routine the program itself re-creates while its name is overloaded.
TEST_F(PgRoutines, RefreshOfARoutineTheServerNoLongerHasFailsByName) {
  Exec(QStringLiteral(
      "CREATE FUNCTION m4_kinds.twin(integer) RETURNS integer LANGUAGE sql AS $$ SELECT $1 $$; "
      "CREATE FUNCTION m4_kinds.twin(text) RETURNS text LANGUAGE sql AS $$ SELECT $1 $$; "
      "CREATE FUNCTION m4_kinds.twin(date) RETURNS date LANGUAGE sql AS $$ SELECT $1 $$; "
      "CREATE FUNCTION m4_kinds.gone() RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$"));
  Load();
  TPgFunction* twin = Function(QStringLiteral("twin"), QStringLiteral("integer"));
  TPgFunction* same = Function(QStringLiteral("twin"), QStringLiteral("date"));
  TPgFunction* gone = Function(QStringLiteral("gone"), QString());
  ASSERT_NE(twin, nullptr);
  ASSERT_NE(same, nullptr);
  ASSERT_NE(gone, nullptr);
  const qint64 sameOID = same->GetOID();
  Exec(QStringLiteral(
      "DROP FUNCTION m4_kinds.twin(integer); CREATE FUNCTION m4_kinds.twin(m bigint) RETURNS integer "
      "LANGUAGE sql AS $$ SELECT 2 $$; DROP FUNCTION m4_kinds.twin(date); CREATE FUNCTION m4_kinds.twin(d "
      "date) "
      "RETURNS date LANGUAGE sql AS $$ SELECT d + 1 $$; DROP FUNCTION m4_kinds.gone()"));
  for (TPgFunction* routine : {twin, gone}) {
    SCOPED_TRACE(routine->GetName().toStdString());
    try {
      routine->RefreshObject(rfRows, TMetadataFilter());
      ADD_FAILURE() << "no error";
    } catch (const EObjectGoneError& e) {
      EXPECT_TRUE(e.Message().contains(routine->GetName())) << e.Message().toStdString();
    }
  }
  QString body;
  twin->GetSource(body);
  EXPECT_EQ(body.trimmed().toStdString(), "SELECT $1");
  same->RefreshObject(rfRows, TMetadataFilter());
  EXPECT_NE(same->GetOID(), sameOID);
  EXPECT_EQ(Parameters(same).toStdString(), "i IN d date");

  // The program's own re-create (a parameter added) under the overloaded name: its refresh after
  // the save reads the new routine.
  TPgFunction* edited = Function(QStringLiteral("twin"), QStringLiteral("text"));
  ASSERT_NE(edited, nullptr);
  const qint64 editedOID = edited->GetOID();
  TPgParameter* added = edited->AddParameter(QStringLiteral("extra"), u'i', QStringLiteral("int4"));
  ASSERT_NE(added, nullptr);
  added->SetNew(true);
  ASSERT_TRUE(edited->NeedsRecreate());
  edited->SaveChanges(false);
  edited->RefreshObject(rfRows, TMetadataFilter());
  EXPECT_NE(edited->GetOID(), editedOID);
  EXPECT_EQ(edited->GetOID(),
            Value(QStringLiteral("SELECT 'm4_kinds.twin(text, integer)'::regprocedure::oid")).toLongLong());

  // The list's refresh finds the re-created routine as a routine of its own.
  Load();
  TPgFunction* renewed = Function(QStringLiteral("twin"), QStringLiteral("bigint"));
  ASSERT_NE(renewed, nullptr);
  EXPECT_EQ(Parameters(renewed).toStdString(), "i IN m bigint");
  EXPECT_EQ(Function(QStringLiteral("gone"), QString()), nullptr);
}

// A procedure runs with its owner's rights and a pinned search_path as the catalog says: its script,
// and the save of an edited body, keep both; without them the procedure ran as its caller, with the
// caller's search_path.
TEST_F(PgRoutines, AProcedureKeepsSecurityDefinerAndItsSettings) {
  Exec(QStringLiteral(
      "CREATE PROCEDURE m4_kinds.p_secure(a integer) LANGUAGE plpgsql SECURITY DEFINER\n"
      "  SET search_path = pg_catalog, pg_temp SET work_mem = '64MB' AS $$ BEGIN PERFORM a; END $$;"));
  const QString facts = QStringLiteral(
      "SELECT prosecdef::text || ' ' || array_to_string(proconfig, ';') FROM pg_proc WHERE proname = "
      "'p_secure'");
  const QString want = Value(facts);
  ASSERT_EQ(want.toStdString(), "true search_path=pg_catalog, pg_temp;work_mem=64MB");
  Load();
  auto* procedure =
      dynamic_cast<TPgProcedure*>(Schema->GetProcedures()->FindObject(QStringLiteral("p_secure")));
  ASSERT_NE(procedure, nullptr);
  QString create, drop;
  procedure->GetDefinition(create);
  procedure->GetDropScript(drop, false);
  Exec(drop + u'\n' + create);
  EXPECT_EQ(Value(facts).toStdString(), want.toStdString()) << create.toStdString();

  Load();
  procedure = dynamic_cast<TPgProcedure*>(Schema->GetProcedures()->FindObject(QStringLiteral("p_secure")));
  ASSERT_NE(procedure, nullptr);
  procedure->SetSource(QStringLiteral(" BEGIN PERFORM a + 1; END "));
  procedure->SaveChanges(false);
  EXPECT_EQ(Value(facts).toStdString(), want.toStdString());
  EXPECT_EQ(Value(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = 'p_secure'")).toStdString(),
            " BEGIN PERFORM a + 1; END ");

  // Another argument makes another procedure: the old one goes, the new one keeps the rights.
  Load();
  procedure = dynamic_cast<TPgProcedure*>(Schema->GetProcedures()->FindObject(QStringLiteral("p_secure")));
  ASSERT_NE(procedure, nullptr);
  TMetaParameter* added = static_cast<TMetaParameter*>(procedure->GetParameterList()->AddNew());
  added->SetObjectName(QStringLiteral("b"));
  added->GetDataType()->SetObjectName(QStringLiteral("text"));
  added->SetNew(true);
  ASSERT_TRUE(procedure->NeedsRecreate());
  procedure->SaveChanges(false);
  EXPECT_EQ(
      Value(QStringLiteral("SELECT string_agg(oid::regprocedure::text, ' ') FROM pg_proc WHERE proname = "
                           "'p_secure'"))
          .toStdString(),
      "m4_kinds.p_secure(integer,text)");
  EXPECT_EQ(Value(facts).toStdString(), want.toStdString());
}

// A new body is saved as CREATE OR REPLACE, which sets every option it does not name back to the
// server's default: the planner estimates the catalog holds, fractions included, stay as they were.
TEST_F(PgRoutines, AnEditedBodyKeepsFractionalCostAndRows) {
  Exec(QStringLiteral(
      "CREATE FUNCTION m4_kinds.f_cheap() RETURNS SETOF integer LANGUAGE sql COST 0.0025 ROWS 2.5"
      " AS $$ SELECT 1 $$;"));
  const QString estimates =
      QStringLiteral("SELECT procost::text || ' ' || prorows::text FROM pg_proc WHERE proname = 'f_cheap'");
  ASSERT_EQ(Value(estimates).toStdString(), "0.0025 2.5");
  Load();
  TPgFunction* cheap = Function(QStringLiteral("f_cheap"), QString());
  ASSERT_NE(cheap, nullptr);
  cheap->SetSource(QStringLiteral(" SELECT 2 "));
  cheap->SaveChanges(false);
  EXPECT_EQ(Value(estimates).toStdString(), "0.0025 2.5");
  // A cost the user sets is written as set.
  Load();
  cheap = Function(QStringLiteral("f_cheap"), QString());
  ASSERT_NE(cheap, nullptr);
  cheap->SetCost(7);
  cheap->SaveChanges(false);
  EXPECT_EQ(Value(estimates).toStdString(), "7 2.5");
}

// The parameter modes and texts the function editor works with.
TEST_F(PgRoutines, ParameterModesSignaturesAndDefaults) {
  Load();
  auto* f = dynamic_cast<TPgFunction*>(Schema->GetFunctions()->AddNew());
  ASSERT_NE(f, nullptr);
  f->SetObjectName(QStringLiteral("f_new"));
  f->AddParameter(QStringLiteral("a"), u'i', QStringLiteral("int4"));
  f->AddParameter(QStringLiteral("b"), u'o', QStringLiteral("text"));
  f->AddParameter(QStringLiteral("c"), u'b', QStringLiteral("int8"));
  EXPECT_EQ(f->GetPgParameters()->GetSignatureText().toStdString(), "integer, bigint");
  TPgParameter* v = f->AddParameter(QStringLiteral("v"), u'i', QStringLiteral("int4"));
  v->MakeVariadic();
  EXPECT_EQ(SQLClauseOf(v->GetDataType()).toStdString(), "integer[]");
  EXPECT_EQ(v->GetMode(), u'v');
  v->SetDefaultText(QStringLiteral("'{}'"));
  EXPECT_EQ(v->GetPropertyText(QStringLiteral("default"), false).toStdString(), " = '{}'");
  QString argument;
  v->GetArgumentText(argument);
  EXPECT_EQ(argument.toStdString(), "VARIADIC v integer[] = '{}'");
  // A call passes the values of the parameters it takes in; an OUT parameter is no argument.
  f->GetParameter(0)->Value = QStringLiteral("7");
  const QStringList values = {"7", "", "NULL", "NULL"};
  for (int i = 0; i < values.size(); ++i) {
    QString value;
    f->GetParameter(i)->GetValueText(value);
    EXPECT_EQ(value, values[i]) << i;
  }
  EXPECT_EQ(f->GetPgParameters()->GetNameTemplate(0), "{scope}>>  {name}>> {datatype}>>{default}");
  // A new plpgsql function gets a body template with the caret marked.
  f->SetLanguage(QStringLiteral("plpgsql"));
  f->InitNewBody();
  QString body;
  f->GetSource(body);
  EXPECT_EQ(body.toStdString(), "begin\r\n  |/* Insert real code here */\r\nend");
  // A table function needs its columns.
  f->SetReturnsTable(true);
  EXPECT_FALSE(f->IsDefinitionComplete());
  f->AddOutputColumn(QStringLiteral("x"), QStringLiteral("int4"));
  EXPECT_TRUE(f->IsDefinitionComplete());
}

}  // namespace
