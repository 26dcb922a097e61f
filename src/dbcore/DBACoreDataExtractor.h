#pragma once
// The SQL dump of a table's rows: TCommonDataExtractor turns the rows of a dataset (or of a table
// or view whose query it runs itself) into an INSERT script, single-row or multi-row, with commits
// where the options say. It builds an extract source over the rows, an INSERT dumper over the
// caller's DML generator (TExtractImp) and the synchronization's script writer, and runs them, so
// every value is written exactly as the generator writes it for the synchronization.
//
// TInsertingStrategy is a small self-contained INSERT writer for one dataset row at a time; server
// kinds derive their own (GetInsertingStrategyClass).
//
// Contract: the Database property is required by Extract; TableName is already quoted. A script
// cut short by an error ends with an error comment and no closing COMMIT, and the error goes on;
// ExtractToFile writes beside the file and puts it in place only when the dump completed, so a
// failed dump never leaves a file that looks complete. The rows stream: nothing keeps more than
// the current row and the statement being written.
//
// Usage:
//   TCommonDataExtractor extractor(database);
//   extractor.SetDatabase(database);
//   extractor.SetDataSet(dataset);              // or SetDataObject(table)
//   extractor.SetTableName(database->QuoteQualifiedName("t"));
//   extractor.GetColumnDefs()->Add("id", ftInteger, "\"id\"", false);
//   extractor.ExtractToFile("dump.sql", extractor.GetExtractImp(), teUTF8, -1);
//
// Threads: the thread that owns the dataset. Secrets: none.

#include "uCoreObject.h"
#include "uDataExtractor.h"
#include "uFieldTypes.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TColumnDefs;
class TDataSet;
class TEngDataset;
class TExtractImp;
class TField;
class TMetaDatabase;
class TMetaObject;

class TCommonDataExtractor : public TObject {
  VG_CLASS(TCommonDataExtractor, TObject)
 public:
  using TProgressEvent = std::function<void(TCommonDataExtractor* sender, const QString& tableName,
                                            int recordNo, int recordCount, bool& stop)>;

  // Creates the generator for the database's connection through the current class manager; the
  // Database property stays empty until the owner sets it.
  explicit TCommonDataExtractor(TMetaDatabase* database);
  ~TCommonDataExtractor() override;

  // Writes the INSERT script of every row to the stream. "Can`t find Database" without a
  // database, "Can`t find IDataContainer interface" without rows to read; both before anything is
  // written.
  void Extract(QIODevice* stream, TExtractImp* generator, TVGTextFileEncoding encoding, int recordCount);
  // Extract into a file written aside and renamed into place once the script is complete.
  void ExtractToFile(const QString& fileName, TExtractImp* generator, TVGTextFileEncoding encoding,
                     int recordCount);

  TProgressEvent OnProgress;

  TExtractImp* GetExtractImp() const { return FExtractImp.get(); }
  TDataSet* GetDataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* dataset) { FDataSet = dataset; }
  const QString& GetTableName() const { return FTableName; }
  void SetTableName(const QString& name) { FTableName = name; }
  TMetaObject* GetDataObject() const { return FDataObject; }
  // The table or view whose rows are extracted when no dataset is set.
  void SetDataObject(TMetaObject* object);
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  void SetDatabase(TMetaDatabase* database) { FDatabase = database; }
  TColumnDefs* GetColumnDefs() const { return FColumnDefs.get(); }
  bool GetStopped() const { return FStopped; }
  int GetCommitAfter() const { return FCommitAfter; }
  void SetCommitAfter(int value) { FCommitAfter = value; }
  bool GetCommitAfterEachStatement() const { return FCommitAfterEachStatement; }
  void SetCommitAfterEachStatement(bool value) { FCommitAfterEachStatement = value; }
  bool GetUseMultiInsert() const { return FUseMultiInsert; }
  void SetUseMultiInsert(bool value) { FUseMultiInsert = value; }
  int GetRowsPerStatement() const { return FRowsPerStatement; }
  void SetRowsPerStatement(int value) { FRowsPerStatement = value; }

 private:
  void PrepareRows();
  QString RunTableName();

  int FCommitAfter = 1000;
  std::unique_ptr<TExtractImp> FExtractImp;
  TDataSet* FDataSet = nullptr;
  QString FTableName;
  TMetaObject* FDataObject = nullptr;
  TOwned<TEngDataset> FEngineDataset;
  TMetaDatabase* FDatabase = nullptr;
  bool FStopped = false;
  bool FCommitAfterEachStatement = false;
  bool FUseMultiInsert = false;
  int FRowsPerStatement = 100;
  std::unique_ptr<TColumnDefs> FColumnDefs;
};

// One statement per row of a dataset, with the strategy's own value forms.
class TExtractingStrategy : public TObject {
  VG_CLASS(TExtractingStrategy, TObject)
 public:
  // The database is not owned; the table name is quoted by the database's QuoteQualifiedName.
  TExtractingStrategy(TMetaDatabase* database, const QString& tableName);

  // A date, time or date-time as a quoted literal ('YYYY-MM-DD', 'hh:mm:ss[.f]'); empty for other
  // types or a text that is no valid value of the type.
  virtual QString FormatTemporalValue(const QString& text, TFieldType dataType);
  // The literal of a non-NULL value.
  virtual QString GetFieldText(TField* field);
  // Every field but binary BLOBs (memo texts are kept).
  virtual bool AcceptField(TField* field);
  virtual void Prepare(TDataSet* dataset, const QStringList& columns, const QStringList& targetNames) {
    (void)dataset, (void)columns, (void)targetNames;
  }
  virtual QString GetStatement() = 0;
  virtual QString GetStatementTrailer() { return QString(); }

  // The temporal literal, else the text for numbers, else a string literal of the database.
  QString FormatValue(const QString& text, TFieldType dataType);
  // Empty for no field, "NULL" for a NULL value, else GetFieldText.
  QString GetFieldValueText(TField* field);
  const QString& GetTableName() const { return FTableName; }
  TMetaDatabase* GetDatabase() const;
  ~TExtractingStrategy() override;

 private:
  // The database's DML generator, made on first use: floats and decimals are written as its
  // literals, as the dump writes them (NaN and the infinities included).
  TExtractImp* Dialect();

  TMetaDatabase* FDatabase;
  QString FTableName;
  std::unique_ptr<TExtractImp> FDialect;
};

class TInsertingStrategy : public TExtractingStrategy {
  VG_CLASS(TInsertingStrategy, TExtractingStrategy)
 public:
  using TExtractingStrategy::TExtractingStrategy;

  // Which fields go into the statements, and under which target names (see the implementation).
  void Prepare(TDataSet* dataset, const QStringList& columns, const QStringList& targetNames) override;
  // "INSERT INTO t (a, b) VALUES (1, 'x');" for the dataset's current row.
  QString GetStatement() override;
  const QString& GetColumnList() const { return FColumnList; }

 private:
  std::vector<TField*> FFields;
  QString FColumnList;
};
