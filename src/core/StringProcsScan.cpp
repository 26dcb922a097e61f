// Scanning half of the SQL-text toolkit: the string stack and parenthesis checks, scanners of SQL text
// around the editor caret, splitting and tokens, string lists, text shapers, macros, text files and the
// scrambling of stored secrets.

#include "StringProcs.h"

#include "uEncodingUtils.h"

#include "uCoreExceptions.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace StringProcsDetail;

namespace {

// A character of a name: ASCII letters, digits and "_", and the letters and digits beyond ASCII (the
// names of a UTF-8 database are not limited to ASCII), those beyond the BMP (two UTF-16 units) too.
bool IsNameChar(QChar c) {
  return IsWordChar(c) || (c.unicode() >= 128 && (c.isLetterOrNumber() || c.isSurrogate()));
}

// A character of a routine name before "(": name characters and ".".
bool IsIdentifierChar(QChar c) {
  return IsNameChar(c) || c == u'.';
}

// Lower-case words that end a FROM clause; both scanners lower-case a word before looking it up
// here. JOIN and ON are not in the list, so joined tables stay part of the clause.
const QStringList& ClauseKeywords() {
  static const QStringList kKeywords = {"union", "intersect", "except", "for",    "order", "having",
                                        "group", "where",     "limit",  "offset", "select"};
  return kKeywords;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// String stack and parentheses

QString TStringStack::Peek() const {
  if (FItems.isEmpty()) throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(-1));
  return FItems.last();
}

// Reads through Peek, so an empty stack raises the same error before anything is removed.
QString TStringStack::Pop() {
  const QString top = Peek();
  FItems.removeLast();
  return top;
}

// Fails at the first ")" that has no open "(" before it, so "a)(b" is not balanced although the
// counts agree. Empty text is balanced.
bool ParenthesesBalanced(const QString& text) {
  TStringStack stack;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      // A string or a quoted name ("a(" is one) counts no parenthesis; unclosed, it runs to the end.
      i = ClosingQuoteIndex(text, i, c);
    } else if (c == u'(') {
      stack.Push(QStringLiteral("("));
    } else if (c == u')') {
      if (stack.IsEmpty() || stack.Peek() != QLatin1String("(")) return false;
      stack.Pop();
    }
  }
  return stack.IsEmpty();
}

// The inner text has to balance on its own. In "(a) + (b)" the inner text "a) + (b" closes a
// parenthesis it never opened, so the outer two are not a pair. "()" counts as wrapped.
bool IsWrappedInParentheses(const QString& text) {
  return text.size() >= 2 && text.front() == u'(' && text.back() == u')' &&
         ParenthesesBalanced(text.mid(1, text.size() - 2));
}

// Peels one proven pair per pass, so "((a))" becomes "a" and "(a) + (b)" stays whole. Each pass
// shortens the text by two characters, which ends the loop; "()" becomes empty.
QString StripWrappingParentheses(const QString& text) {
  QString result = text;
  while (IsWrappedInParentheses(result)) result = result.mid(1, result.size() - 2);
  return result;
}

// Takes off one pair at most, and the blanks around it. When nothing is removed the argument comes
// back with its blanks, not the trimmed copy; "()" is also returned as it is.
QString StripOuterParentheses(const QString& text) {
  const QString trimmed = TrimBlankLines(text);
  if (trimmed.size() > 2 && trimmed.front() == u'(' && trimmed.back() == u')')
    return trimmed.mid(1, trimmed.size() - 2);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// SQL text scanners

bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Returns the 1-based position of the first exact-case match outside strings, double-quoted names
// and comments, or 0. With wholeWord, both neighbours must be in the delimiter set or be the edge
// of the text, so the set decides what separates words.
int FindSQLWord(const QString& text, const QString& word, bool wholeWord, const TCharSet& delimiters) {
  const qsizetype n = text.size(), w = word.size();
  if (w == 0 || w > n) return 0;
  QString waitFor;  // the terminator of the quoted string or comment the scan is in
  for (qsizetype i = 0; i + w <= n; ++i) {
    const QStringView rest = QStringView(text).mid(i);
    // Inside a string or comment nothing but its terminator is looked for. A doubled quote closes
    // the string and the second quote reopens it at once, so 'it''s' is still skipped as a whole.
    if (!waitFor.isEmpty()) {
      if (rest.startsWith(waitFor)) waitFor.clear();
      continue;
    }
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      waitFor = QString(c);
    } else if (rest.startsWith(u"/*")) {
      waitFor = QStringLiteral("*/");
    } else if (rest.startsWith(u"--")) {
      waitFor = QStringLiteral("\n");  // a line comment ends at LF, after CR or alone
    } else if (rest.startsWith(word)) {
      if (!wholeWord) return int(i + 1);
      // A match that fails this test does not end the search: looking for "o" in "orders o" passes
      // over the first letter and finds position 8, provided the blank is a delimiter.
      const bool startOk = i == 0 || delimiters.Contains(text[i - 1]);
      const bool endOk = i + w == n || delimiters.Contains(text[i + w]);
      if (startOk && endOk) return int(i + 1);
    }
  }
  return 0;
}

namespace {

// A window of SQL text with its comments and single-quoted strings each replaced by one blank (line
// comments removed up to their line break); Quoted marks the characters of double-quoted and
// back-quoted names, which stay as they are. Works forwards, so "--" inside a string or a quoted name is no
// comment.
struct TCleanSQL {
  // Runs parallel to Quoted: index i means the same character in both. Indexes do not map back to
  // the original SQL, because strings and comments have shrunk.
  QString Text;
  std::vector<bool> Quoted;

  explicit TCleanSQL(const QString& sql) {
    const qsizetype n = sql.size();
    Text.reserve(n);
    Quoted.reserve(n);
    // The only way characters enter, which keeps Text and Quoted the same length.
    auto add = [this](QChar c, bool quoted) {
      Text += c;
      Quoted.push_back(quoted);
    };
    qsizetype i = 0;
    while (i < n) {
      const QChar c = sql[i];
      const QChar next = i + 1 < n ? sql[i + 1] : QChar();
      if (c == u'\'' || c == u'"' || c == u'`') {
        // An unclosed quote reports the text's length; the clamp turns that into the last
        // character, so the string or name runs to the end.
        const qsizetype end = qMin(ClosingQuoteIndex(sql, i, c), n - 1);
        if (c == u'\'') {
          // The blank keeps the words on both sides apart and hides any keyword, parenthesis or
          // ";" within the string.
          add(u' ', false);
        } else {
          for (qsizetype k = i; k <= end; ++k) add(sql[k], true);
        }
        i = end + 1;
      } else if (c == u'/' && next == u'*') {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        add(u' ', false);
        i = end < 0 ? n : end + 2;
      } else if (c == u'-' && next == u'-') {
        while (i < n && sql[i] != u'\r' && sql[i] != u'\n') ++i;
      } else {
        add(c, false);
        ++i;
      }
    }
  }

