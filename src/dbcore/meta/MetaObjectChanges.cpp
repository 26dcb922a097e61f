// Change tracking, saving and scripts of metadata objects.
//
// Editing an object never sends SQL at once: the setters record what changed (the change set and
// the change list), and saving turns the pending changes into one script (CREATE for a new object,
// DROP for a deleted one, RENAME and ALTER statements otherwise, or DROP and CREATE where the
// server cannot alter), runs it through the host and forgets the changes. Cancelling restores the
// loaded name and owner and reloads the object from the server.

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "ModifyList.h"
#include "StringProcs.h"
#include "uDataFields.h"
#include "uException.h"

namespace {

constexpr quint8 KindBit(int kind) {
  return quint8(1u << kind);
}

// Appends a part, trimmed of blank lines, one blank line after what is there; empty parts add
// nothing.
void AddPart(QString& text, const QString& part) {
  AppendParagraph(text, TrimBlankLines(part));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Recording

TModifyList* TMetaObject::CreateModifyList() {
  return new TModifyList();
}

TModifyList* TMetaObject::GetModifyList() {
  if (!FModifyList) FModifyList.reset(CreateModifyList());
  return FModifyList.get();
}

int TMetaObject::AddModification(int kind, const QString& name, int detail) {
  // Loads, saves, reverts, new and deleted objects record nothing: a new object's whole CREATE
  // script is built on save.
  if (GetState() != 0 || IsRefreshing()) return 0;
  if (!IsModified()) StoreOriginalState();
  FLastChangeKind = quint8(kind);
  if (kind >= 0 && kind <= 7) FChangeSet = quint8(FChangeSet | KindBit(kind));
  if (kind == ckProperty) return GetModifyList()->Add(kind, name, detail);
  return 0;
}

void TMetaObject::MarkModified(int kind) {
  AddModification(kind, QString(), mdChanged);
}

void TMetaObject::PropertyChanged(int detail) {
  AddModification(ckProperty, QString(), detail);
}

void TMetaObject::ParentPropertyChanged(int detail) {
  if (TMetaObject* parent = GetParentObject()) parent->PropertyChanged(detail);
}

void TMetaObject::AddScriptItem(const QString& sql) {
  FChangeSet = quint8(FChangeSet | KindBit(ckScript));
  GetModifyList()->Add(ckScript, sql, 0);
}

void TMetaObject::SetComment(const QString& value) {
  if (value == GetComment()) return;
  AddModification(ckProperty, GetName(), mdComment);
  SetCommentValue(value);
}

void TMetaObject::SetOwner(const QString& value) {
  if (value == GetOwner()) return;
  if (FLoadedOwner.isEmpty()) FLoadedOwner = GetOwner();
  AddModification(ckProperty, GetName(), mdOwner);
  SetOwnerValue(value);
}

void TMetaObject::StoreOriginalState() {
  FLoadedName = GetName();
  FLoadedOwner = GetOwner();
  KeepState();
}

void TMetaObject::KeepState() {
  if (UsesStateKeeper()) FKeptState = CreateKeeper();
}

// ---------------------------------------------------------------------------------------------------
// Queries

bool TMetaObject::IsModified() {
  return HasPendingChanges() || HasChangedChildren();
}

bool TMetaObject::HasPendingChanges() {
  return FChangeSet != 0 || IsDeleted() || IsNew() || GetProperties()->IsModified();
}

bool TMetaObject::HasOwnChanges() {
  return HasPendingChanges();
}

bool TMetaObject::HasChangedChildren() {
  for (int i = 0; i < GetChildListCount(); ++i)
    if (TMetaObjectList* list = GetChildMetaList(i); list && list->IsModified()) return true;
  return false;
}

bool TMetaObject::HasChangeDetail(int detail) {
  return FModifyList && FModifyList->HasDetail(detail);
}

bool TMetaObject::HasAnyChangeOf(std::initializer_list<int> details) {
  for (int detail : details)
    if (HasChangeDetail(detail)) return true;
  return false;
}

void TMetaObject::MarkChangesApplied(int detail) {
  if (FModifyList) FModifyList->MarkDetailHandled(detail);
}

bool TMetaObject::IsOnlyCommentChanged() {
  return FModifyList && FModifyList->Count() == 1 && FModifyList->GetModifyItem(0)->Detail == mdComment;
}

void TMetaObject::GetOwnerForScript(QString& owner) {
  owner = IsModified() && HasChangeDetail(mdOwner) ? FLoadedOwner : GetOwner();
}

bool TMetaObject::IsSavingExisting() {
  return IsSaving() && !IsNew();
}

bool TMetaObject::IsRecreatePending() {
  if (IsNew()) return false;
  return (RecreateOnRename() && GetName() != FLoadedName) || (NeedsRecreate() && IsModified());
}

bool TMetaObject::IsSavingInPlace() {
  return IsSavingExisting() && !IsRecreatePending();
}

bool TMetaObject::IsUnsafeRecreate() {
  return !UseTransaction() && IsRecreatePending();
}

// ---------------------------------------------------------------------------------------------------
// Clearing

void TMetaObject::ClearModifications(bool keep) {
  if (keep) return;
  if (FModifyList) FModifyList->Clear();
  FChangeSet = 0;
  SetDeleted(false);
  GetProperties()->ClearModified(false);
  for (int i = 0; i < GetChildListCount(); ++i)
    if (TMetaObjectList* list = GetChildMetaList(i)) list->ClearItemModifications();
}

void TMetaObject::ClearChangesKeepScript() {
  if (!(FChangeSet & KindBit(ckScript))) {
    ClearChanges();
    return;
  }
  FChangeSet = KindBit(ckScript);
  for (int i = FModifyList->Count() - 1; i >= 0; --i)
    if (FModifyList->GetKind(i) != ckScript) FModifyList->Delete(i);
}

void TMetaObject::ResetChangeState() {
  ClearChanges();
  SetNew(false);
  for (int i = 0; i < GetChildListCount(); ++i)
    if (TMetaObjectList* list = GetChildMetaList(i))
      for (int j = 0; j < list->GetCount(); ++j)
        if (TMetaObject* item = list->GetMetaItem(j)) item->ResetChangeState();
}

// ---------------------------------------------------------------------------------------------------
// Saving

bool TMetaObject::SaveChanges(bool refreshAfter) {
  if (!IsModified()) return true;
  IncludeState(osSaving);
  TDBACoreClassManager* manager = GetClassManager();
  bool doContinue = true;
  if (manager) {
    try {
      manager->DoBeforeSaveObject(this, doContinue);
    } catch (...) {
      ExcludeState(osSaving);
      throw;
    }
  }
  if (!doContinue) {
    ExcludeState(osSaving);
    return false;
  }
  const bool wasNew = IsNew();
  // Asked before the apply: a recreate may change what the answer would be afterwards.
  const bool keepOnFailure = FKeepChangesOnFailedSave && UseTransaction();
  try {
    ApplyChanges();
    // Children dropped by the save leave the model before the changes are cleared: clearing takes
    // their deleted flag, and they would stay listed as if they still existed.
    if (!wasNew) PurgeDeletedChildren();
    ClearModifications(false);
    if (wasNew) {
      ExcludeState(osNew);
      SetVisible(true);
    }
  } catch (...) {
    ExcludeState(osSaving);
    // The object shows the server's state again; the save's own error is the one to report, so
    // a failure of the reload does not replace it.
    if (!wasNew && !keepOnFailure) {
      try {
        CancelChanges();
      } catch (...) {
      }
    }
    throw;
  }
  ExcludeState(osSaving);
  if (manager) manager->DoAfterSaveObject(this);
  if (refreshAfter) RefreshObject(rfRows, TMetadataFilter());
  return true;
}

void TMetaObject::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  ExecuteDDL(script);
}

void TMetaObject::PurgeDeletedChildren() {
  for (int i = 0; i < GetChildListCount(); ++i)
    if (TMetaObjectList* list = GetChildMetaList(i)) list->PurgeDeleted();
}

void TMetaObject::ExecuteDDL(const QString& script) {
  THost* host = GetHost();
  if (!host) return;
  const bool useTransaction = UseTransaction();
  // A drop recreates nothing: a deleted object (one DropAndFree drops) has no definition to keep
  // or restore, whatever pending recreate its deletion looks like.
  const bool unsafe = !IsDeleted() && IsUnsafeRecreate();
  QString typeKeyword;
  if (unsafe) {
    GetTypeKeyword(kpGeneral, typeKeyword);
    // A recreate outside a transaction drops the object first; without the kept definition a
    // failure after the drop would lose the object for good, so it does not start.
    if (FConservedDefinition.trimmed().isEmpty())
      throw EDatabaseError(QStringLiteral("Unsafe recreating cannot be run because conserverd definition is "
                                          "empty.\r\n\r\nObject type: %1\r\nObject name: %2")
                               .arg(typeKeyword, FLoadedName));
  }
  try {
    host->ExecBatchText(script, useTransaction);
  } catch (const Exception& error) {
    if (!unsafe) throw;
    // The failed recreate may have dropped the object: it is created again as it was. When even
    // that fails, the object is gone from the server, and the error says so with the definition
    // that restores it.
    try {
      host->ExecBatchText(FConservedDefinition, useTransaction);
    } catch (const Exception& restoreError) {
      throw EDatabaseError(
          QStringLiteral(
              "%1\r\n\r\nThe %2 %3 could not be restored after the failed change and may be missing "
              "on the server: %4\r\n\r\nIts definition before the change:\r\n%5")
              .arg(error.Message(), typeKeyword, FLoadedName, restoreError.Message(), FConservedDefinition));
    }
    throw;
  }
}

void TMetaObject::CancelChanges() {
  IncludeState(osReverting);
  try {
    if (CanRename() && !FLoadedName.isEmpty()) SetObjectName(FLoadedName);
    if (GetOwner() != FLoadedOwner && !FLoadedOwner.isEmpty()) SetOwnerValue(FLoadedOwner);
    Refresh();
    // The reload clears the changes of a row it finds; an object the server no longer lists
    // keeps none either.
    ClearChanges();
  } catch (...) {
    ExcludeState(osReverting);
    throw;
  }
  ExcludeState(osReverting);
}

void TMetaObject::Drop(bool cascade, bool& done) {
  QString script;
  GetDropScript(script, cascade);
  done = !script.isEmpty();
  if (done) ExecuteDDL(script);
}

void TMetaObject::ConserveDefinitionNow() {
  FConservedDefinition.clear();
  if (ConserveDefinition()) GetCreateScript(FConservedDefinition);
}

// ---------------------------------------------------------------------------------------------------
// Scripts

void TMetaObject::GetApplyScript(QString& text) {
  text.clear();
  // The steps may take the rename out of the change set while they run.
  const quint8 changeSet = FChangeSet;
  try {
    QString part;
    if (IsNew()) {
      GetCreateScript(part);
      AddPart(text, part);
    } else if (IsDeleted()) {
      GetDropScript(part, false);
      AddPart(text, part);
    } else if (IsModified()) {
      if (CanRename() && IsRenamed()) {
        GetBeforeRenameScript(part);
        AddPart(text, part);
        GetRenameScript(part);
        AddPart(text, part);
        FChangeSet = quint8(FChangeSet & ~KindBit(ckRename));
        GetAfterRenameScript(part);
        AddPart(text, part);
      }
      if (IsModified()) {
        // A recreate on rename already holds the whole new definition.
        if (!RecreateOnRename() || GetName() == FLoadedName) {
          GetAlterScript(part);
          AddPart(text, part);
        }
        if (IncludeChildChanges())
          for (int i = 0; i < GetChildListCount(); ++i)
            if (TMetaObjectList* list = GetChildMetaList(i); list && list->IsModified()) {
              list->GetApplyScript(part);
              AddPart(text, part);
            }
      }
      if (FChangeSet & KindBit(ckScript))
        for (int i = 0; i < FModifyList->Count(); ++i)
          if (const TModifyItem* item = FModifyList->GetModifyItem(i); item->Detail == 0)
            AddPart(text, item->Text);
    }
  } catch (...) {
    FChangeSet = changeSet;
    throw;
  }
  FChangeSet = changeSet;
  text = TrimBlankLines(text);
}

void TMetaObject::GetCreateScript(QString& text) {
  FHasComment = false;
  GetDefinition(text);
  text = TrimBlankLines(text);
  QString part;
  if (HasOwner()) {
    GetCreateOwnerScript(part);
    AddPart(text, part);
  }
  if (SupportsComments()) {
    GetCommentScript(part);
    AddPart(text, part);
  }
}

void TMetaObject::GetDefinitionWithComments(QString& text) {
  GetDefinition(text);
  QString comments;
  GetCommentScript(comments);
  text = TrimBlankLines(TrimBlankLines(text) + QStringLiteral("\r\n\r\n") + comments);
}

void TMetaObject::GetAlterScript(QString& text) {
  if (NeedsRecreate()) {
    GetRecreateScript(text);
    return;
  }
  text.clear();
  if (!FModifyList) return;
  FModifyList->ClearHandled();
  for (int i = 0; i < FModifyList->Count(); ++i) {
    TModifyItem* item = FModifyList->GetModifyItem(i);
    if (item->Handled || item->Kind != ckProperty) continue;
    QString part;
    switch (item->Detail) {
      case mdComment:
        GetAlterCommentScript(part);
        // Every comment change gives the one statement of the present comment.
        FModifyList->MarkDetailHandled(mdComment);
        break;
      case mdOwner:
        GetAlterOwnerScript(part);
        FModifyList->MarkDetailHandled(mdOwner);
        break;
      default:
        GetAlterPropertyScript(item, part);
        break;
    }
    item->Handled = true;
    AddPart(text, part);
  }
}

void TMetaObject::GetAlterPropertyScript(TModifyItem*, QString& text) {
  text.clear();
}

void TMetaObject::GetRecreateScript(QString& text) {
  GetDropScript(text, false);
  text = TrimBlankLines(text);
  FChangeSet = quint8(FChangeSet & ~KindBit(ckRename));
  QString part;
  GetCreateScript(part);
  AddPart(text, part);
  if (RestoreGrantsOnRecreate()) {
    GetObjectGrantsScript(part);
    AddPart(text, part);
    GetGranteeGrantsScript(part);
    AddPart(text, part);
  }
}

void TMetaObject::GetRenameScript(QString& text) {
  text.clear();
  if (RecreateOnRename()) {
    GetRecreateScript(text);
    return;
  }
  if (TMetaDatabase* database = GetDatabase()) database->BuildRenameStatement(this, text);
}

void TMetaObject::GetBeforeRenameScript(QString& text) {
  text.clear();
}

void TMetaObject::GetAfterRenameScript(QString& text) {
  text.clear();
}

void TMetaObject::GetDropScript(QString& text, bool cascade) {
  text.clear();
  if (TMetaDatabase* database = GetDatabase()) database->BuildDropStatement(this, cascade, text);
}

void TMetaObject::GetDropIfExistsScript(QString& text, bool cascade) {
  text.clear();
  if (TMetaDatabase* database = GetDatabase()) database->BuildDropStatementAlt(this, cascade, text);
}

void TMetaObject::GetDropStatement(bool cascade, bool commentOut, QString& text, bool ifExists) {
  if (ifExists)
    GetDropIfExistsScript(text, cascade);
  else
    GetDropScript(text, cascade);
  if (!commentOut) return;
  const QString statement = TrimBlankLines(text);
  text.clear();
  if (TMetaDatabase* database = GetDatabase()) database->CommentOut(statement, text);
}

QString TMetaObject::GetCascadeClause(bool cascade) {
  return cascade && SupportsCascadeDrop() ? QStringLiteral(" CASCADE") : QString();
}

bool TMetaObject::SupportsCascadeDrop() {
  if (IsServerLevel()) return false;
  TMetaDatabase* database = GetDatabase();
  return database && database->SupportsCascadeDrop();
}

void TMetaObject::GetCommentStatement(QString& text) {
  text.clear();
  if (TMetaDatabase* database = GetDatabase()) database->BuildCommentStatement(this, text);
}

void TMetaObject::GetCommentScript(QString& text) {
  text.clear();
  if (SupportsComments() && !GetComment().isEmpty()) GetCommentStatement(text);
  if (HasChildComments())
    for (int i = 0; i < GetChildListCount(); ++i)
      if (TMetaObjectList* list = GetChildMetaList(i)) {
        QString part;
        list->GetCommentScript(part);
        AddPart(text, part);
      }
  text = TrimBlankLines(text);
}

void TMetaObject::GetAlterCommentScript(QString& text) {
  text.clear();
  // An emptied comment gives a statement too: it clears the comment on the server.
  if (SupportsComments()) GetCommentStatement(text);
}

void TMetaObject::GetOwnerStatement(QString& text) {
  text.clear();
  if (TMetaDatabase* database = GetDatabase()) database->BuildOwnerStatement(this, text);
}

void TMetaObject::GetAlterOwnerScript(QString& text) {
  text.clear();
  if (CanChangeOwner() && !GetOwner().isEmpty()) GetOwnerStatement(text);
}

void TMetaObject::GetCreateOwnerScript(QString& text) {
  text.clear();
  TMetaDatabase* database = GetDatabase();
  if (database && database->IsOwnerSetAfterCreate()) GetAlterOwnerScript(text);
}

void TMetaObject::GetObjectGrantsScript(QString& text) {
  text.clear();
  TPrivilegeSet privileges = 0;
  GetObjectPrivileges(privileges);
  if (privileges == 0) return;
  if (TMetaObjectList* grants = GetObjectGrants()) grants->GetDefinitionScript(text);
}

void TMetaObject::GetGranteeGrantsScript(QString& text) {
  text.clear();
  TPrivilegeSet privileges = 0;
  GetGranteePrivileges(privileges);
  if (privileges == 0) return;
  // A new object's grants exist only in memory so far.
  TMetaObjectList* grants = IsNew() ? FGranteeGrants.get() : GetGranteeGrants(GetDatabase());
  if (grants) grants->GetDefinitionScript(text);
}

// ---------------------------------------------------------------------------------------------------
// Grants

namespace {

// The list emptied, or made for the owner with the item class.
TMetaObjectList* FreshGrantsList(TOwned<TMetaObjectList>& list, TMetaObject* owner,
                                 TVGObjectClass itemClass) {
  if (list) {
    list->Clear();
  } else {
    list = MakeOwned<TMetaGrants>(owner);
    list->SetItemClass(itemClass);
  }
  return list.get();
}

}  // namespace

void TMetaObject::LoadObjectGrants(TMetaObjectList* list) {
  TMetaDatabase* database = GetDatabase();
  if (database && !IsNew()) database->FetchObjectGrants(this, list);
}

void TMetaObject::LoadGranteeGrants(TMetaDatabase* database, TMetaObjectList* list) {
  if (database && !IsNew()) database->FetchGranteeGrants(this, list);
}

TMetaObjectList* TMetaObject::GetObjectGrants() {
  TPrivilegeSet privileges = 0;
  GetObjectPrivileges(privileges);
  if (privileges == 0) return nullptr;
  TDBACoreClassManager* manager = GetClassManager();
  TMetaObjectList* list = FreshGrantsList(
      FObjectGrants, this, manager ? manager->ClassMethods()->GetGrantClass() : TMetaGrant::ClassRef());
  LoadObjectGrants(list);
  return list;
}

TMetaObjectList* TMetaObject::GetGranteeGrants(TMetaDatabase* database) {
  if (!IsGrantee()) return nullptr;
  TDBACoreClassManager* manager = GetClassManager();
  const TVGObjectClass itemClass =
      database && manager ? manager->ClassMethods()->GetGrantClass() : TMetaGrant::ClassRef();
  TMetaObjectList* list = FreshGrantsList(FGranteeGrants, this, itemClass);
  LoadGranteeGrants(database, list);
  return list;
}

bool TMetaObject::ConserveDefinition() {
  return !UseTransaction();
}

bool TMetaObject::UseTransaction() {
  THost* host = GetHost();
  return host && host->CanUseDDLTransaction();
}

void TMetaObject::GetDefinition(QString& text) {
  GetScriptGenerator()->GetText(text);
}

void TMetaObject::GetServerDefinition(QString& text) {
  text.clear();
  if (TMetaDatabase* database = GetDatabase()) database->GetServerDefinitionOf(this, text);
}

void TMetaObject::GetTypeKeyword(int, QString& text) {
  text.clear();
}
