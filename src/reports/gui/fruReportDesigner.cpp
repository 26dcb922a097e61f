/*
 * Draws a report as bands and memos on a graphics scene and lets the user edit it with toolbar,
 * mouse and inspector. The report object frxReport is the model, measured in millimetres; the
 * scene, the data tree and the inspector are views built from it. An edit therefore changes
 * frxReport, has the views rebuilt and calls Changed(). FSelectedBand and FSelectedMemo are
 * indexes into the model and outlive the scene items, which RebuildScene throws away and makes
 * again. FLoading tells the scene's selection handler to ignore the signals such a rebuild causes.
 */
#include "fruReportDesigner.h"

#include "uPropertySuite.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBandTitleHeight = 16;  // pixels above each band's body
constexpr double kBandGap = 6;

// Zero stays free, because data() that was never set on an item converts to 0 and must not look
// like a role.
enum TItemRole { irBand = 1, irMemo = 2 };
constexpr int kRoleKey = 0;
constexpr int kBandKey = 1;
constexpr int kMemoKey = 2;

// A memo on the surface; reports where the user left it.
class TMemoItem : public QGraphicsRectItem {
 public:
  // The rectangle starts at the item's own origin and the place goes into setPos, so pos() is the
  // memo's offset from its band's body, the parent item. The indexes are those at the time of the
  // rebuild; a changed report needs new items.
  TMemoItem(TfrmReportDesigner* frame, int band, int memo, const QRectF& rect, QGraphicsItem* parent)
      : QGraphicsRectItem(QRectF(QPointF(), rect.size()), parent), FFrame(frame), FBand(band), FMemo(memo) {
    setPos(rect.topLeft());
    setFlags(ItemIsMovable | ItemIsSelectable);
    setData(kRoleKey, irMemo);
    setData(kBandKey, band);
    setData(kMemoKey, memo);
  }

 protected:
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
    QGraphicsRectItem::mouseReleaseEvent(event);
    // Scene units are pixels at 96 per inch and do not depend on the zoom: an offset of 37.8
    // pixels is 10 mm.
    const QPointF mm(pos().x() * 25.4 / 96, pos().y() * 25.4 / 96);
    FFrame->MemoMoved(FBand, FMemo, mm);
  }

 private:
  TfrmReportDesigner* FFrame;
  int FBand;
  int FMemo;
};

