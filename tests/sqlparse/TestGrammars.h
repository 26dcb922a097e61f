#pragma once
// Small grammars written for the tests of the object-grammar parser.
//
//   TTestGrammar     ::= TTestStatement
//   TTestStatement   ::= SELECT TTestColumns [TTestFrom]
//   TTestColumns     ::= TTestColumn ',' TTestColumns | TTestColumn
//   TTestColumn      ::= TTestSum | TTestAtom | '*'
//   TTestSum         ::= TTestAtom '+' TTestColumn
//   TTestAtom        ::= TTestParens | TIdentifierTerminal | TNumericTerminal
//   TTestParens      ::= '(' TTestColumn ')'
//   TTestFrom        ::= FROM TIdentifierTerminal [TTestOrder]
//   TTestOrder       ::= (ORDER BY) TIdentifierTerminal [TTestDirection]
//   TTestDirection   ::= ASC | DESC
//
// TTestSum and TTestAtom both begin with TTestAtom, so the choice of TTestColumn retries that
// prefix from the memo. TTestAtom counts its real matches.

#include "uParserFactory.h"
#include "uSymbol.h"

class TTestColumn;

class TTestParens : public TProduction {
  VG_SYMBOL(TTestParens, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override;
};

class TTestAtom : public TProduction {
  VG_SYMBOL(TTestAtom, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }
  static inline int RealMatches = 0;

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TTestParens>(rule);
    Add<TIdentifierTerminal>(rule);
    Add<TNumericTerminal>(rule);
  }
  bool DoMatch(TTokenIterator& iterator) override {
    ++RealMatches;
    return TProduction::DoMatch(iterator);
  }
};

class TTestSum : public TProduction {
  VG_SYMBOL(TTestSum, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override;
};

class TTestColumn : public TProduction {
  VG_SYMBOL(TTestColumn, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TTestSum>(rule);
    Add<TTestAtom>(rule);
    AddConstant(rule, "*");
  }
};

inline void TTestParens::DefineRule(TSymbols& rule) {
  AddConstant(rule, "(");
  Add<TTestColumn>(rule);
  AddConstant(rule, ")");
}

inline void TTestSum::DefineRule(TSymbols& rule) {
  Add<TTestAtom>(rule);
  AddConstant(rule, "+");
  Add<TTestColumn>(rule);
}

class TTestColumns : public TProduction {
  VG_SYMBOL(TTestColumns, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return DelimitedListStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    Add<TTestColumn>(rule);
    AddConstant(rule, ",");
    Add<TTestColumns>(rule);
  }
};

class TTestDirection : public TProduction {
  VG_SYMBOL(TTestDirection, TProduction)
 public:
  TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }

 protected:
  void DefineRule(TSymbols& rule) override {
    AddReserved(rule, "ASC");
    AddReserved(rule, "DESC");
  }
};

class TTestOrder : public TProduction {
  VG_SYMBOL(TTestOrder, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    AddReservedWords(rule, "ORDER BY");
    Add<TIdentifierTerminal>(rule);
    Add<TTestDirection>(rule, false);
  }
};

class TTestFrom : public TProduction {
  VG_SYMBOL(TTestFrom, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    AddReserved(rule, "FROM");
    Add<TIdentifierTerminal>(rule);
    Add<TTestOrder>(rule, false);
  }
};

class TTestStatement : public TProduction {
  VG_SYMBOL(TTestStatement, TProduction)
 protected:
  void DefineRule(TSymbols& rule) override {
    AddReserved(rule, "SELECT");
    Add<TTestColumns>(rule);
    Add<TTestFrom>(rule, false);
  }
};

class TTestGrammar : public TGrammar {
  VG_CLASS(TTestGrammar, TGrammar)
 public:
  void SetupTokenizer(TTokenizer& tokenizer) override {
    tokenizer.StringQuotes().clear();
    AddQuote(tokenizer.StringQuotes(), "'");
    AddQuote(tokenizer.IdentifierQuotes(), "\"");
  }

 protected:
  void DefineRule(TSymbols& rule) override { Add<TTestStatement>(rule); }
};

// The same statement without the end-of-text check: only the head must match.
class TTestHeadGrammar : public TTestGrammar {
  VG_CLASS(TTestHeadGrammar, TTestGrammar)
 public:
  bool RequiresEndOfText() const override { return false; }
};
