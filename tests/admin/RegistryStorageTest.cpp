// Storage trees in the registry: names of every shape round-trip, numbered children read back in
// their numbers' order, a store leaves exactly the tree behind, an object that fails to store
// itself leaves the key as it was, the value types a registry key may hold read back as text, and
// a settings file that cannot be written is an error naming it.
#include "SettingsTestSupport.h"
#include "uException.h"
#include "uRegistryStorage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("\\Software\\db2pcp\\Test\\Tree");

using RegistryStorageTest = ConfigFolderTest;

// One line per node, pair and text, children in their order, so two trees compare as texts.
QString Dump(const TStorageItem* node, int depth = 0) {
  QString text = QString(depth * 2, u' ') + u'[' + node->GetName() + u']';
  if (node->HasValue()) text += QStringLiteral(" = ") + node->GetValue();
  text += u'\n';
  const TPropertySuite* pairs = node->GetProperties();
  QStringList pairLines;
  for (int i = 0; i < pairs->GetCount(); ++i)
    pairLines << QString(depth * 2 + 2, u' ') + pairs->GetProperty(i)->GetName() + u'=' +
                     pairs->GetProperty(i)->GetValue();
  // The settings file lists values by name, not in the order they were written.
  pairLines.sort();
  for (const QString& line : pairLines) text += line + u'\n';
  for (int i = 0; i < node->GetChildCount(); ++i) text += Dump(node->GetChild(i), depth + 1);
  return text;
}

QString Restored(const QString& key = kKey) {
  TStorageItem node;
  TRegistryRestorer(key).Restore(&node);
  node.SetName(QString());
  return Dump(&node);
}

QString Expected(TStorageItem& root) {
  root.SetName(QString());
  return Dump(&root);
}

// A tree whose children are named in sorted order, as the settings file lists keys.
class TTreeStorable : public IStoreRestore {
 public:
  void Store(TStorageItem* item) override {
    item->AddChild(QStringLiteral("only"))->GetProperties()->Add("v", Text);
  }
  void Restore(TStorageItem* item) override {
    Seen = item->GetName();
    const TStorageItem* child = item->FindChild(QStringLiteral("only"));
    Text = child ? child->GetProperties()->GetValue("v") : QStringLiteral("<none>");
  }
  QString Text;
  QString Seen;
};

}  // namespace

TEST_F(RegistryStorageTest, NamesOfEveryShapeRoundTrip) {
  // Names that hold the key separator, the settings file's own separator and syntax, and long
  // names that differ only beyond their 254th character.
  const QStringList names = {"a\\b",
                             "x/y",
                             "k=v",
                             "50%",
                             "%2F",
                             " lead",
                             "trail ",
                             "[sect]",
                             ";comment",
                             "#hash",
                             "Zoë€",
                             "a$BACKSLASH",
                             QString(300, u'n'),
                             QString(299, u'n') + u'm'};
  TStorageItem root;
  for (int i = 0; i < names.size(); ++i) {
    TStorageItem* child = root.AddChild(names[i]);
    child->GetProperties()->Add(names[i], QStringLiteral("value %1").arg(i));
    child->AddChild(QStringLiteral("inner"), names[i]);
  }
  TRegistryStorer(kKey, false).Store(&root);
  TStorageItem restored;
  TRegistryRestorer(kKey).Restore(&restored);
  ASSERT_EQ(restored.GetChildCount(), names.size());
  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    const TStorageItem* child = nullptr;
    for (int c = 0; c < restored.GetChildCount(); ++c)
      if (restored.GetChild(c)->GetName() == name) child = restored.GetChild(c);
    ASSERT_NE(child, nullptr) << name.toStdString();
    EXPECT_EQ(child->GetProperties()->GetValue(name), QStringLiteral("value %1").arg(i))
        << name.toStdString();
    ASSERT_EQ(child->GetChildCount(), 1) << name.toStdString();
    EXPECT_EQ(child->GetChild(0)->GetValue(), name);
  }
}

TEST_F(RegistryStorageTest, NumberedChildrenReadBackInTheirOrderPastThreeDigits) {
  // The settings file sorts "item_1000" before "item_101"; the reader puts them back.
  TStorageItem root;
  QStringList names;
  for (int i = 1; i <= 1002; ++i) names << QStringLiteral("item_%1_x").arg(i, 3, 10, QLatin1Char('0'));
  names << "item_" << "items";
  for (const QString& name : names) root.AddChild(name, name);
  TRegistryStorer(kKey, false).Store(&root);
  TStorageItem restored;
  TRegistryRestorer(kKey).Restore(&restored);
  QStringList read;
  for (int i = 0; i < restored.GetChildCount(); ++i) read << restored.GetChild(i)->GetName();
  names.move(names.indexOf("item_"), 0);
  EXPECT_EQ(read, names);
}

TEST_F(RegistryStorageTest, ANameHoldingTheBackslashEscapeIsStoredAndKept) {
  // Written twice: the second store must not take the first one's key for a stranger.
  const QString name = QStringLiteral("a$BACKSLASH$b");
  for (int pass = 0; pass < 2; ++pass) {
    TStorageItem root;
    root.AddChild(name)->GetProperties()->Add("v", QString::number(pass));
    root.AddChild("text", "c");
    TRegistryStorer(kKey, false).Store(&root);
    TStorageItem restored;
    TRegistryRestorer(kKey).Restore(&restored);
    ASSERT_EQ(restored.GetChildCount(), 2) << pass;
    // Read back, the escape stands for the backslash it replaces.
    EXPECT_EQ(restored.GetChild(0)->GetName(), "a\\b");
    EXPECT_EQ(restored.GetChild(0)->GetProperties()->GetValue("v"), QString::number(pass));
    EXPECT_EQ(restored.GetChild(1)->GetValue(), "c");
  }
}

