/*
 * Saves settings objects to the registry store, loads them into other objects and checks both the
 * values and the stored layout. The test classes publish their data as Qt properties; simple
 * values end up under the object's key, nested objects and lists under subkeys named after the
 * property or the item index. Tests on the fixture run in their own configuration folder, so they
 * can reuse the same key paths without seeing each other's data. Some write keys by hand through
 * OpenTestKey to set up states that Save() would not leave behind. The last tests need no storage:
 * they cover creation through a meta-object and the comma text used for string lists.
 */
#include "CommonClasses.h"
#include "SettingsTestSupport.h"
#include "StoringClasses.h"
#include "uItems.h"
#include "uRegistry.h"
#include "uUnicode.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Settings classes of the kind the program declares

class TTestSubGroup : public TSettingGroup {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(double Ratio MEMBER Ratio)
 public:
  Q_INVOKABLE explicit TTestSubGroup(QObject* parent = nullptr) : TSettingGroup(parent) {}
  // The defaults differ from the values a new object starts with (1.5 against 0, "default" against
  // an empty string), so a test can tell whether SetDefaults() has run.
  void SetDefaults() override {
    Caption = "default";
    Ratio = 1.5;
  }
  QString Caption;
  double Ratio = 0;
};

// Has one property for each kind of value the storage must handle, including two that are special:
// Anything, a variant that is not stored, and Missing, an object property that is null.
class TTestGroup : public TSettingGroup {
  Q_OBJECT
 public:
  enum TMode { mdFirst, mdSecond, mdThird };
  Q_ENUM(TMode)
  enum TOption { opBold = 1, opItalic = 2, opUnderline = 4, opAll = 7 };
  // opAll is 1 + 2 + 4 = 7, a combination and not a bit of its own. It is there so that
  // RegistryLayoutOfEachKind can check that combinations get no stored value.
  Q_DECLARE_FLAGS(TOptions, TOption)
  Q_FLAG(TOptions)

 private:
  Q_PROPERTY(int Count MEMBER Count)
  Q_PROPERTY(uint Colour MEMBER Colour)
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(TMode Mode MEMBER Mode)
  Q_PROPERTY(TOptions Options READ GetOptions WRITE SetOptions)
  Q_PROPERTY(double Ratio MEMBER Ratio)
  Q_PROPERTY(float Scale MEMBER Scale)
  Q_PROPERTY(QString Title MEMBER Title)
  Q_PROPERTY(QByteArray Raw MEMBER Raw)
  Q_PROPERTY(QChar Separator MEMBER Separator)
  Q_PROPERTY(char Letter MEMBER Letter)
  Q_PROPERTY(qint64 Big MEMBER Big)
  Q_PROPERTY(quint16 Small MEMBER Small)
  Q_PROPERTY(QStringList Names MEMBER Names)
  Q_PROPERTY(QVariant Anything MEMBER Anything)
  Q_PROPERTY(TTestSubGroup* Sub READ GetSub CONSTANT)
  Q_PROPERTY(TTestSubGroup* Missing READ GetMissing CONSTANT)

 public:
  // Q_INVOKABLE puts the constructor into the meta-object; without it newInstance() returns null.
  // The sub-group gets this object as its parent, so QObject deletes it along with the group.
  Q_INVOKABLE explicit TTestGroup(QObject* parent = nullptr)
      : TSettingGroup(parent), FSub(new TTestSubGroup(this)) {}
  // Sets only Count, Enabled and the sub-group. The other members keep what they hold, so tests
  // that need a known start value for them must set it themselves.
  void SetDefaults() override {
    Count = 3;
    Enabled = true;
    FSub->SetDefaults();
  }
  TTestSubGroup* GetSub() const { return FSub; }
  // Stands for an object property that nobody assigned. Saving must cope with the null pointer and
  // still leave an empty "Missing" subkey.
  TTestSubGroup* GetMissing() const { return nullptr; }
  TOptions GetOptions() const { return Options; }
  void SetOptions(TOptions value) { Options = value; }

  // The start values differ from those FillGroup() assigns. A value found after loading into a new
  // group therefore came from the storage and not from construction.
  int Count = 0;
  uint Colour = 0;
  bool Enabled = false;
  bool Visible = false;
  TMode Mode = mdFirst;
  TOptions Options;
  double Ratio = 0;
  float Scale = 0;
  QString Title;
  QByteArray Raw;
  QChar Separator;
  char Letter = 0;
  qint64 Big = 0;
  quint16 Small = 0;
  QStringList Names;
  QVariant Anything;

