// The catalog queries and the data types on a fixture database of the Firebird test server: the
// table, view, column, index, foreign-key and check queries run and list what the fixture holds,
// every column of a table of all the types reads back as its type clause, and a dialect-1
// database decodes its numeric types by scale and never quotes names.

#include "IbFbScratchDatabase.h"

#include <map>

namespace {

// The order matters: D_MONEY must exist before T_TYPES uses it, T_TYPES before its view, and
// T_PARENT before the foreign key of T_CHILD. The tests compare whole lists, so another table,
// view, index or check here changes the expected rows and counts below.
const QStringList kFixture = {
    "CREATE DOMAIN D_MONEY AS NUMERIC(12,2)",
    "CREATE TABLE T_TYPES (C_NUM NUMERIC(18,2) NOT NULL PRIMARY KEY, C_DEC DECIMAL(9,3), C_NUM4 "
    "NUMERIC(4,1), "
    "C_SMALL SMALLINT, C_INT INTEGER, C_BIG BIGINT, C_FLOAT FLOAT, C_DOUBLE DOUBLE PRECISION, C_DATE DATE, "
    "C_TIME TIME, C_TS TIMESTAMP, C_CHAR CHAR(10), C_VC VARCHAR(40), "
    "C_VC_ASCII VARCHAR(20) CHARACTER SET ASCII, C_VC_CI VARCHAR(20) COLLATE UNICODE_CI, "
    "C_VC_ASCIIDEF VARCHAR(20) CHARACTER SET ASCII COLLATE ASCII, "
    "C_CHAR_FSS CHAR(3) CHARACTER SET UNICODE_FSS, C_VC_UTF8 VARCHAR(20) CHARACTER SET UTF8 COLLATE UTF8, "
    "C_BOOL BOOLEAN, "
    "C_BLOB_TEXT BLOB SUB_TYPE TEXT SEGMENT SIZE 200, C_BLOB_BIN BLOB SUB_TYPE BINARY, "
    "C_BLOB_80 BLOB SUB_TYPE TEXT, C_ARR INTEGER [1:10, 0:5], C_DOM D_MONEY, "
    "C_COMP COMPUTED BY (C_INT * 2), \"Mixed Case\" INTEGER)",
    "CREATE VIEW V_TYPES (C_INT, C_VC) AS SELECT C_INT, C_VC FROM T_TYPES",
    "CREATE TABLE T_PARENT (A INTEGER NOT NULL, B INTEGER NOT NULL, CONSTRAINT PK_PARENT PRIMARY KEY (A, B))",
    "CREATE TABLE T_CHILD (ID INTEGER NOT NULL PRIMARY KEY, PA INTEGER, PB INTEGER, QTY INTEGER, "
    "CONSTRAINT FK_CHILD FOREIGN KEY (PA, PB) REFERENCES T_PARENT (A, B) ON DELETE CASCADE, "
    "CONSTRAINT CK_QTY CHECK (QTY > 0))",
    "CREATE DESCENDING INDEX IX_CHILD_QTY ON T_CHILD (QTY)",
    "CREATE TABLE \"O'Brien\" (X INTEGER)",
    // A blank leading a quoted name is part of it.
    "CREATE COLLATION \" CAT_CI\" FOR UTF8 FROM UNICODE CASE INSENSITIVE",
};

// The object gets only a parent and a name, and nothing is loaded from the database. That is
// enough for the query builders, which take the name, and for parts the names of the parents, from
// the object they are given. The cast holds because the class reference of T creates a T.
template <typename T>
TOwned<T> MakeObject(TVGObject* parent, const QString& name) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  object->SetObjectName(name);
  return object;
}

// The query builders are called on the class itself, without an instance. The static reference
// keeps the returned pointer valid between calls.
const TDBACoreQueryManagerMeta* Queries() {
  static const TDBACoreQueryManagerClass manager = TIbFbQueryManager::ClassRef();
  return manager.Get();
}

