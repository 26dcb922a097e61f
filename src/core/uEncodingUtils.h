#pragma once
// Code pages of text files and the conversions between them and QString.
//
// Code pages keep their Windows numbers, because settings and callers store them. The Unicode
// ones (UTF-8, UTF-16, UTF-32) convert through QStringConverter; the legacy 8-bit and DBCS code
// pages (Windows-125x, OEM 437/850/..., Mac Roman, ...) through glibc's iconv.
//
// The pseudo code pages 0, 1 and 2 stand for the "system" ANSI, OEM and Macintosh code pages.
// There is no system code page on this platform: ANSI means UTF-8 unless a legacy code page was
// chosen with SetAnsiCodePage; OEM defaults to 437 and Macintosh to Mac Roman (10000).

#include "uCoreTypes.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

constexpr int CP_ACP = 0;
constexpr int CP_OEMCP = 1;
constexpr int CP_MACCP = 2;
constexpr int CP_THREAD_ACP = 3;
constexpr int CP_UTF16LE = 1200;
constexpr int CP_UTF16BE = 1201;
constexpr int CP_UTF32LE = 12000;
constexpr int CP_UTF32BE = 12001;
constexpr int CP_UTF8 = 65001;

// The code page of an encoding: teAnsi 0, teUTF8 65001, teUTF16 1200, teUTF32 12000, teOEM 1,
// teMAC 2; any other value gives 0.
int EncodingToCodePage(TVGTextFileEncoding encoding);

// Adds "ANSI", "UTF8", "UTF16", "UTF32", "OEM", "Mac" in the order of TVGTextFileEncoding.
void FillEncodingNames(QStringList* strings);

// The legacy Windows ANSI code page that texts of the locale's language traditionally used
// (1252 for western languages, 1251 for Cyrillic, 1250 for central European, ...); 0 for
// locales that have none (Unicode-only languages).
int AnsiCodePageOfLocale(const QLocale& locale);

// The ANSI code page in force: UTF-8 (65001) unless a legacy code page was chosen.
int ThreadAnsiCodePage();

// The code pages the pseudo code pages stand for. 0 restores the default.
void SetAnsiCodePage(int codePage);
void SetOemCodePage(int codePage);
int OemCodePage();
int MacCodePage();

// A real code page for the pseudo ones (0 and 3: ANSI, 1: OEM, 2: Macintosh); others unchanged.
int ResolveCodePage(int codePage);

// True for the UTF-8, UTF-16 and UTF-32 code pages (after resolving the pseudo ones).
bool IsUnicodeCodePage(int codePage);

// True when the code page can be converted to and from on this system.
bool IsCodePageSupported(int codePage);

// True when the text can be stored in the code page without loss: no character had to be
// replaced by the default character. Decomposed characters are composed first, so "e" followed
// by a combining acute accent counts as "é".
bool CanEncodeText(const QString& text, int codePage);

// The text in the code page. Characters the code page lacks become '?' (then usedDefault is set);
// decomposed characters are composed first. No byte-order mark. Empty for an unknown code page.
QByteArray EncodeWithCodePage(const QString& text, int codePage, bool* usedDefault = nullptr);

// The bytes decoded from the code page; bytes that are not valid in it become U+FFFD.
// A byte-order mark at the start is kept as U+FEFF. Empty for an unknown code page.
QString DecodeWithCodePage(const QByteArray& bytes, int codePage);

// The text of bytes that hold UTF-8; bytes that are no valid UTF-8 are taken one character per
// byte instead (Latin-1), so no byte is lost to a replacement character.
QString DecodeUTF8OrLatin1(const QByteArray& bytes);

// The 8-bit code page files of older versions were written in: the legacy code page chosen with
// SetAnsiCodePage, else the one the user's language traditionally used, else Windows-1252.
int LegacyCodePage();

// The text of a file that is UTF-8 now but was 8-bit text when older versions wrote it: the
// bytes as UTF-8 when they are valid UTF-8, else in the code page the file names for itself
// (fileCodePage, when it is an 8-bit code page this system converts), else in LegacyCodePage.
// Every reader that falls back from UTF-8 decodes through here, so an old file's letters
// survive the reading and the rewrite that follows it.
QString DecodeUTF8OrLegacy(const QByteArray& bytes, int fileCodePage = 0);

// Decodes the longest prefix of data that holds whole characters and appends it to out;
// returns the number of bytes used. With atEnd, a trailing incomplete sequence is decoded too
// (as U+FFFD), so every byte is used. Returns -1 for an unknown code page. Chunked readers use
// it to cut a byte stream at character boundaries.
qsizetype DecodeCodePageChunk(const char* data, qsizetype size, int codePage, bool atEnd, QString& out);

// The code page a byte-order mark at the start of data announces (65001, 1200, 1201, 12000,
// 12001), with the mark's length; 0 when data starts with no mark.
int DetectByteOrderMark(const QByteArray& data, int* markLength = nullptr);

// The byte-order mark of a code page (empty for code pages that have none).
QByteArray ByteOrderMarkOf(int codePage);
