#pragma once
// Word and quote states of generic SQL, shared by several dialect tokenizers.

#include "VGTokenizer.h"

#include <functional>

// Letters, digits, "_", "$" and codes 192 to 255.
class TZGenericSQLWordState : public TVGWordState {
  VG_CLASS(TZGenericSQLWordState, TVGWordState)
 public:
  using TVGWordState::TVGWordState;
  bool IsWordChar(QChar c) const override;
};

// Up to the closing quote, a doubled quote standing for one. A double-quoted token is a name
// (kind word); an apostrophe gives a string (kind quoted).
class TZGenericSQLQuoteState : public TVGQuoteState {
  VG_CLASS(TZGenericSQLQuoteState, TVGQuoteState)
 public:
  using TVGQuoteState::TVGQuoteState;
  void NextToken(QChar firstChar, IToken& token) override;
  // For the apostrophe, the double quote and the backquote: quoted, inner quotes doubled.
  QString EncodeString(const QString& text, QChar quoteChar) const override;
  QString DecodeString(const QString& text, QChar quoteChar) const override;
};

// Like the generic SQL state, and an apostrophe right after a standalone q or nq (any case) opens
// a q-quoted string (Firebird, Oracle): q'<c>...<c>' with the matching bracket for "(", "[",
// "{" and "<" as closing character, else the opening one; the body keeps lone quotes and ";".
class TZQQuoteSQLQuoteState : public TZGenericSQLQuoteState {
  VG_CLASS(TZQQuoteSQLQuoteState, TZGenericSQLQuoteState)
 public:
  using TZGenericSQLQuoteState::TZGenericSQLQuoteState;
  void NextToken(QChar firstChar, IToken& token) override;
};

namespace VGTokenDetail {
bool IsAsciiLetter(QChar c);
bool IsAsciiDigit(QChar c);
// The word characters of generic SQL: letters, digits, "_", "$" and codes 192 to 255.
bool IsGenericSQLWordChar(QChar c);
// Apostrophe, double quote or backquote.
bool IsSQLQuoteChar(QChar c);
// text without its outer quotes and with doubled quotes undoubled, when it begins and ends with
// the quote character; the text unchanged otherwise.
QString DequoteDoubled(const QString& text, QChar quoteChar);
// Whether an apostrophe after these characters (the nearest first; NUL before the text) opens a
// q-quoted string: a q, or nq, that no other word character stands before.
bool OpensQQuote(QChar before1, QChar before2, QChar before3, const std::function<bool(QChar)>& isWordChar);
// The closing character of a q-quoted string that opens with the character.
QChar QQuoteClosing(QChar open);
}  // namespace VGTokenDetail
