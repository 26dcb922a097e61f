#include "ZADOBatchSql.h"

void ExecuteODBCStatement(TODBCConnection* connection, const QString& sql) {
  const std::unique_ptr<TODBCStatement> statement = connection->CreateStatement();
  statement->SetCursorType(TODBCCursorType::ForwardOnly);
  statement->Execute(sql);
  // The error of a later statement of a batch arrives while stepping to its result, that of a
  // later row while the rows are read (through a server cursor the statement runs only as far as
  // its rows are read): it is the statement's error as much as one raised at once.
  statement->FetchRest();
  while (statement->MoreResults()) statement->FetchRest();
}

TZADOBatchSql::TZADOBatchSql() = default;

TZADOBatchSql::~TZADOBatchSql() = default;

void TZADOBatchSql::ExecuteScript() {
  if (!Connection) throw EDatabaseError(QStringLiteral("Connection component not defined."));
  if (BeforeExecute) BeforeExecute(this);
  Connection->Open();
  RunScript();
  if (AfterExecute) AfterExecute(this);
}

void TZADOBatchSql::RunScript() {
  if (!Connection) throw EDatabaseError(QStringLiteral("Connection component not defined."));
  const std::unique_ptr<TZSqlScanner> scanner = CreateSqlScanner(Dialect);
  scanner->ShowComment = true;
  scanner->ShowEOL = true;
  const QString script = Script.GetTextStr();
  scanner->SetText(script);
  FExecuted = 0;
  int statementNo = 0;
  for (;;) {
    int start = 0;
    int length = 0;
    int line = 0;
    QString text;
    scanner->NextStatement(start, length, text, line);
    if (length == 0) break;
    if (text.isEmpty() || scanner->IsCommentOnly()) continue;
    // The statement as written, up to the token that ended it: only that token is the
    // terminator, so a name that merely ends in "go" or ";" keeps its letters.
    const int terminatorStart = scanner->GetTerminatorStart();
    QString sql = script.mid(start - 1, terminatorStart - start);
    while (!sql.isEmpty() && sql.back().unicode() <= 32) sql.chop(1);
    if (sql.isEmpty()) continue;
    // A batch separator's count (GO 5) runs the batch that many times, each run a statement sent;
    // a failing run the handler lets pass ends the batch's runs.
    const int runs = BatchSeparatorRepeatCount(
        QStringView(script).mid(terminatorStart - 1, start + length - terminatorStart));
    if (runs < 1)
      throw EDatabaseError(QStringLiteral("%1 (line %2)")
                               .arg(sInvalidRepeatCount)
                               .arg(QStringView(script).first(terminatorStart - 1).count(u'\n') + 1));
    const QString trimmed = sql.trimmed();
    for (int run = 0; run < runs; ++run) {
      ++FExecuted;
      if (BeforeStatement) BeforeStatement(this, trimmed);
      bool failed = false;
      try {
        ExecuteODBCStatement(Connection, trimmed);
      } catch (const EDatabaseError& error) {
        bool raise = true;
        if (OnError) OnError(this, statementNo, raise, error);
        if (raise) throw;
        failed = true;
      }
      if (!failed && AfterStatement) {
        bool flag = false;
        AfterStatement(this, trimmed, flag);
      }
      ++statementNo;
      if (failed) break;
    }
  }
}
