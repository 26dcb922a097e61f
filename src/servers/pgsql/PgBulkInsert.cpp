/*
 * Sends rows to a PostgreSQL table through COPY ... FROM STDIN, by two paths that both end in
 * TPgConnection::ExecuteCopy. One streams a ready CSV file as it is: the generator supplies the
 * command text, and the client encoding is switched around the copy where needed. The other builds
 * COPY's text format in memory: Open must come first, as it composes the statement that LoadBatch
 * sends with each batch, AppendRow turns values into one escaped line, and FailedRowOf reads the
 * failing line out of a server error.
 */
#include "PgBulkInsert.h"

#include "uPgSQLConnection.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

constexpr int cCopyChunkSize = 64 * 1024;

// A null connection fails the cast as well and ends in the same exception, so the caller never
// gets a null pointer back.
TPgConnection* AsPgConnection(TEngConnection* connection) {
  auto* pg = dynamic_cast<TPgConnection*>(connection);
  if (!pg) throw EBulkInsertError(QStringLiteral("COPY needs a PostgreSQL connection"));
  return pg;
}

// In COPY's text format a tab ends a field, a newline ends a row and a backslash starts an escape,
// so each is written as two characters. A text value \N thus goes out as \\N and is read as text,
// not as NULL.
void AppendEscapedText(QByteArray& line, const QByteArray& bytes) {
  for (const char c : bytes) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      default: line += c;
    }
  }
}

// The shortest text that reads back as the same number of the value's own width.
QByteArray FloatText(double value, bool single) {
  // NaN and the infinities are spelled the way PostgreSQL writes them; to_chars would give nan and
  // inf.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Narrowing to float first matters: the float 0.1 taken as a double would print as
  // 0.10000000149011612, but as a float it prints as 0.1.
  const std::to_chars_result end =
      single ? std::to_chars(buffer, buffer + sizeof buffer, float(value)) : std::to_chars(buffer, buffer + sizeof buffer, value);
  return QByteArray(buffer, int(end.ptr - buffer));
}

}  // namespace

void TPgBulkInsertCommandGenerator::BuildCommand(QString& text) {
  const QString columns = GetColumns().join(QStringLiteral(",\r\n"));
  QString source = GetFileName();
  if (source.compare(QLatin1String("STDIN"), Qt::CaseInsensitive) != 0) {
    // With the backslashes gone, doubling the quotes is all the literal needs, whatever the
    // server's string settings: C:\data\it's.csv becomes 'C:/data/it''s.csv'.
    source.replace(u'\\', u'/');
    source = u'\'' + source.replace(u'\'', QStringLiteral("''")) + u'\'';
  }
  text = QStringLiteral("COPY %1 (%2)  FROM %3  DELIMITER ';'  NULL AS  ''  CSV;").arg(GetTableName(), columns, source);
}

// ---------------------------------------------------------------------------------------------------

TPgExecuteBulkInsertCommandStrategy::TPgExecuteBulkInsertCommandStrategy(TEngConnection* connection)
    : TExecuteBulkInsertCommandStrategy(connection) {}

