#pragma once
// DB2 user-defined structured types with their attributes and methods.
//
// A structured type (TDB2UDSType) lives in its schema's type list and owns three lists: its
// attributes (TDB2UDSAttribute), its SQL methods and its external methods (TDB2SqlMethod,
// TDB2ExternalMethod; DB2Routines.h). It may be the subtype of another type (UNDER), and its REF
// representation type is VARCHAR(16) unless the catalog says otherwise. A column typed with a
// structured type may have a generated expression, but no default and no identity.
//
//   auto* type = static_cast<TDB2UDSType*>(schema->GetUDSTypes()->AddNew());
//   type->SetObjectName("ADDRESS");
//   QString sql; type->GetDefinition(sql);   // CREATE TYPE HR.ADDRESS\r\n  MODE DB2SQL@
//
// Contract:
// - CREATE TYPE lists the attributes in AS (...) and the specifications of the SQL methods after
//   MODE DB2SQL; the bodies of the methods are CREATE METHOD statements of their own, and external
//   methods are never part of CREATE TYPE.
// - An attribute of an existing type is added with ALTER TYPE ... ADD ATTRIBUTE and dropped with
//   ALTER TYPE ... DROP ATTRIBUTE.
// - Names enter DDL as the database quotes identifiers, the supertype's schema and name too.
// - A full refresh of a type also reloads its attributes and methods.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2DataTypes.h"
#include "DB2DisplayProperties.h"
#include "DB2Fields.h"
#include "DBACoreEngine.h"

#include <QString>

class TDB2UDSType;

// The attributes of a structured type, written one per line with their columns aligned.
class TDB2UDSAttributes : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2UDSAttributesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2UDSAttributes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // "{name} {datatype} {options}" for one attribute, "{name}>>  {datatype}>>  {options}" for more.
  QString GetNameTemplate(int kind) override;
};

// The SQL methods of a structured type.
class TDB2Methods : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2MethodsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2Methods, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// The external methods of a structured type.
class TDB2ExternalMethods : public TDB2Methods {
 public:
  struct TClassMethods : TDB2Methods::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2ExternalMethodsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2ExternalMethods, TDB2Methods)
 public:
  using TDB2Methods::TDB2Methods;
};

class TDB2UDSAttribute : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2UDSAttributeDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TDB2UDSAttributes::ClassRef(); }
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2UDSAttribute, TMetaObject)
 public:
  explicit TDB2UDSAttribute(TVGObject* parent = nullptr);
  ~TDB2UDSAttribute() override;

  TDB2DataType* GetDataType() const { return static_cast<TDB2DataType*>(FDataType.get()); }
  TDB2LOBOptions* GetLOBOptions() const { return FLOBOptions.get(); }
  TDB2DataLinkOptions* GetDataLinkOptions() const { return FDataLinkOptions.get(); }
  // The type whose attribute list holds the attribute.
  TDB2UDSType* GetStructuredType();

  QString TargetTypeSchema;
  QString TargetTypeName;
  QString SourceTypeSchema;
  QString SourceTypeName;

  // The quoted name, the data type's SQL clause and, for a large-object type, the LOB options.
  QString GetDefinitionText();
  // "name": the quoted name (SQL form); "options": the LOB options' clause; "datatype": the data
  // type's SQL clause or display text.
  QString GetPropertyText(const QString& propertyName, bool forDisplay) override;

  // "ALTER TYPE <type>\r\n  ADD ATTRIBUTE <definition>" and the terminator.
  void GetDefinition(QString& text) override;
  // "ALTER TYPE <type>\r\n  DROP ATTRIBUTE <name>" and the terminator.
  void GetDropScript(QString& text, bool cascade) override;
  // On a detail load the target and source type names, the LOB options, the data type and the
  // datalink options (DL_FEATURES of more than five characters).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  bool CanCreate(int) override { return false; }
  bool SupportsDependencies() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }

 private:
  TOwned<TDB2DataLinkOptions> FDataLinkOptions;
  TOwned<TMetaDataType> FDataType;
  TOwned<TDB2LOBOptions> FLOBOptions;
};

class TDB2UDSType : public TMetaObject, public IDB2DataTypeInfo {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2UDSTypeDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    // The object row and the type's own lists.
    int GetFullRefreshFlags() const override { return TMetaObject::TClassMethods::GetFullRefreshFlags() | 8; }
    // TDB2UDSAttribute, TDB2SqlMethod, TDB2ExternalMethod.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2UDSType, TMetaObject)
 public:
  explicit TDB2UDSType(TVGObject* parent = nullptr);
  ~TDB2UDSType() override;

  QString SuperSchema;
  QString SuperName;
  QString RootSchema;
  QString RootName;
  bool Instantiable = true;
  bool WithFunctionAccess = false;
  bool Final = false;
  qint32 InlineLength = 0;
  qint32 NaturalInlineLength = 0;
  // The names of the cast functions DB2 generates for a new type (CAST (REF AS SOURCE) WITH and
  // CAST (SOURCE AS REF) WITH); empty for DB2's own names.
  QString RefAsSourceFunction;
  QString SourceAsRefFunction;
  // Schema and name joined by a point; the supertype is empty for a root type.
  QString GetRootType() const;
  QString GetSuperType() const;

  TMetaObjectList* GetAttributes() const { return FAttributes.get(); }
  TMetaObjectList* GetMethods() const { return FMethods.get(); }
  TMetaObjectList* GetExternalMethods() const { return FExternalMethods.get(); }
  // The REF USING type.
  TDB2DataType* GetRepresentationType() const { return static_cast<TDB2DataType*>(FRepresentation.get()); }
  // The representation type is DB2's default, VARCHAR(16).
  bool IsDefaultReferenceType();
  // Instantiable, represented by VARCHAR(16).
  void ApplyDefaults();

  // A column of a structured type takes an expression, never a default or an identity.
  bool AllowsIdentity() override { return false; }
  bool AllowsFormula() override { return true; }
  bool AllowsDefault() override { return false; }
  bool IsStructuredType() override { return true; }

  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  bool RecreateOnRename() override { return true; }
  // The framework's row; on a detail load the representation type, the flags, the inline lengths
  // and the super and root types.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TYPE"); }
  bool SupportsDependencies() override { return false; }

 private:
  TOwned<TMetaObjectList> FAttributes;
  TOwned<TMetaObjectList> FMethods;
  TOwned<TMetaObjectList> FExternalMethods;
  TOwned<TMetaDataType> FRepresentation;
};
