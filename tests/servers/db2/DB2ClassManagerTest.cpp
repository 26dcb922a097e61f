// The DB2 class manager: the classes it hands out, its word lists, the DB2 profile settings and
// dictionary, and the road of the comparison's target side through it: connect to the DB2
// stand-in, refresh the schemas and every list of a schema.

#include "DB2ClassManager.h"
#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DBACoreQueryManager.h"
#include "Host.h"

#include <gtest/gtest.h>

namespace {

using DB2ClassManager = DB2ManagerFixture;

// Stands in for an application's defaults when a test builds a profile. The answer about
// refreshing on demand is false whatever the two arguments are, and Create keeps no pointer to the
// object it returns, so releasing it is left to whoever asked for it.
struct TNoDefaults : TConnectInfoDefaultsMeta {
  TObject* Create() const override { return new TObject(); }
  bool GetRefreshOnDemand(int, int) const override { return false; }
};

// The class names of the items of the object's child lists, in child-list order.
std::vector<std::string> ChildListItems(TMetaObject* object) {
  // The order is kept as found, neither sorted nor cleared of duplicates, so a caller can check
  // the sequence of the lists as well as their kinds.
  std::vector<std::string> names;
  for (int i = 0; i < object->GetChildListCount(); ++i)
    names.push_back(object->GetChildList(i)->GetItemClass().ClassName().toStdString());
  return names;
}

}  // namespace

