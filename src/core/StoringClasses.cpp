/*
 * Saves the published properties of an object to the registry and loads them back, walking nested
 * objects and lists recursively. GetPropertyKind sorts each property into a type kind,
 * TPublishedObject gives one way to read and write QObjects and gadgets, and IStoringList does the
 * same for lists. TRegistryStorage drives the walk: simple values become registry values, while
 * sets, nested objects and list items become subkeys. The walk shares one FRegistry and its
 * current key, so a step that enters a subkey must return to the key it came from. The settings
 * classes at the end run a storage on themselves.
 */
#include "StoringClasses.h"

#include "VGObjectListStoring.h"
#include "uItems.h"
#include "uUnicode.h"

#include <QScopeGuard>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Published properties

namespace {

bool HasFlag(QMetaType type, QMetaType::TypeFlag flag) {
  return (type.flags() & flag) != 0;
}

// Enumerations and flags of any underlying size, through their bytes: Qt's conversions of
// enumeration variants depend on how the type was registered, the bytes do not.
template <typename T>
qint64 BytesAs(const void* data) {
  // Copying the bytes avoids reading the enumeration through a pointer of another type, which the
  // language does not allow. T must be no wider than the stored value.
  T value;
  std::memcpy(&value, data, sizeof(T));
  return value;
}

template <typename T>
QVariant VariantOfBytes(QMetaType type, qint64 ordinal) {
  // QVariant copies as many bytes as the type has from this address, so T must have the width of
  // type; EnumVariant picks it by sizeOf.
  const T value = static_cast<T>(ordinal);
  return QVariant(type, &value);
}

// The bytes are read as signed, so a one-byte enumerator of 200 gives -56. EnumVariant cuts -56
// back to the same byte, so the round trip still yields 200.
qint64 EnumOrdinal(const QVariant& value) {
  switch (value.metaType().sizeOf()) {
    case 1:
      return BytesAs<qint8>(value.constData());
    case 2:
      return BytesAs<qint16>(value.constData());
    case 8:
      return BytesAs<qint64>(value.constData());
    default:
      return BytesAs<qint32>(value.constData());
  }
}

// The counterpart of EnumOrdinal: both must pair the same sizes with the same integer types, or a
// stored ordinal would come back as another enumerator.
QVariant EnumVariant(QMetaType type, qint64 ordinal) {
  switch (type.sizeOf()) {
    case 1:
      return VariantOfBytes<qint8>(type, ordinal);
    case 2:
      return VariantOfBytes<qint16>(type, ordinal);
    case 8:
      return VariantOfBytes<qint64>(type, ordinal);
    default:
      return VariantOfBytes<qint32>(type, ordinal);
  }
}

// An integer of the property's own type, cut to its width as a typed assignment would.
QVariant IntegerVariant(QMetaType type, qint64 v) {
  // For example, 70000 for a ushort property becomes 70000 - 65536 = 4464. The variant gets the
  // exact property type, so the later write needs no conversion by Qt.
  switch (type.id()) {
    case QMetaType::UInt:
      return QVariant::fromValue(static_cast<uint>(v));
    case QMetaType::Short:
      return QVariant::fromValue(static_cast<short>(v));
    case QMetaType::UShort:
      return QVariant::fromValue(static_cast<ushort>(v));
    case QMetaType::SChar:
      return QVariant::fromValue(static_cast<signed char>(v));
    case QMetaType::UChar:
      return QVariant::fromValue(static_cast<uchar>(v));
    case QMetaType::Long:
      return QVariant::fromValue(static_cast<long>(v));
    case QMetaType::ULong:
      return QVariant::fromValue(static_cast<ulong>(v));
    case QMetaType::LongLong:
      return QVariant::fromValue(static_cast<qlonglong>(v));
    case QMetaType::ULongLong:
      return QVariant::fromValue(static_cast<qulonglong>(v));
    default:
      return QVariant::fromValue(static_cast<int>(v));
  }
}

// The code of a character as a number, whichever of the three character types holds it.
// WideCharVariant makes the same distinction on the way back.
qint64 WideCharCode(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Char16:
      return value.value<char16_t>();
    case QMetaType::Char32:
      return value.value<char32_t>();
    default:
      return value.value<QChar>().unicode();
  }
}

