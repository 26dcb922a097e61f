#pragma once
// The SQL-text toolkit of the framework: appending with separators, joining, quoting of string
// literals and identifiers, escapes for SQL and programming-language literals, small text shapers,
// scanners of SQL text around an editor caret, splitting and token routines, string-list helpers,
// text files, and the scrambling of stored secrets.
//
// All routines are free functions on QString ("8-bit" and wide routines alike; the W forms forward).
// Positions are 1-based and 0 means "not found". Comparisons are exact unless a routine says that case
// is ignored. Line breaks written by these routines are CR LF.

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "uCharSet.h"

#include <bitset>
#include <climits>
#include <functional>
#include <initializer_list>

class QIODevice;

// A dynamic array of strings (arrays of names and values).
using TStringArray = QStringList;

// ---------------------------------------------------------------------------------------------------
// Appending and joining (a separator is placed only between non-empty parts)

void AppendWithSeparator(QString& text, const QString& part, const QString& separator);
void AppendDelimited(QString& text, const QString& part, const QString& separator);
void AppendParagraph(QString& text, const QString& part);  // parts one blank line apart
void AppendStatement(QString& text, const QString& part);
void AppendLine(QString& text, const QString& part);
void AppendIndentedLine(QString& text, const QString& part);  // CR LF and two blanks between parts
void AppendWithSeparatorW(QString& text, const QString& part, const QString& separator);
void AppendTextW(QString& text, const QString& part);
void AppendSpaceIfNotEmpty(QString& text);
void PrependSpaceIfNotEmpty(QString& text);
bool StartsWithText(const QString& text, const QString& prefix, bool ignoreCase);
bool EndsWithText(const QString& text, const QString& suffix, bool ignoreCase);
bool EndsWithTextW(const QString& text, const QString& suffix, bool ignoreCase);
// Appends the suffix unless the text is empty or already ends with it (case ignored).
void AppendIfMissing(QString& text, const QString& suffix);
void AppendIfMissingW(QString& text, const QString& suffix);
// Removes one trailing occurrence of the suffix (case ignored).
void RemoveSuffix(QString& text, const QString& suffix);
void RemoveSuffixW(QString& text, const QString& suffix);
// Adds the line "caption: value" (after a CR LF when the text is not empty).
void AppendInfoLine(QString& text, const QString& caption, const QString& value, bool evenIfEmpty = false);
QString JoinStrings(const QStringList& texts, const QString& separator);
QString JoinNonEmpty(const QStringList& texts, const QString& separator);
QString LinesToCommaText(const QString& text);
QString Concat3(const QString& a, const QString& b, const QString& c);
bool TextMatchesAny(const QStringList& values, const QString& text, bool exact);

// ---------------------------------------------------------------------------------------------------
// String literals

QString QuoteSQLString(const QString& text, bool noEscaping = false);
QString QuoteSQLStringW(const QString& text, bool noEscaping = false);
QString QuoteIf(const QString& text, bool quote);
QString QuoteCommaList(const QString& commaList, QChar quote);
QString DequoteCommaList(const QString& commaList, QChar quote);
QString ExtractQuoted(const QString& text, QChar quote);
QString ExtractDoubleQuoted(const QString& text);
QString ExtractQuotedW(const QString& text, QChar quote);
bool IsEnclosedBy(const QString& text, QChar open, QChar close);
QString StripEnclosing(const QString& text, QChar open, QChar close);
QString StripDoubleQuotes(const QString& text);
QString FormatSQLDate(bool quote, const QDate& date);

// ---------------------------------------------------------------------------------------------------
// Identifiers and qualified names

QString QualifyName(const QString& qualifier, const QString& name);
// Splits at the first "."; either output may be null.
void SplitQualifiedName(const QString& fullName, QString* qualifier, QString* name);
// The name enclosed in open and close with every close character inside doubled ("a]b" gives
// "[a]]b]"); a name that is already quoted that way is returned as it is.
QString QuoteNameWith(const QString& name, QChar open, QChar close);
// Every part between dots through QuoteNameWith; a part that is already quoted keeps its dots.
QString QuoteQualifiedNameWith(const QString& dottedName, QChar open, QChar close);
// Adds every part between separators (empty parts included); returns the number of separators.
int SplitByString(QStringList& list, const QString& text, const QString& separator);
bool MatchesAt(const QString& text, int position, const QString& part);
QString UnquoteQualifiedName(const QString& dottedName, QChar open, QChar close);