QString BandCaption(const TReportBand& band) {
  return band.DataSetName.isEmpty() ? band.Name : QStringLiteral("%1: %2").arg(band.Name, band.DataSetName);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TReportDesignView::TReportDesignView(QWidget* parent) : QGraphicsView(parent) {
  setObjectName(QStringLiteral("designView"));
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setBackgroundBrush(QColor(0xE0, 0xE0, 0xE0));
  // The rulers stand still while the page scrolls: every update repaints them.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

void TReportDesignView::drawBackground(QPainter* painter, const QRectF& rect) {
  QGraphicsView::drawBackground(painter, rect);
  if (!ShowGrid || GridSize <= 0) return;
  // Widens the spacing to a whole multiple of the grid until the lines are at least 4 scene pixels
  // apart. A 1 mm grid is 3.78 pixels at 96 per inch, so ceil(4 / 3.78) = 2 draws a line every 2
  // mm. Snapping still uses the true grid size.
  const double step = TfrmReportDesigner::ToPixels(GridSize) * std::max(1.0, std::ceil(4 / TfrmReportDesigner::ToPixels(GridSize)));
  painter->setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 0));
  // Starting at a multiple of the step at or before the exposed area keeps the lines in place
  // whichever part is repainted.
  const double left = std::floor(rect.left() / step) * step;
  const double top = std::floor(rect.top() / step) * step;
  for (double x = left; x < rect.right(); x += step) painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
  for (double y = top; y < rect.bottom(); y += step) painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

void TReportDesignView::drawForeground(QPainter* painter, const QRectF& rect) {
  QGraphicsView::drawForeground(painter, rect);
  if (!ShowRulers) return;
  constexpr int kRuler = 16;
  painter->save();
  // The painter arrives in scene coordinates; without the reset the rulers would scroll and zoom
  // with the page. The save and restore around it give the caller its transform back.
  painter->resetTransform();
  const QRect area = viewport()->rect();
  const QColor face(0xF4, 0xF4, 0xF4);
  painter->fillRect(QRect(0, 0, area.width(), kRuler), face);
  painter->fillRect(QRect(0, 0, kRuler, area.height()), face);
  painter->setPen(QColor(0x80, 0x80, 0x80));
  QFont font = painter->font();
  font.setPixelSize(9);
  painter->setFont(font);
  // Millimetre ticks, longer every 5 mm, numbered every centimetre.
  const QPoint origin = mapFromScene(QPointF(0, 0));
  // Viewport pixels per centimetre at the present zoom. At 4 or less no ticks are drawn at all,
  // and below 20 only those at every fifth millimetre, as the others would run together.
  const double step = mapFromScene(QPointF(TfrmReportDesigner::ToPixels(10), 0)).x() - origin.x();
  if (step > 4) {
    for (int mm = 0;; ++mm) {
      // Counted from the page edge, scene 0: with a step of 38 the tick for 25 mm lies int(38 * 25
      // / 10) = 95 pixels right of it. Ticks that are scrolled behind the left ruler are skipped,
      // and the first one past the viewport ends the loop.
      const int x = origin.x() + int(step * mm / 10);
      if (x > area.width()) break;
      if (x < kRuler) continue;
      const int length = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 3;
      if (step >= 20 || mm % 5 == 0) painter->drawLine(x, kRuler - length, x, kRuler);
      if (mm % 10 == 0 && mm > 0) painter->drawText(x + 2, 9, QString::number(mm / 10));
    }
    for (int mm = 0;; ++mm) {
      const int y = origin.y() + int(step * mm / 10);
      if (y > area.height()) break;
      if (y < kRuler) continue;
      const int length = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 3;
      if (step >= 20 || mm % 5 == 0) painter->drawLine(kRuler - length, y, kRuler, y);
      if (mm % 10 == 0 && mm > 0) painter->drawText(1, y - 2, QString::number(mm / 10));
    }
  }
  painter->drawLine(0, kRuler, area.width(), kRuler);
  painter->drawLine(kRuler, 0, kRuler, area.height());
  painter->restore();
}

// ---------------------------------------------------------------------------------------------------

TfrmReportDesigner::TfrmReportDesigner(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmReportDesigner"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  tbDesign = new QToolBar(this);
  tbDesign->setObjectName(QStringLiteral("tbDesign"));
  tbDesign->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* bandMenu = new QMenu(tbDesign);
  const std::pair<TReportBandKind, const char*> kinds[] = {
      {TReportBandKind::ReportTitle, "Report title"}, {TReportBandKind::PageHeader, "Page header"},
      {TReportBandKind::MasterData, "Master data"},   {TReportBandKind::DetailData, "Detail data"},
      {TReportBandKind::PageFooter, "Page footer"},   {TReportBandKind::ReportSummary, "Report summary"}};
  for (const auto& [kind, caption] : kinds) {
    // Before C++20 a lambda cannot capture a structured binding, hence the plain copy.
    const TReportBandKind k = kind;
    bandMenu->addAction(QString::fromLatin1(caption), this, [this, k] {
      // Data bands start out bound to the source chosen in the data tree, or to an empty name when
      // none is chosen. The other kinds get no data set.
      QString dataSet;
      if (k == TReportBandKind::MasterData || k == TReportBandKind::DetailData)
        if (TReportDataSource* source = GetSelectedDataSource()) dataSet = source->GetReportDataSet()->UserName;
      AddBand(k, dataSet);
    });
  }
  auto* addBand = new QToolButton(tbDesign);
  addBand->setText(QStringLiteral("Add band"));
  addBand->setMenu(bandMenu);
  addBand->setPopupMode(QToolButton::InstantPopup);
  tbDesign->addWidget(addBand);
  QAction* addText = tbDesign->addAction(QStringLiteral("Add text"), this, [this] {
    // A selected memo also sets FSelectedBand, so the new text lands in the same band. It is 40 by
    // 6 mm at the band's top left corner.
    if (FSelectedBand >= 0) AddMemo(FSelectedBand, QStringLiteral("Text"), QRectF(0, 0, 40, 6));
  });
  addText->setObjectName(QStringLiteral("aAddText"));
  tbDesign->addAction(QStringLiteral("Delete"), this, [this] { DeleteSelection(); });
  tbDesign->addSeparator();
  tbDesign->addAction(QStringLiteral("Zoom in"), this, [this] { SetZoom(FZoom * 1.25); });
  tbDesign->addAction(QStringLiteral("Zoom out"), this, [this] { SetZoom(FZoom / 1.25); });
  tbDesign->addAction(QStringLiteral("Page width"), this, [this] { FitPageWidth(); });
  layout->addWidget(tbDesign);

  designView = new TReportDesignView(this);
  FScene = new QGraphicsScene(designView);
  designView->setScene(FScene);
  layout->addWidget(designView, 1);
  connect(FScene, &QGraphicsScene::selectionChanged, this, [this] {
    // RebuildScene clears and reselects items, and both emit this signal. Taken as clicks, they
    // would overwrite the selection that is just being restored.
    if (FLoading) return;
    const QList<QGraphicsItem*> selected = FScene->selectedItems();
    // A click on empty ground leaves the former selection in force, so the inspector keeps its
    // content.
    if (selected.isEmpty()) return;
    QGraphicsItem* item = selected.first();
    const int role = item->data(kRoleKey).toInt();
    Select(item->data(kBandKey).toInt(), role == irMemo ? item->data(kMemoKey).toInt() : -1);
  });

  // The data tree and the inspector live in panels the window places (hidden until then).
  pnlDataTree = new QWidget(this);
  pnlDataTree->setObjectName(QStringLiteral("pnlDataTree"));
  auto* tree = new QVBoxLayout(pnlDataTree);
  tree->setContentsMargins(0, 0, 0, 0);
  tvData = new QTreeWidget(pnlDataTree);
  tvData->setObjectName(QStringLiteral("tvData"));
  tvData->setHeaderHidden(true);
  tvData->setFrameShape(QFrame::NoFrame);
  tvData->setDragEnabled(false);
  tree->addWidget(tvData);
  pnlDataTree->hide();
  connect(tvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item || !item->parent() || !item->parent()->parent()) return;  // fields only
    AddFieldMemo(item->parent()->text(0), item->text(0));
  });

  pnlInspector = new QWidget(this);
  pnlInspector->setObjectName(QStringLiteral("pnlInspector"));
  // RebuildInspector fetches this layout from the panel without a check, so it must exist before
  // the first RebuildViews below.
  new QVBoxLayout(pnlInspector);
  pnlInspector->hide();

  RebuildViews();
}

