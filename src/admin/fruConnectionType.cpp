/*
 * Lets the user choose how a connection reaches its server and keeps that choice apart from the
 * caller's options until it is saved. Load fills the controls and the frame's own SSH, proxy and
 * authentication objects; the two option dialogs edit those objects, and SaveToOptions writes them
 * back. The derived kinds answer UsesSSHTunnel and UsesHTTPTunnel, from which the base class works
 * out enabling, validity and what is saved. User edits go through UpdateControls or a dialog and
 * end in Changed, which calls OnChange. The base constructor runs before a derived kind has its
 * own widgets, so each derived constructor calls UpdateControls again.
 */
#include "fruConnectionType.h"

#include "CommonAppSettings.h"
#include "dmImages.h"
#include "fuHTTPTunnelingOptions.h"
#include "fuSSHTunnelOptions.h"
#include "uConnectionOptions.h"
#include "uHtmlHelp.h"
#include "uRegistryUtils.h"
#include "uVCLUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kSSHImage = 332;
// Left margin that sets a tunnel's controls in beneath the check box or radio button that switches
// the tunnel on.
constexpr int kIndent = 20;

// An empty key means there are no application settings; LoadRecentItems and SaveRecentItems test
// for it and leave the box untouched.
QString RecentsKey(const QString& listName) {
  return AppSettings ? GetRecentsPath(AppSettings) + u'\\' + listName : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Link labels and recent lists

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // A QLabel takes no focus by default; without this policy keyPressEvent would never see Space or
  // Enter.
  setFocusPolicy(Qt::StrongFocus);
  MakeLinkLabel(this);
  // The label grows no wider than its text, so the empty space beside it in a row does not act as
  // a link.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Mouse and keyboard both come through here, so the test for a disabled label or an unset handler
// stands in one place.
void TLinkLabel::Click() {
  if (isEnabled() && OnClick) OnClick();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the label, so a user who presses and then drags away cancels the
  // click. The handler must leave the label alive, because the base class still handles the event
  // after it returns.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
  QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  // Returning without the base call leaves the key event accepted. Passed on to the parent, Enter
  // could press the default button of the dialog around the link.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Click();
    return;
  }
  QLabel::keyPressEvent(event);
}

void TLinkLabel::changeEvent(QEvent* event) {
  // A disabled link loses its link look, so that it does not invite a click.
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled()) {
      // Runs the same styling as the constructor, over the grey colour, plain font and arrow
      // cursor that the other branch sets.
      MakeLinkLabel(this);
    } else {
      QPalette grey = palette();
      grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
      setPalette(grey);
      QFont f = font();
      f.setUnderline(false);
      setFont(f);
      setCursor(Qt::ArrowCursor);
    }
  }
  QLabel::changeEvent(event);
}

QComboBox* CreateMRUEdit(QWidget* parent, const QString& name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  // Without this, Enter in the box would add the typed text to the list; entries are meant to come
  // from LoadRecentItems and SaveRecentItems.
  box->setInsertPolicy(QComboBox::NoInsert);
  // Recent values are offered, never completed into what is typed.
  box->setCompleter(nullptr);
  // The width follows the minimum of 8 characters, not the longest entry, so one long recent
  // address cannot widen the whole frame.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  return box;
}

QLabel* CreateBuddyLabel(const QString& text, QWidget* buddy, QWidget* parent, const QString& name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

QLineEdit* CreateSecretEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  return edit;
}

// The form given by `stored` is applied on reading as well as on saving, so an entry that was kept
// in another form is still shown in the wanted one.
void LoadRecentItems(QComboBox* box, const QString& listName, QString (*stored)(const QString&)) {
  const QString key = RecentsKey(listName);
  if (key.isEmpty()) return;
  QStringList items;
  LoadRegistryStrings(items, key);
  if (stored)
    for (QString& item : items) item = stored(item);
  // Clearing an editable box empties its text, and filling an empty box selects the first entry.
  // The text is therefore kept here and put back at the end. Each step can send editTextChanged,
  // so connected handlers may run several times.
  const QString text = box->currentText();
  box->clear();
  box->addItems(items);
  box->setEditText(text);
}

