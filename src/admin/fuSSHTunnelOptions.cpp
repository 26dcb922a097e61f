/*
 * Edits the settings of an SSH tunnel and asks the user about unknown host keys. The frame moves
 * values between the options and its edits, greys what the chosen authentication does not need and
 * reports edits through OnChange. The dialog adds the switch for the whole tunnel, answers
 * OnChange by checking again whether OK is allowed, and writes to the options when it closes with
 * OK. Apart from these, InstallSSHHostKeyConfirmation registers ConfirmSSHHostKey as the tunnel
 * engine's default question about a host key.
 */
#include "fuSSHTunnelOptions.h"

#include "DBACoreHost.h"
#include "PromptService.h"
#include "fruConnectionType.h"
#include "uConnectionOptions.h"
#include "ucxGUIUtils.h"
#include "uVCLUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------------
// Frame

TfrmSSHTunnelOptions::TfrmSSHTunnelOptions(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmSSHTunnelOptions"));
  gbSSHTunnel = new QGroupBox(QStringLiteral(" SSH tunnelling "), this);
  gbSSHTunnel->setObjectName(QStringLiteral("gbSSHTunnel"));
  cbSSHHost = CreateMRUEdit(gbSSHTunnel, QStringLiteral("cbSSHHost"));
  laSSHHost = CreateBuddyLabel(QStringLiteral("&Host name"), cbSSHHost, gbSSHTunnel, QStringLiteral("laSSHHost"));
  edSSHPort = new QSpinBox(gbSSHTunnel);
  edSSHPort->setObjectName(QStringLiteral("edSSHPort"));
  edSSHPort->setRange(0, 65535);
  // 22 is the standard SSH port; it stays in place when LoadFromOptions gets no options.
  edSSHPort->setValue(22);
  edSSHPort->setMinimumWidth(80);
  laSSHPort = CreateBuddyLabel(QStringLiteral("P&ort number"), edSSHPort, gbSSHTunnel, QStringLiteral("laSSHPort"));
  auto* target = new QGridLayout(gbSSHTunnel);
  target->addWidget(laSSHHost, 0, 0);
  target->addWidget(laSSHPort, 0, 1);
  target->addWidget(cbSSHHost, 1, 0);
  target->addWidget(edSSHPort, 1, 1);
  target->setColumnStretch(0, 1);

  gbAuthentication = new QGroupBox(QStringLiteral(" Authentication "), this);
  gbAuthentication->setObjectName(QStringLiteral("gbAuthentication"));
  edSSHLogin = new QLineEdit(gbAuthentication);
  edSSHLogin->setObjectName(QStringLiteral("edSSHLogin"));
  laSSHLogin = CreateBuddyLabel(QStringLiteral("Us&er name"), edSSHLogin, gbAuthentication, QStringLiteral("laSSHLogin"));
  // The three radio buttons share gbAuthentication as their parent, and that makes them exclude
  // one another.
  rbByPassword = new QRadioButton(QStringLiteral("Password-based"), gbAuthentication);
  rbByPassword->setObjectName(QStringLiteral("rbByPassword"));
  rbByPassword->setChecked(true);
  rbByCertificate = new QRadioButton(QStringLiteral("Key-based"), gbAuthentication);
  rbByCertificate->setObjectName(QStringLiteral("rbByCertificate"));
  rbKeyboardInteractive = new QRadioButton(QStringLiteral("Keyboard interactive"), gbAuthentication);
  rbKeyboardInteractive->setObjectName(QStringLiteral("rbKeyboardInteractive"));
  edSSHPassword = CreateSecretEdit(gbAuthentication, QStringLiteral("edSSHPassword"));
  laSSHPassword = CreateBuddyLabel(QStringLiteral("P&assword"), edSSHPassword, gbAuthentication, QStringLiteral("laSSHPassword"));
  TcxButtonEditProperties keyButtons;
  // The handler goes into the properties' first button before the edit is built from them.
  keyButtons.Buttons.first().OnClick = [this] { edSSHPrivateKeyPropertiesButtonClick(); };
  edSSHPrivateKey = new TcxButtonEdit(keyButtons, gbAuthentication);
  edSSHPrivateKey->setObjectName(QStringLiteral("edSSHPrivateKey"));
  // The label's buddy is the inner line edit, the part that takes the typing.
  laPrivateKey = CreateBuddyLabel(QStringLiteral("Private key"), edSSHPrivateKey->Edit(), gbAuthentication,
                             QStringLiteral("laPrivateKey"));
  edSSHPrivateKeyPassphrase = CreateSecretEdit(gbAuthentication, QStringLiteral("edSSHPrivateKeyPassphrase"));
  laPassphrase = CreateBuddyLabel(QStringLiteral("Passphrase"), edSSHPrivateKeyPassphrase, gbAuthentication,
                             QStringLiteral("laPassphrase"));
  auto* auth = new QGridLayout(gbAuthentication);
  auth->addWidget(laSSHLogin, 0, 0);
  auth->addWidget(edSSHLogin, 0, 1, 1, 2);
  auth->addWidget(rbByPassword, 1, 0, 1, 3);
  auth->addWidget(laSSHPassword, 2, 1);
  auth->addWidget(edSSHPassword, 2, 2);
  auth->addWidget(rbByCertificate, 3, 0, 1, 3);
  auth->addWidget(laPrivateKey, 4, 1);
  auth->addWidget(edSSHPrivateKey, 4, 2);
  auth->addWidget(laPassphrase, 5, 1);
  auth->addWidget(edSSHPrivateKeyPassphrase, 5, 2);
  auth->addWidget(rbKeyboardInteractive, 6, 0, 1, 3);
  // The empty first column indents the password and key rows by 20 pixels under their radio
  // buttons.
  auth->setColumnMinimumWidth(0, 20);
  auth->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(gbSSHTunnel);
  layout->addWidget(gbAuthentication);
  layout->addStretch();

  auto changed = [this] {
    if (OnChange) OnChange();
  };
  connect(cbSSHHost, &QComboBox::editTextChanged, this, changed);
  connect(edSSHPort, &QSpinBox::valueChanged, this, changed);
  for (QLineEdit* edit : {edSSHLogin, edSSHPassword, edSSHPrivateKey->Edit(), edSSHPrivateKeyPassphrase})
    connect(edit, &QLineEdit::textChanged, this, changed);
  // Choosing another button toggles two of them, one off and one on. Only the one going on is
  // handled, so a switch is reported once, after the edits have been enabled or greyed.
  for (QRadioButton* button : {rbByPassword, rbByCertificate, rbKeyboardInteractive})
    connect(button, &QRadioButton::toggled, this, [this, changed](bool on) {
      if (!on) return;
      UpdateAuthControls();
      changed();
    });
  // The password button was checked before its signal was connected, so the first state is set
  // here.
  UpdateAuthControls();
}

