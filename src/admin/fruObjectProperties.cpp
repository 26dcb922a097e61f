/*
 * Edits the properties common to metadata objects in a grid: name, owner, comment, OID, published
 * properties and, where the object supports one, a password. Rows are first set up for the
 * object's abilities, then filled, then made editable or hidden, and written back by
 * SaveProperties; when SkipCommonProperties holds, the name, owner and comment rows instead write
 * to the object as soon as they are edited. FSecureObject, found when the editors are created, is
 * shared by the password methods. The second half lends tree controls to pop-up rows: the frame
 * keeps the control, and a host widget borrows it while the pop-up exists.
 */
#include "fruObjectProperties.h"

#include "fruCheckProperties.h"
#include "fruProcessProperties.h"

#include "DBACoreClassManager.h"
#include "DBACoreDictionary.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "CustomObjectProperties.h"
#include "DbaGuiUtils.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaPermissions.h"
#include "MetaServer.h"
#include "cxMetaObjectTreeList.h"
#include "cxTypeTreeList.h"
#include "fruDataTypeEditor.h"
#include "fruFieldProperties.h"
#include "fruForeignKeyProperties.h"
#include "fruIndexProperties.h"
#include "duStyles.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QVBoxLayout>

namespace {

constexpr int kGeneralImage = 103;
// The starting width; FitRowHeaderWidth widens the header from here but never goes below it.
constexpr int kRowHeaderWidth = 122;
constexpr int kCommentRowHeight = 36;

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

// Null when the current form manager is of another type, so callers check the result before use.
TDBAFormManager* DBAFormManager() {
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

TDBACoreDictionary* CurrentDictionary() {
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  return manager ? manager->GetDictionary() : nullptr;
}


// Holds a control the frame keeps while a pop-up shows it, and gives it back when the pop-up goes;
// the pop-up hiding is the row's close-up.
class TPopupHost : public QWidget {
 public:
  // Moves the control out of its home and into the pop-up. The filter is set on the pop-up because
  // its hiding is the only sign of a close-up used here.
  TPopupHost(QWidget* popup, QWidget* control, QWidget* home, TcxPopupEdit* edit,
             std::function<void(TcxPopupEdit*)> onCloseUp)
      : QWidget(popup), FControl(control), FHome(home), FEdit(edit), FOnCloseUp(std::move(onCloseUp)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    control->setParent(this);
    layout->addWidget(control);
    control->show();
    popup->installEventFilter(this);
  }
  // Qt deletes child widgets with their parent, so the control has to move home before this host
  // is gone, or the next pop-up would have nothing to show. If either the control or its home has
  // been destroyed already, the guarded pointers are null and nothing is moved.
  ~TPopupHost() override {
    if (FControl && FHome) {
      FControl->hide();
      FControl->setParent(FHome);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Without the control (its frame is going) there is nothing to close up.
    if (watched == parentWidget() && event->type() == QEvent::Hide && FOnCloseUp && FEdit && FControl &&
        !FClosing) {
      // The handler may itself cause the pop-up to hide; the flag keeps that from reporting a
      // second close-up.
      FClosing = true;
      FOnCloseUp(FEdit);
      FClosing = false;
    }
    // The filter only watches: the pop-up still handles its own events.
    return false;
  }

 private:
  // Control, home and edit can each be destroyed while the pop-up exists, so they are held by
  // pointers that turn null by themselves.
  QPointer<QWidget> FControl;
  QPointer<QWidget> FHome;
  QPointer<TcxPopupEdit> FEdit;
  std::function<void(TcxPopupEdit*)> FOnCloseUp;
  bool FClosing = false;
};

}  // namespace

// Looks at the object itself first and then at its properties in order, returning the first that
// implements ISecureObject. The result points into the object, so it must not be kept longer than
// the object lives.
ISecureObject* FindSecureObject(TVGObject* object) {
  if (!object) return nullptr;
  if (auto* secure = dynamic_cast<ISecureObject*>(object)) return secure;
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta) return nullptr;
  TCustomMetaObjectProperties* bag = meta->GetProperties();
  for (int i = 0; bag && i < bag->GetPropertyCount(); ++i)
    if (auto* secure = dynamic_cast<ISecureObject*>(bag->GetProperty(i))) return secure;
  return nullptr;
}

// Refreshes a list only when it looks untouched: its owner exists and is not new, it holds no
// items and it has not been refreshed. The last check keeps a list that is really empty from being
// read again on each call.
void LoadListIfNeeded(TVGObjectList* list) {
  auto* items = dynamic_cast<TMetaObjectList*>(list);
  auto* owner = items ? dynamic_cast<TMetaObject*>(items->GetParent()) : nullptr;
  if (items && owner && !owner->IsNew() && items->GetCount() == 0 && !items->IsRefreshed())
    items->Refresh(rfRows, TMetadataFilter());
}

// Adds the character codes to 256, so "ab" gives 256 + 97 + 98 = 451. Even an empty name gives
// 256, which keeps these tags above 255, the limit that IsPublishedPropertyRow tests.
int PublishedPropertyRowTag(const QString& name) {
  int sum = 0;
  for (QChar c : name) sum += c.unicode();
  return 256 + sum;
}

// Creates the rows that do not depend on an object. SetupRows and UpdateEditableRows later adapt
// them to the object's kind, so their visibility here is only a starting state.
TfrmObjectProperties::TfrmObjectProperties(QWidget* owner) : TfrmGridObjectProperties(owner) {
  setObjectName(QStringLiteral("frmObjectProperties"));
  vgProperties->SetRowHeaderWidth(kRowHeaderWidth);
  vcGeneral = vgProperties->AddCategory(Localized("langCommon", "Common"));
  vcGeneral->SetImageIndex(kGeneralImage);
  vrName = vgProperties->AddEditorRow(Localized("langName", "Name"), TcxEditorKind::Text, vcGeneral);
  vrOwner = vgProperties->AddEditorRow(Localized("langOwner", "Owner"), TcxEditorKind::Combo, vcGeneral);
  vrOwner->Properties()->DropDownListStyle = true;
  vrComment = vgProperties->AddEditorRow(Localized("langComment", "Comment"), TcxEditorKind::Memo, vcGeneral);
  vrComment->setSizeHint(1, QSize(-1, kCommentRowHeight));
  vrOid = vgProperties->AddEditorRow(QStringLiteral("OID"), TcxEditorKind::Text, vcGeneral);
  vrIsSystem = vgProperties->AddEditorRow(Localized("langIsSystem", "Is System"), TcxEditorKind::Check, vcGeneral);
  vrIsSystem->SetVisible(false);
  vcAdditional = vgProperties->AddCategory(Localized("langAdditional", "Additional"));
  vcAuthentication = vgProperties->AddCategory(Localized("langAuthentication", "Authentication"));
  vrPassword =
      vgProperties->AddEditorRow(Localized("langPassword", "Password"), TcxEditorKind::ButtonEdit, vcAuthentication);
  vrPasswordConfirmation = vgProperties->AddEditorRow(Localized("langPasswordAgain", "Password (again)"),
                                                      TcxEditorKind::Text, vcAuthentication);
  vcAuthentication->SetVisible(false);
  BindRowChanges();
  // Assigned after BindRowChanges so that CommentChanged is the handler left in place; it compares
  // with the stored text before it marks the frame modified.
  vrComment->Properties()->OnChange = [this] { CommentChanged(); };
  // These three handlers act only when SkipCommonProperties holds; otherwise the values wait in
  // the grid for SaveProperties.
  vrName->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrNameEditPropertiesEditValueChanged(); };
  vrOwner->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrOwnerEditPropertiesEditValueChanged(); };
  vrComment->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrCommentEditPropertiesEditValueChanged();
  };
}

