#pragma once
// The object grammar: a recursive-descent parser in which every grammar symbol is an object.
//
// A grammar is written in C++. Each non-terminal is a class derived from TProduction: its
// DefineRule appends the child symbols of its rule, and its strategy class says how that list is
// matched (a sequence, an ordered choice, or a delimited list). Terminals test one token.
//
//   class TOrderType : public TProduction {          // ASC | DESC
//     VG_SYMBOL(TOrderType, TProduction)
//    public:
//     TStrategyClass GetStrategyClass() const override { return ChoiceStrategy(); }
//    protected:
//     void DefineRule(TSymbols& rule) override {
//       AddReserved(rule, "ASC");
//       AddReserved(rule, "DESC");
//     }
//   };
//
// The rule helpers (Add<T>, AddReserved, AddConstant, AddReservedWords, AddConstantWords) create
// the children with the production as owner, so they join the production's grammar, which frees
// them. A child is required unless the helper is told otherwise; an optional child of a
// sequence is simply skipped when it does not match.
//
// Matching is memoised per token and per symbol text (packrat parsing): an ordered choice may
// retry a prefix without re-parsing it, and two instances of one production class at the same
// token share one memo entry, so a production class must match the same way wherever it occurs.
// A production's children are created afresh for each attempt; the matched tree of the last
// parse hangs under the grammar (its Symbols) and stays valid until the next parse.
//
// Symbols made while matching are released by the grammar itself: TrimParseSymbols (after a
// parse) keeps only what the matched tree needs, ReleaseParseSymbols (before the next one) frees
// the rest, so a grammar reused for any number of parses keeps a bounded number of symbols. The
// grammar parser (uParser) calls both.
//
// Recursion follows the nesting of the text; it is bounded by the thread's stack: when too
// little stack is left, matching stops with EGrammarError instead of overflowing.

#include "uTokenizer.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A text does not match its grammar (raised by the grammar parser, and by matching itself when
// the text nests too deeply to be matched on the thread's stack).
VG_DECLARE_EXCEPTION(EGrammarError, Exception);

class TSymbol;
class TTerminal;
class TConstantTerminal;
class TReservedTerminal;
class TProduction;
class TConstantProduction;
class TReservedProduction;
class TGrammar;
class TSymbolVisitor;
class TProductionMatchingStrategy;

// Virtual constructors: a symbol (owner production, required flag), a strategy bound to a
// production, a grammar (no arguments).
using TSymbolClass = TMetaClass<TSymbol, TProduction*, bool>;
using TStrategyClass = TMetaClass<TProductionMatchingStrategy, TProduction*>;
using TGrammarClass = TMetaClass<TGrammar>;

// Declares a symbol class: its class reference and the inherited (owner, required) constructor.
#define VG_SYMBOL(Name, Base) \
  VG_CLASS(Name, Base)        \
 public:                      \
  using Base::Base;           \
                              \
 private:

// A list of symbols; it frees them only when created owning. Symbols of a grammar are also
// held by the grammar (a freed symbol leaves it), so an owning list must go before its grammar.
class TSymbols {
 public:
  explicit TSymbols(bool ownsSymbols = false) : FOwns(ownsSymbols) {}
  TSymbols(const TSymbols&) = delete;
  TSymbols& operator=(const TSymbols&) = delete;
  ~TSymbols() { Clear(); }

  void Add(TSymbol* symbol) { FItems.push_back(symbol); }
  void Clear();
  int Count() const { return int(FItems.size()); }
  TSymbol* Items(int index) const;
  TSymbol* First() const { return FItems.empty() ? nullptr : FItems.front(); }
  TSymbol* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  int IndexOf(const TSymbol* symbol) const;
  bool IsEmpty() const { return FItems.empty(); }
  bool OwnsSymbols() const { return FOwns; }
  // The same symbols as the other list (not owned by this one).
  void CopyFrom(const TSymbols& other);
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TSymbol*> FItems;
  bool FOwns;
};

class TSymbol : public TObject {
  VG_CLASS(TSymbol, TObject)
 public:
  // The symbol joins the grammar of its owner, which frees it; a symbol without owner (or whose
  // owner belongs to no grammar) is freed by whoever made it.
  TSymbol(TProduction* owner, bool required);
  ~TSymbol() override;

