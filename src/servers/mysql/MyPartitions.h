#pragma once
// Partitioned MySQL tables (servers from 5.1): the partitioning type of a table (RANGE, LIST, HASH,
// LINEAR HASH, KEY, LINEAR KEY), the partition classes, and the database-wide partition manager
// that caches, per table, the partitioning method and expression of information_schema.PARTITIONS
// (one statement for all tables of a refresh). Partitions are written only inside their table's
// PARTITION BY clause; they have no scripts of their own.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaEnum.h"

#include <vector>

class TMyDatabase;

// The partitioning of one table as the catalog reports it.
struct TMyPartitioningEntry {
  QString Method;
  QString Expression;
  QString TableName;
};

class TMyPartitionManager {
 public:
  explicit TMyPartitionManager(TMyDatabase* database) : FDatabase(database) {}
  // Reads the partitioning of the named table (all tables for an empty name) again.
  void Refresh(const QString& tableName);
  int IndexOfTable(const QString& name) const;
  // The table's entry; an empty one for a table without partitioning.
  const TMyPartitioningEntry& GetEntry(const QString& name) const;
  void RemoveTable(const QString& name);
  QString GetMethod(const QString& name) const { return GetEntry(name).Method; }
  QString GetExpression(const QString& name) const { return GetEntry(name).Expression; }
  // An entry as a catalog row would give it.
  void AddEntry(const TMyPartitioningEntry& entry) { FEntries.push_back(entry); }
  // Set while a list refresh has read every table's partitioning: the tables it loads need not
  // read their own again.
  bool IsListRefresh() const { return FListRefresh; }
  void SetListRefresh(bool value) { FListRefresh = value; }

 private:
  TMyDatabase* FDatabase;
  std::vector<TMyPartitioningEntry> FEntries;
  TMyPartitioningEntry FEmpty;
  bool FListRefresh = false;
};

class TMyPartitioningTypeState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    // The class of the partitions of this type; none for "(none)".
    virtual TVGObjectClass GetPartitionClass() const { return TVGObjectClass(); }
  };
  VG_OBJECT(TMyPartitioningTypeState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};

#define VG_MY_PARTITIONING(Name, SQLText, Key, Caption, Index)                          \
  class Name : public TMyPartitioningTypeState {                                        \
   public:                                                                              \
    struct TClassMethods : TMyPartitioningTypeState::TClassMethods {                    \
      void GetCaption(QString& text) const override;                                    \
      void GetSQLText(QString& text) const override { text = QStringLiteral(SQLText); } \
      void GetKey(QString& text) const override { text = QStringLiteral(SQLText); }     \
      int GetIndex() const override { return Index; }                                   \
      TVGObjectClass GetPartitionClass() const override;                                \
    };                                                                                  \
    VG_OBJECT(Name, TMyPartitioningTypeState)                                           \
   public:                                                                              \
    using TMyPartitioningTypeState::TMyPartitioningTypeState;                           \
  }
VG_MY_PARTITIONING(TMyNoPartitioningState, "", "langNone", "(none)", 1);
VG_MY_PARTITIONING(TMyRangePartitioningState, "RANGE", "langRange", "Range", 2);
VG_MY_PARTITIONING(TMyListPartitioningState, "LIST", "langList", "List", 3);
VG_MY_PARTITIONING(TMyHashPartitioningState, "HASH", "langHash", "Hash", 4);
VG_MY_PARTITIONING(TMyLinearHashPartitioningState, "LINEAR HASH", "langLinearHash", "Linear hash", 5);
VG_MY_PARTITIONING(TMyKeyPartitioningState, "KEY", "langKey", "Key", 6);
VG_MY_PARTITIONING(TMyLinearKeyPartitioningState, "LINEAR KEY", "langLinearKey", "Linear key", 7);
#undef VG_MY_PARTITIONING

