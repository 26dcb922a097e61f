// DB2 structured types with their attributes and methods: loaded from the stand-in's catalog
// (SYSCAT.DATATYPES of METATYPE R, SYSCAT.ATTRIBUTES, SYSCAT.HIERARCHIES and the methods among
// SYSCAT.ROUTINES) and scripted as DB2 writes CREATE TYPE, ALTER TYPE and CREATE METHOD (checked as
// text: PostgreSQL has no statement of these forms).

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2TestClassManager.h"
#include "MetaDatabase.h"
#include "MetaEnum.h"

#include <gtest/gtest.h>

namespace {

class DB2Types : public DB2ManagerFixture {
 protected:
  static TDB2UDSAttribute* AddAttribute(TDB2UDSType* type, const QString& name, const QString& dataType,
                                        int size) {
    auto* attribute = AddNewDB2<TDB2UDSAttribute>(type->GetAttributes(), name);
    attribute->GetDataType()->SetObjectName(dataType);
    attribute->GetDataType()->SetSize(size);
    return attribute;
  }
  static TDB2MethodParameter* AddParameter(TDB2Method* method, const QString& name, const QString& type) {
    auto* parameter = AddNewDB2<TDB2MethodParameter>(method->GetParameterList(), name);
    parameter->GetDataType()->SetObjectName(type);
    return parameter;
  }
  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }
  static std::string Drop(TMetaObject* object) {
    QString text;
    object->GetDropScript(text, false);
    return text.toStdString();
  }
};

}  // namespace

// A new type: the name and MODE DB2SQL, nothing else; attributes aligned in AS (...); a large
// object not logged; the flags, inline length and REF USING of a root type; UNDER for a subtype,
// which never writes REF USING; attributes added and dropped by ALTER TYPE.
TEST_F(DB2Types, NewTypesScriptInDB2Form) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  auto* type = AddNewDB2<TDB2UDSType>(schema->GetUDSTypes(), "ADDR");
  EXPECT_TRUE(type->Instantiable);
  EXPECT_TRUE(type->IsDefaultReferenceType());
  EXPECT_EQ(Definition(type), "CREATE TYPE HR.ADDR\r\n  MODE DB2SQL@");

  AddAttribute(type, "STREET", "VARCHAR", 30);
  TDB2UDSAttribute* zip = AddAttribute(type, "Zip code", "CHAR", 5);
  TDB2UDSAttribute* photo = AddAttribute(type, "PHOTO", "BLOB", 1);
  photo->GetDataType()->SetLOBUnit(2);
  photo->GetLOBOptions()->SetLogged(false);
  EXPECT_EQ(Definition(type),
            "CREATE TYPE HR.ADDR AS (\r\n"
            "  STREET      VARCHAR(30),\r\n"
            "  \"Zip code\"  CHAR(5),\r\n"
            "  PHOTO       BLOB(1M)     NOT LOGGED)\r\n"
            "  MODE DB2SQL@");
  EXPECT_EQ(Definition(photo), "ALTER TYPE HR.ADDR\r\n  ADD ATTRIBUTE PHOTO BLOB(1M) NOT LOGGED@");
  EXPECT_EQ(Drop(zip), "ALTER TYPE HR.ADDR\r\n  DROP ATTRIBUTE \"Zip code\"@");
  EXPECT_EQ(photo->GetPropertyText("options", false), "NOT LOGGED");
  // A type of one attribute writes it without alignment.
  auto* single = AddNewDB2<TDB2UDSType>(schema->GetUDSTypes(), "ONE");
  AddAttribute(single, "A", "INTEGER", 0);
  EXPECT_EQ(Definition(single), "CREATE TYPE HR.ONE AS (\r\n  A INTEGER)\r\n  MODE DB2SQL@");

  type->Instantiable = false;
  type->InlineLength = 300;
  type->WithFunctionAccess = true;
  type->GetRepresentationType()->SetObjectName("INTEGER");
  EXPECT_FALSE(type->IsDefaultReferenceType());
  const std::string root = Definition(type);
  EXPECT_TRUE(
      root.ends_with(")\r\n  NOT INSTANTIABLE\r\n  INLINE LENGTH 300\r\n  MODE DB2SQL\r\n"
                     "  WITH FUNCTION ACCESS\r\n  REF USING INTEGER@"))
      << root;

  // A copy takes the attributes and flags, not the representation type.
  auto* copy = AddNewDB2<TDB2UDSType>(schema->GetUDSTypes(), "ADDR2");
  copy->Assign(type);
  EXPECT_EQ(copy->GetAttributes()->GetCount(), 3);
  EXPECT_FALSE(copy->Instantiable);
  EXPECT_EQ(copy->InlineLength, 300);
  EXPECT_TRUE(copy->IsDefaultReferenceType());

  // The supertype's names are quoted as identifiers.
  auto* sub = AddNewDB2<TDB2UDSType>(schema->GetUDSTypes(), "US_ADDR");
  sub->SuperSchema = "HR";
  sub->SuperName = "addr";
  sub->GetRepresentationType()->SetObjectName("INTEGER");
  EXPECT_EQ(sub->GetSuperType(), "HR.addr");
  EXPECT_EQ(Definition(sub), "CREATE TYPE HR.US_ADDR\r\n  UNDER HR.\"addr\"\r\n  MODE DB2SQL@");

  QString keyword;
  type->GetTypeKeyword(kpDrop, keyword);
  EXPECT_EQ(keyword, "TYPE");
  EXPECT_TRUE(type->RecreateOnRename());
  EXPECT_FALSE(zip->CanCreate(0));
}

