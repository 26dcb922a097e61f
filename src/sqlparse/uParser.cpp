/*
 * Runs a grammar over a text and keeps one prepared parser per grammar class. A parse releases the
 * grammar's old symbols, tokenizes into its root token, matches through an iterator and trims what
 * the tree does not need.
 */
#include "uParser.h"

TParser::TParser() : FTokenizer(ParserFactory()->CreateTokenizer()) {}

TParser::~TParser() = default;

void TParser::Tokenize(TCompositeToken* root, const QString& text) {
  std::lock_guard lock(FTokenizing);
  FTokenizer->Tokenize(root, text);
}

void TGrammarParser::Parse(TGrammar* grammar, const QString& text, int& maxPosition) {
  VG_ASSERT(grammar, "parsing without a grammar");
  maxPosition = 0;
  // Symbols of the previous parse go first, because their terminals refer to tokens of the root
  // that is filled again next.
  grammar->ReleaseParseSymbols();
  Tokenize(grammar->RootToken(), text);
  const std::unique_ptr<TTokenIterator> iterator = Tokenizer()->CreateIterator(grammar->RootToken());
  bool matched = false;
  try {
    matched = grammar->TryMatch(*iterator);
  } catch (...) {
    // The position is stored before the rethrow, so the caller learns how far matching got.
    maxPosition = iterator->MaxIndex();
    grammar->ReleaseParseSymbols();
    throw;
  }
  maxPosition = iterator->MaxIndex();
  if (!matched) {
    grammar->ReleaseParseSymbols();
    throw EGrammarError(QStringLiteral("Grammar failed"));
  }
  grammar->TrimParseSymbols();
}

TGrammarParserCache::~TGrammarParserCache() = default;

TGrammarParser* TGrammarParserCache::GetParser(const TGrammarClass& grammarClass) {
  VG_ASSERT(grammarClass, "a parser for no grammar class");
  // Held while a parser is built too, so two threads asking for the same class cannot create two.
  std::lock_guard lock(FLock);
  for (const auto& item : FItems)
    if (item->GrammarClass() == grammarClass) return item->Parser();
  auto parser = std::make_unique<TGrammarParser>();
  {
    const std::unique_ptr<TGrammar> grammar(grammarClass.Create());
    grammar->Prepare(*parser->Tokenizer());
  }
  // Stored after Prepare has succeeded, so an exception there leaves no half-configured entry.
  FItems.push_back(std::make_unique<TGrammarParserCacheItem>(grammarClass, std::move(parser)));
  return FItems.back()->Parser();
}

int TGrammarParserCache::Count() const {
  std::lock_guard lock(FLock);
  return int(FItems.size());
}

TGrammarParserCache* GrammarParserCache() {
  static TGrammarParserCache cache;
  return &cache;
}
