// The MaxDB statements of users, groups, roles, indexes, foreign keys, routines and triggers, each
// ending with a line "//" and cut back into the expected statements by the MaxDB splitter; the
// password rules (a quoted identifier, never one with a double quote, "******" in every shown
// script) and the option rules of principals; the readers of rule phrases, check conditions and
// routine and trigger bodies.

#include "MaxDBFixture.h"
#include "MaxIndexes.h"
#include "MaxRoutines.h"
#include "MaxSchemaObjects.h"
#include "MaxUsers.h"
#include "QStringPrinter.h"
#include "ScriptSplittingCases.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

namespace {

QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// The text covers only what was changed: a loaded user with nothing but a new password gives ALTER
// PASSWORD alone, without an ALTER USER.
QString Alter(TMetaObject* object) {
  QString text;
  object->GetAlterScript(text);
  return text;
}

// Schema and Table are plain pointers to objects held in Owned. A test that calls MakeDatabase
// again destroys both, so it must make its own schema afterwards and leave these two alone.
class MaxObjectScriptsTest : public MaxDBFixture {
 protected:
  void SetUp() override {
    // The base class must go first: it installs the class manager under which the database and its
    // objects are then made.
    MaxDBFixture::SetUp();
    MakeDatabase(kMaxDB76);
    Schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
    Table = Make<TMaxTable>(Schema, QStringLiteral("Orders"));
  }
  // An existing user whose options as loaded are the given ones.
  TMaxUser* LoadedUser(const QString& name, const TMaxPrincipalSettings& options) {
    // The order of the steps matters. The options are set while the user is new,
    // StoreOriginalState then takes them as the loaded values, and ClearChanges comes last to drop
    // the change that setting them recorded. Otherwise a later alter script would contain more
    // than the test's own edit.
    auto* user = Make<TMaxUser>(Database.get(), name, false);
    user->SetOptions(options);
    user->SetNew(false);
    user->StoreOriginalState();
    user->ClearChanges();
    return user;
  }
  TMaxNameSpace* Schema = nullptr;
  TMaxTable* Table = nullptr;
};

}  // namespace

TEST_F(MaxObjectScriptsTest, NewUserWithOptionsAndAMaskedPassword) {
  auto* user = Make<TMaxUser>(Database.get(), QStringLiteral("U"), false);
  user->SetPassword(QStringLiteral("Secret1"));
  TMaxPrincipalSettings options;
  options.Mode = mpmResource;
  options.Timeout = 600;
  user->SetOptions(options);
  const QString script = Definition(user);
  // The password is masked in the text itself, not just on display. TIMEOUT is written because it
  // was set; the cost options were not and leave no line.
  EXPECT_EQ(script,
            "CREATE USER U PASSWORD ******\r\n  RESOURCE\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE\r\n  TIMEOUT "
            "600\r\n//");
  EXPECT_FALSE(script.contains(QStringLiteral("Secret1")));
  // The splitter removes the closing "//" line and keeps the line breaks inside the statement.
  EXPECT_EQ(
      MaxSplit(script),
      QStringList({"CREATE USER U PASSWORD ******\r\n  RESOURCE\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE\r\n  "
                   "TIMEOUT 600"}));
  // Before 7.6 there is no connect privilege to write.
  MakeDatabase(kMaxDB75);
  // The new database has destroyed the first user, so a second one is made. The options are a
  // plain value and can be used again.
  auto* old = Make<TMaxUser>(Database.get(), QStringLiteral("U"), false);
  old->SetOptions(options);
  EXPECT_FALSE(Definition(old).contains(QStringLiteral("CONNECT")));
}

TEST_F(MaxObjectScriptsTest, OptionRulesAndANullTimeoutOnSave) {
  TMaxPrincipalSettings options;
  options.Timeout = 10;
  options.CostWarning = 500;
  options.CostLimit = 100;
  // A timeout of 10 is raised to the minimum of 30. The cost limit may not be below the warning,
  // so with 500 and 100 it is the limit that moves up to 500.
  MaxNormalizeOptions(options);
  EXPECT_EQ(options.Timeout, 30);
  EXPECT_EQ(options.CostLimit, 500);

  // A fresh settings object drops the cost values from above, which would otherwise add their
  // lines to the script.
  options = TMaxPrincipalSettings();
  options.Timeout = 600;
  TMaxUser* user = LoadedUser(QStringLiteral("U"), options);
  // -1 means no timeout. As 600 was loaded, leaving the line out would keep the old value on the
  // server, so the script must say TIMEOUT NULL.
  options.Timeout = -1;
  user->SetOptions(options);
  EXPECT_EQ(Alter(user),
            "ALTER USER U\r\n  STANDARD\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE\r\n  TIMEOUT NULL\r\n//");
}

