/*
 * Adds a frame and a bottom bar with a link to the picture strip of its base class. The
 * constructor relies on the base class having made pnlContent and its layout already; a click on
 * the link runs laMainPageClick.
 */
#include "fruDataComparerWizardImage.h"

#include "duGUICommon.h"
#include "fruConnectionType.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

TfrmDataComparerWizardImage::TfrmDataComparerWizardImage(QWidget* owner) : TfrmWizardImage(owner) {
  setObjectName(QStringLiteral("frmDataComparerWizardImage"));
  // The selector names pnlContent, so the widgets inside it do not get a border too.
  pnlContent->setStyleSheet(QStringLiteral("#pnlContent { border: 1px solid rgb(23, 66, 85); }"));
  // Keeps the contents one pixel inside, or they would cover the border.
  pnlContent->layout()->setContentsMargins(1, 1, 1, 1);
  pnlLogoBottom = new QWidget(pnlContent);
  pnlLogoBottom->setObjectName(QStringLiteral("pnlLogoBottom"));
  pnlLogoBottom->setAutoFillBackground(true);
  QPalette palette = pnlLogoBottom->palette();
  palette.setColor(QPalette::Window, QColor(23, 66, 85));
  pnlLogoBottom->setPalette(palette);
  auto* bottom = new QHBoxLayout(pnlLogoBottom);
  bottom->setContentsMargins(6, 4, 6, 4);
  laMainPage = new TLinkLabel(QStringLiteral("Home page"), pnlLogoBottom);
  laMainPage->setObjectName(QStringLiteral("laMainPage"));
  laMainPage->OnClick = [this] { laMainPageClick(); };
  bottom->addWidget(laMainPage, 0, Qt::AlignCenter);
  pnlContent->layout()->addWidget(pnlLogoBottom);
}

TfrmDataComparerWizardImage::~TfrmDataComparerWizardImage() = default;

void TfrmDataComparerWizardImage::GetImageResourceName(QString& name) {
  name = QStringLiteral("LOGO");
}

void TfrmDataComparerWizardImage::laMainPageClick() {
  if (TdmGUICommon* common = GetGUICommon()) common->OpenHomePage();
}
