/*
 * Runs the life of an object editor dialog: load the object into the controls, then on closing
 * either write it back or undo. AssignObject prepares the object, takes the backup keeper and
 * fills the controls; each refresh then ends by setting the OK button from CanAccept. DoCloseQuery
 * is where everything is decided, using FBackupKeeper for the state at opening and FEditedKeeper
 * for the user's state. Descendants supply the steps through the virtual methods.
 */
#include "fuAddObject.h"

#include "VGObjects.h"
#include "uCommonFormManager.h"
#include "uException.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

namespace {

// Each "%s" in order takes the next value; a value's own "%s" is not filled again.
QString FillPlaceholders(const QString& text, const QStringList& values) {
  QString result;
  int from = 0;
  for (const QString& value : values) {
    const int at = text.indexOf(QStringLiteral("%s"), from);
    // Surplus values are dropped, and surplus placeholders stay in the text.
    if (at < 0) break;
    result += text.mid(from, at - from) + value;
    // Skips the two characters of the marker. In "The list already contains %s named %s." the
    // first is at 26, so the search goes on from 28, finds the second at 35, and the tail from 37
    // is ".".
    from = at + 2;
  }
  return result + text.mid(from);
}

}  // namespace

TfmAddObject::TfmAddObject(QWidget* owner, bool editing, TVGObject* object)
    : TfmOKDialog(owner), FInitialObject(object), FEditing(editing) {
  VG_ASSERT(object != nullptr, "fuAddObject: no object");
  setObjectName(QStringLiteral("fmAddObject"));
}

TfmAddObject::~TfmAddObject() = default;

TCommonFormManager* TfmAddObject::GetDialogFormManager() const {
  return FFormManager ? FFormManager : GetFormManager();
}

void TfmAddObject::Construct() {
  if (FConstructed) return;
  // Set before the work, so that a show event arriving during it does not start a second
  // construction.
  FConstructed = true;
  CreateControls();
  AssignObject(FInitialObject);
}

void TfmAddObject::showEvent(QShowEvent* event) {
  Construct();
  TfmOKDialog::showEvent(event);
}

TVGObjectList* TfmAddObject::GetOwnerList() {
  return FObject ? FObject->GetOwnerList() : nullptr;
}

TVGObject* TfmAddObject::GetOwnerObject() {
  TVGObjectList* list = GetOwnerList();
  return list ? list->GetParent() : nullptr;
}

void TfmAddObject::SetBackupKeeper(std::unique_ptr<TVGObjectKeeper> keeper) {
  FBackupKeeper = std::move(keeper);
}

void TfmAddObject::SetEditedKeeper(std::unique_ptr<TVGObjectKeeper> keeper) {
  FEditedKeeper = std::move(keeper);
}

void TfmAddObject::AssignObject(TVGObject* object) {
  FObject = object;
  if (!object) return;
  // The order matters: the backup made in InitForObject holds the prepared object, and the
  // controls load only after that.
  PrepareObject();
  InitForObject();
  ReloadControls();
}

void TfmAddObject::InitForObject() {
  if (NeedsObjectBackup()) SetBackupKeeper(FObject->CreateKeeper());
  RenewCaption();
}

QString TfmAddObject::GetObjectCaption() {
  if (!FObject) return QString();
  return FObject->GetActionCaption(akLocalizedTypeName) + u' ' +
         GetCurrentLocalizer()->LocalizeString(QStringLiteral("langEditor"), QStringLiteral("Editor"));
}

void TfmAddObject::RenewCaption() {
  SetFormCaption(GetObjectCaption());
}

void TfmAddObject::LoadFromObject() {
  FLoadedName = FObject ? FObject->GetObjectName() : QString();
}

void TfmAddObject::ReloadControls() {
  // The previous value is put back rather than false, so a reload nested in another load leaves
  // the flag set and its refresh is skipped until the outer one finishes.
  const bool loading = FLoading;
  FLoading = true;
  try {
    LoadFromObject();
  } catch (...) {
    FLoading = loading;
    throw;
  }
  FLoading = loading;
  RefreshControls();
}

void TfmAddObject::RefreshControls() {
  if (FLoading) return;
  UpdateControls();
  UpdatePreview();
  UpdateActions();
}

void TfmAddObject::UpdateActions() {
  EnableOK(CanAccept());
}

void TfmAddObject::RestoreAfterFailure() {
  // A new object is not rolled back; it simply keeps what SaveToObject wrote.
  if (!FEditing) return;
  if (NeedsObjectBackup()) {
    if (FEditedKeeper) FObject->RestoreFromKeeper(FEditedKeeper.get());
  } else {
    // Without a keeper only the name can be put back, to the one read at the last load;
    // PrepareObject then runs again on the object.
    FObject->SetObjectName(FLoadedName);
    PrepareObject();
  }
}

void TfmAddObject::DoCloseQuery(bool& canClose) {
  TfmOKDialog::DoCloseQuery(canClose);
  if (!canClose || !FObject) return;
  // Any result but OK counts as cancelling. Only an existing object with a backup is restored.
  if (GetModalResult() != mrOk) {
    if (FEditing && NeedsObjectBackup() && FBackupKeeper) FObject->RestoreFromKeeper(FBackupKeeper.get());
    return;
  }
  SaveToObject();
  if (NeedsObjectBackup() && FBackupKeeper) {
    // Re-based on the state the dialog started from, so that the object's change record holds
    // exactly what the user changed.
    SetEditedKeeper(FObject->CreateKeeper());
    FObject->RestoreFromKeeper(FBackupKeeper.get());
    FObject->LoadFromKeeper(FEditedKeeper.get());
  }
  try {
    if (ShouldApplyImmediately()) {
      // The name check below runs only for objects not applied here, and only when they have an
      // owner list.
      ApplyObject();
    } else if (TVGObjectList* list = GetOwnerList(); list && !list->IsNameUnique(FObject)) {
      const QString text = GetCurrentLocalizer()->LocalizeString(
          QStringLiteral("langListContainsObjectNamed"), QStringLiteral("The list already contains %s named %s."));
      // Caught just below, so a duplicate name is shown and handled the same way as a failed
      // apply.
      throw Exception(FillPlaceholders(text, {FObject->GetActionCaption(akLocalizedTypeName).toLower(),
                                              FObject->GetObjectName()}));
    }
  } catch (const Exception& error) {
    ShowExceptionMessage(&error);
    RestoreAfterFailure();
    canClose = false;
  }
}
