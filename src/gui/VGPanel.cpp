/*
 * Panels that fill themselves with one colour, nested so that the outer one shows as a border,
 * with the drags of the inner controls gathered in the outer panel. ForwardDrags lists a control
 * in FForwarders and makes the panel its event filter; eventFilter then turns the control's drag
 * events into calls of FOnDragOver and FOnDragDrop. Setting a handler or adding a control ends in
 * UpdateAcceptDrops, which keeps the accept-drops flags in step with the handlers.
 */
#include "VGPanel.h"

#include "GUIStandards.h"
#include "uVCLUtils.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QVBoxLayout* FillingLayout(QWidget* control, int margin) {
  auto* layout = new QVBoxLayout(control);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

TFilledPanel::TFilledPanel(QWidget* parent, TColor colour) : QFrame(parent), FColor(colour) {
  setFrameShape(QFrame::NoFrame);
}

void TFilledPanel::SetColor(TColor colour) {
  if (colour == FColor) return;
  FColor = colour;
  update();
}

void TFilledPanel::paintEvent(QPaintEvent* event) {
  // The unnamed painter ends with this statement, before QFrame paints on the same widget with its
  // own; a frame is thus drawn over the fill.
  QPainter(this).fillRect(rect(), ToQColor(FColor));
  QFrame::paintEvent(event);
}

TVGPanel::TVGPanel(QWidget* parent)
    : TFilledPanel(parent, clBtnShadow), FInnerPanel(new TFilledPanel(this, clWindow)) {
  // The outer panel shows only as the one-pixel border around the inner one.
  FillingLayout(this, 1)->addWidget(FInnerPanel);
  ForwardDrags(FInnerPanel);
}

TVGPanel::~TVGPanel() = default;

void TVGPanel::SetOnDragOver(TPanelDragOverEvent handler) {
  FOnDragOver = std::move(handler);
  UpdateAcceptDrops();
}

void TVGPanel::SetOnDragDrop(TPanelDragDropEvent handler) {
  FOnDragDrop = std::move(handler);
  UpdateAcceptDrops();
}

// Sets the flags again at the end, so a control added after the handlers takes drags at once. The
// list holds QPointers because a control may be deleted before the panel.
void TVGPanel::ForwardDrags(QWidget* control) {
  FForwarders << control;
  control->installEventFilter(this);
  UpdateAcceptDrops();
}

void TVGPanel::UpdateAcceptDrops() {
  // Only a panel with handlers takes drags; otherwise they go on to the widgets below it.
  const bool accepts = FOnDragOver || FOnDragDrop;
  setAcceptDrops(accepts);
  for (const QPointer<QWidget>& control : std::as_const(FForwarders))
    if (control) control->setAcceptDrops(accepts);
}

bool TVGPanel::eventFilter(QObject* watched, QEvent* event) {
  const auto forwards = [watched](const QPointer<QWidget>& control) { return control == watched; };
  if (std::none_of(FForwarders.cbegin(), FForwarders.cend(), forwards))
    return TFilledPanel::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. Without a
      // drag-over handler accept stays false and the drag is refused.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      bool accept = false;
      if (FOnDragOver) FOnDragOver(watched, drag->source(), drag->position().toPoint(), drag, accept);
      if (accept)
        drag->acceptProposedAction();
      else
        drag->ignore();
      // Accepted or not, the event stops here and the control's own drag handling does not run.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (FOnDragDrop) {
        FOnDragDrop(watched, drop->source(), drop->position().toPoint(), drop);
        drop->acceptProposedAction();
      }
      return true;
    }
    default:
      return TFilledPanel::eventFilter(watched, event);
  }
}

TInfoPanel::TInfoPanel(QWidget* parent) : TInfoPanel(parent, QString()) {}

// The base constructor has already made the inner panel, so the label can be created as its child.
TInfoPanel::TInfoPanel(QWidget* parent, const QString& text)
    : TVGPanel(parent), FLabel(new QLabel(text, GetInnerPanel())) {
  FLabel->setAlignment(Qt::AlignCenter);
  FLabel->setWordWrap(true);
  QPalette palette = FLabel->palette();
  palette.setColor(QPalette::WindowText, ToQColor(clBtnShadow));
  FLabel->setPalette(palette);
  FillingLayout(GetInnerPanel(), 0)->addWidget(FLabel);
  ForwardDrags(FLabel);
}

QString TInfoPanel::GetText() const {
  return FLabel->text();
}

void TInfoPanel::SetText(const QString& text) {
  FLabel->setText(text);
}

TInfoPanel* CreateInfoPanel(QWidget* parent, const QString& text) {
  auto* panel = new TInfoPanel(parent, text);
  EmbedControl(panel, parent, alClient);
  return panel;
}
