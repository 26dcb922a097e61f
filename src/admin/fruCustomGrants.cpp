/*
 * Shows the privileges held between objects as a tree grid, with grouped rows and one column for
 * each privilege kind, and sends edits of its cells to the database. The cell text is the working
 * copy of a state: an edit writes the text, PostRow marks the row, and ApplyGrantChanges reads the
 * texts back into grant objects through RowToGrant. One posted row is saved through its grant;
 * several are joined into one script, reloaded and compared with what was asked. FUpdateCount,
 * FPostedCount, FLastPosted and FLoading decide whether a post is applied now, collected, or
 * dropped while rows are being loaded. The privilege columns have to be built before cells are
 * filled, and rows are found again by object after a reload because their items may be replaced.
 */
#include "fruCustomGrants.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "VGMisc.h"
#include "MetaDatabase.h"
#include "VGClassManager.h"
#include "GUIStandards.h"
#include "dmImages.h"
#include "fruActiveGrants.h"
#include "fruGrants.h"
#include "uActionList.h"
#include "uException.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// kLinkRole holds a data row's index in FLinks, and its presence is what tells a data row from a
// group. kTypeRole holds the group's type and is copied to the group's rows.
constexpr int kLinkRole = Qt::UserRole + 1;
constexpr int kTypeRole = Qt::UserRole + 2;

// Falls back to the base grant class when the current class manager is not a TDBACoreClassManager,
// so the frame has a class to work with either way.
TVGObjectClass CurrentGrantClass() {
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  return manager ? manager->ClassMethods()->GetGrantClass() : TMetaGrant::ClassRef();
}

// Tests that the role is set, not its value: the first row has link index 0 and still counts as a
// data row. Group items lack the role.
bool IsDataRow(const QTreeWidgetItem* row) {
  return row && row->data(0, kLinkRole).isValid();
}

// The shaded background of a cell whose privilege does not apply.
QColor NotApplicableColor(bool odd) {
  return odd ? QColor(0xF3, 0xF6, 0xFD) : QColor(0xF0, 0xF1, 0xF5);
}

}  // namespace

// Paints a privilege cell as the picture of its state and edits it in a drop-down of the states
// the grant modes allow; the chosen state goes through the frame, never straight into the cell.
class TGrantCellDelegate : public QStyledItemDelegate {
 public:
  // The frame is also the QObject parent, so Qt deletes the delegate along with it and FFrame
  // stays valid for the delegate's life.
  explicit TGrantCellDelegate(TfrmCustomGrants* frame) : QStyledItemDelegate(frame), FFrame(frame) {}

  // Columns that stand for no privilege get the standard painting. In a privilege cell the text is
  // the key to the picture: it is turned back into a state, and the state into an image index.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int kind = FFrame->GetColumnPrivilege(index.column());
    if (kind < 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    // With the text cleared, the style draws just the background, selection and focus; the state's
    // picture goes on top afterwards.
    plain.text.clear();
    if (text == TfrmCustomGrants::NotApplicableText()) {
      // A selected cell keeps the selection colour. The row number counts within the parent group,
      // so the alternation starts afresh in each group.
      if (!(option.state & QStyle::State_Selected))
        plain.backgroundBrush = NotApplicableColor(index.row() % 2 == 1);
      plain.text = text;
      plain.displayAlignment = Qt::AlignCenter;
    }
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    if (text == TfrmCustomGrants::NotApplicableText()) return;
    const int image = FFrame->StateImageIndex(FFrame->StateOfText(text));
    const TImageList& images = GetImagesModule()->MenuImages;
    if (image > 0 && image < images.size()) {
      const QPixmap picture = images.GetPixmap(image);
      // The size is in logical pixels: a 32 pixel picture with a device ratio of 2 takes a 16 by
      // 16 target. Its centre is (7, 7), and subtracting that from the cell's centre gives the top
      // left corner.
      const QRect target(QPoint(0, 0), picture.size() / picture.devicePixelRatio());
      painter->drawPixmap(QRect(option.rect.center() - target.center(), target.size()), picture);
    }
  }

  // Answering null leaves the cell without an editor, which covers both the columns that are no
  // privilege and the cells marked as not applicable.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int kind = FFrame->GetColumnPrivilege(index.column());
    if (kind < 0 || index.data().toString() == TfrmCustomGrants::NotApplicableText()) return nullptr;
    auto* combo = new QComboBox(parent);
    const bool withOption = FFrame->SupportsGrantOption();
    const TImageList& images = GetImagesModule()->MenuImages;
    for (int state = gsNonGranted; state <= gsDenied; ++state) {
      // Bit n of the modes allows state n. Modes 0b1011, for example, leave out the state with
      // grant option, whose bit 2 is clear.
      if (!((FFrame->GetGrantModes() >> state) & 1u)) continue;
      if (state == gsGrantedWithOption && !withOption) continue;
      const int image = FFrame->StateImageIndex(state);
      combo->addItem(image > 0 && image < images.size() ? images.value(image) : QIcon(), FFrame->StateText(state),
                     state);
    }
    // Choosing a state in the list writes it at once.
    connect(combo, &QComboBox::activated, this, [this, combo] {
      // commitData makes the view call setModelData, so it has to come before closeEditor. Both
      // are non-const signals, hence the casts in this const method.
      emit const_cast<TGrantCellDelegate*>(this)->commitData(combo);
      emit const_cast<TGrantCellDelegate*>(this)->closeEditor(combo);
    });
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // findData answers -1 for a state that is not in the list; the first entry is then shown.
    combo->setCurrentIndex(std::max(0, combo->findData(FFrame->StateOfText(index.data().toString()))));
  }
  // Writes nothing to the model or to the index given here: the state goes to SetCellState, which
  // acts on the cell focused when the queued call runs. Picking the state the cell already shows
  // ends here, so it causes no save.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // An empty list has no current index and therefore no state to read.
    if (combo->currentIndex() < 0) return;
    const int state = combo->currentData().toInt();
    if (state == FFrame->StateOfText(index.data().toString())) return;
    // The editor closes before the row is written: the write may rebuild the rows.
    QMetaObject::invokeMethod(
        FFrame, [frame = FFrame, state] { frame->SetCellState(state); }, Qt::QueuedConnection);
  }

 private:
  TfrmCustomGrants* FFrame;
};

