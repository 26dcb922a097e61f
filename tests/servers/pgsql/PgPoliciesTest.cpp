// Row-level security policies: their CREATE and ALTER texts per command, and a round trip through
// the test server (load, drop, run the generated script, load again).

#include "DBAPgSQLQueryManager.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "RealConnections.h"

namespace {

// The caller owns the policy. The table is its parent, from which the scripts take the name after
// ON, here sales.orders.
TOwned<TPgRLSPolicy> Policy(TMetaObject* table, const char* name, TPgPolicyCommand command) {
  TOwned<TPgRLSPolicy> policy = MakeOwned<TPgRLSPolicy>(table);
  policy->SetObjectName(QString::fromUtf8(name));
  policy->SetCommand(command);
  return policy;
}

std::string Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text.toStdString();
}

TEST(PgRLSPolicy, CreateTextWritesOnlyTheClausesTheCommandTakes) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  // A local table of command and expected text. Lines are joined with CR LF and the statement ends
  // in a semicolon.
  struct TCase {
    TPgPolicyCommand Command;
    const char* Expected;
  } cases[] = {
      {TPgPolicyCommand::All, "CREATE POLICY p ON sales.orders\r\n  USING (a > 0)\r\n  WITH CHECK (b > 0);"},
      {TPgPolicyCommand::Select, "CREATE POLICY p ON sales.orders\r\n  FOR SELECT\r\n  USING (a > 0);"},
      {TPgPolicyCommand::Insert, "CREATE POLICY p ON sales.orders\r\n  FOR INSERT\r\n  WITH CHECK (b > 0);"},
      {TPgPolicyCommand::Update,
       "CREATE POLICY p ON sales.orders\r\n  FOR UPDATE\r\n  USING (a > 0)\r\n  WITH CHECK (b > 0);"},
      {TPgPolicyCommand::Delete, "CREATE POLICY p ON sales.orders\r\n  FOR DELETE\r\n  USING (a > 0);"},
  };
  for (const TCase& c : cases) {
    auto policy = Policy(tree.Table.get(), "p", c.Command);
    // Both expressions are set for each command, so a clause missing from the text was dropped
    // because of the command and not because it was empty. For INSERT the "a > 0" set here must
    // not show up.
    policy->SetUsingExpression(QStringLiteral("a > 0"));
    policy->SetCheckExpression(QStringLiteral("b > 0"));
    EXPECT_EQ(Definition(policy.get()), c.Expected) << policy->GetCommandText().toStdString();
  }

  // Restrictive, with roles quoted as identifiers where they need it; PUBLIC stays the keyword.
  auto policy = Policy(tree.Table.get(), "Mixed Case", TPgPolicyCommand::All);
  // No expressions are set on this policy, so neither USING nor WITH CHECK is written, and command
  // ALL writes no FOR clause.
  policy->SetPermissive(false);
  policy->SetRoles({QStringLiteral("clerk"), QStringLiteral("Boss \"X\""), QStringLiteral("public")});
  // Inner quotes are doubled: Boss "X" becomes "Boss ""X""", while the plain lower-case clerk
  // stays bare.
  EXPECT_EQ(
      Definition(policy.get()),
      "CREATE POLICY \"Mixed Case\" ON sales.orders\r\n  AS RESTRICTIVE\r\n  TO clerk, \"Boss \"\"X\"\"\", "
      "public;");
  QString drop;
  policy->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "DROP POLICY \"Mixed Case\" ON sales.orders");
}

