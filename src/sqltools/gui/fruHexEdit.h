#pragma once
// The hexadecimal view of a BLOB: an address column, sixteen bytes per line as hex digits and the
// same bytes as text, with a caret that edits in insert or overwrite mode. The view paints only
// the lines on screen and keeps the bytes in one implicitly shared QByteArray, so a value handed
// in from a dataset field is shown without a copy; the first edit makes the view's own copy.
//
// TfrmHexEditor puts the view over a status bar (caret line and column, "Modified", the mode)
// and tells its owner of every change. GUI thread only.

#include "fruAppBase.h"

#include <QAbstractScrollArea>
#include <QByteArray>

#include <functional>

class QIODevice;
class QLabel;
class QStatusBar;

class TKHexEditor : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kLineSize = 16;

  explicit TKHexEditor(QWidget* parent = nullptr);
  ~TKHexEditor() override;

  // The bytes shown; shares the array (no copy) until the first edit. Clears the modified mark
  // and the undo history, caret at 0.
  void SetData(const QByteArray& data);
  const QByteArray& Data() const { return FData; }
  bool IsEmpty() const { return FData.isEmpty(); }
  qint64 Size() const { return FData.size(); }

  bool IsModified() const { return FModified; }
  void SetModified(bool value);
  bool IsReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool IsInsertMode() const { return FInsertMode; }
  void SetInsertMode(bool value);
  void ClearUndo();
  bool CanUndo() const { return !FUndo.empty(); }
  void Undo();

  // The byte the caret stands on (Size() after the last byte), and whether it edits the high
  // (first) digit of the byte.
  qint64 CaretAddress() const { return FCaret; }
  void SetCaretAddress(qint64 address);
  bool CaretOnHighDigit() const { return FHighDigit; }
  // The selection, as a range of bytes; empty when none.
  qint64 SelStart() const { return qMin(FAnchor, FCaret); }
  qint64 SelLength() const { return FAnchor < 0 ? 0 : qAbs(FCaret - FAnchor); }
  void SelectAll();
  // Deletes the selection, or the byte under the caret without one.
  void DeleteSelection();
  // Types one hexadecimal digit at the caret (in the mode); false for a non-digit.
  bool TypeDigit(QChar digit);
  // Inserts or overwrites bytes at the caret.
  void WriteBytes(const QByteArray& bytes);

  // The line the byte lies on and its height, for tests and the status.
  int LineHeight() const { return FLineHeight; }

 signals:
  void Changed();
  void CaretMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  struct TUndoStep {
    qint64 Position;
    QByteArray Removed;
    qint64 InsertedLength;
    qint64 Caret;
  };
  void UpdateScrollBars();
  void EnsureCaretVisible();
  void Replace(qint64 position, qint64 length, const QByteArray& bytes);
  qint64 LineCount() const { return FData.size() / kLineSize + 1; }
  qint64 AddressAt(const QPoint& point) const;

  QByteArray FData;
  std::vector<TUndoStep> FUndo;
  qint64 FCaret = 0;
  qint64 FAnchor = -1;
  bool FHighDigit = true;
  bool FModified = false;
  bool FReadOnly = false;
  bool FInsertMode = false;
  int FLineHeight = 16;
  int FCharWidth = 8;
};

class TfrmHexEditor : public TfrmAppBase {
  Q_OBJECT
 public:
  explicit TfrmHexEditor(QWidget* owner = nullptr);
  ~TfrmHexEditor() override;

  // Shows the bytes (shared, not copied); an empty array leaves the view as it is. Refreshes the
  // status.
  void LoadFromBuffer(const QByteArray& data);
  // Reads the device from its current position to the end.
  void LoadFromStream(QIODevice* stream);
  // The bytes shown (shared).
  QByteArray SaveToBuffer() const { return kheHexEditor->Data(); }
  void SaveToStream(QIODevice* stream) const;
  // Raises EFileError naming the file when it cannot be written whole.
  void SaveToFile(const QString& fileName) const;

  bool IsReadOnly() const { return kheHexEditor->IsReadOnly(); }
  void SetReadOnly(bool value);
  bool IsModified() const { return kheHexEditor->IsModified(); }
  bool IsInsertMode() const { return kheHexEditor->IsInsertMode(); }
  bool IsEmpty() const { return kheHexEditor->IsEmpty(); }
  // Deletes all data and clears the modified mark and the undo history.
  void Reset();
  void FocusIfCan();
  // Panels 0 (caret line: column), 1 (modified) and 2 (mode) brought up to date.
  void UpdateStatus();
  QString StatusText(int panel) const;
  void ShowStatusBar(bool value);

  TKHexEditor* kheHexEditor;
  QStatusBar* StatusBar;

  // Every change of the bytes or of the modified mark.
  std::function<void()> OnChange;

 protected:
  // Focus entering the frame (its hex control) shows "(No Data)" in panel 2 until the status is
  // next brought up to date, which is posted right away as the idle action update would do it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* FPanels[3];
};
