/*
 * Shows a picture in the top left corner of nested panels that fill the frame, and colours the
 * panel behind it from a pixel of the picture.
 */
#include "fruWizardImage.h"

#include "GUIStandards.h"
#include "VGPanel.h"
#include "uVCLUtils.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QWidget* FillWith(QWidget* parent, QWidget* child) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
  return child;
}

}  // namespace

TfrmWizardImage::TfrmWizardImage(QWidget* owner)
    : TfrmBase(owner),
      pnlContent(new QWidget(this)),
      pnlBackground(new TFilledPanel(pnlContent, clBtnFace)),
      imWizard(new QLabel(pnlBackground)) {
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
  imWizard->setObjectName(QStringLiteral("imWizard"));
  FillWith(this, pnlContent);
  FillWith(pnlContent, pnlBackground);
  FillWith(pnlBackground, imWizard);
  imWizard->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TfrmWizardImage::~TfrmWizardImage() = default;

void TfrmWizardImage::AfterConstruction() {
  // The state is read before the base call, which may change it. Loading waits for this step
  // because a virtual call in the constructor would not reach a subclass's GetImageResourceName.
  const bool first = !IsConstructed();
  TfrmBase::AfterConstruction();
  if (first) LoadImage();
}

void TfrmWizardImage::GetImageResourceName(QString& name) {
  name = QStringLiteral("WIZARD_IMAGE");
}

void TfrmWizardImage::LoadImage() {
  QString name;
  GetImageResourceName(name);
  QPixmap picture;
  LoadPictureFromResource(picture, name);
  imWizard->setPixmap(picture);
  if (picture.isNull()) return;
  const QImage image = picture.toImage();
  // A picture one pixel wide has no x 1, so min gives 0 there. Without a picture the colour stays
  // as it was.
  pnlBackground->SetColor(FromQColor(image.pixelColor(std::min(1, image.width() - 1), image.height() - 1)));
}
