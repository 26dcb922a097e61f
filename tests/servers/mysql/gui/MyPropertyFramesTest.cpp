// The MySQL table and database property frames: against the loopback MariaDB server they show a
// table's and a database's live properties, and a change made through the frame is applied by the
// object's own script and reloads equal; on metadata trees of older server versions (no
// connection) they hide the rows those servers lack and follow the engine and partitioning type
// selected for a new table. Each frame is also saved as a picture under /tmp.

#include <gtest/gtest.h>

#include "MyFrameTestSupport.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "RealConnections.h"
#include "cxMetaObjectTreeList.h"
#include "fruMyTableProperties.h"

#include <QImage>

#include <memory>

namespace {

// Used here for the servers at which rows appear: V(4, 0, 30) is 4003000, V(4, 1, 22) is 4012200,
// V(5, 0, 96) is 5009600 and V(5, 7, 0) is 5070000.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// The item of the row whose text starts with the prefix.
QString ItemStartingWith(TcxEditorRow* row, const QString& prefix) {
  // The first match wins, so the prefix must be long enough to single out one item; "utf8mb4 ("
  // includes the bracket for that reason.
  for (const QString& item : row->Properties()->Items)
    if (item.startsWith(prefix)) return item;
  // No match gives a null string, which Commit would hand to the row like any other value.
  return QString();
}

// Each test starts from one scratch database and three tables made by SetUpSQL, and TearDownSQL
// drops the same four objects. The setup drops them first as well, so leftovers of an aborted run
// do no harm.
class MyTableFramesOnServer : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    // The values are chosen to be easy to lose. 5000000000 does not fit in 32 bits and 4294967295
    // is the largest unsigned 32-bit number. The collations latin1_bin and latin1_general_ci are
    // not the default of latin1. In the second table's name the doubled backtick stands for one,
    // so the name holds both a backtick and a quote.
    return QStringLiteral(
        "DROP DATABASE IF EXISTS my4_scratch; CREATE DATABASE my4_scratch CHARACTER SET latin1 COLLATE "
        "latin1_general_ci;"
        "DROP TABLE IF EXISTS my4_orders, `my4_o``dd'n`, my4_ranged;"
        "CREATE TABLE my4_orders (id BIGINT NOT NULL AUTO_INCREMENT, note VARCHAR(20), PRIMARY KEY (id))"
        " ENGINE=InnoDB ROW_FORMAT=DYNAMIC CHECKSUM=1 AUTO_INCREMENT=5000000000 MAX_ROWS=4294967295"
        " DEFAULT CHARSET=latin1 COLLATE=latin1_bin;"
        "CREATE TABLE `my4_o``dd'n` (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) ENGINE=MyISAM DEFAULT "
        "CHARSET=utf8mb4"
        " COLLATE=utf8mb4_general_ci;"
        "CREATE TABLE my4_ranged (id INT NOT NULL) PARTITION BY RANGE (id)"
        " (PARTITION p0 VALUES LESS THAN (10), PARTITION p1 VALUES LESS THAN MAXVALUE);");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS my4_scratch; DROP TABLE IF EXISTS my4_orders, `my4_o``dd'n`, my4_ranged;");
  }
};

}  // namespace

