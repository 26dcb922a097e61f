/*
 * Checks named items, the lists and collections that hold them, and the reordering of an orderable
 * list. Most tests compare one joined string, either the item names in list order or the events an
 * EventLog received, so a single comparison covers content, count and order. Tests that must hold
 * for both kinds of collection store take a boolean parameter and run twice. The reordering tests
 * put a collection behind IOrderable and record each move, so the steps are checked as well as the
 * final order.
 */
#include "VGReordering.h"
#include "uCoreExceptions.h"
#include "uIndexedItemList.h"
#include "uItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// An item with content of its own, copied by Assign and Clone.
class TWidthItem : public TVGItem {
  VG_CLASS(TWidthItem, TVGItem)
 public:
  using TVGItem::TVGItem;
  int Width = 0;
  // The base call comes first because it throws for a source it cannot take, and then Width stays
  // untouched. A source that is a plain TVGItem gives its name and leaves Width as it was, since
  // the cast yields null.
  void Assign(TObject* source) override {
    TVGItem::Assign(source);
    if (auto* other = dynamic_cast<TWidthItem*>(source)) Width = other->Width;
  }
  // The caller owns the returned object. The override is needed wherever a list is assigned,
  // because the Clone of a plain TVGItem throws EOperationNotImplemented.
  TVGItem* Clone() override {
    auto* copy = new TWidthItem(GetName());
    copy->Width = Width;
    return copy;
  }
};

// These class values tell a collection which type to create in Add and AddNew. With kWidthItem the
// created items may therefore be cast to TWidthItem.
const TVGItemClass kItem = TVGItemClass::Of<TVGItem>();
const TVGItemClass kWidthItem = TVGItemClass::Of<TWidthItem>();

// Joins the names in index order, so "A,B" stands for exactly two items with A first, and an empty
// enumerator gives an empty string.
QString Names(TVGItemEnumerator& items) {
  QStringList names;
  for (int i = 0; i < items.GetCount(); ++i) names << items.GetItem(i)->GetName();
  return names.join(',');
}

