#pragma once
// The drawing layer of database diagrams: a surface (TSurface) owns a canvas (TAbstractCanvas)
// that maps diagram coordinates to device pixels through a zoom factor, a resolution ratio, an
// origin and the surface's scroll offset, and the surface keeps the rectangle still to be
// repainted. TStdCanvas draws through a QPainter that the printing or imaging code attaches to the
// surface's drawing target (TCanvas); TGdiCanvasSurface is the surface that prints and
// TImageSurface the one that draws into a picture.
//
// Coordinates: diagram items work in diagram units at the screen's resolution; a canvas turns a
// diagram point into a device point (DeviceX/DeviceY) and a client point (ClientX/ClientY, the
// device point less the visible rectangle's corner on surfaces that use it). The drawing calls
// of a canvas take device pixels. Rectangles are QRect; the visibility test and the handle squares
// follow the convention of left/top inclusive, right/bottom exclusive (QRect's x, y, width,
// height).
//
// Usage (printing one diagram):
//   TGdiCanvasSurface surface;
//   surface.CreateResources();
//   surface.GetCanvas()->Attach(&painter);       // a painter active on the printer
//   surface.GetCanvasObject()->SetResolution(printerDpi);
//   surface.SetPrintRect(pageRect);
//   ... items paint through surface.GetCanvasObject() ...
//   surface.FreeResources();
//
// Threads: GUI thread (or the one thread that prints).

#include "uColors.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TSurface;
class TSurfaceWithGdiCanvas;

// The brush styles a canvas knows.
enum class TBrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
// The pen styles a canvas knows.
enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

// DrawText flags (bits 0 to 4).
enum TDrawTextFlag : int {
  dtEndEllipsis = 1,
  dtVCenter = 2,
  dtCenter = 4,
  dtWordBreak = 8,
  dtSingleLine = 16,
};

// The pixels per inch of the screen, the resolution diagram units are given in.
int ScreenPixelsPerInch();

// A snapshot of a canvas's settings, written back by RestoreProperties.
class TCanvasPropertiesKeeper {
 public:
  QPoint Origin;
  TColor BrushColor;
  TBrushStyle BrushStyle = TBrushStyle::Solid;
  TColor PenColor;
  TPenStyle PenStyle = TPenStyle::Solid;
  int PenWidth = 1;
  int ExtraSetting = 0;
  TFontStyles FontStyle;
  QString FontName;
  int FontHeight = 0;
  TColor FontColor;
  bool Transparent = false;
};

// A selection handle: a diagram point and its square on the surface (reset: -1, -1, -1, -1).
class THandlePoint {
 public:
  THandlePoint() = default;
  explicit THandlePoint(const QPoint& point) : Point(point) {}
  void Reset() { ScreenRect = QRect(QPoint(-1, -1), QPoint(-1, -1)); }
  bool IsReset() const { return ScreenRect == QRect(QPoint(-1, -1), QPoint(-1, -1)); }

  QPoint Point;
  QRect ScreenRect{QPoint(-1, -1), QPoint(-1, -1)};
};

using THandleList = std::vector<std::unique_ptr<THandlePoint>>;

// The canvas of a surface: the mapping of diagram coordinates and the drawing operations.
class TAbstractCanvas {
 public:
  explicit TAbstractCanvas(TSurface* surface);
  virtual ~TAbstractCanvas();
  TAbstractCanvas(const TAbstractCanvas&) = delete;
  TAbstractCanvas& operator=(const TAbstractCanvas&) = delete;

  // --- Settings
  virtual TColor GetBrushColor() const = 0;
  virtual void SetBrushColor(TColor value) = 0;
  virtual TBrushStyle GetBrushStyle() const = 0;
  virtual void SetBrushStyle(TBrushStyle value) = 0;
  virtual TColor GetPenColor() const = 0;
  virtual void SetPenColor(TColor value) = 0;
  virtual TPenStyle GetPenStyle() const = 0;
  virtual void SetPenStyle(TPenStyle value) = 0;
  virtual int GetPenWidth() const = 0;
  virtual void SetPenWidth(int value) = 0;
  virtual TColor GetFontColor() const = 0;
  virtual void SetFontColor(TColor value) = 0;
  virtual QString GetFontName() const = 0;
  virtual void SetFontHeight(int value) = 0;
  virtual void SetFontName(const QString& value) = 0;
  virtual int GetFontHeight() const = 0;
  virtual TFontStyles GetFontStyle() const = 0;
  virtual void SetFontStyle(TFontStyles value) = 0;
  virtual bool GetTransparent() const = 0;
  virtual void SetTransparent(bool value) = 0;

