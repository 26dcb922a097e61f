/*
 * Lets the user choose, order and describe the dataset fields to export.
 * ShowFieldsPropertiesDialog turns the fields into TExportField items, runs the frame in a dialog
 * and, on OK, writes the included items back to the options. The frame owns the item list and a
 * controller over it, and its grid shows the controller's table, which LoadRecord and SaveRecord
 * keep in line with the items. Whether a field is included is the controller's selection, not part
 * of the item, and the order of the list is the order of export.
 */
#include "fruExportFieldsProperties.h"

#include "uException.h"

#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "fuCoreDialog.h"
#include "uDataFields.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uExport4Common.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// FFields is created with this class, which is what the static casts in AddField and Fields rely
// on.
const TVGItemClass kExportFieldClass = TVGItemClass::Of<TExportField>();
// These two names create the table fields and later find their grid columns, so both uses must
// share them.
const QString kWidthField = QStringLiteral("width");
const QString kAlignField = QStringLiteral("align");

// Numbers stand to the right, everything else to the left.
int DefaultAlignment(const TField* field) {
  // Alignment codes are positions in AlignmentTexts: 0 left, 1 right, 2 center.
  return dynamic_cast<const TNumericField*>(field) ? 1 : 0;
}

// Reads the alignment words of the options, which are these English ones whatever language the
// grid shows. The match is exact, and other text counts as left.
int AlignmentOfText(const QString& text) {
  if (text == QLatin1String("Right")) return 1;
  if (text == QLatin1String("Center")) return 2;
  return 0;
}

// The "name=value" entry of a list; found tells whether the name is there.
QString ValueOf(const QStringList& list, const QString& name, bool* found) {
  // The "=" belongs to the prefix, so looking for "ID" does not stop at "ID2=30".
  const QString prefix = name + u'=';
  for (const QString& entry : list)
    if (entry.startsWith(prefix)) {
      *found = true;
      // Everything after the first "=" is the value: "Price=a=b" gives "a=b". An entry "Price="
      // gives an empty text but still counts as found, so an empty caption is not replaced by the
      // default.
      return entry.mid(prefix.size());
    }
  *found = false;
  // The first matching entry wins; a caller must look at found, since an empty result alone does
  // not mean the name is absent.
  return QString();
}

// Binary large objects stay out of a first export; long texts are exported.
bool IncludedByDefault(const TField* field) {
  if (!field->IsBlob()) return true;
  const TFieldType type = field->DataType();
  return type == ftWideString || type == ftWideMemo || type == ftMemo || type == ftFmtMemo;
}
}  // namespace

TExportField::TExportField(const QString& name) : TVGItem(name), Caption(name) {}

// A source of another item class gives only what the base class copies; caption, width and
// alignment then stay as they are.
void TExportField::Assign(TObject* source) {
  TVGItem::Assign(source);
  if (auto* other = dynamic_cast<TExportField*>(source)) {
    Caption = other->Caption;
    Width = other->Width;
    Alignment = other->Alignment;
  }
}

TExportFieldsGUIController::TExportFieldsGUIController(IObjectCollection* collection, ILocalizerPtr localizer)
    : TVGItemsGUIController(collection, std::move(localizer), GetNullAccepter(), true) {}

// The position in this list is the alignment code stored in an item, so the order must agree with
// AlignmentOfText and DefaultAlignment. Only the words may change with the language.
QStringList TExportFieldsGUIController::AlignmentTexts() const {
  return {Localize(QStringLiteral("langLeft"), QStringLiteral("Left")),
          Localize(QStringLiteral("langRight"), QStringLiteral("Right")),
          Localize(QStringLiteral("langCenter"), QStringLiteral("Center"))};
}

// Image 0 is a starting value; the frame's constructor sets the caller's item image for the same
// field.
void TExportFieldsGUIController::InitController() {
  SetDefaultImage(QStringLiteral("name"), 0);
}

