#pragma once
// Comparison pairs: which source table or view is compared with which target table or view, the
// column mappings between them, the comparison key, and the row filter of each side; and the
// ordered list of a project's pairs.
//
// A pair refers to its two objects by name (TMetaObjectReference), so it can be read from a
// project before either database is connected and bound later: each reference turns its name into
// an object through the resolver the pair's owner gives (the tables, then the views, of the side's
// database). The pair keeps one mapping per column of its target, in the target's column order,
// and rebuilds them whenever the target object or its column list changes, keeping the source
// column chosen for every target column that still exists.
//
// Contract of the two SELECTs (GetSourceSelectSQL, GetTargetSelectSQL): both list the mapped
// columns in the same order, each side's column names quoted by that side's dialect (in the
// select term the side's data container gives, which reads every digit the column holds); the side's
// filter (the only raw SQL a project carries) stands in parentheses, so it cannot change the rest
// of the statement; both are ordered by the key columns, in mapping order, with the ORDER BY term
// that the side's data container gives for the comparer's one order (text by the bytes of its
// UTF-8, numbers by value, NULL first). A side without its object raises ETableMappingError, a
// pair without a key EPrimaryKeyFieldsError "It must be at least one comparison key", a filter
// that is not one condition (a parenthesis it does not open, a statement separator, a line
// comment) ETableMappingError, and a source column mapped to no target column EFieldMappingError
// on both sides.
//
// Threads: one thread at a time. The caller makes a side's class manager current before any work
// on that side (its SQL, its filter check): a container makes its data-container implementation
// from the current class manager on first use and keeps it.
//
// Usage:
//   TDataComparisonPair pair(sourceTable, targetTable, sourceResolver, targetResolver);
//   pair.GetMappings()->GetItem(0)->SetSourceColumn(sourceId);   // mappings follow the target
//   pair.SetSourceFilter("STATUS = 'A' OR STATUS = 'B'");
//   QString source, target;
//   pair.GetSourceSelectSQL(source);   // SELECT "ID", "NAME" FROM ... WHERE (...) ORDER BY "ID" ...
//   pair.GetTargetSelectSQL(target);
//   pair.SaveToStorage(projectNode->AddChild("pair"));

#include "uDataComparerTypes.h"
#include "uTableMapping.h"

#include "MetaObjectReference.h"
#include "VGReordering.h"
#include "uCoreObjectList.h"
#include "uItems.h"
#include "uSelectQueryBuilder.h"

#include <QStringList>

class TMetaObjectList;
class TVGObjectList;
class TVGObject;

class TDataComparisonPair : public TTableMapping {
  VG_CLASS(TDataComparisonPair, TTableMapping)
 public:
  using TResolver = TMetaObjectReference::TResolver;

  // Both objects may be null; a missing resolver finds nothing.
  TDataComparisonPair(TMetaFieldContainer* sourceObject, TMetaFieldContainer* targetObject,
                      const TResolver& sourceResolver, const TResolver& targetResolver);
  TDataComparisonPair(const TResolver& sourceResolver, const TResolver& targetResolver);
  ~TDataComparisonPair() override;
  void BeforeDestruction() override;

  // --- Objects
  // The names held by the references, also while the object is not resolved.
  QString GetSourceName() const;
  QString GetTargetName() const;
  void GetTargetName(QString& text) override { text = GetTargetName(); }
  // A different name drops the resolved object; OnSourceChanged and OnChanged fire.
  void SetSourceName(const QString& name);
  // The target reference takes the name; its change rebuilds the mappings.
  void SetTargetName(const QString& name);
  // The resolved object as a field container (resolving when needed); null when none.
  TMetaFieldContainer* GetSourceTable();
  TMetaFieldContainer* GetTargetTable();
  // Nothing when it is the current object; else OnSourceChanged and OnChanged fire.
  void SetSourceTable(TMetaFieldContainer* object);
  // The target reference takes the object; its change rebuilds the mappings.
  void SetTargetTable(TMetaFieldContainer* object);
  TMetaObjectReference* GetSourceReference() { return FSourceReference.get(); }
  TMetaObjectReference* GetTargetReference() { return FTargetReference.get(); }

  // --- Filters (a condition in the side's SQL dialect; empty means none)
  const QString& GetSourceFilter() const { return FSourceFilter; }
  const QString& GetTargetFilter() const { return FTargetFilter; }
  void SetSourceFilter(const QString& text);
  void SetTargetFilter(const QString& text);

  // --- Mappings
  TComparisonFieldMappings* GetMappings() { return FMappings.get(); }
  // Some mapping has a source column and is a key.
  bool HasComparisonKey();
  int GetComparisonKeyCount();
  // Some mapping has both columns.
  bool HasMappedColumns();
  // Every mapping has both columns.
  bool AllColumnsMapped();
  // The names of the mappings that have a source column, in mapping order, on each side; both
  // lists have the same length.
  void GetSourceColumnNames(QStringList& names);
  void GetTargetColumnNames(QStringList& names);
  // One ORDER BY term per key mapping with a source column, in mapping order: the column's name
  // quoted by its side's dialect, in the term the side's data container gives for the comparer's
  // order. Empty when the side has no object.
  void GetSourceOrderColumns(TOrderStrings& items);
  void GetTargetOrderColumns(TOrderStrings& items);
  // Rebuilds the mappings from the target's columns (see the class comment).
  void RebuildMappings();

