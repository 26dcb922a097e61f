/*
 * Adds a server-kind combo, a role edit and a trigger switch to the panels the framework's
 * connection frame has already built. The combo's index steers the rest: IsStandard reads it, and
 * the state of the network edits and the answers about required fields follow from that.
 * LoadFromOptions and SaveToOptions carry the values between the controls and a
 * TIbFbConnectionOptions, after the framework has handled its own part.
 */
#include "fruIbFbConnectionOptions.h"

#include "uIbFbConnectionOptions.h"
#include "uLocalizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <mutex>

TfrmIbFbConnectionOptions::TfrmIbFbConnectionOptions(QWidget* owner, bool databaseFrame,
                                                     TConnectionTunnels tunnels, bool serverOptions,
                                                     bool clientEncoding, int usage)
    : TfrmConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding, usage) {
  setObjectName(QStringLiteral("frmIbFbConnectionOptions"));

  // The server kind first on the host row: it decides whether host and port apply.
  auto* server = static_cast<QGridLayout*>(pnlServerOptions->layout());
  cbProtocol = new QComboBox(pnlServerOptions);
  cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
  laProtocol = new QLabel(QStringLiteral("&Protocol"), pnlServerOptions);
  laProtocol->setObjectName(QStringLiteral("laProtocol"));
  laProtocol->setBuddy(cbProtocol);
  // The host and port widgets leave their cells so they can be placed again with the server kind
  // in column 0. Labels go in row 0, edits in row 1, and the host column takes the spare width.
  for (QWidget* w : std::initializer_list<QWidget*>{laHostName, laPortNum, cbHost, edPort})
    server->removeWidget(w);
  server->addWidget(laProtocol, 0, 0);
  server->addWidget(laHostName, 0, 1);
  server->addWidget(laPortNum, 0, 2);
  server->addWidget(cbProtocol, 1, 0);
  server->addWidget(cbHost, 1, 1);
  server->addWidget(edPort, 1, 2);
  server->setColumnStretch(0, 0);
  server->setColumnStretch(1, 1);
  server->setColumnStretch(2, 0);
  setTabOrder(cbProtocol, cbHost);

  // The role beside user name and password.
  auto* credentials = static_cast<QGridLayout*>(pnlUserNamePassword->layout());
  edRole = new QLineEdit(pnlUserNamePassword);
  edRole->setObjectName(QStringLiteral("edRole"));
  laRole = new QLabel(QStringLiteral("&Role"), pnlUserNamePassword);
  laRole->setObjectName(QStringLiteral("laRole"));
  laRole->setBuddy(edRole);
  credentials->addWidget(laRole, 0, 2);
  credentials->addWidget(edRole, 1, 2);
  setTabOrder(edPassword, edRole);

  pnlFirebirdAdvanced = new QWidget(pnlConnectionControls);
  pnlFirebirdAdvanced->setObjectName(QStringLiteral("pnlFirebirdAdvanced"));
  chSkipDatabaseTriggers =
      new QCheckBox(QStringLiteral("Skip database triggers (Firebird 2.1 and higher)"), pnlFirebirdAdvanced);
  chSkipDatabaseTriggers->setObjectName(QStringLiteral("chSkipDatabaseTriggers"));
  auto* advanced = new QVBoxLayout(pnlFirebirdAdvanced);
  advanced->setContentsMargins(8, 4, 8, 4);
  advanced->addWidget(chSkipDatabaseTriggers);
  // Below the other panels, before the closing stretch.
  auto* controls = static_cast<QVBoxLayout*>(pnlConnectionControls->layout());
  // With four items the stretch sits at index 3; inserting there moves it to 4 and keeps it last.
  // This relies on the framework's layout ending with that stretch.
  controls->insertWidget(controls->count() - 1, pnlFirebirdAdvanced);

  // A virtual call made inside the base constructor cannot reach this override, so this call fills
  // the protocol list. It comes before the connections below, so the setup reports no change.
  InitControls();

  // Controls are brought up to date before DoChange, so whoever hears of the change finds them in
  // their new state.
  connect(cbProtocol, &QComboBox::currentIndexChanged, this, [this] {
    UpdateControlsEnabled();
    if (GetConnectionTypeFrame()) GetConnectionTypeFrame()->UpdateControls();
    DoChange();
  });
  connect(edRole, &QLineEdit::textChanged, this, [this] { DoChange(); });
  connect(chSkipDatabaseTriggers, &QCheckBox::toggled, this, [this] { DoChange(); });
  // No handler ran while the list was filled, so the enabled state is worked out here. The height
  // comes after the advanced panel exists, because GetContentHeight adds it.
  UpdateControlsEnabled();
  UpdateMinimumHeight();
  resize(width(), GetContentHeight());
}

TfrmIbFbConnectionOptions::~TfrmIbFbConnectionOptions() = default;

bool TfrmIbFbConnectionOptions::IsStandard() const {
  // A missing combo and one with nothing selected (index -1) both count as a standard server.
  return !cbProtocol || cbProtocol->currentIndex() <= 0;
}

