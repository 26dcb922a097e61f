/*
 * Creates the editors' common tool-tip window on demand and ties its end to that of the
 * application object; the QPointer turns null once the window is deleted.
 */
#include "EditorHintWindow.h"

#include <QCoreApplication>
#include <QPointer>

TEditorHintWindow::TEditorHintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setFrameShape(QFrame::Box);
  setMargin(2);
  setWordWrap(false);
  // Hints show editor text (SQL such as "a < b"), never markup.
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

TEditorHintWindow::~TEditorHintWindow() = default;

namespace {

QPointer<TEditorHintWindow>& HintWindow() {
  static QPointer<TEditorHintWindow> window;
  return window;
}

void FreeHintWindow() {
  delete HintWindow().data();
}

}  // namespace

TEditorHintWindow* GetEditorHintWindow() {
  QPointer<TEditorHintWindow>& window = HintWindow();
  if (!window) {
    window = new TEditorHintWindow();
    // Post routines run while the application object is being destroyed; static destruction would
    // come too late for a widget.
    qAddPostRoutine(FreeHintWindow);
  }
  return window.data();
}
