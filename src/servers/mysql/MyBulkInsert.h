#pragma once
// Bulk loading into MySQL with LOAD DATA LOCAL INFILE: the command's text
// (TMyBulkInsertCommandGenerator), the strategy that loads a prepared data file with it
// (TMyExecuteBulkInsertCommandStrategy) and the row-by-row loader (TMyBulkRowInserter).
//
// Data file format: fields separated by ";" and enclosed in double quotes, lines ending with
// CR LF, the columns in the order of the column list; the backslash escapes (\\ \" \0 \r \n) and
// \N (not enclosed) for NULL.
//
// Safe forms: the server gets only the file the statement names, read by the client while that
// statement runs (the driver refuses every other request for a local file); a character-set name
// must be a plain name (letters, digits, "_"); the file name's quotes are doubled.

#include "uBulkInsertCommandGenerator.h"
#include "uBulkRowInserter.h"
#include "uExecuteBulkInsertCommandStrategy.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <memory>

class TMyConnection;

// How LOAD DATA treats rows whose key exists: 0 none (an error), 1 REPLACE, 2 IGNORE.
enum TMyBulkDuplicateMode : quint8 { mbdNone, mbdReplace, mbdIgnore };

class TMyBulkInsertCommandGenerator : public TBulkInsertCommandGenerator {
  VG_CLASS(TMyBulkInsertCommandGenerator, TBulkInsertCommandGenerator)
 public:
  // An encoding that is not a plain name raises EBulkInsertError.
  TMyBulkInsertCommandGenerator(const QStringList& columns, const QString& tableName, const QString& fileName,
                                const QString& encoding, bool useCharacterSetClause, quint8 duplicateMode);

  bool GetUseCharacterSetClause() const { return FUseCharacterSetClause; }
  quint8 GetDuplicateMode() const { return FDuplicateMode; }

 protected:
  void BuildCommand(QString& text) override;

 private:
  bool FUseCharacterSetClause;
  quint8 FDuplicateMode;
};

class TMyExecuteBulkInsertCommandStrategy : public TExecuteBulkInsertCommandStrategy {
  VG_CLASS(TMyExecuteBulkInsertCommandStrategy, TExecuteBulkInsertCommandStrategy)
 public:
  // The connection must be a TMyConnection.
  explicit TMyExecuteBulkInsertCommandStrategy(TEngConnection* connection);

  // REPLACE for rows whose key exists (initially off).
  bool GetStrategyOption() override { return FReplace; }
  void SetStrategyOption(bool value) override { FReplace = value; }
  bool GetReplace() const { return FReplace; }
  void SetReplace(bool value) { FReplace = value; }

  // Loads the data file with LOAD DATA LOCAL INFILE. The CHARACTER SET clause from server
  // 5.0.38; before it, on servers with character sets, character_set_database is the encoding
  // for the statement and set back afterwards (also when it fails). Raises the server's error, a
  // file that cannot be read, and a load the server reports with skipped rows or warnings; such a
  // load leaves none of its rows (it runs in a transaction of its own, or under a savepoint in the
  // caller's).
  void Execute(const QStringList& columns, const QString& tableName, const QString& characterSet,
               const QString& dataFileName) override;

 private:
  bool FReplace = false;
};

class TMyBulkRowInserter : public TBatchedBulkRowInserter {
 public:
  // The connection is not owned. Rows go to the server in batches of about batchBytes of data.
  explicit TMyBulkRowInserter(TMyConnection* connection, qint64 batchBytes = 16 * 1024 * 1024);

  void Open(const QString& tableSQLName, const QStringList& columns) override;

  // A value as a field of the data file (see the format above).
  static void AppendField(QByteArray& line, const QVariant& value);

 protected:
  // A date-time of a given zone or offset goes as the same instant's wall-clock time in the
  // session's time zone (read when the inserter opens); a local one as it stands.
  void AppendRow(QByteArray& batch, const QVariantList& values) override;
  void LoadBatch(QByteArray& batch, qint64 rows) override;
  qint64 FailedRowOf(const QString& message) const override;

 private:
  // The instant as the session's wall-clock time: converted here when the session's zone is one
  // this client knows, else by the server (CONVERT_TZ); raises when neither can.
  QVariant InSessionZone(const QDateTime& at);
  TMyConnection* FConnection;
  QString FTable;
  QStringList FColumns;
  QTimeZone FSessionZone;
};

// The zone a MySQL session reads date-times in, from its time_zone ("+hh:mm", a zone name, or
// SYSTEM for the server's zone, named by system_time_zone); invalid when only the server can tell
// (a SYSTEM zone named by an abbreviation, which does not say when summer time applies, or a name
// this client does not know).
QTimeZone MySQLSessionTimeZone(const QString& timeZone, const QString& systemTimeZone);

// The first "at row N" of a server message; 0 when it names no row.
qint64 MySQLMessageRow(const QString& message);
