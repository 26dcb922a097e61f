// The class manager of a small test server kind: its class references, list creators, word lists,
// enabled classes, code snippets, alias and caption builders, and the current-manager lookup.

#include <gtest/gtest.h>

#include "DBACoreClassManager.h"
#include "DBAStatementParser.h"
#include "FakeEngine.h"
#include "MetaDisplayProperties.h"
#include "MetaServer.h"
#include "uBulkInsertAbility.h"
#include "uCodeSnippets.h"
#include "uCoreExceptions.h"
#include "uDatabaseAliasBuilder.h"

#include <QTemporaryDir>

namespace {

class TTestOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TTestOptions, TConnectionOptions)
 public:
  Q_INVOKABLE explicit TTestOptions(QObject* parent = nullptr) : TConnectionOptions(parent) { SetDefaults(); }
  int GetDefaultPort() const override { return 5432; }
  QString GetDefaultDatabase() const override { return QStringLiteral("postgres"); }
};

class TTestQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    void GetTablesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, TMetadataFilter& filter,
                        QString& text) const override {
      text = QStringLiteral("tables");
      if (!filter.Objects.isEmpty()) text += QLatin1Char(' ') + filter.Objects.first().Name;
    }
  };
  VG_QUERY_MANAGER(TTestQueryManager, TDBACoreQueryManager)
};

class TTestClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("test"); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TFakeConnection>();
    }
    TEngSQLMonitorClass GetSQLMonitorClass() const override {
      return TEngSQLMonitorClass::Of<TEngSQLMonitor>();
    }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override { return TTestQueryManager::ClassRef(); }
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass) const override {
      return TMetaDataType::ClassRef();
    }
    TConnectionOptionsClass GetConnectionOptionsClass() const override {
      return &TTestOptions::staticMetaObject;
    }
    void GetDatabaseObjectClasses(TVGClassList& classes) const override {
      classes.Add(TMetaTable::ClassRef());
      classes.Add(TMetaView::ClassRef());
    }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Test Server"); }
    void GetReservedWords(QString& text) const override { text = QStringLiteral(" select ,FROM, where"); }
    void GetFunctionNames(QString& text) const override { text = QStringLiteral(" select ,FROM, where"); }
    void GetDataTypeNames(QString& text) const override { text = QStringLiteral("INTEGER,varchar"); }
  };
  VG_CLASS_MANAGER(TTestClassManager, TDBACoreClassManager)

 public:
  QString GetCodeSnippetsFileName() const override { return SnippetsFile; }
  QString SnippetsFile;
};

// Another class manager kind of the framework's root.
class TOtherClassManager : public TCommonClassManager {
  VG_CLASS(TOtherClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("other"); }
};

class ClassManagerTest : public ::testing::Test {
 protected:
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TTestClassManager::ClassRef());
  const TDBACoreClassManagerMeta* Cls = TTestClassManager::ClassRef().Get();
};

}  // namespace

