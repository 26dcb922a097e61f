#pragma once
// The wizard of the application dialogs: a modal dialog whose steps are the pages of a page
// control, walked with Back and Next and finished with Ready (the Next button turns into Ready on
// the last page). A side picture and an information panel showing the current step frame the
// pages; the wizard's placement and its own state are kept in the registry under
// "<root>\Windows\Wizards\<storage name>".
//
// A concrete wizard adds its pages between tsBegin and tsFinish (InsertPage), fills the "%s" of
// the welcome and ready texts with its own phrases, and hides the pages a run skips.

#include "fruWizardImage.h"
#include "fuDialog.h"
#include "uFormStorer.h"

class QLabel;
class QPushButton;
class TRegistry;
class TWizardInfoPanel;
class TWizardPageControl;

class TfmWizard : public TfmDialog {
  Q_OBJECT
 public:
  explicit TfmWizard(QWidget* owner = nullptr);
  ~TfmWizard() override;

  // The dialog steps; then the side picture, page 0, InitWizard, and the form centred on the screen.
  void FormCreate(QObject* sender) override;
  // The active page's help context.
  int GetHelpContextId() override;

  // Activates GetNextPageIndex (GetPrevPageIndex) when there is such a page.
  void GoNext();
  void GoBack();
  // Reads (writes) the placement and the wizard's own state under the root path (the settings key
  // of the program). Nothing without a storage name. The placement is kept only at the design
  // pixels per inch.
  void RestoreState(const QString& rootPath);
  void SaveState(const QString& rootPath);
  // The key of the wizard's state under the root path; empty without a storage name.
  QString GetStateKey(const QString& rootPath);
  void HideReadyText();
  bool IsBeginPageActive() const;
  bool IsFinishPageActive() const;
  bool IsRestoring() const { return FRestoring; }

  // tsFinish is the active page.
  virtual bool CanFinish();
  // tsFinish is not the active page.
  virtual bool CanGoNext();
  // The next page with a visible tab after the active page; the page count when there is none.
  virtual int GetNextPageIndex();
  // The previous page with a visible tab; -1 when there is none.
  virtual int GetPrevPageIndex();
  // Back enabled after the first page; Next turns into Ready on the last page; Ready enabled when
  // CanFinish.
  virtual void UpdateWizardButtons();
  // Hook at the end of FormCreate; empty.
  virtual void InitWizard() {}
  // Hooks writing (reading) the wizard's own state into (from) its open key; empty.
  virtual void SaveWizardState(TRegistry&) {}
  virtual void LoadWizardState(TRegistry&) {}
  // The name of the wizard's key; empty: nothing is stored.
  virtual void GetStorageName(QString& name) { name.clear(); }
  // The class of the side picture: TfrmWizardImage.
  virtual TWizardImageFrameClass GetImageFrameClass();

  // Inserts a page before tsFinish; its index.
  int InsertPage(QWidget* page, const QString& caption);

  TWizardPageControl* GetPageControl() const { return pcWizard; }
  TWizardInfoPanel* GetInfoPanel() const { return wipWizard; }
  TfrmWizardImage* GetImageFrame() const { return FImageFrame; }
  const IFormStorerPtr& GetFormStorer() const { return FFormStorer; }
  QPushButton* GetBackButton() const { return buBack; }
  QPushButton* GetNextButton() const { return buNext; }
  QPushButton* GetCancelButton() const { return buCancel; }
  QPushButton* GetHelpButton() const { return buHelp; }
  QAction* GetReadyAction() const { return aReady; }
  QAction* GetNextAction() const { return aNext; }
  QAction* GetBackAction() const { return aBack; }
  QAction* GetCloseWizardAction() const { return aCloseWizard; }

 protected:
  // Page 0 becomes active before the base step.
  void Loaded() override;
  // The page shown changed.
  virtual void pcWizardChange();
  // Ready: nothing in the base.
  virtual void aReadyExecute() {}
  void buHelpClick();

  QWidget* pnlImage;
  TWizardPageControl* pcWizard;
  QWidget* tsBegin;
  QLabel* laWill;
  QLabel* laWelcome;
  QWidget* tsFinish;
  QWidget* pnllaReady;
  QLabel* laReady;
  TWizardInfoPanel* wipWizard;
  QWidget* paButtons;
  QPushButton* buBack;
  QPushButton* buNext;
  QPushButton* buCancel;
  QPushButton* buHelp;
  QAction* aReady;
  QAction* aNext;
  QAction* aBack;
  QAction* aCloseWizard;

 private:
  void BindNextButton(QAction* action);

  TfrmWizardImage* FImageFrame = nullptr;
  IFormStorerPtr FFormStorer;
  QAction* FNextButtonAction = nullptr;
  bool FRestoring = false;
};
