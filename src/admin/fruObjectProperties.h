#pragma once
// The property frame of one metadata object, and the contract every object frame of every server
// module follows. It shows the rows all object kinds share (name, owner, comment, identifier,
// system flag, password) under "Common"; each object kind adds its own rows under "Additional".
//
// Contract with the object:
//   1. SetMetaObject (or SetObject): CreateEditors, InitializeForObject (which runs SetupRows),
//      then LoadProperties, UpdateEditableRows and AfterLoadProperties inside an update bracket;
//      the frame is then not modified. The same object again does nothing.
//   2. Every committed edit of a non-memo row marks the frame modified; the comment memo does so
//      only when its text differs from the object's comment.
//   3. Writing back: deferred (the default) nothing reaches the object before SaveProperties, which
//      the host calls once CanApply allowed it; immediate (SkipCommonProperties True) each change of
//      name, owner or comment is written at once and the frame reloads, and SaveProperties writes
//      only a new object's password.
//   4. Subclasses call the inherited SetupRows, LoadProperties, UpdateEditableRows and
//      SaveProperties first and then handle their own rows.
//
// Pop-up rows: a subclass keeps the control it drops down under a row (a type tree, a column list)
// for the frame's life; SetRowPopupControl lends it to the row's pop-up each time the pop-up opens
// and takes it back when the pop-up goes.
//
//   auto* frame = new TfrmObjectProperties(owner);
//   frame->SetMetaObject(table);            // rows loaded, not modified
//   ... the user edits ...
//   if (frame->CanApply()) frame->SaveProperties();
//
// Secrets: a new object's password is handed to the object only; it is shown as bullets and never
// logged. GUI thread only.

#include "fruGridObjectProperties.h"

#include "VGObjects.h"

#include <QPointer>

#include <functional>

class ISecureObject;
class TcxMetaObjectTreeList;
class TcxPopupEdit;
class TcxTypeTreeList;
class TMetaDatabase;
class TMetaObject;

// The password interface of the object: the object itself, or a password among its properties;
// null when it has none.
ISecureObject* FindSecureObject(TVGObject* object);

class TfrmObjectProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmObjectProperties(QWidget* owner = nullptr);
  ~TfrmObjectProperties() override;

  // ---- rows of every object frame ----
  TcxCategoryRow* vcGeneral;
  TcxEditorRow* vrName;
  TcxEditorRow* vrOwner;
  TcxEditorRow* vrComment;
  TcxEditorRow* vrOid;
  TcxEditorRow* vrIsSystem;
  TcxCategoryRow* vcAdditional;
  TcxCategoryRow* vcAuthentication;
  TcxEditorRow* vrPassword;
  TcxEditorRow* vrPasswordConfirmation;

  // True when no row is shown, or the Name row is the only visible editable row.
  virtual bool HasOnlyNameRow();
  virtual bool IsPasswordRow(TcxEditorRow* row) { return row == vrPassword; }
  // Prepares the rows for the assigned object: captions, visibility, the owner list, the published
  // properties, the name and password editors.
  virtual void SetupRows();
  virtual bool ShowPublishedProperties() { return false; }
  virtual void CommentChanged();
  virtual void FillOwnerRow();
  // Only users that may own the edited object.
  virtual void FilterOwner(TVGObject* object, bool& accept);

  void CreateEditors() override;
  void ClearEditors() override;
  void InitializeForObject() override;
  void LoadProperties() override;
  void AfterLoadProperties() override;
  void UpdateEditableRows() override;
  bool CanApply() override;
  void SaveProperties() override;
  bool IsNewObject() override;
  bool HasVisibleRows() override;

  TMetaObject* GetMetaObject() const;
  TMetaDatabase* GetDatabase() const;
  void SetMetaObject(TMetaObject* object);
  // The behaviour manager lets the object take a new name.
  bool CanRenameObject();
  bool HasSecureObject() const { return FSecureObject != nullptr; }
  ISecureObject* GetSecureObject() const { return FSecureObject; }
  bool SupportsPassword();
  bool IsPasswordEmpty();
  // True for an existing object or without password support; for a new one the password and its
  // confirmation agree exactly (and an empty one only where the object allows it).
  bool IsPasswordConfirmed();
  // Changes an existing object's password in the form manager's dialog; the frame stays as it was.
  void PasswordButtonClick();

  // The server's type tree list, kept by the frame and dropped down under the row when it is a
  // pop-up row.
  TcxTypeTreeList* CreateTypeTreeList(TcxEditorRow* row, TVGObjectClass dataTypeClass,
                                      std::function<void(TcxTypeTreeList*, QTreeWidgetItem*)> onChosen);
  // An object tree of one class, kept by the frame and dropped down under a pop-up row.
  TcxMetaObjectTreeList* CreateObjectTreeList(TcxEditorRow* row, TVGObjectClass objectClass,
                                              std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen);
  void AttachObjectTreeList(TcxMetaObjectTreeList* list, TcxEditorRow* row,
                            std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen);
  void SetupObjectTreeRow(TcxEditorRow* row, TcxMetaObjectTreeList* list, TVGObject* rootObject,
                          std::function<void(TcxMetaObjectTreeList*, TVGObject*, bool&)> filter, int folderNameMode,
                          TVGObjectClass objectClass,
                          std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen);
  // A pop-up row that only drops down on its button when the server does not let type names be
  // typed; here the row's line is read-only in either case, so this only keeps the row a pop-up.
  void UpdateTypePopupMode(TcxEditorRow* row, TVGObjectClass dataTypeClass);

  // Lends the control to the row's pop-up each time it opens and takes it back when the pop-up goes
  // (the control stays the frame's). onInitPopup runs before the pop-up shows, onCloseUp when it
  // closes, both with the row's in-place editor.
  void SetRowPopupControl(TcxEditorRow* row, QWidget* control,
                          std::function<void(TcxPopupEdit*)> onInitPopup = {},
                          std::function<void(TcxPopupEdit*)> onCloseUp = {});
  // Frees a control given to SetRowPopupControl (null is fine) and forgets it.
  void FreePopupControl(QWidget* control);

  // Immediate mode only: each writes the row into the object and reloads the frame.
  void vrNameEditPropertiesEditValueChanged();
  void vrOwnerEditPropertiesEditValueChanged();
  void vrCommentEditPropertiesEditValueChanged();

 protected:
  void ApplyDictionaryCaptions();
  // At least the design width, and wide enough for every visible caption.
  void FitRowHeaderWidth();
  void SetupNameRow();
  void SetupPasswordRows();
  void AddPublishedPropertyRows();
  void LoadPublishedPropertyValues();
  static bool IsPublishedPropertyRow(const TcxEditorRow* row);

 private:
  ISecureObject* FSecureObject = nullptr;
  bool FCommentLoaded = false;
  QList<QPointer<QWidget>> FPopupControls;
};

// Loads a column list of an existing object that was never loaded, before a frame offers it.
void LoadListIfNeeded(TVGObjectList* list);

// The tag of a published-property row: 256 plus the sum of the name's character codes.
int PublishedPropertyRowTag(const QString& name);

// Registers the object properties frame under "TfrmObjectProperties", and the field, data-type,
// index and foreign-key frames and column lists under the names the properties factory gives.
void RegisterObjectPropertiesFrames();
