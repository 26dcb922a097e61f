// The ODBC source of the import: a table or a query of a data source, read forward through the
// import's ODBC connection.

#include "uAdoDBEx.h"
#include "uImport3Readers.h"

#include <QRegularExpression>

// The connection is not owned and may be null here, as CreateImporter passes none; it has to be
// set before a source is opened or its tables are listed.
TQImport3ODBC::TQImport3ODBC(TADOConnectionWrapper* connection) : FConnection(connection) {}

TQImport3ODBC::~TQImport3ODBC() = default;

namespace {

struct TListedTable {
  QString Schema;
  QString Name;
  // The text the table list shows: "schema.name", or the name where the source has no schemas.
  QString Listed() const { return Schema.isEmpty() ? Name : Schema + u'.' + Name; }
};

std::vector<TListedTable> ListTables(TADOConnectionWrapper* connection) {
  std::unique_ptr<TODBCStatement> tables = connection->OpenSchema(TODBCCatalogFunction::Tables, {});
  // SQLTables: TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE, REMARKS.
  std::vector<TListedTable> result;
  TDataRecord row;
  while (tables->Fetch(row)) {
    // A row too short to hold a type gets an empty one and is skipped, which also keeps row[1] and
    // row[2] within the row.
    const QString type = row.size() > 3 ? row[3].toString().toUpper() : QString();
    if (type != u"TABLE" && type != u"VIEW") continue;
    result.push_back({row[1].toString(), row[2].toString()});
  }
  return result;
}

}  // namespace

