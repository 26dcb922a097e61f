// The synchronization options page and its e-mail frames, offscreen: the enabling rules of every
// control, the send modes, the logging and e-mail settings kept between runs, the scripts dialog
// and the e-mail settings dialog (OK and Cancel), the password that never reaches a control, and
// the test e-mail against a loopback SMTP server, which keeps the sender's rule that a login never
// travels without TLS.
#include "EmailNotification.h"
#include "PromptService.h"
#include "SmtpSink.h"
#include "../../gui/GuiTestSupport.h"
#include "fruDataComparerOptions.h"
#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "fruSMTPEmail.h"
#include "fruScriptSuite.h"
#include "fruSendEmailOptions.h"
#include "fruTextEditorImp.h"
#include "fuCoreDialog.h"
#include "fruCoreSingleList.h"
#include "fuReorderItems.h"
#include "uDataComparisonPair.h"
#include "uStorer.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Builds a page with a default-constructed editor factory. The pair list is passed on as given and
// stays with the caller; it is null in the tests that do not touch the table order.
std::unique_ptr<TfrmDataComparerOptions> MakePage(TDataComparisonPairList* pairs = nullptr) {
  return std::unique_ptr<TfrmDataComparerOptions>(
      CreateFrame<TfrmDataComparerOptions>(nullptr, GetNullLocalizer(), TSQLEditorFactory(), pairs));
}

}  // namespace

TEST(SynchronizationOptionsPage, ANewPageStartsWithAutomaticOrderAndEverythingOff) {
  auto page = MakePage();
  EXPECT_TRUE(page->IsAutomaticReorder());
  EXPECT_FALSE(page->buReorder->isEnabled());
  EXPECT_FALSE(page->IsSyncIntoDatabase());
  EXPECT_FALSE(page->IsSaveScript());
  EXPECT_FALSE(page->IsLoggingEnabled());
  EXPECT_FALSE(page->frmTargetScriptFileName->IsEnabled());
  EXPECT_FALSE(page->frmLogFileName->IsEnabled());
  // The e-mail controls are off here because logging is off, not because of their own box: the
  // next test turns them on through logging alone.
  TfrmSendEmailOptions* email = page->GetSendEmailFrame();
  EXPECT_FALSE(email->chSendEmail->isEnabled());
  EXPECT_FALSE(email->rbAlways->isEnabled());
  EXPECT_FALSE(email->buEmailSettings->isEnabled());
  EXPECT_TRUE(page->frmScriptsTitle->IsCustomizeVisible());
  // The two trailing spaces are part of the expected caption.
  EXPECT_EQ(page->frmReorderTitle->GetCaption(), QStringLiteral("Reorder  "));
  EXPECT_EQ(page->GetEmail()->Subject, QStringLiteral("Pellacor result"));
  page->resize(600, 560);
  SaveGrab(page.get(), QStringLiteral("synchronization-options"));
}

// Walks through the switches one at a time and back again, so each check sees the effect of the
// last click on top of the earlier ones. Logging is the outer switch for the e-mail controls, and
// the send box is an inner one for the choice between its modes.
TEST(SynchronizationOptionsPage, EachSwitchEnablesExactlyItsOwnControls) {
  auto page = MakePage();
  TfrmSendEmailOptions* email = page->GetSendEmailFrame();
  // click() behaves like a user's click: it toggles the box and emits clicked, and it does nothing
  // on a disabled button. A control therefore has to be enabled by an earlier step before it is
  // clicked.
  page->chWriteSyncronizationIntoFile->click();
  EXPECT_TRUE(page->frmTargetScriptFileName->IsEnabled());
  EXPECT_FALSE(page->frmLogFileName->IsEnabled());
  page->chWriteSyncronizationIntoFile->click();
  EXPECT_FALSE(page->frmTargetScriptFileName->IsEnabled());

  page->chEnableLogging->click();
  EXPECT_TRUE(page->frmLogFileName->IsEnabled());
  EXPECT_TRUE(email->chSendEmail->isEnabled());
  EXPECT_TRUE(email->rbAlways->isEnabled());
  EXPECT_TRUE(email->buEmailSettings->isEnabled());
  // Without "Send E-mail" its choices stay off.
  email->chSendEmail->click();
  EXPECT_FALSE(email->rbOnlyOnErrors->isEnabled());
  // A cleared box reports 0 whatever choice is selected beneath it.
  EXPECT_EQ(page->GetSendMode(), 0);
  // The box is ticked again first, because the choice below it is disabled until then and would
  // ignore its click.
  email->chSendEmail->click();
  email->rbOnlyOnErrors->click();
  EXPECT_EQ(page->GetSendMode(), 2);
  // The send box is still ticked at this point, so this shows that switching logging off disables
  // the choices regardless of it.
  page->chEnableLogging->click();
  EXPECT_FALSE(page->frmLogFileName->IsEnabled());
  EXPECT_FALSE(email->chSendEmail->isEnabled());
  EXPECT_FALSE(email->rbAlways->isEnabled());
  EXPECT_FALSE(email->rbOnlyOnErrors->isEnabled());
  EXPECT_FALSE(email->buEmailSettings->isEnabled());

  page->cbManualReorder->click();
  EXPECT_FALSE(page->IsAutomaticReorder());
  EXPECT_TRUE(page->buReorder->isEnabled());
  page->cbAutomaticalReorder->click();
  EXPECT_FALSE(page->buReorder->isEnabled());
}

