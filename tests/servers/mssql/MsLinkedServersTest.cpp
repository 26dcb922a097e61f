// MS SQL linked servers: the catalog queries of linked servers, their login mappings, the remote
// catalog and the OLE DB providers as golden texts the T-SQL grammars read, run over the documented
// rows of tests/fixtures/mssql/server_linked.sql; the scripts of each way logins without a mapping
// connect; mappings with and without their own credentials; four-part names of remote tables; and
// remote passwords that never show in a script and are never sent as the placeholder.

#include "MsSQLLinkedServers.h"
#include "MsServerLevelSupport.h"
#include "QStringPrinter.h"
#include "uVersion.h"

using namespace Qt::StringLiterals;

namespace {

const TMsQueryManager::TClassMethods* Qm() {
  return GetMsQueryManager();
}

QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

QString CreateScript(TMetaObject* object) {
  QString text;
  object->GetCreateScript(text);
  return text;
}

// The statements of a batch: its lines joined back and cut at the ";" that ends each line.
QStringList BatchStatements(const QString& batch) {
  QStringList statements;
  QString current;
  for (const QString& line : batch.split(u"\r\n"_s)) {
    current += (current.isEmpty() ? QString() : u"\r\n"_s) + line;
    if (line.endsWith(u';')) {
      statements << current.chopped(1).trimmed();
      current.clear();
    }
  }
  if (!current.trimmed().isEmpty()) statements << current.trimmed();
  return statements;
}

// Objects of the model without a connection: a 2008 database, its server, and lists to hold new
// linked servers and the remote catalog.
class MsLinkedServerModel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMsServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetParent(Server.get());
    Db->SetObjectName(u"sales"_s);
    Version(10);
    Servers = MakeOwned<TMsRemoteServers>(Server.get());
    Servers->SetItemClass(TMsLinkedServer::ClassRef());
  }
  void TearDown() override {
    Servers.reset();
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  TMsLinkedServer* NewServer(const QString& name) {
    auto* server = dynamic_cast<TMsLinkedServer*>(static_cast<TVGObject*>(Servers->AddNew()));
    server->SetObjectName(name);
    return server;
  }
  template <typename T>
  static T* Add(TMetaObjectList* list, const QString& name) {
    auto* object = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(name);
    return object;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TOwned<TMsRemoteServers> Servers;
};

}  // namespace

