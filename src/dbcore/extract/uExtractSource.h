#pragma once
// Extract sources: the records a data extraction reads. A source describes the columns to extract
// (column definitions) and gives the values of its current record by column index, typed as the
// DML generator (TExtractImp) needs them. TDatasetExtractSource reads from a dataset or an engine
// query; other subsystems derive further sources (the import engine reads its rows through its own).
//
// Values keep everything the database gave: texts are QString (UTF-8 end to end), binary values
// QByteArray, decimals their exact digit text, date-times their fraction of a second digit for
// digit. An empty text or binary value is an empty value; only GetIsNull says NULL.

#include "uColumnDefContainer.h"
#include "uObject.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

class TDataSet;
class TEngDataset;
class TEngQuery;
class TField;

// A date, a time or a date-time as the generators write it. QDateTime stops at milliseconds; the
// servers keep microseconds (and some picoseconds), so the fraction of a second is kept as its
// digits.
struct TExtractDateTime {
  // Invalid for a time value.
  QDate Date;
  // Whole seconds (milliseconds ignored); invalid for a date value.
  QTime Time;
  // The digits after the decimal point, trailing zeros dropped; empty for whole seconds.
  QString Fraction;
  // A time-zone offset as the server wrote it ("+02", "+05:30", "Z"); usually empty.
  QString Zone;

  TExtractDateTime() = default;
  // From Qt values; the milliseconds become the fraction.
  static TExtractDateTime FromDateTime(const QDateTime& value);
  static TExtractDateTime FromDate(const QDate& value);
  static TExtractDateTime FromTime(const QTime& value);
  // "YYYY-MM-DD", "hh:mm:ss[.f...]" or both joined by a blank or "T", with an optional zone
  // ("Z", "+hh", "+hh:mm", "+hhmm", "-..."). False for anything else.
  static bool TryParse(const QString& text, TExtractDateTime& value);
  // The value of a field or column: QDateTime, QDate, QTime or a text as TryParse reads it.
  // EConvertError "'<text>' is not a valid date and time" for anything else. A null variant gives
  // an empty value.
  static TExtractDateTime FromVariant(const QVariant& value);

  bool HasDate() const { return Date.isValid(); }
  bool HasTime() const { return Time.isValid(); }
  // "YYYY-MM-DD" (four-digit year), empty without a date.
  QString DateText() const;
  // "hh:mm:ss" with "." and the fraction when there is one, then the zone; empty without a time.
  QString TimeText() const;
  // DateText and TimeText joined by a blank (either alone when the other is missing).
  QString DateTimeText() const;
  // The value as QDateTime (local time, fraction cut to milliseconds) for dialects that compute
  // with it; a time alone lies on 1899-12-30.
  QDateTime ToDateTime() const;
  bool operator==(const TExtractDateTime& other) const = default;
};

class TExtractSource : public TObject, public IColumnDefContainer {
  VG_CLASS(TExtractSource, TObject)
 public:
  TExtractSource();
  ~TExtractSource() override;

  // Adds a definition with size 0 and an empty default value; the statements list the columns in
  // the order they are added.
  TExtractColumnDef* AddColumn(const QString& name, TFieldType dataType, const QString& sqlName, bool isKey,
                               bool included = true);
  TColumnDefs* GetColumnDefs() const { return FColumnDefs.get(); }

  // IColumnDefContainer, through the definitions.
  TExtractColumnDef* GetColumnDef(int index) const override;
  int GetColumnCount() const override;
  TExtractColumnDef* FindColumnDef(const QString& name) const override;

  // Nested pairs: DoBeginExtract runs for the outermost BeginExtract, DoEndExtract for the last
  // EndExtract.
  void BeginExtract();
  void EndExtract();
  int GetExtractCount() const { return FExtractCount; }

  virtual void DoBeginExtract() {}
  virtual void DoEndExtract() {}
  // -1 when unknown.
  virtual int GetRecordCount() const = 0;
  virtual void SetRecordCount(int) {}
  // 1 for the first record.
  virtual int GetRecNo() const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool GetEof() const = 0;

  // --- Values of the current record, by column index
  virtual bool GetIsNull(int index) const = 0;
  virtual TExtractDateTime GetAsDateTime(int index) const = 0;
  virtual TExtractDateTime GetAsDate(int index) const { return GetAsDateTime(index); }
  virtual TExtractDateTime GetAsTime(int index) const { return GetAsDateTime(index); }
  virtual QString GetAsString(int index) const = 0;
  virtual QString GetAsWideString(int index) const = 0;
  virtual int GetAsInteger(int index) const = 0;
  virtual qint64 GetAsInt64(int index) const = 0;
  virtual double GetAsFloat(int index) const = 0;
  virtual bool GetAsBoolean(int index) const = 0;
  // The bytes of a binary value.
  virtual QByteArray GetAsBytes(int index) const = 0;
  // The exact digit text of a decimal value as the driver gave it ("-12.50", "1E+5").
  virtual QString GetAsDecimalText(int index) const { return GetAsString(index); }
  // The value in its own kind (null for NULL); for columns whose type says nothing.
  virtual QVariant GetAsVariant(int index) const = 0;

 private:
  std::unique_ptr<TColumnDefs> FColumnDefs;
  int FExtractCount = 0;
};

// Reads the records of a dataset (or of an engine dataset's driver dataset, or of an engine query)
// by the column definitions' names. The dataset is not owned; the caller passes it positioned on
// its first record. Values convert as the reading conversions of the fields do; a column whose
// name the dataset lacks raises the dataset's "Field '<name>' not found" (except GetAsDateTime,
// which gives 1899-12-31 00:00:00).
class TDatasetExtractSource : public TExtractSource {
  VG_CLASS(TDatasetExtractSource, TExtractSource)
 public:
  // The dataset is required (assertion); record count -1 when unknown.
  TDatasetExtractSource(TDataSet* dataset, int recordCount = -1);
  TDatasetExtractSource(TEngDataset* dataset, int recordCount = -1);
  TDatasetExtractSource(TEngQuery* query, int recordCount = -1);
  ~TDatasetExtractSource() override;

  // The fields are looked up once per extraction (not per value).
  void DoBeginExtract() override;
  void DoEndExtract() override;
  int GetRecordCount() const override { return FRecordCount; }
  void SetRecordCount(int count) override { FRecordCount = count; }
  int GetRecNo() const override { return FRecNo; }
  // Sets the record number to 1; the dataset is not moved.
  void First() override { FRecNo = 1; }
  void Next() override;
  bool GetEof() const override;

  bool GetIsNull(int index) const override;
  TExtractDateTime GetAsDateTime(int index) const override;
  QString GetAsString(int index) const override;
  QString GetAsWideString(int index) const override;
  int GetAsInteger(int index) const override;
  qint64 GetAsInt64(int index) const override;
  double GetAsFloat(int index) const override;
  bool GetAsBoolean(int index) const override;
  QByteArray GetAsBytes(int index) const override;
  QString GetAsDecimalText(int index) const override;
  QVariant GetAsVariant(int index) const override;

 private:
  // The value of the column's field; raises when the dataset has no such field.
  QVariant Value(int index) const;
  // The field's position in the dataset or query; -1 when it has none.
  int FieldIndexOf(int index) const;

  TDataSet* FDataSet = nullptr;
  TEngQuery* FQuery = nullptr;
  int FRecNo = 1;
  int FRecordCount = -1;
  // Field positions by column index while an extraction runs.
  std::vector<int> FFieldIndexes;
};
