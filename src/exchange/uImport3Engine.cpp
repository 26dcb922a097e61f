/*
 * Carries one import run from settings to destination. Import resets the counters, has
 * PrepareImporter copy the engine's settings into the reader kept in FImporter, builds a column
 * map by position if none was set, then hands the reader to the strategy. The strategy drives the
 * reader's loop, and the reader calls back into HandleRecord and HandleError, which count, log and
 * pass events on. Options, formats and map must therefore be set before Import; listing columns
 * goes through the same reader and overwrites its settings.
 */
#include "uImport3Engine.h"

#include "uDataSet.h"

// --- TImportStrategy

TImportStrategy::~TImportStrategy() = default;

void TImportStrategy::Execute(TQImport3* importer, TLogger*) {
  VG_ASSERT(importer, "uImport3Engine: a strategy runs on an importer");
  // Outside the try: if BeforeImport raises, neither the reader nor AfterImport runs.
  BeforeImport(importer);
  try {
    importer->Execute();
    // A cancelled run also returns normally from the reader, so Finish runs for it too; only an
    // exception skips it.
    Finish();
  } catch (...) {
    AfterImport(importer);
    throw;
  }
  AfterImport(importer);
}

TImportToDatasetStrategy::TImportToDatasetStrategy(TDataSet* dataset, const QHash<QString, TFieldType>& types)
    : FDataSet(dataset), FTypes(types) {
  VG_ASSERT(dataset, "uImport3Engine: the dataset strategy needs a dataset");
}

// AfterImport is not overridden, so these settings stay on the reader, and a later strategy
// sharing it has to set its own destination. A field without an entry in FTypes is converted by
// its own data type.
void TImportToDatasetStrategy::BeforeImport(TQImport3* importer) {
  importer->ImportDestination = qidDataSet;
  importer->DataSet = FDataSet;
  importer->DataSetFieldTypes = FTypes;
}

// --- TImportEngine

TQImportEncoding ImportEncodingOf(int encodingIndex) {
  switch (encodingIndex) {
    case teUTF8:
      return ctUtf8;
    case teUTF16:
      return ctUtf16;
    case teUTF32:
      return ctUtf32;
    case teOEM:
      return ctOEM;
    default:
      return ctWinDefined;
  }
}

TImportEngine::TImportEngine()
    : FCSVOptions(std::make_unique<TCSVOptions>()),
      FDataFormats(TDataFormats::CreateForImport()),
      FLogger(NullLogger()) {
  FCSVOptions->SetQuoteChar(u'"');
}

TImportEngine::~TImportEngine() = default;

