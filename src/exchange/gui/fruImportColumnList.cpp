/*
 * Maps source columns to import target columns in an editable grid with a drag list beside it.
 * SetSourceList splits the entries into captions and keys for both widgets; a pick, typed text or
 * a drop then ends up in the MapValue of a target column, which holds a key where one is known.
 * The model writes straight into the target columns it was given, so bulk changes (auto fill,
 * clear, load) alter those objects first and then call Reload to make the view read them again.
 * Fixed-width mode blocks picking and dropping.
 */
#include "fruImportColumnList.h"

#include "uImport3Common.h"
#include "uImport3GUIUtils.h"

#include "uException.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString Localized(const ILocalizerPtr& localizer, const char* key, const char* text) {
  return localizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}

// The cell editors: pick lists for the source column and the empty-values rule, a read-only text
// with an edit button for the replacements.
class TColumnListDelegate : public QStyledItemDelegate {
 public:
  // The frame is the QObject parent, so the delegate does not outlive the frame it points to.
  TColumnListDelegate(TfrmImportColumnList* frame, TImportTargetColumnsGUIController* controller,
                      ILocalizerPtr localizer)
      : QStyledItemDelegate(frame),
        FFrame(frame),
        FController(controller),
        FLocalizer(std::move(localizer)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    switch (index.column()) {
      case TImportTargetColumnsGUIController::colMapValue: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbSourceColumn"));
        // Editable, so that a value missing from the list can be typed; SetMapCaption then stores
        // that text itself as the map value.
        box->setEditable(true);
        box->addItems(FController->GetPickList());
        return box;
      }
      case TImportTargetColumnsGUIController::colEmptyValues: {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbEmptyValues"));
        // These texts must stay the same as those in data() and setData(): the box finds its
        // current item by text, and setData() recognises the choice by comparing text.
        box->addItems({Localized(FLocalizer, "langAsNull", "As Null"),
                       Localized(FLocalizer, "langAsEmptyString", "As Empty string")});
        return box;
      }
      case TImportTargetColumnsGUIController::colReplacements: {
        auto* editor = new QWidget(parent);
        // Without its own background the editor would let the cell's painted text show through.
        editor->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* text = new QLineEdit(index.data().toString(), editor);
        text->setReadOnly(true);
        layout->addWidget(text, 1);
        auto* button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("buEditReplacements"));
        button->setText(QStringLiteral("..."));
        layout->addWidget(button);
        // The row number is copied because a model index is only good for the moment and must not
        // be kept for a later click.
        const int row = index.row();
        QObject::connect(button, &QToolButton::clicked, FFrame,
                         [frame = FFrame, row] { frame->EditReplacements(row); });
        return editor;
      }
      default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Serves both pick lists. The edit role returns the shown text, so the box opens on the
    // caption or rule that the cell displays.
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    // The replacements editor received its text when it was created, so there is nothing to load.
    if (index.column() != TImportTargetColumnsGUIController::colReplacements)
      QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, box->currentText(), Qt::EditRole);
      return;
    }
    // Closing the replacements editor writes nothing; the list is changed through the dialog that
    // its button opens.
    if (index.column() != TImportTargetColumnsGUIController::colReplacements)
      QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  TfrmImportColumnList* FFrame;
  TImportTargetColumnsGUIController* FController;
  ILocalizerPtr FLocalizer;
};
}  // namespace

// --- The rows

TImportTargetColumnsGUIController::TImportTargetColumnsGUIController(QObject* parent,
                                                                     TImportTargetColumns* columns,
                                                                     ILocalizerPtr localizer)
    : QAbstractTableModel(parent),
      FColumns(columns),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  VG_ASSERT(FColumns, "fruImportColumnList: target columns must be assigned");
  // The pick list is one longer than the key list from the start: item 0 is the empty one, and
  // item i + 1 belongs to key i. The caption and key lookups below depend on this offset.
  FPickList << QString();
}

TImportTargetColumnsGUIController::~TImportTargetColumnsGUIController() = default;

// Entries "1=Name" and "2=City" give the pick list "", "Name", "City" and the keys "1", "2". The
// map values of the target columns are not touched, so one that has no entry in the new list is
// shown as its raw text.
void TImportTargetColumnsGUIController::SetSourceList(const QStringList& list) {
  beginResetModel();
  FPickList = QStringList{QString()};
  FKeys.clear();
  for (int i = 0; i < list.size(); ++i) {
    FPickList << GetListItemCaption(list, i);
    FKeys << GetListItemKey(list, i);
  }
  endResetModel();
}

void TImportTargetColumnsGUIController::SetFixedWidth(bool value) {
  FFixedWidth = value;
  // The cell flags depend on the mode, so the view has to ask for them again.
  Reload();
}

