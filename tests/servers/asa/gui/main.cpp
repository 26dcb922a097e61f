// The SQL Anywhere module's frames need an application object; without a display the offscreen platform
// serves.
#include "GUIApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TGUIApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
