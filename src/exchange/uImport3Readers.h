#pragma once
// The readers of the import's source formats. One importer (TQImport3 subclass) per format reads
// the source record by record, picks the mapped values (Map: "target=source key"), applies each
// target column's replacements and hands every row to its destination: a user-defined handler
// (the import strategies write it to a table) or a dataset (the previews).
//
// Readers here: Excel 97-2003 and 2007 workbooks, an ODBC data source, Access databases (through
// mdbtools where it is installed), XML, DBF, delimited text (CSV, DSV, TSV: quoted fields with
// doubled quotes, line breaks inside quotes, CR LF, LF or CR line ends; a blank line is no
// record) and fixed-width text (the source key of a column is "offset;width", offset from 0), both
// in any encoding of the import (a byte-order mark wins over the chosen encoding; ANSI reads UTF-8 when the file is valid UTF-8, else the legacy 8-bit code page,
// so no byte turns into a replacement character; a file read as UTF-8 that holds bytes that are no
// UTF-8 raises EFileError naming it and the line).
//
// Values reach the destination as text; TQImportValueConverter turns them into typed values
// exactly (digit for digit, dates only as the format says) or fails with EConvertError naming the
// value. Every row knows the source line it starts on, so errors name the line.
//
// Errors: a row the destination refuses, and a record the reader cannot read, are reported
// through OnImportErrorAdv and kept in Errors (always, with or without a log), and the run goes
// on with the next row; a reading error that leaves the rest of the file unreadable (a quoted
// field never closed) ends the reading after it is reported. A file that cannot be opened raises
// EFileError naming it.

#include "uCoreTypes.h"
#include "uDataFields.h"
#include "uException.h"
#include "uImport3Common.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class QFile;

enum TQImportDestination { qidUserDefined, qidDataSet };
// The encodings of the text importer.
enum TQImportEncoding { ctWinDefined, ctUtf8, ctUtf16, ctUtf32, ctOEM };

// How values are read: the texts that mean NULL, true and false, date and time formats (Qt format
// strings; empty: ISO 8601 only) and the separators of numbers.
struct TQImportFormats {
  QString ShortDateFormat;
  QString ShortTimeFormat;
  QString DateTimeFormat;
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator;  // none when null
  QStringList NullValues = {QString(), QStringLiteral("NULL")};
  QStringList BooleanTrue = {QStringLiteral("True")};
  QStringList BooleanFalse = {QStringLiteral("False")};
};

// Typed values from source texts: exact or EConvertError.
class TQImportValueConverter {
 public:
  explicit TQImportValueConverter(const TQImportFormats* formats) : FFormats(formats) {}
  qint64 ToInteger(const QString& text) const;
  double ToFloat(const QString& text) const;
  // The exact decimal text with "." as point ("-1234.50"); thousand separators dropped.
  QString ToDecimalText(const QString& text) const;
  bool ToBoolean(const QString& text) const;
  // By the format when one is set, else (and as a fallback) ISO 8601 only: a day and a month are
  // never told apart by guessing.
  QDate ToDate(const QString& text) const;
  // Time and date-time keep their fraction of a second digit for digit where the text is ISO, and
  // the offset it names ("Z", "+02:00") in zone: without it the server would take its own.
  void ToTime(const QString& text, QTime& time, QString& fraction, QString* zone = nullptr) const;
  void ToDateTime(const QString& text, QDate& date, QTime& time, QString& fraction,
                  QString* zone = nullptr) const;
  // The value for a field of the type as QVariant (previews). Times keep their fraction of a
  // second: to the millisecond in QTime, as ISO text when it has more digits than that.
  QVariant ToVariant(const QString& text, TFieldType dataType) const;
  // The bytes of a text for a binary field: two hexadecimal digits a byte, as the exports write
  // binary values into text files and cells, also after "0x" as the grid copies them; any other
  // text (an odd count, other characters) by its UTF-8. An empty text is an empty value.
  static QByteArray ToBytes(const QString& text);

 private:
  QString CleanNumber(const QString& text) const;
  const TQImportFormats* FFormats;
};

