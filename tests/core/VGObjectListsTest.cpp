/*
 * Checks how object lists name, find, own, announce, sort and copy their items, and how the
 * collections, unions and buffers built on them behave. Each test builds its own lists from the
 * fixture classes, drives them through the public calls, and compares names, positions, owners or
 * the text a listener has gathered. The small classes at the top override single hooks to bring
 * out one behaviour, such as a prefixed name or a count of removals. Lists that merely refer to
 * items are told so before anything is added, since an owning list takes its items away from their
 * previous owner.
 */
#include "VGObjectsFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vgfixture;

namespace {

// Gives the key a localized name that differs from its type name, so a test can tell which of the
// two went into a generated name.
class TKeyDisplayProperties : public TVGDisplayProperties {
 public:
  struct TClassMethods : TVGDisplayProperties::TClassMethods {
    QString GetLocalizedTypeName() const override { return QStringLiteral("Primary Key"); }
  };
  VG_DISPLAY_PROPERTIES(TKeyDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;
};

// Its display properties are found through the class methods, so a list can ask for the type name
// from the class reference before it has any item.
class TKey : public TVGObject {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TKeyDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TKey, TVGObject)
 public:
  using TVGObject::TVGObject;
};

// Generates names prefixed with its parent's name.
class TPrefixedList : public TVGObjectList {
  VG_OBJECT(TPrefixedList, TVGObjectList)
 public:
  using TVGObjectList::TVGObjectList;
  // Kind 1 puts the parent's name and an underscore in front: under a parent T1 the base "Name"
  // gives "T1_Name01". Passing true as the last argument of GenerateUniqueName leaves the prefix
  // out.
  int GetNameGenerationKind() override { return 1; }
};

// Counts ItemRemoved calls, which must come once per item that leaves.
class TCountingList : public TTableList {
  VG_OBJECT(TCountingList, TTableList)
 public:
  using TTableList::TTableList;
  // Never set back, so it holds all removals over the life of the list.
  int removed = 0;
  void ItemRemoved(TVGObject* item) override {
    ++removed;
    // The inherited hook still has to run, so that counting does not replace what the base list
    // does for a leaving item.
    TTableList::ItemRemoved(item);
  }
};

// A listener that unsubscribes from inside its own callback. Both pointers are used unchecked
// there, so they must be set before the first notice.
struct SelfRemover : TObject {
  std::string* log = nullptr;
  TVGObjectList* list = nullptr;
  void Changed(TVGObjectList*, TVGObject*) {
    *log += 'S';
    list->RemoveChangeListener(this);
  }
};

}  // namespace

// A start of -1 tries the bare base first and numbers it only on a clash, while 1 or more always
// adds a number. With "Table" and "Table01" taken and start -1, the bare name fails, 01 fails, and
// "Table02" is the answer. Numbers count upwards from the start until a free name turns up.
TEST(VGObjectList, MakeUniqueNameNumbersTheBase) {
  struct Case {
    QStringList taken;
    const char* base;
    int start;
    const char* expected;
  } cases[] = {
      {{"ORDERS"}, "ORDERS", -1, "ORDERS01"},
      {{}, "Table", -1, "Table"},
      {{}, "Table", 1, "Table01"},
      {{"Table01"}, "Table", 1, "Table02"},
      {{"Table", "Table01"}, "Table", -1, "Table02"},
      {{}, "Table", 7, "Table07"},
      {{}, "Table", 123, "Table123"},
      {{"table"}, "table", -1, "table01"},
      {{"table"}, "TABLE", -1, "TABLE"},  // names compare case-sensitively
  };
  for (const Case& c : cases) {
    TTableList tables;
    for (const QString& name : c.taken) AddTable(tables, name);
    EXPECT_EQ(tables.MakeUniqueName(c.base, c.start), c.expected) << c.base << " " << c.start;
  }

  TTableList many;
  AddTable(many, "Table");
  // Fills every two-digit number: arg pads 1 to "01", so the list holds "Table" and "Table01" to
  // "Table99". The next free name needs three digits, which shows that two digits are a minimum
  // width and not a limit.
  for (int n = 1; n <= 99; ++n) AddTable(many, QStringLiteral("Table%1").arg(n, 2, 10, QLatin1Char('0')));
  EXPECT_EQ(many.MakeUniqueName("Table", -1), "Table100");

  TVGObjectList keys;
  keys.SetItemClass(TKey::ClassRef());
  // An empty base falls back on the localized type name of the item class, and its space becomes
  // an underscore.
  EXPECT_EQ(keys.MakeUniqueName("", 1), "Primary_Key01");
  keys.AddNew()->AssignDefaultName();
  EXPECT_EQ(keys.GetFirst()->GetName(), "Key01");  // the type name, not the localized one

  TTestTable t1;
  t1.SetObjectName("T1");
  // The table is declared before the list that has it as parent, so it outlives the list.
  TPrefixedList prefixed(&t1);
  EXPECT_EQ(prefixed.GenerateUniqueName("Name", 1, false), "T1_Name01");
  EXPECT_EQ(prefixed.GenerateUniqueName("Name", 1, true), "Name01");
}

