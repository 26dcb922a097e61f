#pragma once
// The grant matrix: rows of grantees (or of objects), one column per privilege, each cell one grant
// state ("Non-granted", "Granted", "Granted With Grant Option", "Denied"). Every edit goes to the
// server at once through the grant objects of the metadata model: a single changed row saves its
// grant, a bulk change (a whole column) runs the apply scripts of all changed grants as one script
// when the update bracket closes. The scripts are the model's, so every grantee and object name in
// them is quoted by the database's own rules.
//
// TfrmCustomGrants holds the grid, the actions and the bracketing; TfrmGrants (the grants ON one
// object) and TfrmActiveGrants (the grants HELD by one grantee) fill the rows.
//
// An apply that the server refuses is never passed off as done: the grid is reloaded from the
// server (so it shows what the server holds) and the server's message is kept (GetLastError) and
// reported through OnApplyError, or shown in an error box when nobody listens.
//
// GUI thread only.
//
//   auto* frame = CreateFrame<TfrmGrants>(tabSheet);
//   frame->SetObject(table);

#include "fruAppBase.h"
#include "MetaGrants.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TMetaDatabase;
class TVGObjectLink;

class TfrmCustomGrants : public TfrmAppBase {
  Q_OBJECT
 public:
  static constexpr int kPrivilegeKinds = 48;
  // The text of a cell whose privilege does not apply to the row's object.
  static const QString& NotApplicableText();

  explicit TfrmCustomGrants(QWidget* owner = nullptr);
  ~TfrmCustomGrants() override;

  // Loads the matrix of the object (the granted object or the grantee, by the frame's kind); null
  // empties it. Nothing when it is the current object or a load is running.
  void SetObject(TMetaObject* object);
  TMetaObject* GetObject() const { return FObject; }
  virtual void SetDatabase(TMetaDatabase* database);
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // Reads the grants from the server again, keeping the focused row.
  void Reload();

  // Bulk bracket: rows posted inside it are applied as one script when the last EndUpdate closes.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  quint8 GetGrantModes() const { return FGrantModes; }
  TMetaObjectList* GetGrants() const { return FGrants; }
  QTreeWidget* GetGrid() const { return grGrants; }

  // ---- cells ----
  // The column of the privilege kind; -1 when the frame shows none for it.
  int GetPrivilegeColumn(int kind) const;
  // The privilege kind of the column; -1 for a column that shows no privilege.
  int GetColumnPrivilege(int column) const;
  // The data row whose link refers to the object; null when none.
  QTreeWidgetItem* FindRow(TVGObject* object) const;
  TVGObject* GetRowObject(const QTreeWidgetItem* row) const;
  // The group value of a group or data row (the grantee list's or object kind's index).
  static int GetRowType(const QTreeWidgetItem* item);
  QString GetCellText(const QTreeWidgetItem* row, int kind) const;
  int GetCellState(const QTreeWidgetItem* row, int kind) const;
  void FocusCell(QTreeWidgetItem* row, int column);
  QTreeWidgetItem* GetFocusedRow() const;
  int GetFocusedColumn() const;

  // The state names and pictures of the grant class.
  QString StateText(int state) const;
  int StateOfText(const QString& text) const;
  int StateImageIndex(int state) const;

  // ---- what the actions do ----
  virtual void CycleCurrentCell();
  virtual int NextGrantState(int state);
  virtual void SetCellState(int state);
  virtual void SetRowState(int state);
  virtual void SetColumnState(int state);
  // Whether the grantee may hold the object's privileges with the grant option.
  bool SupportsGrantOption();

  // The object the privileges of the focused row are granted on, and who holds them.
  virtual TMetaObject* GetGrantedObject() { return nullptr; }
  virtual TMetaObject* GetGrantee() { return nullptr; }

  // The message of the last apply the server refused; empty after a successful one.
  QString GetLastError() const { return FLastError; }

  // Fired after every action update (the host refreshes its own commands).
  std::function<void(TfrmCustomGrants*)> OnActionsUpdated;
  // An apply failed; the grid already shows the server's state again.
  std::function<void(TfrmCustomGrants*, const QString& message)> OnApplyError;

