/*
 * Shows a popup of completion lines at the caret and puts the chosen text into the editor. The
 * completer turns its items into parallel insert and display lists on the proposal. The shortcut
 * or the timer then runs Execute, which filters the assigned lines by the word before the caret
 * and records in FShownIndexes which line each row came from. The popup never takes focus, so keys
 * still arrive at the editor, where the event filter steers the list and calls Accept. Accept maps
 * the row back to its line and replaces the typed word.
 */
#include "DBASynEditCodeCompleter.h"

#include "DBASynMemo.h"
#include "uException.h"

#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

#include <algorithm>

// Drops whole commands with their arguments, so "\color{clBlue}table\color{clNone}" gives "table".
// A command without its closing brace stays as text.
QString PrettyTextToPlain(const QString& text) {
  static const QRegularExpression markup(QStringLiteral("\\\\(color|style|column)\\{[^}]*\\}"));
  return QString(text).remove(markup);
}

namespace {

// The number form has red in its lowest byte: $000000FF gives "#ff0000". An unknown name, clNone
// among them, gives an empty text, which the caller takes as the default colour.
QString HtmlColour(const QString& name) {
  if (name.startsWith(QLatin1Char('$')) && name.size() == 9) {
    bool ok = false;
    const quint32 value = name.mid(1).toUInt(&ok, 16);
    if (ok) return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF).name();
  }
  static const QHash<QString, QString> names = {
      {"clBlack", "#000000"}, {"clMaroon", "#800000"}, {"clGreen", "#008000"}, {"clNavy", "#000080"},
      {"clBlue", "#0000ff"},  {"clRed", "#ff0000"},    {"clGray", "#808080"},  {"clWhite", "#ffffff"}};
  return names.value(name);
}

}  // namespace

// Colour and weight are running state: a command changes them for the text after it, until another
// command changes them again. In "\style{+B}ab\style{-B}c" only "ab" is bold.
QString PrettyTextToHtml(const QString& text) {
  static const QRegularExpression markup(QStringLiteral("\\\\(color|style|column)\\{([^}]*)\\}"));
  QString html, colour;
  bool bold = false;
  // Each run of text in a span of its own colour and weight, so the markup nests well.
  auto add = [&](const QString& run, bool isHtml) {
    if (run.isEmpty()) return;
    QStringList style;
    if (!colour.isEmpty()) style << QStringLiteral("color:") + colour;
    if (bold) style << QStringLiteral("font-weight:bold");
    // Source text is escaped so that "a<b" shows literally; only the space made for \column goes
    // in as it is.
    const QString body = isHtml ? run : run.toHtmlEscaped();
    html +=
        style.isEmpty() ? body : QStringLiteral("<span style=\"%1\">%2</span>").arg(style.join(';'), body);
  };
  qsizetype at = 0;
  for (auto it = markup.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // The text before a command is added first, while the old colour and weight still hold.
    add(text.mid(at, match.capturedStart() - at), false);
    at = match.capturedEnd();
    const QString command = match.captured(1), argument = match.captured(2);
    if (command == QLatin1String("color"))
      colour = HtmlColour(argument);
    else if (command == QLatin1String("style"))
      bold = argument == QLatin1String("+B")   ? true
             : argument == QLatin1String("-B") ? false
             : argument == QLatin1String("~B") ? !bold
                                               : bold;
    else
      add(QStringLiteral("&nbsp;"), true);
  }
  // The rest after the last command, or the whole text when there was none.
  add(text.mid(at), false);
  return html;
}

// --- TSynCompletionProposal ---

TSynCompletionProposal::TSynCompletionProposal(QObject* owner, TSynCompletionType type)
    : QObject(owner), DefaultType(type) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, [this]() { Execute(); });
}

TSynCompletionProposal::~TSynCompletionProposal() {
  if (FEditor) FEditor->removeEventFilter(this);
}

void TSynCompletionProposal::SetEditor(TSynEditEx* editor) {
  if (FEditor) FEditor->removeEventFilter(this);
  FEditor = editor;
  if (editor) editor->installEventFilter(this);
}

void TSynCompletionProposal::ClearList() {
  InsertList.clear();
  ItemList.clear();
  AssignedList.clear();
}

