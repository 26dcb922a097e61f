/*
 * Converts values between the kinds a caller uses and the kind a field stores; the value itself
 * lies in the dataset, not in the field. A read fetches the stored QVariant through ValueRef and
 * converts it on the way out. A write enters at SetAsVariant, where the virtual ConvertValue of
 * the field class brings the value to its own kind before SetData hands it to the dataset. NULL
 * skips that conversion, and a value that does not fit raises EConvertError before the dataset is
 * touched. DefaultFieldClass picks the class for a data type, and TParams is a separate owning
 * list of query parameters.
 */
#include "uDataFields.h"

#include "StringProcs.h"
#include "uDataSet.h"
#include "uEncodingUtils.h"
#include "uFieldTypeKinds.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Milliseconds are shown only when they are not zero: a quarter second past 10:05 gives
// "10:05:00.250", the full minute "10:05:00".
QString TimeText(const QTime& time) {
  return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString DateTimeText(const QDateTime& value) {
  return value.date().toString(Qt::ISODate) + QLatin1Char(' ') + TimeText(value.time());
}

// QChar counts as text, so the character "7" is parsed as the number 7.
bool IsTextVariant(const QVariant& value) {
  const int id = value.typeId();
  return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// The text of a text or byte value, trimmed of blanks, for number and date parsing.
QString ParseText(const QVariant& value) {
  return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()).trimmed()
                                                 : value.toString().trimmed();
}

// Numbers from numbers, texts and bytes; ok tells whether the value converted.
qint64 VariantToInt64(const QVariant& value, bool& ok) {
  // An unsigned value beyond the signed range is no 64-bit integer: its bits would make a
  // negative one.
  if (value.typeId() == QMetaType::ULongLong &&
      value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
    ok = false;
    return 0;
  }
  // A text must be a whole number as written: " 42 " gives 42, "42.0" fails. A floating-point
  // value is rounded here, which is why the integer fields test FloatFitsInt64 before they
  // convert.
  return IsTextVariant(value) ? ParseText(value).toLongLong(&ok) : value.toLongLong(&ok);
}

double VariantToDouble(const QVariant& value, bool& ok) {
  return IsTextVariant(value) ? ParseText(value).toDouble(&ok) : value.toDouble(&ok);
}

}  // namespace

bool FloatFitsInt64(const QVariant& value) {
  // Texts pass here unchecked; parsing them as integers refuses a fraction later.
  if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) return true;
  const double number = value.toDouble();
  // 2^63 itself is beyond the range; every double below it in magnitude that has no fraction is a
  // 64-bit integer exactly.
  return std::trunc(number) == number && number >= -9223372036854775808.0 && number < 9223372036854775808.0;
}

QString VariantToFieldText(const QVariant& value) {
  if (value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      // The shortest form gives "0.1" for 0.1 instead of the long expansion of its binary value.
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
      return TimeText(value.toTime());
    case QMetaType::QDateTime:
      return DateTimeText(value.toDateTime());
    case QMetaType::QByteArray:
      // Latin-1 gives each byte its own character, so no byte is lost, whereas ParseText reads
      // bytes as UTF-8 to find a number or date in them.
      return QString::fromLatin1(value.toByteArray());
    default:
      return value.toString();
  }
}

bool TryVariantToBoolean(const QVariant& value, bool& result) {
  if (value.typeId() == QMetaType::Bool) {
    result = value.toBool();
    return true;
  }
  if (IsTextVariant(value)) {
    try {
      // When StrToBoolEx throws, the assignment does not happen, so result keeps what the caller
      // put there.
      result = StrToBoolEx(ParseText(value));
      return true;
    } catch (const EConvertError&) {
      return false;
    }
  }
  bool ok = false;
  // Any other kind counts only if it converts to a number: 2 gives True, while a date or a null
  // value answers false.
  const double number = VariantToDouble(value, ok);
  if (ok) result = number != 0;
  return ok;
}

const QVariant& NullFieldValue() {
  // Static, because ValueRef returns a reference that must outlive the call.
  static const QVariant null;
  return null;
}

// --- TField

TField::TField(const QString& fieldName) : FFieldName(fieldName) {}

TField::TField(const QString& fieldName, TFieldType dataType) : FFieldName(fieldName), FDataType(dataType) {}

TField::~TField() = default;

int TField::Index() const {
  return FDataSet ? FDataSet->IndexOfField(this) : -1;
}

