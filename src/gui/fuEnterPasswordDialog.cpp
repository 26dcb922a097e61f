/*
 * Builds a form with a drawn banner above a grid of masked fields, and checks the typed passwords
 * when the form is about to close with OK. The base constructor lays out the new password and its
 * confirmation; the change dialog then pushes those rows down to put the old password on top.
 * Callers read the results through GetPassword and GetOldPassword, which copy the text straight
 * from the fields and check nothing themselves.
 */
#include "fuEnterPasswordDialog.h"

#include "TaskDialogUtils.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int kImageWidth = 320;
constexpr int kImageHeight = 60;

// Paints the caption in bold white over a left-to-right gradient. The font is copied first, so the
// dialog's own font keeps its weight and size.
QPixmap PasswordPicture(const QString& caption, const QFont& font) {
  QPixmap picture(kImageWidth, kImageHeight);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, kImageWidth, 0);
  gradient.setColorAt(0, QColor(0x2B, 0x57, 0x97));
  gradient.setColorAt(1, QColor(0xC4, 0xE8, 0xFA));
  painter.fillRect(picture.rect(), gradient);
  QFont bold = font;
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  painter.setFont(bold);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect().adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
  return picture;
}

}  // namespace

TfmEnterPasswordDialog::TfmEnterPasswordDialog(bool allowEmpty, QWidget* parent)
    : TfmOKDialog(parent), FAllowEmpty(allowEmpty) {
  setObjectName(QStringLiteral("fmEnterPasswordDialog"));
  QWidget* client = GetClientArea();
  imgPass = new QLabel(client);
  imgPass->setObjectName(QStringLiteral("imgPass"));
  imgPass->setFixedSize(kImageWidth, kImageHeight);
  // Inside this constructor staticMetaObject is that of TfmEnterPasswordDialog, so the change
  // dialog shows the same banner caption.
  imgPass->setPixmap(PasswordPicture(GetFormClassDefaultCaption(&staticMetaObject), font()));

  // The grid has no parent yet; fields->setLayout below hands it to the container widget, which
  // then owns it and takes over the widgets in it.
  FFields = new QGridLayout;
  edPassword = MakePasswordEdit("edPassword");
  edConfirmPassword = MakePasswordEdit("edConfirmPassword");
  auto* laPassword = new QLabel(QStringLiteral("&New Password"), client);
  laPassword->setObjectName(QStringLiteral("laPassword"));
  laPassword->setBuddy(edPassword);
  auto* laConfirmPassword = new QLabel(QStringLiteral("&Confirm New Password"), client);
  laConfirmPassword->setObjectName(QStringLiteral("laConfirmPassword"));
  laConfirmPassword->setBuddy(edConfirmPassword);
  FFields->addWidget(laPassword, 0, 0);
  FFields->addWidget(edPassword, 0, 1);
  FFields->addWidget(laConfirmPassword, 1, 0);
  FFields->addWidget(edConfirmPassword, 1, 1);

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(imgPass);
  auto* fields = new QWidget(client);
  fields->setLayout(FFields);
  layout->addWidget(fields);
  layout->addStretch();
  ShowButtonsBevel(true);
  // As wide as the picture.
  setFixedWidth(kImageWidth);
  resize(kImageWidth, 190);
}

TfmEnterPasswordDialog::~TfmEnterPasswordDialog() = default;

QLineEdit* TfmEnterPasswordDialog::MakePasswordEdit(const char* name) {
  auto* edit = new QLineEdit(GetClientArea());
  edit->setObjectName(QLatin1String(name));
  edit->setEchoMode(QLineEdit::Password);
  // Nothing typed here may reach the clipboard or be completed from earlier input.
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  // These hints ask an input method to hide the text, offer no predictions and not keep what is
  // typed.
  edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  return edit;
}

QLineEdit* TfmEnterPasswordDialog::InsertPasswordField(const QString& caption, const char* name) {
  // Moves the rows down by one and puts the new field in the first.
  const int rows = FFields->rowCount();
  // Goes from the bottom row up so that no row lands on one still waiting to move: with two rows,
  // row 1 goes to 2 and then row 0 to 1, leaving row 0 free.
  for (int row = rows - 1; row >= 0; --row)
    for (int column = 0; column < 2; ++column)
      if (QLayoutItem* item = FFields->itemAtPosition(row, column)) {
        // The widget is fetched before removeWidget, because that call destroys the layout item.
        QWidget* widget = item->widget();
        FFields->removeWidget(widget);
        FFields->addWidget(widget, row + 1, column);
      }
  QLineEdit* edit = MakePasswordEdit(name);
  auto* label = new QLabel(caption, GetClientArea());
  label->setBuddy(edit);
  FFields->addWidget(label, 0, 0);
  FFields->addWidget(edit, 0, 1);
  // Tab order follows creation order by default, which would put the new field last; these two
  // calls make it run from top to bottom.
  setTabOrder(edit, edPassword);
  setTabOrder(edPassword, edConfirmPassword);
  return edit;
}

void TfmEnterPasswordDialog::GetPassword(QString& password) const {
  password = edPassword->text();
}

void TfmEnterPasswordDialog::GetOldPassword(QString& password) const {
  password.clear();
}

bool TfmEnterPasswordDialog::IsValid() const {
  const QString password = edPassword->text();
  // An empty pair passes when empty passwords are allowed, since two empty texts are equal. The
  // comparison is exact, including case and spaces.
  return password == edConfirmPassword->text() && (FAllowEmpty || !password.isEmpty());
}

void TfmEnterPasswordDialog::FormCloseQuery(QObject* sender, bool& canClose) {
  // Closing with another result, such as Cancel, skips the check, so the dialog can be left with
  // mismatched fields.
  if (GetModalResult() == mrOk) {
    canClose = IsValid();
    if (!canClose) {
      // The empty message is chosen when the first field is empty and that is not allowed,
      // whatever the second holds. "abc" with "abd" gives the mismatch message, as does an empty
      // first field with "abc" when empty passwords are allowed.
      const QString text =
          !edPassword->text().isEmpty() || FAllowEmpty
              ? LocalizeText(
                    QStringLiteral("langPasswordsDoNotMatch"),
                    QStringLiteral("The passwords you typed do not match. Type the new password in both text "
                                   "boxes."))
              : LocalizeText(QStringLiteral("langPasswordCantBeEmpty"),
                             QStringLiteral("The password can`t be empty."));
      ShowMessageDlg(text, mtError, mbOKOnly);
    }
  }
  TfmOKDialog::FormCloseQuery(sender, canClose);
}

QWidget* TfmEnterPasswordDialog::GetDefaultFocusControl() {
  return edPassword;
}

TfmChangePasswordDialog::TfmChangePasswordDialog(bool allowEmpty, QWidget* parent)
    : TfmEnterPasswordDialog(allowEmpty, parent) {
  setObjectName(QStringLiteral("fmChangePasswordDialog"));
  edOldPassword = InsertPasswordField(QStringLiteral("&Old Password"), "edOldPassword");
  // The dialog grows by the height of the added field plus a small gap, so the extra row does not
  // squeeze the others; the width stays fixed.
  resize(width(), height() + edOldPassword->sizeHint().height() + 6);
}

QWidget* TfmChangePasswordDialog::GetDefaultFocusControl() {
  return edOldPassword;
}

void TfmChangePasswordDialog::GetOldPassword(QString& password) const {
  password = edOldPassword->text();
}