// This text marks a privilege that does not apply to a row. Code compares cells with it literally,
// so whoever marks a cell has to use this same string.
const QString& TfrmCustomGrants::NotApplicableText() {
  static const QString text = QStringLiteral("--");
  return text;
}

// The grant class is set first because painting and editing ask its prototype for state names. The
// action table stores each created action in its field, so the connections can be made only after
// that loop.
TfrmCustomGrants::TfrmCustomGrants(QWidget* owner) : TfrmAppBase(owner) {
  // -1 means that a privilege kind has no column; 0 would name the first column of the grid.
  FColumns.fill(-1);
  SetGrantClass(CurrentGrantClass());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  grGrants = new QTreeWidget(this);
  grGrants->setObjectName(QStringLiteral("grGrants"));
  grGrants->setRootIsDecorated(true);
  grGrants->setUniformRowHeights(true);
  grGrants->setAlternatingRowColors(true);
  // Selection is by cell, since the commands take both the row and the privilege from the current
  // cell.
  grGrants->setSelectionBehavior(QAbstractItemView::SelectItems);
  grGrants->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editors open through OpenCellEditor alone, which leaves the double click free for stepping
  // through the states.
  grGrants->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grGrants->setContextMenuPolicy(Qt::CustomContextMenu);
  grGrants->setItemDelegate(new TGrantCellDelegate(this));
  // The filter sees the keys before the tree does, so Space, F2 and Return can get their own
  // meaning here.
  grGrants->installEventFilter(this);
  grGrants->header()->setSectionsMovable(false);
  layout->addWidget(grGrants);

  struct TActionDef {
    QAction** Field;
    const char* Name;
    const char* Key;
    const char* Caption;
    int Image;
    bool Group;
  };
  // An image of -1 leaves the action without an icon, and a true last value starts a new menu
  // group. Caption and icon of acEditObject are replaced later to suit the focused row.
  const TActionDef defs[] = {
      {&acGrant, "acGrant", "langGrant", "Grant", 210, false},
      {&acGrantWGO, "acGrantWGO", "langGrantWGO", "Grant with Grant Option", 212, false},
      {&acRevoke, "acRevoke", "langRevoke", "Revoke", 213, false},
      {&acDeny, "acDeny", "langDeny", "Deny", 211, false},
      {&acGrantAll, "acGrantAll", "langGrantAll", "Grant All", 214, true},
      {&acGrantAllWGO, "acGrantAllWGO", "langGrantAllWGO", "Grant All with Grant Option", 215, false},
      {&acRevokeAll, "acRevokeAll", "langRevokeAll", "Revoke All", 216, false},
      {&acDenyAll, "acDenyAll", "langDenyAll", "Deny All", 217, false},
      {&acGrantOnAll, "acGrantOnAll", "langGrantOnAll", "Grant On All", 218, true},
      {&acGrantOnAllWGO, "acGrantOnAllWGO", "langGrantOnAllWGO", "Grant On All With Grant Option", 221, false},
      {&acRevokeOnAll, "acRevokeOnAll", "langRevokeOnAll", "Revoke On All", 220, false},
      {&acDenyOnAll, "acDenyOnAll", "langDenyOnAll", "Deny On All", 219, false},
      {&acEditObject, "acEditObject", "langEditObject", "Edit Object", -1, true},
      {&acExpandAll, "acExpandAll", "langExpandAll", "Expand All", -1, true},
      {&acCollapseAll, "acCollapseAll", "langCollapseAll", "Collapse All", -1, false},
  };
  const TImageList& images = GetImagesModule()->MenuImages;
  for (const TActionDef& def : defs) {
    QAction* action = AddListAction(alFrame, L(def.Key, def.Caption));
    action->setObjectName(QLatin1String(def.Name));
    action->setToolTip(action->text());
    if (def.Image > 0 && def.Image < images.size()) action->setIcon(images.value(def.Image));
    if (def.Group) SetActionMenuFlags(action, {amfBeginGroup});
    *def.Field = action;
  }
  // The actions come in three families, for the focused cell, its row and its column. Each passes
  // a target state, and a revoke is simply the state gsNonGranted.
  connect(acGrant, &QAction::triggered, this, [this] { SetCellState(gsGranted); });
  connect(acGrantWGO, &QAction::triggered, this, [this] { SetCellState(gsGrantedWithOption); });
  connect(acRevoke, &QAction::triggered, this, [this] { SetCellState(gsNonGranted); });
  connect(acDeny, &QAction::triggered, this, [this] { SetCellState(gsDenied); });
  connect(acGrantAll, &QAction::triggered, this, [this] { SetRowState(gsGranted); });
  connect(acGrantAllWGO, &QAction::triggered, this, [this] { SetRowState(gsGrantedWithOption); });
  connect(acRevokeAll, &QAction::triggered, this, [this] { SetRowState(gsNonGranted); });
  connect(acDenyAll, &QAction::triggered, this, [this] { SetRowState(gsDenied); });
  connect(acGrantOnAll, &QAction::triggered, this, [this] { SetColumnState(gsGranted); });
  connect(acGrantOnAllWGO, &QAction::triggered, this, [this] { SetColumnState(gsGrantedWithOption); });
  connect(acRevokeOnAll, &QAction::triggered, this, [this] { SetColumnState(gsNonGranted); });
  connect(acDenyOnAll, &QAction::triggered, this, [this] { SetColumnState(gsDenied); });
  connect(acEditObject, &QAction::triggered, this, [this] { EditRowObject(); });
  connect(acExpandAll, &QAction::triggered, grGrants, &QTreeWidget::expandAll);
  connect(acCollapseAll, &QAction::triggered, grGrants, &QTreeWidget::collapseAll);

  connect(grGrants, &QTreeWidget::customContextMenuRequested, this, &TfrmCustomGrants::GridContextMenu);
  connect(grGrants, &QTreeWidget::currentItemChanged, this, [this] {
    grGrants->viewport()->update();
    UpdateActionStates();
  });
  // The enabled actions depend on the column as well as the row, so a move of the current cell
  // within one row has to refresh them too.
  connect(grGrants->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActionStates(); });
  // A double click on a cell (the header is another widget) moves it to its next state.
  connect(grGrants, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
    if (IsDataRow(item) && GetColumnPrivilege(column) >= 0) CycleCurrentCell();
  });
  SetActionVisibility();
}