// One row of the source as handed to the destination.
class TQImportRow {
 public:
  struct TValue {
    QString Name;          // the target column
    QString Text;          // after the column's replacements
    bool Missing = false;  // the source record has no such column, or holds NULL there
    // A binary value of the source (Text is then empty and the column's replacements do not apply).
    bool Binary = false;
    QByteArray Bytes;
    // An empty text the source states as one (a workbook's cell of empty text), apart from a blank
    // one: it stays the empty text whatever the column's rule for empty values.
    bool EmptyText = false;
  };
  std::vector<TValue> Values;
  // 1 for the first record read after the skipped ones.
  qint64 RecordNumber = 0;
  // The line of the source file the record starts on; 0 when the source has no lines.
  qint64 LineNumber = 0;
  // Why the reader's record cannot be imported as it stands (a delimited record whose field count
  // is not the file's); empty when it can. Such a row fails with this text on every destination.
  QString Error;

  // -1 when the row has no value for the column.
  int IndexOf(const QString& name) const;
};

struct TQImportFieldFormat {
  QString FieldName;
  TImportReplacements Replacements;
};

// The base of the importers: settings, events, the row loop and the error list.
class TQImport3 {
 public:
  virtual ~TQImport3();

  // --- Settings
  QString FileName;
  QStringList Map;
  int SkipFirstRows = 0;
  // 0: all.
  int ImportRecCount = 0;
  TQImportFormats Formats;
  bool ErrorLog = false;
  QString ErrorLogFileName;
  std::vector<TQImportFieldFormat> FieldFormats;
  QStringList KeyColumns;
  TQImportDestination ImportDestination = qidUserDefined;
  TDataSet* DataSet = nullptr;
  // The types values are converted to for a dataset's fields (by field name); a field not named
  // here converts to its own type.
  QHash<QString, TFieldType> DataSetFieldTypes;

  // --- Events
  using TNotifyEvent = std::function<void(TQImport3*)>;
  // (importer, error text, record number or -1)
  using TErrorEvent = std::function<void(TQImport3*, const QString&, qint64)>;
  using TUserDefinedEvent = std::function<void(TQImport3*, TQImportRow&)>;
  TNotifyEvent OnBeforeImport, OnAfterImport, OnImportCancel, OnBeforePost, OnAfterPost, OnNeedCommit;
  TNotifyEvent OnImportRecord;
  TErrorEvent OnImportError, OnImportErrorAdv;
  TUserDefinedEvent OnUserDefinedImport;

  // --- State of a run
  // What the destination did with the last row: 1 inserted, 2 updated, 3 deleted; 0 nothing.
  int LastAction = 0;
  QStringList Errors;
  QString LastErrorText;
  qint64 ImportedRecs = 0;
  qint64 TotalRecCount = -1;

  // Reads the source and hands each row to the destination. A cancel (Cancel) ends it after the
  // current row.
  void Execute();
  void Cancel() { FCanceled = true; }
  bool Canceled() const { return FCanceled; }
  // Reports an error of a row: kept in Errors, then OnImportErrorAdv.
  void AddError(const QString& text, qint64 recordNumber = -1);

  // The source's column entries (keys, with captions "key=caption" where the source names its
  // columns). Answers false when the source has no columns to list.
  virtual bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames);

 protected:
  virtual void OpenSource() = 0;
  virtual void CloseSource() = 0;
  // Opens the source and closes it again on every path out of the scope.
  class TSourceScope {
   public:
    explicit TSourceScope(TQImport3* importer) : FImporter(importer) { FImporter->OpenSource(); }
    ~TSourceScope() { FImporter->CloseSource(); }
    TSourceScope(const TSourceScope&) = delete;
    TSourceScope& operator=(const TSourceScope&) = delete;

   private:
    TQImport3* FImporter;
  };
  // The next record's raw values; false at the end. lineNumber: where it starts.
  virtual bool ReadRecord(qint64& lineNumber) = 0;
  // The value of the source key in the record just read; missing when the record has none.
  virtual QString ValueOf(const QString& key, bool& missing) const = 0;
  // The value of the key when the source holds it as bytes; false for a text value.
  virtual bool BinaryValueOf(const QString&, QByteArray&) const { return false; }
  // Whether the key's value is an empty text the source states as one, not a blank (a workbook
  // writes NULL as a blank cell); false where the source cannot tell them apart.
  virtual bool EmptyTextValueOf(const QString&) const { return false; }
  // Why the record just read cannot be imported as it stands; empty when it can.
  virtual QString RecordError() const { return QString(); }

 private:
  void ImportRow(TQImportRow& row);
  void PostToDataSet(TQImportRow& row);
  std::atomic<bool> FCanceled = false;
};

