/*
 * Moves the proxy settings and the script's login between two option objects and their edits. Each
 * frame copies the values in with LoadFromOptions and out with SaveToOptions and keeps no pointer
 * to the object; the dialog holds both pointers. It loads the frames while it is constructed and
 * writes them back in DoCloseQuery, once the base has agreed to a close with OK. A change of the
 * proxy switch, address or port reaches the dialog through OnChange, which works out again whether
 * OK is enabled.
 */
#include "fuHTTPTunnelingOptions.h"

#include "fruConnectionType.h"
#include "uConnectionOptions.h"
#include "uDebug.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmHTTPProxyOptions::TfrmHTTPProxyOptions(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmHTTPProxyOptions"));
  gbProxy = new QGroupBox(QStringLiteral("Proxy server "), this);
  gbProxy->setObjectName(QStringLiteral("gbProxy"));
  chUseProxy = new QCheckBox(QStringLiteral("Use a proxy server"), gbProxy);
  chUseProxy->setObjectName(QStringLiteral("chUseProxy"));
  cbAddress = CreateMRUEdit(gbProxy, QStringLiteral("cbAddress"));
  laAddress = CreateBuddyLabel(QStringLiteral("Address"), cbAddress, gbProxy, QStringLiteral("laAddress"));
  edPort = new QSpinBox(gbProxy);
  edPort->setObjectName(QStringLiteral("edPort"));
  // A TCP port has 16 bits; the spin box moves a value set outside this range to the nearer end.
  edPort->setRange(0, 65535);
  edPort->setMinimumWidth(80);
  laPort = CreateBuddyLabel(QStringLiteral("Port number"), edPort, gbProxy, QStringLiteral("laPort"));
  edLogin = new QLineEdit(gbProxy);
  edLogin->setObjectName(QStringLiteral("edLogin"));
  laLogin = CreateBuddyLabel(QStringLiteral("Login"), edLogin, gbProxy, QStringLiteral("laLogin"));
  edPassword = CreateSecretEdit(gbProxy, QStringLiteral("edPassword"));
  laPassword = CreateBuddyLabel(QStringLiteral("Password"), edPassword, gbProxy, QStringLiteral("laPassword"));
  auto* grid = new QGridLayout(gbProxy);
  grid->addWidget(chUseProxy, 0, 0, 1, 2);
  grid->addWidget(laAddress, 1, 0);
  grid->addWidget(laPort, 1, 1);
  grid->addWidget(cbAddress, 2, 0);
  grid->addWidget(edPort, 2, 1);
  grid->addWidget(laLogin, 3, 0);
  grid->addWidget(laPassword, 3, 1);
  grid->addWidget(edLogin, 4, 0);
  grid->addWidget(edPassword, 4, 1);
  grid->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(gbProxy);
  // Login and password are not connected, because IsValid does not look at them. The enabled
  // states are brought up to date before the owner hears of the change.
  auto changed = [this] {
    UpdateControls();
    // OnChange is empty until an owner sets it, and calling an empty std::function would throw.
    if (OnChange) OnChange();
  };
  connect(chUseProxy, &QCheckBox::toggled, this, changed);
  connect(cbAddress, &QComboBox::editTextChanged, this, changed);
  connect(edPort, &QSpinBox::valueChanged, this, changed);
  // The box starts unchecked and has sent no signal yet, so the edits are greyed here.
  UpdateControls();
}

void TfrmHTTPProxyOptions::LoadFromOptions(THTTPProxyServerOptions* options) {
  VG_ASSERT(options != nullptr, "TfrmHTTPProxyOptions: no options");
  chUseProxy->setChecked(options->GetUseProxy());
  cbAddress->setEditText(options->GetAddress());
  edPort->setValue(options->GetPort());
  edLogin->setText(options->GetLogin());
  edPassword->setText(options->GetPassword());
  // setChecked sends no signal when the box already has that state, so the edits are brought in
  // line explicitly.
  UpdateControls();
}

// The values are written even with the proxy switched off, so the address and login are still
// there when it is switched on again. The five setters run as one update of the options.
void TfrmHTTPProxyOptions::SaveToOptions(THTTPProxyServerOptions* options) {
  VG_ASSERT(options != nullptr, "TfrmHTTPProxyOptions: no options");
  options->BeginUpdate();
  options->SetUseProxy(chUseProxy->isChecked());
  options->SetAddress(cbAddress->currentText());
  options->SetPort(edPort->value());
  options->SetLogin(edLogin->text());
  options->SetPassword(edPassword->text());
  options->EndUpdate();
}

