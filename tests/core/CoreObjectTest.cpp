/*
 * Exercises the notifier, the core object and its list, the null collection, the accepters and the
 * exception helpers. Three small observers make their behavior visible: Recorder turns handler
 * calls into letters, so a whole pass is compared as one string, ChangeCounter counts signals, and
 * Probe counts its live instances, which shows whether a list freed its members. Probe's counter
 * is static and shared by the tests of the process, so a test that left a Probe behind would upset
 * the exact counts expected by later ones.
 */
#include "uAccepter.h"
#include "uCoreExceptions.h"
#include "uCoreObjectList.h"
#include "uObjectCollection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records the order in which its handlers run and can change the notifier while it runs.
struct Recorder : TObject {
  std::string calls;
  // Must be set before SelfRemoving or Adding runs, since both use it without a check.
  TMultiNotifier* notifier = nullptr;
  void A(TObject*) { calls += 'A'; }
  void B(TObject*) { calls += 'B'; }
  void C(TObject*) { calls += 'C'; }
  void SelfRemoving(TObject*) {
    calls += 'S';
    // Binding the same method and object again gives an equal event, so the first one need not be
    // kept for the removal.
    notifier->Unsubscribe(TNotifyEvent::Bind<&Recorder::SelfRemoving>(this));
  }
  // Swaps itself for A in the middle of a pass, which asks for a removal and an addition while the
  // notifier is still going through its handlers.
  void Adding(TObject*) {
    calls += 'D';
    notifier->Unsubscribe(TNotifyEvent::Bind<&Recorder::Adding>(this));
    notifier->Subscribe(TNotifyEvent::Bind<&Recorder::A>(this));
  }
  // Leaves no letter, so the log of a failed pass shows just the handlers that ran before this
  // one.
  void Raising(TObject*) { throw Exception("boom"); }
};

struct ChangeCounter : TObject {
  int changes = 0;
  void Changed(TObject*) { ++changes; }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&ChangeCounter::Changed>(this); }
};

// A core object that counts the live instances of its class.
struct Probe : TCoreObject {
  VG_CLASS(Probe, TCoreObject)
 public:
  static inline int alive = 0;
  Probe() { ++alive; }
  ~Probe() override { --alive; }
};

}  // namespace

TEST(MultiNotifier, CallsHandlersLastToFirst) {
  Recorder r;
  TMultiNotifier n(&r);
  n.Subscribe(TNotifyEvent::Bind<&Recorder::A>(&r));
  n.Subscribe(TNotifyEvent::Bind<&Recorder::B>(&r));
  n.Subscribe(TNotifyEvent::Bind<&Recorder::C>(&r));
  n.Notify();
  EXPECT_EQ(r.calls, "CBA");
}

TEST(MultiNotifier, ChangesDuringAPassTakeEffectAfterIt) {
  Recorder r;
  TMultiNotifier n(&r);
  r.notifier = &n;
  n.Subscribe(TNotifyEvent::Bind<&Recorder::SelfRemoving>(&r));
  n.Subscribe(TNotifyEvent::Bind<&Recorder::Adding>(&r));
  n.Notify();  // Adding runs first, adds A (not called in this pass), then SelfRemoving runs once.
  EXPECT_EQ(r.calls, "DS");
  r.calls.clear();
  // The second pass works on the changed list: both self-removing handlers are gone and A has
  // joined, hence one letter and a count of 1.
  n.Notify();
  EXPECT_EQ(r.calls, "A");
  EXPECT_EQ(n.Count(), 1);
}

TEST(MultiNotifier, DoubleSubscriptionCalledTwiceAndRemovedAtOnce) {
  Recorder r;
  TMultiNotifier n(&r);
  n.Subscribe(TNotifyEvent::Bind<&Recorder::A>(&r));
  n.Subscribe(TNotifyEvent::Bind<&Recorder::A>(&r));
  n.Notify();
  EXPECT_EQ(r.calls, "AA");
  // One call takes out both entries, so the count drops from 2 to 0 and not to 1.
  n.Unsubscribe(TNotifyEvent::Bind<&Recorder::A>(&r));
  EXPECT_EQ(n.Count(), 0);
}

