#include "GUIStandards.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace {

int& StandardCharset() {
  static int charset = 1;
  return charset;
}

QPalette::ColorRole PaletteRole(TColor::TSystemColor role) {
  switch (role) {
    case TColor::scWindowText:
      return QPalette::WindowText;
    case TColor::scWindow:
      return QPalette::Base;
    case TColor::scGrayText:
      return QPalette::PlaceholderText;
    case TColor::scHighlight:
      return QPalette::Highlight;
    case TColor::scHighlightText:
      return QPalette::HighlightedText;
    case TColor::scBtnFace:
      return QPalette::Button;
    case TColor::scBtnShadow:
      return QPalette::Mid;
    case TColor::scWindowFrame:
      return QPalette::Shadow;
    case TColor::scBtnText:
      return QPalette::ButtonText;
  }
  return QPalette::WindowText;
}

}  // namespace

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
  return StandardCharset();
}

void SetStandardCharset(int charset) {
  StandardCharset() = charset;
}

bool IsThemeActive() {
  return false;
}

QColor ToQColor(TColor colour) {
  if (!colour.IsSystem()) return QColor::fromRgb(colour.Rgb());
  const QPalette palette = QApplication::palette();
  if (colour.SystemRole() == TColor::scGrayText) return palette.color(QPalette::Disabled, QPalette::Text);
  return palette.color(QPalette::Active, PaletteRole(colour.SystemRole()));
}
