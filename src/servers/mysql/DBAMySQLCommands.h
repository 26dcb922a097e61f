#pragma once
// The MySQL table maintenance commands (ANALYZE, CHECK, OPTIMIZE and REPAIR TABLE, and the option
// text of the old BACKUP and RESTORE TABLE) on one or more tables: the options the user sets before
// running one, the statement they make, and the run that reads every result row the server
// answers (Table, Op, Msg_type, Msg_text).
//
// A row whose Msg_type is "error" is a failure: the run raises EMyTableCommandFailed, which carries
// all the rows so that the caller shows them; a run without such a row answers the rows.
//
// Usage:
//   TMyCheckTableCommandOptions options;
//   options.Quick = true;
//   TMyTableCommandResult result = RunMyTableCommand(database, TMyTableCommand::Check, tables, &options);
//
// The option objects derive from the core command options here; the administration layer's
// metadata command options add nothing they need.
//
// Threads: the connection's (one statement at a time).

#include "VGCommands.h"
#include "uException.h"

#include <QList>
#include <QString>

class TMetaObject;
class TMyDatabase;

class TMyCustomTableCommandOptions : public TVGCommandOptions {
  VG_OBJECT(TMyCustomTableCommandOptions, TVGCommandOptions)
 public:
  using TVGCommandOptions::TVGCommandOptions;
  // The option words that follow the table list; none here.
  virtual void GetOptionsText(QString& text) { text.clear(); }
  // The words between the command's verb and TABLE; none here.
  virtual void GetModifierText(QString& text) { text.clear(); }
};

class TMyCheckTableCommandOptions : public TMyCustomTableCommandOptions {
  VG_OBJECT(TMyCheckTableCommandOptions, TMyCustomTableCommandOptions)
 public:
  using TMyCustomTableCommandOptions::TMyCustomTableCommandOptions;
  bool Extended = false;
  bool Changed = false;
  bool ForUpgrade = false;
  bool Quick = false;
  bool Medium = false;
  bool Fast = false;
  // The database whose tables the command checks; FOR UPGRADE needs a server of 5.0 or later.
  void SetDatabase(TMyDatabase* database) { FDatabase = database; }
  bool CanUseForUpgrade();
  void SetDefaults() override;
  // FOR UPGRADE (where it can be used), QUICK, FAST, MEDIUM, EXTENDED, CHANGED in this order.
  void GetOptionsText(QString& text) override;

 private:
  TMyDatabase* FDatabase = nullptr;
};

// Options of a command that may stay out of the binary log.
class TMyCustomTableCommandWithLogOptions : public TMyCustomTableCommandOptions {
  VG_OBJECT(TMyCustomTableCommandWithLogOptions, TMyCustomTableCommandOptions)
 public:
  using TMyCustomTableCommandOptions::TMyCustomTableCommandOptions;
  // NO_WRITE_TO_BINLOG.
  bool NoWriteToBinLog = false;
  void SetDefaults() override { NoWriteToBinLog = false; }
  void GetModifierText(QString& text) override;
};

class TMyRepairTableCommandOptions : public TMyCustomTableCommandWithLogOptions {
  VG_OBJECT(TMyRepairTableCommandOptions, TMyCustomTableCommandWithLogOptions)
 public:
  using TMyCustomTableCommandWithLogOptions::TMyCustomTableCommandWithLogOptions;
  bool Extended = false;
  bool UseFrm = false;
  bool Quick = false;
  void SetDefaults() override;
  // QUICK, EXTENDED, USE_FRM in this order.
  void GetOptionsText(QString& text) override;
};

// ANALYZE and OPTIMIZE take the log switch only.
class TMyAnalyzeTableCommandOptions : public TMyCustomTableCommandWithLogOptions {
  VG_OBJECT(TMyAnalyzeTableCommandOptions, TMyCustomTableCommandWithLogOptions)
 public:
  using TMyCustomTableCommandWithLogOptions::TMyCustomTableCommandWithLogOptions;
};
class TMyOptimizeTableCommandOptions : public TMyCustomTableCommandWithLogOptions {
  VG_OBJECT(TMyOptimizeTableCommandOptions, TMyCustomTableCommandWithLogOptions)
 public:
  using TMyCustomTableCommandWithLogOptions::TMyCustomTableCommandWithLogOptions;
};

class TMyBackupRestoreTableCommandOptions : public TMyCustomTableCommandOptions {
  VG_OBJECT(TMyBackupRestoreTableCommandOptions, TMyCustomTableCommandOptions)
 public:
  using TMyCustomTableCommandOptions::TMyCustomTableCommandOptions;
  QString Path;
  void SetDefaults() override { Path.clear(); }
  // The path with "/" for "\" as a string literal.
  void GetOptionsText(QString& text) override;
};

enum class TMyTableCommand { Analyze, Check, Optimize, Repair };

// One result row of a maintenance command.
struct TMyTableCommandRow {
  QString Table;
  QString Op;
  QString MsgType;
  QString MsgText;
  bool IsError() const { return MsgType.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0; }
};

struct TMyTableCommandResult {
  QList<TMyTableCommandRow> Rows;
  bool HasErrors() const;
  // "table: text" of every error row, one a line.
  QString ErrorText() const;
};

// A maintenance command answered an error row; Result holds every row the server answered.
class EMyTableCommandFailed : public Exception {
 public:
  EMyTableCommandFailed(const QString& message, TMyTableCommandResult result)
      : Exception(message), Result(std::move(result)) {}
  QString ClassName() const override { return QStringLiteral("EMyTableCommandFailed"); }
  Exception* Clone() const override { return new EMyTableCommandFailed(*this); }
  TMyTableCommandResult Result;
};

// "CHECK TABLE `db`.`a`, `db`.`b` QUICK": the verb, the options' modifier, the tables' qualified
// names and the options' words. No tables: EArgumentIsEmptyError.
QString BuildMyTableCommand(TMyDatabase* database, TMyTableCommand command, const QList<TMetaObject*>& tables,
                            TMyCustomTableCommandOptions* options);
// Runs the statement on the database's connection and reads all its rows; raises
// EMyTableCommandFailed when a row is an error.
TMyTableCommandResult RunMyTableCommand(TMyDatabase* database, TMyTableCommand command,
                                        const QList<TMetaObject*>& tables,
                                        TMyCustomTableCommandOptions* options);
