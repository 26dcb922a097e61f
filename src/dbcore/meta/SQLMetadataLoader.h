#pragma once
// The catalog loader: every refresh of metadata from a server ends here. A caller (a list
// refresh, the refresh of one object, or the refresh of the child lists of a whole level)
// describes the load as a query-info list, a stack of levels from a known container object down
// to the class of the objects to load. The loader asks the query manager of the server kind for
// the catalog SELECT of that stack, runs it on the database's catalog connection and turns every
// row into a metadata object: it walks the row's name (or OID) columns down the levels, finds the
// existing object or creates one, lets the object read its row, keeps the objects in row order,
// and at the end frees the objects that the catalog no longer returned (unless locked or
// predefined).
//
// A load either succeeds or leaves the lists as they were: when the query fails (a bad catalog
// query, a missing privilege, a lost connection) the objects it created are freed again, no
// existing object is removed, the lists' stamps are put back, and the error reaches the caller.

#include "MetaObject.h"
#include "uObjectIdentifier.h"

#include <QString>

#include <memory>
#include <vector>

class TQueryInfoList;
class TSQLMetadataLoader;

// Key kinds of a level: the key column holds a name, or an OID.
enum : int { kkName = 0, kkOID = 1 };

// One level of a catalog load: the object whose child list receives the level's objects (set per
// row for the inner levels), the class of those objects, and the column that identifies them.
struct TQueryInfo {
  TMetaObject* Container = nullptr;
  TVGObjectClass ItemClass;
  QString KeyColumn;
  int KeyKind = kkName;

  // The container's child list for the item class when it is a metadata list; else null.
  TMetaObjectList* GetTargetList() const;
};

// The description of one catalog load: its levels (the outermost first, the class being loaded
// last), the refresh flags, the class of the container of the first level's item (for the query
// builder), the filter that narrows the query, and the catalog query once it is built.
class TQueryInfoList : public TObject {
  VG_CLASS(TQueryInfoList, TObject)
 public:
  explicit TQueryInfoList(TSQLMetadataLoader* loader = nullptr) : FLoader(loader) {}

  TSQLMetadataLoader* GetLoader() const { return FLoader; }
  TQueryInfo& Add() { return FInfos.emplace_back(); }
  int Count() const { return int(FInfos.size()); }
  TQueryInfo& GetInfo(int index) { return FInfos.at(size_t(index)); }
  void Delete(int index) { FInfos.erase(FInfos.begin() + index); }
  // Removes the levels from index on.
  void Truncate(int count) {
    if (count < Count()) FInfos.resize(size_t(count));
  }
  // The item class of the last level; null without levels.
  TVGObjectClass GetLastItemClass() const {
    return FInfos.empty() ? TVGObjectClass() : FInfos.back().ItemClass;
  }
  // The database of level 0's container; null without.
  TMetaDatabase* GetDatabase();
  bool IsAtLastLevel() const { return Count() == Level + 1; }
  // The info at Level with its key column filled; null outside the levels.
  TQueryInfo* GetCurrentInfo();
  // Fills the key column of every level.
  void FillKeyColumns();

  int Flags = 0;
  // The class of the container of the loaded level (set by the callers for the query builder).
  TVGObjectClass RefreshedClass;
  TMetadataFilter Filter;
  QString SQL;
  // The level being resolved for the current row.
  int Level = 0;

 private:
  TSQLMetadataLoader* FLoader;
  std::vector<TQueryInfo> FInfos;
};

class TSQLMetadataLoader : public TVGObject {
  VG_OBJECT(TSQLMetadataLoader, TVGObject)
 public:
  using TVGObject::TVGObject;

  // Runs one catalog load for the database. Nothing for a class the class manager disables or an
  // empty catalog query. A failing query raises
  // (ELostConnection as it is, any other error as EQueryOpenError naming the loaded kind) after
  // the lists were put back as they were. An object that fails to read its row leaves the list
  // (unless the load is a full one), and the load reports it once all rows are read.
  virtual void Load(TQueryInfoList* list, TMetaDatabase* database);
  // The existing object of the list that the current row names at the info's level.
  virtual TMetaObject* FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list);
  // Sets the info's key kind and column for the nesting level (1 = the loaded object itself).
  virtual void FillKeyColumn(TQueryInfo* info, TQueryInfoList* list, int nestingLevel);

 protected:
  struct TLoadState;
  TMetaObject* FindOrCreate(TQueryInfoList* list, TMetaDatabase* database, TEngQuery* query,
                            TLoadState& state);
  TMetaObject* Resolve(TQueryInfoList* list, TQueryInfo* info, TEngQuery* query, TMetaDatabase* database,
                       TLoadState& state);
  void BeginLoad(TQueryInfoList* list, TLoadState& state);
  // With success, frees what the catalog did not list and ends the lists' refresh; without, frees
  // what the load created, puts the stamps back and ends the refresh.
  void EndLoad(TQueryInfoList* list, TLoadState& state, bool succeeded);

 private:
  // The load running on this loader (the innermost one while a load runs inside another's row).
  TLoadState* FLoad = nullptr;
};
