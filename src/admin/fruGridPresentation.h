#pragma once
// The grid presentation of an object list: the controller's rows in the data grid, grouped by
// container for unions (with Expand all and Collapse all), with row numbers as the grid settings
// ask, the objects' images and colours, and a text in the empty grid: "Loading <list>..." while the
// list loads, then "<No <list>>" (or "<" OnGetEmptyCaption's text ">"). GUI thread only.

#include "fruColumnPresentation.h"
#include "fruGridObjectProperties.h"

class QAction;
class TfrmGrid;

class TfrmGridPresentation : public TfrmColumnPresentation, public IContentContainer {
  Q_OBJECT
 public:
  explicit TfrmGridPresentation(QWidget* owner = nullptr);

  TfrmGrid* GetGrid() const;
  // The text of the empty grid; empty: the list's "<No ...>".
  void SetCustomEmptyText(const QString& text) { FCustomEmptyText = text; }
  QString GetEmptyText();
  std::function<void(TVGObjectList* list, QString& text)> OnGetEmptyCaption;

  // The selected data rows' objects in the grid's order (group rows skipped).
  void GetSelectedObjects(std::vector<TVGObject*>& objects) override;
  // The object of the data row at the point; none elsewhere.
  TVGObject* ObjectAt(int x, int y) override;
  void Refill() override;
  void BeforeChange() override;
  void AfterChange(bool value) override;
  bool LocateByName(const QString& name) override;
  void SetFocusedObject(TVGObject* object) override;

  // Enabled (and visible) while the grid has group rows.
  void acExpandAllUpdate();
  QAction* acExpandAll = nullptr;
  QAction* acCollapseAll = nullptr;

  int ContentHeight() override;
  bool HasContent() override { return GetGrid() != nullptr; }

 protected:
  TfrmCustomView* CreateView() override;
  void BindView() override;
  void AfterListChanged() override;

 private:
  void SelectFocusedRow();
  void ClearSelection();
  QString FCustomEmptyText;
};

// Registers the grid presentation as the frame the form manager makes for CreateGridPresentation.
void RegisterGridPresentationFrame();
