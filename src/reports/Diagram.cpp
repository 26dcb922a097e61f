/*
 * Holds a database diagram as a tree of glyphs and paints, selects, stores and loads it. The root
 * has two layers, relations and then tables; a relation points to its two tables without owning
 * them and works out its line from their current places, so relations must be removed before
 * tables. Painting starts in the surface's paint handler and descends through PaintGlyph, which
 * sets the origin for each glyph. The selection points to glyphs too and is emptied before they
 * go. Loading builds the new glyphs apart from the diagram and swaps them in only when everything
 * has been read.
 */
#include "Diagram.h"

#include "CommonAppSettings.h"
#include "uEnvironment.h"
#include "uPropertySuite.h"
#include "uXMLStorage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A layer: a container at (0, 0) of its parent whose bounds reach to the far corner of its
// children, so the visibility test of painting never skips it while a child shows.
class TLayerGlyph : public TGlyph {
 public:
  // Always the parent's corner; asking the children would ask relations for the origins of the
  // tables, which ask their layer.
  QPoint GetPosition() const override { return QPoint(); }
  // Both maxima start at 0, so the layer begins at its corner wherever its children lie. Children
  // at (10, 20) sized 100 x 50 and at (200, 5) sized 80 x 40 give right = 280 and bottom = 70.
  QRect GetBounds() const override {
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < GetChildCount(); ++i) {
      const QRect b = GetChild(i)->GetBounds();
      right = std::max(right, b.x() + b.width());
      bottom = std::max(bottom, b.y() + b.height());
    }
    return QRect(0, 0, right, bottom);
  }

  // Hands every child over to another layer.
  void MoveChildrenTo(TGlyph* target) {
    // Only glyphs put in with Keep move; AddChild gives each its new parent. The moved-from
    // pointers left behind are null, hence the clear.
    for (auto& child : FTaken) target->AddChild(std::move(child));
    FTaken.clear();
  }
  // Holds a glyph without making it a child: it is not counted by GetChildCount and AddChild has
  // not set its parent, which suits glyphs that are still being read.
  void Keep(std::unique_ptr<TGlyph> child) { FTaken.push_back(std::move(child)); }
  const std::vector<std::unique_ptr<TGlyph>>& Kept() const { return FTaken; }

 private:
  std::vector<std::unique_ptr<TGlyph>> FTaken;
};

const QString kTables = QStringLiteral("tables");
const QString kTable = QStringLiteral("table");
const QString kRelations = QStringLiteral("relations");
const QString kRelation = QStringLiteral("relation");
const QString kField = QStringLiteral("field");
const QString kDiagramRoot = QStringLiteral("XMLDiagram");

[[noreturn]] void RaiseDiagramError(const QString& message) {
  throw EDiagramError(message);
}

// A missing property and a text that is no whole number both leave ok false, so both raise; "12.5"
// is refused, not cut to 12.
int ReadInt(const TStorageItem* node, const QString& name) {
  bool ok = false;
  const TStorageItemProperty* property = node->GetProperties()->Find(name);
  const int value = property ? node->GetProperties()->GetValue(name).toInt(&ok) : 0;
  if (!ok)
    RaiseDiagramError(
        QStringLiteral("The %1 \"%2\" has no whole number \"%3\"")
            .arg(node->GetName(), node->GetProperties()->GetValue(QStringLiteral("name")), name));
  return value;
}

bool ReadBool(const TStorageItem* node, const QString& name, bool defaultValue) {
  // The default stands in for a missing property only; one that is present but unreadable raises.
  if (!node->GetProperties()->Exists(name)) return defaultValue;
  bool value = false;
  if (!TPropertySuite::TextToBool(node->GetProperties()->GetValue(name), value))
    RaiseDiagramError(
        QStringLiteral("The %1 \"%2\" has no true or false \"%3\"")
            .arg(node->GetName(), node->GetProperties()->GetValue(QStringLiteral("name")), name));
  return value;
}

// For elements that must have a name. Relations may lack one, so Restore reads their names
// directly.
QString ReadName(const TStorageItem* node) {
  const QString name = node->GetProperties()->GetValue(QStringLiteral("name"));
  if (name.isEmpty()) RaiseDiagramError(QStringLiteral("A %1 without a name").arg(node->GetName()));
  return name;
}

// Whether element text keeps the field name as it is: the reader trims blanks and control
// characters at both ends of a text.
bool KeepsAsText(const QString& field) {
  // Code 32 is the blank, so "id" passes while " id" and "id " do not. The empty test comes first
  // because front and back need at least one character.
  return field.isEmpty() || (field.front().unicode() > 32 && field.back().unicode() > 32);
}

