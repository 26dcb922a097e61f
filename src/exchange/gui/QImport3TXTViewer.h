#pragma once
// The fixed-width text viewer of the column builder: the first lines of a text file in a fixed
// font with a ruler of character positions, the column borders drawn as vertical lines and the
// selected column shaded. The user sets columns on the text itself:
// - a double click sets a border at the character position under the mouse, or removes the one
//   there;
// - a click between two borders selects that column (OnRangeClicked: offset and width);
// - dragging a border moves it (OnBorderMoved: from and to).
// Positions count characters from 0. GUI thread only.
#include <QAbstractScrollArea>
#include <QList>
#include <QStringList>

#include <functional>

class TQImport3TXTViewer : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TQImport3TXTViewer(QWidget* parent = nullptr);
  ~TQImport3TXTViewer() override;

  // Reads up to maxLines lines of the file in the import's encoding index (a byte-order mark
  // wins), with the readers' own decoding. A file that cannot be read raises EFileError.
  void LoadFromFile(const QString& fileName, int encodingIndex, int maxLines = 500);
  void SetLines(const QStringList& lines);
  const QStringList& GetLines() const { return FLines; }

  void AddBorder(int position);
  void RemoveBorder(int position);
  void ClearBorders();
  // Sorted, without repeats.
  const QList<int>& GetBorders() const { return FBorders; }
  // The shaded column; a width of 0 or less clears it.
  void SelectRange(int offset, int width);
  int GetSelectedOffset() const { return FSelOffset; }
  int GetSelectedWidth() const { return FSelWidth; }

  std::function<void(int offset, int width)> OnRangeClicked;
  std::function<void(int from, int to)> OnBorderMoved;

  // The character position nearest to the point of the viewport, and the point's x of a position.
  int PositionAt(int x) const;
  int XOf(int position) const;
  int CharWidth() const { return FCharWidth; }
  int LineHeight() const { return FLineHeight; }
  int RulerHeight() const { return FLineHeight + 4; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollBars();
  // The border within a few pixels of x; -1 when none.
  int BorderNear(int x) const;

  QStringList FLines;
  QList<int> FBorders;
  int FSelOffset = -1;
  int FSelWidth = 0;
  int FCharWidth = 8;
  int FLineHeight = 16;
  int FMaxLength = 0;
  int FDragBorder = -1;
  int FDragTo = -1;
};
