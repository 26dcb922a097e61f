// The PostgreSQL XSLT templates applied to a table loaded from the test server's catalog (odd
// names, a serial key, a generated column): the updatable view, the disabling rules with their
// function, the rules of servers before 9.3 and the four DML functions are generated and run on the
// server, and rows move through them. A table without a primary key gets no rule or function that
// would look for its rows by key, and rules the server would take for one are refused.

#include "ErrorText.h"
#include "PgFields.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "XSLTBuilders.h"
#include "uVersion.h"

namespace {

// The fixture builds a scratch schema with two tables, one with a key and one without, loads it
// from the server's catalog and keeps the description of the keyed table in `Info`. Tests turn
// template texts into SQL from that description, compare some of the results as text, and run them
// on the server. They then read the rows back through `Rows`, or take the server's refusal from
// `Fails`. Since `Apply` reads `Info` at the time of the call, a test may change the description
// first; the test of the table without a key passes its own description instead.
class PgXSLTTemplatesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The names hold blanks and double quotes, so a template that leaves a name unquoted or an
    // inner quote undoubled gives SQL that fails here. The stored generated column needs
    // PostgreSQL 12 or later.
    Open(QStringLiteral("xslt_t"),
         QStringLiteral(
             "CREATE SCHEMA xslt_t;"
             "CREATE TABLE xslt_t.\"Order \"\"Items\" (id serial PRIMARY KEY, \"Qty\" integer NOT NULL, "
             "\"na\"\"me\" text, twice integer GENERATED ALWAYS AS (\"Qty\" * 2) STORED);"
             "CREATE TABLE xslt_t.\"no key\" (a integer, \"b c\" text);"));
    // PostgreSQL numbers ordinary user objects from 16384, so 16383 is the last OID that can
    // belong to the system.
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    // The lists are created and then filled from the catalog; both steps come before `Describe`,
    // which looks for its table among the schema's children.
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Info = Describe(QStringLiteral("Order \"Items"));
    // The auxiliary template is applied with an empty list of names, so the name of the forbidding
    // function has to come from here. Its blank and quotes put the quoting of function names to
    // the test too.
    Info.Function = QStringLiteral("forbid \"it\"");
  }

  // Finds the table among the loaded children and reads the table's own children before describing
  // it. A missing table is recorded as a failure and gives an empty description; a fatal assertion
  // cannot be used in a method that returns a value.
  TXSLTTableInfo Describe(const QString& name) {
    auto* table = dynamic_cast<TMetaTable*>(Schema->FindMetaChild(name, TMetaTable::ClassRef()));
    EXPECT_NE(table, nullptr) << qPrintable(name);
    if (!table) return {};
    table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return DescribeTableForXSLT(table);
  }

  // The entries of `names` count by position: the tests give the name of the view or function
  // first and that of the rule second. The body tag is passed along so that a name containing it
  // is refused.
  QString Apply(const QString& text, const QString& name, const QStringList& names) {
    return ApplyXSLTTemplate(text, name, names, Info, TXSLTQuoting(), {PgProcedureBodyTag});
  }
  // Shows each row as id:Qty:name:twice, with a dash for a NULL name, which would otherwise make
  // the whole text NULL. `from` goes into the query as it is, so callers quote it themselves and
  // may also give a function call. It hides the inherited `Rows`, hence the qualified call.
  QString Rows(const QString& from) {
    return PgScratchSchemaTest::Rows(
               QStringLiteral("SELECT id::text || ':' || \"Qty\" || ':' || coalesce(\"na\"\"me\", "
                              "'-') || ':' || twice AS r FROM %1 ORDER BY id")
                   .arg(from),
               {QStringLiteral("r")})
        .join(u' ');
  }
  // The error of the statement, empty when it runs.
  QString Fails(const QString& sql) {
    // A statement that wrongly runs gives an empty text, so the callers' search for the refusal
    // message fails as it should.
    return ErrorText([&] { Exec(sql); });
  }

  TXSLTTableInfo Info;
};

TEST_F(PgXSLTTemplatesTest, TheTableIsDescribedInColumnOrderWithItsFlags) {
  ASSERT_EQ(Info.Fields.size(), 4u);
  EXPECT_EQ(Info.Name, u"Order \"Items");
  EXPECT_EQ(Info.Schema, u"xslt_t");
  EXPECT_TRUE(Info.Fields[0].Primary);
  EXPECT_TRUE(Info.Fields[0].AutoIncrement);
  EXPECT_EQ(Info.Fields[1].DataType, u"integer");
  EXPECT_EQ(Info.Fields[2].Name, u"na\"me");
  EXPECT_TRUE(Info.Fields[3].Computed);
}