TfrmSSHTunnelOptions::~TfrmSSHTunnelOptions() = default;

// Null options leave the edits as they are; only their enabled states are refreshed.
void TfrmSSHTunnelOptions::LoadFromOptions(TSSHConnectionOptions* options) {
  if (options) {
    cbSSHHost->setEditText(options->GetSSHHost());
    edSSHPort->setValue(options->GetSSHPort());
    edSSHLogin->setText(options->GetSSHLogin());
    switch (options->GetAuthenticationType()) {
      case sshAtPassword:
        rbByPassword->setChecked(true);
        break;
      case sshAtPublicKey:
        rbByCertificate->setChecked(true);
        break;
      // Keyboard interactive also stands in for any type the two cases above do not name.
      default:
        rbKeyboardInteractive->setChecked(true);
        break;
    }
    // Password and key are loaded whatever the type, so they are there when the user switches the
    // method.
    edSSHPassword->setText(options->GetSSHPassword());
    edSSHPrivateKey->Edit()->setText(options->GetSSHPrivateKeyFileName());
    edSSHPrivateKeyPassphrase->setText(options->GetSSHPrivateKeyPassphrase());
  }
  // With password authentication the button may already be checked, and setChecked then sends no
  // signal; this call covers that case.
  UpdateAuthControls();
}

