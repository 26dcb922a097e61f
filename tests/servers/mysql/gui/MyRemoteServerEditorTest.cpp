// The editor of a server definition (CREATE SERVER) on the loopback MariaDB server, offscreen: a save
// that the server refuses tells the user the server's message and the statement at fault, with the
// remote password masked there as everywhere else it is shown.

#include "DBACoreFormManager.h"
#include "MyFrameTestSupport.h"
#include "MyObjectPropertiesFactory.h"
#include "MyRemoteServers.h"
#include "MyServerFixture.h"
#include "PromptService.h"
#include "fruEdit.h"
#include "fruMyObjectProperties.h"
#include "fuDBCompileObject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

class MyRemoteServerEditor : public TMyServerFixture {
 protected:
  static QString Name() { return QStringLiteral("my55_srv_%1").arg(QCoreApplication::applicationPid()); }
  static QString Password() { return QStringLiteral("Zq9-remote'pw"); }
  QString SetUpSQL() override {
    return TearDownSQL() + QStringLiteral(
                               "CREATE SERVER `%1` FOREIGN DATA WRAPPER mysql OPTIONS (HOST '127.0.0.1', "
                               "USER 'fed', PASSWORD 'Zq9-remote''pw', PORT 3307);")
                               .arg(Name());
  }
  QString TearDownSQL() override { return QStringLiteral("DROP SERVER IF EXISTS `%1`;").arg(Name()); }
  void SetUp() override {
    TMyServerFixture::SetUp();
    if (!Database) return;
    RegisterSQLEditFrames();
    RegisterMyObjectFrames();
    Manager = std::make_unique<TDBAFormManager>(
        static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
        [] { return std::make_unique<TMyObjectPropertiesFactory>(); });
    Scope = std::make_unique<TPromptServiceScope>(&Prompts);
  }
  void TearDown() override {
    for (const QPointer<TfmDBObject>& window : Windows)
      if (window) {
        window->SetClosing(true);
        delete window.data();
      }
    Scope.reset();
    Manager.reset();
    TMyServerFixture::TearDown();
  }
  TMyRemoteServer* Find() {
    TMetaObjectList* list = Server->GetRemoteServers();
    if (!list) return nullptr;
    list->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TMyRemoteServer*>(list->FindObject(Name()));
  }

  std::unique_ptr<TDBAFormManager> Manager;
  TScriptedPromptService Prompts;
  std::unique_ptr<TPromptServiceScope> Scope;
  QList<QPointer<TfmDBObject>> Windows;
};

TEST_F(MyRemoteServerEditor, ARefusedSaveShowsTheStatementWithThePasswordMasked) {
  TMyRemoteServer* remote = Find();
  ASSERT_NE(remote, nullptr) << "the list exists where mysql.servers can be read";
  ASSERT_EQ(remote->Properties()->Password->GetValue(), Password());
  Manager->EditObject(remote, false);
  auto* editor = qobject_cast<TfmDBCompileObject*>(Manager->FindObjectEditor(remote));
  ASSERT_NE(editor, nullptr);
  Windows << editor;

  // Another session drops the definition while it is open: the ALTER SERVER of the save fails.
  auto* frame = dynamic_cast<TfrmMyRemoteServerProperties*>(editor->GetPropertiesFrame());
  ASSERT_NE(frame, nullptr);
  SavePicture(editor, QStringLiteral("my55-remote-server-editor"), 640, 480);
  Commit(frame, frame->vrHostName, QStringLiteral("localhost"));
  Exec(TearDownSQL());
  EXPECT_FALSE(editor->Compile());
  ASSERT_EQ(Prompts.Asked().size(), 1);
  const QString shown = Prompts.Asked()[0].Dialog.GetContent();
  EXPECT_TRUE(shown.contains(QStringLiteral("ALTER SERVER"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(Name())) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("Zq9-remote"))) << shown.toStdString();
  // The user's change is kept for another try.
  EXPECT_EQ(remote->Properties()->Host->GetValue(), "localhost");
}

}  // namespace
