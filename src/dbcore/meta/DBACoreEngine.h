#pragma once
// The framework bases of the metadata model: one base per database object kind and per list of
// such objects (over the metadata object, its list, the database and the processes of their own
// units), the property objects that metadata objects own, the keepers that carry an object's state
// across a refresh, and the catalog loader.
//
// Every server module derives its own class from each base it supports, and the class manager of
// the server kind names those classes; the framework itself only tests class references against
// these bases (a query manager picks the catalog query of a class by the first base it descends
// from). The bases carry the class identities and the parent walks that the class and query
// managers need; the object kinds grow their data and behaviour here as the model needs them.

#include "CustomObjectProperties.h"
#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaDisplayProperties.h"
#include "MetaEnum.h"
#include "MetaFieldContainer.h"
#include "MetaObject.h"
#include "MetaProcess.h"
#include "SQLMetadataLoader.h"
#include "VGObjects.h"
#include "uObject.h"
#include "uObjectIdentifier.h"

#include <QString>

#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Metadata object kinds and lists (the object, its list, the database and the processes have units
// of their own)

// Declares a framework base that adds nothing yet to its own base.
#define VG_META_BASE(Name, Base) \
  class Name : public Base {     \
    VG_OBJECT(Name, Base)        \
   public:                       \
    using Base::Base;            \
  }

// Intermediate bases
VG_META_BASE(TMetaCustomProcedure, TMetaObject);
VG_META_BASE(TMetaCustomTrigger, TMetaObject);
VG_META_BASE(TMetaCustomSynonym, TMetaObject);
VG_META_BASE(TFieldBasedItem, TMetaObject);
VG_META_BASE(TFieldBasedItems, TMetaObjectList);
// A list that scripts of child objects skip.
VG_META_BASE(TPseudoObjectList, TMetaObjectList);
// The synonyms that point at one object: a child list of every object whose schema's server kind
// has synonyms. Its items are gathered from the schemas' synonym lists rather than read from a
// catalog of their own, so a refresh of this list runs no catalog query.
class TMetaObjectSynonyms : public TPseudoObjectList {
  VG_OBJECT(TMetaObjectSynonyms, TPseudoObjectList)
 public:
  explicit TMetaObjectSynonyms(TVGObject* parent = nullptr);
  void ExecuteRefresh(TQueryInfoList* /*list*/, int /*flags*/) override {}
};

