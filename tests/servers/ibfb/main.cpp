// The Firebird module's tests run with a QApplication: the type tree, the connection frame and the
// documentation report are widgets and draw text. It goes away before the process ends, so the
// font libraries it loaded release what they hold.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
