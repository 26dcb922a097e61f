#pragma once
// Property objects of metadata objects: typed values that sit under a metadata object as its
// property bag, know whether they changed since they were loaded and read themselves from the
// current row of a catalog query.
//
// The value kinds (boolean, integer, 64-bit and arbitrary-precision integer, text, date-time),
// the simple integer option that writes "KEYWORD value", the complex property that holds
// sub-properties in creation order and writes their clauses, the reference properties that name
// another metadata object, and the property bags of the framework; server modules add their kinds
// by deriving from these.
//
// Change tracking: a setter that stores a different value first calls MarkModified, which keeps
// the loaded values (SaveOriginalValues) and marks the property modified, unless the owner object
// is being refreshed; Load reads a property from a catalog row without leaving it modified. Every
// setter calls Changed (and so OnChange) afterwards, whether the value changed or not.

#include "VGObjects.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class TEngQuery;
class TMetaObject;
class TMetaDatabase;

class TCustomObjectProperties : public TVGObject {
  VG_OBJECT(TCustomObjectProperties, TVGObject)
 public:
  // The parent chain leads to the owning metadata object.
  explicit TCustomObjectProperties(TVGObject* parent = nullptr);
  ~TCustomObjectProperties() override;

  // Copies the current value into the saved value.
  virtual void SaveOriginalValues() {}
  virtual bool IsModified() { return FModified; }
  virtual void ClearModified(bool keep);
  // The text the GUI shows; the property's name in the base.
  virtual void GetDisplayText(QString& text);
  // The fragment the property contributes to a script; empty in the base.
  virtual void GetSQLClause(QString& text) { text.clear(); }
  virtual bool IsScripted() { return true; }
  virtual bool IsReadOnly() { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // Extra text of the GUI; empty in the base.
  virtual void GetExtraText(QString& text) { text.clear(); }
  // Reads the property from the current row of the query; nothing in the base.
  virtual void LoadFromQuery(TEngQuery* query, int flags);
  // Back to the default value.
  virtual void ResetValues() {}

  // The nearest metadata object up the parent chain; null when there is none.
  TMetaObject* GetOwnerObject();
  // The owner's database, else the database set on the property.
  TMetaDatabase* GetDatabase();
  void SetDatabase(TMetaDatabase* database) { FDatabase = database; }
  // Records the change detail on the owner object; nothing without an owner.
  void RecordChange(int detail);
  // The owner's state; False without an owner.
  bool IsOwnerNew();
  bool IsOwnerSaving();
  bool IsOwnerSavingExisting();
  bool IsOwnerSavingInPlace();
  bool IsOwnerRecreatePending();
  // The owner's server version is at least the given one; False without an owner.
  bool IsServerVersion(int major, int minor, int release, int build);
  // Before a setter stores a different value: the first change after a load keeps the loaded values
  // and marks the property modified. Nothing without an owner or while the owner is refreshed.
  void MarkModified();
  // LoadFromQuery with the property held as modified meanwhile, so the setters it calls neither
  // save values nor leave the property modified; not modified afterwards, also when it raises.
  void Load(TEngQuery* query, int flags);

 protected:
  bool FModified = false;

 private:
  bool FReadOnly = false;
  TMetaDatabase* FDatabase = nullptr;
};

// A property holding one value with its saved (loaded) copy.
class TSimpleObjectProperty : public TCustomObjectProperties {
  VG_OBJECT(TSimpleObjectProperty, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  // Called by every setter after it ran, whether the value changed or not: OnChange when set.
  virtual void Changed() {
    if (OnChange) OnChange(this);
  }
  std::function<void(TSimpleObjectProperty* sender)> OnChange;
};

class TBoolObjectProperty : public TSimpleObjectProperty {
  VG_OBJECT(TBoolObjectProperty, TSimpleObjectProperty)
 public:
  using TSimpleObjectProperty::TSimpleObjectProperty;
  bool GetValue() const { return FValue; }
  void SetValue(bool value);
  void Assign(TObject* source) override;
  void SaveOriginalValues() override { FSaved = FValue; }
  void ResetValues() override { FValue = false; }
  bool GetSavedValue() const { return FSaved; }
  // "True" or "False", localized.
  virtual QString GetTrueText();
  virtual QString GetFalseText();
  void GetDisplayText(QString& text) override { text = FValue ? GetTrueText() : GetFalseText(); }

