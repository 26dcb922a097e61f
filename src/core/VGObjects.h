#pragma once
// The object model of the framework: the named, parented, displayable object (`TVGObject`) that every
// metadata object, every host and every object list descends from, and the object list
// (`TVGObjectList`) with its companions: unions of lists of one kind, the union set of an object,
// listener lists, keepers that save and restore state across a refresh, class and link lists, list
// collections and the buffer that recycles objects while a list is refilled.
//
// Class-level operations (type names, images, captions, the display-properties class) are asked of a
// class reference without an instance, so that views can show object kinds before any object
// exists. A class reference (`TVGObjectClass`) points at the class's `TClassMethods`: a class that
// changes a class-level operation declares its own `struct TClassMethods` deriving from its base's
// and overrides there; every class declares itself with VG_OBJECT(Name, Base), which binds the
// nearest `TClassMethods` to the class and gives the class its virtual constructor Name(parent).

#include "VGReordering.h"
#include "uColors.h"
#include "uCoreExceptions.h"
#include "uCoreObject.h"
#include "uItems.h"
#include "uPropertyTextSource.h"
#include "uUnicode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class TVGObject;
class TVGObjectList;
class TVGUnion;
class TUnionList;
class TVGLinkList;
class TVGClassList;
class TVGObjectKeeper;
class TVGObjectComparer;
class TVGDisplayProperties;
class TVGObjectMeta;
class TVGDisplayPropertiesMeta;

// ---------------------------------------------------------------------------------------------------
// Class references

[[noreturn]] void RaiseAbstractClassCreate(const TClass* info);

// A reference to a class of a model hierarchy: its identity and its class-level operations.
// Two references are equal when they name the same class.
template <typename Meta>
class TVGClassRef {
 public:
  constexpr TVGClassRef() = default;
  constexpr explicit TVGClassRef(const Meta* meta) : FMeta(meta) {}

  explicit operator bool() const { return FMeta != nullptr; }
  const Meta* operator->() const {
    VG_ASSERT(FMeta != nullptr, "VGObjects: class reference is not assigned");
    return FMeta;
  }
  const Meta* Get() const { return FMeta; }
  const TClass* Info() const { return FMeta ? FMeta->Info() : nullptr; }
  QString ClassName() const { return FMeta ? FMeta->Info()->ClassName() : QString(); }
  // True for the class itself and for every descendant of ancestor; False for a null reference.
  bool InheritsFrom(const TClass* ancestor) const { return FMeta && FMeta->Info()->InheritsFrom(ancestor); }
  bool InheritsFrom(TVGClassRef ancestor) const { return ancestor && InheritsFrom(ancestor.Info()); }
  bool operator==(const TVGClassRef& other) const { return Info() == other.Info(); }

 private:
  const Meta* FMeta = nullptr;
};

using TVGObjectClass = TVGClassRef<TVGObjectMeta>;
using TVGDisplayPropertiesClass = TVGClassRef<TVGDisplayPropertiesMeta>;

// Binds a class's TClassMethods to the class: its identity and its virtual constructor.
template <typename T, typename Meta>
class TVGClassBinding final : public Meta {
 public:
  const TClass* Info() const override { return T::StaticClass(); }
  typename Meta::TInstance* Create(TVGObject* argument) const override {
    if constexpr (std::is_abstract_v<T> || !std::is_constructible_v<T, TVGObject*>) {
      (void)argument;
      RaiseAbstractClassCreate(Info());
    } else {
      return new T(argument);
    }
  }
};

#define VG_CLASS_REF(Name, Ref)                                      \
 public:                                                             \
  static Ref ClassRef() {                                            \
    static const TVGClassBinding<Name, Name::TClassMethods> binding; \
    return Ref(&binding);                                            \
  }                                                                  \
                                                                     \
 private:

// Inside the body of every TVGObject descendant.
#define VG_OBJECT(Name, Base)                      \
  VG_CLASS(Name, Base)                             \
  VG_CLASS_REF(Name, TVGObjectClass)               \
 public:                                           \
  TVGObjectClass GetObjectClass() const override { \
    return Name::ClassRef();                       \
  }                                                \
                                                   \
 private:

// Inside the body of every TVGDisplayProperties descendant.
#define VG_DISPLAY_PROPERTIES(Name, Base) \
  VG_CLASS(Name, Base)                    \
  VG_CLASS_REF(Name, TVGDisplayPropertiesClass)

using TVGObjectKeeperClass = TMetaClass<TVGObjectKeeper, TObject*>;
using TVGObjectComparerClass = TMetaClass<TVGObjectComparer, TVGObjectList*>;

// ---------------------------------------------------------------------------------------------------
// Interfaces

class INamed {
 public:
  virtual ~INamed() = default;
  virtual QString GetObjectName() = 0;
};

// An object as a node of a tree view.
class ITreeNode {
 public:
  virtual ~ITreeNode() = default;
  virtual QString GetCaption() = 0;
  virtual int GetImageIndex() = 0;
  virtual bool IsVisible() = 0;
  virtual bool HasChildNodes() = 0;
  // The child node at the index; null outside the range.
  virtual ITreeNode* GetChildNode(int index) = 0;
};

// ---------------------------------------------------------------------------------------------------
// Listener lists

// Listeners keyed by their object, each with one handler. A listener may leave (and come back)
// while the list calls them: a leaving record is only marked and purged after the pass, and a
// listener that comes back gets a fresh record, which the running pass does not call.
template <typename Handler>
class TVGListenerList : public TObject {
  VG_CLASS(TVGListenerList, TObject)
 public:
  struct TRecord {
    TObject* Listener;
    Handler Event;
    bool Removed;
  };

