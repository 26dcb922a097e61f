/*
 * Implements the life cycle shared by the forms: construction in two steps, showing, closing and
 * destruction. AfterConstruction runs the steps that depend on virtual calls, and DoShow makes up
 * for it when it was not called. The Do... overrides and CloseQuery call the base class first and
 * then the matching Form... handler, which reaches optional features by casting the form to their
 * interfaces. FMDIChild decides whether the main form hears of the window's coming and going and
 * whether aClose closes it.
 */
#include "fuBase.h"

#include "uActionList.h"
#include "uDebug.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFont>
#include <QMetaClassInfo>

// ---------------------------------------------------------------------------------------------------
// Messages to the main form

namespace {

// The value of the class info in the class itself (not in its ancestors); null when absent.
const char* OwnClassInfo(const QMetaObject* formClass, const char* name) {
  // Starting at the offset skips the inherited entries, which lets the caller tell which class in
  // the chain gave a caption.
  for (int i = formClass->classInfoOffset(); i < formClass->classInfoCount(); ++i)
    if (qstrcmp(formClass->classInfo(i).name(), name) == 0) return formClass->classInfo(i).value();
  return nullptr;
}

}  // namespace

TFormMessageEvent::TFormMessageEvent(int message, qintptr wParam, qintptr lParam)
    : QEvent(EventType()), FMessage(message), FWParam(wParam), FLParam(lParam) {}