 private:
  bool FValue = false;
  bool FSaved = false;
};

class TIntegerObjectProperty : public TSimpleObjectProperty {
  VG_OBJECT(TIntegerObjectProperty, TSimpleObjectProperty)
 public:
  using TSimpleObjectProperty::TSimpleObjectProperty;
  virtual qint32 GetMinValue() const { return -2147483647; }
  virtual qint32 GetMaxValue() const { return 2147483647; }
  virtual qint32 GetDefaultValue() const { return 0; }
  qint32 GetValue() const { return FValue; }
  // Stores the value clamped to the bounds.
  void SetValue(qint32 value);
  // The value of an integer property, through SetValue.
  void Assign(TObject* source) override;
  void SaveOriginalValues() override { FSaved = FValue; }
  void ResetValues() override { FValue = GetDefaultValue(); }
  void GetDisplayText(QString& text) override { text = QString::number(FValue); }
  qint32 GetSavedValue() const { return FSaved; }

 protected:
  qint32 FValue = 0;
  qint32 FSaved = 0;
};

// An integer option of a CREATE or ALTER statement, "KEYWORD value", -1 meaning the server's
// default.
class TSimpleIntegerProperty : public TIntegerObjectProperty {
  VG_OBJECT(TSimpleIntegerProperty, TIntegerObjectProperty)
 public:
  explicit TSimpleIntegerProperty(TVGObject* parent = nullptr);
  qint32 GetDefaultValue() const override { return -1; }
  // The option's keyword; a server kind's class names it.
  virtual void GetKeyword(QString& text) { text.clear(); }
  virtual void GetNullText(QString& text) { text = QStringLiteral("NULL"); }
  virtual bool UsesNullText() { return false; }
  virtual bool IsAlwaysScripted() { return false; }
  // "KEYWORD value" when the value differs from the default. At the default: nothing for a new
  // object, but "KEYWORD -1" (or "KEYWORD NULL" where the null word is used) when an existing
  // object is saved or the option is always scripted, so an option set back to its default is
  // written back explicitly.
  void GetSQLClause(QString& text) override;
};

class TInt64ObjectProperty : public TSimpleObjectProperty {
  VG_OBJECT(TInt64ObjectProperty, TSimpleObjectProperty)
 public:
  using TSimpleObjectProperty::TSimpleObjectProperty;
  virtual qint64 GetMinValue() const { return std::numeric_limits<qint64>::min(); }
  virtual qint64 GetMaxValue() const { return std::numeric_limits<qint64>::max(); }
  virtual qint64 GetDefaultValue() const { return 0; }
  qint64 GetValue() const { return FValue; }
  // Stores the value clamped to the bounds.
  void SetValue(qint64 value);
  // The value of a 64-bit or 32-bit integer property.
  void Assign(TObject* source) override;
  void SaveOriginalValues() override { FSaved = FValue; }
  void ResetValues() override { SetValue(GetDefaultValue()); }
  void GetDisplayText(QString& text) override { text = QString::number(FValue); }
  qint64 GetSavedValue() const { return FSaved; }

 private:
  qint64 FValue = 0;
  qint64 FSaved = 0;
};

// An integer of any size (sequence bounds beyond 64 bits), kept exactly.
class TLargeIntObjectProperty : public TSimpleObjectProperty {
  VG_OBJECT(TLargeIntObjectProperty, TSimpleObjectProperty)
 public:
  explicit TLargeIntObjectProperty(TVGObject* parent = nullptr);
  ~TLargeIntObjectProperty() override;
  // The value and the saved value as decimal text ("-12", "0").
  QString GetText() const;
  QString GetSavedText() const;
  // Replaces the value from decimal text (blanks around it allowed) without change tracking;
  // text that is no integer raises EConvertError naming it.
  void SetText(const QString& text);
  // Stores the value from decimal text with change tracking; raises as SetText.
  void SetValue(const QString& text);
  bool IsZero() const;
  // Copies nothing of the value.
  void Assign(TObject* source) override { TSimpleObjectProperty::Assign(source); }
  void SaveOriginalValues() override;
  void ResetValues() override;
  void GetDisplayText(QString& text) override { text = GetText(); }

