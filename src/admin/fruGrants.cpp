/*
 * Fills a tree with the possible grantees of one object and pairs each row with the grant that
 * grantee already holds, if there is one. LoadObject prepares the privilege columns, then
 * LoadGrants builds the rows from the database's grantee lists. A row's grantee is recovered from
 * the object attached to the row, so focus handling and grant lookup both go through GetRowObject.
 */
#include "fruGrants.h"

#include "MetaDatabase.h"
#include "VGMisc.h"
#include "uLocalizer.h"

#include <QHeaderView>
#include <QTreeWidget>

TfrmGrants::TfrmGrants(QWidget* owner) : TfrmCustomGrants(owner) {
  setObjectName(QStringLiteral("frmGrants"));
  grGrants->setColumnCount(1);
  grGrants->setHeaderLabels({LocalizeText(QStringLiteral("langGrantee"), QStringLiteral("Grantee"))});
  grGrants->setColumnWidth(0, 180);
}

TMetaObject* TfrmGrants::GetGrantee() {
  return GetRowGrantee(GetFocusedRow());
}

TMetaObject* TfrmGrants::GetRowGrantee(QTreeWidgetItem* row) {
  return dynamic_cast<TMetaObject*>(GetRowObject(row));
}

TVGObject* TfrmGrants::SaveFocus() {
  return GetRowObject(GetFocusedRow());
}

void TfrmGrants::LoadObject() {
  // Without a database a fixed set of modes stands in for the one the database would report.
  FGrantModes = FDatabase ? FDatabase->GetGrantModes() : 0b0011;
  SetActionVisibility();
  TMetaObject::TPrivilegeSet privileges = 0;
  FObject->GetObjectPrivileges(privileges);
  BuildPrivilegeColumns(privileges);
}

// The environment check applies only when environment information exists; the final word is the
// candidate's own answer for this object.
bool TfrmGrants::AcceptsRowObject(TMetaObject* candidate, TMetaObject* object) {
  if (!candidate) return false;
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo(); info && !info->IsObjectShown(candidate)) return false;
  return candidate->CanBeGrantedTo(object);
}

void TfrmGrants::LoadGrants(TVGObject* focusToken) {
  FillRows([&] {
    // FGrants has to be set before the loop, since FindRowGrant searches it for every row added.
    FGrants = FObject ? FObject->GetObjectGrants() : nullptr;
    FGranteeLists.clear();
    if (FDatabase && FObject) FDatabase->GetGranteeLists(-1, FGranteeLists);
    for (int i = 0; i < int(FGranteeLists.size()); ++i) {
      TMetaObjectList* list = FGranteeLists[size_t(i)];
      for (int j = 0; j < list->GetCount(); ++j) {
        auto* candidate = dynamic_cast<TMetaObject*>(list->GetItem(j));
        if (!AcceptsRowObject(candidate, FObject)) continue;
        // The group is requested only once a candidate has passed, so a list with no accepted
        // candidates asks for none.
        QTreeWidgetItem* group = GroupItem(i, list->GetCaption(), list->GetImageIndex());
        QTreeWidgetItem* row = AddRow(group, candidate, candidate->GetFullName(0, false), candidate->GetImageIndex());
        TMetaGrant* grant = FindRowGrant(row);
        FillRowCells(row, grant);
        if (grant) grant->StoreOriginalState();
      }
    }
    RestoreFocus(focusToken);
  });
}

TMetaGrant* TfrmGrants::FindRowGrant(QTreeWidgetItem* row) {
  auto* grants = dynamic_cast<TMetaGrants*>(FGrants);
  TMetaObject* grantee = GetRowGrantee(row);
  // Null means that the grantee holds no grant yet, or that the row carries no grantee.
  return grants && grantee ? grants->FindByGrantee(grantee) : nullptr;
}
