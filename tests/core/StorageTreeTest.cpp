/*
 * Pins down how the in-memory storage tree behaves: ordered property pairs, nodes with a value or
 * children, deep copies, visitors, storing and restoring an object, and the table of data file
 * formats. Trees are built by code and then compared as one text through Dump, or as one list of
 * pairs through Names, so order, spelling and leftovers are checked together. CommaLocale changes
 * settings of the whole program and therefore lives as a local object inside a test. Nodes
 * returned by AddChild belong to the tree, so their pointers end with the parent's children, for
 * example when the parent is given a new value.
 */
#include "StorageDump.h"
#include "uException.h"
#include "uStorer.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <memory>
#include <string>

namespace {

// Switches the program to a locale whose decimal separator is "," for the life of the object:
// Qt's default locale always, the C library's numeric locale where the system has it.
class CommaLocale {
 public:
  // Both old locales are read in the initialiser list, before the body changes either of them. A
  // null locale name makes setlocale a pure query.
  CommaLocale() : FSavedQt(QLocale()), FSavedC(std::setlocale(LC_NUMERIC, nullptr)) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The name of a locale differs between systems, so the first spelling the system accepts ends
    // the loop. A refused name returns null and changes nothing; if all three are refused, only
    // the Qt half is switched.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  // Runs on an early return from a failed ASSERT as well, so later tests in the same process do
  // not inherit the comma.
  ~CommaLocale() {
    QLocale::setDefault(FSavedQt);
    std::setlocale(LC_NUMERIC, FSavedC.c_str());
  }

 private:
  QLocale FSavedQt;
  // Held as a copy because a later setlocale call may overwrite the buffer the query returned.
  std::string FSavedC;
};

// Gives the pairs as "name=value" in index order, so one comparison covers count, order, spelling
// and duplicates.
QStringList Names(const TPropertySuite& suite) {
  QStringList names;
  for (int i = 0; i < suite.GetCount(); ++i)
    names << suite.GetProperty(i)->GetName() + "=" + suite.GetProperty(i)->GetValue();
  return names;
}

}  // namespace

TEST(PropertySuite, KeepsOrderAndDuplicatesAndFindsTheFirstIgnoringCase) {
  TPropertySuite suite;
  suite.Add("timeout", "5");
  suite.Add("Name", "a");
  suite.Add("NAME", "b");
  EXPECT_EQ(Names(suite), QStringList({"timeout=5", "Name=a", "NAME=b"}));
  // Two pairs match "name" here; the earlier one, "Name=a", has to win over "NAME=b".
  EXPECT_EQ(suite.Find("name")->GetValue(), "a");
  EXPECT_TRUE(suite.Exists("TIMEOUT"));
  EXPECT_EQ(suite.Find("missing"), nullptr);

  // SetValue replaces the first pair's value and keeps its spelling; a new name is appended.
  suite.SetValue("Timeout", "7");
  // An empty value is stored as a pair of its own and not taken as a removal.
  suite.SetValue("port", "");
  EXPECT_EQ(Names(suite), QStringList({"timeout=7", "Name=a", "NAME=b", "port="}));
  // A found pair answers its value even when empty; a missing one the default.
  EXPECT_EQ(suite.GetValue("port", "dflt"), "");
  EXPECT_EQ(suite.GetValue("host", "dflt"), "dflt");

  // The comparison with the default is exact: "fast" equals it, so nothing is added and null comes
  // back, while "Fast" differs in case and becomes a pair.
  EXPECT_EQ(suite.AddIfNotDefault("mode", "fast", "fast"), nullptr);
  ASSERT_NE(suite.AddIfNotDefault("mode", "Fast", "fast"), nullptr);
  EXPECT_EQ(suite.GetValue("mode"), "Fast");
  // Valid indexes run from 0 to GetCount() - 1. Access by index throws outside them, whereas a
  // failed Find answers null.
  EXPECT_THROW(suite.GetProperty(suite.GetCount()), EListError);
  EXPECT_THROW(suite.GetProperty(-1), EListError);
  suite.Clear();
  EXPECT_EQ(suite.GetCount(), 0);
}

