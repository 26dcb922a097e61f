#include "uTransferDifferenceOperation.h"
#include "Logger.h"

#include "DBACoreHost.h"
#include "MetaFieldContainer.h"
#include "MetaObject.h"
#include "uDataComparisonPair.h"
#include "uDataDifferenceTransferrer.h"
#include "uDataFields.h"
#include "uDataRepository.h"
#include "uDataSet.h"
#include "uDifferencesStorage.h"
#include "uException.h"
#include "uPairToDifferencesStorageMap.h"
#include "uPropertySuite.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

const QString sCRLF = QStringLiteral("\r\n");
const int cStatementLogLength = 200;
const qint64 cProgressIntervalMs = 100;

QString IndentLines(const QString& text) {
  QStringList lines = QString(text).replace(sCRLF, QStringLiteral("\n")).split(QLatin1Char('\n'));
  for (QString& line : lines) line.prepend(QStringLiteral("    "));
  return lines.join(sCRLF);
}

// A text on one comment line of the script. Table names come from the databases: a line break in
// one would end the comment and leave the rest of the name to run as a statement of the script.
QString CommentText(const QString& text) {
  QString line = text;
  line.replace(sCRLF, QStringLiteral(" "));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

// The system's short date and long time: the short date-time form drops the seconds in many locales.
QString NowText() {
  return LogDateTimeText(QDateTime::currentDateTime());
}

}  // namespace

void AnswerTransferError(TBehaviourOnTransferError behaviour, bool& skipTable, bool& abort) {
  skipTable = behaviour == TBehaviourOnTransferError::boteSkipTable;
  abort = behaviour == TBehaviourOnTransferError::boteAbort;
}

QString StatementErrorLogText(const QString& statement, const QString& message) {
  QString shown = statement;
  if (shown.length() > cStatementLogLength) shown = shown.left(cStatementLogLength) + QStringLiteral("...");
  return QStringLiteral("Statement execution error: \r\n  Statement: \r\n") + IndentLines(shown) + sCRLF +
         QStringLiteral("  Error message:") + sCRLF + IndentLines(message) + sCRLF + sCRLF;
}

QString RunErrorLogText(const QString& message) {
  return QStringLiteral("Synchronization error:") + sCRLF + IndentLines(message) + sCRLF + sCRLF;
}

QString RowErrorLogText(const QString& message) {
  return QStringLiteral("Row error:") + sCRLF + IndentLines(message) + sCRLF + sCRLF;
}

QString ReplaceTargetTableMacro(const QString& script, const QString& targetName) {
  static const QRegularExpression macro(QStringLiteral("%target_table%"),
                                        QRegularExpression::CaseInsensitiveOption);
  QString result = script;
  // A replacement text is taken literally, so a name with "\" or "$" stays as it is.
  qsizetype from = 0;
  for (QRegularExpressionMatch match = macro.match(result, from); match.hasMatch();
       match = macro.match(result, from)) {
    result.replace(match.capturedStart(), match.capturedLength(), targetName);
    from = match.capturedStart() + targetName.length();
  }
  return result;
}