// The fields made here are used by CreateColumns, LoadRecord and SaveRecord, so this has to run
// before them.
void TExportFieldsGUIController::CreateFields() {
  TVGItemsGUIController::CreateFields();
  FCaptionField = CreateWideStringField(GetTable(), QStringLiteral("caption"),
                                        Localize(QStringLiteral("langCaption"), QStringLiteral("Caption")), 255, true);
  FWidthField =
      CreateIntegerField(GetTable(), kWidthField, Localize(QStringLiteral("langWidth"), QStringLiteral("Width")), true);
  FAlignField = CreateWideStringField(GetTable(), kAlignField,
                                      Localize(QStringLiteral("langAlignment"), QStringLiteral("Alignment")), 255, true);
}

void TExportFieldsGUIController::CreateColumns() {
  TVGItemsGUIController::CreateColumns();
  AddEditableColumn(FCaptionField);
  AddEditableColumn(FWidthField, 60);
  // The choices come from the same list that SaveRecord searches, so a picked text always maps
  // back to its code.
  AddComboColumn(FAlignField, true, AlignmentTexts());
}

void TExportFieldsGUIController::LoadRecord(TCoreObject* object) {
  TVGItemsGUIController::LoadRecord(object);
  auto* field = dynamic_cast<TExportField*>(object);
  if (!field) return;
  FCaptionField->SetAsString(field->Caption);
  FWidthField->SetAsInteger(field->Width);
  const QStringList texts = AlignmentTexts();
  // A code outside the list is shown as the first text: 7 appears as left, and is stored as 0 once
  // the record is saved.
  FAlignField->SetAsString(texts.value(field->Alignment, texts.first()));
}

void TExportFieldsGUIController::SaveRecord(TCoreObject* object) {
  TVGItemsGUIController::SaveRecord(object);
  auto* field = dynamic_cast<TExportField*>(object);
  if (!field) return;
  field->Caption = FCaptionField->GetAsString();
  // An emptied width cell is stored as 0.
  field->Width = FWidthField->IsNull() ? 0 : FWidthField->GetAsInteger();
  // indexOf gives -1 for a text that is not in the list, which max turns into 0, left.
  field->Alignment = std::max(0, int(AlignmentTexts().indexOf(FAlignField->GetAsString())));
}

TDataExportImages::TDataExportImages(const TImageList* images, int titleImageIndex, int itemImageIndex)
    : Images(images), TitleImageIndex(titleImageIndex), ItemImageIndex(itemImageIndex) {
  // Stops a null list here, before the frame asks it for the title picture.
  VG_ASSERT(images, "uDataExportImages: the image list must be assigned");
}