TEST(PgRLSPolicy, CommandKeywords) {
  TPgRLSPolicy policy;
  for (const auto& [text, command] :
       {std::pair{"select", TPgPolicyCommand::Select}, std::pair{"Delete", TPgPolicyCommand::Delete},
        std::pair{"TRUNCATE", TPgPolicyCommand::All}, std::pair{"", TPgPolicyCommand::All}}) {
    // Update is not an expected result of any case, so a call that left the command unchanged
    // would fail. Case is ignored, and an unknown or empty text falls back to All.
    policy.SetCommand(TPgPolicyCommand::Update);
    policy.SetCommandText(QString::fromUtf8(text));
    EXPECT_EQ(policy.GetCommand(), command) << text;
  }
  QStringList names;
  TPgRLSPolicy::GetCommandNames(names);
  EXPECT_EQ(names, QStringList({"ALL", "SELECT", "INSERT", "UPDATE", "DELETE"}));
}

class PgPoliciesOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before Open runs. GoogleTest still calls TearDown, which is why that
    // method tests Database first.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // Roles belong to the whole server and outlive a dropped schema, so one left by an interrupted
    // run is dropped here. The policy named "Select" is for UPDATE: its name needs quoting and
    // says nothing about its command.
    Open(QStringLiteral("pg5_pol"),
         QStringLiteral("DROP ROLE IF EXISTS \"Pg5 Clerk\";"
                        "CREATE ROLE \"Pg5 Clerk\";"
                        "CREATE SCHEMA pg5_pol;"
                        "CREATE TABLE pg5_pol.\"Order\" (id integer, note text);"
                        "ALTER TABLE pg5_pol.\"Order\" ENABLE ROW LEVEL SECURITY;"
                        "CREATE POLICY everyone ON pg5_pol.\"Order\" USING (id > 0);"
                        "CREATE POLICY \"Select\" ON pg5_pol.\"Order\" AS RESTRICTIVE FOR UPDATE "
                        "TO \"Pg5 Clerk\", CURRENT_USER USING (true) WITH CHECK (note <> '');"));
    Table = MakeOwned<TMetaTable>(Schema);
    Table->SetObjectName(QStringLiteral("Order"));
    Table->SetOID(Value(QStringLiteral("SELECT 'pg5_pol.\"Order\"'::regclass::oid")).toLongLong());
    Schema->SetNew(false);
    Table->SetNew(false);
  }
  void TearDown() override {
    // The schema goes first, because PostgreSQL refuses to drop a role that a policy still names.
    if (Database)
      Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg5_pol CASCADE; DROP ROLE IF EXISTS \"Pg5 Clerk\";"));
    // The table was made under the base class's Schema, so it is released before the base class
    // cleans up.
    Table.reset();
    PgScratchSchemaTest::TearDown();
  }
  // Makes a policy that has just a name and fills it from the matching row. If no row matches, it
  // comes back with its initial values and no error, so the callers' checks on its content have to
  // catch that.
  TOwned<TPgRLSPolicy> Load(const char* name) {
    TOwned<TPgRLSPolicy> policy = MakeOwned<TPgRLSPolicy>(Table.get());
    policy->SetObjectName(QString::fromUtf8(name));
    // The rows of the table's policies as a list refresh reads them.
    QString sql;
    TMetadataFilter filter;
    TPgQueryManager::ClassRef()->BuildObjectListQuery(TPgRLSPolicy::ClassRef(), Table.get(), Database.get(),
                                                      {}, rfRows, filter, sql);
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      if (query->GetString(QStringLiteral("name")) == policy->GetName()) policy->LoadRow(query, rfRows);
    });
    return policy;
  }

  TOwned<TMetaTable> Table;
};

