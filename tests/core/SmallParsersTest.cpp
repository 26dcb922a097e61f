/*
 * Tests small core units that need no storage. The template parser runs against an in-memory list
 * that supplies the template and the property texts, and the results are compared as whole
 * strings, since blanks and separators are what matters. The name tree is driven through a compare
 * callback defined here, which alone decides its order and which items count as equal. Shorter
 * tests cover the search defaults and histories, the building of GUIDs and the debug helpers.
 */
#include "cBT_Basic.h"
#include "uCoreExceptions.h"
#include "uDebug.h"
#include "uGUIDs.h"
#include "uSTParser.h"
#include "uSearchInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A list item with named property texts.
struct Item : TObject, IPropertyTextSource {
  std::map<QString, QString> props;
  Item(const QString& name, const QString& type) : props{{"Name", name}, {"Type", type}} {}
  // A property that is not in the map yields empty text. Upper case for display makes it visible
  // in the result which flag the parser passed on.
  QString GetPropertyText(const QString& name, bool forDisplay) override {
    const auto it = props.find(name);
    const QString text = it == props.end() ? QString() : it->second;
    return forDisplay ? text.toUpper() : text;
  }
};

// Owns the items and lends them to the parser as plain pointers, so it must outlive the call of
// Process(). lastKind stays -1 until the template is requested.
struct ItemList : IPropertyTextSourceList {
  QString nameTemplate;
  std::vector<std::unique_ptr<Item>> items;
  int lastKind = -1;
  explicit ItemList(const QString& t, std::initializer_list<std::pair<const char*, const char*>> list = {})
      : nameTemplate(t) {
    for (const auto& [name, type] : list) items.push_back(std::make_unique<Item>(name, type));
  }
  QString GetNameTemplate(int kind) override {
    lastKind = kind;
    return nameTemplate;
  }
  int GetCount() override { return int(items.size()); }
  IPropertyTextSource* GetItemInterface(int index) override { return items[index].get(); }
};

QString Expand(ItemList& list, const QString& separator, const TSTParser::TFilter& filter = {},
               const TSTParser::TTransform& transform = {}) {
  TSTParser parser;
  // The old text must be replaced and not appended to; the test with an empty list depends on this
  // when it expects "".
  QString result = "stale";
  parser.Process(&list, separator, result, filter, transform);
  return result;
}

TEST(TemplateParser, AlignsAFieldToItsWidestValue) {
  ItemList list("{Name}>> {Type}", {{"a", "x"}, {"abc", "y"}});
  // The widest name has 3 characters, so "a" gets two blanks of padding. The blank from the
  // template follows, which makes three before "x".
  EXPECT_EQ(Expand(list, ", "), "a   x, abc y");
  EXPECT_EQ(Expand(list, "\r\n"), "a   x\r\nabc y");

  // Without ">>" nothing is padded; a leading ">>" and one not after a field are ignored.
  list.nameTemplate = ">>{Name}: {Type}>>;";
  EXPECT_EQ(Expand(list, "|"), "a: x;|abc: y;");
  // ">>" inside a literal is plain text, and a field aligned at the end of the line is padded and
  // then loses its trailing blanks before the separator.
  list.nameTemplate = "-{Type} a>>b {Name}>>";
  EXPECT_EQ(Expand(list, "|"), "-x a>>b a|-y a>>b abc");
}

TEST(TemplateParser, ReadsThroughTheListWithKindDisplayFlagAndTransform) {
  ItemList list("{Name} {Type}", {{"a", "x"}, {"b", "y"}});
  TSTParser parser;
  QString result;
  // The display flag takes effect first and the transform after it: "a" becomes "A" and then
  // "Name=A", with the name itself not put in upper case.
  parser.Process(
      &list, ",", result, {}, [](const QString& name, QString& text) { text = name + "=" + text; }, true, 3);
  EXPECT_EQ(list.lastKind, 3);
  EXPECT_EQ(result, "Name=A Type=X,Name=B Type=Y");
  EXPECT_EQ(parser.Separator(), ",");
  // Each line but the last carries its separator, so joining the lines gives exactly the result.
  EXPECT_EQ(parser.Lines(), QStringList({"Name=A Type=X,", "Name=B Type=Y"}));
}

