// The ORDER BY term each server's data container gives a comparison key makes the server return
// the rows in the comparer's one order: text by the bytes of its UTF-8 (a proper prefix first),
// numbers by value, date-times by instant, NULL before every value. Each server gets a table
// whose text column carries a collation that orders otherwise (case- and accent-insensitive,
// blank-padded, linguistic); the SELECT the framework builds with the term must still come back
// in byte order.

#include "ComparerSides.h"
#include "DB2ClassManager.h"
#include "DB2DataTypes.h"
#include "DB2Database.h"
#include "DB2StandIn.h"
#include "DB2Tables.h"
#include "DBACoreClassManager.h"
#include "DataContainerImp.h"
#include "Host.h"
#include "IbFbScratchDatabase.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MyDatabase.h"
#include "MySQLClassManager.h"
#include "MyServerObjects.h"
#include "PgDatabase.h"
#include "PgSQLClassManager.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "SQLiteClassManager.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "TestDatabases.h"
#include "uVersion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// One row of the key table: every key column has exactly one NULL, and otherwise distinct values,
// so the order of the IDs is fully determined.
struct TKeyRow {
  int Id;
  std::optional<QString> Text;
  std::optional<double> Number;
  std::optional<QString> Time;  // "yyyy-MM-dd hh:mm:ss.zzz": its text order is its time order
};

const std::vector<TKeyRow>& KeyRows() {
  static const std::vector<TKeyRow> rows = {
      {1, QStringLiteral("ab"), -10.5, QStringLiteral("2000-01-01 00:00:00.000")},
      {2, QStringLiteral("abc"), 3, QStringLiteral("1999-12-31 23:59:59.000")},
      {3, QStringLiteral("ab "), 0.25, std::nullopt},
      {4, QStringLiteral("Ab"), 100, QStringLiteral("2024-02-29 12:00:00.000")},
      {5, QStringLiteral("AB"), -2, QStringLiteral("1970-01-01 00:00:01.000")},
      {6, QStringLiteral("\u00e9"), 0, QStringLiteral("2000-01-01 00:00:00.500")},
      {7, QStringLiteral("e"), std::nullopt, QStringLiteral("2038-01-19 03:14:08.000")},
      {8, QStringLiteral("ab\t"), 0.5, QStringLiteral("2000-01-01 00:00:01.000")},
      {9, std::nullopt, 1000000, QStringLiteral("1999-12-31 23:59:58.999")},
      // Outside the BMP: after U+FF21 in UTF-8, before it in UTF-16.
      {10, QString::fromUtf8("\xF0\x9F\x98\x80"), -0.75, QStringLiteral("2000-01-02 00:00:00.000")},
      {11, QStringLiteral("\uff21"), 42, QStringLiteral("1900-01-01 00:00:00.000")},
      {12, QStringLiteral("z"), 7.125, QStringLiteral("2100-12-31 23:59:59.000")},
      {13, QStringLiteral("E"), -1000000, QStringLiteral("2000-01-01 12:00:00.000")},
  };
  return rows;
}

QString Literal(const std::optional<QString>& value) {
  return value ? u'\'' + QString(*value).replace(u'\'', QStringLiteral("''")) + u'\''
               : QStringLiteral("NULL");
}

// The text's Latin-1 bytes as a hex literal: a binary value of those bytes.
QString HexLiteral(const std::optional<QString>& value) {
  return value ? QStringLiteral("X'%1'").arg(QString::fromLatin1(value->toLatin1().toHex()))
               : QStringLiteral("NULL");
}

QString Literal(const std::optional<double>& value) {
  return value ? QString::number(*value, 'f', 4) : QStringLiteral("NULL");
}

// The IDs in the comparer's order of one key: NULL first, then by the key's comparison.
template <typename T, typename Less>
QList<int> ExpectedIds(std::vector<TKeyRow> rows, std::optional<T> TKeyRow::*key, Less less) {
  std::stable_sort(rows.begin(), rows.end(), [&](const TKeyRow& a, const TKeyRow& b) {
    const auto& x = a.*key;
    const auto& y = b.*key;
    if (!x || !y) return !x && y;
    return less(*x, *y);
  });
  QList<int> ids;
  for (const TKeyRow& row : rows) ids << row.Id;
  return ids;
}

