#pragma once
// The diagram viewer: a document window that draws the rows of a table, view or query of a
// database as a chart. Every checked numeric column becomes one series of the chosen kind (bar,
// line, area, point, pie, fast line); a chosen column labels the points. The property grid in the
// navigation bar sets the kind, the labels, the titles, axes, marks and legend; the chart is
// rebuilt after every change. "Export diagram image" runs the diagram export wizard on the chart;
// "Export diagram data" runs the data export of the charted columns.
//
// The rows are read once into the viewer's own table of values (TDiagramData): decimal columns
// arrive as their exact text and are plotted as the nearest double to it, never through a locale
// or a float. A read or conversion error is shown and leaves the chart empty.
//
// A result the data frame shows can be charted too (ShowData): its rows are copied, the statement
// is not run again, and there is no data export in that mode. GUI thread only.

#include "DBACoreHost.h"
#include "fuDBObject.h"

#include <QStringList>

#include <vector>

class QAction;
class QChart;
class QChartView;
class TcxEditorRow;
class TcxVGCheckComboBox;
class TcxVerticalGrid;
class TDataSet;
class TField;
class TNavBarGroup;

// The series kinds, in the order of the "Chart type" list.
enum TDiagramSeriesType : int { dstBar = 0, dstLine, dstArea, dstPoint, dstPie, dstFastLine };

// A value of a numeric column: the number plotted and its text as the server gave it.
struct TDiagramValue {
  bool Null = true;
  double Value = 0;
  QString Text;
};

// The rows of a chart, read once.
class TDiagramData {
 public:
  // Numeric types charted: small, large and plain integers, floats, currency and decimals.
  static bool IsNumericField(const TField* field);
  // Reads every row from the first (the dataset's position is kept). BLOB columns are passed over;
  // numeric columns go to the values, every column to the labels. Raises on a value that is no
  // number.
  void Read(TDataSet* dataset);
  void Clear();

  int RowCount() const { return int(FLabels.size()); }
  // The label columns (every non-BLOB column) and the numeric columns: field names and the names
  // shown.
  const QStringList& LabelFields() const { return FLabelFields; }
  const QStringList& LabelNames() const { return FLabelNames; }
  const QStringList& NumericFields() const { return FNumericFields; }
  const QStringList& NumericNames() const { return FNumericNames; }
  int LabelIndex(const QString& fieldName) const;
  int NumericIndex(const QString& fieldName) const;
  const QString& Label(int row, int labelColumn) const { return FLabels.at(size_t(row)).at(labelColumn); }
  const TDiagramValue& Value(int row, int numericColumn) const {
    return FValues.at(size_t(row)).at(size_t(numericColumn));
  }

 private:
  QStringList FLabelFields;
  QStringList FLabelNames;
  QStringList FNumericFields;
  QStringList FNumericNames;
  std::vector<QStringList> FLabels;
  std::vector<std::vector<TDiagramValue>> FValues;
};

// One series as the chart rebuild made it.
struct TDiagramSeriesInfo {
  QString YValuesSource;   // the numeric column's field name
  QString XLabelsSource;   // the labels column's field name; empty without labels
  QString Title;           // the column's name shown in the legend
};

class TfmDiagramViewer : public TfmDBObject {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Diagram Viewer")
 public:
  Q_INVOKABLE explicit TfmDiagramViewer(QWidget* owner = nullptr);
  ~TfmDiagramViewer() override;

  bool AcceptsObject(TMetaObject* object) override;
  bool CanShowObject(TVGObject* object) override;
  void GetLanguageSection(QString& section) override { section = QStringLiteral("fmDiagramViewer"); }
  QString GetKindName() const { return QStringLiteral("DiagramViewer"); }
  int GetHelpContext() const { return 50050; }
  // The database's children key and "\Tools\DiagramViewer"; empty without a database.
  QString GetPerDatabaseKey() const;
  // The export folder of the database's profile; empty without one.
  QString GetExportFolder() const;

