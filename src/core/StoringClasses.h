#pragma once
// Settings objects stored in the registry without per-class code. A storage walker reads the
// published properties of an object (its Q_PROPERTY declarations, in declaration order,
// ancestors first), writes each property of a stored kind as a registry value named after the
// property, descends into nested objects, collections and object lists as subkeys, and reads
// them back the same way.
//
// The registry layout under the object's key:
//   integers, characters (the code), enumerations (the value), Booleans (0/1)  DWORD value
//   64-bit integers                                                            QWORD value
//   floating point                                  8-byte binary value (the IEEE double)
//   strings (QString, QByteArray as UTF-8)                                     string value
//   sets (Q_FLAG)         subkey with one Boolean value per flag bit, named by the flag
//   string lists (QStringList)                                 string value: the comma text
//   collections and object lists     subkey (recreated on save) with the list's own published
//                                    properties and one numbered subkey per item ("0", "1"...)
//   any other object (option groups included)  subkey with its published properties; an
//                                              unassigned object still gets its empty subkey
// Saving deletes nothing except the subkeys of collections and object lists, so values of
// properties that no longer exist stay behind.

#include "Persistent.h"
#include "uRegistry.h"

#include <QList>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>

#include <functional>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// Published properties

// The kinds of published properties as the storers see them.
enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
};

using TTypeKinds = quint32;
constexpr TTypeKinds TypeKindBit(TTypeKind kind) {
  return TTypeKinds(1) << kind;
}
constexpr bool TypeKindIn(TTypeKind kind, TTypeKinds kinds) {
  return (kinds & TypeKindBit(kind)) != 0;
}

// The kind of a property by its type:
//   bool and Q_ENUM enumerations                  tkEnumeration (bool is "the Boolean type")
//   Q_FLAG flags                                  tkSet
//   int, uint (colours), short, ushort, qint8, quint8         tkInteger
//   char                                          tkChar
//   QChar, char16_t, char32_t                     tkWChar
//   float, double                                 tkFloat
//   QByteArray                                    tkLString
//   QString                                       tkWString
//   qint64, quint64, long, ulong                  tkInt64
//   QStringList and pointers to any class          tkClass
//   QVariant                                      tkVariant
//   value gadgets                                 tkRecord
//   anything else                                 tkUnknown
TTypeKind GetPropertyKind(const QMetaProperty& property);

// True for the Boolean type (its values are stored as 0 and 1).
bool IsBooleanProperty(const QMetaProperty& property);

// One object whose published properties can be walked: a QObject, or an instance of a
// Q_GADGET class with its meta-object. A class-typed property may also hold a pointer to a
// class without a meta-object; such an object has no published properties, but a list
// handler may still recognise it by its value.
class TPublishedObject {
 public:
  TPublishedObject() = default;
  // The QObject with its run-time class (implicit: a QObject is a published object).
  TPublishedObject(QObject* object);  // NOLINT(google-explicit-constructor)
  // An instance of a Q_GADGET class; the meta-object is that of the given class.
  TPublishedObject(const QMetaObject* gadgetClass, void* gadget);
  template <typename G>
  static TPublishedObject OfGadget(G* gadget) {
    return TPublishedObject(&G::staticMetaObject, gadget);
  }
  // The object a class-typed property value points to: a QObject pointer, a gadget pointer,
  // or any other pointer (kept without a meta-object). A null pointer gives a null object.
  static TPublishedObject FromValue(const QVariant& value);

  bool IsNull() const { return FInstance == nullptr; }
  // The run-time class: asked of a QObject at each call, so an object bound while it was
  // being constructed answers its final class.
  const QMetaObject* GetMetaObject() const;
  QObject* GetQObject() const { return FObject; }
  void* GetInstance() const { return FInstance; }
  // The pointer as it was held (the property's value); for QObjects a QObject* variant.
  const QVariant& GetValue() const { return FValue; }

