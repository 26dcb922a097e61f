#pragma once
// The formatter engine of PostgreSQL statements.

#include "uVGFormatterEngine.h"

class TPgSQLFormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TPgSQLFormatterEngine, TVGFormatterEngine)
 public:
  // The PostgreSQL grammar.
  TGrammarClass GetGrammarClass() const override;
};
