/*
 * Charts the numeric columns of a database object, or of a dataset handed to ShowData, as bars,
 * lines, areas, points or pies. Rows are first copied into FData; the checked fields and the
 * property grid then decide what RebuildChart draws from that copy, so changing a setting needs no
 * new query. ObjectChanged and ShowData are the two ways data comes in, and both end with
 * RebuildChart followed by UpdateActions, which looks at the series just built. FFilling is raised
 * while code fills the controls, so that their change handlers do not start a rebuild. Columns are
 * matched by field name between the field list and FData.
 */
#include "fuDiagramViewer.h"

#include "DBACoreEngine.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "cxVerticalGrid.h"
#include "fruSelectMetaObject.h"
#include "fuDiagramWizard.h"
#include "uCommonFormManager.h"
#include "uDataSet.h"
#include "uLocalizer.h"
#include "uRowSourceWindows.h"
#include "uSQLStatements.h"
#include "ucxGridCellEditors.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QSet>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Text(const char* key, const char* value) {
  return LocalizeText(QString::fromLatin1(key), QString::fromUtf8(value));
}

// Null for a null object and for one that holds no rows; OpenData checks for it before asking for
// SQL.
IDataContainer* DataContainerOf(TMetaObject* object) {
  return dynamic_cast<IDataContainer*>(object);
}

// FSeriesType indexes this table and PropertyChanged stores the position found in it, so the order
// has to follow the dst constants.
const char* const kSeriesTypes[] = {"Bar", "Line", "Area", "Point", "Pie", "Fast Line"};
// Has to equal the number of names above: SetSeriesType uses it to keep FSeriesType inside the
// table that ShowPropertyValues reads.
constexpr int kSeriesTypeCount = 6;

QStringList SeriesTypeNames() {
  QStringList names;
  for (const char* name : kSeriesTypes) names << QString::fromLatin1(name);
  return names;
}

// The colour of the n-th point when each point gets its own.
QColor PointColor(int index) {
  // Steps of 47 degrees keep neighbouring points apart in hue and wrap round the colour circle:
  // index 1 gives hue 47, index 8 gives 376 % 360 = 16.
  return QColor::fromHsv((index * 47) % 360, 190, 225);
}

// A category axis keeps only the first of equal texts; the others get invisible marks so that
// every point keeps its own category.
QStringList DistinctCategories(const QStringList& labels) {
  QStringList categories;
  QSet<QString> seen;
  // Marks are added until the text is new, so "A", "A", "A" becomes "A", "A" with one mark and "A"
  // with two. The result has as many entries as the input, which keeps category n on row n.
  for (const QString& label : labels) {
    QString category = label;
    while (seen.contains(category)) category += QChar(0x200B);
    seen.insert(category);
    categories << category;
  }
  return categories;
}