void TfrmHTTPProxyOptions::UpdateControls() {
  const bool on = chUseProxy->isChecked();
  // The list type is spelled out because the pointers have different classes, from which a plain
  // braced list could not deduce one.
  for (QWidget* w : std::initializer_list<QWidget*>{laAddress, cbAddress, laPort, edPort, laLogin, edLogin, laPassword,
                                                     edPassword})
    w->setEnabled(on);
}

// With the proxy off the other edits do not count. With it on, an address of blanks fails. The
// port is judged by its text, since a cleared spin box still returns a number from value().
bool TfrmHTTPProxyOptions::IsValid() {
  if (!chUseProxy->isChecked()) return true;
  return !cbAddress->currentText().trimmed().isEmpty() && !edPort->text().trimmed().isEmpty();
}

// This frame reports no changes: empty login and password are accepted, so nothing typed here
// affects OK.
TfrmHTTPAuthOptions::TfrmHTTPAuthOptions(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmHTTPAuthOptions"));
  gbAuth = new QGroupBox(QStringLiteral("HTTP Authentication"), this);
  gbAuth->setObjectName(QStringLiteral("gbAuth"));
  edLogin = new QLineEdit(gbAuth);
  edLogin->setObjectName(QStringLiteral("edLogin"));
  laLogin = CreateBuddyLabel(QStringLiteral("Login"), edLogin, gbAuth, QStringLiteral("laLogin"));
  edPassword = CreateSecretEdit(gbAuth, QStringLiteral("edPassword"));
  laPassword = CreateBuddyLabel(QStringLiteral("Password"), edPassword, gbAuth, QStringLiteral("laPassword"));
  auto* grid = new QGridLayout(gbAuth);
  grid->addWidget(laLogin, 0, 0);
  grid->addWidget(laPassword, 0, 1);
  grid->addWidget(edLogin, 1, 0);
  grid->addWidget(edPassword, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(gbAuth);
}

// The object is used without a null test, so the caller has to pass one.
void TfrmHTTPAuthOptions::LoadFromOptions(THTTPAuthOptions* options) {
  edLogin->setText(options->GetLogin());
  edPassword->setText(options->GetPassword());
}

void TfrmHTTPAuthOptions::SaveToOptions(THTTPAuthOptions* options) {
  options->BeginUpdate();
  options->SetLogin(edLogin->text());
  options->SetPassword(edPassword->text());
  options->EndUpdate();
}

TfmHTTPTunnelingOptions::TfmHTTPTunnelingOptions(QWidget* owner, THTTPProxyServerOptions* proxyOptions,
                                                 THTTPAuthOptions* authOptions)
    : TfmOKDialog(owner), FProxyOptions(proxyOptions), FAuthOptions(authOptions) {
  setObjectName(QStringLiteral("fmHTTPTunnelingOptions"));
  ShowButtonsBevel(true);
  HideHelpButton();
  QWidget* client = GetClientArea();
  frmProxy = new TfrmHTTPProxyOptions(client);
  frmAuth = new TfrmHTTPAuthOptions(client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frmProxy);
  layout->addWidget(frmAuth);
  layout->addStretch();
  // The recent list is filled before LoadControls, because adding items to an editable combo box
  // can change its text; the stored address is set afterwards and wins.
  LoadRecentItems(frmProxy->cbAddress, QStringLiteral("Proxy"));
  LoadControls();
  // Set after the first load, so filling the edits does not call back into the dialog;
  // LoadControls has already done one UpdateControls itself.
  frmProxy->OnChange = [this] { UpdateControls(); };
  setMinimumWidth(420);
  resize(qMax(420, sizeHint().width()), sizeHint().height());
}

TfmHTTPTunnelingOptions::~TfmHTTPTunnelingOptions() = default;

void TfmHTTPTunnelingOptions::LoadControls() {
  frmProxy->LoadFromOptions(FProxyOptions);
  frmAuth->LoadFromOptions(FAuthOptions);
  UpdateControls();
}

// The proxy frame alone decides: with the proxy off OK is enabled, and with it on and no address
// it is greyed.
void TfmHTTPTunnelingOptions::UpdateControls() {
  EnableOK(frmProxy->IsValid());
}

// The base is asked first and may refuse the close. Options and recent list are written only when
// the close goes ahead with mrOk, so Cancel leaves both untouched. The dialog does not own the
// option objects; they have to live until this has run.
void TfmHTTPTunnelingOptions::DoCloseQuery(bool& canClose) {
  TfmOKDialog::DoCloseQuery(canClose);
  if (!canClose || GetModalResult() != mrOk) return;
  frmProxy->SaveToOptions(FProxyOptions);
  frmAuth->SaveToOptions(FAuthOptions);
  SaveRecentItems(frmProxy->cbAddress, QStringLiteral("Proxy"));
}