  qsizetype Size() const { return Text.size(); }
  // A word character of the scan outside double quotes: ASCII word characters and all beyond ASCII.
  bool IsWordAt(qsizetype i) const { return !Quoted[i] && (IsWordChar(Text[i]) || Text[i].unicode() >= 128); }
};

// The FROM clause of the statement that the text before the caret ends in, walking backwards; empty
// when a ";" or SELECT comes first.
QString FromClauseBefore(const QString& window) {
  // Cleaning runs forwards first; the backward walk below could not tell by itself whether a quote
  // opens or closes a string.
  const TCleanSQL sql(window);
  // Moves left to each clause keyword met on the way, so that at FROM it marks the nearest clause
  // after it. For "select x from t a where a." the walk meets "where", then "from", and returns "t
  // a".
  qsizetype clauseEnd = sql.Size();
  int depth = 0;
  for (qsizetype i = sql.Size() - 1; i >= 0; --i) {
    if (sql.Quoted[i]) continue;
    const QChar c = sql.Text[i];
    if (c == u';') return QString();
    // Going backwards a ")" enters a group and its "(" leaves it. Words inside are ignored, so the
    // FROM of a finished subquery is not mistaken for that of the statement. An unmatched "("
    // changes nothing: from inside an open argument list the walk goes on into the enclosing text.
    if (depth > 0) {
      if (c == u')')
        ++depth;
      else if (c == u'(')
        --depth;
      continue;
    }
    if (c == u')') {
      // A word is examined once, at its first character; from there it is read forwards to its
      // end.
      depth = 1;
    } else if (sql.IsWordAt(i) && (i == 0 || !sql.IsWordAt(i - 1))) {
      qsizetype end = i;
      while (end < sql.Size() && sql.IsWordAt(end)) ++end;
      const QString word = sql.Text.mid(i, end - i).toLower();
      if (word == QLatin1String("from")) return TrimBlankLines(sql.Text.mid(end, clauseEnd - end));
      // SELECT before any FROM means the caret stands in the select list, so the caller must look
      // for the clause after the caret.
      if (word == QLatin1String("select")) return QString();
      if (ClauseKeywords().contains(word)) clauseEnd = i;
    }
  }
  return QString();
}

// The FROM clause that follows the caret, walking forwards: the text after the first FROM up to the
// next clause keyword, ";" or the ")" that closes the enclosing group.
QString FromClauseAfter(const QString& window) {
  // FROM counts only at the depth of the caret. A clause keyword met before it means this
  // statement part has no FROM ahead, and the result is empty.
  const TCleanSQL sql(window);
  const qsizetype n = sql.Size();
  qsizetype fromEnd = -1, wordStart = -1;
  int depth = 0;
  auto clause = [&](qsizetype end) { return TrimBlankLines(sql.Text.mid(fromEnd, end - fromEnd)); };
  // Runs one step past the last character so that a word ending with the window is still judged.
  for (qsizetype i = 0; i <= n; ++i) {
    const bool wordChar = i < n && !sql.Quoted[i] && IsWordChar(sql.Text[i]);
    if (wordChar) {
      if (wordStart < 0) wordStart = i;
      continue;
    }
    // The finished word is judged before the character after it can change the depth; in
    // "from(select 1) t" the FROM is therefore still seen at depth 0.
    if (wordStart >= 0) {
      if (depth == 0) {
        const QString word = sql.Text.mid(wordStart, i - wordStart).toLower();
        if (fromEnd < 0) {
          if (word == QLatin1String("from"))
            fromEnd = i;
          else if (ClauseKeywords().contains(word))
            return QString();
        } else if (ClauseKeywords().contains(word)) {
          return clause(wordStart);
        }
      }
      wordStart = -1;
    }
    if (i == n || sql.Quoted[i]) continue;
    const QChar c = sql.Text[i];
    if (c == u'(') {
      ++depth;
    } else if (c == u')' && depth > 0) {
      // A ")" that matches a "(" seen after the caret. At depth 0 it belongs to a group opened
      // before the caret and falls to the next branch, where it ends the clause.
      --depth;
    } else if (c == u';' || c == u')') {
      // A ";" inside an open parenthesis, or an end reached before FROM, gives no clause.
      if (depth > 0 || fromEnd < 0) return QString();
      return clause(i);
    }
  }
  // The window may stop in the middle of the clause; what was read after FROM is still returned.
  return fromEnd < 0 ? QString() : clause(n);
}

// The index of the quote that opens the quoted name closed at index close, reading backwards; a run
// of quotes inside is made of doubled ones, so an odd run ends at the opening quote. -1 for none.
qsizetype OpeningQuoteBefore(const QString& text, qsizetype close, QChar quote) {
  // For "a""b" in double quotes, read from the closing quote: the inner run has two quotes and is
  // passed over, the next run has one and is the opening quote.
  qsizetype k = close - 1;
  while (k >= 0) {
    if (text[k] != quote) {
      --k;
      continue;
    }
    qsizetype runStart = k;
    while (runStart > 0 && text[runStart - 1] == quote) --runStart;
    if ((k - runStart + 1) % 2 == 1) return runStart;
    k = runStart - 1;
  }
  return -1;
}

// The table name written before the alias: an optional "AS" dropped, quotes removed, at most one
// qualifier kept.
QString TableNameBeforeAlias(const QString& clause, const QString& alias, const TCharSet& quotes,
                             const TCharSet& delimiters) {
  const int aliasPos = FindSQLWord(clause, alias, true, delimiters);
  // Covers both an alias that was not found (0) and one at the very start, where no table name can
  // precede it.
  if (aliasPos <= 1) return QString();
  QString name = TrimBlankLines(clause.left(aliasPos - 1));
  // The character before "as" must not be a word character; "orders as" loses the keyword while a
  // table called "bas" keeps its last two letters.
  if (name.size() > 1 && name.right(2).compare(QLatin1String("as"), Qt::CaseInsensitive) == 0 &&
      (name.size() == 2 || !IsWordChar(name[name.size() - 3])))
    name = TrimBlankLines(name.left(name.size() - 2));
  if (name.endsWith(u'*')) name = TrimBlankLines(name.left(name.size() - 1));
  // A trailing group is cut back to its last "(", so "orders (nolock)" gives "orders", and a plain
  // derived table such as "(select 1)" leaves nothing.
  if (name.endsWith(u')')) {
    const qsizetype open = name.lastIndexOf(u'(');
    name = TrimBlankLines(open < 0 ? QString() : name.left(open));
  }
  if (name.endsWith(u')')) return QString();

  // Both brackets become the same character so that OpeningQuoteBefore can look for a single quote
  // character. Bracketed names are recognised only when the quotes set holds "[".
  name.replace(u']', u'[');
  // Reads the name from its end. For dbo.orders after "x join " the walk passes the dot and stops
  // at the blank; for srv.db.orders the second dot stops it, giving "db.orders".
  bool dotSeen = false;
  qsizetype i = name.size() - 1;
  while (i >= 0) {
    const QChar c = name[i];
    if (quotes.Contains(c)) {
      const qsizetype open = OpeningQuoteBefore(name, i, c);
      if (open < 0) return name.left(i);
      // The quotes off, a doubled quote inside made one.
      name = name.left(open) + name.mid(open + 1, i - open - 1).replace(QString(2, c), QString(c)) +
             name.mid(i + 1);
      // Blanks between the opening quote and what stands before it are removed, so that a dot
      // followed by blanks still joins qualifier and name.
      qsizetype before = open - 1;
      while (before >= 0 && IsBlankOrControl(name[before])) --before;
      name.remove(before + 1, open - (before + 1));
      if (before >= 0 && name[before] == u'.') {
        // Resumes on the dot itself, which lets the branch below count it; a quoted third part is
        // therefore cut off just like an unquoted one.
        i = before;
        continue;
      }
      return name.mid(before + 1);
    }
    if (c == u'.') {
      if (dotSeen) return name.mid(i + 1);
      dotSeen = true;
    } else if (!IsNameChar(c)) {
      return name.mid(i + 1);
    }
    --i;
  }
  return name;
}

}  // namespace

