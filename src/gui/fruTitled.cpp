/*
 * Stacks a title strip, a small gap and a client widget in a vertical layout, and derives its
 * height limit from the client. The client is not kept in a field: GetClientControl recognises it
 * by the stretch above 0 that SetClientControl gives it.
 */
#include "fruTitled.h"

#include "fruTitle.h"

#include <QBoxLayout>
#include <QVBoxLayout>

namespace {

// Reported as the maximum height when the client is missing or does not implement IHeightLimited.
constexpr int kNoLimit = 10000;
constexpr int kTitleGap = 3;

}  // namespace

TfrmTitled::TfrmTitled(QWidget* owner) : TfrmAppBase(owner) {
  frmTitle = new TfrmTitle(this);
  pnlTitle = new QWidget(this);
  pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
  pnlTitle->setFixedHeight(kTitleGap);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frmTitle);
  layout->addWidget(pnlTitle);
}

TfrmTitled::~TfrmTitled() = default;

void TfrmTitled::SetTitle(const QString& text) {
  frmTitle->SetTitle(text);
}

void TfrmTitled::SetImage(const QList<QIcon>* images, int index) {
  frmTitle->SetImage(images, index);
}

void TfrmTitled::SetTitleVisible(bool visible) {
  frmTitle->setVisible(visible);
  pnlTitle->setVisible(visible);
}

bool TfrmTitled::IsTitleVisible() const {
  return frmTitle->isVisibleTo(this);
}

QWidget* TfrmTitled::GetClientControl() const {
  auto* box = qobject_cast<QBoxLayout*>(layout());
  if (!box) return nullptr;
  // The title and the gap have stretch 0 and are passed over; the first stretched widget wins.
  for (int i = 0; i < box->count(); ++i)
    if (box->stretch(i) > 0 && box->itemAt(i)->widget()) return box->itemAt(i)->widget();
  return nullptr;
}

void TfrmTitled::SetClientControl(QWidget* control) {
  if (!control) return;
  control->setParent(this);
  // The cast relies on the box layout made in the constructor.
  static_cast<QBoxLayout*>(layout())->addWidget(control, 1);
}

int TfrmTitled::GetMaxHeight() {
  auto* limited = dynamic_cast<IHeightLimited*>(GetClientControl());
  if (!limited) return kNoLimit;
  // With a client limit of 200 and a 25-pixel title the result is 200 + 25 + 3 = 228, or 200 while
  // the title is hidden.
  const int titleHeight = IsTitleVisible() ? frmTitle->height() + pnlTitle->height() : 0;
  return limited->GetMaxHeight() + titleHeight;
}

bool TfrmTitled::HasMaxHeight() {
  auto* limited = dynamic_cast<IHeightLimited*>(GetClientControl());
  return limited && limited->HasMaxHeight();
}
