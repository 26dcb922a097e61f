// Diagrams: the drawing surface and its canvas, iterators, selection, diagram files (real files
// through the XML storer) and printing to PDF (read back with pdftoppm).

#include "Diagram.h"
#include "DiagramPrinting.h"
#include "Surface.h"
#include "uXMLStorage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so the round trip test
// asserts that the bytes are not empty before it compares them.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, which is why this one is void. A failed open
// marks the test as failed, but the caller still carries on after the call.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // QFile closes and flushes in its destructor, so the bytes are on disk once this function
  // returns and callers may load the file straight away.
  file.write(bytes);
}

// Page `page` of the PDF as a picture at the resolution.
QImage RenderPdfPage(const QString& pdf, int page, int dpi) {
  // The picture goes beside the PDF, so it disappears with the test's temporary folder. Every page
  // of one PDF uses the same name and overwrites the picture before it, which does no harm because
  // QImage reads the whole file into memory.
  const QString prefix = pdf + QStringLiteral(".page");
  QProcess tool;
  // The same number for -f and -l picks out one page. With -singlefile the tool adds no page
  // number to the name, only the extension, and that is what makes the name opened below
  // predictable.
  tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                          QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
  // waitForFinished is also false when the tool could not be started, so a machine without
  // pdftoppm ends here with a null image, as does a run longer than a minute.
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return QImage(prefix + QStringLiteral(".png"));
}