TFieldDescription TField::Description() const {
  TFieldDescription result;
  result.FieldName = FFieldName;
  // The raw caption, empty while none is set; DisplayLabel() would put the field name in its
  // place.
  result.DisplayLabel = FDisplayLabel;
  result.DataType = FDataType;
  result.DataSize = FSize;
  result.Visible = FVisible;
  return result;
}

bool TField::CanModify() const {
  return !FReadOnly && FDataSet && FDataSet->CanModify();
}

// Returns a copy, which stays valid when the dataset moves on, unlike the reference of ValueRef.
QVariant TField::GetData() const {
  return ValueRef();
}

const QVariant& TField::ValueRef() const {
  return FDataSet ? FDataSet->FieldValueRef(this) : NullFieldValue();
}

void TField::SetData(const QVariant& value) {
  // Reading without a dataset quietly gives NULL, but a write would be lost, so it raises.
  if (!FDataSet) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  FDataSet->SetFieldValue(this, value);
}

bool TField::IsNull() const {
  return GetData().isNull();
}

void TField::Clear() {
  SetData(QVariant());
}

QVariant TField::GetAsVariant() const {
  return GetData();
}

void TField::SetAsVariant(const QVariant& value) {
  // NULL never reaches ConvertValue from here, so the overrides need no case for it and would
  // refuse it in most kinds.
  SetData(value.isNull() ? QVariant() : ConvertValue(value));
}

QString TField::GetAsString() const {
  return VariantToFieldText(GetData());
}

void TField::SetAsString(const QString& value) {
  // An empty text is not NULL: a string field stores it as it is and an integer field refuses it.
  // Clear is the way to store NULL.
  SetAsVariant(value);
}

qint64 TField::Int64Of(const QVariant& value) const {
  bool ok = false;
  const qint64 result = VariantToInt64(value, ok);
  // A Boolean would convert to 0 or 1 without failing, so its type has to be refused separately.
  if (!ok || value.typeId() == QMetaType::Bool) RaiseConvertError(value, "integer");
  return result;
}

double TField::DoubleOf(const QVariant& value) const {
  bool ok = false;
  const double result = VariantToDouble(value, ok);
  if (!ok || value.typeId() == QMetaType::Bool) RaiseConvertError(value, "floating point");
  return result;
}

bool TField::BoolOf(const QVariant& value) const {
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  // Numbers are True unless 0. A kind with no numeric value, such as a date, is refused inside
  // DoubleOf, so its message says "floating point" and not "boolean".
  if (!IsTextVariant(value)) return DoubleOf(value) != 0;
  try {
    return StrToBoolEx(ParseText(value));
  } catch (const EConvertError&) {
    // RaiseConvertError is declared noreturn, so no return value is needed after it.
    RaiseConvertError(value, "boolean");
  }
}

int TField::GetAsInteger() const {
  const QVariant value = GetData();
  // NULL reads as 0 here and as 0 or False in the getters below; callers that must tell the
  // difference ask IsNull.
  if (value.isNull()) return 0;
  const qint64 result = Int64Of(value);
  // The conversion runs in 64 bits first, so 3000000000 is refused instead of being cut to 32
  // bits.
  if (result < INT_MIN || result > INT_MAX) RaiseConvertError(value, "integer");
  return int(result);
}

qint64 TField::GetAsLargeInt() const {
  const QVariant value = GetData();
  return value.isNull() ? 0 : Int64Of(value);
}

double TField::GetAsFloat() const {
  const QVariant value = GetData();
  return value.isNull() ? 0 : DoubleOf(value);
}

bool TField::GetAsBoolean() const {
  const QVariant value = GetData();
  return value.isNull() ? false : BoolOf(value);
}

QDateTime TField::GetAsDateTime() const {
  const QVariant value = GetData();
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return value.toDateTime();
    case QMetaType::QDate:
      return value.toDate().startOfDay();
    case QMetaType::QTime:
      // A time alone has no day and is placed on 30 December 1899: 08:15 reads as 1899-12-30
      // 08:15.
      return QDateTime(QDate(1899, 12, 30), value.toTime());
    default:
      break;
  }
  // Tested before the parsing, since a NULL would otherwise fail as an invalid date instead of
  // giving an invalid QDateTime without an error.
  if (value.isNull()) return QDateTime();
  const QDateTime result = QDateTime::fromString(ParseText(value), Qt::ISODateWithMs);
  if (!result.isValid()) RaiseConvertError(value, "date and time");
  return result;
}

QByteArray TField::GetAsBytes() const {
  const QVariant value = GetData();
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
  // Other kinds give the UTF-8 bytes of their text, so the integer 12 gives the two bytes of "12"
  // and NULL gives none.
  return GetAsString().toUtf8();
}

