// The object window and the duplicate object dialog on the loopback MariaDB server, offscreen:
// the database's window lists its object kinds and opens a table's window from them, the form
// manager opens a table's window with its database and table in the selectors, and duplicating
// the table under a new name creates an equal table there.

#include "DBACoreFormManager.h"
#include "MyObjectPropertiesFactory.h"
#include "MyServerFixture.h"
#include "PromptService.h"
#include "ServerManager.h"
#include "fruCustomGrants.h"
#include "fruEdit.h"
#include "fruSelectMetaObject.h"
#include "fuDBEditor.h"
#include "fuDBObject.h"
#include "fruDataItems.h"
#include "fruSubItems.h"
#include "fuDuplicateSelected.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace {

// Every test gets its own TServerManager and TDBAFormManager on top of the connection that the
// base fixture opens. Tables() and Table() look objects up in the list of the database's default
// namespace, so a test hands the form manager the same objects that this list holds.
// ServerScript() reads a table again from the server and levels its names, so that two tables can
// be compared as text. TearDown() takes the windows and managers down before the base fixture
// ends.
class MyDatabaseWindowsTest : public TMyServerFixture {
 protected:
  // The drops run first, so tables left behind by an aborted run cannot make CREATE TABLE fail.
  // They include a10w_t_dup, which the duplicate test creates.
  QString SetUpSQL() override {
    return TearDownSQL() +
           QStringLiteral(
               "CREATE TABLE a10w_t (id INT NOT NULL PRIMARY KEY, name VARCHAR(20) NOT NULL DEFAULT 'x',"
               " amount DECIMAL(12,2), KEY a10w_t_name (name)) ENGINE=InnoDB;"
               "CREATE TABLE a10w_u (id BIGINT);");
  }
  QString TearDownSQL() override { return QStringLiteral("DROP TABLE IF EXISTS a10w_t, a10w_u, a10w_t_dup;"); }
  void SetUp() override {
    TMyServerFixture::SetUp();
    // With no Database nothing below can be built. Servers and Manager then stay null, which is
    // why TearDown() checks the pointers it dereferences.
    if (!Database) return;
    // The object windows show the grants and the definition of the table.
    RegisterGrantFrames();
    RegisterSQLEditFrames();
    Servers = std::make_unique<TServerManager>();
    SetServerManager(Servers.get());
    // The database moves under a server node of this manager for the length of the test;
    // TearDown() moves it back to the fixture's Server.
    Database->SetParent(Servers->FindOrCreateServer(Database.get()));
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()),
                                                nullptr, [] { return std::make_unique<TMyObjectPropertiesFactory>(); });
    // Table() searches the list without reading from the server, so the list has to be filled
    // before a test starts.
    Tables()->Refresh(rfList, TMetadataFilter());
  }
  void TearDown() override {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Deleting one window may delete others of the same snapshot. The QPointer copies turn null
    // when that happens, so no window is deleted twice.
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && qobject_cast<TfmDBNavChild*>(window.data())) delete window.data();
    // The order matters: the form manager goes first, then the database leaves Servers and returns
    // to its own Server, and the global pointer is cleared before the manager behind it is
    // destroyed.
    Manager.reset();
    if (Servers && Database && Database->GetMetaServer()) Servers->UnregisterDatabase(Database.get());
    if (Database) Database->SetParent(Server.get());
    SetServerManager(nullptr);
    Servers.reset();
    TMyServerFixture::TearDown();
  }
  TMetaObjectList* Tables() {
    auto* schema = static_cast<TMetaObject*>(Database->GetDefaultNameSpace());
    return static_cast<TMetaObjectList*>(schema->FindChildListByItemClass(TMetaTable::ClassRef(), false));
  }
  TMetaObject* Table(const QString& name) {
    return static_cast<TMetaObject*>(Tables()->FindByName(name));
  }
  // The CREATE script as read again from the server, the table named "t" and its keys unnamed.
  QString ServerScript(const QString& name) {
    // The list is read again first, so that a table created since the last refresh, such as the
    // duplicate, can be found by name.
    Tables()->Refresh(rfList, TMetadataFilter());
    TMetaObject* table = Table(name);
    if (!table) {
      ADD_FAILURE() << "no table " << name.toStdString() << " on the server";
      return QString();
    }
    table->RefreshDefault();
    QString script;
    table->GetCreateScript(script);
    // The plain replace also hits names that contain the table's name: a key `a10w_t_name` turns
    // into `t_name`, and the expression below then makes it "KEY _". "PRIMARY KEY (id)" stays as
    // it is, because a bracket and not a name follows KEY.
    script.replace(name, QStringLiteral("t"));
    return script.replace(QRegularExpression(QStringLiteral("(KEY|INDEX|CONSTRAINT) `?\\w+`?")), QStringLiteral("\\1 _"));
  }

  std::unique_ptr<TServerManager> Servers;
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(MyDatabaseWindowsTest, TheFormManagerOpensATablesWindowWithItsDatabaseAndTable) {
  TMetaObject* t = Table("a10w_t");
  TMetaObject* u = Table("a10w_u");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(u, nullptr);
  Manager->EditObject(t, false);
  TfmDBObject* window = Manager->FindObjectEditor(t);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetDatabase(), Database.get());
  EXPECT_EQ(window->GetDatabaseSelector()->GetSelectedObject(), window->GetDatabaseObject());
  EXPECT_EQ(window->GetObjectSelector()->GetSelectedObject(), t);
  window->GetObjectSelector()->Rebuild();
  EXPECT_NE(window->GetObjectSelector()->GetTreeList()->FindObjectNode(u), nullptr);
  // Choosing another table in the selector turns the open window over to it: the manager now finds
  // the same window under u, not a second one.
  window->GetObjectSelector()->SetSelectedObject(u);
  EXPECT_EQ(Manager->FindObjectEditor(u), window);
}