TfrmObjectProperties::~TfrmObjectProperties() {
  // The lent controls go before the grid, whose open pop-up would otherwise hand them back to a
  // frame that is going.
  vgProperties->DetachHandlers();
  // Entries are guarded pointers, so a control destroyed earlier is null here and deleting it does
  // nothing. Deleting a control that is still on loan also clears the host's pointer, and the host
  // then has nothing to give back or to close up.
  for (const QPointer<QWidget>& control : FPopupControls) delete control.data();
  FPopupControls.clear();
  FSecureObject = nullptr;
}

// ---- queries ----

TMetaObject* TfrmObjectProperties::GetMetaObject() const {
  return dynamic_cast<TMetaObject*>(GetObject());
}

TMetaDatabase* TfrmObjectProperties::GetDatabase() const {
  TMetaObject* object = GetMetaObject();
  return object ? object->GetDatabase() : nullptr;
}

void TfrmObjectProperties::SetMetaObject(TMetaObject* object) {
  SetObject(object);
}

// False without an object, so the absence of an object counts as an existing one in the password
// checks.
bool TfrmObjectProperties::IsNewObject() {
  TMetaObject* object = GetMetaObject();
  return object && object->IsNew();
}

// A behaviour manager for the object has the final word; the object's own answer is used only when
// there is none.
bool TfrmObjectProperties::CanRenameObject() {
  TVGObject* object = GetObject();
  if (!object) return false;
  if (TCommonFormManager* manager = GetFormManager())
    if (TBehaviourManager* behaviour = manager->GetBehaviourManager(object)) return behaviour->CanRenameObject(object);
  return object->CanRename();
}

