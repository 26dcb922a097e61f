#pragma once
// The rows of one differences storage on four tabs: rows to be updated (the different set, each
// compared column with its source and its target value side by side, the cells whose two values
// differ painted with a blue gradient), rows to be inserted (source only), rows to be deleted
// (target only) and identical rows. The first three carry the editable "Include" check box of the
// storage's inclusion column: ticking a box edits the storage's own row, which the synchronization
// reads. Values are shown as the storage holds them: decimals with every digit, date-times with
// every fraction digit, binary values as hexadecimal text, NULL as "NULL" (apart from empty text).
//
// The storage is not owned; the viewer lets go of it when it is destroyed. Without a storage an
// information panel takes the place of the tabs. GUI thread only.
#include "fruBase.h"
#include "uDifferencesStorage.h"
#include "uLocalizer.h"

#include <QIcon>

#include <memory>

class QTabWidget;
class TColumnInfoList;
class TInfoPanel;
class TfrmcxGrid;

class TfrmDataDifferencesViewer : public TfrmBase {
  Q_OBJECT
 public:
  TfrmDataDifferencesViewer(QWidget* owner, TDifferencesStorage* storage, ILocalizerPtr localizer);
  ~TfrmDataDifferencesViewer() override;

  // Shows the storage (none: the information panel); nothing when it is shown already.
  void SetStorage(TDifferencesStorage* storage);
  TDifferencesStorage* GetStorage() const { return FStorage; }
  // Tabs shown by row-set flag: source only 1, target only 2, different 4, identical 8.
  void SetVisibleSets(int flags);

  // The grid of a set.
  TfrmcxGrid* GetGrid(TDifferencesSetKind kind) const;
  QTabWidget* GetPageControl() const { return pcDifferences; }
  QWidget* GetSheet(TDifferencesSetKind kind) const;
  TInfoPanel* GetInfoPanel() const { return FInfoPanel; }
  // Whether the cell of the different grid shows a column whose source and target values differ
  // (the cell is then painted with the gradient).
  bool IsDifferentCell(int row, int column) const;
  // The text a cell of a set's grid shows.
  QString CellText(TDifferencesSetKind kind, int row, int column) const;
  // Re-reads the tab captions (row counts) and images.
  void UpdateTabCaptions();
  // The grids read their rows anew (after the storage's rows were edited in bulk).
  void RefreshRows();

 private:
  void DetachGrids();
  void BindGrids();
  void BuildRowSetGrid(TfrmcxGrid* grid, TDataSet* dataset, bool withInclude);
  void BuildDifferentRowsGrid(TfrmcxGrid* grid, TDataSet* dataset);
  TfrmcxGrid* CreateGrid(QWidget* sheet);
  void StorageDestroyed(TObject* sender);
  QString Localize(const char* key, const char* text) const;

  ILocalizerPtr FLocalizer;
  TDifferencesStorage* FStorage = nullptr;
  QTabWidget* pcDifferences;
  QWidget* tsDifferent;
  QWidget* tsSourceOnly;
  QWidget* tsTargetOnly;
  QWidget* tsIdentical;
  TInfoPanel* FInfoPanel;
  // By TDifferencesSetKind.
  TfrmcxGrid* FGrids[4] = {};
  std::unique_ptr<TColumnInfoList> FColumnInfos[4];
  int FVisibleSets = 15;
};

// The text of a binary value as the viewer shows it: "0x" and two hexadecimal digits a byte.
QString BinaryDisplayText(const QByteArray& bytes);
