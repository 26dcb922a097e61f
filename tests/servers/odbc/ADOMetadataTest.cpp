// The metadata model of generic sources against real drivers, in the cases the comparison with
// the native modules does not reach: a name restriction matches that name only (the catalog
// functions take names as patterns), one index is asked for by a typed condition whatever its name
// holds, SQLite's unnamed foreign keys and its sequence table, the identifier quotes by server
// and by the profile's choice, the driver's types for dataset fields, and the request text the
// loader carries.

#include "CorvaneTestSupport.h"
#include "DBAADOObjects.h"
#include "DBACoreQueryManager.h"
#include "MetaIndex.h"
#include "QStringPrinter.h"
#include "uUnicode.h"

#include <QDir>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

class ADOMetadataTest : public ::testing::Test {
 protected:
  // A SQLite file made by the statements, connected as a generic source.
  TADODatabase* OpenSQLite(const QStringList& statements) {
    const TODBCTarget target = ODBCTarget("SQLite", FDir.path());
    TCorvaneConnection* connection = FSource.Connect(target, true);
    if (!connection) return nullptr;
    for (const QString& statement : statements) connection->ExecSQL(statement);
    return dynamic_cast<TADODatabase*>(FSource.GetDatabase());
  }
  static TMetaObjectList* Tables(TADODatabase* database) {
    return database->GetCurrentNameSpace()->FindChildMetaList(TADOTable::ClassRef());
  }
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetMetaItem(i)->GetName();
    return names;
  }

  QTemporaryDir FDir;
  CorvaneSource FSource;
};

}  // namespace

TEST_F(ADOMetadataTest, ANameRestrictionMatchesThatNameOnly) {
  TADODatabase* database = OpenSQLite({"CREATE TABLE A_B (X INTEGER)", "CREATE TABLE AXB (Y INTEGER, Z INTEGER)",
                                       "CREATE TABLE \"it's\" (Q INTEGER)"});
  ASSERT_NE(database, nullptr);
  auto* connection = database->GetCorvaneConnection();
  QStringList rows;
  ForEachSchemaRow(connection, {adSchemaColumns, {QString(), QString(), "A_B"}}, [&rows](const TCorvaneSchemaRow& row) {
    rows << row.value("TABLE_NAME").toString() + "." + row.value("COLUMN_NAME").toString();
  });
  EXPECT_EQ(rows, QStringList{"A_B.X"});

  TMetaObjectList* tables = Tables(database);
  tables->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(tables), (QStringList{"A_B", "AXB", "it's"}));
  // One table refreshed on its own reads its own row and columns only.
  auto* table = dynamic_cast<TADOTable*>(tables->FindObject("A_B"));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  EXPECT_EQ(Names(table->GetFields()), QStringList{"X"});
  auto* quoted = dynamic_cast<TADOTable*>(tables->FindObject("it's"));
  ASSERT_NE(quoted, nullptr);
  quoted->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  EXPECT_EQ(Names(quoted->GetFields()), QStringList{"Q"});
}

// A name holding the pattern characters or the drivers' escape character lists itself only: with
// the escape read as one, odbc_b\s stood for odbc_bs and MariaDB's driver listed none of its
// columns.
TEST(ADOPatternNames, ANameWithPatternCharactersMatchesItself) {
  for (const std::string driver : {"SQLite", "PostgreSQL", "MariaDB"}) {
    SCOPED_TRACE(driver);
    QTemporaryDir dir;
    const TODBCTarget target = ODBCTarget(driver, dir.path());
    if (target.ConnectionString.isEmpty()) continue;
    CorvaneSource source;
    TCorvaneConnection* connection = source.Connect(target);
    ASSERT_NE(connection, nullptr);
    const QChar q = driver == "MariaDB" ? u'`' : u'"';
    // Names of this run only: the server may be shared.
    const QString run = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QStringList names = {"odbc" + run + "_b\\s", "odbc" + run + "_bs", "odbc" + run + "_p%",
                               "odbc" + run + "_pq"};
    for (const QString& name : names) {
      connection->ExecSQL(QStringLiteral("drop table if exists %1%2%1").arg(q).arg(name));
      connection->ExecSQL(QStringLiteral("create table %1%2%1 (x integer)").arg(q).arg(name));
    }
    for (const QString& name : {names[0], names[2]}) {
      QStringList rows;
      ForEachSchemaRow(connection, {adSchemaColumns, {QString(), QString(), name}},
                       [&rows](const TCorvaneSchemaRow& row) { rows << row.value("TABLE_NAME").toString(); });
      EXPECT_EQ(rows, QStringList{name});
    }
    for (const QString& name : names)
      connection->ExecSQL(QStringLiteral("drop table %1%2%1").arg(q).arg(name));
  }
}

