#pragma once
// Small building blocks shared by the windows: the display names of the highlighter kinds, the
// do-nothing object action, page-control routines, the XML pretty-printer and line-break removal,
// the question before saving a text in an encoding that loses characters, and a few numeric and
// keyboard helpers. GUI thread only (except the pure text routines).

#include "uCoreTypes.h"
#include "uLocalizer.h"

#include <QString>

#include <memory>

class QPoint;
class QTabWidget;
class QWidget;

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

// The page whose tab lies under the point (in the page control's coordinates), or null.
QWidget* PageAtPoint(QTabWidget* pageControl, const QPoint& point);
// The page with the tab index, or null.
QWidget* PageOfTab(QTabWidget* pageControl, int tabIndex);
// Switches to the page under the point while something is dragged over its tab (a drop is never
// accepted there).
void PageControlDragOver(QTabWidget* pageControl, const QPoint& point, bool& accept);
// When the active page is missing or its tab is hidden, the first page with a visible tab.
void EnsureVisiblePageActive(QTabWidget* pageControl);

// value / from * to, rounded to the nearest integer.
int ProportionalValue(int value, int from, int to);
// 1 (letter) stays 1; anything else is 9 (A4).
int PaperSizeToDeviceMode(int paperSize);
bool IsCtrlDown();
void SetHelpContextSafe(QWidget* control, int context);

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
