#pragma once
// A column of radio buttons, each with a picture at its left, made at run time from an image list
// (not owned). Row n lies at n x row height; the row height is the larger of the pictures' height
// and spacing + 21, and every control is centred in its row. GUI thread only.
#include "fruBase.h"

#include <QIcon>
#include <QList>
#include <functional>
#include <vector>

class QLabel;
class QRadioButton;
class TImageList;

class TfrmImageRadioGroup : public TfrmBase {
  Q_OBJECT
 public:
  // A null image list is an assertion failure.
  TfrmImageRadioGroup(QWidget* owner, int spacing, const TImageList* images);
  ~TfrmImageRadioGroup() override;
  int GetRowHeight() const { return FRowHeight; }
  // A new row: the picture of the index and a radio button with the caption and hint.
  QRadioButton* AddItem(const QString& caption, int imageIndex, const QString& hint = QString());
  int GetItemCount() const { return int(FButtons.size()); }
  QRadioButton* GetButton(int index) const { return FButtons.at(size_t(index)); }
  QLabel* GetImage(int index) const { return FImages.at(size_t(index)); }
  // The first checked button; -1 when none is.
  int GetSelectedIndex() const;
  void Select(int index);
  void SetOnChange(std::function<void(TfrmImageRadioGroup*)> handler) { FOnChange = std::move(handler); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceRow(int row);
  QWidget* pnlContent;
  const TImageList* FImageList;
  int FRowHeight;
  std::vector<QRadioButton*> FButtons;  // children of the content panel
  std::vector<QLabel*> FImages;
  std::function<void(TfrmImageRadioGroup*)> FOnChange;
};
