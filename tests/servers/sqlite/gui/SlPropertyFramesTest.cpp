// The SQLite property frames on real SQLite files, as a user meets them: which rows are shown and
// editable for new and existing objects and for each library generation, what a frame writes
// back, and changes made through a frame applied to the file and read back equal. Each frame is
// saved as a picture under the temporary folder.

#include <gtest/gtest.h>

#include "SlGuiSupport.h"

#include "SlFTSTable.h"
#include "fruSlObjectProperties.h"
#include "ucxStyles.h"

namespace {

class SlFramesTest : public SlGuiFixture {
 protected:
  TSlTrigger* Trigger(TSlTable* table, const QString& name) {
    return table ? dynamic_cast<TSlTrigger*>(table->GetTriggers()->FindObject(name)) : nullptr;
  }
  TSlFTSTable* FTSTable(const QString& name) {
    auto* schema = static_cast<TSlNameSpace*>(Database->GetCurrentNameSpace());
    schema->GetFTSTables()->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TSlFTSTable*>(schema->GetFTSTables()->FindObject(name));
    if (table) table->GetFields()->Refresh(rfList, TMetadataFilter());
    return table;
  }
};

// The database's file settings as a refresh of the database's own row reads them.
void ReadPragmas(TSlDatabase* database) {
  TQueryInfoList list(nullptr);
  list.Flags = rfRows;
  database->ExecuteRefresh(&list);
}

bool Editable(TcxEditorRow* row) {
  return row->IsVisible() && IsEditorRowEditable(row);
}

}  // namespace

TEST_F(SlFramesTest, TableWithoutRowIdIsChosenOnlyForANewTableOnALibraryThatHasIt) {
  Open(
      "CREATE TABLE ft_plain (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE ft_keyed (k TEXT PRIMARY KEY, v TEXT) WITHOUT ROWID;");
  TSlTable* keyed = Table("ft_keyed");
  ASSERT_NE(keyed, nullptr);
  keyed->RefreshFully();
  auto frame = Frame<TfrmSQLiteTableProperties>(keyed);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->vrWithoutRowId->IsVisible());
  EXPECT_TRUE(frame->GetRowBool(frame->vrWithoutRowId));
  EXPECT_FALSE(Editable(frame->vrWithoutRowId));
  EXPECT_FALSE(frame->vrOwner->IsVisible());
  SavePicture(frame.get(), "table");

  auto* fresh = dynamic_cast<TSlTable*>(keyed->GetOwnerList()->AddNew());
  ASSERT_NE(fresh, nullptr);
  frame = Frame<TfrmSQLiteTableProperties>(fresh);
  EXPECT_FALSE(frame->GetRowBool(frame->vrWithoutRowId));
  ASSERT_TRUE(Editable(frame->vrWithoutRowId));
  Commit(frame.get(), frame->vrWithoutRowId, true);
  frame->SaveProperties();
  EXPECT_TRUE(fresh->WithoutRowid);

  // Before 3.8.2 SQLite has no such tables: the row is not offered and the flag stays.
  Database->GetHost()->SetServerVersion(PackServerVersion(3, 8, 0, 0));
  fresh->WithoutRowid = false;
  frame = Frame<TfrmSQLiteTableProperties>(fresh);
  EXPECT_FALSE(frame->vrWithoutRowId->IsVisible());
  frame->SaveProperties();
  EXPECT_FALSE(fresh->WithoutRowid);
}

