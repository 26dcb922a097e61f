#pragma once
// Two small catalog helpers of the MaxDB module: telling whether an object is a MaxDB database,
// and joining the separate date and time columns of the MaxDB catalog ("CREATEDATE" with
// "CREATETIME", "ALTERDATE" with "ALTERTIME") into one date-time value.
//
// They stand here, apart from the MaxDB module, so the MaxDB classes and this module's code can
// share them without a dependency between the two modules: the database test goes by the class
// name "TMaxDatabase" along the object's class chain rather than by the class itself.

#include <QString>

class TObject;
class TMetaDatabase;

// The name of the MaxDB module's database class.
inline const char* const kMaxDatabaseClassName = "TMaxDatabase";

// True when the object is a TMaxDatabase or of a class derived from it; the database then receives
// the object. Otherwise (also for no object) the database is cleared and the answer is false.
// Never raises.
bool TryGetMaxDatabase(TObject* object, TMetaDatabase*& database);

// The date-time (a day count from 1899-12-30, the time as its fraction) of a date text and a time
// text as the MaxDB driver delivers them in the machine's locale:
// - the date part is 0 for an empty date text, else the text read in the locale's short date
//   format (a four-digit year is taken where the format has two);
// - the time part is 0 for an empty time text, else the text read in the locale's long or short
//   time format;
// - the result is their sum, and 0 when either text cannot be read (never the date alone, which
//   would pass for a midnight that was never stored).
// The locale is QLocale's default (the system's unless the program set another).
double CombineDateAndTimeTexts(const QString& dateText, const QString& timeText);
