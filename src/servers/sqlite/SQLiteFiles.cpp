/*
 * Maps encodings between index and name, recognises a file's SQLite generation from one byte, and
 * creates SQLite 2 files. Both encoding lookups read the one list in SQLiteEncodingNames, so its
 * order defines the indexes. A file made by CreateSQLite2DatabaseFile is recognised by
 * DetectSQLiteProtocol as SQLite 2.
 */
#include "SQLiteFiles.h"

#include "uException.h"

#include <QFile>
#include <QFileInfo>

const QStringList& SQLiteEncodingNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList names = {QStringLiteral("UTF-8"), QStringLiteral("UTF-16"),
                                    QStringLiteral("UTF-16le"), QStringLiteral("UTF-16be")};
  return names;
}

QString SQLiteEncodingName(int index) {
  const QStringList& names = SQLiteEncodingNames();
  return index >= 0 && index < names.size() ? names.at(index) : names.first();
}

int EncodingIndexOf(const QString& name, int defaultIndex) {
  const QStringList& names = SQLiteEncodingNames();
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return defaultIndex;
}

QString DetectSQLiteProtocol(const QString& fileName) {
  // Answered before opening, so a path whose file is yet to be created gives a protocol rather
  // than an error.
  if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return sSQLite3Protocol;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  // Byte 14 is "3" in "SQLite format 3" and "o" in the SQLite 2 marker.
  if (file.size() <= 14 || !file.seek(14)) return sSQLite3Protocol;
  char byte = 0;
  if (file.read(&byte, 1) != 1)
    throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  // Offset 14 in the SQLite 2 marker is the "o" of "contains".
  return byte == 'o' ? sSQLite28Protocol : sSQLite3Protocol;
}

void CreateSQLite2DatabaseFile(const QString& fileName) {
  if (QFileInfo::exists(fileName)) throw Exception(QStringLiteral("The file already exists"));
  QFile file(fileName);
  // NewOnly: a file that appears meanwhile is never written over.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    // Tells a file that appeared after the first check from other failures, such as a missing
    // folder.
    if (QFileInfo::exists(fileName)) throw Exception(QStringLiteral("The file already exists"));
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  }
  // The array holds 48 bytes with its terminating zero; subtracting one writes the 47 characters.
  const qint64 size = qint64(sizeof(kSQLite2FileMarker)) - 1;
  if (file.write(kSQLite2FileMarker, size) != size || !file.flush())
    throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}
