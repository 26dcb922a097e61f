#pragma once
// The tool panel: a bordered panel with a close button, the base of the message panels under the
// script window and the result frame and of the message list. GUI thread only.

#include "fruAppBase.h"

#include <QFrame>

class QToolButton;

class TfrmToolPanel : public TfrmAppBase {
  Q_OBJECT
 public:
  explicit TfrmToolPanel(QWidget* owner = nullptr);
  ~TfrmToolPanel() override;

  // Hides the panel.
  void sbuToolCloseClick();
  QToolButton* GetCloseButton() const { return sbuToolClose; }

 protected:
  // The area right of the close button that the panels fill.
  QFrame* paTool;
  QWidget* paToolClose;
  QToolButton* sbuToolClose;
};
