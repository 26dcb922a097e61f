/*
 * Gives the values of a dataset's or query's current record in the types a statement generator
 * asks for. BeginExtract fills a table of field positions; the getters fetch their variant through
 * Value, which uses that table, and TextOf, DoubleOf, Int64Of or TExtractDateTime::FromVariant
 * convert it. Outside a BeginExtract and EndExtract pair the getters still work, but look the
 * field up by name on each call. A value that the numeric or date-time conversions cannot read
 * raises EConvertError.
 */
#include "uExtractSource.h"

#include "DBACoreHost.h"
#include "StringProcs.h"
#include "uDataSet.h"
#include "uException.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------------
// TExtractDateTime

namespace {

// Pads to three digits before dropping trailing zeros, so the place value survives: 50 ms becomes
// "050" and then "05", 500 ms becomes "5".
QString FractionOfMilliseconds(int ms) {
  if (ms <= 0) return QString();
  QString digits = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
  while (digits.endsWith(u'0')) digits.chop(1);
  return digits;
}

// Whole seconds of a time (the milliseconds go to the fraction).
QTime WholeSeconds(const QTime& time) {
  return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

}  // namespace

TExtractDateTime TExtractDateTime::FromDateTime(const QDateTime& value) {
  TExtractDateTime result;
  if (!value.isValid()) return result;
  result.Date = value.date();
  result.Time = WholeSeconds(value.time());
  // Zone stays empty, as the offset of a QDateTime is not carried over.
  result.Fraction = FractionOfMilliseconds(value.time().msec());
  return result;
}

TExtractDateTime TExtractDateTime::FromDate(const QDate& value) {
  TExtractDateTime result;
  result.Date = value;
  return result;
}

TExtractDateTime TExtractDateTime::FromTime(const QTime& value) {
  TExtractDateTime result;
  result.Time = WholeSeconds(value);
  if (value.isValid()) result.Fraction = FractionOfMilliseconds(value.msec());
  return result;
}

bool TExtractDateTime::TryParse(const QString& text, TExtractDateTime& value) {
  // Date and time are both optional, but a time must start the text or follow a blank or "T", and
  // a zone is accepted only after a time. Seconds may be missing.
  static const QRegularExpression re(QStringLiteral(
      R"(^(?:(\d{4,})-(\d{1,2})-(\d{1,2}))?(?:(?:^|[ T])(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)"
      R"(\s*(Z|[+-]\d{2}(?::?\d{2}(?::?\d{2})?)?)?)?$)"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  // With both parts optional the pattern also matches an empty text, which is refused here.
  if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(4) == 0)) return false;
  TExtractDateTime result;
  if (m.capturedLength(1) > 0) {
    // The pattern checks digits, not the calendar: "2024-02-30" and "0000-00-00" match it and fail
    // as a QDate.
    result.Date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!result.Date.isValid()) return false;
  }
  if (m.capturedLength(4) > 0) {
    // Missing seconds are captured as an empty text, which toInt reads as 0, so "10:30" becomes
    // 10:30:00.
    result.Time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!result.Time.isValid()) return false;
    // The fraction stays text so that digits beyond milliseconds survive: "120000" becomes "12",
    // and "000" becomes empty like a whole second.
    QString fraction = m.captured(7);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    result.Fraction = fraction;
    result.Zone = m.captured(8);
  }
  // Assigned only on success, so a failed parse leaves the caller's value as it was.
  value = result;
  return true;
}

TExtractDateTime TExtractDateTime::FromVariant(const QVariant& value) {
  // An empty text is not null: it goes on to TryParse, fails there and raises.
  if (value.isNull()) return TExtractDateTime();
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      return FromDateTime(value.toDateTime());
    case QMetaType::QDate:
      return FromDate(value.toDate());
    case QMetaType::QTime:
      return FromTime(value.toTime());
    default:
      break;
  }
  const QString text =
      value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
  TExtractDateTime result;
  if (!TryParse(text, result))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return result;
}

QString TExtractDateTime::DateText() const {
  if (!HasDate()) return QString();
  return QStringLiteral("%1-%2-%3")
      .arg(Date.year(), 4, 10, QLatin1Char('0'))
      .arg(Date.month(), 2, 10, QLatin1Char('0'))
      .arg(Date.day(), 2, 10, QLatin1Char('0'));
}

QString TExtractDateTime::TimeText() const {
  if (!HasTime()) return QString();
  QString text = QStringLiteral("%1:%2:%3")
                     .arg(Time.hour(), 2, 10, QLatin1Char('0'))
                     .arg(Time.minute(), 2, 10, QLatin1Char('0'))
                     .arg(Time.second(), 2, 10, QLatin1Char('0'));
  // The fraction was stored without its point. With 9:05:07, fraction "05" and zone "+02" the
  // result is "09:05:07.05+02", which TryParse reads back to the same value.
  if (!Fraction.isEmpty()) text += u'.' + Fraction;
  return text + Zone;
}

QString TExtractDateTime::DateTimeText() const {
  if (!HasDate()) return TimeText();
  if (!HasTime()) return DateText();
  return DateText() + u' ' + TimeText();
}

