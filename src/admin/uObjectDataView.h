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

#include <QString>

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
};

// The name the maker is registered under (DBAWindowRegistry.h).
inline QString ObjectDataViewClassName() {
  return QStringLiteral("TObjectDataView");
}
using TObjectDataViewMaker = IObjectDataView*(QWidget* parent);
bool IsObjectDataViewAvailable();
// Raises EWindowNotAvailable when no view is registered.
IObjectDataView* CreateObjectDataView(QWidget* parent);
