#pragma once
// One record for the DML generators' tests: a work table with one row of typed values, read
// through a dataset extract source whose columns carry the SQL names and key flags the statements
// use; and a table check of single literals.

#include "ExtractImp.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

struct TExtractRecordColumn {
  // The SQL name as the statements write it (already quoted where it needs to be).
  QString SQLName;
  // The column's type, by which the generator picks the literal.
  TFieldType DataType;
  // A null variant is NULL.
  QVariant Value;
  bool IsKey = false;
  // The type of the work-table field that holds the value; ftUnknown: DataType. A text field
  // carries values the work table would round (decimal digits, microseconds).
  TFieldType FieldType = ftUnknown;
};

class TExtractRecord {
 public:
  TExtractRecord(std::initializer_list<TExtractRecordColumn> columns) : FColumns(columns) {
    for (size_t i = 0; i < FColumns.size(); ++i) {
      const TExtractRecordColumn& c = FColumns[i];
      const TFieldType fieldType = c.FieldType == ftUnknown ? c.DataType : c.FieldType;
      FFields.push_back(CreateFieldOfType(&FData, fieldType, FieldName(i), QString(), true));
    }
    FData.Open();
    FData.Append();
    for (size_t i = 0; i < FColumns.size(); ++i)
      if (!FColumns[i].Value.isNull()) FFields[i]->SetAsVariant(FColumns[i].Value);
    FData.Post();
    FData.First();
    FSource = std::make_unique<TDatasetExtractSource>(&FData);
    for (size_t i = 0; i < FColumns.size(); ++i)
      FSource->AddColumn(FieldName(i), FColumns[i].DataType, FColumns[i].SQLName, FColumns[i].IsKey);
  }

  TExtractSource* Source() const { return FSource.get(); }

  // The literal of a single value of the given column type.
  static QString Literal(TExtractImp& generator, TFieldType dataType, const QVariant& value,
                         TFieldType fieldType = ftUnknown) {
    const TExtractRecord record{{QStringLiteral("V"), dataType, value, false, fieldType}};
    return generator.GetValueLiteral(record.Source(), 0);
  }

 private:
  static QString FieldName(size_t index) { return QStringLiteral("F%1").arg(index); }

  std::vector<TExtractRecordColumn> FColumns;
  TDataSet FData;
  std::vector<TField*> FFields;
  std::unique_ptr<TDatasetExtractSource> FSource;
};

// A text with umlauts, CJK and a character outside the BMP.
inline QString ExtractTestUnicode() {
  return QString::fromUtf8(
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
}

struct TLiteralCase {
  const char* What;
  TFieldType DataType;
  QVariant Value;
  QString Literal;
  // As TExtractRecordColumn::FieldType.
  TFieldType FieldType = ftUnknown;
};

inline void ExpectLiterals(TExtractImp& generator, std::initializer_list<TLiteralCase> cases) {
  for (const TLiteralCase& c : cases)
    EXPECT_EQ(TExtractRecord::Literal(generator, c.DataType, c.Value, c.FieldType), c.Literal) << c.What;
}