// The linked servers and their mappings: golden texts the T-SQL grammar reads, nothing before 2005
// or on an Azure SQL Database, and names with a quote as Unicode literals.
TEST_F(MsLinkedServerModel, LinkedServerAndMappingQueries) {
  QString sql;
  Qm()->GetLinkedServersQuery(Server.get(), Db, kMsDetailsFlag, sql);
  EXPECT_EQ(
      sql.toStdString(),
      "SELECT srv.server_id AS oid, srv.[name] AS name, srv.product AS product_name, srv.provider AS "
      "provider_name, srv.provider_string AS provider_string, srv.location AS server_location, "
      "srv.data_source AS server_data_source, srv.catalog AS init_catalog, (CASE WHEN "
      "LINKED_SRV_LOGIN.local_principal_id is null THEN 0 WHEN (LINKED_SRV_LOGIN.uses_self_credential = 0) "
      "and (LINKED_SRV_LOGIN.remote_name IS NULL OR LINKED_SRV_LOGIN.remote_name = '') THEN 1 WHEN "
      "LINKED_SRV_LOGIN.uses_self_credential = 1 THEN 2 WHEN (LINKED_SRV_LOGIN.uses_self_credential = 0) and "
      "(NOT (LINKED_SRV_LOGIN.remote_name IS NULL OR LINKED_SRV_LOGIN.remote_name = '')) THEN 3 ELSE 0 END) "
      "AS security_behavior_for_not_mapped_user, LINKED_SRV_LOGIN.remote_name AS "
      "remote_user_name_for_not_mapped_user FROM sys.servers srv  LEFT OUTER JOIN sys.linked_logins "
      "LINKED_SRV_LOGIN ON (LINKED_SRV_LOGIN.server_id = srv.server_id) AND "
      "(LINKED_SRV_LOGIN.local_principal_id = 0) WHERE (srv.is_linked = 1)");
  TSQLParse<TMSSQLGrammar> parse;
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();

  TMsLinkedServer* ohara = NewServer(u"O'Hara"_s);
  Qm()->GetLinkedServersQuery(ohara, Db, 0, sql);
  EXPECT_EQ(
      sql.toStdString(),
      "SELECT srv.server_id AS oid, srv.[name] AS name FROM sys.servers srv WHERE (srv.is_linked = 1) AND "
      "(srv.[name] = N'O''Hara')");
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();

  Qm()->GetLoginMappingsQuery(ohara, Db, kMsDetailsFlag, sql);
  EXPECT_EQ(
      sql.toStdString(),
      "SELECT SRV_LOGIN.[name] AS name, srv.[name] AS contname, LINKED_SRV_LOGIN.remote_name AS "
      "remote_user_name, LINKED_SRV_LOGIN.uses_self_credential AS uses_self_credential FROM "
      "sys.linked_logins LINKED_SRV_LOGIN  INNER JOIN sys.servers srv ON (LINKED_SRV_LOGIN.server_id = "
      "srv.server_id) INNER JOIN sys.server_principals SRV_LOGIN ON (LINKED_SRV_LOGIN.local_principal_id = "
      "SRV_LOGIN.principal_id) WHERE (srv.[name] = N'O''Hara')");
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  auto* mapping = Add<TMsLoginMapping>(ohara->GetLoginMappings(), u"CORP\\o'neil"_s);
  Qm()->GetLoginMappingsQuery(mapping, Db, 0, sql);
  EXPECT_TRUE(sql.endsWith(u"WHERE (srv.[name] = N'O''Hara') AND (SRV_LOGIN.[name] = N'CORP\\o''neil')"_s))
      << sql.toStdString();

  for (int major : {8, 12}) {
    Version(major, major == 12 ? 5 : 3);
    Qm()->GetLinkedServersQuery(Server.get(), Db, kMsDetailsFlag, sql);
    EXPECT_EQ(sql, "") << major;
    Qm()->GetLoginMappingsQuery(ohara, Db, kMsDetailsFlag, sql);
    EXPECT_EQ(sql, "") << major;
    Qm()->GetOleDbProvidersQuery(Server.get(), Db, sql);
    EXPECT_EQ(sql, "") << major;
  }
}

// Each way logins without a mapping connect comes from the default mapping (local principal 0):
// none 0, no security context 1, their own 2, a remote user 3 with that user. The server itself and
// a remote server that is not linked are not listed; mappings leave the default one out.
TEST_F(MsLinkedServerModel, TheQueriesOverTheDocumentedRows) {
  QString sql;
  Qm()->GetLinkedServersQuery(Server.get(), Db, kMsDetailsFlag, sql);
  const TRecordedResult servers = MsFixtureRows(sql + u" ORDER BY srv.server_id"_s);
  QStringList rows;
  for (const auto& row : servers.Rows)
    rows << u"%1 %2 %3"_s.arg(row[1].toString(), row[8].toString(),
                              row[9].isNull() ? u"NULL"_s : row[9].toString());
  EXPECT_EQ(rows.join(u" | "_s), "ARCHIVE 0 NULL | EXCEL 1 NULL | PEER 2 NULL | O'Hara 3 report");

  TMsLinkedServer* peer = NewServer(u"PEER"_s);
  Qm()->GetLoginMappingsQuery(peer, Db, kMsDetailsFlag, sql);
  const TRecordedResult mappings = MsFixtureRows(sql + u" ORDER BY 1"_s);
  rows.clear();
  for (const auto& row : mappings.Rows)
    rows << u"%1 %2 %3"_s.arg(row[0].toString(), row[2].isNull() ? u"NULL"_s : row[2].toString(),
                              row[3].toString());
  EXPECT_EQ(rows.join(u" | "_s), "CORP\\dba NULL 1 | O'Brien obrien_ro 0");
}