 private:
  // Not deleted here: the QObject parent given in the constructor owns it.
  TTestSubGroup* FSub;
};

// Lets opBold | opUnderline yield a TOptions. Without it the result would be a plain int, which
// cannot be assigned to Options.
Q_DECLARE_OPERATORS_FOR_FLAGS(TTestGroup::TOptions)

class TTestItem : public QObject, public TVGItem {
  Q_OBJECT
  VG_CLASS(TTestItem, TVGItem)
  Q_PROPERTY(QString Name READ GetName WRITE SetName)
  Q_PROPERTY(int Value MEMBER Value)
  Q_PROPERTY(QString Note MEMBER Note)
 public:
  explicit TTestItem(const QString& name) : TVGItem(name) {}
  int Value = 0;
  QString Note;
};

// Tells the base collection to hold items of class TTestItem. The casts in At() and around Add()
// in the tests rely on this.
class TTestItems : public QObject, public TVGCollection {
  Q_OBJECT
  VG_CLASS(TTestItems, TVGCollection)
  Q_PROPERTY(QString Label MEMBER Label)
 public:
  TTestItems() : TVGCollection(TVGItemClass::Of<TTestItem>(), true) {}
  // The cast is unchecked and must stay a static_cast: QObject is the first base of TTestItem, so
  // the TVGItem part lies at an offset that the cast has to take off again.
  TTestItem* At(int index) { return static_cast<TTestItem*>(GetItem(index)); }
  QString Label;
};

// A settings object of the application kind (a failed save raises).
class TTestSettings : public TUniStoringPersistent {
  Q_OBJECT
  Q_PROPERTY(QString Version MEMBER Version)
  Q_PROPERTY(TTestGroup* Group READ GetGroup CONSTANT)
  Q_PROPERTY(TTestItems* Items READ GetItems CONSTANT)
 public:
  // The path names the key of this object itself. The group property then lands in the subkey
  // "Group" and the collection in "Items", which is where the tests look for them.
  explicit TTestSettings(QObject* parent = nullptr)
      : TUniStoringPersistent(parent), FGroup(new TTestGroup(this)) {
    SetStoragePath("Software\\Test\\Settings");
  }
  TTestGroup* GetGroup() const { return FGroup; }
  TTestItems* GetItems() const { return FItems.get(); }
  QString Version;

 private:
  TTestGroup* FGroup;
  // The collection has no QObject parent, so this pointer is its only owner. GetItems() hands out
  // a plain pointer that is valid as long as the settings object lives.
  std::unique_ptr<TTestItems> FItems = std::make_unique<TTestItems>();
};

// A settings object whose load and save never raise, with string hooks.
class TTestProfile : public TRegStoringPersistent {
  Q_OBJECT
  Q_PROPERTY(QString Password MEMBER Password)
  Q_PROPERTY(TTestSubGroup* Sub READ GetSub CONSTANT)
  Q_PROPERTY(TTestItems* Items READ GetItems CONSTANT)
 public:
  // Uses a different key from TTestSettings, with the sub-group and the collection directly below
  // it.
  TTestProfile() : FSub(new TTestSubGroup(this)) { SetStoragePath("Software\\Test\\Profile"); }
  TTestSubGroup* GetSub() const { return FSub; }
  TTestItems* GetItems() const { return FItems.get(); }
  QString Password;

 private:
  TTestSubGroup* FSub;
  std::unique_ptr<TTestItems> FItems = std::make_unique<TTestItems>();
};

// A value gadget and a list class without a meta-object, made storable through a handler.
class TTestGadget {
  // A gadget has a meta-object but no virtual way to reach it from a pointer, unlike a QObject.
  // That is why it is wrapped with TPublishedObject::OfGadget() when it serves as the root.
  Q_GADGET
  Q_PROPERTY(int Width MEMBER Width)
 public:
  int Width = 0;
};

// Owns its items. Updates counts the calls of BeginUpdate() and is kept here because the handler
// makes a new adapter on each call for such a list, so a count in the adapter would be lost.
struct TTestPlainList {
  std::vector<std::unique_ptr<TTestSubGroup>> Items;
  int Updates = 0;
};