// The SQL methods' specifications follow MODE DB2SQL, separated by ", " and blank lines; each method
// makes its own CREATE METHOD, and ALTER TYPE ... ADD once its type exists. External methods stay
// out of CREATE TYPE and cannot be created.
TEST_F(DB2Types, MethodsScriptTheirSpecificationsAndBodies) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  auto* type = AddNewDB2<TDB2UDSType>(schema->GetUDSTypes(), "ADDR");
  AddAttribute(type, "STREET", "VARCHAR", 30);

  auto* zone = AddNewDB2<TDB2SqlMethod>(type->GetMethods(), "ZONE");
  zone->SetReturnTypeName("INTEGER");
  TDB2RoutineOptions& z = zone->GetRoutineOptions();
  z.Deterministic = true;
  z.SQLDataAccess = 1;
  auto* moved = AddNewDB2<TDB2SqlMethod>(type->GetMethods(), "MOVED");
  moved->SetReturnTypeName("HR.ADDR");
  AddParameter(moved, "DX", "INTEGER");
  AddParameter(moved, "DY", "INTEGER");
  TDB2RoutineOptions& m = moved->GetRoutineOptions();
  m.Overriding = true;
  m.TypePreserving = true;
  m.ExternalAction = true;
  auto* external = AddNewDB2<TDB2ExternalMethod>(type->GetExternalMethods(), "HASH");
  EXPECT_FALSE(external->CanCreate(0));

  EXPECT_EQ(Definition(type),
            "CREATE TYPE HR.ADDR AS (\r\n  STREET VARCHAR(30))\r\n  MODE DB2SQL \r\n\r\n"
            "  METHOD ZONE()\r\n    RETURNS INTEGER\r\n    SPECIFIC ZONE\r\n    DETERMINISTIC\r\n"
            "    NO EXTERNAL ACTION\r\n    CONTAINS SQL, \r\n\r\n"
            "  OVERRIDING METHOD MOVED(\r\n      DX INTEGER,\r\n      DY INTEGER)\r\n    RETURNS HR.ADDR\r\n"
            "    SPECIFIC MOVED\r\n    SELF AS RESULT\r\n    @");
  EXPECT_EQ(Definition(zone),
            "CREATE METHOD ZONE()\r\n  RETURNS INTEGER\r\n  FOR HR.ADDR\r\n"
            "BEGIN ATOMIC\r\n  RETURN NULL; -- enter your return statement here\r\nEND@");
  moved->SetSource("RETURN SELF");
  EXPECT_EQ(
      Definition(moved),
      "CREATE METHOD MOVED(\r\n    DX INTEGER,\r\n    DY INTEGER)\r\n  RETURNS HR.ADDR\r\n  FOR HR.ADDR\r\n"
      "RETURN SELF@");
  // Every parameter of a method is an input; a function's are inputs or its result.
  QStringList captions;
  std::vector<int> indexes;
  moved->GetParameter(0)->GetScope()->GetStateCaptions(captions, indexes);
  EXPECT_EQ(captions, QStringList{"Input"});
  EXPECT_TRUE(moved->GetParameter(0)->IsInput());
  EXPECT_EQ(moved->GetParamCount(), 2);
  auto function = MakeDB2<TDB2SqlFunction>(schema.get(), "F");
  auto result = MakeDB2<TDB2FunctionParameter>(function.get(), "R");
  result->GetScope()->GetStateCaptions(captions, indexes);
  EXPECT_EQ(captions, (QStringList{"Input", "Result"}));

  // An external method's header carries the options of its kind.
  external->SetReturnTypeName("INTEGER");
  TDB2RoutineOptions& e = external->GetRoutineOptions();
  e.Language = 1;
  e.ParameterStyle = 2;
  e.Fenced = true;
  e.ThreadSafe = true;
  e.SQLDataAccess = 3;
  e.Scratchpad = true;
  e.ScratchpadLength = 100;
  e.Implementation = "libaddr!hash";
  EXPECT_EQ(
      external->GetCreateHeader(),
      "METHOD HASH()\r\n    RETURNS INTEGER\r\n    SPECIFIC HASH\r\n    LANGUAGE C\r\n    PARAMETER STYLE SQL"
      "\r\n    FENCED THREADSAFE\r\n    RETURNS NULL ON NULL INPUT\r\n    NO SQL\r\n    NO EXTERNAL ACTION"
      "\r\n    SCRATCHPAD 100\r\n    DISALLOW PARALLEL");
  EXPECT_EQ(Definition(type).find("HASH"), std::string::npos);
  EXPECT_EQ(Definition(external),
            "CREATE METHOD HASH()\r\n  RETURNS INTEGER\r\n  FOR HR.ADDR\r\n  EXTERNAL NAME 'libaddr!hash'@");

  // A method whose body was never created is dropped from its type alone.
  EXPECT_EQ(Drop(zone), "ALTER TYPE HR.ADDR\r\n  DROP SPECIFIC METHOD ZONE@");
  z.MethodImplemented = true;
  EXPECT_EQ(Drop(zone),
            "DROP SPECIFIC METHOD HR.ZONE@\r\n\r\nALTER TYPE HR.ADDR\r\n  DROP SPECIFIC METHOD ZONE@");
  QString keyword;
  zone->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "SPECIFIC METHOD");
}

