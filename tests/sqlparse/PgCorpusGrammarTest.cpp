// The PostgreSQL grammar over a corpus of real statements (PgCorpus.h): the share that parses
// must not fall below what it reached when the test was written, and the main reasons for the
// rest are printed.

#include "PgCorpus.h"
#include "uParser.h"
#include "uPostgreSQL.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <iostream>

namespace {

struct TShare {
  int Parsed = 0;
  int Total = 0;
  double Percent() const { return Total ? 100.0 * Parsed / Total : 0.0; }
};

// Where a failed parse got stuck: the token at the furthest position the parser reached.
QString StuckAt(TGrammar& grammar, int reached) {
  TCompositeToken* tokens = grammar.RootToken();
  if (reached < 0 || reached >= tokens->Count()) return QStringLiteral("(end)");
  TToken* token = tokens->Items(reached);
  if (token->InheritsFrom(TEOFToken::StaticClass())) return QStringLiteral("(end of text)");
  QString text = token->GetText().simplified();
  if (token->InheritsFrom(TQuotedIdentifierToken::StaticClass()) ||
      token->InheritsFrom(TQuotedStringToken::StaticClass()))
    return QStringLiteral("(quoted text)");
  if (token->InheritsFrom(TNumericToken::StaticClass())) return QStringLiteral("(number)");
  return text.toUpper().left(30);
}

// The entries, most frequent first.
QList<QPair<int, QString>> ByCount(const QMap<QString, int>& counts) {
  QList<QPair<int, QString>> sorted;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) sorted.append({it.value(), it.key()});
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  return sorted;
}

QString TopCounts(const QMap<QString, int>& counts, int most) {
  QString text;
  for (const auto& [count, key] : ByCount(counts).mid(0, most))
    text += QStringLiteral(" %1 %2,").arg(key).arg(count);
  text.chop(1);
  return text;
}

QString Around(TGrammar& grammar, int reached) {
  TCompositeToken* tokens = grammar.RootToken();
  QString text;
  for (int i = std::max(0, reached - 8); i < std::min(tokens->Count(), reached + 4); ++i)
    text += (i == reached ? QStringLiteral(" >>") : QString()) + tokens->Items(i)->GetText();
  return text.simplified();
}

TEST(PgCorpus, ShareOfRealStatementsThePostgreSQLGrammarParses) {
  PGCORPUS_REQUIRE();
  const pgcorpus::TCorpus corpus = pgcorpus::LoadCorpus();
  ASSERT_GT(corpus.Files, 100);

  TPgSQLGrammar grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TPgSQLGrammar>());
  TShare dml, views;
  QMap<QString, int> reasons;
  QMap<QString, QString> examples;
  for (const pgcorpus::TStatement& statement : corpus.Statements) {
    TShare& share = statement.ViewQuery ? views : dml;
    ++share.Total;
    int reached = 0;
    try {
      parser->Parse(&grammar, statement.Text, reached);
      ++share.Parsed;
    } catch (const EGrammarError& e) {
      ASSERT_EQ(e.Message(), "Grammar failed") << statement.File.toStdString();
      const QString reason = StuckAt(grammar, reached);
      if (!reasons.contains(reason)) examples[reason] = statement.File + ": " + Around(grammar, reached);
      ++reasons[reason];
    }
  }

  TShare all{dml.Parsed + views.Parsed, dml.Total + views.Total};
  std::cout << "PostgreSQL corpus: " << corpus.Files << " files, " << corpus.ScriptStatements
            << " statements, of which " << dml.Total << " DML statements and " << views.Total
            << " view queries\n"
            << "  not read by the grammar (no DML):" << TopCounts(corpus.Others, 8).toStdString() << "\n"
            << "  parsed: DML " << dml.Parsed << "/" << dml.Total << " (" << dml.Percent() << "%), views "
            << views.Parsed << "/" << views.Total << " (" << views.Percent() << "%), together " << all.Parsed
            << "/" << all.Total << " (" << all.Percent() << "%)\n"
            << "  where the others stop (token reached, count, first example):\n";
  for (const auto& [count, reason] : ByCount(reasons).mid(0, 15))
    std::cout << "    " << reason.toStdString() << ": " << count << "  (" << examples[reason].toStdString()
              << ")\n";

  // Measured when written (PostgreSQL 15 scripts): DML 46 of 47 (97.9%), view queries 118 of 152
  // (77.6%). The rest stop at syntax the grammar does not have: field selection from a composite
  // value ((x).field), the regular-expression operators ~ and !~, ORDER BY inside an aggregate
  // call, a column definition list after AS, window functions (OVER), and the keyword forms of
  // trim and substring.
  EXPECT_GE(dml.Total, 40);
  EXPECT_GE(views.Total, 140);
  EXPECT_GE(dml.Percent(), 95.0);
  EXPECT_GE(views.Percent(), 75.0);
}

}  // namespace