TEST_F(ClassManagerTest, AnswersItsClassReferencesOnTheClassAndTheInstance) {
  QString text;
  Cls->GetServerKindId(text);
  EXPECT_EQ(text, "test");
  Manager->GetServerKindId(text);
  EXPECT_EQ(text, "test");
  EXPECT_EQ(Manager->ClassMethods(), Cls);
  EXPECT_EQ(Manager->ClassName(), "TTestClassManager");

  const std::pair<TVGObjectClass, const TClass*> cases[] = {
      {Cls->GetTableClass(), TMetaTable::StaticClass()},
      {Cls->GetMetaQueryClass(), TMetaQuery::StaticClass()},
      {Cls->GetMViewClass(), TMetaMView::StaticClass()},
      {Cls->GetFieldClass(TMetaView::ClassRef()), TMetaField::StaticClass()},
      {Cls->GetTablesClass(), TMetaTables::StaticClass()},
      {Cls->GetGrantClass(), TMetaGrant::StaticClass()},
      {Cls->GetProcessesClass(), TMetaProcesses::StaticClass()},
      {Cls->GetHostClass(), THost::StaticClass()},
      {Cls->GetSQLMetadataLoaderClass(), TSQLMetadataLoader::StaticClass()},
      {Cls->GetForeignKeyReferencesClass(nullptr), TMetaForeignKeyReferences::StaticClass()},
  };
  for (const auto& [answer, expected] : cases)
    EXPECT_EQ(answer.Info(), expected) << answer.ClassName().toStdString();

  EXPECT_EQ(Cls->GetConstraintClass({}).Info(), TCommonConstraint::StaticClass());
  EXPECT_EQ(Cls->GetTriggerTypeClass(nullptr).Info(), TMetaTriggerType::StaticClass());
  EXPECT_EQ(Cls->GetFormatterEngineClass(nullptr).ClassName(), "TVGFormatterEngine");
  EXPECT_EQ(Cls->GetDBAStatementParserClass().ClassName(), "TDBAStatementParser");
  EXPECT_EQ(Cls->GetMetaParserClass().ClassName(), "TMetaParser");
  EXPECT_EQ(Cls->GetConnectionOptionsClass(), &TTestOptions::staticMetaObject);
  Cls->GetSQLDialectName(text);
  EXPECT_EQ(text, "sqlStandard");
  Cls->GetServerShortName(text);
  EXPECT_EQ(text, "Test Server");
  EXPECT_FALSE(Cls->HasDebugger());
  EXPECT_FALSE(Cls->HasDatabaseDumper());
  EXPECT_FALSE(Cls->HasHelpFile());
  EXPECT_EQ(Cls->GetDefaultPort(), 5432);
  EXPECT_TRUE(Cls->IsSystemDatabase("postgres"));
  EXPECT_FALSE(Cls->IsSystemDatabase("Postgres"));
  EXPECT_EQ(CharacterTypeNames, QStringList({"CHAR", "VARCHAR", "VARCHAR2", "NVARCHAR"}));
}

TEST_F(ClassManagerTest, CreationMakesTheInstanceParts) {
  ASSERT_NE(Manager->GetConnectionFactory(), nullptr);
  ASSERT_NE(Manager->GetDictionary(), nullptr);
  ASSERT_NE(Manager->GetMetadataLoader(), nullptr);
  EXPECT_EQ(Manager->GetDebuggerFactory(), nullptr);
  EXPECT_EQ(Manager->GetEnabledClasses()->GetCount(), 0);
  EXPECT_EQ(Manager->GetDisabledClasses()->GetCount(), 0);

  TOwned<TEngConnection> connection = Manager->CreateEngineConnection();
  EXPECT_EQ(connection->ClassName(), "TFakeConnection");
  std::unique_ptr<TConnectionOptions> options = Manager->CreateConnectionOptions();
  EXPECT_EQ(options->metaObject(), &TTestOptions::staticMetaObject);
  EXPECT_EQ(options->GetPort(), 5432);  // the class's defaults are in place

  TOwned<TCustomObjectProperties> properties = Manager->CreateCustomObjectProperties(nullptr);
  EXPECT_EQ(properties->ClassName(), "TCustomObjectProperties");
  Manager->SetObjectPropertiesClass(TMetaObjectProperties::ClassRef());
  EXPECT_EQ(Manager->CreateCustomObjectProperties(nullptr)->ClassName(), "TMetaObjectProperties");

  std::unique_ptr<TDBACoreQueryManager> queryManager = Cls->CreateQueryManager();
  EXPECT_EQ(queryManager->ClassName(), "TTestQueryManager");
}

