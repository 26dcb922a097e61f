#pragma once
// A data grid to show inside a drop-down popup (the lookup popup of the data frame): Enter or a
// double click on a data row closes it as accepted, Escape as not accepted; the owner's close
// handler decides what to do (the data frame copies the chosen row's key values). Enter on a grid
// without a focused cell (no rows) leaves the popup open. GUI thread only.

#include <QFrame>

#include <functional>

class TColumnInfo;
class TDataSet;
class TField;
class TfrmcxGrid;

class TfrmPopupGrid : public QFrame {
  Q_OBJECT
 public:
  // With the popup frame and whether a row was accepted.
  using TCloseEvent = std::function<void(TfrmPopupGrid* sender, bool accepted)>;
  using TColumnConfigurator = std::function<void(TfrmcxGrid* grid, TField* field, TColumnInfo* info)>;

  explicit TfrmPopupGrid(QWidget* owner = nullptr);
  ~TfrmPopupGrid() override;

  // Binds the grid to the dataset (not owned), read-only when asked, and rebuilds and best-fits
  // its columns.
  void Bind(TDataSet* dataset, bool readOnly);
  // Called for each column description the grid makes.
  void SetColumnConfigurator(TColumnConfigurator configurator);
  TfrmcxGrid* Grid() const { return frmcxGrid; }
  // When the frame sits in a popup editor's drop-down, closes the drop-down.
  void ClosePopup();

  TCloseEvent OnClose;

 private:
  void Close(bool accepted);

  TfrmcxGrid* frmcxGrid;
};
