#pragma once
// The form that translates itself: once built, the program's localizer translates it and every
// frame inside it (when a language is active).

#include "fuBase.h"

class TfmLocalized : public TfmBase {
  Q_OBJECT
 public:
  explicit TfmLocalized(QWidget* owner = nullptr);
  ~TfmLocalized() override;

  // The base steps, then the translation.
  void AfterConstruction() override;

  // Answers a language change the localizer asks about: allowed only when the form says so
  // (FAllowLanguageChange, False unless a descendant sets it).
  void LocalizerLanguageChanging(QObject* sender, int languageIndex, bool& allowChange);
  // The section of the language file that holds the form's texts: its class name without the
  // leading "T" (a name without one whole).
  virtual void GetLanguageSection(QString& section);

 protected:
  bool FAllowLanguageChange = false;
};