// The options are property objects: edited one by one, as a property editor does, they keep the
// rules, record the change, and the statement restates every option with the edited values.
TEST_F(MaxObjectScriptsTest, OptionPropertiesKeepTheirRulesWhenEditedOneByOne) {
  TMaxUser* user = LoadedUser(QStringLiteral("U"), TMaxPrincipalSettings());
  TMaxUserOptions* options = user->GetUserOptions();
  ASSERT_NE(options, nullptr);
  // The options hang below the properties object of the user, where a property editor reaches
  // them.
  EXPECT_EQ(options->GetParent(), user->GetProperties());
  options->Timeout->SetValue(10);
  // The rule is applied by SetValue itself, so the raised value can be read back at once and not
  // only when the script is written.
  EXPECT_EQ(options->Timeout->GetValue(), 30);
  options->Costs->Warning->SetValue(500);
  // The warning is already 500 when the limit is set, so the limit of 100 becomes 500.
  options->Costs->Limit->SetValue(100);
  EXPECT_EQ(options->Costs->Limit->GetValue(), 500);
  options->Mode->SetStateBySQLText(QStringLiteral("DBA"));
  EXPECT_TRUE(user->IsModified());
  const QString alter = Alter(user);
  // The three kinds of edit end up in one ALTER USER, with the untouched connect and exclusive
  // options written out as well.
  EXPECT_EQ(alter,
            "ALTER USER U\r\n  DBA\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE\r\n  TIMEOUT 30\r\n  COSTWARNING "
            "500\r\n  COSTLIMIT 500\r\n//");
  EXPECT_EQ(MaxSplit(alter).size(), 1);
  // Editing must not touch the loaded settings, as they are what the current values are compared
  // with.
  EXPECT_EQ(options->GetLoadedSettings(), TMaxPrincipalSettings());

  // A group has no DBA mode; its mode shows its caption.
  auto* group = Make<TMaxGroup>(Database.get(), QStringLiteral("G"), false);
  QStringList modes;
  // The states offered are read from the property, so a mode that is not in this list cannot be
  // picked for a group.
  for (const TSimpleObjectState& state : group->GetGroupOptions()->Mode->GetStates()) modes << state.SQLText;
  EXPECT_EQ(modes, QStringList({"STANDARD", "RESOURCE"}));
  QString caption;
  // The caption is separate from the SQL word: the same state is STANDARD in a statement and
  // Standard on display.
  group->GetGroupOptions()->Mode->GetDisplayText(caption);
  EXPECT_EQ(caption, "Standard");
}

TEST_F(MaxObjectScriptsTest, PasswordsAreIdentifiersWithoutDoubleQuotesAndShownMasked) {
  auto* user = Make<TMaxUser>(Database.get(), QStringLiteral("U"), false);
  // The password is refused when it is set, before any statement can be built from it.
  EXPECT_THROW(user->SetPassword(QStringLiteral("a\"b")), EMaxPasswordError);
  // A password with a blank is put in double quotes like any other identifier that needs them.
  EXPECT_EQ(MaxPasswordIdentifier(QStringLiteral("se cret")), "\"se cret\"");

  TMaxUser* other = LoadedUser(QStringLiteral("CLERK"), TMaxPrincipalSettings());
  other->SetPassword(QStringLiteral("new"));
  EXPECT_EQ(other->PasswordStatement(), "ALTER PASSWORD CLERK ******\r\n//");
  // No option was changed, so the alter script is the password statement and nothing else.
  EXPECT_EQ(Alter(other), "ALTER PASSWORD CLERK ******\r\n//");
  // The connected user changes its own password with the old one.
  Database->GetHost()->SetLogin(QStringLiteral("ME"));
  // The name equals the login set above, which selects the form with the old and the new password.
  // That form does not name the user, and both passwords are masked.
  TMaxUser* me = LoadedUser(QStringLiteral("ME"), TMaxPrincipalSettings());
  me->SetOldPassword(QStringLiteral("old"));
  me->SetPassword(QStringLiteral("new"));
  EXPECT_EQ(me->PasswordStatement(), "ALTER PASSWORD ****** TO ******\r\n//");

  auto* role = Make<TMaxRole>(Database.get(), QStringLiteral("READERS"), false);
  // A role without a password has no IDENTIFIED BY part; setting one adds it.
  EXPECT_EQ(Definition(role), "CREATE ROLE READERS\r\n//");
  role->SetPassword(QStringLiteral("pw"));
  EXPECT_EQ(Definition(role), "CREATE ROLE READERS IDENTIFIED BY ******\r\n//");
  // The password editor goes through the same check; a role's password is given only while new.
  auto* password = dynamic_cast<TMaxPassword*>(
      dynamic_cast<TMaxCustomUserProperties*>(other->GetProperties())->Password);
  ASSERT_NE(password, nullptr);
  EXPECT_THROW(password->SecureSetPassword(QStringLiteral("x\"y")), EMaxPasswordError);
  password->SecureSetPassword(QStringLiteral("newer"));
  // The editor writes to the user itself, so the new value is seen through GetPassword.
  EXPECT_EQ(other->GetPassword(), "newer");
  TMaxRolePassword* rolePassword = role->GetRolePassword();
  EXPECT_TRUE(rolePassword->IsEditable());
  role->SetNew(false);
  EXPECT_FALSE(rolePassword->IsEditable());
}