// The stand-in's HR.ADDRESS_T (INTEGER representation, not instantiable, inline length 300 of a
// natural 200, a BLOB attribute not logged and compact, methods ZONE and DISTANCE) and its subtype
// US_ADDRESS_T; a full refresh of a type reloads its attributes and methods.
TEST_F(DB2Types, StructuredTypesLoadFromTheStandIn) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* hr = dynamic_cast<TDB2NameSpace*>(Schema("HR"));
  ASSERT_NE(hr, nullptr);
  hr->GetUDSTypes()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(hr->GetUDSTypes()->GetCount(), 2);
  auto* address = dynamic_cast<TDB2UDSType*>(hr->GetUDSTypes()->FindObject("ADDRESS_T"));
  auto* us = dynamic_cast<TDB2UDSType*>(hr->GetUDSTypes()->FindObject("US_ADDRESS_T"));
  ASSERT_NE(address, nullptr);
  ASSERT_NE(us, nullptr);
  EXPECT_FALSE(address->Instantiable);
  EXPECT_TRUE(address->WithFunctionAccess);
  EXPECT_FALSE(address->Final);
  EXPECT_EQ(address->InlineLength, 300);
  EXPECT_EQ(address->NaturalInlineLength, 200);
  EXPECT_EQ(address->GetRepresentationType()->GetName(), "INTEGER");
  EXPECT_EQ(address->GetSuperType(), "");
  EXPECT_EQ(us->GetSuperType(), "HR.ADDRESS_T");
  EXPECT_EQ(us->GetRootType(), "HR.ADDRESS_T");
  EXPECT_TRUE(us->Instantiable);

  address->RefreshFully();
  ASSERT_EQ(address->GetAttributes()->GetCount(), 3);
  EXPECT_EQ(address->GetAttributes()->GetItem(0)->GetName(), "STREET");
  auto* map = dynamic_cast<TDB2UDSAttribute*>(address->GetAttributes()->GetItem(2));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetName(), "MAP");
  EXPECT_FALSE(map->GetLOBOptions()->GetLogged());
  EXPECT_TRUE(map->GetLOBOptions()->GetCompact());
  EXPECT_EQ(map->SourceTypeName, "ADDRESS_T");
  ASSERT_EQ(address->GetMethods()->GetCount(), 2);
  EXPECT_EQ(address->GetExternalMethods()->GetCount(), 0);
  auto* zone = dynamic_cast<TDB2SqlMethod*>(address->GetMethods()->FindObject("ZONE"));
  auto* distance = dynamic_cast<TDB2SqlMethod*>(address->GetMethods()->FindObject("DISTANCE"));
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(distance, nullptr);
  EXPECT_TRUE(zone->GetKeyName().startsWith("SQL"));
  EXPECT_EQ(zone->GetMethodEffect(), "Observer method");
  EXPECT_TRUE(zone->GetRoutineOptions().MethodImplemented);
  EXPECT_EQ(zone->GetReturnType()->GetName(), "INTEGER");
  zone->RefreshParameters(rfRows | rfList);
  ASSERT_EQ(zone->GetParamCount(), 1);
  EXPECT_EQ(zone->GetParameter(0)->GetName(), "OFFSET");
  QString body;
  zone->GetSource(body);
  EXPECT_EQ(body, "RETURN OFFSET + 1");

  const std::string key = zone->GetKeyName().toStdString();
  EXPECT_EQ(Definition(zone),
            "ALTER TYPE HR.ADDRESS_T\r\n  ADD METHOD ZONE(\r\n      OFFSET INTEGER)\r\n"
            "    RETURNS INTEGER\r\n    SPECIFIC " +
                key +
                "\r\n    DETERMINISTIC\r\n    NO EXTERNAL ACTION@\r\n\r\n"
                "CREATE METHOD ZONE(\r\n    OFFSET INTEGER)\r\n  RETURNS INTEGER\r\n"
                "  FOR HR.ADDRESS_T\r\nRETURN OFFSET + 1@");
  EXPECT_EQ(Drop(distance), "ALTER TYPE HR.ADDRESS_T\r\n  DROP SPECIFIC METHOD " +
                                distance->GetKeyName().toStdString() + "@");
  // A changed body re-creates the method.
  zone->SetSource("RETURN OFFSET");
  EXPECT_TRUE(zone->NeedsRecreate());
  const std::string create = Definition(address);
  EXPECT_TRUE(
      create.starts_with("CREATE TYPE HR.ADDRESS_T AS (\r\n  STREET  VARCHAR(30),\r\n"
                         "  CITY    VARCHAR(20),\r\n  MAP     BLOB         NOT LOGGED COMPACT)\r\n"
                         "  NOT INSTANTIABLE\r\n  INLINE LENGTH 300\r\n  MODE DB2SQL\r\n"
                         "  WITH FUNCTION ACCESS\r\n  REF USING INTEGER \r\n\r\n  METHOD "))
      << create;

  // A column of the structured type takes an expression, never a default or an identity.
  TVGClassList classes;
  Db->GetUserTypeClassList(&classes);
  EXPECT_GE(classes.IndexOf(TDB2UDSType::ClassRef()), 0);
  hr->GetTables()->Refresh(rfList, TMetadataFilter());
  auto* emp = dynamic_cast<TDB2Table*>(hr->GetTables()->FindObject("EMP"));
  ASSERT_NE(emp, nullptr);
  auto* column = dynamic_cast<TDB2Field*>(static_cast<TVGObject*>(emp->GetFields()->AddNew()));
  ASSERT_NE(column, nullptr);
  auto* columnType = dynamic_cast<TDB2DataType*>(column->GetDataType());
  ASSERT_NE(columnType, nullptr);
  columnType->SetObjectName("HR.ADDRESS_T");
  EXPECT_TRUE(columnType->IsStructuredUserType());
  EXPECT_TRUE(columnType->AllowsFormula());
  EXPECT_FALSE(columnType->AllowsDefault());
  EXPECT_FALSE(columnType->AllowsIdentity());
}
