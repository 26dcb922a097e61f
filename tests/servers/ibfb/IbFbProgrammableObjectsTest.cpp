// Domains, generators, exceptions, procedures with their parameters, external functions and table
// triggers on databases of the Firebird test server: each kind loads from the catalog with its
// properties, and the scripts the module writes, run on an empty database, make objects that load
// to the same definitions; the catalog queries of the other administration kinds and of the
// dependencies run on dialect-1 and dialect-3 databases.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

namespace {

const QStringList kFixture = {
    "CREATE DOMAIN D_POSITIVE AS INTEGER DEFAULT 1 NOT NULL CHECK (VALUE > 0)",
    "CREATE DOMAIN \"Mixed Dom\" AS VARCHAR(20) CHARACTER SET ASCII DEFAULT 'it''s' COLLATE ASCII",
    "CREATE DOMAIN D_NAME AS VARCHAR(30) COLLATE UNICODE_CI",
    "CREATE SEQUENCE G_IDS",
    "ALTER SEQUENCE G_IDS RESTART WITH 12",
    "CREATE SEQUENCE \"Gen Mixed\"",
    "CREATE SEQUENCE G_STEP START WITH 100 INCREMENT BY 10",
    "CREATE EXCEPTION E_BAD 'it''s bad'",
    "CREATE TABLE \"Orders T\" (ID INTEGER NOT NULL PRIMARY KEY, QTY D_POSITIVE, NOTE \"Mixed Dom\", N "
    "D_NAME)",
    "CREATE TRIGGER \"Orders BI\" FOR \"Orders T\" ACTIVE BEFORE INSERT OR UPDATE POSITION 3 AS\n"
    "BEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G_IDS;\nEND",
    "CREATE TRIGGER T_AFTER FOR \"Orders T\" INACTIVE AFTER DELETE POSITION 0 AS\n"
    "DECLARE X VARCHAR(20) = '^';\nBEGIN\n  X = 'SET TERM ; ^';\nEND",
    "CREATE PROCEDURE P_ADD (A INTEGER = 0, \"B b\" VARCHAR(10) = 'x')\nRETURNS (TOTAL INTEGER, \"Txt\" "
    "VARCHAR(40))\nAS\nBEGIN\n  TOTAL = A + 1;\n  \"Txt\" = 'a^b;' || \"B b\"; /* SET TERM ^ ; */\n  "
    "SUSPEND;\nEND",
    "CREATE PROCEDURE P_NOTHING AS\nBEGIN\n  EXIT;\nEND",
    "CREATE PROCEDURE P_RAISE (V D_POSITIVE, W INTEGER DEFAULT 5)\nAS\nBEGIN\n  IF (V > 10) THEN EXCEPTION "
    "E_BAD;\nEND",
    "DECLARE EXTERNAL FUNCTION F_ADD INTEGER, INTEGER BY DESCRIPTOR RETURNS INTEGER BY VALUE "
    "ENTRY_POINT 'fn_add' MODULE_NAME 'my_udf'",
    "DECLARE EXTERNAL FUNCTION \"F Str\" CSTRING(20) RETURNS CSTRING(20) FREE_IT ENTRY_POINT 'fn_str' "
    "MODULE_NAME 'my''udf'",
    "COMMENT ON PROCEDURE P_ADD IS 'adds'",
    "COMMENT ON PARAMETER P_ADD.A IS 'first'",
    // A PSQL function shares the catalog table of external functions.
    "CREATE FUNCTION FN_PSQL RETURNS INTEGER AS BEGIN RETURN 1; END",
};

// The kinds in the order their scripts must run on an empty database.
const TVGObjectClass* Kinds() {
  static const TVGObjectClass kinds[] = {TIbFbDomain::ClassRef(),    TIbFbGenerator::ClassRef(),
                                         TIbFbException::ClassRef(), TIbFbUDF::ClassRef(),
                                         TIbFbTable::ClassRef(),     TIbFbProcedure::ClassRef()};
  return kinds;
}
constexpr int kKindCount = 6;

TMetaObjectList* ListOf(TMetaDatabase* database, TVGObjectClass kind) {
  TMetaObject* schema = database->GetDefaultNameSpace();
  return schema ? schema->FindChildMetaList(kind) : nullptr;
}

// Every user object of the kinds, fully loaded.
QList<TMetaObject*> LoadAll(TMetaDatabase* database) {
  QList<TMetaObjectList*> lists;
  for (int k = 0; k < kKindCount; ++k) lists << ListOf(database, Kinds()[k]);
  return LoadUserObjects(lists);
}

// The definitions of the objects (and of the tables' triggers), one block per object.
QString Definitions(const QList<TMetaObject*>& objects, bool withTriggers = true) {
  QStringList blocks;
  for (TMetaObject* object : objects) {
    QString text;
    object->GetDefinition(text);
    blocks << text;
    if (!withTriggers) continue;
    auto* table = dynamic_cast<TMetaTable*>(object);
    TMetaObjectList* triggers = table ? table->GetTriggers() : nullptr;
    for (int i = 0; triggers && i < triggers->GetCount(); ++i) {
      triggers->GetMetaItem(i)->GetDefinition(text);
      blocks << text;
    }
  }
  return blocks.join("\n----\n");
}

class IbFbProgrammableObjects : public TIbFbFixtureSuite<IbFbProgrammableObjects> {
 public:
  static QStringList Fixture() { return kFixture; }
};

TEST_F(IbFbProgrammableObjects, KindsLoadWithTheirProperties) {
  const QList<TMetaObject*> objects = LoadAll(database.get());

  auto* positive = Find<TIbFbDomain>(objects, "D_POSITIVE");
  ASSERT_NE(positive, nullptr);
  EXPECT_TRUE(positive->IsNotNull());
  EXPECT_EQ(positive->GetDefaultValue(), "1");
  EXPECT_EQ(positive->GetCheckAsString(), "VALUE > 0");
  auto* mixed = Find<TIbFbDomain>(objects, "Mixed Dom");
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->GetDefaultValue(), "'it''s'");
  QString text;
  mixed->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE DOMAIN \"Mixed Dom\" AS\r\n  VARCHAR(20)\r\n  CHARACTER SET ASCII\r\n  DEFAULT 'it''s';");
  Find<TIbFbDomain>(objects, "D_NAME")->GetDefinition(text);
  EXPECT_TRUE(text.contains("COLLATE UNICODE_CI")) << text.toStdString();
  EXPECT_EQ(Find<TIbFbDomain>(objects, "RDB$1"), nullptr) << "columns' own domains are not listed";

  // The domain text: the type, then the parts asked for that the domain has.
  const struct {
    int parts;
    const char* text;
  } domainTexts[] = {
      {0, "VARCHAR(20)"},
      // The collation is the character set's default: no clause, as in the definition.
      {TIbFbDomain::dtAll, "VARCHAR(20) CHARACTER SET ASCII DEFAULT 'it''s'"},
      {TIbFbDomain::dtDefault | TIbFbDomain::dtNotNull | TIbFbDomain::dtCheck, "VARCHAR(20) DEFAULT 'it''s'"},
  };
  for (const auto& c : domainTexts) {
    mixed->GetDomainText(c.parts, text);
    EXPECT_EQ(text.toStdString(), c.text) << c.parts;
  }
  Find<TIbFbDomain>(objects, "D_NAME")->GetDomainText(TIbFbDomain::dtCollation, text);
  EXPECT_TRUE(text.startsWith("VARCHAR(30)") && text.endsWith(" COLLATE UNICODE_CI")) << text.toStdString();
  positive->GetDomainText(TIbFbDomain::dtAll & ~TIbFbDomain::dtDefault, text);
  EXPECT_EQ(text, "INTEGER NOT NULL CHECK (VALUE > 0)");

  auto* generator = Find<TIbFbGenerator>(objects, "G_IDS");
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->GetValue(), 12);
  generator->GetDefinition(text);
  // RESTART WITH made 12 the start as well.
  EXPECT_EQ(text, "CREATE SEQUENCE G_IDS START WITH 12;\r\n\r\nALTER SEQUENCE G_IDS RESTART WITH 12;");
  ASSERT_NE(Find<TIbFbGenerator>(objects, "Gen Mixed"), nullptr);

  auto* exception = Find<TIbFbException>(objects, "E_BAD");
  ASSERT_NE(exception, nullptr);
  EXPECT_EQ(exception->GetErrorMessage(), "it's bad");
  EXPECT_GT(exception->GetExceptionID(), 0);
  exception->GetDefinition(text);
  EXPECT_EQ(text, "CREATE OR ALTER EXCEPTION E_BAD 'it''s bad';");

  auto* add = Find<TIbFbProcedure>(objects, "P_ADD");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->GetComment(), "adds");
  EXPECT_TRUE(add->IsValid());
  ASSERT_EQ(add->GetParameterCount(), 4);
  auto* b = static_cast<TIbFbProcParameter*>(add->GetParameter(1));
  EXPECT_EQ(b->GetName(), "B b");
  EXPECT_TRUE(b->IsInput());
  EXPECT_EQ(b->GetDefaultText(), "'x'");
  EXPECT_TRUE(add->GetParameter(3)->IsOutput());
  add->GetDefinition(text);
  // The body holds "^": the block takes another terminator.
  EXPECT_EQ(
      text,
      "\r\nSET TERM !! ;\r\n\r\nRECREATE PROCEDURE P_ADD (\r\n A     INTEGER = 0,\r\n \"B b\" VARCHAR(10) = "
      "'x')\r\nRETURNS (\r\n TOTAL INTEGER,\r\n \"Txt\" VARCHAR(40))\r\nAS \r\nBEGIN\n  TOTAL = A + 1;\n  "
      "\"Txt\" = "
      "'a^b;' || \"B b\"; /* SET TERM ^ ; */\n  SUSPEND;\nEND!!\r\n\r\nSET TERM ; !!");
  add->GetExecuteStatement(text);
  EXPECT_EQ(text, "SELECT *\r\n  FROM P_ADD(NULL, NULL)");
  EXPECT_EQ(add->GetParameter(0)->GetComment(), "first");
  // A default written with DEFAULT reads as the value, written back after "=".
  auto* raise = Find<TIbFbProcedure>(objects, "P_RAISE");
  ASSERT_NE(raise, nullptr);
  ASSERT_EQ(raise->GetParameterCount(), 2);
  EXPECT_EQ(raise->GetParameter(1)->GetDefaultText(), "5");
  auto* nothing = Find<TIbFbProcedure>(objects, "P_NOTHING");
  ASSERT_NE(nothing, nullptr);
  nothing->GetDefinition(text);
  EXPECT_TRUE(text.contains("RECREATE PROCEDURE P_NOTHING\r\nAS \r\nBEGIN")) << text.toStdString();
  nothing->GetExecuteStatement(text);
  EXPECT_EQ(text, "EXECUTE PROCEDURE P_NOTHING");

  EXPECT_EQ(Find<TIbFbUDF>(objects, "FN_PSQL"), nullptr) << "a PSQL function is no external function";
  auto* udf = Find<TIbFbUDF>(objects, "F_ADD");
  ASSERT_NE(udf, nullptr);
  udf->GetDefinition(text);
  EXPECT_EQ(text,
            "DECLARE EXTERNAL FUNCTION F_ADD \r\n  INTEGER,\r\n  INTEGER BY DESCRIPTOR\r\nRETURNS INTEGER BY "
            "VALUE\r\nENTRY_POINT 'fn_add' MODULE_NAME 'my_udf';\r\n");
  Find<TIbFbUDF>(objects, "F Str")->GetDefinition(text);
  EXPECT_EQ(
      text,
      "DECLARE EXTERNAL FUNCTION \"F Str\" \r\n  CSTRING(20)\r\nRETURNS CSTRING(20) FREE_IT\r\nENTRY_POINT "
      "'fn_str' MODULE_NAME 'my''udf';\r\n");

  // Arguments are named by position (the return value by 0), and listed as the function's children.
  ASSERT_EQ(udf->GetParameterCount(), 3);
  EXPECT_EQ(udf->GetParameter(2)->GetName(), "2");
  EXPECT_FALSE(udf->GetParameter(2)->SupportsComments());
  TVGClassList children;
  udf->MetaMethods()->GetChildClasses(children, 0);
  EXPECT_GE(children.IndexOf(TIbFbUDFParameter::ClassRef()), 0);
  EXPECT_FALSE(udf->HasOwner());

  auto* table = Find<TIbFbTable>(objects, "Orders T");
  ASSERT_NE(table, nullptr);
  TMetaObjectList* triggers = table->GetTriggers();
  ASSERT_NE(triggers, nullptr);
  ASSERT_EQ(triggers->GetCount(), 2) << "the primary key's check triggers are not listed";
  auto* before = dynamic_cast<TIbFbTrigger*>(triggers->FindObject("Orders BI"));
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->IsActive());
  EXPECT_EQ(before->GetPosition(), 3);
  QString events;
  before->GetEventsText(events);
  EXPECT_EQ(events, "INSERT OR UPDATE");
  before->GetDefinition(text);
  EXPECT_EQ(
      text,
      "\r\nSET TERM ^ ;\r\n\r\nCREATE TRIGGER \"Orders BI\" FOR \"Orders T\"\r\nACTIVE BEFORE INSERT OR "
      "UPDATE "
      "POSITION 3\r\nAS\r\nBEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G_IDS;\nEND^\r\n\r\nSET "
      "TERM ; ^");
  auto* after = dynamic_cast<TIbFbTrigger*>(triggers->FindObject("T_AFTER"));
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(after->IsActive());
  after->GetBody(text);
  EXPECT_EQ(text, "DECLARE X VARCHAR(20) = '^';\nBEGIN\n  X = 'SET TERM ; ^';\nEND");
}

