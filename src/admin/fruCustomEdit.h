#pragma once
// The SQL text editor that every window, dialog and wizard page embeds where the user types SQL
// (object editors, SQL windows, the data comparer's filter and script editors). It wraps the text
// edit frame (fruCustomTextEdit.h: editing, undo, find and replace, files) and adds what needs a
// database: completion lists from the database's objects, keywords and table fields (after
// "table." and "alias."), parameter hints of routine calls, object links, formatting with the
// server's formatter, commenting in the server's comment syntax, code folding, export (RTF, HTML,
// clipboard), printing and print preview, and copying the text as a C#, C++, Delphi or Java
// string literal. Without a database it completes keywords, functions and types only.
//
// Contract:
// - The database is never owned: its owner clears it (SetDatabase(nullptr)) before it dies.
// - Completion never queries the server beyond refreshing the field list of the table it lists;
//   failures of the table search give no list and no message.
// - Formatting replaces the text only when at least one statement was formatted; a statement the
//   formatter rejects stays as typed and is counted for OnFormatted. Nothing is lost: the
//   replacement is one undoable step.
// - Dropped files are handed to OnFilesDropped; without a handler the first file is read as text
//   (its encoding detected, at most GetDroppedFileSizeLimit bytes; a larger one is refused with a
//   message naming it) and inserted at the caret. A dropped file is never executed.
// - Printing goes through QPrinter: print preview, or the print dialog (a PDF file where that is
//   the printer chosen).
// GUI thread only. Secrets: none.
//
//   auto* edit = CreateFrame<TfrmCustomEdit>(parent, GetCurrentLocalizer(),
//                                             TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(),
//                                             GetFormManager()->GetSearchInfo());
//   edit->SetDatabase(database);
//   edit->SetFormattingAllowed(true);

#include "fruAppBase.h"
#include "fruCustomTextEdit.h"
#include "uTextSearchCommands.h"

#include <QStringList>

#include <functional>

class ICodeCompleter;
class QIODevice;
class QMenu;
class QMimeData;
class TMetaDatabase;
class TMetaObject;
class TMetaStatement;

// The word or delimiter before a position of the text (1-based, counting characters), as the
// completion reads what was typed before the caret; pos moves left past what was read. Delimiters
// are the blank, tab, CR, LF and .:;,+-<>/*%^()|&~@#$\{}!?' (the equals sign, square brackets and
// the double quote continue a word). Mode 0 answers the word (or the delimiter when the position
// follows one); mode 1 answers the delimiter before the word when there is one, else the word.
QString GetTokenBefore(const QString& text, int& pos, int mode);

// What a server's error message points at: the token it names ('near "x"', "near 'x'", 'at or
// near "x"') and the line within the statement it names ("at line n", "LINE n:"; 0 when none).
// False when it names neither.
bool GetErrorTokenAndLine(const QString& message, QString& token, int& line);

// Completion item kinds: 0 keyword, 1 field, 2 object, 3 function, 4 type.
enum TCompletionItemKind : quint8 { cikKeyword, cikField, cikObject, cikFunction, cikType };

class TfrmCustomEdit : public TfrmAppBase, public ITextSearchCommands {
  Q_OBJECT
 public:
  // (sender, identifier before the dot, title, completer): the owner's own list after "ident.".
  using TFillCompletionEvent =
      std::function<void(TfrmCustomEdit*, const QString&, QString&, ICodeCompleter*)>;
  // (sender, statement count, failed count)
  using TFormattedEvent = std::function<void(TfrmCustomEdit*, int, int)>;
  // (sender, handled)
  using TPropertiesEvent = std::function<void(TfrmCustomEdit*, bool&)>;
  using TFilesDroppedEvent = std::function<void(TfrmCustomEdit*, const QStringList&)>;

  // The localizer, the editor container class (the SQL memo frame as a rule) and the shared search
  // parameters go to the embedded text edit frame; the search parameters are required.
  TfrmCustomEdit(QWidget* owner, ILocalizerPtr localizer, TTextEditorFrameClass editorContainerClass,
                 TSearchInfo* searchInfo);
  ~TfrmCustomEdit() override;

