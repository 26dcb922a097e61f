/*
 * Gives the three option classes their defaults and their field-by-field copies. Each Assign takes
 * the fields from a source of its own class and passes any other source to TPersistent. The
 * objects share no state. A field added to a class belongs in both its SetDefaults and its Assign,
 * or a reset or a copy will leave it out.
 */
#include "uDataComparerOptions.h"

TAutoMappingOptions::TAutoMappingOptions(QObject* parent) : TPersistent(parent) {}

TAutoMappingOptions::~TAutoMappingOptions() = default;

void TAutoMappingOptions::SetDefaults() {
  IgnoreAutoIncrementColumns = false;
  IgnoreBlobColumns = false;
  IgnoreTimestampColumns = false;
  IgnoreGUIDColumns = false;
  IgnoreColumnsByMask = false;
  // Turning off the switch alone would leave the old masks in the object, to be copied and stored
  // with it.
  IgnoringMask.clear();
  IgnoreComputedColumns = true;
}

void TAutoMappingOptions::Assign(const TPersistent* source) {
  if (const auto* options = AssignSourceAs<TAutoMappingOptions>(source)) {
    IgnoreAutoIncrementColumns = options->IgnoreAutoIncrementColumns;
    IgnoreBlobColumns = options->IgnoreBlobColumns;
    IgnoreTimestampColumns = options->IgnoreTimestampColumns;
    IgnoreGUIDColumns = options->IgnoreGUIDColumns;
    IgnoreColumnsByMask = options->IgnoreColumnsByMask;
    // QStringList shares its data until one side changes, so this is cheap and later edits to
    // either list do not reach the other.
    IgnoringMask = options->IgnoringMask;
    IgnoreComputedColumns = options->IgnoreComputedColumns;
    return;
  }
  TPersistent::Assign(source);
}

TDataComparisonOptions::TDataComparisonOptions(QObject* parent) : TPersistent(parent) {
  SetDefaults();
}

TDataComparisonOptions::~TDataComparisonOptions() = default;

void TDataComparisonOptions::SetDefaults() {
  IgnoreTrallingSpaces = false;
  IgnoreCase = false;
}

void TDataComparisonOptions::Assign(const TPersistent* source) {
  if (const auto* options = AssignSourceAs<TDataComparisonOptions>(source)) {
    IgnoreTrallingSpaces = options->IgnoreTrallingSpaces;
    IgnoreCase = options->IgnoreCase;
    return;
  }
  TPersistent::Assign(source);
}

TPerformanceOptions::TPerformanceOptions(QObject* parent) : TPersistent(parent) {}

TPerformanceOptions::~TPerformanceOptions() = default;

void TPerformanceOptions::SetDefaults() {
  StoreComparisonResultOnDisk = false;
  DiskStorageThreshold = kDefaultDiskStorageThreshold;
}

void TPerformanceOptions::Assign(const TPersistent* source) {
  if (const auto* options = AssignSourceAs<TPerformanceOptions>(source)) {
    StoreComparisonResultOnDisk = options->StoreComparisonResultOnDisk;
    DiskStorageThreshold = options->DiskStorageThreshold;
    return;
  }
  TPersistent::Assign(source);
}
