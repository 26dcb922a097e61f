// Synonyms, stored queries, user types, exceptions and user profiles: their class answers, the
// rows of a stored query and of a synonym read on a real SQLite file, and what a synonym of a
// routine refuses.

#include "DBACoreEngine.h"
#include "MetaHostKind.h"
#include "MetaProcedures.h"

#include <gtest/gtest.h>

namespace {

// A synonym whose target is held by a reference to a table (as a foreign key holds its referenced
// table); a test may point it at any object instead.
class TTestSynonym : public TMetaSynonym {
 public:
  // Only the class of the target property changes here; the other class answers stay those of
  // TMetaSynonym.
  struct TClassMethods : TMetaSynonym::TClassMethods {
    TVGObjectClass GetTargetPropertyClass() const override {
      return TMetaForeignKeyForeignTablePropetry::ClassRef();
    }
  };
  VG_OBJECT(TTestSynonym, TMetaSynonym)
 public:
  using TMetaSynonym::TMetaSynonym;
  // Borrowed, not owned: the test that sets it keeps the object alive. While it is null, the
  // target comes from the inherited reference, so SetTargetObject still takes effect.
  TMetaObject* Other = nullptr;
  TMetaObject* GetTargetObject() override { return Other ? Other : TMetaSynonym::GetTargetObject(); }
};

// Adds no behaviour of its own; it only gives the tests a routine class they can create.
class TTestProcedure : public TMetaCustomProcedure {
  VG_OBJECT(TTestProcedure, TMetaCustomProcedure)
 public:
  using TMetaCustomProcedure::TMetaCustomProcedure;
};

// Adapts getters that write into a QString& so that their result can be compared in one
// expression. The text starts empty, so an expected "" holds both for a getter that clears it and
// for one that leaves it untouched.
std::string Text(const std::function<void(QString&)>& get) {
  QString text;
  get(text);
  return text.toStdString();
}

// The rows the statement returns, each as its values joined by "|".
QStringList Rows(TMetaDatabase* database, const QString& sql) {
  TOwned<TEngQuery> query = database->GetCatalogConnection()->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  QStringList rows;
  // The end is tested before the first read, so a statement without rows gives an empty list.
  for (; !query->GetEof(); query->Next()) {
    QStringList values;
    for (int i = 0; i < query->GetFieldCount(); ++i) values << query->GetFieldValue(i).toString();
    // A row (1, 'Ann') becomes "1|Ann". Nothing is escaped, so test data should not contain the
    // separator.
    rows << values.join('|');
  }
  return rows;
}

class MetaMinorKinds : public testing::Test {
 protected:
  void SetUp() override {
    // The environment comes first because the database is obtained from it.
    FEnv = std::make_unique<TMetaHostEnvironment>(TTestSQLiteClassManager::ClassRef());
    FDatabase = FEnv->NewSQLiteDatabase(QStringLiteral("minor.db"));
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
    // connection without checking it again.
    ASSERT_TRUE(FDatabase->Connect());
  }
  void Run(const QString& sql) { FDatabase->ExecuteSQL(sql, false); }

  std::unique_ptr<TMetaHostEnvironment> FEnv;
  // A plain pointer obtained from FEnv; the fixture never deletes it.
  TMetaDatabase* FDatabase = nullptr;
};

}  // namespace

