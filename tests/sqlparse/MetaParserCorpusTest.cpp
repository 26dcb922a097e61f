// The metadata text parser over SQL that nobody here wrote: the schema scripts the PostgreSQL and
// MariaDB server packages install (scripts/install-deps). Every statement of every script goes to
// the parser, which must read it or refuse it with its own error, never crash or raise another
// error; of their CREATE TABLE, VIEW, INDEX and TRIGGER statements the share read must not fall
// below what it reached when the test was written.

#include "MetaDefinitions.h"
#include "PgCorpus.h"
#include "QStringPrinter.h"
#include "uStatementParser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

struct TCorpusRun {
  int Files = 0;
  int Statements = 0;
  int Definitions = 0;          // CREATE TABLE, VIEW, INDEX or TRIGGER statements
  int Read = 0;                 // of those, read into a description
  QMap<QString, int> Refusals;  // the first words of the refused definitions' errors

  double Share() const { return Definitions ? 100.0 * Read / Definitions : 0.0; }
};

bool IsDefinition(const QString& text) {
  static const QRegularExpression head(
      QStringLiteral(
          "^CREATE\\s+((OR\\s+REPLACE|TEMP|TEMPORARY|UNIQUE|UNLOGGED|GLOBAL|RECURSIVE|CONSTRAINT|"
          "FULLTEXT|SPATIAL|ALGORITHM\\s*=\\s*\\w+|DEFINER\\s*=\\s*\\S+|SQL\\s+SECURITY\\s+\\w+)\\s+)*"
          "(TABLE|VIEW|INDEX|TRIGGER)\\b"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return head.match(pgcorpus::StripLeadingComments(text)).hasMatch();
}

template <typename Splitter>
TCorpusRun ReadScripts(const QString& folder, const QString& pattern, TMetaDialect dialect) {
  TCorpusRun run;
  run.Files = pgcorpus::ForEachScriptStatement<Splitter>(
      folder, pattern, [&](const QString& path, const QString& text) {
        ++run.Statements;
        const bool definition = IsDefinition(text);
        if (definition) ++run.Definitions;
        try {
          ReadMetaDefinition(text, dialect);
          if (definition) ++run.Read;
        } catch (const EMetaTextError& e) {
          if (definition) ++run.Refusals[e.Message().section(u':', 1).section(u',', 0, 0).trimmed().left(60)];
        } catch (const Exception& e) {
          ADD_FAILURE() << path.toStdString() << ": " << e.Message().toStdString() << "\n"
                        << text.left(300).toStdString();
        } catch (const std::exception& e) {
          ADD_FAILURE() << path.toStdString() << ": " << e.what() << "\n" << text.left(300).toStdString();
        }
      });
  std::cout << folder.toStdString() << ": " << run.Files << " files, " << run.Statements << " statements, "
            << run.Read << " of " << run.Definitions << " definitions read (" << run.Share() << "%)\n";
  QList<QPair<int, QString>> refusals;
  for (auto i = run.Refusals.cbegin(); i != run.Refusals.cend(); ++i)
    refusals << qMakePair(i.value(), i.key());
  std::sort(refusals.begin(), refusals.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (int i = 0; i < refusals.size() && i < 8; ++i)
    std::cout << "  " << refusals[i].first << " x " << refusals[i].second.toStdString() << "\n";
  return run;
}

// Every statement that starts as one of the grammars' texts (the others are refused at their first
// word) through every grammar the server modules name: read or refused with the parser's own error at a
// position inside the text, nothing else. Returns how many texts each grammar read.
template <typename Splitter>
QMap<QString, int> ReadWithEveryGrammar(const QString& folder) {
  std::vector<std::unique_ptr<TMetaParser>> parsers;
  QMap<QString, int> read;
  for (const QString& name : MetaGrammarNames()) {
    // The dialects' own grammars read every statement in the tests above.
    if (name.endsWith(QLatin1String("_DDL"))) continue;
    parsers.push_back(std::make_unique<TMetaParser>());
    EXPECT_TRUE(parsers.back()->LoadGrammar(name + QStringLiteral("_GRAMMAR")));
    read[name] = 0;
  }
  static const QRegularExpression head(QStringLiteral("^(CREATE|ALTER|RECREATE|GRANT|PACKAGE|TYPE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  pgcorpus::ForEachScriptStatement<Splitter>(
      folder, QStringLiteral("*.sql"), [&](const QString& path, const QString& text) {
        if (!head.match(pgcorpus::StripLeadingComments(text)).hasMatch()) return;
        for (const auto& parser : parsers) {
          const QString name = QLatin1String(parser->Grammar()->Name);
          try {
            parser->ParseText(text);
            ++read[name];
          } catch (const EMetaTextError& e) {
            EXPECT_TRUE(e.Position() >= 0 && e.Position() <= text.size()) << name.toStdString();
          } catch (const Exception& e) {
            ADD_FAILURE() << name.toStdString() << " " << path.toStdString() << ": "
                          << e.Message().toStdString() << "\n"
                          << text.left(300).toStdString();
          } catch (const std::exception& e) {
            ADD_FAILURE() << name.toStdString() << " " << path.toStdString() << ": " << e.what() << "\n"
                          << text.left(300).toStdString();
          }
        }
      });
  return read;
}

// Without the scripts the test fails under CI (CI=true), where scripts/install-deps installed
// them, and is skipped elsewhere.
#define REQUIRE_FOLDER(folder, package)                                                              \
  do {                                                                                               \
    if (!QDir(folder).exists()) {                                                                    \
      if (qEnvironmentVariable("CI") == QLatin1String("true"))                                       \
        FAIL() << "the " package " scripts are missing: " << (folder).toStdString();                 \
      GTEST_SKIP() << "no " package " scripts in " << (folder).toStdString() << " (package " package \
                   << ", scripts/install-deps)";                                                     \
    }                                                                                                \
  } while (0)

TEST(MetaParserCorpusTest, PostgreSQLPackageScripts) {
  const QString folder = QStringLiteral("/usr/share/postgresql/15");
  REQUIRE_FOLDER(folder, "postgresql");
  const TCorpusRun run =
      ReadScripts<TPgSQLStatementParser>(folder, QStringLiteral("*.sql"), TMetaDialect::PostgreSQL);
  EXPECT_GT(run.Definitions, 100);
  EXPECT_GE(run.Share(), 99.0);
}

TEST(MetaParserCorpusTest, MariaDBPackageScripts) {
  const QString folder = QStringLiteral("/usr/share/mysql");
  REQUIRE_FOLDER(folder, "mariadb-server");
  const TCorpusRun run =
      ReadScripts<TMySQLStatementParser>(folder, QStringLiteral("*.sql"), TMetaDialect::MySQL);
  // CREATE TABLE ... LIKE, which states no columns, is refused.
  EXPECT_GT(run.Definitions, 50);
  EXPECT_GE(run.Share(), 93.0);
}

}  // namespace

namespace {

TEST(MetaParserCorpusTest, EveryGrammarOverThePackageScripts) {
  const QString pg = QStringLiteral("/usr/share/postgresql/15");
  const QString maria = QStringLiteral("/usr/share/mysql");
  REQUIRE_FOLDER(pg, "postgresql");
  REQUIRE_FOLDER(maria, "mariadb-server");
  const QMap<QString, int> pgRead = ReadWithEveryGrammar<TPgSQLStatementParser>(pg);
  const QMap<QString, int> myRead = ReadWithEveryGrammar<TMySQLStatementParser>(maria);
  // The SQLite grammars take their own statement kinds out of these scripts too; the PostgreSQL
  // grants and MariaDB's routines read as the MySQL grammars read them.
  EXPECT_GT(pgRead.value("CREATEVIEW"), 0);
  EXPECT_GT(myRead.value("CREATETABLE"), 0);
  EXPECT_GT(pgRead.value("MY_GRANT"), 0);
  EXPECT_GT(myRead.value("MY_CREATEPROC"), 0);
  for (const QString& name : pgRead.keys())
    std::cout << name.toStdString() << ": " << pgRead.value(name) << " + " << myRead.value(name) << " read\n";
}

}  // namespace
