#pragma once
// The writers of the export formats. The export engine (uExport4Engine) creates one for a run,
// sets its public settings and calls Execute; nothing else uses them.
//
// The base walks the dataset (skipping, counting, stopping on request), resolves the exported
// columns once, turns each value into text (for display, through the data formats, or exact, for
// formats that carry machine values) and fires the events. A writer only lays out its format.
// Files are written aside ("<name>.part-XXXXXX" in the target's folder) and renamed over the
// target once complete; a writer that fails or is stopped removes what it wrote.

#include "uDataFields.h"
#include "uDataFormats.h"
#include "uEncodingUtils.h"
#include "uException.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;

VG_DECLARE_EXCEPTION(EExportError, Exception);

// A file being written aside its target; Commit renames it over the target, the destructor
// removes it when it was not committed. Text goes out in the code page, in chunks.
//
// A target that is a symbolic link stays one: the file it names is replaced. A replaced file's
// permissions carry over to the new one. A target that is a device or a pipe is written aside in
// the temporary folder and copied into it on Commit (a failing write, as of a full disk, raises).
class TPendingFile {
 public:
  // Creates "<target>.part-XXXXXX" beside the target (with the byte-order mark of a UTF-16 or
  // UTF-32 code page); EFileError naming the target on failure.
  explicit TPendingFile(const QString& target, int codePage = 65001);
  ~TPendingFile();
  TPendingFile(const TPendingFile&) = delete;
  TPendingFile& operator=(const TPendingFile&) = delete;

  void Write(const QString& text) {
    FBuffer += text;
    if (FBuffer.size() >= 1 << 16) Flush();
  }
  void WriteBytes(const QByteArray& bytes);
  void Flush();
  // Flushes and closes the file (a writer of many files keeps no more than one open).
  void Finish();
  // Finishes and renames over the target (EFileError naming the target on failure).
  void Commit();
  const QString& TempName() const { return FTemp; }
  const QString& Target() const { return FTarget; }
  QFile& File() { return FFile; }

 private:
  QString FTarget;
  QString FTemp;
  QFile FFile;
  QString FBuffer;
  int FCodePage;
  bool FCommitted = false;
  QString FFinal;  // the file replaced: the target, its links followed
  bool FDirect = false;  // the target is a device or a pipe: copied into, not replaced
};

// Flushes a spool file of rows and goes back to its start to read them; EFileError naming the
// target when the rows did not all reach the spool.
void RewindSpool(QFileDevice* spool, const QString& target);

// The name of a file written aside the target, in its folder (in the temporary folder when the
// target is a device or a pipe): "<target>.<tag>-" followed by the six characters the caller adds,
// the target's name cut (by whole characters) where the whole would pass the 255 bytes a file name
// may have (with room for seven more characters still).
QString AsideFileName(const QString& target, const QString& tag);
// The file a target names, its symbolic links followed (EFileError naming the target for a loop).
QString FinalFileName(const QString& target);
// The name cut by whole characters (never half of a surrogate pair) until its UTF-8 bytes and
// the reserved ones fit the 255 bytes of a file name.
QString CutFileName(QString name, qsizetype reservedBytes);

// Renames a finished file over the target (atomic on one file system) once its data is on the
// disk, so that a crash never leaves a target of missing or zeroed blocks; EFileError naming the
// target on failure.
void ReplaceFile(const QString& temp, const QString& target);

// What a number picture ("#,##0.00", "$#,##0.00 USD") asks for.
struct TNumberPicture {
  QString Prefix, Suffix;
  int MinDecimals = 0;
  bool Grouping = false;
  static TNumberPicture Parse(const QString& picture);
};

// How a value is written.
enum class TExportValueKind { Null, Boolean, Integer, Float, Decimal, Date, Time, DateTime, Binary, Text };

class TCustomExporter {
 public:
  TCustomExporter();
  virtual ~TCustomExporter();

  // --- Settings, set by the engine before Execute.
  TDataSet* DataSet = nullptr;
  int Encoding = 0;  // 0 ANSI, 1 OEM, 2 Macintosh, 3 UTF-8, 4 UTF-16, 5 UTF-32
  bool ShowFile = false;
  bool PrintFile = false;
  QString FileName;
  QStringList Header, Footer;
  QStringList ColumnsWidth;  // name=width
  QStringList ColumnsAlign;  // name=Left|Right|Center
  QStringList ExportedFields;
  QStringList Captions;  // name=caption
  bool GoToFirstRecord = false;
  bool ExportEmpty = true;
  bool AllowCaptions = true;
  int SkipRecCount = 0;
  int ExportRecCount = 0;  // 0: all
  TDataFormats Formats;

  std::function<void(int)> OnExportedRecord, OnSkippedRecord;
  std::function<void()> OnBeginExport, OnEndExport;
  std::function<void(bool&)> OnStopExport;

  virtual bool AcceptsColumnWidths() const { return false; }
  virtual bool AcceptsColumnAlign() const { return false; }
  // Whether the format writes text in the chosen encoding (else UTF-8 or its own).
  virtual bool AcceptsEncoding() const { return false; }

