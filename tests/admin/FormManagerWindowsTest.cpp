// The windows and dialogs the form manager opens on behalf of other windows, on a real SQLite file,
// offscreen: a window no module registered is reported as not available (nothing is left half
// made), a registered one is found again per database or opened anew as the settings ask, and new
// objects are made through the creator, dialog or wizard their kind calls for.

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaPermissions.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "ScopedAdminSettings.h"
#include "fuDBObject.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uPropertySuite.h"

#include <QApplication>
#include <QPointer>

#include <functional>

namespace {

// A SQL window of the kind the SQL tools bring: pages of text.
class TTestSQLWindow : public TfmDBNavChild, public ISQLWindow {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "SQL Editor")
 public:
  // Q_INVOKABLE lets the window be built from its QMetaObject alone, which is all the tests
  // register for it.
  Q_INVOKABLE explicit TTestSQLWindow(QWidget* owner = nullptr) : TfmDBNavChild(owner) {}
  // Both flags are folded into one field, so Features is true only when snippets and folding are
  // both asked for.
  void SetEditorFeatures(bool snippets, bool folding) override { Features = snippets && folding; }
  // Only the last page counts. No pages and a blank last page both answer false, so the answer is
  // false again right after AddPage, whatever the earlier pages hold.
  bool HasText() override { return !Pages.isEmpty() && !Pages.last().isEmpty(); }
  void AddPage() override { Pages << QString(); }
  // Replaces the text of the last page and makes a first page when there is none. A caller that
  // wants to keep the existing text has to call AddPage before it.
  void SetText(const QString& text, bool flag) override {
    if (Pages.isEmpty()) Pages << QString();
    Pages.last() = text;
    Flag = flag;
  }
  QStringList Pages;
  bool Features = false;
  bool Flag = false;
};

// Has a meta object of its own, so a cast to this class tells a script window from a plain editor.
// The reverse does not hold: a script window also passes a cast to TTestSQLWindow.
class TTestSQLScriptWindow : public TTestSQLWindow {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "SQL Script")
 public:
  Q_INVOKABLE explicit TTestSQLScriptWindow(QWidget* owner = nullptr) : TTestSQLWindow(owner) {}
};

// Registers a window for the life of the object.
// A registration for the life of the object; what was registered before under the name (a module's
// own maker) comes back afterwards. Without a maker the name is unregistered meanwhile.
class TRegistered {
 public:
  // Signature is deduced from the std::function, so callers wrap their lambda in the manager's
  // exact maker type. A bare lambda would not compile here.
  template <class Signature>
  TRegistered(const char* name, std::function<Signature> maker) : FName(name) {
    // Has to come before the registration, which replaces the entry that Keep is to save.
    Keep();
    RegisterWindowMaker<Signature>(FName, std::move(maker));
  }
  TRegistered(const char* name, const QMetaObject* windowClass) : FName(name) {
    Keep();
    // std::any gives its value back only under the exact type it was stored with, here a const
    // QMetaObject pointer.
    RegisterWindowEntry(FName, std::any(windowClass));
  }
  explicit TRegistered(const char* name) : FName(name) {
    Keep();
    UnregisterWindow(FName);
  }
  // Puts back what Keep saved, or an empty std::any when the name had no entry. Two objects for
  // the same name must end in reverse order of their making, as locals do, or the older entry is
  // lost.
  ~TRegistered() { RegisterWindowEntry(FName, FPrevious); }

 private:
  void Keep() {
    // Copies the entry itself, not the pointer to it, because the registration that follows
    // replaces what the pointer refers to.
    if (const std::any* entry = FindWindowEntry(FName)) FPrevious = *entry;
  }
  QString FName;
  std::any FPrevious;
};

// Opening the window raises EWindowNotAvailable naming it.
void ExpectNotAvailable(const QString& window, const std::function<void()>& open) {
  try {
    open();
    // Reached only when open() returns normally. An exception of another type is not caught here
    // and fails the test on its way out.
    ADD_FAILURE() << "no error";
  } catch (const EWindowNotAvailable& e) {
    EXPECT_TRUE(e.Message().contains(window)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("is not available")) << e.Message().toStdString();
  }
}

