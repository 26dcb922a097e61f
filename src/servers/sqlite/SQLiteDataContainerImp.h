#pragma once
// The statements with which the data grid reads SQLite tables and views: the framework's, plus
// paging with LIMIT and OFFSET. SQLite does not truncate, so emptying is DELETE.
// A comparison key is ordered COLLATE BINARY: a column declared COLLATE NOCASE (or with any other
// collation) still comes back in the byte order of its UTF-8 text.

#include "DataContainerImp.h"

class TSQLiteDataContainerImp : public TDataContainerImp {
  VG_CLASS(TSQLiteDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;

  // "SELECT * FROM t LIMIT count OFFSET offset".
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  bool SupportsPaging() override { return true; }
  // "c COLLATE BINARY ASC" for every column: SQLite values carry their own type, so any column may
  // hold text, and the collation touches only text values (numbers and BLOBs keep their order).
  // SQLite puts NULL first in an ascending order.
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
};
