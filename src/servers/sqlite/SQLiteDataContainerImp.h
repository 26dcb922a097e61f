#pragma once
// The statements with which the data grid reads SQLite tables and views: the framework's, plus
// paging with LIMIT and OFFSET. SQLite does not truncate, so emptying is DELETE.

#include "DataContainerImp.h"

class TSQLiteDataContainerImp : public TDataContainerImp {
  VG_CLASS(TSQLiteDataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;

  // "SELECT * FROM t LIMIT count OFFSET offset".
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  bool SupportsPaging() override { return true; }
};
