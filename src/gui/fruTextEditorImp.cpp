/*
 * Supplies the parts of the editor frame that need no particular editor control: copying option
 * records, raising events, and helpers composed from the virtual operations. Each Do... raiser
 * passes its arguments to the handler the owner set, and some settle a by-reference answer when
 * there is none. The helpers reach text, caret and selection through the virtual getters and
 * setters, so they depend on the editor that AfterConstruction has CreateEditor make.
 */
#include "fruTextEditorImp.h"

#include "uException.h"

#include <QIODevice>
#include <QSaveFile>

// --- option records ---

void TEditorGeneralProperties::Assign(TObject* source) {
  // The cast gives null for a null source as well as for a foreign type, so both take the error
  // path before any field is touched.
  auto* other = dynamic_cast<TEditorGeneralProperties*>(source);
  if (!other) RaiseAssignError(source, this);
  AutoIndent = other->AutoIndent;
  HighlightLinks = other->HighlightLinks;
  ShowLineNumbers = other->ShowLineNumbers;
  SmartTabs = other->SmartTabs;
  InsertMode = other->InsertMode;
  SyntaxHighlighting = other->SyntaxHighlighting;
  MaxUndo = other->MaxUndo;
  TabWidth = other->TabWidth;
  TabsToSpaces = other->TabsToSpaces;
  ShowSpecialChars = other->ShowSpecialChars;
}

TEditorDisplayProperties::TEditorDisplayProperties() = default;

TEditorDisplayProperties::~TEditorDisplayProperties() = default;

QFont* TEditorDisplayProperties::GetFont() {
  // A default QFont takes the application font, so the record picks up whatever that is at the
  // first request.
  if (!FFont) FFont = std::make_unique<QFont>();
  return FFont.get();
}

void TEditorDisplayProperties::Assign(TObject* source) {
  auto* other = dynamic_cast<TEditorDisplayProperties*>(source);
  if (!other) RaiseAssignError(source, this);
  GutterVisible = other->GutterVisible;
  ShowRightEdge = other->ShowRightEdge;
  RightEdge = other->RightEdge;
  GutterWidth = other->GutterWidth;
  // GetFont creates a missing font on either side, so a source never asked for its font gains one
  // here. The value is copied into the existing QFont, which keeps pointers from earlier GetFont
  // calls valid.
  if (other != this) *GetFont() = *other->GetFont();
}

// --- class reference ---

TfrmTextEditorImp* TTextEditorFrameClass::Create(QWidget* owner) const {
  // A default-constructed class reference holds no factory; test it with operator bool before
  // calling.
  VG_ASSERT(FCreate != nullptr, "fruTextEditorImp: editor frame class is not assigned");
  return FCreate(owner);
}

// --- TfrmTextEditorImp ---

TfrmTextEditorImp::TfrmTextEditorImp(QWidget* owner) : TfrmBase(owner) {}

// DestroyEditor cannot be left to this destructor: the derived part is already gone, so the
// virtual call would no longer reach the concrete frame.
TfrmTextEditorImp::~TfrmTextEditorImp() = default;

void TfrmTextEditorImp::AfterConstruction() {
  // A repeated call must not create a second editor. CreateEditor runs here and not in the
  // constructor because the concrete override is not reachable while the base is being
  // constructed.
  if (IsConstructed()) return;
  CreateEditor();
  TfrmBase::AfterConstruction();
}

void TfrmTextEditorImp::DoChange(QObject* sender) {
  if (OnChange) OnChange(sender ? sender : this);
}

void TfrmTextEditorImp::DoStatusChange(QObject* sender) {
  if (OnStatusChange) OnStatusChange(sender ? sender : this);
}

void TfrmTextEditorImp::DoContextPopup(QObject* sender, const QPoint& mousePosition, bool& handled) {
  // The caller's value is discarded, so the handler starts from False and has to set True itself.
  handled = false;
  if (OnContextPopup) OnContextPopup(sender, mousePosition, handled);
}

void TfrmTextEditorImp::DoCompletionExecute(const QString& currentInput, bool& allowed) {
  // Here the handler receives the caller's value of allowed; if it does not write it, that value
  // stands.
  if (OnCompletionExecute)
    OnCompletionExecute(currentInput, allowed);
  else
    allowed = false;
}

void TfrmTextEditorImp::DoParamHintExecute(const QString& currentInput, bool& allowed) {
  if (OnParamHintExecute)
    OnParamHintExecute(currentInput, allowed);
  else
    allowed = false;
}

void TfrmTextEditorImp::DoCompletionAccepted(QObject* source, QString& insertedText) {
  if (OnCompletionAccepted) OnCompletionAccepted(source, insertedText);
}

