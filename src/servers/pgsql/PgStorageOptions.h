#pragma once
// The storage options of PostgreSQL relations as property objects of the metadata model:
// TPgRelationOptions holds a relation's storage parameters ("reloptions", from 8.2) with the fill
// factor as a typed sub-property; TPgTableProperties is a table's property bag (WITH OIDS) and
// TPgTableProperties82 adds the storage parameters; TPgIndexProperties82 is an index's bag of
// storage parameters. Each reads itself from the catalog row of its owner and writes the clause
// its owner's script needs: WITH (...) when the owner is created, SET (...) when an existing
// owner's parameters changed.
//
// A table always carries the 8.2 bag: before 8.2 its storage parameters are neither read nor
// written, which leaves it answering as the older bag does.
//
// Usage:
//   auto* options = static_cast<TPgTableProperties82*>(table->GetProperties())->RelationOptions;
//   options->SetFillFactor(70);   // the table's CREATE text: WITH (..., FILLFACTOR = 70)
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "CustomObjectProperties.h"

#include <QStringList>

// The fill factor: 100 (every page filled) unless set.
class TPgFillFactorProperty : public TIntegerObjectProperty {
  VG_OBJECT(TPgFillFactorProperty, TIntegerObjectProperty)
 public:
  explicit TPgFillFactorProperty(TVGObject* parent = nullptr);
  qint32 GetDefaultValue() const override { return 100; }
};

class TPgRelationOptions : public TComplexObjectProperty {
  VG_OBJECT(TPgRelationOptions, TComplexObjectProperty)
 public:
  explicit TPgRelationOptions(TVGObject* parent = nullptr);

  // The parameters as loaded, "name=value" each.
  const QStringList& GetOptions() const { return FOptions; }
  int GetFillFactor() const { return FillFactor->GetValue(); }
  void SetFillFactor(int value) { FillFactor->SetValue(value); }

  // From 8.2, on a full load (flag 1): "reloptions" as a text array; the fill factor from the item
  // named FILLFACTOR in any case, 100 when it is missing or no number.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "FILLFACTOR = n" when n is not 100 or an existing owner is saved (so a factor set back to 100
  // is written back); empty otherwise.
  void GetSQLClause(QString& text) override;
  void Assign(TObject* source) override;
  void ResetValues() override;

  TPgFillFactorProperty* FillFactor;

 private:
  QStringList FOptions;
};

// A table's bag: whether its rows carry OIDs ("WithOIDs" from 7.2; always on older servers).
class TPgTableProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TPgTableProperties, TCustomMetaObjectProperties)
 public:
  explicit TPgTableProperties(TVGObject* parent = nullptr);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "WITH OIDS" or "WITHOUT OIDS".
  void GetSQLClause(QString& text) override;

  TBoolObjectProperty* WithOIDs;
};

class TPgTableProperties82 : public TPgTableProperties {
  VG_OBJECT(TPgTableProperties82, TPgTableProperties)
 public:
  explicit TPgTableProperties82(TVGObject* parent = nullptr);
  // Before 8.2 the older bag's clause. From 8.2 "WITH (\r\n  OIDS = TRUE|FALSE,\r\n  FILLFACTOR =
  // n\r\n)" with the entries that apply: no OIDS entry from 12 (tables have no OIDs there), no
  // fill factor at its default for a new table; empty without entries.
  void GetSQLClause(QString& text) override;

  TPgRelationOptions* RelationOptions;
};

class TPgIndexProperties82 : public TCustomMetaObjectProperties {
  VG_OBJECT(TPgIndexProperties82, TCustomMetaObjectProperties)
 public:
  explicit TPgIndexProperties82(TVGObject* parent = nullptr);
  int GetFillFactor() const { return RelationOptions->GetFillFactor(); }
  void SetFillFactor(int value) { RelationOptions->SetFillFactor(value); }
  // For an index being created (or re-created): "WITH (FILLFACTOR = n)" when the fill factor is to
  // be written. For an existing index whose parameters changed: "ALTER INDEX <schema>.<index>\r\n
  // SET (FILLFACTOR = n);". Empty otherwise.
  void GetSQLClause(QString& text) override;

  TPgRelationOptions* RelationOptions;
};
