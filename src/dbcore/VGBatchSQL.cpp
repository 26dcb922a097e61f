#include "VGBatchSQL.h"

#include "DBACoreHost.h"
#include "StringProcs.h"
#include "VGTokenizer.h"
#include "WideCharStream.h"
#include "uUnicode.h"

#include <QFile>

#include <algorithm>

bool IsBlankScriptStatement(const IScriptStatement& statement) {
  if (statement.IsEmpty()) return true;
  if (statement.HasData()) return false;
  return StripSQLCommentsW(statement.GetText()).trimmed().isEmpty();
}

TVGBatchSQL::TVGBatchSQL(TEngConnection* connection, TStatementParserClass parserClass)
    : FConnection(connection), FParserClass(parserClass) {}

TVGBatchSQL::~TVGBatchSQL() = default;

void TVGBatchSQL::ExecuteText(const QString& text) {
  TWideStringCharStream stream(text);
  Execute(&stream, false);
}

void TVGBatchSQL::ExecuteFile(const QString& fileName, int codePage) {
  QFile file(StripDoubleQuotes(fileName));
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(file.fileName(), file.errorString()));
  ExecuteStream(&file, codePage);
}

void TVGBatchSQL::ExecuteStream(QIODevice* stream, int codePage) {
  TGpWideCharStream chars(stream, cChunkSize, codePage);
  Execute(&chars, codePage == 0 && !chars.UsesForeignCodePage());
}

void TVGBatchSQL::Execute(TWideCharStream* stream, bool rawText) {
  VG_ASSERT(FParserClass, "VGBatchSQL: no statement parser class");
  std::unique_ptr<TStatementParser> parser(FParserClass.Create(stream, spoDiscardDelimiterCommands));
  bool stop = false;
  while (!stop && !parser->Eof()) {
    IScriptStatementPtr statement;
    try {
      parser->GetNextStatement(statement);
    } catch (const Exception& error) {
      // A script that cannot be read cannot be run any further.
      if (OnError) OnError(this, nullptr, error);
      throw;
    }
    if (!statement || IsBlankScriptStatement(*statement)) continue;
    // A batch separator's count (GO 5) runs the batch that many times, each run a statement of
    // its own to the events; a failing run ends the batch's runs.
    const int runs = statement->GetRepeatCount();
    for (int run = 1; !stop && run <= std::max(runs, 1); ++run) {
      try {
        // A batch the script asks to run no valid number of times is a fault of the script, as
        // text the tokenizer cannot read is.
        if (runs < 1) throw EVGTokenizerException(sInvalidRepeatCount);
        ExecuteStatement(*statement, rawText);
      } catch (const Exception& error) {
        if (OnStatement) OnStatement(this, *statement, stop);
        if (OnError) OnError(this, statement.get(), error);
        if (StopOnError || dynamic_cast<const EVGTokenizerException*>(&error)) throw;
        break;
      }
      if (OnStatement) OnStatement(this, *statement, stop);
    }
  }
}

void TVGBatchSQL::ExecuteStatement(const IScriptStatement& statement, bool rawText) {
  const QString sql = TrimLeftWide(statement.GetText());
  // The handler takes the statement text only: inline data handed to it would be lost, so it goes
  // to the connection's copy operation in any case.
  if (OnExecuteStatement && !statement.HasData()) {
    OnExecuteStatement(this, sql, rawText);
    return;
  }
  VG_ASSERT(FConnection, "VGBatchSQL: no connection");
  // A closed connection would run nothing and report nothing: every statement fails instead.
  FConnection->CheckConnected();
  if (statement.HasData())
    FConnection->ExecuteCopyFromText(sql, statement.GetData(), rawText, cChunkSize);
  else
    FConnection->ExecSQL(sql, rawText);
}
