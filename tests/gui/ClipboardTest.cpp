// The clipboard window working on its focused control, the standard-control handler, pasting
// objects named by their paths, and the form manager's property frames and splash picture.
#include "GuiTestSupport.h"
#include "VGClassManager.h"
#include "VGCommands.h"
#include "VGMisc.h"
#include "VGObjects.h"
#include "fruCustomObjectProperties.h"
#include "fruOkCancel.h"
#include "fuClipboard.h"
#include "fuCommonOptions.h"
#include "fuObjectProperties.h"
#include "uClipboardManager.h"
#include "uCommonFormManager.h"
#include "uGUIServices.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A control that offers the edit commands itself, as the text editors do.
class TCommandsControl : public QWidget, public IEditCommands {
 public:
  // A plain QWidget starts with Qt::NoFocus; this policy lets the control take the focus by Tab
  // and by click, like the edit controls it stands beside.
  TCommandsControl() { setFocusPolicy(Qt::StrongFocus); }
  bool CanCopy() override { return true; }
  bool CanCut() override { return false; }
  bool CanPaste() override { return true; }
  bool CanRedo() override { return false; }
  bool CanSelectAll() override { return true; }
  bool CanUndo() override { return false; }
  bool IsAvailable() override { return true; }
  void CutToClipboard() override {}
  // The fixed text differs from what the other controls put on the clipboard, so finding it there
  // shows that this method ran and not some general copy.
  void CopyToClipboard() override { QApplication::clipboard()->setText(QStringLiteral("from editor")); }
  void PasteFromClipboard() override { Pasted = QApplication::clipboard()->text(); }
  void SelectAll() override {}
  void Undo() override {}
  void Redo() override {}
  QString Pasted;
};

// Gathers one control of each kind the clipboard form has to deal with into a single window, so
// that a test only has to move the focus to change what the form's commands act on.
class TClipboardForm : public TfmClipboard {
 public:
  TClipboardForm() {
    auto* layout = new QVBoxLayout(this);
    // The member initializers have run before this body starts, so the pointers are valid here.
    // The casts give the list one element type, and addWidget makes the form the parent of each
    // control, which then deletes them.
    for (QWidget* control :
         {static_cast<QWidget*>(Name), static_cast<QWidget*>(Password), static_cast<QWidget*>(Log),
          static_cast<QWidget*>(Grid), static_cast<QWidget*>(Editor)})
      layout->addWidget(control);
    Password->setEchoMode(QLineEdit::Password);
    Log->setReadOnly(true);
    Log->setPlainText(QStringLiteral("connected"));
    // setModel does not take ownership of a model, so the grid is made its parent and deletes it.
    auto* model = new QStandardItemModel(3, 2, Grid);
    // Each cell's text names its own position, for example r2c1 for row 2, column 1, so copied
    // text shows exactly which cells it came from.
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 2; ++column)
        model->setItem(row, column, new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
    Grid->setModel(model);
  }
  QLineEdit* Name = new QLineEdit(QStringLiteral("ORDERS"));
  QLineEdit* Password = new QLineEdit(QStringLiteral("secret"));
  QPlainTextEdit* Log = new QPlainTextEdit;
  QTableView* Grid = new QTableView;
  TCommandsControl* Editor = new TCommandsControl;
};

// Moves the focus and lets pending events run before checking it. The ASSERT returns from this
// helper only: after a failure the calling test still goes on with its next line.
void Focus(QWidget* control) {
  control->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(control->hasFocus());
}

}  // namespace