TfrmCustomGrants::~TfrmCustomGrants() {
  // The rows refer to the links: the grid goes first, telling nothing of its focus on the way.
  grGrants->selectionModel()->disconnect(this);
  // The selection model is a separate sender, so both it and the grid have to be disconnected
  // before the delete.
  grGrants->disconnect(this);
  delete grGrants;
  // UpdateActionStates tests this pointer and returns at once when it is null.
  grGrants = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Object and loading

void TfrmCustomGrants::SetObject(TMetaObject* object) {
  // The same object again does nothing; Reload is the way to read its grants anew. A call that
  // arrives while an object is being set is ignored, so the loading hooks cannot start a second
  // load.
  if (object == FObject || FSettingObject) return;
  FSettingObject = true;
  grGrants->setUpdatesEnabled(false);
  try {
    // The focus has to be remembered while the old rows still exist.
    TVGObject* token = SaveFocus();
    ClearRows();
    ClearPrivilegeColumns();
    FObject = object;
    if (object) {
      // Database and object are in place before the loading hooks run; BuildPrivilegeColumns, for
      // one, takes its captions from FDatabase.
      FDatabase = DatabaseOfObject(object);
      LoadObject();
      AfterLoadObject();
      LoadGrants(token);
    } else {
      FDatabase = nullptr;
      // Without a grants list the state setters and ApplyGrantChanges return early, so nothing can
      // be posted while no object is shown.
      FGrants = nullptr;
    }
  } catch (...) {
    // Without this the grid would stay frozen and every later SetObject would be ignored.
    grGrants->setUpdatesEnabled(true);
    FSettingObject = false;
    throw;
  }
  grGrants->setUpdatesEnabled(true);
  FSettingObject = false;
  UpdateActionStates();
}

// Just stores the pointer and loads nothing. A later SetObject with a new object replaces it by
// that object's own database, and SetObject(nullptr) clears it.
void TfrmCustomGrants::SetDatabase(TMetaDatabase* database) {
  FDatabase = database;
}

// Runs LoadGrants alone, without LoadObject and AfterLoadObject. The argument is evaluated first,
// so the focus is taken before the load can touch the rows.
void TfrmCustomGrants::Reload() {
  if (!FObject) return;
  grGrants->setUpdatesEnabled(false);
  try {
    LoadGrants(SaveFocus());
  } catch (...) {
    grGrants->setUpdatesEnabled(true);
    throw;
  }
  grGrants->setUpdatesEnabled(true);
  UpdateActionStates();
}

// Replaces all rows with those the callback adds. BeginUpdate turns any post made meanwhile into a
// mere count, and FLoading keeps EndUpdate from applying it.
void TfrmCustomGrants::FillRows(const std::function<void()>& fill) {
  FLoading = true;
  BeginUpdate();
  try {
    ClearRows();
    fill();
  } catch (...) {
    // The same clean-up as on success: the count is dropped before EndUpdate looks at it, and
    // FLoading is lowered last.
    FPostedCount = 0;
    EndUpdate();
    FLoading = false;
    throw;
  }
  // Loading posts nothing to the server.
  FPostedCount = 0;
  EndUpdate();
  FLoading = false;
  grGrants->expandAll();
}

// Rows hold indexes into FLinks, so the two have to be emptied together. FGroups and FLastPosted
// point at items that clear() deletes and would be left dangling.
void TfrmCustomGrants::ClearRows() {
  grGrants->clear();
  FGroups.clear();
  FLinks.clear();
  FLastPosted = nullptr;
}

// Forgets the kind to column mapping and keeps the fixed columns. BuildPrivilegeColumns relies on
// this reset, as it does not touch kinds that are missing from its set.
void TfrmCustomGrants::ClearPrivilegeColumns() {
  FColumns.fill(-1);
  FPrivileges = 0;
  grGrants->setColumnCount(FixedColumnCount());
}

// Looks for the row of the remembered object and falls back to the first data row. The grid's
// current column is kept; without a current item it is -1, which becomes column 0.
void TfrmCustomGrants::RestoreFocus(TVGObject* token) {
  QTreeWidgetItem* row = token ? FindRow(token) : nullptr;
  if (!row)
    for (QTreeWidgetItemIterator it(grGrants); *it && !row; ++it)
      if (IsDataRow(*it)) row = *it;
  if (row) FocusCell(row, std::max(0, GetFocusedColumn()));
}

// Finds the group of a type or makes it. Caption and image count only on the first call for that
// type; later calls get the existing item as it is.
QTreeWidgetItem* TfrmCustomGrants::GroupItem(int type, const QString& caption, int imageIndex) {
  for (const auto& [value, item] : FGroups)
    if (value == type) return item;
  auto* group = new QTreeWidgetItem(grGrants);
  group->setText(0, caption);
  group->setData(0, kTypeRole, type);
  QFont font = group->font(0);
  font.setBold(true);
  group->setFont(0, font);
  const TImageList& images = GetImagesModule()->ImageList;
  if (imageIndex >= 0 && imageIndex < images.size()) group->setIcon(0, images.value(imageIndex));
  group->setFirstColumnSpanned(true);
  // Enabled but neither selectable nor editable: a group is a heading, not a target for grants.
  group->setFlags(Qt::ItemIsEnabled);
  FGroups.emplace_back(type, group);
  return group;
}

// Adds a data row for the object. The privilege cells start empty; FillRowCells writes their
// states.
QTreeWidgetItem* TfrmCustomGrants::AddRow(QTreeWidgetItem* group, TVGObject* object, const QString& name,
                                          int imageIndex) {
  auto* row = new QTreeWidgetItem(group);
  // The editable flag is needed although edit triggers are off, because Qt refuses to open an
  // editor on an item without it.
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  FLinks.push_back(std::make_unique<TVGObjectLink>(object));
  // The third link gets index 2. FLinks only grows until ClearRows empties it, so a stored index
  // keeps naming the same link.
  row->setData(0, kLinkRole, int(FLinks.size()) - 1);
  row->setData(0, kTypeRole, group->data(0, kTypeRole));
  row->setText(0, name);
  const TImageList& images = GetImagesModule()->ImageList;
  if (imageIndex >= 0 && imageIndex < images.size()) row->setIcon(0, images.value(imageIndex));
  for (int column = 0; column < FixedColumnCount(); ++column) row->setBackground(column, QColor(0xF2, 0xF2, 0xF2));
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo()) {
    QFont font = row->font(0);
    const TFontStyles styles = info->GetObjectFontStyle(object);
    font.setBold(styles.testFlag(fsBold));
    font.setItalic(styles.testFlag(fsItalic));
    row->setFont(0, font);
    const TColor colour = info->GetObjectFontColor(object);
    // clNone stands for no colour of its own, and the row then keeps the grid's text colour.
    if (colour != clNone) row->setForeground(0, ToQColor(colour));
  }
  return row;
}