TEST_F(ClassManagerTest, ListCreatorsGiveTheOwnerAListOfTheKindsClasses) {
  TOwned<TMetaDatabase> database = Cls->CreateDatabase();
  TOwned<TMetaObjectList> tables = Cls->CreateTables(database.get());
  EXPECT_EQ(tables->ClassName(), "TMetaTables");
  EXPECT_EQ(tables->GetItemClass().Info(), TMetaTable::StaticClass());
  EXPECT_EQ(tables->GetParent(), database.get());

  TOwned<TMetaObjectList> users = Cls->CreateUsers(database.get());
  EXPECT_EQ(users->GetItemClass().Info(), TMetaUser::StaticClass());
  TOwned<TMetaObjectList> parameters = Cls->CreateParameters(database.get());
  EXPECT_EQ(parameters->GetItemClass().Info(), TMetaParameter::StaticClass());

  // A table made from the list's item class sits under the database.
  TOwned<TMetaObject> table(static_cast<TMetaObject*>(tables->GetItemClass()->Create(database.get())));
  EXPECT_EQ(table->GetDatabase(), database.get());
  // A host connects through the connection factory of the current server environment.
  SetCurrentClassManager(Manager.get());
  TOwned<THost> host = Cls->CreateHost(database.get());
  SetCurrentClassManager(nullptr);
  EXPECT_EQ(host->GetParent(), database.get());
}

TEST_F(ClassManagerTest, KeeperClassesFollowTheKindOrder) {
  TOwned<TMetaObject> field(static_cast<TMetaObject*>(TMetaField::ClassRef()->Create(nullptr)));
  TOwned<TMetaObject> view(static_cast<TMetaObject*>(TMetaView::ClassRef()->Create(nullptr)));
  TOwned<TMetaObjectList> parts(static_cast<TMetaObjectList*>(TMetaIndexParts::ClassRef()->Create(nullptr)));
  TOwned<TMetaObjectList> tables(static_cast<TMetaObjectList*>(TMetaTables::ClassRef()->Create(nullptr)));
  TMetaDataType dataType(nullptr);
  EXPECT_EQ(Cls->GetKeeperClass(field.get()).ClassName(), "TMetaFieldKeeper");
  EXPECT_EQ(Cls->GetKeeperClass(&dataType).ClassName(), "TMetaDataTypeKeeper");
  EXPECT_EQ(Cls->GetKeeperClass(parts.get()).ClassName(), "TMetaIndexPartsKeeper");
  EXPECT_EQ(Cls->GetKeeperClass(tables.get()).ClassName(), "TVGObjectListKeeper");
  EXPECT_EQ(Cls->GetKeeperClass(view.get()).ClassName(), "TMetaObjectKeeper");
}

TEST_F(ClassManagerTest, WordListsAreTrimmedSortedAndLookedUpIgnoringCase) {
  EXPECT_EQ(Manager->GetReservedWordList(), QStringList({"FROM", "select", "where"}));
  EXPECT_EQ(Manager->GetFunctionNameList(), QStringList({"from", "select", "where"}));
  EXPECT_TRUE(Manager->IsReservedWord("Select"));
  EXPECT_TRUE(Manager->IsFunctionName("WHERE"));
  EXPECT_FALSE(Manager->IsReservedWord("integer"));
  EXPECT_TRUE(Manager->IsReservedWordOrDataType("integer"));
  EXPECT_TRUE(Manager->IsReservedWordOrDataType("VARCHAR"));
  EXPECT_FALSE(Manager->IsReservedWordOrDataType("table"));

  QStringList list;
  SplitCommaList(",, b ,A,", list, false);
  EXPECT_EQ(list, QStringList({"A", "b"}));
}

TEST_F(ClassManagerTest, NormalizeSQLTextLeavesNoBreaksNorRuns) {
  const std::pair<QString, QString> cases[] = {
      {"SELECT a \r\n FROM t", "SELECT a FROM t"},
      {"\tSELECT\t\ta  ,b\n", " SELECT a ,b "},
      {"     ", " "},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    QString result;
    Cls->NormalizeSQLText(text, result);
    EXPECT_EQ(result, expected) << text.toStdString();
  }
}

