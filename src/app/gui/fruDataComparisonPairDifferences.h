#pragma once
// The wizard's "Data differences view" page: the comparison pairs with the number of rows in each
// of their four row sets (the non-empty counts of the sets to synchronize in bold), and below them
// the differences viewer of the current pair. The page ticks rows in and out in bulk (per set or
// all three synchronized sets at once; the identical set is never touched), asks the wizard to
// compare pairs again and hides the pairs that turned out identical.
//
// Not owned: the pair list and the pair-to-storage map (the wizard's, they outlive the page).
// GUI thread only.
#include "fruBase.h"
#include "fruDataComparisonPairs.h"
#include "uLocalizer.h"

#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QToolButton;
class TActionList;
class TDataComparisonPair;
class TDataComparisonPairList;
class TDifferencesStorage;
class TPairToDifferencesStorageMap;
class TfrmDataDifferencesViewer;

// The pairs grid's controller with the four count columns ("different_row_count",
// "source_only_row_count", "target_only_row_count", "identical_row_count"; 0 for a pair that has
// no storage yet) in the band "Row count" beside the band "Tables".
class TDataComparisonPairsWithDifferenceCountController : public TDataComparisonPairsController {
  VG_CLASS(TDataComparisonPairsWithDifferenceCountController, TDataComparisonPairsController)
 public:
  TDataComparisonPairsWithDifferenceCountController(TDataComparisonPairList* pairs,
                                                    TPairToDifferencesStorageMap* map,
                                                    ILocalizerPtr localizer);
  TField* GetDifferentCountField() const { return FDifferentCount; }
  TField* GetSourceOnlyCountField() const { return FSourceOnlyCount; }
  TField* GetTargetOnlyCountField() const { return FTargetOnlyCount; }
  TField* GetIdenticalCountField() const { return FIdenticalCount; }
  // Only pairs that were not compared or whose storage has differences (checked), or every pair.
  void SetHideIdentical(bool value);
  bool GetHideIdentical() const { return FHideIdentical; }

 protected:
  void CreateFields() override;
  void CreateBands() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;

 private:
  void AcceptPair(TObject* object, bool& accept);

  TPairToDifferencesStorageMap* FMap;
  TBandInfo* FCountBand = nullptr;
  TField* FDifferentCount = nullptr;
  TField* FSourceOnlyCount = nullptr;
  TField* FTargetOnlyCount = nullptr;
  TField* FIdenticalCount = nullptr;
  bool FHideIdentical = false;
};

class TfrmDataComparisonPairDifferences : public TfrmBase {
  Q_OBJECT
 public:
  TfrmDataComparisonPairDifferences(QWidget* owner, TPairToDifferencesStorageMap* map,
                                    TDataComparisonPairList* pairs, ILocalizerPtr localizer);
  ~TfrmDataComparisonPairDifferences() override;

  // Rebuilds the pairs grid, then shows the current pair's differences (after a comparison and
  // when the page is entered).
  void RefreshAllPairs();
  // The row sets the comparison processes (flags 1 source only, 2 target only, 4 different,
  // 8 identical): the viewer's tabs and the count columns follow them.
  void SetVisibleSets(int flags);
  void ShowCurrentPairDifferences();
  TDataComparisonPair* GetCurrentPair() const;
  // The storage the viewer shows; null when none.
  TDifferencesStorage* GetShownStorage() const;
  void LocatePair(TDataComparisonPair* pair);

  TDataComparisonPairsWithDifferenceCountController* GetPairsController() const { return FController.get(); }
  TfrmDataComparisonPairs* GetPairsFrame() const { return FPairsFrame; }
  TfrmDataDifferencesViewer* GetViewer() const { return FViewer; }
  QCheckBox* GetHideIdenticalCheckBox() const { return chHideIdenticalObjects; }
  TActionList* GetActionList() const { return alFrame; }
  // The menus of the drop-down buttons and the pairs grid's context menu (the menu is cleared
  // first).
  void buUpdateAllDropDownMenuPopup(QMenu* menu);
  void buIncludeAllDropDownMenuPopup(QMenu* menu);
  void buExcludeAllDropDownMenuPopup(QMenu* menu);
  void FillPairsContextMenu(QMenu* menu);
  // "Export results...": the export wizard over every pair of the list and the map's results.
  void aExportExecute();

  // (sender, pair)
  std::function<void(QObject*, TDataComparisonPair*)> OnUpdatePair;
  std::function<void(QObject*)> OnUpdateAllPairs;
  std::function<void(QObject*)> OnUpdatePairsWithDifferences;

  QAction* aUpdate;
  QAction* aUpdateAll;
  QAction* aUpdateAllWithDifferences;
  QAction* aIncludeAll;
  QAction* aExcludeAll;
  QAction* aIncludeAllSourceOnlyRows;
  QAction* aIncludeAllTargetOnlyRows;
  QAction* aIncludeAllDifferentRows;
  QAction* aExcludeAllSourceOnlyRows;
  QAction* aExcludeAllTargetOnlyRows;
  QAction* aExcludeAllDifferentRows;
  QAction* aExport;

 private:
  void alFrameUpdate(QAction* action);
  void FitCountColumns();
  // Ticks or unticks every row of the set of the shown storage; a negative kind: all three sets
  // that are synchronized.
  void SetIncluded(int kind, bool value);
  void BoldNonEmptyCounts(TDataComparisonPair* pair, const QString& fieldName, QFont& font);
  void chHideIdenticalObjectsClick();

  ILocalizerPtr FLocalizer;
  TPairToDifferencesStorageMap* FMap;
  TDataComparisonPairList* FPairs;
  TActionList* alFrame;
  QWidget* pnlPairs;
  QWidget* pnlButtons;
  QWidget* pnlDifferences;
  QPushButton* buUpdate;
  QToolButton* buUpdateAll;
  QPushButton* buExport;
  QCheckBox* chHideIdenticalObjects;
  QToolButton* buIncludeAll;
  QToolButton* buExcludeAll;
  QWidget* spHorizontal;
  // Freed in this order: viewer, pairs frame, controller.
  TOwned<TDataComparisonPairsWithDifferenceCountController> FController;
  TfrmDataComparisonPairs* FPairsFrame = nullptr;
  TfrmDataDifferencesViewer* FViewer = nullptr;
};
