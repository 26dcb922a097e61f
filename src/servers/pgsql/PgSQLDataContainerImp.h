#pragma once
// The statements with which the data grids read PostgreSQL tables and views: the framework's,
// plus truncation, paging with LIMIT and OFFSET, and the column structure read with LIMIT 0.
// Table names arrive quoted by the dialect.

#include "DataContainerImp.h"

class TPgSQLDataContainerImp : public TDataContainerImp {
  VG_CLASS(TPgSQLDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;

  bool SupportsTruncate() override { return true; }
  // Standard-conforming strings: only E'...' takes backslash escapes.
  TBackslashEscapes GetBackslashEscapes() override { return TBackslashEscapes::EscapeStrings; }
  // "SELECT * FROM t LIMIT count OFFSET offset".
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  bool SupportsPaging() override { return true; }
  // "SELECT * FROM t LIMIT 0": the columns without rows.
  void GetStructureSelect(const QString& table, QString& text) override;
  // "c COLLATE "C" ASC NULLS FIRST" for a character column (byte order whatever the database's
  // collation), "c::text COLLATE "C" ASC NULLS FIRST" for an enumeration (its label, not its
  // declaration order), "c ASC NULLS FIRST" for every other column: PostgreSQL puts NULL last in
  // an ascending order. A server before 9.1 knows no COLLATE: its text keys come in the database's
  // collation, which is byte order only in a "C" database.
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
  // "c::numeric AS c" for a money column: its text is in the session's lc_monetary ("$1,234.50",
  // "1.234,50 EUR"), which no exact decimal reads; its numeric is the same amount in digits.
  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;
};
