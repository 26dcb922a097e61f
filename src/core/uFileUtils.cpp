/*
 * Builds and takes apart paths, creates temporary files and folders, lists folders, and reads and
 * writes whole files. Text loading runs through one path: an encoding becomes a code page, the
 * file is opened, and ReadStreamText decodes it. Failures surface in different ways: loading text
 * and creating temporary items throw, queries answer with -1, false or an empty value, and log
 * writing stays silent.
 */
#include "uFileUtils.h"

#include "StringProcs.h"
#include "WideCharStream.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uWideStringBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

// Paths are split and joined at this character only; a backslash gets special treatment just at
// the front of a name and in ToFileNamePart.
const QChar kDelimiter = u'/';

// Applied by ListFolderEntries but not by FindFiles, so a mask can still return these folders. The
// comparison is case-sensitive.
bool IsFolderFiltered(const QString& name) {
  return name == u"." || name == u".." || name == u"CVS" || name == u".svn";
}

// Being noreturn lets CreateTempFolder end with this call instead of a return value.
[[noreturn]] void RaiseLastError(const QString& what) {
  throw EFileError(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(strerror(errno))));
}

}  // namespace

bool IsAbsolutePath(const QString& name) {
  return name.startsWith(kDelimiter);
}

QString StripLeadingBackslash(const QString& name) {
  if (!name.isEmpty() && name.front() == u'\\') return name.mid(1);
  return name;
}

QString AddTrailingBackslash(const QString& path) {
  if (path.isEmpty() || path.endsWith(kDelimiter)) return path;
  return path + kDelimiter;
}

// An absolute name wins over the base. CombinePath("/a", "\b") gives "/a/b".
QString CombinePath(const QString& base, const QString& name) {
  if (IsAbsolutePath(name) || base.isEmpty()) return name;
  return AddTrailingBackslash(base) + StripLeadingBackslash(name);
}

QString CombinePaths(const QStringList& parts) {
  QString result;
  // An absolute part discards everything gathered before it: "a", "/b", "c" gives "/b/c".
  for (const QString& part : parts) result = CombinePath(result, part);
  return result;
}

// Unlike CombinePath, this joins the name without looking at it, and the extension must bring its
// own dot.
QString BuildFileName(const QString& folder, const QString& name, const QString& extension) {
  return AddTrailingBackslash(folder) + name + extension;
}

QString GetFileExtension(const QString& fileName, bool keepDot) {
  // Only the last path component is searched, so the dot in "/a.b/c" is not taken for an
  // extension.
  const QString fileOnly = QFileInfo(fileName).fileName();
  const qsizetype dot = fileOnly.lastIndexOf(u'.');
  if (dot < 0) return QString();
  QString ext = fileOnly.mid(dot);
  if (!keepDot) ext.remove(u'.');
  return ext;
}

QString AddFileNameSuffix(const QString& fileName, const QString& suffix) {
  const QString ext = GetFileExtension(fileName, true);
  // The extension is kept with its dot so that the lengths add up: "/a/x.txt" with "_1" gives
  // "/a/x_1.txt". A name without an extension gets the suffix at its end.
  return fileName.left(fileName.size() - ext.size()) + suffix + ext;
}

// Shortens the folder and never the file name. With maxLength 20, "/home/user/docs/file.txt"
// leaves 20 - 8 - 1 = 11 characters for the folder, which gives "/home/us.../file.txt".
QString ShortenFileName(const QString& fileName, int maxLength) {
  const qsizetype slash = fileName.lastIndexOf(kDelimiter);
  if (slash < 0) return fileName;
  const QString folder = fileName.left(slash);
  const QString file = fileName.mid(slash + 1);
  const qsizetype room = maxLength - file.size() - 1;
  if (folder.size() <= room) return fileName;
  const QString ellipsis = QStringLiteral("...");
  // The lower bound of 0 matters because left() with a negative count returns the whole text. A
  // long file name can still make the result exceed maxLength.
  const QString cut = room > ellipsis.size() ? folder.left(room - ellipsis.size()) + ellipsis
                                             : ellipsis.left(std::max<qsizetype>(room, 0));
  return cut + kDelimiter + file;
}

void ShortenFileNames(QStringList& list) {
  for (QString& entry : list) entry = ShortenFileName(entry, 64);
}

QString ToFileNamePart(const QString& text) {
  QString result = text;
  // The marker becomes a backslash first, and the loop then drops it with the other forbidden
  // characters: "a$BACKSLASH$b.c" gives "ab_c".
  result.replace(QStringLiteral("$BACKSLASH$"), QStringLiteral("\\"), Qt::CaseInsensitive);
  QString out;
  out.reserve(result.size());
  for (QChar c : result) {
    if (c == u'.' || c == u' ')
      out += u'_';
    else if (QStringView(u"/\\:*?\"<>|").contains(c))
      continue;
    else
      out += c;
  }
  return out;
}

// The number is always present and starts at 0: "x0.txt", then "x1.txt" once the first exists. The
// file is not created here, so repeated calls return the same name until the caller creates it.
QString MakeUniqueFileName(const QString& folder, const QString& baseName, const QString& extension) {
  if (!QDir(folder).exists()) return baseName + QStringLiteral("0") + extension;
  for (int n = 0;; ++n) {
    const QString candidate = baseName + QString::number(n) + extension;
    if (!QFileInfo::exists(CombinePath(folder, candidate))) return candidate;
  }
}

