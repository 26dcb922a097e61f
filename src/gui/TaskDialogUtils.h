#pragma once
// The classic message-box vocabulary (dialog types, button sets, default buttons, help contexts)
// mapped onto task dialogs, and the routines that ask with it.

#include "TaskDialog.h"

#include <array>
#include <functional>
#include <initializer_list>

// Dialog types fix the icon and the title of a dialog; mtCustom changes neither.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  // No button: leaves the default button to the dialog's own rule.
  mbNone,
};

// A set of message buttons.
class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn button : buttons) FBits |= Bit(button);
  }
  constexpr bool Contains(TMsgDlgBtn button) const { return (FBits & Bit(button)) != 0; }
  constexpr TMsgDlgButtons& Include(TMsgDlgBtn button) {
    FBits |= Bit(button);
    return *this;
  }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

 private:
  static constexpr unsigned Bit(TMsgDlgBtn button) { return button == mbNone ? 0u : 1u << button; }
  unsigned FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbOKOnly{mbOK};

// The modal results of the custom buttons, by their position among the custom buttons.
using TCustomButtonResults = std::array<int, 4>;

// The icon and the title of the dialog type: "Warning", "Error", "Information", "Confirm"; other
// types leave both unchanged. A null dialog is an assertion failure.
void SetDialogType(TTaskDialog* dialog, TMsgDlgType dialogType);

// Yes, No, OK, Cancel and Retry become the common buttons of the same name, Abort the Close
// button; Ignore, All, NoToAll, YesToAll and Help become custom buttons in this order, their modal
// results written into results (Help: 0). At most four of these five fit. The default button is
// the one of defaultButton when the set shows it; otherwise the dialog's own rule picks it.
void SetDialogButtons(TTaskDialog* dialog, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                      TCustomButtonResults& results);

// Custom buttons only, one per caption; defaultButton is a task-dialog identifier
// (kTaskDialogCustomBase + position).
void SetCustomButtons(TTaskDialog* dialog, const QStringList& captions, int defaultButton);

// Executes the dialog and answers the modal result: OK, Cancel, Retry, Yes and No as they are, the
// Close button (shown for Abort) as mrAbort, a custom button as its entry in results. The Help
// button closes the dialog, shows the help of the dialog's help context when it is above 0 and
// answers 0.
int ExecuteTaskDialog(TTaskDialog& dialog, const TCustomButtonResults& results);

// Executes a custom-button dialog: the position of the pressed button, negative when the dialog
// was closed otherwise.
int ExecuteCustomButtonDialog(TTaskDialog& dialog);

// A dialog with the parts given (and OK); True only when there is a verification text and its box
// was ticked.
bool ShowTaskMessage(const QString& title, const QString& instruction, const QString& content,
                     TTaskDialogIcon icon, const QString& verificationText);

// A message of the type with the buttons (Yes the default when present), links in the text handled
// by onHyperlink, closable with Escape (mrCancel). The title, x and y have no effect: the type
// gives the title.
int TaskMessageDlg(const QString& title, const QString& text, TMsgDlgType dialogType, TMsgDlgButtons buttons,
                   int helpContext, int x, int y, const THyperlinkEvent& onHyperlink);

// A single-line input: the prompt as content, value as the initial text; value receives the edited
// text whichever button closed the dialog. True for OK.
bool TaskInputQuery(const QString& title, const QString& prompt, QString& value);

// The application help: the handler shows the help topic of a help context. Nothing is shown
// until one is set.
using THelpContextHandler = std::function<void(int helpContext)>;
void SetHelpContextHandler(THelpContextHandler handler);
void ShowHelpContext(int helpContext);