// Answers the manager's questions from its fields, so no dialog has to be driven. Tests set
// NewPassword and NeedsOld before a call and read OldAsked after it.
class TConfirmingFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  // The password dialog's answer: cancelled while empty; whether it was asked for the old one.
  QString NewPassword;
  bool OldAsked = false;
  bool NeedsOld = false;

  bool RequiresOldPassword(TMetaPassword*) override { return NeedsOld; }

 protected:
  // Says yes to every script, so output mode soExecute runs at once. The test of the question
  // itself therefore uses a plain TDBAFormManager.
  bool ConfirmScriptExecution(const QString&, TMetaDatabase*) override { return true; }
  bool AskPassword(bool, bool change, QString& oldPassword, QString& newPassword) override {
    // Recorded before the cancel check, so it is up to date even when the answer is a cancel. In
    // that case both password arguments stay untouched.
    OldAsked = change;
    if (NewPassword.isEmpty()) return false;
    oldPassword = change ? QStringLiteral("old secret") : QString();
    newPassword = NewPassword;
    return true;
  }
};

// A server factory that has no way to make tables.
class TNoTablesFactory : public TDBAObjectPropertiesFactory {
 public:
  bool CreatesInEditor(TVGObjectClass objectClass) override {
    // Asks by inheritance, so a server's own table class such as TSlTable is refused along with
    // TMetaTable, while other kinds are still allowed.
    return !objectClass.InheritsFrom(TMetaTable::ClassRef());
  }
};

class FormManagerWindowsTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n"
                       "CREATE INDEX t_name ON t (name);"));
    Manager = std::make_unique<TConfirmingFormManager>(ClassManager());
  }
  void TearDown() override {
    // A window takes its pop-ups (top-level widgets of their own) along.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Deleting one window can delete others in this snapshot. The QPointer copies turn null when
    // that happens, so the check skips them instead of deleting twice. All this runs before the
    // fixture's Manager member is destroyed.
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && (qobject_cast<TfmDBNavChild*>(window.data()) || qobject_cast<TfmDBObject*>(window.data()))) delete window.data();
  }
  TDBACoreClassManager* ClassManager() {
    return static_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  }
  TMetaObjectList* Views() { return Database->GetCurrentNameSpace()->FindChildMetaList(TSlView::ClassRef()); }

  std::unique_ptr<TConfirmingFormManager> Manager;
};

// Pairs each window name with a call that needs it. Nothing is registered here, so the test holds
// only while the test program itself registers none of these names.
TEST_F(FormManagerWindowsTest, AWindowNoModuleBroughtIsReportedAndLeavesNothingBehind) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  QString sql = "SELECT 1";
  TParams params;
  TOwned<TVGObjectList> target(new TVGObjectList());
  const struct {
    const char* window;
    std::function<void()> open;
  } cases[] = {
      {"TfmModalSQLBuilder", [&] { Manager->ExecuteQueryBuilder(sql, Database); }},
      {"TfrmSelectVGObjects",
       [&] { Manager->SelectSchemaObjects(Database, {TSlTable::ClassRef()}, target.get(), 0, 0); }},
      {"TfmDataExport", [&] { Manager->ExecuteDataExport(nullptr, {}); }},
      {"TfmDataImport", [&] { Manager->ExecuteImportWizard(nullptr, Database, "t", "t", table); }},
      {"TfmGetDump", [&] { Manager->ExecuteDumpWizard(table, nullptr); }},
      {"TfmRunScriptFromFile", [&] { Manager->ExecuteRunScriptFromFile(nullptr, "a.sql", "", CP_UTF8); }},
      {"TfmSetParamValues", [&] { Manager->ExecuteSetParamValues(nullptr, &params, sql); }},
      {"TfmBlobEdit", [&] { Manager->ExecuteBlobEditor(nullptr, nullptr, "name"); }},
      {"TfmcxDataInputForm", [&] { Manager->ExecuteDataInputForm(nullptr, nullptr, {}); }},
      {"TfmDatabaseReportWiz", [&] { Manager->ExecuteReportWizard(table); }},
      {"TfmExportSettings", [&] { Manager->ExecuteExportSettings(); }},
      {"TfmSQLEditor", [&] { Manager->OpenSQLEditor(Database, sql); }},
      {"TfmSQLScript", [&] { Manager->ExecuteGeneratedScript(sql, TDBAFormManager::soSQLScript, Database); }},
      {"TfmSQLBuilder", [&] { Manager->OpenQueryBuilder(Database); }},
      {"TfrmGenerateViewFromSQL", [&] { Manager->ExecuteCreateViewFromSQL("SELECT id FROM t", Database); }},
      {"TfmAddField", [&] { Manager->AddObject(table, TSlField::ClassRef()); }},
      {"TfrmConnectionOptions", [&] { Manager->CreateConnectionOptionsFrame(nullptr, nullptr); }},
      {"TfmCreateMetaObjectWizard",
       [&] { Manager->AddObject(Database->GetCurrentNameSpace(), TSlTable::ClassRef()); }},
  };
  // Adding a field and making a view from SQL work on the live lists, so the counts are taken
  // first to show that a failed call leaves no new item in them.
  const int fields = table->GetFields()->GetCount();
  const int views = Views()->GetCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    ExpectNotAvailable(c.window, c.open);
  }
  EXPECT_EQ(sql, "SELECT 1");
  EXPECT_EQ(target->GetCount(), 0);
  EXPECT_EQ(table->GetFields()->GetCount(), fields);
  EXPECT_EQ(Views()->GetCount(), views);
  EXPECT_EQ(TCommonFormManager::GetChildCount(), 0);
  // No object, no dialog: nothing to report.
  EXPECT_FALSE(Manager->ExecuteDuplicate(nullptr));
}

