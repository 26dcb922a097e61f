#include "uRegistryStorage.h"

#include "uRegistryUtils.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const QString kContentKey = QStringLiteral("#content");
const QString kContentValue = QStringLiteral("#content_value");
const QString kBackslashEscape = QStringLiteral("$BACKSLASH$");

QString AbsoluteKey(const QString& key) {
  return key.startsWith(u'\\') ? key : u'\\' + key;
}

QString LastKeyComponent(const QString& key) {
  const QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
  return parts.isEmpty() ? QString() : parts.last();
}

// Reopens the key that was current when it was made, also when the work below it failed.
class TCurrentKeyGuard {
 public:
  explicit TCurrentKeyGuard(TRegistry* registry) : FRegistry(registry), FPath(registry->CurrentPath()) {}
  ~TCurrentKeyGuard() { FRegistry->OpenKey(FPath, false); }
  TCurrentKeyGuard(const TCurrentKeyGuard&) = delete;
  TCurrentKeyGuard& operator=(const TCurrentKeyGuard&) = delete;

 private:
  TRegistry* FRegistry;
  QString FPath;
};

// Deletes the current key's sub-keys whose node names are not kept.
void DeleteOtherKeys(TRegistry* registry, const QSet<QString>& keptNodeNames) {
  for (const QString& name : registry->GetKeyNames())
    if (!keptNodeNames.contains(UnescapeRegistryKeyName(name))) registry->DeleteKey(name);
}

void ReadKey(TRegistry* registry, const QString& keyName, TStorageItem* node) {
  node->SetName(UnescapeRegistryKeyName(keyName));
  TPropertySuite* pairs = node->GetProperties();
  for (const QString& name : registry->GetValueNames()) {
    switch (registry->GetDataType(name)) {
      case TRegDataType::rdString:
        pairs->Add(name, registry->ReadString(name));
        break;
      case TRegDataType::rdInteger:
        pairs->Add(name, QString::number(static_cast<quint32>(registry->ReadInteger(name))));
        break;
      case TRegDataType::rdBinary:
        pairs->Add(name, QString::fromLatin1(registry->ReadBinaryData(name).toHex().toUpper()));
        break;
      default:
        break;
    }
  }
  const QStringList keys = registry->GetKeyNames();
  if (keys.size() == 1 && keys.first().compare(kContentKey, Qt::CaseInsensitive) == 0) {
    TCurrentKeyGuard back(registry);
    if (registry->OpenKey(keys.first(), false)) node->SetValue(registry->ReadString(kContentValue));
    return;
  }
  for (const QString& key : keys) {
    TCurrentKeyGuard back(registry);
    if (registry->OpenKey(key, false)) ReadKey(registry, key, node->AddChild(QString()));
  }
}

}  // namespace

QString EscapeStorageKeyName(const QString& name) {
  QString result = name;
  return result.replace(u'\\', kBackslashEscape);
}

// ---------------------------------------------------------------------------------------------------
// TRegistryStorer

TRegistryStorer::TRegistryStorer(const QString& key, bool clear)
    : FKey(AbsoluteKey(key)), FRegistry(std::make_unique<TRegistry>()) {
  if (clear && FRegistry->KeyExists(FKey)) FRegistry->DeleteKey(FKey);
  FRegistry->OpenKey(FKey, true);
}

TRegistryStorer::~TRegistryStorer() = default;

void TRegistryStorer::Store(TStorageItem* root) {
  if (!root) return;
  FRegistry->OpenKey(FKey, true);
  StoreNode(root, true);
  FRegistry->Flush();
}

void TRegistryStorer::StoreNode(TStorageItem* node, bool isRoot) {
  TCurrentKeyGuard back(FRegistry.get());
  if (!isRoot) FRegistry->OpenKey(EscapeStorageKeyName(node->GetName()), true);

  const TPropertySuite* pairs = node->GetProperties();
  QSet<QString> pairNames;
  for (int i = 0; i < pairs->GetCount(); ++i) {
    const TStorageItemProperty* pair = pairs->GetProperty(i);
    FRegistry->WriteString(pair->GetName(), pair->GetValue());
    pairNames.insert(pair->GetName());
  }
  for (const QString& name : FRegistry->GetValueNames())
    if (!pairNames.contains(name)) FRegistry->DeleteValue(name);

  if (node->HasValue()) {
    // Children a node had before it took a text would otherwise hide the text when read back.
    DeleteOtherKeys(FRegistry.get(), {UnescapeRegistryKeyName(kContentKey)});
    TCurrentKeyGuard contentBack(FRegistry.get());
    FRegistry->OpenKey(kContentKey, true);
    FRegistry->WriteString(kContentValue, node->GetValue());
    return;
  }
  QSet<QString> childNames;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    TStorageItem* child = node->GetChild(i);
    StoreNode(child, false);
    childNames.insert(child->GetName());
  }
  DeleteOtherKeys(FRegistry.get(), childNames);
}

// ---------------------------------------------------------------------------------------------------
// TRegistryRestorer

TRegistryRestorer::TRegistryRestorer(const QString& key) : FKey(AbsoluteKey(key)) {}

TRegistryRestorer::~TRegistryRestorer() = default;

void TRegistryRestorer::Restore(TStorageItem* target) {
  if (!target) return;
  TRegistry registry;
  if (!registry.OpenKey(FKey, false)) return;
  TStorageItem tree;
  ReadKey(&registry, LastKeyComponent(FKey), &tree);
  target->Assign(&tree);
}

// ---------------------------------------------------------------------------------------------------
// Routines

void StoreToRegistry(IStoreRestore* storable, const QString& key, bool clear) {
  TRegistryStorer storer(key, clear);
  TStorageItem root(LastKeyComponent(key));
  storable->Store(&root);
  storer.Store(&root);
}

void RestoreFromRegistry(IStoreRestore* storable, const QString& key) {
  TRegistryRestorer restorer(key);
  TStorageItem root(LastKeyComponent(key));
  restorer.Restore(&root);
  storable->Restore(&root);
}
