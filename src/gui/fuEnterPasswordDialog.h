#pragma once
// Dialogs that take a new password typed twice (TfmEnterPasswordDialog) and, to change one, the
// old password first (TfmChangePasswordDialog). Every field hides what is typed; a mismatch or an
// empty password (unless allowed) keeps the dialog open with an error message that never shows the
// passwords.

#include "fuOKDialog.h"

class QGridLayout;
class QLabel;
class QLineEdit;

class TfmEnterPasswordDialog : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Password")
  Q_CLASSINFO("DefaultCaptionKey", "langPassword")
 public:
  explicit TfmEnterPasswordDialog(bool allowEmpty, QWidget* parent = nullptr);
  ~TfmEnterPasswordDialog() override;

  void GetPassword(QString& password) const;
  // The old password; none here.
  virtual void GetOldPassword(QString& password) const;
  // Both new passwords are equal, and not empty unless empty ones are allowed.
  bool IsValid() const;
  // Closing with OK needs valid passwords: otherwise an error message says what is wrong and the
  // dialog stays open. Then the base hook.
  void FormCloseQuery(QObject* sender, bool& canClose) override;
  QWidget* GetDefaultFocusControl() override;

  QLineEdit* PasswordEdit() const { return edPassword; }
  QLineEdit* ConfirmPasswordEdit() const { return edConfirmPassword; }

 protected:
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
  QWidget* GetDefaultFocusControl() override;
  QLineEdit* OldPasswordEdit() const { return edOldPassword; }

 private:
  QLineEdit* edOldPassword;
};
