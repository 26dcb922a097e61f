/*
 * Adds a driver panel to the framework's connection frame and carries its text to and from the
 * MaxDB options. The constructor builds the panel, hides the port controls and fills the driver
 * list. LoadFromOptions then shows the options' driver, IsValid demands a text that is not blank,
 * and SaveToOptions stores it. Options of another class pass through the base handling alone.
 */
#include "fruMaxConnectionOptions.h"

#include "MaxConnection.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmMaxConnectionOptions::TfrmMaxConnectionOptions(QWidget* owner, bool databaseFrame,
                                                   TConnectionTunnels tunnels, bool serverOptions,
                                                   bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage) {
  pnlDriver = new QWidget(pnlConnectionControls);
  pnlDriver->setObjectName(QStringLiteral("pnlDriver"));
  cbDriver = new QComboBox(pnlDriver);
  cbDriver->setObjectName(QStringLiteral("cbDriver"));
  // A driver the list does not show (registered under another name) can still be typed.
  cbDriver->setEditable(true);
  laDriver = new QLabel(QStringLiteral("&Driver"), pnlDriver);
  laDriver->setObjectName(QStringLiteral("laDriver"));
  laDriver->setBuddy(cbDriver);
  auto* column = new QVBoxLayout(pnlDriver);
  column->setContentsMargins(8, 4, 8, 4);
  column->setSpacing(2);
  column->addWidget(laDriver);
  column->addWidget(cbDriver);
  // Below the inherited panels, above the closing stretch.
  auto* controls = static_cast<QVBoxLayout*>(pnlConnectionControls->layout());
  // Index count() - 1 is the place of the last item: with four items the panel goes in at 3 and
  // the stretch moves to 4. The cast above relies on the base giving this panel a QVBoxLayout.
  controls->insertWidget(controls->count() - 1, pnlDriver);
  // MaxDB is reached by server node and database name; the driver knows no port.
  laPortNum->setVisible(false);
  edPort->setVisible(false);
  FillDrivers();

  // Connected after FillDrivers, so the first filling of the list does not count as a change.
  connect(cbDriver, &QComboBox::currentTextChanged, this, [this] { DoChange(); });
  // A virtual call made inside the base constructor stays in the base class, so enabling and
  // height are worked out again now that the panel exists.
  UpdateControlsEnabled();
  UpdateMinimumHeight();
  resize(width(), GetContentHeight());
}

void TfrmMaxConnectionOptions::FillDrivers() {
  // Clearing the box drops its text and adding items can select the first driver, so the text is
  // kept aside and put back. A typed name that is not in the list survives, and on the first call
  // the box stays empty.
  const QString text = cbDriver->currentText();
  QStringList drivers;
  GetMaxDBODBCDrivers(drivers);
  cbDriver->clear();
  cbDriver->addItems(drivers);
  cbDriver->setCurrentText(text);
}

void TfrmMaxConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  if (auto* maxdb = dynamic_cast<TMaxConnectionOptions*>(options))
    cbDriver->setCurrentText(maxdb->GetDriverName().isEmpty() ? kMaxDBDefaultDriverName
                                                              : maxdb->GetDriverName());
}

// A blank box is stored as an empty name, which LoadFromOptions later shows as the default driver.
void TfrmMaxConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  if (auto* maxdb = dynamic_cast<TMaxConnectionOptions*>(options))
    maxdb->SetDriverName(cbDriver->currentText().trimmed());
}

bool TfrmMaxConnectionOptions::IsValid() {
  return TfrmConnectionOptions::IsValid() && cbDriver && !cbDriver->currentText().trimmed().isEmpty();
}

void TfrmMaxConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  // Called by the base constructor before the panel exists.
  if (!cbDriver) return;
  const bool enabled = GetControlsEnabled();
  cbDriver->setEnabled(enabled);
  laDriver->setEnabled(enabled);
}

int TfrmMaxConnectionOptions::GetContentHeight() {
  const int height = TfrmConnectionOptions::GetContentHeight();
  // With a base height of 300 and a panel hint of 50 the frame asks for 350.
  return pnlDriver ? height + pnlDriver->sizeHint().height() : height;
}

void RegisterMaxConnectionOptionsFrame() {
  // One maker serves both registrations, so lookup by class name and by server kind build the same
  // frame.
  const auto maker = [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                        bool clientEncoding, int usage) -> TfrmConnectionOptions* {
    return new TfrmMaxConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
  };
  RegisterConnectionOptionsFrameClass(QStringLiteral("TfrmMaxConnectionOptions"), maker);
  // The wizard's source page builds the frame of the source's kind.
  RegisterConnectionOptionsFrameForKind(QStringLiteral("maxdb"), maker);
}
