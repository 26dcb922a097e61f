/*
 * Shows a read-only text under a title whose caption and image follow one flag, FError. Every
 * change of the flag goes through SetError, which redraws the title by way of UpdateTitle. SetText
 * leaves the flag alone, so a caller showing an error sets both.
 */
#include "fruPopupMessage.h"

#include "dmImages.h"
#include "fruOutputMessages.h"
#include "fruTitle.h"
#include "uLocalizer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPopupMessage::TfrmPopupMessage(QWidget* owner) : TfrmToolPanel(owner), ilTitle(CreateMessageImages()) {
  setObjectName(QStringLiteral("frmPopupMessage"));
  paClient = new QWidget(paTool);
  paClient->setObjectName(QStringLiteral("paClient"));
  frmTitle = new TfrmTitle(paClient);
  frmTitle->setObjectName(QStringLiteral("frmTitle"));
  mmMessage = new QPlainTextEdit(paClient);
  mmMessage->setObjectName(QStringLiteral("mmMessage"));
  mmMessage->setReadOnly(true);
  mmMessage->setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(paClient);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frmTitle);
  layout->addWidget(mmMessage, 1);
  static_cast<QHBoxLayout*>(paTool->layout())->addWidget(paClient, 1);
  // Comes last because it writes to the memo and the title, which must exist by then; it also
  // gives the title its first caption and image.
  Clear();
}

// Defined here because the header only forward-declares TImageList, and unique_ptr needs the
// complete type to delete it.
TfrmPopupMessage::~TfrmPopupMessage() = default;

void TfrmPopupMessage::Clear() {
  mmMessage->clear();
  SetError(false);
}

QString TfrmPopupMessage::GetText() const {
  return mmMessage->toPlainText();
}

void TfrmPopupMessage::SetText(const QString& text) {
  mmMessage->setPlainText(text);
}

void TfrmPopupMessage::SetError(bool value) {
  FError = value;
  UpdateTitle();
}

void TfrmPopupMessage::UpdateTitle() {
  frmTitle->SetTitle(FError ? LocalizeText(QStringLiteral("langError"), QStringLiteral("Error"))
                            : LocalizeText(QStringLiteral("langInformation"), QStringLiteral("Information")));
  frmTitle->SetImage(ilTitle.get(), FError ? kErrorMessageImage : kInformationMessageImage);
}