TEST(MultiNotifier, RaisingHandlerEndsPassAndNotifierStaysUsable) {
  Recorder r;
  TMultiNotifier n(&r);
  r.notifier = &n;
  n.Subscribe(TNotifyEvent::Bind<&Recorder::A>(&r));
  n.Subscribe(TNotifyEvent::Bind<&Recorder::Raising>(&r));
  // Subscribed last and therefore called first: S is logged, then Raising throws, and A is not
  // reached in this pass.
  n.Subscribe(TNotifyEvent::Bind<&Recorder::SelfRemoving>(&r));
  EXPECT_THROW(n.Notify(), Exception);
  EXPECT_EQ(r.calls, "S");
  EXPECT_FALSE(n.IsNotifying());
  // The removal queued in the failed pass is applied: SelfRemoving is not called again.
  n.Unsubscribe(TNotifyEvent::Bind<&Recorder::Raising>(&r));
  r.calls.clear();
  n.Notify();
  EXPECT_EQ(r.calls, "A");
}

TEST(CoreObject, NotifierIsLazyAndFiresOnFree) {
  Recorder r;
  auto* o = new Probe;
  EXPECT_FALSE(o->HasNotifier());
  // Asking for the notifier creates it. r is declared before the object is made and must still
  // exist when Free calls its handler.
  o->GetNotifier()->Subscribe(TNotifyEvent::Bind<&Recorder::A>(&r));
  TCoreObject::Free(o);
  EXPECT_EQ(r.calls, "A");
  EXPECT_EQ(Probe::alive, 0);
}

TEST(CoreObjectList, FreedMemberLeavesEveryListWithOneChangeEach) {
  ChangeCounter ca, cb;  // outlive the lists, which signal once more when they are destroyed
  TCoreObjectList a, b;
  auto* o = new Probe;
  a.Add(o);
  b.Add(o);
  // Subscribed after Add, so that the one change counted is the object leaving and not its
  // arrival.
  a.GetNotifier()->Subscribe(ca.Handler());
  b.GetNotifier()->Subscribe(cb.Handler());
  TCoreObject::Free(o);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(ca.changes, 1);
  EXPECT_EQ(cb.changes, 1);
}

TEST(CoreObjectList, OwningClearFreesAllWithOneChange) {
  ChangeCounter c;
  {
    TCoreObjectList list(true);
    for (int i = 0; i < 3; ++i) list.Add(new Probe);
    list.GetNotifier()->Subscribe(c.Handler());
    EXPECT_EQ(Probe::alive, 3);
    list.Clear();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(c.changes, 1);
    list.GetNotifier()->Unsubscribe(c.Handler());
  }
}

TEST(CoreObjectList, UpdateBracketsSignalOnceAtTheOutermostEnd) {
  TCoreObjectList list;
  ChangeCounter c;
  list.GetNotifier()->Subscribe(c.Handler());
  list.BeginUpdate();
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(c.changes, 0);
  list.EndUpdate();
  EXPECT_EQ(c.changes, 1);  // also when nothing changed
  // c is declared after the list and destroyed before it, so without this line the list's last
  // signal would call a counter that no longer exists.
  list.GetNotifier()->Unsubscribe(c.Handler());
}

TEST(CoreObjectList, MoveByClampsAtBothEnds) {
  TCoreObjectList list(true);
  Probe* items[3];
  for (auto& p : items) list.Add(p = new Probe);
  // Asks for index 0 + 10 in a list of three and ends at 2; the way back asks for 2 - 10 = -8 and
  // ends at 0.
  list.MoveBy(items[0], 10);
  EXPECT_EQ(list.IndexOf(items[0]), 2);
  list.MoveBy(items[0], -10);
  EXPECT_EQ(list.IndexOf(items[0]), 0);
  EXPECT_THROW(list.GetItem(3), EListError);
}

