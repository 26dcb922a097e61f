// The foreign-key properties frame and its key column lists offscreen, on a real SQLite file and on
// the loopback PostgreSQL test server: both column lists reordered in the dual lists reach the key
// only on save, the module's script runs and the key reloads equal; unequal column counts cannot be
// applied; an unchanged save leaves the key unmarked; another referenced table rebinds the
// referenced list.

#include "DBACoreFormManager.h"
#include "MetaForeignKey.h"
#include "ModifyList.h"
#include "PropertyFrameTestSupport.h"
#include "SQLiteTestSupport.h"
#include "fruForeignKeyProperties.h"
#include "fruMetaObjectTreeList.h"
#include "frucxTreeList.h"
#include "uDataSet.h"

#include <QImage>
#include <QTreeWidget>

namespace {

// Drives a foreign key's properties frame against a child table c whose two-column key points at
// p, with q as another possible parent. Each test fetches the key through Key(), binds it to a
// frame, edits it there and reads the result back from the rows, the metadata object or the
// server's catalog. An edit in a column list is followed by the matching CloseUp call before the
// row text is read. Edits reach the key with SaveProperties and the database with SaveChanges, in
// that order. The second fixture repeats the round trip in a PostgreSQL schema.
class SlForeignKeyFrameTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    // The child row (10, 1, 2) has a parent under either pairing: a with x and b with y needs (1,
    // 2), the crossed pairing needs (2, 1), and p holds both. A changed column order therefore
    // cannot fail on the data.
    Open(QStringLiteral("CREATE TABLE p (x INTEGER, y INTEGER, PRIMARY KEY (x, y));\n"
                        "CREATE TABLE q (u INTEGER, v INTEGER, w INTEGER, PRIMARY KEY (u, v));\n"
                        "CREATE TABLE c (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER,\n"
                        "  CONSTRAINT c_fk FOREIGN KEY (a, b) REFERENCES p (x, y));\n"
                        "INSERT INTO p VALUES (1, 2);\nINSERT INTO p VALUES (2, 1);\n"
                        "INSERT INTO c VALUES (10, 1, 2);"));
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  // Gives c's first foreign key after loading the children of p and c, or null when c is missing
  // or has no such key. The tests call it again after a save to read the key from a fresh refresh.
  // Table p must exist.
  TMetaForeignKey* Key() {
    TSlTable* table = Table("c");
    if (!table) return nullptr;
    Table("p")->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table->GetForeignKeys()->GetCount() > 0 ? dynamic_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetItem(0))
                                                   : nullptr;
  }
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(SlForeignKeyFrameTest, ReorderedKeyColumnsAreSavedAndReloadEqual) {
  TMetaForeignKey* key = Key();
  ASSERT_NE(key, nullptr);
  // The frame is made without owner or parent, so this pointer alone deletes it. The cast below
  // only borrows it and also proves which frame class the manager chose for a foreign key.
  std::unique_ptr<QWidget> made(Manager->CreatePropertiesFrame(key, nullptr, nullptr));
  auto* frame = qobject_cast<TfrmForeignKeyProperties*>(made.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "a, b");
  EXPECT_EQ(frame->GetRowText(frame->vrForeignTable), "p");
  EXPECT_EQ(frame->GetRowText(frame->vrForeignColumns), "x, y");
  ASSERT_NE(frame->GetReferencedColumnsFrame(), nullptr);
  EXPECT_TRUE(frame->GetReferencedColumnsFrame()->IsReferencedMode());

  // Rows count from 1, so moving row 2 up by one turns a, b into b, a. Both lists are reversed,
  // which keeps the pairs a with x and b with y; reversing one alone would cross them.
  MoveRow(frame->GetKeyColumnsFrame(), 2, -1);
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  MoveRow(frame->GetReferencedColumnsFrame(), 2, -1);
  frame->vrForeignColumnsEditPropertiesCloseUp(nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "b, a");
  EXPECT_EQ(frame->GetRowText(frame->vrForeignColumns), "y, x");
  EXPECT_TRUE(frame->IsModified());
  if (frame->vrOnDeleteRule->IsVisible()) Commit(frame, frame->vrOnDeleteRule, QStringLiteral("CASCADE"));
  QString before;
  key->GetColumnNamesText(false, before);
  EXPECT_EQ(before, "a, b");  // deferred: the key is untouched

  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  TMetaTable* table = key->GetTable();
  // The save goes through the table because SQLite has no ALTER TABLE form that rewrites a foreign
  // key. The PostgreSQL test saves the key itself.
  ASSERT_TRUE(table->SaveChanges(true));
  // simplified() folds line breaks and runs of blanks into single spaces, so the layout of the
  // stored statement does not matter to the search below.
  const QString sql = QString::fromStdString(Value("SELECT sql FROM sqlite_master WHERE name = 'c'")).simplified();
  EXPECT_TRUE(sql.contains("FOREIGN KEY (b, a) REFERENCES p(y, x) ON DELETE CASCADE")) << sql.toStdString();
  EXPECT_EQ(Value("SELECT count(*) FROM c"), "1");

  TMetaForeignKey* reloaded = Key();
  ASSERT_NE(reloaded, nullptr);
  // Unbinding first makes the texts below come from a fresh binding to the reloaded key, not from
  // rows left over from the edit.
  frame->SetMetaObject(nullptr);
  frame->SetMetaObject(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "b, a");
  EXPECT_EQ(frame->GetRowText(frame->vrForeignColumns), "y, x");
  if (frame->vrOnDeleteRule->IsVisible()) { EXPECT_EQ(frame->GetRowText(frame->vrOnDeleteRule), "CASCADE"); }

  frame->resize(440, 240);
  frame->show();
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/a8a-foreign-key-properties.png")));
}