TEST_F(MaxObjectScriptsTest, GroupsAndTheirMembers) {
  auto* group = Make<TMaxGroup>(Database.get(), QStringLiteral("AUDITORS"), false);
  TMaxPrincipalSettings options;
  options.Mode = mpmResource;
  group->SetOptions(options);
  // AddNew returns a more general type, hence the cast. Adding the member through the group's own
  // list is what brings it into the group's script.
  auto* member = dynamic_cast<TMaxGroupUser*>(group->GetMemberUsers()->AddNew());
  ASSERT_NE(member, nullptr);
  member->SetObjectName(QStringLiteral("AUDIT1"));
  member->SetPassword(QStringLiteral("pw"));
  const QString script = Definition(group);
  // The group comes first because the member's USERGROUP clause refers to it. The member states
  // only its password and its group, with no options of its own.
  EXPECT_EQ(script,
            "CREATE USERGROUP AUDITORS\r\n  RESOURCE\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE\r\n//\r\n\r\n"
            "CREATE USER AUDIT1\r\n  PASSWORD ******\r\n  USERGROUP AUDITORS\r\n//");
  // The blank line between the two statements does not count as a statement.
  EXPECT_EQ(MaxSplit(script).size(), 2);
}

TEST_F(MaxObjectScriptsTest, IndexStatementsNameTheirTable) {
  auto* index = Make<TMaxIndex>(Table, QStringLiteral("I1"), false);
  // The index is brought into its loaded state first, so the edits below give ALTER statements and
  // the stored name I1 is available for the rename.
  index->SetNew(false);
  index->StoreOriginalState();
  index->ClearChanges();
  index->SetEnabled(false);
  EXPECT_EQ(Alter(index), "ALTER INDEX I1\r\n  ON ADMIN.\"Orders\"\r\n  DISABLE\r\n//");
  // Clearing the recorded changes between the steps keeps the DISABLE out of the next script; the
  // same is done before each later edit.
  index->ClearChanges();
  index->SetEnabled(true);
  EXPECT_EQ(Alter(index), "ALTER INDEX I1\r\n  ON ADMIN.\"Orders\"\r\n  ENABLE\r\n//");
  index->ClearChanges();
  // The usage reset is no lasting property of the index but a request, which the alter script
  // turns into INIT USAGE.
  index->ResetUsage(true);
  EXPECT_EQ(Alter(index), "ALTER INDEX I1\r\n  ON ADMIN.\"Orders\"\r\n  INIT USAGE\r\n//");
  QString text;
  index->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP INDEX I1\r\n  ON ADMIN.\"Orders\"\r\n//");
  index->ClearChanges();
  index->SetObjectName(QStringLiteral("I2"));
  // The old name comes from the stored state and the new one from the object, so the name must be
  // changed after StoreOriginalState.
  index->GetRenameScript(text);
  EXPECT_EQ(text, "RENAME INDEX I1 ON ADMIN.\"Orders\"\r\n  TO I2\r\n//");
  index->SetComment(QStringLiteral("it's"));
  index->GetCommentStatement(text);
  // The comment is written for the current name I2, not the stored I1, so it has to run after the
  // rename. The apostrophe is doubled inside the literal.
  EXPECT_EQ(MaxSplit(text), QStringList({"COMMENT ON INDEX I2\r\n  ON ADMIN.\"Orders\"\r\n  IS 'it''s'"}));
}

