#pragma once
// Data extractors write the records of an extract source to a byte stream: as a bulk-load data
// file (one line per record, values separated by the server's field separator, large binary
// values in files of their own) or as a DML script (one statement per record, with terminators
// and commits). The script writers leave the statements to a data dumper and only frame and
// write them. TDMLDataExtractorEx is the script writer of the synchronization: it wraps a dumper
// and puts BEGIN and COMMIT where a transaction controller says.
//
// Scripts are never left looking complete when they are not: a script cut short by an error
// ends with a comment naming the error and no final COMMIT, and the error goes on to the
// caller. Batches without text are neither written nor counted.

#include "StreamWriter.h"
#include "uDataDumper.h"

#include <QHash>
#include <QIODevice>

#include <memory>

class TDataExtractor : public TObject {
  VG_CLASS(TDataExtractor, TObject)
 public:
  using TProgressEvent = std::function<void(TDataExtractor* sender, const QString& tableName, int recordNo,
                                            int recordCount, bool& stop)>;

  // The generator is not owned and must outlive the extractor.
  explicit TDataExtractor(TExtractImp* generator);
  ~TDataExtractor() override;

  TProgressEvent OnProgress;

  TExtractImp* GetExtractImp() const { return FGenerator; }
  // Writes every record of the source (from its current one) to the stream in the encoding.
  // OnProgress may stop it after any record.
  virtual void Extract(TExtractSource* source, QIODevice* stream, const QString& tableName,
                       TVGTextFileEncoding encoding);

 protected:
  virtual void DoProgress(const QString& tableName, int recordNo, int recordCount, bool& stop);
  virtual void BeforeExtract() {}
  virtual void WriteRecord(TExtractSource* source, TStreamWriter* writer, const QString& tableName) = 0;
  virtual void AfterExtract(TStreamWriter*) {}
  // The dumper that makes the statements; made on first use by Dumper().
  virtual std::unique_ptr<TDataDumper> CreateDumper(TExtractImp* generator);
  virtual void InitDumper() {}

  TDataDumper* Dumper();
  TStreamWriter* Writer() const { return FWriter.get(); }
  // Attaches the stream and encoding to the writer.
  void AttachStream(QIODevice* stream, TVGTextFileEncoding encoding);

 private:
  TExtractImp* FGenerator;
  std::unique_ptr<TDataDumper> FDumper;
  std::unique_ptr<TStreamWriter> FWriter;
};

// Names the files that large binary values of a bulk-load data file go to.
class TGenerateBlobFileNameStrategy : public TObject {
  VG_CLASS(TGenerateBlobFileNameStrategy, TObject)
 public:
  // The folder, relative to the BLOB folder, for a column's files; none in the base.
  virtual QString GetBlobFolderName(const QString& tableName, const QString& columnName);
  // The file, relative to the BLOB folder, for the value of the column at columnIndex.
  virtual QString GetBlobFileName(const QString& tableName, TExtractSource* source, int columnIndex) = 0;
};

// Numbers the files of each column from the first number on: <table>_<column>_values/1.bin,
// 2.bin ... The table and column names are made fit for file names first, so no name can lead
// out of the BLOB folder.
class TSequenceBlobFileNameGeneratorStrategy : public TGenerateBlobFileNameStrategy {
  VG_CLASS(TSequenceBlobFileNameGeneratorStrategy, TGenerateBlobFileNameStrategy)
 public:
  // unused is kept for callers that pass it; the naming does not use it.
  TSequenceBlobFileNameGeneratorStrategy(int unused, int firstNumber);

  QString GetBlobFolderName(const QString& tableName, const QString& columnName) override;
  QString GetBlobFileName(const QString& tableName, TExtractSource* source, int columnIndex) override;

 private:
  QHash<QString, int> FCounters;  // by BLOB folder name
  int FUnused;
  int FFirstNumber;
};

// Bulk-load data files: one line per record, values in the generator's bulk forms separated
// by its field separator; values of external-file columns go to files below the BLOB folder
// and the line holds their relative names.
class TBulkInsertDataExtractor : public TDataExtractor {
  VG_CLASS(TBulkInsertDataExtractor, TDataExtractor)
 public:
  // The strategy is not owned; it may be null when no column is an external-file column.
  TBulkInsertDataExtractor(TExtractImp* generator, TGenerateBlobFileNameStrategy* strategy,
                           const QString& blobFolder);

  // The bulk-file form of one column's current value.
  QString GetBulkValue(TExtractSource* source, int columnIndex);

