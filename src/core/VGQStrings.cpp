/*
 * Searches, edits, matches and splits QString text with free functions that keep no state between
 * calls. Many public functions are thin wrappers that pick a case rule or a delimiter test and
 * leave the work to a shared helper in the unnamed namespace. The search helpers turn 1-based
 * positions into Qt's 0-based ones and give 0 when nothing is found. The replacing functions pass
 * that result straight to one editing helper, which leaves the text alone on 0, so a search must
 * run before the edit.
 */
#include "VGQStrings.h"

namespace {

bool IsBlankOrControl(QChar c) {
  return c.unicode() <= 32;
}

// Compares single UTF-16 code units, so a character stored as a surrogate pair takes two
// any-character symbols. Only the mask side is special: an anyChar in the text is an ordinary
// character.
bool CharsFit(QChar maskChar, QChar textChar, QChar anyChar, Qt::CaseSensitivity cs) {
  if (maskChar == anyChar || maskChar == textChar) return true;
  return cs == Qt::CaseInsensitive && maskChar.toCaseFolded() == textChar.toCaseFolded();
}

// True when the segment (any-character symbols allowed) fits the text at index at.
bool SegmentFitsAt(QStringView segment, QStringView text, qsizetype at, QChar anyChar,
                   Qt::CaseSensitivity cs) {
  if (at < 0 || at + segment.size() > text.size()) return false;
  for (qsizetype i = 0; i < segment.size(); ++i)
    if (!CharsFit(segment[i], text[at + i], anyChar, cs)) return false;
  return true;
}

bool Wildcard(QStringView text, QStringView mask, QChar anyChar, QChar anyText, Qt::CaseSensitivity cs) {
  const qsizetype firstStar = mask.indexOf(anyText);
  if (firstStar < 0) return mask.size() == text.size() && SegmentFitsAt(mask, text, 0, anyChar, cs);

  // The part before the first any-text symbol is anchored at the start.
  if (!SegmentFitsAt(mask.left(firstStar), text, 0, anyChar, cs)) return false;
  qsizetype pos = firstStar;

  // Every segment between two any-text symbols takes its first fitting place in the rest.
  const qsizetype lastStar = mask.lastIndexOf(anyText);
  // Runs only while a further any-text symbol lies at or after segStart, so next is always found.
  // Two adjacent symbols give an empty segment, which uses up no text.
  for (qsizetype segStart = firstStar + 1; segStart <= lastStar;) {
    const qsizetype next = mask.indexOf(anyText, segStart);
    const QStringView segment = mask.mid(segStart, next - segStart);
    if (!segment.isEmpty()) {
      // The earliest fit leaves the most text for the later segments, so no other place has to be
      // tried. With mask "a*b*c" and text "aXbYbc", "b" fits at index 2, pos becomes 3 and the
      // tail "c" is checked at index 5.
      qsizetype at = pos;
      while (at + segment.size() <= text.size() && !SegmentFitsAt(segment, text, at, anyChar, cs)) ++at;
      if (at + segment.size() > text.size()) return false;
      pos = at + segment.size();
    }
    segStart = next + 1;
  }

  // The part after the last any-text symbol is anchored at the end, after what was used up.
  const QStringView tail = mask.mid(lastStar + 1);
  // The size test keeps the tail from reusing characters already matched: "ab*ba" fails on "aba",
  // where pos is 2 and only one character is left for a tail of two.
  return tail.size() <= text.size() - pos &&
         SegmentFitsAt(tail, text, text.size() - tail.size(), anyChar, cs);
}

int FindFrom(const QString& find, const QString& text, int start, Qt::CaseSensitivity cs) {
  if (find.isEmpty()) return 0;
  // The clamp matters because Qt counts a negative start index from the end of the text. Adding 1
  // turns Qt's -1 into 0: "b" in "abcb" from start 3 is searched from index 2, found at index 3
  // and reported as 4.
  return int(text.indexOf(find, qMax(start, 1) - 1, cs)) + 1;
}

// Start of the last occurrence ending before the 1-based position before.
int LastOccurrence(const QString& find, const QString& text, int before, Qt::CaseSensitivity cs) {
  if (before <= 1 || find.isEmpty()) return 0;
  const qsizetype lastEnd = qMin(qsizetype(before) - 1, text.size());
  const qsizetype lastStart = lastEnd - find.size();
  // A negative index would make lastIndexOf count from the end and find an occurrence beyond the
  // limit. For "abc" in "abcabc", before 4 gives lastStart 0 and result 1, while before 2 gives -2
  // and stops here.
  if (lastStart < 0) return 0;
  return int(text.lastIndexOf(find, lastStart, cs)) + 1;
}

int ReplaceAt(QString& text, int position, qsizetype length, const QString& replacement) {
  if (position > 0) text.replace(position - 1, length, replacement);
  return position;
}

void RemoveFirst(QString& text, qint64 count) {
  if (count >= text.size())
    text.clear();
  else
    text.remove(0, count);
}

void RemoveLast(QString& text, qint64 count) {
  if (count >= text.size())
    text.clear();
  else
    text.chop(count);
}

template <typename IsDelimiter>
QString ProperCaseWith(const QString& text, IsDelimiter isDelimiter) {
  // Lowering comes first, so delimiters are tested against the lowered text. "o'NEIL smith"
  // becomes "O'neil Smith" with a blank as the only delimiter, and "O'Neil Smith" when the
  // apostrophe is one too.
  QString result = text.toLower();
  bool startsWord = true;
  for (QChar& c : result) {
    if (isDelimiter(c)) {
      startsWord = true;
    } else {
      if (startsWord) c = c.toUpper();
      startsWord = false;
    }
  }
  return result;
}

}  // namespace