// Walks back from the caret to white space or a character of EndOfTokenChr. If that holds a dot,
// "cust.na" gives "na". Text to the right of the caret is not counted.
QString TSynCompletionProposal::CurrentInput() const {
  if (!FEditor) return {};
  int line = 0, index = 0;
  FEditor->getCursorPosition(&line, &index);
  const QString text = FEditor->LineText(line).left(index);
  int start = int(text.size());
  while (start > 0 && !EndOfTokenChr.contains(text.at(start - 1)) && !text.at(start - 1).isSpace()) --start;
  return text.mid(start);
}

bool TSynCompletionProposal::Execute() {
  // Opening by shortcut while the timer runs would otherwise run this a second time.
  FTimer.stop();
  bool allowed = true;
  const QString input = CurrentInput();
  if (OnExecute) OnExecute(this, input, allowed);
  if (!allowed) return false;
  // Filled only when empty, so an OnExecute handler that changes ItemList must also call
  // ResetAssignedList for the change to show.
  if (AssignedList.isEmpty()) ResetAssignedList();
  // Only the lines whose text starts with the word typed so far, when asked.
  FShownIndexes.clear();
  const bool limit = DefaultType == ctCode && (Options & scoLimitToMatchedText) && !input.isEmpty();
  for (int i = 0; i < AssignedList.size(); ++i) {
    // InsertList is matched by index; a line beyond its end is compared by its own plain text.
    const QString candidate = (Options & scoUseInsertList) && i < InsertList.size()
                                  ? InsertList[i]
                                  : PrettyTextToPlain(AssignedList[i]).trimmed();
    if (!limit || candidate.startsWith(input, Qt::CaseInsensitive)) FShownIndexes.push_back(i);
  }
  if (FShownIndexes.empty()) {
    Close();
    return false;
  }
  if (!FPopup) {
    FPopup = std::make_unique<QListWidget>();
    FPopup->setWindowFlags(Qt::ToolTip);
    FPopup->setFocusPolicy(Qt::NoFocus);
  }
  FPopup->clear();
  FShownRichText.clear();
  for (int i : FShownIndexes) {
    QString line = AssignedList[i];
    bool custom = false;
    // The handler gets the index in AssignedList, not the row, and may rewrite the line. These
    // changes affect only what is shown, not what Accept inserts.
    if (OnPaintItem) OnPaintItem(i, line, custom);
    auto* item = new QListWidgetItem(PrettyTextToPlain(line), FPopup.get());
    if (!custom && !(Options & scoUsePrettyText)) {
      FShownRichText << line.toHtmlEscaped();
      continue;
    }
    FShownRichText << PrettyTextToHtml(line);
    auto* label = new QLabel(FShownRichText.last());
    label->setTextFormat(Qt::RichText);
    label->setIndent(custom ? 4 : 0);
    // The label draws the line, so the item's own text is cleared to keep it from showing
    // underneath. ShownLines reads the plain text from UserRole instead.
    item->setText(QString());
    item->setData(Qt::UserRole, PrettyTextToPlain(line));
    FPopup->setItemWidget(item, label);
  }
  // A code list starts on its first entry unless told otherwise; a hint selects nothing.
  if (ItemIndex >= 0 && ItemIndex < FPopup->count())
    FPopup->setCurrentRow(ItemIndex);
  else if (DefaultType == ctCode)
    FPopup->setCurrentRow(0);
  if (FEditor) {
    const long position = FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
    const int height = int(FEditor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    // One text height below the caret's line, so the popup does not cover the word being typed.
    FPopup->move(FEditor->viewport()->mapToGlobal(QPoint(x, y + height)));
  }
  FPopup->show();
  return true;
}

bool TSynCompletionProposal::IsActive() const {
  return FPopup && FPopup->isVisible();
}

QStringList TSynCompletionProposal::ShownLines() const {
  QStringList lines;
  if (IsActive())
    for (int i = 0; i < FPopup->count(); ++i) {
      const QVariant plain = FPopup->item(i)->data(Qt::UserRole);
      lines << (plain.isValid() ? plain.toString() : FPopup->item(i)->text());
    }
  return lines;
}

QStringList TSynCompletionProposal::ShownRichText() const {
  return IsActive() ? FShownRichText : QStringList();
}

void TSynCompletionProposal::Close() {
  if (FPopup) FPopup->hide();
}

void TSynCompletionProposal::Accept(int row) {
  Close();
  if (DefaultType != ctCode || !FEditor || row < 0 || row >= int(FShownIndexes.size())) return;
  const int index = FShownIndexes[size_t(row)];
  const QStringList& source = (Options & scoUseInsertList) ? InsertList : AssignedList;
  if (index >= source.size()) return;
  QString value =
      (Options & scoUseInsertList) ? source.at(index) : PrettyTextToPlain(source.at(index)).trimmed();
  if (OnCodeCompletion) OnCodeCompletion(this, value);
  // Read again here because the text before the caret may have changed since Execute.
  const QString input = CurrentInput();
  const long position = FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  // Scintilla positions count bytes, hence the UTF-8 size: "né" is two characters but three bytes.
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, position - input.toUtf8().size(), position);
  FEditor->replaceSelectedText(value);
}