 private:
  struct TValues;
  std::unique_ptr<TValues> FValues;
};

class TStringObjectProperty : public TSimpleObjectProperty {
  VG_OBJECT(TStringObjectProperty, TSimpleObjectProperty)
 public:
  using TSimpleObjectProperty::TSimpleObjectProperty;
  const QString& GetValue() const { return FValue; }
  void SetValue(const QString& value);
  void Assign(TObject* source) override;
  bool IsEmpty() const { return FValue.isEmpty(); }
  void SaveOriginalValues() override { FSaved = FValue; }
  void ResetValues() override { FValue.clear(); }
  void GetDisplayText(QString& text) override { text = FValue; }
  const QString& GetSavedValue() const { return FSaved; }

 private:
  QString FValue;
  QString FSaved;
};

// Text of any script: texts are Unicode here, so it is the text property under its own name; it
// takes the value of a text property too.
class TWideStringObjectProperty : public TStringObjectProperty {
  VG_OBJECT(TWideStringObjectProperty, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
};

// A date and time; the null date-time means no value.
class TDateTimeObjectProperty : public TSimpleObjectProperty {
  VG_OBJECT(TDateTimeObjectProperty, TSimpleObjectProperty)
 public:
  using TSimpleObjectProperty::TSimpleObjectProperty;
  const QDateTime& GetValue() const { return FValue; }
  void SetValue(const QDateTime& value);
  void Assign(TObject* source) override;
  void SaveOriginalValues() override { FSaved = FValue; }
  void ResetValues() override { FValue = QDateTime(); }
  // "N/A" without a value, else the date-time text.
  void GetDisplayText(QString& text) override;

 private:
  QDateTime FValue;
  QDateTime FSaved;
};

// A property made of sub-properties, kept in creation order and owned.
class TComplexObjectProperty : public TCustomObjectProperties {
  VG_OBJECT(TComplexObjectProperty, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  ~TComplexObjectProperty() override;

  // A new sub-property of the class with this property as parent, appended.
  TCustomObjectProperties* AddProperty(TVGObjectClass propertyClass);
  TBoolObjectProperty* AddBoolProperty();
  TIntegerObjectProperty* AddIntegerProperty();
  TInt64ObjectProperty* AddInt64Property();
  TStringObjectProperty* AddStringProperty();
  TWideStringObjectProperty* AddWideStringProperty();
  TDateTimeObjectProperty* AddDateTimeProperty();
  TCustomObjectProperties* InsertProperty(int index, TVGObjectClass propertyClass);
  void MoveProperty(TCustomObjectProperties* property, int index);
  void MovePropertyToEnd(TCustomObjectProperties* property);
  int GetPropertyCount() const { return int(FProperties.size()); }
  TCustomObjectProperties* GetProperty(int index) const;
  int IndexOfProperty(TCustomObjectProperties* property) const;

  // The separator of the sub-properties' clauses: a blank line.
  virtual void GetSeparator(QString& text) { text = QStringLiteral("\r\n\r\n"); }
  // The clauses of the scripted sub-properties joined with the separator; while the owner saves
  // an existing object, only the modified ones.
  void GetSQLClause(QString& text) override;

  // Its own flag or any sub-property's.
  bool IsModified() override;
  void ClearModified(bool keep) override;
  // Each sub-property takes the source's sub-property at its position.
  void Assign(TObject* source) override;
  // Each sub-property loads itself through Load.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ResetValues() override;
  void SaveOriginalValues() override;

 private:
  template <typename T>
  T* AddTyped() {
    return static_cast<T*>(AddProperty(T::ClassRef()));
  }
  TOwned<TCustomObjectProperties> MakeProperty(TVGObjectClass propertyClass);
  std::vector<TOwned<TCustomObjectProperties>> FProperties;
};

// The base of the property bags of metadata objects.
class TCustomMetaObjectProperties : public TComplexObjectProperty {
  VG_OBJECT(TCustomMetaObjectProperties, TComplexObjectProperty)
 public:
  using TComplexObjectProperty::TComplexObjectProperty;
};

// A property that names another metadata object. The name is what is stored and scripted; the
// object is found by the name on demand (ResolveObject) and followed by a link that empties itself
// when the object is freed, so a refresh that recreates the object never leaves a dangling one.
class TMetaObjectReferenceProperty : public TSimpleObjectProperty {
  VG_OBJECT(TMetaObjectReferenceProperty, TSimpleObjectProperty)
 public:
  explicit TMetaObjectReferenceProperty(TVGObject* parent = nullptr);
  ~TMetaObjectReferenceProperty() override;
  // The referenced name.
  const QString& GetReferenceName() const { return FReferenceName; }
  // A different name drops the object found for the old one and marks the property modified.
  virtual void NameChanged(const QString& name);
  // The object of the name; null when none resolves.
  TMetaObject* GetObject();
  // Nothing for the object already referenced; else marks modified, refers to the object (and its
  // name) and calls Changed.
  void SetObject(TMetaObject* object);
  void Clear();
  // The object's qualified SQL name when it resolves, else the name quoted as a qualified name.
  QString GetQualifiedDisplayName();
  void GetDisplayText(QString& text) override { text = FReferenceName; }
  void GetSQLClause(QString& text) override { text = GetQualifiedDisplayName(); }
  void Assign(TObject* source) override;

