// The Debug command of a routine's editor on a real SQLite file, offscreen: it is offered only for an
// object that offers itself to a debugger and can be debugged, and only while the server kind has
// a debugger factory for its class; it hands the object to the form manager's debugger.

#include "DBACoreFormManager.h"
#include "DebugStartable.h"
#include "DebuggerFactory.h"
#include "SQLiteClassManager.h"
#include "SQLiteTestSupport.h"
#include "fruEdit.h"
#include "fuDBObjectEditors.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace {

// A view that offers itself to a debugger, as a routine of a server kind with a debugger does.
class TDebuggableSlView : public TSlView, public IDebugStartable {
  VG_OBJECT(TDebuggableSlView, TSlView)
 public:
  using TSlView::TSlView;
  static inline bool Debuggable = true;
  bool CanDebug() override { return Debuggable; }
  void GetDebugBody(QString& text) override { GetDefinition(text); }
  void GetDebugTarget(TModuleIdentifier& target) override {
    target.Clear();
    target.Name = GetName();
  }
  TMetaObjectList* GetParameters() override { return nullptr; }
  bool HasInputParameters() override { return false; }
  void GetStartScript(QString& text) override { text = QStringLiteral("SELECT * FROM ") + GetName(); }
};

class TViewDebuggerFactory : public TDebuggerFactory {
  VG_CLASS(TViewDebuggerFactory, TDebuggerFactory)
 public:
  TCustomDebuggerClass GetDebuggerClass() const override { return {}; }
  TMetaObject* FindModuleObject(const TModuleIdentifier&, TMetaDatabase*) const override { return nullptr; }
  void GetDebuggableClasses(TVGClassList& classes) const override { classes.Add(TSlView::ClassRef()); }
};

// SQLite whose views are debuggable, with or without a debugger factory.
class TDebuggableViewsClassManager : public TSQLiteClassManager {
 public:
  struct TClassMethods : TSQLiteClassManager::TClassMethods {
    TVGObjectClass GetViewClass() const override { return TDebuggableSlView::ClassRef(); }
  };
  VG_CLASS_MANAGER(TDebuggableViewsClassManager, TSQLiteClassManager)
};

class TDebuggingViewsClassManager : public TDebuggableViewsClassManager {
 public:
  struct TClassMethods : TDebuggableViewsClassManager::TClassMethods {
    TDebuggerFactoryClass GetDebuggerFactoryClass() const override {
      return TDebuggerFactoryClass::Of<TViewDebuggerFactory>();
    }
  };
  VG_CLASS_MANAGER(TDebuggingViewsClassManager, TDebuggableViewsClassManager)
};

class TRecordingFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  void StartDebugger(TMetaObject* object) override { Started << object; }
  QList<TMetaObject*> Started;
};

class CompileObjectDebugTest : public SQLiteFilesFixture {
 protected:
  void TearDown() override {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && qobject_cast<TfmDBObject*>(window.data())) delete window.data();
    Database.reset();
    SetCurrentClassManager(nullptr);
    TDebuggableSlView::Debuggable = true;
  }
  // The kind made current, a database on a new file with a view v, and the view's editor.
  TfmDBCompileObject* EditView(TDBACoreClassManagerClass kind) {
    Manager = CreateClassManager(kind);
    SetCurrentClassManager(Manager.get());
    RegisterSQLEditFrames();
    const QString path = NewDatabaseWithScript(
        QStringLiteral("main.db"),
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY);\nCREATE VIEW v AS SELECT id FROM t;"));
    Database.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    Database->GetConnectionOptions()->SetDatabase(path);
    EXPECT_TRUE(Database->GetHost()->Connect(true));
    TMetaObjectList* views = Database->GetCurrentNameSpace()->FindChildMetaList(TSlView::ClassRef());
    views->Refresh(rfList, TMetadataFilter());
    View = views->FindObject(QStringLiteral("v"));
    EXPECT_NE(View, nullptr);
    Forms = std::make_unique<TRecordingFormManager>(Manager.get());
    Forms->EditObject(View, false);
    return qobject_cast<TfmDBCompileObject*>(Forms->FindObjectEditor(View));
  }

  std::unique_ptr<TDBACoreClassManager> Manager;
  TOwned<TMetaDatabase> Database;
  TMetaObject* View = nullptr;
  std::unique_ptr<TRecordingFormManager> Forms;
};

}  // namespace

TEST_F(CompileObjectDebugTest, DebugIsOfferedOnlyWithADebuggerForTheObjectsKind) {
  TfmDBCompileObject* editor = EditView(TDebuggingViewsClassManager::ClassRef());
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(dynamic_cast<TDebuggableSlView*>(View), nullptr);
  EXPECT_EQ(editor->GetDebugStartable(), dynamic_cast<IDebugStartable*>(View));
  editor->UpdateObjectActions();
  EXPECT_TRUE(editor->aDebug->isEnabled());
  editor->resize(900, 600);
  QCoreApplication::processEvents();
  editor->grab().save(QDir::temp().filePath(QStringLiteral("db2pcp-compile-object-debug.png")));

  editor->aDebug->trigger();
  EXPECT_EQ(Forms->Started, QList<TMetaObject*>({View}));

  // The object itself says it cannot be debugged now.
  TDebuggableSlView::Debuggable = false;
  editor->UpdateObjectActions();
  EXPECT_FALSE(editor->aDebug->isEnabled());
  editor->aDebug->trigger();
  EXPECT_EQ(Forms->Started.size(), 1);
}

TEST_F(CompileObjectDebugTest, ADebuggableObjectOfAKindWithoutDebuggerIsNotOffered) {
  TfmDBCompileObject* editor = EditView(TDebuggableViewsClassManager::ClassRef());
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetDebugStartable(), nullptr);
  editor->UpdateObjectActions();
  EXPECT_FALSE(editor->aDebug->isEnabled());
  editor->aDebug->trigger();
  EXPECT_TRUE(Forms->Started.isEmpty());
}
