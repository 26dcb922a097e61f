// MS SQL columns, their data types, defaults and rules: the rows of a recorded 2008 R2 catalog
// loaded through the engine's dataset interface, the column definitions and the ALTER TABLE
// statements of each kind of change (golden texts, cut at GO and classified by the module's
// statement parser), and the foreign-key type check.

#include "DBAMsSQLConnection.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLConstraints.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLForeignKeyChecker.h"
#include "MsSQLHost.h"
#include "uException.h"
#include "uMsSQLConnectionOptions.h"
#include "uVersion.h"

#include <gtest/gtest.h>

namespace {

// Every statement of the script, with its operation, as the module's statement parser cuts and
// classifies it; fails the test for a statement it cannot classify.
QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    QString operation;
    parser.GetStatement(i)->GetOperation(operation);
    // An expectation that does not stop the loop: the list keeps one entry for each statement even
    // after a failure, so the caller's comparison still shows where the operations differ.
    EXPECT_FALSE(operation.isEmpty()) << "statement " << i << " of:\n" << script.toStdString();
    operations << operation;
  }
  return operations;
}

// Builds the expected script: a line break and GO after each statement, a blank line between
// statements and nothing after the last GO. Statements A and B give "A\r\nGO\r\n\r\nB\r\nGO". The
// comparisons are of whole texts, so a difference in line ends alone fails a test.
QString Go(std::initializer_list<const char*> statements) {
  QStringList list;
  for (const char* statement : statements) list << QString::fromUtf8(statement) + QStringLiteral("\r\nGO");
  return list.join(QStringLiteral("\r\n\r\n"));
}

// A database with one schema, dbo, and one table, orders, both marked as existing. Tests add
// columns and indexes with the helpers below and compare the scripts that these produce, with no
// server unless the test connects to a recorded one.
class MsColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the first object is made and cleared in TearDown after the last is gone, so the
    // manager is current for the whole life of the database tree.
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    // Version 10.50 is 2008 R2. Some tests lower it later, because type texts and privileges
    // depend on the version of the database's host.
    Db->GetHost()->SetServerVersion(PackServerVersion(10, 50, 0, 0));
    // The collation that columns are measured against: among the catalog rows the definition of
    // note names no collation, while that of code does because its own is a different one.
    Db->Settings().Collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    auto* schema = static_cast<TMetaObject*>(Db->GetNameSpaces()->AddNew());
    Schema = schema;
    schema->SetObjectName(QStringLiteral("dbo"));
    schema->SetNew(false);
    // The list is looked up by the class that the manager names for tables, so AddNew makes the
    // module's own kind of table.
    TMetaObjectList* tables = schema->FindChildMetaList(Manager->ClassMethods()->GetTableClass());
    ASSERT_NE(tables, nullptr);
    Table = dynamic_cast<TMetaTable*>(static_cast<TVGObject*>(tables->AddNew()));
    ASSERT_NE(Table, nullptr);
    Table->SetObjectName(QStringLiteral("orders"));
    // Must come before the helpers are used: Column and Index add to the field and index lists of
    // this table.
    Table->CreateChildLists();
    Table->SetNew(false);
  }
  void TearDown() override {
    // The options go first because they were made for an index that belongs to the table, and the
    // table goes with the database on the next line.
    PrimaryOptions.reset();
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // A column of the table as loaded: existing, no pending change.
  TMsField* Column(const QString& name, const QString& type, qint32 size = 0, qint32 scale = 0) {
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
    EXPECT_NE(field, nullptr);
    field->SetObjectName(name);
    field->SetDataTypeName(type);
    field->SetSize(size);
    // The object's precision is the number of digits after the point: a decimal with size 18 and
    // scale 2 is written decimal(18,2).
    field->SetPrecision(scale);
    field->SetNew(false);
    // Comes after the setters. Otherwise the values just given would still be pending and would
    // turn up in the ALTER script of a column that is meant to be unchanged.
    field->ClearChanges();
    field->StoreOriginalState();
    return field;
  }
  // Columns are given by name alone and need not exist as fields: the ALTER tests make an index on
  // a before column a, and one on x without any such field. Order counts, since it is the order in
  // the CREATE INDEX text.
  TMsIndex* Index(const QString& name, std::initializer_list<const char*> columns, bool primary = false,
                  bool clustered = false) {
    auto* index = dynamic_cast<TMsIndex*>(static_cast<TVGObject*>(Table->GetIndexes()->AddNew()));
    EXPECT_NE(index, nullptr);
    index->SetObjectName(name);
    for (const char* column : columns) index->GetColumns()->AddPart(QString::fromLatin1(column));
    index->SetPrimary(primary);
    index->SetClustered(clustered);
    index->SetNew(false);
    index->ClearChanges();
    return index;
  }
  // The text that follows the column's name in a table definition, without the name itself, such
  // as "varchar(10) NOT NULL".
  static QString Definition(TMetaField* field) {
    QString text;
    field->GetColumnDefinition(text);
    return text;
  }
  // The script for the changes pending on the object. It does not clear them, so a test that goes
  // on with the same column calls ClearChanges between two steps.
  static QString Alter(TMetaObject* field) {
    QString text;
    field->GetAlterScript(text);
    return text;
  }

  // Declared first and therefore destroyed last, after every member that holds objects made
  // through it.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  // The one owner of the tree. Db, Schema and Table below are plain pointers into it and are not
  // valid after TearDown resets it.
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TMetaObject* Schema = nullptr;
  TMetaTable* Table = nullptr;
  TOwned<TCommonConstraint> PrimaryOptions;
};

