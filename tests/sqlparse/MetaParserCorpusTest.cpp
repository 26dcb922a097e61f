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
        } catch (const std::exception& e) {
          ADD_FAILURE() << path.toStdString() << ": " << e.what() << "\n" << text.left(300).toStdString();
        } catch (const Exception& e) {
          ADD_FAILURE() << path.toStdString() << ": " << e.Message().toStdString() << "\n"
                        << text.left(300).toStdString();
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
