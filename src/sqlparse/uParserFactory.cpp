/*
 * Creates symbols and tokenizers for the grammars and answers questions about their rules and
 * matched trees. Reserved words are found by walking the rules from the grammar down and picking
 * the reserved terminals. The edge tokens come from a walk over the matched symbols instead, so
 * they need a completed parse.
 */
#include "uParserFactory.h"

#include <QSet>

namespace {

// Asks the production for a fresh copy of its rule and keeps the symbols whose text is new. The
// text serves as identity, so the first symbol with a given text stands for later ones.
void Collect(TSymbols& list, QSet<QString>& seen, TProduction* production) {
  TSymbols rule;
  production->GetRule(rule);
  for (TSymbol* symbol : rule) {
    const QString text = symbol->GetText();
    if (seen.contains(text)) {
      // Nothing refers to a symbol made only for this walk.
      delete symbol;
      continue;
    }
    // Recorded before descending: a recursive rule meets its own text again further down and stops
    // there, where it would otherwise recurse without end.
    seen.insert(text);
    list.Add(symbol);
    if (auto* child = dynamic_cast<TProduction*>(symbol)) Collect(list, seen, child);
  }
}

// Walks the children from the chosen end and returns the token of the first terminal met. A
// production without a terminal yields null and the search moves on to its neighbour; with three
// children and first false the order is 2, 1, 0.
TToken* EdgeToken(const TProduction* production, bool first) {
  const TSymbols& children = production->Symbols();
  for (int i = 0, n = children.Count(); i < n; ++i) {
    const TSymbol* child = children.Items(first ? i : n - 1 - i);
    if (const auto* terminal = dynamic_cast<const TTerminal*>(child)) return terminal->Token();
    if (const auto* inner = dynamic_cast<const TProduction*>(child))
      if (TToken* token = EdgeToken(inner, first)) return token;
  }
  return nullptr;
}

}  // namespace

// The tokenizer class is chosen here: CreateTokenizer instantiates whatever a subclass answers,
// then adds the comment syntax to it.
TTokenizerClass TParserFactory::GetTokenizerClass() const {
  return TTokenizerClass::Of<TTokenizer>();
}

std::unique_ptr<TTokenizer> TParserFactory::CreateTokenizer() const {
  std::unique_ptr<TTokenizer> tokenizer(GetTokenizerClass().Create());
  tokenizer->AddLineComment(QStringLiteral("--"));
  tokenizer->AddLineComment(QStringLiteral("#"));
  tokenizer->AddLineComment(QStringLiteral("//"));
  tokenizer->AddBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
  return tokenizer;
}

TSymbol* TParserFactory::CreateSymbol(const TSymbolClass& symbolClass, TProduction* owner) const {
  return CreateSymbolEx(symbolClass, owner, true);
}

TSymbol* TParserFactory::CreateSymbolEx(const TSymbolClass& symbolClass, TProduction* owner,
                                        bool required) const {
  TSymbol* symbol = symbolClass.Create(owner, required);
  // Runs after construction has finished, so it works on a complete symbol.
  symbol->Initialize();
  return symbol;
}

TConstantTerminal* TParserFactory::CreateConstant(TProduction* owner, const QString& text,
                                                  bool required) const {
  return Create<TConstantTerminal>(owner, text, required);
}

// GetReservedWords recognises a word by this terminal class, so a keyword that must appear in its
// list has to be created as reserved and not as a constant.
TReservedTerminal* TParserFactory::CreateReserved(TProduction* owner, const QString& text,
                                                  bool required) const {
  return Create<TReservedTerminal>(owner, text, required);
}

TConstantProduction* TParserFactory::CreateConstantProduction(TProduction* owner, const QString& words,
                                                              bool required) const {
  return Create<TConstantProduction>(owner, words, required);
}

TReservedProduction* TParserFactory::CreateReservedProduction(TProduction* owner, const QString& words,
                                                              bool required) const {
  return Create<TReservedProduction>(owner, words, required);
}

void TParserFactory::GetReservedWords(TGrammar* grammar, QStringList& list) const {
  list.clear();
  if (!grammar) return;
  TSymbols collected(true);
  CollectSymbols(&collected, grammar);
  const QString& breakChars = BreakChars();
  for (const TSymbol* symbol : collected) {
    const auto* reserved = dynamic_cast<const TReservedTerminal*>(symbol);
    if (!reserved) continue;
    const QString& word = reserved->Constant();
    // The first test is a substring search, which drops a word made of a single break character.
    // The second ignores case: after SELECT, a later Select is skipped and the first spelling
    // stays.
    if (breakChars.contains(word) || list.contains(word, Qt::CaseInsensitive)) continue;
    list << word;
  }
}

void TParserFactory::CollectSymbols(TSymbols* list, TProduction* production) const {
  VG_ASSERT(list && production, "collecting symbols needs a list and a production");
  QSet<QString> seen;
  // Texts already in the list count as seen, so several productions can be collected into one list
  // without repeats.
  for (const TSymbol* symbol : *list) seen.insert(symbol->GetText());
  Collect(*list, seen, production);
}

TToken* TParserFactory::FirstToken(const TProduction* production) const {
  return production ? EdgeToken(production, true) : nullptr;
}

TToken* TParserFactory::LastToken(const TProduction* production) const {
  return production ? EdgeToken(production, false) : nullptr;
}

TParserFactory* ParserFactory() {
  // Constructed on the first call; C++ makes that initialisation happen once even when threads
  // race for it.
  static TParserFactory factory;
  return &factory;
}