// Returns the text of the exception the action throws. An action that throws nothing yields a
// marker text, so a comparison with an expected message fails instead of passing unnoticed.
// Exceptions of other types are not caught here and reach the test framework.
template <typename E>
QString Message(E&& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// Records the events of items and lists in order.
struct EventLog : TObject {
  std::string log;
  // Counted apart from the log, so the log shows the item events alone while a test can still
  // check how many list notifications they were gathered into.
  int listChanges = 0;
  void ListChanged(TObject*) { ++listChanges; }
  void Changing(TObject*) { log += "changing;"; }
  void Changed(TObject*) { log += "changed;"; }
  void Notified(TObject*) { log += "notified;"; }
  void Added(TObject*, TVGItem* item) { log += "added " + item->GetName().toStdString() + ";"; }
  // Reads the name from the item itself, so the item must still be alive when a list reports its
  // removal.
  void Removed(TObject*, TVGItem* item) { log += "removed " + item->GetName().toStdString() + ";"; }
};

// The parameter goes to the collection as its second constructor argument: true gives the store
// with a name index, false the plain list.
class ItemsByKind : public ::testing::TestWithParam<bool> {};
// The last argument names each run, so a failure shows the kind of store instead of a bare
// parameter number.
INSTANTIATE_TEST_SUITE_P(Collection, ItemsByKind, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Indexed" : "Plain"; });

}  // namespace

// A generated name is the prefix and the lowest free number, padded to two digits. With Item01 to
// Item03 present and Item01 removed, AddNew gives Item01 again and not Item04.
TEST_P(ItemsByKind, GeneratesNamesAndReusesFreedOnes) {
  TVGCollection c(kItem, GetParam());
  c.Add({});
  c.Add({});
  c.Add({});
  EXPECT_EQ(Names(c), "Item01,Item02,Item03");
  c.Remove(c.FindByName("Item01"));
  EXPECT_EQ(c.AddNew()->GetName(), "Item01");
  // The count is back at 3 here, so the loop adds 96 items and uses up the two-digit numbers. The
  // next names must simply grow a digit.
  for (int i = c.GetCount(); i < 99; ++i) c.Add({});
  EXPECT_TRUE(c.FindByName("Item99"));
  EXPECT_EQ(c.Add({})->GetName(), "Item100");
  EXPECT_EQ(c.Add({})->GetName(), "Item101");
}

TEST(Collection, CustomPrefixAndExplicitNames) {
  TVGCollection c(kItem, true, std::make_shared<TCustomPrefixNameGenerationStrategy>("Column"));
  c.Add("Column01");
  c.Add("Column");  // the prefix alone is never generated, so it does not count
  // Column01 is held by the item added by hand, so the search for a free number moves on to 02.
  EXPECT_EQ(c.Add({})->GetName(), "Column02");
  EXPECT_EQ(c.IndexOfName("Column"), 1);
  EXPECT_EQ(c.IndexOfName("Column03"), -1);
}

// The two stores differ on a repeated name: the indexed one refuses it, the plain one keeps both
// items. Both tell "A" from "a".
TEST_P(ItemsByKind, DuplicateNamesAndCaseSensitiveLookup) {
  const bool indexed = GetParam();
  TVGCollection c(kItem, indexed);
  TVGItem* first = c.Add("A");
  if (indexed) {
    EXPECT_EQ(Message([&] { c.Add("A"); }), "Failed to insert to RBTree");
    // The refused item must not stay in the list behind the index, so the count is still 1.
    EXPECT_EQ(c.GetCount(), 1);
  } else {
    TVGItem* second = c.Add("A");
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_NE(second, first);
  }
  // With two items of that name in the plain store, the look-up gives the one added first.
  EXPECT_EQ(c.FindByName("A"), first);
  EXPECT_EQ(c.FindByName("a"), nullptr);
  EXPECT_TRUE(c.Add("a"));  // case makes a different name
}

// The index finds items by name, so a rename has to move the entry to the new name. Otherwise the
// old name would still find the item and the new one would not.
TEST(IndexedItemList, RenameKeepsTheIndexRight) {
  TVGCollection c(kItem, true);
  TVGItem* a = c.Add("A");
  TVGItem* b = c.Add("B");

  a->SetName("C");
  EXPECT_EQ(c.FindByName("C"), a);
  EXPECT_EQ(c.FindByName("A"), nullptr);

  // A rename onto a name another item holds is refused and changes nothing.
  EXPECT_EQ(Message([&] { a->SetName("B"); }),
            "Cannot rename item \"C\" to \"B\": the list already holds an item named \"B\".");
  EXPECT_EQ(a->GetName(), "C");
  EXPECT_EQ(c.FindByName("B"), b);
  EXPECT_EQ(c.FindByName("C"), a);
  // The removal has to take out the entry "C". If the refused rename had left traces, it could
  // take the entry of the other item, which the next check would show.
  c.Remove(a);
  EXPECT_EQ(c.FindByName("B"), b);

  b->SetName("b");  // differs only in case: a different name
  EXPECT_EQ(c.FindByName("b"), b);
  EXPECT_EQ(c.FindByName("B"), nullptr);
}

// Membership is decided by the object and not by its name. The foreign item has the name of a
// member, so a look-up by name alone would treat it as that member.
TEST(IndexedItemList, ForeignItemOfTheSameNameLeavesTheIndexAlone) {
  TIndexedItemList list(true);
  auto* member = new TVGItem("A");
  list.Add(member);
  // Lives on the stack, so a list that took it for its own and deleted it would corrupt memory.
  TVGItem foreign("A");
  EXPECT_FALSE(list.Contains(&foreign));
  list.Remove(&foreign);
  list.Extract(&foreign);
  EXPECT_EQ(list.FindByName("A"), member);
  EXPECT_TRUE(list.Contains(member));
  foreign.SetName("B");  // its name events were never taken over
  EXPECT_EQ(list.FindByName("A"), member);
}

TEST(IndexedItemList, ExtractReleasesTheItem) {
  TIndexedItemList list(true);
  // Also on the stack while the list owns its items, so it has to leave through Extract, which
  // hands the item back without deleting it.
  TVGItem item("A");
  list.Add(&item);
  list.Extract(&item);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.FindByName("A"), nullptr);
  item.SetName("B");  // no longer tied to the list
  // The list uses the item's name events while it holds the item. The slot must be empty after
  // Extract, or a later rename would still call into the list.
  EXPECT_FALSE(item.GetOnNameChanging());
  EXPECT_EQ(list.FindByName("B"), nullptr);
}

