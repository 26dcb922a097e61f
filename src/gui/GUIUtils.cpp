/*
 * Gathers helpers for menus, tab pages, combo boxes, XML text, encodings and the display formats
 * of dataset fields. The menu part is layered: BuildCommandsMenu sorts the applicable commands
 * into groups, turns each into an action through CreateCommandButton and hands it to
 * AddBarItemLink for placement. There, menu owns what is made and links is where it is shown, so
 * the two may differ. No state is kept between calls.
 */
#include "GUIUtils.h"

#include "VGCommands.h"
#include "dmImages.h"
#include "uDataSet.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uVCLUtils.h"
#include "ucxGUIUtils.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

void GetHighlighterKindName(int kind, QString& name) {
  static const char* const kNames[kHighlighterKindCount] = {
      "SQL", "XML",        "Java", "VBScript", "JScript", "Cmd batch", "PHP", "CSS", "UnixShell Script",
      "INI", "Plain text", "HTML"};
  name = kind >= 0 && kind < kHighlighterKindCount ? QString::fromLatin1(kNames[kind]) : QString();
}

void CreateNullObjectAction(std::shared_ptr<IObjectAction>& action) {
  action = std::make_shared<TNullVGObjectAction>();
}

QAction* CreateBarItem(QMenu* menu, QWidget* links, const QString& caption, int index, bool beginGroup) {
  auto* item = new QAction(caption, menu);
  return AddBarItemLink(links, item, beginGroup, index);
}

QMenu* AddSubmenu(QMenu* menu, QWidget* links, const QString& caption, int index, bool beginGroup) {
  auto* submenu = new QMenu(caption, menu);
  AddBarItemLink(links, submenu->menuAction(), beginGroup, index);
  return submenu;
}

QAction* CreateBarButton(QMenu* menu, const QString& caption, int imageIndex, const QList<QIcon>* images) {
  auto* button = new QAction(caption, menu);
  if (images && imageIndex >= 0 && imageIndex < images->size()) button->setIcon(images->at(imageIndex));
  return button;
}

QAction* CreateBarButtonWithHandler(QMenu* menu, const QString& caption, int imageIndex,
                                    const std::function<void()>& onClick, const QList<QIcon>* images) {
  QAction* button = CreateBarButton(menu, caption, imageIndex, images);
  // An empty handler would throw when called, so it is not connected. The lambda drops the checked
  // flag that triggered carries.
  if (onClick) QObject::connect(button, &QAction::triggered, button, [onClick] { onClick(); });
  return button;
}

// Makes a second action that mirrors the first: text, icon, enabled and visible state are copied
// at once and again at each change, and a click is passed on. Each connection has the receiving
// action as its context, so deleting either action ends both connections.
QAction* CreateActionButton(QMenu* menu, QAction* action) {
  auto* button = new QAction(menu);
  auto follow = [button, action] {
    button->setText(action->text());
    button->setIcon(action->icon());
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
  };
  follow();
  QObject::connect(action, &QAction::changed, button, follow);
  QObject::connect(button, &QAction::triggered, action, [action] { action->trigger(); });
  return button;
}

// The handler fetches the command through the link at click time, and a click does nothing when
// the link gives no object. The ellipsis is not doubled: "Print" becomes "Print...", but
// "Print..." stays as it is.
QAction* CreateCommandButton(QMenu* menu, TVGCustomCommand* command) {
  QString caption = command->GetActionCaption(akNone);
  if (command->HasEllipsis() && !caption.endsWith(QStringLiteral("..."))) caption += QStringLiteral("...");
  // The registry owns the command and may free it before the menu goes.
  auto link = std::make_shared<TVGObjectLink>(command);
  return CreateBarButtonWithHandler(
      menu, caption, command->GetImageIndex(),
      [link] {
        if (auto* target = static_cast<TVGCustomCommand*>(link->GetObject())) target->Execute();
      },
      &GetImagesModule()->ImageList);
}