// Reads the count from the text pdfinfo prints. The result is -1 when the tool does not finish or
// prints no such line, a value no expected page count can match.
int PdfPageCount(const QString& pdf) {
  QProcess tool;
  tool.start(QStringLiteral("pdfinfo"), {pdf});
  if (!tool.waitForFinished(60000)) return -1;
  // The label "Pages:" is six characters long, so mid(6) leaves the padded number: "Pages:   3"
  // becomes "   3", then "3" after trimming.
  for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// The margin of 40 keeps out white, black and greys, whose channels are equal or nearly so: for
// white, 255 > 255 + 40 is false, while pure blue gives 255 > 0 + 40. Green plays no part.
bool IsBluish(QRgb pixel) {
  return qBlue(pixel) > qRed(pixel) + 40;
}

// Whether a pixel next to the point (the point included) is dark: thin lines fall between pixels.
bool DarkNear(const QImage& image, const QPoint& point) {
  // Looks to the left and right only, which suits upright lines; DarkAround adds the rows above
  // and below. QImage::pixel needs coordinates inside the image, so the point must keep one pixel
  // away from the left and right edges.
  for (int dx = -1; dx <= 1; ++dx)
    if (qGray(image.pixel(point + QPoint(dx, 0))) < 100) return true;
  return false;
}

// How many bluish pixels (the tables' caption bands) the picture has.
int CountBluish(const QImage& image) {
  // Each test result is added as 0 or 1. The sum tells whether a page carries a table at all,
  // without the caller having to know where on the page it landed.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += IsBluish(image.pixel(x, y));
  return count;
}

// Three tables (the last one hidden behind the second) and two relations.
struct SampleDiagram {
  // The three pointers refer to glyphs inside Diagram. Clear and a load empty the diagram, so they
  // must not be used after either.
  TDiagram Diagram;
  TTableGlyph* Customers;
  TTableGlyph* Orders;
  TTableGlyph* Items;
  // With the default corner the tables take (20, 20) to (180, 110), (280, 40) to (440, 130) and
  // (320, 70) to (440, 130). Many expected numbers below follow from these, so moving a table here
  // breaks tests far away. The order of the AddTable calls also counts: it gives the indexes 0, 1
  // and 2, and a later table lies on top.
  SampleDiagram(const QPoint& at = QPoint(20, 20)) {
    Customers = Diagram.AddTable(QStringLiteral("CUSTOMERS"), QRect(at, QSize(160, 90)),
                                 {QStringLiteral("ID"), QStringLiteral("NAME")});
    Orders =
        Diagram.AddTable(QStringLiteral("ORDERS"), QRect(at + QPoint(260, 20), QSize(160, 90)),
                         {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID"), QStringLiteral("ITEM_ID")});
    // This rectangle lies wholly inside that of ORDERS, which gives the click tests an overlap.
    // The quotes and markup characters in the name force the file writer to escape it.
    Items = Diagram.AddTable(QStringLiteral("ITEMS \"<&>\""), QRect(at + QPoint(300, 50), QSize(120, 60)),
                             {QStringLiteral("ID")});
    // The first table is the end the relation starts from, the second the one it points to. The
    // order of the two calls is the child index, and the round trip test looks for FK_ORDERS_ITEMS
    // at index 1.
    Diagram.AddRelation(QStringLiteral("FK_ORDERS_CUSTOMERS"), Orders, Customers);
    Diagram.AddRelation(QStringLiteral("FK_ORDERS_ITEMS"), Orders, Items);
  }
};

}  // namespace

// --- Surface and canvas

TEST(DiagramSurface, ScaleFollowsZoomAndResolution) {
  TGdiCanvasSurface surface;
  surface.CreateResources();
  TAbstractCanvas* canvas = surface.GetCanvasObject();
  canvas->SetScreenResolution(96);
  canvas->SetResolution(96);
  // At zoom 100, with the same resolution for screen and device, a unit is a pixel. The tests that
  // read pixels at diagram coordinates build on this.
  for (int v : {0, 1, 3, 17, 1000}) EXPECT_EQ(canvas->Scale(v), v);
  canvas->SetZoom(150);
  // 3 * 150 / 100 is 4.5 and gives 4, and -4.5 gives -4: here the half goes towards zero for both
  // signs, so a shape does not change size when it is mirrored around the origin.
  EXPECT_EQ(canvas->Scale(3), 4);
  EXPECT_EQ(canvas->Scale(-3), -4);
  EXPECT_EQ(canvas->GetPenWidth(), 1);
  canvas->SetZoom(100);
  canvas->SetResolution(600);
  // 10 * 600 / 96 is 62.5 and gives 62; 16 is a multiple that comes out whole, 16 * 6.25 = 100.
  EXPECT_EQ(canvas->Scale(10), 62);
  EXPECT_EQ(canvas->Scale(16), 100);
  canvas->SetZoom(200);
  // Zoom and resolution multiply: 1 * 6.25 * 2 = 12.5, which gives 12. At zoom 150 above, the same
  // width of 1 came to 1.5 and stayed at 1.
  EXPECT_EQ(canvas->GetPenWidth(), 12) << "the pen follows the scaled 1";
}

TEST(DiagramSurface, MappingHandlesAndVisibility) {
  TGdiCanvasSurface surface;
  TAbstractCanvas* canvas = surface.GetCanvasObject();
  canvas->SetScreenResolution(96);
  canvas->SetResolution(96);
  THandlePoint handle(QPoint(10, 10));
  // A handle is a square of 8 pixels centred on its point, so it starts 4 before it: 10 - 4 = 6.
  EXPECT_EQ(canvas->HandleRect(handle), QRect(6, 6, 8, 8));
  handle.Reset();
  EXPECT_TRUE(handle.IsReset());

  canvas->SetOrigin(QPoint(5, 7));
  surface.SetScrollOffset(QPoint(100, 200));
  // Origin and scroll offset are both added: 1 + 5 + 100 = 106 across and 1 + 7 + 200 = 208 down.
  // A rectangle moves by the same sum and keeps its size at this scale.
  EXPECT_EQ(canvas->ClientPoint(QPoint(1, 1)), QPoint(106, 208));
  EXPECT_EQ(canvas->ClientRect(QRect(0, 0, 10, 20)), QRect(105, 207, 10, 20));

  // Both shifts go back to zero so that they cannot play into the visibility checks, which compare
  // plain rectangles with the print rectangle.
  canvas->SetOrigin(QPoint());
  surface.SetScrollOffset(QPoint());
  surface.SetPrintRect(QRect(100, 100, 50, 50));
  EXPECT_TRUE(canvas->IsRectVisible(QRect(120, 120, 5, 5)));
  EXPECT_FALSE(canvas->IsRectVisible(QRect(0, 0, 50, 50)));
  // The extra pixel reaches one past the right and bottom edges.
  EXPECT_TRUE(canvas->IsRectVisible(QRect(50, 50, 50, 50)));
  // The rectangle covers the pixels 50 to 99 and the print rectangle starts at 100. Without the
  // extra pixel the two only touch, and touching does not count as visible.
  canvas->SetExtraPixel(0);
  EXPECT_FALSE(canvas->IsRectVisible(QRect(50, 50, 50, 50)));
}

TEST(DiagramSurface, SizeInvalidationAndUpdates) {
  TImageSurface surface;
  surface.GetCanvasObject()->SetScreenResolution(96);
  surface.GetCanvasObject()->SetResolution(96);
  int paints = 0;
  // Set before the first SetSize, because each change of size below paints once and the counts of
  // 1 and 3 include those paints.
  surface.SetPaintHandler([&paints](TAbstractCanvas*) { ++paints; });

  surface.SetSize(300, 200);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(surface.GetInvalidRect(), QRect(0, 0, 300, 200));
  surface.SetSize(250, 200);
  // The width shrank from 300 to 250, and the 50 lost pixels turn up as scroll offset.
  EXPECT_EQ(surface.GetScrollOffset(), QPoint(50, 0));
  surface.SetSize(400, 150);
  // Growing the width to 400 does not take the earlier 50 back, while the height shrinking from
  // 200 to 150 adds its own 50.
  EXPECT_EQ(surface.GetScrollOffset(), QPoint(50, 50));
  EXPECT_EQ(paints, 3);

  surface.ClearInvalidRect();
  EXPECT_FALSE(surface.HasInvalidRect());
  surface.InvalidateRect(QRect(10, 10, 5, 5));
  surface.InvalidateRect(QRect(30, 40, 5, 5));
  // Several invalid rectangles merge into the one that encloses them: x from 10 to 34 is 25 wide
  // and y from 10 to 44 is 35 high, including the area between them that nobody named.
  EXPECT_EQ(surface.GetInvalidRect(), QRect(10, 10, 25, 35));
  EXPECT_GT(surface.GetLastInvalidation(), 0);

  // Updates nest. The Repaint falls inside two levels, the first EndUpdate closes only the inner
  // one, and the outer one then paints a single time.
  surface.BeginUpdate();
  surface.BeginUpdate();
  surface.Repaint();
  surface.EndUpdate();
  EXPECT_EQ(paints, 3) << "nothing is painted while updating";
  surface.EndUpdate();
  EXPECT_EQ(paints, 4);
}

TEST(DiagramSurface, PropertiesKeeperRestoresEverySetting) {
  TImageSurface surface;
  TAbstractCanvas* canvas = surface.GetCanvasObject();
  canvas->SetOrigin(QPoint(3, 4));
  canvas->SetBrushColor(clRed);
  canvas->SetPenColor(clBlue);
  canvas->SetPenStyle(TPenStyle::Dot);
  canvas->SetPenWidth(3);
  canvas->SetExtraSetting(7);
  canvas->SetFontStyle(fsBold | fsItalic);
  canvas->SetFontName(QStringLiteral("DejaVu Serif"));
  canvas->SetFontHeight(21);
  canvas->SetFontColor(clGreen);
  canvas->SetTransparent(true);
  // The values set above and those set below differ for every setting, so one that is not kept or
  // not restored shows up as a failed check. A new canvas setting needs a line in all three
  // blocks.
  const auto kept = canvas->SaveProperties();

  canvas->SetOrigin(QPoint());
  canvas->SetBrushColor(clWhite);
  canvas->SetPenColor(clBlack);
  canvas->SetPenStyle(TPenStyle::Solid);
  canvas->SetPenWidth(1);
  canvas->SetExtraSetting(0);
  canvas->SetFontStyle({});
  canvas->SetFontName(QStringLiteral("DejaVu Sans"));
  canvas->SetFontHeight(10);
  canvas->SetFontColor(clBlack);
  canvas->SetTransparent(false);
  canvas->RestoreProperties(*kept);

  EXPECT_EQ(canvas->GetOrigin(), QPoint(3, 4));
  EXPECT_EQ(canvas->GetBrushColor(), clRed);
  EXPECT_EQ(canvas->GetPenColor(), clBlue);
  EXPECT_EQ(canvas->GetPenStyle(), TPenStyle::Dot);
  EXPECT_EQ(canvas->GetPenWidth(), 3);
  EXPECT_EQ(canvas->GetExtraSetting(), 7);
  EXPECT_EQ(canvas->GetFontStyle(), fsBold | fsItalic);
  EXPECT_EQ(canvas->GetFontName(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(canvas->GetFontHeight(), 21);
  EXPECT_EQ(canvas->GetFontColor(), clGreen);
  EXPECT_TRUE(canvas->GetTransparent());
}

TEST(DiagramSurface, DrawingOperationsPaintDevicePixels) {
  TImageSurface surface;
  // The surface must be larger than the farthest shape, which reaches y 100 and more. This call
  // comes before the handler is set, so the drawing code runs for the Repaint below and not for
  // the change of size.
  surface.SetSize(120, 120);
  surface.SetPaintHandler([](TAbstractCanvas* canvas) {
    // Without a pen the shapes are nothing but their fill, so the colours sampled inside them come
    // from the brush alone. The solid pen returns for the two lines.
    canvas->SetPenStyle(TPenStyle::Clear);
    canvas->SetBrushColor(clBlack);
    canvas->FillRect(QRect(0, 0, 20, 20));
    canvas->DrawPattern(QRect(0, 0, 20, 20));
    canvas->GradientFill(QRect(20, 0, 40, 10), clBlack, clWhite, false);
    canvas->GradientFill(QRect(60, 0, 10, 40), clBlack, clWhite, true);
    canvas->SetBrushColor(clBlue);
    // The centre of this box is (10, 40), sampled as blue below, while (1, 31) lies in the box's
    // corner, which the curve leaves white.
    canvas->Ellipse(QRect(0, 30, 20, 20));
    // The slanted side runs along x + y = 80. The sample at (33, 33) adds up to 66 and is inside;
    // (47, 47) adds up to 94 and is outside, though still within the enclosing square.
    canvas->Polygon({QPoint(30, 30), QPoint(50, 30), QPoint(30, 50)});
    canvas->SetPixel(QPoint(100, 100), clRed);
    // Two pixels square, stretched to ten: the sample at (85, 85) is green only if the picture is
    // scaled up and not just copied to the corner.
    QImage green(2, 2, QImage::Format_RGB32);
    green.fill(Qt::green);
    canvas->StretchDraw(QRect(80, 80, 10, 10), green);
    canvas->SetPenStyle(TPenStyle::Solid);
    canvas->SetPenColor(clRed);
    canvas->Polyline({QPoint(0, 60), QPoint(40, 60)});
    canvas->Line(QPoint(0, 70), QPoint(40, 70));
    canvas->SetBrushColor(clYellow);
    canvas->SetFontHeight(12);
    canvas->TextOut(QPoint(0, 90), QStringLiteral("W"));
    EXPECT_GT(canvas->TextExtent(QStringLiteral("WW")).width(),
              canvas->TextExtent(QStringLiteral("W")).width());
  });
  surface.Repaint();
  const QImage& image = surface.GetImage();
  // The checker pattern whitens every other pixel of the black square.
  EXPECT_NE(image.pixel(10, 10), image.pixel(11, 10));
  // Comparing the neighbour below as well as the one to the right tells a checker pattern from
  // stripes, which would differ in one direction only.
  EXPECT_NE(image.pixel(10, 10), image.pixel(10, 11));
  EXPECT_LT(qGray(image.pixel(21, 5)), qGray(image.pixel(58, 5))) << "horizontal gradient";
  EXPECT_LT(qGray(image.pixel(65, 1)), qGray(image.pixel(65, 38))) << "vertical gradient";
  EXPECT_EQ(image.pixel(10, 40), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(1, 31), qRgb(255, 255, 255)) << "outside the ellipse";
  EXPECT_EQ(image.pixel(33, 33), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(47, 47), qRgb(255, 255, 255)) << "outside the triangle";
  EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(85, 85), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(20, 60), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 70), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(0, 90), qRgb(255, 255, 0)) << "an opaque canvas fills the text's background";

  // Clear whitens everything.
  surface.SetPaintHandler([](TAbstractCanvas* canvas) {
    // The area is painted black first, so that white at the end can only come from Clear.
    canvas->SetBrushColor(clBlack);
    canvas->FillRect(QRect(0, 0, 120, 120));
    canvas->Clear();
  });
  surface.Repaint();
  EXPECT_EQ(surface.GetImage().pixel(60, 60), qRgb(255, 255, 255));
}

TEST(DiagramSurface, CanvasDrawsWhereTheDiagramSays) {
  SampleDiagram sample;
  TImageSurface* surface = sample.Diagram.GetSurface();
  surface->GetCanvasObject()->SetScreenResolution(96);
  surface->GetCanvasObject()->SetResolution(96);
  surface->Repaint();
  const QImage& image = surface->GetImage();
  // The image runs from (0, 0) to the far edges of the tables: 20 + 260 + 160 = 440 and 20 + 20 +
  // 90 = 130. The space of 20 before the first table is kept, with none added on the other sides.
  ASSERT_EQ(image.size(), QSize(440, 130));
  // QImage::save does not create folders, so the path has to exist first.
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  image.save(QStringLiteral(TEST_OUTPUT_DIR "/diagram-surface.png"));
  // The outline of CUSTOMERS and its caption band; the blank page around it.
  EXPECT_EQ(image.pixel(20, 60), qRgb(0, 0, 0));
  // The right outline is the last column of the table, 20 + 160 - 1 = 179.
  EXPECT_EQ(image.pixel(179, 60), qRgb(0, 0, 0));
  EXPECT_TRUE(IsBluish(image.pixel(40, 25)));
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
  // Hidden tables are not drawn.
  sample.Items->SetVisible(false);
  sample.Orders->SetVisible(false);
  surface->Repaint();
  // The point is 5 below the top of ORDERS, inside its caption band, and would be coloured if the
  // table were still drawn.
  EXPECT_EQ(surface->GetImage().pixel(330, 45), qRgb(255, 255, 255));
}

// Whether a pixel within a pixel of the point is dark: thin lines fall between pixels.
bool DarkAround(const QImage& image, const QPoint& point) {
  // Three rows of DarkNear make a block of 3 by 3 pixels. For a check that expects nothing the
  // block works the other way round: all nine pixels must be light, so such a point must keep
  // clear of nearby lines.
  for (int dy = -1; dy <= 1; ++dy)
    if (DarkNear(image, point + QPoint(0, dy))) return true;
  return false;
}

// The diagram painted at screen resolution, saved into the test output for looking at.
const QImage& PaintAndSave(TDiagram& diagram, const char* name) {
  // The result refers to the image inside the diagram's surface, so the diagram has to outlive it.
  // Setting both resolutions to 96 makes one unit one pixel, whatever display the tests run on.
  TImageSurface* surface = diagram.GetSurface();
  surface->GetCanvasObject()->SetScreenResolution(96);
  surface->GetCanvasObject()->SetResolution(96);
  surface->Repaint();
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  surface->GetImage().save(QStringLiteral(TEST_OUTPUT_DIR "/") + QString::fromLatin1(name));
  return surface->GetImage();
}

TEST(DiagramSurface, RelationsShowTheirEndsTwinsAndLoops) {
  // Both rows leave a gap from x 200 to 320 with its middle at 260. The middles of the rows are at
  // y 40 + 45 = 85 and 200 + 45 = 245; the expected points are measured from these.
  TDiagram diagram;
  auto* parent = diagram.AddTable(QStringLiteral("PARENT"), QRect(40, 40, 160, 90), {QStringLiteral("ID")});
  auto* child = diagram.AddTable(QStringLiteral("CHILD"), QRect(320, 40, 160, 90), {QStringLiteral("ID")});
  auto* left = diagram.AddTable(QStringLiteral("LEFT"), QRect(40, 200, 160, 90), {});
  auto* right = diagram.AddTable(QStringLiteral("RIGHT"), QRect(320, 200, 160, 90), {});
  diagram.AddRelation(QStringLiteral("FK_CHILD"), child, parent);
  diagram.AddRelation(QStringLiteral("FK_SELF"), parent, parent);
  diagram.AddRelation(QStringLiteral("FK_BILLING"), left, right);
  diagram.AddRelation(QStringLiteral("FK_SHIPPING"), left, right);
  TImageSurface* surface = diagram.GetSurface();
  const QImage& image = PaintAndSave(diagram, "diagram-relations.png");

  // The arrow head sits at the parent's edge (x 200), none at the child's (x 320); the line runs
  // at y 85.
  EXPECT_TRUE(DarkAround(image, QPoint(204, 82))) << "arrow head at the parent";
  EXPECT_FALSE(DarkAround(image, QPoint(316, 81))) << "no arrow head at the child";
  // The loop of the table's relation to itself leaves its right edge and comes back.
  EXPECT_TRUE(DarkAround(image, QPoint(212, 46))) << "the loop's top";
  EXPECT_TRUE(DarkAround(image, QPoint(224, 60))) << "the loop's right side";
  // The loop reaches 24 beyond the table's edge at x 200. The bounds have to include it, or a
  // picture or print sized by them would cut it off.
  EXPECT_TRUE(GetDiagramBounds(&diagram).contains(QRect(200, 46, 24, 32)));
  // Also for a table at the corner it stays inside the diagram.
  TDiagram corner;
  auto* alone = corner.AddTable(QStringLiteral("ALONE"), QRect(0, 0, 100, 60), {});
  corner.AddRelation(QStringLiteral("FK_SELF"), alone, alone);
  // The table fills the corner at (0, 0), so a loop drawn above or to the left of it would give
  // negative bounds.
  const QRect bounds = GetDiagramBounds(&corner);
  EXPECT_GE(bounds.top(), 0);
  EXPECT_GE(bounds.left(), 0);
  // QRect::right() is the last column, left + width - 1. The table alone ends at 99, so the loop
  // has to widen the bounds.
  EXPECT_GE(bounds.right(), 100 + TRelationGlyph::kLoopSize);
  // Two relations between the same tables run side by side, neither hiding the other.
  EXPECT_TRUE(DarkAround(image, QPoint(260, 241)));
  // The twins lie 4 above and 4 below the middle line at 245, where a single relation would run.
  // The check that follows wants the rows 244 to 246 empty, which proves two separate lines.
  EXPECT_TRUE(DarkAround(image, QPoint(260, 249)));
  EXPECT_FALSE(DarkAround(image, QPoint(260, 245)));
  // Hidden with a hidden end.
  right->SetVisible(false);
  // Hiding a table does not change the picture already painted, so it must be repainted and read
  // again.
  surface->Repaint();
  EXPECT_FALSE(DarkAround(surface->GetImage(), QPoint(260, 241)));
}

TEST(DiagramSurface, FieldsWithoutRoomAreCounted) {
  // Room for four lines: a table of four shows them all, one of six three and a count.
  TDiagram diagram;
  const QStringList four = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                            QStringLiteral("D")};
  diagram.AddTable(QStringLiteral("FOUR"), QRect(0, 0, 160, 90), four);
  diagram.AddTable(QStringLiteral("SIX"), QRect(200, 0, 160, 90),
                   four + QStringList{QStringLiteral("E"), QStringLiteral("F")});
  // Too long for its box: cut with an ellipsis (looked at in the picture).
  diagram.AddTable(QStringLiteral("Überweisungspositionen „Zahlläufe“ des Geschäftsjahres"),
                   QRect(400, 0, 160, 90),
                   {QStringLiteral("Überweisungspositionsnummer_des_Zahllaufs"), QStringLiteral("ID")});
  const QImage& image = PaintAndSave(diagram, "diagram-fields.png");
  const int top = TTableGlyph::kCaptionHeight + 2;
  // Cuts out the strip of one field line. It starts 4 inside the table and ends at x + 153, clear
  // of the outline at x + 159. Both tables have the same size and top, so equal text gives equal
  // pixels and the strips can be compared directly.
  const auto line = [&](int x, int index) {
    return image.copy(QRect(x + 4, top + index * TTableGlyph::kLineHeight, 150, TTableGlyph::kLineHeight));
  };
  EXPECT_EQ(line(0, 2), line(200, 2)) << "the third field shows in both";
  // The fourth line is "D" in FOUR. In SIX it stands for D, E and F, the three fields left over
  // after A, B and C.
  EXPECT_NE(line(0, 3), line(200, 3)) << "the last line of SIX counts what it leaves out";
}

// --- Iterators and selection

TEST(DiagramModel, IteratorsWalkBothWaysAndFilter) {
  SampleDiagram sample;
  TGlyph* tables = sample.Diagram.GetTables();
  // Runs the iterator to its end and leaves it there, so one that is to be used again needs a
  // Reset first.
  auto visit = [](TGlyphIterator& it) {
    std::vector<int> indexes;
    for (; !it.Done(); it.Next()) indexes.push_back(it.GetIndex());
    return indexes;
  };
  auto backward = CreateGlyphIterator(tables, false);
  EXPECT_EQ(visit(*backward), (std::vector<int>{2, 1, 0}));
  sample.Orders->SetVisible(false);
  backward->Reset();
  // The filter skips ORDERS at index 1 but reports the others under their own indexes, 2 and 0;
  // the visible tables are not renumbered.
  backward->SetVisibleOnly(true);
  EXPECT_EQ(visit(*backward), (std::vector<int>{2, 0}));
  sample.Items->SetVisible(false);
  auto forward = CreateGlyphIterator(tables, true);
  forward->SetVisibleOnly(true);
  EXPECT_EQ(visit(*forward), (std::vector<int>{0}));

  // ITEMS is hidden by now and its relation is still found: this iterator picks relations by the
  // table at their end, not by what can be seen.
  auto relations = CreateRelationIterator(&sample.Diagram, sample.Items);
  std::vector<QString> names;
  for (; !relations->Done(); relations->Next()) names.push_back(relations->Current()->GetName());
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("FK_ORDERS_ITEMS")}));
  TRelationIterator untargeted(sample.Diagram.GetRelations(), true);
  // With no table to look for it is finished at once, although the diagram holds two relations.
  EXPECT_TRUE(untargeted.Done());

  // Hidden tables still count. ORDERS and ITEMS are both invisible here, yet the bounds reach to
  // 20 + 420 = 440, the right edge of ORDERS; hiding a table therefore does not shrink the
  // diagram.
  EXPECT_EQ(GetDiagramBounds(&sample.Diagram), QRect(20, 20, 420, 110));
  EXPECT_EQ(GetAbsoluteRect(sample.Orders), QRect(280, 40, 160, 90));
}

