#pragma once
// The DML text generator of InterBase and Firebird: data dumps and exports to SQL. It keeps the
// generic literals (exact decimals, fractions of a second, empty values as empty values) and
// follows the server version where the dialect grew: x'..' binary literals from 2.5, TRUE / FALSE
// from 3.0, UPDATE OR INSERT from 2.1. No statement opens a transaction (the client's transaction
// runs the script). A generator without a server version writes for the older servers.
//
// A server older than 2.5 has no literal for a binary value: such a value raises
// EDMLGenerationError instead of being written as NULL, which would lose it without a word.

#include "ExtractImp.h"

class TIbFbExtractImp : public TExtractImp {
  VG_CLASS(TIbFbExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // The base literal; a control character in the text (below 32, tab excepted) as an
  // ASCII_CHAR(n) call joined to the rest (2.1 on): isql reads CR LF inside a literal as LF.
  QString QuoteString(const QString& text) override;
  // x'<hex digits>' from 2.5; before, an empty value is '' and any other raises.
  QString FormatBinary(const QByteArray& bytes) override;
  // A binary floating value as a literal the server reads back as the very same double (a FLOAT
  // at the end of its range as one it accepts), or, where no decimal literal reaches the double
  // through the server's reading, as its exact binary form (significand times a power of two).
  QString FormatFloat(double value) override;
  // TRUE / FALSE from 3.0; before, the base '1' / '0'.
  QString FormatBoolean(bool value) override;
  QString GetBeginTransactionStatement() override { return QString(); }
  // From 2.1.
  bool SupportsUpsert() override;
  // UPDATE OR INSERT INTO <table> (<columns>) VALUES (<literals>).
  QString GetUpsertStatement(TExtractSource* source, const QString& tableName) override;
  // For an identity column (BY DEFAULT) of a Firebird source: an EXECUTE BLOCK, framed by SET TERM,
  // that restarts the column's identity after the greatest value the table holds.
  QString GetIdentityContinuationScript(TMetaField* sourceColumn, const QString& tableName,
                                        const QString& columnName, const QString& quotedColumnName) override;

 private:
  bool IsAtLeast(int major, int minor) const;
  QString VersionText() const;
};
