#pragma once
// Framed panels: a panel whose inner panel shows a one-pixel frame in the button-shadow colour,
// and its variant that shows a centred, word-wrapped grey text (the "nothing to show here" note of
// lists and previews).
//
// Drags over the inner parts reach the outer panel's drag handlers, so a caller that accepts drops
// on the panel gets them wherever the mouse is over it.

#include "uColors.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>

#include <functional>

class QDropEvent;
class QLabel;

// A drag over the control: set accept to take the drop. The source is the widget the drag started
// from (null for drags from other programs); the point is in the sender's coordinates.
using TPanelDragOverEvent = std::function<void(QObject* sender, QObject* source, const QPoint& point,
                                               QDropEvent* event, bool& accept)>;
// A drop on the control.
using TPanelDragDropEvent =
    std::function<void(QObject* sender, QObject* source, const QPoint& point, QDropEvent* event)>;

// A panel that paints itself in its colour (a system colour follows the palette). It paints
// rather than fills its background, so the visual scheme, which makes panels see-through, keeps
// its colour.
class TFilledPanel : public QFrame {
  Q_OBJECT
 public:
  TFilledPanel(QWidget* parent, TColor colour);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor FColor;
};

class TVGPanel : public TFilledPanel {
  Q_OBJECT
 public:
  explicit TVGPanel(QWidget* parent = nullptr);
  ~TVGPanel() override;

  // The client-aligned panel inside the frame (window-coloured); content goes there.
  TFilledPanel* GetInnerPanel() const { return FInnerPanel; }

  // Drag handlers of the panel; its inner parts hand their drags to them.
  void SetOnDragOver(TPanelDragOverEvent handler);
  void SetOnDragDrop(TPanelDragDropEvent handler);
  const TPanelDragOverEvent& GetOnDragOver() const { return FOnDragOver; }
  const TPanelDragDropEvent& GetOnDragDrop() const { return FOnDragDrop; }

 protected:
  // Makes the control hand its drags to the panel's handlers.
  void ForwardDrags(QWidget* control);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateAcceptDrops();

  TFilledPanel* FInnerPanel;
  QList<QPointer<QWidget>> FForwarders;
  TPanelDragOverEvent FOnDragOver;
  TPanelDragDropEvent FOnDragDrop;
};

class TInfoPanel : public TVGPanel {
  Q_OBJECT
 public:
  explicit TInfoPanel(QWidget* parent = nullptr);
  TInfoPanel(QWidget* parent, const QString& text);

  QString GetText() const;
  void SetText(const QString& text);
  QLabel* GetLabel() const { return FLabel; }

 private:
  QLabel* FLabel;
};

// A new info panel with the text in the parent, filling it, without a name.
TInfoPanel* CreateInfoPanel(QWidget* parent, const QString& text);