TEST(DiagramModel, SelectionByClickAndByRectangle) {
  SampleDiagram sample;
  TDiagram& diagram = sample.Diagram;
  TImageSurface* surface = diagram.GetSurface();
  surface->GetCanvasObject()->SetScreenResolution(96);
  surface->GetCanvasObject()->SetResolution(96);

  // ITEMS lies over ORDERS where they overlap: the click takes the one on top.
  surface->ClearInvalidRect();
  EXPECT_EQ(SelectAt(&diagram, QPoint(350, 100)), sample.Items);
  ASSERT_EQ(diagram.GetSelection().size(), 1u);
  // The item, its relation and its handles are to be repainted.
  const QRect invalid = surface->GetInvalidRect();
  // ITEMS is (320, 70, 120, 60) and its handles stick out by 4 on each side, which gives (316, 66,
  // 128, 68). The check is for containing, since the relation makes the area larger.
  EXPECT_TRUE(invalid.contains(QRect(316, 66, 128, 68))) << invalid.x() << "," << invalid.y();
  const THandleList& handles = diagram.GetSelection()[0]->GetHandles();
  ASSERT_EQ(handles.size(), 8u);
  EXPECT_EQ(handles[0]->Point, QPoint(320, 70));
  EXPECT_EQ(handles[0]->ScreenRect, QRect(316, 66, 8, 8));

  // Not visible: not hit; the click falls through to ORDERS.
  sample.Items->SetVisible(false);
  EXPECT_EQ(SelectAt(&diagram, QPoint(350, 100)), sample.Orders);
  // Still one item: a plain click replaces the selection instead of adding to it.
  EXPECT_EQ(diagram.GetSelection().size(), 1u);
  EXPECT_EQ(diagram.GetSelection()[0]->GetItem(), sample.Orders);

  // Extending adds and, clicked again, removes.
  EXPECT_EQ(SelectAt(&diagram, QPoint(30, 30), true), sample.Customers);
  EXPECT_EQ(diagram.GetSelection().size(), 2u);
  // The click that removes a table still returns it, so the result tells what was hit and not
  // whether it is now selected.
  EXPECT_EQ(SelectAt(&diagram, QPoint(30, 30), true), sample.Customers);
  EXPECT_EQ(diagram.GetSelection().size(), 1u);

  // A click beside every table clears the selection.
  EXPECT_EQ(SelectAt(&diagram, QPoint(5, 5)), nullptr);
  EXPECT_TRUE(diagram.GetSelection().empty());

  // A rubber band takes the visible tables wholly inside it, whichever way it was drawn.
  sample.Items->SetVisible(true);
  // The corners are given from bottom right to top left, which makes a QRect of negative width and
  // height. It has to be normalized before anything can lie inside it.
  EXPECT_EQ(SelectInRect(&diagram, QRect(QPoint(450, 200), QPoint(10, 10))), 3);
  // The band ends at x 209. CUSTOMERS, up to 179, fits in; the other two start at 280 and later.
  EXPECT_EQ(SelectInRect(&diagram, QRect(10, 10, 200, 150)), 1);
  EXPECT_EQ(diagram.GetSelection()[0]->GetItem(), sample.Customers);
  // Ending at 109, this band cuts through CUSTOMERS, and a table that is only partly covered is
  // not taken.
  EXPECT_EQ(SelectInRect(&diagram, QRect(10, 10, 100, 100)), 0);
}

