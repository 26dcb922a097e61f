#pragma once
// Whether a text parses with the project's common SQL grammar (the golden catalog queries of the
// server modules are checked with it).

#include "uCommonSQL.h"
#include "uParser.h"

#include <QString>

inline bool ParsesWithCommonGrammar(const QString& text) {
  TCommonSQLGrammar grammar;
  int reached = 0;
  try {
    GrammarParserCache()->GetParser(TGrammarClass::Of<TCommonSQLGrammar>())->Parse(&grammar, text, reached);
    return true;
  } catch (const EGrammarError&) {
    return false;
  }
}
