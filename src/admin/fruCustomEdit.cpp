/*
 * Turns a plain text editor frame into an SQL editor with completion, parameter hints, object
 * links, formatting, commenting, export, printing and file drops. The constructor makes just the
 * actions; AfterConstruction creates FTextEdit, on which nearly all other methods depend.
 * FDatabase may be null, and the class manager then supplies words and parsers where it can. A
 * completion request runs through FillCompletionList, and an accepted item through
 * AdjustCompletionItem, which relies on FListHoldsIdentifiers from that same fill. Methods that
 * compute positions convert between the editor's character counts and QString indexes.
 */
#include "fruCustomEdit.h"

#include "DBABehaviourManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBASQLFormatter.h"
#include "DBAStatementParser.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "PromptService.h"
#include "SQLEditSettingAnswers.h"
#include "StringProcs.h"
#include "cCustomHighlighter.h"
#include "cTextCommenter.h"
#include "uActionList.h"
#include "uEncodingUtils.h"
#include "uException.h"
#include "uSQLFormatterOptions.h"
#include "vgDialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char kRTFFilter[] = "Rich text format (*.rtf)|*.rtf|All Files (*.*)|*.*";
constexpr char kHTMLFilter[] = "HTML files (*.html)|*.html|All Files (*.*)|*.*";

// The 30 delimiters of the words read before the caret.
bool IsTokenDelimiter(QChar c) {
  // Double quotes, backticks and square brackets are not in the list, so a quoted name is read
  // together with its quotes and FillFieldsAfterDot can unquote it.
  static const QString delimiters = QStringLiteral(".:;,+-<>/*%^()|&~@#$\\{}!?' \t\n\r");
  return delimiters.contains(c);
}

// The editor's text in the form its character indexes count (CR LF line breaks).
QString IndexText(TfrmTextEditorImp* editor) {
  QString text = editor->GetText();
  // Everything is brought to LF first. Replacing LF directly would turn an existing CR LF into CR
  // CR LF and shift all later indexes.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

// The editor counts characters as the user sees them, a character beyond the basic plane (an
// emoji) as one; a QString counts it as two. The position in the text after `count` characters,
// and the characters before a position.
qsizetype TextPosition(const QString& text, qsizetype count) {
  // For the letter a, an emoji and the letter b, a count of 2 gives 1 + 2 = 3. A count beyond the
  // text stops at its end, and half of a surrogate pair standing alone counts as one.
  qsizetype position = 0;
  for (qsizetype n = 0; n < count && position < text.size(); ++n)
    position += text.at(position).isHighSurrogate() && position + 1 < text.size() &&
                        text.at(position + 1).isLowSurrogate()
                    ? 2
                    : 1;
  return position;
}

int CharacterCount(const QString& text, qsizetype position) {
  // The way back from TextPosition: in the same text position 3 gives 2 characters, since the
  // second half of a pair is not counted. Positions outside the text are brought to its nearest
  // end.
  position = std::clamp<qsizetype>(position, 0, text.size());
  int count = 0;
  for (qsizetype i = 0; i < position; ++i)
    if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) ++count;
  return count;
}

QStringList EditorLines(TfrmTextEditorImp* editor) {
  QString text = editor->GetText();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Lines count from 0 here, while the editor's caret lines count from 1. An empty text still
  // gives one empty line, so the list is never empty.
  return text.split(QLatin1Char('\n'));
}

TDBAFormManager* DBAFormManager() {
  // Null when there is no form manager or it is of another class; callers test for this.
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

TCharSet QuoteSetOf(TMetaDatabase* database) {
  TCharSet quotes;
  database->GetQuoteCharSet(quotes);
  return quotes;
}

TCharSet DelimiterSet() {
  // The same characters as in IsTokenDelimiter. The two lists have to change together, or the
  // alias search would cut words differently from GetTokenBefore.
  return TCharSet(QStringLiteral(".:;,+-<>/*%^()|&~@#$\\{}!?' \t\n\r"));
}

// A table (no schema part) or a table or view (qualified) of the database, by a name as typed.
TMetaObject* LookUpTable(TMetaDatabase* database, const QString& name) {
  TMetaObject* found = nullptr;
  if (!name.contains(u'.'))
    found = database->FindTable(name);
  else
    found = database->FindTableOrView(name);
  // A second try through the lists of tables and views, which compares names without regard to
  // case.
  if (!found) found = TfrmCustomEdit::FindFieldContainer(database, name);
  return found;
}

void WriteFileSafely(const QString& fileName, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed export
  // leaves an existing file as it was. The chain below stops at the first step that fails.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw EFileError(
        QStringLiteral("The file '%1' could not be written: %2").arg(fileName, file.errorString()));
}

}  // namespace

// Reads the token that ends before the 1-based position `pos` and moves `pos` back onto the place
// where reading stopped. A delimiter is returned by itself. Mode 1 skips a word and returns the
// delimiter before it: for "t.na" with pos 5 it passes "na", returns "." and leaves pos at 2, the
// place of the dot. A word at the very start of the text has no delimiter before it and is
// returned itself, with pos 0.
QString GetTokenBefore(const QString& text, int& pos, int mode) {
  --pos;
  if (pos <= 0 || pos > text.size()) return QString();
  const QChar at = text.at(pos - 1);
  if (IsTokenDelimiter(at)) return QString(at);
  QString word;
  while (pos > 0 && !IsTokenDelimiter(text.at(pos - 1))) {
    word.prepend(text.at(pos - 1));
    --pos;
  }
  if (mode == 1 && pos > 0) return QString(text.at(pos - 1));
  return word;
}