void TField::RaiseConvertError(const QVariant& value, const char* kind) const {
  throw EConvertError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                          .arg(VariantToFieldText(value), QLatin1String(kind), FFieldName));
}

// --- Conversions of the field kinds

QVariant TStringField::ConvertValue(const QVariant& value) const {
  if (value.typeId() == QMetaType::QString) return value;
  // Bytes a text column holds (SQLite keeps a BLOB in a TEXT column) stay as they are: read as
  // text here, in one encoding or another, they would reach a copy or a target changed.
  if (value.typeId() == QMetaType::QByteArray) return value;
  // Other kinds take their field text: a Boolean becomes "True" or "False", a date yyyy-MM-dd.
  return VariantToFieldText(value);
}

QVariant TIntegerField::ConvertValue(const QVariant& value) const {
  // Refuses 3.5 here; Int64Of would round it and store a different number.
  if (!FloatFitsInt64(value)) RaiseConvertError(value, "integer");
  const qint64 result = Int64Of(value);
  if (result < INT_MIN || result > INT_MAX) RaiseConvertError(value, "integer");
  return int(result);
}

QVariant TLargeintField::ConvertValue(const QVariant& value) const {
  // The same test as for 32-bit integers, but without the narrower range check, as Int64Of already
  // refuses what exceeds 64 bits.
  if (!FloatFitsInt64(value)) RaiseConvertError(value, "integer");
  return Int64Of(value);
}

QVariant TFloatField::ConvertValue(const QVariant& value) const {
  return DoubleOf(value);
}

QVariant TBCDField::ConvertValue(const QVariant& value) const {
  // The decimal text is kept as it is, so that digits beyond a double's precision survive.
  const QString text = IsTextVariant(value) ? ParseText(value) : VariantToFieldText(value);
  bool ok = false;
  // The double serves only to test that the text is a number; its value is dropped.
  // "12345678901234567890.12" passes and is stored with all its digits.
  VariantToDouble(text, ok);
  if (!ok || value.typeId() == QMetaType::Bool) RaiseConvertError(value, "decimal");
  return text;
}

QVariant TBooleanField::ConvertValue(const QVariant& value) const {
  return BoolOf(value);
}

QVariant TDateTimeField::ConvertValue(const QVariant& value) const {
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return value;
    case QMetaType::QDate:
      // startOfDay gives the first moment of the day that exists in local time, which is later
      // than midnight where a clock change skips it.
      return value.toDate().startOfDay();
    default:
      break;
  }
  QDateTime result;
  if (IsTextVariant(value)) result = QDateTime::fromString(ParseText(value), Qt::ISODateWithMs);
  // A number or a time without a date also arrives here with an invalid result and is refused.
  if (!result.isValid()) RaiseConvertError(value, "date and time");
  return result;
}

QVariant TDateField::ConvertValue(const QVariant& value) const {
  switch (value.typeId()) {
    case QMetaType::QDate:
      return value;
    case QMetaType::QDateTime:
      return value.toDateTime().date();
    default:
      break;
  }
  QDate result;
  // Ten characters are the length of yyyy-MM-dd, so a time behind the date is ignored: "2024-03-05
  // 10:20:30" gives 2024-03-05.
  if (IsTextVariant(value)) result = QDate::fromString(ParseText(value).left(10), Qt::ISODate);
  if (!result.isValid()) RaiseConvertError(value, "date");
  return result;
}

QVariant TTimeField::ConvertValue(const QVariant& value) const {
  switch (value.typeId()) {
    case QMetaType::QTime:
      return value;
    case QMetaType::QDateTime:
      // Keeps the time of day and drops the date, the counterpart of TDateField, which drops the
      // time.
      return value.toDateTime().time();
    default:
      break;
  }
  QTime result;
  if (IsTextVariant(value)) result = QTime::fromString(ParseText(value), Qt::ISODateWithMs);
  if (!result.isValid()) RaiseConvertError(value, "time");
  return result;
}

QVariant TBinaryField::ConvertValue(const QVariant& value) const {
  if (value.typeId() == QMetaType::QByteArray) return value;
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString();
    // UTF-8 can hold any character, so the one-byte limit below does not apply: "é" becomes the
    // bytes C3 A9 here and the single byte E9 in a plain binary field.
    if (FUTF8Text) return text.toUtf8();
    // One byte per character: a character beyond one byte has no byte to become, and is refused
    // rather than stored as "?".
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i].unicode() > 0xFF)
        throw EConvertError(QStringLiteral("The character \"%1\" cannot be stored in the binary field '%2': "
                                           "each character must be a single byte")
                                .arg(text.mid(i, text[i].isHighSurrogate() ? 2 : 1), FieldName()));
    // Every character is at most 0xFF by now, so the Latin-1 conversion is exact and GetAsString
    // gives the same text back.
    return text.toLatin1();
  }
  // Numbers, dates and Booleans have no byte form here and are refused rather than stored as their
  // text.
  RaiseConvertError(value, "binary");
}

