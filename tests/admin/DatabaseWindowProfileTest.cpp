// A database window over a database of the program's profile store (the administration module on a
// SQLite file, offscreen): the tab hint names the profile's alias, the tab takes the profile's
// colour, desktop items go to the profile's desktop, the selector offers only the servers the
// window's environment shows, and the language file never renames the window.

#include "AdminModuleScope.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaServer.h"
#include "QFormLocal.h"
#include "RealConnections.h"
#include "SettingsTestSupport.h"
#include "VGClassManager.h"
#include "GUIStandards.h"
#include "VGMisc.h"
#include "fuDBNavChild.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<QObject> MakeFormManager() {
  return std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
}

// A database window whose desktop text is its kind, and whose server filter the test can ask.
class TDesktopWindow : public TfmDBNavChild {
 public:
  using TfmDBNavChild::TfmDBNavChild;
  using TfmDBNavChild::AcceptServerNode;
  void GetDesktopText(QString& text, int index) override { text = QStringLiteral("SQLEditor %1").arg(index); }
};

class DatabaseWindowProfileTest : public ConfigFolderTest {};

TEST_F(DatabaseWindowProfileTest, TheWindowFollowsItsProfileAndKeepsItsOwnCaption) {
  QTemporaryDir files;
  AdminModuleScope module("sqlite", MakeFormManager);
  const QString file = files.filePath(QStringLiteral("profiled.db"));
  CreateSQLiteDatabase(file, QString(), QString());
  TMetaDatabase* database = module.AddProfileDatabase(QStringLiteral("a10 Sales"), file);
  ASSERT_TRUE(database->GetHost()->Connect(true));
  TDBAProfile* profile = FindProfileOfDatabase(database);
  ASSERT_NE(profile, nullptr);
  profile->SetProfileTabColor(TColor::FromRgb(0x30, 0x60, 0xC0));

  auto* window = new TDesktopWindow(nullptr, static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  std::unique_ptr<TDesktopWindow> owned(window);
  window->AfterConstruction();
  window->SetDatabaseObject(database);
  ASSERT_EQ(window->GetDatabase(), database);
  EXPECT_EQ(window->GetProfile(), profile);

  QString hint;
  window->GetTabHint(hint);
  EXPECT_TRUE(hint.contains(QStringLiteral("Database: a10 Sales"))) << hint.toStdString();
  EXPECT_EQ(window->GetTabColor(), ToQColor(TColor::FromRgb(0x30, 0x60, 0xC0)));
  // The default tab colour of a profile leaves the window's own.
  profile->SetProfileTabColor(clProfileTabDefault);
  TfmDBNavChild plain(nullptr, static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  EXPECT_EQ(window->GetTabColor(), plain.GetTabColor());

  // Desktop items go to the profile's desktop with the window's text.
  std::vector<TDBAProfileWindow>& desktop = profile->GetOptions()->Desktop.Items;
  const size_t before = desktop.size();
  ASSERT_NE(window->AddDesktopItem(), nullptr);
  ASSERT_NE(window->AddDesktopItem(), nullptr);
  ASSERT_EQ(desktop.size(), before + 2);
  EXPECT_EQ(desktop[before].WindowType, QStringLiteral("SQLEditor %1").arg(before));
  EXPECT_EQ(desktop[before + 1].WindowType, QStringLiteral("SQLEditor %1").arg(before + 1));
  // A window without a profile adds nothing.
  EXPECT_EQ(plain.AddDesktopItem(), nullptr);

  // The server is offered while the window's environment shows it.
  TVGObject* server = database->GetServer();
  ASSERT_NE(server, nullptr);
  bool accept = false;
  window->AcceptServerNode(server, accept);
  EXPECT_TRUE(accept);
  TVGEnvironmentInfo* info = window->GetEnvironmentInfo();
  ASSERT_NE(info, nullptr);
  info->OnlySelected = true;
  server->SetSelected(false);
  window->AcceptServerNode(server, accept);
  EXPECT_FALSE(accept);
  server->SetSelected(true);
  window->AcceptServerNode(server, accept);
  EXPECT_TRUE(accept);
  info->OnlySelected = false;

  // The form localizer translates the window's components but leaves its caption alone.
  window->setWindowTitle(QStringLiteral("profiled.db - a10 Sales"));
  const QString caption = window->windowTitle();
  TQFormLocalizer localizer;
  localizer.SetRoot(window);
  EXPECT_FALSE(localizer.SetLocalizedProperty(window, QStringLiteral("Caption"), DefaultLocalizedPropNames(),
                                              QStringLiteral("Translated window")));
  EXPECT_EQ(window->windowTitle(), caption);
  QAction* help = window->GetSQLHelpAction();
  EXPECT_TRUE(localizer.SetLocalizedProperty(help, QStringLiteral("Caption"), DefaultLocalizedPropNames(),
                                             QStringLiteral("Hilfe")));
  EXPECT_EQ(help->text(), u"Hilfe");
}

}  // namespace