// --- Diagram files

TEST(DiagramFiles, FileNameRules) {
  struct Case {
    const char* alias;
    const char* newRule;
    const char* earlierRule;
  };
  // Both rules turn a period into an underscore and drop characters such as the slash and the
  // colon. They part over the blank, which the new rule replaces and the earlier one drops, and
  // over the backslash and its $BACKSLASH$ marker, which the earlier one keeps. In the last row
  // four periods become four underscores and the slashes vanish, so no step to a parent folder is
  // left.
  const Case cases[] = {
      {"my.db", "my_db", "my_db"},
      {"my db", "my_db", "mydb"},
      {"srv:db/x*?\"<>|", "srvdbx", "srvdbx"},
      {"a$BACKSLASH$b", "ab", "a$BACKSLASH$b"},
      {"a\\b", "ab", "a\\b"},
      {"../../etc", "____etc", "____etc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    EXPECT_EQ(MakeDiagramAliasSafe(QString::fromLatin1(c.alias), true), QString::fromLatin1(c.newRule));
    EXPECT_EQ(MakeDiagramAliasSafe(QString::fromLatin1(c.alias), false), QString::fromLatin1(c.earlierRule));
  }

  // The first lookup of a profile uses the earlier rule and sets the flag; later ones the new rule.
  bool flag = false;
  // The flag goes in by reference and comes back changed, so the caller has to keep it for each
  // profile: the same call gives another folder the second time.
  EXPECT_EQ(GetDiagramFileName(QStringLiteral("my db.x"), flag, QStringLiteral("/docs/app/")),
            QStringLiteral("/docs/app/mydb_x/diagram.dbd"));
  EXPECT_TRUE(flag);
  EXPECT_EQ(GetDiagramFileName(QStringLiteral("my db.x"), flag, QStringLiteral("/docs/app/")),
            QStringLiteral("/docs/app/my_db_x/diagram.dbd"));
}

TEST(DiagramFiles, SavedDiagramRoundTripsByteForByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SampleDiagram sample;
  // These three settings move the diagram away from its defaults. A value that was never written
  // or read would otherwise go unnoticed.
  sample.Diagram.SetChecked(true);
  sample.Items->SetVisible(false);
  sample.Orders->SetColor(TColor::FromRgb(0xC0, 0xFF, 0xC0));
  bool flag = true;
  const QString first = GetDiagramFileName(QStringLiteral("prod.db"), flag, dir.path());
  // The folder made from the alias does not exist yet; saving creates it.
  SaveDiagramToFile(&sample.Diagram, first);
  const QByteArray written = ReadBytes(first);
  ASSERT_FALSE(written.isEmpty());
  // Fixes the file format to the byte, including the line ends of carriage return and line feed.
  EXPECT_TRUE(written.startsWith("<XMLDiagram checked=\"true\">\r\n")) << written.left(80).constData();
  EXPECT_TRUE(written.contains("name=\"ITEMS &quot;&lt;&amp;&gt;&quot;\"")) << written.constData();

  TDiagram loaded;
  QAction action;
  // Qt lets only checkable actions be checked, so this has to come before the load that passes the
  // diagram's checked state on.
  action.setCheckable(true);
  LoadDiagramFromFile(&loaded, first, &action);
  EXPECT_TRUE(action.isChecked());
  ASSERT_EQ(loaded.GetTables()->GetChildCount(), 3);
  ASSERT_EQ(loaded.GetRelations()->GetChildCount(), 2);
  const TTableGlyph* items = loaded.FindTable(QStringLiteral("ITEMS \"<&>\""));
  ASSERT_NE(items, nullptr);
  EXPECT_FALSE(items->IsVisible());
  EXPECT_EQ(loaded.FindTable(QStringLiteral("ORDERS"))->GetFields().size(), 3);
  // The end is compared as a pointer, which shows that the loaded relation is joined to the loaded
  // diagram's own table and not merely to one with the right name. Index 1 also shows that the
  // order was kept.
  EXPECT_EQ(static_cast<TRelationGlyph*>(loaded.GetRelations()->GetChild(1))->GetTo(), items);

  const QString second = dir.filePath(QStringLiteral("again.dbd"));
  SaveDiagramToFile(&loaded, second);
  // Equal bytes cover whatever the file holds, such as the colour of ORDERS, without a check for
  // each. A property lost in loading would be missing or different in the second file.
  EXPECT_EQ(ReadBytes(second), written);
}

TEST(DiagramFiles, LoadFaultsRaiseAndNameTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Files the reader cannot take raise EInvalidXML, contents the diagram cannot take EDiagramError;
  // both name the file.
  struct Case {
    // Also the name of the file, so each row gets one of its own in the shared folder.
    const char* name;
    const char* text;  // null: no file
    const char* message;
    bool invalidXML = false;
  };
  const Case cases[] = {
      {"no relation target",
       "<XMLDiagram><tables><table name=\"A\" left=\"0\" top=\"0\" width=\"10\" height=\"10\"/></tables>"
       "<relations><relation name=\"R\" from=\"A\" to=\"B\"/></relations></XMLDiagram>",
       "joins a table the diagram lacks"},
      {"bad number",
       "<XMLDiagram><tables><table name=\"A\" left=\"x\" top=\"0\" width=\"10\" "
       "height=\"10\"/></tables></XMLDiagram>",
       "no whole number \"left\""},
      {"missing number",
       "<XMLDiagram><tables><table name=\"A\" top=\"0\" width=\"10\" height=\"10\"/></tables></XMLDiagram>",
       "no whole number \"left\""},
      {"twice",
       "<XMLDiagram><tables><table name=\"A\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/>"
       "<table name=\"A\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/></tables></XMLDiagram>",
       "stands twice"},
      {"unknown", "<XMLDiagram><shapes/></XMLDiagram>", "Unknown element \"shapes\""},
      {"other root", "<XMLProject><tables/></XMLProject>", "root element is \"XMLProject\""},
      {"missing", nullptr, "does not exist", true},
      {"empty", "", "holds no XML element", true},
      {"blank", "  \r\n", "holds no XML element", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".dbd"));
    // Null and the empty string are different cases: null leaves the file out, while the empty
    // string creates one of length zero.
    if (c.text) WriteBytes(path, c.text);
    SampleDiagram sample;
    try {
      LoadDiagramFromFile(&sample.Diagram, path);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // Each comparison is an equality, so together they demand exactly one of the two types. A
      // plain Exception would fail one of them and an error of the wrong kind both.
      EXPECT_EQ(dynamic_cast<const EInvalidXML*>(&e) != nullptr, c.invalidXML) << e.what();
      EXPECT_EQ(dynamic_cast<const EDiagramError*>(&e) != nullptr, !c.invalidXML) << e.what();
      EXPECT_TRUE(e.Message().contains(path)) << e.what();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.message))) << e.what();
    }
    // The sample starts with three tables and ends with none: a load that fails leaves the diagram
    // empty and does not bring back the old contents.
    EXPECT_EQ(sample.Diagram.GetTables()->GetChildCount(), 0);
  }
}

