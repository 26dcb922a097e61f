/*
 * Turns message-box style requests (a dialog type and a set of buttons) into task dialogs and
 * turns their answers back into modal results. SetDialogButtons fills a result table in the order
 * of the custom captions, and ExecuteTaskDialog reads it by position, so both calls need the same
 * dialog and table, with the custom buttons unchanged in between. The other helpers run simple
 * messages, custom choices and input lines, and one shared handler opens help.
 */
#include "TaskDialogUtils.h"

#include "uException.h"

namespace {

// The handler is created on first use, so it can be set even while other static objects are being
// initialized.
THelpContextHandler& HelpContextHandler() {
  static THelpContextHandler handler;
  return handler;
}

// Buttons without a common counterpart. Ignore has to stay the first entry, because
// SetDialogButtons looks up its caption by index 0. A Result of mrNone makes ExecuteTaskDialog ask
// for help.
struct TCustomButtonInfo {
  TMsgDlgBtn Button;
  const char* Caption;
  int Result;
};

// In the order they are appended.
constexpr TCustomButtonInfo kCustomButtons[] = {
    {mbIgnore, "&Ignore", mrIgnore},         {mbAll, "&All", mrAll},    {mbNoToAll, "N&o to All", mrNoToAll},
    {mbYesToAll, "Yes to &All", mrYesToAll}, {mbHelp, "&Help", mrNone},
};

}  // namespace

void SetDialogType(TTaskDialog* dialog, TMsgDlgType dialogType) {
  VG_ASSERT(dialog, "SetDialogType: no dialog");
  switch (dialogType) {
    case mtWarning:
      dialog->SetIcon(TTaskDialogIcon::Warning);
      dialog->SetTitle(QStringLiteral("Warning"));
      break;
    case mtError:
      dialog->SetIcon(TTaskDialogIcon::Error);
      dialog->SetTitle(QStringLiteral("Error"));
      break;
    case mtInformation:
      dialog->SetIcon(TTaskDialogIcon::Information);
      dialog->SetTitle(QStringLiteral("Information"));
      break;
    case mtConfirmation:
      dialog->SetIcon(TTaskDialogIcon::Question);
      dialog->SetTitle(QStringLiteral("Confirm"));
      break;
    // Keeps the icon and title the dialog already has.
    case mtCustom:
      break;
  }
}

void SetDialogButtons(TTaskDialog* dialog, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                      TCustomButtonResults& results) {
  VG_ASSERT(dialog, "SetDialogButtons: no dialog");
  TTaskDialogCommonButtons common = 0;
  if (buttons.Contains(mbYes)) common |= tcbYes;
  if (buttons.Contains(mbNo)) common |= tcbNo;
  if (buttons.Contains(mbOK)) common |= tcbOk;
  if (buttons.Contains(mbCancel)) common |= tcbCancel;
  // Abort is shown as Close; ExecuteTaskDialog turns tdrClose back into mrAbort.
  if (buttons.Contains(mbAbort)) common |= tcbClose;
  if (buttons.Contains(mbRetry)) common |= tcbRetry;
  dialog->SetCommonButtons(common);

  results.fill(mrNone);
  QStringList captions;
  for (const TCustomButtonInfo& info : kCustomButtons) {
    if (!buttons.Contains(info.Button)) continue;
    VG_ASSERT(captions.size() < static_cast<qsizetype>(results.size()),
              "SetDialogButtons: more custom buttons than the result table holds");
    // The caption count before the append is the button's position: for All and Help, results[0]
    // is mrAll (id 100) and results[1] is mrNone (id 101).
    results[captions.size()] = info.Result;
    captions << QString::fromLatin1(info.Caption);
  }
  dialog->SetCustomButtons(captions);

  switch (defaultButton) {
    case mbYes:
      dialog->SetDefaultButton(tdrYes);
      break;
    case mbNo:
      dialog->SetDefaultButton(tdrNo);
      break;
    case mbOK:
      dialog->SetDefaultButton(tdrOk);
      break;
    case mbCancel:
      dialog->SetDefaultButton(tdrCancel);
      break;
    case mbAbort:
      dialog->SetDefaultButton(tdrClose);
      break;
    case mbRetry:
      dialog->SetDefaultButton(tdrRetry);
      break;
    case mbIgnore: {
      const qsizetype position = captions.indexOf(QString::fromLatin1(kCustomButtons[0].Caption));
      // When Ignore is not among the buttons, the dialog keeps its earlier default.
      if (position >= 0) dialog->SetDefaultButton(kTaskDialogCustomBase + static_cast<int>(position));
      break;
    }
    default:
      break;
  }
}