// Gives each privilege in the set a column after the fixed ones, in order of kind. With two fixed
// columns and kinds 0 and 3 in the set, FColumns[0] is 2, FColumns[3] is 3 and the grid ends up
// with four columns.
void TfrmCustomGrants::BuildPrivilegeColumns(TMetaObject::TPrivilegeSet privileges) {
  FPrivileges = privileges;
  QStringList headers;
  // The fixed captions are read back from the header because setHeaderLabels below writes the
  // whole row of labels.
  for (int column = 0; column < FixedColumnCount(); ++column) headers << grGrants->headerItem()->text(column);
  int column = FixedColumnCount();
  for (int kind = 0; kind < kPrivilegeKinds; ++kind) {
    if (!TMetaGrant::Has(privileges, kind)) continue;
    QString caption;
    if (FDatabase)
      FDatabase->GetPrivilegeCaption(kind, caption);
    else
      TMetaDatabase::GetDefaultPrivilegeCaption(kind, caption);
    headers << caption;
    FColumns[kind] = column++;
  }
  grGrants->setColumnCount(column);
  grGrants->setHeaderLabels(headers);
  for (int c = FixedColumnCount(); c < column; ++c) {
    grGrants->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    // The caption plus 16 pixels, but at least 70: a caption 40 wide gives 70, one 60 wide gives
    // 76.
    grGrants->setColumnWidth(c, std::max(70, grGrants->header()->fontMetrics().horizontalAdvance(headers[c]) + 16));
  }
}

// Shows a grant's states in its row; a null grant shows every applicable cell as not granted.
// Cells marked as not applicable are left alone, so the marks have to be set before this runs or
// they are overwritten.
void TfrmCustomGrants::FillRowCells(QTreeWidgetItem* row, TMetaGrant* grant) {
  for (int kind = 0; kind < kPrivilegeKinds; ++kind) {
    const int column = FColumns[kind];
    if (column < 0 || row->text(column) == NotApplicableText()) continue;
    row->setText(column, StateText(grant ? grant->GetPrivilegeState(kind) : gsNonGranted));
    row->setTextAlignment(column, Qt::AlignCenter);
    row->setToolTip(column, row->text(column));
  }
}

// Bit 0 of the modes shows the revoke actions, bit 1 grant, bit 2 grant with grant option and bit
// 3 deny. These are the same bits that the cell editor and NextGrantState test by shifting.
void TfrmCustomGrants::SetActionVisibility() {
  const quint8 modes = FGrantModes;
  for (QAction* action : {acGrant, acGrantAll, acGrantOnAll}) action->setVisible(modes & 0b0010);
  for (QAction* action : {acRevoke, acRevokeAll, acRevokeOnAll}) action->setVisible(modes & 0b0001);
  for (QAction* action : {acGrantWGO, acGrantAllWGO, acGrantOnAllWGO}) action->setVisible(modes & 0b0100);
  for (QAction* action : {acDeny, acDenyAll, acDenyOnAll}) action->setVisible(modes & 0b1000);
}

// ---------------------------------------------------------------------------------------------------
// Cells

