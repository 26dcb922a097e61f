// The SQL Anywhere property frames offscreen, on objects made by hand: what may be edited before
// and after an object exists on the server, and what saving writes back. An existing table's or
// index's dbspace is read-only and saving leaves it; "with nulls not distinct" follows Unique and
// the server version; cache size 0 is no cache; a login mapping without user cannot be applied;
// the system dbspace's file is fixed; saving rows left alone records no change.

#include "../ASAFixture.h"

#include "ASAConstraints.h"
#include "ASADomains.h"
#include "ASAEvents.h"
#include "ASAObjectPropertiesFactory.h"
#include "ASARemoteServers.h"
#include "ASARoutines.h"
#include "ASAUsers.h"
#include "fruASAObjectProperties.h"
#include "fruMetaObjectTreeList.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Builds a frame of type T and binds it to the object. The returned pointer owns the frame only,
// not the object. The tests give the object its values before calling this, so that the rows have
// them to show. Ending the frame's scope and calling this again on the same object shows what a
// save really stored.
template <class T>
std::unique_ptr<T> Frame(TMetaObject* object) {
  std::unique_ptr<T> frame(CreateFrame<T>());
  frame->SetMetaObject(object);
  return frame;
}

// Goes through the grid as an edit does, so handlers that steer other rows run. The object itself
// changes only when SaveProperties is called. A read-only row is not refused here: tests commit to
// one on purpose and then check that saving leaves the object alone.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// Renders the widget at a fixed size into asa-<name>.png under the test output folder. Only the
// writing of the file is checked, not what the picture shows.
void SavePicture(QWidget* widget, const char* name) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  // Creates missing parent folders and also succeeds when the folder is already there; without the
  // folder the save below would fail.
  QDir().mkpath(folder);
  widget->resize(440, 360);
  EXPECT_TRUE(widget->grab().save(folder + QStringLiteral("/asa-%1.png").arg(QLatin1String(name))));
}

class ASAPropertyFramesTest : public ASAFixture {
 protected:
  // The order matters: the frame registrations come before a test creates its first frame, and the
  // database has to exist before the schema can be made under it.
  void SetUp() override {
    ASAFixture::SetUp();
    RegisterObjectPropertiesFrames();
    RegisterASAFrames();
    MakeDatabase();
    Schema = Make<TASANameSpace>(Database.get(), QStringLiteral("DBA"));
  }
  // A plain pointer, set anew for each test; this class never deletes it.
  TASANameSpace* Schema = nullptr;
};

}  // namespace

// Runs the same steps on an existing and on a new table. The third argument of Make says whether
// the object already exists on the server; where the tests leave it out, they expect an existing
// object.
TEST_F(ASAPropertyFramesTest, ADbspaceIsChosenOnlyForANewTable) {
  for (const bool existing : {true, false}) {
    auto* table = Make<TASATable>(Schema, QStringLiteral("orders"), existing);
    table->SetDbspace(QStringLiteral("main_space"));
    auto frame = Frame<TfrmASATableProperties>(table);
    EXPECT_EQ(frame->GetRowText(frame->vrTableSpace), "main_space");
    EXPECT_EQ(frame->vrTableSpace->GetEditing(), !existing);
    // Picked in the dbspace tree; a folder or another kind is not taken.
    TcxMetaObjectTreeList* tree = frame->GetDbspacePicker()->GetTreeList();
    // The schema is not a dbspace, so choosing it must leave main_space in the row.
    tree->OnObjectChosen(tree, Schema);
    EXPECT_EQ(frame->GetRowText(frame->vrTableSpace), "main_space");
    // The choice reaches the row's text even for the existing table, whose row is closed to
    // editing. That makes the save below the real test.
    tree->OnObjectChosen(tree, Make<TASATablespace>(Database.get(), QStringLiteral("archive_space")));
    EXPECT_EQ(frame->GetRowText(frame->vrTableSpace), "archive_space");
    frame->SaveProperties();
    // With the existing table the row now reads archive_space, yet the table must keep main_space;
    // the new table takes archive_space.
    EXPECT_EQ(table->GetDbspace(), existing ? "main_space" : "archive_space");
    if (!existing) SavePicture(frame.get(), "table-frame");
  }
}

