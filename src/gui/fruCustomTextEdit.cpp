/*
 * Surrounds a replaceable text editor with actions, dialogs and change notifications, while the
 * text itself stays in the editor. The constructor makes the highlighter and the actions; the
 * editor exists only once AfterConstruction has run, which also binds its events and hands it the
 * highlighter. From then on a triggered action reads or changes the editor, and editor events come
 * back through relays to the owner's handlers or the notifiers. Find, Replace and SearchAgain pass
 * their state to one another through the shared search parameters.
 */
#include "fruCustomTextEdit.h"

#include "GUIUtils.h"
#include "StreamWriter.h"
#include "TaskDialog.h"
#include "fuFindText.h"
#include "uActionList.h"
#include "uException.h"
#include "uFileUtils.h"
#include "uSearchInfo.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Descriptions and masks alternate, separated by bars; the open and the save dialog share this
// list.
constexpr char kFileFilter[] = "SQL Files (*.sql)|*.sql|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
constexpr char kDefaultExtension[] = "sql";

// An empty hint or category means "leave it unset", so callers pass "" and not null: both pointers
// are dereferenced to test for it.
QAction* MakeAction(TActionList* list, const char* name, const char* caption, const char* hint,
                    const char* category, const QList<QKeySequence>& shortcuts = {}) {
  QAction* action = AddListAction(list, QString::fromLatin1(caption));
  action->setObjectName(QLatin1String(name));
  if (*hint) action->setToolTip(QString::fromLatin1(hint));
  if (*category) SetActionCategory(action, QString::fromLatin1(category));
  if (!shortcuts.isEmpty()) action->setShortcuts(shortcuts);
  return action;
}

// The length of the text in the editor's character index, where a line break counts as two.
int IndexLength(const QString& text) {
  int length = int(text.size());
  // Only a line feed without a carriage return before it adds one, since a CR LF pair already
  // counts as two. "a\nb" has size 3 and gives 4; "a\r\nb" has size 4 and also gives 4.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i) == u'\n' && (i == 0 || text.at(i - 1) != u'\r')) ++length;
  return length;
}

}  // namespace

TWordDelimiters DefaultWordDelimiters() {
  TWordDelimiters delimiters;
  // Both ends are included, so range(' ', '"') sets the three characters 32 to 34.
  const auto range = [&delimiters](char from, char to) {
    for (int c = from; c <= to; ++c) delimiters.set(size_t(c));
  };
  range(' ', '"');
  range('\'', '/');
  range(':', '>');
  range('[', ']');
  delimiters.set(size_t('`'));
  return delimiters;
}

// Starting as if after a delimiter capitalises the first word. With the default set "ORDER_ID,
// total" becomes "Order_id, Total": the underscore is no delimiter, so "id" stays lower case,
// while the space before "total" starts a new word.
QString ToNameCase(const QString& text, const TWordDelimiters& delimiters) {
  QString result = text.toLower();
  bool afterDelimiter = true;
  for (QChar& c : result) {
    // The size test must come first: bitset::test throws for an index of 256 or more, and
    // characters beyond that range count as parts of a word.
    const bool delimiter = c.unicode() < delimiters.size() && delimiters.test(c.unicode());
    if (!delimiter && afterDelimiter) c = c.toUpper();
    afterDelimiter = delimiter;
  }
  return result;
}

// FEditor stays null here, so until AfterConstruction only the methods that check it may be
// called. A null localizer is replaced by the null object, which lets Localized use FLocalizer
// unchecked.
TfrmCustomTextEdit::TfrmCustomTextEdit(QWidget* owner, TSearchInfo* searchInfo,
                                       TTextEditorFrameClass editorFrameClass, ILocalizerPtr localizer)
    : TfrmActionListContainer(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FEditorFrameClass(editorFrameClass),
      FSearchInfo(searchInfo),
      FWordDelimiters(DefaultWordDelimiters()),
      FChangedNotifier(nullptr),
      FHighlighterChangedNotifier(nullptr),
      FStatusChangedNotifier(nullptr) {
  VG_ASSERT(searchInfo != nullptr, "fruCustomTextEdit: no search parameters");
  VG_ASSERT(bool(editorFrameClass), "fruCustomTextEdit: no editor frame class");
  setObjectName(QStringLiteral("frmCustomTextEdit"));
  ActionsUnmanaged = false;
  FHighlighterClass = TCustomHighlighterClass::Of<TPlainTextHighlighter>();
  // The highlighter exists before the editor does, so its class can already be changed then;
  // AfterConstruction applies whichever one is current.
  FHighlighter = FHighlighterClass.Create();
  FHighlighter->GetAttributesChangedNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmCustomTextEdit::HighlighterAttributesChanged>(this));
  FHighlighter->GetWordsChangedNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmCustomTextEdit::HighlighterWordsChanged>(this));
  CreateActions();
}

