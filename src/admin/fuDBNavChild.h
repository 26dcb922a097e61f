#pragma once
// A document window bound to one database, or to a server or schema (SQL editor, SQL script, query
// builder, report designer, object windows). The navigation bar starts with the "Database" group,
// whose database selector switches the window to another connected database. The caption, tab
// hint, tab colour and group follow the database and its profile. The form manager finds a window
// again by its class and database. A window class names its default caption in the class info
// "DefaultCaption" (shown while the window opens). GUI thread only.

#include "fuNavChild.h"

class QAction;
class TDBACoreClassManager;
class TDBAFormManager;
class TDBAProfile;
class TMetaDatabase;
class TMetaObject;
class TVGObject;
class TfrmSelectDatabase;
class TfrmSelectMetaObject;

class TfmDBNavChild : public TfmNavChild {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Database")
 public:
  // The class manager is the current one until SetClassManager gives another.
  Q_INVOKABLE explicit TfmDBNavChild(QWidget* owner = nullptr);
  TfmDBNavChild(QWidget* owner, TDBACoreClassManager* manager);
  ~TfmDBNavChild() override;

  TDBACoreClassManager* GetClassManager() const { return FClassManager; }
  // The form manager that opened the window; the current one when none did.
  TDBAFormManager* GetDBAFormManager() const;
  void SetDBAFormManager(TDBAFormManager* manager);
  // Also decides whether "Show SQL Help" is offered.
  void SetClassManager(TDBACoreClassManager* manager);

  // The database of the bound object (null when unbound or bound to a server).
  TMetaDatabase* GetDatabase() const;
  // The bound server, database or schema.
  TMetaObject* GetDatabaseObject() const { return FDatabaseObject; }
  // Binds the window to the database. Subclasses that follow the database override it and call
  // the inherited one; the database selector reaches it for every database the user picks.
  virtual void SetDatabaseObject(TMetaDatabase* database);
  // Binds the window to the server, database or schema: the object's nearest such ancestor (a
  // schema of a database without schemas gives the database). A change DatabaseChanged refuses
  // binds the previous object again.
  void BindDatabaseObject(TMetaObject* object);
  bool IsBindingDatabase() const { return FBindingDatabase; }

  bool GetServerLevel() const { return FServerLevel; }
  void SetServerLevel(bool value);
  // The profile of the profile store that holds the window's database; null when none does.
  TDBAProfile* GetProfile() const;
  bool HasSQLHelp() const;
  // The server kind's SQL help at the topic, for the server version; nothing without a help file.
  void ShowServerHelpTopic(int topicKind, int serverVersion) const;
  // The object is the window's database, its bound object, or a child of its bound server.
  virtual bool IsOwnObject(TVGObject* object);
  void RefreshDatabaseSelector();
  void ArrangeNavigationBar();

  TfrmSelectDatabase* GetDatabaseSelector() const { return frmSelectDatabase; }
  TNavBarGroup* GetDatabaseGroup() const { return nbgDatabase; }
  QAction* GetSQLHelpAction() const { return aSQLHelp; }

  // Nothing here; SQL windows show the server's SQL help.
  virtual void ShowSQLHelp() {}
  virtual void GetDesktopText(QString& text, int /*index*/) { text.clear(); }
  // Rebuilds the selectors (kDatabaseSelectorsMessage, kDatabaseSelectorsChangedMessage).
  virtual void RefreshSelectors();

  void AfterConstruction() override;
  void FormCreate(QObject* sender) override;
  void OpenNewInstance() override;
  void GetTabHint(QString& text) override;
  void GetGroupName(QString& text) override;
  int GetGroupImageIndex() override;
  QColor GetTabColor() override;

 protected:
  virtual void DatabaseSelected(TfrmSelectMetaObject* sender, TVGObject* object);
  // accept stays True here; a subclass refuses the new database by clearing it.
  virtual void DatabaseChanged(bool& accept);
  virtual void BeforeDatabaseChange() {}
  virtual void ArrangeSelectors();
  virtual int GetSelectorsHeight();
  // Whether the selector offers the server: the window's environment info shows it.
  virtual void AcceptServerNode(TVGObject* server, bool& accept);
  // Rebuilds the selector and selects the object again (when it moved) without its OnSelect.
  static void RebuildKeepingSelection(TfrmSelectMetaObject* selector, TVGObject* selected);
  // The database line of the tab hints: "Database: <profile alias>".
  void AppendDatabaseHint(QString& text);
  void spNavBarAfterOpen() override;
  bool event(QEvent* event) override;

  TNavBarGroup* nbgDatabase;
  QWidget* nbgDatabaseControl;
  TfrmSelectDatabase* frmSelectDatabase;
  QAction* aSQLHelp;

 private:
  void Init(TDBACoreClassManager* manager);
  void UpdateDatabaseCaption();

  TDBACoreClassManager* FClassManager = nullptr;
  QPointer<TDBAFormManager> FFormManager;
  TMetaObject* FDatabaseObject = nullptr;
  bool FBindingDatabase = false;
  bool FServerLevel = false;
};
