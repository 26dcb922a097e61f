#pragma once
// The DML text generator of DB2: the INSERT, UPDATE and DELETE statements that synchronize a DB2
// target, data dumps and exports to SQL. It keeps the generic literals (exact decimals, fractions
// of a second, empty values as empty values) and changes these: binary values of a BLOB column are
// CAST(X'..' AS BLOB) and those of any other binary column (BINARY, VARBINARY, FOR BIT DATA) X'..',
// statements end with the DB2 terminator "@", and no statement opens a transaction (DB2 opens one
// with the first statement; the script writer commits). DB2 takes no large object as an operand of
// a comparison: a BLOB literal in the WHERE clause of a row keyed by a VARBINARY column would fail
// every UPDATE and DELETE of its table.
//
// A DB2 literal must also survive the script it is written to and the server's limits:
//   - a line break inside a text is written as CHR(13) or CHR(10) joined with "||", so that no
//     literal spans lines of the script: the command line processor reads a script line by line
//     (a value line ending in "@" would end the statement, a line starting "--" would be a
//     comment) and a text-mode copy of the file would change the value's line breaks;
//   - a text or binary value longer than DB2's longest constant (32,672 bytes) is joined from
//     pieces that each fit, the first cast to CLOB or BLOB so that the join is not limited either;
//     a text longer than a whole DB2 statement may be (2,097,152 bytes), or a binary value whose
//     hexadecimal digits are, raises ELiteralTooLongError: no literal form can carry it, and the
//     server would reject the statement only when the script is run (a direct synchronization
//     binds such a value instead);
//   - a whole statement longer than that, counted in bytes of UTF-8 with its terminator (a row of
//     two texts of 1.5 MB each), raises EDMLGenerationError naming the table, for the same reason;
//   - a decimal whose text comes in exponent form ("1.1E0") is written in plain digits: DB2 reads a
//     numeric constant with an exponent as a DOUBLE, which would round it;
//   - a binary float that is NaN or infinite, or whose magnitude lies between zero and DB2's
//     smallest DOUBLE (2.225E-307), raises EConvertError: DB2's DOUBLE holds no such value, and a
//     script must not carry a statement that fails on every run.

#include "ExtractImp.h"

class TDB2ExtractImp : public TExtractImp {
  VG_CLASS(TDB2ExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // The longest string constant DB2 accepts, in bytes (a binary constant: in hexadecimal digits).
  static constexpr qsizetype MaxConstantBytes = 32672;
  // The longest statement DB2 accepts, in bytes.
  static constexpr qsizetype MaxStatementBytes = 2097152;
  // The smallest magnitude of a DB2 DOUBLE other than zero (the largest is IEEE's own).
  static constexpr double MinDoubleMagnitude = 2.225E-307;

  // The quoted text, "''" for every "'"; line breaks and overlong texts as described above.
  QString QuoteString(const QString& text) override;
  // CAST(X'<hex digits>' AS BLOB); an empty value is CAST(X'' AS BLOB); longer values are such
  // pieces joined by "||".
  QString FormatBinary(const QByteArray& bytes) override;
  // FormatBinary for a BLOB column (ftBlob, ftOraBlob); for any other binary column X'<hex digits>',
  // longer values as such pieces joined by "||".
  QString FormatColumnBinary(const TExtractColumnDef& column, const QByteArray& bytes) override;
  // Raises EStatementTooLongError when the statement with its terminator exceeds MaxStatementBytes.
  void CheckStatement(const QString& statement, const QString& tableName) override;
  // The base form, an exponent form shifted into plain digits; an exponent beyond any DB2
  // decimal raises EConvertError.
  QString FormatDecimal(const QString& text) override;
  // The base form of a finite value; NaN and the infinities raise EConvertError.
  QString FormatFloat(double value) override;
  QString GetBatchTerminator() override { return QStringLiteral("@"); }
  QString GetBeginTransactionStatement() override { return QString(); }
  bool SupportsUpsert() override { return false; }
};