// Follows one table from the server into the rows, then saves without an edit, then shows a
// second, partitioned table in the same frame.
TEST_F(MyTableFramesOnServer, AnExistingTableShowsItsLivePropertiesWithoutLosingDigits) {
  TMyTable* table = LoadTable(QStringLiteral("my4_orders"));
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TfrmMyTableProperties>(CreateFrame<TfrmMyTableProperties>());
  frame->SetMetaObject(table);
  // Filling the rows must not count as an edit.
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->vrEngine->GetCaption(), "Engine");
  EXPECT_EQ(frame->GetRowText(frame->vrEngine), "InnoDB");
  EXPECT_EQ(frame->GetRowText(frame->vrRowFormat), "Dynamic");
  EXPECT_TRUE(frame->GetRowBool(frame->vrCheckSum));
  // Cut to 32 bits the number would read 705032704, which is 5000000000 - 4294967296.
  EXPECT_EQ(frame->GetRowText(frame->vrAutoIncrement), "5000000000");
  // Read as a signed 32-bit number this would become -1.
  EXPECT_EQ(frame->GetRowText(frame->vrMaxRows), "4294967295");
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "latin1_bin");
  ASSERT_NE(frame->GetSelectedCollation(), nullptr);
  // A collation's parent object is its character set, which is how the set is known although the
  // row shows only the collation.
  EXPECT_EQ(frame->GetSelectedCollation()->GetParentObject()->GetName(), "latin1");
  // The drop-down tree holds the server's character sets with their collations.
  TcxMetaObjectTreeList* tree = frame->GetCollationTree();
  ASSERT_NE(tree, nullptr);
  // The node is looked up by object, so the selected collation must be one of the objects the tree
  // was filled with, not just one of equal name.
  EXPECT_NE(tree->FindObjectNode(frame->GetSelectedCollation()), nullptr);
  tree->resize(300, 320);
  EXPECT_TRUE(tree->grab().toImage().save(QStringLiteral("/tmp/my4-collation-tree.png")));
  // Live facts are read-only; InnoDB takes neither a connection nor a union.
  EXPECT_TRUE(frame->vrCreationTime->IsVisible());
  EXPECT_FALSE(frame->GetRowText(frame->vrCreationTime).isEmpty());
  EXPECT_FALSE(frame->vrCreationTime->GetEditing());
  EXPECT_FALSE(frame->vrConnection->GetEditing());
  EXPECT_FALSE(frame->vrUnionTables->GetEditing());
  EXPECT_FALSE(frame->vrInsertMethod->GetEditing());
  // An existing table's partitioning is shown, never edited here; no partition count.
  EXPECT_TRUE(frame->vrPartitioningType->IsVisible());
  EXPECT_FALSE(frame->vrPartitioningType->GetEditing());
  EXPECT_FALSE(frame->vrPartitionCount->IsVisible());
  // Saving unchanged rows changes nothing.
  frame->SaveProperties();
  // If a plain save marked an option as modified, the table would count as changed without any
  // edit by the user.
  EXPECT_FALSE(table->HasModifiedOptions());
  SavePicture(frame.get(), "my4-table-properties");

  TMyTable* ranged = LoadTable(QStringLiteral("my4_ranged"));
  ASSERT_NE(ranged, nullptr);
  // The frame is reused, so the rows of the first table must give way to those of the new one.
  frame->SetMetaObject(ranged);
  // The item data identifies the partitioning type apart from its caption; the caption is printed
  // only if the check fails.
  EXPECT_EQ(frame->GetRowItemData(frame->vrPartitioningType), 2)
      << frame->GetRowText(frame->vrPartitioningType).toStdString();
  // Looks for the column name inside the text, since the server may return the expression with
  // quoting around it.
  EXPECT_TRUE(frame->GetRowText(frame->vrPartitioningExpression).contains("id"));
  EXPECT_FALSE(frame->vrPartitioningExpression->GetEditing());
  // The table's columns are listed as choices for the expression even where the row cannot be
  // edited.
  EXPECT_TRUE(frame->vrPartitioningExpression->Properties()->Items.contains("id"));
}

