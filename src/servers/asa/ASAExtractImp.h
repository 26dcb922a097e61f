#pragma once
// How SQL Anywhere reads and writes table data: the data container's SELECT texts (a window of
// rows with TOP and START AT, which counts from 1) and the DML generator's literals (binary values
// as 0x hexadecimal constants, Booleans as 1 and 0, statements ended by ";") with the value forms
// of the LOAD TABLE data files (text and binary values as 0x hexadecimal, NULL as two single
// quotes, fields separated by ","). Names arrive quoted by the framework, in double quotes.
//
// The comparison reads a SQL Anywhere table with one ordered SELECT whose keys arrive in the
// comparer's one order, whatever the database's collation (case-insensitive by default):
// - a character key is ordered by the bytes of its UTF-8, CSCONVERT(c, 'UTF-8') (a CHAR or NCHAR
//   value without its padding blanks first, RTRIM), which sorts byte by byte;
// - NULL comes before every value through the term pair "CASE WHEN c IS NULL THEN 0 ELSE 1 END,
//   ... ASC", the same on every server version;
// - numbers, dates and times keep their natural order; every column is read as the column itself
//   (the ODBC engine reads NUMERIC and DECIMAL values as exact decimal text, every digit kept).
//
// Threads: none of its own. Secrets: none.

#include "DataContainerImp.h"
#include "ExtractImp.h"

class TASADataContainerImp : public TDataContainerImp {
  VG_CLASS(TASADataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  // "SELECT TOP <count> START AT <offset + 1> * FROM <table>".
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  bool SupportsPaging() override { return true; }
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
};

class TASAExtractImp : public TExtractImp {
  VG_CLASS(TASAExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // "0x" and two upper-case hexadecimal digits per byte; an empty value is "''".
  QString FormatBinary(const QByteArray& bytes) override;
  // "0x" and the digits of the bytes (of the text's UTF-8 for a text), which LOAD TABLE reads back
  // as those bytes.
  QString FormatBulkBinary(const QByteArray& bytes) override;
  QString FormatBulkMemo(const QString& text) override;
  QString FormatBulkWideMemo(const QString& text) override { return FormatBulkMemo(text); }
  QChar GetBulkQuoteChar() override { return u'\''; }
  QString GetBatchTerminator() override { return QString(); }
  QString GetBulkFieldSeparator() override { return QStringLiteral(","); }
  QString FormatBoolean(bool value) override { return value ? QStringLiteral("1") : QStringLiteral("0"); }
  QString GetBulkNullValue() override { return QStringLiteral("''"); }
  QString GetBulkLobNullValue() override { return GetBulkNullValue(); }
  QString GetStatementTerminator() override { return QStringLiteral(";"); }
};
