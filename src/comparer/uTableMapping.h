#pragma once
// Column mappings of a comparison: which source column feeds which target column and which mapped
// columns form the comparison key. A pair (uDataComparisonPair) keeps one mapping per target
// column in the target's column order; a mapping without a source column leaves that target
// column out of the comparison.
//
// Contract: a mapping refers to its two columns without owning them. It listens to each column's
// destruction and forgets the column then, so a refresh of the metadata never leaves a dangling
// reference: the mapping stays, unmapped on that side, until the pair rebuilds its mappings.
// Every change of a mapping fires its OnChanged, which the owning collection turns into its own
// change notification and OnChanged (the pair listens to that one).
//
// Warnings: a mapping judges whether values of the source column fit the target column (a
// possibly failing conversion, a possible truncation, a NULL the target refuses) as (level, code)
// pairs; the texts shown for the codes belong to the mapping pages.
//
// Threads: one thread at a time, the thread that owns the metadata.
//
// Usage:
//   TComparisonFieldMappings mappings;
//   mappings.Add(sourceId, targetId, true);
//   TMappingWarnings warnings;
//   mappings.GetItem(0)->GetWarnings(warnings);   // e.g. {1, 4}: values may be truncated

#include "uCoreObject.h"
#include "uObjectCollection.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TMetaDataType;
class TMetaField;
class TMetaFieldContainer;
class TStorageItem;

// Levels of a warning.
inline constexpr quint8 wlNotice = 0;
inline constexpr quint8 wlWarning = 1;
inline constexpr quint8 wlError = 2;

// Codes of a warning.
// The pair has mapped columns but no comparison key (pair, error).
inline constexpr quint8 wcNoComparisonKey = 0;
// No column is mapped (pair, error).
inline constexpr quint8 wcNoMappedColumns = 1;
// The source type converts into the target type only with a possible failure (mapping, warning).
inline constexpr quint8 wcConversionMayFail = 2;
// The source object is not set (pair, error).
inline constexpr quint8 wcNoSourceObject = 3;
// Values of the source column may be truncated in the target column (mapping, warning).
inline constexpr quint8 wcPossibleTruncation = 4;
// The target column is NOT NULL while the source column allows NULL (mapping, warning).
inline constexpr quint8 wcNotNullViolation = 5;
// Some target columns are not mapped (pair, notice).
inline constexpr quint8 wcUnmappedTargetColumns = 6;
// A key column is text on one side and a number or a date-time on the other (mapping, error):
// each server orders it by its own kind ('10' before '9' against 9 before 10), so the comparer
// cannot read both sides in one key order and refuses the pair.
inline constexpr quint8 wcKeyKindsDiffer = 7;

struct TMappingWarning {
  quint8 Level = wlNotice;
  quint8 Code = 0;
  bool operator==(const TMappingWarning& other) const = default;
};
using TMappingWarnings = QList<TMappingWarning>;

// True when a warning of level error is in the list.
bool HasErrorWarning(const TMappingWarnings& warnings);
// Whether a key column of the two types would be ordered by different kinds on the two sides
// (text against a number or a date-time); false when either type is missing.
bool KeyKindsDiffer(TMetaDataType* source, TMetaDataType* target);

// The mapping of one column, by the names of its two columns.
class TColumnMapping : public TCoreObject {
  VG_CLASS(TColumnMapping, TCoreObject)
 public:
  virtual void GetTargetColumnName(QString& text) = 0;
  virtual void GetSourceColumnName(QString& text) = 0;
};

// The mapping of one table, by the name of its target.
class TTableMapping : public TCoreObject {
  VG_CLASS(TTableMapping, TCoreObject)
 public:
  virtual void GetTargetName(QString& text) = 0;
};

// One target column and the source column that feeds it (none: the target column is not
// compared), with the flag that makes it part of the comparison key.
class TComparisonFieldMapping : public TColumnMapping {
  VG_CLASS(TComparisonFieldMapping, TColumnMapping)
 public:
  // Either column may be null; both are not owned.
  TComparisonFieldMapping(TMetaField* sourceColumn, bool isComparisonKey, TMetaField* targetColumn);
  ~TComparisonFieldMapping() override;

