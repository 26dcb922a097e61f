// The index properties frame and its column lists offscreen, on a real SQLite file and on the
// loopback PostgreSQL test server: key columns reordered, sorted descending or extended in the
// dual list reach the index only on save, the module's change script runs and the index reloads
// equal; the three kind switches exclude each other; an index without columns cannot be applied.

#include "DBACoreFormManager.h"
#include "MetaIndex.h"
#include "PropertyFrameTestSupport.h"
#include "SQLiteTestSupport.h"
#include "fruIndexProperties.h"
#include "frucxTreeList.h"
#include "uDataSet.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Moves one field into the list by its exact name. A missing or repeated name fails the assertion,
// which returns from this helper only: the caller runs on with the list unchanged, so its later
// checks may fail as well.
void AddColumn(TfrmDualList* list, const QString& name) {
  const QList<QTreeWidgetItem*> nodes = list->GetAvailableTree()->TreeList()->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(nodes.size(), 1) << name.toStdString();
  list->AddNode(nodes.first());
}

// Each test starts from a fresh table t with the primary key id and the two-column index t_ab. The
// existing key matters: it locks the frame's primary switch. Column c is in no index, which leaves
// it free for tests to add.
class SlIndexFrameTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b INTEGER, c TEXT);\n"
                        "CREATE INDEX t_ab ON t (a, b);\n"
                        "INSERT INTO t VALUES (1, 'x', 2, 'y');"));
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  // Refreshes the table's children on every call, so calling it again after a save gives the index
  // as the database now has it. Returns null when the table or the index is not found, hence the
  // assertion after each call.
  TMetaIndex* Index(const QString& name) {
    TSlTable* table = Table("t");
    if (!table) return nullptr;
    table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return dynamic_cast<TMetaIndex*>(table->GetIndexes()->FindObject(name));
  }
  // SQLite keeps the text of the CREATE INDEX statement in sqlite_master, so this shows what
  // really ran. Callers collapse its whitespace with simplified() before comparing.
  std::string IndexSql() { return Value("SELECT sql FROM sqlite_master WHERE name = 't_ab'"); }
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(SlIndexFrameTest, ReorderedKeyColumnsAreSavedAndReloadEqual) {
  TMetaIndex* index = Index("t_ab");
  ASSERT_NE(index, nullptr);
  // The frame comes from the form manager here, not from CreateFrame as in the other tests, so the
  // cast below also proves that the manager picks this frame class for an index.
  std::unique_ptr<QWidget> made(Manager->CreatePropertiesFrame(index, nullptr, nullptr));
  auto* frame = qobject_cast<TfrmIndexProperties*>(made.get());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(qobject_cast<TfrmIndexColumns*>(frame->GetKeyColumnsFrame()), nullptr);
  // The form manager's factory names the key-column and included-column lists of a field list.
  auto* table = static_cast<TSlTable*>(index->GetParentObject());
  std::unique_ptr<TfrmDualList> keys(Manager->CreateDualListFrame(index->GetColumns(), table->GetFields(), nullptr, nullptr));
  EXPECT_NE(qobject_cast<TfrmIndexColumns*>(keys.get()), nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "a, b");
  EXPECT_FALSE(frame->IsModified());
  // The table has its key already: this index cannot become it.
  EXPECT_FALSE(frame->vrPrimary->GetEditing());
  EXPECT_TRUE(frame->vrUnique->GetEditing());

  // Row 2 goes up by one, turning a, b into b, a; the added column then lands at the end, giving
  // b, a, c.
  MoveRow(frame->GetKeyColumnsFrame(), 2, -1);
  AddColumn(frame->GetKeyColumnsFrame(), "c");
  // Called directly in place of closing a real pop-up. This step carries the list's columns into
  // the row text; the row is checked only after it.
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "b, a, c");
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(index->GetColumns()->GetCount(), 2);  // deferred: the index is untouched
  Commit(frame, frame->vrUnique, true);

  ASSERT_TRUE(frame->CanApply());
  // Two stages: SaveProperties moves the edits from the frame into the index object, then
  // SaveChanges brings them to the database. Reversed, there would be no edits to run.
  frame->SaveProperties();
  ASSERT_TRUE(index->SaveChanges(true));
  EXPECT_EQ(QString::fromStdString(IndexSql()).simplified(), "CREATE UNIQUE INDEX t_ab ON t (b, a, c)");

  TMetaIndex* reloaded = Index("t_ab");
  ASSERT_NE(reloaded, nullptr);
  // Detaching first makes the frame fill itself from the reloaded index, so that values left over
  // from editing cannot pass for reloaded ones.
  frame->SetMetaObject(nullptr);
  frame->SetMetaObject(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "b, a, c");
  EXPECT_TRUE(frame->GetRowBool(frame->vrUnique));
  EXPECT_FALSE(frame->IsModified());

  frame->resize(440, 260);
  frame->show();
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/a8a-index-properties.png")));
  QWidget* list = frame->GetKeyColumnsFrame();
  // Without a parent the list is a window of its own and can be sized and grabbed alone. It goes
  // back to the frame at the end, which then deletes it as a child.
  list->setParent(nullptr);
  list->resize(520, 300);
  list->show();
  EXPECT_TRUE(list->grab().toImage().save(QStringLiteral("/tmp/a8a-index-columns.png")));
  list->hide();
  list->setParent(frame);
}

