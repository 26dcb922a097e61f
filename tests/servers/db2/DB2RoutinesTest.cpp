// DB2 procedures and functions with their parameters: the catalog options and parameter rows of
// the stand-in, and the CREATE statements in DB2's form (checked as text: PostgreSQL runs no DB2
// routine definitions), the specific names, the keyword decoding and the capability tables.

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2Routines.h"
#include "DB2Schemas.h"
#include "DB2TestClassManager.h"
#include "MetaEnum.h"

#include <gtest/gtest.h>

namespace {

class DB2Routines : public DB2ManagerFixture {
 protected:
  template <typename T>
  T* NewRoutine(TMetaObjectList* list, const QString& name) {
    auto* routine = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    EXPECT_NE(routine, nullptr);
    routine->SetObjectName(name);
    return routine;
  }
  TMetaParameter* AddParameter(TMetaCustomProcedure* routine, const QString& name, const QString& type,
                               bool out) {
    auto* parameter =
        static_cast<TMetaParameter*>(static_cast<TVGObject*>(routine->GetParameterList()->AddNew()));
    parameter->SetObjectName(name);
    parameter->GetDataType()->SetObjectName(type);
    TMetaParamScope* scope = parameter->GetScope();
    scope->SetStateClass(out ? scope->GetOutputStateClass() : scope->GetInputStateClass());
    return parameter;
  }
  // The routine of the stand-in's schema, loaded with its parameters; null when it is missing.
  template <typename T>
  T* Loaded(const QString& schemaName, bool function, const QString& name) {
    auto* schema = dynamic_cast<TDB2NameSpace*>(Schema(schemaName));
    if (!schema) return nullptr;
    TMetaObjectList* list = function ? schema->GetFunctions() : schema->GetProcedures();
    list->Refresh(rfRows | rfList, TMetadataFilter());
    auto* routine = dynamic_cast<T*>(list->FindObject(name));
    if (routine) routine->RefreshParameters(rfRows | rfList);
    return routine;
  }
  // The parameter loaded in detail from a catalog-shaped row: TYPE and LOCATOR, then the type's
  // name, LENGTH, SCALE and CODEPAGE.
  void LoadParameterRow(TDB2CustomParameter* parameter, const QString& type, const QString& locator,
                        const QString& typeName, int length, int scale, int codepage) {
    TOwned<TEngQuery> row = Db->GetHost()->GetConnection()->CreateQuery();
    row->SetSQL(QStringLiteral(
                    "SELECT 'P1' AS name, '%1' AS \"TYPE\", '%2' AS \"LOCATOR\", 'SYSIBM' AS SOURCE_SCHEMA, "
                    "'%3' AS SOURCE_NAME, %4 AS LENGTH, %5 AS SCALE, %6 AS CODEPAGE")
                    .arg(type, locator, typeName)
                    .arg(length)
                    .arg(scale)
                    .arg(codepage));
    row->Open();
    parameter->LoadFromQuery(row.get(), 1);
  }
  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }
};

}  // namespace

