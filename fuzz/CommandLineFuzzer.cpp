// The command-line tokenizer and options reader over any arguments (the input split at NUL
// bytes, each argument UTF-8): reading never fails, and the command line the options write
// reads back, split into words as a POSIX shell splits them, to the same command line.

#include "FuzzSupport.h"
#include "uDataComparerCommandLineOptions.h"

namespace {

// The words of a command line as a POSIX shell splits it, for the quoting the writer uses: blanks
// between words, '...' taken as it stands, "..." with a backslash escaping '"', '$', '`', '\' and
// a line break, and a backslash outside quotes escaping the next character.
QStringList ShellWords(const QString& text) {
  QStringList words;
  QString word;
  bool inWord = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u' ' || c == u'\t' || c == u'\n') {
      if (inWord) words << word;
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == u'\'') {
      const qsizetype close = text.indexOf(u'\'', i + 1);
      if (close < 0) FuzzFailure("an unclosed single quote in a written command line");
      word += text.mid(i + 1, close - i - 1);
      i = close;
    } else if (c == u'"') {
      for (++i;; ++i) {
        if (i >= text.size()) FuzzFailure("an unclosed double quote in a written command line");
        const QChar d = text[i];
        if (d == u'"') break;
        if (d == u'$' || d == u'`') FuzzFailure("a character the shell expands inside double quotes");
        if (d == u'\\' && i + 1 < text.size() && QStringLiteral("\"$`\\\n").contains(text[i + 1])) ++i;
        word += text[i];
      }
    } else if (c == u'\\') {
      if (++i < text.size()) word += text[i];
    } else if (QStringLiteral("|&;<>()$`*?[").contains(c) || (word.isEmpty() && (c == u'#' || c == u'~'))) {
      FuzzFailure("a character the shell treats specially outside quotes");
    } else {
      word += c;
    }
  }
  if (inWord) words << word;
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList arguments;
  if (size > 0)
    for (const QByteArray& argument :
         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
      arguments << QString::fromUtf8(argument);
  TDataComparerCommandLineOptions options;
  options.ReadFrom(arguments);
  options.ShowsUsage();
  options.HasProjectToOpen();
  const QString written = options.ToCommandLine();
  if (written.contains(QChar(0))) return 0;  // a shell cannot pass a NUL in an argument
  TDataComparerCommandLineOptions reread;
  reread.ReadFrom(ShellWords(written));
  if (reread.ToCommandLine() != written) FuzzFailure("a written command line does not read back to itself");
  return 0;
}
