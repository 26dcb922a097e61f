#pragma once
// The options of one SQL formatter engine: the case of keywords, identifiers and function
// names, the layout of column lists, the breaks at AND and OR, and the blanks around
// comparisons. The formatter facade copies the user's formatter settings into them.

#include "Persistent.h"

#include <memory>

// Stored as one byte each; the values count from 0 in the order given.
enum TCaseType : quint8 { ctUnchanged, ctUpperCase, ctLowerCase, ctInitCap };
// All columns in a row wrapped at the column length; all columns in a row without a length
// limit; one column per line.
enum TFormatType : quint8 { ctFormatAtColumm, ctFormatAtLine, ctFormatAtList };
// No break at AND or OR; a line break after the operator; a line break before it.
enum TBooleanExpressionFormat : quint8 { befUnchanged, befAfterKeyword, befBeforeKeyword };
// Comparison operators as written; one blank on each side.
enum TComparsionOperatorFormat : quint8 { cofUnchanged, cofWhitespace };

class TSQLFormatterOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TSQLFormatterOptions, TPersistent)
 public:
  // Reset, then the three case types; AND and OR break after the keyword, comparisons stay as
  // written.
  TSQLFormatterOptions(TCaseType keyWordCase, TCaseType identifierCase, TCaseType funcCallCase);
  ~TSQLFormatterOptions() override;

  // Copies all ten values from another formatter options object; any other source is refused.
  void Assign(const TPersistent* source) override;
  // A new object of this class with the same values.
  virtual std::unique_ptr<TSQLFormatterOptions> Clone() const;
  // The case types unchanged, both format types one column per line, both column lengths 80;
  // the AND, OR and comparison formats keep their values.
  virtual void Reset();

  TCaseType KeyWordCaseType = ctUnchanged;
  TCaseType IdentifierCaseType = ctUnchanged;
  TCaseType FuncCallCaseType = ctUnchanged;
  TFormatType SelectFormatType = ctFormatAtList;
  // Governs INSERT and UPDATE statements alike (as does InsertColummLength).
  TFormatType InsertFormatType = ctFormatAtList;
  qint32 InsertColummLength = 80;
  qint32 SelectColummLength = 80;
  TBooleanExpressionFormat AndOperatorFormat = befAfterKeyword;
  TBooleanExpressionFormat OrOperatorFormat = befAfterKeyword;
  TComparsionOperatorFormat ComparsionOperatorFormat = cofUnchanged;
};

bool IsSelectFormatAtColumn(const TSQLFormatterOptions& options);
bool IsInsertFormatAtColumn(const TSQLFormatterOptions& options);
// True with the value for 0, 1 and 2; false (and ctFormatAtColumm) for anything else.
bool TryIntToFormatType(int value, TFormatType& formatType);
// The value, or the default when the integer is out of range (the option pages' three-valued
// rows).
TFormatType IntToFormatType(int value, TFormatType defaultValue);