TTransferDifferenceOperation::TTransferDifferenceOperation(
    const std::vector<TDataComparisonPair*>& pairs, const QString& productText, QIODevice* log,
    TEngConnection* connection, const QString& scriptFileName, bool executeOnTarget, bool writeScript,
    TExtractImpClass extractImpClass, TPairToDifferencesStorageMap* storages)
    : FPairs(pairs),
      FProductText(productText),
      FLog(log),
      FConnection(connection),
      FScriptFileName(scriptFileName),
      FExecuteOnTarget(executeOnTarget),
      FWriteScript(writeScript),
      FStorages(storages),
      FProgressValues(std::make_unique<TPropertySuite>()) {
  VG_ASSERT(FStorages != nullptr, "TTransferDifferenceOperation: no storages");
  VG_ASSERT(!FExecuteOnTarget || FConnection != nullptr,
            "TTransferDifferenceOperation: no target connection");
  VG_ASSERT(bool(extractImpClass), "TTransferDifferenceOperation: no extract implementation class");
  FExtractImp.reset(extractImpClass.Create(FConnection ? FConnection->GetVersion() : nullptr, nullptr));
  FTransferrer = std::make_unique<TDataDifferenceTransferrer>(FExtractImp.get());
  // The transferrer presets skip from the row's inclusion value.
  FTransferrer->OnRecord = [this](TDataDifferenceTransferrer*, TDataRepository*, int, bool&) {
    RecordHandler();
  };
  FTransferrer->OnQueryStop = [this](TDataDifferenceTransferrer*, bool& stop) {
    stop = FStopped.load() || FPairAborted;
  };
  FTransferrer->OnError = [this](TDataLoader*, const QString& statement, bool& abort,
                                 const QString& message) { abort = StatementError(statement, message); };
  FTransferrer->OnWarning = [this](TDataDifferenceTransferrer*, const QString& message) {
    WriteLog(message + sCRLF + sCRLF);
  };
  FTransferrer->OnRowError = [this](TDataDifferenceTransferrer*, const QString& message) {
    // The target now differs from what the comparison promised: an error of the run.
    FSucceeded = false;
    NoteFailure(true);
    WriteLog(RowErrorLogText(message));
    if (FOnRowError) FOnRowError(this, message);
  };
  FTransferrer->OnBeforeDelete = [this](TDataDifferenceTransferrer*) {
    BeforeStatementKind(QStringLiteral("-- Deleting target only rows"));
  };
  FTransferrer->OnBeforeUpdate = [this](TDataDifferenceTransferrer*) {
    BeforeStatementKind(QStringLiteral("-- Updating target rows"));
  };
  FTransferrer->OnBeforeInsert = [this](TDataDifferenceTransferrer*) {
    BeforeStatementKind(QStringLiteral("-- Inserting source only rows"));
  };
}

TTransferDifferenceOperation::~TTransferDifferenceOperation() {
  // A run that could not finish its log still leaves its script, with its note, under its name.
  CloseScript();
}

void TTransferDifferenceOperation::WriteLog(const QString& text) {
  if (FLog == nullptr) return;
  const QByteArray bytes = text.toUtf8();
  if (FLog->write(bytes) != bytes.size())
    throw EFileError(QStringLiteral("Cannot write the synchronization log: %1").arg(FLog->errorString()));
}

void TTransferDifferenceOperation::WriteScript(const QString& text) {
  if (!FScript) return;
  const QByteArray bytes = text.toUtf8();
  if (FScript->write(bytes) != bytes.size())
    throw EFileError(QStringLiteral("Cannot write the synchronization script %1: %2")
                         .arg(FScriptFileName, FScript->errorString()));
}

void TTransferDifferenceOperation::RunUserScript(const QString& text) {
  if (!FExecuteOnTarget || text.isEmpty()) return;
  try {
    FConnection->RunScriptText(text);
  } catch (const Exception& error) {
    bool abort = false;
    if (FOnScriptError) FOnScriptError(this, error.Message(), abort);
    if (abort) FStopped.store(true);
    WriteLog(StatementErrorLogText(text, error.Message()));
    FSucceeded = false;
    ++FFailedScripts;
  }
}

void TTransferDifferenceOperation::RunTableScript(const QString& logLine, const QString& text,
                                                  const QString& targetObject) {
  if (!FExecuteOnTarget || text.isEmpty()) return;
  WriteLog(logLine + sCRLF + sCRLF);
  RunUserScript(ReplaceTargetTableMacro(text, targetObject));
}

void TTransferDifferenceOperation::ReportProgress(bool force) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (!force && FLastReport.isValid() && FLastReport.msecsTo(now) < cProgressIntervalMs) return;
  FLastReport = now;
  if (FOnProgress) RunOnMainThread([&] { FOnProgress(nullptr, FRowsProcessed, FProgressValues.get()); });
}

void TTransferDifferenceOperation::RecordHandler() {
  ++FRowsProcessed;
  FProgressValues->SetInt(QStringLiteral("recordsCount"), FRowsProcessed);
  ReportProgress(false);
  if (FOnRecordTransferred) FOnRecordTransferred(this, FCurrentPair, FRowsProcessed, FRowsInPair);
}

