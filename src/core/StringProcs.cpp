// Building half of the SQL-text toolkit: appending, joining, quoting, escapes and text shaping.

#include "StringProcs.h"

#include "uException.h"

#include <QLocale>

using namespace StringProcsDetail;

// Lines of a text the way a string list loads them: CR, LF and CR LF each end a line, and a final line
// break adds no empty line.
QStringList StringProcsDetail::TextToLines(const QString& text) {
  QStringList lines;
  const qsizetype n = text.size();
  // Example: "a\r\n\nb\r\n" gives "a", "" and "b"; an empty text gives an empty list.
  qsizetype i = 0;
  while (i < n) {
    const qsizetype start = i;
    while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
    lines.append(text.mid(start, i - start));
    // Taking an optional CR and then an optional LF makes CR LF one line end. LF CR counts as two,
    // because the CR is left for the next round.
    if (i < n && text[i] == u'\r') ++i;
    if (i < n && text[i] == u'\n') ++i;
  }
  return lines;
}

// Index of the character that closes the quoted part opened at the given index, or the text length
// when nothing closes it. Example: in "[a]]b]" with open 0, the pair at 2 and 3 is skipped and the
// result is 5. Callers compare the result with the length, or with the last index, to tell a
// closed part from an open one.
qsizetype StringProcsDetail::ClosingQuoteIndex(const QString& text, qsizetype open, QChar close) {
  const qsizetype n = text.size();
  qsizetype j = open + 1;
  while (j < n) {
    if (text[j] == close) {
      if (j + 1 < n && text[j + 1] == close) {  // a doubled closing character stands for itself
        j += 2;
        continue;
      }
      break;
    }
    ++j;
  }
  return qMin(j, n);
}