  TMetaField* GetSourceColumn() const { return FSourceColumn; }
  TMetaField* GetTargetColumn() const { return FTargetColumn; }
  bool GetIsComparisonKey() const { return FIsComparisonKey; }
  // Nothing when unchanged; else the destruction subscription moves to the new column, and
  // OnChanged fires.
  void SetSourceColumn(TMetaField* column);
  void SetTargetColumn(TMetaField* column);
  // OnChanged fires only when the flag differs.
  void SetIsComparisonKey(bool value);

  // The column's name; empty when the column is not set.
  void GetTargetColumnName(QString& text) override;
  // The name of the target column, also after the column object went away (a refresh of the
  // target frees and remakes its columns): the pair's rebuild finds the mapping by it, so the
  // source column chosen for a target column survives the refresh. Empty once the column was
  // set to none.
  const QString& GetTargetColumnIdentity() const { return FTargetColumnIdentity; }
  void GetSourceColumnName(QString& text) override;

  // Only when both columns are set: a possibly failing conversion (1, 2), a possible truncation
  // (1, 4), a NULL the target refuses (1, 5), a key of kinds the two sides order differently
  // (2, 7), in this order. The list is cleared first.
  void GetWarnings(TMappingWarnings& warnings);
  bool HasErrors();

  TNotifyEvent GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& event) { FOnChanged = event; }

 private:
  void ColumnDestroyed(TObject* sender);
  void Watch(TMetaField* column);
  void Unwatch(TMetaField* column);
  void ReplaceColumn(TMetaField*& slot, TMetaField* column);
  void Changed();

  TMetaField* FSourceColumn = nullptr;
  TMetaField* FTargetColumn = nullptr;
  QString FTargetColumnIdentity;
  bool FIsComparisonKey = false;
  TNotifyEvent FOnChanged;
};

// The mappings of one pair, in the target's column order. It owns its mappings.
class TComparisonFieldMappings : public TObject, public IObjectCollection {
  VG_CLASS(TComparisonFieldMappings, TObject)
 public:
  TComparisonFieldMappings();
  ~TComparisonFieldMappings() override;

  // Appends a new mapping and notifies.
  TComparisonFieldMapping* Add(TMetaField* sourceColumn, TMetaField* targetColumn, bool isComparisonKey);
  int GetCount() override { return static_cast<int>(FItems.size()); }
  // A position outside the list raises EListError.
  TComparisonFieldMapping* GetItem(int index) override;
  // Frees the mappings, notifies and fires OnChanged.
  void Clear();
  // Clears, then adds a copy (the same three values) of every mapping of the other collection,
  // and notifies once; any other source raises EConvertError.
  void Assign(const TObject* source);
  // The first mapping whose target column name (GetTargetColumnIdentity) equals the name
  // exactly; null when none does.
  TComparisonFieldMapping* FindByTargetName(const QString& name);

  // One "field_mapping" child per mapping, each with "source", "target" and "is_comparison_key".
  void SaveToStorage(TStorageItem* node);
  // Clears, then reads each child: the columns are looked up by their stored names among the
  // pair's source and target columns, and a mapping is added only when its target column exists
  // (a missing source column leaves the mapping unmapped). Notifies once.
  void LoadFromStorage(TStorageItem* node, TMetaFieldContainer* source, TMetaFieldContainer* target);

  // --- IObjectCollection
  TMultiNotifier* GetNotifier() override { return &FNotifier; }
  // An unmapped entry without columns.
  TComparisonFieldMapping* AddNew() override;
  // Frees the mapping when it is one of the collection's; notifies.
  void Remove(TCoreObject* object) override;

  TNotifyEvent GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& event) { FOnChanged = event; }

 private:
  // Holds the notifications of a change made of many steps back until it ends, and sends one
  // then (also when a step raised).
  class TBatch {
   public:
    explicit TBatch(TComparisonFieldMappings& owner);
    ~TBatch();
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

   private:
    TComparisonFieldMappings& FOwner;
  };

  void ItemChanged(TObject* sender);
  void Changed();

  int FBatchLevel = 0;
  bool FChangedInBatch = false;
  std::vector<TOwned<TComparisonFieldMapping>> FItems;
  TMultiNotifier FNotifier{this};
  TNotifyEvent FOnChanged;
};