// Each column of the container, read from the column query, as its type clause with its character
// set and collation.
std::map<QString, QString> TypeClauses(TIbFbDatabase* database, TMetaObject* container) {
  TMetadataFilter filter;
  QString sql;
  // The filter stays empty, since the container alone limits the query to its own columns.
  Queries()->GetFieldsQuery(container, database, container->GetObjectClass(), rfRows, filter, sql);
  std::map<QString, QString> clauses;
  TOwned<TEngQuery> query = database->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  for (; !query->GetEof(); query->Next()) {
    const QString name = query->GetString("name").trimmed();
    // Each row gets its own field as the owner of the type. The type is declared after the field
    // and so is destroyed before it.
    auto field = MakeObject<TIbFbField>(container, name);
    auto type = TMetaDataType::Make(TIbFbFieldDataType::ClassRef(), field.get());
    // Load reads the row the query stands on, so it has to run before Next moves on.
    type->Load(query.get(), rfRows);
    QString text;
    static_cast<TIbFbFieldDataType*>(type.get())->GetDefinitionClause(text);
    // The clauses are keyed by column name, so comparing the map with an expected one fails on a
    // missing or an extra column as well as on a wrong clause.
    clauses[name] = text;
  }
  return clauses;
}

// The suite base takes the class itself as its template argument, and the static Fixture supplies
// the statements for the database that the tests reach as database and scratch.
class IbFbCatalogTest : public TIbFbFixtureSuite<IbFbCatalogTest> {
 public:
  static QStringList Fixture() { return kFixture; }

 protected:
  // Each row becomes one string with the values of the named columns joined by a bar, as in
  // "T_CHILD|0|0". An empty value leaves nothing between or after the bars.
  QStringList RowsOf(const QString& sql, const QStringList& columns) {
    return FbRows(database.get(), sql, columns);
  }
};

