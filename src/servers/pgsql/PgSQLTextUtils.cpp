/*
 * Lays out SELECT text in indented lines of limited width, and converts small pieces of PostgreSQL
 * text: numbers, string literals, arrays and parenthesised expressions. For the layout,
 * WrapSelectText passes the trimmed text to FormatSelectClauses, which starts a line at each
 * clause word and calls itself for nested selects; WrapLine then breaks the lines that are still
 * too long. The nesting depth found in the first step sets the smallest width allowed in the
 * second. The conversions stand apart from this path, and nothing is kept between calls.
 */
#include "PgSQLTextUtils.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("    ");

// The order matters: the constants below repeat positions in this table, and the set operators
// must stay adjacent because FormatSelectClauses tests for them as an index range. Two-word
// entries hold exactly one blank, the form joinNext builds.
constexpr std::array<const char*, SelectClauseKeywordCount> ClauseKeywords{
    "SELECT", "FROM",     "WHERE",      "GROUP BY", "HAVING", "UNION", "INTERSECT",
    "EXCEPT", "ORDER BY", "FOR UPDATE", "LIMIT",    "OFFSET", "SET"};

constexpr int ciSelect = 0;
constexpr int ciUnion = 5;
constexpr int ciExcept = 7;

bool IsAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A character that continues a name: letters of any script, digits, "_" and "$".
bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The index after the quoted section that starts at from (a literal or a quoted identifier; a
// doubled quote stays inside); the text's end when it is not closed.
qsizetype SkipQuoted(const QString& text, qsizetype from) {
  const QChar quote = text[from];
  qsizetype i = from + 1;
  while (i < text.size()) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return text.size();
}

// The position of the parenthesis that closes the one enclosing the start of the text (quoted
// sections skipped); -1 when there is none.
qsizetype FindEnclosingClose(const QString& text) {
  int level = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      i = SkipQuoted(text, i);
      continue;
    }
    if (c == u'(') {
      ++level;
    } else if (c == u')') {
      // A close at level 0 has no opening partner in the text, so it belongs to the parenthesis
      // before it. In " b FROM f(x)) d" the one at 11 closes f( and 12 is returned.
      if (level == 0) return i;
      --level;
    }
    ++i;
  }
  return -1;
}

int KeywordIndex(const QString& word) {
  const QString upper = word.toUpper();
  for (int i = 0; i < SelectClauseKeywordCount; ++i)
    if (upper == QLatin1String(ClauseKeywords[size_t(i)])) return i;
  return -1;
}

// Trailing blanks and control characters off.
QString TrimRight(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() <= 32) --end;
  return text.left(end);
}

QString LeadingBlanks(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && line[i] == u' ') ++i;
  return line.left(i);
}

// Writes the line, broken at blanks outside quotes while it is longer than the limit.
void WrapLine(QString line, int width, QString& result) {
  // A tenth of tolerance avoids breaking off a tiny remainder: with width 80, a line of 88
  // characters stays whole.
  const int limit = width + width / 10;
  const QString indent = LeadingBlanks(line) + kIndent;
  while (line.size() > limit) {
    bool inSingle = false, inDouble = false, seenText = false;
    qsizetype lastBreak = -1, beyond = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const QChar c = line[i];
      if (c == u'\'' && !inDouble) {
        inSingle = !inSingle;
      } else if (c == u'"' && !inSingle) {
        inDouble = !inDouble;
      } else if (c == u' ' && !inSingle && !inDouble) {
        // Blanks of the indentation are no break positions; each break therefore takes some text
        // off the line, which makes the loop end.
        if (!seenText) continue;
        if (i <= width) {
          lastBreak = i;
        } else {
          beyond = i;
          break;
        }
      }
      if (c != u' ') seenText = true;
    }
    qsizetype at = beyond;
    // The last blank within the width wins unless it lies in the first third, where it would leave
    // a very short line; then the first blank beyond the width is taken, if there is one. With
    // width 80, a blank at 26 loses to one at 95, a blank at 27 does not.
    if (lastBreak > width / 3 || (beyond < 0 && lastBreak >= 0)) at = lastBreak;
    // Without a blank outside quotes the line stays too long, since a literal or quoted name must
    // not be split.
    if (at < 0) break;
    const QString head = TrimRight(line.left(at));
    if (!head.trimmed().isEmpty()) result += head + kCRLF;
    const QString rest = line.mid(at).trimmed();
    if (rest.isEmpty()) return;
    line = indent + rest;
  }
  result += line + kCRLF;
}

}  // namespace

QString GetSelectClauseKeyword(int index) {
  if (index < 0 || index >= SelectClauseKeywordCount) return QString();
  return QString::fromLatin1(ClauseKeywords[size_t(index)]);
}

// Halves round away from zero: "2.5" gives 3 and "-2.5" gives -3. Text that is no number, an
// infinity or NaN gives 0. Above 2^53 the low digits may be lost, as the value passes through a
// double.
qint64 PgFloatTextToInt64(const QString& text) {
  // The server writes its numbers with "." whatever the client's locale: parse them as such.
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return 0;
  return qint64(std::llround(value));
}