QString TBinaryField::GetAsString() const {
  // Not through GetAsBytes, which asks for the text of any value that is no bytes (NULL too).
  const QVariant value = GetData();
  if (value.typeId() != QMetaType::QByteArray) return VariantToFieldText(value);
  // The flag must match the one in force when the text was stored, since ConvertValue encodes by
  // the same flag.
  return FUTF8Text ? DecodeUTF8OrLatin1(value.toByteArray()) : QString::fromLatin1(value.toByteArray());
}

void TBinaryField::SetAsString(const QString& value) {
  // Through ConvertValue, which refuses a character that has no single byte.
  SetAsVariant(value);
}

QVariant TMemoField::ConvertValue(const QVariant& value) const {
  if (value.typeId() == QMetaType::QString) return value;
  // Bytes (a file loaded into the field) are UTF-8 text when they are valid UTF-8, else one
  // character per byte: no byte is lost to a replacement character.
  if (value.typeId() == QMetaType::QByteArray) return DecodeUTF8OrLatin1(value.toByteArray());
  return VariantToFieldText(value);
}

// Several data types can share one class, and the public constructor sets that class's own type: a
// new TStringField says ftString even when it was chosen for ftFixedChar.
TFieldClass DefaultFieldClass(TFieldType dataType) {
  switch (dataType) {
    case ftString:
    case ftFixedChar:
      return TFieldClass::Of<TStringField>();
    case ftWideString:
    case ftFixedWideChar:
      return TFieldClass::Of<TWideStringField>();
    case ftGuid:
      return TFieldClass::Of<TGuidField>();
    case ftSmallint:
      return TFieldClass::Of<TSmallintField>();
    case ftInteger:
      return TFieldClass::Of<TIntegerField>();
    case ftWord:
      return TFieldClass::Of<TWordField>();
    case ftAutoInc:
      return TFieldClass::Of<TAutoIncField>();
    case ftLargeint:
      return TFieldClass::Of<TLargeintField>();
    case ftFloat:
      return TFieldClass::Of<TFloatField>();
    case ftCurrency:
      return TFieldClass::Of<TCurrencyField>();
    case ftBCD:
      return TFieldClass::Of<TBCDField>();
    case ftFMTBcd:
      return TFieldClass::Of<TFMTBCDField>();
    case ftBoolean:
      return TFieldClass::Of<TBooleanField>();
    case ftDate:
      return TFieldClass::Of<TDateField>();
    case ftTime:
      return TFieldClass::Of<TTimeField>();
    case ftDateTime:
      return TFieldClass::Of<TDateTimeField>();
    case ftTimeStamp:
      return TFieldClass::Of<TSQLTimeStampField>();
    case ftBytes:
      return TFieldClass::Of<TBytesField>();
    case ftVarBytes:
      return TFieldClass::Of<TVarBytesField>();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return TFieldClass::Of<TMemoField>();
    case ftWideMemo:
      return TFieldClass::Of<TWideMemoField>();
    default:
      // Every other binary kind holds its bytes as a large object.
      return IsBinaryFieldType(dataType) ? TFieldClass::Of<TBlobField>() : TFieldClass::Of<TVariantField>();
  }
}

// --- TParams

TParam* TParams::FindParam(const QString& name) const {
  // The first match wins. CreateParam does not look for duplicates, so a second parameter whose
  // name differs only in case can be reached only by its index.
  for (const auto& item : FItems)
    if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const {
  TParam* result = FindParam(name);
  if (!result) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
  return result;
}

void TParams::Assign(const TParams& source) {
  // Without this test, assigning a list to itself would clear the source before it is copied.
  if (&source == this) return;
  // Destroys the owned parameters, so pointers taken earlier from CreateParam, Items or FindParam
  // are no longer valid.
  FItems.clear();
  for (const auto& item : source.FItems) {
    // Each parameter is created anew in source order, so the two lists share no objects and
    // positions stay the same.
    TParam* param = CreateParam(item->Name(), item->ParamType());
    param->SetDataType(item->DataType());
    param->SetValue(item->Value());
  }
}
