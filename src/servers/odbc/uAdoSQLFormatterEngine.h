#pragma once
// The formatter engine of the plain ODBC dialect (sources whose server the module does not know).

#include "uVGFormatterEngine.h"

class TAdoSQLFormatterEngine : public TVGFormatterEngine {
  VG_CLASS(TAdoSQLFormatterEngine, TVGFormatterEngine)
 public:
  // TAdoSqlGrammar.
  TGrammarClass GetGrammarClass() const override;
};
