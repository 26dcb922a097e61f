#pragma once
// The databases attached to an SQLite connection under an alias, and the tables of each attached
// file. They are read-only views of the catalog: PRAGMA database_list lists the aliases (never main
// or temp), and each attached file's sqlite_master lists its tables with their CREATE texts.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

class TSlAttachedTables : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TSlAttachedTables, TSimpleMetaObjectList)
 public:
  explicit TSlAttachedTables(TVGObject* parent = nullptr);
};

class TSlAttachedTable : public TMetaFieldContainer {
 public:
  struct TClassMethods : TMetaFieldContainer::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override { return TSlAttachedTables::ClassRef(); }
    int GetObjectType() const override { return otTable; }
  };
  VG_OBJECT(TSlAttachedTable, TMetaFieldContainer)
 public:
  using TMetaFieldContainer::TMetaFieldContainer;
  // The columns are not shown in the tree.
  void CreateChildLists() override;
  // Name and container name ("contname"), then the CREATE TABLE text ("sql").
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { text = Definition; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  bool CanDrop() override { return true; }
  bool CanEdit() override { return true; }

  QString Definition;
};

class TSlAttachedDatabases : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TSlAttachedDatabases, TSimpleMetaObjectList)
 public:
  explicit TSlAttachedDatabases(TVGObject* parent = nullptr);
  // Rows of main (seq 0) and temp (seq 1) are not attached databases.
  bool AcceptQueryRow(TEngQuery* query) override;
};

class TSlAttachedDatabase : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override { return TSlAttachedDatabases::ClassRef(); }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TSlAttachedDatabase, TSimpleMetaObject)
 public:
  explicit TSlAttachedDatabase(TVGObject* parent = nullptr);
  ~TSlAttachedDatabase() override;
  void CreateChildLists() override;
  TMetaObjectList* GetTables() const { return FTables.get(); }

 private:
  TOwned<TMetaObjectList> FTables;
};
