#pragma once
// The grid options the data frame reads, copied out of the program's settings (the defaults when
// the program has none). Kept apart from the frame's sources: the settings headers and the engine
// headers cannot meet in one translation unit.

#include <QColor>
#include <QString>

struct TDataFrameGridOptions {
  bool AllwaysUseFullMode = false;
  int MaxRowCountForFullMode = 5000;
  bool DisplaySimpleModeNotification = true;
  bool DisplayNoPrimaryKeyNotification = true;
  bool ShowGroupBox = false;
  bool ImmediateEditor = false;
  bool MultiSelect = false;
  bool FilterCaseInsensitive = true;
  bool StripedGrid = false;
  bool RowNumbers = false;
  int RowNumberDigits = 0;
  bool RowNumberZeros = false;
  QString NullText = QStringLiteral("NULL");
  QColor NullColor = QColor(0, 0, 128);
  bool UseDefaultFormats = true;
  QString IntFormat, FloatFormat, DateFormat, TimeFormat, DateTimeFormat;
};

TDataFrameGridOptions GetDataFrameGridOptions();
// The three options the frame's info panels change.
void SetAllwaysUseFullMode(bool value);
void SetDisplaySimpleModeNotification(bool value);
void SetDisplayNoPrimaryKeyNotification(bool value);

class IStoreRestore;
// The object's tree in the registry under the key (StoreToRegistry and RestoreFromRegistry).
void StoreDataFrameObject(IStoreRestore* object, const QString& key);
void RestoreDataFrameObject(IStoreRestore* object, const QString& key);