// The sources are unsubscribed while the frame is still whole, so that none can call SourceChanged
// on a half destroyed one. The scene is emptied here for the same reason: removing a selected item
// can emit selectionChanged, whose handler uses the frame.
TfrmReportDesigner::~TfrmReportDesigner() {
  for (const auto& source : FDataSources)
    source->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmReportDesigner::SourceChanged>(this));
  FScene->clear();
}

// --- Data sources

void TfrmReportDesigner::AddDataSource(TReportDataSource* source) {
  if (!source) return;
  FDataSources.emplace_back(source);
  frxReport.AddDataSet(source->GetReportDataSet());
  source->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmReportDesigner::SourceChanged>(this));
  RebuildDataTree();
}

void TfrmReportDesigner::RemoveDataSource(TReportDataSource* source) {
  const auto it = std::find_if(FDataSources.begin(), FDataSources.end(),
                               [&](const TOwned<TReportDataSource>& owned) { return owned.get() == source; });
  // A source that is not in the list is ignored. The notifier and the data set are used before the
  // erase, because the source may be gone after it.
  if (it == FDataSources.end()) return;
  source->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmReportDesigner::SourceChanged>(this));
  frxReport.RemoveDataSet(source->GetReportDataSet());
  FDataSources.erase(it);
  RebuildDataTree();
  RebuildScene();
}

void TfrmReportDesigner::RemoveAllDataSources() {
  while (!FDataSources.empty()) RemoveDataSource(FDataSources.back().get());
}

TReportDataSource* TfrmReportDesigner::GetSelectedDataSource() const {
  QTreeWidgetItem* item = tvData->currentItem();
  if (!item || !item->parent()) return nullptr;
  // The tree has three levels: root, source, field. A field stands for the source above it, and
  // the root for none. The source is then found by its shown name, the first one winning if two
  // are alike.
  if (item->parent()->parent()) item = item->parent();
  const QString name = item->text(0);
  for (const auto& source : FDataSources)
    if (source->GetReportDataSet()->UserName == name) return source.get();
  return nullptr;
}

