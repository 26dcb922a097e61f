/*
 * Holds the formatter's settings as plain values that can be reset, copied and cloned, and turns
 * stored integers into layout types. The constructor starts from Reset and lays its arguments over
 * that, while Clone builds a new object and lets Assign carry the values across. A setting added
 * to the class has to be added to Assign as well, or clones lose it.
 */
#include "uSQLFormatterOptions.h"

TSQLFormatterOptions::TSQLFormatterOptions(TCaseType keyWordCase, TCaseType identifierCase,
                                           TCaseType funcCallCase) {
  // Reset is virtual: called here it runs this class's own, which sets the same fields.
  TSQLFormatterOptions::Reset();
  KeyWordCaseType = keyWordCase;
  IdentifierCaseType = identifierCase;
  FuncCallCaseType = funcCallCase;
  AndOperatorFormat = befAfterKeyword;
  OrOperatorFormat = befAfterKeyword;
  ComparsionOperatorFormat = cofUnchanged;
}

TSQLFormatterOptions::~TSQLFormatterOptions() = default;

void TSQLFormatterOptions::Assign(const TPersistent* source) {
  const auto* options = AssignSourceAs<TSQLFormatterOptions>(source);
  if (!options) {
    TPersistent::Assign(source);
    return;
  }
  KeyWordCaseType = options->KeyWordCaseType;
  IdentifierCaseType = options->IdentifierCaseType;
  FuncCallCaseType = options->FuncCallCaseType;
  SelectFormatType = options->SelectFormatType;
  InsertFormatType = options->InsertFormatType;
  InsertColummLength = options->InsertColummLength;
  SelectColummLength = options->SelectColummLength;
  AndOperatorFormat = options->AndOperatorFormat;
  OrOperatorFormat = options->OrOperatorFormat;
  ComparsionOperatorFormat = options->ComparsionOperatorFormat;
}

std::unique_ptr<TSQLFormatterOptions> TSQLFormatterOptions::Clone() const {
  // The arguments only satisfy the constructor; Assign then writes every setting, the operator
  // formats included.
  auto clone = std::make_unique<TSQLFormatterOptions>(KeyWordCaseType, IdentifierCaseType, FuncCallCaseType);
  clone->Assign(this);
  return clone;
}

void TSQLFormatterOptions::Reset() {
  KeyWordCaseType = ctUnchanged;
  IdentifierCaseType = ctUnchanged;
  FuncCallCaseType = ctUnchanged;
  SelectFormatType = ctFormatAtList;
  InsertFormatType = ctFormatAtList;
  InsertColummLength = 80;
  SelectColummLength = 80;
}

bool IsSelectFormatAtColumn(const TSQLFormatterOptions& options) {
  return options.SelectFormatType == ctFormatAtColumm;
}

bool IsInsertFormatAtColumn(const TSQLFormatterOptions& options) {
  return options.InsertFormatType == ctFormatAtColumm;
}

bool TryIntToFormatType(int value, TFormatType& formatType) {
  // The bounds rely on the enum's order, 0 to 2, so a type added after ctFormatAtList is refused
  // until the upper bound moves.
  if (value < ctFormatAtColumm || value > ctFormatAtList) {
    formatType = ctFormatAtColumm;
    return false;
  }
  formatType = TFormatType(value);
  return true;
}

TFormatType IntToFormatType(int value, TFormatType defaultValue) {
  TFormatType result;
  // A failed conversion still writes to result, so the return value decides: 7 with default
  // ctFormatAtList gives ctFormatAtList.
  return TryIntToFormatType(value, result) ? result : defaultValue;
}
