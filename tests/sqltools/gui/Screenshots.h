#pragma once
// Where the pictures of the frames and dialogs go for a reviewer to look at.

#include <QDir>
#include <QString>

inline QString ScreenshotPath(const char* name) {
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  return QStringLiteral(TEST_OUTPUT_DIR "/") + QLatin1String(name);
}
