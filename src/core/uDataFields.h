#pragma once
// Dataset fields and query parameters.
//
// A field is one typed column of a dataset (uDataSet): it knows its name, data type, size, caption
// and flags, and reads and writes its value in the dataset's current record. Each data type has
// its own field class; callers test a field's kind by class (InheritsFrom), as memo and BLOB
// columns are told apart that way. A field that belongs to no dataset still answers its name,
// type and flags, and holds no value.
//
// Values travel as QVariant, one Qt type per kind of field: QString for text (also memo text and
// exact decimals), qint64 or int for integers, double for floats and currency, bool, QDate, QTime,
// QDateTime, and QByteArray for binary data. A null QVariant is the database's NULL.

#include "uException.h"
#include "uFieldTypes.h"
#include "uObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// The error of datasets, fields and parameters (and the base of the database errors of the engines).
VG_DECLARE_EXCEPTION(EDatabaseError, Exception);

// The values of one record, in field order.
using TDataRecord = std::vector<QVariant>;

// One shared null value, for readers that answer a reference where there is no value.
const QVariant& NullFieldValue();

// The text form of a value as fields and engine queries give it: texts as they are, integers in
// decimal, floats in the shortest form that reads back to the same number, True or False, dates as
// yyyy-MM-dd, times as HH:mm:ss (with milliseconds when there are any), date-times as both joined by
// a blank, bytes one character per byte. Empty for NULL.
QString VariantToFieldText(const QVariant& value);
// False for a floating-point value that is no whole number within the 64-bit range (3.5, 1e19):
// an integer field would keep it rounded or wrapped around. True for any other value.
bool FloatFitsInt64(const QVariant& value);

// The Boolean a non-NULL value stands for, as a Boolean field reads it: a number is True unless 0,
// a text by the Boolean words and numbers (StrToBoolEx). False, with result untouched, for a text of
// no such word and for any other value (a Boolean column of SQLite keeps whatever it is given).
bool TryVariantToBoolean(const QVariant& value, bool& result);

class TDataSet;

class TField : public TObject {
  VG_CLASS(TField, TObject)
 public:
  explicit TField(const QString& fieldName = QString());
  ~TField() override;

  QString FieldName() const { return FFieldName; }
  void SetFieldName(const QString& value) { FFieldName = value; }
  // The caption shown for the field; the field name while none is set.
  QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }
  TFieldType DataType() const { return FDataType; }
  // Characters of a text field, bytes of a binary field, digits after the point of a decimal.
  int Size() const { return FSize; }
  void SetSize(int value) { FSize = value; }
  // Total digits of a decimal field.
  int Precision() const { return FPrecision; }
  void SetPrecision(int value) { FPrecision = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  // How views show the value (a number, date or time pattern of the grid settings; empty: the
  // value's own text form) and how many characters wide they make its column (0: their choice).
  // Neither changes the value the field reads or writes.
  QString DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const QString& value) { FDisplayFormat = value; }
  int DisplayWidth() const { return FDisplayWidth; }
  void SetDisplayWidth(int value) { FDisplayWidth = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // A required field must hold a value when its record is posted.
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }

  // The dataset the field belongs to (null when none) and its position there (-1 when none).
  TDataSet* DataSet() const { return FDataSet; }
  int Index() const;
  // The description column builders read.
  TFieldDescription Description() const;

  // True for fields whose data is a BLOB (binary or memo text).
  virtual bool IsBlob() const { return false; }
  // The field's value can be changed: it is not read-only and its dataset can be modified.
  bool CanModify() const;

  // --- The value in the dataset's current record (the record being edited in edit and insert mode).
  bool IsNull() const;
  void Clear();
  QVariant Value() const { return GetAsVariant(); }
  // The stored value where it lies, without a copy (a null value without dataset or record); valid
  // until the dataset moves, changes or closes. For readers that only look at each value.
  const QVariant& ValueRef() const;
  virtual QVariant GetAsVariant() const;
  // The value converted to the field's own kind; a value that does not convert raises EConvertError.
  virtual void SetAsVariant(const QVariant& value);
  virtual QString GetAsString() const;
  virtual void SetAsString(const QString& value);
  int GetAsInteger() const;
  void SetAsInteger(int value) { SetAsVariant(value); }
  qint64 GetAsLargeInt() const;
  virtual void SetAsLargeInt(qint64 value) { SetAsVariant(value); }
  double GetAsFloat() const;
  void SetAsFloat(double value) { SetAsVariant(value); }
  bool GetAsBoolean() const;
  void SetAsBoolean(bool value) { SetAsVariant(value); }
  QDateTime GetAsDateTime() const;
  void SetAsDateTime(const QDateTime& value) { SetAsVariant(value); }
  QByteArray GetAsBytes() const;
  void SetAsBytes(const QByteArray& value) { SetAsVariant(value); }

 protected:
  TField(const QString& fieldName, TFieldType dataType);
  // The value in the field's own kind; a null value stays null. Raises EConvertError.
  virtual QVariant ConvertValue(const QVariant& value) const { return value; }
  // The stored value, untouched.
  QVariant GetData() const;
  void SetData(const QVariant& value);
  [[noreturn]] void RaiseConvertError(const QVariant& value, const char* kind) const;
  // A value as a number or a Boolean; EConvertError when it is none. A Boolean is no number, and
  // texts are read as numbers, or as the Boolean words of StrToBoolEx.
  qint64 Int64Of(const QVariant& value) const;
  double DoubleOf(const QVariant& value) const;
  bool BoolOf(const QVariant& value) const;

 private:
  friend class TDataSet;
  QString FFieldName;
  QString FDisplayLabel;
  QString FDisplayFormat;
  int FDisplayWidth = 0;
  TFieldType FDataType = ftUnknown;
  int FSize = 0;
  int FPrecision = 0;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  TDataSet* FDataSet = nullptr;
  int FIndex = -1;  // in FDataSet's fields, kept by the dataset
};