// The column query's shape on 2005 and later (its aliases), answered from the recorded catalog.
const QString kColumnsQuery = QStringLiteral(
    "SELECT COLUMNS.[name] AS name, COLUMNS.is_identity AS is_identity, COLUMNS.is_computed AS is_computed, "
    "USER_TYPES.[name] AS typename, COLUMNS.[precision] AS size, COLUMNS.[scale] AS prec, "
    "COLUMNS.[max_length] AS length, COLUMNS.is_nullable AS is_nullable, COLUMNS.is_replicated, "
    "COLUMNS.is_rowguidcol, COLUMNS.collation_name, RULES.[name] AS rule_name, RULE_SCHEMAS.[name] AS "
    "rule_schema, "
    "DEFAULT_OBJECTS.[name] AS default_name, DEFAULT_SCHEMAS.[name] AS default_schema, "
    "DEFAULT_OBJECTS.parent_object_id AS default_parent_object_id, DEFAULT_CONSTRS.[definition] AS "
    "default_value, "
    "DEFAULT_CONSTRS.is_system_named AS is_system_named, COLUMNS.is_xml_document AS is_xml_document, "
    "COMPUTED_COLUMNS.[definition] AS column_formula, COMPUTED_COLUMNS.is_persisted AS is_persisted, "
    "(CASE WHEN KEYS.index_id IS NULL THEN CAST(0 AS bit) ELSE CAST(1 AS bit) END) AS is_primary_key, "
    "(CASE (DEFAULT_OBJECTS.parent_object_id) WHEN 0 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END) AS "
    "use_default_object FROM sys.columns COLUMNS ... WHERE (SCHEMAS.[name] = N'dbo') AND (TABLES.[name] = "
    "N'orders') ORDER BY COLUMNS.column_id");

// The same rows from the fixture; the two CASE columns are evaluated as the server would.
TRecordedResult CatalogRows() {
  TRecordedResult result =
      TRecordedFixture::Get(QStringLiteral("mssql/columns.sql"))
          .Select(QStringLiteral(
              "SELECT c.name AS name, c.is_identity AS is_identity, c.is_computed AS is_computed, "
              "ut.name AS typename, c.precision AS size, c.scale AS prec, c.max_length AS length, "
              "c.is_nullable AS is_nullable, c.is_replicated AS is_replicated, "
              "c.is_rowguidcol AS is_rowguidcol, c.collation_name AS collation_name, "
              "ro.name AS rule_name, rs.name AS rule_schema, d.name AS default_name, "
              "ds.name AS default_schema, d.parent_object_id AS default_parent_object_id, "
              "dc.definition AS default_value, dc.is_system_named AS is_system_named, "
              "c.is_xml_document AS is_xml_document, cc.definition AS column_formula, "
              "cc.is_persisted AS is_persisted, k.index_id AS is_primary_key "
              "FROM columns c JOIN types ut ON ut.user_type_id = c.user_type_id "
              "LEFT JOIN objects ro ON ro.object_id = c.rule_object_id "
              "LEFT JOIN schemas rs ON rs.schema_id = ro.schema_id "
              "LEFT JOIN objects d ON d.object_id = c.default_object_id "
              "LEFT JOIN schemas ds ON ds.schema_id = d.schema_id "
              "LEFT JOIN default_constraints dc ON dc.object_id = c.default_object_id "
              "AND dc.parent_column_id = c.column_id "
              "LEFT JOIN computed_columns cc ON cc.object_id = c.object_id AND cc.column_id = c.column_id "
              "LEFT JOIN (SELECT ic.object_id, ic.index_id, ic.column_id FROM index_columns ic "
              "JOIN indexes i ON i.object_id = ic.object_id AND i.index_id = ic.index_id "
              "WHERE i.is_primary_key = 1) k ON k.object_id = c.object_id AND k.column_id = c.column_id "
              "WHERE c.object_id = 245575913 ORDER BY c.column_id"));
  // The recorded select gives is_primary_key as an index id or null and has no use_default_object.
  // This step supplies what the two CASE expressions of the query mean: the key flag is 1 where an
  // index id is present, and the default is a bound object where its parent id is 0.
  MsEvaluateColumnFlags(result);
  return result;
}

}  // namespace

