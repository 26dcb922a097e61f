#pragma once
// The editor of tables: the compile-object editor with the table's data on its Results page from
// the start and the table options of the application settings (which page a table opens on).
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

  QAction* aShowDetails;

 private:
  void Init();
};
