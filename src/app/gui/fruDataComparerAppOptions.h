#pragma once
// The comparer's application options frame: the framework's pages, then "Auto mapping", "Data
// comparison" and the comparer's "Confirmations", over the program's settings; and the comparer's
// form manager, which gives the options window this frame. GUI thread only.
#include "DBACoreFormManager.h"
#include "fruGUIAppOptions.h"

class TDataComparerAppSettings;

class TfrmDataComparerAppOptions : public TfrmGUIAppOptions {
  Q_OBJECT
 public:
  // Page ids of the three pages.
  static constexpr int kAutoMappingPageId = 12010;
  static constexpr int kDataComparisonPageId = 12020;
  static constexpr int kConfirmationsPageId = 12030;

  // The settings default to the program's (DataComparerAppSettings); they must exist.
  explicit TfrmDataComparerAppOptions(QWidget* owner, TDataComparerAppSettings* settings = nullptr);
  ~TfrmDataComparerAppOptions() override;

  // The framework's pages only with GUI settings to edit, then AddPages.
  void CreatePages() override;
  void AddPages() override;

 private:
  TDataComparerAppSettings* FSettings;
};

class TDataComparerFormManager : public TDBAFormManager {
  Q_OBJECT
 public:
  using TDBAFormManager::TDBAFormManager;

  // The application sheet alone while the program has no GUI settings (the administration
  // dialog otherwise).
  TOptionsDialogClass GetOptionsDialogClass() override;
  // TfrmDataComparerAppOptions.
  TFrameClass GetAppOptionsFrameClass() override;
  // The options window without the settings export.
  bool CanExportSettings() override { return false; }
};
