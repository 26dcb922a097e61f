#pragma once
// Field-type codes of dataset columns and the small description of a field that column
// builders read.
//
// The ordinals are fixed: they are stored (column definitions keep the type as a byte) and
// tested by number, so a new code is only ever appended at the end.

#include <QString>

#include <cstdint>

enum TFieldType : std::uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
  ftADT = 26,
  ftArray = 27,
  ftReference = 28,
  ftDataSet = 29,
  ftOraBlob = 30,
  ftOraClob = 31,
  ftVariant = 32,
  ftInterface = 33,
  ftIDispatch = 34,
  ftGuid = 35,
  ftTimeStamp = 36,
  ftFMTBcd = 37,
  ftFixedWideChar = 38,
  ftWideMemo = 39,
};

// What a column builder needs to know of one dataset field; the engine layer fills it from
// its driver fields.
struct TFieldDescription {
  QString FieldName;
  // The caption shown for the field; empty means the field name.
  QString DisplayLabel;
  TFieldType DataType = ftUnknown;
  int DataSize = 0;
  bool Visible = true;

  QString GetDisplayLabel() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
};
