// Change tracking of metadata objects and the scripts built from the pending changes: what is
// recorded, in which order the statements of a save stand, and how a before-save event stops a save.

#include "DBACoreEngine.h"
#include "MetaObjectChangesFixture.h"
#include "TestServerKind.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a database and a table T1 that count as existing on the server and have no
// pending changes, so whatever a test finds in the change set or the script comes from its own
// calls.
class MetaObjectChanges : public ::testing::Test {
 protected:
  // The server kind is made before the body creates the objects. The name is set while the table
  // is still new; the closing ClearChanges then leaves an empty change set with T1 as the loaded
  // name.
  MetaObjectChanges() : Kind(TChangeTestClassManager::ClassRef()) {
    Database = MakeOwned<TChangeTestDatabase>();
    Database->SetNew(false);
    Table = MakeOwned<TChangeTestTable>(Database.get());
    Table->SetObjectName(QStringLiteral("T1"));
    Table->SetNew(false);
    Table->ClearChanges();
  }

  // Builds the script into a fresh string. Building does not use up the changes, so a test may
  // call this repeatedly and compare the script as it grows.
  QString ApplyScript() {
    QString script;
    Table->GetApplyScript(script);
    return script;
  }

  // Members are destroyed in reverse order: the table goes before the database it was made with,
  // and the kind goes last. Keep this order when adding members.
  TCurrentServerKind Kind;
  TOwned<TChangeTestDatabase> Database;
  TOwned<TChangeTestTable> Table;
};

TEST_F(MetaObjectChanges, RecordsEachChangeOnceAndOnlyPropertyChangesAsItems) {
  EXPECT_FALSE(Table->IsModified());
  Table->PropertyChanged(mdDefault);
  Table->PropertyChanged(mdDefault);
  EXPECT_EQ(Table->GetModifyList()->Count(), 1);
  EXPECT_TRUE(Table->HasChangeDetail(mdDefault));
  EXPECT_TRUE(Table->HasAnyChangeOf({mdBody, mdDefault}));
  EXPECT_FALSE(Table->HasAnyChangeOf({mdBody, mdComment}));
  // Kinds added this way set their bit in the change set but add no item to the modify list, so
  // its count stays at 1 below.
  Table->AddModification(7, QString(), mdChanged);
  Table->AddModification(0, QString(), mdChanged);
  EXPECT_EQ(Table->GetModifyList()->Count(), 1);
  // A change kind is a bit number: kinds 0 and 7 give 1 and 128, and the PropertyChanged calls add
  // the bit of ckProperty. A repeated kind changes nothing here.
  EXPECT_EQ(Table->GetChangeSet(), (1u << 0) | (1u << ckProperty) | (1u << 7));
  EXPECT_EQ(Table->GetLastChangeKind(), 0);
  EXPECT_FALSE(Table->IsOnlyCommentChanged());

  Table->ClearChanges();
  EXPECT_FALSE(Table->IsModified());
  Table->SetComment(QStringLiteral("c"));
  EXPECT_TRUE(Table->IsOnlyCommentChanged());
}

// The local table is left new, unlike the fixture's. There is no earlier state to differ from, so
// the script is built from the present name and comment instead of from recorded changes.
TEST_F(MetaObjectChanges, ANewObjectRecordsNothingAndItsCreateScriptCarriesTheComment) {
  auto table = MakeOwned<TChangeTestTable>(Database.get());
  table->SetObjectName(QStringLiteral("NEW"));
  table->SetComment(QStringLiteral("fresh"));
  EXPECT_TRUE(table->GetModifyList()->IsEmpty());
  EXPECT_EQ(table->GetChangeSet(), 0);
  QString script;
  table->GetApplyScript(script);
  // Statements are separated by a blank line written as CR LF pairs; inside the COMMENT statement
  // a single CR LF and two spaces come before IS.
  EXPECT_EQ(script, "CREATE TABLE NEW (a INTEGER);\r\n\r\nCOMMENT ON TABLE NEW\r\n  IS 'fresh';");
}

TEST_F(MetaObjectChanges, RenameComesBeforeTheCommentAndCancelRestoresTheLoadedName) {
  Table->SetObjectName(QStringLiteral("T2"));
  Table->SetComment(QStringLiteral("it's new"));
  EXPECT_TRUE(Table->IsRenamed());
  EXPECT_EQ(Table->GetLoadedName(), "T1");
  // The order matters because COMMENT already addresses T2, a name that exists only once the
  // rename has run. The quote in the comment is doubled: it's becomes 'it''s'.
  EXPECT_EQ(ApplyScript(),
            "ALTER TABLE T1 RENAME TO T2;\r\n\r\n"
            "COMMENT ON TABLE T2\r\n  IS 'it''s new';");
  EXPECT_TRUE(Table->IsRenamed()) << "building the script leaves the change set as it was";

  Table->CancelChanges();
  EXPECT_EQ(Table->GetName(), "T1");
  EXPECT_FALSE(Table->IsModified());
}