TEST_F(PgXSLTTemplatesTest, TheViewIsUpdatableAndTheDisablingRulesForbidEachOperation) {
  // With version 0 there is no insert template, so the view must take inserts by itself, as
  // PostgreSQL allows for simple views of one table from 9.3 on.
  auto builder = CreatePgUpdatableViewXSLTBuilder(0);
  EXPECT_TRUE(builder->GetInsertAbility()->GetTriggerTemplate().isEmpty());
  const QString view =
      Apply(builder->GetViewTemplate(), QStringLiteral("vg_crud.view"), {QStringLiteral("V \"1")});
  EXPECT_EQ(view,
            u"CREATE VIEW \"xslt_t\".\"V \"\"1\" AS SELECT \"id\", \"Qty\", \"na\"\"me\", \"twice\"\r\n"
            u"  FROM \"xslt_t\".\"Order \"\"Items\";\r\n");
  Exec(view);
  // The key comes from the sequence and the last column from the generation expression: Qty 3
  // gives 1:3:it's:6.
  Exec(QStringLiteral("INSERT INTO xslt_t.\"V \"\"1\" (\"Qty\", \"na\"\"me\") VALUES (3, 'it''s')"));
  EXPECT_EQ(Rows(QStringLiteral("xslt_t.\"V \"\"1\"")), u"1:3:it's:6");

  // The function has to exist before the rules that call it, because the server resolves function
  // names when a rule is created.
  Exec(Apply(builder->GetAuxiliaryTemplate(), QStringLiteral("vg_crud.function"), {}));
  TViewDataManipulationAbility* abilities[] = {builder->GetInsertAbility(), builder->GetUpdateAbility(),
                                               builder->GetDeleteAbility()};
  for (TViewDataManipulationAbility* ability : abilities) {
    const QString rule = Apply(ability->GetDisableTriggerTemplate(), ability->GetDisableTriggerTemplateName(),
                               {QStringLiteral("V \"1"), QStringLiteral("no ") + ability->GetOperation()});
    EXPECT_TRUE(rule.startsWith(QStringLiteral("CREATE OR REPLACE RULE \"no ") + ability->GetOperation() + QStringLiteral("\" AS ON ")))
        << qPrintable(rule);
    Exec(rule);
  }
  EXPECT_TRUE(Fails(QStringLiteral("INSERT INTO xslt_t.\"V \"\"1\" (\"Qty\") VALUES (1)"))
                  .contains(u"INSERT operation is not permitted"));
  EXPECT_TRUE(Fails(QStringLiteral("UPDATE xslt_t.\"V \"\"1\" SET \"Qty\" = 9"))
                  .contains(u"UPDATE operation is not permitted"));
  EXPECT_TRUE(Fails(QStringLiteral("DELETE FROM xslt_t.\"V \"\"1\""))
                  .contains(u"DELETE operation is not permitted"));
  // The three refused statements left the row as the first insert wrote it.
  EXPECT_EQ(Rows(QStringLiteral("xslt_t.\"Order \"\"Items\"")), u"1:3:it's:6");
}

TEST_F(PgXSLTTemplatesTest, RulesOfOlderServersWriteThroughToTheTable) {
  // Asking for 9.2 yields templates that write through rules. Newer servers still accept such
  // rules and use them in place of their own view updating, so they can be tried on the present
  // server.
  auto builder = CreatePgUpdatableViewXSLTBuilder(PackVersionNumber(9, 2, 0, 0));
  const QStringList names = {QStringLiteral("old view"), QStringLiteral("r")};
  Exec(Apply(builder->GetViewTemplate(), QStringLiteral("vg_crud.view"), names));
  TViewDataManipulationAbility* abilities[] = {builder->GetInsertAbility(), builder->GetUpdateAbility(),
                                               builder->GetDeleteAbility()};
  for (TViewDataManipulationAbility* ability : abilities) {
    const QStringList ruleNames = {names[0], QStringLiteral("do ") + ability->GetOperation()};
    Exec(Apply(ability->GetTriggerTemplate(), ability->GetTriggerTemplateName(), ruleNames));
  }
  // Applied once more only to compare the text; this copy is not run. The generated column is
  // absent from SET because the server refuses assignments to it, and the row is sought by the OLD
  // key so that a changed key still finds it.
  const QString update = Apply(builder->GetUpdateAbility()->GetTriggerTemplate(),
                               QStringLiteral("vg_crud.update_trigger"), {names[0], QStringLiteral("u")});
  // Every stored column from the new row; the row found by its key.
  EXPECT_TRUE(
      update.contains(u"DO INSTEAD UPDATE \"xslt_t\".\"Order \"\"Items\" SET \"id\" = NEW.\"id\", \"Qty\" = "
                      u"NEW.\"Qty\", \"na\"\"me\" = NEW.\"na\"\"me\"\r\n  WHERE (\"id\" = OLD.\"id\");"))
      << qPrintable(update);

  // The NULL given for the generated column must not reach the table, which would refuse it. Row
  // 10 then goes from Qty 2 to 4, so its last column becomes 8, and row 11 is deleted, leaving
  // 10:4:a:8.
  Exec(QStringLiteral("INSERT INTO xslt_t.\"old view\" VALUES (10, 2, 'a', NULL), (11, 5, NULL, NULL)"));
  Exec(QStringLiteral("UPDATE xslt_t.\"old view\" SET \"Qty\" = 4 WHERE id = 10"));
  Exec(QStringLiteral("DELETE FROM xslt_t.\"old view\" WHERE id = 11"));
  EXPECT_EQ(Rows(QStringLiteral("xslt_t.\"Order \"\"Items\"")), u"10:4:a:8");
}