// Turns TableName into the statement to run. A query passes through with only its outer blanks
// trimmed, a name found in the catalog is built from its catalog parts, and anything else is
// parsed as typed. The catalog comes first because a listed name may itself hold dots.
QString TQImport3ODBC::SelectText() const {
  const QString source = TableName.trimmed();
  if (source.isEmpty()) throw Exception(QStringLiteral("The ODBC import needs a table or a query"));
  // The white space is required, so a table called SELECTION is not taken for a query.
  static const QRegularExpression kQuery(QStringLiteral("^(SELECT|WITH)\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
  if (kQuery.match(source).hasMatch()) return source;
  // ODBC drivers report a blank where identifiers cannot be quoted; names then go in as they are.
  const bool quoted = !FirstQuoteChar.isNull() && FirstQuoteChar != u' ' && !LastQuoteChar.isNull();
  // A closing quote inside a name is doubled.
  const auto quote = [&](const QString& part) {
    if (!quoted) return part;
    // With [ and ] as quotes, a]b becomes [a]]b].
    return FirstQuoteChar + QString(part).replace(LastQuoteChar, QString(2, LastQuoteChar)) + LastQuoteChar;
  };
  // A table of the source's list: its schema and name as the catalog gives them, whatever dots the
  // name itself holds.
  QStringList parts;
  if (FConnection && FConnection->IsOpen()) {
    for (const TListedTable& table : ListTables(FConnection)) {
      if (table.Listed() != source) continue;
      // Schema a with table b.c and schema a.b with table c both list as "a.b.c"; picking one
      // could import the wrong table.
      if (!parts.isEmpty())
        throw Exception(
            QStringLiteral("\"%1\" names more than one table of the data source: quote its schema and name")
                .arg(source));
      if (!table.Schema.isEmpty()) parts << quote(table.Schema);
      parts << quote(table.Name);
    }
  }
  if (parts.isEmpty()) {
    // A name typed by the user: its parts split at the dots outside quotes; a part already quoted
    // stands as it was typed.
    const auto malformed = [&] {
      return Exception(QStringLiteral("\"%1\" is not a table name of the data source: a quoted part is not "
                                      "closed or is followed by more than a dot")
                           .arg(source));
    };
    QString part;
    bool partQuoted = false;
    // Runs one step past the end so that the last part is closed by the same branch as the others.
    // With double quotes, sales."my.table" becomes "sales"."my.table".
    for (qsizetype i = 0; i <= source.size(); ++i) {
      if (i == source.size() || source[i] == u'.') {
        parts << (partQuoted ? part : quote(part));
        part.clear();
        partQuoted = false;
        continue;
      }
      if (partQuoted) throw malformed();
      if (quoted && part.isEmpty() && source[i] == FirstQuoteChar) {
        qsizetype close = i + 1;
        for (; close < source.size(); ++close) {
          if (source[close] != LastQuoteChar) continue;
          // A doubled closing quote is part of the name; both characters are stepped over.
          if (close + 1 < source.size() && source[close + 1] == LastQuoteChar) {
            ++close;
            continue;
          }
          break;
        }
        if (close >= source.size()) throw malformed();
        part = source.mid(i, close - i + 1);
        partQuoted = true;
        // Leaves i on the closing quote; the next character must then be a dot or the end.
        i = close;
        continue;
      }
      part += source[i];
    }
  }
  return QStringLiteral("SELECT * FROM ") + parts.join(u'.');
}

// The texts can serve as TableName: SelectText looks them up in the same listing.
QStringList TQImport3ODBC::GetTableNames() {
  VG_ASSERT(FConnection, "uImport3Odbc: the ODBC import needs its connection");
  QStringList names;
  for (const TListedTable& table : ListTables(FConnection)) names << table.Listed();
  return names;
}

void TQImport3ODBC::OpenSource() {
  VG_ASSERT(FConnection, "uImport3Odbc: the ODBC import needs its connection");
  FStatement = FConnection->CreateQuery();
  FStatement->Execute(SelectText());
  if (!FStatement->HasResultSet())
    throw Exception(QStringLiteral("\"%1\" gives no rows to import").arg(TableName));
  FColumns.clear();
  FColumnNames.clear();
  FTypes.clear();
  for (int i = 0; i < FStatement->ColumnCount(); ++i) {
    const TODBCColumn& column = FStatement->Columns()[size_t(i)];
    FColumnNames << column.Name;
    FTypes.push_back(column.DataType);
    // With two columns of the same name the key reads the first; both stay in FColumnNames.
    if (!FColumns.contains(column.Name)) FColumns.insert(column.Name, i);
  }
  FRecord = 0;
}

void TQImport3ODBC::CloseSource() {
  FStatement.reset();
  FValues.clear();
}

bool TQImport3ODBC::ReadRecord(qint64& lineNumber) {
  if (!FStatement->Fetch(FValues)) return false;
  ++FRecord;
  lineNumber = 0;  // a data source has no lines
  return true;
}

namespace {

// An exact match goes first, so that columns "Id" and "ID" stay distinct. An unknown key raises
// instead of reading as NULL, and since Execute reads values outside the per-row error handling of
// ImportRow, it ends the run.
int ColumnIndex(const QHash<QString, int>& columns, const QStringList& names, const QString& key,
                const QString& source) {
  const auto it = columns.constFind(key);
  if (it != columns.constEnd()) return *it;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(key, Qt::CaseInsensitive) == 0) return i;
  throw Exception(QStringLiteral("\"%1\" has no column \"%2\"").arg(source, key));
}

}  // namespace

QString TQImport3ODBC::ValueOf(const QString& key, bool& missing) const {
  const QVariant& value = FValues.at(size_t(ColumnIndex(FColumns, FColumnNames, key, TableName)));
  missing = value.isNull();
  if (missing) return QString();
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
      return ImportNumberText(value.toDouble());
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::QByteArray:
      // Bytes get no text here; missing stays false, so Execute goes on to fetch them through
      // BinaryValueOf.
      return QString();
    default:
      // Integers, exact decimals and times and time stamps (every fraction digit) as their text.
      return value.toString();
  }
}

bool TQImport3ODBC::BinaryValueOf(const QString& key, QByteArray& bytes) const {
  const QVariant& value = FValues.at(size_t(ColumnIndex(FColumns, FColumnNames, key, TableName)));
  if (value.typeId() != QMetaType::QByteArray) return false;
  bytes = value.toByteArray();
  return true;
}

// Runs the statement but fetches no row: the names come from the description of the result set.
bool TQImport3ODBC::GetColumnNames(QStringList& entries, bool) {
  entries.clear();
  const TSourceScope source(this);
  entries = FColumnNames;
  return !entries.isEmpty();
}
