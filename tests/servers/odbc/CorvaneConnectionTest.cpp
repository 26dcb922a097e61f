// The generic ODBC connection through real drivers: what the driver tells after connect, the
// server recognised behind the data source and the dialect classes the class manager answers for
// it; an unrecognised (or not yet connected) source gets the plain dialect. Also the profile
// options and the plain dialect's tokenizer.

#include "CorvaneTestSupport.h"
#include "DB2ExtractImp.h"
#include "DB2Grammar.h"
#include "DBAADOClassManager.h"
#include "DBAADOEngine.h"
#include "DBACorvaneHost.h"
#include "MyDisplayProperties.h"
#include "MyExtractImp.h"
#include "MySQLODBCDataContainerImp.h"
#include "PgExtractImp.h"
#include "PgSQLDataContainerImp.h"
#include "RecordedEngine.h"
#include "SQLiteODBCDataContainerImp.h"
#include "SlExtractImp.h"
#include "TestDatabases.h"
#include "uADO.h"
#include "uAdoSQLFormatterEngine.h"
#include "uCorvaneConnectionOptions.h"
#include "uMSSQLFormatterEngine.h"
#include "uMySQLFormatterEngine.h"
#include "uOracleFormatterEngine.h"
#include "uPgSQLFormatterEngine.h"
#include "uPropertySuite.h"
#include "uSAMsSQL.h"
#include "uSAMySQL.h"
#include "uSAOracle.h"
#include "uSAPgSQL.h"
#include "uStorer.h"
#include "uTokenizer.h"

#include <QDir>

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

const TClass* ClassOf(const TFormatterEngineClass& cls) {
  return cls.Info();
}

// What each driver's source must be recognised as, and the classes that follow.
struct TRecognition {
  std::string Target;
  int DBMSKind;
  bool MySQL, PostgreSQL, SQLite;
  const TClass* Splitter;
  const TClass* Formatter;
  const TClass* ExtractImp;
  const TClass* Grammar;
  const TClass* DataContainer;
  // "Transaction DDL" as the driver's SQL_TXN_CAPABLE gives it.
  bool DDLTransactions;
  // The database the source names.
  std::function<QString(const QString& scratchDir)> Database;
};

const std::vector<TRecognition>& Recognitions() {
  static const std::vector<TRecognition> list = {
      {"PostgreSQL", 2, false, true, false, TPgSQLStatementParser::StaticClass(),
       TPgSQLFormatterEngine::StaticClass(), TPgExtractImp::StaticClass(), TSAPgSQLGrammar::StaticClass(),
       TPgSQLDataContainerImp::StaticClass(), true, [](const QString&) { return PgTestDatabase(); }},
      {"MariaDB", 1, true, false, false, TMySQLStatementParser::StaticClass(),
       TMySQLFormatterEngine::StaticClass(), TMyExtractImp::StaticClass(), TSAMySQLGrammar::StaticClass(),
       TMySQLODBCDataContainerImp::StaticClass(), false, [](const QString&) { return MySQLTestDatabase(); }},
      {"SQLite", 0, false, false, true, TSQLiteStatementParser::StaticClass(),
       TAdoSQLFormatterEngine::StaticClass(), TSlExtractImp::StaticClass(), TSAGrammar::StaticClass(),
       TSQLiteODBCDataContainerImp::StaticClass(), true,
       [](const QString& dir) { return QDir(dir).filePath(QStringLiteral("odbc.db")); }},
  };
  return list;
}

class CorvaneRecognitionTest : public testing::TestWithParam<std::string> {
 protected:
  QTemporaryDir FDir;
};