void TfrmSSHTunnelOptions::SaveToOptions(TSSHConnectionOptions* options) {
  if (!options) return;
  options->BeginUpdate();
  // EndUpdate has to match BeginUpdate on every way out. If a setter throws, the update is closed
  // first and the exception goes on to the caller.
  try {
    options->SetSSHHost(cbSSHHost->currentText());
    options->SetSSHPort(edSSHPort->value());
    options->SetSSHLogin(edSSHLogin->text());
    options->SetAuthenticationType(rbByPassword->isChecked()      ? sshAtPassword
                                   : rbByCertificate->isChecked() ? sshAtPublicKey
                                                                  : sshAtKeyboardInteractive);
    // The values of the methods not chosen are written too, so changing the method does not
    // discard them.
    options->SetSSHPassword(edSSHPassword->text());
    options->SetSSHPrivateKeyFileName(edSSHPrivateKey->Edit()->text());
    options->SetSSHPrivateKeyPassphrase(edSSHPrivateKeyPassphrase->text());
  } catch (...) {
    options->EndUpdate();
    throw;
  }
  options->EndUpdate();
}

// With keyboard interactive both flags are false and password, key file and passphrase are all
// greyed. The user name is not touched here, since every method needs it.
void TfrmSSHTunnelOptions::UpdateAuthControls() {
  const bool password = rbByPassword->isChecked();
  const bool key = rbByCertificate->isChecked();
  laSSHPassword->setEnabled(password);
  edSSHPassword->setEnabled(password);
  laPrivateKey->setEnabled(key);
  edSSHPrivateKey->setEnabled(key);
  laPassphrase->setEnabled(key);
  edSSHPrivateKeyPassphrase->setEnabled(key);
}

// Host, port and user name are needed with every method; the password or the key file only with
// its own. Host "db", port 22 and user "joe" are enough for keyboard interactive, but not for the
// password method with an empty password. The passphrase is not checked, because a key may have
// none. Text made of blanks counts as empty.
bool TfrmSSHTunnelOptions::IsValid() {
  if (cbSSHHost->currentText().trimmed().isEmpty() || edSSHPort->text().trimmed().isEmpty() ||
      edSSHLogin->text().trimmed().isEmpty())
    return false;
  if (rbByPassword->isChecked() && edSSHPassword->text().trimmed().isEmpty()) return false;
  if (rbByCertificate->isChecked() && edSSHPrivateKey->Edit()->text().trimmed().isEmpty()) return false;
  return true;
}

// The frame does not fill the list by itself; its owner calls this, and SaveRecentHosts with the
// same key when the values are accepted.
void TfrmSSHTunnelOptions::LoadRecentHosts() {
  LoadRecentItems(cbSSHHost, QStringLiteral("SSH"));
}

void TfrmSSHTunnelOptions::SaveRecentHosts() {
  SaveRecentItems(cbSSHHost, QStringLiteral("SSH"));
}

void TfrmSSHTunnelOptions::edSSHPrivateKeyPropertiesButtonClick() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = QStringLiteral("Private key");
  request.Filter = QStringLiteral("Key file (*.*)|*.*");
  // FileName works both ways: the dialog starts from the current file and returns the chosen one
  // in it. On cancel the edit keeps its text.
  request.FileName = edSSHPrivateKey->Edit()->text();
  request.Parent = window();
  if (GetPromptService()->ExecuteFileDialog(request)) edSSHPrivateKey->Edit()->setText(request.FileName);
}

// ---------------------------------------------------------------------------------------------------
// Dialog

TfmSSHTunnelOptions::TfmSSHTunnelOptions(QWidget* owner, TSSHConnectionOptions* options)
    : TfmOKDialog(owner), FOptions(options) {
  // The dialog keeps the options pointer without owning it. It is used unchecked from LoadControls
  // on, so it must not be null and has to outlive the dialog.
  setObjectName(QStringLiteral("fmSSHTunnelOptions"));
  QWidget* client = GetClientArea();
  auto* pnlTop = new QWidget(client);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  chSSHTunnel = new QCheckBox(QStringLiteral("Connect through the Secure SHell (SSH) tunnel"), pnlTop);
  chSSHTunnel->setObjectName(QStringLiteral("chSSHTunnel"));
  auto* top = new QVBoxLayout(pnlTop);
  top->setContentsMargins(16, 10, 8, 0);
  top->addWidget(chSSHTunnel);
  frmSSHTunnelOptions = new TfrmSSHTunnelOptions(client);
  // Filled before LoadControls, because adding items can change the text of an editable combo box;
  // the stored host is set afterwards.
  frmSSHTunnelOptions->LoadRecentHosts();
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlTop);
  layout->addWidget(frmSSHTunnelOptions, 1);
  ShowButtonsBevel(true);
  HideHelpButton();
  // Loaded before the two handlers below are set, so the values go in without a check for each;
  // LoadControls ends with a single UpdateControls.
  LoadControls();
  connect(chSSHTunnel, &QCheckBox::toggled, this, [this] { UpdateControls(); });
  frmSSHTunnelOptions->OnChange = [this] { UpdateControls(); };
  setMinimumWidth(440);
  resize(qMax(440, sizeHint().width()), sizeHint().height());
}

