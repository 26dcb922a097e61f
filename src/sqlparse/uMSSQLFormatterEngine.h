#pragma once
// The formatter engine of T-SQL statements.

#include "uVGFormatterEngine.h"

class TMSSQLFormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TMSSQLFormatterEngine, TVGFormatterEngine)
 public:
  // The T-SQL grammar.
  TGrammarClass GetGrammarClass() const override;
};