// Takes edits the whole way: from the rows to the table object by SaveProperties, to the server by
// SaveChanges, then back through information_schema and a newly loaded table. The awkward table
// name tests the quoting in the generated script too.
TEST_F(MyTableFramesOnServer, ChangesMadeInTheFrameReachTheServerAndReloadEqual) {
  const QString name = QStringLiteral("my4_o`dd'n");
  TMyTable* table = LoadTable(name);
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TfrmMyTableProperties>(CreateFrame<TfrmMyTableProperties>());
  frame->SetMetaObject(table);
  EXPECT_EQ(frame->GetRowText(frame->vrEngine), "MyISAM");
  Commit(frame.get(), frame->vrCheckSum, true);
  Commit(frame.get(), frame->vrPackKeys, true);
  // The item is found by its start, so the test does not depend on the rest of the caption.
  Commit(frame.get(), frame->vrRowFormat, ItemStartingWith(frame->vrRowFormat, "Fixed"));
  // Also beyond 32 bits, so the way back to the server is tested for lost digits as the loading
  // was.
  Commit(frame.get(), frame->vrAutoIncrement, QStringLiteral("7000000001"));
  Commit(frame.get(), frame->vrMaxRows, QStringLiteral("100000"));
  auto* sets = dynamic_cast<TMyCharacterSets*>(Server->GetCharacterSets());
  ASSERT_NE(sets, nullptr);
  TMyCollation* collation = sets->FindCollation("utf8mb4", "utf8mb4_bin");
  ASSERT_NE(collation, nullptr);
  // Calls what a choice in the drop-down tree leads to, with the collation object itself; the row
  // then shows its name.
  frame->CollationChosen(collation);
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "utf8mb4_bin");
  EXPECT_TRUE(frame->IsModified());
  // A numeric row that is no whole number is refused.
  Commit(frame.get(), frame->vrMinRows, QStringLiteral("12x"));
  // The bad text stays in the row and only makes the input invalid, so validity has to be asked
  // before saving. The next commit replaces it with 5 and the frame is valid again.
  EXPECT_FALSE(frame->IsInputValid());
  Commit(frame.get(), frame->vrMinRows, QStringLiteral("5"));
  ASSERT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  // The checks below read the server, so they would mean nothing after a failed save.
  ASSERT_TRUE(table->SaveChanges(true));

  // Asks the server directly, so the frame and the table object cannot confirm their own mistake.
  // The quote in the name is doubled for the SQL string, while the backtick needs nothing there.
  EXPECT_EQ(Value("SELECT TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                  " AND TABLE_NAME = 'my4_o`dd''n'"),
            "utf8mb4_bin");
  EXPECT_EQ(Value("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                  " AND TABLE_NAME = 'my4_o`dd''n'"),
            "7000000001");
  // All options come back in one string, so each is looked for on its own and their order does not
  // matter.
  const QString options = Value(
      "SELECT CREATE_OPTIONS FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
      " AND TABLE_NAME = 'my4_o`dd''n'");
  EXPECT_TRUE(options.contains("checksum=1")) << options.toStdString();
  EXPECT_TRUE(options.contains("pack_keys=1")) << options.toStdString();
  EXPECT_TRUE(options.contains("max_rows=100000")) << options.toStdString();
  EXPECT_TRUE(options.contains("row_format=FIXED")) << options.toStdString();

  // The reloaded table shows in a new frame what was edited.
  const QStringList edited = {
      frame->GetRowText(frame->vrEngine),        frame->GetRowText(frame->vrRowFormat),
      frame->GetRowText(frame->vrAutoIncrement), frame->GetRowText(frame->vrMaxRows),
      frame->GetRowText(frame->vrMinRows),       frame->GetRowText(frame->vrCollation)};
  // The row texts were copied before this reload, so the comparison does not depend on the old
  // table object.
  TMyTable* reloaded = LoadTable(name);
  ASSERT_NE(reloaded, nullptr);
  // A second frame starts without any of the edited rows, so equal texts can only come from the
  // reloaded table.
  auto again = std::unique_ptr<TfrmMyTableProperties>(CreateFrame<TfrmMyTableProperties>());
  again->SetMetaObject(reloaded);
  EXPECT_EQ(QStringList({again->GetRowText(again->vrEngine), again->GetRowText(again->vrRowFormat),
                         again->GetRowText(again->vrAutoIncrement), again->GetRowText(again->vrMaxRows),
                         again->GetRowText(again->vrMinRows), again->GetRowText(again->vrCollation)}),
            edited);
  EXPECT_TRUE(again->GetRowBool(again->vrCheckSum));
  EXPECT_TRUE(again->GetRowBool(again->vrPackKeys));
}

TEST_F(MyTableFramesOnServer, TheDatabaseFrameShowsAndChangesTheDefaultCharacterSet) {
  // Opens the scratch database as an object of its own, so the change of character set does not
  // touch the database that holds the test tables.
  Scratch = Connect(QStringLiteral("my4_scratch"));
  Scratch->Refresh();
  auto frame = std::unique_ptr<TfrmMyDatabaseProperties>(CreateFrame<TfrmMyDatabaseProperties>());
  frame->SetMetaObject(Scratch.get());
  EXPECT_FALSE(frame->IsModified());
  // The item goes on after the name with a bracketed part, so only its start is compared.
  EXPECT_TRUE(frame->GetRowText(frame->vrCharacterSet).startsWith("latin1 ("))
      << frame->GetRowText(frame->vrCharacterSet).toStdString();
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "latin1_general_ci");
  // The list offers the collations of the selected character set; the same entry must be gone once
  // utf8mb4 is chosen below.
  EXPECT_TRUE(frame->vrCollation->Properties()->Items.contains("latin1_bin"));
  SavePicture(frame.get(), "my4-database-properties");

  // Another character set brings its default collation.
  Commit(frame.get(), frame->vrCharacterSet, ItemStartingWith(frame->vrCharacterSet, "utf8mb4 ("));
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "utf8mb4_general_ci");
  EXPECT_FALSE(frame->vrCollation->Properties()->Items.contains("latin1_bin"));
  // Differs from the default that the character set brought along, so the server's answer below
  // proves that the chosen collation was sent.
  Commit(frame.get(), frame->vrCollation, QStringLiteral("utf8mb4_unicode_ci"));
  frame->SaveProperties();
  ASSERT_TRUE(Scratch->SaveChanges(true));
  EXPECT_EQ(
      Value(
          "SELECT DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'my4_scratch'"),
      "utf8mb4_unicode_ci");
  Scratch->Refresh();
  // The frame already shows this very object, so it is detached and set again to have the rows
  // filled from the refreshed database.
  frame->SetMetaObject(nullptr);
  frame->SetMetaObject(Scratch.get());
  EXPECT_TRUE(frame->GetRowText(frame->vrCharacterSet).startsWith("utf8mb4 ("));
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "utf8mb4_unicode_ci");
}

