/*
 * Turns the current record of an extract source into SQL text for one dialect. The Build functions
 * walk the columns in index order and fetch each value through GetValueLiteral, which goes on to
 * LiteralOf; that picks a virtual Format operation by the column's type, or by the value's own
 * kind, so a dialect changes the output by overriding single operations. While a list of bound
 * values is set, a value may instead become a parameter marker, and its parameter is added to that
 * caller-owned list, so each call for a value can change shared state. Complete INSERT, UPDATE and
 * DELETE texts pass CheckStatement before they are returned.
 */
#include "ExtractImp.h"

#include "uDataFields.h"

#include "StringProcs.h"
#include "uException.h"
#include "uFieldTypeKinds.h"
#include "uPropertySuite.h"
#include "uWideStringBuilder.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// Long values and wide rows should not reallocate per character or column.
constexpr qsizetype kBuilderCapacity = 4096;

// The string literal of a value that has no numeric literal (NaN, the infinities); empty for a
// finite value.
QString NonFiniteLiteral(double value) {
  if (std::isnan(value)) return QStringLiteral("'NaN'");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'");
  return QString();
}

// The digits of an unsigned integer value above the largest signed 64-bit integer, whether the
// driver gives it as a number or as its text; empty for every other value.
QString UnsignedBeyondInt64(const QVariant& value) {
  // The limit is 9223372036854775807. The unsigned value 18446744073709551615 is above it and
  // comes back as its digits, while 42 gives an empty text and IntegerLiteral goes on to read it
  // as a signed integer.
  constexpr quint64 signedMax = quint64(std::numeric_limits<qint64>::max());
  if (value.typeId() == QMetaType::ULongLong)
    return value.toULongLong() > signedMax ? QString::number(value.toULongLong()) : QString();
  if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) return QString();
  const QString text = value.typeId() == QMetaType::QString
                           ? value.toString().trimmed()
                           : QString::fromUtf8(value.toByteArray()).trimmed();
  bool ok = false;
  const quint64 number = text.toULongLong(&ok);
  return ok && number > signedMax && !text.startsWith(u'+') ? QString::number(number) : QString();
}

// A number's SQL literal as a data file's field holds it: a number without a numeric literal (NaN,
// the infinities) is an SQL string literal, whose quotes would be read as part of the value there.
QString WithoutLiteralQuotes(const QString& literal) {
  // The size test comes first because front and back need a non-empty text, and because a lone
  // quote would otherwise match as both ends. So 'NaN' becomes NaN, and 1.5 stays as it is.
  return literal.size() >= 2 && literal.front() == u'\'' && literal.back() == u'\''
             ? literal.mid(1, literal.size() - 2)
             : literal;
}

// Both zeros compare equal to 0, so only the sign bit tells them apart. A value such as 0.1 is
// written as 0.1 and not with 17 digits.
QString FloatText(double value) {
  // Qt writes negative zero as "0".
  if (value == 0 && std::signbit(value)) return QStringLiteral("-0");
  // QLocale::FloatingPointShortest: the fewest digits that read back to the same double, "." always.
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The text enclosed in the quote character, inner occurrences doubled.
QString EncloseDoubling(const QString& text, QChar quote) {
  // With the double quote as quote character, a"b becomes "a""b", and an empty text becomes just
  // the two enclosing quotes.
  QString result;
  result.reserve(text.size() + 2);
  result += quote;
  for (const QChar c : text) {
    if (c == quote) result += quote;
    result += c;
  }
  result += quote;
  return result;
}

// Whether a value is of another kind than its column's type admits: bytes in a column that is not
// binary, text in a binary column, text that is no number in a number column, anything but a
// Boolean in a Boolean column.
bool IsOfAnotherKind(TFieldType type, const QVariant& value) {
  // The order of the first two tests matters: binary columns are settled first, so that the second
  // test can count bytes as foreign for every remaining type, including those the switch does not
  // list.
  const int id = value.typeId();
  if (IsBinaryFieldType(type)) return id == QMetaType::QString;
  if (id == QMetaType::QByteArray) return true;
  switch (type) {
    case ftBoolean:
      // Even an integer 1 counts as foreign here, so it is written as the number 1 and not in
      // FormatBoolean's form.
      return id != QMetaType::Bool;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
      // Only text can be foreign to a number column; a double in an integer column is left to
      // IntegerLiteral. Past this test the variant is known to hold a QString, which the cast
      // below relies on. " 12 " passes as a number, "12a" does not.
      if (id != QMetaType::QString) return false;
      bool number = false;
      (void)QStringView(*static_cast<const QString*>(value.constData())).trimmed().toDouble(&number);
      return !number;
    }
    default:
      return false;
  }
}

}  // namespace