TEST_P(CorvaneRecognitionTest, RecognisesTheServerAndAnswersItsDialect) {
  const TODBCTarget target = ODBCTarget(GetParam(), FDir.path());
  ODBC_REQUIRE_TARGET(target);
  const TRecognition& expected = *std::find_if(Recognitions().begin(), Recognitions().end(),
                                               [](const TRecognition& r) { return r.Target == GetParam(); });
  CorvaneSource source;
  TCorvaneConnection* connection = source.Connect(target);
  ASSERT_NE(connection, nullptr);

  EXPECT_FALSE(connection->GetProviderProperty(QStringLiteral("dbms name")).isEmpty());
  EXPECT_EQ(connection->GetDBMSKind(), expected.DBMSKind);
  EXPECT_EQ(connection->IsMySQL(), expected.MySQL);
  EXPECT_EQ(connection->IsPostgreSQL(), expected.PostgreSQL);
  EXPECT_EQ(connection->IsSQLite(), expected.SQLite);
  EXPECT_FALSE(connection->IsDB2() || connection->IsOracle() || connection->IsMSSQL() ||
               connection->IsFirebird());
  EXPECT_EQ(connection->GetDatabaseName(), expected.Database(FDir.path()));

  const auto* methods = source.GetManager()->ClassMethods();
  EXPECT_EQ(methods->GetStatementParserClass(connection).Info(), expected.Splitter);
  EXPECT_EQ(ClassOf(methods->GetFormatterEngineClass(connection)), expected.Formatter);
  // Objects of the source's database answer by its connection too.
  EXPECT_EQ(ClassOf(methods->GetFormatterEngineClass(source.GetDatabase())), expected.Formatter);
  EXPECT_EQ(methods->GetExtractImpClass(connection, false).Info(), expected.ExtractImp);
  EXPECT_EQ(methods->GetDataContainerImpClass(source.GetDatabase()).Info(), expected.DataContainer);
  TNewCorvaneStatementParser parser(connection);
  EXPECT_EQ(parser.GetGrammarClass().Info(), expected.Grammar);
  EXPECT_EQ(parser.GetSplitterClass().Info(), expected.Splitter);
  // A parser made before it had the connection builds its grammar again when it gets it.
  TNewCorvaneStatementParser later(nullptr);
  EXPECT_EQ(later.GetGrammar()->ClassType(), TSAGrammar::StaticClass());
  later.SetConnection(connection);
  EXPECT_EQ(later.GetGrammar()->ClassType(), expected.Grammar);

  // The script runner splits with the server's splitter too.
  TCorvaneEngBatch batch(connection);
  EXPECT_EQ(batch.GetStatementParserClass().Info(), expected.Splitter);

  // Every source here keeps transactions; DDL inside them where the driver says so.
  EXPECT_TRUE(connection->SupportsTransactions());
  EXPECT_EQ(connection->SupportsDDLTransactions(), expected.DDLTransactions);
  connection->StartTransaction();
  EXPECT_TRUE(connection->InTransaction());
  connection->Rollback();
  EXPECT_FALSE(connection->InTransaction());

  // The capability probes; ODBC has no check-constraint list.
  EXPECT_TRUE(connection->GetSupportsIndexes());
  EXPECT_TRUE(connection->GetSupportsPrimaryKeys());
  EXPECT_TRUE(connection->GetSupportsForeignKeys());
  EXPECT_FALSE(connection->GetSupportsChecks());
  EXPECT_FALSE(connection->TrySchema({adSchemaCheckConstraints, {}}));

  // The driver's types were read.
  ASSERT_NE(connection->GetProviderTypes(), nullptr);
  EXPECT_GT(connection->GetProviderTypes()->Count(), 5);

  // The password given apart never shows in what the connection keeps.
  if (!target.Password.isEmpty()) {
    EXPECT_FALSE(
        connection->GetProviderProperty(QStringLiteral("Extended Properties")).contains(target.Password));
    for (const TNamedProperty& property : connection->GetProviderProperties())
      EXPECT_FALSE(property.Value.toString().contains(target.Password)) << property.Name.toStdString();
  }

  // A new connect reads everything again.
  connection->Disconnect();
  connection->Connect();
  EXPECT_EQ(connection->GetDBMSKind(), expected.DBMSKind);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CorvaneRecognitionTest, testing::Values("PostgreSQL", "MariaDB", "SQLite"),
                         TargetName);

