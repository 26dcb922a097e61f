#pragma once
// Printing a diagram: a report link (TDiagramReportLink) builds a report of cells for the
// component that holds a diagram (TDiagramContainer) and draws it on a printer or a PDF file
// through a print surface (TGdiCanvasSurface) at the device's resolution, over as many pages as
// the diagram needs.
//
// Report links are found by the class of the component they print (FindReportLink); the diagram
// link is registered for TDiagramContainer once, at start-up (RegisterDiagramReportLink).
//
// Usage:
//   TDiagramContainer container;
//   container.SetDiagram(&diagram);
//   auto link = FindReportLink(&container);
//   link->ExportToPDF("/tmp/diagram.pdf");
//
// Threads: GUI thread.

#include "Diagram.h"
#include "Surface.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class TDiagramReportLink;

// The component through which a report link reaches a diagram.
class TDiagramContainer : public QObject {
  Q_OBJECT
 public:
  explicit TDiagramContainer(QObject* parent = nullptr) : QObject(parent) {}
  TDiagram* GetDiagram() const { return FDiagram; }
  void SetDiagram(TDiagram* diagram) { FDiagram = diagram; }
  // The title of the printed report.
  const QString& GetReportTitle() const { return FReportTitle; }
  void SetReportTitle(const QString& title) { FReportTitle = title; }

 private:
  TDiagram* FDiagram = nullptr;
  QString FReportTitle;
};

// A cell of a report: a rectangle (in diagram units) that draws itself and its child cells.
class TReportCell {
 public:
  virtual ~TReportCell();
  QRect GetBounds() const { return FBounds; }
  void SetBounds(const QRect& bounds) { FBounds = bounds; }
  TReportCell* AddCell(std::unique_ptr<TReportCell> cell);
  int GetCellCount() const { return static_cast<int>(FCells.size()); }
  TReportCell* GetCell(int index) const { return FCells.at(static_cast<size_t>(index)).get(); }
  // Draws on the painter within the device rectangle; the base draws the child cells.
  virtual void Draw(QPainter* painter, const QRect& rect);

 private:
  QRect FBounds;
  std::vector<std::unique_ptr<TReportCell>> FCells;
};

// The cell that shows one diagram through a print surface of its own.
class TDiagramReportCell : public TReportCell {
 public:
  TDiagramReportCell();
  ~TDiagramReportCell() override;

  TDiagram* GetDiagram() const { return FDiagram; }
  // A different diagram: its bounding rectangle is taken, the cell's bounds become a rectangle
  // at (0, 0) of that size and the surface takes the size of the diagram's own surface.
  void SetDiagram(TDiagram* diagram);
  QRect GetDiagramRect() const { return FDiagramRect; }
  TGdiCanvasSurface* GetSurface() const { return FSurface.get(); }

  // The surface's canvas draws on the painter at the device's resolution, within the rectangle,
  // and the root item is painted. The diagram's bounding rectangle is moved to the rectangle's
  // corner, so items that do not start at (0, 0) are printed whole.
  void Draw(QPainter* painter, const QRect& rect) override;

 private:
  std::unique_ptr<TGdiCanvasSurface> FSurface;
  TDiagram* FDiagram = nullptr;
  QRect FDiagramRect;
};

// The report link of a diagram container.
class TDiagramReportLink {
 public:
  TDiagramReportLink();
  virtual ~TDiagramReportLink();

  TDiagramContainer* GetComponent() const { return FComponent; }
  void SetComponent(TDiagramContainer* component) { FComponent = component; }
  TReportCell* GetRootCell() const { return FRootCell.get(); }

  // A new root cell holding one diagram cell for the component's diagram; the root takes the
  // diagram cell's bounds. Raises EInvalidArgument without a component or diagram.
  void ConstructReport();
  // Draws the report on the device, page after page (left to right, then down), at the device's
  // resolution. Raises EInvalidArgument when the device cannot be painted on.
  void Print(QPagedPaintDevice* device);
  // Prints to a PDF file of A4 pages at 600 pixels per inch. The file is replaced only once the
  // whole document is written; raises EFileError naming it when it cannot be.
  void ExportToPDF(const QString& fileName);
  // How many pages across and down a report of that size needs on pages of that size (both in
  // device pixels).
  static QSize PageGrid(const QSize& reportSize, const QSize& pageSize);

 private:
  TDiagramContainer* FComponent = nullptr;
  std::unique_ptr<TReportCell> FRootCell;
};

// --- The link registry

using TReportLinkFactory = std::function<std::unique_ptr<TDiagramReportLink>()>;

// Registers a link for a component class; a pair already registered is not added again.
void RegisterReportLink(const QString& componentClassName, const QString& linkClassName,
                        TReportLinkFactory factory);
// The registered pairs, "component class=link class", in the order of registration.
QStringList RegisteredReportLinks();
// A new link for the component, given the component; null when no link prints its class.
std::unique_ptr<TDiagramReportLink> FindReportLink(TDiagramContainer* component);
// Registers TDiagramReportLink for TDiagramContainer.
void RegisterDiagramReportLink();
