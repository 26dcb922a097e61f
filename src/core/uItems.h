#pragma once
// Named items, the lists and collections that hold them, iterators over them, and the
// interfaces through which a list is reordered from a list of names.
//
// Items are the light-weight relatives of the framework objects: plain named things that the
// GUI edits in grids (column mappings, export fields, sort columns, class groups). Every list
// here answers IObjectCollection, so the same grid controllers show any of them.

#include "uCoreObjectList.h"
#include "uObjectCollection.h"

#include <QString>
#include <QStringList>

#include <memory>

class TVGItem;
class TVGItemEnumerator;

// A method taking the list (or collection) and the item concerned.
using TVGItemEvent = TMethod<TObject*, TVGItem*>;

// A named core object whose renames are announced.
class TVGItem : public TCoreObject {
  VG_CLASS(TVGItem, TCoreObject)
 public:
  // The virtual constructor: item classes are created by name through TVGItemClass.
  explicit TVGItem(const QString& name = QString());
  ~TVGItem() override;

  const QString& GetName() const { return FName; }
  // Nothing happens when the name is the same (compared exactly). Otherwise OnNameChanging, the
  // new name, the change notifier, OnNameChanged. A handler of OnNameChanging may refuse the
  // rename by raising; the name is then unchanged.
  void SetName(const QString& value);
  // While OnNameChanging runs: the name the item is about to take.
  const QString& GetNewName() const { return FNewName; }

  TNotifyEvent GetOnNameChanging() const { return FOnNameChanging; }
  void SetOnNameChanging(const TNotifyEvent& event) { FOnNameChanging = event; }
  TNotifyEvent GetOnNameChanged() const { return FOnNameChanged; }
  void SetOnNameChanged(const TNotifyEvent& event) { FOnNameChanged = event; }
  // Fires on every rename, with the item as sender.
  TMultiNotifier* GetChangeNotifier() { return &FChangeNotifier; }

  // Copies the name of another item; any other source is an assignment error.
  virtual void Assign(TObject* source);
  // A new item like this one, for copying into another list. Classes that can be copied
  // override it; the base raises EOperationNotImplemented.
  virtual TVGItem* Clone();

 private:
  QString FName;
  QString FNewName;
  TNotifyEvent FOnNameChanging;
  TNotifyEvent FOnNameChanged;
  TMultiNotifier FChangeNotifier;
};

using TVGItemClass = TMetaClass<TVGItem, const QString&>;

class IItemIterator {
 public:
  virtual ~IItemIterator() = default;
  // The next item; False (and null) once the walk is over.
  virtual bool Next(TVGItem*& item) = 0;
};

using IItemIteratorPtr = std::shared_ptr<IItemIterator>;

// The read face of every item list. Bare enumerators neither add nor remove.
class TVGItemEnumerator : public TObject, public IObjectCollection {
  VG_CLASS(TVGItemEnumerator, TObject)
 public:
  TMultiNotifier* GetNotifier() override { return nullptr; }
  void Remove(TCoreObject* object) override;
  TVGItem* AddNew() override;
  int GetCount() override = 0;
  TVGItem* GetItem(int index) override = 0;
  // True when some item is the very object.
  virtual bool Contains(TObject* object);
  virtual TVGItem* FindByName(const QString& name) = 0;
  virtual IItemIteratorPtr CreateIterator();
  virtual IItemIteratorPtr CreateReverseIterator();
  virtual void Assign(TObject* source);
};

// An enumerator whose items all have one class.
class TVGSameItemEnumerator : public TVGItemEnumerator {
  VG_CLASS(TVGSameItemEnumerator, TVGItemEnumerator)
 public:
  virtual TVGItemClass GetItemClass() = 0;
};

// Items kept in a core object list, which drops an item the moment it is freed elsewhere.
class TVGItemList : public TVGItemEnumerator {
  VG_CLASS(TVGItemList, TVGItemEnumerator)
 public:
  explicit TVGItemList(bool ownsItems);
  ~TVGItemList() override;

  int GetCount() override { return FItems.GetCount(); }
  TVGItem* GetItem(int index) override;
  bool Contains(TObject* object) override { return FItems.Contains(object); }
  TMultiNotifier* GetNotifier() override { return FItems.GetNotifier(); }
  // The first item whose name equals the name exactly; null when none.
  TVGItem* FindByName(const QString& name) override;

  using TVGItemEnumerator::Remove;
  // Appends the item, then OnItemAdded.
  virtual void Add(TVGItem* item);
  // OnItemRemoved, then the item leaves the list (freed when the list owns its items). An item
  // the list does not hold is left alone, without an event.
  virtual void Remove(TVGItem* item);
  // OnItemRemoved, then the item leaves the list without being freed; as Remove for an item the
  // list does not hold.
  virtual void Extract(TVGItem* item);
  // Removes every item from the last to the first, signalling one change.
  void Clear();
  void BeginUpdate() { FItems.BeginUpdate(); }
  void EndUpdate() { FItems.EndUpdate(); }
  // From another item list: the clones of its items, in order. The clones belong to this
  // list only when it owns its items.
  void Assign(TObject* source) override;

  // Adds an item made for this list; when the list refuses it, the item is freed.
  void AddCreated(TVGItem* item);

  TCoreObjectList* GetItems() { return &FItems; }
  bool OwnsItems() const { return FItems.OwnsObjects(); }
  TVGItemEvent GetOnItemAdded() const { return FOnItemAdded; }
  void SetOnItemAdded(const TVGItemEvent& event) { FOnItemAdded = event; }
  TVGItemEvent GetOnItemRemoved() const { return FOnItemRemoved; }
  void SetOnItemRemoved(const TVGItemEvent& event) { FOnItemRemoved = event; }

