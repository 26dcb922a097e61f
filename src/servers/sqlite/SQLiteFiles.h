#pragma once
// The database files of the SQLite module: the text encodings a new SQLite 3 database can be given,
// telling an SQLite 2 file from an SQLite 3 file by its header, and writing an empty SQLite 2 file.
//
// Encodings are named by index where a caller chooses one (0 "UTF-8", 1 "UTF-16", 2 "UTF-16le",
// 3 "UTF-16be") and by name where the driver takes one. The driver protocols are "sqlite-3" and
// "sqlite-2.8". Nothing here holds state; every routine may run on any thread.

#include <QString>
#include <QStringList>

inline const QString sSQLite3Protocol = QStringLiteral("sqlite-3");
inline const QString sSQLite28Protocol = QStringLiteral("sqlite-2.8");

// The header of an empty SQLite 2 database: 47 characters, no terminating zero, nothing after it.
inline constexpr char kSQLite2FileMarker[] = "** This file contains an SQLite 2.1 database **";

// The encoding names in index order.
const QStringList& SQLiteEncodingNames();
// The encoding name of an index; "UTF-8" for an index outside the table.
QString SQLiteEncodingName(int index);
// The index of the name in the encoding table, compared ignoring case; the default when absent.
int EncodingIndexOf(const QString& name, int defaultIndex);

// The driver protocol a database file asks for: "sqlite-2.8" when its fifteenth byte is "o" (the
// SQLite 2 marker has it there), otherwise "sqlite-3" (also for a missing, empty or short file).
// A file that exists but cannot be read raises EFileError naming it.
QString DetectSQLiteProtocol(const QString& fileName);

// Writes the SQLite 2 marker into a new file. An existing file raises Exception "The file already
// exists" and is not touched; an error while creating or writing raises EFileError naming the
// file (a file that was created stays on disk).
void CreateSQLite2DatabaseFile(const QString& fileName);
