/*
 * Runs table imports from files, data sources or the clipboard, and fills in-memory tables with a
 * limited number of source rows for viewing. RunImport picks how rows are written, gives the
 * writer its column definitions, then passes each source through the engine while logging and
 * adding up the results. It does not set the engine's column map itself; the clipboard operation
 * does so before calling it, after saving its text as a temporary tab-separated file. The two
 * viewing functions skip RunImport and drive the engine straight into a dataset. They all change
 * or read the state of the engine they use, such as its options and error list.
 */
#include "uImport3Utils.h"

#include "DBACoreHost.h"
#include "ExtractImp.h"
#include "StringProcs.h"
#include "uDataSet.h"
#include "uEnvironment.h"
#include "uFileUtils.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

// Serves two purposes in RunImport: the number of rows in each data file of a real bulk load, and
// the commit interval when a bulk import has to run as statements instead.
constexpr int kBulkBatchSize = 5000;

QString CountLine(const QString& label, qint64 count) {
  // The width of 19 is the length of "Imported row count:", so the shorter "Error count:" gets 7
  // spaces and both numbers start in the same log column.
  return label.leftJustified(19, u' ') + u' ' + QString::number(count);
}

bool HasWildcards(const QString& name) {
  return name.contains(u'*') || name.contains(u'?');
}

// The files a name or mask stands for, each with the mask's folder in front.
QStringList SourceFiles(const QString& fileNameOrMask) {
  // An empty name gives an empty list, not an error, and RunImport then returns a result with zero
  // counts.
  if (fileNameOrMask.isEmpty()) return {};
  const QFileInfo info(fileNameOrMask);
  // Only the last part of the path is tested for wildcards, so a * or ? in a folder name is taken
  // literally. A plain name must exist, while a mask that matches nothing just gives no files.
  if (!HasWildcards(info.fileName())) {
    if (!info.exists()) throw EFileError(QStringLiteral("File \"%1\" does not exist").arg(fileNameOrMask));
    return {fileNameOrMask};
  }
  const QDir folder = info.dir();
  // Sorting by name fixes the order in which the files are imported. Only the mask's own folder is
  // searched: /in/a*.csv can give /in/a1.csv and /in/a2.csv, but nothing from a folder below /in.
  const QStringList names =
      folder.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  QStringList files;
  for (const QString& name : names) files << folder.filePath(name);
  return files;
}

}  // namespace

std::unique_ptr<TLogger> CreateImportLogger(const TImportOptions* options) {
  // With logging off the caller still gets a logger object, so it can write entries without
  // testing for null.
  if (!options->Logging) return std::make_unique<TNullLogger>();
  QString fileName = options->EffectiveLogFileName;
  const QFileInfo info(fileName);
  // A bare name such as import.log is placed in the application folder, whatever the current
  // directory is. A name with a slash keeps its path, and its folder is created when missing;
  // failure to create it raises before any logger exists.
  if (!fileName.contains(u'/'))
    fileName = QDir(GetApplicationFolder()).filePath(fileName);
  else if (!info.dir().exists() && !QDir().mkpath(info.dir().path()))
    throw EFileError(QStringLiteral("Cannot create the folder of the log file \"%1\"").arg(fileName));
  return std::make_unique<TStreamLogger>(fileName, teUTF8, false);
}

void AddTargetColumnDefs(const TImportTargetColumns* targetColumns, TQImportRowExtractSource* rowSource,
                         QChar openQuote, QChar closeQuote) {
  VG_ASSERT(targetColumns && rowSource, "uImport3Utils: AddTargetColumnDefs needs columns and a row source");
  for (int i = 0; i < targetColumns->Count(); ++i) {
    const TImportTargetColumn* column = targetColumns->Item(i);
    // A target column with no source mapped to it gets no definition, so the row source does not
    // know it and no value is supplied for it.
    if (column->MapValue.isEmpty()) continue;
    // A quote inside the name is doubled, so no name can end the quoted identifier early.
    QString name = column->GetName();
    // Only the closing quote needs doubling: with brackets, a]b becomes [a]]b], and with double
    // quotes, a"b becomes "a""b". A dialect with null quote characters gets the name unchanged.
    if (!closeQuote.isNull()) name.replace(closeQuote, QString(closeQuote) + closeQuote);
    const QString quoted = (openQuote.isNull() ? QString() : QString(openQuote)) + name +
                           (closeQuote.isNull() ? QString() : QString(closeQuote));
    // The plain name and the quoted one are both passed on: the first identifies the column, the
    // second is the form for the SQL text.
    rowSource->AddImportColumn(column->GetName(), column->DataType, quoted, column->KeyColumn,
                               column->EmptyValuesAsNull, column->Scale);
  }
}