  // An existing live record of the listener takes the handler; otherwise a record is appended.
  void Add(TObject* listener, const Handler& event) {
    for (TRecord& record : FRecords)
      if (record.Listener == listener && !record.Removed) {
        if (record.Event.GetCode() != event.GetCode()) record.Event = event;
        return;
      }
    FRecords.push_back({listener, event, false});
  }
  // Every record of the listener.
  void Remove(TObject* listener) {
    for (qsizetype i = qsizetype(FRecords.size()) - 1; i >= 0; --i) {
      if (FRecords[i].Listener != listener) continue;
      if (FNotifying > 0) {
        FRecords[i].Removed = true;
        FHasRemovals = true;
      } else {
        FRecords.erase(FRecords.begin() + i);
      }
    }
  }
  bool Contains(TObject* listener) const {
    for (const TRecord& record : FRecords)
      if (record.Listener == listener && !record.Removed) return true;
    return false;
  }
  int Count() const { return int(FRecords.size()); }
  bool IsNotifying() const { return FNotifying > 0; }

 protected:
  // Calls every live record present at the start of the pass, from the first to the last or the
  // other way round; purges removed records afterwards, also when a handler raises.
  template <typename... Args>
  void NotifyRecords(bool lastToFirst, Args... args) {
    const int count = Count();
    ++FNotifying;
    try {
      for (int n = 0; n < count; ++n) {
        const int i = lastToFirst ? count - 1 - n : n;
        if (FRecords[i].Removed) continue;
        const Handler event = FRecords[i].Event;
        event(args...);
      }
    } catch (...) {
      EndNotify();
      throw;
    }
    EndNotify();
  }

 private:
  void EndNotify() {
    if (--FNotifying > 0 || !FHasRemovals) return;
    std::erase_if(FRecords, [](const TRecord& record) { return record.Removed; });
    FHasRemovals = false;
  }

  std::vector<TRecord> FRecords;
  int FNotifying = 0;
  bool FHasRemovals = false;
};

// The destroy listeners of an object (and the item-class listeners of a list), called from the
// last registered to the first with the owning object as sender.
class TNotifyEventList : public TVGListenerList<TNotifyEvent> {
  VG_CLASS(TNotifyEventList, TVGListenerList<TNotifyEvent>)
 public:
  explicit TNotifyEventList(TObject* sender) : FSender(sender) {}
  void Notify() { NotifyRecords(true, FSender); }
  TObject* GetSender() const { return FSender; }

 private:
  TObject* FSender;
};

// A change of a list: the list and the changed item, null for a general change.
using TVGListChangeEvent = TMethod<TVGObjectList*, TVGObject*>;

// The change listeners of a list, called in registration order.
class TVGListChangeEventList : public TVGListenerList<TVGListChangeEvent> {
  VG_CLASS(TVGListChangeEventList, TVGListenerList<TVGListChangeEvent>)
 public:
  explicit TVGListChangeEventList(TVGObjectList* sender) : FSender(sender) {}
  void Notify(TVGObject* item) { NotifyRecords(false, FSender, item); }
  TVGObjectList* GetSender() const { return FSender; }

 private:
  TVGObjectList* FSender;
};

// ---------------------------------------------------------------------------------------------------
// Keepers

// What an object needs to be rebuilt or compared after its list was refreshed. Descendants of
// TVGObject extend SaveToKeeper and LoadFromKeeper and use keeper subclasses.
class TVGObjectKeeper : public TObject {
  VG_CLASS(TVGObjectKeeper, TObject)
 public:
  explicit TVGObjectKeeper(TObject* owner = nullptr) : FOwner(owner) {}
  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  TObject* GetOwner() const { return FOwner; }

 private:
  QString FName;
  TObject* FOwner;
};

// The keeper of a whole list: one keeper per item, in item order.
class TVGObjectListKeeper : public TVGObjectKeeper {
  VG_CLASS(TVGObjectListKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  std::vector<std::unique_ptr<TVGObjectKeeper>>& ItemKeepers() { return FItemKeepers; }

 private:
  std::vector<std::unique_ptr<TVGObjectKeeper>> FItemKeepers;
};

// ---------------------------------------------------------------------------------------------------
// Display properties

// The class-level operations of a display-properties class.
class TVGDisplayPropertiesMeta {
 public:
  using TInstance = TVGDisplayProperties;
  virtual ~TVGDisplayPropertiesMeta() = default;
  virtual const TClass* Info() const = 0;
  // The virtual constructor: a display-properties instance for the owner.
  virtual TVGDisplayProperties* Create(TVGObject* owner) const = 0;

  virtual QString GetTypeName() const { return QString(); }
  virtual QString GetLocalizedTypeName() const { return QString(); }
  // Kind 0 (the object's own image) gives the generic object image; others none.
  virtual int GetImageIndex(int kind) const;
  virtual bool AllowsNameFilter() const { return true; }
  virtual bool UseAddNewCaption() const { return false; }
  // The kind holds objects of other kinds in the tree (a domain with its checks, a role with its
  // members).
  virtual bool IsContainer() const { return false; }
  // The objects of the kind belong to a table (rules, row-level security policies).
  virtual bool IsTableBound() const { return false; }
};

// Image numbers of the application's shared image list used by the framework classes.
inline constexpr int iiGenericObject = 61;
inline constexpr int iiGenericObjectList = 62;

// The type names, images, colours and font styles of a class of objects.
class TVGDisplayProperties : public TObject {
  VG_CLASS(TVGDisplayProperties, TObject)
 public:
  using TClassMethods = TVGDisplayPropertiesMeta;
  VG_CLASS_REF(TVGDisplayProperties, TVGDisplayPropertiesClass)

