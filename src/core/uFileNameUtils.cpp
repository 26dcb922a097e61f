/*
 * Moves long stored values out to files and back, and does small text work on SQL and names. A
 * text whose UTF-8 form exceeds a byte limit is written to a file, and a prefix plus the file's
 * path is stored in its place. ResolveFileReference turns such a reference back into the file's
 * content and passes plain values through, so callers can give it either kind. The functions keep
 * no state between calls.
 */
#include "uFileNameUtils.h"

#include "uEncodingUtils.h"
#include "uException.h"
#include "uFileUtils.h"

#include <QFile>
#include <QSaveFile>

// The limit counts UTF-8 bytes, not characters: "é" takes two bytes, so with maxBytes 1 it goes to
// a file. A text exactly at the limit stays inline.
QString StoreLargeTextAsFileReference(const QString& text, const QString& folder, const QString& baseName,
                                      qint64 maxBytes, const QString& extension) {
  const QByteArray utf8 = text.toUtf8();
  if (utf8.size() <= maxBytes) return text;
  const QString fileName = CombinePath(folder, MakeUniqueFileName(folder, baseName, extension));
  // QSaveFile puts the content under its final name only at commit, so a failed write leaves no
  // partial file there and no reference is returned.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(utf8) != utf8.size() || !file.commit())
    throw EFileError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
  return sFileReferencePrefix + fileName;
}

bool IsFileReference(const QString& value) { return value.startsWith(sFileReferencePrefix, Qt::CaseInsensitive); }

QString FileReferenceName(const QString& value) {
  // The prefix matches in any letter case, so it is cut off by length: "$$$file$$$=/tmp/a0.txt"
  // gives "/tmp/a0.txt".
  return IsFileReference(value) ? value.mid(sFileReferencePrefix.size()) : value;
}

QString ResolveFileReference(const QString& value, bool isUtf8) {
  // Files are written as UTF-8 now, and were 8-bit text of the legacy code page when older
  // versions wrote them: both read through the one decoder that tells them apart, so neither
  // flag loses an old file's letters to replacement characters.
  Q_UNUSED(isUtf8);
  if (!IsFileReference(value)) return value;
  const QString fileName = FileReferenceName(value);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
  const QByteArray bytes = file.readAll();
  // A value cut short by a read error would pass for the whole value.
  if (file.error() != QFileDevice::NoError)
    throw EFileError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
  return DecodeUTF8OrLegacy(bytes);
}

// Scans once from the left and steps over strings, quoted names and comments whole, so the word is
// tested only at positions outside them. For "'from' from" with a space as delimiter, the scan
// jumps past the string and returns 8.
int FindSQLWordInDialect(const QString& text, const QString& word, const QString& delimiters, bool wholeWord,
                         const QString& lineCommentStart, const QString& blockCommentEnd,
                         const QString& blockCommentStart, const QString& closeQuote, const QString& openQuote) {
  if (word.isEmpty()) return 0;
  // Text without any line feed counts as CRLF text; a line comment in it then runs to the end.
  const QString lineEnd =
      text.contains(QStringLiteral("\r\n")) || !text.contains(u'\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const qsizetype n = text.size();
  // An empty marker never matches, so a dialect without some quote or comment form passes an empty
  // string for it.
  auto at = [&](qsizetype i, const QString& s) { return !s.isEmpty() && QStringView(text).mid(i).startsWith(s); };
  // Skips from i past the end marker; returns the position after it (or the end of the text).
  auto skipTo = [&](qsizetype from, const QString& end) {
    // An unterminated string or comment swallows the rest of the text, which ends the scan with 0.
    const qsizetype p = text.indexOf(end, from);
    return p < 0 ? n : p + end.size();
  };
  // Both ends of the text count as delimiters, so a whole word may stand first or last.
  auto isDelimiter = [&](qsizetype i) { return i < 0 || i >= n || delimiters.contains(text[i]); };
  qsizetype i = 0;
  while (i < n) {
    if (text[i] == u'\'') {
      // A doubled quote inside a string closes it and at once opens another, so the text after it
      // is still skipped.
      i = skipTo(i + 1, QStringLiteral("'"));
    } else if (at(i, openQuote) && !closeQuote.isEmpty()) {
      i = skipTo(i + openQuote.size(), closeQuote);
    } else if (at(i, blockCommentStart)) {
      // Without an end marker of its own, a block comment ends at the next start marker.
      i = skipTo(i + blockCommentStart.size(), blockCommentEnd.isEmpty() ? blockCommentStart : blockCommentEnd);
    } else if (at(i, lineCommentStart)) {
      i = skipTo(i + lineCommentStart.size(), lineEnd);
    } else if (QStringView(text).mid(i).startsWith(word, Qt::CaseInsensitive) &&
               (!wholeWord || (isDelimiter(i - 1) && isDelimiter(i + word.size())))) {
      return static_cast<int>(i + 1);
    } else {
      ++i;
    }
  }
  return 0;
}

void FillIdentifierQuoteStyles(QStringList& strings) {
  strings.clear();
  strings << QStringLiteral("None (table_name)") << QStringLiteral("Double quotes (\"table_name\")")
          << QStringLiteral("Backticks (`table_name`)") << QStringLiteral("Square brackets ([table_name])")
          << QStringLiteral("Single quotes ('table_name')");
}

// "a.b.c" splits into "a" and "b.c". Without a dot either part is the whole name.
QString SplitAtFirstDot(const QString& name, bool leftPart) {
  const qsizetype dot = name.indexOf(u'.');
  if (dot < 0) return name;
  return leftPart ? name.left(dot) : name.mid(dot + 1);
}

QString CutAtFirstOfSet(const QString& text, const QString& characters) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (characters.contains(text[i])) return text.left(i);
  return text;
}

QString CutAtText(const QString& text, const QString& part) {
  // Searching for an empty text would succeed at position 0 and cut everything away, so an empty
  // part counts as not found.
  const qsizetype p = part.isEmpty() ? -1 : text.indexOf(part);
  return p < 0 ? text : text.left(p);
}

QString FormatIfBoth(const QString& format, const QString& value) {
  if (format.isEmpty() || value.isEmpty()) return QString();
  QString result = format;
  // Each "%s" is replaced, not just the first.
  return result.replace(QStringLiteral("%s"), value);
}