TEST_F(SlIndexFrameTest, AnIndexWithoutKeyColumnsCannotBeApplied) {
  TMetaIndex* index = Index("t_ab");
  ASSERT_NE(index, nullptr);
  auto frame = std::unique_ptr<TfrmIndexProperties>(CreateFrame<TfrmIndexProperties>());
  frame->SetMetaObject(index);
  EXPECT_TRUE(frame->CanApply());
  // Takes every key column out of the list. The index object still has a and b, so CanApply must
  // judge the edited columns, not the stored ones.
  frame->GetKeyColumnsFrame()->bAllToLeftClick();
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "");
  EXPECT_FALSE(frame->CanApply());
}

TEST_F(SlIndexFrameTest, AnExpressionColumnIsStoredAsAnExpressionPart) {
  TMetaIndex* index = Index("t_ab");
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(index->SupportsExpressions());
  auto frame = std::unique_ptr<TfrmIndexProperties>(CreateFrame<TfrmIndexProperties>());
  frame->SetMetaObject(index);
  auto* keys = qobject_cast<TfrmIndexColumns*>(frame->GetKeyColumnsFrame());
  ASSERT_NE(keys, nullptr);
  EXPECT_FALSE(keys->bAddExpression->isHidden());
  // The text names no field of the table, so it enters as a virtual item after a and b. Once saved
  // it is the third part, at index 2, and must report itself as an expression.
  keys->AddVirtualItem(QStringLiteral("lower(c)"));
  EXPECT_EQ(keys->GetItems()->FieldByName("ImageIndex")->GetAsInteger(), 203);
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "a, b, lower(c)");
  frame->SaveProperties();
  ASSERT_EQ(index->GetColumns()->GetCount(), 3);
  EXPECT_TRUE(static_cast<TMetaIndexPart*>(index->GetColumns()->GetItem(2))->IsExpression());
  ASSERT_TRUE(index->SaveChanges(true));
  EXPECT_EQ(QString::fromStdString(IndexSql()).simplified(), "CREATE INDEX t_ab ON t (a, b, lower(c))");
}

TEST_F(SlIndexFrameTest, TheColumnsPopupLendsTheListAndClosingItUpdatesTheRow) {
  TMetaIndex* index = Index("t_ab");
  ASSERT_NE(index, nullptr);
  // A plain pointer, because the test itself deletes the frame at a chosen moment, while the
  // pop-up is open.
  auto* frame = CreateFrame<TfrmIndexProperties>();
  frame->SetMetaObject(index);
  frame->resize(440, 260);
  frame->show();
  TcxVerticalGrid* grid = frame->Grid();
  // The first round closes the pop-up and checks that the list returns to the frame; the second
  // shows that it can be lent again, and stops with it open.
  for (int round = 0; round < 2; ++round) {
    grid->SetFocusedRow(frame->vrColumns);
    grid->ShowEdit();
    // Fetched anew in each round, since the earlier editor may be gone after the deferred
    // deletions below.
    auto* edit = qobject_cast<TcxPopupEdit*>(grid->GetInplaceEditor());
    ASSERT_NE(edit, nullptr);
    edit->ClickButton();
    TfrmDualList* list = frame->GetKeyColumnsFrame();
    ASSERT_TRUE(edit->IsPopupOpen());
    EXPECT_TRUE(list->isVisible());
    if (round == 1) break;  // the frame goes with its pop-up open
    MoveRow(list, 2, -1);
    list->buHideClick();  // "Close window"
    EXPECT_EQ(frame->GetRowText(frame->vrColumns), "b, a");
    EXPECT_EQ(edit->text(), "b, a");
    EXPECT_TRUE(frame->IsModified());
    grid->PostEditor();
    // No event loop runs here, so pending deleteLater calls are carried out by hand. If the list
    // still belonged to the editor's pop-up, it could be destroyed with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->parentWidget(), frame);  // given back
  }
  // Nothing is expected after this: the check is that destroying the frame with its list lent out
  // does not crash.
  delete frame;
}