// Each factory method is asked once while the table is being built, and only then are the answers
// compared by class name. No connection is opened: the questions go to the class-level object of
// the manager. A new factory method needs a row here, with the method's name as the label that a
// failure prints.
TEST_F(DB2ClassManager, HandsOutTheDB2Classes) {
  const TDBACoreClassManagerMeta* m = Manager->ClassMethods();
  struct Case {
    const char* operation;
    // Held by value, so the row keeps its own text after the class reference that gave it is gone.
    QString actual;
    const char* expected;
  } const cases[] = {
      {"GetSQLMetadataLoaderClass", m->GetSQLMetadataLoaderClass().ClassName(), "TDB2SQLMetadataLoader"},
      {"GetHostClass", m->GetHostClass().ClassName(), "TDB2Host"},
      {"GetConnectionClass", m->GetConnectionClass().ClassName(), "TDB2Connection"},
      {"GetSQLMonitorClass", m->GetSQLMonitorClass().ClassName(), "TDB2SQLMonitor"},
      {"GetFormatterEngineClass", m->GetFormatterEngineClass(nullptr).ClassName(), "TDB2FormatterEngine"},
      {"GetDBAStatementParserClass", m->GetDBAStatementParserClass().ClassName(), "TDBADB2StatementParser"},
      {"GetConstraintClass", m->GetConstraintClass({}).ClassName(), "TDB2Constraint"},
      {"GetObjectPropertiesClass", m->GetObjectPropertiesClass().ClassName(), "TDB2ObjectProperties"},
      {"GetDictionaryClass", m->GetDictionaryClass().ClassName(), "TDB2Dictionary"},
      {"GetConnectInfoClass", m->GetConnectInfoClass().ClassName(), "TDB2ConnectInfo"},
      {"GetForeignKeyReferencesClass", m->GetForeignKeyReferencesClass(nullptr).ClassName(),
       "TDB2ForeignKeyReferences"},
      {"GetConnectionOptionsClass", QString::fromLatin1(m->GetConnectionOptionsClass()->className()),
       "TDB2ConnectionOptions"},
      {"GetQueryManagerClass", m->GetQueryManagerClass().ClassName(), "TDB2QueryManager"},
      {"GetServerClass", m->GetServerClass().ClassName(), "TDB2Server"},
      {"GetDatabaseClass", m->GetDatabaseClass().ClassName(), "TDB2Database"},
      {"GetNameSpaceClass", m->GetNameSpaceClass().ClassName(), "TDB2NameSpace"},
      {"GetCastClass", m->GetCastClass().ClassName(), "TDB2Cast"},
      {"GetRefreshDependenciesStrategyClass", m->GetRefreshDependenciesStrategyClass().ClassName(),
       "TDB2RefreshDependenciesStrategy"},
      {"GetTableClass", m->GetTableClass().ClassName(), "TDB2Table"},
      {"GetFieldClass", m->GetFieldClass().ClassName(), "TDB2Field"},
      {"GetIndexClass", m->GetIndexClass().ClassName(), "TDB2Index"},
      {"GetIndexPartClass", m->GetIndexPartClass().ClassName(), "TDB2IndexPart"},
      {"GetTriggerClass", m->GetTriggerClass().ClassName(), "TDB2Trigger"},
      {"GetForeignKeyClass", m->GetForeignKeyClass().ClassName(), "TDB2ForeignKey"},
      {"GetForeignKeyPartClass", m->GetForeignKeyPartClass().ClassName(), "TDB2ForeignKeyPart"},
      {"GetCheckClass", m->GetCheckClass().ClassName(), "TDB2Check"},
      {"GetViewClass", m->GetViewClass().ClassName(), "TDB2View"},
      {"GetDomainClass", m->GetDomainClass().ClassName(), "TDB2Domain"},
      {"GetProcedureClass", m->GetProcedureClass().ClassName(), "TDB2SqlProcedure"},
      {"GetFunctionClass", m->GetFunctionClass().ClassName(), "TDB2SqlFunction"},
      {"GetGeneratorClass", m->GetGeneratorClass().ClassName(), "TDB2Sequence"},
      {"GetSynonymClass", m->GetSynonymClass().ClassName(), "TDB2Synonym"},
      {"GetUserClass", m->GetUserClass().ClassName(), "TDB2User"},
      {"GetGroupClass", m->GetGroupClass().ClassName(), "TDB2Group"},
      {"GetTableSpaceClass", m->GetTableSpaceClass().ClassName(), "TDB2TableSpace"},
      {"GetDomainsClass", m->GetDomainsClass().ClassName(), "TDB2Domains"},
      {"GetGeneratorsClass", m->GetGeneratorsClass().ClassName(), "TDB2Sequences"},
      {"GetSynonymsClass", m->GetSynonymsClass().ClassName(), "TDB2Synonyms"},
      {"GetUsersClass", m->GetUsersClass().ClassName(), "TDB2Users"},
      {"GetGroupsClass", m->GetGroupsClass().ClassName(), "TDB2Groups"},
      {"GetIndexPartsClass", m->GetIndexPartsClass().ClassName(), "TDB2IndexParts"},
      {"GetGrantClass", m->GetGrantClass().ClassName(), "TDB2Grant"},
      {"GetDataContainerImpClass", m->GetDataContainerImpClass(nullptr).ClassName(), "TDB2DataContainerImp"},
      {"GetDataTypeClass", m->GetDataTypeClass({}).ClassName(), "TDB2DataType"},
      {"GetExtractImpClass", m->GetExtractImpClass(nullptr, false).ClassName(), "TDB2ExtractImp"},
      {"GetStatementParserClass", m->GetStatementParserClass(nullptr).ClassName(), "TDB2StatementParser"},
      // Parameters by their routine: a method is a function too, and is asked first.
      {"GetParameterClass(method)", m->GetParameterClass(TDB2SqlMethod::ClassRef()).ClassName(),
       "TDB2MethodParameter"},
      {"GetParameterClass(procedure)", m->GetParameterClass(TDB2SqlProcedure::ClassRef()).ClassName(),
       "TDB2ProcedureParameter"},
      {"GetParameterClass(external function)",
       m->GetParameterClass(TDB2ExternalFunction::ClassRef()).ClassName(), "TDB2FunctionParameter"},
      {"GetParameterClass(table)", m->GetParameterClass(TDB2Table::ClassRef()).ClassName(), ""},
      {"GetParamScopeClass(none)", m->GetParamScopeClass({}).ClassName(), ""},
      {"GetParamScopeClass(procedure parameter)",
       m->GetParamScopeClass(TDB2ProcedureParameter::ClassRef()).ClassName(), "TMetaParamScope"},
      {"GetParamScopeClass(function parameter)",
       m->GetParamScopeClass(TDB2FunctionParameter::ClassRef()).ClassName(), "TDB2FuncParamScope"},
      {"GetParamScopeClass(method parameter)",
       m->GetParamScopeClass(TDB2MethodParameter::ClassRef()).ClassName(), "TDB2MethodParamScope"},
      {"GetParametersClass(method)", m->GetParametersClass(TDB2SqlMethod::ClassRef()).ClassName(),
       "TDB2MethodParameters"},
      {"GetParametersClass(procedure)", m->GetParametersClass(TDB2ExternalProcedure::ClassRef()).ClassName(),
       "TDB2ProcedureParameters"},
      {"GetParametersClass(function)", m->GetParametersClass(TDB2SqlFunction::ClassRef()).ClassName(),
       "TDB2FunctionParameters"},
      {"GetParametersClass(none)", m->GetParametersClass({}).ClassName(), "TMetaParameters"},
  };
  // EXPECT rather than ASSERT, so one run reports every wrong class. An empty expected name means
  // that no class is handed out: a table has no parameter class, while asking for the parameter
  // list of no routine still gives the general TMetaParameters.
  for (const Case& c : cases) EXPECT_EQ(c.actual.toStdString(), c.expected) << c.operation;

  // One string serves all four calls, so each of them has to replace its content. A method that
  // appended would give "db2DB2" at the second check.
  QString text;
  m->GetServerKindId(text);
  EXPECT_EQ(text, "db2");
  m->GetServerDisplayName(text);
  EXPECT_EQ(text, "DB2");
  m->GetSQLDialectName(text);
  EXPECT_EQ(text, "sqlDB2");
  m->GetSampleSQL(text);
  // Only the head and the tail of the sample are fixed, so the columns between them can change
  // freely. Both ends matter for the script syntax: lines end in CR LF, and @ closes a statement
  // instead of a semicolon.
  EXPECT_TRUE(text.startsWith("-- DB2 Sample\r\nCREATE TABLE DB2ADMIN.EMPLOYEE (\r\n"));
  EXPECT_TRUE(
      text.endsWith(") IN USERSPACE1@\r\n\r\nCREATE INDEX DB2ADMIN.XEMP\r\n  ON DB2ADMIN.EMPLOYEE\r\n"
                    "  (FIRSTNAME, LASTNAME)@"));
  EXPECT_FALSE(m->IsConnectionNeededForDatabaseList());
  TVGClassList classes;
  m->GetDatabaseObjectClasses(classes);
  // Stops the test on a wrong count, because the next line reads the item at index 0.
  ASSERT_EQ(classes.GetCount(), 1);
  EXPECT_EQ(classes.GetClass(0), TDB2NameSpace::ClassRef());
}

