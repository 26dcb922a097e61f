#pragma once
// The frames of an SQLite profile's further options, under the connection frame on the profile's
// connection page: the database files attached under an alias on every connect and the extension
// libraries loaded on every connect, each a grid with "Add..." and "Remove" (buttons and context
// menu), on the two tabs of TfrmSQLiteAdditionalProfileConnectionOptions.
//
//   auto* frame = CreateFrame<TfrmSQLiteAdditionalProfileConnectionOptions>(page);
//   frame->LoadFromOptions(options);    // copies the lists
//   ...                                 // the user edits the copies
//   frame->SaveToOptions(options);      // only now do the options change
//
// The frames edit copies of the lists, so a dialog that is cancelled leaves the options as they
// were. An attached file's key is a secret: its cells show bullets and are typed into hidden.
// Files are chosen through the program's file dialogs (the prompt service). GUI thread only.

#include "fruDBALocalized.h"
#include "uCoreGUIController.h"
#include "uCoreObjectList.h"

#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TActionList;
class TSlAttachedDatabaseInfos;
class TSlConnectionOptions;
class TfrmCoreGridPresentation;

// One attached database as the grid edits it.
class TSlAttachedDatabaseRow : public TCoreObject {
  VG_CLASS(TSlAttachedDatabaseRow, TCoreObject)
 public:
  QString Database;
  QString Alias;
  QString Password;
};

// The columns "alias" (editable), "database_file" (read-only) and "password" (editable, masked).
class TSQLiteAttachedDatabasesGUIController : public TCoreGuiController {
  VG_CLASS(TSQLiteAttachedDatabasesGUIController, TCoreGuiController)
 public:
  TSQLiteAttachedDatabasesGUIController(IObjectCollection* rows, ILocalizerPtr localizer);

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  TField* FAliasField = nullptr;
  TField* FDatabaseField = nullptr;
  TField* FPasswordField = nullptr;
};

// One extension library as the grid shows it.
class TSlExtensionRow : public TCoreObject {
  VG_CLASS(TSlExtensionRow, TCoreObject)
 public:
  QString Name;
};

// One read-only column "name": the library's file name.
class TSQLiteExtensionsGUIController : public TCoreGuiController {
  VG_CLASS(TSQLiteExtensionsGUIController, TCoreGuiController)
 public:
  TSQLiteExtensionsGUIController(IObjectCollection* rows, ILocalizerPtr localizer);

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;

 private:
  TField* FNameField = nullptr;
};

// What the two list frames share: the grid over the frame's own rows, "Add..." and "Remove" on
// buttons and in the context menu, the text of the empty grid and the read-only switch. A double
// click on a row lets the user choose another file for it.
class TfrmSlFileList : public TfrmDBALocalized {
  Q_OBJECT
 public:
  ~TfrmSlFileList() override;

  // Read-only: nothing can be added, removed, typed or chosen.
  void SetReadOnly(bool value);
  bool GetReadOnly() const { return FReadOnly; }
  TfrmCoreGridPresentation* GetPresentation() const { return FPresentation; }
  TCoreObjectList* GetRows() const { return FRows.get(); }
  TCoreGuiController* GetController() const { return FController.get(); }
  // Shown while the grid has no rows: "<No ...>".
  QString GetEmptyText() const;
  // The context menu, built anew each time.
  QMenu* CreateContextMenu(QWidget* parent);

  void aRemoveExecute();
  void UpdateActions();

  QWidget* pnlControls;
  QPushButton* buAdd;
  QPushButton* buRemove;
  TActionList* alFiles;
  QAction* aAdd;
  QAction* aRemove;

 protected:
  // The rows hold objects of the class; the add and remove pictures are images of the menu list.
  TfrmSlFileList(QWidget* owner, TCoreObjectClass rowClass, int addImage, int removeImage,
                 const char* itemsKey, const char* itemsText);
  // Made with the rows by the subclass's constructor, before anything else is shown.
  void SetController(TOwned<TCoreGuiController> controller);
  virtual bool CanAdd() { return !FReadOnly; }
  virtual void Add() = 0;
  // Another file for the current row.
  virtual void ChangeFile(TCoreObject* row) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ControllerChanged(TObject* sender);
  void UpdateEmptyText();

  std::unique_ptr<TCoreObjectList> FRows;
  TOwned<TCoreGuiController> FController;
  TfrmCoreGridPresentation* FPresentation = nullptr;
  QLabel* laEmpty;
  QWidget* FViewport = nullptr;
  bool FReadOnly = false;
};

class TfrmSlAttachedDatabases : public TfrmSlFileList {
  Q_OBJECT
 public:
  // The most entries a list may hold is one more than this: "Add..." stays enabled up to it.
  static constexpr int kAddLimit = 10;

  explicit TfrmSlAttachedDatabases(QWidget* owner);
  ~TfrmSlAttachedDatabases() override;

  // The list is required; copies it into the frame's rows.
  void LoadFromList(const TSlAttachedDatabaseInfos* list);
  // The list is required; replaces its entries with the frame's rows, in order.
  void SaveToList(TSlAttachedDatabaseInfos* list);
  // The file name without folder and extension.
  static QString DefaultAlias(const QString& fileName);

 protected:
  bool CanAdd() override;
  // Asks for a file; a chosen one is added under its default alias with no key.
  void Add() override;
  // Asks for another file, starting from the row's; an alias that was empty or the old file's
  // default follows the new file, one the user typed stays.
  void ChangeFile(TCoreObject* row) override;

 private:
  void LayOutColumns();

  QMetaObject::Connection FLayOut;
};

class TfrmSQLiteExtensions : public TfrmSlFileList {
  Q_OBJECT
 public:
  explicit TfrmSQLiteExtensions(QWidget* owner);

  // The list is required; one row per line, in order.
  void LoadFromList(const QStringList* list);
  // The list is required; cleared, then one line per row, in order.
  void SaveToList(QStringList* list);

 protected:
  void Add() override;
  void ChangeFile(TCoreObject* row) override;

 private:
  // The shared library the user picks; empty when cancelled.
  QString ChooseLibrary(const QString& fileName);
};

class TfrmSQLiteAdditionalProfileConnectionOptions : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmSQLiteAdditionalProfileConnectionOptions(QWidget* owner);

  void SetReadOnly(bool value);
  // The attached databases and the extensions of the options into the frames (copied).
  void LoadFromOptions(const TSlConnectionOptions* options);
  // The frames' lists into the options.
  void SaveToOptions(TSlConnectionOptions* options);

  TfrmSlAttachedDatabases* GetAttachedDatabasesFrame() const { return frmAttachedDatabases; }
  TfrmSQLiteExtensions* GetExtensionsFrame() const { return frmExtensions; }

  QTabWidget* pcOptions;
  QWidget* tsAttachedDatabases;
  QWidget* tsExtensions;

 private:
  TfrmSlAttachedDatabases* frmAttachedDatabases;
  TfrmSQLiteExtensions* frmExtensions;
};