// The steps build on one another: the clipboard and the texts left by one step are the starting
// point of the next, so they cannot be reordered freely.
TEST(ClipboardForm, CommandsFollowTheFocusedControl) {
  TClipboardForm form;
  form.show();
  QApplication::setActiveWindow(&form);
  // A widget reports hasFocus only inside the active window, so the Focus calls below would fail
  // if activation were not awaited first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QClipboard* clipboard = QApplication::clipboard();

  // A text box with a selection cuts and copies; without one it only pastes.
  Focus(form.Name);
  // Selects the first three characters, "ORD"; the cut below moves them to the clipboard and
  // leaves "ERS" in the box.
  form.Name->setSelection(0, 3);
  EXPECT_TRUE(form.CanCopy());
  EXPECT_TRUE(form.CanCut());
  form.Cut();
  EXPECT_EQ(clipboard->text(), "ORD");
  EXPECT_EQ(form.Name->text(), "ERS");
  form.Name->deselect();
  EXPECT_FALSE(form.CanCopy());
  EXPECT_TRUE(form.CanPaste());
  // Pasting inserts at the cursor, so it goes to the front first: "ORD" from the earlier cut
  // before "ERS" gives "ORDERS" again.
  form.Name->setCursorPosition(0);
  form.Paste();
  EXPECT_EQ(form.Name->text(), "ORDERS");

  // A password box never hands its text out.
  Focus(form.Password);
  // With all the text selected, a refusal to copy can only come from the box being a password box,
  // not from an absent selection.
  form.Password->selectAll();
  EXPECT_FALSE(form.CanCopy());

  // A read-only box copies but neither cuts nor pastes.
  Focus(form.Log);
  form.Log->selectAll();
  EXPECT_TRUE(form.CanCopy());
  EXPECT_FALSE(form.CanCut());
  EXPECT_FALSE(form.CanPaste());
  form.Copy();
  EXPECT_EQ(clipboard->text(), "connected");

  // A grid copies its selected rows, tab between cells.
  Focus(form.Grid);
  form.Grid->selectRow(0);
  // Select without Clear adds to the selection made by selectRow, and Rows widens the single index
  // to the whole row. Rows 0 and 2 end up selected with row 1 left out, so the expected text below
  // also shows that a gap yields no empty line and that no line break follows the last row.
  form.Grid->selectionModel()->select(form.Grid->model()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_TRUE(form.CanCopy());
  EXPECT_FALSE(form.CanCut());
  form.Copy();
  EXPECT_EQ(clipboard->text(), "r0c0\tr0c1\nr2c0\tr2c1");

  // An editor that offers the edit commands answers for itself.
  Focus(form.Editor);
  // Nothing is selected in this control, so the answers are those of its own IEditCommands
  // methods: yes to copying, no to cutting.
  EXPECT_TRUE(form.CanCopy());
  EXPECT_FALSE(form.CanCut());
  form.Copy();
  EXPECT_EQ(clipboard->text(), "from editor");
  form.Paste();
  EXPECT_EQ(form.Editor->Pasted, "from editor");
  // Nothing to paste when the clipboard holds no text.
  clipboard->clear();
  // The focused editor's own CanPaste returns true whatever the clipboard holds, so this false
  // shows that the form checks the clipboard as well as asking the control.
  EXPECT_FALSE(form.CanPaste());

  // Without the focus nothing applies.
  form.Name->selectAll();
  // The name box still has its whole text selected when the focus goes. A form that looked at
  // selections instead of the focus would wrongly offer to copy and cut it.
  form.Editor->clearFocus();
  QApplication::processEvents();
  EXPECT_FALSE(form.CanCopy());
  EXPECT_FALSE(form.CanCut());
}

// Runs one handler per kind of control through the same table of expected answers, then uses one
// handler to carry out commands, and last lets a control die under its handler.
TEST(StdControlHandler, AnswersForQtEditControlsOnly) {
  QLineEdit empty;
  QLineEdit filled(QStringLiteral("x"));
  QLineEdit locked(QStringLiteral("x"));
  locked.setReadOnly(true);
  QComboBox editable;
  editable.setEditable(true);
  // Not made editable, so it has no line edit inside for the handler to work on and counts as not
  // handled.
  QComboBox fixed;
  QWidget plain;
  struct Case {
    const char* name;
    QWidget* control;
    // The field handled stands for two answers: whether GetControl returns a control, and whether
    // CanSelectAll is true. It holds even for an empty line edit, where copying and cutting are
    // refused.
    bool handled, copy, cut, paste;
  };
  // Nothing is selected in any of these controls, so for a line edit the copy and cut answers
  // follow its text: "x" allows both, an empty box neither. The form test above differs, expecting
  // no copy without a selection. An editable combo is expected to allow both although it has no
  // text here.
  for (const Case& c :
       {Case{"none", nullptr, false, false, false, false}, Case{"empty", &empty, true, false, false, true},
        Case{"filled", &filled, true, true, true, true}, Case{"read-only", &locked, true, true, false, false},
        Case{"editable combo", &editable, true, true, true, true},
        Case{"fixed combo", &fixed, false, false, false, false},
        Case{"plain widget", &plain, false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    TStdControlHandler handler(c.control);
    EXPECT_EQ(handler.GetControl() != nullptr, c.handled);
    EXPECT_EQ(handler.CanCopy(), c.copy);
    EXPECT_EQ(handler.CanCut(), c.cut);
    EXPECT_EQ(handler.CanPaste(), c.paste);
    EXPECT_EQ(handler.CanSelectAll(), c.handled);
    EXPECT_TRUE(handler.IsAvailable());
    EXPECT_FALSE(handler.CanUndo());
    EXPECT_FALSE(handler.CanRedo());
  }
  TStdControlHandler handler(&filled);
  // The order matters: selecting gives the cut something to take, the cut leaves "x" on the
  // clipboard, and the paste brings that "x" back into the emptied box.
  handler.SelectAll();
  handler.CutToClipboard();
  EXPECT_EQ(filled.text(), "");
  handler.PasteFromClipboard();
  EXPECT_EQ(filled.text(), "x");
  // The handler forgets a control that goes.
  {
    auto* gone = new QLineEdit(QStringLiteral("y"));
    TStdControlHandler late(gone);
    delete gone;
    // The clipboard still holds the "x" from the cut above, so the refusal comes from the deleted
    // control. The paste after it has no expectation of its own; it must simply return without
    // touching freed memory.
    EXPECT_FALSE(late.CanPaste());
    late.PasteFromClipboard();
  }
}

namespace {

// Lets a test decide which root list the lookup of object paths sees, by setting Root.
class TRootClassManager : public TCommonClassManager {
  VG_CLASS(TRootClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("db2"); }
  TVGObjectList* GetRootObjects() override { return Root; }
  // Not owned. Null means there is no root list, which is the state the paste test begins with.
  TVGObjectList* Root = nullptr;
};

// Records what is pasted into it.
class TPasteTarget : public TVGObject {
  VG_OBJECT(TPasteTarget, TVGObject)
 public:
  explicit TPasteTarget(TVGObject* parent = nullptr) : TVGObject(parent) {}
  // Adds one list of names per call, so a test can tell one paste of two objects from two pastes
  // of one, and can check the order too.
  void PasteObjects(TVGLinkList* links) override {
    QStringList names;
    for (int i = 0; i < links->GetCount(); ++i) names << links->GetObject(i)->GetName();
    Pastes << names;
  }
  QList<QStringList> Pastes;
};

// Adds up the objects reported after each paste. The total runs on over several calls, so it has
// to be set to zero before each case that checks it.
class TCountingBehaviour : public TBehaviourManager {
 public:
  void AfterPasteObjects(TVGObject*, TVGLinkList* links) override { After += links->GetCount(); }
  int After = 0;
};

}  // namespace

TEST(BehaviourManager, PastesTheObjectsThatTheirPathsName) {
  TRootClassManager classManager;
  // The current class manager is shared by the whole program while this one is a local, so the
  // previous one is kept and put back at the end. The checks in this test are EXPECTs for that
  // reason to hold: an ASSERT would return early and leave the pointer to a destroyed object.
  TCommonClassManager* previous = GetCurrentClassManager();
  SetCurrentClassManager(&classManager);
  // The root list of the model: its items' paths start at them.
  auto root = MakeOwned<TVGObjectList>(nullptr);
  root->SetItemClass(TVGObject::ClassRef());
  QStringList paths;
  for (const char* name : {"CUSTOMERS", "ORDERS"}) {
    auto* item = new TVGObject(nullptr);
    item->SetObjectName(QString::fromLatin1(name));
    root->Add(item);
    paths << item->GetObjectPath(false, false);
  }
  TPasteTarget target;
  TCountingBehaviour behaviour;

  // Without a root list nothing is looked up.
  behaviour.PasteObjectPaths(&target, paths.join('\r'));
  EXPECT_TRUE(target.Pastes.isEmpty());

  classManager.Root = root.get();
  // Has the form of a real path, class name, separator and object name, but no item in the root
  // list bears that name.
  const QString missing = QStringLiteral("TVGObject") + cPathNameSeparator + QStringLiteral("NOPE");
  struct Case {
    QString text;
    // The expected PasteObjects calls, each as the names it received. {{"CUSTOMERS", "ORDERS"}} is
    // one call with two objects, while an empty list means the target is not called at all.
    QList<QStringList> pastes;
  };
  for (const Case& c : {Case{paths.join('\r'), {{"CUSTOMERS", "ORDERS"}}},
                        // The same object twice is pasted once; a path that resolves to nothing is skipped.
                        Case{paths[1] + '\r' + missing + '\r' + paths[1], {{"ORDERS"}}}, Case{missing, {}},
                        Case{QString(), {}},
                        // An empty line ends the list.
                        Case{paths[0] + "\r\r" + paths[1], {{"CUSTOMERS"}}}}) {
    target.Pastes.clear();
    behaviour.After = 0;
    behaviour.PasteObjectPaths(&target, c.text);
    EXPECT_EQ(target.Pastes, c.pastes) << c.text.toStdString();
    // The hook counts objects pasted, not lines of text: the second case has three lines but
    // counts 1. The test for an empty list comes first because first() needs an element.
    EXPECT_EQ(behaviour.After, c.pastes.isEmpty() ? 0 : c.pastes.first().size());
  }
  EXPECT_TRUE(behaviour.CanRenameObject(&target));
  EXPECT_TRUE(behaviour.CanAddItems(root.get()));
  SetCurrentClassManager(previous);
}

namespace {

class TExportOptions : public TVGCommandOptions {
  VG_OBJECT(TExportOptions, TVGCommandOptions)
 public:
  explicit TExportOptions(TVGObject* parent = nullptr) : TVGCommandOptions(parent) {}
};

class TNameFrame : public TfrmCustomObjectProperties {
 public:
  using TfrmCustomObjectProperties::TfrmCustomObjectProperties;
  int GetContentHeight() override { return 20; }
};

class TFactory : public TObjectPropertiesFactory {
 public:
  // Command options go on to the base class, which in turn asks GetCommandOptionsFrameClass, so
  // they end up with the label; other objects get a TNameFrame. A frame is built only when the
  // returned function is called with its owner.
  TFrameClass GetPropertiesFrameClass(TVGObject* object) override {
    if (dynamic_cast<TVGCommandOptions*>(object))
      return TObjectPropertiesFactory::GetPropertiesFrameClass(object);
    return [](QWidget* owner) { return new TNameFrame(owner); };
  }
  TFrameClass GetCommandOptionsFrameClass(TVGCommandOptions*) override {
    return [](QWidget* owner) { return new QLabel(QStringLiteral("export options"), owner); };
  }
};

class TCountingManager : public TCommonFormManager {
 public:
  using TCommonFormManager::TCommonFormManager;
  TBehaviourManagerClass GetBehaviourManagerClass() override {
    // Hands over a maker rather than an object; the form manager calls it to get its behaviour
    // manager.
    return [] { return std::make_unique<TCountingBehaviour>(); };
  }
};

}  // namespace

TEST(FormManagerFrames, PropertyFramesComeFromTheFactoryAndShowTheObject) {
  TRootClassManager classManager;
  TExportOptions options;
  TVGObject object;
  object.SetObjectName(QStringLiteral("ORDERS"));
  QWidget parent;
  {
    // The base factory names no frames.
    TCommonFormManager manager(&classManager);
    // With no frame class for the object, the result is null rather than an empty frame, so
    // callers have to check for it.
    EXPECT_EQ(manager.CreatePropertiesFrame(&options, nullptr, &parent), nullptr);
    EXPECT_EQ(manager.CreatePropertiesFrame(&object, nullptr, &parent), nullptr);
    EXPECT_EQ(manager.GetSplashResourceName(), "R_SPLASH");
    EXPECT_EQ(manager.GetPropertiesFactory()->GetSplashTextColor(), QColor(Qt::white));
    EXPECT_NE(dynamic_cast<TBehaviourManager*>(manager.GetBehaviourManager(&object)), nullptr);
    ASSERT_NE(manager.GetClipboardManager(), nullptr);
    // A handler exists even before any control is attached to it; only its control is null.
    EXPECT_EQ(manager.GetClipboardManager()->GetHandler()->GetControl(), nullptr);
  }
  {
    TCountingManager manager(&classManager, nullptr, [] { return std::make_unique<TFactory>(); });
    // The frame has both a Qt parent and a unique_ptr. The unique_ptr goes first, at the end of
    // this block, and a deleted child leaves its parent's list, so parent does not delete it
    // again.
    std::unique_ptr<QWidget> properties(manager.CreatePropertiesFrame(&object, nullptr, &parent));
    // The cast names the base class because TNameFrame has no Q_OBJECT macro, which qobject_cast
    // needs in its target type.
    auto* nameFrame = qobject_cast<TfrmCustomObjectProperties*>(properties.get());
    ASSERT_NE(nameFrame, nullptr);
    EXPECT_EQ(nameFrame->GetObject(), &object);
    EXPECT_EQ(properties->parentWidget(), &parent);
    std::unique_ptr<QWidget> frame(manager.CreatePropertiesFrame(&options, nullptr, &parent));
    auto* label = qobject_cast<QLabel*>(frame.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "export options");
    TBehaviourManager* behaviour = manager.GetBehaviourManager(&object);
    EXPECT_NE(dynamic_cast<TCountingBehaviour*>(behaviour), nullptr);
    // The same pointer comes back for a null object, so the manager keeps one behaviour manager
    // and does not make a new one per call.
    EXPECT_EQ(manager.GetBehaviourManager(nullptr), behaviour);
  }
}

namespace {

class TAppOptionsManager : public TCommonFormManager {
 public:
  using TCommonFormManager::TCommonFormManager;
  TFrameClass GetAppOptionsFrameClass() override {
    return [](QWidget* owner) { return new QLabel(QStringLiteral("application options"), owner); };
  }
  // Only remembers the pointer, so a test can compare it with the frame that CreateAppOptionsFrame
  // returns; the frame is not owned here.
  void RegisterAppOptions(QWidget* frame) override { Registered = frame; }
  QWidget* Registered = nullptr;
};

}  // namespace

TEST(FormManagerServices, FormsEnvironmentAppOptionsAndOpenFileDialog) {
  TRootClassManager classManager;
  // The checks below need a start without a registered service, so any form manager made earlier
  // must have been destroyed by now.
  ASSERT_EQ(GetGUIService<IFormEnvironmentService>(), nullptr);
  {
    TAppOptionsManager manager(&classManager);
    // The first manager provides the forms' environment infos; a second one leaves it so.
    EXPECT_EQ(GetGUIService<IFormEnvironmentService>(), &manager);
    {
      TCommonFormManager second(&classManager);
      EXPECT_EQ(GetGUIService<IFormEnvironmentService>(), &manager);
    }
    // The second manager has been destroyed by now, and its end must not withdraw the first one's
    // registration.
    EXPECT_EQ(GetGUIService<IFormEnvironmentService>(), &manager);
    auto form = std::make_unique<TfmAppBase>();
    // make_unique runs only the constructor; this second step of setting up the form is called by
    // hand before its environment info is read.
    form->AfterConstruction();
    TVGEnvironmentInfo* info = form->GetEnvironmentInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->OnlySelected);
    EXPECT_TRUE(info->HideFilteredOut);
    EXPECT_TRUE(info->HideInvisible);
    EXPECT_NE(manager.GetSearchInfo(), nullptr);
    EXPECT_FALSE(manager.ShowsToolbarStyleOptions());
    EXPECT_FALSE(manager.IsTabbedMDI());
    EXPECT_EQ(manager.PlaceChildForm(form.get()), form.get());

    // The application options frame passes RegisterAppOptions before it is placed.
    TfmCommonOptions dialog(nullptr, true);
    dialog.AfterConstruction();
    QWidget* frame = manager.CreateAppOptionsFrame(&dialog);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(manager.Registered, frame);

    // The open-file dialog gives the chosen file, or nothing when cancelled.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("compare.xml"));
    // Creates an empty file so that the dialog has an existing one to choose; the temporary folder
    // removes it again at the end of the block.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Set up before the call that opens the dialog, since that call does not return until the
    // modal dialog is closed.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Open project");
      dialog->selectFile(path);
      // QFileDialog declares accept as protected while QDialog has it public. The cast makes the
      // call possible, and as the method is virtual, the file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(manager.ExecuteOpenFileDialog("Open project", "Projects (*.xml)", path, "xml"), path);
    WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // The call is given the same path as before, yet cancelling returns an empty string and does
    // not fall back on that path.
    EXPECT_EQ(manager.ExecuteOpenFileDialog("Open project", "Projects (*.xml)", path, "xml"), QString());
  }
  // The first manager withdrew its registration when the block ended, which restores the state
  // this test started from.
  EXPECT_EQ(GetGUIService<IFormEnvironmentService>(), nullptr);
}

TEST(FormManagerFrames, ThePropertiesDialogHostsTheFrameAndPutsTheObjectBackOnCancel) {
  TRootClassManager classManager;
  TCountingManager manager(&classManager, nullptr, [] { return std::make_unique<TFactory>(); });
  TVGObject object;
  object.SetObjectName(QStringLiteral("ORDERS"));
  // Cancel after an edit of the object: the name comes back.
  WhenModal<TfmObjectProperties>([&object](TfmObjectProperties* dialog) {
    EXPECT_TRUE(dialog->windowTitle().endsWith(" properties")) << dialog->windowTitle().toStdString();
    ASSERT_NE(dynamic_cast<TNameFrame*>(dialog->GetPropertiesFrame()), nullptr);
    EXPECT_EQ(dialog->GetPropertiesFrame()->GetObject(), &object);
    EXPECT_TRUE(dialog->GetPropertiesFrame()->isVisible());
    EXPECT_GE(dialog->height(), TfmObjectProperties::DefaultHeight());
    SaveGrab(dialog, "ObjectProperties");
    // Changes the object directly while the dialog is open, as an editing frame might. The old
    // name can therefore come back only from a state kept before the edit.
    object.SetObjectName(QStringLiteral("CHANGED"));
    dialog->reject();
  });
  EXPECT_FALSE(manager.EditObjectProperties(&object));
  EXPECT_EQ(object.GetObjectName(), "ORDERS");

  // OK keeps the edit.
  WhenModal<TfmObjectProperties>([&object](TfmObjectProperties* dialog) {
    object.SetObjectName(QStringLiteral("CHANGED"));
    // Clicks the real button, so the path from the buttons frame to the dialog's acceptance is
    // covered too.
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  EXPECT_TRUE(manager.ExecuteObjectProperties(&object, true));
  EXPECT_EQ(object.GetObjectName(), "CHANGED");

  // An object without a property frame has no dialog.
  TCommonFormManager plain(&classManager);
  EXPECT_EQ(plain.CreateObjectPropertiesForm(&object, true), nullptr);
  // No WhenModal is set up here: the call has to return false at once, without opening a dialog
  // that nothing would close.
  EXPECT_FALSE(plain.ExecuteObjectProperties(&object, true));
}