// Reads decoded text from a file chunk by chunk and counts its lines.
class TQImportTextReader {
 public:
  // Opens the file (EFileError naming it when it cannot) and chooses the code page: a byte-order
  // mark's, else the encoding's.
  TQImportTextReader(const QString& fileName, TQImportEncoding encoding);
  ~TQImportTextReader();
  // The next character; false at the end.
  bool Next(QChar& c);
  bool Peek(QChar& c);
  qint64 Line() const { return FLine; }
  int CodePage() const { return FCodePage; }

 private:
  bool Fill();
  std::unique_ptr<QFile> FFile;
  int FCodePage = 0;
  QByteArray FPending;
  QString FBuffer;
  qsizetype FPos = 0;
  bool FAtEnd = false;
  qint64 FLine = 1;
  bool FLastWasCR = false;
};

// Delimited and fixed-width text. Comma and Quote null: fixed-width reading (one record per line).
// A delimited column's key is its number from 1, or the text of its header in the first record.
// Every delimited record has as many fields as the file's first record (its header, where it has
// one): a record with fewer or more fails with its line ("line 3 has 2 fields, expected 5"), since
// its values cannot be told apart from values that went into the wrong column.
class TQImport3ASCII : public TQImport3 {
 public:
  QChar Comma = u',';
  QChar Quote = u'"';
  TQImportEncoding Encoding = ctWinDefined;
  // A record with fewer fields than the first record takes NULL for the fields it lacks (a record
  // with more fields fails still: a value of it would be dropped).
  bool PadShortRecords = false;

  // Delimited: "1", "2", ... or "1=caption" from the first record; fixed width: none (false).
  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;
  QString RecordError() const override { return FRecordError; }

 private:
  bool ReadDelimited();
  bool ReadLine();
  bool IsFixedWidth() const { return Comma.isNull(); }
  std::unique_ptr<TQImportTextReader> FReader;
  // The first record's texts, read when a map key names a column by its header text.
  QStringList FHeader;
  QStringList FFields;
  QString FLine;
  bool FBroken = false;
  // The field count of the file's first record; -1 before it is read.
  qsizetype FExpectedFields = -1;
  QString FRecordError;
};

// XML: the records are the elements at the path (XPath: "/" or an empty path for the children of
// the root element, else "/a/b" for the elements b below the root element a); a column's key is an
// attribute name (tlAttributes) or the name of a child element whose text is the value
// (tlSubNodes; a child marked null="true", as the XML export writes NULL, holds NULL). XML that is
// not well-formed raises EInvalidXML naming the file and line.
enum TQImportXMLDataLocation { tlAttributes, tlSubNodes };

class TQImport3XMLDoc : public TQImport3 {
 public:
  TQImport3XMLDoc();
  ~TQImport3XMLDoc() override;
  QString XPath = QStringLiteral("/");
  TQImportXMLDataLocation DataLocation = tlAttributes;

  // The keys of the first records (up to 100), in the order they appear.
  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;

 private:
  bool IsRecordPath() const;
  std::unique_ptr<QFile> FFile;
  std::unique_ptr<class QXmlStreamReader> FXml;
  QStringList FTarget;  // the element names of the path
  QStringList FStack;
  QHash<QString, QString> FValues;
  QStringList FKeys;  // of the record, in document order
};

// dBASE tables (.dbf): the records not marked deleted, the columns keyed by their field names.
// Character fields are decoded in the code page the table names (its language driver byte), else
// in the OEM code page (dcsOEM) or the ANSI one (where that is UTF-8: UTF-8 when the value is valid
// UTF-8, else the legacy 8-bit code page); numbers keep their digits as written; dates become
// "YYYY-MM-DD" (empty when blank or all zeros; one that is no date raises EConvertError), logical
// values "T", "F" or empty; the binary fields of Visual FoxPro tables
// (integer, currency, date-time, double) their exact texts. A text memo is read from the memo
// file beside the table (name.fpt for FoxPro tables, name.dbt for dBASE ones); a reference when
// that file is missing, binary memos (general, picture) and the binary fields of dBASE 7 raise
// EConvertError naming field and file. A file whose header does not fit its size, and a memo
// reference outside the memo file, raise EFileError naming the file.
enum TQImportDBFCharSet { dcsANSI, dcsOEM };