  // The published properties in declaration order, ancestors first. The objectName of
  // QObject is not a published property.
  QList<QMetaProperty> GetProperties() const;
  QVariant Read(const QMetaProperty& property) const;
  // False when the property has no write accessor or refuses the value.
  bool Write(const QMetaProperty& property, const QVariant& value) const;

  bool operator==(const TPublishedObject& other) const { return FInstance == other.FInstance; }

 private:
  QObject* FObject = nullptr;
  const QMetaObject* FMetaObject = nullptr;
  void* FInstance = nullptr;
  QVariant FValue;
};

// ---------------------------------------------------------------------------------------------------
// Lists stored item by item

// The face of a list whose items are stored as numbered subkeys. Collections (TVGCollection
// descendants that are also QObjects, with QObject items) and framework object lists
// (TVGObjectList, see VGObjectListStoring.h) are recognised by the storer itself; other list
// classes are made known through RegisterStoringListHandler.
class IStoringList {
 public:
  virtual ~IStoringList() = default;
  virtual int GetCount() = 0;
  virtual TPublishedObject GetItem(int index) = 0;
  // A new item at the position (0 .. count); a null object when the list made none.
  virtual TPublishedObject InsertNew(int index) = 0;
  virtual void Clear() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

// Answers the list face of an object, or nullptr when the object is no list it knows.
using TStoringListHandler = std::function<std::unique_ptr<IStoringList>(const TPublishedObject& object)>;

// Makes another kind of list storable: the handler is asked (after those registered before
// it) about every object the storer walks. Register at start-up, before any settings are
// loaded. A list held by a property of a pointer type without a meta-object is recognised by
// the property's value (TPublishedObject::GetValue).
void RegisterStoringListHandler(TStoringListHandler handler);

// The list face of the object, or nullptr when it is no list.
std::unique_ptr<IStoringList> GetStoringList(const TPublishedObject& object);

// ---------------------------------------------------------------------------------------------------
// The registry walker

// A hook applied to string values: the object, the property name and the text, which the
// hook may change.
using TStorageStringEvent =
    std::function<void(const TPublishedObject& object, const QString& name, QString& text)>;

// Stores one object's published properties under a registry key and reads them back. Each
// Save and Load opens its own registry connection and frees it at its end.
class TRegistryStorage : public TObject {
  VG_CLASS(TRegistryStorage, TObject)
 public:
  // The current user's root key, every storable kind, no hooks.
  TRegistryStorage();
  ~TRegistryStorage() override;

  TRegRootKey GetRootKey() const { return FRootKey; }
  void SetRootKey(TRegRootKey value) { FRootKey = value; }
  const QString& GetKeyPath() const { return FKeyPath; }
  void SetKeyPath(const QString& value) { FKeyPath = value; }
  // The object to store (not owned).
  const TPublishedObject& GetObject() const { return FObject; }
  void SetObject(const TPublishedObject& value) { FObject = value; }
  // Integers, characters, enumerations, floats, strings, sets, classes and 64-bit integers.
  TTypeKinds GetStoredKinds() const { return FStoredKinds; }
  void SetStoredKinds(TTypeKinds value) { FStoredKinds = value; }
  static TTypeKinds DefaultStoredKinds();

  // Applied to every string value right after it is read, before it is assigned.
  const TStorageStringEvent& GetOnReadString() const { return FOnReadString; }
  void SetOnReadString(TStorageStringEvent value) { FOnReadString = std::move(value); }
  // Applied to every string value right before it is written.
  const TStorageStringEvent& GetOnWriteString() const { return FOnWriteString; }
  void SetOnWriteString(TStorageStringEvent value) { FOnWriteString = std::move(value); }

  // Writes the object under the key path, creating the key. Without an object nothing happens;
  // when the key cannot be opened nothing is written. A settings file that cannot be written
  // raises ERegistryException naming the file.
  void Save();
  // Reads the object from the key path. Without an object, or when the key does not exist,
  // nothing is read and that is no error.
  void Load();