  // --- Drawing, in device pixels
  virtual void Rectangle(const QRect& rect) = 0;
  virtual void FillRect(const QRect& rect) = 0;
  // Lightens the rectangle: every other pixel becomes white, in a checker pattern.
  virtual void DrawPattern(const QRect& rect) = 0;
  virtual void GradientFill(const QRect& rect, TColor from, TColor to, bool vertical) = 0;
  virtual void Ellipse(const QRect& rect) = 0;
  virtual void Line(const QPoint& from, const QPoint& to) = 0;
  virtual void MoveTo(const QPoint& point) = 0;
  virtual void LineTo(const QPoint& point) = 0;
  virtual void Polyline(const std::vector<QPoint>& points) = 0;
  virtual void Polygon(const std::vector<QPoint>& points) = 0;
  virtual void TextOut(const QPoint& point, const QString& text) = 0;
  // Flags: TDrawTextFlag bits.
  virtual void DrawText(const QRect& rect, int flags, const QString& text) = 0;
  virtual QSize TextExtent(const QString& text) = 0;
  virtual void StretchDraw(const QRect& rect, const QImage& picture) = 0;
  virtual void SetPixel(const QPoint& point, TColor color) = 0;
  virtual void Clear() = 0;

  // --- Mapping
  double GetZoom() const { return FZoom; }
  // A different zoom is stored, the pen width becomes the scaled 1 and the surface repaints.
  void SetZoom(double percent);
  int GetExtraSetting() const { return FExtraSetting; }
  void SetExtraSetting(int value) { FExtraSetting = value; }
  QPoint GetOrigin() const { return FOrigin; }
  void SetOrigin(const QPoint& origin) { FOrigin = origin; }
  int GetExtraPixel() const { return FExtraPixel; }
  void SetExtraPixel(int value) { FExtraPixel = value; }
  int GetResolution() const { return FResolution; }
  void SetResolution(int pixelsPerInch) { FResolution = pixelsPerInch; }
  // The resolution diagram units are given in; the screen's unless set.
  int GetScreenResolution() const { return FScreenResolution; }
  void SetScreenResolution(int pixelsPerInch) { FScreenResolution = pixelsPerInch; }
  TColor GetHandleColor() const { return FHandleColor; }
  void SetHandleColor(TColor value) { FHandleColor = value; }
  TSurface* GetSurface() const { return FSurface; }

  // value × zoom / 100 × resolution / screen resolution, truncated.
  int Scale(int value) const;
  int DeviceX(int x) const;
  int DeviceY(int y) const;
  int ClientX(int x) const;
  int ClientY(int y) const;
  QPoint ClientPoint(const QPoint& point) const;
  // Corner by corner.
  QRect ClientRect(const QRect& rect) const;
  // Whether any of the diagram rectangle shows in the surface's visible rectangle.
  bool IsRectVisible(const QRect& rect) const;

  std::unique_ptr<TCanvasPropertiesKeeper> SaveProperties() const;
  void RestoreProperties(const TCanvasPropertiesKeeper& keeper);

  // The 8-pixel square around the handle's client point.
  QRect HandleRect(const THandlePoint& handle) const;
  // Each handle's square is invalidated on the surface.
  void InvalidateHandles(const THandleList& handles);

 private:
  double FZoom = 100;
  int FExtraSetting = 0;
  QPoint FOrigin;
  int FExtraPixel = 1;
  TSurface* FSurface;
  int FResolution;
  int FScreenResolution;
  TColor FHandleColor = TColor::FromRgb(0, 0xFF, 0);
};

// The drawing target of a TStdCanvas: a painter attached from outside (not owned), and the pen,
// brush, font and pen position the canvas keeps between its calls.
class TCanvas {
 public:
  TCanvas() { Font.setPixelSize(FontHeight); }
  void Attach(QPainter* painter) { FPainter = painter; }
  QPainter* Handle() const { return FPainter; }

  QPen Pen{Qt::black, 1};
  TColor PenColor = clBlack;
  TPenStyle PenStyle = TPenStyle::Solid;
  QBrush Brush{Qt::white};
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = TBrushStyle::Solid;
  QFont Font;
  int FontHeight = 13;
  TColor FontColor = clBlack;
  TFontStyles FontStyle;
  QPoint PenPos;

 private:
  QPainter* FPainter = nullptr;
};

// A canvas over the TCanvas of its surface, which must be a TSurfaceWithGdiCanvas. Drawing while
// no painter is attached does nothing.
class TStdCanvas : public TAbstractCanvas {
 public:
  explicit TStdCanvas(TSurface* surface);

  TColor GetBrushColor() const override;
  void SetBrushColor(TColor value) override;
  TBrushStyle GetBrushStyle() const override;
  void SetBrushStyle(TBrushStyle value) override;
  TColor GetPenColor() const override;
  void SetPenColor(TColor value) override;
  TPenStyle GetPenStyle() const override;
  void SetPenStyle(TPenStyle value) override;
  int GetPenWidth() const override;
  void SetPenWidth(int value) override;
  TColor GetFontColor() const override;
  void SetFontColor(TColor value) override;
  QString GetFontName() const override;
  void SetFontHeight(int value) override;
  void SetFontName(const QString& value) override;
  int GetFontHeight() const override;
  TFontStyles GetFontStyle() const override;
  void SetFontStyle(TFontStyles value) override;
  bool GetTransparent() const override;
  void SetTransparent(bool value) override;

