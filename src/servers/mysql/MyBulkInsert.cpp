#include "MyBulkInsert.h"

#include "ZDbcMySql.h"
#include "uMySQLConnection.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

// The part on a new line indented by two blanks; nothing for an empty part.
void AddIndentedLine(QString& text, const QString& part) {
  if (!part.isEmpty()) text += QStringLiteral("\r\n  ") + part;
}

QString IndentLines(const QString& text, int count) {
  const QString indent(count, u' ');
  QStringList lines = text.split(QStringLiteral("\r\n"));
  for (QString& line : lines)
    if (!line.isEmpty()) line = indent + line;
  return lines.join(QStringLiteral("\r\n"));
}

// "<keyword>\r\n" and the sub-clauses, each indented by two blanks and apart by a blank line.
QString ClauseGroup(const QString& keyword, const QStringList& clauses) {
  if (clauses.isEmpty()) return QString();
  return keyword + QStringLiteral("\r\n") + IndentLines(clauses.join(QStringLiteral("\r\n\r\n")), 2);
}

bool IsPlainName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
  return plain.match(name).hasMatch();
}

TMyConnection* AsMyConnection(TEngConnection* connection) {
  auto* my = dynamic_cast<TMyConnection*>(connection);
  if (!my) throw EBulkInsertError(QStringLiteral("LOAD DATA needs a MySQL connection"));
  return my;
}

IZMySQLConnection* DriverOf(TMyConnection* connection) {
  IZMySQLConnection* driver = connection->GetConnected() ? connection->GetMySQLConnection() : nullptr;
  // Through the HTTP tunnel there is no client library session to send a local file on.
  if (!driver)
    throw EBulkInsertError(QStringLiteral("LOAD DATA LOCAL INFILE needs a direct connection to the server"));
  return driver;
}

// The messages of SHOW WARNINGS (the first ten).
QStringList WarningMessages(IZMySQLConnection* driver) {
  QStringList messages;
  std::unique_ptr<IZResultSet> rs = driver->ExecuteQuery(QStringLiteral("SHOW WARNINGS LIMIT 10"));
  while (rs->Next()) messages << rs->GetString(2);
  rs->Close();
  return messages;
}

// Runs the load; see TMyExecuteBulkInsertCommandStrategy::Execute. Answers what the server
// reports; raises when it reports skipped rows or warnings, or (expectedRows 0 or more) another
// number of rows read.
TZMySQLLoadResult LoadData(TMyConnection* connection, const QStringList& columns, const QString& tableName,
                           const QString& fileName, const QString& encoding, quint8 duplicateMode,
                           QIODevice* source, qint64 expectedRows) {
  IZMySQLConnection* driver = DriverOf(connection);
  const bool clauseUsable = connection->GetVersion()->IsAtLeast(5, 0, 38, 0);
  TMyBulkInsertCommandGenerator generator(columns, tableName, fileName, encoding, clauseUsable, duplicateMode);
  const QString command = generator.GetCommand();
  // The statement's clauses and the data file speak backslash escapes ('\r\n', \N, \"): a session
  // in NO_BACKSLASH_ESCAPES reads the line terminator as four characters and the file as one row.
  // The mode is left for the load and set back after it.
  const QString sqlMode = connection->GetVariable(QStringLiteral("sql_mode"));
  QStringList modes = sqlMode.split(u',', Qt::SkipEmptyParts);
  bool modeSwitched = false;
  if (modes.removeAll(QStringLiteral("NO_BACKSLASH_ESCAPES")) > 0) {
    static const QRegularExpression plainModes(QStringLiteral("^[A-Za-z0-9_,]*$"));
    if (!plainModes.match(sqlMode).hasMatch())
      throw EBulkInsertError(QStringLiteral("The session's SQL mode \"%1\" cannot be set back after LOAD DATA").arg(sqlMode));
    connection->SetVariable(QStringLiteral("sql_mode"), u'\'' + modes.join(u',') + u'\'');
    modeSwitched = true;
  }
  QString previous;
  bool switched = false;
  const auto restore = [&]() {
    if (switched && !previous.isEmpty())
      connection->SetVariable(QStringLiteral("character_set_database"), previous);
    switched = false;
    if (modeSwitched) connection->SetVariable(QStringLiteral("sql_mode"), u'\'' + sqlMode + u'\'');
    modeSwitched = false;
  };
  TZMySQLLoadResult result;
  MyRunThenRestore(
      [&] {
        if (!encoding.isEmpty() && !clauseUsable && connection->SupportsCharsets()) {
          connection->GetDatabaseCharset(previous);
          connection->SetVariable(QStringLiteral("character_set_database"), encoding);
          switched = true;
        }
        result = driver->LoadDataLocal(command, fileName, source);
      },
      restore);
  const bool skipped = result.Skipped > 0 && duplicateMode != mbdIgnore;
  if (skipped || result.Warnings > 0) {
    const QStringList warnings = WarningMessages(driver);
    throw EBulkInsertError(QStringLiteral("LOAD DATA did not load every row as it stands (%1):\n%2")
                               .arg(result.Info, warnings.join(u'\n')));
  }
  if (expectedRows >= 0 && result.Records >= 0 && result.Records != expectedRows)
    throw EBulkInsertError(QStringLiteral("LOAD DATA read %1 rows of %2 (%3)")
                               .arg(result.Records)
                               .arg(expectedRows)
                               .arg(result.Info));
  return result;
}