TEST_F(MetaObjectChanges, ARenameThatRecreatesGivesDropAndCreateOnce) {
  Table->RecreateRename = true;
  Table->SetObjectName(QStringLiteral("T2"));
  EXPECT_TRUE(Table->IsRecreatePending());
  // DROP uses the loaded name T1 and CREATE the present name T2, so the loaded name must survive
  // until the changes are applied.
  EXPECT_EQ(ApplyScript(), "DROP TABLE T1;\r\n\r\nCREATE TABLE T2 (a INTEGER);");
  Table->SetComment(QStringLiteral("x"));
  EXPECT_EQ(ApplyScript(),
            "DROP TABLE T1;\r\n\r\nCREATE TABLE T2 (a INTEGER);\r\n\r\nCOMMENT ON TABLE T2\r\n  "
            "IS 'x';")
      << "the recreate holds the comment; no ALTER follows";
}

TEST_F(MetaObjectChanges, AlterStatementsInChangeOrderWithScriptItemsLast) {
  // Added first on purpose: the item must still stand behind the statements of changes that are
  // made after it.
  Table->AddScriptItem(QStringLiteral("SELECT 1;"));
  Table->PropertyChanged(mdDefault);
  Table->SetComment(QString(QStringLiteral("a")));
  Table->PropertyChanged(mdFieldFlags);
  // An emptied comment is still a change. It gives a COMMENT statement with an empty literal, not
  // silence.
  Table->SetComment(QString());
  // Default and flags share one statement; the comment is stated once, as it is now (emptied).
  EXPECT_EQ(ApplyScript(),
            "ALTER TABLE T1 ALTER a SET DEFAULT 0, ALTER a SET NOT NULL;\r\n\r\n"
            "COMMENT ON TABLE T1\r\n  IS '';\r\n\r\n"
            "SELECT 1;");
  // Drops the tracked changes but keeps the items added by hand, so the next script consists of
  // SELECT 1 alone.
  Table->ClearChangesKeepScript();
  EXPECT_EQ(ApplyScript(), "SELECT 1;");
}

TEST_F(MetaObjectChanges, ChildChangesFollowTheObjectsOwnAndScriptItemsComeLast) {
  // The list is owned by this local while being registered as a child list of the table, which
  // outlives the test body.
  TOwned<TMetaObjectList> fields;
  Table->SetupChildList(true, fields, -1, false, TMetaFields::ClassRef(), TChangeTestField::ClassRef());
  auto* field = static_cast<TMetaObject*>(fields->AddNew());
  field->SetObjectName("a");
  field->SetNew(false);
  field->ClearChanges();
  EXPECT_FALSE(Table->IsModified());
  field->PropertyChanged(mdDefault);
  EXPECT_TRUE(Table->IsModified()) << "a changed child";
  EXPECT_TRUE(Table->HasChangedChildren());
  // Two different questions: IsModified counts changed children, HasPendingChanges looks at the
  // table's own changes.
  EXPECT_FALSE(Table->HasPendingChanges());
  Table->AddScriptItem(QStringLiteral("SELECT 1;"));
  Table->SetComment(QStringLiteral("c"));
  // The field was changed first and the comment last, yet the table's own statement leads. The
  // order comes from the group a change belongs to, not from the time it was made.
  EXPECT_EQ(ApplyScript(),
            "COMMENT ON TABLE T1\r\n  IS 'c';\r\n\r\n"
            "ALTER TABLE \"T1\" ALTER COLUMN \"a\" SET DEFAULT 1;\r\n\r\n"
            "SELECT 1;")
      << ApplyScript().toStdString();
  Table->ClearChanges();
  EXPECT_FALSE(field->IsModified()) << "clearing reaches the children";
  // Takes the list off the table again before the local owner goes out of scope; otherwise the
  // table would be left with a child list that no longer exists.
  Table->SetupChildList(false, fields, -1, false, {}, {});
}

