#pragma once
// The small frame in which the data frame asks how a BLOB column is shown in the grid: in the
// common way, or as inline images with a fit mode (0 original size, 1 fit to cell width, 2 fit to
// cell height, 3 fit visible) and a row height. GUI thread only.

#include "uLocalizer.h"

#include <QFrame>

class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TfrmDialogHeader;

class TfrmSetupBlobPresentation : public QFrame {
  Q_OBJECT
 public:
  TfrmSetupBlobPresentation(QWidget* owner, const QString& fieldName, ILocalizerPtr localizer);
  ~TfrmSetupBlobPresentation() override;

  bool IsInlineImage() const;
  void SetInlineImage(bool value);
  // 0 to 3; another value fails with the assertion "Unknown type of fit mode".
  int GetFitMode() const;
  void SetFitMode(int value);
  int GetRowHeight() const;
  void SetRowHeight(int value);

  TfrmDialogHeader* frmHeader;
  QRadioButton* rbDisplayAsBinaryBlob;
  QRadioButton* rbDisplayAsInlineImage;
  QGroupBox* gbImageFit;
  QRadioButton* rbDoNotFit;
  QRadioButton* rbFitWidth;
  QRadioButton* rbFitVisible;
  QRadioButton* rbFitHeight;
  QSpinBox* seRowHeight;
  QLabel* laRowHeight;

 private:
  void UpdateControls();
};
