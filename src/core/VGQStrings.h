#pragma once
// The fast string routines under the framework's names: search, replace, case mapping,
// wildcards and tokens. Positions are 1-based; 0 means not found.
//
// The routines once worked on 8-bit text with a case table pairing the ASCII letters and the
// Windows-1251 Cyrillic letters. On QString, routines that ignore case use Unicode case folding,
// which pairs those same letters and those of every other script.

#include <QString>

#include "uCharSet.h"

#include <limits>

// Stands for "anywhere" in FindLastOccurrence and ReplaceLastOccurrence.
inline constexpr int MaxPosition = std::numeric_limits<int>::max();

// The sum of the character codes (0 for an empty text).
qint64 CharCodeSum(const QString& text);
bool StringsEqual(const QString& a, const QString& b);
// Equality with case ignored.
bool TextsEqual(const QString& a, const QString& b);
// True when part stands at position in text, case ignored; an empty part always matches, a
// position beyond the text never does.
bool MatchesTextAt(const QString& part, const QString& text, int position);

int FindCharFrom(const QString& text, QChar character, int start);
// First occurrence at or after start, case ignored.
int FindTextFrom(const QString& find, const QString& text, int start);
// Start of the last exact occurrence that ends before the position "before" (MaxPosition:
// anywhere); 0 when before is 1 or less.
int FindLastOccurrence(const QString& find, const QString& text, int before);

// True when the whole text matches the mask: anyChar matches exactly one character, anyText
// any run of characters including none. MatchWildcard ignores case, MatchWildcardCase does not.
bool MatchWildcard(const QString& text, const QString& mask, QChar anyChar = u'?', QChar anyText = u'*');
bool MatchWildcardCase(const QString& text, const QString& mask, QChar anyChar = u'?', QChar anyText = u'*');

// The replacing and deleting routines return the position of the changed occurrence (0: none).
int ReplaceFirstOccurrence(QString& text, const QString& find, const QString& replacement);
int ReplaceFirstText(QString& text, const QString& find, const QString& replacement, int start);
// The last occurrence ending before the position, case ignored.
int ReplaceLastOccurrence(QString& text, const QString& find, const QString& replacement, int before);
// Every exact occurrence replaced, left to right without overlap; an empty find changes nothing.
QString ReplaceAllOccurrences(const QString& text, const QString& find, const QString& replacement);
// The same with case ignored.
QString ReplaceAllText(const QString& text, const QString& find, const QString& replacement);
// Returns the number of characters replaced.
int ReplaceChar(QString& text, QChar oldChar, QChar newChar);
// The first occurrence at or after start removed, case ignored.
int DeleteFirstOccurrence(QString& text, const QString& part, int start);

// Remove count characters from the start (end); a text not longer than count becomes empty and a
// negative count removes from the other end.
void DeleteFirstChars(QString& text, int count);
void DeleteLastChars(QString& text, int count);
QString LeftChars(const QString& text, int count);

// Skips the delimiters at the start of the text, takes the following run of non-delimiters as the
// token and leaves what follows it in the text. Without a token both become empty.
void FetchToken(QString& text, const QString& delimiters, QString& token);

// Trimmed of characters up to code 32, each inner run of them replaced by one blank.
QString CompressBlanks(const QString& text);
void CompressBlanksInPlace(QString& text);
// Removes characters up to code 32 at both ends.
void TrimInPlace(QString& text);
void KeepCharsInSet(QString& text, const TCharSet& characters);

QString LowerCaseText(const QString& text);
// Lower case with the first character upper case.
QString CapitalizeText(const QString& text);
// Returns the new first character (a null character for an empty text).
QChar CapitalizeInPlace(QString& text);
// Lower case, then upper case for every non-delimiter that starts the text or follows a delimiter.
QString ProperCase(const QString& text, const QString& delimiters);
QString ProperCaseBySet(const QString& text, const TCharSet& delimiters);

// Standard Base64 with "=" padding of the text's UTF-8 bytes.
QString EncodeBase64(const QString& text);
