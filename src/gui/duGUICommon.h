#pragma once
// The data module of the graphical shell. Besides what every program's module holds (the
// localizer and language source, the class manager, the settings), it creates the program's form
// manager, reports uncaught exceptions in an error message (unless silent), styles the message
// windows with the visual scheme, and offers the short message routines the forms use.
//
// The program's module derives from it and names the settings class and the class manager class,
// then is created with TdmCommon::Create.

#include "GUIApplication.h"
#include "TaskDialogUtils.h"
#include "duCommon.h"

#include <exception>
#include <functional>
#include <memory>

class QWidget;
class TAppearanceScheme;

// Makes the program's form manager for an object-properties factory class.
using TFormManagerClass = std::function<std::unique_ptr<QObject>(const QMetaObject* propertiesFactoryClass)>;

// How the module reaches the visual scheme, which lives with the appearance options: making a
// scheme the current one, and applying the current one to a control and everything inside it.
// Until they are set, schemes change nothing.
using TSchemeSetter = std::function<void(const TAppearanceScheme* scheme)>;
using TControlStyler = std::function<void(QWidget* control)>;
void SetVisualSchemeHooks(TSchemeSetter setCurrentScheme, TControlStyler applyVisualScheme);

class TdmGUICommon : public TdmCommon {
  Q_OBJECT
  VG_CLASS(TdmGUICommon, TdmCommon)
 public:
  // Installs the module's handler of uncaught exceptions (the previous one comes back when the
  // module goes), styles
  // message windows through ApplySchemeToControl, and takes the font character set of the active
  // language as the standard one.
  TdmGUICommon(QObject* owner, const QMetaObject* propertiesFactoryClass, TFormManagerClass formManagerClass);
  ~TdmGUICommon() override;

  // The steps of the base (the class manager becomes the current one), then the form manager of
  // the class with the properties factory class, which serves that class manager. Without a
  // form-manager class the module makes the common form manager.
  void AfterConstruction();

  // Applies the current visual scheme to the control and everything inside it.
  virtual void ApplySchemeToControl(QWidget* control);
  // The form-manager class given at creation.
  virtual TFormManagerClass GetFormManagerClass() const;
  // Decides, for an uncaught exception, whether it is shown and with which message; the base
  // changes nothing.
  virtual void FilterException(QObject* sender, const std::exception& exception, bool& show,
                               QString& message);
  // The class of the options dialog; none until the options dialog exists.
  virtual const QMetaObject* GetOptionsDialogClass() const;
  // Gives a highlighter the colours of the program; nothing here (and nothing for null).
  virtual void ApplyHighlighterColours(QObject* highlighter);

  // Styling of one control: ApplySchemeToControl for widgets.
  void StyleControl(QObject* control) override;
  // After the language is applied, its font character set becomes the standard one.
  void LoadLanguages() override;

  // Frees the form manager held and creates one of the module's class.
  void CreateFormManager(const QMetaObject* factoryClass);
  // The current form manager: the module's own, or the one an environment switch made current.
  QObject* GetFormManager() const { return FCurrentFormManager ? FCurrentFormManager : FFormManager.get(); }
  // Makes another form manager current without owning it (a program working on two server kinds
  // switches between their managers); null makes the module's own current again.
  void SetCurrentFormManager(QObject* manager) { FCurrentFormManager = manager == FFormManager.get() ? nullptr : manager; }

  // Makes the scheme the current one and applies it to every open window.
  void ApplyScheme(const TAppearanceScheme* scheme);

  void ShowErrorBox(const QString& text);
  void ShowWarningBox(const QString& text);
  void ShowPlainMessage(const QString& text);
  int ShowMessageBox(const QString& text, TMsgDlgType dialogType, int helpContext, TMsgDlgButtons buttons);
  bool AskYesNo(const QString& text);
  int ShowMessageBoxWithCheck(const QString& text, TMsgDlgType dialogType, bool& checkState,
                              const QString& checkText, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);

  // Opens the product's home page.
  bool OpenHomePage();
  // Opens a document or web address with the desktop's handler when the desktop may open it
  // (IsSafeToOpen: web and mail addresses, existing files of a known document type); False for
  // anything else or when opening failed.
  bool OpenDocument(const QString& path);

  // While silent, uncaught exceptions show no message.
  bool GetSilent() const { return FSilent; }
  void SetSilent(bool value) { FSilent = value; }

  // The module's handler of uncaught exceptions: shown (ShowErrorMessage) unless silent or the
  // filter says otherwise.
  void HandleException(QObject* sender, const std::exception& exception);

 private:
  TFormManagerClass FFormManagerClass;
  const QMetaObject* FPropertiesFactoryClass;
  std::unique_ptr<QObject> FFormManager;
  QObject* FCurrentFormManager = nullptr;
  TExceptionEvent FPreviousExceptionHandler;
  bool FSilent = false;
};

// The program's common data module as the GUI's; null when there is none or it is not a GUI one.
TdmGUICommon* GetGUICommon();

// The localized text of a "lang" key.
void GetLocalizedText(const QString& key, const QString& defaultText, QString& text);