// Adapts the plain list to the interface the storage works with. It only borrows the list, which
// must outlive the adapter.
class TTestPlainListFace : public IStoringList {
 public:
  explicit TTestPlainListFace(TTestPlainList* list) : FList(list) {}
  int GetCount() override { return static_cast<int>(FList->Items.size()); }
  // Indexes the vector without a range check: index must be at least 0 and below GetCount().
  TPublishedObject GetItem(int index) override { return FList->Items[index].get(); }
  // Accepts an index from 0 to GetCount(), where GetCount() appends. The returned pointer stays
  // valid when the vector grows, because only the unique_ptrs move and not the objects they own.
  TPublishedObject InsertNew(int index) override {
    return FList->Items.insert(FList->Items.begin() + index, std::make_unique<TTestSubGroup>())->get();
  }
  void Clear() override { FList->Items.clear(); }
  void BeginUpdate() override { ++FList->Updates; }
  void EndUpdate() override {}

 private:
  TTestPlainList* FList;
};

// An ordinary QObject that is no settings class, so it has to be given to a TRegistryStorage by
// hand. Both getters return addresses of its own members; whoever receives them must not delete
// them.
class TTestHolder : public QObject {
  Q_OBJECT
  Q_PROPERTY(TTestGadget* Gadget READ GetGadget CONSTANT)
  Q_PROPERTY(TTestPlainList* Plain READ GetPlain CONSTANT)
 public:
  TTestGadget* GetGadget() { return &Gadget; }
  TTestPlainList* GetPlain() { return &Plain; }
  TTestGadget Gadget;
  TTestPlainList Plain;
};

namespace {

class SettingsStoringTest : public ConfigFolderTest {};

// Picks values that a careless conversion would damage. Visible is left at false, and Missing
// cannot be filled.
void FillGroup(TTestGroup* group) {
  group->Count = -42;
  // Above the largest signed 32-bit number, so the top bit has to survive storage as a signed
  // integer.
  group->Colour = 0xFF0000F0u;
  group->Enabled = true;
  group->Mode = TTestGroup::mdThird;
  group->Options = TTestGroup::opBold | TTestGroup::opUnderline;
  // Has no exact binary form; any rounding on the way through the storage shows up in the exact
  // comparison after loading.
  group->Ratio = 0.1;
  group->Scale = 2.25f;
  group->Title = QString::fromUtf8("Zürich, \"quoted\"");
  group->Raw = "bytes";
  group->Separator = QChar(0x2014);
  group->Letter = 'x';
  // 2^40 + 3 = 1099511627779. Cutting it to 32 bits would leave just 3.
  group->Big = (qint64(1) << 40) + 3;
  group->Small = 65535;
  // The blank inside "a b" and the empty middle item are the cases where a simple join and split
  // at separators would go wrong.
  group->Names = QStringList{"a b", "", "word"};
  // Set to a valid value so that finding it invalid after loading shows that variants are skipped.
  group->Anything = 5;
  group->GetSub()->Caption = "nested";
  group->GetSub()->Ratio = -3.75;
}

}  // namespace

TEST_F(SettingsStoringTest, EveryStoredKindRoundTripsThroughNestedGroupsInAnyLocale) {
  // Floats and their separators must not depend on the locale the settings were written in.
  ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
  TTestSettings saved;
  saved.Version = "2.1";
  FillGroup(saved.GetGroup());
  // Assertions rather than expectations guard Save() and Load(): after a failure the comparisons
  // below would only add noise.
  ASSERT_TRUE(saved.Save());

  TTestSettings loaded;
  ASSERT_TRUE(loaded.Load());
  EXPECT_TRUE(loaded.IsLoaded());
  const TTestGroup* g = loaded.GetGroup();
  EXPECT_EQ(loaded.Version, "2.1");
  EXPECT_EQ(g->Count, -42);
  EXPECT_EQ(g->Colour, 0xFF0000F0u);
  EXPECT_TRUE(g->Enabled);
  EXPECT_EQ(g->Mode, TTestGroup::mdThird);
  EXPECT_EQ(g->Options, TTestGroup::opBold | TTestGroup::opUnderline);
  // Compared for equality, without a tolerance. This can hold because doubles are stored in binary
  // and not as decimal text.
  EXPECT_EQ(g->Ratio, 0.1);
  EXPECT_EQ(g->Scale, 2.25f);
  EXPECT_EQ(g->Title, QString::fromUtf8("Zürich, \"quoted\""));
  EXPECT_EQ(g->Raw, "bytes");
  EXPECT_EQ(g->Separator, QChar(0x2014));
  EXPECT_EQ(g->Letter, 'x');
  EXPECT_EQ(g->Big, (qint64(1) << 40) + 3);
  EXPECT_EQ(g->Small, 65535);
  EXPECT_EQ(g->Names, QStringList({"a b", "", "word"}));
  EXPECT_FALSE(g->Anything.isValid()) << "variants are not stored";
  EXPECT_EQ(g->GetSub()->Caption, "nested");
  EXPECT_EQ(g->GetSub()->Ratio, -3.75);
}