TEST_F(SlFramesTest, TriggerChangedInItsFrameIsRecreatedOnTheFileAndReadsBackEqual) {
  Open(
      "CREATE TABLE tt (a INTEGER, b TEXT, c TEXT);\n"
      "CREATE TABLE tt_log (what TEXT);\n"
      "CREATE TRIGGER tt_au AFTER UPDATE OF a, c ON tt BEGIN INSERT INTO tt_log VALUES ('u'); END;\n"
      "INSERT INTO tt VALUES (1, 'x', 'y');");
  TSlTable* table = Table("tt");
  table->RefreshFully();
  TSlTrigger* trigger = Trigger(table, "tt_au");
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame<TfrmSQLiteTriggerProperties>(trigger);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFieldListItems(), QStringList({"a", "b", "c"}));
  EXPECT_EQ(frame->GetFieldListMask(), 0b101);
  EXPECT_EQ(frame->GetRowText(frame->vrFieldList), "a,c");
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "UPDATE OF");
  EXPECT_EQ(frame->GetRowText(frame->vrType).toUpper(), "AFTER");
  EXPECT_TRUE(Editable(frame->vrFieldList));
  SavePicture(frame.get(), "trigger");

  // Another event leaves no column list to choose; UPDATE OF brings it back.
  Commit(frame.get(), frame->vrEvent, "INSERT");
  EXPECT_FALSE(Editable(frame->vrFieldList));
  Commit(frame.get(), frame->vrEvent, "UPDATE OF");
  EXPECT_TRUE(Editable(frame->vrFieldList));
  frame->SetFieldListMask(0b100);
  EXPECT_EQ(frame->GetRowText(frame->vrFieldList), "c");
  Commit(frame.get(), frame->vrWhen, "new.c <> 'q'");
  const int before = frame->vrType->Properties()->Items.indexOf(frame->GetRowText(frame->vrType));
  ASSERT_GE(before, 0);
  // BEFORE is offered for a table trigger.
  QString beforeCaption;
  for (const QString& item : frame->vrType->Properties()->Items)
    if (item.compare("before", Qt::CaseInsensitive) == 0) beforeCaption = item;
  ASSERT_FALSE(beforeCaption.isEmpty());
  Commit(frame.get(), frame->vrType, beforeCaption);
  ASSERT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  EXPECT_EQ(trigger->UpdateColumns, "c");
  EXPECT_EQ(trigger->Event, 3);
  EXPECT_EQ(trigger->Timing, sttBefore);
  ASSERT_TRUE(trigger->SaveChanges(true));

  const QString sql = QString::fromStdString(Value("SELECT sql FROM sqlite_master WHERE name = 'tt_au'"));
  EXPECT_TRUE(sql.contains("BEFORE UPDATE OF c")) << sql.toStdString();
  Connection()->ExecSQL("UPDATE tt SET a = 2");
  Connection()->ExecSQL("UPDATE tt SET c = 'q'");
  Connection()->ExecSQL("UPDATE tt SET c = 'z'");
  EXPECT_EQ(Value("SELECT count(*) FROM tt_log"), "1");

  // Read back from the file, the trigger is what the frame said.
  table = Table("tt");
  table->RefreshFully();
  trigger = Trigger(table, "tt_au");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->UpdateColumns, "c");
  EXPECT_EQ(trigger->Event, 3);
  EXPECT_EQ(trigger->Timing, sttBefore);
  EXPECT_EQ(trigger->WhenCondition, "new.c <> 'q'");
  frame = Frame<TfrmSQLiteTriggerProperties>(trigger);
  EXPECT_EQ(frame->GetFieldListMask(), 0b100);
  EXPECT_EQ(frame->GetRowText(frame->vrWhen), "new.c <> 'q'");
  // None checked shows so.
  frame->SetFieldListMask(0);
  EXPECT_EQ(frame->GetRowText(frame->vrFieldList), "None selected");
}