TImportRunResult RunImport(int strategyKind, TImportEngine* engine, TEngConnection* connection,
                           TLogger* logger, TExecuteBulkInsertCommandStrategy* loader,
                           TExtractImp* extractImp, const TImportTargetColumns* targetColumns,
                           const QString& tableName, int xmlDataLocation, int encoding,
                           const QString& password, const QString& dataSource, const QString& fileNameOrMask,
                           int importType) {
  VG_ASSERT(engine && extractImp && targetColumns,
            "uImport3Utils: RunImport needs an engine, a dialect and columns");
  if (!logger) logger = NullLogger();
  const TImportOptions* options = engine->GetOptions();
  // Updating needs both the option and a dialect that supports it; when either is missing, rows
  // are simply inserted.
  const bool upsert = extractImp->SupportsUpsert() && options->UpdateExisting == 1;

  std::unique_ptr<TCustomImportStrategy> strategy;
  std::unique_ptr<TGenerateTempFileNameStrategy> dataFileStrategy;
  std::unique_ptr<TSequenceBlobFileNameGeneratorStrategy> blobStrategy;
  QString blobFolder;
  // Declared after the objects it captures, this guard runs before their destructors, also when an
  // exception leaves the function. The strategy must go first because it holds plain pointers to
  // the file-name strategies, which would otherwise be destroyed before it. The BLOB folder is
  // deleted only after that, and only if one was created.
  const auto cleanup = qScopeGuard([&] {
    strategy.reset();
    if (!blobFolder.isEmpty()) QDir(blobFolder).removeRecursively();
  });
  // No server loader updates a row in place by the chosen key columns (COPY only inserts, LOAD
  // DATA's REPLACE deletes the row and inserts it again, losing the columns not imported), and
  // each load commits its batch where rollback on error keeps the run in one transaction: such
  // imports run as statements whatever the loader.
  const bool statementsOnly = upsert || options->RollbackOnError;
  // A bulk request also lands here when there is no loader, or when updating or rollback on error
  // is wanted, so those options take effect even if the caller asked for bulk. The connection is
  // required on this path only.
  if (strategyKind == iskStatements || (strategyKind == iskBulk && (!loader || statementsOnly))) {
    VG_ASSERT(connection, "uImport3Utils: a statement import needs a connection");
    // Without the server's loader a bulk load runs as statements committed in batches.
    const int interval = strategyKind == iskBulk ? kBulkBatchSize : options->CommitInterval;
    std::unique_ptr<TInsertImportStrategy> insert =
        upsert ? std::make_unique<TUpsertImportStrategy>(tableName, interval, connection, extractImp)
               : std::make_unique<TInsertImportStrategy>(tableName, interval, connection, extractImp);
    insert->SetRollbackOnError(options->RollbackOnError);
    strategy = std::move(insert);
  } else if (strategyKind == iskBulk) {
    dataFileStrategy = std::make_unique<TGenerateTempFileNameStrategy>();
    blobStrategy = std::make_unique<TSequenceBlobFileNameGeneratorStrategy>(0, 1);
    loader->SetStrategyOption(false);
    // BLOB files go to a private folder of this run, removed afterwards.
    blobFolder = CreateTempFolder();
    strategy = std::make_unique<TBulkInsertImportStrategy>(tableName, kBulkBatchSize, QStringLiteral("UTF8"),
                                                           dataFileStrategy.get(), loader, blobFolder,
                                                           blobStrategy.get(), extractImp);
  } else {
    throw Exception(QStringLiteral("Unsupported import strategy"));
  }
  AddTargetColumnDefs(targetColumns, strategy->GetRowSource(), extractImp->GetOpenQuoteChar(),
                      extractImp->GetCloseQuoteChar());
  strategy->GetRowSource()->SetRoundDecimals(options->RoundDecimals);
  // The whole source list is built before the first import, so a missing file raises while nothing
  // has been written or logged. For ODBC the single entry is the data source's name, used in the
  // log heading, and the engine receives an empty file name.
  const QStringList sources = importType == itODBC ? QStringList{dataSource} : SourceFiles(fileNameOrMask);
  // The name without quotes is for the log heading; the strategy was given the table name as it
  // came.
  const QString plainTable =
      UnquoteQualifiedName(tableName, extractImp->GetOpenQuoteChar(), extractImp->GetCloseQuoteChar());
  TImportRunResult result;
  for (const QString& source : sources) {
    logger->WriteSection(QStringLiteral("Importing from ") + source + QStringLiteral(" to table ") +
                         plainTable);
    logger->WriteEntryEx(QStringLiteral("Started"), true, QStringLiteral("\r\n\r\n"));
    ++result.Sources;
    try {
      engine->Import(importType, strategy.get(), xmlDataLocation, password, dataSource, logger, targetColumns,
                     encoding, importType == itODBC ? QString() : source);
    } catch (const Exception& error) {
      // The failure is logged and passed on, so the remaining sources are not tried and the caller
      // gets no partial result.
      logger->WriteEntryEx(error.Message().trimmed(), true, QStringLiteral("\r\n\r\n"));
      logger->WriteEntryEx(QStringLiteral("Aborted"), true, QStringLiteral("\r\n\r\n"));
      throw;
    }
    // Errors and unwritten rows are counted apart, since a reading error belongs to no row. With
    // 100 rows handed over, 3 of them refused and 1 reading error, 97 count as written and 4 as
    // errors. After a rollback the written count is 0.
    const int errors = int(engine->GetErrors().size());
    // The cast gives null for the bulk strategy, which is then never seen as rolled back.
    const auto* insert = dynamic_cast<const TCustomInsertImportStrategy*>(strategy.get());
    const bool rolledBack = insert && insert->GetRolledBack();
    // Rows handed to the strategy less those it could not write (a reading error is no row).
    const qint64 written =
        rolledBack ? 0 : qMax<qint64>(0, engine->GetAction1Count() - strategy->GetFailedRows());
    logger->WriteEntryEx(QStringLiteral("Finished"), true, QStringLiteral("\r\n\r\n"));
    logger->WriteEntryEx(CountLine(QStringLiteral("Imported row count:"), written), false);
    logger->WriteEntryEx(CountLine(QStringLiteral("Error count:"), errors), false);
    // Added to whatever total the engine already holds; it is not reset here, so it carries on
    // over several sources and several calls.
    engine->SetErrorTotal(engine->GetErrorTotal() + errors);
    result.Read += engine->GetAction1Count();
    result.Written += written;
    result.Failed += errors;
    result.RolledBack = result.RolledBack || rolledBack;
  }
  return result;
}