  // Builds the text edit frame and everything around it (see the implementation), then the base
  // frame's construction. Runs once.
  void AfterConstruction() override;
  // The editor options: line numbers, completion delay and colours, folding and highlighter,
  // display and general properties.
  void InitializeFrame() override;
  // The shortcuts stay on the frame's actions wherever the focus is.
  bool ShortCutsFollowFocus() override { return false; }
  // Enabled and visible states of the actions.
  void DoUpdateActions() override;

  TfrmCustomTextEdit* GetTextEdit() const { return FTextEdit; }
  TfrmTextEditorImp* GetEditor() const { return FTextEdit->GetEditor(); }

  // ---- database ----
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // Nothing when unchanged. Quote characters, the identifier characters (word characters), the
  // object-name cache of links, the highlighter's word lists and the folder's connection follow
  // the database.
  void SetDatabase(TMetaDatabase* database);

  // ---- switches ----
  bool GetFormattingAllowed() const { return FFormattingAllowed; }
  void SetFormattingAllowed(bool value);
  bool GetDesignQueryAllowed() const { return FDesignQueryAllowed; }
  void SetDesignQueryAllowed(bool value) { FDesignQueryAllowed = value; }
  bool GetParameterHintsEnabled() const { return FParameterHintsEnabled; }
  void SetParameterHintsEnabled(bool value) { FParameterHintsEnabled = value; }
  bool GetFindObjectInMenu() const { return FFindObjectInMenu; }
  void SetFindObjectInMenu(bool value) { FFindObjectInMenu = value; }
  bool GetCodeFoldingAllowed() const { return FCodeFoldingAllowed; }
  void SetCodeFoldingAllowed(bool value) { FCodeFoldingAllowed = value; }
  bool IsCodeFoldingActive();
  // Nothing when the value equals IsCodeFoldingActive or folding is not allowed.
  void SetCodeFoldingEnabled(bool value);
  void RescanRegions();
  void SetSnippetsEnabled(bool value);
  bool GetSnippetsEnabled();
  void SetChangeMarkers(bool value);
  void MarkChangesSaved();
  void SetEnabled(bool value);
  void SetObjectLinksEnabled(bool value);

  // ---- the text (forwarded to the text edit frame) ----
  QString GetEditorText() { return FTextEdit->GetText(); }
  void SetEditorText(const QString& text) { FTextEdit->SetText(text); }
  QString GetSelectedText() { return GetEditor()->GetSelText(); }
  QString GetWordAtCaret() { return GetEditor()->GetWordAtCaret(); }
  bool IsReadOnly() { return FTextEdit->GetReadOnly(); }
  void SetReadOnly(bool value) { FTextEdit->SetReadOnly(value); }
  bool IsEmpty() { return FTextEdit->IsEmpty(); }
  bool IsSelectionEmpty() { return GetEditor()->IsSelectionEmpty(); }
  bool IsModified() { return FTextEdit->GetModified(); }
  void SetModified(bool value) { FTextEdit->SetModified(value); }
  void Clear() { GetEditor()->Clear(); }
  void BeginUpdate() { GetEditor()->BeginUpdate(); }
  void EndUpdate() { GetEditor()->EndUpdate(); }
  void AppendText(const QString& text);
  TBufferCoord GetCaretXY() { return GetEditor()->GetCaretPos(); }
  void SetCaretXY(const TBufferCoord& position) { GetEditor()->SetCaretPos(position); }
  int GetCaretLine() { return GetEditor()->GetCaretLine(); }
  int GetSelStart() { return GetEditor()->GetSelStart(); }
  void SetSelStart(int index) { GetEditor()->SetSelStart(index); }
  void SetSelEnd(int index) { GetEditor()->SetSelEnd(index); }
  TBufferCoord CharIndexToCaret(int index) { return GetEditor()->CharIndexToPos(index); }
  int GetLineCount() { return GetEditor()->GetLineCount(); }
  int GetMarkedLine() { return GetEditor()->GetHighlightedLine(); }
  void SetMarkedLine(int line) { GetEditor()->SetHighlightedLine(line); }
  int GetErrorLine() { return GetEditor()->GetErrorLine(); }
  void SetErrorPosition(const TBufferCoord& position) { GetEditor()->SetErrorPos(position); }
  void ClearErrorMark() { GetEditor()->ClearErrorLine(); }
  void FillLines(QStringList& lines) { GetEditor()->GetLines(lines); }
  void SetSaveFileName(const QString& fileName) { FTextEdit->SetSaveFileName(fileName); }
  void SetInitialDir(const QString& folder) { FTextEdit->SetInitialDir(folder); }
  void SetHighlighterKind(int kind) { FTextEdit->SetHighlighterKind(kind); }
  QString GetCaretText() { return FTextEdit->GetCaretText(); }
  QWidget* GetEditorControl() { return GetEditor()->GetEditorControl(); }
  void FocusEditor() { FTextEdit->FocusEditor(); }
  TMultiNotifier* GetTextChangedNotifier() { return FTextEdit->GetChangedNotifier(); }
  TMultiNotifier* GetModifiedChangedNotifier() { return FTextEdit->GetStatusChangedNotifier(); }
  // The caret to (column, line), the line into view, the focus to the editor.
  void GoToPosition(int line, int column);