// Object kinds
VG_META_BASE(TMetaLanguage, TMetaObject);
VG_META_BASE(TMetaCast, TMetaObject);
VG_META_BASE(TMetaUserProfile, TMetaObject);
VG_META_BASE(TMetaQuery, TMetaObject);
class TMetaForeignKeyReferences;
// A column of a table or view.
class TMetaField : public TMetaObject {
  VG_OBJECT(TMetaField, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // Whether the column belongs to the primary key; False here, server kinds read it.
  virtual bool IsPrimaryKey() { return false; }
  virtual bool IsAutoIncrement() { return false; }
  virtual void SetNotNull(bool /*value*/) {}
  int GetColumnNumber() const { return 0; }
  // The column's definition after its name in CREATE TABLE; empty here.
  virtual void GetColumnDefinition(QString& text) { text.clear(); }
};
// An index or key of a table.
class TMetaIndex : public TMetaObject {
  VG_OBJECT(TMetaIndex, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  // Whether the index is the primary key; False here, server kinds read it.
  virtual bool IsPrimary() { return false; }
};
VG_META_BASE(TMetaIndexPart, TFieldBasedItem);
VG_META_BASE(TMetaIncludedIndexColumn, TFieldBasedItem);
VG_META_BASE(TMetaTrigger, TMetaCustomTrigger);
VG_META_BASE(TMetaRule, TMetaObject);
VG_META_BASE(TMetaForeignKey, TMetaObject);
VG_META_BASE(TMetaForeignKeyPart, TFieldBasedItem);
VG_META_BASE(TMetaForeignKeyReference, TMetaObject);
VG_META_BASE(TMetaCheck, TMetaObject);
VG_META_BASE(TMetaDomain, TMetaObject);
VG_META_BASE(TMetaProcedure, TMetaCustomProcedure);
VG_META_BASE(TMetaFunction, TMetaCustomProcedure);
VG_META_BASE(TMetaGenerator, TMetaObject);
VG_META_BASE(TMetaSequence, TMetaObject);
VG_META_BASE(TMetaAggregate, TMetaObject);
VG_META_BASE(TMetaOperator, TMetaObject);
VG_META_BASE(TMetaType, TMetaObject);
VG_META_BASE(TMetaSynonym, TMetaCustomSynonym);
VG_META_BASE(TMetaException, TMetaObject);
VG_META_BASE(TMetaSystemTrigger, TMetaCustomTrigger);
VG_META_BASE(TMetaGrant, TMetaObject);
VG_META_BASE(TMetaPermission, TSimpleMetaObject);
VG_META_BASE(TMetaPermissionInfo, TSimpleMetaObject);

// Lists
VG_META_BASE(TMetaQueries, TMetaObjectList);
VG_META_BASE(TMetaLanguages, TMetaObjectList);
VG_META_BASE(TMetaCasts, TMetaObjectList);
VG_META_BASE(TMetaUserProfiles, TMetaObjectList);
// The tables of a schema or database. The foreign keys that reference each table are gathered from
// the tables' own foreign keys, not read from a catalog of their own: a refresh of that class asks
// each table's reference list to refresh instead of running a query.
class TMetaTables : public TMetaObjectList {
  VG_OBJECT(TMetaTables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};
VG_META_BASE(TMetaViews, TMetaObjectList);
VG_META_BASE(TMetaMViews, TMetaViews);
VG_META_BASE(TMetaDomains, TMetaObjectList);
VG_META_BASE(TMetaProcedures, TMetaObjectList);
VG_META_BASE(TMetaFunctions, TMetaObjectList);
VG_META_BASE(TMetaUDFs, TMetaFunctions);
VG_META_BASE(TMetaGenerators, TMetaObjectList);
VG_META_BASE(TMetaSequences, TMetaObjectList);
VG_META_BASE(TMetaAggregates, TMetaObjectList);
VG_META_BASE(TMetaOperators, TMetaObjectList);
VG_META_BASE(TMetaTypes, TMetaObjectList);
VG_META_BASE(TMetaSynonyms, TMetaObjectList);
VG_META_BASE(TMetaExceptions, TMetaObjectList);
VG_META_BASE(TMetaSystemTriggers, TMetaObjectList);
VG_META_BASE(TMetaFields, TMetaObjectList);
class TMetaIndexes : public TMetaObjectList {
  VG_OBJECT(TMetaIndexes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // The first index that is the primary key; null when none is.
  TMetaIndex* FindPrimaryKey() {
    for (int i = 0; i < GetCount(); ++i)
      if (GetItem(i)->InheritsFrom(TMetaIndex::StaticClass()) &&
          static_cast<TMetaIndex*>(GetItem(i))->IsPrimary())
        return static_cast<TMetaIndex*>(GetItem(i));
    return nullptr;
  }
};
VG_META_BASE(TMetaTriggers, TMetaObjectList);
VG_META_BASE(TMetaRules, TMetaObjectList);
class TMetaForeignKeys : public TMetaObjectList {
  VG_OBJECT(TMetaForeignKeys, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // The first foreign key one of whose columns has the name; null when none has.
  TMetaObject* FindByColumn(const QString& name) {
    for (int i = 0; i < GetCount(); ++i)
      for (TVGObjectList* parts : GetItem(i)->GetChildLists())
        if (parts->GetItemClass().InheritsFrom(TMetaForeignKeyPart::StaticClass()) && parts->FindByName(name))
          return static_cast<TMetaObject*>(GetItem(i));
    return nullptr;
  }
};
VG_META_BASE(TMetaChecks, TMetaObjectList);
VG_META_BASE(TMetaParameters, TMetaObjectList);
VG_META_BASE(TMetaIndexParts, TFieldBasedItems);
VG_META_BASE(TMetaIncludedIndexColumns, TFieldBasedItems);
VG_META_BASE(TMetaForeignKeyParts, TFieldBasedItems);
VG_META_BASE(TMetaForeignKeyReferences, TPseudoObjectList);
VG_META_BASE(TMetaGrants, TMetaObjectList);
VG_META_BASE(TMetaPermissions, TSimpleMetaObjectList);
VG_META_BASE(TMetaAvailablePermissions, TSimpleMetaObjectList);
// The objects a user owns.
VG_META_BASE(TOwnObjectList, TMetaObjectList);

// Raised when a schema is given a list of a kind it does not keep: "dev msg: Class <owner> no use
// <item> !".
VG_DECLARE_EXCEPTION(ErrorUseMetaObject, Exception);
[[noreturn]] inline void RaiseErrorUseMetaObject(const QString& ownerClass, const QString& itemClass) {
  throw ErrorUseMetaObject(QStringLiteral("dev msg: Class ") + ownerClass + QStringLiteral(" no use ") +
                           itemClass + QStringLiteral(" !"));
}

// ---------------------------------------------------------------------------------------------------
// Property objects: owned by a metadata object, read from its catalog row

// A class reference of property objects (TCustomObjectProperties descendants), created with their
// owner object as parent.
using TCustomObjectPropertiesClass = TVGObjectClass;

// The per-server status values of a metadata object (its server property bag).
class TMetaObjectProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaObjectProperties, TCustomMetaObjectProperties)
 public:
  using TCustomMetaObjectProperties::TCustomMetaObjectProperties;
  // Whether the server reports the object usable (not an invalid view or routine); True here.
  virtual bool IsValid() { return true; }
  // Whether the bag holds the object's values: set at creation; an owner that reads its values
  // lazily clears it until they arrive.
  bool IsLoaded() const { return FLoaded; }
  void SetLoaded(bool value) { FLoaded = value; }