  void Rectangle(const QRect& rect) override;
  void FillRect(const QRect& rect) override;
  void DrawPattern(const QRect& rect) override;
  void GradientFill(const QRect& rect, TColor from, TColor to, bool vertical) override;
  void Ellipse(const QRect& rect) override;
  void Line(const QPoint& from, const QPoint& to) override;
  void MoveTo(const QPoint& point) override;
  void LineTo(const QPoint& point) override;
  void Polyline(const std::vector<QPoint>& points) override;
  void Polygon(const std::vector<QPoint>& points) override;
  void TextOut(const QPoint& point, const QString& text) override;
  void DrawText(const QRect& rect, int flags, const QString& text) override;
  QSize TextExtent(const QString& text) override;
  void StretchDraw(const QRect& rect, const QImage& picture) override;
  void SetPixel(const QPoint& point, TColor color) override;
  void Clear() override;

 private:
  TCanvas* Target() const;
  // The attached painter set up with the canvas's pen, brush and font; null when none.
  QPainter* Prepared() const;
};

// Owns a canvas and the state of what is to be repainted.
class TSurface {
 public:
  TSurface();
  virtual ~TSurface();
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  virtual QRect GetClientRect() const = 0;
  virtual QRect GetVisibleRect() const { return GetClientRect(); }
  virtual void ScrollBy(int dx, int dy) { FScrollOffset += QPoint(dx, dy); }
  virtual void CreateResources() = 0;
  virtual void FreeResources() = 0;
  virtual void Paint() {}
  // False: mapped points are not shifted by the visible rectangle's corner.
  virtual bool UsesVisibleOrigin() const { return false; }

  TAbstractCanvas* GetCanvasObject() const { return FCanvas.get(); }

  QPoint GetScrollOffset() const { return FScrollOffset; }
  void SetScrollOffset(const QPoint& offset) { FScrollOffset = offset; }
  QSize GetDiagramSize() const { return FDiagramSize; }
  // A dimension that shrinks adds the difference to the scroll offset; then the surface repaints.
  void SetSize(int width, int height);

  // Unites the client rectangle with the pending one and stamps the time.
  void InvalidateRect(const QRect& rect);
  void InvalidateAll() { InvalidateRect(GetClientRect()); }
  void InvalidateDiagramRect(const QRect& rect);
  bool HasInvalidRect() const { return !FInvalidRect.isEmpty(); }
  QRect GetInvalidRect() const { return FInvalidRect; }
  void ClearInvalidRect() { FInvalidRect = QRect(); }
  qint64 GetLastInvalidation() const { return FLastInvalidation; }

  void BeginUpdate() { ++FUpdateCount; }
  // At zero the surface repaints.
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  // Nothing while updating; else Paint, and the whole surface is invalidated afterwards in any
  // case.
  void Repaint();

 protected:
  // Makes the canvas; every concrete surface calls it from its constructor.
  void CreateCanvas();
  virtual std::unique_ptr<TAbstractCanvas> MakeCanvas() = 0;

 private:
  QRect FInvalidRect;
  int FUpdateCount = 0;
  std::unique_ptr<TAbstractCanvas> FCanvas;
  QPoint FScrollOffset;
  QSize FDiagramSize;
  qint64 FLastInvalidation = 0;
};

// A surface whose canvas is a TStdCanvas over a TCanvas.
class TSurfaceWithGdiCanvas : public TSurface {
 public:
  virtual TCanvas* GetCanvas() const = 0;

 protected:
  std::unique_ptr<TAbstractCanvas> MakeCanvas() override;
};

// The surface that prints: its TCanvas exists between CreateResources and FreeResources and draws
// on whatever painter the printing code attaches.
class TGdiCanvasSurface : public TSurfaceWithGdiCanvas {
 public:
  TGdiCanvasSurface();
  ~TGdiCanvasSurface() override;

  // (0, 0, scaled width, scaled height).
  QRect GetClientRect() const override;
  QRect GetVisibleRect() const override { return FPrintRect; }
  void CreateResources() override;
  void FreeResources() override;
  TCanvas* GetCanvas() const override { return FCanvas.get(); }

  QRect GetPrintRect() const { return FPrintRect; }
  void SetPrintRect(const QRect& rect) { FPrintRect = rect; }

 private:
  std::unique_ptr<TCanvas> FCanvas;
  QRect FPrintRect;
};

// A surface that draws into a picture of its client size (the diagram's own surface, and pictures
// of a diagram). Paint clears the picture and calls the painter given with SetPaintHandler.
class TImageSurface : public TSurfaceWithGdiCanvas {
 public:
  TImageSurface();
  ~TImageSurface() override;

  // (0, 0, scaled width, scaled height).
  QRect GetClientRect() const override;
  void CreateResources() override;
  void FreeResources() override;
  TCanvas* GetCanvas() const override { return FCanvas.get(); }
  void Paint() override;

  void SetPaintHandler(std::function<void(TAbstractCanvas*)> handler) { FPaintHandler = std::move(handler); }
  const QImage& GetImage() const { return FImage; }

 private:
  std::unique_ptr<TCanvas> FCanvas;
  QImage FImage;
  std::function<void(TAbstractCanvas*)> FPaintHandler;
};
