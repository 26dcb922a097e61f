#pragma once
// The DB2 catalog loader. DB2 routines and methods may be overloaded, so their names do not tell
// them apart: their catalog rows are matched to the loaded objects by the specific name
// (IDB2KeynameInterface), at every level where a routine stands (a routine's own list, or a
// routine as the container of its parameters). Every other kind is matched as the framework
// matches it (by OID where the database says the class has one, else by name).
//
// Contract: a routine row goes to the object of the list with that specific name (matched exactly:
// specific names are identifiers, and DB2 matches delimited ones as written); failing that, to the
// first object with no specific name yet that no other routine's row of the same load has taken (a
// routine created in the editor and just saved); failing that, the framework creates an object for
// it. Each list is indexed by specific name once per load, when the load first looks in it: an
// object the load creates is not looked for again (the catalog gives a routine's specific name
// once at the routine's own level).
//
// Threads: the metadata model's (one thread at a time).

#include "SQLMetadataLoader.h"

#include <QHash>

#include <vector>

// Key kind of a level whose objects are matched by their specific name.
enum : int { kkDB2KeyName = 2 };

class TDB2SQLMetadataLoader : public TSQLMetadataLoader {
  VG_OBJECT(TDB2SQLMetadataLoader, TSQLMetadataLoader)
 public:
  using TSQLMetadataLoader::TSQLMetadataLoader;
  void Load(TQueryInfoList* list, TMetaDatabase* database) override;
  TMetaObject* FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) override;
  // Routine levels: "KeyName" for the loaded routine, "ContKeyName", "ContContKeyName" and
  // "ContContContKeyName" for a routine one to three levels above it.
  void FillKeyColumn(TQueryInfo* info, TQueryInfoList* list, int nestingLevel) override;

  // Whether objects of the class are matched by their specific name.
  static bool IsKeyedClass(TVGObjectClass itemClass);

 private:
  // The routines of one list as the running load first found them: the first of each specific
  // name, and those without one in list order.
  struct TKeyIndex {
    QHash<QString, TMetaObject*> Named;
    std::vector<TMetaObject*> Unnamed;
  };
  struct TPass {
    // The objects without a specific name that rows of the running load took, with the specific
    // name of the row that took each: the further rows of that routine (one per parameter) find
    // it again, the rows of other routines do not.
    QHash<TMetaObject*, QString> Taken;
    QHash<TMetaObjectList*, TKeyIndex> Indexes;
  };
  // The list's index in the running load, built on its first use.
  TKeyIndex& KeyIndexOf(TMetaObjectList* list);

  TPass FPass;
};