// Depends on FSecureObject, which is set by CreateEditors and reset by ClearEditors, so outside
// that span the answer is false.
bool TfrmObjectProperties::SupportsPassword() {
  return FSecureObject && FSecureObject->SecureIsEditable();
}

bool TfrmObjectProperties::IsPasswordEmpty() {
  return !RowHasValue(vrPassword);
}

// Checks new objects with a password only; the others pass at once. "abc" against "abd" fails, and
// two empty rows pass only if the object allows an empty password.
bool TfrmObjectProperties::IsPasswordConfirmed() {
  if (!IsNewObject() || !SupportsPassword()) return true;
  if (IsPasswordEmpty() && !FSecureObject->SecureAllowsEmptyPassword()) return false;
  return GetRowValue(vrPassword).toString() == GetRowValue(vrPasswordConfirmation).toString();
}

// An existing password is changed through the form manager, not through the grid. Nothing happens
// when the secure object is no TMetaPassword.
void TfrmObjectProperties::PasswordButtonClick() {
  if (!SupportsPassword()) return;
  TDBAFormManager* manager = DBAFormManager();
  auto* password = dynamic_cast<TMetaPassword*>(FSecureObject);
  if (manager && password) manager->ChangePassword(password);
}

// Looks for a visible, editable row other than the name; read-only rows such as the OID do not
// count.
bool TfrmObjectProperties::HasOnlyNameRow() {
  if (!HasVisibleRows()) return true;
  for (TcxEditorRow* row : vgProperties->EditorRows()) {
    if (!row->IsVisible() || !row->GetEditing() || row == vrName) continue;
    bool shown = true;
    // A row inside a hidden category is not hidden itself, so its parents are checked up to the
    // top.
    for (QTreeWidgetItem* parent = row->parent(); parent && shown; parent = parent->parent())
      shown = !parent->isHidden();
    if (shown) return false;
  }
  return true;
}

// Only the two general categories are looked at; the authentication rows have no influence on the
// answer.
bool TfrmObjectProperties::HasVisibleRows() {
  const auto anyVisible = [](TcxCategoryRow* category) {
    for (int i = 0; i < category->childCount(); ++i)
      if (!category->child(i)->isHidden()) return true;
    return false;
  };
  return anyVisible(vcGeneral) || anyVisible(vcAdditional);
}

bool TfrmObjectProperties::IsPublishedPropertyRow(const TcxEditorRow* row) {
  return GetEditorRowTag(row) > 255;
}

// ---- editors ----

void TfrmObjectProperties::CreateEditors() {
  TfrmGridObjectProperties::CreateEditors();
  // The password methods work on this pointer, so it is looked up anew for each object the editors
  // are created for.
  FSecureObject = FindSecureObject(GetObject());
}

void TfrmObjectProperties::ClearEditors() {
  // Reset before the base clears the editors, so that nothing called from there can reach the
  // secure object of the previous object.
  FSecureObject = nullptr;
  TfrmGridObjectProperties::ClearEditors();
}

void TfrmObjectProperties::InitializeForObject() {
  TfrmGridObjectProperties::InitializeForObject();
  if (GetObject()) SetupRows();
}

// The dictionary supplies the server's own terms for these rows. Without a database or a
// dictionary the localized captions from the constructor remain.
void TfrmObjectProperties::ApplyDictionaryCaptions() {
  TDBACoreDictionary* dictionary = CurrentDictionary();
  if (!GetDatabase() || !dictionary) return;
  QString text;
  dictionary->GetIDTerm(text);
  vrOid->SetCaption(text);
  dictionary->GetOwnerTerm(text);
  vrOwner->SetCaption(text);
  dictionary->GetCommentTerm(text);
  vrComment->SetCaption(text);
}

