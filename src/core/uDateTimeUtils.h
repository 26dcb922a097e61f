#pragma once
// Date-time values read from text by a format, and conversions between local date-times and
// Unix time.
//
// A date-time value is a QDateTime in local time. "No value" (the zero of the date-time type)
// is an invalid QDateTime; a time without a date lies on day zero, 1899-12-30, the first day of
// the date-time scale that stored values use.

#include <QDate>
#include <QDateTime>
#include <QString>

// Day zero of the date-time scale: 1899-12-30.
QDate DateTimeDayZero();

// Reads a date and/or time from text as the format describes it. Format letters (case does
// not matter): D, DD (day), DDD (abbreviated weekday, skipped), DDDD (weekday name, skipped),
// M, MM (month), MMM (month abbreviation), MMMM (month name), YY, YYYY (year), HH, NN, SS, ZZZ
// (hour, minute, second, milliseconds), AP / AMPM (AM or PM mark). Any other format character
// skips one character of the text. Month and weekday names are read in the default locale
// and in English.
// Returns the time alone (on day zero) when the format read no date, and an invalid
// QDateTime when the fields do not form a valid date or time. Never raises.
QDateTime ParseDateTimeByFormat(const QString& format, const QString& text);

// The local date-time of a Unix time (seconds since 1970-01-01 00:00 UTC), in the system time
// zone with the offset in force at that moment.
QDateTime UnixTimeToLocal(qint64 seconds);

// The Unix time of a date-time, rounded to whole seconds. A local date-time is placed in the
// system time zone with the offset in force at that date.
qint64 LocalToUnixTime(const QDateTime& dateTime);

// A date-time span of count days: day zero plus count days.
QDateTime DaysSpan(double count);