// Columns whose names need quotes: the frame checks the columns the trigger names in any of SQLite's
// quotes, and saving it writes them quoted. The column list was written bare ("UPDATE OF a b"),
// and a bracketed name was no column of the list, so the save dropped it from the trigger.
TEST_F(SlFramesTest, TriggerColumnsWithQuotedNamesKeepTheirPlaceThroughTheFrame) {
  Open(
      "CREATE TABLE tq (id INTEGER PRIMARY KEY, [a b] INT, \"c\"\"d\" INT, e INT);\n"
      "CREATE TABLE tq_log (what TEXT);\n"
      "CREATE TRIGGER [tq au] AFTER UPDATE OF [a b], \"c\"\"d\" ON tq BEGIN INSERT INTO tq_log VALUES ('u'); "
      "END;\n"
      "INSERT INTO tq VALUES (1, 1, 1, 1);");
  TSlTable* table = Table("tq");
  table->RefreshFully();
  TSlTrigger* trigger = Trigger(table, "tq au");
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame<TfrmSQLiteTriggerProperties>(trigger);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFieldListMask(), 0b0110);
  SavePicture(frame.get(), "trigger-quoted-columns");
  Commit(frame.get(), frame->vrWhen, "new.e = 1");
  frame->SaveProperties();
  ASSERT_TRUE(trigger->SaveChanges(true));
  const QString sql = QString::fromStdString(Value("SELECT sql FROM sqlite_master WHERE name = 'tq au'"));
  EXPECT_TRUE(sql.contains("UPDATE OF \"a b\", \"c\"\"d\"")) << sql.toStdString();
  Connection()->ExecSQL("UPDATE tq SET [a b] = 2");
  Connection()->ExecSQL("UPDATE tq SET \"c\"\"d\" = 2");
  Connection()->ExecSQL("UPDATE tq SET e = 2");
  EXPECT_EQ(Value("SELECT count(*) FROM tq_log"), "2");
}

TEST_F(SlFramesTest, DatabaseFrameAppliesTheUserVersionToTheFile) {
  Open("PRAGMA user_version = 7;");
  ReadPragmas(Database);
  auto frame = Frame<TfrmSQLiteDatabaseProperties>(Database);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrServerVersion), "sqlite-3");
  EXPECT_EQ(frame->GetRowText(frame->vrUserVersion), "7");
  EXPECT_EQ(frame->GetRowText(frame->vrEncoding), "UTF-8");
  EXPECT_FALSE(frame->vrComment->IsVisible());
  EXPECT_FALSE(frame->vrIsSystem->IsVisible());
  EXPECT_FALSE(Editable(frame->vrServerVersion));
  EXPECT_FALSE(Editable(frame->vrSchemaVersion));
  EXPECT_FALSE(Editable(frame->vrEncoding));
  // The synchronous mode belongs to the connection, not the file, while it is open.
  EXPECT_FALSE(Editable(frame->vrSynchronous));
  EXPECT_TRUE(Editable(frame->vrUserVersion));
  EXPECT_TRUE(Editable(frame->vrAutoVacuum));
  SavePicture(frame.get(), "database");

  // Not a number: refused before anything is written.
  Commit(frame.get(), frame->vrUserVersion, "12; DROP TABLE x");
  EXPECT_FALSE(frame->IsInputValid());
  Commit(frame.get(), frame->vrUserVersion, "42");
  ASSERT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  // The synchronous name was not changed: nothing is marked for it.
  EXPECT_FALSE(Database->GetSynchronousChanged());
  Database->ApplyChanges();
  EXPECT_EQ(Value("PRAGMA user_version"), "42");

  // Another model of the same file reads it back equal.
  TOwned<TMetaDatabase> other(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
  other->GetConnectionOptions()->SetDatabase(Database->GetConnectionOptions()->GetDatabase());
  ASSERT_TRUE(other->GetHost()->Connect(true));
  auto* reloaded = static_cast<TSlDatabase*>(other.get());
  ReadPragmas(reloaded);
  EXPECT_EQ(reloaded->GetUserVersion(), "42");
  frame = Frame<TfrmSQLiteDatabaseProperties>(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrUserVersion), "42");
}