TEST_F(MsColumns, CatalogRowsOfEachTypeFamily) {
  TRecordedServer server({sMsDefaultDriver});
  const TRecordedResult rows = CatalogRows();
  // The answer is registered under the same constant that SetSQL receives below, so the question
  // and its answer cannot drift apart.
  server.On(kColumnsQuery).Returns(rows.Columns, rows.Rows);
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(kColumnsQuery);
  query->Open();
  for (; !query->GetEof(); query->Next()) {
    auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
    ASSERT_NE(field, nullptr);
    // Reads the row the query stands on and does not move it; the loop's Next does. The field is
    // then marked as existing and unchanged, as after a normal load.
    field->LoadFromQuery(query.get(), rfRows);
    field->SetNew(false);
    field->ClearChanges();
  }
  // Closed before the checks, so the definitions below have to come from the loaded objects alone.
  connection->Disconnect();

  // One case for each row, in column_id order. Length is the storage in bytes and Size the
  // declared number: nchar(10) has 20 and 10, decimal(10,2) has 9 and 10. A type declared without
  // a number has size 0. For datetime2 the size is the digits of the second; 7 is the server's
  // default and is not written.
  struct TCase {
    const char* Name;
    const char* Definition;
    int Length;
    int Size;
    bool Max;
  } const cases[] = {
      // A key column is NOT NULL by being the key.
      {"id", "int PRIMARY KEY IDENTITY(1, 1)", 4, 0, false},
      // (max): length -1, no size; the database's own collation as loaded is not written.
      {"note", "nvarchar(max)", -1, 0, true},
      // Two bytes a character; another collation is written.
      {"code", "nchar(10) COLLATE Latin1_General_BIN2 NOT NULL", 20, 10, false},
      {"status", "varchar(10) NOT NULL CONSTRAINT [DF_orders_status] DEFAULT 'new'", 10, 10, false},
      // A bound default object has no inline clause: it is bound after the table is made.
      {"price", "decimal(10,2)", 9, 10, false},
      {"qty", "int", 4, 0, false},
      {"total", "AS [price]*[qty] PERSISTED", 9, 18, false},
      {"ratio", "real", 4, 0, false},
      {"version", "timestamp NOT NULL", 8, 0, false},
      {"shipped", "datetime2", 8, 7, false},
      // A constraint the server named is written without a name.
      {"created", "datetime NOT NULL DEFAULT getdate()", 8, 0, false},
  };
  // Stops the test on a difference, because the loop uses the field's index for the array too and
  // would read past its end if there were more fields than cases.
  ASSERT_EQ(Table->GetFields()->GetCount(), int(std::size(cases)));
  for (int i = 0; i < Table->GetFields()->GetCount(); ++i) {
    auto* field = dynamic_cast<TMsField*>(Table->GetFields()->GetMetaItem(i));
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(field->GetName(), QLatin1String(cases[i].Name));
    EXPECT_EQ(Definition(field).toStdString(), cases[i].Definition);
    EXPECT_EQ(field->GetMsDataType()->GetLength(), cases[i].Length);
    EXPECT_EQ(field->GetMsDataType()->GetSize(), cases[i].Size);
    EXPECT_EQ(field->GetMsDataType()->GetMaxSizeFlag(), cases[i].Max);
  }
  TMetaFields* fields = static_cast<TMetaFields*>(Table->GetFields());
  // Indexes count from 0 in catalog order: 4 is price, 5 qty, 7 ratio and 8 version. A column
  // added to the fixture before one of these shifts the numbers.
  auto* price = dynamic_cast<TMsField*>(fields->GetField(4));
  EXPECT_EQ(price->GetDefaultProperty()->GetBoundDefaultName(), "dbo.zero");
  EXPECT_EQ(price->GetPostCreateScript(),
            Go({"EXEC sp_bindefault N'[dbo].[zero]', N'[dbo].[orders].[price]'"}));
  auto* qty = dynamic_cast<TMsField*>(fields->GetField(5));
  EXPECT_EQ(qty->GetRuleName(), "dbo.positive");
  EXPECT_EQ(qty->GetPostCreateScript(),
            Go({"EXEC sp_bindrule N'[dbo].[positive]', N'[dbo].[orders].[qty]'"}));
  // REAL is the single-precision float; timestamp is a row version, compared as binary.
  TMetaDataType* ratio = fields->GetField(7)->GetDataType();
  EXPECT_TRUE(ratio->IsSinglePrecisionType());
  EXPECT_TRUE(ratio->IsFloatType());
  TMetaDataType* version = fields->GetField(8)->GetDataType();
  EXPECT_FALSE(version->IsDateTimeType());
  // The same kind that the transfer test below reads back as image, so a timestamp travels as
  // plain bytes and not as a date.
  EXPECT_EQ(version->GetTransferKind(), 11);
  // Decimals are exact, never floats.
  EXPECT_FALSE(price->GetDataType()->IsFloatType());
  // Kind 17 is read back as numeric in the transfer test, which keeps the digits exact on the way.
  EXPECT_EQ(price->GetDataType()->GetTransferKind(), 17);
}