 public:
  explicit TVGDisplayProperties(TVGObject* owner) : FOwner(owner) {}
  TVGObject* GetOwner() const { return FOwner; }

  virtual TColor GetTextColor() { return clWindowText; }
  virtual TColor GetFontColor() { return GetTextColor(); }
  virtual TFontStyles GetFontStyle() { return {}; }
  virtual bool ShowWhenEmpty() { return true; }

 private:
  TVGObject* FOwner;
};

class TVGObjectListDisplayProperties : public TVGDisplayProperties {
 public:
  struct TClassMethods : TVGDisplayProperties::TClassMethods {
    // Kind 0 gives the generic list image, kind 4 (one item of the list) the generic object image.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TVGObjectListDisplayProperties, TVGDisplayProperties)

 public:
  using TVGDisplayProperties::TVGDisplayProperties;
};

// ---------------------------------------------------------------------------------------------------
// Captions

// Kinds of action captions (GetClassActionCaption, GetActionCaption).
enum : int {
  akNone = 0,
  akLocalizedTypeName = 1,
  akTypeName = 2,
  akCreateNew = 3,
  akInsert = 4,
  akEdit = 5,
  akEditBlank = 6,
  akDrop = 7,
  akDropBlank = 8,
  akRename = 9,
  akRenameBlank = 10,
  akProperties = 11,
  akEmpty = 12,
  akEmptyBlank = 13,
  akDuplicate = 14,
  akDuplicateBlank = 15,
  akDescribe = 16,
  akDescribeBlank = 17,
  akEnable = 18,
  akEnableBlank = 19,
  akConfirmDrop = 22,
  akConfirmEmpty = 23,
};

// Image kinds (GetClassImageIndex).
enum : int { ikObject = 0, ikCreateCommand = 1, ikEditCommand = 2, ikDropCommand = 3, ikListItem = 4 };

// The template with its first "%s" replaced by the argument and "%%" read as "%". Other "%"
// sequences stay as they are, so a translated template with other placeholders cannot fail.
QString FormatCaption(const QString& templ, const QString& argument);

// ---------------------------------------------------------------------------------------------------
// The framework object

// Object paths: the class and name parts of a level, the levels of one path, several paths.
inline constexpr QChar cPathNameSeparator = QChar(6);
inline constexpr QChar cPathLevelSeparator = QChar(7);
inline constexpr QChar cPathSeparator = QChar(13);

// The first level of an object path (only the path's first line counts): its class part, its
// name part (both empty when the level has no class part) and the path of the levels below it.
struct TVGPathLevel {
  QString ClassPart;
  QString NamePart;
  QString Rest;
};
TVGPathLevel SplitObjectPath(const QString& path);

// The class-level operations of TVGObject and its descendants.
class TVGObjectMeta {
 public:
  using TInstance = TVGObject;
  virtual ~TVGObjectMeta() = default;
  virtual const TClass* Info() const = 0;
  // The virtual constructor.
  virtual TVGObject* Create(TVGObject* parent) const = 0;
  TVGObjectClass Self() const { return TVGObjectClass(this); }

  virtual TVGObjectKeeperClass GetKeeperClass() const;
  virtual bool UseAddNewCaption() const;
  virtual TVGObjectClass GetUnionClass() const;
  // The localized text of a "lang" key; the default text here.
  virtual QString Localize(const QString& key, const QString& defaultText) const;
  // The display-properties type name, else the class name without a leading "T".
  virtual QString GetTypeName() const;
  virtual QString GetLocalizedTypeName() const;
  virtual int GetClassImageIndex(int kind) const;
  virtual TVGDisplayPropertiesClass GetDisplayPropertiesClass() const;
  virtual QString GetClassActionCaption(int kind) const;
  virtual bool UsesModalEditor() const { return false; }
  virtual TVGObjectClass GetOwnerClass() const { return {}; }
  virtual bool CanUseKeeper() const { return true; }
};

// Runs work inside the bracket of the target's BeginUpdate/EndUpdate, closing it also on errors;
// the work's error stays the one reported when closing the bracket raises too.
template <typename T, typename F>
void WithinUpdateOf(T& target, F&& work) {
  target.BeginUpdate();
  try {
    work();
  } catch (...) {
    try {
      target.EndUpdate();
    } catch (...) {
    }
    throw;
  }
  target.EndUpdate();
}

class TVGObject : public TCoreObject, public INamed, public ITreeNode, public IPropertyTextSource {
  VG_CLASS(TVGObject, TCoreObject)
 public:
  using TClassMethods = TVGObjectMeta;
  VG_CLASS_REF(TVGObject, TVGObjectClass)

 public:
  // The virtual constructor (through the class reference's Create).
  explicit TVGObject(TVGObject* parent = nullptr);
  ~TVGObject() override;

  // The class reference of the object.
  virtual TVGObjectClass GetObjectClass() const { return ClassRef(); }
  // The object's class's class-level operations.
  const TVGObjectMeta* ClassMethods() const { return GetObjectClass().Get(); }

  // Keepers
  virtual void SaveToKeeper(TVGObjectKeeper* keeper);
  virtual void LoadFromKeeper(TVGObjectKeeper* keeper);
  // A new keeper of the class's keeper class filled by SaveToKeeper; the caller owns it.
  std::unique_ptr<TVGObjectKeeper> CreateKeeper();
  // LoadFromKeeper when the keeper is assigned.
  virtual void RestoreFromKeeper(TVGObjectKeeper* keeper);

