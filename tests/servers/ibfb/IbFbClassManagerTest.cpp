// The Firebird class manager and dictionary: the server kind's names and word lists, the classes
// it hands the framework (chosen by owner or object class where the kind has several), the help
// topics and the captions of the Firebird property columns.

#include "IbFbClassManager.h"
#include "IbFbScratchDatabase.h"

namespace {

// A descendant of the procedure class, used to show that the choice of a parameter class follows
// inheritance.
VG_META_BASE(TTestProcedure, TIbFbProcedure);
// The counterpart for data types, where the keeper is chosen by the exact class and a descendant
// is not recognized.
VG_META_BASE(TTestDomainDataType, TIbFbDomainDataType);

// Gives the class-level methods of the manager, which need no instance. The word lists, in
// contrast, are read through an instance. The static reference keeps the pointer valid.
const TDBACoreClassManagerMeta* Kind() {
  static const TDBACoreClassManagerClass manager = TIbFbClassManager::ClassRef();
  return manager.Get();
}

TEST(IbFbClassManagerTest, NamesAndWordLists) {
  QString text;
  Kind()->GetServerKindId(text);
  EXPECT_EQ(text, "firebird");
  Kind()->GetServerDisplayName(text);
  EXPECT_EQ(text, "Firebird");
  Kind()->GetSQLDialectName(text);
  EXPECT_EQ(text, "Interbase6");
  Kind()->GetHelpFileName(0, text);
  EXPECT_EQ(text, "Firebird.chm");
  EXPECT_TRUE(Kind()->IsFileDatabase());
  EXPECT_FALSE(Kind()->CanListDatabases());
  EXPECT_FALSE(Kind()->DefaultIncludeOwnershipSQL());

  Kind()->GetSampleSQL(text);
  EXPECT_TRUE(text.startsWith("-- Firebird Sample\r\nCREATE TABLE SAMPLE (")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n\r\n/* grants */\r\nGRANT SELECT ON TABLE SAMPLE TO \"PUBLIC\";"));

  // The instance reads the lists: the keywords, types and functions of the dialect, sorted.
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TIbFbClassManager::ClassRef());
  // The exact sizes pin the lists as a whole, so adding or removing a word means changing the
  // number here. The single words that follow are samples, one of them in lower case.
  EXPECT_EQ(manager->GetReservedWordList().size(), 308);
  for (const char* word : {"RECREATE", "skip", "GDSCODE", "AUTONOMOUS"})
    EXPECT_TRUE(manager->IsReservedWord(word)) << word;
  EXPECT_FALSE(manager->IsReservedWord("CUSTOMER"));
  EXPECT_EQ(manager->GetDataTypeNameList().size(), 16);
  EXPECT_TRUE(manager->GetDataTypeNameList().contains("BOOLEAN"));
  EXPECT_EQ(manager->GetFunctionNameList().size(), 65);
  EXPECT_TRUE(manager->IsFunctionName("UUID_TO_CHAR"));
}

TEST(IbFbClassManagerTest, HelpTopics) {
  // Kinds 7 and 14 have no topic of their own, and for them the text passed in must stay as it
  // was.
  const struct {
    int Kind;
    const char* Page;
  } cases[] = {{0, "InterBase_6_SQL_Reference"},
               {1, "RSf13665"},
               {3, "RSf14472"},
               {9, "RSf20247"},
               {22, "RSf86585"},
               {27, "RSf16581"},
               {7, "previous"},
               {14, "previous"}};
  for (const auto& c : cases) {
    // Set anew for each case, so that a topic left by the case before cannot pass for an untouched
    // text.
    QString topic = "previous";
    Kind()->GetHelpTopic(c.Kind, 0, topic);
    EXPECT_EQ(topic, c.Page) << "kind " << c.Kind;
  }
}

