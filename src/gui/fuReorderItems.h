#pragma once
// A dialog that puts the items of a list in order. The rows come from the item source when the
// dialog shows; OK hands the names in their new order to the reorder strategy.

#include "fuCoreOkDialog.h"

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

class TfmReorderItems : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  // The font chooser, the reorder target and the item source are required (not owned); so is the
  // localizer, which translates the dialog.
  TfmReorderItems(QWidget* owner, bool showSortButtons, IItemFontChooser* fontChooser,
                  const QString& columnCaption, const QString& caption, const QList<QIcon>* images,
                  TVGReorderStrategy* target, IEnumerator* items, const ILocalizerPtr& localizer);
  ~TfmReorderItems() override;

  // The translation, then the window caption as given.
  void AfterConstruction() override;
  // After the base steps, the rows come from the item source (once).
  void FormShow(QObject* sender);
  // With OK, the row texts in their order go to the reorder target.
  void FormCloseQuery(QObject* sender, bool& canClose);

  TfrmCoreSingleList* List() const { return FList; }
  // The image of items whose own index is negative (-1: none).
  void SetDefaultImageIndex(int value) { FDefaultImageIndex = value; }

 protected:
  void DoShow() override;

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