 private:
  bool FLoaded = true;
};
// The constraint of indexes, foreign keys and checks.
VG_META_BASE(TCommonConstraint, TCustomObjectProperties);

// ---------------------------------------------------------------------------------------------------
// Keepers: an object's state kept across a refresh

#define VG_KEEPER_BASE(Name, Base) \
  class Name : public Base {       \
    VG_CLASS(Name, Base)           \
   public:                         \
    using Base::Base;              \
  }

// The name, comment and owner of a metadata object.
class TMetaObjectKeeper : public TVGObjectKeeper {
  VG_CLASS(TMetaObjectKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  QString Comment;
  QString Owner;
};
// The keeper of an object that owns a data type: it owns the data type's keeper too, so a revert
// puts back the type's size, precision and unlimited flag with the object.
class TMetaTypedObjectKeeper : public TMetaObjectKeeper {
  VG_CLASS(TMetaTypedObjectKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  TVGObjectKeeper* GetDataTypeKeeper() const { return FDataTypeKeeper.get(); }
  // Frees the keeper held before.
  void SetDataTypeKeeper(std::unique_ptr<TVGObjectKeeper> keeper) { FDataTypeKeeper = std::move(keeper); }

 private:
  std::unique_ptr<TVGObjectKeeper> FDataTypeKeeper;
};
VG_KEEPER_BASE(TMetaFieldKeeper, TMetaTypedObjectKeeper);
VG_KEEPER_BASE(TMetaFunctionKeeper, TMetaTypedObjectKeeper);
VG_KEEPER_BASE(TMetaDomainKeeper, TMetaTypedObjectKeeper);
VG_KEEPER_BASE(TMetaIndexKeeper, TMetaTypedObjectKeeper);
VG_KEEPER_BASE(TMetaIndexPartKeeper, TMetaObjectKeeper);
VG_KEEPER_BASE(TMetaIndexPartsKeeper, TVGObjectListKeeper);

// The classes that build on the bases above: routines, parameters and schemas; the host, the
// server and its server-level objects.
#include "Host.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"