TEST_F(IbFbCatalogTest, TablesAndViews) {
  TMetaObject* nameSpace = database->GetDefaultNameSpace();
  ASSERT_NE(dynamic_cast<TIbFbNameSpace*>(nameSpace), nullptr);
  TMetadataFilter filter;
  QString sql;
  // Given the schema, the query spans all its user tables. Given a table object, as further down,
  // it narrows to that one name.
  Queries()->GetTablesQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfRows, filter, sql);
  EXPECT_TRUE(sql.contains("COALESCE(R.RDB$RELATION_TYPE, 0) AS RELATION_TYPE")) << sql.toStdString();
  EXPECT_FALSE(sql.contains(" IN ")) << "no names, no condition";
  EXPECT_EQ(RowsOf(sql, {"name", "IsSystem", "RELATION_TYPE"}),
            QStringList({"O'Brien|0|0", "T_CHILD|0|0", "T_PARENT|0|0", "T_TYPES|0|0"}));
  // The match is on a whole entry, so at least one table must have the count 1, and a count such
  // as 10 would not do.
  EXPECT_TRUE(RowsOf(sql, {"updatecount"}).contains("1"));

  // Only the tables the filter names; a name with a quote is a literal, not SQL.
  filter.Objects = {{"T_PARENT"}, {"O'Brien"}};
  Queries()->GetTablesQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfList, filter, sql);
  // The filter names T_PARENT first, yet O'Brien leads the result: the order comes from the query,
  // not from the filter.
  EXPECT_EQ(RowsOf(sql, {"name"}), QStringList({"O'Brien", "T_PARENT"}));
  EXPECT_FALSE(sql.contains("updatecount")) << "no details for a list";
  {
    // The names come as they are, without the blanks that pad the catalog's CHAR columns.
    TOwned<TEngQuery> query = database->CreateQuery();
    // The value is read straight from the query and not through RowsOf, so the comparison sees it
    // exactly as the query delivers it.
    query->SetSQL(sql);
    query->Open();
    EXPECT_EQ(query->GetString("name"), "O'Brien");
  }

  // System tables follow the user tables when they are shown.
  database->SetShowSysObjects(true);
  // The two names left in the filter would otherwise keep the system tables out of the result.
  filter.Objects.clear();
  Queries()->GetTablesQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfList, filter, sql);
  const QStringList all = RowsOf(sql, {"name", "IsSystem"});
  // The fixture has four user tables, so anything above four must come from the system tables.
  ASSERT_GT(all.size(), 4);
  EXPECT_EQ(all.first(), "O'Brien|0");
  EXPECT_TRUE(all.last().endsWith("|1"));
  // Switched back because the queries below expect only what the fixture holds.
  database->SetShowSysObjects(false);

  // One table by its name.
  auto table = MakeObject<TIbFbTable>(nameSpace, "O'Brien");
  // The filter is empty by now, so the single row is due to the name of the table object.
  Queries()->GetTablesQuery(table.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, filter, sql);
  EXPECT_EQ(RowsOf(sql, {"name"}), QStringList({"O'Brien"}));

  // Before Firebird 2.1 the relation type is a constant.
  database->GetHost()->SetServerVersion(PackServerVersion(2, 0, 0, 0));
  // Setting the version on the host changes only the text that is built. The server is still the
  // newer one, so the text meant for the old version can be run here too.
  Queries()->GetTablesQuery(table.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, filter, sql);
  EXPECT_TRUE(sql.contains("CAST(0 AS SMALLINT) AS RELATION_TYPE")) << sql.toStdString();
  EXPECT_EQ(RowsOf(sql, {"RELATION_TYPE"}), QStringList({"0"}));

  // The host still reports 2.0 at this point, so the view queries are built for that version as
  // well.
  Queries()->GetViewsQuery(nameSpace, database.get(), TIbFbView::ClassRef(), rfRows, sql);
  const QStringList views = RowsOf(sql, {"name", "viewsource"});
  ASSERT_EQ(views.size(), 1);
  EXPECT_TRUE(views.first().startsWith("V_TYPES|SELECT C_INT, C_VC FROM T_TYPES"))
      << views.first().toStdString();
  auto view = MakeObject<TIbFbView>(nameSpace, "V_TYPES");
  Queries()->GetViewsQuery(view.get(), database.get(), TIbFbNameSpace::ClassRef(), rfList, sql);
  EXPECT_EQ(RowsOf(sql, {"name"}), QStringList({"V_TYPES"}));
}

