#pragma once
// A corpus of real PostgreSQL statements that nobody here wrote: the catalog and extension
// scripts the PostgreSQL server package installs (scripts/install-deps), split into statements
// with the PostgreSQL statement splitter.
//
// The corpus holds the DML statements of those scripts (SELECT, INSERT, UPDATE, DELETE, WITH)
// and the queries of their CREATE VIEW statements, which is what the SQL grammars and the
// formatter read; the rest (CREATE FUNCTION, ALTER, COMMENT ...) is counted but not kept.

#include "uStatementParser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pgcorpus {

inline const char* kCorpusDir = "/usr/share/postgresql/15";

struct TStatement {
  QString File;  // relative to the corpus folder
  QString Text;
  bool ViewQuery = false;  // the query of a CREATE VIEW
};

struct TCorpus {
  std::vector<TStatement> Statements;
  int Files = 0;
  int ScriptStatements = 0;  // every statement the splitter returned
  // The statements not kept, by their first two words.
  QMap<QString, int> Others;
};

// True when the corpus folder exists. Without it the calling test fails under CI (CI=true), where
// scripts/install-deps has installed it, and is skipped elsewhere.
inline bool CorpusPresent() {
  return QDir(QString::fromLatin1(kCorpusDir)).exists();
}

#define PGCORPUS_REQUIRE()                                                       \
  do {                                                                           \
    if (!pgcorpus::CorpusPresent()) {                                            \
      if (qEnvironmentVariable("CI") == QLatin1String("true"))                   \
        FAIL() << "the PostgreSQL scripts are missing: " << pgcorpus::kCorpusDir \
               << " (package postgresql, scripts/install-deps)";                 \
      GTEST_SKIP() << "no PostgreSQL scripts in " << pgcorpus::kCorpusDir;       \
    }                                                                            \
  } while (0)

// The text without comments and leading blanks, for telling what kind of statement it is.
inline QString StripLeadingComments(QString text) {
  static const QRegularExpression lead(QStringLiteral("^(\\s+|--[^\\n]*(\\n|$)|/\\*.*?\\*/)+"),
                                       QRegularExpression::DotMatchesEverythingOption);
  return text.remove(lead);
}

// psql's meta-commands ("\echo ... \quit" at the head of every extension script) are lines of
// the client, not SQL.
inline QString WithoutMetaCommands(const QString& script) {
  QStringList lines = script.split(u'\n');
  for (QString& line : lines)
    if (line.trimmed().startsWith(u'\\')) line.clear();
  return lines.join(u'\n');
}

inline bool IsDml(const QString& text) {
  static const QRegularExpression head(QStringLiteral("^(\\(|(SELECT|INSERT|UPDATE|DELETE|WITH)\\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
  return head.match(StripLeadingComments(text)).hasMatch();
}

// The query of a CREATE [OR REPLACE] [TEMP] [RECURSIVE] VIEW statement without its trailing
// WITH CHECK OPTION; empty for any other statement.
inline QString ViewQuery(const QString& text) {
  static const QRegularExpression view(
      QStringLiteral("^CREATE\\s+(OR\\s+REPLACE\\s+)?((TEMP|TEMPORARY|RECURSIVE)\\s+)*VIEW\\s+[\\w.\"]+\\s*"
                     "(\\([^)]*\\)\\s*)?(WITH\\s*\\([^)]*\\)\\s*)?AS\\s+(.*?)"
                     "(\\s+WITH\\s+((CASCADED|LOCAL)\\s+)?CHECK\\s+OPTION)?\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = view.match(StripLeadingComments(text));
  return match.hasMatch() ? match.captured(6) : QString();
}

// Every file below the folder that the pattern matches, in name order, without psql's
// meta-commands, split into statements by the splitter class: each statement's file and text go
// to the handler.
template <typename Splitter, typename Handler>
int ForEachScriptStatement(const QString& folder, const QString& pattern, Handler&& handler) {
  QStringList files;
  QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  int read = 0;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << path.toStdString();
      continue;
    }
    ++read;
    const QString script = WithoutMetaCommands(QString::fromUtf8(file.readAll()));
    TWideStringCharStream stream(script);
    std::unique_ptr<TStatementParser> splitter(
        TStatementParserClass::Of<Splitter>().Create(&stream, spoDiscardDelimiterCommands));
    while (!splitter->Eof()) {
      IScriptStatementPtr statement;
      splitter->GetNextStatement(statement);
      if (statement && !statement->IsEmpty()) handler(path, statement->GetText());
    }
  }
  return read;
}

// Every *.sql file below the corpus folder, in name order, split into statements.
inline TCorpus LoadCorpus() {
  TCorpus corpus;
  const QDir root(QString::fromLatin1(kCorpusDir));
  corpus.Files = ForEachScriptStatement<TPgSQLStatementParser>(
      root.path(), QStringLiteral("*.sql"), [&](const QString& path, const QString& statement) {
        ++corpus.ScriptStatements;
        const QString text = statement.trimmed();
        const QString relative = root.relativeFilePath(path);
        if (IsDml(text)) {
          corpus.Statements.push_back({relative, text, false});
        } else if (const QString query = ViewQuery(text); !query.isEmpty()) {
          corpus.Statements.push_back({relative, query, true});
        } else {
          ++corpus.Others[StripLeadingComments(text)
                              .section(QRegularExpression(QStringLiteral("\\s+")), 0, 1)
                              .toUpper()];
        }
      });
  return corpus;
}

}  // namespace pgcorpus