TEST_F(SettingsStoringTest, RegistryLayoutOfEachKind) {
  TTestSettings saved;
  FillGroup(saved.GetGroup());
  ASSERT_TRUE(saved.Save());

  // The saved property name has become the key name. The fixed path and value names below are the
  // storage format, so changing them would make existing settings unreadable.
  auto reg = OpenTestKey("\\Software\\Test\\Settings\\Group");
  ASSERT_TRUE(reg);
  struct {
    const char* name;
    TRegDataType type;
  } types[] = {{"Count", TRegDataType::rdInteger},     {"Colour", TRegDataType::rdInteger},
               {"Enabled", TRegDataType::rdInteger},   {"Mode", TRegDataType::rdInteger},
               {"Ratio", TRegDataType::rdBinary},      {"Scale", TRegDataType::rdBinary},
               {"Title", TRegDataType::rdString},      {"Raw", TRegDataType::rdString},
               {"Separator", TRegDataType::rdInteger}, {"Letter", TRegDataType::rdInteger},
               {"Big", TRegDataType::rdInt64},         {"Names", TRegDataType::rdString}};
  for (const auto& t : types) EXPECT_EQ(reg->GetDataType(t.name), t.type) << t.name;
  EXPECT_EQ(reg->ReadInteger("Enabled"), 1);
  EXPECT_EQ(reg->ReadInteger("Mode"), 2);
  // Characters are stored as their code: 0x2014 for the dash, 120 for 'x'.
  EXPECT_EQ(reg->ReadInteger("Separator"), 0x2014);
  EXPECT_EQ(reg->ReadInteger("Letter"), 'x');
  // 2.25 is exact in a float, so widening it to double changes nothing. A value such as 0.1f would
  // not equal the double 0.1.
  EXPECT_EQ(reg->ReadFloat("Scale"), 2.25);
  // "a b" is quoted because of its blank, and the empty item shows as two adjacent commas.
  EXPECT_EQ(reg->ReadString("Names"), "\"a b\",,word");
  EXPECT_FALSE(reg->ValueExists("Anything"));
  // QObject itself declares the property objectName; inherited properties of this sort must not
  // get into the settings.
  EXPECT_FALSE(reg->ValueExists("objectName"));
  // Sets: one Boolean per flag, combinations left out; objects: subkeys, empty when unassigned.
  EXPECT_EQ(reg->GetKeyNames(), QStringList({"Missing", "Options", "Sub"}));
  ASSERT_TRUE(reg->OpenKey("Options", false));
  EXPECT_EQ(reg->GetValueNames(), QStringList({"opBold", "opItalic", "opUnderline"}));
  EXPECT_TRUE(reg->ReadBool("opBold"));
  EXPECT_FALSE(reg->ReadBool("opItalic"));
  EXPECT_TRUE(reg->ReadBool("opUnderline"));
  // The current key is now Options, so the path starts again from the root with a backslash. A
  // plain "Missing" would be looked up below Options.
  ASSERT_TRUE(reg->OpenKey("\\Software\\Test\\Settings\\Group\\Missing", false));
  EXPECT_TRUE(reg->GetValueNames().isEmpty());
  ASSERT_TRUE(reg->OpenKey("\\Software\\Test\\Settings\\Group\\Sub", false));
  EXPECT_EQ(reg->ReadString("Caption"), "nested");
}