bool GetErrorTokenAndLine(const QString& message, QString& token, int& line) {
  static const QRegularExpression nearToken(
      QStringLiteral(R"re(near (?:"((?:[^"]|"")*)"|'((?:[^']|'')*)'))re"));
  static const QRegularExpression lineNumber(
      QStringLiteral(R"((?:\bat line|^LINE) (\d+))"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  token.clear();
  line = 0;
  if (const QRegularExpressionMatch match = nearToken.match(message); match.hasMatch()) {
    // Group 1 is null when the token stood in single quotes, so group 2 holds it. A doubled quote
    // stands for one: 'it''s' gives it's.
    token = match.captured(1).isNull()
                ? match.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))
                : match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  if (const QRegularExpressionMatch match = lineNumber.match(message); match.hasMatch())
    line = match.captured(1).toInt();
  return !token.isEmpty() || line > 0;
}

// ---- construction ----

TfrmCustomEdit::TfrmCustomEdit(QWidget* owner, ILocalizerPtr localizer,
                               TTextEditorFrameClass editorContainerClass, TSearchInfo* searchInfo)
    : TfrmAppBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FEditorContainerClass(editorContainerClass),
      FSearchInfo(searchInfo) {
  setObjectName(QStringLiteral("frmCustomEdit"));
  CreateActions();
}

TfrmCustomEdit::~TfrmCustomEdit() {
  // FTextEdit is null when AfterConstruction never ran. Folding is switched off here while the
  // editor still exists, because child widgets are deleted after this body.
  if (FTextEdit && FTextEdit->GetFeatures().CodeFolding)
    FTextEdit->GetFeatures().CodeFolding->SetActive(false);
}

QString TfrmCustomEdit::Localized(const char* key, const char* text) const {
  return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

void TfrmCustomEdit::CreateActions() {
  const auto make = [this](QAction*& action, const char* name, const char* caption,
                           std::function<void()> run) {
    action = AddListAction(alFrame, QString::fromLatin1(caption));
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, std::move(run));
  };
  // Looks the folding feature up when an action runs. The actions are made in the constructor,
  // where FTextEdit is still null, so the feature cannot be captured now.
  const auto folder = [this] { return FTextEdit->GetFeatures().CodeFolding->Feature(); };
  make(aFindObject, "aFindObject", "Find Object", [this] { FindObject(); });
  make(aFormat, "aFormat", "Format Code...", [this] { FormatText(true); });
  make(aDesignQuery, "aDesignQuery", "Design query...", [this] { DesignText(true); });
  make(aCommentSelected, "aCommentSelected", "Comment selected", [this] { CommentSelected(); });
  make(aUncommentSelected, "aUncommentSelected", "Uncomment selected", [this] { UncommentSelected(); });
  make(aExportTextToRTF, "aExportTextToRTF", "Export text to RTF file", [this] { ExportToRTFFile(); });
  make(aExportTextToHTML, "aExportTextToHTML", "Export text to HTML file", [this] { ExportToHTMLFile(); });
  make(aExportTextToRTFClipborard, "aExportTextToRTFClipborard", "Export text to clipboard in RTF",
       [this] { ExportToRTFClipboard(); });
  make(aExportTextToHTMLClipboard, "aExportTextToHTMLClipboard", "Export text to clipboard in HTML",
       [this] { ExportToHTMLClipboard(); });
  make(aPreview, "aPreview", "Pre&view", [this] { Preview(); });
  aPreview->setToolTip(QStringLiteral("Preview"));
  make(aPrint, "aPrint", "&Print", [this] { Print(); });
  aPrint->setToolTip(QStringLiteral("Print"));
  make(acCFCollapseCurrent, "acCFCollapseCurrent", "Collapse Current Statement",
       [folder] { folder()->CollapseAtCaret(); });
  make(acCFExpandCurrent, "acCFExpandCurrent", "Expand Current Statement",
       [folder] { folder()->ExpandAtCaret(); });
  make(acCFCollapseAll, "acCFCollapseAll", "Collapse All Statements", [folder] { folder()->CollapseAll(); });
  make(acCFExpandAll, "acCFExpandAll", "Expand All Statements", [folder] { folder()->ExpandAll(); });
  make(acCFCollapseSelected, "acCFCollapseSelected", "Collapse Selected...", [this] { CollapseSelected(); });
  make(aProperties, "aProperties", "Properties", [this] { ShowProperties(); });
  make(aInsertCodeSnippet, "aInsertCodeSnippet", "Insert code snippet...",
       [this] { FTextEdit->InsertSnippet(); });
  make(aCopyAsCSharpString, "aCopyAsCSharpString", "Copy to clipboard as C# string",
       [this] { CopyAsString(0); });
  make(aCopyAsCppString, "aCopyAsCppString", "Copy to clipboard as C++ string", [this] { CopyAsString(1); });
  make(aCopyAsDelphiString, "aCopyAsDelphiString", "Copy to clipboard as Delphi string",
       [this] { CopyAsString(2); });
  make(aCopyAsJavaString, "aCopyAsJavaString", "Copy to clipboard as Java string",
       [this] { CopyAsString(3); });

  const QString category = Localized("langCodeFolding", "Code Folding");
  // The keypad modifier ties these shortcuts to the numeric pad; Ctrl with the minus or plus of
  // the main keyboard is a different key sequence.
  const struct {
    QAction* action;
    QKeySequence key;
  } folding[] = {
      {acCFCollapseCurrent, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
      {acCFExpandCurrent, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
      {acCFCollapseAll,
       QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Minus)},
      {acCFExpandAll,
       QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus)},
      {acCFCollapseSelected, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Asterisk)}};
  for (const auto& f : folding) {
    SetActionCategory(f.action, category);
    f.action->setShortcut(f.key);
  }
  // "..." once, also when a language file already has it.
  const auto ellipsis = [](QString text) {
    if (!text.endsWith(QStringLiteral("..."))) text += QStringLiteral("...");
    return text;
  };
  aFormat->setText(ellipsis(Localized("langFormatCode", "Format code")));
  aDesignQuery->setText(ellipsis(Localized("langDesignQuery", "Design query")));
}

void TfrmCustomEdit::AfterConstruction() {
  // The second stage of construction; a repeated call changes nothing. Code that needs the editor
  // must run after this method, not in the constructor.
  if (IsConstructed()) return;
  FTextEdit = CreateFrame<TfrmCustomTextEdit>(this, FSearchInfo, FEditorContainerClass, FLocalizer);
  FTextEdit->setObjectName(QString());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTextEdit);
  if (TDBACoreClassManager* manager = GetClassManager())
    manager->LoadCodeSnippets(FTextEdit->GetCodeSnippetAbility()->RootGroup());
  FTextEdit->SetHighlighterClass(TCustomHighlighterClass::Of<TSQLHighlighter>());
  FTextEdit->OnContextPopup = TEditorContextPopupEvent::Bind<&TfrmCustomEdit::EditorContextPopup>(this);
  InitEditor();
  SetFormattingAllowed(false);
  SetCodeFoldingEnabled(GetSQLEditOptions().CodeFoldingEnabled);
  // The keywords are there before the first request.
  FillCompletionList();
  if (QWidget* control = GetEditorControl()) {
    QWidget* target = control;
    // A scroll area receives its drag and drop events on the viewport, so the event filter has to
    // sit there and not on the control itself.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) target = area->viewport();
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }
  TfrmAppBase::AfterConstruction();
}

void TfrmCustomEdit::InitEditor() {
  using Self = TfrmCustomEdit;
  // The handlers read FDatabase at each event, so a later SetDatabase needs no new binding.
  FTextEdit->SetOnCompletionExecute(TEditorAllowEvent::Bind<&Self::CompletionExecute>(this));
  FTextEdit->SetOnParamHintExecute(TEditorAllowEvent::Bind<&Self::ParamHintExecute>(this));
  FTextEdit->SetOnCompletionAccepted(TEditorCompletionAcceptedEvent::Bind<&Self::CompletionAccepted>(this));
  FTextEdit->SetOnLinkClick(TEditorLinkClickEvent::Bind<&Self::LinkClick>(this));
  FTextEdit->OnIsLink = TEditorIsLinkEvent::Bind<&Self::IsLink>(this);
  ApplyFoldingOptions();
  ApplyHighlighterOptions();
}

void TfrmCustomEdit::InitializeFrame() {
  TfrmAppBase::InitializeFrame();
  if (!FTextEdit) return;
  // Without stored settings the editor keeps its own line number, delay and folding values;
  // Display and General may each be null and are then passed over.
  const TSQLEditOptions options = GetSQLEditOptions();
  TfrmTextEditorImp* editor = GetEditor();
  // IsLink asks for known names word by word, so they are filled in before links are shown.
  if (options.ShowHyperlinks && FDatabase) FDatabase->FillKnownNames();
  if (options.HasSettings) editor->SetShowLineNumbers(options.ShowLineNumbers);
  const TCodeCompletionAbility& completion = *FTextEdit->GetFeatures().CodeCompletion;
  if (completion.Supported() && options.HasSettings) completion->SetTimerInterval(options.CodeDelay);
  ApplyFoldingOptions();
  ApplyHighlighterOptions();
  if (options.Display) editor->ApplyDisplayProperties(options.Display);
  if (options.General) editor->ApplyGeneralProperties(options.General);
  editor->Invalidate();
}

void TfrmCustomEdit::ApplyFoldingOptions() {
  const TSQLEditOptions options = GetSQLEditOptions();
  if (!options.HasSettings) return;
  TCodeFoldingAlbility& folding = *FTextEdit->GetFeatures().CodeFolding;
  folding->SetFoldingBarColor(options.FoldingLineColor);
  folding->SetHintWindowColor(options.FoldingHintBackColor);
}

void TfrmCustomEdit::ApplyHighlighterOptions() {
  auto* highlighter = dynamic_cast<TSQLHighlighter*>(FTextEdit->GetHighlighter());
  if (!highlighter) return;
  QString dialect, reserved, functions, types;
  // The database's own word lists come first. Without one the class manager gives the lists of the
  // server kind, so the text is highlighted before there is a connection; with neither, the lists
  // are empty.
  if (FDatabase) {
    FDatabase->GetSQLDialectName(dialect);
    FDatabase->GetReservedWordList(reserved);
    FDatabase->GetFunctionNameList(functions);
    FDatabase->GetDataTypeWordList(types);
  } else if (TDBACoreClassManager* manager = GetClassManager()) {
    manager->ClassMethods()->GetSQLDialectName(dialect);
    manager->ClassMethods()->GetReservedWords(reserved);
    manager->ClassMethods()->GetFunctionNames(functions);
    manager->ClassMethods()->GetDataTypeNames(types);
  }
  highlighter->SetWords(dialect, reserved, functions, types);
  ApplySQLEditorColours(highlighter);
}

// ---- database and switches ----

void TfrmCustomEdit::SetDatabase(TMetaDatabase* database) {
  // Setting the same database again does nothing, so its words, quotes and identifier characters
  // are not read a second time.
  if (database == FDatabase) return;
  FDatabase = database;
  TfrmTextEditorImp* editor = GetEditor();
  if (database) {
    if (GetSQLEditOptions().ShowHyperlinks) {
      // Lets pending events, painting among them, run before the names are filled in. Code run by
      // those events already sees the new FDatabase but still the previous quotes and delimiters.
      QApplication::processEvents();
      database->FillKnownNames();
    }
    QString open, close;
    database->GetOpenQuote(open);
    database->GetCloseQuote(close);
    editor->SetOpenQuote(open);
    editor->SetCloseQuote(close);
    ApplyHighlighterOptions();
    // Identifier characters continue words; the rest of the first 256 ends them.
    TCharSet identChars;
    database->GetIdentChars(identChars);
    TWordDelimiters& delimiters = FTextEdit->WordDelimiters();
    // A character ends a word unless the database lists it, or it is an underscore, a letter or a
    // digit. With "$" among the identifier characters, a$b stays one word; a space still ends it.
    for (int c = 0; c < 256; ++c)
      delimiters.set(size_t(c), !identChars.Contains(QChar(c)) && c != '_' && !QChar(c).isLetterOrNumber());
  }
  // Folding gets a null connection when there is no database or no host. The quotes, delimiters
  // and highlighter words of the previous database stay in place when null is set.
  THost* host = database ? database->GetHost() : nullptr;
  FTextEdit->GetFeatures().CodeFolding->Feature()->SetConnection(host ? host->GetConnection() : nullptr);
}

void TfrmCustomEdit::SetFormattingAllowed(bool value) {
  FFormattingAllowed = value;
  aFormat->setEnabled(value);
  aFormat->setVisible(value);
}

bool TfrmCustomEdit::IsCodeFoldingActive() {
  const TCodeFoldingAlbility& folding = *FTextEdit->GetFeatures().CodeFolding;
  // Three conditions: the owner allows folding, the editor supports it and it is switched on.
  // SetCodeFoldingEnabled compares with this answer to see whether there is anything to do.
  return FCodeFoldingAllowed && folding.Supported() && folding.GetActive();
}

void TfrmCustomEdit::SetCodeFoldingEnabled(bool value) {
  if (value == IsCodeFoldingActive() || !FCodeFoldingAllowed) return;
  const TCodeFoldingAlbility& folding = *FTextEdit->GetFeatures().CodeFolding;
  folding.SetActive(value);
  // After switching on, the regions are found from the text as it is now.
  if (value) folding->Rescan();
}

void TfrmCustomEdit::RescanRegions() {
  FTextEdit->GetFeatures().CodeFolding->Feature()->Rescan();
}

void TfrmCustomEdit::SetSnippetsEnabled(bool value) {
  FTextEdit->GetCodeSnippetAbility()->Enabled = value;
}

bool TfrmCustomEdit::GetSnippetsEnabled() {
  return FTextEdit->GetCodeSnippetAbility()->Enabled;
}

void TfrmCustomEdit::SetChangeMarkers(bool value) {
  FTextEdit->GetFeatures().ChangeMarkers->SetEnabled(value);
}

void TfrmCustomEdit::MarkChangesSaved() {
  FTextEdit->GetFeatures().ChangeMarkers->Feature()->ResetLines();
}

void TfrmCustomEdit::SetEnabled(bool value) {
  setEnabled(value);
  FTextEdit->SetEnabled(value);
}

void TfrmCustomEdit::SetObjectLinksEnabled(bool value) {
  GetEditor()->SetHyperlinks(value);
}

void TfrmCustomEdit::AppendText(const QString& text) {
  if (IsReadOnly()) return;
  GetEditor()->AppendText(text);
  // The text was changed by code, so the listeners are told explicitly; the other methods here
  // that replace or insert text through the editor do the same where listeners must know.
  FTextEdit->GetChangedNotifier()->Notify();
}

void TfrmCustomEdit::GoToPosition(int line, int column) {
  // MakeBufferCoord takes the column first, the reverse of this method's parameters. Both count
  // from 1.
  GetEditor()->SetCaretPos(MakeBufferCoord(column, line));
  FocusEditor();
}

void TfrmCustomEdit::DoUpdateActions() {
  TfrmAppBase::DoUpdateActions();
  // Actions can be updated before AfterConstruction has made the editor that the tests below ask.
  if (!FTextEdit) return;
  const bool readOnly = IsReadOnly();
  const bool empty = IsEmpty();
  aFormat->setVisible(true);
  aFormat->setEnabled(FFormattingAllowed && !readOnly);
  aDesignQuery->setEnabled(FDesignQueryAllowed && !readOnly);
  aDesignQuery->setVisible(FDesignQueryAllowed && !readOnly);
  aCommentSelected->setEnabled(!readOnly);
  aUncommentSelected->setEnabled(!readOnly);
  aPreview->setEnabled(!empty);
  aPrint->setEnabled(!empty);
  for (QAction* action : {acCFCollapseCurrent, acCFExpandCurrent, acCFCollapseAll, acCFExpandAll}) {
    action->setEnabled(FCodeFoldingAllowed);
    action->setVisible(FCodeFoldingAllowed);
  }
  acCFCollapseSelected->setVisible(FCodeFoldingAllowed);
  // Unlike the other folding actions, this one also needs a selection and writable text.
  acCFCollapseSelected->setEnabled(FCodeFoldingAllowed && !IsSelectionEmpty() && !readOnly);
  aInsertCodeSnippet->setEnabled(GetSnippetsEnabled() && !readOnly);
}

// ---- statements ----

void TfrmCustomEdit::SplitStatements(QStringList& statements) {
  statements.clear();
  TDBACoreClassManager* manager = GetClassManager();
  // Without a class manager there is no parser: the whole trimmed text counts as one statement,
  // and a blank text as none.
  if (!manager) {
    if (!GetEditorText().trimmed().isEmpty()) statements << GetEditorText().trimmed();
    return;
  }
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  std::unique_ptr<TDBAStatementParser> parser =
      manager->ClassMethods()->CreateStatementParser(host ? host->GetConnection() : nullptr);
  parser->Split(GetEditorText());
  for (int i = 0; i < parser->GetCount(); ++i) statements << parser->GetStatement(i)->GetText();
}

bool TfrmCustomEdit::SplitsInto(const QString& text, const QStringList& statements) {
  TDBACoreClassManager* manager = GetClassManager();
  // With no parser there is nothing to compare against, so the answer is true.
  if (!manager) return true;
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  std::unique_ptr<TDBAStatementParser> parser =
      manager->ClassMethods()->CreateStatementParser(host ? host->GetConnection() : nullptr);
  parser->Split(text);
  // The count is compared first, so the loop below can use one index for both lists.
  if (parser->GetCount() != statements.size()) return false;
  // The parser's lines end in CR LF whatever ended them in the text.
  const auto lines = [](QString piece) {
    return piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').trimmed();
  };
  for (int i = 0; i < parser->GetCount(); ++i)
    if (lines(parser->GetStatement(i)->GetText()) != lines(statements[i])) return false;
  return true;
}

void TfrmCustomEdit::ShowStatementError(TMetaStatement* statement, const QString& message) {
  VG_ASSERT(statement != nullptr, "fruCustomEdit: no statement");
  QString token;
  int line = 0;
  TBufferCoord position = MakeBufferCoord(0, statement->GetLine() + 1);
  if (GetErrorTokenAndLine(message, token, line)) {
    // The token is looked for from where the statement starts, in the script its positions count
    // in: its text also holds the comments before that start, which would shift the mark.
    const QString script = statement->GetScriptText();
    // GetStartPos counts from 1; from here on the positions are indexes from 0.
    const int start = statement->GetStartPos() - 1;
    qsizetype at = -1;
    if (!token.isEmpty() && start >= 0) {
      if (script.isEmpty()) {
        at = statement->GetText().indexOf(token, 0, Qt::CaseInsensitive);
        // The search ran in the statement's own text, so its offset in the script is added to the
        // hit.
        if (at >= 0) at += start;
      } else {
        at = script.indexOf(token, start, Qt::CaseInsensitive);
        // A hit at or after the statement's end belongs to a later statement and is dropped; the
        // line number may still place the mark.
        if (statement->GetEndPos() > 0 && at >= statement->GetEndPos()) at = -1;
      }
    }
    if (at >= 0)
      position =
          GetEditor()->CharIndexToPos(CharacterCount(script.isEmpty() ? IndexText(GetEditor()) : script, at));
    else if (line > 0)
      position = MakeBufferCoord(0, statement->GetLine() + line);
  }
  SetErrorPosition(position);
}

int TfrmCustomEdit::GetStatementCount() {
  QStringList statements;
  SplitStatements(statements);
  return int(statements.size());
}

// ---- completion ----

ICodeCompleter* TfrmCustomEdit::GetCompleter() {
  // The override, when set, takes the place of the editor's own completer. The result is null when
  // the editor has no completion, which FillCompletionList and AddFields test.
  if (FCompleterOverride) return FCompleterOverride;
  const TCodeCompletionAbility& completion = *FTextEdit->GetFeatures().CodeCompletion;
  return completion.Supported() ? completion.Feature() : nullptr;
}

void TfrmCustomEdit::CompletionExecute(const QString&, bool& allowed) {
  allowed = FillCompletionList();
}

TMetaObject* TfrmCustomEdit::FindFieldContainer(TMetaDatabase* database, const QString& name) {
  if (!database) return nullptr;
  try {
    // The parts as the database separates them: a quoted part keeps its dots.
    const QStringList parts = database->SplitQualifiedName(name);
    // The part just before the name is the schema, so of three parts the first is ignored. Without
    // a schema part any schema matches.
    const QString schemaPart = parts.size() > 1 ? parts[parts.size() - 2] : QString();
    const QString plain = parts.isEmpty() ? name : parts.last();
    const auto matches = [&](TMetaObject* object) {
      if (!schemaPart.isEmpty()) {
        QString schema;
        object->GetSchemaName(schema);
        if (schema.compare(schemaPart, Qt::CaseInsensitive) != 0) return false;
      }
      return object->GetObjectName().compare(plain, Qt::CaseInsensitive) == 0;
    };
    const auto search = [&](TMetaObject* owner, TVGObjectClass itemClass) -> TMetaObject* {
      TMetaObjectList* list = owner ? owner->FindChildMetaList(itemClass) : nullptr;
      if (!list) return nullptr;
      for (int i = 0; i < list->GetCount(); ++i)
        if (TMetaObject* item = list->GetMetaItem(i); item && matches(item)) return item;
      return nullptr;
    };
    // Schemas are searched in list order, tables before views in each, and the first match wins.
    // An unqualified name that exists in two schemas therefore gives the one from the earlier
    // schema.
    if (database->HasNameSpaces()) {
      TMetaObjectList* schemas = database->GetNameSpaces();
      for (int i = 0; schemas && i < schemas->GetCount(); ++i) {
        TMetaObject* schema = schemas->GetMetaItem(i);
        if (!schemaPart.isEmpty() && schema->GetObjectName().compare(schemaPart, Qt::CaseInsensitive) != 0)
          continue;
        if (TMetaObject* found = search(schema, TMetaTable::ClassRef())) return found;
        if (TMetaObject* found = search(schema, TMetaView::ClassRef())) return found;
      }
      return nullptr;
    }
    // Without schemas the tables directly under the database come first, then the tables and views
    // of its current name space.
    if (TMetaObject* found = search(database, TMetaTable::ClassRef())) return found;
    TMetaObject* schema = database->GetCurrentNameSpace();
    if (TMetaObject* found = search(schema, TMetaTable::ClassRef())) return found;
    return search(schema, TMetaView::ClassRef());
  } catch (const std::exception&) {
    // A lookup for the completion list: no list rather than a message while typing.
    return nullptr;
  }
}

void TfrmCustomEdit::AddFields(TMetaObject* container, const QString& title) {
  auto* fields = dynamic_cast<TMetaFieldContainer*>(container);
  ICodeCompleter* completer = GetCompleter();
  if (!fields || !completer) return;
  // One catalog query per table while the user types, not one per key stroke.
  fields->GetFields()->RefreshIfStale(rfRows);
  FillEditorFieldCompletion(fields->GetFields(), completer);
  completer->SetTitle(title.arg(container->GetQualifiedName()));
}

// Offers what can follow the dot at the 1-based position `pos`. The owner's OnFillCompletion is
// asked first, then the word before the dot is tried as schema.table, as a schema, as a table or
// view and last as an alias. The caller has already checked that there is a completer and a
// database.
bool TfrmCustomEdit::FillFieldsAfterDot(int pos) {
  ICodeCompleter* completer = GetCompleter();
  const QString text = IndexText(GetEditor());
  // The translated text uses %s, while QString::arg in AddFields fills %1.
  const QString fieldsTitle = Localized("langFieldsOfTable", "Fields of table %s").replace("%s", "%1");
  QString ident = GetTokenBefore(text, pos, 0);
  QString title;
  if (OnFillCompletion) {
    OnFillCompletion(this, ident, title, completer);
    if (completer->GetItemCount() > 0) {
      completer->SetTitle(title);
      completer->PublishItems();
      return true;
    }
  }
  // The alias search gets the word as typed; the catalog lookups below get it without quotes.
  const QString alias = ident;
  ident = FDatabase->UnquoteIdentifier(ident);
  completer->SetTitle(QString());
  if (ident.isEmpty()) return false;

  try {
    // GetTokenBefore left pos on the character before the word. For "s.t." it returned "t" and pos
    // 2; raised to 3, the next call steps back to 2 and finds the first dot, and the one after
    // that reads "s".
    ++pos;
    if (pos >= 2) {
      int before = pos;
      if (GetTokenBefore(text, before, 1) == QStringLiteral(".")) {
        // schema.table. : only that schema's table answers.
        QString schemaName = FDatabase->UnquoteIdentifier(GetTokenBefore(text, before, 0));
        if (schemaName.isEmpty() || !FDatabase->HasNameSpaces()) return false;
        auto* schema = static_cast<TMetaObject*>(FDatabase->GetNameSpaces()->FindByName(schemaName));
        if (!schema) return false;
        TMetaObject* table = schema->FindMetaChild(ident, TMetaTable::ClassRef());
        if (!table) table = schema->FindMetaChild(ident, TMetaView::ClassRef());
        if (!table) return false;
        AddFields(table, fieldsTitle);
        FListHoldsIdentifiers = true;
        completer->PublishItems();
        return true;
      }
    }
    if (FDatabase->HasNameSpaces()) {
      // A schema goes before a table of the same name, because the word stands in front of a dot
      // where either could be meant.
      if (auto* schema = static_cast<TMetaObject*>(FDatabase->GetNameSpaces()->FindByName(ident))) {
        FillEditorObjectCompletion(schema, completer);
        FListHoldsIdentifiers = true;
        completer->SetTitle(Localized("langObjectsOfSchema", "Objects of schema %s")
                                .replace("%s", schema->GetQualifiedName()));
        completer->PublishItems();
        return true;
      }
    }
    TMetaObject* container = LookUpTable(FDatabase, ident);
    // In "select o. from orders o" there is no table o, so the statement is searched for what the
    // alias stands for and "orders" is looked up instead.
    if (!container) {
      const QString table =
          FindAliasTableName(text, alias, int(TextPosition(text, GetEditor()->GetSelStart())) + 1,
                             QuoteSetOf(FDatabase), DelimiterSet());
      if (!table.isEmpty()) container = LookUpTable(FDatabase, table);
    }
    if (!dynamic_cast<TMetaFieldContainer*>(container)) return false;
    AddFields(container, fieldsTitle);
    FListHoldsIdentifiers = true;
    completer->PublishItems();
    return true;
  } catch (const std::exception&) {
    // Nothing to offer for a table the catalog could not give: no list, no message while typing.
    FListHoldsIdentifiers = false;
    // Items may have been added before the exception, so a half-filled list is emptied and its
    // flag taken back.
    completer->ClearItems();
    return false;
  }
}

bool TfrmCustomEdit::FillCompletionList() {
  ICodeCompleter* completer = GetCompleter();
  if (!completer) return false;
  completer->ClearItems();
  // Reset at each fill. A flag left from an earlier field list would make AdjustCompletionItem
  // quote keywords as identifiers.
  FListHoldsIdentifiers = false;
  if (FDatabase) {
    const QString text = IndexText(GetEditor());
    int pos = int(TextPosition(text, GetEditor()->GetSelStart())) + 1;
    // Mode 1 finds the dot both directly before the caret and before a word already begun, so "t."
    // and "t.na" both offer the fields of t. When that finds nothing the result is false; the
    // general list is not offered after a dot.
    if (GetTokenBefore(text, pos, 1) == QStringLiteral(".")) return FillFieldsAfterDot(pos);
  }
  completer->SetTitle(QStringLiteral("All database objects and SQL keywords"));
  if (TDBACoreClassManager* manager = GetClassManager()) {
    // The class methods give their words as one comma-separated string; blanks around a word and
    // empty entries are dropped.
    const auto add = [completer](const QString& list, quint8 kind, const QString& description) {
      for (const QString& word : list.split(u',', Qt::SkipEmptyParts)) {
        const QString text = word.trimmed();
        if (text.isEmpty()) continue;
        if (TCodeCompletionItem* item = completer->AddItem(kind, text, text, description))
          item->Detail = description;
      }
    };
    QString words;
    manager->ClassMethods()->GetReservedWords(words);
    add(words, cikKeyword, Localized("langKeyword", "Keyword"));
    manager->ClassMethods()->GetFunctionNames(words);
    add(words, cikFunction, Localized("langFunction", "Function"));
    manager->ClassMethods()->GetDataTypeNames(words);
    add(words, cikType, Localized("langType", "Type"));
  }
  if (FDatabase) {
    FillEditorObjectCompletion(FDatabase, completer);
  }
  completer->PublishItems();
  return true;
}

void TfrmCustomEdit::CompletionAccepted(QObject*, QString& text) {
  AdjustCompletionItem(text);
}

// Prepares a chosen item for insertion. An item from a field or schema list is quoted as one
// identifier, a keyword or data type gets the user's letter case, and anything else is quoted as a
// name that may be qualified.
void TfrmCustomEdit::AdjustCompletionItem(QString& text) {
  if (FListHoldsIdentifiers && FDatabase) {
    text = FDatabase->QuoteIdentifier(text);
    return;
  }
  if (TDBACoreClassManager* manager = GetClassManager()) {
    QString reserved, types;
    manager->ClassMethods()->GetReservedWords(reserved);
    manager->ClassMethods()->GetDataTypeNames(types);
    const auto listed = [&text](const QString& list) {
      for (const QString& word : list.split(u',', Qt::SkipEmptyParts))
        if (word.trimmed().compare(text, Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    if (listed(reserved) || listed(types)) {
      // For "select", 0 gives "select", 1 "SELECT" and 2 "Select"; another value leaves the word
      // as listed.
      switch (GetSQLEditOptions().CodeCase) {
        case 0:
          text = text.toLower();
          break;
        case 1:
          text = text.toUpper();
          break;
        case 2:
          text = text.toLower();
          if (!text.isEmpty()) text[0] = text[0].toUpper();
          break;
      }
      // Leaves before the quoting below, since a keyword in quotes would be read as an identifier.
      return;
    }
  }
  if (FDatabase) text = FDatabase->QuoteQualifiedName(text);
}

void TfrmCustomEdit::ParamHintExecute(const QString&, bool& allowed) {
  allowed = FParameterHintsEnabled && FillParameterHint();
}

bool TfrmCustomEdit::FillParameterHint() {
  const TCodeHintAbility& ability = *FTextEdit->GetFeatures().CodeHint;
  ICodeHint* hint = ability.Feature();
  // Cleared first, so that a request that fails further down does not leave the parameters of the
  // previous routine.
  hint->ClearHints();
  if (!FDatabase || !ability.Supported()) return false;
  const QStringList lines = EditorLines(GetEditor());
  const TBufferCoord caret = GetEditor()->GetCaretPos();
  const int caretLine = std::clamp(caret.Line - 1, 0, int(lines.size()) - 1);
  QStringList before;
  // Up to 20 earlier lines are joined to the caret's line, so a call broken over several lines is
  // still found while the search stays short.
  for (int i = std::max(0, caretLine - 20); i < caretLine; ++i) before << lines[i];
  const QString prefix = before.join(u' ') + u' ';
  const QString search = prefix + lines.value(caretLine);
  QString open, close;
  FDatabase->GetOpenQuote(open);
  FDatabase->GetCloseQuote(close);
  QString name;
  int argument = 0;
  // The caret counts characters, the search counts QString units. With "f(a," on the line before
  // and the caret after "b" on this one, the prefix is 5 long and the column 2, so the search
  // position is 7.
  const int column = int(TextPosition(lines.value(caretLine), caret.Char - 1)) + 1;
  // When the database names no quotes, double quotes are assumed. The call's name and the number
  // of the argument at the caret come back through the last two parameters.
  if (!FindCallName(search, int(prefix.size()) + column, open.isEmpty() ? QChar(u'"') : open.at(0),
                    close.isEmpty() ? QChar(u'"') : close.at(0), name, argument))
    return false;
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString schema = dot < 0 ? QString() : name.left(dot);
  const QString routine = dot < 0 ? name : name.mid(dot + 1);
  TMetaObject* object = FDatabase->FindObjectByName(routine, schema);
  // Without schemas the part before the dot cannot name one, so the routine is tried by its last
  // part alone.
  if (!object && !FDatabase->HasNameSpaces()) object = FDatabase->FindObjectByName(routine);
  auto* container = dynamic_cast<IParameterContainer*>(object);
  if (!container) return false;
  TMetaObjectList* parameters = container->GetParameters();
  // Parameters are read on the first hint for a routine, not at each request. The list is asked
  // for again afterwards because a refresh may have replaced it.
  if (parameters && !parameters->IsRefreshed()) {
    if (TDBAFormManager* manager = DBAFormManager())
      manager->GetDBABehaviourManager()->RefreshObject(object);
    else
      object->RefreshDefault();
    parameters = container->GetParameters();
  }
  if (!parameters) return false;
  int count = 0;
  for (int i = 0; i < parameters->GetCount(); ++i) {
    auto* parameter = dynamic_cast<TMetaParameter*>(parameters->GetMetaItem(i));
    if (!parameter) continue;
    QString type, scope;
    parameter->GetDataTypeName(type);
    parameter->GetScopeText(scope);
    hint->AddHint(parameter->GetObjectName(), type, scope, QString());
    ++count;
  }
  hint->SetHintSuffix(object->GetComment());
  QString result;
  if (auto* function = dynamic_cast<TMetaFunction*>(object)) function->GetReturnTypeText(result);
  hint->SetHintPrefix(result);
  hint->SetHintIndex(argument);
  // A routine without parameters gives false, as there is nothing to show.
  return count > 0;
}

// ---- links and objects ----

bool TfrmCustomEdit::IsObjectName(const QString& word) {
  return FDatabase && FDatabase->IsKnownObjectName(word);
}

void TfrmCustomEdit::IsLink(QObject*, const QString& word, bool& isLink) {
  isLink = IsObjectName(word);
}

void TfrmCustomEdit::LinkClick(QObject*, const QString& word, const QString& qualifier) {
  OpenLinkedObject(word, qualifier);
}

void TfrmCustomEdit::OpenLinkedObject(const QString& word, const QString& qualifier) {
  if (!FDatabase) return;
  // A name that is not found is passed over without a message. The qualifier narrows the search
  // here, while FindObject looks up the bare word at the caret.
  if (TMetaObject* object = FDatabase->FindObjectByName(word, qualifier))
    if (TCommonFormManager* manager = GetFormManager()) manager->EditObject(object, false);
}

void TfrmCustomEdit::FindObject() {
  if (!FDatabase) return;
  const QString word = GetWordAtCaret();
  if (word.isEmpty()) return;
  if (TMetaObject* object = FDatabase->FindObjectByName(word))
    if (TCommonFormManager* manager = GetFormManager()) manager->EditObject(object, false);
}

// ---- formatting ----

int TfrmCustomEdit::FormatText(bool askOptions) {
  // Formats the whole text statement by statement and returns how many stayed as typed. The result
  // is 0 as well when there was nothing to format or the user cancelled the options.
  QStringList statements;
  SplitStatements(statements);
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager || statements.isEmpty()) return 0;
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  TObject* context = host ? static_cast<TObject*>(host->GetConnection()) : nullptr;
  std::unique_ptr<TDBASQLFormatter> formatter = manager->ClassMethods()->CreateSQLFormatter(context);
  LoadFormatterSettings(*formatter->GetOptions());
  if (askOptions) {
    TDBAFormatterOptionsWrapper wrapper;
    wrapper.SetOptions(formatter->GetOptions());
    TCommonFormManager* formManager = GetFormManager();
    if (!formManager || !formManager->EditObjectProperties(&wrapper)) return 0;
    // Reached once the dialog is confirmed; a cancelled dialog leaves the stored settings
    // unchanged.
    StoreFormatterSettings(*formatter->GetOptions());
  }

  QString terminator = QStringLiteral(";");
  if (FDatabase) FDatabase->GetStatementTerminator(terminator);
  QString lineComment = QStringLiteral("--");
  if (FDatabase) FDatabase->GetLineCommentStart(lineComment);
  QString result;
  int failed = 0;
  QStringList rejected;
  QStringList pieces;
  for (const QString& statement : statements) {
    QString text = statement;
    if (!formatter->Format(text)) {
      // Format works on the variable in place, so after a failure the original statement is put
      // back before it is added to the result.
      text = statement;
      ++failed;
      rejected << statement;
    }
    // Keeps what each statement should read like, so SplitsInto can compare the joined result with
    // it.
    pieces << text.trimmed();
    AppendWithSeparator(result, text, QStringLiteral("\r\n\r\n"));
    result = result.trimmed();
    if (!result.isEmpty() && !result.endsWith(terminator)) {
      // A terminator written after a line comment would be part of the comment and glue this
      // statement to the next one: it goes on a line of its own then.
      const QString lastLine = result.mid(result.lastIndexOf(u'\n') + 1);
      // The test is coarse: a comment mark inside a string also moves the terminator to a new
      // line, which does not change the statement.
      if (lastLine.contains(lineComment) || lastLine.contains(u'#')) result += QStringLiteral("\r\n");
      result += terminator;
    }
  }
  // The text is replaced only when it cuts into the same statements again: what the splitter
  // reads but hands over as no statement (DELIMITER and SET TERM commands, the rows of a COPY
  // FROM STDIN) would be lost, and the script would then run other statements than the typed one.
  if (!result.isEmpty() && failed < statements.size() && !SplitsInto(result, pieces)) {
    // Counting all statements as failed makes the replacement below skip itself. With a handler
    // set, the message is left out and OnFormatted gets the count.
    failed = int(statements.size());
    if (!OnFormatted) {
      ShowInformation(
          Localized("langFormatWouldResplit",
                    "The text was left as typed: formatted, it would not run as the same statements "
                    "(it holds delimiter commands or data rows that are not statements)."));
      return failed;
    }
  }
  // When no statement could be formatted the text is not touched, so there is neither an undo step
  // nor a change notice.
  if (!result.isEmpty() && failed < statements.size()) {
    TfrmTextEditorImp* editor = GetEditor();
    const TBufferCoord caret = editor->GetCaretPos();
    // One undoable step: the whole text replaced as a selection.
    editor->SelectAll();
    editor->SetSelText(result);
    editor->SetCaretPos(caret);
    FTextEdit->GetChangedNotifier()->Notify();
  }
  // An owner with a handler reports the outcome itself, so the message below is shown only without
  // one.
  if (OnFormatted) {
    OnFormatted(this, int(statements.size()), failed);
  } else if (failed > 0) {
    // The user learns which statement stayed as typed, not only that one did.
    ShowInformation(Localized("langFormatFailed",
                              "%d of %d statements could not be parsed and were left as typed; the first is:")
                        .replace(QStringLiteral("%d of %d"), QStringLiteral("%1 of %2"))
                        .arg(failed)
                        .arg(statements.size()) +
                    QStringLiteral("\r\n\r\n") + TruncateText(rejected.first(), 500, true));
  }
  return failed;
}

// ---- comments ----

void TfrmCustomEdit::ApplyCommenter(bool comment) {
  TfrmTextEditorImp* editor = GetEditor();
  // These markers apply without a database; with one, its own replace them.
  QString blockStart = QStringLiteral("/*"), blockEnd = QStringLiteral("*/"),
          lineStart = QStringLiteral("--");
  if (FDatabase) {
    FDatabase->GetBlockCommentStart(blockStart);
    FDatabase->GetBlockCommentEnd(blockEnd);
    FDatabase->GetLineCommentStart(lineStart);
  }
  const QStringList current = EditorLines(editor);
  // The commenter edits FLineBuffer, while `current` keeps the old lines for the comparison that
  // follows.
  FLineBuffer = current;
  TTextCommenter commenter;
  commenter.SetMarkers(blockStart, blockEnd, lineStart);
  commenter.Lines = &FLineBuffer;
  int startLine = 0, startColumn = 0, endColumn = 0, endLine = 0;
  editor->GetSelectionBounds(startLine, startColumn, endColumn, endLine);
  // The commenter counts columns in the lines' own units.
  startColumn = int(TextPosition(current.value(startLine), startColumn - 1)) + 1;
  endColumn = int(TextPosition(current.value(endLine), endColumn));
  if (comment)
    commenter.Comment(startLine, startColumn, endColumn, endLine);
  else
    commenter.Uncomment(startLine, startColumn, endColumn, endLine);

  // Only the lines that changed are replaced, so undo and the change markers see just those.
  const int oldCount = int(current.size()), newCount = int(FLineBuffer.size());
  // Skips the equal lines at the top, then from below the equal lines at the end. What remains
  // between first and lastOld is replaced by first to lastNew.
  int first = 0;
  while (first < oldCount && first < newCount && current[first] == FLineBuffer[first]) ++first;
  if (first == oldCount && first == newCount) return;
  int lastOld = oldCount - 1, lastNew = newCount - 1;
  while (lastOld >= first && lastNew >= first && current[lastOld] == FLineBuffer[lastNew]) {
    --lastOld;
    --lastNew;
  }
  if (lastOld < first || lastNew < first) {
    lastOld = oldCount - 1;
    lastNew = newCount - 1;
  }
  const int selStart = editor->GetSelStart();
  const auto characters = [](const QString& line) { return CharacterCount(line, line.size()); };
  // The selection is in editor characters, with 2 for each CR LF. For the lines ab, cd, ef with
  // just cd changed, from is 2 + 2 = 4 and to is 4 + 2 = 6; the break after the last replaced line
  // stays.
  int from = 0;
  for (int i = 0; i < first; ++i) from += characters(current[i]) + 2;
  int to = from;
  for (int i = first; i <= lastOld; ++i) to += characters(current[i]) + (i < lastOld ? 2 : 0);
  editor->SetSelection(from, to);
  editor->SetSelText(FLineBuffer.mid(first, lastNew - first + 1).join(QStringLiteral("\r\n")));
  // The selection ends as a bare caret at the old selection start.
  editor->SetSelStart(selStart);
  editor->SetSelEnd(selStart);
  FTextEdit->GetChangedNotifier()->Notify();
}

void TfrmCustomEdit::CommentSelected() {
  if (!IsReadOnly()) ApplyCommenter(true);
}

void TfrmCustomEdit::UncommentSelected() {
  if (!IsReadOnly()) ApplyCommenter(false);
}

// ---- copy, export, print ----

QString TfrmCustomEdit::GetTextAsStringLiteral(int language) {
  // With no selection the whole text is used. Line breaks are then made CR LF, so the literal is
  // the same however the text was broken.
  QString text = IsSelectionEmpty() ? GetEditorText() : GetSelectedText();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  switch (language) {
    case 0:
      return ToCSharpStringLiteral(text);
    case 1:
      return ToCppStringLiteral(text);
    case 2:
      return ToDelphiStringLiteral(text);
    default:
      return ToJavaStringLiteral(text);
  }
}

void TfrmCustomEdit::CopyAsString(int language) {
  QApplication::clipboard()->setText(GetTextAsStringLiteral(language));
}

void TfrmCustomEdit::ExportRTF(QIODevice* stream) {
  GetEditor()->ExportTextToRTF(stream);
}

void TfrmCustomEdit::ExportHTML(QIODevice* stream) {
  GetEditor()->ExportTextToHTML(stream);
}

void TfrmCustomEdit::ExportToFile(bool rtf) {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Filter = QString::fromLatin1(rtf ? kRTFFilter : kHTMLFilter);
  request.DefaultExtension = rtf ? QStringLiteral("rtf") : QStringLiteral("html");
  request.OverwritePrompt = true;
  request.Parent = window();
  if (!GetPromptService()->ExecuteFileDialog(request)) return;
  // The export is made in memory first, so the chosen file is not opened until all of its content
  // exists.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (rtf)
    ExportRTF(&buffer);
  else
    ExportHTML(&buffer);
  WriteFileSafely(request.FileName, buffer.data());
}

void TfrmCustomEdit::ExportToRTFClipboard() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ExportRTF(&buffer);
  // Two forms of the text are offered: a program that reads RTF takes the formatted one, others
  // take the plain one. The clipboard takes ownership of the object, so it is not deleted here.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/rtf"), buffer.data());
  data->setText(GetEditorText());
  QApplication::clipboard()->setMimeData(data);
}

void TfrmCustomEdit::ExportToHTMLClipboard() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ExportHTML(&buffer);
  // The HTML source goes to the clipboard as plain text, so pasting gives the markup itself.
  QApplication::clipboard()->setText(QString::fromUtf8(buffer.data()));
}

// The one path for printer, preview and PDF. The document is built from plain text, so highlighter
// colours are not printed; the font is the one from the settings when there are any, else the
// editor control's.
void TfrmCustomEdit::PrintWith(QPrinter* printer) {
  QTextDocument document;
  QFont font = GetEditorControl() ? GetEditorControl()->font() : QFont();
  font.setStyleHint(QFont::Monospace);
  if (const TSQLEditOptions options = GetSQLEditOptions(); options.HasSettings) font = options.Font;
  document.setDefaultFont(font);
  QString text = GetEditorText();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  document.setPlainText(text);
  document.print(printer);
}

void TfrmCustomEdit::PrintToPDF(const QString& fileName) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  PrintWith(&printer);
}

