#pragma once
// The document windows bound to one metadata object, as far as the form manager needs them: a
// window remembers the very object it edits (identity, not name), so that asking again for the
// same object finds it. The editor classes are the ones the object-properties factory names; their
// pages are built on top of these.

#include <QWidget>

class TDBACoreClassManager;
class TMetaObject;

class TfmDBObject : public QWidget {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBObject(QWidget* owner = nullptr);
  ~TfmDBObject() override;

  TDBACoreClassManager* GetClassManager() const { return FClassManager; }
  void SetClassManager(TDBACoreClassManager* manager) { FClassManager = manager; }
  TMetaObject* GetObject() const { return FObject; }
  // Binds the window to the object and takes its caption from it.
  virtual void SetObject(TMetaObject* object);

 private:
  TDBACoreClassManager* FClassManager = nullptr;
  TMetaObject* FObject = nullptr;
};

// The editor of an object: rename, drop, duplicate.
class TfmDBObjectEditor : public TfmDBObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBObjectEditor(QWidget* owner = nullptr) : TfmDBObject(owner) {}
};

// The editor of objects compiled from their definition; every kind without an editor of its own.
class TfmDBCompileObject : public TfmDBObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBCompileObject(QWidget* owner = nullptr) : TfmDBObjectEditor(owner) {}
};

class TfmTableEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmTableEditor(QWidget* owner = nullptr) : TfmDBCompileObject(owner) {}
};

class TfmUserEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmUserEditor(QWidget* owner = nullptr) : TfmDBCompileObject(owner) {}
};

class TfmDBEditor : public TfmDBObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmDBEditor(QWidget* owner = nullptr) : TfmDBObjectEditor(owner) {}
};

class TfmServerEditor : public TfmDBObjectEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmServerEditor(QWidget* owner = nullptr) : TfmDBObjectEditor(owner) {}
};

class TMetaDatabase;

// A document window bound to one database (SQL editor, SQL script, query builder, ...). The form
// manager finds it again by its class and database. A window class names its default caption in
// the class info "DefaultCaption" (shown while the window opens).
class TfmDBNavChild : public QWidget {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Database")
 public:
  Q_INVOKABLE explicit TfmDBNavChild(QWidget* owner = nullptr);
  ~TfmDBNavChild() override;

  TDBACoreClassManager* GetClassManager() const { return FClassManager; }
  void SetClassManager(TDBACoreClassManager* manager) { FClassManager = manager; }
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // Binds the window to the database and takes its caption from it.
  virtual void SetDatabaseObject(TMetaDatabase* database);

 private:
  TDBACoreClassManager* FClassManager = nullptr;
  TMetaDatabase* FDatabase = nullptr;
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
