#pragma once
// Database diagrams: the items of a diagram (glyphs: tables and the relations between them), the
// diagram that holds them with its surface and selection, the iterators over an item's children,
// painting and invalidation, selection by click and by rectangle, and the diagram file of a
// database ("<documents data folder>/<alias made safe>/diagram.dbd", XML under the root element
// "XMLDiagram").
//
// Geometry: an item's bounds are given in its parent's coordinates; its children start at the
// item's client offset. The root holds two layers at (0, 0): the tables and the relations. A
// relation joins two tables and spans the rectangle between their centres.
//
// Usage:
//   TDiagram diagram;
//   auto* customers = diagram.AddTable("CUSTOMERS", QRect(20, 20, 160, 90), {"ID", "NAME"});
//   auto* orders = diagram.AddTable("ORDERS", QRect(260, 40, 160, 90), {"ID", "CUSTOMER_ID"});
//   diagram.AddRelation("FK_ORDERS_CUSTOMERS", orders, customers);
//   SaveDiagramToFile(&diagram, GetDiagramFileName(alias, profileFlag));
//
// Threads: GUI thread.

#include "Surface.h"
#include "uException.h"
#include "uStorer.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class TGlyph;
class TGlyphIterator;

// Makes the iterator over an item's children: (item, forward).
using TGlyphIteratorClass = std::function<std::unique_ptr<TGlyphIterator>(TGlyph*, bool)>;

// Raised for a diagram file whose contents this system cannot take; names the file's fault.
VG_DECLARE_EXCEPTION(EDiagramError, Exception);

// An item of a diagram; owns its children.
class TGlyph {
 public:
  TGlyph() = default;
  virtual ~TGlyph();
  TGlyph(const TGlyph&) = delete;
  TGlyph& operator=(const TGlyph&) = delete;

  // In the parent's coordinates.
  virtual QRect GetBounds() const { return FBounds; }
  void SetBounds(const QRect& bounds) { FBounds = bounds; }
  // The bounds' corner in the parent's coordinates.
  virtual QPoint GetPosition() const { return GetBounds().topLeft(); }
  // Where the children start inside the item.
  QPoint GetClientOffset() const { return FClientOffset; }
  void SetClientOffset(const QPoint& offset) { FClientOffset = offset; }
  TGlyph* GetParent() const { return FParent; }
  bool IsVisible() const { return FVisible; }
  void SetVisible(bool visible) { FVisible = visible; }
  const QString& GetName() const { return FName; }
  void SetName(const QString& name) { FName = name; }

  int GetChildCount() const { return static_cast<int>(FChildren.size()); }
  TGlyph* GetChild(int index) const;
  TGlyph* AddChild(std::unique_ptr<TGlyph> child);
  void ClearChildren() { FChildren.clear(); }
  virtual TGlyphIteratorClass GetIteratorClass() const;

  // Paints the item at the canvas origin (the item's absolute origin); the base paints its
  // visible children.
  virtual void Paint(TAbstractCanvas* canvas, int argument);
  virtual void PrepareCanvas(TAbstractCanvas*) {}
  // Whether the item shows selection handles, and their placing (diagram points).
  virtual bool ShowsHandles(const THandleList&) const { return false; }
  virtual void PlaceHandles(THandleList&, TAbstractCanvas*) {}
  virtual bool IsRelation() const { return false; }
  virtual bool ConnectsTo(const TGlyph*) const { return false; }

 private:
  QRect FBounds;
  QPoint FClientOffset;
  TGlyph* FParent = nullptr;
  bool FVisible = true;
  QString FName;
  std::vector<std::unique_ptr<TGlyph>> FChildren;
};

// A table: a box with a caption band and one line per field.
class TTableGlyph : public TGlyph {
 public:
  static constexpr int kCaptionHeight = 20;
  static constexpr int kLineHeight = 16;

  const QStringList& GetFields() const { return FFields; }
  void SetFields(const QStringList& fields) { FFields = fields; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }

  void Paint(TAbstractCanvas* canvas, int argument) override;
  void PrepareCanvas(TAbstractCanvas* canvas) override;
  bool ShowsHandles(const THandleList&) const override { return true; }
  // The four corners and the four edge middles.
  void PlaceHandles(THandleList& handles, TAbstractCanvas* canvas) override;

 private:
  QStringList FFields;
  TColor FColor = TColor::FromRgb(0xFF, 0xFF, 0xE1);
};