void TfrmReportDesigner::SourceChanged(TObject*) {
  // The report's names are brought up to date first, as the band captions and the tree are both
  // drawn from names.
  frxReport.UpdateDataSetNames();
  RebuildDataTree();
  RebuildScene();
}

// --- Files

void TfrmReportDesigner::SaveToStream(QIODevice* stream) {
  TPropertySuite suite;
  if (PropertiesSaving) PropertiesSaving(this, &suite);
  for (int i = 0; i < suite.GetCount(); ++i) {
    const TStorageItemProperty* property = suite.GetProperty(i);
    frxReport.Properties.push_back(std::make_unique<TCustomReportProperty>(property->GetName(), property->GetValue()));
  }
  try {
    frxReport.SaveToStream(stream);
  } catch (...) {
    frxReport.Properties.clear();
    throw;
  }
  frxReport.Properties.clear();
}

// Reads the report twice. The first pass finds out which data sets it names, missing ones are then
// asked for through DataSourceNeeded, and the second pass reads the bands with the data sets in
// place.
void TfrmReportDesigner::LoadFromStream(QIODevice* stream) {
  FLoading = true;
  // Runs on every way out, exceptions included. The old selection indexes would point into a
  // different report, so they are dropped before the views are rebuilt.
  struct TResume {
    TfrmReportDesigner* Frame;
    ~TResume() {
      Frame->FLoading = false;
      Frame->FSelectedBand = Frame->FSelectedMemo = -1;
      Frame->RebuildViews();
    }
  } resume{this};
  frxReport.Properties.clear();
  // Kept in memory because both passes need the whole content and the stream itself may not be
  // able to go back.
  const QByteArray bytes = stream->readAll();
  QBuffer first;
  first.setData(bytes);
  first.open(QIODevice::ReadOnly);
  frxReport.LoadFromStream(&first);
  if (PropertiesLoaded) {
    TPropertySuite suite;
    for (const auto& property : frxReport.Properties) suite.Add(property->Name, property->Value);
    PropertiesLoaded(this, &suite);
  }
  // The names are copied out first, so that BindDataSet does not work on the list while it is
  // being walked.
  std::vector<QString> unbound;
  for (const auto& entry : frxReport.DataSets())
    if (!entry.DataSet) unbound.push_back(entry.Name);
  for (const QString& name : unbound) {
    TReportDataSource* source = nullptr;
    if (DataSourceNeeded) DataSourceNeeded(this, name, source);
    // A handler that supplies nothing leaves the name unbound, and loading goes on.
    if (!source) continue;
    // Does the work of AddDataSource, but binds the data set to the name stored in the report
    // instead of adding a new entry. The tree is left to the rebuild at the end.
    FDataSources.emplace_back(source);
    source->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmReportDesigner::SourceChanged>(this));
    frxReport.BindDataSet(name, source->GetReportDataSet());
  }
  // Again, now that the data sets exist, so that every band finds its own.
  QBuffer second;
  second.setData(bytes);
  second.open(QIODevice::ReadOnly);
  frxReport.LoadFromStream(&second);
  // The properties were handed over; a later save writes what PropertiesSaving gives then.
  frxReport.Properties.clear();
  // Sources of the former report that the loaded one does not name would linger in the data tree
  // without belonging to the report: they go.
  std::vector<TReportDataSource*> stale;
  for (const auto& owned : FDataSources) {
    const bool named = std::any_of(frxReport.DataSets().begin(), frxReport.DataSets().end(),
                                   [&](const auto& entry) { return entry.DataSet == owned->GetReportDataSet(); });
    if (!named) stale.push_back(owned.get());
  }
  // Collected beforehand, since RemoveDataSource erases from the very list that was searched.
  for (TReportDataSource* source : stale) RemoveDataSource(source);
}

// --- Side windows

