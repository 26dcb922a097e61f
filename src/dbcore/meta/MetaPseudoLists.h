#pragma once
// Lists of the metadata tree that are not filled from a catalog query of their own.
//
// A pseudo list (TPseudoObjectList) shows objects that belong to other lists (the objects a user
// owns, the synonyms of an object): it does not own them, and an object that is destroyed leaves
// it. A list that makes wrapper entries of its own may own them instead (SetOwnsItems(true) in its
// constructor); it then follows its entries' lives itself.
//
// A membership list (TCustomMemberList) shows every candidate of a source list (all users, all
// roles) as a wrapper entry (TCustomMember) with a yes/no member flag; the catalog query of the
// list marks the members.
//
// Threads: as every metadata object, one thread at a time.

#include "MetaObject.h"

class TPseudoObjectList : public TMetaObjectList {
  VG_OBJECT(TPseudoObjectList, TMetaObjectList)
 public:
  explicit TPseudoObjectList(TVGObject* parent = nullptr);
  ~TPseudoObjectList() override;

  // Removes the item from the list without freeing it.
  virtual void OnItemDestroyed(TObject* item);
  // The list counts as refreshed when one of its items was.
  virtual void OnItemRefreshed(TObject* sender, int flags);

  bool CanPaste(const QString&) override { return false; }
  // True unless the owner is new.
  bool NeedsRefresh() override;
  void SetOwnsItems(bool flag) override;
  void ItemAdded(TVGObject* item) override;
  void ItemRemoved(TVGObject* item) override;

 private:
  // Listeners are kept only on items the list does not own.
  void Listen(TVGObject* item, bool on);
};

// A pseudo list whose refresh does nothing.
class TSilentPseudoObjectList : public TPseudoObjectList {
  VG_OBJECT(TSilentPseudoObjectList, TPseudoObjectList)
 public:
  using TPseudoObjectList::TPseudoObjectList;
  void ExecuteRefresh(TQueryInfoList*, int) override {}
};

// The objects the owner (a user) owns: every object of the server's lists, at any depth, that
// sits in its own list, has an owner, and whose owner name is the owner object's name.
class TOwnObjectList : public TPseudoObjectList {
  VG_OBJECT(TOwnObjectList, TPseudoObjectList)
 public:
  using TPseudoObjectList::TPseudoObjectList;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

// Runs the apply scripts of the modified parents of the items marked deleted, one per line, through
// the list's host (in a DDL transaction where the host allows one), then refreshes the owner lists
// of those items, also when the script fails (the failure reaches the caller).
void ApplyDeletions(TMetaObjectList* list);

// An entry that stands for another object. It answers from the wrapped object and falls back on
// its own answers when that object is gone.
class TCustomObjectWrapper : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    // TCustomObjectWrapperKeeper: the object's keeper with the wrapped object.
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TCustomObjectWrapper, TMetaObject)
 public:
  explicit TCustomObjectWrapper(TVGObject* parent = nullptr);
  ~TCustomObjectWrapper() override;

  virtual TMetaObject* GetWrappedObject();
  void SetWrappedObject(TMetaObject* object);

  QString GetObjectPath(bool onlySelected, bool onlyVisible) override;
  void GetCommentText(QString& text) override;
  void GetDefinition(QString& text) override;
  bool IsSystem() override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // The parent object exists and is not new.
  bool CanEdit() override;
  bool CanRename() override { return false; }
  bool HasOwner() override { return false; }
  bool HasChildComments() override { return false; }
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  std::unique_ptr<TVGObjectLink> FWrapped;
};

// One candidate of a membership list.
class TCustomMember : public TCustomObjectWrapper {
 public:
  struct TClassMethods : TCustomObjectWrapper::TClassMethods {
    bool KeepLoadOrder() const override { return false; }
  };
  VG_OBJECT(TCustomMember, TCustomObjectWrapper)
 public:
  using TCustomObjectWrapper::TCustomObjectWrapper;

  bool IsMember() const { return FIsMember; }
  bool WasMember() const { return FWasMember; }
  // When different: change detail 6 recorded, the flag stored, MembershipChanged.
  void SetIsMember(bool flag);
  bool IsMembershipChanged() const { return FIsMember != FWasMember; }
  virtual void MembershipChanged() {}
  virtual void ResetMembership();
  virtual void GetMembershipCaption(QString& text);
  // Finds the wrapped object in the source list when it has none: by OID where the list matches
  // by OID and the entry knows its OID, else by name. Then, unless updating or the parent object
  // is new, and when bound, the membership is reset.
  void Bind();

  // Void (removed after a refresh) when it wraps no object.
  bool IsVoid() override { return GetWrappedObject() == nullptr; }
  bool IsPredefined() override { return true; }
  // A row of the membership query marks a member.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Accept(TMetaObjectVisitor& visitor) override { visitor.VisitMembershipEntry(this); }

 protected:
  // The membership as read (from the catalog or from the owner's own model): no change recorded.
  void LoadIsMember(bool flag) { FIsMember = FWasMember = flag; }

 private:
  bool FIsMember = false;
  bool FWasMember = false;
};

class TCustomMemberList : public TMetaObjectList {
  VG_OBJECT(TCustomMemberList, TMetaObjectList)
 public:
  explicit TCustomMemberList(TVGObject* parent = nullptr);
  ~TCustomMemberList() override;

  // The candidates.
  virtual TMetaObjectList* GetSourceList() = 0;
  virtual bool IsMemberVisible(TMetaObject* object);
  // The owner is not new.
  virtual bool CanLoadMembership();
  // The database's ClassHasOID for the source list's item class.
  virtual bool MatchesByOID();

  TCustomMember* GetMember(int index) { return dynamic_cast<TCustomMember*>(GetItem(index)); }
  bool IsSubscribed() const { return FSubscribed; }
  bool CanPaste(const QString&) override { return false; }
  // Rebuilds the entries from the source list as it is now (so candidates added to or removed from
  // it show after the next refresh), then marks the members from the catalog.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  void Accept(TMetaObjectVisitor& visitor) override { visitor.VisitMembershipList(this); }

 private:
  void Subscribe();
  void Unsubscribe();
  void SourceDestroyed(TObject* sender);
  void RebuildEntries();
  bool FSubscribed = false;
  TMetaObjectList* FSource = nullptr;
};

// The recycling buffer of a membership list's rebuild: with the OID flag it finds reusable entries
// by OID instead of by name, and gives new entries the OID.
class TMetaListBuffer : public TVGListBuffer {
  VG_CLASS(TMetaListBuffer, TVGListBuffer)
 public:
  TMetaListBuffer(TVGObjectList* list, bool byOID) : TVGListBuffer(list), FByOID(byOID) {}
  qint64 OID = 0;
  TVGObject* FindRecyclable() override;
  void PrepareObject(TVGObject* object) override;

 private:
  bool FByOID;
};
