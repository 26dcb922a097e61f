#include "uMySQLCommon.h"

#include "StringProcs.h"

namespace {

bool IsQuoteChar(QChar c) {
  return c == u'\'' || c == u'`' || c == u'"';
}

// The index of the quote that closes the quoted text starting at from; a doubled quote stays
// inside, and so does a quote after a backslash when backslashes escape. -1 when it never closes.
qsizetype ClosingQuote(const QString& text, qsizetype from, bool backslashEscapes) {
  const QChar quote = text[from];
  for (qsizetype i = from + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (backslashEscapes && c == u'\\') {
      ++i;
    } else if (c == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote)
        ++i;
      else
        return i;
    }
  }
  return -1;
}

// The part without its enclosing quotes, a doubled quote inside read as one; other texts as they
// are. A text of two quotes is empty.
QString DequotePart(const QString& part) {
  if (part.size() < 2 || !IsQuoteChar(part.front()) || part.back() != part.front()) return part;
  const QChar quote = part.front();
  QString inner = part.mid(1, part.size() - 2);
  inner.replace(QString(2, quote), QString(quote));
  return inner;
}

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

QString MySQLEscapeChar(QChar c) {
  // The shared escape doubles a single quote; a backslash before it reads the same in this mode
  // and keeps the escaping uniform.
  if (c == u'\'') return QStringLiteral("\\'");
  return EscapeMySQLChar(c);
}

QString MySQLEscapeString(const QString& text) {
  QString result;
  result.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (c.unicode() < 32 || c == u'"' || c == u'\'' || c == u'\\')
      result += MySQLEscapeChar(c);
    else
      result += c;
  }
  return result;
}

QString MySQLQuoteString(const QString& text, TMySQLEscapeMode mode) {
  if (mode == TMySQLEscapeMode::NoBackslash) {
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
  }
  return u'\'' + MySQLEscapeString(text) + u'\'';
}

QString MySQLVersionComment(int major, int minor, int release) {
  return QStringLiteral("/*!%1 %s*/").arg(major * 10000 + minor * 100 + release);
}

QString MySQLVersionedText(const QString& text, int major, int minor, int release, bool enabled) {
  if (text.isEmpty() || !enabled) return text;
  // Put in directly rather than through the template's "%s": the text may hold "%" itself.
  return QStringLiteral("/*!%1 ").arg(major * 10000 + minor * 100 + release) + text + QStringLiteral("*/");
}

void SplitAccountName(const QString& account, QString& user, QString& host, bool clearWithoutHost) {
  qsizetype at = -1;
  if (!account.isEmpty() && IsQuoteChar(account.front())) {
    // A quoted user name may hold "@": the separator is the one after its closing quote.
    const qsizetype close = ClosingQuote(account, 0, false);
    if (close >= 0 && close + 1 < account.size() && account[close + 1] == u'@') at = close + 1;
  }
  // Host names hold no "@", so the last one separates an unquoted user name from its host.
  if (at < 0) at = account.lastIndexOf(u'@');
  if (at < 0) {
    user = clearWithoutHost ? QString() : account;
    host = clearWithoutHost ? QString() : QStringLiteral("%");
    return;
  }
  user = DequotePart(account.left(at));
  host = DequotePart(account.mid(at + 1));
  if (host.isEmpty()) host = QStringLiteral("%");
}

QString FormatAccountName(const QString& user, const QString& host, bool quoted, TMySQLEscapeMode mode) {
  if (!quoted) return user + u'@' + host;
  return MySQLQuoteString(user, mode) + u'@' + MySQLQuoteString(host, mode);
}

QString GetAlternativeDelimiter(const QString& body) {
  static const char* const candidates[] = {"|", "$$", "//", ";;", "|||"};
  for (const char* candidate : candidates) {
    const QString delimiter = QString::fromLatin1(candidate);
    if (!body.contains(delimiter)) return delimiter;
  }
  // A body that holds all of them ("|||" included) still cannot hold a longer run of bars.
  QString delimiter = QStringLiteral("||||");
  while (body.contains(delimiter)) delimiter += u'|';
  return delimiter;
}

void MyRunThenRestore(const std::function<void()>& work, const std::function<void()>& restore) {
  try {
    work();
  } catch (...) {
    try {
      restore();
    } catch (...) {
      // The work's own error is the one to report.
    }
    throw;
  }
  restore();
}

QString GetDelimiterStatement(bool restore, const QString& body) {
  return QStringLiteral("DELIMITER ") + (restore ? QStringLiteral(";") : GetAlternativeDelimiter(body));
}

QString ExtractTableOption(const QString& text, const QString& optionName) {
  if (optionName.isEmpty()) return QString();
  const QString key = optionName.toUpper() + u'=';
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (IsQuoteChar(c)) {
      // Quoted names and values (a comment that reads "ENGINE=x") are no options.
      const qsizetype close = ClosingQuote(text, i, c != u'`');
      if (close < 0) return QString();
      i = close;
      continue;
    }
    if (i > 0 && IsNameChar(text[i - 1])) continue;
    if (QStringView(text).mid(i, key.size()).compare(key, Qt::CaseInsensitive) != 0) continue;
    const qsizetype start = i + key.size();
    if (start < n && IsQuoteChar(text[start])) {
      const qsizetype close = ClosingQuote(text, start, text[start] != u'`');
      return text.mid(start, close < 0 ? n - start : close - start + 1);
    }
    qsizetype end = start;
    while (end < n && !text[end].isSpace()) ++end;
    return text.mid(start, end - start);
  }
  return QString();
}

// The end (exclusive) of the literal, quoted name or comment that starts at i; i itself when none
// starts there.
qsizetype SkipMySQLQuotedOrComment(const QString& text, qsizetype i) {
  const qsizetype n = text.size();
  const QChar c = text[i];
  if (c == u'\'' || c == u'"' || c == u'`') {
    qsizetype j = i + 1;
    while (j < n) {
      if (c != u'`' && text[j] == u'\\') {
        j += 2;
        continue;
      }
      if (text[j] == c) {
        if (j + 1 < n && text[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;
  }
  if (c == u'#' || (c == u'-' && i + 2 < n && text[i + 1] == u'-' && text[i + 2].isSpace())) {
    const qsizetype end = text.indexOf(u'\n', i);
    return end < 0 ? n : end + 1;
  }
  if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
    const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
    return end < 0 ? n : end + 2;
  }
  return i;
}

qsizetype FindMySQLKeyword(const QString& text, const QString& keyword, qsizetype from) {
  const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
  for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size();) {
    const qsizetype skipped = SkipMySQLQuotedOrComment(text, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && isWordChar(text[end])) ++end;
    if (QStringView(text).mid(i, end - i).compare(keyword, Qt::CaseInsensitive) == 0) return i;
    i = end;
  }
  return -1;
}