// Unlike the SQLite table, p has no primary key, so its index p_a may still become one.
class PgIndexFrameTest : public PgPropertyFrameTest {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so no test reaches Index without a
    // server.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    OpenSchema("a8_index",
               "CREATE SCHEMA a8_index;\n"
               "CREATE TABLE a8_index.p (id integer NOT NULL, a integer, b text);\n"
               "CREATE INDEX p_a ON a8_index.p (a);");
  }
  // Refreshes the index itself too, after finding it in the loaded table, so that its own children
  // are read before a frame shows them.
  TMetaIndex* Index() {
    TMetaTable* table = LoadedTable("p");
    if (!table) return nullptr;
    auto* index = dynamic_cast<TMetaIndex*>(table->GetIndexes()->FindObject("p_a"));
    if (index) index->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return index;
  }
  void Apply(TMetaObject* object) {
    QString script;
    object->GetApplyScript(script);
    ASSERT_FALSE(script.isEmpty());
    SCOPED_TRACE(script.toStdString());
    EXPECT_NO_THROW(Exec(script));
    object->ClearChanges();
  }
};

TEST_F(PgIndexFrameTest, KindSwitchesExcludeEachOtherAndLockIncludedColumns) {
  TMetaIndex* index = Index();
  ASSERT_NE(index, nullptr);
  auto frame = std::unique_ptr<TfrmIndexProperties>(CreateFrame<TfrmIndexProperties>());
  frame->SetMetaObject(index);
  EXPECT_TRUE(frame->vrPrimary->GetEditing());  // the table has no key yet
  Commit(frame.get(), frame->vrUnique, true);
  // Each switch turned on clears the one before: the constraint clears unique, then primary clears
  // the constraint. Primary also locks both and the included columns until it is turned off.
  Commit(frame.get(), frame->vrUniqueConstraint, true);
  EXPECT_FALSE(frame->GetRowBool(frame->vrUnique));
  Commit(frame.get(), frame->vrPrimary, true);
  EXPECT_FALSE(frame->GetRowBool(frame->vrUniqueConstraint));
  EXPECT_FALSE(frame->vrUnique->GetEditing());
  EXPECT_FALSE(frame->vrUniqueConstraint->GetEditing());
  EXPECT_FALSE(frame->vrNonkeyColumns->GetEditing());
  Commit(frame.get(), frame->vrPrimary, false);
  EXPECT_TRUE(frame->vrUnique->GetEditing());
  EXPECT_TRUE(frame->vrUniqueConstraint->GetEditing());
  // Where included columns are not supported the row may stay locked, so the check passes either
  // way.
  EXPECT_TRUE(frame->vrNonkeyColumns->GetEditing() || !index->SupportsIncludedColumns());
}

TEST_F(PgIndexFrameTest, DescendingAndIncludedColumnsRunAndReloadEqual) {
  TMetaIndex* index = Index();
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(index->SupportsDescendingColumns());
  auto frame = std::unique_ptr<TfrmIndexProperties>(CreateFrame<TfrmIndexProperties>());
  frame->SetMetaObject(index);
  auto* keys = qobject_cast<TfrmIndexColumns*>(frame->GetKeyColumnsFrame());
  ASSERT_NE(keys, nullptr);
  AddColumn(keys, "id");
  // The sort order applies to the current record, so the first one, a, is selected before it is
  // set. The row then reads a with its mark, followed by id unmarked.
  keys->GetItems()->SetRecNo(1);
  keys->SetCurrentSortOrder("Descending");
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "a  (Desc), id");
  if (index->SupportsIncludedColumns()) {
    ASSERT_NE(frame->GetIncludedColumnsFrame(), nullptr);
    AddColumn(frame->GetIncludedColumnsFrame(), "b");
    frame->vrNonkeyColumnsEditPropertiesCloseUp(nullptr);
    EXPECT_EQ(frame->GetRowText(frame->vrNonkeyColumns), "b");
  }
  frame->SaveProperties();
  ASSERT_TRUE(index->SaveChanges(true));
  const QString definition =
      Value("SELECT indexdef FROM pg_indexes WHERE schemaname = 'a8_index' AND indexname = 'p_a'");
  // PostgreSQL rebuilds the whole statement in indexdef, with schema and access method, so only
  // the column part is looked for.
  EXPECT_TRUE(definition.contains("(a DESC, id)")) << definition.toStdString();
  if (index->SupportsIncludedColumns()) { EXPECT_TRUE(definition.contains("INCLUDE (b)")) << definition.toStdString(); }

  TMetaIndex* reloaded = Index();
  ASSERT_NE(reloaded, nullptr);
  frame->SetMetaObject(nullptr);
  frame->SetMetaObject(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrColumns), "a  (Desc), id");
  EXPECT_FALSE(frame->GetKeyColumnsFrame()->IsChanged());
}

}  // namespace
