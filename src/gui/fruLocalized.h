#pragma once
// The frame that translates itself once built, through the program's localizer.

#include "fruBase.h"
#include "uLocalizer.h"

class TfrmLocalized : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmLocalized(QWidget* owner = nullptr);
  ~TfrmLocalized() override;

  // The base steps, then the translation.
  void AfterConstruction() override;
  // The program's localizer (the null localizer while there is none).
  ILocalizerPtr GetLocalizer() const;
};