TEST_F(MsColumns, DefinitionCases) {
  // A formula in any number of enclosing parentheses is kept without them.
  EXPECT_EQ(MsStripEnclosingParentheses("((a+b))"), "a+b");
  // The first parenthesis closes before the end, so the outer two are not a pair. Taking them off
  // would leave "a)+(b".
  EXPECT_EQ(MsStripEnclosingParentheses("(a)+(b)"), "(a)+(b)");
  // The parenthesis between the quotes is text and must not count as a closing one. Only the outer
  // pair goes.
  EXPECT_EQ(MsStripEnclosingParentheses("(')')"), "')'");
  // The column has the type int, yet its definition is the formula alone: a computed column takes
  // its type from the expression.
  TMsField* computed = Column("c", "int");
  computed->SetFormula(MsStripEnclosingParentheses("((a+b))"));
  EXPECT_EQ(Definition(computed), "AS a+b");

  // IDENTITY only where the type can carry it.
  TMsField* text = Column("t", "varchar", 20);
  text->SetAutoIncrement(true);
  EXPECT_EQ(Definition(text), "varchar(20)");
  // Taken back so that no column of the table has the flag when the identity check of the next
  // column is made.
  text->SetAutoIncrement(false);
  TMsField* number = Column("n", "decimal", 10, 0);
  // The answer depends on the table as well as on the type: it is true here, and false for the int
  // column below once this one is the identity, since a table can have one identity column at
  // most.
  EXPECT_TRUE(number->GetMsDataType()->CanBeIdentity()) << "the table has no identity column yet";
  number->SetAutoIncrement(true);
  number->SetIdentitySeed(100);
  number->SetIdentityIncrement(5);
  number->SetNotForReplication(true);
  // A scale of 0 is left out, so size 10 gives decimal(10). The seed comes before the increment.
  EXPECT_EQ(Definition(number), "decimal(10) IDENTITY(100, 5) NOT FOR REPLICATION");
  TMsField* other = Column("o", "int");
  EXPECT_FALSE(other->GetMsDataType()->CanBeIdentity()) << "another column is the identity";

  // Numbers equal to the type's default are not written: varchar with 1, decimal with 18 and 0,
  // datetime2 with 7. With size 10 and scale 0 only the scale is dropped. A cursor is lowered in
  // case and gets the words that a cursor parameter needs.
  struct TTypeCase {
    const char* Name;
    int Size, Scale;
    const char* Text;
  } const types[] = {{"varchar", 50, 0, "varchar(50)"},   {"varchar", 1, 0, "varchar"},
                     {"decimal", 18, 2, "decimal(18,2)"}, {"decimal", 10, 0, "decimal(10)"},
                     {"decimal", 18, 0, "decimal"},       {"datetime2", 7, 0, "datetime2"},
                     {"float", 24, 0, "float(24)"},       {"CURSOR", 0, 0, "cursor VARYING OUT"}};
  for (const TTypeCase& c : types) {
    // The same name serves for each case because the type text does not contain it.
    TMsField* field = Column(QStringLiteral("x"), QLatin1String(c.Name), c.Size, c.Scale);
    QString text;
    field->GetDataType()->GetTypeText(text);
    EXPECT_EQ(text, QLatin1String(c.Text)) << c.Name << " " << c.Size << "," << c.Scale;
  }
  TMsField* xml = Column("doc", "xml");
  // The flag chooses the word before the collection: DOCUMENT when set, CONTENT when not, as the
  // version test below shows.
  xml->GetMsDataType()->SetXmlDocument(true);
  xml->GetMsDataType()->SetXmlSchemaCollection("dbo.sc");
  QString xmlText;
  xml->GetDataType()->GetTypeText(xmlText);
  EXPECT_EQ(xmlText, "xml(DOCUMENT dbo.sc)");
}

TEST_F(MsColumns, AlterScripts) {
  // Only the nullability: one ALTER COLUMN, no index statements.
  Index("IX_a", {"a"});
  TMsField* a = Column("a", "int");
  a->SetNotNull(true);
  EXPECT_EQ(Alter(a), Go({"ALTER TABLE dbo.orders\r\n  ALTER COLUMN [a] int NOT NULL"}));
  // Makes NOT NULL the column's current state, so that the step back to nullable is a change of
  // its own.
  a->ClearChanges();
  a->SetNotNull(false);
  // NULL is written out because the nullability is what changes. The collation script below leaves
  // it out.
  EXPECT_EQ(Alter(a), Go({"ALTER TABLE dbo.orders\r\n  ALTER COLUMN [a] int NULL"}));

  // A collation change on an indexed column: its non-key indexes go first and come back last, the
  // last one first; the key stays.
  Index("PK_orders", {"id"}, true, true);
  Index("IX_b1", {"b"});
  // Column b is second in this index, which shows that its place does not matter: an index that
  // uses the column anywhere is dropped and made again, while IX_a on another column stays.
  Index("IX_b2", {"x", "b"});
  TMsField* b = Column("b", "varchar", 20);
  b->GetMsDataType()->SetCollation("Latin1_General_BIN2");
  EXPECT_TRUE(b->HasChangeDetail(112));
  const QString script = Alter(b);
  const QStringList parts = script.split(QStringLiteral("\r\nGO"), Qt::SkipEmptyParts);
  // SQL Server refuses to change the collation of a column while an index uses it, so the drops
  // have to stand before the ALTER and the creates after it.
  EXPECT_EQ(script,
            Go({"DROP INDEX IX_b1 ON dbo.orders", "DROP INDEX IX_b2 ON dbo.orders",
                "ALTER TABLE dbo.orders\r\n  ALTER COLUMN [b] varchar(20) COLLATE Latin1_General_BIN2",
                "CREATE INDEX IX_b2\r\n  ON dbo.orders\r\n  (x, b)",
                "CREATE INDEX IX_b1\r\n  ON dbo.orders\r\n  (b)"}));
  EXPECT_EQ(Classified(script), (QStringList{"Drop", "Drop", "Alter", "Create", "Create"}));
}