TEST_F(MyDatabaseWindowsTest, DuplicatingATableCreatesAnEqualTableUnderTheNewName) {
  TMetaObject* t = Table("a10w_t");
  ASSERT_NE(t, nullptr);
  t->RefreshDefault();
  // No answers are scripted here. The prompts object is there to record questions, and an empty
  // Asked() at the end shows that duplicating ran without one.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TfmDuplicateSelected dialog;
  dialog.AfterConstruction();
  dialog.SetSourceObject(t);
  EXPECT_EQ(dialog.GetDestination(), Database.get());
  dialog.SetObjectName("a10w_t_dup");
  dialog.show();
  // done() closes the dialog without an exec() loop. No other step follows before the server is
  // read, so the copy has to exist by the time it returns.
  dialog.done(mrOk);
  EXPECT_EQ(dialog.result(), mrOk);
  EXPECT_TRUE(prompts.Asked().isEmpty());
  EXPECT_EQ(ServerScript("a10w_t_dup").toStdString(), ServerScript("a10w_t").toStdString());
}

TEST_F(MyDatabaseWindowsTest, TheDatabasesWindowListsItsObjectKindsAndOpensATablesWindowFromThem) {
  Manager->EditObject(Database.get(), false);
  auto* window = qobject_cast<TfmDBEditor*>(Manager->FindObjectEditor(Database.get()));
  ASSERT_NE(window, nullptr);
  window->resize(900, 600);
  window->show();
  // Nothing was edited: the database named by its connection is not a pending rename.
  EXPECT_EQ(window->GetStatusText(1), "");
  TfrmSubItems* kinds = window->GetSubItemsFrame();
  ASSERT_NE(kinds, nullptr);
  QStringList tabs;
  // The -1 stands for no such tab; the ASSERT_GE below stops the test before it could be used as
  // an index, and prints the captions that were found.
  int tables = -1;
  for (int i = 0; i < kinds->GetTabControl()->count(); ++i) {
    tabs << kinds->GetTabControl()->tabText(i);
    if (tabs.last() == u"Tables") tables = i;
  }
  ASSERT_GE(tables, 0) << tabs.join(u',').toStdString();
  EXPECT_TRUE(tabs.contains(u"Views")) << tabs.join(u',').toStdString();
  kinds->GetTabControl()->setCurrentIndex(tables);
  TfrmDataItems* list = kinds->GetPresentation();
  ASSERT_NE(list, nullptr);
  // The window reads the database's lists itself: the table is found by its name there.
  list->SetFocusedName(QStringLiteral("a10w_t"));
  // This object comes from the window's own list, so it is checked by name and not against the
  // pointer from Table(). The editor lookups below use it for the same reason.
  auto* shown = dynamic_cast<TMetaObject*>(list->GetSelectedObject());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetName(), u"a10w_t");
  EXPECT_EQ(window->GetStatusText(1), "");
  window->grab().save(QDir::temp().filePath("MyDatabaseWindowKinds.png"));
  // Triggering the list's action takes the path of a user's edit command, so the table's window
  // must come from the list and not from a direct EditObject() call.
  list->acEditObject->trigger();
  TfmDBObject* tableWindow = Manager->FindObjectEditor(shown);
  ASSERT_NE(tableWindow, nullptr) << "the table's window opens from the database's";
  EXPECT_NE(tableWindow, window);
  EXPECT_EQ(tableWindow->GetObjectSelector()->GetSelectedObject(), shown);
}

}  // namespace
