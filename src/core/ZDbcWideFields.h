#pragma once
// Field classes that keep Unicode text: a Unicode string column gets TSimpleWideStringField, a
// Unicode text stream TMemoWideStringField, which grids and editors show as memo text.

#include "uDataFields.h"

class TCustomWideStringField : public TWideStringField {
  VG_CLASS(TCustomWideStringField, TWideStringField)
 public:
  using TWideStringField::TWideStringField;

  // The value as wide text, as it is stored.
  virtual QString GetAsWideText() const { return GetData().toString(); }
  // Stores the text as it is.
  virtual void SetAsWideText(const QString& value) { SetData(value); }
  // Any value is converted to wide text and stored through SetAsWideText; NULL clears the field.
  void SetAsVariant(const QVariant& value) override {
    if (value.isNull())
      Clear();
    else
      SetAsWideText(value.typeId() == QMetaType::QString ? value.toString() : VariantToFieldText(value));
  }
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