TEST_F(MaxObjectScriptsTest, RulePhrasesAndCheckConditions) {
  // The phrases are matched without regard to case. An empty phrase, or DELETE with nothing after
  // it, gives frNoAction rather than an error.
  const std::pair<const char*, quint8> rules[] = {{"DELETE SET NULL", frSetNull},
                                                  {"DELETE CASCADE", frCascade},
                                                  {"DELETE RESTRICT", frRestrict},
                                                  {"delete set default", frSetDefault},
                                                  {"", frNoAction},
                                                  {"DELETE", frNoAction}};
  for (const auto& [phrase, rule] : rules)
    EXPECT_EQ(MaxDeleteRule(QString::fromLatin1(phrase)), rule) << phrase;
  // The blanks around the condition and one outer pair of parentheses are removed.
  EXPECT_EQ(MaxCheckCondition(QStringLiteral(" (A > 0) ")), "A > 0");
  // Single line feeds become CRLF, the following line is indented to six blanks and the line break
  // at the end is dropped.
  EXPECT_EQ(MaxCheckCondition(QStringLiteral("A > 0\n  AND B > 0\n")), "A > 0\r\n      AND B > 0");
  // An empty pair is left as it is, since removing it would leave no condition at all.
  EXPECT_EQ(MaxCheckCondition(QStringLiteral("()")), "()");
  // A new key deletes with RESTRICT.
  EXPECT_EQ(Make<TMaxForeignKey>(Table, QStringLiteral("FK"), false)->GetDeleteRule(), frRestrict);
}

TEST_F(MaxObjectScriptsTest, RoutinesLayOutTheirParametersAndRunAsCallOrSelect) {
  auto* procedure = Make<TMaxProcedure>(Schema, QStringLiteral("P"), false);
  QString call;
  procedure->GetExecuteStatement(call);
  // A procedure without parameters is called without parentheses; a function, further below, keeps
  // its empty pair.
  EXPECT_EQ(call, "CALL ADMIN.P");
  for (const char* name : {"P1", "P2"}) {
    auto* parameter = dynamic_cast<TMaxProcParameter*>(procedure->GetParameterList()->AddNew());
    ASSERT_NE(parameter, nullptr);
    parameter->SetObjectName(QString::fromLatin1(name));
  }
  // Parameters are counted from 0, so 1 is P2. P1 is left alone and shows the defaults of a new
  // parameter: IN and INTEGER.
  procedure->GetParameter(1)->GetScope()->SetStateClass(TOutputParamScopeState::ClassRef());
  procedure->GetParameter(1)->GetDataType()->SetObjectName(QStringLiteral("CHAR"));
  procedure->GetParameter(1)->GetDataType()->SetSize(10);
  procedure->SetSource(QStringLiteral("RETURN;"));
  const QString script = Definition(procedure);
  EXPECT_EQ(
      script,
      "CREATE DBPROC ADMIN.P\r\n(\r\n  IN P1 INTEGER,\r\n  OUT P2 CHAR(10)\r\n)\r\nAS\r\nRETURN;\r\n//");
  EXPECT_EQ(MaxSplit(script).size(), 1);
  // Only P1 gets a value. P2 has none and is written as NULL with its name after a colon, which
  // keeps the place recognizable in the call.
  procedure->GetParameter(0)->Value = 5;
  procedure->GetExecuteStatement(call);
  EXPECT_EQ(call, "CALL ADMIN.P(5, NULL:P2)");

  auto* function = Make<TMaxFunction>(Schema, QStringLiteral("F"), false);
  function->GetExecuteStatement(call);
  // A function has a result to show, so it runs as a SELECT from dual with the result named
  // RESULT.
  EXPECT_EQ(call, "SELECT ADMIN.F() AS RESULT FROM dual");
  auto* argument = dynamic_cast<TMaxFuncParameter*>(function->GetParameterList()->AddNew());
  ASSERT_NE(argument, nullptr);
  argument->SetObjectName(QStringLiteral("A"));
  QString definition;
  argument->GetDefinition(definition);
  // A function parameter has no direction; MaxDB's OUT row of a function is its result.
  EXPECT_EQ(definition, "A INTEGER");
  // Its direction is an input without a word or caption, and is not edited; a procedure's is.
  TMetaParamScope* scope = argument->GetScope();
  ASSERT_NE(dynamic_cast<TMaxFuncParamScope*>(scope), nullptr);
  EXPECT_TRUE(scope->IsReadOnly());
  EXPECT_TRUE(scope->IsInput());
  QString word, caption;
  scope->GetSQLClause(word);
  scope->GetDisplayText(caption);
  // Joining the two texts lets one comparison prove that both are empty.
  EXPECT_EQ(word + caption, "");
  EXPECT_FALSE(procedure->GetParameter(0)->GetScope()->IsReadOnly());
  procedure->GetParameter(0)->GetScope()->GetSQLClause(word);
  EXPECT_EQ(word, "IN");
  EXPECT_FALSE(argument->IsVoid());
  // Read-only applies to editing; code can still set the state. With the output state the
  // parameter counts as the result and no longer as an argument, which IsVoid reports.
  argument->GetScope()->SetStateClass(TOutputParamScopeState::ClassRef());
  EXPECT_TRUE(argument->IsVoid());
}

