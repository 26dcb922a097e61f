#pragma once
// Helpers of the GUI tests: answering a modal window from inside its own event loop, saving a
// picture of a form for reviewers, and recording the help asked for.

#include "TaskDialogUtils.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QList>

#include <functional>

// Runs the action on the next modal window of the class to come up (polled from the event loop
// that shows it). The timer gives up after a few seconds so that a test never hangs.
template <typename W>
void WhenModal(std::function<void(W*)> action) {
  auto* timer = new QTimer(qApp);
  auto* elapsed = new int(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, elapsed, action] {
    if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      delete elapsed;
      action(window);
    } else if (++*elapsed > 500) {
      timer->stop();
      timer->deleteLater();
      delete elapsed;
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
    }
  });
  timer->start();
}

// Saves the widget's picture as <name>.png in the test output folder.
inline bool SaveGrab(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  return widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Records the help contexts the application help is asked for while it lives.
class ScopedHelpRecorder {
 public:
  ScopedHelpRecorder() {
    SetHelpContextHandler([this](int context) { Contexts << context; });
  }
  ~ScopedHelpRecorder() { SetHelpContextHandler({}); }
  ScopedHelpRecorder(const ScopedHelpRecorder&) = delete;
  ScopedHelpRecorder& operator=(const ScopedHelpRecorder&) = delete;
  QList<int> Contexts;
};
