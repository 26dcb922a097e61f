/*
 * Supplies the measurements, fonts and colours that windows share, and passes a request to re-read
 * the options down a widget tree. The pixels per inch steer the control height: an override comes
 * first, then the primary screen, then the design value. System colours are resolved through the
 * palette before they are scaled, so the button-face shades follow the palette in force at the
 * call. Two process-wide atomics hold the settable values.
 */
#include "GUIStandards.h"

#include "QLocal.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <cmath>

namespace {

// 0 means that no override is set, so it cannot serve as a real value.
std::atomic<int> PixelsPerInchOverride{0};
std::atomic<int> StandardCharset{DEFAULT_CHARSET};

// Works in floating point and rounds before clamping: 240 at 90 percent gives 216, while 200 at
// 150 percent gives 300 and is held at 255.
int ScaleComponent(int component, int percent) {
  return qBound(0, static_cast<int>(std::lround(component * percent / 100.0)), 255);
}

}  // namespace

int GetScreenPixelsPerInch() {
  if (const int value = PixelsPerInchOverride.load()) return value;
  // Without a GUI application object, as in a console program or before start-up, there is no
  // screen to ask and the design value applies.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      return qRound(screen->logicalDotsPerInch());
  return kDesignPixelsPerInch;
}

void SetScreenPixelsPerInch(int value) {
  PixelsPerInchOverride.store(value);
}

bool IsLargeFonts() {
  return GetScreenPixelsPerInch() != kDesignPixelsPerInch;
}

int GetStandardControlHeight() {
  return IsLargeFonts() ? 21 : 19;
}

QString GetStandardFontName() {
  return QStringLiteral("Tahoma");
}

QString GetSecondStandardFontName() {
  return QStringLiteral("Tahoma");
}

int GetStandardFontSize() {
  return 8;
}

int GetSecondStandardFontSize() {
  return 8;
}

int GetStandardCharset() {
  return StandardCharset.load();
}

void SetStandardCharset(int charset) {
  StandardCharset.store(charset);
}

TColor GetLinkColor() {
  return TColor::FromRgb(0x00, 0x66, 0xCC);
}

TColor GetButtonFaceColor() {
  return clBtnFace;
}

TColor GetButtonFaceShade90() {
  return ScaleColor(clBtnFace, 90);
}

TColor GetButtonFaceShade70() {
  return ScaleColor(clBtnFace, 70);
}

bool IsThemeActive() {
  return false;
}

TColor ScaleColor(TColor colour, int percent) {
  const QColor rgb = ToQColor(colour);
  return TColor::FromRgb(ScaleComponent(rgb.red(), percent), ScaleComponent(rgb.green(), percent),
                         ScaleComponent(rgb.blue(), percent));
}

QColor ToQColor(TColor colour) {
  if (!colour.IsSystem()) return QColor::fromRgb(colour.Rgb());
  const QPalette palette =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
  switch (colour.SystemRole()) {
    case TColor::scWindowText:
      return palette.color(QPalette::Active, QPalette::WindowText);
    case TColor::scWindow:
      return palette.color(QPalette::Active, QPalette::Base);
    case TColor::scGrayText:
      return palette.color(QPalette::Disabled, QPalette::Text);
    case TColor::scHighlight:
      return palette.color(QPalette::Active, QPalette::Highlight);
    case TColor::scHighlightText:
      return palette.color(QPalette::Active, QPalette::HighlightedText);
    case TColor::scBtnFace:
      return palette.color(QPalette::Active, QPalette::Button);
    case TColor::scBtnShadow:
      return palette.color(QPalette::Active, QPalette::Dark);
    case TColor::scWindowFrame:
      return palette.color(QPalette::Active, QPalette::Shadow);
    case TColor::scBtnText:
      return palette.color(QPalette::Active, QPalette::ButtonText);
    case TColor::scInfoBk:
      return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case TColor::scInfoText:
      return palette.color(QPalette::Active, QPalette::ToolTipText);
  }
  return QColor();
}

TColor FromQColor(const QColor& colour) {
  // Converts first, since a colour may be held in another model such as HSV; alpha is dropped.
  const QColor rgb = colour.toRgb();
  return TColor::FromRgb(rgb.red(), rgb.green(), rgb.blue());
}

// The control itself is not asked, only its children. A child re-reads its options before its own
// children do, and the cast skips widgets without the interface.
void NotifyFramesApplyOptions(QWidget* control, bool recursive) {
  if (!control) return;
  for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* frame = dynamic_cast<IApplyOptions*>(child)) frame->ApplyOptions();
    if (recursive) NotifyFramesApplyOptions(child, true);
  }
}
