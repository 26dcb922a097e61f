#pragma once
// The column grid of the wizard's mapping page: one row per target column of the current pair,
// with the source column that feeds it (a drop-down of the source object's columns, the empty item
// unmapping it) and the comparison-key flag. GUI thread only.

#include "uCoreGUIController.h"

class TComparisonFieldMapping;
class TComparisonFieldMappings;
class TDataComparisonPair;

class TColumnMappingsController : public TCoreGuiController {
  VG_CLASS(TColumnMappingsController, TCoreGuiController)
 public:
  TColumnMappingsController(TComparisonFieldMappings* mappings, ILocalizerPtr localizer);

  // The "source_column" drop-down items.
  void SetSourcePickList(const QStringList& items);
  const QStringList& GetSourcePickList() const { return FSourcePickList; }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;
  virtual void SetSourceColumn(TComparisonFieldMapping* mapping, const QString& name) = 0;

  TField* FSourceColumnField = nullptr;
  TField* FTargetColumnField = nullptr;

 private:
  QStringList FSourcePickList;
};

class TComparisonColumnMappingsController : public TColumnMappingsController {
  VG_CLASS(TComparisonColumnMappingsController, TColumnMappingsController)
 public:
  TComparisonColumnMappingsController(TDataComparisonPair* pair, ILocalizerPtr localizer);
  ~TComparisonColumnMappingsController() override;

  // Nothing when already bound to it; else leaves the previous pair and shows this one's mappings
  // (none for null) with its source object's columns in the drop-down.
  void BindPair(TDataComparisonPair* pair);
  TDataComparisonPair* GetPair() const { return FPair; }
  // An empty item, then the names of the source object's columns.
  void RefreshSourceColumnNames();

  // A mapping of the bound pair changed.
  TNotifyEvent OnMappingsChanged;
  // The bound pair's source object changed.
  TNotifyEvent OnPairSourceChanged;

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;
  void SetSourceColumn(TComparisonFieldMapping* mapping, const QString& name) override;

 private:
  void Unbind();
  void MappingsChanged(TObject* sender);
  void PairDestroyed(TObject* sender);
  void SourceChanged(TObject* sender);

  TDataComparisonPair* FPair = nullptr;
  TDataComparisonPair* FPendingPair = nullptr;
  TField* FKeyField = nullptr;
  TField* FSourceImageField = nullptr;
  TField* FTargetImageField = nullptr;
};
