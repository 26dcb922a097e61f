/*
 * Tests the application's focus widget against the frame. Having no focus widget at all, as when
 * another application is active, gives false, and so does a widget in another window, because
 * isAncestorOf stops at window boundaries.
 */
#include "fruActionListContainer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

TfrmActionListContainer::TfrmActionListContainer(QWidget* owner) : TfrmBase(owner) {}

TfrmActionListContainer::~TfrmActionListContainer() = default;

bool TfrmActionListContainer::IsFocusInside() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || (focus != this && !isAncestorOf(focus))) return false;
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
      qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus))
    return false;
  const auto* combo = qobject_cast<QComboBox*>(focus);
  return !(combo && combo->isEditable());
}