TEST(PropertySuite, BooleanTextForms) {
  TPropertySuite suite;
  suite.AddBool("on", true);
  suite.SetBool("off", false);
  EXPECT_EQ(suite.GetValue("on"), "true");
  EXPECT_EQ(suite.GetValue("off"), "false");

  struct Case {
    const char* text;
    int expected;  // -1: the caller's default
  };
  const Case cases[] = {{"TRUE", 1}, {"true", 1},  {"1", 1},    {"2.5", 1}, {"-1", 1}, {"0", 0},
                        {"0.0", 0},  {"False", 0}, {"yes", -1}, {"", -1},   {"on", -1}};
  for (const Case& c : cases) {
    suite.SetValue("flag", c.text);
    // Each text is read with both defaults, because one read could not tell a recognised value
    // from a fallback. "yes" must follow the default, false and then true; "0.0" must give false
    // both times.
    for (bool dflt : {false, true}) {
      const bool expected = c.expected < 0 ? dflt : c.expected == 1;
      EXPECT_EQ(suite.GetBool("flag", dflt), expected) << "'" << c.text << "' default " << dflt;
    }
  }
  EXPECT_TRUE(suite.GetBool("missing", true));
  EXPECT_FALSE(suite.GetBool("missing", false));
}

TEST(PropertySuite, IntegersIncluding64Bit) {
  TPropertySuite suite;
  suite.AddInt("small", -42);
  // Larger than 2147483647, the highest 32-bit value, so the two integer reads below must differ
  // on it.
  suite.AddInt64("big", 5000000000LL);
  suite.SetInt64("min", std::numeric_limits<qint64>::min());
  suite.SetInt64("max", std::numeric_limits<qint64>::max());
  suite.Add("junk", "12abc");
  EXPECT_EQ(suite.GetValue("small"), "-42");
  EXPECT_EQ(suite.GetValue("big"), "5000000000");

  EXPECT_EQ(suite.GetInt("small", 7), -42);
  // The whole text has to be a number; the leading 12 of "12abc" is not taken.
  EXPECT_EQ(suite.GetInt("junk", 7), 7);
  EXPECT_EQ(suite.GetInt("missing", 7), 7);
  // Beyond 32 bits an integer read gives the default; the 64-bit read gives the value.
  EXPECT_EQ(suite.GetInt("big", 7), 7);
  EXPECT_EQ(suite.GetInt64("big", 7), 5000000000LL);
  // The lowest 64-bit value has no positive counterpart, so reading the digits first and negating
  // them afterwards would overflow.
  EXPECT_EQ(suite.GetInt64("min", 7), std::numeric_limits<qint64>::min());
  EXPECT_EQ(suite.GetInt64("max", 7), std::numeric_limits<qint64>::max());
  EXPECT_EQ(suite.GetInt64("small", 7), -42);
  EXPECT_EQ(suite.GetInt64("junk", 7), 7);
  EXPECT_EQ(suite.GetInt64("missing", -1), -1);
}

TEST(PropertySuite, FloatsUseAPointWhateverTheLocale) {
  CommaLocale german;
  // Without a comma in force the checks below would pass and prove nothing, so the test stops
  // here.
  ASSERT_EQ(QLocale().decimalPoint(), ",");
  TPropertySuite suite;
  suite.SetFloat("ratio", 1.5);
  suite.SetFloat("third", 1.0 / 3);
  suite.SetFloat("large", 1e20);
  suite.SetFloat("tiny", -2.5e-7);
  EXPECT_EQ(suite.GetValue("ratio"), "1.5");
  EXPECT_EQ(suite.GetValue("third"), "0.333333333333333");  // 15 significant digits
  EXPECT_DOUBLE_EQ(suite.GetFloat("ratio", 0), 1.5);
  EXPECT_DOUBLE_EQ(suite.GetFloat("large", 0), 1e20);
  EXPECT_DOUBLE_EQ(suite.GetFloat("tiny", 0), -2.5e-7);

  // Files written under a comma locale still read back; group separators are never taken.
  suite.SetValue("old", "2,25");
  // Holds a comma and a point, so the comma cannot be read as the decimal sign as in "2,25"; the
  // read falls back to -1.
  suite.SetValue("grouped", "1,000.5");
  suite.SetValue("junk", "abc");
  EXPECT_DOUBLE_EQ(suite.GetFloat("old", 0), 2.25);
  EXPECT_DOUBLE_EQ(suite.GetFloat("grouped", -1), -1);
  EXPECT_DOUBLE_EQ(suite.GetFloat("junk", -1), -1);
  EXPECT_DOUBLE_EQ(suite.GetFloat("missing", 9.75), 9.75);
}