TEST(VGObjectList, NameIndexFollowsRenamesRemovalsAndSharedNames) {
  // The same expectations run with and without the index, because it may change the speed of a
  // lookup but not its answer.
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "plain");
    TTableList tables;
    tables.SetNameIndexed(indexed);
    TTestTable* orders = AddTable(tables, "ORDERS");
    TTestTable* lines = AddTable(tables, "LINES");
    EXPECT_EQ(tables.FindByName("orders"), nullptr);
    EXPECT_EQ(tables.FindByName("ORDERS"), orders);
    orders->SetObjectName("PURCHASES");
    EXPECT_EQ(tables.FindByName("ORDERS"), nullptr);
    EXPECT_EQ(tables.FindByName("PURCHASES"), orders);
    EXPECT_EQ(tables.IndexOfName("LINES"), 1);

    // Two items may share a name: the first in list order is found, the other after a removal.
    TTestTable* twin = AddTable(tables, "LINES");
    // The order becomes twin, PURCHASES, LINES. No name has changed, yet the lookup must now
    // return another object, so moves matter to the index as well as renames.
    tables.Move(2, 0);
    EXPECT_EQ(tables.FindByName("LINES"), twin);
    EXPECT_FALSE(tables.IsNameUnique(lines));
    // Freeing the found item takes it out of the list, and the second holder of the name must come
    // to light instead of the name vanishing.
    TCoreObject::Free(twin);
    EXPECT_EQ(tables.FindByName("LINES"), lines);
    EXPECT_TRUE(tables.IsNameUnique(lines));

    TCoreObject::Free(lines);
    EXPECT_EQ(tables.FindByName("LINES"), nullptr);
    EXPECT_EQ(tables.IndexOfName("PURCHASES"), 0);
  }
  // Switched off and on again, the index is built anew from the items.
  TTableList tables;
  AddTable(tables, "A");
  tables.SetNameIndexed(false);
  // Renamed while no index is kept. An old index taken up again would still know this item as "A".
  tables.GetFirst()->SetObjectName("B");
  tables.SetNameIndexed(true);
  EXPECT_EQ(tables.FindByName("B"), tables.GetFirst());
  EXPECT_EQ(tables.FindByName("A"), nullptr);
}