TEST_F(FormManagerWindowsTest, RegisteredDialogsGetTheirArgumentsAndAnswer) {
  // The statement goes in by reference and the maker edits it in place: "SELECT id" plus " FROM t"
  // is what the caller finds afterwards. The maker's result is passed on as the answer.
  TRegistered builder("TfmModalSQLBuilder", std::function<TDBAFormManager::TQueryBuilderMaker>(
                                                [&](QString& sql, TMetaDatabase* database) {
                                                  EXPECT_EQ(database, Database);
                                                  sql += " FROM t";
                                                  return true;
                                                }));
  QString sql = "SELECT id";
  EXPECT_TRUE(Manager->ExecuteQueryBuilder(sql, Database));
  EXPECT_EQ(sql, "SELECT id FROM t");

  // The selection offers the refreshed tables; what is picked lands in the target.
  TRegistered select("TfrmSelectVGObjects", std::function<TDBAFormManager::TSelectObjectsMaker>(
                                                [](TVGObjectList* candidates, bool, int, bool multiple,
                                                   TVGObjectList* target, IObjectAccepterPtr) {
                                                  EXPECT_FALSE(multiple);
                                                  for (int i = 0; i < candidates->GetCount(); ++i)
                                                    target->Add(candidates->GetItem(i));
                                                  return true;
                                                }));
  TOwned<TVGObjectList> target(new TVGObjectList());
  // The picked table still belongs to the database's own metadata. Without this the target list
  // would delete it when the list itself goes.
  target->SetOwnsItems(false);
  EXPECT_TRUE(Manager->SelectSchemaObjects(Database, {TSlTable::ClassRef()}, target.get(), 0, 0));
  ASSERT_EQ(target->GetCount(), 1);
  EXPECT_EQ(target->GetItem(0)->GetName(), "t");

  // Frames of other modules: owned by the owner, on the parent, with an empty name.
  QWidget owner, parent;
  TRegistered profile("TfrmProfileProperties", std::function<TDBAFormManager::TFrameMaker>([](QWidget* o) {
                        auto* frame = new QWidget(o);
                        // Named on purpose, so the check for an empty name below proves that the
                        // manager cleared it.
                        frame->setObjectName("frmProfile");
                        return frame;
                      }));
  QWidget* frame = Manager->CreateProfilePropertiesFrame(&owner, &parent);
  // The maker creates the frame under owner, and the manager has to move it. A widget has a single
  // parent, so from then on parent, not owner, would delete it.
  EXPECT_EQ(frame->parent(), &parent);
  EXPECT_EQ(frame->objectName(), "");
  EXPECT_EQ(frame->windowTitle(), "Profile");
  delete frame;

  // The import wizard keeps its settings under the object's own key: a backslash in its name
  // stays inside that one key.
  QString key;
  TRegistered import("TfmDataImport", std::function<TDBAFormManager::TImportWizardMaker>(
                                          [&](QWidget*, TMetaDatabase*, const QString&, const QString&,
                                              TMetaObject*, bool, const QString& settingsKey) {
                                            key = settingsKey;
                                            return false;
                                          }));
  // The C++ literal holds one backslash, which would split the settings path into dom and t.
  // Written as $BACKSLASH$ it stays one key. The maker's false comes back as the wizard's answer,
  // but the key has been captured by then.
  EXPECT_FALSE(Manager->ExecuteImportWizard(nullptr, Database, "t", "dom\\t", Table("t")));
  EXPECT_TRUE(key.endsWith("\\ImportWizard\\dom$BACKSLASH$t")) << key.toStdString();
}