// Only the pointer to the version is kept, so the version object must live as long as anyone uses
// it through this generator. Later changes to the caller's properties do not reach the copy.
TExtractImp::TExtractImp(const TVGVersion* serverVersion, const TPropertySuite* properties)
    : FServerVersion(serverVersion), FProperties(std::make_unique<TPropertySuite>()) {
  if (properties) FProperties->Assign(properties);
}

// Defined here and not in the header because the unique_ptr member needs the complete
// TPropertySuite type to delete it, and the header only declares that class.
TExtractImp::~TExtractImp() = default;

// --- Virtual operations

QString TExtractImp::QuoteString(const QString& text) {
  // Sized to the text: most values need no escape, and a fixed large buffer per value would cost
  // more than it saves.
  QString result;
  result.reserve(text.size() + 2);
  result += u'\'';
  for (const QChar c : text) {
    // The quote is doubled here and never handed to EscapeChar, so an override of that operation
    // cannot break the doubling: it's becomes 'it''s'.
    if (c == u'\'')
      result += QStringLiteral("''");
    else
      result += EscapeChar(c);
  }
  result += u'\'';
  return result;
}

// Called once per UTF-16 unit. A character beyond the basic plane arrives as two calls with one
// surrogate each, so an override must pass surrogates through unchanged. The result is a string so
// that one character may become several.
QString TExtractImp::EscapeChar(QChar c) {
  return QString(c);
}

// The bytes 0A FF become 0AFF, with no prefix or quotes.
QString TExtractImp::FormatBinary(const QByteArray& bytes) {
  return HexDigits(bytes);
}

// LiteralOf calls this for binary columns only. Bytes found in a column of another type go from
// OwnKindLiteral straight to FormatBinary, so an override here does not affect them.
QString TExtractImp::FormatColumnBinary(const TExtractColumnDef&, const QByteArray& bytes) {
  return FormatBinary(bytes);
}

void TExtractImp::CheckStatement(const QString&, const QString&) {}

qint64 TExtractImp::GetMaxStatementBytes() {
  return 0;
}

// Goes through FormatAnsiString and from there QuoteString, so an override of either one changes
// memo literals too.
QString TExtractImp::FormatMemo(const QString& text) {
  return FormatAnsiString(text);
}

QString TExtractImp::FormatBulkBinary(const QByteArray&) {
  return GetBulkLobNullValue();
}

QString TExtractImp::FormatBulkMemo(const QString&) {
  return GetBulkLobNullValue();
}

QString TExtractImp::FormatBulkWideMemo(const QString&) {
  return GetBulkLobNullValue();
}

QChar TExtractImp::GetBulkQuoteChar() {
  return u'"';
}

// Goes together with SupportsUpsert: a dialect that writes upserts has to override both, since
// GetUpsertStatementIfSupported asks SupportsUpsert before it calls this.
QString TExtractImp::GetUpsertStatement(TExtractSource*, const QString&) {
  return QString();
}

// The statement and script terminators default to this text, so overriding it changes all three
// unless the others are overridden as well.
QString TExtractImp::GetBatchTerminator() {
  return QStringLiteral(";");
}