void SaveRecentItems(QComboBox* box, const QString& listName, QString (*stored)(const QString&)) {
  const QString key = RecentsKey(listName);
  if (key.isEmpty()) return;
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << (stored ? stored(box->itemText(i)) : box->itemText(i));
  const QString text = box->currentText();
  // The list is passed by pointer and the box is refilled from it afterwards, so the box shows the
  // list as it was saved, with the current text in its stored form.
  SaveRecentStrings(&items, stored ? stored(text) : text, key);
  box->clear();
  box->addItems(items);
  // The edit line gets the text as typed, not its stored form: a part that `stored` takes out is
  // missing from the list but remains in the box.
  box->setEditText(text);
}

// ---------------------------------------------------------------------------------------------------
// Base frame

TfrmConnectionType::TfrmConnectionType(QWidget* owner)
    : TfrmDBALocalized(owner),
      FSSHOptions(std::make_unique<TSSHConnectionOptions>()),
      FProxyOptions(std::make_unique<THTTPProxyServerOptions>()),
      FAuthOptions(std::make_unique<THTTPAuthOptions>()) {
  setObjectName(QStringLiteral("frmConnectionType"));
  InstallSSHHostKeyConfirmation();
  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pnlContent);
  FContentLayout = new QVBoxLayout(pnlContent);
  FContentLayout->setContentsMargins(8, 6, 8, 6);
  FContentLayout->setSpacing(4);

  pnlSSH = new QWidget(pnlContent);
  pnlSSH->setObjectName(QStringLiteral("pnlSSH"));
  laSSHOptions = new TLinkLabel(QStringLiteral("Configure SSH options"), pnlSSH);
  laSSHOptions->setObjectName(QStringLiteral("laSSHOptions"));
  laSSHOptions->OnClick = [this] { laSSHOptionsClick(); };
  imSSH = new QLabel(pnlSSH);
  imSSH->setObjectName(QStringLiteral("imSSH"));
  imSSH->setPixmap(GetImagesModule()->ImageList.GetPixmap(kSSHImage));
  imSSH->setToolTip(QStringLiteral("The connection goes through the SSH tunnel"));
  imSSH->setVisible(false);
  auto* sshRow = new QHBoxLayout(pnlSSH);
  sshRow->setContentsMargins(0, 0, 0, 0);
  sshRow->addWidget(laSSHOptions);
  sshRow->addWidget(imSSH);
  sshRow->addStretch();

  pnlHTTP = new QWidget(pnlContent);
  pnlHTTP->setObjectName(QStringLiteral("pnlHTTP"));
  laHTTPUrl = new QLabel(QStringLiteral("URL"), pnlHTTP);
  laHTTPUrl->setObjectName(QStringLiteral("laHTTPUrl"));
  edHTTPUrl = CreateMRUEdit(pnlHTTP, QStringLiteral("edHTTPUrl"));
  laHTTPUrl->setBuddy(edHTTPUrl);
  laHTTPTunnelingOptions = new TLinkLabel(QStringLiteral("Configure tunnelling options"), pnlHTTP);
  laHTTPTunnelingOptions->setObjectName(QStringLiteral("laHTTPTunnelingOptions"));
  laHTTPTunnelingOptions->OnClick = [this] { laHTTPTunnelingOptionsClick(); };
  laTestHTTPScript = new TLinkLabel(QStringLiteral("Test script using default browser"), pnlHTTP);
  laTestHTTPScript->setObjectName(QStringLiteral("laTestHTTPScript"));
  laTestHTTPScript->OnClick = [this] { laTestHTTPScriptClick(); };
  laHTTPWarning = new QLabel(pnlHTTP);
  laHTTPWarning->setObjectName(QStringLiteral("laHTTPWarning"));
  laHTTPWarning->setWordWrap(true);
  QPalette warning = laHTTPWarning->palette();
  warning.setColor(QPalette::WindowText, QColor(0xB0, 0x30, 0x00));
  laHTTPWarning->setPalette(warning);
  laHTTPWarning->setVisible(false);
  auto* http = new QVBoxLayout(pnlHTTP);
  http->setContentsMargins(0, 0, 0, 0);
  http->setSpacing(4);
  auto* urlRow = new QHBoxLayout();
  urlRow->addWidget(laHTTPUrl);
  urlRow->addWidget(edHTTPUrl, 1);
  http->addLayout(urlRow);
  auto* links = new QHBoxLayout();
  links->addWidget(laHTTPTunnelingOptions);
  links->addSpacing(16);
  links->addWidget(laTestHTTPScript);
  links->addStretch();
  http->addLayout(links);
  http->addWidget(laHTTPWarning);

  // This order is relied on by index. TfrmConnectionType_SSH_HTTP inserts one radio button at 0,
  // which moves the SSH panel to 1, and the other at 2, giving button, SSH, button, HTTP.
  FContentLayout->addWidget(pnlSSH);
  FContentLayout->addWidget(pnlHTTP);
  // Text set by code sends this signal too, so loading options or recent addresses can reach
  // OnChange just as typing does.
  connect(edHTTPUrl, &QComboBox::editTextChanged, this, [this] { edHTTPUrlPropertiesChange(); });
  // In this constructor the virtual calls reach the base versions, where both tunnel questions
  // answer false, so the tunnel controls start disabled.
  SetControlsEnabled(true);
}

