/*
 * Writes the records of an extract source to a stream as bulk-load lines or as an SQL script with
 * commits. The bulk path runs its own record loop and puts large values into separate files, while
 * the script extractors let a dumper walk the source and write each batch it hands back. Text goes
 * out through a lossless check against the writer's encoding, apart from raw bulk columns and the
 * failure note. When a dump fails, the script ends with a comment naming the error and the
 * exception goes on to the caller. File output is flushed only after a successful run.
 */
#include "uDataExtractor.h"

#include "uEncodingUtils.h"
#include "uException.h"
#include "uFieldTypeKinds.h"
#include "uFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The message of the exception being handled; call inside a catch block only.
QString CurrentErrorMessage() {
  // Rethrowing lets the typed handlers below sort out the current exception without it being
  // passed in. With no exception active, this throw would end the program through std::terminate.
  try {
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// Ends a script cut short by the exception being handled with a comment naming the error, so
// that it cannot pass for a complete one. Nothing more is tried when the stream itself failed.
void WriteFailureNote(TStreamWriter* writer) {
  QString note =
      QStringLiteral("-- ERROR: the script is incomplete: it was cut short by this error:") + kLineBreak;
  const QString message = CurrentErrorMessage();
  // Every line of the message gets its own comment mark. Otherwise the second line of a multi-line
  // message would stand in the script as SQL.
  for (const QString& line : message.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    note += QStringLiteral("-- ") + line + kLineBreak;
  // A failure here is swallowed so that the caller's rethrow still reports the first error and not
  // this one.
  try {
    writer->WriteText(note);  // stand-ins are good enough for the note
  } catch (...) {
  }
}

// Writes the text in the writer's encoding. A character the encoding has no form for would be
// written as a stand-in and change the data, so it is an error instead.
void WriteLosslessText(TStreamWriter* writer, const QString& text) {
  bool lost = false;
  const QByteArray bytes = EncodeWithCodePage(text, EncodingToCodePage(writer->GetEncoding()), &lost);
  // Checked before anything is written, so a refused text leaves no part of itself in the output.
  // The message quotes at most 200 characters of it.
  if (lost)
    throw EConvertError(
        QStringLiteral("The text cannot be written in the output encoding without losing characters: \"%1\"")
            .arg(text.left(200)));
  writer->WriteBuffer(bytes);
}

// Buffered file output reaches the disk here, so that a failure to write shows as an error
// instead of a short file.
void FlushOutput(QIODevice* stream) {
  // Streams that are not files, such as a QBuffer, fail the cast and are left alone.
  if (auto* file = qobject_cast<QFileDevice*>(stream)) {
    if (!file->flush())
      throw EWriteError(
          QStringLiteral("Cannot write to \"%1\". %2").arg(file->fileName(), file->errorString()));
  }
}

bool IsInsideFolder(const QString& path, const QString& folder) {
  const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The added slash makes the match end at a folder boundary: with the folder "/data/blobs", the
  // path "/data/blobs2/1.bin" is refused. Both paths are made absolute and cleaned first, so ".."
  // parts are resolved by text before the comparison.
  return cleanPath.startsWith(cleanFolder + u'/');
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDataExtractor

TDataExtractor::TDataExtractor(TExtractImp* generator)
    : FGenerator(generator), FWriter(std::make_unique<TStreamWriter>(nullptr, teAnsi, false)) {
  VG_ASSERT(generator, "The data extractor needs a DML generator");
}

TDataExtractor::~TDataExtractor() = default;

// The dumper is made on first use and not in the constructor, where a virtual call would not reach
// a subclass's CreateDumper. FDumper must be set before InitDumper runs, because InitDumper may
// call Dumper() again and would otherwise recurse.
TDataDumper* TDataExtractor::Dumper() {
  if (!FDumper) {
    FDumper = CreateDumper(FGenerator);
    InitDumper();
  }
  return FDumper.get();
}

std::unique_ptr<TDataDumper> TDataExtractor::CreateDumper(TExtractImp* generator) {
  return std::make_unique<TInsertDataDumper>(generator);
}

void TDataExtractor::DoProgress(const QString& tableName, int recordNo, int recordCount, bool& stop) {
  if (OnProgress) OnProgress(this, tableName, recordNo, recordCount, stop);
}

// The writer is built without a stream, so this must come before anything is written through it.
void TDataExtractor::AttachStream(QIODevice* stream, TVGTextFileEncoding encoding) {
  FWriter->SetStream(stream);
  FWriter->SetEncoding(encoding);
}

void TDataExtractor::Extract(TExtractSource* source, QIODevice* stream, const QString& tableName,
                             TVGTextFileEncoding encoding) {
  VG_ASSERT(source, "The data extractor needs an extract source");
  VG_ASSERT(stream, "The data extractor needs an output stream");
  VG_ASSERT(!tableName.isEmpty(), "The data extractor needs a table name");
  AttachStream(stream, encoding);
  BeforeExtract();
  try {
    // The scope lies inside the try block, so the source's extraction has ended before
    // AfterExtract runs, on failure as well as on success.
    TExtractScope scope(source);
    bool stop = false;
    while (!source->GetEof()) {
      WriteRecord(source, FWriter.get(), tableName);
      DoProgress(tableName, source->GetRecNo(), source->GetRecordCount(), stop);
      // The stop is looked at after the record was written, so the output ends with a whole record
      // and is then finished and flushed as usual.
      if (stop) break;
      source->Next();
    }
  } catch (...) {
    // Closing work runs on failure too, but the flush is left out so that a flush error cannot
    // replace the one being handled.
    AfterExtract(FWriter.get());
    throw;
  }
  AfterExtract(FWriter.get());
  FlushOutput(stream);
}

// ---------------------------------------------------------------------------------------------
// BLOB file names

QString TGenerateBlobFileNameStrategy::GetBlobFolderName(const QString&, const QString&) {
  return QString();
}

TSequenceBlobFileNameGeneratorStrategy::TSequenceBlobFileNameGeneratorStrategy(int unused, int firstNumber)
    : FUnused(unused), FFirstNumber(firstNumber) {}

QString TSequenceBlobFileNameGeneratorStrategy::GetBlobFolderName(const QString& tableName,
                                                                  const QString& columnName) {
  return ToFileNamePart(tableName) + u'_' + ToFileNamePart(columnName) + QStringLiteral("_values");
}

QString TSequenceBlobFileNameGeneratorStrategy::GetBlobFileName(const QString& tableName,
                                                                TExtractSource* source, int columnIndex) {
  const QString columnName = source->GetColumnDef(columnIndex)->Name;
  // Numbered per folder: columns whose names give one folder name ("a b" and "a.b") share its
  // numbers, so one never writes over the other's file.
  const QString folder = GetBlobFolderName(tableName, columnName);
  // The map holds the last number handed out per folder. With a first number of 1, the first call
  // for a folder inserts and uses 1, the next raises it to 2, giving "1.bin" and then "2.bin".
  auto it = FCounters.find(folder);
  if (it == FCounters.end())
    it = FCounters.insert(folder, FFirstNumber);
  else
    ++it.value();
  return AddFileExtension(CombinePath(folder, QString::number(it.value())), QStringLiteral("bin"));
}

// ---------------------------------------------------------------------------------------------
// TBulkInsertDataExtractor

TBulkInsertDataExtractor::TBulkInsertDataExtractor(TExtractImp* generator,
                                                   TGenerateBlobFileNameStrategy* strategy,
                                                   const QString& blobFolder)
    : TDataExtractor(generator), FStrategy(strategy), FBlobFolder(blobFolder) {}

void TBulkInsertDataExtractor::WriteBlobFile(const QString& fileName, const QByteArray& bytes) {
  const QString path = CombinePath(FBlobFolder, fileName);
  // Checked before the file is opened, since opening truncates whatever already stands at that
  // path.
  if (!IsInsideFolder(path, FBlobFolder))
    throw EFileError(QStringLiteral("The BLOB file \"%1\" lies outside the BLOB folder \"%2\"")
                         .arg(fileName, FBlobFolder));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
  // A short write counts as a failure. The flush is explicit because the QFile destructor has no
  // way to report an error when it writes out the buffer.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw EFileError(QStringLiteral("Cannot write to \"%1\". %2").arg(path, file.errorString()));
}

void TBulkInsertDataExtractor::WriteRecord(TExtractSource* source, TStreamWriter* writer,
                                           const QString& tableName) {
  TExtractImp* g = GetExtractImp();
  const QString separator = g->GetBulkFieldSeparator();
  const int count = source->GetColumnCount();
  // All folders are made before the first field is written, so a folder that cannot be created
  // does not leave half a line in the output. It runs for null values too, and mkpath succeeds
  // when the folder already exists.
  for (int i = 0; i < count; ++i) {
    const TExtractColumnDef* def = source->GetColumnDef(i);
    if (!g->IsExternalFileColumn(*def)) continue;
    VG_ASSERT(FStrategy, "External-file columns need a BLOB file name strategy");
    const QString folder = CombinePath(FBlobFolder, FStrategy->GetBlobFolderName(tableName, def->Name));
    if (!QDir().mkpath(folder)) throw EFileError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
  }
  for (int i = 0; i < count; ++i) {
    const TExtractColumnDef* def = source->GetColumnDef(i);
    if (i > 0) WriteLosslessText(writer, separator);
    // A null value gets no file and takes one of the branches below, where GetBulkValue gives the
    // null marker.
    if (g->IsExternalFileColumn(*def) && !source->GetIsNull(i)) {
      const QString fileName = FStrategy->GetBlobFileName(tableName, source, i);
      // The BLOB file is written before its name, so a line does not refer to a file whose writing
      // failed.
      WriteBlobFile(fileName, source->GetAsBytes(i));
      WriteLosslessText(writer, u'"' + fileName + u'"');
    } else if (g->IsBulkRawColumn(*def)) {
      // Raw columns bypass the writer's encoding and go out as one byte per character. The value
      // must therefore hold no character above U+00FF, which toLatin1 could not represent.
      writer->WriteBuffer(GetBulkValue(source, i).toLatin1());
    } else {
      WriteLosslessText(writer, GetBulkValue(source, i));
    }
  }
  WriteLosslessText(writer, kLineBreak);
}

QString TBulkInsertDataExtractor::GetBulkValue(TExtractSource* source, int i) {
  VG_ASSERT(source, "GetBulkValue needs an extract source");
  TExtractImp* g = GetExtractImp();
  const TExtractColumnDef* def = source->GetColumnDef(i);
  // Nulls are settled before any typed getter is called, and large-object columns have a null
  // marker of their own.
  if (source->GetIsNull(i)) return def->IsLob() ? g->GetBulkLobNullValue() : g->GetBulkNullValue();
  // Tested ahead of the switch, so binary kinds do not fall into the default branch and get read
  // as text.
  if (IsBinaryFieldType(def->DataType)) return g->FormatBulkBinary(source->GetAsBytes(i));
  switch (def->DataType) {
    case ftBoolean:
      return g->FormatBulkBoolean(source->GetAsBoolean(i));
    case ftFloat:
    case ftCurrency:
      return g->FormatBulkFloat(source->GetAsFloat(i));
    case ftBCD:
    case ftFMTBcd:
      // These decimals travel as text and not through a double, which would round long digit
      // strings.
      return g->FormatBulkDecimal(source->GetAsDecimalText(i));
    case ftDate:
      return g->FormatBulkDate(source->GetAsDate(i));
    case ftTime:
      return g->FormatBulkTime(source->GetAsTime(i));
    case ftDateTime:
    case ftTimeStamp:
      return g->FormatBulkDateTime(source->GetAsDateTime(i));
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
      return g->FormatBulkMemo(source->GetAsString(i));
    case ftWideString:
    case ftFixedWideChar:
      return g->FormatBulkWideString(source->GetAsWideString(i));
    default:
      // Strings, integers and every other kind: the text, quoted.
      return g->FormatBulkString(source->GetAsString(i));
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomDMLDataExtractor

TCustomDMLDataExtractor::TCustomDMLDataExtractor(TExtractImp* generator, const QString& terminator)
    : TDataExtractor(generator) {
  FTerminator = terminator.isEmpty() ? generator->GetStatementTerminator() : terminator;
  const QString batchTerminator = generator->GetBatchTerminator();
  FCommitText = TExtractImp::GetCommitStatement();
  // The terminator is added only when missing: with ";" a commit text of "COMMIT" becomes
  // "COMMIT;", while one that already ends in ";" stays as it is.
  if (!FCommitText.endsWith(batchTerminator, Qt::CaseInsensitive)) FCommitText += batchTerminator;
}

void TCustomDMLDataExtractor::DoCommit() {
  if (OnCommit) OnCommit(this);
}

void TCustomDMLDataExtractor::Extract(TExtractSource* source, QIODevice* stream, const QString& tableName,
                                      TVGTextFileEncoding encoding) {
  VG_ASSERT(stream, "The script writer needs an output stream");
  TDataDumper* dumper = Dumper();
  AttachStream(stream, encoding);
  BeforeExtract();
  try {
    // Dump begins and ends extraction on the source itself. If it throws, the failure note takes
    // the place of AfterExtract, so no closing commit is written for an incomplete script.
    dumper->Dump(source, tableName);
  } catch (...) {
    WriteFailureNote(Writer());
    throw;
  }
  AfterExtract(Writer());
  FlushOutput(stream);
}

// ---------------------------------------------------------------------------------------------
// TSingleStatementDMLDataExtractor

TSingleStatementDMLDataExtractor::TSingleStatementDMLDataExtractor(TExtractImp* generator, int commitEvery,
                                                                   const QString& terminator)
    : TCustomDMLDataExtractor(generator, terminator), FCommitEvery(commitEvery) {}

std::unique_ptr<TDataDumper> TSingleStatementDMLDataExtractor::CreateDumper(TExtractImp* generator) {
  return std::make_unique<TInsertDataDumper>(generator);
}

// Runs from inside Dumper(), which has already stored the new dumper and simply returns it here.
// The handlers capture this, which is sound because the extractor owns the dumper.
void TSingleStatementDMLDataExtractor::InitDumper() {
  TDataDumper* dumper = Dumper();
  dumper->OnOutput = [this](TAbstractDataDumper*, const QString& text) { WriteStatement(text); };
  dumper->OnProgress = [this](TAbstractDataDumper*, const QString& tableName, int recordNo, int recordCount,
                              bool& stop) { DoProgress(tableName, recordNo, recordCount, stop); };
}

// Both are reset per extraction, so commit blocks are measured from the first statement of this
// run.
void TSingleStatementDMLDataExtractor::BeforeExtract() {
  FStatementCount = 0;
  FWroteStatement = false;
}

void TSingleStatementDMLDataExtractor::WriteStatement(const QString& text) {
  if (text.isEmpty()) return;
  WriteLosslessText(Writer(), text + GetTerminator() + kLineBreak);
  ++FStatementCount;
  FWroteStatement = true;
  FJustCommitted = false;
  // With a commit interval of 3 and 7 statements, commits follow the 3rd and 6th, and AfterExtract
  // adds one for the 7th. An interval of 0 or less comes here after every statement.
  if (FCommitEvery <= 0 || FStatementCount >= FCommitEvery) {
    FStatementCount = 0;
    FJustCommitted = true;
    WriteCommit();
  }
}

void TSingleStatementDMLDataExtractor::WriteCommit() {
  // Without a positive interval the script gets no COMMIT text, yet OnCommit still fires, so a
  // handler hears of each statement.
  if (FCommitEvery > 0) WriteLosslessText(Writer(), GetCommitText() + kLineBreak);
  FJustCommitted = true;
  DoCommit();
}

// Commits whatever is still open. After exactly 6 statements with an interval of 3, FJustCommitted
// is set and no second commit follows. Content already in the stream is enough to call for a
// commit when the last step was not one.
void TSingleStatementDMLDataExtractor::AfterExtract(TStreamWriter* writer) {
  // A sequential stream tells no size: what this extraction wrote counts as well.
  if ((FWroteStatement || writer->GetSize() > 0) && !FJustCommitted) WriteCommit();
}

std::unique_ptr<TDataDumper> TUpsertDataExtractor::CreateDumper(TExtractImp* generator) {
  return std::make_unique<TUpsertDataDumper>(generator);
}

// ---------------------------------------------------------------------------------------------
// TDMLDataExtractorEx

TDMLDataExtractorEx::TDMLDataExtractorEx(TAbstractDataDumper* inner, QIODevice* stream,
                                         TVGTextFileEncoding encoding, TTransactionController* controller)
    : TDataDumperDecorator(inner),
      FStream(stream),
      FWriter(std::make_unique<TStreamWriter>(stream, encoding, false)),
      FController(controller ? controller : DefaultTransactionController()) {
  VG_ASSERT(stream, "The script writer needs an output stream");
}

TDMLDataExtractorEx::~TDMLDataExtractorEx() = default;

void TDMLDataExtractorEx::HandleOutput(const QString& text) {
  if (text.isEmpty()) return;
  TExtractImp* g = GetExtractImp();
  QString lines;
  // The block controller says yes at a count of 0, that is for the first statement and for the
  // first after each commit. A dialect without a begin statement returns an empty text, and the
  // line is left out.
  if (FController->NeedsBegin(FStatementCount)) {
    const QString begin = g->GetBeginTransactionStatement();
    if (!begin.isEmpty()) lines += begin + g->GetBatchTerminator() + kLineBreak;
  }
  lines += text + g->GetStatementTerminator() + kLineBreak;
  // Begin and statement are written in one call, so a character the encoding cannot hold keeps
  // both out and leaves no transaction opened for nothing.
  WriteLosslessText(FWriter.get(), lines);
  // Counts batches, not rows: a multi-row INSERT adds one.
  ++FStatementCount;
  if (FController->NeedsCommit(FStatementCount)) WriteCommit();
}

void TDMLDataExtractorEx::WriteCommit() {
  TExtractImp* g = GetExtractImp();
  WriteLosslessText(FWriter.get(), TExtractImp::GetCommitStatement() + g->GetBatchTerminator() + kLineBreak);
  // Back to 0, so that NeedsBegin opens a new transaction for the next statement.
  FStatementCount = 0;
}

void TDMLDataExtractorEx::Dump(TExtractSource* source, const QString& tableName) {
  try {
    // Batches come back through HandleOutput during this call, so errors from writing the script
    // are caught here as well as errors from making statements. With blocks of 1000, 2500
    // statements commit at 1000 and 2000 and leave 500 for the closing commit below. After exactly
    // 2000 the count is 0, NeedsCommit is true for it, and no empty transaction is committed.
    TDataDumperDecorator::Dump(source, tableName);
  } catch (...) {
    WriteFailureNote(FWriter.get());
    throw;
  }
  // The closing commit ends the transaction, so the next dump on this writer begins a new one.
  if (FController->CommitAtEnd() && !FController->NeedsCommit(FStatementCount)) WriteCommit();
  FlushOutput(FStream);
}

// The extension is given without its dot and is added even if the name has one: "a.txt" with "bin"
// gives "a.txt.bin".
QString AddFileExtension(const QString& fileName, const QString& extension) {
  return fileName + u'.' + extension;
}