// Fills commands with what applies to the selection, then builds the items group by group. The
// context is reset to the selection first because the registry picks the commands by it.
void BuildCommandsMenu(QMenu* menu, QWidget* links, bool flat, TVGCommandRegistry* registry,
                       TVGCommandList* commands, QObject* selection, TVGCommandContext* context) {
  VG_ASSERT(context != nullptr, "BuildCommandsMenu: the context is not assigned");
  VG_ASSERT(selection != nullptr, "BuildCommandsMenu: the selection is not assigned");
  VG_ASSERT(registry != nullptr, "BuildCommandsMenu: the registry is not assigned");
  VG_ASSERT(commands != nullptr, "BuildCommandsMenu: the command list is not assigned");
  TVGCommandContext::ResetContext(context, selection);
  registry->GetApplicableCommands(context, commands);
  // Commands without a group count as members of the default group. Collecting the groups and
  // filling them must both use this, or such commands would be left out.
  auto groupOf = [registry](TVGCustomCommand* command) {
    return command->GetGroup() ? command->GetGroup() : registry->GetDefaultGroup();
  };
  QList<TVGCommandGroup*> groups;
  for (int i = 0; i < commands->GetCount(); ++i)
    if (!groups.contains(groupOf(commands->GetCommand(i)))) groups << groupOf(commands->GetCommand(i));
  // Orders by number, then by caption; groups equal in both keep the order in which their commands
  // came.
  std::stable_sort(groups.begin(), groups.end(), [](TVGCommandGroup* a, TVGCommandGroup* b) {
    if (a->GetOrder() != b->GetOrder()) return a->GetOrder() < b->GetOrder();
    return a->GetCaption() < b->GetCaption();
  });
  for (int g = 0; g < groups.size(); ++g) {
    TVGCommandGroup* group = groups[g];
    QWidget* target = links;
    // Flat menus get no submenus. Neighbouring submenus share one block: with submenu A, submenu
    // B, plain C and submenu D, a new block starts at A and D but not at B, and the first command
    // of C starts its own.
    if (group->GetShowAsSubmenu() && !flat)
      target = AddSubmenu(menu, links, group->GetCaption(), -1, g == 0 || !groups[g - 1]->GetShowAsSubmenu());
    bool first = true;
    for (int i = 0; i < commands->GetCount(); ++i) {
      TVGCustomCommand* command = commands->GetCommand(i);
      if (groupOf(command) != group) continue;
      AddBarItemLink(target, CreateCommandButton(menu, command), first || command->GetBeginGroup(), -1);
      first = false;
    }
  }
}

QWidget* PageAtPoint(QTabWidget* pageControl, const QPoint& point) {
  QTabBar* tabs = pageControl->tabBar();
  const int index = tabs->tabAt(tabs->mapFrom(pageControl, point));
  return index < 0 ? nullptr : pageControl->widget(index);
}

QWidget* PageOfTab(QTabWidget* pageControl, int tabIndex) {
  return pageControl->widget(tabIndex);
}

// The tabs themselves take no drop; hovering over one only brings its page forward, so the drag
// can go on to a target there.
void PageControlDragOver(QTabWidget* pageControl, const QPoint& point, bool& accept) {
  accept = false;
  QWidget* page = PageAtPoint(pageControl, point);
  if (page && page != pageControl->currentWidget()) pageControl->setCurrentWidget(page);
}

// A visible current page is left alone; otherwise the first visible one is chosen. With no visible
// page the current index stays.
void EnsureVisiblePageActive(QTabWidget* pageControl) {
  const int current = pageControl->currentIndex();
  if (current >= 0 && pageControl->isTabVisible(current)) return;
  for (int i = 0; i < pageControl->count(); ++i) {
    if (pageControl->isTabVisible(i)) {
      pageControl->setCurrentIndex(i);
      return;
    }
  }
}

// The value is made a double before dividing, so the fraction survives: 10 from 96 to 144 gives
// 15, where whole-number division would give 0. The divisor from must not be zero.
int ProportionalValue(int value, int from, int to) {
  return static_cast<int>(std::lround(static_cast<double>(value) / from * to));
}

int PaperSizeToDeviceMode(int paperSize) {
  return paperSize == 1 ? 1 : 9;
}

bool IsCtrlDown() {
  return QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void SetHelpContextSafe(QWidget* control, int context) {
  if (control) SetHelpContext(control, context);
}

int FindImageComboItem(const QComboBox* combo, const QString& text) {
  VG_ASSERT(combo != nullptr, "GUIUtils: no combo");
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) return i;
  return -1;
}

// A text that is not found gives -1, which clears the selection.
void SelectImageComboItem(QComboBox* combo, const QString& text) {
  combo->setCurrentIndex(FindImageComboItem(combo, text));
}

void FreeControlWithChildren(QWidget* control) {
  if (!control) return;
  const QList<QWidget*> children = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (qsizetype i = children.size() - 1; i >= 0; --i) delete children[i];
  delete control;
}

// Copies the text and puts a line break and indent before tags; each such line has one space more
// than its level, and the first tag gets a break too. With a step of 2 and no forced breaks, an
// element b holding text inside an element a gives a at 1 space, b with its text and closing tag
// on one line at 3 spaces, and the closing tag of a at 1.
void FormatXmlText(const QString& xml, int indentStep, bool breakBeforeClosingTags, QString& result) {
  result.clear();
  int indent = 0;
  bool inTag = false;
  bool inQuotes = false;
  bool openingTag = false;
  bool collectingName = false;
  QString lastOpened;
  QString name;
  const auto lineBreak = [&] {
    // Surplus closing tags can push the level below zero; starting again at 0 keeps later lines
    // from losing indentation.
    if (indent < 0) indent = 0;
    result += QStringLiteral("\r\n");
    result += QString(indent + 1, u' ');
  };
  for (qsizetype i = 0; i < xml.size(); ++i) {
    const QChar c = xml.at(i);
    if (c == u'"') {
      // Quotes count only inside a tag, where they keep angle brackets in attribute values from
      // being read as markup. A quote in plain text changes nothing.
      if (inTag) inQuotes = !inQuotes;
    } else if (c == u'<' && !inQuotes) {
      inTag = true;
      if (i + 1 < xml.size() && xml.at(i + 1) == u'/') {
        // A closing tag: its name decides whether the element stays on one line.
        qsizetype end = i + 2;
        while (end < xml.size() && xml.at(end) != u'>' && !xml.at(end).isSpace()) ++end;
        const QString closing = xml.mid(i + 2, end - i - 2);
        indent -= indentStep;
        if (breakBeforeClosingTags || closing != lastOpened) lineBreak();
        openingTag = false;
        collectingName = false;
      } else {
        lineBreak();
        openingTag = true;
        collectingName = true;
        name.clear();
      }
    } else if (c == u'/' && inTag && openingTag && !inQuotes && i + 1 < xml.size() && xml.at(i + 1) == u'>') {
      // The opening tag's own increase at '>' cancels this out.
      indent -= indentStep;
      collectingName = false;
    } else if (c == u'>' && inTag && !inQuotes) {
      inTag = false;
      if (openingTag) {
        indent += indentStep;
        lastOpened = name;
      }
      collectingName = false;
      openingTag = false;
    } else if (collectingName) {
      if (c.isSpace())
        collectingName = false;
      else
        name += c;
    }
    result += c;
  }
}

