/*
 * Lets the user choose between the common display of a BLOB field and inline images, and for
 * images a fit mode and a row height. The widgets themselves hold the settings: the getters read
 * the buttons and the spin box, and the setters write to them, so there is no second copy to keep
 * in step. Toggling either display button runs UpdateControls, which enables the fit group and the
 * row height only for inline images.
 */
#include "fruSetupBlobPresentation.h"

#include "fruDialogHeader.h"
#include "uException.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A small picture of how a fit mode places an image in a cell; a click checks its button.
class TFitPicture : public QLabel {
 public:
  // The mode indexes the rectangle table without a check, so it must be 0 to 3. The rectangles are
  // drawn inside a 48 by 32 cell: mode 1 fills the inner width (46), mode 2 the inner height (30),
  // and mode 0 is larger than the cell, so its right and bottom parts are cut off like an image in
  // original size.
  TFitPicture(int mode, QRadioButton* button, QWidget* parent) : QLabel(parent), FButton(button) {
    QPixmap picture(48, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(0, 0, 47, 31);
    const QRect images[4] = {QRect(4, 4, 56, 36), QRect(1, 6, 46, 20), QRect(12, 1, 24, 30), QRect(6, 1, 36, 30)};
    // Keeps the fill inside the outline: without the clip, mode 0, which starts at 4 and is 56
    // wide, would paint over the right and bottom border.
    painter.setClipRect(1, 1, 46, 30);
    painter.fillRect(images[mode], QColor(90, 140, 210));
    setPixmap(picture);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // setChecked works on a disabled button too, so the state is tested first. Checking the button
    // also unchecks its siblings, just as a click on the button itself would.
    if (FButton->isEnabled()) FButton->setChecked(true);
    QLabel::mousePressEvent(event);
  }

 private:
  QRadioButton* FButton;
};

}  // namespace

