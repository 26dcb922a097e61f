#pragma once
// What happens to generated SQL text: TfrmSelectTextCommand is a drop-down of the text commands
// (copy to clipboard, save to file, send to an SQL editor, send to an SQL script editor, execute
// immediately) that a generator offers; TfrmGenerateCustomScript is the options page of such a
// generator, a titled options area that subclasses fill (CreateOptions) above the choice of the
// action after generation. The generating window reads the command and carries it out.
//
// Contract: the allowed set decides which commands are offered, always in command order; selecting
// a command that is not offered raises "The given text command is not available." and leaves the
// selection as it was. GUI thread only.
//
//   auto* page = CreateFrame<TfrmGenerateViewOptions>(owner, localizer);  // a subclass
//   ...
//   switch (page->GetCommand()) { case tcCopyToClipboard: ... }

#include "fruAppBase.h"
#include "uLocalizer.h"

#include <bitset>

class QComboBox;
class QLabel;
class TfrmTitle;

enum TTextCommand {
  tcCopyToClipboard = 0,
  tcSaveToFile = 1,
  tcSendToSQLEditor = 2,
  tcSendToSQLScriptEditor = 3,
  tcExecuteImmediately = 4,
};
// A set of command values (0..7); values above the last command offer nothing.
using TTextCommands = std::bitset<8>;
TTextCommands MakeTextCommands(std::initializer_list<int> commands);

class TfrmSelectTextCommand : public TfrmAppBase {
  Q_OBJECT
 public:
  // One item per allowed command, the first selected.
  TfrmSelectTextCommand(QWidget* owner, ILocalizerPtr localizer, TTextCommands allowed);
  ~TfrmSelectTextCommand() override;

  // The command of the selected item; -1 when nothing is offered.
  int GetCommand() const;
  // Selects the command's item; raises when it is not offered.
  void SetCommand(int command);

  QComboBox* Commands() const { return cbCommands; }

 private:
  QComboBox* cbCommands;
  TTextCommands FAllowed;
  ILocalizerPtr FLocalizer;
};

class TfrmGenerateCustomScript : public TfrmAppBase {
  Q_OBJECT
 public:
  // Offers copy to clipboard, save to file, send to SQL script editor and execute immediately,
  // with execute immediately selected.
  TfrmGenerateCustomScript(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmGenerateCustomScript() override;

  // The frame's construction, then CreateOptions.
  void AfterConstruction() override;
  int GetCommand() const;

  TfrmSelectTextCommand* GetSelectTextCommand() const { return frmSelectTextCommand; }
  QWidget* GetOptionsPanel() const { return pnlGenerationOptions; }
  TfrmTitle* GetTitleFrame() const { return frmTitle; }

 protected:
  // Builds the generator's options on GetOptionsPanel(); empty here.
  virtual void CreateOptions() {}
  const ILocalizerPtr& Localizer() const { return FLocalizer; }

 private:
  ILocalizerPtr FLocalizer;
  QWidget* pnlGenerationOptionsTitle;
  QWidget* pnlGenerationOptions;
  QWidget* pnlOutputOptions;
  QLabel* laAction;
  QWidget* pnlSelectTextCommand;
  TfrmTitle* frmTitle;
  TfrmSelectTextCommand* frmSelectTextCommand;
};
