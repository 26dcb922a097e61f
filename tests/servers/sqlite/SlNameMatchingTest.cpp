// How the SQLite module matches object names against the file's: letter case ignored for the ASCII
// letters only, as SQLite itself does, and the spelling the file holds taken on every refresh.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"

namespace {

class SlNameMatchingTest : public SlDatabaseFixture {
 protected:
  TMetaObjectList* Tables() {
    TMetaObject* schema = Database->GetCurrentNameSpace();
    return schema ? schema->FindChildMetaList(TSlTable::ClassRef()) : nullptr;
  }
  // The list read twice: the first read of a database creates every object, later ones match
  // rows to the objects already there.
  TMetaObjectList* RefreshedTables() {
    TMetaObjectList* tables = Tables();
    if (!tables) return nullptr;
    tables->Refresh(rfList, TMetadataFilter());
    tables->Refresh(rfList, TMetadataFilter());
    return tables;
  }
  static QStringList Names(TVGObjectList* list) {
    QStringList names;
    for (int i = 0; i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }
  QStringList ServerTables() {
    QStringList names;
    auto query = Connection()->CreateQuery();
    query->SetSQL("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    query->Open();
    for (; !query->GetEof(); query->Next()) {
      QString name;
      query->GetFieldAsString("name", name);
      names << name;
    }
    return names;
  }
};

TEST_F(SlNameMatchingTest, NamesThatDifferBeyondAsciiCaseAreDifferentObjects) {
  Open(R"(CREATE TABLE "Ä" (upper_a); CREATE TABLE "ä" (lower_a);
          CREATE TABLE "Σx" (upper_s); CREATE TABLE "σx" (lower_s);
          CREATE TABLE Mixed (m);
          CREATE INDEX "ix_Ä" ON "ä" (lower_a); CREATE INDEX "ix_ä" ON "ä" (lower_a);)");
  TMetaObjectList* tables = RefreshedTables();
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables->GetCount(), 5) << Names(tables).join(", ").toStdString();
  struct TCase {
    const char* Asked;
    const char* Found;
  } cases[] = {{"Ä", "Ä"},
               {"ä", "ä"},
               {"Σx", "Σx"},
               {"σx", "σx"},
               // The ASCII letters match without case, as in SQL text.
               {"MIXED", "Mixed"},
               {"mixed", "Mixed"}};
  for (const TCase& c : cases) {
    TMetaObject* found = tables->FindObject(QString::fromUtf8(c.Asked));
    ASSERT_NE(found, nullptr) << c.Asked;
    EXPECT_EQ(found->GetName(), QString::fromUtf8(c.Found)) << c.Asked;
  }

  auto* lower = dynamic_cast<TSlTable*>(tables->FindObject("ä"));
  ASSERT_NE(lower, nullptr);
  TMetaObjectList* indexes = lower->FindChildMetaList(TSlIndex::ClassRef());
  ASSERT_NE(indexes, nullptr);
  indexes->Refresh(rfList, TMetadataFilter());
  indexes->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(indexes), QStringList({"ix_Ä", "ix_ä"}));

  // Dropping one of the pair leaves the other on the server and in the list.
  EXPECT_TRUE(lower->DropAndFree(false));
  EXPECT_EQ(ServerTables(), QStringList({"Mixed", "Ä", "Σx", "σx"}));
  tables->Refresh(rfList, TMetadataFilter());
  TMetaObject* upper = tables->FindObject("Ä");
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->GetName(), "Ä");
  EXPECT_EQ(tables->FindObject("ä"), nullptr);
}

TEST_F(SlNameMatchingTest, ARefreshTakesTheSpellingTheFileHolds) {
  Open("CREATE TABLE orders (x); CREATE VIEW totals AS SELECT 1 AS one;");
  TMetaObjectList* tables = RefreshedTables();
  ASSERT_NE(tables, nullptr);
  TMetaObject* table = tables->FindObject("orders");
  ASSERT_NE(table, nullptr);
  // SQLite refuses a rename to a name that differs in case only: through a second name.
  Connection()->ExecSQL("ALTER TABLE orders RENAME TO orders_tmp");
  Connection()->ExecSQL("ALTER TABLE orders_tmp RENAME TO Orders");

  // The object's own refresh finds its table under the new spelling and takes it.
  EXPECT_NO_THROW(table->Refresh());
  EXPECT_EQ(table->GetName(), "Orders");

  // So does the refresh of the list, keeping the object.
  Connection()->ExecSQL("ALTER TABLE Orders RENAME TO orders_tmp");
  Connection()->ExecSQL("ALTER TABLE orders_tmp RENAME TO ORDERS");
  tables->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(tables), QStringList({"ORDERS"}));
  EXPECT_EQ(tables->FindObject("ORDERS"), table);

  TMetaObject* schema = Database->GetCurrentNameSpace();
  TMetaObjectList* views = schema->FindChildMetaList(TSlView::ClassRef());
  ASSERT_NE(views, nullptr);
  views->Refresh(rfList, TMetadataFilter());
  TMetaObject* view = views->FindObject("totals");
  ASSERT_NE(view, nullptr);
  Connection()->ExecSQL("DROP VIEW totals");
  Connection()->ExecSQL("CREATE VIEW Totals AS SELECT 1 AS one");
  EXPECT_NO_THROW(view->Refresh());
  EXPECT_EQ(view->GetName(), "Totals");
}

}  // namespace