  virtual bool IsServerLevel() { return false; }

  // Names
  const QString& GetName() const { return FName; }
  QString GetObjectName() override { return FName; }
  // Nothing when IsSameName; otherwise NameChanging (which may change the new name),
  // BeforeNameChange, the new name (every list whose name index holds the object, owning it or
  // not, moves it to the new name), DoNameChanged, AfterNameChange.
  virtual void SetObjectName(const QString& value);
  virtual void NameChanging(QString& value);
  virtual void NameChanged() {}
  virtual bool HasNameChoices() { return false; }
  virtual void GetNameChoices(TWideStrings* strings);
  // Hooks around a rename; the name indexes follow the rename without them.
  virtual void BeforeNameChange() {}
  virtual void AfterNameChange() {}
  // As SetObjectName, but a name is the same only when spelled alike: the spelling a server
  // reports is taken also where the owner list ignores the difference (letter case).
  void SetObjectNameAsSpelled(const QString& value);
  // As the owner list compares names; exactly without one (and within SetObjectNameAsSpelled).
  virtual bool IsSameName(const QString& value);
  // Name equals text, case ignored.
  bool HasNameText(const QString& text) const;
  void DoNameChanged();
  virtual bool AllowsEmptyName() { return false; }
  // The first name choice, else the type name (blanks as "_") made unique in the owner list.
  virtual void AssignDefaultName();
  // A default name first, then a name made unique from the present one in the owner list, or in
  // the grandparent's list of this class when inGrandparent.
  void EnsureUniqueName(bool inGrandparent);
  void FillNameChoices(TWideStrings* strings);

  // Parents and owner list
  virtual TVGObject* GetParent();
  virtual void SetParent(TVGObject* value);
  virtual void ParentChanging(TVGObject* newParent);
  virtual void ParentChanged() {}
  virtual TVGObjectList* GetOwnerList() { return FOwnerList; }
  // The present owner list extracts the object first.
  void SetOwnerList(TVGObjectList* list);
  bool GetParentFromList() const { return FParentFromList; }
  void SetParentFromList(bool flag);
  // The parent given at creation, never taken from the owner list.
  virtual TVGObject* GetDirectParent() { return FParent; }
  virtual bool ParentInheritsFrom(const TClass* cls);
  virtual bool OwnerListInheritsFrom(const TClass* cls);
  virtual bool IsDescendantOf(TVGObject* object);
  // This object when its class inherits from cls, else the same question up the parents.
  TVGObject* FindSelfOrAncestor(const TClass* cls);
  // For an object list its parent, for any other object its owner list.
  virtual TVGObject* GetContainer();
  int GetIndexInOwnerList();
  void MoveToIndex(int index);
  void MoveUp();
  void MoveDown();

  // State
  bool IsVisible() override { return FVisible; }
  virtual void SetVisible(bool value) { FVisible = value; }
  bool GetSelected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; }
  bool GetPassesNameFilter() const { return FPassesNameFilter; }
  void SetPassesNameFilter(bool value) { FPassesNameFilter = value; }
  bool IsDestroying() const { return FDestroying; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  virtual bool IsUpdating();
  virtual bool IsDataReadOnly() { return false; }
  virtual bool IsDefinitionComplete() { return true; }
  virtual bool CheckRecommendations(QString& message);
  // The display-properties instance of the object (null when its class has none).
  TVGDisplayProperties* GetDisplayProperties();
  // Fires after every rename, with the object as sender.
  TMultiNotifier* GetChangeNotifier() { return &FChangeNotifier; }

  // Capabilities
  virtual bool CanRename() { return true; }
  virtual bool CanDuplicate() { return false; }
  virtual bool CanModify() { return false; }
  virtual bool CanExecute() { return false; }
  virtual bool CanEmpty() { return false; }
  virtual bool CanDrop() { return true; }
  virtual bool CanEdit() { return true; }
  virtual bool CanCopy() { return true; }
  virtual bool CanEnable() { return false; }

  // Texts
  QString GetPropertyText(const QString& propertyName, bool forDisplay) override;
  virtual void GetInfoText(QString& text);
  // The name, qualified by the parents' full names when includeParents is set or mode is 1.
  virtual QString GetFullName(int mode, bool includeParents);
  virtual QString GetFullCaption(int mode, bool includeParents);
  virtual QString GetQualifiedName() { return FName; }
  virtual QString GetDisplayName(int /*mode*/) { return FName; }
  QString GetCaption() override { return GetFullName(0, false); }
  // The class's caption, with the object's name quoted into the kinds that name it.
  virtual QString GetActionCaption(int kind);
  QString GetKindCaption() { return GetActionCaption(akLocalizedTypeName); }

  // Images
  int GetImageIndex() override;
  virtual int GetOwnerListImageIndex();
  // The class's image of the kind (0: its own image; 1, 2, 3: its create, edit, drop commands).
  static int ClassImageIndexOf(TVGObjectClass cls, int kind = ikObject);

  // Tree
  bool HasChildNodes() override { return false; }
  ITreeNode* GetChildNode(int index) override;

  // Copy and paste
  // From another TVGObject: the name, the parent when this object has none, the visibility.
  virtual void Assign(TObject* source);
  // A new instance of the object's own class under the parent, assigned from this object.
  virtual TVGObject* Clone(TVGObject* parent);
  virtual bool CanAcceptAnyOf(TVGLinkList* linkList);
  virtual void PasteObjects(TVGLinkList* /*links*/) {}
  // A copy placed under the target; the caller owns it. None here.
  virtual TVGObject* CopyTo(TVGObject* /*target*/, bool /*save*/) { return nullptr; }
  virtual TVGObject* PlaceObject(TVGObject* object, bool rename, int index);
  virtual bool CanPaste(const QString& className);

  // Object paths
  virtual QString GetPathClassName() { return ClassName(); }
  virtual QString GetPathName() { return GetFullName(0, false); }
  virtual QString GetObjectPath(bool onlySelected, bool onlyVisible);
  virtual TVGObject* FindByPath(const QString& path);

  // Child lists (not owned: the descendant that creates them frees them)
  const std::vector<TVGObjectList*>& GetChildLists() const { return FChildLists; }
  int GetChildListCount() const { return int(FChildLists.size()); }
  TVGObjectList* GetChildList(int index) const;
  void AddChildList(TVGObjectList* list);
  void InsertChildList(int index, TVGObjectList* list);
  void RemoveChildList(TVGObjectList* list);
  void RemoveChildListAt(int index);
  int IndexOfChildList(TVGObjectList* list) const;
  bool HasChildList(TVGObjectList* list) const { return IndexOfChildList(list) >= 0; }
  void MoveChildList(int currentIndex, int newIndex);
  void MoveChildListToEnd(TVGObjectList* list);
  virtual bool AreChildListsEmpty();
  // The first child list whose item class inherits from itemClass; else, when searchUnions, the
  // union of that item class.
  virtual TVGObjectList* FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions);
  TVGObjectList* FindChildListByClass(TVGObjectClass listClass, bool searchUnions);
  TVGObject* FindFirstChildItem(TVGObjectClass itemClass, bool visibleOnly, bool searchUnions);
  TVGObject* FindChild(const QString& name, TVGObjectClass itemClass, bool searchUnions);
  TVGObject* FindGrandChild(const QString& name1, TVGObjectClass itemClass1, const QString& name2,
                            TVGObjectClass itemClass2);
  TVGObject* FindChildByQualifiedName(const QString& name, TVGObjectClass itemClass);

