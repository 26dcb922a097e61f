/*
 * Edits the addresses, message and SMTP settings of an e-mail object and can send a test message
 * with them. The constructor builds the controls and loads them from the given object; SaveToEmail
 * copies them back into whichever object the caller passes, so edits reach the original only when
 * the caller asks for it. The password box shows a mask for a stored password, and the real value
 * stays in FStoredPassword until the user edits the box. A test send works on a local copy that
 * combines the original object with the values now on the page, and runs on a worker thread.
 */
#include "fruSMTPEmail.h"

#include "fruConnectionType.h"
#include "fruModernInfoPanel.h"
#include "uCoreOperation.h"
#include "uException.h"
#include "vgDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// What the password box shows for a stored password: never the password itself.
const QString kStoredPasswordMask = QStringLiteral("********");

// Puts a label and an edit box into columns 0 and 1 of a grid row. The label's object name swaps
// the two-letter prefix: "edHost" gives "laHost". An edit box passed in keeps the object name it
// has, and the name then serves the label only; without one, a plain edit box is created.
QLineEdit* AddRow(QGridLayout* grid, int row, const QString& caption, const QString& name, QWidget* parent,
                  QLineEdit* edit = nullptr) {
  if (!edit) {
    edit = new QLineEdit(parent);
    edit->setObjectName(name);
  }
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QStringLiteral("la") + name.mid(2));
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}
}  // namespace

