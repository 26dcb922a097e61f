#pragma once
// The grammar parser: tokenizes a text into a grammar's root token and runs the grammar over
// it, turning a failed match into EGrammarError "Grammar failed". The parser cache keeps one
// configured parser (tokenizer) per grammar class for the whole run.
//
// Use: take the parser for the grammar class from GrammarParserCache(), keep an instance of the
// grammar, Parse with it, then read the matched tree from the instance (FindSymbol, visitors,
// ParserFactory()->FirstToken / LastToken). The tree stays valid until the next Parse with the
// same instance.
//
// Threads: a grammar instance is used by one thread at a time. A cached parser may serve
// several threads, each with its own grammar instance: tokenizing, the only step that touches
// the shared tokenizer, is serialised.

#include "uParserFactory.h"
#include "uSymbol.h"
#include "uTokenizer.h"

#include <memory>
#include <mutex>
#include <vector>

class TParser : public TObject {
  VG_CLASS(TParser, TObject)
 public:
  // The tokenizer comes from the parser factory.
  TParser();
  ~TParser() override;
  TTokenizer* Tokenizer() const { return FTokenizer.get(); }
  void Tokenize(TCompositeToken* root, const QString& text);

 private:
  std::unique_ptr<TTokenizer> FTokenizer;
  std::mutex FTokenizing;
};

class TGrammarParser : public TParser {
  VG_CLASS(TGrammarParser, TParser)
 public:
  // Matches the text with the grammar. Raises EGrammarError "Grammar failed" when it does not
  // match; maxPosition receives the highest token index the parser reached either way (0 before
  // any). The symbols of earlier parses with this grammar instance are freed, and those of this
  // parse that the matched tree does not need.
  void Parse(TGrammar* grammar, const QString& text, int& maxPosition);
};

class TGrammarParserCacheItem {
 public:
  TGrammarParserCacheItem(const TGrammarClass& grammarClass, std::unique_ptr<TGrammarParser> parser)
      : FGrammarClass(grammarClass), FParser(std::move(parser)) {}
  const TGrammarClass& GrammarClass() const { return FGrammarClass; }
  TGrammarParser* Parser() const { return FParser.get(); }

 private:
  TGrammarClass FGrammarClass;
  std::unique_ptr<TGrammarParser> FParser;
};

class TGrammarParserCache : public TObject {
  VG_CLASS(TGrammarParserCache, TObject)
 public:
  ~TGrammarParserCache() override;
  // The parser for exactly this grammar class (a subclass has its own), made and prepared with a
  // temporary instance of the class on first request. A failure leaves the cache unchanged.
  TGrammarParser* GetParser(const TGrammarClass& grammarClass);
  int Count() const;

 private:
  std::vector<std::unique_ptr<TGrammarParserCacheItem>> FItems;
  mutable std::mutex FLock;
};

// The cache of the run, made on first use.
TGrammarParserCache* GrammarParserCache();
