// DB2 schemas, distinct types and packages: the lists a schema holds and their order, the schema's
// statements and rules, distinct types read from the stand-in and scripted back, and packages with
// their decoded catalog codes and statements.

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2Schemas.h"
#include "ModifyList.h"
#include "uException.h"

#include <gtest/gtest.h>

namespace {

class DB2Schemas : public DB2ManagerFixture {
 protected:
  template <typename T>
  TOwned<T> Make(TVGObject* parent, const QString& name) {
    TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
    object->SetObjectName(name);
    return object;
  }

  // The rows of the SQL on the stand-in, at the first row.
  TOwned<TEngQuery> Open(const QString& sql) {
    TOwned<TEngQuery> query = Db->GetHost()->GetConnection()->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    return query;
  }
};

std::vector<std::string> ChildLists(TVGObject* object) {
  std::vector<std::string> names;
  for (TVGObjectList* list : object->GetChildLists())
    names.push_back(list->ClassName().toStdString() + (list->IsVisible() ? "" : " (hidden)"));
  return names;
}

const std::vector<std::string> SchemaLists = {"TMetaTables",           "TMetaViews",
                                              "TMetaProcedures",       "TDB2ExternalProcedures",
                                              "TMetaFunctions",        "TDB2ExternalFunctions",
                                              "TDB2Domains",           "TDB2Sequences",
                                              "TDB2Synonyms",          "TDB2Packages",
                                              "TDB2UDSTypes",          "TDB2MQTables",
                                              "TDB2Nicknames (hidden)"};

}  // namespace

TEST_F(DB2Schemas, SchemaListsStandInTheirOrder) {
  MakeDatabase();
  auto schema = Make<TDB2NameSpace>(Db, "HR");
  EXPECT_EQ(ChildLists(schema.get()), SchemaLists);
  EXPECT_EQ(schema->GetTables()->GetItemClass(), TDB2Table::ClassRef());
  EXPECT_EQ(schema->GetGenerators()->GetItemClass(), TDB2Sequence::ClassRef());
  EXPECT_EQ(schema->GetNicknames()->GetItemClass(), TDB2Nickname::ClassRef());
  // The lists a load makes again stay where they are.
  schema->CreateChildLists();
  EXPECT_EQ(ChildLists(schema.get()), SchemaLists);

  // A schema made while no class manager is current has its own lists only; the framework's lists
  // come with the first load, and the external routines move beside their SQL kinds.
  SetCurrentClassManager(nullptr);
  auto early = Make<TDB2NameSpace>(nullptr, "EARLY");
  SetCurrentClassManager(Manager.get());
  EXPECT_EQ(ChildLists(early.get()).size(), 6u);
  early->CreateChildLists();
  EXPECT_EQ(ChildLists(early.get()), SchemaLists);

  TVGClassList classes;
  TMetaObject::MetaMethodsOf(TDB2NameSpace::ClassRef())->GetChildClasses(classes, 0);
  std::vector<std::string> names;
  for (int i = 0; i < classes.GetCount(); ++i) names.push_back(classes.GetClass(i).ClassName().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"TDB2Domain", "TDB2Sequence", "TDB2UDSType", "TDB2Package",
                                             "TDB2Table", "TDB2MQTable", "TDB2Nickname", "TDB2View",
                                             "TDB2SqlFunction", "TDB2SqlProcedure", "TDB2ExternalFunction",
                                             "TDB2ExternalProcedure", "TDB2Synonym"}));
}

