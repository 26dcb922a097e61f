#pragma once
// How the comparer orders keys and tells values apart: one canonical form per kind of value, so
// that two servers' drivers that print the same value differently never make it "different".
//
// Contract:
// - The kind of a value is its column's declared type: engine datasets deliver dates, times and
//   fixed-length text as plain text fields, so the comparer is told each column's declared type
//   (uDatasetDataComparer's AddMapping) and falls back to the field's type and then the value's.
// - Kinds: text (every character field, memo and GUID), exact numbers (integers, Booleans as 0 and
//   1, decimals kept as their digit text), floating values, date-times, binary data. Numbers of
//   every kind compare by value, exactly: a decimal's digits never pass through a double (1.5 =
//   1.50), a floating value takes its shortest round-trip digits. Date-times compare to every
//   fraction digit either side has (a text value keeps microseconds and beyond); a value with a
//   time zone compares as the instant it names (a value without one as that wall-clock time in UTC). Binary
//   values compare by their bytes.
// - Text orders by code point (the order of its UTF-8 bytes), a proper prefix first. When either
//   side is a fixed-length character column its trailing blanks do not count, on both sides, as SQL
//   compares CHAR with VARCHAR.
// - A text against a number or a date-time is read as that kind when it parses; a text that does
//   not parse orders after every number and date-time and is never equal to one.
// - Value equality (not key order) against a text column: a number or a date-time equals the
//   column's text only when its field text (the text a synchronization writes) is that text.
// - NULL orders before every value and equals only NULL.
// - Value equality (not key order) adds the project's options for text: trim values drops blanks
//   and control characters at both ends, ignore case lower-cases A to Z. A Boolean against an
//   integer column: the integer 0 is False, every other integer True.
//
// Key comparers: TFieldValuesComparer is the comparer's default; a subclass given to the
// comparer as a class reference (TFieldValuesComparerClass) is made with its plain constructor
// and may order differently by overriding CompareValues.
//
// Threads: no state; an instance may be used by one thread at a time.

#include "uDataFields.h"
#include "uObject.h"

#include <QString>
#include <QVariant>

class TFieldValuesComparer : public TObject {
  VG_CLASS(TFieldValuesComparer, TObject)
 public:
  TFieldValuesComparer() = default;
  ~TFieldValuesComparer() override = default;

  // The current values of the two fields, as CompareValues orders them, each of its field's type.
  int Compare(const TField* source, const TField* target);
  // -1 when the source value orders before the target value, 1 after it, 0 when equal. The types
  // are the columns' declared kinds; ftUnknown (or a type the value does not fit) lets the value
  // tell its kind.
  virtual int CompareValues(TFieldType sourceType, const QVariant& source, TFieldType targetType,
                            const QVariant& target);
};

using TFieldValuesComparerClass = TMetaClass<TFieldValuesComparer>;

// Options of value equality.
struct TValueCompareOptions {
  bool TrimValues = false;
  bool IgnoreCase = false;
  // A single-precision column (REAL, float4) on either side: numbers compare as the single-precision
  // values they round to, so 0.1 equals the 0.10000000149011612 a driver widens a REAL's 0.1 to.
  bool SinglePrecision = false;
  // With SinglePrecision: the single-precision column is the source's alone, and the target holds
  // more digits. A target value then equals only a value the source's is written as (the source's
  // value as read, its shortest single-precision digits or its widened double: 0.1 or
  // 0.10000000149011612), not every value that rounds to it (0.1000000001).
  bool SourceOnlySinglePrecision = false;
};

// The field types of columns that hold text (fixed and varying, short and long): the kind a text
// column's values compare and order as.
constexpr bool IsTextFieldType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
      return true;
    default:
      return false;
  }
}

// Whether two values of a row pair are equal for the comparer (see the contract above).
bool FieldValuesEqual(TFieldType sourceType, const QVariant& source, TFieldType targetType,
                      const QVariant& target, const TValueCompareOptions& options);

// The three-way order of two numbers (of any kind, or texts that read as numbers) as the
// single-precision values they round to, NaN after every number and equal to NaN; false when either
// is NULL or no number. Rounding keeps the order of each side, so rows ordered by their full values are
// ordered by these too (two values may become equal).
bool CompareSinglePrecision(const QVariant& source, const QVariant& target, int& result);

// The offset of a time-zone text in minutes east of UTC: empty, "Z" or "z" give 0; otherwise a sign,
// two hour digits up to 23 and optionally two minute digits up to 59 (with or without ":").
// False for any other text. The comparer and the transfer read zones through this one function,
// so a value both compare equal is also written as the same instant.
bool ZoneOffsetMinutes(const QString& zone, int& minutes);

// A value held as a signed integer of up to 64 bits or an unsigned one of up to 32, read where it
// lies: the canonical order orders two such values by these numbers. False for every other value
// (a NULL that carries an integer type too).
bool CanonicalInteger(const QVariant& value, qint64& result);

// The canonical three-way order of two values (the default key order).
int CompareCanonicalValues(TFieldType sourceType, const QVariant& source, TFieldType targetType,
                           const QVariant& target);