TEST_F(DB2Routines, RoutinesAndParametersLoadFromTheCatalog) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* raise = Loaded<TDB2SqlFunction>("NORTH", true, "RAISE");
  ASSERT_NE(raise, nullptr);
  const TDB2RoutineOptions& o = raise->GetRoutineOptions();
  EXPECT_EQ(o.Language, 6);
  EXPECT_TRUE(o.Deterministic);
  EXPECT_EQ(o.FunctionType, 3);
  EXPECT_EQ(o.SQLDataAccess, 4);
  EXPECT_EQ(o.Origin, 4);
  EXPECT_EQ(o.Validity, 1);
  EXPECT_TRUE(raise->IsBodyEditable());
  EXPECT_TRUE(raise->GetKeyName().startsWith("SQL"));
  EXPECT_EQ(raise->GetFullName().toStdString(), "RAISE (" + raise->GetKeyName().toStdString() + ")");
  ASSERT_EQ(raise->GetParameterCount(), 2);
  auto* amount = dynamic_cast<TDB2FunctionParameter*>(raise->GetParameter(0));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetParmType(), TDB2CustomParameter::ptIn);
  EXPECT_TRUE(amount->IsInput());
  EXPECT_EQ(amount->GetParmTypeAsStr(), "IN");
  // The stand-in's specific names are the routine's own (DB2 generates "SQL" and 15 digits).
  const std::string key = raise->GetKeyName().toStdString();
  EXPECT_EQ(
      Definition(raise),
      "CREATE FUNCTION NORTH.\"RAISE\"(\r\n    AMOUNT INTEGER,\r\n    PCT INTEGER)\r\n  RETURNS INTEGER\r\n"
      "  SPECIFIC " +
          key + "\r\n  DETERMINISTIC\r\n  NO EXTERNAL ACTION\r\n@");
  // A generated specific name is written back only when the function is re-created.
  raise->SetKeyName("SQL070213124512345");
  EXPECT_EQ(Definition(raise).find("SPECIFIC"), std::string::npos);
  raise->SetKeyName(QString::fromStdString(key));
  QString text;
  raise->GetTypeKeyword(kpGeneral, text);
  EXPECT_EQ(text, "SPECIFIC FUNCTION");
  EXPECT_EQ(raise->GetDisplayName(1).toStdString(), "NORTH." + raise->GetKeyName().toStdString());

  auto* hire = Loaded<TDB2SqlProcedure>("NORTH", false, "HIRE");
  ASSERT_NE(hire, nullptr);
  ASSERT_EQ(hire->GetParameterCount(), 2);
  EXPECT_TRUE(hire->GetParameter(1)->IsInputOutput());
  // PostgreSQL's procedure arguments have no length; DB2's always have one.
  hire->GetParameter(0)->GetDataType()->SetSize(20);
  EXPECT_EQ(
      Definition(hire),
      "CREATE PROCEDURE NORTH.HIRE(\r\n    IN NEWNAME VARCHAR(20),\r\n    INOUT NEWID INTEGER DEFAULT 0\r\n"
      "    )\r\n  SPECIFIC " +
          hire->GetKeyName().toStdString() + "\r\n  READS SQL DATA\r\nSELECT 1@");
  // A comment alone is altered; any other change re-creates.
  hire->SetComment("Hires");
  EXPECT_FALSE(hire->NeedsRecreate());
  hire->SetSource("BEGIN END");
  EXPECT_TRUE(hire->NeedsRecreate());
}

// TYPE P with LOCATOR Y is an input locator; TYPE C the result after casting, an output.
TEST_F(DB2Routines, ParameterRowsDecodeTypeAndLocator) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto method = MakeDB2<TDB2SqlMethod>(Db, "M");
  struct Case {
    const char* type;
    const char* locator;
    quint8 code;
    const char* text;
    char direction;  // i input, b input-output, o output
  };
  for (const Case& c :
       {Case{"P", "Y", TDB2CustomParameter::ptIn, "IN", 'i'},
        Case{"C", "N", TDB2CustomParameter::ptResultAfterCast, "Result after casting", 'o'},
        Case{"B", "N", TDB2CustomParameter::ptInOut, "INOUT", 'b'}, Case{"X", "N", 0, "", 'o'}}) {
    auto parameter = MakeDB2<TDB2MethodParameter>(method.get(), "P1");
    LoadParameterRow(parameter.get(), c.type, c.locator, "BLOB", 1048576, 0, 1208);
    EXPECT_EQ(parameter->GetParmType(), c.code) << c.type;
    EXPECT_EQ(parameter->GetParmTypeAsStr().toStdString(), c.text);
    EXPECT_EQ(parameter->IsInputOnly(), c.direction == 'i') << c.type;
    EXPECT_EQ(parameter->IsInputOutput(), c.direction == 'b') << c.type;
    EXPECT_EQ(parameter->IsOutputOnly(), c.direction == 'o') << c.type;
    if (*c.locator == 'Y') {
      EXPECT_TRUE(parameter->IsInput());
      EXPECT_TRUE(Definition(parameter.get()).ends_with(" AS LOCATOR")) << Definition(parameter.get());
      EXPECT_EQ(parameter->GetPropertyText("options", false), "AS LOCATOR");
    }
  }
}