TEST_F(SlForeignKeyFrameTest, UnequalColumnCountsCannotBeAppliedAndAnUnchangedSaveLeavesTheKey) {
  TMetaForeignKey* key = Key();
  ASSERT_NE(key, nullptr);
  auto frame = std::unique_ptr<TfrmForeignKeyProperties>(CreateFrame<TfrmForeignKeyProperties>());
  frame->SetMetaObject(key);
  ASSERT_TRUE(frame->CanApply());
  // An unchanged save keeps the very parts and adds no change of its own.
  const bool modified = key->IsModified();
  // A missing modify list counts as zero changes, so a save that merely creates an empty list
  // still compares equal.
  const int changes = key->GetModifyList() ? key->GetModifyList()->Count() : 0;
  // The part is compared by address, which also catches a save that rebuilds the parts with the
  // same names.
  TVGObject* firstPart = key->GetColumns()->GetItem(0);
  frame->SaveProperties();
  EXPECT_EQ(key->IsModified(), modified);
  EXPECT_EQ(key->GetModifyList() ? key->GetModifyList()->Count() : 0, changes);
  EXPECT_EQ(key->GetColumns()->GetItem(0), firstPart);

  TfrmForeignKeyColumns* referenced = frame->GetReferencedColumnsFrame();
  // Record 2 of x, y is y. Without it the key has a, b against x alone, two columns against one,
  // and CanApply turns from true to false.
  referenced->GetItems()->SetRecNo(2);
  referenced->RemoveItem(QStringLiteral("y"));
  frame->vrForeignColumnsEditPropertiesCloseUp(nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrForeignColumns), "x");
  EXPECT_FALSE(frame->CanApply());
}

