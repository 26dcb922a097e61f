#pragma once
// The formatter engine of Oracle statements.

#include "uVGFormatterEngine.h"

class TOracleFormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TOracleFormatterEngine, TVGFormatterEngine)
 public:
  // The Oracle grammar.
  TGrammarClass GetGrammarClass() const override;
};