// The number of a numeric value: decimal text goes through the C locale's correctly rounded
// reading, integers and doubles as they are.
double NumberOf(TField* field, const QVariant& value, bool& ok) {
  // Stays true except for text that cannot be read as a number; Read turns a false into an error.
  ok = true;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return double(value.toLongLong());
    case QMetaType::LongLong:
      return double(value.toLongLong());
    case QMetaType::ULongLong:
      // Read as unsigned, because the upper half of this type's range does not fit a signed 64-bit
      // integer.
      return double(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray:
      // The C locale takes a point as the decimal separator whatever the user's settings are: "
      // 12.50 " is trimmed and gives 12.5.
      return QLocale::c().toDouble(value.toString().trimmed(), &ok);
    default:
      // Other types are converted by the field itself, from the row the dataset stands on and not
      // from the value passed in. The call therefore has to happen while the dataset is still on
      // that row.
      return field->GetAsFloat();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The rows of a chart

bool TDiagramData::IsNumericField(const TField* field) {
  // Decides which columns can become series. Types outside this list, such as dates and texts, can
  // serve only as row labels.
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

void TDiagramData::Clear() {
  FLabelFields.clear();
  FLabelNames.clear();
  FNumericFields.clear();
  FNumericNames.clear();
  FLabels.clear();
  FValues.clear();
}

// Position among the label columns, or -1 when the name is not there. It is not interchangeable
// with NumericIndex, because the two lists number their columns separately.
int TDiagramData::LabelIndex(const QString& fieldName) const {
  return int(FLabelFields.indexOf(fieldName));
}

int TDiagramData::NumericIndex(const QString& fieldName) const {
  return int(FNumericFields.indexOf(fieldName));
}

// Copies the dataset's rows into label texts and numbers, after which the dataset is no longer
// needed for drawing. The old content goes first, so a null or closed dataset leaves the data
// empty. A cell that cannot be charted raises an error and leaves the rows read so far; the
// callers clear them.
void TDiagramData::Read(TDataSet* dataset) {
  Clear();
  if (!dataset || !dataset->Active()) return;
  std::vector<TField*> labels;
  std::vector<TField*> numbers;
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    if (field->IsBlob()) continue;
    // Each column except blobs is a label column, and the numeric ones are value columns as well.
    // With ID, Name and Price the label indexes are 0, 1, 2, while the value indexes are ID 0 and
    // Price 1.
    labels.push_back(field);
    FLabelFields << field->FieldName();
    FLabelNames << field->DisplayLabel();
    if (IsNumericField(field)) {
      numbers.push_back(field);
      FNumericFields << field->FieldName();
      FNumericNames << field->DisplayLabel();
    }
  }
  // Remembered before the loop moves the cursor, because the dataset may belong to a grid the user
  // is looking at.
  const int recNo = dataset->RecNo();
  dataset->DisableControls();
  // Undoes the move on a normal return and when a bad value raises. An exception must not leave a
  // destructor, so a failed move back is swallowed, and EnableControls still runs to balance
  // DisableControls.
  struct TRestore {
    TDataSet* Data;
    int RecNo;
    ~TRestore() {
      try {
        if (RecNo > 0 && Data->Active()) Data->SetRecNo(RecNo);
      } catch (...) {
      }
      Data->EnableControls();
    }
  } restore{dataset, recNo};
  for (dataset->First(); !dataset->Eof(); dataset->Next()) {
    QStringList rowLabels;
    rowLabels.reserve(qsizetype(labels.size()));
    // A null label becomes an empty text, so that each row has an entry for each label column.
    for (TField* field : labels) rowLabels << (field->IsNull() ? QString() : field->GetAsString());
    std::vector<TDiagramValue> rowValues;
    rowValues.reserve(numbers.size());
    for (TField* field : numbers) {
      TDiagramValue value;
      // A null cell skips the conversion and stays marked as null, which lets the chart tell it
      // from a real zero.
      if (!field->IsNull()) {
        const QVariant data = field->GetAsVariant();
        bool ok = false;
        value.Null = false;
        value.Text = field->GetAsString();
        value.Value = NumberOf(field, data, ok);
        // Infinity and NaN are refused too, since the axis range is computed from these numbers.
        // The row in the message counts from 1: with two rows stored, the failing one is reported
        // as row 3.
        if (!ok || !std::isfinite(value.Value))
          throw EConvertError(QStringLiteral("The value \"%1\" of the column %2 (row %3) is no number that can be charted")
                                  .arg(value.Text, field->FieldName())
                                  .arg(FLabels.size() + 1));
      }
      rowValues.push_back(value);
    }
    // Labels and values are added together once the whole row has been converted, so both lists
    // have the same rows at the same indexes.
    FLabels.push_back(rowLabels);
    FValues.push_back(std::move(rowValues));
  }
}

// ---------------------------------------------------------------------------------------------------
// The window

TfmDiagramViewer::TfmDiagramViewer(QWidget* owner) : TfmDBObject(owner) {
  setObjectName(QStringLiteral("fmDiagramViewer"));
  setWindowTitle(Text("langDiagramViewerTitle", "Diagram Viewer"));
  frmSelectMetaObject->AddObjectClass(TMetaTable::ClassRef());
  frmSelectMetaObject->AddObjectClass(TMetaView::ClassRef());
  frmSelectMetaObject->AddObjectClass(TMetaQuery::ClassRef());

  // The numeric columns, checked to become series, under the object selector.
  cbxFields = new TcxVGCheckComboBox(nbgDatabaseControl);
  cbxFields->setObjectName(QStringLiteral("cbxFields"));
  cbxFields->SetDelimiter(QStringLiteral(", "));
  cbxFields->lineEdit()->setPlaceholderText(Text("langNoneOfFieldsSelected", "(None of fields are selected)"));
  nbgDatabaseControl->layout()->addWidget(cbxFields);
  connect(cbxFields->model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            // Qt sends an empty role list when anything may have changed, so that counts as a
            // change of the check marks. Changes of other roles alone do not touch the chart.
            if (FFilling || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))) return;
            RebuildChart();
            UpdateActions();
          });

  // The chart's settings.
  nbgProperties = GetNavBar()->AddGroup(QStringLiteral("nbgProperties"), Text("langProperties", "Properties"));
  vgProperties = new TcxVerticalGrid(nbgProperties);
  vgProperties->setObjectName(QStringLiteral("vgProperties"));
  vgProperties->setMinimumHeight(290);
  vgProperties->SetRowHeaderWidth(120);
  vgProperties->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  nbgProperties->SetControl(vgProperties);
  TcxCategoryRow* appearance = vgProperties->AddCategory(QStringLiteral("Appearance"));
  TcxCategoryRow* data = vgProperties->AddCategory(QStringLiteral("Data"));
  TcxCategoryRow* titles = vgProperties->AddCategory(QStringLiteral("Titles"));
  TcxCategoryRow* legend = vgProperties->AddCategory(QStringLiteral("Legend"));
  // Creates a row whose edits all arrive in PropertyChanged, which tells the rows apart by
  // pointer. A new setting therefore needs a branch there and a line in ShowPropertyValues.
  auto addRow = [this](const char* caption, TcxEditorKind kind, TcxCategoryRow* parent) {
    TcxEditorRow* row = vgProperties->AddEditorRow(QString::fromLatin1(caption), kind, parent);
    row->Properties()->OnEditValueChanged = [this](TcxEditorRow* changed) { PropertyChanged(changed); };
    return row;
  };
  vrAppearChartType = addRow("Chart type", TcxEditorKind::Combo, appearance);
  vrAppearChartType->Properties()->DropDownListStyle = true;
  for (const QString& name : SeriesTypeNames()) vrAppearChartType->Properties()->AddItem(name);
  vrAppearColorPoint = addRow("Color each point", TcxEditorKind::Check, appearance);
  vrAppearShowAxis = addRow("Show axis", TcxEditorKind::Check, appearance);
  vrDataLabelsSource = addRow("Labels source", TcxEditorKind::Combo, data);
  vrDataLabelsSource->Properties()->DropDownListStyle = true;
  vrTitlesHeader = addRow("Header", TcxEditorKind::Text, titles);
  vrTitlesX = addRow("X-axis", TcxEditorKind::Text, titles);
  vrTitlesY = addRow("Y-axis", TcxEditorKind::Text, titles);
  vrTitlesShowMarks = addRow("Show marks", TcxEditorKind::Check, titles);
  vrLegendVisible = addRow("Visible", TcxEditorKind::Check, legend);
  vgProperties->expandAll();

  auto makeAction = [this](const char* name, const char* key, const char* caption) {
    auto* action = new QAction(Text(key, caption), this);
    action->setObjectName(QString::fromLatin1(name));
    GetGeneralGroup()->AddItem(action);
    return action;
  };
  aExportDiagram = makeAction("aExportDiagram", "langExportDiagramImage", "Export diagram image");
  aExportData = makeAction("aExportData", "langExportDiagramData", "Export diagram data");
  connect(aExportDiagram, &QAction::triggered, this, [this] { aExportDiagramExecute(); });
  connect(aExportData, &QAction::triggered, this, [this] { aExportDataExecute(); });

  QWidget* client = GetClientArea();
  // A layout the client area already has is reused, as a widget can hold only one.
  auto* layout = qobject_cast<QVBoxLayout*>(client->layout());
  if (!layout) {
    layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  auto* chart = new QChart();
  chart->setObjectName(QStringLiteral("DBChart"));
  // The view gets a chart at once because RebuildChart replaces and deletes the one it finds
  // there.
  FChartView = new QChartView(chart, client);
  FChartView->setObjectName(QStringLiteral("DBChartView"));
  FChartView->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(FChartView, 1);

  SetHelpContext(this, 50050);
  SetHelpContext(cbxFields, 50052);
  SetHelpContext(vgProperties, 50053);
  // The grid and the first, empty chart are set up before the actions, whose state depends on the
  // series list that RebuildChart fills.
  ShowPropertyValues();
  RebuildChart();
  UpdateActions();
}

