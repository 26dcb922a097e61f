#include "uMaxDBUtils.h"

#include "MetaDatabase.h"
#include "uDateTimeUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstring>

bool TryGetMaxDatabase(TObject* object, TMetaDatabase*& database) {
  database = nullptr;
  if (!object) return false;
  for (const TClass* cls = object->ClassType(); cls; cls = cls->ClassParent()) {
    if (std::strcmp(cls->RawName(), kMaxDatabaseClassName) != 0) continue;
    database = dynamic_cast<TMetaDatabase*>(object);
    return database != nullptr;
  }
  return false;
}

namespace {

// A two-digit year in the hundred years that start fifty years before the current one.
QDate WindowTwoDigitYear(const QDate& date) {
  const int twoDigits = date.year() % 100;
  const int base = QDate::currentDate().year() - 50;
  int year = base / 100 * 100 + twoDigits;
  if (year < base) year += 100;
  return QDate(year, date.month(), date.day());
}

// The text read in the locale's short date format; drivers write the full year whatever the
// format says, so a four-digit year is read where the format has two, and a two-digit year is
// placed in the window around the current year (Qt would place it in the 1900s).
QDate ReadDate(const QLocale& locale, const QString& text) {
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  if (!format.contains(twoDigitYear)) return locale.toDate(text, format);
  QString fullYear = format;
  fullYear.replace(twoDigitYear, QStringLiteral("yyyy"));
  const QDate date = locale.toDate(text, fullYear);
  if (date.isValid()) return date;
  const QDate shortYear = locale.toDate(text, format);
  return shortYear.isValid() ? WindowTwoDigitYear(shortYear) : QDate();
}

// The locale's time formats without their time-zone part: catalog times carry none.
QStringList TimeFormats(const QLocale& locale) {
  QStringList formats;
  static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
  for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
    QString format = locale.timeFormat(type);
    format.replace(zone, QStringLiteral(" "));
    format = format.trimmed();
    if (!formats.contains(format)) formats << format;
  }
  return formats;
}

}  // namespace

double CombineDateAndTimeTexts(const QString& dateText, const QString& timeText) {
  const QLocale locale;
  double datePart = 0;
  if (!dateText.isEmpty()) {
    const QDate date = ReadDate(locale, dateText.trimmed());
    if (!date.isValid()) return 0;
    datePart = static_cast<double>(DateTimeDayZero().daysTo(date));
  }
  double timePart = 0;
  if (!timeText.isEmpty()) {
    QTime time;
    for (const QString& format : TimeFormats(locale)) {
      time = locale.toTime(timeText.trimmed(), format);
      if (time.isValid()) break;
    }
    if (!time.isValid()) return 0;
    timePart = time.msecsSinceStartOfDay() / 86400000.0;
  }
  return datePart + timePart;
}