TEST_F(DB2Routines, NewRoutinesScriptInDB2Form) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  // A new procedure is created under its name as specific name; an empty body is BEGIN END.
  auto* procedure = NewRoutine<TDB2SqlProcedure>(schema->GetProcedures(), "P");
  EXPECT_EQ(Definition(procedure), "CREATE PROCEDURE HR.P\r\n  SPECIFIC P\r\nBEGIN\r\nEND@");
  procedure->SetKeyName("SQL070213124512345");
  EXPECT_EQ(Definition(procedure), "CREATE PROCEDURE HR.P\r\nBEGIN\r\nEND@");
  EXPECT_EQ(procedure->GetFullName(), "P (SQL070213124512345)");

  auto* function = NewRoutine<TDB2SqlFunction>(schema->GetFunctions(), "F");
  function->SetReturnTypeName("INTEGER");
  function->InitNewBody();
  EXPECT_EQ(Definition(function),
            "CREATE FUNCTION HR.F()\r\n  RETURNS INTEGER\r\n  SPECIFIC F\r\n  NO EXTERNAL ACTION\r\n"
            "BEGIN ATOMIC\r\n  RETURN NULL; -- enter your return statement here\r\nEND@");

  // A table function returns its OUT parameters; without one it is not complete.
  auto* table = NewRoutine<TDB2SqlFunction>(schema->GetFunctions(), "T");
  table->GetRoutineOptions().FunctionType = 4;
  table->GetRoutineOptions().SQLDataAccess = 4;
  EXPECT_FALSE(table->IsDefinitionComplete());
  AddParameter(table, "A", "INTEGER", true);
  AddParameter(table, "B", "BIGINT", true);
  EXPECT_TRUE(table->IsDefinitionComplete());
  table->InitNewBody();
  EXPECT_EQ(
      Definition(table),
      "CREATE FUNCTION HR.T()\r\n  RETURNS TABLE(\r\n    A INTEGER,\r\n    B BIGINT)\r\n  SPECIFIC T\r\n"
      "  NO EXTERNAL ACTION\r\nBEGIN ATOMIC\r\n  RETURN\r\n    SELECT  -- enter your select statement "
      "here\r\n"
      "      VALUE1, VALUE2\r\n    FROM TABLE_NAME;\r\nEND@");

  // An external function: SCRATCHPAD of length 0 writes no scratchpad clause.
  auto* external = NewRoutine<TDB2ExternalFunction>(schema->GetExternalFunctions(), "X");
  EXPECT_FALSE(external->CanCreate(0));
  external->SetReturnTypeName("DOUBLE");
  AddParameter(external, "V", "DOUBLE", false);
  TDB2RoutineOptions& o = external->GetRoutineOptions();
  o.Language = 1;
  o.ParameterStyle = 2;
  o.Implementation = "libmath!sq'rt";
  o.Fenced = true;
  o.Scratchpad = true;
  o.ScratchpadLength = 0;
  o.Parallel = true;
  o.ExternalAction = true;
  o.SQLDataAccess = 3;
  EXPECT_EQ(Definition(external),
            "CREATE FUNCTION HR.X(\r\n    V DOUBLE)\r\n  RETURNS DOUBLE\r\n  SPECIFIC X\r\n  EXTERNAL NAME "
            "'libmath!sq''rt'\r\n  LANGUAGE C\r\n  PARAMETER STYLE SQL\r\n  FENCED NOT THREADSAFE\r\n"
            "  RETURNS NULL ON NULL INPUT\r\n  NO SQL@");
}

TEST_F(DB2Routines, KeywordsDecodeExactlyFirst) {
  const QStringList& styles = TDB2RoutineOptions::ParameterStyleKeywords();
  const QStringList& languages = TDB2RoutineOptions::LanguageKeywords();
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("DB2SQL", styles), 1);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("SQL     ", styles), 2);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("GNRLNULL", styles), 7);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("OLEDB", languages), 5);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("COBOL", languages), 2);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("CLR", languages), 7);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("PLSQL", languages), 6);
  EXPECT_EQ(TDB2RoutineOptions::KeywordCode("", languages), 0);

  const auto& external = TDB2ConcreteRoutineOptions::ExternalFunction();
  EXPECT_EQ(external.Languages, (QList<TDB2CodeChoice>{{"C", 1}, {"Java", 3}, {"CLR", 7}, {"OLE", 4}}));
  EXPECT_TRUE(external.ScratchpadApplies);
  EXPECT_FALSE(external.DynamicResultSetsApply);
  const auto& sqlProcedure = TDB2ConcreteRoutineOptions::SqlProcedure();
  EXPECT_EQ(sqlProcedure.SQLDataAccess,
            (QList<TDB2CodeChoice>{{"Contains SQL", 1}, {"Reads SQL data", 4}, {"Modifies SQL data", 2}}));
  EXPECT_TRUE(sqlProcedure.DynamicResultSetsApply);
  EXPECT_FALSE(sqlProcedure.ResultOptionsApply);
}

