// The database login dialog, offscreen: what it shows and returns for OK, Cancel and a read-only
// user name; and a profile without a stored password connecting to the loopback PostgreSQL test
// server, where the dialog supplies the password and Cancel stops the connection with a message
// naming the database.
#include "ClassManagerScope.h"
#include "DBACommonServices.h"
#include "DBACoreHost.h"
#include "DBACoreStorage.h"
#include "Host.h"
#include "LoginPromptFixture.h"
#include "MetaDatabase.h"
#include "RealConnections.h"
#include "TestDatabases.h"
#include "fruOkCancel.h"
#include "fuLoginDialog.h"
#include "uConnectionOptions.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the login dialog once it is shown modally.
void OnLoginDialog(std::function<void(TfmLoginDialog*)> action) {
  QTimer::singleShot(0, [action = std::move(action)] {
    auto* dialog = qobject_cast<TfmLoginDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no login dialog";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    action(dialog);
  });
}

void SaveGrab(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

}  // namespace

TEST(LoginDialog, OkReturnsWhatWasTypedAndCancelChangesNothing) {
  // A given user name: the password edit has the focus; OK hands back both.
  OnLoginDialog([](TfmLoginDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Database Login");
    EXPECT_EQ(dialog->GetDatabaseNameText(), "sales");
    EXPECT_EQ(dialog->UserNameEdit()->text(), "dba");
    EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->focusWidget(), dialog->PasswordEdit());
    EXPECT_FALSE(dialog->GetButtonsFrame()->GetHelpButton()->isVisible());
    QTest::keyClicks(dialog->UserNameEdit(), "2");
    QTest::keyClicks(dialog->PasswordEdit(), "pa ss");
    EXPECT_NE(dialog->PasswordEdit()->displayText(), "pa ss");
    SaveGrab(dialog, "login_dialog");
    // Not cramped: both edits are wide enough for a long password and every control is inside.
    EXPECT_GE(dialog->PasswordEdit()->width(), 150);
    EXPECT_GE(dialog->height(), dialog->sizeHint().height());
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  QString user = "dba", password = "old";
  EXPECT_TRUE(ShowLoginDialog("sales", user, password));
  EXPECT_EQ(user, "dba2");
  EXPECT_EQ(password, "pa ss");

  // An empty user name takes the focus; Cancel leaves both values as they were.
  OnLoginDialog([](TfmLoginDialog* dialog) {
    EXPECT_EQ(dialog->focusWidget(), dialog->UserNameEdit());
    QTest::keyClicks(dialog->UserNameEdit(), "someone");
    QTest::keyClicks(dialog->PasswordEdit(), "typed");
    dialog->GetButtonsFrame()->GetCancelButton()->click();
  });
  user.clear();
  password = "kept";
  EXPECT_FALSE(ShowLoginDialog("sales", user, password));
  EXPECT_TRUE(user.isEmpty());
  EXPECT_EQ(password, "kept");

  // A read-only user name cannot be changed and comes back as it was.
  OnLoginDialog([](TfmLoginDialog* dialog) {
    EXPECT_FALSE(dialog->UserNameEdit()->isEnabled());
    EXPECT_EQ(dialog->focusWidget(), dialog->PasswordEdit());
    QTest::keyClicks(dialog->PasswordEdit(), "pw");
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  user = "fixed";
  EXPECT_TRUE(ShowLoginDialogEx("sales", user, password, true));
  EXPECT_EQ(user, "fixed");
  EXPECT_EQ(password, "pw");
}

TEST(LoginDialog, ALongDatabaseNameIsCutAtThePanelEdge) {
  TfmLoginDialog dialog;
  dialog.AfterConstruction();
  const QString name = QString(200, u'n') + QStringLiteral("_end");
  dialog.SetDatabaseName(name);
  dialog.show();
  EXPECT_EQ(dialog.GetDatabaseNameText(), name);
  EXPECT_NE(dialog.DatabaseNameLabel()->text(), name);
  EXPECT_LE(dialog.DatabaseNameLabel()->geometry().right(), dialog.width());
  EXPECT_EQ(dialog.width(), dialog.minimumWidth());
}

class LoginPromptTest : public LoginPromptFixture {
 protected:
  // A profile of the test database that keeps no password and asks for the login.
  TDBAProfile* NewProfile() {
    TDBAProfile* profile = Storage.AddProfile();
    SetPostgreSQLTestOptions(profile->GetConnectionOptions());
    profile->GetConnectionOptions()->SetPassword(QString());
    profile->SetDatabaseName(PgTestDatabase());
    profile->RegisterDatabase();
    profile->SetLoginPrompt(true);
    return profile;
  }

  ScopedClassManager Manager{"pgsql"};
  TDBAProcessServices Services;
  TMetaStorage Storage;
};

TEST_F(LoginPromptTest, TheDialogSuppliesAPasswordThatWasNotStored) {
  TDBAProfile* profile = NewProfile();
  ASSERT_TRUE(profile->GetLoginPrompt());
  OnLoginDialog([](TfmLoginDialog* dialog) {
    EXPECT_EQ(dialog->GetDatabaseNameText(), PgTestDatabase());
    EXPECT_EQ(dialog->UserNameEdit()->text(), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    QTest::keyClicks(dialog->PasswordEdit(), qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  ASSERT_NO_THROW(profile->GetDatabase()->Connect());
  EXPECT_TRUE(profile->GetDatabase()->GetConnected());
  // The typed password served this connection only: the profile still keeps none.
  EXPECT_TRUE(profile->GetPassword().isEmpty());
  profile->GetDatabase()->Disconnect();
}

TEST_F(LoginPromptTest, CancelStopsTheConnectionWithAMessageNamingTheDatabase) {
  TDBAProfile* profile = NewProfile();
  OnLoginDialog([](TfmLoginDialog* dialog) {
    QTest::keyClicks(dialog->PasswordEdit(), "not sent");
    dialog->GetButtonsFrame()->GetCancelButton()->click();
  });
  try {
    profile->GetDatabase()->Connect();
    ADD_FAILURE() << "a cancelled login connected";
  } catch (const ELoginCancelled& error) {
    EXPECT_EQ(error.Message(),
              QStringLiteral("The login to database '%1' was cancelled; the connection was not opened")
                  .arg(PgTestDatabase()));
    EXPECT_FALSE(error.Message().contains("not sent"));
  }
  EXPECT_FALSE(profile->GetDatabase()->GetConnected());
}

TEST_F(LoginPromptTest, ASecondaryConnectionCarriesTheAnswerAndDoesNotAskAgain) {
  TDBAProfile* profile = NewProfile();
  int asked = 0;
  SetLoginDialogHook([&asked](const QString&, QString&, QString& password) {
    ++asked;
    password = qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD");
    return true;
  });
  profile->GetDatabase()->Connect();
  ASSERT_EQ(asked, 1);
  TOwned<TEngConnection> clone = profile->GetDatabase()->GetHost()->GetConnection()->Clone();
  clone->Connect();
  EXPECT_TRUE(clone->GetConnected());
  EXPECT_EQ(asked, 1);
  clone->Disconnect();
  profile->GetDatabase()->Disconnect();
}