TEST_F(SettingsStoringTest, LoadingKeepsWhatItCannotReadAndReadsWhatItCan) {
  {
    // The folder is new, so the key has to be created. The block ends the life of the registry
    // object before Load() reads the same data.
    auto reg = OpenTestKey("\\Software\\Test\\Settings\\Group", true);
    reg->WriteInteger("Enabled", 5);   // any non-zero value is true
    reg->WriteString("Visible", "1");  // wrong type: unchanged
    reg->WriteString("Count", "7");    // wrong type: unchanged
    // WriteInteger takes a signed number, so the cast passes the same 32 bits as a negative value.
    // Loading must turn them back into 0x80FF0001.
    reg->WriteInteger("Colour", static_cast<qint32>(0x80FF0001u));
    reg->WriteInteger("Big", 12);   // a DWORD is no 64-bit value: unchanged
    reg->WriteFloat("Title", 1.0);  // wrong type: unchanged
    // Reads as three items: the blank after the first comma is skipped, the doubled quote becomes
    // a single one (t"wo), and the final comma opens an empty last item.
    reg->WriteString("Names", "one, \"t\"\"wo\" ,");
    ASSERT_TRUE(reg->OpenKey("Options", true));
    reg->WriteBool("opBold", true);        // opItalic is missing: it leaves the set
    reg->WriteString("opUnderline", "1");  // not a Boolean: counts as absent
  }
  TTestSettings settings;
  TTestGroup* g = settings.GetGroup();
  g->SetDefaults();
  g->Visible = false;
  g->Title = "kept";
  g->Big = 99;
  // Starts with 2 | 4 = 6 and must end with 1. Once the Options subkey exists, loading replaces
  // the whole set instead of merging into it.
  g->Options = TTestGroup::opItalic | TTestGroup::opUnderline;
  g->GetSub()->Caption = "untouched";
  ASSERT_TRUE(settings.Load());
  EXPECT_TRUE(g->Enabled);
  EXPECT_FALSE(g->Visible);
  EXPECT_EQ(g->Count, 3);
  EXPECT_EQ(g->Colour, 0x80FF0001u);
  EXPECT_EQ(g->Big, 99);
  EXPECT_EQ(g->Title, "kept");
  EXPECT_EQ(g->Names, QStringList({"one", "t\"wo", ""}));
  EXPECT_EQ(g->Options, TTestGroup::TOptions(TTestGroup::opBold));
  EXPECT_EQ(g->GetSub()->Caption, "untouched") << "no subkey, no change";
}

TEST_F(SettingsStoringTest, MissingKeyLoadsNothingAndSucceeds) {
  TTestSettings settings;
  settings.GetGroup()->SetDefaults();
  // Replaces the path set in the constructor with a key that does not exist. That counts as
  // success, as on a first start, and the defaults set above must survive.
  settings.SetStoragePath("Software\\Test\\Nowhere");
  EXPECT_TRUE(settings.Load());
  EXPECT_TRUE(settings.IsLoaded());
  EXPECT_EQ(settings.GetGroup()->Count, 3);
  EXPECT_EQ(settings.GetGroup()->GetSub()->Caption, "default");
  EXPECT_FALSE(QFile::exists(TRegistry::StorageFile(TRegRootKey::CurrentUser))) << "loading writes nothing";
}