TEST_F(DB2Schemas, SchemaRules) {
  MakeDatabase();
  auto schema = Make<TDB2NameSpace>(Db, "Sales");
  // Dropped with RESTRICT even when cascade is asked; the name quoted as DB2 needs it.
  QString text;
  schema->GetDropScript(text, true);
  EXPECT_EQ(text, "DROP SCHEMA \"Sales\" RESTRICT@");
  auto loose = Make<TDB2NameSpace>(nullptr, "SALES");
  loose->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP SCHEMA SALES RESTRICT") << "no database, no terminator";

  // Renamed and given an owner only while new.
  EXPECT_TRUE(schema->CanRename());
  EXPECT_TRUE(schema->CanChangeOwner());
  schema->SetNew(false);
  EXPECT_FALSE(schema->CanRename());
  EXPECT_FALSE(schema->CanChangeOwner());

  for (const auto& [name, system] : {std::pair{"SYSCAT", true}, {"SYSIBMADM", true}, {"MYSYS", false}}) {
    schema->SetObjectName(name);
    EXPECT_EQ(schema->IsSystem(), system) << name;
  }
  TMetaObject::TPrivilegeSet privileges = 0;
  schema->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, (1u << 0) | (1u << 5) | (1u << 12)) << "Create, Drop, Alter";
  EXPECT_FALSE(schema->SupportsDependencies());
}

// A schema read from the stand-in whose owner's name holds a dot: the schema's statement names the
// owner as one identifier, and the stand-in makes the schema again from it.
TEST_F(DB2Schemas, AnOwnerWithADotIsOneNameInTheSchemasStatement) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TEngConnection* connection = Db->GetHost()->GetConnection();
  const auto dropSchemas = [&] {
    connection->ExecSQL("DROP SCHEMA IF EXISTS \"OWNDOT\"");
    // The stand-in folds the unquoted name of the statement to lower case.
    connection->ExecSQL("DROP SCHEMA IF EXISTS owndot");
  };
  dropSchemas();
  connection->ExecSQL(
      "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'o.x') THEN "
      "CREATE ROLE \"o.x\"; END IF; END $$");
  // Making a schema for another owner takes membership in that role.
  connection->ExecSQL("GRANT \"o.x\" TO CURRENT_USER");
  connection->ExecSQL("CREATE SCHEMA \"OWNDOT\" AUTHORIZATION \"o.x\"");
  auto* schema = dynamic_cast<TDB2NameSpace*>(Schema("OWNDOT"));
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(schema->GetOwner(), "o.x");
  QString text;
  schema->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SCHEMA OWNDOT AUTHORIZATION \"o.x\"@");

  dropSchemas();
  text.chop(1);
  connection->ExecSQL(text);
  auto owner = Open("SELECT pg_get_userbyid(nspowner) AS OWNER FROM pg_namespace WHERE upper(nspname) = 'OWNDOT'");
  EXPECT_EQ(owner->GetString("OWNER"), "o.x");
  owner->Close();
  dropSchemas();
  connection->ExecSQL("DROP ROLE \"o.x\"");
}