// A rename reaches three listeners in a fixed order: the changing handler, then the subscribers of
// the change notifier, then the changed handler. Setting the name the item already has reaches
// none of them.
TEST(Item, RenameAnnouncesInOrderAndSkipsSameName) {
  EventLog log;
  TVGItem item("A");
  item.SetOnNameChanging(TNotifyEvent::Bind<&EventLog::Changing>(&log));
  item.SetOnNameChanged(TNotifyEvent::Bind<&EventLog::Changed>(&log));
  item.GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&EventLog::Notified>(&log));
  item.SetName("A");
  EXPECT_EQ(log.log, "");
  item.SetName("B");
  EXPECT_EQ(log.log, "changing;notified;changed;");
  EXPECT_EQ(item.GetName(), "B");
}

TEST(Item, AssignCloneAndErrors) {
  TVGItem a("A");
  TVGItem b("B");
  b.Assign(&a);
  EXPECT_EQ(b.GetName(), "A");
  // Serves as an object of an unrelated class, so the message has to name both the source class
  // and the target class.
  TVGItemList list(false);
  EXPECT_EQ(Message([&] { b.Assign(&list); }), "Cannot assign a TVGItemList to a TVGItem");
  EXPECT_THROW(b.Assign(nullptr), EConvertError);
  // Clone throws before delete has anything to work on. The delete is there so that an unexpected
  // success would not leak the copy.
  EXPECT_EQ(Message([&] { delete a.Clone(); }), "Operation not implemented");
  EXPECT_THROW(a.Clone(), EOperationNotImplemented);
}

TEST(ItemList, EventsClearAndAssignByClone) {
  EventLog log;
  TVGItemList source(true);
  for (const char* name : {"A", "B"}) {
    auto* item = new TWidthItem(name);
    // Stores the character code, 65 for A and 66 for B, so each clone can be matched to its source
    // by more than its name.
    item->Width = name[0];
    source.Add(item);
  }
  TVGItemList target(true);
  // Added before the handlers are set, so the log starts with the removal of X and not with its
  // addition.
  target.Add(new TWidthItem("X"));
  target.SetOnItemAdded(TVGItemEvent::Bind<&EventLog::Added>(&log));
  target.SetOnItemRemoved(TVGItemEvent::Bind<&EventLog::Removed>(&log));
  target.GetNotifier()->Subscribe(TNotifyEvent::Bind<&EventLog::ListChanged>(&log));

  target.Assign(&source);
  EXPECT_EQ(log.log, "removed X;added A;added B;");
  // One removal and two additions produce three item events but a single list notification, so
  // listeners of the list see the assignment as one change.
  EXPECT_EQ(log.listChanges, 1);
  EXPECT_EQ(Names(target), "A,B");
  // Both lists own their items, so the target must hold clones. Sharing the pointers would delete
  // each item twice.
  EXPECT_NE(target.GetItem(0), source.GetItem(0));
  EXPECT_EQ(static_cast<TWidthItem*>(target.GetItem(1))->Width, 'B');

  target.Assign(&target);  // assigning a list to itself keeps it
  EXPECT_EQ(Names(target), "A,B");

  // Items that cannot be cloned: the list is emptied and the error reaches the caller.
  TVGItemList plain(true);
  plain.Add(new TVGItem("P"));
  EXPECT_THROW(target.Assign(&plain), EOperationNotImplemented);
}

