#pragma once
// The DML text generator of SQLite: data dumps and exports to SQL, and the statements the
// comparer's temporary differences store writes into its SQLite file. It keeps the generic
// literals (texts, fractions of a second) and changes four things: binary values are x'..'
// literals, decimals are string literals of their digits (SQLite's parser would read a number
// literal as a double), the insert-or-update statement is INSERT .. ON CONFLICT DO UPDATE, and
// dates and times follow the storage formats the SQLite connection wrote into the property suite
// ("datetime_storage_format", "date_storage_format", "time_storage_format"; a missing key or 0
// keeps the generic text literal).
//
// The stored forms:
//   - Julian: the Julian day number in quotes, always with "." as decimal point (never the
//     locale's separator, which SQLite would not read as a number); a time lies on 1899-12-30;
//   - Unix time: whole seconds since 1970-01-01 00:00:00 (halves of a second to even); a time is
//     the seconds since midnight, its fraction dropped;
//   - microseconds: the same instant in microseconds, the fraction kept to the microsecond
//     (further digits halves to even), so a value with a fraction is not cut to whole seconds.
// A value's time-zone offset is taken off, as SQLite's own date functions do.

#include "ExtractImp.h"

class TSlExtractImp : public TExtractImp {
  VG_CLASS(TSlExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // The base literal; a control character in the text (below 32, tab excepted) as a char(n) call
  // joined to the rest in parentheses: SQLite reads a statement's text only up to its first zero
  // character, and the sqlite3 shell reads CR LF inside a literal as LF.
  QString QuoteString(const QString& text) override;
  // x'<hex digits>'; an empty value is x''.
  QString FormatBinary(const QByteArray& bytes) override;
  QString FormatDateTime(const TExtractDateTime& value) override;
  QString FormatDate(const TExtractDateTime& value) override;
  QString FormatTime(const TExtractDateTime& value) override;
  // The digit text as a string literal: SQLite's parser reads a number literal as a double, which
  // rounds beyond 15 digits and drops trailing zeros. A TEXT column keeps the text digit for digit;
  // a NUMERIC or INTEGER column converts it as it would the number.
  QString FormatDecimal(const QString& text) override;
  // INSERT INTO <table> (<columns>) VALUES (<literals>) ON CONFLICT (<key columns>) DO UPDATE SET
  // <other column> = excluded.<other column>, ... (DO NOTHING when every column is a key): the row
  // is updated in place, never deleted (SQLite 3.24 and later). EDMLGenerationError without key
  // columns.
  QString GetUpsertStatement(TExtractSource* source, const QString& tableName) override;
  bool SupportsUpsert() override { return true; }
  // A column keeps any kind of value: each is written as what it is.
  bool KeepsValueKind() override { return true; }

 private:
  // The literal of a date or date-time value by the format stored under the key.
  QString FormatByStorage(const TExtractDateTime& value, const QString& key, const QString& baseLiteral);
};
