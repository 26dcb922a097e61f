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

// Pseudo lists, routines, grants, permissions and passwords.
#include "MetaGrants.h"
#include "MetaPermissions.h"
#include "MetaProcedures.h"
#include "MetaPseudoLists.h"

// Synonyms, stored queries, user types, exceptions and user profiles.
#include "MetaMinorKinds.h"

// The synonyms that point at one object: a child list of every object whose schema's server kind
// has synonyms. Its items are gathered from the schemas' synonym lists rather than read from a
// catalog of their own, so a refresh of this list runs no catalog query.
class TMetaObjectSynonyms : public TPseudoObjectList {
  VG_OBJECT(TMetaObjectSynonyms, TPseudoObjectList)
 public:
  explicit TMetaObjectSynonyms(TVGObject* parent = nullptr);
  void ExecuteRefresh(TQueryInfoList* /*list*/, int /*flags*/) override {}
};

// The objects that live inside a table: fields, indexes and keys, checks, rules and triggers.
#include "MetaConstraints.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaTrigger.h"

// Object kinds
VG_META_BASE(TMetaLanguage, TMetaObject);
VG_META_BASE(TMetaCast, TMetaObject);
class TMetaForeignKeyReferences;
VG_META_BASE(TMetaSequence, TMetaObject);
VG_META_BASE(TMetaAggregate, TMetaObject);
VG_META_BASE(TMetaOperator, TMetaObject);

// Lists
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
  // The visitor's table-list visit.
  void Accept(TMetaObjectVisitor& visitor) override;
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
// A field's flags and default with its data type's keeper.
class TMetaFieldKeeper : public TMetaTypedObjectKeeper {
  VG_CLASS(TMetaFieldKeeper, TMetaTypedObjectKeeper)
 public:
  using TMetaTypedObjectKeeper::TMetaTypedObjectKeeper;
  bool Nullable = true;
  QString DefaultValue;
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
};
VG_KEEPER_BASE(TMetaFunctionKeeper, TMetaTypedObjectKeeper);
// An index's kind, sort order and enabled flag with its parts' keeper.
class TMetaIndexKeeper : public TMetaObjectKeeper {
  VG_CLASS(TMetaIndexKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  bool Enabled = true;
  bool UniqueConstraint = false;
  bool Primary = false;
  bool Unique = false;
  quint8 SortOrder = 0;
  TVGObjectKeeper* GetPartsKeeper() const { return FPartsKeeper.get(); }
  void SetPartsKeeper(std::unique_ptr<TVGObjectKeeper> keeper) { FPartsKeeper = std::move(keeper); }

 private:
  std::unique_ptr<TVGObjectKeeper> FPartsKeeper;
};
// An index part's sort order and expression flag.
class TMetaIndexPartKeeper : public TMetaObjectKeeper {
  VG_CLASS(TMetaIndexPartKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  quint8 SortOrder = 0;
  bool IsExpression = false;
};
VG_KEEPER_BASE(TMetaIndexPartsKeeper, TVGObjectListKeeper);

// Sequences and domains, with their keepers.
#include "MetaSequences.h"

// The classes that build on the bases above: routines, parameters and schemas; the host, the
// server and its server-level objects.
#include "Host.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"