// The remote catalog batches: the literals of known objects (NULL for unknown ones, and for the
// default catalog of a provider without catalogs), each statement classified.
TEST_F(MsLinkedServerModel, RemoteCatalogBatches) {
  TMsLinkedServer* server = NewServer(u"O'Hara"_s);
  QString sql;
  Qm()->GetRemoteDatabasesQuery(server, Db, sql);
  EXPECT_EQ(BatchStatements(sql).size(), 23);
  EXPECT_TRUE(sql.contains(u"SET @target_server_name = N'O''Hara';\r\n"_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"SET @target_catalog_name = NULL;\r\n"_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"LIKE 'SQLNCLI%')"_s)) << sql.toStdString();

  auto* sales = Add<TMsRemoteDatabase>(server->GetRemoteDatabases(), u"Sa'les"_s);
  auto* fallback = Add<TMsRemoteDatabase>(server->GetRemoteDatabases(), u"default"_s);
  fallback->SetDefaultCatalog(true);
  Qm()->GetRemoteDatabasesQuery(sales, Db, sql);
  EXPECT_TRUE(sql.contains(u"SET @target_catalog_name = N'Sa''les';\r\n"_s)) << sql.toStdString();

  // Tables of a catalog, views of the default catalog, one table in a schema, one without.
  Qm()->GetRemoteTablesQuery(sales, Db, false, sql);
  EXPECT_EQ(
      sql.toStdString(),
      "IF OBJECT_ID(N'tempdb..#tmp_table', N'U') IS NOT NULL\r\n  DROP TABLE #tmp_table;\r\nCREATE TABLE "
      "#tmp_table "
      "(catalog_name sysname NULL, namespace_name sysname NULL, table_name sysname NULL, table_type "
      "varchar(32), "
      "table_comment varchar(254));\r\nINSERT INTO #tmp_table (catalog_name, namespace_name, table_name, "
      "table_type, table_comment)\r\n  EXEC sp_tables_ex N'O''Hara', @table_catalog = N'Sa''les', "
      "@table_schema "
      "= NULL, @table_name = NULL, @table_type = 'TABLE';\r\nSELECT (CASE WHEN (namespace_name IS NULL) THEN "
      "'' "
      "ELSE (namespace_name + '.') END + table_name) AS [Name] FROM #tmp_table;\r\nDROP TABLE #tmp_table;");
  Qm()->GetRemoteTablesQuery(fallback, Db, true, sql);
  EXPECT_TRUE(
      sql.contains(u"EXEC sp_tables_ex N'O''Hara', @table_catalog = NULL, @table_schema = NULL, "
                   u"@table_name = NULL, @table_type = 'VIEW';"_s))
      << sql.toStdString();
  auto* orders = Add<TMsRemoteTable>(sales->GetRemoteTables(), u"dbo.Orders"_s);
  Qm()->GetRemoteTablesQuery(orders, Db, false, sql);
  EXPECT_TRUE(
      sql.contains(u"@table_catalog = N'Sa''les', @table_schema = N'dbo', @table_name = N'Orders', "
                   u"@table_type = 'TABLE'"_s))
      << sql.toStdString();
  auto* sheet = Add<TMsRemoteTable>(fallback->GetRemoteTables(), u"Budget$"_s);
  Qm()->GetRemoteTablesQuery(sheet, Db, false, sql);
  EXPECT_TRUE(sql.contains(u"@table_catalog = NULL, @table_schema = NULL, @table_name = N'Budget$'"_s))
      << sql.toStdString();

  Qm()->GetRemoteFieldsQuery(orders, Db, sql);
  EXPECT_EQ(
      sql.toStdString(),
      "IF OBJECT_ID(N'tempdb..#tmp_table', N'U') IS NOT NULL\r\n  DROP TABLE #tmp_table;\r\nCREATE TABLE "
      "#tmp_table "
      "(table_cat sysname NULL, table_schem sysname NULL, table_name sysname, column_name sysname, data_type "
      "smallint, type_name sysname NULL, column_size int, buffer_length int, decimal_digits smallint, "
      "num_prec_radix smallint, nullable smallint, remarks varchar(254), column_def varchar(254), "
      "sql_data_type "
      "smallint, sql_datetime_sub smallint, char_octet_length int, ordinal_position smallint, is_nullable "
      "varchar(254), ss_data_type tinyint);\r\nINSERT INTO #tmp_table\r\n  EXEC sp_columns_ex N'O''Hara', "
      "@table_catalog = N'Sa''les', @table_schema = N'dbo', @table_name = N'Orders', @column_name = NULL;\r\n"
      "SELECT table_cat AS contcontname, (CASE WHEN (table_schem IS NULL) THEN '' ELSE (table_schem + '.') "
      "END "
      "+ table_name) AS contname, column_name AS name, type_name AS typename FROM #tmp_table;\r\nDROP TABLE "
      "#tmp_table;");
  // Without a known linked server and remote database nothing is read.
  Qm()->GetRemoteTablesQuery(server, Db, false, sql);
  EXPECT_EQ(sql.toStdString(), "");
  Qm()->GetRemoteFieldsQuery(server, Db, sql);
  EXPECT_EQ(sql.toStdString(), "");

  Qm()->GetOleDbProvidersQuery(Server.get(), Db, sql);
  EXPECT_EQ(
      sql.toStdString(),
      "DECLARE @target_provider_name sysname;\r\nSET @target_provider_name = NULL;\r\nIF "
      "OBJECT_ID(N'tempdb..#tmp_providers', N'U') IS NOT NULL\r\n  DROP TABLE #tmp_providers;\r\nCREATE "
      "TABLE "
      "#tmp_providers (name sysname NOT NULL, parse_name sysname NOT NULL, description sysname NOT NULL);\r\n"
      "INSERT #tmp_providers EXECUTE master.dbo.xp_enum_oledb_providers;\r\nSELECT * FROM #tmp_providers p "
      "WHERE (@target_provider_name IS NULL) OR (p.name = @target_provider_name);\r\nDROP TABLE "
      "#tmp_providers;");

  // Each batch is a sequence of whole statements: the temporary table is dropped, made, filled,
  // read and dropped again.
  for (TMetaObject* object : std::initializer_list<TMetaObject*>{orders, fallback}) {
    for (bool views : {false, true}) {
      Qm()->GetRemoteTablesQuery(object, Db, views, sql);
      QStringList words;
      for (const QString& statement : BatchStatements(sql)) words << statement.section(u' ', 0, 1);
      EXPECT_EQ(words.join(u", "_s).toStdString(),
                "IF OBJECT_ID(N'tempdb..#tmp_table',, CREATE TABLE, INSERT INTO, "
                "SELECT (CASE, DROP TABLE")
          << sql.toStdString();
    }
  }
}

