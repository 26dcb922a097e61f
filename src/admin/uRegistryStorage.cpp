#include "uRegistryStorage.h"

#include "uRegistryUtils.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <vector>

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

// Deletes the current key's sub-keys that are not kept. They are compared as stored: a node name
// that holds the backslash escape literally reads back changed, and would look like a stranger.
void DeleteOtherKeys(TRegistry* registry, const QSet<QString>& keptKeyNames) {
  for (const QString& name : registry->GetKeyNames())
    if (!keptKeyNames.contains(name)) registry->DeleteKey(name);
}

bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// A key name as its text before the first run of digits, that run as a number, and the rest.
struct TNumberedName {
  explicit TNumberedName(const QString& name) : Name(name) {
    while (PrefixEnd < name.size() && !IsAsciiDigit(name[PrefixEnd])) ++PrefixEnd;
    DigitsEnd = PrefixEnd;
    while (DigitsEnd < name.size() && IsAsciiDigit(name[DigitsEnd])) ++DigitsEnd;
    DigitsStart = PrefixEnd;
    while (DigitsStart + 1 < DigitsEnd && name[DigitsStart] == u'0') ++DigitsStart;
  }
  QStringView Prefix() const { return QStringView(Name).left(PrefixEnd); }
  QStringView Digits() const { return QStringView(Name).mid(DigitsStart, DigitsEnd - DigitsStart); }
  bool operator<(const TNumberedName& other) const {
    if (const int c = Prefix().compare(other.Prefix()); c != 0) return c < 0;
    if (Digits().size() != other.Digits().size()) return Digits().size() < other.Digits().size();
    if (const int c = Digits().compare(other.Digits()); c != 0) return c < 0;
    return Name < other.Name;
  }
  QString Name;
  qsizetype PrefixEnd = 0;
  qsizetype DigitsStart = 0;
  qsizetype DigitsEnd = 0;
};

// The settings file lists keys by name, not in the order they were written: numbered children
// ("item_999", "item_1000") come back in their numbers' order, the rest by name as before.
QStringList InWrittenOrder(const QStringList& names) {
  std::vector<TNumberedName> keyed;
  keyed.reserve(names.size());
  for (const QString& name : names) keyed.emplace_back(name);
  std::sort(keyed.begin(), keyed.end());
  QStringList ordered;
  ordered.reserve(names.size());
  for (const TNumberedName& key : keyed) ordered << key.Name;
  return ordered;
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
  const QStringList keys = InWrittenOrder(registry->GetKeyNames());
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

// Nothing is changed before Store: the settings write whatever was changed when they go, also when
// the tree to store could not be made.
TRegistryStorer::TRegistryStorer(const QString& key, bool clear)
    : FKey(AbsoluteKey(key)), FRegistry(std::make_unique<TRegistry>()), FClear(clear) {}

TRegistryStorer::~TRegistryStorer() = default;

void TRegistryStorer::Store(TStorageItem* root) {
  if (!root) return;
  if (FClear && FRegistry->KeyExists(FKey)) FRegistry->DeleteKey(FKey);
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
    DeleteOtherKeys(FRegistry.get(), {kContentKey});
    TCurrentKeyGuard contentBack(FRegistry.get());
    FRegistry->OpenKey(kContentKey, true);
    FRegistry->WriteString(kContentValue, node->GetValue());
    return;
  }
  QSet<QString> childNames;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    TStorageItem* child = node->GetChild(i);
    StoreNode(child, false);
    childNames.insert(EscapeStorageKeyName(child->GetName()));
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
  TStorageItem root(LastKeyComponent(key));
  storable->Store(&root);
  TRegistryStorer(key, clear).Store(&root);
}

void RestoreFromRegistry(IStoreRestore* storable, const QString& key) {
  TRegistryRestorer restorer(key);
  TStorageItem root(LastKeyComponent(key));
  restorer.Restore(&root);
  storable->Restore(&root);
}
