/*
 * Swaps a placeholder widget for the control given at run time; CreateControl gets that control
 * from a maker and leaves the swap to ReplaceWith.
 */
#include "vgControlProxy.h"

#include <QLayout>

TControlProxy::TControlProxy(QWidget* parent) : QWidget(parent) {}

void TControlProxy::ReplaceWith(QWidget* control) {
  if (!control) return;
  QWidget* parent = parentWidget();
  control->setParent(parent);
  control->setSizePolicy(sizePolicy());
  if (control->focusPolicy() != Qt::NoFocus && focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(this, control);
  control->setMinimumSize(minimumSize());
  control->setMaximumSize(maximumSize());
  // replaceWidget hands back the layout item that held the proxy, which the caller must delete.
  if (parent && parent->layout() && parent->layout()->indexOf(this) >= 0)
    delete parent->layout()->replaceWidget(this, control);
  else
    control->setGeometry(geometry());
  control->show();
  hide();
}

QWidget* TControlProxy::CreateControl(const std::function<QWidget*(QWidget* owner)>& maker) {
  QWidget* control = maker ? maker(parentWidget()) : nullptr;
  ReplaceWith(control);
  return control;
}