QDateTime TExtractDateTime::ToDateTime() const {
  // 1899-12-30 is day 0 of the date-time count, so a time alone is a pure fraction of a day.
  const QDate date = HasDate() ? Date : QDate(1899, 12, 30);
  QTime time = HasTime() ? Time : QTime(0, 0);
  // Filling up on the right keeps the place value: "5" becomes "500", or 500 ms. "123456" is cut
  // to 123 ms, not rounded, so the time cannot spill into the next second. Zone is not applied.
  if (HasTime() && !Fraction.isEmpty()) time = time.addMSecs(Fraction.left(3).leftJustified(3, u'0').toInt());
  return QDateTime(date, time);
}

// ---------------------------------------------------------------------------------------------------
// TExtractSource

TExtractSource::TExtractSource() : FColumnDefs(std::make_unique<TColumnDefs>()) {}

TExtractSource::~TExtractSource() = default;

TExtractColumnDef* TExtractSource::AddColumn(const QString& name, TFieldType dataType, const QString& sqlName,
                                             bool isKey, bool included) {
  TExtractColumnDef* def = FColumnDefs->Add(name, dataType, sqlName, isKey);
  def->Included = included;
  return def;
}

TExtractColumnDef* TExtractSource::GetColumnDef(int index) const {
  return FColumnDefs->GetColumnDef(index);
}

int TExtractSource::GetColumnCount() const {
  return FColumnDefs->GetColumnCount();
}

TExtractColumnDef* TExtractSource::FindColumnDef(const QString& name) const {
  return FColumnDefs->FindColumnDef(name);
}

void TExtractSource::BeginExtract() {
  // The count goes up only after DoBeginExtract returns. If that raises, the count stays 0 and the
  // next BeginExtract runs it again.
  if (FExtractCount == 0) DoBeginExtract();
  ++FExtractCount;
}

void TExtractSource::EndExtract() {
  // A surplus EndExtract is ignored, as a negative count would keep the next BeginExtract from
  // running DoBeginExtract.
  if (FExtractCount <= 0) return;
  --FExtractCount;
  if (FExtractCount == 0) DoEndExtract();
}

// ---------------------------------------------------------------------------------------------------
// Value conversions of the dataset source