// One column query serves the schema, a table and a single column. The object passed first sets
// the scope, and with the schema the class argument decides between tables and views.
TEST_F(IbFbCatalogTest, ColumnsOfTablesViewsAndTheSchema) {
  TMetaObject* nameSpace = database->GetDefaultNameSpace();
  TMetadataFilter filter;
  filter.Objects = {{"T_PARENT"}, {"T_CHILD"}};
  QString sql;
  Queries()->GetFieldsQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfList, filter, sql);
  EXPECT_TRUE(sql.contains("F.RDB$IDENTITY_TYPE AS isidentity"));
  // The rows come by table name and not in the order of the filter. Both columns of the key over A
  // and B count as primary key columns. A nullable column has an empty isnotnull and not a 0,
  // which is why "T_CHILD|PA|0|" ends with a bar.
  EXPECT_EQ(RowsOf(sql, {"contname", "name", "isprimarykey", "isnotnull"}),
            QStringList({"T_CHILD|ID|1|1", "T_CHILD|PA|0|", "T_CHILD|PB|0|", "T_CHILD|QTY|0|",
                         "T_PARENT|A|1|1", "T_PARENT|B|1|1"}));
  // The views' columns with the view class; none of them with the table class.
  filter.Objects = {{"V_TYPES"}};
  Queries()->GetFieldsQuery(nameSpace, database.get(), TIbFbView::ClassRef(), rfList, filter, sql);
  EXPECT_EQ(RowsOf(sql, {"name"}), QStringList({"C_INT", "C_VC"}));
  // The filter still names V_TYPES, so only the class argument differs from the query before, and
  // that alone empties the result.
  Queries()->GetFieldsQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfList, filter, sql);
  EXPECT_TRUE(RowsOf(sql, {"name"}).isEmpty());

  // One column, with the name of its primary key.
  auto table = MakeObject<TIbFbTable>(nameSpace, "T_CHILD");
  auto field = MakeObject<TIbFbField>(table.get(), "ID");
  // V_TYPES is still in the filter, yet the row of ID comes back: for a single column the name and
  // the table are taken from the object and its parent.
  Queries()->GetFieldsQuery(field.get(), database.get(), TIbFbTable::ClassRef(), rfRows, filter, sql);
  const QStringList one = RowsOf(sql, {"name", "primarykeyname", "isarray"});
  ASSERT_EQ(one.size(), 1);
  // The key was declared without a constraint name, so the server made one up. Its number is not
  // fixed, and only the prefix can be compared.
  EXPECT_TRUE(one.first().startsWith("ID|INTEG_")) << one.first().toStdString();

  // Before Firebird 3 there are no identity columns.
  database->GetHost()->SetServerVersion(PackServerVersion(2, 5, 0, 0));
  Queries()->GetFieldsQuery(table.get(), database.get(), TIbFbTable::ClassRef(), rfRows, filter, sql);
  EXPECT_FALSE(sql.contains("isidentity"));
  // The filter left from above has no effect here either, because the table object sets the scope.
  EXPECT_EQ(RowsOf(sql, {"name"}), QStringList({"ID", "PA", "PB", "QTY"}));
}

// The clause read back is the shortest one that means the same, not the text of the CREATE TABLE.
// Parts equal to a default are dropped, so several columns come back shorter than they were
// declared.
TEST_F(IbFbCatalogTest, EveryColumnReadsBackAsItsTypeClause) {
  auto table = MakeObject<TIbFbTable>(database->GetDefaultNameSpace(), "T_TYPES");
  // A character set appears only if it differs from the database's, and a collation only if it
  // differs from the default of its character set. So C_VC_ASCII and C_VC_ASCIIDEF read alike,
  // C_VC_UTF8 loses both parts, and C_VC_CI keeps just its collation. A segment size shows when it
  // was given as 200 but not when it was left out. C_DOM gives the name of its domain instead of
  // NUMERIC(12,2), and C_COMP its expression instead of a type.
  const std::map<QString, QString> expected = {
      {"C_NUM", "NUMERIC(18,2)"},
      {"C_DEC", "DECIMAL(9,3)"},
      {"C_NUM4", "NUMERIC(4,1)"},
      {"C_SMALL", "SMALLINT"},
      {"C_INT", "INTEGER"},
      {"C_BIG", "BIGINT"},
      {"C_FLOAT", "FLOAT"},
      {"C_DOUBLE", "DOUBLE PRECISION"},
      {"C_DATE", "DATE"},
      {"C_TIME", "TIME"},
      {"C_TS", "TIMESTAMP"},
      {"C_CHAR", "CHAR(10)"},
      {"C_VC", "VARCHAR(40)"},
      {"C_VC_ASCII", "VARCHAR(20) CHARACTER SET ASCII"},
      {"C_VC_CI", "VARCHAR(20) COLLATE UNICODE_CI"},
      {"C_VC_ASCIIDEF", "VARCHAR(20) CHARACTER SET ASCII"},
      {"C_CHAR_FSS", "CHAR(3) CHARACTER SET UNICODE_FSS"},
      {"C_VC_UTF8", "VARCHAR(20)"},
      {"C_BOOL", "BOOLEAN"},
      {"C_BLOB_TEXT", "BLOB SUB_TYPE TEXT SEGMENT SIZE 200"},
      {"C_BLOB_BIN", "BLOB SUB_TYPE BINARY"},
      {"C_BLOB_80", "BLOB SUB_TYPE TEXT"},
      {"C_ARR", "INTEGER [1:10,0:5]"},
      {"C_DOM", "D_MONEY"},
      {"C_COMP", "COMPUTED BY (C_INT * 2)"},
      {"Mixed Case", "INTEGER"},
  };
  EXPECT_EQ(TypeClauses(database.get(), table.get()), expected);
  // These two defaults are what the clauses above are measured against. With another default
  // character set, plain columns such as C_VC would no longer match.
  EXPECT_EQ(database->DefaultCharacterSet, "UTF8");
  EXPECT_EQ(database->DefaultCollation, "UTF8");
}

