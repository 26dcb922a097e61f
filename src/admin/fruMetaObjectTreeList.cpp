/*
 * Puts an object tree into the drop-down of an edit and gives it a link that rereads the catalog.
 * The frame stacks the link panel above a TcxMetaObjectTreeList, and the settings made on the
 * frame go straight to that tree, whose callbacks carry a choice or a cancel back to the caller.
 * The free functions build on each other: one makes the frame the edit's pop-up, the next also
 * adds classes and then the root object. SetupSynonymTargetTree instead repoints a frame that
 * already exists.
 */
#include "fruMetaObjectTreeList.h"

#include "DBACoreEngine.h"
#include "VGTreeListPopupEdit.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmMetaObjectTreeList::TfrmMetaObjectTreeList(QWidget* owner, bool showRefreshPanel) : QWidget(owner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The handler only runs on a click, so it may use FTreeList although the tree is created at the
  // end of this constructor.
  pnlAdditional = CreateRefreshPanel(this, [this] { laRefreshClick(); }, &laRefresh);
  pnlAdditional->setVisible(showRefreshPanel);
  pnlTreeList = new QWidget(this);
  auto* treeLayout = new QVBoxLayout(pnlTreeList);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlAdditional);
  layout->addWidget(pnlTreeList, 1);
  CreateTreeList();
}

// Has to run within the constructor: the frame's inline setters use FTreeList without a null
// check.
void TfrmMetaObjectTreeList::CreateTreeList() {
  FTreeList = new TcxMetaObjectTreeList(pnlTreeList);
  pnlTreeList->layout()->addWidget(FTreeList);
  FTreeList->SetAllowFolderSelection(false);
  FTreeList->SetGroupUnionsByParent(true);
  FTreeList->SetHideInvisibleObjects(true);
  FTreeList->SetShowSchemas(false);
  FTreeList->setVisible(true);
}

void TfrmMetaObjectTreeList::AddObjectClasses(const TVGClassList& classes) {
  for (int i = 0; i < classes.GetCount(); ++i) FTreeList->AddObjectClass(classes.GetClass(i));
}

void TfrmMetaObjectTreeList::laRefreshClick() {
  FTreeList->RefreshMetadata();
}

namespace {

// Runs the handler when the watched label is clicked.
class TClickFilter : public QObject {
 public:
  // The parent is the watched label itself, so the filter lives exactly as long as the label and
  // needs no other owner.
  TClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), FOnClick(std::move(onClick)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return QObject::eventFilter(watched, event);
    // An exception must not travel through Qt's event dispatch, so a failed refresh is shown to
    // the user here.
    try {
      FOnClick();
    } catch (const std::exception& error) {
      ShowExceptionMessage(&error);
    }
    // The release counts as handled, so the label does not process it as well.
    return true;
  }

 private:
  std::function<void()> FOnClick;
};

}  // namespace

QWidget* CreateRefreshPanel(QWidget* parent, std::function<void()> onRefresh, QLabel** label) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("pnlAdditional"));
  panel->setFixedHeight(22);
  panel->setAutoFillBackground(true);
  panel->setBackgroundRole(QPalette::Base);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(4, 0, 6, 0);
  // The stretch takes the free width and so pushes the link to the right edge.
  layout->addStretch(1);
  auto* link = new QLabel(
      GetCurrentLocalizer()->LocalizeString(QStringLiteral("langRefresh"), QStringLiteral("Refresh")), panel);
  link->setObjectName(QStringLiteral("laRefresh"));
  MakeLinkLabel(link);
  link->installEventFilter(new TClickFilter(link, std::move(onRefresh)));
  layout->addWidget(link);
  if (label) *label = link;
  return panel;
}

TfrmMetaObjectTreeList* CreateObjectTreePopup(QWidget* owner, TcxImagePopupEdit* edit, std::function<void()> onCancel,
                                              std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen) {
  auto* frame = new TfrmMetaObjectTreeList(owner, true);
  frame->SetOnObjectChosen(std::move(onChosen));
  frame->SetOnCancel(std::move(onCancel));
  edit->SetPopupControl(frame);
  return frame;
}

TfrmMetaObjectTreeList* CreateObjectTreePopupForClasses(
    QWidget* owner, TcxImagePopupEdit* edit, const TVGClassList& classes, TVGObject* rootObject,
    std::function<void()> onCancel, std::function<void(TcxMetaObjectTreeList*, TVGObject*)> onChosen) {
  TfrmMetaObjectTreeList* frame = CreateObjectTreePopup(owner, edit, std::move(onCancel), std::move(onChosen));
  frame->AddObjectClasses(classes);
  frame->SetRootObject(rootObject);
  return frame;
}

void SetupSynonymTargetTree(TMetaObject* synonym, TfrmMetaObjectTreeList* frame) {
  VG_ASSERT(synonym != nullptr, "SetupSynonymTargetTree: no synonym");
  VG_ASSERT(frame != nullptr, "SetupSynonymTargetTree: no tree frame");
  // AddObjectClasses only adds, so the classes of an earlier synonym have to go first when the
  // frame is reused.
  frame->ClearObjectClasses();
  // A synonym whose server names no target kinds offers nothing rather than every kind.
  auto* targets = dynamic_cast<ISynonymTargets*>(synonym);
  TVGClassList classes;
  // Without ISynonymTargets the class list stays empty, the loop in AddObjectClasses adds nothing,
  // and the selection below is cleared with null.
  if (targets) targets->GetSynonymTargetClasses(classes);
  frame->AddObjectClasses(classes);
  frame->SetRootObject(synonym->GetDatabase());
  frame->SetSelectedObject(targets ? targets->GetSynonymTarget() : nullptr);
}