QString FindAliasTableName(const QString& text, const QString& alias, int caret, const TCharSet& quotes,
                           const TCharSet& delimiters) {
  // Characters examined on each side of the caret. A FROM farther away than this is not found, and
  // the work per call stays bounded in long scripts.
  const int kWindow = 500;
  if (alias.isEmpty() || text.isEmpty() || caret <= 0 || caret > text.size() + 1) return QString();
  // With the caret at 801 there are 800 characters before it and the window is the last 500, from
  // index 300; with the caret at 101 it is the first 100.
  const int before = caret - 1;  // characters before the caret
  QString clause = FromClauseBefore(text.mid(qMax(0, before - kWindow), qMin(before, kWindow)));
  // The text after the caret is tried only when the text before it yields nothing, as when the
  // alias is typed in the select list ahead of FROM.
  if (clause.isEmpty()) clause = FromClauseAfter(text.mid(before, kWindow));
  if (clause.isEmpty()) return QString();
  return TableNameBeforeAlias(clause, alias, quotes, delimiters);
}

namespace {

// What the characters before the caret are: code, or part of a string literal or a comment (which
// hold no parenthesis or comma), or of a quoted name (NameStart gives where its opening quote stands).
struct TCallTextMask {
  // Skipped is set for strings, comments and quoted names alike; NameStart differs from -1 only in
  // quoted names, which is how the two kinds are told apart. Both cover just the characters before
  // the caret.
  std::vector<bool> Skipped;
  std::vector<qsizetype> NameStart;

  TCallTextMask(const QString& text, qsizetype n, QChar openQuote, QChar closeQuote)
      : Skipped(size_t(n), false), NameStart(size_t(n), -1) {
    qsizetype i = 0;
    // Takes an inclusive end that may lie beyond the caret: marking stops at n, while the scan
    // position moves past the end and so finishes the loop. A caret inside a string thus leaves
    // everything from its opening quote skipped.
    auto mark = [&](qsizetype end, qsizetype nameStart) {
      for (qsizetype k = i; k <= end && k < n; ++k) {
        Skipped[size_t(k)] = true;
        NameStart[size_t(k)] = nameStart;
      }
      i = end + 1;
    };
    while (i < n) {
      const QChar c = text[i];
      const QChar next = i + 1 < n ? text[i + 1] : QChar();
      if (c == u'\'') {
        mark(ClosingQuoteIndex(text, i, c), -1);
      } else if (c == openQuote && !openQuote.isNull()) {
        mark(ClosingQuoteIndex(text, i, closeQuote), i);
      } else if (c == u'-' && next == u'-') {
        // Stops before the line break, which stays code; a comment that reaches the caret is
        // marked up to it.
        qsizetype end = i;
        while (end + 1 < n && text[end + 1] != u'\r' && text[end + 1] != u'\n') ++end;
        mark(end, -1);
      } else if (c == u'/' && next == u'*') {
        const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
        mark(close < 0 ? n : close + 1, -1);
      } else {
        ++i;
      }
    }
  }
  // Accepts a negative index, so callers may walk off the front of the text without a check of
  // their own.
  bool IsName(qsizetype i) const { return i >= 0 && NameStart[size_t(i)] >= 0; }
};

// Collects the possibly quoted, possibly qualified name that ends at index last (inclusive); returns
// the index before it.
qsizetype CollectNameBackwards(const QString& text, const TCallTextMask& mask, qsizetype last) {
  // Takes whole parts from right to left. For dbo.[my proc] the mask jumps from the "]" to before
  // the "[", the dot is stepped over, and "dbo" follows as a plain run.
  qsizetype k = last;
  while (k >= 0) {
    if (mask.IsName(k)) {
      k = mask.NameStart[size_t(k)] - 1;
    } else if (!mask.Skipped[size_t(k)] && IsIdentifierChar(text[k])) {
      while (k >= 0 && !mask.Skipped[size_t(k)] && IsIdentifierChar(text[k])) --k;
    } else {
      break;
    }
    // Before a quoted part the dot has to be stepped over here. A plain run has already taken its
    // dots, so after one the walk goes on only when the run began with a dot directly behind a
    // quoted name, as in [dbo].proc.
    if (k >= 0 && text[k] == u'.' && !mask.Skipped[size_t(k)]) {
      --k;  // a qualifier follows
    } else if (!(k >= 0 && text[k + 1] == u'.' && mask.IsName(k))) {
      break;
    }
  }
  return k;
}

}  // namespace