TEST_F(DB2Routines, ParameterListsOfEachKindTakeTheirTemplate) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  auto* function = NewRoutine<TDB2SqlFunction>(schema->GetFunctions(), "F");
  auto* procedure = NewRoutine<TDB2SqlProcedure>(schema->GetProcedures(), "P");
  auto* functions = dynamic_cast<TDB2FunctionParameters*>(function->GetParameterList());
  ASSERT_NE(functions, nullptr);
  ASSERT_NE(dynamic_cast<TDB2ProcedureParameters*>(procedure->GetParameterList()), nullptr);
  EXPECT_TRUE(functions->IsGridEditable());
  EXPECT_TRUE(procedure->GetParameterList()->IsGridEditable());
  auto* first = dynamic_cast<TDB2FunctionParameter*>(AddParameter(function, "A", "INTEGER", false));
  ASSERT_NE(first, nullptr);
  first->SetLocator(true);
  EXPECT_EQ(functions->GetNameTemplate(0), "{name} {datatype} {options}");
  EXPECT_EQ(functions->ProcessTemplate(QStringLiteral(", ")).simplified(), "A INTEGER AS LOCATOR");
  AddParameter(function, "B", "INTEGER", false);
  // Several parameters are aligned in columns.
  EXPECT_EQ(functions->GetNameTemplate(0), "{name}>>  {datatype}>>  {options}");
}

// DB2 drops, comments on and grants a routine by its specific name; a changed specific name is
// dropped under the name the server has and re-created, with its grants, under the new one.
TEST_F(DB2Routines, StatementsNameTheRoutineBySpecificName) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* raise = Loaded<TDB2SqlFunction>("NORTH", true, "RAISE");
  ASSERT_NE(raise, nullptr);
  const std::string key = raise->GetKeyName().toStdString();
  ASSERT_NE(key, "RAISE");
  QString text;
  raise->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "DROP SPECIFIC FUNCTION NORTH." + key + "@");
  raise->SetComment("Raises");
  raise->GetAlterScript(text);
  EXPECT_EQ(text.toStdString(), "COMMENT ON SPECIFIC FUNCTION NORTH." + key + "\r\n  IS 'Raises'@");

  // The specific name changed as the property frame changes it.
  raise->SetKeyName("RAISE_INT");
  raise->MarkModified(ckProperty);
  raise->GetAlterScript(text);
  const std::string script = text.toStdString();
  EXPECT_TRUE(script.starts_with("DROP SPECIFIC FUNCTION NORTH." + key + "@\r\n\r\nCREATE FUNCTION "))
      << script;
  EXPECT_NE(script.find("  SPECIFIC RAISE_INT\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("COMMENT ON SPECIFIC FUNCTION NORTH.RAISE_INT\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("ON SPECIFIC FUNCTION NORTH.RAISE_INT\r\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("SPECIFIC FUNCTION NORTH.\"RAISE\""), std::string::npos) << script;
  // Once saved, the new specific name is the one the server has.
  raise->ClearChanges();
  raise->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "DROP SPECIFIC FUNCTION NORTH.RAISE_INT@");

  auto* hire = Loaded<TDB2SqlProcedure>("NORTH", false, "HIRE");
  ASSERT_NE(hire, nullptr);
  hire->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "DROP SPECIFIC PROCEDURE NORTH." + hire->GetKeyName().toStdString() + "@");
}

// A parameter's type is re-created as the catalog row declares it: a DECFLOAT of 8 bytes is a
// DECFLOAT(16), not the DECFLOAT(34) a bare DECFLOAT means; code page 0 is FOR BIT DATA.
TEST_F(DB2Routines, ParameterTypesKeepTheirDeclaration) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto function = MakeDB2<TDB2SqlFunction>(Db, "F");
  struct Case {
    const char* name;
    int length, scale, codepage;
    const char* definition;
  };
  for (const Case& c :
       {Case{"DECFLOAT", 8, 0, 0, "P1 DECFLOAT(16)"}, Case{"DECFLOAT", 16, 0, 0, "P1 DECFLOAT"},
        Case{"CHARACTER", 10, 0, 0, "P1 CHARACTER(10) FOR BIT DATA"},
        Case{"VARCHAR", 254, 0, 1208, "P1 VARCHAR(254)"}, Case{"DECIMAL", 9, 2, 0, "P1 DECIMAL(9,2)"},
        Case{"CLOB", 2147483647, 0, 1208, "P1 CLOB(2147483647)"},
        Case{"BLOB", 2097152, 0, 0, "P1 BLOB(2097152)"}, Case{"TIMESTAMP", 10, 6, 0, "P1 TIMESTAMP(6)"}}) {
    auto parameter = MakeDB2<TDB2FunctionParameter>(function.get(), "P1");
    LoadParameterRow(parameter.get(), "P", "N", c.name, c.length, c.scale, c.codepage);
    EXPECT_EQ(parameter->GetHeaderDefinition().toStdString(), c.definition) << c.name << " " << c.length;
  }
}

