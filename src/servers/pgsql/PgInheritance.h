#pragma once
// The entries of a PostgreSQL table that stand for other tables: the parents of an inheriting
// table (TPgParentTable in TPgParentTables) and the partitions of a partitioned table
// (TPgRangeBasedPartition or TPgListBasedPartition in TPgPartitions). Each entry is named by the
// other table's qualified name and finds that table among the loaded schemas on demand; a link
// that empties itself when the table is freed keeps a refresh from leaving a dangling one.
//
// Their scripts: a parent entry added to an existing table writes ALTER TABLE <child> INHERIT
// <parent>, a dropped one NO INHERIT; a partition writes CREATE TABLE <partition> PARTITION OF
// <table> FOR VALUES <bound>, the bound being the partition table's own once it is loaded, else
// the one stored or composed from the lower and upper bounds or the value list; a partition entry
// dropped from the list detaches the partition, whose table keeps its rows. Names are quoted.
//
// Usage:
//   auto* part = static_cast<TPgRangeBasedPartition*>(table->GetPartitions()->AddNew());
//   part->SetLowerBound("10"); part->SetUpperBound("20");
//   QString sql; part->GetDefinition(sql);   // CREATE TABLE s."t_1" PARTITION OF s.t FOR VALUES ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"

#include <memory>

// A partition's bound as the catalog writes it ("FOR VALUES IN (...)", "DEFAULT") without the
// leading FOR VALUES; and back, as the clause CREATE TABLE ... PARTITION OF and ATTACH PARTITION take.
QString PgBareBound(const QString& bound);
QString PgBoundClause(const QString& bound);

// An entry standing for another metadata object, found by the entry's name. Without the object it
// answers for itself; it has no comment or owner of its own and is not renamed.
class TPgObjectWrapper : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TPgObjectWrapper, TMetaObject)
 public:
  explicit TPgObjectWrapper(TVGObject* parent = nullptr);
  ~TPgObjectWrapper() override;

  // The object the entry stands for, found on first use; null when it is not loaded.
  TMetaObject* GetWrappedObject();
  void SetWrappedObject(TMetaObject* object);

  bool HasOID() override { return false; }
  bool IsSystem() override;
  void GetCommentText(QString& text) override;
  int GetImageIndex() override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // While the owning object exists on the server.
  bool CanEdit() override;
  bool CanRename() override { return false; }

 protected:
  // The object of the entry's name; null here.
  virtual TMetaObject* ResolveWrappedObject() { return nullptr; }

 private:
  std::unique_ptr<TVGObjectLink> FWrapped;
};

// One parent of an inheriting table, named "schema.table" as the catalog gives it.
class TPgParentTable : public TPgObjectWrapper {
 public:
  struct TClassMethods : TPgObjectWrapper::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgParentTable, TPgObjectWrapper)
 public:
  using TPgObjectWrapper::TPgObjectWrapper;
  // The parent's qualified name, quoted.
  QString GetDisplayName(int mode) override;
  // "ALTER TABLE <child>\r\n  INHERIT <parent>;".
  void GetDefinition(QString& text) override;
  // "ALTER TABLE <child>\r\n  NO INHERIT <parent>;".
  void GetDropScript(QString& text, bool cascade) override;
  // ALTER TABLE ... [NO] INHERIT came with 8.2.
  bool CanDrop() override { return IsServerVersion(8, 2, 0, 0); }
  bool SupportsCascadeDrop() override { return false; }

 protected:
  TMetaObject* ResolveWrappedObject() override;

 private:
  QString InheritStatement(const QString& keyword);
};

class TPgParentTables : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgParentTables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // Parents are named in CREATE TABLE of a new table, else added by ALTER TABLE from 8.2.
  bool CanAcceptItems() override;
  // INHERITS order matters only while it is still to be written.
  bool IsPositionSignificant() override;
};

// One partition of a partitioned table, named by the partition table's qualified name.
class TPgCustomPartition : public TPgObjectWrapper {
 public:
  struct TClassMethods : TPgObjectWrapper::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgCustomPartition, TPgObjectWrapper)
 public:
  using TPgObjectWrapper::TPgObjectWrapper;

  // The bound as stored, without the words FOR VALUES.
  const QString& GetBound() const { return FBound; }
  void SetBound(const QString& value);
  // The partition table's bound once it is loaded; else the stored bound, else the one composed
  // from the parts of the kind (empty without them).
  QString GetBoundText();

  // The partition table's display name when it is loaded, else the quoted name.
  QString GetDisplayName(int mode) override;
  // "CREATE TABLE <partition>\r\n  PARTITION OF <table>\r\n  FOR VALUES <bound>;".
  void GetDefinition(QString& text) override;
  // The entry leaves the list, the table stays with its rows: "ALTER TABLE <table>\r\n  DETACH
  // PARTITION <partition>;".
  void GetDropScript(QString& text, bool cascade) override;
  bool SupportsCascadeDrop() override { return false; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  bool CanEdit() override { return true; }
  // The name is the new table's: it is chosen before the table exists.
  bool CanRename() override { return IsNew(); }

 protected:
  // A new partition has no table yet.
  TMetaObject* ResolveWrappedObject() override;
  // The bound of the kind's parts; empty here.
  virtual QString ComposedBound() { return QString(); }

 private:
  QString FBound;
};

class TPgRangeBasedPartition : public TPgCustomPartition {
  VG_OBJECT(TPgRangeBasedPartition, TPgCustomPartition)
 public:
  using TPgCustomPartition::TPgCustomPartition;
  const QString& GetLowerBound() const { return FLowerBound; }
  void SetLowerBound(const QString& value);
  const QString& GetUpperBound() const { return FUpperBound; }
  void SetUpperBound(const QString& value);
  void Assign(TObject* source) override;

 protected:
  // "FROM (lower) TO (upper)" when both are set.
  QString ComposedBound() override;

 private:
  QString FLowerBound;
  QString FUpperBound;
};

class TPgListBasedPartition : public TPgCustomPartition {
  VG_OBJECT(TPgListBasedPartition, TPgCustomPartition)
 public:
  using TPgCustomPartition::TPgCustomPartition;
  const QString& GetValues() const { return FValues; }
  void SetValues(const QString& value);
  void Assign(TObject* source) override;

 protected:
  // "IN (values)" when set.
  QString ComposedBound() override;

 private:
  QString FValues;
};

class TPgPartitions : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgPartitions, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // Only a partitioned table has partitions.
  bool CanAcceptItems() override;
  // A new partition is named after its table: "schema.table_1", "schema.table_2", ...
  QString GenerateUniqueName(const QString& base, int start, bool asIs) override;
};
