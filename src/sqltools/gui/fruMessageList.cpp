/*
 * Puts the output message list into a tool panel, passes its events on and adds the copy, save and
 * clear actions. Events of the inner list are sent again with this frame as the sender. The
 * actions work on the inner list, which holds the texts, and DoUpdateActions derives their enabled
 * states from it. The context menu offers the same action objects.
 */
#include "fruMessageList.h"

#include "PromptService.h"
#include "dmImages.h"
#include "uActionList.h"
#include "uLocalizer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QTreeWidget>

namespace {
QAction* MakeListAction(TActionList* list, const char* name, const QString& caption, const char* icon) {
  QAction* action = AddListAction(list, caption);
  action->setObjectName(QLatin1String(name));
  action->setIcon(LoadThemeIcon(QLatin1String(icon), QSize(16, 16)));
  return action;
}
}  // namespace

TfrmMessageList::TfrmMessageList(QWidget* owner) : TfrmToolPanel(owner) {
  setObjectName(QStringLiteral("frmMessageList"));
  frmOutputMessages = new TfrmOutputMessages(paTool);
  // The inner list keeps a plain pointer to the images, so this frame owns them. A list passed to
  // SetImages later must also stay alive while it is in use.
  ilMessages = CreateMessageImages();
  // Set before any message is added, because each row stores its image index on being added.
  frmOutputMessages->SetImageIndexes(kErrorMessageImage, kInformationMessageImage, kInformationMessageImage);
  frmOutputMessages->SetImages(ilMessages.get());
  // The cast is unchecked and relies on the tool panel's layout being a QHBoxLayout; the stretch
  // of 1 lets the list take the spare width.
  static_cast<QHBoxLayout*>(paTool->layout())->addWidget(frmOutputMessages, 1);
  // The three forwarders test the outer callback when the event arrives, so owners may set it
  // later or leave it empty.
  frmOutputMessages->OnClick = [this](QObject*, int data) {
    if (OnClick) OnClick(this, data);
  };
  frmOutputMessages->OnDblClick = [this](QObject*, int data) {
    if (OnDblClick) OnDblClick(this, data);
  };
  frmOutputMessages->OnSelectionChanged = [this](QObject*, int data) {
    if (OnSelectionChanged) OnSelectionChanged(this, data);
  };
  // The tree shows this frame's menu.
  frmOutputMessages->GetTree()->setContextMenuPolicy(Qt::NoContextMenu);

  aCopyLineToClipboard = MakeListAction(alFrame, "aCopyLineToClipboard", QStringLiteral("Copy"), "edit-copy");
  aCopyAllToClipboard =
      MakeListAction(alFrame, "aCopyAllToClipboard", QStringLiteral("Copy all"), "edit-copy");
  aSaveAll = MakeListAction(alFrame, "aSaveAll", QStringLiteral("Save all to file..."), "document-save");
  aClear = MakeListAction(alFrame, "aClear", QStringLiteral("Clear"), "edit-clear");
  connect(aCopyLineToClipboard, &QAction::triggered, this,
          [this] { frmOutputMessages->CopyFocusedToClipboard(); });
  connect(aCopyAllToClipboard, &QAction::triggered, this,
          [this] { frmOutputMessages->CopyAllToClipboard(); });
  connect(aSaveAll, &QAction::triggered, this, [this] { aSaveAllExecute(); });
  connect(aClear, &QAction::triggered, this, [this] { frmOutputMessages->Clear(); });
}

TfrmMessageList::~TfrmMessageList() = default;

// Copying a line needs a focused row; the other three need at least one message, focused or not.
void TfrmMessageList::DoUpdateActions() {
  const bool any = frmOutputMessages->HasMessages();
  aCopyLineToClipboard->setEnabled(frmOutputMessages->HasFocused());
  aCopyAllToClipboard->setEnabled(any);
  aSaveAll->setEnabled(any);
  aClear->setEnabled(any);
}

void TfrmMessageList::aSaveAllExecute() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Filter = LocalizeText(QStringLiteral("langTextFiles"), QStringLiteral("Text files")) +
                   QStringLiteral(" (*.txt)|*.txt");
  request.DefaultExtension = QStringLiteral("txt");
  request.InitialFolder = QDir::currentPath();
  request.OverwritePrompt = true;
  request.Parent = this;
  // A cancelled dialog writes nothing; otherwise the chosen name is read back from the request.
  if (GetPromptService()->ExecuteFileDialog(request)) frmOutputMessages->SaveAllToFile(request.FileName);
}

// Right clicks on the tree arrive here too, since its NoContextMenu policy leaves the event to the
// parent widgets.
void TfrmMessageList::contextMenuEvent(QContextMenuEvent* event) {
  // Brings the enabled states up to date with the list just before the menu shows them.
  UpdateActions();
  QMenu menu(this);
  menu.addAction(aCopyLineToClipboard);
  menu.addAction(aCopyAllToClipboard);
  menu.addAction(aSaveAll);
  menu.addAction(aClear);
  // Blocks until the menu closes. The chosen action runs through its triggered connection, so the
  // result is not needed; the menu does not own the actions, and they outlive it.
  menu.exec(event->globalPos());
  event->accept();
}
