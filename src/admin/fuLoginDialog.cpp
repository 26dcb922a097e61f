/*
 * Builds the dialog that asks for a database login and connects it to the database layer.
 * ShowLoginDialog and ShowLoginDialogEx both go through RunLoginDialog, which fills a dialog, runs
 * it and copies the edits back after OK. InstallLoginDialog registers the two as hooks, together
 * with a function that switches the wait cursor. The full database name is kept apart from the
 * label, which shows it cut to the fixed width of the dialog.
 */
#include "fuLoginDialog.h"

#include "DBACoreHost.h"
#include "DBAScriptProcessor.h"
#include "uVCLUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The logo, the window and the cut of the database name all rely on this one width, so they stay
// in step when it changes.
constexpr int kDialogWidth = 340;
constexpr int kLogoHeight = 60;

// The logo band: the program's colours, the wizard picture of the resources at the left and the
// dialog's caption beside it.
QPixmap LogoPicture(const QString& caption, const QFont& font) {
  QPixmap picture(kDialogWidth, kLogoHeight);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, kDialogWidth, 0);
  gradient.setColorAt(0, QColor(0x2B, 0x57, 0x97));
  gradient.setColorAt(1, QColor(0xC4, 0xE8, 0xFA));
  // A new pixmap has undefined content, so the gradient has to cover all of it before anything
  // else is drawn.
  painter.fillRect(picture.rect(), gradient);
  int textLeft = 16;
  QPixmap wizard;
  // The picture is optional. It is scaled to 60 - 12 = 48 pixels and drawn at 6, which leaves 6
  // above and below. If it comes out 48 wide, the caption starts at 10 + 48 + 12 = 70; without it,
  // at 16.
  if (LoadPictureFromResource(wizard, QStringLiteral("WIZARD_IMAGE")) && !wizard.isNull()) {
    const QPixmap icon = wizard.scaledToHeight(kLogoHeight - 12, Qt::SmoothTransformation);
    painter.drawPixmap(10, 6, icon);
    textLeft = 10 + icon.width() + 12;
  }
  QFont bold = font;
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  painter.setFont(bold);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect().adjusted(textLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
  return picture;
}

bool RunLoginDialog(const QString& databaseName, QString& userName, QString& password, bool readOnly) {
  TfmLoginDialog dialog(QApplication::activeWindow());
  dialog.AfterConstruction();
  dialog.SetDatabaseName(databaseName);
  dialog.UserNameEdit()->setText(userName);
  // Disabling the edit also makes GetDefaultFocusControl choose the password, even when the user
  // name is empty.
  dialog.UserNameEdit()->setEnabled(!readOnly);
  if (!dialog.Execute()) return false;
  // A read-only name is not copied back, so the caller's string stays exactly as it was passed.
  if (!readOnly) userName = dialog.UserNameEdit()->text();
  password = dialog.PasswordEdit()->text();
  return true;
}

// Busy calls are not counted: after two calls with true, a single false already brings the normal
// cursor back.
void SQLWaitCursor(bool busy) {
  SetScreenCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

}  // namespace