TfrmExportFieldsProperties::TfrmExportFieldsProperties(QWidget* owner, ILocalizerPtr localizer,
                                                       const TDataExportImages* images)
    : TfrmBase(owner), FLocalizer(std::move(localizer)), FFields(kExportFieldClass, false) {
  // The parameter was moved into the member, so the check and the uses below go through
  // FLocalizer.
  VG_ASSERT(FLocalizer, "fruExportFieldsProperties: localizer must be assigned");
  VG_ASSERT(images, "fruExportFieldsProperties: images must be assigned");
  setObjectName(QStringLiteral("frmExportFieldsProperties"));
  // The controller works on FFields and must exist before the grid presentation, which is given a
  // plain pointer to it.
  FController = CreateGuiController<TExportFieldsGUIController>(&FFields, FLocalizer);
  FController->SetDefaultImage(QStringLiteral("name"), images->ItemImageIndex);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlFields = new QWidget(this);
  pnlFields->setObjectName(QStringLiteral("pnlFields"));
  auto* fieldsLayout = new QVBoxLayout(pnlFields);
  fieldsLayout->setContentsMargins(0, 0, 0, 0);
  auto* titleRow = new QHBoxLayout();
  auto* titleImage = new QLabel(pnlFields);
  titleImage->setPixmap(images->Images->GetPixmap(images->TitleImageIndex));
  titleRow->addWidget(titleImage);
  auto* title = new QLabel(FLocalizer->LocalizeString(QStringLiteral("langFields"), QStringLiteral("Fields")), pnlFields);
  title->setObjectName(QStringLiteral("laFields"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  titleRow->addWidget(title, 1);
  fieldsLayout->addLayout(titleRow);
  FPresentation = CreateFrame<TfrmCoreGridPresentation>(pnlFields, FController.get(), images->Images, false);
  FPresentation->SetImmediateEditor(true);
  fieldsLayout->addWidget(FPresentation, 1);
  laNoData = new QLabel(FLocalizer->LocalizeString(QStringLiteral("langNoData"), QStringLiteral("(No Data)")),
                        pnlFields);
  laNoData->setObjectName(QStringLiteral("laNoData"));
  laNoData->setAlignment(Qt::AlignCenter);
  // Hidden until UpdateNoData decides between the grid and this label.
  laNoData->hide();
  fieldsLayout->addWidget(laNoData);
  layout->addWidget(pnlFields);

  aIncludeAllFields = new QAction(QStringLiteral("Include all fields"), this);
  aIncludeAllFields->setObjectName(QStringLiteral("aIncludeAllFields"));
  connect(aIncludeAllFields, &QAction::triggered, this, [this] { FController->SelectAll(); });
  aExcludeAllFields = new QAction(QStringLiteral("Exclude all fields"), this);
  aExcludeAllFields->setObjectName(QStringLiteral("aExcludeAllFields"));
  connect(aExcludeAllFields, &QAction::triggered, this, [this] { FController->UnselectAll(); });
  aMoveUp = new QAction(QStringLiteral("Move up"), this);
  aMoveUp->setObjectName(QStringLiteral("aMoveUp"));
  aMoveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  connect(aMoveUp, &QAction::triggered, this, [this] { MoveCurrent(-1); });
  aMoveDown = new QAction(QStringLiteral("Move down"), this);
  aMoveDown->setObjectName(QStringLiteral("aMoveDown"));
  aMoveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  connect(aMoveDown, &QAction::triggered, this, [this] { MoveCurrent(1); });
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  QWidget* view = FPresentation->GetGrid()->GetView();
  // Adding the actions to the view does two things: with ActionsContextMenu they form its context
  // menu, and their shortcuts start to work, which needs an action to belong to a widget.
  view->addActions({aIncludeAllFields, aExcludeAllFields, separator, aMoveUp, aMoveDown});
  view->setContextMenuPolicy(Qt::ActionsContextMenu);
  resize(560, 380);
}

// Child widgets are normally deleted by the QWidget destructor, which runs after the members are
// gone; the grid would then outlive FController and FFields.
TfrmExportFieldsProperties::~TfrmExportFieldsProperties() {
  // The grid lets go of the controller's table before the controller goes.
  delete FPresentation;
  FPresentation = nullptr;
}

// Works in two passes: the first sets the flags in the controller's column descriptions, the
// second carries them to the columns the grid already has. The second reads the flag through the
// column's Info, so the order matters. Other columns are left alone.
void TfrmExportFieldsProperties::SetColumnsVisible(bool widthVisible, bool alignmentVisible) {
  TfrmcxGrid* grid = FPresentation->GetGrid();
  for (int i = 0; i < FController->GetColumnCount(); ++i) {
    TColumnInfo* info = FController->GetColumn(i);
    if (info->FieldName == kWidthField) info->Hidden = !widthVisible;
    if (info->FieldName == kAlignField) info->Hidden = !alignmentVisible;
  }
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    TGridColumn& column = grid->GetColumn(i);
    if (!column.Info) continue;
    if (column.Info->FieldName == kWidthField || column.Info->FieldName == kAlignField) {
      column.Visible = !column.Info->Hidden;
      grid->GetView()->setColumnHidden(i, column.Info->Hidden);
    }
  }
}

namespace {
// Asks the view for the real state rather than the Hidden flag; a column that does not exist
// counts as not shown.
bool ColumnShown(TfrmcxGrid* grid, const QString& fieldName) {
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    const TGridColumn& column = grid->GetColumn(i);
    if (column.Info && column.Info->FieldName == fieldName) return !grid->GetView()->isColumnHidden(i);
  }
  return false;
}
}  // namespace