void TfrmObjectProperties::SetupRows() {
  TMetaObject* object = GetMetaObject();
  if (!object) return;
  ApplyDictionaryCaptions();
  // With namespaces in the database, the owner is shown only if schemas are separate from users;
  // without them, having an owner is enough.
  TMetaDatabase* database = GetDatabase();
  if (database && database->HasNameSpaces())
    vrOwner->SetVisible(object->HasOwner() && database->HasSeparateSchemas());
  else
    vrOwner->SetVisible(object->HasOwner());
  // The list of users is needed only when the owner can actually be chosen.
  if (vrOwner->IsVisible() && object->CanChangeOwner()) FillOwnerRow();
  vcAdditional->SetCaption(object->ClassMethods()->GetClassActionCaption(akLocalizedTypeName));
  // A new object is not in the catalog yet, so its OID row stays hidden.
  vrOid->SetVisible(object->HasOID() && !object->IsNew());
  AddPublishedPropertyRows();
  SetupNameRow();
  SetupPasswordRows();
}

// Offers a list when the object brings its own name choices and a plain text line otherwise. The
// handlers are set again in both branches, on the properties that SetEditorKind returns for the
// new editor.
void TfrmObjectProperties::SetupNameRow() {
  TVGObject* object = GetObject();
  if (object && object->HasNameChoices()) {
    TcxEditProperties* p = vrName->SetEditorKind(TcxEditorKind::Combo);
    p->OnChange = [this] { DoModified(); };
    p->OnEditValueChanged = [this](TcxEditorRow*) { vrNameEditPropertiesEditValueChanged(); };
    FillComboRow(
        vrName, false, [object](TWideStrings* items) { object->FillNameChoices(items); }, QString(), QString(),
        false);
    return;
  }
  TcxEditProperties* p = vrName->SetEditorKind(TcxEditorKind::Text);
  p->OnChange = [this] { DoModified(); };
  p->OnEditValueChanged = [this](TcxEditorRow*) { vrNameEditPropertiesEditValueChanged(); };
  // A new object's name follows the profile's letter case as it is typed.
  p->TextCharCase = GetNewObjectNameCharCase(object);
}

// A new object gets two hidden-echo text lines to type into. An existing one gets a button line
// that opens the password change.
void TfrmObjectProperties::SetupPasswordRows() {
  if (IsNewObject()) {
    for (TcxEditorRow* row : {vrPassword, vrPasswordConfirmation}) {
      TcxEditProperties* p = row->SetEditorKind(TcxEditorKind::Text);
      p->PasswordEcho = true;
      p->OnChange = [this] { DoModified(); };
    }
    return;
  }
  TcxEditProperties* p = vrPassword->SetEditorKind(TcxEditorKind::ButtonEdit);
  p->ReadOnlyText = true;
  p->OnButtonClick = [this](TcxEditorRow*) { PasswordButtonClick(); };
  // This invitation is the row's value, not a password. SaveProperties sends the row to the secure
  // object for new objects only, so the text is not written as a password.
  vrPassword->SetValue(Localized("langChangePasswordInvitation",
                                 "Click here and press the button to change the password."));
  SetReadOnlyRowContentStyle(vrPassword);
}

// Offers the database's users, passed through FilterOwner. Without a user list the row keeps what
// it has.
void TfrmObjectProperties::FillOwnerRow() {
  TMetaDatabase* database = GetDatabase();
  if (!database || !database->GetUsers()) return;
  FillObjectListRow(vrOwner, database->GetUsers(), true, IsNewObject(), QString(), QString(), false, false,
                    [this](TVGObject* object, bool& accept) { FilterOwner(object, accept); });
}

// Rejects entries that are no users as well as users who may not own this particular object.
void TfrmObjectProperties::FilterOwner(TVGObject* object, bool& accept) {
  auto* user = dynamic_cast<TMetaCommonUser*>(object);
  accept = user && user->CanOwn(GetMetaObject());
}