QVariant WideCharVariant(QMetaType type, qint64 code) {
  switch (type.id()) {
    case QMetaType::Char16:
      return QVariant::fromValue(static_cast<char16_t>(code));
    case QMetaType::Char32:
      return QVariant::fromValue(static_cast<char32_t>(code));
    default:
      return QVariant::fromValue(QChar(static_cast<char16_t>(code)));
  }
}

// The elements of a set type: its single-bit flags, lowest bit first, with the bit number as
// the element's ordinal.
struct TSetElement {
  // The name under which SaveSet and LoadSet keep this element, so renaming a flag in the source
  // orphans its stored value.
  QString Name;
  // A bit number, not the flag's value: the flag 8 has the ordinal 3.
  int Ordinal;
};

std::vector<TSetElement> SetElements(const QMetaEnum& setType) {
  std::vector<TSetElement> elements;
  for (int i = 0; i < setType.keyCount(); ++i) {
    // Unsigned, so that a flag on bit 31 is handled like the others instead of as a negative
    // number.
    const quint32 value = static_cast<quint32>(setType.value(i));
    // Clearing the lowest set bit leaves zero only for single-bit values: 4 & 3 is 0 and is kept,
    // 6 & 5 is 4 and is skipped.
    if (value == 0 || (value & (value - 1)) != 0) continue;  // none, or a combination of flags
    elements.push_back({QString::fromLatin1(setType.key(i)), std::countr_zero(value)});
  }
  // Stable, so two names for the same bit stay in their order of declaration.
  std::stable_sort(elements.begin(), elements.end(),
                   [](const TSetElement& a, const TSetElement& b) { return a.Ordinal < b.Ordinal; });
  return elements;
}

}  // namespace

TTypeKind GetPropertyKind(const QMetaProperty& property) {
  // Must come before the enumeration test, because Qt answers true to isEnumType for flag types as
  // well.
  if (property.isFlagType()) return tkSet;
  if (property.isEnumType()) return tkEnumeration;
  const QMetaType type = property.metaType();
  switch (type.id()) {
    case QMetaType::Bool:
      // Booleans share the kind of enumerations; SaveValue and LoadValue tell them apart with
      // IsBooleanProperty.
      return tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return tkInteger;
    case QMetaType::Long:
    case QMetaType::ULong:
      // The width of long depends on the platform: 8 bytes on 64-bit Linux, 4 on Windows. The kind
      // decides between the 32-bit and 64-bit registry calls.
      return type.sizeOf() == 8 ? tkInt64 : tkInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return tkInt64;
    case QMetaType::Char:
      return tkChar;
    case QMetaType::QChar:
    case QMetaType::Char16:
    case QMetaType::Char32:
      return tkWChar;
    case QMetaType::Float:
    case QMetaType::Double:
      return tkFloat;
    case QMetaType::QByteArray:
      return tkLString;
    case QMetaType::QString:
      return tkWString;
    case QMetaType::QStringList:
      // A string list counts as a class but is stored as one comma text value, so code that
      // handles tkClass must check for it before treating the property as a nested object.
      return tkClass;
    case QMetaType::QVariant:
      return tkVariant;
    default:
      break;
  }
  // Reached by enumerations that the property system does not describe as such, but whose meta
  // type still carries the flag.
  if (HasFlag(type, QMetaType::IsEnumeration)) return tkEnumeration;
  if (HasFlag(type, QMetaType::PointerToQObject) || HasFlag(type, QMetaType::PointerToGadget) ||
      HasFlag(type, QMetaType::IsPointer))
    return tkClass;
  if (HasFlag(type, QMetaType::IsGadget)) return tkRecord;
  return tkUnknown;
}

bool IsBooleanProperty(const QMetaProperty& property) {
  return !property.isEnumType() && property.metaType().id() == QMetaType::Bool;
}

TPublishedObject::TPublishedObject(QObject* object) : FObject(object), FInstance(object) {
  if (object) FValue = QVariant::fromValue(object);
}

// A null gadget also drops its class, so such an object has no properties to walk.
TPublishedObject::TPublishedObject(const QMetaObject* gadgetClass, void* gadget)
    : FMetaObject(gadget ? gadgetClass : nullptr), FInstance(gadget) {}