int TfrmCustomGrants::GetRowType(const QTreeWidgetItem* item) {
  // A null item gives 0, as does an item that carries no type.
  return item ? item->data(0, kTypeRole).toInt() : 0;
}

// -1 means that the kind is out of range or has no column at present.
int TfrmCustomGrants::GetPrivilegeColumn(int kind) const {
  return kind >= 0 && kind < kPrivilegeKinds ? FColumns[kind] : -1;
}

int TfrmCustomGrants::GetColumnPrivilege(int column) const {
  // This test also catches column -1, the answer for no focus. The loop below would otherwise
  // match it to the first kind without a column, whose entry is -1 as well.
  if (column < FixedColumnCount()) return -1;
  for (int kind = 0; kind < kPrivilegeKinds; ++kind)
    if (FColumns[kind] == column) return kind;
  return -1;
}

// Compares object identity along the whole tree, and the first match wins. A row whose link
// answers null is not found, because a null object is turned away at the start.
QTreeWidgetItem* TfrmCustomGrants::FindRow(TVGObject* object) const {
  if (!object) return nullptr;
  for (QTreeWidgetItemIterator it(grGrants); *it; ++it)
    if (IsDataRow(*it) && GetRowObject(*it) == object) return *it;
  return nullptr;
}

// Null for a group, and also when the link itself answers null, so callers test the result even
// for a data row.
TVGObject* TfrmCustomGrants::GetRowObject(const QTreeWidgetItem* row) const {
  if (!IsDataRow(row)) return nullptr;
  const int index = row->data(0, kLinkRole).toInt();
  return index >= 0 && index < int(FLinks.size()) ? FLinks[size_t(index)]->GetObject() : nullptr;
}

QString TfrmCustomGrants::GetCellText(const QTreeWidgetItem* row, int kind) const {
  const int column = GetPrivilegeColumn(kind);
  return row && column >= 0 ? row->text(column) : QString();
}

// Meaningful for an applicable cell only; ApplyGrantChanges checks IsApplicableCell before it
// asks.
int TfrmCustomGrants::GetCellState(const QTreeWidgetItem* row, int kind) const {
  return StateOfText(GetCellText(row, kind));
}

// The common gate for editing: a data row, a privilege column and no mark of not applicable. Group
// rows, fixed columns and column -1 all fail it.
bool TfrmCustomGrants::IsApplicableCell(const QTreeWidgetItem* row, int column) const {
  return IsDataRow(row) && GetColumnPrivilege(column) >= 0 && row->text(column) != NotApplicableText();
}

void TfrmCustomGrants::FocusCell(QTreeWidgetItem* row, int column) {
  if (!row) return;
  grGrants->setCurrentItem(row, column);
}

QTreeWidgetItem* TfrmCustomGrants::GetFocusedRow() const {
  return grGrants->currentItem();
}

int TfrmCustomGrants::GetFocusedColumn() const {
  return grGrants->currentItem() ? grGrants->currentColumn() : -1;
}

// Changes just what is shown. Nothing reaches a grant until the row is posted.
void TfrmCustomGrants::SetCellText(QTreeWidgetItem* row, int column, const QString& text) {
  row->setText(column, text);
  row->setToolTip(column, text);
  row->setTextAlignment(column, Qt::AlignCenter);
}

// A null class, or one that does not descend from TMetaGrant, is replaced by TMetaGrant. The same
// class again keeps the existing prototype.
void TfrmCustomGrants::SetGrantClass(TVGObjectClass grantClass) {
  if (!grantClass || !grantClass.InheritsFrom(TMetaGrant::ClassRef())) grantClass = TMetaGrant::ClassRef();
  if (FPrototype && grantClass == FGrantClass) return;
  FGrantClass = grantClass;
  // The state names and pictures are the grant class's; one free-standing grant answers for it.
  FPrototype.reset(dynamic_cast<TMetaGrant*>(grantClass->Create(nullptr)));
  VG_ASSERT(FPrototype != nullptr, "fruCustomGrants: the grant class makes no grants");
}

// Together with StateOfText this has to round-trip: the cell keeps no state but its text, and
// RowToGrant reads the state back from there.
QString TfrmCustomGrants::StateText(int state) const {
  QString text;
  FPrototype->GetStateName(state, text);
  return text;
}

int TfrmCustomGrants::StateOfText(const QString& text) const {
  return FPrototype->StateFromName(text);
}

int TfrmCustomGrants::StateImageIndex(int state) const {
  return FPrototype->GetStateImageIndex(state);
}

// Answers for the grantee and granted object the frame currently reports, and false without a
// grantee. SetColumnState asks for each row separately, since the grantees of a column can differ.
bool TfrmCustomGrants::SupportsGrantOption() {
  TMetaObject* grantee = GetGrantee();
  return grantee && grantee->SupportsGrantOption(GetGrantedObject());
}

// ---------------------------------------------------------------------------------------------------
// Editing

int TfrmCustomGrants::NextGrantState(int state) {
  // Steps to the next state the modes allow. With grant, revoke and deny allowed, granted goes to
  // denied, denied to not granted, and that back to granted. Without any mode the state stays as
  // it is.
  if (FGrantModes == 0) return state;
  const bool withOption = SupportsGrantOption();
  // Eight steps pass over the four states twice, so the loop ends even when no state fits.
  for (int step = 0; step < 8; ++step) {
    state = state >= gsDenied ? gsNonGranted : state + 1;
    // A grantee that cannot hold the grant option skips this state, and the denied state is then
    // tested against the modes instead.
    if (state == gsGrantedWithOption && !withOption) state = gsDenied;
    if ((FGrantModes >> state) & 1u) return state;
  }
  return state;
}

