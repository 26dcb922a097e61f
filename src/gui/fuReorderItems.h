#pragma once
// A dialog that puts the items of a list in order. The rows come from the item source when the
// dialog shows; OK hands the names in their new order to the reorder strategy.

#include "uLocalizer.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class IEnumerator;
class QFont;
class TCoreObject;
class TVGReorderStrategy;
class TfrmCoreSingleList;

// Chooses the font a row's text is painted with.
class IItemFontChooser {
 public:
  virtual ~IItemFontChooser() = default;
  virtual void ChooseFont(const QString& text, TCoreObject* item, QFont& font) = 0;
};

class TfmReorderItems : public QDialog {
  Q_OBJECT
 public:
  // The font chooser, the reorder target and the item source are required (not owned); so is the
  // localizer, which translates the dialog.
  TfmReorderItems(QWidget* owner, bool showSortButtons, IItemFontChooser* fontChooser,
                  const QString& columnCaption, const QString& caption, const QList<QIcon>* images,
                  TVGReorderStrategy* target, IEnumerator* items, const ILocalizerPtr& localizer);
  ~TfmReorderItems() override;

  // Shows the dialog modally; True when it closed with OK.
  bool Execute();

  TfrmCoreSingleList* List() const { return FList; }
  // The image of items whose own index is negative (-1: none).
  void SetDefaultImageIndex(int value) { FDefaultImageIndex = value; }

 protected:
  void showEvent(QShowEvent* event) override;
  // With OK, the row texts in their order go to the reorder target.
  void done(int result) override;

 private:
  void FillItems();

  TfrmCoreSingleList* FList;
  QString FCaption;
  IEnumerator* FItems;
  IItemFontChooser* FFontChooser;
  TVGReorderStrategy* FTarget;
  int FDefaultImageIndex = -1;
  bool FFilled = false;
};