// A data source's odbc.ini entries become properties; its driver entry alone names MySQL.
// Servers that cannot run here, recognised by the name their driver gives (a recording driver
// answers as theirs would): each gets its own classification grammar and formatter.
TEST(CorvaneConnectionTest, MSSQLAndOracleSourcesGetTheirOwnDialect) {
  struct TCase {
    const char* DBMSName;
    int Kind;
    const TClass* Grammar;
    const TClass* Formatter;
  };
  for (const TCase& c :
       {TCase{"Microsoft SQL Server", 4, TSAMsSQLGrammar::StaticClass(),
              TMSSQLFormatterEngine::StaticClass()},
        TCase{"Oracle", 5, TSAOracleGrammar::StaticClass(), TOracleFormatterEngine::StaticClass()}}) {
    SCOPED_TRACE(c.DBMSName);
    TRecordedServer server({QStringLiteral("Recorded")});
    server.FailUnscripted = false;
    server.SetInfo(SQL_DBMS_NAME, QString::fromLatin1(c.DBMSName));
    // The connect reads the driver's type list; the probes of its catalog calls may fail.
    server.On(QStringLiteral("{SQLGetTypeInfo 0}"))
        .Returns({QStringLiteral("TYPE_NAME varchar(128)"), QStringLiteral("DATA_TYPE smallint")}, {})
        .NotASelect();
    CorvaneSource source;
    TCorvaneConnection* connection = source.Connect(
        TODBCTarget{"Recorded", QStringLiteral("DRIVER={Recorded};DATABASE=sales"), {}, {}, {}, {}});
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetDBMSKind(), c.Kind);
    const auto* methods = source.GetManager()->ClassMethods();
    EXPECT_EQ(ClassOf(methods->GetFormatterEngineClass(connection)), c.Formatter);
    TNewCorvaneStatementParser parser(connection);
    EXPECT_EQ(parser.GetGrammarClass().Info(), c.Grammar);
    source.GetDatabase()->GetHost()->SetConnected(false);
  }
}

TEST(CorvaneConnectionTest, ReadsTheDataSourceEntries) {
  QTemporaryDir dir;
  const TODBCTarget target = ODBCTarget("MariaDB", dir.path());
  ODBC_REQUIRE_TARGET(target);
  CorvaneSource source;
  TCorvaneConnection* connection = source.Connect(target);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->GetExtendedProperty(QStringLiteral("dsn")), QStringLiteral("db2pcp_mariadb"));
  EXPECT_EQ(connection->GetDSNProperty(QStringLiteral("Driver")), QStringLiteral("db2pcp MariaDB"));
  EXPECT_EQ(connection->GetDSNProperty(QStringLiteral("Database")), MySQLTestDatabase());

  // The catalogs of the server through the host's database list.
  auto* host = dynamic_cast<TCorvaneHost*>(source.GetDatabase()->GetHost());
  ASSERT_NE(host, nullptr);
  QStringList names;
  host->GetDatabaseNames(names, false);
  EXPECT_TRUE(names.contains(MySQLTestDatabase())) << names.join(u',').toStdString();
}

// The default database of a profile is what the source names once opened; a source the driver
// cannot open raises.
TEST(CorvaneConnectionTest, DefaultDatabaseInfoOpensTheSource) {
  QTemporaryDir dir;
  const TODBCTarget target = ODBCTarget("SQLite", dir.path());
  TADOConnectionOptions options;
  options.SetConnectionString(target.ConnectionString);
  QString text;
  bool alias = true;
  TADOClassManager::ClassRef()->GetDefaultDatabaseInfo(&options, text, alias);
  EXPECT_EQ(text, QDir(dir.path()).filePath(QStringLiteral("odbc.db")));
  EXPECT_FALSE(alias);

  options.SetConnectionString(QStringLiteral("DRIVER={db2pcp no such driver}"));
  EXPECT_THROW(TADOClassManager::ClassRef()->GetDefaultDatabaseInfo(&options, text, alias), Exception);
}

// Before a connect nothing is known: every answer is the plain dialect's.
TEST(CorvaneConnectionTest, UnknownServerGetsThePlainDialect) {
  TCorvaneConnection connection;
  EXPECT_EQ(connection.GetDBMSKind(), 0);
  EXPECT_FALSE(connection.IsSQLite());
  EXPECT_TRUE(connection.GetDatabaseName().isEmpty());
  EXPECT_FALSE(connection.SupportsTransactions());
  connection.StartTransaction();
  EXPECT_FALSE(connection.InTransaction());

  const auto* methods = TADOClassManager::ClassRef().Get();
  EXPECT_EQ(methods->GetStatementParserClass(&connection).Info(), TGenericSQLStatementParser::StaticClass());
  EXPECT_EQ(ClassOf(methods->GetFormatterEngineClass(&connection)), TAdoSQLFormatterEngine::StaticClass());
  EXPECT_EQ(ClassOf(methods->GetFormatterEngineClass(nullptr)), TAdoSQLFormatterEngine::StaticClass());
  EXPECT_EQ(methods->GetExtractImpClass(&connection, false).Info(), TExtractImp::StaticClass());
  TNewCorvaneStatementParser parser(&connection);
  EXPECT_EQ(parser.GetGrammarClass().Info(), TSAGrammar::StaticClass());

  // A schema request needs an open connection.
  EXPECT_THROW(ForEachSchemaRow(&connection, {adSchemaTables, {}}, [](const TCorvaneSchemaRow&) {}),
               Exception);
  EXPECT_FALSE(connection.TrySchema({adSchemaTables, {}}));
}

