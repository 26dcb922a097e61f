#pragma once
// One page of an options dialog: it reads the settings into its controls and writes them back.
// The options frame lists its pages by identifier, takes each page's help context for its sheet
// and loads or saves all pages through IOptionsPage.

#include "fruTitled.h"

class IOptionsPage {
 public:
  virtual ~IOptionsPage() = default;
  virtual int GetPageId() = 0;
  virtual int GetHelpContext() = 0;
  virtual void LoadOptions() = 0;
  virtual void SaveOptions() = 0;
  virtual void FocusFirstControl() = 0;
};

class TfrmOptionsPage : public TfrmTitled, public IOptionsPage {
  Q_OBJECT
 public:
  // A page that can be reset to its defaults shows the "Reset to defaults" link in its title;
  // the link (or a double click on the title) runs ResetToDefaults.
  TfrmOptionsPage(QWidget* owner, int pageId, int helpContext);
  ~TfrmOptionsPage() override;

  int GetPageId() override { return FPageId; }
  int GetHelpContext() override { return FHelpContext; }
  // ReadOptions, then AfterReadOptions.
  void LoadOptions() override;
  // WriteOptions.
  void SaveOptions() override;
  // Focuses GetFirstControl when it can take the focus.
  void FocusFirstControl() override;

  virtual void AfterReadOptions() {}
  virtual void ReadOptions() {}
  virtual void WriteOptions() {}
  // The first control of the page, in tab order, that is shown, enabled and takes the Tab key.
  virtual QWidget* GetFirstControl();
  virtual bool CanResetToDefaults() { return false; }
  virtual void ResetToDefaults() {}

  // The base steps, then the reset link when the page can be reset (asked once the page's own
  // class answers).
  void AfterConstruction() override;

 private:
  int FPageId;
  int FHelpContext;
};