TfrmCustomTextEdit::~TfrmCustomTextEdit() {
  // The features go before the editor they were obtained from. The editor is deleted here and not
  // left to the QWidget destructor, which would delete it as a child only after the highlighter,
  // handlers and notifiers of this class are gone. Deleting null is harmless if AfterConstruction
  // never ran.
  FFeatures.Clear();
  delete FEditor;
}

// Runs from the constructor, before there is an editor. The handlers therefore capture the frame
// and read FEditor when triggered; capturing the editor pointer here would store null.
void TfrmCustomTextEdit::CreateActions() {
  aUndo = MakeAction(alFrame, "aUndo", "&Undo", "Undo", "Edit", {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  aRedo =
      MakeAction(alFrame, "aRedo", "Re&do", "Redo", "Edit", {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)});
  aCut = MakeAction(alFrame, "aCut", "Cu&t", "Cut", "Edit", {QKeySequence(Qt::CTRL | Qt::Key_X)});
  aCopy = MakeAction(alFrame, "aCopy", "&Copy", "Copy", "Edit", {QKeySequence(Qt::CTRL | Qt::Key_C)});
  aPaste = MakeAction(alFrame, "aPaste", "&Paste", "Paste", "Edit", {QKeySequence(Qt::CTRL | Qt::Key_V)});
  aConvertToLowerCase = MakeAction(alFrame, "aConvertToLowerCase", "To lower case", "", "Case conversion",
                                   {QKeySequence(Qt::ALT | Qt::Key_Down)});
  aConvertToUpperCase = MakeAction(alFrame, "aConvertToUpperCase", "To upper case", "", "Case conversion",
                                   {QKeySequence(Qt::ALT | Qt::Key_Up)});
  aConvertToNameCase = MakeAction(alFrame, "aConvertToNameCase", "To namecase", "", "Case conversion");
  aSelectAll =
      MakeAction(alFrame, "aSelectAll", "Select &All", "", "Edit", {QKeySequence(Qt::CTRL | Qt::Key_A)});
  aFind = MakeAction(alFrame, "aFind", "&Find...", "Find", "", {QKeySequence(Qt::CTRL | Qt::Key_F)});
  aReplace =
      MakeAction(alFrame, "aReplace", "&Replace...", "Replace", "", {QKeySequence(Qt::CTRL | Qt::Key_H)});
  aSearchAgain =
      MakeAction(alFrame, "aSearchAgain", "Search A&gain", "Search Again", "", {QKeySequence(Qt::Key_F3)});
  aLoadFromFile = MakeAction(alFrame, "aLoadFromFile", "&Load From File...", "Load", "",
                             {QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::Key_L)});
  aSaveToFile = MakeAction(alFrame, "aSaveToFile", "&Save To File...", "Save", "",
                           {QKeySequence(Qt::CTRL | Qt::Key_S)});
  acProperties = MakeAction(alFrame, "acProperties", "Properties...", "", "");
  aGoToLine = MakeAction(alFrame, "aGoToLine", "Go to line...", "", "", {QKeySequence(Qt::CTRL | Qt::Key_G)});

  // Calling through a member pointer keeps virtual dispatch, so a descendant's override of Find,
  // Replace or SearchAgain is what the action runs.
  const auto on = [this](QAction* action, void (TfrmCustomTextEdit::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  // Asks the editor again because the action's enabled state is only as fresh as the last
  // DoUpdateActions.
  connect(aUndo, &QAction::triggered, this, [this] {
    if (FEditor->CanUndo()) FEditor->Undo();
  });
  connect(aRedo, &QAction::triggered, this, [this] {
    if (FEditor->CanRedo()) FEditor->Redo();
  });
  connect(aCut, &QAction::triggered, this, [this] { FEditor->CutToClipboard(); });
  connect(aCopy, &QAction::triggered, this, [this] { FEditor->CopyToClipboard(); });
  connect(aPaste, &QAction::triggered, this, [this] { FEditor->PasteFromClipboard(); });
  connect(aSelectAll, &QAction::triggered, this, [this] { FEditor->SelectAll(); });
  on(aConvertToLowerCase, &TfrmCustomTextEdit::ConvertToLowerCase);
  on(aConvertToUpperCase, &TfrmCustomTextEdit::ConvertToUpperCase);
  on(aConvertToNameCase, &TfrmCustomTextEdit::ConvertToNameCase);
  on(aFind, &TfrmCustomTextEdit::Find);
  on(aReplace, &TfrmCustomTextEdit::Replace);
  on(aSearchAgain, &TfrmCustomTextEdit::SearchAgain);
  on(aLoadFromFile, &TfrmCustomTextEdit::LoadFromFileWithDialog);
  on(aSaveToFile, &TfrmCustomTextEdit::SaveToFileWithDialog);
  on(aGoToLine, &TfrmCustomTextEdit::GoToLineWithDialog);
}

void TfrmCustomTextEdit::AfterConstruction() {
  // A repeated call must stop here, or it would create a second editor and layout.
  if (IsConstructed()) return;
  FEditor = FEditorFrameClass.Create(this);
  FEditor->setObjectName(QString());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FEditor);
  FEditor->OnReplaceText = TEditorReplaceTextEvent::Bind<&TfrmCustomTextEdit::ReplaceTextPrompt>(this);
  ObtainEditorFeatures(FEditor, FFeatures);
  BindEditorEvents();
  // Needed even though the highlighter was made earlier: changes made to it while FEditor was null
  // never reached an editor.
  ApplyHighlighterToEditor();
  TfrmActionListContainer::AfterConstruction();
}

// The editor is bound to relays and not to the public handlers themselves, so an owner may assign
// or replace a handler at any later time. A relay looks at its handler on each event; with none
// assigned, the reference parameters go back to the editor as they came.
void TfrmCustomTextEdit::BindEditorEvents() {
  using Self = TfrmCustomTextEdit;
  FEditor->OnChange = TEditorNotifyEvent::Bind<&Self::EditorChange>(this);
  FEditor->OnStatusChange = TEditorNotifyEvent::Bind<&Self::EditorStatusChange>(this);
  FEditor->OnContextPopup = TEditorContextPopupEvent::Bind<&Self::EditorContextPopup>(this);
  FEditor->OnSpecialLineColors = TEditorSpecialLineColorsEvent::Bind<&Self::EditorSpecialLineColors>(this);
  FEditor->OnGutterClick = TEditorGutterClickEvent::Bind<&Self::EditorGutterClick>(this);
  FEditor->OnGutterMark = TEditorGutterMarkEvent::Bind<&Self::EditorGutterMark>(this);
  FEditor->OnLinesInserted = TEditorLinesEvent::Bind<&Self::EditorLinesInserted>(this);
  FEditor->OnLinesDeleted = TEditorLinesEvent::Bind<&Self::EditorLinesDeleted>(this);
  FEditor->OnIsLink = TEditorIsLinkEvent::Bind<&Self::EditorIsLink>(this);
}

void TfrmCustomTextEdit::EditorContextPopup(QObject* sender, const QPoint& position, bool& handled) {
  if (OnContextPopup) OnContextPopup(sender, position, handled);
}

// An assigned handler decides alone: IsLinkDefault is asked only when there is none, so a handler
// that wants the default answer has to produce it itself.
void TfrmCustomTextEdit::EditorIsLink(QObject* sender, const QString& word, bool& isLink) {
  if (OnIsLink)
    OnIsLink(sender, word, isLink);
  else
    isLink = IsLinkDefault(word);
}

void TfrmCustomTextEdit::EditorSpecialLineColors(int line, bool& special, TColor& foreground,
                                                 TColor& background) {
  if (OnSpecialLineColors) OnSpecialLineColors(line, special, foreground, background);
}

void TfrmCustomTextEdit::EditorGutterClick(Qt::MouseButton button, const QPoint& position, int line,
                                           int mark) {
  if (OnGutterClick) OnGutterClick(button, position, line, mark);
}

void TfrmCustomTextEdit::EditorGutterMark(QObject* sender, int line, TColor& pen, TColor& brush, bool& draw) {
  if (OnGutterMark) OnGutterMark(sender, line, pen, brush, draw);
}

void TfrmCustomTextEdit::EditorLinesInserted(int first, int count) {
  if (OnLinesInserted) OnLinesInserted(first, count);
}

void TfrmCustomTextEdit::EditorLinesDeleted(int first, int count) {
  if (OnLinesDeleted) OnLinesDeleted(first, count);
}

bool TfrmCustomTextEdit::IsLinkDefault(const QString&) {
  return false;
}

// The sender is dropped because subscribers get none. Both the editor's status events and
// NotifyStatus end here, so an override sees the two kinds together.
void TfrmCustomTextEdit::FireStatusChanged(QObject*) {
  FStatusChangedNotifier.Notify();
}

void TfrmCustomTextEdit::FireChanged(QObject*) {
  FChangedNotifier.Notify();
}

// Receives only the status events raised by the editor; an override here does not see the calls
// made through NotifyStatus.
void TfrmCustomTextEdit::EditorStatusChanged(QObject* sender) {
  FireStatusChanged(sender);
}

void TfrmCustomTextEdit::NotifyStatus() {
  FireStatusChanged(this);
}

// Key and text are read as Latin-1, so the literals passed in must keep to that character set.
QString TfrmCustomTextEdit::Localized(const char* key, const char* text) const {
  return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

// ---- actions ----

void TfrmCustomTextEdit::DoUpdateActions() {
  // The list may ask for an update before AfterConstruction has made the editor.
  if (!FEditor) return;
  const bool writable = !FEditor->GetReadOnly();
  const bool empty = FEditor->IsEmpty();
  aCopy->setEnabled(FEditor->CanCopy());
  aCut->setEnabled(FEditor->CanCut());
  aPaste->setEnabled(FEditor->CanPaste());
  aSelectAll->setEnabled(FEditor->CanSelectAll());
  aLoadFromFile->setEnabled(writable);
  aSaveToFile->setEnabled(!empty);
  aGoToLine->setEnabled(!empty);
  // The three search actions are stricter than the rest: CanFind wants the focus in the editor
  // itself, not just somewhere in the frame.
  aFind->setEnabled(CanFind());
  aReplace->setEnabled(CanReplace());
  aSearchAgain->setEnabled(CanSearchAgain());
  aUndo->setEnabled(FEditor->CanUndo());
  aRedo->setEnabled(FEditor->CanRedo());
  aConvertToLowerCase->setEnabled(writable);
  aConvertToUpperCase->setEnabled(writable);
  aConvertToNameCase->setEnabled(writable);
  // The base frame narrows only the action it is updating; this pass sets every action at once, so
  // the focus rule is applied here to all of them.
  if (!GetActionsUnmanaged() && !IsFocusInside())
    for (QAction* action : alFrame->actions()) action->setEnabled(false);
}

// The menu shows the frame's own actions, so captions, shortcuts and enabled state follow them,
// and the menu does not own them. Nothing is cleared first: pass an empty menu, since filling one
// twice would add a second case submenu and more separators.
void TfrmCustomTextEdit::FillPopupMenu(QMenu* menu) {
  VG_ASSERT(menu != nullptr, "fruCustomTextEdit: no menu");
  menu->addAction(aUndo);
  menu->addAction(aRedo);
  menu->addSeparator();
  menu->addAction(aCut);
  menu->addAction(aCopy);
  menu->addAction(aPaste);
  menu->addSeparator();
  menu->addAction(aGoToLine);
  menu->addSeparator();
  QMenu* caseMenu = menu->addMenu(Localized("langCaseConversion", "Case conversion"));
  caseMenu->addAction(aConvertToLowerCase);
  caseMenu->addAction(aConvertToUpperCase);
  caseMenu->addAction(aConvertToNameCase);
  menu->addSeparator();
  menu->addAction(aSelectAll);
  menu->addSeparator();
  menu->addAction(aFind);
  menu->addAction(aReplace);
  menu->addAction(aSearchAgain);
  menu->addSeparator();
  menu->addAction(aLoadFromFile);
  menu->addAction(aSaveToFile);
}

// ---- text ----

QString TfrmCustomTextEdit::GetText() {
  // This and the plain text methods below use FEditor unchecked, so they may be called only after
  // AfterConstruction.
  return FEditor->GetText();
}

QString TfrmCustomTextEdit::GetSelText() {
  return FEditor->GetSelText();
}

void TfrmCustomTextEdit::SetText(const QString& text) {
  // Unlike the loading methods, this does not call FireChanged itself; subscribers hear of the new
  // text only if the editor raises its change event.
  FEditor->SetText(text);
}

void TfrmCustomTextEdit::InsertText(const QString& text) {
  FEditor->InsertText(text);
}

bool TfrmCustomTextEdit::GetReadOnly() {
  return FEditor->GetReadOnly();
}

void TfrmCustomTextEdit::SetReadOnly(bool value) {
  FEditor->SetReadOnly(value);
}

bool TfrmCustomTextEdit::GetModified() {
  return FEditor->GetModified();
}

void TfrmCustomTextEdit::SetModified(bool value) {
  FEditor->SetModified(value);
  // Sent on every call, also when the flag already had this value.
  NotifyStatus();
}

bool TfrmCustomTextEdit::IsEmpty() {
  return FEditor->IsEmpty();
}

void TfrmCustomTextEdit::LoadFromStream(QIODevice* stream) {
  FEditor->LoadFromStream(stream);
  // Reached only when loading succeeded; an exception from the editor passes to the caller without
  // a notification.
  FireChanged(this);
}

void TfrmCustomTextEdit::SaveToStream(QIODevice* stream) {
  FEditor->SaveToStream(stream);
}

void TfrmCustomTextEdit::LoadFile(const QString& fileName) {
  FEditor->LoadFromFile(fileName);
  FireChanged(this);
}

void TfrmCustomTextEdit::FocusEditor() {
  // The focus goes to the control inside the editor frame, not to the frame around it.
  FocusControlSafely(FEditor->GetEditorControl());
}

void TfrmCustomTextEdit::SetEnabled(bool value) {
  setEnabled(value);
  // Qt keeps a child that was disabled explicitly disabled when its parent is enabled again, so
  // both must get the same value each time.
  if (FEditor) FEditor->setEnabled(value);
}

QString TfrmCustomTextEdit::GetCaretText() {
  if (!FEditor) return QString();
  const TBufferCoord caret = FEditor->GetCaretPos();
  // Both numbers are right-aligned to five places, so the text keeps its width while they have at
  // most five digits; longer ones widen it.
  return QStringLiteral("%1: %2").arg(caret.Line, 5).arg(caret.Char, 5);
}

// ---- highlighter ----

void TfrmCustomTextEdit::SetHighlighterClass(TCustomHighlighterClass highlighterClass) {
  if (!highlighterClass || highlighterClass == FHighlighterClass) return;
  // Created before the class is recorded, so if creation throws, the old highlighter and its class
  // both stay in place.
  FHighlighter = highlighterClass.Create();
  FHighlighterClass = highlighterClass;
  // Subscriptions belong to the descriptor's own notifiers and went away with the old one, so each
  // new descriptor has to be subscribed to again.
  FHighlighter->GetAttributesChangedNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmCustomTextEdit::HighlighterAttributesChanged>(this));
  FHighlighter->GetWordsChangedNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmCustomTextEdit::HighlighterWordsChanged>(this));
  if (FEditor) FEditor->ApplyHighlighter(FHighlighter.get());
  FHighlighterChangedNotifier.Notify();
}