TEST_F(MsColumns, PrimaryKeyOfATableWithoutOne) {
  TMsField* id = Column("id", "int");
  id->SetPrimaryKey(true);
  // The column becomes NOT NULL first because a primary key cannot be added on a nullable column.
  // The key has no name here, so the server chooses one.
  EXPECT_EQ(Alter(id), Go({"ALTER TABLE dbo.orders\r\n  ALTER COLUMN [id] int NOT NULL",
                           "ALTER TABLE dbo.orders\r\n  ADD PRIMARY KEY ([id])"}));
  // Another index is clustered: the key cannot be.
  Index("IX_cl", {"other"}, false, true);
  // The key is still pending, so the script is made again from the same change. A table can have
  // one clustered index, and a key without the word would ask to be clustered by default.
  EXPECT_TRUE(Alter(id).endsWith("ADD PRIMARY KEY NONCLUSTERED ([id])\r\nGO"));
}

TEST_F(MsColumns, DefaultsAndRules) {
  // A named constraint becomes a bound default object: the old constraint goes first, the
  // binding comes last.
  TMsField* status = Column("status", "varchar", 10);
  // The arguments are the bound default object, the constraint's name and the value. An empty one
  // means that the column has none.
  status->SetDefault({}, "DF_orders_status", "('new')");
  // Keeps the constraint as the old state. Its name is needed later for DROP CONSTRAINT, when the
  // current values no longer hold it.
  status->GetDefaultProperty()->SaveOriginalValues();
  status->GetDefaultProperty()->ClearModified(false);
  status->ClearChanges();
  // The catalog stores the value in parentheses; they are stripped as for a formula, so ('new') is
  // read as 'new'.
  EXPECT_EQ(status->GetDefaultProperty()->GetValueText(), "'new'");
  status->SetDefault("dbo.fallback", {}, {});
  // A second change in the same script, to show that the ALTER COLUMN stands between removing the
  // old default and binding the new one.
  status->SetNotNull(true);
  const QString script = Alter(status);
  EXPECT_EQ(script, Go({"ALTER TABLE dbo.orders\r\n  DROP CONSTRAINT [DF_orders_status]",
                        "ALTER TABLE dbo.orders\r\n  ALTER COLUMN [status] varchar(10) NOT NULL",
                        "EXEC sp_bindefault N'[dbo].[fallback]', N'[dbo].[orders].[status]'"}));
  EXPECT_EQ(Classified(script), (QStringList{"Alter", "Alter", "Exec"}));

  // Editing only the value of a named constraint keeps its name.
  TMsField* code = Column("code", "int");
  code->SetDefault({}, "DF_code", "(0)");
  code->GetDefaultProperty()->SaveOriginalValues();
  code->GetDefaultProperty()->ClearModified(false);
  code->ClearChanges();
  code->SetDefaultValue("1");
  // SQL Server cannot alter a default constraint in place, so a change from 0 to 1 is a drop and
  // an add under the same name.
  EXPECT_EQ(Alter(code), Go({"ALTER TABLE dbo.orders\r\n  DROP CONSTRAINT [DF_code]",
                             "ALTER TABLE dbo.orders\r\n  ADD CONSTRAINT [DF_code] DEFAULT 1 FOR [code]"}));
  // A default is one kind: a bound default and a value together are refused.
  EXPECT_THROW(code->SetDefault("dbo.d", {}, "1"), Exception);

  // A rule changes: the old one is unbound, the new one bound.
  TMsField* qty = Column("qty", "int");
  // Puts the name in as loaded from the server. SetRuleName on the next line is then the change,
  // and the script knows that there is an old rule to unbind.
  qty->GetRuleReference()->LoadRuleName("dbo.positive");
  qty->SetRuleName("dbo.small");
  EXPECT_EQ(Alter(qty), Go({"EXEC sp_unbindrule N'[dbo].[orders].[qty]'",
                            "EXEC sp_bindrule N'[dbo].[small]', N'[dbo].[orders].[qty]'"}));

  // The stored texts of default and rule objects.
  EXPECT_EQ(MsDefaultValueOfDefinition("CREATE DEFAULT d AS 'a'"), "'a'");
  // Three false matches in one text: the name in brackets, the comment and the string each contain
  // the word. The value starts after the AS that stands outside them, and the blanks and line
  // breaks around it are trimmed.
  EXPECT_EQ(MsDefaultValueOfDefinition("CREATE DEFAULT [as] /* AS */ AS\r\n\r\n  'Has AS'\r\n"), "'Has AS'");
  EXPECT_EQ(MsRuleConditionOfDefinition("CREATE RULE r\r\nAS\r\n  @v > 0"), "@v > 0");
  // Caught by hand because the message is checked too. The word follows a parenthesis directly
  // here and is not taken as the start of the condition.
  try {
    MsRuleConditionOfDefinition("CREATE RULE r(AS @v > 0)");
    ADD_FAILURE() << "no blank before AS";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown rule definition!");
  }
  EXPECT_THROW(MsDefaultValueOfDefinition("CREATE DEFAULT d"), Exception);
}