  // Unions of the grandchild lists (all tables of all schemas ...)
  TUnionList* GetUnionList();
  void CollectUnions();

  // Name filter
  virtual int ApplyNameFilter(const QStringList* includeMasks, const QStringList* excludeMasks,
                              TVGClassList* classes);
  virtual void ClearNameFilter();

  // Listeners of the destruction, called last registered first before the destruction notifier.
  void AddDestroyListener(TObject* listener, const TNotifyEvent& event);
  void RemoveDestroyListener(TObject* listener);

  void BeforeDestruction() override;

 protected:
  // The type name with blanks as "_": the base of generated names.
  QString TypeNameForNames();

 private:
  friend class TVGObjectList;
  void ChildListDestroyed(TObject* sender);
  void DetachFromOwnerList() { FOwnerList = nullptr; }

  QString FName;
  TVGObjectList* FOwnerList = nullptr;
  // The lists whose name index holds the object, once per entry: a list that does not own the
  // object must learn of its renames and its destruction as well as the owner list.
  std::vector<TVGObjectList*> FNameIndexes;
  bool FParentFromList = false;
  std::unique_ptr<TVGDisplayProperties> FDisplayProperties;
  bool FDisplayPropertiesMade = false;
  std::vector<TVGObjectList*> FChildLists;
  std::unique_ptr<TUnionList> FUnions;
  bool FDestroying = false;
  bool FExactNameCheck = false;
  bool FVisible = true;
  bool FPassesNameFilter = true;
  TNotifyEventList FDestroyListeners;
  bool FSelected = false;
  int FUpdateCount = 0;
  TVGObject* FParent;
  TMultiNotifier FChangeNotifier;
};

// ---------------------------------------------------------------------------------------------------
// Class lists and link lists

enum TListAssignOp { laCopy, laAnd, laOr, laXor, laSrcUnique, laDestUnique };

// An ordered list of classes of TVGObject descendants.
class TVGClassList : public TObject {
  VG_CLASS(TVGClassList, TObject)
 public:
  TVGClassList() = default;
  TVGClassList(std::initializer_list<TVGObjectClass> classes);

  int Add(TVGObjectClass cls);
  void Insert(int index, TVGObjectClass cls);
  void Delete(int index);
  void Clear() { FClasses.clear(); }
  void Assign(const TVGClassList& source, TListAssignOp operation = laCopy);
  TVGObjectClass GetClass(int index) const;
  int GetCount() const { return int(FClasses.size()); }
  int IndexOf(TVGObjectClass cls) const;
  bool Contains(TVGObjectClass cls) const { return IndexOf(cls) >= 0; }
  // Some listed class is cls or an ancestor of it.
  bool ContainsClassOrAncestor(TVGObjectClass cls) const;
  // Some listed class inherits from cls.
  bool ContainsDescendantOf(TVGObjectClass cls) const;
  // The first class whose type name equals the name, case ignored.
  TVGObjectClass FindByTypeName(const QString& name) const;
  std::vector<TVGObjectClass> ToArray() const { return FClasses; }

 private:
  std::vector<TVGObjectClass> FClasses;
};

// Follows one object: the target becomes null when the object is destroyed.
class TVGObjectLink : public TObject {
  VG_CLASS(TVGObjectLink, TObject)
 public:
  explicit TVGObjectLink(TVGObject* target = nullptr);
  ~TVGObjectLink() override;
  TVGObject* GetObject() const { return FTarget; }
  void SetObject(TVGObject* object);

 protected:
  virtual void Link();
  virtual void Unlink();

