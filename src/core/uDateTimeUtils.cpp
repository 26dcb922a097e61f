#include "uDateTimeUtils.h"

#include <QLocale>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace {

// English names, read besides the locale's so that texts written by other programs parse
// on any system.
const std::array<const char*, 7> kEnglishDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
const std::array<const char*, 12> kEnglishMonths = {"January",   "February", "March",    "April",
                                                    "May",       "June",     "July",     "August",
                                                    "September", "October",  "November", "December"};

bool IsFormatLetter(QChar c) {
  switch (c.unicode()) {
    case 'A':
    case 'D':
    case 'H':
    case 'M':
    case 'N':
    case 'P':
    case 'S':
    case 'Y':
    case 'Z':
      return true;
    default:
      return false;
  }
}

bool IsToken(QStringView s) {
  static const std::array<QStringView, 20> tokens = {u"D",    u"DD",  u"DDD", u"DDDD", u"M",   u"MM",  u"MMM",
                                                     u"MMMM", u"YY",  u"YYY", u"YYYY", u"HH",  u"NN",  u"SS",
                                                     u"ZZ",   u"ZZZ", u"AP",  u"AM",   u"AMP", u"AMPM"};
  for (QStringView t : tokens)
    if (t == s) return true;
  return false;
}

// A number from the first count characters; 0 when they do not form one.
int ReadNumber(QStringView text, qsizetype count) {
  bool ok = false;
  int value = text.left(count).trimmed().toInt(&ok);
  return ok ? value : 0;
}

int DigitAt(QStringView text, qsizetype i) {
  return i < text.size() && text[i].isDigit() ? text[i].digitValue() : -1;
}

// The index (1-based) of the name whose first three letters begin text, first among the
// locale's names and then the English ones; 0 when none matches. nameLength gets the length
// of the name that matched.
template <typename LocaleName, size_t N>
int MatchName(QStringView text, LocaleName localeName, const std::array<const char*, N>& english,
              qsizetype* nameLength) {
  const QStringView head = text.left(3);
  for (int i = 1; i <= int(N); ++i) {
    const QString name = localeName(i).toUpper();
    if (!name.isEmpty() && name.left(3) == head) {
      *nameLength = name.size();
      return i;
    }
  }
  for (int i = 1; i <= int(N); ++i) {
    const QString name = QString::fromLatin1(english[i - 1]).toUpper();
    if (name.left(3) == head) {
      *nameLength = name.size();
      return i;
    }
  }
  return 0;
}

// A local date-time of a wall-clock reading. A reading in the hour skipped when clocks go
// forward does not exist in local time; it is read with the offset in force before the change
// (02:30 becomes 03:30), as clocks do, instead of being lost.
QDateTime LocalDateTime(QDate date, QTime time) {
  QDateTime result(date, time);
  if (result.isValid()) return result;
  const QDateTime asUtc(date, time, Qt::UTC);
  const int offsetBefore = QTimeZone::systemTimeZone().offsetFromUtc(asUtc.addDays(-1));
  return asUtc.addSecs(-offsetBefore).toLocalTime();
}

}  // namespace

QDate DateTimeDayZero() {
  return QDate(1899, 12, 30);
}

