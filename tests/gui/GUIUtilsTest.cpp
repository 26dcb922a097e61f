// GUI standards and the control utilities: file and folder dialogs (through the prompt script),
// tab order, sizes, spacers, action lists, tree lists, page controls, colours and row numbers.
#include "BrowseFolderDialog.h"
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "OpenTextFileDialog.h"
#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "uException.h"
#include "uVCLUtils.h"
#include "ucxGUIUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QEnterEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Sets the screen's pixels per inch for one test.
class ScopedPixelsPerInch {
 public:
  explicit ScopedPixelsPerInch(int value) { SetScreenPixelsPerInch(value); }
  // The value is shared by the whole process, so 0 is set to give up the override; otherwise later
  // tests would be measured at this resolution.
  ~ScopedPixelsPerInch() { SetScreenPixelsPerInch(0); }
};

class ScriptedFileDialogs : public ::testing::Test {
 protected:
  // Requests are numbered from 0 in the order they were made within one test. Cancelled ones count
  // too.
  const TFileDialogRequest& Asked(qsizetype index = 0) const { return FScript.Asked().at(index).File; }
  TScriptedPromptService FScript;
  // Has to stay below FScript: it is built from its address and, as the later member, is destroyed
  // before it.
  TPromptServiceScope FScope{&FScript};
};

class TOptionsFrame : public QWidget, public IApplyOptions {
 public:
  explicit TOptionsFrame(QWidget* parent, QStringList* log, const char* name) : QWidget(parent), FLog(log) {
    setObjectName(name);
  }
  // Logs the frame's own name, so the tests can read from the list which frames were reached.
  void ApplyOptions() override { *FLog << objectName(); }

 private:
  QStringList* FLog;
};

class THostForm : public QWidget, public IActionListHost {
 public:
  bool HasActionLists() const override { return Keeps; }
  void AddActionList(QActionGroup* list) override { Lists << list; }
  void RemoveActionList(QActionGroup* list) override { Lists.removeAll(list); }
  // False stands for a form that implements the interface but does not want the lists at the
  // moment.
  bool Keeps = true;
  QList<QActionGroup*> Lists;
};

class TActionFrame : public QWidget, public IActionListProvider {
 public:
  explicit TActionFrame(QWidget* parent) : QWidget(parent), List(new QActionGroup(this)) {}
  // Appends to the caller's list and does not replace it, so the lists of nested frames can gather
  // in one place.
  void GetActionLists(QList<QActionGroup*>& lists) override { lists << List; }
  QActionGroup* List;
};

QStringList TopRows(const QTreeWidget& tree) {
  QStringList rows;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) rows << tree.topLevelItem(i)->text(0);
  return rows;
}