TEST_F(ClassManagerTest, DisabledClassDisablesItsDescendants) {
  Manager->GetDisabledClasses()->Add(TMetaView::ClassRef());
  EXPECT_FALSE(Manager->IsObjectClassEnabled(TMetaView::ClassRef()));
  EXPECT_FALSE(Manager->IsObjectClassEnabled(TMetaMView::ClassRef()));
  EXPECT_TRUE(Manager->IsObjectClassEnabled(TMetaTable::ClassRef()));

  // A non-empty enabled list admits only what it lists.
  Manager->GetEnabledClasses()->Add(TMetaTable::ClassRef());
  EXPECT_TRUE(Manager->IsObjectClassEnabled(TMetaTable::ClassRef()));
  EXPECT_FALSE(Manager->IsObjectClassEnabled(TMetaField::ClassRef()));
}

TEST_F(ClassManagerTest, FindObjectClassLooksAmongTheDatabaseObjectClasses) {
  TOwned<TMetaDatabase> database = Cls->CreateDatabase();
  TOwned<TMetaObject> table(static_cast<TMetaObject*>(TMetaTable::ClassRef()->Create(database.get())));
  TOwned<TMetaObject> orphan(static_cast<TMetaObject*>(TMetaTable::ClassRef()->Create(nullptr)));
  EXPECT_EQ(Cls->FindObjectClass("tmetaview", table.get()).Info(), TMetaView::StaticClass());
  EXPECT_FALSE(Cls->FindObjectClass("TMetaField", table.get()));
  EXPECT_FALSE(Cls->FindObjectClass("TMetaView", orphan.get()));
  EXPECT_FALSE(Cls->FindObjectClass("", table.get()));
}

TEST_F(ClassManagerTest, LoadsCodeSnippetsOnceAndAssignsCopies) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("snippets.xml");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_FIXTURES_DIR "/snippets/snippets.xml"), file));
  static_cast<TTestClassManager*>(Manager.get())->SnippetsFile = file;

  TCodeSnippetGroup first;
  Manager->LoadCodeSnippets(&first);
  EXPECT_EQ(first.GetName(), "root");
  ASSERT_EQ(first.GroupCount(), 1);  // the capitalised "Group" element is not a group
  EXPECT_EQ(first.Groups(0)->GetName(), "Queries");
  ASSERT_EQ(first.Groups(0)->SnippetCount(), 1);
  EXPECT_EQ(first.Groups(0)->Snippets(0)->GetText(), "SELECT * FROM t");
  ASSERT_EQ(first.Groups(0)->GroupCount(), 1);
  EXPECT_EQ(first.Groups(0)->Groups(0)->Snippets(0)->GetName(), "Inner join");
  ASSERT_EQ(first.SnippetCount(), 1);
  EXPECT_EQ(first.Snippets(0)->GetName(), "Count");

  // Read once: a later change of the file is not seen; a second assignment appends again.
  ASSERT_TRUE(QFile::remove(file));
  Manager->LoadCodeSnippets(&first);
  EXPECT_EQ(first.GroupCount(), 2);
  EXPECT_EQ(first.SnippetCount(), 2);
}

TEST_F(ClassManagerTest, MissingSnippetsFileGivesAnEmptyGroup) {
  static_cast<TTestClassManager*>(Manager.get())->SnippetsFile = "/nonexistent/snippets.xml";
  TCodeSnippetGroup group(QStringLiteral("kept"));
  Manager->LoadCodeSnippets(&group);
  EXPECT_EQ(group.GetName(), "");
  EXPECT_EQ(group.GroupCount(), 0);
  EXPECT_EQ(group.SnippetCount(), 0);
}

TEST_F(ClassManagerTest, SaveEventsFireWhenAssigned) {
  bool doContinue = true;
  Manager->DoBeforeSaveObject(nullptr, doContinue);
  EXPECT_TRUE(doContinue);
  int after = 0;
  Manager->OnBeforeSaveObject = [](TMetaObject*, bool& c) { c = false; };
  Manager->OnAfterSaveObject = [&after](TMetaObject*) { ++after; };
  Manager->DoBeforeSaveObject(nullptr, doContinue);
  Manager->DoAfterSaveObject(nullptr);
  EXPECT_FALSE(doContinue);
  EXPECT_EQ(after, 1);
}

