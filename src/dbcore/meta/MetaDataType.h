#pragma once
// The data type of a column, parameter, domain or function result: the type name with its size,
// precision and unlimited-size flag, the rules of which numbers apply and their bounds, the tests
// the GUI and the script writers ask (character type, indexable ...), the text that goes into a
// column definition, and the server-neutral transfer record that moves a definition to another
// server kind.
//
// The base holds the general rules; each server module derives its data type (the class manager's
// GetDataTypeClass) and answers the type tests from its own type names. A data type is made
// through Make (or a constructor that ends with Initialize), so a server kind's default type name
// and bounds apply from the start.
//
// Usage:
//   auto type = TMetaDataType::Make(manager->GetDataTypeClass(fieldClass), field);
//   type->SetObjectName("DECIMAL"); type->SetSize(31); type->SetPrecision(8);
//   QString text; type->GetSQLClause(text);   // "DECIMAL(31,8)" where the kind allows both

#include "CustomObjectProperties.h"

#include <QStringList>

class TMetaObject;

// The server-neutral form of a data type.
struct TVGDataTypeSerializationInfo {
  // The transfer kind (GetTransferKind); 21 is an enumeration and 22 a set.
  quint8 Kind = 0;
  qint32 Size = 0;
  qint32 Precision = 0;
  quint8 Unlimited = 0;
  quint8 Reserved = 0;
  // The source's integer type is unsigned.
  quint8 Unsigned = 0;
  // The values of an enumeration or a set.
  QStringList Values;
};

// The transfer kinds the base knows by name; the server modules use the others.
enum : quint8 { tkDefault = 4, tkEnumeration = 21, tkSet = 22 };

struct TSizeAndPrecision {
  qint32 Size = 0;
  qint32 Precision = 0;
};

