/*
 * Turns the program's message calls into task dialogs, each titled with the application title
 * except the input query, whose title the caller gives. Fixed messages go to ShowTaskMessage, and
 * messages with standard buttons run through ShowMessageDlg and ShowMessageDlgPos to
 * TaskMessageDlg. Questions with a verification box or custom buttons fill a TTaskDialog here and
 * execute it. Nothing is kept between calls: box states and remembered answers live in the
 * caller's variables, and the form hook is passed on to TWidgetPromptService.
 */
#include "vgDialogs.h"

#include "PromptService.h"
#include "uException.h"
#include "uLocalizer.h"

void GetApplicationTitle(QString& title) {
  title = GetApplicationTitle();
}

void ShowErrorMessage(const QString& text) {
  ShowTaskMessage(GetApplicationTitle(), QString(), text, TTaskDialogIcon::Error, QString());
}

QString ExceptionMessage(const std::exception& exception) {
  // Exception is tried first because its message is already a QString; the bytes of any other
  // what() are taken to be in the local 8-bit encoding.
  if (const auto* own = dynamic_cast<const Exception*>(&exception)) return own->Message();
  return QString::fromLocal8Bit(exception.what());
}

void ShowExceptionMessage(const std::exception* exception) {
  // The null test has to come first, since the message is read through the dereferenced pointer
  // below.
  if (!exception || dynamic_cast<const EAbort*>(exception)) return;
  ShowErrorMessage(ExceptionMessage(*exception));
}

int ShowMessageDlg(const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                   const THyperlinkEvent& onHyperlink, int helpContext) {
  return ShowMessageDlgPos(text, dialogType, buttons, onHyperlink, -1, -1, helpContext);
}

int ShowMessageDlgPos(const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                      const THyperlinkEvent& onHyperlink, int x, int y, int helpContext) {
  // The help context goes before the position here, the reverse of this function's own parameter
  // order; all are ints, so a swap would compile unnoticed.
  return TaskMessageDlg(GetApplicationTitle(), text, dialogType, buttons, helpContext, x, y, onHyperlink);
}

void ShowMessageWithIcon(const QString& text, TTaskDialogIcon icon) {
  ShowTaskMessage(GetApplicationTitle(), QString(), text, icon, QString());
}

void ShowInstructionMessage(const QString& instruction, const QString& text) {
  ShowTaskMessage(GetApplicationTitle(), instruction, text, TTaskDialogIcon::Information, QString());
}

void ShowInformation(const QString& text, const THyperlinkEvent& onHyperlink) {
  ShowMessageDlg(text, mtInformation, mbOKOnly, onHyperlink, 0);
}

bool ConfirmYesNo(const QString& text, const THyperlinkEvent& onHyperlink) {
  // Any result other than mrYes counts as a refusal, so callers need not tell No from a dialog
  // that ended in another way.
  return ShowMessageDlg(text, mtConfirmation, mbYesNo, onHyperlink, 0) == mrYes;
}

bool ConfirmDlg(const QString& text, TMsgDlgType dialogType, const THyperlinkEvent& onHyperlink) {
  return ShowMessageDlg(text, dialogType, mbYesNo, onHyperlink, 0) == mrYes;
}

int ConfirmYesNoCancel(const QString& text, const THyperlinkEvent& onHyperlink) {
  return ShowMessageDlg(text, mtConfirmation, mbYesNoCancel, onHyperlink, 0);
}

int ShowMessageWithCheck(const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                         const THyperlinkEvent& onHyperlink, bool& checkState, const QString& checkText,
                         TMsgDlgBtn defaultButton) {
  TTaskDialog dialog;
  dialog.SetTitle(GetApplicationTitle());
  SetDialogType(&dialog, dialogType);
  // SetDialogButtons and ExecuteTaskDialog share this object, so it must stay alive until the
  // dialog has been executed.
  TCustomButtonResults results;
  SetDialogButtons(&dialog, buttons, defaultButton, results);
  dialog.SetVerificationText(checkText);
  dialog.SetVerificationChecked(checkState);
  dialog.SetContent(text);
  dialog.SetEnableHyperlinks(true);
  dialog.SetOnHyperlink(onHyperlink);
  const int result = ExecuteTaskDialog(dialog, results);
  // The box is read back only after the dialog has run, and before the local dialog object goes
  // away.
  checkState = dialog.GetVerificationChecked();
  return result;
}

bool ConfirmWithCheck(const QString& text, bool& checkState, const QString& checkText,
                      const THyperlinkEvent& onHyperlink) {
  return ShowMessageWithCheck(text, mtConfirmation, mbYesNo, onHyperlink, checkState, checkText, mbYes) ==
         mrYes;
}

bool ConfirmWithDontShowAgain(const QString& text, bool& askAgain, bool& rememberedAnswer,
                              const THyperlinkEvent& onHyperlink) {
  if (!askAgain) return rememberedAnswer;
  bool dontShowAgain = false;
  const bool confirmed = ConfirmWithCheck(text, dontShowAgain,
                                          LocalizeText(QStringLiteral("langDontShowThisMessageAgain"),
                                                       QStringLiteral("Don't show this message again")),
                                          onHyperlink);
  // Without a tick both of the caller's variables stay as they were, so the answer counts for this
  // one call and the next call asks again.
  if (dontShowAgain) {
    askAgain = false;
    rememberedAnswer = confirmed;
  }
  return confirmed;
}

int ShowCustomButtonsDlg(const QString& instruction, const QString& text, TMsgDlgType dialogType,
                         int defaultButton, const QStringList& captions) {
  TTaskDialog dialog;
  SetDialogType(&dialog, dialogType);
  // The default is an identifier but the answer is a position: to preselect the second caption
  // pass kTaskDialogCustomBase + 1, while pressing that button answers 1.
  SetCustomButtons(&dialog, captions, defaultButton);
  dialog.SetTitle(GetApplicationTitle());
  dialog.SetInstruction(instruction);
  dialog.SetContent(text);
  return ExecuteCustomButtonDialog(dialog);
}

int ShowCustomButtonsDlgWithCheck(const QString& text, TMsgDlgType dialogType, const QStringList& captions,
                                  bool& checkState, const QString& checkText, int defaultButton) {
  TTaskDialog dialog;
  SetDialogType(&dialog, dialogType);
  SetCustomButtons(&dialog, captions, defaultButton);
  dialog.SetTitle(GetApplicationTitle());
  dialog.SetContent(text);
  dialog.SetVerificationText(checkText);
  dialog.SetVerificationChecked(checkState);
  const int result = ExecuteCustomButtonDialog(dialog);
  // The final state is handed back even when the result is negative, so callers should look at the
  // result before they store it.
  checkState = dialog.GetVerificationChecked();
  return result;
}

bool InputQuery(const QString& title, const QString& prompt, QString& value) {
  return TaskInputQuery(title, prompt, value);
}

void SetMessageFormHook(TMessageFormHook handler) {
  TWidgetPromptService::SetFormHook(std::move(handler));
}
