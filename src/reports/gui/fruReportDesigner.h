#pragma once
// The report designer frame: a banded designer of our own over a designed report (ReportDesign.h)
// on Qt's graphics view, the report's data sources (ReportDataSources.h) which the frame owns, the
// tree of their data sets and fields, and an inspector of the selected band or memo. Report files
// are written and read here; the program's own settings of a report travel inside the file as
// custom properties.
//
// Design surface: the page at the zoom, the bands one under the other in the order they were made
// (each headed by its name and data set), the memos placed on them; a memo is moved with the mouse
// (snapped to the grid when asked) and edited in the inspector. Double-clicking a field in the
// data tree puts a memo showing it on the data band of its data set (made when missing).
//
// Loading a report asks DataSourceNeeded for a source of every data set the file names that no
// source of the frame serves; a name nobody serves stays unbound (the report reports it when it
// runs). Errors of reading and writing reach the caller; a damaged file leaves the report as it was.
//
// Threads: GUI thread only.

#include "ReportDataSources.h"
#include "ReportDesign.h"
#include "fruBase.h"
#include "uCoreObject.h"

#include <QGraphicsView>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDoubleSpinBox;
class QFormLayout;
class QIcon;
class QLineEdit;
class QPagedPaintDevice;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class TfrmReportDesigner;
class TPropertySuite;

// The design surface: draws the grid behind the page and the rulers (centimetres from the page's
// top left corner) along its top and left edges.
class TReportDesignView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit TReportDesignView(QWidget* parent);
  bool ShowGrid = true;
  bool ShowRulers = true;
  double GridSize = 1;  // millimetres

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;
};

class TfrmReportDesigner : public TfrmBase {
  Q_OBJECT
 public:
  using TDataSourceNeededEvent =
      std::function<void(TfrmReportDesigner* frame, const QString& dataSetName, TReportDataSource*& source)>;
  using TPropertiesEvent = std::function<void(TfrmReportDesigner* frame, TPropertySuite* properties)>;

  explicit TfrmReportDesigner(QWidget* owner = nullptr);
  ~TfrmReportDesigner() override;

  TDesignedReport* GetReport() { return &frxReport; }

  // --- Data sources (owned by the frame)
  void AddDataSource(TReportDataSource* source);
  // Frees the source after taking it out of the report.
  void RemoveDataSource(TReportDataSource* source);
  void RemoveAllDataSources();
  TReportDataSource* GetDataSource(int index) const { return FDataSources.at(size_t(index)).get(); }
  int GetDataSourceCount() const { return int(FDataSources.size()); }
  // The source of the data set node selected in the data tree (or of a field node's data set);
  // null when none is selected.
  TReportDataSource* GetSelectedDataSource() const;

  // --- Files
  void SaveToStream(QIODevice* stream);
  void LoadFromStream(QIODevice* stream);

  // --- Placement of the side windows
  // Into the control, filling it; null hides the inspector (kept by the frame).
  void DockInspector(QWidget* control);
  void PlaceDataTree(QWidget* panel);
  void SetDataTreeImages(const QList<QIcon>* images) { FImages = images; }
  void SetDataTreeRootImage(int index) { FRootImage = index; }
  void SetDataTreeFieldImage(int index) { FFieldImage = index; }

  // --- View
  void SetZoom(double scale);
  double GetZoom() const { return FZoom; }
  void FitPageWidth();
  void SetShowGrid(bool value);
  void SetShowRulers(bool value);
  void SetSnapToGrid(bool value) { FSnapToGrid = value; }
  void SetGridSize(double value);
  bool GetShowGrid() const { return designView->ShowGrid; }
  bool GetShowRulers() const { return designView->ShowRulers; }
  bool GetSnapToGrid() const { return FSnapToGrid; }
  double GetGridSize() const { return designView->GridSize; }
  void SetSettingsKey(const QString& key) { FSettingsKey = key; }
  const QString& GetSettingsKey() const { return FSettingsKey; }

  // Prepares the report and prints it on the device (a printer from the print dialog when null).
  void PrintReport(QPagedPaintDevice* device = nullptr);

  // --- Editing (what the tool bar, the inspector and the data tree do)
  TReportBand* AddBand(TReportBandKind kind, const QString& dataSetName = QString());
  // A memo of the text on the band at the place (millimetres); the memo selected.
  TReportMemo* AddMemo(int bandIndex, const QString& text, const QRectF& bounds);
  // A memo of the field on the data band of the data set (a MasterData band made when missing).
  TReportMemo* AddFieldMemo(const QString& dataSetName, const QString& fieldName);
  // Rebuilds the design surface, the data tree and the inspector from the report.
  void RebuildViews();
  void RebuildDataTree();
  // The selected band and memo (-1 when none).
  int SelectedBand() const { return FSelectedBand; }
  int SelectedMemo() const { return FSelectedMemo; }
  void Select(int band, int memo);
  // The memo moved on the surface (millimetres, snapped to the grid when asked).
  void MemoMoved(int band, int memo, const QPointF& topLeft);
  // Millimetres to scene pixels (96 per inch).
  static double ToPixels(double millimetres) { return millimetres * 96 / 25.4; }

  TDataSourceNeededEvent DataSourceNeeded;
  TPropertiesEvent PropertiesLoaded;
  TPropertiesEvent PropertiesSaving;

  QToolBar* tbDesign;
  TReportDesignView* designView;
  QTreeWidget* tvData;
  QWidget* pnlDataTree;
  QWidget* pnlInspector;

 private:
  void SourceChanged(TObject* sender);
  void RebuildScene();
  void RebuildInspector();
  void DeleteSelection();
  TReportBand* Band(int index) { return index >= 0 && index < int(frxReport.Bands.size()) ? &frxReport.Bands[size_t(index)] : nullptr; }

  TDesignedReport frxReport;
  std::vector<TOwned<TReportDataSource>> FDataSources;
  QGraphicsScene* FScene;
  QFormLayout* FInspectorForm = nullptr;
  const QList<QIcon>* FImages = nullptr;
  int FRootImage = -1;
  int FFieldImage = -1;
  int FSelectedBand = -1;
  int FSelectedMemo = -1;
  double FZoom = 1;
  bool FSnapToGrid = false;
  bool FLoading = false;
  QString FSettingsKey;
};
