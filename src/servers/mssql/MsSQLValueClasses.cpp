/*
 * Holds the principal a module executes as in one integer, turns it into a name or an EXEC AS
 * clause on request, and supplies the states and captions of a job's notification level. Setting
 * by name resolves to an id and ends in SetPrincipalId, which records the change; loading and
 * assigning write the field directly. Names are looked up in the database's user list at each
 * call, so a name can vanish while the id stays.
 */
#include "MsSQLValueClasses.h"

#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "uLocalizer.h"

// ---------------------------------------------------------------------------------------------------
// TExecContextContainerProperties

TMetaObject* TExecContextContainerProperties::FindUser(int id) {
  TMetaDatabase* database = GetDatabase();
  TMetaObjectList* users = database ? database->GetUsers() : nullptr;
  return users ? users->FindByOID(id, false) : nullptr;
}

TMetaObject* TExecContextContainerProperties::FindUser(const QString& name) {
  TMetaDatabase* database = GetDatabase();
  TMetaObjectList* users = database ? database->GetUsers() : nullptr;
  return users ? users->FindObject(name) : nullptr;
}

void TExecContextContainerProperties::SetPrincipalId(int id) {
  if (id == FPrincipalId) return;
  MarkModified();
  FPrincipalId = id;
  RecordChange(1);
}

void TExecContextContainerProperties::SetPrincipalByName(const QString& name) {
  // DefaultId comes back both for CALLER and for a name that is no keyword, so the next test tells
  // them apart. With a user sales_reader whose OID is 7 the id becomes 7; with no such user it
  // stays DefaultId, and the earlier principal gives way to CALLER.
  int id = MsExecAsPrincipalId(name, DefaultId);
  if (id == DefaultId && name.compare(QStringLiteral("CALLER"), Qt::CaseInsensitive) != 0)
    if (TMetaObject* user = FindUser(name)) id = int(user->GetOID());
  SetPrincipalId(id);
}

QString TExecContextContainerProperties::GetPrincipalName() {
  // Ids from cMsExecAsOwner up to 0 are keywords and need no user list; any other id must belong
  // to a listed user.
  if (FPrincipalId <= 0 && FPrincipalId >= cMsExecAsOwner) return MsExecAsPrincipalName(FPrincipalId, {});
  TMetaObject* user = FindUser(FPrincipalId);
  return user ? user->GetName() : QString();
}

QString TExecContextContainerProperties::GetClause() {
  if (FPrincipalId == cMsExecAsCaller) return {};
  if (FPrincipalId < 0 && FPrincipalId >= cMsExecAsOwner) return MsExecAsClause(FPrincipalId, {});
  const QString user = GetPrincipalName();
  // A user the database no longer lists leaves the routine as it was rather than naming nobody.
  return user.isEmpty() ? QString() : MsExecAsClause(FPrincipalId, user);
}

void TExecContextContainerProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  // Written straight to the field, so loading records no change detail. An older server leaves the
  // field as it was.
  if (IsServerVersion(9, 0, 0, 0))
    FPrincipalId = MsRowInt(query, QStringLiteral("execute_as_principal_id"), DefaultId);
  FModified = false;
}

void TExecContextContainerProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TExecContextContainerProperties*>(source))
    FPrincipalId = other->FPrincipalId;
}

// ---------------------------------------------------------------------------------------------------
// TMsNotifyLevel

#define MS_STATE_CAPTION(Name, Key, Caption)                           \
  void Name::TClassMethods::GetCaption(QString& text) const {          \
    text = LocalizeText(QStringLiteral(Key), QStringLiteral(Caption)); \
  }
// Key and caption repeat those given to VG_OBJECT_STATE in the header, so keep the two places in
// step.
MS_STATE_CAPTION(TMsNeverNotifyLevelState, "langNotifyLevelNever", "Never")
MS_STATE_CAPTION(TMsOnSuccessNotifyLevelState, "langNotifyLevelOnSuccess", "When a job succeeds")
MS_STATE_CAPTION(TMsOnFailureNotifyLevelState, "langNotifyLevelOnFailure", "When the job fails")
MS_STATE_CAPTION(TMsAlwaysNotifyLevelState, "langNotifyLevelAlways", "Whenever the job completes")
#undef MS_STATE_CAPTION

void TMsNotifyLevel::FillStateClasses(TVGClassList& classes) {
  classes.Add(TMsNeverNotifyLevelState::ClassRef());
  classes.Add(TMsOnSuccessNotifyLevelState::ClassRef());
  classes.Add(TMsOnFailureNotifyLevelState::ClassRef());
  classes.Add(TMsAlwaysNotifyLevelState::ClassRef());
}
