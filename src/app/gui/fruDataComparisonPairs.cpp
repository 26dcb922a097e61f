/*
 * Keeps the rows of a comparison pair grid filled and paints them. The controller declares two
 * name fields and two picture index fields, ties each picture field to its name column, and fills
 * them when a pair is loaded as a record. The frame hosts the grid presentation over that
 * controller; while painting, the cell delegate asks the frame for a font, and the frame passes
 * the question on to its owner's hook. The frame only borrows the controller, so it listens for
 * the controller's end and drops the pointer then.
 */
#include "fruDataComparisonPairs.h"

#include "MetaFieldContainer.h"
#include "VGObjects.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "uDataComparisonPair.h"
#include "uDatasetUtils.h"
#include "uDataFields.h"

#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kSource = QStringLiteral("source");
const QString kTarget = QStringLiteral("target");
const QString kSourceImage = QStringLiteral("source_image_index");
const QString kTargetImage = QStringLiteral("target_image_index");

constexpr int kPictureSize = 16;

// Paints the cells in the font the frame's hook chooses, with the object's picture.
class TPairCellDelegate : public TcxGridEditorDelegate {
 public:
  TPairCellDelegate(TfrmcxGrid* grid, TfrmDataComparisonPairs* frame) : TcxGridEditorDelegate(grid), FFrame(frame) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem styled(option);
    // Only the copy is changed, so option keeps the full cell rectangle from which the picture
    // strip is measured further down.
    styled.font = FFrame->CellFont(index, option.font);
    // The shared cell painter draws text only: the object's picture goes in front of it here.
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (icon.isNull()) {
      TcxGridEditorDelegate::paint(painter, styled, index);
      return;
    }
    // The strip is 16 + 4 = 20 pixels wide, which leaves 2 on each side of the picture. In a cell
    // 22 high the picture starts (22 - 16) / 2 = 3 below the top.
    const int side = kPictureSize + 4;
    styled.rect.setLeft(option.rect.left() + side);
    TcxGridEditorDelegate::paint(painter, styled, index);
    // The base painter was given the narrowed rectangle, so the strip it left out is filled here,
    // in the highlight colour for a selected cell; otherwise the picture would stand on a
    // background that does not match its row.
    const QRect area(option.rect.left(), option.rect.top(), side, option.rect.height());
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(area, selected ? option.palette.highlight() : option.palette.base());
    icon.paint(painter, QRect(area.left() + 2, area.top() + (area.height() - kPictureSize) / 2, kPictureSize,
                              kPictureSize));
  }

 private:
  TfrmDataComparisonPairs* FFrame;
};

int ObjectImage(TMetaFieldContainer* object) {
  return object ? object->ClassMethods()->GetClassImageIndex(ikObject) : -1;
}
}  // namespace

TDataComparisonPairsController::TDataComparisonPairsController(TDataComparisonPairList* pairs,
                                                               ILocalizerPtr localizer, IObjectAccepterPtr accepter)
    : TCoreGuiController(pairs, std::move(localizer), accepter ? std::move(accepter) : GetNullAccepter()) {}

void TDataComparisonPairsController::CreateFields() {
  TCoreGuiController::CreateFields();
  FSourceField = CreateWideStringField(GetTable(), kSource,
                                       Localize(QStringLiteral("langSourceTable"), QStringLiteral("Source table")), 255,
                                       true);
  FTargetField = CreateWideStringField(GetTable(), kTarget,
                                       Localize(QStringLiteral("langTargetTable"), QStringLiteral("Target table")), 255,
                                       true);
  // The picture fields have no caption because they get no column of their own; CreateColumns only
  // links them to the name columns.
  FSourceImageField = CreateIntegerField(GetTable(), kSourceImage, QString(), false);
  FTargetImageField = CreateIntegerField(GetTable(), kTargetImage, QString(), false);
}

void TDataComparisonPairsController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  AddColumn(FSourceField);
  AddColumn(FTargetField);
  // The column is addressed by its field name, so it is added before its picture field is set.
  SetColumnImageField(kSource, FSourceImageField);
  SetColumnImageField(kTarget, FTargetImageField);
}