  QAction* acGrant = nullptr;
  QAction* acGrantWGO = nullptr;
  QAction* acRevoke = nullptr;
  QAction* acDeny = nullptr;
  QAction* acGrantAll = nullptr;
  QAction* acGrantAllWGO = nullptr;
  QAction* acRevokeAll = nullptr;
  QAction* acDenyAll = nullptr;
  QAction* acGrantOnAll = nullptr;
  QAction* acGrantOnAllWGO = nullptr;
  QAction* acRevokeOnAll = nullptr;
  QAction* acDenyOnAll = nullptr;
  QAction* acEditObject = nullptr;
  QAction* acExpandAll = nullptr;
  QAction* acCollapseAll = nullptr;

  void UpdateActionStates();

 protected:
  void DoUpdateActions() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The class whose state names, pictures and new grants the frame uses.
  void SetGrantClass(TVGObjectClass grantClass);
  virtual void UpdateGrantActions();
  virtual void ApplyGrantChanges(QTreeWidgetItem* postedRow);
  virtual void LoadGrants(TVGObject* focusToken) = 0;
  virtual TVGObject* SaveFocus() { return nullptr; }
  virtual void RestoreFocus(TVGObject* token);
  virtual void ClearPrivilegeColumns();
  virtual void AfterLoadObject() {}
  // The database whose grants the object's matrix shows.
  virtual TMetaDatabase* DatabaseOfObject(TMetaObject* object) { return object->GetDatabase(); }
  virtual void LoadObject() = 0;
  // The grant of the row's pair in the grants list; null when none.
  virtual TMetaGrant* FindRowGrant(QTreeWidgetItem* row) = 0;
  virtual TMetaObject* GetRowGrantee(QTreeWidgetItem* row) = 0;
  virtual TMetaObject* GetRowGrantedObject(QTreeWidgetItem* row) = 0;
  // Whether the grant of a row changed; the apply script of the grants is joined with this.
  virtual QString ScriptSeparator() const { return QStringLiteral("\n"); }
  virtual bool ScriptAlwaysInTransaction() const { return false; }
  // Whether the privilege applies to the row (a "--" cell does not).
  bool IsApplicableCell(const QTreeWidgetItem* row, int column) const;

  // ---- building ----
  // Number of row-header columns before the privilege columns.
  virtual int FixedColumnCount() const = 0;
  // Removes rows and links.
  void ClearRows();
  // The rows made anew by the function inside an update bracket that applies nothing; the groups
  // expanded afterwards.
  void FillRows(const std::function<void()>& fill);
  // The group item of a type value, made with the caption and picture on first use.
  QTreeWidgetItem* GroupItem(int type, const QString& caption, int imageIndex);
  // A data row under the group, linked to the object.
  QTreeWidgetItem* AddRow(QTreeWidgetItem* group, TVGObject* object, const QString& name, int imageIndex);
  // Adds the privilege columns of the set with the database's captions.
  void BuildPrivilegeColumns(TMetaObject::TPrivilegeSet privileges);
  // The grant's state of each privilege column into the row; a "--" cell stays.
  void FillRowCells(QTreeWidgetItem* row, TMetaGrant* grant);
  void SetActionVisibility();
  // Turns the row into a change of its grant (made when needed); whether the grant changed.
  bool RowToGrant(QTreeWidgetItem* row, TMetaGrant*& grant);
  void PostRow(QTreeWidgetItem* row);
  void ApplyFailed(const QString& message);
  void SetCellText(QTreeWidgetItem* row, int column, const QString& text);

  TMetaObject* FObject = nullptr;
  TMetaDatabase* FDatabase = nullptr;
  TMetaObjectList* FGrants = nullptr;
  TVGObjectClass FGrantClass;
  TOwned<TMetaGrant> FPrototype;
  quint8 FGrantModes = 0;
  TMetaObject::TPrivilegeSet FPrivileges = 0;
  std::array<int, kPrivilegeKinds> FColumns{};
  std::vector<std::unique_ptr<TVGObjectLink>> FLinks;
  std::vector<std::pair<int, QTreeWidgetItem*>> FGroups;
  int FUpdateCount = 0;
  int FPostedCount = 0;
  QTreeWidgetItem* FLastPosted = nullptr;
  bool FSettingObject = false;
  bool FLoading = false;
  QString FLastError;
  QTreeWidget* grGrants = nullptr;

 private:
  void GridContextMenu(const QPoint& position);
  void OpenCellEditor(QTreeWidgetItem* row, int column);
  void EditRowObject();
  friend class TGrantCellDelegate;
};

// Registers "TfrmGrants" and "TfrmActiveGrants" with the form manager's frame makers.
void RegisterGrantFrames();