  // ---- search ----
  bool CanFind() override { return FTextEdit->CanFind(); }
  bool CanReplace() override { return FTextEdit->CanReplace(); }
  bool CanSearchAgain() override { return FTextEdit->CanSearchAgain(); }
  void Find() override { FTextEdit->Find(); }
  void Replace() override { FTextEdit->Replace(); }
  void SearchAgain() override { FTextEdit->SearchAgain(); }

  // ---- statements ----
  // Marks where a failed statement of the script went wrong: the token the server's message names,
  // searched in the statement (case ignored); else the line it names within the statement; else
  // the statement's first line.
  void ShowStatementError(TMetaStatement* statement, const QString& message);
  // The statements of the whole text by the server kind's statement parser.
  void SplitStatements(QStringList& statements);
  int GetStatementCount();

  // ---- completion and hints ----
  // Builds the completion list for the caret (see the implementation); True when a list was
  // built.
  bool FillCompletionList();
  // The completer the list is built in (the editor's, or a test's).
  ICodeCompleter* GetCompleter();
  void SetCompleterOverride(ICodeCompleter* completer) { FCompleterOverride = completer; }
  // Keywords and data type names take the case of the completion option; object names the
  // database's quoting. The names of a list built after "table." or "schema." are one identifier
  // each: quoted as one, even when they read like a keyword or hold a dot.
  void AdjustCompletionItem(QString& text);
  // The parameters of the routine whose argument list holds the caret; True when there are any.
  bool FillParameterHint();
  // A table (or view) by a name as typed (schema-qualified or not), searched in the database's
  // schemas; null when none (errors swallowed).
  static TMetaObject* FindFieldContainer(TMetaDatabase* database, const QString& name);

  // ---- commands ----
  // Formats every statement of the text (after the formatter options dialog when asked; Cancel
  // stops); see the implementation. The number of statements that could not be formatted.
  int FormatText(bool askOptions);
  // True when the server's statement parser cuts the text into exactly these statements.
  bool SplitsInto(const QString& text, const QStringList& statements);
  void CommentSelected();
  void UncommentSelected();
  // The selected text (the whole text without selection) as a literal of the language: 0 C#,
  // 1 C++, 2 Delphi, 3 Java; also put on the clipboard by the copy actions.
  QString GetTextAsStringLiteral(int language);
  void CopyAsString(int language);
  void ExportRTF(QIODevice* stream);
  void ExportHTML(QIODevice* stream);
  // The file chosen in the save dialog; nothing when cancelled.
  void ExportToRTFFile() { ExportToFile(true); }
  void ExportToHTMLFile() { ExportToFile(false); }
  void ExportToRTFClipboard();
  void ExportToHTMLClipboard();
  // The text on the printer, laid out in the editor's font; PrintToPDF is the same on a PDF file.
  void PrintToPDF(const QString& fileName);
  void Preview();
  void Print();
  // The query builder on the selection (or the whole text); Cancel changes nothing.
  void DesignText(bool selectionOnly);
  void FindObject();
  void OpenLinkedObject(const QString& word, const QString& qualifier);
  bool IsObjectName(const QString& word);
  void CollapseSelected();
  void ShowProperties();
  // Whether a drag over the editor can be dropped here, and the drop itself (files from the
  // desktop in this class).
  virtual bool CanDropData(const QMimeData* data);
  virtual void DropData(const QMimeData* data, const QPoint& position);