TEST_F(SlFramesTest, DatabaseRowsFollowTheLibraryGeneration) {
  Open(QString());
  Database->GetHost()->SetServerVersion(PackServerVersion(2, 8, 0, 0));
  auto frame = Frame<TfrmSQLiteDatabaseProperties>(Database);
  EXPECT_EQ(frame->GetRowText(frame->vrServerVersion), "sqlite-2.8");
  // An existing SQLite 2 file has no encoding to show.
  EXPECT_FALSE(frame->vrEncoding->IsVisible());

  TOwned<TMetaDatabase> owned(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
  auto* fresh = static_cast<TSlDatabase*>(owned.get());
  fresh->SetNew(true);
  fresh->GetHost()->SetServerVersion(PackServerVersion(2, 8, 0, 0));
  frame = Frame<TfrmSQLiteDatabaseProperties>(fresh);
  ASSERT_TRUE(frame->vrEncoding->IsVisible());
  EXPECT_FALSE(Editable(frame->vrEncoding));
  EXPECT_TRUE(Editable(frame->vrServerVersion));
  EXPECT_FALSE(frame->vrUserVersion->IsVisible());
  EXPECT_FALSE(frame->vrSynchronous->IsVisible());
  // Choosing SQLite 3 for the new file makes its encoding a choice.
  Commit(frame.get(), frame->vrServerVersion, "sqlite-3");
  EXPECT_EQ(fresh->GetServerVersion(), PackServerVersion(3, 8, 0, 0));
  EXPECT_TRUE(Editable(frame->vrEncoding));
  Commit(frame.get(), frame->vrEncoding, "UTF-16le");
  frame->SaveProperties();
  EXPECT_EQ(fresh->GetEncoding(), "UTF-16le");
  SavePicture(frame.get(), "database-new");
}

// The library has no user authentication compiled in: a sqlite_user table readable by the
// connection makes its user an administrator, an unreadable view makes him none.
const char* const kRenameUserTable =
    "PRAGMA writable_schema = ON;\n"
    "UPDATE sqlite_master SET name = 'sqlite_user', tbl_name = 'sqlite_user',"
    " sql = replace(sql, 'xqlite_user', 'sqlite_user') WHERE name = 'xqlite_user';\n"
    "PRAGMA writable_schema = OFF;";

TEST_F(SlFramesTest, AnAdministratorChangesOtherUsersAdminFlagsButNotHisOwn) {
  Open(QStringLiteral("CREATE TABLE xqlite_user (uname TEXT, isAdmin BOOLEAN, pw BLOB);\n"
                      "INSERT INTO xqlite_user VALUES ('bob', 1, x'00'), ('al', 0, x'00');\n") +
       kRenameUserTable);
  Database->GetHost()->SetLogin("bob");
  TMetaObjectList* users = Users();
  ASSERT_NE(users, nullptr);
  users->Refresh(rfList, TMetadataFilter());
  auto* al = dynamic_cast<TSlUser*>(users->FindObject("al"));
  auto* bob = dynamic_cast<TSlUser*>(users->FindObject("bob"));
  ASSERT_NE(al, nullptr);
  ASSERT_NE(bob, nullptr);
  auto frame = Frame<TfrmSQLiteUserProperties>(al);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->GetRowBool(frame->vrIsAdmin));
  EXPECT_TRUE(Editable(frame->vrIsAdmin));
  SavePicture(frame.get(), "user", QSize(400, 220));
  Commit(frame.get(), frame->vrIsAdmin, true);
  frame->SaveProperties();
  EXPECT_TRUE(al->GetIsAdmin());
  frame = Frame<TfrmSQLiteUserProperties>(bob);
  EXPECT_TRUE(frame->GetRowBool(frame->vrIsAdmin));
  EXPECT_FALSE(Editable(frame->vrIsAdmin));
  Commit(frame.get(), frame->vrIsAdmin, false);
  frame->SaveProperties();
  EXPECT_TRUE(bob->GetIsAdmin());
}