void TPgExecuteBulkInsertCommandStrategy::Execute(const QStringList& columns, const QString& tableName,
                                                  const QString& characterSet, const QString& dataFileName) {
  // Connection and file are both checked before the encoding is touched, so a failure up to the
  // file's opening leaves nothing to set back.
  TPgConnection* connection = AsPgConnection(GetConnection());
  TPgBulkInsertCommandGenerator generator(columns, tableName, QStringLiteral("STDIN"), characterSet);
  QFile file(dataFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EBulkInsertError(QStringLiteral("Cannot open the data file \"%1\": %2").arg(dataFileName, file.errorString()));
  QString previous;
  connection->GetClientCharset(previous);
  bool switched = false;
  // The command text names no encoding, so the server reads the file's bytes by the client
  // encoding. An empty character set keeps the current one, and utf8 against UTF8 counts as equal.
  if (!characterSet.isEmpty() && characterSet.compare(previous, Qt::CaseInsensitive) != 0) {
    connection->SetClientCharset(characterSet);
    switched = true;
  }
  try {
    connection->ExecuteCopy(generator.GetCommand(), &file, cCopyChunkSize);
  } catch (...) {
    if (switched) {
      try {
        connection->SetClientCharset(previous);
      } catch (...) {
        // The copy's own error is the one to report.
      }
    }
    throw;
  }
  // Outside the try block, so an error while setting the encoding back after a completed copy
  // reaches the caller instead of being swallowed.
  if (switched) connection->SetClientCharset(previous);
}

// ---------------------------------------------------------------------------------------------------

qint64 PgCopyMessageLine(const QString& message) {
  static const QRegularExpression line(QStringLiteral("\\bCOPY [^\\n]*, line (\\d+)"));
  const QRegularExpressionMatch match = line.match(message);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

TPgBulkRowInserter::TPgBulkRowInserter(TPgConnection* connection, qint64 batchBytes)
    : TBatchedBulkRowInserter(batchBytes), FConnection(connection) {}

void TPgBulkRowInserter::Open(const QString& tableSQLName, const QStringList& columns) {
  if (!FConnection->GetConnected() || !FConnection->GetPgConnection())
    throw EBulkInsertRowError(QStringLiteral("COPY needs a direct connection to the server"), 0, 0);
  QStringList quoted;
  for (const QString& name : columns) quoted << QuotePgIdentifier(name);
  // The table name goes in as it stands, so the caller passes it already quoted; only the columns
  // are quoted here.
  FStatement = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(tableSQLName, quoted.join(QStringLiteral(", ")));
  Start(int(columns.size()));
}

void TPgBulkRowInserter::AppendField(QByteArray& line, const QVariant& value) {
  if (value.isNull()) {
    line += "\\N";
    return;
  }
  switch (value.typeId()) {
    case QMetaType::QByteArray:
      // bytea's hex input form; its backslash doubled by the text format.
      line += "\\\\x";
      line += value.toByteArray().toHex();
      return;
    case QMetaType::Bool:
      line += value.toBool() ? 't' : 'f';
      return;
    case QMetaType::Double:
      line += FloatText(value.toDouble(), false);
      return;
    case QMetaType::Float:
      line += FloatText(value.toDouble(), true);
      return;
    case QMetaType::QDate:
      line += value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
      return;
    case QMetaType::QTime:
      line += value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
      return;
    case QMetaType::QDateTime: {
      // Every date-time goes with its offset, a local one with the client's: a timestamptz column
      // takes the instant (the session's zone does not read it again), a timestamp column the
      // wall-clock time (the server drops the offset there).
      const QDateTime at = value.toDateTime();
      line += at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
      const int offset = at.offsetFromUtc();
      // The sign is written apart, so the parts are taken from the magnitude: -12600 seconds gives
      // 3 hours and 30 minutes, written as -03:30.
      const int magnitude = std::abs(offset);
      line += QStringLiteral("%1%2:%3")
                  .arg(QChar(offset < 0 ? u'-' : u'+'))
                  .arg(magnitude / 3600, 2, 10, QLatin1Char('0'))
                  .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'))
                  .toLatin1();
      // Historic local mean times are offsets of whole seconds.
      if (magnitude % 60 != 0)
        line += QStringLiteral(":%1").arg(magnitude % 60, 2, 10, QLatin1Char('0')).toLatin1();
      return;
    }
    default:
      AppendEscapedText(line, BulkValueText(value));
  }
}

void TPgBulkRowInserter::AppendRow(QByteArray& batch, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) {
    if (i > 0) batch += '\t';
    AppendField(batch, values[i]);
  }
  batch += '\n';
}

void TPgBulkRowInserter::LoadBatch(QByteArray& batch, qint64) {
  QBuffer source(&batch);
  source.open(QIODevice::ReadOnly);
  FConnection->ExecuteCopy(FStatement, &source, cCopyChunkSize);
}

// AppendRow writes one line per row, with line breaks inside values escaped, and each batch is a
// COPY of its own. The line number is therefore the row's position in the failed batch, counted
// from 1; 0 means the message names no line.
qint64 TPgBulkRowInserter::FailedRowOf(const QString& message) const {
  return PgCopyMessageLine(message);
}
