// The administration form manager on a real SQLite file, offscreen: editing an object opens the
// editor class the server's factory names, asking again for the same object brings back the same
// window, and another object of the same name gets a window of its own.

#include "DBACoreFormManager.h"
#include "MetaEnvironmentInfo.h"
#include "SQLiteTestSupport.h"
#include "fruEdit.h"
#include "fuDBObjectEditors.h"
#include "fuDBAOptions.h"
#include "fruEdit.h"
#include "fruOkCancel.h"
#include "GuiTestSupport.h"
#include "ScopedAdminSettings.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QDir>

namespace {

// A server factory with an editor of its own for tables.
class TOwnTableEditor : public TfmTableEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TOwnTableEditor(QWidget* owner = nullptr) : TfmTableEditor(owner) {}
};

class TOwnEditorFactory : public TDBAObjectPropertiesFactory {
 public:
  const QMetaObject* GetTableEditorClass() override { return &TOwnTableEditor::staticMetaObject; }
};

class FormManagerTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    // The editors show the definition page of the objects.
    RegisterSQLEditFrames();
    Open(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n"
                       "CREATE INDEX t_name ON t (name);\n"
                       "CREATE VIEW v AS SELECT id FROM t;"));
  }
  void TearDown() override {
    // Editors left open by a test go before the objects they are bound to.
    // A window takes its pop-ups (top-level widgets of their own) along.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && (qobject_cast<TfmDBObject*>(window.data()))) delete window.data();
  }
  TDBACoreClassManager* ClassManager() {
    return static_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  }
};

TEST_F(FormManagerTest, EditObjectOpensTheFactorysEditorOncePerObject) {
  // A view's editor edits its query in the program's SQL frame.
  RegisterSQLEditFrames();
  TDBAFormManager manager(ClassManager());
  TSlTable* table = Table("t");
  TSlView* view = View("v");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(view, nullptr);

  // Tables, databases and every other kind, each in its editor class.
  const struct {
    TMetaObject* object;
    const QMetaObject* editorClass;
  } cases[] = {{table, &TfmTableEditor::staticMetaObject},
               {Database, &TfmDBEditor::staticMetaObject},
               {view, &TfmDBCompileObject::staticMetaObject}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object->GetFullName(0, false).toStdString());
    EXPECT_EQ(manager.GetEditorClass(c.object), c.editorClass);
    EXPECT_FALSE(manager.EditObject(c.object, false));
    TfmDBObject* editor = manager.FindObjectEditor(c.object);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->metaObject(), c.editorClass);
    EXPECT_EQ(editor->GetObject(), c.object);
    EXPECT_TRUE(editor->isVisible());
  }

  // A second call raises the same window; nothing new is registered.
  const int children = TCommonFormManager::GetChildCount();
  TfmDBObject* first = manager.FindObjectEditor(table);
  first->showMinimized();
  manager.EditObject(table, false);
  EXPECT_EQ(manager.FindObjectEditor(table), first);
  EXPECT_EQ(TCommonFormManager::GetChildCount(), children);
  EXPECT_FALSE(first->isMinimized());

  // Another object of the same name is another object: its own editor.
  TOwned<TMetaDatabase> other(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
  other->GetConnectionOptions()->SetDatabase(Database->GetConnectionOptions()->GetDatabase());
  ASSERT_TRUE(other->GetHost()->Connect(true));
  TMetaObject* schema = other->GetCurrentNameSpace();
  TMetaObjectList* tables = schema->FindChildMetaList(TSlTable::ClassRef());
  tables->Refresh(rfList, TMetadataFilter());
  TMetaObject* twin = tables->FindObject("t");
  ASSERT_NE(twin, nullptr);
  manager.EditObject(twin, false);
  TfmDBObject* second = manager.FindObjectEditor(twin);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(TCommonFormManager::GetChildCount(), children + 1);

  first->grab().save(QDir::temp().filePath("db2pcp-table-editor.png"));

  // A closed editor leaves the list, and the next call opens a fresh one.
  delete second;
  EXPECT_EQ(manager.FindObjectEditor(twin), nullptr);
  EXPECT_EQ(TCommonFormManager::GetChildCount(), children);
}

TEST_F(FormManagerTest, TheServerFactoryNamesTheEditor) {
  TDBAFormManager manager(ClassManager(), nullptr, [] { return std::make_unique<TOwnEditorFactory>(); });
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  manager.EditObject(table, false);
  TfmDBObject* editor = manager.FindObjectEditor(table);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->metaObject(), &TOwnTableEditor::staticMetaObject);
}

TEST_F(FormManagerTest, KindsMadeByDialogAndHelpContexts) {
  TDBAFormManager manager(ClassManager());
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  const struct {
    TVGObjectClass objectClass;
    bool byDialog;
  } kinds[] = {{TMetaIndex::ClassRef(), true},  {TMetaForeignKey::ClassRef(), true},
               {TMetaCheck::ClassRef(), true},  {TMetaVariable::ClassRef(), true},
               {TMetaTable::ClassRef(), false}, {TMetaField::ClassRef(), false}};
  for (const auto& k : kinds)
    EXPECT_EQ(manager.IsCreatedByDialog(k.objectClass), k.byDialog)
        << k.objectClass.ClassName().toStdString();

  // Windows of this layer see metadata objects through the metadata environment info.
  EXPECT_NE(dynamic_cast<TMetaEnvironmentInfo*>(manager.CreateEnvironmentInfo(nullptr).get()), nullptr);

  EXPECT_EQ(TDBAFormManager::GetEditorHelpContext(table), 20090);
  EXPECT_EQ(TDBAFormManager::GetEditorHelpContext(Database), 10050);
  EXPECT_EQ(TDBAFormManager::GetTabSheetHelpContext(table, "tsProperties"), 20092);
  EXPECT_EQ(TDBAFormManager::GetTabSheetHelpContext(table, "tsResults"),
            TDBAFormManager::GetTabSheetHelpContext(table, "tsData"));
  EXPECT_EQ(TDBAFormManager::GetTabSheetHelpContext(table, "tsData"), 20093);
  EXPECT_EQ(TDBAFormManager::GetTabSheetHelpContext(table, "tsWhatever"), 0);
  EXPECT_EQ(TDBAFormManager::GetEditorHelpContext(nullptr), 0);
}

}  // namespace

#include "FormManagerTest.moc"

TEST_F(FormManagerTest, TheOptionsDialogIsTheAdministrationOneWithAppearanceThird) {
  ScopedAdminSettings settings;
  TDBAFormManager manager(ClassManager());
  int shown = -1;
  WhenModal<TfmDBAOptions>([&](TfmDBAOptions* dialog) {
    shown = dialog->GetPageControl()->currentWidget() == dialog->GetAppearanceSheet() ? 1 : 0;
    dialog->GetButtonsFrame()->GetCancelButton()->click();
  });
  EXPECT_FALSE(manager.ExecuteAppearanceOptionsDialog());
  EXPECT_EQ(shown, 1);
}
