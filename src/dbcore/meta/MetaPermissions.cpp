/*
 * Holds a grantee's system privileges as checkable entries, turns a changed check into a GRANT or
 * REVOKE statement, and handles the masked password of a user. A refresh loads the entries from
 * the catalog and, if none came, fills the list from the offered privileges. An entry keeps its
 * present flag beside the one from the last StoreOriginalState, and the script for a change is
 * produced only while the two differ.
 */
#include "MetaPermissions.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "StringProcs.h"
#include "uLocalizer.h"

// ---------------------------------------------------------------------------------------------------
// TMetaPermission

TMetaPermission::TMetaPermission(TVGObject* parent) : TSimpleMetaObject(parent), FOptions(CreateOptions()) {}

TMetaPermission::~TMetaPermission() = default;

// An empty privilege name leaves the entry's own name as it was; GetGrantScript then falls back to
// that name.
void TMetaPermission::SetOptions(const TMetaPermissionOptions& options) {
  FOptions->Assign(options);
  if (!options.PrivilegeName.isEmpty()) SetObjectName(options.PrivilegeName);
}

bool TMetaPermission::IsGrantChanged() {
  return IsModified() && FGranted != FWasGranted;
}

void TMetaPermission::SetGranted(bool flag) {
  if (flag == FGranted) return;
  // Recorded before the flag is stored, while the entry still holds the old value. An equal flag
  // has returned above and records nothing.
  PropertyChanged(mdFieldFlags);
  FGranted = flag;
  GrantedChanged();
}

QString TMetaPermission::GetFullName(int, bool) {
  return FOptions->Caption;
}

// The text stays empty without a grantee. For an existing grantee being saved, a set check gives
// GRANT and a cleared one REVOKE; in other cases only a set check gives text. With the default
// templates, privilege CREATEROLE and grantee bob give GRANT CREATEROLE TO bob, plus the
// terminator.
void TMetaPermission::GetGrantScript(QString& text) {
  text.clear();
  TMetaObject* grantee = GetParentObject();
  const QString privilege = FOptions->PrivilegeName.isEmpty() ? GetName() : FOptions->PrivilegeName;
  if (grantee && grantee->IsSavingExisting()) {
    QString pattern;
    if (IsGranted())
      GetGrantTemplate(pattern);
    else
      GetRevokeTemplate(pattern);
    text = pattern.arg(privilege, grantee->GetDisplayName(0));
  } else if (IsGranted() && grantee) {
    QString pattern;
    GetGrantTemplate(pattern);
    text = pattern.arg(privilege, grantee->GetDisplayName(0));
  }
  if (text.isEmpty()) return;
  QString terminator = QStringLiteral(";");
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(terminator);
  AppendIfMissing(text, terminator);
}

void TMetaPermission::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail == mdFieldFlags && IsGrantChanged()) GetGrantScript(text);
}

void TMetaPermission::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  // Set directly, not through SetGranted, so this step records no change.
  FGranted = true;
}

void TMetaPermission::StoreOriginalState() {
  TSimpleMetaObject::StoreOriginalState();
  FWasGranted = FGranted;
}

void TMetaPermission::ResetRefreshTime(bool keep) {
  TSimpleMetaObject::ResetRefreshTime(keep);
  // A full reset drops the grant; LoadFromQuery sets it again only for a privilege that returns a
  // row, so one revoked on the server ends up cleared.
  if (!keep) FGranted = false;
}

void TMetaPermission::Assign(TObject* source) {
  TSimpleMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaPermission*>(source);
  if (!other || other == this) return;
  // Goes through SetGranted, so a copied flag that differs is recorded as a change.
  SetGranted(other->FGranted);
  FOptions->Assign(*other->FOptions);
}

// ---------------------------------------------------------------------------------------------------
// TMetaPermissions

TMetaPermissions::TMetaPermissions(TVGObject* parent) : TSimpleMetaObjectList(parent) {
  SetScopeOption(true);
  SetOptionBit1(false);
  SetNameIndexed(false);
  SetItemClass(TMetaPermission::ClassRef());
}