void RemoveLineBreaks(const QString& text, QString& result) {
  result = text;
  result.remove(u'\r');
  result.remove(u'\n');
}

// Answers whether to go on saving. The encoding is changed only when the user picks UTF8, so the
// caller has to save with the value left in it. Keeping the lossy encoding also answers true; any
// other choice answers false.
bool ConfirmLossyEncoding(ILocalizer* localizer, TVGTextFileEncoding& encoding, const QString& text) {
  if (encoding == teUTF8 || encoding == teUTF16 || encoding == teUTF32) return true;
  if (CanEncodeText(text, EncodingToCodePage(encoding))) return true;
  QStringList names;
  FillEncodingNames(&names);
  const QString name = names.value(encoding);
  const auto localized = [localizer](const char* id, const char* text) {
    return localizer ? localizer->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text))
                     : QString::fromLatin1(text);
  };
  const QString saveAs = localized("langSaveAsWithEncoding", "Save as %s");
  const int answer = ShowCustomButtonsDlg(
      localized("langPossibleInformationLost", "Possible information lost"),
      localized(
          "langTextWithUnicodeCharWillBeLostIfSaveWithEncoding",
          "The text contains characters in Unicode format which will be lost if you save this file in the %s "
          "encoding.")
          .replace(QStringLiteral("%s"), name),
      mtWarning, kTaskDialogCustomBase + 1,
      {QString(saveAs).replace(QStringLiteral("%s"), QStringLiteral("UTF8")),
       QString(saveAs).replace(QStringLiteral("%s"), name), localized("langCancel", "Cancel")});
  if (answer == 0) {
    encoding = teUTF8;
    return true;
  }
  return answer == 1;
}

// ---- dataset fields ----

void ApplyFieldFormat(TField* field, const QString& intFormat, const QString& floatFormat,
                      const QString& dateTimeFormat, const QString& dateFormat, const QString& timeFormat) {
  if (!field) return;
  // The first matching kind decides, so a field that passes several tests gets the format of the
  // earliest one. Kinds that match none keep their format and width.
  const QString* format = nullptr;
  int minWidth = 0;
  // Large integers are integers to the user as much as the 32-bit kinds are.
  if (field->InheritsFrom(TFloatField::StaticClass())) {
    format = &floatFormat;
    minWidth = field->Precision();
  } else if (field->InheritsFrom(TIntegerField::StaticClass()) ||
             field->InheritsFrom(TLargeintField::StaticClass())) {
    format = &intFormat;
    minWidth = 10;
  } else if (field->InheritsFrom(TDateField::StaticClass())) {
    format = &dateFormat;
    minWidth = 15;
  } else if (field->InheritsFrom(TTimeField::StaticClass())) {
    format = &timeFormat;
    minWidth = 15;
  } else if (field->InheritsFrom(TDateTimeField::StaticClass())) {
    format = &dateTimeFormat;
    minWidth = 15;
  } else {
    return;
  }
  field->SetDisplayFormat(*format);
  // The width never shrinks: a present width of 4, a minimum of 10 and a format of 5 characters
  // give 10, while a format of 12 characters gives 12.
  field->SetDisplayWidth(std::max({field->DisplayWidth(), minWidth, int(format->length())}));
}

void ApplyDatasetFieldFormats(TDataSet* dataset, const QString& intFormat, const QString& floatFormat,
                              const QString& dateTimeFormat, const QString& dateFormat,
                              const QString& timeFormat) {
  if (!dataset) return;
  // Every DisableControls needs its EnableControls, or the bound controls would stay frozen. That
  // is why the error path switches them back on before it passes the exception to the caller.
  dataset->DisableControls();
  try {
    for (int i = 0; i < dataset->FieldCount(); ++i)
      ApplyFieldFormat(dataset->Fields(i), intFormat, floatFormat, dateTimeFormat, dateFormat, timeFormat);
  } catch (...) {
    dataset->EnableControls();
    throw;
  }
  dataset->EnableControls();
}