// Attributes and words are two separate steps in the editor, and a newly made editor needs both.
void TfrmCustomTextEdit::ApplyHighlighterToEditor() {
  FEditor->ApplyHighlighter(FHighlighter.get());
  FEditor->ApplyHighlighterWords(FHighlighter.get());
}

void TfrmCustomTextEdit::HighlighterAttributesChanged(TObject*) {
  if (FEditor) FEditor->ApplyHighlighter(FHighlighter.get());
  FHighlighterChangedNotifier.Notify();
}

void TfrmCustomTextEdit::HighlighterWordsChanged(TObject*) {
  // A change of words reaches the editor only; the highlighter subscribers are told about
  // attributes and class changes, not about this.
  if (FEditor) FEditor->ApplyHighlighterWords(FHighlighter.get());
}

// ---- search ----

bool TfrmCustomTextEdit::CanFind() {
  return FEditor && FEditor->IsEditorFocused() && !FEditor->IsEmpty();
}

bool TfrmCustomTextEdit::CanReplace() {
  return CanFind() && !FEditor->GetReadOnly();
}

bool TfrmCustomTextEdit::CanSearchAgain() {
  // Both values live in the shared parameters, so a search made in another editor of the same
  // owner enables Search Again here as well.
  return CanFind() && FSearchInfo->LastSearch != slsNone && !FSearchInfo->FindText.isEmpty();
}

