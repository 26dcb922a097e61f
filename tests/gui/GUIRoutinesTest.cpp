// Shared GUI routines: the XML pretty-printer, the question before a lossy save, page-control
// helpers and the small numeric ones.
#include "GUIUtils.h"
#include "PromptService.h"
#include "SelectedObjectsSource.h"
#include "VGCommands.h"
#include "uDataSet.h"
#include "uException.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FormatXmlText, NestsElementsAndKeepsTextElementsOnOneLine) {
  QString result;
  // The text starts with a line break, and an element is indented by one space plus the step times
  // its depth: with a step of 2, "a" gets 1 space and "b" gets 3.
  FormatXmlText("<a><b>x</b></a>", 2, false, result);
  EXPECT_EQ(result, "\r\n <a>\r\n   <b>x</b>\r\n </a>");
  // An empty-element tag leaves the indent of what follows alone; quotes hide markup.
  FormatXmlText("<a><e v=\"1/>\"/><c>y</c></a>", 2, false, result);
  // The "/>" inside the attribute value must not end the tag. "c" stands at the same 3 spaces as
  // "e", since the empty element opened no level.
  EXPECT_EQ(result, "\r\n <a>\r\n   <e v=\"1/>\"/>\r\n   <c>y</c>\r\n </a>");
  // With the flag set, the closing tag of a text element moves to its own line, at the indent of
  // its opening tag.
  FormatXmlText("<a><b>x</b></a>", 2, true, result);
  EXPECT_EQ(result, "\r\n <a>\r\n   <b>x\r\n   </b>\r\n </a>");
  // Handles CR LF, a lone LF and a lone CR alike. Nothing is put in their place, so words on
  // neighbouring lines run together.
  RemoveLineBreaks("a\r\nb\nc\r", result);
  EXPECT_EQ(result, "abc");
}

TEST(ConfirmLossyEncoding, AsksOnlyWhenCharactersWouldBeLost) {
  TScriptedPromptService script;
  // Sends prompts to the script for as long as it lives. It is declared after the script it points
  // to, so it is destroyed first.
  TPromptServiceScope scope(&script);
  TVGTextFileEncoding encoding = teUTF16;
  EXPECT_TRUE(ConfirmLossyEncoding(nullptr, encoding, QStringLiteral("Ω")));
  encoding = teAnsi;
  EXPECT_TRUE(ConfirmLossyEncoding(nullptr, encoding, QStringLiteral("plain")));
  EXPECT_TRUE(script.Asked().isEmpty());

  struct TCase {
    const char* button;
    bool result;
    TVGTextFileEncoding encoding;
  };
  for (const TCase& c : {TCase{"Save as UTF8", true, teUTF8}, TCase{"Save as OEM", true, teOEM},
                         TCase{"Cancel", false, teOEM}}) {
    // The function writes the user's choice back through this variable. Without the reset, the
    // UTF8 from the first case would carry over, and the next call would have nothing to ask.
    encoding = teOEM;
    script.Push(TPromptReply::Press(QString::fromLatin1(c.button)));
    EXPECT_EQ(ConfirmLossyEncoding(nullptr, encoding, QStringLiteral("Ω Ж")), c.result) << c.button;
    // Pressing the UTF8 button switches the encoding and goes on. Accepting the loss goes on with
    // OEM unchanged, and Cancel returns false with the encoding as it was.
    EXPECT_EQ(encoding, c.encoding) << c.button;
  }
  EXPECT_EQ(script.Asked().at(0).Dialog.GetInstruction(), "Possible information lost");
  EXPECT_EQ(
      script.Asked().at(0).Dialog.GetContent(),
      "The text contains characters in Unicode format which will be lost if you save this file in the OEM "
      "encoding.");
}