TEST(DiagramFiles, NamesRoundTripExactly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TDiagram diagram;
  // Quoted names may start or end in blanks, hold line breaks or be empty.
  const QStringList fields = {QStringLiteral(" lead"),      QStringLiteral("trail "),
                              QStringLiteral("two\nlines"), QString(),
                              QStringLiteral("\tTab\t"),    QStringLiteral("Größe \"€\" <&>")};
  auto* parent = diagram.AddTable(QStringLiteral("Kunden \"A&B\" "), QRect(0, 0, 160, 120), fields);
  auto* child =
      diagram.AddTable(QStringLiteral(" Aufträge"), QRect(300, 0, 160, 120), {QStringLiteral("id")});
  // SQLite's foreign keys have no names; two of them may join the same tables.
  diagram.AddRelation(QString(), child, parent);
  diagram.AddRelation(QString(), child, parent);
  diagram.AddRelation(QStringLiteral("self"), parent, parent);
  const QString path = dir.filePath(QStringLiteral("names.dbd"));
  SaveDiagramToFile(&diagram, path);

  TDiagram loaded;
  LoadDiagramFromFile(&loaded, path);
  const TTableGlyph* kunden = loaded.FindTable(QStringLiteral("Kunden \"A&B\" "));
  ASSERT_NE(kunden, nullptr);
  // The null QString in the list compares equal to an empty one, so the empty field name has to
  // come back in its place but need not be null.
  EXPECT_EQ(kunden->GetFields(), fields);
  const TTableGlyph* orders = loaded.FindTable(QStringLiteral(" Aufträge"));
  ASSERT_NE(orders, nullptr);
  ASSERT_EQ(loaded.GetRelations()->GetChildCount(), 3);
  // Only the two nameless relations are checked here, at the indexes they were added in. The one
  // named "self" is covered by the byte comparison at the end.
  for (int i = 0; i < 2; ++i) {
    const auto* relation = static_cast<TRelationGlyph*>(loaded.GetRelations()->GetChild(i));
    EXPECT_EQ(relation->GetFrom(), orders);
    EXPECT_EQ(relation->GetTo(), kunden);
    EXPECT_TRUE(relation->GetName().isEmpty());
  }
  const QString again = dir.filePath(QStringLiteral("again.dbd"));
  SaveDiagramToFile(&loaded, again);
  EXPECT_EQ(ReadBytes(again), ReadBytes(path));
}