void TfrmReportDesigner::DockInspector(QWidget* control) {
  if (!control) {
    pnlInspector->hide();
    pnlInspector->setParent(this);
    pnlInspector->hide();
    return;
  }
  if (!control->layout()) {
    auto* layout = new QVBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  control->layout()->addWidget(pnlInspector);
  pnlInspector->show();
}

void TfrmReportDesigner::PlaceDataTree(QWidget* panel) {
  if (!panel) return;
  if (!panel->layout()) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  panel->layout()->addWidget(pnlDataTree);
  pnlDataTree->show();
}

// --- View

void TfrmReportDesigner::SetZoom(double scale) {
  if (scale <= 0 || std::abs(scale - FZoom) < 0.00001) return;
  FZoom = scale;
  designView->setTransform(QTransform::fromScale(scale, scale));
}

void TfrmReportDesigner::FitPageWidth() {
  const double page = frxReport.PaperWidth * 96 / 25.4;
  // The 40 pixels leave room for a border beside the page. Paper 210 mm wide is 793.7 pixels, so a
  // viewport of 1000 gives a zoom of 960 / 793.7, about 1.21.
  const double width = designView->viewport()->width() - 40;
  if (page > 0 && width > 0) SetZoom(width / page);
}

void TfrmReportDesigner::SetShowGrid(bool value) {
  designView->ShowGrid = value;
  designView->viewport()->update();
}

void TfrmReportDesigner::SetShowRulers(bool value) {
  designView->ShowRulers = value;
  designView->viewport()->update();
}

void TfrmReportDesigner::SetGridSize(double value) {
  // Zero or less keeps the former size, as both the grid lines and the snapping divide by it.
  if (value > 0) designView->GridSize = value;
  designView->viewport()->update();
}

void TfrmReportDesigner::PrintReport(QPagedPaintDevice* device) {
  // The report is prepared before any output, and also before the dialog, so the work is done even
  // if the user then cancels. A given device is printed to without asking.
  frxReport.PrepareReport();
  if (device) {
    frxReport.Print(device);
    return;
  }
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) frxReport.Print(&printer);
}

// --- Editing

TReportBand* TfrmReportDesigner::AddBand(TReportBandKind kind, const QString& dataSetName) {
  const double height = kind == TReportBandKind::ReportTitle ? 12 : 8;
  frxReport.AddBand(kind, height, dataSetName);
  // Takes the last band as the new one, and selects it before the scene is rebuilt so that it is
  // drawn as selected. The returned pointer leads into Bands: use it before bands are added or
  // removed.
  Select(int(frxReport.Bands.size()) - 1, -1);
  RebuildScene();
  frxReport.Changed();
  return &frxReport.Bands.back();
}

TReportMemo* TfrmReportDesigner::AddMemo(int bandIndex, const QString& text, const QRectF& bounds) {
  TReportBand* band = Band(bandIndex);
  // An index without a band gives null and changes nothing. The bounds are in millimetres from the
  // top left corner of the band's body.
  if (!band) return nullptr;
  TReportMemo memo;
  memo.Name = frxReport.NewMemoName();
  memo.Text = text;
  memo.Bounds = bounds;
  band->Memos.push_back(memo);
  Select(bandIndex, int(band->Memos.size()) - 1);
  RebuildScene();
  frxReport.Changed();
  return &band->Memos.back();
}

TReportMemo* TfrmReportDesigner::AddFieldMemo(const QString& dataSetName, const QString& fieldName) {
  // Uses the first master or detail band already bound to the data set and adds a master band only
  // when there is none.
  int bandIndex = -1;
  for (size_t i = 0; i < frxReport.Bands.size(); ++i) {
    const TReportBand& band = frxReport.Bands[i];
    if ((band.Kind == TReportBandKind::MasterData || band.Kind == TReportBandKind::DetailData) &&
        band.DataSetName == dataSetName) {
      bandIndex = int(i);
      break;
    }
  }
  if (bandIndex < 0) {
    AddBand(TReportBandKind::MasterData, dataSetName);
    bandIndex = int(frxReport.Bands.size()) - 1;
  }
  const TReportBand& band = frxReport.Bands[size_t(bandIndex)];
  double left = 0;
  // Places the memo 2 mm to the right of the furthest one. In an empty band the first field goes
  // from 0 to 35 mm, the next starts at 37 and the third at 74.
  for (const TReportMemo& memo : band.Memos) left = std::max(left, memo.Bounds.right() + 2);
  // Field Total of data set Orders becomes [Orders."Total"]. Giving arg() both values at once
  // keeps a percent sign in the first from being taken as a place marker.
  return AddMemo(bandIndex, QStringLiteral("[%1.\"%2\"]").arg(dataSetName, fieldName), QRectF(left, 1, 35, 6));
}

