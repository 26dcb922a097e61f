#pragma once
// The text editing frame of the program: it owns one editor frame (made from an editor frame class
// reference, fruTextEditorImp.h) and around it the editing actions with their captions, shortcuts
// and pop-up menu, find / replace / search again (fuFindText.h), loading and saving files in an
// encoding, case conversion, go to line and code snippet insertion (fruCodeSnippets.h). The memo
// frame and the SQL edit frames embed it. It relays the editor's events to its owner and tells
// subscribers about changes through three notifiers (text changed, highlighter changed, status).
//
// Contract:
// - The search parameters belong to the owner and are shared with its other editors (not owned).
// - The actions act only while the focus is in the frame, outside its own text inputs (action
//   mode 0 of TfrmActionListContainer); their state is recomputed on every update of the list.
// - Case conversion works on the selection and selects the converted text afterwards (also when
//   putting it back failed); name case upper-cases the first character of every word, where words
//   are separated by the word delimiters (characters beyond the first 256 always continue a word).
// - Saving in an encoding that cannot hold the text asks first (save as UTF-8, save anyway or
//   cancel); file errors reach the caller.
// - The snippet ability starts switched off; its owner fills it and switches it on.
// GUI thread only.
//
//   auto* edit = CreateFrame<TfrmCustomTextEdit>(parent, searchInfo,
//                                                 TTextEditorFrameClass::Of<TfrmSynEditImp>(), localizer);
//   edit->SetHighlighterKind(hkSQL);
//   edit->GetChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TMyWindow::TextChanged>(window));

#include "cCustomHighlighter.h"
#include "fruActionListContainer.h"
#include "fruCodeSnippets.h"
#include "fruTextEditorImp.h"
#include "uEditorPlugins.h"
#include "uLocalizer.h"
#include "uMultiNotifier.h"
#include "uTextSearchCommands.h"

#include <QString>

#include <bitset>
#include <memory>

class QMenu;
class TSearchInfo;

// The 256 characters of the first code page that end a word.
using TWordDelimiters = std::bitset<256>;
// Space to double quote, apostrophe to slash, colon to greater-than, the square brackets and the
// backslash between them, and the grave accent.
TWordDelimiters DefaultWordDelimiters();
// All lower case, then every character that is no delimiter and follows one (or starts the text)
// in upper case.
QString ToNameCase(const QString& text, const TWordDelimiters& delimiters);

class TfrmCustomTextEdit : public TfrmActionListContainer, public ITextSearchCommands {
  Q_OBJECT
 public:
  // The search parameters and the editor frame class are required.
  TfrmCustomTextEdit(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass,
                     ILocalizerPtr localizer);
  ~TfrmCustomTextEdit() override;

  // Creates the editor frame filling this frame, binds its events, creates the editor feature
  // abilities and applies the highlighter; then the frame's own construction.
  void AfterConstruction() override;

  // Action mode 0: an action is enabled only while the focus is in the frame.
  int GetActionMode() override { return 0; }
  // The state of every action from the editor's.
  void DoUpdateActions() override;

  TfrmTextEditorImp* GetEditor() const { return FEditor; }
  TSearchInfo* GetSearchInfo() const { return FSearchInfo; }
  const ILocalizerPtr& GetLocalizer() const { return FLocalizer; }

  // ---- text ----
  // The empty text.
  virtual QString GetDefaultText() { return QString(); }
  virtual QString GetText();
  virtual QString GetSelText();
  void SetText(const QString& text);
  void InsertText(const QString& text);
  bool GetReadOnly();
  void SetReadOnly(bool value);
  bool GetModified();
  // Also tells the status subscribers.
  void SetModified(bool value);
  bool IsEmpty();
  // The raw bytes (UTF-8) of the stream become the text; tells the change subscribers.
  void LoadFromStream(QIODevice* stream);
  void SaveToStream(QIODevice* stream);
  // The editor's LoadFromFile, then the change subscribers.
  virtual void LoadFile(const QString& fileName);
  void FocusEditor();
  // The frame and the editor frame together.
  void SetEnabled(bool value);
  // "%5d: %5d" of the caret line and column; empty without an editor frame.
  QString GetCaretText();

  // ---- highlighter ----
  TCustomHighlighter* GetHighlighter() const { return FHighlighter.get(); }
  // A descriptor of the class (nothing when the current one is of it), applied to the editor.
  void SetHighlighterClass(TCustomHighlighterClass highlighterClass);
  void SetHighlighterKind(int kind) { SetHighlighterClass(HighlighterClassByKind(kind)); }

  // ---- notifiers (their handlers get no sender: ask the frame) ----
  TMultiNotifier* GetChangedNotifier() { return &FChangedNotifier; }
  TMultiNotifier* GetHighlighterChangedNotifier() { return &FHighlighterChangedNotifier; }
  TMultiNotifier* GetStatusChangedNotifier() { return &FStatusChangedNotifier; }
  virtual void NotifyStatus();

  // ---- search ----
  bool CanFind() override;
  bool CanReplace() override;
  bool CanSearchAgain() override;
  // The dialog over the frame's window, then the search; "Search string '%s' not found." when it
  // fails. A successful search continues from the cursor next time.
  void Find() override;
  void Replace() override;
  // The last operation again with the current parameters, without any message.
  void SearchAgain() override;
  // Asked before each replacement while prompting is on: an occurrence that already equals the
  // replacement is skipped without a question; otherwise Yes, No, Cancel or Yes to All.
  void ReplaceTextPrompt(QObject* sender, const QString& search, const QString& replacement,
                         const QPoint& screenPosition, TReplaceAction& action);

