#pragma once
// The parser factory: the one object through which every grammar creates its symbols and every
// caller obtains a tokenizer configured with the common comment syntax. It has no state.

#include "uSymbol.h"
#include "uTokenizer.h"

#include <QStringList>

#include <memory>
#include <utility>

class TParserFactory : public TObject {
  VG_CLASS(TParserFactory, TObject)
 public:
  virtual TTokenizerClass GetTokenizerClass() const;
  // A new tokenizer with the line comments "--", "#" and "//" and the block comment "/*" "*/";
  // no quotes, operators or reserved words yet.
  std::unique_ptr<TTokenizer> CreateTokenizer() const;

  // A symbol of the class, owned by the owner's grammar (or by the caller when the owner belongs
  // to none); Initialize has run.
  TSymbol* CreateSymbol(const TSymbolClass& symbolClass, TProduction* owner) const;
  TSymbol* CreateSymbolEx(const TSymbolClass& symbolClass, TProduction* owner, bool required) const;
  TConstantTerminal* CreateConstant(TProduction* owner, const QString& text, bool required) const;
  TReservedTerminal* CreateReserved(TProduction* owner, const QString& text, bool required) const;
  // Words separated by blanks ("ORDER BY").
  TConstantProduction* CreateConstantProduction(TProduction* owner, const QString& words,
                                                bool required) const;
  TReservedProduction* CreateReservedProduction(TProduction* owner, const QString& words,
                                                bool required) const;
  // A symbol whose constructor takes more than the owner and the required flag:
  // new T(owner, args...), then Initialize.
  template <class T, class... Args>
  T* Create(TProduction* owner, Args&&... args) const {
    T* symbol = new T(owner, std::forward<Args>(args)...);
    symbol->Initialize();
    return symbol;
  }

  // The grammar's reserved words in the order found (not sorted): the reserved terminals among
  // the reachable symbols, less those made of break characters and repeats. Empty without a
  // grammar.
  void GetReservedWords(TGrammar* grammar, QStringList& list) const;
  // Appends the symbols reachable through the rules below the production, depth first: a symbol
  // whose text equals that of one already collected is left out (and freed at once), any other is
  // collected and, when a production, its rule is collected next. The list should own what it
  // collects.
  void CollectSymbols(TSymbols* list, TProduction* production) const;

  // The token of the first (last) terminal of the matched tree, depth first; none without one.
  TToken* FirstToken(const TProduction* production) const;
  TToken* LastToken(const TProduction* production) const;
};

// The single factory, alive for the whole run.
TParserFactory* ParserFactory();