  // Writes the file. Errors raise after whatever was written aside is removed. With PrintFile, a
  // print command that cannot be started raises EExportError after the file is in place.
  void Execute();
  void Abort() { FStopRequested = true; }
  // What the last run wrote differently from the values, though the file was written (a character
  // the format cannot show); empty when the file holds every value as it is.
  const QStringList& Warnings() const { return FWarnings; }

 protected:
  struct TColumn {
    TField* Field = nullptr;
    QString Name;
    QString Caption;
    int Align = 0;  // 0 left, 1 right, 2 centre
    int Width = 0;  // characters; 0: the writer's choice
    bool Numeric = false;
    // The kind of the value of the row KindRow, worked out once per row.
    mutable int KindRow = -1;
    mutable TExportValueKind CachedKind = TExportValueKind::Null;
  };

  // The format's parts. BeginExport opens the target, EndExport finishes and commits it.
  virtual void BeginExport() = 0;
  virtual void WriteCaptions() {}
  virtual void WriteRecord() = 0;
  virtual void EndExport() = 0;
  // Removes what was written when the run failed or stopped.
  virtual void Discard() {}

  // The value of the current row's column, its kind, and its text.
  const QVariant& Value(const TColumn& column) const;
  TExportValueKind Kind(const TColumn& column) const {
    if (column.KindRow != FRowNumber) {
      column.CachedKind = KindOf(column);
      column.KindRow = FRowNumber;
    }
    return column.CachedKind;
  }
  // The value as the data formats show it (numbers keep every digit).
  QString DisplayText(const TColumn& column) const;
  // The exact machine form: "." decimals, ISO dates, hexadecimal bytes, empty for NULL.
  QString MachineText(const TColumn& column) const;
  // Fails naming the column and row when the text cannot be written in the file's code page.
  void CheckEncodable(const QString& text, const TColumn& column) const;
  [[noreturn]] void RaiseValueError(const TColumn& column, const QString& why) const;
  void Warn(const QString& text) { FWarnings << text; }
  int CodePage() const;
  // The 1-based number of the row being written.
  int RowNumber() const { return FRowNumber; }
  bool Stopped() const { return FStopped; }

  std::vector<TColumn> Columns;

 private:
  void ResolveColumns();
  TExportValueKind KindOf(const TColumn& column) const;
  bool ContinueAfterStopRequest();
  // Moves to the next row; a failed read raises its error naming the file and the row.
  void NextRow();

  bool FStopRequested = false;
  bool FStopped = false;
  int FRowNumber = 0;
  bool FCheckEncoding = false;
  TNumberPicture FIntegerPicture, FFloatPicture, FCurrencyPicture;
  QStringList FWarnings;
};

// The print command of "print after export": "lp", given the file after "--" so that a name
// starting with "-" is no option.
inline const QString sPrintCommand = QStringLiteral("lp");

QString FormatExactNumber(const QString& number, const TNumberPicture& picture, QChar decimalSeparator,
                          QChar thousandSeparator);

// Decimal and thousand separators and the picture's decimals applied to an exact number text
// ("-1234.5" with "#,##0.00", "," and "." gives "-1.234,50"); digits are never dropped.
QString FormatExactNumber(const QString& number, const QString& picture, QChar decimalSeparator,
                          QChar thousandSeparator);

// Whether an integer or plain decimal text survives a double, as spreadsheet programs read numbers:
// integers within 2^53, decimals of at most 15 significant digits. Formats that hand numbers to
// such programs write the others as text, with every digit.
bool FitsDouble(const QString& number);

// Text escaped for XML element content and attribute values: & < > " ' and the line-break and
// tab characters as character references.
QString XmlEscape(const QString& text);
// Whether XML 1.0 can carry the text at all (most control characters it cannot, not even as
// references).
bool XmlCanCarry(const QString& text);

// --- The writers. Kinds of the delimited text writer: 0 fixed-width text, 1 CSV, 2 DIF, 3 SYLK.
std::unique_ptr<TCustomExporter> CreateTextExporter(int kind, bool autoCalcWidth, int columnSpacing,
                                                    QChar delimiter, QChar quote, bool quoteStrings);
std::unique_ptr<TCustomExporter> CreateLaTeXExporter();
std::unique_ptr<TCustomExporter> CreateJSONExporter();
std::unique_ptr<TCustomExporter> CreateDBFExporter();

struct TXMLWriterOptions;
struct THTMLWriterOptions;
struct TRTFWriterOptions;
struct TPDFWriterOptions;
class THTMLExportOptions;
class TOfficeExportOptions;
std::unique_ptr<TCustomExporter> CreateXMLExporter(const TXMLWriterOptions& options);
std::unique_ptr<TCustomExporter> CreateHTMLExporter(const THTMLExportOptions& options,
                                                    const THTMLWriterOptions& layout);
std::unique_ptr<TCustomExporter> CreateRTFExporter(const TRTFWriterOptions& options);
std::unique_ptr<TCustomExporter> CreatePDFExporter(const TPDFWriterOptions& options);
// Kinds: 0 Excel 2007, 1 Word 2007, 2 OpenDocument spreadsheet, 3 OpenDocument text.
std::unique_ptr<TCustomExporter> CreateOfficeExporter(int kind, const TOfficeExportOptions& options);