// The partitioning type of a table, chosen by the method text of the partition manager.
class TMyPartitioningType : public TMetaEnum {
  VG_OBJECT(TMyPartitioningType, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  bool IsScripted() override { return false; }
  // An empty method selects (none); an unknown one leaves the state. "RANGE COLUMNS" and "LIST
  // COLUMNS" select RANGE and LIST partitioning by a list of columns.
  void SetMethod(const QString& method);
  // RANGE or LIST partitioning by the list of columns of the expression.
  bool IsByColumns() { return FByColumns && NeedsPartitionList(); }
  TVGObjectClass GetPartitionClass();
  bool IsPartitioned() { return GetStateIndex() != 1; }
  bool NeedsPartitionList() {
    return StateIsOneOf({TMyRangePartitioningState::ClassRef(), TMyListPartitioningState::ClassRef()});
  }
  QString GetSQLText();

 private:
  bool FByColumns = false;
};

// One partition: "PARTITION <name> <values clause> <comment clause>".
class TMyCustomPartition : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMyCustomPartition, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  virtual void GetValuesClause(QString& text) { text.clear(); }
  virtual bool HasOwnDefinition() { return true; }
  // Empty for no comment or the server's "default"; else "COMMENT = '<comment>'".
  void GetCommentClause(QString& text);
  bool CanRename() override { return IsNew(); }
  bool CanDuplicate() override { return IsNew(); }
  bool CanModify() override { return IsNew(); }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return IsNew(); }
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool) override { text.clear(); }
  bool SaveChanges(bool) override { return true; }
};

class TMyRangePartition : public TMyCustomPartition {
  VG_OBJECT(TMyRangePartition, TMyCustomPartition)
 public:
  using TMyCustomPartition::TMyCustomPartition;
  qint64 GetValue() const { return FValue; }
  void SetValue(qint64 value);
  bool IsMaxValue() const { return FMaxValue; }
  // Setting it makes the value 0.
  void SetMaxValue(bool value);
  // "VALUES LESS THAN MAXVALUE" or "VALUES LESS THAN (<value>)".
  void GetValuesClause(QString& text) override;
  // PARTITION_DESCRIPTION: a number, MAXVALUE or (partitioning by columns) a list of values.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // The bound as the server's CREATE TABLE text writes it: a number (of any size) or MAXVALUE.
  void SetServerBound(const QString& bound);
  // The bound as a user sees and edits it: the loaded text (a number beyond the signed 64-bit range
  // of a BIGINT UNSIGNED column, a list of values) or the value.
  QString GetBoundText() const { return FBound.isEmpty() ? QString::number(FValue) : FBound; }
  // Whether a typed bound is one: a signed or unsigned 64-bit number, or the bound unchanged.
  bool AcceptsBoundText(const QString& text) const;
  // Takes a typed bound; false (and nothing changed) when AcceptsBoundText refuses it.
  bool SetBoundText(const QString& text);

 private:
  qint64 FValue = 0;
  // The bound of a loaded partition as the server writes it (a number beyond the signed 64-bit
  // range, a list of values); empty once a value is set.
  QString FBound;
  bool FMaxValue = false;
};

class TMyListPartition : public TMyCustomPartition {
  VG_OBJECT(TMyListPartition, TMyCustomPartition)
 public:
  using TMyCustomPartition::TMyCustomPartition;
  const QString& GetValues() const { return FValues; }
  void SetValues(const QString& values);
  // "VALUES IN (<values>)".
  void GetValuesClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FValues;
};

// A HASH or KEY partition: it needs a definition of its own only when it has a comment or a name
// other than the server's p<position>.
class TMySimplePartition : public TMyCustomPartition {
  VG_OBJECT(TMySimplePartition, TMyCustomPartition)
 public:
  using TMyCustomPartition::TMyCustomPartition;
  bool HasOwnDefinition() override;
};

class TMyHashPartition : public TMySimplePartition {
  VG_OBJECT(TMyHashPartition, TMySimplePartition)
 public:
  using TMySimplePartition::TMySimplePartition;
};

class TMyKeyPartition : public TMySimplePartition {
  VG_OBJECT(TMyKeyPartition, TMySimplePartition)
 public:
  using TMySimplePartition::TMySimplePartition;
};

// The partitions of a table; new ones only for a new partitioned table.
class TMyPartitions : public TMetaObjectList {
  VG_OBJECT(TMyPartitions, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override;
  bool IsPositionSignificant() override;
  // The bounds and value lists are edited in the list's grid.
  bool IsGridEditable() override { return true; }
  // RANGE bounds are taken from the table's CREATE TABLE text: the catalog writes a BIGINT
  // UNSIGNED bound beyond the signed range as a negative number or as MAXVALUE.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};
