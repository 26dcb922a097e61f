#pragma once
// Helpers of the widget tests: pictures of frames for a reviewer (in the test executable's output
// folder), and acting on a modal dialog once it is up.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline void SaveGrab(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Runs the action on the modal dialog of the class once it is shown.
template <class T>
void OnModalDialog(std::function<void(T*)> action) {
  QTimer::singleShot(0, [action = std::move(action)] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no dialog " << T::staticMetaObject.className();
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    action(dialog);
  });
}