QColor Rgb(TColor colour) {
  return ToQColor(colour);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Standards

TEST(GUIStandards, ValuesFollowTheScreen) {
  EXPECT_EQ(GetScreenPixelsPerInch(), kDesignPixelsPerInch);
  EXPECT_FALSE(IsLargeFonts());
  EXPECT_EQ(GetStandardControlHeight(), 19);
  EXPECT_EQ(ScaleValue(100), 100);
  {
    ScopedPixelsPerInch large(120);
    EXPECT_TRUE(IsLargeFonts());
    // The height is not scaled in proportion, since 19 x 1.25 would be almost 24. Large fonts have
    // a height of their own.
    EXPECT_EQ(GetStandardControlHeight(), 21);
    // The design resolution works out at 96: 100 x 120 / 96 = 125.
    EXPECT_EQ(ScaleValue(100), 125);
  }
  EXPECT_EQ(GetStandardFontName(), "Tahoma");
  EXPECT_EQ(GetSecondStandardFontSize(), 8);
  EXPECT_EQ(GetStandardCharset(), 1);
  EXPECT_EQ(GetLinkColor(), TColor::FromRgb(0x00, 0x66, 0xCC));
  EXPECT_FALSE(IsThemeActive());
  // The second argument is a percentage applied to each channel with rounding: 51 x 0.9 = 45.9
  // becomes 46.
  EXPECT_EQ(ScaleColor(TColor::FromRgb(200, 100, 51), 90), TColor::FromRgb(180, 90, 46));
  // The shade is worked out from the palette in use, so the test does not depend on the colours of
  // a particular style.
  const QColor face = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(GetButtonFaceShade70(),
            TColor::FromRgb(qRound(face.red() * 0.7), qRound(face.green() * 0.7), qRound(face.blue() * 0.7)));
}

TEST(GUIStandards, ApplyOptionsReachesFramesAndOnlyDescendsWhenAsked) {
  QStringList log;
  QWidget form;
  auto* outer = new TOptionsFrame(&form, &log, "outer");
  new TOptionsFrame(outer, &log, "inner");
  auto* panel = new QWidget(&form);
  new TOptionsFrame(panel, &log, "in panel");
  // Without descending, just the frame directly on the form is told. The one nested in it and the
  // one behind a plain panel are both left out.
  NotifyFramesApplyOptions(&form, false);
  EXPECT_EQ(log, QStringList{"outer"});
  log.clear();
  NotifyFramesApplyOptions(&form, true);
  // Sorted first, so the test does not depend on the order in which the frames are visited.
  log.sort();
  EXPECT_EQ(log, (QStringList{"in panel", "inner", "outer"}));
}

// ---------------------------------------------------------------------------------------------------
// File, folder and colour dialogs

TEST_F(ScriptedFileDialogs, OpenDialogStartsInTheFolderWithAPatternOfTheExtension) {
  QString fileName;
  // No reply was pushed, so the script cancels the dialog, but the request is still recorded for
  // the checks. With no file name given, the folder and the extension are joined into a pattern.
  EXPECT_FALSE(ExecuteFileDialog(dkOpen, fileName, "SQL Files (*.sql)|*.sql", "/data/scripts/", "sql"));
  EXPECT_EQ(Asked(0).Kind, TFileDialogKind::Open);
  EXPECT_EQ(Asked(0).FileName, "/data/scripts/*.sql");
  EXPECT_EQ(Asked(0).InitialFolder, "/data/scripts");
  // The pattern went to the dialog alone; the caller's variable stays empty after a cancel.
  EXPECT_TRUE(fileName.isEmpty());

  // A name of blanks counts as no name, and without an extension the pattern becomes *.*.
  fileName = "  ";
  ExecuteFileDialog(dkOpen, fileName, QString(), "/data/scripts", QString());
  EXPECT_EQ(Asked(1).FileName, "/data/scripts/*.*");

  FScript.Push(TPromptReply::ChooseFile("/data/scripts/b.sql"));
  fileName = "/data/scripts/a.sql";
  EXPECT_TRUE(ExecuteFileDialog(dkOpen, fileName, QString(), "/data", "sql"));
  // The name already has a path, so the folder passed in is not put in front of it.
  EXPECT_EQ(Asked(2).FileName, "/data/scripts/a.sql");
  EXPECT_EQ(fileName, "/data/scripts/b.sql");

  FScript.Push(TPromptReply::ChooseFile("/out/diff.sql"));
  fileName = "diff.sql";
  EXPECT_TRUE(ExecuteFileDialog(dkSave, fileName, QString(), "/out/", "sql"));
  EXPECT_EQ(Asked(3).Kind, TFileDialogKind::Save);
  EXPECT_TRUE(Asked(3).OverwritePrompt);
  EXPECT_EQ(Asked(3).FileName, "diff.sql");
  EXPECT_EQ(Asked(3).InitialFolder, "/out/");
  EXPECT_EQ(fileName, "/out/diff.sql");

  // The kind is a plain integer, so the compiler does not stop a wrong one. It has to be refused
  // at run time.
  EXPECT_THROW(ExecuteFileDialog(2, fileName, QString(), QString(), QString()), EInvalidArgument);
  try {
    int encoding = 0;
    ExecuteTextFileDialog(-1, fileName, encoding, QString(), QString(), QString());
    // Reached when the call does not throw, so a missing exception cannot pass unnoticed.
    FAIL();
  } catch (const EInvalidArgument& e) {
    EXPECT_EQ(e.Message(), "Unknown dialog kind");
  }
}

TEST_F(ScriptedFileDialogs, PresetDialogsAndEncodings) {
  QString fileName;
  // This call and the two after it are cancelled for want of a reply. They are made for the
  // request each one records.
  ExecuteLogFileDialog(dkSave, fileName);
  EXPECT_EQ(Asked(0).Filter, "Log files (*.log)|*.log|Text files (*.txt)|*.txt");
  EXPECT_EQ(Asked(0).DefaultExtension, "log");
  ExecuteStyleSheetDialog(dkOpen, fileName);
  EXPECT_EQ(Asked(1).Filter, "Style sheets files (*.css)|*.css|All Files (*.*)|*.*");
  ExecuteImageFileDialog(dkOpen, fileName);
  EXPECT_TRUE(Asked(2).Filter.startsWith("All (*.png;*.gif;*.gif;*.tee;*.jpg;"));
  EXPECT_TRUE(Asked(2).DefaultExtension.isEmpty());

  // An index into the encoding list that goes both ways: 2 preselects UTF16, and the reply 4 comes
  // back as OEM.
  int encoding = 2;
  FScript.Push(TPromptReply::ChooseFile("/tmp/t.txt").ChooseEncoding(4));
  EXPECT_TRUE(ExecuteFilteredTextFileDialog(dkOpen, fileName, encoding, "/tmp", "txt",
                                            {MakeFileFilterItem("Text files", "txt")}));
  EXPECT_EQ(Asked(3).Encodings, (QStringList{"ANSI", "UTF8", "UTF16", "UTF32", "OEM", "Mac"}));
  EXPECT_EQ(Asked(3).EncodingIndex, 2);
  EXPECT_EQ(Asked(3).Filter, "Text files (*.txt)|*.txt");
  EXPECT_EQ(encoding, 4);
  EXPECT_EQ(fileName, "/tmp/t.txt");
  // Cancelled: nothing changes.
  EXPECT_FALSE(ExecuteTextFileDialog(dkSave, fileName, encoding, "/tmp", "txt", QString()));
  EXPECT_TRUE(Asked(4).OverwritePrompt);
  EXPECT_EQ(encoding, 4);

  TColor colour = clRed;
  FScript.Push(TPromptReply::ChooseColour(QColor(1, 2, 3)));
  EXPECT_TRUE(ExecuteColorDialog(colour));
  EXPECT_EQ(colour, TColor::FromRgb(1, 2, 3));
  // The script keeps every kind of dialog in one list, so the colour request follows the five file
  // requests, 0 to 4. It opened with the red that the variable held before the call.
  EXPECT_EQ(FScript.Asked().at(5).Colour, QColor(Qt::red));
}

TEST(TextFileDialogComponent, EncodingsAreStoredOnlyWhenChanged) {
  TOpenTextFileDialog dialog;
  EXPECT_EQ(dialog.GetEncodings(), (QStringList{"ANSI", "Unicode", "Unicode big endian", "UTF-8"}));
  EXPECT_EQ(dialog.GetEncodingIndex(), 0);
  EXPECT_FALSE(dialog.IsEncodingsStored());
  // Differs from the default list in case alone, which does not count as a change.
  dialog.SetEncodings({"ansi", "UNICODE", "Unicode Big Endian", "utf-8"});
  EXPECT_FALSE(dialog.IsEncodingsStored());
  dialog.SetEncodings({"ANSI", "Unicode", "UTF-8"});
  EXPECT_TRUE(dialog.IsEncodingsStored());
  // Has as many entries as the default, so comparing the counts would not be enough: the third
  // entry is the one that differs.
  dialog.SetEncodings({"ANSI", "Unicode", "UTF-16", "UTF-8"});
  EXPECT_TRUE(dialog.IsEncodingsStored());
}

TEST_F(ScriptedFileDialogs, FolderDialogStartsOnlyAtAnExistingFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TBrowseFolderDialog dialog;
  QStringList events;
  dialog.SetOnInitialized([&](QObject*) { events << "initialized"; });
  dialog.SetOnChange([&](QObject*, const QString& path) { events << "change " + path; });
  dialog.SetDirectory(folder.path() + "/missing/");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(Asked(0).Kind, TFileDialogKind::Folder);
  // The folder does not exist, so the dialog opens without a starting folder instead of passing on
  // a bad path.
  EXPECT_TRUE(Asked(0).FileName.isEmpty());
  EXPECT_TRUE(Asked(0).InitialFolder.isEmpty());  // the expanded desktop has no root

  dialog.SetDirectory(folder.path() + "/");
  dialog.SetRootFolder(bfMyComputer);
  FScript.Push(TPromptReply::ChooseFile(folder.path()));
  EXPECT_TRUE(dialog.Execute());
  // The dialog gets the path without the closing slash, while GetDirectory below returns it with
  // one.
  EXPECT_EQ(Asked(1).FileName, folder.path());
  EXPECT_EQ(Asked(1).InitialFolder, "/");
  EXPECT_EQ(dialog.GetDirectory(), folder.path() + "/");
  EXPECT_EQ(dialog.GetPreviousDirectory(), folder.path() + "/");
  // The first event fires on every run, even a cancelled one. The change event comes only with a
  // choice, and it carries the path without the slash.
  EXPECT_EQ(events, (QStringList{"initialized", "initialized", "change " + folder.path()}));
  EXPECT_EQ(BrowseFolderId(bfDesktopExpanded), -1);
  EXPECT_EQ(BrowseFolderId(bfFonts), 0x14);
  EXPECT_EQ(BrowseFolderId(bfRecycleBin), 0xA);

  QString chosen = "stale";
  EXPECT_FALSE(BrowseForFolder("Pick", "/tmp/", false, chosen, true));
  // A cancel empties the result here, unlike ExecuteFileDialog, which leaves the caller's name as
  // it was.
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_EQ(Asked(2).FileName, "/tmp");
  EXPECT_FALSE(Asked(2).AllowNewFolder);
  EXPECT_TRUE(Asked(2).ShowStatus);
}

// ---------------------------------------------------------------------------------------------------
// Focus, tab order, sizes and placement

TEST(ControlPlacement, TabOrderFollowsThePosition) {
  QWidget form;
  auto* a = new QLineEdit(&form);
  auto* b = new QLineEdit(&form);
  auto* c = new QLineEdit(&form);
  a->move(50, 10);
  b->move(5, 10);
  c->move(90, 4);
  // Sorts by the top edge first and then from left to right. "c" at height 4 comes first, then "b"
  // at x 5 and "a" at x 50, which share height 10; the order of creation plays no part.
  ArrangeTabOrder(&form);
  EXPECT_EQ(form.nextInFocusChain(), c);
  EXPECT_EQ(c->nextInFocusChain(), b);
  EXPECT_EQ(b->nextInFocusChain(), a);
  // The search skips controls that are hidden or disabled, and children are not visible until
  // their window is shown.
  form.show();
  EXPECT_EQ(FindFirstTabStop(&form), c);
  EXPECT_EQ(FindFirstTabStop(&form, &QLabel::staticMetaObject), nullptr);
  b->setEnabled(false);
  EXPECT_TRUE(FocusControlSafely(a));
  EXPECT_FALSE(FocusControlSafely(b));
  c->hide();
  // "c" is hidden and "b" is disabled, which leaves "a" although it is last in the order.
  EXPECT_EQ(FindFirstTabStop(&form), a);
  // The search starts with the control itself, so a line edit, being a QWidget, is its own match.
  EXPECT_EQ(FindParentOfClass(a, &QWidget::staticMetaObject), a);
  EXPECT_EQ(FindParentForm(a), &form);
}

TEST(ControlPlacement, SpreadingControls) {
  QWidget panel;
  panel.resize(300, 60);
  QList<QWidget*> children;
  for (int i = 0; i < 3; ++i) children << new QWidget(&panel);
  // (300 - 5 - 5 x 3) div 3 = 93, each 93 + 5 further.
  SpreadControlsHorizontally(&panel, 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(children[i]->width(), 93);
    // Each control starts 98 further than the one before it: 5, 103, 201.
    EXPECT_EQ(children[i]->x(), QList<int>({5, 103, 201})[i]);
  }
  SpreadControlsVertically(&panel);
  // No gap is given here, so the panel's height is simply divided: 60 / 3 = 20.
  EXPECT_EQ(children[2]->height(), 20);
}

TEST(ControlPlacement, SpacersGoToTheInnermostPlaceOfTheirSide) {
  QWidget parent;
  auto* layout = new QVBoxLayout(&parent);
  auto* top = new QLabel("top");
  auto* client = new QLabel("client");
  auto* bottom = new QLabel("bottom");
  layout->addWidget(top);
  // The stretch factor makes this the area that takes the remaining space, like a client-aligned
  // control between the fixed ones.
  layout->addWidget(client, 1);
  layout->addWidget(bottom);
  // A top spacer goes below whatever is already at the top, and a bottom spacer above what is at
  // the bottom. The layout ends as top, spacer, client, spacer, bottom.
  QFrame* topSpacer = AddSpacerBevel(&parent, &parent, alTop, 4);
  QFrame* bottomSpacer = AddSpacerBevel(&parent, &parent, alBottom, 6);
  EXPECT_EQ(layout->indexOf(topSpacer), 1);
  EXPECT_EQ(layout->indexOf(client), 2);
  EXPECT_EQ(layout->indexOf(bottomSpacer), 3);
  EXPECT_EQ(topSpacer->maximumHeight(), 4);
  EXPECT_EQ(bottomSpacer->minimumHeight(), 6);
  try {
    // A spacer needs a side to sit on, so filling the client area is refused.
    AddSpacerBevel(&parent, &parent, alClient, 4);
    FAIL();
  } catch (const EInvalidArgument& e) {
    EXPECT_EQ(e.Message(), "Impossible alignment for spacer");
  }

  QWidget host;
  auto* embedded = new QLabel("x");
  embedded->setObjectName("named");
  EXPECT_EQ(EmbedControl(embedded, &host, alClient), embedded);
  EXPECT_EQ(embedded->parentWidget(), &host);
  // Embedding clears the object name, so a later findChild with the old name will not find the
  // control.
  EXPECT_TRUE(embedded->objectName().isEmpty());
  // The host had no layout before the call; embedding gives it one.
  EXPECT_EQ(host.layout()->indexOf(embedded), 0);
}

TEST(ControlPlacement, EnablingGroups) {
  QGroupBox box;
  auto* label = new QLabel("&Name", &box);
  auto* edit = new QLineEdit(&box);
  label->setBuddy(edit);
  EnableLabeledControl(label, false);
  EXPECT_FALSE(label->isEnabled());
  EXPECT_FALSE(edit->isEnabled());
  // The edit was disabled by its own call above. In Qt, enabling the parent does not undo that, so
  // the function has to enable the children as well as the box.
  EnableGroupBox(&box, true);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(box.isEnabled());
  QLabel alone("alone");
  // The control is found through the label's buddy, and a label without one is a programming
  // error.
  EXPECT_THROW(EnableLabeledControl(&alone, true), EAssertionFailed);
}

TEST(ControlPlacement, FrameActionListsReachTheHostForm) {
  THostForm form;
  auto* frame = new TActionFrame(&form);
  // The panel provides no lists itself, but the search has to pass through it to reach the inner
  // frame.
  auto* panel = new QWidget(frame);
  auto* inner = new TActionFrame(panel);
  RegisterFrameActionLists(frame, ralAdd);
  // The outer frame's own list comes first and the nested one after it.
  EXPECT_EQ(form.Lists, (QList<QActionGroup*>{frame->List, inner->List}));
  RegisterFrameActionLists(frame, ralRemove);
  EXPECT_TRUE(form.Lists.isEmpty());
  form.Keeps = false;
  RegisterFrameActionLists(frame, ralAdd);
  EXPECT_TRUE(form.Lists.isEmpty());
  // A plain control hands over nothing, not even its frames'.
  form.Keeps = true;
  RegisterFrameActionLists(panel, ralAdd);
  EXPECT_TRUE(form.Lists.isEmpty());
}

TEST(ControlPlacement, LabelsFontsMenusAndHelp) {
  QLabel link("Open");
  MakeLinkLabel(&link);
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), Rgb(GetLinkColor()));

  QLabel hover("More");
  MakeHoverLinkLabel(&hover, clNavy);
  EXPECT_FALSE(hover.font().underline());
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  // sendEvent delivers at once and needs no real mouse, so the underline can be checked on the
  // next line.
  QApplication::sendEvent(&hover, &enter);
  EXPECT_TRUE(hover.font().underline());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&hover, &leave);
  EXPECT_FALSE(hover.font().underline());

  TSavedFontInfo saved;
  SaveFontInfo(&link, saved);
  // The new font has another size and no underline, so both have to come back from the saved
  // values.
  link.setFont(QFont("Courier", 20));
  RestoreFontInfo(&link, saved);
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.font().pointSizeF(), saved.PointSize);

  QObject owner;
  int clicks = 0;
  QAction* item = CreateMenuItem(&owner, "&Refresh", [&] { ++clicks; });
  item->trigger();
  EXPECT_EQ(clicks, 1);
  SetMenuItemCaption(item, "&Reload");
  EXPECT_EQ(item->text(), "&Reload");
  EXPECT_TRUE(CreateMenuSeparator(&owner)->isSeparator());
  EXPECT_THROW(SetMenuItemCaption(nullptr, "x"), EAssertionFailed);

  int help = 0;
  SetHelpContextHandler([&](int context) { help = context; });
  QWidget form;
  auto* group = new QWidget(&form);
  // Neither the focused edit nor the form has a context yet. The lookup climbs from the edit to
  // this group and finds 42.
  group->setProperty("helpContext", 42);
  auto* edit = new QLineEdit(group);
  form.show();
  edit->setFocus();
  ShowFormHelp(&form);
  EXPECT_EQ(help, 42);
  // A context on the form itself takes precedence over the one found from the focused control.
  form.setProperty("helpContext", 7);
  ShowFormHelp(&form);
  EXPECT_EQ(help, 7);
  // The handler refers to a local variable and would outlive it if it stayed registered.
  SetHelpContextHandler(nullptr);
  QPixmap picture;
  EXPECT_FALSE(LoadPictureFromResource(picture, "NO_SUCH_PICTURE"));
}

