/*
 * Builds the row of paging buttons with the page size box and hands each user action to a
 * callback. It keeps no paging state: whoever sets the callbacks also sets the value, hints and
 * enabled states through the public controls. A callback is looked up when its signal arrives, so
 * it can be set or replaced after construction, and an empty one is skipped.
 */
#include "fruLimitOptions.h"

#include <QHBoxLayout>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <limits>

namespace {
QToolButton* MakeButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoRaise(true);
  return button;
}
}  // namespace

TfrmLimitOptions::TfrmLimitOptions(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmLimitOptions"));
  paLimit = new QWidget(this);
  paLimit->setObjectName(QStringLiteral("paLimit"));
  buFirst = MakeButton(paLimit, "buFirst", QStyle::SP_MediaSkipBackward);
  buPrev = MakeButton(paLimit, "buPrev", QStyle::SP_MediaSeekBackward);
  edLimit = new QSpinBox(paLimit);
  edLimit->setObjectName(QStringLiteral("edLimit"));
  edLimit->setToolTip(QStringLiteral("Limit count"));
  // The box clamps to this range, so a page size of 0 set from code shows as 1.
  edLimit->setRange(1, std::numeric_limits<int>::max());
  // Typing 250 reports one change when the edit is finished, not 2, 25 and 250 in turn.
  edLimit->setKeyboardTracking(false);
  edLimit->setMinimumWidth(80);
  edLimit->setMaximumWidth(100);
  buNext = MakeButton(paLimit, "buNext", QStyle::SP_MediaSeekForward);
  buLast = MakeButton(paLimit, "buLast", QStyle::SP_MediaSkipForward);
  buFetchAll = MakeButton(paLimit, "buFetchAll", QStyle::SP_ArrowDown);
  buFetchAll->setToolTip(QStringLiteral("Fetch all records"));
  auto* row = new QHBoxLayout(paLimit);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (QWidget* w :
       {static_cast<QWidget*>(buFirst), static_cast<QWidget*>(buPrev), static_cast<QWidget*>(edLimit),
        static_cast<QWidget*>(buNext), static_cast<QWidget*>(buLast), static_cast<QWidget*>(buFetchAll)})
    row->addWidget(w);
  auto* layout = new QHBoxLayout(this);
  // The size hint is the greatest width, so spare room in the bar goes to its neighbours.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(paLimit);
  // Calling an empty std::function throws, hence the test.
  auto call = [](const std::function<void()>& callback) {
    if (callback) callback();
  };
  connect(buFirst, &QToolButton::clicked, this, [this, call] { call(OnFirst); });
  connect(buPrev, &QToolButton::clicked, this, [this, call] { call(OnPrior); });
  connect(buNext, &QToolButton::clicked, this, [this, call] { call(OnNext); });
  connect(buLast, &QToolButton::clicked, this, [this, call] { call(OnLast); });
  connect(buFetchAll, &QToolButton::clicked, this, [this, call] { call(OnFetchAll); });
  // Emitted for setValue from code as well as for the user's edits; a receiver that sets the value
  // itself must tell the two apart.
  connect(edLimit, &QSpinBox::valueChanged, this, [this](int value) {
    if (OnLimitChanged) OnLimitChanged(value);
  });
}

TfrmLimitOptions::~TfrmLimitOptions() = default;