TfmDiagramViewer::~TfmDiagramViewer() {
  // The grid's handlers capture this window, so they are detached before its members go; a late
  // edit would otherwise call PropertyChanged on a half-destroyed object.
  vgProperties->DetachHandlers();
  GetChart()->removeAllSeries();
  if (FDataSet) FDataSet->Close();
}

QChart* TfmDiagramViewer::GetChart() const {
  return FChartView->chart();
}

bool TfmDiagramViewer::AcceptsObject(TMetaObject* object) {
  return IsRowSourceObject(object);
}

bool TfmDiagramViewer::CanShowObject(TVGObject* object) {
  return CanShowInRowSourceWindow(object);
}

QString TfmDiagramViewer::GetPerDatabaseKey() const {
  return DatabaseToolKey(GetDatabase(), GetKindName());
}

QString TfmDiagramViewer::GetExportFolder() const {
  return ProfileExportFolder(GetProfile());
}

QString TfmDiagramViewer::GetDataName() const {
  // The name passed to ShowData counts only while no database object is selected.
  return GetObject() ? GetObjectName() : FDataName;
}

// ---- the field list and the data

void TfmDiagramViewer::FillFieldsFromData() {
  // Starts the field list afresh from FData: the first numeric column is checked and no label
  // column is chosen. FItemFields keeps the field names in the order of the shown items, so a
  // check state at index i belongs to FItemFields[i]. The flag keeps the checks set here from
  // rebuilding the chart; the callers do that once at the end.
  FFilling = true;
  FItemFields = FData.NumericFields();
  cbxFields->SetItems(FData.NumericNames());
  if (!FItemFields.isEmpty()) cbxFields->SetChecked(0, true);
  cbxFields->setCurrentIndex(FItemFields.isEmpty() ? -1 : 0);
  FLabelsSource = 0;
  FFilling = false;
  ShowPropertyValues();
}

