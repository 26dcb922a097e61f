#pragma once
// Bulk loading into SQL Anywhere with LOAD TABLE ... USING CLIENT FILE: the statement's text for a
// prepared data file (TASABulkInsertCommandGenerator) and the strategy that runs it on a SQL Anywhere
// connection (TASAExecuteBulkInsertCommandStrategy).
//
// The server reads the data file through the client connection, which it allows only while the
// connection option allow_read_client_file is On. The strategy switches the option on for the load
// when it is not already On and always switches it off again afterwards, whether the load succeeded
// or not.
//
//   TASAExecuteBulkInsertCommandStrategy strategy(connection);
//   strategy.Execute({"a", "b"}, "DBA.items", QString(), "C:\\load\\items.dat");
//   // LOAD TABLE DBA.items (a,\r\nb)  USING CLIENT FILE 'C:/load/items.dat'
//
// Threads: the connection's. Secrets: none.

#include "uBulkInsertCommandGenerator.h"
#include "uExecuteBulkInsertCommandStrategy.h"

class TASABulkInsertCommandGenerator : public TBulkInsertCommandGenerator {
  VG_CLASS(TASABulkInsertCommandGenerator, TBulkInsertCommandGenerator)
 public:
  // The character set is not used: the data file is read in the database's own.
  using TBulkInsertCommandGenerator::TBulkInsertCommandGenerator;

 protected:
  // "LOAD TABLE <table> (<columns>)  USING CLIENT FILE '<file>'": the columns joined by "," CR LF as
  // the caller gives them, every "\" of the file name written as "/" and its quotes doubled, so a
  // file name always stays one string literal.
  void BuildCommand(QString& text) override;
};

class TASAExecuteBulkInsertCommandStrategy : public TExecuteBulkInsertCommandStrategy {
  VG_CLASS(TASAExecuteBulkInsertCommandStrategy, TExecuteBulkInsertCommandStrategy)
 public:
  // The connection must be a TASAConnection (Execute raises otherwise).
  explicit TASAExecuteBulkInsertCommandStrategy(TEngConnection* connection);

  // Runs LOAD TABLE for the data file. allow_read_client_file is set On first unless it reads
  // exactly "On", and then set Off again in every case. The load's own error propagates unchanged
  // (a failure to set the option back is then only logged); after a load that succeeded, a failure
  // to set it back is logged and raised as EBulkInsertError, which says the data was loaded.
  void Execute(const QStringList& columns, const QString& tableName, const QString& characterSet,
               const QString& dataFileName) override;
};