  // ---- context menu ----
  void FillContextMenu(QMenu* menu);

  // ---- dropped files ----
  // Files dropped from the desktop: the names to OnFilesDropped, else the first file's text at the
  // caret.
  void FilesDropped(const QStringList& fileNames);
  // The text of a dropped file: its encoding detected from its byte-order mark, else UTF-8 when
  // valid, else the local 8-bit encoding. Raises EFileError naming the file when it cannot be
  // read, is larger than the limit or is no text (holds zero bytes).
  static QString ReadDroppedTextFile(const QString& fileName, qint64 sizeLimit);
  // 16 MB unless set.
  qint64 GetDroppedFileSizeLimit() const { return FDroppedFileSizeLimit; }
  void SetDroppedFileSizeLimit(qint64 value) { FDroppedFileSizeLimit = value; }

  TFillCompletionEvent OnFillCompletion;
  TFormattedEvent OnFormatted;
  TPropertiesEvent OnProperties;
  TFilesDroppedEvent OnFilesDropped;

  QAction* aFindObject;
  QAction* aFormat;
  QAction* aDesignQuery;
  QAction* aCommentSelected;
  QAction* aUncommentSelected;
  QAction* aExportTextToRTF;
  QAction* aExportTextToHTML;
  QAction* aExportTextToRTFClipborard;
  QAction* aExportTextToHTMLClipboard;
  QAction* aPreview;
  QAction* aPrint;
  QAction* acCFCollapseCurrent;
  QAction* acCFExpandCurrent;
  QAction* acCFCollapseAll;
  QAction* acCFExpandAll;
  QAction* acCFCollapseSelected;
  QAction* aProperties;
  QAction* aInsertCodeSnippet;
  QAction* aCopyAsCSharpString;
  QAction* aCopyAsCppString;
  QAction* aCopyAsDelphiString;
  QAction* aCopyAsJavaString;

 protected:
  // The editor's handlers; TfrmEdit adds its drop handlers.
  virtual void InitEditor();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void ApplyFoldingOptions();
  void ApplyHighlighterOptions();
  void CompletionExecute(const QString& input, bool& allowed);
  void ParamHintExecute(const QString& input, bool& allowed);
  void CompletionAccepted(QObject* source, QString& text);
  void LinkClick(QObject* editor, const QString& word, const QString& qualifier);
  void IsLink(QObject* sender, const QString& word, bool& isLink);
  void EditorContextPopup(QObject* sender, const QPoint& position, bool& handled);
  bool FillFieldsAfterDot(int pos);
  void AddFields(TMetaObject* container, const QString& title);
  void ApplyCommenter(bool comment);
  // The export written, whole or not at all, to the file chosen in the save dialog.
  void ExportToFile(bool rtf);
  void PrintWith(class QPrinter* printer);
  QString Localized(const char* key, const char* text) const;

  TfrmCustomTextEdit* FTextEdit = nullptr;
  ILocalizerPtr FLocalizer;
  TTextEditorFrameClass FEditorContainerClass;
  TSearchInfo* FSearchInfo;
  TMetaDatabase* FDatabase = nullptr;
  bool FFormattingAllowed = false;
  bool FDesignQueryAllowed = true;
  bool FParameterHintsEnabled = false;
  bool FFindObjectInMenu = true;
  bool FCodeFoldingAllowed = true;
  QStringList FLineBuffer;
  ICodeCompleter* FCompleterOverride = nullptr;
  qint64 FDroppedFileSizeLimit = 16 * 1024 * 1024;
  // The last list built holds names of one identifier each (the fields of a table, the objects of
  // a schema).
  bool FListHoldsIdentifiers = false;
};