// The mode is put together from two controls: 0 for a cleared box, otherwise the selected choice,
// with 2 for errors only. The two are stored separately, so clearing the box does not lose the
// choice.
TEST(SendEmailOptions, SendModesFollowTheBoxAndTheChoice) {
  TSMTPEmail email;
  auto frame = std::unique_ptr<TfrmSendEmailOptions>(
      CreateFrame<TfrmSendEmailOptions>(nullptr, QStringLiteral("hint"), &email, GetNullLocalizer()));
  // A new frame has its box ticked, and the errors-only choice is not the selected one.
  EXPECT_EQ(frame->GetSendMode(), 1);
  frame->SetSendMode(2);
  EXPECT_EQ(frame->GetSendMode(), 2);
  EXPECT_TRUE(frame->rbOnlyOnErrors->isChecked());
  // Clears the box and leaves the radio buttons alone. That is why the unknown mode 7 further
  // down, which only ticks the box again, yields 2 and not 1.
  frame->SetSendMode(0);
  EXPECT_EQ(frame->GetSendMode(), 0);
  EXPECT_TRUE(frame->rbOnlyOnErrors->isChecked());
  EXPECT_FALSE(frame->buEmailSettings->isEnabled());
  frame->SetSendMode(7);  // checks the box, leaves the choice
  EXPECT_EQ(frame->GetSendMode(), 2);
  // Disabling greys out the controls but does not change what they say, so the mode read back is
  // still 2.
  frame->SetEmailEnabled(false);
  EXPECT_FALSE(frame->rbAlways->isEnabled());
  EXPECT_EQ(frame->GetSendMode(), 2);
}

