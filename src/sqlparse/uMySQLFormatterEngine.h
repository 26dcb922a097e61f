#pragma once
// The formatter engine of MySQL statements.

#include "uVGFormatterEngine.h"

class TMySQLFormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TMySQLFormatterEngine, TVGFormatterEngine)
 public:
  // The MySQL grammar.
  TGrammarClass GetGrammarClass() const override;
};