// Fills the field list from a separate dataset opened for the object's columns, before OpenData
// runs the real query. Without such a dataset the list ends up empty, and OpenData then returns
// early.
void TfmDiagramViewer::FillFields() {
  FData.Clear();
  TMetaObject* object = GetObject();
  if (TOwned<TEngDataset> probe = OpenColumnsOf(object ? DataContainerOf(object) : nullptr, GetDatabase())) {
    FData.Read(probe->GetNativeDataset());
    probe->Close();
  }
  FillFieldsFromData();
}

void TfmDiagramViewer::OpenData() {
  TMetaObject* object = GetObject();
  IDataContainer* container = object ? DataContainerOf(object) : nullptr;
  TMetaDatabase* database = GetDatabase();
  // No query is run when there is nothing to chart: no numeric column, no row source, an object
  // whose data cannot be viewed, or no database.
  if (FItemFields.isEmpty() || !container || !container->CanViewData() || !database) return;
  TEngConnection* connection = database->GetHost()->GetConnection();
  // The dataset is kept from object to object and replaced only when the database's connection is
  // another one.
  if (!FDataSet || FDataSet->GetConnection() != connection) FDataSet = connection->CreateDataset();
  QString sql;
  container->GetSelectAllSQL(sql);
  FDataSet->SetSQL(sql);
  FDataSet->Open();
  FDataSet->CheckError();
  // Replaces what FillFields read, while the field list and its check marks stay as they are.
  FData.Read(FDataSet->GetNativeDataset());
}

void TfmDiagramViewer::ObjectChanged() {
  TfmDBObject::ObjectChanged();
  // Closed before anything can fail, so that a failed or skipped load does not leave the former
  // object's rows open for export.
  if (FDataSet) FDataSet->Close();
  FDataName.clear();
  FData.Clear();
  try {
    FillFields();
    OpenData();
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // The field list stays; the chart has no rows.
    if (FDataSet) FDataSet->Close();
    // This clears the column names along with the rows, so RebuildChart finds none of the checked
    // fields and draws no series.
    FData.Clear();
    ShowError(e.Message());
  }
  RebuildChart();
  UpdateActions();
}

// Charts rows that another part of the program has already fetched. They are copied, so the
// dataset is not kept. FDataSet stays closed, which makes UpdateActions hide the data export. A
// value that cannot be charted is reported and leaves an empty field list and chart.
void TfmDiagramViewer::ShowData(TDataSet* rows, const QString& name) {
  if (FDataSet) FDataSet->Close();
  FData.Clear();
  FDataName = name;
  try {
    FData.Read(rows);
  } catch (const Exception& e) {
    FData.Clear();
    ShowError(e.Message());
  }
  FillFieldsFromData();
  RebuildChart();
  UpdateActions();
}

void TfmDiagramViewer::ShowError(const QString& message) {
  ShowErrorMessage(message);
}

void TfmDiagramViewer::NoObjectsInNode(bool& accept) {
  // Accepts a node without objects of its own and shows the database's first table instead, if
  // there is one.
  accept = true;
  SelectFirstObject();
}

