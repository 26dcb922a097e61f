/*
 * Writes the row sets of compared pairs to files through the export engine, or to tables through a
 * PostgreSQL or SQLite connection. ExportAll resets the run and walks the items, ExportItem picks
 * the wanted sets that have rows, and ExportSet opens a forward pass, chooses the columns and
 * hands over to the file or the database branch. The branches share the current item, set and
 * total for progress reports, and a cancel flag that the progress callback can set. The database
 * writer lives for the whole run, which keeps its table names unique across pairs.
 */
#include "uComparisonResultExporter.h"

#include "DBACoreHost.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uDataComparisonPair.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uExport4Engine.h"
#include "uFieldTypeKinds.h"
#include "uFileUtils.h"
#include "uPairToDifferencesStorageMap.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The array order is the export order, but ProgressIndex follows another one: identical is third
// here and reports 3, modified is last and reports 2. Flag is the bit tested against Sets, so the
// default 7 (1 + 2 + 4) leaves out identical, whose bit is 8.
const TComparisonResultSet kComparisonResultSets[4] = {
    {dskSourceOnly, 1, 0, "source_only"},
    {dskTargetOnly, 2, 1, "target_only"},
    {dskIdentical, 8, 3, "identical"},
    {dskDifferent, 4, 2, "modified"},
};

// The list is built on the first call and then kept, so the returned reference stays valid for
// later callers.
const QStringList& ComparisonResultEncodingNames() {
  static const QStringList names = [] {
    QStringList result;
    FillEncodingNames(&result);
    return result;
  }();
  return names;
}

