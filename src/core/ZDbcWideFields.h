#pragma once
// Field classes that keep Unicode text: a Unicode string column gets TSimpleWideStringField, a
// Unicode text stream TMemoWideStringField, which grids and editors show as memo text.

#include "uDataFields.h"

class TCustomWideStringField : public TWideStringField {
  VG_CLASS(TCustomWideStringField, TWideStringField)
 public:
  using TWideStringField::TWideStringField;
};

class TSimpleWideStringField : public TCustomWideStringField {
  VG_CLASS(TSimpleWideStringField, TCustomWideStringField)
 public:
  using TCustomWideStringField::TCustomWideStringField;
};

// Reports itself as a BLOB, so datasets and grids treat it as memo text.
class TMemoWideStringField : public TCustomWideStringField {
  VG_CLASS(TMemoWideStringField, TCustomWideStringField)
 public:
  using TCustomWideStringField::TCustomWideStringField;
  bool IsBlob() const override { return true; }
};