// Returning true swallows the key; returning false lets the editor handle it as usual.
bool TSynCompletionProposal::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEditor || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (IsActive()) {
    switch (key->key()) {
      case Qt::Key_Escape:
        Close();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down: {
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        // Stops at both ends without wrapping. With no row selected (-1), either arrow selects row
        // 0.
        FPopup->setCurrentRow(std::clamp(FPopup->currentRow() + step, 0, FPopup->count() - 1));
        return true;
      }
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab: {
        const bool allowed =
            key->key() == Qt::Key_Tab ? (Options & scoCompleteWithTab) : (Options & scoCompleteWithEnter);
        // A key that may not complete goes on to the tests below and from there usually to the
        // editor.
        if (!allowed || DefaultType != ctCode) break;
        Accept(FPopup->currentRow());
        return true;
      }
      default:
        break;
    }
  }
  if (QKeySequence(key->keyCombination()) == ShortCut) {
    Execute();
    return true;
  }
  // Each trigger character restarts the timer, so the delay counts from the last one. The
  // character itself still goes into the text.
  if (!key->text().isEmpty() && TriggerChars.contains(key->text().at(0)) && (Options & scoUseBuiltInTimer))
    FTimer.start();
  return false;
}

// --- TSynEditCodeCompleter ---

TSynEditCodeCompleter::TSynEditCodeCompleter(TSynCompletionProposal* proposal) : FProposal(proposal) {
  // Held as a plain pointer that the other methods use unchecked, so the proposal must exist first
  // and outlive the completer.
  VG_ASSERT(proposal != nullptr, "DBASynEditCodeCompleter: no completion proposal");
}

TSynEditCodeCompleter::~TSynEditCodeCompleter() = default;

QString TSynEditCodeCompleter::DisplayLine(const TCodeCompletionItem& item) {
  // The space lies outside the commands, so it still parts category and name once the markup is
  // stripped.
  const QString bold = QStringLiteral("\\column{}\\style{+B}") + QStringLiteral(" ") + item.DisplayText +
                       QStringLiteral("\\style{-B}");
  switch (item.Kind) {
    case 0:
    case 3:
    case 4:
      return QStringLiteral("\\color{clBlue}") + item.Category + QStringLiteral("\\color{clNone}") + bold;
    case 1:
      // Both arguments go in at once, so a "%2" inside the display text is not replaced in turn.
      return QStringLiteral("%1 \\color{clMaroon}%2\\color{clNone}").arg(item.Category + bold, item.Detail);
    case 2:
      return item.Category + bold;
    default:
      return {};
  }
}

// Appends to the proposal's lists, so publishing twice without ClearItems between repeats the
// items. A skipped kind is left out of both lists, which keeps their indexes matched.
void TSynEditCodeCompleter::PublishItems() {
  for (int i = 0; i < FItems.Count(); ++i) {
    const TCodeCompletionItem* item = FItems.Items(i);
    if (item->Kind >= 5) continue;
    FProposal->InsertList << item->InsertText;
    FProposal->ItemList << DisplayLine(*item);
  }
  FProposal->ResetAssignedList();
}

// The proposal sees the item only after PublishItems.
TCodeCompletionItem* TSynEditCodeCompleter::AddItem(quint8 kind, const QString& displayText,
                                                    const QString& insertText, const QString& detail) {
  return FItems.Add(kind, displayText, insertText, detail);
}

// AssignedList is not touched here; it changes when PublishItems copies the new display lines.
void TSynEditCodeCompleter::ClearItems() {
  FItems.Clear();
  FProposal->InsertList.clear();
  FProposal->ItemList.clear();
}
