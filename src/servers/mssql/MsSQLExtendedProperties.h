#pragma once
// Extended properties of MS SQL objects: named values kept on almost every object and written with
// sp_addextendedproperty, sp_updateextendedproperty and sp_dropextendedproperty. The value named
// "MS_Description" is the object's comment and never one of the listed properties: objects edit it
// through their comment property (TMsCommentProperty).
//
// An object that carries extended properties owns a TExtendedPropertiesContainer (and says so
// through IExtendedPropertiesContainer): the list of its properties, a child list of the object,
// and the level information that addresses the object in the system procedures (up to three
// (type, name) pairs: schema, object, part of the object).
//
//   TExtendedPropertiesContainer container(table, TMsSQLObjectLevel2Information::Make);
//   container.GetLevelInformation()->GetLevels();   // {("SCHEMA", "dbo"), ("TABLE", "orders")}
//
// Quoting: every name and value goes into the calls as an N'...' literal with its quotes doubled.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaObject.h"
#include "MsSQLDatabase.h"

#include <functional>
#include <memory>

// How an object is addressed in the extended-property procedures.
class TMsSQLObjectLevelInformation {
 public:
  explicit TMsSQLObjectLevelInformation(TMetaObject* owner) : FOwner(owner) {}
  virtual ~TMsSQLObjectLevelInformation() = default;
  virtual int GetLevelCount() { return 0; }
  virtual QString GetLevel0Name() { return {}; }
  virtual QString GetLevel0Type() { return {}; }
  virtual QString GetLevel1Name() { return {}; }
  virtual QString GetLevel1Type() { return {}; }
  virtual QString GetLevel2Name() { return {}; }
  virtual QString GetLevel2Type() { return {}; }
  // The (type, name) pairs of the levels, level 0 first.
  TMsPropertyLevels GetLevels();
  TMetaObject* GetOwner() const { return FOwner; }

  using TFactory = std::function<std::unique_ptr<TMsSQLObjectLevelInformation>(TMetaObject*)>;
  static std::unique_ptr<TMsSQLObjectLevelInformation> Make(TMetaObject* owner) {
    return std::make_unique<TMsSQLObjectLevelInformation>(owner);
  }

 protected:
  // The object's keyword for comments ("TABLE", "COLUMN" ...).
  static QString TypeKeyword(TMetaObject* object);
  // "SCHEMA" where the database has schemas of its own (2005 and later), else "USER".
  static QString SchemaLevelType(TMetaObject* object);

 private:
  TMetaObject* FOwner;
};

// An object addressed by itself: a schema, a user, an assembly.
class TMsSQLObjectLevel1Information : public TMsSQLObjectLevelInformation {
 public:
  using TMsSQLObjectLevelInformation::TMsSQLObjectLevelInformation;
  int GetLevelCount() override { return 1; }
  QString GetLevel0Name() override;
  QString GetLevel0Type() override;
  static std::unique_ptr<TMsSQLObjectLevelInformation> Make(TMetaObject* owner) {
    return std::make_unique<TMsSQLObjectLevel1Information>(owner);
  }
};

// An object of a schema: a table, a view, a routine, a default, a rule.
class TMsSQLObjectLevel2Information : public TMsSQLObjectLevel1Information {
 public:
  using TMsSQLObjectLevel1Information::TMsSQLObjectLevel1Information;
  int GetLevelCount() override { return 2; }
  QString GetLevel0Name() override;
  QString GetLevel0Type() override;
  QString GetLevel1Name() override;
  QString GetLevel1Type() override;
  static std::unique_ptr<TMsSQLObjectLevelInformation> Make(TMetaObject* owner) {
    return std::make_unique<TMsSQLObjectLevel2Information>(owner);
  }
};

// A part of an object of a schema: a column, a parameter, a constraint, an index, a trigger.
class TMsSQLObjectLevel3Information : public TMsSQLObjectLevel2Information {
 public:
  using TMsSQLObjectLevel2Information::TMsSQLObjectLevel2Information;
  int GetLevelCount() override { return 3; }
  QString GetLevel0Name() override;
  QString GetLevel1Name() override;
  QString GetLevel1Type() override;
  QString GetLevel2Name() override;
  QString GetLevel2Type() override;
  static std::unique_ptr<TMsSQLObjectLevelInformation> Make(TMetaObject* owner) {
    return std::make_unique<TMsSQLObjectLevel3Information>(owner);
  }
};

