/*
 * Turns byte strings into quoted SQL text or hexadecimal BLOB literals and reads percent escapes
 * back. Encoding also adds outer quotes and doubles inner ones, which decoding leaves alone, so
 * the two are not exact inverses.
 */
#include "uSQLiteLiterals.h"

QByteArray EncodeSQLiteText(const QByteArray& text) {
  // Counts the bytes that become two, so that one reservation holds the result: a'b% has 4 bytes
  // and 2 extra, which makes 8 with the outer quotes.
  qsizetype extra = 0;
  for (const char c : text)
    if (c == '\0' || c == '%' || c == '\'') ++extra;
  QByteArray result;
  result.reserve(text.size() + extra + 2);
  result.append('\'');
  for (const char c : text) {
    switch (c) {
      case '\0':
        result.append("%0", 2);
        break;
      case '%':
        result.append("%%", 2);
        break;
      case '\'':
        result.append("''", 2);
        break;
      default:
        result.append(c);
    }
  }
  result.append('\'');
  return result;
}

QByteArray DecodeSQLiteText(const QByteArray& text) {
  QByteArray result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      result.append(text[i]);
      continue;
    }
    ++i;
    if (i >= text.size() || text[i] == '0')
      result.append('\0');
    else
      result.append(text[i]);
  }
  return result;
}

QByteArray BytesToHexText(const char* buffer, int count) {
  if (!buffer || count < 1) return QByteArray();
  // The buffer is wrapped without a copy; toHex builds new storage, so the result does not depend
  // on the buffer's lifetime.
  return QByteArray::fromRawData(buffer, count).toHex().toUpper();
}

QByteArray StringToHexText(const QByteArray& text) {
  return BytesToHexText(text.constData(), int(text.size()));
}

QByteArray EncodeSQLiteBlob(const QByteArray& data) {
  if (data.isEmpty()) return QByteArrayLiteral("NULL");
  return "x'" + StringToHexText(data) + '\'';
}
