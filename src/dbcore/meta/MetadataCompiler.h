#pragma once
// Runs one generated DDL script as an engine batch on a host's connection, optionally inside an
// explicit transaction; remembers the error text of a failure and the index of the statement
// that failed, and afterwards commits or rolls back. The host makes a new compiler for every
// script (THost::ExecBatchText).

#include "VGObjects.h"

#include <QString>

class THost;
class TEngConnection;

class TMetadataCompiler : public TVGObject {
  VG_OBJECT(TMetadataCompiler, TVGObject)
 public:
  // The parent is the host the compiler works for.
  explicit TMetadataCompiler(TVGObject* host = nullptr);

  THost* GetHost();
  TEngConnection* GetConnection();
  bool InTransaction();

  bool GetUseTransaction() const { return FUseTransaction; }
  void SetUseTransaction(bool value) { FUseTransaction = value; }
  const QString& GetSQL() const { return FSQL; }
  void SetSQL(const QString& text) { FSQL = text; }
  const QString& GetErrorText() const { return FErrorText; }
  bool GetExecuted() const { return FExecuted; }
  // The index (from 0) of the statement the batch reported failing; -1 until one fails.
  int GetErrorStatementIndex() const { return FErrorStatementIndex; }
  // The text of that statement as the batch sent it; empty until one fails.
  const QString& GetErrorStatement() const { return FErrorStatement; }

  // Runs the script: with a transaction, the connection is opened when needed and a transaction
  // started unless one is open (a transaction this compiler left open from an earlier run is
  // rolled back first); starting it re-opens the connection once only when the engine classifies
  // the error as a reconnect error. A failing batch leaves its message in ErrorText and raises.
  void Execute(const QString& text);
  bool HasError() const { return !FErrorText.isEmpty(); }
  // With a transaction and one open: the engine connection commits / rolls back. A refused
  // commit leaves its message in ErrorText, rolls the transaction back and raises.
  void Commit();
  void Rollback();
  // Rollback after an error, Commit otherwise.
  void Finish();

 private:
  void StartTransactionStep(TEngConnection* connection);

  bool FUseTransaction = false;
  QString FSQL;
  QString FErrorText;
  bool FExecuted = false;
  int FErrorStatementIndex = -1;
  QString FErrorStatement;
};
