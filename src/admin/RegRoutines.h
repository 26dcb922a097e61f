#pragma once
// Moving settings between machines: export files that hold chosen keys of the registry (the
// program's settings store) and the import that merges such a file back.
//
// An export file is a registry file of its own in the store's ini format (uRegistry.h): each
// exported key sits under the name of its root key ("HKEY_CURRENT_USER\Software\..."), every
// value keeps its type, and a header key marks the file as a settings export. Nothing in the file
// is ever run or evaluated: an import only copies typed values.
//
// Contract:
// - ExportRegistryKey copies a key's values (and, when recursive, its sub-keys) into the export
//   file; a key that does not exist writes nothing. The export file is written owner-only, and
//   secrets keep the scrambled form the store holds them in.
// - ImportSettingsFile merges only what the program knows: keys of the settings' own parts
//   (application, editor and appearance options, window placements, recent lists, profiles) and,
//   for an option group the running settings already store, only the values the program itself
//   writes there with their type. Everything else is skipped and reported. The settings are saved
//   before the merge (so the known values exist in the store) and loaded after it.
// - A file that is missing, cannot be parsed or carries no export header raises ERegistryException
//   naming it; nothing is merged then.
//
// Threads: the main thread. Secrets: passwords stay scrambled as stored.
//
//   TRegistry file(TRegRootKey::CurrentUser, "/tmp/settings.reg");
//   ExportRegistryKey(&file, TRegRootKey::CurrentUser, settingsPath + "\\Options\\Editor", true);
//   file.Flush();
//   TSettingsImportReport report = ImportSettingsFile("/tmp/settings.reg", AppSettings);

#include "uRegistry.h"

#include <QString>
#include <QStringList>

class TCommonAppSettings;

// The header key of an export file and its format value.
inline const QString kSettingsExportHeaderKey = QStringLiteral("SettingsExport");
inline const QString kSettingsExportFormatValue = QStringLiteral("Format");
inline const QString kSettingsExportFormat = QStringLiteral("REGEDIT4");

// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT".
QString GetRootKeyName(TRegRootKey root);
// The root key of a name given by GetRootKeyName; False for any other name.
bool GetRootKeyByName(const QString& name, TRegRootKey& root);

// Copies the key (an absolute key path of the root) into the export file: its values, then, with
// recursive, its sub-keys the same way. Writes the header first when the file has none.
void ExportRegistryKey(TRegistry* target, TRegRootKey root, const QString& key, bool recursive);

struct TSettingsImportReport {
  // The values merged, as "key\value".
  QStringList Merged;
  // What was left out, each with the reason.
  QStringList Skipped;
};

// Merges the export file into the settings' store and reloads the settings (see above). Without
// withProfiles the database profiles of the file are left out (reported): a running program holds
// its profiles in memory and writes them back at exit, which would undo their import.
TSettingsImportReport ImportSettingsFile(const QString& fileName, TCommonAppSettings* settings,
                                         bool withProfiles = true);
