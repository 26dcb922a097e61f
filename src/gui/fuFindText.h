#pragma once
// The find and replace dialogs of the text editors. Both edit the shared search parameters
// (TSearchInfo): they show them when opened and write them back only when closed with OK (find)
// or anything but Cancel (replace: OK or "Replace &All"). They are made for one use and freed
// after closing; ShowFindDialog and ShowReplaceDialog do all of it. GUI thread only.
//
//   if (ShowFindDialog(form, localizer, editor->GetSelText(), searchInfo))
//     editor->FindNext(searchInfo);

#include "fuCoreOkDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TSearchInfo;

// A radio group of two choices, the first meaning 0 and the second 1.
struct TTwoWayChoice {
  QGroupBox* Group = nullptr;
  QRadioButton* First = nullptr;
  QRadioButton* Second = nullptr;
  int Value() const;
  void SetValue(int value);
};

// What the find and replace dialogs share: the search parameters, the initial text, the find
// combo, the option boxes and the direction, scope and origin groups.
class TfmCustomSearchText : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  // The search parameters are required.
  TfmCustomSearchText(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                      TSearchInfo* searchInfo);
  ~TfmCustomSearchText() override;

  QWidget* GetDefaultFocusControl() override;

  QComboBox* FindCombo() const { return cbFind; }
  QCheckBox* CaseSensitiveBox() const { return cbCaseSensitive; }
  QCheckBox* WholeWordsBox() const { return cbWholeWords; }
  QCheckBox* RegularExpressionsBox() const { return cbRegularExpressions; }
  const TTwoWayChoice& Direction() const { return FDirection; }
  const TTwoWayChoice& Scope() const { return FScope; }
  const TTwoWayChoice& Origin() const { return FOrigin; }

 protected:
  // Builds the shared controls (captions with or without access keys) into the layout parts the
  // subclass made.
  void BuildOptions(QWidget* optionsParent, bool accessKeys);
  // The text, the option bits and the radio groups into the controls.
  void ShowSearchInfo(const QString& findText);
  // The option bits of the boxes (the others kept) and the radio groups back into the parameters.
  void StoreOptions();

  TSearchInfo* FSearchInfo;
  QString FInitialText;
  QComboBox* cbFind;
  QCheckBox* cbCaseSensitive;
  QCheckBox* cbWholeWords;
  QCheckBox* cbRegularExpressions;
  QGroupBox* gbOptions;
  TTwoWayChoice FDirection;
  TTwoWayChoice FScope;
  TTwoWayChoice FOrigin;

 private:
  void UpdateWholeWords();
};

class TfmFindText : public TfmCustomSearchText {
  Q_OBJECT
 public:
  TfmFindText(QWidget* owner, ILocalizerPtr localizer, const QString& initialText, TSearchInfo* searchInfo);
  ~TfmFindText() override;
  // Writes the dialog's choices into the search parameters (after OK).
  void StoreSearchInfo();

 protected:
  void DoShow() override;
};

class TfmReplaceText : public TfmCustomSearchText {
  Q_OBJECT
 public:
  TfmReplaceText(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                 TSearchInfo* searchInfo);
  ~TfmReplaceText() override;
  // Writes the dialog's choices into the search parameters for the modal result it closed with.
  void StoreSearchInfo(int modalResult);

  QComboBox* ReplaceCombo() const { return cbReplace; }
  QCheckBox* PromptOnReplaceBox() const { return cbPromptOnReplace; }
  QPushButton* ReplaceAllButton() const { return buReplaceAll; }

 protected:
  void DoShow() override;

 private:
  QComboBox* cbReplace;
  QCheckBox* cbPromptOnReplace;
  QPushButton* buReplaceAll;
};

// Runs the find dialog; True when closed with OK (the parameters then hold its choices).
bool ShowFindDialog(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                    TSearchInfo* searchInfo);
// Runs the replace dialog; True unless it was cancelled.
bool ShowReplaceDialog(QWidget* owner, ILocalizerPtr localizer, const QString& initialText,
                       TSearchInfo* searchInfo);
