// Widgets need an application object; without a display the offscreen platform serves. The
// program's own application class, so that exceptions escaping event handlers are reported as in
// the program.
//
// With "--console-question" the executable instead plays a console run: a plain core application
// asks one question and prints the answer, which must come without any window.
#include "GUIApplication.h"
#include "vgDialogs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--console-question") == 0) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("db2pcp console");
    const int answer = ShowMessageDlg("Synchronize the target?", mtConfirmation, mbYesNoCancel);
    std::printf("answer=%d\n", answer);
    return 0;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TGUIApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