// The lookups are tried with lower, upper and mixed case ("select", "CASCADED", "Substr"), each of
// which has to match whatever case the list itself uses. EMP is the counter-example, an ordinary
// name that must not be taken for a reserved word.
TEST_F(DB2ClassManager, WordListsIgnoreCase) {
  EXPECT_TRUE(Manager->IsReservedWord("select"));
  EXPECT_TRUE(Manager->IsReservedWord("CASCADED"));
  EXPECT_FALSE(Manager->IsReservedWord("EMP"));
  EXPECT_TRUE(Manager->IsFunctionName("Substr"));
  // The combined lookup also has to find type names. MONEY is a built-in type on some other
  // servers but not on DB2, so it must be refused here.
  EXPECT_TRUE(Manager->IsReservedWordOrDataType("vargraphic"));
  EXPECT_FALSE(Manager->IsReservedWordOrDataType("MONEY"));
  // Function names are kept in lower case, the others as given.
  EXPECT_TRUE(Manager->GetFunctionNameList().contains("timestamp_iso"));
  EXPECT_TRUE(Manager->GetReservedWordList().contains("_ROWID_"));
}

TEST_F(DB2ClassManager, NewProfilesUpperCaseNamesAndReadCommitted) {
  // Static and declared ahead of the profile, so the address passed to Create stays valid for as
  // long as the profile lives.
  static const TNoDefaults defaults;
  std::unique_ptr<TConnectInfo> info(Manager->ClassMethods()->GetConnectInfoClass().Create(&defaults));
  // The cast checks that a DB2 profile makes items of its own kind. Nothing here deletes the
  // items; the test owns the profile alone.
  auto* item = dynamic_cast<TDB2ConnectItem*>(info->AddItem());
  ASSERT_NE(item, nullptr);
  // Set to true first, so that the false found after Reset shows that Reset cleared it and not
  // merely that it started out false.
  item->UseUncommittedRead = true;
  item->Reset(0, 0);
  EXPECT_TRUE(item->UpperCaseNewNames);
  EXPECT_FALSE(item->LowerCaseNewNames);
  EXPECT_FALSE(item->UseUncommittedRead);

  // A copied profile keeps the setting; the stored profile names it.
  item->UseUncommittedRead = true;
  // A static cast is enough here, as the first item added to the same profile has already passed
  // the checked cast.
  auto* copy = static_cast<TDB2ConnectItem*>(info->AddItem());
  copy->Assign(item);
  EXPECT_TRUE(copy->UseUncommittedRead);
  // Read by name through Qt's property system. For an unknown name Qt gives an invalid QVariant,
  // so renaming or dropping the property fails here even if the member itself still works.
  EXPECT_EQ(copy->property("UseUncommittedRead"), QVariant(true));

  auto* dictionary = dynamic_cast<TDB2Dictionary*>(Manager->GetDictionary());
  ASSERT_NE(dictionary, nullptr);
  QString term;
  dictionary->GetHostTerm(term);
  EXPECT_EQ(term, "Database group");
}