// Order does not count: "ab" and "ba" both give 97 + 98 = 195.
qint64 CharCodeSum(const QString& text) {
  qint64 sum = 0;
  for (QChar c : text) sum += c.unicode();
  return sum;
}

bool StringsEqual(const QString& a, const QString& b) {
  return a == b;
}

bool TextsEqual(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool MatchesTextAt(const QString& part, const QString& text, int position) {
  if (part.isEmpty()) return true;
  if (position < 1 || qsizetype(position) - 1 + part.size() > text.size()) return false;
  return QStringView(text).mid(position - 1, part.size()).compare(part, Qt::CaseInsensitive) == 0;
}

int FindCharFrom(const QString& text, QChar character, int start) {
  return int(text.indexOf(character, qMax(start, 1) - 1)) + 1;
}

int FindTextFrom(const QString& find, const QString& text, int start) {
  return FindFrom(find, text, start, Qt::CaseInsensitive);
}

int FindLastOccurrence(const QString& find, const QString& text, int before) {
  return LastOccurrence(find, text, before, Qt::CaseSensitive);
}

bool MatchWildcard(const QString& text, const QString& mask, QChar anyChar, QChar anyText) {
  return Wildcard(text, mask, anyChar, anyText, Qt::CaseInsensitive);
}

bool MatchWildcardCase(const QString& text, const QString& mask, QChar anyChar, QChar anyText) {
  return Wildcard(text, mask, anyChar, anyText, Qt::CaseSensitive);
}

int ReplaceFirstOccurrence(QString& text, const QString& find, const QString& replacement) {
  return ReplaceAt(text, FindFrom(find, text, 1, Qt::CaseSensitive), find.size(), replacement);
}

int ReplaceFirstText(QString& text, const QString& find, const QString& replacement, int start) {
  return ReplaceAt(text, FindFrom(find, text, start, Qt::CaseInsensitive), find.size(), replacement);
}

// Ignores case where FindLastOccurrence is exact, so the two can differ: for "ab" in "abAB" with
// MaxPosition, this replaces at 3 while the search returns 1.
int ReplaceLastOccurrence(QString& text, const QString& find, const QString& replacement, int before) {
  return ReplaceAt(text, LastOccurrence(find, text, before, Qt::CaseInsensitive), find.size(), replacement);
}

QString ReplaceAllOccurrences(const QString& text, const QString& find, const QString& replacement) {
  // With an empty search text, Qt would insert the replacement around every character.
  if (find.isEmpty()) return text;
  return QString(text).replace(find, replacement, Qt::CaseSensitive);
}

QString ReplaceAllText(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;
  return QString(text).replace(find, replacement, Qt::CaseInsensitive);
}

int ReplaceChar(QString& text, QChar oldChar, QChar newChar) {
  const int count = int(text.count(oldChar));
  // Equal characters are still counted, but the text is not rewritten.
  if (count > 0 && oldChar != newChar) text.replace(oldChar, newChar);
  return count;
}

int DeleteFirstOccurrence(QString& text, const QString& part, int start) {
  return ReplaceAt(text, FindFrom(part, text, start, Qt::CaseInsensitive), part.size(), QString());
}

void DeleteFirstChars(QString& text, int count) {
  // Widened before negation, since the lowest int has no positive int counterpart. A count of -2
  // turns "abcde" into "abc".
  if (count < 0)
    RemoveLast(text, -qint64(count));
  else
    RemoveFirst(text, count);
}

void DeleteLastChars(QString& text, int count) {
  if (count < 0)
    RemoveFirst(text, -qint64(count));
  else
    RemoveLast(text, count);
}

QString LeftChars(const QString& text, int count) {
  // Qt's left returns the whole text for a negative count, hence the test.
  return count <= 0 ? QString() : text.left(count);
}

// With delimiters " ,", the text "  ab, cd" gives the token "ab" and leaves ", cd", whose
// delimiters the next call skips. An empty token marks the end; a text that is not empty may hold
// only delimiters.
void FetchToken(QString& text, const QString& delimiters, QString& token) {
  qsizetype start = 0;
  while (start < text.size() && delimiters.contains(text[start])) ++start;
  qsizetype end = start;
  while (end < text.size() && !delimiters.contains(text[end])) ++end;
  if (start == end) {
    token.clear();
    text.clear();
    return;
  }
  // Taken before token is written, so the remainder is right even if text and token are the same
  // string.
  const QString rest = text.mid(end);
  token = text.mid(start, end - start);
  text = rest;
}

QString CompressBlanks(const QString& text) {
  QString result;
  result.reserve(text.size());
  bool blankPending = false;
  for (QChar c : text) {
    if (IsBlankOrControl(c)) {
      // A blank is only noted here and written before the next visible character, so leading and
      // trailing runs vanish: "\t a \n b " becomes "a b".
      blankPending = !result.isEmpty();
    } else {
      if (blankPending) result += u' ';
      blankPending = false;
      result += c;
    }
  }
  return result;
}

void CompressBlanksInPlace(QString& text) {
  text = CompressBlanks(text);
}

void TrimInPlace(QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
  qsizetype start = 0;
  while (start < end && IsBlankOrControl(text[start])) ++start;
  // A text of blanks only ends with start and end both 0 and becomes empty; one with nothing to
  // trim is not reassigned.
  if (start > 0 || end < text.size()) text = text.mid(start, end - start);
}

void KeepCharsInSet(QString& text, const TCharSet& characters) {
  text.removeIf([&characters](QChar c) { return !characters.contains(c); });
}

QString LowerCaseText(const QString& text) {
  return text.toLower();
}

QString CapitalizeText(const QString& text) {
  QString result = text.toLower();
  // Only index 0 is raised, so a text starting with a blank or digit stays all lower case.
  if (!result.isEmpty()) result[0] = result[0].toUpper();
  return result;
}

QChar CapitalizeInPlace(QString& text) {
  text = CapitalizeText(text);
  return text.isEmpty() ? QChar() : text[0];
}

QString ProperCase(const QString& text, const QString& delimiters) {
  return ProperCaseWith(text, [&delimiters](QChar c) { return delimiters.contains(c); });
}

QString ProperCaseBySet(const QString& text, const TCharSet& delimiters) {
  return ProperCaseWith(text, [&delimiters](QChar c) { return delimiters.contains(c); });
}

QString EncodeBase64(const QString& text) {
  // Base64 output is pure ASCII, so reading it as Latin-1 loses nothing. "é" is the bytes C3 A9
  // and gives "w6k=".
  return QString::fromLatin1(text.toUtf8().toBase64());
}