TEST(GUIRoutines, PagesNamesAndNumbers) {
  QTabWidget pages;
  pages.addTab(new QWidget, "One");
  pages.addTab(new QWidget, "Two");
  pages.addTab(new QWidget, "Three");
  pages.setCurrentIndex(0);
  pages.setTabVisible(0, false);
  EnsureVisiblePageActive(&pages);
  EXPECT_EQ(pages.currentIndex(), 1);
  pages.setTabVisible(1, false);
  pages.setTabVisible(2, false);
  pages.setCurrentIndex(1);
  // All three tabs are hidden now, so there is no page to move to and the index stays where it is.
  EnsureVisiblePageActive(&pages);
  EXPECT_EQ(pages.currentIndex(), 1);

  QString name;
  GetHighlighterKindName(11, name);
  EXPECT_EQ(name, "HTML");
  GetHighlighterKindName(8, name);
  EXPECT_EQ(name, "UnixShell Script");
  // A kind without a name empties the string, so the name from the call before does not linger.
  GetHighlighterKindName(12, name);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(PaperSizeToDeviceMode(0), 9);
  EXPECT_EQ(PaperSizeToDeviceMode(1), 1);
  // Rounded and not cut off: 1 x 100 / 3 is 33.3 and gives 33, while 2 x 100 / 3 is 66.7 and gives
  // 67.
  EXPECT_EQ(ProportionalValue(1, 3, 100), 33);
  EXPECT_EQ(ProportionalValue(2, 3, 100), 67);
}

namespace {

// A command whose answers are plain fields, so each test can set its caption, group start and
// availability. Runs records the number of objects in the context at each execution, which proves
// both that the command ran and that the selection had reached it.
class TMenuCommand : public TVGCustomCommand {
  VG_OBJECT(TMenuCommand, TVGCustomCommand)
 public:
  explicit TMenuCommand(TVGObject* parent = nullptr) : TVGCustomCommand(parent) {}
  QString GetActionCaption(int) override { return Caption; }
  bool CanExecute(TVGCommandContext* context) override {
    return Applies && TVGCustomCommand::CanExecute(context);
  }
  bool GetBeginGroup() override { return BeginGroup; }
  bool HasEllipsis() override { return Ellipsis; }
  void DoExecute() override { Runs << GetContext()->GetObjects()->GetCount(); }
  QString Caption;
  bool Applies = true;
  bool BeginGroup = false;
  bool Ellipsis = false;
  QList<int> Runs;
};

class TMenuRegistry : public TVGCommandRegistry {
 public:
  using TVGCommandRegistry::TVGCommandRegistry;
  void RegisterCommands() override {
    // Registration order differs from group order on purpose.
    Add("To CSV...", &Export, false, true);
    // A command may have no group. It then stands in front of the groups, outside any submenu.
    Add("Refresh", nullptr);
    Add("Copy", &Data);
    // Refused by CanExecute, so it gets neither a button nor a place in the command list: five
    // commands are registered and four are expected.
    Add("Hidden", &Data)->Applies = false;
    Add("Compare", &Data, true, true);
  }
  TMenuCommand* Add(const char* caption, TVGCommandGroup* group, bool beginGroup = false,
                    bool ellipsis = false) {
    auto* command = new TMenuCommand;
    command->Caption = QString::fromLatin1(caption);
    command->SetGroup(group);
    command->BeginGroup = beginGroup;
    command->Ellipsis = ellipsis;
    GetCommands()->Add(command);
    return command;
  }
  TVGCommandGroup Export{"Export", true, 1};
  // Both groups carry the same number, and the menu still shows Data before Export although an
  // Export command is registered first.
  TVGCommandGroup Data{"Data", true, 1};
};

class TSelection : public QObject, public ISelectedObjectsSource {
 public:
  void GetSelectedObjects(TVGLinkList* objects) override { objects->Add(&Table); }
  TVGObject Table;
};

// The links as text: "|" for a separator, a submenu as its caption with its links in brackets.
QString Describe(QWidget* links) {
  QString text;
  for (QAction* action : links->actions()) {
    if (action->isSeparator())
      text += u'|';
    else if (action->menu())
      text += action->text() + u'[' + Describe(action->menu()) + u']';
    else
      text += action->text();
    text += u' ';
  }
  // Each link adds a space behind itself. Trimming at every level of the recursion keeps the
  // brackets tight, as in "Data[| Copy | Compare...]".
  return text.trimmed();
}

}  // namespace