// The scripts of a linked server for each way logins without a mapping connect, after the
// sp_addlinkedserver that leaves out empty parameters; the remote password masked.
TEST_F(MsLinkedServerModel, BehavioursZeroToThree) {
  TMsLinkedServer* server = NewServer(u"O'Hara"_s);
  server->SetProviderName(u"SQLNCLI"_s);
  server->SetDataSource(u"ohara.corp"_s);
  server->SetCatalog(u"Sales"_s);
  const QString add =
      u"EXEC master.dbo.sp_addlinkedserver\r\n  @server = N'O''Hara',\r\n  @provider = N'SQLNCLI',\r\n  "
      u"@datasrc = N'ohara.corp',\r\n  @catalog = N'Sales'\r\nGO\r\n\r\n"_s;
  EXPECT_EQ(Definition(server),
            add +
                u"EXEC master.dbo.sp_droplinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n"
                u"  @locallogin = NULL\r\nGO"_s);
  server->SetSecurityBehavior(TMsLinkedServer::sbNoSecurityContext);
  EXPECT_EQ(Definition(server),
            add +
                u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n"
                u"  @locallogin = NULL,\r\n  @useself = N'FALSE',\r\n  @rmtuser = N''\r\nGO"_s);
  server->SetSecurityBehavior(TMsLinkedServer::sbOwnContext);
  EXPECT_EQ(Definition(server),
            add +
                u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n"
                u"  @locallogin = NULL,\r\n  @useself = N'TRUE',\r\n  @rmtuser = N''\r\nGO"_s);
  server->SetSecurityBehavior(TMsLinkedServer::sbRemoteLogin);
  server->SetRemoteLogin(u"re'port"_s);
  server->SetRemotePassword(u"pa'ss"_s);
  EXPECT_EQ(Definition(server),
            add +
                u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n"
                u"  @locallogin = NULL,\r\n  @useself = N'FALSE',\r\n  @rmtuser = N're''port',"
                u"\r\n  @rmtpassword = N'******'\r\nGO"_s);
  EXPECT_THROW(server->SetSecurityBehavior(4), Exception);

  // The create script adds each mapping: without own credentials both remote parameters, even
  // empty; with them neither.
  auto* own = Add<TMsLoginMapping>(server->GetLoginMappings(), u"CORP\\dba"_s);
  own->SetUsesOwnCredentials(true);
  auto* other = Add<TMsLoginMapping>(server->GetLoginMappings(), u"O'Brien"_s);
  EXPECT_EQ(Definition(own),
            "EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n  "
            "@locallogin = N'CORP\\dba',\r\n  @useself = N'TRUE'\r\nGO");
  EXPECT_EQ(Definition(other),
            "EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n  "
            "@locallogin = N'O''Brien',\r\n  @useself = N'FALSE',\r\n  @rmtuser = N'',\r\n  "
            "@rmtpassword = N''\r\nGO");
  other->SetRemoteLogin(u"ro"_s);
  other->SetRemotePassword(u"x"_s);
  EXPECT_TRUE(CreateScript(server).endsWith(
      u"@locallogin = N'CORP\\dba',\r\n  @useself = N'TRUE'\r\nGO\r\n\r\nEXEC "
      u"master.dbo.sp_addlinkedsrvlogin\r\n"
      u"  @rmtsrvname = N'O''Hara',\r\n  @locallogin = N'O''Brien',\r\n  @useself = N'FALSE',\r\n  "
      u"@rmtuser = N'ro',\r\n  @rmtpassword = N'******'\r\nGO"_s))
      << CreateScript(server).toStdString();
  EXPECT_EQ(MsClassified(CreateScript(server)).join(u", "_s).toStdString(), "EXEC, EXEC, EXEC, EXEC");

  QString drop;
  server->GetDropScript(drop, false);
  EXPECT_EQ(drop,
            "EXEC master.dbo.sp_dropserver\r\n  @server = N'O''Hara',\r\n  @droplogins = 'droplogins'\r\nGO");
  server->GetDropIfExistsScript(drop, false);
  EXPECT_EQ(
      drop,
      "IF EXISTS (SELECT s.name FROM sys.servers s WHERE s.server_id != 0 AND s.name = N'O''Hara')\r\n"
      "  EXEC master.dbo.sp_dropserver\r\n  @server = N'O''Hara',\r\n  @droplogins = 'droplogins'\r\nGO");
  other->GetDropScript(drop, false);
  EXPECT_EQ(drop,
            "EXEC master.dbo.sp_droplinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n  "
            "@locallogin = N'O''Brien'\r\nGO");
  EXPECT_EQ(MsClassified(drop).join(u", "_s).toStdString(), "EXEC");
}