// The default is a button identifier, not a position: kTaskDialogCustomBase + 1 selects the second
// caption.
void SetCustomButtons(TTaskDialog* dialog, const QStringList& captions, int defaultButton) {
  VG_ASSERT(dialog, "SetCustomButtons: no dialog");
  dialog->SetCommonButtons(0);
  dialog->SetCustomButtons(captions);
  dialog->SetDefaultButton(defaultButton);
}

int ExecuteTaskDialog(TTaskDialog& dialog, const TCustomButtonResults& results) {
  const int result = dialog.Execute();
  switch (result) {
    case tdrOk:
    case tdrCancel:
    case mrAbort:
    case tdrRetry:
    case tdrYes:
    case tdrNo:
      return result;
    // tdrClose has the value of mrAll (8), so it must be translated here or callers would take
    // Close for All.
    case tdrClose:
      return mrAbort;
    default:
      break;
  }
  const int position = result - kTaskDialogCustomBase;
  // Rejects answers that are neither a known common button nor a position in the table, before the
  // table is indexed.
  if (position < 0 || position >= static_cast<int>(results.size())) return mrNone;
  // Help is requested only after the dialog has answered, and the caller still gets mrNone; a
  // context of 0 asks for nothing.
  if (results[position] == mrNone && dialog.GetHelpContext() > 0) ShowHelpContext(dialog.GetHelpContext());
  return results[position];
}

// Gives the zero-based position of the chosen button. Other answers come out negative: tdrCancel
// gives 2 - 100 = -98.
int ExecuteCustomButtonDialog(TTaskDialog& dialog) {
  return dialog.Execute() - kTaskDialogCustomBase;
}

// No buttons are set, so the dialog falls back to a single OK. The result is true only for a
// ticked check box that had a text.
bool ShowTaskMessage(const QString& title, const QString& instruction, const QString& content,
                     TTaskDialogIcon icon, const QString& verificationText) {
  TTaskDialog dialog;
  dialog.SetTitle(title);
  dialog.SetInstruction(instruction);
  dialog.SetContent(content);
  dialog.SetIcon(icon);
  dialog.SetVerificationText(verificationText);
  dialog.Execute();
  return !verificationText.isEmpty() && dialog.GetVerificationChecked();
}

int TaskMessageDlg(const QString& /*title*/, const QString& text, TMsgDlgType dialogType,
                   TMsgDlgButtons buttons, int helpContext, int /*x*/, int /*y*/,
                   const THyperlinkEvent& onHyperlink) {
  TTaskDialog dialog;
  dialog.SetContent(text);
  dialog.SetEnableHyperlinks(true);
  dialog.SetOnHyperlink(onHyperlink);
  SetDialogType(&dialog, dialogType);
  TCustomButtonResults results;
  // Yes is the preferred default; with only OK and Cancel it is not shown, so the first button,
  // OK, takes over.
  SetDialogButtons(&dialog, buttons, mbYes, results);
  dialog.SetHelpContext(helpContext);
  // Lets Escape answer mrCancel even when the caller asked for no Cancel button.
  dialog.SetAllowCancel(true);
  return ExecuteTaskDialog(dialog, results);
}

bool TaskInputQuery(const QString& title, const QString& prompt, QString& value) {
  TTaskDialog dialog;
  dialog.SetTitle(title);
  dialog.SetContent(prompt);
  dialog.SetCommonButtons(tcbOk | tcbCancel);
  dialog.SetAllowCancel(true);
  dialog.SetInputVisible(true);
  dialog.SetInputText(value);
  const int result = dialog.Execute();
  // The text is copied back on Cancel too, so a caller that needs the old value must keep its own
  // copy.
  value = dialog.GetInputText();
  return result == tdrOk;
}

void SetHelpContextHandler(THelpContextHandler handler) {
  HelpContextHandler() = std::move(handler);
}

// Does nothing until a handler is set.
void ShowHelpContext(int helpContext) {
  if (HelpContextHandler()) HelpContextHandler()(helpContext);
}
