#pragma once
// The profile store in the registry: the whole store (servers, their profiles, the server recents
// and the recently used profiles) as one storage tree under the settings path + "\Storage", written
// by the registry storer (uRegistryStorage.h) so the key mirrors the store exactly.
//
// Layout under the key (NNN: the 1-based index with at least three digits):
//   "server_recents"\"recent_NNN"         "object_name", "root_object_name", "object_key"
//   "servers"\"server_NNN_<server name>"  "alias", "name", "server_font_color"
//       "profiles"\"profile_NNN_<alias>"  the profile item (TDBAProfile::SaveToStorage)
//   "LastUsedProfiles"                    "Item_0", "Item_1" ... the aliases
//
// Contract: loading replaces the profiles of the store; a profile whose alias another one already
// has is renamed (TMetaStorage::GetRenamedProfiles) and never stops the load. Saving raises
// ERegistryException naming a settings file that cannot be written; nothing is reported saved then.
//
// Threads: the main thread. Secrets: the tree holds the scrambled passwords of the connection
// options; the settings file is owner-only.
//
//   LoadProfileStorage(GetProfileStorage(), GetServerManager(), settingsPath + "\\Storage");
//   ...
//   SaveProfileStorage(GetProfileStorage(), GetServerManager(), settingsPath + "\\Storage");

#include <QString>

class TMetaStorage;
class TServerManager;
class TStorageItem;

void SaveStorageTree(TMetaStorage* storage, TServerManager* manager, TStorageItem* root);
void LoadStorageTree(TMetaStorage* storage, TServerManager* manager, const TStorageItem* root);

void SaveProfileStorage(TMetaStorage* storage, TServerManager* manager, const QString& key);
// A key that does not exist loads an empty tree (no profiles).
void LoadProfileStorage(TMetaStorage* storage, TServerManager* manager, const QString& key);
