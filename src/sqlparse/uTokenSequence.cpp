/*
 * Turns a SQL text into its list of significant tokens and looks for one such list inside another.
 * TSignificantTokens tokenizes into its own root and keeps plain pointers to the root's tokens, in
 * text order. FindTokenSequence compares two of these lists token by token and turns the run it
 * finds back into character offsets.
 */
#include "uTokenSequence.h"

#include "uParserFactory.h"

TSignificantTokens::TSignificantTokens(const QString& text, bool stringQuotes)
    : FTokenizer(ParserFactory()->CreateTokenizer()) {
  if (stringQuotes) AddQuote(FTokenizer->StringQuotes(), QStringLiteral("'"));
  AddQuote(FTokenizer->IdentifierQuotes(), QStringLiteral("\""));
  FTokenizer->Tokenize(&FRoot, text);
  for (std::unique_ptr<TTokenIterator> it = FTokenizer->CreateIterator(&FRoot); !it->Eof(); it->Next())
    if (!it->Current()->InheritsFrom(TEOFToken::StaticClass())) FTokens.push_back(it->Current());
}

TSignificantTokens::~TSignificantTokens() = default;

// The tokenizer counts bytes of two-byte characters, its end exclusive.
int TSignificantTokens::StartOf(int index) const {
  return At(index)->GetStartOffset() / 2;
}

int TSignificantTokens::EndOf(int index) const {
  return At(index)->GetEndOffset() / 2;
}

TTokenSpan FindTokenSequence(const QString& text, const QString& sequence) {
  const TSignificantTokens tokens(text, true);
  const TSignificantTokens wanted(sequence, true);
  if (wanted.Count() == 0) return {};
  const auto same = [](TToken* a, TToken* b) {
    return a->GetText().compare(b->GetText(), Qt::CaseInsensitive) == 0;
  };
  // The bound leaves out starts too close to the end: with 5 tokens and 3 wanted, first runs from
  // 0 to 2.
  for (int first = 0; first + wanted.Count() <= tokens.Count(); ++first) {
    int matched = 0;
    while (matched < wanted.Count() && same(tokens.At(first + matched), wanted.At(matched))) ++matched;
    if (matched == wanted.Count()) return {tokens.StartOf(first), tokens.EndOf(first + matched - 1)};
  }
  return {};
}