void TfrmObjectProperties::AddPublishedPropertyRows() {
  // Rows of the previous run go first; otherwise each setup would add the published properties
  // once more.
  for (TcxEditorRow* row : vgProperties->EditorRows())
    if (IsPublishedPropertyRow(row)) vgProperties->DeleteRow(row);
  TMetaObject* object = GetMetaObject();
  if (!ShowPublishedProperties() || !object || object->IsNew()) return;
  TCustomMetaObjectProperties* bag = object->GetProperties();
  TDBACoreDictionary* dictionary = CurrentDictionary();
  for (int i = 0; bag && i < bag->GetPropertyCount(); ++i) {
    TCustomObjectProperties* property = bag->GetProperty(i);
    const QString name = property->GetName();
    // The name has its own row, whatever the letter case of the property ("NAME" is skipped too),
    // and a property without a name could not be captioned.
    if (name.isEmpty() || name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) continue;
    // The dictionary can withhold a property; without a dictionary every named one is shown.
    if (dictionary && !dictionary->IsPropertyAvailable(name)) continue;
    TcxEditorKind kind = TcxEditorKind::Text;
    if (dynamic_cast<TBoolObjectProperty*>(property))
      kind = TcxEditorKind::Check;
    else if (dynamic_cast<TDateTimeObjectProperty*>(property))
      kind = TcxEditorKind::Date;
    QString caption = name;
    if (dictionary) dictionary->GetPropertyCaption(name, caption);
    TcxEditorRow* row = vgProperties->AddEditorRow(caption, kind, vcGeneral);
    SetReadOnlyRowStyles(row);
    row->SetEditing(false);
    // The tag is the only link from the row back to its property; LoadPublishedPropertyValues
    // computes it again to find the value.
    row->setData(0, kRowTagRole, PublishedPropertyRowTag(name));
  }
}

// Uses the same early exits as AddPublishedPropertyRows, and matches each tagged row against the
// property bag by its tag.
void TfrmObjectProperties::LoadPublishedPropertyValues() {
  TMetaObject* object = GetMetaObject();
  if (!ShowPublishedProperties() || !object || object->IsNew()) return;
  TCustomMetaObjectProperties* bag = object->GetProperties();
  for (TcxEditorRow* row : vgProperties->EditorRows()) {
    if (!IsPublishedPropertyRow(row)) continue;
    // Stays in place when no property matches, so the row is emptied instead of keeping the value
    // of an earlier object.
    QVariant value = QString();
    for (int i = 0; bag && i < bag->GetPropertyCount(); ++i) {
      TCustomObjectProperties* property = bag->GetProperty(i);
      if (PublishedPropertyRowTag(property->GetName()) != GetEditorRowTag(row)) continue;
      if (auto* flag = dynamic_cast<TBoolObjectProperty*>(property)) {
        value = flag->GetValue();
      } else {
        QString text;
        property->GetDisplayText(text);
        value = text;
      }
      break;
    }
    SetRowValue(row, value);
  }
}

// ---- loading ----

void TfrmObjectProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  TMetaObject* object = GetMetaObject();
  // Without an object the values are wiped, so nothing of the previous object remains on screen.
  if (!object) {
    ClearCategoryValues(vcGeneral);
    ClearCategoryValues(vcAdditional);
    return;
  }
  vcAdditional->SetImageIndex(object->GetImageIndex());
  PostEditor();
  vrName->SetValue(object->GetName());
  SetRowValue(vrOid, QString::number(object->GetOID()));
  SetRowText(vrOwner, object->GetOwner());
  TMetaDatabase* database = GetDatabase();
  // When the owner of a new object cannot be chosen, the database's user name is shown.
  // SaveProperties reads this row for new objects even if it is hidden, so the value is more than
  // display.
  if (object->IsNew() && database && object->HasOwner() && !object->CanChangeOwner())
    SetRowText(vrOwner, database->GetUserName());
  FCommentLoaded = false;
  // The row is hidden for objects without comments, and CommentChanged and SaveProperties test the
  // same ability before they touch the text.
  if (object->SupportsComments()) {
    vrComment->SetVisible(true);
    QString comment;
    object->GetCommentText(comment);
    SetRowText(vrComment, comment);
  } else {
    vrComment->SetVisible(false);
  }
  SetRowBool(vrIsSystem, object->IsSystem());
  LoadPublishedPropertyValues();
}

