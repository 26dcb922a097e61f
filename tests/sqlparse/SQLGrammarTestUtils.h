#pragma once
// Helpers for the tests of the SQL grammars: parse a text with a grammar class and read the
// matched tree as text.

#include "QStringPrinter.h"
#include "uParser.h"
#include "uParserFactory.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace sqlgrammar_test {

struct TTreeTextWriter {
  std::initializer_list<const TClass*> Marked;
  QString Text;
  const TToken* Previous = nullptr;
  int PendingOpen = 0;

  bool IsMarked(const TSymbol* symbol) const {
    for (const TClass* cls : Marked)
      if (symbol->ClassType() == cls) return true;
    return false;
  }
  void Write(const TSymbol* symbol) {
    if (const auto* terminal = dynamic_cast<const TTerminal*>(symbol)) {
      const TToken* token = terminal->Token();
      if (!token) return;
      if (Previous && token->GetStartOffset() > Previous->GetEndOffset()) Text += u' ';
      Text += QString(PendingOpen, u'[') + token->GetText();
      PendingOpen = 0;
      Previous = token;
      return;
    }
    const auto* production = dynamic_cast<const TProduction*>(symbol);
    if (!production) return;
    const bool marked = IsMarked(symbol);
    if (marked) ++PendingOpen;
    for (const TSymbol* child : production->Symbols()) Write(child);
    if (marked) Text += u']';
  }
};

}  // namespace sqlgrammar_test

// The text of the terminals below the symbol, with a blank between two tokens where the source
// has white space or a comment between them. Classes to mark wrap each matched production of
// theirs in brackets, which shows how the tree nests.
inline QString TreeText(const TSymbol* symbol, std::initializer_list<const TClass*> marked = {}) {
  sqlgrammar_test::TTreeTextWriter writer{marked, {}, nullptr, 0};
  writer.Write(symbol);
  return writer.Text;
}

// Every symbol of the class (subclasses included) below the production, in pre-order, each
// counted once, not descending into a match.
inline void CollectMatches(const TProduction* production, const TClass* cls, QList<const TSymbol*>& found) {
  for (const TSymbol* child : production->Symbols()) {
    if (child->InheritsFrom(cls)) {
      found << child;
      continue;
    }
    if (const auto* inner = dynamic_cast<const TProduction*>(child)) CollectMatches(inner, cls, found);
  }
}

template <class G>
class TSQLParse {
 public:
  // True when the text parses; a failure must raise "Grammar failed".
  bool Parse(const QString& text) {
    int reached = 0;
    try {
      FParser->Parse(&FGrammar, text, reached);
      return true;
    } catch (const EGrammarError& e) {
      EXPECT_EQ(e.Message(), "Grammar failed") << text.toStdString();
      return false;
    }
  }
  G& Grammar() { return FGrammar; }
  // The text of the first symbol of the class in the matched tree; "-" when there is none.
  QString Find(const TClass* cls, std::initializer_list<const TClass*> marked = {}) {
    const TSymbol* symbol = FGrammar.FindSymbol(cls);
    return symbol ? TreeText(symbol, marked) : QStringLiteral("-");
  }
  template <class T>
  QString Find() {
    return Find(T::StaticClass());
  }
  // The texts of all matches of the class, joined by " | ".
  QString FindAll(const TClass* cls) {
    QList<const TSymbol*> found;
    CollectMatches(&FGrammar, cls, found);
    QStringList texts;
    for (const TSymbol* symbol : found) texts << TreeText(symbol);
    return texts.join(QStringLiteral(" | "));
  }
  // The class names of the matched children of the first symbol of the class, joined by blanks.
  QString ChildClasses(const TClass* cls) {
    const auto* production =
        FGrammar.InheritsFrom(cls) ? &FGrammar : dynamic_cast<const TProduction*>(FGrammar.FindSymbol(cls));
    if (!production) return QStringLiteral("-");
    QStringList names;
    for (const TSymbol* child : production->Symbols()) names << child->ClassName();
    return names.join(u' ');
  }

 private:
  G FGrammar;
  TGrammarParser* FParser = GrammarParserCache()->GetParser(TGrammarClass::Of<G>());
};

// A case of a parse table: the text, the class that must be in the tree (null: the text must not
// parse) and the text of its first match ("" to skip that check).
struct TParseCase {
  const char* text;
  const TClass* cls;
  const char* match;
};

template <class G>
void CheckParseCases(std::initializer_list<TParseCase> cases) {
  TSQLParse<G> parse;
  for (const TParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const bool parsed = parse.Parse(QString::fromUtf8(c.text));
    if (!c.cls) {
      EXPECT_FALSE(parsed);
      continue;
    }
    ASSERT_TRUE(parsed);
    const QString found = parse.Find(c.cls);
    EXPECT_NE(found, "-") << "no " << c.cls->RawName();
    if (*c.match) {
      EXPECT_EQ(found, QString::fromUtf8(c.match));
    }
  }
}

// The reserved words of the common grammar.
inline const char* kCommonReservedWords =
    "ALL AND ANY AS ASC BETWEEN BY CASE CAST CROSS DEFAULT DELETE DESC DISTINCT DIV ELSE END ESCAPE EXCEPT "
    "EXISTS "
    "FALSE FROM FULL GROUP HAVING IN INNER INSERT INTERSECT INTO IS JOIN LEFT LIKE NATURAL NOT NULL ON OR "
    "ORDER "
    "OUTER RIGHT SELECT SET SOME THEN TRUE UNION UNKNOWN USING VALUES WHEN WHERE WITH";

// The reserved words of a grammar class, sorted as the tokenizer keeps them.
template <class G>
QStringList ReservedWordsOf() {
  G grammar;
  QStringList words;
  grammar.FillReservedWords(words);
  return words;
}

// The common reserved words and more, sorted as the tokenizer keeps them.
inline QStringList CommonReservedWordsAnd(const QString& more) {
  QStringList words =
      QString::fromLatin1(kCommonReservedWords).split(u' ') + more.split(u' ', Qt::SkipEmptyParts);
  words.sort(Qt::CaseInsensitive);
  return words;
}

template <class T>
const TClass* ClassOf() {
  return T::StaticClass();
}
