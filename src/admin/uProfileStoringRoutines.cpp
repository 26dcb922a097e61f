/*
 * Turns the profile store, together with the servers its databases belong to, into one storage
 * tree and back, and moves that tree to and from a registry key. Saving walks the manager's
 * servers and their databases and asks the store for each database's profile. Loading rebuilds the
 * store's profiles from the tree and uses the manager only to give servers their colour back. The
 * tree's layout lives in the tree functions; the key functions wrap them with a registry storer or
 * restorer.
 */
#include "uProfileStoringRoutines.h"

#include "DBACoreStorage.h"
#include "MetaDatabase.h"
#include "MetaServer.h"
#include "ServerManager.h"
#include "uException.h"
#include "uProfileSettings.h"
#include "uRegistryStorage.h"
#include "uStorer.h"

namespace {

QString LastKeyComponent(const QString& key) {
  return key.section(u'\\', -1);
}

}  // namespace

// Profiles are reached through the databases of the manager's servers, so a profile whose database
// is under none of them is not written.
void SaveStorageTree(TMetaStorage* storage, TServerManager* manager, TStorageItem* root) {
  VG_ASSERT(storage && manager && root, "uProfileStoringRoutines: no store, server manager or tree");
  storage->GetServerRecents()->SaveToStorage(root->AddChild(QStringLiteral("server_recents")));
  TStorageItem* servers = root->AddChild(QStringLiteral("servers"));
  for (int s = 0; s < manager->GetServerCount(); ++s) {
    TMetaServer* server = manager->GetServer(s);
    const QString name = server->GetObjectName();
    TStorageItem* serverItem = servers->AddChild(StorageChildName(QStringLiteral("server"), s + 1, name));
    TPropertySuite* values = serverItem->GetProperties();
    // A server has no alias of its own here: its name stands for it.
    values->Add(QStringLiteral("alias"), name);
    values->Add(QStringLiteral("name"), name);
    // Written as a signed number and turned back through quint32 on loading: 0xFFFFFFFF is stored
    // as -1 and read back as 0xFFFFFFFF.
    values->AddInt(QStringLiteral("server_font_color"), qint32(GetServerFontColor(server).Value()));
    TStorageItem* profiles = serverItem->AddChild(QStringLiteral("profiles"));
    TMetaObjectList* databases = server->GetDatabases();
    for (int d = 0; d < databases->GetCount(); ++d) {
      auto* database = static_cast<TMetaDatabase*>(databases->GetItem(d));
      TStorageItem* item =
          profiles->AddChild(StorageChildName(QStringLiteral("profile"), d + 1, database->GetAlias()));
      // A database without a profile still leaves its empty item, which loading skips.
      if (TDBAProfile* profile = storage->FindProfileByDatabase(database)) profile->SaveToStorage(item);
    }
  }
  storage->GetRecentProfiles()->SaveTo(root->AddChild(QStringLiteral("LastUsedProfiles")));
}

void LoadStorageTree(TMetaStorage* storage, TServerManager* manager, const TStorageItem* root) {
  VG_ASSERT(storage && manager && root, "uProfileStoringRoutines: no store, server manager or tree");
  if (const TStorageItem* recents = root->FindChild(QStringLiteral("server_recents")))
    storage->GetServerRecents()->LoadFromStorage(recents);
  // Both lists are emptied even when the tree has no nodes for them, whereas missing server
  // recents leave the current ones alone.
  storage->GetRecentProfiles()->GetList().Clear();
  storage->GetProfiles()->Clear();
  if (const TStorageItem* servers = root->FindChild(QStringLiteral("servers")))
    for (int s = 0; s < servers->GetChildCount(); ++s) {
      const TStorageItem* serverItem = servers->GetChild(s);
      if (const TStorageItem* profiles = serverItem->FindChild(QStringLiteral("profiles")))
        for (int p = 0; p < profiles->GetChildCount(); ++p) {
          const TStorageItem* item = profiles->GetChild(p);
          // An empty item stands for a database no profile owned.
          if (item->IsEmpty() && item->GetProperties()->GetCount() == 0) continue;
          storage->AddProfile()->LoadFromStorage(item);
        }
      const TPropertySuite* values = serverItem->GetProperties();
      // The server is looked up by the stored value, not by the numbered key name. When the
      // manager lacks it, only the colour is dropped: its profiles are already loaded.
      if (TMetaServer* server = manager->FindServer(values->GetValue(QStringLiteral("name"))))
        SetServerFontColor(server, TColor::FromValue(quint32(values->GetInt64(
                                       QStringLiteral("server_font_color"), qint32(clNone.Value())))));
    }
  if (const TStorageItem* recent = root->FindChild(QStringLiteral("LastUsedProfiles")))
    storage->GetRecentProfiles()->LoadFrom(recent);
}

void SaveProfileStorage(TMetaStorage* storage, TServerManager* manager, const QString& key) {
  TStorageItem root(LastKeyComponent(key));
  // The tree is complete before the registry is touched, so a failure while building it leaves the
  // key as it was.
  SaveStorageTree(storage, manager, &root);
  TRegistryStorer(key, false).Store(&root);
}

void LoadProfileStorage(TMetaStorage* storage, TServerManager* manager, const QString& key) {
  TStorageItem root(LastKeyComponent(key));
  TRegistryRestorer(key).Restore(&root);
  LoadStorageTree(storage, manager, &root);
}