TEST_F(IbFbProgrammableObjects, ScriptsRunOnAnEmptyDatabaseRecreateEqualObjects) {
  const QList<TMetaObject*> objects = LoadAll(database.get());
  const QString loaded = Definitions(objects);
  QStringList scripts;
  for (TMetaObject* object : objects) {
    QString script;
    object->GetCreateScript(script);
    scripts << script;
  }

  TIbFbScratchDatabase empty(3, {});
  for (const QString& script : scripts) {
    SCOPED_TRACE(script.toStdString());
    ASSERT_NO_THROW(empty.Admin()->RunScriptText(script));
    if (empty.Admin()->InTransaction()) empty.Admin()->Commit();
  }
  TOwned<TIbFbDatabase> copy = empty.Open();
  const QList<TMetaObject*> recreated = LoadAll(copy.get());
  EXPECT_EQ(Definitions(recreated).toStdString(), loaded.toStdString());
  EXPECT_EQ(Find<TIbFbProcedure>(recreated, "P_ADD")->GetComment(), "adds");
  EXPECT_EQ(Find<TIbFbProcedure>(recreated, "P_ADD")->GetParameter(0)->GetComment(), "first");
  // The recreated procedure runs, the body with its "^" intact.
  QString value;
  copy->ExecuteScalar("SELECT \"Txt\" FROM P_ADD(1, 'z')", "Txt", value);
  EXPECT_EQ(value, "a^b;z");
  // The recreated sequence goes on from its value with its own step.
  copy->ExecuteScalar("SELECT NEXT VALUE FOR G_STEP AS V FROM RDB$DATABASE", "V", value);
  EXPECT_EQ(value, "110");
}