// The comparison's target side: connect, refresh the schemas, then every list of a schema through
// the catalog queries of its item class.
TEST_F(DB2ClassManager, ConnectsAndRefreshesSchemas) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  // Connect is what fills Db, and every later step goes through it, so the test cannot go on
  // without it.
  ASSERT_NE(Db, nullptr);
  EXPECT_EQ(Db->GetPackedServerVersion(), 11010000);

  TMetaObjectList* schemas = Db->GetNameSpaces();
  // With rfList alone the schemas themselves are read; their contents are asked for further down
  // with rfChildren.
  schemas->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < schemas->GetCount(); ++i) {
    // Checking each item here is what permits the unchecked cast of NORTH below.
    ASSERT_NE(dynamic_cast<TDB2NameSpace*>(schemas->GetItem(i)), nullptr);
    names.append(schemas->GetItem(i)->GetName());
  }
  // Sorted because the order in which the schemas arrive is not part of what is tested.
  names.sort();
  // SYSTOOLS is a system schema, hidden unless the profile shows system objects.
  EXPECT_EQ(names, QStringList({"HR", "NORTH", "SOUTH"}));
  auto* north = static_cast<TDB2NameSpace*>(schemas->FindObject("NORTH"));
  EXPECT_EQ(north->GetOwner(), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  // A schema read from the catalog already exists, so it is not new; it also refuses renaming, as
  // DB2 has no statement for that.
  EXPECT_FALSE(north->IsNew());
  EXPECT_FALSE(north->CanRename());

  // Every list of the schema runs its query and holds its kind.
  north->RefreshChildren(rfList | rfChildren, {}, {}, TMetadataFilter());
  // Turns a list into one comparable text: two tables read as "DEPT,STAFF" whatever order the
  // query returned. A null list and an empty one both give an empty text; which kinds of list the
  // schema has is checked separately with ChildListItems.
  const auto namesOf = [](TMetaObjectList* list) {
    QStringList result;
    for (int i = 0; list && i < list->GetCount(); ++i) result.append(list->GetItem(i)->GetName());
    result.sort();
    return result.join(u',').toStdString();
  };
  // The comparisons are exact, so an object that lands in the wrong list fails twice. MQ_STAFF,
  // for instance, must appear among the MQ tables and be absent from both the tables and the
  // views.
  EXPECT_EQ(namesOf(north->GetTables()), "DEPT,STAFF");
  EXPECT_EQ(namesOf(north->GetViews()), "V_STAFF");
  EXPECT_EQ(namesOf(north->GetMQTables()), "MQ_STAFF");
  EXPECT_EQ(namesOf(north->GetDomains()), "MONEY");
  EXPECT_EQ(namesOf(north->GetFunctions()), "RAISE");
  EXPECT_EQ(namesOf(north->GetProcedures()), "HIRE");
  // RAISE and HIRE were found in the other two routine lists, so they must not show up again among
  // the external ones.
  EXPECT_EQ(namesOf(north->GetExternalFunctions()), "");
  EXPECT_EQ(namesOf(north->GetExternalProcedures()), "");
  // Empty for this schema, while HR below has EMPSEQ: together the two checks show that the list
  // is limited to its own schema.
  EXPECT_EQ(namesOf(north->GetGenerators()), "");
  EXPECT_EQ(namesOf(north->GetSynonymsList()), "GONE_ALIAS,STAFF_ALIAS");
  EXPECT_EQ(namesOf(north->GetPackages()), "");
  EXPECT_EQ(namesOf(north->GetUDSTypes()), "");
  EXPECT_EQ(namesOf(north->GetNicknames()), "");
  // The names alone do not tell the class of an item. A missing object fails here too, since
  // casting a null pointer gives null.
  EXPECT_NE(dynamic_cast<TDB2Table*>(north->GetTables()->FindObject("STAFF")), nullptr);
  EXPECT_NE(dynamic_cast<TDB2Domain*>(north->GetDomains()->FindObject("MONEY")), nullptr);
  // The whole sequence is compared, so adding, removing or moving a child list of the schema class
  // means changing this expectation as well.
  EXPECT_EQ(
      ChildListItems(north),
      (std::vector<std::string>{"TDB2Table", "TDB2View", "TDB2SqlProcedure", "TDB2ExternalProcedure",
                                "TDB2SqlFunction", "TDB2ExternalFunction", "TDB2Domain", "TDB2Sequence",
                                "TDB2Synonym", "TDB2Package", "TDB2UDSType", "TDB2MQTable", "TDB2Nickname"}));

  auto* hr = dynamic_cast<TDB2NameSpace*>(schemas->FindObject("HR"));
  ASSERT_NE(hr, nullptr);
  // HR gets a refresh of its own. It also has a table named DEPT, as NORTH does, and each schema
  // must list its own.
  hr->RefreshChildren(rfList | rfChildren, {}, {}, TMetadataFilter());
  EXPECT_EQ(namesOf(hr->GetTables()), "DEPT,EMP");
  EXPECT_EQ(namesOf(hr->GetGenerators()), "EMPSEQ");

  // The flag takes effect with the next refresh of the list, so it is set first. SYSTOOLS is then
  // looked up afresh, and the schema pointers taken before this refresh are not used again.
  Db->SetShowSysObjects(true);
  schemas->Refresh(rfList, TMetadataFilter());
  auto* tools = dynamic_cast<TDB2NameSpace*>(schemas->FindObject("SYSTOOLS"));
  ASSERT_NE(tools, nullptr);
  // Once shown, the schema still has to be marked as a system one, so that it can be told from the
  // user's schemas.
  EXPECT_TRUE(tools->IsSystem());
}
