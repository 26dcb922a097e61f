#include "uExtractQuotedWideStr.h"

namespace {

void StepBack(TWideCharStream& stream, qsizetype steps) {
  while (steps-- > 0) stream.Back();
}

// Characters of a dollar-quote tag: those of an unquoted name, without "$".
bool IsTagChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
         u >= 128;
}

// True when the tag characters after the current "$" end in another "$"; the stream stays.
bool DollarTagAhead(TWideCharStream& stream) {
  qsizetype steps = 0;
  bool found = false;
  for (;;) {
    const QChar c = stream.NextChar();
    ++steps;
    if (stream.Eof()) break;
    if (c == u'$') {
      found = true;
      break;
    }
    if (!IsTagChar(c) || (steps == 1 && c >= u'0' && c <= u'9')) break;
  }
  StepBack(stream, steps);
  return found;
}

}  // namespace

bool ReadUntilChar(TWideCharStream& stream, QChar character, QString& text) {
  QString read;
  qsizetype steps = 0;
  while (!stream.Eof()) {
    const QChar c = stream.Current();
    stream.Next();
    ++steps;
    if (c == character) {
      text = read;
      return true;
    }
    read += c;
  }
  StepBack(stream, steps);
  text.clear();
  return false;
}

bool ExtractDollarQuotedStr(TWideCharStream& stream, QChar quoteChar, QString& tag, QString& body) {
  qsizetype steps = 0;
  QString readTag;
  if (!ReadUntilChar(stream, quoteChar, readTag)) {
    tag.clear();
    body.clear();
    return false;
  }
  steps += readTag.size() + 1;
  // The closing delimiter is looked for in what follows the opening one only: the opening
  // delimiter's last quote character never begins the closing one ($a$a$ is not closed).
  const QString closing = quoteChar + readTag + quoteChar;
  QString rest;
  while (!stream.Eof()) {
    const QChar c = stream.Current();
    stream.Next();
    ++steps;
    rest += c;
    if (c == quoteChar && rest.endsWith(closing)) {
      tag = readTag;
      body = rest.left(rest.size() - closing.size());
      return true;
    }
  }
  StepBack(stream, steps);
  tag.clear();
  body.clear();
  return false;
}

bool ReadDollarQuotedStr(TWideCharStream& stream, QString& text) {
  text.clear();
  if (stream.Current() != u'$' || !DollarTagAhead(stream)) return false;
  stream.Next();
  QString tag, body;
  if (!ExtractDollarQuotedStr(stream, u'$', tag, body)) {
    stream.Back();
    return false;
  }
  const QString delimiter = u'$' + tag + u'$';
  text = delimiter + body + delimiter;
  return true;
}
