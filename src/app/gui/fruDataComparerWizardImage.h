#pragma once
// The picture strip at the side of the data comparer wizard: the program's picture ("LOGO") in a
// panel framed in RGB(23, 66, 85), and at its bottom a link to the product's home page, opened in
// the desktop's browser. GUI thread only.
#include "fruWizardImage.h"

class QLabel;
class TLinkLabel;

class TfrmDataComparerWizardImage : public TfrmWizardImage {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDataComparerWizardImage(QWidget* owner = nullptr);
  ~TfrmDataComparerWizardImage() override;
  // "LOGO".
  void GetImageResourceName(QString& name) override;
  // Opens the home page of the application settings (nothing without the GUI common module).
  void laMainPageClick();
  TLinkLabel* laMainPage;
  QWidget* pnlLogoBottom;
};
