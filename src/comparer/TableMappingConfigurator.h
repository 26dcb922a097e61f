#pragma once
// Automatic mapping: for every pair the source table or view of the target's name, and for every
// target column the source column of the same name, leaving out the columns the auto-mapping
// options exclude (field accepters, uFieldAccepter.h).
//
// Names: a source object whose qualified name equals the target's (under the source list's own
// name comparison) wins; else the first whose plain name equals the target's, letter case
// ignored. A source column of exactly the target column's name wins; else the first, in column
// order, whose name equals it with letter case ignored.
//
//   auto columns = BuildColumnConfigurator(settings->GetAutoMappingOptions());
//   auto tables = BuildTableConfigurator(settings->GetAutoMappingOptions(), columns.get());
//   tables->MapTables(sourceObjects, pairs, false);   // pairs without a source object only
//
// Threads: the thread that owns both sides' metadata. Secrets: none.

#include "uFieldAccepter.h"

#include <memory>

class TAutoMappingOptions;
class TDataComparisonPair;
class TDataComparisonPairList;
class TMetaField;
class TMetaFieldContainer;
class TVGObjectList;

class TComparisonFieldMappingConfigurator {
 public:
  explicit TComparisonFieldMappingConfigurator(IFieldAccepterPtr accepter);
  virtual ~TComparisonFieldMappingConfigurator();

  IFieldAccepter* GetAccepter() const { return FAccepter.get(); }

  // The source column for the target column (see the unit comment); null without a source
  // object or a matching column.
  virtual TMetaField* FindSourceColumn(TMetaFieldContainer* source, TMetaField* targetColumn);
  // The pair's mappings anew, one per target column in target order: mapped (the source column's
  // primary-key flag as the key flag) when a source column is found and the accepter accepts both
  // columns; otherwise unmapped (the target column's primary-key flag).
  void MapColumns(TDataComparisonPair* pair);

 private:
  IFieldAccepterPtr FAccepter;
};

class TTableMappingConfigurator {
 public:
  // The column configurator is not owned.
  explicit TTableMappingConfigurator(TComparisonFieldMappingConfigurator* columnConfigurator);
  virtual ~TTableMappingConfigurator();

  TComparisonFieldMappingConfigurator* GetColumnConfigurator() const { return FColumnConfigurator; }

  // The source object for the target (see the unit comment); null when none matches.
  virtual TMetaFieldContainer* FindSourceTable(TVGObjectList* sourceObjects, TMetaFieldContainer* target);
  // For each pair in order, when remapAll is set or the pair has no source object: its source
  // object becomes FindSourceTable's answer (possibly none), then its columns are mapped.
  void MapTables(TVGObjectList* sourceObjects, TDataComparisonPairList* pairs, bool remapAll);

 private:
  TComparisonFieldMappingConfigurator* FColumnConfigurator;
};

// The accepters the options switch on, ANDed in this order: timestamps, large objects,
// auto-increment, GUID and computed columns, then one mask accepter per mask line (blank lines
// are skipped: an empty mask would match every name).
std::unique_ptr<TComparisonFieldMappingConfigurator> BuildColumnConfigurator(
    const TAutoMappingOptions* options);
std::unique_ptr<TTableMappingConfigurator> BuildTableConfigurator(
    const TAutoMappingOptions* options, TComparisonFieldMappingConfigurator* columnConfigurator);