  // ---- commands ----
  void ConvertToLowerCase();
  void ConvertToUpperCase();
  void ConvertToNameCase();
  // Puts the text in place of the selection and selects it (also when that failed).
  void ReplaceSelection(const QString& text);
  // The open dialog with encodings; the file's text in the chosen encoding becomes the text.
  void LoadFromFileWithDialog();
  // The save dialog with encodings; asks before an encoding that would lose characters; writes
  // with a byte-order mark.
  void SaveToFileWithDialog();
  // Asks for a line number ("Go to line"); the caret moves there keeping its column, or stays on
  // its line when the entry is no number.
  void GoToLineWithDialog();
  // The snippet dialog over the frame's window while snippets are switched on; the chosen
  // snippet's text is inserted.
  void InsertSnippet();
  // Fills the menu with the editing actions in groups and the case conversions in a submenu; a
  // missing menu is an assertion failure.
  void FillPopupMenu(QMenu* menu);

  // The folder and file name the file dialogs start with.
  void SetInitialDir(const QString& folder) { FInitialDir = folder; }
  void SetSaveFileName(const QString& fileName) { FSaveFileName = fileName; }

  TCodeSnippetAbility* GetCodeSnippetAbility() { return &FCodeSnippets; }
  const TEditorFeatureAbilities& GetFeatures() const { return FFeatures; }
  TWordDelimiters& WordDelimiters() { return FWordDelimiters; }

  // ---- the editor's events relayed ----
  TEditorSpecialLineColorsEvent OnSpecialLineColors;
  TEditorGutterClickEvent OnGutterClick;
  TEditorGutterMarkEvent OnGutterMark;
  TEditorLinesEvent OnLinesDeleted;
  TEditorLinesEvent OnLinesInserted;
  TEditorIsLinkEvent OnIsLink;
  // The editor's context-menu request (the memo frame builds its menu there).
  TEditorContextPopupEvent OnContextPopup;
  // These go straight to the editor frame (after construction).
  void SetOnCompletionExecute(const TEditorAllowEvent& handler) { FEditor->OnCompletionExecute = handler; }
  void SetOnCompletionAccepted(const TEditorCompletionAcceptedEvent& handler) {
    FEditor->OnCompletionAccepted = handler;
  }
  void SetOnLinkClick(const TEditorLinkClickEvent& handler) { FEditor->OnLinkClick = handler; }
  void SetOnParamHintExecute(const TEditorAllowEvent& handler) { FEditor->OnParamHintExecute = handler; }
  void SetOnDragDrop(const TEditorDragEvent& handler) { FEditor->OnDragDrop = handler; }
  void SetOnDragOver(const TEditorDragEvent& handler) { FEditor->OnDragOver = handler; }

  // The actions.
  QAction* aUndo;
  QAction* aRedo;
  QAction* aCut;
  QAction* aCopy;
  QAction* aPaste;
  QAction* aConvertToLowerCase;
  QAction* aConvertToUpperCase;
  QAction* aConvertToNameCase;
  QAction* aSelectAll;
  QAction* aFind;
  QAction* aReplace;
  QAction* aSearchAgain;
  QAction* aLoadFromFile;
  QAction* aSaveToFile;
  QAction* acProperties;
  QAction* aGoToLine;

 protected:
  // False.
  virtual bool IsLinkDefault(const QString& word);
  virtual void FireStatusChanged(QObject* sender);
  virtual void FireChanged(QObject* sender);
  virtual void EditorStatusChanged(QObject* sender);

 private:
  void CreateActions();
  void BindEditorEvents();
  void ApplyHighlighterToEditor();
  void HighlighterAttributesChanged(TObject* sender);
  void HighlighterWordsChanged(TObject* sender);
  void EditorChange(QObject* sender) { FireChanged(sender); }
  void EditorStatusChange(QObject* sender) { EditorStatusChanged(sender); }
  void EditorContextPopup(QObject* sender, const QPoint& position, bool& handled);
  void EditorIsLink(QObject* sender, const QString& word, bool& isLink);
  void EditorSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background);
  void EditorGutterClick(Qt::MouseButton button, const QPoint& position, int line, int mark);
  void EditorGutterMark(QObject* sender, int line, TColor& pen, TColor& brush, bool& draw);
  void EditorLinesInserted(int first, int count);
  void EditorLinesDeleted(int first, int count);
  // Runs the search of the operation; reports a failure when asked to.
  void RunSearch(quint8 operation, bool report);
  QString Localized(const char* key, const char* text) const;

  TfrmTextEditorImp* FEditor = nullptr;
  ILocalizerPtr FLocalizer;
  TTextEditorFrameClass FEditorFrameClass;
  TSearchInfo* FSearchInfo;
  std::unique_ptr<TCustomHighlighter> FHighlighter;
  TCustomHighlighterClass FHighlighterClass;
  TWordDelimiters FWordDelimiters;
  TMultiNotifier FChangedNotifier;
  TMultiNotifier FHighlighterChangedNotifier;
  TMultiNotifier FStatusChangedNotifier;
  TEditorFeatureAbilities FFeatures;
  TCodeSnippetAbility FCodeSnippets{false};
  QString FInitialDir;
  QString FSaveFileName;
};