TEST(ControlPlacement, TextsFittedToAWidth) {
  const QFontMetrics metrics(QApplication::font());
  const QString text = "Comparison of customers";
  EXPECT_EQ(TruncateTextToWidth(metrics, 10000, text), text);
  // The width is measured with the font in use and not given in pixels, so the test holds for
  // whatever font is installed.
  const QString cut = TruncateTextToWidth(metrics, metrics.horizontalAdvance("Comparison..."), text);
  EXPECT_TRUE(cut.endsWith("..."));
  EXPECT_LE(metrics.horizontalAdvance(cut), metrics.horizontalAdvance("Comparison..."));
  EXPECT_TRUE(TruncateTextToWidth(metrics, -1, text).isEmpty());

  const QString path = "/home/user/projects/comparer/scripts/sync.sql";
  EXPECT_EQ(TruncatePathToWidth(metrics, 10000, path), path);
  const QString shortened =
      TruncatePathToWidth(metrics, metrics.horizontalAdvance("/home/use.../sync.sql"), path);
  EXPECT_TRUE(shortened.endsWith(".../sync.sql")) << shortened.toStdString();
  // The file name is kept whole even when it is wider than the space, whereas plain text with no
  // room at all is cut down to nothing.
  EXPECT_EQ(TruncatePathToWidth(metrics, 1, path), "sync.sql");
}