// Twelve items are needed because subkey names are text: sorted as such, "10" and "11" would come
// before "2". With ten or fewer that mistake would go unnoticed.
TEST_F(SettingsStoringTest, CollectionOfTwelveComesBackInOrder) {
  TTestSettings saved;
  saved.GetItems()->Label = "twelve";
  for (int i = 0; i < 12; ++i) {
    auto* item = static_cast<TTestItem*>(saved.GetItems()->Add(QStringLiteral("item%1").arg(i)));
    item->Value = i * 10;
  }
  ASSERT_TRUE(saved.Save());

  TTestSettings loaded;
  // Loading must replace the contents of the collection, so this item has to be gone afterwards.
  loaded.GetItems()->Add("stale");
  ASSERT_TRUE(loaded.Load());
  TTestItems* items = loaded.GetItems();
  EXPECT_EQ(items->Label, "twelve");
  ASSERT_EQ(items->GetCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(items->At(i)->GetName(), QStringLiteral("item%1").arg(i));
    EXPECT_EQ(items->At(i)->Value, i * 10);
  }
  EXPECT_EQ(items->FindByName("item7"), items->At(7)) << "the name index follows the loaded names";

  // A subkey whose name is no number becomes an extra last item.
  {
    auto reg = OpenTestKey("\\Software\\Test\\Settings\\Items\\x", true);
    reg->WriteInteger("Value", 999);
  }
  // Loads into the object that already holds twelve items. The result is 13, not 25, because the
  // old items are dropped first.
  ASSERT_TRUE(loaded.Load());
  ASSERT_EQ(items->GetCount(), 13);
  EXPECT_EQ(items->At(12)->Value, 999);
  EXPECT_EQ(items->At(11)->Value, 110);

  // Fewer items leave no stale subkeys; values of properties that no longer exist stay.
  {
    auto reg = OpenTestKey("\\Software\\Test\\Settings\\Group", true);
    reg->WriteString("Obsolete", "old");
  }
  while (items->GetCount() > 3) items->Remove(items->GetItem(items->GetCount() - 1));
  // Only three items are left, so the save has to remove the subkeys "3" to "11" and "x".
  // Otherwise the next load would bring those items back.
  ASSERT_TRUE(loaded.Save());
  auto reg = OpenTestKey("\\Software\\Test\\Settings\\Items");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->GetKeyNames(), QStringList({"0", "1", "2"}));
  EXPECT_EQ(reg->ReadString("Label"), "twelve");
  ASSERT_TRUE(reg->OpenKey("\\Software\\Test\\Settings\\Group", false));
  EXPECT_EQ(reg->ReadString("Obsolete"), "old");
}

TEST_F(SettingsStoringTest, StringHooksSeeEveryStringValue) {
  TTestProfile saved;
  saved.Password = "secret";
  saved.GetSub()->Caption = "nested";
  static_cast<TTestItem*>(saved.GetItems()->Add("first"))->Note = "note";
  QStringList seen;
  // The hook gets the text by reference; what it leaves there is what is stored. The value in the
  // object itself is not meant to change.
  saved.SetOnWriteString([&seen](const TPublishedObject&, const QString& name, QString& text) {
    seen << name;
    text = "enc:" + text;
  });
  ASSERT_TRUE(saved.Save());
  // Properties come in order of declaration, with nested objects walked where they occur and the
  // collection's own Label ahead of its items. Label is empty and still reported; numbers such as
  // Ratio and Value are not.
  EXPECT_EQ(seen, QStringList({"Password", "Caption", "Label", "Name", "Note"}));
  {
    auto reg = OpenTestKey("\\Software\\Test\\Profile");
    EXPECT_EQ(reg->ReadString("Password"), "enc:secret");
    ASSERT_TRUE(reg->OpenKey("Items\\0", false));
    EXPECT_EQ(reg->ReadString("Note"), "enc:note");
  }

  TTestProfile loaded;
  // Undoes the write hook by cutting off the four characters of "enc:". Text without the prefix is
  // left alone.
  loaded.SetOnReadString([](const TPublishedObject& object, const QString&, QString& text) {
    EXPECT_FALSE(object.IsNull());
    if (text.startsWith("enc:")) text = text.mid(4);
  });
  ASSERT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.Password, "secret");
  EXPECT_EQ(loaded.GetSub()->Caption, "nested");
  ASSERT_EQ(loaded.GetItems()->GetCount(), 1);
  EXPECT_EQ(loaded.GetItems()->At(0)->GetName(), "first");
  EXPECT_EQ(loaded.GetItems()->At(0)->Note, "note");
}

TEST_F(SettingsStoringTest, FailedSaveGivesFalseForProfilesAndRaisesForApplicationSettings) {
  // A file where the settings folder should be: nothing can be written.
  QFile blocker(TRegistry::StorageFolder());
  // Opening for writing creates the file, which then occupies the path of the folder.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  TTestProfile profile;
  profile.Password = "x";
  EXPECT_FALSE(profile.Save());

  TTestSettings settings;
  settings.Version = "1";
  try {
    // Unlike the profile above, the failure must come as an exception, so reaching the next line
    // fails the test. The message has to name the file concerned.
    settings.Save();
    FAIL() << "a failed save must reach the caller";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(e.Message().contains("user.ini")) << e.Message().toStdString();
  }
}

