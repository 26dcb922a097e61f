#pragma once
// The wizard form the data comparer wizard derives from: the core wizard plus a "&More..." button
// whose drop-down menu offers the tools a concrete wizard supports: load and save a template (a
// project), an options dialog and a command line. This class only decides when the button shows,
// which entries the menu holds and when each is enabled; what a tool does is a virtual hook.
//
// Contract for a subclass: answer the Supports* hooks (fixed for the form's life: the button's
// visibility is decided once, in AfterConstruction), the Can* hooks (asked on every action update),
// and carry the tools out in LoadTemplate, SaveTemplate, ShowOptions and GenerateCommandLine.
// Supporting only the command line shows no button; such a wizard reaches its command-line action
// through a control of its own (GetGenerateCommandLineAction).
//
// GUI thread only.

#include "fuCoreWizard.h"

#include <QPointer>

class QMenu;
class QToolButton;

class TfmAdvancedWizard : public TfmCoreWizard {
  Q_OBJECT
 public:
  TfmAdvancedWizard(QWidget* owner, int helpContext, TWizardImageFrameClass imageFrameClass,
                    ILocalizerPtr localizer);
  ~TfmAdvancedWizard() override;

  // The core wizard's steps, then "&More..." shown exactly when HasTools.
  void AfterConstruction() override;
  // Back, Next and Ready, then the four tool actions (see the .cpp).
  void UpdateWizardActions() override;

  // Templates, options or other tools are supported; the command line alone does not count.
  bool HasTools();

  virtual bool HasOtherTools() { return false; }
  // Appends the supported tool actions to the menu: the two template actions, then options and
  // the command line, each of those two after a separator.
  virtual void FillToolsMenu(QMenu* menu);
  virtual bool SupportsOptions() { return false; }
  virtual bool SupportsCommandLine() { return false; }
  virtual bool SupportsTemplates() { return false; }
  // The begin page is the active one.
  virtual bool CanLoadTemplate() { return IsBeginPageActive(); }
  // CanFinish.
  virtual bool CanSaveTemplate() { return CanFinish(); }
  virtual bool CanGenerateCommandLine() { return false; }
  virtual void LoadTemplate() {}
  virtual void SaveTemplate() {}
  virtual void ShowOptions() {}
  virtual void GenerateCommandLine() {}

  // Pops the tools menu up below the button (when there are tools); the menu is made anew on
  // every click, so hooks whose answers changed show their new state.
  void buToolsClick();
  // The menu the last click showed, while it is open; null otherwise.
  QMenu* GetToolsMenu() const { return FToolsMenu.data(); }

  QToolButton* GetToolsButton() const { return buTools; }
  QAction* GetLoadTemplateAction() const { return aLoadTemplate; }
  QAction* GetSaveTemplateAction() const { return aSaveTemplate; }
  QAction* GetShowOptionsAction() const { return aShowOptions; }
  QAction* GetGenerateCommandLineAction() const { return aGenerateCommandLine; }

 protected:
  void aLoadTemplateExecute() { LoadTemplate(); }
  void aSaveTemplateExecute() { SaveTemplate(); }
  void aShowOptionsExecute() { ShowOptions(); }
  void aGenerateCommandLineExecute() { GenerateCommandLine(); }

  QToolButton* buTools;
  QAction* aLoadTemplate;
  QAction* aSaveTemplate;
  QAction* aShowOptions;
  QAction* aGenerateCommandLine;

 private:
  QPointer<QMenu> FToolsMenu;
};