// Applies the object's abilities to the rows. OID and system flag are read-only in every case;
// name and owner follow the same checks that SaveProperties makes before writing them.
void TfrmObjectProperties::UpdateEditableRows() {
  TfrmGridObjectProperties::UpdateEditableRows();
  TMetaObject* object = GetMetaObject();
  if (!object) return;
  if (vrOid->IsVisible()) SetEditorRowEditable(vrOid, false);
  SetEditorRowEditable(vrComment, object->SupportsComments());
  SetEditorRowEditable(vrIsSystem, false);
  SetEditorRowEditable(vrName, CanRenameObject());
  SetEditorRowEditable(vrOwner, object->HasOwner() && object->CanChangeOwner());
  const bool password = SupportsPassword();
  vrPassword->SetVisible(password);
  if (password) {
    QString caption;
    // The secure object may name its password differently; an empty caption falls back to the
    // default text, which also replaces a caption left by a previous object.
    FSecureObject->SecureGetCaption(caption);
    vrPassword->SetCaption(caption.isEmpty() ? Localized("langPassword", "Password") : caption);
  }
  // Confirmation makes sense only where a password is typed into the grid, which is the case for
  // new objects.
  vrPasswordConfirmation->SetVisible(password && object->IsNew());
  if (vrPasswordConfirmation->IsVisible()) {
    QString caption;
    FSecureObject->SecureGetConfirmCaption(caption);
    vrPasswordConfirmation->SetCaption(caption.isEmpty() ? Localized("langPasswordAgain", "Password (again)")
                                                         : caption);
  }
  // An existing object's password row only carries the change button.
  if (password) {
    if (object->IsNew()) {
      SetEditorRowEditable(vrPassword, true);
      SetEditorRowEditable(vrPasswordConfirmation, true);
    } else {
      vrPassword->SetEditing(true);
    }
  }
  // The category follows its rows, so no empty "Authentication" heading is left behind.
  vcAuthentication->SetVisible(vrPassword->IsVisible() || vrPasswordConfirmation->IsVisible());
}

// Runs once the rows have their final visibility: a category whose rows are all hidden is hidden
// too, and only then is the header width measured over what remains visible.
void TfrmObjectProperties::AfterLoadProperties() {
  TfrmGridObjectProperties::AfterLoadProperties();
  const auto anyVisible = [](TcxCategoryRow* category) {
    for (int i = 0; i < category->childCount(); ++i)
      if (!category->child(i)->isHidden()) return true;
    return false;
  };
  vcGeneral->SetVisible(anyVisible(vcGeneral));
  vcAdditional->SetVisible(anyVisible(vcAdditional));
  FitRowHeaderWidth();
}

void TfrmObjectProperties::FitRowHeaderWidth() {
  // The captions of this system's font are wider than the form's design width allows for: the
  // header grows until no visible caption is cut.
  const QFontMetrics metrics(vgProperties->font());
  // Starts from the design width each time, so the header becomes narrower again when a long
  // caption has gone.
  int width = kRowHeaderWidth;
  for (TcxEditorRow* row : vgProperties->EditorRows()) {
    if (!row->IsVisible()) continue;
    // Each level above the row indents its caption by one step, so the depth is part of the width
    // needed.
    int depth = 0;
    for (QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent()) ++depth;
    // With an indentation of 20, a caption of 150 pixels one level deep needs 150 + 2 * 20 + 12 =
    // 202 and widens the header; one of 60 pixels needs 112 and leaves it at 122.
    const int needed = metrics.horizontalAdvance(row->GetCaption()) + (depth + 1) * vgProperties->indentation() + 12;
    width = qMax(width, needed);
  }
  vgProperties->SetRowHeaderWidth(width);
}

// Marks the frame modified only when the typed text differs from the object's comment. Changes
// made while the frame updates itself are ignored.
void TfrmObjectProperties::CommentChanged() {
  TMetaObject* object = GetMetaObject();
  if (!object || !object->SupportsComments() || IsUpdating()) return;
  // The grid writes a loaded value without notifying, so every notification is the user's.
  FCommentLoaded = true;
  // Once the frame is modified the comparison is pointless, because going back to the stored text
  // would not undo the other changes.
  if (IsModified()) {
    SetModified(true);
    return;
  }
  QString comment;
  object->GetCommentText(comment);
  if (GetRowValue(vrComment).toString() != comment) SetModified(true);
}

// ---- writing back ----

bool TfrmObjectProperties::CanApply() {
  // All three must hold: a name is present, a new object's password is confirmed, and the input is
  // valid.
  return RowHasValue(vrName) && IsPasswordConfirmed() && IsInputValid();
}