TEST_F(IbFbCatalogTest, IndexesKeysAndChecks) {
  TMetaObject* nameSpace = database->GetDefaultNameSpace();
  auto child = MakeObject<TIbFbTable>(nameSpace, "T_CHILD");
  QString sql;
  // The index behind the foreign key is not listed; the primary key's is.
  Queries()->GetIndexesQuery(child.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, sql);
  // An index that backs a constraint carries its flags and the constraint's name, while a plain
  // index has zeros and an empty name.
  const QStringList indexes =
      RowsOf(sql, {"name", "IS_PRIMARY_KEY", "IS_UNIQUE_CONSTRAINT", "isdesc", "constraintname"});
  ASSERT_EQ(indexes.size(), 2) << indexes.join(", ").toStdString();
  EXPECT_EQ(indexes.at(0), "IX_CHILD_QTY|0|0|1|");
  // The server generates both the index name and the constraint name of this key, so the row is
  // checked in pieces and not as a whole.
  EXPECT_TRUE(indexes.at(1).startsWith("RDB$PRIMARY")) << indexes.at(1).toStdString();
  EXPECT_TRUE(indexes.at(1).contains("|1|0|")) << indexes.at(1).toStdString();
  Queries()->GetIndexesQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfRows, sql);
  // The four rows are the primary keys of T_TYPES, T_PARENT and T_CHILD, and IX_CHILD_QTY. The
  // index of FK_CHILD would make a fifth.
  EXPECT_EQ(RowsOf(sql, {"contname"}).filter("T_").size(), 4) << "both tables' keys and the index";

  // The framework's own index class is enough, since the query needs only the name of the index
  // and that of its parent table.
  auto index = MakeObject<TMetaIndex>(child.get(), "IX_CHILD_QTY");
  Queries()->GetIndexPartsQuery(index.get(), database.get(), TIbFbTable::ClassRef(), rfRows, sql);
  EXPECT_EQ(RowsOf(sql, {"name", "contname", "contcontname"}), QStringList({"QTY|IX_CHILD_QTY|T_CHILD"}));

  // A key over two columns: two rows of the key list, two column pairs.
  Queries()->GetForeignKeysQuery(child.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, sql);
  // The fixture gives no ON UPDATE clause, and the rule then reads as RESTRICT.
  EXPECT_EQ(RowsOf(sql, {"name", "FKTable", "deleterule", "updaterule"}),
            QStringList({"FK_CHILD|T_PARENT|CASCADE|RESTRICT", "FK_CHILD|T_PARENT|CASCADE|RESTRICT"}));
  Queries()->GetForeignKeyPartsQuery(child.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, sql);
  // The columns are paired by their position in the two keys, PA with A and PB with B. A join
  // without the position would give four rows instead of two.
  EXPECT_EQ(RowsOf(sql, {"name", "fname", "contname"}), QStringList({"PA|A|FK_CHILD", "PB|B|FK_CHILD"}));
  auto key = MakeObject<TMetaForeignKey>(child.get(), "FK_CHILD");
  // The part knows its key, and through it the table, by the chain of parents. Its own name then
  // picks one of the two pairs.
  auto part = MakeObject<TMetaForeignKeyPart>(key.get(), "PB");
  Queries()->GetForeignKeyPartsQuery(part.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, sql);
  EXPECT_EQ(RowsOf(sql, {"name", "fname"}), QStringList({"PB|B"}));

  Queries()->GetChecksQuery(child.get(), database.get(), TIbFbNameSpace::ClassRef(), rfRows, sql);
  // Firebird enforces a check through two triggers, one for insert and one for update. The single
  // row shows that the condition is not listed once for each.
  EXPECT_EQ(RowsOf(sql, {"name", "condition"}), QStringList({"CK_QTY|CHECK (QTY > 0)"}));
  Queries()->GetChecksQuery(nameSpace, database.get(), TIbFbTable::ClassRef(), rfRows, sql);
  EXPECT_EQ(RowsOf(sql, {"contname", "name"}), QStringList({"T_CHILD|CK_QTY"}));
}

