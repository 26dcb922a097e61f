#pragma once
// The editor of tables: the compile-object editor with the table's data on its Results page from
// the start and the table options of the application settings (which page a table opens on,
// whether the rows of referencing tables show at once). "Show/Hide details" hangs the rows of the
// tables whose foreign keys reference this one under the focused row: one detail per key, read
// with every column name quoted for the server, so odd names (spaces, quotes, mixed case) work.
// GUI thread only.

#include "fuDBCompileObject.h"

class TfmTableEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmTableEditor(QWidget* owner = nullptr);
  TfmTableEditor(QWidget* owner, TDBACoreClassManager* manager);

  // The options dialog at the table editor's category.
  void ConfigureEditor() override;
  bool HasEditorOptions() override { return true; }
  bool ShowsResultsPage() override { return true; }
  // The table option InitTab chooses the page: 1 or 3 the Properties page, 2 the Results page,
  // anything else the page stored for the table.
  void RestoreActivePage() override;
  void UpdateObjectActions() override;
  // Whether the rows of referencing tables can be shown: a table whose data is shown and that
  // foreign keys of other tables reference.
  bool CanShowDetails();
  // Shows the rows of the referencing tables, or closes them when shown.
  void ToggleDetails();
  // The details of the referencing tables in the Results view (after closing those shown); a detail
  // that cannot be read is shown as an error and ends the building.
  void ShowDetails();

  QAction* aShowDetails;

 protected:
  void DataShown() override;

 private:
  void Init();
  // Reads the foreign keys of the database's listed tables and gathers those referencing this one.
  void RefreshReferences();
};

// The table option ShowDetailsByDefault; False without settings.
bool GetTableShowDetailsByDefault();
