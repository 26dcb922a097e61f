// The object properties frame offscreen on a real SQLite file: rows loaded from the object without
// marking the frame modified, deferred writing (nothing reaches the object before SaveProperties,
// which then renames the table on the server), immediate writing, the apply check and the frame the
// form manager finds for a metadata object.

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "PropertyFrameTestSupport.h"
#include "SQLiteTestSupport.h"
#include "fruObjectProperties.h"

#include <QImage>

namespace {

// Writes name, owner and comment at once, as the field frame and some server frames do.
class TImmediateFrame : public TfrmObjectProperties {
 public:
  using TfrmObjectProperties::TfrmObjectProperties;
  bool SkipCommonProperties() override { return true; }
};

class ObjectPropertiesFrameTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"));
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  std::string TableNames() {
    return Value("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                 "ORDER BY name)");
  }
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(ObjectPropertiesFrameTest, LoadsTheObjectAndWritesBackOnlyOnSave) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TfrmObjectProperties>(CreateFrame<TfrmObjectProperties>());
  int modifiedEvents = 0;
  frame->OnModified = [&](TfrmCustomObjectProperties*) { ++modifiedEvents; };
  frame->SetMetaObject(table);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(modifiedEvents, 0);
  EXPECT_EQ(frame->GetRowText(frame->vrName), "t");
  EXPECT_FALSE(frame->vrOwner->IsVisible());  // SQLite tables have no owner
  EXPECT_FALSE(frame->vrIsSystem->IsVisible());
  EXPECT_TRUE(frame->vrName->GetEditing());
  EXPECT_FALSE(frame->vcAuthentication->IsVisible());
  EXPECT_TRUE(frame->HasOnlyNameRow() || frame->vrComment->IsVisible());

  Commit(frame.get(), frame->vrName, QStringLiteral("renamed"));
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(modifiedEvents, 1);
  EXPECT_EQ(table->GetName(), "t");  // deferred: the object is untouched

  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  EXPECT_EQ(table->GetName(), "renamed");
  Manager->GetDBABehaviourManager()->ObjectChanged(table);
  EXPECT_EQ(TableNames(), "renamed");

  // Reassigning the same object does nothing; Reload shows the object again, unmodified.
  frame->SetMetaObject(table);
  EXPECT_TRUE(frame->IsModified());
  frame->Reload();
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrName), "renamed");
}

TEST_F(ObjectPropertiesFrameTest, AnEmptyNameCannotBeAppliedButBlanksCan) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TfrmObjectProperties>(CreateFrame<TfrmObjectProperties>());
  frame->SetMetaObject(table);
  Commit(frame.get(), frame->vrName, QString());
  EXPECT_FALSE(frame->CanApply());
  Commit(frame.get(), frame->vrName, QStringLiteral("  "));
  EXPECT_TRUE(frame->CanApply());
}

TEST_F(ObjectPropertiesFrameTest, ImmediateModeRenamesAtOnceAndSaveDoesNotWriteAgain) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TImmediateFrame>(CreateFrame<TImmediateFrame>());
  frame->SetMetaObject(table);
  Commit(frame.get(), frame->vrName, QStringLiteral("now"));
  EXPECT_EQ(table->GetName(), "now");
  EXPECT_EQ(frame->GetRowText(frame->vrName), "now");
  // A later change of the row alone is not written by SaveProperties.
  frame->vrName->SetValue(QStringLiteral("later"));
  frame->SaveProperties();
  EXPECT_EQ(table->GetName(), "now");
}

TEST_F(ObjectPropertiesFrameTest, TheFormManagerMakesTheFrameForAMetadataObjectAndItShowsItsRows) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  QWidget host;
  host.resize(420, 260);
  std::unique_ptr<QWidget> frame(Manager->CreatePropertiesFrame(table, &host, &host));
  auto* properties = qobject_cast<TfrmObjectProperties*>(frame.get());
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->GetMetaObject(), table);
  EXPECT_TRUE(properties->HasVisibleRows());
  properties->resize(420, 260);
  properties->show();
  EXPECT_TRUE(properties->grab().toImage().save(QStringLiteral("/tmp/a8a-object-properties.png")));
}

TEST_F(ObjectPropertiesFrameTest, PublishedPropertyRowTagsSumTheNameAboveTheReservedRange) {
  EXPECT_EQ(PublishedPropertyRowTag(QStringLiteral("AB")), 256 + 65 + 66);
  // Two names of the same character sum share a tag (and so the value of the first one).
  EXPECT_EQ(PublishedPropertyRowTag(QStringLiteral("AB")), PublishedPropertyRowTag(QStringLiteral("BA")));
}

// On PostgreSQL tables have owners and comments: the owner row shows the owner, and a changed
// comment marks the frame only when it differs, is written on save and runs on the server.
class PgObjectPropertiesFrameTest : public PgPropertyFrameTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    OpenSchema("a8_object",
               "CREATE SCHEMA a8_object;\n"
               "CREATE TABLE a8_object.t (id integer PRIMARY KEY);\n"
               "COMMENT ON TABLE a8_object.t IS 'old';");
  }
};

TEST_F(PgObjectPropertiesFrameTest, OwnerAndCommentRowsFollowTheTable) {
  auto* table = static_cast<TMetaObject*>(Schema->FindMetaChild("t", TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TfrmObjectProperties>(CreateFrame<TfrmObjectProperties>());
  frame->SetMetaObject(table);
  EXPECT_TRUE(frame->vrComment->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrComment), "old");
  if (frame->vrOwner->IsVisible()) { EXPECT_EQ(frame->GetRowText(frame->vrOwner), table->GetOwner()); }
  frame->Grid()->CommitValue(frame->vrComment, QStringLiteral("old"));
  EXPECT_FALSE(frame->IsModified());
  frame->Grid()->CommitValue(frame->vrComment, QStringLiteral("new comment"));
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(table->GetComment(), "old");
  frame->SaveProperties();
  EXPECT_EQ(table->GetComment(), "new comment");
  Manager->GetDBABehaviourManager()->ObjectChanged(table);
  EXPECT_EQ(Value("SELECT obj_description('a8_object.t'::regclass, 'pg_class')"), "new comment");
}

}  // namespace