// Works on a table that exists only in memory. Choosing an engine or a partitioning type decides
// which rows can be edited and what counts as valid input, and only SaveProperties writes most
// rows to the table.
TEST(MyTableFrames, ANewTableFollowsTheSelectedEngineAndPartitioningType) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 0));
  // The precondition for the rest: an existing table would show a creation time and no partition
  // count.
  ASSERT_TRUE(tree.Table->IsNew());
  auto frame = std::unique_ptr<TfrmMyTableProperties>(CreateFrame<TfrmMyTableProperties>());
  frame->SetMetaObject(tree.Table.get());
  EXPECT_FALSE(frame->vrCreationTime->IsVisible());
  EXPECT_TRUE(frame->vrPartitionCount->IsVisible());

  // The merge engine opens the union and insert method rows; switching to FEDERATED afterwards
  // must close them and open the connection row.
  Commit(frame.get(), frame->vrEngine, QStringLiteral("MRG_MYISAM"));
  EXPECT_TRUE(frame->vrInsertMethod->GetEditing());
  EXPECT_TRUE(frame->vrUnionTables->GetEditing());
  EXPECT_FALSE(frame->vrConnection->GetEditing());
  Commit(frame.get(), frame->vrEngine, QStringLiteral("FEDERATED"));
  EXPECT_TRUE(frame->vrConnection->GetEditing());
  EXPECT_FALSE(frame->vrInsertMethod->GetEditing());
  EXPECT_FALSE(frame->vrUnionTables->GetEditing());
  // The table's own engine is not touched before saving.
  EXPECT_FALSE(tree.Table->GetEngine()->IsFederated());

  // No partitioning needs no expression; RANGE does, and takes no partition count.
  EXPECT_TRUE(frame->vrPartitioningType->GetEditing());
  EXPECT_FALSE(frame->vrPartitioningExpression->GetEditing());
  EXPECT_TRUE(frame->IsInputValid());
  Commit(frame.get(), frame->vrPartitioningType, ItemStartingWith(frame->vrPartitioningType, "Range"));
  // Unlike the engine, the partitioning type reaches the table as soon as it is chosen, without
  // SaveProperties.
  EXPECT_TRUE(tree.Table->GetPartitioningType()->NeedsPartitionList()) << "stored at once";
  EXPECT_TRUE(frame->vrPartitioningExpression->GetEditing());
  EXPECT_FALSE(frame->vrPartitionCount->GetEditing());
  // RANGE needs an expression and the row is still empty, so the input is refused although nothing
  // was typed wrongly.
  EXPECT_FALSE(frame->IsInputValid());
  Commit(frame.get(), frame->vrPartitioningType, ItemStartingWith(frame->vrPartitioningType, "Hash"));
  // HASH takes a number of partitions, so the row that RANGE had closed opens again.
  EXPECT_TRUE(frame->vrPartitionCount->GetEditing());
  Commit(frame.get(), frame->vrPartitioningExpression, QStringLiteral("c"));
  Commit(frame.get(), frame->vrPartitionCount, 4);
  // The connection row can be edited because FEDERATED is still the selected engine.
  Commit(frame.get(), frame->vrConnection, QStringLiteral("mysql://u:secret@h/d/t"));
  ASSERT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  EXPECT_TRUE(tree.Table->GetEngine()->IsFederated());
  EXPECT_EQ(tree.Table->GetPartitioningExpression(), "c");
  EXPECT_EQ(tree.Table->GetPartitionCount(), 4);
  EXPECT_EQ(tree.Table->GetMyProperties()->GetConnection()->GetValue(), "mysql://u:secret@h/d/t");

  // The union editor offers the other tables and keeps the text on cancel.
  auto other = MakeNamed<TMyTable>(tree.Database.get(), "t2");
  QString offered;
  // Stands in for the dialog: it records the offered names and returns false, which means cancel.
  frame->UnionTablesDialog = [&offered](const QString&, const QString& items, QString&) {
    offered = items;
    return false;
  };
  Commit(frame.get(), frame->vrUnionTables, QStringLiteral("t2"));
  frame->vrUnionTablesEditPropertiesButtonClick();
  EXPECT_EQ(frame->GetRowText(frame->vrUnionTables), "t2");
  // The list is split at the commas to compare whole names; a plain search for "t" would also be
  // met by "t2".
  EXPECT_FALSE(offered.split(',').contains("t")) << offered.toStdString();
  SavePicture(frame.get(), "my4-new-table-properties");
}

