#pragma once
// The DML text generator of MS SQL Server: data dumps and exports to SQL for a server this
// program has no module for (the dump offers it besides the connection's own generator). It keeps
// the generic literals (exact decimals, empty values as empty values) and speaks Transact-SQL where
// the server needs it: dates and times through CONVERT, N'..' for Unicode text, 0x.. binary
// literals, bracketed names, a GO line after each begin and commit, and as insert-or-update an
// UPDATE followed by an INSERT when it changed no row.
//
// What the literals keep:
//   - a text with a character outside ASCII is an N'..' literal also where the column is an 8-bit
//     one, so the server never reads it in its code page and writes '?';
//   - a backslash before a line break is kept (inside a constant the server reads the two as a
//     line continuation and drops them);
//   - a date or time with a fraction of a second, a zone or a year before 1753 (outside what the
//     datetime type holds) is converted to datetime2 / datetimeoffset, which keep it.

#include "ExtractImp.h"

class TMsExtractImp : public TExtractImp {
  VG_CLASS(TMsExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // CONVERT(datetime, <base literal>, 120); datetime2 with style 121 for a fraction or an early
  // year, datetimeoffset for a zone.
  QString FormatDateTime(const TExtractDateTime& value) override;
  QString FormatDate(const TExtractDateTime& value) override;
  QString FormatTime(const TExtractDateTime& value) override;
  // 0x<hex digits>; an empty value is ''.
  QString FormatBinary(const QByteArray& bytes) override;
  // The base literal; a backslash before a line break, which Transact-SQL would drop with the line
  // break, is written as CHAR(92) joined to the parts with "+".
  QString QuoteString(const QString& text) override;
  // QuoteString; N in front when the text holds a character outside ASCII.
  QString FormatAnsiString(const QString& text) override;
  // QuoteString with N in front of each quoted part (NCHAR(92) between them).
  QString FormatWideString(const QString& text) override;
  QChar GetOpenQuoteChar() override { return u'['; }
  QChar GetCloseQuoteChar() override { return u']'; }
  // A line break and GO: a script holds ";" after each statement and a GO line after each begin
  // and commit statement.
  QString GetBatchTerminator() override { return QStringLiteral("\r\nGO"); }
  QString GetStatementTerminator() override { return QStringLiteral(";"); }
  bool SupportsUpsert() override { return true; }
  bool IsUpsertMultiStatement() override { return true; }
  // The multi-line UPDATE, ";", a line IF @@ROWCOUNT = 0 and the INSERT. A record without non-key
  // columns has nothing to update: its INSERT runs under IF NOT EXISTS (SELECT 1 ... WHERE <keys>)
  // (@@ROWCOUNT would answer for whatever statement ran before).
  QString GetUpsertStatement(TExtractSource* source, const QString& tableName) override;

 private:
  QString Convert(const TExtractDateTime& value, const QString& baseLiteral);
};
