// Frames need an application object; without a display the offscreen platform serves. The
// program's own application class, so that exceptions escaping event handlers are reported as in
// the program.
#include "GUIApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TGUIApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
