/*
 * Lays out a grid with three buttons beside it over a list that a subclass supplies. A button
 * click triggers its action, the action runs the matching execute method, and that method changes
 * the table or the list and then refreshes the enabled state. The list, controller and
 * presentation exist only after AfterConstruction, so the execute methods must not be called
 * before it. Notifications from the controller lead to the same refresh.
 */
#include "fruGridEditor.h"

#include "fruCoreGridPresentation.h"
#include "frucxGrid.h"
#include "uException.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableView>

TfrmGridEditor::TfrmGridEditor(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  VG_ASSERT(FLocalizer, "TfrmGridEditor: no localizer");
  setObjectName(QStringLiteral("frmGridEditor"));
  const auto text = [this](const char* key, const char* caption) {
    return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(caption));
  };
  aAdd = new QAction(text("langAdd", "Add"), this);
  aRemove = new QAction(text("langRemove", "Remove"), this);
  aRemoveAll = new QAction(text("langRemoveAll", "Remove all"), this);
  connect(aAdd, &QAction::triggered, this, [this] { aAddExecute(); });
  connect(aRemove, &QAction::triggered, this, [this] { aRemoveExecute(); });
  connect(aRemoveAll, &QAction::triggered, this, [this] { aRemoveAllExecute(); });

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  pnlClient = new QWidget(this);
  auto* client = new QVBoxLayout(pnlClient);
  client->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlClient, 1);
  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttons = new QVBoxLayout(pnlButtons);
  buttons->setContentsMargins(4, 0, 0, 0);
  const auto button = [this, buttons](const char* name, QAction* action) {
    auto* pushButton = new QPushButton(action->text(), pnlButtons);
    pushButton->setObjectName(QLatin1String(name));
    connect(pushButton, &QPushButton::clicked, action, &QAction::trigger);
    // Only the enabled state follows the action; the caption is copied once, so a later change of
    // the action's text does not reach the button.
    connect(action, &QAction::changed, pushButton,
            [pushButton, action] { pushButton->setEnabled(action->isEnabled()); });
    buttons->addWidget(pushButton);
    return pushButton;
  };
  buAdd = button("buAdd", aAdd);
  buRemove = button("buRemove", aRemove);
  buRemoveAll = button("buRemoveAll", aRemoveAll);
  buttons->addStretch(1);
  layout->addWidget(pnlButtons);
}

TfrmGridEditor::~TfrmGridEditor() {
  // The controller before the list it shows; the presentation unbinds itself from the controller.
  if (FController)
    FController->GetChangeNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfrmGridEditor::ControllerChanged>(this));
  // The presentation is a child widget, deleted by the base class after this body ends, so it must
  // let go of the controller before that is freed.
  if (FPresentation) FPresentation->SetController(nullptr);
  FController.reset();
  FList.reset();
}

// The create calls are virtual, some of them pure, so they cannot run in the constructor. The
// controller must be stored before CreatePresentation, whose default passes FController on.
void TfrmGridEditor::AfterConstruction() {
  FList = CreateList();
  LoadList();
  FController = CreateController();
  FPresentation = CreatePresentation();
  pnlClient->layout()->addWidget(FPresentation);
  FPresentation->SetReadOnly(false);
  FPresentation->SetAllowInserting(true);
  FPresentation->SetAllowDeleting(true);
  FPresentation->SetImmediateEditor(true);
  FPresentation->DisableSortingAndFiltering();
  FController->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmGridEditor::ControllerChanged>(this));
  TfrmBase::AfterConstruction();
  alFrameUpdate();
}

TfrmCoreGridPresentation* TfrmGridEditor::CreatePresentation() {
  return new TfrmCoreGridPresentation(pnlClient, FController.get(), nullptr, false);
}

void TfrmGridEditor::ControllerChanged(TObject*) {
  alFrameUpdate();
}

// A missing controller or list counts as nothing to remove.
void TfrmGridEditor::alFrameUpdate() {
  const bool hasCurrent = FController && FController->GetCurrentObject() != nullptr;
  aRemove->setEnabled(hasCurrent);
  aRemoveAll->setEnabled(FList && FList->GetCount() > 0);
}

void TfrmGridEditor::aAddExecute() {
  TfrmcxGrid* grid = FPresentation->GetGrid();
  TDataSet* table = FController->GetTable();
  // The row gets its object when it is posted.
  table->Append();
  grid->GetModel()->Update();
  grid->GetView()->setFocus();
  // RecNo counts from 1 and grid rows from 0, so record 5 is row 4.
  const int row = table->RecNo() - 1;
  int column = 0;
  // The editor needs a visible column: with columns 0 and 1 hidden, editing starts in column 2.
  while (column < grid->GetView()->model()->columnCount() && grid->GetView()->isColumnHidden(column))
    ++column;
  grid->FocusCell(row, column);
  grid->GetView()->edit(grid->GetView()->model()->index(row, column));
  alFrameUpdate();
}

void TfrmGridEditor::aRemoveExecute() {
  // The action is disabled without a current object, but this method is public and may be called
  // directly, so it checks again.
  TCoreObject* object = FController->GetCurrentObject();
  if (!object) return;
  FList->Remove(object);
  alFrameUpdate();
}

void TfrmGridEditor::aRemoveAllExecute() {
  FList->Clear();
  alFrameUpdate();
}