TEST_F(MsColumns, NamesThatNeedQuotingStayOneName) {
  // A bracket and an apostrophe in the names test both levels of quoting. Inside brackets a
  // closing bracket is doubled; inside a string literal an apostrophe is doubled as well.
  Table->SetObjectName(QStringLiteral("or]d'ers"));
  TMsField* odd = Column("a]b'c", "int");
  // Marks the column as new, so its definition is a complete ADD with the default inline and the
  // rule bound in a statement after it.
  odd->SetNew(true);
  odd->SetDefault({}, "DF_a]b'c", "0");
  odd->SetRuleName("dbo.r]'");
  // Brackets alone are used here, so the apostrophe stays single: a]b'c becomes [a]]b'c].
  EXPECT_EQ(dynamic_cast<TMsFields*>(Table->GetFields())->GetNamesText(), "[a]]b'c]");
  QString add;
  odd->GetDefinition(add);
  EXPECT_TRUE(add.contains("ADD [a]]b'c] int CONSTRAINT [DF_a]]b'c] DEFAULT 0")) << add.toStdString();
  // The bracketed name stands inside a string, so both levels apply. The rule r]' becomes [r]]']
  // first and then [r]]''] within the quotes.
  EXPECT_TRUE(add.contains("EXEC sp_bindrule N'[dbo].[r]]'']', N'[dbo].[or]]d''ers].[a]]b''c]'"))
      << add.toStdString();
  // As saved: the default and the rule are the column's own now.
  odd->SetNew(false);
  odd->ClearChanges();
  QString drop;
  odd->GetDropScript(drop, false);
  EXPECT_TRUE(drop.contains("DROP COLUMN [a]]b'c]"));
  for (const QString& script : {add, drop}) {
    const QStringList operations = Classified(script);
    EXPECT_FALSE(operations.isEmpty());
  }
  // The default constraint and the rule have to go before the column, because the server refuses
  // to drop a column that still has either. Hence two statements before the DROP COLUMN.
  EXPECT_EQ(Classified(drop), (QStringList{"Alter", "Exec", "Alter"}));
}