// Accepts pointers only: an invalid variant, a null pointer or a value of another type gives an
// empty object, which the save and load walks skip.
TPublishedObject TPublishedObject::FromValue(const QVariant& value) {
  if (!value.isValid()) return {};
  const QMetaType type = value.metaType();
  if (HasFlag(type, QMetaType::PointerToQObject)) return TPublishedObject(value.value<QObject*>());
  if (!HasFlag(type, QMetaType::PointerToGadget) && !HasFlag(type, QMetaType::IsPointer)) return {};
  // The variant stores the pointer itself, so constData is the address of a pointer and has to be
  // dereferenced once.
  void* pointer = *static_cast<void* const*>(value.constData());
  if (!pointer) return {};
  TPublishedObject result;
  result.FInstance = pointer;
  result.FValue = value;
  // A plain pointer gets no meta-object and therefore shows no properties, but FInstance and
  // FValue still let a list handler recognize it.
  if (HasFlag(type, QMetaType::PointerToGadget)) result.FMetaObject = type.metaObject();
  return result;
}

const QMetaObject* TPublishedObject::GetMetaObject() const {
  // A QObject is asked for its class on each call, so properties of a derived class appear once
  // the object is fully constructed.
  return FObject ? FObject->metaObject() : FMetaObject;
}

QList<QMetaProperty> TPublishedObject::GetProperties() const {
  QList<QMetaProperty> properties;
  const QMetaObject* meta = GetMetaObject();
  if (!meta) return properties;
  // Skips the properties QObject itself declares, such as objectName, so they are not stored.
  // Gadgets have no such base and start at 0.
  const int first = FObject ? QObject::staticMetaObject.propertyCount() : 0;
  for (int i = first; i < meta->propertyCount(); ++i) properties << meta->property(i);
  return properties;
}

QVariant TPublishedObject::Read(const QMetaProperty& property) const {
  if (FObject) return property.read(FObject);
  return FMetaObject ? property.readOnGadget(FInstance) : QVariant();
}

bool TPublishedObject::Write(const QMetaProperty& property, const QVariant& value) const {
  if (FObject) return property.write(FObject, value);
  return FMetaObject && property.writeOnGadget(FInstance, value);
}

// ---------------------------------------------------------------------------------------------------
// Lists stored item by item

namespace {

// A collection of the item framework: a TVGCollection that is also a QObject; its items are
// stored through their QObject side.
class TCollectionStoringList : public IStoringList {
 public:
  explicit TCollectionStoringList(TVGCollection* collection) : FCollection(collection) {}
  int GetCount() override { return FCollection->GetCount(); }
  TPublishedObject GetItem(int index) override { return Published(FCollection->GetItem(index)); }
  TPublishedObject InsertNew(int index) override {
    // The new item is taken to be the last one and is then moved to its place. With three items
    // and index 1, it arrives at 3 and moves from 3 to 1; for index 3 no move is needed.
    TVGItem* item = FCollection->AddNew();
    const int last = FCollection->GetCount() - 1;
    if (index < last) FCollection->GetItemList()->GetItems()->Move(last, index);
    return Published(item);
  }
  void Clear() override { FCollection->Clear(); }
  void BeginUpdate() override { FCollection->BeginUpdate(); }
  void EndUpdate() override { FCollection->EndUpdate(); }

 private:
  // An item that is not a QObject gives an empty object. It still takes its place in the list, but
  // nothing of it is stored or loaded.
  static TPublishedObject Published(TVGItem* item) { return TPublishedObject(dynamic_cast<QObject*>(item)); }
  TVGCollection* FCollection;
};

// Framework object lists are known from the start.
std::vector<TStoringListHandler>& ListHandlers() {
  // Created on first use, so handlers can be registered from static initializers in any order.
  static std::vector<TStoringListHandler> handlers{&GetVGObjectStoringList};
  return handlers;
}

}  // namespace

void RegisterStoringListHandler(TStoringListHandler handler) {
  // A handler must not register another one while GetStoringList is asking it, since growing the
  // vector would invalidate that loop.
  ListHandlers().push_back(std::move(handler));
}

