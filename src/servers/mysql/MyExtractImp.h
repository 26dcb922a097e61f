#pragma once
// The DML text generator of MySQL and MariaDB: data dumps and exports to SQL and the bulk-load
// files LOAD DATA reads. It keeps the generic literals (exact decimals, fractions of a second,
// empty values as empty values) and speaks MySQL where the server needs it: string literals that
// read the same in every sql_mode, 0x.. binary literals, b'1' / b'0' booleans, backquoted names,
// BEGIN, and INSERT .. ON DUPLICATE KEY UPDATE as the insert-or-update statement.
//
// Bulk files: binary and memo columns are written as raw 8-bit data (the extractor writes their
// Latin-1 form byte for byte); a memo's text goes in as its UTF-8 bytes, so no character is lost.

#include "ExtractImp.h"

class TMyExtractImp : public TExtractImp {
  VG_CLASS(TMyExtractImp, TExtractImp)
 public:
  using TExtractImp::TExtractImp;
  // A literal that reads back the same whether or not the session takes backslashes as escapes
  // (NO_BACKSLASH_ESCAPES in its sql_mode): the text in single quotes, each "'" doubled; a text
  // holding a backslash or a control character (tab excepted) as CONCAT of its plain pieces and
  // CHAR(<codes> USING utf8mb4) calls for the others, or as _utf8mb4 X'<its UTF-8 bytes>' where
  // that is shorter (utf8 before 5.5.3). Line breaks too go into the calls: a client reading the
  // script takes a raw CR LF for a LF. Texts of every kind (strings, memos, times) take this form.
  QString QuoteString(const QString& text) override;
  // 0x<hex digits>; an empty value is ''.
  QString FormatBinary(const QByteArray& bytes) override;
  QString FormatBoolean(bool value) override {
    return value ? QStringLiteral("b'1'") : QStringLiteral("b'0'");
  }
  QChar GetOpenQuoteChar() override { return u'`'; }
  QString GetBeginTransactionStatement() override { return QStringLiteral("BEGIN"); }
  // INSERT INTO <table> (<columns>) VALUES (<literals>) ON DUPLICATE KEY UPDATE <first key> =
  // <itself when every key column is the record's, else an error>, <other column> = VALUES(<other
  // column>), ...: the row is updated in place, never deleted. EDMLGenerationError without key
  // columns.
  QString GetUpsertStatement(TExtractSource* source, const QString& tableName) override;
  bool SupportsUpsert() override { return true; }
  // On a MySQL or MariaDB source, SET time_zone to the zone the source session read its TIMESTAMP
  // values in: the literals are that zone's wall-clock times, and a session of another zone would
  // store other instants. A session that follows the system's zone gives that zone's offset, or
  // nothing when the zone observes daylight saving time (no one offset fits all its values).
  QString GetSessionSetupScript(TEngConnection* source) override;
  // Raises EStatementTooLongError for a statement longer than the max_allowed_packet of the
  // source session GetSessionSetupScript last read: the server would refuse it when the script
  // runs, and a script that cannot be reloaded must not pass for a dump. Without a source read,
  // nothing is checked.
  void CheckStatement(const QString& statement, const QString& tableName) override;
  qint64 GetMaxStatementBytes() override { return FMaxStatementBytes; }

  // --- Bulk files
  QString GetBulkNullValue() override { return QStringLiteral("\\N"); }
  QString GetBulkLobNullValue() override { return QStringLiteral("\\N"); }
  // Binary and memo columns of every kind (BLOB, bytes, memo, wide memo, CLOB).
  bool IsBulkRawColumn(const TExtractColumnDef& column) override;
  // The boolean literal in double quotes.
  QString FormatBulkBoolean(bool value) override { return u'"' + FormatBoolean(value) + u'"'; }
  // The text's UTF-8 bytes, escaped in two-character chunks (NUL, carriage return, double quote
  // and backslash), in double quotes.
  QString FormatBulkMemo(const QString& text) override;
  QString FormatBulkWideMemo(const QString& text) override { return FormatBulkMemo(text); }
  // Texts of the other string columns escaped the same way, in double quotes: LOAD DATA reads
  // backslash escapes inside enclosed values too, so a backslash written as it stands would be
  // taken as an escape (lost, or a text that is just a backslash and N read as NULL).
  QString FormatBulkString(const QString& text) override;
  QString FormatBulkWideString(const QString& text) override { return FormatBulkString(text); }
  // The bytes escaped as a memo's.
  QString FormatBulkBinary(const QByteArray& bytes) override;

 private:
  // The source session's max_allowed_packet; 0 while unknown.
  qint64 FMaxStatementBytes = 0;
};