TEST_F(MaxObjectScriptsTest, TriggerBodyAndConditionReadAndWrittenAgain) {
  const QString definition = QStringLiteral(
      "CREATE TRIGGER T FOR ADMIN.\"Orders\" AFTER INSERT EXECUTE (\n  x := ')'; /* ( */\n  y := (1);\n) "
      "WHENEVER "
      "NEW.A > 0");
  // The closing parenthesis in the literal and the opening one in the comment must not be counted,
  // or the body would end too early or too late. The pair in y := (1) is counted and stays. The
  // WHENEVER part is not in the body.
  EXPECT_EQ(MaxExecuteBody(definition), "x := ')'; /* ( */\n  y := (1);");
  // Without an EXECUTE the text comes back unchanged instead of empty.
  EXPECT_EQ(MaxExecuteBody(QStringLiteral("no execute here")), "no execute here");
  // The body is what follows AS, without the blanks and line breaks at either end.
  EXPECT_EQ(MaxRoutineBody(QStringLiteral("CREATE DBPROC P AS\r\n  RETURN;\r\n")), "RETURN;");
  // AS inside a literal or a comment is no keyword.
  EXPECT_EQ(MaxRoutineBody(QStringLiteral("CREATE DBPROC P /* AS */ ('AS') AS X")), "X");

  auto* trigger = Make<TMaxTrigger>(Table, QStringLiteral("T"), false);
  // teInsert is the number of a bit, so the set of events is made by shifting 1 to that place.
  trigger->SetEvents(TTriggerEvents(1u << teInsert));
  trigger->SetBody(MaxExecuteBody(definition));
  // The condition is given without its keyword; the script adds WHENEVER.
  trigger->SetCondition(QStringLiteral("NEW.A > 0"));
  const QString script = Definition(trigger);
  // The body read above is written back unchanged, with its line feeds, between the parentheses
  // that the script supplies.
  EXPECT_EQ(script,
            "CREATE TRIGGER T FOR ADMIN.\"Orders\"\r\nAFTER INSERT EXECUTE\r\n(\r\nx := ')'; /* ( */\n  y := "
            "(1);\r\n) "
            "WHENEVER NEW.A > 0\r\n//");
  QString drop;
  trigger->GetDropScript(drop, false);
  // The table is named with OF here, while CREATE TRIGGER names it with FOR.
  EXPECT_EQ(drop, "DROP TRIGGER T OF ADMIN.\"Orders\"\r\n//");
}

