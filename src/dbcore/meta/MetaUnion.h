#pragma once
// The union of the same child lists of several metadata objects (all tables of all schemas): a
// union of lists that refreshes through its owner object with one catalog query per level, keeps
// refresh stamps of its own and tells listeners once when the outermost refresh ends.

#include "MetaObject.h"

class TMetaUnion : public TVGUnion, public IRefreshable, public IDatabaseProvider {
  VG_OBJECT(TMetaUnion, TVGUnion)
 public:
  explicit TMetaUnion(TVGObject* parent = nullptr);
  ~TMetaUnion() override;

  // The parent when it is a metadata object, else null.
  TMetaObject* GetOwnerObject();
  TMetaDatabase* GetDatabase() override;

  // --- Refresh
  // The owner refreshes its children of the union's item class (flags plus 16); nothing without a
  // metadata owner on the server. Stamps and events at the outermost level only.
  void Refresh(int flags, const TMetadataFilter& filter);
  void RefreshAll();
  void RefreshFull();
  void RefreshDefault();
  void BeginRefresh();
  void EndRefresh(int flags);
  bool IsRefreshing() const { return (FState & osRefreshing) != 0; }
  // True while a refresh with flag 1 or 2 runs (and during RefreshAll).
  bool IsRefreshingRows() const { return FRefreshingRows; }
  // Every member metadata list is refreshed / has its rows loaded.
  bool IsRefreshed();
  bool IsFullyRefreshed();
  qint64 GetRefreshStamp() const { return FRefreshStamp; }
  qint64 GetFullRefreshStamp() const { return FFullRefreshStamp; }
  void SetRefreshStamp(qint64 stamp) { FRefreshStamp = stamp; }
  // True: the full-refresh stamp is now. False: every member list forgets its stamps.
  void ResetRefreshState(bool setFullStamp);
  void AddRefreshListener(TObject* listener, const TRefreshEvent& event) {
    FOnRefreshed.Subscribe(listener, event);
  }
  void RemoveRefreshListener(TObject* listener) { FOnRefreshed.Unsubscribe(listener); }
  void AddChildrenRefreshListener(TObject* listener, const TRefreshEvent& event) {
    FOnChildrenRefreshed.Subscribe(listener, event);
  }
  void RemoveChildrenRefreshListener(TObject* listener) { FOnChildrenRefreshed.Unsubscribe(listener); }

  // The apply scripts of the modified owners of the member lists, run as one DDL script through
  // the database; then a refresh (flags 9). Nothing runs when nothing is modified.
  void ApplyChanges();
  // The first object with the OID in the member lists, in member order.
  TMetaObject* FindByOID(qint64 oid);

  int CompareNames(const QString& a, const QString& b) override;
  bool CanDuplicate() override { return false; }

  // --- IRefreshable
  bool RefreshableIsRefreshed() override { return IsFullyRefreshed(); }
  bool RefreshableIsFullyLoaded() override { return IsFullyRefreshed(); }
  bool RefreshableIsFullyRefreshed() override { return IsRefreshed(); }
  bool RefreshableIsRefreshing() override { return IsRefreshing(); }
  void RefreshableRefresh(int flags, const TMetadataFilter& filter) override { Refresh(flags, filter); }
  void RefreshableRefreshChildRows() override { RefreshFull(); }
  void RefreshableRefreshDefault() override { RefreshDefault(); }
  void RefreshableRefreshFully() override { RefreshFull(); }
  void RefreshableRefreshChildObjects() override { RefreshAll(); }

 private:
  bool FRefreshingRows = false;
  qint64 FRefreshStamp = 0;
  qint64 FFullRefreshStamp = 0;
  quint8 FState = 0;
  TRefreshEventList FOnRefreshed{this};
  TRefreshEventList FOnChildrenRefreshed{this};
  int FRefreshLevel = 0;
};

// Stamps the metadata unions of the object as refreshed by a load with the flags: flag 1 sets the
// full-refresh stamp, flags 1 or 2 the refresh stamp.
void StampMetaUnions(TVGObject* object, int flags);
