#pragma once
// Small registry helpers: escaped key names, single values and recent lists (keys under the
// current user).

#include <QString>
#include <QStringList>

// Every backslash of the name becomes "$BACKSLASH$"; the result is cut to 254 characters.
QString EscapeRegistryKeyName(const QString& name);
QString UnescapeRegistryKeyName(const QString& name);

void DeleteRegistryKey(const QString& key);
bool OpenRegistryKeyOnly(const QString& key);
void WriteRegistryString(const QString& key, const QString& valueName, const QString& value, bool skipEmpty);
void WriteRegistryInteger(const QString& key, const QString& valueName, int value);
// The default when the key or value is missing or unreadable; never raises.
int ReadRegistryInteger(const QString& key, const QString& valueName, int defaultValue);
// The data of every string value of the key.
void LoadRegistryStrings(QStringList& strings, const QString& key);
// Moves the new entry to the front (MoveToFront: an entry already listed moves, compared with
// cs), keeps at most 10 non-blank entries and writes them as the values "a", "b", ... of the key.
// Entries compare without regard to case, as string lists do; lists of file names pass
// Qt::CaseSensitive, since two spellings name two files here.
void SaveRecentStrings(QStringList* strings, const QString& newEntry, const QString& key,
                       Qt::CaseSensitivity cs = Qt::CaseInsensitive);