TEST_F(ADOMetadataTest, OneIndexIsAskedForByATypedConditionWhateverItsNameHolds) {
  TADODatabase* database =
      OpenSQLite({"CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT, B TEXT)", "CREATE INDEX \"ix'a\" ON T (A)",
                  "CREATE UNIQUE INDEX IX_B ON T (b)", "CREATE UNIQUE INDEX IX_ID ON T (id)"});
  ASSERT_NE(database, nullptr);
  TMetaObjectList* tables = Tables(database);
  tables->Refresh(rfList, TMetadataFilter());
  auto* table = dynamic_cast<TADOTable*>(tables->FindObject("T"));
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  // The unique index over exactly the key's column (in another letter case) repeats the key.
  EXPECT_EQ(table->GetPrimaryKeyNames(), QStringList{"ID"});
  EXPECT_EQ(Names(table->GetIndexes()), (QStringList{"IX_B", "ix'a"}));

  auto* index = dynamic_cast<TADOIndex*>(table->GetIndexes()->FindObject("ix'a"));
  ASSERT_NE(index, nullptr);
  std::unique_ptr<TDBACoreQueryManager> manager = FSource.GetManager()->ClassMethods()->CreateQueryManager();
  QString text;
  manager->ClassMethods()->GetIndexesQuery(index, database, {}, 0, text);
  const TCorvaneSchemaRequest request = DecodeSchemaRequest(text);
  EXPECT_EQ(request.Schema, adSchemaIndexes);
  ASSERT_EQ(request.Conditions.size(), 1u);
  EXPECT_EQ(request.Conditions[0].Values, QStringList{"ix'a"});
  index->Refresh();
  EXPECT_FALSE(index->IsUnique());
  EXPECT_EQ(Names(index->GetColumns()), QStringList{"A"});
}

TEST_F(ADOMetadataTest, SQLiteKeysAreNamedByTheirTablesAndItsSequenceTableIsSystem) {
  TADODatabase* database = OpenSQLite({
      "CREATE TABLE PARENT (ID INTEGER PRIMARY KEY AUTOINCREMENT)",
      "CREATE TABLE OTHER (K TEXT PRIMARY KEY)",
      "CREATE TABLE CHILD (ID INTEGER PRIMARY KEY, P INTEGER REFERENCES PARENT (ID) ON DELETE CASCADE, "
      "O TEXT REFERENCES OTHER (K))",
      "INSERT INTO PARENT DEFAULT VALUES",
  });
  ASSERT_NE(database, nullptr);
  database->SetShowSysObjects(true);
  TMetaObjectList* tables = Tables(database);
  tables->Refresh(rfRows, TMetadataFilter());
  ASSERT_NE(tables->FindObject("sqlite_sequence"), nullptr);
  EXPECT_TRUE(tables->FindObject("sqlite_sequence")->IsSystem());
  EXPECT_FALSE(tables->FindObject("PARENT")->IsSystem());

  tables->RefreshItemsChildren(rfRows | rfChildren, TADOForeignKey::ClassRef(), {}, TMetadataFilter());
  tables->RefreshItemsChildren(rfRows | rfGrandChildren, TADOForeignKeyPart::ClassRef(), TADOForeignKey::ClassRef(),
                               TMetadataFilter());
  auto* child = dynamic_cast<TADOTable*>(tables->FindObject("CHILD"));
  ASSERT_NE(child, nullptr);
  QStringList keys;
  for (int i = 0; i < child->GetForeignKeys()->GetCount(); ++i) {
    auto* key = static_cast<TMetaForeignKey*>(child->GetForeignKeys()->GetMetaItem(i));
    QString columns, referenced;
    key->GetColumnNamesText(false, columns);
    key->GetForeignColumnNamesText(false, referenced);
    keys << key->GetName() + ": " + columns + " -> " + key->GetForeignTableName() + "(" + referenced + ") " +
                key->GetDeleteRuleText();
  }
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"fk_OTHER_CHILD: O -> OTHER(K) NO ACTION", "fk_PARENT_CHILD: P -> PARENT(ID) CASCADE"}));
}