void TImportEngine::PrepareImporter(int type, const QString& fileName, int xmlDataLocation,
                                    const QString& password, const QString& dataSource,
                                    const TImportTargetColumns* targetColumns, int encoding) {
  CheckImportType(type);
  // Kinds are compared, not reader classes: going from itCSV to itText builds a new reader
  // although both use TQImport3ASCII, while itAccess to itAccess2007 keeps the old one.
  if (!FImporter || FImporterKind != ImporterKind(type)) {
    FImporter = type == itODBC ? std::make_unique<TQImport3ODBC>(FADOConnection) : CreateImporter(type);
    FImporterKind = ImporterKind(type);
  }
  if (auto* xls = dynamic_cast<TQImport3XLS*>(FImporter.get())) xls->DefaultSheetName = dataSource;
  if (auto* access = dynamic_cast<TADO_QImport3Access*>(FImporter.get())) {
    VG_ASSERT(!dataSource.isEmpty(), "uImport3Engine: an Access import names its table");
    access->Password = password;
    access->TableName = dataSource;
    // Set on each call, because the shared reader may still hold the other Access type's choice.
    access->UseAccess2007Provider = type == itAccess2007;
  }
  if (auto* odbc = dynamic_cast<TQImport3ODBC*>(FImporter.get())) {
    odbc->SetConnection(FADOConnection);
    odbc->FirstQuoteChar = FFirstQuoteChar;
    odbc->LastQuoteChar = FLastQuoteChar;
    odbc->TableName = dataSource;
  }
  if (auto* xml = dynamic_cast<TQImport3XMLDoc*>(FImporter.get())) {
    xml->XPath = dataSource;
    if (xmlDataLocation == 0 || xmlDataLocation == 1)
      xml->DataLocation = TQImportXMLDataLocation(xmlDataLocation);
  }
  if (auto* xlsx = dynamic_cast<TQImport3Xlsx*>(FImporter.get())) xlsx->SheetName = dataSource;
  if (auto* dbf = dynamic_cast<TQImport3DBF*>(FImporter.get()))
    dbf->CharSet = encoding == teOEM ? dcsOEM : dcsANSI;
  if (auto* ascii = dynamic_cast<TQImport3ASCII*>(FImporter.get())) {
    if (type == itCSV) {
      ascii->Comma = FCSVOptions->GetDelimiter();
      ascii->Quote = FCSVOptions->GetQuoteChar();
    } else {
      ascii->Comma = QChar();
      ascii->Quote = QChar();
    }
    ascii->Encoding = ImportEncodingOf(encoding);
    // With 5 fields expected, a record of 3 then passes with its last two values missing, while
    // one of 6 is still an error.
    ascii->PadShortRecords = FOptions.PadShortRecords;
  }
  TQImport3* importer = FImporter.get();
  importer->FileName = fileName;
  importer->Map = FColumnMap;
  importer->SkipFirstRows = FOptions.SkipCount;
  // 0 means no limit. The reader counts rejected rows too: with a limit of 10 and 3 failures, 7
  // rows reach the dataset.
  importer->ImportRecCount = FOptions.ImportAll ? 0 : FOptions.RecordCount;
  if (ImportTypeHasDataFormats(type)) {
    TQImportFormats& formats = importer->Formats;
    formats.ShortDateFormat = FDataFormats->GetDateFormat();
    formats.ShortTimeFormat = FDataFormats->GetTimeFormat();
    formats.DateTimeFormat = FDataFormats->GetDateTimeFormat();
    // With "," as decimal and "." as thousand separator, "1.234,5" is cleaned to "1234.5" before
    // conversion.
    formats.DecimalSeparator =
        FDataFormats->GetDecimalSeparator().isNull() ? QChar(u'.') : FDataFormats->GetDecimalSeparator();
    formats.ThousandSeparator = FDataFormats->GetThousandSeparator();
    // An empty setting splits into one empty entry, not none, so blank values become NULL in a
    // dataset unless the reader reports them as real empty texts.
    formats.NullValues = FDataFormats->GetNullString().split(u';');
    formats.BooleanTrue = FDataFormats->GetBooleanTrue().split(u';');
    formats.BooleanFalse = FDataFormats->GetBooleanFalse().split(u';');
  }
  importer->ErrorLog = FOptions.Logging;
  importer->ErrorLogFileName = FOptions.EffectiveLogFileName;
  // Null when only columns are listed. The field formats and keys must then stay: Import without a
  // map lists the columns after setting them, and the run that follows still needs them.
  if (targetColumns) {
    importer->FieldFormats.clear();
    importer->KeyColumns.clear();
    for (int i = 0; i < targetColumns->Count(); ++i) {
      const TImportTargetColumn* column = targetColumns->Item(i);
      if (column->KeyColumn) importer->KeyColumns << column->GetName();
      TQImportFieldFormat format;
      format.FieldName = column->GetName();
      format.Replacements = column->Replacements;
      for (int r = 0; r < FReplacements.Count(); ++r) {
        const TImportReplacement& item = FReplacements.Item(r);
        format.Replacements.Add(item.TextToFind, item.ReplaceWith, item.IgnoreCase);
      }
      importer->FieldFormats.push_back(std::move(format));
    }
  }
  // These handlers are copied, so one assigned to the engine later takes effect only at the next
  // PrepareImporter. The lambdas below look up OnImportRecord and OnImportError at call time.
  importer->OnBeforeImport = OnBeforeImport;
  importer->OnAfterImport = OnAfterImport;
  importer->OnNeedCommit = OnNeedCommit;
  importer->OnImportCancel = OnImportCancel;
  importer->OnBeforePost = OnBeforePost;
  importer->OnAfterPost = OnAfterPost;
  importer->OnImportRecord = [this](TQImport3* sender) { HandleRecord(sender); };
  importer->OnImportError = [this](TQImport3* sender, const QString& text, qint64 recordNumber) {
    HandleError(sender, text, recordNumber, false);
  };
  importer->OnImportErrorAdv = [this](TQImport3* sender, const QString& text, qint64 recordNumber) {
    HandleError(sender, text, recordNumber, true);
  };
}