namespace {

[[noreturn]] void RaiseNotA(const QVariant& value, const char* kind) {
  // Both arguments go into one arg call, so a "%2" inside the value's own text is not taken for a
  // placeholder.
  throw EConvertError(
      QStringLiteral("'%1' is not a valid %2").arg(VariantToFieldText(value), QLatin1String(kind)));
}

// Bool is not counted as integral; DoubleOf and Int64Of deal with it before they ask here.
bool IsIntegral(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool IsTextual(const QVariant& value) {
  return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// NULL and an empty text both come out empty, so a caller that must tell them apart asks GetIsNull
// first.
QString TextOf(const QVariant& value) {
  if (value.isNull()) return QString();
  if (value.typeId() == QMetaType::QString) return value.toString();
  if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
  return VariantToFieldText(value);
}

// NULL reads as 0. Types other than Boolean and the built-in numbers go through their text, so "
// 1.5 " gives 1.5, while "1,5" and an empty text raise.
double DoubleOf(const QVariant& value) {
  if (value.isNull()) return 0;
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
  if (IsIntegral(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
    return value.toDouble();
  bool ok = false;
  const double result = TextOf(value).trimmed().toDouble(&ok);  // C locale, whatever the system's
  if (!ok) RaiseNotA(value, "floating point value");
  return result;
}

// Tries the exact conversions first and falls back to double last, because a double holds only 53
// bits of an integer: "9007199254740993" would come back ending in 992. A text such as "12.7" does
// take the fallback and rounds to 13.
qint64 Int64Of(const QVariant& value) {
  if (value.isNull()) return 0;
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
  if (value.typeId() == QMetaType::ULongLong &&
      value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
    RaiseNotA(value, "64-bit integer value");  // an unsigned value beyond the range must not wrap
  if (IsIntegral(value)) return value.toLongLong();
  if (IsTextual(value)) {
    bool ok = false;
    const qint64 result = TextOf(value).trimmed().toLongLong(&ok);
    if (ok) return result;
  }
  const double d = DoubleOf(value);
  // The limit lies just below 2^63 (about 9.22e18), so llround cannot overflow. The finite test is
  // needed because texts such as "nan" and "inf" pass DoubleOf.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) RaiseNotA(value, "integer value");
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return std::llround(d);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDatasetExtractSource

TDatasetExtractSource::TDatasetExtractSource(TDataSet* dataset, int recordCount)
    : FDataSet(dataset), FRecordCount(recordCount) {
  VG_ASSERT(dataset, "Extract source without dataset");
}

TDatasetExtractSource::TDatasetExtractSource(TEngDataset* dataset, int recordCount)
    : FDataSet(dataset ? dataset->GetNativeDataset() : nullptr), FRecordCount(recordCount) {
  // The initializer runs before this assertion, which is why it tests the pointer itself.
  VG_ASSERT(dataset, "Extract source without dataset");
}

// FDataSet stays null here. Moving and reading test FQuery first and leave the dataset alone when
// it is set.
TDatasetExtractSource::TDatasetExtractSource(TEngQuery* query, int recordCount)
    : FQuery(query), FRecordCount(recordCount) {
  VG_ASSERT(query, "Extract source without dataset");
}

TDatasetExtractSource::~TDatasetExtractSource() = default;

void TDatasetExtractSource::DoBeginExtract() {
  // Resolved once: the hot loop reads by position, never by name.
  FFieldIndexes.clear();
  const int count = GetColumnCount();
  // Filled apart from the member because FieldIndexOf reads FFieldIndexes: a member already at
  // full size would hand back its own -1 entries as answers. A column without a field raises
  // nothing yet, only when its value is read.
  std::vector<int> indexes(size_t(count), -1);
  for (int i = 0; i < count; ++i) indexes[size_t(i)] = FieldIndexOf(i);
  FFieldIndexes = std::move(indexes);
}

void TDatasetExtractSource::DoEndExtract() {
  // From here on fields are found by name again, so old positions are not applied to a dataset
  // whose fields have changed.
  FFieldIndexes.clear();
}

void TDatasetExtractSource::Next() {
  if (FQuery)
    FQuery->Next();
  else
    FDataSet->Next();
  // Counted here, not asked of the dataset, so moving the dataset directly leaves the number
  // behind. After the last of three records it is 4.
  ++FRecNo;
}

bool TDatasetExtractSource::GetEof() const {
  return FQuery ? FQuery->GetEof() : FDataSet->Eof();
}

int TDatasetExtractSource::FieldIndexOf(int index) const {
  // The table counts only while its size equals the column count; a column added during an
  // extraction sends all lookups back to names. The cast turns a negative index into a huge one,
  // which fails the bounds test.
  if (size_t(index) < FFieldIndexes.size() && int(FFieldIndexes.size()) == GetColumnCount())
    return FFieldIndexes[size_t(index)];
  const QString& name = GetColumnDef(index)->Name;
  if (FQuery) return FQuery->GetFieldIndex(name);
  const TField* field = FDataSet->FindField(name);
  return field ? FDataSet->IndexOfField(field) : -1;
}

QVariant TDatasetExtractSource::Value(int index) const {
  const int position = FieldIndexOf(index);
  if (position < 0)
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(GetColumnDef(index)->Name));
  if (FQuery) return FQuery->GetFieldValue(position);
  return FDataSet->Fields(position)->GetAsVariant();
}

bool TDatasetExtractSource::GetIsNull(int index) const {
  // A missing field raises here instead of counting as NULL, unlike in GetAsDateTime.
  return Value(index).isNull();
}

TExtractDateTime TDatasetExtractSource::GetAsDateTime(int index) const {
  // A column the dataset lacks reads as day 1 of the date-time count (1899-12-31 midnight), as
  // callers that probe optional columns expect.
  if (FieldIndexOf(index) < 0)
    return TExtractDateTime::FromDateTime(QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
  // NULL gives a value with neither date nor time, which differs from the fixed day returned for a
  // missing column.
  return TExtractDateTime::FromVariant(Value(index));
}

QString TDatasetExtractSource::GetAsString(int index) const {
  return TextOf(Value(index));
}

QString TDatasetExtractSource::GetAsWideString(int index) const {
  // Same result as GetAsString, since a QString holds any Unicode text.
  return TextOf(Value(index));
}

int TDatasetExtractSource::GetAsInteger(int index) const {
  const QVariant value = Value(index);
  const qint64 result = Int64Of(value);
  // Converted at 64 bits first, so 3000000000 raises here instead of wrapping to a negative
  // number.
  if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
    RaiseNotA(value, "integer value");
  return int(result);
}

qint64 TDatasetExtractSource::GetAsInt64(int index) const {
  return Int64Of(Value(index));
}

double TDatasetExtractSource::GetAsFloat(int index) const {
  return DoubleOf(Value(index));
}

bool TDatasetExtractSource::GetAsBoolean(int index) const {
  const QVariant value = Value(index);
  if (value.isNull()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  // Texts must branch off before DoubleOf, which would raise on a word such as "true".
  if (IsTextual(value)) return StrToBoolEx(TextOf(value).trimmed());
  return DoubleOf(value) != 0;
}

QByteArray TDatasetExtractSource::GetAsBytes(int index) const {
  const QVariant value = Value(index);
  // Binary values are returned untouched; the way through TextOf would decode them as UTF-8 and
  // replace the bytes that are not valid there.
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
  return TextOf(value).toUtf8();
}

QString TDatasetExtractSource::GetAsDecimalText(int index) const {
  const QVariant value = Value(index);
  // The digits never pass through a double, so "0.10" keeps its last zero and long decimals their
  // full precision.
  if (IsTextual(value)) return TextOf(value).trimmed();
  return TextOf(value);
}

QVariant TDatasetExtractSource::GetAsVariant(int index) const {
  return Value(index);
}
