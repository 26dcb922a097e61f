#pragma once
// Paths, temporary files and folders, folder listing, file sizes and dates, log files.
//
// Paths use the platform's separator "/". A leading backslash of a relative name is still taken
// as "relative to the base" so names stored by older configurations combine as before. Drive
// letters and UNC shares do not exist here.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "uCoreTypes.h"

class QIODevice;
class QFileInfo;

// True when a folder listing entry is a folder.
bool IsDirectoryEntry(const QFileInfo& entry);

QString CombinePath(const QString& base, const QString& name);
QString CombinePaths(const QStringList& parts);
bool IsAbsolutePath(const QString& name);
QString StripLeadingBackslash(const QString& name);
// Appends the path delimiter unless the path is empty or already ends with one.
QString AddTrailingBackslash(const QString& path);
QString BuildFileName(const QString& folder, const QString& name, const QString& extension);
QString GetFileExtension(const QString& fileName, bool keepDot);
QString AddFileNameSuffix(const QString& fileName, const QString& suffix);
QString ShortenFileName(const QString& fileName, int maxLength);
void ShortenFileNames(QStringList& list);
// A text made fit to stand in a file name: "." and blanks become "_", the characters that are not
// allowed in file names on any platform are removed.
QString ToFileNamePart(const QString& text);
QString MakeUniqueFileName(const QString& folder, const QString& baseName, const QString& extension);

// The system temporary folder with a trailing delimiter.
QString GetTempFolder();
// A new, empty, uniquely named file, created by the routine that names it.
QString CreateTempFileName();
// A new, empty, uniquely named file with the extension, created by the routine that names it.
QString CreateTempFileWithExt(const QString& extension);
QString RandomDigits8();
// A new folder inside the temporary folder, created (private to the user) by this routine.
QString CreateTempFolder();
bool DeleteFolderTree(const QString& folder);

enum TFolderEntryKind { fekFiles = 1, fekFolders = 2 };
// Adds the names of the folder's entries; ".", "..", "CVS" and ".svn" are never listed.
void ListFolderEntries(const QString& folder, QStringList& list, int kinds);
void FindFiles(QStringList& list, const QString& mask, bool withPath);

qint64 GetFileSize64(const QString& fileName);
QDateTime GetFileDateTime(const QString& fileName);
bool IsPdfFile(const QString& fileName);
// The whole stream, from its start, as a new file that replaces an existing one only once it is
// whole on disk; EFileError naming the file on failure, an earlier file then left as it was.
void SaveStreamToFile(QIODevice* stream, const QString& fileName);

// Text in an encoding. A byte-order mark at the start decides the encoding and is skipped.
QString ReadStreamText(QIODevice* stream, int codePage);
QString ReadStreamTextEnc(QIODevice* stream, TVGTextFileEncoding encoding);
// The file name may be given in double quotes. Raises EFileError naming the file.
QString LoadWideTextFile(const QString& fileName, int codePage);
QString LoadWideTextFileEnc(const QString& fileName, TVGTextFileEncoding encoding);
// The code page of an encoding; ANSI and unknown values give the thread's ANSI code page.
int EncodingCodePageEx(TVGTextFileEncoding encoding);
bool CanEncodeAs(const QString& text, TVGTextFileEncoding encoding);

// Appends a line of text to a log file; with a maximum above 0 (KB) the file restarts when it
// would reach the maximum. Never raises.
void AppendTextToLogFile(const QString& fileName, const QString& text, int maxKB);
