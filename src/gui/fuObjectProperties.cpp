#include "fuObjectProperties.h"

#include "VGObjects.h"
#include "dmImages.h"
#include "fruCustomObjectProperties.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

int ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 768;
}

}  // namespace

TfmObjectProperties::TfmObjectProperties(QWidget* owner, bool restoreOnCancel, TVGObject* object,
                                         TfrmCustomObjectProperties* frame)
    : TfmOKDialog(owner), FObject(object), FFrame(frame), FRestoreOnCancel(restoreOnCancel) {
  VG_ASSERT(object != nullptr, "fuObjectProperties: no object");
  VG_ASSERT(frame != nullptr, "fuObjectProperties: no properties frame");
  setObjectName(QStringLiteral("fmObjectProperties"));
  const QString properties = Localized("langProperties", "Properties");
  SetFormCaption(object->GetKindCaption() + u' ' + properties.toLower());
  if (FRestoreOnCancel) FBackup = object->CreateKeeper();

  auto* layout = new QHBoxLayout(GetClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  imProperties = new QLabel(GetClientArea());
  imProperties->setObjectName(QStringLiteral("imProperties"));
  imProperties->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  QPixmap picture;
  LoadPictureFromResource(picture, QStringLiteral("WIZARD_IMAGE"));
  imProperties->setPixmap(picture);
  imProperties->setVisible(!picture.isNull());
  layout->addWidget(imProperties);

  FFrame->setParent(GetClientArea());
  FFrame->SetTitle(u' ' + properties);
  FFrame->SetImage(&GetImagesModule()->MenuImages, ImageIndex::Properties);
  // The frame keeps to its own height at the top; the rest stays free below it.
  layout->addWidget(FFrame, 1, Qt::AlignTop);
  // A frame made without a parent is a window until now: shown with the dialog from here on.
  FFrame->show();
  FFrame->SetObject(object);
  FFrame->OnModified = [this](TfrmCustomObjectProperties*) { UpdateOk(); };
  UpdateOk();
  AdjustHeight();
}

TfmObjectProperties::~TfmObjectProperties() = default;

int TfmObjectProperties::DefaultHeight() {
  return ScreenHeight() / 5 * 2;
}

void TfmObjectProperties::AdjustHeight() {
  const int wanted = pnlButtons->sizeHint().height() + FFrame->GetTotalHeight() + 9;
  const int height = wanted < DefaultHeight() ? DefaultHeight() : std::min(wanted, ScreenHeight() * 3 / 4);
  resize(std::max(width(), 520), height);
}

void TfmObjectProperties::UpdateOk() {
  EnableOK(FFrame->IsInputValid() && FFrame->CanApply());
}

void TfmObjectProperties::showEvent(QShowEvent* event) {
  TfmOKDialog::showEvent(event);
  FFrame->FocusFirstEditor();
}

void TfmObjectProperties::RestoreObject() {
  if (FBackup) FObject->RestoreFromKeeper(FBackup.get());
}

void TfmObjectProperties::DoCloseQuery(bool& canClose) {
  TfmOKDialog::DoCloseQuery(canClose);
  if (!canClose) return;
  if (GetModalResult() != mrOk) {
    if (FRestoreOnCancel) RestoreObject();
    return;
  }
  try {
    FFrame->SaveProperties();
    ApplyObject();
  } catch (const Exception& error) {
    // The dialog stays open with the user's input; the object is as it was.
    ShowExceptionMessage(&error);
    if (FRestoreOnCancel) RestoreObject();
    canClose = false;
  }
}