void TfmDiagramViewer::SelectFirstObject() {
  if (TMetaObject* first = FirstTableOf(GetDatabase())) SetObject(first);
}

// ---- the settings

QStringList TfmDiagramViewer::GetLabelsList() const {
  // Entry 0 means no labels, so entry n stands for label column n - 1: with the columns ID and
  // Name, 2 is Name.
  QStringList list{Text("langNone", "(none)")};
  list << FData.LabelNames();
  return list;
}

void TfmDiagramViewer::ShowPropertyValues() {
  // Copies the settings into the grid. The previous flag is put back instead of false, so a caller
  // that is itself filling controls stays protected.
  const bool filling = FFilling;
  FFilling = true;
  vrAppearChartType->SetValue(QString::fromLatin1(kSeriesTypes[FSeriesType]));
  vrAppearColorPoint->SetValue(FColorEachPoint);
  vrAppearShowAxis->SetValue(FShowAxis);
  TcxEditProperties* labels = vrDataLabelsSource->Properties();
  // The choices depend on the columns of the current data, so they are built again each time.
  labels->ClearItems();
  const QStringList list = GetLabelsList();
  for (const QString& name : list) labels->AddItem(name);
  // A source outside the list is shown as "(none)", which matches how RebuildChart treats it.
  vrDataLabelsSource->SetValue(FLabelsSource >= 0 && FLabelsSource < list.size() ? list[FLabelsSource] : list[0]);
  vrTitlesHeader->SetValue(FHeader);
  vrTitlesX->SetValue(FXTitle);
  vrTitlesY->SetValue(FYTitle);
  vrTitlesShowMarks->SetValue(FShowMarks);
  vrLegendVisible->SetValue(FLegendVisible);
  FFilling = filling;
}

void TfmDiagramViewer::PropertyChanged(TcxEditorRow* row) {
  // Values written by ShowPropertyValues arrive here as well; only edits made by the user may
  // change the settings.
  if (FFilling) return;
  const QVariant value = row->GetValue();
  if (row == vrAppearChartType) {
    // A text that is not in the list gives -1, which is raised to 0, the first type. The labels
    // source below falls back to its entry 0, "(none)", in the same way.
    FSeriesType = std::max(0, int(SeriesTypeNames().indexOf(value.toString())));
  } else if (row == vrDataLabelsSource) {
    FLabelsSource = std::max(0, int(row->Properties()->Items.indexOf(value.toString())));
  } else if (row == vrAppearColorPoint) {
    FColorEachPoint = value.toBool();
  } else if (row == vrAppearShowAxis) {
    FShowAxis = value.toBool();
  } else if (row == vrTitlesShowMarks) {
    FShowMarks = value.toBool();
  } else if (row == vrLegendVisible) {
    FLegendVisible = value.toBool();
  } else if (row == vrTitlesHeader) {
    FHeader = value.toString();
  } else if (row == vrTitlesX) {
    FXTitle = value.toString();
  } else if (row == vrTitlesY) {
    FYTitle = value.toString();
  }
  RebuildChart();
  UpdateActions();
}