TEST_F(FormManagerWindowsTest, SQLWindowsAreFoundAgainPerDatabaseUnlessTheSettingsAskForMore) {
  TRegistered editor("TfmSQLEditor", &TTestSQLWindow::staticMetaObject);
  auto* window = qobject_cast<TTestSQLWindow*>(Manager->OpenSQLEditor(Database, "SELECT 1"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Features);
  EXPECT_EQ(window->GetDatabase(), Database);
  // A second text goes on a page of its own, the terminator not doubled.
  EXPECT_EQ(Manager->OpenSQLEditor(Database, "SELECT 2;"), window);
  // A generated script sent to the editor takes the same way as typed SQL: it becomes the third
  // page of the one window and gets its missing terminator.
  EXPECT_TRUE(Manager->ExecuteGeneratedScript("SELECT 3", TDBAFormManager::soSQLEditor, Database));
  EXPECT_EQ(window->Pages, QStringList({"SELECT 1;", "SELECT 2;", "SELECT 3;"}));
  EXPECT_EQ(TCommonFormManager::GetChildCount(), 1);

  // Asked for a new instance, or told so by the settings: another window.
  EXPECT_NE(Manager->OpenDatabaseWindow(Database, &TTestSQLWindow::staticMetaObject, true, true), window);
  // The settings start to exist only here, so the calls above show the behaviour without any. They
  // last to the end of the test.
  ScopedAdminSettings settings;
  settings.SetSQLEditorMultipleInstances(true);
  EXPECT_NE(Manager->OpenSQLEditor(Database, QString()), window);
  // One window from the first call, one from the explicit request for a new instance and one
  // because of the setting.
  EXPECT_EQ(TCommonFormManager::GetChildCount(), 3);

  // The script window takes the generated script whole, with the flag to run it as it stands.
  TRegistered script("TfmSQLScript", &TTestSQLScriptWindow::staticMetaObject);
  EXPECT_TRUE(
      Manager->ExecuteGeneratedScript("SELECT 4;\nSELECT 5;", TDBAFormManager::soSQLScript, Database));
  // Children count from 0 in the order they were opened, so index 3 is the fourth window, opened
  // just above after the three editors.
  auto* scriptWindow = qobject_cast<TTestSQLScriptWindow*>(TCommonFormManager::GetChild(3));
  ASSERT_NE(scriptWindow, nullptr);
  // Two statements stay on one page: the text is neither split at the semicolon nor given another
  // terminator.
  EXPECT_EQ(scriptWindow->Pages, QStringList({"SELECT 4;\nSELECT 5;"}));
  EXPECT_TRUE(scriptWindow->Flag);
}

TEST_F(FormManagerWindowsTest, AViewMadeFromSQLReachesTheServer) {
  TRegistered frame("TfrmGenerateViewFromSQL",
                    std::function<TDBAFormManager::TViewFromSQLMaker>([](TMetaObject* view, int& outputMode) {
                      // The maker plays the dialog: it names the temporary view and picks the
                      // output mode. With soExecute the statement goes straight to the database,
                      // since this manager confirms every script.
                      view->SetObjectName("made_v");
                      outputMode = TDBAFormManager::soExecute;
                      return true;
                    }));
  EXPECT_TRUE(Manager->ExecuteCreateViewFromSQL("SELECT id FROM t", Database));
  EXPECT_EQ(Value("SELECT name FROM sqlite_master WHERE type = 'view'"), "made_v");
  // The temporary view is gone; the list holds the server's.
  ASSERT_EQ(Views()->GetCount(), 1);
  EXPECT_EQ(Views()->GetItem(0)->GetName(), "made_v");
}

TEST_F(FormManagerWindowsTest, NewObjectsComeFromTheirCreatorDialogOrWizard) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  bool accept = false;
  QList<int> modes;
  TRegistered fieldDialog(
      "TfmAddField", std::function<TDBAFormManager::TAddItemDialogMaker>([&](TMetaObject* field, int mode) {
        // The field has to arrive with a name already given. The cancelled run renames its field
        // to "added" as well, so a field left behind would share its name with the one accepted
        // next.
        EXPECT_FALSE(field->GetName().isEmpty());
        field->SetObjectName("added");
        modes << mode;
        return accept;
      }));
  const int fields = table->GetFields()->GetCount();
  // Cancelled: the new field is gone again.
  EXPECT_EQ(Manager->AddObject(table, TSlField::ClassRef()), nullptr);
  EXPECT_EQ(table->GetFields()->GetCount(), fields);
  accept = true;
  TVGObject* field = Manager->AddObject(table, TSlField::ClassRef());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetName(), "added");
  EXPECT_EQ(table->GetFields()->GetCount(), fields + 1);
  // A new object must not stay locked once its dialog has closed.
  EXPECT_FALSE(ClassManager()->IsObjectLocked(field));

  // Editing a field runs the same dialog in its edit mode.
  bool handled = false;
  EXPECT_TRUE(Manager->EditSpecialObject(static_cast<TMetaObject*>(field), handled));
  EXPECT_TRUE(handled);
  // The mode is noted on every run, the cancelled one included: 0 for the cancelled add, 0 for the
  // accepted add and 1 for the edit.
  EXPECT_EQ(modes, QList<int>({0, 0, 1}));
  // Any other object is not special: handled stays as it was.
  handled = false;
  EXPECT_FALSE(Manager->EditSpecialObject(table, handled));
  EXPECT_FALSE(handled);

  // Tables come from the creation wizard.
  TSlTable* made = nullptr;
  TRegistered wizard("TfmCreateMetaObjectWizard",
                     std::function<TDBAFormManager::TCreateWizardMaker>(
                         [&](TDBAFormManager* manager, TVGObjectClass cls, TVGObject* owner,
                             bool& openEditor) -> TMetaObject* {
                           EXPECT_EQ(manager, Manager.get());
                           EXPECT_TRUE(cls.InheritsFrom(TSlTable::ClassRef()));
                           // The wizard adds the table to the owner's list itself and hands back
                           // that same object. The manager must return it unchanged, which the
                           // comparison of pointers below checks.
                           made =
                               static_cast<TSlTable*>(owner->FindChildListByItemClass(cls, false)->AddNew());
                           // Keeps the manager from opening an editor on the table, which this
                           // test deletes a few lines further on.
                           openEditor = false;
                           return made;
                         }));
  EXPECT_EQ(Manager->AddObject(Database->GetCurrentNameSpace(), TSlTable::ClassRef()), made);
  EXPECT_NE(made, nullptr);
  // The table was never saved, so only its metadata object goes and the database file is not
  // touched.
  delete made;

  // A kind made neither in an editor nor by any creator is refused by name.
  TDBAFormManager noTables(ClassManager(), nullptr, [] { return std::make_unique<TNoTablesFactory>(); });
  try {
    noTables.AddObject(Database->GetCurrentNameSpace(), TSlTable::ClassRef());
    ADD_FAILURE() << "no error";
  } catch (const EWindowNotAvailable& e) {
    EXPECT_TRUE(e.Message().contains("cannot be created")) << e.Message().toStdString();
  }
}