QString GetTempFolder() {
  return AddTrailingBackslash(QDir::tempPath());
}

QString CreateTempFileWithExt(const QString& extension) {
  QString templ = GetTempFolder() + QStringLiteral("db2pcpXXXXXX");
  // The extension comes without its dot here, unlike in MakeUniqueFileName.
  if (!extension.isEmpty()) templ += u'.' + extension;
  QTemporaryFile file(templ);
  // The file must outlive this local object, so the caller has to delete it.
  file.setAutoRemove(false);
  if (!file.open())
    RaiseLastError(QStringLiteral("Cannot create a temporary file in %1").arg(GetTempFolder()));
  return file.fileName();
}

QString CreateTempFileName() {
  return CreateTempFileWithExt(QStringLiteral("tmp"));
}

QString RandomDigits8() {
  // The upper bound is exclusive, and short numbers are padded: 42 gives "00000042".
  return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(99999999), 8, 10, QLatin1Char('0'));
}

QString CreateTempFolder() {
  // mkdir of a fresh random name fails when the name exists, so the folder is always ours.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = GetTempFolder() + RandomDigits8();
    if (QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      return path;
  }
  RaiseLastError(QStringLiteral("Cannot create a temporary folder in %1").arg(GetTempFolder()));
}

bool DeleteFolderTree(const QString& folder) {
  return QDir(folder).removeRecursively();
}

// Appends to the list without clearing it. Hidden entries are included.
void ListFolderEntries(const QString& folder, QStringList& list, int kinds) {
  QDir::Filters filters = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  if (kinds & fekFiles) filters |= QDir::Files;
  if (kinds & fekFolders) filters |= QDir::Dirs;
  const QStringList entries = QDir(folder).entryList(filters, QDir::Name);
  for (const QString& name : entries)
    if (!IsFolderFiltered(name)) list << name;
}

void FindFiles(QStringList& list, const QString& mask, bool withPath) {
  const QFileInfo info(mask);
  // Wildcards work only in the last component. For a bare mask the folder is ".", so withPath
  // yields "./name".
  const QString folder = info.path();
  const QStringList entries = QDir(folder).entryList(
      {info.fileName()}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : entries) list << (withPath ? CombinePath(folder, name) : name);
}

// An empty file gives 0, while a missing file or a folder gives -1.
qint64 GetFileSize64(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) return -1;
  return info.size();
}

QDateTime GetFileDateTime(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.exists() ? info.lastModified() : QDateTime();
}

bool IsPdfFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.read(4) == "%PDF";
}

void SaveStreamToFile(QIODevice* stream, const QString& fileName) {
  VG_ASSERT(stream != nullptr, "uFileUtils: stream is not assigned");
  // Rewinding saves the whole content whatever the current position, so the stream must be
  // seekable. It is left at its end.
  if (!stream->seek(0)) throw EReadError(QStringLiteral("Stream read error"));
  const QByteArray data = stream->readAll();
  SaveTextFile(fileName, data);
}

void AppendTextToLogFile(const QString& fileName, const QString& text, int maxKB) {
  if (fileName.trimmed().isEmpty()) return;
  try {
    QFile file(fileName);
    const QByteArray bytes = text.toUtf8();
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    // Once the limit is reached the old log is dropped whole, not trimmed. With maxKB 1, 1000 old
    // and 23 new bytes still append, but 24 new bytes make 1024 and start the file afresh. Zero or
    // less means no limit.
    if (maxKB > 0 && (file.size() + bytes.size()) / 1024 >= maxKB)
      mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file.open(mode)) return;
    file.write(bytes);
  } catch (...) {
  }
}

QString ReadStreamText(QIODevice* stream, int codePage) {
  constexpr qsizetype kBufferChars = 1048576;
  TGpWideCharStream chars(stream, kBufferChars, codePage);
  TWideStringBuilder text;
  for (; !chars.Eof(); chars.Next()) text.AppendChar(chars.Current());
  return text.GetText();
}

QString ReadStreamTextEnc(QIODevice* stream, TVGTextFileEncoding encoding) {
  return ReadStreamText(stream, EncodingCodePageEx(encoding));
}

QString LoadWideTextFile(const QString& fileName, int codePage) {
  // Surrounding quotes are removed before opening, and the error message shows the stripped name.
  QFile file(StripDoubleQuotes(fileName));
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(file.fileName(), file.errorString()));
  return ReadStreamText(&file, codePage);
}

QString LoadWideTextFileEnc(const QString& fileName, TVGTextFileEncoding encoding) {
  return LoadWideTextFile(fileName, EncodingCodePageEx(encoding));
}

int EncodingCodePageEx(TVGTextFileEncoding encoding) {
  const int codePage = EncodingToCodePage(encoding);
  // Code page 0 stands for the thread's ANSI code page and is replaced by its actual number before
  // decoding or checking.
  return codePage == 0 ? ThreadAnsiCodePage() : codePage;
}

bool CanEncodeAs(const QString& text, TVGTextFileEncoding encoding) {
  // The Unicode encodings can hold any character, so only the others need the check by code page.
  if (encoding == teUTF8 || encoding == teUTF16 || encoding == teUTF32) return true;
  return CanEncodeText(text, EncodingCodePageEx(encoding));
}

bool IsDirectoryEntry(const QFileInfo& entry) {
  // isDir follows symbolic links, so a link to a folder counts as a folder.
  return entry.isDir();
}
