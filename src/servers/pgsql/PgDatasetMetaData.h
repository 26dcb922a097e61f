#pragma once
// The dataset metadata of PostgreSQL results. The driver reports, per result column, the type OID
// and the origin as table OID and column number (attnum), so the type questions (XML or JSON, time
// zone, enumeration) and the enumeration labels come from the dataset itself, and the metadata
// column is found by the table's OID rather than by names. Through the HTTP tunnel the driver
// delivers names instead, and the name search of the base applies.
//
// Contract and threads as for TEngDatasetMetadata: nothing is cached here; the enumeration labels
// come from the connection's enumeration cache. Secrets: none.

#include "DatasetMetadata.h"

class TPgDatasetMetaData : public TEngDatasetMetadata {
  VG_CLASS(TPgDatasetMetaData, TEngDatasetMetadata)
 public:
  using TEngDatasetMetadata::TEngDatasetMetadata;

  // Over the driver connection: the table (of any table list of the database) whose OID is the
  // origin's table OID, then its first column whose number is the origin's column number. A column
  // computed by an expression (table OID 0) or a missing column number finds nothing.
  TMetaObject* FindFieldByOrigin(TEngDataset* dataset, const TVGFieldInfo& origin) override;
  // The inherited answer, then the labels of the column's enumeration type in their sort order.
  void GetEnumerationValues(TEngDataset* dataset, const TField* field, QStringList* strings) override;
  // xml or json.
  bool IsXml(TEngDataset* dataset, const TField* field) override;
  // timetz or timestamptz.
  bool IsTimeZoneType(TEngDataset* dataset, const TField* field) override;
  bool IsEnum(TEngDataset* dataset, const TField* field) override;

 protected:
  // A key loads its referenced columns by attribute number: the name comes from the referenced
  // table, without waiting for the key's definition to be read.
  QString ReferencedColumnName(TMetaForeignKeyPart* part) override;
  // The column number (attnum) of a metadata column, as its catalog row gave it.
  virtual qint64 GetColumnNumber(TMetaObject* column);
};
