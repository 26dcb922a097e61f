#pragma once
// The appearance options: the frame that edits the visual schemes of the application (the
// schemes of the GUI options, uAppearanceOptions.h) in eight pages, one per control family, each
// with live sample controls. A scheme box on top chooses a named scheme; changing any control
// makes the settings custom (the box loses its selection) until they are saved under a name
// ("Save As...") or the dialog's OK stores them in the unnamed custom scheme and makes it active.
//
// Contract:
// - The first five schemes are built in: they can be chosen, neither overwritten nor deleted.
// - "Delete" only marks a scheme; the mark is acted on when the frame saves (dialog OK) and
//   cleared by the dialog on Cancel, so a cancelled dialog deletes nothing.
// - Saving the frame applies the saved scheme to the application and to every open window.
// - Pages write to a scheme only through SaveToScheme; a combo box writes only an index in range.
//
// Threads: GUI thread only. Secrets: none.
//
//   auto* frame = CreateFrame<TfrmAppearance>(sheet);
//   frame->Initialize();                 // pages made, the active scheme shown
//   ...
//   frame->SaveOptions();                // OK: stored into the scheme, applied, deletions done

#include "frmOptions.h"
#include "fruOptionsPage.h"
#include "ucxStyles.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class TAppearanceOptions;
class TAppearanceScheme;

// The base of the appearance pages: a page that shows a scheme's values of its control family
// and writes them back.
class TfrmAppearanceCustomOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceCustomOptionsPage(QWidget* owner, int pageId, int helpContext);
  ~TfrmAppearanceCustomOptionsPage() override;

  // Sets the controls (quietly), then runs the change handling once: the preview follows.
  void LoadFromScheme(const TAppearanceScheme* scheme);
  virtual void SaveToScheme(TAppearanceScheme* scheme) = 0;

 signals:
  // Any control of the page was changed by the user.
  void Changed(QObject* sender);

 protected:
  virtual void ShowScheme(const TAppearanceScheme* scheme) = 0;
  virtual void UpdatePreview() = 0;
  // Every control's change handler: the preview, then Changed.
  void ControlChanged();

  // A labelled fixed-list combo box in the page's option column.
  QComboBox* AddCombo(const QString& name, const QString& caption, const QStringList& items);
  QCheckBox* AddCheck(const QString& name, const QString& caption, QWidget* parent = nullptr);
  // The sample panel beside the options (sunken, with a layout of its own).
  QFrame* AddSamplePanel(const QString& name);

  QWidget* FOptionsColumn;
  class QGridLayout* FOptionsLayout;
  class QHBoxLayout* FClientLayout;

 private:
  bool FShowing = false;
};

class TfrmAppearanceBarsOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceBarsOptionsPage(QWidget* owner, int pageId, int helpContext);
  void SaveToScheme(TAppearanceScheme* scheme) override;
  // Where the options dialog docks its sample menu bar and tool bar.
  QWidget* GetDockControl() const { return dcSample; }

  QComboBox* cbBarStyle;
  QComboBox* cbMenuAnimation;
  QCheckBox* chSunkenBorder;
  QCheckBox* chUseF10;
  QCheckBox* chShowFullMenus;
  QCheckBox* chFlatCloseButton;
  QCheckBox* chFadedImages;
  QFrame* paBarSample;
  QWidget* dcSample;
  QStatusBar* sbSample;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearanceTreesAndListsOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceTreesAndListsOptionsPage(QWidget* owner, int pageId, int helpContext);
  void SaveToScheme(TAppearanceScheme* scheme) override;

  QComboBox* cbTreeLookAndFeel;
  QCheckBox* chHideSelection;
  QCheckBox* chHideFocus;
  QCheckBox* chTreeNativeStyle;
  QTreeWidget* tlSample1;
  QTreeWidget* tlSample2;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearanceEditControlsOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceEditControlsOptionsPage(QWidget* owner, int pageId, int helpContext);
  ~TfrmAppearanceEditControlsOptionsPage() override;
  void SaveToScheme(TAppearanceScheme* scheme) override;
  // The sample's style starts from the active scheme's edit options.
  void ReadOptions() override;

  QComboBox* cbEditBorderStyle;
  QComboBox* cbEditButtonStyle;
  QComboBox* cbEditButtonTransparency;
  QGroupBox* gbEdges;
  QCheckBox* chEditLeft;
  QCheckBox* chEditTop;
  QCheckBox* chEditRight;
  QCheckBox* chEditBottom;
  QCheckBox* chEditHotTrack;
  QCheckBox* chEditShadow;
  QCheckBox* chEditNative;
  TcxEditStyleController scSampleEdit;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearanceCheckboxesOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceCheckboxesOptionsPage(QWidget* owner, int pageId, int helpContext);
  ~TfrmAppearanceCheckboxesOptionsPage() override;
  void SaveToScheme(TAppearanceScheme* scheme) override;
  // The sample's style starts from the active scheme's check-box options.
  void ReadOptions() override;

  QComboBox* cbCheckBorderStyle;
  QCheckBox* chCheckHotTrack;
  QCheckBox* chCheckShadow;
  QCheckBox* chCheckNative;
  QRadioButton* rbSample;
  TcxEditStyleController scSampleCheck;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearanceButtonsOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceButtonsOptionsPage(QWidget* owner, int pageId, int helpContext);
  void SaveToScheme(TAppearanceScheme* scheme) override;

  QComboBox* cbButtonKind;
  QCheckBox* chButtonNative;
  QList<QPushButton*> FSamples;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearancePageControlsOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearancePageControlsOptionsPage(QWidget* owner, int pageId, int helpContext);
  void SaveToScheme(TAppearanceScheme* scheme) override;

  QComboBox* cbTabStyle;
  QCheckBox* chTabHotTrack;
  QCheckBox* chMultilinePages;
  QCheckBox* chTabNative;
  QTabWidget* pcSample;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearanceGroupBoxesOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceGroupBoxesOptionsPage(QWidget* owner, int pageId, int helpContext);
  void SaveToScheme(TAppearanceScheme* scheme) override;

  QComboBox* cbGroupLookAndFeel;
  QCheckBox* chGroupNative;
  QGroupBox* gbSample;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearanceSplittersOptionsPage : public TfrmAppearanceCustomOptionsPage {
  Q_OBJECT
 public:
  TfrmAppearanceSplittersOptionsPage(QWidget* owner, int pageId, int helpContext);
  void SaveToScheme(TAppearanceScheme* scheme) override;

  QComboBox* cbHotZone;
  QCheckBox* chDragHotZone;
  QSplitter* spVertical;
  QSplitter* spHorizontal;

 protected:
  void ShowScheme(const TAppearanceScheme* scheme) override;
  void UpdatePreview() override;
};

class TfrmAppearance : public TfrmOptions {
  Q_OBJECT
 public:
  explicit TfrmAppearance(QWidget* owner);
  ~TfrmAppearance() override;

  void CreatePages() override;
  // The page's non-scheme settings, the scheme box filled, the active scheme shown.
  void LoadPages() override;
  // Stores the pages into the chosen (or the custom) scheme, removes the schemes marked deleted
  // and applies the stored scheme; the dialog then saves the settings.
  void SavePages() override;

  void LoadScheme(const TAppearanceScheme* scheme);
  void SaveScheme(TAppearanceScheme* scheme);
  // Makes the scheme the active one and applies it to the application and every open window.
  void ApplyScheme(TAppearanceScheme* scheme);

  // A page changed a control: unless a scheme is being loaded, the settings are now custom.
  void SchemeEdited();
  void cbSchemeChange();
  void aSaveExecute();
  void aDeleteExecute();
  void ActionsUpdate();

  TfrmAppearanceBarsOptionsPage* GetBarsPage() const { return FBarsPage; }
  TAppearanceOptions* GetAppearanceOptions() const;

  QWidget* paScheme;
  QLabel* laScheme;
  QComboBox* cbScheme;
  QPushButton* buSave;
  QPushButton* buDelete;
  QAction* aSave;
  QAction* aDelete;

 private:
  // The names of the named schemes not marked deleted, in list order, keeping the selection.
  void FillSchemes();
  void SelectSchemeQuietly(const QString& name);
  // The index of the first unnamed scheme not marked deleted; -1 when none.
  int FindCustomScheme() const;
  // The index of the scheme of the name not marked deleted; -1 when none.
  int FindScheme(const QString& name) const;
  // Asks a name for a scheme ("Save scheme", the proposal as default): kSchemeNameNew for a name no
  // scheme has, the index of the user scheme the user agreed to overwrite, or kSchemeNameCancelled
  // (cancelled, empty, a built-in name, or overwriting refused).
  static constexpr int kSchemeNameNew = -1;
  static constexpr int kSchemeNameCancelled = -2;
  int AskSchemeName(const QString& proposed, QString& name);
  template <class TPage>
  TPage* AddAppearancePage(int index, const char* key, const char* caption, int id, int help);

  TfrmAppearanceBarsOptionsPage* FBarsPage = nullptr;
  QList<TfrmAppearanceCustomOptionsPage*> FSchemePages;
  bool FLoadingScheme = false;
};
