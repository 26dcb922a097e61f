// Server variables and user-defined functions (scripts and rows), and the MySQL display properties,
// column moves and paged reading of the data grids.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyDataTypes.h"
#include "MyDisplayProperties.h"
#include "MyMetaSupport.h"
#include "MyRoles.h"
#include "RealConnections.h"
#include "uVersion.h"

namespace {

// Checks the scripts, captions and flags of the MySQL object model, mostly without a connection.
// Three tests build a TMyMetaTree for a chosen server version, change one of its objects and
// compare the text it writes; the test that loads functions from rows needs the loopback server
// and is skipped without one. The display and paging tests work on class references and on a bare
// version value. Where the MySQL kind is needed, a TMyKindScope is set up before the objects, by
// the fixture or as the first line of the test.
class MyServerObjects : public ::testing::Test {
 protected:
  TMyKindScope Kind;
};

TEST_F(MyServerObjects, VariablesScriptSetGlobal) {
  TMyMetaTree tree(PackVersionNumber(5, 7, 0, 0));
  TMyVariable* variable = tree.Variable.get();
  // A number, with sign, fraction and exponent too, and the word DEFAULT are written bare; other
  // text is quoted, so ON becomes 'ON'. A null value leaves the place after the equals sign blank.
  const struct {
    QVariant value;
    const char* script;
  } cases[] = {
      {QVariant(), "SET GLOBAL max_connections = ;"},
      {QStringLiteral("DEFAULT"), "SET GLOBAL max_connections = DEFAULT;"},
      {QStringLiteral("151"), "SET GLOBAL max_connections = 151;"},
      {QStringLiteral("-1.5e3"), "SET GLOBAL max_connections = -1.5e3;"},
      {QStringLiteral("ON"), "SET GLOBAL max_connections = 'ON';"},
      // Text never ends the statement early.
      {QStringLiteral("x'; DROP TABLE t; --"), "SET GLOBAL max_connections = 'x\\'; DROP TABLE t; --';"},
  };
  for (const auto& c : cases) {
    variable->AssignValue(c.value);
    QString script;
    variable->GetAlterScript(script);
    EXPECT_EQ(script, QString::fromLatin1(c.script)) << c.value.toString().toStdString();
  }
  // A plain value is assigned first, so the DEFAULT read back can only come from SetDefault.
  variable->AssignValue(QStringLiteral("10"));
  variable->SetDefault();
  QString text;
  variable->GetValueText(text);
  EXPECT_EQ(text, "DEFAULT");
  EXPECT_TRUE(variable->SupportsSetGlobal());
  // The variable isn't rebuilt after the version change, so SupportsSetGlobal has to ask the
  // tree's current version on each call.
  tree.SetVersion(PackVersionNumber(3, 23, 58, 0));
  EXPECT_FALSE(variable->SupportsSetGlobal());
}

TEST_F(MyServerObjects, UserDefinedFunctionsScriptAndLoad) {
  TMyMetaTree tree(PackVersionNumber(5, 7, 0, 0));
  TMyUDF* udf = tree.UDF.get();
  // The quote in the library name must reach the script as a backslash and a quote, or it would
  // end the SONAME string early.
  udf->SetLibName(QStringLiteral("udf_it's.so"));
  udf->GetReturnType()->SetObjectName(QStringLiteral("real"));
  QString script;
  udf->CreateScriptGenerator()->GetText(script);
  EXPECT_EQ(script, "CREATE FUNCTION fn\r\n  RETURNS real\r\n  SONAME 'udf_it\\'s.so';");
  // AGGREGATE belongs to the CREATE statement only. The type keyword stays FUNCTION, since MySQL
  // drops an aggregate with a plain DROP FUNCTION.
  udf->SetAggregate(true);
  udf->CreateScriptGenerator()->GetText(script);
  EXPECT_TRUE(script.startsWith(QLatin1String("CREATE AGGREGATE FUNCTION fn\r\n"))) << script.toStdString();
  QString keyword;
  udf->GetTypeKeyword(0, keyword);
  EXPECT_EQ(keyword, "FUNCTION");
  // MySQL has no ALTER that changes the library or return type of a loadable function, so a change
  // means drop and create.
  EXPECT_TRUE(udf->NeedsRecreate());
  EXPECT_FALSE(udf->CanExecute());
}

TEST_F(MyServerObjects, RowsOfTheServerLoadFunctionsAndCharacterSets) {
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  TOwned<TMyDatabase> database = MakeOwned<TMyDatabase>();
  SetMySQLTestOptions(database->GetHost()->GetConnectionOptions());
  database->Connect();
  TOwned<TMyUDF> udf = MakeNamed<TMyUDF>(database.get(), "fn");
  // Each row gives the numeric return code, the function type and what the model should make of
  // them. The type is matched without regard to case, as "aggregate" and "AGGREGATE" both set the
  // flag.
  const struct {
    int ret;
    const char* type;
    const char* returns;
    bool aggregate;
  } cases[] = {{0, "function", "string", false},
               {1, "aggregate", "real", true},
               {2, "AGGREGATE", "integer", true},
               {4, "function", "decimal", false}};
  // One object takes the four rows in turn, so loading must overwrite old state: the last row has
  // to bring the aggregate flag back to false after two rows that set it.
  for (const auto& c : cases) {
    // The row is made of literals under the column names the loader reads, so no function library
    // has to be installed on the server.
    database->GetHost()->QueryForEach(
        QStringLiteral("SELECT 'fn' AS name, %1 AS ret, 'lib.so' AS dl, '%2' AS function_type")
            .arg(c.ret)
            .arg(c.type),
        0, [&](TEngQuery* query, int) { udf->LoadFromQuery(query, 1); });
    EXPECT_EQ(udf->GetReturnType()->GetName(), QString::fromLatin1(c.returns)) << c.ret;
    EXPECT_EQ(udf->GetAggregate(), c.aggregate) << c.ret;
    QString library;
    udf->GetLibName(library);
    EXPECT_EQ(library, "lib.so");
  }
  // The function was made under the database, so it is released while its parent is still there
  // and connected.
  udf.reset();
  database->Disconnect();
}

TEST(MyDisplayProperties, CaptionsImagesAndFlags) {
  EXPECT_EQ(TMyScheduleDisplayProperties::ClassRef()->GetTypeName(), "Schedule");
  EXPECT_EQ(TMyCheckTableCommandDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Check table");
  EXPECT_EQ(TMyRepairTableCommandDisplayProperties::ClassRef()->GetTypeName(), "Repair table");
  // Indexed by kind from 0 to 5; the last two kinds share image 149.
  const int schedule[] = {93, 242, 243, 244, 149, 149};
  for (int kind = 0; kind < 6; ++kind)
    EXPECT_EQ(TMyScheduleDisplayProperties::ClassRef()->GetImageIndex(kind), schedule[kind]) << kind;
  EXPECT_EQ(TMyCheckTableCommandDisplayProperties::ClassRef()->GetImageIndex(3), 419);
  EXPECT_EQ(TMyRepairTableCommandDisplayProperties::ClassRef()->GetImageIndex(0), 422);
  EXPECT_TRUE(TMyCharacterSetDisplayProperties::ClassRef()->IsContainer());
  EXPECT_EQ(TMyCharacterSetDisplayProperties::ClassRef()->GetTypeName(),
            TMetaCharacterSetDisplayProperties::ClassRef()->GetTypeName());
  // This flag is asked of an instance, not of the class reference, so the properties need an
  // object to stand on.
  auto owner = MakeOwned<TMetaObject>();
  EXPECT_TRUE(TMyUserDisplayProperties(owner.get()).AlwaysShowSystemObjects());
  // Roles show as roles, not as the framework's groups.
  TVGDisplayPropertiesClass role = TMyRole::ClassRef()->GetDisplayPropertiesClass();
  TVGDisplayPropertiesClass roles = TMyRoles::ClassRef()->GetDisplayPropertiesClass();
  EXPECT_EQ(role, TMyRoleDisplayProperties::ClassRef());
  EXPECT_EQ(roles, TMyRolesDisplayProperties::ClassRef());
  EXPECT_EQ(role->GetTypeName(), "Role");
  EXPECT_EQ(role->GetLocalizedTypeName(), "Role");
  EXPECT_EQ(roles->GetTypeName(), "Roles");
  // Both comparisons are needed: the first ties each role image to the framework's role image, the
  // second fails if the lookup falls back to the group image.
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_EQ(role->GetImageIndex(kind), TMetaRoleDisplayProperties::ClassRef()->GetImageIndex(kind)) << kind;
    EXPECT_NE(role->GetImageIndex(kind), TMetaGroupDisplayProperties::ClassRef()->GetImageIndex(kind)) << kind;
  }
  EXPECT_EQ(roles->GetImageIndex(0), TMetaRolesDisplayProperties::ClassRef()->GetImageIndex(0));
}

TEST(MyDataContainer, PagedSelectByServerVersion) {
  // The container is handed a pointer to the version, so both versions are declared ahead of the
  // containers that use them.
  const TVGVersion current(PackVersionNumber(4, 0, 0, 0));
  const TVGVersion old(PackVersionNumber(3, 23, 58, 0));
  QString text;
  TMySQLDataContainerImp(&current).GetPagedSelect(QStringLiteral("`my t`"), 100, 100, text);
  EXPECT_EQ(text, "SELECT * FROM `my t` LIMIT 100 OFFSET 100");
  // The numbers passed are offset, then row count. The old form writes them in that order, LIMIT
  // 200, 100, while the newer form turns them round: offset 0 and count 50 give LIMIT 50 OFFSET 0.
  TMySQLDataContainerImp(&old).GetPagedSelect(QStringLiteral("t"), 200, 100, text);
  EXPECT_EQ(text, "SELECT * FROM t LIMIT 200, 100");
  // Without a version the newer syntax is used.
  TMySQLDataContainerImp(nullptr).GetPagedSelect(QStringLiteral("t"), 0, 50, text);
  EXPECT_EQ(text, "SELECT * FROM t LIMIT 50 OFFSET 0");
  TMySQLDataContainerImp container(&current);
  EXPECT_TRUE(container.SupportsPaging());
  container.GetEmptyTableStatement(QStringLiteral("t"), false, text);
  EXPECT_EQ(text, "TRUNCATE TABLE t");
}

TEST(MyFieldReorder, MovesAColumnFirstOrAfterItsNewNeighbour) {
  TMyKindScope kind;
  TMyMetaTree tree(PackVersionNumber(5, 7, 0, 0));
  // The child lists must exist before columns can be added to the table's field list.
  tree.Table->CreateChildLists();
  TMetaObjectList* fields = tree.Table->GetFields();
  ASSERT_NE(fields, nullptr);
  auto* id = static_cast<TMetaField*>(fields->AddNew());
  id->SetObjectName(QStringLiteral("id"));
  auto* amount = static_cast<TMetaField*>(fields->AddNew());
  amount->SetObjectName(QStringLiteral("Amount"));
  static_cast<TMyMetaDataType*>(amount->GetDataType())
      ->ParseTypeText(QStringLiteral("decimal(10,2) unsigned"));
  QString definition;
  // The expected text is built from the column's own definition because MODIFY COLUMN has to
  // repeat it in full: MySQL drops attributes that the statement leaves out.
  amount->GetColumnDefinition(definition);

  TMyFieldReorderStrategy strategy(nullptr);
  QString text;
  // The list is the column order after the move and the last argument is the moved column's place
  // in it. Place 0 gives FIRST; place 1, used for id below, gives AFTER with the name at place 0,
  // Amount.
  strategy.GetMoveFieldScript(amount, {"Amount", "id"}, text, 0);
  EXPECT_EQ(text, "ALTER TABLE t\r\n  MODIFY COLUMN Amount " + definition + "\r\n  FIRST;");
  // The comparison above has the definition on both sides, so it would pass with a wrong one. This
  // line pins the type itself.
  EXPECT_TRUE(definition.startsWith(QLatin1String("decimal(10,2) UNSIGNED"))) << definition.toStdString();
  strategy.GetMoveFieldScript(id, {"Amount", "id"}, text, 1);
  id->GetColumnDefinition(definition);
  EXPECT_EQ(text, "ALTER TABLE t\r\n  MODIFY COLUMN id " + definition + "\r\n  AFTER Amount;");
  // The neighbour named in the list must be a column of the table, and the object moved must be a
  // field; a table in its place is refused as well.
  EXPECT_THROW(strategy.GetMoveFieldScript(id, {"gone", "id"}, text, 1), EInvalidArgument);
  EXPECT_THROW(strategy.GetMoveFieldScript(tree.Table.get(), {}, text, 0), EInvalidArgument);
}

}  // namespace
