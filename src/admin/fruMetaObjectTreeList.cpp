#include "fruMetaObjectTreeList.h"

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
  pnlAdditional = new QWidget(this);
  pnlAdditional->setObjectName(QStringLiteral("pnlAdditional"));
  pnlAdditional->setFixedHeight(22);
  pnlAdditional->setAutoFillBackground(true);
  pnlAdditional->setBackgroundRole(QPalette::Window);
  auto* panelLayout = new QHBoxLayout(pnlAdditional);
  panelLayout->setContentsMargins(4, 0, 6, 0);
  panelLayout->addStretch(1);
  laRefresh = new QLabel(
      GetCurrentLocalizer()->LocalizeString(QStringLiteral("langRefresh"), QStringLiteral("Refresh")), pnlAdditional);
  laRefresh->setObjectName(QStringLiteral("laRefresh"));
  MakeLinkLabel(laRefresh);
  laRefresh->installEventFilter(this);
  panelLayout->addWidget(laRefresh);
  pnlAdditional->setVisible(showRefreshPanel);
  pnlTreeList = new QWidget(this);
  auto* treeLayout = new QVBoxLayout(pnlTreeList);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlAdditional);
  layout->addWidget(pnlTreeList, 1);
  CreateTreeList();
}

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

bool TfrmMetaObjectTreeList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == laRefresh && event->type() == QEvent::MouseButtonRelease) {
    try {
      laRefreshClick();
    } catch (const std::exception& error) {
      ShowExceptionMessage(&error);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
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
