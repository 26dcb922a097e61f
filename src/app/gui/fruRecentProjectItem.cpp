/*
 * Shows a project's file name as a clickable label. The label has no click signal, so the item
 * installs itself as the label's event filter and turns a left-button release into a call of the
 * open-project handler.
 */
#include "fruRecentProjectItem.h"

#include "uVCLUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

TfrmRecentProjectItem::TfrmRecentProjectItem(QWidget* owner, const QString& fileName, ILocalizerPtr localizer)
    : TfrmBase(owner), FFileName(fileName) {
  setObjectName(QStringLiteral("frmRecentProjectItem"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  laProject = new QLabel(this);
  laProject->setObjectName(QStringLiteral("laProject"));
  // A file name is shown as it is, never as markup.
  laProject->setTextFormat(Qt::PlainText);
  laProject->setText(fileName);
  QFont font(QStringLiteral("Tahoma"));
  // The new font comes with a default size of its own, so the label's size is carried over.
  font.setPointSizeF(laProject->font().pointSizeF());
  laProject->setFont(font);
  if (localizer) localizer->LocalizeObject(laProject);
  MakeHoverLinkLabel(laProject, TColor::FromRgb(0, 102, 204));
  laProject->installEventFilter(this);
  layout->addWidget(laProject);
  layout->addStretch(1);
  // Measured once text and font are set; the row then keeps this height however much room its list
  // has.
  setFixedHeight(sizeHint().height());
}

TfrmRecentProjectItem::~TfrmRecentProjectItem() = default;

bool TfrmRecentProjectItem::eventFilter(QObject* watched, QEvent* event) {
  // The release is not consumed: after the handler has run, the event still goes on to the base
  // class and the label.
  if (watched == laProject && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    laProjectClick();
  return TfrmBase::eventFilter(watched, event);
}

void TfrmRecentProjectItem::laProjectClick() {
  if (FOnOpenProject) FOnOpenProject(this, FFileName);
}