TEST_F(IbFbProgrammableObjects, ChangesAlterTheObjects) {
  // A database of its own: the changes stay out of the suite's fixture.
  TIbFbScratchDatabase own(3, kFixture);
  TOwned<TIbFbDatabase> changed = own.Open();
  const QList<TMetaObject*> objects = LoadAll(changed.get());
  auto* table = Find<TIbFbTable>(objects, "Orders T");
  ASSERT_NE(table, nullptr);
  auto* trigger = dynamic_cast<TIbFbTrigger*>(table->GetTriggers()->FindObject("Orders BI"));
  ASSERT_NE(trigger, nullptr);

  // The active flag alone is one ALTER TRIGGER statement.
  trigger->SetActive(false);
  QString text;
  trigger->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER TRIGGER \"Orders BI\" INACTIVE;");
  // With the body changed too, one ALTER TRIGGER in a SET TERM block covers both.
  trigger->SetBody("BEGIN\n  NEW.QTY = 2;\nEND");
  trigger->GetAlterScript(text);
  EXPECT_EQ(text,
            "SET TERM ^ ;\r\n\r\nALTER TRIGGER \"Orders BI\"\r\nINACTIVE BEFORE INSERT OR UPDATE POSITION "
            "3\r\nAS\r\nBEGIN\n  NEW.QTY = 2;\nEND^\r\n\r\nSET TERM ; ^");
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text));
  if (own.Admin()->InTransaction()) own.Admin()->Commit();

  auto* domain = Find<TIbFbDomain>(objects, "D_POSITIVE");
  domain->SetCheckAsString(QString());
  domain->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER DOMAIN D_POSITIVE\r\n  DROP CONSTRAINT;");
  domain->SetCheckAsString("VALUE >= 0");
  domain->SetNotNullable(false);
  domain->GetAlterScript(text);
  EXPECT_EQ(
      text,
      "ALTER DOMAIN D_POSITIVE\r\n  DROP CONSTRAINT;\r\n\r\nALTER DOMAIN D_POSITIVE\r\n  ADD CHECK (VALUE >= "
      "0);\r\n\r\nALTER DOMAIN D_POSITIVE\r\n  DROP NOT NULL;");
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text));
  if (own.Admin()->InTransaction()) own.Admin()->Commit();

  // Firebird 3 keeps its system tables read-only: a new character set is a type change.
  auto* mixed = Find<TIbFbDomain>(objects, "Mixed Dom");
  mixed->GetDataType()->SetCharacterSet("UTF8");
  mixed->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "ALTER DOMAIN \"Mixed Dom\"\r\n  TYPE VARCHAR(20) CHARACTER SET UTF8;");
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text));
  if (own.Admin()->InTransaction()) own.Admin()->Commit();

  auto* procedure = Find<TIbFbProcedure>(objects, "P_NOTHING");
  procedure->SetSource("BEGIN\n  EXIT;\nEND");
  procedure->SetSource("BEGIN\n  /* changed */\n  EXIT;\nEND");
  procedure->GetAlterScript(text);
  EXPECT_TRUE(text.startsWith("SET TERM ^ ;\r\n\r\nALTER PROCEDURE P_NOTHING\r\nAS")) << text.toStdString();
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text));
  if (own.Admin()->InTransaction()) own.Admin()->Commit();

  auto* exception = Find<TIbFbException>(objects, "E_BAD");
  exception->SetErrorMessage("worse's");
  exception->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER EXCEPTION E_BAD 'worse''s';");
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text));
  if (own.Admin()->InTransaction()) own.Admin()->Commit();

  // What the statements changed loads back.
  const QList<TMetaObject*> again = LoadAll(changed.get());
  auto* reloaded = Find<TIbFbTable>(again, "Orders T");
  auto* reloadedTrigger = dynamic_cast<TIbFbTrigger*>(reloaded->GetTriggers()->FindObject("Orders BI"));
  ASSERT_NE(reloadedTrigger, nullptr);
  EXPECT_FALSE(reloadedTrigger->IsActive());
  reloadedTrigger->GetBody(text);
  EXPECT_EQ(text, "BEGIN\n  NEW.QTY = 2;\nEND");
  EXPECT_EQ(Find<TIbFbDomain>(again, "D_POSITIVE")->GetCheckAsString(), "VALUE >= 0");
  EXPECT_FALSE(Find<TIbFbDomain>(again, "D_POSITIVE")->IsNotNull());
  EXPECT_EQ(Find<TIbFbException>(again, "E_BAD")->GetErrorMessage(), "worse's");
  EXPECT_EQ(Find<TIbFbDomain>(again, "Mixed Dom")->GetDataType()->GetCharacterSet(), "UTF8");
}

