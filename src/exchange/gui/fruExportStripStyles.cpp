/*
 * Edits a collection of strip styles through a list with a tool bar, and supplies the file dialogs
 * and reset buttons that style editors share. An action changes the collection through
 * IStripStyleList, then RefreshList rebuilds the visible items from it, and SelectionChanged
 * updates the buttons and tells the owner. The visible items hold raw pointers into the
 * collection, so a change to the collection has to be followed by RefreshList before an item is
 * used again. Loading and saving are left to handlers the owner sets.
 */
#include "fruExportStripStyles.h"

#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "fruTreeListObject.h"
#include "uException.h"
#include "uExport4Common.h"
#include "vgDialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

// False stands for a cancelled dialog as well as a failed read; the failure shows a message, the
// cancel shows none. The load function reports failure by throwing and returns the names of the
// values it had to default.
bool LoadStyleFileAsked(QWidget* parent, const QString& filter, const QString& extension,
                        const std::function<QStringList(const QString&)>& load) {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Filter = filter;
  request.DefaultExtension = extension;
  request.Parent = parent;
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  try {
    const QStringList defaulted = load(request.FileName);
    // Defaulted values are a warning and not a failure: the file counts as read and the result is
    // still true.
    if (!defaulted.isEmpty())
      ShowMessageDlg(
          QStringLiteral("The file \"%1\" lacks or has unreadable values of %2; their defaults are used.")
              .arg(request.FileName, defaulted.join(QStringLiteral(", "))),
          mtWarning, {mbOK});
    return true;
  } catch (const std::exception& e) {
    ShowMessageDlg(ExceptionMessage(e), mtError, {mbOK});
    return false;
  }
}

// The save function returns nothing, so an exception derived from std::exception is its way to
// report failure; a normal return counts as saved.
bool SaveStyleFileAsked(QWidget* parent, const QString& filter, const QString& extension,
                        const std::function<void(const QString&)>& save) {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Filter = filter;
  request.DefaultExtension = extension;
  request.OverwritePrompt = true;
  request.Parent = parent;
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  try {
    save(request.FileName);
    return true;
  } catch (const std::exception& e) {
    ShowMessageDlg(ExceptionMessage(e), mtError, {mbOK});
    return false;
  }
}

void AddResetButtons(QWidget* parent, QBoxLayout* layout, std::function<void()> resetItem,
                     std::function<void()> resetAll) {
  auto* row = new QHBoxLayout();
  auto* buResetItem = new QPushButton(QStringLiteral("Reset Item"), parent);
  buResetItem->setObjectName(QStringLiteral("buResetItem"));
  auto* buResetAll = new QPushButton(QStringLiteral("Reset All"), parent);
  buResetAll->setObjectName(QStringLiteral("buResetAll"));
  // The stretch comes before the buttons and takes the spare width, which pushes them to the
  // right.
  row->addStretch(1);
  row->addWidget(buResetItem);
  row->addWidget(buResetAll);
  layout->addLayout(row);
  // The parent is the context of both connections, so Qt drops the handlers when the parent is
  // destroyed. What they capture must live at least as long as the parent.
  QObject::connect(buResetItem, &QPushButton::clicked, parent, std::move(resetItem));
  QObject::connect(buResetAll, &QPushButton::clicked, parent, std::move(resetAll));
}

int TOfficeStripStyleList::Count() const {
  return FStyles->GetCount();
}

// The pointer loses its type here, so the caller has to know which style type the list holds. The
// index is passed on without a check of its own.
void* TOfficeStripStyleList::Item(int index) {
  return FStyles->GetStyle(index);
}

// AddStyle selects the last position after this call, so it counts on the new style being at the
// end.
void TOfficeStripStyleList::Append() {
  FStyles->Add();
}

void TOfficeStripStyleList::Delete(int index) {
  FStyles->Delete(index);
}

void TOfficeStripStyleList::Move(int from, int to) {
  FStyles->Move(from, to);
}