void TfmDiagramViewer::SetSeriesType(int value) {
  // The setters store the value, show it in the grid and then rebuild. An unknown type becomes a
  // bar chart, because the value is used as an index into kSeriesTypes.
  FSeriesType = value >= 0 && value < kSeriesTypeCount ? value : dstBar;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetLabelsSource(int value) {
  // Kept as given, since its readers check the range themselves: with three label columns, 3 is
  // the last one and 4 counts as none.
  FLabelsSource = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetShowAxis(bool value) {
  FShowAxis = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetShowMarks(bool value) {
  FShowMarks = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetLegendVisible(bool value) {
  FLegendVisible = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetColorEachPoint(bool value) {
  FColorEachPoint = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetHeader(const QString& value) {
  FHeader = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetXTitle(const QString& value) {
  FXTitle = value;
  ShowPropertyValues();
  RebuildChart();
}

void TfmDiagramViewer::SetYTitle(const QString& value) {
  FYTitle = value;
  ShowPropertyValues();
  RebuildChart();
}

QStringList TfmDiagramViewer::GetFieldItems() const {
  return cbxFields->GetItems();
}

void TfmDiagramViewer::SetFieldChecked(int index, bool checked) {
  // The chart follows through the dataChanged handler connected in the constructor, so there is no
  // rebuild here.
  cbxFields->SetChecked(index, checked);
}

std::vector<bool> TfmDiagramViewer::GetCheckedFields() const {
  return cbxFields->GetCheckStates();
}

// ---- the chart

void TfmDiagramViewer::RebuildChart() {
  // A new chart each time: the axes of a reused one leave their drawing behind in Qt Charts.
  QChart* former = GetChart();
  auto* chart = new QChart();
  chart->setObjectName(QStringLiteral("DBChart"));
  FChartView->setChart(chart);
  // The view hands the replaced chart back to its caller, so it has to be deleted here; its series
  // and axes go with it.
  delete former;
  FSeries.clear();

  // Turns the list position into a column index: 2 becomes column 1, while 0 or a position past
  // the end becomes -1, meaning no labels.
  const int labelColumn = FLabelsSource >= 1 && FLabelsSource <= FData.LabelFields().size() ? FLabelsSource - 1 : -1;
  const QString labelsField = labelColumn >= 0 ? FData.LabelFields()[labelColumn] : QString();
  QStringList labels;
  if (labelColumn >= 0)
    for (int row = 0; row < FData.RowCount(); ++row) labels << FData.Label(row, labelColumn);

  const std::vector<bool> checked = cbxFields->GetCheckStates();
  std::vector<int> columns;
  for (size_t i = 0; i < checked.size() && int(i) < FItemFields.size(); ++i)
    if (checked[i]) {
      // Looked up by name, because the field list may come from the column probe and the values
      // from the later query. A field missing from the data is left out.
      const int column = FData.NumericIndex(FItemFields[int(i)]);
      if (column >= 0) columns.push_back(column);
    }

  // All bar columns share one QBarSeries with a set for each column, so the bars of a row stand
  // side by side. The other types get a series for each column.
  QBarSeries* bars = nullptr;
  const int pieCount = int(columns.size());
  int pieIndex = 0;
  for (int column : columns) {
    TDiagramSeriesInfo info;
    info.YValuesSource = FData.NumericFields()[column];
    info.XLabelsSource = labelsField;
    info.Title = FData.NumericNames()[column];
    // Added in the order the columns are drawn, so an index means the same column here and in
    // GetSeriesPoints.
    FSeries.push_back(info);
    switch (FSeriesType) {
      case dstLine:
      case dstArea:
      case dstPoint:
      case dstFastLine: {
        QXYSeries* xy = nullptr;
        if (FSeriesType == dstPoint) {
          auto* scatter = new QScatterSeries();
          scatter->setMarkerSize(9);
          xy = scatter;
        } else {
          xy = new QLineSeries();
        }
        for (int row = 0; row < FData.RowCount(); ++row) {
          const TDiagramValue& value = FData.Value(row, column);
          // The row number is the x value, so a skipped null does not shift the points after it:
          // with row 1 of three empty, the points lie at 0 and 2 and a line joins them directly.
          if (!value.Null) xy->append(row, value.Value);
        }
        // The line of an area is drawn by the area's own item: settings of its own on it reach an
        // item Qt Charts has not made yet.
        if (FSeriesType != dstArea) {
          xy->setPointLabelsVisible(FShowMarks);
          xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
          xy->setPointLabelsClipping(false);
        }
        if (FSeriesType == dstLine) xy->setPointsVisible(true);
        if (FColorEachPoint && FSeriesType != dstArea && FSeriesType != dstFastLine)
          for (int i = 0; i < xy->count(); ++i)
            xy->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, PointColor(i));
        QAbstractSeries* series = xy;
        if (FSeriesType == dstArea) {
          auto* area = new QAreaSeries(static_cast<QLineSeries*>(xy));
          // An area series does not own its upper line; the parent makes the line go away together
          // with the area.
          xy->setParent(area);
          area->setPointLabelsVisible(FShowMarks);
          area->setPointLabelsFormat(QStringLiteral("@yPoint"));
          series = area;
        }
        series->setName(info.Title);
        chart->addSeries(series);
        break;
      }
      case dstPie: {
        auto* pie = new QPieSeries();
        pie->setName(info.Title);
        for (int row = 0; row < FData.RowCount(); ++row) {
          const TDiagramValue& value = FData.Value(row, column);
          if (value.Null) continue;
          // Slices are named by the label column or by the row number counted from 1. Null rows
          // get no slice.
          QPieSlice* slice = pie->append(labelColumn >= 0 ? labels[row] : QString::number(row + 1), value.Value);
          slice->setLabelVisible(FShowMarks);
          // Without separate colours the whole pie has one, and the factor 3 sets neighbouring
          // pies apart: the first has hue 0, the second hue 141.
          if (!FColorEachPoint) slice->setBrush(PointColor(pieIndex * 3));
          else slice->setBrush(PointColor(row));
        }
        // The pies stand in a row, each centred in an equal share of the width. Two pies have
        // shares of 0.5, centres at 0.25 and 0.75 and a size of 0.45; a single pie is centred with
        // the size capped at 0.75.
        const qreal share = 1.0 / pieCount;
        pie->setHorizontalPosition(share * (pieIndex + 0.5));
        pie->setPieSize(std::min(0.75, 0.9 * share));
        ++pieIndex;
        chart->addSeries(pie);
        break;
      }
      default: {
        if (!bars) {
          bars = new QBarSeries();
          bars->setLabelsVisible(FShowMarks);
          bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        }
        auto* set = new QBarSet(info.Title);
        // Marks stand above the bars, on the chart's background.
        set->setLabelColor(palette().color(QPalette::WindowText));
        for (int row = 0; row < FData.RowCount(); ++row) {
          const TDiagramValue& value = FData.Value(row, column);
          // A bar set is positional, so a null has to take its place as a zero; leaving it out
          // would move the later bars to the wrong rows.
          set->append(value.Null ? 0.0 : value.Value);
        }
        bars->append(set);
        break;
      }
    }
  }

  // The bars go onto the chart complete: a series added before its sets keeps an empty domain.
  if (bars) chart->addSeries(bars);
  // Pies have no axes. The test for rows also guarantees at least one category, which the range
  // set further down relies on.
  if (FSeriesType != dstPie && !columns.empty() && FData.RowCount() > 0) {
    // The bottom axis names the rows: by their labels, or by their numbers where there are none.
    QAbstractAxis* xAxis = nullptr;
    // Bars need a category for each row even without labels; the other types then use a plain
    // number axis.
    if (labelColumn >= 0 || FSeriesType == dstBar) {
      QStringList categories = labels;
      if (labelColumn < 0)
        for (int row = 0; row < FData.RowCount(); ++row) categories << QString::number(row + 1);
      auto* axis = new QBarCategoryAxis();
      axis->append(DistinctCategories(categories));
      xAxis = axis;
    } else {
      auto* axis = new QValueAxis();
      // The points lie at 0 to rows - 1, so five rows give 0 to 4. A single row would give an
      // empty range and gets 0 to 1.
      axis->setRange(0, std::max(1, FData.RowCount() - 1));
      axis->setLabelFormat(QStringLiteral("%d"));
      xAxis = axis;
    }
    // The value axis spans every value drawn (and zero for bars and areas, which start there).
    bool any = false;
    double low = 0, high = 0;
    for (int column : columns)
      for (int row = 0; row < FData.RowCount(); ++row) {
        const TDiagramValue& value = FData.Value(row, column);
        if (value.Null) continue;
        // The first value sets both ends, so the starting zeros do not count: values from 10 to 20
        // span 10 to 20, not 0 to 20.
        low = any ? std::min(low, value.Value) : value.Value;
        high = any ? std::max(high, value.Value) : value.Value;
        any = true;
      }
    const bool fromZero = FSeriesType == dstBar || FSeriesType == dstArea;
    if (fromZero) {
      low = std::min(low, 0.0);
      high = std::max(high, 0.0);
    }
    // Equal ends would leave the axis without a height. A line with only the value 5 gets 4 to 6,
    // and columns with nothing but nulls get -1 to 1.
    if (low == high) {
      low -= 1;
      high += 1;
    }
    const double margin = (high - low) * 0.05;
    auto* yAxis = new QValueAxis();
    // Leaves 5 percent of room at the ends, but keeps bars and areas standing on zero when nothing
    // is negative: bars up to 100 get 0 to 105, a line from 10 to 20 gets 9.5 to 20.5.
    yAxis->setRange(fromZero && low == 0 ? 0 : low - margin, high + margin);
    yAxis->setLabelFormat(QStringLiteral("%.6g"));
    // Rounds the range and the tick step to even numbers, so it has to follow setRange.
    yAxis->applyNiceNumbers();
    // Qt Charts attaches a series only to an axis that is already on the same chart, so both axes
    // are added before the loop.
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
      series->attachAxis(xAxis);
      series->attachAxis(yAxis);
    }
    // Line, area and point series carry only numbers and no categories, so the axis is told to
    // show the first through the last category. This follows the attaching, so that it has the
    // last word on the range.
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(xAxis); categories && FSeriesType != dstBar)
      categories->setRange(categories->at(0), categories->at(categories->count() - 1));
    for (QAbstractAxis* axis : {xAxis, static_cast<QAbstractAxis*>(yAxis)}) {
      const QString& title = axis == xAxis ? FXTitle : FYTitle;
      // A hidden axis is still attached and keeps its range, so switching it off does not change
      // the scale of the drawing.
      axis->setVisible(FShowAxis);
      axis->setTitleText(title);
      axis->setTitleVisible(!title.isEmpty());
    }
  }
  chart->legend()->setVisible(FLegendVisible);
  chart->setTitle(FHeader);
  chart->update();
}

// Reads the drawn values back from the chart, not from FData. The x value is the row for bars,
// lines, areas and points, but the slice's position for pies. Nulls show up as 0 in bars and are
// absent from the other types. An index out of range gives an empty list.
QList<QPointF> TfmDiagramViewer::GetSeriesPoints(int index) const {
  QList<QPointF> points;
  const QList<QAbstractSeries*> all = GetChart()->series();
  if (FSeriesType == dstBar) {
    // All bar columns are in the chart's single series, so the index picks a set inside it.
    auto* bars = all.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(all.first());
    if (!bars || index < 0 || index >= bars->count()) return points;
    QBarSet* set = bars->barSets().at(index);
    for (int i = 0; i < set->count(); ++i) points << QPointF(i, set->at(i));
    return points;
  }
  if (index < 0 || index >= all.size()) return points;
  QAbstractSeries* series = all.at(index);
  if (auto* area = qobject_cast<QAreaSeries*>(series)) return area->upperSeries()->points();
  if (auto* xy = qobject_cast<QXYSeries*>(series)) return xy->points();
  if (auto* pie = qobject_cast<QPieSeries*>(series)) {
    const QList<QPieSlice*> slices = pie->slices();
    for (int i = 0; i < slices.size(); ++i) points << QPointF(i, slices[i]->value());
  }
  return points;
}

QStringList TfmDiagramViewer::GetSeriesLabels(int index) const {
  // Empty for an index out of range or a chart without a labels source. Otherwise there is a label
  // for each row, including rows whose value is null, so the list can be longer than that of
  // GetSeriesPoints.
  if (index < 0 || index >= GetSeriesCount() || FSeries[size_t(index)].XLabelsSource.isEmpty()) return {};
  const int column = FData.LabelIndex(FSeries[size_t(index)].XLabelsSource);
  QStringList labels;
  for (int row = 0; row < FData.RowCount(); ++row) labels << FData.Label(row, column);
  return labels;
}

// ---- the actions

void TfmDiagramViewer::UpdateActions() {
  // Exporting data needs the window's own open dataset, because the export reads from it again and
  // not from FData.
  const bool dataOpen = FDataSet && FDataSet->IsActive();
  aExportData->setEnabled(dataOpen);
  aExportData->setVisible(dataOpen);
  // The image of a result charted from a data frame can be exported too, though its data cannot.
  const bool image = (dataOpen || (!GetObject() && FData.RowCount() > 0)) && !FSeries.empty();
  // The image needs at least one drawn series, so unchecking the last field takes this action away
  // while the data export stays.
  aExportDiagram->setEnabled(image);
  aExportDiagram->setVisible(image);
  UpdateGroupVisibility(GetGeneralGroup());
}

void TfmDiagramViewer::aExportDiagramExecute() {
  // The method can also be called directly, without the action, so the state is checked here
  // again.
  if (!aExportDiagram->isEnabled()) return;
  ShowDiagramExportWizard(GetChart(), GetDataName(), GetExportFolder());
}

void TfmDiagramViewer::aExportDataExecute() {
  if (!FDataSet || !FDataSet->IsActive()) return;
  QStringList names;
  // The label column goes first and the charted columns follow in drawing order: with labels from
  // Name and the fields Price and Qty, the export gets Name, Price, Qty. The first series is
  // enough to ask, since all of them share one labels source.
  if (!FSeries.empty() && !FSeries.front().XLabelsSource.isEmpty()) names << FSeries.front().XLabelsSource;
  for (const TDiagramSeriesInfo& series : FSeries) names << series.YValuesSource;
  TDataSet* rows = FDataSet->GetNativeDataset();
  // Reading the rows for the chart moved the cursor, so the dataset is put on its first row before
  // it is handed over.
  rows->First();
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager())) manager->ExecuteDataExport(rows, names);
}

void RegisterDiagramViewerWindow() {
  RegisterWindowClass(&TfmDiagramViewer::staticMetaObject);
}