TfmSSHTunnelOptions::~TfmSSHTunnelOptions() = default;

void TfmSSHTunnelOptions::LoadControls() {
  chSSHTunnel->setChecked(FOptions->GetSecure());
  frmSSHTunnelOptions->LoadFromOptions(FOptions);
  UpdateControls();
}

// The order matters. EnableChildControls switches the frame's controls as a whole, so with the
// tunnel on UpdateAuthControls has to follow and grey the edits of the methods not chosen. With
// the tunnel off it must not run, as it would enable the chosen method's edits again.
void TfmSSHTunnelOptions::UpdateControls() {
  EnableChildControls(frmSSHTunnelOptions, chSSHTunnel->isChecked());
  if (chSSHTunnel->isChecked()) frmSSHTunnelOptions->UpdateAuthControls();
  // With the tunnel off OK is allowed even when the host is empty.
  EnableOK(!chSSHTunnel->isChecked() || frmSSHTunnelOptions->IsValid());
}

// Nothing is written when the base refuses the close or the result is not mrOk. On OK the frame's
// values are saved even with the tunnel off, so they are kept for the next time it is switched on.
void TfmSSHTunnelOptions::DoCloseQuery(bool& canClose) {
  TfmOKDialog::DoCloseQuery(canClose);
  if (!canClose || GetModalResult() != mrOk) return;
  FOptions->SetSecure(chSSHTunnel->isChecked());
  frmSSHTunnelOptions->SaveToOptions(FOptions);
  frmSSHTunnelOptions->SaveRecentHosts();
}

// ---------------------------------------------------------------------------------------------------
// Host keys

bool ConfirmSSHHostKey(const TSSHHostKeyInfo& key) {
  TTaskDialog dialog;
  dialog.SetTitle(QStringLiteral("SSH host key"));
  dialog.SetIcon(TTaskDialogIcon::Warning);
  // The port is named only when it tells something: port 22, or 0 for none given, shows "db",
  // while 2222 shows "db:2222".
  dialog.SetInstruction(QStringLiteral("The SSH server %1 is not known yet.").arg(
      key.Port == 22 || key.Port == 0 ? key.Host : QStringLiteral("%1:%2").arg(key.Host).arg(key.Port)));
  // One arg call with all three values fills the places in a single pass, so a "%2" inside a value
  // is not taken for a place.
  dialog.SetContent(
      QStringLiteral("Its %1 key has the fingerprint\n%2\n\nCompare it with the fingerprint the server's "
                     "administrator gives you. Trust this key and record it in %3?")
          .arg(key.KeyType, key.Fingerprint,
               key.KnownHostsFile.isEmpty() ? QStringLiteral("the known hosts") : key.KnownHostsFile));
  dialog.SetCommonButtons(tcbYes | tcbNo);
  // No is the default, so pressing Enter without reading does not accept the key.
  dialog.SetDefaultButton(tdrNo);
  // Any answer but Yes, closing the dialog included, refuses the key.
  return GetPromptService()->Execute(dialog) == tdrYes;
}

// Registers the question once per process. The cast fails when there is no application object yet
// or it is not a QApplication, as in a console program where no dialog can be shown. The flag is
// not set in that case, so a later call can still install it.
void InstallSSHHostKeyConfirmation() {
  static bool installed = false;
  if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  installed = true;
  TEngSecureTunnel::SetDefaultHostKeyConfirmation(&ConfirmSSHHostKey);
}