TEST_F(FormManagerWindowsTest, TheFactoryNamesFramesAndControllersByKind) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  TDBAObjectPropertiesFactory* factory = Manager->GetDBAPropertiesFactory();
  // SQLite's own field and table classes get the controllers of their general kinds, so the lookup
  // goes by inheritance. TMetaUser has no controller of its own and falls back to the general list
  // controller.
  const struct {
    TVGObjectClass itemClass;
    const char* controller;
  } lists[] = {{TMetaUDF::ClassRef(), "TMetaUDFsController"},
               {TMetaFunction::ClassRef(), "TMetaFunctionsController"},
               {TSlField::ClassRef(), "TMetaFieldsController"},
               {TSlTable::ClassRef(), "TMetaTablesController"},
               {TMetaParameter::ClassRef(), "TMetaParametersController"},
               {TMetaUser::ClassRef(), "TMetaObjectListController"}};
  for (const auto& l : lists)
    EXPECT_EQ(factory->GetMetaListControllerClassName(nullptr, l.itemClass), l.controller)
        << l.itemClass.ClassName().toStdString();

  // Loads the table's children first; the index and its columns are looked up in them right after.
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* index = static_cast<TMetaIndex*>(table->FindMetaChild("t_name", TMetaIndex::ClassRef()));
  ASSERT_NE(index, nullptr);
  // Both lists decide: fields offered to an index's columns have a frame, while the same columns
  // on both sides give an empty name.
  EXPECT_EQ(factory->GetDualListFrameClassName(table->GetFields(), index->GetColumns()), "TfrmIndexColumns");
  EXPECT_EQ(factory->GetDualListFrameClassName(index->GetColumns(), index->GetColumns()), "");
  EXPECT_EQ(factory->GetPropertiesFrameClassName(index), "TfrmIndexProperties");
  // A table has no special frame and gets the general one, unlike the index above.
  EXPECT_EQ(factory->GetPropertiesFrameClassName(table), "TfrmObjectProperties");

  EXPECT_EQ(Manager->GetCreateWizardClassName(TSlView::ClassRef()), "TfmCreateViewWiz");
  EXPECT_EQ(Manager->GetCreateWizardClassName(TMetaProcedure::ClassRef()), "TfmCreateBodyObjectWizard");
  EXPECT_EQ(Manager->GetCreateWizardClassName(TSlTable::ClassRef()), "TfmCreateMetaObjectWizard");
  // Every client of a metadata object gets the one behaviour manager.
  EXPECT_EQ(Manager->GetBehaviourManager(table),
            static_cast<TBehaviourManager*>(Manager->GetDBABehaviourManager()));
  EXPECT_EQ(Manager->GetSQLResultBehaviourManager(), Manager->GetDBABehaviourManager());
}