bool TTransferDifferenceOperation::StatementError(const QString& statement, const QString& message) {
  // A rejected statement is an error of the run whatever the owner answers: the target now differs
  // from what the comparison promised.
  FSucceeded = false;
  NoteFailure(true);
  WriteLog(StatementErrorLogText(statement, message));
  bool skipTable = false;
  bool abort = false;
  if (FOnTransferError) FOnTransferError(this, message, skipTable, abort);
  if (abort) FStopped.store(true);
  if (skipTable || abort) FPairAborted = true;
  return FPairAborted;
}

void TTransferDifferenceOperation::BeforeStatementKind(const QString& comment) {
  WriteScript(comment + sCRLF);
}

void TTransferDifferenceOperation::TransferOnePair(TDataComparisonPair* pair, TDifferencesStorage* storage,
                                                   const QString& targetObject) {
  // Each set is read forward by the transferrer, its views left alone meanwhile.
  const QString source = pair->GetSourceName();
  const QString target = pair->GetTargetName();
  try {
    WriteLog(QStringLiteral("Synchronization between %1 and %2 started .").arg(source, target) + sCRLF +
             sCRLF);
    WriteScript(sCRLF + QStringLiteral("-- ---------------------------------------------") + sCRLF +
                QStringLiteral("-- Synchronization script for %1 and %2")
                    .arg(CommentText(source), CommentText(target)) +
                sCRLF + QStringLiteral("-- ---------------------------------------------") + sCRLF + sCRLF);
    // Target columns the server always makes the values of take none from the source.
    FTransferrer->SetGeneratedColumns(AlwaysGeneratedColumns(pair->GetMappings()));
    FTransferrer->SetServerValuedColumns(ServerValuedColumns(pair->GetMappings()));
    FTransferrer->SetByDefaultIdentityColumns(ByDefaultIdentityColumns(pair->GetMappings()));
    // REAL columns take their values, keys included, as the floats they hold.
    FTransferrer->SetSinglePrecisionColumns(SinglePrecisionColumns(pair->GetMappings()));
    // A value its target column would cut fails its row rather than arrive cut.
    FTransferrer->SetColumnLimits(TargetColumnLimits(pair->GetMappings()));
    if (FScript || FExecuteOnTarget)
      FTransferrer->Transfer(storage->GetColumnDefs(), storage, targetObject, FScript.get(),
                             FExecuteOnTarget ? FConnection : nullptr);
  } catch (...) {
    WriteLog(QStringLiteral("Synchronization between %1 and %2 completed.").arg(source, target) + sCRLF +
             sCRLF);
    throw;
  }
  WriteLog(QStringLiteral("Synchronization between %1 and %2 completed.").arg(source, target) + sCRLF +
           sCRLF);
}

void TTransferDifferenceOperation::Finish() {
  WriteLog(QStringLiteral("Executing after transferring script.") + sCRLF + sCRLF);
  if (FOnAfterTransferScript) FOnAfterTransferScript(this);
  RunUserScript(FAfterTransferScript);
  WriteLog(QStringLiteral("Synchronization completed at %1.").arg(NowText()) + sCRLF);
  // The line above reads as success: a run with errors says so after it, as its last line.
  if (const QString errors = ErrorsLine(); !errors.isEmpty()) WriteLog(errors + sCRLF);
  const QString problem = CloseScript();
  if (!problem.isEmpty())
    throw EFileError(
        QStringLiteral("Cannot write the synchronization script %1: %2").arg(FScriptFileName, problem));
}

void TTransferDifferenceOperation::NoteFailure(bool row) {
  if (row) ++FFailedRows;
  if (FCurrentPair && !FPairFailed) {
    FPairFailed = true;
    ++FFailedPairs;
  }
}

QString TTransferDifferenceOperation::ErrorsLine() const {
  if (FSucceeded) return QString();
  const auto counted = [](int count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
  };
  QStringList parts;
  if (FFailedPairs > 0) parts << counted(FFailedPairs, "pair", "pairs");
  if (FFailedRows > 0) parts << counted(FFailedRows, "row", "rows");
  if (FFailedScripts > 0) parts << counted(FFailedScripts, "script", "scripts");
  if (parts.isEmpty()) return QStringLiteral("Finished with errors.");
  const QString last = parts.takeLast();
  const QString list =
      parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
  return QStringLiteral("Finished with errors: %1 failed.").arg(list);
}