// Remote tables and views by their four-part names; only tables list columns; a provider shows its
// description.
TEST_F(MsLinkedServerModel, FourPartNamesAndDataStatements) {
  TMsLinkedServer* server = NewServer(u"S]RV"_s);
  auto* sales = Add<TMsRemoteDatabase>(server->GetRemoteDatabases(), u"Sales"_s);
  auto* fallback = Add<TMsRemoteDatabase>(server->GetRemoteDatabases(), u"default"_s);
  fallback->SetDefaultCatalog(true);
  auto* orders = Add<TMsRemoteTable>(fallback->GetRemoteTables(), u"dbo.Orders"_s);
  auto* bare = Add<TMsRemoteTable>(sales->GetRemoteTables(), u"Orders"_s);
  auto* view = Add<TMsRemoteView>(sales->GetRemoteViews(), u"rpt.Open Orders"_s);
  EXPECT_EQ(orders->GetFourPartName(), "[S]]RV]..[dbo].[Orders]");
  EXPECT_EQ(bare->GetFourPartName(), "[S]]RV].[Sales]..[Orders]");
  EXPECT_EQ(view->GetDisplayName(1), "[S]]RV].[Sales].[rpt].[Open Orders]");
  EXPECT_EQ(view->GetDisplayName(0), "rpt.Open Orders");
  EXPECT_EQ(fallback->GetDisplayName(1), "[S]]RV].");
  EXPECT_NE(orders->GetRemoteFields(), nullptr);
  EXPECT_EQ(view->GetRemoteFields(), nullptr);

  QString text;
  orders->GetSelectAllSQL(text);
  EXPECT_EQ(text, "SELECT * FROM [S]]RV]..[dbo].[Orders]");
  orders->GetEmptySelectSQL(text);
  EXPECT_EQ(text, "SELECT * FROM [S]]RV]..[dbo].[Orders] WHERE 1 = 0");
  orders->GetCountSQL(text);
  EXPECT_EQ(text, "SELECT COUNT(*) FROM [S]]RV]..[dbo].[Orders]");
  orders->GetSelectRowRangeSQL(100, 200, text);
  EXPECT_EQ(text, "SELECT TOP 300 * FROM [S]]RV]..[dbo].[Orders]");
  orders->GetDeleteAllSQL(true, text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(orders->CanBulkInsert() || orders->CanEmpty());

  TMsOleDbProviders providers(Server.get());
  providers.SetItemClass(TMsOleDbProvider::ClassRef());
  auto* described = Add<TMsOleDbProvider>(&providers, u"SQLNCLI"_s);
  described->SetDescription(u"SQL Server Native Client"_s);
  auto* plain = Add<TMsOleDbProvider>(&providers, u"MSDASQL"_s);
  EXPECT_EQ(described->GetFullName(0, false), "SQLNCLI (SQL Server Native Client)");
  EXPECT_EQ(plain->GetFullName(0, false), "MSDASQL");
}

// ---------------------------------------------------------------------------------------------------
// Over the recorded server

namespace {

class MsLinkedServersCatalog : public MsServerLevelTest {
 protected:
  void SetUp() override {
    MsServerLevelTest::SetUp();
    Recorded->OnMatch(u"DECLARE @target_provider_name sysname;.*"_s)
        .Returns(QStringList{"name sysname", "parse_name sysname", "description sysname"},
                 {{"SQLNCLI", "{8F4A6B68-4F36-4e3c-BE81-BC7CA4E9C45C}", "SQL Server Native Client"},
                  {"MSDASQL", "{c8b522cb-5cf3-11ce-ade5-00aa0044773d}",
                   "Microsoft OLE DB Provider for ODBC Drivers"}})
        .NotASelect();
  }
  TMetaObjectList* LinkedServers() { return Detailed(MetaServer->GetServerList(mslLinkedServers)); }
};

}  // namespace

// The linked servers load with the way logins without a mapping connect, the remote user of the
// default mapping, and their providers where the server has them.
TEST_F(MsLinkedServersCatalog, LoadWithBehavioursMappingsAndProviders) {
  Open();
  TMetaObjectList* servers = LinkedServers();
  EXPECT_EQ(Names(servers).join(u'|').toStdString(), "ARCHIVE|EXCEL|PEER|O'Hara");
  const auto behavior = [&](const QString& name) {
    auto* server = Named<TMsLinkedServer>(servers, name);
    return server ? int(server->GetSecurityBehavior()) : -1;
  };
  EXPECT_EQ(behavior(u"ARCHIVE"_s), 0);
  EXPECT_EQ(behavior(u"EXCEL"_s), 1);
  EXPECT_EQ(behavior(u"PEER"_s), 2);
  EXPECT_EQ(behavior(u"O'Hara"_s), 3);
  auto* ohara = Named<TMsLinkedServer>(servers, u"O'Hara"_s);
  ASSERT_NE(ohara, nullptr);
  EXPECT_EQ(ohara->GetRemoteLogin(), "report");
  EXPECT_EQ(ohara->GetRemotePassword(), sMsRemotePasswordPlaceholder);
  EXPECT_EQ(ohara->GetLocation(), "Dublin");
  EXPECT_EQ(ohara->GetProviderString(), "DSN=ohara");
  // A provider the server lists resolves; one it does not is still named and scripted.
  EXPECT_EQ(ohara->GetProvider(),
            Named<TMsOleDbProvider>(MetaServer->GetServerList(mslOleDbProviders), u"MSDASQL"_s));
  auto* excel = Named<TMsLinkedServer>(servers, u"EXCEL"_s);
  ASSERT_NE(excel, nullptr);
  EXPECT_EQ(excel->GetProvider(), nullptr);
  EXPECT_TRUE(Definition(excel).contains(u"@provider = N'Microsoft.ACE.OLEDB.12.0'"_s));

  auto* peer = Named<TMsLinkedServer>(servers, u"PEER"_s);
  ASSERT_NE(peer, nullptr);
  TMetaObjectList* mappings = Detailed(peer->GetLoginMappings());
  EXPECT_EQ(Names(mappings).join(u'|').toStdString(), "O'Brien|CORP\\dba");
  auto* obrien = Named<TMsLoginMapping>(mappings, u"O'Brien"_s);
  ASSERT_NE(obrien, nullptr);
  EXPECT_EQ(obrien->GetRemoteLogin(), "obrien_ro");
  EXPECT_EQ(obrien->GetRemotePassword(), sMsRemotePasswordPlaceholder);
  EXPECT_TRUE(Named<TMsLoginMapping>(mappings, u"CORP\\dba"_s)->GetUsesOwnCredentials());
}

// A new linked server's remote password reaches the server once, quotes doubled; the SQL monitor
// sees the mask, and the model keeps only the placeholder afterwards. A loaded one whose password
// is unknown is not saved with the placeholder as its password.
TEST_F(MsLinkedServersCatalog, RemotePasswordsGoOnlyToTheServer) {
  Open();
  TMetaObjectList* servers = LinkedServers();
  auto* added = dynamic_cast<TMsLinkedServer*>(static_cast<TVGObject*>(servers->AddNew()));
  ASSERT_NE(added, nullptr);
  added->SetObjectName(u"NEW'SRV"_s);
  added->SetProviderName(u"SQLNCLI"_s);
  added->SetDataSource(u"new.corp"_s);
  added->SetSecurityBehavior(TMsLinkedServer::sbRemoteLogin);
  added->SetRemoteLogin(u"svc"_s);
  added->SetRemotePassword(u"p'w"_s);
  const QString add =
      u"EXEC master.dbo.sp_addlinkedserver\r\n  @server = N'NEW''SRV',\r\n  @provider = "
      u"N'SQLNCLI',\r\n  @datasrc = N'new.corp'"_s;
  const QString login =
      u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'NEW''SRV',\r\n  @locallogin = "
      u"NULL,\r\n  @useself = N'FALSE',\r\n  @rmtuser = N'svc',\r\n  @rmtpassword = N'p''w'"_s;
  Recorded->On(add).NoResultSet();
  Recorded->On(login).NoResultSet();
  QString shown;
  added->GetApplyScript(shown);
  EXPECT_FALSE(shown.contains(u"p'w"_s) || shown.contains(u"p''w"_s)) << shown.toStdString();
  QStringList traced;
  EXPECT_EQ(Save(added, &traced), QStringList({add, login}));
  EXPECT_FALSE(traced.join(u'|').contains(u"p''w"_s) || traced.join(u'|').contains(u"p'w"_s))
      << traced.join(u'|').toStdString();
  EXPECT_EQ(added->GetRemotePassword(), sMsRemotePasswordPlaceholder);

  // The loaded O'Hara: a new remote login without its password is refused before anything is sent.
  auto* ohara = Named<TMsLinkedServer>(servers, u"O'Hara"_s);
  ASSERT_NE(ohara, nullptr);
  ohara->SetRemoteLogin(u"report2"_s);
  const int before = int(Recorded->Statements().size());
  try {
    ohara->SaveChanges(false);
    ADD_FAILURE() << "saved with the placeholder";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"not known"_s)) << error.Message().toStdString();
  }
  QStringList sent = Recorded->Statements().mid(before);
  sent.removeAll(u"SELECT 1"_s);
  EXPECT_TRUE(sent.filter(u"sp_addlinkedsrvlogin"_s).isEmpty()) << sent.join(u'\n').toStdString();

  // With the password typed again the default mapping alone is sent.
  ohara->SetRemoteLogin(u"report2"_s);
  ohara->SetRemotePassword(u"n3w"_s);
  const QString again =
      u"EXEC master.dbo.sp_addlinkedsrvlogin\r\n  @rmtsrvname = N'O''Hara',\r\n  @locallogin = "
      u"NULL,\r\n  @useself = N'FALSE',\r\n  @rmtuser = N'report2',\r\n  @rmtpassword = N'n3w'"_s;
  Recorded->On(again).NoResultSet();
  EXPECT_EQ(Save(ohara), QStringList{again});

  // The data source of an existing linked server cannot change in place.
  ohara->SetDataSource(u"elsewhere"_s);
  EXPECT_THROW(ohara->SaveChanges(false), Exception);
}
