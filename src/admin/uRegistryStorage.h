#pragma once
// Storage trees kept in the registry: TRegistryStorer writes a tree (TStorageItem with its pairs)
// under a key of the current user, one key per node; TRegistryRestorer reads such a key back into
// a tree. They are the registry's counterparts of the XML storer and restorer, so any object that
// stores itself into a tree (IStoreRestore) can live in the registry as well: the profile store
// ("\Storage"), recent settings, wizard settings.
//
// Layout of a node's key (kept from older releases, so that their files read back):
//   child node           sub-key named by the node's name with every "\" written "$BACKSLASH$"
//   name/value pair      string value, name and text as they are
//   node's own text      sub-key "#content" holding the string value "#content_value"; such a
//                        node has no children
// Names are kept whole, whatever their length: an older layout cut key names to 254 characters,
// which merged two long names into one key and let the stale-key pruning drop the key it had
// just written.
//
// Storing into an existing key leaves exactly the tree behind: values and sub-keys the tree no
// longer has are deleted (names compare exactly, as the settings file does). A settings file that
// cannot be written raises ERegistryException naming the file; nothing is reported as stored.
// Reading turns string values into pairs, 32-bit integers into their decimal text and binary
// values into upper-case hexadecimal digits; values of other types are skipped. A key whose only
// sub-key is "#content" (in any letter case) is read as the node's own text. The settings file
// lists sub-keys by name: they are read in name order with a run of digits compared as a number,
// so numbered children ("item_999", "item_1000") come back in the order they were written.
//
// Threads: the thread that owns the settings (the main thread). Secrets: whatever the tree holds
// (the profile store's scrambled passwords); the settings file is owner-only.
//
//   StoreToRegistry(&recents, settingsPath + "\\Recents\\Wizard", false);
//   RestoreFromRegistry(&recents, settingsPath + "\\Recents\\Wizard");

#include "uRegistry.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QString>

#include <memory>

// The registry name of a node: every "\" becomes "$BACKSLASH$"; nothing is cut.
QString EscapeStorageKeyName(const QString& name);

class TRegistryStorer : public TObject, public IStorer {
  VG_CLASS(TRegistryStorer, TObject)
 public:
  // With clear, the key is deleted with all it holds when the tree is stored (not before: a store
  // that never comes leaves the key as it was); the key is created when missing.
  TRegistryStorer(const QString& key, bool clear);
  ~TRegistryStorer() override;

  // Writes the tree under the key (the root's own name is not used) and flushes the file.
  void Store(TStorageItem* root) override;

 private:
  void StoreNode(TStorageItem* node, bool isRoot);

  QString FKey;
  std::unique_ptr<TRegistry> FRegistry;
  bool FClear = false;
};

class TRegistryRestorer : public TObject, public IRestorer {
  VG_CLASS(TRegistryRestorer, TObject)
 public:
  explicit TRegistryRestorer(const QString& key);
  ~TRegistryRestorer() override;

  // Fills the node from the key; a key that does not exist leaves the node as it was.
  void Restore(TStorageItem* target) override;

 private:
  QString FKey;
};

// Saves the object into a root node named after the key's last component and stores the node.
void StoreToRegistry(IStoreRestore* storable, const QString& key, bool clear);
// Restores a tree from the key and lets the object load itself from it; a missing key gives the
// object an empty node.
void RestoreFromRegistry(IStoreRestore* storable, const QString& key);