// Moves the grid values into the metadata object. The common rows are passed over when
// SkipCommonProperties holds, since their handlers have already written them.
void TfrmObjectProperties::SaveProperties() {
  TfrmGridObjectProperties::SaveProperties();
  TMetaObject* object = GetMetaObject();
  if (!object) return;
  if (!SkipCommonProperties()) {
    // A value still being typed must reach its row before the rows are read below.
    PostEditor();
    // A new object takes the owner from the row in any case; an existing one only if the owner may
    // change and the row was visible to the user.
    if (object->IsNew())
      object->SetOwner(GetRowValue(vrOwner).toString());
    else if (object->CanChangeOwner() && vrOwner->IsVisible())
      object->SetOwner(GetRowText(vrOwner));
    if (object->SupportsComments()) object->SetComment(GetRowText(vrComment));
    // A new object needs only a visible name row, while an existing one must allow renaming and
    // have the row open for editing.
    if ((vrName->IsVisible() && object->IsNew()) || (CanRenameObject() && vrName->GetEditing()))
      object->SetObjectName(GetRowValue(vrName).toString());
  }
  // Stands outside the block above because the password has no handler that writes it early.
  // Existing objects change theirs through PasswordButtonClick.
  if (SupportsPassword() && object->IsNew()) FSecureObject->SecureSetPassword(GetRowValue(vrPassword).toString());
}

// Writes the name at once in the mode where SaveProperties skips it. The IsUpdating test keeps
// values set by a load from being written back, and the refresh lets rows that depend on the name
// follow.
void TfrmObjectProperties::vrNameEditPropertiesEditValueChanged() {
  if (!SkipCommonProperties() || IsUpdating() || !GetMetaObject()) return;
  PostEditor();
  GetMetaObject()->SetObjectName(GetRowValue(vrName).toString());
  RefreshProperties();
}

// Same path as for the name: post, write to the object, refresh, and only while
// SkipCommonProperties holds.
void TfrmObjectProperties::vrOwnerEditPropertiesEditValueChanged() {
  if (!SkipCommonProperties() || IsUpdating() || !GetMetaObject()) return;
  PostEditor();
  GetMetaObject()->SetOwner(GetRowText(vrOwner));
  RefreshProperties();
}

void TfrmObjectProperties::vrCommentEditPropertiesEditValueChanged() {
  if (!SkipCommonProperties() || IsUpdating() || !GetMetaObject()) return;
  PostEditor();
  GetMetaObject()->SetComment(GetRowText(vrComment));
  RefreshProperties();
}

// ---- pop-up rows ----

void TfrmObjectProperties::SetRowPopupControl(TcxEditorRow* row, QWidget* control,
                                              std::function<void(TcxPopupEdit*)> onInitPopup,
                                              std::function<void(TcxPopupEdit*)> onCloseUp) {
  if (!row) return;
  TcxEditProperties* p = row->Properties();
  if (!control) {
    // This only detaches the control from the row. It stays in FPopupControls and lives on until
    // FreePopupControl or the destructor deletes it.
    p->PopupControl = nullptr;
    return;
  }
  // One control may serve several rows, so it is listed once; the destructor goes through this
  // list.
  if (!FPopupControls.contains(control)) FPopupControls << control;
  control->hide();
  // The row's factory can outlive both the control and this frame, so it captures guarded pointers
  // instead of plain ones.
  QPointer<QWidget> guarded(control);
  QPointer<QWidget> home(this);
  p->PopupControl = [guarded, home, onInitPopup, onCloseUp](QWidget* popup, TcxPopupEdit* edit) -> QWidget* {
    if (!guarded) return nullptr;
    // The host takes the control into the pop-up before onInitPopup runs, so that handler finds it
    // in place. The host is a child of the pop-up and is destroyed with it.
    auto* host = new TPopupHost(popup, guarded, home, edit, onCloseUp);
    if (onInitPopup) onInitPopup(edit);
    return host;
  };
}

// Deletes the control for good, so the caller must not use its pointer afterwards.
void TfrmObjectProperties::FreePopupControl(QWidget* control) {
  if (!control) return;
  FPopupControls.removeAll(control);
  // A row still lending it finds nothing to show (its pointer is guarded).
  delete control;
}