  // Copies the required flag and the end position from another symbol; anything else raises
  // EConvertError.
  virtual void Assign(const TObject* source);
  // Runs once the symbol is complete (the parser factory calls it after construction).
  virtual void Initialize() {}
  virtual TGrammar* GetGrammar() const { return FGrammar; }
  virtual void Accept(TSymbolVisitor& visitor);
  // The memo key and the symbol's name in the grammar text: Name by default.
  virtual QString GetText() const { return Name(); }

  // The only entry point for matching any symbol: answers from the start token's memo when it
  // can, else runs DoMatch and records the outcome there.
  bool TryMatch(TTokenIterator& iterator);

  // The symbol after this one in its owner's matched children; none when last or not there.
  TSymbol* NextSibling() const;
  // Its index in the owner's matched children; -1 without owner or when not there.
  int IndexInParent() const;

  TProduction* Owner() const { return FOwner; }
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  // The class name unless set otherwise.
  QString Name() const;
  void SetName(const QString& value) { FName = value; }
  // The token index reached by the last successful match; -1 before any.
  int EndPosition() const { return FEndPosition; }

 protected:
  virtual void MatchFailed(TTokenIterator&) {}
  virtual void MatchSucceeded(TTokenIterator&) {}
  virtual bool DoMatch(TTokenIterator& iterator) = 0;

  // Set by the grammar on itself.
  TGrammar* FGrammar = nullptr;

 private:
  friend class TGrammar;

  TProduction* FOwner;
  bool FRequired;
  mutable QString FName;
  int FEndPosition = -1;
  // The place in the grammar's lists: index, which list, and the mark of the tree walk that
  // decides what a parse keeps.
  int FSlot = -1;
  bool FParseSymbol = false;
  bool FKeep = false;
};

// --- Terminals ----------------------------------------------------------------------------------

class TTerminal : public TSymbol {
  VG_SYMBOL(TTerminal, TSymbol)
 public:
  void Assign(const TObject* source) override;
  // The matched token's text, or Name before a match.
  QString GetText() const override;
  // The token matched; none before a match.
  TToken* Token() const { return FToken; }

 protected:
  // Keeps the current token and moves past it.
  void MatchSucceeded(TTokenIterator& iterator) override;
  void MatchFailed(TTokenIterator& iterator) override;

 private:
  TToken* FToken = nullptr;
};

// A token whose text equals the constant without regard to case.
class TConstantTerminal : public TTerminal {
  VG_SYMBOL(TConstantTerminal, TTerminal)
 public:
  TConstantTerminal(TProduction* owner, const QString& constant, bool required)
      : TTerminal(owner, required), FConstant(constant) {}
  void Assign(const TObject* source) override;
  QString GetText() const override { return FConstant; }
  void Accept(TSymbolVisitor& visitor) override;
  const QString& Constant() const { return FConstant; }
  void SetConstant(const QString& value) { FConstant = value; }

 protected:
  bool DoMatch(TTokenIterator& iterator) override;

 private:
  QString FConstant;
};

// A constant whose text becomes a reserved word of the grammar (see FillReservedWords).
class TReservedTerminal : public TConstantTerminal {
  VG_SYMBOL(TReservedTerminal, TConstantTerminal)
};

// A plain word or a quoted identifier; never a reserved word.
class TIdentifierTerminal : public TTerminal {
  VG_SYMBOL(TIdentifierTerminal, TTerminal)
 protected:
  bool DoMatch(TTokenIterator& iterator) override;
};

class TNumericTerminal : public TTerminal {
  VG_SYMBOL(TNumericTerminal, TTerminal)
 protected:
  bool DoMatch(TTokenIterator& iterator) override;
};

// A plain word, a number or a quoted string.
class TTextTerminal : public TTerminal {
  VG_SYMBOL(TTextTerminal, TTerminal)
 protected:
  bool DoMatch(TTokenIterator& iterator) override;
};

// --- Productions --------------------------------------------------------------------------------

class TProduction : public TSymbol {
  VG_SYMBOL(TProduction, TSymbol)
 public:
  // Also takes the source production's matched children (the same objects).
  void Assign(const TObject* source) override;
  void Accept(TSymbolVisitor& visitor) override;

  // Clears the list and lets DefineRule fill it.
  void GetRule(TSymbols& rule);
  // The strategy that matches the rule: a sequence unless a production says otherwise.
  virtual TStrategyClass GetStrategyClass() const;
  virtual std::unique_ptr<TProductionMatchingStrategy> CreateStrategy();
  // "Name ::= rule", in the notation of the strategy; empty for constant productions.
  virtual QString GetGrammarText();