QList<int> ExpectedTextOrder(const std::vector<TKeyRow>& rows = KeyRows()) {
  // QByteArray compares its bytes unsigned, as memcmp does.
  return ExpectedIds(rows, &TKeyRow::Text,
                     [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
}
// Binary keys (texts standing for their Latin-1 bytes) by their bytes.
QList<int> ExpectedByteOrder(const std::vector<TKeyRow>& rows) {
  return ExpectedIds(rows, &TKeyRow::Text,
                     [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
}
QList<int> ExpectedNumberOrder() {
  return ExpectedIds(KeyRows(), &TKeyRow::Number, std::less<double>());
}
QList<int> ExpectedTimeOrder() {
  return ExpectedIds(KeyRows(), &TKeyRow::Time, std::less<QString>());
}

// The term as the SELECT builder writes it.
QString TermText(const TOrderString& term) {
  return term.Direction == odNone ? term.Field : term.Field + u' ' + OrderDirectionText(term.Direction);
}

// A server of the test: its class manager current while it lives, a connected database holding
// the key table, and the table with its columns loaded.
class TOrderServer {
 public:
  virtual ~TOrderServer() {
    Database.reset();
    SetCurrentClassManager(nullptr);
  }
  // False when the environment names no such server (the test skips; under CI it fails).
  virtual bool Available() { return true; }
  // Connects and makes the key table from its CREATE TABLE statement.
  virtual void Open(const QString& createTable) = 0;

  void Fill(const QString& table) {
    for (const TKeyRow& row : Rows)
      Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3, %4, %5, %6)")
               .arg(table, ColumnList(), QString::number(row.Id),
                    BinaryText ? HexLiteral(row.Text) : Literal(row.Text), Literal(row.Number),
                    Literal(row.Time)));
  }
  // The loaded table of that name in the schema.
  TMetaFieldContainer* LoadTable(TMetaObject* schema, const QString& name) {
    return LoadedTable(schema, name);
  }
  void Exec(const QString& sql) { Database->GetHost()->GetConnection()->ExecSQL(sql); }
  // The first column of the rows the statement returns, as integers.
  QList<int> Ids(const QString& sql) {
    QList<int> ids;
    Database->GetHost()->QueryForEach(
        sql, 0, [&ids](TEngQuery* query, int) { ids << int(query->GetFieldAsInt64ByIndex(0)); });
    return ids;
  }
  virtual QString ColumnList() { return QStringLiteral("ID, K, N, T"); }
  // The term of the key column, from the table's data container or the one given.
  TOrderString Term(const QString& column, TDataContainerImp* container = nullptr) {
    auto* field = dynamic_cast<TMetaField*>(Table->FindField(column));
    EXPECT_NE(field, nullptr) << column.toStdString();
    if (!field) return {};
    return (container ? container : Table->GetDataContainer())
        ->GetComparisonOrderTerm(field->GetDisplayName(0), field);
  }
  // The IDs, selected with the key column and ordered by the term, as the framework builds it.
  QList<int> IdsOrderedBy(const QString& column, const TOrderString& term) {
    QString sql;
    Table->BuildSelectSQLByFieldNames({QStringLiteral("ID"), column}, sql, QString(), {term});
    SCOPED_TRACE(sql.toStdString());
    return Ids(sql);
  }

  // The rows Open puts into the table.
  std::vector<TKeyRow> Rows = KeyRows();
  // The key column is binary: the texts stand for their Latin-1 bytes.
  bool BinaryText = false;
  TMetaFieldContainer* Table = nullptr;
  TOwned<TMetaDatabase> Database;

 protected:
  explicit TOrderServer(TDBACoreClassManagerClass manager) : FManager(CreateClassManager(manager)) {
    SetCurrentClassManager(FManager.get());
  }

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};

class TSQLiteOrderServer : public TOrderServer {
 public:
  TSQLiteOrderServer() : TOrderServer(TSQLiteClassManager::ClassRef()) {}
  void Open(const QString& createTable) override {
    const QString path = FDir.filePath(QStringLiteral("order.db"));
    ConnectSQLiteFile(path)->ExecSQL(createTable);
    Database = GetClassManager()->ClassMethods()->CreateDatabase();
    dynamic_cast<TSlConnectionOptions*>(Database->GetConnectionOptions())->SetDatabase(path);
    ASSERT_TRUE(Database->GetHost()->Connect(true));
    Fill(QStringLiteral("ORDER_KEYS"));
    Table = LoadTable(Database->GetCurrentNameSpace(), QStringLiteral("ORDER_KEYS"));
  }

 private:
  QTemporaryDir FDir;
};

class TPgOrderServer : public TOrderServer {
 public:
  TPgOrderServer() : TOrderServer(TPgClassManager::ClassRef()) {}
  ~TPgOrderServer() override {
    if (Database && Database->GetHost()->GetConnected())
      Exec(QStringLiteral("DROP SCHEMA cmp_order CASCADE"));
  }
  bool Available() override { return HasPostgreSQLTestServer(); }
  void Open(const QString& createTable) override {
    Database = GetClassManager()->ClassMethods()->CreateDatabase();
    SetPostgreSQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->SetObjectName(PgTestDatabase());
    Database->Connect();
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS cmp_order CASCADE"));
    Exec(QStringLiteral("CREATE SCHEMA cmp_order"));
    for (const QString& statement : createTable.split(QStringLiteral(";\n"))) Exec(statement);
    Fill(QStringLiteral("cmp_order.\"ORDER_KEYS\""));
    TMetaObjectList* schemas = Database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    Table = LoadTable(schemas->FindObject(QStringLiteral("cmp_order")), QStringLiteral("ORDER_KEYS"));
  }
  QString ColumnList() override { return QStringLiteral("\"ID\", \"K\", \"N\", \"T\""); }
};

class TMyOrderServer : public TOrderServer {
 public:
  TMyOrderServer() : TOrderServer(TMySQLClassManager::ClassRef()) {}
  ~TMyOrderServer() override {
    if (Database && Database->GetHost()->GetConnected()) Exec(QStringLiteral("DROP TABLE ORDER_KEYS"));
    Database.reset();
    FServer.reset();
  }
  bool Available() override { return HasMySQLTestServer(); }
  void Open(const QString& createTable) override {
    FServer = MakeOwned<TMyServer>();
    Database = GetClassManager()->ClassMethods()->CreateDatabase();
    Database->SetParent(FServer.get());
    SetMySQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->SetObjectName(MySQLTestDatabase());
    Database->Connect();
    Exec(QStringLiteral("DROP TABLE IF EXISTS ORDER_KEYS"));
    Exec(createTable);
    Fill(QStringLiteral("ORDER_KEYS"));
    Table = LoadTable(Database->GetDefaultNameSpace(), QStringLiteral("ORDER_KEYS"));
  }

 private:
  TOwned<TMyServer> FServer;
};

class TFbOrderServer : public TOrderServer {
 public:
  TFbOrderServer() : TOrderServer(TIbFbClassManager::ClassRef()) {}
  ~TFbOrderServer() override {
    Database.reset();
    FScratch.reset();
  }
  bool Available() override { return HasFirebirdTestServer(); }
  void Open(const QString& createTable) override {
    FScratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList{createTable});
    TOwned<TIbFbDatabase> database = FScratch->Open();
    Database.reset(database.release());
    Fill(QStringLiteral("ORDER_KEYS"));
    Database->GetHost()->GetConnection()->Commit();
    Table = LoadTable(Database->GetDefaultNameSpace(), QStringLiteral("ORDER_KEYS"));
  }

 private:
  std::unique_ptr<TIbFbScratchDatabase> FScratch;
};

class TDB2OrderServer : public TOrderServer {
 public:
  TDB2OrderServer() : TOrderServer(TDB2ClassManager::ClassRef()) {}
  ~TDB2OrderServer() override {
    if (!Database || !Database->GetHost()->GetConnected()) return;
    Exec(QStringLiteral("DROP SCHEMA cmp_order CASCADE"));
    Exec(QStringLiteral("DROP SCHEMA \"CMP_ORDER\" CASCADE"));
  }
  bool Available() override {
    DB2StandInConfigDir();
    if (HasDB2StandIn()) return true;
    if (qEnvironmentVariable("CI") == u"true") ADD_FAILURE() << "no DB2 stand-in server";
    return false;
  }
  void Open(const QString& createTable) override {
    Database = GetClassManager()->ClassMethods()->CreateDatabase();
    THost* host = Database->GetHost();
    host->SetDatabaseName(QStringLiteral("DB2SAMPLE"));
    host->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    host->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
    host->SetConnected(true);
    ASSERT_TRUE(host->GetConnected());
    dynamic_cast<TDB2Connection*>(host->GetConnection())->SetStatementFilter(DB2StandInFilter);
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_ORDER\" CASCADE"));
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS cmp_order CASCADE"));
    Exec(QStringLiteral("CREATE SCHEMA \"CMP_ORDER\""));
    Exec(createTable);
    // The unquoted DB2 spelling, as the stand-in folds it.
    Exec(QStringLiteral("CREATE SCHEMA cmp_order"));
    Exec(
        QStringLiteral("CREATE VIEW cmp_order.order_keys AS SELECT \"ID\" AS id, \"K\" AS k, \"N\" AS n, "
                       "\"T\" AS t FROM \"CMP_ORDER\".\"ORDER_KEYS\""));
    Fill(QStringLiteral("\"CMP_ORDER\".\"ORDER_KEYS\""));
    TMetaObjectList* schemas = Database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    Table = LoadTable(schemas->FindObject(QStringLiteral("CMP_ORDER")), QStringLiteral("ORDER_KEYS"));
  }
  QString ColumnList() override { return QStringLiteral("\"ID\", \"K\", \"N\", \"T\""); }
};

