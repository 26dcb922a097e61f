#pragma once
// The picture at the side of a wizard: a program picture (by resource name) on a background of
// the picture's own ground colour, so that the area around it blends in.

#include "fruBase.h"

class QLabel;
class TFilledPanel;

class TfrmWizardImage : public TfrmBase {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmWizardImage(QWidget* owner = nullptr);
  ~TfrmWizardImage() override;

  // The base steps, then LoadImage.
  void AfterConstruction() override;

  // The resource name of the picture: "WIZARD_IMAGE".
  virtual void GetImageResourceName(QString& name);
  // Loads the picture of GetImageResourceName (none when the resource is missing) and gives the
  // background the colour of the picture's pixel at x 1 on its bottom row.
  void LoadImage();

  QLabel* GetImageControl() const { return imWizard; }
  TFilledPanel* GetBackground() const { return pnlBackground; }

 protected:
  QWidget* pnlContent;
  TFilledPanel* pnlBackground;
  QLabel* imWizard;
};

// Makes a side-picture frame of a class (its Q_INVOKABLE constructor taking the owner).
using TWizardImageFrameClass = const QMetaObject*;