void TImportEngine::Import(int type, TImportStrategy* strategy, int xmlDataLocation, const QString& password,
                           const QString& dataSource, TLogger* logger,
                           const TImportTargetColumns* targetColumns, int encoding, const QString& fileName) {
  VG_ASSERT(strategy && targetColumns, "uImport3Engine: Import needs a strategy and target columns");
  FLogger = logger ? logger : NullLogger();
  FAction1 = FAction2 = FAction3 = FProcessed = 0;
  FErrors.clear();
  // Declared before PrepareImporter so that its destructor also runs when the setup raises. It
  // drops the caller's logger and the callback that holds this engine, as logger and strategy have
  // lifetimes of their own.
  struct TCleanup {
    TImportEngine* Self;
    TImportStrategy* Strategy;
    ~TCleanup() {
      if (Self->FImporter) Self->FErrors = Self->FImporter->Errors;
      Self->FLogger = NullLogger();
      Strategy->OnCommitted = nullptr;
    }
  } cleanup{this, strategy};
  PrepareImporter(type, fileName, xmlDataLocation, password, dataSource, targetColumns, encoding);
  if (FImporter->Map.isEmpty()) {
    // Without a map the target columns take the source columns by position.
    QStringList entries;
    // Prepares the same reader again, which resets its Map to the empty FColumnMap, so the entries
    // can be added only afterwards.
    GetSourceColumns(type, fileName, xmlDataLocation, password, dataSource, entries, false, encoding);
    // Targets ID and NAME against the CSV entries "1", "2", "3" give "ID=1" and "NAME=2"; the
    // third source column is left out.
    for (int i = 0; i < targetColumns->Count() && i < entries.size(); ++i)
      FImporter->Map << targetColumns->Item(i)->GetName() + u'=' + GetListItemKey(entries, i);
  }
  strategy->OnCommitted = [this](TImportStrategy* committed) {
    // A bulk load reports a batch loaded while the next one has been read: the rows handed over
    // are not yet in the table.
    const qint64 rows = committed->GetCommittedRows();
    // The event takes inserted, deleted, updated, hence FAction3 before FAction2.
    if (OnStatistics) OnStatistics(this, rows >= 0 ? int(rows) : FAction1, FAction3, FAction2);
  };
  strategy->Execute(FImporter.get(), FLogger);
}

// A row that fails to post has LastAction 0 and counts only as processed: 10 rows with 2 failures
// give FProcessed 10 and FAction1 8.
void TImportEngine::HandleRecord(TQImport3* importer) {
  ++FProcessed;
  switch (importer->LastAction) {
    case 1:
      ++FAction1;
      break;
    case 2:
      ++FAction2;
      break;
    case 3:
      ++FAction3;
      break;
    default:
      break;
  }
  if (OnImportRecord) OnImportRecord(importer);
  if (OnProgress) OnProgress(this, FProcessed);
}

void TImportEngine::HandleError(TQImport3* importer, const QString& text, qint64 recordNumber,
                                bool advanced) {
  FLogger->WriteEntryEx(text.trimmed(), true, QStringLiteral("\r\n\r\n"));
  if (recordNumber >= 0)
    FLogger->WriteEntryEx(QStringLiteral("Source record number: %1").arg(recordNumber), false);
  if (advanced && OnImportError) OnImportError(importer);
}

bool TImportEngine::GetSourceColumns(int type, const QString& fileName, int xmlDataLocation,
                                     const QString& password, const QString& dataSource, QStringList& list,
                                     bool firstRowHoldsNames, int encoding) {
  PrepareImporter(type, fileName, xmlDataLocation, password, dataSource, nullptr, encoding);
  return FImporter->GetColumnNames(list, firstRowHoldsNames);
}

// Uses readers of its own, so the kept reader and its settings stay as they are. For a type
// without data sources it raises before clearing the list.
void TImportEngine::GetDataSources(int type, const QString& fileName, const QString& password,
                                   QStringList& list) {
  CheckImportType(type);
  if (!ImportTypeHasDataSources(type))
    throw Exception(QStringLiteral("%1 does not support data sources").arg(ImportTypeShortName(type)));
  list.clear();
  if (type == itXML) {
    // As an XPath this splits into no parts, and the XML reader then takes the children of the
    // root element as records.
    list << QStringLiteral("/");
    return;
  }
  if (type == itXLSX) {
    TQImport3Xlsx reader;
    reader.FileName = fileName;
    list = reader.GetSheetNames();
    return;
  }
  if (type == itXLS) {
    TQImport3XLS reader;
    reader.FileName = fileName;
    list = reader.GetSheetNames();
    return;
  }
  if (type == itAccess || type == itAccess2007) {
    TADO_QImport3Access reader;
    reader.FileName = fileName;
    reader.Password = password;
    reader.UseAccess2007Provider = type == itAccess2007;
    list = reader.GetTableNames();
    return;
  }
  VG_ASSERT(FADOConnection, "uImport3Engine: the ODBC source needs the engine's connection");
  TQImport3ODBC reader(FADOConnection);
  list = reader.GetTableNames();
}

// If no column has a map value the map ends up empty, and Import falls back to mapping by
// position.
void TImportEngine::SetColumnMap(const TImportTargetColumns* targetColumns) {
  FColumnMap.clear();
  for (int i = 0; i < targetColumns->Count(); ++i) {
    const TImportTargetColumn* column = targetColumns->Item(i);
    if (!column->MapValue.isEmpty()) FColumnMap << column->GetName() + u'=' + column->MapValue;
  }
}

// The read loop tests its flag before each record, so the row in hand is completed. Execute clears
// the flag when it starts, so a cancel sent earlier has no effect.
void TImportEngine::Cancel() {
  if (FImporter) FImporter->Cancel();
}

int TImportEngine::GetTotalRecordCount() const {
  return FImporter ? int(FImporter->TotalRecCount) : -1;
}

QString TImportEngine::GetLastError() const {
  return FImporter ? FImporter->LastErrorText : QString();
}