class TQImport3DBF : public TQImport3 {
 public:
  TQImport3DBF();
  ~TQImport3DBF() override;
  TQImportDBFCharSet CharSet = dcsANSI;

  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;

 private:
  struct TDBFField {
    QString Name;
    char Type = 'C';
    int Offset = 0;
    int Length = 0;
    // Visual FoxPro marks the fields that may hold NULL; the null itself is a bit elsewhere.
    bool Nullable = false;
  };
  std::unique_ptr<QFile> FFile;
  std::vector<TDBFField> FFields;
  int FRecordSize = 0;
  quint32 FRecordCount = 0;
  quint32 FRecordIndex = 0;
  int FCodePage = 0;
  bool FUtf8OrLegacy = false;
  bool FVisualFoxPro = false;
  QByteArray FRecord;
  // The memo file of the table's text memos, when it has one: 'F' FoxPro (.fpt), '4' dBASE IV,
  // '3' dBASE III (.dbt); its block size.
  std::unique_ptr<QFile> FMemo;
  char FMemoKind = 0;
  int FMemoBlockSize = 512;
};

// What an Excel number format shows.
enum class TExcelFormatKind { Number, DateTime, Time, Elapsed };

// Excel 2007 workbooks (.xlsx), read entry by entry from the archive (nothing is extracted). A
// column's key is its letters ("A", "B", ...; the first row's text as caption when it holds the
// names); the line of a row is its row number in the sheet. Texts come from the shared strings or
// the cell (rich runs joined, phonetic hints left out); numbers as the workbook stores them
// (exact), but a double a writer stored with 17 digits ("1.1000000000000001") as its shortest
// text ("1.1"); cells formatted as dates or times as
// ISO texts ("2024-01-31", "2024-01-31 10:20:30", "10:20:30"), elapsed times with all their hours
// ("36:00:00"); texts with their "_xHHHH_" escapes decoded; Booleans "1" or "0". A damaged part or
// a cell that is no value raises naming the file and the sheet.
class TQImport3Xlsx : public TQImport3 {
 public:
  TQImport3Xlsx();
  ~TQImport3Xlsx() override;
  // Empty: the first sheet.
  QString SheetName;

  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;
  // The names of the workbook's sheets in their order.
  QStringList GetSheetNames();

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;
  bool EmptyTextValueOf(const QString& key) const override;

 private:
  struct TSheet {
    QString Name, Path;
  };
  std::vector<TSheet> ReadWorkbook(struct zip* archive);
  QString CellText(const QString& type, const QString& style, const QString& raw) const;
  QStringList FSharedStrings;
  std::vector<TExcelFormatKind> FStyleKinds;  // by cell style index
  QString FSheetShown;                        // the name of the sheet read, for messages
  bool FDate1904 = false;  // the workbook's date serials count from 1904-01-01
  QByteArray FSheetXml;
  std::unique_ptr<class QXmlStreamReader> FXml;
  QHash<QString, QString> FValues;
  QSet<QString> FEmptyTexts;  // the columns of the row whose cells hold an empty text
  QStringList FKeys;
  qint64 FRow = 0;  // the sheet row read last
};

// The number formats of the Excel workbooks: what format id (with its code, empty for a built-in
// one) shows, and the text of a serial under it: a date or date-time as ISO text ("2024-01-31",
// "2024-01-31 10:20:30.5"), a time of day ("10:20:30", also for any serial below one day in the
// 1900 date system, which has no day 0), an elapsed time with all its hours ("36:00:00",
// "-00:30:00").
TExcelFormatKind ExcelClassifyFormat(int id, const QString& code);
QString ExcelSerialText(double serial, TExcelFormatKind kind, bool date1904);
// The text of an OLE date-time (days since 1899-12-30, the time of day as the fraction).
QString OleDateText(double serial);
// The text of a cell as the workbook stores it: "_xHHHH_" stands for the UTF-16 unit HHHH (a
// control character XML cannot carry, or "_x005F_" for the underscore of a literal "_x0041_").
QString XlsxDecodeText(const QString& stored);
// The shortest text that reads back as the same double; integral values without exponent.
QString ImportNumberText(double value);