// A list that holds objects another list owns (the databases of a server, a selection) finds
// them by their present names after a rename, and forgets them when they or it go.
TEST(VGObjectList, AListThatDoesNotOwnItsItemsFollowsTheirRenames) {
  TTableList owner;
  TTestTable* orders = AddTable(owner, "ORDERS");
  TTestTable* lines = AddTable(owner, "LINES");
  TVGObjectList view;
  // Must come before the first Add, or the view would take the tables away from their owner.
  view.SetOwnsItems(false);
  view.Add(orders);
  view.Add(lines);
  view.Add(orders);  // twice: both entries follow
  // Searches the view from inside the rename notice. This catches an index that is brought up to
  // date only after the subscribers have been called.
  struct TLookup : TObject {
    TVGObjectList* List = nullptr;
    TVGObject* Found = nullptr;
    void Renamed(TObject*) { Found = List->FindByName("PURCHASES"); }
  } lookup;
  lookup.List = &view;
  orders->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TLookup::Renamed>(&lookup));
  orders->SetObjectName("PURCHASES");
  EXPECT_EQ(lookup.Found, orders);  // already while the rename is announced
  orders->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TLookup::Renamed>(&lookup));
  EXPECT_EQ(view.FindByName("PURCHASES"), orders);
  EXPECT_EQ(view.FindByName("ORDERS"), nullptr);
  EXPECT_EQ(view.IndexOfName("PURCHASES"), 0);
  EXPECT_EQ(owner.FindByName("PURCHASES"), orders);
  EXPECT_EQ(owner.FindByName("ORDERS"), nullptr);
  // Drops one of the two entries for the same object, leaving lines at 0 and orders at 1. The
  // remaining entry must go on following, so SALES is found at position 1.
  view.Delete(0);
  orders->SetObjectName("SALES");
  EXPECT_EQ(view.IndexOfName("SALES"), 1);

  {
    // This list ends with the block while its item lives on, so the rename after the block must
    // not reach a list that no longer exists.
    TVGObjectList shortLived;
    shortLived.SetOwnsItems(false);
    shortLived.Add(lines);
  }
  lines->SetObjectName("ITEMS");  // the freed list is not told
  EXPECT_EQ(view.FindByName("ITEMS"), lines);

  // Removed from the view, an object is found there by no name any more.
  view.Remove(lines);
  lines->SetObjectName("GONE");
  EXPECT_EQ(view.FindByName("ITEMS"), nullptr);
  EXPECT_EQ(view.FindByName("GONE"), nullptr);
  // Clearing ends the tracking for all items at once. The owner still finds the table under its
  // new name, the view does not.
  view.Clear();
  orders->SetObjectName("ORDERS");
  EXPECT_EQ(view.FindByName("ORDERS"), nullptr);
  EXPECT_EQ(owner.FindByName("ORDERS"), orders);
}

TEST(VGObjectList, ChangesAreBatchedAndListenersCalledInOrder) {
  TTableList tables;
  ChangeLog first, second;
  first.Watch(tables);
  second.Watch(tables);
  // Notices are held back until EndUpdate, so ten additions reach each listener as one general
  // change, "*;".
  tables.BeginUpdate();
  for (int i = 0; i < 10; ++i) AddTable(tables, QString::number(i));
  EXPECT_EQ(first.log, "");
  tables.EndUpdate();
  EXPECT_EQ(first.log, "*;");
  EXPECT_EQ(second.log, "*;");

  first.log.clear();
  TVGObject* item = tables.GetFirst();
  // Taking out and adding one item name that item, which gives "0;" twice. Exchange and Delete
  // report a general change, "*;" each. The item is put back at the end, so the list still owns it
  // when the test is over.
  tables.Extract(item);
  tables.Add(item);
  tables.Exchange(0, 1);
  tables.Delete(0);
  EXPECT_EQ(first.log, "0;0;*;*;");

  // A listener that leaves during the pass is purged afterwards; the others still hear it.
  std::string log;
  SelfRemover leaver;
  leaver.log = &log;
  leaver.list = &tables;
  tables.AddChangeListener(&leaver, TVGListChangeEvent::Bind<&SelfRemover::Changed>(&leaver));
  first.log.clear();
  // In the first pass the leaver writes its S and unsubscribes, so the second pass must not call
  // it. The watcher hears both passes, which shows that the removal did not make the loop skip it.
  tables.Changed();
  tables.Changed();
  EXPECT_EQ(log, "S");
  EXPECT_EQ(first.log, "*;*;");
}