 private:
  void TargetDestroyed(TObject* sender);
  TVGObject* FTarget = nullptr;
};

// A set of objects (for instance those being copied) with their distinct classes in order of
// first appearance. An object that is destroyed leaves the set; the classes stay.
class TVGLinkList : public TObject {
  VG_CLASS(TVGLinkList, TObject)
 public:
  TVGLinkList() = default;
  ~TVGLinkList() override;
  // Ignores null and objects already held.
  void Add(TVGObject* object);
  // Empties the objects; the classes stay.
  void Clear();
  TVGObject* GetObject(int index) const;
  int GetCount() const { return int(FObjects.size()); }
  const TVGClassList& GetClasses() const { return FClasses; }

 private:
  void ObjectDestroyed(TObject* sender);
  std::vector<TVGObject*> FObjects;
  TVGClassList FClasses;
};

// ---------------------------------------------------------------------------------------------------
// The object list

// Chooses items; a filter of text lists may also give an extra text for the item's line.
using TVGObjectFilter = std::function<bool(TVGObject* item)>;
using TVGObjectTextFilter = std::function<bool(TVGObject* item, QString& extra)>;

class TVGObjectList : public TVGObject, public IPropertyTextSourceList, public IOrderable {
 public:
  struct TClassMethods : TVGObject::TClassMethods {
    // Plural captions ("Drop Tables", "Reorder Tables..."); the object captions otherwise.
    QString GetClassActionCaption(int kind) const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool CanUseKeeper() const override { return false; }
    virtual TVGObjectComparerClass GetComparerClass() const;
    virtual int GetCollectionImageIndex() const { return GetClassImageIndex(ikListItem); }
  };
  VG_OBJECT(TVGObjectList, TVGObject)

 public:
  explicit TVGObjectList(TVGObject* parent = nullptr);
  ~TVGObjectList() override;
  void BeforeDestruction() override;

  // The list-class operations of a class reference (null when it is not a list class).
  static const TClassMethods* ListMethodsOf(TVGObjectClass cls);
  const TClassMethods* ListMethods() const;

  // Items
  TVGObject* GetItem(int index) override;
  virtual void SetItem(int index, TVGObject* object);
  int GetCount() override { return int(FItems.size()); }
  // Resizes the store: new places are null, dropped items leave as by Delete.
  virtual void SetCount(int count);
  virtual void SetOwnsItems(bool flag) { FOwnsItems = flag; }
  bool GetOwnsItems() const { return FOwnsItems; }
  virtual TVGObjectClass GetItemClass() { return FItemClass; }
  virtual void SetItemClass(TVGObjectClass cls);
  virtual TVGObjectClass GetListClass() { return GetObjectClass(); }
  virtual void SetListClass(TVGObjectClass) {}
  // 1 prefixes generated names with the parent's name and "_".
  virtual int GetNameGenerationKind() { return 0; }
  bool IsPositionSignificant() override { return false; }
  bool CanReorder() override { return IsPositionSignificant(); }
  virtual bool IsGridEditable() { return false; }
  virtual bool CanAcceptItems() { return true; }
  virtual bool IsUnion() { return false; }
  virtual bool IsNameIndexed() { return FNameIndexed; }
  // Switching the index off drops it; switching it back on (for a list made indexed) rebuilds it.
  void SetNameIndexed(bool flag);
  bool GetJoinsUnions() const { return FJoinsUnions; }
  void SetJoinsUnions(bool flag) { FJoinsUnions = flag; }

  // Raises for null; an owning list takes the item from its previous owner list.
  int Add(TVGObject* item);
  // Nothing for null.
  void Insert(int index, TVGObject* item);
  // Raises for null; frees the item when owning. Returns its former position.
  int Remove(TVGObject* item);
  virtual void Delete(int index);
  // Raises for null; the item leaves the list without being freed.
  virtual TVGObject* Extract(TVGObject* item);
  virtual void Exchange(int index1, int index2);
  void Move(int currentIndex, int newIndex) override;
  virtual void Clear();
  virtual void ClearWithoutFreeing();
  // A new instance of the item class (not added); null without item class.
  TVGObject* CreateItem(TVGObject* parent);
  TVGObject* AddNew();
  TVGObject* InsertNew(int index);
  TVGObject* GetFirst();
  TVGObject* GetFirstItem(bool visibleOnly);
  virtual int IndexOf(TVGObject* item);
  virtual int IndexOfName(const QString& name);
  TVGObject* FindByName(const QString& name) override;
  // How many items have the name, as the list compares names.
  int CountByName(const QString& name);
  TVGObject* FindByPathName(const QString& text);
  TVGObject* FindByQualifiedName(const QString& name);
  // The item of the level's name part, or the object the rest of the path leads to from it.
  TVGObject* FindPathLevel(const TVGPathLevel& level);
  bool AnyItem(const TVGObjectFilter& predicate);
  bool IsNameUnique(TVGObject* item);

  // Hooks
  virtual void ListChanged(TVGObject* /*item*/) {}
  virtual void ItemAdded(TVGObject* item) { IndexName(item); }
  virtual void ItemRemoved(TVGObject* item) { UnindexName(item); }
  virtual bool ItemHasPathName(TVGObject* item, const QString& text);

