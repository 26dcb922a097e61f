#pragma once
// The Oracle dialect of the common SQL grammar: SELECT UNIQUE, the MINUS set operator, the
// outer-join marker after a column (b.id(+)) and a LIMIT clause after a SELECT, through the
// productions its object builder answers (uOracleObjectBuilder). The tokenizer is set up as the
// common one. The formatter (uOracleFormatterEngine) parses with it, and the Oracle module's
// tests parse every catalog query it renders with it.
//
//   TOracleGrammar grammar;
//   int reached = 0;
//   GrammarParserCache()->GetParser(TGrammarClass::Of<TOracleGrammar>())->Parse(&grammar, text, reached);
//
// Besides the common reserved words, UNIQUE, MINUS, LIMIT and OFFSET are reserved: a column of
// one of these names must be quoted ("LIMIT") to parse.

#include "uCommonClasses.h"
#include "uCommonSQL.h"

// The statement of the Oracle grammar: the common statement. (The classified statement of the
// Oracle script tools is another class, TOraStatement.)
VG_SQL_DERIVED(TOraSQLStatement, TSQLStatement);

class TOracleGrammar : public TCommonSQLGrammar {
  VG_CLASS(TOracleGrammar, TCommonSQLGrammar)
 public:
  // TOraObjectBuilder.
  TCommonObjectBuilderClass GetObjectBuilderClass() const override;
};
