#pragma once
// The task dialog: a message with a window title, a main instruction, a content text, an icon,
// common and custom buttons, an optional verification check box and an optional input line.
//
// A TTaskDialog only describes the question. Execute hands it to the program's prompt service
// (PromptService.h), which shows it as a message box, answers it from a script in tests, or, when
// there is no GUI, answers its default button and writes the message to standard error and the log.
// No code shows a message box of its own: every question goes through here.

#include <QString>
#include <QStringList>

#include <functional>

// Modal results, the classic values every dialog of the program answers with.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

// What Execute answers: the identifier of a common button, or kTaskDialogCustomBase plus the
// position of a custom button. Closing with Escape answers tdrCancel.
constexpr int tdrOk = 1;
constexpr int tdrCancel = 2;
constexpr int tdrRetry = 4;
constexpr int tdrYes = 6;
constexpr int tdrNo = 7;
constexpr int tdrClose = 8;
constexpr int kTaskDialogCustomBase = 100;

enum class TTaskDialogIcon { None, Warning, Error, Information, Shield, Question };

// The common buttons; shown in the order OK, Yes, No, Retry, Cancel, Close after the custom ones.
enum TTaskDialogCommonButton : unsigned {
  tcbOk = 0x01,
  tcbYes = 0x02,
  tcbNo = 0x04,
  tcbRetry = 0x08,
  tcbCancel = 0x10,
  tcbClose = 0x20,
};
using TTaskDialogCommonButtons = unsigned;

// Called with the address of a link the user clicked in the content.
using THyperlinkEvent = std::function<void(const QString& link)>;

class TTaskDialog {
 public:
  TTaskDialog() = default;

  // The window title; an empty one shows the application title.
  const QString& GetTitle() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }
  const QString& GetInstruction() const { return FInstruction; }
  void SetInstruction(const QString& value) { FInstruction = value; }
  const QString& GetContent() const { return FContent; }
  void SetContent(const QString& value) { FContent = value; }
  TTaskDialogIcon GetIcon() const { return FIcon; }
  void SetIcon(TTaskDialogIcon value) { FIcon = value; }

  TTaskDialogCommonButtons GetCommonButtons() const { return FCommonButtons; }
  void SetCommonButtons(TTaskDialogCommonButtons value) { FCommonButtons = value; }
  // Captions of the custom buttons, in order ("&" marks the access key).
  const QStringList& GetCustomButtons() const { return FCustomButtons; }
  void SetCustomButtons(const QStringList& value) { FCustomButtons = value; }
  void AddCustomButton(const QString& caption) { FCustomButtons << caption; }
  // The identifier of the default button; 0 (or one of a button not shown) leaves the choice to
  // the dialog's own rule: the first button shown.
  int GetDefaultButton() const { return FDefaultButton; }
  void SetDefaultButton(int value) { FDefaultButton = value; }

  // A check box below the buttons when the text is not empty.
  const QString& GetVerificationText() const { return FVerificationText; }
  void SetVerificationText(const QString& value) { FVerificationText = value; }
  bool GetVerificationChecked() const { return FVerificationChecked; }
  void SetVerificationChecked(bool value) { FVerificationChecked = value; }

  // Escape and the window's close button answer tdrCancel even without a Cancel button.
  bool GetAllowCancel() const { return FAllowCancel; }
  void SetAllowCancel(bool value) { FAllowCancel = value; }

  // With hyperlinks enabled, <a href="...">text</a> in the content is a link that calls OnHyperlink;
  // the rest of the content stays plain text.
  bool GetEnableHyperlinks() const { return FEnableHyperlinks; }
  void SetEnableHyperlinks(bool value) { FEnableHyperlinks = value; }
  const THyperlinkEvent& GetOnHyperlink() const { return FOnHyperlink; }
  void SetOnHyperlink(THyperlinkEvent value) { FOnHyperlink = std::move(value); }

  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }

  // A single-line edit below the content; InputText is its initial and, after Execute, its final
  // text.
  bool GetInputVisible() const { return FInputVisible; }
  void SetInputVisible(bool value) { FInputVisible = value; }
  const QString& GetInputText() const { return FInputText; }
  void SetInputText(const QString& value) { FInputText = value; }

  // The answer of the last Execute.
  int GetModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }

  // Asks the question through the current prompt service and answers (and keeps) the result.
  int Execute();

  // The identifiers of the buttons shown, in order: the custom buttons, then the common ones. A
  // dialog without any button shows OK.
  QList<int> ButtonIds() const;
  // The caption of a shown button ("&" included); empty for an identifier not shown.
  QString ButtonCaption(int id) const;
  // The default button as the dialog will have it (see DefaultButton).
  int EffectiveDefaultButton() const;
  // The answer Escape gives: tdrCancel when cancelling is allowed or a Cancel button is shown,
  // the only button of a one-button dialog, else 0 (Escape does nothing).
  int EscapeResult() const;
  // The title shown: the title, or the application title when it is empty.
  QString ShownTitle() const;

 private:
  QString FTitle;
  QString FInstruction;
  QString FContent;
  TTaskDialogIcon FIcon = TTaskDialogIcon::None;
  TTaskDialogCommonButtons FCommonButtons = 0;
  QStringList FCustomButtons;
  int FDefaultButton = 0;
  QString FVerificationText;
  bool FVerificationChecked = false;
  bool FAllowCancel = false;
  bool FEnableHyperlinks = false;
  THyperlinkEvent FOnHyperlink;
  int FHelpContext = 0;
  bool FInputVisible = false;
  QString FInputText;
  int FModalResult = 0;
};

// The application title: the display name of the application object.
QString GetApplicationTitle();

// The caption text without access-key marks ("&Yes" gives "Yes", "&&" gives "&").
QString StripAccessKey(const QString& caption);
