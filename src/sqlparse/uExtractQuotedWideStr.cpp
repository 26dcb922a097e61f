#include "uExtractQuotedWideStr.h"

namespace {

void StepBack(TWideCharStream& stream, qsizetype steps) {
  while (steps-- > 0) stream.Back();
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
  auto fail = [&] {
    StepBack(stream, steps);
    tag.clear();
    body.clear();
    return false;
  };
  QString readTag;
  if (!ReadUntilChar(stream, quoteChar, readTag)) return fail();
  steps += readTag.size() + 1;
  QString content;
  bool first = true;
  for (;;) {
    QString piece;
    if (!ReadUntilChar(stream, quoteChar, piece)) return fail();
    steps += piece.size() + 1;
    if (piece == readTag) break;
    if (!first) content += quoteChar;
    content += piece;
    first = false;
  }
  tag = readTag;
  body = content;
  return true;
}
