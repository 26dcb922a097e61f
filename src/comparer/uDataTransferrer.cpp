/*
 * Builds a chain of dumpers anew for each call and runs it once over the source. The TransferTo
 * methods check their destinations and hand them to Transfer, which wraps the caller's dumper in a
 * script writer, a loader or both, and calls Dump on the outermost. The loader's results are
 * copied into members before it is freed.
 */
#include "uDataTransferrer.h"

#include "uDataExtractor.h"

#include <memory>

TDataTransferrer::TDataTransferrer(TAbstractDataDumper* dumper) : FDumper(dumper) {
  VG_ASSERT(dumper, "The data transferrer needs a dumper");
}

void TDataTransferrer::TransferToStream(QIODevice* stream, TExtractSource* source,
                                        const QString& objectName) {
  VG_ASSERT(stream, "The transfer to a script needs a stream");
  Transfer(nullptr, stream, objectName, source);
}

void TDataTransferrer::TransferToConnection(TEngConnection* connection, TExtractSource* source,
                                            const QString& objectName) {
  VG_ASSERT(connection, "The transfer to a connection needs a connection");
  Transfer(connection, nullptr, objectName, source);
}

void TDataTransferrer::TransferToBoth(TEngConnection* connection, QIODevice* stream,
                                      const QString& objectName, TExtractSource* source) {
  VG_ASSERT(connection && stream, "The transfer to a script and a connection needs both");
  Transfer(connection, stream, objectName, source);
}

void TDataTransferrer::Transfer(TEngConnection* connection, QIODevice* stream, const QString& objectName,
                                TExtractSource* source) {
  VG_ASSERT(connection || stream, "The transfer needs a script stream or a connection");
  FErrorCount = 0;
  FAborted = false;
  // Declared before the wrappers, which are given its address, so that it outlives them.
  TBlockTransactionController controller(BlockSize);
  TAbstractDataDumper* runner = FDumper;
  // Declared in wrapping order: the outer wrapper goes first.
  std::unique_ptr<TDMLDataExtractorEx> writer;
  std::unique_ptr<TDataLoader> loader;
  if (stream) {
    writer = std::make_unique<TDMLDataExtractorEx>(runner, stream, teUTF8, &controller);
    runner = writer.get();
  }
  if (connection) {
    // Given both destinations, runner is already the writer here, so the chain is loader, writer,
    // dumper.
    loader = std::make_unique<TDataLoader>(runner, &controller, connection);
    loader->SetOnError(OnError);
    loader->OnExecuted = OnExecuted;
    runner = loader.get();
  }
  runner->OnProgress = [this](TAbstractDataDumper*, const QString&, int, int, bool& stop) {
    if (OnQueryStop) OnQueryStop(this, stop);
  };
  // Without a loader the values reset above stay: 0 and false.
  auto account = [&] {
    if (!loader) return;
    FErrorCount = loader->GetErrorCount();
    FAborted = loader->GetAbort();
  };
  // Borrowed for the length of Dump; both ways out clear it, since the loader is freed on return.
  FLoader = loader.get();
  try {
    runner->Dump(source, objectName);
  } catch (...) {
    FLoader = nullptr;
    // A failed run leaves its counts readable too.
    account();
    throw;
  }
  FLoader = nullptr;
  account();
}