void TfrmReportDesigner::DeleteSelection() {
  TReportBand* band = Band(FSelectedBand);
  if (!band) return;
  // A selected memo goes alone; with only a band selected, the band goes with all its memos.
  if (FSelectedMemo >= 0 && FSelectedMemo < int(band->Memos.size()))
    band->Memos.erase(band->Memos.begin() + FSelectedMemo);
  else
    frxReport.Bands.erase(frxReport.Bands.begin() + FSelectedBand);
  // The entries behind the erased one have moved up, so the old indexes would now mean something
  // else.
  FSelectedBand = FSelectedMemo = -1;
  RebuildScene();
  RebuildInspector();
  frxReport.Changed();
}

void TfrmReportDesigner::MemoMoved(int bandIndex, int memoIndex, const QPointF& topLeft) {
  TReportBand* band = Band(bandIndex);
  if (!band || memoIndex < 0 || memoIndex >= int(band->Memos.size())) return;
  // Negative offsets are cut to 0 before snapping. With a 5 mm grid, a memo dropped at 12.6 mm
  // goes to round(2.52) * 5 = 15 mm.
  QPointF place(std::max(0.0, topLeft.x()), std::max(0.0, topLeft.y()));
  if (FSnapToGrid && designView->GridSize > 0) {
    const double grid = designView->GridSize;
    place = QPointF(std::round(place.x() / grid) * grid, std::round(place.y() / grid) * grid);
  }
  TReportMemo& memo = band->Memos[size_t(memoIndex)];
  // A plain click ends here as well. QPointF compares with a tolerance, so the rounding of
  // millimetres to pixels and back does not count as a move.
  if (memo.Bounds.topLeft() == place) return;
  memo.Bounds.moveTopLeft(place);
  // The item itself is moved after the event (it may not be deleted inside its own handler).
  QMetaObject::invokeMethod(this, [this] { RebuildScene(); RebuildInspector(); }, Qt::QueuedConnection);
  frxReport.Changed();
}

void TfrmReportDesigner::Select(int band, int memo) {
  // Repeating the present selection must not rebuild the inspector, which would replace the
  // control being typed in. A memo of -1 means the band itself. The scene is not redrawn here;
  // callers that need it do so afterwards.
  if (band == FSelectedBand && memo == FSelectedMemo) return;
  FSelectedBand = band;
  FSelectedMemo = memo;
  RebuildInspector();
}

void TfrmReportDesigner::RebuildViews() {
  RebuildScene();
  RebuildDataTree();
  RebuildInspector();
}

