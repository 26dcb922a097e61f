#pragma once
// The script runner: runs an SQL script statement by statement on an engine connection. The
// script comes from a text, a file or a byte stream; the statement parser of the dialect cuts it
// one statement at a time from a buffered character stream, so a script of any size is never held
// whole in memory. Statements that hold nothing but blanks and comments are skipped without a
// notification; a statement with inline data (COPY ... FROM STDIN) goes through the connection's
// copy operation in chunks of 1 MiB, any other through its plain execution. A batch whose
// separator carries a repeat count ("GO 5") runs that many times, each run a statement to the
// events; a count that is no number of runs (GO 0) is a fault of the script, as unreadable text is.
//
// After each statement, also after a failing one, OnStatement fires (its handler may stop the run
// there, without an error); then, for a failure, OnError. A script that cannot be read on (a
// tokenizer or stream error) always ends the run with its error; a statement's error ends it only
// with StopOnError.
//
//   TVGBatchSQL runner(connection, TStatementParserClass::Of<TSQLiteStatementParser>());
//   runner.StopOnError = true;
//   runner.ExecuteFile(fileName, 0);

#include "uStatementParser.h"

#include <QString>

#include <functional>

class QIODevice;
class TEngConnection;
class Exception;

class TVGBatchSQL : public TObject {
  VG_CLASS(TVGBatchSQL, TObject)
 public:
  // After each statement that ran; setting stop ends the run after it.
  using TStatementEvent =
      std::function<void(TVGBatchSQL* sender, const IScriptStatement& statement, bool& stop)>;
  // For a failing statement; the statement is null when the script could not be read.
  using TErrorEvent =
      std::function<void(TVGBatchSQL* sender, const IScriptStatement* statement, const Exception& error)>;
  // Runs a statement in place of the runner's own execution (statement text, raw flag); a
  // statement with inline data still goes through the connection's copy operation.
  using TExecuteStatementEvent = std::function<void(TVGBatchSQL* sender, const QString& sql, bool rawText)>;

  // Bulk data goes to the server in chunks of this many bytes; character streams read buffers of
  // this many characters.
  static constexpr int cChunkSize = 1048576;

  // The connection is not owned.
  TVGBatchSQL(TEngConnection* connection, TStatementParserClass parserClass);
  ~TVGBatchSQL() override;

  // The text as a character stream; not raw.
  void ExecuteText(const QString& text);
  // The file named (one pair of surrounding double quotes is removed), read in the code page (0:
  // the system code page, a byte-order mark honoured). EFileError "Cannot open file ..." when it
  // cannot be opened.
  void ExecuteFile(const QString& fileName, int codePage);
  // The bytes decoded in the code page; raw when the code page is 0 and no other encoding was found
  // at the start of the stream.
  void ExecuteStream(QIODevice* stream, int codePage);
  // Runs every statement the parser cuts from the stream. The raw flag goes with each statement to
  // the connection: the text is in the system code page and is sent in it.
  void Execute(TWideCharStream* stream, bool rawText);

  TEngConnection* GetConnection() const { return FConnection; }
  void SetConnection(TEngConnection* connection) { FConnection = connection; }
  TStatementParserClass GetParserClass() const { return FParserClass; }
  void SetParserClass(TStatementParserClass value) { FParserClass = value; }

  bool StopOnError = false;
  TStatementEvent OnStatement;
  TErrorEvent OnError;
  TExecuteStatementEvent OnExecuteStatement;

 private:
  void ExecuteStatement(const IScriptStatement& statement, bool rawText);

  TEngConnection* FConnection;
  TStatementParserClass FParserClass;
};

// True when the statement holds nothing to run: only blanks and comments, and no inline data.
bool IsBlankScriptStatement(const IScriptStatement& statement);