// Null items raise an error in Add, Remove and Extract, while Insert ignores them. Index errors
// carry the offending index, so the tests can tell which of two arguments was refused.
TEST(VGObjectList, AddRemoveAndIndexErrors) {
  TTableList tables;
  const QString notAssigned = "dev.msg: ListItem no assigned !!!";
  EXPECT_EQ(MessageOf([&] { tables.Add(nullptr); }), notAssigned);
  EXPECT_EQ(MessageOf([&] { tables.Remove(nullptr); }), notAssigned);
  EXPECT_EQ(MessageOf([&] { tables.Extract(nullptr); }), notAssigned);
  tables.Insert(0, nullptr);
  EXPECT_EQ(tables.GetCount(), 0);
  EXPECT_EQ(MessageOf([&] { tables.GetItem(0); }), "List index out of bounds (0)");
  EXPECT_EQ(MessageOf([&] { tables.Delete(-1); }), "List index out of bounds (-1)");
  TTestTable* a = AddTable(tables, "A");
  // With one item only position 0 exists, so it is the target of the move that fails here, and the
  // first argument in the exchange below.
  EXPECT_EQ(MessageOf([&] { tables.Move(0, 1); }), "List index out of bounds (1)");
  EXPECT_EQ(MessageOf([&] { tables.Exchange(1, 0); }), "List index out of bounds (1)");
  // The only item stands at 0, and moving it up asks for position -1.
  EXPECT_EQ(MessageOf([&] { a->MoveUp(); }), "List index out of bounds (-1)");
  EXPECT_EQ(tables.Remove(a), 0);
  EXPECT_EQ(tables.GetCount(), 0);
  AddTable(tables, "LAST");
  // The new item is placed while it has no name yet, and named through the returned pointer.
  tables.InsertNew(0)->SetObjectName("FIRST");
  EXPECT_EQ(Names(tables), "FIRST,LAST");
  EXPECT_EQ(MessageOf([&] { tables.InsertNew(3); }),
            "List index out of bounds (3)");  // the new item is freed
  tables.Clear();

  // An owning list takes an item from its previous owner.
  TTableList other;
  TTestTable* b = AddTable(tables, "B");
  // No Extract is needed first: the old list loses the item, the new one becomes its owner and can
  // find it by name.
  other.Add(b);
  EXPECT_EQ(b->GetOwnerList(), &other);
  EXPECT_EQ(tables.GetCount(), 0);
  EXPECT_EQ(other.FindByName("B"), b);

  // Growing the count fills the new places with null entries, so code that walks a list has to
  // expect them.
  tables.SetCount(2);
  EXPECT_EQ(Names(tables), "<null>,<null>");
  tables.SetCount(0);
  TTestTable* c = AddTable(other, "C");
  // Shrinking cuts off the end of the list: of B and C only B stays, and the name C must leave the
  // lookup as well.
  other.SetCount(1);
  EXPECT_EQ(Names(other), "B");
  EXPECT_EQ(other.FindByName("C"), nullptr);
  (void)c;
}

TEST(VGObjectList, ClearFreesOwnedItemsAndReportsEachRemovalOnce) {
  TCountingList tables;
  ChangeLog log;
  log.Watch(tables);
  for (const char* name : {"A", "B", "C"}) AddTable(tables, name);
  // Drops the three notices from adding, so that only those of Clear are compared.
  log.log.clear();
  // Two channels differ here: ItemRemoved runs once for each of the three items, while change
  // listeners get a single general notice.
  tables.Clear();
  EXPECT_EQ(tables.GetCount(), 0);
  EXPECT_EQ(tables.removed, 3);
  EXPECT_EQ(log.log, "*;");
  tables.Clear();
  EXPECT_EQ(log.log, "*;");  // an empty list says nothing

  // Without freeing, the items live on and no longer name the list as their owner.
  TTestTable* a = AddTable(tables, "A");
  tables.ClearWithoutFreeing();
  EXPECT_EQ(a->GetOwnerList(), nullptr);
  EXPECT_EQ(tables.FindByName("A"), nullptr);
  // The list gave the table up without freeing it, so the test has to free it.
  TCoreObject::Free(a);

  // A list that does not own its items leaves them to their owner.
  TTableList owner;
  TVGObjectList view;
  view.SetOwnsItems(false);
  // The table is created in its owner and then only referred to by the view, so clearing the view
  // must leave both the owner link and the owner's lookup as they were.
  view.Add(AddTable(owner, "X"));
  view.Clear();
  EXPECT_EQ(owner.GetFirst()->GetOwnerList(), &owner);
  EXPECT_EQ(owner.FindByName("X"), owner.GetFirst());
}