  // Names
  // Ordinal, case-sensitive: negative, 0, positive.
  virtual int CompareNames(const QString& a, const QString& b);
  void IndexName(TVGObject* item);
  void UnindexName(TVGObject* item);
  // base, else the item class's localized type name (blanks as "_"), followed by start as two
  // digits at least (nothing when negative), then by 01, 02 ... 99, 100 ... until no item has it.
  QString MakeUniqueName(const QString& base, int start);
  virtual QString GenerateUniqueName(const QString& base, int start, bool asIs);
  virtual QString GetNamesText();
  virtual int GetMaxNameLength(bool displayNames);
  void GetNames(TWideStrings* strings);
  void GetDisplayNames(TWideStrings* strings);
  virtual void FillStrings(TWideStrings* strings, bool withObjects, bool displayNames, int mode,
                           const TVGObjectFilter& filter, bool clearFirst, bool visibleOnly);
  virtual QString BuildNameList(bool displayNames, const QString& prefix, int minWidth, bool pad,
                                const QString& separator, const QString& middle,
                                const TVGObjectTextFilter& filter);
  // One padded line per accepted item, for the column lists of generated DDL.
  QString GetColumnListText(const TVGObjectTextFilter& filter);
  void CountVisibleAndFiltered(int& visible, int& filteredOut);
  int CountSelected();

  // Change notification
  virtual void BeginUpdate() { ++FListUpdateCount; }
  virtual void EndUpdate();
  bool IsListUpdating() const { return FListUpdateCount > 0; }
  void Changed();
  void NotifyChange(TVGObject* item);
  void AddChangeListener(TObject* listener, const TVGListChangeEvent& event);
  void RemoveChangeListener(TObject* listener);
  void AddItemClassListener(TObject* listener, const TNotifyEvent& event);
  void RemoveItemClassListener(TObject* listener);
  void NotifyItemClassChanged() { FItemClassListeners.Notify(); }

  // Sorting
  void Sort(TVGObjectComparer* comparer);
  void SortWith(TVGObjectComparerClass comparerClass);
  void SortByName();
  // Moves the range to the end of target, keeping its order; count -1 runs to the end.
  void MoveItemsTo(TVGObjectList* target, int start, int count);
  virtual std::unique_ptr<TVGReorderStrategy> CreateReorderStrategy();

  // Images and captions of the items
  virtual int GetItemImageIndex1();
  virtual int GetItemImageIndex2();
  virtual int GetItemImageIndex3();
  virtual QString GetItemActionCaption(int kind);

  // Templates
  QString GetNameTemplate(int kind) override;
  IPropertyTextSource* GetItemInterface(int index) override;
  QString ProcessTemplate(const QString& separator, bool forDisplay = false, int templateKind = 0);

  // IOrderable
  void GetItemName(int index, QString& name) override;
  int GetItemImageIndex(int index) override;

  // Overrides of the object
  QString GetObjectPath(bool onlySelected, bool onlyVisible) override;
  TVGObject* FindByPath(const QString& path) override;
  TVGObject* PlaceObject(TVGObject* object, bool rename, int index) override;
  bool CanPaste(const QString& className) override;
  bool CanAcceptAnyOf(TVGLinkList* linkList) override;
  void PasteObjects(TVGLinkList* links) override;
  QString GetFullName(int mode, bool includeParents) override;
  QString GetActionCaption(int kind) override;
  bool HasChildNodes() override { return true; }
  ITreeNode* GetChildNode(int index) override;
  void GetInfoText(QString& text) override;
  bool IsDataReadOnly() override { return false; }
  bool CanRename() override { return false; }
  TVGObject* GetContainer() override { return GetParent(); }
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  int ApplyNameFilter(const QStringList* includeMasks, const QStringList* excludeMasks,
                      TVGClassList* classes) override;
  void ClearNameFilter() override;
  void Assign(TObject* source) override;

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 protected:
  // The raw store, for descendants that keep other things in it (unions).
  std::vector<TVGObject*>& Store() { return FItems; }
  const std::vector<TVGObject*>& Store() const { return FItems; }
  bool IsListDestroying() const { return FListDestroying; }
  void CheckIndex(int index) const;

 private:
  friend class TVGObject;  // moves its entries around a rename
  struct TNameLess {
    TVGObjectList* List;
    bool operator()(const QString& a, const QString& b) const { return List->CompareNames(a, b) < 0; }
  };
  using TNameIndex = std::multimap<QString, TVGObject*, TNameLess>;

  void RebuildNameIndex();
  // Empties the index, telling every indexed item that it is no longer in it.
  void DropNameIndex();
  // Moves the item's entry from its old name to its present one.
  void RekeyName(TVGObject* item, const QString& oldName);
  // The item's entry, looked for under the name first; end() when the index lacks it.
  TNameIndex::iterator IndexEntryOf(TVGObject* item, const QString& name);
  // The items that the index holds under the name.
  std::pair<TNameIndex::iterator, TNameIndex::iterator> IndexedUnder(const QString& name);
  // Removes the item from the store without any notification; the position or -1.
  int TakeFromStore(TVGObject* item);
  void FreeItem(TVGObject* item);
  static void QuickSort(TVGObjectList* list, TVGObjectComparer* comparer, int left, int right);

  TVGObjectClass FItemClass;
  int FListUpdateCount = 0;
  bool FJoinsUnions = true;
  bool FNameIndexed = true;
  TNotifyEventList FItemClassListeners;
  std::unique_ptr<TNameIndex> FNameIndex;
  TVGListChangeEventList FChangeListeners;
  std::vector<TVGObject*> FItems;
  bool FOwnsItems = true;
  bool FListDestroying = false;
};

// Orders objects by name: as their list compares names, or case ignored without a list.
class TVGObjectComparer : public TObject {
  VG_CLASS(TVGObjectComparer, TObject)
 public:
  explicit TVGObjectComparer(TVGObjectList* list = nullptr) : FList(list) {}
  virtual int Compare(TVGObject* a, TVGObject* b);
  TVGObjectList* GetList() const { return FList; }