class TMetaDataType : public TCustomObjectProperties {
 public:
  struct TClassMethods : TCustomObjectProperties::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    // TMetaDataTypeKeeper: a kept type carries its size, precision and unlimited flag.
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TMetaDataType, TCustomObjectProperties)
 public:
  // The type name "CHAR" with the base's defaults; a server kind's class is made through Make.
  explicit TMetaDataType(TVGObject* parent = nullptr);
  ~TMetaDataType() override;
  // A data type of the class under the owner, its default name and defaults applied.
  static TOwned<TMetaDataType> Make(TVGObjectClass cls, TVGObject* owner);
  // The class manager's data type for the owner's class as it is now, into the holder and the
  // typed pointer; nothing changes without a class manager or when it gives no data type. A C++
  // constructor cannot reach a descendant's class: a server class whose data type depends on its
  // own class remakes it in its constructor.
  static void Remake(TMetaObject* owner, TOwned<TCustomObjectProperties>& holder, TMetaDataType*& type);
  // The name := GetDefaultTypeName, then ApplyTypeDefaults.
  void Initialize();

  // --- What the server kinds answer
  // The user type or domain named like the type: the database's user-type classes for this
  // data-type class, class by class; null without database or match.
  virtual TMetaObject* FindTypeObject();
  // The type object's qualified SQL name, else the type name quoted as a qualified name.
  virtual void GetQualifiedTypeName(QString& text);
  // No type object stands behind the name.
  virtual bool IsBuiltIn() { return GetTypeObject() == nullptr; }
  virtual void GetTypeText(QString& text);
  virtual void GetDefaultTypeName(QString& text) { text = QStringLiteral("CHAR"); }
  virtual bool HasPrecision() { return HasSize() && FPrecision > 0; }
  virtual bool HasSize() { return IsBuiltIn() && FSize > 0; }
  virtual bool SupportsMaxSize() { return false; }
  virtual bool CanBeIndexed() { return true; }
  virtual bool CanHaveDefault() { return true; }
  virtual bool AllowsNullabilityChange() { return true; }
  virtual bool IsSizeEditable() { return true; }
  virtual bool IsPrecisionEditable() { return true; }
  virtual bool CanChangeSize() { return true; }
  // CHAR, VARCHAR, VARCHAR2.
  virtual bool IsCharacterType();
  virtual bool IsTimeType() { return false; }
  virtual bool IsIntegerType() { return false; }
  virtual bool IsLargeObjectType() { return false; }
  virtual bool IsBooleanType() { return false; }
  virtual bool IsDateType() { return false; }
  virtual bool IsDateTimeType() { return false; }
  virtual bool IsFloatType() { return false; }
  // A floating type of single precision (four bytes: REAL, float4), whose values a driver widens
  // to doubles that carry digits the column never held.
  virtual bool IsSinglePrecisionType() { return false; }
  // A date-time type whose values the server shows in the session's time zone, with its offset
  // (PostgreSQL's timestamptz): the wall-clock time of a value is what the database shows.
  virtual bool IsSessionZonedType() { return false; }
  virtual bool IsMoneyType() { return false; }
  virtual bool IsSetType() { return false; }
  virtual bool IsEnumType() { return false; }
  virtual bool IsGuidType() { return false; }
  virtual bool IsXmlType() { return IsNamed(QStringLiteral("XML")); }
  // The size bounds: a server kind gives the largest and the default size of its types; the base
  // allows any positive size and takes 1.
  virtual qint32 GetMaxSize() { return std::numeric_limits<qint32>::max(); }
  virtual qint32 GetMinSize() { return 1; }
  virtual qint32 GetDefaultSize() { return 1; }
  virtual qint32 GetMinPrecision() { return 0; }
  virtual qint32 GetMaxPrecision() { return FSize; }
  virtual qint32 GetDefaultPrecision() { return 2; }
  virtual bool PrecisionRequiresSize() { return false; }
  // The size and precision the server takes when none is written; -1 for none.
  virtual qint32 GetDefaultServerSize() { return -1; }
  virtual qint32 GetDefaultServerPrecision() { return -1; }
  virtual void GetSizeAndPrecision(TSizeAndPrecision& value) { value = {FSize, FPrecision}; }
  virtual void SetSizeAndPrecision(const TSizeAndPrecision& value);
  // An empty entry and "NULL".
  virtual void GetDefaultValueChoices(QStringList& choices);
  virtual quint8 GetTransferKind() { return tkDefault; }
  // The size and precision the server takes implicitly.
  virtual void ApplyServerDefaults();
  // A size or precision the type has not, or one outside its bounds, becomes 0 or the type's
  // default; the type object is looked up again. Records no change.
  virtual void ApplyTypeDefaults();
  virtual void GetPlainTypeText(QString& text) { GetSQLClause(text); }
  virtual void SaveToTransferInfo(TVGDataTypeSerializationInfo& info);
  virtual void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info);

  bool IsNumericType() { return IsIntegerType() || IsFloatType() || IsMoneyType(); }

  // --- Values
  const QString& GetTypeName() const { return GetName(); }
  qint32 GetSize() const { return FSize; }
  qint32 GetPrecision() const { return FPrecision; }
  bool GetMaxSizeFlag() const { return FMaxSize; }
  // A different value records change detail 2 on the owner.
  void SetSize(qint32 value);
  void SetPrecision(qint32 value);
  // Nothing when unchanged or when the type cannot be unlimited; otherwise the change is
  // recorded, and clearing the flag puts the size back into its bounds.
  void SetMaxSize(bool value);
  // Records change detail 2; another name (other than by letter case) drops the type object.
  void NameChanging(QString& value) override;
  TMetaObject* GetTypeObject();
  void SetTypeObject(TMetaObject* object);
  void RefreshTypeObject();
  bool IsNamed(const QString& text) const { return GetName().compare(text, Qt::CaseInsensitive) == 0; }
  bool NameIsOneOf(std::initializer_list<const char*> names) const;

  qint32 GetApplicableMinSize() { return HasSize() ? GetMinSize() : 0; }
  qint32 GetApplicableMaxSize() { return HasSize() ? GetMaxSize() : 0; }
  qint32 GetApplicableDefaultSize() { return HasSize() ? GetDefaultSize() : 0; }
  qint32 GetApplicableMinPrecision() { return HasPrecision() ? GetMinPrecision() : 0; }
  qint32 GetApplicableMaxPrecision() { return HasPrecision() ? GetMaxPrecision() : 0; }
  qint32 GetApplicableDefaultPrecision() { return HasPrecision() ? GetDefaultPrecision() : 0; }
  bool CanEditSize() { return HasSize() && IsSizeEditable(); }
  bool CanEditPrecision() { return HasPrecision() && IsPrecisionEditable(); }
  bool CanEditMaxSize() { return SupportsMaxSize() && CanChangeSize(); }
  // The owner when it is a field, and that field's table.
  TMetaObject* GetOwnerField();
  TMetaObject* GetOwnerTable();
  // The owning database writes type names in lower case.
  bool UsesLowerCaseNames();

  // The type text for built-in types, the type object's name otherwise.
  void GetSQLClause(QString& text) override;
  void GetDisplayText(QString& text) override { GetTypeText(text); }
  // Cleared, then GetDefaultValueChoices.
  void GetDefaultValueChoicesFor(QStringList* choices);
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 protected:
  // The size and precision the server takes when none is written; 0 where the type has none (a
  // type that has one but names no default is reported to the debug check and answers 0).
  qint32 ServerSize();
  qint32 ServerPrecision();

 private:
  // The name without recording a change: the type's starting name.
  void SetNameQuietly(const QString& name);
  bool FQuietName = false;
  qint32 FSize = 0;
  qint32 FPrecision = 0;
  bool FMaxSize = false;
  bool FTypeObjectLooked = false;
  std::unique_ptr<TVGObjectLink> FTypeObject;
};

// The size, precision and unlimited flag of a data type, kept for a revert.
class TMetaDataTypeKeeper : public TVGObjectKeeper {
  VG_CLASS(TMetaDataTypeKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  qint32 Size = 0;
  qint32 Precision = 0;
  bool MaxSize = false;
};
