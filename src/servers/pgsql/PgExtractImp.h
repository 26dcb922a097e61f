#pragma once
// The DML text generator of PostgreSQL: data dumps, exports to SQL and COPY data files. It keeps
// the generic literals (exact decimals, fractions of a second, empty values as empty values) and
// speaks PostgreSQL where the server needs it: a string literal holding a backslash escape is an
// E'..' literal, binary values are bytea escapes (E'\\001\\377'), booleans true / false, and the
// insert-or-update statement is a DO block (servers 9.0 and later) that runs the UPDATE and, when
// it changed no row, the INSERT.
//
// Every escape written is one PostgreSQL reads back as the same character: character 26 is the
// octal escape \032 (PostgreSQL has no \Z and would read a Z).

#include "ExtractImp.h"

class TPgExtractImp : public TExtractImp {
  VG_CLASS(TPgExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // The base literal; with "E" in front when it holds a backslash.
  QString QuoteString(const QString& text) override;
  // NUL, backspace, tab, line feed, carriage return, character 26, double quote and backslash as
  // backslash escapes.
  QString EscapeChar(QChar c) override;
  // E'<\\ooo per byte>'.
  QString FormatBinary(const QByteArray& bytes) override;
  QString FormatBoolean(bool value) override {
    return value ? QStringLiteral("true") : QStringLiteral("false");
  }
  // The base literal; negative zero as the string '-0', which keeps its sign.
  QString FormatFloat(double value) override;
  // On a PostgreSQL source, SET lc_monetary to the source session's: money values are written in
  // its form, which a session of another lc_monetary refuses or reads as another amount.
  QString GetSessionSetupScript(TEngConnection* source) override;
  // Servers 9.0 and later (DO blocks); a generator without a version has none.
  bool SupportsUpsert() override;
  bool UseUpsertInDump() override { return false; }
  bool IsUpsertMultiStatement() override { return true; }
  // DO $$ ... $$: EXECUTE of the one-line UPDATE, and of the INSERT when ROW_COUNT is 0. A record
  // without non-key columns checks for its row with a SELECT instead. The dollar-quote tag is one
  // the statements do not contain, so no value can end the block early.
  QString GetUpsertStatement(TExtractSource* source, const QString& tableName) override;
  // For a serial or identity BY DEFAULT column of a PostgreSQL source: setval of the column's
  // sequence to the greatest value the table holds, when it holds one.
  QString GetIdentityContinuationScript(TMetaField* sourceColumn, const QString& tableName,
                                        const QString& columnName, const QString& quotedColumnName) override;

  // --- COPY data files
  QString GetBulkNullValue() override { return QString(); }
  QString GetBulkLobNullValue() override { return QString(); }
  // In double quotes, inner double quotes doubled: the COPY statement reads the file as CSV.
  QString FormatBulkMemo(const QString& text) override;
  QString FormatBulkWideMemo(const QString& text) override { return FormatBulkMemo(text); }
  // Bytes below 32 and above 126 as a backslash and three octal digits, a backslash as two, in
  // double quotes with inner double quotes doubled.
  QString FormatBulkBinary(const QByteArray& bytes) override;
};
