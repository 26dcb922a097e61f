#pragma once
// The options dialog of the GUI programs: the common options dialog ("&Application" with the
// program's application options frame, OK/Cancel, "Export Settings...") plus the "A&ppearance"
// sheet with the visual-scheme frame. A sample main menu and tool bar are docked in the
// "Bars and menus" page, so a change of the bar style shows on them at once while the program's
// own bars change only on OK.
//
// Contract: OK saves every frame into the live option tree and stores the settings (also when a
// frame raised while saving); Cancel leaves the option tree and the stored settings as they were
// when the dialog opened, schemes included (a scheme saved, renamed or deleted in a cancelled
// dialog comes back as it was). GUI thread only.

#include "fuCommonOptions.h"

#include <memory>

class QMenuBar;
class QToolBar;
class QWidget;
class TAppearanceOptions;
class TfrmAppearance;

class TfmGUIOptions : public TfmCommonOptions {
  Q_OBJECT
 public:
  TfmGUIOptions(QWidget* owner, bool showExport);
  ~TfmGUIOptions() override;

  // The application frame's steps, then the appearance frame made, placed and loaded, and the
  // sample bars docked in its bars page.
  void InitializeOptions() override;
  void LoadOptions() override;
  void SaveOptions() override;
  // OK: SaveAndStore; otherwise the appearance options come back as they were.
  void FormClose(QObject* sender) override;

  TfrmAppearance* GetAppearanceFrame() const { return FAppearance; }
  QWidget* GetAppearanceSheet() const { return tsAppearance; }
  // The appearance options as they are now become what Cancel goes back to.
  void KeepAppearanceAsOpened();
  // The preview bars: the "Main menu" and "Tools" bars of the sample bar manager.
  QMenuBar* GetSampleMainMenu() const { return FMainMenu; }
  QToolBar* GetSampleToolBar() const { return FToolBar; }

 protected:
  QWidget* tsAppearance;
  QWidget* BarManager;

 private:
  void CreateSampleBars();

  TfrmAppearance* FAppearance = nullptr;
  QMenuBar* FMainMenu = nullptr;
  QToolBar* FToolBar = nullptr;
  std::unique_ptr<TAppearanceOptions> FAppearanceAtOpen;
};