TEST_F(FormManagerWindowsTest, AChangedPasswordIsKeptWithTheOldOneWhereTheServerNeedsIt) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  TOwned<TMetaPassword> password = MakeOwned<TMetaPassword>(table);
  QString plain;
  // Cancelled: nothing changes.
  EXPECT_FALSE(Manager->ChangePassword(password.get()));
  password->GetPlainText(plain);
  EXPECT_EQ(plain, "");

  Manager->NewPassword = "new secret";
  EXPECT_TRUE(Manager->ChangePassword(password.get()));
  // NeedsOld is still false, so AskPassword is called without the change flag and the second text
  // stays empty.
  EXPECT_FALSE(Manager->OldAsked);
  password->GetPlainText(plain);
  EXPECT_EQ(plain, "new secret");
  EXPECT_EQ(password->GetSecondText(), "");

  // RequiresOldPassword now answers true, which reaches AskPassword as its change flag. The old
  // password it then fills in ends up as the second text, beside the new one as plain text.
  Manager->NeedsOld = true;
  Manager->NewPassword = "newer secret";
  EXPECT_TRUE(Manager->ChangePassword(password.get()));
  EXPECT_TRUE(Manager->OldAsked);
  password->GetPlainText(plain);
  EXPECT_EQ(plain, "newer secret");
  EXPECT_EQ(password->GetSecondText(), "old secret");
}