TEST(DiagramFiles, DiagramsThatCouldNotLoadBackAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SampleDiagram sample;
  // The sample already has a table of this name. Relations are stored in the file by table name,
  // so a second one, or one without a name, would leave their ends unclear.
  EXPECT_THROW(sample.Diagram.AddTable(QStringLiteral("ORDERS"), QRect(0, 0, 10, 10), {}), EDiagramError);
  EXPECT_THROW(sample.Diagram.AddTable(QString(), QRect(0, 0, 10, 10), {}), EDiagramError);
  TDiagram other;
  auto* stranger = other.AddTable(QStringLiteral("STRANGER"), QRect(0, 0, 10, 10), {});
  EXPECT_THROW(sample.Diagram.AddRelation(QStringLiteral("R"), sample.Orders, stranger), EDiagramError);
  EXPECT_THROW(sample.Diagram.AddRelation(QStringLiteral("R"), nullptr, sample.Orders), EDiagramError);
  // Neither refused call left half a relation behind.
  EXPECT_EQ(sample.Diagram.GetRelations()->GetChildCount(), 2);

  // Renamed into a clash: the save is refused and the file on disk stays as it was.
  const QString path = dir.filePath(QStringLiteral("d.dbd"));
  SaveDiagramToFile(&sample.Diagram, path);
  const QByteArray before = ReadBytes(path);
  // Renaming does not check for a clash, so the save is what has to catch it, and must do so
  // before it touches the file.
  sample.Items->SetName(QStringLiteral("ORDERS"));
  EXPECT_THROW(SaveDiagramToFile(&sample.Diagram, path), EDiagramError);
  sample.Items->SetName(QString());
  EXPECT_THROW(SaveDiagramToFile(&sample.Diagram, path), EDiagramError);
  EXPECT_EQ(ReadBytes(path), before);

  // A folder that cannot be made is named.
  WriteBytes(dir.filePath(QStringLiteral("plain")), "x");
  // Back to a valid name; otherwise the save would be refused for the name, with EDiagramError,
  // before it reached the folder.
  sample.Items->SetName(QStringLiteral("ITEMS"));
  try {
    SaveDiagramToFile(&sample.Diagram, dir.filePath(QStringLiteral("plain/sub/diagram.dbd")));
    ADD_FAILURE() << "no exception";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(dir.filePath(QStringLiteral("plain/sub")))) << e.what();
  }
}