TEST(BarMenus, CommandsAreGroupedInOrderAndRunOnTheSelection) {
  for (const bool flat : {false, true}) {
    auto registry = CreateCommandRegistry<TMenuRegistry>(QString());
    TVGCommandList commands(false);
    TVGCommandContext context;
    TSelection selection;
    QMenu menu;
    BuildCommandsMenu(&menu, &menu, flat, registry.get(), &commands, &selection, &context);
    if (flat) {
      // Both commands ask for an ellipsis. "Compare" gains one, while "To CSV..." already ends in
      // dots and does not get a second set.
      EXPECT_EQ(Describe(&menu), "| Refresh | Copy | Compare... | To CSV...");
    } else {
      EXPECT_EQ(Describe(&menu), "| Refresh | Data[| Copy | Compare...] Export[| To CSV...]");
    }
    EXPECT_EQ(commands.GetCount(), 4);

    // The index follows registration order, where "To CSV..." is 0 and "Refresh" is 1, and not the
    // order in the menu.
    auto* refresh = static_cast<TMenuCommand*>(registry->GetCommands()->GetCommand(1));
    QAction* button = nullptr;
    for (QAction* action : menu.actions())
      if (action->text() == "Refresh") button = action;
    ASSERT_NE(button, nullptr);
    refresh->Runs.clear();
    button->trigger();
    EXPECT_EQ(refresh->Runs, (QList<int>{1}));
    // A button outliving its command does nothing.
    registry.reset();
    button->trigger();
  }
  QMenu menu;
  TVGCommandList commands(false);
  TVGCommandContext context;
  // A null registry counts as a programming error and does not produce an empty menu.
  EXPECT_THROW(BuildCommandsMenu(&menu, &menu, false, nullptr, &commands, &menu, &context), EAssertionFailed);
}

TEST(BarMenus, ButtonsFollowTheirActionAndHandler) {
  QMenu menu;
  QAction action(QStringLiteral("Save"));
  int clicks = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++clicks; });
  QAction* button = CreateActionButton(&menu, &action);
  EXPECT_EQ(button->text(), "Save");
  action.setEnabled(false);
  action.setText(QStringLiteral("Save All"));
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->text(), "Save All");
  // Qt ignores trigger() on a disabled action, so it has to be enabled again before the click
  // below can count.
  action.setEnabled(true);
  button->trigger();
  EXPECT_EQ(clicks, 1);

  // Adds 10 where the first handler adds 1, so a total of 11 shows that each ran exactly once.
  QAction* handled = CreateBarButtonWithHandler(&menu, QStringLiteral("Close"), -1, [&] { clicks += 10; });
  handled->trigger();
  EXPECT_EQ(clicks, 11);
  EXPECT_EQ(handled->parent(), &menu);
  QMenu* submenu = AddSubmenu(&menu, &menu, QStringLiteral("More"), 0, true);
  CreateBarItem(&menu, submenu, QStringLiteral("First"), -1, false);
  // The two buttons made earlier do not appear: creating them gave them an owner but did not
  // insert them into the menu. AddSubmenu and CreateBarItem do insert, the former with a separator
  // in front.
  EXPECT_EQ(Describe(&menu), "| More[First]");
}

TEST(DragVGObject, CarriesTheObjectsWhileTheyLive) {
  TVGObject table;
  auto view = MakeOwned<TVGObject>();
  auto drag = std::make_unique<TDragVGObject>();
  drag->GetObjects()->Add(&table);
  drag->GetObjects()->Add(view.get());
  // Added a second time on purpose; the list keeps an object once, hence the count of 2.
  drag->GetObjects()->Add(&table);
  // Goes through the base class, because that is the type a Qt drop target receives and has to
  // cast back from.
  QMimeData* data = drag.get();
  TDragVGObject* carried = qobject_cast<TDragVGObject*>(data);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->GetObjects()->GetCount(), 2);
  // Destroying the object removes it from the list by itself, so a drop that comes late does not
  // meet a dangling pointer.
  view.reset();
  ASSERT_EQ(carried->GetObjects()->GetCount(), 1);
  EXPECT_EQ(carried->GetObjects()->GetObject(0), &table);
}