TEST_F(FormManagerWindowsTest, DatabaseFilesOfTheServersOwnKindsComeFirst) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // No reply is queued, so the file dialog ends without a choice and the result is empty. The
  // request is recorded all the same and can be examined below.
  EXPECT_EQ(Manager->ChooseDatabaseFileName("old.db"), "");
  ASSERT_EQ(prompts.Asked().size(), 1);
  const TFileDialogRequest& asked = prompts.Asked()[0].File;
  // The filter alternates descriptions and pattern lists, parted by bars. The server's kinds come
  // first, and the default extension is the first of them without its dot.
  EXPECT_EQ(asked.Filter,
            "Database file (*.db, *.sdb, *.db3, *.sqlite)|*.db;*.sdb;*.db3;*.sqlite|All files (*.*)|*.*");
  EXPECT_EQ(asked.DefaultExtension, "db");
  EXPECT_EQ(asked.FileName, "old.db");
}

TEST_F(FormManagerWindowsTest, AGeneratedScriptRunsOnlyWhenTheUserSaysYes) {
  // A plain manager, because the fixture's own one confirms scripts without asking.
  TDBAFormManager manager(ClassManager());
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  const QString script = "CREATE TABLE made (id INTEGER);";
  const QString made = "SELECT count(*) FROM sqlite_master WHERE name = 'made'";
  // The default answer, and Escape, leave the database as it was.
  prompts.Push(TPromptReply::Default());
  // Replies are used up in the order they were pushed, one for each of the two calls below.
  prompts.Push(TPromptReply::Escape());
  EXPECT_FALSE(manager.ExecuteGeneratedScript(script, TDBAFormManager::soExecute, Database));
  EXPECT_FALSE(manager.ExecuteGeneratedScript(script, TDBAFormManager::soExecute, Database));
  EXPECT_EQ(Value(made), "0");
  ASSERT_EQ(prompts.Asked().size(), 2);
  const TTaskDialog& asked = prompts.Asked()[0].Dialog;
  // No is the default button, so accepting the default cannot run a script by accident.
  EXPECT_EQ(asked.EffectiveDefaultButton(), tdrNo);
  EXPECT_TRUE(asked.GetInstruction().startsWith("Execute the generated script on "))
      << asked.GetInstruction().toStdString();
  EXPECT_EQ(asked.GetContent(), script);

  prompts.Push(TPromptReply::Press(tdrYes));
  EXPECT_TRUE(manager.ExecuteGeneratedScript(script, TDBAFormManager::soExecute, Database));
  EXPECT_EQ(Value(made), "1");
}

// A server without a frame for the columns of foreign keys.
class TNoForeignKeyColumnsFactory : public TDBAObjectPropertiesFactory {
 public:
  // An empty class name means that the server has no such frame, and the manager then returns null
  // instead of raising an error.
  QString GetForeignKeyColumnsFrameClassName(TVGObjectList*, TVGObjectList*) override { return QString(); }
};

