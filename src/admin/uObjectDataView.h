#pragma once
// The view in which an object editor shows the rows of its object (a table's or view's data, the
// result of running a routine). The view that reads and shows rows belongs to the SQL tools, which
// are built on this library; they register a maker under the name below at start-up, and an editor
// offers its Results page only while one is registered.
//
// Contract:
// - Bind takes the database whose main connection the view reads through (not owned).
// - OpenData and ExecuteText answer whether the run succeeded; a failure (a refused statement, a
//   lost connection) is shown in the view with the server's message and kept in GetErrorText, never
//   reported as success.
// - The container is not owned: Close (or Bind to another database) before the object goes away.
// GUI thread only.
//
//   IObjectDataView* view = CreateObjectDataView(page);
//   view->Bind(database);
//   if (!view->OpenData(container, true)) ShowError(view->GetErrorText());

#include <QList>
#include <QString>

#include <functional>

class IDataContainer;
class QWidget;
class TMetaDatabase;

class IObjectDataView {
 public:
  virtual ~IObjectDataView() = default;
  // The widget to put on the page; it is owned by the parent the view was made with.
  virtual QWidget* GetWidget() = 0;
  virtual void Bind(TMetaDatabase* database) = 0;
  // Reads the container's rows (page by page where the container can limit them).
  virtual bool OpenData(IDataContainer* container, bool readOnly) = 0;
  // Runs the text and shows its rows or its outcome.
  virtual bool ExecuteText(const QString& sql) = 0;
  virtual bool IsBusy() const = 0;
  // Asks a running read to stop.
  virtual void Cancel() = 0;
  virtual void Close() = 0;
  virtual bool HasData() const = 0;
  // Rows read so far; -1 without a result set.
  virtual int GetRecordCount() const = 0;
  virtual QString GetErrorText() const = 0;

  // ---- what the editor's data commands work on (each does nothing without rows) ----
  // The rows shown can be edited (a result of one table with a key, not read-only).
  virtual bool CanEditData() const = 0;
  // The export wizard, the SQL dump wizard, the printed grid and the single-record input form over
  // the rows shown; the name is the object's (the export's file name, the dump's table).
  virtual void ExportData(const QString& name) = 0;
  virtual void GetDump(const QString& name) = 0;
  virtual void PrintData() = 0;
  virtual void DataInput() = 0;
  // The grid's filter as an SQL condition (quoted names, literal values); empty without a filter.
  virtual QString GetFilterText() const = 0;
  // The grid's columns, their order, widths and sorting under the registry key; nothing without
  // rows. Restoring a layout of other columns keeps what matches.
  virtual void SaveLayout(const QString& key) = 0;
  virtual void RestoreLayout(const QString& key) = 0;

  // ---- detail rows: the rows of other tables that belong to the focused row ----
  struct TDetail {
    QString Caption;
    // Reads the detail rows (all of them; the view shows those of the focused master row).
    QString SQL;
    // Field names joined by ";": the master's columns, the detail's key, the detail's columns that
    // hold the master's values (in the order of the master's).
    QString MasterKeyFields;
    QString KeyFields;
    QString DetailKeyFields;
  };
  // Closes the details shown, then shows these (needs rows). A detail that cannot be read raises
  // with the server's message; the details before it stay.
  virtual void ShowDetails(const QList<TDetail>& details) = 0;
  virtual void CloseDetails() = 0;
  virtual bool HasDetails() const = 0;

  // What the view's grid asks of its owner ("Import Data...", "Import record(s) from clipboard",
  // creating the missing primary key); the grid offers each only while it is set.
  std::function<void()> OnImportRequested;
  std::function<void()> OnImportFromClipboardRequested;
  std::function<void()> OnCreatePrimaryKeyRequested;
};

// The name the maker is registered under (DBAWindowRegistry.h).
inline QString ObjectDataViewClassName() {
  return QStringLiteral("TObjectDataView");
}
using TObjectDataViewMaker = IObjectDataView*(QWidget* parent);
bool IsObjectDataViewAvailable();
// Raises EWindowNotAvailable when no view is registered.
IObjectDataView* CreateObjectDataView(QWidget* parent);
