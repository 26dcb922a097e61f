/*
 * Keeps each colour as a uint in its entry's item data, and finds entries by that number, never by
 * name. All filling goes through AddEntry, so the stored form and the form searched for stay the
 * same. User choices and SetColorValue reach ColorChanged through the index change, while
 * SetColors rebuilds the list silently.
 */
#include "ColorComboBox.h"

#include "GUIStandards.h"
#include "uPackStrings.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QPixmap>

namespace {

QIcon Swatch(TColor value) {
  QPixmap pixmap(16, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(ToQColor(value));
  painter.drawRect(0, 0, 15, 11);
  return QIcon(pixmap);
}

}  // namespace

TColorComboBox::TColorComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  SetColors(StandardColors());
  connect(this, &QComboBox::currentIndexChanged, this, [this] { emit ColorChanged(); });
}

TColorComboBox::~TColorComboBox() = default;

QList<TColorComboBox::TColorEntry> TColorComboBox::StandardColors() {
  // The sixteen basic colours are named as the toolbar's colour texts name them.
  static const TColor basic[] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                 clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  QList<TColorEntry> entries;
  // The index picks both the name and the colour, so the order of basic must follow the numbering
  // of the texts: 1 pairs dxSBAR_COLOR_STR_1 with clMaroon.
  for (size_t i = 0; i < std::size(basic); ++i)
    entries.append({PackText(QStringLiteral("dxSBAR_COLOR_STR_%1").arg(i).toLatin1().constData()), basic[i]});
  entries += QList<TColorEntry>{
      {QStringLiteral("Window"), clWindow},       {QStringLiteral("Window Text"), clWindowText},
      {QStringLiteral("Highlight"), clHighlight}, {QStringLiteral("Highlight Text"), clHighlightText},
      {QStringLiteral("Gray Text"), clGrayText},  {QStringLiteral("Info Background"), clInfoBk},
      {QStringLiteral("Info Text"), clInfoText}};
  return entries;
}

void TColorComboBox::AddEntry(const QString& name, TColor value) {
  addItem(Swatch(value), name, QVariant::fromValue(static_cast<uint>(value.Value())));
}

void TColorComboBox::SetColors(const QList<TColorEntry>& entries) {
  // Tested apart from the colour, because GetColorValue also returns clNone when nothing is
  // selected.
  const bool hadColor = currentIndex() >= 0;
  const TColor current = GetColorValue();
  {
    const QSignalBlocker quiet(this);
    clear();
    for (const TColorEntry& entry : entries) AddEntry(entry.first, entry.second);
    if (hadColor) {
      const int index = findData(QVariant::fromValue(static_cast<uint>(current.Value())));
      // A colour absent from the new list gives -1, which clears the selection the combo box made
      // by itself on the first insertion.
      setCurrentIndex(index);
    }
  }
}

void TColorComboBox::SetStandardColors(TColor defaultColor) {
  QList<TColorEntry> entries = StandardColors();
  // Placed first, so it wins the search when a later entry has the same colour.
  entries.prepend({QStringLiteral("Default"), defaultColor});
  SetColors(entries);
}

TColor TColorComboBox::GetColorValue() const {
  if (currentIndex() < 0) return clNone;
  return TColor::FromValue(currentData().toUInt());
}

void TColorComboBox::SetColorValue(TColor value) {
  int index = findData(QVariant::fromValue(static_cast<uint>(value.Value())));
  if (index < 0) {
    const QSignalBlocker quiet(this);
    // Padded to eight digits: 0x123456 is named "Custom (00123456)".
    AddEntry(QStringLiteral("Custom (%1)").arg(QString::number(value.Value(), 16).toUpper().rightJustified(8, u'0')),
             value);
    index = count() - 1;
  }
  // Setting the colour already selected leaves the index alone and emits nothing.
  setCurrentIndex(index);
}