// A relation from a child table to its parent table: a line from the child's centre towards the
// parent's with an arrow head where it meets the parent's edge, so the ends can be told apart.
// Relations between the same two tables are drawn side by side, and a table's relation to itself
// as a loop out of its right edge and back.
class TRelationGlyph : public TGlyph {
 public:
  static constexpr int kSpacing = 8;
  static constexpr int kArrowLength = 10;
  static constexpr int kLoopSize = 24;

  // The line (absolute diagram points, in drawing order) and the arrow head's three corners.
  struct TShape {
    std::vector<QPoint> Line;
    std::vector<QPoint> Arrow;
  };

  TRelationGlyph(TGlyph* from, TGlyph* to) : FFrom(from), FTo(to) {}
  TGlyph* GetFrom() const { return FFrom; }
  TGlyph* GetTo() const { return FTo; }

  // The rectangle the shape covers (absolute: the relations' layer lies at 0, 0).
  QRect GetBounds() const override;
  TShape GetShape() const;
  void Paint(TAbstractCanvas* canvas, int argument) override;
  bool IsRelation() const override { return true; }
  bool ConnectsTo(const TGlyph* item) const override { return item && (item == FFrom || item == FTo); }

 private:
  // This relation's place among the relations of its layer that join the same two tables.
  std::pair<int, int> GetPlaceAmongTwins() const;

  TGlyph* FFrom;
  TGlyph* FTo;
};

// Walks the children of an item, forward from the first or backward from the last, optionally
// only the visible ones.
class TGlyphIterator {
 public:
  TGlyphIterator(TGlyph* item, bool forward);
  virtual ~TGlyphIterator();

  virtual bool Accept() const;
  void Reset();
  bool Done() const;
  TGlyph* Current() const;
  void Next();
  void SetVisibleOnly(bool value);
  int GetIndex() const { return FIndex; }

 protected:
  void SkipRejected();
  void Step() { FIndex += FForward ? 1 : -1; }

  TGlyph* FItem;
  int FIndex = 0;
  bool FForward;
  bool FVisibleOnly = false;
};

// Walks the relations (children of a relation list) that connect to a target item.
class TRelationIterator : public TGlyphIterator {
 public:
  // Without a target it accepts nothing.
  TRelationIterator(TGlyph* relations, bool forward) : TGlyphIterator(relations, forward) { Reset(); }
  bool Accept() const override;
  void SetTarget(TGlyph* target);

 private:
  TGlyph* FTarget = nullptr;
};

// One selected item and its handles.
class TSelectionInfo {
 public:
  explicit TSelectionInfo(TGlyph* item) : FItem(item) {}
  ~TSelectionInfo();
  TGlyph* GetItem() const { return FItem; }
  THandleList& GetHandles() { return FHandles; }
  // When the item shows handles, every handle is reset and the item places them.
  void UpdateHandles(TAbstractCanvas* canvas);

 private:
  TGlyph* FItem;
  THandleList FHandles;
};

// A diagram: the root item with its tables and relations layers, the surface it is drawn on, the
// selection, a view refreshed when the diagram is cleared, and the flag a window's diagram action
// shows as its checked state. Stored as a storage tree (Store, Restore).
class TDiagram : public IStoreRestore {
 public:
  TDiagram();
  ~TDiagram() override;

  TGlyph* GetRoot() const { return FRoot.get(); }
  TGlyph* GetTables() const { return FTables; }
  // The relation list.
  TGlyph* GetRelations() const { return FRelations; }
  TImageSurface* GetSurface() const { return FSurface.get(); }
  std::vector<std::unique_ptr<TSelectionInfo>>& GetSelection() { return FSelection; }
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool value) { FChecked = value; }
  void SetOnViewRefresh(std::function<void()> handler) { FOnViewRefresh = std::move(handler); }

  // Raise EDiagramError for a table without a name or with the name of one the diagram has (the
  // file names tables to join relations to them), and for a relation whose ends are not tables of
  // this diagram. A relation may lack a name (some servers do not name foreign keys).
  TTableGlyph* AddTable(const QString& name, const QRect& bounds, const QStringList& fields);
  TRelationGlyph* AddRelation(const QString& name, TGlyph* from, TGlyph* to);
  TTableGlyph* FindTable(const QString& name) const;
  // The diagram size follows the bounds of its items.
  void UpdateSize();

  // Empties the selection (inside an update of the surface) and the diagram, refreshes the view,
  // and resets the surface's view: zoom 100, no scroll, all of it to be repainted.
  void Clear();

  // "checked" on the root; a "tables" node of "table" nodes (name, left, top, width, height,
  // visible, color; one "field" child per field, its name as the text or, when blanks or control
  // characters lead or end it, which element text loses, as the "name" property) and a
  // "relations" node of "relation" nodes (name, from, to, visible). A diagram that could not be
  // read back (tables renamed to one name or to none, a relation to a table it lacks) raises
  // EDiagramError and stores nothing.
  void Store(TStorageItem* item) override;
  // The diagram is replaced only when the whole tree was read: a fault (a number that is no
  // number, a relation naming a missing table) raises EDiagramError and leaves it as it was.
  void Restore(TStorageItem* item) override;

 private:
  bool IsTableOf(const TGlyph* item) const;

  std::unique_ptr<TGlyph> FRoot;
  TGlyph* FTables = nullptr;
  TGlyph* FRelations = nullptr;
  std::unique_ptr<TImageSurface> FSurface;
  std::vector<std::unique_ptr<TSelectionInfo>> FSelection;
  bool FChecked = false;
  std::function<void()> FOnViewRefresh;
};

