// The PostgreSQL formatter over a corpus of real statements (PgCorpus.h): every statement the
// PostgreSQL grammar parses must format into text that reads as the same tokens, white space
// aside (so the grammar reads it as the same statement). Formatting may only move white space: a
// token lost, doubled, merged with its neighbour or changed is a fault, and so is white space
// put between two operator characters or between a string and its prefix word (E'x'). The check runs with the
// options the engine starts with and again with every option that changes text switched on (keyword and name
// case, one blank around comparisons, breaks before AND and OR, wrapping at a short column length), where
// unquoted words may change case but quoted names, strings and comments may not.

#include "PgCorpus.h"
#include "uPgSQLFormatterEngine.h"
#include "uPostgreSQL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

// A token of operator characters: two of them written together may be one operator to the
// server (->>, !~, <<) however the tokenizer cuts them.
bool IsOperatorText(const QString& text) {
  static const QString chars = QStringLiteral("+-*/<>=~!@#%^&|`?");
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return chars.contains(c); });
}

// A word that makes the string literal written against it a string of another kind.
bool IsStringPrefix(const TToken* token) {
  static const QStringList prefixes = {QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("B"),
                                       QStringLiteral("X"), QStringLiteral("U&")};
  return token->InheritsFrom(TTextToken::StaticClass()) &&
         !token->InheritsFrom(TCommentToken::StaticClass()) &&
         prefixes.contains(token->GetText(), Qt::CaseInsensitive);
}

struct TTokenList {
  QStringList Tokens;
  // Per token: the text of its class and text, and whether it must stay written against the one
  // before it (an operator after an operator, a quoted string after a word: E'x', B'01').
  std::vector<bool> MustStayGlued;
  std::vector<bool> Glued;
};

// The significant tokens of a text as the PostgreSQL grammar's tokenizer reads it: class and
// text, white space left out.
TTokenList TokensOf(TTokenizer& tokenizer, const QString& text, bool foldWordCase) {
  TCompositeToken root;
  tokenizer.Tokenize(&root, text);
  TTokenList list;
  const TToken* previous = nullptr;
  bool glued = false;
  for (int i = 0; i < root.Count(); ++i) {
    const TToken* token = root.Items(i);
    if (token->InheritsFrom(TWhiteSpace::StaticClass())) {
      glued = false;
      continue;
    }
    const bool quoted = token->InheritsFrom(TQuotedIdentifierToken::StaticClass()) ||
                        token->InheritsFrom(TQuotedStringToken::StaticClass()) ||
                        token->InheritsFrom(TCommentToken::StaticClass());
    const QString tokenText = foldWordCase && !quoted ? token->GetText().toLower() : token->GetText();
    list.Tokens << token->ClassName() + u' ' + tokenText;
    const bool operators =
        previous && IsOperatorText(previous->GetText()) && IsOperatorText(token->GetText());
    // The PostgreSQL grammar reads apostrophes as identifier quotes too, so a string literal is
    // told by its opening apostrophe, not by its token class.
    const bool prefixedString = previous && IsStringPrefix(previous) && token->GetText().startsWith(u'\'');
    list.Glued.push_back(previous && glued);
    list.MustStayGlued.push_back(previous && glued && (operators || prefixedString));
    previous = token;
    glued = !token->InheritsFrom(TCommentToken::StaticClass());
  }
  return list;
}

// The first place where two token lists differ.
QString FirstDifference(const QStringList& expected, const QStringList& actual) {
  qsizetype i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  return QStringLiteral("token %1: expected [%2], got [%3]")
      .arg(i)
      .arg(i < expected.size() ? expected[i] : QStringLiteral("end"),
           i < actual.size() ? actual[i] : QStringLiteral("end"));
}

struct TRunResult {
  int Parsed = 0;
  int Faithful = 0;
  QStringList Faults;
};

TRunResult FormatCorpus(const pgcorpus::TCorpus& corpus, TCustomFormatterEngine& engine, bool foldWordCase) {
  TTokenizer& tokenizer = *GrammarParserCache()->GetParser(TGrammarClass::Of<TPgSQLGrammar>())->Tokenizer();
  TRunResult run;
  for (const pgcorpus::TStatement& statement : corpus.Statements) {
    QString formatted;
    try {
      engine.Format(statement.Text, formatted);
    } catch (const EFormatterEngineError& e) {
      EXPECT_EQ(e.Message(), "Grammar failed") << statement.File.toStdString();
      continue;
    }
    ++run.Parsed;
    const QString where = statement.File + (statement.ViewQuery ? QStringLiteral(" (view)") : QString());
    const TTokenList before = TokensOf(tokenizer, statement.Text, foldWordCase);
    const TTokenList after = TokensOf(tokenizer, formatted, foldWordCase);
    if (before.Tokens != after.Tokens) {
      run.Faults << where + QStringLiteral(": ") + FirstDifference(before.Tokens, after.Tokens);
      continue;
    }
    qsizetype split = 0;
    while (split < before.Tokens.size() && !(before.MustStayGlued[split] && !after.Glued[split])) ++split;
    if (split < before.Tokens.size()) {
      run.Faults << where + QStringLiteral(": [%1] [%2] written apart")
                                .arg(before.Tokens[split - 1], before.Tokens[split]);
      continue;
    }
    ++run.Faithful;
  }
  return run;
}

void Report(const char* title, const TRunResult& run) {
  std::cout << "PostgreSQL corpus, formatted " << title << ": " << run.Faithful << " of " << run.Parsed
            << " parsed statements keep their tokens ("
            << (run.Parsed ? 100.0 * run.Faithful / run.Parsed : 0.0) << "%)\n";
  for (const QString& fault : run.Faults) std::cout << "  " << fault.toStdString() << "\n";
}

TEST(PgCorpus, FormattingKeepsEveryTokenOfTheParsedStatements) {
  PGCORPUS_REQUIRE();
  const pgcorpus::TCorpus corpus = pgcorpus::LoadCorpus();
  ASSERT_GT(corpus.Files, 100);

  auto engine = NewFormatterEngine<TPgSQLFormatterEngine>();
  const TRunResult plain = FormatCorpus(corpus, *engine, false);
  Report("with the starting options", plain);

  TSQLFormatterOptions& options = *engine->GetOptions();
  options.KeyWordCaseType = ctUpperCase;
  options.IdentifierCaseType = ctInitCap;
  options.FuncCallCaseType = ctLowerCase;
  options.SelectFormatType = ctFormatAtColumm;
  options.SelectColummLength = 30;
  options.AndOperatorFormat = befBeforeKeyword;
  options.OrOperatorFormat = befBeforeKeyword;
  options.ComparsionOperatorFormat = cofWhitespace;
  const TRunResult changed = FormatCorpus(corpus, *engine, true);
  Report("with case, breaks, blanks and wrapping", changed);

  // At least the share of the grammar test must parse, and every parsed statement must keep its
  // tokens.
  EXPECT_GE(plain.Parsed, 150);
  EXPECT_EQ(plain.Parsed, changed.Parsed);
  EXPECT_TRUE(plain.Faults.isEmpty());
  EXPECT_TRUE(changed.Faults.isEmpty());
}

}  // namespace