TEST(IbFbClassManagerTest, ClassesOfTheKind) {
  EXPECT_EQ(Kind()->GetTableClass(), TIbFbTable::ClassRef());
  EXPECT_EQ(Kind()->GetViewClass(), TIbFbView::ClassRef());
  // The empty class reference means that no owner is given, and the kind's general class is
  // returned.
  EXPECT_EQ(Kind()->GetFieldClass({}), TIbFbField::ClassRef());
  EXPECT_EQ(Kind()->GetFieldsClass(), TIbFbFields::ClassRef());
  EXPECT_EQ(Kind()->GetIndexClass(), TIbFbIndex::ClassRef());
  EXPECT_EQ(Kind()->GetIndexPartsClass(), TIbFbIndexParts::ClassRef());
  EXPECT_EQ(Kind()->GetForeignKeyClass(), TIbFbForeignKey::ClassRef());
  EXPECT_EQ(Kind()->GetForeignKeyPartClass(), TIbFbForeignKeyPart::ClassRef());
  EXPECT_EQ(Kind()->GetCheckClass({}), TIbFbCheck::ClassRef());
  EXPECT_EQ(Kind()->GetConstraintClass({}), TIbFbConstraint::ClassRef());
  EXPECT_EQ(Kind()->GetDatabaseClass(), TIbFbDatabase::ClassRef());
  EXPECT_EQ(Kind()->GetQueryManagerClass(), TIbFbQueryManager::ClassRef());
  // An empty class reference tests as false, which is how the manager says that this server kind
  // has no such objects.
  EXPECT_FALSE(Kind()->GetTableSpaceClass());
  EXPECT_FALSE(Kind()->GetFunctionClass());

  // Parameters and data types by the owner's class; a subclass of an owner chooses like its base.
  EXPECT_EQ(Kind()->GetParameterClass(TTestProcedure::ClassRef()), TIbFbProcParameter::ClassRef());
  EXPECT_EQ(Kind()->GetParameterClass(TIbFbUDF::ClassRef()), TIbFbUDFParameter::ClassRef());
  // Without an owner the parameter falls back to the framework's class, whereas a data type
  // without an owner, below, still gets the Firebird class.
  EXPECT_EQ(Kind()->GetParameterClass({}), TMetaParameter::ClassRef());
  EXPECT_EQ(Kind()->GetDataTypeClass(TIbFbField::ClassRef()), TIbFbFieldDataType::ClassRef());
  EXPECT_EQ(Kind()->GetDataTypeClass(TIbFbDomain::ClassRef()), TIbFbDomainDataType::ClassRef());
  EXPECT_EQ(Kind()->GetDataTypeClass(TIbFbUDFParameter::ClassRef()), TIbFbUDFParameterDataType::ClassRef());
  EXPECT_EQ(Kind()->GetDataTypeClass(TIbFbProcParameter::ClassRef()),
            TIbFbProcedureParameterDataType::ClassRef());
  EXPECT_EQ(Kind()->GetDataTypeClass({}), TIbFbDataType::ClassRef());

  TVGClassList classes;
  Kind()->GetDatabaseObjectClasses(classes);
  // The count is asserted first because the indexes read below would otherwise not be sure to
  // exist. The order is part of the check: tables come first, roles last.
  ASSERT_EQ(classes.GetCount(), 9);
  EXPECT_EQ(classes.GetClass(0), TIbFbTable::ClassRef());
  EXPECT_EQ(classes.GetClass(6), TIbFbException::ClassRef());
  EXPECT_EQ(classes.GetClass(8), TIbFbRole::ClassRef());
}

