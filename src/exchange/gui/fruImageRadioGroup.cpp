/*
 * Lays out a growing column of radio buttons with pictures by computed coordinates instead of a
 * layout. AddItem appends to two parallel vectors, one of pictures and one of buttons, and
 * PlaceRow turns a row number into positions, both when a row is added and on every resize. The
 * selection is stored only in the buttons' checked state.
 */
#include "fruImageRadioGroup.h"

#include "dmImages.h"
#include "uException.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmImageRadioGroup::TfrmImageRadioGroup(QWidget* owner, int spacing, const TImageList* images)
    : TfrmBase(owner), FImageList(images) {
  VG_ASSERT(images != nullptr, "TfrmImageRadioGroup: the image list is not assigned");
  setObjectName(QStringLiteral("frmImageRadioGroup"));
  // With pictures 16 pixels high and spacing 4, a row is max(16, 25) = 25 pixels high.
  FRowHeight = std::max(images->GetImageSize().height(), spacing + 21);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  layout->addWidget(pnlContent);
}

TfrmImageRadioGroup::~TfrmImageRadioGroup() = default;

QRadioButton* TfrmImageRadioGroup::AddItem(const QString& caption, int imageIndex, const QString& hint) {
  const int row = GetItemCount();
  auto* image = new QLabel(pnlContent);
  image->setFixedSize(FImageList->GetImageSize());
  image->setPixmap(FImageList->GetPixmap(imageIndex));
  image->setAttribute(Qt::WA_TranslucentBackground);
  auto* button = new QRadioButton(caption, pnlContent);
  button->setToolTip(hint);
  // clicked is not emitted by setChecked, so Select changes the choice without calling the
  // handler.
  connect(button, &QRadioButton::clicked, this, [this] {
    if (FOnChange) FOnChange(this);
  });
  FImages.push_back(image);
  FButtons.push_back(button);
  // PlaceRow reads both vectors at this row, so it must come after the two push_back calls.
  PlaceRow(row);
  image->show();
  button->show();
  setMinimumHeight(FRowHeight * GetItemCount());
  return button;
}

void TfrmImageRadioGroup::PlaceRow(int row) {
  QLabel* image = FImages.at(size_t(row));
  QRadioButton* button = FButtons.at(size_t(row));
  const int imageWidth = FImageList->GetImageSize().width();
  const int buttonHeight = button->sizeHint().height();
  const int top = row * FRowHeight;
  image->move(0, top + (FRowHeight - image->height()) / 2);
  // In a frame 200 wide with 16-pixel pictures the button starts at 20 and is 176 wide, leaving 4
  // at the right; a very narrow frame gives width 0, not a negative one.
  button->setGeometry(imageWidth + 4, top + (FRowHeight - buttonHeight) / 2,
                      std::max(0, width() - imageWidth - 8), buttonHeight);
}

void TfrmImageRadioGroup::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  for (int row = 0; row < GetItemCount(); ++row) PlaceRow(row);
}

int TfrmImageRadioGroup::GetSelectedIndex() const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i]->isChecked()) return int(i);
  return -1;
}

void TfrmImageRadioGroup::Select(int index) {
  // An index out of range, such as -1, leaves the present choice as it is.
  if (index >= 0 && index < GetItemCount()) FButtons.at(size_t(index))->setChecked(true);
}
