#pragma once
// The base of the administration frames.

#include "fruLocalized.h"

class TfrmDBALocalized : public TfrmLocalized {
  Q_OBJECT
 public:
  explicit TfrmDBALocalized(QWidget* owner = nullptr);
  ~TfrmDBALocalized() override;
};