TEST(CoreObjectList, RemovingAStrangerKeepsItAliveAndSignals) {
  TCoreObjectList list(true);
  ChangeCounter c;
  list.GetNotifier()->Subscribe(c.Handler());
  // The holder keeps ownership. If the list freed an object it does not contain, alive would be 0
  // here and the holder would free it a second time.
  TOwned<Probe> stranger = MakeOwned<Probe>();
  list.Remove(stranger.get());
  EXPECT_EQ(Probe::alive, 1);
  EXPECT_EQ(c.changes, 1);
  list.GetNotifier()->Unsubscribe(c.Handler());
}

TEST(CoreObjectList, AddNewNeedsAnItemClass) {
  TCoreObjectList plain(true);
  EXPECT_THROW(plain.AddNew(), EOperationNotSupported);
  // The second argument names the class AddNew creates; without it there is nothing to create and
  // the call raises.
  TCoreObjectList typed(true, TCoreObjectClass::Of<Probe>());
  EXPECT_EQ(typed.AddNew()->ClassName(), "Probe");
  EXPECT_EQ(typed.Count(), 1);
}

TEST(CoreObjectList, NullInsertIsAnAssertionNamingTheUnit) {
  TCoreObjectList list;
  try {
    list.Add(nullptr);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().startsWith("Assertion failure"));
    EXPECT_TRUE(e.Message().contains("uCoreObjectList"));
  }
}

TEST(NullObjectCollection, IsEmptyAndRefusesEdits) {
  IObjectCollection* null = GetNullObjectCollection();
  Probe p;
  EXPECT_FALSE(CollectionContains(null, &p));
  // Index 5 gives null here, while a real list raises EListError for an index past its end.
  EXPECT_EQ(null->GetItem(5), nullptr);
  try {
    null->AddNew();
    FAIL();
  } catch (const EOperationNotSupported& e) {
    EXPECT_EQ(e.Message(), "Operation not supported");
  }
  EXPECT_THROW(null->Remove(&p), EOperationNotSupported);
}

TEST(Accepter, NullAcceptsAllAndSimpleAsksItsMethod) {
  struct Even : TObject {
    int n = 0;
    // The answer goes back through accept. The cast is valid only for Even objects, so the
    // accepter must not be asked about others.
    void Test(TObject* o, bool& accept) { accept = static_cast<Even*>(o)->n % 2 == 0; }
  } checker, two, three;
  two.n = 2;
  three.n = 3;
  EXPECT_TRUE(GetNullAccepter()->Accept(&three));
  // Only the method and the object it runs on are bound; checker's own n plays no part, but
  // checker has to outlive the calls.
  auto acc = CreateSimpleAccepter(TAcceptMethod::Bind<&Even::Test>(&checker));
  EXPECT_TRUE(acc->Accept(&two));
  EXPECT_FALSE(acc->Accept(&three));
  EXPECT_THROW(CreateSimpleAccepter(TAcceptMethod()), EAssertionFailed);
}

TEST(CoreExceptions, MessagesAndCommonBase) {
  struct Case {
    // Lambdas without captures convert to plain function pointers, which keeps the table a simple
    // aggregate.
    void (*raise)();
    const char* message;
  } cases[] = {
      {[] { RaiseOperationNotSupported(); }, "Operation not supported"},
      {[] { RaiseOperationNotImplemented(); }, "Operation not implemented"},
      {[] { RaiseIfEmpty("", "Name is empty"); }, "Name is empty"},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      // ADD_FAILURE does not leave the function as FAIL would, so the remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_NO_THROW(RaiseIfEmpty("x", "never"));
  EXPECT_EQ(EOperationNotSupported("x").ClassName(), "EOperationNotSupported");
}
