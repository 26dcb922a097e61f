#pragma once
// A fixed-list combo box of colours: each entry a swatch and a name, carrying its TColor value.
// A colour set that the list does not hold is added as a custom entry (named by its hexadecimal
// value), so whatever was stored shows and is written back unchanged. The entry list is the
// standard sixteen colours unless the owner gives its own. GUI thread only.

#include "uColors.h"

#include <QComboBox>
#include <QList>
#include <QString>

#include <utility>

class TColorComboBox : public QComboBox {
  Q_OBJECT
 public:
  using TColorEntry = std::pair<QString, TColor>;

  explicit TColorComboBox(QWidget* parent = nullptr);
  ~TColorComboBox() override;

  // Replaces the entries; the current colour is kept when the new list holds it.
  void SetColors(const QList<TColorEntry>& entries);
  // The standard colours, led by a "Default" entry of the given colour.
  void SetStandardColors(TColor defaultColor);
  static QList<TColorEntry> StandardColors();

  TColor GetColorValue() const;
  // Selects the entry of the colour, adding a custom entry when there is none.
  void SetColorValue(TColor value);

 signals:
  void ColorChanged();

 private:
  void AddEntry(const QString& name, TColor value);
};