// An unexpected element stops the loading instead of being dropped, as the next save would
// otherwise lose it silently.
void CheckChildren(const TStorageItem* node, const QString& expected) {
  for (int i = 0; i < node->GetChildCount(); ++i)
    if (node->GetChild(i)->GetName() != expected)
      RaiseDiagramError(QStringLiteral("Unknown element \"%1\" in \"%2\"")
                            .arg(node->GetChild(i)->GetName(), node->GetName()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TGlyph

TGlyph::~TGlyph() = default;

TGlyph* TGlyph::GetChild(int index) const {
  // An index outside the list raises; an iterator that has run past its end fails here too when
  // asked for its current glyph.
  if (index < 0 || index >= GetChildCount()) RaiseListIndexError(index);
  return FChildren[static_cast<size_t>(index)].get();
}

// Takes ownership of the child, which must not be null, and puts it last, which means on top when
// painted. The pointer returned stays valid as long as this glyph keeps the child.
TGlyph* TGlyph::AddChild(std::unique_ptr<TGlyph> child) {
  child->FParent = this;
  FChildren.push_back(std::move(child));
  return FChildren.back().get();
}

TGlyphIteratorClass TGlyph::GetIteratorClass() const {
  return [](TGlyph* item, bool forward) { return std::make_unique<TGlyphIterator>(item, forward); };
}

void TGlyph::Paint(TAbstractCanvas* canvas, int argument) {
  // Painted in list order, so later children cover earlier ones; SelectAt searches backward for
  // the same reason. Going through PaintGlyph gives each child its visibility test, its origin and
  // its own saved canvas settings.
  for (const auto& child : FChildren) PaintGlyph(child.get(), canvas, argument);
}

// ---------------------------------------------------------------------------------------------------
// TTableGlyph

void TTableGlyph::PrepareCanvas(TAbstractCanvas* canvas) {
  // The starting look of a table. Paint departs from it for the caption and must come back to it
  // for the fields; PaintGlyph puts the caller's settings back afterwards. Sizes go through Scale
  // so that they follow the zoom.
  canvas->SetPenColor(clBlack);
  canvas->SetPenStyle(TPenStyle::Solid);
  canvas->SetPenWidth(canvas->Scale(1));
  canvas->SetBrushColor(FColor);
  canvas->SetTransparent(false);
  canvas->SetFontName(QStringLiteral("DejaVu Sans"));
  canvas->SetFontHeight(canvas->Scale(11));
  canvas->SetFontStyle({});
  canvas->SetFontColor(clBlack);
}

void TTableGlyph::Paint(TAbstractCanvas* canvas, int argument) {
  // Only the size is used: PaintGlyph has already moved the origin to the table, so everything
  // below is measured from the table's own corner.
  const QRect bounds = GetBounds();
  const QRect box = canvas->ClientRect(QRect(0, 0, bounds.width(), bounds.height()));
  canvas->Rectangle(box);
  // The caption never gets higher than the table itself. Its fill is drawn one pixel in at the
  // left, top and right so that the frame stays visible.
  const QRect caption =
      canvas->ClientRect(QRect(0, 0, bounds.width(), std::min(kCaptionHeight, bounds.height())));
  // The light end stays dark enough for the white caption to read over it.
  canvas->GradientFill(caption.adjusted(1, 1, -1, 0), TColor::FromRgb(0x2F, 0x55, 0x97),
                       TColor::FromRgb(0x6A, 0x8C, 0xCB), false);
  // Drawn after the gradient, which reaches down to this row and would cover the line.
  canvas->Line(QPoint(box.left(), caption.bottom()), QPoint(box.right(), caption.bottom()));
  canvas->SetFontColor(clWhite);
  canvas->SetFontStyle(fsBold);
  // A margin of 4 on either side; the lower limit of 0 keeps a table narrower than 8 from giving a
  // negative width.
  canvas->DrawText(canvas->ClientRect(QRect(4, 0, std::max(0, bounds.width() - 8),
                                            std::min(kCaptionHeight, bounds.height()))),
                   dtCenter | dtVCenter | dtSingleLine | dtEndEllipsis, GetName());
  // Without this the fields would be written in the caption's bold white.
  canvas->SetFontColor(clBlack);
  canvas->SetFontStyle({});
  // Fields the box has no room for are counted on its last line rather than left out unseen.
  const int room = std::max(0, (bounds.height() - kCaptionHeight - 2) / kLineHeight);
  const int count = static_cast<int>(FFields.size());
  // When the fields do not fit, one line is given up for the count. With room for 5 lines, 5
  // fields are all shown, but of 8 fields 4 are shown and the last line says 4 more.
  const int shown = count > room ? std::max(0, room - 1) : count;
  const auto line = [&](int index, const QString& text) {
    canvas->DrawText(canvas->ClientRect(
                         QRect(4, kCaptionHeight + 2 + index * kLineHeight, bounds.width() - 8, kLineHeight)),
                     dtVCenter | dtSingleLine | dtEndEllipsis, text);
  };
  for (int i = 0; i < shown; ++i) line(i, FFields[i]);
  // With no room at all even the count is left out, since it would fall below the box.
  if (shown < count && room > 0) line(shown, QStringLiteral("\u2026 %1 more").arg(count - shown));
  TGlyph::Paint(canvas, argument);
}

void TTableGlyph::PlaceHandles(THandleList& handles, TAbstractCanvas* canvas) {
  // Handles are placed in diagram coordinates, clockwise from the top left corner: corners and
  // edge middles in turn. The far edges are x + width and y + height because QRect's right and
  // bottom lie one less.
  const QRect r = GetAbsoluteRect(this);
  const int right = r.x() + r.width();
  const int bottom = r.y() + r.height();
  const int midX = r.x() + r.width() / 2;
  const int midY = r.y() + r.height() / 2;
  const QPoint points[] = {{r.x(), r.y()},  {midX, r.y()},  {right, r.y()},  {right, midY},
                           {right, bottom}, {midX, bottom}, {r.x(), bottom}, {r.x(), midY}};
  handles.resize(std::size(points));
  for (size_t i = 0; i < std::size(points); ++i) {
    // Handle objects from an earlier call are kept and only moved. Point has to be set before
    // HandleRect, which works out the screen rectangle from the handle.
    if (!handles[i]) handles[i] = std::make_unique<THandlePoint>();
    handles[i]->Point = points[i];
    handles[i]->ScreenRect = canvas->HandleRect(*handles[i]);
  }
}

// ---------------------------------------------------------------------------------------------------
// TRelationGlyph

std::pair<int, int> TRelationGlyph::GetPlaceAmongTwins() const {
  // Twins are relations between the same two tables in either direction, counted in layer order.
  // With A to B, B to A and A to B in the layer, the second gets place 1 of 3. A relation outside
  // a layer stands alone: place 0 of 1.
  const TGlyph* layer = GetParent();
  if (!layer) return {0, 1};
  int place = 0;
  int count = 0;
  for (int i = 0; i < layer->GetChildCount(); ++i) {
    const TGlyph* sibling = layer->GetChild(i);
    if (!sibling->IsRelation()) continue;
    const auto* twin = static_cast<const TRelationGlyph*>(sibling);
    if (!((twin->FFrom == FFrom && twin->FTo == FTo) || (twin->FFrom == FTo && twin->FTo == FFrom))) continue;
    if (twin == this) place = count;
    ++count;
  }
  return {place, std::max(count, 1)};
}

namespace {

// Where the ray from inside the rectangle at `inside` towards `outside` leaves it; `inside` itself
// when `outside` lies within the rectangle too.
QPointF ExitPoint(const QRectF& rect, const QPointF& inside, const QPointF& outside) {
  const QPointF d = outside - inside;
  // The fraction of the way at which the first edge is met, at most 1. In a rectangle 100 wide and
  // 40 high at (0, 0), going from (50, 20) towards (250, 20) gives 50 / 200 = 0.25, so the ray
  // leaves at (100, 20). A direction of 0 is skipped, which also avoids dividing by it.
  double t = 1;
  if (d.x() > 0) t = std::min(t, (rect.right() - inside.x()) / d.x());
  if (d.x() < 0) t = std::min(t, (rect.left() - inside.x()) / d.x());
  if (d.y() > 0) t = std::min(t, (rect.bottom() - inside.y()) / d.y());
  if (d.y() < 0) t = std::min(t, (rect.top() - inside.y()) / d.y());
  return rect.contains(outside) ? inside : inside + d * std::max(0.0, t);
}

// The arrow head whose tip touches `tip`, coming from `tail`'s side.
std::vector<QPoint> ArrowHead(const QPointF& tip, const QPointF& tail) {
  const QPointF d = tail - tip;
  const double length = std::hypot(d.x(), d.y());
  // Too short to have a direction, and the division below needs a length; callers take an empty
  // head as no arrow.
  if (length < 1) return {};
  const QPointF along = d / length * double(TRelationGlyph::kArrowLength);
  // A right angle to the line and half as long, so the base is as wide as the head is long. For a
  // length of 10, tip (100, 20) and tail (200, 20), the base corners are (110, 25) and (110, 15).
  const QPointF across(-along.y() / 2, along.x() / 2);
  return {tip.toPoint(), (tip + along + across).toPoint(), (tip + along - across).toPoint()};
}

}  // namespace

// The shape is in diagram coordinates and worked out anew at each call, so a moved table needs no
// update of its relations. Without both ends it stays empty, which GetBounds and Paint allow for.
TRelationGlyph::TShape TRelationGlyph::GetShape() const {
  TShape shape;
  if (!FFrom || !FTo) return shape;
  const auto [place, count] = GetPlaceAmongTwins();
  const QRect target = GetAbsoluteRect(FTo);
  if (FFrom == FTo) {
    // A loop out of the right edge and back, beside the table so that it never reaches above or
    // left of the diagram's corner; twins loop wider around it.
    const int size = kLoopSize + place * kSpacing;
    const int right = target.x() + target.width();
    const int top = target.y() + 6;
    // The end lies size + 8 below the start, so a wider twin also comes back lower down. The
    // arrow's tail is to the right of the end, which makes the head point left into the table.
    const QPoint end(right, top + size + 8);
    shape.Line = {QPoint(right, top), QPoint(right + size, top), QPoint(right + size, end.y()), end};
    shape.Arrow = ArrowHead(end, end + QPoint(size, 0));
    return shape;
  }
  // The line runs from centre to centre; its ends disappear under the tables, which are painted
  // later.
  QPointF a = QRectF(GetAbsoluteRect(FFrom)).center();
  QPointF b = QRectF(target).center();
  const QPointF d = b - a;
  const double length = std::hypot(d.x(), d.y());
  if (length >= 1 && count > 1) {
    // Side by side, the same way whichever end is the child.
    const double side = (place - (count - 1) / 2.0) * kSpacing;
    QPointF normal(-d.y() / length, d.x() / length);
    // Opposite relations have opposite normals, so with sides -0.5 and 0.5 they would land on the
    // same line. Ordering by address gives both the same normal; std::less orders unrelated
    // pointers reliably where a plain comparison need not.
    if (std::less<const TGlyph*>()(FTo, FFrom)) normal = -normal;
    a += normal * side;
    b += normal * side;
  }
  shape.Line = {a.toPoint(), b.toPoint()};
  // The arrow tip sits where the line enters the target, since a tip at the centre would be hidden
  // by the table. If the start lies within the target the tip equals b and there is no arrow.
  const QPointF tip = ExitPoint(QRectF(target), b, a);
  if (tip != b) shape.Arrow = ArrowHead(tip, a);
  return shape;
}

QRect TRelationGlyph::GetBounds() const {
  const TShape shape = GetShape();
  // A relation without both ends has a null rectangle, which adds nothing when bounds are united.
  if (shape.Line.empty()) return QRect();
  int left = shape.Line.front().x(), right = left;
  int top = shape.Line.front().y(), bottom = top;
  for (const auto* points : {&shape.Line, &shape.Arrow})
    for (const QPoint& p : *points) {
      left = std::min(left, p.x());
      right = std::max(right, p.x());
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
  // Built from two corners that both belong to it, so a level line without an arrow from (10, 20)
  // to (60, 20) is 51 x 1 and not empty.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TRelationGlyph::Paint(TAbstractCanvas* canvas, int) {
  // A relation to a hidden table is hidden with it.
  if (!FFrom || !FTo || !FFrom->IsVisible() || !FTo->IsVisible()) return;
  const TShape shape = GetShape();
  // The shape is in diagram coordinates while PaintGlyph has set the canvas origin to this glyph,
  // so the origin is taken off each point before it is mapped.
  const QPoint origin = GetAbsoluteOrigin(this);
  const auto client = [&](const std::vector<QPoint>& points) {
    std::vector<QPoint> mapped;
    for (const QPoint& p : points) mapped.push_back(canvas->ClientPoint(p - origin));
    return mapped;
  };
  const TColor color = TColor::FromRgb(0x40, 0x40, 0x40);
  canvas->SetPenColor(color);
  canvas->SetPenStyle(TPenStyle::Solid);
  // At least 1, so that the line does not thin out to nothing at a small zoom.
  canvas->SetPenWidth(std::max(1, canvas->Scale(2)));
  canvas->Polyline(client(shape.Line));
  if (!shape.Arrow.empty()) {
    // The head is filled, with a thinner outline that keeps its tip sharp.
    canvas->SetPenWidth(std::max(1, canvas->Scale(1)));
    canvas->SetBrushColor(color);
    canvas->SetTransparent(false);
    canvas->Polygon(client(shape.Arrow));
  }
}

// ---------------------------------------------------------------------------------------------------
// Iterators

TGlyphIterator::TGlyphIterator(TGlyph* item, bool forward) : FItem(item), FForward(forward) {
  // While the base is being constructed a derived Accept is not yet in force, so this first
  // position uses the plain test. An iterator with a test of its own must reset again, as
  // SetTarget does.
  Reset();
}

TGlyphIterator::~TGlyphIterator() = default;

bool TGlyphIterator::Accept() const {
  return !FVisibleOnly || Current()->IsVisible();
}

void TGlyphIterator::Reset() {
  // Going backward over no children starts at -1, which already counts as done.
  FIndex = FForward ? 0 : FItem->GetChildCount() - 1;
  SkipRejected();
}

// Moves on to the first accepted child or the end. Done is asked first because Accept looks at the
// current child, which does not exist past the end.
void TGlyphIterator::SkipRejected() {
  while (!Done() && !Accept()) Step();
}

bool TGlyphIterator::Done() const {
  return FForward ? FIndex >= FItem->GetChildCount() : FIndex < 0;
}

// Valid only while Done is false; otherwise GetChild raises.
TGlyph* TGlyphIterator::Current() const {
  return FItem->GetChild(FIndex);
}

void TGlyphIterator::Next() {
  Step();
  SkipRejected();
}

void TGlyphIterator::SetVisibleOnly(bool value) {
  FVisibleOnly = value;
  // Leaves the current child if it is hidden. Hidden children already skipped do not come back
  // when the flag is cleared without a Reset, so set it right after creation, as the callers here
  // do.
  SkipRejected();
}

bool TRelationIterator::Accept() const {
  // Until SetTarget is called nothing is accepted and the iterator is empty. The visible-only flag
  // plays no part in this test, so hidden relations are delivered as well.
  if (!FTarget) return false;
  const TGlyph* current = Current();
  return current->IsRelation() && current->ConnectsTo(FTarget);
}

void TRelationIterator::SetTarget(TGlyph* target) {
  FTarget = target;
  // The position found for the former target means nothing for the new one, so the walk starts
  // over.
  Reset();
}

// ---------------------------------------------------------------------------------------------------
// Selection

TSelectionInfo::~TSelectionInfo() {
  FItem = nullptr;
}

void TSelectionInfo::UpdateHandles(TAbstractCanvas* canvas) {
  if (!FItem || !FItem->ShowsHandles(FHandles)) return;
  // All handles are reset before PlaceHandles, which reuses these same objects.
  for (auto& handle : FHandles) handle->Reset();
  FItem->PlaceHandles(FHandles, canvas);
}

// ---------------------------------------------------------------------------------------------------
// TDiagram

TDiagram::TDiagram() : FRoot(std::make_unique<TLayerGlyph>()), FSurface(std::make_unique<TImageSurface>()) {
  FRoot->SetName(QStringLiteral("root"));
  // Relations first, so the tables are drawn over the ends of their lines.
  FRelations = FRoot->AddChild(std::make_unique<TLayerGlyph>());
  FRelations->SetName(kRelations);
  FTables = FRoot->AddChild(std::make_unique<TLayerGlyph>());
  FTables->SetName(kTables);
  // The handler refers to this diagram, which also owns the surface; every repaint starts from the
  // root.
  FSurface->SetPaintHandler([this](TAbstractCanvas* canvas) { PaintGlyph(FRoot.get(), canvas, 0); });
}

TDiagram::~TDiagram() {
  // The selection points to glyphs and so goes before them. It is emptied directly because
  // ClearSelection would also ask the surface for a repaint.
  FSelection.clear();
  // Relations refer to tables: they go first.
  FRelations->ClearChildren();
}

// Names must be unique, compared with case, because stored relations refer to their tables by
// name. Both checks come before anything is created, so a refused table leaves the diagram
// unchanged. The glyph returned belongs to the diagram.
TTableGlyph* TDiagram::AddTable(const QString& name, const QRect& bounds, const QStringList& fields) {
  if (name.isEmpty()) RaiseDiagramError(QStringLiteral("A table without a name"));
  if (FindTable(name)) RaiseDiagramError(QStringLiteral("The table \"%1\" stands twice").arg(name));
  auto table = std::make_unique<TTableGlyph>();
  table->SetName(name);
  table->SetBounds(bounds);
  table->SetFields(fields);
  auto* added = static_cast<TTableGlyph*>(FTables->AddChild(std::move(table)));
  UpdateSize();
  return added;
}

// Both ends must be tables of this very diagram; null is refused too. They may be the same table,
// which gives a loop, and the name may be empty or repeated.
TRelationGlyph* TDiagram::AddRelation(const QString& name, TGlyph* from, TGlyph* to) {
  if (!IsTableOf(from) || !IsTableOf(to))
    RaiseDiagramError(QStringLiteral("The relation \"%1\" joins a table the diagram lacks").arg(name));
  auto relation = std::make_unique<TRelationGlyph>(from, to);
  relation->SetName(name);
  auto* added = static_cast<TRelationGlyph*>(FRelations->AddChild(std::move(relation)));
  UpdateSize();
  return added;
}

bool TDiagram::IsTableOf(const TGlyph* item) const {
  // Membership is told by the parent, so a table of another diagram or one not yet added does not
  // pass.
  return item && item->GetParent() == FTables;
}

TTableGlyph* TDiagram::FindTable(const QString& name) const {
  for (int i = 0; i < FTables->GetChildCount(); ++i)
    if (FTables->GetChild(i)->GetName() == name) return static_cast<TTableGlyph*>(FTables->GetChild(i));
  return nullptr;
}

void TDiagram::UpdateSize() {
  const QRect bounds = GetDiagramBounds(this);
  // The surface runs from (0, 0) to the far corner, not just over the occupied part: contents at
  // (30, 20) sized 400 x 300 need 430 x 320. An empty diagram gives 0 x 0.
  FSurface->SetSize(bounds.x() + bounds.width(), bounds.y() + bounds.height());
}

void TDiagram::Clear() {
  FSurface->BeginUpdate();
  try {
    // The selection goes first, while its glyphs still exist, because clearing it reads their
    // places; then the relations, then the tables they point to.
    ClearSelection(this);
    FRelations->ClearChildren();
    FTables->ClearChildren();
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, also when clearing fails.
    FSurface->EndUpdate();
    throw;
  }
  FSurface->EndUpdate();
  if (FOnViewRefresh) FOnViewRefresh();
  FSurface->GetCanvasObject()->SetZoom(100);
  UpdateSize();
  // After the size: a diagram that shrank would have moved the view.
  FSurface->SetScrollOffset(QPoint());
  FSurface->InvalidateAll();
}

void TDiagram::Store(TStorageItem* item) {
  // What could not be read back is refused before anything is stored.
  std::set<QString> names;
  for (int i = 0; i < FTables->GetChildCount(); ++i) {
    const QString& name = FTables->GetChild(i)->GetName();
    if (name.isEmpty()) RaiseDiagramError(QStringLiteral("A table without a name"));
    if (!names.insert(name).second)
      RaiseDiagramError(QStringLiteral("The table \"%1\" stands twice").arg(name));
  }
  // The ends are stored by name, so a relation to a table outside this diagram could not be found
  // again.
  for (int i = 0; i < FRelations->GetChildCount(); ++i) {
    const auto* relation = static_cast<const TRelationGlyph*>(FRelations->GetChild(i));
    if (!IsTableOf(relation->GetFrom()) || !IsTableOf(relation->GetTo()))
      RaiseDiagramError(
          QStringLiteral("The relation \"%1\" joins a table the diagram lacks").arg(relation->GetName()));
  }
  item->GetProperties()->AddBool(QStringLiteral("checked"), FChecked);
  TStorageItem* tables = item->AddChild(kTables);
  for (int i = 0; i < FTables->GetChildCount(); ++i) {
    const auto* table = static_cast<const TTableGlyph*>(FTables->GetChild(i));
    TStorageItem* node = tables->AddChild(kTable);
    TPropertySuite* p = node->GetProperties();
    const QRect b = table->GetBounds();
    p->Add(QStringLiteral("name"), table->GetName());
    p->AddInt(QStringLiteral("left"), b.x());
    p->AddInt(QStringLiteral("top"), b.y());
    p->AddInt(QStringLiteral("width"), b.width());
    p->AddInt(QStringLiteral("height"), b.height());
    p->AddBool(QStringLiteral("visible"), table->IsVisible());
    // Written as a 64-bit number because Restore reads it as unsigned, and values above 2147483647
    // would not fit an int.
    p->AddInt64(QStringLiteral("color"), table->GetColor().Value());
    for (const QString& field : table->GetFields()) {
      // A name such as " id" would lose its blank as element text, so it goes into a property
      // instead; Restore looks for that property first.
      if (KeepsAsText(field))
        node->AddChild(kField, field);
      else
        node->AddChild(kField)->GetProperties()->Add(QStringLiteral("name"), field);
    }
  }
  TStorageItem* relations = item->AddChild(kRelations);
  for (int i = 0; i < FRelations->GetChildCount(); ++i) {
    const auto* relation = static_cast<const TRelationGlyph*>(FRelations->GetChild(i));
    TStorageItem* node = relations->AddChild(kRelation);
    TPropertySuite* p = node->GetProperties();
    p->Add(QStringLiteral("name"), relation->GetName());
    p->Add(QStringLiteral("from"), relation->GetFrom()->GetName());
    p->Add(QStringLiteral("to"), relation->GetTo()->GetName());
    p->AddBool(QStringLiteral("visible"), relation->IsVisible());
  }
}

// Everything is read into two layers of its own first, so a file with an error raises while the
// diagram still has its former contents.
void TDiagram::Restore(TStorageItem* item) {
  const bool checked = ReadBool(item, QStringLiteral("checked"), false);
  for (int i = 0; i < item->GetChildCount(); ++i) {
    const QString name = item->GetChild(i)->GetName();
    if (name != kTables && name != kRelations)
      RaiseDiagramError(QStringLiteral("Unknown element \"%1\" in \"%2\"").arg(name, item->GetName()));
  }

  // Declared before the relations, so that on an error the relations, which point to these tables,
  // are destroyed first.
  TLayerGlyph tables;
  std::set<QString> names;
  // A missing element simply means no tables; the relations below are treated alike.
  if (const TStorageItem* node = item->FindChild(kTables)) {
    CheckChildren(node, kTable);
    for (int i = 0; i < node->GetChildCount(); ++i) {
      const TStorageItem* t = node->GetChild(i);
      auto table = std::make_unique<TTableGlyph>();
      table->SetName(ReadName(t));
      if (!names.insert(table->GetName()).second)
        RaiseDiagramError(QStringLiteral("The table \"%1\" stands twice").arg(table->GetName()));
      const int width = ReadInt(t, QStringLiteral("width"));
      const int height = ReadInt(t, QStringLiteral("height"));
      // A size of 0 is allowed, only a negative one is refused.
      if (width < 0 || height < 0)
        RaiseDiagramError(QStringLiteral("The table \"%1\" has a negative size").arg(table->GetName()));
      table->SetBounds(
          QRect(ReadInt(t, QStringLiteral("left")), ReadInt(t, QStringLiteral("top")), width, height));
      table->SetVisible(ReadBool(t, QStringLiteral("visible"), true));
      bool ok = true;
      const QString color = t->GetProperties()->GetValue(QStringLiteral("color"));
      // Without a colour the table keeps the one it was created with; a text that is no unsigned
      // number, such as "-1", raises.
      if (!color.isEmpty()) {
        const uint value = color.toUInt(&ok);
        if (!ok)
          RaiseDiagramError(QStringLiteral("The table \"%1\" has no colour number").arg(table->GetName()));
        table->SetColor(TColor::FromValue(value));
      }
      CheckChildren(t, kField);
      QStringList fields;
      for (int f = 0; f < t->GetChildCount(); ++f) {
        const TStorageItem* field = t->GetChild(f);
        // The property wins over the element text, the counterpart of how Store writes names with
        // blanks at their ends.
        fields << (field->GetProperties()->Exists(QStringLiteral("name"))
                       ? field->GetProperties()->GetValue(QStringLiteral("name"))
                       : field->GetValue());
      }
      table->SetFields(fields);
      tables.Keep(std::move(table));
    }
  }

  TLayerGlyph relations;
  if (const TStorageItem* node = item->FindChild(kRelations)) {
    CheckChildren(node, kRelation);
    // Searches the tables just read, not those of the diagram, which are about to be removed.
    auto find = [&tables](const QString& name) -> TGlyph* {
      for (const auto& table : tables.Kept())
        if (table->GetName() == name) return table.get();
      return nullptr;
    };
    for (int i = 0; i < node->GetChildCount(); ++i) {
      const TStorageItem* r = node->GetChild(i);
      // Foreign keys of some servers have no names.
      const QString name = r->GetProperties()->GetValue(QStringLiteral("name"));
      TGlyph* from = find(r->GetProperties()->GetValue(QStringLiteral("from")));
      TGlyph* to = find(r->GetProperties()->GetValue(QStringLiteral("to")));
      // An end that is missing or names an unknown table stops the loading rather than dropping
      // the relation.
      if (!from || !to)
        RaiseDiagramError(QStringLiteral("The relation \"%1\" joins a table the diagram lacks").arg(name));
      auto relation = std::make_unique<TRelationGlyph>(from, to);
      relation->SetName(name);
      relation->SetVisible(ReadBool(r, QStringLiteral("visible"), true));
      relations.Keep(std::move(relation));
    }
  }

  // All read: the diagram takes it.
  ClearSelection(this);
  // The old relations go before the old tables they point to.
  FRelations->ClearChildren();
  FTables->ClearChildren();
  // Only the owning pointers move; the tables stay at their addresses, so the ends of the
  // relations read above remain valid.
  tables.MoveChildrenTo(FTables);
  relations.MoveChildrenTo(FRelations);
  FChecked = checked;
  UpdateSize();
  FSurface->InvalidateAll();
}

// ---------------------------------------------------------------------------------------------------
// Helpers

QPoint GetAbsoluteOrigin(const TGlyph* item) {
  // Adds up the positions from the root down, with each parent's client offset. With offsets of 0,
  // an item at (40, 30) in a layer at (0, 0) has its origin at (40, 30).
  const TGlyph* parent = item->GetParent();
  const QPoint base = parent ? GetAbsoluteOrigin(parent) + parent->GetClientOffset() : QPoint();
  return base + item->GetPosition();
}

QRect GetAbsoluteRect(const TGlyph* item) {
  // Only the size comes from the bounds, whose position is relative to the parent.
  return QRect(GetAbsoluteOrigin(item), item->GetBounds().size());
}

QRect GetChildrenBounds(const TGlyph* item) {
  QRect bounds;
  // The result is in the item's own coordinates. QRect's united passes over null rectangles, so
  // relations without ends do not pull it towards (0, 0).
  for (int i = 0; i < item->GetChildCount(); ++i) bounds = bounds.united(item->GetChild(i)->GetBounds());
  return bounds;
}

QRect GetDiagramBounds(const TDiagram* diagram) {
  QRect bounds;
  const TGlyph* root = diagram->GetRoot();
  for (int i = 0; i < root->GetChildCount(); ++i)
    bounds = bounds.united(GetChildrenBounds(root->GetChild(i)));
  return bounds;
}

std::unique_ptr<TGlyphIterator> CreateGlyphIterator(TGlyph* item, bool forward,
                                                    const TGlyphIteratorClass& iteratorClass) {
  // A class given by the caller takes precedence over the item's own.
  return iteratorClass ? iteratorClass(item, forward) : item->GetIteratorClass()(item, forward);
}

std::unique_ptr<TRelationIterator> CreateRelationIterator(const TDiagram* diagram, TGlyph* item) {
  auto iterator = std::make_unique<TRelationIterator>(diagram->GetRelations(), true);
  // Needed before use: without a target the iterator delivers nothing.
  iterator->SetTarget(item);
  return iterator;
}

void PaintGlyph(TGlyph* item, TAbstractCanvas* canvas, int argument) {
  // Children are painted from their parent's Paint, so hiding a glyph hides everything in it.
  if (!item->IsVisible()) return;
  const std::unique_ptr<TCanvasPropertiesKeeper> saved = canvas->SaveProperties();
  // The destructor puts the canvas settings back on every way out, also when painting throws. It
  // refers to the saved settings, which are declared earlier and so outlive it.
  struct RestoreAfter {
    TAbstractCanvas* Canvas;
    const TCanvasPropertiesKeeper& Kept;
    ~RestoreAfter() { Canvas->RestoreProperties(Kept); }
  } restore{canvas, *saved};
  canvas->SetOrigin(GetAbsoluteOrigin(item));
  const QRect bounds = item->GetBounds();
  // The test skips a glyph together with its children, so children that reach beyond the bounds
  // can be missed; the layers size themselves to their children for this reason.
  if (canvas->IsRectVisible(QRect(0, 0, bounds.width(), bounds.height()))) {
    item->PrepareCanvas(canvas);
    item->Paint(canvas, argument);
  }
}

// Marks the glyph, the relations that end at it and its visible children for repainting, as a
// table's lines move with it. It goes by the present places, so a move needs one call before and
// one after.
void InvalidateGlyph(const TDiagram* diagram, TGlyph* item) {
  TSurface* surface = diagram->GetSurface();
  surface->InvalidateDiagramRect(GetAbsoluteRect(item));
  for (auto relations = CreateRelationIterator(diagram, item); !relations->Done(); relations->Next())
    surface->InvalidateDiagramRect(GetAbsoluteRect(relations->Current()));
  auto children = CreateGlyphIterator(item, true);
  children->SetVisibleOnly(true);
  for (; !children->Done(); children->Next()) InvalidateGlyph(diagram, children->Current());
}

void RefreshSelection(TDiagram* diagram) {
  TAbstractCanvas* canvas = diagram->GetSurface()->GetCanvasObject();
  // All handles are placed anew first, so the areas marked below match the present places of the
  // glyphs.
  for (auto& info : diagram->GetSelection()) info->UpdateHandles(canvas);
  for (auto& info : diagram->GetSelection()) {
    canvas->InvalidateHandles(info->GetHandles());
    InvalidateGlyph(diagram, info->GetItem());
  }
}

void ClearSelection(TDiagram* diagram) {
  // Before the clear, because afterwards nothing knows which handles have to vanish from the
  // screen.
  RefreshSelection(diagram);
  diagram->GetSelection().clear();
}

TGlyph* SelectAt(TDiagram* diagram, const QPoint& point, bool extend) {
  TGlyph* hit = nullptr;
  // Backward: the table drawn last lies on top.
  auto tables = CreateGlyphIterator(diagram->GetTables(), false);
  tables->SetVisibleOnly(true);
  for (; !tables->Done(); tables->Next())
    if (GetAbsoluteRect(tables->Current()).contains(point)) {
      hit = tables->Current();
      break;
    }
  auto& selection = diagram->GetSelection();
  // Without extend the old selection goes even when the click hits nothing; with extend a miss
  // leaves it as it is.
  if (!extend) ClearSelection(diagram);
  if (!hit) return nullptr;
  const auto found = std::find_if(selection.begin(), selection.end(),
                                  [hit](const auto& info) { return info->GetItem() == hit; });
  if (found != selection.end()) {
    // Clicked again while extending: the table leaves the selection.
    RefreshSelection(diagram);
    // Erased only after the refresh, which still has to mark its handles for repainting. The table
    // is returned although it is no longer selected.
    selection.erase(found);
    return hit;
  }
  selection.push_back(std::make_unique<TSelectionInfo>(hit));
  RefreshSelection(diagram);
  return hit;
}

int SelectInRect(TDiagram* diagram, const QRect& rect) {
  ClearSelection(diagram);
  // A band drawn up or to the left has a negative size, and normalizing swaps its corners.
  const QRect band = rect.normalized();
  auto tables = CreateGlyphIterator(diagram->GetTables(), true);
  tables->SetVisibleOnly(true);
  // Only visible tables that lie wholly within the band are taken; one that is merely touched is
  // not.
  for (; !tables->Done(); tables->Next())
    if (band.contains(GetAbsoluteRect(tables->Current())))
      diagram->GetSelection().push_back(std::make_unique<TSelectionInfo>(tables->Current()));
  RefreshSelection(diagram);
  return static_cast<int>(diagram->GetSelection().size());
}

// ---------------------------------------------------------------------------------------------------
// Diagram files

QString MakeDiagramAliasSafe(const QString& alias, bool newRule) {
  QString result = alias;
  // The new rule turns "my db 1.0" into "my_db_1_0" and removes backslashes. The old one gives
  // "mydb1_0" and keeps backslashes, so "srv\db" becomes a folder within a folder.
  if (newRule) {
    result.replace(QStringLiteral("$BACKSLASH$"), QStringLiteral("\\"));
    result.replace(u'.', u'_').replace(u' ', u'_');
    for (QChar c : QStringLiteral("/\\:*?\"<>|")) result.remove(c);
  } else {
    result.replace(u'.', u'_');
    for (QChar c : QStringLiteral(" /:*?\"<>|")) result.remove(c);
  }
  return result;
}

QString GetDiagramFileName(const QString& alias, bool& newPathFlag, const QString& documentsDataFolder) {
  // The flag chooses the rule on the way in and is always true on the way out, so the name has to
  // be made first. A caller who wants the old path again must clear the flag before each call.
  const QString safe = MakeDiagramAliasSafe(alias, newPathFlag);
  newPathFlag = true;
  return QDir::cleanPath(documentsDataFolder + u'/' + safe + QStringLiteral("/diagram.dbd"));
}

QString GetDiagramFileName(const QString& alias, bool& newPathFlag) {
  // Before the settings exist, the user's documents folder is used.
  const QString folder = AppSettings ? AppSettings->GetDocumentsDataFolder() : GetMyDocumentsFolder();
  return GetDiagramFileName(alias, newPathFlag, folder);
}

void SaveDiagramToFile(TDiagram* diagram, const QString& fileName) {
  // The storer's own message would not say which folder.
  const QString folder = QFileInfo(fileName).path();
  // mkpath also succeeds when the folder is already there, so only a real failure raises.
  if (!QDir().mkpath(folder))
    throw EFileError(
        QStringLiteral("Cannot create the folder \"%1\" of the diagram file \"%2\"").arg(folder, fileName));
  StoreToXMLFile(diagram, fileName, kDiagramRoot);
}

void LoadDiagramFromFile(TDiagram* diagram, const QString& fileName, QAction* action) {
  // Cleared before the file is looked at, so after any failure the diagram is empty rather than
  // still showing its former contents.
  diagram->Clear();
  // The reader answers a file it cannot open as one without elements; the user learns which file
  // and why.
  QFile file(fileName);
  if (!file.exists())
    throw EInvalidXML(
        QStringLiteral("%1: the diagram file \"%2\" does not exist").arg(sInvalidXML, fileName));
  if (!file.open(QIODevice::ReadOnly))
    throw EInvalidXML(QStringLiteral("%1: the diagram file \"%2\" cannot be read: %3")
                          .arg(sInvalidXML, fileName, file.errorString()));
  // Opened only to find out whether it can be read; the restorer is given the name and not this
  // object.
  file.close();
  TStorageItem root;
  try {
    TRealXMLRestorer(fileName).Restore(&root);
  } catch (const EInvalidXML& e) {
    // A message that already names the file passes on unchanged; any other is replaced by one that
    // does.
    if (e.Message().contains(fileName)) throw;
    throw EInvalidXML(
        QStringLiteral("%1: the diagram file \"%2\" holds no XML element").arg(sInvalidXML, fileName));
  }
  try {
    if (root.GetName() != kDiagramRoot)
      RaiseDiagramError(
          QStringLiteral("its root element is \"%1\", not \"%2\"").arg(root.GetName(), kDiagramRoot));
    diagram->Restore(&root);
  } catch (const EDiagramError& e) {
    // Errors about the root element and those from Restore do not name the file, so it is added
    // here.
    throw EDiagramError(QStringLiteral("Cannot load the diagram file \"%1\": %2").arg(fileName, e.Message()));
  }
  // Reached only after a successful load; the action may be null.
  if (action) action->setChecked(diagram->GetChecked());
}
