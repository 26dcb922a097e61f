// Framework object lists held by settings objects: saved item by item and refilled through InsertNew.

#include "SettingsTestSupport.h"
#include "StoringClasses.h"
#include "VGObjectListStoring.h"
#include "VGObjectsFixture.h"
#include "uRegistry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vgfixture;

// A framework object with published properties (its QObject side).
class TStoredColumn : public QObject, public TVGObject {
  Q_OBJECT
  Q_PROPERTY(QString Name READ GetName WRITE SetObjectName)
  Q_PROPERTY(int Width MEMBER Width)
  VG_OBJECT(TStoredColumn, TVGObject)
 public:
  // The parent goes to the TVGObject side only. The QObject side has no parent, so Qt's
  // parent-child deletion does not reach these columns.
  explicit TStoredColumn(TVGObject* parent = nullptr) : TVGObject(parent) {}
  int Width = 0;
};

// A list class of its own, without a meta-object: known to the storer once registered.
class TPlainFieldList : public TVGObjectList {
  VG_OBJECT(TPlainFieldList, TVGObjectList)
 public:
  explicit TPlainFieldList(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    // The item class is fixed here so that AddNew and loading can create items without any setup
    // by the holder of the list.
    SetItemClass(TTestField::ClassRef());
  }
};

// Settings object with one plain property and two lists. The list properties have no setter, so
// loading has to refill the lists already there and cannot swap in new ones.
class TListSettings : public TUniStoringPersistent {
  Q_OBJECT
  Q_PROPERTY(QString Title MEMBER Title)
  Q_PROPERTY(TVGObjectList* Columns READ GetColumns CONSTANT)
  Q_PROPERTY(TPlainFieldList* Fields READ GetFields CONSTANT)
 public:
  TListSettings() {
    SetStoragePath("Software\\Test\\Lists");
    // The members are initialised before this body runs, so FColumns already exists. A plain
    // TVGObjectList has to be told its item class, whereas TPlainFieldList sets its own.
    FColumns->SetItemClass(TStoredColumn::ClassRef());
  }
  TVGObjectList* GetColumns() const { return FColumns.get(); }
  TPlainFieldList* GetFields() const { return FFields.get(); }
  // The cast gives null for an item of another class, which the tests check before they use the
  // column.
  TStoredColumn* Column(int index) const { return dynamic_cast<TStoredColumn*>(FColumns->GetItem(index)); }
  QString Title;

 private:
  TOwned<TVGObjectList> FColumns{new TVGObjectList};
  TOwned<TPlainFieldList> FFields{new TPlainFieldList};
};

namespace {

class VGObjectListStoringTest : public ConfigFolderTest {
 protected:
  void SetUp() override {
    ConfigFolderTest::SetUp();
    // SetUp runs for each test, but the static initialiser runs once per process, so the type is
    // registered a single time and before any Save or Load in these tests.
    static const bool registered = [] {
      RegisterStoredObjectType<TPlainFieldList>();
      return true;
    }();
    ASSERT_TRUE(registered);
  }
};

}  // namespace