// A trigger or procedure made for editing gets its default name and body; loading records no change.
TEST_F(IbFbProgrammableObjects, NewObjectsGetDefaultNamesAndBodies) {
  TIbFbScratchDatabase own(3, {"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)",
                               // The name a new trigger of A would get, taken on another table.
                               "CREATE TRIGGER \"A_Trigger01\" FOR B BEFORE INSERT AS BEGIN END",
                               "CREATE PROCEDURE P_EMPTY AS BEGIN END"});
  TOwned<TIbFbDatabase> opened = own.Open();
  const QList<TMetaObject*> objects = LoadAll(opened.get());
  for (TMetaObject* object : objects) EXPECT_FALSE(object->IsModified()) << object->GetName().toStdString();
  auto* loadedTrigger =
      static_cast<TIbFbTrigger*>(Find<TIbFbTable>(objects, "B")->GetTriggers()->GetMetaItem(0));
  EXPECT_FALSE(loadedTrigger->IsModified());

  TMetaObjectList* triggers = Find<TIbFbTable>(objects, "A")->GetTriggers();
  auto* trigger = static_cast<TIbFbTrigger*>(triggers->AddNew());
  trigger->AssignDefaultName();
  EXPECT_EQ(trigger->GetName(), "A_Trigger02");
  QString text;
  trigger->GetBody(text);
  EXPECT_EQ(text, "BEGIN\r\n  /* Trigger text */\r\nEND");
  trigger->SetEvents(TTriggerEvents(1 << teInsert));
  trigger->GetDefinition(text);
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text)) << text.toStdString();
  if (own.Admin()->InTransaction()) own.Admin()->Commit();

  TMetaObjectList* procedures = ListOf(opened.get(), TIbFbProcedure::ClassRef());
  auto* procedure = static_cast<TIbFbProcedure*>(procedures->AddNew());
  procedure->AssignDefaultName();
  procedure->GetSource(text);
  EXPECT_EQ(text, "BEGIN\r\n  /* Procedure text */\r\nEND");
  procedure->GetDefinition(text);
  ASSERT_NO_THROW(own.Admin()->RunScriptText(text)) << text.toStdString();
  if (own.Admin()->InTransaction()) own.Admin()->Commit();
  // A loaded procedure keeps its own text when it is renamed to a default name.
  auto* empty = Find<TIbFbProcedure>(objects, "P_EMPTY");
  empty->AssignDefaultName();
  empty->GetSource(text);
  EXPECT_EQ(text, "BEGIN END");

  // InterBase: a trigger posts an event of its name, a procedure suspends.
  opened->GetHost()->SetServerVersionText("WI-V7.5.1.80 InterBase");
  trigger->GetDefaultBody(text);
  EXPECT_EQ(text, "BEGIN\r\n  |POST_EVENT 'A_Trigger02';\r\nEND");
  procedure->GetDefaultBody(text);
  EXPECT_EQ(text, "BEGIN\r\n  SUSPEND;\r\nEND");
}

}  // namespace

