#pragma once
// The base of the program's frames.

#include "fruLocalized.h"

class TfrmAppBase : public TfrmLocalized {
  Q_OBJECT
 public:
  explicit TfrmAppBase(QWidget* owner = nullptr);
  ~TfrmAppBase() override;
};
