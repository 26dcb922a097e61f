#pragma once
// Searches of SQL texts by their tokens rather than by their characters, for the object classes of
// the server modules that read bodies they are given (view, trigger and routine texts): blanks and
// comments between words do not count, words compare without regard to case, and string literals
// and quoted names are single tokens, so nothing inside them is ever found.
//
//   const TTokenSpan span = FindTokenSequence(text, QStringLiteral("WITH CHECK OPTION"));
//   if (span.Found()) text.remove(span.Start, span.End - span.Start);
//
// Threads: no shared state; any thread. Secrets: none.

#include "uTokenizer.h"

#include <QString>

#include <memory>
#include <vector>

// The significant tokens of a text in order: no blanks, no comments, no end-of-text token. String
// literals in apostrophes are single tokens when asked; names in double quotes always are, their
// quotes included.
class TSignificantTokens {
 public:
  TSignificantTokens(const QString& text, bool stringQuotes);
  ~TSignificantTokens();
  TSignificantTokens(const TSignificantTokens&) = delete;
  TSignificantTokens& operator=(const TSignificantTokens&) = delete;

  int Count() const { return int(FTokens.size()); }
  TToken* At(int index) const { return FTokens[size_t(index)]; }
  // 0-based character offsets of a token: its first character, and just past its last.
  int StartOf(int index) const;
  int EndOf(int index) const;

 private:
  std::unique_ptr<TTokenizer> FTokenizer;
  TCompositeToken FRoot;
  std::vector<TToken*> FTokens;
};

// Where a token sequence occurs in a text: the 0-based character offset of its first token's first
// character, and the offset just after its last token's last character (so End + 1 is the 1-based
// position of the first character after it); both -1 when not found.
struct TTokenSpan {
  int Start = -1;
  int End = -1;
  bool Found() const { return Start >= 0; }
};

// The first occurrence of the sequence's tokens, one after the other, among the text's tokens. A
// run that the end of the text cuts short is no match, and an empty sequence matches nothing. After
// a partial match the search goes on at the token after the run's first one, so that a run that
// begins inside a failed one ("A A B" in "A A A B") is still found.
TTokenSpan FindTokenSequence(const QString& text, const QString& sequence);
