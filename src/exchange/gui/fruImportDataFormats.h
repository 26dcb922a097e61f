#pragma once
// The editor of the texts an import or export reads and writes values with: date, time and
// date-time formats (with suggestions), float and integer formats (only with the numeric formats),
// the decimal and thousand separators, and the Boolean and null texts (several separated by ";"),
// in a vertical property grid, optionally beside the legend of the format tokens. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

class TDataFormats;
class TcxEditorRow;
class TcxVerticalGrid;
class TfrmDataFormatsHint;
class QFrame;
class QWidget;

class TfrmImportDataFormats : public TfrmBase {
  Q_OBJECT
 public:
  // A null localizer is an assertion failure. The frame is 75 pixels taller with the numeric
  // formats.
  TfrmImportDataFormats(QWidget* owner, bool withLegend, bool withNumericFormats, ILocalizerPtr localizer);
  ~TfrmImportDataFormats() override;
  // The formats into the rows (a null object is an assertion failure); a thousand separator of
  // code 0 shows as an empty row.
  void LoadFormats(const TDataFormats* formats);
  // The rows back; a separator is the first character of its row, code 0 for an empty row.
  void SaveFormats(TDataFormats* formats) const;
  bool HasNumericFormats() const { return FNumericFormats; }
  TcxVerticalGrid* GetGrid() const { return vgFormats; }
  TfrmDataFormatsHint* GetLegend() const { return frmHint; }
  TcxEditorRow* rowDate;
  TcxEditorRow* rowTime;
  TcxEditorRow* rowDateTime;
  TcxEditorRow* rowFloatFormat;
  TcxEditorRow* rowIntegerFormat;
  TcxEditorRow* rowDecimal;
  TcxEditorRow* rowThousand;
  TcxEditorRow* rowBooleanTrue;
  TcxEditorRow* rowBooleanFalse;
  TcxEditorRow* rowNullValues;

 private:
  ILocalizerPtr FLocalizer;
  bool FNumericFormats;
  QFrame* bvSpacer;
  TcxVerticalGrid* vgFormats;
  QWidget* pnlLegend;
  TfrmDataFormatsHint* frmHint;
};