  // The matched children (not owned).
  TSymbols& Symbols() { return FSymbols; }
  const TSymbols& Symbols() const { return FSymbols; }

  // The first symbol of the class (or a subclass) below this production, depth first and
  // pre-order over the matched tree; none when absent.
  TSymbol* FindSymbol(const TClass* symbolClass) const;
  template <class T>
  T* FindSymbol() const {
    return static_cast<T*>(FindSymbol(T::StaticClass()));
  }

  // The strategy classes, for GetStrategyClass.
  static TStrategyClass SequenceStrategy();
  static TStrategyClass ChoiceStrategy();
  static TStrategyClass DelimitedListStrategy();

 protected:
  // Appends the children of the rule; the base rule is empty.
  virtual void DefineRule(TSymbols&) {}
  bool DoMatch(TTokenIterator& iterator) override;

  // Rule helpers for DefineRule: each creates a child owned by this production's grammar,
  // appends it to the rule and returns it.
  TSymbol* Add(TSymbols& rule, const TSymbolClass& symbolClass, bool required = true);
  template <class T>
  T* Add(TSymbols& rule, bool required = true) {
    return static_cast<T*>(Add(rule, TSymbolClass::Of<T>(), required));
  }
  // A constant (matched without regard to case) and a reserved word.
  TConstantTerminal* AddConstant(TSymbols& rule, const QString& text, bool required = true);
  TReservedTerminal* AddReserved(TSymbols& rule, const QString& word, bool required = true);
  // A sequence of words separated by blanks ("ORDER BY"), constant or reserved.
  TConstantProduction* AddConstantWords(TSymbols& rule, const QString& words, bool required = true);
  TReservedProduction* AddReservedWords(TSymbols& rule, const QString& words, bool required = true);

 private:
  TSymbols FSymbols;
};

// A fixed sequence of words, each a required constant terminal. It has no grammar line.
class TConstantProduction : public TProduction {
  VG_SYMBOL(TConstantProduction, TProduction)
 public:
  // The words separated by single blanks.
  TConstantProduction(TProduction* owner, const QString& words, bool required);
  QString GetText() const override { return FWords.join(u' '); }
  QString GetGrammarText() override { return QString(); }
  const QStringList& Words() const { return FWords; }
  void SetWords(const QString& words);

 protected:
  void DefineRule(TSymbols& rule) override;

 private:
  QStringList FWords;
};

// The same with reserved words.
class TReservedProduction : public TConstantProduction {
  VG_SYMBOL(TReservedProduction, TConstantProduction)
 protected:
  void DefineRule(TSymbols& rule) override;
};

// --- Grammar ------------------------------------------------------------------------------------

// The root production of a grammar. It owns every symbol created under it and the root token
// that receives the tokens of the text being parsed.
class TGrammar : public TProduction {
  VG_CLASS(TGrammar, TProduction)
 public:
  TGrammar();
  ~TGrammar() override;

  // True: after the root rule the next significant token must be the end of the text.
  virtual bool RequiresEndOfText() const { return true; }
  // Sets the dialect's quotes and operators; the base sets nothing.
  virtual void SetupTokenizer(TTokenizer&) {}
  // The grammar's reserved words, sorted without regard to case.
  virtual void FillReservedWords(QStringList& list);
  // SetupTokenizer, then the reserved words into the tokenizer's list.
  void Prepare(TTokenizer& tokenizer);

  TGrammar* GetGrammar() const override { return const_cast<TGrammar*>(this); }
  void Accept(TSymbolVisitor& visitor) override;

  TCompositeToken* RootToken() { return &FRootToken; }
  // The number of symbols the grammar holds.
  int OwnedSymbolCount() const { return int(FOwned.size() + FParseSymbols.size()); }

  // Frees the symbols the matched tree of the last match does not need, and the memos of its
  // tokens (which refer to symbols). The tree stays readable.
  void TrimParseSymbols();
  // Frees every symbol made while matching, the matched tree included, and the memos.
  void ReleaseParseSymbols();

 protected:
  bool DoMatch(TTokenIterator& iterator) override;

 private:
  friend class TSymbol;
  void AddOwned(TSymbol* symbol);
  void RemoveOwned(TSymbol* symbol);
  void ClearMemos();
  static void FreeAll(std::vector<TSymbol*>& symbols);