// A table that keeps foreign keys (the module's table kind comes with the tables).
class TKeyedTable : public TMetaTable {
  // Gives the class its ClassRef, through which the test creates the table.
  VG_OBJECT(TKeyedTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  // The test asserts that the table has a list of foreign keys before it adds one, and that rests
  // on this answer.
  bool SupportsForeignKeys() override { return true; }
};

TEST_F(MsColumns, ForeignKeyColumnsMustHaveTheSameType) {
  // Made directly with the schema as parent and owned by this test, since adding through the
  // schema's list would give the manager's table class instead of this one.
  TOwned<TKeyedTable> orders(static_cast<TKeyedTable*>(TKeyedTable::ClassRef()->Create(Schema)));
  orders->SetObjectName("orders2");
  orders->CreateChildLists();
  auto* small = dynamic_cast<TMsField*>(static_cast<TVGObject*>(orders->GetFields()->AddNew()));
  small->SetObjectName("customer_id");
  small->SetDataTypeName("int");
  auto* customers = dynamic_cast<TMetaTable*>(
      static_cast<TVGObject*>(Schema->FindChildMetaList(Manager->ClassMethods()->GetTableClass())->AddNew()));
  ASSERT_NE(customers, nullptr);
  customers->SetObjectName("customers");
  customers->CreateChildLists();
  auto* id = dynamic_cast<TMsField*>(static_cast<TVGObject*>(customers->GetFields()->AddNew()));
  id->SetObjectName("id");
  id->SetDataTypeName("bigint");
  ASSERT_NE(orders->GetForeignKeys(), nullptr);
  auto* key = static_cast<TMetaForeignKey*>(orders->GetForeignKeys()->AddNew());
  key->SetObjectName("FK_orders_customers");
  key->SetForeignTable(customers);
  // The referencing column comes first, then the column of the foreign table.
  key->AddPart("customer_id", "id");
  TMsSQLForeignKeyChecker checker(key);
  QStringList reported;
  // The lambda captures nothing; the list reaches it through the data pointer given beside it.
  // Messages are appended, so the list is cleared before the second check.
  checker.SetOnIncompatible(TForeignKeyIncompatibleEvent(
      [](void* data, TCoreObject*, const QString& message) { *static_cast<QStringList*>(data) << message; },
      &reported));
  EXPECT_FALSE(checker.Check());
  EXPECT_EQ(
      reported,
      QStringList{"Column id is not the same data type as referencing column customer_id in foreign key"});
  // The same checker is asked again after the type changes, so it must compare the columns as they
  // are at the time of the call.
  id->SetDataTypeName("int");
  reported.clear();
  EXPECT_TRUE(checker.Check());
  EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MsColumns, ConstraintOptions) {
  TMsIndex* primary = Index("PK_orders", {"id"}, true, false);
  auto* options = dynamic_cast<TMsConstraint*>(MakeConstraintFor(primary, PrimaryOptions));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(dynamic_cast<TMsWithCheckConstraint*>(options), nullptr) << "an index checks no existing rows";
  QString kind;
  options->GetKindClause(kind);
  EXPECT_EQ(kind, "NONCLUSTERED") << "a primary key that is not clustered says so";
  TMsIndex* clustered = Index("IX_when", {"created"}, false, true);
  TOwned<TCommonConstraint> clusteredOptions;
  // The text still holds NONCLUSTERED from the call above; the exact comparison shows that the
  // clause replaces it and is not appended.
  MakeConstraintFor(clustered, clusteredOptions)->GetKindClause(kind);
  EXPECT_EQ(kind, "CLUSTERED");

  // The check has the table as its parent but is not added to a list of it, so the owner on the
  // next line has to release it.
  auto* check = static_cast<TMetaCheck*>(TMetaCheck::ClassRef()->Create(Table));
  TOwned<TMetaCheck> ownedCheck(check);
  TOwned<TCommonConstraint> checkOptions;
  auto* withCheck = dynamic_cast<TMsWithCheckConstraint*>(MakeConstraintFor(check, checkOptions));
  ASSERT_NE(withCheck, nullptr);
  QString modifier;
  withCheck->GetModifier(modifier);
  // Checking the existing rows is the server's default for a new constraint and needs no words.
  // Only switching it off is written.
  EXPECT_EQ(modifier, "");
  withCheck->SetWithCheck(false);
  withCheck->GetModifier(modifier);
  EXPECT_EQ(modifier, "WITH NOCHECK");
}

TEST_F(MsColumns, RevertRestoresTheColumnsOwnValues) {
  TMsField* status = Column("status", "varchar", 10);
  status->SetDefault({}, "DF_orders_status", "('new')");
  status->SetRuleName("dbo.positive");
  status->SetRowGuidCol(true);
  status->ClearChanges();
  // Taken while the constraint, the rule and the flag are set. The three changes after it cover a
  // value replaced, a value emptied and a flag cleared.
  std::unique_ptr<TVGObjectKeeper> kept = status->CreateKeeper();
  status->SetDefault("dbo.zero", {}, {});
  status->SetRuleName({});
  status->SetRowGuidCol(false);
  status->LoadFromKeeper(kept.get());
  EXPECT_EQ(status->GetDefaultProperty()->GetConstraintName(), "DF_orders_status");
  EXPECT_EQ(status->GetDefaultProperty()->GetValueText(), "'new'");
  // Restoring must also empty what was filled in the meantime: a bound default left beside the
  // constraint would give the column two kinds of default at once.
  EXPECT_EQ(status->GetDefaultProperty()->GetBoundDefaultName(), "");
  EXPECT_EQ(status->GetRuleName(), "dbo.positive");
  EXPECT_TRUE(status->GetRowGuidCol());
}

TEST_F(MsColumns, DefaultAndRuleObjectsFromTheCatalog) {
  TRecordedServer server({sMsDefaultDriver});
  TOwned<TMsConnection> connection = ConnectMs(server);
  // Default constraints have the type D as well; a parent id of 0 leaves just the objects that
  // stand on their own. The order by name matters below, where the rows are read by position.
  const QString sql = QStringLiteral(
      "SELECT o.[name] AS name, m.[definition] AS definition FROM sys.objects o INNER JOIN sys.sql_modules m "
      "ON (m.object_id = o.object_id) WHERE o.[type] IN ('D', 'R') AND o.parent_object_id = 0 ORDER BY "
      "o.[name]");
  // The type column is char(2), so the recorded values carry a trailing blank. The server ignores
  // it in a comparison, but the query on the fixture spells it out.
  server.On(sql).ReturnsFixture(
      QStringLiteral("SELECT o.name AS name, m.definition AS definition FROM objects o JOIN sql_modules m "
                     "ON m.object_id = o.object_id WHERE o.type IN ('D ', 'R ') AND o.parent_object_id = 0 "
                     "ORDER BY o.name"),
      QStringLiteral("mssql/columns.sql"));
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  // The first row by name is positive, a rule, and the second is zero, a default. Each object
  // reads the current row, so the Next between them must stay.
  TOwned<TMsRule> rule(static_cast<TMsRule*>(TMsRule::ClassRef()->Create(Schema)));
  rule->LoadFromQuery(query.get(), rfRows);
  query->Next();
  TOwned<TMsDefault> zero(static_cast<TMsDefault*>(TMsDefault::ClassRef()->Create(Schema)));
  zero->LoadFromQuery(query.get(), rfRows);
  query->Close();
  connection->Disconnect();
  EXPECT_EQ(rule->GetName(), "positive");
  EXPECT_EQ(rule->GetCondition(), "@value > 0");
  EXPECT_EQ(zero->GetValue(), "0");
  QString create, drop;
  rule->GetDefinition(create);
  EXPECT_EQ(create, Go({"CREATE RULE [dbo].[positive]\r\nAS\r\n  @value > 0"}));
  // Reuses the variable of the rule: the definition replaces the text, and the script below begins
  // with CREATE DEFAULT.
  zero->GetDefinition(create);
  zero->GetDropScript(drop, false);
  EXPECT_EQ(create + QStringLiteral("\r\n\r\n") + drop,
            Go({"CREATE DEFAULT [dbo].[zero] AS 0", "DROP DEFAULT [dbo].[zero]"}));
  EXPECT_EQ(Classified(create + QStringLiteral("\r\n\r\n") + drop), (QStringList{"Create", "Drop"}));
  TDBAMsSQLStatementParser parser;
  parser.Parse(create);
  ASSERT_EQ(parser.GetCount(), 1);
  // Besides the operation the parser tells which class of object a statement is about.
  EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), TMsDefault::ClassRef());
  // A new value makes the object again.
  zero->SetNew(false);
  zero->ClearChanges();
  zero->SetValue(QStringLiteral("1"));
  // SQL Server has no statement to alter a default object, so a changed value means dropping it
  // and creating it again.
  EXPECT_TRUE(zero->NeedsRecreate());

  // A default constraint of the table: named, and named by the server.
  TOwned<TMsDefaultConstraint> named(
      static_cast<TMsDefaultConstraint*>(TMsDefaultConstraint::ClassRef()->Create(Table)));
  named->SetObjectName(QStringLiteral("DF_orders_status"));
  named->SetFieldName(QStringLiteral("status"));
  named->SetValue(QStringLiteral("(('new'))"));
  QString definition, inline_;
  // Two forms of one constraint: a statement of its own, which has to say FOR which column, and
  // the clause inside a column definition, where the column is already known. Both write (('new'))
  // without its parentheses.
  named->GetDefinition(definition);
  named->GetInlineDefinition(inline_);
  EXPECT_EQ(definition, Go({"ALTER TABLE dbo.orders\r\n  ADD CONSTRAINT [DF_orders_status] \r\n    DEFAULT "
                            "'new' FOR [status]"}));
  EXPECT_EQ(inline_, "CONSTRAINT [DF_orders_status] DEFAULT 'new'");
  EXPECT_EQ(Classified(definition), QStringList{"Alter"});
}