QString TExtractImp::GetBeginTransactionStatement() {
  return QStringLiteral("BEGIN TRANSACTION");
}

QChar TExtractImp::GetOpenQuoteChar() {
  return u'"';
}

// A dialect with the same character on both sides overrides only the open quote; one with a
// differing pair, such as brackets, must override both.
QChar TExtractImp::GetCloseQuoteChar() {
  return GetOpenQuoteChar();
}

QString TExtractImp::GetBulkFieldSeparator() {
  return QStringLiteral(";");
}

// Like the date and time forms below, this passes through the virtual QuoteString, so a dialect's
// string syntax applies to date-time literals as well.
QString TExtractImp::FormatDateTime(const TExtractDateTime& value) {
  return QuoteString(value.DateTimeText());
}

QString TExtractImp::FormatDate(const TExtractDateTime& value) {
  return QuoteString(value.DateText());
}

QString TExtractImp::FormatTime(const TExtractDateTime& value) {
  return QuoteString(value.TimeText());
}

QString TExtractImp::FormatAnsiString(const QString& text) {
  return QuoteString(text);
}

QString TExtractImp::FormatWideString(const QString& text) {
  return QuoteString(text);
}

QString TExtractImp::FormatInteger(int value) {
  return QString::number(value);
}

QString TExtractImp::FormatInt64(qint64 value) {
  return QString::number(value);
}

QString TExtractImp::FormatFloat(double value) {
  // Tested first because FloatText would give a bare nan or inf, which SQL does not read as a
  // number.
  const QString special = NonFiniteLiteral(value);
  return special.isEmpty() ? FloatText(value) : special;
}