TEST_F(ASAPropertyFramesTest, NullsNotDistinctFollowsUniqueFromVersion16) {
  auto* table = Make<TASATable>(Schema, QStringLiteral("orders"));
  table->CreateChildLists();
  static_cast<TMetaObject*>(static_cast<TVGObject*>(table->GetFields()->AddNew()))->SetObjectName("id");
  for (const int version : {12000100, 16000000}) {
    // Set before the frame is made, because whether the row is visible depends on the host's
    // version: 12000100 hides it, 16000000 shows it.
    Database->GetHost()->SetServerVersion(version);
    auto* index = Make<TASAIndex>(table, QStringLiteral("ix_orders"), false);
    index->SetDbspace(QStringLiteral("main_space"));
    auto frame = Frame<TfrmASAIndexProperties>(index);
    EXPECT_EQ(frame->vrNullsNotDistinct->IsVisible(), version >= 16000000) << version;
    EXPECT_TRUE(frame->vrTablespace->GetEditing()) << "a new index chooses its dbspace";
    // On the older version the row is hidden, so the steps that edit it have nothing to test.
    if (version < 16000000) continue;
    Commit(frame.get(), frame->vrUnique, true);
    EXPECT_TRUE(frame->vrNullsNotDistinct->GetEditing());
    Commit(frame.get(), frame->vrNullsNotDistinct, true);
    // Taking Unique away must both clear the dependent flag and lock its row; otherwise a
    // non-unique index could be saved with the flag still set.
    Commit(frame.get(), frame->vrUnique, false);
    EXPECT_FALSE(frame->GetRowBool(frame->vrNullsNotDistinct));
    EXPECT_FALSE(frame->vrNullsNotDistinct->GetEditing());
    // Unique goes back on first, since the flag's row is locked without it. The flag was cleared
    // along with Unique, so it is committed again before saving.
    Commit(frame.get(), frame->vrUnique, true);
    Commit(frame.get(), frame->vrNullsNotDistinct, true);
    Commit(frame.get(), frame->vrClustered, true);
    frame->SaveProperties();
    EXPECT_TRUE(index->GetNullsNotDistinct());
    EXPECT_TRUE(index->GetClustered());
  }
  // An index that exists keeps its dbspace through a save, in contrast to the new ones above.
  auto* existing = Make<TASAIndex>(table, QStringLiteral("ix_old"));
  existing->SetDbspace(QStringLiteral("main_space"));
  auto frame = Frame<TfrmASAIndexProperties>(existing);
  EXPECT_FALSE(frame->vrTablespace->GetEditing());
  frame->SaveProperties();
  EXPECT_EQ(existing->GetDbspace(), "main_space");
}

TEST_F(ASAPropertyFramesTest, CacheSizeZeroIsNoCache) {
  auto* sequence = Make<TASAGenerator>(Schema, QStringLiteral("order_ids"));
  sequence->SetCacheSize(50);
  // The largest signed 64-bit value. A double cannot hold it and would round it to
  // 9223372036854775808, so a detour through floating point would show up in the row's text.
  sequence->SetMaximum(Q_INT64_C(9223372036854775807));
  // The setters above may mark the sequence as changed; clearing that makes IsModified below
  // report only what the frame's save did.
  sequence->ClearModifications(false);
  {
    auto frame = Frame<TfrmASAGeneratorProperties>(sequence);
    EXPECT_EQ(frame->GetRowText(frame->vrMaxValue), "9223372036854775807") << "every digit of a 64-bit bound";
    frame->SaveProperties();
    EXPECT_FALSE(sequence->IsModified()) << "rows left alone change nothing";
    Commit(frame.get(), frame->vrCacheSize, QStringLiteral("0"));
    ASSERT_TRUE(frame->CanApply());
    frame->SaveProperties();
    EXPECT_TRUE(sequence->GetNoCache());
  }
  {
    // A second frame on the saved sequence shows that 0 survives the round trip: saved as no
    // cache, it is read back as 0.
    auto frame = Frame<TfrmASAGeneratorProperties>(sequence);
    EXPECT_EQ(frame->GetRowText(frame->vrCacheSize), "0") << "a sequence without cache shows 0";
    // Empty text, a word, a number above the 32-bit maximum of 2147483647 and a negative number
    // must each block applying.
    for (const char* bad : {"", "ten", "99999999999", "-1"}) {
      Commit(frame.get(), frame->vrCacheSize, QString::fromLatin1(bad));
      EXPECT_FALSE(frame->CanApply()) << bad;
    }
    // A valid cache size goes in first, so that the refusal below can only come from the
    // increment.
    Commit(frame.get(), frame->vrCacheSize, QStringLiteral("20"));
    Commit(frame.get(), frame->vrIncrement, QStringLiteral("0"));
    EXPECT_FALSE(frame->CanApply()) << "a sequence never steps by zero";
    Commit(frame.get(), frame->vrIncrement, QStringLiteral("-5"));
    ASSERT_TRUE(frame->CanApply());
    frame->SaveProperties();
    EXPECT_FALSE(sequence->GetNoCache());
    EXPECT_EQ(sequence->GetCache(), 20);
    EXPECT_EQ(sequence->GetIncrement(), -5);
    // The maximum was never edited, so saving the other rows must write it back digit for digit.
    EXPECT_EQ(sequence->GetMaxValue(), Q_INT64_C(9223372036854775807));
  }
}

