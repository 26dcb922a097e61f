/*
 * Connects the common data module to the GUI. The constructor installs handlers for uncaught
 * exceptions, message windows and loaded appearance schemes, each holding a pointer to the module,
 * and the destructor takes them out again. Styling goes through two program-wide function slots,
 * one making a scheme current and one applying the current scheme to a control, which are shared
 * by all callers and may be empty. The form manager is made only in AfterConstruction, because it
 * is handed the class manager that the base steps set up. The message and document routines pass
 * their arguments on to the dialog and desktop helpers.
 */
#include "duGUICommon.h"

#include "GUIOptions.h"
#include "GUIStandards.h"
#include "QFormLocal.h"
#include "QLocal.h"
#include "uCommonFormManager.h"
#include "uSystemUtils.h"
#include "uVisualSchemeApplier.h"
#include "ucxStyles.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {

// Every program with windows translates its forms and frames: the localizer the common data
// module makes must already find the form localizer registered.
const bool kFormLocalizerRegistered = (RegisterFormLocalizer(), true);

// The slot is a local static, so it exists from the first call on, whatever the order of static
// initialization. It starts empty, so callers test it before calling through it.
TSchemeSetter& SchemeSetter() {
  static TSchemeSetter setter;
  return setter;
}

TControlStyler& ControlStyler() {
  static TControlStyler styler;
  return styler;
}

// The font character set of the module's active language.
int ActiveLanguageCharset(const TdmCommon* module) {
  // The module's constructor already asks for the character set, so a missing source or missing
  // active settings must yield a usable value, DEFAULT_CHARSET.
  const TQLanguageSource* source = module->GetLanguageSource();
  if (!source || !source->GetActiveSettings()) return DEFAULT_CHARSET;
  return source->GetActiveSettings()->GetFontCharSet();
}

}  // namespace

// Both slots are replaced together. The module's constructor fills in its defaults only when the
// scheme setter is empty, so a pair installed earlier stays only if its setter is not empty.
void SetVisualSchemeHooks(TSchemeSetter setCurrentScheme, TControlStyler applyVisualScheme) {
  SchemeSetter() = std::move(setCurrentScheme);
  ControlStyler() = std::move(applyVisualScheme);
}

TdmGUICommon::TdmGUICommon(QObject* owner, const QMetaObject* propertiesFactoryClass,
                           TFormManagerClass formManagerClass)
    : TdmCommon(owner),
      FFormManagerClass(std::move(formManagerClass)),
      FPropertiesFactoryClass(propertiesFactoryClass) {
  FSilent = false;
  // The previous handler has to be read before the next statement replaces it, since the
  // destructor puts it back.
  FPreviousExceptionHandler = GetApplicationExceptionHandler();
  SetApplicationExceptionHandler(
      [this](QObject* sender, const std::exception& exception) { HandleException(sender, exception); });
  // The call goes through the virtual ApplySchemeToControl, so a derived module's override also
  // styles the message windows.
  SetMessageFormHook([this](QWidget* form) { ApplySchemeToControl(form); });
  SetStandardCharset(ActiveLanguageCharset(this));
  if (!SchemeSetter()) SetVisualSchemeHooks(&SetCurrentScheme, &ApplyVisualScheme);
  // Loaded settings bring their active scheme to the open windows.
  SetAppearanceSchemeHandler([this](const TAppearanceScheme* scheme) { ApplyScheme(scheme); });
}

void TdmGUICommon::AfterConstruction() {
  // A manager already made through CreateFormManager is kept. The base step comes first, as the
  // fallback in GetFormManagerClass reads the current class manager.
  TdmCommon::AfterConstruction();
  // The form manager needs the class manager, which the base steps make.
  if (!FFormManager) CreateFormManager(FPropertiesFactoryClass);
}

TdmGUICommon::~TdmGUICommon() {
  // Nothing may call back into a module that is going away.
  SetMessageFormHook(nullptr);
  SetAppearanceSchemeHandler(nullptr);
  // The exception handler is put back last, so this module's handler is still the installed one
  // while the form manager is freed.
  FFormManager.reset();
  SetApplicationExceptionHandler(FPreviousExceptionHandler);
}

void TdmGUICommon::ApplySchemeToControl(QWidget* control) {
  if (control && ControlStyler()) ControlStyler()(control);
}

