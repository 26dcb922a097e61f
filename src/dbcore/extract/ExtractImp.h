#pragma once
// DML text generation for one server kind: the literal of every column value of an extract
// source's current record, the INSERT, UPDATE and DELETE statements of the record, the pieces of a
// multi-row INSERT and of an insert-or-update statement, the texts that frame a script
// (terminators, begin and commit), and the value forms of bulk-load data files. It executes nothing.
//
// TExtractImp is the generic dialect; each server module derives a class that overrides single
// operations (identifier quotes, escapes, binary literals, terminators, upsert) and hands it out
// through its class manager.
//
// What the literals keep, so that a synchronization makes the target equal to the source:
//   - texts are written from QString (UTF-8 end to end), binary values from their bytes;
//   - binary floats in the shortest text that reads back to the same double; decimals digit for
//     digit from the driver's text, never through a double;
//   - dates and times with their fraction of a second;
//   - an empty text, memo or binary value is an empty value; only a NULL value is NULL;
//   - no formatting reads or changes a process-wide setting (locale, separators).
//
// Names reach the generators already quoted (QuoteIdentifier quotes them for the caller).
//
// A statement that cannot be written as asked raises EDMLGenerationError instead of answering an
// empty text: a writer that dropped it would lose the change without a word.

#include "uException.h"
#include "uExtractSource.h"
#include "uObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TEngConnection;
class TMetaField;
class TParams;
class TPropertySuite;
class TVGVersion;
class TExtractImp;

// A record's statement cannot be written (no key for an UPDATE or DELETE, no upsert in the
// dialect); the message names the table.
VG_DECLARE_EXCEPTION(EDMLGenerationError, Exception);
// A value longer than any literal of the dialect may be (the message says how long).
VG_DECLARE_EXCEPTION(ELiteralTooLongError, EDMLGenerationError);
// A statement longer than the dialect takes, though each of its literals fits (CheckStatement).
VG_DECLARE_EXCEPTION(EStatementTooLongError, EDMLGenerationError);

using TExtractImpClass = TMetaClass<TExtractImp, const TVGVersion*, const TPropertySuite*>;

class TExtractImp : public TObject {
  VG_CLASS(TExtractImp, TObject)
 public:
  // The version is not owned (it may be null); the properties are copied (null: an empty suite).
  TExtractImp(const TVGVersion* serverVersion, const TPropertySuite* properties);
  ~TExtractImp() override;

  const TVGVersion* GetServerVersion() const { return FServerVersion; }
  TPropertySuite* GetProperties() const { return FProperties.get(); }

  // --- Virtual operations