TEST(DatasetFieldFormats, EachKindTakesItsFormatAndAWideEnoughColumn) {
  TDataSet dataset;
  // The dataset takes over the field, and the returned plain pointer serves for the checks below.
  auto add = [&](std::unique_ptr<TField> field) { return dataset.AddField(std::move(field)); };
  TField* real = add(std::make_unique<TFloatField>("REAL"));
  real->SetPrecision(18);
  TField* money = add(std::make_unique<TCurrencyField>("MONEY"));
  TField* count = add(std::make_unique<TIntegerField>("COUNT"));
  TField* big = add(std::make_unique<TLargeintField>("BIG"));
  TField* day = add(std::make_unique<TDateField>("DAY"));
  TField* clock = add(std::make_unique<TTimeField>("CLOCK"));
  TField* stamp = add(std::make_unique<TSQLTimeStampField>("STAMP"));
  TField* name = add(std::make_unique<TStringField>("NAME"));
  TField* exact = add(std::make_unique<TBCDField>("EXACT"));
  name->SetDisplayWidth(40);

  const QString longDateTime = "yyyy-mm-dd hh:nn:ss.zzz";  // longer than the 15 of date-time columns
  ApplyDatasetFieldFormats(&dataset, "#,##0", "0.00", longDateTime, "yyyy-mm-dd", "hh:nn");
  // Holds if any disabling of the controls during the work was matched by an enabling.
  EXPECT_FALSE(dataset.ControlsDisabled());

  struct Case {
    TField* field;
    QString format;
    int width;
  };
  // Expected widths: REAL takes its precision of 18, MONEY ends at the 4 characters of its format,
  // the integers at 10 and DAY and CLOCK at 15. STAMP needs more than 15, as its format is 23
  // characters long. NAME and EXACT get no format and keep their widths.
  for (const Case& c : std::vector<Case>{{real, "0.00", 18},
                                         {money, "0.00", 4},
                                         {count, "#,##0", 10},
                                         {big, "#,##0", 10},
                                         {day, "yyyy-mm-dd", 15},
                                         {clock, "hh:nn", 15},
                                         {stamp, longDateTime, int(longDateTime.length())},
                                         {name, QString(), 40},
                                         {exact, QString(), 0}}) {
    EXPECT_EQ(c.field->DisplayFormat(), c.format) << c.field->FieldName().toStdString();
    EXPECT_EQ(c.field->DisplayWidth(), c.width) << c.field->FieldName().toStdString();
  }
  // A width already larger stays; a null dataset is left alone.
  count->SetDisplayWidth(30);
  ApplyFieldFormat(count, "0", "0", "", "", "");
  EXPECT_EQ(count->DisplayWidth(), 30);
  ApplyDatasetFieldFormats(nullptr, "0", "0", "", "", "");
}

TEST(GUIRoutines, ImageComboItemsByTextAndFreeingAControlWithItsChildren) {
  QComboBox combo;
  combo.addItem(QIcon(), "Table");
  combo.addItem(QIcon(), "View");
  combo.addItem(QIcon(), "View");
  // Two items share this text, and the first one wins.
  EXPECT_EQ(FindImageComboItem(&combo, "View"), 1);
  EXPECT_EQ(FindImageComboItem(&combo, "view"), -1);
  SelectImageComboItem(&combo, "View");
  EXPECT_EQ(combo.currentIndex(), 1);
  // A text that is not in the list clears the selection and does not leave "View" chosen.
  SelectImageComboItem(&combo, "Index");
  EXPECT_EQ(combo.currentIndex(), -1);

  // Children go last to first, then the control itself.
  QStringList freed;
  auto* parent = new QWidget;
  parent->setObjectName("parent");
  for (const char* name : {"first", "second"}) {
    auto* child = new QWidget(parent);
    child->setObjectName(name);
  }
  QList<QWidget*> widgets = parent->findChildren<QWidget*>();
  widgets << parent;
  // The name is captured now, because destroyed is emitted from the QObject destructor, when the
  // widget part of the object is already gone.
  for (QWidget* widget : widgets)
    QObject::connect(widget, &QObject::destroyed, [&freed, name = widget->objectName()] { freed << name; });
  FreeControlWithChildren(parent);
  EXPECT_EQ(freed, (QStringList{"second", "first", "parent"}));
  FreeControlWithChildren(nullptr);
}