 protected:
  void WriteRecord(TExtractSource* source, TStreamWriter* writer, const QString& tableName) override;

 private:
  // Writes the value to its file below the BLOB folder; raises EFileError when the name leads
  // outside the folder or the file cannot be written.
  void WriteBlobFile(const QString& fileName, const QByteArray& bytes);

  TGenerateBlobFileNameStrategy* FStrategy;
  QString FBlobFolder;
};

// A DML script writer: the dumper's statements, each followed by the terminator and CR LF.
class TCustomDMLDataExtractor : public TDataExtractor {
  VG_CLASS(TCustomDMLDataExtractor, TDataExtractor)
 public:
  using TCommitEvent = std::function<void(TCustomDMLDataExtractor* sender)>;

  // An empty terminator means the generator's statement terminator.
  TCustomDMLDataExtractor(TExtractImp* generator, const QString& terminator);

  TCommitEvent OnCommit;
  const QString& GetTerminator() const { return FTerminator; }
  // "COMMIT" with the generator's batch terminator.
  const QString& GetCommitText() const { return FCommitText; }

  // Runs the dumper over the source. When it fails, the script ends with an error comment and
  // no closing commit, and the error goes on to the caller.
  void Extract(TExtractSource* source, QIODevice* stream, const QString& tableName,
               TVGTextFileEncoding encoding) override;

 protected:
  virtual void DoCommit();
  // The records reach the stream through the dumper's output, not one by one.
  void WriteRecord(TExtractSource*, TStreamWriter*, const QString&) override {}

 private:
  QString FTerminator;
  QString FCommitText;
};

// One statement per record with a commit after every CommitEvery statements (none when 0 or
// less; OnCommit still fires after every statement then).
class TSingleStatementDMLDataExtractor : public TCustomDMLDataExtractor {
  VG_CLASS(TSingleStatementDMLDataExtractor, TCustomDMLDataExtractor)
 public:
  TSingleStatementDMLDataExtractor(TExtractImp* generator, int commitEvery, const QString& terminator);

 protected:
  std::unique_ptr<TDataDumper> CreateDumper(TExtractImp* generator) override;
  void InitDumper() override;
  void BeforeExtract() override;
  void AfterExtract(TStreamWriter* writer) override;

  // Writes one statement; an empty one is left out and not counted.
  void WriteStatement(const QString& text);
  void WriteCommit();

 private:
  int FCommitEvery;
  int FStatementCount = 0;
  bool FJustCommitted = false;
  bool FWroteStatement = false;  // in this extraction
};

class TInsertDataExtractor : public TSingleStatementDMLDataExtractor {
  VG_CLASS(TInsertDataExtractor, TSingleStatementDMLDataExtractor)
 public:
  using TSingleStatementDMLDataExtractor::TSingleStatementDMLDataExtractor;
};

class TUpsertDataExtractor : public TSingleStatementDMLDataExtractor {
  VG_CLASS(TUpsertDataExtractor, TSingleStatementDMLDataExtractor)
 public:
  using TSingleStatementDMLDataExtractor::TSingleStatementDMLDataExtractor;

 protected:
  std::unique_ptr<TDataDumper> CreateDumper(TExtractImp* generator) override;
};

// The synchronization's script writer: wraps a dumper (not owned) and writes each batch it
// outputs with the statement terminator and CR LF, with BEGIN and COMMIT lines where the
// transaction controller (not owned; the shared plain one when null) says. Several dumps may run
// in a row on one writer; the statement count carries over between them until a commit.
class TDMLDataExtractorEx : public TDataDumperDecorator {
  VG_CLASS(TDMLDataExtractorEx, TDataDumperDecorator)
 public:
  // The stream is not owned; text goes out in the encoding, without byte-order mark.
  TDMLDataExtractorEx(TAbstractDataDumper* inner, QIODevice* stream, TVGTextFileEncoding encoding,
                      TTransactionController* controller = nullptr);
  ~TDMLDataExtractorEx() override;

  // Runs the inner dumper and writes its batches, then the closing commit. When the dump fails,
  // the script ends with an error comment and no closing commit, and the error goes on.
  void Dump(TExtractSource* source, const QString& tableName) override;
  int GetStatementCount() const { return FStatementCount; }

 protected:
  void HandleOutput(const QString& text) override;

 private:
  void WriteCommit();

  QIODevice* FStream;
  std::unique_ptr<TStreamWriter> FWriter;
  int FStatementCount = 0;
  TTransactionController* FController;
};

// The name followed by "." and the extension; an extension the name has already is kept.
QString AddFileExtension(const QString& fileName, const QString& extension);
