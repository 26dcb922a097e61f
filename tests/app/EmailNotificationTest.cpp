/*
 * Checks how the result of a run becomes an e-mail, from the pure text functions, through saving
 * the settings in an XML options node, to sends over a local SMTP sink. The text tests need no
 * network. The settings test serializes to XML text and parses it again, so number and password
 * conversions take part. The send tests share a fixture whose sink must be started before its port
 * is copied into the sender, and each of them picks its own send mode.
 */
#include "EmailNotification.h"
#include "Logger.h"
#include "SmtpSink.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(EmailNotificationText, ExpandsEveryPlaceholderIgnoringCase) {
  const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7));
  // The date is formatted by the same function the body uses, so the expectation doesn't depend on
  // the date format.
  const QString dateText = LogDateTimeText(date);
  const QString expanded = ExpandEmailBody(DefaultEmailBody(), "Pellacor", "1.2.3.4", date, true);
  EXPECT_EQ(expanded,
            QStringLiteral("This is an automatic notification sent by Pellacor.\r\n\r\n\r\n"
                           "The data synchronization task ran on ") +
                dateText +
                QStringLiteral(" has been completed successfully.\r\n"
                               "See the attached log file for more info.\r\n\r\n"
                               "To disable such notifications, uncheck the appropriate option at the last "
                               "step of the wizard.\r\n\r\n"
                               "Sincerely yours,\r\nPellacor version 1.2.3.4."));
  // Passing false turns the result into "with errors". The product name appears in two letter
  // cases and both are replaced, while a name the expander doesn't know stays in the text, percent
  // signs included.
  EXPECT_EQ(
      ExpandEmailBody("%PRODUCT_NAME% %Operation_Result% %product_name% %unknown%", "P", "v", date, false),
      QStringLiteral("P with errors P %unknown%"));
  EXPECT_EQ(ExpandEmailBody("no placeholders", "P", "v", date, true), QStringLiteral("no placeholders"));
}

TEST(EmailNotificationText, NewEmailCarriesTheDefaultSubjectAndTemplate) {
  const auto email = NewNotificationEmail();
  EXPECT_EQ(email->Subject, QStringLiteral("Pellacor result"));
  // Body is a list of lines, so it is joined with CRLF before it can equal the single template
  // string.
  EXPECT_EQ(email->Body.join(QStringLiteral("\r\n")), DefaultEmailBody());
  EXPECT_EQ(email->Host, QStringLiteral("SMTP server"));
  EXPECT_EQ(email->Port, 25);
}

// The options node of a project file, written and read back through XML.
TEST(EmailNotificationSettings, RoundTripThroughTheOptionsNode) {
  TEmailNotification notification;
  notification.SetSendMode(TSMTPEmail::smOnlyOnErrors);
  TSMTPEmail* email = notification.GetEmail();
  email->ToAddresses = QStringLiteral("ops@example.test");
  email->Host = QStringLiteral("smtp.example.test");
  email->Port = 465;
  email->UseSSL = true;
  email->Password = QStringLiteral("s3cret");

  TStorageItem options(QStringLiteral("options"));
  options.GetProperties()->Add(QStringLiteral("write_sync_into_database"), QStringLiteral("true"));
  notification.WriteTo(&options);
  notification.WriteTo(&options);  // a second write replaces, it does not add
  ASSERT_NE(options.FindChild("email_settings"), nullptr);
  EXPECT_EQ(options.GetChildCount(), 1);
  EXPECT_EQ(options.GetProperties()->GetValue("email_sending"), QStringLiteral("2"));

  TXMLStoringVisitor visitor;
  options.Accept(&visitor);
  const QString xml = visitor.GetText();
  // The password must not appear as typed, yet the load below has to return it, so the stored form
  // must be reversible and cannot be a hash.
  EXPECT_FALSE(xml.contains(QStringLiteral("s3cret")));
  EXPECT_FALSE(xml.contains(QStringLiteral("verify_certificate")));  // the default keeps the old form
  TXMLRestorer restorer;
  restorer.LoadFromText(xml);
  TEmailNotification loaded;
  loaded.ReadFrom(restorer.Root());
  EXPECT_EQ(loaded.GetSendMode(), TSMTPEmail::smOnlyOnErrors);
  EXPECT_EQ(loaded.GetEmail()->ToAddresses, email->ToAddresses);
  EXPECT_EQ(loaded.GetEmail()->Port, 465);
  EXPECT_TRUE(loaded.GetEmail()->UseSSL);
  EXPECT_TRUE(loaded.GetEmail()->VerifyCertificate);
  EXPECT_EQ(loaded.GetEmail()->Password, QStringLiteral("s3cret"));
  EXPECT_EQ(loaded.GetEmail()->Body, email->Body);

  // Mode 0 writes no settings; a node without them keeps the sender's; a missing port reads 0.
  TEmailNotification none;
  TStorageItem bare(QStringLiteral("options"));
  none.WriteTo(&bare);
  EXPECT_EQ(bare.FindChild("email_settings"), nullptr);
  none.ReadFrom(&bare);
  EXPECT_EQ(none.GetEmail()->Subject, DefaultEmailSubject());
  TXMLRestorer old;
  old.LoadFromText(QStringLiteral("<options email_sending=\"1\"><email_settings host=\"h\"/></options>"));
  none.ReadFrom(old.Root());
  EXPECT_EQ(none.GetSendMode(), TSMTPEmail::smAlways);
  EXPECT_EQ(none.GetEmail()->Port, 0);
  // An absent verify_certificate reads as true, which matches the writer leaving the attribute out
  // for that value.
  EXPECT_TRUE(none.GetEmail()->VerifyCertificate);
}