using TFieldClass = TMetaClass<TField>;

// --- Text

class TStringField : public TField {
  VG_CLASS(TStringField, TField)
 public:
  explicit TStringField(const QString& fieldName = QString()) : TField(fieldName, ftString) {}

 protected:
  TStringField(const QString& fieldName, TFieldType dataType) : TField(fieldName, dataType) {}
  QVariant ConvertValue(const QVariant& value) const override;
};

class TWideStringField : public TStringField {
  VG_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(const QString& fieldName = QString()) : TStringField(fieldName, ftWideString) {}
};

class TGuidField : public TStringField {
  VG_CLASS(TGuidField, TStringField)
 public:
  explicit TGuidField(const QString& fieldName = QString()) : TStringField(fieldName, ftGuid) { SetSize(38); }
};

// --- Numbers

class TNumericField : public TField {
  VG_CLASS(TNumericField, TField)
 protected:
  using TField::TField;
};

class TIntegerField : public TNumericField {
  VG_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(const QString& fieldName = QString()) : TNumericField(fieldName, ftInteger) {}

 protected:
  TIntegerField(const QString& fieldName, TFieldType dataType) : TNumericField(fieldName, dataType) {}
  QVariant ConvertValue(const QVariant& value) const override;
};

class TSmallintField : public TIntegerField {
  VG_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(const QString& fieldName = QString()) : TIntegerField(fieldName, ftSmallint) {}
};

class TWordField : public TIntegerField {
  VG_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(const QString& fieldName = QString()) : TIntegerField(fieldName, ftWord) {}
};

class TAutoIncField : public TIntegerField {
  VG_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(const QString& fieldName = QString()) : TIntegerField(fieldName, ftAutoInc) {}
};

// 64-bit integers.
class TLargeintField : public TNumericField {
  VG_CLASS(TLargeintField, TNumericField)
 public:
  explicit TLargeintField(const QString& fieldName = QString()) : TNumericField(fieldName, ftLargeint) {}

 protected:
  QVariant ConvertValue(const QVariant& value) const override;
};

class TFloatField : public TNumericField {
  VG_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(const QString& fieldName = QString()) : TNumericField(fieldName, ftFloat) {}

 protected:
  TFloatField(const QString& fieldName, TFieldType dataType) : TNumericField(fieldName, dataType) {}
  QVariant ConvertValue(const QVariant& value) const override;
};

class TCurrencyField : public TFloatField {
  VG_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(const QString& fieldName = QString()) : TFloatField(fieldName, ftCurrency) {}
};

// Exact decimals, kept as their decimal text so that no digit is lost.
class TBCDField : public TNumericField {
  VG_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(const QString& fieldName = QString()) : TNumericField(fieldName, ftBCD) {}

 protected:
  TBCDField(const QString& fieldName, TFieldType dataType) : TNumericField(fieldName, dataType) {}
  QVariant ConvertValue(const QVariant& value) const override;
};

class TFMTBCDField : public TBCDField {
  VG_CLASS(TFMTBCDField, TBCDField)
 public:
  explicit TFMTBCDField(const QString& fieldName = QString()) : TBCDField(fieldName, ftFMTBcd) {}
};

// --- Booleans, dates and times

class TBooleanField : public TField {
  VG_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(const QString& fieldName = QString()) : TField(fieldName, ftBoolean) {}

 protected:
  QVariant ConvertValue(const QVariant& value) const override;
};

class TDateTimeField : public TField {
  VG_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(const QString& fieldName = QString()) : TField(fieldName, ftDateTime) {}

 protected:
  TDateTimeField(const QString& fieldName, TFieldType dataType) : TField(fieldName, dataType) {}
  QVariant ConvertValue(const QVariant& value) const override;
};

class TSQLTimeStampField : public TDateTimeField {
  VG_CLASS(TSQLTimeStampField, TDateTimeField)
 public:
  explicit TSQLTimeStampField(const QString& fieldName = QString())
      : TDateTimeField(fieldName, ftTimeStamp) {}
};