QString PlainPairBaseName(const QString& qualifiedName) {
  // Split at the dots outside identifier quotes ("..", [..], `..`), drop the quotes.
  QStringList parts;
  QString part;
  // Holds the closing quote being waited for, and is null outside quotes. For "a.b".[c]]d] the
  // first dot is quoted and kept, the second splits, and the doubled bracket gives one, so the
  // result is a.b_c]d.
  QChar close;
  for (qsizetype i = 0; i < qualifiedName.size(); ++i) {
    const QChar c = qualifiedName[i];
    if (!close.isNull()) {
      if (c == close) {
        // A doubled closing quote stands for itself.
        if (i + 1 < qualifiedName.size() && qualifiedName[i + 1] == close) {
          part += c;
          ++i;
        } else {
          close = QChar();
        }
      } else {
        part += c;
      }
    } else if (c == u'"' || c == u'`') {
      close = c;
    } else if (c == u'[') {
      close = u']';
    } else if (c == u'.') {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  // Empty parts would leave doubled underscores: DB..T becomes DB_T. A name with nothing but dots
  // gives an empty result, which the callers have to expect. Different names can also meet here,
  // as A.B and A_B do, so uniqueness is settled later, per run.
  parts.removeAll(QString());
  return parts.join(u'_');
}

// ---------------------------------------------------------------------------------------------------
// TPairExportItem

TPairExportItem::TPairExportItem(TDataComparisonPair* pair) : FPair(pair) {
  // Set first, because the file name below is derived from it. The pair is used at once and must
  // not be null.
  TableName = PlainPairBaseName(pair->GetTargetName());
  // No path separator or other character a file name cannot hold.
  FileName = QFileInfo(ExportFileNameInFolder(QString(), TableName, QString())).fileName();
}

QString TPairExportItem::GetName() const {
  return FPair->GetTargetName();
}

// ---------------------------------------------------------------------------------------------------
// The database of a database export

namespace {

bool IsBcd(TFieldType type) {
  return type == ftBCD || type == ftFMTBcd;
}

bool IsDateTimeKind(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsIntegerKind(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

// Picks the PostgreSQL column type for a field. BoundValue must deliver a value that fits the type
// chosen here, so a change to one of them needs a look at the other.
QString PgColumnType(TFieldType type) {
  if (IsBinaryFieldType(type)) return QStringLiteral("bytea");
  switch (type) {
    case ftSmallint:
      return QStringLiteral("smallint");
    case ftInteger:
    // An unsigned word reaches 65535, past the 32767 that smallint can hold.
    case ftWord:
    case ftAutoInc:
      return QStringLiteral("integer");
    case ftLargeint:
      return QStringLiteral("bigint");
    case ftBoolean:
      return QStringLiteral("boolean");
    case ftFloat:
    case ftCurrency:
      return QStringLiteral("double precision");
    case ftBCD:
    case ftFMTBcd:
      // Without precision and scale: every digit of the value is kept.
      return QStringLiteral("numeric");
    case ftDate:
      return QStringLiteral("date");
    case ftTime:
      return QStringLiteral("time");
    case ftDateTime:
    case ftTimeStamp:
      return QStringLiteral("timestamp");
    default:
      // Text of any length: no value is cut to a declared size.
      return QStringLiteral("text");
  }
}

// The fraction digits of a date-time text past the sixth that are not zero: PostgreSQL keeps
// microseconds and would round them away.
bool HasSubMicroseconds(const QString& text) {
  static const QRegularExpression fraction(QStringLiteral("[.,](\\d+)"));
  const QRegularExpressionMatch match = fraction.match(text);
  if (!match.hasMatch()) return false;
  const QString digits = match.captured(1);
  // For ".1234567" the digit at index 6 is 7, so the answer is true. For ".123456000" only zeros
  // follow the sixth digit and nothing would be lost; with six digits or fewer the loop does not
  // run.
  for (qsizetype i = 6; i < digits.size(); ++i)
    if (digits[i] != u'0') return true;
  return false;
}

}  // namespace

// One open database for a run: it settles the dialect, hands out table names and writes each table
// in a transaction of its own. It works either on the caller's connection, which it does not own,
// or on a SQLite connection that it opens itself.
class TComparisonResultExporter::TDatabaseWriter {
 public:
  // Opens the file or takes the connection.
  TDatabaseWriter(TEngConnection* connection, const QString& fileName) {
    if (connection) {
      FConnection = connection;
      // A connection of any other class leaves the protocol empty and so ends in the exception
      // below.
      auto* zeos = dynamic_cast<TZeosConnection*>(connection);
      const QString protocol = zeos ? zeos->GetProtocolName().toLower() : QString();
      if (protocol.startsWith(u"sqlite"))
        FPostgreSQL = false;
      else if (protocol.startsWith(u"postgresql") || protocol.startsWith(u"pg"))
        FPostgreSQL = true;
      else
        throw Exception(
            QStringLiteral(
                "Comparison results can be exported into a PostgreSQL or SQLite database only (the "
                "connection is \"%1\")")
                .arg(protocol));
      QString database;
      connection->GetDatabase(database);
      FDatabaseName = database;
      // A connection opened here stays open after the run, since the destructor lets go of the
      // writer's own connection only.
      if (!connection->GetConnected()) connection->Connect();
      return;
    }
    if (fileName.trimmed().isEmpty()) throw Exception(QStringLiteral("No database file name is given"));
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Tested before anything touches the disk, so a refused name creates no file.
    if (suffix == u"mdb" || suffix == u"accdb")
      throw Exception(
          QStringLiteral("Microsoft Access databases cannot be written on this platform (\"%1\"); "
                         "choose a SQLite database file instead, for example Differences.sqlite")
              .arg(QDir::toNativeSeparators(fileName)));
    FDatabaseName = QDir::toNativeSeparators(fileName);
    try {
      // An existing database is opened as it is and keeps its tables. Only a file created here is
      // remembered, because only that one may be removed again.
      if (!QFileInfo::exists(fileName)) {
        CreateSQLiteDatabase(fileName, QString(), QString());
        FCreatedFile = fileName;
      }
      FOwnConnection = MakeOwned<TZeosConnection>();
      FOwnConnection->SetProtocol(QStringLiteral("sqlite-3"));
      FOwnConnection->SetDatabase(fileName);
      FOwnConnection->Connect();
    } catch (const Exception& e) {
      throw Exception(QStringLiteral("Cannot open the database \"%1\": %2").arg(FDatabaseName, e.Message()));
    }
    FConnection = FOwnConnection.get();
  }

  ~TDatabaseWriter() {
    // The connection has to go before the file is removed, or the file would be deleted while
    // still open.
    FOwnConnection.reset();
    // A file this run made and wrote no table into is not left behind.
    if (!FCreatedFile.isEmpty() && !FWroteTable) QFile::remove(FCreatedFile);
  }

  // Doubles the quotes inside the name, so a"b becomes "a""b", a form that both PostgreSQL and
  // SQLite read as one identifier.
  QString Quote(const QString& name) const {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
  }

  // The table name for the base, within the server's identifier length and not used before in
  // this run (compared without regard to case, as SQLite does).
  QString UniqueTableName(const QString& base) {
    // PostgreSQL cuts identifiers to 63 bytes by itself, which could make two long names equal.
    // Cutting them here lets the check for used names see the final form.
    const int maxBytes = FPostgreSQL ? 63 : 255;
    QString name = base.isEmpty() ? QStringLiteral("_") : base;
    for (int n = 1;; ++n) {
      const QString tail = n == 1 ? QString() : QStringLiteral("_%1").arg(n);
      // Each round starts again from the full name, so the tail always fits: an ASCII name of 63
      // characters loses two to make room for "_2". The length is taken in UTF-8 bytes, where one
      // accented letter can count as two.
      QString candidate = name;
      while ((candidate + tail).toUtf8().size() > maxBytes) candidate.chop(1);
      candidate += tail;
      if (!FUsedNames.contains(candidate.toLower())) {
        FUsedNames.insert(candidate.toLower());
        return candidate;
      }
    }
  }

  // Makes the table and fills it with the rows in one transaction. False when cancelled (nothing
  // is kept). The callback reports each row and answers whether to go on.
  bool Write(const QString& table, TDataSet* rows, const QStringList& fieldNames, int maxRows,
             const std::function<bool(int)>& rowWritten) {
    // These lists grow in step: field i, its column, its quoted name and its marker share one
    // index, and the binding loop relies on that.
    std::vector<TField*> fields;
    QStringList columns, quotedNames, markers;
    for (const QString& name : fieldNames) {
      TField* field = rows->FieldByName(name);
      fields.push_back(field);
      const QString type = FPostgreSQL ? PgColumnType(field->DataType())
                                       : DifferencesColumnType(field->DataType(), field->Size());
      quotedNames << Quote(name);
      columns << Quote(name) + u' ' + type;
      // The size is read before the marker is added, so numbering starts at :p0 and matches the
      // parameters p0, p1 and so on created below.
      markers << QStringLiteral(":p%1").arg(markers.size());
    }
    const QString create =
        QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(table), columns.join(QStringLiteral(", ")));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Quote(table), quotedNames.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    // Lives outside the try block so that the handler can name the row; 0 there means that the
    // failure came before any row.
    int row = 0;
    try {
      FConnection->StartTransaction();
      // Creating the table belongs to the transaction too. PostgreSQL and SQLite both undo it on
      // rollback, so a cancel or failure removes the table along with its rows.
      FConnection->ExecSQL(create);
      TParams params;
      for (int i = 0; i < int(fields.size()); ++i) params.CreateParam(QStringLiteral("p%1").arg(i), ptInput);
      if (!rows->GetUniDirectional()) rows->First();
      // A maxRows of 0 or less means no limit; with 2 the loop ends once row is 2.
      for (; !rows->Eof() && (maxRows <= 0 || row < maxRows); rows->Next()) {
        // Counted before binding, so an error in BoundValue or in the insert names the row at
        // fault, starting from 1.
        ++row;
        for (int i = 0; i < int(fields.size()); ++i)
          params.Items(i)->SetValue(BoundValue(fields[size_t(i)], row));
        FConnection->RunCursor(insert, &params);
        // Asked after the row is inserted. A refusal undoes the whole table and leaves FWroteTable
        // as it was, so a new file that got no other table is still removed.
        if (!rowWritten(row)) {
          FConnection->Rollback();
          return false;
        }
      }
      FConnection->Commit();
    } catch (const Exception& e) {
      // A failing rollback is swallowed here so that it cannot hide the first error, which is the
      // one reported.
      try {
        if (FConnection->InTransaction()) FConnection->Rollback();
      } catch (...) {
      }
      const QString where = row > 0 ? QStringLiteral(" (row %1)").arg(row) : QString();
      // All four texts go in through a single arg call, so a percent sign in a table name or
      // message is not taken for a placeholder.
      throw Exception(QStringLiteral("Cannot write the table %1 in the database \"%2\"%3: %4")
                          .arg(Quote(table), FDatabaseName, where, e.Message()));
    }
    FWroteTable = true;
    return true;
  }

 private:
  // Converts a field to the kind of value its column expects. The row number serves only the error
  // message.
  QVariant BoundValue(TField* field, int row) const {
    // Comes before the conversions, which would turn a null into 0, false or an empty text.
    if (field->IsNull()) return QVariant();
    const TFieldType type = field->DataType();
    const QVariant value = field->Value();
    if (IsBinaryFieldType(type)) return field->GetAsBytes();
    if (type == ftBoolean) return value.toBool();
    if (IsIntegerKind(type)) return value.toLongLong();
    if (type == ftFloat || type == ftCurrency) return value.toDouble();
    // Decimals travel as text, since a double would lose digits beyond about the sixteenth.
    if (IsBcd(type)) return value.toString();
    if (IsDateTimeKind(type)) {
      // A QDateTime holds milliseconds, so its text has three fraction digits. Values of another
      // kind keep their own text, and only those can fail the PostgreSQL check below; for SQLite
      // the text goes in uncut.
      const QString text = value.typeId() == QMetaType::QDateTime
                               ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                               : value.toString();
      if (FPostgreSQL && HasSubMicroseconds(text))
        throw Exception(QStringLiteral("The value %1 of the column \"%2\" in row %3 has more fraction digits "
                                       "than PostgreSQL keeps")
                            .arg(text, field->FieldName())
                            .arg(row));
      return text;
    }
    return value.toString();
  }

  // Points either to the caller's connection or to FOwnConnection, which stays empty in the first
  // case.
  TEngConnection* FConnection = nullptr;
  TOwned<TZeosConnection> FOwnConnection;
  bool FPostgreSQL = false;
  QString FDatabaseName;
  QString FCreatedFile;
  bool FWroteTable = false;
  // Lower-case forms of the names handed out in this run. Tables already in the database are not
  // in it.
  QSet<QString> FUsedNames;
};

// ---------------------------------------------------------------------------------------------------
// TComparisonResultExporter

TComparisonResultExporter::TComparisonResultExporter(TPairToDifferencesStorageMap* storageMap)
    : FExportEngine(std::make_unique<TExportEngine>()), FStorageMap(storageMap) {}

// Defined here because the unique pointers need the complete writer and engine types to destroy
// them.
TComparisonResultExporter::~TComparisonResultExporter() = default;

// The returned pointer stays valid as more pairs are added, because the vector moves only the
// owning pointers and not the items.
TPairExportItem* TComparisonResultExporter::AddPair(TDataComparisonPair* pair) {
  FItems.push_back(std::make_unique<TPairExportItem>(pair));
  return FItems.back().get();
}

// Opens the database when the first set with rows asks for it, so a run with nothing to export
// creates no file. An exception from the constructor leaves FDatabase empty and passes to the
// caller.
TComparisonResultExporter::TDatabaseWriter* TComparisonResultExporter::Database() {
  if (!FDatabase) FDatabase = std::make_unique<TDatabaseWriter>(FDatabaseConnection, DatabaseFileName);
  return FDatabase.get();
}

void TComparisonResultExporter::ExportAll(int exportType) {
  // Everything from an earlier run is cleared, so the same exporter can run again and gives out
  // the same names as before.
  FCancelled = false;
  FUsedFiles.clear();
  FWrittenFiles.clear();
  FWrittenTables.clear();
  FWarnings.clear();
  FDatabase.reset();
  // The database (its file made only when needed) is let go of after the run, on every path.
  struct TRelease {
    std::unique_ptr<TDatabaseWriter>& Ref;
    ~TRelease() { Ref.reset(); }
  } release{FDatabase};
  for (const auto& item : FItems) {
    if (FCancelled) break;
    if (!item->Excluded) ExportItem(item.get(), exportType);
  }
}

// A direct call keeps the used names, result lists and cancel flag of the last run: after a
// cancelled one, ExportSet returns at once until ExportAll clears the flag. A database opened this
// way stays open until the next ExportAll or the exporter's end.
void TComparisonResultExporter::ExportItem(TPairExportItem* item, int exportType) {
  FCurrentItem = item;
  TDifferencesStorage* storage = FStorageMap ? FStorageMap->GetStorage(item->GetPair()) : nullptr;
  // A pair that was not compared has nothing to export.
  if (!storage) return;
  for (const TComparisonResultSet& set : kComparisonResultSets) {
    FCurrentSet = set.ProgressIndex;
    if ((Sets & set.Flag) == 0) continue;
    TDataRepository* rows = storage->GetRows(set.Kind);
    // A set without rows leaves no file or table and reports no progress.
    if (rows->GetRecordCount() > 0) ExportSet(item, rows, exportType, QString::fromLatin1(set.Suffix));
  }
}

// With the default directory /data, the name out/v1.csv and the suffix modified, the path becomes
// /data/out/v1.csv, the base v1 and the extension csv, which gives /data/out/v1_modified.csv. A
// blank file name falls back to the pair's plain name.
QString TComparisonResultExporter::SetFileName(const TPairExportItem* item, const QString& suffix) const {
  QString path = item->FileName;
  if (path.trimmed().isEmpty())
    path = QFileInfo(ExportFileNameInFolder(QString(), PlainPairBaseName(item->GetPair()->GetTargetName()),
                                            QString()))
               .fileName();
  const QFileInfo info(QDir::isAbsolutePath(path) ? path : CombinePath(DefaultDirectory, path));
  // The suffix goes before the extension; the name part is made safe for the file system.
  const QString file = info.fileName();
  // Only the last dot counts, so a.b.csv has the base a.b. A leading dot belongs to the name,
  // which then has no extension.
  const qsizetype dot = file.lastIndexOf(u'.');
  const QString base = dot > 0 ? file.left(dot) : file;
  const QString extension = dot > 0 ? file.mid(dot + 1) : QString();
  return ExportFileNameInFolder(info.path(), base + u'_' + suffix, extension);
}

void TComparisonResultExporter::ExportSet(TPairExportItem* item, TDataRepository* rows, int exportType,
                                          const QString& suffix) {
  if (FCancelled) return;
  FCurrentTotal = rows->GetRecordCount();
  // The report at position 0 gives the callback a chance to cancel before the data is opened,
  // hence the second check of the flag.
  ReportProgress(FCurrentSet, item, FCurrentTotal, 0);
  if (FCancelled) return;
  // A forward pass that keeps one row in memory, whatever the size of the set; the views' dataset
  // is not moved.
  TDataSet* data = rows->OpenForwardDataSet();
  // Closes the forward pass on every way out, including an exception from either writer.
  struct TClose {
    TDataRepository* Rows;
    ~TClose() { Rows->CloseForwardDataSet(); }
  } close{rows};
  QStringList fields;
  for (int i = 0; i < data->FieldCount(); ++i) {
    const QString name = data->Fields(i)->FieldName();
    // The inclusion flag and the storage's own row keys are not part of the compared data.
    if (name.compare(sIncludedColumnName, Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("RecId"), Qt::CaseInsensitive) == 0 ||
        name.compare(sInternalKeyColumnName, Qt::CaseInsensitive) == 0)
      continue;
    fields << name;
  }
  // A forward-only data set is read from where it stands, because it cannot be sent back to its
  // start.
  if (!data->GetUniDirectional()) data->First();
  if (exportType == int(TDataExportType::Access))
    ExportSetToDatabase(item, data, fields, suffix);
  else
    ExportSetToFile(item, data, fields, exportType, suffix);
}

void TComparisonResultExporter::ExportSetToFile(TPairExportItem* item, TDataSet* rows,
                                                const QStringList& fields, int exportType,
                                                const QString& suffix) {
  QString target = SetFileName(item, suffix);
  // Two pairs of one name, or a name typed twice, never write over each other.
  if (FUsedFiles.contains(target)) {
    const QFileInfo info(target);
    // A second ORDERS_modified.csv becomes ORDERS_modified_2.csv and a third ends in _3. Only
    // names used in this run are compared; files already on disk are not looked at here.
    const QString base = info.completeBaseName();
    for (int n = 2; FUsedFiles.contains(target); ++n)
      target = ExportFileNameInFolder(info.path(), QStringLiteral("%1_%2").arg(base).arg(n), info.suffix());
  }
  FUsedFiles.insert(target);
  TExportEngine* engine = FExportEngine.get();
  // One engine serves all sets, so the fields, table name and encoding have to be set anew each
  // time, or the previous set's values would apply.
  engine->FieldOptions()->Fields = fields;
  engine->MDBOptions()->TableName = item->TableName + u'_' + suffix;
  const int encoding = item->TextEncoding;
  // An index outside the encoding list falls back to UTF-8 rather than being cast to a value the
  // enumeration does not have.
  engine->Options()->TextFileEncoding =
      encoding >= 0 && encoding <= int(teMAC) ? TVGTextFileEncoding(encoding) : teUTF8;
  engine->OnExportedRecord = [this, item](TExportEngine*, int recordNumber) {
    ReportProgress(FCurrentSet, item, FCurrentTotal, recordNumber);
  };
  // The hook holds this item, so it is taken off after Execute; left in place, later use of the
  // engine would report progress for the wrong item.
  const auto unhook = [engine] { engine->OnExportedRecord = nullptr; };
  try {
    engine->Execute(exportType, rows, target);
  } catch (const Exception& e) {
    unhook();
    // The engine's message may not name the file (a value it cannot write, say).
    if (e.Message().contains(target) || e.Message().contains(QDir::toNativeSeparators(target))) throw;
    throw Exception(QStringLiteral("Cannot export to the file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(target), e.Message()));
  }
  unhook();
  // Warnings are collected even after a cancel, while the file is listed only when the set ran to
  // its end.
  FWarnings << engine->Warnings();
  if (!FCancelled) FWrittenFiles << target;
}

void TComparisonResultExporter::ExportSetToDatabase(TPairExportItem* item, TDataSet* rows,
                                                    const QStringList& fields, const QString& suffix) {
  // Needed before the name is chosen, because the length limit depends on the kind of database.
  TDatabaseWriter* database = Database();
  QString base = item->TableName.trimmed();
  if (base.isEmpty()) base = PlainPairBaseName(item->GetPair()->GetTargetName());
  const QString table = database->UniqueTableName(base + u'_' + suffix);
  // "Export only first n records" holds for tables as for files.
  const TExportOptions* options = FExportEngine->Options();
  // Write takes 0 as no limit, which is what every other export mode passes.
  const int maxRows = options->ExportMode == exmNumber ? qMax(0, options->ExportRecCount) : 0;
  // The callback may set the cancel flag during the report; the answer then makes Write roll the
  // table back.
  const bool written = database->Write(table, rows, fields, maxRows, [this, item](int row) {
    ReportProgress(FCurrentSet, item, FCurrentTotal, row);
    return !FCancelled;
  });
  if (written) FWrittenTables << table;
}

// Without a callback nothing is reported and nothing can cancel. The flag is passed by reference,
// so the callback sets it directly; it stops the loops of this class, and Abort passes the cancel
// on to the engine.
void TComparisonResultExporter::ReportProgress(int setIndex, TPairExportItem* item, int total, int position) {
  if (!OnProgress) return;
  OnProgress(setIndex, FCancelled, total, position, item);
  if (FCancelled) FExportEngine->Abort();
}