TEST(TemplateParser, EmptyListAndFilteredItems) {
  ItemList empty("{Name}>> {Type}");
  EXPECT_EQ(Expand(empty, ", "), "");

  ItemList list("{Name}>> {Type}", {{"a", "x"}, {"abcdef", "y"}, {"ab", "z"}});
  // The excluded item's value does not widen the column; with only blank literals its line is gone.
  const auto skipSecond = [](int index, bool& include) { include = index != 1; };
  // Here "abcdef" sets the width to 6. Without that item the widest name is "ab", and "a" gets a
  // single blank of padding.
  EXPECT_EQ(Expand(list, ", "), "a      x, abcdef y, ab     z");
  EXPECT_EQ(Expand(list, ", ", skipSecond), "a  x, ab z");
  const auto skipLast = [](int index, bool& include) { include = index != 2; };
  EXPECT_EQ(Expand(list, ", ", skipLast), "a      x, abcdef y");  // no separator left at the end

  // A non-blank literal stays on the excluded item's line.
  list.nameTemplate = "{Name}>> : {Type}";
  // The line of the excluded item is just " :", its fields being empty and unpadded and the
  // trailing blank dropped. Of the two blanks before the colon, one belongs to the separator.
  EXPECT_EQ(Expand(list, "; ", skipSecond), "a  : x;  :; ab : z");
}

TEST(TemplateParser, RejectsAFieldWithoutClosingBrace) {
  ItemList list("{Name", {{"a", "x"}});
  EXPECT_THROW(Expand(list, ","), EAssertionFailed);
  // A closed field with an empty name is refused in the same way.
  list.nameTemplate = "x {}";
  EXPECT_THROW(Expand(list, ","), EAssertionFailed);
  try {
    list.nameTemplate = "{N";
    Expand(list, ",");
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().contains("uSTParser")) << e.Message().toStdString();
  }
}

// Items named for the tree; the compare callback orders by name and puts a missing item first.
struct Named : TObject {
  QString name;
  explicit Named(const QString& n) : name(n) {}
};

// Null is handled before the casts, which assume that every item is a Named. Ignoring case makes
// "alpha" and "ALPHA" the same key.
TBTreeCompareResult CompareNames(TObject* a, TObject* b) {
  if (!a || !b) return a == b ? btEqual : (!a ? btLess : btGreater);
  const int c = static_cast<Named*>(a)->name.compare(static_cast<Named*>(b)->name, Qt::CaseInsensitive);
  return c < 0 ? btLess : c == 0 ? btEqual : btGreater;
}

QStringList Names(const TBTree& tree) {
  QStringList names;
  for (TObject* item : tree) names << static_cast<Named*>(item)->name;
  return names;
}

TEST(NameTree, KeepsTheFirstItemOfAKeyAndRemovesByKey) {
  TBTree tree(CompareNames);
  // The items live on the stack, so the tree may only refer to them and must never delete them.
  Named b("beta"), a("alpha"), c("Gamma"), dup("ALPHA"), key("gamma"), missing("delta");
  for (Named* item : {&b, &a, &c, &dup}) tree.Append(item);
  // Null is ignored and so is the second "alpha", which is why five calls leave three items.
  tree.Append(nullptr);
  EXPECT_EQ(tree.Count(), 3);
  EXPECT_EQ(Names(tree), QStringList({"alpha", "beta", "Gamma"}));
  EXPECT_EQ(tree.Find(&dup), &a);  // the first item stored under the key
  EXPECT_EQ(tree.Find(&missing), nullptr);
  EXPECT_EQ(tree.Find(nullptr), nullptr);

  tree.Remove(&key);  // an equal key, not the stored object itself
  EXPECT_EQ(Names(tree), QStringList({"alpha", "beta"}));
  tree.Remove(&missing);
  EXPECT_EQ(tree.Count(), 2);

  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  // After Clear() the key is free again, so "ALPHA" is now the first item stored under it and a
  // search with "alpha" finds it.
  tree.Append(&dup);
  EXPECT_EQ(tree.Find(&a), &dup);
}

