/*
 * Runs a tab widget whose pages are asked before they close and told when they gain or lose the
 * front. Mouse input arrives through an event filter on the tab bar and becomes closing, dragging
 * or hints; page switches arrive through Qt's currentChanged signal and become Deactivated and
 * Activated calls. A sheet finds its control by walking up its parents, so captions and icons
 * reach a tab only while the sheet sits inside one. A docking sheet looks its TfmChild up on each
 * call instead of storing it. Page pointers kept between events are QPointers, because closing a
 * page deletes it.
 */
#include "cCxTabSheetEx.h"

#include "dmImages.h"
#include "fuChild.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Moves of at most this many pixels are clicks, not drags.
constexpr int kDragThreshold = 5;

}  // namespace

// ---- TcxTabSheetEx ----

TcxTabSheetEx::TcxTabSheetEx(TcxPageControlEx* pageControl) : QWidget(nullptr) {
  if (pageControl) pageControl->addTab(this, QString());
}

TcxTabSheetEx::~TcxTabSheetEx() {
  // Set before the children go, so that a hosted window being destroyed can already see it through
  // IsDestroying.
  FDestroying = true;
  const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Deleted by hand while this is still a sheet; QWidget's own destructor would free the children
  // only after the sheet's members are gone.
  for (qsizetype i = controls.size() - 1; i >= 0; --i) delete controls[i];
}

TcxPageControlEx* TcxTabSheetEx::GetPageControl() const {
  // QTabWidget keeps its pages in an inner stacked widget, so the direct parent is not the control
  // and the walk has to go further up.
  for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
    if (auto* pages = qobject_cast<TcxPageControlEx*>(widget)) return pages;
  return nullptr;
}

void TcxTabSheetEx::SetCaption(const QString& caption) {
  if (TcxPageControlEx* pages = GetPageControl()) pages->setTabText(pages->indexOf(this), caption);
}

QString TcxTabSheetEx::GetCaption() const {
  TcxPageControlEx* pages = GetPageControl();
  return pages ? pages->tabText(pages->indexOf(const_cast<TcxTabSheetEx*>(this))) : QString();
}

void TcxTabSheetEx::SetImageIndex(int index) {
  // Stored even outside a page control, so GetImageIndex still reports it.
  FImageIndex = index;
  TcxPageControlEx* pages = GetPageControl();
  if (!pages) return;
  QIcon icon;
  if (auto* child = dynamic_cast<IChildTabPage*>(findChild<TfmChild*>(QString(), Qt::FindDirectChildrenOnly)))
    if (const TImageList* images = child->GetImageList(); images && index >= 0 && index < images->size())
      icon = images->at(index);
  // An index outside the child's image list, such as the initial -1, leaves the icon null, which
  // clears the tab's picture.
  pages->setTabIcon(pages->indexOf(this), icon);
}

bool TcxTabSheetEx::CanClose() {
  TcxPageControlEx* pages = GetPageControl();
  // The last remaining page refuses, and so does a sheet outside a control.
  return pages && pages->count() > 1;
}

void TcxTabSheetEx::GetHint(QString& text) {
  text = FFullCaption;
}

// ---- TcxTabbedMDITabSheet ----

TcxTabbedMDITabSheet::TcxTabbedMDITabSheet(TcxPageControlEx* pageControl) : TcxTabSheetEx(pageControl) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TcxTabbedMDITabSheet* TcxTabbedMDITabSheet::Dock(TcxPageControlEx* pageControl, TfmChild* child) {
  auto* sheet = new TcxTabbedMDITabSheet(pageControl);
  // Qt::Widget drops the top-level window flags, making the window a plain child. Reparenting also
  // hides it, which is why show() follows.
  child->setParent(sheet, Qt::Widget);
  sheet->layout()->addWidget(child);
  child->show();
  child->UpdateTab(child->windowTitle(), child->GetImageIndex());
  pageControl->setCurrentWidget(sheet);
  return sheet;
}

TfmChild* TcxTabbedMDITabSheet::GetHostedChild() const {
  return findChild<TfmChild*>(QString(), Qt::FindDirectChildrenOnly);
}

void TcxTabbedMDITabSheet::DoClose() {
  if (TfmChild* child = GetHostedChild()) child->CloseWindow(true);
}

void TcxTabbedMDITabSheet::DoActivate() {
  if (TfmChild* child = GetHostedChild()) child->ActivateWindow();
}

void TcxTabbedMDITabSheet::DoDeactivate() {
  if (TfmChild* child = GetHostedChild()) child->UnmergeActionLists();
}

bool TcxTabbedMDITabSheet::CanClose() {
  TfmChild* child = GetHostedChild();
  // The page count is tested first, so the hosted window is not asked about a page that has to
  // stay anyway.
  return TcxTabSheetEx::CanClose() && (!child || child->CanCloseWindow(false));
}

void TcxTabbedMDITabSheet::GetHint(QString& text) {
  // Null both for an empty page and for a child without IChildTabPage; the two then fall back to
  // the caption.
  if (auto* child = dynamic_cast<IChildTabPage*>(GetHostedChild())) {
    child->GetTabHint(text);
    return;
  }
  TcxTabSheetEx::GetHint(text);
}

// ---- TcxPageControlEx ----

