#pragma once
// Which metadata object uses which: the loader of object dependencies with its strategies, the
// database-bound object reference, and the refresher of a set of schema object classes.
//
// A dependency load (TDependenciesManager::LoadDependencies) runs the server kind's dependency
// query for a mode (all, of one object, on one object, or both), and a strategy of the server kind
// turns each row into two items (the dependent object and the object it depends on) that join the
// dependency set as one relation. Items hold references, not pointers, so a dependency set stays
// safe across refreshes that free and recreate its objects.
//
// Usage:
//   TDependencies dependencies;
//   database->GetDependenciesManager()->LoadDependencies(
//       kind->GetRefreshDependenciesStrategyClass(), database, &dependencies, dmUses, view);
//   // one relation per object the view depends on: (view, table)
//
// Threads: one thread at a time per database, as the rest of the metadata model.

#include "DBACoreClassManager.h"
#include "MetaObjectReference.h"
#include "uDependenciesEngine.h"
#include "uObjectIdentifier.h"
#include "uRefresher.h"

#include <memory>
#include <vector>

class TEngQuery;
class TMetaDatabase;
class TMultiNotifier;

// ---------------------------------------------------------------------------------------------------
// References

// A reference bound to a database that finds its object by name among a list of classes, the
// first class first.
class TDatabaseObjectReference : public TCoreObject {
  VG_CLASS(TDatabaseObjectReference, TCoreObject)
 public:
  TDatabaseObjectReference(TMetaDatabase* database, const std::vector<TVGObjectClass>& classes);
  ~TDatabaseObjectReference() override;

  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // A different database clears the reference.
  void SetDatabase(TMetaDatabase* database);
  const std::vector<TVGObjectClass>& GetClasses() const { return FClasses; }
  const QString& GetName() const { return FReference.GetName(); }
  void SetName(const QString& name) { FReference.SetName(name); }
  TMetaObject* GetObject() { return FReference.GetObject(); }
  void SetObject(TMetaObject* object) { FReference.SetObject(object); }
  // The object's display name when it resolves, else the database's quoting of the name.
  void GetDisplayName(int mode, QString& text);
  TMultiNotifier* GetChangeNotifier() { return FReference.GetChangeNotifier(); }
  TMultiNotifier* GetAfterChangeNotifier() { return FReference.GetAfterChangeNotifier(); }
  TMetaObjectReference* GetReference() { return &FReference; }

 private:
  void Resolve(TMetaObjectReference* reference, TMetaObject*& object);
  void DatabaseDestroyed(TObject* sender);

  TMetaDatabase* FDatabase = nullptr;
  std::vector<TVGObjectClass> FClasses;
  TMetaObjectReference FReference;
};

// ---------------------------------------------------------------------------------------------------
// Dependencies

// One end of a dependency: a reference to a metadata object of a database.
class TMetaObjectDependenceItem : public TDependenceItem {
  VG_CLASS(TMetaObjectDependenceItem, TDependenceItem)
 public:
  // The object may be null (then the item refers to nothing until SetObject).
  TMetaObjectDependenceItem(TMetaDatabase* database, TMetaObject* object);
  ~TMetaObjectDependenceItem() override;

  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // The object, resolved by its qualified name in the database when it was freed meanwhile.
  TMetaObject* GetMetaObject();
  TCoreObject* GetObject() override;
  void SetObject(TMetaObject* object);
  // The referenced object is this object.
  bool RefersTo(TObject* object) override;
  // The referenced object's qualified name; empty without a reference.
  QString GetName() const;

 private:
  TMetaObjectReference* GetReference();
  void Resolve(TMetaObjectReference* reference, TMetaObject*& object);

  TMetaDatabase* FDatabase;
  // The object's path below the database, by which it is found again after a refresh.
  QString FPath;
  std::unique_ptr<TMetaObjectReference> FReference;
};

// Dependency modes of a load.
enum : int {
  // Every dependency of the database.
  dmAll = 0,
  // Both directions of one object.
  dmBoth = 1,
  // What the object uses (the object depends on the rows' objects).
  dmUses = 2,
  // What uses the object (the rows' objects depend on it).
  dmUsedBy = 3,
};