void TfrmCustomGrants::CycleCurrentCell() {
  QTreeWidgetItem* row = GetFocusedRow();
  const int column = GetFocusedColumn();
  if (!IsApplicableCell(row, column)) return;
  SetCellState(NextGrantState(StateOfText(row->text(column))));
}

// Writes the state into the focused cell and posts the row. PostRow may lead to a reload, so the
// row must not be used after it.
void TfrmCustomGrants::SetCellState(int state) {
  QTreeWidgetItem* row = GetFocusedRow();
  const int column = GetFocusedColumn();
  if (!FGrants || !IsApplicableCell(row, column)) return;
  SetCellText(row, column, StateText(state));
  PostRow(row);
}

// Fills all applicable cells of the focused row before a single post, so the row is saved once,
// not once per privilege.
void TfrmCustomGrants::SetRowState(int state) {
  QTreeWidgetItem* row = GetFocusedRow();
  if (!FGrants || !IsDataRow(row)) return;
  if (state == gsGrantedWithOption && !SupportsGrantOption()) return;
  for (int kind = 0; kind < kPrivilegeKinds; ++kind) {
    const int column = FColumns[kind];
    if (column >= 0 && row->text(column) != NotApplicableText()) SetCellText(row, column, StateText(state));
  }
  PostRow(row);
}

void TfrmCustomGrants::SetColumnState(int state) {
  const int column = GetFocusedColumn();
  if (!FGrants || GetColumnPrivilege(column) < 0 || FLinks.empty()) return;
  // The object is remembered, not the item: EndUpdate may apply the changes and reload, after
  // which the old item may be gone.
  TVGObject* focused = GetRowObject(GetFocusedRow());
  // The rows are gathered before the first change. Their pointers hold through the loop because
  // posts inside an update are merely counted.
  std::vector<QTreeWidgetItem*> rows;
  for (QTreeWidgetItemIterator it(grGrants); *it; ++it)
    if (IsApplicableCell(*it, column) && GetRowObject(*it)) rows.push_back(*it);
  BeginUpdate();
  try {
    for (QTreeWidgetItem* row : rows) {
      // Rows whose grantee cannot take the grant option are passed over, and the rest of the
      // column is still changed.
      if (state == gsGrantedWithOption) {
        TMetaObject* grantee = GetRowGrantee(row);
        if (!grantee || !grantee->SupportsGrantOption(GetRowGrantedObject(row))) continue;
      }
      // Only a row whose cell changes is posted: a column in which one row changes saves that
      // row alone.
      if (row->text(column) == StateText(state)) continue;
      SetCellText(row, column, StateText(state));
      PostRow(row);
    }
  } catch (...) {
    // Without this the update count would stay raised, the grid would stay frozen and later posts
    // would be counted but not applied.
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (QTreeWidgetItem* row = FindRow(focused)) FocusCell(row, column);
}

// Outside an update the row is applied at once. Inside one it is counted, and EndUpdate decides
// what to do with the total.
void TfrmCustomGrants::PostRow(QTreeWidgetItem* row) {
  FLastPosted = row;
  if (FUpdateCount > 0) {
    ++FPostedCount;
    return;
  }
  FPostedCount = 1;
  ApplyGrantChanges(row);
  FPostedCount = 0;
}

// Updates nest, and only the outermost one resets the count and stops drawing. Every call needs
// its EndUpdate, also when an exception passes.
void TfrmCustomGrants::BeginUpdate() {
  if (FUpdateCount == 0) {
    FPostedCount = 0;
    FLastPosted = nullptr;
    grGrants->setUpdatesEnabled(false);
  }
  ++FUpdateCount;
}

// Only the outermost end applies anything; a call without a matching begin is ignored.
void TfrmCustomGrants::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  grGrants->setUpdatesEnabled(true);
  // One post saves that row through its grant. With three posts the null row makes
  // ApplyGrantChanges go through the whole grid and run one script. Posting the same row twice
  // counts as two and takes the script way too.
  if (FPostedCount > 0 && !FLoading) ApplyGrantChanges(FPostedCount == 1 ? FLastPosted : nullptr);
  FPostedCount = 0;
  // UpdateActionStates does nothing during an update, so the states are caught up here.
  UpdateActionStates();
}

// Carries the cell texts into the row's grant and tells whether anything differed; nothing is
// sent. The grant may come back null, when the row had none and shows no granted or denied cell,
// but the result is then false.
bool TfrmCustomGrants::RowToGrant(QTreeWidgetItem* row, TMetaGrant*& grant) {
  grant = FindRowGrant(row);
  bool changed = false;
  for (int kind = 0; kind < kPrivilegeKinds; ++kind) {
    const int column = FColumns[kind];
    if (column < 0 || row->text(column) == NotApplicableText()) continue;
    const int state = StateOfText(row->text(column));
    if (state != gsNonGranted) {
      // A grant is added to the list on the first cell that needs one, so rows without any
      // privilege leave no empty grants behind.
      if (!grant) {
        grant = dynamic_cast<TMetaGrant*>(FGrants->AddNew());
        VG_ASSERT(grant, "fruCustomGrants: the grants list makes no grants");
        grant->SetGrantee(GetRowGrantee(row));
        grant->SetObject(GetRowGrantedObject(row));
      }
      if (grant->GetPrivilegeState(kind) == state) continue;
      grant->SetPrivilegeState(kind, state);
      changed = true;
    } else {
      // No grant already means not granted, so there is nothing to take away.
      if (!grant || grant->IsNonGranted(kind)) continue;
      grant->SetPrivilegeState(kind, gsNonGranted);
      changed = true;
    }
  }
  return changed;
}

