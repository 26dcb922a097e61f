/*
 * Scans SQL text one character at a time and reports positions only in real code, so a keyword or
 * bracket inside a quoted name, a literal or a comment is never matched. Both finders take the
 * quote marks from the database and give ScanCode a visitor that decides when to stop. ScanCode
 * answers a 0-based index or -1, which the finders turn into a 1-based position or 0. The
 * text-cutting routine builds on the keyword finder.
 */
#include "MetaSQLText.h"

#include "MetaDatabase.h"
#include "uLocalizer.h"

#include <functional>

namespace {

// The word delimiters of identifiers: tab, LF, CR and the ASCII punctuation and blank.
bool IsDelimiter(QChar c) {
  const char16_t u = c.unicode();
  return u == 9 || u == 10 || u == 13 || (u >= 32 && u <= 47) || (u >= 58 && u <= 60) ||
         (u >= 62 && u <= 64) || (u >= 91 && u <= 94) || (u >= 123 && u <= 126);
}

struct TSyntax {
  QString OpenQuote;
  QString CloseQuote;
  QString BlockStart = QStringLiteral("/*");
  QString BlockEnd = QStringLiteral("*/");
  QString LineStart = QStringLiteral("--");
};

// The database must not be null; both finders test it before calling.
TSyntax SyntaxOf(TMetaDatabase* database) {
  TSyntax syntax;
  database->GetOpenQuote(syntax.OpenQuote);
  database->GetCloseQuote(syntax.CloseQuote);
  return syntax;
}

// Calls visit(index) for every character outside quoted identifiers, literals and comments; the
// visitor answers True to stop. Answers the index it stopped at, -1 at the end.
qsizetype ScanCode(const QString& text, const TSyntax& syntax, const std::function<bool(qsizetype)>& visit) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  // Answers the index just past the end mark, or the text's length when the mark is missing, so an
  // unclosed quote or comment swallows the rest of the text.
  const auto skipTo = [&](const QString& end, qsizetype from) {
    const qsizetype at = end.isEmpty() ? -1 : text.indexOf(end, from);
    return at < 0 ? n : at + end.size();
  };
  while (i < n) {
    const QStringView rest = QStringView(text).mid(i);
    if (!syntax.OpenQuote.isEmpty() && rest.startsWith(syntax.OpenQuote)) {
      i = skipTo(syntax.CloseQuote, i + syntax.OpenQuote.size());
    } else if (text[i] == u'\'') {
      // A doubled quote inside the literal closes and reopens it: the same scan.
      i = skipTo(QStringLiteral("'"), i + 1);
    } else if (rest.startsWith(syntax.BlockStart)) {
      i = skipTo(syntax.BlockEnd, i + syntax.BlockStart.size());
    } else if (rest.startsWith(syntax.LineStart)) {
      // In "a -- x\nb" the comment starts at 2 and the line feed is at 6, so the scan goes on at 7
      // with "b".
      const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
      i = end < 0 ? n : end + 1;
    } else {
      if (visit(i)) return i;
      ++i;
    }
  }
  return -1;
}

}  // namespace

int FindSQLKeyword(const QString& text, const QString& keyword, TMetaDatabase* database, bool wholeWord) {
  if (!database || keyword.isEmpty()) return 0;
  const qsizetype w = keyword.size(), n = text.size();
  const qsizetype at = ScanCode(text, SyntaxOf(database), [&](qsizetype i) {
    // The length test comes first, so the neighbour lookups below stay inside the text.
    if (i + w > n || QStringView(text).mid(i, w).compare(keyword, Qt::CaseInsensitive) != 0) return false;
    if (!wholeWord) return true;
    return (i == 0 || IsDelimiter(text[i - 1])) && (i + w == n || IsDelimiter(text[i + w]));
  });
  return at < 0 ? 0 : int(at + 1);
}

void GetTextAfterSQLKeyword(const QString& text, const QString& keyword, TMetaDatabase* database,
                            QString& result, bool fromKeyword, bool wholeWord) {
  result.clear();
  const int position = FindSQLKeyword(text, keyword, database, wholeWord);
  if (position == 0) return;
  // For "x FROM t" and "from" the position is 3: fromKeyword gives "FROM t", otherwise mid(7)
  // gives "t".
  result = fromKeyword ? text.mid(position - 1) : text.mid(position - 1 + keyword.size() + 1);
}

int FindClosingBracket(const QString& text, QChar open, QChar close, TMetaDatabase* database) {
  if (!database) return 0;
  int depth = 0;
  bool opened = false;
  const qsizetype at = ScanCode(text, SyntaxOf(database), [&](qsizetype i) {
    if (text[i] == open) {
      opened = true;
      ++depth;
    } else if (text[i] == close && opened) {
      // Close characters before the first open one are ignored. In "f(a(b))c" the depth runs 1, 2,
      // 1, 0 and the answer is 7. With the same character for open and close the depth never
      // falls, so the answer is 0.
      return --depth == 0;
    }
    return false;
  });
  return at < 0 ? 0 : int(at + 1);
}

void LocalizeMetaText(const QString& key, const QString& defaultText, QString& result) {
  result = LocalizeText(key, defaultText);
}