 private:
  TVGObjectList* FList;
};

// ---------------------------------------------------------------------------------------------------
// Unions

// A read-only concatenation of several lists of one kind (all tables of all schemas). Its store
// holds the member lists, not owned; it follows their changes and their destruction.
class TVGUnion : public TVGObjectList {
  VG_OBJECT(TVGUnion, TVGObjectList)
 public:
  explicit TVGUnion(TVGObject* parent = nullptr);
  ~TVGUnion() override;

  // The class of the member lists; the union's own class when none was set.
  TVGObjectClass GetListClass() override;
  void SetListClass(TVGObjectClass cls) override { FListClass = cls; }
  int GetCount() override;
  // The item at that position of the concatenation, in member order; null outside.
  TVGObject* GetItem(int index) override;
  void SetItem(int index, TVGObject* object) override;
  void SetCount(int) override {}
  void SetOwnsItems(bool) override {}
  void SetItemClass(TVGObjectClass) override {}
  TVGObjectClass GetItemClass() override;
  int GetImageIndex() override;
  QString GetActionCaption(int kind) override;
  int GetItemImageIndex1() override;
  int GetItemImageIndex2() override;
  int GetItemImageIndex3() override;
  bool CanAcceptItems() override;
  QString GetFullName(int mode, bool includeParents) override;
  void Clear() override;
  void Assign(TObject* source) override;
  bool IsUnion() override { return true; }
  bool IsNameIndexed() override { return false; }
  bool CanAcceptAnyOf(TVGLinkList*) override { return false; }
  int IndexOf(TVGObject* item) override;

  // Accepted when the list is assigned, of the list class and not yet a member.
  void AddMember(TVGObjectList* list);
  void RemoveMemberAt(int index);
  TVGObjectList* GetMemberList(int index);
  int GetMemberListCount() const;
  TVGObjectList* GetFirstMember();

 private:
  void Unwatch(TVGObjectList* list);
  void MemberDestroyed(TObject* sender);
  void MemberChanged(TVGObjectList* list, TVGObject* item);

  TVGObjectClass FListClass;
};

// The unions of one object, one per kind of grandchild list; frees its unions.
class TUnionList : public TObject {
  VG_CLASS(TUnionList, TObject)
 public:
  explicit TUnionList(TVGObject* parent);
  ~TUnionList() override;

  // Puts the list into the union of its kind, making the union when there is none.
  void AddList(TVGObjectList* list);
  void RemoveEmptyUnions();
  TVGUnion* FindByListClass(TVGObjectClass cls);
  TVGUnion* FindByItemClass(TVGObjectClass cls);
  TVGUnion* GetUnion(int index) const;
  int GetCount() const { return int(FUnions.size()); }
  TVGObjectClass GetUnionClass() const { return FUnionClass; }
  void SetUnionClass(TVGObjectClass cls) { FUnionClass = cls; }
  TVGObject* GetParent() const { return FParent; }

 private:
  TVGObject* FParent;
  TVGObjectClass FUnionClass;
  std::vector<TOwned<TVGUnion>> FUnions;
};

// ---------------------------------------------------------------------------------------------------
// Companions

// The name (base, else base itself when start is negative) followed by start as two digits at
// least, then by 01, 02 ... 99, 100 ... for as long as exists says the candidate is taken.
QString MakeUniqueNameWith(const QString& base, int start, const std::function<bool(const QString&)>& exists);

// A string list that generates unique names.
class TNameList : public TWideStringList {
  VG_CLASS(TNameList, TWideStringList)
 public:
  // As MakeUniqueName, with "Name" for an empty base and the list's own IndexOf as the test.
  QString GenerateUniqueName(const QString& base, int start);
  // A name already in the list is replaced by a generated one (True then); the name is added.
  bool AddUnique(QString& name);
};

// An ordered set of object lists that follows their destruction.
class TVGListCollection : public TObject {
  VG_CLASS(TVGListCollection, TObject)
 public:
  TVGListCollection() = default;
  ~TVGListCollection() override;
  void Add(TVGObjectList* list) { Insert(GetCount(), list); }
  void Insert(int index, TVGObjectList* list);
  void Remove(TVGObjectList* list);
  void Clear();
  int GetCount() const { return int(FLists.size()); }
  TVGObjectList* GetList(int index) const;
  int IndexOf(TVGObjectList* list) const;

 private:
  void ListDestroyed(TObject* sender);
  std::vector<TVGObjectList*> FLists;
};

// Recycles the objects of a list across a refresh: StashAll moves them into the buffer, and for
// every catalog row the caller sets the Name and takes an object, which is the old object of that
// name when there is one. The objects never taken are freed with the buffer.
class TVGListBuffer : public TObject {
  VG_CLASS(TVGListBuffer, TObject)
 public:
  explicit TVGListBuffer(TVGObjectList* list);
  ~TVGListBuffer() override;

  void StashAll();
  TVGObject* TakeObject();
  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  TVGObjectList* GetList() const { return FList; }
  // The buffer: a list of GetBufferListClass, not name-indexed, owning.
  TVGObjectList* GetBuffer();

  virtual TVGObjectClass GetBufferListClass() { return TVGObjectList::ClassRef(); }
  virtual TVGObject* FindRecyclable();
  virtual void PrepareObject(TVGObject* object);

 private:
  TVGObjectList* FList;
  TOwned<TVGObjectList> FBuffer;
  QString FName;
};
