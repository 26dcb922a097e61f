/*
 * Fills and sends the e-mail that reports a synchronization run, and moves its send mode and
 * settings to and from a storage node. The sender starts with the default subject and a body
 * template, which reading a node may replace. The template keeps its placeholders until sending,
 * when a temporary hook on the sender expands them with the product values and the run's result.
 * SetProduct therefore has to come before Send, or the product placeholders become empty text.
 */
#include "EmailNotification.h"

#include "Logger.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uStorer.h"

namespace {

// Same strings as sProjectEmailSending and sProjectEmailSettings of the project file; both places
// must change together.
const QString kEmailSending = QStringLiteral("email_sending");
const QString kEmailSettings = QStringLiteral("email_settings");

}  // namespace

QString DefaultEmailSubject() {
  return QStringLiteral("Pellacor result");
}

// The placeholders must match those in ExpandEmailBody, and the result has to read on after
// "completed", as in "has been completed with errors."
QString DefaultEmailBody() {
  return QStringLiteral(
      "This is an automatic notification sent by %product_name%.\r\n\r\n\r\n"
      "The data synchronization task ran on %operation_date% has been completed %operation_result%.\r\n"
      "See the attached log file for more info.\r\n\r\n"
      "To disable such notifications, uncheck the appropriate option at the last step of the wizard.\r\n\r\n"
      "Sincerely yours,\r\n"
      "%product_name% version %product_version%.");
}

QString EmailBodyHintText() {
  return LocalizeText(
      QStringLiteral("langTemplateForEmailBodyTextPellacor"),
      QStringLiteral("You can use <b>%product_name%</b>, <b>%product_version%</b>, "
                     "<b>%operation_date%</b> and <b>%operation_result%</b> tags in the body text."));
}

QString OperationResultText(bool success) {
  return success ? LocalizeText(QStringLiteral("langStatusSuccess"), QStringLiteral("successfully"))
                 : LocalizeText(QStringLiteral("langStatusError"), QStringLiteral("with errors"));
}

QString ExpandEmailBody(const QString& bodyTemplate, const QString& productName,
                        const QString& productVersion, const QDateTime& operationDate, bool success) {
  QString text = bodyTemplate;
  const std::pair<QString, QString> values[] = {
      {QStringLiteral("%product_name%"), productName},
      {QStringLiteral("%product_version%"), productVersion},
      {QStringLiteral("%operation_date%"), LogDateTimeText(operationDate)},
      {QStringLiteral("%operation_result%"), OperationResultText(success)}};
  // Each pass works on the text left by the one before, so a placeholder inside an inserted value
  // is expanded too if its turn comes later.
  for (const auto& [placeholder, value] : values) text.replace(placeholder, value, Qt::CaseInsensitive);
  return text;
}

std::unique_ptr<TSMTPEmail> NewNotificationEmail() {
  auto email = std::make_unique<TSMTPEmail>();
  email->Subject = DefaultEmailSubject();
  email->SetBody(StringProcsDetail::TextToLines(DefaultEmailBody()));
  return email;
}

TEmailNotification::TEmailNotification() : FEmail(NewNotificationEmail()) {}

TEmailNotification::~TEmailNotification() = default;

void TEmailNotification::SetProduct(const QString& productName, const QString& productVersion) {
  FProductName = productName;
  FProductVersion = productVersion;
}

void TEmailNotification::ReadFrom(const TStorageItem* options) {
  if (!options) return;
  FSendMode = options->GetProperties()->GetInt(kEmailSending, TSMTPEmail::smNever);
  if (const TStorageItem* settings = options->FindChild(kEmailSettings)) FEmail->LoadFrom(settings);
}

void TEmailNotification::WriteTo(TStorageItem* options) const {
  options->GetProperties()->SetInt(kEmailSending, FSendMode);
  // With mode 0 an "email_settings" child already in the node stays as it is.
  if (FSendMode == TSMTPEmail::smNever) return;
  TStorageItem* settings = options->FindChild(kEmailSettings);
  if (settings)
    settings->Clear();
  else
    settings = options->AddChild(kEmailSettings);
  FEmail->SaveTo(settings);
}

TSMTPEmail::TSendOutcome TEmailNotification::Send(bool runSucceeded, const QString& logFileName) {
  // The date is taken when the sender calls the hook, not when the run ended.
  FEmail->OnPrepareBody = [this, runSucceeded](const QString& bodyText) {
    return ExpandEmailBody(bodyText, FProductName, FProductVersion, QDateTime::currentDateTime(),
                           runSucceeded);
  };
  const TSMTPEmail::TSendOutcome outcome = FEmail->Send(FSendMode, runSucceeded, logFileName);
  // The hook holds this object and one run's result, so it must not outlive the call: GetEmail
  // hands out the same sender.
  FEmail->OnPrepareBody = nullptr;
  return outcome;
}
