#pragma once
// The engine dialog: a list of the SQL Anywhere engines found on the network (name, address, port)
// to pick one from. A search fills the list through the callback the dialog was made with; it runs
// when the dialog first shows (with auto-search on) and on Refresh. A double click on a row picks
// it and closes the dialog with OK. GUI thread only.
//
//   TfmSelectSingleItem dialog(nullptr, [&](TfmSelectSingleItem* d) { ... d->AddEngine(info); },
//                              true, 24, &GetImagesModule()->ImageList, "Select engine form");
//   TEngineInfo engine;
//   if (dialog.Execute() && dialog.GetSelection(engine)) ...

#include "ASAEngineLocator.h"
#include "fuOKDialog.h"

#include <QIcon>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfmSelectSingleItem : public TfmOKDialog {
  Q_OBJECT
 public:
  using TSearchCallback = std::function<void(TfmSelectSingleItem* dialog)>;

  TfmSelectSingleItem(QWidget* owner, TSearchCallback search, bool autoSearch, int imageIndex,
                      const QList<QIcon>* images, const QString& caption);

  // Appends a row: name, address and the port as decimal text, with the dialog's image.
  void AddEngine(const TEngineInfo& engine);
  // The first selected row; false (and the engine untouched) when none is selected.
  bool GetSelection(TEngineInfo& engine) const;
  bool HasSelection() const;
  // Empties the list, shows the searching note, runs the callback, hides the note.
  void Search();
  // The note shown under the list, e.g. when the tool the search needs is missing.
  void SetNote(const QString& text);

  QTreeWidget* tlItems;
  QPushButton* buRefresh;
  QLabel* pnlAnimation;
  QLabel* laNote;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TSearchCallback FSearch;
  bool FAutoSearch;
  bool FSearched = false;
  int FImageIndex;
  const QList<QIcon>* FImages;
};