// Removing or extracting an item a list does not hold leaves the item and its own list alone
// and tells the list's listeners nothing.
TEST(ItemList, AnItemOfAnotherListIsNeitherReportedNorFreed) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "plain");
    EventLog log;
    // Returns either kind through the base type, so the same steps below run on both. Both lists
    // own their items, which makes a wrong removal delete an item the other list still holds.
    const auto make = [&]() -> std::unique_ptr<TVGItemList> {
      if (indexed) return std::make_unique<TIndexedItemList>(true);
      return std::make_unique<TVGItemList>(true);
    };
    const std::unique_ptr<TVGItemList> list = make();
    const std::unique_ptr<TVGItemList> other = make();
    list->Add(new TVGItem("A"));
    auto* stranger = new TVGItem("A");  // the same name, to tempt a look-up by name
    other->Add(stranger);
    list->SetOnItemRemoved(TVGItemEvent::Bind<&EventLog::Removed>(&log));
    list->Remove(stranger);
    list->Extract(stranger);
    EXPECT_EQ(log.log, "");
    EXPECT_EQ(list->GetCount(), 1);
    // Stops the test here if the item is gone, because the next line reads index 0.
    ASSERT_EQ(other->GetCount(), 1);
    EXPECT_EQ(other->GetItem(0), stranger);
    EXPECT_EQ(other->FindByName("A"), stranger);
    // Removing an own item shows that the handler is connected. Without it, the empty log above
    // would prove nothing.
    list->Remove(list->GetItem(0));
    EXPECT_EQ(log.log, "removed A;");
  }
}

TEST(ItemList, AssignIntoIndexedListFreesRefusedClones) {
  // A plain list, because an indexed one would refuse the second "A" and the duplicate would never
  // reach the assignment.
  TVGItemList source(true);
  source.Add(new TWidthItem("A"));
  source.Add(new TWidthItem("A"));
  TIndexedItemList target(true);
  EXPECT_EQ(Message([&] { target.Assign(&source); }), "Failed to insert to RBTree");
  EXPECT_EQ(Names(target), "A");  // the second clone was freed, not leaked
}

TEST(Collection, AssignCopiesItemsOfTheSameClassOnly) {
  TVGCollection source(kWidthItem, true);
  static_cast<TWidthItem*>(source.Add("A"))->Width = 5;
  source.Add("B");
  // The source is indexed and the target plain: the kind of store may differ between the two,
  // while the item class must be equal.
  TVGCollection target(kWidthItem, false);
  target.Add("X");
  target.Assign(&source);
  EXPECT_EQ(Names(target), "A,B");
  EXPECT_EQ(static_cast<TWidthItem*>(target.GetItem(0))->Width, 5);

  TVGCollection other(kItem, true);
  other.Add("Z");
  EXPECT_EQ(Message([&] { other.Assign(&source); }), "Cannot assign collection with different item class.");
  // The class check has to come before the target is emptied, so a refused assignment keeps Z.
  EXPECT_EQ(Names(other), "Z");
  TVGItem item("I");
  EXPECT_EQ(Message([&] { other.Assign(&item); }), "Cannot assign a TVGItem to a TVGCollection");
}