bool TfrmExportFieldsProperties::IsWidthColumnVisible() const {
  return ColumnShown(FPresentation->GetGrid(), kWidthField);
}

bool TfrmExportFieldsProperties::IsAlignmentColumnVisible() const {
  return ColumnShown(FPresentation->GetGrid(), kAlignField);
}

// Inclusion lives in the controller's selection, which is why MoveField has to save and restore
// it.
void TfrmExportFieldsProperties::SetFieldIncluded(TExportField* item, bool included) {
  FController->SetSelected(item, included);
}

bool TfrmExportFieldsProperties::IsFieldIncluded(TExportField* item) {
  return FController->IsSelected(item);
}

TExportField* TfrmExportFieldsProperties::AddField(const QString& name) {
  return static_cast<TExportField*>(FFields.Add(name));
}

// Returns a separate list of the item pointers, so callers can reorder it or change FFields while
// walking through it. The items still belong to the frame.
QList<TExportField*> TfrmExportFieldsProperties::Fields() {
  QList<TExportField*> list;
  for (int i = 0; i < FFields.GetCount(); ++i) list << static_cast<TExportField*>(FFields.GetItem(i));
  return list;
}

void TfrmExportFieldsProperties::RefreshField(TExportField* item) {
  FController->RefreshObject(item);
}

// Moves an item by delta places and stops at the ends: in a list of 5, position 1 with delta 10
// goes to 4, and position 0 with delta -1 stays, which ends the call early.
void TfrmExportFieldsProperties::MoveField(TExportField* item, int delta) {
  QList<TExportField*> order = Fields();
  const int from = int(order.indexOf(item));
  // An unknown item is ignored. Past this point the list has at least one item, so the upper bound
  // of the clamp is not below 0.
  if (from < 0) return;
  const int to = std::clamp(from + delta, 0, int(order.size()) - 1);
  if (to == from) return;
  order.move(from, to);
  // The list has no insertion at a place: every item leaves it and comes back in the new order,
  // keeping its selection.
  QList<bool> selected;
  // Taken after the move in order but before the items leave the list, so selected[i] belongs to
  // order[i] in the last loop.
  for (TExportField* field : order) selected << IsFieldIncluded(field);
  TVGItemList* list = FFields.GetItemList();
  FController->BeginUpdate();
  list->BeginUpdate();
  // All items leave before the first one returns, so the adds alone set the order: A, B, C with C
  // moved up comes back as A, C, B.
  for (TExportField* field : order) list->Extract(field);
  for (TExportField* field : order) list->Add(field);
  list->EndUpdate();
  FController->EndUpdate();
  FController->Refresh();
  for (int i = 0; i < order.size(); ++i) SetFieldIncluded(order[i], selected[i]);
  // Makes the moved item current again, so pressing the shortcut repeatedly keeps moving the same
  // field.
  FController->LocateObject(item);
}

void TfrmExportFieldsProperties::MoveCurrent(int delta) {
  // With no current item the cast gives null and nothing happens.
  if (auto* item = dynamic_cast<TExportField*>(FController->GetCurrentObject())) MoveField(item, delta);
}

// Exactly one of the grid and the label is left visible. AddField does not call this, so it must
// follow the filling of the list.
void TfrmExportFieldsProperties::UpdateNoData() {
  const bool empty = FFields.GetCount() == 0;
  FPresentation->setVisible(!empty);
  laNoData->setVisible(empty);
}

