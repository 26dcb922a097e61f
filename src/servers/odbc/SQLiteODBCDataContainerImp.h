#pragma once
// The comparison's reading of a SQLite file through SQLite ODBC. The driver turns every REAL it
// reads into text of 15 significant digits, so 0.1 + 0.2 (0.30000000000000004) would arrive as
// 0.3, compare equal to a target's 0.3 and be written to the target rounded. A compared column
// that can hold a REAL (any column but one of TEXT affinity: SQLite keeps a REAL in an INTEGER or
// NUMERIC column too) is read with the REAL written in the fewest digits that give the same double
// back; integers, texts, BLOBs and NULL come as they are. Such a column is ordered by the column
// itself, not by the text that stands under its name in the select list.

#include "SQLiteDataContainerImp.h"

class TSQLiteODBCDataContainerImp : public TSQLiteDataContainerImp {
  VG_CLASS(TSQLiteODBCDataContainerImp, TSQLiteDataContainerImp)
 public:
  using TSQLiteDataContainerImp::TSQLiteDataContainerImp;

  QString GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) override;
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;

  // Whether a column of the declared type can hold a REAL: every type but those of TEXT affinity.
  static bool CanHoldReal(const QString& declaredType);
};
