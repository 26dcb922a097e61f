#pragma once
// The document window base: every database window, object editor, SQL window and viewer is a
// TfmChild. It registers itself with the current form manager while it lives, numbers its caption
// when several windows of a kind are open (" [2]" for the window numbered 1), stores and restores
// its placement, and offers "Restore initial position" and "Open new instance".
//
// A child is either a window of its own or docked on a tab page (TcxTabbedMDITabSheet). Docked,
// its caption goes to the tab (at most 15 characters, the whole caption as the hint) and its
// action lists join the main window's while its page is active.
//
// Main-window messages (TFormMessageEvent):
//   kWindowNumberingMessage   a non-zero WParam sets InstanceNumber to LParam;
//   kChildActivatedMessage    posted by the child to the main form (TChildNotifyEvent with the
//                             notification text; LParam 1 activated, 0 closing);
//   kChildNotificationMessage WParam non-zero: NotificationReceived (LParam), else
//                             NotificationCleared (LParam).
// GUI thread only.

#include "fuBase.h"
#include "fuDBAClipboard.h"
#include "uFormStorer.h"

#include <QColor>
#include <QPointer>

#include <memory>

class QAction;
class QActionGroup;
class QFont;
class QMenu;
class TAnimateManager;
class TActionList;
class TImageList;
class TcxTabSheetEx;

inline constexpr int kWindowNumberingMessage = 0xB210;
inline constexpr int kDatabaseSelectorsMessage = 0xB211;
inline constexpr int kChildActivatedMessage = 0xB212;
inline constexpr int kChildNotificationMessage = 0xB213;
inline constexpr int kDatabaseSelectorsChangedMessage = 0xB214;

// kChildActivatedMessage with the child's notification text (empty when it has none).
class TChildNotifyEvent : public TFormMessageEvent {
 public:
  TChildNotifyEvent(const QString& text, bool activated)
      : TFormMessageEvent(kChildActivatedMessage, 0, activated ? 1 : 0), FText(text) {}
  const QString& GetText() const { return FText; }

 private:
  QString FText;
};

// What a tab page and the main window ask of a hosted window.
class IChildTabPage {
 public:
  static constexpr QUuid IID{0xCBE2181F, 0xCB5B, 0x4BED, 0x8D, 0x83, 0xA2, 0xA6, 0xC2, 0x29, 0xA7, 0x29};
  virtual ~IChildTabPage() = default;
  virtual void GetFormCaption(QString& caption) = 0;
  virtual int GetImageIndex() = 0;
  virtual const TImageList* GetImageList() = 0;
  virtual void GetTabHint(QString& text) = 0;
  virtual void GetGroupName(QString& text) = 0;
  virtual int GetGroupImageIndex() = 0;
  virtual bool IsActiveChild() = 0;
  // An invalid colour: no colour of its own.
  virtual QColor GetTabColor() = 0;
  virtual void ApplyTabFont(QFont& font) = 0;
};

// Hands over the window's action lists.
class IChildActionLists {
 public:
  static constexpr QUuid IID{0x2EDC3E61, 0xC508, 0x411E, 0xAB, 0xA6, 0xEC, 0xD9, 0x09, 0xA2, 0x6B, 0x83};
  virtual ~IChildActionLists() = default;
  virtual void CollectActionLists(QList<QActionGroup*>& lists) = 0;
};

class TfmChild : public TfmDBAClipboard, public IChildTabPage, public IChildActionLists, public IPlacementStoredForm {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Child form")
 public:
  // Registers the window with the current form manager (when there is one).
  explicit TfmChild(QWidget* owner = nullptr);
  ~TfmChild() override;

  // ---- caption and tab ----
  int GetInstanceNumber() const { return FInstanceNumber; }
  void SetInstanceNumber(int value);
  // The inherited caption, followed by " [n + 1]" for an instance number n of 1 or more.
  void GetFormCaption(QString& caption) override;
  virtual void GetTabHint(QString& text) override;
  virtual void GetGroupName(QString& text) override;
  int GetGroupImageIndex() override { return -1; }
  void ApplyTabFont(QFont& /*font*/) override {}
  QColor GetTabColor() override { return QColor(); }
  virtual bool IsBoundToObject() { return false; }
  // The main image list of the image module.
  const TImageList* GetImageList() override;
  int GetImageIndex() override { return -1; }
  // Runs UpdateImage, then UpdateIcon.
  void RefreshImage();
  // The window icon (and the new-instance action's picture) from GetImageIndex, then UpdateTab.
  void UpdateIcon();
  // Docked only: the tab caption (at most 15 characters; the page keeps the whole one) and picture.
  void UpdateTab(const QString& caption, int imageIndex);
  // The tab page the window is docked on; null for a window of its own.
  TcxTabSheetEx* GetHostTabSheet() const;
  bool IsDocked() const { return GetHostTabSheet() != nullptr; }