TEST(SynchronizationOptionsPage, StoredSettingsComeBackAndNoItemResetsOnlyTheSendMode) {
  auto page = MakePage();
  page->SetLoggingEnabled(true);
  page->SetLogFileName(QStringLiteral("/var/log/sync.log"));
  page->SetSendMode(2);
  // The page hands out its own settings object, so the assignments below change the page directly
  // and need no setter call.
  TSMTPEmail* email = page->GetEmail();
  email->Host = QStringLiteral("smtp.example.org");
  email->Port = 587;
  email->ToAddresses = QStringLiteral("dba@example.org");
  email->Password = QStringLiteral("p@ss word");
  email->SetBody({QStringLiteral("line 1"), QStringLiteral("line 2")});
  TStorageItem item(QStringLiteral("LoggingOptions"));
  page->SaveToStorage(&item);
  EXPECT_EQ(item.GetProperties()->GetValue(QStringLiteral("enable_logging")), QStringLiteral("true"));
  EXPECT_EQ(item.GetProperties()->GetValue(QStringLiteral("email_sending")), QStringLiteral("2"));
  // The e-mail settings go into a child item of their own, while the send mode stays a property of
  // the parent.
  const TStorageItem* stored = item.FindChild(QStringLiteral("email_settings"));
  ASSERT_NE(stored, nullptr);
  // The stored text must differ from the password itself. The restored page further down has to
  // return the original, so the stored form must also be reversible.
  EXPECT_NE(stored->GetProperties()->GetValue(QStringLiteral("password")), QStringLiteral("p@ss word"));
  // Saving again replaces the settings rather than adding a second item.
  page->SaveToStorage(&item);
  // A second save that appended its settings would give 2 here.
  EXPECT_EQ(item.GetChildCount(), 1);

  // A second page starts from its defaults, so the values checked below can only come from the
  // stored item.
  auto restored = MakePage();
  restored->LoadFromStorage(&item);
  EXPECT_TRUE(restored->IsLoggingEnabled());
  EXPECT_TRUE(restored->frmLogFileName->IsEnabled());
  EXPECT_TRUE(restored->GetSendEmailFrame()->chSendEmail->isEnabled());
  EXPECT_EQ(restored->GetLogFileName(), QStringLiteral("/var/log/sync.log"));
  EXPECT_EQ(restored->GetSendMode(), 2);
  EXPECT_EQ(restored->GetEmail()->Host, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(restored->GetEmail()->Port, 587);
  EXPECT_EQ(restored->GetEmail()->Password, QStringLiteral("p@ss word"));
  EXPECT_EQ(restored->GetEmail()->Body, (QStringList{QStringLiteral("line 1"), QStringLiteral("line 2")}));
  // After loading, the frame and the page must still share one settings object. With two, edits
  // made in the frame would not reach what the page saves.
  EXPECT_EQ(restored->GetSendEmailFrame()->GetEmail(), restored->GetEmail());

  // A null item sets the send mode to 0 and touches nothing else: logging stays on and the file
  // name stays as loaded a moment ago.
  restored->LoadFromStorage(nullptr);
  EXPECT_EQ(restored->GetSendMode(), 0);
  EXPECT_TRUE(restored->IsLoggingEnabled());
  EXPECT_EQ(restored->GetLogFileName(), QStringLiteral("/var/log/sync.log"));
}

// Each dialog handler is set up before EditScripts is called, because the call opens the dialog
// and the handler is what closes it. The first round cancels after a change, the second confirms.
TEST(SynchronizationOptionsPage, TheScriptsDialogTakesTheTextsOnOkAndKeepsThemOnCancel) {
  auto page = MakePage();
  page->BeforeSyncScript = QStringLiteral("before");
  page->AfterSyncScript = QStringLiteral("after");
  page->BeforeEachTableScript = QStringLiteral("before each");
  page->AfterEachTableScript = QStringLiteral("after each");
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* suite = qobject_cast<TfrmScriptSuite*>(dialog->GetContent());
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->GetScriptCount(), 4);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scripts"));
    // Changes only the dialog's copy; the rejected dialog must leave the page's text as "before".
    suite->SetScriptText(0, QStringLiteral("changed"));
    dialog->reject();
  });
  page->EditScripts();
  EXPECT_EQ(page->BeforeSyncScript, QStringLiteral("before"));

  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* suite = qobject_cast<TfrmScriptSuite*>(dialog->GetContent());
    ASSERT_NE(suite, nullptr);
    // The scripts are addressed by position: 0 is the one before synchronization, 2 the one before
    // each table and 3 the one after each table. Code that uses these indexes depends on that
    // order.
    EXPECT_EQ(suite->GetScriptText(3), QStringLiteral("after each"));
    EXPECT_EQ(suite->GetPageControl()->tabText(2), QStringLiteral("Before processing each table"));
    suite->SetScriptText(0, QStringLiteral("insert into log values (1)"));
    // The placeholder is kept as typed; the dialog does not expand it, as the comparison at the
    // end shows.
    suite->SetScriptText(3, QStringLiteral("delete from %target_table%"));
    SaveGrab(dialog, QStringLiteral("scripts-dialog"));
    dialog->aOkExecute();
  });
  page->EditScripts();
  EXPECT_EQ(page->BeforeSyncScript, QStringLiteral("insert into log values (1)"));
  // Scripts 1 and 2 were not edited, so OK must write them back unchanged rather than empty.
  EXPECT_EQ(page->AfterSyncScript, QStringLiteral("after"));
  EXPECT_EQ(page->BeforeEachTableScript, QStringLiteral("before each"));
  EXPECT_EQ(page->AfterEachTableScript, QStringLiteral("delete from %target_table%"));
}