QString TTransferDifferenceOperation::CloseScript() {
  if (!FScript) return QString();
  const bool flushed = FScript->flush();
  FScript->close();
  const bool failed = !flushed || FScript->error() != QFileDevice::NoError;
  QString reason = FScript->errorString();
  FScript.reset();
  if (FScriptPartName.isEmpty()) return failed ? reason : QString();
  const QString part = FScriptPartName;
  FScriptPartName.clear();
  // A script the disk did not take whole never takes the script's name.
  if (failed) {
    QFile::remove(part);
    return reason;
  }
  // The earlier script's permissions stay (a user who made it private keeps it private).
  if (QFileInfo::exists(FScriptFileName)) QFile::setPermissions(part, QFile::permissions(FScriptFileName));
  // rename(2) replaces the earlier file in one step; QFile::rename would not replace it.
  if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(FScriptFileName).constData()) != 0) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(part);
    return reason;
  }
  return QString();
}

QStringList TTransferDifferenceOperation::PairsLeft() const {
  QStringList left = FCutPairs;
  for (size_t i = FPairsReached; i < FPairs.size(); ++i) {
    TDifferencesStorage* storage = FStorages->GetStorage(FPairs[i]);
    const bool hasRows = !storage || storage->GetSourceOnlyRows()->GetRecordCount() > 0 ||
                         storage->GetTargetOnlyRows()->GetRecordCount() > 0 ||
                         storage->GetDifferentRows()->GetRecordCount() > 0;
    if (hasRows) left << FPairs[i]->GetTargetName();
  }
  return left;
}

void TTransferDifferenceOperation::NoteIncomplete(const QString& reason) {
  const QStringList left = PairsLeft();
  // The reason may run over several lines: each is a comment line of its own.
  QString note;
  for (const QString& line : QString(reason).replace(sCRLF, QStringLiteral("\n")).split(u'\n'))
    note +=
        (note.isEmpty() ? QStringLiteral("-- ERROR: the script is incomplete: ") : QStringLiteral("-- ")) +
        CommentText(line) + sCRLF;
  // A table named here may hold part of its differences on the target (whole blocks).
  if (!left.isEmpty())
    note += QStringLiteral("-- Tables not synchronized whole: ") +
            CommentText(left.join(QStringLiteral(", "))) + sCRLF;
  // The log first: a script the disk refuses still leaves the log saying what was not done.
  if (!left.isEmpty())
    WriteLog(QStringLiteral("Tables not synchronized whole: %1").arg(left.join(QStringLiteral(", "))) +
             sCRLF + sCRLF);
  WriteScript(note);
}

void TTransferDifferenceOperation::FailRun(const QString& message) {
  FSucceeded = false;
  // The pair the error ended failed with it.
  NoteFailure(false);
  // A failure outside a statement (a commit the target refused, the log that could not be
  // written) would leave a script that reads as a finished synchronization.
  bool logged = false;
  try {
    WriteLog(RunErrorLogText(message));
    logged = true;
  } catch (...) {
    // The error on its way out is the one to report.
  }
  try {
    NoteIncomplete(QStringLiteral("the synchronization failed with this error:\n") + message);
  } catch (...) {
    // The error on its way out is the one to report.
  }
  try {
    if (logged) Finish();
  } catch (...) {
    // The error on its way out is the one to report.
  }
}