  // ---- main-window notifications ----
  virtual void NotificationReceived(qintptr /*value*/) {}
  virtual void NotificationCleared(qintptr /*value*/) {}
  // Posts kChildActivatedMessage to the main form with GetNotificationText; only when
  // NotifiesMainForm.
  virtual void NotifyMainForm(bool active);
  virtual void GetNotificationText(QString& text);
  virtual bool NotifiesMainForm() { return false; }

  // ---- placement (the storer saves under GetPlacementKey \ GetPlacementSection) ----
  virtual void ConfigurePlacementStorer();
  virtual bool CanStorePlacement() { return !FPlacementRestored; }
  bool CanRestorePlacement() override { return true; }
  virtual void GetPlacementKey(QString& text);
  void GetPlacementSection(QString& text) override;
  // Restores with both texts non-empty; never raises; marks the placement restored in any case.
  void RestorePlacement() override;
  virtual void StorePlacement();
  // A normal, sizeable window with a maximize button that is not centred on the screen covers the
  // main form's client area less 6 pixels, from (1, 1).
  virtual void RestoreInitialPosition();
  bool IsPlacementRestored() const { return FPlacementRestored; }
  IFormStorer* GetPlacementStorer() const { return FPlacementStorer.get(); }
  // Whether the window is placed at the screen centre (then RestoreInitialPosition leaves it).
  bool GetPositionScreenCenter() const { return FPositionScreenCenter; }
  void SetPositionScreenCenter(bool value) { FPositionScreenCenter = value; }

  // ---- instances ----
  virtual bool GetCanOpenNewInstance() { return FCanOpenNewInstance; }
  virtual void SetCanOpenNewInstance(bool value) { FCanOpenNewInstance = value; }
  // Nothing here; database windows open a second window.
  virtual void OpenNewInstance() {}

  // ---- refresh, actions, progress ----
  virtual void RefreshContents() {}
  virtual void UpdateImage() {}
  // aRestorePosition enabled (and visible) for a normal window that is not docked.
  virtual void UpdateObjectActions();
  // Re-entry is ignored; processes pending events, RefreshContents, then UpdateIcon.
  void RefreshWindow();
  virtual QWidget* GetProgressControl() { return nullptr; }
  virtual void ShowProgress(const QString& text);
  virtual void ShowProgressOver(QWidget* control, const QString& text);
  virtual void HideProgress();
  bool IsProgressActive() const;
  bool HasProgress() const { return FProgress != nullptr; }
  // Adds nothing; object editors add their commands.
  virtual void FillWindowMenu(QMenu* /*menu*/) {}
  // True; a window with unsaved work asks.
  virtual bool CanCloseWindow(bool /*force*/) { return true; }
  virtual void DefinePlacementProperties(IFormStorer* /*storer*/) {}

  // ---- activation and closing ----
  // Merges the action lists into the main window's and activates the window (docked: its page).
  void ActivateWindow();
  bool IsActiveChild() override;
  // Without force a docked window closes its tab, else the window closes; Closing is set meanwhile.
  void CloseWindow(bool force);
  bool IsClosing() const { return FClosing; }
  void SetClosing(bool value) { FClosing = value; }
  void MergeActionLists();
  void UnmergeActionLists();
  // The window's action lists (its own and the ones its frames registered).
  void CollectActionLists(QList<QActionGroup*>& lists) override;
  // Docked: the list goes to (comes from) the main window's action-list host; else the form's.
  void AddActionList(QActionGroup* list) override;
  void RemoveActionList(QActionGroup* list) override;

  TActionList* GetObjectActions() const { return ObjectActions; }
  QAction* GetRestorePositionAction() const { return aRestorePosition; }
  QAction* GetNewInstanceAction() const { return aNewInstance; }

  void FormCreate(QObject* sender) override;
  void FormClose(QObject* sender) override;
  void FormCloseQuery(QObject* sender, bool& canClose) override;
  virtual void FormActivate();
  virtual void FormDeactivate();
  void GetDefaultCaption(QString& caption) override;

  // IPlacementStoredForm
  bool CanSavePlacement() override { return CanStorePlacement(); }
  void GetPlacementPath(QString& path) override { GetPlacementKey(path); }
  void SavePlacement() override { StorePlacement(); }
  // The window stays where it was made.
  void PositionForm() override {}

 protected:
  void Loaded() override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

  void ObjectActionsUpdate(QAction* action);
  void aRestorePositionExecute();
  void aNewInstanceExecute();

  TActionList* ObjectActions;
  QAction* aRestorePosition;
  QAction* aNewInstance;

 private:
  IActionListHost* MainActionHost() const;

  IFormStorerPtr FPlacementStorer;
  std::unique_ptr<TAnimateManager> FProgress;
  QPointer<QWidget> FMergedInto;
  int FInstanceNumber = 0;
  bool FCanOpenNewInstance = true;
  bool FClosing = false;
  bool FPlacementRestored = false;
  bool FUpdatingActions = false;
  bool FActionsUpdateDetached = false;
  bool FRefreshing = false;
  bool FPositionScreenCenter = false;
  bool FActive = false;
};