 protected:
  // The object the name stands for; null here.
  virtual TMetaObject* ResolveObject(const QString& /*name*/) { return nullptr; }
  void SetReferenceNameValue(const QString& name);

 private:
  QString FReferenceName;
  std::unique_ptr<TVGObjectLink> FObject;
};

// The referenced table of a foreign key: a table of the owner's database.
class TMetaForeignKeyForeignTablePropetry : public TMetaObjectReferenceProperty {
  VG_OBJECT(TMetaForeignKeyForeignTablePropetry, TMetaObjectReferenceProperty)
 public:
  using TMetaObjectReferenceProperty::TMetaObjectReferenceProperty;

 protected:
  TMetaObject* ResolveObject(const QString& name) override;
};

// The base object of an alias (a synonym's target): a schema name and an object name, read from
// the catalog columns "BASE_SCHEMA_NAME" and "BASE_OBJECT_NAME".
class TMetaAliasedObject : public TMetaObjectReferenceProperty {
  VG_OBJECT(TMetaAliasedObject, TMetaObjectReferenceProperty)
 public:
  using TMetaObjectReferenceProperty::TMetaObjectReferenceProperty;
  const QString& GetBaseSchemaName() const { return FBaseSchemaName; }
  const QString& GetBaseObjectName() const { return FBaseObjectName; }
  // "schema.object": the part after the first "." is the object, the part before it the schema.
  void NameChanged(const QString& name) override;
  // The stored name, else the schema and the object joined as a qualified name.
  QString GetAliasedName();
  virtual QString GetBaseObjectNameColumn() { return QStringLiteral("BASE_OBJECT_NAME"); }
  virtual QString GetBaseSchemaNameColumn() { return QStringLiteral("BASE_SCHEMA_NAME"); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Records change detail 1 on the owner.
  void Changed() override;

 protected:
  TMetaObject* ResolveObject(const QString& name) override;

 private:
  QString FBaseSchemaName;
  QString FBaseObjectName;
};

// The property bag of a foreign key: the referenced table first.
class TMetaForeignKeyProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaForeignKeyProperties, TCustomMetaObjectProperties)
 public:
  explicit TMetaForeignKeyProperties(TVGObject* parent = nullptr);
  TMetaForeignKeyForeignTablePropetry* ForeignTable;
};

// The property bag of a routine.
class TMetaCustomProcedureProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaCustomProcedureProperties, TCustomMetaObjectProperties)
 public:
  using TCustomMetaObjectProperties::TCustomMetaObjectProperties;
  // The statement that calls the routine; empty here.
  virtual void GetCallText(QString& text) { text.clear(); }
};

// The property bag of a sequence: its current value always, its bounds, cache size, increment and
// the cycle and order flags on a full load (flag 1).
class TMetaSequenceProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaSequenceProperties, TCustomMetaObjectProperties)
 public:
  explicit TMetaSequenceProperties(TVGObject* parent = nullptr);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  TLargeIntObjectProperty* Value;
  TLargeIntObjectProperty* MinValue;
  TLargeIntObjectProperty* MaxValue;
  TLargeIntObjectProperty* CacheSize;
  TLargeIntObjectProperty* Increment;
  TBoolObjectProperty* Cycle;
  TBoolObjectProperty* Order;
};