TEST_F(SlFramesTest, AUserWhoIsNoAdministratorChangesNoAdminFlag) {
  Open(QStringLiteral("CREATE VIEW xqlite_user AS SELECT no_such_function(1) AS uname;\n") +
       kRenameUserTable);
  ASSERT_FALSE(Database->IsCurrentUserAdmin());
  auto user = MakeOwned<TSlUser>(Users());
  user->SetObjectName("carol");
  auto frame = Frame<TfrmSQLiteUserProperties>(user.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(Editable(frame->vrIsAdmin));
}

TEST_F(SlFramesTest, FullTextFramesOfferWhatTheModuleHas) {
  Open(
      "CREATE VIRTUAL TABLE fx3 USING fts3 (body);\n"
      "CREATE VIRTUAL TABLE fx4 USING fts4 (body, note, tokenize=porter, order=DESC, notindexed=note);");
  TSlFTSTable* fts3 = FTSTable("fx3");
  ASSERT_NE(fts3, nullptr);
  auto frame = Frame<TfrmSQLiteFTSTableProperties>(fts3);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrVersion), "fts3");
  EXPECT_FALSE(frame->vcOptions->IsVisible());
  EXPECT_FALSE(Editable(frame->vrVersion));
  auto column =
      Frame<TfrmSQLiteFTSFieldProperties>(dynamic_cast<TMetaObject*>(fts3->GetFields()->GetItem(0)));
  ASSERT_NE(column, nullptr);
  EXPECT_FALSE(column->vrUnindexed->IsVisible());

  TSlFTSTable* fts4 = FTSTable("fx4");
  ASSERT_NE(fts4, nullptr);
  frame = Frame<TfrmSQLiteFTSTableProperties>(fts4);
  EXPECT_EQ(frame->GetRowText(frame->vrVersion), "fts4");
  EXPECT_TRUE(frame->vcOptions->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrTokenizer), "porter");
  EXPECT_EQ(frame->GetRowText(frame->vrOrder), "DESC");
  EXPECT_TRUE(frame->vrMatchInfo->IsVisible());
  EXPECT_FALSE(frame->vrContentRowId->IsVisible());
  EXPECT_FALSE(frame->vrDetail->IsVisible());
  // An existing full-text table keeps its definition.
  for (TcxEditorRow* row :
       {frame->vrVersion, frame->vrTokenizer, frame->vrPrefix, frame->vrOrder, frame->vrContent})
    EXPECT_FALSE(Editable(row)) << row->GetCaption().toStdString();
  SavePicture(frame.get(), "fts-table", QSize(440, 480));
  column =
      Frame<TfrmSQLiteFTSFieldProperties>(dynamic_cast<TMetaObject*>(fts4->GetFields()->FindObject("note")));
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->vrUnindexed->IsVisible());
  EXPECT_FALSE(Editable(column->vrUnindexed));

  // A new table: the module and its options are chosen, then written into the table's text.
  auto* fresh = dynamic_cast<TSlFTSTable*>(fts4->GetOwnerList()->AddNew());
  ASSERT_NE(fresh, nullptr);
  fresh->SetObjectName("fx_new");
  fresh->AddField("body");
  frame = Frame<TfrmSQLiteFTSTableProperties>(fresh);
  Commit(frame.get(), frame->vrVersion, "fts5");
  EXPECT_FALSE(frame->vrMatchInfo->IsVisible());
  EXPECT_TRUE(frame->vrContentRowId->IsVisible());
  ASSERT_TRUE(Editable(frame->vrContent));
  Commit(frame.get(), frame->vrContentless, true);
  EXPECT_FALSE(Editable(frame->vrContent));
  Commit(frame.get(), frame->vrPrefix, "2");
  frame->SaveProperties();
  EXPECT_EQ(fresh->Module, fmFts5);
  EXPECT_TRUE(fresh->Contentless);
  EXPECT_EQ(fresh->Prefix, "2");
  ASSERT_TRUE(fresh->SaveChanges(true));
  const QString sql = QString::fromStdString(Value("SELECT sql FROM sqlite_master WHERE name = 'fx_new'"));
  EXPECT_TRUE(sql.contains("fts5", Qt::CaseInsensitive)) << sql.toStdString();
  EXPECT_TRUE(sql.contains("content=\"\"")) << sql.toStdString();
}
