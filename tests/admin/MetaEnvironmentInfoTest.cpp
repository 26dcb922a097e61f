// Which metadata objects a window shows and how it draws them, on objects of a real SQLite file:
// dropped, system, invalid, new and changed objects in the order the rules give them precedence.

#include "MetaEnvironmentInfo.h"
#include "SQLiteTestSupport.h"

namespace {

// The colour options given by the test instead of the application settings.
class TTestEnvironmentInfo : public TMetaEnvironmentInfo {
 public:
  TMetaColorOptions Options;

 protected:
  TMetaColorOptions GetColorOptions() override { return Options; }
};

const TColor kSystemOption = TColor::FromValue(0x0000FF);

class MetaEnvironmentInfoTest : public SlDatabaseFixture {
 protected:
  void SetUp() override { Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);")); }

  // A table object added to the list, not on the server, named as asked.
  TMetaObject* NewTable(const QString& name) {
    TMetaObjectList* tables = Database->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef());
    auto* table = static_cast<TMetaObject*>(tables->AddNew());
    table->SetObjectName(name);
    return table;
  }
};

TEST_F(MetaEnvironmentInfoTest, VisibilityFollowsTheSwitches) {
  TSlTable* loaded = Table("t");
  ASSERT_NE(loaded, nullptr);
  TMetaObject* fresh = NewTable("fresh");
  ASSERT_TRUE(fresh->IsNew());
  TTestEnvironmentInfo info;

  EXPECT_TRUE(info.IsObjectShown(loaded));
  EXPECT_FALSE(info.IsObjectShown(fresh));  // new objects hidden by default
  info.ShowNewObjects = true;
  EXPECT_TRUE(info.IsObjectShown(fresh));

  loaded->MarkDeleted(0);
  EXPECT_TRUE(info.IsObjectShown(loaded));  // dropped objects shown by default
  info.ShowDeletedObjects = false;
  EXPECT_FALSE(info.IsObjectShown(loaded));

  TMetaObject* system = NewTable("sqlite_stat1");
  ASSERT_TRUE(system->IsSystem());
  info.Reset();
  info.ShowNewObjects = true;
  EXPECT_TRUE(info.IsObjectShown(system));
  info.ShowSystemObjects = false;
  EXPECT_FALSE(info.IsObjectShown(system));
  // The database itself is of a kind whose system objects are always shown.
  EXPECT_TRUE(info.IsObjectShown(Database));
}

TEST_F(MetaEnvironmentInfoTest, ColourAndStyleTakeTheFirstRuleThatApplies) {
  TSlTable* loaded = Table("t");
  ASSERT_NE(loaded, nullptr);
  auto* properties = static_cast<TMetaObjectDisplayProperties*>(loaded->GetDisplayProperties());
  TTestEnvironmentInfo info;
  const TColor plain = info.GetFontColor(loaded);

  TMetaObject* system = NewTable("sqlite_stat1");
  // SQLite tables have no system colour of their own: the option's colour stands in.
  info.MarkNewObjects = false;
  EXPECT_EQ(info.GetFontColor(system), plain);
  info.Options.UseSystemColor = true;
  info.Options.SystemColor = kSystemOption;
  EXPECT_EQ(info.GetFontColor(system), kSystemOption);

  // Dropped wins over system.
  system->MarkDeleted(0);
  EXPECT_EQ(info.GetFontColor(system), properties->GetDroppedColor());
  EXPECT_EQ(info.GetFontStyle(system), properties->GetDroppedFontStyle());

  // New objects are marked only while MarkNewObjects is on.
  TMetaObject* fresh = NewTable("fresh");
  info.MarkNewObjects = true;
  EXPECT_EQ(info.GetFontColor(fresh), properties->GetNewObjectColor());

  // Non-metadata objects keep the plain answers.
  EXPECT_EQ(info.GetFontColor(nullptr), clWindowText);
}

}  // namespace