// Walks back from the caret to the "(" that holds it, counting commas. In "substr(a, f(b, c), "
// with the caret at the end, the group of f is skipped with its comma, two commas remain, and the
// argument index is 2. When the result is false the name is empty, but commaCount may hold commas
// met on the way.
bool FindCallName(const QString& text, int caret, QChar openQuote, QChar closeQuote, QString& name,
                  int& commaCount) {
  name.clear();
  commaCount = 0;
  // A caret of 0 or less leaves no characters and a caret beyond the end is pulled back to it, so
  // the indexes below stay within the text.
  const qsizetype n = qMin<qsizetype>(qMax(caret - 1, 0), text.size());  // characters before the caret
  // Built forwards before the backward walk, since only a pass from the start knows which quotes
  // open a string.
  const TCallTextMask mask(text, n, openQuote, closeQuote);
  qsizetype i = n - 1;
  while (i >= 0) {
    if (mask.Skipped[size_t(i)]) {
      --i;
      continue;
    }
    const QChar c = text[i];
    if (c == u',') {
      ++commaCount;
    } else if (c == u')') {
      // A finished group belongs to one argument, so its commas must not count. The loop
      // decrements before it tests the depth, which leaves i one place before the matching "(".
      int depth = 1;
      while (--i >= 0 && depth > 0) {
        if (mask.Skipped[size_t(i)]) continue;
        if (text[i] == u')')
          ++depth;
        else if (text[i] == u'(')
          --depth;
      }
      if (depth > 0) return false;
      continue;  // i stands before the group's "("
    } else if (c == u'(') {
      // Blanks and line breaks may stand between the routine name and its "(".
      qsizetype last = i - 1;
      while (last >= 0 && !mask.Skipped[size_t(last)] && IsBlankOrControl(text[last])) --last;
      if (last >= 0 && (mask.IsName(last) || (!mask.Skipped[size_t(last)] && IsIdentifierChar(text[last])))) {
        const qsizetype before = CollectNameBackwards(text, mask, last);
        name = UnquoteQualifiedName(text.mid(before + 1, last - before), openQuote, closeQuote);
        if (!name.isEmpty()) return true;
        // The name came out empty once unquoted; the search goes on outwards from before it.
        i = before;
        continue;
      }
    }
    --i;
  }
  return false;
}

QString StripSQLCommentsW(const QString& text) {
  // One forward pass, so that quoted strings and quoted names keep "--", "#" and "/*" as they are.
  QString result;
  result.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    const QChar next = i + 1 < n ? text[i + 1] : QChar();
    if (c == u'\'' || c == u'"' || c == u'`') {
      const qsizetype end = qMin(ClosingQuoteIndex(text, i, c), n - 1);
      result += QStringView(text).mid(i, end - i + 1);
      i = end + 1;
    } else if (c == u'/' && next == u'*') {
      const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0) {  // an unterminated comment is left as it is
        result += QStringView(text).mid(i);
        break;
      }
      result += u' ';
      i = end + 2;
    } else if ((c == u'-' && next == u'-') || c == u'#') {
      while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;  // the line break stays
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

// Clears the list, then adds one element for each "," or "}" outside double quotes: {a,"b,c"} has
// two elements. The opening brace is optional, blanks are kept, and "{}" gives one empty element.
void ParseBraceList(const QString& text, QStringList& list) {
  list.clear();
  if (text.isEmpty()) return;
  const qsizetype n = text.size();
  qsizetype start = text.startsWith(u'{') ? 1 : 0;
  for (;;) {
    bool quoted = false;
    qsizetype i = start;
    for (; i < n; ++i) {
      const QChar c = text[i];
      if (c == u'"')
        quoted = !quoted;
      else if (!quoted && (c == u'}' || c == u','))
        break;
    }
    if (i >= n) return;  // no "," or "}" ends this element
    const QString element = text.mid(start, i - start);
    list.append(element.startsWith(u'"') ? ExtractQuoted(element, u'"') : element);
    // Text after the closing brace is ignored.
    if (text[i] == u'}') return;
    start = i + 1;
  }
}

bool MatchMask(const QString& text, const QString& mask, bool ignoreCase) {
  // Only the first "!" negates. The cache key is the mask without it, so "a*" and "!a*" share one
  // compiled pattern.
  const bool negated = mask.startsWith(u'!');
  const QString body = negated ? mask.mid(1) : mask;
  // Name filters test many names against one mask: keep the last compiled pattern.
  thread_local QString cachedMask;
  // The three cached values belong together and are per thread, which spares a lock; they must be
  // updated together.
  thread_local bool cachedIgnoreCase = false;
  thread_local QRegularExpression cachedExpression;
  // An empty pattern means nothing has been compiled yet. Anchoring makes even the pattern of an
  // empty mask non-empty, so that one is cached like the rest.
  if (cachedExpression.pattern().isEmpty() || cachedMask != body || cachedIgnoreCase != ignoreCase) {
    QString pattern = EscapeRegexChars(body);
    // Wildcards are translated after the escaping; in the other order the parentheses and dots
    // added here would be escaped as well.
    pattern.replace(u'?', QStringLiteral("(.)"));
    pattern.replace(u'*', QStringLiteral("(.*?)"));
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (ignoreCase) options |= QRegularExpression::CaseInsensitiveOption;
    // Anchored at both ends, so "tab*" matches "table" but not "my_table".
    cachedExpression = QRegularExpression(QRegularExpression::anchoredPattern(pattern), options);
    cachedMask = body;
    cachedIgnoreCase = ignoreCase;
  }
  // With "!tmp*" the name "tmp1" matches and is therefore refused, while "orders" does not match
  // and is accepted.
  return cachedExpression.match(text).hasMatch() != negated;
}

// ---------------------------------------------------------------------------------------------------
// Splitting and tokens

int SplitQuotedText(QStringList& list, const QString& text, QChar delimiter) {
  // Appends to the list without clearing it and returns how many parts were added. For a,"b,c",,d
  // split at commas it adds a, b,c and d and returns 3: the delimiter in quotes is kept and the
  // empty part is dropped.
  int added = 0;
  QString part;
  bool startsQuoted = false;
  int quotes = 0;
  auto endPart = [&]() {
    // Emptiness is tested before trimming, so a part made only of blanks is added as an empty
    // string.
    if (!part.isEmpty()) {
      list.append(TrimBlankLines(startsQuoted ? ExtractDoubleQuoted(part) : part));
      ++added;
    }
    part.clear();
    startsQuoted = false;
    quotes = 0;
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'"') {
      // Only a quote that is the first character of a part makes it quoted; a quote further in is
      // ordinary text and protects no delimiter.
      if (part.isEmpty()) startsQuoted = true;
      if (startsQuoted) ++quotes;
    }
    const bool insideQuotes = startsQuoted && quotes % 2 == 1;
    if (c == delimiter && !insideQuotes) {
      endPart();
    } else {
      part += c;
      // The last part has no delimiter behind it and is closed here.
      if (i == n - 1) endPart();
    }
  }
  return added;
}