TEST(Collection, ObjectCollectionFaceAndEvents) {
  EventLog log;
  TVGCollection c(kWidthItem, true);
  c.SetOnItemAdded(TVGItemEvent::Bind<&EventLog::Added>(&log));
  c.SetOnItemRemoved(TVGItemEvent::Bind<&EventLog::Removed>(&log));
  // Works with the collection as code does that knows nothing of items and sees them as
  // TCoreObject.
  IObjectCollection& face = c;
  TCoreObject* added = face.AddNew();
  EXPECT_TRUE(dynamic_cast<TWidthItem*>(added));
  EXPECT_EQ(face.GetCount(), 1);
  EXPECT_EQ(face.GetItem(0), added);
  // The interface hands out the notifier of the inner list, so a subscriber on either side hears
  // the same changes.
  EXPECT_EQ(face.GetNotifier(), c.GetItemList()->GetNotifier());
  TCoreObject stranger;
  // An object that is no item at all is reported as a cast error instead of being passed over as
  // not found.
  EXPECT_THROW(face.Remove(&stranger), EInvalidCast);
  face.Remove(added);
  EXPECT_EQ(face.GetCount(), 0);
  EXPECT_EQ(log.log, "added Item01;removed Item01;");
  EXPECT_EQ(c.GetItemClass(), kWidthItem);
}

TEST(ItemEnumerator, BareEnumeratorNeitherAddsNorRemoves) {
  TVGItemList list(true);  // does not override the collection face's AddNew and Remove
  TCoreObject object;
  IObjectCollection& face = list;
  EXPECT_EQ(Message([&] { face.AddNew(); }), "Operation not supported");
  EXPECT_THROW(face.Remove(&object), EOperationNotSupported);
}

TEST_P(ItemsByKind, ForwardAndReverseIterators) {
  TVGCollection c(kItem, GetParam());
  for (const char* name : {"A", "B", "C"}) c.Add(name);
  // Walks to the end and checks the end itself: Next returns false, sets the item to null, and
  // keeps returning false when asked again.
  auto walk = [](IItemIteratorPtr it) {
    QString order;
    TVGItem* item = nullptr;
    while (it->Next(item)) order += item->GetName();
    EXPECT_EQ(item, nullptr);
    EXPECT_FALSE(it->Next(item));
    return order;
  };
  EXPECT_EQ(walk(c.CreateIterator()), "ABC");
  EXPECT_EQ(walk(c.CreateReverseIterator()), "CBA");

  TVGCollection empty(kItem, GetParam());
  EXPECT_EQ(walk(empty.CreateReverseIterator()), "");
}

TEST(ItemList, ItemFreedElsewhereLeavesItsLists) {
  // Neither list owns the item, so freeing it elsewhere has to reach both of them or they would
  // keep a dangling pointer.
  TVGItemList plain(false);
  TIndexedItemList indexed(false);
  auto* item = new TVGItem("A");
  plain.Add(item);
  indexed.Add(item);
  TCoreObject::Free(item);
  EXPECT_EQ(plain.GetCount(), 0);
  EXPECT_EQ(indexed.GetCount(), 0);
  EXPECT_EQ(indexed.FindByName("A"), nullptr);
  TVGItem again("A");
  indexed.Add(&again);  // the name is free again
  EXPECT_EQ(indexed.FindByName("A"), &again);
  indexed.Extract(&again);

  // Also when the item is deleted without Free.
  auto* deleted = new TVGItem("D");
  indexed.Add(deleted);
  delete deleted;
  EXPECT_EQ(indexed.GetCount(), 0);
  EXPECT_EQ(indexed.FindByName("D"), nullptr);
}

