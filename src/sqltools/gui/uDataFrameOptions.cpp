/*
 * Bridges the program's grid settings and the data frame. Reading copies the settings into a plain
 * structure, while the setters write straight into the settings object, so a structure fetched
 * earlier does not see the change. Both go through one lookup that falls back to a default object
 * when the settings are missing.
 */
#include "uDataFrameOptions.h"

#include "DBAAppSettings.h"
#include "uRegistryStorage.h"

namespace {

// Any link of the chain may be null. The fallback is created once, on first need, and never
// deleted, so values set on it last until the program ends.
TDBAGrids* Grids() {
  if (TDBAAppSettings* settings = GetAppSettings())
    if (TDBAAppProperties* properties = settings->GetDBAProperties())
      if (TDBAGrids* grids = properties->GetDBAGrids()) return grids;
  static TDBAGrids* defaults = [] {
    auto* grids = new TDBAGrids();
    grids->SetDefaults();
    return grids;
  }();
  return defaults;
}

}  // namespace

TDataFrameGridOptions GetDataFrameGridOptions() {
  const TDBAGrids* g = Grids();
  TDataFrameGridOptions o;
  o.AllwaysUseFullMode = g->AllwaysUseFullMode;
  o.MaxRowCountForFullMode = g->MaxRowCountForFullMode;
  o.DisplaySimpleModeNotification = g->DisplaySimpleModeNotification;
  o.DisplayNoPrimaryKeyNotification = g->DisplayNoPrimaryKeyNotification;
  o.ShowGroupBox = g->ShowGroupBox;
  o.ImmediateEditor = g->ImmediateEditor;
  o.MultiSelect = g->MultiSelect;
  o.FilterCaseInsensitive = g->FilterCaseInsensitive;
  o.StripedGrid = g->StripedGrid;
  // Without a row number object the structure keeps its own initial values, with numbering off.
  if (const TGUIGridRowNumbers* numbers = g->GetRowNumbers()) {
    o.RowNumbers = numbers->DisplayRowNumbers;
    o.RowNumberDigits = numbers->MaxDigitCount;
    o.RowNumberZeros = numbers->DisplayLeadingZeros;
  }
  o.NullText = g->NullText;
  // Red is in the lowest byte and blue in the third: 0x800000 becomes QColor(0, 0, 128).
  const uint rgb = g->NullColor.Value();
  o.NullColor = QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
  o.UseDefaultFormats = g->UseDefaultFormats;
  o.IntFormat = g->IntFormat;
  o.FloatFormat = g->FloatFormat;
  o.DateFormat = g->DateFormat;
  o.TimeFormat = g->TimeFormat;
  o.DateTimeFormat = g->DateTimeFormat;
  return o;
}

// Changes the object in memory only; nothing is stored here.
void SetAllwaysUseFullMode(bool value) {
  Grids()->AllwaysUseFullMode = value;
}

void SetDisplaySimpleModeNotification(bool value) {
  Grids()->DisplaySimpleModeNotification = value;
}

void SetDisplayNoPrimaryKeyNotification(bool value) {
  Grids()->DisplayNoPrimaryKeyNotification = value;
}

void StoreDataFrameObject(IStoreRestore* object, const QString& key) {
  StoreToRegistry(object, key, true);
}

void RestoreDataFrameObject(IStoreRestore* object, const QString& key) {
  RestoreFromRegistry(object, key);
}