  // Charts rows a data frame shows (copied now; the dataset's position is kept).
  void ShowData(TDataSet* rows, const QString& name);
  // The name exports propose: the object's, or the one ShowData was given.
  QString GetDataName() const;

  // --- The chart's settings; each change rebuilds the chart.
  int GetSeriesType() const { return FSeriesType; }
  void SetSeriesType(int value);
  // Index into the labels list: 0 "(none)", then the label columns.
  int GetLabelsSource() const { return FLabelsSource; }
  void SetLabelsSource(int value);
  QStringList GetLabelsList() const;
  bool GetShowAxis() const { return FShowAxis; }
  void SetShowAxis(bool value);
  bool GetShowMarks() const { return FShowMarks; }
  void SetShowMarks(bool value);
  bool GetLegendVisible() const { return FLegendVisible; }
  void SetLegendVisible(bool value);
  bool GetColorEachPoint() const { return FColorEachPoint; }
  void SetColorEachPoint(bool value);
  const QString& GetHeader() const { return FHeader; }
  void SetHeader(const QString& value);
  const QString& GetXTitle() const { return FXTitle; }
  void SetXTitle(const QString& value);
  const QString& GetYTitle() const { return FYTitle; }
  void SetYTitle(const QString& value);

  // The numeric columns offered (names shown) and which are checked.
  QStringList GetFieldItems() const;
  void SetFieldChecked(int index, bool checked);
  std::vector<bool> GetCheckedFields() const;

  QChart* GetChart() const;
  QChartView* GetChartView() const { return FChartView; }
  const TDiagramData& GetData() const { return FData; }
  TEngDataset* GetDataSet() const { return FDataSet.get(); }
  int GetSeriesCount() const { return int(FSeries.size()); }
  const TDiagramSeriesInfo& GetSeriesInfo(int index) const { return FSeries.at(size_t(index)); }
  // The points of a series as drawn: (x, y) of XY series, (index, value) of bars and pie slices.
  QList<QPointF> GetSeriesPoints(int index) const;
  // The X labels drawn for the points of a series; empty without labels.
  QStringList GetSeriesLabels(int index) const;

  void UpdateActions();
  void RebuildChart();
  void aExportDiagramExecute();
  void aExportDataExecute();

  TcxVGCheckComboBox* cbxFields;
  TNavBarGroup* nbgProperties;
  TcxVerticalGrid* vgProperties;
  TcxEditorRow* vrAppearChartType;
  TcxEditorRow* vrAppearColorPoint;
  TcxEditorRow* vrAppearShowAxis;
  TcxEditorRow* vrDataLabelsSource;
  TcxEditorRow* vrTitlesHeader;
  TcxEditorRow* vrTitlesX;
  TcxEditorRow* vrTitlesY;
  TcxEditorRow* vrTitlesShowMarks;
  TcxEditorRow* vrLegendVisible;
  QAction* aExportDiagram;
  QAction* aExportData;

 protected:
  void ObjectChanged() override;
  void NoObjectsInNode(bool& accept) override;

 private:
  void FillFields();
  void FillFieldsFromData();
  void OpenData();
  void SelectFirstObject();
  void PropertyChanged(TcxEditorRow* row);
  void ShowPropertyValues();
  void ShowError(const QString& message);

  QChartView* FChartView;
  TOwned<TEngDataset> FDataSet;
  TDiagramData FData;
  std::vector<TDiagramSeriesInfo> FSeries;
  // Field names of the check items, in item order.
  QStringList FItemFields;
  QString FDataName;
  int FSeriesType = dstBar;
  int FLabelsSource = 0;
  bool FShowAxis = true;
  bool FShowMarks = true;
  bool FLegendVisible = true;
  bool FColorEachPoint = true;
  bool FFilling = false;
  QString FHeader;
  QString FXTitle;
  QString FYTitle;
};

// Registers the window class ("TfmDiagramViewer") with the window registry.
void RegisterDiagramViewerWindow();