// LoadData as one unit: a server that reads a local file skips a duplicate key or cuts a value
// with a warning only and goes on, so the rows it did take are taken back when the load fails
// (in a transaction of its own, or under a savepoint of the caller's). A table that cannot roll
// back keeps them, which the error then says.
TZMySQLLoadResult RunLoadData(TMyConnection* connection, const QStringList& columns, const QString& tableName,
                              const QString& fileName, const QString& encoding, quint8 duplicateMode,
                              QIODevice* source, qint64 expectedRows = -1) {
  static const QString savepoint = QStringLiteral("DB2PCP_LOAD_DATA");
  const bool ownTransaction = !connection->InTransaction();
  if (ownTransaction)
    connection->StartTransaction();
  else
    connection->ExecSQL(QStringLiteral("SAVEPOINT ") + savepoint);
  TZMySQLLoadResult result;
  try {
    result =
        LoadData(connection, columns, tableName, fileName, encoding, duplicateMode, source, expectedRows);
  } catch (const Exception& error) {
    bool kept = false;
    try {
      if (ownTransaction)
        connection->Rollback();
      else
        connection->ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
      // The server warns of a table it could not roll back.
      IZMySQLConnection* driver = connection->GetMySQLConnection();
      kept = driver && driver->GetWarningCount() > 0;
    } catch (const Exception&) {
      kept = true;
    }
    if (!kept) throw;
    throw EBulkInsertError(
        error.Message() +
        QStringLiteral("\nThe rows LOAD DATA took stay in table %1: it cannot roll them back.")
            .arg(tableName));
  }
  if (ownTransaction)
    connection->Commit();
  else
    connection->ExecSQL(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
  return result;
}

void AppendEscaped(QByteArray& line, const QByteArray& bytes) {
  line += '"';
  for (const char c : bytes) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '"': line += "\\\""; break;
      case '\0': line += "\\0"; break;
      case '\r': line += "\\r"; break;
      case '\n': line += "\\n"; break;
      default: line += c;
    }
  }
  line += '"';
}