TcxPageControlEx::TcxPageControlEx(QWidget* parent) : QTabWidget(parent) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  // The automatic background fill paints with the Window role, so this gives the control the
  // button colour.
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  tabBar()->installEventFilter(this);
  // Without tracking, moves arrive only while a button is held, and hover hints would not appear.
  tabBar()->setMouseTracking(true);
  connect(this, &QTabWidget::currentChanged, this, &TcxPageControlEx::PageChanged);
  connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseTab(widget(index)); });
}

TcxTabSheetEx* TcxPageControlEx::SheetAt(int index) const {
  return qobject_cast<TcxTabSheetEx*>(widget(index));
}

TcxTabSheetEx* TcxPageControlEx::SheetAt(const QPoint& tabBarPoint) const {
  const int index = tabBar()->tabAt(tabBarPoint);
  return index < 0 ? nullptr : SheetAt(index);
}

bool TcxPageControlEx::CanDragTab(TcxTabSheetEx* /*sheet*/) {
  return true;
}

void TcxPageControlEx::CloseTab(QWidget* page) {
  const int index = indexOf(page);
  if (index < 0) return;
  auto* sheet = qobject_cast<TcxTabSheetEx*>(page);
  if (sheet && !sheet->CanClose()) return;
  // The successor is chosen while the indexes still hold. Of pages 0 to 2, closing active page 1
  // picks page 2, and closing active page 2 picks page 1.
  QPointer<QWidget> next;
  if (page != currentWidget())
    next = currentWidget();
  else
    next = widget(index + 1 < count() ? index + 1 : index - 1);
  QPointer<QWidget> closing = page;
  if (sheet) sheet->DoClose();
  // Closing the hosted window may already have taken the page away.
  if (closing) {
    // Forgotten first, so that the page change caused by removeTab does not send Deactivated to a
    // page that has already run DoClose.
    if (FActivePage == closing) FActivePage = nullptr;
    removeTab(indexOf(closing));
    // removeTab only takes the page out of the control and does not free it.
    delete closing.data();
  }
  if (next && indexOf(next) >= 0) setCurrentWidget(next);
}

void TcxPageControlEx::PageChanged(int index) {
  QPointer<QWidget> old = FActivePage;
  FActivePage = widget(index);
  // The signal reports indexes, so a moved tab can bring the same page again; neither page is told
  // then.
  if (old == FActivePage) return;
  if (auto* sheet = qobject_cast<TcxTabSheetEx*>(old.data())) sheet->Deactivated();
  if (auto* sheet = qobject_cast<TcxTabSheetEx*>(FActivePage.data())) sheet->Activated();
}

void TcxPageControlEx::EndDrag() {
  // Looked up by page, because dragging has changed the tab's index since the press. A page freed
  // during the drag reads as null and is skipped.
  if (FDragSource) tabBar()->setTabTextColor(indexOf(FDragSource), FDragSourceColor);
  FDragSource = nullptr;
  FDragTarget = nullptr;
}

bool TcxPageControlEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      FMouseDownPoint = mouse->position().toPoint();
      if (mouse->button() == Qt::MiddleButton && FCloseOnMiddleClick) {
        const int index = tabBar()->tabAt(FMouseDownPoint);
        if (index >= 0) CloseTab(widget(index));
        // Swallowed, so the tab bar does not handle the middle press as well.
        return true;
      }
      if (mouse->button() == Qt::LeftButton) {
        TcxTabSheetEx* sheet = SheetAt(FMouseDownPoint);
        if (sheet && CanDragTab(sheet)) {
          FDragSource = sheet;
          FDragTarget = nullptr;
          FDragSourceColor = tabBar()->tabTextColor(indexOf(sheet));
        }
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint point = mouse->position().toPoint();
      if ((mouse->buttons() & Qt::LeftButton) && FDragSource) {
        // Either axis is enough: 5 pixels from the press is still a click, 6 is a drag.
        if (qAbs(point.x() - FMouseDownPoint.x()) > kDragThreshold ||
            qAbs(point.y() - FMouseDownPoint.y()) > kDragThreshold) {
          TcxTabSheetEx* target = SheetAt(point);
          // With tabs of unequal width, the tab just passed may still lie under the pointer after
          // the move. Remembering it in FDragTarget stops the two from swapping back and forth on
          // each further move.
          if (target && target != FDragSource && target != FDragTarget && CanDragTab(target)) {
            tabBar()->moveTab(indexOf(FDragSource), indexOf(target));
            FDragTarget = target;
          }
          tabBar()->setTabTextColor(indexOf(FDragSource), palette().color(QPalette::Highlight));
        }
        return true;
      }
      TcxTabSheetEx* hover = SheetAt(point);
      // Acts only when the page under the pointer changes, so small moves within one tab do not
      // show the hint again.
      if (hover != FHintSheet) {
        QToolTip::hideText();
        FHintSheet = hover;
        if (hover) {
          QString hint;
          hover->GetHint(hint);
          if (!hint.isEmpty()) QToolTip::showText(mouse->globalPosition().toPoint(), hint, tabBar());
        }
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) EndDrag();
      break;
    case QEvent::ToolTip: {
      // The hint is the page's, not a fixed tab tool tip.
      return true;
    }
    case QEvent::Leave:
      QToolTip::hideText();
      // Forgotten on leaving, so that coming back to the same tab shows its hint again.
      FHintSheet = nullptr;
      break;
    default:
      break;
  }
  return QTabWidget::eventFilter(watched, event);
}