// The plain dialect's tokenizer reads identifiers in backquotes, square brackets and double quotes.
TEST(CorvaneConnectionTest, PlainGrammarReadsEveryIdentifierQuote) {
  TAdoSQLFormatterEngine engine;
  ASSERT_EQ(engine.GetGrammarClass().Info(), TAdoSqlGrammar::StaticClass());
  TAdoSqlGrammar grammar;
  TTokenizer tokenizer;
  grammar.SetupTokenizer(tokenizer);
  for (const char* quote : {"`", "[", "\""})
    EXPECT_TRUE(tokenizer.IsIdentifierQuote(QString::fromLatin1(quote))) << quote;
  EXPECT_TRUE(tokenizer.IsStringQuote(QStringLiteral("'")));
}

TEST(CorvaneConnectionTest, ClassManagerAnswers) {
  const auto* methods = TADOClassManager::ClassRef().Get();
  QString text;
  methods->GetServerKindId(text);
  EXPECT_EQ(text, QStringLiteral("corvane"));
  methods->GetServerDisplayName(text);
  EXPECT_EQ(text, QStringLiteral("Corvane"));
  EXPECT_TRUE(methods->IsGenericServerKind());
  EXPECT_TRUE(methods->IsFileDatabase());
  EXPECT_FALSE(methods->CanListDatabases());
  EXPECT_FALSE(methods->HasHost());
  EXPECT_FALSE(methods->HasPort());
  EXPECT_EQ(methods->GetConnectionClass().Info(), TCorvaneConnection::StaticClass());
  EXPECT_EQ(methods->GetDataTypeClass({}).Info(), TADODataType::StaticClass());
  // The word lists, as the class manager loads them.
  auto manager = CreateClassManager(TADOClassManager::ClassRef());
  EXPECT_EQ(manager->GetReservedWordList().size(), 297);
  EXPECT_EQ(manager->GetDataTypeNameList().size(), 59);
  EXPECT_EQ(manager->GetFunctionNameList().size(), 33);
  TADODictionary dictionary;
  dictionary.GetServerTerm(text);
  EXPECT_EQ(text, QStringLiteral("Database group"));
}

TEST(CorvaneConnectionTest, OptionsStoreTheStringAndTimeout) {
  TADOConnectionOptions options;
  EXPECT_EQ(options.GetTimeout(), 30);
  options.SetConnectionString(QStringLiteral("DRIVER={db2pcp SQLite3};Database=/tmp/a;b.db"));
  options.SetTimeout(120);
  TStorageItem item(QStringLiteral("x"));
  options.SaveToStorage(&item);
  EXPECT_EQ(item.GetProperties()->GetValue(QStringLiteral("command_timeout"), QString()),
            QStringLiteral("120"));

  TADOConnectionOptions loaded;
  loaded.LoadFromStorage(&item);
  EXPECT_EQ(loaded.GetConnectionString(), options.GetConnectionString());
  EXPECT_EQ(loaded.GetTimeout(), 120);

  // A stored item without the timeout keeps the default; copies carry both values.
  TStorageItem old(QStringLiteral("x"));
  old.GetProperties()->Add(QStringLiteral("connection_string"), QStringLiteral("DSN=x"));
  TADOConnectionOptions fromOld;
  fromOld.LoadFromStorage(&old);
  EXPECT_EQ(fromOld.GetTimeout(), 30);
  EXPECT_EQ(fromOld.GetConnectionString(), QStringLiteral("DSN=x"));
  fromOld.Assign(&options);
  EXPECT_EQ(fromOld.GetTimeout(), 120);
  EXPECT_EQ(fromOld.GetConnectionString(), options.GetConnectionString());

  // The connection takes the string and the timeout.
  TCorvaneConnection connection;
  connection.AssignOptions(&options);
  EXPECT_EQ(connection.GetCorvaneConnectionString(), options.GetConnectionString());
  EXPECT_EQ(connection.GetCommandTimeout(), 120);
}

}  // namespace
