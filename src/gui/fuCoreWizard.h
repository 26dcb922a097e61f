#pragma once
// The wizard of the light modal forms (the comparer's and the transfer wizards): its steps are
// the pages of a page control, walked with Back and Next; Ready runs Finish, and a finished wizard
// turns its Cancel button into Close, which closes it with OK. A side picture and an information
// panel showing the current step frame the pages.
//
// A concrete wizard adds its pages between tsBegin and tsFinish (InsertPage) and may refuse a
// page change in BeforePageChange.

#include "fruWizardImage.h"
#include "fuModalForm.h"
#include "uFormStorer.h"

class QPushButton;
class TActionList;
class TWizardInfoPanel;
class TWizardPageControl;

class TfmCoreWizard : public TfmModalForm {
  Q_OBJECT
 public:
  // The image frame class is required (an assertion failure otherwise).
  TfmCoreWizard(QWidget* owner, int helpContext, TWizardImageFrameClass imageFrameClass,
                ILocalizerPtr localizer);
  ~TfmCoreWizard() override;

  // The translation, then page 0 and the page-changing handler, and the border of IsSizeable.
  void AfterConstruction() override;

  void GoNext();
  void GoBack();
  // The information panel's comments become the captions of all pages, in order.
  void FillPageComments();
  bool IsBeginPageActive() const;
  bool IsFinishPageActive() const;
  // Inserts a page before tsFinish; its index.
  int InsertPage(QWidget* page, const QString& caption);

  // Back enabled after the first page; Next while not on the last page and CanGoNext; Ready when
  // CanFinish. Runs on every update of the wizard's actions too.
  virtual void UpdateWizardActions();
  virtual bool CanGoNext() { return true; }
  // tsFinish is the active page.
  virtual bool CanFinish();
  // Hook before the page changes; clearing allow keeps the current page.
  virtual void BeforePageChange(QWidget* newPage, bool& allow);
  // Hook after every page change; empty.
  virtual void PageChanged() {}
  // Run by Ready; True: the wizard is finished.
  virtual bool Finish() { return true; }
  virtual bool IsSizeable() { return false; }
  // The form's help context.
  virtual int GetWizardHelpContext();
  // Empty.
  virtual void GetWizardCaption(QString& caption) { caption.clear(); }

  TWizardPageControl* GetPageControl() const { return pcWizard; }
  TWizardInfoPanel* GetInfoPanel() const { return wipWizard; }
  TfrmWizardImage* GetImageFrame() const { return FImageFrame; }
  const IFormStorerPtr& GetFormStorer() const { return FFormStorer; }
  QPushButton* GetBackButton() const { return buBack; }
  QPushButton* GetNextButton() const { return buNext; }
  QPushButton* GetCancelButton() const { return buCancel; }
  QPushButton* GetHelpButton() const { return buHelp; }
  QPushButton* GetReadyButton() const { return buReady; }
  TActionList* GetWizardActions() const { return WizardActions; }
  QAction* GetReadyAction() const { return aReady; }
  QAction* GetNextAction() const { return aNext; }
  QAction* GetBackAction() const { return aBack; }
  QAction* GetCloseWizardAction() const { return aCloseWizard; }
  QAction* GetHelpContextAction() const { return aHelpContext; }

 protected:
  // The page shown changed.
  virtual void pcWizardChange();
  void DoShow() override;
  void aReadyExecute();
  void aHelpContextExecute();

  QWidget* pnlContent;
  TWizardPageControl* pcWizard;
  QWidget* tsBegin;
  QWidget* tsFinish;
  QWidget* pnlImage;
  TWizardInfoPanel* wipWizard;
  QWidget* paButtons;
  QPushButton* buBack;
  QPushButton* buNext;
  QPushButton* buCancel;
  QPushButton* buHelp;
  QPushButton* buReady;
  TActionList* WizardActions;
  QAction* aHelpContext;
  QAction* aReady;
  QAction* aNext;
  QAction* aBack;
  QAction* aCloseWizard;

 private:
  IFormStorerPtr FFormStorer;
  TfrmWizardImage* FImageFrame = nullptr;
};