TEST(NameTree, NamesComeFromAProcessWideCounter) {
  TBTree first(CompareNames), second(CompareNames);
  ASSERT_TRUE(first.Name().startsWith("TBTree_"));
  // Skips the 7 characters of "TBTree_". The two numbers are consecutive only because no other
  // tree is created between them.
  const int n1 = first.Name().mid(7).toInt();
  EXPECT_EQ(second.Name(), "TBTree_" + QString::number(n1 + 1));
}

TEST(SearchInfo, DefaultsAndHistories) {
  TSearchInfo info;
  EXPECT_EQ(info.Options, soPromptOnReplace);
  EXPECT_EQ(info.Origin, soriEntireScope);
  EXPECT_EQ(info.Direction, sdForward);
  EXPECT_EQ(info.Scope, sscGlobal);
  EXPECT_EQ(info.LastSearch, slsNone);
  EXPECT_EQ(info.DialogResult, 0);

  // The newest text goes to the front, and a repeated one moves there instead of appearing twice:
  // one; two, one; one, two. "One" differs in case and is therefore a new entry.
  for (const char* text : {"one", "two", "one", "One"}) info.SetFindText(text);
  EXPECT_EQ(info.FindText, "One");
  EXPECT_EQ(info.FindHistory, QStringList({"One", "one", "two"}));
  info.SetReplaceText("r");
  info.SetReplaceText(QString::fromUtf8("ж"));
  EXPECT_EQ(info.ReplaceHistory, QStringList({QString::fromUtf8("ж"), "r"}));
  EXPECT_EQ(info.FindHistory.size(), 3);
}

TEST(GUIDs, PartsAndNull) {
  EXPECT_EQ(NullGUID().toRfc4122(), QByteArray(16, '\0'));
  EXPECT_TRUE(NullGUID().isNull());
  const QUuid id = MakeGUID(0x95E09539, 0xFBCD, 0x46B0, {0x8C, 0x46, 0x6C, 0xC1, 0x60, 0xCA, 0xB2, 0x56});
  EXPECT_EQ(id, QUuid("{95E09539-FBCD-46B0-8C46-6CC160CAB256}"));
  // The last part must have exactly eight bytes, as in the call above; three are refused.
  EXPECT_THROW(MakeGUID(1, 2, 3, {1, 2, 3}), EAssertionFailed);
}

TEST(Debug, ChecksDoNothingAndExceptionsReadAsOneLine) {
  VG_DECLARE_EXCEPTION(EFoo, Exception);
  EXPECT_EQ(ExceptionDebugText(EFoo("bar")), "EFoo - bar");
  EXPECT_EQ(ExceptionDebugText(EOperationNotSupported("Operation not supported")),
            "EOperationNotSupported - Operation not supported");
  EXPECT_EQ(ExceptionDebugText(nullptr), "");

  // A failed check returns normally, so code after it still runs and cannot rely on the condition.
  // DebugRaise likewise throws nothing, despite its exception type.
  EXPECT_NO_THROW(DebugCheck(false, "Read only"));
  EXPECT_NO_THROW(DebugCheckFmt(false, "Profile %1 not assigned (%2)", QString("db"), 3));
  EXPECT_NO_THROW(DebugRaise<EIntegrityViolation>("Cannot be primary"));
  EXPECT_NO_THROW(DebugTrace(": Started."));
}

}  // namespace