TFormManagerClass TdmGUICommon::GetFormManagerClass() const {
  // The fallback ignores the properties factory class. It reads the current class manager when the
  // returned function is called, not when this method returns.
  if (FFormManagerClass) return FFormManagerClass;
  return [](const QMetaObject*) -> std::unique_ptr<QObject> {
    return std::make_unique<TCommonFormManager>(GetCurrentClassManager());
  };
}

void TdmGUICommon::FilterException(QObject*, const std::exception&, bool&, QString&) {}

const QMetaObject* TdmGUICommon::GetOptionsDialogClass() const {
  return nullptr;
}

void TdmGUICommon::ApplyHighlighterColours(QObject*) {}

void TdmGUICommon::StyleControl(QObject* control) {
  if (auto* widget = qobject_cast<QWidget*>(control)) ApplySchemeToControl(widget);
}

// The base has to run first: the character set is read from the language settings that are active
// after it.
void TdmGUICommon::LoadLanguages() {
  TdmCommon::LoadLanguages();
  SetStandardCharset(ActiveLanguageCharset(this));
}

// The old manager is destroyed before the new one is created, so the two never exist together. If
// an override returns an empty function, the module is left without a manager of its own. A
// manager set through SetCurrentFormManager stays current.
void TdmGUICommon::CreateFormManager(const QMetaObject* factoryClass) {
  FFormManager.reset();
  const TFormManagerClass managerClass = GetFormManagerClass();
  if (managerClass) FFormManager = managerClass(factoryClass);
}

// The setter runs before the windows are styled, because the styler receives only the control and
// applies whichever scheme is current. Qt's list of top-level widgets includes hidden windows, so
// these are restyled too.
void TdmGUICommon::ApplyScheme(const TAppearanceScheme* scheme) {
  if (SchemeSetter()) SchemeSetter()(scheme);
  for (QWidget* window : QApplication::topLevelWidgets()) ApplySchemeToControl(window);
}

void TdmGUICommon::ShowErrorBox(const QString& text) {
  ShowMessageBox(text, mtError, 0, mbOKOnly);
}

void TdmGUICommon::ShowWarningBox(const QString& text) {
  ShowMessageBox(text, mtWarning, 0, mbOKOnly);
}

void TdmGUICommon::ShowPlainMessage(const QString& text) {
  ShowMessageWithIcon(text, TTaskDialogIcon::None);
}

int TdmGUICommon::ShowMessageBox(const QString& text, TMsgDlgType dialogType, int helpContext,
                                 TMsgDlgButtons buttons) {
  return ShowMessageDlg(text, dialogType, buttons, {}, helpContext);
}

bool TdmGUICommon::AskYesNo(const QString& text) {
  return ConfirmYesNo(text, {});
}

int TdmGUICommon::ShowMessageBoxWithCheck(const QString& text, TMsgDlgType dialogType, bool& checkState,
                                          const QString& checkText, TMsgDlgButtons buttons,
                                          TMsgDlgBtn defaultButton) {
  return ShowMessageWithCheck(text, dialogType, buttons, {}, checkState, checkText, defaultButton);
}

bool TdmGUICommon::OpenHomePage() {
  return OpenDocument(GetHomePageAddress());
}

bool TdmGUICommon::OpenDocument(const QString& path) {
  // The same rule as every other road to the desktop.
  const QUrl target = SafeDesktopUrl(path);
  // An empty URL means the path was refused, and the desktop is then not asked at all.
  // OpenHomePage passes through the same check.
  return !target.isEmpty() && QDesktopServices::openUrl(target);
}

// The filter runs even while the module is silent and has the last word. With FSilent true, show
// starts as false, but an override of FilterException can set it to true and the message appears.
// It can also replace the text.
void TdmGUICommon::HandleException(QObject* sender, const std::exception& exception) {
  bool show = !FSilent;
  QString message = ExceptionMessage(exception);
  FilterException(sender, exception, show, message);
  if (show) ShowErrorMessage(message);
}

// The cast yields null both for a missing module and for one that is not a GUI module, so callers
// need a single test.
TdmGUICommon* GetGUICommon() {
  return dynamic_cast<TdmGUICommon*>(CommonDataModule);
}

void GetLocalizedText(const QString& key, const QString& defaultText, QString& text) {
  text = LocalizeText(key, defaultText);
}
