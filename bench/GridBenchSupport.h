#pragma once
// What the grid benchmarks share: the offscreen GUI application they run in.

#include <QApplication>

// Makes the application on first use, on the offscreen platform.
inline void EnsureGridApplication(const char* benchName) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(benchName), nullptr};
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
  }
}