void TfrmIbFbConnectionOptions::InitControls() {
  TfrmConnectionOptions::InitControls();
  // The base constructor runs this before the Firebird controls exist.
  if (!cbProtocol) return;
  // Clearing the list loses the selection, so it is remembered and set again with signals blocked;
  // on the first run it is -1 and becomes 0.
  const int index = cbProtocol->currentIndex();
  {
    const QSignalBlocker block(cbProtocol);
    cbProtocol->clear();
    // The order of the items is fixed: LoadFromOptions uses the server type's value as the index,
    // and SaveToOptions maps 1 and 2 back to the embedded kinds.
    cbProtocol->addItem(
        LocalizeText(QStringLiteral("langStandardServer"), QStringLiteral("Standard server")));
    cbProtocol->addItem(
        LocalizeText(QStringLiteral("langEmbeddedServer30"), QStringLiteral("Embedded server 3.0+")));
    cbProtocol->addItem(
        LocalizeText(QStringLiteral("langEmbeddedServer25"), QStringLiteral("Embedded server 2.5-")));
    cbProtocol->setCurrentIndex(index < 0 ? 0 : index);
  }
  pnlFirebirdAdvanced->setVisible(GetUsage() != 1);
  // The server kind names no default character set, so the framework leaves the box out; a
  // Firebird connection takes one (the client's character set of every text it reads and writes).
  pnlClientEncoding->setVisible(ShowsCharacterSet());
  // Filled once. Adding items to an empty combo selects the first one and overwrites the edit
  // text, so the text is saved and put back.
  if (ShowsCharacterSet() && cbClientEncoding->count() == 0) {
    const QString text = cbClientEncoding->currentText();
    cbClientEncoding->addItems(IbFbClientCharacterSets);
    cbClientEncoding->setEditText(text);
  }
}

void TfrmIbFbConnectionOptions::UpdateControlsEnabled() {
  TfrmConnectionOptions::UpdateControlsEnabled();
  if (!cbProtocol) return;
  const bool enabled = GetControlsEnabled();
  // The server kind stays enabled under an embedded choice, otherwise the user could not switch
  // back to a standard server.
  for (QWidget* w : std::initializer_list<QWidget*>{laProtocol, cbProtocol, chSkipDatabaseTriggers})
    w->setEnabled(enabled);
  const bool network = enabled && IsStandard();
  for (QWidget* w : std::initializer_list<QWidget*>{edRole, laRole, cbHost, laHostName, edPort, laPortNum})
    w->setEnabled(network);
}

void TfrmIbFbConnectionOptions::LoadFromOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::LoadFromOptions(options);
  auto* firebird = dynamic_cast<TIbFbConnectionOptions*>(options);
  // Options of another server kind have had their common part loaded and carry no Firebird values.
  if (!firebird) return;
  // When this changes the index, the constructor's handler runs and the edits follow the loaded
  // server kind.
  cbProtocol->setCurrentIndex(static_cast<int>(firebird->GetServerType()));
  edRole->setText(firebird->GetRoleName());
  chSkipDatabaseTriggers->setChecked(firebird->GetSkipDatabaseTriggers());
  if (ShowsCharacterSet()) cbClientEncoding->setEditText(firebird->GetClientEncoding());
}

void TfrmIbFbConnectionOptions::SaveToOptions(TConnectionOptions* options) {
  TfrmConnectionOptions::SaveToOptions(options);
  auto* firebird = dynamic_cast<TIbFbConnectionOptions*>(options);
  if (!firebird) return;
  const int index = cbProtocol->currentIndex();
  // Any index other than 1 or 2, including -1, is stored as a standard server.
  firebird->SetServerType(index == 1 ? stEmbedded30 : index == 2 ? stEmbedded25 : stStandard);
  // The role is saved for an embedded kind too, although its edit is disabled then.
  firebird->SetRoleName(edRole->text());
  firebird->SetSkipDatabaseTriggers(chSkipDatabaseTriggers->isChecked());
  // Character set names are upper-case words; what was typed is taken without surrounding blanks.
  if (ShowsCharacterSet()) firebird->SetClientEncoding(cbClientEncoding->currentText().trimmed());
}

bool TfrmIbFbConnectionOptions::IsCredentialsEditable() {
  // An embedded kind can only turn the framework's yes into a no here, and likewise in the two
  // similar methods below.
  return TfrmConnectionOptions::IsCredentialsEditable() && IsStandard();
}

bool TfrmIbFbConnectionOptions::IsWindowsAuthOffered() {
  return TfrmConnectionOptions::IsWindowsAuthOffered() && IsStandard();
}

int TfrmIbFbConnectionOptions::GetContentHeight() {
  int height = TfrmConnectionOptions::GetContentHeight();
  // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
  // window is not yet shown, and the height would come out too small.
  if (pnlFirebirdAdvanced && !pnlFirebirdAdvanced->isHidden())
    height += pnlFirebirdAdvanced->sizeHint().height();
  return height;
}

bool TfrmIbFbConnectionOptions::IsUserNameRequired() {
  return TfrmConnectionOptions::IsUserNameRequired() && IsStandard();
}

bool TfrmIbFbConnectionOptions::IsPasswordRequired() {
  // Unlike the user name, the password can be required here when the framework does not ask for
  // it. A standard server with the Windows box unticked needs one; with the box offered and
  // ticked, or with an embedded kind, the framework's answer stands.
  if (TfrmConnectionOptions::IsPasswordRequired()) return true;
  const bool windowsAuth = IsWindowsAuthOffered() && chUseWindowsAuth->isChecked();
  return !windowsAuth && IsStandard();
}

void RegisterIbFbConnectionOptionsFrame() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto maker = [](QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                          bool clientEncoding, int usage) -> TfrmConnectionOptions* {
      return new TfrmIbFbConnectionOptions(owner, databaseFrame, tunnels, serverOptions, clientEncoding,
                                           usage);
    };
    // One maker serves both ways of finding the frame, by class name and by server kind.
    RegisterConnectionOptionsFrameClass(QStringLiteral("TfrmIbFbConnectionOptions"), maker);
    RegisterConnectionOptionsFrameForKind(QStringLiteral("firebird"), maker);
  });
}