TfrmExportStripStyles::TfrmExportStripStyles(QWidget* owner, int itemImageIndex, const TImageList* images,
                                             std::unique_ptr<IStripStyleList> list)
    : TfrmBase(owner), FStyles(std::move(list)), FImageIndex(itemImageIndex) {
  // The check comes first because RefreshList, called at the end of the constructor, already reads
  // the collection.
  VG_ASSERT(FStyles, "TfrmExportStripStyles: the style list must be assigned");
  setObjectName(QStringLiteral("frmExportStripStyles"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbStyles"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  acAdd = bar->addAction(QStringLiteral("Add style"));
  acDelete = bar->addAction(QStringLiteral("Delete style"));
  acUp = bar->addAction(QStringLiteral("Move style up"));
  acDown = bar->addAction(QStringLiteral("Move style down"));
  // The separator is kept in a field so that it can be hidden together with the load and save
  // actions.
  acSeparator = bar->addSeparator();
  acLoad = bar->addAction(QStringLiteral("Load style"));
  acSave = bar->addAction(QStringLiteral("Save style"));
  // Short captions keep the bar within the frame; the hints carry the full names.
  const std::pair<QAction*, const char*> shortNames[] = {{acAdd, "Add"},   {acDelete, "Delete"},
                                                         {acUp, "Up"},     {acDown, "Down"},
                                                         {acLoad, "Load"}, {acSave, "Save"}};
  // A text-only tool button shows the icon text, so the bar gets the short captions while text()
  // keeps the full name that GetAction searches for.
  for (const auto& [action, caption] : shortNames) {
    action->setToolTip(action->text());
    action->setIconText(QString::fromLatin1(caption));
  }
  layout->addWidget(bar);
  FList = new TfrmTreeListObject(this, images);
  layout->addWidget(FList, 1);
  auto* type = new QGroupBox(QStringLiteral(" Strip type "), this);
  auto* typeRow = new QHBoxLayout(type);
  // Radio buttons with the same parent exclude each other in Qt, so checking one of the three
  // clears the others.
  rbNone = new QRadioButton(QStringLiteral("None"), type);
  rbCol = new QRadioButton(QStringLiteral("Col"), type);
  rbRow = new QRadioButton(QStringLiteral("Row"), type);
  rbNone->setObjectName(QStringLiteral("rbNone"));
  rbCol->setObjectName(QStringLiteral("rbCol"));
  rbRow->setObjectName(QStringLiteral("rbRow"));
  for (QRadioButton* b : {rbNone, rbCol, rbRow}) typeRow->addWidget(b);
  rbNone->setChecked(true);
  layout->addWidget(type);

  connect(acAdd, &QAction::triggered, this, [this] { AddStyle(); });
  connect(acDelete, &QAction::triggered, this, [this] { DeleteStyle(); });
  connect(acUp, &QAction::triggered, this, [this] { MoveStyle(-1); });
  connect(acDown, &QAction::triggered, this, [this] { MoveStyle(1); });
  // The handler is looked up at the click and not now, so the owner can set or replace it after
  // construction.
  connect(acLoad, &QAction::triggered, this, [this] {
    if (FOnLoad) FOnLoad();
  });
  connect(acSave, &QAction::triggered, this, [this] {
    if (FOnSave) FOnSave();
  });
  FList->SetOnFocusChange([this] { SelectionChanged(); });
  // This first fill comes after the actions exist, since it ends in UpdateButtons, which enables
  // and disables them.
  RefreshList();
}

TfrmExportStripStyles::~TfrmExportStripStyles() = default;

int TfrmExportStripStyles::GetStripType() const {
  if (rbCol->isChecked()) return 1;
  if (rbRow->isChecked()) return 2;
  return 0;
}

// A value other than 1 or 2 chooses "None": after SetStripType(7), GetStripType returns 0.
void TfrmExportStripStyles::SetStripType(int type) {
  (type == 1 ? rbCol : type == 2 ? rbRow : rbNone)->setChecked(true);
}

// The pointer leads into the collection and may dangle once styles are added, deleted or moved.
// Fetch it again after such a change.
void* TfrmExportStripStyles::SelectedStyle() const {
  return FList->SelectedObject();
}

int TfrmExportStripStyles::SelectedIndex() const {
  return FList->SelectedIndex();
}

void TfrmExportStripStyles::RefreshList() {
  // The items point into the collection, which may have moved: nothing hears of the list until
  // it is whole again.
  FRefreshing = true;
  FList->Clear();
  // The name follows the position and not the style: when the second style moves up, it becomes
  // STYLE_1.
  for (int i = 0; i < FStyles->Count(); ++i)
    FList->AddItem(QStringLiteral("STYLE_%1").arg(i + 1), FStyles->Item(i), FImageIndex);
  FList->SelectFirst();
  FRefreshing = false;
  // The flag must be cleared first, or this call would return early. It gives the owner one notice
  // for the whole rebuild, also when the list is empty, so that it can let go of old pointers.
  SelectionChanged();
}

void TfrmExportStripStyles::SetFileButtonsVisible(bool visible) {
  acLoad->setVisible(visible);
  acSave->setVisible(visible);
  acSeparator->setVisible(visible);
}

void TfrmExportStripStyles::AddStyle() {
  FStyles->Append();
  RefreshList();
  // RefreshList goes back to the first item, so the new style is selected afterwards.
  FList->SelectIndex(FStyles->Count() - 1);
}

void TfrmExportStripStyles::DeleteStyle() {
  const int index = FList->SelectedIndex();
  if (index < 0) return;
  FStyles->Delete(index);
  RefreshList();
}

// Delta is -1 for up and 1 for down. With three styles and index 2, moving down gives target 3,
// which is out of range, and nothing happens. The test of index itself matters too: no selection
// (-1) plus 1 would give the valid target 0.
void TfrmExportStripStyles::MoveStyle(int delta) {
  const int index = FList->SelectedIndex();
  const int target = index + delta;
  if (index < 0 || target < 0 || target >= FStyles->Count()) return;
  FStyles->Move(index, target);
  RefreshList();
  FList->SelectIndex(target);
}

// Matches the full name exactly: "Add style" finds the action, the short caption "Add" gives null.
QAction* TfrmExportStripStyles::GetAction(const QString& text) const {
  for (QAction* action : {acAdd, acDelete, acUp, acDown, acLoad, acSave})
    if (action->text() == text) return action;
  return nullptr;
}

// With three styles and the first selected, delete and down are enabled and up is not. Saving
// depends on the list having items, not on a selection.
void TfrmExportStripStyles::UpdateButtons() {
  const int index = FList->SelectedIndex();
  const int count = FList->ItemCount();
  acDelete->setEnabled(index >= 0);
  acUp->setEnabled(index >= 0 && count > 1 && index > 0);
  acDown->setEnabled(index >= 0 && count > 1 && index < count - 1);
  acSave->setEnabled(count > 0);
}

// Focus changes during a rebuild are ignored because the list is incomplete then. The buttons are
// updated before the owner's handler runs, so the handler finds them current.
void TfrmExportStripStyles::SelectionChanged() {
  if (FRefreshing) return;
  UpdateButtons();
  if (FOnSelectionChange) FOnSelectionChange();
}
