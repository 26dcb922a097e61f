#pragma once
// Wizard bases with tools: TfmToolsWizard adds a "&More..." button whose menu holds the wizard's
// tool commands (opened below the button by a click or Alt+Down); TfmTemplateWizard fills it with
// "&Load Template..." and "&Save Template...", offered while CanLoadTemplate / CanSaveTemplate
// answer true (the first page, the last page unless a wizard says otherwise). GUI thread only.
#include "fuWizard.h"

class QMenu;
class QPushButton;

class TfmToolsWizard : public TfmWizard {
  Q_OBJECT
 public:
  explicit TfmToolsWizard(QWidget* owner = nullptr);
  ~TfmToolsWizard() override;
  // Opens the tools menu below the button, at its left edge.
  void ShowToolsMenu();
  QPushButton* GetToolsButton() const { return buTools; }
  QMenu* GetToolsMenu() const { return pmTools; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QPushButton* buTools;
  QMenu* pmTools;
};

class TfmTemplateWizard : public TfmToolsWizard {
  Q_OBJECT
 public:
  explicit TfmTemplateWizard(QWidget* owner = nullptr);
  ~TfmTemplateWizard() override;

  // The base: the first (last) page is active.
  virtual bool CanLoadTemplate();
  virtual bool CanSaveTemplate();
  virtual void LoadTemplate() = 0;
  virtual void SaveTemplate() = 0;
  // Enables the two commands.
  void UpdateTemplateActions();

  QAction* GetLoadTemplateAction() const { return aLoadTemplate; }
  QAction* GetSaveTemplateAction() const { return aSaveTemplate; }

 protected:
  void pcWizardChange() override;
  QAction* aLoadTemplate;
  QAction* aSaveTemplate;
};