// Defined here because the header only declares the option classes, and unique_ptr needs their
// full definitions to delete them.
TfrmConnectionType::~TfrmConnectionType() = default;

// Disabling greys the controls but leaves the choice alone: IsValid and SaveToOptions still follow
// the tunnel that is selected.
void TfrmConnectionType::SetControlsEnabled(bool value) {
  FEnabled = value;
  UpdateControls();
}

void TfrmConnectionType::Load(TConnectionOptions* options) {
  LoadFromOptions(options);
  // Controls that already held the loaded values send no signal, so their state is brought up to
  // date here in any case.
  UpdateControls();
}

namespace {

// The recent addresses keep a typed login's user name but never its password.
QString RecentURL(const QString& url) {
  return URLWithoutPassword(url);
}

}  // namespace

void TfrmConnectionType::LoadRecentURLs() {
  LoadRecentItems(edHTTPUrl, QStringLiteral("HTTPUrl"), &RecentURL);
}

void TfrmConnectionType::SaveRecentURLs() {
  SaveRecentItems(edHTTPUrl, QStringLiteral("HTTPUrl"), &RecentURL);
}

QString TfrmConnectionType::GetURL() const {
  return edHTTPUrl->currentText();
}

void TfrmConnectionType::LoadFromOptions(TConnectionOptions* options) {
  THTTPTunnelOptions* http = options->GetHTTPTunnelOptions();
  // With two radio buttons the call that passes false does nothing, since Qt will not uncheck the
  // checked button of an exclusive group; the call that passes true switches both. With tunneling
  // on, SetHTTPConnection(true) is the one that moves the choice.
  SetDirectConnection(!http->GetTunneling());
  SetHTTPConnection(http->GetTunneling());
  // A differing text runs edHTTPUrlPropertiesChange and so OnChange in the middle of the load. A
  // handler must not expect the SSH, proxy and authentication objects to hold the new values yet.
  edHTTPUrl->setEditText(http->GetURL());
  FSSHOptions->Assign(options->GetSSHOptions());
  FProxyOptions->Assign(http->GetHTTPProxyServerOptions());
  FAuthOptions->Assign(http->GetHTTPAuthOptions());
  imSSH->setVisible(FSSHOptions->GetSecure());
}