  // The string literal of a text: "''" for every "'", EscapeChar for every other character, the
  // whole in single quotes.
  virtual QString QuoteString(const QString& text);
  // The character itself in the base.
  virtual QString EscapeChar(QChar c);
  // Bare upper-case hexadecimal digits (HexDigits) in the base; a server whose SQL needs a binary
  // literal syntax overrides it. An empty value is handed over too (it is no NULL).
  virtual QString FormatBinary(const QByteArray& bytes);
  // The literal of a binary value of the column: FormatBinary in the base. A dialect whose binary
  // literal depends on what the column is (a large object or not) overrides it.
  virtual QString FormatColumnBinary(const TExtractColumnDef& column, const QByteArray& bytes);
  // Called with every INSERT, UPDATE and DELETE statement the statement builders write for the
  // table; does nothing in the base. A dialect whose server limits a statement raises
  // EStatementTooLongError here, so that a statement it would refuse is never written.
  virtual void CheckStatement(const QString& statement, const QString& tableName);
  // The most bytes (UTF-8, terminator included) one statement may take on the server the script
  // is for; 0 (the base) when nothing is known. Statements of several rows end before they would
  // grow past it.
  virtual qint64 GetMaxStatementBytes();
  // FormatAnsiString in the base.
  virtual QString FormatMemo(const QString& text);
  // Bulk-file forms of large objects: GetBulkLobNullValue in the base (no LOBs in base bulk files).
  virtual QString FormatBulkBinary(const QByteArray& bytes);
  virtual QString FormatBulkMemo(const QString& text);
  virtual QString FormatBulkWideMemo(const QString& text);
  // '"'.
  virtual QChar GetBulkQuoteChar();
  // The insert-or-update statement of the current record; empty in the base.
  virtual QString GetUpsertStatement(TExtractSource* source, const QString& tableName);
  // ";".
  virtual QString GetBatchTerminator();
  // "BEGIN TRANSACTION"; empty text: no begin statement is written.
  virtual QString GetBeginTransactionStatement();
  // '"'; the close quote is the open quote in the base.
  virtual QChar GetOpenQuoteChar();
  virtual QChar GetCloseQuoteChar();
  // ";".
  virtual QString GetBulkFieldSeparator();
  // 'YYYY-MM-DD hh:mm:ss[.fraction]', 'YYYY-MM-DD', 'hh:mm:ss[.fraction]' in single quotes.
  virtual QString FormatDateTime(const TExtractDateTime& value);
  virtual QString FormatDate(const TExtractDateTime& value);
  virtual QString FormatTime(const TExtractDateTime& value);
  // QuoteString.
  virtual QString FormatAnsiString(const QString& text);
  virtual QString FormatWideString(const QString& text);
  // Decimal digits, "-" in front when negative.
  virtual QString FormatInteger(int value);
  virtual QString FormatInt64(qint64 value);
  // The shortest text that reads back to the same double (at most 17 significant digits; exponent
  // form where shorter), "." as decimal point. NaN and the infinities, which have no numeric
  // literal, are written as the string literals 'NaN', 'Infinity' and '-Infinity'.
  virtual QString FormatFloat(double value);
  // An exact decimal from its digit text, digit for digit ("+" and blanks around dropped). The
  // texts NaN, Infinity and -Infinity become string literals as for FormatFloat. Any other text
  // raises EConvertError "'<text>' is not a valid decimal number".
  virtual QString FormatDecimal(const QString& text);
  // '1' or '0', in single quotes.
  virtual QString FormatBoolean(bool value);
  // "NULL".
  virtual QString GetNullLiteral();
  // False: values of this column are written as text in the file's encoding.
  virtual bool IsBulkRawColumn(const TExtractColumnDef& column);
  // Two double-quote characters.
  virtual QString GetBulkNullValue();
  virtual QString GetBulkLobNullValue();
  // FormatBoolean.
  virtual QString FormatBulkBoolean(bool value);
  // False: the value is written into the data file, not into a file of its own.
  virtual bool IsExternalFileColumn(const TExtractColumnDef& column);
  // GetBatchTerminator.
  virtual QString GetStatementTerminator();
  // "INSERT INTO <table> (<columns>) VALUES".
  virtual QString GetMultiInsertHeader(const QString& tableName, const QString& columnList);
  // "(" + values + ")".
  virtual QString FormatMultiInsertRow(const QString& tableName, const QString& columnList,
                                       const QString& valueList);
  // Empty.
  virtual QString GetMultiInsertFooter();
  // ",".
  virtual QString GetMultiInsertRowSeparator();
  // GetBatchTerminator.
  virtual QString GetScriptTerminator();
  // False.
  virtual bool SupportsUpsert();
  // SupportsUpsert: whether the SQL dump writes upserts.
  virtual bool UseUpsertInDump();
  // False: the upsert text is one statement, not a compound block.
  virtual bool IsUpsertMultiStatement();
  // The statements (each with its terminator and a line break) a script of values read on the
  // source connection begins with, so that the script's run reads its literals as the source
  // meant them; empty in the base.
  virtual QString GetSessionSetupScript(TEngConnection* source);
  // False: a value is written by its column's type. A dialect whose columns keep any kind of value
  // (SQLite) answers True: a value of another kind than its column's type admits (text that is no
  // number in a number column, bytes in a text column, text in a binary column, 2 or 'yes' in a
  // Boolean column) is then written as the value it is, so that it comes back unchanged.
  virtual bool KeepsValueKind();
  // The statements (each with its terminator and a line break) a data script ends with so that
  // the number generator of the source column, an identity BY DEFAULT or serial column whose
  // values the script inserted as they were, goes on after them on the server the script runs
  // on: without, the next generated number would collide with a row of the script. The table and
  // the column are named as the script names them (quoted; the column's own name too). Empty in
  // the base and wherever the server moves the generator on by itself.
  virtual QString GetIdentityContinuationScript(TMetaField* sourceColumn, const QString& tableName,
                                                const QString& columnName, const QString& quotedColumnName);

