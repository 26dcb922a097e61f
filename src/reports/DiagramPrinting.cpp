/*
 * Turns a diagram into a report of one cell and paints that report over a grid of pages. A link is
 * looked up by the class name of the component it prints, builds its cells anew for each printing
 * and works out from the scaled size how many pages are needed. Each page draws the whole diagram
 * again, shifted and clipped so that only its own part shows. Export to PDF is the same printing
 * aimed at a PDF writer, with the file committed last. The registry is one list for the whole
 * process, so a link must be registered before it is looked up.
 */
#include "DiagramPrinting.h"

#include "uException.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

// ---------------------------------------------------------------------------------------------------
// TReportCell

TReportCell::~TReportCell() = default;

// The returned pointer stays good while more cells are added: the vector may move its unique_ptrs,
// but not the cells they own.
TReportCell* TReportCell::AddCell(std::unique_ptr<TReportCell> cell) {
  FCells.push_back(std::move(cell));
  return FCells.back().get();
}

// The children get the same painter and rectangle; their bounds are not applied here, so a child
// places itself.
void TReportCell::Draw(QPainter* painter, const QRect& rect) {
  for (const auto& cell : FCells) cell->Draw(painter, rect);
}

// ---------------------------------------------------------------------------------------------------
// TDiagramReportCell

TDiagramReportCell::TDiagramReportCell() : FSurface(std::make_unique<TGdiCanvasSurface>()) {}

TDiagramReportCell::~TDiagramReportCell() = default;

void TDiagramReportCell::SetDiagram(TDiagram* diagram) {
  // Null keeps the diagram already set, and the same diagram is not measured again.
  // ConstructReport makes a new cell each time, so a printing starts from fresh measurements.
  if (diagram == FDiagram || !diagram) return;
  FDiagram = diagram;
  FDiagramRect = GetDiagramBounds(diagram);
  SetBounds(QRect(QPoint(0, 0), FDiagramRect.size()));
  const QSize size = diagram->GetSurface()->GetDiagramSize();
  FSurface->SetSize(size.width(), size.height());
}

void TDiagramReportCell::Draw(QPainter* painter, const QRect& rect) {
  if (!FDiagram) return;
  FSurface->CreateResources();
  TCanvas* target = FSurface->GetCanvas();
  target->Attach(painter);
  // Takes the painter off the canvas on leaving Draw, by an exception as well: the painter belongs
  // to the caller and may be gone before the surface is.
  struct Detach {
    TCanvas* Target;
    ~Detach() { Target->Attach(nullptr); }
  } detach{target};
  TAbstractCanvas* canvas = FSurface->GetCanvasObject();
  // The resolution must be set before Scale is called below, or the scroll offset would be worked
  // out for another device.
  canvas->SetResolution(painter->device()->logicalDpiX());
  canvas->SetOrigin(QPoint());
  FSurface->SetPrintRect(rect);
  // The diagram's bounding rectangle starts at the cell's corner: items placed away from (0, 0)
  // would otherwise run off the right and bottom of the cell.
  FSurface->SetScrollOffset(QPoint(-canvas->Scale(FDiagramRect.x()), -canvas->Scale(FDiagramRect.y())));
  PaintGlyph(FDiagram->GetRoot(), canvas, 0);
}

// ---------------------------------------------------------------------------------------------------
// TDiagramReportLink

TDiagramReportLink::TDiagramReportLink() = default;

TDiagramReportLink::~TDiagramReportLink() = default;

void TDiagramReportLink::ConstructReport() {
  // Checked before FRootCell is replaced, so a failed call leaves the earlier report in place.
  if (!FComponent || !FComponent->GetDiagram())
    throw EInvalidArgument(QStringLiteral("The diagram report has no diagram to print"));
  FRootCell = std::make_unique<TReportCell>();
  auto cell = std::make_unique<TDiagramReportCell>();
  cell->SetDiagram(FComponent->GetDiagram());
  FRootCell->SetBounds(cell->GetBounds());
  FRootCell->AddCell(std::move(cell));
}