void TfrmCustomEdit::Preview() {
  if (IsEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, window());
  // The preview asks for painting whenever it needs its pages again, for example after a change of
  // paper, and passes the printer to draw on.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { PrintWith(target); });
  dialog.exec();
}

void TfrmCustomEdit::Print() {
  if (IsEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, window());
  if (dialog.exec() == QDialog::Accepted) PrintWith(&printer);
}

// ---- query builder, folding, properties ----

void TfrmCustomEdit::DesignText(bool selectionOnly) {
  if (!FDesignQueryAllowed) return;
  TDBAFormManager* manager = DBAFormManager();
  if (!manager) return;
  QString sql = selectionOnly ? GetSelectedText() : GetEditorText();
  // The builder gets the text by reference and changes it; when it reports false the editor is
  // left as it was.
  if (!manager->ExecuteQueryBuilder(sql, FDatabase)) return;
  TfrmTextEditorImp* editor = GetEditor();
  if (selectionOnly) {
    FTextEdit->ReplaceSelection(sql);
  } else {
    // Replacing the whole text moves the caret, so its place is kept and set again.
    const TBufferCoord caret = editor->GetCaretPos();
    editor->SelectAll();
    editor->SetSelText(sql);
    editor->SetCaretPos(caret);
  }
}

void TfrmCustomEdit::CollapseSelected() {
  if (!IsCodeFoldingActive()) return;
  // The first 20 characters of the selection, without blank lines, are the suggested name;
  // cancelling the question folds nothing.
  QString name = TrimBlankLines(TruncateText(GetSelectedText(), 20, true));
  if (!InputQuery(Localized("langRegionName", "Region name"),
                  Localized("langEnterNewRegionName", "Please enter a name for the new region:"), name))
    return;
  FTextEdit->GetFeatures().CodeFolding->Feature()->FoldSelection(name);
}

