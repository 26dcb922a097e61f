#pragma once
// The grants HELD by one grantee (user, role, login ...): one row per object of the chosen database
// the grantee can hold privileges on, grouped by object kind, one column per privilege the grantee
// can hold. A cell whose privilege the row's object does not take shows "--" and is never edited.
// A database chooser picks the database (for grantees of the server), and a row of check boxes
// filters the object kinds. See TfrmCustomGrants for how edits reach the server. GUI thread only.

#include "fruCustomGrants.h"

class QCheckBox;
class QLabel;
class TfrmSelectDatabase;

class TfrmActiveGrants : public TfrmCustomGrants {
  Q_OBJECT
 public:
  explicit TfrmActiveGrants(QWidget* owner = nullptr);

  void SetDatabase(TMetaDatabase* database) override;
  TMetaObject* GetGrantedObject() override;
  TMetaObject* GetGrantee() override { return FObject; }

  // While raised, loading does nothing (the host refreshes the grantee first).
  void LockLoading() { ++FLoadingLock; }
  void UnlockLoading() { FLoadingLock = std::max(0, FLoadingLock - 1); }
  // True: the Database column is shown; False: the database chooser.
  void SetShowDatabaseColumn(bool value);

  TfrmSelectDatabase* GetDatabaseSelector() const { return frmSelectDatabase; }
  QWidget* GetObjectTypesPanel() const { return pnlObjTypes; }
  const std::vector<QCheckBox*>& GetObjectTypeBoxes() const { return FTypeBoxes; }
  // Whether the row passes the object-kind filter (every row while no box is checked).
  bool IsRowFiltered(QTreeWidgetItem* row) const;

 protected:
  int FixedColumnCount() const override { return 3; }
  void LoadObject() override;
  void AfterLoadObject() override;
  TMetaDatabase* DatabaseOfObject(TMetaObject* object) override;
  void LoadGrants(TVGObject* focusToken) override;
  TMetaGrant* FindRowGrant(QTreeWidgetItem* row) override;
  TMetaObject* GetRowGrantee(QTreeWidgetItem* row) override { return row ? FObject : nullptr; }
  TMetaObject* GetRowGrantedObject(QTreeWidgetItem* row) override;
  QString ScriptSeparator() const override { return QStringLiteral("\r\n"); }
  bool ScriptAlwaysInTransaction() const override { return true; }
  virtual bool AcceptsRowObject(TMetaObject* object);
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DatabaseSelected();
  void AddObjectRows(TMetaObjectList* list, const QString& databaseName, const QString& schemaName);
  void AddRowCells(QTreeWidgetItem* row, TMetaObject* object);
  void BuildTypeBoxes();
  void LayoutTypeBoxes();
  void ApplyTypeFilter(QCheckBox* clicked);

  QWidget* plDatabases = nullptr;
  QLabel* lbDatabase = nullptr;
  TfrmSelectDatabase* frmSelectDatabase = nullptr;
  QWidget* pnlObjTypes = nullptr;
  TVGClassList FGrantableClasses;
  std::vector<TMetaObjectList*> FObjectLists;
  std::vector<QCheckBox*> FTypeBoxes;
  int FLoadingLock = 0;
  bool FShowDatabaseColumn = false;
};