// Lays the bands out from top to bottom, with y as the running position. With a top margin of 10
// mm (37.8 pixels) the first title is at 43.8 and its body at 59.8; if that band is 8 mm high, the
// next title follows at 96.0. Item pointers from before the call are invalid afterwards.
void TfrmReportDesigner::RebuildScene() {
  FLoading = true;
  FScene->clear();
  const double pageWidth = ToPixels(frxReport.PaperWidth);
  double y = ToPixels(frxReport.TopMargin);
  std::vector<QGraphicsItem*> bodies;
  for (size_t i = 0; i < frxReport.Bands.size(); ++i) {
    const TReportBand& band = frxReport.Bands[i];
    y += kBandGap;
    // The title strip is neither selectable nor given a role, so a band is picked by its body.
    auto* title = FScene->addRect(QRectF(0, y, pageWidth, kBandTitleHeight), QPen(Qt::NoPen), QColor(0xC4, 0xD6, 0xF5));
    title->setZValue(1);
    auto* caption = FScene->addSimpleText(BandCaption(band));
    caption->setPos(ToPixels(frxReport.LeftMargin), y + 1);
    caption->setZValue(2);
    y += kBandTitleHeight;
    // Drawn at its own origin and moved with setPos, so that memos, as its children, can use
    // offsets within the band.
    auto* body = FScene->addRect(QRectF(0, 0, ToPixels(frxReport.PaperWidth - frxReport.LeftMargin - frxReport.RightMargin),
                                        ToPixels(band.Height)),
                                 QPen(QColor(0x5E, 0x7D, 0xC2), 0, Qt::DashLine), Qt::white);
    body->setPos(ToPixels(frxReport.LeftMargin), y);
    body->setFlag(QGraphicsItem::ItemIsSelectable);
    body->setData(kRoleKey, irBand);
    body->setData(kBandKey, int(i));
    body->setZValue(1);
    if (int(i) == FSelectedBand && FSelectedMemo < 0) body->setSelected(true);
    for (size_t m = 0; m < band.Memos.size(); ++m) {
      const TReportMemo& memo = band.Memos[m];
      const QRectF rect(ToPixels(memo.Bounds.left()), ToPixels(memo.Bounds.top()), ToPixels(memo.Bounds.width()),
                        ToPixels(memo.Bounds.height()));
      auto* item = new TMemoItem(this, int(i), int(m), rect, body);
      item->setPen(QPen(memo.Frame ? Qt::black : QColor(0xA0, 0xA0, 0xA0), 0, memo.Frame ? Qt::SolidLine : Qt::DotLine));
      auto* text = new QGraphicsSimpleTextItem(memo.Text, item);
      QFont font(memo.FontName);
      // Points become millimetres and then pixels, rounded: 10 pt is 3.53 mm or 13.3 pixels, which
      // gives 13. The lower limit of 1 is there because setPixelSize does not accept 0.
      font.setPixelSize(std::max(1, int(ToPixels(memo.FontSize * 25.4 / 72) + 0.5)));
      font.setBold(memo.Bold);
      text->setFont(font);
      // Centred vertically; text taller than the memo starts at its top and is cut off by the
      // clipping set next.
      text->setPos(2, std::max(0.0, (rect.height() - text->boundingRect().height()) / 2));
      item->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
      if (int(i) == FSelectedBand && int(m) == FSelectedMemo) item->setSelected(true);
    }
    y += ToPixels(band.Height);
  }
  // The page grows beyond the paper height when the bands need more room.
  const double pageHeight = std::max(ToPixels(frxReport.PaperHeight), y + ToPixels(frxReport.BottomMargin));
  auto* page = FScene->addRect(QRectF(0, 0, pageWidth, pageHeight), QPen(Qt::gray, 0), Qt::white);
  // The page is added last, once its height is known, and would cover everything without the
  // higher Z values of the bands.
  page->setZValue(0);
  FScene->setSceneRect(QRectF(-20, -20, pageWidth + 40, pageHeight + 40));
  FLoading = false;
}

// Builds the root, source and field levels that GetSelectedDataSource and the double click handler
// tell apart by their parents. Clearing the tree also drops its current item.
void TfrmReportDesigner::RebuildDataTree() {
  tvData->clear();
  auto* root = new QTreeWidgetItem(tvData, {QStringLiteral("Data")});
  auto icon = [&](int index) {
    // Without an image list, or with an index outside it, the node gets an empty icon.
    return FImages && index >= 0 && index < FImages->size() ? FImages->at(index) : QIcon();
  };
  root->setIcon(0, icon(FRootImage));
  for (const auto& source : FDataSources) {
    TReportUserDataSet* dataSet = source->GetReportDataSet();
    if (!dataSet) continue;
    auto* node = new QTreeWidgetItem(root, {dataSet->UserName});
    node->setIcon(0, icon(dataSet->ImageIndex));
    for (const QString& field : dataSet->Fields) {
      auto* fieldNode = new QTreeWidgetItem(node, {field});
      fieldNode->setIcon(0, icon(FFieldImage));
    }
  }
  tvData->expandItem(root);
}

