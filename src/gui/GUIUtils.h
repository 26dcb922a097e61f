#pragma once
// Small building blocks shared by the windows: the display names of the highlighter kinds, the
// do-nothing object action, page-control routines, the XML pretty-printer and line-break removal,
// the question before saving a text in an encoding that loses characters, and a few numeric and
// keyboard helpers. GUI thread only (except the pure text routines).

#include "VGObjects.h"
#include "uCoreTypes.h"
#include "uLocalizer.h"

#include <QString>

#include <memory>

#include <QIcon>
#include <QList>
#include <QMimeData>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class TDataSet;
class TField;
class QObject;
class QPoint;
class QTabWidget;
class QComboBox;
class QWidget;
class TVGCommandContext;
class TVGCommandList;
class TVGCommandRegistry;
class TVGCustomCommand;

// The twelve highlighter kinds in the order of their numbers: 0 "SQL" ... 11 "HTML".
inline constexpr int kHighlighterKindCount = 12;
// The display name of the kind; empty outside 0..11.
void GetHighlighterKindName(int kind, QString& name);

// The action handed to object creation.
class IObjectAction {
 public:
  virtual ~IObjectAction() = default;
  virtual void Execute() = 0;
};

// Does nothing.
class TNullVGObjectAction : public IObjectAction {
 public:
  void Execute() override {}
};

void CreateNullObjectAction(std::shared_ptr<IObjectAction>& action);

// What a drag of framework objects carries: the objects as links, so that an object freed while
// the drag runs leaves them. Drop targets recognise it with qobject_cast.
class TDragVGObject : public QMimeData {
  Q_OBJECT
 public:
  TVGLinkList* GetObjects() { return &FObjects; }
  // The control the drag started from.
  QObject* GetOrigin() const { return FOrigin; }
  void SetOrigin(QObject* origin) { FOrigin = origin; }

 private:
  TVGLinkList FObjects;
  QPointer<QObject> FOrigin;
};

// ---- bar menus: every item made here is owned by the menu given ----

// A new item with the caption, linked into the links at the index (-1: the end), after a separator
// when it begins a group.
QAction* CreateBarItem(QMenu* menu, QWidget* links, const QString& caption, int index, bool beginGroup);
// A submenu with the caption, linked into the links like CreateBarItem.
QMenu* AddSubmenu(QMenu* menu, QWidget* links, const QString& caption, int index, bool beginGroup);
// A button (not linked) with the caption and the image at the index of the images (none for -1 or
// without images).
QAction* CreateBarButton(QMenu* menu, const QString& caption, int imageIndex,
                         const QList<QIcon>* images = nullptr);
QAction* CreateBarButtonWithHandler(QMenu* menu, const QString& caption, int imageIndex,
                                    const std::function<void()>& onClick,
                                    const QList<QIcon>* images = nullptr);
// A button without caption or image of its own that stands for the action.
QAction* CreateActionButton(QMenu* menu, QAction* action);
// A button captioned with the command's action caption ("..." added when the command asks for it
// and the caption lacks it), with the command's object image, that executes the command when
// clicked (nothing once the command is gone).
QAction* CreateCommandButton(QMenu* menu, TVGCustomCommand* command);
// Fills the context from the selection, lets the registry list the commands that apply into the
// command list, and links one button per command: the commands grouped by their group's order,
// then its caption; a group shown as a submenu gets one unless flat is set. The first button of a
// group, and each command that asks for it, begins a group. All arguments are
// required.
void BuildCommandsMenu(QMenu* menu, QWidget* links, bool flat, TVGCommandRegistry* registry,
                       TVGCommandList* commands, QObject* selection, TVGCommandContext* context);

// The page whose tab lies under the point (in the page control's coordinates), or null.
QWidget* PageAtPoint(QTabWidget* pageControl, const QPoint& point);
// The page with the tab index, or null.
QWidget* PageOfTab(QTabWidget* pageControl, int tabIndex);
// Switches to the page under the point while something is dragged over its tab (a drop is never
// accepted there).
void PageControlDragOver(QTabWidget* pageControl, const QPoint& point, bool& accept);
// When the active page is missing or its tab is hidden, the first page with a visible tab.
void EnsureVisiblePageActive(QTabWidget* pageControl);

// ---- dataset fields: the formats are those of the grid settings ----

// A float field takes the float format and a display width of at least its precision; an integer
// field the integer format and at least 10; a date field the date format, a time field the time
// format, any other date-time field the date-time format, each at least 15 wide. The width is also
// at least the length of the format. Other fields are left alone.
void ApplyFieldFormat(TField* field, const QString& intFormat, const QString& floatFormat,
                      const QString& dateTimeFormat, const QString& dateFormat, const QString& timeFormat);
// ApplyFieldFormat for every field, with the dataset's controls disabled meanwhile (enabled again
// also when something raises). A null dataset is left alone.
void ApplyDatasetFieldFormats(TDataSet* dataset, const QString& intFormat, const QString& floatFormat,
                              const QString& dateTimeFormat, const QString& dateFormat,
                              const QString& timeFormat);

// value / from * to, rounded to the nearest integer.
int ProportionalValue(int value, int from, int to);
// 1 (letter) stays 1; anything else is 9 (A4).
int PaperSizeToDeviceMode(int paperSize);
bool IsCtrlDown();
void SetHelpContextSafe(QWidget* control, int context);
// The index of the first item of the combo (an image combo: items with pictures) whose text is the
// text; -1 when none.
int FindImageComboItem(const QComboBox* combo, const QString& text);
// Selects that item; a text no item has clears the selection.
void SelectImageComboItem(QComboBox* combo, const QString& text);
// Frees the control's child widgets, last to first, then the control (nothing for none).
void FreeControlWithChildren(QWidget* control);

// The XML with a line break (CR LF and indent + 1 blanks) before every opening tag, and before a
// closing tag when breakBeforeClosingTags is set or it closes something other than the last
// opened tag (an element holding only text stays on one line).
void FormatXmlText(const QString& xml, int indentStep, bool breakBeforeClosingTags, QString& result);
// The text without any CR or LF.
void RemoveLineBreaks(const QString& text, QString& result);

// True when the text can be saved in the encoding without loss (always for Unicode encodings);
// otherwise asks whether to save as UTF8 (the encoding becomes UTF8), as the chosen encoding
// anyway, or not at all (False).
bool ConfirmLossyEncoding(ILocalizer* localizer, TVGTextFileEncoding& encoding, const QString& text);