namespace {

// The text a string list writes: every line followed by CR LF.
QString LinesToText(const QStringList& lines) {
  QString result;
  // The last line gets a line break as well; LinesToCommaText relies on that when it drops one
  // comma at the end.
  for (const QString& line : lines) result += line + kCRLF;
  return result;
}

QString TrimLeftBlanks(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  return text.mid(i);
}

// Value of one hexadecimal digit in either case, or -1 for any other character, which HexToBuffer
// takes as its signal to stop.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Doubles each occurrence of the quote character, the form that ClosingQuoteIndex and
// QuotedContent read back as one character.
QString Doubled(const QString& text, QChar quote) {
  QString result = text;
  result.replace(quote, QString(2, quote));
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Appending and joining

void AppendWithSeparator(QString& text, const QString& part, const QString& separator) {
  // An empty part adds no separator and an empty text gets none in front, so repeated calls build
  // a list without stray separators. The other appending functions with a fixed separator inherit
  // this.
  if (part.isEmpty()) return;
  if (text.isEmpty()) {
    text = part;
    return;
  }
  text.reserve(text.size() + separator.size() + part.size());
  text += separator;
  text += part;
}

void AppendDelimited(QString& text, const QString& part, const QString& separator) {
  AppendWithSeparator(text, part, separator);
}

void AppendParagraph(QString& text, const QString& part) {
  AppendWithSeparator(text, part, QStringLiteral("\r\n\r\n"));
}

void AppendStatement(QString& text, const QString& part) {
  AppendParagraph(text, part);
}

void AppendLine(QString& text, const QString& part) {
  AppendWithSeparator(text, part, kCRLF);
}

void AppendIndentedLine(QString& text, const QString& part) {
  AppendWithSeparator(text, part, QStringLiteral("\r\n  "));
}

void AppendWithSeparatorW(QString& text, const QString& part, const QString& separator) {
  AppendWithSeparator(text, part, separator);
}

void AppendTextW(QString& text, const QString& part) {
  if (!part.isEmpty()) text += part;
}

void AppendSpaceIfNotEmpty(QString& text) {
  if (!text.isEmpty()) text += u' ';
}

void PrependSpaceIfNotEmpty(QString& text) {
  if (!text.isEmpty()) text.prepend(u' ');
}

bool StartsWithText(const QString& text, const QString& prefix, bool ignoreCase) {
  return text.startsWith(prefix, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool EndsWithText(const QString& text, const QString& suffix, bool ignoreCase) {
  return text.endsWith(suffix, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool EndsWithTextW(const QString& text, const QString& suffix, bool ignoreCase) {
  return EndsWithText(text, suffix, ignoreCase);
}

// The comparison ignores case, so a text ending in the suffix in another case counts as complete.
// An empty text stays empty instead of becoming just the suffix.
void AppendIfMissing(QString& text, const QString& suffix) {
  if (!text.isEmpty() && !text.endsWith(suffix, Qt::CaseInsensitive)) text += suffix;
}

void AppendIfMissingW(QString& text, const QString& suffix) {
  AppendIfMissing(text, suffix);
}

void RemoveSuffix(QString& text, const QString& suffix) {
  // The last occurrence of a suffix the text ends with is the one at its end.
  if (!suffix.isEmpty() && text.endsWith(suffix, Qt::CaseInsensitive)) text.chop(suffix.size());
}

void RemoveSuffixW(QString& text, const QString& suffix) {
  RemoveSuffix(text, suffix);
}

// Adds a "caption: value" line. An empty value drops the whole line, unless evenIfEmpty asks for
// the caption alone.
void AppendInfoLine(QString& text, const QString& caption, const QString& value, bool evenIfEmpty) {
  if (value.isEmpty() && !evenIfEmpty) return;
  if (!text.isEmpty()) text += kCRLF;
  text += caption + QStringLiteral(": ") + value;
}

QString JoinStrings(const QStringList& texts, const QString& separator) {
  return texts.join(separator);
}

// Unlike JoinStrings, this skips empty texts: "a", "" and "b" joined with "," give "a,b", not
// "a,,b".
QString JoinNonEmpty(const QStringList& texts, const QString& separator) {
  QString result;
  for (const QString& text : texts) AppendWithSeparator(result, text, separator);
  return result;
}

// Only CR LF pairs become commas; a lone CR or LF stays in the text, and commas already there are
// not marked in any way.
QString LinesToCommaText(const QString& text) {
  QString result = text;
  result.replace(kCRLF, QStringLiteral(","));
  // One comma is dropped, the one made from the final line break. "a\r\n\r\n" becomes "a,," and
  // then "a,", so an empty last line survives.
  if (result.endsWith(u',')) result.chop(1);
  return result;
}

QString Concat3(const QString& a, const QString& b, const QString& c) {
  return a + b + c;
}

// In the inexact mode a value matches when it occurs somewhere inside the text, not the other way
// round. Both modes are case-sensitive.
bool TextMatchesAny(const QStringList& values, const QString& text, bool exact) {
  for (const QString& value : values) {
    // An empty value occurs in no text, as with a plain substring search.
    if (exact ? value == text : !value.isEmpty() && text.contains(value)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// String literals

QString QuoteSQLString(const QString& text, bool noEscaping) {
  // With noEscaping the text goes between the quotes as it is, so the caller must have doubled its
  // inner quotes already.
  return u'\'' + (noEscaping ? text : Doubled(text, u'\'')) + u'\'';
}

QString QuoteSQLStringW(const QString& text, bool noEscaping) {
  return QuoteSQLString(text, noEscaping);
}

QString QuoteIf(const QString& text, bool quote) {
  return quote ? QuoteSQLString(text) : text;
}

// Quotes each item of a comma list by turning commas into line breaks, editing the lines and
// joining them again. With a double quote, a,,b becomes "a","","b". A single comma at the end adds
// no item, since TextToLines makes no empty line after a final break.
QString QuoteCommaList(const QString& commaList, QChar quote) {
  QString text = commaList;
  text.replace(u',', kCRLF);
  QStringList items = TextToLines(text);
  for (QString& item : items) item = quote + Doubled(item, quote) + quote;
  return LinesToCommaText(LinesToText(items));
}

QString DequoteCommaList(const QString& commaList, QChar quote) {
  QString text = commaList;
  text.replace(u',', kCRLF);
  QStringList items = TextToLines(text);
  // Items that do not start with the quote character come back from ExtractQuoted unchanged, so
  // quoted and plain items may be mixed.
  for (QString& item : items) item = ExtractQuoted(item, quote);
  return LinesToCommaText(LinesToText(items));
}

namespace {

// The content after an opening quote at position 0 up to the closing quote, doubled quotes reduced;
// without a closing quote the rest of the text.
QString QuotedContent(const QString& text, QChar quote) {
  QString result;
  result.reserve(text.size());
  // Starts at 1 because the caller has checked the opening quote at 0. Example: 'it''s' x gives
  // it's; the pair is reduced to one quote, the next single quote ends the content and the rest is
  // ignored.
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        result += quote;
        ++i;
      } else {
        break;
      }
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

// A lone quote character is returned as it is, while a pair with nothing between gives an empty
// text. ExtractQuotedW differs in the second case.
QString ExtractQuoted(const QString& text, QChar quote) {
  if (text.size() > 1 && text[0] == quote) return QuotedContent(text, quote);
  return text;
}

QString ExtractDoubleQuoted(const QString& text) {
  return ExtractQuoted(text, u'"');
}

QString ExtractQuotedW(const QString& text, QChar quote) {
  if (text.startsWith(quote)) {
    const QString content = QuotedContent(text, quote);
    // Empty content falls through to the original text, so '' comes back as '' here, where
    // ExtractQuoted gives an empty text.
    if (!content.isEmpty()) return content;
  }
  return text;
}

// The length must exceed 2, so a pair with nothing between does not count as enclosed and
// StripEnclosing leaves it alone.
bool IsEnclosedBy(const QString& text, QChar open, QChar close) {
  return text.size() > 2 && text.front() == open && text.back() == close;
}

// Cuts off only the outer two characters; doubled closing characters inside stay doubled, unlike
// in ExtractQuoted.
QString StripEnclosing(const QString& text, QChar open, QChar close) {
  return IsEnclosedBy(text, open, close) ? text.mid(1, text.size() - 2) : text;
}

QString StripDoubleQuotes(const QString& text) {
  return StripEnclosing(text, u'"', u'"');
}

QString FormatSQLDate(bool quote, const QDate& date) {
  // QDate gives an empty string for an invalid date, so the result is then empty, or '' when
  // quoted.
  const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
  return quote ? QuoteSQLString(text) : text;
}

// ---------------------------------------------------------------------------------------------------
// Identifiers and qualified names

QString QualifyName(const QString& qualifier, const QString& name) {
  return qualifier.isEmpty() ? name : qualifier + u'.' + name;
}

// Cuts at the first dot: "a.b.c" gives the qualifier "a" and the name "b.c". Quotes are not
// considered, so a dot inside a quoted part cuts too. Without a dot the whole text is the name.
// Either output pointer may be null when that half is not wanted.
void SplitQualifiedName(const QString& fullName, QString* qualifier, QString* name) {
  const qsizetype dot = fullName.indexOf(u'.');
  if (qualifier) *qualifier = dot < 0 ? QString() : fullName.left(dot);
  if (name) *name = dot < 0 ? fullName : fullName.mid(dot + 1);
}

QString QuoteNameWith(const QString& name, QChar open, QChar close) {
  // A name that is already quoted (enclosed, every close character inside doubled) stays as it
  // is; anything else is enclosed with its close characters doubled, so no character of the name
  // can end the quoted name early, between brackets as between like quotes.
  if (name.size() >= 2 && name.front() == open && ClosingQuoteIndex(name, 0, close) == name.size() - 1)
    return name;
  // Example with brackets: [a]b] closes at index 2 rather than at its end, so it is no quoted name
  // and becomes [[a]]b]]]. An empty name becomes [].
  return open + Doubled(name, close) + close;
}

QString QuoteQualifiedNameWith(const QString& dottedName, QChar open, QChar close) {
  // A part that already starts with the open character runs to its closing character, so a dot inside
  // an already quoted part does not cut it; everything else is cut at every dot.
  QStringList parts;
  qsizetype start = 0;
  const qsizetype n = dottedName.size();
  // Running i up to n inclusive lets the end of the text close the last part just as a dot does.
  // Empty parts are kept: a..b becomes [a].[].[b].
  for (qsizetype i = 0; i <= n; ++i) {
    if (i == start && i < n && dottedName[i] == open) {
      const qsizetype j = ClosingQuoteIndex(dottedName, i, close);
      // Jumping to the closing character skips the dots inside: [a.b].c gives the parts [a.b] and
      // c. In [a]b.c the closing character is followed by b, so there is no jump and the parts are
      // [a]b and c.
      if (j < n && (j + 1 == n || dottedName[j + 1] == u'.')) i = j;  // a well-formed quoted part
    }
    if (i == n || dottedName[i] == u'.') {
      parts.append(dottedName.mid(start, i - start));
      start = i + 1;
    }
  }
  QString result;
  for (const QString& part : parts)
    AppendDelimited(result, QuoteNameWith(part, open, close), QStringLiteral("."));
  return result;
}

// Appends the pieces to the list without clearing it and returns the number of separators found,
// one less than the pieces added. Example: "a,,b" at "," adds "a", "" and "b" and returns 2. An
// empty separator would match everywhere without moving on, so the text is then added whole.
int SplitByString(QStringList& list, const QString& text, const QString& separator) {
  if (separator.isEmpty()) {
    list.append(text);
    return 0;
  }
  int count = 0;
  qsizetype start = 0;
  for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
    list.append(text.mid(start, at - start));
    start = at + separator.size();
    ++count;
  }
  list.append(text.mid(start));
  return count;
}

// The position counts from 1. In "abcd", position 3 with "cd" passes the length check (2 + 2 = 4)
// and matches. An empty part matches at positions 1 to length + 1.
bool MatchesAt(const QString& text, int position, const QString& part) {
  if (position < 1 || position - 1 + part.size() > text.size()) return false;
  return QStringView(text).mid(position - 1, part.size()) == part;
}

// Removes the quoting from each part in one pass: [a]]b].c becomes a]b.c. The result cannot be
// split at its dots reliably, because a dot from inside a quoted part looks like a joining one. A
// part that is not closed runs to the end of the text.
QString UnquoteQualifiedName(const QString& dottedName, QChar open, QChar close) {
  QString result;
  result.reserve(dottedName.size());
  bool quoted = false;
  const qsizetype n = dottedName.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = dottedName[i];
    if (quoted) {
      // Testing for the closing character while inside quotes comes before the test for the
      // opening one, which also makes this work when both are the same character.
      if (c == close) {
        if (i + 1 < n && dottedName[i + 1] == close) {  // a doubled closing character stands for itself
          result += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        result += c;
      }
    } else if (c == open) {
      quoted = true;
    } else {
      result += c;  // a dot outside quotes separates parts and is kept as the joining dot
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Escapes and literals of other languages

QString EscapeMySQLChar(QChar c) {
  switch (c.unicode()) {
    case 0:
      return QStringLiteral("\\0");
    case 8:
      return QStringLiteral("\\b");
    case 9:
      return QStringLiteral("\\t");
    case 10:
      return QStringLiteral("\\n");
    case 13:
      return QStringLiteral("\\r");
    case 26:
      return QStringLiteral("\\Z");
    case '"':
      return QStringLiteral("\\\"");
    case '\'':
      // The single quote is doubled while the other special characters get a backslash.
      return QStringLiteral("''");
    case '\\':
      return QStringLiteral("\\\\");
    default:
      return QString(c);
  }
}

QString EscapeCString(const QString& text) {
  QString result;
  result.reserve(text.size() + 8);
  for (QChar c : text) {
    if (c == u'"' || c == u'\'' || c == u'\\') {
      result += u'\\';
      result += c;
    } else if (c.unicode() == 0) {
      // All three octal digits are written so that a digit following in the text cannot be read as
      // part of the escape. UnescapeCString takes three as well.
      result += QStringLiteral("\\000");
    } else {
      result += c;
    }
  }
  return result;
}

QString UnescapeCString(const QString& text) {
  QString result;
  result.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    // A backslash at the very end has nothing to escape and is kept as an ordinary character.
    if (c != u'\\' || i + 1 == n) {
      result += c;
      continue;
    }
    const QChar next = text[++i];
    if (next.isDigit() && next.unicode() < 128) {
      int value = 0;
      const qsizetype last = qMin(i + 2, n - 1);
      for (; i <= last; ++i) value = value * 8 + (text[i].unicode() - '0');
      // The digit loop leaves i one past the last character used; stepping back lets the outer
      // loop's increment land there.
      --i;
      result += QChar(char16_t(value & 0xFF));
    } else if (next == u'n') {
      result += u'\n';
    } else if (next == u'r') {
      result += u'\r';
    } else if (next == u't') {
      result += u'\t';
    } else {
      // Any other escaped character stands for itself, which undoes the escaped quotes and
      // backslashes of EscapeCString.
      result += next;
    }
  }
  return result;
}

QString EscapeRegexChars(const QString& text) {
  static const QString kSpecial = QStringLiteral("\\^$.[]()|+{}");
  QString result;
  result.reserve(text.size() + 8);
  for (QChar c : text) {
    if (kSpecial.contains(c)) result += u'\\';
    result += c;
  }
  return result;
}

QString EscapeFileNameChars(const QString& text) {
  // The two strings are matched by position and must stay equally long. Example: "a/b:c" becomes
  // "a2b3c". The length is kept, but the change cannot be undone, as such a digit may also have
  // been in the original text.
  static const QString kFrom = QStringLiteral("\\/:*?<>|\"#");
  static const QString kTo = QStringLiteral("1234567890");
  QString result = text;
  for (QChar& c : result) {
    const qsizetype at = kFrom.indexOf(c);
    if (at >= 0) c = kTo[at];
  }
  return result;
}

QString WideStringReplace(const QString& text, const QString& find, const QString& replacement, int flags) {
  // An empty search text would be found at every position without moving forward, so the loop
  // would not end.
  if (find.isEmpty()) return text;
  const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(find, from, cs);
    if (at < 0) break;
    result += QStringView(text).mid(from, at - from);
    result += replacement;
    // The search goes on in the source text behind the match, so inserted text is not searched
    // again: replacing "a" with "aa" in "aa" ends with "aaaa".
    from = at + find.size();
    if (!(flags & rfReplaceAll)) break;
  }
  result += QStringView(text).mid(from);
  return result;
}

// Runs one pass per pair, in list order, and each pass sees what the earlier ones inserted: with a
// to b and then b to c, "a" ends as "c". Without rfReplaceAll each pass replaces one occurrence at
// most.
QString MultiReplaceW(const QString& text, const QStringList& finds, const QStringList& replacements,
                      int flags) {
  VG_ASSERT(finds.size() == replacements.size(), "StringProcs: MultiReplaceW needs arrays of equal length");
  QString result = text;
  for (qsizetype i = 0; i < finds.size(); ++i)
    result = WideStringReplace(result, finds[i], replacements[i], flags);
  return result;
}

QString ToCppStringLiteral(const QString& text) {
  QString result = text;
  // The order matters. Backslashes go first, or those added for the quotes would be doubled; line
  // breaks go last, because their replacement contains quotes and a backslash that must stay as
  // they are.
  result.replace(u'\\', QStringLiteral("\\\\"));
  result.replace(u'"', QStringLiteral("\\\""));
  result.replace(kCRLF, QStringLiteral("\" + \"\\n\" + \r\n\""));
  return u'"' + result + u'"';
}

QString ToJavaStringLiteral(const QString& text) {
  return ToCppStringLiteral(text);
}

QString ToCSharpStringLiteral(const QString& text) {
  // A verbatim C# literal takes backslashes as they are and needs only its quotes doubled. This
  // comes before the line breaks are replaced, or the quotes added there would be doubled too.
  QString result = Doubled(text, u'"');
  result.replace(kCRLF, QStringLiteral("\" + Environment.NewLine + \r\n@\""));
  return QStringLiteral("@\"") + result + u'"';
}

QString ToDelphiStringLiteral(const QString& text) {
  // Quotes are doubled before the line breaks are replaced, so the quotes that close and reopen
  // the literal stay single.
  QString result = Doubled(text, u'\'');
  result.replace(kCRLF, QStringLiteral("' + #13#10 + \r\n'"));
  return u'\'' + result + u'\'';
}

// A byteCount of 0 or less means all bytes, and one beyond the end is cut to the size of the data.
QString StringToHex(const QByteArray& bytes, int byteCount) {
  const qsizetype count = byteCount <= 0 ? bytes.size() : qMin<qsizetype>(byteCount, bytes.size());
  return BufferToHex(bytes.constData(), count);
}

QString BufferToHex(const void* buffer, qsizetype size) {
  // QByteArray takes a negative size as a request to measure up to a zero byte, so such sizes must
  // not reach it.
  if (size <= 0) return QString();
  return QString::fromLatin1(QByteArray(static_cast<const char*>(buffer), size).toHex().toUpper());
}

// Returns the number of bytes decoded. It stops at the first pair with an invalid digit, and the
// bytes before it are already in the buffer: "0AFF" with size 2 stores 10 and 255 and returns 2,
// "0AXX" returns 1. The buffer must hold size bytes.
qsizetype HexToBuffer(const QString& hex, void* buffer, qsizetype size) {
  VG_ASSERT(hex.size() == 2 * size, "StringProcs: HexToBuffer needs two digits per byte");
  auto* out = static_cast<unsigned char*>(buffer);
  for (qsizetype i = 0; i < size; ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return i;
    out[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return size;
}

// Codes 33 to 127 are shown as the character, others as # and the decimal code, so a space becomes
// "#32". CharFromText reads both forms.
QString CharToText(QChar c) {
  const ushort code = c.unicode();
  if (code >= 33 && code <= 127) return QString(c);
  return QStringLiteral("#%1").arg(code);
}

QChar CharFromText(const QString& text) {
  if (text.isEmpty()) return QChar();
  // A single character stands for itself, tested before the # form, so "#" alone is that character
  // and not an incomplete code.
  if (text.size() == 1) return text[0];
  if (text[0] != u'#') return QChar();
  bool ok = false;
  const int code = text.mid(1).toInt(&ok);
  // Codes outside 0 to 65535 and unreadable numbers give the null character, the same result as
  // for "#0", so callers cannot tell them apart.
  return ok && code >= 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar();
}

bool StrToBoolEx(const QString& text) {
  // The standard conversion: the true and false words, or a number (0 being false).
  if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  double number = QLocale().toDouble(text.trimmed(), &ok);
  // The number is tried in the default locale first and then in the C locale, so a decimal point
  // is understood even where the locale uses a comma.
  if (!ok) number = QLocale::c().toDouble(text.trimmed(), &ok);
  if (ok) return number != 0;
  // Only the number test trims the text; the words must match without surrounding blanks, so "
  // yes" raises, as does an empty text.
  const QString upper = text.toUpper();
  static const QStringList kTrue = {"TRUE", "YES", "Y", "1", "T"};
  static const QStringList kFalse = {"FALSE", "NO", "N", "0", "F"};
  if (kTrue.contains(upper)) return true;
  if (kFalse.contains(upper)) return false;
  throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

// ---------------------------------------------------------------------------------------------------
// Text shaping

QString TrimBlankLines(const QString& text) {
  // Strips characters from both ends, not whole lines, so the indent of the first remaining line
  // goes as well. For a text of blanks only, first runs to the length and the count passed to mid
  // is 0, which gives an empty text.
  qsizetype first = 0, last = text.size() - 1;
  while (first <= last && IsBlankOrControl(text[first])) ++first;
  while (last >= first && IsBlankOrControl(text[last])) --last;
  if (first == 0 && last == text.size() - 1) return text;
  return text.mid(first, last - first + 1);
}

// Empty lines get the indent too. Line breaks come out as CR LF and a final one is lost, since the
// lines are joined rather than ended. With indentFirstLine off, the first line is neither indented
// nor trimmed.
QString IndentLines(const QString& text, const QString& indent, bool indentFirstLine, bool trimLeft) {
  QStringList lines = TextToLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i == 0 && !indentFirstLine) continue;
    lines[i] = indent + (trimLeft ? TrimLeftBlanks(lines[i]) : lines[i]);
  }
  return lines.join(kCRLF);
}

QString IndentBlock(const QString& text, int level) {
  // This return keeps the text exactly as it is, including its kind of line breaks; from level 1
  // on they are normalised by IndentLines. Level 3 indents by six spaces.
  if (level <= 0 || text.isEmpty()) return text;
  return IndentLines(text, QString(2 * level, u' '), true, false);
}

QString StringOfCharCount(int count, QChar c) {
  return count > 0 ? QString(count, c) : QString();
}

QString Parenthesize(const QString& text, bool evenIfEmpty, bool multiLine) {
  if (text.isEmpty() && !evenIfEmpty) return QString();
  if (multiLine) return QStringLiteral("(\r\n") + text + QStringLiteral("\r\n)");
  return u'(' + text + u')';
}

QString ParenthesizeExpression(const QString& text) {
  const qsizetype paren = text.indexOf(u'(');
  const qsizetype quote = text.indexOf(u'\'');
  // Only a parenthesis before the first single quote counts, since a later one may be inside a
  // literal: COUNT(*) becomes (COUNT(*)), while 'a(b' stays as it is.
  if (paren >= 0 && (quote < 0 || paren < quote)) return u'(' + text + u')';
  return text;
}

QString Surround(const QString& text, const QString& separator, const QString& open, const QString& close) {
  if (text.isEmpty()) return QString();
  // The separator goes inside both brackets, so a line break as separator puts the text on lines
  // of its own.
  return open + separator + text + separator + close;
}

const TBracketRecord& BracketRecord(int kind) {
  static const TBracketRecord kBrackets[4] = {
      {QString(), QString()},
      {QStringLiteral("("), QStringLiteral(")")},
      {QStringLiteral("["), QStringLiteral("]")},
      {QStringLiteral("{"), QStringLiteral("}")},
  };
  // In C++ the remainder of a negative number is negative, so 128 is added and the remainder taken
  // again to get 0 to 127. Example: 129 gives 1, the round brackets; -1 gives 127, which is beyond
  // the table and selects the empty pair.
  const int index = ((kind % 128) + 128) % 128;
  return kBrackets[index < 4 ? index : 0];
}

// A kind without brackets still puts the separator on both sides of a text that is not empty.
QString SurroundWithBrackets(const QString& text, const QString& separator, int kind) {
  const TBracketRecord& brackets = BracketRecord(kind);
  return Surround(text, separator, brackets.Open, brackets.Close);
}

QString MakeFileNameSafe(const QString& text) {
  static const QString kUnsafe = QStringLiteral("\\/:*?<>|\"#");
  static const QString kDigits = QStringLiteral("1234567890");
  QString result = text;
  for (QChar& c : result) {
    const qsizetype index = kUnsafe.indexOf(c);
    // Each unsafe character becomes the digit at the same position, so both strings must keep
    // equal length and order; the result matches that of EscapeFileNameChars.
    if (index >= 0) c = kDigits.at(index);
  }
  return result;
}