TMetaPermission* TMetaPermissions::AddPermission(const QString& caption, const QString& privilegeName) {
  auto* permission = dynamic_cast<TMetaPermission*>(AddNew());
  if (!permission) return nullptr;
  TMetaPermissionOptions options;
  options.Caption = caption;
  options.PrivilegeName = privilegeName;
  permission->SetOptions(options);
  // An offered privilege is no pending addition: with the new mark off and the current flag stored
  // as the original, IsGrantChanged stays false until the check is changed.
  permission->SetNew(false);
  permission->StoreOriginalState();
  return permission;
}

void TMetaPermissions::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TSimpleMetaObjectList::ExecuteRefresh(list, flags);
  if (GetCount() != 0) return;
  WithinUpdateOf(*this, [&] {
    Clear();
    FillPermissions();
  });
}

void TMetaPermissionsWithAutoFill::FillPermissions() {
  TMetaAvailablePermissions* available = GetAvailablePermissions();
  for (int i = 0; available && i < available->GetCount(); ++i) {
    TMetaPermissionInfo* info = available->GetInfo(i);
    if (!info) continue;
    auto* permission = dynamic_cast<TMetaPermission*>(AddNew());
    if (!permission) continue;
    // SetOptions copies the texts, so the entry does not depend on the info object's options
    // afterwards.
    permission->SetOptions(*info->GetOptions());
    permission->SetNew(false);
    permission->StoreOriginalState();
  }
}

// ---------------------------------------------------------------------------------------------------
// TMetaPermissionInfo and TMetaAvailablePermissions

TVGObjectClass TMetaPermissionInfo::TClassMethods::GetOwnerClass() const {
  return TMetaAvailablePermissions::ClassRef();
}

TMetaPermissionInfo::TMetaPermissionInfo(TVGObject* parent)
    : TSimpleMetaObject(parent), FOptions(CreateOptions()) {}

TMetaPermissionInfo::~TMetaPermissionInfo() = default;

TMetaAvailablePermissions::TMetaAvailablePermissions(TVGObject* parent) : TSimpleMetaObjectList(parent) {
  SetVisible(false);
  SetNameIndexed(false);
  SetItemClass(TMetaPermissionInfo::ClassRef());
}

TMetaPermissionInfo* TMetaAvailablePermissions::AddPermissionInfo(const QString& caption,
                                                                  const QString& privilegeName) {
  auto* info = dynamic_cast<TMetaPermissionInfo*>(AddNew());
  if (!info) return nullptr;
  info->GetOptions()->Caption = caption;
  info->GetOptions()->PrivilegeName = privilegeName;
  if (!privilegeName.isEmpty()) info->SetObjectName(privilegeName);
  info->SetNew(false);
  return info;
}

void TMetaAvailablePermissions::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TSimpleMetaObjectList::ExecuteRefresh(list, flags);
  if (GetCount() != 0) return;
  WithinUpdateOf(*this, [&] {
    Clear();
    FillAvailable();
  });
}

// ---------------------------------------------------------------------------------------------------
// TMetaPassword

void TMetaPassword::GetValue(QString& text) {
  // For an existing owner that is not being saved, the mask is returned even when no password text
  // is stored.
  if (IsOwnerNew() || IsOwnerSaving())
    text = TStringObjectProperty::GetValue();
  else
    text = Mask;
}

void TMetaPassword::GetCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langPassword"), QStringLiteral("Password"));
}

void TMetaPassword::GetConfirmCaption(QString& text) {
  QString caption;
  GetCaption(caption);
  text = QStringLiteral("%1 (%2)").arg(
      caption, LocalizeText(QStringLiteral("langAgain"), QStringLiteral("Again")).toLower());
}

bool TMetaPassword::IsEditable() {
  TMetaObject* owner = GetOwnerObject();
  return owner && !owner->IsPredefined() && !IsReadOnly();
}

bool TMetaPassword::IsModified() {
  const QString& value = TStringObjectProperty::GetValue();
  // The mask counts as unchanged because GetValue hands it out for display and it may be set back
  // unedited: an empty text and ****** give false, abc gives true.
  return !value.isEmpty() && value != Mask;
}

void TMetaPassword::LoadFromQuery(TEngQuery*, int) {
  // Drops any text entered earlier, so after a load IsModified is false.
  TStringObjectProperty::SetValue(QString());
}