QSize TDiagramReportLink::PageGrid(const QSize& reportSize, const QSize& pageSize) {
  // Rounds up: 2500 pixels on pages of 1000 give (2500 + 999) / 1000 = 3. An empty report still
  // takes one page, and a page size of 0 or less counts as one page instead of dividing by zero.
  auto count = [](int total, int page) { return page <= 0 ? 1 : std::max(1, (total + page - 1) / page); };
  return QSize(count(reportSize.width(), pageSize.width()), count(reportSize.height(), pageSize.height()));
}

void TDiagramReportLink::Print(QPagedPaintDevice* device) {
  ConstructReport();
  QPainter painter;
  if (!painter.begin(device))
    throw EInvalidArgument(QStringLiteral("The diagram cannot be printed on this device"));
  // The report's size on the device: the diagram cell's canvas scales diagram units to it.
  auto* cell = static_cast<TDiagramReportCell*>(FRootCell->GetCell(0));
  TAbstractCanvas* canvas = cell->GetSurface()->GetCanvasObject();
  // The page grid needs the scaled size before the first Draw, so the resolution is set here too.
  canvas->SetResolution(device->logicalDpiX());
  const QRect bounds = FRootCell->GetBounds();
  const QSize reportSize(canvas->Scale(bounds.width()) + 1, canvas->Scale(bounds.height()) + 1);
  const QSize pageSize(device->width(), device->height());
  const QSize grid = PageGrid(reportSize, pageSize);
  for (int row = 0; row < grid.height(); ++row)
    for (int column = 0; column < grid.width(); ++column) {
      if (row > 0 || column > 0) device->newPage();
      const QRect tile(QPoint(column * pageSize.width(), row * pageSize.height()), pageSize);
      painter.save();
      // The clip is set before the translation, so it covers the page itself in device pixels.
      // With pages 1000 wide, column 1 shifts by -1000 and report pixel 1000 lands at 0.
      painter.setClipRect(QRect(QPoint(0, 0), pageSize));
      painter.translate(-tile.topLeft());
      FRootCell->Draw(&painter, tile);
      painter.restore();
    }
  painter.end();
}

void TDiagramReportLink::ExportToPDF(const QString& fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  {
    // The inner block destroys the writer before the commit, so nothing writes to the file
    // afterwards. If Print throws, the commit is not reached and QSaveFile drops what was written.
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    if (FComponent) writer.setTitle(FComponent->GetReportTitle());
    Print(&writer);
  }
  if (!file.commit())
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

// ---------------------------------------------------------------------------------------------------
// The link registry

namespace {

struct TReportLinkRegistration {
  QString ComponentClass;
  QString LinkClass;
  TReportLinkFactory Factory;
};

// The list is built on first use, so it is ready even for a registration made while other statics
// are being initialised.
std::vector<TReportLinkRegistration>& Registrations() {
  static std::vector<TReportLinkRegistration> registrations;
  return registrations;
}

}  // namespace

void RegisterReportLink(const QString& componentClassName, const QString& linkClassName,
                        TReportLinkFactory factory) {
  // A component class may have several links under different names; FindReportLink takes the one
  // registered first.
  for (const auto& r : Registrations())
    if (r.ComponentClass == componentClassName && r.LinkClass == linkClassName) return;
  Registrations().push_back({componentClassName, linkClassName, std::move(factory)});
}

QStringList RegisteredReportLinks() {
  QStringList result;
  for (const auto& r : Registrations()) result << r.ComponentClass + u'=' + r.LinkClass;
  return result;
}

std::unique_ptr<TDiagramReportLink> FindReportLink(TDiagramContainer* component) {
  if (!component) return nullptr;
  const QString className = QString::fromLatin1(component->metaObject()->className());
  // Class names are compared whole, so a subclass with its own Q_OBJECT needs its own
  // registration. The link holds the component without owning it.
  for (const auto& r : Registrations())
    if (r.ComponentClass == className) {
      auto link = r.Factory();
      link->SetComponent(component);
      return link;
    }
  return nullptr;
}

void RegisterDiagramReportLink() {
  RegisterReportLink(QStringLiteral("TDiagramContainer"), QStringLiteral("TDiagramReportLink"),
                     [] { return std::make_unique<TDiagramReportLink>(); });
}
