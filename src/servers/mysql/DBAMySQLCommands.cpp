/*
 * Turns a table maintenance command, its options and a table list into one SQL statement, runs it
 * and collects the rows the server answers. The option classes supply two pieces of text: a
 * modifier placed before TABLE and option words placed after the names. BuildMyTableCommand joins
 * them and sends nothing, so it can also serve to show the statement. RunMyTableCommand calls it,
 * reads the answer to its end and then either returns the rows or raises them inside an exception.
 */
#include "DBAMySQLCommands.h"

#include "DBACoreHost.h"
#include "MyDatabase.h"
#include "StringProcs.h"
#include "uCoreExceptions.h"
#include "uMySQLCommon.h"

namespace {

void AddWord(QString& text, bool on, const char* word) {
  if (on) AppendWithSeparator(text, QString::fromLatin1(word), QStringLiteral(" "));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Options

void TMyCheckTableCommandOptions::SetDefaults() {
  Extended = Changed = ForUpgrade = Quick = Medium = Fast = false;
}

// Without a database this answers false, so GetOptionsText drops FOR UPGRADE silently even when
// the user chose it.
bool TMyCheckTableCommandOptions::CanUseForUpgrade() {
  return FDatabase && FDatabase->AtLeast(5, 0, 0);
}

void TMyCheckTableCommandOptions::GetOptionsText(QString& text) {
  text.clear();
  AddWord(text, ForUpgrade && CanUseForUpgrade(), "FOR UPGRADE");
  AddWord(text, Quick, "QUICK");
  AddWord(text, Fast, "FAST");
  AddWord(text, Medium, "MEDIUM");
  AddWord(text, Extended, "EXTENDED");
  AddWord(text, Changed, "CHANGED");
}

void TMyCustomTableCommandWithLogOptions::GetModifierText(QString& text) {
  text = NoWriteToBinLog ? QStringLiteral("NO_WRITE_TO_BINLOG") : QString();
}

void TMyRepairTableCommandOptions::SetDefaults() {
  TMyCustomTableCommandWithLogOptions::SetDefaults();
  Extended = UseFrm = Quick = false;
}

void TMyRepairTableCommandOptions::GetOptionsText(QString& text) {
  text.clear();
  AddWord(text, Quick, "QUICK");
  AddWord(text, Extended, "EXTENDED");
  AddWord(text, UseFrm, "USE_FRM");
}

// The replacements change a string in place, so they work on a copy and Path keeps what the user
// typed. For example C:\it's becomes 'C:/it''s'.
void TMyBackupRestoreTableCommandOptions::GetOptionsText(QString& text) {
  // Standard-conforming quoting: the path holds no backslash once its separators are turned.
  text =
      u'\'' + QString(Path).replace(u'\\', u'/').replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

// ---------------------------------------------------------------------------------------------------
// Results and runs

bool TMyTableCommandResult::HasErrors() const {
  for (const TMyTableCommandRow& row : Rows)
    if (row.IsError()) return true;
  return false;
}

QString TMyTableCommandResult::ErrorText() const {
  QStringList lines;
  for (const TMyTableCommandRow& row : Rows)
    if (row.IsError()) lines << row.Table + QStringLiteral(": ") + row.MsgText;
  return lines.join(u'\n');
}

QString BuildMyTableCommand(TMyDatabase* database, TMyTableCommand command, const QList<TMetaObject*>& tables,
                            TMyCustomTableCommandOptions* options) {
  if (tables.isEmpty()) throw EArgumentIsEmptyError(QStringLiteral("No tables to run the command on."));
  // Indexed by the numeric value of TMyTableCommand, so the order here must stay that of the enum.
  static const char* const verbs[] = {"ANALYZE", "CHECK", "OPTIMIZE", "REPAIR"};
  QString text = QString::fromLatin1(verbs[int(command)]);
  // Used for both the modifier and the option words; each override overwrites it, so the first
  // text cannot leak into the second.
  QString part;
  if (options) {
    options->GetModifierText(part);
    AppendWithSeparator(text, part, QStringLiteral(" "));
  }
  QStringList names;
  for (TMetaObject* table : tables) {
    QString name;
    if (database)
      database->GetObjectSQLName(table, true, name);
    else
      name = table->GetDisplayName(1);
    names << name;
  }
  text += QStringLiteral(" TABLE ") + names.join(QStringLiteral(", "));
  if (options) {
    options->GetOptionsText(part);
    AppendWithSeparator(text, part, QStringLiteral(" "));
  }
  return text;
}

TMyTableCommandResult RunMyTableCommand(TMyDatabase* database, TMyTableCommand command,
                                        const QList<TMetaObject*>& tables,
                                        TMyCustomTableCommandOptions* options) {
  // Has to come before the statement is built, because the check options decide on FOR UPGRADE by
  // asking this database for its version.
  if (auto* check = dynamic_cast<TMyCheckTableCommandOptions*>(options)) check->SetDatabase(database);
  const QString sql = BuildMyTableCommand(database, command, tables, options);
  TOwned<TEngQuery> query = database->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  TMyTableCommandResult result;
  for (; !query->GetEof(); query->Next())
    result.Rows.append({query->GetString(QStringLiteral("Table")), query->GetString(QStringLiteral("Op")),
                        query->GetString(QStringLiteral("Msg_type")),
                        query->GetString(QStringLiteral("Msg_text"))});
  query->Close();
  // Tested only after the last row is read and the query closed, so the exception carries the
  // complete answer. The two-argument arg() fills both places in one pass, so a "%2" inside a
  // table name stays as it is.
  if (result.HasErrors())
    throw EMyTableCommandFailed(QStringLiteral("%1 failed:\n%2").arg(sql, result.ErrorText()), result);
  return result;
}