TEST(VGObjectList, UnionConcatenatesMemberListsAndFollowsThem) {
  TTestDatabase db;
  TTestSchema* first = AddSchema(db, "S1", {"A", "B", "C"});
  AddSchema(db, "S2", {"D", "E", "F", "G"});
  // Gathers the table lists of both schemas into one union. Positions run on from list to list: A
  // to C take 0 to 2, D to G take 3 to 6, so F is at 5.
  db.CollectUnions();
  ASSERT_EQ(db.GetUnionList()->GetCount(), 1);
  TVGUnion* tables = db.GetUnionList()->GetUnion(0);
  EXPECT_EQ(tables->GetCount(), 7);
  EXPECT_EQ(tables->GetItem(3)->GetName(), "D");
  // Past the end a union answers null, where a plain list raises an index error.
  EXPECT_EQ(tables->GetItem(7), nullptr);
  EXPECT_EQ(tables->FindByName("F")->GetName(), "F");
  EXPECT_EQ(tables->IndexOf(tables->FindByName("F")), 5);
  EXPECT_EQ(tables->GetItemClass(), TTestTable::ClassRef());
  EXPECT_EQ(tables->GetFullName(0, false), "Tables");
  EXPECT_TRUE(tables->IsUnion());
  EXPECT_FALSE(tables->CanAcceptAnyOf(nullptr));
  db.CollectUnions();  // members are not added twice
  EXPECT_EQ(tables->GetCount(), 7);

  // Frees schema S2 together with its table list. The union drops that member by itself, and of
  // seven items three are left.
  TCoreObject::Free(db.Schemas->GetItem(1));
  EXPECT_EQ(tables->GetCount(), 3);
  EXPECT_EQ(tables->GetMemberListCount(), 1);

  ChangeLog log;
  log.Watch(*tables);
  auto* h = new TTestTable(first);
  // Named before it is added, since the notice is logged under the name the item has at that
  // moment.
  h->SetObjectName("H");
  first->Tables->Add(h);
  EXPECT_EQ(log.log, "H;");
  EXPECT_EQ(tables->GetItem(3), h);
  tables->RemoveChangeListener(&log);  // listeners leave before they go

  // A union that goes first stops watching its members.
  TTableList loose;
  AddTable(loose, "Z");
  {
    TVGUnion own;
    // Set before the members are added, because a list of another class is turned away, as the
    // field list class shows further down.
    own.SetListClass(TTableList::ClassRef());
    own.AddMember(&loose);
    own.AddMember(db.Schemas->GetFirst()->GetChildList(0));
    own.AddMember(nullptr);
    // One table from the loose list and four from the schema, A, B, C and H, make five. The null
    // member adds nothing.
    EXPECT_EQ(own.GetCount(), 5);
    TVGUnion copy;
    // Copies the membership, so the copy shows the same five items through the same lists.
    copy.Assign(&own);
    EXPECT_EQ(copy.GetCount(), 5);
  }
  // Both unions are gone by now, and the notice this addition causes must not reach them.
  AddTable(loose, "Y");
  TVGUnion wrongKind;
  wrongKind.SetListClass(TFieldList::ClassRef());
  // The loose list holds tables while the union wants field lists, so it is left out without an
  // error.
  wrongKind.AddMember(&loose);
  EXPECT_EQ(wrongKind.GetMemberListCount(), 0);
}