TEST(PropertySuite, AssignCopiesPairsAndRefusesOtherClasses) {
  TPropertySuite source;
  source.Add("a", "1");
  source.Add("A", "2");
  TPropertySuite target;
  target.Add("old", "x");
  target.Assign(&source);
  EXPECT_EQ(Names(target), QStringList({"a=1", "A=2"}));
  // A change to the source after the copy must not show in the target, which keeps its own "1".
  source.SetValue("a", "changed");
  EXPECT_EQ(target.GetValue("a"), "1");
  // Emptying the target before reading the source would lose both pairs when the two are the same
  // object.
  target.Assign(&target);
  EXPECT_EQ(target.GetCount(), 2);

  TStorageItem item;
  try {
    target.Assign(&item);
    FAIL() << "assign from another class";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TStorageItem to a TPropertySuite");
  }
  try {
    // A suite refuses null and names it "nil" in the message; a TStorageItem takes null as a
    // request to empty itself.
    target.Assign(nullptr);
    FAIL() << "assign from nothing";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TPropertySuite");
  }
}

TEST(StorageItem, ChildrenKeepOrderAndFindIgnoresCase) {
  TStorageItem root("options");
  TStorageItem* first = root.AddChild("item", "1");
  TStorageItem* second = root.AddChild("item", "2");
  root.AddChild("Empty");
  ASSERT_EQ(root.GetChildCount(), 3);
  EXPECT_EQ(root.GetChild(1), second);
  EXPECT_EQ(root.FindChild("ITEM"), first);
  EXPECT_EQ(root.FindChild("none"), nullptr);
  EXPECT_EQ(first->GetParent(), &root);
  EXPECT_EQ(root.GetParent(), nullptr);
  // The default stands in for a missing child only. "Item" finds the first of two equal names and
  // gives "1"; "empty" finds a child without a value and gives "".
  EXPECT_EQ(root.GetChildValue("Item", "d"), "1");
  EXPECT_EQ(root.GetChildValue("empty", "d"), "");
  EXPECT_EQ(root.GetChildValue("none", "d"), "d");
  EXPECT_THROW(root.GetChild(3), EListError);
}

TEST(StorageItem, ANodeCarriesAValueOrChildrenNeverBoth) {
  TStorageItem node("n", "x");
  EXPECT_TRUE(node.HasValue());
  // Adding a child drops the value "x". The count below stays 1 because a grandchild belongs to
  // the child.
  node.AddChild("c")->AddChild("grandchild");
  EXPECT_EQ(node.GetValue(), "");
  EXPECT_EQ(node.GetChildCount(), 1);

  node.SetValue("");  // the current text: the children stay
  EXPECT_EQ(node.GetChildCount(), 1);
  // A text that differs from the current one replaces the children; setting the same text again,
  // as two lines below, changes nothing.
  node.SetValue("x");
  EXPECT_EQ(node.GetChildCount(), 0);
  EXPECT_EQ(node.GetValue(), "x");
  node.SetValue("x");
  EXPECT_EQ(node.GetValue(), "x");

  // Properties do not count for emptiness; Clear empties everything but the name.
  TStorageItem bare("bare");
  bare.GetProperties()->Add("p", "1");
  EXPECT_TRUE(bare.IsEmpty());
  EXPECT_FALSE(node.IsEmpty());
  node.GetProperties()->Add("p", "1");
  node.Clear();
  EXPECT_TRUE(node.IsEmpty());
  EXPECT_EQ(node.GetProperties()->GetCount(), 0);
  EXPECT_EQ(node.GetName(), "n");
}

TEST(StorageItem, AssignMakesAnIndependentDeepCopy) {
  TStorageItem source("project");
  source.GetProperties()->AddInt("version", 2);
  TStorageItem* pairs = source.AddChild("pairs");
  TStorageItem* pair = pairs->AddChild("pair");
  pair->GetProperties()->Add("source", "T1");
  pair->AddChild("key", "ID");
  pairs->AddChild("pair", "empty");
  source.AddChild("note", "text");
  const QString expected = "project version=2[pairs[pair source=T1[key(ID)],pair(empty)],note(text)]";
  ASSERT_EQ(Dump(&source), expected);

  TStorageItem holder("holder");
  // The target starts with a name, a value and a property of its own, so whatever Assign failed to
  // replace would show in the dump.
  TStorageItem* copy = holder.AddChild("old", "v");
  copy->GetProperties()->Add("stale", "1");
  copy->Assign(&source);
  EXPECT_EQ(Dump(copy), expected);
  // Assign takes over name, value, properties and children, but the node keeps its place under its
  // own parent.
  EXPECT_EQ(copy->GetParent(), &holder);
  // Copied children must point to the copied parent and not back into the source tree.
  EXPECT_EQ(copy->GetChild(0)->GetChild(0)->GetParent(), copy->GetChild(0));

  copy->GetChild(0)->GetChild(0)->GetProperties()->SetValue("source", "T2");
  copy->GetChild(1)->SetValue("changed");
  EXPECT_EQ(Dump(&source), expected);

  copy->Assign(nullptr);
  EXPECT_TRUE(copy->IsEmpty());
  EXPECT_EQ(copy->GetProperties()->GetCount(), 0);
  TPropertySuite suite;
  // The child makes the last check meaningful: an Assign that throws for a wrong class still
  // leaves the node emptied.
  copy->AddChild("c");
  EXPECT_THROW(copy->Assign(&suite), EConvertError);
  EXPECT_TRUE(copy->IsEmpty());
}

