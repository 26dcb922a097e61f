#pragma once
// The common SQL grammar: the object grammar of one DML statement (SELECT with joins, set
// operators, grouping and ordering; INSERT; UPDATE; DELETE). The SQL formatter parses a statement
// with it, or with a dialect subclass (uMySql, uPostgreSQL), and lays out the tokens by walking
// the matched tree.
//
//   TCommonSQLGrammar grammar;
//   int reached = 0;
//   GrammarParserCache()->GetParser(TGrammarClass::Of<TCommonSQLGrammar>())->Parse(&grammar, text, reached);
//   grammar.FindSymbol<TSelectStatement>();
//
// The whole text must be one statement: anything after it, a trailing semicolon included, makes
// the parse fail with EGrammarError "Grammar failed". Reserved words (54 of them, collected from
// the rules) are never names unless quoted with double quotes.

#include "CommonObjectBuilder.h"
#include "uSymbol.h"

#include <QStringList>

#include <memory>

class TCommonSQLGrammar : public TGrammar {
  VG_CLASS(TCommonSQLGrammar, TGrammar)
 public:
  TCommonSQLGrammar();
  ~TCommonSQLGrammar() override;

  // Strings in single or double quotes, double quotes also around identifiers, and the
  // operators of GetCompositeOperators.
  void SetupTokenizer(TTokenizer& tokenizer) override;

  // TCommonObjectBuilder; a dialect returns its own builder class.
  virtual TCommonObjectBuilderClass GetObjectBuilderClass() const;
  // The multi-character operators in the order the tokenizer tries them: "<>", "!=", "::",
  // ">=", "<=", "->", "==". The list is emptied first.
  virtual void GetCompositeOperators(QStringList& list) const;

  // The builder the rules ask for their replaceable children; made on first use, since the
  // choice of its class is virtual.
  const TCommonObjectBuilder& ObjectBuilder();

 protected:
  // One child of the class the builder gives for the statement role.
  void DefineRule(TSymbols& rule) override;

 private:
  std::unique_ptr<TCommonObjectBuilder> FObjectBuilder;
};

// The grammar of the production as an SQL grammar; EInvalidCast "Invalid class typecast" when the
// production belongs to another kind of grammar (or to none).
TCommonSQLGrammar& GetSQLGrammar(const TSymbol* production);