void TTransferDifferenceOperation::Execute() {
  FStopped.store(false);
  FSucceeded = true;
  FFailedPairs = FFailedRows = FFailedScripts = 0;
  FCurrentPair = nullptr;
  FPairsReached = 0;
  FCutPairs.clear();
  if (FWriteScript) {
    // The script is written under a name of its own and takes its name when closed: a run killed
    // on the way (SIGKILL, a machine stopping) leaves no cut script that reads as a whole one, and
    // the earlier script of that name stays. A device (/dev/stdout) or a link is written in place.
    const QFileInfo info(FScriptFileName);
    const bool inPlace = info.isSymLink() || (info.exists() && !info.isFile());
    FScriptPartName = inPlace ? QString() : FScriptFileName + QStringLiteral(".incomplete");
    // A file left by a killed run goes; removing it follows no link.
    if (!inPlace) QFile::remove(FScriptPartName);
    FScript = std::make_unique<QFile>(inPlace ? FScriptFileName : FScriptPartName);
    if (!FScript->open(QIODevice::WriteOnly | (inPlace ? QIODevice::Truncate : QIODevice::NewOnly))) {
      const QString reason = FScript->errorString();
      FScript.reset();
      FScriptPartName.clear();
      FSucceeded = false;
      const QString message =
          QStringLiteral("Cannot create the synchronization script %1: %2").arg(FScriptFileName, reason);
      // The log tells the failure as standard error does; a log that cannot take it still lets
      // this error go on as the one to report.
      try {
        WriteLog(RunErrorLogText(message));
      } catch (...) {
      }
      throw EFileError(message);
    }
  }
  try {
    WriteLog(QStringLiteral("Synchronization started at %1.").arg(NowText()) + sCRLF + sCRLF);
    WriteScript(QStringLiteral("-- Generated by %1").arg(CommentText(FProductText)) + sCRLF);
    WriteLog(QStringLiteral("Executing before transferring script.") + sCRLF + sCRLF);
    if (FOnBeforeTransferScript) FOnBeforeTransferScript(this);
    RunUserScript(FBeforeTransferScript);
    if (!FStopped.load()) {
      for (TDataComparisonPair* pair : FPairs) {
        FCurrentPair = pair;
        FPairFailed = false;
        TDifferencesStorage* storage = FStorages->GetStorage(pair);
        if (storage == nullptr)
          throw ETableMappingError(QStringLiteral("The pair %1 - %2 has no comparison result")
                                       .arg(pair->GetSourceName(), pair->GetTargetName()));
        FRowsProcessed = 0;
        FPairAborted = false;
        FProgressValues->SetValue(QStringLiteral("sourceTableName"), pair->GetSourceName());
        FProgressValues->SetValue(QStringLiteral("targetTableName"), pair->GetTargetName());
        FProgressValues->SetInt(QStringLiteral("recordsCount"), 0);
        FRowsInPair = storage->GetSourceOnlyRows()->GetRecordCount() +
                      storage->GetTargetOnlyRows()->GetRecordCount() +
                      storage->GetDifferentRows()->GetRecordCount();
        if (FRowsInPair > 0) {
          const QString targetObject = pair->GetTargetTable()->GetDisplayName(1);
          RunTableScript(QStringLiteral("Executing before transferring each table script."),
                         FBeforeEachTableScript, targetObject);
          try {
            // A failed before-each-table script that stopped the run: the table is left as it is.
            if (!FStopped.load()) TransferOnePair(pair, storage, targetObject);
          } catch (...) {
            RunTableScript(QStringLiteral("Executing after transferring each table script."),
                           FAfterEachTableScript, targetObject);
            throw;
          }
          // A stop or a skipped table left some of the pair's statements unwritten.
          if (FStopped.load() || FPairAborted) FCutPairs << pair->GetTargetName();
          RunTableScript(QStringLiteral("Executing after transferring each table script."),
                         FAfterEachTableScript, targetObject);
        }
        ++FPairsReached;
        if (FStopped.load()) break;
      }
      FCurrentPair = nullptr;
    }
    if (FStopped.load() || !FCutPairs.isEmpty())
      NoteIncomplete(FStopped.load()
                         ? QStringLiteral("the synchronization was stopped before its end")
                         : QStringLiteral("tables were skipped after a statement the target rejected"));
  } catch (const Exception& error) {
    FailRun(error.Message());
    throw;
  } catch (const std::exception& error) {
    FailRun(QString::fromLocal8Bit(error.what()));
    throw;
  } catch (...) {
    FailRun(QStringLiteral("Unknown error"));
    throw;
  }
  Finish();
  FSucceeded = FSucceeded && !FStopped.load();
}
