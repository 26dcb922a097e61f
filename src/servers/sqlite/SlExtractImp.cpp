#include "SlExtractImp.h"

#include "SlConnectionOptions.h"
#include "uPropertySuite.h"

#include <array>
#include <charconv>

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// QDate::toJulianDay of 1970-01-01.
constexpr qint64 kUnixEpochJulianDay = 2440588;

// The offset of a zone text ("Z", "+hh", "+hh:mm", "+hhmm", "-...") in seconds east of UTC.
qint64 ZoneOffsetSeconds(const QString& zone) {
  if (zone.isEmpty() || zone == u'Z' || zone == u'z') return 0;
  const int sign = zone.startsWith(u'-') ? -1 : 1;
  const QString digits = QString(zone.mid(1)).remove(u':');
  const qint64 hours = digits.left(2).toLongLong();
  const qint64 minutes = digits.size() > 2 ? digits.mid(2, 2).toLongLong() : 0;
  return sign * (hours * 3600 + minutes * 60);
}

// The whole seconds of the value since 1970-01-01 00:00:00 UTC (a value without date lies on the
// epoch day itself); the fraction is the caller's.
qint64 UnixSeconds(const TExtractDateTime& value) {
  qint64 seconds = 0;
  if (value.HasDate()) seconds = (value.Date.toJulianDay() - kUnixEpochJulianDay) * kSecondsPerDay;
  if (value.HasTime()) seconds += value.Time.msecsSinceStartOfDay() / 1000;
  return seconds - ZoneOffsetSeconds(value.Zone);
}

// (whole + 0.<fraction>) * 10^digits as an integer text, what lies beyond rounded half to even.
// Works digit by digit, so no value goes through a double.
QString ScaledInteger(qint64 whole, const QString& fraction, int digits) {
  qint64 scaled = whole;
  for (int i = 0; i < digits; ++i)
    scaled = scaled * 10 + (i < fraction.size() ? fraction[i].digitValue() : 0);
  const QString rest = fraction.mid(digits);
  if (!rest.isEmpty()) {
    const int first = rest[0].digitValue();
    bool beyondHalf = first > 5;
    if (first == 5)
      for (qsizetype i = 1; i < rest.size() && !beyondHalf; ++i) beyondHalf = rest[i] != u'0';
    if (beyondHalf || (first == 5 && (scaled % 2 != 0))) ++scaled;
  }
  return QString::number(scaled);
}

// The Julian day of the value (a time alone on 1899-12-30) in the shortest fixed-point text that
// reads back to the same double, "." as decimal point whatever the locale.
QString JulianDayText(const TExtractDateTime& value) {
  const QDate date = value.HasDate() ? value.Date : QDate(1899, 12, 30);
  double secondsOfDay = value.HasTime() ? value.Time.msecsSinceStartOfDay() / 1000 : 0;
  if (!value.Fraction.isEmpty()) secondsOfDay += (QStringLiteral("0.") + value.Fraction).toDouble();
  secondsOfDay -= double(ZoneOffsetSeconds(value.Zone));
  const double julian = double(date.toJulianDay()) - 0.5 + secondsOfDay / double(kSecondsPerDay);
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), julian, std::chars_format::fixed);
  return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

}  // namespace

QString TSlExtractImp::QuoteString(const QString& text) {
  return QuoteStringWithCharCalls(text, QStringLiteral("char(%1)"));
}

QString TSlExtractImp::FormatBinary(const QByteArray& bytes) {
  return QStringLiteral("x'") + HexDigits(bytes) + u'\'';
}

QString TSlExtractImp::FormatDecimal(const QString& text) {
  const QString digits = TExtractImp::FormatDecimal(text);
  // NaN and the infinities are string literals already.
  return digits.startsWith(u'\'') ? digits : u'\'' + digits + u'\'';
}

QString TSlExtractImp::FormatByStorage(const TExtractDateTime& value, const QString& key,
                                       const QString& baseLiteral) {
  if (!value.HasDate() && !value.HasTime()) return baseLiteral;
  switch (GetProperties()->GetInt(key, TSlConnectionOptions::dtsfAnsiSQL)) {
    case TSlConnectionOptions::dtsfJulian:
      return u'\'' + JulianDayText(value) + u'\'';
    case TSlConnectionOptions::dtsfUnixTime:
      return ScaledInteger(UnixSeconds(value), value.HasTime() ? value.Fraction : QString(), 0);
    case TSlConnectionOptions::dtsfUnixTimeInMicroSeconds:
      return ScaledInteger(UnixSeconds(value), value.HasTime() ? value.Fraction : QString(), 6);
    default:
      return baseLiteral;
  }
}

QString TSlExtractImp::FormatDateTime(const TExtractDateTime& value) {
  return FormatByStorage(value, QStringLiteral("datetime_storage_format"),
                         TExtractImp::FormatDateTime(value));
}

QString TSlExtractImp::FormatDate(const TExtractDateTime& value) {
  TExtractDateTime date;
  date.Date = value.Date;
  return FormatByStorage(date, QStringLiteral("date_storage_format"), TExtractImp::FormatDate(value));
}

QString TSlExtractImp::FormatTime(const TExtractDateTime& value) {
  if (!value.HasTime()) return TExtractImp::FormatTime(value);
  const qint64 seconds = value.Time.msecsSinceStartOfDay() / 1000;
  switch (GetProperties()->GetInt(QStringLiteral("time_storage_format"), TSlConnectionOptions::tsfAnsiSQL)) {
    case TSlConnectionOptions::tsfJulian: {
      TExtractDateTime time = value;
      time.Date = QDate();
      return u'\'' + JulianDayText(time) + u'\'';
    }
    case TSlConnectionOptions::tsfInSeconds:
      return QString::number(seconds);
    case TSlConnectionOptions::tsfInMicroSeconds:
      return ScaledInteger(seconds, value.Fraction, 6);
    default:
      return TExtractImp::FormatTime(value);
  }
}

QString TSlExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  // Not REPLACE: it deletes the row the record meets on any unique key and inserts it anew, so
  // cascading foreign keys delete the children's rows and the columns the statement does not carry
  // lose their values. The row the key finds is updated in place; a clash on another unique key
  // fails the statement as the INSERT would.
  QStringList keys;
  QStringList others;
  SplitUpsertColumns(source, tableName, keys, others);
  QStringList assignments;
  for (const QString& column : others) assignments << column + QStringLiteral(" = excluded.") + column;
  const QString statement =
      BuildInsertStatement(source, tableName, this) + QStringLiteral(" ON CONFLICT (") +
      keys.join(QStringLiteral(", ")) + QStringLiteral(") ") +
      (assignments.isEmpty() ? QStringLiteral("DO NOTHING")
                             : QStringLiteral("DO UPDATE SET ") + assignments.join(QStringLiteral(", ")));
  CheckStatement(statement, tableName);
  return statement;
}