  // --- Non-virtual operations

  // The literal of the current value of a column: GetNullLiteral for NULL, else by the column's
  // data type:
  //   string (ftString, ftFixedChar, ftGuid) -> FormatAnsiString; wide string (ftWideString,
  //   ftFixedWideChar) -> FormatWideString; integer (ftSmallint, ftInteger, ftWord, ftAutoInc) ->
  //   FormatInteger (FormatInt64 beyond int); ftLargeint -> FormatInt64 (the digits of an unsigned
  //   value beyond the signed range; FormatFloat for a REAL an SQLite integer column keeps); ftBoolean ->
  //   FormatBoolean; float (ftFloat, ftCurrency) -> FormatFloat; decimal (ftBCD, ftFMTBcd) -> FormatDecimal
  //   of the exact text; ftDate -> FormatDate; ftTime -> FormatTime; ftDateTime, ftTimeStamp ->
  //   FormatDateTime; binary (IsBinaryFieldType) -> FormatColumnBinary; memo (ftMemo, ftFmtMemo, ftOraClob,
  //   ftWideMemo) -> FormatMemo; every other type by the kind of the value itself (bytes as binary, numbers,
  //   Booleans, dates as such, anything else as wide string). With KeepsValueKind, a value of another kind
  //   than its column's type admits by its own kind. Bytes in a text column that are no UTF-8 text raise
  //   EConvertError naming the column. A value whose literal raises
  //   ELiteralTooLongError while bound values are collected (SetBoundValues) is written as a parameter marker
  //   instead (see there).
  QString GetValueLiteral(TExtractSource* source, int index);
  // While set, GetValueLiteral writes a value no literal can carry as the marker ":VG_BOUND_<n>"
  // (n counting the parameters) and adds a parameter of that name with the value (text or bytes)
  // to the list (not owned), so that a statement executed with the list bound carries it; with
  // longerThan 0 or more, also every value whose literal is longer than that many characters (a
  // statement too long for the server though each literal fits). With bindTexts, every text,
  // memo and binary value (and a value of a column whose type says nothing) is bound whatever its
  // length, so that no outside text is written into the statement at all; numbers, Booleans and
  // dates stay literals made from their parsed values. A NULL value is always the NULL literal
  // (bound, it would arrive as an empty text). Null (the default): the error goes on.
  void SetBoundValues(TParams* values, int longerThan = -1, bool bindTexts = false) {
    FBoundValues = values;
    FBindLongerThan = longerThan;
    FBindTexts = bindTexts;
  }
  TParams* GetBoundValues() const { return FBoundValues; }
  // "<SQL name> = <literal>", or "<SQL name> IS NULL" for a NULL value.
  QString FormatCondition(TExtractSource* source, int index);
  // Every dot-separated part enclosed in the open and close quote characters (a part already
  // enclosed is not enclosed again; with equal quote characters inner ones are doubled).
  QString QuoteIdentifier(const QString& name);

  // Bulk-file value forms. NULL is the caller's business (GetBulkNullValue, GetBulkLobNullValue);
  // empty values are written as empty values.
  // The text enclosed in GetBulkQuoteChar, inner occurrences doubled. A server kind whose loader
  // reads escapes in enclosed values writes its own form.
  virtual QString FormatBulkString(const QString& text);
  virtual QString FormatBulkWideString(const QString& text);
  // "YYYY-MM-DD", "hh:mm:ss[.fraction]", "YYYY-MM-DD hh:mm:ss[.fraction]", FormatFloat's and
  // FormatDecimal's texts, each enclosed in the bulk quote character the same way.
  QString FormatBulkDate(const TExtractDateTime& value);
  QString FormatBulkTime(const TExtractDateTime& value);
  QString FormatBulkDateTime(const TExtractDateTime& value);
  QString FormatBulkFloat(double value);
  QString FormatBulkDecimal(const QString& text);
  QChar GetBulkQuoteCharValue() { return GetBulkQuoteChar(); }

