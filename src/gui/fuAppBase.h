#pragma once
// The application form: the base of the program's windows and dialogs. It owns the environment
// info its object views draw with (made and set up by the program's form manager), takes the
// current visual scheme when it is created, readies radio groups when shown, and answers F1 with
// the help of its help context.

#include "fuLocalized.h"

#include <memory>

// What the base forms ask of the program's form manager, which registers itself as the provider
// (RegisterGUIService<IFormEnvironmentService>). Without one the forms use the defaults: a plain
// environment info with the standard filter switches.
class IFormEnvironmentService {
 public:
  virtual ~IFormEnvironmentService() = default;
  // A new environment info for the form.
  virtual std::unique_ptr<TVGEnvironmentInfo> CreateEnvironmentInfo(QWidget* form) = 0;
  // Sets up the form's environment info.
  virtual void SetupEnvironmentInfo(QWidget* form, TVGEnvironmentInfo* info) = 0;
};

// The defaults: a TVGEnvironmentInfo; only selected objects off, filtered-out and invisible objects
// hidden.
std::unique_ptr<TVGEnvironmentInfo> CreateDefaultEnvironmentInfo();
void SetupDefaultEnvironmentInfo(TVGEnvironmentInfo* info);

class TfmAppBase : public TfmLocalized,
                   public IEnvironmentInfoHolder,
                   public IFormShowCloseHook,
                   public IAppearanceClient {
  Q_OBJECT
 public:
  // The environment info comes from the form manager; the base actions gain aHelpContext (F1).
  explicit TfmAppBase(QWidget* owner = nullptr);
  ~TfmAppBase() override;

  TVGEnvironmentInfo* GetEnvironmentInfo() override { return FEnvironmentInfo.get(); }
  // Hands form and info to the form manager.
  virtual void SetupEnvironmentInfo();
  // Applies the current visual scheme to the form and all its controls.
  void ApplyAppearance() override;

  // Every radio group without a checked button gets its first one checked.
  void FormShown(QWidget* form) override;
  void FormClosed(QWidget* form) override;

  // F1: the help of GetHelpContextId, else of the focused control or its nearest parent on the
  // form with a help context; the help is asked even for 0.
  virtual void aHelpContextExecute();

  QAction* GetHelpContextAction() const { return aHelpContext; }

 protected:
  void Construct() override;

  QAction* aHelpContext;

 private:
  std::unique_ptr<TVGEnvironmentInfo> FEnvironmentInfo;
};