TEST(VGObjectList, MoveItemsToKeepsOrderAndTransfersOwnership) {
  // A count of -1 means up to the end. From A to D, start 1 and count 2 move B and C behind X.
  // Start 2 and count 3 would run past the end, and then nothing is moved at all, not even C and
  // D. A start of -1 or 4 also moves nothing.
  struct Case {
    int start, count;
    const char* source;
    const char* target;
  } cases[] = {
      {1, 2, "A,D", "X,B,C"},  {0, -1, "", "X,A,B,C,D"}, {2, 3, "A,B,C,D", "X"},
      {-1, 1, "A,B,C,D", "X"}, {4, -1, "A,B,C,D", "X"},
  };
  for (const Case& c : cases) {
    TTableList source, target;
    for (const char* name : {"A", "B", "C", "D"}) AddTable(source, name);
    AddTable(target, "X");
    source.MoveItemsTo(&target, c.start, c.count);
    EXPECT_EQ(Names(source), c.source) << c.start << "," << c.count;
    EXPECT_EQ(Names(target), c.target) << c.start << "," << c.count;
    for (TVGObject* item : target) EXPECT_EQ(item->GetOwnerList(), &target);
  }
}

TEST(VGObjectList, SortsByTheListsNameOrder) {
  TTableList tables;
  for (const char* name : {"B", "a", "C"}) AddTable(tables, name);
  // The list compares names by character code, so capitals come before small letters and "a" goes
  // last.
  tables.SortByName();
  EXPECT_EQ(Names(tables), "B,C,a");
  TVGObjectComparer caseless;
  // The plain comparer ignores case, so the same items now sort as a, B, C.
  tables.Sort(&caseless);
  EXPECT_EQ(Names(tables), "a,B,C");
  // Adds a null entry, which the sort has to cope with and puts first.
  tables.SetCount(4);
  tables.SortByName();
  EXPECT_EQ(Names(tables), "<null>,B,C,a");
}

TEST(VGObjectList, ListBufferKeepsTheIdentityOfSurvivingObjects) {
  TTableList tables;
  TTestTable* orders = AddTable(tables, "ORDERS");
  AddTable(tables, "DROPPED");
  {
    // The block makes the buffer end before the list is checked, so the result also covers what
    // its destruction does.
    TVGListBuffer buffer(&tables);
    // Moves all items into the buffer and leaves the list empty, ready to be filled again by name.
    buffer.StashAll();
    EXPECT_EQ(tables.GetCount(), 0);
    for (const char* name : {"NEW", "ORDERS"}) {
      buffer.SetName(name);
      // Puts the stashed object of the current name back into the list, or makes a new one if
      // there is none. NEW is created and ORDERS returns as the same object, so pointers to it
      // stay good. DROPPED is never asked for and remains in the buffer.
      buffer.TakeObject();
    }
    EXPECT_EQ(buffer.GetBuffer()->GetCount(), 1);
  }
  EXPECT_EQ(Names(tables), "NEW,ORDERS");
  EXPECT_EQ(tables.FindByName("ORDERS"), orders);
  EXPECT_EQ(orders->GetOwnerList(), &tables);
}

TEST(VGObjectList, TextsOfTheItems) {
  TTestTable table;
  for (const char* name : {"ID", "CUSTOMER_NAME"}) table.Fields->AddNew()->SetObjectName(name);
  static_cast<TTestField*>(table.Fields->GetItem(1))->DataType = "VARCHAR(40)";
  // Supplies the text after each name. Names are padded to the longest one plus two spaces:
  // CUSTOMER_NAME has 13 characters, so the types start 15 characters after the indent, and ID
  // gets 13 spaces.
  auto withType = [](TVGObject* item, QString& extra) {
    extra = static_cast<TTestField*>(item)->DataType;
    return true;
  };
  EXPECT_EQ(table.Fields->GetColumnListText(withType),
            "  ID             INTEGER,\r\n  CUSTOMER_NAME  VARCHAR(40)");
  EXPECT_EQ(table.Fields->GetColumnListText({}), "");
  EXPECT_EQ(table.Fields->GetNamesText(), "ID, CUSTOMER_NAME");
  EXPECT_EQ(table.Fields->ProcessTemplate(", "), "ID, CUSTOMER_NAME");

  TWideStringList strings;
  strings.Add("old");
  table.Fields->GetItem(0)->SetVisible(false);
  // The earlier entry "old" is replaced and the hidden ID is skipped, so one string is left, with
  // its object attached.
  table.Fields->FillStrings(&strings, true, false, 0, {}, true, true);
  ASSERT_EQ(strings.GetCount(), 1);
  EXPECT_EQ(strings.Get(0), "CUSTOMER_NAME");
  EXPECT_EQ(strings.GetObject(0), table.Fields->GetItem(1));
  // Unlike the call above this takes hidden items too. Two strings in all show that the previous
  // content was replaced.
  table.Fields->GetNames(&strings);
  EXPECT_EQ(strings.GetCount(), 2);
}