  // GetUpsertStatement when SupportsUpsert, else empty text.
  QString GetUpsertStatementIfSupported(TExtractSource* source, const QString& tableName);

  // The base QuoteString's literal of the text, where every control character of it (below 32, tab
  // excepted) is written as the call charCall gives with its code for %1 instead, the pieces
  // joined by " || " in parentheses: a line break or other control character inside a literal
  // does not reach the server unchanged (a client reads CR LF in a script as LF, a NUL ends a
  // text). A text without one is the base literal alone. Dialects whose QuoteString is this call
  // it from their override.
  QString QuoteStringWithCharCalls(const QString& text, const QString& charCall);

  // "COMMIT".
  static QString GetCommitStatement();
  // Two upper-case hexadecimal digits per byte: the digits of the dialects' binary literals.
  static QString HexDigits(const QByteArray& bytes);

 private:
  QString LiteralOf(TExtractSource* source, int index);
  // FormatInteger, or FormatInt64 for a large column or a value beyond int; a value no integer
  // holds exactly (a fraction, beyond 64 bits) in FormatFloat's form.
  QString IntegerLiteral(TExtractSource* source, int index, bool large);
  QString BoundValueMarker(TExtractSource* source, int index);
  // The literal by the kind of the value itself (bytes as binary, numbers, Booleans, dates as such,
  // anything else as wide string).
  QString OwnKindLiteral(TExtractSource* source, int index, const QVariant& value);
  // The text of a text column's value; bytes that are no UTF-8 text raise EConvertError naming the
  // column: no text of the dialect carries them unchanged.
  QString TextOf(TExtractSource* source, int index, bool wide);

  TParams* FBoundValues = nullptr;
  int FBindLongerThan = -1;
  bool FBindTexts = false;
  const TVGVersion* FServerVersion;
  std::unique_ptr<TPropertySuite> FProperties;
};

// The column types whose values are texts or bytes as they came (strings, memos, binary values,
// and columns whose type says nothing), rather than values parsed into a number, date or Boolean.
bool IsTextValueType(TFieldType type);

// (source, column index, var include): clear include to leave the column out of a SET list.
using TColumnFilterEvent = std::function<void(TExtractSource* source, int index, bool& include)>;

// The SQL names of all columns joined by ", ".
QString BuildColumnList(TExtractSource* source);
// The literals of all columns of the current record joined by ", ".
QString BuildValueList(TExtractSource* source, TExtractImp* generator);

// verb [" INTO "] table " (" columns ") VALUES (" literals ")": every column in column order, key
// flags play no part. The dumpers pass the verb "INSERT"; upserts pass "REPLACE" and the like.
QString BuildInsertStatement(TExtractSource* source, const QString& tableName, TExtractImp* generator,
                             bool withInto = true, const QString& verb = QStringLiteral("INSERT"));
// The full form: "UPDATE <table> SET" sep indent assignments sep "WHERE" sep indent conditions;
// the short form (fullForm off, for merge statements): "UPDATE SET" sep indent assignments. In the
// multi-line form sep is CR LF and indent two blanks; in the one-line form sep is one blank and
// indent empty. Assignments of the non-key columns the filter keeps, joined by "," sep indent;
// conditions "(<key condition>)" joined by " AND" sep indent. Empty text when no column is left to
// assign (nothing to change, no statement is written). The full form of a source without key
// columns raises EDMLGenerationError: its WHERE clause could not single out the record.
QString BuildUpdateStatement(TExtractSource* source, const QString& tableName, TExtractImp* generator,
                             bool oneLine = false, const TColumnFilterEvent& columnFilter = nullptr,
                             bool fullForm = true);
// The key conditions "(<condition>)" joined by " AND ".
QString BuildKeyCondition(TExtractSource* source, TExtractImp* generator);
// "DELETE FROM <table> WHERE <key conditions>"; EDMLGenerationError without key columns.
QString BuildDeleteStatement(TExtractSource* source, const QString& tableName, TExtractImp* generator);
// The SQL names of the key columns and of the other columns, for an insert-or-update statement;
// EDMLGenerationError naming the table without key columns (no row could be told to be the
// record's).
void SplitUpsertColumns(TExtractSource* source, const QString& tableName, QStringList& keys,
                        QStringList& others);
