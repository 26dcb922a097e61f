#pragma once
// What the MySQL frame tests share: committing a row's value as the grid's editor does, and saving
// a frame as a picture for a reviewer.

#include <gtest/gtest.h>

#include "fruGridObjectProperties.h"

#include <QImage>

// The value committed through the grid: the row's change handlers run.
inline void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// The widget at that size, saved as /tmp/<name>.png.
inline void SavePicture(QWidget* widget, const QString& name, int width = 460, int height = 560) {
  widget->resize(width, height);
  EXPECT_TRUE(widget->grab().toImage().save(QStringLiteral("/tmp/%1.png").arg(name)));
}