void TfrmConnectionType::SaveToOptions(TConnectionOptions* options) {
  TSSHConnectionOptions* ssh = options->GetSSHOptions();
  ssh->Assign(FSSHOptions.get());
  // Must follow Assign, which brings Secure over from the working copy. With Secure on and HTTP
  // chosen this gives true && false, so the saved options have SSH off while FSSHOptions still has
  // it on.
  ssh->SetSecure(ssh->GetSecure() && UsesSSHTunnel());
  THTTPTunnelOptions* http = options->GetHTTPTunnelOptions();
  http->SetTunneling(UsesHTTPTunnel());
  // The address is saved even when the HTTP tunnel is off, so it is still there when the user
  // turns the tunnel on later.
  http->SetURL(edHTTPUrl->currentText());
  http->SetHTTPProxyServerOptions(FProxyOptions.get());
  http->SetHTTPAuthOptions(FAuthOptions.get());
}

bool TfrmConnectionType::IsValid() {
  return !UsesHTTPTunnel() || !edHTTPUrl->currentText().trimmed().isEmpty();
}

void TfrmConnectionType::UpdateControls() {
  const bool http = UsesHTTPTunnel() && FEnabled;
  edHTTPUrl->setEnabled(http);
  laHTTPUrl->setEnabled(http);
  laHTTPTunnelingOptions->setEnabled(http);
  laTestHTTPScript->setEnabled(http && !edHTTPUrl->currentText().trimmed().isEmpty());
  laSSHOptions->setEnabled(UsesSSHTunnel() && FEnabled);
  // Unlike the links, the warning does not depend on FEnabled, so it stays readable while the
  // frame is disabled.
  laHTTPWarning->setVisible(UsesHTTPTunnel() && !laHTTPWarning->text().isEmpty());
}

void TfrmConnectionType::Changed() {
  imSSH->setVisible(FSSHOptions->GetSecure());
  if (OnChange) OnChange(this);
}

void TfrmConnectionType::SetPasswordWarning(const QString& text) {
  laHTTPWarning->setText(text);
  laHTTPWarning->setVisible(UsesHTTPTunnel() && !text.isEmpty());
}

QString TfrmConnectionType::GetPasswordWarning() const {
  // isVisibleTo asks whether the label would show if the frame did, so the answer is right even
  // before the window is on screen, when isVisible would be false.
  return laHTTPWarning->isVisibleTo(this) ? laHTTPWarning->text() : QString();
}

void TfrmConnectionType::laSSHOptionsClick() {
  // The dialog gets the working copy itself, not the caller's options. A cancelled dialog reports
  // no change.
  TfmSSHTunnelOptions dialog(window(), FSSHOptions.get());
  dialog.AfterConstruction();
  if (dialog.Execute()) Changed();
}

void TfrmConnectionType::laHTTPTunnelingOptionsClick() {
  TfmHTTPTunnelingOptions dialog(window(), FProxyOptions.get(), FAuthOptions.get());
  dialog.AfterConstruction();
  if (dialog.Execute()) Changed();
}

void TfrmConnectionType::laTestHTTPScriptClick() {
  // Only a web address reaches the desktop; anything else is not opened.
  OpenWebLink(NormalizeURL(edHTTPUrl->currentText()));
}

void TfrmConnectionType::edHTTPUrlPropertiesChange() {
  // Runs before Changed, so the test link already matches the new address when an OnChange handler
  // looks at the frame.
  UpdateControls();
  Changed();
}

void TfrmConnectionType::rbDirectConnectionClick() {
  UpdateControls();
  Changed();
}

// ---------------------------------------------------------------------------------------------------
// The three kinds

TfrmConnectionType_SSH::TfrmConnectionType_SSH(QWidget* owner) : TfrmConnectionType(owner) {
  setObjectName(QStringLiteral("frmConnectionType_SSH"));
  // The base class creates and updates the controls of both tunnels, so the panel that does not
  // apply is hidden rather than left out.
  pnlHTTP->setVisible(false);
  // The base constructor left the SSH link disabled; from here UsesSSHTunnel answers true and the
  // link is enabled.
  UpdateControls();
}

