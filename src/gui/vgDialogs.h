#pragma once
// The message routines the program calls: errors, information, confirmations (with or without a
// "Don't show this message again" box), questions with buttons of its own and input queries. Every
// one titles its dialog with the application title unless the dialog type gives a title, and asks
// through the prompt service (PromptService.h).

#include "TaskDialogUtils.h"

#include <exception>
#include <functional>

class QWidget;

void GetApplicationTitle(QString& title);

// An error message titled with the application title.
void ShowErrorMessage(const QString& text);
// ShowErrorMessage with the exception's message; nothing for no exception and for EAbort, the
// silent exception that ends an action without a message.
void ShowExceptionMessage(const std::exception* exception);
// The message of an exception: Exception's own message, what() of any other.
QString ExceptionMessage(const std::exception& exception);

// A message of the type with the buttons; answers the modal result.
int ShowMessageDlg(const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                   const THyperlinkEvent& onHyperlink = {}, int helpContext = 0);
// The same; the position has no effect.
int ShowMessageDlgPos(const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                      const THyperlinkEvent& onHyperlink, int x, int y, int helpContext = 0);
void ShowMessageWithIcon(const QString& text, TTaskDialogIcon icon);
void ShowInstructionMessage(const QString& instruction, const QString& text);
void ShowInformation(const QString& text, const THyperlinkEvent& onHyperlink = {});
// Yes/No confirmation; True for Yes.
bool ConfirmYesNo(const QString& text, const THyperlinkEvent& onHyperlink = {});
bool ConfirmDlg(const QString& text, TMsgDlgType dialogType, const THyperlinkEvent& onHyperlink = {});
// Yes/No/Cancel; answers the modal result.
int ConfirmYesNoCancel(const QString& text, const THyperlinkEvent& onHyperlink = {});

// A message with a verification box (checkText) that starts as checkState and hands its final
// state back, whatever the answer; Escape does not close it. Answers the modal result.
int ShowMessageWithCheck(const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                         const THyperlinkEvent& onHyperlink, bool& checkState, const QString& checkText,
                         TMsgDlgBtn defaultButton);
// Yes/No confirmation with a verification box; True for Yes.
bool ConfirmWithCheck(const QString& text, bool& checkState, const QString& checkText,
                      const THyperlinkEvent& onHyperlink = {});

// A confirmation that the user can turn off: while askAgain is True, a Yes/No confirmation with the
// box "Don't show this message again" (unticked); a ticked box clears askAgain and keeps the answer
// given (Yes or No) in rememberedAnswer. While askAgain is False nothing is asked and the answer is
// rememberedAnswer, so a "No" the user asked to remember stays a "No". Callers store both values.
bool ConfirmWithDontShowAgain(const QString& text, bool& askAgain, bool& rememberedAnswer,
                              const THyperlinkEvent& onHyperlink = {});

// A question with buttons of its own (captions in order); defaultButton is a task-dialog
// identifier (kTaskDialogCustomBase + position). Answers the position of the pressed button,
// negative when the dialog was closed otherwise.
int ShowCustomButtonsDlg(const QString& instruction, const QString& text, TMsgDlgType dialogType,
                         int defaultButton, const QStringList& captions);
int ShowCustomButtonsDlgWithCheck(const QString& text, TMsgDlgType dialogType, const QStringList& captions,
                                  bool& checkState, const QString& checkText, int defaultButton);

// A single-line input; value in and out (also when cancelled). True for OK.
bool InputQuery(const QString& title, const QString& prompt, QString& value);

// Called with every message window before it is shown.
using TMessageFormHook = std::function<void(QWidget* form)>;
void SetMessageFormHook(TMessageFormHook handler);