// ---------------------------------------------------------------------------------------------------
// Escapes and literals of other languages

QString EscapeMySQLChar(QChar c);
QString EscapeCString(const QString& text);
QString UnescapeCString(const QString& text);
QString EscapeRegexChars(const QString& text);
QString EscapeFileNameChars(const QString& text);

enum : int { rfReplaceAll = 1, rfIgnoreCase = 2 };  // flags of WideStringReplace and MultiReplaceW
QString WideStringReplace(const QString& text, const QString& find, const QString& replacement, int flags);
QString MultiReplaceW(const QString& text, const QStringList& finds, const QStringList& replacements,
                      int flags);

QString ToCppStringLiteral(const QString& text);
QString ToJavaStringLiteral(const QString& text);
QString ToCSharpStringLiteral(const QString& text);
QString ToDelphiStringLiteral(const QString& text);

// Upper-case hexadecimal digits of the first byteCount bytes (all when 0).
QString StringToHex(const QByteArray& bytes, int byteCount = 0);
QString BufferToHex(const void* buffer, qsizetype size);
// Fills the buffer from exactly 2 * size digits; returns the number of bytes converted.
qsizetype HexToBuffer(const QString& hex, void* buffer, qsizetype size);
QString CharToText(QChar c);              // "a", or "#9" for blanks, control and non-ASCII characters
QChar CharFromText(const QString& text);  // the reverse; used for delimiter settings such as "#9"
// Boolean conversion that also takes TRUE/YES/Y/1/T and FALSE/NO/N/0/F; raises EConvertError.
bool StrToBoolEx(const QString& text);

// ---------------------------------------------------------------------------------------------------
// Text shaping

QString TrimBlankLines(const QString& text);  // blanks and control characters off both ends
QString IndentLines(const QString& text, const QString& indent, bool indentFirstLine, bool trimLeft);
QString IndentBlock(const QString& text, int level);
QString StringOfCharCount(int count, QChar c);
QString Parenthesize(const QString& text, bool evenIfEmpty = false, bool multiLine = false);
QString ParenthesizeExpression(const QString& text);
QString Surround(const QString& text, const QString& separator, const QString& open, const QString& close);

enum TBracketKind : int { bkNone = 0, bkRound = 1, bkSquare = 2, bkCurly = 3 };
struct TBracketRecord {
  QString Open;
  QString Close;
};
const TBracketRecord& BracketRecord(int kind);
QString SurroundWithBrackets(const QString& text, const QString& separator, int kind);

// ---------------------------------------------------------------------------------------------------
// String stack and parentheses

// A last-in-first-out stack of strings; the top is the last element.
class TStringStack {
 public:
  void Push(const QString& text) { FItems.append(text); }
  QString Peek() const;  // EStringListError "List index out of bounds (-1)" when empty
  QString Pop();
  bool IsEmpty() const { return FItems.isEmpty(); }
  int Count() const { return int(FItems.size()); }

 private:
  QStringList FItems;
};

bool ParenthesesBalanced(const QString& text);
bool IsWrappedInParentheses(const QString& text);
QString StripWrappingParentheses(const QString& text);
QString StripOuterParentheses(const QString& text);

// ---------------------------------------------------------------------------------------------------
// SQL text scanners. A caret position is the 1-based position of the character after the caret
// (the text's length + 1 when the caret stands at the end).

bool IsWordChar(QChar c);  // ASCII letters, digits and "_"
int FindSQLWord(const QString& text, const QString& word, bool wholeWord, const TCharSet& delimiters);
// The table (with at most one qualifier) the alias stands for in the FROM clause of the statement at
// the caret; empty when it cannot be told.
QString FindAliasTableName(const QString& text, const QString& alias, int caret, const TCharSet& quotes,
                           const TCharSet& delimiters);
