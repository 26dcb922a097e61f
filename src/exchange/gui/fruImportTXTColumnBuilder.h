#pragma once
// The map builder of fixed-width text: the target columns with their offset and width on the
// left, the text itself on the right (TQImport3TXTViewer). Columns are set by typing offset and
// width, or on the text: double-click sets a border, a click on a bordered column gives it to the
// current target column, dragging a border moves it for every column that starts or ends there.
// On OK the builder writes each target column's "offset;width" map value and the source list.
// The target columns are not owned. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <QStringList>

#include <vector>

class QLabel;
class QTableWidget;
class TImportTargetColumns;
class TQImport3TXTViewer;

// One builder row: a target column's name and picture, with its offset and width (-1: none).
struct TTxtColumnBuilderFieldInfo {
  QString Name;
  int ImageIndex = 7;
  qint32 Offset = -1;
  qint32 Width = -1;
};

// The grid of builder rows: "Target field" (read-only), "Offset" and "Width" (editable).
class TfrmTXTBuilderColumns : public TfrmBase {
  Q_OBJECT
 public:
  TfrmTXTBuilderColumns(QWidget* owner, const TImportTargetColumns* columns, ILocalizerPtr localizer);
  ~TfrmTXTBuilderColumns() override;

  std::vector<TTxtColumnBuilderFieldInfo>& Fields() { return FFields; }
  int GetCurrentRow() const;
  void SetCurrentRow(int row);
  // The rows again from the fields; the change handler is not fired.
  void Reload();
  QTableWidget* GetGrid() const { return grColumns; }
  // A row's offset or width was edited.
  std::function<void(int row)> OnFieldChanged;
  std::function<void(int row)> OnCurrentRowChanged;

 private:
  std::vector<TTxtColumnBuilderFieldInfo> FFields;
  QTableWidget* grColumns;
  bool FLoading = false;
};

class TfrmImportTXTColumnBuilder : public TfrmBase {
  Q_OBJECT
 public:
  // The localizer, the file name and the target columns must be given (assertion failures); a
  // file that cannot be read raises EFileError naming it.
  TfrmImportTXTColumnBuilder(QWidget* owner, ILocalizerPtr localizer, TImportTargetColumns* columns,
                             int encodingIndex, const QString& fileName);
  ~TfrmImportTXTColumnBuilder() override;

  // Writes "offset;width" into each target column with a valid pair (an empty map value
  // otherwise) and makes the source list of those values.
  void ApplyTo(QStringList& sourceList);

  // Moving a border from one position to another.
  void BorderMoved(int from, int to);
  // A bordered column clicked in the viewer.
  void RangeClicked(int offset, int width);

  TfrmTXTBuilderColumns* GetColumnsFrame() const { return frmColumns; }
  TQImport3TXTViewer* GetViewer() const { return FViewer; }
  QLabel* GetInfoPanel() const { return laInfo; }

 private:
  void FieldChanged(int row);
  void RowChanged(int row);

  TImportTargetColumns* FColumns;
  QLabel* laInfo;
  TfrmTXTBuilderColumns* frmColumns;
  TQImport3TXTViewer* FViewer;
  bool FInViewerSelection = false;
};