// The shortest text that reads back as the same number of the value's own width.
QByteArray FloatText(double value, bool single) {
  if (std::isnan(value) || std::isinf(value))
    throw EBulkInsertError(QStringLiteral("MySQL cannot store the floating-point value %1").arg(value));
  char buffer[64];
  const std::to_chars_result end =
      single ? std::to_chars(buffer, buffer + sizeof buffer, float(value)) : std::to_chars(buffer, buffer + sizeof buffer, value);
  return QByteArray(buffer, int(end.ptr - buffer));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TMyBulkInsertCommandGenerator::TMyBulkInsertCommandGenerator(const QStringList& columns, const QString& tableName,
                                                             const QString& fileName, const QString& encoding,
                                                             bool useCharacterSetClause, quint8 duplicateMode)
    : TBulkInsertCommandGenerator(columns, tableName, fileName, encoding),
      FUseCharacterSetClause(useCharacterSetClause),
      FDuplicateMode(duplicateMode) {
  if (!encoding.isEmpty() && !IsPlainName(encoding))
    throw EBulkInsertError(QStringLiteral("\"%1\" is not a character set name").arg(encoding));
}

void TMyBulkInsertCommandGenerator::BuildCommand(QString& text) {
  const QString duplicate = FDuplicateMode == mbdReplace  ? QStringLiteral("REPLACE ")
                            : FDuplicateMode == mbdIgnore ? QStringLiteral("IGNORE ")
                                                          : QString();
  QString fileName = GetFileName();
  fileName.replace(u'\'', QStringLiteral("''"));
  text = QStringLiteral("LOAD DATA LOCAL INFILE '%1'\r\n  %2INTO TABLE %3").arg(fileName, duplicate, GetTableName());
  if (FUseCharacterSetClause && !GetEncoding().isEmpty())
    AddIndentedLine(text, QStringLiteral("CHARACTER SET %1").arg(GetEncoding()));
  AddIndentedLine(text, ClauseGroup(QStringLiteral("FIELDS"),
                                    {QStringLiteral("TERMINATED BY ';'"), QStringLiteral("ENCLOSED BY '\"'")}));
  AddIndentedLine(text, ClauseGroup(QStringLiteral("LINES"), {QStringLiteral("TERMINATED BY '\\r\\n'")}));
  const QString columns = QStringLiteral("(\r\n") + IndentLines(GetColumns().join(QStringLiteral(",\r\n")), 2) +
                          QStringLiteral("\r\n)");
  text += QStringLiteral("\r\n") + IndentLines(columns, 2);
}

// ---------------------------------------------------------------------------------------------------

TMyExecuteBulkInsertCommandStrategy::TMyExecuteBulkInsertCommandStrategy(TEngConnection* connection)
    : TExecuteBulkInsertCommandStrategy(connection) {}

void TMyExecuteBulkInsertCommandStrategy::Execute(const QStringList& columns, const QString& tableName,
                                                  const QString& characterSet, const QString& dataFileName) {
  TMyConnection* connection = AsMyConnection(GetConnection());
  QString fileName = dataFileName;
  fileName.replace(u'\\', u'/');
  QFile file(dataFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EBulkInsertError(QStringLiteral("Cannot open the data file \"%1\": %2").arg(dataFileName, file.errorString()));
  RunLoadData(connection, columns, tableName, fileName, characterSet, FReplace ? mbdReplace : mbdNone, &file);
}

// ---------------------------------------------------------------------------------------------------

qint64 MySQLMessageRow(const QString& message) {
  static const QRegularExpression row(QStringLiteral("\\bat row (\\d+)"));
  const QRegularExpressionMatch match = row.match(message);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

TMyBulkRowInserter::TMyBulkRowInserter(TMyConnection* connection, qint64 batchBytes)
    : TBatchedBulkRowInserter(batchBytes), FConnection(connection) {}

QTimeZone MySQLSessionTimeZone(const QString& timeZone, const QString& systemTimeZone) {
  QString name = timeZone.trimmed();
  if (name.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0) {
    // The server's own zone is mostly named by an abbreviation of its C library ("CET", "EST"),
    // which does not say when summer time applies: only UTC and full zone names are taken.
    name = systemTimeZone.trimmed();
    if (name.compare(QLatin1String("UTC"), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String("GMT"), Qt::CaseInsensitive) != 0 && !name.contains(u'/'))
      return QTimeZone();
  }
  static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,2}):(\\d{2})$"));
  if (const QRegularExpressionMatch match = offset.match(name); match.hasMatch()) {
    const int seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
    return QTimeZone(match.captured(1) == u"-" ? -seconds : seconds);
  }
  if (name.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("GMT"), Qt::CaseInsensitive) == 0)
    return QTimeZone::utc();
  return QTimeZone(name.toUtf8());
}

