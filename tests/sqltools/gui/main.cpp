// Frames and dialogs need an application object; without a display the offscreen platform serves.
// The dataset opener hands the end of a threaded run to the thread of this application object.
#include "GUIApplication.h"

#include <gtest/gtest.h>

// The Qt PDF module of this platform keeps a few small objects of every loaded document (its
// loader and the view's scroller and render thread) past their owners; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6Pdf.so\nleak:QScroller::grabGesture\nleak:QPdfPageRenderer\n";
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TGUIApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
