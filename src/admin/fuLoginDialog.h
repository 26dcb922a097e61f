#pragma once
// The dialog that asks for a user name and a password when a database connection with the login
// prompt on is about to connect (a profile that keeps no password). InstallLoginDialog plugs it into
// the database layer's login hooks (DBACoreHost.h) and the SQL wait cursor hook; the common data
// module does so at start-up.
//
// Contract: ShowLoginDialog answers True only for OK, and only then changes the user name and the
// password; the dialog is freed in every case. With the read-only flag (ShowLoginDialogEx) the
// user name is shown but cannot be edited.
//
// Threads: the GUI thread. Secrets: the password edit hides what is typed and offers neither
// context menu nor input completion; the password is handed to the caller and kept nowhere else.
//
//   QString user = "app", password;
//   if (!ShowLoginDialog("sales", user, password)) return;  // cancelled

#include "fuOKDialog.h"

class QLabel;
class QLineEdit;

class TfmLoginDialog : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Database Login")
  Q_CLASSINFO("DefaultCaptionKey", "langDatabaseLogin")
 public:
  explicit TfmLoginDialog(QWidget* owner = nullptr);
  ~TfmLoginDialog() override;

  // The database name in the label above the edits; a name wider than the panel is cut at its edge.
  void SetDatabaseName(const QString& name);
  QString GetDatabaseNameText() const;
  // With an empty user name the user-name edit takes the focus, else the password edit.
  QWidget* GetDefaultFocusControl() override;
  void FormShow(QObject* sender) override;

  QLabel* DatabaseNameLabel() const { return DatabaseName; }
  QLineEdit* UserNameEdit() const { return UserName; }
  QLineEdit* PasswordEdit() const { return Password; }

 private:
  void FitDatabaseName();

  QWidget* pnlLogo;
  QLabel* imLogo;
  QWidget* imgBand;
  QWidget* Panel;
  QLabel* DatabaseName;
  QLabel* Label1;
  QLineEdit* UserName;
  QLabel* Label2;
  QLineEdit* Password;
  QString FDatabaseName;
};

// Asks for the login of the database; True on OK, which sets the user name and the password.
bool ShowLoginDialog(const QString& databaseName, QString& userName, QString& password);
// The same; with userNameReadOnly the user name cannot be changed.
bool ShowLoginDialogEx(const QString& databaseName, QString& userName, QString& password,
                       bool userNameReadOnly);
// Sets the application's cursor: Qt::ArrowCursor drops any cursor set before, any other shape
// replaces it.
void SetScreenCursor(int cursor);

// Installs the dialog as the database layer's login hooks where none is set yet, and the SQL wait
// cursor hook.
void InstallLoginDialog();