 protected:
  void DoItemRemoved(TVGItem* item);

 private:
  TCoreObjectList FItems;
  TVGItemEvent FOnItemAdded;
  TVGItemEvent FOnItemRemoved;
};

class IVGCollectionNameGenerationStrategy {
 public:
  virtual ~IVGCollectionNameGenerationStrategy() = default;
  virtual void GenerateName(TVGItemEnumerator* enumerator, QString& name) = 0;
};

using IVGCollectionNameGenerationStrategyPtr = std::shared_ptr<IVGCollectionNameGenerationStrategy>;

// Names Prefix01 .. Prefix99, Prefix100 ...: the first that the enumerator does not hold.
class TCustomPrefixNameGenerationStrategy : public TObject, public IVGCollectionNameGenerationStrategy {
  VG_CLASS(TCustomPrefixNameGenerationStrategy, TObject)
 public:
  explicit TCustomPrefixNameGenerationStrategy(const QString& prefix) : FPrefix(prefix) {}
  void GenerateName(TVGItemEnumerator* enumerator, QString& name) override;
  const QString& GetPrefix() const { return FPrefix; }

 private:
  QString FPrefix;
};

// Items of one class that the collection creates, owns and names.
class TVGCollection : public TVGSameItemEnumerator {
  VG_CLASS(TVGCollection, TVGSameItemEnumerator)
 public:
  // With indexed, names are unique and found in logarithmic time. Without a name generator
  // the items are named Item01, Item02, ...
  TVGCollection(TVGItemClass itemClass, bool indexed,
                IVGCollectionNameGenerationStrategyPtr nameGenerator = nullptr);
  ~TVGCollection() override;

  // Creates an item of the item class under the name (a generated one when empty) and adds it.
  TVGItem* Add(const QString& name);
  TVGItem* AddNew() override { return Add(QString()); }
  // Removes and frees the item.
  void Remove(TVGItem* item);
  void Remove(TCoreObject* object) override;

  int GetCount() override { return FItemList->GetCount(); }
  TVGItem* GetItem(int index) override { return FItemList->GetItem(index); }
  bool Contains(TObject* object) override { return FItemList->Contains(object); }
  TVGItem* FindByName(const QString& name) override { return FItemList->FindByName(name); }
  // The position of the item of that name; -1 when none.
  int IndexOfName(const QString& name);
  TMultiNotifier* GetNotifier() override { return FItemList->GetNotifier(); }
  void BeginUpdate() { FItemList->BeginUpdate(); }
  void EndUpdate() { FItemList->EndUpdate(); }
  void Clear() { FItemList->Clear(); }
  TVGItemClass GetItemClass() override { return FItemClass; }
  // From another collection of the same item class: its items by name and content.
  void Assign(TObject* source) override;

  TVGItemList* GetItemList() { return FItemList.get(); }
  IVGCollectionNameGenerationStrategyPtr GetNameGenerator() const { return FNameGenerator; }
  TVGItemEvent GetOnItemAdded() const { return FOnItemAdded; }
  void SetOnItemAdded(const TVGItemEvent& event) { FOnItemAdded = event; }
  TVGItemEvent GetOnItemRemoved() const { return FOnItemRemoved; }
  void SetOnItemRemoved(const TVGItemEvent& event) { FOnItemRemoved = event; }

 private:
  void ListItemAdded(TObject* list, TVGItem* item);
  void ListItemRemoved(TObject* list, TVGItem* item);

  TVGItemClass FItemClass;
  std::unique_ptr<TVGItemList> FItemList;
  TVGItemEvent FOnItemAdded;
  TVGItemEvent FOnItemRemoved;
  IVGCollectionNameGenerationStrategyPtr FNameGenerator;
};

class TAbstractVGItemIterator : public TObject, public IItemIterator {
  VG_CLASS(TAbstractVGItemIterator, TObject)
 public:
  // The iterator holds the enumerator without owning it.
  explicit TAbstractVGItemIterator(TVGItemEnumerator* enumerator) : FEnumerator(enumerator) {}

 protected:
  TVGItemEnumerator* FEnumerator;
};

// From the first item to the last; items added during the walk are reached.
class TVGItemIterator : public TAbstractVGItemIterator {
  VG_CLASS(TVGItemIterator, TAbstractVGItemIterator)
 public:
  explicit TVGItemIterator(TVGItemEnumerator* enumerator) : TAbstractVGItemIterator(enumerator) {}
  bool Next(TVGItem*& item) override;

 private:
  int FPosition = 0;
};

// From the last item (as counted when the iterator is made) to the first.
class TReverseVGItemIterator : public TAbstractVGItemIterator {
  VG_CLASS(TReverseVGItemIterator, TAbstractVGItemIterator)
 public:
  explicit TReverseVGItemIterator(TVGItemEnumerator* enumerator);
  bool Next(TVGItem*& item) override;

 private:
  int FPosition;
};

// A list whose items can be told apart by name, as the reorder dialog sees it.
class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  virtual int GetCount() = 0;
  virtual TCoreObject* GetItem(int index) = 0;
  virtual void GetItemName(int index, QString& name) = 0;
  virtual int GetItemImageIndex(int index) = 0;
  virtual TCoreObject* FindByName(const QString& name) = 0;
};

// A list that the user may reorder.
class IOrderable : public IEnumerator {
 public:
  virtual bool IsPositionSignificant() = 0;
  virtual bool CanReorder() = 0;
  virtual void Move(int currentIndex, int newIndex) = 0;
};

class TVGReorderStrategy;

// Runs one reorder: BeginReorder, Apply, and EndReorder also when Apply raises.
void ExecuteReorder(TVGReorderStrategy* strategy, const QStringList& newOrder);