TEST(ControlPlacement, ComponentLinkForgetsAnObjectThatGoes) {
  TComponentLink link;
  int removed = 0;
  link.SetOnRemoved([&](TComponentLink* sender) {
    EXPECT_EQ(sender, &link);
    ++removed;
  });
  auto* first = new QObject;
  auto* second = new QObject;
  link.SetComponent(first);
  link.SetComponent(second);
  // The link has already moved on to the second object, so the end of the first one must not be
  // reported.
  delete first;
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(link.GetComponent(), second);
  delete second;
  // The callback runs once, and afterwards the link is empty and does not point to a deleted
  // object.
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(link.GetComponent(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Tree lists, page controls, colours and row numbers

TEST(TreeLists, DraggingReordersSiblings) {
  QTreeWidget tree;
  // Tall enough that a drop at height 290 lies inside the tree but below its four rows.
  tree.resize(200, 300);
  for (const char* name : {"a", "b", "c", "d"}) new QTreeWidgetItem(&tree, {name});
  auto* child = new QTreeWidgetItem(tree.topLevelItem(0), {"a1"});
  tree.show();
  const auto dropOn = [&](const char* dragged, const char* target) {
    // Searches all levels, because "a1" is a child. The target search below stays on the top
    // level.
    tree.setCurrentItem(tree.findItems(dragged, Qt::MatchExactly | Qt::MatchRecursive).first());
    const QPoint point = target
                             ? tree.visualItemRect(tree.findItems(target, Qt::MatchExactly).first()).center()
                             : QPoint(5, 290);
    ReorderTreeListNodeByDrag(&tree, &tree, point.x(), point.y());
    return TopRows(tree);
  };
  // Dragged down, a row lands behind its target; dragged up, as in the next check, it lands in
  // front of it.
  EXPECT_EQ(dropOn("a", "c"), (QStringList{"b", "c", "a", "d"}));
  EXPECT_EQ(dropOn("d", "b"), (QStringList{"d", "b", "c", "a"}));
  EXPECT_EQ(dropOn("d", "a"), (QStringList{"b", "c", "a", "d"}));      // after the last row
  EXPECT_EQ(dropOn("b", nullptr), (QStringList{"c", "a", "d", "b"}));  // below the rows: the last row
  EXPECT_EQ(tree.currentItem()->text(0), "b");
  EXPECT_EQ(dropOn("a1", "c"), (QStringList{"c", "a", "d", "b"}));  // another parent: nothing
  tree.setCurrentItem(tree.topLevelItem(0));
  ReorderTreeListNodeByDrag(nullptr, &tree, 5, 5);
  EXPECT_EQ(TopRows(tree), (QStringList{"c", "a", "d", "b"}));
  // The child moved along with its parent each time and was not lost or lifted to the top level.
  EXPECT_EQ(child->parent()->text(0), "a");
}

TEST(TreeLists, LeavesAndFocus) {
  QTreeWidget tree;
  auto* root = new QTreeWidgetItem(&tree, {"root"});
  auto* branch = new QTreeWidgetItem(root, {"branch"});
  new QTreeWidgetItem(branch, {"leaf 1"});
  auto* leaf = new QTreeWidgetItem(branch, {"leaf 2"});
  new QTreeWidgetItem(root, {"leaf 3"});
  // Counts the nodes without children at any depth below the given one: two under "branch" and one
  // directly under "root". The node itself does not count, so a leaf gives 0.
  EXPECT_EQ(CountLeafNodes(root), 3);
  EXPECT_EQ(CountLeafNodes(leaf), 0);
  tree.show();
  FocusTreeListNode(leaf, false);
  // Focusing a node opens all its ancestors, as it could not be seen otherwise.
  EXPECT_TRUE(root->isExpanded());
  EXPECT_TRUE(branch->isExpanded());
  EXPECT_EQ(tree.currentItem(), leaf);
  EXPECT_TRUE(leaf->isSelected());
  FocusTreeListNode(branch, true);
  EXPECT_EQ(tree.currentItem(), branch);
  FocusTreeListNode(nullptr, true);
}

TEST(PageControls, PositionsOfPages) {
  QTabWidget tabs;
  QList<QWidget*> pages;
  for (int i = 0; i < 3; ++i) {
    pages << new QWidget;
    tabs.addTab(pages.last(), QString::number(i));
  }
  tabs.setCurrentIndex(1);
  // A page's direct parent is the stacked widget inside the QTabWidget, so the tab widget has to
  // be looked up further along the chain of parents.
  EXPECT_EQ(PageControlOf(pages[2]), &tabs);
  EXPECT_TRUE(IsActivePage(pages[1]));
  EXPECT_FALSE(IsActivePage(pages[0]));
  EXPECT_TRUE(IsFirstPage(pages[0]));
  EXPECT_TRUE(IsLastPage(pages[2]));
  EXPECT_FALSE(IsLastPage(pages[1]));
  EXPECT_TRUE(IsAfterActivePage(pages[2]));
  EXPECT_FALSE(IsAfterActivePage(pages[1]));
  QWidget loose;
  // A widget outside any tab widget gives a plain false and no assertion.
  EXPECT_FALSE(IsFirstPage(&loose));
}

TEST(SelectionPainting, GradientColoursAndFocus) {
  const TSelectionColours inactive = GetSelectionColours(false, std::nullopt);
  EXPECT_EQ(inactive.Top, TColor::FromRgb(0xFA, 0xFA, 0xFA));
  EXPECT_EQ(inactive.Bottom, TColor::FromRgb(0xE5, 0xE5, 0xE5));
  EXPECT_EQ(inactive.Frame, TColor::FromRgb(0xC9, 0xC9, 0xC9));
  const TSelectionColours active = GetSelectionColours(true, std::nullopt);
  EXPECT_EQ(active.Top, TColor::FromRgb(0xF2, 0xF9, 0xFD));
  EXPECT_EQ(active.Frame, TColor::FromRgb(0x99, 0xDE, 0xFD));
  const TSelectionColours based = GetSelectionColours(true, TColor::FromRgb(100, 150, 200));
  // The top colour lies four fifths of the way from the base to white: 100 + 0.8 x 155 = 224. The
  // frame below is 80 percent of the base, so 100 becomes 80.
  EXPECT_EQ(based.Top, TColor::FromRgb(224, 234, 244));
  EXPECT_EQ(based.Bottom, TColor::FromRgb(100, 150, 200));
  EXPECT_EQ(based.Frame, TColor::FromRgb(80, 120, 160));

  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&image);
    DrawSelectionRect(&painter, image.rect(), false, std::nullopt, true);
  }
  EXPECT_EQ(QColor(image.pixel(0, 0)), Rgb(inactive.Frame));
  EXPECT_EQ(QColor(image.pixel(1, 1)), Rgb(inactive.Top));
  EXPECT_EQ(QColor(image.pixel(20, 17)), Rgb(inactive.Bottom));

  const TCellColours plain = GetTreeListCellColours(false, true, false);
  EXPECT_EQ(plain.Background, Rgb(clWindow));
  EXPECT_EQ(plain.Text, Rgb(clGrayText));
  EXPECT_EQ(GetTreeListCellColours(true, false, true).Background, QColor(0xC0, 0xC0, 0xC0));

  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  // Focus arrives through the event loop, so the test waits up to a second for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
  // Asked about the window while the focus is in one of its children, which counts as focused.
  EXPECT_TRUE(IsFocusedState(&window, fkActiveControl));
  EXPECT_FALSE(IsFocusedState(other, fkActiveControl));
  EXPECT_TRUE(IsFocusedState(other, fkAlwaysFocused));
  EXPECT_THROW(IsFocusedState(nullptr, fkAlwaysFocused), EAssertionFailed);
}

TEST(RowNumbers, IndicatorWidthAndFormat) {
  const QFontMetrics metrics(QApplication::font());
  EXPECT_EQ(GetIndicatorWidth(metrics, false, 9), 12);
  // Four digits plus one more digit's width, and the 12 that are there even without numbers.
  EXPECT_EQ(GetIndicatorWidth(metrics, true, 4), metrics.horizontalAdvance(u'0') * 5 + 12);
  EXPECT_EQ(GetRowNumberFormat(4, true), "0000");
  EXPECT_TRUE(GetRowNumberFormat(4, false).isEmpty());
  EXPECT_EQ(FormatRowNumber(42, "0000"), "0042");
  // The format sets a minimum length, so a longer number is never cut.
  EXPECT_EQ(FormatRowNumber(12345, "0000"), "12345");
  EXPECT_EQ(FormatRowNumber(42, ""), "42");
  QFont font("Tahoma", 12), saved;
  SetIndicatorFont(font, saved);
  EXPECT_EQ(font.family(), "Courier New");
  EXPECT_EQ(font.pointSize(), 8);
  // The old font is handed back, so the caller can restore it after painting.
  EXPECT_EQ(saved.pointSize(), 12);

  QTableView view;
  UpdateIndicatorWidth(&view, false, 6);
  EXPECT_EQ(view.verticalHeader()->width(), 12);
  UpdateIndicatorWidth(&view, true, 6);
  EXPECT_GT(view.verticalHeader()->width(), 12);

  // A plain indicator is grey; a selected one carries the Office selection gradient.
  QImage image(60, 18, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    // Two cells side by side, the first covering x 0 to 29 and the second 30 to 59. The -1 in the
    // second stands for a row without a number.
    DrawIndicatorCell(&painter, QRect(0, 0, 30, 18), false, false, 41, "0000");
    DrawIndicatorCell(&painter, QRect(30, 0, 30, 18), true, true, -1, "0000");
  }
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0xE5, 0xE5, 0xE5));
  // The glyph area takes the last 12 of the 30 pixels and the separator stands just before it: 30
  // - 12 - 1 = 17. In the second cell the same place is x 47.
  EXPECT_EQ(QColor(image.pixel(17, 9)), QColor(0xC0, 0xC0, 0xC0));  // the separator before the glyph
  EXPECT_EQ(QColor(image.pixel(30, 0)), Rgb(ScaleColor(GetOfficeSelectionColor(), 80)));
  EXPECT_NE(QColor(image.pixel(47, 9)), QColor(0xC0, 0xC0, 0xC0));  // no number, no separator

  QPixmap picture;
  QPixmap red(16, 16);
  red.fill(Qt::red);
  const QList<QIcon> images{QIcon(red)};
  // The list has one image, so index 1 is past its end. The picture stays empty and nothing is
  // raised.
  AssignImageListImage(picture, &images, 1, QSize(16, 16));
  EXPECT_TRUE(picture.isNull());
  AssignImageListImage(picture, &images, 0, QSize(16, 16));
  EXPECT_EQ(picture.toImage().pixelColor(8, 8), QColor(Qt::red));
}