namespace {

// An orderable list over a collection that records the moves made on it.
struct OrderableItems : IOrderable {
  // Indexed, so the names in a test case must be unique; "a" and "A" count as two names.
  TVGCollection items{kItem, true};
  // Pairs of current and new index in the order of the calls, each index as it was at the time of
  // its move.
  std::vector<std::pair<int, int>> moves;
  explicit OrderableItems(const QStringList& names) {
    for (const QString& name : names) items.Add(name);
  }
  int GetCount() override { return items.GetCount(); }
  TCoreObject* GetItem(int index) override { return items.GetItem(index); }
  void GetItemName(int index, QString& name) override { name = items.GetItem(index)->GetName(); }
  int GetItemImageIndex(int) override { return -1; }
  TCoreObject* FindByName(const QString& name) override { return items.FindByName(name); }
  bool IsPositionSignificant() override { return true; }
  bool CanReorder() override { return true; }
  // The move is really carried out after it is recorded, because the strategy works out its next
  // step from the positions the earlier moves have left.
  void Move(int currentIndex, int newIndex) override {
    moves.emplace_back(currentIndex, newIndex);
    items.GetItemList()->GetItems()->Move(currentIndex, newIndex);
  }
};

// Records the protocol of a reorder.
struct RecordingStrategy : TVGSimpleReorderStrategy {
  using TVGSimpleReorderStrategy::TVGSimpleReorderStrategy;
  // The hooks below replace those of the base and write one entry each, so the log shows the order
  // of begin, moves and end.
  std::string log;
  void BeginReorder() override { log += "begin;"; }
  void EndReorder() override { log += "end;"; }
  void ObjectMoved(TCoreObject*, int to) override { log += "moved to " + std::to_string(to) + ";"; }
};

}  // namespace

TEST(Reordering, SimpleStrategyReachesTheNewOrder) {
  struct Case {
    QStringList present, wanted;
    std::vector<std::pair<int, int>> moves;
  };
  // The wanted order is reached from the left, moving an item only where the name at a position is
  // not the wanted one. For C,B,A the move 2 to 0 turns A,B,C into C,A,B, and 2 to 1 then gives
  // C,B,A. In the last case "Ab" is already at index 1, but its spelling differs from "AB", so a
  // move from 1 to 1 is recorded.
  const std::vector<Case> cases = {
      {{"A", "B", "C"}, {"C", "A", "B"}, {{2, 0}}},
      {{"A", "B", "C"}, {"A", "B", "C"}, {}},
      {{"A", "B", "C"}, {"C", "B", "A"}, {{2, 0}, {2, 1}}},
      {{"A", "B", "C", "D"}, {"B", "C", "D", "A"}, {{1, 0}, {2, 1}, {3, 2}}},
      {{"a", "A"}, {"A", "a"}, {{1, 0}}},            // names differing in case find their own item
      {{"Ab", "C"}, {"C", "AB"}, {{1, 0}, {1, 1}}},  // a wanted name is found regardless of case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted.join(',').toStdString());
    OrderableItems list(c.present);
    RecordingStrategy strategy(&list);
    ExecuteReorder(&strategy, c.wanted);
    EXPECT_EQ(list.moves, c.moves);
    QStringList expected = c.wanted;
    // The item keeps its own spelling; the wanted name serves to find it and does not rename it.
    if (c.wanted.last() == "AB") expected.last() = "Ab";
    EXPECT_EQ(Names(list.items), expected.join(','));
  }
}

TEST(Reordering, ProtocolAndFailures) {
  OrderableItems list({"A", "B", "C"});
  RecordingStrategy strategy(&list);
  ExecuteReorder(&strategy, {"C", "A", "B"});
  // One move is enough: with C at the front, A and B already stand where they are wanted.
  EXPECT_EQ(strategy.log, "begin;moved to 0;end;");

  // A missing name is a list index error; the reorder is still closed.
  strategy.log.clear();
  // C is in place from the reorder above, so the failure comes at X. Its look-up gives -1, and
  // that index appears in the message.
  EXPECT_EQ(Message([&] { ExecuteReorder(&strategy, {"C", "X", "B"}); }), "List index out of bounds (-1)");
  // A wanted list shorter than the list itself is refused with the same kind of error.
  EXPECT_THROW(ExecuteReorder(&strategy, {"C"}), EListError);
  // Both failed reorders show begin followed by end, with no move between them.
  EXPECT_EQ(strategy.log, "begin;end;begin;end;");
  EXPECT_EQ(Names(list.items), "C,A,B");

  TVGNullReorderStrategy none(&list);
  ExecuteReorder(&none, {"A", "B", "C"});
  EXPECT_EQ(Names(list.items), "C,A,B");
}
