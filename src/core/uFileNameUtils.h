#pragma once
// File references for long stored values, identifier quoting styles and small name and word
// helpers shared by the storing framework and the metadata objects.

#include <QString>
#include <QStringList>

// Stored values of this form name a file that holds the real (long) value.
inline const QString sFileReferencePrefix = QStringLiteral("$$$FILE$$$=");

// When the UTF-8 form of the text is longer than maxBytes, writes it to a new file in the folder
// and returns a file reference; otherwise returns the text.
QString StoreLargeTextAsFileReference(const QString& text, const QString& folder, const QString& baseName,
                                      qint64 maxBytes, const QString& extension);
bool IsFileReference(const QString& value);
QString FileReferenceName(const QString& value);
// The value a stored text stands for: a referenced file's content, or the text itself. The
// file is read as UTF-8, or as 8-bit text of the legacy code page when its bytes are no UTF-8
// (DecodeUTF8OrLegacy), whatever isUtf8 says. EFileError when it cannot be opened or read.
QString ResolveFileReference(const QString& value, bool isUtf8);

// Finds a word in SQL text outside strings, quoted names and comments; returns its 1-based
// position or 0.
int FindSQLWordInDialect(const QString& text, const QString& word, const QString& delimiters, bool wholeWord,
                         const QString& lineCommentStart, const QString& blockCommentEnd,
                         const QString& blockCommentStart, const QString& closeQuote, const QString& openQuote);

void FillIdentifierQuoteStyles(QStringList& strings);
QString SplitAtFirstDot(const QString& name, bool leftPart);
QString CutAtFirstOfSet(const QString& text, const QString& characters);
QString CutAtText(const QString& text, const QString& part);
// The value formatted with the format ("%s" stands for the value) when both are not empty.
QString FormatIfBoth(const QString& format, const QString& value);