TEST_F(PgXSLTTemplatesTest, TheDMLFunctionsSelectAddUpdateAndDelete) {
  auto builder = CreatePgDMLProcedureXSLTBuilder();
  // The order matters: the check of the add function below takes its text from index 1.
  const TDMLProcedureXSLTBuilder::TProcedure procedures[] = {
      TDMLProcedureXSLTBuilder::dpSelect, TDMLProcedureXSLTBuilder::dpAdd, TDMLProcedureXSLTBuilder::dpUpdate,
      TDMLProcedureXSLTBuilder::dpDelete};
  QStringList texts;
  for (auto procedure : procedures) {
    TDMLProcedureTransformation* t = builder->GetTransformation(procedure);
    EXPECT_TRUE(builder->GetGenerate(procedure));
    texts << Apply(t->GetTemplate(), t->GetTemplateName(), {QStringLiteral("items ") + t->GetKind()});
    Exec(texts.back());
  }
  // The add function leaves out the serial key and the generated column.
  EXPECT_TRUE(texts[1].startsWith(
      u"CREATE OR REPLACE FUNCTION \"xslt_t\".\"items add_procedure\"(\"IN_Qty\" integer, "
      u"\"IN_na\"\"me\" text)\r\n  RETURNS void AS $vg$\r\n"))
      << qPrintable(texts[1]);
  // The two adds get keys 1 and 2 from the sequence. The update takes the key first and sets Qty
  // to 70, hence 140 in the generated column; the delete removes key 2, so one row remains.
  Exec(QStringLiteral("SELECT xslt_t.\"items add_procedure\"(7, 'x$$y')"));
  Exec(QStringLiteral("SELECT xslt_t.\"items add_procedure\"(8, NULL)"));
  Exec(QStringLiteral("SELECT xslt_t.\"items update_procedure\"(1, 70, 'z')"));
  Exec(QStringLiteral("SELECT xslt_t.\"items delete_procedure\"(2)"));
  EXPECT_EQ(Rows(QStringLiteral("xslt_t.\"items select_procedure\"()")), u"1:70:z:140");
}

// The function body stands between `$vg$` marks, so a column name containing that mark would end
// the body early. Only the description is changed, not the table: the refusal comes while the text
// is being made.
TEST_F(PgXSLTTemplatesTest, ANameHoldingTheBodyTagIsRefused) {
  auto builder = CreatePgDMLProcedureXSLTBuilder();
  TDMLProcedureTransformation* add = builder->GetTransformation(TDMLProcedureXSLTBuilder::dpAdd);
  Info.Fields[1].Name = QStringLiteral("a$vg$b");
  EXPECT_THROW(Apply(add->GetTemplate(), add->GetTemplateName(), {QStringLiteral("f")}), EConvertError);
}