// Only slsReplace replaces; any other operation value runs a plain find.
void TfrmCustomTextEdit::RunSearch(quint8 operation, bool report) {
  const bool found =
      operation == slsReplace ? FEditor->ReplaceNext(FSearchInfo) : FEditor->FindNext(FSearchInfo);
  if (found) {
    // A repeated search goes on from the text just found.
    FSearchInfo->Origin = soriFromCursor;
  } else if (report) {
    ShowInformation(Localized("langStringNotFound", "Search string '%s' not found.")
                        .replace(QStringLiteral("%s"), FSearchInfo->FindText));
  }
}

void TfrmCustomTextEdit::Find() {
  QString initial = FEditor->GetSelText();
  // The dialog is offered the selection, or the word at the caret when nothing is selected.
  if (initial.isEmpty()) initial = FEditor->GetWordAtCaret();
  if (!ShowFindDialog(window(), FLocalizer, initial, FSearchInfo)) return;
  RunSearch(slsFind, true);
  // Recorded even when nothing was found, so Search Again can repeat the attempt. A cancelled
  // dialog returns earlier and leaves the previous operation in force.
  FSearchInfo->LastSearch = slsFind;
}

void TfrmCustomTextEdit::Replace() {
  QString initial = FEditor->GetSelText();
  if (initial.isEmpty()) initial = FEditor->GetWordAtCaret();
  if (!ShowReplaceDialog(window(), FLocalizer, initial, FSearchInfo)) return;
  RunSearch(slsReplace, true);
  FSearchInfo->LastSearch = slsReplace;
}

