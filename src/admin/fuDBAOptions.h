#pragma once
// The options dialog of the administration GUI: the GUI options dialog ("&Application",
// "A&ppearance") with a third sheet, "&Editor && Viewers", holding the editor options frame
// (fruTextEditorOptions.h) over the editor options of the settings. The administration form
// manager runs it as its options dialog.
//
// Contract: as the GUI options dialog (OK saves every frame and stores the settings; Cancel
// leaves the option tree and the stored settings as they were). Tabs: 0 application, 1 editor,
// 2 appearance. GUI thread only.

#include "fuGUIOptions.h"

class TfrmTextEditorOptions;

class TfmDBAOptions : public TfmGUIOptions {
  Q_OBJECT
 public:
  TfmDBAOptions(QWidget* owner, bool showExport);
  ~TfmDBAOptions() override;

  // The GUI dialog's frames, then the editor frame; the first tab shown, its category tree
  // focused.
  void InitializeOptions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  // The index of the current page of the current tab's frame; -1 on a tab without one.
  int GetSelectedCategory() const;
  // The frame of the current tab shows the page of the id.
  void SelectCategory(int category) override;
  // The help context of the current tab's current page; 60000 without one.
  int GetHelpContextId() override;
  // The settings export wizard.
  void ExportSettings() override;
  // Merges a settings export file chosen by the user into the settings (RegRoutines.h), tells what
  // was taken and what was left out, and shows the imported values in every page. The import is
  // stored at once: Cancel does not take it back.
  void ImportSettings();

  TfrmTextEditorOptions* GetEditorFrame() const { return FEditorFrame; }
  QWidget* GetEditorSheet() const { return tsEditor; }

 protected:
  QWidget* tsEditor;
  class QPushButton* buImportSettings;

 private:
  TfrmOptions* FrameOfTab(int index) const;

  TfrmTextEditorOptions* FEditorFrame = nullptr;
};