void TDataComparisonPairsController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  // An object of another class leaves these four fields as the base method left them.
  auto* pair = dynamic_cast<TDataComparisonPair*>(object);
  if (!pair) return;
  FSourceField->SetAsString(pair->GetSourceName());
  FTargetField->SetAsString(pair->GetTargetName());
  // The source has three outcomes: a resolved table gives the picture of its class, an unresolved
  // name such as "dbo.Orders" gives the missing-object picture, and a name of blanks trims to
  // nothing and leaves the picture field unset.
  if (TMetaFieldContainer* source = pair->GetSourceTable())
    FSourceImageField->SetAsInteger(ObjectImage(source));
  else if (!pair->GetSourceName().trimmed().isEmpty())
    FSourceImageField->SetAsInteger(ImageIndex::MissingObject);
  if (TMetaFieldContainer* target = pair->GetTargetTable()) FTargetImageField->SetAsInteger(ObjectImage(target));
}

TfrmDataComparisonPairs::TfrmDataComparisonPairs(QWidget* owner, TCoreGuiController* controller,
                                                 TDataComparisonPairList* pairs, ILocalizerPtr localizer)
    : TfrmBase(owner), FController(controller), FPairs(pairs), FLocalizer(std::move(localizer)) {
  setObjectName(QStringLiteral("frmDataComparisonPairs"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A null controller is accepted: nothing is subscribed, and the methods that use it test the
  // pointer first.
  if (FController) {
    FController->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmDataComparisonPairs::ControllerChanged>(this));
    FController->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmDataComparisonPairs::ControllerDestroyed>(this));
  }
  FPresentation = CreateFrame<TfrmCoreGridPresentation>(this, FController, &GetImagesModule()->ImageList, false);
  FPresentation->SetReadOnly(true);
  FPresentation->SetBandHeaders(true);
  TfrmcxGrid* grid = FPresentation->GetGrid();
  grid->GetView()->setItemDelegate(new TPairCellDelegate(grid, this));
  layout->addWidget(FPresentation);
}

TfrmDataComparisonPairs::~TfrmDataComparisonPairs() {
  // The pointer is already null if the controller went first, so its notifiers are not touched
  // after its end.
  if (FController) {
    FController->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmDataComparisonPairs::ControllerChanged>(this));
    FController->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmDataComparisonPairs::ControllerDestroyed>(this));
  }
}

// Runs when the controller announces its end. Clearing the pointer keeps the destructor,
// GetCurrentPair, RefreshPairRows and CellFont away from it afterwards.
void TfrmDataComparisonPairs::ControllerDestroyed(TObject*) {
  FController->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmDataComparisonPairs::ControllerChanged>(this));
  FController = nullptr;
}

void TfrmDataComparisonPairs::ControllerChanged(TObject*) {
  if (OnCurrentPairChanged) OnCurrentPairChanged(this);
}

TDataComparisonPair* TfrmDataComparisonPairs::GetCurrentPair() const {
  // The result is also null when nothing is current or the current object is not a pair.
  return FController ? dynamic_cast<TDataComparisonPair*>(FController->GetCurrentObject()) : nullptr;
}

void TfrmDataComparisonPairs::RefreshPairRows() {
  if (FController) FController->Refresh();
}

void TfrmDataComparisonPairs::ApplyColumnDescriptions() {
  // The controller is taken off and set again so that the presentation starts over with it.
  FPresentation->SetController(nullptr);
  FPresentation->SetController(FController);
}

// Finds the pair behind a cell through the object column of the same row, whose value is turned
// back into an object. The given font is returned unchanged when there is no hook or controller,
// the column has no description, the grid has no object column, or the object is not a pair.
QFont TfrmDataComparisonPairs::CellFont(const QModelIndex& index, const QFont& font) {
  QFont result = font;
  if (!OnGetCellFont || !FController) return result;
  TfrmcxGrid* grid = FPresentation->GetGrid();
  const TGridColumn& column = grid->GetColumn(index.column());
  const int objectColumn = grid->FindColumnOfField(FController->GetObjectField()->FieldName());
  if (!column.Info || objectColumn < 0) return result;
  auto* pair = dynamic_cast<TDataComparisonPair*>(
      TCoreGuiController::ObjectOfValue(grid->GetModel()->CellValue(index.row(), objectColumn)));
  bool handled = false;
  // The hook edits the font in place, and what it leaves there is what the delegate paints with.
  if (pair) OnGetCellFont(this, pair, column.Info->FieldName, result, handled);
  return result;
}