std::unique_ptr<IStoringList> GetStoringList(const TPublishedObject& object) {
  if (object.IsNull()) return nullptr;
  // Collections are recognized before any handler is asked; after that the handlers are tried in
  // order of registration and the first list returned wins. The caller owns the list.
  if (auto* collection = dynamic_cast<TVGCollection*>(object.GetQObject()))
    return std::make_unique<TCollectionStoringList>(collection);
  for (const TStoringListHandler& handler : ListHandlers())
    if (std::unique_ptr<IStoringList> list = handler(object)) return list;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TRegistryStorage

namespace {

QString AbsoluteKey(const QString& key) {
  // One\Two becomes \One\Two, and a key that already starts with a backslash stays as it is.
  return key.startsWith(u'\\') ? key : u'\\' + key;
}

// Reopens the key that was current when it was made, also when the walk below it failed.
class TKeyReturn {
 public:
  // Has to be created before the subkey is opened, because it remembers the path that is current
  // at this moment.
  explicit TKeyReturn(TRegistry* registry) : FRegistry(registry), FPath(registry->CurrentPath()) {}
  ~TKeyReturn() { FRegistry->OpenKey(FPath, false); }
  TKeyReturn(const TKeyReturn&) = delete;
  TKeyReturn& operator=(const TKeyReturn&) = delete;

 private:
  TRegistry* FRegistry;
  QString FPath;
};

}  // namespace

TRegistryStorage::TRegistryStorage() : FStoredKinds(DefaultStoredKinds()) {}

TRegistryStorage::~TRegistryStorage() = default;

TTypeKinds TRegistryStorage::DefaultStoredKinds() {
  TTypeKinds kinds = 0;
  // Variants, records and unknown types are not in the set, so SaveProperty and LoadProperty pass
  // over them by default.
  for (TTypeKind kind : {tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkWChar,
                         tkLString, tkWString, tkInt64})
    kinds |= TypeKindBit(kind);
  return kinds;
}

void TRegistryStorage::Save() {
  if (FObject.IsNull()) return;
  FRegistry = std::make_unique<TRegistry>(FRootKey);
  // The registry exists only during one Save or Load. The guard releases it also when an exception
  // leaves the walk.
  auto release = qScopeGuard([this] { FRegistry.reset(); });
  if (FRegistry->OpenKey(AbsoluteKey(FKeyPath), true)) {
    SaveObject(FObject);
    FRegistry->CloseKey();
  }
  FRegistry->Flush();
}

void TRegistryStorage::Load() {
  if (FObject.IsNull()) return;
  FRegistry = std::make_unique<TRegistry>(FRootKey);
  auto release = qScopeGuard([this] { FRegistry.reset(); });
  const QString key = AbsoluteKey(FKeyPath);
  // Without a stored key the object is left untouched: its properties keep their values and its
  // lists are not cleared.
  if (!FRegistry->KeyExists(key) || !FRegistry->OpenKey(key, false)) return;
  LoadObject(FObject);
  FRegistry->CloseKey();
}

void TRegistryStorage::SaveObject(const TPublishedObject& object) {
  if (object.IsNull() || !FRegistry) return;
  for (const QMetaProperty& property : object.GetProperties()) SaveProperty(object, property);
  if (std::unique_ptr<IStoringList> list = GetStoringList(object)) {
    const int count = list->GetCount();
    // The position of the item is the name of its subkey, which LoadObject turns back into an
    // index.
    for (int i = 0; i < count; ++i) SaveNested(QString::number(i), list->GetItem(i));
  }
}

void TRegistryStorage::LoadObject(const TPublishedObject& object) {
  if (object.IsNull() || !FRegistry) return;
  for (const QMetaProperty& property : object.GetProperties()) LoadProperty(object, property);
  std::unique_ptr<IStoringList> list = GetStoringList(object);
  if (!list) return;
  list->BeginUpdate();
  // Keeps BeginUpdate and EndUpdate paired when loading an item throws. Declared after the list,
  // the guard runs before the list is destroyed.
  auto endUpdate = qScopeGuard([&list] { list->EndUpdate(); });
  list->Clear();
  // The registry may list "10" before "2": inserting each item at its own number (or at the
  // end when the number is out of reach) rebuilds the saved order whatever the listing order.
  for (const QString& name : FRegistry->GetKeyNames()) {
    bool ok = false;
    int index = name.toInt(&ok, 10);
    const int count = list->GetCount();
    // With the names 0, 1, 10, 2, item 10 finds a count of 2 and is appended; item 2 then goes in
    // at 2 and pushes it to 3. Names that are not numbers, or are negative, are appended too.
    if (!ok || index < 0 || index > count) index = count;
    const TPublishedObject item = list->InsertNew(index);
    if (!item.IsNull()) LoadNested(name, item);
  }
}

void TRegistryStorage::SaveNested(const QString& name, const TPublishedObject& object) {
  TKeyReturn keyReturn(FRegistry.get());
  // A list's subkey is written afresh, so items that are gone leave no subkeys behind.
  if (GetStoringList(object) && FRegistry->KeyExists(name)) FRegistry->DeleteKey(name);
  // The key is created even for a null object and then stays empty, so a null list item still
  // holds its number.
  if (FRegistry->OpenKey(name, true)) SaveObject(object);
}

void TRegistryStorage::LoadNested(const QString& name, const TPublishedObject& object) {
  TKeyReturn keyReturn(FRegistry.get());
  if (FRegistry->OpenKey(name, false)) LoadObject(object);
}

void TRegistryStorage::SaveProperty(const TPublishedObject& object, const QMetaProperty& property) {
  const TTypeKind kind = GetPropertyKind(property);
  // The kind and readability are checked before the value is read, so a getter of an excluded kind
  // is not called.
  if (!TypeKindIn(kind, FStoredKinds) || !property.isReadable()) return;
  try {
    SaveValue(object, property, kind);
  } catch (const std::exception&) {
    // The property is simply not written; the walk goes on.
  }
}

void TRegistryStorage::LoadProperty(const TPublishedObject& object, const QMetaProperty& property) {
  const TTypeKind kind = GetPropertyKind(property);
  // Writability is not tested here, because an object property without a setter can still be
  // loaded in place.
  if (!TypeKindIn(kind, FStoredKinds)) return;
  try {
    LoadValue(object, property, kind);
  } catch (const std::exception&) {
    // A value of the wrong type, a read-only property, a failed conversion: the property keeps
    // its value.
  }
}

void TRegistryStorage::SaveValue(const TPublishedObject& object, const QMetaProperty& property,
                                 TTypeKind kind) {
  const QVariant value = object.Read(property);
  if (!value.isValid()) return;
  const QString name = QString::fromLatin1(property.name());
  switch (kind) {
    case tkEnumeration:
      if (IsBooleanProperty(property))
        FRegistry->WriteBool(name, value.toBool());
      else
        FRegistry->WriteInteger(name, static_cast<qint32>(EnumOrdinal(value)));
      break;
    case tkFloat:
      FRegistry->WriteFloat(name, value.toDouble());
      break;
    case tkString:
    case tkLString:
    case tkWString: {
      QString text = value.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                                    : value.toString();
      // The handler runs before the text is written; LoadValue calls its counterpart after reading
      // and before the property is set.
      if (FOnWriteString) FOnWriteString(object, name, text);
      FRegistry->WriteString(name, text);
      break;
    }
    case tkSet:
      SaveSet(name, static_cast<int>(EnumOrdinal(value)), property.enumerator());
      break;
    case tkClass:
      if (value.metaType().id() == QMetaType::QStringList)
        FRegistry->WriteString(name, GetCommaText(value.toStringList()));
      else
        SaveNested(name, TPublishedObject::FromValue(value));
      break;
    case tkChar:
      // Through uchar, so a character with the byte 0xE9 is stored as 233 and not as a negative
      // number where char is signed.
      FRegistry->WriteInteger(name, static_cast<uchar>(value.value<char>()));
      break;
    case tkWChar:
      FRegistry->WriteInteger(name, static_cast<qint32>(WideCharCode(value)));
      break;
    case tkInt64:
      FRegistry->WriteInt64(name, value.toLongLong());
      break;
    default:  // the integer types
      // An unsigned value above the signed range is stored with the same 32 bits: 4000000000
      // becomes -294967296, and IntegerVariant turns it back into 4000000000 for a uint property.
      FRegistry->WriteInteger(name, static_cast<qint32>(value.toLongLong()));
      break;
  }
}

void TRegistryStorage::LoadValue(const TPublishedObject& object, const QMetaProperty& property,
                                 TTypeKind kind) {
  const QString name = QString::fromLatin1(property.name());
  const QMetaType type = property.metaType();
  if (kind == tkSet) {
    // LoadSet answers 0 for a missing key, which would clear the property; this check keeps its
    // current value instead.
    if (FRegistry->KeyExists(name))
      object.Write(property, EnumVariant(type, LoadSet(name, property.enumerator())));
    return;
  }
  if (kind == tkClass && type.id() != QMetaType::QStringList) {
    // The object is loaded in place; the property itself is never reassigned.
    LoadNested(name, TPublishedObject::FromValue(object.Read(property)));
    return;
  }
  // Placed after the sets and nested objects, which live in subkeys and have no value of this
  // name.
  if (!FRegistry->ValueExists(name)) return;  // a missing value leaves the property unchanged
  switch (kind) {
    case tkEnumeration:
      if (IsBooleanProperty(property))
        object.Write(property, FRegistry->ReadInteger(name) != 0);
      else
        object.Write(property, EnumVariant(type, FRegistry->ReadInteger(name)));
      break;
    case tkFloat: {
      const double value = FRegistry->ReadFloat(name);
      object.Write(property,
                   type.id() == QMetaType::Float ? QVariant(static_cast<float>(value)) : QVariant(value));
      break;
    }
    case tkString:
    case tkLString:
    case tkWString: {
      QString text = FRegistry->ReadString(name);
      if (FOnReadString) FOnReadString(object, name, text);
      // Byte arrays are stored as UTF-8 text, matching fromUtf8 in SaveValue.
      object.Write(property, type.id() == QMetaType::QByteArray ? QVariant(text.toUtf8()) : QVariant(text));
      break;
    }
    case tkClass:  // a string list
      object.Write(property, ParseCommaText(FRegistry->ReadString(name)));
      break;
    case tkChar:
      object.Write(property, QVariant::fromValue(static_cast<char>(FRegistry->ReadInteger(name))));
      break;
    case tkWChar:
      object.Write(property, WideCharVariant(type, static_cast<quint32>(FRegistry->ReadInteger(name))));
      break;
    case tkInt64:
      object.Write(property, IntegerVariant(type, FRegistry->ReadInt64(name)));
      break;
    default:  // the integer types
      object.Write(property, IntegerVariant(type, FRegistry->ReadInteger(name)));
      break;
  }
}

void TRegistryStorage::SaveSet(const QString& name, int value, const QMetaEnum& setType) {
  TKeyReturn keyReturn(FRegistry.get());
  if (!FRegistry->OpenKey(name, true)) return;
  const quint32 bits = static_cast<quint32>(value);
  // Elements that are not in the set are written as false, replacing an earlier true. With bits 5,
  // the elements 0, 1 and 2 are written as true, false, true.
  for (const TSetElement& element : SetElements(setType))
    FRegistry->WriteBool(element.Name, element.Ordinal <= 31 && (bits >> element.Ordinal & 1u) != 0);
}

int TRegistryStorage::LoadSet(const QString& name, const QMetaEnum& setType) {
  quint32 bits = 0;
  TKeyReturn keyReturn(FRegistry.get());
  if (!FRegistry->OpenKey(name, false)) return 0;
  for (const TSetElement& element : SetElements(setType)) {
    if (element.Ordinal > 31 || !FRegistry->ValueExists(element.Name)) continue;
    try {
      // Starting from zero, true for the ordinals 0 and 2 gives 1 | 4 = 5. Bits without a named
      // element are not restored.
      if (FRegistry->ReadBool(element.Name)) bits |= 1u << element.Ordinal;
    } catch (const ERegistryException&) {
      // An element whose value is not a Boolean counts as absent.
    }
  }
  return static_cast<int>(bits);
}

// ---------------------------------------------------------------------------------------------------
// Settings bases

TStoringPersistent::TStoringPersistent(QObject* parent) : TPersistent(parent) {}

TStoringPersistent::~TStoringPersistent() = default;

namespace {

// Runs a whole load or save and answers whether it finished; nothing escapes.
template <typename F>
bool Finishes(F action) {
  try {
    action();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TRegStoringPersistent::TRegStoringPersistent(QObject* parent) : TStoringPersistent(parent) {
  // Only the base part of the object exists here. A Load or Save has to wait until the derived
  // constructors are done, since metaObject() answers for the base class until then.
  FStorage.SetObject(this);
}

TRegStoringPersistent::~TRegStoringPersistent() = default;

bool TRegStoringPersistent::Load() {
  // True means that the load ended without an exception; it does not tell whether any values were
  // found.
  FLoaded = Finishes([this] { FStorage.Load(); });
  return FLoaded;
}

bool TRegStoringPersistent::Save() {
  return Finishes([this] { FStorage.Save(); });
}

TUniStoringPersistent::TUniStoringPersistent(QObject* parent) : TPersistent(parent) {
  FStorage.SetObject(this);
}

TUniStoringPersistent::~TUniStoringPersistent() = default;

bool TUniStoringPersistent::Load() {
  // Holds the result of the latest load, so a failed reload sets it back to false.
  FLoaded = Finishes([this] { FStorage.Load(); });
  return FLoaded;
}

bool TUniStoringPersistent::Save() {
  FStorage.Save();
  return true;
}
