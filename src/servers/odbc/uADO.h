#pragma once
// The grammar of the plain ODBC dialect: the common SQL grammar whose tokenizer also reads
// identifiers in backquotes and in square brackets, as the servers behind ODBC sources write them.

#include "uCommonSQL.h"

class TAdoSqlGrammar : public TCommonSQLGrammar {
  VG_CLASS(TAdoSqlGrammar, TCommonSQLGrammar)
 public:
  using TCommonSQLGrammar::TCommonSQLGrammar;
  // The base (single and double quotes around strings, double quotes around identifiers), then
  // `...` and [...] around identifiers.
  void SetupTokenizer(TTokenizer& tokenizer) override;
};