// A node taking a copy of its own descendant, or of its ancestor, must not read freed nodes.
TEST(StorageItem, AssignBetweenRelatedNodes) {
  TStorageItem root("root");
  TStorageItem* a = root.AddChild("a");
  a->AddChild("b", "1");
  root.AddChild("c", "2");
  // The source hangs below the target, so its content has to be secured before the target's old
  // children go. The root turns into "a" with child "b", and "c" disappears.
  root.Assign(a);
  EXPECT_EQ(Dump(&root), "a[b(1)]");
  EXPECT_EQ(root.GetParent(), nullptr);

  TStorageItem* b = root.GetChild(0);
  // Now the source contains the target. The copy shows the root as it was before the call,
  // "a[b(1)]", placed where "b" stood; following the tree while it grows would never end.
  b->Assign(&root);
  EXPECT_EQ(Dump(&root), "a[a[b(1)]]");
  EXPECT_EQ(b->GetParent(), &root);
  root.Assign(&root);
  EXPECT_EQ(Dump(&root), "a[a[b(1)]]");
}

namespace {

// Collects names in walk order; descends only into nodes whose name does not start with "x".
struct NameVisitor : TStorageItemVisitor {
  QStringList names;
  // The name is recorded before the children are walked, which makes the order pre-order.
  // VisitChildren leads back here for each child, so leaving it out cuts off the whole branch.
  void Visit(TStorageItem* item) override {
    names << item->GetName();
    if (!item->GetName().startsWith('x')) VisitChildren(item);
  }
};

}  // namespace

// A tree far deeper than any file holds (built by code, or by hostile input before the reader
// refuses it) is copied and freed without a stack frame per level.
TEST(StorageItem, DeepTreesAreCopiedAndFreedWithoutRecursion) {
  // At only 100 bytes per stack frame, recursion over 200000 levels would take 20 MB, more than a
  // thread's stack usually has.
  constexpr int depth = 200000;
  // Lives on the heap so that the source can be freed in the middle of the test.
  auto root = std::make_unique<TStorageItem>("n0");
  TStorageItem* node = root.get();
  for (int i = 1; i < depth; ++i) {
    node = node->AddChild("n" + QString::number(i));
    node->GetProperties()->Add("level", QString::number(i));
  }
  node->SetValue("leaf");
  // Comes after the deep branch, so the copy has to find its way back to the root's list of
  // children.
  root->AddChild("sibling", "s");

  TStorageItem copy("old", "value");
  copy.Assign(root.get());
  // Frees the deep source before the copy is read, which tests the release and the independence of
  // the copy at once.
  root.reset();
  int levels = 0;
  const TStorageItem* walk = &copy;
  for (; walk->GetChildCount() > 0; walk = walk->GetChild(0)) ++levels;
  EXPECT_EQ(levels, depth - 1);
  EXPECT_EQ(walk->GetValue(), "leaf");
  EXPECT_EQ(walk->GetProperties()->GetValue("level"), QString::number(depth - 1));
  // Dump recurses once per level, so it is used on the shallow sibling here and on the whole copy
  // only after the deep branch is cut.
  EXPECT_EQ(Dump(copy.GetChild(1)), "sibling(s)");

  copy.GetChild(0)->SetValue("cut");  // frees the deep subtree below
  EXPECT_EQ(Dump(&copy), "n0[n1 level=1(cut),sibling(s)]");
  copy.AddChild("again")->AddChild("deeper");
  copy.Clear();
  EXPECT_EQ(Dump(&copy), "n0");
}