TEST(DiagramFiles, RestoreLeavesTheDiagramWhenTheTreeIsFaulty) {
  SampleDiagram sample;
  TStorageItem root(QStringLiteral("XMLDiagram"));
  TStorageItem* table = root.AddChild(QStringLiteral("tables"))->AddChild(QStringLiteral("table"));
  // The table has a name but no position or size, which makes it faulty. Restore must notice this
  // before it replaces anything, unlike a load from a file, which leaves an empty diagram when it
  // fails.
  table->GetProperties()->Add(QStringLiteral("name"), QStringLiteral("X"));
  EXPECT_THROW(sample.Diagram.Restore(&root), EDiagramError);
  EXPECT_EQ(sample.Diagram.GetTables()->GetChildCount(), 3);
  EXPECT_EQ(sample.Diagram.GetRelations()->GetChildCount(), 2);
}

TEST(DiagramFiles, ClearResetsTheView) {
  SampleDiagram sample;
  int refreshes = 0;
  sample.Diagram.SetOnViewRefresh([&refreshes] { ++refreshes; });
  // The selection and the zoom are set so that Clear has something to reset. The counter already
  // runs at this point, so the single refresh expected below also means that neither of the two
  // caused one.
  SelectAt(&sample.Diagram, QPoint(30, 30));
  sample.Diagram.GetSurface()->GetCanvasObject()->SetZoom(150);
  sample.Diagram.Clear();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(sample.Diagram.GetSelection().empty());
  EXPECT_EQ(sample.Diagram.GetTables()->GetChildCount(), 0);
  EXPECT_EQ(sample.Diagram.GetSurface()->GetCanvasObject()->GetZoom(), 100);
  EXPECT_EQ(sample.Diagram.GetSurface()->GetScrollOffset(), QPoint());
}

