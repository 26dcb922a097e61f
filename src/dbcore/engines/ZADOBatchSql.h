#pragma once
// The script runner of the ODBC engine: runs a script statement by statement on an ODBC
// connection. The scanner of the runner's dialect (ZScanner.h) cuts the script; each statement is
// sent as it stands in the script, without its terminator (";", GO, "@", "//" or the current
// MySQL delimiter), and every further result of it is stepped through. Statements that hold
// nothing but comments are not sent. A batch whose GO carries a repeat count ("GO 5") is sent that
// many times; a count that is no number of runs (GO 0) stops the run with an EDatabaseError
// naming the line of the GO.
//
// A failing statement goes to OnError with its number (0 for the first statement sent) and a
// raise flag set to true; the run goes on when the handler clears the flag, and stops with the
// error otherwise, or at once when no handler is set. GetExecuted tells how far the run went.
//
//   TZADOBatchSql runner;
//   runner.Connection = connection;
//   runner.Dialect = sdPostgreSQL;
//   runner.Script.SetTextStr(script);
//   runner.ExecuteScript();

#include "ZScanner.h"
#include "uODBC.h"
#include "uStatementParser.h"
#include "uUnicode.h"

#include <functional>

class TZADOBatchSql : public TObject {
  VG_CLASS(TZADOBatchSql, TObject)
 public:
  using TNotifyEvent = std::function<void(TZADOBatchSql* sender)>;
  using TStatementEvent = std::function<void(TZADOBatchSql* sender, const QString& statement)>;
  // The flag is not used.
  using TAfterStatementEvent =
      std::function<void(TZADOBatchSql* sender, const QString& statement, bool& flag)>;
  using TErrorEvent =
      std::function<void(TZADOBatchSql* sender, int statementNo, bool& raise, const Exception& error)>;

  TZADOBatchSql();
  ~TZADOBatchSql() override;

  // EDatabaseError "Connection component not defined." without a connection. Otherwise
  // BeforeExecute, opens the connection, RunScript, AfterExecute.
  void ExecuteScript();
  // Runs the statements of the script on the connection as it is.
  void RunScript();

  // Statements sent in the last run, the failing ones included.
  int GetExecuted() const { return FExecuted; }

  // The dialect code of the scanner (ZScanner.h).
  int Dialect = sdMySQL;
  TWideStringList Script;
  // Not owned.
  TODBCConnection* Connection = nullptr;

  TNotifyEvent BeforeExecute;
  TNotifyEvent AfterExecute;
  // With the statement trimmed of blanks and line breaks.
  TStatementEvent BeforeStatement;
  TAfterStatementEvent AfterStatement;
  TErrorEvent OnError;

 private:
  int FExecuted = 0;
};

// Runs one statement as command text on the connection and reads past every result it gives.
void ExecuteODBCStatement(TODBCConnection* connection, const QString& sql);