  // --- SQL
  // The SELECT that feeds the comparer from each side (see the contract above).
  void GetSourceSelectSQL(QString& text);
  void GetTargetSelectSQL(QString& text);
  // A SELECT that runs the filter without fetching a row: the empty-result SELECT for a blank
  // filter, else "SELECT * FROM <object> WHERE (1 = 0) AND (\r\n<filter>\r\n)".
  void GetSourceFilterCheckSQL(const QString& filter, QString& text);
  void GetTargetFilterCheckSQL(const QString& filter, QString& text);
  // Runs the check SELECT on the side's connection and raises the server's error, unchanged;
  // nothing without the side's object. The SELECT runs in a transaction of its own, read-only where
  // the server has the form (PostgreSQL, MySQL, SQLite) and always rolled back (not through the
  // HTTP tunnel, which opens none; nor inside a transaction the connection already has).
  void CheckSourceFilter(const QString& filter);
  void CheckTargetFilter(const QString& filter);

  // --- Warnings
  // No source object: (2, 3) alone; else no mapped column: (2, 1); else (2, 0) without a key,
  // then (0, 6) when some target column is unmapped. The list is cleared first.
  void GetWarnings(TMappingWarnings& warnings);
  // A level-2 warning of the pair or of one of its mappings.
  bool HasErrors();

  // --- Project storage ("pair" node)
  void SaveToStorage(TStorageItem* node);
  void LoadFromStorage(TStorageItem* node);

  // --- Events
  TNotifyEvent GetOnSourceChanged() const { return FOnSourceChanged; }
  void SetOnSourceChanged(const TNotifyEvent& event) { FOnSourceChanged = event; }
  TNotifyEvent GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& event) { FOnChanged = event; }

 private:
  void Initialize(const TResolver& sourceResolver, const TResolver& targetResolver);
  void SourceChanged();
  void Changed();
  void MappingsChanged(TObject* sender);
  void TargetChanging(TObject* sender);
  void TargetReferenceChanged(TObject* sender);
  void TargetColumnsChanged(TVGObjectList* list, TVGObject* item);
  void TargetColumnsDestroyed(TObject* sender);
  void WatchTargetColumns(TMetaFieldContainer* target);
  void UnwatchTargetColumns();
  void GetSideColumnNames(bool source, QStringList& names);
  void GetSideSelectSQL(bool source, QString& text);
  void GetSideOrderColumns(bool source, TOrderStrings& items);
  void GetSideFilterCheckSQL(TMetaFieldContainer* object, const QString& filter, QString& text);
  void CheckSideFilter(TMetaFieldContainer* object, const QString& filter);

  TOwned<TMetaObjectReference> FTargetReference;
  TOwned<TMetaObjectReference> FSourceReference;
  std::unique_ptr<TComparisonFieldMappings> FMappings;
  TNotifyEvent FOnSourceChanged;
  TNotifyEvent FOnChanged;
  QString FTargetFilter;
  QString FSourceFilter;
  // The column list the mappings follow; not owned.
  TMetaObjectList* FWatchedColumns = nullptr;
};

// The pairs of a project, in their order.
class TDataComparisonPairList : public TObject, public IOrderable, public IObjectCollection {
  VG_CLASS(TDataComparisonPairList, TObject)
 public:
  // An owning list frees its pairs; a non-owning one only refers to them. Either way a pair
  // destroyed elsewhere drops out of the list.
  explicit TDataComparisonPairList(bool ownsItems);
  ~TDataComparisonPairList() override;

  bool OwnsItems() const { return FItems.OwnsObjects(); }
  int GetCount() override { return FItems.GetCount(); }
  // A position outside the list raises EListError.
  TDataComparisonPair* GetItem(int index) override;
  int Add(TDataComparisonPair* pair);
  // Frees the pair when the list owns it.
  void Remove(TDataComparisonPair* pair);
  void Clear();
  void Move(int currentIndex, int newIndex) override;
  int IndexOf(TDataComparisonPair* pair) const;
  // Adds every pair of the other list, without copying the pairs.
  void Assign(TDataComparisonPairList* source);
  // The first pair whose target name equals the name exactly; null when none does.
  TDataComparisonPair* FindByTargetName(const QString& name);
  // The first pair whose resolved target is the object; null when none is.
  TDataComparisonPair* FindByTargetTable(TMetaFieldContainer* object);
  bool HasErrors();

  // For every child of the node, in order: a new pair with the two resolvers reads the child and
  // is added. Only an owning list reads pairs (one that owns nothing would leave them to no one).
  void LoadFromStorage(TStorageItem* node, const TDataComparisonPair::TResolver& sourceResolver,
                       const TDataComparisonPair::TResolver& targetResolver);
  // Orders the pairs so that a table referenced by a foreign key of another target table comes
  // before that table.
  void SortByDependencies();

  // --- IOrderable: the item name is the pair's target name, the image that of the target
  // object's class (-1 when the target is not resolved); the list can be reordered.
  void GetItemName(int index, QString& name) override;
  int GetItemImageIndex(int index) override;
  TCoreObject* FindByName(const QString& name) override;
  bool IsPositionSignificant() override { return true; }
  bool CanReorder() override { return true; }

  // --- IObjectCollection
  // Notified after every add, remove, move and clear.
  TMultiNotifier* GetNotifier() override { return FItems.GetNotifier(); }
  // A new pair without resolvers; only an owning list makes one.
  TDataComparisonPair* AddNew() override;
  void Remove(TCoreObject* object) override;

 private:
  TCoreObjectList FItems;
};

// Carries out the user's reordering of a pair list by moving the pairs in the list.
class TDataComparisonPairReorderStrategy : public TBaseReorderStrategy {
  VG_CLASS(TDataComparisonPairReorderStrategy, TBaseReorderStrategy)
 public:
  explicit TDataComparisonPairReorderStrategy(TDataComparisonPairList* list);
  void ItemMoved(int from, int to) override;

 private:
  TDataComparisonPairList* FList;
};
