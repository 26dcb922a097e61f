#include "uCustomForm.h"

#include "uVCLUtils.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

const char* const kModalResultProperty = "modalResult";
const char* const kCancelProperty = "cancel";
const char* const kModalResultConnected = "modalResultConnected";

QPointer<QWidget>& MainForm() {
  static QPointer<QWidget> form;
  return form;
}

}  // namespace

TCustomForm::TCustomForm(QWidget* owner) : QDialog(owner) {}

TCustomForm::~TCustomForm() = default;

int TCustomForm::ShowModal() {
  return exec();
}

void TCustomForm::SetModalResult(int modalResult) {
  if (modalResult != mrNone) done(modalResult);
}

void TCustomForm::SetBorder(bool sizeable, const QSize& minimumSize) {
  Qt::WindowFlags flags = windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (sizeable) {
    setWindowFlags(flags | Qt::WindowMaximizeButtonHint);
    setMinimumSize(minimumSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QWidget* mainForm = GetApplicationMainForm(); mainForm && mainForm != this)
      setWindowIcon(mainForm->windowIcon());
  } else {
    setWindowFlags(flags & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(size());
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::done(int modalResult) {
  // A close started from a close handler is the one already under way.
  if (FClosing) return;
  FClosing = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FClosing};
  // The close query sees the result the form is closing with; a refused close clears it.
  setResult(modalResult);
  bool canClose = false;
  try {
    canClose = CloseQuery();
  } catch (...) {
    setResult(mrNone);
    throw;
  }
  if (!canClose) {
    setResult(mrNone);
    return;
  }
  DoClose();
  QDialog::done(modalResult);
}

void TCustomForm::reject() {
  done(mrCancel);
}

void TCustomForm::accept() {
  done(mrOk);
}

void TCustomForm::DoClose() {
  if (OnClose) OnClose(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) DoShow();
}

void TCustomForm::closeEvent(QCloseEvent* event) {
  // QDialog's own handling, but with the event refused before a close query's error passes on to
  // the application's handler: the event arrives accepted, and left so Qt would hide the form the
  // query meant to keep (a window whose save failed on closing would vanish with what it could not
  // save). Nothing of Qt's own handler stands between the error and that handler.
  if (isModal() && QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
  if (!isVisible()) {
    event->accept();
    return;
  }
  const QPointer<TCustomForm> self(this);
  try {
    reject();
  } catch (...) {
    event->ignore();
    throw;
  }
  if (self && isVisible()) event->ignore();
}

void TCustomForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
      if (IsButtonCancel(button) && FindParentForm(button) == this && IsShowingRecursively(button) &&
          IsEnabledRecursively(button)) {
        button->click();
        return;
      }
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

TDialogParts CreateDialogParts(QWidget* form, const QString& lineName) {
  TDialogParts parts{};
  parts.Client = new QWidget(form);
  parts.Line = new QFrame(form);
  parts.Line->setObjectName(lineName);
  parts.Line->setFrameShape(QFrame::HLine);
  parts.Line->setFrameShadow(QFrame::Sunken);
  parts.Line->setFixedHeight(2);
  parts.Buttons = new QWidget(form);
  parts.Buttons->setObjectName(QStringLiteral("pnlButtons"));
  parts.Buttons->setFixedHeight(41);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(parts.Client, 1);
  layout->addWidget(parts.Line);
  layout->addWidget(parts.Buttons);
  return parts;
}

void SetApplicationMainForm(QWidget* form) {
  MainForm() = form;
}

QWidget* GetApplicationMainForm() {
  return MainForm();
}

void SetButtonModalResult(QAbstractButton* button, int modalResult) {
  if (!button) return;
  button->setProperty(kModalResultProperty, modalResult);
  if (button->property(kModalResultConnected).toBool()) return;
  button->setProperty(kModalResultConnected, true);
  // Connected after the button's other click handlers, so they run before the form closes.
  QObject::connect(button, &QAbstractButton::clicked, button, [button] {
    const int result = GetButtonModalResult(button);
    if (auto* form = qobject_cast<TCustomForm*>(FindParentForm(button)); form && result != mrNone)
      form->SetModalResult(result);
  });
}

int GetButtonModalResult(const QAbstractButton* button) {
  return button ? button->property(kModalResultProperty).toInt() : mrNone;
}

void SetButtonCancel(QAbstractButton* button, bool cancel) {
  if (button) button->setProperty(kCancelProperty, cancel);
}

bool IsButtonCancel(const QAbstractButton* button) {
  return button && button->property(kCancelProperty).toBool();
}