// An empty reset is enough because the rows are read from the target columns on demand. It also
// clears the view's selection and current row, so GetCurrentColumn gives null until a row becomes
// current again.
void TImportTargetColumnsGUIController::Reload() {
  beginResetModel();
  endResetModel();
}

// Null for a row out of range, including the -1 of an invalid index; the callers use this as their
// only range check.
TImportTargetColumn* TImportTargetColumnsGUIController::Column(int row) const {
  return row >= 0 && row < FColumns->Count() ? FColumns->Item(row) : nullptr;
}

// Decides for which columns the empty-values rule applies. For other types that cell is blank,
// drawn in the button colour and not editable.
bool TImportTargetColumnsGUIController::IsTextColumn(const TImportTargetColumn* column) {
  return column->DataType == ftString || column->DataType == ftMemo || column->DataType == ftWideString ||
         column->DataType == ftWideMemo;
}

// With keys "1", "2" and captions "Name", "City", the map value "2" is found at 1 and shown as
// pick item 2, "City". An unknown value is returned unchanged, so typed text stays visible.
QString TImportTargetColumnsGUIController::MapValueCaption(const QString& mapValue) const {
  if (mapValue.isEmpty()) return QString();
  const int index = FKeys.indexOf(mapValue);
  return index >= 0 ? FPickList.at(index + 1) : mapValue;
}

// The reverse of MapValueCaption: "City" is pick item 2 and stores key 1 of the list, "2". An
// empty caption (0) and an unknown one (-1) both store the caption itself, which unmaps the row or
// keeps the typed text.
void TImportTargetColumnsGUIController::SetMapCaption(int row, const QString& caption) {
  TImportTargetColumn* column = Column(row);
  if (!column) return;
  const int index = caption.isEmpty() ? 0 : FPickList.indexOf(caption);
  column->MapValue = index > 0 ? FKeys.at(index - 1) : caption;
  // The local variable index hides the model's index() method, hence the this-> in front of it.
  emit dataChanged(this->index(row, colMapValue), this->index(row, colMapValue));
}

// Takes a key as it is, without a lookup in the pick list, since a dropped source column already
// carries its key and not its caption.
void TImportTargetColumnsGUIController::MapKey(int row, const QString& key) {
  TImportTargetColumn* column = Column(row);
  if (!column) return;
  column->MapValue = key;
  emit dataChanged(index(row, colMapValue), index(row, colMapValue));
}

int TImportTargetColumnsGUIController::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has zero rows; otherwise there is one row
  // per target column.
  return parent.isValid() ? 0 : FColumns->Count();
}

int TImportTargetColumnsGUIController::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TImportTargetColumnsGUIController::data(const QModelIndex& index, int role) const {
  const TImportTargetColumn* column = Column(index.row());
  if (!column) return {};
  if (role == Qt::BackgroundRole && index.column() == colEmptyValues && !IsTextColumn(column))
    return QApplication::palette().button();
  // The display and edit roles share one text, so an editor starts with what the cell shows.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case colName:
      return column->GetName();
    case colMapValue:
      return MapValueCaption(column->MapValue);
    case colReplacements: {
      QStringList texts;
      // At most three replacements are listed: five of them read "a -> b, c -> d, e -> f...",
      // while exactly three get no dots.
      for (int i = 0; i < std::min(3, column->Replacements.Count()); ++i) {
        const TImportReplacement& item = column->Replacements.Item(i);
        // The form of arg() with two arguments fills both places in one pass, so a "%2" inside the
        // text to find is not replaced by the second argument.
        texts << QStringLiteral("%1 -> %2").arg(item.TextToFind, item.ReplaceWith);
      }
      QString text = texts.join(QStringLiteral(", "));
      if (column->Replacements.Count() > 3) text += QStringLiteral("...");
      return text;
    }
    case colEmptyValues:
      if (!IsTextColumn(column)) return QString();
      return column->EmptyValuesAsNull ? Localized(FLocalizer, "langAsNull", "As Null")
                                       : Localized(FLocalizer, "langAsEmptyString", "As Empty string");
    default:
      return {};
  }
}

QVariant TImportTargetColumnsGUIController::headerData(int section, Qt::Orientation orientation,
                                                       int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case colName:
      return Localized(FLocalizer, "langTargetField", "Target field");
    case colMapValue:
      return Localized(FLocalizer, "langSourceColumn", "Source column");
    case colReplacements:
      return Localized(FLocalizer, "langReplacements", "Replacements");
    case colEmptyValues:
      return Localized(FLocalizer, "langEmptyValuesInterpretation", "Empty values interpretation");
    default:
      return {};
  }
}

