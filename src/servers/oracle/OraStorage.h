#pragma once
// The physical attributes of Oracle tables, indexes, clusters, partitions and materialized views:
// tablespace, block parameters and the STORAGE clause, read from the owner's catalog row and written
// whole for a new object or, against the state kept when editing started, only where changed.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "CustomObjectProperties.h"
#include "DBACoreEngine.h"

class TOraStorageProperties : public TCustomObjectProperties {
 public:
  struct TClassMethods : TCustomObjectProperties::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TOraStorageProperties, TCustomObjectProperties)
 public:
  // The clauses GetClauses may write (a set).
  enum TPart { spTablespace = 1, spPhysical = 2, spStorage = 4, spAll = 7 };

  // The thirteen values; numbers are -1 and texts empty while unset.
  struct TValues {
    QString TablespaceName;
    qint32 PctFree = -1;
    qint32 PctIncrease = -1;
    qint32 PctUsed = -1;
    qint32 IniTrans = -1;
    qint32 MaxTrans = -1;
    qint64 InitialExtent = -1;
    qint64 NextExtent = -1;
    qint32 MinExtents = -1;
    qint32 MaxExtents = -1;
    QString BufferPool;
    qint32 FreeLists = -1;
    qint32 FreeListGroups = -1;
  };

  using TCustomObjectProperties::TCustomObjectProperties;

  const TValues& GetValues() const { return FValues; }
  // Each setter does nothing for the current value; otherwise it records change detail 9 (the
  // tablespace) or 111 (any other value) on the owner and sets the changed flag.
  void SetTablespaceName(const QString& value);
  void SetPctFree(qint32 value) { SetNumber(FValues.PctFree, value); }
  void SetPctIncrease(qint32 value) { SetNumber(FValues.PctIncrease, value); }
  void SetPctUsed(qint32 value) { SetNumber(FValues.PctUsed, value); }
  void SetIniTrans(qint32 value) { SetNumber(FValues.IniTrans, value); }
  void SetMaxTrans(qint32 value) { SetNumber(FValues.MaxTrans, value); }
  void SetInitialExtent(qint64 value) { SetNumber(FValues.InitialExtent, value); }
  void SetNextExtent(qint64 value) { SetNumber(FValues.NextExtent, value); }
  void SetMinExtents(qint32 value) { SetNumber(FValues.MinExtents, value); }
  void SetMaxExtents(qint32 value) { SetNumber(FValues.MaxExtents, value); }
  void SetBufferPool(const QString& value);
  void SetFreeLists(qint32 value) { SetNumber(FValues.FreeLists, value); }
  void SetFreeListGroups(qint32 value) { SetNumber(FValues.FreeListGroups, value); }
  bool GetChanged() const { return FChanged; }

  // With the full-reading bit (1) every value whose ST_* column the row has: texts trimmed (NULL
  // empty), numbers -1 for NULL or a text that is no whole number. The changed flag is cleared
  // either way.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The chosen clauses (TPart set) joined by line breaks, empty ones skipped: without a keeper the
  // values that differ from the server's defaults, with one only the changed values (a value
  // cleared below its minimum writes the default back). The STORAGE clause is indented by two.
  QString GetClauses(TVGObjectKeeper* keeper, int parts);
  // All three clauses of a new object on one line.
  void GetDisplayText(QString& text) override;
  // Equal attributes; PCTUSED and INITRANS are left out when either side belongs to an index.
  bool IsSameAs(const TOraStorageProperties* other) const;
  bool IsEmpty() const;

  bool CanSetBlockParameters() const { return true; }
  bool CanSetExtentParameters() const { return true; }
  bool CanSetTablespace() const { return true; }
  // The initial extent of an existing segment cannot change.
  bool CanSetInitialExtent() { return IsOwnerNew(); }
  virtual bool CanSetPctUsed() { return CanSetBlockParameters(); }
  QString GetTypeName() const;

  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 protected:
  // Whether PCTUSED and INITRANS count when two storages are compared.
  virtual bool ComparesBlockUse() const { return true; }

 private:
  template <typename T>
  void SetNumber(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed(111);
  }
  void Changed(int detail);
  void AssignValues(const TValues& values);

  TValues FValues;
  bool FChanged = false;
};

// The storage of an index: PCTUSED only while the index is new, and left out of comparisons with
// INITRANS.
class TOraIndexStorageProperties : public TOraStorageProperties {
  VG_OBJECT(TOraIndexStorageProperties, TOraStorageProperties)
 public:
  using TOraStorageProperties::TOraStorageProperties;
  bool CanSetPctUsed() override { return TOraStorageProperties::CanSetPctUsed() && IsOwnerNew(); }

 protected:
  bool ComparesBlockUse() const override { return false; }
};

class TOraStoragePropertiesKeeper : public TVGObjectKeeper {
  VG_CLASS(TOraStoragePropertiesKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  TOraStorageProperties::TValues Values;
};

// An object that keeps storage attributes of its own (a table, an index, a cluster): an index of
// such an object that has no storage of its own, or the same, writes none.
class IStorable {
 public:
  virtual ~IStorable() = default;
  virtual TOraStorageProperties* GetStorageProperties() = 0;
};