// Excel 97-2003 workbooks (.xls, BIFF8 in a compound document), read whole sheet by sheet. A
// column's key is a range as the column list gives it, "[Sheet]A-COLFINISH;" (the column from
// the first row to the sheet's last), or the bare letters "A" of a column of the sheet read; the
// line of a row is its row number in the sheet. Texts as stored (shared strings across their
// continuation records, both 8-bit and UTF-16 forms); numbers as stored (doubles in their
// shortest exact form, RK integers and hundredths digit for digit); cells formatted as dates or
// times as ISO texts (either date system); Booleans "1" or "0"; error cells their error text
// ("#DIV/0!"); formulas their cached result. Empty and blank cells are NULL. A file that is no
// BIFF8 workbook, is encrypted, cut short or damaged raises EFileError naming it.
class TQImport3XLS : public TQImport3 {
 public:
  TQImport3XLS();
  ~TQImport3XLS() override;
  // Empty: the first worksheet.
  QString DefaultSheetName;

  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;
  // The names of the workbook's worksheets in their order.
  QStringList GetSheetNames();
  // "[Sheet]A-COLFINISH;" of a sheet's column.
  static QString ColumnRange(const QString& sheetName, const QString& columnLetters);

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;

 private:
  std::unique_ptr<struct TXlsBook> FBook;
  int FSheet = -1;
  size_t FRow = 0;
  void LoadBook();
};

// An ODBC data source read through the import's ODBC connection (TADOConnectionWrapper, not
// owned): TableName names a table ("name" or "schema.name", each part quoted with the identifier
// quote characters) or is a query of its own (a text starting with SELECT or WITH). A column's key
// is its name. Values arrive exactly: integers and decimals digit for digit, floating point
// values in their shortest exact form, dates and times as ISO texts with every fraction digit,
// binary values as bytes; NULL as NULL.
class TADOConnectionWrapper;
class TQImport3ODBC : public TQImport3 {
 public:
  explicit TQImport3ODBC(TADOConnectionWrapper* connection);
  ~TQImport3ODBC() override;
  QString TableName;
  QChar FirstQuoteChar = u'"';
  QChar LastQuoteChar = u'"';
  void SetConnection(TADOConnectionWrapper* connection) { FConnection = connection; }

  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;
  // The tables and views of the connected source ("schema.name" where the source has schemas).
  QStringList GetTableNames();
  // The statement run for TableName.
  QString SelectText() const;

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;
  bool BinaryValueOf(const QString& key, QByteArray& bytes) const override;

 private:
  TADOConnectionWrapper* FConnection;
  std::unique_ptr<class TODBCStatement> FStatement;
  QHash<QString, int> FColumns;
  QStringList FColumnNames;
  std::vector<TFieldType> FTypes;
  std::vector<QVariant> FValues;
  qint64 FRecord = 0;
};

// Access databases (.mdb, .accdb) through mdbtools' libmdb, read only: TableName is a user table,
// a column's key its name; values as the library gives them, dates as ISO texts, NULL as NULL.
// Where the library is not built in, every use raises "Microsoft Access import is not available on
// this platform". Password is accepted for the settings' sake: the library reads the tables of a
// database protected by a database password without it, and an encrypted database raises.
class TADO_QImport3Access : public TQImport3 {
 public:
  TADO_QImport3Access();
  ~TADO_QImport3Access() override;
  QString TableName;
  QString Password;
  bool UseAccess2007Provider = false;
  // Whether this build reads Access files.
  static bool Available();

  bool GetColumnNames(QStringList& entries, bool firstRowHoldsNames) override;
  // The user tables of the database.
  QStringList GetTableNames();

 protected:
  void OpenSource() override;
  void CloseSource() override;
  bool ReadRecord(qint64& lineNumber) override;
  QString ValueOf(const QString& key, bool& missing) const override;
  bool BinaryValueOf(const QString& key, QByteArray& bytes) const override;

 private:
  std::unique_ptr<struct TMdbSource> FSource;
};

// An importer of the type's class; "Unsupported import type" for a format that has no reader
// here.
std::unique_ptr<TQImport3> CreateImporter(int importType);