// Shows a hint, the fields of a band or those of a memo, depending on the selection. The handlers
// keep indexes and look the band or memo up at each change, because pointers into the vectors
// would dangle once these grow.
void TfrmReportDesigner::RebuildInspector() {
  // The controls are replaced after the current event, never inside their own signals.
  QLayout* layout = pnlInspector->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Hidden at once, since deleteLater leaves the old controls alive until control returns to
      // the event loop.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  auto* content = new QWidget(pnlInspector);
  content->setObjectName(QStringLiteral("pnlInspectorContent"));
  auto* form = new QFormLayout(content);
  layout->addWidget(content);
  FInspectorForm = form;
  TReportBand* band = Band(FSelectedBand);
  if (!band) {
    form->addRow(new QLabel(QStringLiteral("Select a band or a text"), content));
    return;
  }
  auto number = [&](double value, double minimum, const std::function<void(double)>& set) {
    auto* box = new QDoubleSpinBox(content);
    box->setRange(minimum, 1000);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    // Set before the signal is connected, so filling the box changes nothing. A value of 12.34 is
    // shown as 12.3 but stays 12.34 in the report until the user edits it.
    box->setValue(value);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, set](double v) {
      set(v);
      // Only the scene is rebuilt: rebuilding the inspector as well would take away the box in
      // use.
      RebuildScene();
      frxReport.Changed();
    });
    return box;
  };
  const int bandIndex = FSelectedBand;
  if (FSelectedMemo < 0 || FSelectedMemo >= int(band->Memos.size())) {
    form->addRow(QStringLiteral("Band"), new QLabel(band->Name, content));
    form->addRow(QStringLiteral("Kind"), new QLabel(ReportBandKindName(band->Kind), content));
    form->addRow(QStringLiteral("Height"), number(band->Height, 1, [this, bandIndex](double v) { Band(bandIndex)->Height = v; }));
    if (band->Kind == TReportBandKind::MasterData || band->Kind == TReportBandKind::DetailData) {
      auto* dataSet = new QComboBox(content);
      dataSet->setObjectName(QStringLiteral("cbBandDataSet"));
      // Filled before the signal is connected. The first item added becomes current by itself, and
      // a handler already in place would write its name into the band.
      for (const auto& entry : frxReport.DataSets()) dataSet->addItem(entry.Name);
      dataSet->setCurrentText(band->DataSetName);
      connect(dataSet, &QComboBox::currentTextChanged, this, [this, bandIndex](const QString& name) {
        Band(bandIndex)->DataSetName = name;
        RebuildScene();
        frxReport.Changed();
      });
      form->addRow(QStringLiteral("Data set"), dataSet);
    }
    return;
  }
  const int memoIndex = FSelectedMemo;
  auto memo = [this, bandIndex, memoIndex]() -> TReportMemo& { return Band(bandIndex)->Memos[size_t(memoIndex)]; };
  // Serves only to fill the controls below; the handlers call memo() again instead.
  const TReportMemo& current = memo();
  form->addRow(QStringLiteral("Name"), new QLabel(current.Name, content));
  auto* text = new QLineEdit(current.Text, content);
  text->setObjectName(QStringLiteral("edMemoText"));
  // textEdited comes from the user's typing alone, not from text set by code.
  connect(text, &QLineEdit::textEdited, this, [this, memo](const QString& value) {
    memo().Text = value;
    RebuildScene();
    frxReport.Changed();
  });
  form->addRow(QStringLiteral("Text"), text);
  // moveLeft and moveTop keep the size, while setWidth and setHeight keep the top left corner. A
  // memo from 10 to 50 mm moved to 15 ends at 55; a width of 30 then makes it end at 45.
  form->addRow(QStringLiteral("Left"), number(current.Bounds.left(), 0, [memo](double v) { memo().Bounds.moveLeft(v); }));
  form->addRow(QStringLiteral("Top"), number(current.Bounds.top(), 0, [memo](double v) { memo().Bounds.moveTop(v); }));
  form->addRow(QStringLiteral("Width"), number(current.Bounds.width(), 1, [memo](double v) { memo().Bounds.setWidth(v); }));
  form->addRow(QStringLiteral("Height"), number(current.Bounds.height(), 1, [memo](double v) { memo().Bounds.setHeight(v); }));
  auto* size = number(current.FontSize, 1, [memo](double v) { memo().FontSize = v; });
  // Replaces the millimetre suffix that the shared helper gave the box.
  size->setSuffix(QStringLiteral(" pt"));
  form->addRow(QStringLiteral("Font size"), size);
  auto* bold = new QCheckBox(QStringLiteral("Bold"), content);
  // Checked before connecting, so showing the present state does not mark the report as changed.
  bold->setChecked(current.Bold);
  connect(bold, &QCheckBox::toggled, this, [this, memo](bool on) {
    memo().Bold = on;
    RebuildScene();
    frxReport.Changed();
  });
  auto* frame = new QCheckBox(QStringLiteral("Frame"), content);
  frame->setChecked(current.Frame);
  connect(frame, &QCheckBox::toggled, this, [this, memo](bool on) {
    memo().Frame = on;
    RebuildScene();
    frxReport.Changed();
  });
  form->addRow(QString(), bold);
  form->addRow(QString(), frame);
}