// Applies one row, or every changed row when given null. Standard exceptions do not leave this
// method: they end in ApplyFailed, which records and reports them.
void TfrmCustomGrants::ApplyGrantChanges(QTreeWidgetItem* postedRow) {
  if (!FGrants || FLinks.empty()) return;
  FLastError.clear();
  try {
    if (!postedRow) {
      QStringList parts;
      // What each changed row asks for, to be compared with what the server holds afterwards.
      struct TAsked {
        TVGObject* Object;
        QString Name;
        std::array<int, kPrivilegeKinds> States;
      };
      std::vector<TAsked> asked;
      for (QTreeWidgetItemIterator it(grGrants); *it; ++it) {
        if (!IsDataRow(*it) || !GetRowObject(*it)) continue;
        TMetaGrant* grant = nullptr;
        // RowToGrant answers true only with a grant at hand, so the order of the tests keeps a
        // null grant from being used.
        if (!RowToGrant(*it, grant) || !grant->IsModified()) continue;
        QString script;
        grant->GetApplyScript(script);
        if (script.trimmed().isEmpty()) continue;
        parts << script;
        // Only the cells the change touches: the others may show more afterwards (an owner's
        // implicit privileges appear once the object has an access list).
        const TMetaGrant::TPrivilegeSet touched = (grant->GetPrivileges() ^ grant->GetLoadedPrivileges()) |
                                      (grant->GetGrantOptions() ^ grant->GetLoadedGrantOptions()) |
                                      (grant->GetDenied() ^ grant->GetLoadedDenied());
        // The exclusive or keeps the bits that differ from the loaded ones: loaded 0101 and now
        // 0110 give 0011, so two kinds are recorded. -1 marks a kind that is not compared. Object,
        // name and states are copied because the reload may replace the row and its grant.
        TAsked row{GetRowObject(*it), (*it)->text(0), {}};
        for (int kind = 0; kind < kPrivilegeKinds; ++kind)
          row.States[size_t(kind)] = (touched & TMetaGrant::Bit(kind)) && IsApplicableCell(*it, FColumns[kind])
                                         ? GetCellState(*it, kind)
                                         : -1;
        asked.push_back(row);
      }
      if (!parts.isEmpty()) {
        // The scripts run through the database; without one nothing may pass for applied.
        if (!FDatabase)
          throw Exception(L("langGrantNoDatabase", "The grants cannot be applied: no database is selected."));
        THost* host = FDatabase->GetHost();
        // A transaction is used when the frame insists on one or when the host can run such
        // statements in one. The host may be null.
        const bool transaction = ScriptAlwaysInTransaction() || (host && host->CanUseDDLTransaction());
        FDatabase->ExecScript(parts.join(ScriptSeparator()), transaction);
      }
      // Has to come between the script and the comparison; otherwise the cells would be compared
      // with the requests still shown in them.
      Reload();
      // A server may carry out a statement only in part and say no more than a warning (a GRANT
      // of what the connected user may not pass on, a REVOKE of what another grantor gave): every
      // cell that does not hold what was asked is reported.
      QStringList undone;
      for (const TAsked& row : asked) {
        QTreeWidgetItem* item = FindRow(row.Object);
        // An object that has no row after the reload is passed over, as there is no cell left to
        // compare.
        if (!item) continue;
        QStringList cells;
        for (int kind = 0; kind < kPrivilegeKinds; ++kind) {
          const int wanted = row.States[size_t(kind)];
          if (wanted < 0 || !IsApplicableCell(item, FColumns[kind])) continue;
          const int held = GetCellState(item, kind);
          if (held != wanted)
            cells << QStringLiteral("%1 is %2, not %3")
                         .arg(grGrants->headerItem()->text(FColumns[kind]), StateText(held), StateText(wanted));
        }
        if (!cells.isEmpty()) undone << QStringLiteral("\"%1\": %2").arg(row.Name, cells.join(QStringLiteral(", ")));
      }
      // Thrown inside the try block on purpose: the catch below hands it to ApplyFailed like any
      // other failure, although the script itself has run.
      if (!undone.isEmpty())
        throw Exception(L("langGrantNotCarriedOut", "The server did not carry out every change:") +
                        QStringLiteral("\n") + undone.join(QStringLiteral("\n")));
    } else {
      // The single row is saved through its grant and refreshed in place, without a reload of the
      // grid, so rows and focus stay as they are.
      TMetaGrant* grant = nullptr;
      if (RowToGrant(postedRow, grant) && grant->IsModified()) grant->SaveChanges(true);
      // The cells show what the grant now holds (a state the grantee cannot take falls back).
      FillRowCells(postedRow, grant);
    }
  } catch (const std::exception& e) {
    ApplyFailed(ExceptionMessage(e));
  }
  FPostedCount = 0;
}

// Keeps the message, restores the grid and then reports to OnApplyError, or in a message box when
// no handler is set. An empty message gets a general text.
void TfrmCustomGrants::ApplyFailed(const QString& message) {
  FLastError = message.isEmpty() ? L("langGrantApplyFailed", "The grants could not be changed.") : message;
  // The grid shows what the server holds, not what was asked for.
  try {
    Reload();
  } catch (const std::exception& e) {
    // A failing reload is added to the first message instead of replacing it, so the original
    // cause is still shown.
    FLastError += QStringLiteral("\n") + ExceptionMessage(e);
  }
  if (OnApplyError)
    OnApplyError(this, FLastError);
  else
    ShowErrorMessage(FLastError);
}

// ---------------------------------------------------------------------------------------------------
// Actions

void TfrmCustomGrants::DoUpdateActions() {
  TfrmAppBase::DoUpdateActions();
  UpdateActionStates();
}