  TCompositeToken FRootToken;
  // Symbols made outside matching, and symbols made while matching.
  std::vector<TSymbol*> FOwned;
  std::vector<TSymbol*> FParseSymbols;
  int FMatchDepth = 0;
  // The token list the last match ran over (its memos refer to this grammar's symbols).
  TCompositeToken* FMatchedRoot = nullptr;
};

// --- Matching strategies ------------------------------------------------------------------------

class TProductionMatchingStrategy : public TObject {
  VG_CLASS(TProductionMatchingStrategy, TObject)
 public:
  explicit TProductionMatchingStrategy(TProduction* production) : FProduction(production) {}
  // Matches the rule at the iterator, appending matched children to the production's Symbols.
  virtual bool Match(TSymbols& rule, TTokenIterator& iterator) = 0;
  // The rule in grammar notation, after "Name ::=".
  virtual QString GetRuleText(TSymbols& rule) = 0;
  // False when either is missing, else Match.
  bool MatchRule(TSymbols* rule, TTokenIterator* iterator);

 protected:
  // A symbol as the grammar text writes it: a single break character in quotes, an optional
  // symbol in brackets.
  static QString SymbolText(const TSymbol* symbol);
  TProduction* FProduction;
};

// A sequence: each symbol in order; a failing required symbol fails the sequence, a failing
// optional one is skipped. No backtracking into earlier symbols.
class TLinearMatchingStrategy : public TProductionMatchingStrategy {
  VG_CLASS(TLinearMatchingStrategy, TProductionMatchingStrategy)
 public:
  using TProductionMatchingStrategy::TProductionMatchingStrategy;
  bool Match(TSymbols& rule, TTokenIterator& iterator) override;
  QString GetRuleText(TSymbols& rule) override;
};

// An ordered choice: the first alternative that matches wins, even when a later one would
// consume more; grammars list the longer form first.
class TMatchingByOrStrategy : public TProductionMatchingStrategy {
  VG_CLASS(TMatchingByOrStrategy, TProductionMatchingStrategy)
 public:
  using TProductionMatchingStrategy::TProductionMatchingStrategy;
  bool Match(TSymbols& rule, TTokenIterator& iterator) override;
  QString GetRuleText(TSymbols& rule) override;
};

// A delimited list: the rule is exactly item, delimiter, list (the production's own class, so the
// list recurses to the right). An item alone matches; an item and a delimiter followed by no
// further list fail as a whole.
class TMatchingDelimitedListStrategy : public TProductionMatchingStrategy {
  VG_CLASS(TMatchingDelimitedListStrategy, TProductionMatchingStrategy)
 public:
  using TProductionMatchingStrategy::TProductionMatchingStrategy;
  bool Match(TSymbols& rule, TTokenIterator& iterator) override;
  QString GetRuleText(TSymbols& rule) override;
};

// --- Visitor and iterators ----------------------------------------------------------------------

// Walks a matched tree: a production hands every matched child to Accept in order. The more
// specific operations forward to the general ones (grammar -> production, constant -> symbol).
class TSymbolVisitor : public TObject {
  VG_CLASS(TSymbolVisitor, TObject)
 public:
  virtual void VisitSymbol(TSymbol*) {}
  virtual void VisitProduction(TProduction* production);
  virtual void VisitGrammar(TGrammar* grammar);
  virtual void VisitConstant(TConstantTerminal* terminal);
};

class TSymbolIterator : public TObject {
  VG_CLASS(TSymbolIterator, TObject)
 public:
  // Stores the start and makes it current.
  explicit TSymbolIterator(TSymbol* start) : FStart(start), FCurrent(start) {}
  virtual bool Eof() const { return FCurrent == nullptr; }
  virtual TSymbol* Current() const { return FCurrent; }
  virtual void First() { FCurrent = FStart; }
  // Moves on; an assertion failure when there is no current symbol.
  virtual void Next() = 0;
  void Advance() {
    if (!Eof()) Next();
  }

 protected:
  TSymbol* FStart;
  TSymbol* FCurrent;
};

// The start symbol and the siblings after it.
class TProductionSymbolsIterator : public TSymbolIterator {
  VG_CLASS(TProductionSymbolsIterator, TSymbolIterator)
 public:
  using TSymbolIterator::TSymbolIterator;
  void Next() override;
};

// The start symbol, its first matched child, that child's first matched child, and so on.
class TSymbolLeftChildIterator : public TSymbolIterator {
  VG_CLASS(TSymbolLeftChildIterator, TSymbolIterator)
 public:
  using TSymbolIterator::TSymbolIterator;
  void Next() override;
};