TEST(SynchronizationOptionsPage, ReorderShowsTheTargetsInListOrder) {
  TDataComparisonPairList pairs(true);
  for (const char* name : {"ORDERS", "CUSTOMERS", "ITEMS"}) {
    auto* pair = pairs.AddNew();
    pair->SetTargetName(QString::fromLatin1(name));
  }
  auto page = MakePage(&pairs);
  // Manual order is chosen first, the state in which the page enables its reorder button.
  page->cbManualReorder->click();
  QStringList shown;
  // The texts are collected before anything is moved, so the list outside records the order in
  // which the dialog opened.
  WhenModal<TfmReorderItems>([&shown](TfmReorderItems* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Reordering"));
    TfrmCoreSingleList* list = dialog->List();
    for (int i = 0; i < list->Count(); ++i) {
      QString text;
      list->GetItemText(i, text);
      shown << text;
    }
    // The last target moved to the top.
    list->Items()->setCurrentItem(list->Items()->topLevelItem(2));
    // Two steps lift the row at index 2 to index 0: ORDERS, CUSTOMERS, ITEMS becomes ORDERS,
    // ITEMS, CUSTOMERS and then ITEMS, ORDERS, CUSTOMERS.
    for (int i = 0; i < 2; ++i) {
      // A disabled QAction ignores trigger(), so the action states are brought up to date before
      // each step.
      list->ActionListUpdate();
      list->MoveItemUpAction()->trigger();
    }
    dialog->aOkExecute();
  });
  page->buReorderClick();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("ORDERS"), QStringLiteral("CUSTOMERS"), QStringLiteral("ITEMS")}));
  ASSERT_EQ(pairs.GetCount(), 3);
  // OK rearranges the caller's pair list itself, with the same three pairs in a new order.
  EXPECT_EQ(pairs.GetItem(0)->GetTargetName(), QStringLiteral("ITEMS"));
  EXPECT_EQ(pairs.GetItem(1)->GetTargetName(), QStringLiteral("ORDERS"));
  ASSERT_EQ(pairs.GetCount(), 3);
}

// The frame has to tell an untouched password box from an edited one: untouched, it saves the
// password it was created with; edited, it saves the new text.
TEST(EmailSettingsFrame, AStoredPasswordNeverReachesTheControlAndIsKeptUntilReplaced) {
  TSMTPEmail email;
  email.SetDefaults();
  email.Password = QStringLiteral("TopSecret!");
  auto frame = std::unique_ptr<TfrmSMTPEmail>(
      CreateFrame<TfrmSMTPEmail>(nullptr, EmailBodyHintText(), &email, GetNullLocalizer()));
  // Checks the control's real text, not what is painted: the echo mode alone would hide the
  // characters but still keep the password in the box.
  EXPECT_FALSE(frame->edPassword->text().contains(QStringLiteral("TopSecret")));
  EXPECT_EQ(frame->edPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(frame->edPort->value(), 25);
  frame->edHost->setText(QStringLiteral("mail.example.org"));
  // Saving goes into a separate object, so the password found in it must have come through the
  // frame.
  TSMTPEmail saved;
  frame->SaveToEmail(&saved);
  EXPECT_EQ(saved.Password, QStringLiteral("TopSecret!"));
  EXPECT_EQ(saved.Host, QStringLiteral("mail.example.org"));
  // Cleared and then filled by insert(), because setText() would reset the line edit's modified
  // flag, and the new text would not look like typing.
  frame->edPassword->clear();
  frame->edPassword->insert(QStringLiteral("NewOne"));  // as typed: marks the box modified
  frame->SaveToEmail(&saved);
  EXPECT_EQ(saved.Password, QStringLiteral("NewOne"));

  // Authentication is on after SetDefaults, so this click turns it off and disables both login
  // fields.
  frame->cbUseAuthentication->click();
  EXPECT_FALSE(frame->edUsername->isEnabled());
  EXPECT_FALSE(frame->edPassword->isEnabled());
  frame->resize(540, 600);
  SaveGrab(frame.get(), QStringLiteral("email-settings"));
}

TEST(EmailSettingsFrame, TheDialogWritesTheSettingsOnlyOnOk) {
  TSMTPEmail email;
  email.SetDefaults();
  auto frame = std::unique_ptr<TfrmSendEmailOptions>(
      CreateFrame<TfrmSendEmailOptions>(nullptr, EmailBodyHintText(), &email, GetNullLocalizer()));
  // The handler closes the dialog that the button call below opens, so it must be in place
  // beforehand.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* settings = qobject_cast<TfrmSMTPEmail*>(dialog->GetContent());
    ASSERT_NE(settings, nullptr);
    settings->edTo->setText(QStringLiteral("cancelled@example.org"));
    dialog->reject();
  });
  frame->buEmailSettingsClick();
  // The default address text is still there after Cancel, although the dialog's field had been
  // changed.
  EXPECT_EQ(email.ToAddresses, QStringLiteral("To"));
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) {
    auto* settings = qobject_cast<TfrmSMTPEmail*>(dialog->GetContent());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("E-mail settings"));
    settings->edTo->setText(QStringLiteral("dba@example.org"));
    // Differs from the default port 25, so the value checked after OK must come from the dialog.
    settings->edPort->setValue(2525);
    dialog->aOkExecute();
  });
  frame->buEmailSettingsClick();
  EXPECT_EQ(email.ToAddresses, QStringLiteral("dba@example.org"));
  EXPECT_EQ(email.Port, 2525);
}

