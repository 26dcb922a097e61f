// The scripts of a Firebird table whose keys and indexes were read without their columns (the
// index list alone): the columns are read before the statements are written, so the script
// replays, and an index without any column is refused by name rather than written with an empty
// column list.

#include "IbFbScratchDatabase.h"

namespace {

class IbFbIndexScriptTest : public TIbFbFixtureSuite<IbFbIndexScriptTest> {
 public:
  static QStringList Fixture() {
    return {
        "CREATE TABLE T_IX (A INTEGER NOT NULL, B INTEGER NOT NULL, C VARCHAR(10), "
        "CONSTRAINT PK_T_IX PRIMARY KEY (A, B))",
        "CREATE DESCENDING INDEX IX_T_C ON T_IX (C, A)"};
  }

 protected:
  // The table with its columns and its index list, but not the indexes' columns.
  TIbFbTable* TableWithBareIndexes(const QString& name) {
    TMetaObject* schema = database->GetDefaultNameSpace();
    TMetaObjectList* tables = schema ? schema->FindChildMetaList(TIbFbTable::ClassRef()) : nullptr;
    if (!tables) return nullptr;
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TIbFbTable*>(tables->FindObject(name));
    if (!table) return nullptr;
    table->GetFields()->Refresh(rfList | rfRows, TMetadataFilter());
    table->GetIndexes()->Refresh(rfList | rfRows, TMetadataFilter());
    return table;
  }
};

}  // namespace

TEST_F(IbFbIndexScriptTest, IndexColumnsAreReadBeforeTheTableIsScripted) {
  TIbFbTable* table = TableWithBareIndexes("T_IX");
  ASSERT_NE(table, nullptr);
  TMetaObjectList* indexes = table->GetIndexes();
  ASSERT_EQ(indexes->GetCount(), 2);
  // What the test is about: the columns are not there yet.
  for (int i = 0; i < indexes->GetCount(); ++i)
    ASSERT_EQ(static_cast<TIbFbIndex*>(indexes->GetItem(i))->GetColumns()->GetCount(), 0) << i;

  QString script;
  table->GetCreateScript(script);
  EXPECT_FALSE(script.contains("()")) << script.toStdString();
  EXPECT_TRUE(script.contains("CONSTRAINT PK_T_IX\r\n    PRIMARY KEY (A, B)")) << script.toStdString();
  EXPECT_TRUE(script.contains("CREATE DESC INDEX IX_T_C\r\n  ON T_IX\r\n  (C, A);")) << script.toStdString();
  // Reading the columns is no edit.
  for (int i = 0; i < indexes->GetCount(); ++i)
    EXPECT_FALSE(static_cast<TIbFbIndex*>(indexes->GetItem(i))->IsModified()) << i;

  // The script replays into an empty database.
  TIbFbScratchDatabase replay(3, {});
  TOwned<TIbFbDatabase> target = replay.Open();
  try {
    target->GetHost()->ExecBatchText(script, true);
  } catch (const Exception& e) {
    FAIL() << e.Message().toStdString() << "\n" << script.toStdString();
  }
}

TEST_F(IbFbIndexScriptTest, AnIndexWithoutColumnsIsRefusedByName) {
  TIbFbTable* table = TableWithBareIndexes("T_IX");
  ASSERT_NE(table, nullptr);
  auto* index = static_cast<TIbFbIndex*>(table->GetIndexes()->AddNew());
  index->SetObjectName("IX_EMPTY");
  QString text;
  try {
    index->GetDefinition(text);
    ADD_FAILURE() << "written: " << text.toStdString();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Index IX_EMPTY of table T_IX has no columns: its statement cannot be written");
  }
}