TEST(VGObjectList, AssignCopiesTheItems) {
  TTestTable source;
  source.Fields->AddNew()->SetObjectName("ID");
  static_cast<TTestField*>(source.Fields->GetFirst())->DataType = "BIGINT";
  TTestTable target;
  target.Fields->AddNew()->SetObjectName("OLD");
  // Replaces the old items with copies that belong to the target table. The data type comes along
  // through the Assign of the field class.
  target.Fields->Assign(source.Fields.get());
  EXPECT_EQ(Names(*target.Fields), "ID");
  EXPECT_EQ(static_cast<TTestField*>(target.Fields->GetFirst())->DataType, "BIGINT");
  EXPECT_EQ(target.Fields->GetFirst()->GetParent(), &target);
  // Assigning a list to itself must not clear it before copying, or the items would be lost.
  target.Fields->Assign(target.Fields.get());
  EXPECT_EQ(Names(*target.Fields), "ID");
}

TEST(VGObjectList, ReorderStrategyMovesItemsOfPositionalLists) {
  TTestTable table;
  for (const char* name : {"A", "B", "C"}) table.Fields->AddNew()->SetObjectName(name);
  // Fields count as positional through IsPositionSignificant, so the strategy really moves them.
  // The table list further down does not say so and keeps its order.
  ExecuteReorder(table.Fields->CreateReorderStrategy().get(), {"C", "A", "B"});
  EXPECT_EQ(Names(*table.Fields), "C,A,B");
  TTableList tables;
  for (const char* name : {"A", "B"}) AddTable(tables, name);
  ExecuteReorder(tables.CreateReorderStrategy().get(), {"B", "A"});
  EXPECT_EQ(Names(tables), "A,B");
}

TEST(VGListCollection, FollowsTheDestructionOfItsLists) {
  TVGListCollection lists;
  // Created on the heap so that it can be freed in the middle of the test, while the collection
  // still refers to it.
  auto* a = new TTableList;
  TTableList b;
  lists.Add(a);
  lists.Add(&b);
  // A null list is ignored, so the count stays at two.
  lists.Insert(0, nullptr);
  EXPECT_EQ(lists.GetCount(), 2);
  TCoreObject::Free(a);
  EXPECT_EQ(lists.GetCount(), 1);
  EXPECT_EQ(lists.GetList(0), &b);
  lists.Remove(&b);
  EXPECT_EQ(lists.IndexOf(&b), -1);
}

TEST(TNameList, AddsUniqueNames) {
  // This list ignores case, unlike the object lists: "col" clashes with "COL". AddUnique returns
  // true when it had to change the name, and writes the new one back into its argument.
  TNameList names;
  QString name = "COL";
  EXPECT_FALSE(names.AddUnique(name));
  name = "col";
  EXPECT_TRUE(names.AddUnique(name));
  EXPECT_EQ(name, "col01");
  // Only proposes a name, built on "Name" when the base is empty, and does not add it, so the
  // count stays at two.
  EXPECT_EQ(names.GenerateUniqueName("", 1), "Name01");
  EXPECT_EQ(names.GetCount(), 2);
}