QString TExtractImp::FormatDecimal(const QString& text) {
  // Static, so the pattern is compiled once. It takes 12, 12., .5 and +1e-3, and refuses an empty
  // text, a lone point and 1,5.
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$)"));
  QString digits = text.trimmed();
  if (number.match(digits).hasMatch()) {
    // "+1.50" becomes 1.50: the text is never parsed into a number, so trailing zeros and digits
    // beyond a double's precision stay.
    if (digits.startsWith(u'+')) digits.remove(0, 1);
    return digits;
  }
  // The special values match in any letter case but are written in one spelling, so nan also gives
  // 'NaN'.
  if (digits.compare(QStringLiteral("NaN"), Qt::CaseInsensitive) == 0) return QStringLiteral("'NaN'");
  if (digits.compare(QStringLiteral("Infinity"), Qt::CaseInsensitive) == 0 ||
      digits.compare(QStringLiteral("+Infinity"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("'Infinity'");
  if (digits.compare(QStringLiteral("-Infinity"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("'-Infinity'");
  // Empty and blank texts end here as well; a NULL does not, because LiteralOf answers it before
  // it formats anything.
  throw EConvertError(QStringLiteral("'%1' is not a valid decimal number").arg(text));
}

QString TExtractImp::FormatBoolean(bool value) {
  return value ? QStringLiteral("'1'") : QStringLiteral("'0'");
}

QString TExtractImp::GetNullLiteral() {
  return QStringLiteral("NULL");
}

bool TExtractImp::IsBulkRawColumn(const TExtractColumnDef&) {
  return false;
}

QString TExtractImp::GetBulkNullValue() {
  return QStringLiteral("\"\"");
}

QString TExtractImp::GetBulkLobNullValue() {
  return QStringLiteral("\"\"");
}

QString TExtractImp::FormatBulkBoolean(bool value) {
  return FormatBoolean(value);
}

bool TExtractImp::IsExternalFileColumn(const TExtractColumnDef&) {
  return false;
}

QString TExtractImp::GetStatementTerminator() {
  return GetBatchTerminator();
}

// Both texts are passed in one arg call, which replaces the markers in a single pass. With chained
// calls, a %2 inside the table name would be taken for the place of the column list.
QString TExtractImp::GetMultiInsertHeader(const QString& tableName, const QString& columnList) {
  return QStringLiteral("INSERT INTO %1 (%2) VALUES").arg(tableName, columnList);
}

QString TExtractImp::FormatMultiInsertRow(const QString&, const QString&, const QString& valueList) {
  return u'(' + valueList + u')';
}

QString TExtractImp::GetMultiInsertFooter() {
  return QString();
}

QString TExtractImp::GetMultiInsertRowSeparator() {
  return QStringLiteral(",");
}

QString TExtractImp::GetScriptTerminator() {
  return GetBatchTerminator();
}

bool TExtractImp::SupportsUpsert() {
  return false;
}

bool TExtractImp::UseUpsertInDump() {
  return SupportsUpsert();
}

bool TExtractImp::IsUpsertMultiStatement() {
  return false;
}

QString TExtractImp::GetSessionSetupScript(TEngConnection*) {
  return QString();
}

bool TExtractImp::KeepsValueKind() {
  return false;
}

QString TExtractImp::GetIdentityContinuationScript(TMetaField*, const QString&, const QString&, const QString&) {
  return QString();
}

// --- Non-virtual operations

bool IsTextValueType(TFieldType type) {
  // Unknown and variant columns count as text because their values may be text. BoundValueMarker
  // has to take them out again where it decides whether bytes are to be read as text.
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
    case ftUnknown:
    case ftVariant:
      return true;
    default:
      return IsBinaryFieldType(type);
  }
}

QString TExtractImp::GetValueLiteral(TExtractSource* source, int index) {
  // Without a list nothing can be bound, so an ELiteralTooLongError from a dialect's formatter
  // reaches the caller.
  if (!FBoundValues) return LiteralOf(source, index);
  if (source->GetIsNull(index)) return GetNullLiteral();
  // Decided before the literal is built, so a large text or binary value is not formatted only to
  // be thrown away.
  if (FBindTexts && IsTextValueType(source->GetColumnDef(index)->DataType)) return BoundValueMarker(source, index);
  QString literal;
  try {
    literal = LiteralOf(source, index);
  } catch (const ELiteralTooLongError&) {
    // Only the too-long error turns into a marker. Others, such as the EConvertError for bytes
    // that are not UTF-8, go on to the caller, since binding would not cure them.
    return BoundValueMarker(source, index);
  }
  // The length includes the quotes and escapes: with a limit of 10, the nine-letter text abcdefghi
  // has an 11-character literal and is bound. A limit of 0 binds every value whose literal is not
  // empty, and a negative one switches the test off.
  if (FBindLongerThan >= 0 && literal.size() > FBindLongerThan) return BoundValueMarker(source, index);
  return literal;
}

QString TExtractImp::BoundValueMarker(TExtractSource* source, int index) {
  // The number comes from the list and not from the statement, so a list that already holds two
  // parameters gives VG_BOUND_3 next, and names stay distinct when several statements share one
  // list.
  const QString name = QStringLiteral("VG_BOUND_%1").arg(FBoundValues->Count() + 1);
  TParam* param = FBoundValues->CreateParam(name, ptInput);
  if (IsBinaryFieldType(source->GetColumnDef(index)->DataType)) {
    param->SetDataType(ftBlob);
    param->SetValue(source->GetAsBytes(index));
    return u':' + name;
  }
  const QVariant value = source->GetAsVariant(index);
  const TFieldType type = source->GetColumnDef(index)->DataType;
  // A text column's bytes (an SQLite TEXT holding a BLOB) go as the text they are, or fail as their
  // literal would: bound as bytes they would reach a text column as another value, or not at all.
  const bool textColumn = type != ftUnknown && type != ftVariant && IsTextValueType(type);
  // Bytes are bound as a blob only where the column does not claim to hold text, for instance in
  // an untyped column.
  if (value.typeId() == QMetaType::QByteArray && !textColumn) {
    param->SetDataType(ftBlob);
    param->SetValue(value);
  } else {
    // Numbers and dates also arrive here when their literal exceeds the length limit; they are
    // bound as their text.
    param->SetDataType(ftWideMemo);
    param->SetValue(textColumn ? TextOf(source, index, true) : source->GetAsWideString(index));
  }
  return u':' + name;
}

QString TExtractImp::LiteralOf(TExtractSource* source, int index) {
  // Tested here again because GetValueLiteral comes straight to this method when no list is set.
  // The getters below are called for non-NULL values only.
  if (source->GetIsNull(index)) return GetNullLiteral();
  const TExtractColumnDef& column = *source->GetColumnDef(index);
  // Must come before the dispatch by type, which reads the value through the getter of the
  // column's type. With KeepsValueKind, the text abc in an integer column goes to OwnKindLiteral
  // and is written as 'abc'.
  if (KeepsValueKind()) {
    const QVariant value = source->GetAsVariant(index);
    if (IsOfAnotherKind(column.DataType, value)) return OwnKindLiteral(source, index, value);
  }
  if (IsBinaryFieldType(column.DataType)) return FormatColumnBinary(column, source->GetAsBytes(index));
  switch (column.DataType) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
      return FormatAnsiString(TextOf(source, index, false));
    case ftWideString:
    case ftFixedWideChar:
      return FormatWideString(TextOf(source, index, true));
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return IntegerLiteral(source, index, column.DataType == ftLargeint);
    case ftBoolean:
      return FormatBoolean(source->GetAsBoolean(index));
    case ftFloat:
    case ftCurrency:
      return FormatFloat(source->GetAsFloat(index));
    case ftBCD:
    case ftFMTBcd:
      // Read as text and not as a double, so that 0.10 keeps its last zero and long decimals keep
      // all their digits.
      return FormatDecimal(source->GetAsDecimalText(index));
    case ftDate:
      return FormatDate(source->GetAsDate(index));
    case ftTime:
      return FormatTime(source->GetAsTime(index));
    case ftDateTime:
    case ftTimeStamp:
      return FormatDateTime(source->GetAsDateTime(index));
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
      return FormatMemo(TextOf(source, index, false));
    default:
      break;
  }
  // A type that says nothing of its values: the value's own kind decides.
  return OwnKindLiteral(source, index, source->GetAsVariant(index));
}

QString TExtractImp::OwnKindLiteral(TExtractSource* source, int index, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QByteArray:
      return FormatBinary(value.toByteArray());
    case QMetaType::Bool:
      return FormatBoolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      // Plain digits without FormatInteger or FormatInt64, so overrides of those do not apply.
      // Unsigned values beyond the signed range need no special treatment here.
      return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
      return FormatFloat(value.toDouble());
    case QMetaType::QDate:
      // Qt's date and time values are wrapped in TExtractDateTime so that they pass through the
      // same formatters as values of date and time columns.
      return FormatDate(TExtractDateTime::FromDate(value.toDate()));
    case QMetaType::QTime:
      return FormatTime(TExtractDateTime::FromTime(value.toTime()));
    case QMetaType::QDateTime:
      return FormatDateTime(TExtractDateTime::FromDateTime(value.toDateTime()));
    default:
      return FormatWideString(source->GetAsWideString(index));
  }
}

QString TExtractImp::IntegerLiteral(TExtractSource* source, int index, bool large) {
  const QVariant value = source->GetAsVariant(index);
  // A column's type does not always bound its values: an SQLite INTEGER or INT column keeps any
  // 64-bit integer, and a REAL it cannot make an integer without loss as that REAL. Such a value
  // is written as the number it is, never rounded or refused.
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    const double number = value.toDouble();
    // 2.5 keeps its float form, while 3.0 goes on and is written as 3. The bound 9.2e18 lies just
    // under the largest signed 64-bit integer, about 9.223e18, so a double that passes fits the
    // signed read below.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 9.2e18)
      return FormatFloat(number);
  }
  // An unsigned 64-bit column (BIGINT UNSIGNED) holds values beyond the signed range.
  const QString digits = UnsignedBeyondInt64(value);
  if (!digits.isEmpty()) return digits;
  const qint64 number = source->GetAsInt64(index);
  // An ftInteger column holding 3000000000 fails the range test and goes to FormatInt64; the cast
  // to int would change the value.
  if (!large && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
    return FormatInteger(int(number));
  return FormatInt64(number);
}

QString TExtractImp::TextOf(TExtractSource* source, int index, bool wide) {
  const QVariant value = source->GetAsVariant(index);
  if (value.typeId() == QMetaType::QByteArray) {
    // An SQLite TEXT column keeps a BLOB as it is: decoded, bytes that are no UTF-8 would become
    // replacement characters and the target would get another value than the source holds.
    const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
    // Empty bytes are valid UTF-8, so they give an empty text and not an error.
    if (!QByteArrayView(bytes).isValidUtf8())
      throw EConvertError(
          QStringLiteral("The value of column %1 is binary data that is not UTF-8 text (%2 bytes): "
                         "it cannot be written as text without changing it")
              .arg(source->GetColumnDef(index)->Name)
              .arg(bytes.size()));
    return QString::fromUtf8(bytes);
  }
  // The wide flag only chooses the getter here; for bytes, decoded above, it plays no part.
  return wide ? source->GetAsWideString(index) : source->GetAsString(index);
}

QString TExtractImp::FormatCondition(TExtractSource* source, int index) {
  // A comparison with = NULL is never true in SQL, so a NULL key value needs IS to find its row.
  // GetValueLiteral gives the NULL literal in that case even while values are bound, so the text
  // after IS is never a marker.
  const bool isNull = source->GetIsNull(index);
  return QStringLiteral("%1 %2 %3")
      .arg(source->GetColumnDef(index)->SQLName, isNull ? QStringLiteral("IS") : QStringLiteral("="),
           GetValueLiteral(source, index));
}

QString TExtractImp::QuoteIdentifier(const QString& name) {
  return QuoteQualifiedNameWith(name, GetOpenQuoteChar(), GetCloseQuoteChar());
}

QString TExtractImp::FormatBulkString(const QString& text) {
  return EncloseDoubling(text, GetBulkQuoteChar());
}

QString TExtractImp::FormatBulkWideString(const QString& text) {
  return EncloseDoubling(text, GetBulkQuoteChar());
}

// Calls EncloseDoubling directly, as the other date and number forms do, so a dialect's override
// of FormatBulkString does not change them.
QString TExtractImp::FormatBulkDate(const TExtractDateTime& value) {
  return EncloseDoubling(value.DateText(), GetBulkQuoteChar());
}

QString TExtractImp::FormatBulkTime(const TExtractDateTime& value) {
  return EncloseDoubling(value.TimeText(), GetBulkQuoteChar());
}

QString TExtractImp::FormatBulkDateTime(const TExtractDateTime& value) {
  return EncloseDoubling(value.DateTimeText(), GetBulkQuoteChar());
}

// FormatFloat gives 'NaN' with SQL quotes; these are taken off and the bulk quote is put on, so
// the field reads "NaN" with the base quote character.
QString TExtractImp::FormatBulkFloat(double value) {
  return EncloseDoubling(WithoutLiteralQuotes(FormatFloat(value)), GetBulkQuoteChar());
}

QString TExtractImp::FormatBulkDecimal(const QString& text) {
  return EncloseDoubling(WithoutLiteralQuotes(FormatDecimal(text)), GetBulkQuoteChar());
}

QString TExtractImp::GetUpsertStatementIfSupported(TExtractSource* source, const QString& tableName) {
  return SupportsUpsert() ? GetUpsertStatement(source, tableName) : QString();
}

QString TExtractImp::QuoteStringWithCharCalls(const QString& text, const QString& charCall) {
  const auto isControl = [](QChar c) { return c.unicode() < 32 && c != u'\t'; };
  // The class name in front makes this a non-virtual call. A dialect calls this method from its
  // own QuoteString, and a virtual call would come back here without end. EscapeChar inside it is
  // still the dialect's.
  if (std::none_of(text.begin(), text.end(), isControl)) return TExtractImp::QuoteString(text);
  QStringList pieces;
  QString plain;
  for (const QChar c : text) {
    if (!isControl(c)) {
      plain += c;
      continue;
    }
    // Empty runs are left out, so neighbouring control characters put no '' between their calls.
    // With CHR(%1) as the call, a, line feed, b becomes ('a' || CHR(10) || 'b').
    if (!plain.isEmpty()) pieces << TExtractImp::QuoteString(plain);
    plain.clear();
    pieces << charCall.arg(c.unicode());
  }
  if (!plain.isEmpty()) pieces << TExtractImp::QuoteString(plain);
  // The parentheses keep the concatenation a single operand wherever a literal may stand, for
  // instance after = in a key condition.
  return u'(' + pieces.join(QStringLiteral(" || ")) + u')';
}

QString TExtractImp::GetCommitStatement() {
  return QStringLiteral("COMMIT");
}

QString TExtractImp::HexDigits(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex().toUpper());
}

// ---------------------------------------------------------------------------------------------------
// Statement builders

QString BuildColumnList(TExtractSource* source) {
  // Uses the same index order as BuildValueList; an INSERT pairs names and values by position
  // only, so the two loops must stay alike.
  TWideStringBuilder builder(kBuilderCapacity);
  const int count = source->GetColumnCount();
  for (int i = 0; i < count; ++i) {
    if (i > 0) builder.Append(QStringLiteral(", "));
    builder.Append(source->GetColumnDef(i)->SQLName);
  }
  return builder.GetText();
}

// Asks for each literal exactly once. While values are bound, a second request for the same column
// could add a second parameter to the list.
QString BuildValueList(TExtractSource* source, TExtractImp* generator) {
  TWideStringBuilder builder(kBuilderCapacity);
  const int count = source->GetColumnCount();
  for (int i = 0; i < count; ++i) {
    if (i > 0) builder.Append(QStringLiteral(", "));
    builder.Append(generator->GetValueLiteral(source, i));
  }
  return builder.GetText();
}

QString BuildInsertStatement(TExtractSource* source, const QString& tableName, TExtractImp* generator,
                             bool withInto, const QString& verb) {
  TWideStringBuilder builder(kBuilderCapacity);
  builder.Append(verb);
  // Without INTO, nothing is put between the verb and the table name, so the verb passed must then
  // end in its own blank.
  if (withInto) builder.Append(QStringLiteral(" INTO "));
  builder.Append(tableName);
  builder.Append(QStringLiteral(" ("));
  builder.Append(BuildColumnList(source));
  builder.Append(QStringLiteral(") VALUES ("));
  builder.Append(BuildValueList(source, generator));
  builder.AppendChar(u')');
  QString statement = builder.GetText();
  // The check sees the finished text, without a terminator. If it raises, the caller gets no
  // statement at all.
  generator->CheckStatement(statement, tableName);
  return statement;
}

namespace {

// The key conditions, each in parentheses, joined by separator.
QString JoinKeyConditions(TExtractSource* source, TExtractImp* generator, const QString& separator) {
  // Each key column adds at least its parentheses, so an empty result means exactly that the
  // source has no key column; the callers rely on this.
  QString result;
  const int count = source->GetColumnCount();
  for (int i = 0; i < count; ++i) {
    if (!source->GetColumnDef(i)->IsKey) continue;
    if (!result.isEmpty()) result += separator;
    result += u'(' + generator->FormatCondition(source, i) + u')';
  }
  return result;
}

// A statement without WHERE clause would change or remove every row of the table.
[[noreturn]] void RaiseNoKey(const QString& verb, const QString& tableName) {
  throw EDMLGenerationError(
      QStringLiteral("Cannot write the %1 statement for table %2: it has no key columns to find the row by")
          .arg(verb, tableName));
}

}  // namespace

QString BuildUpdateStatement(TExtractSource* source, const QString& tableName, TExtractImp* generator,
                             bool oneLine, const TColumnFilterEvent& columnFilter, bool fullForm) {
  const QString indent = oneLine ? QString() : QStringLiteral("  ");
  const QString sep = oneLine ? QStringLiteral(" ") : kCRLF;

  // The assignments are built before the key conditions, so bound parameters are added in the
  // order in which their markers stand in the statement.
  TWideStringBuilder assignments(kBuilderCapacity);
  bool any = false;
  const int count = source->GetColumnCount();
  for (int i = 0; i < count; ++i) {
    const TExtractColumnDef* column = source->GetColumnDef(i);
    if (column->IsKey) continue;
    if (columnFilter) {
      // Starts as true, so a filter that leaves the flag alone keeps the column. A column left out
      // is never formatted and so adds no bound parameter.
      bool include = true;
      columnFilter(source, i, include);
      if (!include) continue;
    }
    if (any) assignments.Append(u',' + sep + indent);
    assignments.Append(column->SQLName + QStringLiteral(" = ") + generator->GetValueLiteral(source, i));
    any = true;
  }
  // Comes before the key check: with nothing to assign, the result is an empty text even for a
  // table without key columns, and no error is raised.
  if (!any) return QString();

  // This is a fragment for a larger statement, so it returns before the key lookup and is not
  // passed to CheckStatement.
  if (!fullForm) return QStringLiteral("UPDATE SET") + sep + indent + assignments.GetText();
  const QString conditions = JoinKeyConditions(source, generator, QStringLiteral(" AND") + sep + indent);
  if (conditions.isEmpty()) RaiseNoKey(QStringLiteral("UPDATE"), tableName);
  // In the one-line form this reads UPDATE t SET "a" = 1, "b" = 2 WHERE ("id" = 5).
  QString statement = QStringLiteral("UPDATE ") + tableName + QStringLiteral(" SET") + sep + indent +
                      assignments.GetText() + sep + QStringLiteral("WHERE") + sep + indent + conditions;
  generator->CheckStatement(statement, tableName);
  return statement;
}

QString BuildKeyCondition(TExtractSource* source, TExtractImp* generator) {
  return JoinKeyConditions(source, generator, QStringLiteral(" AND "));
}

QString BuildDeleteStatement(TExtractSource* source, const QString& tableName, TExtractImp* generator) {
  const QString conditions = BuildKeyCondition(source, generator);
  // Tested before the text is put together, since the WHERE would otherwise stand without a
  // condition.
  if (conditions.isEmpty()) RaiseNoKey(QStringLiteral("DELETE"), tableName);
  QString statement = QStringLiteral("DELETE FROM ") + tableName + QStringLiteral(" WHERE ") + conditions;
  generator->CheckStatement(statement, tableName);
  return statement;
}

void SplitUpsertColumns(TExtractSource* source, const QString& tableName, QStringList& keys,
                        QStringList& others) {
  // Whatever the caller's lists held before is dropped, also when the function then raises for
  // want of a key.
  keys.clear();
  others.clear();
  const int count = source->GetColumnCount();
  for (int i = 0; i < count; ++i) {
    const TExtractColumnDef* column = source->GetColumnDef(i);
    (column->IsKey ? keys : others) << column->SQLName;
  }
  // Only the keys are required. The other list stays empty for a table made up of key columns
  // alone, so a caller must be ready to write an upsert with nothing to update.
  if (keys.isEmpty())
    throw EDMLGenerationError(
        QStringLiteral("Cannot write the upsert statement for table %1: it has no key columns to find the row by")
            .arg(tableName));
}
