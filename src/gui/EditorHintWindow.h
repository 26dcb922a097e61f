#pragma once
// Two small services of the text editor control: the character-and-line coordinate of its buffer,
// and the one hint window that all editors share for their hints.

#include <QLabel>

// A position in the editor's buffer: the character (X) and the line (Y).
struct TBufferCoord {
  int Char = 0;
  int Line = 0;
  bool operator==(const TBufferCoord&) const = default;
};

inline TBufferCoord MakeBufferCoord(int character, int line) {
  return {character, line};
}

// A tool-tip window that shows a plain text where it is put.
class TEditorHintWindow : public QLabel {
  Q_OBJECT
 public:
  TEditorHintWindow();
  ~TEditorHintWindow() override;
};

// The editors' shared hint window, made on first use and freed when the application goes.
TEditorHintWindow* GetEditorHintWindow();