// A distinct type read from the stand-in: its source type, its statement, and columns typed by it.
TEST_F(DB2Schemas, DistinctTypesLoadAndScript) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* north = dynamic_cast<TDB2NameSpace*>(Schema("NORTH"));
  ASSERT_NE(north, nullptr);
  north->GetDomains()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* money = dynamic_cast<TDB2Domain*>(north->GetDomains()->FindObject("MONEY"));
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->GetDataType()->GetName(), "DECIMAL");
  EXPECT_EQ(money->GetDataType()->GetSize(), 9);
  EXPECT_EQ(money->GetDataType()->GetPrecision(), 2);
  QString text;
  money->GetDefinition(text);
  EXPECT_EQ(text, "CREATE DISTINCT TYPE NORTH.MONEY AS\r\n  DECIMAL(9,2)\r\n  WITH COMPARISONS@");
  EXPECT_FALSE(money->IsModified());

  // A column typed by the distinct type answers as the source type would.
  auto typed = TMetaDataType::Make(TDB2DataType::ClassRef(), Db);
  auto* type = static_cast<TDB2DataType*>(typed.get());
  type->SetObjectName("NORTH.MONEY");
  EXPECT_EQ(type->GetTypeInfo(), static_cast<IDB2DataTypeInfo*>(money));
  EXPECT_FALSE(type->IsStructuredUserType());
  // The source type with its scale: DECIMAL(9,2) takes no identity.
  auto decimal = TMetaDataType::Make(TDB2DataType::ClassRef(), Db);
  auto* source = static_cast<TDB2DataType*>(decimal.get());
  source->SetObjectName("DECIMAL");
  source->SetSize(9);
  source->SetPrecision(2);
  EXPECT_FALSE(source->AllowsIdentity());
  EXPECT_EQ(type->AllowsDefault(), source->AllowsDefault());
  EXPECT_EQ(type->AllowsIdentity(), source->AllowsIdentity());
  EXPECT_EQ(type->AllowsFormula(), source->AllowsFormula());
  EXPECT_TRUE(type->AllowsDefault());

  // A comment alone is altered; any other change recreates the type, also on rename.
  money->SetComment("Amounts");
  EXPECT_FALSE(money->NeedsRecreate());
  money->GetAlterScript(text);
  EXPECT_EQ(text, "COMMENT ON DISTINCT TYPE NORTH.MONEY\r\n  IS 'Amounts'@");
  money->GetDataType()->SetSize(11);
  EXPECT_TRUE(money->NeedsRecreate());
  EXPECT_TRUE(money->RecreateOnRename());
  money->GetAlterScript(text);
  EXPECT_TRUE(text.startsWith("DROP DISTINCT TYPE NORTH.MONEY@")) << text.toStdString();
  EXPECT_TRUE(text.contains("CREATE DISTINCT TYPE NORTH.MONEY AS\r\n  DECIMAL(11,2)\r\n  WITH COMPARISONS@"))
      << text.toStdString();

  // A rename drops the type under its old name and creates it under the new one.
  money->ClearModifications(false);
  money->SetObjectName("CASH");
  money->GetApplyScript(text);
  EXPECT_EQ(text,
            "DROP DISTINCT TYPE NORTH.MONEY@\r\n\r\nCREATE DISTINCT TYPE NORTH.CASH AS\r\n  DECIMAL(11,2)\r\n"
            "  WITH COMPARISONS@\r\n\r\nCOMMENT ON DISTINCT TYPE NORTH.CASH\r\n  IS 'Amounts'@");
}

TEST_F(DB2Schemas, PackagesLoadWithTheirStatements) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  // The stand-in's packages live in NULLID, a schema of packages only.
  auto nullid = Make<TDB2NameSpace>(Db, "NULLID");
  nullid->SetNew(false);
  TMetaObjectList* packages = nullid->GetPackages();
  packages->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(packages->GetCount(), 1) << "SYSSH200 is a system package, hidden";
  auto* package = dynamic_cast<TDB2Package*>(packages->GetItem(0));
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->GetName(), "SQLC2O26");
  const TDB2PackageInfo& info = package->GetInfo();
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::IsolationCaptions(), info.Isolation), "Cursor stability");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::DateTimeFormatCaptions(), info.DateTimeFormat),
            "Client territory code");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::BlockingCaptions(), info.Blocking), "Block all cursors");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::ExplainCaptions(), info.ExplainMode), "No");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::DynamicRulesCaptions(), info.DynamicRules), "Run");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::ValidityCaptions(), info.Validity), "Valid");
  EXPECT_EQ(info.OptimizationClass, 5);
  EXPECT_EQ(info.Sections, 2);
  EXPECT_EQ(info.BoundBy, "SYSIBM");
  EXPECT_EQ(info.DefaultSchema, "NULLID");
  EXPECT_EQ(info.UniqueId, "AAAAAAAA");
  EXPECT_TRUE(info.MultiNodePlans);
  EXPECT_FALSE(info.InsertBuffering);
  EXPECT_FALSE(package->IsSystem());
  EXPECT_FALSE(package->CanRename());
  EXPECT_FALSE(package->CanDrop());
  EXPECT_FALSE(package->CanCreate(0));
  EXPECT_TRUE(package->CanEdit());
  EXPECT_FALSE(packages->CanAcceptItems());
  TMetaObject::TPrivilegeSet privileges = 0;
  package->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, (1ull << 18) | (1ull << 23) | (1ull << 31)) << "Bind, Execute, Control";

  // Its statements, a list not shown as a node, each with its text.
  TMetaObjectList* statements = package->GetStatements();
  ASSERT_NE(statements, nullptr);
  EXPECT_FALSE(statements->IsVisible());
  statements->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(statements->GetCount(), 2);
  auto* commit = dynamic_cast<TDB2PackageStatement*>(statements->FindObject("3"));
  ASSERT_NE(commit, nullptr);
  EXPECT_EQ(commit->GetSection(), "COMMIT");
  QString body;
  commit->SetQueryText("DROP TABLE X");
  commit->GetQueryText(body);
  EXPECT_EQ(body, "COMMIT") << "the body is read-only";
  commit->GetQueryTextCaption(body);
  EXPECT_EQ(body, "Body");
  EXPECT_FALSE(commit->SupportsComments());
}

