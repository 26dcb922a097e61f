#pragma once
// The application options dialog: a page control whose "&Application" sheet holds the options
// frame (the form manager's application options frame), OK/Cancel/Help, and an optional
// "Export Settings..." button. Descendants add sheets and select categories. GUI thread only.

#include "fuOKDialog.h"

class QPushButton;
class QTabWidget;
class TfrmOptions;

class TfmCommonOptions : public TfmOKDialog {
  Q_OBJECT
 public:
  TfmCommonOptions(QWidget* owner, bool showExport);
  ~TfmCommonOptions() override;

  // Puts the options frame on the application sheet (client-aligned) and initialises it.
  void SetApplicationFrame(QWidget* frame);
  QWidget* GetApplicationSheet() const { return tsApplication; }
  QTabWidget* GetPageControl() const { return pcOptions; }

  // Saves the pages, then the application settings (also when saving a page raised).
  void SaveAndStore();
  void SetShowExportSettings(bool value);
  // A button in the row of "Export Settings...", after the ones there.
  void AddSettingsButton(QPushButton* button);
  bool GetShowExportSettings() const { return FShowExport; }
  // A page index outside the sheets selects the first; then the category.
  void SelectPage(int pageIndex, int category);

  // Empty: descendants show the page of the category.
  virtual void SelectCategory(int category);
  virtual void InitializeOptions();
  virtual void LoadOptions();
  virtual void SaveOptions();
  // Empty.
  virtual void ExportSettings();

  // The localized "Options".
  QString GetDefaultCaption();

 protected:
  TfrmOptions* GetOptionsFrame() const;
  void pcOptionsChange();

 private:
  QTabWidget* pcOptions;
  QWidget* tsApplication;
  QPushButton* buExportSettings;
  class QHBoxLayout* FSettingsButtons;
  QWidget* FApplicationFrame = nullptr;
  bool FShowExport = false;
};