void ViewSourceData(const QStringList& sourceColumns, TImportEngine* engine, int importType, int rowCount,
                    TDataSet* memoryTable, int xmlDataLocation, int encoding, const QString& password,
                    const QString& dataSource, const QString& fileName) {
  VG_ASSERT(engine && memoryTable, "uImport3Utils: ViewSourceData needs an engine and a table");
  TImportTargetColumns columns;
  for (int i = 0; i < sourceColumns.size(); ++i) {
    // Generated names keep the fields distinct even when two source columns share a caption. The
    // third entry becomes FIELD_2, shows its caption as the label and uses its key as the mapping
    // to the source.
    const QString name = QStringLiteral("FIELD_%1").arg(i);
    TField* field = memoryTable->AddField(std::make_unique<TWideStringField>(name));
    field->SetSize(255);
    field->SetDisplayLabel(GetListItemCaption(sourceColumns, i));
    columns.Add(name, ftWideString, GetListItemKey(sourceColumns, i));
  }
  memoryTable->Open();
  TImportToDatasetStrategy strategy(memoryTable);
  // These two settings limit the reading to rowCount rows. They are written to the caller's engine
  // and not put back here.
  engine->GetOptions()->ImportAll = false;
  engine->GetOptions()->RecordCount = rowCount;
  engine->SetColumnMap(&columns);
  engine->Import(importType, &strategy, xmlDataLocation, password, dataSource, nullptr, &columns, encoding,
                 fileName);
  memoryTable->First();
}