QEvent::Type TFormMessageEvent::EventType() {
  // Registered once and kept: each registration returns a new number, so sender and receiver would
  // otherwise never agree on the type.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QString GetFormClassDefaultCaption(const QMetaObject* formClass) {
  // The nearest class that names a caption gives it, with its own translation key.
  for (const QMetaObject* m = formClass; m; m = m->superClass()) {
    const char* caption = OwnClassInfo(m, "DefaultCaption");
    if (!caption) continue;
    const QString text = QString::fromUtf8(caption);
    // Read from the class that gave the caption, so a descendant with a caption but no key shows
    // its own text untranslated rather than an ancestor's translation.
    const char* key = OwnClassInfo(m, "DefaultCaptionKey");
    return key ? LocalizeText(QString::fromUtf8(key), text) : text;
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------------
// TfmCustomBase

TfmCustomBase::TfmCustomBase(QWidget* owner) : TCustomForm(owner) {}

TfmCustomBase::~TfmCustomBase() = default;

// ---------------------------------------------------------------------------------------------------
// TfmBase

TfmBase::TfmBase(QWidget* owner) : TfmCustomBase(owner) {
  setFont(QFont(GetStandardFontName(), GetStandardFontSize()));
  BaseActions = new TActionList(this);
  BaseActions->setObjectName(QStringLiteral("BaseActions"));
  BaseActions->SetOnUpdate([this](QAction* action) { BaseActionsUpdate(action); });
  aClose = AddListAction(BaseActions, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W));
  aClose->setObjectName(QStringLiteral("aClose"));
  connect(aClose, &QAction::triggered, this, [this] { aCloseExecute(); });
  // Having the action on the form itself is what makes its shortcut work there, without a menu or
  // button.
  addAction(aClose);
}

TfmBase::~TfmBase() {
  // The descendants' parts are already destroyed here, so the handler is not virtual and uses only
  // what this class still holds.
  FormDestroy(this);
}

void TfmBase::AfterConstruction() {
  if (FConstructed) return;
  // Set first, so that a show triggered by one of the steps below does not run them again through
  // DoShow.
  FConstructed = true;
  Loaded();
  Construct();
  FormCreate(this);
  ApplyOptions();
}

void TfmBase::Loaded() {
  UpdateCaption();
}

void TfmBase::Construct() {}

void TfmBase::AddActionList(QActionGroup* list) {
  if (!list) return;
  if (!FActionLists.contains(list)) FActionLists.append(list);
  // The shortcuts of the list's actions now reach the whole form (added again, a list brings the
  // actions it gained since).
  for (QAction* action : list->actions())
    if (!actions().contains(action)) addAction(action);
}

void TfmBase::RemoveActionList(QActionGroup* list) {
  // A list that was never added is left alone, so its actions stay on the form if they were put
  // there another way.
  if (!list || !FActionLists.removeOne(list)) return;
  for (QAction* action : list->actions()) removeAction(action);
}

void TfmBase::AfterShow() {}

void TfmBase::GetFormCaption(QString& caption) {
  if (!FFormCaption.isEmpty())
    caption = FFormCaption;
  else
    GetDefaultCaption(caption);
}

void TfmBase::UpdateCaption() {
  QString caption;
  GetFormCaption(caption);
  setWindowTitle(caption);
}

void TfmBase::ApplyHelpContext() {
  SetHelpContext(this, GetHelpContextId());
}

int TfmBase::GetHelpContextId() {
  return 0;
}

QWidget* TfmBase::GetDefaultFocusControl() {
  return nullptr;
}

void TfmBase::DoCloseQuery(bool& /*canClose*/) {}

void TfmBase::GetDefaultCaption(QString& caption) {
  // metaObject() is virtual and names the final class only after all constructors have run; called
  // from this constructor it would give the base form's caption.
  caption = GetFormClassDefaultCaption(metaObject());
}

void TfmBase::ApplyOptions() {
  NotifyFramesApplyOptions(this, true);
}

void TfmBase::SetFormCaption(const QString& caption) {
  // Setting an empty text drops the explicit caption and brings the default one back.
  if (caption == FFormCaption) return;
  FFormCaption = caption;
  UpdateCaption();
}

void TfmBase::FocusDefaultControl() {
  try {
    if (QWidget* control = GetDefaultFocusControl()) FocusControlSafely(control);
  } catch (...) {
    // A control that cannot take the focus leaves it where it is.
  }
}

void TfmBase::FormCreate(QObject* /*sender*/) {
  UpdateCaption();
  ApplyHelpContext();
  // The casts find interfaces that descendants add, which works because the object is complete by
  // now; in the constructor they would give null.
  if (auto* client = dynamic_cast<IAppearanceClient*>(this)) client->ApplyAppearance();
  if (auto* placement = dynamic_cast<IPlacementStoredForm*>(this)) {
    // The default position comes first, so that a stored placement, when there is one, overrides
    // it.
    placement->PositionForm();
    if (placement->CanRestorePlacement()) placement->RestorePlacement();
  }
  PostToMainForm();
}

void TfmBase::FormShow(QObject* /*sender*/) {
  // The hook runs before the focus is set, and AfterShow last, so AfterShow can still move the
  // focus.
  if (auto* hook = dynamic_cast<IFormShowCloseHook*>(this)) hook->FormShown(this);
  FocusDefaultControl();
  AfterShow();
}

void TfmBase::FormClose(QObject* /*sender*/) {
  if (auto* hook = dynamic_cast<IFormShowCloseHook*>(this)) hook->FormClosed(this);
  auto* placement = dynamic_cast<IPlacementStoredForm*>(this);
  if (!placement) return;
  // A placement that cannot be saved must not keep the window open.
  try {
    if (placement->CanSavePlacement()) placement->SavePlacement();
  } catch (...) {
    DebugCheckFmt(false, QStringLiteral("Cannot save form of type %1."),
                  QString::fromLatin1(metaObject()->className()));
  }
}

void TfmBase::FormCloseQuery(QObject* /*sender*/, bool& canClose) {
  DoCloseQuery(canClose);
}

void TfmBase::FormDestroy(QObject* /*sender*/) {
  PostToMainForm();
}

void TfmBase::aCloseExecute() {
  // Ctrl+W therefore does nothing in a form that is not an MDI child.
  if (FMDIChild) close();
}

void TfmBase::BaseActionsUpdate(QAction* /*action*/) {
  // aClose stays enabled: nothing to update.
}

bool TfmBase::CloseQuery() {
  bool canClose = TfmCustomBase::CloseQuery();
  // The handler is asked only when the base class agrees to close, and can still refuse by
  // clearing canClose.
  if (canClose) FormCloseQuery(this, canClose);
  return canClose;
}

void TfmBase::DoClose() {
  TfmCustomBase::DoClose();
  FormClose(this);
}

void TfmBase::DoShow() {
  // Must precede the rest, since FormShow counts on the caption, options and Construct work being
  // done.
  if (!FConstructed) AfterConstruction();
  TfmCustomBase::DoShow();
  FormShow(this);
}

void TfmBase::PostToMainForm() {
  QWidget* mainForm = GetApplicationMainForm();
  // Posted, not sent: the main form handles it later from the event loop, so a message from the
  // destructor arrives after this form is gone. Qt deletes the event, hence the plain new. The
  // creation message goes out only if FMDIChild is set before FormCreate runs, for example in
  // Construct.
  if (FMDIChild && mainForm && mainForm != this)
    QCoreApplication::postEvent(mainForm, new TFormMessageEvent(kChildFormsChangedMessage, 0, 0));
}