// Yields only the inside of a literal, without the enclosing quotes. The doubled backslash reads
// as one within E'...'.
void EscapePgStringLiteral(const QString& text, QString& result) {
  result = text;
  result.replace(QLatin1Char('\''), QStringLiteral("''"));
  result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// On return endPosition is the index just after the word, leading blanks included, or 0 when no
// ASCII letter follows the blanks.
void ReadNextWord(const QString& text, int& endPosition, QString& word) {
  endPosition = 0;
  word.clear();
  qsizetype i = 0;
  while (i < text.size() && text[i].unicode() <= 32) ++i;
  const qsizetype start = i;
  while (i < text.size() && IsAsciiLetter(text[i])) ++i;
  if (i == start) return;
  word = text.mid(start, i - start);
  endPosition = int(i);
}

// The caller sets depth beforehand; it is only ever raised here. The result is cleared before the
// text is read, so the two must be different strings.
void FormatSelectClauses(const QString& text, bool indent, int& depth, QString& result) {
  result.clear();
  QString rest = text.trimmed();
  // Starting as if after UNION keeps the first SELECT at this level. It also ends the recursion,
  // because the inner text begins with its own SELECT.
  int previous = ciUnion;
  while (!rest.isEmpty()) {
    // Copy up to the next word that starts outside quotes; a name that begins with a digit, "_"
    // or "$" is copied whole, so no keyword is found inside it.
    qsizetype i = 0;
    while (i < rest.size()) {
      const QChar c = rest[i];
      if (c == u'\'' || c == u'"') {
        i = SkipQuoted(rest, i);
        continue;
      }
      if (IsAsciiLetter(c)) break;
      if (IsNameChar(c)) {
        while (i < rest.size() && IsNameChar(rest[i])) ++i;
        continue;
      }
      ++i;
    }
    result += rest.left(i);
    rest = rest.mid(i);
    if (rest.isEmpty()) break;
    qsizetype end = 0;
    while (end < rest.size() && IsNameChar(rest[end])) ++end;
    QString word = rest.left(end);
    rest = rest.mid(end);
    const QString upper = word.toUpper();
    const auto joinNext = [&](const char* second) {
      int next = 0;
      QString nextWord;
      ReadNextWord(rest, next, nextWord);
      if (nextWord.compare(QLatin1String(second), Qt::CaseInsensitive) != 0) return;
      // The second word must end here: in "FOR update_time" the letters "update" are followed by
      // "_", so nothing is joined.
      if (next < rest.size() && IsNameChar(rest[next])) return;
      word += QLatin1Char(' ') + nextWord;
      rest = rest.mid(next);
    };
    if (upper == u"ORDER" || upper == u"GROUP") joinNext("BY");
    if (upper == u"FOR") joinNext("UPDATE");
    const int index = KeywordIndex(word);
    if (index < 0) {
      result += word;
      continue;
    }
    result = TrimRight(result);
    if (!result.isEmpty() && !result.endsWith(kCRLF)) result += kCRLF;
    if (index != ciSelect || (previous >= ciUnion && previous <= ciExcept)) {
      result += word;
    } else {
      // A SELECT that follows no set operator is nested. For "SELECT a FROM (SELECT b FROM c) d"
      // the inner text is "SELECT b FROM c", and ") d" remains for this loop.
      const qsizetype close = FindEnclosingClose(rest);
      const QString inner = word + (close < 0 ? rest : rest.left(close));
      rest = close < 0 ? QString() : rest.mid(close);
      int innerDepth = 1;
      QString formatted;
      FormatSelectClauses(inner, true, innerDepth, formatted);
      result += formatted + kCRLF + kIndent;
      // One level more than the deepest nested select: 1 without nesting, 2 with one subselect, 3
      // with a subselect inside that.
      if (innerDepth >= depth) depth = innerDepth + 1;
    }
    previous = index;
  }
  // Each recursion shifts all its lines once, so a select nested twice ends up eight blanks in.
  if (indent) result = kIndent + QString(result).replace(kCRLF, kCRLF + kIndent);
}

// Text without "SELECT " comes back merely trimmed; otherwise every line, the last included, ends
// with a line break.
void WrapSelectText(const QString& text, int width, QString& result) {
  result.clear();
  const QString trimmed = text.trimmed();
  if (!trimmed.contains(QLatin1String("SELECT "), Qt::CaseInsensitive)) {
    result = trimmed;
    return;
  }
  int depth = 1;
  QString formatted;
  FormatSelectClauses(trimmed, false, depth, formatted);
  // The deepest lines are indented by (depth - 1) * 4 and their continuations by 4 more, which
  // leaves at least five columns for text: depth 2 needs a width of 13.
  if (width < depth * 4 + 5) width = depth * 4 + 5;
  for (const QString& line : formatted.split(kCRLF)) WrapLine(TrimRight(line), width, result);
}

// Reads one-dimensional arrays: {a,"b,c"} gives a and b,c. An empty array gives no elements, {""}
// gives one empty element, and an unquoted NULL arrives as the text NULL.
QStringList ParseArrayText(const QString& text) {
  QString body = text.trimmed();
  if (body.startsWith(u'{')) body.remove(0, 1);
  if (body.endsWith(u'}')) body.chop(1);
  QStringList elements;
  if (body.isEmpty()) return elements;
  QString element;
  bool quoted = false;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    // Tested before the quote, so an escaped quote joins the element instead of ending the quoted
    // part.
    if (quoted && c == u'\\' && i + 1 < body.size()) {
      element += body.at(++i);
    } else if (c == u'"') {
      quoted = !quoted;
    } else if (c == u',' && !quoted) {
      elements << element;
      element.clear();
    } else {
      element += c;
    }
  }
  elements << element;
  return elements;
}

// Removes pairs until none encloses the whole text: "((a > 0))" becomes "a > 0".
QString StripPgEnclosingParentheses(QString text) {
  for (;;) {
    text = text.trimmed();
    if (text.size() < 2 || !text.startsWith(u'(') || !text.endsWith(u')')) return text;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c == u'\'') quoted = !quoted;
      if (quoted) continue;
      if (c == u'(') ++depth;
      // The first parenthesis closes before the end, as in "(a) OR (b)", so the outer two are not
      // a pair and must stay.
      if (c == u')' && --depth == 0 && i != text.size() - 1) return text;
    }
    text = text.mid(1, text.size() - 2);
  }
}