TEST_F(IbFbCatalogTest, ListQueriesByItemClass) {
  TMetaObject* nameSpace = database->GetDefaultNameSpace();
  TMetadataFilter filter;
  QString sql;
  // The first argument is the class of the items wanted and selects the query to build: fields
  // lead to the column query, views to the view query.
  Queries()->BuildObjectListQuery(TIbFbField::ClassRef(), nameSpace, database.get(), TIbFbTable::ClassRef(),
                                  rfList, filter, sql);
  EXPECT_TRUE(sql.contains("FROM RDB$RELATION_FIELDS F")) << sql.toStdString();
  Queries()->BuildObjectListQuery(TIbFbView::ClassRef(), nameSpace, database.get(),
                                  TIbFbNameSpace::ClassRef(), rfList, filter, sql);
  EXPECT_EQ(RowsOf(sql, {"name"}), QStringList({"V_TYPES"}));
}

TEST_F(IbFbCatalogTest, DialectPiecesAndCatalogReads) {
  // The server has ODS 12.0, as checked below, which is Firebird 3. So this is true for 2.5 and
  // for later versions too.
  EXPECT_TRUE(database->IsFirebirdVersion25());
  EXPECT_TRUE(database->SupportsRelationType());
  EXPECT_TRUE(database->SupportsMonitoring());
  EXPECT_TRUE(database->HasProcesses());
  EXPECT_TRUE(database->SupportsDDLTriggers());
  EXPECT_TRUE(database->IsCaseSensitive());
  EXPECT_EQ(database->GetDatabaseDialect(), 3);
  // An unquoted name is folded to upper case, so one in lower case needs quotes to survive. A
  // leading underscore needs them as well, because a plain name must start with a letter, while a
  // dollar sign inside the name does not.
  EXPECT_EQ(database->QuoteIdentifier("lower"), "\"lower\"");
  EXPECT_EQ(database->QuoteIdentifier("_X"), "\"_X\"");
  EXPECT_EQ(database->QuoteIdentifier("RDB$X"), "RDB$X");
  QString text;
  database->GetTrueLiteral(text);
  EXPECT_EQ(text, "TRUE");
  TWideStringList types;
  database->GetDataTypeNames(&types);
  // The position counts: in dialect 1 the same index holds FLOAT, because BIGINT is left out
  // there.
  EXPECT_EQ(types.Get(2), "BIGINT");
  EXPECT_EQ(types.Get(types.GetCount() - 1), "BOOLEAN");
  ASSERT_NE(database->GetDatabaseTriggers(), nullptr);
  ASSERT_NE(database->GetDDLTriggers(), nullptr);

  // Character sets, collations, BLOB sub-types and array bounds; names are bound, never pasted.
  QStringList names;
  database->GetCharacterSetNames(names);
  EXPECT_TRUE(names.contains("UTF8"));
  // The list ends with an empty entry, and so does the list of collations below.
  EXPECT_EQ(names.last(), "");
  database->GetCollationNames("ASCII", names);
  // The list still held the character sets before the call, so the exact match also shows that it
  // is replaced and not added to.
  EXPECT_EQ(names, QStringList({"ASCII", ""}));
  // An empty character set stands for the default one of the database, here UTF8.
  database->GetCollationNames("", names);
  EXPECT_TRUE(names.contains("UNICODE_CI")) << "the database's character set";
  // Only the blanks that pad a name at its end may be cut. Trimming both ends would lose the blank
  // that belongs to this name.
  EXPECT_TRUE(names.contains(" CAT_CI")) << names.join(", ").toStdString();
  database->GetDefaultCollationOf("UNICODE_FSS", text);
  EXPECT_EQ(text, "UNICODE_FSS");
  EXPECT_EQ(database->GetCharacterSetId("UTF8"), 4);
  EXPECT_GT(database->GetCollationId("UTF8", "UNICODE_CI"), 0);
  // Pasted into the SQL, this text would make the condition true for every row and yield some
  // other id. Bound as a value it matches no name, and a name that is not found gives 0.
  EXPECT_EQ(database->GetCharacterSetId("X' OR '1'='1"), 0);
  EXPECT_EQ(database->GetCollationId("UTF8", "NO_SUCH"), 0);
  QList<int> ids;
  // Without the further sub-types only the two basic ones are listed. Names and ids are parallel
  // lists, so an entry's id stands at the same index: BINARY 0, TEXT 1.
  database->GetBlobSubTypes(names, ids, false);
  EXPECT_EQ(names, QStringList({"BINARY", "TEXT"}));
  EXPECT_EQ(ids, QList<int>({0, 1}));
  // The second round starts with filled lists and after an earlier read, and must still give names
  // and ids of equal number.
  for (int round = 0; round < 2; ++round) {
    database->GetBlobSubTypes(names, ids, true);
    EXPECT_GT(names.size(), 2) << "round " << round;
    EXPECT_EQ(names.size(), ids.size());
  }
  // The bounds belong to the domain the server creates behind an array column. Its name is
  // generated, so it is looked up first. C_ARR occurs in one table only, and value(0) gives an
  // empty string if there is no row.
  const QString source =
      FbRows(database.get(),
             "SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'C_ARR'",
             {"RDB$FIELD_SOURCE"})
          .value(0);
  database->GetArrayBounds(source, text);
  EXPECT_EQ(text, "[1:10,0:5]");
  // The text still holds the bounds from the call before, so the empty result shows that it is
  // cleared for an unknown name.
  database->GetArrayBounds("NO_SUCH", text);
  EXPECT_EQ(text, "");

  // Scripts and information.
  database->GetDefinition(text);
  EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE DATABASE '%1:%2'\r\nUSER '")
                                  .arg(qEnvironmentVariable("DB2PCP_TEST_FB_HOST"), scratch->File())))
      << text.toStdString();
  // The start and the end are compared apart, which leaves out the user name between them. The
  // password appears only as a mask.
  EXPECT_TRUE(text.endsWith("' PASSWORD '**********'\r\nPAGE_SIZE 4096\r\nDEFAULT CHARACTER SET UTF8;"))
      << text.toStdString();
  EXPECT_FALSE(text.contains(qEnvironmentVariable("DB2PCP_TEST_FB_PASSWORD")));
  database->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER DATABASE\r\n  SET DEFAULT CHARACTER SET UTF8");
  database->GetInfoText(text);
  // ODS 12.0 is the file format of Firebird 3.0, so this line ties the test to a server of that
  // version.
  EXPECT_TRUE(text.contains("ODS version: 12.0")) << text.toStdString();
  EXPECT_TRUE(text.contains("Character set: UTF8")) << text.toStdString();
  EXPECT_TRUE(text.contains("SQL dialect: 3")) << text.toStdString();

  auto table = MakeObject<TIbFbTable>(database->GetDefaultNameSpace(), "O'Brien");
  table->SetComment("Owner's table");
  QString keyword;  // the table kind's own word
  table->GetTypeKeyword(3, keyword);
  database->BuildCommentStatement(table.get(), text);
  // The quote is doubled inside the string literal but stays single in the identifier, where only
  // a double quote would need doubling.
  EXPECT_EQ(text.toStdString(),
            QStringLiteral("COMMENT ON %1 \"O'Brien\"\r\n  IS 'Owner''s table';").arg(keyword).toStdString());
  database->GetHost()->SetServerVersion(PackServerVersion(1, 5, 0, 0));
  // The text held the statement from before, so the call must also clear it when the version has
  // no such statement.
  database->BuildCommentStatement(table.get(), text);
  EXPECT_EQ(text, "") << "no COMMENT ON before 2.0";

  // The monitoring host follows the database.
  THost* monitoring = database->GetMonitoringHost();
  ASSERT_NE(monitoring, nullptr);
  EXPECT_TRUE(monitoring->GetConnected());
  // This comes last because nothing after it may need the connection. The monitoring host is still
  // read afterwards, so the object has to outlast the disconnect.
  database->Disconnect();
  EXPECT_FALSE(monitoring->GetConnected());
}