TEST_F(RegistryStorageTest, StoreLeavesExactlyTheTreeBehind) {
  {
    TStorageItem old;
    old.GetProperties()->Add("kept", "1");
    old.GetProperties()->Add("dropped", "2");
    old.AddChild("gone")->GetProperties()->Add("x", "1");
    old.AddChild("text")->AddChild("grandchild", "g");    // will become a text node
    old.AddChild("list", "was a text");                   // will get children
    old.AddChild("abc")->GetProperties()->Add("x", "1");  // renamed in letter case only
    old.AddChild(QString(300, u'L'))->GetProperties()->Add("x", "1");
    TRegistryStorer(kKey, false).Store(&old);
  }
  TStorageItem now;
  now.GetProperties()->Add("kept", "3");
  now.AddChild("text", "now a text");
  now.AddChild("list")->AddChild("item_001", "one");
  now.AddChild("Abc")->GetProperties()->Add("y", "2");
  now.AddChild(QString(300, u'L'))->GetProperties()->Add("y", "2");
  TRegistryStorer(kKey, false).Store(&now);
  // The settings file lists keys sorted.
  TStorageItem sorted;
  sorted.GetProperties()->Add("kept", "3");
  sorted.AddChild("Abc")->GetProperties()->Add("y", "2");
  sorted.AddChild(QString(300, u'L'))->GetProperties()->Add("y", "2");
  sorted.AddChild("list")->AddChild("item_001", "one");
  sorted.AddChild("text", "now a text");
  EXPECT_EQ(Restored(), Expected(sorted));
}

TEST_F(RegistryStorageTest, ClearRemovesTheOldKeyFirst) {
  {
    std::unique_ptr<TRegistry> reg = OpenTestKey(kKey + QStringLiteral("\\foreign"), true);
    reg->WriteInteger("n", 1);
    reg->Flush();
  }
  TTreeStorable storable;
  storable.Text = "t";
  StoreToRegistry(&storable, kKey, true);
  TStorageItem expected;
  expected.AddChild("only")->GetProperties()->Add("v", "t");
  EXPECT_EQ(Restored(), Expected(expected));

  TTreeStorable reader;
  RestoreFromRegistry(&reader, kKey);
  EXPECT_EQ(reader.Seen, "Tree");
  EXPECT_EQ(reader.Text, "t");
}

TEST_F(RegistryStorageTest, AnObjectThatFailsToStoreLeavesTheStoredKeyAsItWas) {
  TTreeStorable storable;
  storable.Text = "kept";
  StoreToRegistry(&storable, kKey, true);

  class TFailingStorable : public IStoreRestore {
   public:
    void Store(TStorageItem*) override { throw Exception(QStringLiteral("cannot describe itself")); }
    void Restore(TStorageItem*) override {}
  } failing;
  EXPECT_THROW(StoreToRegistry(&failing, kKey, true), Exception);
  TStorageItem expected;
  expected.AddChild("only")->GetProperties()->Add("v", "kept");
  EXPECT_EQ(Restored(), Expected(expected));
}

TEST_F(RegistryStorageTest, MissingKeyRestoresNothing) {
  TStorageItem node("kept");
  node.GetProperties()->Add("p", "1");
  TRegistryRestorer(kKey + QStringLiteral("\\none")).Restore(&node);
  EXPECT_EQ(node.GetName(), "kept");
  EXPECT_EQ(node.GetProperties()->GetValue("p"), "1");

  // The object still loads, from an empty node.
  TTreeStorable storable;
  RestoreFromRegistry(&storable, kKey + QStringLiteral("\\none"));
  EXPECT_EQ(storable.Text, "<none>");
}

TEST_F(RegistryStorageTest, ValuesOfEveryTypeReadAsText) {
  {
    std::unique_ptr<TRegistry> reg = OpenTestKey(kKey, true);
    reg->WriteInteger("dword", 255);
    reg->WriteInteger("negative", -1);
    reg->WriteBinaryData("bytes", QByteArray("\x01\xAB", 2));
    reg->WriteString("text", "plain");
    reg->WriteInt64("qword", 5);  // not a type of the tree: skipped
    reg->Flush();
    std::unique_ptr<TRegistry> content = OpenTestKey(kKey + QStringLiteral("\\node\\#CONTENT"), true);
    content->WriteString("#content_value", "own text");
    content->Flush();
  }
  TStorageItem expected;
  expected.GetProperties()->Add("bytes", "01AB");
  expected.GetProperties()->Add("dword", "255");
  expected.GetProperties()->Add("negative", "4294967295");
  expected.GetProperties()->Add("text", "plain");
  expected.AddChild("node", "own text");
  EXPECT_EQ(Restored(), Expected(expected));
}

TEST_F(RegistryStorageTest, UnwritableSettingsFileIsAnErrorNamingIt) {
  // A folder where the settings file should be: no user, the superuser included, can write it.
  ASSERT_TRUE(QDir().mkpath(TRegistry::StorageFile(TRegRootKey::CurrentUser)));
  TTreeStorable storable;
  storable.Text = "t";
  try {
    StoreToRegistry(&storable, kKey, false);
    FAIL() << "the store reported success";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(TRegistry::StorageFile(TRegRootKey::CurrentUser)))
        << e.what();
  }
}