void TMyBulkRowInserter::Open(const QString& tableSQLName, const QStringList& columns) {
  DriverOf(FConnection);
  FSessionZone = MySQLSessionTimeZone(FConnection->GetVariable(QStringLiteral("time_zone")),
                                      FConnection->GetVariable(QStringLiteral("system_time_zone")));
  FTable = tableSQLName;
  FColumns.clear();
  for (QString name : columns) FColumns << u'`' + name.replace(u'`', QStringLiteral("``")) + u'`';
  Start(int(columns.size()));
}

void TMyBulkRowInserter::AppendField(QByteArray& line, const QVariant& value) {
  if (value.isNull()) {
    line += "\\N";
    return;
  }
  switch (value.typeId()) {
    case QMetaType::QByteArray:
      AppendEscaped(line, value.toByteArray());
      return;
    case QMetaType::Bool:
      line += value.toBool() ? "\"1\"" : "\"0\"";
      return;
    case QMetaType::Double:
      AppendEscaped(line, FloatText(value.toDouble(), false));
      return;
    case QMetaType::Float:
      AppendEscaped(line, FloatText(value.toDouble(), true));
      return;
    case QMetaType::QDate:
      AppendEscaped(line, value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
      return;
    case QMetaType::QTime:
      AppendEscaped(line, value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8());
      return;
    case QMetaType::QDateTime:
      // The session's time zone reads the wall-clock time.
      AppendEscaped(line, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8());
      return;
    default:
      AppendEscaped(line, BulkValueText(value));
  }
}

QVariant TMyBulkRowInserter::InSessionZone(const QDateTime& at) {
  if (FSessionZone.isValid()) return at.toTimeZone(FSessionZone);
  // A zone only the server knows converts there; the text holds digits and separators only.
  const QString utc = at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  std::unique_ptr<IZResultSet> rs =
      DriverOf(FConnection)
          ->ExecuteQuery(QStringLiteral("SELECT CONVERT_TZ('%1', '+00:00', @@SESSION.time_zone)").arg(utc));
  const bool found = rs->Next() && !rs->IsNull(0);
  const QString local = found ? rs->GetString(0) : QString();
  rs->Close();
  if (!found)
    throw EBulkInsertError(
        QStringLiteral("The date-time %1 cannot be converted to the session's time zone %2")
            .arg(at.toString(Qt::ISODateWithMs), FConnection->GetVariable(QStringLiteral("time_zone"))));
  return local;
}

void TMyBulkRowInserter::AppendRow(QByteArray& batch, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) {
    if (i > 0) batch += ';';
    const QVariant& value = values[i];
    // The server reads a date-time as the session's wall-clock time: one of a given zone or offset
    // goes as the same instant's time there. A local one is a wall-clock time already.
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().timeSpec() != Qt::LocalTime)
      AppendField(batch, InSessionZone(value.toDateTime()));
    else
      AppendField(batch, value);
  }
  batch += "\r\n";
}

void TMyBulkRowInserter::LoadBatch(QByteArray& batch, qint64 rows) {
  QBuffer source(&batch);
  source.open(QIODevice::ReadOnly);
  // The name only tells the server which file to ask for; the driver answers that request alone
  // with the batch.
  RunLoadData(FConnection, FColumns, FTable, QStringLiteral("db2pcp-bulk-rows.dat"),
              QStringLiteral("utf8mb4"), mbdNone, &source, rows);
}

qint64 TMyBulkRowInserter::FailedRowOf(const QString& message) const {
  return MySQLMessageRow(message);
}
