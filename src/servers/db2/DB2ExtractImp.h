#pragma once
// The DML text generator of DB2: the INSERT, UPDATE and DELETE statements that synchronize a DB2
// target, data dumps and exports to SQL. It keeps the generic literals (exact decimals, fractions
// of a second, empty values as empty values) and changes three things: binary values are
// CAST(X'..' AS BLOB), statements end with the DB2 terminator "@", and no statement opens a
// transaction (DB2 opens one with the first statement; the script writer commits).

#include "ExtractImp.h"

class TDB2ExtractImp : public TExtractImp {
  VG_CLASS(TDB2ExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // CAST(X'<hex digits>' AS BLOB); an empty value is CAST(X'' AS BLOB).
  QString FormatBinary(const QByteArray& bytes) override;
  QString GetBatchTerminator() override { return QStringLiteral("@"); }
  QString GetBeginTransactionStatement() override { return QString(); }
  bool SupportsUpsert() override { return false; }
};
