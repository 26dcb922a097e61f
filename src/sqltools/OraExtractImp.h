#pragma once
// The DML text generator of Oracle: data dumps and exports to SQL for a server this program has
// no module for. It keeps the generic literals (exact decimals, empty values as empty values) and
// speaks Oracle where the server needs it: dates and times through TO_TIMESTAMP, binary values as
// hexadecimal strings, booleans 1 / 0, multi-row inserts as INSERT ALL ... SELECT * FROM DUAL, the
// insert-or-update statement as MERGE INTO ... USING DUAL, and BLOB and memo values in files of
// their own when bulk loading. No statement opens a transaction.
//
// A value with a fraction of a second gets the format element FF, so the fraction is read, not
// refused or cut. A MERGE of a record without non-key columns has no WHEN MATCHED branch (an empty
// one would not parse).

#include "ExtractImp.h"

class TOraExtractImp : public TExtractImp {
  VG_CLASS(TOraExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // TO_TIMESTAMP(<base literal>, 'YYYY-MM-DD'), 'HH24-MI-SS' and 'YYYY-MM-DD HH24-MI-SS' (".FF"
  // after the seconds when the value has a fraction).
  QString FormatDateTime(const TExtractDateTime& value) override;
  QString FormatDate(const TExtractDateTime& value) override;
  QString FormatTime(const TExtractDateTime& value) override;
  // '<hex digits>'.
  QString FormatBinary(const QByteArray& bytes) override;
  QString FormatBoolean(bool value) override { return value ? QStringLiteral("1") : QStringLiteral("0"); }
  QString GetBeginTransactionStatement() override { return QString(); }

  // INSERT ALL, one "INTO <table> (<columns>) VALUES (<literals>)" line per row, SELECT * FROM DUAL.
  QString GetMultiInsertHeader(const QString& tableName, const QString& columnList) override;
  QString FormatMultiInsertRow(const QString& tableName, const QString& columnList,
                               const QString& valueList) override;
  QString GetMultiInsertRowSeparator() override { return QString(); }
  QString GetMultiInsertFooter() override { return QStringLiteral("\r\nSELECT * FROM DUAL"); }

  bool SupportsUpsert() override { return true; }
  bool UseUpsertInDump() override { return false; }
  bool IsUpsertMultiStatement() override { return true; }
  // MERGE INTO <table> USING DUAL ON (<key conditions>), WHEN MATCHED THEN the UPDATE SET of the
  // non-key columns, WHEN NOT MATCHED THEN the INSERT without table.
  QString GetUpsertStatement(TExtractSource* source, const QString& tableName) override;

  // --- Bulk loading
  QString GetBulkLobNullValue() override { return QStringLiteral("\"NULL\""); }
  // BLOB and memo columns: their values go to files of their own.
  bool IsExternalFileColumn(const TExtractColumnDef& column) override { return column.IsLob(); }
};