// Sends twice to a local server that knows a login but offers no TLS. With authentication on, the
// send must stop before the login; with it off, the same settings deliver the message.
TEST(EmailSettingsFrame, TheTestEmailFollowsTheSendersTransportRules) {
  TSmtpSink sink;
  sink.SetAuth(QStringLiteral("mailer"), QStringLiteral("secret"));
  ASSERT_TRUE(sink.Start());
  TSMTPEmail email;
  email.SetDefaults();
  email.FromAddress = QStringLiteral("db2pcp@example.org");
  email.ToAddresses = QStringLiteral("dba@example.org");
  email.Host = QStringLiteral("127.0.0.1");
  // Read after Start, once the server is running.
  email.Port = sink.Port();
  email.Username = QStringLiteral("mailer");
  email.Password = QStringLiteral("secret");
  email.SetBody({QStringLiteral("Sent by %PRODUCT_NAME%.")});
  auto frame = std::unique_ptr<TfrmSMTPEmail>(
      CreateFrame<TfrmSMTPEmail>(nullptr, EmailBodyHintText(), &email, GetNullLocalizer()));
  // The frame gets its text expansion from outside. Here the placeholder in the body becomes the
  // product name passed in, which the delivered message is checked for later.
  frame->SetOnExpandText([](const QString& body) {
    return ExpandEmailBody(body, QStringLiteral("Pellacor"), QStringLiteral("1.0"), QDateTime::currentDateTime(), true);
  });
  // Records the prompts so that the test can read them, with no one there to answer a dialog.
  // Declared before the scope that installs it, so it is destroyed after the scope has ended.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);

  // The server offers no TLS: the login is not sent in the clear, the test fails and says why.
  frame->buSendTestEmailClick();
  EXPECT_FALSE(frame->LastTestSucceeded());
  EXPECT_TRUE(sink.Messages().empty());
  // No AUTH command may have arrived in any form. A connection without commands would pass as
  // well; the failed result and the single prompt show that the attempt was made and reported.
  for (const QString& command : sink.Commands()) EXPECT_FALSE(command.startsWith(QStringLiteral("AUTH")));
  ASSERT_EQ(prompts.Asked().size(), 1);
  // The explanation given to the user must not repeat the password, and an empty one would not
  // explain anything.
  EXPECT_FALSE(prompts.Asked().at(0).Dialog.GetContent().contains(QStringLiteral("secret")));
  EXPECT_FALSE(prompts.Asked().at(0).Dialog.GetContent().isEmpty());

  // Without a login the message goes out, its body expanded, with no attachment.
  prompts.ClearAsked();
  // Turns authentication off in the frame only. The sent message shows that the test e-mail uses
  // the frame's current fields, while the settings object passed in keeps its own value.
  frame->cbUseAuthentication->click();
  frame->buSendTestEmailClick();
  EXPECT_TRUE(frame->LastTestSucceeded());
  ASSERT_EQ(sink.Messages().size(), 1u);
  EXPECT_TRUE(sink.Messages().at(0).BodyText().contains(QStringLiteral("Sent by Pellacor.")));
  // Exactly one prompt belongs to this second attempt, since the earlier one was cleared from the
  // record. The check also protects the access to the first element below.
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).Dialog.GetContent(), QStringLiteral("Test e-mail sent successfully!"));
  // The frame's edits are not the page's settings until OK.
  EXPECT_TRUE(email.UseAuthentication);
  sink.Stop();
}
