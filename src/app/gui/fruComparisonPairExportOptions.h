#pragma once
// The per-pair options of the comparison results export: one row per pair with "Included",
// "Source table", "Target table" and, as the chosen format needs them, "File name" (edited in
// place or chosen with its ellipsis button), "Encoding" (a list of the six encodings) and "Data
// source" (the base name of the pair's tables). Every edit reaches the pair's export item at once;
// "Include all" and "Exclude all" act on every pair. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;
class TExportTypeState;
class TPairExportItem;

class TfrmComparisonPairExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  enum TColumn {
    colIncluded,
    colSourceTable,
    colTargetTable,
    colFileName,
    colEncoding,
    colDataSource,
    colCount
  };

  // The items are the exporter's; they outlive the frame.
  TfrmComparisonPairExportOptions(QWidget* owner, ILocalizerPtr localizer,
                                  const std::vector<std::unique_ptr<TPairExportItem>>* items);
  ~TfrmComparisonPairExportOptions() override;

  // The state of the chosen format (not owned): which columns show, the file dialog's filter.
  void SetExportTypeState(const TExportTypeState* state);
  const TExportTypeState* GetExportTypeState() const { return FState; }
  // Loads every row from its item anew.
  void RefreshRows();
  void SetAllIncluded(bool value);
  void buIncludeAllClick() { SetAllIncluded(true); }
  void buExcludeAllClick() { SetAllIncluded(false); }
  void SetDefaultDirectory(const QString& directory) { FDefaultDirectory = directory; }
  const QString& GetDefaultDirectory() const { return FDefaultDirectory; }

  // The ellipsis button of a row: the save dialog, then ApplyChosenFileName.
  void FileNameButtonClick(int row);
  // A file chosen for the row's pair: a bare name when it lies in the default directory, else its
  // full path; the row is reloaded.
  void ApplyChosenFileName(int row, const QString& path);

  QTableWidget* GetGrid() const { return grPairs; }
  QPushButton* GetIncludeAllButton() const { return buIncludeAll; }
  QPushButton* GetExcludeAllButton() const { return buExcludeAll; }
  // The text of a cell as shown (a check box "1"/"0", a list its current text).
  QString CellText(int row, TColumn column) const;

 private:
  QString Localize(const char* key, const char* text) const;
  void LoadRow(int row);
  void UpdateColumns();

  ILocalizerPtr FLocalizer;
  const std::vector<std::unique_ptr<TPairExportItem>>* FItems;
  const TExportTypeState* FState = nullptr;
  QString FDefaultDirectory;
  bool FLoading = false;
  QTableWidget* grPairs;
  QPushButton* buIncludeAll;
  QPushButton* buExcludeAll;
};
