#pragma once
// How MaxDB tables serve their data: the data container composes the paged SELECT of the data
// grids and the ORDER BY terms of a comparison; the extract implementation writes values as MaxDB
// literals and ends every generated statement with a line "//".
//
// The comparison reads a MaxDB table with one ordered SELECT (no LIMIT) whose keys arrive in the
// comparer's one order:
// - a character key (CHAR, VARCHAR of any code type) is ordered by HEX of its value: the
//   hexadecimal text of the stored bytes sorts byte by byte, a proper prefix first, whatever the
//   database's collation; MaxDB stores ASCII values as Latin-1 bytes and UNICODE values as UCS-2,
//   both of which sort in code-point order, which is the order of their UTF-8 bytes. A CHAR value
//   loses its padding blanks first (a tab sorts below a blank);
// - NULL comes before every value through the term pair "CASE WHEN c IS NULL THEN 0 ELSE 1 END,
//   ... ASC", since MaxDB has no NULLS FIRST;
// - numbers, dates and times keep their natural order; every column is read as the column itself
//   (the ODBC engine reads FIXED values as exact decimal text, every digit kept).
//
// Paging: "SELECT * FROM t LIMIT offset, count" from 7.7, "SELECT * FROM t LIMIT offset count"
// before.

#include "DataContainerImp.h"
#include "ExtractImp.h"

class TMaxDBDataContainerImp : public TDataContainerImp {
  VG_CLASS(TMaxDBDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  bool SupportsPaging() override { return true; }
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
};

class TMaxExtractImp : public TExtractImp {
  VG_CLASS(TMaxExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // x'<hexadecimal digits>'.
  QString FormatBinary(const QByteArray& bytes) override;
  // TRUE or FALSE, unquoted.
  QString FormatBoolean(bool value) override;
  // CR LF followed by "//"; the statement and script terminators follow it.
  QString GetBatchTerminator() override { return QStringLiteral("\r\n//"); }
  // Empty: a script opens no transaction explicitly.
  QString GetBeginTransactionStatement() override { return QString(); }
};