// Held back during an update and after the grid is gone. OnActionsUpdated is also called when no
// object is set.
void TfrmCustomGrants::UpdateActionStates() {
  if (!grGrants || FUpdateCount > 0) return;
  if (FObject) UpdateGrantActions();
  if (OnActionsUpdated) OnActionsUpdated(this);
}

void TfrmCustomGrants::UpdateGrantActions() {
  const auto enable = [](QAction* action, bool value) {
    // Actions hidden by the grant modes are skipped and keep whatever enabled state they had.
    if (action->isVisible()) action->setEnabled(value);
  };
  QTreeWidgetItem* row = GetFocusedRow();
  const QList<QAction*> stateActions = {acGrant,      acGrantWGO,   acRevoke,      acDeny,
                                        acGrantAll,   acGrantAllWGO, acRevokeAll,  acDenyAll,
                                        acGrantOnAll, acGrantOnAllWGO, acRevokeOnAll, acDenyOnAll};
  // Without a data row in focus there is neither a target for a state nor an object to edit, so
  // all of these go off.
  if (!IsDataRow(row)) {
    for (QAction* action : stateActions) enable(action, false);
    acEditObject->setEnabled(false);
    return;
  }
  const int column = GetFocusedColumn();
  const QString text = column >= 0 ? row->text(column) : QString();
  const bool withOption = SupportsGrantOption();
  TVGObject* rowObject = GetRowObject(row);
  // A row that stands for the frame's own object offers no editing, as that object is the one
  // already being worked on.
  if (rowObject && rowObject != FObject) {
    acEditObject->setText(rowObject->GetActionCaption(akEdit));
    const TImageList& images = GetImagesModule()->ImageList;
    const int image = rowObject->GetImageIndex();
    acEditObject->setIcon(image >= 0 && image < images.size() ? images.value(image) : QIcon());
    acEditObject->setEnabled(true);
  } else {
    acEditObject->setText(L("langEditObject", "Edit Object"));
    acEditObject->setIcon(QIcon());
    acEditObject->setEnabled(false);
  }
  enable(acGrantAllWGO, withOption);
  for (QAction* action : {acGrantAll, acRevokeAll, acDenyAll}) enable(action, true);
  const int kind = GetColumnPrivilege(column);
  TMetaObject* granted = GetGrantedObject();
  TMetaObject::TPrivilegeSet objectPrivileges = 0;
  if (granted) granted->GetObjectPrivileges(objectPrivileges);
  // The granted object itself has to know the privilege; a column in the grid is not enough.
  if (granted && kind >= 0 && text != NotApplicableText() && TMetaGrant::Has(objectPrivileges, kind)) {
    const int state = StateOfText(text);
    // The state the cell already has is not offered: on a granted cell Grant is off while Revoke
    // and Deny are on. The column actions below stay on, because other rows may hold other states.
    enable(acGrant, state != gsGranted);
    enable(acRevoke, state != gsNonGranted);
    enable(acGrantWGO, state != gsGrantedWithOption && withOption);
    enable(acDeny, state != gsDenied);
    for (QAction* action : {acGrantOnAll, acRevokeOnAll, acDenyOnAll}) enable(action, true);
    enable(acGrantOnAllWGO, withOption);
  } else {
    for (QAction* action : {acGrant, acGrantWGO, acRevoke, acDeny, acGrantOnAll, acGrantOnAllWGO, acRevokeOnAll,
                            acDenyOnAll, acGrantAllWGO})
      enable(action, false);
  }
}

void TfrmCustomGrants::GridContextMenu(const QPoint& position) {
  QTreeWidgetItem* item = grGrants->itemAt(position);
  if (!item) return;
  const int column = grGrants->columnAt(position.x());
  // The commands act on the focused cell, so the click has to move the focus before states are
  // updated and the menu is built. Right of the last column columnAt gives -1, which becomes 0.
  if (IsDataRow(item)) FocusCell(item, std::max(0, column));
  UpdateActionStates();
  QMenu menu(this);
  BuildPopupMenu(&menu);
  menu.exec(grGrants->viewport()->mapToGlobal(position));
}

void TfrmCustomGrants::EditRowObject() {
  QTreeWidgetItem* row = GetFocusedRow();
  TMetaObject* object = GetRowGrantee(row);
  // The frame may show either side of a grant. When the row's grantee is the frame's own object,
  // the granted object is the one to open.
  if (object == FObject) object = GetRowGrantedObject(row);
  if (!object || object == FObject) return;
  if (TCommonFormManager* manager = GetFormManager()) manager->EditObject(object, false);
}

// Space steps the focused cell and is consumed even where the cell cannot change, so the tree does
// not act on it. F2 and Return are taken on applicable cells and go on to the tree elsewhere.
bool TfrmCustomGrants::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grGrants && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      CycleCurrentCell();
      return true;
    }
    if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return) && IsApplicableCell(GetFocusedRow(), GetFocusedColumn())) {
      OpenCellEditor(GetFocusedRow(), GetFocusedColumn());
      return true;
    }
  }
  return TfrmAppBase::eventFilter(watched, event);
}

// editItem opens the editor although the grid has no edit triggers, since Qt applies those to user
// input and not to this call.
void TfrmCustomGrants::OpenCellEditor(QTreeWidgetItem* row, int column) {
  if (!IsApplicableCell(row, column)) return;
  grGrants->editItem(row, column);
}

// ---------------------------------------------------------------------------------------------------

void RegisterGrantFrames() {
  // Files the two frames under their class names. The functions given here build a frame when they
  // are called; registering creates none.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmGrants"), [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmGrants>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmActiveGrants"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmActiveGrants>(owner); });
}