void TfrmCustomEdit::ShowProperties() {
  bool handled = false;
  // A handler takes the place of the options dialog altogether.
  if (OnProperties) {
    OnProperties(this, handled);
    return;
  }
  if (TCommonFormManager* manager = GetFormManager()) manager->ExecuteOptionsDialogAt(1, 0);
}

// ---- context menu ----

void TfrmCustomEdit::FillContextMenu(QMenu* menu) {
  // The states are refreshed first because the visibility tested below decides which entries, with
  // their separators, go into the menu.
  DoUpdateActions();
  FTextEdit->DoUpdateActions();
  if (FFindObjectInMenu) {
    menu->addAction(aFindObject);
    menu->addSeparator();
  }
  menu->addAction(aFormat);
  menu->addSeparator();
  if (aDesignQuery->isVisible()) {
    menu->addAction(aDesignQuery);
    menu->addSeparator();
  }
  if (GetSnippetsEnabled()) {
    menu->addAction(aInsertCodeSnippet);
    menu->addSeparator();
  }
  FTextEdit->FillPopupMenu(menu);
  menu->addSeparator();
  menu->addAction(aCommentSelected);
  menu->addAction(aUncommentSelected);
  menu->addSeparator();
  QMenu* exportMenu = menu->addMenu(Localized("langExport", "Export"));
  exportMenu->addAction(aExportTextToRTF);
  exportMenu->addAction(aExportTextToHTML);
  exportMenu->addSeparator();
  exportMenu->addAction(aExportTextToRTFClipborard);
  exportMenu->addAction(aExportTextToHTMLClipboard);
  exportMenu->addSeparator();
  exportMenu->addAction(aCopyAsCSharpString);
  exportMenu->addAction(aCopyAsCppString);
  exportMenu->addAction(aCopyAsDelphiString);
  exportMenu->addAction(aCopyAsJavaString);
  menu->addSeparator();
  menu->addAction(aPreview);
  menu->addAction(aPrint);
  if (IsCodeFoldingActive()) {
    menu->addSeparator();
    QMenu* folding = menu->addMenu(Localized("langCodeFolding", "Code Folding"));
    folding->addAction(acCFCollapseCurrent);
    folding->addAction(acCFExpandCurrent);
    folding->addSeparator();
    folding->addAction(acCFCollapseAll);
    folding->addAction(acCFExpandAll);
    folding->addSeparator();
    folding->addAction(acCFCollapseSelected);
  }
  menu->addSeparator();
  menu->addAction(aProperties);
}