void PreviewImport(const TImportTargetColumns* targetColumns, TImportEngine* engine, int importType,
                   const TDataFormats* dataFormats, int rowCount, TDataSet* memoryTable, int xmlDataLocation,
                   int encoding, const QString& password, const QString& dataSource,
                   const QString& fileName) {
  VG_ASSERT(targetColumns && engine && memoryTable,
            "uImport3Utils: PreviewImport needs columns, engine and table");
  // Gives the dataset strategy the target type of each field, since the variant fields themselves
  // carry none.
  QHash<QString, TFieldType> types;
  for (int i = 0; i < targetColumns->Count(); ++i) {
    const TImportTargetColumn* column = targetColumns->Item(i);
    // The values are held as the conversion of the column's type gives them.
    memoryTable->AddField(std::make_unique<TVariantField>(column->GetName()));
    types.insert(column->GetName(), column->DataType);
  }
  memoryTable->Open();
  TImportToDatasetStrategy strategy(memoryTable, types);
  engine->GetOptions()->ImportAll = false;
  engine->GetOptions()->RecordCount = rowCount;
  engine->SetColumnMap(targetColumns);
  // The formats are copied into the engine before the import because the conversion of values
  // depends on them; with null the engine keeps its own.
  if (dataFormats) engine->GetDataFormats()->Assign(dataFormats);
  engine->Import(importType, &strategy, xmlDataLocation, password, dataSource, nullptr, targetColumns,
                 encoding, fileName);
  // Any error fails the whole preview, with one message line per error, although rows already read
  // stay in the table.
  if (!engine->GetErrors().isEmpty()) {
    QStringList lines;
    for (const QString& error : engine->GetErrors()) lines << error.trimmed();
    throw Exception(lines.join(u'\n'));
  }
  memoryTable->First();
}

// --- TImportFromClipboardOperation

TImportFromClipboardOperation::TImportFromClipboardOperation(TEngConnection* connection,
                                                             TExtractImp* extractImp,
                                                             const QString& tableName,
                                                             const TImportTargetColumns* targetColumns)
    : FConnection(connection),
      FTableName(tableName),
      FExtractImp(extractImp),
      FTargetColumns(targetColumns),
      FEngine(std::make_unique<TImportEngine>()) {
  VG_ASSERT(connection && targetColumns && extractImp, "uImport3Utils: the clipboard import needs its parts");
  TImportOptions* options = FEngine->GetOptions();
  // The first record of the text is skipped, so it is expected to hold headings, not data.
  // UpdateExisting set to 1 makes RunImport update rows found by the key columns where the dialect
  // supports that, and insert otherwise.
  options->SkipCount = 1;
  options->CommitInterval = 1000;
  options->UpdateExisting = 1;
  FEngine->GetCSVOptions()->SetDelimiter(u'\t');
  // The callbacks capture this object, which owns the engine, so they cannot outlive it as long as
  // the engine is not handed elsewhere.
  FEngine->OnProgress = [this](TImportEngine*, int processed) { DoProgress(processed); };
  FEngine->OnBeforeImport = [this](TQImport3*) {
    if (OnImportStarted) OnImportStarted(this, FEngine->GetTotalRecordCount());
  };
  FEngine->OnImportError = [this](TQImport3*) {
    // The flag starts as false, so without a handler, or with one that leaves it alone, the import
    // goes on after an error.
    bool abort = false;
    if (OnImportError) OnImportError(this, FEngine->GetLastError(), abort);
    if (abort) FEngine->Cancel();
  };
}

TImportFromClipboardOperation::~TImportFromClipboardOperation() = default;

void TImportFromClipboardOperation::Execute() {
  // The flag is tested instead of the text, so a text that was set but is empty is still used in
  // place of the clipboard.
  const QString text = FHasText ? FText : QGuiApplication::clipboard()->text();
  const QString fileName = CreateTempFileName();
  // Set up before the file is written, so the temporary file is removed on a failed write or a
  // failed import as well as on success.
  const auto removeFile = qScopeGuard([&] { QFile::remove(fileName); });
  {
    // The inner block closes the file before the engine opens it by name. The explicit flush
    // brings out write errors that closing in the destructor would hide.
    QFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
      throw EFileError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
  }
  TImportTargetColumns columns;
  columns.Assign(*FTargetColumns);
  FEngine->SetColumnMap(&columns);
  // The encoding passed must match the UTF-8 bytes written above. No loader is needed for a
  // statement import, and the counts stay in FResult for the caller.
  FResult = RunImport(iskStatements, FEngine.get(), FConnection, NullLogger(), nullptr, FExtractImp, &columns,
                      FTableName, 0, teUTF8, QString(), QString(), fileName, itCSV);
}

void TImportFromClipboardOperation::Cancel() {
  TCancellableOperation::Cancel();
  // The engine is what reads the rows, so it must be told to stop too; an error handler that asks
  // to abort ends the import through the same call.
  FEngine->Cancel();
}