// --- Helpers over a diagram

// The parent's absolute origin plus the parent's client offset plus the item's own corner.
QPoint GetAbsoluteOrigin(const TGlyph* item);
// The item's bounds' size at its absolute origin.
QRect GetAbsoluteRect(const TGlyph* item);
// The union of the children's bounds; empty when there are none.
QRect GetChildrenBounds(const TGlyph* item);
// The union, over the root's children, of their children's bounds.
QRect GetDiagramBounds(const TDiagram* diagram);
// An iterator of the class given, or of the item's own iterator class.
std::unique_ptr<TGlyphIterator> CreateGlyphIterator(TGlyph* item, bool forward,
                                                    const TGlyphIteratorClass& iteratorClass = {});
// The relations of the diagram that connect to the item.
std::unique_ptr<TRelationIterator> CreateRelationIterator(const TDiagram* diagram, TGlyph* item);

// Nothing for an invisible item; else the canvas properties are saved, the origin becomes the
// item's absolute origin and, when the item's rectangle shows on the surface, the item prepares
// the canvas and paints; the properties are restored in any case.
void PaintGlyph(TGlyph* item, TAbstractCanvas* canvas, int argument);
// The item's rectangle, those of the relations that connect to it and, recursively, its visible
// children are invalidated on the diagram's surface.
void InvalidateGlyph(const TDiagram* diagram, TGlyph* item);
// Each selection info updates its handles; then each selected item's handles and the item are
// invalidated.
void RefreshSelection(TDiagram* diagram);
// Refreshes the selection, then empties it.
void ClearSelection(TDiagram* diagram);
// A click at a diagram point: the topmost visible table there becomes the selection (or, when
// extending, is added to it or, when already selected, leaves it). Answers the table or null; a
// click beside every table clears the selection unless extending.
TGlyph* SelectAt(TDiagram* diagram, const QPoint& point, bool extend = false);
// A rubber band: the visible tables lying wholly inside the diagram rectangle become the selection;
// answers how many.
int SelectInRect(TDiagram* diagram, const QRect& rect);

// --- Diagram files

// The alias as a file-name part. New rule: "$BACKSLASH$" becomes a backslash, full stops and
// blanks become "_", and / \ : * ? " < > | are removed. Earlier rule: full stops become "_", and
// blank / : * ? " < > | are removed.
QString MakeDiagramAliasSafe(const QString& alias, bool newRule);
// The diagram file of a database: the documents data folder, the alias made safe and
// "/diagram.dbd". When the profile's flag is set the new rule makes the alias safe; when not, the
// earlier rule does and the flag is set now (the caller keeps the profile's changed flag).
QString GetDiagramFileName(const QString& alias, bool& newPathFlag, const QString& documentsDataFolder);
// The same below the application's documents data folder.
QString GetDiagramFileName(const QString& alias, bool& newPathFlag);
// Writes the diagram to the file under the root element "XMLDiagram"; raises on failure, leaving an
// existing file as it was.
void SaveDiagramToFile(TDiagram* diagram, const QString& fileName);
// Clears the diagram, restores it from the file and shows its flag as the action's checked state.
// Raises EInvalidXML "Invalid XML" naming the file for a missing, unreadable or element-less file,
// EDiagramError naming it for contents it cannot take (another root element than "XMLDiagram").
void LoadDiagramFromFile(TDiagram* diagram, const QString& fileName, QAction* action = nullptr);