// This test stands outside the suite, since it needs a database of dialect 1 with its own table,
// and therefore checks for the server itself.
TEST(IbFbDialect1, NumericTypesDecodeByScaleAndNamesAreNeverQuoted) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  // Declared first, so that it is destroyed after the scratch database and the objects opened from
  // it.
  TIbFbTestKind kind;
  TIbFbScratchDatabase scratch(1, {"CREATE TABLE T1 (N NUMERIC(15,2), N4 NUMERIC(4,2), I INTEGER, D DATE, "
                                   "DBL DOUBLE PRECISION, lower_name INTEGER)"});
  TOwned<TIbFbDatabase> database = scratch.Open();
  EXPECT_EQ(database->GetDatabaseDialect(), 1);
  EXPECT_EQ(database->GetConnectionDialect(), 1);
  EXPECT_EQ(database->GetDialectIndex(), 0);
  EXPECT_FALSE(database->IsCaseSensitive());
  // Even a reserved word and a name with a blank come back unchanged, since dialect 1 reads text
  // in double quotes as a string and not as a name.
  for (const char* name : {"lower", "Mixed Case", "SELECT", "_X"})
    EXPECT_EQ(database->QuoteIdentifier(name), name) << "dialect 1 has no quoted names";
  auto table = MakeObject<TIbFbTable>(database->GetDefaultNameSpace(), "T1");
  // Read twice: the second load decodes as the first.
  for (int round = 0; round < 2; ++round) {
    // Dialect 1 stores NUMERIC(15,2) as a double precision number, so N and DBL share a storage
    // type and only the scale tells them apart. N4 is a scaled small integer and is recognized in
    // the same way. The unquoted lower_name was folded to upper case when the table was created.
    const std::map<QString, QString> expected = {
        {"N", "NUMERIC(15,2)"}, {"N4", "NUMERIC(4,2)"},      {"I", "INTEGER"},
        {"D", "DATE"},          {"DBL", "DOUBLE PRECISION"}, {"LOWER_NAME", "INTEGER"}};
    EXPECT_EQ(TypeClauses(database.get(), table.get()), expected) << "round " << round;
  }
  // A dialect-1 database has no BIGINT, also on a server that knows it, and no TIME.
  TWideStringList types;
  database->GetDataTypeNames(&types);
  EXPECT_EQ(types.IndexOf("BIGINT"), -1);
  EXPECT_EQ(types.Get(2), "FLOAT");
  EXPECT_EQ(types.IndexOf("TIME"), -1);
  EXPECT_GE(types.IndexOf("TIMESTAMP"), 0);

  // Dropping the database object drops the database (nobody else attached).
  scratch.Admin()->Disconnect();
  bool done = false;
  // The flag starts as false, so the check passes only if Drop sets it.
  database->Drop(false, done);
  EXPECT_TRUE(done);
  // Tells the scratch object that its database is already gone, so this belongs after the drop and
  // not before it.
  scratch.SetDropped();
  EXPECT_FALSE(database->GetHost()->GetConnected());
}

}  // namespace
