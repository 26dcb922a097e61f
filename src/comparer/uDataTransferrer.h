#pragma once
// The data transferrer: runs one data dumper over one record source and routes every statement it
// makes to a script stream (through the synchronization's script writer), to a connection (through
// a data loader), or to both. Transactions come in blocks of BlockSize statements (1000): the
// script gets a COMMIT line after every full block and after a last, incomplete one; the
// connection commits after the same statements. The block counter starts anew with every run.
//
// With both destinations, each statement is executed on the connection first and then written to
// the script, so a statement whose error leaves the loader never reaches the script (the script
// then ends with the writer's error note), while one that an OnError handler skips is still
// written.
//
// Contract:
//   - A statement the target rejects goes to OnError (the loader's event); without a handler the
//     loader raises EDataLoaderError. An abort answer ends the dump before the next record.
//   - OnExecuted reports the rows each executed statement touched (the driver's count, -1 when it
//     gives none), so the caller can warn about an UPDATE or DELETE that found no row.
//   - OnQueryStop is asked after each statement; setting stop ends the dump (the block written so
//     far is committed).
//   - Errors while writing the script propagate.
//
// Threads: a transferrer, its stream and its connection are used by one thread at a time.
//
// Usage:
//   TInsertDataDumper dumper(extractImp);
//   TDataTransferrer transferrer(&dumper);
//   transferrer.OnError = [](TDataLoader*, const QString& sql, bool& abort, const QString& msg) {...};
//   transferrer.TransferToBoth(connection, &scriptFile, quotedTableName, &source);

#include "uDataDumper.h"
#include "uDataLoader.h"

#include <QIODevice>
#include <QString>

#include <functional>

class TEngConnection;

class TDataTransferrer {
 public:
  // (sender, var stop)
  using TQueryStopEvent = std::function<void(TDataTransferrer* sender, bool& stop)>;

  // The dumper is not owned and must outlive the transferrer (assertion when null).
  explicit TDataTransferrer(TAbstractDataDumper* dumper);
  TDataTransferrer(const TDataTransferrer&) = delete;
  TDataTransferrer& operator=(const TDataTransferrer&) = delete;

  TAbstractDataDumper* GetDumper() const { return FDumper; }

  TDataLoaderErrorEvent OnError;
  TDataLoaderExecutedEvent OnExecuted;
  TQueryStopEvent OnQueryStop;
  // Statements per transaction; 0 or less means 1000.
  int BlockSize = 1000;

  // The stream (required) gets the script in UTF-8.
  void TransferToStream(QIODevice* stream, TExtractSource* source, const QString& objectName);
  // The connection (required) executes the statements.
  void TransferToConnection(TEngConnection* connection, TExtractSource* source, const QString& objectName);
  // Both are required.
  void TransferToBoth(TEngConnection* connection, QIODevice* stream, const QString& objectName,
                      TExtractSource* source);
  // Either destination may be null, not both. The object name is written as given (quoted).
  void Transfer(TEngConnection* connection, QIODevice* stream, const QString& objectName,
                TExtractSource* source);

  // The error count of the last run's loader (0 without a connection).
  int GetErrorCount() const { return FErrorCount; }
  // Whether an OnError handler answered abort in the last run.
  bool GetAborted() const { return FAborted; }
  // The loader of the running Transfer on a connection (for a statement of its own, see
  // TDataLoader::ExecuteBound); null outside Transfer and without a connection.
  TDataLoader* GetLoader() const { return FLoader; }

 private:
  TAbstractDataDumper* FDumper;
  TDataLoader* FLoader = nullptr;
  int FErrorCount = 0;
  bool FAborted = false;
};
