#pragma once
// Colours and font styles as the model hands them to views: plain values, so that the core can say
// how an object is drawn without any GUI library. The GUI maps a system colour onto its palette
// role and an RGB colour onto its own colour type.

#include <QFlags>
#include <QtGlobal>

// An RGB colour (0x00RRGGBB) or, with the system bit set, a role of the GUI's palette.
class TColor {
 public:
  enum TSystemColor : quint8 {
    scWindowText = 0,
    scWindow = 1,
    scGrayText = 2,
    scHighlight = 3,
    scHighlightText = 4,
    scBtnFace = 5,
    scBtnShadow = 6,
    scWindowFrame = 7,
    scBtnText = 8,
    scInfoBk = 9,
    scInfoText = 10,
  };

  constexpr TColor() = default;
  static constexpr TColor FromRgb(quint8 red, quint8 green, quint8 blue) {
    return TColor((quint32(red) << 16) | (quint32(green) << 8) | blue);
  }
  static constexpr TColor System(TSystemColor role) { return TColor(kSystemBit | role); }
  // The colour of a stored value (Value()).
  static constexpr TColor FromValue(quint32 value) { return TColor(value); }

  constexpr bool IsSystem() const { return (FValue & kSystemBit) != 0; }
  constexpr TSystemColor SystemRole() const { return TSystemColor(FValue & 0xFF); }
  // The RGB value (meaningless for a system colour).
  constexpr quint32 Rgb() const { return FValue & 0x00FFFFFF; }
  constexpr quint32 Value() const { return FValue; }
  constexpr bool operator==(const TColor&) const = default;

 private:
  static constexpr quint32 kSystemBit = 0x80000000u;
  constexpr explicit TColor(quint32 value) : FValue(value) {}
  quint32 FValue = 0;
};

inline constexpr TColor clBlack = TColor::FromRgb(0, 0, 0);
inline constexpr TColor clMaroon = TColor::FromRgb(0x80, 0, 0);
inline constexpr TColor clGreen = TColor::FromRgb(0, 0x80, 0);
inline constexpr TColor clOlive = TColor::FromRgb(0x80, 0x80, 0);
inline constexpr TColor clNavy = TColor::FromRgb(0, 0, 0x80);
inline constexpr TColor clPurple = TColor::FromRgb(0x80, 0, 0x80);
inline constexpr TColor clTeal = TColor::FromRgb(0, 0x80, 0x80);
inline constexpr TColor clGray = TColor::FromRgb(0x80, 0x80, 0x80);
inline constexpr TColor clSilver = TColor::FromRgb(0xC0, 0xC0, 0xC0);
inline constexpr TColor clRed = TColor::FromRgb(0xFF, 0, 0);
inline constexpr TColor clLime = TColor::FromRgb(0, 0xFF, 0);
inline constexpr TColor clYellow = TColor::FromRgb(0xFF, 0xFF, 0);
inline constexpr TColor clBlue = TColor::FromRgb(0, 0, 0xFF);
inline constexpr TColor clFuchsia = TColor::FromRgb(0xFF, 0, 0xFF);
inline constexpr TColor clAqua = TColor::FromRgb(0, 0xFF, 0xFF);
inline constexpr TColor clWhite = TColor::FromRgb(0xFF, 0xFF, 0xFF);
inline constexpr TColor clWindowText = TColor::System(TColor::scWindowText);
inline constexpr TColor clWindow = TColor::System(TColor::scWindow);
inline constexpr TColor clGrayText = TColor::System(TColor::scGrayText);
inline constexpr TColor clHighlight = TColor::System(TColor::scHighlight);
inline constexpr TColor clHighlightText = TColor::System(TColor::scHighlightText);
inline constexpr TColor clBtnFace = TColor::System(TColor::scBtnFace);
inline constexpr TColor clBtnShadow = TColor::System(TColor::scBtnShadow);
inline constexpr TColor clWindowFrame = TColor::System(TColor::scWindowFrame);
inline constexpr TColor clBtnText = TColor::System(TColor::scBtnText);
// The colours of tooltips.
inline constexpr TColor clInfoBk = TColor::System(TColor::scInfoBk);
inline constexpr TColor clInfoText = TColor::System(TColor::scInfoText);
// No colour of its own: whoever draws applies its own setting.
inline constexpr TColor clNone = TColor::FromValue(0x1FFFFFFFu);

enum TFontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// What a view needs to know of the font an object is drawn with.
struct TFontInfo {
  TColor Color = clWindowText;
  TFontStyles Style;
};
