/*
 * Loads a prepared data file into a table by writing one LOAD TABLE statement and running it on a
 * SQL Anywhere connection. Execute passes its arguments to the generator, turns on the client-file
 * option if needed, runs the generator's text and then undoes its own switch. The connection's
 * option is the one piece of state that outlives the call, so each way out after the switch goes
 * through the set-back step.
 */
#include "ASABulkInsert.h"

#include "ASAConnection.h"
#include "uBulkRowInserter.h"

#include <QDebug>

namespace {

const QString kReadClientFile = QStringLiteral("allow_read_client_file");

// A null connection ends in the same error as one of another type, since dynamic_cast gives null
// for both.
TASAConnection* AsASAConnection(TEngConnection* connection) {
  auto* asa = dynamic_cast<TASAConnection*>(connection);
  if (!asa) throw EBulkInsertError(QStringLiteral("LOAD TABLE needs a SQL Anywhere connection"));
  return asa;
}

QString ForwardSlashes(QString fileName) {
  return fileName.replace(u'\\', u'/');
}

}  // namespace

void TASABulkInsertCommandGenerator::BuildCommand(QString& text) {
  const QString columns = GetColumns().join(QStringLiteral(",\r\n"));
  // With forward slashes only, the one character that can end the literal early is the quote.
  const QString file = ForwardSlashes(GetFileName()).replace(u'\'', QStringLiteral("''"));
  // The three-argument arg() fills the markers in one pass, so a column named a%3 stays as it is;
  // with chained calls the file name would also land inside it.
  text = QStringLiteral("LOAD TABLE %1 (%2)  USING CLIENT FILE '%3'").arg(GetTableName(), columns, file);
}

// ---------------------------------------------------------------------------------------------------

TASAExecuteBulkInsertCommandStrategy::TASAExecuteBulkInsertCommandStrategy(TEngConnection* connection)
    : TExecuteBulkInsertCommandStrategy(connection) {}

void TASAExecuteBulkInsertCommandStrategy::Execute(const QStringList& columns, const QString& tableName,
                                                   const QString& characterSet, const QString& dataFileName) {
  // The cast comes first so that a wrong connection raises before any option is touched.
  TASAConnection* connection = AsASAConnection(GetConnection());
  TASABulkInsertCommandGenerator generator(columns, tableName, ForwardSlashes(dataFileName), characterSet);
  QString current;
  connection->GetConnectionOption(kReadClientFile, current);
  const bool switched = current != QLatin1String("On");
  if (switched) connection->SetConnectionOption(kReadClientFile, QStringLiteral("On"));
  // Returns an empty string on success and the reason otherwise. It lets no exception out because
  // it also runs inside the catch block below, where a new one would replace the load's error.
  const auto setBack = [&]() -> QString {
    try {
      connection->SetConnectionOption(kReadClientFile, QStringLiteral("Off"));
      return QString();
    } catch (const Exception& error) {
      qWarning().noquote() << QStringLiteral("The option %1 could not be set back to Off: %2")
                                  .arg(kReadClientFile, error.Message());
      return error.Message();
    } catch (...) {
      qWarning().noquote() << QStringLiteral("The option %1 could not be set back to Off").arg(kReadClientFile);
      return QStringLiteral("unknown error");
    }
  };
  // GetCommand() is called inside the try, so an error while the text is built also sets the
  // option back.
  try {
    connection->ExecSQL(generator.GetCommand());
  } catch (...) {
    // The load's own error is the one to report; a failed set-back is only logged.
    if (switched) setBack();
    throw;
  }
  // The option was On before the call and is left On.
  if (!switched) return;
  const QString failure = setBack();
  if (!failure.isEmpty())
    throw EBulkInsertError(QStringLiteral("The data was loaded into %1, but the option %2 could not be set back to Off: %3")
                               .arg(tableName, kReadClientFile, failure));
}
