#pragma once
// Dialogs that take a new password typed twice (TfmEnterPasswordDialog) and, to change one, the
// old password first (TfmChangePasswordDialog). Every field hides what is typed; a mismatch or an
// empty password (unless allowed) keeps the dialog open with an error message that never shows the
// passwords.

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;

class TfmEnterPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TfmEnterPasswordDialog(bool allowEmpty, QWidget* parent = nullptr);
  ~TfmEnterPasswordDialog() override;

  void GetPassword(QString& password) const;
  // The old password; none here.
  virtual void GetOldPassword(QString& password) const;
  // Both new passwords are equal, and not empty unless empty ones are allowed.
  bool IsValid() const;
  // The localized "Password".
  static QString GetDefaultCaption();

  QLineEdit* PasswordEdit() const { return edPassword; }
  QLineEdit* ConfirmPasswordEdit() const { return edConfirmPassword; }

 protected:
  // Closing with OK asks IsValid first.
  void done(int result) override;
  // Adds a masked field with its label at the top of the fields.
  QLineEdit* InsertPasswordField(const QString& caption, const char* name);

 private:
  QLineEdit* MakePasswordEdit(const char* name);

  QLabel* imgPass;
  QGridLayout* FFields;
  QLineEdit* edPassword;
  QLineEdit* edConfirmPassword;
  bool FAllowEmpty;
};

class TfmChangePasswordDialog : public TfmEnterPasswordDialog {
  Q_OBJECT
 public:
  explicit TfmChangePasswordDialog(bool allowEmpty, QWidget* parent = nullptr);
  void GetOldPassword(QString& password) const override;
  QLineEdit* OldPasswordEdit() const { return edOldPassword; }

 private:
  QLineEdit* edOldPassword;
};