TEST_F(ADOMetadataTest, QuotesFollowTheServerOrTheProfilesChoice) {
  TADODatabase* database = OpenSQLite({});
  ASSERT_NE(database, nullptr);
  // Automatic: every name is quoted, so that a case-sensitive source gets it exactly; a name in
  // quote characters is a name of its own, not one already quoted.
  EXPECT_EQ(database->QuoteIdentifier("Items"), "\"Items\"");
  EXPECT_EQ(database->QuoteIdentifier("\"Items\""), "\"\"\"Items\"\"\"");
  database->AutoQuotes = false;
  database->OpenQuote = QChar();
  database->CloseQuote = QChar();
  database->ApplyQuotes();
  EXPECT_EQ(database->QuoteIdentifier("Order Lines"), "Order Lines");
  database->OpenQuote = u'[';
  database->CloseQuote = u']';
  database->ApplyQuotes();
  EXPECT_EQ(database->QuoteIdentifier("a]b"), "[a]]b]");
  EXPECT_EQ(database->QuoteIdentifier("[a]"), "[[a]]]");
  QString terminator;
  database->GetStatementTerminator(terminator);
  EXPECT_EQ(terminator, ";");
}

TEST_F(ADOMetadataTest, TypeNamesAreTheDriversAndTheAliasIsTheDatabaseName) {
  TADODatabase* database = OpenSQLite({});
  ASSERT_NE(database, nullptr);
  TWideStringList names;
  database->GetDataTypeNames(&names);
  QStringList list;
  for (int i = 0; i < names.GetCount(); ++i) list << names.Get(i).toLower();
  EXPECT_TRUE(list.contains("integer") && list.contains("varchar")) << list.join(',').toStdString();
  // A column built from a dataset field takes the driver's type of the field's kind and size.
  TADOField column;
  const auto typeFor = [database, &column](TField&& field, int size) {
    field.SetSize(size);
    QString name;
    column.FieldMethods()->GetTypeNameForDatasetField(database, &field, name);
    return name.toLower();
  };
  EXPECT_EQ(typeFor(TIntegerField("n"), 0), "integer");
  EXPECT_EQ(typeFor(TStringField("s"), 20), "varchar");
  EXPECT_EQ(typeFor(TVariantField("v"), 0), "<unknown>");
  QString none;
  column.FieldMethods()->GetTypeNameForDatasetField(nullptr, nullptr, none);
  EXPECT_EQ(none, "<Unknown>");
  std::unique_ptr<TDatabaseAliasBuilder> builder(
      FSource.GetManager()->ClassMethods()->GetDatabaseAliasBuilderClass().Create(database->GetConnectionOptions()));
  QString templ;
  builder->GetTemplate(templ);
  EXPECT_EQ(templ, "%DATABASE_NAME%");
}

TEST_F(ADOMetadataTest, MariaDBNamesAreQuotedWithBackticks) {
  const TODBCTarget target = ODBCTarget("MariaDB", FDir.path());
  ODBC_REQUIRE_TARGET(target);
  ASSERT_NE(FSource.Connect(target, true), nullptr);
  auto* database = dynamic_cast<TADODatabase*>(FSource.GetDatabase());
  ASSERT_NE(database, nullptr);
  EXPECT_FALSE(database->HasNameSpaces());
  EXPECT_TRUE(database->LowerCaseNewNames());
  EXPECT_EQ(database->QuoteIdentifier("a`b"), "`a``b`");
  // The provider properties the driver told, its password never among them.
  QStringList names = Names(database->GetProviderProperties());
  EXPECT_TRUE(names.contains("DBMS Name"));
  for (int i = 0; i < database->GetProviderProperties()->GetCount(); ++i) {
    auto* property = static_cast<TADOProviderProperty*>(database->GetProviderProperties()->GetMetaItem(i));
    if (!target.Password.isEmpty()) {
      EXPECT_FALSE(property->Value.contains(target.Password)) << property->GetName().toStdString();
    }
  }
}

TEST(ADOSchemaRequest, TheRequestTextRoundTripsAndNothingElseReadsAsOne) {
  TCorvaneSchemaRequest request(adSchemaTables, {QString(), "sales", "it's \"x\"", QString()});
  request.Conditions.push_back({"TABLE_TYPE", {"TABLE", "SYSTEM TABLE"}, false});
  request.Conditions.push_back({"INDEX_NAME", {}, true});
  request.Sort = {"TABLE_NAME", "ORDINAL_POSITION"};
  EXPECT_EQ(DecodeSchemaRequest(EncodeSchemaRequest(request)), request);
  EXPECT_THROW(DecodeSchemaRequest("SELECT * FROM T"), EConvertError);
  EXPECT_THROW(DecodeSchemaRequest("{\"restrictions\": []}"), EConvertError);
}
