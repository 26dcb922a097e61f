#pragma once
// A lookup value chosen the way a user chooses it: in the data frame's grid (the cell's drop-down
// opened, a row of the referenced table focused, Enter, then the next cell) and in the data input
// form that the frame's "Data Input Form..." action opens (its lookup editor dropped down, a row
// chosen, Post). Pictures of both with the drop-down open are written for a reviewer.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Screenshots.h"
#include "fruData.h"
#include "fruPopupGrid.h"
#include "fucxDataInputForm.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uDataSet.h"
#include "uLocalizer.h"
#include "ucxGridCellEditors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The widget with its open drop-down window drawn where it stands on the screen.
inline void SaveWithPopup(QWidget* base, QWidget* popupWindow, const char* name) {
  const QImage shot = base->grab().toImage();
  QImage canvas = shot;
  if (popupWindow && popupWindow->isVisible()) {
    const QImage popup = popupWindow->grab().toImage();
    const QPoint at = popupWindow->geometry().topLeft() - base->mapToGlobal(QPoint(0, 0));
    canvas = QImage(shot.size().expandedTo(QSize(at.x() + popup.width(), at.y() + popup.height())),
                    QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, shot);
    painter.drawImage(at, popup);
  }
  QDir().mkpath(QStringLiteral("/tmp/q3look"));
  canvas.save(QStringLiteral("/tmp/q3look/") + QLatin1String(name));
  canvas.save(ScreenshotPath(name));
}

// Chooses row popupRow of the lookup popup of the cell (row, field) in the frame's grid, then
// moves to another cell so that the cell editor closes and writes what it shows, and posts.
inline void ChooseLookupInGrid(TfrmData* frame, int row, const QString& fieldName, int popupRow,
                               const char* shot) {
  TfrmcxGrid* grid = frame->Grid();
  const int column = grid->FindColumnOfField(fieldName);
  ASSERT_GE(column, 0);
  QTableView* view = grid->GetView();
  grid->FocusCell(row, column);
  view->edit(view->model()->index(row, column));
  QApplication::processEvents();
  auto* editor = view->findChild<TcxVGPopupEdit*>();
  ASSERT_NE(editor, nullptr) << "no popup editor on " << fieldName.toStdString();
  editor->Popup();
  QApplication::processEvents();
  ASSERT_TRUE(editor->IsPopupVisible());
  auto* popup = qobject_cast<TfrmPopupGrid*>(editor->GetPopupControl());
  ASSERT_NE(popup, nullptr);
  SaveWithPopup(frame, editor->GetPopupWindow(), shot);
  popup->Grid()->FocusCell(popupRow, 0);
  QTest::keyClick(popup->Grid()->GetView(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(editor->IsPopupVisible());
  // The next cell of the row: the editor closes and writes its text into the field.
  const int other = column == 0 ? 1 : 0;
  view->setCurrentIndex(view->model()->index(row, other));
  QApplication::processEvents();
  TDataSet* data = grid->GetDataSet();
  if (data->State() == dsEdit || data->State() == dsInsert) data->Post();
}

// Opens the data input form through the frame's action on the focused row; in it, chooses row
// popupRow of the field's lookup and posts. The form manager's maker is replaced for the call by
// one that runs the form without a modal loop. Answers the editor's text after the choice.
inline QString ChooseLookupInInputForm(TfrmData* frame, int row, const QString& fieldName, int popupRow,
                                       const char* shot) {
  QString shown;
  bool ran = false;
  RegisterWindowMaker<TDBAFormManager::TDataInputFormMaker>(
      QStringLiteral("TfmcxDataInputForm"),
      [&](QWidget* owner, TDataSet* dataset, const QStringList&, TColumnInfoList* infos) {
        ran = true;
        EXPECT_NE(infos, nullptr);
        if (!infos) return false;
        TfmcxDataInputForm form(owner, GetCurrentLocalizer(), infos, dataset);
        form.AfterConstruction();
        form.resize(520, 240);
        form.show();
        QApplication::processEvents();
        auto* editor = qobject_cast<TcxVGPopupEdit*>(form.FindEditor(fieldName));
        EXPECT_NE(editor, nullptr) << "no lookup editor on " << fieldName.toStdString();
        if (!editor) return false;
        editor->Popup();
        QApplication::processEvents();
        auto* popup = qobject_cast<TfrmPopupGrid*>(editor->GetPopupControl());
        EXPECT_TRUE(popup && editor->IsPopupVisible());
        if (!popup) return false;
        SaveWithPopup(&form, editor->GetPopupWindow(), shot);
        popup->Grid()->FocusCell(popupRow, 0);
        QTest::keyClick(popup->Grid()->GetView(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        shown = editor->GetEdit()->text();
        form.aPostExecute();
        return true;
      });
  frame->Grid()->FocusCell(row, 0);
  frame->FindAction(QStringLiteral("aDataInput"))->trigger();
  UnregisterWindow(QStringLiteral("TfmcxDataInputForm"));
  EXPECT_TRUE(ran);
  return shown;
}
