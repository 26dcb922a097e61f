/*
 * Turns diagram units into device pixels and sends drawing calls to whatever QPainter is attached
 * at that moment. Settings made on TStdCanvas are kept in the surface's TCanvas and reach the
 * painter only inside Prepared, at the start of a drawing call, so they outlive one painter and
 * apply to the next. A change of zoom or size ends in TSurface::Repaint, which paints and then
 * marks the whole client area as invalid. The TAbstractCanvas must exist before any mapping, and
 * the TCanvas and an active painter before any drawing.
 */
#include "Surface.h"

#include "GUIStandards.h"
#include "uException.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <cmath>

namespace {

// Half the side of a handle square in device pixels; zoom does not scale it, so handles keep their
// size on the surface.
constexpr int kHandleHalf = 4;

Qt::PenStyle ToQtPenStyle(TPenStyle style) {
  switch (style) {
    case TPenStyle::Solid:
      return Qt::SolidLine;
    case TPenStyle::Dash:
      return Qt::DashLine;
    case TPenStyle::Dot:
      return Qt::DotLine;
    case TPenStyle::DashDot:
      return Qt::DashDotLine;
    case TPenStyle::DashDotDot:
      return Qt::DashDotDotLine;
    case TPenStyle::Clear:
      return Qt::NoPen;
  }
  // Reached only by a value cast from outside the enumeration. The switch has no default, so a
  // compiler can warn when a new style is left out.
  return Qt::SolidLine;
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle style) {
  switch (style) {
    case TBrushStyle::Solid:
      return Qt::SolidPattern;
    case TBrushStyle::Clear:
      return Qt::NoBrush;
    case TBrushStyle::Horizontal:
      return Qt::HorPattern;
    case TBrushStyle::Vertical:
      return Qt::VerPattern;
    case TBrushStyle::FDiagonal:
      return Qt::FDiagPattern;
    case TBrushStyle::BDiagonal:
      return Qt::BDiagPattern;
    case TBrushStyle::Cross:
      return Qt::CrossPattern;
    case TBrushStyle::DiagCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

// Milliseconds of a steady clock, which does not jump when the system time is changed. Only
// differences between two values mean something; it is not a time of day.
qint64 TickCount() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A diagram rectangle's right and bottom edges are exclusive, as QRect's x + width.
QRect FromEdges(int left, int top, int right, int bottom) {
  // QRect's own two-corner constructor counts the second corner as inside, which would make the
  // result one pixel too wide and high; hence the subtraction.
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

int ScreenPixelsPerInch() {
  // A screen exists only under a GUI application, so a console program, or a call before the
  // application object is made, gets 96.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return qRound(screen->logicalDotsPerInch());
  return 96;
}

// ---------------------------------------------------------------------------------------------------
// TAbstractCanvas

TAbstractCanvas::TAbstractCanvas(TSurface* surface)
    : FSurface(surface), FResolution(ScreenPixelsPerInch()), FScreenResolution(ScreenPixelsPerInch()) {}

TAbstractCanvas::~TAbstractCanvas() = default;

// The pen width follows the zoom: 250 percent at equal resolutions gives trunc(2.5) = 2. At 50
// percent Scale(1) is 0, which TStdCanvas raises to 1. The zoom is stored first because Scale
// reads it.
void TAbstractCanvas::SetZoom(double percent) {
  if (percent == FZoom) return;
  FZoom = percent;
  SetPenWidth(Scale(1));
  FSurface->Repaint();
}

// Truncation goes towards zero, so at 50 percent 101 becomes 50 and -101 becomes -50. For a 600
// dpi printer and a 96 dpi screen at 100 percent, 10 units become trunc(62.5) = 62. The screen
// resolution is a divisor and must not be 0.
int TAbstractCanvas::Scale(int value) const {
  return static_cast<int>(std::trunc(value * FZoom / 100.0 * FResolution / FScreenResolution));
}

// The origin is in diagram units and is added before scaling; the scroll offset is in device
// pixels and is added after it.
int TAbstractCanvas::DeviceX(int x) const {
  return Scale(x + FOrigin.x()) + FSurface->GetScrollOffset().x();
}

int TAbstractCanvas::DeviceY(int y) const {
  return Scale(y + FOrigin.y()) + FSurface->GetScrollOffset().y();
}

int TAbstractCanvas::ClientX(int x) const {
  const int device = DeviceX(x);
  return FSurface->UsesVisibleOrigin() ? device - FSurface->GetVisibleRect().left() : device;
}

int TAbstractCanvas::ClientY(int y) const {
  const int device = DeviceY(y);
  return FSurface->UsesVisibleOrigin() ? device - FSurface->GetVisibleRect().top() : device;
}

QPoint TAbstractCanvas::ClientPoint(const QPoint& point) const {
  return QPoint(ClientX(point.x()), ClientY(point.y()));
}

// Both edges are mapped and the width is their difference, so rectangles that touch in the diagram
// still touch on the device. The width may therefore vary by a pixel: at 50 percent with no
// offsets, width 1 at x = 1 gives edges 0 and 1, but at x = 2 gives 1 and 1, an empty width.
QRect TAbstractCanvas::ClientRect(const QRect& rect) const {
  return FromEdges(ClientX(rect.x()), ClientY(rect.y()), ClientX(rect.x() + rect.width()),
                   ClientY(rect.y() + rect.height()));
}

// The extra pixels keep a rectangle visible that scales to no width or height, such as a straight
// line. The client rectangle is moved back by the visible corner where ClientX and ClientY took it
// off, so both rectangles share one coordinate system. An empty visible rectangle, as on a
// printing surface before SetPrintRect, makes this false for every rectangle.
bool TAbstractCanvas::IsRectVisible(const QRect& rect) const {
  QRect client = ClientRect(rect);
  client.setWidth(client.width() + FExtraPixel);
  client.setHeight(client.height() + FExtraPixel);
  const QRect visible = FSurface->GetVisibleRect();
  if (FSurface->UsesVisibleOrigin()) client.translate(visible.topLeft());
  return !client.intersected(visible).isEmpty();
}

// Zoom, both resolutions, the extra pixel, the handle colour and the pen position are not part of
// the snapshot.
std::unique_ptr<TCanvasPropertiesKeeper> TAbstractCanvas::SaveProperties() const {
  auto keeper = std::make_unique<TCanvasPropertiesKeeper>();
  keeper->Origin = FOrigin;
  keeper->BrushColor = GetBrushColor();
  keeper->BrushStyle = GetBrushStyle();
  keeper->PenColor = GetPenColor();
  keeper->PenStyle = GetPenStyle();
  keeper->PenWidth = GetPenWidth();
  keeper->ExtraSetting = FExtraSetting;
  keeper->FontStyle = GetFontStyle();
  keeper->FontName = GetFontName();
  keeper->FontHeight = GetFontHeight();
  keeper->FontColor = GetFontColor();
  keeper->Transparent = GetTransparent();
  return keeper;
}

// Goes through the virtual setters, not the fields, so that the Qt pen, brush and font of the
// target change together with the stored values.
void TAbstractCanvas::RestoreProperties(const TCanvasPropertiesKeeper& keeper) {
  FOrigin = keeper.Origin;
  SetBrushColor(keeper.BrushColor);
  SetBrushStyle(keeper.BrushStyle);
  SetPenColor(keeper.PenColor);
  SetPenStyle(keeper.PenStyle);
  SetPenWidth(keeper.PenWidth);
  FExtraSetting = keeper.ExtraSetting;
  SetFontStyle(keeper.FontStyle);
  SetFontName(keeper.FontName);
  SetFontHeight(keeper.FontHeight);
  SetFontColor(keeper.FontColor);
  // Last: transparency is the brush style seen from another side.
  SetTransparent(keeper.Transparent);
}

// A handle whose client point is (100, 50) gives x 96, y 46 and a size of 8 by 8, covering the
// pixels 96 to 103 and 46 to 53.
QRect TAbstractCanvas::HandleRect(const THandlePoint& handle) const {
  const QPoint center = ClientPoint(handle.Point);
  return FromEdges(center.x() - kHandleHalf, center.y() - kHandleHalf, center.x() + kHandleHalf,
                   center.y() + kHandleHalf);
}

void TAbstractCanvas::InvalidateHandles(const THandleList& handles) {
  for (const auto& handle : handles) FSurface->InvalidateRect(HandleRect(*handle));
}

// ---------------------------------------------------------------------------------------------------
// TStdCanvas

TStdCanvas::TStdCanvas(TSurface* surface) : TAbstractCanvas(surface) {
  // Target casts the surface statically on every call, so the type is checked once here. The cast
  // works during the surface's construction because CreateCanvas runs in the concrete class's
  // constructor, when the TSurfaceWithGdiCanvas part is already complete.
  if (!dynamic_cast<TSurfaceWithGdiCanvas*>(surface))
    throw EInvalidCast(
        QStringLiteral("Invalid class typecast: a standard canvas needs a surface with a canvas"));
}

// Null while the surface has no TCanvas, that is before CreateResources or after FreeResources;
// the callers test for it.
TCanvas* TStdCanvas::Target() const {
  return static_cast<TSurfaceWithGdiCanvas*>(GetSurface())->GetCanvas();
}

// Pen, brush and font are set anew on each call, so a colour that TextOut or another method puts
// on the painter does not leak into the next drawing. A painter that is attached but not active
// counts as none.
QPainter* TStdCanvas::Prepared() const {
  TCanvas* target = Target();
  QPainter* painter = target ? target->Handle() : nullptr;
  if (!painter || !painter->isActive()) return nullptr;
  painter->setPen(target->Pen);
  painter->setBrush(target->Brush);
  painter->setFont(target->Font);
  return painter;
}

// The getters answer with fixed defaults while there is no target, and the setters then drop the
// value: a setting made before CreateResources is lost.
TColor TStdCanvas::GetBrushColor() const {
  return Target() ? Target()->BrushColor : clWhite;
}

// The TColor is kept beside the Qt brush so that the getter returns exactly what was set, not a
// converted colour.
void TStdCanvas::SetBrushColor(TColor value) {
  if (TCanvas* t = Target()) {
    t->BrushColor = value;
    t->Brush.setColor(ToQColor(value));
  }
}

TBrushStyle TStdCanvas::GetBrushStyle() const {
  return Target() ? Target()->BrushStyle : TBrushStyle::Solid;
}

void TStdCanvas::SetBrushStyle(TBrushStyle value) {
  if (TCanvas* t = Target()) {
    t->BrushStyle = value;
    t->Brush.setStyle(ToQtBrushStyle(value));
  }
}

TColor TStdCanvas::GetPenColor() const {
  return Target() ? Target()->PenColor : clBlack;
}

void TStdCanvas::SetPenColor(TColor value) {
  if (TCanvas* t = Target()) {
    t->PenColor = value;
    t->Pen.setColor(ToQColor(value));
  }
}

TPenStyle TStdCanvas::GetPenStyle() const {
  return Target() ? Target()->PenStyle : TPenStyle::Solid;
}

void TStdCanvas::SetPenStyle(TPenStyle value) {
  if (TCanvas* t = Target()) {
    t->PenStyle = value;
    t->Pen.setStyle(ToQtPenStyle(value));
  }
}

int TStdCanvas::GetPenWidth() const {
  return Target() ? Target()->Pen.width() : 1;
}

// Qt treats width 0 as a cosmetic pen that ignores the painter's transformation, so 1 is the least
// width passed on.
void TStdCanvas::SetPenWidth(int value) {
  if (TCanvas* t = Target()) t->Pen.setWidth(qMax(1, value));
}

TColor TStdCanvas::GetFontColor() const {
  return Target() ? Target()->FontColor : clBlack;
}

// No Qt object holds this colour: QPainter draws text with its pen, so the text methods set the
// pen to it just before drawing.
void TStdCanvas::SetFontColor(TColor value) {
  if (TCanvas* t = Target()) t->FontColor = value;
}

QString TStdCanvas::GetFontName() const {
  return Target() ? Target()->Font.family() : QString();
}

// The requested height is stored as given, while the font gets at least 1 pixel because Qt rejects
// sizes of 0 or less. DrawText tests the stored height.
void TStdCanvas::SetFontHeight(int value) {
  if (TCanvas* t = Target()) {
    t->FontHeight = value;
    t->Font.setPixelSize(qMax(1, value));
  }
}

void TStdCanvas::SetFontName(const QString& value) {
  if (TCanvas* t = Target()) t->Font.setFamily(value);
}

int TStdCanvas::GetFontHeight() const {
  return Target() ? Target()->FontHeight : 0;
}

TFontStyles TStdCanvas::GetFontStyle() const {
  return Target() ? Target()->FontStyle : TFontStyles();
}

void TStdCanvas::SetFontStyle(TFontStyles value) {
  if (TCanvas* t = Target()) {
    t->FontStyle = value;
    t->Font.setBold(value.testFlag(fsBold));
    t->Font.setItalic(value.testFlag(fsItalic));
    t->Font.setUnderline(value.testFlag(fsUnderline));
    t->Font.setStrikeOut(value.testFlag(fsStrikeOut));
  }
}

bool TStdCanvas::GetTransparent() const {
  return GetBrushStyle() == TBrushStyle::Clear;
}

// Transparency has no field of its own. Either value replaces the current brush style, so a Cross
// brush becomes Clear or Solid.
void TStdCanvas::SetTransparent(bool value) {
  SetBrushStyle(value ? TBrushStyle::Clear : TBrushStyle::Solid);
}

// Qt's outline with a 1-pixel pen reaches one pixel past the given width and height. A 10 by 10
// rectangle at (0, 0) is passed on as 9 by 9 and so covers the pixels 0 to 9. The inside is filled
// with the brush.
void TStdCanvas::Rectangle(const QRect& rect) {
  // The outline lies inside the rectangle, whose right and bottom edges are exclusive.
  if (QPainter* p = Prepared()) p->drawRect(rect.adjusted(0, 0, -1, -1));
}

void TStdCanvas::FillRect(const QRect& rect) {
  if (QPainter* p = Prepared()) p->fillRect(rect, Target()->Brush);
}

void TStdCanvas::DrawPattern(const QRect& rect) {
  // White through a 50% checker: the pixels the pattern leaves out keep their colour.
  if (QPainter* p = Prepared()) p->fillRect(rect, QBrush(Qt::white, Qt::Dense4Pattern));
}

void TStdCanvas::GradientFill(const QRect& rect, TColor from, TColor to, bool vertical) {
  QPainter* p = Prepared();
  if (!p) return;
  // The two end points differ in one coordinate only, so the colour runs straight down or straight
  // to the right.
  QLinearGradient gradient(rect.topLeft(), vertical ? rect.bottomLeft() : rect.topRight());
  gradient.setColorAt(0, ToQColor(from));
  gradient.setColorAt(1, ToQColor(to));
  p->fillRect(rect, gradient);
}

void TStdCanvas::Ellipse(const QRect& rect) {
  if (QPainter* p = Prepared()) p->drawEllipse(rect.adjusted(0, 0, -1, -1));
}

// Goes through the stored pen position, so a following LineTo continues from the end of this line.
void TStdCanvas::Line(const QPoint& from, const QPoint& to) {
  MoveTo(from);
  LineTo(to);
}

void TStdCanvas::MoveTo(const QPoint& point) {
  if (TCanvas* t = Target()) t->PenPos = point;
}

void TStdCanvas::LineTo(const QPoint& point) {
  TCanvas* t = Target();
  if (!t) return;
  if (QPainter* p = Prepared()) p->drawLine(t->PenPos, point);
  // The position moves on even when no painter is attached, so a chain of LineTo calls keeps its
  // course.
  t->PenPos = point;
}

void TStdCanvas::Polyline(const std::vector<QPoint>& points) {
  if (QPainter* p = Prepared(); p && !points.empty())
    p->drawPolyline(points.data(), static_cast<int>(points.size()));
}

// Unlike Polyline, this joins the last point to the first and fills the inside with the brush.
void TStdCanvas::Polygon(const std::vector<QPoint>& points) {
  if (QPainter* p = Prepared(); p && !points.empty())
    p->drawPolygon(points.data(), static_cast<int>(points.size()));
}

void TStdCanvas::TextOut(const QPoint& point, const QString& text) {
  QPainter* p = Prepared();
  if (!p) return;
  // The box is exactly one line of text as measured by TextExtent, and it is filled before the
  // text is drawn so that the background does not cover it. A hatched brush still gives a plain
  // background, since only its colour is used.
  const QSize extent = TextExtent(text);
  const QRect box(point, extent);
  // An opaque canvas paints the text's background with the brush, as text drawing does there.
  if (Target()->BrushStyle != TBrushStyle::Clear) p->fillRect(box, ToQColor(Target()->BrushColor));
  p->setPen(ToQColor(Target()->FontColor));
  p->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
}

void TStdCanvas::DrawText(const QRect& rect, int flags, const QString& text) {
  TCanvas* t = Target();
  if (!t) return;
  // Small heights read better in a font drawn for them.
  if (t->FontHeight <= 8) {
    t->Font.setFamily(QStringLiteral("Small Fonts"));
    t->Font.setPointSize(6);
  }
  // Must come after the font change above, because Prepared copies the font to the painter.
  QPainter* p = Prepared();
  if (!p) return;
  // Vertical centring needs dtSingleLine, and dtSingleLine overrides dtWordBreak. So 22 (dtCenter,
  // dtVCenter, dtSingleLine) centres one line both ways, while 10 (dtVCenter, dtWordBreak) wraps
  // the text from the top.
  int qtFlags = (flags & dtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
  const bool singleLine = flags & dtSingleLine;
  qtFlags |= (singleLine && (flags & dtVCenter)) ? Qt::AlignVCenter : Qt::AlignTop;
  if (singleLine) qtFlags |= Qt::TextSingleLine;
  if ((flags & dtWordBreak) && !singleLine) qtFlags |= Qt::TextWordWrap;
  QString shown = text;
  // Text is shortened only when it does not wrap, and is measured for the painter's device so that
  // the cut fits the real output.
  if ((flags & dtEndEllipsis) && !(qtFlags & Qt::TextWordWrap))
    shown = QFontMetrics(t->Font, p->device()).elidedText(text, Qt::ElideRight, rect.width());
  // Save and restore limit the clip to this text; intersecting keeps a clip that the painting code
  // has already set.
  p->save();
  p->setClipRect(rect, Qt::IntersectClip);
  p->setPen(ToQColor(t->FontColor));
  p->drawText(rect, qtFlags, shown);
  p->restore();
}

// Works without a painter too, then with the default metrics. With one it measures for that
// device, as a printer's metrics can differ from the screen's. The height is that of one line,
// whatever the text holds.
QSize TStdCanvas::TextExtent(const QString& text) {
  TCanvas* t = Target();
  if (!t) return {};
  QPainter* p = t->Handle();
  const QFontMetrics metrics =
      p && p->isActive() ? QFontMetrics(t->Font, p->device()) : QFontMetrics(t->Font);
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void TStdCanvas::StretchDraw(const QRect& rect, const QImage& picture) {
  if (QPainter* p = Prepared()) p->drawImage(rect, picture);
}

void TStdCanvas::SetPixel(const QPoint& point, TColor color) {
  // Filling a 1 by 1 rectangle makes the result independent of the pen's width and style.
  if (QPainter* p = Prepared()) p->fillRect(QRect(point, QSize(1, 1)), ToQColor(color));
}

// Fills the clipped area if there is a clip, else the painter's whole window. The brush colour
// stays white afterwards.
void TStdCanvas::Clear() {
  SetBrushColor(clWhite);
  QPainter* p = Prepared();
  if (!p) return;
  const QRect area = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : p->window();
  p->fillRect(area, Target()->Brush);
}

// ---------------------------------------------------------------------------------------------------
// TSurface

TSurface::TSurface() = default;

TSurface::~TSurface() = default;

// Cannot move into TSurface's constructor: MakeCanvas is pure virtual there, and the override is
// reachable only once the derived part is being built.
void TSurface::CreateCanvas() {
  FCanvas = MakeCanvas();
}

// Shrinking the width from 800 to 600 moves a horizontal scroll offset of -300 to -100; growing
// leaves the offset alone. An unchanged size returns at once without a repaint.
void TSurface::SetSize(int width, int height) {
  if (FDiagramSize == QSize(width, height)) return;
  if (width < FDiagramSize.width()) FScrollOffset.rx() += FDiagramSize.width() - width;
  if (height < FDiagramSize.height()) FScrollOffset.ry() += FDiagramSize.height() - height;
  FDiagramSize = QSize(width, height);
  Repaint();
}

// One bounding rectangle is kept, not a list: 10 by 10 squares at (0, 0) and (90, 90) leave (0, 0,
// 100, 100) pending. It grows until ClearInvalidRect is called.
void TSurface::InvalidateRect(const QRect& rect) {
  FInvalidRect = FInvalidRect.isEmpty() ? rect : FInvalidRect.united(rect);
  FLastInvalidation = TickCount();
}

void TSurface::InvalidateDiagramRect(const QRect& rect) {
  InvalidateRect(FCanvas->ClientRect(rect));
}

// Only the outermost of nested calls repaints. A call without a matching BeginUpdate is ignored,
// so the count cannot go below 0.
void TSurface::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Repaint();
}

void TSurface::Repaint() {
  if (IsUpdating()) return;
  // The destructor does the invalidating, so it happens when Paint returns and also when it
  // throws.
  struct InvalidateAfter {
    TSurface* Surface;
    ~InvalidateAfter() { Surface->InvalidateAll(); }
  } after{this};
  Paint();
}

std::unique_ptr<TAbstractCanvas> TSurfaceWithGdiCanvas::MakeCanvas() {
  return std::make_unique<TStdCanvas>(this);
}

// ---------------------------------------------------------------------------------------------------
// TGdiCanvasSurface

TGdiCanvasSurface::TGdiCanvasSurface() {
  // Makes only the mapping canvas. The TCanvas it draws on is a separate object, made by
  // CreateResources.
  CreateCanvas();
}

TGdiCanvasSurface::~TGdiCanvasSurface() {
  FreeResources();
}

// Scales the size alone: neither the origin nor the scroll offset enters, so the rectangle starts
// at (0, 0).
QRect TGdiCanvasSurface::GetClientRect() const {
  const TAbstractCanvas* canvas = GetCanvasObject();
  return QRect(0, 0, canvas->Scale(GetDiagramSize().width()), canvas->Scale(GetDiagramSize().height()));
}

void TGdiCanvasSurface::CreateResources() {
  // A second call keeps the existing TCanvas with its settings and its attached painter.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
}

void TGdiCanvasSurface::FreeResources() {
  FCanvas.reset();
}

// ---------------------------------------------------------------------------------------------------
// TImageSurface

TImageSurface::TImageSurface() {
  CreateCanvas();
  // The TCanvas is made right away, so settings can be given before the first Paint.
  CreateResources();
}

TImageSurface::~TImageSurface() {
  FreeResources();
}

QRect TImageSurface::GetClientRect() const {
  const TAbstractCanvas* canvas = GetCanvasObject();
  return QRect(0, 0, canvas->Scale(GetDiagramSize().width()), canvas->Scale(GetDiagramSize().height()));
}

void TImageSurface::CreateResources() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
}

void TImageSurface::FreeResources() {
  FCanvas.reset();
}

// The handler must not change the zoom or the diagram size outside BeginUpdate and EndUpdate: both
// call Repaint, which would replace FImage while a painter is active on it.
void TImageSurface::Paint() {
  if (!FCanvas) return;
  const QRect client = GetClientRect();
  // At least 1 by 1, because an image without width or height is null in Qt and cannot be painted
  // on.
  FImage = QImage(qMax(1, client.width()), qMax(1, client.height()), QImage::Format_RGB32);
  FImage.fill(Qt::white);
  // Without a handler the result is a plain white picture of the right size.
  if (!FPaintHandler) return;
  QPainter painter(&FImage);
  FCanvas->Attach(&painter);
  // Declared after the painter and so destroyed before it: the TCanvas lets go of the painter
  // while it still exists, even when the handler throws.
  struct Detach {
    TCanvas* Canvas;
    ~Detach() { Canvas->Attach(nullptr); }
  } detach{FCanvas.get()};
  FPaintHandler(GetCanvasObject());
}
