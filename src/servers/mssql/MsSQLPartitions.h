#pragma once
// Partition functions and partition schemes of an MS SQL database (2005 and later).
//
// A partition function (TMsPartitionFunction) maps values of one data type to partitions through
// its ordered boundary values (TMsPartitionRange, the value kept as the object's name). A new
// function writes CREATE PARTITION FUNCTION; an existing one saved in place writes, in list order,
// MERGE RANGE for each deleted boundary and SPLIT RANGE for each new one.
//
//   CREATE PARTITION FUNCTION [pf](int)\r\n  AS RANGE \r\n  FOR VALUES (10, 20)\r\nGO
//
// A partition scheme (TMsPartitionScheme) maps every partition of its function to a filegroup
// (TMsPartitionFileGroup, named "1", "2", ... after the partition), the last entry being the
// filegroup used next when a range is split. A new scheme writes CREATE PARTITION SCHEME (ALL TO
// one group, or TO every group in partition order); an existing one only ALTER ... NEXT USED.
//
// Boundary values are written as they stand for numeric types and for expressions (a value with
// "("), else as string literals with "'" doubled. Names are bracketed with "]" doubled.
// Threads: the metadata model's. Secrets: none.

#include "MetaObject.h"

class TMsDataBase;

class TMsPartitionRange : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsPartitionRange, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  bool SaveChanges(bool) override { return true; }
  bool CanDrop() override { return true; }
  bool CanEdit() override { return IsNew(); }
  bool CanRename() override { return IsNew(); }
  bool CanModify() override { return IsNew(); }
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void GetRenameScript(QString& text) override { text.clear(); }
  // The value as the function's statements write it.
  QString GetDisplayName(int mode) override;
  // The value (the row's "name"), trimmed.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMsPartitionRanges : public TSimpleMetaObjectList {
  VG_OBJECT(TMsPartitionRanges, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};

class TMsPartitionFunction : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    int GetRefreshFlags() const override { return 9; }
    int GetHelpTopicKind() const override { return 400; }
    bool ClassHasOwner() const override { return false; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsPartitionFunction, TMetaObject)
 public:
  explicit TMsPartitionFunction(TVGObject* parent = nullptr);
  ~TMsPartitionFunction() override;

  // The input type as written ("int", "nvarchar(20)", "decimal(10, 2)").
  const QString& GetDataType() const { return FDataType; }
  void SetDataType(const QString& value);
  // Integer, float and money types: values are written as they stand.
  bool IsNumericType() const;
  bool IsRightBounded() const { return FRightBounded; }
  void SetRightBounded(bool value);
  TMsPartitionRanges* GetRanges() const { return FRanges.get(); }
  // A new boundary value at the end of the list.
  TMsPartitionRange* AddRange(const QString& value);
  // The value as the statements write it.
  QString FormatRangeValue(const QString& value) const;
  // The boundary values in list order (deleted ones left out).
  QStringList GetRangeValues();

  // "right_bounded" and the type ("typename", "length", "size", "prec") with detail.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetDefinition(QString& text) override;
  // MERGE for deleted boundaries and SPLIT for new ones, in list order.
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PARTITION FUNCTION"); }
  bool HasOID() override { return true; }
  bool SupportsDependencies() override { return false; }
  void Assign(TObject* source) override;

 private:
  QString FDataType;
  bool FRightBounded = false;
  TOwned<TMsPartitionRanges> FRanges;
};

class TMsPartitionFunctions : public TMetaObjectList {
  VG_OBJECT(TMsPartitionFunctions, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TMsPartitionFileGroup : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsPartitionFileGroup, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  const QString& GetFileGroupName() const { return FFileGroup; }
  void SetFileGroupName(const QString& value);
  const QString& GetCaption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }
  bool IsFileGroupModified() const { return FModified; }
  void ResetFileGroupModified() { FModified = false; }
  // The last entry of the list: the filegroup used next.
  bool IsNextUsed();
  bool IsPredefined() override { return IsNextUsed(); }
  bool IsEditable() { return IsNew() || IsNextUsed(); }
  bool SaveChanges(bool) override { return true; }
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void GetRenameScript(QString& text) override { text.clear(); }
  // "file_group_name".
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString FFileGroup;
  QString FCaption;
  bool FModified = false;
};

class TMsPartitionFileGroups : public TSimpleMetaObjectList {
  VG_OBJECT(TMsPartitionFileGroups, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};

class TMsPartitionScheme : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    int GetRefreshFlags() const override { return 9; }
    int GetHelpTopicKind() const override { return 390; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsPartitionScheme, TMetaObject)
 public:
  explicit TMsPartitionScheme(TVGObject* parent = nullptr);
  ~TMsPartitionScheme() override;

  const QString& GetFunctionName() const { return FFunctionName; }
  void SetFunctionName(const QString& value);
  // The database's function of that name; null when there is none (or no partitioning).
  TMsPartitionFunction* GetFunction();
  // New: the one group chosen for all partitions. Existing: the group every entry names (the
  // next-used entry may be empty), else empty.
  QString GetAllToFileGroup();
  bool IsAllToOneFileGroup() { return !GetAllToFileGroup().isEmpty(); }
  void SetAllToFileGroup(const QString& value);
  TMsPartitionFileGroups* GetFileGroups() const { return FFileGroups.get(); }
  // One entry per partition of the function, with its caption, and the next-used entry; the
  // catalog's groups (by entry name) when the scheme exists and the rows are given.
  void RebuildFileGroups();
  // No entry after the first is empty (the next-used entry may be).
  bool IsDefinitionComplete();

  // "funcname" with detail.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void GetDefinition(QString& text) override;
  // Only a changed next-used entry: ALTER PARTITION SCHEME ... NEXT USED.
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PARTITION SCHEME"); }
  bool HasOID() override { return true; }
  bool SupportsDependencies() override { return false; }
  void Assign(TObject* source) override;

 private:
  QString FFunctionName;
  QString FAllToFileGroup;
  TOwned<TMsPartitionFileGroups> FFileGroups;
};

class TMsPartitionSchemes : public TMetaObjectList {
  VG_OBJECT(TMsPartitionSchemes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// One caption per partition of the boundary values (N + 1 for N values): "Less than [v1]",
// "From [v1] to [v2]" ..., "Greater than [vN]".
QStringList MsPartitionCaptions(const QStringList& values);