// The delimiters come first in the argument list, each character of the string being one
// delimiter.
int FirstDelimiterPos(const QString& delimiters, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (delimiters.contains(text[i])) return int(i + 1);
  }
  return 0;
}

void SplitAtDelimiters(const QString& text, QStringList& list, const QString& delimiters) {
  qsizetype start = 0;
  // The extra step at the text's end closes the last part. Neighbouring delimiters give no empty
  // parts, and the list keeps what it already held.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || delimiters.contains(text[i])) {
      if (i > start) list.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
}

// Unlike SplitAtDelimiters this clears the list. Only the space separates; a character below 32,
// such as a tab or line break, ends the whole scan, so "a b", a tab and "c" give just a and b.
void SplitAtBlanks(const QString& text, QStringList& list) {
  list.clear();
  const qsizetype n = text.size();
  qsizetype i = 0;
  for (;;) {
    while (i < n && text[i] == u' ') ++i;
    if (i >= n || text[i].unicode() < 32) return;
    const qsizetype start = i;
    while (i < n && text[i].unicode() > 32) ++i;
    list.append(text.mid(start, i - start));
    if (i < n && text[i].unicode() < 32) return;
  }
}

// From "a.b.c" with "." it returns "a" and leaves "b.c". Without a separator the text is emptied,
// so a loop that runs until the text is empty ends.
QString CutToken(QString& text, const QString& separator) {
  // An empty separator would be found at 0 and cut nothing, leaving such a loop running for ever;
  // it is treated as not found.
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  QString token;
  if (at < 0) {
    token = text;
    text.clear();
  } else {
    token = text.left(at);
    text.remove(0, at + separator.size());
  }
  return token;
}

// The result tells whether there was a token, not whether it was a number: "x" gives true and the
// value 0. The token is removed from the text in both cases.
bool CutIntToken(QString& text, const QString& separator, int& value) {
  const QString token = CutToken(text, separator);
  value = 0;
  if (token.isEmpty()) return false;
  bool ok = false;
  value = token.toInt(&ok);
  if (!ok) value = 0;
  return true;
}