void TfrmTextEditorImp::DoLinkClick(QObject* editor, const QString& word, const QString& qualifier) {
  if (OnLinkClick) OnLinkClick(editor, word, qualifier);
}

void TfrmTextEditorImp::DoIsLink(QObject* sender, const QString& word, bool& isLink) {
  isLink = false;
  if (OnIsLink) OnIsLink(sender, word, isLink);
}

void TfrmTextEditorImp::DoSpecialLineColors(int line, bool& special, TColor& foreground, TColor& background) {
  // Without a handler the flag and both colours keep what the caller put in, so they must be
  // initialised before the call.
  if (OnSpecialLineColors) OnSpecialLineColors(line, special, foreground, background);
}

void TfrmTextEditorImp::DoGutterClick(Qt::MouseButton button, const QPoint& position, int line, int mark) {
  if (OnGutterClick) OnGutterClick(button, position, line, mark);
}

void TfrmTextEditorImp::DoLinesInserted(int firstLine, int count) {
  if (OnLinesInserted) OnLinesInserted(firstLine, count);
}

void TfrmTextEditorImp::DoLinesDeleted(int firstLine, int count) {
  if (OnLinesDeleted) OnLinesDeleted(firstLine, count);
}

void TfrmTextEditorImp::DoGutterMark(QObject* sender, int line, TColor& penColour, TColor& brushColour,
                                     bool& draw) {
  if (OnGutterMark)
    OnGutterMark(sender, line, penColour, brushColour, draw);
  else
    draw = false;
}

void TfrmTextEditorImp::DoReplaceText(QObject* sender, const QString& search, const QString& replacement,
                                      const QPoint& screenPosition, TReplaceAction& action) {
  // The action is not preset here: without a handler the caller gets back its own initial value.
  if (OnReplaceText) OnReplaceText(sender, search, replacement, screenPosition, action);
}

bool TfrmTextEditorImp::CanCopy() {
  if (IsSelectionEmpty()) return false;
  return IsEditorFocused();
}

bool TfrmTextEditorImp::CanCut() {
  return CanCopy() && !GetReadOnly();
}

bool TfrmTextEditorImp::IsEditorFocused() {
  // hasFocus covers the control and its focus proxy, not its child widgets; a frame without a
  // control counts as unfocused.
  QWidget* control = GetEditorControl();
  return control && control->hasFocus();
}

void TfrmTextEditorImp::GetLines(QStringList& lines) {
  QString text = GetText();
  // Empty text gives an empty list, while a lone line break gives one empty line. "a\nb\n" gives
  // "a" and "b", and "a\n\n" gives "a" and an empty line.
  lines.clear();
  if (text.isEmpty()) return;
  // A final line break ends the last line rather than starting another.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  lines = text.split(QLatin1Char('\n'));
}

void TfrmTextEditorImp::GoToLine(int line) {
  // The braces fill column, then line: from (5, 2), GoToLine(9) asks for (5, 9).
  SetCaretPos({GetCaretPos().Char, line});
}

void TfrmTextEditorImp::SetSelection(int start, int end) {
  // Both arguments are character indexes, and the end lies one past the last selected character:
  // in "ab", CR LF, "cd", 4 and 6 select "cd".
  SetSelStart(start);
  SetSelEnd(end);
}

void TfrmTextEditorImp::SaveToFile(const QString& fileName) {
  // The old file stays until the new one is whole: a failed write never leaves it cut short.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  SaveToStream(&file);
  // Only commit puts the new file in place of the old one. If SaveToStream throws, commit is not
  // reached and the QSaveFile destructor discards the temporary file.
  if (file.error() != QFileDevice::NoError || !file.commit())
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TfrmTextEditorImp::SaveToStream(QIODevice* stream) {
  VG_ASSERT(stream != nullptr, "fruTextEditorImp: no stream");
  const QByteArray bytes = GetText().toUtf8();
  // The comparison is in bytes, not characters, and catches both a short write and the -1 of a
  // failed one. Writing starts at the stream's current position, and the stream stays open for the
  // caller.
  if (stream->write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
}

void TfrmTextEditorImp::Invalidate() {
  // update only schedules painting, so several calls before the next event loop pass merge into
  // one.
  update();
  if (QWidget* control = GetEditorControl()) control->update();
}

void TfrmTextEditorImp::EditorDragDrop(QObject* /*sender*/, QObject* source, const QPoint& position) {
  // The handler gets this frame as sender, not the inner control, while source and position pass
  // through unchanged.
  if (OnDragDrop) OnDragDrop(this, source, position);
}

void TfrmTextEditorImp::EditorDragOver(QObject* /*sender*/, QObject* source, const QPoint& position) {
  if (OnDragOver) OnDragOver(this, source, position);
}
