#pragma once
// The document windows bound to one metadata object: a window remembers the very object it edits
// (identity, not name), so that asking again for the same object finds it. The editor classes are
// the ones the object-properties factory names; their pages are built on top of these.

#include "VGObjects.h"
#include "fuDBNavChild.h"

#include <memory>

class TDBACoreClassManager;
class TMetaObject;

// A document window bound to one metadata object of a database: below the database selector an
// object selector switches the window to another object of the same kind. The window follows the
// object's refreshes and closes when the object is destroyed; leaving an object with unapplied
// changes (switching to another one or closing the window) refreshes it from the server.
class TfmDBObject : public TfmDBNavChild {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBObject(QWidget* owner = nullptr);
  TfmDBObject(QWidget* owner, TDBACoreClassManager* manager);
  ~TfmDBObject() override;

  TMetaObject* GetObject() const { return FObject; }
  // Binds the window to the object; nothing for the bound object, one AcceptsObject refuses, or
  // while a binding runs. The database follows the object.
  virtual void SetObject(TMetaObject* object);
  bool IsBindingObject() const { return FBindingObject; }
  // Refreshes an object left with unapplied changes from the server (discarding them).
  void RefreshModifiedObject(TMetaObject* object);
  QString GetObjectName() const;
  QString GetQualifiedObjectName() const;
  // The object's qualified name with every "\" as "$"; empty without object.
  virtual void GetObjectPathText(QString& text);
  void RefreshObjectSelector();
  TfrmSelectMetaObject* GetObjectSelector() const { return frmSelectMetaObject; }

  virtual bool CanShowObject(TVGObject* /*object*/) { return true; }
  virtual bool AcceptsObject(TMetaObject* /*object*/) { return true; }
  virtual TVGObjectClass GetObjectClass();

  bool IsBoundToObject() override { return FObject != nullptr; }
  TVGObject* GetPasteTarget() override;
  bool CanStorePlacement() override;
  bool NotifiesMainForm() override;
  void GetNotificationText(QString& text) override;
  void GetPlacementKey(QString& text) override;
  void GetTabHint(QString& text) override;
  void ApplyTabFont(QFont& font) override;
  void RefreshContents() override;
  void RefreshSelectors() override;
  void FormCreate(QObject* sender) override;

 protected:
  void ObjectSelected(TfrmSelectMetaObject* sender, TVGObject* object);
  virtual void Subscribe();
  virtual void Unsubscribe();
  virtual void ObjectChanged() {}
  virtual void BeforeObjectChange() {}
  // Tells the user the node holds no objects of the window's kind and refuses it.
  virtual void NoObjectsInNode(bool& accept);
  virtual void ObjectRefreshed();
  // Closes the window (without a close query).
  virtual void ObjectDestroyed();
  void DatabaseChanged(bool& accept) override;
  void ArrangeSelectors() override;
  int GetSelectorsHeight() override;
  void spNavBarAfterOpen() override;
  void closeEvent(QCloseEvent* event) override;

  TfrmSelectMetaObject* frmSelectMetaObject;

 private:
  class TListener;
  void Init();
  void UpdateObjectCaption();

  std::unique_ptr<TListener> FListener;
  TMetaObject* FObject = nullptr;
  bool FBindingObject = false;
  bool FLeft = false;
};

// What the form manager hands the SQL windows (SQL editor, SQL script, query builder) when it
// opens them.
class ISQLWindow {
 public:
  virtual ~ISQLWindow() = default;
  // Code snippets and code folding in the window's text editors.
  virtual void SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) = 0;
  // Whether the current page holds text; a SQL editor opens a new page rather than replace it.
  virtual bool HasText() = 0;
  virtual void AddPage() = 0;
  // The text of the current page; the flag is the script window's (whether the text is run as it
  // stands).
  virtual void SetText(const QString& text, bool flag) = 0;
};