void TfrmCustomEdit::EditorContextPopup(QObject* sender, const QPoint& position, bool& handled) {
  auto* control = qobject_cast<QWidget*>(sender);
  // A sender that is not a widget has no coordinates to convert, so the menu opens at the mouse
  // pointer.
  const QPoint screen = control ? control->mapToGlobal(position) : QCursor::pos();
  // The menu lives for this call. The actions added to it belong to the frame and outlast it.
  QMenu menu;
  FillContextMenu(&menu);
  menu.exec(screen);
  handled = true;
}

// ---- drops ----

bool TfrmCustomEdit::CanDropData(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  // One local file among the dropped addresses is enough; DropData later leaves out the others.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return true;
  return false;
}

void TfrmCustomEdit::DropData(const QMimeData* data, const QPoint&) {
  QStringList names;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  if (!names.isEmpty()) FilesDropped(names);
}

bool TfrmCustomEdit::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and drag move events both derive from QDropEvent, so this cast holds for either
      // case.
      auto* drag = static_cast<QDropEvent*>(event);
      if (CanDropData(drag->mimeData())) {
        drag->acceptProposedAction();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (CanDropData(drop->mimeData())) {
        drop->acceptProposedAction();
        // An exception must not leave a Qt event handler, so a file that cannot be read or is
        // refused ends in a message here.
        try {
          DropData(drop->mimeData(), drop->position().toPoint());
        } catch (const std::exception& error) {
          ShowErrorMessage(ExceptionMessage(error));
        }
        return true;
      }
      break;
    }
    default:
      break;
  }
  // Drags without a local file, such as selected text, go on to the editor's own handling.
  return TfrmAppBase::eventFilter(watched, event);
}