// --- Printing

TEST(DiagramPrinting, LinkIsRegisteredOnceForTheContainer) {
  RegisterDiagramReportLink();
  // The registry is shared by the whole process and other tests register too, so a second call has
  // to change nothing.
  RegisterDiagramReportLink();
  EXPECT_EQ(RegisteredReportLinks().count(QStringLiteral("TDiagramContainer=TDiagramReportLink")), 1);
  TDiagramContainer container;
  auto link = FindReportLink(&container);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetComponent(), &container);
  // A container without a diagram can have a link, but not a report.
  EXPECT_THROW(link->ConstructReport(), EInvalidArgument);

  SampleDiagram sample(QPoint(200, 150));
  container.SetDiagram(&sample.Diagram);
  link->ConstructReport();
  ASSERT_EQ(link->GetRootCell()->GetCellCount(), 1);
  auto* cell = static_cast<TDiagramReportCell*>(link->GetRootCell()->GetCell(0));
  // The tables start at (200, 150), yet the cell starts at (0, 0) with the size of the bounds, 420
  // by 110. The empty space before the diagram is not printed.
  EXPECT_EQ(cell->GetBounds(), QRect(0, 0, 420, 110));
  EXPECT_EQ(link->GetRootCell()->GetBounds(), cell->GetBounds());
  EXPECT_EQ(cell->GetSurface()->GetDiagramSize(), sample.Diagram.GetSurface()->GetDiagramSize());

  EXPECT_EQ(TDiagramReportLink::PageGrid(QSize(100, 100), QSize(100, 100)), QSize(1, 1));
  // Pages are rounded up in each direction: 101 / 100 needs 2 and 250 / 100 needs 3, while an
  // exact fit, as in the line above, adds no page.
  EXPECT_EQ(TDiagramReportLink::PageGrid(QSize(101, 250), QSize(100, 100)), QSize(2, 3));
}

TEST(DiagramPrinting, PrintsTheShapesToPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RegisterDiagramReportLink();
  // Placed away from (0, 0): the print still starts at the page's corner.
  SampleDiagram sample(QPoint(200, 150));
  TDiagramContainer container;
  container.SetDiagram(&sample.Diagram);
  container.SetReportTitle(QStringLiteral("Sample diagram"));
  const QString pdf = dir.filePath(QStringLiteral("diagram.pdf"));
  FindReportLink(&container)->ExportToPDF(pdf);
  EXPECT_EQ(PdfPageCount(pdf), 1);

  // The same resolution as the diagram's units. With another one the coordinates passed to the
  // helper below would have to be scaled.
  const int dpi = 96;
  const QImage page = RenderPdfPage(pdf, 1, dpi);
  ASSERT_FALSE(page.isNull());
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  page.save(QStringLiteral(TEST_OUTPUT_DIR "/diagram-print.png"));
  // 10 / 25.4 * 96 is about 37.8 pixels. It is kept as a fraction and rounded only after the
  // coordinate is added.
  const double margin = 10 / 25.4 * dpi;  // 10 mm
  // Diagram units are screen pixels, so at 96 dpi one unit is one pixel of the picture.
  auto at = [margin](int x, int y) { return QPoint(qRound(margin + x), qRound(margin + y)); };
  EXPECT_TRUE(IsBluish(page.pixel(at(40, 8)))) << "the caption band of CUSTOMERS";
  // ORDERS is shifted by (260, 20) against CUSTOMERS, so this is the same spot in its band: 40 to
  // the right and 8 down.
  EXPECT_TRUE(IsBluish(page.pixel(at(300, 28)))) << "the caption band of ORDERS";
  EXPECT_FALSE(IsBluish(page.pixel(at(40, 60)))) << "the body of CUSTOMERS";
  // The edge falls at 37.8 and is sampled at 38, so the line may show in the neighbouring column;
  // DarkNear allows for that.
  EXPECT_TRUE(DarkNear(page, at(0, 60))) << "the left edge of CUSTOMERS";
  EXPECT_EQ(page.pixel(at(40, 200)), qRgb(255, 255, 255)) << "below the diagram";
}

TEST(DiagramPrinting, LargeDiagramSpreadsOverPages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TDiagram diagram;
  diagram.AddTable(QStringLiteral("LEFT"), QRect(0, 0, 160, 90), {QStringLiteral("ID")});
  diagram.AddTable(QStringLiteral("RIGHT"), QRect(1500, 0, 160, 90), {QStringLiteral("ID")});
  TDiagramContainer container;
  container.SetDiagram(&diagram);
  // Made directly instead of through FindReportLink, so this test does not depend on the
  // registration.
  TDiagramReportLink link;
  link.SetComponent(&container);
  const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
  link.ExportToPDF(pdf);
  // 1660 units at 96 dpi are 439 mm; A4 less the margins is 190 mm wide: three pages.
  ASSERT_EQ(PdfPageCount(pdf), 3);
  // A page holds about 718 units across, so the pages start at 0, 718 and 1436. LEFT falls on the
  // first, RIGHT at 1500 to 1660 on the third, and the middle one stays blank but is still
  // printed. Only the presence of colour counts, so 30 dpi is enough.
  EXPECT_GT(CountBluish(RenderPdfPage(pdf, 1, 30)), 0);
  EXPECT_EQ(CountBluish(RenderPdfPage(pdf, 2, 30)), 0);
  EXPECT_GT(CountBluish(RenderPdfPage(pdf, 3, 30)), 0);

  // A file that cannot be written is reported, naming it.
  try {
    // Unlike saving a diagram, exporting does not create missing folders but raises EFileError.
    link.ExportToPDF(dir.filePath(QStringLiteral("missing/folder/x.pdf")));
    ADD_FAILURE() << "no exception";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("missing/folder/x.pdf"))) << e.what();
  }
}
