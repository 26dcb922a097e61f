/*
 * Lets the user put named items in a new order and passes that order to a reorder target when the
 * dialog closes with OK. The list is filled from the item source on the first show, and from then
 * on the order lives only in the list's rows. FormCloseQuery reads the names back from top to
 * bottom and hands them to ExecuteReorder.
 */
#include "fuReorderItems.h"

#include "VGReordering.h"
#include "fruCoreSingleList.h"
#include "uException.h"
#include "uItems.h"
#include "uVCLUtils.h"

#include <QFont>
#include <QVBoxLayout>

TfmReorderItems::TfmReorderItems(QWidget* owner, bool showSortButtons, IItemFontChooser* fontChooser,
                                 const QString& columnCaption, const QString& caption,
                                 const QList<QIcon>* images, TVGReorderStrategy* target, IEnumerator* items,
                                 const ILocalizerPtr& localizer)
    : TfmCoreOkDialog(owner, localizer),
      FCaption(caption),
      FItems(items),
      FFontChooser(fontChooser),
      FTarget(target) {
  VG_ASSERT(items, "TfmReorderItems: no item source");
  VG_ASSERT(target, "TfmReorderItems: no reorder target");
  VG_ASSERT(fontChooser, "TfmReorderItems: no font chooser");
  setObjectName(QStringLiteral("fmReorderItems"));
  OnCloseQuery = [this](QObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

  QWidget* pnlContent = ContentArea();
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  FList = new TfrmCoreSingleList(pnlContent);
  auto* content = new QVBoxLayout(pnlContent);
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(FList);
  // Rows are matched to items by their text, not by row number, so the lookup still works after
  // rows have moved.
  FList->SetFontCallback([this](const QString& text, QFont& font) {
    FFontChooser->ChooseFont(text, FItems->FindByName(text), font);
  });
  FList->SetImages(images);
  FList->SetColumnCaption(columnCaption);
  FList->SetSortActionsVisible(showSortButtons);

  resize(360, 420);
  setWindowTitle(FCaption);
}

TfmReorderItems::~TfmReorderItems() {
  // The rows may still be measured while the widgets go; the chooser must not be asked then.
  FList->SetFontCallback(nullptr);
}

void TfmReorderItems::AfterConstruction() {
  if (IsConstructed()) return;
  TfmCoreOkDialog::AfterConstruction();
  // Set again after the base step, so that the caller's caption is the one that stays.
  setWindowTitle(FCaption);
}

void TfmReorderItems::DoShow() {
  TfmCoreOkDialog::DoShow();
  FormShow(this);
}

void TfmReorderItems::FormShow(QObject* /*sender*/) {
  // Filling once keeps a repeated show from adding the rows twice and losing the user's order.
  if (!FFilled) FillItems();
}

void TfmReorderItems::FillItems() {
  FFilled = true;
  TWaitCursor wait;
  for (int i = 0; i < FItems->GetCount(); ++i) {
    QString name;
    FItems->GetItemName(i, name);
    const int imageIndex = FItems->GetItemImageIndex(i);
    // A negative index means the item has no image of its own and gets the default one; 0 is a
    // valid index and is kept.
    FList->AddItem(name, imageIndex < 0 ? FDefaultImageIndex : imageIndex);
  }
}

void TfmReorderItems::FormCloseQuery(QObject* /*sender*/, bool& /*canClose*/) {
  // Any result but OK leaves the target untouched.
  if (GetModalResult() != mrOk) return;
  TWaitCursor wait;
  QStringList names;
  for (int i = 0; i < FList->Count(); ++i) {
    QString name;
    FList->GetItemText(i, name);
    names << name;
  }
  ExecuteReorder(FTarget, names);
}