void TfrmCustomEdit::FilesDropped(const QStringList& fileNames) {
  if (fileNames.isEmpty()) return;
  // A handler gets all file names, even when the editor is read-only. Without one just the first
  // file is inserted, and only into writable text.
  if (OnFilesDropped) {
    OnFilesDropped(this, fileNames);
    return;
  }
  if (IsReadOnly()) return;
  GetEditor()->InsertText(ReadDroppedTextFile(fileNames.first(), FDroppedFileSizeLimit));
  FTextEdit->GetChangedNotifier()->Notify();
}

QString TfrmCustomEdit::ReadDroppedTextFile(const QString& fileName, qint64 sizeLimit) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("The file '%1' could not be read: %2").arg(fileName, file.errorString()));
  if (file.size() > sizeLimit)
    throw EFileError(QStringLiteral("The file '%1' is too large to open in the editor (%2 bytes; at most %3)")
                         .arg(fileName)
                         .arg(file.size())
                         .arg(sizeLimit));
  // Reads one byte more than allowed: the size reported above can be out of date or unknown, and
  // the extra byte shows that the limit was passed.
  const QByteArray bytes = file.read(sizeLimit + 1);
  if (bytes.size() > sizeLimit)
    throw EFileError(QStringLiteral("The file '%1' is too large to open in the editor (at most %2 bytes)")
                         .arg(fileName)
                         .arg(sizeLimit));
  int markLength = 0;
  const int codePage = DetectByteOrderMark(bytes, &markLength);
  // The byte order mark is tested before the search for zero bytes, since UTF-16 text holds many
  // of them and would be refused as not being text. The mark itself is cut off.
  if (codePage != 0) return DecodeWithCodePage(bytes.mid(markLength), codePage);
  if (bytes.contains('\0'))
    throw EFileError(QStringLiteral("The file '%1' is not a text file and was not opened").arg(fileName));
  return DecodeUTF8OrLegacy(bytes);
}