  // The walk of one object in the current key, during a Save or a Load.
  void SaveObject(const TPublishedObject& object);
  void LoadObject(const TPublishedObject& object);
  // One class-typed item: the named subkey holding the object.
  void SaveNested(const QString& name, const TPublishedObject& object);
  void LoadNested(const QString& name, const TPublishedObject& object);
  // One property by its kind; every failure is swallowed (the property is not written, or
  // keeps its value) and the walk goes on.
  void SaveProperty(const TPublishedObject& object, const QMetaProperty& property);
  void LoadProperty(const TPublishedObject& object, const QMetaProperty& property);
  // A set as the named subkey with one Boolean per flag of the set type.
  void SaveSet(const QString& name, int value, const QMetaEnum& setType);
  int LoadSet(const QString& name, const QMetaEnum& setType);

 private:
  void SaveValue(const TPublishedObject& object, const QMetaProperty& property, TTypeKind kind);
  void LoadValue(const TPublishedObject& object, const QMetaProperty& property, TTypeKind kind);

  TRegRootKey FRootKey = TRegRootKey::CurrentUser;
  QString FKeyPath;
  TPublishedObject FObject;
  TTypeKinds FStoredKinds;
  TStorageStringEvent FOnReadString;
  TStorageStringEvent FOnWriteString;
  std::unique_ptr<TRegistry> FRegistry;  // only during a Save or a Load
};

// ---------------------------------------------------------------------------------------------------
// Settings bases

// The abstract settings object: Load and Save answer whether they succeeded.
class TStoringPersistent : public TPersistent {
  Q_OBJECT
  VG_CLASS(TStoringPersistent, TPersistent)
 public:
  explicit TStoringPersistent(QObject* parent = nullptr);
  ~TStoringPersistent() override;

  virtual bool Load() = 0;
  virtual bool Save() = 0;
};

// Registry-stored settings whose Load and Save never raise: a failure gives False.
class TRegStoringPersistent : public TStoringPersistent {
  Q_OBJECT
  VG_CLASS(TRegStoringPersistent, TStoringPersistent)
 public:
  Q_INVOKABLE explicit TRegStoringPersistent(QObject* parent = nullptr);
  ~TRegStoringPersistent() override;

  // True when the whole load finished; the result is kept as the loaded flag.
  bool Load() override;
  bool Save() override;
  bool IsLoaded() const { return FLoaded; }

  QString GetStoragePath() const { return FStorage.GetKeyPath(); }
  void SetStoragePath(const QString& value) { FStorage.SetKeyPath(value); }
  void SetRootKey(TRegRootKey value) { FStorage.SetRootKey(value); }
  // Hooks on every string value, for instance to encode values before they are written and
  // decode them after they are read.
  void SetOnReadString(TStorageStringEvent value) { FStorage.SetOnReadString(std::move(value)); }
  void SetOnWriteString(TStorageStringEvent value) { FStorage.SetOnWriteString(std::move(value)); }

 private:
  TRegistryStorage FStorage;
  bool FLoaded = false;
};

// The base of the application settings. Load and Save are plain operations that descendants
// call from their own load and save: a failed load gives False, a failed save raises.
class TUniStoringPersistent : public TPersistent {
  Q_OBJECT
  VG_CLASS(TUniStoringPersistent, TPersistent)
 public:
  Q_INVOKABLE explicit TUniStoringPersistent(QObject* parent = nullptr);
  ~TUniStoringPersistent() override;

  // True when the whole load finished (a missing key included); the result is kept as the
  // loaded flag.
  bool Load();
  // Raises whatever the save raised; True otherwise.
  bool Save();
  bool IsLoaded() const { return FLoaded; }

  TRegRootKey GetRootKey() const { return FStorage.GetRootKey(); }
  void SetRootKey(TRegRootKey value) { FStorage.SetRootKey(value); }
  QString GetStoragePath() const { return FStorage.GetKeyPath(); }
  void SetStoragePath(const QString& value) { FStorage.SetKeyPath(value); }

 private:
  TRegistryStorage FStorage;
  bool FLoaded = false;
};