TEST_F(PgXSLTTemplatesTest, RulesOfOneViewThatTheServerWouldTakeForOneAreRefused) {
  // Both forbidding rules named alike: the second CREATE OR REPLACE RULE would replace the first and
  // leave inserts through the view allowed.
  auto builder = CreatePgUpdatableViewXSLTBuilder(0);
  TUpdatableViewOptions options;
  // An operation switched off gets a forbidding rule, so two such rules are generated for the same
  // view.
  options.Insert = options.Update = false;
  options.InsertTriggerNameTemplate = options.UpdateTriggerNameTemplate = QStringLiteral("read only");
  EXPECT_THROW(GenerateUpdatableViewScript(*builder, options, Info, TXSLTQuoting(), {PgProcedureBodyTag}),
               EInvalidArgument);
  // Names alike in their first 63 bytes, which is all the server keeps.
  options.InsertTriggerNameTemplate = QString(63, u'r') + QStringLiteral(" insert");
  // The full names differ only after the 63 letters, so comparing them uncut would miss the clash.
  options.UpdateTriggerNameTemplate = QString(63, u'r') + QStringLiteral(" update");
  EXPECT_THROW(GenerateUpdatableViewScript(*builder, options, Info, TXSLTQuoting(), {PgProcedureBodyTag}),
               EInvalidArgument);

  // The insert rule keeps its overlong name: length alone is no reason for refusal, only a clash
  // after the cut.
  options.UpdateTriggerNameTemplate = QStringLiteral("no update");
  Exec(GenerateUpdatableViewScript(*builder, options, Info, TXSLTQuoting(), {PgProcedureBodyTag}));
  EXPECT_TRUE(Fails(QStringLiteral("INSERT INTO xslt_t.\"v_Order \"\"Items\" (\"Qty\") VALUES (1)"))
                  .contains(u"INSERT operation is not permitted"));
  EXPECT_TRUE(Fails(QStringLiteral("UPDATE xslt_t.\"v_Order \"\"Items\" SET \"Qty\" = 9"))
                  .contains(u"UPDATE operation is not permitted"));
}

TEST_F(PgXSLTTemplatesTest, ATableWithoutKeyGetsOnlyWhatNeedsNoKey) {
  const TXSLTTableInfo info = Describe(QStringLiteral("no key"));
  ASSERT_EQ(info.Fields.size(), 2u);
  const auto generate = [&info](const TUpdatableViewOptions& options) {
    // Version 9.2 is chosen because its update and delete rules look for the row by key, which
    // this table lacks.
    auto builder = CreatePgUpdatableViewXSLTBuilder(PackVersionNumber(9, 2, 0, 0));
    return GenerateUpdatableViewScript(*builder, options, info, TXSLTQuoting(), {PgProcedureBodyTag});
  };
  TUpdatableViewOptions options;
  // The options are left at their defaults here, and the missing key is reported before any SQL is
  // produced.
  EXPECT_EQ(ErrorText<EInvalidArgument>([&] { generate(options); }),
            u"The table \"xslt_t.no key\" has no primary key, so updates through the view could not find "
            u"their row. Leave Update unchecked or give the table a primary key.");
  // Inserts alone go through; updates and deletes are forbidden.
  options.Update = options.Delete = false;
  Exec(generate(options));
  Exec(QStringLiteral("INSERT INTO xslt_t.\"v_no key\" VALUES (1, 'x')"));
  EXPECT_TRUE(Fails(QStringLiteral("UPDATE xslt_t.\"v_no key\" SET a = 2"))
                  .contains(u"UPDATE operation is not permitted"));
  EXPECT_TRUE(Fails(QStringLiteral("DELETE FROM xslt_t.\"v_no key\""))
                  .contains(u"DELETE operation is not permitted"));
  // The one row is still as inserted, so the refused update and delete changed nothing.
  EXPECT_EQ(PgScratchSchemaTest::Rows(QStringLiteral("SELECT a || \"b c\" AS r FROM xslt_t.\"no key\""),
                                      {QStringLiteral("r")}),
            QStringList{QStringLiteral("1x")});

  auto builder = CreatePgDMLProcedureXSLTBuilder();
  for (auto procedure : {TDMLProcedureXSLTBuilder::dpUpdate, TDMLProcedureXSLTBuilder::dpDelete}) {
    TDMLProcedureTransformation* t = builder->GetTransformation(procedure);
    // Update and delete functions also find their row by key, so applying their templates already
    // throws; the add function below needs no key.
    EXPECT_THROW(ApplyXSLTTemplate(t->GetTemplate(), t->GetTemplateName(), {QStringLiteral("nk f")}, info),
                 EInvalidArgument);
  }
  TDMLProcedureTransformation* add = builder->GetTransformation(TDMLProcedureXSLTBuilder::dpAdd);
  Exec(ApplyXSLTTemplate(add->GetTemplate(), add->GetTemplateName(), {QStringLiteral("nk add")}, info));
  Exec(QStringLiteral("SELECT xslt_t.\"nk add\"(2, 'y')"));
  // One row came through the view and one through the function.
  EXPECT_EQ(PgScratchSchemaTest::Rows(QStringLiteral("SELECT count(*)::text AS r FROM xslt_t.\"no key\""),
                                      {QStringLiteral("r")}),
            QStringList{QStringLiteral("2")});
}

}  // namespace