TfrmConnectionType_HTTP::TfrmConnectionType_HTTP(QWidget* owner) : TfrmConnectionType(owner) {
  setObjectName(QStringLiteral("frmConnectionType_HTTP"));
  pnlSSH->setVisible(false);
  chHTTPConnection = new QCheckBox(QStringLiteral("I have to use HTTP tunneling"), pnlContent);
  chHTTPConnection->setObjectName(QStringLiteral("chHTTPConnection"));
  FContentLayout->insertWidget(0, chHTTPConnection);
  pnlHTTP->layout()->setContentsMargins(kIndent, 0, 0, 0);
  connect(chHTTPConnection, &QCheckBox::toggled, this, [this] { chHTTPConnectionClick(); });
  UpdateControls();
}

bool TfrmConnectionType_HTTP::UsesHTTPTunnel() {
  // The pointer is null until the constructor has made the check box; until then the answer is no
  // tunnel.
  return chHTTPConnection && chHTTPConnection->isChecked();
}

void TfrmConnectionType_HTTP::SetHTTPConnection(bool value) {
  chHTTPConnection->setChecked(value);
}

void TfrmConnectionType_HTTP::UpdateControls() {
  TfrmConnectionType::UpdateControls();
  // The check box follows the frame's enabled state alone. If it followed the tunnel like the
  // controls below it, the user could not switch the tunnel on again.
  if (chHTTPConnection) chHTTPConnection->setEnabled(GetControlsEnabled());
}

void TfrmConnectionType_HTTP::chHTTPConnectionClick() {
  UpdateControls();
  Changed();
}

TfrmConnectionType_SSH_HTTP::TfrmConnectionType_SSH_HTTP(QWidget* owner) : TfrmConnectionType(owner) {
  setObjectName(QStringLiteral("frmConnectionType_SSH_HTTP"));
  rbDirectConnection =
      new QRadioButton(QStringLiteral("I can connect to the server directly or via SSH tunneling"), pnlContent);
  rbDirectConnection->setObjectName(QStringLiteral("rbDirectConnection"));
  // Checked before the signals are connected, so building the frame reports no change.
  rbDirectConnection->setChecked(true);
  rbHTTPConnect = new QRadioButton(QStringLiteral("I have to use HTTP tunneling"), pnlContent);
  rbHTTPConnect->setObjectName(QStringLiteral("rbHTTPConnect"));
  laHTTPTunnelingOptions->setText(QStringLiteral("Configure tunneling options"));
  FContentLayout->insertWidget(0, rbDirectConnection);
  FContentLayout->insertWidget(2, rbHTTPConnect);
  pnlSSH->layout()->setContentsMargins(kIndent, 0, 0, 0);
  pnlHTTP->layout()->setContentsMargins(kIndent, 0, 0, 0);
  // Switching toggles both buttons, one off and one on. Handling just the one that goes on gives a
  // single Changed for each switch.
  connect(rbDirectConnection, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbDirectConnectionClick();
  });
  connect(rbHTTPConnect, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rbDirectConnectionClick();
  });
  UpdateControls();
}

bool TfrmConnectionType_SSH_HTTP::UsesSSHTunnel() {
  return rbDirectConnection && rbDirectConnection->isChecked();
}

bool TfrmConnectionType_SSH_HTTP::UsesHTTPTunnel() {
  return rbHTTPConnect && rbHTTPConnect->isChecked();
}

void TfrmConnectionType_SSH_HTTP::SetDirectConnection(bool value) {
  rbDirectConnection->setChecked(value);
}

void TfrmConnectionType_SSH_HTTP::SetHTTPConnection(bool value) {
  rbHTTPConnect->setChecked(value);
}

void TfrmConnectionType_SSH_HTTP::UpdateControls() {
  TfrmConnectionType::UpdateControls();
  if (!rbDirectConnection || !rbHTTPConnect) return;
  rbDirectConnection->setEnabled(GetControlsEnabled());
  rbHTTPConnect->setEnabled(GetControlsEnabled());
}