// The routine whose parenthesised argument list holds the caret, and the zero-based argument index.
bool FindCallName(const QString& text, int caret, QChar openQuote, QChar closeQuote, QString& name,
                  int& commaCount);
QString StripSQLCommentsW(const QString& text);
void ParseBraceList(const QString& text, QStringList& list);
// Wildcard test of a whole name with "?" and "*"; a leading "!" negates the mask.
bool MatchMask(const QString& text, const QString& mask, bool ignoreCase);

// ---------------------------------------------------------------------------------------------------
// Splitting and tokens

int SplitQuotedText(QStringList& list, const QString& text, QChar delimiter);
int FirstDelimiterPos(const QString& delimiters, const QString& text);
void SplitAtDelimiters(const QString& text, QStringList& list, const QString& delimiters);
void SplitAtBlanks(const QString& text, QStringList& list);
// Cuts the part before the first separator off the text and returns it (the whole text without one).
QString CutToken(QString& text, const QString& separator);
bool CutIntToken(QString& text, const QString& separator, int& value);
QString FirstLine(const QString& text);

// ---------------------------------------------------------------------------------------------------
// String lists. A string list compares case-insensitively unless told otherwise.

void MoveToFront(QStringList& strings, const QString& text, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
QStringList SortedCopy(const QStringList& strings);
bool SameStringLists(const QStringList& a, const QStringList& b, bool orderMatters);
// The text with every character a file name cannot hold replaced by a digit: \ 1, / 2, : 3, * 4,
// ? 5, < 6, > 7, | 8, " 9 and # 0.
QString MakeFileNameSafe(const QString& text);
// The object stored beside the first string equal to the name in a list that carries objects
// (IndexOf and Objects, as the wide string list offers them); null when there is none.
template <class TList>
auto FindObjectByName(const TList& list, const QString& name) -> decltype(list.Objects(0)) {
  const auto index = list.IndexOf(name);
  return index >= 0 ? list.Objects(index) : nullptr;
}
void AddStringsToList(const QStringList& texts, QStringList& list, bool clearFirst);
void AddStrings(const QStringList& texts, QStringList& list);
TStringArray ListToStringArray(const QStringList& list);
TStringArray OpenArrayToStringArray(std::initializer_list<QString> texts);
bool ListContains(const QStringList& strings, const QString& text, bool caseSensitive);

// ---------------------------------------------------------------------------------------------------
// Text shapers

QString TruncateText(const QString& text, int maxLength, bool ellipsis);
QString RepeatText(const QString& text, int count);
void DeleteLastCharsW(QString& text, int count);
QString PadRight(const QString& text, QChar c, int width);
QString PadLeft(const QString& text, QChar c, int width);
void PadToWidth(QString& text, int width, QChar c = QLatin1Char(' '));
QString NormalizeLineBreaks(const QString& text);
QString NormalizeLineBreaksW(const QString& text);
void TrimTrailingLineBreaks(QString& text);
bool IsEmptyText(const QString& text, bool ignoreBlanks);
bool IsDigitW(QChar c);
bool IsHexDigitW(QChar c);
// The index of the line holding the zero-based character offset, every line counted with CR LF.
int LineIndexAtOffset(const QStringList& lines, int offset);
int FirstCharCode(const QString& text);
QString MakeIndexedName(int index, const QString& name, const QString& suffix);
QString AddEllipsis(const QString& text);
QString RemoveEllipsis(const QString& text);
QString StripTags(const QString& text);
QString FormatCompletionItem(const QString& kind, const QString& name);
QString BuildLogBlock(const QString& dateCaption, const QString& operationCaption,
                      const QString& resultCaption, const QString& operationText, const QString& resultText,
                      bool withDate);
QString DateTimeToTextOrNA(const QDateTime& value);  // "N/A" for a null date-time
// Formats with the classic date-time pattern letters users keep in settings: y, m, d, h, n (minutes),
// s, z, am/pm, a/p, c, t, tt, ddddd, dddddd; "m" right after an hour means minutes; quoted text is
// copied.
QString FormatDateTimeText(const QString& format, const QDateTime& value);
QString FormatCommandLineOption(const QString& option, const QString& value);
QString ReplaceMacro(const QString& text, const QString& name, const QString& value);
QString ReplaceMacros(const QString& text, const QStringList& names, const QStringList& values);
QString ExpandTimestampMacro(const QString& macroName);
QString ExpandTimestampMacros(const QString& text);

struct TFileDialogFilterItem {
  QString Caption;
  QString Extension;  // without "*."
  TStringArray MoreExtensions;
};
TFileDialogFilterItem MakeFileFilterItem(const QString& caption, const QString& extension);
TFileDialogFilterItem MakeFileFilterItemEx(const QString& caption, const QString& extension,
                                           const TStringArray& moreExtensions);
QString FormatFileFilter(const TFileDialogFilterItem& item);
QString BuildFileFilter(const QList<TFileDialogFilterItem>& items);

// ---------------------------------------------------------------------------------------------------
// Files and streams. Text files hold the text's bytes as they are; 8-bit text is UTF-8 here.

// All bytes of the file, undecoded; raises EFileError naming the file when it cannot be read.
QByteArray LoadTextFile(const QString& fileName, bool skipUtf8Mark = false);
// Who may read a file that is written: whoever the umask lets, or the owner alone (0600), for
// files that can hold scrambled secrets (project and option files). An owner-only file never
// exists readable by others, not even while it is being written.
enum class TFileAccess { Shared, OwnerOnly };
// Replaces the file with what write puts into the device it is given: the bytes go to a temporary
// file beside it, which is renamed over the file only once every byte, the last flush included,
// is on disk. Any failure (write raising included) leaves an earlier file untouched and raises
// EFileError naming the file ("Cannot create file ..." or "Cannot write file ...").
void ReplaceFile(const QString& fileName, const std::function<void(QIODevice&)>& write,
                 TFileAccess access = TFileAccess::Shared);
// Replaces the file; a failure leaves any earlier file untouched and raises EFileError naming it.
void SaveTextFile(const QString& fileName, const QByteArray& bytes, TFileAccess access = TFileAccess::Shared);
void SaveTextFile(const QString& fileName, const QString& text,
                  TFileAccess access = TFileAccess::Shared);     // UTF-8
void WriteTextToStream(QIODevice* stream, const QString& text);  // UTF-8; nothing for null or empty
QString StreamToWideString(const QByteArray& bytes);             // UTF-16 code units in host order
QString DecodeUTF8Stream(const QByteArray& bytes);
// The text in a code page (65001 UTF-8, 1200/1201 UTF-16, 28591 Latin-1, 125x, ...); "?" stands for
// characters the code page lacks; empty when the code page is unknown.
QByteArray WideToCodePage(const QString& text, int codePage);

// ---------------------------------------------------------------------------------------------------
// Scrambling of stored secrets.
//
// This is OBFUSCATION, NOT PROTECTION: a fixed one-byte XOR followed by a uuencode-style Base64. Anyone
// with this source can reverse it. It exists because the project and settings files store secrets in
// this form; the format must stay exactly as it is so that existing files keep reading.

QByteArray XorBytes(const QByteArray& bytes, quint8 key);
// uuencode-style Base64: "`" for 0 and code 32 + v for 1..63, "~" padding. maxLength must be INT_MAX or
// a multiple of 3 (else the result is empty); only the first maxLength bytes are encoded.
QString EncodeBase64Text(const QByteArray& bytes, int maxLength = INT_MAX);
QByteArray DecodeBase64Text(const QString& text);
QString ScrambleText(const QString& text);    // UTF-8 bytes, XOR, EncodeBase64Text
QString UnscrambleText(const QString& text);  // DecodeBase64Text, XOR, UTF-8

// Shared by the two halves of the toolkit; not for callers.
namespace StringProcsDetail {
inline const QString kCRLF = QStringLiteral("\r\n");
inline bool IsBlankOrControl(QChar c) {
  return c.unicode() <= 32;
}
// Lines as a string list loads them: CR, LF and CR LF each end a line; a final break adds no line.
QStringList TextToLines(const QString& text);
// The index of the character that closes the quote opened at index open (doubled closing characters
// skipped); the text's length when the quote is not closed.
qsizetype ClosingQuoteIndex(const QString& text, qsizetype open, QChar close);
}  // namespace StringProcsDetail
