#pragma once
// A heading strip for groups of a page: a grey caption at the left, a thin light line across the
// rest, and an optional close button at the right. GUI thread only.

#include "fruDBALocalized.h"

#include <functional>

class QLabel;
class QToolButton;

class TfrmGroupTitle : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmGroupTitle(QWidget* owner = nullptr);

  void SetCaption(const QString& text);
  QString GetCaption() const;
  void SetCloseButtonVisible(bool visible);
  bool IsCloseButtonVisible() const;
  // The close button's click handler.
  void SetOnClose(std::function<void()> handler) { FOnClose = std::move(handler); }
  QToolButton* GetCloseButton() const { return sbtClose; }

 private:
  QLabel* laCaption;
  QWidget* pnlLine;
  QToolButton* sbtClose;
  std::function<void()> FOnClose;
};