TEST(StorageItem, VisitorWalksPreOrderAndDecidesWhetherToDescend) {
  TStorageItem root("r");
  TStorageItem* a = root.AddChild("a");
  a->AddChild("a1");
  a->AddChild("a2")->AddChild("a21");
  root.AddChild("x")->AddChild("hidden");
  root.AddChild("b");
  NameVisitor visitor;
  root.Accept(&visitor);
  // "x" itself is listed but "hidden" below it is not, since the visitor chose not to descend.
  EXPECT_EQ(visitor.names, QStringList({"r", "a", "a1", "a2", "a21", "x", "b"}));

  TStorageItemVisitor base;
  root.Accept(&base);  // the base visits nothing further
  try {
    root.Accept(nullptr);
    FAIL() << "no visitor";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().startsWith("Assertion failure")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("uStorer")) << e.Message().toStdString();
  }
}

namespace {

// A stored option object as implementers write them: only non-default values go out, every
// value comes back with its default.
struct SyncOptions : IStoreRestore {
  qint64 rowLimit = 0;
  double tolerance = 0.5;
  bool trimValues = false;
  QString name;

  // The defaults tested here must equal those in Restore. If they drifted apart, a value left out
  // as default would come back as another one.
  void Store(TStorageItem* item) override {
    TPropertySuite* p = item->GetProperties();
    if (rowLimit != 0) p->AddInt64("row_limit", rowLimit);
    if (tolerance != 0.5) p->SetFloat("tolerance", tolerance);
    if (trimValues) p->AddBool("trim_values", trimValues);
    p->AddIfNotDefault("name", name, "");
  }
  // Assigns each field, so an object that held other values falls back to the default where a pair
  // is missing.
  void Restore(TStorageItem* item) override {
    const TPropertySuite* p = item->GetProperties();
    rowLimit = p->GetInt64("row_limit", 0);
    tolerance = p->GetFloat("tolerance", 0.5);
    trimValues = p->GetBool("trim_values", false);
    name = p->GetValue("name", "");
  }
};

}  // namespace

TEST(StorageItem, StoreRestoreRoundTripUnderACommaLocale) {
  CommaLocale german;
  SyncOptions written;
  written.rowLimit = 9000000000LL;
  written.tolerance = 0.125;
  written.trimValues = true;
  TStorageItem stored("options");
  written.Store(&stored);
  // The empty name equals its default and leaves no pair; the tolerance has a point although the
  // locale uses a comma.
  EXPECT_EQ(Dump(&stored), "options row_limit=9000000000 tolerance=0.125 trim_values=true");

  TStorageItem copy;
  copy.Assign(&stored);
  SyncOptions read;
  read.Restore(&copy);
  EXPECT_EQ(read.rowLimit, 9000000000LL);
  EXPECT_DOUBLE_EQ(read.tolerance, 0.125);
  EXPECT_TRUE(read.trimValues);
  EXPECT_EQ(read.name, "");

  TStorageItem defaults("options");
  SyncOptions().Store(&defaults);
  EXPECT_EQ(defaults.GetProperties()->GetCount(), 0);
}

TEST(DataFileFormat, TableAndLookups) {
  EXPECT_EQ(DataFileFormatCount, 21);
  struct Case {
    const char* extension;
    TDataFileFormat format;
    int index;
  };
  const Case cases[] = {{"XLSX", TDataFileFormat::Xlsx, 1}, {"xls", TDataFileFormat::Xls, 0},
                        {"Html", TDataFileFormat::Html, 7}, {"csv", TDataFileFormat::Csv, 10},
                        {"log", TDataFileFormat::Log, 18},  {"json", TDataFileFormat::Json, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindDataFormatByExtension(c.extension), c.format) << c.extension;
    // The numeric values are fixed as well, so inserting a format in the middle or reordering the
    // table fails here.
    EXPECT_EQ(static_cast<int>(c.format), c.index);
    EXPECT_EQ(GetDataFormatExtension(c.format), QString(c.extension).toLower());
  }
  // The text must be a whole known extension without its dot. "tsv" is part of the CSV filter
  // below and still finds no format.
  for (const char* unknown : {"htm", ".xls", "", "tsv"}) {
    try {
      FindDataFormatByExtension(unknown);
      // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the test.
      ADD_FAILURE() << "found " << unknown;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unknown file extension");
    }
  }
  EXPECT_EQ(GetDataFormatFilter(TDataFileFormat::Log, true), "Log files (*.log)|*.log|All files (*.*)|*.*");
  // One format may have several patterns, joined by ", " in the visible part and by ";" in the
  // part used for matching. The flag adds the entry for all files.
  EXPECT_EQ(GetDataFormatFilter(TDataFileFormat::Csv, false),
            "CSV, DSV, TSV files (*.csv, *.dsv, *.tsv)|*.csv;*.dsv;*.tsv");
  EXPECT_EQ(GetDataFormatFilter(TDataFileFormat::Json, false), "JSON files (*.json)|*.json");
}