TEST_F(MetaObjectChanges, DeletedObjectsGiveTheirDropStatement) {
  Table->SetDeleted(true);
  EXPECT_EQ(ApplyScript(), "DROP TABLE T1;");
  QString text;
  // The first argument asks for CASCADE, which is added if the database supports it; the second
  // puts the statement behind a comment mark. With Cascade still off, the first request has no
  // visible effect.
  Table->GetDropStatement(true, true, text, false);
  EXPECT_EQ(text, "--DROP TABLE T1;") << "no CASCADE where the database has none";
  Database->Cascade = true;
  Table->GetDropStatement(true, false, text, false);
  EXPECT_EQ(text, "DROP TABLE T1 CASCADE;");
  Table->GetDropStatement(false, false, text, false);
  EXPECT_EQ(text, "DROP TABLE T1;");
}

TEST_F(MetaObjectChanges, TheFirstChangeKeepsTheLoadedState) {
  Table->KeepsState = true;
  Table->SetComment(QStringLiteral("first"));
  // The kept state is seen through its general type, so the cast both checks its class and gives
  // access to the name and comment. The assertion stops the test before a null pointer is used.
  auto* kept = dynamic_cast<TMetaObjectKeeper*>(Table->GetKeptState());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetName(), "T1");
  EXPECT_EQ(kept->Comment, "") << "the state before the change";
  Table->SetComment(QStringLiteral("second"));
  // Compares pointers: a second change must not replace the snapshot, or the state before the
  // first change would be lost.
  EXPECT_EQ(Table->GetKeptState(), kept) << "later changes keep the first state";
}

TEST_F(MetaObjectChanges, NamesAndLiteralsAreQuoted) {
  Table->SetObjectName(QStringLiteral("a\"b"));
  Table->SetComment(QStringLiteral("x'; DROP TABLE t; --"));
  // T1 needs no quotes, but a"b does, and its inner quote is doubled to give "a""b". In the
  // comment the doubled quote keeps the literal open up to the last quote, so the DROP stays part
  // of the text.
  EXPECT_EQ(ApplyScript(),
            "ALTER TABLE T1 RENAME TO \"a\"\"b\";\r\n\r\n"
            "COMMENT ON TABLE \"a\"\"b\"\r\n  IS 'x''; DROP TABLE t; --';");
}

TEST_F(MetaObjectChanges, ABeforeSaveEventThatDeclinesLeavesTheChanges) {
  // The event answers through the reference. Setting it to false makes SaveChanges return false,
  // with the change still pending and the saving state switched off again.
  Kind.Manager()->OnBeforeSaveObject = [](TMetaObject*, bool& doContinue) { doContinue = false; };
  Table->SetComment(QStringLiteral("kept"));
  EXPECT_FALSE(Table->SaveChanges(false));
  EXPECT_TRUE(Table->IsModified());
  EXPECT_FALSE(Table->IsSaving());
}

TEST_F(MetaObjectChanges, CancelKeepsTheOwnerWhenNoneWasLoaded) {
  Table->SetOwner(QStringLiteral("bob"));
  EXPECT_EQ(Table->GetLoadedOwner(), "") << "no owner was loaded";
  // Unlike the name in the rename test, an owner that was empty when loaded is not put back, so
  // bob stays.
  Table->CancelChanges();
  EXPECT_EQ(Table->GetOwner(), "bob");
}

TEST_F(MetaObjectChanges, ARecreateGrantsAgainWhatWasGranted) {
  Table->Recreate = true;
  Table->Changed();
  // The table has no object privileges yet, so the recreate ends with CREATE and the database is
  // not asked for grants.
  EXPECT_EQ(ApplyScript(), "DROP TABLE T1;\r\n\r\nCREATE TABLE T1 (a INTEGER);");
  EXPECT_EQ(Table->GetObjectGrants(), nullptr) << "a kind without object privileges has no grants";
  EXPECT_EQ(Database->GrantFetches, 0);

  Table->Grantable = true;
  // Dropping the table loses its privileges, so the script reads the grants from the database and
  // states them again after CREATE. That costs one fetch.
  EXPECT_EQ(ApplyScript(),
            "DROP TABLE T1;\r\n\r\nCREATE TABLE T1 (a INTEGER);\r\n\r\n"
            "GRANT SELECT ON T1 TO bob;");
  EXPECT_EQ(Database->GrantFetches, 1);
  TMetaObjectList* grants = Table->GetObjectGrants();
  ASSERT_NE(grants, nullptr);
  // Asking for the grants fetches a second time. The list is refilled, so the one grant of bob is
  // there once and not twice.
  EXPECT_EQ(grants->GetCount(), 1) << "loaded anew, not added to";
  EXPECT_EQ(Database->GrantFetches, 2);
}

}  // namespace
