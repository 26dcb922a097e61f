#pragma once
// The "Fields properties" dialog of a data export: which fields of the dataset are exported, in
// which order, under which captions, widths and alignments. The items of a collection stand for
// the dataset's fields; a selection grid shows them with a check box each, their caption, width
// and alignment (the width and alignment columns only for formats that take them), and "Move up" /
// "Move down" set the order in which the checked fields are written. GUI thread only.
#include "fruBase.h"
#include "uItems.h"
#include "uLocalizer.h"
#include "uSelectCoreObjectController.h"

#include <memory>

class QLabel;
class TDataSet;
class TExportFieldOptions;
class TImageList;
class TfrmCoreGridPresentation;

// One field of the dataset; its name is the field's name.
class TExportField : public TVGItem {
  VG_CLASS(TExportField, TVGItem)
 public:
  // The caption starts as the name.
  explicit TExportField(const QString& name = QString());
  void Assign(TObject* source) override;

  QString Caption;
  // In characters.
  int Width = 0;
  // 0 left, 1 right, 2 centre.
  int Alignment = 0;
};

// The check box and the name, then "Caption", "Width" and "Alignment" (a pick list of "Left",
// "Right" and "Center"; an unknown text reads as left).
class TExportFieldsGUIController : public TVGItemsGUIController {
  VG_CLASS(TExportFieldsGUIController, TVGItemsGUIController)
 public:
  TExportFieldsGUIController(IObjectCollection* collection, ILocalizerPtr localizer);
  QStringList AlignmentTexts() const;

 protected:
  void InitController() override;
  bool CanEditNames() override { return false; }
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  TField* FCaptionField = nullptr;
  TField* FWidthField = nullptr;
  TField* FAlignField = nullptr;
};

// The pictures of the frame: the title's and the items'.
struct TDataExportImages {
  TDataExportImages(const TImageList* images, int titleImageIndex, int itemImageIndex);
  const TImageList* Images;
  int TitleImageIndex;
  int ItemImageIndex;
};

class TfrmExportFieldsProperties : public TfrmBase {
  Q_OBJECT
 public:
  // Null localizer or images are assertion failures.
  TfrmExportFieldsProperties(QWidget* owner, ILocalizerPtr localizer, const TDataExportImages* images);
  ~TfrmExportFieldsProperties() override;

  void SetColumnsVisible(bool widthVisible, bool alignmentVisible);
  bool IsWidthColumnVisible() const;
  bool IsAlignmentColumnVisible() const;
  void SetFieldIncluded(TExportField* item, bool included);
  bool IsFieldIncluded(TExportField* item);
  // Adds an item (its caption the name); the grid shows it.
  TExportField* AddField(const QString& name);
  // Moves the item by delta places (limited to the list); the grid follows.
  void MoveField(TExportField* item, int delta);
  // The field items in their order.
  QList<TExportField*> Fields();
  // Shows the item's values again after they were changed in code.
  void RefreshField(TExportField* item);
  // Shows "(No Data)" in place of the grid when there are no fields.
  void UpdateNoData();

  TVGCollection* GetCollection() { return &FFields; }
  TExportFieldsGUIController* GetController() const { return FController.get(); }
  TfrmCoreGridPresentation* GetPresentation() const { return FPresentation; }
  QAction* GetIncludeAllAction() const { return aIncludeAllFields; }
  QAction* GetExcludeAllAction() const { return aExcludeAllFields; }
  QAction* GetMoveUpAction() const { return aMoveUp; }
  QAction* GetMoveDownAction() const { return aMoveDown; }

 private:
  void MoveCurrent(int delta);

  ILocalizerPtr FLocalizer;
  TVGCollection FFields;
  TOwned<TExportFieldsGUIController> FController;
  QWidget* pnlFields;
  TfrmCoreGridPresentation* FPresentation;
  QLabel* laNoData;
  QAction* aIncludeAllFields;
  QAction* aExcludeAllFields;
  QAction* aMoveUp;
  QAction* aMoveDown;
};

// Fills the items from the dataset's fields and the field options, shows the dialog "Fields
// properties" and, on OK, writes the checked fields in their order into the options (captions,
// widths and alignments whatever the format). Cancel leaves the options unchanged. True on OK.
// The items are ordered as the options list the exported fields, then the other fields in the
// dataset's order. The frame is handed to onShown (when set) once the dialog is up.
bool ShowFieldsPropertiesDialog(QWidget* owner, TDataSet* dataset, int formatCode, ILocalizerPtr localizer,
                                int titleImageIndex, int itemImageIndex, const TImageList* images,
                                TExportFieldOptions* options,
                                const std::function<void(TfrmExportFieldsProperties*)>& onShown = {});
