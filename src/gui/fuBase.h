#pragma once
// The base forms: every top-level window of the program descends from TfmBase (through
// TfmLocalized and TfmAppBase), which fixes how a window gets its caption, its help context, its
// appearance, its translation and its stored placement.
//
// A form is built in two steps: the constructor makes its controls, and AfterConstruction runs
// the steps that need the form's final class (caption, OnCreate, options, translation). Create
// forms with CreateForm<T>(...), which runs both; a form shown before AfterConstruction ran gets
// it then.
//
// The default caption of a form class is its "DefaultCaption" class info (Q_CLASSINFO), translated
// through the "lang" key in its "DefaultCaptionKey" class info when the class gives one.

#include "GUIStandards.h"
#include "uCustomForm.h"
#include "uVCLUtils.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <memory>

class QAction;
class QActionGroup;
class TActionList;
class TVGEnvironmentInfo;

// ---------------------------------------------------------------------------------------------------
// What forms and frames ask of each other

// Holds the environment info the object views of a form draw with.
class IEnvironmentInfoHolder {
 public:
  static constexpr QUuid IID{0x575B9EFE, 0x9F42, 0x43DB, 0xB2, 0x83, 0x23, 0xE7, 0xB1, 0x30, 0x05, 0x44};
  virtual ~IEnvironmentInfoHolder() = default;
  virtual TVGEnvironmentInfo* GetEnvironmentInfo() = 0;
};

// Told when the form is shown and when it closes.
class IFormShowCloseHook {
 public:
  static constexpr QUuid IID{0xA448548D, 0xDBFE, 0x4396, 0xAD, 0xAB, 0xFB, 0x0A, 0xB9, 0x3C, 0xB1, 0x9F};
  virtual ~IFormShowCloseHook() = default;
  virtual void FormShown(QWidget* form) = 0;
  virtual void FormClosed(QWidget* form) = 0;
};

// Takes the current appearance scheme.
class IAppearanceClient {
 public:
  static constexpr QUuid IID{0x9754F958, 0xA8BD, 0x483A, 0x87, 0xD8, 0xDC, 0x95, 0x8D, 0xD9, 0x22, 0x73};
  virtual ~IAppearanceClient() = default;
  virtual void ApplyAppearance() = 0;
};

// A form that restores its placement when it is created and saves it when it closes.
class IPlacementStoredForm {
 public:
  static constexpr QUuid IID{0xA724A3EC, 0xE3DE, 0x44E9, 0xAF, 0xD4, 0xB2, 0xFF, 0xE7, 0xFE, 0xF0, 0xB2};
  virtual ~IPlacementStoredForm() = default;
  virtual bool CanRestorePlacement() = 0;
  virtual bool CanSavePlacement() = 0;
  virtual void GetPlacementPath(QString& path) = 0;
  virtual void GetPlacementSection(QString& section) = 0;
  virtual void RestorePlacement() = 0;
  virtual void SavePlacement() = 0;
  virtual void PositionForm() = 0;
};

// ---------------------------------------------------------------------------------------------------
// Messages to the main form

// Posted to the main form when a child window of it comes or goes.
constexpr int kChildFormsChangedMessage = 45569;

// A message posted to a form.
class TFormMessageEvent : public QEvent {
 public:
  TFormMessageEvent(int message, qintptr wParam, qintptr lParam);
  static QEvent::Type EventType();
  int GetMessage() const { return FMessage; }
  qintptr GetWParam() const { return FWParam; }
  qintptr GetLParam() const { return FLParam; }

 private:
  int FMessage;
  qintptr FWParam;
  qintptr FLParam;
};

// ---------------------------------------------------------------------------------------------------
// The forms

// The one ancestor of every form.
class TfmCustomBase : public TCustomForm {
  Q_OBJECT
 public:
  explicit TfmCustomBase(QWidget* owner = nullptr);
  ~TfmCustomBase() override;
};

class TfmBase : public TfmCustomBase, public IActionListHost, public IApplyOptions {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Base form")
 public:
  // The controls of the form: the base action list with aClose (Ctrl+W), the standard font.
  explicit TfmBase(QWidget* owner = nullptr);
  ~TfmBase() override;

  // The caption (Loaded), the class's own construction (Construct), OnCreate (FormCreate) and the
  // options (ApplyOptions). Runs once.
  virtual void AfterConstruction();
  bool IsConstructed() const { return FConstructed; }

  // Action lists whose shortcuts the form processes: their actions join the form's (those the
  // list holds when it is added). The form always keeps a list of them.
  bool HasActionLists() const override { return true; }
  void AddActionList(QActionGroup* list) override;
  void RemoveActionList(QActionGroup* list) override;
  // Hook run last when the form is shown; empty.
  virtual void AfterShow();
  // The explicit caption when there is one, else GetDefaultCaption.
  virtual void GetFormCaption(QString& caption);
  // Sets the window caption to GetFormCaption.
  virtual void UpdateCaption();
  // Sets the form's help context to GetHelpContextId.
  virtual void ApplyHelpContext();
  // 0.
  virtual int GetHelpContextId();
  // None.
  virtual QWidget* GetDefaultFocusControl();
  // Hook of FormCloseQuery; empty.
  virtual void DoCloseQuery(bool& canClose);
  // The default caption of the form's class.
  virtual void GetDefaultCaption(QString& caption);
  // Re-reads the program's options into the form. The base passes them on to every frame inside
  // the form (NotifyFramesApplyOptions with descent), so a form that overrides it calls the
  // inherited one after reading its own.
  void ApplyOptions() override;

  // Stores the explicit caption; the window caption changes only when the text differs.
  void SetFormCaption(const QString& caption);
  const QString& GetExplicitCaption() const { return FFormCaption; }
  // Focuses GetDefaultFocusControl when it is shown and enabled; never raises.
  void FocusDefaultControl();

  // A child window of the main form (no such windows by default).
  bool IsMDIChild() const { return FMDIChild; }
  void SetMDIChild(bool value) { FMDIChild = value; }

  // The handlers of the form's events; descendants that override them call the inherited one.
  virtual void FormCreate(QObject* sender);
  virtual void FormShow(QObject* sender);
  virtual void FormClose(QObject* sender);
  virtual void FormCloseQuery(QObject* sender, bool& canClose);
  // Runs when the form is destroyed.
  void FormDestroy(QObject* sender);
  virtual void aCloseExecute();
  virtual void BaseActionsUpdate(QAction* action);

  TActionList* GetBaseActions() const { return BaseActions; }
  QAction* GetCloseAction() const { return aClose; }

 protected:
  // The window caption from GetFormCaption.
  virtual void Loaded();
  // Construction work that needs the form's final class; runs before OnCreate. Empty.
  virtual void Construct();

  bool CloseQuery() override;
  void DoClose() override;
  void DoShow() override;

  TActionList* BaseActions;
  QAction* aClose;

 private:
  void PostToMainForm();

  QString FFormCaption;
  QList<QPointer<QActionGroup>> FActionLists;
  bool FConstructed = false;
  bool FMDIChild = false;
};

// The default caption of a form class, without an instance.
QString GetFormClassDefaultCaption(const QMetaObject* formClass);

// A form of the class, constructed and made ready (AfterConstruction).
template <typename T, typename... Args>
std::unique_ptr<T> CreateForm(Args&&... args) {
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}