// Calls the editor directly and not RunSearch, so a failure shows no message and the search origin
// is left as it is. With slsNone nothing happens.
void TfrmCustomTextEdit::SearchAgain() {
  if (FSearchInfo->LastSearch == slsFind)
    FEditor->FindNext(FSearchInfo);
  else if (FSearchInfo->LastSearch == slsReplace)
    FEditor->ReplaceNext(FSearchInfo);
}

void TfrmCustomTextEdit::ReplaceTextPrompt(QObject*, const QString& search, const QString& replacement,
                                           const QPoint& screenPosition, TReplaceAction& action) {
  // The occurrence is selected while the question is asked; one that already reads as the
  // replacement needs no question (with case-insensitive or pattern searches, other occurrences
  // of the same search may still differ from it and are asked about).
  if (FEditor->GetSelText() == replacement) {
    // When replacing "foo" by "Foo" without regard to case, an occurrence "Foo" ends here, while
    // "foo" goes on to the question.
    action = raSkip;
    return;
  }
  // Beside the occurrence, below it unless it sits in the lower third of the frame.
  const QRect client(mapToGlobal(QPoint(0, 0)), size());
  const int boxWidth = width(), boxHeight = height();
  int left = screenPosition.x();
  if (client.width() <= boxWidth)
    left = client.left() - (boxWidth - client.width()) / 2;
  else if (left + boxWidth > client.right())
    left = client.right() - boxWidth;
  const int below = screenPosition.y() + FEditor->GetLineHeight();
  const int top =
      below < client.top() + client.height() * 2 / 3 ? screenPosition.y() - boxHeight - 4 : below + 4;
  const int answer = ShowMessageDlgPos(Localized("langReplaceOccurence", "Replace this occurence of '%s'?")
                                           .replace(QStringLiteral("%s"), search),
                                       mtConfirmation, {mbYes, mbNo, mbCancel, mbYesToAll}, {}, left, top);
  switch (answer) {
    case mrYes:
      action = raReplace;
      break;
    case mrNo:
      action = raSkip;
      break;
    case mrYesToAll:
      action = raReplaceAll;
      break;
    // Cancel and any answer not listed above stop the replacing, so an unexpected result never
    // changes text.
    default:
      action = raCancel;
  }
}