TEST_F(SlForeignKeyFrameTest, AnotherReferencedTableRebindsTheReferencedColumns) {
  TMetaForeignKey* key = Key();
  ASSERT_NE(key, nullptr);
  // Key() loads only p and c, so q's columns have to be loaded here before the frame can offer
  // them.
  Table("q")->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto frame = std::unique_ptr<TfrmForeignKeyProperties>(CreateFrame<TfrmForeignKeyProperties>());
  frame->SetMetaObject(key);
  frame->ReferencedTableChosen(Table("q"));
  EXPECT_EQ(frame->GetRowText(frame->vrForeignTable), "q");
  EXPECT_TRUE(frame->IsModified());
  // The parts' referenced names stay; the available side now offers q's columns.
  QTreeWidget* available = frame->GetReferencedColumnsFrame()->GetAvailableTree()->TreeList();
  QStringList names;
  for (int i = 0; i < available->topLevelItemCount(); ++i) names << available->topLevelItem(i)->text(0);
  // w is not in q's primary key, so finding it shows that plain columns are offered too.
  EXPECT_TRUE(names.contains("u") && names.contains("v") && names.contains("w")) << names.join(",").toStdString();
}

class PgForeignKeyFrameTest : public PgPropertyFrameTest {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so Key() is not reached without a
    // schema.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    OpenSchema("a8_fk",
               "CREATE SCHEMA a8_fk;\n"
               "CREATE TABLE a8_fk.p (x integer, y integer, PRIMARY KEY (x, y));\n"
               "CREATE TABLE a8_fk.c (id integer PRIMARY KEY, a integer, b integer,\n"
               "  CONSTRAINT c_fk FOREIGN KEY (a, b) REFERENCES a8_fk.p (x, y));\n"
               "INSERT INTO a8_fk.p VALUES (1, 2), (2, 1);\n"
               "INSERT INTO a8_fk.c VALUES (10, 1, 2);");
  }
  TMetaForeignKey* Key() {
    TMetaTable* parent = LoadedTable("p");
    TMetaTable* table = LoadedTable("c");
    if (!parent || !table) return nullptr;
    auto* key = dynamic_cast<TMetaForeignKey*>(table->GetForeignKeys()->FindObject("c_fk"));
    if (key) key->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return key;
  }
};

TEST_F(PgForeignKeyFrameTest, ReorderedColumnsAndARuleRunAndReloadEqual) {
  TMetaForeignKey* key = Key();
  ASSERT_NE(key, nullptr);
  auto frame = std::unique_ptr<TfrmForeignKeyProperties>(CreateFrame<TfrmForeignKeyProperties>());
  frame->SetMetaObject(key);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "a, b");
  EXPECT_EQ(frame->GetRowText(frame->vrForeignColumns), "x, y");
  ASSERT_TRUE(frame->vrOnDeleteRule->IsVisible());
  ASSERT_TRUE(frame->vrOnUpdateRule->IsVisible());
  MoveRow(frame->GetKeyColumnsFrame(), 2, -1);
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  MoveRow(frame->GetReferencedColumnsFrame(), 2, -1);
  frame->vrForeignColumnsEditPropertiesCloseUp(nullptr);
  Commit(frame.get(), frame->vrOnDeleteRule, QStringLiteral("CASCADE"));
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  ASSERT_TRUE(key->SaveChanges(true));

  // Constraint names are not unique across a PostgreSQL database, hence the schema condition. The
  // definition text leaves out NO ACTION as the default, so only the delete rule appears in it,
  // while the frame still shows the update rule.
  const QString definition = Value(
      "SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'c_fk' AND connamespace = "
      "'a8_fk'::regnamespace");
  EXPECT_EQ(definition, "FOREIGN KEY (b, a) REFERENCES a8_fk.p(y, x) ON DELETE CASCADE");
  TMetaForeignKey* reloaded = Key();
  ASSERT_NE(reloaded, nullptr);
  frame->SetMetaObject(nullptr);
  frame->SetMetaObject(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "b, a");
  EXPECT_EQ(frame->GetRowText(frame->vrForeignColumns), "y, x");
  EXPECT_EQ(frame->GetRowText(frame->vrOnDeleteRule), "CASCADE");
  EXPECT_EQ(frame->GetRowText(frame->vrOnUpdateRule), "NO ACTION");
}

}  // namespace