TEST_F(ClassManagerTest, GetClassManagerAnswersTheCurrentOne) {
  SetCurrentClassManager(nullptr);
  EXPECT_EQ(GetClassManager(), nullptr);
  SetCurrentClassManager(Manager.get());
  EXPECT_EQ(GetClassManager(), Manager.get());
  TOtherClassManager other;
  SetCurrentClassManager(&other);
  EXPECT_THROW(GetClassManager(), EInvalidCast);
  SetCurrentClassManager(nullptr);
}

TEST_F(ClassManagerTest, MakesTheFrameworkServicesOfTheServerKind) {
  std::unique_ptr<TDBACoreIdentManager> ident = Cls->CreateIdentManager();
  EXPECT_EQ(ident->GetOpenQuote(), QLatin1Char('"'));

  std::unique_ptr<TBulkInsertAbility> ability = Manager->CreateBulkInsertAbility(false);
  EXPECT_FALSE(ability->IsSupported());
  EXPECT_EQ(ability->GetStrategyClass().ClassName(), "TExecuteBulkInsertCommandStrategy");
  // The base dictionary names no bulk loader, so a supported ability is incomplete.
  EXPECT_THROW(Manager->CreateBulkInsertAbility(true), EAssertionFailed);

  EXPECT_EQ(Cls->GetDataContainerImpClass(nullptr).ClassName(), "TDataContainerImp");
  TFormatterEnginePtr engine = Cls->CreateFormatterEngine(nullptr);
  EXPECT_EQ(engine->ClassName(), "TVGFormatterEngine");

  TOwned<TEngConnection> connection = Manager->CreateEngineConnection();
  EXPECT_EQ(Cls->CreateExtractImp(connection.get())->ClassName(), "TExtractImp");

  std::unique_ptr<TDBAScriptProcessor> processor = Cls->CreateScriptProcessor(false);
  EXPECT_TRUE(processor->HasParser());
  EXPECT_NE(processor->GetBatch(), nullptr);

  // FormatSQLText formats with the current class manager's formatter; a rejected text stays.
  SetCurrentClassManager(Manager.get());
  QString text = "select a, b from t where x = 1";
  EXPECT_TRUE(FormatSQLText(text, nullptr));
  EXPECT_NE(text, "select a, b from t where x = 1");
  QString rejected = "select a from t where";
  EXPECT_FALSE(FormatSQLText(rejected, nullptr));
  EXPECT_EQ(rejected, "select a from t where");
  SetCurrentClassManager(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Alias and caption builders

TEST_F(ClassManagerTest, DatabaseAliasAddsOnlyAPortOtherThanTheDefault) {
  std::unique_ptr<TConnectionOptions> options = Manager->CreateConnectionOptions();
  options->SetDatabase("shop");
  options->SetHost("db1");
  const std::pair<int, QString> cases[] = {
      {5433, "shop at db1:5433"}, {5432, "shop at db1"}, {0, "shop at db1"}};
  for (const auto& [port, expected] : cases) {
    options->SetPort(port);
    QString alias;
    Cls->BuildDatabaseAlias(options.get(), alias);
    EXPECT_EQ(alias, expected) << port;
  }
  QString alias;
  Cls->BuildDatabaseAlias(options.get(), alias, "%HOST_NAME%/%DATABASE_NAME%/%HOST_NAME%");
  EXPECT_EQ(alias, "db1/shop/db1");
  EXPECT_THROW(TDatabaseAliasBuilder(nullptr), EAssertionFailed);
}

TEST_F(ClassManagerTest, FileDatabaseAliasIsTheBareFileName) {
  std::unique_ptr<TConnectionOptions> options = Manager->CreateConnectionOptions();
  options->SetHost("db1");
  options->SetPort(5433);
  const std::pair<QString, QString> cases[] = {
      {"/data/shops/shop.db", "shop"},
      {"C:\\Data\\shop.v2.sqlite", "shop.v2"},
      {"shop", "shop"},
  };
  for (const auto& [database, expected] : cases) {
    options->SetDatabase(database);
    TFileDatabaseAliasBuilder builder(options.get());
    QString alias;
    builder.Build(QString(), alias);
    EXPECT_EQ(alias, expected) << database.toStdString();
  }
}

TEST_F(ClassManagerTest, ServerCaptionShowsLoginHostPortAndTunnels) {
  std::unique_ptr<TConnectionOptions> options = Manager->CreateConnectionOptions();
  options->SetLogin("login");
  options->SetPassword("secret");
  options->SetHost("host");
  options->SetPort(3306);
  options->GetSSHOptions()->SetSecure(true);
  QString caption;
  Cls->BuildServerCaption(options.get(), true, true, caption);
  EXPECT_EQ(caption, "login@host:3306 (SSH)");
  Cls->BuildServerCaption(options.get(), false, true, caption);
  EXPECT_EQ(caption, "host:3306 (SSH)");

  options->GetSSHOptions()->SetSecure(false);
  options->SetHost("db1");
  options->GetHTTPTunnelOptions()->SetTunneling(true);
  options->GetHTTPTunnelOptions()->SetURL("http://web1/tunnel.php");
  Cls->BuildServerCaption(options.get(), false, false, caption);
  EXPECT_EQ(caption, "db1 via web1 (HTTP)");
  options->SetHost("LocalHost");
  Cls->BuildServerCaption(options.get(), true, false, caption);
  EXPECT_EQ(caption, "login@web1 (HTTP)");
  EXPECT_FALSE(caption.contains("secret"));
  // A login typed into the tunnel's address is never shown in a caption.
  options->GetHTTPTunnelOptions()->SetURL("https://web:tunnelpw@web1:8443/tunnel.php");
  Cls->BuildServerCaption(options.get(), false, false, caption);
  EXPECT_EQ(caption, "web1:8443 (HTTP)");
}

#include "ClassManagerTest.moc"

TEST_F(ClassManagerTest, StatementsNameTheMetadataClassOfTheirObjectKind) {
  const std::unique_ptr<TDBAStatementParser> parser = Cls->CreateStatementParser(nullptr);
  parser->Parse("CREATE TABLE t (a int)");
  ASSERT_EQ(parser->GetCount(), 1);
  TMetaStatement* statement = parser->GetStatement(0);
  EXPECT_EQ(statement->GetObjectClass().Info(), TMetaTable::StaticClass());
  EXPECT_FALSE(statement->IsUnknown());

  const std::pair<int, const TClass*> kinds[] = {
      {satTable, TMetaTable::StaticClass()},        {satProcedure, TMetaProcedure::StaticClass()},
      {satFunction, TMetaFunction::StaticClass()},  {satView, TMetaView::StaticClass()},
      {satIndex, TMetaIndex::StaticClass()},        {satTrigger, TMetaTrigger::StaticClass()},
      {satSchema, TMetaNameSpace::StaticClass()},   {satTablespace, TMetaTableSpace::StaticClass()},
      {satUser, TMetaUser::StaticClass()},          {satRole, TMetaGroup::StaticClass()},
      {satDatabase, TMetaDatabase::StaticClass()},  {satDomain, TMetaDomain::StaticClass()},
      {satSequence, TMetaGenerator::StaticClass()}, {satMiscellaneous, TMiscStatement::StaticClass()},
      {satNone, TUnknownStatement::StaticClass()},  {14, TUnknownStatement::StaticClass()},
  };
  for (const auto& [code, expected] : kinds) {
    statement->SetObjectType(code);
    EXPECT_EQ(statement->GetObjectClass().Info(), expected) << code;
  }
  EXPECT_EQ(TMiscStatement::ClassRef()->GetDisplayPropertiesClass().Info(),
            TMiscStatementDisplayProperties::StaticClass());
  EXPECT_EQ(TUnknownStatements::ClassRef()->GetDisplayPropertiesClass().Info(),
            TUnknownStatementsDisplayProperties::StaticClass());
}