// ---- commands ----

void TfrmCustomTextEdit::ReplaceSelection(const QString& text) {
  // Read before the text is replaced, because afterwards the selection no longer marks where the
  // old text began.
  const int start = FEditor->GetSelStart();
  // The end is counted in the editor's index, with two for a line break: from start 10, "a\nb" is
  // selected as 10 to 14. Using the plain size would end the selection one short for each bare
  // line feed.
  const auto selectNew = [this, start, &text] { FEditor->SetSelection(start, start + IndexLength(text)); };
  try {
    FEditor->SetSelText(text);
  } catch (...) {
    selectNew();
    throw;
  }
  selectNew();
}

void TfrmCustomTextEdit::ConvertToLowerCase() {
  ReplaceSelection(FEditor->GetSelText().toLower());
}

void TfrmCustomTextEdit::ConvertToUpperCase() {
  // Upper-casing can lengthen the text ("ß" becomes "SS"), which is why ReplaceSelection measures
  // the new text and not the old selection.
  ReplaceSelection(FEditor->GetSelText().toUpper());
}

void TfrmCustomTextEdit::ConvertToNameCase() {
  // The set is read at each conversion, so changes made through WordDelimiters count from the next
  // one on.
  ReplaceSelection(ToNameCase(FEditor->GetSelText(), FWordDelimiters));
}