namespace {

const TDBACoreQueryManagerMeta* Queries() {
  static const TDBACoreQueryManagerClass manager = TIbFbQueryManager::ClassRef();
  return manager.Get();
}

// The catalog queries of every administration kind run on a database of each dialect; the kinds
// load from them.
class IbFbAdministrationQueries : public ::testing::TestWithParam<int> {};

TEST_P(IbFbAdministrationQueries, RunOnEachDialect) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  const int dialect = GetParam();
  TIbFbScratchDatabase scratch(
      dialect,
      {"CREATE ROLE R_READER", "GRANT R_READER TO SYSDBA", "CREATE DOMAIN D_NUM AS NUMERIC(9,2) DEFAULT 0",
       "CREATE GENERATOR G_ONE", "SET GENERATOR G_ONE TO 7", "CREATE EXCEPTION E_ONE 'one'",
       "CREATE TABLE T_PARENT (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER NOT NULL, UNIQUE (ID, A))",
       "CREATE TABLE T_ONE (ID INTEGER NOT NULL PRIMARY KEY, PID INTEGER, PA INTEGER, V D_NUM, "
       "FOREIGN KEY (PID, PA) REFERENCES T_PARENT (ID, A))",
       "CREATE TRIGGER T_ONE_BI FOR T_ONE BEFORE INSERT AS BEGIN NEW.V = GEN_ID(G_ONE, 1); END",
       "CREATE PROCEDURE P_ONE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X; "
       "IF (Y < 0) THEN EXCEPTION E_ONE; SUSPEND; END",
       "CREATE TRIGGER DB_CONNECT ACTIVE ON CONNECT AS BEGIN END"});
  TOwned<TIbFbDatabase> database = scratch.Open();
  TMetaObject* schema = database->GetDefaultNameSpace();
  QString sql;
  const auto run = [&](const QString& text) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NO_THROW(FbRows(database.get(), text, {}));
  };
  Queries()->GetProcessesQuery(database.get(), database.get(), TIbFbProcess::ClassRef(), rfRows, sql);
  run(sql);
  TMetadataFilter filter;
  Queries()->BuildObjectListQuery(TIbFbDBFile::ClassRef(), database.get(), database.get(), {}, rfRows, filter,
                                  sql);
  run(sql);
  Queries()->BuildObjectListQuery(TIbFbPackage::ClassRef(), schema, database.get(), {}, rfRows, filter, sql);
  run(sql);
  Queries()->BuildObjectListQuery(TIbFbPackageBody::ClassRef(), schema, database.get(), {}, rfRows, filter,
                                  sql);
  run(sql);
  Queries()->GetGroupsQuery(database.get(), database.get(), TIbFbRole::ClassRef(), rfRows, sql);
  // The server's own role is listed too.
  EXPECT_EQ(FbRows(database.get(), sql, {"name"}), QStringList({"RDB$ADMIN", "R_READER"}));
  TOwned<TMetaObject> role(static_cast<TMetaObject*>(TIbFbRole::ClassRef()->Create(nullptr)));
  role->SetObjectName("R_READER");
  Queries()->BuildObjectListQuery(TIbFbRoleMember::ClassRef(), role.get(), database.get(), {}, rfRows, filter,
                                  sql);
  EXPECT_EQ(FbRows(database.get(), sql, {"name", "contoid"}), QStringList({"SYSDBA|R_READER"}));
  // Role members of any other target: nothing to run.
  Queries()->BuildObjectListQuery(TIbFbRoleMember::ClassRef(), schema, database.get(), {}, rfRows, filter,
                                  sql);
  EXPECT_TRUE(sql.isEmpty());
  Queries()->BuildObjectListQuery(TIbFbDatabaseTrigger::ClassRef(), database.get(), database.get(), {},
                                  rfRows, filter, sql);
  EXPECT_EQ(FbRows(database.get(), sql, {"name", "T_TYPE"}), QStringList({"DB_CONNECT|8192"}));
  Queries()->BuildObjectListQuery(TIbFbDDLTrigger::ClassRef(), database.get(), database.get(), {}, rfRows,
                                  filter, sql);
  EXPECT_TRUE(FbRows(database.get(), sql, {"name"}).isEmpty());
  Queries()->GetTriggersQuery(schema, database.get(), TIbFbTrigger::ClassRef(), rfRows, sql);
  // Neither the database trigger nor the triggers of the keys are table triggers.
  EXPECT_EQ(FbRows(database.get(), sql, {"name", "contname", "T_POSITION"}),
            QStringList({"T_ONE_BI|T_ONE|0"}));

  // Every kind of the schema loads from its query.
  const QList<TMetaObject*> objects = LoadAll(database.get());
  EXPECT_EQ(Find<TIbFbGenerator>(objects, "G_ONE")->GetValue(), 7);
  EXPECT_EQ(Find<TIbFbDomain>(objects, "D_NUM")->GetDefaultValue(), "0");
  EXPECT_EQ(Find<TIbFbException>(objects, "E_ONE")->GetErrorMessage(), "one");
  auto* procedure = Find<TIbFbProcedure>(objects, "P_ONE");
  ASSERT_NE(procedure, nullptr);
  ASSERT_EQ(procedure->GetParameterCount(), 2);
  QString text;
  procedure->GetParameter(0)->GetDataTypeText(text);
  EXPECT_EQ(text, "INTEGER");
  // A generator's text follows the dialect of its database: SET GENERATOR names no sequence.
  Find<TIbFbGenerator>(objects, "G_ONE")->GetDefinition(text);
  // SET GENERATOR left the start at 0: RESTART WITH would have made 7 the start.
  EXPECT_EQ(text, "CREATE SEQUENCE G_ONE;\r\n\r\nSET GENERATOR G_ONE TO 7;");

  // Dependencies: of the procedure, on it, and of the whole database at object level.
  Queries()->GetObjectDependenciesQuery(procedure, database.get(), sql);
  EXPECT_EQ(FbRows(database.get(), sql, {"dep_contname", "dep_objtype"}), QStringList({"E_ONE|7"}));
  auto* generator = Find<TIbFbGenerator>(objects, "G_ONE");
  Queries()->GetDependentObjectsQuery(generator, database.get(), sql);
  EXPECT_EQ(FbRows(database.get(), sql, {"ref_contname", "ref_objtype"}), QStringList({"T_ONE_BI|2"}));
  auto* domain = Find<TIbFbDomain>(objects, "D_NUM");
  Queries()->GetDependentObjectsQuery(domain, database.get(), sql);
  EXPECT_EQ(FbRows(database.get(), sql, {"ref_contname", "ref_name", "ref_objtype"}),
            QStringList({"T_ONE|V|0"}));
  Queries()->GetAllDependenciesQuery(database.get(), sql);
  EXPECT_EQ(sql.count("UNION ALL"), 2);
  EXPECT_EQ(sql.count("CAST('' AS CHAR(31))"), 6);
  const QStringList all =
      FbRows(database.get(), sql, {"dep_contname", "dep_objtype", "ref_contname", "ref_objtype"});
  EXPECT_TRUE(all.contains("T_PARENT|0|T_ONE|0")) << all.join("\n").toStdString();
  EXPECT_TRUE(all.contains("D_NUM|-1|T_ONE|0")) << all.join("\n").toStdString();
  EXPECT_TRUE(all.contains("G_ONE|14|T_ONE_BI|2")) << all.join("\n").toStdString();
  // The foreign key over two columns pairs each parent column with each child column.
  TRefreshDependenciesSqlBuilder keys(false);
  keys.AddForeignKeyPart(nullptr, nullptr);
  keys.GetSQL(sql);
  EXPECT_FALSE(sql.contains("UNION"));
  EXPECT_EQ(FbRows(database.get(), sql, {"dep_name", "ref_name"}).size(), 4);
  // An object that takes no part in dependencies gives nothing to run.
  Queries()->GetDependentObjectsQuery(role.get(), database.get(), sql);
  EXPECT_TRUE(sql.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, IbFbAdministrationQueries, ::testing::Values(1, 3));

}  // namespace