class EmailNotificationSend : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without a
    // folder or a listening sink.
    ASSERT_TRUE(FTemp.isValid());
    ASSERT_TRUE(FSink.Start());
    FLog = FTemp.filePath(QStringLiteral("run.log"));
    // The file object is local, so its destructor flushes and closes the log before a test
    // attaches it.
    QFile log(FLog);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("Data comparison started at today.\r\nData comparison completed at today with 1 errors.\r\n");
    TSMTPEmail* email = FNotification.GetEmail();
    email->FromAddress = QStringLiteral("runner@example.test");
    email->ToAddresses = QStringLiteral("ops@example.test");
    // The placeholder lets a test see whether subjects are expanded as bodies are.
    email->Subject = QStringLiteral("Run %operation_result%");
    email->Host = QStringLiteral("127.0.0.1");
    email->Port = FSink.Port();
    email->UseAuthentication = false;
    email->Password = QStringLiteral("s3cret");
    email->SetTimeoutSeconds(10);
    FNotification.SetProduct(QStringLiteral("Pellacor"), QStringLiteral("0.1.0.0"));
  }

  QTemporaryDir FTemp;
  TSmtpSink FSink;
  QString FLog;
  TEmailNotification FNotification;
};

TEST_F(EmailNotificationSend, OnlyOnErrorsSendsTheLogOfAFailedRun) {
  FNotification.SetSendMode(TSMTPEmail::smOnlyOnErrors);
  // The first argument tells whether the run succeeded: true is skipped in this mode, false below
  // is sent.
  EXPECT_EQ(FNotification.Send(true, FLog), TSMTPEmail::TSendOutcome::Skipped);
  EXPECT_TRUE(FSink.Messages().empty());

  ASSERT_EQ(FNotification.Send(false, FLog), TSMTPEmail::TSendOutcome::Sent)
      << FNotification.GetLastError().toStdString();
  const auto messages = FSink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Header("Subject"), QStringLiteral("Run %operation_result%"));  // sent as stored
  const QString body = messages[0].BodyText();
  EXPECT_TRUE(body.contains(QStringLiteral("has been completed with errors."))) << body.toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral("Pellacor version 0.1.0.0."))) << body.toStdString();
  QFile log(FLog);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The attachment carries the bare file name without its folder, and its bytes must equal the log
  // exactly, CRLF included.
  EXPECT_EQ(messages[0].Attachment(QStringLiteral("run.log")), log.readAll());
  // The stored template is left as it was.
  EXPECT_EQ(FNotification.GetEmail()->Body.join(QStringLiteral("\r\n")), DefaultEmailBody());
}

TEST_F(EmailNotificationSend, AFailedSendIsReportedWithoutThePassword) {
  FNotification.SetSendMode(TSMTPEmail::smAlways);
  // This file is never created, so building the attachment has to fail. Mode smAlways ensures that
  // a successful run still tries to send.
  const QString missing = FTemp.filePath(QStringLiteral("missing.log"));
  EXPECT_EQ(FNotification.Send(true, missing), TSMTPEmail::TSendOutcome::Failed);
  EXPECT_TRUE(FNotification.GetLastError().contains(missing)) << FNotification.GetLastError().toStdString();
  EXPECT_FALSE(FNotification.GetLastError().contains(QStringLiteral("s3cret")));
  // A log that can't be read stops the whole message; it isn't delivered without its attachment.
  EXPECT_TRUE(FSink.Messages().empty());
}

}  // namespace