TEST(MetaMinorKindClasses, EachKindAnswersItsClassQuestions) {
  const struct {
    TVGObjectClass cls;
    int objectType;
    const char* keyword;
    int helpKind;
    TVGObjectClass owner;
    bool comments;
    bool hasOwner;
  } cases[] = {
      {TMetaSynonym::ClassRef(), otSynonym, "SYNONYM", 26, TMetaSynonyms::ClassRef(), true, true},
      {TMetaException::ClassRef(), otException, "EXCEPTION", 27, TMetaExceptions::ClassRef(), true, true},
      {TMetaType::ClassRef(), otType, "TYPE", 17, TMetaTypes::ClassRef(), true, true},
      {TMetaUserProfile::ClassRef(), otUserProfile, "PROFILE", 28, TMetaUserProfiles::ClassRef(), true, true},
      {TMetaQuery::ClassRef(), otQuery, "", 0, TMetaQueries::ClassRef(), false, false},
  };
  for (const auto& c : cases) {
    // All rows share the same expectations, so the class name is what tells which row failed.
    SCOPED_TRACE(c.cls.ClassName().toStdString());
    const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(c.cls);
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->GetObjectType(), c.objectType);
    EXPECT_EQ(methods->GetHelpTopicKind(), c.helpKind);
    EXPECT_EQ(methods->GetOwnerClass(), c.owner);
    EXPECT_EQ(methods->ClassHasOwner(), c.hasOwner);
    // Only a false in this column is checked; a true makes no claim about the class.
    if (!c.comments) {
      EXPECT_FALSE(methods->ClassSupportsComments());
    }
    TVGClassList children;
    methods->GetChildClasses(children, 0);
    EXPECT_EQ(children.GetCount(), 0);
    // Each object is made through its class reference, with null passed to Create, and is released
    // at the end of the pass; the cast below only borrows it.
    TOwned<TVGObject> made(c.cls->Create(nullptr));
    auto* object = dynamic_cast<TMetaObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Text([&](QString& t) { object->GetTypeKeyword(kpGeneral, t); }), c.keyword);
    EXPECT_TRUE(object->CanRename());
    EXPECT_TRUE(object->CanDrop());
  }

  // A stored query lives in its profile: never new, never changed, nothing for a server to do.
  auto query = MakeOwned<TMetaQuery>();
  query->SetSQL("SELECT 1");
  EXPECT_FALSE(query->IsNew());
  EXPECT_FALSE(query->CanCreate(0));
  EXPECT_FALSE(query->SupportsAlter());
  EXPECT_FALSE(query->SupportsCascadeDrop());
  EXPECT_TRUE(query->CanExecute());
  query->SetObjectName("renamed");
  EXPECT_FALSE(query->IsModified());
  // This query was made without a database, so saving has to succeed with no connection behind it.
  EXPECT_TRUE(query->SaveChanges(false));
  EXPECT_EQ(Text([&](QString& t) { query->GetDefinition(t); }), "SELECT 1");
  auto copy = MakeOwned<TMetaQuery>();
  copy->Assign(query.get());
  EXPECT_EQ(copy->GetSQL(), "SELECT 1");
  EXPECT_EQ(Text([&](QString& t) { copy->GetDataCaption(t); }), "Query Results");
}

TEST(MetaMinorKindClasses, AStoredQueryReturnsRowsWhenItsFirstWordIsSelect) {
  const struct {
    const char* sql;
    bool rows;
  } cases[] = {
      {"SELECT 1", true},
      {"   select 1", true},
      {"\r\n\tSelect 1", true},
      {"((SELECT 1) UNION (SELECT 2))", true},
      {"/* the report */ SELECT 1", true},
      {"/* a\r\n   b */\r\n( /* c */ SELECT 1)", true},
      {"-- the report\r\nSELECT 1", true},
      {"--\nselect 1", true},
      {"SELECT*FROM t", true},
      // A comment that only starts with SELECT hides the statement after it.
      {"--SELECT 1\r\nDELETE FROM t", false},
      {"/*SELECT*/ DELETE FROM t", false},
      {"/* SELECT 1", false},
      {"WITH x AS (SELECT 1) SELECT * FROM x", false},
      {"SELECTED", false},
      {"1 SELECT", false},
      {"UPDATE t SET a = 1", false},
      {"", false},
  };
  // One object serves all cases, so the answers must follow the current text: a result remembered
  // from "SELECT*FROM t" would fail on the next case.
  auto query = MakeOwned<TMetaQuery>();
  for (const auto& c : cases) {
    query->SetSQL(QString::fromUtf8(c.sql));
    // Blanks, opening parentheses and comments before the first word do not count, and the word
    // must match whole in any letter case: "SELECT*FROM t" passes, "SELECTED" does not. The rule
    // looks at that word alone, so a WITH query is refused although it would return rows.
    EXPECT_EQ(query->ReturnsData(), c.rows) << c.sql;
    EXPECT_EQ(query->CanViewData(), c.rows) << c.sql;
    EXPECT_EQ(query->CanEditData(), c.rows) << c.sql;
    if (!c.rows) {
      EXPECT_EQ(Text([&](QString& t) { query->GetSelectAllSQL(t); }), "") << c.sql;
      EXPECT_EQ(Text([&](QString& t) { query->GetEmptySelectSQL(t); }), "") << c.sql;
    }
  }
}