// How dependency rows become items; the server kind's class is named by the class manager.
class TRefreshDependenciesStrategy : public TObject {
  VG_CLASS(TRefreshDependenciesStrategy, TObject)
 public:
  // The database is required (assertion).
  explicit TRefreshDependenciesStrategy(TMetaDatabase* database);
  ~TRefreshDependenciesStrategy() override;

  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // Adds (dependent, depended-on) to the set.
  virtual void AddRelation(TDependencies* dependencies, TDependenceItem* dependent,
                           TDependenceItem* dependedOn);
  // Items for a known object; the caller owns them.
  virtual TDependenceItem* CreateDependentItem(TMetaObject* object) = 0;
  virtual TDependenceItem* CreateDependedOnItem(TMetaObject* object) = 0;
  // Items for the objects a result row names; null when the row names none the database knows.
  virtual TDependenceItem* CreateDependentItemFromRow(TEngQuery* query) = 0;
  virtual TDependenceItem* CreateDependedOnItemFromRow(TEngQuery* query) = 0;

  // The database's child of the class named by the schema and name; null when there is none.
  TMetaObject* FindObject(const QString& schemaName, const QString& name, TVGObjectClass itemClass);
  TMetaObject* FindObjectByOID(qint64 oid);

 private:
  TMetaDatabase* FDatabase;
};

// Items for objects found at once: a server kind answers which objects a row names.
class TImmediateObjectSearchRefreshDependenciesStrategy : public TRefreshDependenciesStrategy {
  VG_CLASS(TImmediateObjectSearchRefreshDependenciesStrategy, TRefreshDependenciesStrategy)
 public:
  using TRefreshDependenciesStrategy::TRefreshDependenciesStrategy;
  // Also lifts column relations to their tables: a dependent field adds (its table, depended-on),
  // a depended-on field adds (dependent, its table).
  void AddRelation(TDependencies* dependencies, TDependenceItem* dependent,
                   TDependenceItem* dependedOn) override;
  TDependenceItem* CreateDependentItem(TMetaObject* object) override;
  TDependenceItem* CreateDependedOnItem(TMetaObject* object) override;
  TDependenceItem* CreateDependentItemFromRow(TEngQuery* query) override;
  TDependenceItem* CreateDependedOnItemFromRow(TEngQuery* query) override;
  // The objects a row names; null here and when not found.
  virtual TMetaObject* FindDependentObject(TEngQuery* /*query*/) { return nullptr; }
  virtual TMetaObject* FindDependedOnObject(TEngQuery* /*query*/) { return nullptr; }

 private:
  TDependenceItem* ItemFor(TMetaObject* object);
};

// Loads dependency sets; stateless, made by the database on first use.
class TDependenciesManager : public TObject {
  VG_CLASS(TDependenciesManager, TObject)
 public:
  // The set is cleared, then filled for the mode (an object is required for every mode but
  // dmAll; the set is required: assertions). Catalog errors reach the caller.
  void LoadDependencies(TRefreshDependenciesStrategyClass strategyClass, TMetaDatabase* database,
                        TDependencies* dependencies, int mode, TMetaObject* object);

 private:
  // Runs the SQL (nothing for an empty text) and adds one relation per row whose two items exist;
  // a known object stands for the dependent or depended-on end when given.
  void LoadRows(TRefreshDependenciesStrategy& strategy, TMetaDatabase* database, TDependencies* dependencies,
                const QString& sql, TMetaObject* dependent, TMetaObject* dependedOn);
};

// ---------------------------------------------------------------------------------------------------
// Refreshers

// Refreshes a set of schema object classes of a database (RefreshClasses) with a filter and flags.
class TSchemaObjectRefresher : public IRefresher {
 public:
  // The database is required (assertion).
  TSchemaObjectRefresher(TMetaDatabase* database, const TMetadataFilter& filter, int flags,
                         const std::vector<TVGObjectClass>& classes);
  void Refresh() override;

 private:
  TMetaDatabase* FDatabase;
  TMetadataFilter FFilter;
  int FFlags;
  std::vector<TVGObjectClass> FClasses;
};