// Twelve items take the subkey names to two digits. Sorted as text, "10" and "11" would come
// before "2", so the order checks after loading hold only if the names are taken as numbers.
TEST_F(VGObjectListStoringTest, ObjectListsComeBackItemByItemInOrder) {
  TListSettings saved;
  saved.Title = "twelve";
  for (int i = 0; i < 12; ++i) {
    // The static cast relies on the item class set in the TListSettings constructor, which makes
    // AddNew create a TStoredColumn.
    auto* column = static_cast<TStoredColumn*>(saved.GetColumns()->AddNew());
    column->SetObjectName(QStringLiteral("col%1").arg(i));
    column->Width = i * 10;
  }
  saved.GetFields()->AddNew()->SetObjectName("f1");
  saved.GetFields()->AddNew()->SetObjectName("f2");
  ASSERT_TRUE(saved.Save());
  {
    auto reg = OpenTestKey("\\Software\\Test\\Lists\\Columns\\3");
    ASSERT_TRUE(reg) << "one numbered subkey per item";
    EXPECT_EQ(reg->ReadString("Name"), "col3");
    EXPECT_EQ(reg->ReadInteger("Width"), 30);
    ASSERT_TRUE(reg->OpenKey("\\Software\\Test\\Lists\\Fields", false));
    EXPECT_EQ(reg->GetKeyNames(), QStringList({"0", "1"}));
  }

  TListSettings loaded;
  // This item is not in the store and must be gone after the load. It is added before the log
  // starts watching, so it leaves no entry there.
  loaded.GetColumns()->AddNew()->SetObjectName("stale");
  ChangeLog log;
  log.Watch(*loaded.GetColumns());
  ASSERT_TRUE(loaded.Load());
  TVGObjectList* columns = loaded.GetColumns();
  EXPECT_EQ(loaded.Title, "twelve");
  ASSERT_EQ(columns->GetCount(), 12) << Names(*columns).toStdString();
  for (int i = 0; i < 12; ++i) {
    ASSERT_NE(loaded.Column(i), nullptr);
    EXPECT_EQ(loaded.Column(i)->GetName(), QStringLiteral("col%1").arg(i));
    EXPECT_EQ(loaded.Column(i)->Width, i * 10);
    EXPECT_EQ(loaded.Column(i)->GetOwnerList(), columns);
  }
  EXPECT_EQ(columns->FindByName("col7"), columns->GetItem(7)) << "the name index follows the loaded names";
  EXPECT_EQ(log.log, "*;") << "the whole load is one change of the list";
  // Items without published properties come back as new items, one per subkey.
  EXPECT_EQ(loaded.GetFields()->GetCount(), 2);

  // A subkey whose name is no number becomes an extra last item.
  OpenTestKey("\\Software\\Test\\Lists\\Columns\\x", true)->WriteInteger("Width", 999);
  ASSERT_TRUE(loaded.Load());
  // The second load replaces the items rather than adding to them: 13, not 25. The columns pointer
  // stays usable because the list object itself is kept.
  ASSERT_EQ(columns->GetCount(), 13);
  EXPECT_EQ(loaded.Column(12)->Width, 999);
  EXPECT_EQ(loaded.Column(11)->Width, 110);

  // Fewer items leave no stale subkeys.
  while (columns->GetCount() > 3) columns->Delete(columns->GetCount() - 1);
  ASSERT_TRUE(loaded.Save());
  // Saving three items has to remove the subkeys 3 to 11 and also "x".
  EXPECT_EQ(OpenTestKey("\\Software\\Test\\Lists\\Columns")->GetKeyNames(), QStringList({"0", "1", "2"}));

  // A list that creates no items is emptied and stays empty.
  TListSettings classless;
  classless.GetColumns()->SetItemClass({});
  ASSERT_TRUE(classless.Load());
  EXPECT_EQ(classless.GetColumns()->GetCount(), 0);
  // A list that cannot create items does not stop the other properties from loading.
  EXPECT_EQ(classless.Title, "twelve");
}

TEST(VGObjectListStoring, RecognisesFrameworkObjectsBehindPublishedObjects) {
  TVGObjectList list;
  TTestField field;
  TStoredColumn column;
  EXPECT_EQ(PublishedVGObject(PublishVGObject(&field)), &field);
  // TStoredColumn has two bases, and its TVGObject part does not lie at the start of the object.
  // The way back must therefore convert between the two sides and not just reuse the address.
  EXPECT_EQ(PublishedVGObject(PublishVGObject(&column)), &column);
  EXPECT_EQ(PublishVGObject(&column).GetQObject(), &column) << "published through its QObject side";
  EXPECT_TRUE(PublishVGObject(nullptr).IsNull());
  EXPECT_TRUE(GetStoringList(PublishVGObject(&list)));
  EXPECT_FALSE(GetStoringList(PublishVGObject(&field))) << "an object that is no list";
  QObject plain;
  EXPECT_EQ(PublishedVGObject(&plain), nullptr);
  // A pointer of a class the storer was not told about is left alone.
  TFieldList unknown;
  // TFieldList is not registered here, in contrast to TPlainFieldList in the fixture above, so its
  // pointer gives null instead of being taken for a framework object.
  EXPECT_EQ(PublishedVGObject(TPublishedObject::FromValue(QVariant::fromValue(&unknown))), nullptr);
}

#include "VGObjectListStoringTest.moc"
