/*
 * Adds a driver box and a command time-out to the framework's connection frame and moves their
 * values to and from the MS SQL options. Each override runs the base version first and then
 * handles its own two fields. Edits in either control reach the framework through DoChange.
 * RegisterMsConnectionOptionsFrame hands the framework a maker function, through which it can
 * create the frame.
 */
#include "fruMsConnectionOptions.h"

#include "uMsSQLConnectionOptions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <mutex>

TfrmMsConnectionOptions::TfrmMsConnectionOptions(QWidget* owner, bool databaseFrame,
                                                 TConnectionTunnels tunnels, bool serverOptions,
                                                 bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage) {
  setObjectName(QStringLiteral("frmMsConnectionOptions"));
  pnlMsOptions = new QWidget(pnlConnectionControls);
  pnlMsOptions->setObjectName(QStringLiteral("pnlMsOptions"));
  auto* grid = new QGridLayout(pnlMsOptions);
  grid->setContentsMargins(8, 4, 8, 4);
  cbProvider = new QComboBox(pnlMsOptions);
  cbProvider->setObjectName(QStringLiteral("cbProvider"));
  cbProvider->setEditable(true);
  laProvider = new QLabel(QStringLiteral("&Provider"), pnlMsOptions);
  laProvider->setObjectName(QStringLiteral("laProvider"));
  laProvider->setBuddy(cbProvider);
  pnlCommandTimeout = new QWidget(pnlMsOptions);
  pnlCommandTimeout->setObjectName(QStringLiteral("pnlCommandTimeout"));
  auto* timeout = new QVBoxLayout(pnlCommandTimeout);
  timeout->setContentsMargins(0, 0, 0, 0);
  edCommandTimeout = new QSpinBox(pnlCommandTimeout);
  edCommandTimeout->setObjectName(QStringLiteral("edCommandTimeout"));
  edCommandTimeout->setRange(0, 65535);
  edCommandTimeout->setSuffix(QStringLiteral(" s"));
  laCommandTimeout = new QLabel(QStringLiteral("Command &time-out"), pnlCommandTimeout);
  laCommandTimeout->setObjectName(QStringLiteral("laCommandTimeout"));
  laCommandTimeout->setBuddy(edCommandTimeout);
  timeout->addWidget(laCommandTimeout);
  timeout->addWidget(edCommandTimeout);
  grid->addWidget(laProvider, 0, 0);
  grid->addWidget(cbProvider, 1, 0);
  grid->addWidget(pnlCommandTimeout, 0, 1, 2, 1);
  grid->setColumnStretch(0, 1);
  // The cast relies on the base frame laying out this panel with a QVBoxLayout. Inserting at
  // count() - 1 puts the new panel just before the layout's last item, which stays at the bottom.
  auto* controls = static_cast<QVBoxLayout*>(pnlConnectionControls->layout());
  controls->insertWidget(controls->count() - 1, pnlMsOptions);

  // Virtual calls made during the base constructor reach the base versions, so the driver list,
  // the enabled state and the height are brought up to date here, once the controls exist. The
  // signals are connected after the list is filled, so filling it reports no change.
  InitControls();
  connect(cbProvider, &QComboBox::currentTextChanged, this, [this] { DoChange(); });
  connect(edCommandTimeout, &QSpinBox::valueChanged, this, [this] { DoChange(); });
  UpdateControlsEnabled();
  UpdateMinimumHeight();
  resize(width(), GetContentHeight());
}

TfrmMsConnectionOptions::~TfrmMsConnectionOptions() = default;

void TfrmMsConnectionOptions::InitControls() {
  TfrmConnectionOptions::InitControls();
  // The base constructor runs this before the MS SQL controls exist.
  if (!cbProvider) return;
  // Clearing and refilling the box would replace its text, so the text is kept and put back at the
  // end. A typed driver that is not in the list survives, and on the first run the box stays empty
  // instead of showing the first driver.
  const QString text = cbProvider->currentText();
  QStringList drivers;
  GetMsProviderNames(drivers);
  const QSignalBlocker block(cbProvider);
  cbProvider->clear();
  cbProvider->addItems(drivers);
  cbProvider->setEditText(text);
}

void TfrmMsConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  auto* ms = dynamic_cast<TMsConnectionOptions*>(options);
  if (!ms) return;
  cbProvider->setEditText(ms->GetProviderType());
  edCommandTimeout->setValue(ms->GetCommandTimeout());
}

void TfrmMsConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  auto* ms = dynamic_cast<TMsConnectionOptions*>(options);
  if (!ms) return;
  ms->SetProviderType(cbProvider->currentText().trimmed());
  // A 0 in the box is stored as no limit of its own, and GetCommandTimeout then answers 60, so the
  // next load shows 60 and not 0.
  ms->SetCommandTimeout(edCommandTimeout->value());
}

void TfrmMsConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  if (!cbProvider) return;
  for (QWidget* w :
       std::initializer_list<QWidget*>{laProvider, cbProvider, laCommandTimeout, edCommandTimeout})
    w->setEnabled(GetControlsEnabled());
}

int TfrmMsConnectionOptions::GetContentHeight() {
  int height = TfrmConnectionOptions::GetContentHeight();
  // isHidden is true only for a panel hidden explicitly, whereas isVisible is also false until the
  // frame is shown. The constructor already sizes the frame with this height, so the panel has to
  // count before then.
  if (pnlMsOptions && !pnlMsOptions->isHidden()) height += pnlMsOptions->sizeHint().height();
  return height;
}

void RegisterMsConnectionOptionsFrame() {
  // Repeated calls register nothing more. The same maker serves both the lookup by class name and
  // the one by server kind.
  static std::once_flag once;
  std::call_once(once, [] {
    const auto maker = [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                          bool clientEncoding, int usage) -> TfrmConnectionOptions* {
      return new TfrmMsConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
    };
    RegisterConnectionOptionsFrameClass(QStringLiteral("TfrmMsConnectionOptions"), maker);
    RegisterConnectionOptionsFrameForKind(QStringLiteral("mssql"), maker);
  });
}