Qt::ItemFlags TImportTargetColumnsGUIController::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  const TImportTargetColumn* column = Column(index.row());
  if (!column) return result;
  // Every cell of the row takes a drop, not just the source column, because a drop maps the row as
  // a whole.
  if (!FFixedWidth) result |= Qt::ItemIsDropEnabled;
  // The target name is never editable. Replacements stay editable in fixed-width mode too, as
  // their editor holds the button that opens the dialog.
  if ((index.column() == colMapValue && !FFixedWidth) || index.column() == colReplacements ||
      (index.column() == colEmptyValues && IsTextColumn(column)))
    result |= Qt::ItemIsEditable;
  return result;
}

// Repeats the conditions of flags(), since setData can also be called without going through the
// view. False means that nothing was changed.
bool TImportTargetColumnsGUIController::setData(const QModelIndex& index, const QVariant& value, int role) {
  TImportTargetColumn* column = Column(index.row());
  if (!column || role != Qt::EditRole) return false;
  if (index.column() == colMapValue && !FFixedWidth) {
    // SetMapCaption emits dataChanged itself, so this branch does not.
    SetMapCaption(index.row(), value.toString());
    return true;
  }
  if (index.column() == colEmptyValues && IsTextColumn(column)) {
    // Only the exact "As Empty string" text turns the null rule off; any other text means null.
    column->EmptyValuesAsNull =
        value.toString() != Localized(FLocalizer, "langAsEmptyString", "As Empty string");
    emit dataChanged(index, index);
    return true;
  }
  return false;
}

QStringList TImportTargetColumnsGUIController::mimeTypes() const {
  return {QString::fromLatin1(kImportSourceColumnMime)};
}

Qt::DropActions TImportTargetColumnsGUIController::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

bool TImportTargetColumnsGUIController::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                                        const QModelIndex& parent) const {
  if (FFixedWidth || !data || !data->hasFormat(QString::fromLatin1(kImportSourceColumnMime))) return false;
  // On a cell, Qt passes that cell as the parent; between rows the parent is invalid and row is
  // the one below the gap. With three target columns, a drop after the last gives no row from 0 to
  // 2 and is refused.
  const int target = parent.isValid() ? parent.row() : row;
  return target >= 0 && target < FColumns->Count();
}

bool TImportTargetColumnsGUIController::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                                     int column, const QModelIndex& parent) {
  // The check guarantees that the row given to MapKey exists and that the data has the expected
  // format.
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  MapKey(parent.isValid() ? parent.row() : row,
         QString::fromUtf8(data->data(QString::fromLatin1(kImportSourceColumnMime))));
  return true;
}

// --- The source columns