TfrmSetupBlobPresentation::TfrmSetupBlobPresentation(QWidget* owner, const QString& fieldName,
                                                     ILocalizerPtr localizer)
    : QFrame(owner) {
  setObjectName(QStringLiteral("frmSetupBlobPresentation"));
  // Without a localizer the built-in English text is used.
  auto text = [&](const char* key, const char* value) {
    const QString k = QString::fromLatin1(key), v = QString::fromUtf8(value);
    return localizer ? localizer->LocalizeString(k, v) : v;
  };
  auto* layout = new QVBoxLayout(this);
  frmHeader = new TfrmDialogHeader(this);
  // The name is put in after localizing, so a translation can place %s wherever its grammar needs
  // it.
  frmHeader->SetTitle(text("langSetupBlobPresentationForField", "Enable inline images for \"%s\" field")
                          .replace(QStringLiteral("%s"), fieldName));
  layout->addWidget(frmHeader);
  rbDisplayAsBinaryBlob =
      new QRadioButton(text("langDisplayAsBinaryBlob", "&Display contents of this field in a common way"), this);
  rbDisplayAsBinaryBlob->setObjectName(QStringLiteral("rbDisplayAsBinaryBlob"));
  rbDisplayAsInlineImage = new QRadioButton(
      text("langDisplayAsInlineImage", "This field &contains images and I want to display them directly in the grid"),
      this);
  rbDisplayAsInlineImage->setObjectName(QStringLiteral("rbDisplayAsInlineImage"));
  layout->addWidget(rbDisplayAsBinaryBlob);
  layout->addWidget(rbDisplayAsInlineImage);
  gbImageFit = new QGroupBox(text("langImageFit", "  Image fit  "), this);
  gbImageFit->setObjectName(QStringLiteral("gbImageFit"));
  auto* grid = new QGridLayout(gbImageFit);
  // Radio buttons exclude each other within one parent. These four belong to the group box and the
  // two display buttons to the frame, so a choice in one set leaves the other alone.
  rbDoNotFit = new QRadioButton(text("langFitOriginal", "&Original"), gbImageFit);
  rbFitWidth = new QRadioButton(text("langFitWidth", "Fit to cell &width"), gbImageFit);
  rbFitVisible = new QRadioButton(text("langFitVisible", "Fit &visible"), gbImageFit);
  rbFitHeight = new QRadioButton(text("langFitHeight", "Fit to cell &height"), gbImageFit);
  rbDoNotFit->setObjectName(QStringLiteral("rbDoNotFit"));
  rbFitWidth->setObjectName(QStringLiteral("rbFitWidth"));
  rbFitVisible->setObjectName(QStringLiteral("rbFitVisible"));
  rbFitHeight->setObjectName(QStringLiteral("rbFitHeight"));
  // Pictures by fit mode: original, width, height, visible.
  const std::pair<QRadioButton*, int> buttons[4] = {{rbDoNotFit, 0}, {rbFitWidth, 1}, {rbFitVisible, 3}, {rbFitHeight, 2}};
  // Two choices per row, each a picture followed by its button: i = 2 gives row 1, picture in
  // column 0 and button in column 1.
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new TFitPicture(buttons[i].second, buttons[i].first, gbImageFit), i / 2, (i % 2) * 2);
    grid->addWidget(buttons[i].first, i / 2, (i % 2) * 2 + 1);
  }
  rbDoNotFit->setChecked(true);
  layout->addWidget(gbImageFit);
  auto* row = new QHBoxLayout();
  laRowHeight = new QLabel(text("langRowHeight", "&Row height"), this);
  seRowHeight = new QSpinBox(this);
  seRowHeight->setObjectName(QStringLiteral("seRowHeight"));
  seRowHeight->setRange(1, 10000);
  seRowHeight->setValue(70);
  laRowHeight->setBuddy(seRowHeight);
  row->addWidget(laRowHeight);
  row->addWidget(seRowHeight);
  row->addStretch();
  layout->addLayout(row);
  layout->addStretch();
  // Checked before the signals are connected, so the UpdateControls call at the end is what
  // disables the image settings at the start.
  rbDisplayAsBinaryBlob->setChecked(true);
  connect(rbDisplayAsBinaryBlob, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  connect(rbDisplayAsInlineImage, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  UpdateControls();
}

TfrmSetupBlobPresentation::~TfrmSetupBlobPresentation() = default;

bool TfrmSetupBlobPresentation::IsInlineImage() const {
  return rbDisplayAsInlineImage->isChecked();
}

// Checks the wanted button instead of unchecking the other, because Qt does not let the checked
// button of an exclusive set be unchecked directly. If the button was already checked no signal
// fires, hence the explicit update.
void TfrmSetupBlobPresentation::SetInlineImage(bool value) {
  (value ? rbDisplayAsInlineImage : rbDisplayAsBinaryBlob)->setChecked(true);
  UpdateControls();
}

int TfrmSetupBlobPresentation::GetFitMode() const {
  if (rbFitWidth->isChecked()) return 1;
  if (rbFitHeight->isChecked()) return 2;
  if (rbFitVisible->isChecked()) return 3;
  return 0;
}

// The numbers do not follow the order on screen: 2 is height and 3 is visible. An unknown value
// throws before a button is touched, so the earlier choice stays.
void TfrmSetupBlobPresentation::SetFitMode(int value) {
  switch (value) {
    case 0: rbDoNotFit->setChecked(true); break;
    case 1: rbFitWidth->setChecked(true); break;
    case 2: rbFitHeight->setChecked(true); break;
    case 3: rbFitVisible->setChecked(true); break;
    default: throw EAssertionFailed(QStringLiteral("Unknown type of fit mode"));
  }
}

int TfrmSetupBlobPresentation::GetRowHeight() const {
  return seRowHeight->value();
}

// The spin box clamps to its range: 0 becomes 1 and 20000 becomes 10000.
void TfrmSetupBlobPresentation::SetRowHeight(int value) {
  seRowHeight->setValue(value);
}

// Disabling keeps the values, so the fit and height come back when the user returns to inline
// images, and the getters still report them in the common display.
void TfrmSetupBlobPresentation::UpdateControls() {
  const bool inlineImage = IsInlineImage();
  gbImageFit->setEnabled(inlineImage);
  seRowHeight->setEnabled(inlineImage);
  laRowHeight->setEnabled(inlineImage);
}