// Three versions, each on a tree of its own: 4.0.30 lacks collations and connections, 5.0.96 has
// both but no partitioning, and 4.1.22 is used to save while the connection row is hidden.
TEST(MyTableFrames, OlderServersHideTheRowsTheyLack) {
  TMyKindScope kind;
  {
    // The inner block ends the life of this tree and its frames before the next server version is
    // set up.
    TMyMetaTree tree(V(4, 0, 30));
    auto frame = std::unique_ptr<TfrmMyTableProperties>(CreateFrame<TfrmMyTableProperties>());
    frame->SetMetaObject(tree.Table.get());
    // Only the caption differs on this version; the same row is called "Engine" on 5.0.96.
    EXPECT_EQ(frame->vrEngine->GetCaption(), "Type");
    EXPECT_FALSE(frame->vrCollation->IsVisible());
    EXPECT_FALSE(frame->vrConnection->IsVisible());
    auto database = std::unique_ptr<TfrmMyDatabaseProperties>(CreateFrame<TfrmMyDatabaseProperties>());
    database->SetMetaObject(tree.Database.get());
    EXPECT_FALSE(database->vrCharacterSet->IsVisible());
    EXPECT_FALSE(database->vrCollation->IsVisible());
  }
  TMyMetaTree tree(V(5, 0, 96));
  auto frame = std::unique_ptr<TfrmMyTableProperties>(CreateFrame<TfrmMyTableProperties>());
  frame->SetMetaObject(tree.Table.get());
  EXPECT_EQ(frame->vrEngine->GetCaption(), "Engine");
  EXPECT_TRUE(frame->vrCollation->IsVisible());
  EXPECT_TRUE(frame->vrConnection->IsVisible());
  // 5.0.96 packs to 5009600, below 5.1.0 at 5010000, the first version with partitioning, so all
  // three rows are hidden.
  EXPECT_FALSE(frame->vrPartitioningType->IsVisible());
  EXPECT_FALSE(frame->vrPartitioningExpression->IsVisible());
  EXPECT_FALSE(frame->vrPartitionCount->IsVisible());
  // A hidden row leaves its option alone.
  tree.Table->GetMyProperties()->GetConnection()->SetValue("kept");
  frame->SetMetaObject(nullptr);
  TMyMetaTree old(V(4, 1, 22));
  old.Table->GetMyProperties()->GetConnection()->SetValue("kept");
  frame->SetMetaObject(old.Table.get());
  // The hidden connection row holds nothing the user entered, so writing it back would wipe the
  // value set on the table above.
  frame->SaveProperties();
  EXPECT_EQ(old.Table->GetMyProperties()->GetConnection()->GetValue(), "kept");
}