TImportSourceColumnList::TImportSourceColumnList(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  // The list only gives drags and takes none, so its entries cannot be reordered by the user.
  setDragDropMode(QAbstractItemView::DragOnly);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TImportSourceColumnList::SetEntries(const QStringList& entries) {
  clear();
  for (int i = 0; i < entries.size(); ++i) {
    // Passing the list as parent appends the item to it and makes the list its owner.
    auto* item = new QListWidgetItem(GetListItemCaption(entries, i), this);
    // The key is kept in the item, so a drag needs no lookup by caption, which may differ from the
    // key.
    item->setData(Qt::UserRole, GetListItemKey(entries, i));
  }
}

QStringList TImportSourceColumnList::mimeTypes() const {
  return {QString::fromLatin1(kImportSourceColumnMime)};
}

QMimeData* TImportSourceColumnList::mimeData(const QList<QListWidgetItem*>& items) const {
  // With null data Qt starts no drag. Otherwise the caller becomes the owner of the returned
  // object.
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData();
  data->setData(QString::fromLatin1(kImportSourceColumnMime),
                items.first()->data(Qt::UserRole).toString().toUtf8());
  // Plain text carries the caption for other drop targets; the grid reads only the key.
  data->setText(items.first()->text());
  return data;
}

// --- The frame

TfrmImportColumnList::TfrmImportColumnList(QWidget* owner, TImportTargetColumns* columns,
                                           ILocalizerPtr localizer)
    : TfrmBase(owner), FColumns(columns), FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()) {
  VG_ASSERT(FColumns, "fruImportColumnList: target columns must be assigned");
  setObjectName(QStringLiteral("frmImportColumnList"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("spColumns"));
  layout->addWidget(splitter);

  auto* sourcePanel = new QWidget(splitter);
  auto* sourceLayout = new QVBoxLayout(sourcePanel);
  sourceLayout->setContentsMargins(0, 0, 0, 0);
  auto* sourceCaption = new QLabel(Localized(FLocalizer, "langSourceColumns", "Source columns"), sourcePanel);
  sourceLayout->addWidget(sourceCaption);
  lbSource = new TImportSourceColumnList(sourcePanel);
  lbSource->setObjectName(QStringLiteral("lbSourceColumns"));
  lbSource->setToolTip(
      Localized(FLocalizer, "langDragSourceColumnHint", "Drag a source column onto a target field"));
  sourceCaption->setBuddy(lbSource);
  sourceLayout->addWidget(lbSource);

  // The model comes first because the view and the delegate below both take a pointer to it.
  FController = new TImportTargetColumnsGUIController(this, FColumns, FLocalizer);
  grColumns = new QTableView(splitter);
  grColumns->setObjectName(QStringLiteral("grColumns"));
  grColumns->setModel(FController);
  // A view does not own its delegate; the frame passed here does, as its parent.
  grColumns->setItemDelegate(new TColumnListDelegate(this, FController, FLocalizer));
  grColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
  grColumns->setSelectionMode(QAbstractItemView::SingleSelection);
  grColumns->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed);
  grColumns->setAcceptDrops(true);
  grColumns->setDragDropMode(QAbstractItemView::DropOnly);
  grColumns->setDropIndicatorShown(true);
  grColumns->verticalHeader()->hide();
  grColumns->horizontalHeader()->setStretchLastSection(true);
  // Widths can be set only after setModel, when the header has sections to resize.
  grColumns->setColumnWidth(TImportTargetColumnsGUIController::colName, 130);
  grColumns->setColumnWidth(TImportTargetColumnsGUIController::colMapValue, 130);
  grColumns->setColumnWidth(TImportTargetColumnsGUIController::colReplacements, 110);
  grColumns->verticalHeader()->setDefaultSectionSize(grColumns->fontMetrics().height() + 10);
  grColumns->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grColumns, &QTableView::customContextMenuRequested, this, [this](const QPoint& point) {
    // The signal gives the point in the coordinates of the viewport, not of the table with its
    // header, so the viewport does the conversion.
    if (FOnContextMenu) FOnContextMenu(grColumns->viewport()->mapToGlobal(point));
  });
  // Extra width is shared 1 to 3 between the source list and the grid, starting from 130 and 560.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({130, 560});
}

TfrmImportColumnList::~TfrmImportColumnList() = default;

void TfrmImportColumnList::SetSourceList(const QStringList& list) {
  // The uncut entries are kept for auto fill, which works on the whole list and not on captions or
  // keys.
  FSourceList = list;
  FController->SetSourceList(list);
  lbSource->SetEntries(list);
}

void TfrmImportColumnList::AutoFillByIndex() {
  // Without source columns an auto fill leaves the existing map as it is.
  if (FSourceList.isEmpty()) return;
  AutoFillMapByIndex(FColumns, FSourceList);
  FController->Reload();
}

void TfrmImportColumnList::AutoFillByName() {
  if (FSourceList.isEmpty()) return;
  AutoFillMapByName(FColumns, FSourceList);
  FController->Reload();
}

void TfrmImportColumnList::ClearMap() {
  // Only the mapping is cleared; the replacements and the empty-values rule of each column stay.
  for (int i = 0; i < FColumns->Count(); ++i) FColumns->Item(i)->MapValue.clear();
  FController->Reload();
}

void TfrmImportColumnList::SetFixedWidth(bool value) {
  FController->SetFixedWidth(value);
  // The model refuses drops in this mode, and disabling the list stops drags at their start as
  // well.
  lbSource->setEnabled(!value);
}

void TfrmImportColumnList::Reload() {
  FController->Reload();
}

void TfrmImportColumnList::SaveMap(const QString& fileName) {
  SaveColumnMapFile(FColumns, fileName);
}

void TfrmImportColumnList::LoadMap(const QString& fileName) {
  LoadColumnMapFile(FColumns, fileName);
  // Loading changes the target columns behind the model's back, so the view must be told to read
  // them again.
  FController->Reload();
}

TImportTargetColumn* TfrmImportColumnList::GetCurrentColumn() const {
  return FController->Column(grColumns->currentIndex().row());
}

void TfrmImportColumnList::EditReplacements(int row) {
  TImportTargetColumn* column = FController->Column(row);
  if (!column) return;
  // The leading :: picks the free function, which this method's own name would hide. The dialog
  // gets the column's own list; when it returns true, the whole row is announced as changed.
  if (::EditReplacements(this, FLocalizer, &column->Replacements))
    emit FController->dataChanged(
        FController->index(row, 0),
        FController->index(row, TImportTargetColumnsGUIController::ColumnCount - 1));
}
