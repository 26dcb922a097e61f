#pragma once
// Bulk loading into PostgreSQL with COPY ... FROM STDIN: the command's text for a prepared CSV
// data file (TPgBulkInsertCommandGenerator), the strategy that streams such a file through the
// client library's copy protocol (TPgExecuteBulkInsertCommandStrategy), and the row-by-row loader
// (TPgBulkRowInserter), which writes the rows in COPY's text format.
//
// Data file of the strategy: fields separated by ";", the empty unquoted field for NULL, CSV
// quoting (a quoted empty field is an empty text).

#include "uBulkInsertCommandGenerator.h"
#include "uBulkRowInserter.h"
#include "uExecuteBulkInsertCommandStrategy.h"

#include <QByteArray>

class TPgConnection;

class TPgBulkInsertCommandGenerator : public TBulkInsertCommandGenerator {
  VG_CLASS(TPgBulkInsertCommandGenerator, TBulkInsertCommandGenerator)
 public:
  using TBulkInsertCommandGenerator::TBulkInsertCommandGenerator;

 protected:
  // "COPY <table> (<columns>)  FROM <source>  DELIMITER ';'  NULL AS  ''  CSV;": the source is
  // STDIN (any case) as it stands, else a literal with "\" written as "/".
  void BuildCommand(QString& text) override;
};

class TPgExecuteBulkInsertCommandStrategy : public TExecuteBulkInsertCommandStrategy {
  VG_CLASS(TPgExecuteBulkInsertCommandStrategy, TExecuteBulkInsertCommandStrategy)
 public:
  // The connection must be a TPgConnection.
  explicit TPgExecuteBulkInsertCommandStrategy(TEngConnection* connection);

  // Streams the data file to COPY ... FROM STDIN in pieces of 64 KB. A character set other than
  // the connection's client encoding is set for the copy and set back afterwards (also when it
  // fails). Raises when the file cannot be opened (before anything is sent), and the server's
  // error.
  void Execute(const QStringList& columns, const QString& tableName, const QString& characterSet,
               const QString& dataFileName) override;
};

class TPgBulkRowInserter : public TBatchedBulkRowInserter {
 public:
  // The connection is not owned. Rows go to the server in batches of about batchBytes of data, one
  // COPY each.
  explicit TPgBulkRowInserter(TPgConnection* connection, qint64 batchBytes = 16 * 1024 * 1024);

  void Open(const QString& tableSQLName, const QStringList& columns) override;

  // A value as a field of COPY's text format: \N for NULL, backslash escapes, bytea as \\x and
  // hex digits, floating-point numbers in their shortest exact form (Infinity, -Infinity, NaN).
  static void AppendField(QByteArray& line, const QVariant& value);

 protected:
  void AppendRow(QByteArray& batch, const QVariantList& values) override;
  void LoadBatch(QByteArray& batch, qint64 rows) override;
  qint64 FailedRowOf(const QString& message) const override;

 private:
  TPgConnection* FConnection;
  QString FStatement;
};

// The line of "COPY <table>, line N" in a server message; 0 when it names none.
qint64 PgCopyMessageLine(const QString& message);
