/*
 * Adds one check box to the framework's connection frame and carries its state between the screen
 * and the MySQL connection options. The box sits in a panel of its own under the credentials, and
 * each override runs the base version first and then deals with the box or its panel. One
 * registration call makes the frame available, both by class name and by server kind.
 */
#include "fruMyConnectionOptions.h"

#include "uLocalizer.h"
#include "uMySQLConnection.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <mutex>

TfrmMyConnectionOptions::TfrmMyConnectionOptions(QWidget* owner, bool databaseFrame,
                                                 TConnectionTunnels tunnels, bool serverOptions,
                                                 bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage) {
  setObjectName(QStringLiteral("frmMyConnectionOptions"));
  pnlAllowOldPassword = new QWidget(pnlConnectionControls);
  pnlAllowOldPassword->setObjectName(QStringLiteral("pnlAllowOldPassword"));
  chAllowOldPassword = new QCheckBox(
      LocalizeText(QStringLiteral("langAllowOldPassword"), QStringLiteral("Allow old style password")),
      pnlAllowOldPassword);
  chAllowOldPassword->setObjectName(QStringLiteral("chAllowOldPassword"));
  auto* row = new QVBoxLayout(pnlAllowOldPassword);
  row->setContentsMargins(8, 0, 8, 4);
  row->addWidget(chAllowOldPassword);
  // Directly below the credentials panel, as part of the credentials.
  auto* controls = static_cast<QVBoxLayout*>(pnlConnectionControls->layout());
  // The slot after the credentials: with pnlCredentials at index 2 the panel goes in at 3.
  controls->insertWidget(controls->indexOf(pnlCredentials) + 1, pnlAllowOldPassword);
  pnlAllowOldPassword->setVisible(HasCredentials());
  // toggled fires on setChecked too, so a load that flips the box also runs DoChange.
  connect(chAllowOldPassword, &QCheckBox::toggled, this, [this] { DoChange(); });
  UpdateControlsEnabled();
  UpdateMinimumHeight();
}

// Options that are not TMyConnectionOptions leave the box as it was.
void TfrmMyConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  if (auto* mysql = dynamic_cast<TMyConnectionOptions*>(options))
    chAllowOldPassword->setChecked(mysql->GetAllowOldPassword());
}

void TfrmMyConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  if (auto* mysql = dynamic_cast<TMyConnectionOptions*>(options))
    mysql->SetAllowOldPassword(chAllowOldPassword->isChecked());
}

void TfrmMyConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  // The base calls this while it is being made, before the switch exists.
  if (chAllowOldPassword) chAllowOldPassword->setEnabled(GetControlsEnabled());
}

// Asks isHidden, not isVisible: while the window is not shown yet the panel is not visible, but
// its height must still count.
int TfrmMyConnectionOptions::GetContentHeight() {
  int height = TfrmConnectionOptions::GetContentHeight();
  if (pnlAllowOldPassword && !pnlAllowOldPassword->isHidden())
    height += pnlAllowOldPassword->sizeHint().height();
  return height;
}

// Later calls do nothing. Both keys get the same maker, so a lookup by either one builds the same
// class.
void RegisterMyConnectionOptionsFrame() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto maker = [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                          bool clientEncoding, int usage) -> TfrmConnectionOptions* {
      return new TfrmMyConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage);
    };
    RegisterConnectionOptionsFrameClass(QStringLiteral("TfrmMyConnectionOptions"), maker);
    RegisterConnectionOptionsFrameForKind(QStringLiteral("mysql"), maker);
  });
}