// A parameter without a name, as external functions may have, is its type alone.
TEST_F(DB2Routines, UnnamedParametersAreTheirTypeAlone) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  auto* pair = Loaded<TDB2Function>("SOUTH", true, "PAIR_SUM");
  ASSERT_NE(pair, nullptr);
  EXPECT_TRUE(
      Definition(pair).starts_with("CREATE FUNCTION SOUTH.PAIR_SUM(\r\n    INTEGER,\r\n    INTEGER)\r\n"))
      << Definition(pair);
}

// A copy (a duplicate, the comparer's object for the target) writes the definition of its source:
// the clauses of the options and the locators of the parameters come along.
TEST_F(DB2Routines, ACopyWritesTheDefinitionOfItsSource) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  auto* procedure = NewRoutine<TDB2SqlProcedure>(schema->GetProcedures(), "P");
  procedure->GetRoutineOptions().ResultSets = 2;
  procedure->GetRoutineOptions().NewSavepointLevel = true;
  procedure->SetSource("BEGIN\r\n  -- é\r\nEND");
  auto* function = NewRoutine<TDB2SqlFunction>(schema->GetFunctions(), "F");
  function->SetReturnTypeName("INTEGER");
  auto* document = dynamic_cast<TDB2FunctionParameter*>(AddParameter(function, "DOC", "BLOB", false));
  ASSERT_NE(document, nullptr);
  document->SetLocator(true);
  document->GetDataType()->SetSize(2097152);
  function->SetSource("RETURN 1");
  ASSERT_NE(Definition(function).find(" AS LOCATOR)"), std::string::npos) << Definition(function);
  for (TMetaObject* source : std::initializer_list<TMetaObject*>{procedure, function}) {
    auto* copy = static_cast<TMetaObject*>(static_cast<TVGObject*>(source->GetOwnerList()->AddNew()));
    copy->Assign(source);
    EXPECT_EQ(Definition(copy), Definition(source));
  }
}

// A run passes each value as typed, as data: a string literal cast to the parameter's type.
TEST_F(DB2Routines, ExecuteStatementsPassValuesAsData) {
  MakeDatabase();
  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  auto* procedure = NewRoutine<TDB2SqlProcedure>(schema->GetProcedures(), "P");
  QString text;
  procedure->GetExecuteStatement(text);
  EXPECT_EQ(text, "CALL HR.P()");
  TMetaParameter* name = AddParameter(procedure, "NAME", "VARCHAR", false);
  name->GetDataType()->SetSize(20);
  name->Value = "O'Brien'); DROP TABLE T; --";
  AddParameter(procedure, "N", "INTEGER", false);
  procedure->GetExecuteStatement(text);
  EXPECT_EQ(text.toStdString(),
            "CALL HR.P(CAST('O''Brien''); DROP TABLE T; --' AS VARCHAR(20)), CAST(NULL AS INTEGER))");

  auto* function = NewRoutine<TDB2SqlFunction>(schema->GetFunctions(), "F");
  function->SetReturnTypeName("INTEGER");
  AddParameter(function, "A", "INTEGER", false)->Value = 5;
  AddParameter(function, "R", "INTEGER", true)->Value = 1;
  function->GetExecuteStatement(text);
  EXPECT_EQ(text.toStdString(), "SELECT HR.F(CAST('5' AS INTEGER)) AS Result FROM SYSIBM.SYSDUMMY1");
  function->GetRoutineOptions().FunctionType = 4;
  function->GetExecuteStatement(text);
  EXPECT_EQ(text.toStdString(), "SELECT * FROM TABLE(HR.F(CAST('5' AS INTEGER))) T FOR FETCH ONLY");
}