TfmLoginDialog::TfmLoginDialog(QWidget* owner) : TfmOKDialog(owner) {
  setObjectName(QStringLiteral("fmLoginDialog"));
  QWidget* client = GetClientArea();

  pnlLogo = new QWidget(client);
  pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
  imLogo = new QLabel(pnlLogo);
  imLogo->setObjectName(QStringLiteral("imLogo"));
  // The band is painted once, with the caption taken from the class information, so a later change
  // of the window title does not alter it.
  imLogo->setPixmap(LogoPicture(GetFormClassDefaultCaption(&staticMetaObject), font()));
  imLogo->setFixedHeight(kLogoHeight);
  imgBand = new QWidget(pnlLogo);
  imgBand->setObjectName(QStringLiteral("imgBand"));
  imgBand->setFixedHeight(3);
  // A plain child widget paints no background by itself; without this the band's colour would not
  // show.
  imgBand->setAutoFillBackground(true);
  QPalette band = imgBand->palette();
  band.setColor(QPalette::Window, QColor(0x2B, 0x57, 0x97));
  imgBand->setPalette(band);
  auto* logoLayout = new QVBoxLayout(pnlLogo);
  logoLayout->setContentsMargins(0, 0, 0, 0);
  logoLayout->setSpacing(0);
  logoLayout->addWidget(imLogo);
  logoLayout->addWidget(imgBand);

  Panel = new QWidget(client);
  Panel->setObjectName(QStringLiteral("Panel"));
  DatabaseName = new QLabel(Panel);
  DatabaseName->setObjectName(QStringLiteral("DatabaseName"));
  QFont bold = DatabaseName->font();
  bold.setBold(true);
  DatabaseName->setFont(bold);
  Label1 = new QLabel(QStringLiteral("&User Name:"), Panel);
  Label1->setObjectName(QStringLiteral("Label1"));
  UserName = new QLineEdit(Panel);
  UserName->setObjectName(QStringLiteral("UserName"));
  Label1->setBuddy(UserName);
  Label2 = new QLabel(QStringLiteral("&Password:"), Panel);
  Label2->setObjectName(QStringLiteral("Label2"));
  Password = new QLineEdit(Panel);
  Password->setObjectName(QStringLiteral("Password"));
  Password->setEchoMode(QLineEdit::Password);
  // Nothing typed here may reach the clipboard or be completed from earlier input.
  Password->setContextMenuPolicy(Qt::NoContextMenu);
  // These hints ask an input method, such as an on-screen keyboard, neither to predict nor to
  // store what is typed.
  Password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  Label2->setBuddy(Password);

  auto* fields = new QGridLayout(Panel);
  fields->setContentsMargins(12, 10, 12, 6);
  fields->setHorizontalSpacing(10);
  fields->setVerticalSpacing(8);
  fields->addWidget(DatabaseName, 0, 0, 1, 2);
  fields->addWidget(Label1, 1, 0);
  fields->addWidget(UserName, 1, 1);
  fields->addWidget(Label2, 2, 0);
  fields->addWidget(Password, 2, 1);
  fields->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlLogo);
  layout->addWidget(Panel);
  layout->addStretch();

  HideHelpButton();
  ShowButtonsBevel(true);
  setFixedWidth(kDialogWidth);
  resize(kDialogWidth, sizeHint().height());
}

TfmLoginDialog::~TfmLoginDialog() = default;

// The tool tip carries the whole name, so a name cut in the label can still be read.
void TfmLoginDialog::SetDatabaseName(const QString& name) {
  FDatabaseName = name;
  DatabaseName->setToolTip(name);
  FitDatabaseName();
}

// Returns the whole name, not the label's text, which may end in an ellipsis.
QString TfmLoginDialog::GetDatabaseNameText() const {
  return FDatabaseName;
}

// Starts from the stored name each time, so repeated calls do not shorten the text further.
void TfmLoginDialog::FitDatabaseName() {
  // A long name is cut at the panel's edge (5 pixels short of it) rather than widening the dialog.
  const QMargins margins = Panel->layout()->contentsMargins();
  // With the margins set in the constructor this is 340 - 12 - 12 - 5 = 311 pixels.
  const int available = kDialogWidth - margins.left() - margins.right() - 5;
  DatabaseName->setText(
      QFontMetrics(DatabaseName->font()).elidedText(FDatabaseName, Qt::ElideRight, available));
}

QWidget* TfmLoginDialog::GetDefaultFocusControl() {
  return UserName->isEnabled() && UserName->text().isEmpty() ? static_cast<QWidget*>(UserName) : Password;
}

void TfmLoginDialog::FormShow(QObject* sender) {
  TfmOKDialog::FormShow(sender);
  // The name is measured again because the label's font may have changed since it was set.
  FitDatabaseName();
}

bool ShowLoginDialog(const QString& databaseName, QString& userName, QString& password) {
  return RunLoginDialog(databaseName, userName, password, false);
}

bool ShowLoginDialogEx(const QString& databaseName, QString& userName, QString& password,
                       bool userNameReadOnly) {
  return RunLoginDialog(databaseName, userName, password, userNameReadOnly);
}

// Qt keeps override cursors on a stack. The loop empties it, including cursors pushed by other
// code, so at most one override is left afterwards.
void SetScreenCursor(int cursor) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (cursor != Qt::ArrowCursor)
    QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
}

// A login hook that is already set is kept, so a program can install its own beforehand; the wait
// cursor hook is replaced in any case. A second call changes nothing more.
void InstallLoginDialog() {
  if (!GetLoginDialogHook()) SetLoginDialogHook(&ShowLoginDialog);
  if (!GetLoginDialogExHook()) SetLoginDialogExHook(&ShowLoginDialogEx);
  SetSQLWaitCursorHook(&SQLWaitCursor);
}