TEST_F(FormManagerWindowsTest, FramesOfOtherModulesAreMadeByTheirMakersOrReportedByName) {
  QWidget owner, parent;
  // TfrmSQLResult appears twice because two calls share its maker. CreateSQLEditFrame takes no
  // parent, so its frame stays under owner, while the others must move to parent.
  const struct {
    const char* frame;
    std::function<QWidget*()> create;
    QWidget* expectedParent;
  } cases[] = {
      {"TfrmSQLEditor", [&] { return Manager->CreateSQLEditorFrame(&owner, &parent); }, &parent},
      {"TfrmSQLResult", [&] { return Manager->CreateSQLResultFrame(&owner, &parent, TSlTable::ClassRef()); },
       &parent},
      {"TfrmSQLResult", [&] { return Manager->CreateObjectSQLResultFrame(&owner, &parent); }, &parent},
      {"TfrmData", [&] { return Manager->CreateDataFrame(&owner, &parent); }, &parent},
      {"TfrmEdit", [&] { return Manager->CreateSQLEditFrame(&owner); }, &owner},
      {"TfrmSQL", [&] { return Manager->CreateSQLFrame(&owner, &parent); }, &parent},
      {"TcxTypeTreeList", [&] { return Manager->CreateTypeTreeList(&owner, &parent); }, &parent},
      {"TfrmForeignKeyColumns",
       [&] { return Manager->CreateForeignKeyColumnsFrame(nullptr, nullptr, &parent, &owner); }, &parent},
      {"TfrmTableItems", [&] { return Manager->CreateItemsFrame(&owner, &parent, "TfrmTableItems"); },
       &parent},
      {"TfrmGridPresentation", [&] { return Manager->CreateGridPresentation(&owner, &parent); }, &parent},
      {"TfrmGrants", [&] { return Manager->CreateGrantsFrame(&owner, &parent); }, &parent},
      {"TfrmActiveGrants", [&] { return Manager->CreateActiveGrantsFrame(&owner, &parent); }, &parent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    {
      // The inner block ends this registration before the next one for the same name begins.
      // Otherwise the maker below would be undone too early, or the wrong entry would be put back.
      TRegistered missing(c.frame);
      ExpectNotAvailable(c.frame, [&] { c.create(); });
    }
    QWidget* madeWith = nullptr;
    TRegistered maker(c.frame, std::function<TDBAFormManager::TFrameMaker>([&](QWidget* o) {
                        madeWith = o;
                        auto* frame = new QWidget(o);
                        frame->setObjectName("frmMade");
                        return frame;
                      }));
    // Deleting the frame here also takes it off its parent, so the parent does not delete it again
    // when the test ends.
    std::unique_ptr<QWidget> frame(c.create());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(madeWith, &owner);
    EXPECT_EQ(frame->parent(), c.expectedParent);
    EXPECT_EQ(frame->objectName(), "");
  }

  // A server without the frame answers none rather than an error.
  TDBAFormManager manager(ClassManager(), nullptr,
                          [] { return std::make_unique<TNoForeignKeyColumnsFactory>(); });
  EXPECT_EQ(manager.CreateForeignKeyColumnsFrame(nullptr, nullptr, &parent, &owner), nullptr);
}

// A host whose server cannot run a second connection beside the first.
class TSingleConnectionHost : public THost {
 public:
  // With this answer the host has to share its connection, whatever the option says.
  bool SupportsSecondaryConnections() override { return false; }
};

TEST_F(FormManagerWindowsTest, TheSettingsAndTheServerDecideWhatTheToolsShare) {
  // Grids get a connection of their own only when the option leaves sharing off and the host can
  // give them one; without settings the option is off.
  TSingleConnectionHost singleHost;
  THost* host = Database->GetHost();
  EXPECT_FALSE(Manager->UseSharedConnection(host));
  EXPECT_TRUE(Manager->UseSharedConnection(&singleHost));
  EXPECT_EQ(Manager->GetSQLBuilderOptions(), nullptr);
  {
    ScopedAdminSettings settings;
    EXPECT_FALSE(Manager->UseSharedConnection(host));
    settings.SetGridsUseSharedConnection(true);
    // With the option on, both hosts share. What the host can do matters only while the option is
    // off.
    EXPECT_TRUE(Manager->UseSharedConnection(host));
    EXPECT_TRUE(Manager->UseSharedConnection(&singleHost));
    // The query builder's options are the settings' own group, not a copy.
    ASSERT_NE(settings.GetSQLBuilder(), nullptr);
    EXPECT_EQ(Manager->GetSQLBuilderOptions(), settings.GetSQLBuilder());
  }

  // The options page offers explicit transactions as the server supports them, replacing what the
  // suite held.
  TPropertySuite suite;
  // Starts out as false so that the replacement shows: the count stays 1 and the value turns true.
  // The false default in the last check makes a missing entry fail as well.
  suite.AddBool("AllowExplicitTransactions", false);
  Manager->PrepareAppOptionsPage(&suite);
  EXPECT_EQ(suite.GetCount(), 1);
  EXPECT_TRUE(suite.GetBool("AllowExplicitTransactions", false));
}

}  // namespace

#include "FormManagerWindowsTest.moc"