TEST_F(MaxObjectScriptsTest, DomainsSynonymsAndSequences) {
  auto* domain = Make<TMaxDomain>(Schema, QStringLiteral("AMOUNT"), false);
  EXPECT_FALSE(domain->GetNotNull());
  domain->GetDomainDataType()->SetObjectName(QStringLiteral("INTEGER"));
  domain->SetDefault(QStringLiteral("0"));
  // The outer parentheses are taken off because the script puts its own around the check;
  // otherwise the condition would stand in two pairs.
  domain->SetCheck(MaxWithoutParentheses(QStringLiteral("(VALUE > 0)")));
  const QString create = Definition(domain);
  EXPECT_EQ(create, "CREATE DOMAIN ADMIN.AMOUNT INTEGER\r\n  DEFAULT 0\r\n  CHECK (VALUE > 0)\r\n//");
  EXPECT_EQ(MaxSplit(create),
            QStringList({"CREATE DOMAIN ADMIN.AMOUNT INTEGER\r\n  DEFAULT 0\r\n  CHECK (VALUE > 0)"}));
  // The base type changes only while the domain is new.
  ASSERT_NE(dynamic_cast<TMaxDomainDataType*>(domain->GetDomainDataType()), nullptr);
  EXPECT_TRUE(domain->GetDomainDataType()->CanRename());
  domain->SetNew(false);
  EXPECT_FALSE(domain->GetDomainDataType()->CanRename());

  auto* synonym = Make<TMaxSynonym>(Schema, QStringLiteral("S"), false);
  // Schema and name are passed separately and unquoted, and each is quoted by its own need: ADMIN
  // stays bare, "Orders" does not.
  synonym->SetTarget(QStringLiteral("ADMIN"), QStringLiteral("Orders"));
  synonym->SetPublic(true);
  EXPECT_EQ(Definition(synonym), "CREATE PUBLIC SYNONYM ADMIN.S\r\n  FOR ADMIN.\"Orders\"\r\n//");
  // Loaded as public, switched off in the editor: still dropped as a public synonym.
  synonym->SetNew(false);
  // The stored state must be taken while the synonym is still public, since the drop keyword is
  // read from it.
  synonym->StoreOriginalState();
  synonym->ClearChanges();
  synonym->SetPublic(false);
  QString keyword;
  synonym->GetTypeKeyword(kpDrop, keyword);
  EXPECT_EQ(keyword, "PUBLIC SYNONYM");
  // For a grant the synonym counts as a table, whether public or not in its stored state.
  synonym->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "TABLE");

  auto* sequence = Make<TMaxGenerator>(Schema, QStringLiteral("SEQ"), false);
  // A new sequence starts with a cache of 20 without any setting.
  EXPECT_EQ(sequence->GetCache(), 20);
  QString type;
  sequence->GetTypeKeyword(kpDrop, type);
  EXPECT_EQ(type, "SEQUENCE");
  EXPECT_EQ(Manager->ClassMethods()->GetSequenceClass(), TMaxSequence::ClassRef());
  // The schema's generator list holds MaxDB's sequences and shows them as sequences.
  ASSERT_NE(dynamic_cast<TMaxGenerators*>(Schema->GetGenerators()), nullptr);
  EXPECT_EQ(TMaxGenerators::ClassRef()->GetDisplayPropertiesClass(), TMetaSequencesDisplayProperties::ClassRef());
  EXPECT_EQ(TMaxGenerator::ClassRef()->GetDisplayPropertiesClass(), TMetaSequenceDisplayProperties::ClassRef());
}

TEST_F(MaxObjectScriptsTest, DatabaseListsByVersionShowTheirScope) {
  // The lists are made by this call, according to the server version, so the version must be set
  // before it.
  Database->CreateDatabaseLists();
  ASSERT_NE(Database->GetRoles(), nullptr);
  ASSERT_NE(Database->GetPublicFunctions(), nullptr);
  EXPECT_TRUE(Database->GetRoles()->IsScopeOption8());
  EXPECT_TRUE(Database->GetUsers()->IsScopeOption8());
  EXPECT_TRUE(Schema->SupportsFunctions());
  std::vector<TMetaObjectList*> grantees;
  Database->GetGranteeLists(0, grantees);
  // Only the presence of the roles is checked, so the order of the lists and further entries do
  // not matter.
  EXPECT_NE(std::find(grantees.begin(), grantees.end(), Database->GetRoles()), grantees.end());

  // Before 7.6: no public functions, no functions or system triggers in schemas.
  MakeDatabase(kMaxDB75);
  // The new database needs its lists made again. A list that the version lacks is a null pointer,
  // so callers have to check for it.
  Database->CreateDatabaseLists();
  EXPECT_EQ(Database->GetPublicFunctions(), nullptr);
  // The Schema member went away with the first database, so a schema of the new one is asked
  // instead.
  auto* schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
  EXPECT_FALSE(schema->SupportsFunctions());
  EXPECT_FALSE(schema->SupportsSystemTriggers());
}
