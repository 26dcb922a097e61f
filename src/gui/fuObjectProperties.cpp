/*
 * Hosts an object's property frame in a titled panel and fits the dialog's height to it. The frame
 * arrives through the constructor or is made in InitForObject; both ways pass through AttachFrame,
 * which makes every modification refresh the controls. Accepting, saving and the backup question
 * are then delegated to that frame. Without a frame the dialog still opens but cannot be accepted.
 */
#include "fuObjectProperties.h"

#include "VGObjects.h"
#include "dmImages.h"
#include "fruCustomObjectProperties.h"
#include "fruTitle.h"
#include "fruTitled.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Without a primary screen a height of 768 stands in, so the size limits below never become zero.
int ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 768;
}

}  // namespace

TfmObjectProperties::TfmObjectProperties(QWidget* owner, bool editing, TVGObject* object,
                                         TfrmCustomObjectProperties* frame)
    : TfmAddObject(owner, editing, object) {
  setObjectName(QStringLiteral("fmObjectProperties"));
  auto* layout = new QHBoxLayout(GetClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  imProperties = new QLabel(GetClientArea());
  imProperties->setObjectName(QStringLiteral("imProperties"));
  imProperties->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  QPixmap picture;
  LoadPictureFromResource(picture, QStringLiteral("WIZARD_IMAGE"));
  imProperties->setPixmap(picture);
  // A hidden label takes no room in the layout, so without a picture the properties panel gets the
  // full width.
  imProperties->setVisible(!picture.isNull());
  layout->addWidget(imProperties);

  auto* pnlProperties = new QWidget(GetClientArea());
  pnlProperties->setObjectName(QStringLiteral("pnlProperties"));
  auto* panelLayout = new QVBoxLayout(pnlProperties);
  panelLayout->setContentsMargins(4, 4, 4, 4);
  frmTitledProperties = new TfrmTitled(pnlProperties);
  frmTitledProperties->setObjectName(QStringLiteral("frmTitledProperties"));
  frmTitledProperties->SetImage(&GetImagesModule()->MenuImages, ImageIndex::Properties);
  frmTitledProperties->SetTitle(u' ' + Localized("langProperties", "Properties"));
  panelLayout->addWidget(frmTitledProperties, 1);
  layout->addWidget(pnlProperties, 1);
  ShowButtonsBevel(true);
  if (frame) AttachFrame(frame);
}

TfmObjectProperties::~TfmObjectProperties() = default;

int TfmObjectProperties::DefaultHeight() {
  // The division comes first and drops the remainder: 1080 gives 432, and 768 gives 153 * 2 = 306.
  return ScreenHeight() / 5 * 2;
}

TfrmCustomObjectProperties* TfmObjectProperties::CreatePropertiesFrame(TVGObject* object) {
  TCommonFormManager* manager = GetDialogFormManager();
  if (!manager) return nullptr;
  // The widget is held here until its type is known: one that is not a property frame is deleted
  // on return and the caller gets null. Only a matching frame is released to the caller.
  std::unique_ptr<QWidget> frame(manager->CreatePropertiesFrame(object, nullptr, nullptr));
  auto* properties = qobject_cast<TfrmCustomObjectProperties*>(frame.get());
  if (properties) frame.release();
  return properties;
}

void TfmObjectProperties::AttachFrame(TfrmCustomObjectProperties* frame) {
  FFrame = frame;
  FFrame->SetTitleVisible(false);
  frmTitledProperties->SetClientControl(FFrame);
  // A frame made without a parent is a window until now: shown with the dialog from here on.
  FFrame->show();
  FFrame->OnModified = [this](TfrmCustomObjectProperties*) { RefreshControls(); };
}

void TfmObjectProperties::InitForObject() {
  if (!FFrame) {
    if (TfrmCustomObjectProperties* frame = CreatePropertiesFrame(GetEditedObject())) AttachFrame(frame);
  }
  if (FFrame) {
    // The object is set before the height is read, so the measured height is that of the frame
    // bound to this object.
    FFrame->SetObject(GetEditedObject());
    FDesiredHeight = FFrame->GetTotalHeight();
    AdjustHeight();
  }
  RefreshControls();
  TfmAddObject::InitForObject();
}

bool TfmObjectProperties::CanAccept() {
  // The order matters: the frame is asked whether it can apply only after its input has proved
  // valid.
  return TfmAddObject::CanAccept() && FFrame && FFrame->IsInputValid() && FFrame->CanApply();
}

void TfmObjectProperties::SaveToObject() {
  TfmAddObject::SaveToObject();
  if (FFrame) FFrame->SaveProperties();
}

bool TfmObjectProperties::NeedsObjectBackup() {
  return FFrame && FFrame->NeedsObjectBackup();
}

QString TfmObjectProperties::GetObjectCaption() {
  if (!GetEditedObject()) return QString();
  return GetEditedObject()->GetActionCaption(akLocalizedTypeName) + u' ' +
         Localized("langProperties", "Properties").toLower();
}

void TfmObjectProperties::AdjustHeight() {
  const int title = frmTitledProperties->IsTitleVisible() ? frmTitledProperties->GetTitleFrame()->sizeHint().height() : 0;
  // With buttons of 40, a frame of 500 and a title of 24 this wants 573. On a screen of 1080 that
  // lies between the default 432 and the cap 810 and is used as is; a frame of 900 would want 973
  // and get 810.
  const int wanted = pnlButtons->sizeHint().height() + FDesiredHeight + title + 9;
  const int height = wanted < DefaultHeight() ? DefaultHeight() : std::min(wanted, ScreenHeight() * 3 / 4);
  resize(std::max(width(), 520), height);
}

void TfmObjectProperties::showEvent(QShowEvent* event) {
  TfmAddObject::showEvent(event);
  if (FFrame) FFrame->FocusFirstEditor();
}
