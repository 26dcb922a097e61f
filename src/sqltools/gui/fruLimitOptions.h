#pragma once
// The paging bar of a data view: first, previous, next and last page, the page size and "fetch
// all". Each control calls the callback the navigator frame sets for it. GUI thread only.

#include "fruDBALocalized.h"

#include <functional>

class QSpinBox;
class QToolButton;
class QWidget;

class TfrmLimitOptions : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmLimitOptions(QWidget* owner = nullptr);
  ~TfrmLimitOptions() override;

  std::function<void()> OnFirst;
  std::function<void()> OnPrior;
  std::function<void()> OnNext;
  std::function<void()> OnLast;
  std::function<void()> OnFetchAll;
  std::function<void(int value)> OnLimitChanged;

  QWidget* paLimit;
  QToolButton* buFirst;
  QToolButton* buPrev;
  QToolButton* buNext;
  QToolButton* buLast;
  QSpinBox* edLimit;
  QToolButton* buFetchAll;
};