TEST_F(PgPoliciesOnServer, GeneratedScriptsRecreateThePoliciesEqual) {
  // The server resolves CURRENT_USER when the policy is created, so the login's name is what comes
  // back among the roles.
  const QString me = qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  auto everyone = Load("everyone");
  // A loaded policy names public as a role, so TO is written. The server returns the expression as
  // (id > 0) and the script adds its own pair of parentheses.
  EXPECT_EQ(Definition(everyone.get()),
            "CREATE POLICY everyone ON pg5_pol.\"Order\"\r\n  TO public\r\n  USING ((id > 0));");
  auto select = Load("Select");
  EXPECT_FALSE(select->IsPermissive());
  EXPECT_EQ(select->GetCommand(), TPgPolicyCommand::Update);
  EXPECT_EQ(select->GetRoles().join(u'|').toStdString(), ("Pg5 Clerk|" + me).toStdString());
  EXPECT_EQ(select->GetCheckExpression().toStdString(), "(note <> ''::text)");

  for (TPgRLSPolicy* policy : {everyone.get(), select.get()}) {
    // Taken before the drop, as this text is what recreates the policy. The extra parentheses
    // don't pile up: the server parses ((id > 0)) and returns (id > 0) again.
    const std::string before = Definition(policy);
    QString drop;
    policy->GetDropScript(drop, false);
    Exec(drop + QStringLiteral(";"));
    Exec(QString::fromStdString(before));
    auto reloaded = Load(policy->GetName().toUtf8().constData());
    EXPECT_EQ(Definition(reloaded.get()), before);
  }
}

TEST_F(PgPoliciesOnServer, APolicyRefreshesFromItsOwnRow) {
  // Both policies are loaded before the ALTER statements, so each holds the old state when one of
  // them is refreshed.
  auto select = Load("Select");
  auto everyone = Load("everyone");
  Exec(
      QStringLiteral("ALTER POLICY everyone ON pg5_pol.\"Order\" TO \"Pg5 Clerk\" USING (id > 5);"
                     "ALTER POLICY \"Select\" ON pg5_pol.\"Order\" USING (false);"));
  everyone->Refresh();
  EXPECT_EQ(everyone->GetName().toStdString(), "everyone");
  EXPECT_EQ(everyone->GetUsingExpression().toStdString(), "(id > 5)");
  EXPECT_EQ(everyone->GetRoles(), QStringList({"Pg5 Clerk"}));
  // Values read by a refresh become the stored state and don't count as edits.
  EXPECT_FALSE(everyone->IsModified());
  // Only its own row: the other policy keeps what it loaded.
  EXPECT_EQ(select->GetUsingExpression().toStdString(), "true");
}

TEST_F(PgPoliciesOnServer, AlterScriptsChangeRolesAndExpressions) {
  auto select = Load("Select");
  // The same roles in another order are no change.
  QStringList roles = select->GetRoles();
  std::reverse(roles.begin(), roles.end());
  select->SetRoles(roles);
  QString text;
  select->GetAlterScript(text);
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();

  // An empty role list means everybody. As the loaded policy had two roles, this is a change and
  // must be written out as TO PUBLIC; leaving TO out would keep the old roles.
  select->SetRoles({});
  select->SetUsingExpression(QStringLiteral("id < 10"));
  select->GetAlterScript(text);
  // Roles and expression each get an ALTER POLICY statement of their own.
  EXPECT_TRUE(text.contains("ALTER POLICY \"Select\" ON pg5_pol.\"Order\"\r\n  TO PUBLIC;"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("ALTER POLICY \"Select\" ON pg5_pol.\"Order\"\r\n  USING (id < 10);"))
      << text.toStdString();
  Exec(text);
  auto reloaded = Load("Select");
  EXPECT_EQ(reloaded->GetRoles().join(u'|').toStdString(), "public");
  EXPECT_EQ(reloaded->GetUsingExpression().toStdString(), "(id < 10)");

  // An INSERT policy writes no USING change, a SELECT policy no WITH CHECK change.
  auto everyone = Load("everyone");
  // The policy was loaded for ALL. Once it is a SELECT policy, the check expression set next must
  // stay out of the script, since PostgreSQL accepts no WITH CHECK there.
  everyone->SetCommand(TPgPolicyCommand::Select);
  everyone->SetCheckExpression(QStringLiteral("id > 1"));
  everyone->GetAlterScript(text);
  EXPECT_FALSE(text.contains("WITH CHECK")) << text.toStdString();
}

}  // namespace
