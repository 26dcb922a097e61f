#pragma once
// The grants ON one object (table, view, routine ...): one row per possible grantee (users, groups,
// roles ...), grouped by the list the grantee comes from, one column per privilege the object
// takes. See TfrmCustomGrants for how edits reach the server. GUI thread only.

#include "fruCustomGrants.h"

class TfrmGrants : public TfrmCustomGrants {
  Q_OBJECT
 public:
  explicit TfrmGrants(QWidget* owner = nullptr);

  TMetaObject* GetGrantedObject() override { return FObject; }
  TMetaObject* GetGrantee() override;
  // The lists whose objects gave rows, in group order.
  const std::vector<TMetaObjectList*>& GetGranteeLists() const { return FGranteeLists; }

 protected:
  int FixedColumnCount() const override { return 1; }
  void LoadObject() override;
  void LoadGrants(TVGObject* focusToken) override;
  TVGObject* SaveFocus() override;
  TMetaGrant* FindRowGrant(QTreeWidgetItem* row) override;
  TMetaObject* GetRowGrantee(QTreeWidgetItem* row) override;
  TMetaObject* GetRowGrantedObject(QTreeWidgetItem* row) override { return row ? FObject : nullptr; }
  // Whether the candidate gets a row: shown by the environment and able to hold the object's
  // privileges.
  virtual bool AcceptsRowObject(TMetaObject* candidate, TMetaObject* object);

 private:
  std::vector<TMetaObjectList*> FGranteeLists;
};