void TfrmCustomTextEdit::LoadFromFileWithDialog() {
  QString fileName;
  int encoding = 0;
  if (!ExecuteTextFileDialog(dkOpen, fileName, encoding, FInitialDir, QString::fromLatin1(kDefaultExtension),
                             QString::fromLatin1(kFileFilter)))
    return;
  // The file is read completely before SetText is called, so a read error leaves the present text
  // untouched.
  FEditor->SetText(LoadWideTextFileEnc(fileName, TVGTextFileEncoding(encoding)));
  FireChanged(this);
}

void TfrmCustomTextEdit::SaveToFileWithDialog() {
  // The dialog works on a copy: the name chosen there is not stored back, and the next save starts
  // again from the name given to SetSaveFileName.
  QString fileName = FSaveFileName;
  int encodingIndex = 0;
  if (!ExecuteTextFileDialog(dkSave, fileName, encodingIndex, FInitialDir,
                             QString::fromLatin1(kDefaultExtension), QString::fromLatin1(kFileFilter)))
    return;
  const QString text = FEditor->GetText();
  auto encoding = TVGTextFileEncoding(encodingIndex);
  // Checked before anything is written, so declining leaves the file alone. The text was fetched
  // once above, which makes the text checked and the text written the same.
  if (!ConfirmLossyEncoding(FLocalizer.get(), encoding, text)) return;
  SaveWideTextToFile(fileName, text, encoding, true);
}

void TfrmCustomTextEdit::GoToLineWithDialog() {
  const int current = FEditor->GetCaretLine();
  QString value = QString::number(current);
  if (!InputQuery(QStringLiteral("Go to line"), QStringLiteral("Enter line number"), value)) return;
  bool ok = false;
  // Surrounding blanks are dropped, so " 25 " gives 25. An empty entry, "abc" or a number too
  // large for int clears ok, and the current line is used instead. No range is checked here; a
  // number past the last line goes to the editor as entered.
  const int line = value.trimmed().toInt(&ok);
  FEditor->GoToLine(ok ? line : current);
}

void TfrmCustomTextEdit::InsertSnippet() {
  // With snippets switched off the command does nothing, without a message; a dialog left without
  // a choice likewise inserts nothing.
  if (!FCodeSnippets.Enabled) return;
  QString text;
  if (SelectCodeSnippet(window(), FLocalizer, FCodeSnippets.RootGroup(), text)) FEditor->InsertText(text);
}