TEST_F(ASAPropertyFramesTest, ALoginMappingNeedsItsUser) {
  auto* mapping = Make<TASALoginMapping>(Database.get(), QStringLiteral("corp\\ann"), false);
  auto frame = Frame<TfrmASALoginMappingProperties>(mapping);
  EXPECT_TRUE(frame->vrLoginMappingType->GetEditing()) << "the mode is chosen before the mapping exists";
  // Nothing has been edited yet; the missing user alone keeps the new mapping from being applied.
  EXPECT_FALSE(frame->CanApply());
  TcxMetaObjectTreeList* users = frame->GetUserPicker()->GetTreeList();
  users->OnObjectChosen(users, Make<TASAUser>(Database.get(), QStringLiteral("clerk")));
  EXPECT_EQ(frame->GetRowText(frame->vrMappedToUserName), "clerk");
  EXPECT_TRUE(frame->CanApply());
  // The mode is committed by its caption and compared by caption after the save.
  Commit(frame.get(), frame->vrLoginMappingType, QStringLiteral("Kerberos login"));
  frame->SaveProperties();
  EXPECT_EQ(mapping->GetDatabaseUser(), "clerk");
  EXPECT_EQ(mapping->GetLoginModeCaption(), "Kerberos login");
  SavePicture(frame.get(), "login-mapping-frame");

  // For an existing mapping the user can still be changed, but the login mode is fixed.
  auto* existing = Make<TASALoginMapping>(Database.get(), QStringLiteral("corp\\bob"));
  auto existingFrame = Frame<TfrmASALoginMappingProperties>(existing);
  EXPECT_TRUE(existingFrame->vrMappedToUserName->GetEditing());
  EXPECT_FALSE(existingFrame->vrLoginMappingType->GetEditing());
}

TEST_F(ASAPropertyFramesTest, RowsTheServerCannotAlterAreReadOnly) {
  // The two dbspaces are made alike except for their names, so the name system is what locks the
  // file row.
  auto* system = Make<TASATablespace>(Database.get(), QStringLiteral("system"));
  auto* user = Make<TASATablespace>(Database.get(), QStringLiteral("archive"));
  // The temporary frame lives until the end of the full statement, so its row can still be read
  // here; keeping the row pointer for later would leave it dangling.
  EXPECT_FALSE(Frame<TfrmASATablespaceProperties>(system)->vrFileName->GetEditing());
  auto spaceFrame = Frame<TfrmASATablespaceProperties>(user);
  EXPECT_TRUE(spaceFrame->vrFileName->GetEditing());
  Commit(spaceFrame.get(), spaceFrame->vrFileName, QStringLiteral("/data/archive.db"));
  spaceFrame->SaveProperties();
  EXPECT_EQ(user->GetFileName(), "/data/archive.db");

  auto* message = Make<TASAMessage>(Database.get(), QStringLiteral("20001"));
  EXPECT_FALSE(Frame<TfrmASAMessageProperties>(message)->vrMessageUid->GetEditing());

  for (const bool existing : {true, false}) {
    auto* server = Make<TASARemoteServer>(Database.get(), QStringLiteral("hq"), existing);
    server->SetConnectionInfo(QStringLiteral("DSN=hq"));
    auto frame = Frame<TfrmASARemoteServerProperties>(server);
    for (TcxEditorRow* row : {frame->vrRemoteServerType, frame->vrConnectionInformation, frame->vrReadonly})
      EXPECT_EQ(row->GetEditing(), !existing) << row->GetCaption().toStdString();
    // Committed for the existing server too, although its rows are read-only: the save must then
    // keep DSN=hq and leave the server writable, while the new server takes DSN=hq2 and becomes
    // read-only.
    Commit(frame.get(), frame->vrConnectionInformation, QStringLiteral("DSN=hq2"));
    Commit(frame.get(), frame->vrReadonly, true);
    frame->SaveProperties();
    EXPECT_EQ(server->GetConnectionInfo(), existing ? "DSN=hq" : "DSN=hq2");
    EXPECT_EQ(server->IsReadOnly(), !existing);
  }
}