// Returns true only on OK. On Cancel it returns false with the options untouched, because the
// edits live in the frame's own items until then.
bool ShowFieldsPropertiesDialog(QWidget* owner, TDataSet* dataset, int formatCode, ILocalizerPtr localizer,
                                int titleImageIndex, int itemImageIndex, const TImageList* images,
                                TExportFieldOptions* options,
                                const std::function<void(TfrmExportFieldsProperties*)>& onShown) {
  VG_ASSERT(dataset, "ShowFieldsPropertiesDialog: dataset must be assigned");
  VG_ASSERT(options, "ShowFieldsPropertiesDialog: field options must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  const TDataExportImages exportImages(images, titleImageIndex, itemImageIndex);
  // Held here without a parent, because the items are read from the frame after the dialog has
  // closed.
  std::unique_ptr<TfrmExportFieldsProperties> frame(
      CreateFrame<TfrmExportFieldsProperties>(nullptr, localizer, &exportImages));
  // A code out of range is moved to the nearest valid type: -1 becomes 0. The type only decides
  // which columns are shown.
  const auto type = TDataExportType(std::clamp(formatCode, 0, DataExportTypeCount - 1));
  const bool widths = ExportTypeHasColumnWidths(type);
  const bool alignments = ExportTypeHasColumnAlignment(type);

  // The listed fields first, in the list's order, then the rest in the dataset's order.
  QList<TField*> ordered;
  // Names the dataset lacks are dropped and repeated ones are taken once: the list C, A, X, C over
  // a dataset with A, B, C gives C, A, B.
  for (const QString& name : options->Fields)
    if (TField* field = dataset->FindField(name); field && !ordered.contains(field)) ordered << field;
  for (int i = 0; i < dataset->FieldCount(); ++i)
    if (!ordered.contains(dataset->Fields(i))) ordered << dataset->Fields(i);

  frame->GetController()->BeginUpdate();
  for (TField* field : ordered) {
    TExportField* item = frame->AddField(field->FieldName());
    bool found = false;
    const QString caption = ValueOf(options->Captions, field->FieldName(), &found);
    item->Caption = found ? caption : field->DisplayLabel();
    const QString width = ValueOf(options->Widths, field->FieldName(), &found);
    // A stored width is used as it is, and text that is no number gives 0. Only the default is
    // limited: a display width of 200 becomes 100, and 2 becomes 5.
    item->Width = found ? width.toInt() : std::clamp(field->DisplayWidth(), 5, 100);
    const QString alignment = ValueOf(options->Alignments, field->FieldName(), &found);
    item->Alignment = found ? AlignmentOfText(alignment) : DefaultAlignment(field);
  }
  frame->GetController()->EndUpdate();
  frame->GetController()->Refresh();
  for (TExportField* item : frame->Fields()) {
    TField* field = dataset->FindField(item->GetName());
    // An empty list means no choice was made, so the field type decides; otherwise only listed
    // fields are included, and the others appear unselected after them.
    const bool included = options->Fields.isEmpty()
                              ? IncludedByDefault(field)
                              : options->Fields.contains(item->GetName());
    frame->SetFieldIncluded(item, included);
  }
  // Hiding a column does not drop its values: width and alignment are still loaded above and
  // passed to AddField below.
  frame->SetColumnsVisible(widths, alignments);
  frame->UpdateNoData();

  const bool ok = ExecuteFrameDialog(
      owner, localizer->LocalizeString(QStringLiteral("langFieldsProperties"), QStringLiteral("Fields properties")),
      frame.get(), localizer, true, QString(), nullptr, 8, [&](TfmCoreDialog*) {
        if (onShown) onShown(frame.get());
      });
  if (!ok) return false;
  // Cleared only after OK, then refilled in the order of the frame's list. An excluded field
  // leaves no entry, so its edited caption, width and alignment are not kept for the next time.
  options->Clear();
  for (TExportField* item : frame->Fields()) {
    if (!frame->IsFieldIncluded(item)) continue;
    options->AddField(item->GetName(), item->Caption, item->Alignment, item->Width);
  }
  return true;
}