QDateTime ParseDateTimeByFormat(const QString& format, const QString& text) {
  const QString fmt = format.toUpper();
  const QString upper = text.trimmed().toUpper();
  QStringView rest(upper);
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
  enum { NoMark, AmMark, PmMark } mark = NoMark;
  const QLocale locale;
  auto take = [&rest](qsizetype count) { rest = rest.mid(std::min(count, rest.size())); };

  qsizetype i = 0;
  while (i < fmt.size() && !rest.isEmpty()) {
    if (!IsFormatLetter(fmt[i])) {
      if (rest.size() > 1) take(1);
      ++i;
      continue;
    }
    // The longest token the following format characters form.
    qsizetype len = 1;
    while (i + len < fmt.size() && IsToken(QStringView(fmt).mid(i, len + 1))) ++len;
    const QStringView token = QStringView(fmt).mid(i, len);
    i += len;

    if (token == u"D") {
      // Two digits when they form a day, else one; as many characters as were read go.
      const int d0 = DigitAt(rest, 0), d1 = DigitAt(rest, 1);
      if (d0 >= 0 && d1 >= 0 && d0 * 10 + d1 > 0) {
        day = d0 * 10 + d1;
        take(2);
      } else {
        day = std::max(d0, 0);
        take(1);
      }
    } else if (token == u"DD") {
      day = ReadNumber(rest, 2);
      take(2);
    } else if (token == u"DDD") {
      take(3);
    } else if (token == u"DDDD") {
      qsizetype nameLength = 0;
      // Qt counts weekdays from Monday (1) to Sunday (7); the English list starts on Sunday.
      auto localeDay = [&locale](int i) { return locale.dayName(i == 1 ? 7 : i - 1, QLocale::LongFormat); };
      if (MatchName(rest, localeDay, kEnglishDays, &nameLength)) take(nameLength);
    } else if (token == u"M") {
      // Two digits for 01..19 (a leading 0 or 1 followed by a digit), else one.
      const int d0 = DigitAt(rest, 0), d1 = DigitAt(rest, 1);
      if ((d0 == 0 || d0 == 1) && d1 >= 0) {
        month = d0 * 10 + d1;
        take(2);
      } else {
        month = std::max(d0, 0);
        take(1);
      }
    } else if (token == u"MM") {
      month = ReadNumber(rest, 2);
      take(2);
    } else if (token == u"MMM" || token == u"MMMM") {
      qsizetype nameLength = 0;
      auto localeMonth = [&locale](int i) { return locale.monthName(i, QLocale::LongFormat); };
      if (int m = MatchName(rest, localeMonth, kEnglishMonths, &nameLength)) {
        month = m;
        // The abbreviation has three letters; the full name as many as the name that matched.
        take(token == u"MMM" ? 3 : nameLength);
      }
    } else if (token == u"YY") {
      const int yy = ReadNumber(rest, 2);
      const int century = QDate::currentDate().year() / 100 * 100;
      year = yy < 50 ? century + yy : century - 100 + yy;
      take(2);
    } else if (token == u"YYYY") {
      year = ReadNumber(rest, 4);
      take(4);
    } else if (token == u"HH") {
      hour = ReadNumber(rest, 2);
      take(2);
    } else if (token == u"NN") {
      minute = ReadNumber(rest, 2);
      take(2);
    } else if (token == u"SS") {
      second = ReadNumber(rest, 2);
      take(2);
    } else if (token == u"ZZ" || token == u"ZZZ") {
      msec = ReadNumber(rest, 3);
      take(3);
    } else if (token == u"AP") {
      mark = rest.startsWith(u'A') ? AmMark : PmMark;
      take(1);
    } else if (token == u"AM" || token == u"AMP" || token == u"AMPM") {
      mark = rest.startsWith(u"AM") ? AmMark : PmMark;
      take(2);
    }
    // YYY and a letter that starts no token read nothing.
  }

  // 12 AM is midnight and 12 PM noon.
  if (mark == PmMark && hour < 12) hour += 12;
  if (mark == AmMark && hour == 12) hour = 0;

  if (!QTime::isValid(hour, minute, second, msec)) return {};
  const QTime time(hour, minute, second, msec);
  if (year == 1 && month == 1 && day == 1) return LocalDateTime(DateTimeDayZero(), time);
  if (!QDate::isValid(year, month, day)) return {};
  return LocalDateTime(QDate(year, month, day), time);
}

QDateTime UnixTimeToLocal(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone());
}

qint64 LocalToUnixTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return 0;
  const qint64 ms =
      dateTime.timeSpec() == Qt::LocalTime
          ? QDateTime(dateTime.date(), dateTime.time(), QTimeZone::systemTimeZone()).toMSecsSinceEpoch()
          : dateTime.toMSecsSinceEpoch();
  // Rounded half away from zero.
  return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

QDateTime DaysSpan(double count) {
  return QDateTime(DateTimeDayZero(), QTime(0, 0)).addMSecs(std::llround(count * 86400000.0));
}
