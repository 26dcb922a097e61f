#pragma once
// The replacements of one import column: a grid of "Text to find", "Replace with" and "Ignore case"
// where rows are added and deleted. The frame edits its own copy; OK of its dialog is refused while
// a row has no text to find. GUI thread only.
#include "fruBase.h"
#include "fuCoreDialog.h"
#include "uImport3Common.h"
#include "uLocalizer.h"

class QPushButton;
class QTableWidget;

class TfrmImportColumnReplacements : public TfrmBase, public IAcceptCheck {
  Q_OBJECT
 public:
  TfrmImportColumnReplacements(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmImportColumnReplacements() override;

  void LoadFrom(const TImportReplacements& replacements);
  // Every row, in grid order.
  void SaveTo(TImportReplacements* replacements) const;
  void AddRow(const QString& textToFind = QString(), const QString& replaceWith = QString(),
              bool ignoreCase = false);
  void DeleteCurrentRow();
  // No row without a text to find.
  bool CanAccept() override;

  QTableWidget* GetGrid() const { return grReplacements; }

 private:
  QTableWidget* grReplacements;
  QPushButton* buAdd;
  QPushButton* buDelete;
};