// The stand-in's table: a linguistic collation, as a DB2 database may have.
const QString kDB2KeyTable = QStringLiteral(
    "CREATE TABLE \"CMP_ORDER\".\"ORDER_KEYS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, "
    "\"K\" VARCHAR(20) COLLATE \"en-x-icu\", \"N\" DECIMAL(12, 4), \"T\" TIMESTAMP(6))");

// A server kind, the key table in its dialect (the text column under a collation that does not
// order by bytes), and the exact terms its data container gives the three key columns.
struct TOrderCase {
  const char* Name;
  std::function<std::unique_ptr<TOrderServer>()> Make;
  QString CreateTable;
  QString TextTerm;
  QString NumberTerm;
  QString TimeTerm;
  // An older server whose text term differs (0 for none), and that term.
  int OldVersion = 0;
  QString OldTextTerm;
};

void PrintTo(const TOrderCase& c, std::ostream* os) {
  *os << c.Name;
}

const TOrderCase kCases[] = {
    {"SQLite",
     [] { return std::make_unique<TSQLiteOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INTEGER PRIMARY KEY, K TEXT COLLATE NOCASE, N DECIMAL(12, 4), T TIMESTAMP)",
     "K COLLATE BINARY ASC",
     "N COLLATE BINARY ASC",
     "T COLLATE BINARY ASC",
     0,
     {}},
    {"PostgreSQL", [] { return std::make_unique<TPgOrderServer>(); },
     "CREATE TABLE cmp_order.\"ORDER_KEYS\" (\"ID\" integer PRIMARY KEY, "
     "\"K\" varchar(20) COLLATE \"en-x-icu\", \"N\" numeric(12, 4), \"T\" timestamp(3))",
     "\"K\" COLLATE \"C\" ASC NULLS FIRST", "\"N\" ASC NULLS FIRST", "\"T\" ASC NULLS FIRST",
     PackVersionNumber(9, 0, 0, 0), "\"K\" ASC NULLS FIRST"},
    {"MariaDB", [] { return std::make_unique<TMyOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INT PRIMARY KEY, K VARCHAR(20) CHARACTER SET utf8mb4 COLLATE "
     "utf8mb4_general_ci, N DECIMAL(12, 4), T DATETIME(3))",
     "CAST(CONVERT(K USING utf8mb4) AS BINARY) ASC", "N ASC", "T ASC", PackVersionNumber(5, 1, 0, 0),
     "CAST(CONVERT(K USING utf8) AS BINARY) ASC"},
    {"Firebird",
     [] { return std::make_unique<TFbOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INTEGER NOT NULL PRIMARY KEY, K VARCHAR(20) CHARACTER SET UTF8 COLLATE "
     "UNICODE_CI_AI, N DECIMAL(12, 4), T TIMESTAMP)",
     "CAST(K AS VARCHAR(80) CHARACTER SET OCTETS) ASC NULLS FIRST",
     "N ASC NULLS FIRST",
     "T ASC NULLS FIRST",
     0,
     {}},
    {"DB2", [] { return std::make_unique<TDB2OrderServer>(); }, kDB2KeyTable, "VARBINARY(K) ASC NULLS FIRST",
     "N ASC NULLS FIRST", "T ASC NULLS FIRST", PackVersionNumber(10, 5, 0, 0),
     "CASE WHEN K IS NULL THEN 0 ELSE 1 END, VARBINARY(K) ASC"},
};

class ComparisonOrderTest : public ::testing::TestWithParam<TOrderCase> {};

// Each key column, selected with its server's term, comes back in the comparer's order; the
// terms are exactly the expected texts.
TEST_P(ComparisonOrderTest, KeysComeBackInTheComparersOrder) {
  const TOrderCase& c = GetParam();
  std::unique_ptr<TOrderServer> server = c.Make();
  if (!server->Available()) GTEST_SKIP() << "no " << c.Name << " test server in the environment";
  ASSERT_NO_FATAL_FAILURE(server->Open(c.CreateTable));
  ASSERT_NE(server->Table, nullptr);
  const struct {
    const char* Column;
    QString Term;
    QList<int> Order;
  } keys[] = {
      {"K", c.TextTerm, ExpectedTextOrder()},
      {"N", c.NumberTerm, ExpectedNumberOrder()},
      {"T", c.TimeTerm, ExpectedTimeOrder()},
  };
  for (const auto& key : keys) {
    SCOPED_TRACE(key.Column);
    const TOrderString term = server->Term(QLatin1String(key.Column));
    EXPECT_EQ(TermText(term), key.Term);
    EXPECT_EQ(server->IdsOrderedBy(QLatin1String(key.Column), term), key.Order);
  }
  if (c.OldVersion != 0) {
    TVGVersion version(c.OldVersion);
    std::unique_ptr<TDataContainerImp> old(server->Table->GetDataContainerImpClass().Create(&version));
    EXPECT_EQ(TermText(server->Term(QStringLiteral("K"), old.get())), c.OldTextTerm);
  }
  // The column's own order is not the comparer's: without the term the text keys come back
  // otherwise, so the table does tell a right term from a plain one.
  const TOrderString plain =
      MakeOrderString(server->Table->FindField(QStringLiteral("K"))->GetDisplayName(0), odAscending);
  EXPECT_NE(server->IdsOrderedBy(QStringLiteral("K"), plain), ExpectedTextOrder());
}

// A DB2 server before 11.1 knows no NULLS FIRST: its term, with a NULL indicator first, orders
// the same.
TEST(ComparisonOrderDB2VersionTest, AnOlderServerGetsTheNullIndicatorFirst) {
  TDB2OrderServer server;
  if (!server.Available()) GTEST_SKIP() << "no DB2 stand-in in the environment";
  ASSERT_NO_FATAL_FAILURE(server.Open(kDB2KeyTable));
  ASSERT_NE(server.Table, nullptr);
  TVGVersion version(PackVersionNumber(10, 5, 0, 0));
  TDB2DataContainerImp container(&version);
  EXPECT_EQ(server.IdsOrderedBy(QStringLiteral("K"), server.Term(QStringLiteral("K"), &container)),
            ExpectedTextOrder());
}

// Text keys of other kinds: a character set other than UTF-8, and enumerations, which their
// servers order by declaration.
struct TTextKindCase {
  const char* Name;
  std::function<std::unique_ptr<TOrderServer>()> Make;
  // The CREATE statements; %1 stands for the text values, quoted, in the reverse of the comparer's
  // order (so an enumeration's own order is the wrong one).
  QString CreateTable;
  std::vector<TKeyRow> Rows;
  QString Term;
  // A binary key: the texts stand for their Latin-1 bytes, which give the order.
  bool Binary = false;
};

void PrintTo(const TTextKindCase& c, std::ostream* os) {
  *os << c.Name;
}

std::vector<TKeyRow> TextRows(const QStringList& texts) {
  std::vector<TKeyRow> rows{{1, std::nullopt, 1, std::nullopt}};
  for (const QString& text : texts)
    rows.push_back({int(rows.size()) + 1, text, double(rows.size()), std::nullopt});
  return rows;
}

const TTextKindCase kTextKindCases[] = {
    // In latin1 (cp1252 to MariaDB) the euro sign is byte 0x80, below every accented letter; its
    // UTF-8 sorts after theirs.
    {"MariaDBLatin1", [] { return std::make_unique<TMyOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INT PRIMARY KEY, K VARCHAR(20) CHARACTER SET latin1 COLLATE "
     "latin1_swedish_ci, N DECIMAL(12, 4), T DATETIME(3))",
     TextRows({"e", "\u20ac", "\u00e9", "z", "E", "ab ", "ab", "\u00ff"}),
     "CAST(CONVERT(K USING utf8mb4) AS BINARY) ASC"},
    // MariaDB drops trailing blanks of ENUM values.
    {"MariaDBEnum", [] { return std::make_unique<TMyOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INT PRIMARY KEY, K ENUM(%1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, "
     "N DECIMAL(12, 4), T DATETIME(3))",
     TextRows({"e", "\u00e9", "z", "E", "ab", "abc", "Ab", "\uff21", QString::fromUtf8("\xF0\x9F\x98\x80")}),
     "CAST(CONVERT(K USING utf8mb4) AS BINARY) ASC"},
    {"PostgreSQLEnum", [] { return std::make_unique<TPgOrderServer>(); },
     "CREATE TYPE cmp_order.key_label AS ENUM (%1);\n"
     "CREATE TABLE cmp_order.\"ORDER_KEYS\" (\"ID\" integer PRIMARY KEY, \"K\" cmp_order.key_label, "
     "\"N\" numeric(12, 4), \"T\" timestamp(3))",
     KeyRows(), "\"K\"::text COLLATE \"C\" ASC NULLS FIRST"},
    // Bytes that are no UTF-8 (0x80, 0xFF) keep their order: a conversion through a character
    // set would make them one replacement character.
    {"MariaDBVarbinary", [] { return std::make_unique<TMyOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INT PRIMARY KEY, K VARBINARY(20), N DECIMAL(12, 4), T DATETIME(3))",
     TextRows({"\u0080", "\u00ff", "A", "\u00ffA", "A\u0080", "", QString(QChar(0)), "a", "\u0080\u0080"}),
     "K ASC", true},
    // CHAR values come padded with blanks; the comparer does not count trailing blanks of
    // fixed-length text, so "ab" comes before "ab<tab>".
    {"FirebirdChar", [] { return std::make_unique<TFbOrderServer>(); },
     "CREATE TABLE ORDER_KEYS (ID INTEGER NOT NULL PRIMARY KEY, K CHAR(5) CHARACTER SET UTF8 COLLATE "
     "UNICODE_CI_AI, N DECIMAL(12, 4), T TIMESTAMP)",
     TextRows({"ab", "ab\t", "a", "abc", "e", "\u00e9", "E", "a\tb", "a\t"}),
     "CAST(TRIM(TRAILING FROM K) AS VARCHAR(20) CHARACTER SET OCTETS) ASC NULLS FIRST"},
};

class ComparisonOrderTextKindTest : public ::testing::TestWithParam<TTextKindCase> {};

TEST_P(ComparisonOrderTextKindTest, TextKeysComeBackByTheirUTF8) {
  const TTextKindCase& c = GetParam();
  std::unique_ptr<TOrderServer> server = c.Make();
  if (!server->Available()) GTEST_SKIP() << "no " << c.Name << " test server in the environment";
  server->Rows = c.Rows;
  server->BinaryText = c.Binary;
  const QList<int> order = c.Binary ? ExpectedByteOrder(c.Rows) : ExpectedTextOrder(c.Rows);
  QStringList values;
  for (auto id = order.rbegin(); id != order.rend(); ++id)
    if (const auto& text = c.Rows[size_t(*id - 1)].Text) values << Literal(text);
  ASSERT_NO_FATAL_FAILURE(
      server->Open(c.CreateTable.contains(u"%1") ? c.CreateTable.arg(values.join(u", ")) : c.CreateTable));
  ASSERT_NE(server->Table, nullptr);
  const TOrderString term = server->Term(QStringLiteral("K"));
  EXPECT_EQ(TermText(term), c.Term);
  EXPECT_EQ(server->IdsOrderedBy(QStringLiteral("K"), term), order);
}

INSTANTIATE_TEST_SUITE_P(Servers, ComparisonOrderTextKindTest, ::testing::ValuesIn(kTextKindCases),
                         [](const ::testing::TestParamInfo<TTextKindCase>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(Servers, ComparisonOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TOrderCase>& info) { return info.param.Name; });

}  // namespace
