#pragma once
// Code completion of the SQL editor: a completion proposal (the list or parameter hint that pops
// up over the editor) and TSynEditCodeCompleter, the editor frame's ICodeCompleter over one.
//
// A proposal keeps two parallel lists: the display lines, in the pretty-text markup
// (\color{name}, \style{+B} / \style{-B} / \style{~B}, \column{}), and the texts to insert. Execute
// asks OnExecute whether to show (and lets it fill the lists), then shows the assigned display
// lines; choosing one inserts its text in place of the word before the caret after
// OnCodeCompletion had its say. A code proposal opens on its shortcut (Ctrl+Space) and, with the
// built-in timer, a moment after a trigger character is typed; a parameter proposal shows its
// lines as a hint.
//
//   TSynCompletionProposal proposal;
//   proposal.SetEditor(memo);
//   TSynEditCodeCompleter completer(&proposal);
//   completer.AddItem(2, "customers", "customers", "");
//   completer.PublishItems();
//
// GUI thread only. Secrets: none.

#include "uEditorPlugins.h"
#include "uObject.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QListWidget;
class QPainter;
class TSynEditEx;
class TSynCompletionProposal;

enum TSynCompletionType { ctCode, ctParams };

// Proposal options (flags).
enum TSynCompletionOption {
  scoLimitToMatchedText = 1 << 0,
  scoUseInsertList = 1 << 1,
  scoUsePrettyText = 1 << 2,
  scoUseBuiltInTimer = 1 << 3,
  scoEndCharCompletion = 1 << 4,
  scoCompleteWithTab = 1 << 5,
  scoCompleteWithEnter = 1 << 6,
};

// (proposal, the word before the caret, may show)
using TCompletionExecuteEvent = TMethod<TSynCompletionProposal*, const QString&, bool&>;
// (proposal, the text about to be inserted)
using TCompletionAcceptEvent = TMethod<TSynCompletionProposal*, QString&>;

// (line index, its markup to show, whether the owner drew it): lets the owner show a line its
// own way; a custom line is shown indented by 4 pixels.
using TCompletionPaintItemEvent = TMethod<int, QString&, bool&>;

// The text of a pretty-text line without its markup.
QString PrettyTextToPlain(const QString& text);
// A pretty-text line as rich text: colours by name (clBlue, clMaroon, clBlack, clNone for the
// default) or as $00BBGGRR, bold switched on (+B), off (-B) or over (~B).
QString PrettyTextToHtml(const QString& text);

class TSynCompletionProposal : public QObject {
  Q_OBJECT
 public:
  explicit TSynCompletionProposal(QObject* owner = nullptr, TSynCompletionType type = ctCode);
  ~TSynCompletionProposal() override;

  TSynCompletionType DefaultType;
  int Options = 0;
  QString Title;
  TColor ClSelect = clHighlight;
  TColor ClSelectedText = clHighlightText;
  QString TriggerChars;
  QString EndOfTokenChr;
  QKeySequence ShortCut = QKeySequence(Qt::CTRL | Qt::Key_Space);
  // The widest word of the single column.
  QString ColumnWidestWord;
  QStringList InsertList;
  QStringList ItemList;
  // The lines the list shows.
  QStringList AssignedList;
  // The selected line; -1 for none.
  int ItemIndex = -1;
  TCompletionExecuteEvent OnExecute;
  TCompletionAcceptEvent OnCodeCompletion;
  TCompletionPaintItemEvent OnPaintItem;

  int GetTimerInterval() const { return FTimer.interval(); }
  void SetTimerInterval(int value) { FTimer.setInterval(value); }
  void SetEditor(TSynEditEx* editor);
  TSynEditEx* Editor() const { return FEditor; }
  void ResetAssignedList() { AssignedList = ItemList; }
  void ClearList();

  // Asks OnExecute and shows the lines (with scoLimitToMatchedText only those starting with the
  // word before the caret); False when nothing shows.
  bool Execute();
  bool IsActive() const;
  // The shown lines as plain text, and as the rich text each is drawn with.
  QStringList ShownLines() const;
  QStringList ShownRichText() const;
  // Inserts the text of the shown line (a row of the list) and closes.
  void Accept(int row);
  void Close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString CurrentInput() const;
  QPointer<TSynEditEx> FEditor;
  QTimer FTimer;
  std::unique_ptr<QListWidget> FPopup;
  QStringList FShownRichText;
  // The assigned line of each shown row.
  std::vector<int> FShownIndexes;
};

class TSynEditCodeCompleter : public ICodeCompleter {
 public:
  explicit TSynEditCodeCompleter(TSynCompletionProposal* proposal);
  ~TSynEditCodeCompleter() override;

  QString GetTitle() override { return FProposal->Title; }
  TColor GetSelectedColor() override { return FProposal->ClSelect; }
  TColor GetSelectedTextColor() override { return FProposal->ClSelectedText; }
  int GetTimerInterval() override { return FProposal->GetTimerInterval(); }
  void SetSelectedColor(TColor value) override { FProposal->ClSelect = value; }
  void SetSelectedTextColor(TColor value) override { FProposal->ClSelectedText = value; }
  void SetTimerInterval(int value) override { FProposal->SetTimerInterval(value); }
  void SetTitle(const QString& value) override { FProposal->Title = value; }
  QString GetTriggerChars() override { return FProposal->TriggerChars; }
  void SetTriggerChars(const QString& value) override { FProposal->TriggerChars = value; }
  // Every item's insert text and display line (by its kind) to the proposal; kinds from 5 on are
  // left out.
  void PublishItems() override;
  int GetItemCount() override { return FItems.Count(); }
  TCodeCompletionItem* AddItem(quint8 kind, const QString& displayText, const QString& insertText,
                               const QString& detail) override;
  void ClearItems() override;

  // The display line of an item; empty for kinds from 5 on.
  static QString DisplayLine(const TCodeCompletionItem& item);

 private:
  TSynCompletionProposal* FProposal;
  TCodeCompletionItemList FItems{true};
};
