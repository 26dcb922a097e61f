#pragma once
// Property objects of metadata objects: typed values that sit under a metadata object as its
// property bag, know whether they changed since they were loaded and read themselves from the
// current row of a catalog query.
//
// Only the value kinds the framework's own bags use are here (integer, text, date-time) with the
// complex property that holds sub-properties in creation order; server modules add their kinds by
// deriving from these.

#include "VGObjects.h"

#include <QDateTime>
#include <QString>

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
  // Reads the property from the current row of the query; nothing in the base.
  virtual void LoadFromQuery(TEngQuery* query, int flags);
  // Back to the default value.
  virtual void ResetValues() {}

  // The nearest metadata object up the parent chain; null when there is none.
  TMetaObject* GetOwnerObject();
  TMetaDatabase* GetDatabase();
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
};

// A property holding one value with its saved (loaded) copy.
class TSimpleObjectProperty : public TCustomObjectProperties {
  VG_OBJECT(TSimpleObjectProperty, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  // Called by every setter after it ran, whether the value changed or not.
  virtual void Changed() {}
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

 private:
  qint32 FValue = 0;
  qint32 FSaved = 0;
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

 private:
  QString FValue;
  QString FSaved;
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
  TIntegerObjectProperty* AddIntegerProperty();
  TStringObjectProperty* AddStringProperty();
  TDateTimeObjectProperty* AddDateTimeProperty();
  int GetPropertyCount() const { return int(FProperties.size()); }
  TCustomObjectProperties* GetProperty(int index) const;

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
  std::vector<TOwned<TCustomObjectProperties>> FProperties;
};

// The base of the property bags of metadata objects.
class TCustomMetaObjectProperties : public TComplexObjectProperty {
  VG_OBJECT(TCustomMetaObjectProperties, TComplexObjectProperty)
 public:
  using TComplexObjectProperty::TComplexObjectProperty;
};
