#pragma once
// Reading PostgreSQL dollar-quoted strings ($tag$ ... $tag$) from a character stream.

#include "WideCharStream.h"

#include <QString>

// Reads from the current character up to the character. Found: text holds what came before it
// and the stream stands just after it. Not found: the stream is back where it was, text is
// empty, and the answer is false.
bool ReadUntilChar(TWideCharStream& stream, QChar character, QString& text);

// Called with the stream just after an opening quote character ("$"): reads the tag up to the
// next quote character, then the body up to the quote character, the same tag and the quote
// character again (quote characters inside the body are kept). The closing delimiter lies wholly
// after the opening one. On success the stream stands just
// after the closing quote character; otherwise it is back where it was and tag and body are
// empty.
bool ExtractDollarQuotedStr(TWideCharStream& stream, QChar quoteChar, QString& tag, QString& body);

// Called with the stream on an opening "$": when a tag (the characters of an unquoted name
// without "$", not starting with a digit) and another "$" follow, reads the whole dollar-quoted
// string, both delimiters included, into text and leaves the stream just after its closing "$".
// Otherwise (no tag, as in the parameter $1, or no closing delimiter) the stream is back where
// it was, text is empty, and the answer is false.
bool ReadDollarQuotedStr(TWideCharStream& stream, QString& text);