TfrmSMTPEmail::TfrmSMTPEmail(QWidget* owner, const QString& hintText, TSMTPEmail* email, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()), FEmail(email) {
  // The pointer is kept and read again by each test send, so the object has to outlive the page's
  // use of it.
  VG_ASSERT(email != nullptr, "TfrmSMTPEmail: the e-mail object is not assigned");
  setObjectName(QStringLiteral("frmSMTPEmail"));
  resize(520, 560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* pnlEmail = new QWidget(this);
  pnlEmail->setObjectName(QStringLiteral("pnlEmail"));
  auto* main = new QVBoxLayout(pnlEmail);
  main->setContentsMargins(0, 0, 0, 0);

  gbAddresses = new QGroupBox(Localize(QStringLiteral("langAddresses"), QStringLiteral("Addresses")), pnlEmail);
  gbAddresses->setObjectName(QStringLiteral("gbAddresses"));
  auto* addresses = new QGridLayout(gbAddresses);
  edFromAddress = AddRow(addresses, 0, Localize(QStringLiteral("langFrom"), QStringLiteral("From")),
                         QStringLiteral("edFromAddress"), gbAddresses);
  edFromName = AddRow(addresses, 1, Localize(QStringLiteral("langName"), QStringLiteral("Name")),
                      QStringLiteral("edFromName"), gbAddresses);
  edTo = AddRow(addresses, 2, Localize(QStringLiteral("langTo"), QStringLiteral("To")), QStringLiteral("edTo"),
                gbAddresses);
  edCc = AddRow(addresses, 3, QStringLiteral("Cc"), QStringLiteral("edCc"), gbAddresses);
  edBcc = AddRow(addresses, 4, QStringLiteral("Bcc"), QStringLiteral("edBcc"), gbAddresses);
  main->addWidget(gbAddresses);

  auto* message = new QGridLayout();
  edSubject = AddRow(message, 0, Localize(QStringLiteral("langSubject"), QStringLiteral("Subject")),
                     QStringLiteral("edSubject"), pnlEmail);
  meText = new QPlainTextEdit(pnlEmail);
  meText->setObjectName(QStringLiteral("meText"));
  auto* laText = new QLabel(Localize(QStringLiteral("langText"), QStringLiteral("Text")), pnlEmail);
  laText->setObjectName(QStringLiteral("laText"));
  // Aligned to the top so that the caption stays beside the first line of the tall text box.
  message->addWidget(laText, 1, 0, Qt::AlignTop);
  message->addWidget(meText, 1, 1);
  main->addLayout(message, 1);

  gbSMTP = new QGroupBox(Localize(QStringLiteral("langSMTPSettings"), QStringLiteral("SMTP settings")), pnlEmail);
  gbSMTP->setObjectName(QStringLiteral("gbSMTP"));
  auto* smtp = new QGridLayout(gbSMTP);
  edHost = AddRow(smtp, 0, Localize(QStringLiteral("langHost"), QStringLiteral("Host")), QStringLiteral("edHost"),
                  gbSMTP);
  edPort = new QSpinBox(gbSMTP);
  edPort->setObjectName(QStringLiteral("edPort"));
  edPort->setRange(0, 65535);
  edPort->setValue(25);
  auto* laPort = new QLabel(Localize(QStringLiteral("langPort"), QStringLiteral("Port")), gbSMTP);
  laPort->setObjectName(QStringLiteral("laPort"));
  // AddRow fills only columns 0 and 1, so the port shares the host's row by taking columns 2 and
  // 3.
  smtp->addWidget(laPort, 0, 2);
  smtp->addWidget(edPort, 0, 3);
  cbUseAuthentication =
      new QCheckBox(Localize(QStringLiteral("langUseAuthentication"), QStringLiteral("Use Authentication")), gbSMTP);
  cbUseAuthentication->setObjectName(QStringLiteral("cbUseAuthentication"));
  cbUseAuthentication->setChecked(true);
  smtp->addWidget(cbUseAuthentication, 1, 1, 1, 3);
  edUsername = AddRow(smtp, 2, Localize(QStringLiteral("langUsername"), QStringLiteral("Username")),
                      QStringLiteral("edUsername"), gbSMTP);
  // The password needs the special edit box from CreateSecretEdit, so it is made first and AddRow
  // only labels and places it.
  edPassword = AddRow(smtp, 3, Localize(QStringLiteral("langPassword"), QStringLiteral("Password")),
                      QStringLiteral("edPassword"), gbSMTP, CreateSecretEdit(gbSMTP, QStringLiteral("edPassword")));
  cbUseSSL = new QCheckBox(Localize(QStringLiteral("langUseSSL"), QStringLiteral("Use SSL")), gbSMTP);
  cbUseSSL->setObjectName(QStringLiteral("cbUseSSL"));
  smtp->addWidget(cbUseSSL, 4, 1);
  buSendTestEmail =
      new QPushButton(Localize(QStringLiteral("langSendTestEmail"), QStringLiteral("Send test e-mail")), gbSMTP);
  buSendTestEmail->setObjectName(QStringLiteral("buSendTestEmail"));
  smtp->addWidget(buSendTestEmail, 4, 2, 1, 2);
  smtp->setColumnStretch(1, 1);
  main->addWidget(gbSMTP);

  auto* pnlInfo = new QWidget(pnlEmail);
  pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
  auto* info = new QVBoxLayout(pnlInfo);
  info->setContentsMargins(4, 4, 4, 4);
  FInfoPanel = new TfrmModernInfoPanel(pnlInfo);
  FInfoPanel->setMinimumHeight(48);
  info->addWidget(FInfoPanel);
  main->addWidget(pnlInfo);
  layout->addWidget(pnlEmail);

  // Qt emits clicked for the user's clicks but not for setChecked, which is why LoadFromEmail
  // calls the handler itself.
  connect(cbUseAuthentication, &QCheckBox::clicked, this, &TfrmSMTPEmail::cbUseAuthenticationClick);
  connect(buSendTestEmail, &QPushButton::clicked, this, &TfrmSMTPEmail::buSendTestEmailClick);
  // Comes after all controls exist, since it writes to nearly every one of them, and replaces the
  // initial port and check box values set above.
  LoadFromEmail(email);
  ShowHintText(hintText);
}

TfrmSMTPEmail::~TfrmSMTPEmail() = default;

QString TfrmSMTPEmail::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

void TfrmSMTPEmail::ShowHintText(const QString& text) {
  // The hint is the program's own text with bold markup.
  FInfoPanel->GetLinkLabel()->setTextFormat(Qt::RichText);
  FInfoPanel->GetLinkLabel()->setText(text);
}

// Overwrites whatever the page shows, including edits not yet saved.
void TfrmSMTPEmail::LoadFromEmail(const TSMTPEmail* email) {
  VG_ASSERT(email != nullptr, "TfrmSMTPEmail: the e-mail object is not assigned");
  edFromAddress->setText(email->FromAddress);
  edFromName->setText(email->FromName);
  edTo->setText(email->ToAddresses);
  edCc->setText(email->CcAddresses);
  edBcc->setText(email->BccAddresses);
  edSubject->setText(email->Subject);
  meText->setPlainText(email->Body.join(u'\n'));
  edHost->setText(email->Host);
  // The spin box limits the value to its range of 0 to 65535, so a port of 70000 would be shown,
  // and later saved, as 65535.
  edPort->setValue(email->Port);
  cbUseAuthentication->setChecked(email->UseAuthentication);
  edUsername->setText(email->Username);
  FStoredPassword = email->Password;
  // The mask has a fixed length and so does not tell how long the password is; an empty box means
  // that none is stored.
  edPassword->setText(FStoredPassword.isEmpty() ? QString() : kStoredPasswordMask);
  // SaveToEmail relies on this flag to tell the mask from a password typed by the user.
  edPassword->setModified(false);
  cbUseSSL->setChecked(email->UseSSL);
  // Brings the user name and password boxes in line with the loaded check box state.
  cbUseAuthenticationClick();
}

// Writes the controls into the given object and changes nothing on the page, so it serves both the
// caller's object and the temporary one of a test send.
void TfrmSMTPEmail::SaveToEmail(TSMTPEmail* email) const {
  VG_ASSERT(email != nullptr, "TfrmSMTPEmail: the e-mail object is not assigned");
  email->FromAddress = edFromAddress->text();
  email->FromName = edFromName->text();
  email->ToAddresses = edTo->text();
  email->CcAddresses = edCc->text();
  email->BccAddresses = edBcc->text();
  email->Subject = edSubject->text();
  const QString body = meText->toPlainText();
  // Splitting an empty string would give a list with one empty line, so an empty text is saved as
  // an empty list. "a\nb" becomes two lines, the reverse of the join in LoadFromEmail.
  email->SetBody(body.isEmpty() ? QStringList() : body.split(u'\n'));
  email->Host = edHost->text();
  email->Port = edPort->value();
  email->UseAuthentication = cbUseAuthentication->isChecked();
  email->Username = edUsername->text();
  // An untouched box holds at most the mask, so the stored password is saved instead. Emptying the
  // box counts as an edit and saves an empty password.
  email->Password = edPassword->isModified() ? edPassword->text() : FStoredPassword;
  email->UseSSL = cbUseSSL->isChecked();
}

// Changes only whether the boxes can be edited; their contents stay and are saved even while
// authentication is off.
void TfrmSMTPEmail::cbUseAuthenticationClick() {
  const bool enabled = cbUseAuthentication->isChecked();
  edUsername->setEnabled(enabled);
  edPassword->setEnabled(enabled);
}

void TfrmSMTPEmail::buSendTestEmailClick() {
  // A copy of the page's sender keeps its transport rules (certificate check, plain login).
  TSMTPEmail email;
  email.Assign(FEmail);
  // Laid over the copied object, so the test uses what the page shows now, saved or not. It has to
  // follow Assign, which would otherwise overwrite these values.
  SaveToEmail(&email);
  // The test message goes out without the attachments the copied object may carry.
  email.ClearAttachments();
  email.OnPrepareBody = FOnExpandText;
  bool sent = false;
  // Keeps a second test from being started with this button while one is being sent.
  buSendTestEmail->setEnabled(false);
  try {
    // The lambda refers to two locals of this method, so the call must not return before the
    // worker is done; the result is read only afterwards.
    RunOnWorkerThread([&email, &sent] { sent = email.SendMessage(); });
  } catch (...) {
    // An exception skips the normal path, so the button is enabled here before the exception goes
    // on to the caller.
    buSendTestEmail->setEnabled(true);
    throw;
  }
  buSendTestEmail->setEnabled(true);
  // Reached only when the worker call ended without an exception; otherwise the earlier result
  // stays.
  FLastTestSucceeded = sent;
  // A failed send is reported by the result, and its reason is read from the local copy that did
  // the sending, not from the page's own e-mail object.
  if (sent)
    ShowInformation(Localize(QStringLiteral("langTestEmailSendSuccessfully"),
                             QStringLiteral("Test e-mail sent successfully!")));
  else
    ShowErrorMessage(email.GetLastError());
}
