#pragma once
// The comparison's reading of a SQLite file through SQLite ODBC. The driver turns every REAL it
// reads into text of 15 significant digits, so 0.1 + 0.2 (0.30000000000000004) would arrive as
// 0.3, compare equal to a target's 0.3 and be written to the target rounded, and a DECIMAL(31,0)'s
// 12345678901234567890123 (a REAL in SQLite) as 12345678901234600000000. A compared column of a
// floating or decimal type (REAL, FLOAT, DOUBLE, NUMERIC, and DECIMAL, which the driver reports as
// text under its declared name: the comparer reads their values as numbers), in the primary key
// too, and an integer column outside it (SQLite keeps a REAL there as well) are read with each
// REAL written in the fewest digits that give the same double back (1.2345678901234568e+22);
// integers, texts, BLOBs and NULL come as they are. A read column is ordered by the column itself,
// not by the text that stands under its name in the select list.

#include "SQLiteDataContainerImp.h"

class TSQLiteODBCDataContainerImp : public TSQLiteDataContainerImp {
  VG_CLASS(TSQLiteODBCDataContainerImp, TSQLiteDataContainerImp)
 public:
  using TSQLiteDataContainerImp::TSQLiteDataContainerImp;

  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
};