TEST_F(MsColumns, DataTypeRulesByServerVersion) {
  const auto text = [](TMetaDataType* type) {
    QString t;
    type->GetTypeText(t);
    return t;
  };
  // A parameter's length is always written before 2005.
  TOwned<TMsParameterDataType> parameter(
      static_cast<TMsParameterDataType*>(TMsParameterDataType::ClassRef()->Create(nullptr)));
  // The type is created without a parent, so the database, and through it the server version, has
  // to be given to it.
  parameter->SetDatabase(Db);
  parameter->SetObjectName("varchar");
  parameter->SetSize(1);
  EXPECT_EQ(text(parameter.get()), "varchar");
  // The same object answers differently after this line, so the version is read when the text is
  // made and not when the size is set.
  Db->GetHost()->SetServerVersion(PackServerVersion(8, 0, 0, 0));
  EXPECT_EQ(text(parameter.get()), "varchar(1)");

  // Transfer records: a long text becomes text, a date needs 2008.
  struct TCase {
    int Major, Kind, Size;
    const char* Text;
  } const cases[] = {{10, 8, 10000, "text"},          {10, 8, 200, "varchar(200)"},
                     {10, 9, 4001, "ntext"},          {10, 13, 0, "date"},
                     {9, 13, 0, "datetime"},          {10, 17, 12, "numeric(12)"},
                     {10, 23, 0, "uniqueidentifier"}, {10, 11, 0, "image"}};
  // The limits are those of the server's types: varchar holds up to 8000 bytes, so 10000 becomes
  // text, and nvarchar up to 4000 characters, so 4001 becomes ntext. Kind 13 gives date for major
  // version 10 and datetime for 9.
  for (const TCase& c : cases) {
    Db->GetHost()->SetServerVersion(PackServerVersion(c.Major, 0, 0, 0));
    TOwned<TMsDataType> type(static_cast<TMsDataType*>(TMsDataType::ClassRef()->Create(nullptr)));
    type->SetDatabase(Db);
    TVGDataTypeSerializationInfo info;
    info.Kind = quint8(c.Kind);
    info.Size = c.Size;
    type->LoadFromTransferInfo(info);
    EXPECT_EQ(text(type.get()), QLatin1String(c.Text)) << c.Major << " kind " << c.Kind;
  }

  // xml: plain without a collection; the word for none takes the collection away.
  TOwned<TMsDataType> xml(static_cast<TMsDataType*>(TMsDataType::ClassRef()->Create(nullptr)));
  xml->SetDatabase(Db);
  xml->SetObjectName("xml");
  EXPECT_EQ(text(xml.get()), "xml");
  xml->SetXmlSchemaCollection("dbo.sc");
  // CONTENT is written because the document flag was not set. Without a collection neither the
  // word nor the parentheses appear.
  EXPECT_EQ(text(xml.get()), "xml(CONTENT dbo.sc)");
  xml->SetXmlSchemaCollection("None");
  EXPECT_EQ(text(xml.get()), "xml");
}

TEST_F(MsColumns, ColumnPrivileges) {
  TMsField* column = Column("c", "int");
  TMetaObject::TPrivilegeSet privileges = 0;
  column->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 20));
  Db->GetHost()->SetServerVersion(PackServerVersion(8, 0, 0, 0));
  // The variable still holds the larger set of the newer version. The comparison shows that the
  // call replaces the set and does not add to it: bits 2, 4 and 20 are gone for version 8.
  column->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, (1u << 1) | (1u << 3));
}