// One extended property: its name and value.
class TMetaExtendedProperty : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaExtendedProperty, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  const QString& GetValue() const { return FValue; }
  // A different value records a change.
  void SetValue(const QString& value);
  // The framework's fields, then "value".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanCreate(int) override { return false; }
  void Assign(TObject* source) override;

 private:
  QString FValue;
};

class TMetaExtendedProperties : public TMetaObjectList {
  VG_OBJECT(TMetaExtendedProperties, TMetaObjectList)
 public:
  explicit TMetaExtendedProperties(TVGObject* parent = nullptr);
  bool IsGridEditable() override { return true; }
  int GetOptions() override { return 0; }
};

class TMsExtendedProperties;

// An extended property of an MS SQL object: added, updated and dropped through the owning
// database's statement builder, addressed by the object that owns the list; a rename drops the
// property under its loaded name and adds it again.
class TMsExtendedProperty : public TMetaExtendedProperty {
 public:
  struct TClassMethods : TMetaExtendedProperty::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsExtendedProperty, TMetaExtendedProperty)
 public:
  using TMetaExtendedProperty::TMetaExtendedProperty;
  // The framework's fields and "value"; a row that says its 8-bit text was longer than the
  // 4000 characters the 2000 query can carry ("value_type", "value_bytes") raises naming the
  // property instead of keeping a cut value.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  bool RecreateOnRename() override { return true; }
  // The object the properties belong to (the list's parent).
  TMetaObject* GetPropertyOwner();

 private:
  QString Statement(TMsExtendedPropertyKind kind);
};

// The extended properties of an object; a catalog row named "MS_Description" (any letter case) is
// the comment and no item of the list.
class TMsExtendedProperties : public TMetaExtendedProperties {
  VG_OBJECT(TMsExtendedProperties, TMetaExtendedProperties)
 public:
  explicit TMsExtendedProperties(TVGObject* parent = nullptr);
  bool AcceptQueryRow(TEngQuery* query) override;
  // The add statements of every property, one paragraph each.
  QString GetDefinitionScript();
};

// The extended properties of one object with the level information that addresses it.
class TExtendedPropertiesContainer {
 public:
  TExtendedPropertiesContainer(TMetaObject* owner, const TMsSQLObjectLevelInformation::TFactory& levels);
  ~TExtendedPropertiesContainer();
  TMsExtendedProperties* GetExtendedProperties() const { return FProperties.get(); }
  TMsSQLObjectLevelInformation* GetLevelInformation() const { return FLevels.get(); }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  // Enabled, and the owner's MS SQL database can read and write extended properties.
  bool IsAvailable();
  QString GetDefinitionScript() { return FProperties->GetDefinitionScript(); }
  // Enabled and the items (the level information stays the owner's).
  void Assign(const TExtendedPropertiesContainer& source);

 private:
  TMetaObject* FOwner;
  bool FEnabled = true;
  std::unique_ptr<TMsSQLObjectLevelInformation> FLevels;
  TOwned<TMsExtendedProperties> FProperties;
};

// What an object that carries extended properties hands out.
class IExtendedPropertiesContainer {
 public:
  virtual ~IExtendedPropertiesContainer() = default;
  virtual TExtendedPropertiesContainer* GetExtendedPropertiesContainer() = 0;
};

// One "name: value" line per extended property (none for an empty value).
void AppendExtendedPropertiesInfo(QString& text, TExtendedPropertiesContainer* container);
// The definition scripts of every object of the list that carries extended properties, one
// paragraph each.
void AppendExtendedPropertiesScripts(QString& text, TVGObjectList* list);

// The comment of a column (or a table-type column), kept as its "MS_Description" property. The
// level types are given at construction: "SCHEMA" or "USER", "TABLE", "COLUMN" for a table's
// column; the names are the schema's, the table's and the column's.
class TMsCommentProperty : public TStringObjectProperty {
  VG_OBJECT(TMsCommentProperty, TStringObjectProperty)
 public:
  explicit TMsCommentProperty(TVGObject* parent = nullptr, const QStringList& levelTypes = {});
  void SetLevelTypes(const QStringList& types) { FLevelTypes = types; }
  // The comment, trimmed.
  QString GetComment() const { return GetValue().trimmed(); }
  // An add call when the owner supports comments and the comment is not empty; else empty.
  QString GetCreateScript();
  // When the owner supports comments and the comment changed since the last load or save: add
  // where there was none, drop where it was cleared, update otherwise; else empty.
  QString GetAlterScript();
  // The call of the kind for the owner (the column) at its levels.
  QString GetStatement(TMsExtendedPropertyKind kind);

 private:
  bool OwnerSupportsComments();
  QStringList FLevelTypes;
};