QString FirstLine(const QString& text) {
  // Any line break ends the first line: scripts written here usually break lines with LF alone.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') return text.left(i);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------------
// String lists

void MoveToFront(QStringList& strings, const QString& text, Qt::CaseSensitivity cs) {
  // Only the first match moves, and it keeps its own spelling; the given text is inserted only
  // when no entry equals it.
  qsizetype index = -1;
  for (qsizetype i = 0; i < strings.size(); ++i) {
    if (strings[i].compare(text, cs) == 0) {
      index = i;
      break;
    }
  }
  if (index < 0)
    strings.prepend(text);
  else
    strings.move(index, 0);
}

QStringList SortedCopy(const QStringList& strings) {
  QStringList result = strings;
  // The sort is stable, so strings that differ only in case keep their order from the source list.
  std::stable_sort(result.begin(), result.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return result;
}

// Strings are compared exactly, case included, in both modes. Without regard to order the sorted
// copies are compared, so repeats count: a, a, b differs from a, b, b.
bool SameStringLists(const QStringList& a, const QStringList& b, bool orderMatters) {
  if (&a == &b) return true;
  if (a.size() != b.size()) return false;
  if (orderMatters) return a == b;
  // A total order, so that strings equal but for case sort the same way in both copies.
  auto less = [](const QString& x, const QString& y) {
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : x < y;
  };
  QStringList sortedA = a, sortedB = b;
  std::sort(sortedA.begin(), sortedA.end(), less);
  std::sort(sortedB.begin(), sortedB.end(), less);
  return sortedA == sortedB;
}

void AddStringsToList(const QStringList& texts, QStringList& list, bool clearFirst) {
  if (clearFirst) list.clear();
  list.reserve(list.size() + texts.size());
  list.append(texts);
}

void AddStrings(const QStringList& texts, QStringList& list) {
  AddStringsToList(texts, list, false);
}

TStringArray ListToStringArray(const QStringList& list) {
  return list;
}

TStringArray OpenArrayToStringArray(std::initializer_list<QString> texts) {
  return TStringArray(texts);
}

bool ListContains(const QStringList& strings, const QString& text, bool caseSensitive) {
  return strings.contains(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------------
// Text shapers

QString TruncateText(const QString& text, int maxLength, bool ellipsis) {
  // The limit includes the dots: "abcdef" cut to 5 becomes "ab...". With a limit of 3 or less
  // there is no room for text beside them, and the text is simply cut.
  if (text.size() <= maxLength) return text;
  if (maxLength <= 0) return QString();
  if (ellipsis && maxLength > 3) return text.left(maxLength - 3) + QStringLiteral("...");
  return text.left(maxLength);
}

QString RepeatText(const QString& text, int count) {
  if (count < 0) throw EArgumentOutOfRangeError(QStringLiteral("ACount must be greater or equal to 0"));
  return text.repeated(count);
}

void DeleteLastCharsW(QString& text, int count) {
  if (count < 0) throw EArgumentOutOfRangeError(QStringLiteral("ACharCount cannot be less then 0"));
  // A count beyond the length empties the text.
  text.chop(count);
}

QString PadRight(const QString& text, QChar c, int width) {
  // A text that already has the width or more is returned whole, never cut.
  return text.size() < width ? text + QString(width - text.size(), c) : text;
}

QString PadLeft(const QString& text, QChar c, int width) {
  return text.size() < width ? QString(width - text.size(), c) + text : text;
}

void PadToWidth(QString& text, int width, QChar c) {
  text = PadRight(text, c, width);
}

QString NormalizeLineBreaks(const QString& text) {
  // Lines are split at any kind of break and joined again with CR LF. The trim also takes blanks
  // and breaks off both ends, including the indent of the first line.
  return TrimBlankLines(TextToLines(text).join(kCRLF));
}

QString NormalizeLineBreaksW(const QString& text) {
  return NormalizeLineBreaks(text);
}

void TrimTrailingLineBreaks(QString& text) {
  while (text.endsWith(kCRLF)) text.chop(2);
  while (text.endsWith(u'\n')) text.chop(1);
}

bool IsEmptyText(const QString& text, bool ignoreBlanks) {
  if (text.isEmpty()) return true;
  return ignoreBlanks && std::all_of(text.begin(), text.end(), IsBlankOrControl);
}

bool IsDigitW(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool IsHexDigitW(QChar c) {
  return IsDigitW(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// With the lines "ab" and "cd" the first covers offsets 0 to 3, its CR LF included, and the second
// starts at 4. An offset beyond the end gives the last line; a negative one or an empty list gives
// 0.
int LineIndexAtOffset(const QStringList& lines, int offset) {
  if (offset <= 0 || lines.isEmpty()) return 0;
  qsizetype end = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    end += lines[i].size() + 2;
    if (offset < end) return int(i);
  }
  return int(lines.size() - 1);
}

// The first UTF-16 unit, so a character beyond the BMP yields its high surrogate.
int FirstCharCode(const QString& text) {
  return text.isEmpty() ? 0 : text[0].unicode();
}

// The index is zero-based but printed from 1 with at least three digits: 0 with "T" and "x" gives
// "T_001_x", and 999 gives a four-digit number.
QString MakeIndexedName(int index, const QString& name, const QString& suffix) {
  QString result = name + u'_' + QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0'));
  if (!suffix.isEmpty()) result += u'_' + suffix;
  return result;
}

QString AddEllipsis(const QString& text) {
  return text.endsWith(QLatin1String("...")) ? text : text + QStringLiteral("...");
}

QString RemoveEllipsis(const QString& text) {
  return text.endsWith(QLatin1String("...")) ? text.left(text.size() - 3) : text;
}

QString StripTags(const QString& text) {
  // The lazy match ends a tag at the nearest ">", so text between two tags survives. A tag may
  // span lines; a "<" with no ">" after it stays.
  static const QRegularExpression kTag(QStringLiteral("<.*?>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  QString result = text;
  return result.remove(kTag);
}

QString FormatCompletionItem(const QString& kind, const QString& name) {
  return kind + QStringLiteral("\\column{}\\style{+B}") + u' ' + name + QStringLiteral("\\style{-B}");
}

namespace {

// The system's long time format without the time-zone name.
QString LongTimeText(const QTime& time) {
  const QLocale locale;
  QString format = locale.timeFormat(QLocale::LongFormat);
  // The "t" letters stand for the zone in a locale's time format. A format with quoted text is
  // left as it is, because a "t" there may be literal.
  if (!format.contains(u'\'')) {
    static const QRegularExpression kZone(QStringLiteral("\\s*t+\\s*"));
    format.remove(kZone);
  }
  return locale.toString(time, format);
}

// The system's short date and long time of a date-time.
QString SystemDateTimeText(const QDateTime& value) {
  return QLocale().toString(value.date(), QLocale::ShortFormat) + u' ' + LongTimeText(value.time());
}

// Pads with a zero to two digits, without cutting longer numbers.
QString TwoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString BuildLogBlock(const QString& dateCaption, const QString& operationCaption,
                      const QString& resultCaption, const QString& operationText, const QString& resultText,
                      bool withDate) {
  // Captions are padded to the longest one so that the colons line up; the date caption counts
  // only when its line is written.
  int width = int(qMax(operationCaption.size(), resultCaption.size()));
  if (withDate) width = qMax(width, int(dateCaption.size()));
  // Three more than the caption width, for " : ", so that further lines of the operation text
  // start below its first line.
  const QString indent(width + 3, u' ');
  QStringList lines;
  if (withDate)
    lines.append(PadRight(dateCaption, u' ', width) + QStringLiteral(" : ") +
                 SystemDateTimeText(QDateTime::currentDateTime()));
  const QStringList operationLines = TextToLines(operationText);
  if (operationLines.isEmpty()) {
    lines.append(PadRight(operationCaption, u' ', width) + QStringLiteral(" :"));
  } else {
    lines.append(PadRight(operationCaption, u' ', width) + QStringLiteral(" : ") + operationLines[0]);
    for (qsizetype i = 1; i < operationLines.size(); ++i) lines.append(indent + operationLines[i]);
  }
  QString result = resultText;
  result.replace(u'\'', QStringLiteral("''"));
  lines.append(PadRight(resultCaption, u' ', width) + QStringLiteral(" : \"") + result + u'"');
  // The first break ends the last line and the second leaves a blank line between blocks.
  return lines.join(kCRLF) + kCRLF + kCRLF;
}

QString DateTimeToTextOrNA(const QDateTime& value) {
  if (!value.isValid()) return QStringLiteral("N/A");
  return SystemDateTimeText(value);
}

QString FormatDateTimeText(const QString& format, const QDateTime& value) {
  const QLocale locale;
  const QDate date = value.date();
  const QTime time = value.time();
  // Looked up over the whole format beforehand, because the hour letters usually come before the
  // am/pm marker.
  const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                          format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                          format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
  const qsizetype n = format.size();
  QString out;
  QChar lastLetter;
  qsizetype i = 0;
  while (i < n) {
    const QChar c = format[i];
    QChar token = c.toUpper();
    // A run of one letter, case ignored, is a single token whose length selects the form.
    qsizetype count = 1;
    while (i + count < n && format[i + count].toUpper() == token) ++count;
    // Separators do not reset the last letter, so the ":" in "hh:mm" leaves the H in force. Once
    // the minutes are taken the last letter is N, and a later "mm" means the month again.
    if (token.isLetter() && token.unicode() < 128) {
      if (token == u'M' && lastLetter == u'H') token = u'N';  // "hh:mm" means minutes
      lastLetter = token;
    }
    switch (token.unicode()) {
      case '"':
      case '\'': {
        // Without a closing quote the rest of the format is copied as text. The position is set
        // here, so the common step at the loop's end is skipped.
        qsizetype close = format.indexOf(c, i + 1);
        if (close < 0) close = n;
        out += QStringView(format).mid(i + 1, close - i - 1);
        i = close + 1;
        continue;
      }
      case 'Y':
        // One or two letters give the last two digits of the year, three or more the full year.
        out += count <= 2 ? TwoDigits(date.year() % 100)
                          : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        break;
      case 'M':
        if (count == 1)
          out += QString::number(date.month());
        else if (count == 2)
          out += TwoDigits(date.month());
        else
          out += locale.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case 'D':
        // One or two letters give the day number, three and four the short and long day name, five
        // the short date and six or more the long date.
        if (count <= 2)
          out += count == 1 ? QString::number(date.day()) : TwoDigits(date.day());
        else if (count <= 4)
          out += locale.dayName(date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        else
          out += locale.toString(date, count == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case 'H': {
        int hour = time.hour();
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += count == 1 ? QString::number(hour) : TwoDigits(hour);
        break;
      }
      case 'N':
        out += count == 1 ? QString::number(time.minute()) : TwoDigits(time.minute());
        break;
      case 'S':
        out += count == 1 ? QString::number(time.second()) : TwoDigits(time.second());
        break;
      case 'Z':
        // Seven milliseconds are "7" with one or two letters and "007" with three or more.
        out += count >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                          : QString::number(time.msec());
        break;
      case 'T':
        out += count == 1 ? locale.toString(time, QLocale::ShortFormat) : LongTimeText(time);
        break;
      case 'C':
        out += SystemDateTimeText(value);
        break;
      case 'A': {
        const QStringView rest = QStringView(format).mid(i);
        const bool pm = time.hour() >= 12;
        // The marker's own letters are copied, so "AM/PM" writes "PM" and "am/pm" writes "pm";
        // "ampm" takes the locale's words instead. The count is reset to the marker's length, as
        // the run counted above covers only the "a".
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
          out += rest.mid(pm ? 3 : 0, 2);
          count = 5;
        } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
          out += rest.mid(pm ? 2 : 0, 1);
          count = 3;
        } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
          out += pm ? locale.pmText() : locale.amText();
          count = 4;
        } else {
          out += c;
          count = 1;
        }
        break;
      }
      default:
        out += QStringView(format).mid(i, count);
        break;
    }
    i += count;
  }
  return out;
}

// An empty value leaves the bare option; otherwise the value follows in double quotes, as in -f "a
// b".
QString FormatCommandLineOption(const QString& option, const QString& value) {
  QString result = u'-' + option;
  if (!value.isEmpty()) result += QStringLiteral(" \"") + value + u'"';
  return result;
}

// The name is given without its percent signs and matches in any case.
QString ReplaceMacro(const QString& text, const QString& name, const QString& value) {
  QString result = text;
  return result.replace(u'%' + name + u'%', value, Qt::CaseInsensitive);
}

QString ReplaceMacros(const QString& text, const QStringList& names, const QStringList& values) {
  VG_ASSERT(names.size() == values.size(), "StringProcs: ReplaceMacros needs arrays of equal length");
  QString result = text;
  // Names are replaced one after another, so the order matters: a value inserted for an earlier
  // name may itself contain a macro that a later name replaces.
  for (qsizetype i = 0; i < names.size(); ++i) result = ReplaceMacro(result, names[i], values[i]);
  return result;
}

QString ExpandTimestampMacro(const QString& macroName) {
  // The prefix must be in lower case. A macro without it gives an empty string.
  if (!macroName.startsWith(QLatin1String("ts:"))) return QString();
  return FormatDateTimeText(macroName.mid(3), QDateTime::currentDateTime());
}

// Text between two percent signs is taken as a macro, and one without the "ts:" prefix disappears,
// so other macros have to be replaced beforehand. "log_%ts:yyyymmdd%.txt" gets the current year,
// month and day in its name.
QString ExpandTimestampMacros(const QString& text) {
  QString result, rest = text;
  while (!rest.isEmpty()) {
    const qsizetype open = rest.indexOf(u'%');
    const qsizetype close = open < 0 ? -1 : rest.indexOf(u'%', open + 1);
    // A percent sign without a partner is kept, together with all the text after it.
    if (close < 0) break;
    result += QStringView(rest).left(open);
    result += ExpandTimestampMacro(rest.mid(open + 1, close - open - 1));
    rest = rest.mid(close + 1);
  }
  return result + rest;
}

TFileDialogFilterItem MakeFileFilterItem(const QString& caption, const QString& extension) {
  return TFileDialogFilterItem{caption, extension, {}};
}

TFileDialogFilterItem MakeFileFilterItemEx(const QString& caption, const QString& extension,
                                           const TStringArray& moreExtensions) {
  return TFileDialogFilterItem{caption, extension, moreExtensions};
}

// "SQL files" with sql and txt gives "SQL files (*.sql, *.txt)|*.sql;*.txt". The three values go
// in through one arg call, so a "%1" within a caption is not taken for a place to fill.
QString FormatFileFilter(const TFileDialogFilterItem& item) {
  QStringList masks{QStringLiteral("*.%1").arg(item.Extension)};
  for (const QString& extension : item.MoreExtensions) masks.append(QStringLiteral("*.%1").arg(extension));
  return QStringLiteral("%1 (%2)|%3").arg(item.Caption, masks.join(QStringLiteral(", ")), masks.join(u';'));
}

QString BuildFileFilter(const QList<TFileDialogFilterItem>& items) {
  QStringList filters;
  for (const TFileDialogFilterItem& item : items) filters.append(FormatFileFilter(item));
  return filters.join(u'|');
}

// ---------------------------------------------------------------------------------------------------
// Files and streams

QByteArray LoadTextFile(const QString& fileName, bool skipUtf8Mark) {
  // Accepts a name enclosed in double quotes; the messages show it without them.
  const QString name = StripDoubleQuotes(fileName);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
  QByteArray bytes = file.readAll();
  // readAll returns what it got and no failure code, so a read that broke off shows only in the
  // file's error state.
  if (file.error() != QFileDevice::NoError)
    throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(name, file.errorString()));
  // The mark is three bytes long and stays in the result unless the caller asks for its removal.
  if (skipUtf8Mark && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return bytes;
}

void ReplaceFile(const QString& fileName, const std::function<void(QIODevice&)>& write, TFileAccess access) {
  // Written to a temporary file and renamed over the target, so a failure leaves no half-written file.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  // The temporary file takes the target's permissions or the umask's; narrowed before a byte is
  // written, it carries them into the rename.
  if (access == TFileAccess::OwnerOnly &&
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  try {
    // When this raises, commit is never reached and QSaveFile drops the temporary file as it goes
    // out of scope. The handler adds the file's name to the message.
    write(file);
  } catch (const Exception& e) {
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, e.Message()));
  }
  // The last buffered bytes reach the disk in this flush; commit would rename the file over the
  // target even when that failed.
  if (!file.flush() || !file.commit())
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void SaveTextFile(const QString& fileName, const QByteArray& bytes, TFileAccess access) {
  ReplaceFile(
      fileName,
      [&](QIODevice& file) {
        // Raised inside the callback, so a short write makes ReplaceFile give up before the
        // rename.
        if (file.write(bytes) != bytes.size()) throw EWriteError(file.errorString());
      },
      access);
}

void SaveTextFile(const QString& fileName, const QString& text, TFileAccess access) {
  SaveTextFile(fileName, text.toUtf8(), access);
}

void WriteTextToStream(QIODevice* stream, const QString& text) {
  // A missing stream is accepted and ignored, like an empty text.
  if (!stream || text.isEmpty()) return;
  const QByteArray bytes = text.toUtf8();
  if (stream->write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
}

QString StreamToWideString(const QByteArray& bytes) {
  // Two bytes make one unit and an odd last byte is dropped: 5 bytes give 2 characters. A
  // byte-order mark is neither removed nor acted on.
  QString result(bytes.size() / 2, Qt::Uninitialized);
  std::memcpy(result.data(), bytes.constData(), size_t(result.size()) * sizeof(QChar));
  return result;
}

QString DecodeUTF8Stream(const QByteArray& bytes) {
  return QString::fromUtf8(bytes);
}

QByteArray WideToCodePage(const QString& text, int codePage) {
  return EncodeWithCodePage(text, codePage);
}

// ---------------------------------------------------------------------------------------------------
// Scrambling of stored secrets (obfuscation only; see the header)

namespace {

// The one key byte of every scrambled secret. Changing it makes every stored secret unreadable.
constexpr quint8 kScrambleKey = 0xA7;

// Zero becomes "`" instead of the blank that 32 + 0 would give, so the encoded text holds no
// blanks.
QChar UUChar(int value) {
  return value == 0 ? QChar(u'`') : QChar(char16_t(32 + value));
}

// The mask folds "`" (96 - 32 = 64) back to 0. It would also turn the padding "~" into 30, so
// padding has to be recognised by its character and not by its value.
int UUValue(QChar c) {
  return (int(c.unicode()) - 32) & 0x3F;
}

}  // namespace

// Applying the same key a second time restores the bytes, so this serves both directions.
QByteArray XorBytes(const QByteArray& bytes, quint8 key) {
  QByteArray result = bytes;
  for (char& b : result) b = char(quint8(b) ^ key);
  return result;
}

QString EncodeBase64Text(const QByteArray& bytes, int maxLength) {
  // A limit that is a multiple of 3 cuts between whole groups, so the cut itself never causes
  // padding.
  if (maxLength != INT_MAX && (maxLength < 0 || maxLength % 3 != 0)) return QString();
  const QByteArray input = bytes.left(maxLength);
  const qsizetype n = input.size();
  QString result;
  result.reserve((n + 2) / 3 * 4);
  // Three bytes become four 6-bit values. The two bytes 65 and 66 give 16, 20 and 8, written as
  // "04(" and one "~"; a single byte left over gets two.
  for (qsizetype i = 0; i < n; i += 3) {
    const int b0 = quint8(input[i]);
    const int b1 = i + 1 < n ? quint8(input[i + 1]) : 0;
    const int b2 = i + 2 < n ? quint8(input[i + 2]) : 0;
    result += UUChar(b0 >> 2);
    result += UUChar(((b0 & 0x03) << 4) | (b1 >> 4));
    result += i + 1 < n ? UUChar(((b1 & 0x0F) << 2) | (b2 >> 6)) : QChar(u'~');
    result += i + 2 < n ? UUChar(b2 & 0x3F) : QChar(u'~');
  }
  return result;
}

QByteArray DecodeBase64Text(const QString& text) {
  // Encoded text comes in groups of four characters; any other length gives an empty result, not a
  // partial one.
  if (text.isEmpty() || text.size() % 4 != 0) return QByteArray();
  QByteArray result;
  result.reserve(text.size() / 4 * 3);
  for (qsizetype i = 0; i < text.size(); i += 4) {
    const int v0 = UUValue(text[i]), v1 = UUValue(text[i + 1]);
    const int v2 = UUValue(text[i + 2]), v3 = UUValue(text[i + 3]);
    result += char((v0 << 2) | (v1 >> 4));
    // Padding in the third place means the group held one byte, in the fourth place two. The
    // values computed for the padding are not used.
    if (text[i + 2] == u'~') continue;
    result += char(((v1 & 0x0F) << 4) | (v2 >> 2));
    if (text[i + 3] == u'~') continue;
    result += char(((v2 & 0x03) << 6) | v3);
  }
  return result;
}

QString ScrambleText(const QString& text) {
  return EncodeBase64Text(XorBytes(text.toUtf8(), kScrambleKey));
}

// Undoes the steps of ScrambleText in reverse order. Text whose length is not a multiple of 4
// comes back empty.
QString UnscrambleText(const QString& text) {
  return QString::fromUtf8(XorBytes(DecodeBase64Text(text), kScrambleKey));
}