// Makes a hidden tree of data types for the current database. It becomes the row's pop-up only if
// the row already has a pop-up editor; otherwise the caller attaches it later.
TcxTypeTreeList* TfrmObjectProperties::CreateTypeTreeList(
    TcxEditorRow* row, TVGObjectClass dataTypeClass,
    std::function<void(TcxTypeTreeList*, QTreeWidgetItem*)> onChosen) {
  TDBAFormManager* manager = DBAFormManager();
  TcxTypeTreeList* tree = nullptr;
  // The form manager may supply its own kind of tree; the plain one is used when there is no
  // manager or its result is of another type.
  if (manager) tree = qobject_cast<TcxTypeTreeList*>(manager->CreateTypeTreeList(this, this));
  if (!tree) tree = new TcxTypeTreeList(this);
  tree->OnTypeChosen = std::move(onChosen);
  tree->OnCancel = [this] { PostEditor(); };
  tree->SetDatabase(GetDatabase());
  // Null leaves the class the tree chose for itself.
  if (dataTypeClass) tree->SetDataTypeClass(dataTypeClass);
  if (row && row->GetEditorKind() == TcxEditorKind::Popup) SetRowPopupControl(row, tree);
  tree->hide();
  return tree;
}

// Makes a hidden object tree for one class, owned by this frame. No root object is set here, so
// the caller provides it, for example through SetupObjectTreeRow.
TcxMetaObjectTreeList* TfrmObjectProperties::CreateObjectTreeList(
    TcxEditorRow* row, TVGObjectClass objectClass,
    std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen) {
  auto* list = new TcxMetaObjectTreeList(this);
  list->hide();
  list->AddObjectClass(objectClass);
  list->OnCancel = [this] { PostEditor(); };
  list->OnObjectChosen = std::move(onChosen);
  list->SetEnvironmentInfo(GetEnvironmentInfo());
  if (row && row->GetEditorKind() == TcxEditorKind::Popup) SetRowPopupControl(row, list);
  return list;
}

// Connects an existing tree to a row and replaces its chosen and cancel handlers, so a tree shared
// by several rows reports to the one attached last.
void TfrmObjectProperties::AttachObjectTreeList(TcxMetaObjectTreeList* list, TcxEditorRow* row,
                                                std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen) {
  list->OnCancel = [this] { PostEditor(); };
  list->OnObjectChosen = std::move(onChosen);
  if (row && row->GetEditorKind() == TcxEditorKind::Popup) SetRowPopupControl(row, list);
}

void TfrmObjectProperties::SetupObjectTreeRow(TcxEditorRow* row, TcxMetaObjectTreeList* list, TVGObject* rootObject,
                                              std::function<void(TcxMetaObjectTreeList*, TVGObject*, bool&)> filter,
                                              int folderNameMode, TVGObjectClass objectClass,
                                              std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen) {
  // The tree may have served another class before; without this it would offer both.
  list->ClearObjectClasses();
  list->AddObjectClass(objectClass);
  // A row that is a pop-up already keeps its editor and handlers. The change has to come before
  // AttachObjectTreeList, which lends the tree to pop-up rows only.
  if (row->GetEditorKind() != TcxEditorKind::Popup) {
    TcxEditProperties* p = row->SetEditorKind(TcxEditorKind::Popup);
    p->OnChange = [this] { DoModified(); };
  }
  AttachObjectTreeList(list, row, std::move(onChosen));
  list->SetFolderNameMode(folderNameMode);
  // A null filter or root object leaves the tree's earlier one in force, so a caller that reuses a
  // tree must pass both to replace them.
  if (filter) list->OnFilterObject = std::move(filter);
  if (rootObject) list->SetRootObject(rootObject);
}

void TfrmObjectProperties::UpdateTypePopupMode(TcxEditorRow* row, TVGObjectClass) {
  if (!row || row->GetEditorKind() != TcxEditorKind::Popup) return;
  // The pop-up row's line takes its value from the list; typing a type name is not offered.
  row->Properties()->ReadOnlyText = true;
}

// ---- registration ----

void RegisterObjectPropertiesFrames() {
  // Pairs each frame's class name with a maker that builds the frame for a given owner.
  // Registration has to happen before a frame is requested by its name.
  RegisterCheckAndDomainFrames();
  RegisterProcessPropertiesFrames();
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmObjectProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmObjectProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmFieldProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmFieldProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmDataTypeEditor"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmDataTypeEditor>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmIndexProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmIndexProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmIndexColumns"), [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmIndexColumns>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmIndexNonKeyColumns"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmIndexNonKeyColumns>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmForeignKeyProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmForeignKeyProperties>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmForeignKeyColumns"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmForeignKeyColumns>(owner); });
}
