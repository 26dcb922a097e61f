/*
 * Wraps a control of the caller in an OK dialog and runs it modally. The constructor moves the
 * content into the dialog's client area, and the destructor takes it out again. ExecuteFrameDialog
 * goes through a fixed order: construct, AfterConstruction, the caller's hook, the close query,
 * then ShowModal.
 */
#include "fuCoreDialog.h"

#include "uException.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TfmCoreDialog::TfmCoreDialog(QWidget* owner, ILocalizerPtr localizer, const QString& caption,
                             QWidget* content, bool sizeable, const QString& okCaption, QWidget* focusControl,
                             int borderWidth)
    : TfmCoreOkDialog(owner, std::move(localizer)), FCaption(caption), FContent(content) {
  VG_ASSERT(content, "TfmCoreDialog: no content");
  pnlContent = ContentArea();
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* layout = new QVBoxLayout(pnlContent);
  layout->setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
  resize(content->width(), ButtonsHeight() + content->height());
  content->setParent(pnlContent);
  content->move(0, 0);
  layout->addWidget(content);
  // Qt hides a widget when its parent changes, so the content has to be shown again explicitly.
  content->show();
  FFocusControl = focusControl;
  SetSizeable(sizeable);
  if (!okCaption.isEmpty()) {
    aOk->setText(okCaption);
    GetLocalizer()->LocalizeObject(buOk);
  }
}

TfmCoreDialog::~TfmCoreDialog() {
  // A QWidget deletes its children, so the content must be detached before the base destructors
  // run. The QPointer is null if the content was already destroyed.
  if (FContent) FContent->setParent(nullptr);
}

void TfmCoreDialog::AfterConstruction() {
  if (IsConstructed()) return;
  TfmCoreOkDialog::AfterConstruction();
  setWindowTitle(FCaption);
}

bool TfmCoreDialog::CanAccept() {
  // The interface is found by a cross-cast from the widget. A content that is gone or lacks the
  // interface gives null, and OK stays allowed.
  if (auto* check = dynamic_cast<IAcceptCheck*>(FContent.data())) return check->CanAccept();
  return true;
}

QWidget* TfmCoreDialog::GetDefaultFocusControl() {
  return FFocusControl;
}

bool ExecuteFrameDialog(QWidget* owner, const QString& caption, QWidget* content, ILocalizerPtr localizer,
                        bool sizeable, const QString& okCaption, QWidget* focusControl, int borderWidth,
                        const TFrameDialogEvent& beforeShow, const TCloseQueryEvent& onCloseQuery) {
  auto dialog = std::make_unique<TfmCoreDialog>(owner, std::move(localizer), caption, content, sizeable,
                                                okCaption, focusControl, borderWidth);
  dialog->AfterConstruction();
  if (beforeShow) beforeShow(dialog.get());
  // Assigned after the hook ran, so a given query replaces one set by beforeShow, while an empty
  // one leaves it in place.
  if (onCloseQuery) dialog->OnCloseQuery = onCloseQuery;
  return dialog->ShowModal() == mrOk;
}

bool ExecuteFrameDialogOkOnly(QWidget* owner, const QString& caption, QWidget* content,
                              ILocalizerPtr localizer, bool sizeable, const QString& okCaption,
                              QWidget* focusControl, int borderWidth) {
  // SetShowCancel merely stores a flag that FormShow reads, so it has to be set before ShowModal;
  // the hook runs in time for that.
  return ExecuteFrameDialog(owner, caption, content, std::move(localizer), sizeable, okCaption, focusControl,
                            borderWidth, [](TfmCoreDialog* dialog) { dialog->SetShowCancel(false); });
}