// Catalog codes as a row may hold them: unknown and empty codes read as 0 (an empty caption), and
// counts that are not numbers raise instead of reading as 0.
TEST_F(DB2Schemas, PackageCodesDecodeAndBadCountsRaise) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto package = Make<TDB2Package>(nullptr, "MYSYSPKG");
  EXPECT_TRUE(package->IsSystem());
  auto query = Open(
      "SELECT 'MYSYSPKG' AS name, '' AS ISOLATION, 'Y' AS EXPLAIN_MODE, 'A' AS EXPLAIN_SNAPSHOT, "
      "'Q' AS BLOCKING, 'XX' AS FORMAT, 'F' AS INTRA_PARALLEL, 'N' AS SQLERROR, 'P' AS EXPLAIN_LEVEL, "
      "'Y' AS INSERT_BUF, 7 AS QUERYOPT, NULL AS TOTAL_SECT, 'UR' AS VALIDATE");
  package->LoadFromQuery(query.get(), rfRows);
  const TDB2PackageInfo& info = package->GetInfo();
  EXPECT_EQ(info.Isolation, 0);
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::IsolationCaptions(), info.Isolation), "");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::ExplainCaptions(), info.ExplainMode), "Yes");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::ExplainCaptions(), info.ExplainSnapshot), "All");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::IntraParallelCaptions(), info.IntraParallel), "Can");
  EXPECT_EQ(TDB2Package::Caption(TDB2Package::SQLErrorCaptions(), info.SQLError), "No package");
  EXPECT_EQ(info.Blocking, 0) << "an unknown letter";
  EXPECT_EQ(info.DateTimeFormat, 0) << "more than one letter";
  EXPECT_EQ(info.Validation, 0);
  EXPECT_TRUE(info.ExplainPlanLevel);
  EXPECT_TRUE(info.InsertBuffering);
  EXPECT_EQ(info.OptimizationClass, 7);
  EXPECT_EQ(info.Sections, 0) << "NULL";

  // Isolation codes by their two letters only.
  for (const auto& [code, index] :
       {std::pair{"RR", 1}, {"RS", 2}, {"CS", 3}, {"UR", 4}, {"SC", 0}, {"R", 0}, {"RRR", 0}}) {
    auto row = Open(QStringLiteral("SELECT '%1' AS ISOLATION").arg(code));
    package->LoadFromQuery(row.get(), rfRows);
    EXPECT_EQ(package->GetInfo().Isolation, index) << code;
  }

  auto good = Open("SELECT 'UR' AS ISOLATION, 4 AS QUERYOPT");
  package->LoadFromQuery(good.get(), rfRows);
  auto bad = Open("SELECT 'CS' AS ISOLATION, 'five' AS QUERYOPT, 3 AS TOTAL_SECT");
  EXPECT_THROW(package->LoadFromQuery(bad.get(), rfRows), EConvertError);
  EXPECT_EQ(package->GetInfo().Isolation, 4) << "the values before the failed row stay";
  EXPECT_EQ(package->GetInfo().OptimizationClass, 4);
}
