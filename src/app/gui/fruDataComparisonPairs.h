#pragma once
// The grid of comparison pairs: one read-only row per pair with the source and target names, each
// with the picture of its resolved object's class; a source name that resolves to nothing shows
// the missing-object picture (a blank one shows none). The differences page builds its pairs grid
// on it. GUI thread only.
#include "fruBase.h"
#include "uCoreGUIController.h"

#include <QFont>
#include <functional>

class TDataComparisonPair;
class TDataComparisonPairList;
class TfrmCoreGridPresentation;

class TDataComparisonPairsController : public TCoreGuiController {
  VG_CLASS(TDataComparisonPairsController, TCoreGuiController)
 public:
  // The pair list is the collection (not owned); a null accepter accepts every pair.
  TDataComparisonPairsController(TDataComparisonPairList* pairs, ILocalizerPtr localizer,
                                 IObjectAccepterPtr accepter = nullptr);
  TField* GetSourceField() const { return FSourceField; }
  TField* GetTargetField() const { return FTargetField; }
  TField* GetSourceImageField() const { return FSourceImageField; }
  TField* GetTargetImageField() const { return FTargetImageField; }

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  // The band of the names (its caption is the same in every language).
  QString GetDefaultBandCaption() override { return QStringLiteral("Tables"); }

 private:
  TField* FSourceField = nullptr;
  TField* FTargetField = nullptr;
  TField* FSourceImageField = nullptr;
  TField* FTargetImageField = nullptr;
};

// (sender, pair, field name, font, handled).
using TPairCellFontEvent =
    std::function<void(QObject* sender, TDataComparisonPair* pair, const QString& fieldName, QFont& font, bool& handled)>;

class TfrmDataComparisonPairs : public TfrmBase {
  Q_OBJECT
 public:
  // The controller is not owned.
  TfrmDataComparisonPairs(QWidget* owner, TCoreGuiController* controller, TDataComparisonPairList* pairs,
                          ILocalizerPtr localizer);
  ~TfrmDataComparisonPairs() override;
  TDataComparisonPair* GetCurrentPair() const;
  void RefreshPairRows();
  // The controller's column descriptions again (after columns were hidden or shown).
  void ApplyColumnDescriptions();
  TfrmCoreGridPresentation* GetPresentation() const { return FPresentation; }
  std::function<void(QObject* sender)> OnCurrentPairChanged;
  TPairCellFontEvent OnGetCellFont;
  // The font of a cell: the hook's, else the given one.
  QFont CellFont(const QModelIndex& index, const QFont& font);

 private:
  void ControllerChanged(TObject* sender);
  void ControllerDestroyed(TObject* sender);
  TCoreGuiController* FController;
  TDataComparisonPairList* FPairs;
  ILocalizerPtr FLocalizer;
  TfrmCoreGridPresentation* FPresentation;
};
