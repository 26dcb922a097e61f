#pragma once
// What the columns of an MS SQL query result are, from the catalog's columns: the framework's
// answers, and money and smallmoney columns counted as currency.
//
// The driver gives money, smallmoney, decimal and numeric values alike as exact decimals, so the
// result field's type cannot tell money from a decimal: a column is currency when the driver's
// field is a currency field or when the table column it comes from has a money type. A money value
// computed by an expression (no table column behind it) reads as a plain decimal.
//
// Threads: used on the thread that owns the dataset and the metadata.

#include "DatasetMetadata.h"

class TMsDatasetMetadata : public TEngDatasetMetadata {
  VG_CLASS(TMsDatasetMetadata, TEngDatasetMetadata)
 public:
  using TEngDatasetMetadata::TEngDatasetMetadata;

  bool IsCurrency(TEngDataset* dataset, const TField* field) override;
  // The driver reports a column's schema and table, which reach here joined as "schema.table":
  // the table (else view) of the schema is found for the one split at a dot whose schema and
  // object both exist, so that names holding dots resolve too; two splits that both resolve are
  // ambiguous and find nothing. Then the framework's search.
  TMetaObject* FindFieldByOrigin(TEngDataset* dataset, const TVGFieldInfo& origin) override;
};