TEST_F(MetaMinorKinds, AStoredQueryShowsItsRowsAndItsColumnsWithoutTheTerminator) {
  Run("CREATE TABLE staff (id INTEGER, name TEXT)");
  Run("INSERT INTO staff VALUES (1, 'Ann'), (2, 'Bob')");
  auto* queries = dynamic_cast<TMetaQueries*>(FDatabase->GetQueries());
  ASSERT_NE(queries, nullptr);
  TMetaQuery* query = queries->AddQuery();
  ASSERT_NE(query, nullptr);
  // The semicolon is followed by blanks and a line break, so the end of the text has to be trimmed
  // on both sides of the terminator.
  query->SetSQL("-- everyone\r\nSELECT id, name FROM staff ORDER BY id;  \r\n");
  EXPECT_EQ(query->GetDirectParent(), FDatabase);
  QString data;
  query->GetSelectAllSQL(data);
  // Only the tail is cut; the leading comment and its line break stay, since without the break the
  // comment would swallow the SELECT.
  EXPECT_EQ(data.toStdString(), "-- everyone\r\nSELECT id, name FROM staff ORDER BY id");
  EXPECT_EQ(Rows(FDatabase, data), QStringList({"1|Ann", "2|Bob"}));
  QString empty;
  query->GetEmptySelectSQL(empty);
  // The query is nested as a subquery, where a semicolon would be a syntax error. The line break
  // before the closing parenthesis also keeps a query that ends in a "--" comment from hiding it.
  EXPECT_EQ(empty.toStdString(),
            "SELECT * FROM (\r\n-- everyone\r\nSELECT id, name FROM staff ORDER BY id\r\n) VG_SOURCE_QUERY "
            "WHERE 1 = 0");
  TOwned<TEngQuery> columns = FDatabase->GetCatalogConnection()->CreateQuery();
  columns->SetSQL(empty);
  columns->Open();
  // No row passes 1 = 0, yet the open statement still reports its two columns, id and name.
  EXPECT_TRUE(columns->GetEof());
  EXPECT_EQ(columns->GetFieldCount(), 2);
}

TEST_F(MetaMinorKinds, ASynonymShowsItsTablesRowsAndASynonymOfARoutineCannotBeViewed) {
  // SQLite has no synonyms: a view of the synonym's name stands in for the server's synonym.
  Run("CREATE TABLE staff (id INTEGER, name TEXT)");
  Run("INSERT INTO staff VALUES (1, 'Ann'), (2, 'Bob')");
  Run("CREATE VIEW staff_alias AS SELECT * FROM staff");
  auto* database = static_cast<TMetaTestDatabase*>(FDatabase);
  // The table was created by plain SQL, so the list is read before FindTable looks for it.
  database->GetTables()->Refresh(rfList, TMetadataFilter());
  TMetaObject* table = database->FindTable("staff");
  ASSERT_NE(table, nullptr);

  auto synonym = MakeOwned<TTestSynonym>(FDatabase);
  synonym->SetObjectName("staff_alias");
  EXPECT_FALSE(synonym->CanViewData()) << "no target yet";
  synonym->SetTargetObject(table);
  EXPECT_EQ(synonym->GetTargetObject(), table);
  EXPECT_EQ(synonym->GetTargetQualifiedName(), table->GetDisplayName(1));
  EXPECT_TRUE(synonym->CanViewData());
  EXPECT_TRUE(synonym->CanEditData());
  // The same variable goes through three getters, so each must replace the text and not append to
  // it.
  QString sql;
  synonym->GetSelectAllSQL(sql);
  EXPECT_EQ(Rows(FDatabase, sql), QStringList({"1|Ann", "2|Bob"}));
  // A count is itself one row, hence the list holding the single value "2".
  synonym->GetCountSQL(sql);
  EXPECT_EQ(Rows(FDatabase, sql), QStringList({"2"}));
  synonym->GetEmptySelectSQL(sql);
  EXPECT_EQ(Rows(FDatabase, sql), QStringList());
  EXPECT_EQ(Text([&](QString& t) { synonym->GetDataCaption(t); }), "Data");

  // A copy names the same target and is public as well.
  auto copy = MakeOwned<TTestSynonym>(FDatabase);
  synonym->SetIsPublic(true);
  copy->Assign(synonym.get());
  EXPECT_EQ(copy->GetTarget()->GetReferenceName(), "staff");
  EXPECT_TRUE(copy->IsPublic());

  // A routine's results are no rows of a synonym, though the routine shows them itself.
  auto routine = MakeOwned<TTestProcedure>(FDatabase);
  routine->SetNew(false);
  // The refusals below mean something only if the routine itself can be viewed.
  ASSERT_TRUE(routine->CanViewData());
  // This overrides the table set earlier, so the same synonym that could be viewed and edited
  // above must now refuse.
  synonym->Other = routine.get();
  EXPECT_FALSE(synonym->CanViewData());
  EXPECT_FALSE(synonym->CanEditData());
  EXPECT_FALSE(synonym->CanGenerateQuery());
  EXPECT_EQ(Text([&](QString& t) { synonym->GetDeleteAllSQL(false, t); }), "");
}