// The keepers of the data types are chosen by the exact class: a descendant does not inherit them.
TEST(IbFbClassManagerTest, KeepersByExactClass) {
  TIbFbTestKind kind;
  TOwned<TIbFbField> field(static_cast<TIbFbField*>(TIbFbField::ClassRef()->Create(nullptr)));
  // The type is made by hand with the field as its owner, while the domain below already brings a
  // data type of its own.
  auto type = TMetaDataType::Make(TIbFbFieldDataType::ClassRef(), field.get());
  EXPECT_EQ(Kind()->GetKeeperClass(type.get()), TVGObjectKeeperClass::Of<TIbFbFieldDataTypeKeeper>());
  TOwned<TIbFbDomain> domain(static_cast<TIbFbDomain*>(TIbFbDomain::ClassRef()->Create(nullptr)));
  EXPECT_EQ(Kind()->GetKeeperClass(domain->GetDataType()),
            TVGObjectKeeperClass::Of<TIbFbDomainDataTypeKeeper>());
  // The owner is the same domain and only the class of the type differs. That is enough to lose
  // the Firebird keeper and fall back to the general TMetaDataTypeKeeper.
  auto derived = TMetaDataType::Make(TTestDomainDataType::ClassRef(), domain.get());
  EXPECT_EQ(Kind()->GetKeeperClass(derived.get()), TVGObjectKeeperClass::Of<TMetaDataTypeKeeper>());
}

TEST(IbFbClassManagerTest, DictionaryCaptions) {
  TIbFbDictionary dictionary;
  // Property names are matched without regard to case: HostName and hostname both give "Host", and
  // CHARSET finds its caption in capitals.
  const struct {
    const char* Property;
    const char* Caption;
  } cases[] = {{"HostName", "Host"},
               {"hostname", "Host"},
               {"CHARSET", "Character set"},
               {"IsNotNull", "Not null"},
               {"ExceptionID", "Exception ID"},
               {"CheckAsString", "Check"},
               {"Comment", "Comment"}};
  for (const auto& c : cases) {
    QString caption;
    dictionary.GetPropertyCaption(c.Property, caption);
    EXPECT_EQ(caption, c.Caption) << c.Property;
  }
}

// The class manager named "Firebird", made current, loads a fixture database through its classes.
TEST(IbFbClassManagerTest, LoadsAFixtureDatabase) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  // Declared before the reset guard and so destroyed after it. The current manager is thus never
  // left pointing to a destroyed object.
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TIbFbClassManager::ClassRef());
  QString name;
  manager->ClassMethods()->GetServerDisplayName(name);
  ASSERT_EQ(name, "Firebird");
  SetCurrentClassManager(manager.get());
  // The guard works through its destructor because a failed ASSERT leaves the test early. It is
  // declared before the scratch database and the opened one, so both are destroyed while the
  // manager is still current.
  struct TReset {
    ~TReset() { SetCurrentClassManager(nullptr); }
  } reset;
  TIbFbScratchDatabase scratch(3, {"CREATE TABLE T_ONE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))",
                                   "CREATE VIEW V_ONE AS SELECT ID FROM T_ONE"});
  TOwned<TIbFbDatabase> database = scratch.Open();
  TMetaObject* schema = database->GetDefaultNameSpace();
  ASSERT_NE(schema, nullptr);
  // The schema keeps one child list for each class, and the class reference selects it. The result
  // is checked for null before it is used.
  TMetaObjectList* tables = schema->FindChildMetaList(TIbFbTable::ClassRef());
  TMetaObjectList* views = schema->FindChildMetaList(TIbFbView::ClassRef());
  ASSERT_TRUE(tables && views);
  // The lists start without the fixture's objects and have to be refreshed before FindObject can
  // find a name in them. The empty filter lets all names through.
  tables->Refresh(rfList, TMetadataFilter());
  views->Refresh(rfList, TMetadataFilter());
  // The cast checks two things at once: that the name was found, and that the list built the
  // object with the Firebird class from the current manager.
  auto* table = dynamic_cast<TIbFbTable*>(tables->FindObject("T_ONE"));
  ASSERT_NE(table, nullptr);
  EXPECT_NE(dynamic_cast<TIbFbView*>(views->FindObject("V_ONE")), nullptr);
  // The list refresh brought in the table itself. Its columns and its key are checked only after
  // this full refresh.
  table->RefreshFully();
  ASSERT_EQ(table->GetFields()->GetCount(), 2);
  EXPECT_NE(dynamic_cast<TIbFbField*>(table->GetFields()->GetItem(0)), nullptr);
  EXPECT_TRUE(table->HasPrimaryKey());
}

}  // namespace