class TDateField : public TDateTimeField {
  VG_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(const QString& fieldName = QString()) : TDateTimeField(fieldName, ftDate) {}

 protected:
  QVariant ConvertValue(const QVariant& value) const override;
};

class TTimeField : public TDateTimeField {
  VG_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(const QString& fieldName = QString()) : TDateTimeField(fieldName, ftTime) {}

 protected:
  QVariant ConvertValue(const QVariant& value) const override;
};

// --- Binary data and large objects

class TBinaryField : public TField {
  VG_CLASS(TBinaryField, TField)
 public:
  // Bytes one character each (Latin-1), so the text reads back to the same bytes; for a field
  // whose bytes hold UTF-8 text, that text (bytes that are no valid UTF-8 still one character
  // each), and texts are stored as UTF-8.
  QString GetAsString() const override;
  void SetAsString(const QString& value) override;
  // The bytes hold text as UTF-8 (servers that keep text in binary columns); set by the dataset
  // that reads the column.
  bool UTF8Text() const { return FUTF8Text; }
  void SetUTF8Text(bool value) { FUTF8Text = value; }

 protected:
  using TField::TField;
  QVariant ConvertValue(const QVariant& value) const override;

 private:
  bool FUTF8Text = false;
};

class TBytesField : public TBinaryField {
  VG_CLASS(TBytesField, TBinaryField)
 public:
  explicit TBytesField(const QString& fieldName = QString()) : TBinaryField(fieldName, ftBytes) {}
};

class TVarBytesField : public TBinaryField {
  VG_CLASS(TVarBytesField, TBinaryField)
 public:
  explicit TVarBytesField(const QString& fieldName = QString()) : TBinaryField(fieldName, ftVarBytes) {}
};

class TBlobField : public TBinaryField {
  VG_CLASS(TBlobField, TBinaryField)
 public:
  explicit TBlobField(const QString& fieldName = QString()) : TBinaryField(fieldName, ftBlob) {}
  bool IsBlob() const override { return true; }

 protected:
  TBlobField(const QString& fieldName, TFieldType dataType) : TBinaryField(fieldName, dataType) {}
};

// Memo text: a BLOB that holds text.
class TMemoField : public TBlobField {
  VG_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(const QString& fieldName = QString()) : TBlobField(fieldName, ftMemo) {}
  QString GetAsString() const override { return TField::GetAsString(); }
  void SetAsString(const QString& value) override { TField::SetAsString(value); }

 protected:
  TMemoField(const QString& fieldName, TFieldType dataType) : TBlobField(fieldName, dataType) {}
  QVariant ConvertValue(const QVariant& value) const override;
};

class TWideMemoField : public TMemoField {
  VG_CLASS(TWideMemoField, TMemoField)
 public:
  explicit TWideMemoField(const QString& fieldName = QString()) : TMemoField(fieldName, ftWideMemo) {}
};

// Takes any value as it is.
class TVariantField : public TField {
  VG_CLASS(TVariantField, TField)
 public:
  explicit TVariantField(const QString& fieldName = QString()) : TField(fieldName, ftVariant) {}
};

// The field class a dataset creates for a data type: TStringField for ftString and ftFixedChar,
// TWideStringField for ftWideString and ftFixedWideChar, TMemoField for ftMemo, ftFmtMemo and
// ftOraClob, TBlobField for the other large-object types, TVariantField for types without a class
// of their own.
TFieldClass DefaultFieldClass(TFieldType dataType);

// --- Parameters

// The direction of a query or routine parameter; the values keep their stored numbers.
enum TParamType { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

class TParam : public TObject {
  VG_CLASS(TParam, TObject)
 public:
  TParam(const QString& name, TParamType paramType) : FName(name), FParamType(paramType) {}
  QString Name() const { return FName; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType value) { FParamType = value; }
  // The data type the value is bound as; ftUnknown lets the engine take the value's own kind.
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType value) { FDataType = value; }
  QVariant Value() const { return FValue; }
  void SetValue(const QVariant& value) { FValue = value; }
  bool IsNull() const { return FValue.isNull(); }
  void Clear() { FValue = QVariant(); }

 private:
  QString FName;
  TParamType FParamType;
  TFieldType FDataType = ftUnknown;
  QVariant FValue;
};

// The parameters of a query, in order; owns them. Names are compared without regard to case.
class TParams : public TObject {
  VG_CLASS(TParams, TObject)
 public:
  TParam* CreateParam(const QString& name, TParamType paramType) {
    FItems.push_back(std::make_unique<TParam>(name, paramType));
    return FItems.back().get();
  }
  int Count() const { return int(FItems.size()); }
  TParam* Items(int index) const { return FItems.at(size_t(index)).get(); }
  TParam* FindParam(const QString& name) const;
  // Raises EDatabaseError "Parameter '<name>' not found".
  TParam* ParamByName(const QString& name) const;
  void Clear() { FItems.clear(); }
  // Names, data types, directions and values of another list.
  void Assign(const TParams& source);

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};