TEST_F(SettingsStoringTest, GadgetsAndListsMadeKnownByAHandler) {
  // Handlers are registered for the whole process. The static initialiser runs once, so repeating
  // the test in the same process does not add a second handler.
  static const bool registered = [] {
    RegisterStoringListHandler([](const TPublishedObject& object) -> std::unique_ptr<IStoringList> {
      // Returning null means that this object is not for this handler. The check must come before
      // the conversion, since the handler is asked about other objects too.
      if (object.GetValue().metaType() != QMetaType::fromType<TTestPlainList*>()) return nullptr;
      return std::make_unique<TTestPlainListFace>(object.GetValue().value<TTestPlainList*>());
    });
    return true;
  }();
  ASSERT_TRUE(registered);

  TTestHolder saved;
  saved.Gadget.Width = 640;
  for (const char* caption : {"a", "b", "c"}) {
    saved.Plain.Items.push_back(std::make_unique<TTestSubGroup>());
    saved.Plain.Items.back()->Caption = caption;
  }
  // Path and object must both be set before Save() or Load(). The same storage is reused below:
  // only its object changes, so it reads back the key just written.
  TRegistryStorage storage;
  storage.SetKeyPath("Software\\Test\\Holder");
  storage.SetObject(&saved);
  storage.Save();
  {
    auto reg = OpenTestKey("\\Software\\Test\\Holder\\Plain");
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->GetKeyNames(), QStringList({"0", "1", "2"}));
  }

  TTestHolder loaded;
  // One item is there beforehand; three after loading, rather than four, shows that Clear() was
  // called.
  loaded.Plain.Items.push_back(std::make_unique<TTestSubGroup>());
  storage.SetObject(&loaded);
  storage.Load();
  EXPECT_EQ(loaded.Gadget.Width, 640);
  ASSERT_EQ(loaded.Plain.Items.size(), 3u);
  EXPECT_EQ(loaded.Plain.Items[2]->Caption, "c");
  EXPECT_EQ(loaded.Plain.Updates, 1);

  // A gadget is also walked as a root object.
  TTestGadget gadget;
  TRegistryStorage gadgetStorage;
  // The walk starts with the properties of the root itself, so the path must name the gadget's own
  // subkey and not the holder's key.
  gadgetStorage.SetKeyPath("Software\\Test\\Holder\\Gadget");
  gadgetStorage.SetObject(TPublishedObject::OfGadget(&gadget));
  gadgetStorage.Load();
  EXPECT_EQ(gadget.Width, 640);
}

TEST(SettingGroup, VirtualConstructorMakesTheClassOfTheMetaObject) {
  const QMetaObject* groupClass = &TTestGroup::staticMetaObject;
  // Calls the invokable constructor without arguments, so parent is null and the unique_ptr is the
  // sole owner.
  std::unique_ptr<QObject> group(groupClass->newInstance());
  ASSERT_TRUE(group);
  auto* typed = qobject_cast<TTestGroup*>(group.get());
  ASSERT_TRUE(typed);
  typed->SetDefaults();
  EXPECT_EQ(typed->GetSub()->Caption, "default");
}

TEST(CommaText, WritesAndReadsItems) {
  // Each pair is checked in both directions. A list with one empty item needs the text "" in
  // quotes, since empty text already means an empty list; two empty items need only the comma.
  // Blanks, commas, quotes and tabs cause quoting, and inner quotes are doubled.
  struct {
    QStringList items;
    QString text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "b"}, "a,b"},
      {{"a b", "", "word"}, "\"a b\",,word"},
      {{"say \"hi\"", "x,y", "tab\there"}, "\"say \"\"hi\"\"\",\"x,y\",\"tab\there\""},
      {{"a", ""}, "a,"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCommaText(c.items), c.text) << c.text.toStdString();
    EXPECT_EQ(ParseCommaText(c.text), c.items) << c.text.toStdString();
  }
  // Reading is lenient: blanks around items, blanks ending bare items, text after a closing
  // quote, a NUL ending the text.
  struct {
    QString text;
    QStringList items;
  } reads[] = {
      {"  a ,  b  ", {"a", "b"}},
      {"a b,c", {"a", "b", "c"}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},
      {"\"open", {"open"}},
      {QString("a,b") + QChar() + ",c", {"a", "b"}},
  };
  // Checked for reading only, because writing these items would give a different text: a, b and c
  // come out as a,b,c and not as "a b,c".
  for (const auto& r : reads) EXPECT_EQ(ParseCommaText(r.text), r.items) << r.text.toStdString();
}

#include "SettingsStoringTest.moc"
