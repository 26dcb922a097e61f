#pragma once
// The wizard's "Customize table mapping" page: the pairs grid (source table, target table, filter,
// warnings) above the column grid of the current pair (source column, target column, key), with
// the actions that reset mappings to the automatic ones, edit the current pair's filters and remove
// pairs. Resetting and removing ask first while their confirmation is on ("Don't show this message
// again" turns it off in the application settings).
//
// Not owned: the pair list, the source objects (the source database's tables and views), the
// auto-mapping options and the confirmations; they outlive the page. GUI thread only.

#include "fruBase.h"
#include "fruComparisonPairDataFilter.h"
#include "uCoreObject.h"
#include "uLocalizer.h"

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QToolButton;
class TActionList;
class TAutoMappingOptions;
class TComparisonColumnMappingsController;
class TDataComparerConfirmations;
class TDataComparisonPair;
class TDataComparisonPairList;
class TTableToTableMappingsController;
class TVGObject;
class TVGObjectList;
class TfrmCoreGridPresentation;

class TfrmDataComparisonMappings : public TfrmBase {
  Q_OBJECT
 public:
  TfrmDataComparisonMappings(QWidget* owner, TAutoMappingOptions* options,
                             TDataComparerConfirmations* confirmations, ILocalizerPtr localizer,
                             TDataComparisonPairList* pairs, TVGObjectList* sourceObjects);
  ~TfrmDataComparisonMappings() override;

  // Rebuilds the pairs grid from the pair list.
  void RefreshPairs();
  // The "source_table" drop-down anew from the source objects.
  void RefreshSourceObjects();
  void LocatePair(TDataComparisonPair* pair);
  TDataComparisonPair* GetCurrentPair() const;
  // The filter dialog for the current pair (both objects must be resolved).
  void EditFilter();
  // The pair's mappings anew, as the automatic mapping makes them (its source table too).
  void ResetPair(TDataComparisonPair* pair);
  // Wraps each side's filter check (the wizard makes that side's environment current).
  void SetFilterSideCheck(TfrmComparisonPairDataFilter::TSideCheck check) {
    FFilterSideCheck = std::move(check);
  }

  TTableToTableMappingsController* GetPairsController() const { return FPairsController.get(); }
  TComparisonColumnMappingsController* GetColumnsController() const { return FColumnsController.get(); }
  TfrmCoreGridPresentation* GetPairsGrid() const { return FPairsGrid; }
  TfrmCoreGridPresentation* GetColumnsGrid() const { return FColumnsGrid; }

  void aResetAllTableMappingsExecute();
  void aRemovePairExecute();
  void aResetPairExecute();
  void aResetColumnMappingsExecute();
  void aEditFilterExecute() { EditFilter(); }
  void aRemoveWithCriticalErrorsExecute();
  void buRemovePairsDropDownMenuPopup();

  std::function<void(QObject*)> OnPairsRemoved;

  QAction* aResetAllTableMappings;
  QAction* aRemovePair;
  QAction* aResetPair;
  QAction* aEditFilter;
  QAction* aResetColumnMappings;
  QAction* aRemoveWithCriticalErrors;

 private:
  // Asks the question while the flag is on; the flag becomes the negation of the box. False: No.
  bool Confirm(bool& flag, const char* key, const char* question);
  void CurrentPairChanged();
  void FitPairRowsToWarnings();
  void FitPairColumns();
  void MapPairColumns(TDataComparisonPair* pair);
  void ReloadCurrentPair();
  void PairsControllerChanged(TObject* sender);
  void SourceObjectsChanged(TVGObjectList* list, TVGObject* item);

  ILocalizerPtr FLocalizer;
  TAutoMappingOptions* FOptions;
  TDataComparerConfirmations* FConfirmations;
  TDataComparisonPairList* FPairs;
  TVGObjectList* FSourceObjects;
  TfrmComparisonPairDataFilter::TSideCheck FFilterSideCheck;
  std::unique_ptr<TObject> FSourceObjectsListener;
  TDataComparisonPair* FBoundPair = nullptr;

  QWidget* pnlContent;
  QWidget* pnlTables;
  QWidget* pnlTableMappingButtons;
  QWidget* pnlColumns;
  QWidget* pnlFieldMappingButtons;
  QToolButton* buRemovePairs;
  QPushButton* buResetPair;
  QPushButton* buEditFilter;
  QPushButton* buResetAllMappings;
  QPushButton* buResetColumnMappings;
  TActionList* alFrame;

  // Freed in this order: column grid, column controller, pairs grid, pairs controller.
  TOwned<TTableToTableMappingsController> FPairsController;
  TfrmCoreGridPresentation* FPairsGrid = nullptr;
  TOwned<TComparisonColumnMappingsController> FColumnsController;
  TfrmCoreGridPresentation* FColumnsGrid = nullptr;
};