// What each of these frames writes back: the event's location and switch, a foreign key's match
// type and NOT NULL (shown as the negation of its nulls-allowed flag), a materialized view's
// optimizer switch (its refresh time only shown); a new function's return type with its size.
TEST_F(ASAPropertyFramesTest, FramesWriteTheirRowsBack) {
  auto* event = Make<TASAEvent>(Database.get(), QStringLiteral("nightly"));
  {
    auto frame = Frame<TfrmASAEventProperties>(event);
    EXPECT_EQ(frame->GetRowText(frame->vrEventLocation), "Consolidated");
    EXPECT_TRUE(frame->GetRowBool(frame->vrEnabled));
    // Saving before any edit shows that loading the rows and writing them back is neutral.
    frame->SaveProperties();
    EXPECT_FALSE(event->IsModified()) << "rows left alone change nothing";
    Commit(frame.get(), frame->vrEventLocation, QStringLiteral("Remote"));
    Commit(frame.get(), frame->vrEnabled, false);
    frame->SaveProperties();
    // The caption Remote is stored as the number 1.
    EXPECT_EQ(event->GetLocation(), 1);
    EXPECT_FALSE(event->IsEnabled());
  }

  auto* table = Make<TASATable>(Schema, QStringLiteral("lines"), false);
  table->CreateChildLists();
  auto* key = Make<TASAForeignKey>(table, QStringLiteral("fk_lines_orders"), false);
  // Nulls allowed is true, so the NOT NULL row starts unticked; ticking it must turn the flag to
  // false on saving.
  key->SetNullsAllowed(true);
  {
    auto frame = Frame<TfrmASAForeignKeyProperties>(key);
    EXPECT_FALSE(frame->GetRowBool(frame->vrNotNull));
    EXPECT_EQ(frame->GetRowText(frame->vrMatchType), "Default");
    Commit(frame.get(), frame->vrNotNull, true);
    Commit(frame.get(), frame->vrMatchType, QStringLiteral("Unique full"));
    Commit(frame.get(), frame->vrCheckOnCommit, true);
    frame->SaveProperties();
    EXPECT_FALSE(key->GetNullsAllowed());
    // The caption Unique full has to be translated to the stored value 130.
    EXPECT_EQ(key->GetMatchType()->GetValue(), 130);
    EXPECT_TRUE(key->GetCheckOnCommit());
  }

  auto* view = Make<TASAMView>(Schema, QStringLiteral("line_totals"));
  {
    auto frame = Frame<TfrmASAMViewProperties>(view);
    EXPECT_TRUE(frame->vrLastTimeRefreshed->IsVisible());
    EXPECT_FALSE(frame->vrLastTimeRefreshed->GetEditing());
    Commit(frame.get(), frame->vrUseInOptimiztion, false);
    frame->SaveProperties();
    EXPECT_FALSE(view->GetUseInOptimization());
  }
  // A view not yet created has no refresh time, so the row is hidden rather than just read-only.
  EXPECT_FALSE(Frame<TfrmASAMViewProperties>(Make<TASAMView>(Schema, QStringLiteral("fresh"), false))
                   ->vrLastTimeRefreshed->IsVisible());

  auto* function = Make<TASAFunction>(Schema, QStringLiteral("total"), false);
  function->SetReturnTypeName(QStringLiteral("numeric"));
  function->GetReturnType()->SetSize(10);
  function->GetReturnType()->SetPrecision(2);
  {
    auto frame = Frame<TfrmASAFunctionProperties>(function);
    EXPECT_EQ(frame->GetRowText(frame->vrReturnDataType), "numeric");
    EXPECT_EQ(frame->GetRowText(frame->vrReturnDataTypeSize), "10");
    EXPECT_EQ(frame->GetRowText(frame->vrReturnDataTypePrecision), "2");
    // Only the size is edited, so numeric(10,2) must become numeric(18,2), with the precision
    // kept.
    Commit(frame.get(), frame->vrReturnDataTypeSize, 18);
    frame->SaveProperties();
    EXPECT_EQ(function->GetReturnType()->GetSize(), 18);
    EXPECT_EQ(function->GetReturnType()->GetPrecision(), 2);
    SavePicture(frame.get(), "function-frame");
  }
}
