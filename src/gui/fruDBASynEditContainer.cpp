/*
 * Ties folding, change markers, a completion list and a parameter hint to the lifetime of the SQL
 * memo. CreateEditor builds these parts on the memo and DestroyEditor removes them before the base
 * editor goes, so methods that use a part need a created editor. Text leaves through the code
 * folder while folding is active and through the base otherwise. For the hint, the FParam lists
 * become plain item lines plus FParamLineStarts, and the paint handler uses those starts to
 * rebuild each line with colours.
 */
#include "fruDBASynEditContainer.h"

#include "DBASynMemo.h"
#include "GUIStandards.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

namespace {

// Counted in characters and tested after a parameter or word has been added, so a full line
// reaches or passes 120 and no item is split.
constexpr int kParamLineLength = 120;

}  // namespace

TfrmDBASynEditContainer::TfrmDBASynEditContainer(QWidget* owner) : TfrmSynEditImp(owner) {}

// Called here because a base destructor can no longer reach this class's DestroyEditor, and the
// parts must go while the memo still exists.
TfrmDBASynEditContainer::~TfrmDBASynEditContainer() {
  DestroyEditor();
}

void TfrmDBASynEditContainer::CreateEditor() {
  if (Memo()) return;
  TfrmSynEditImp::CreateEditor();
  TDBASynMemo* memo = Memo();
  FCodeFolder = std::make_unique<TSynEditCodeFolder>(memo);

  FCompletionProposal = new TSynCompletionProposal(this, ctCode);
  FCompletionProposal->SetEditor(memo);
  FCompletionProposal->OnExecute =
      TCompletionExecuteEvent::Bind<&TfrmDBASynEditContainer::CompletionExecute>(this);
  FCompletionProposal->OnCodeCompletion =
      TCompletionAcceptEvent::Bind<&TfrmDBASynEditContainer::CompletionAccepted>(this);
  FCompletionProposal->Options = scoLimitToMatchedText | scoUseInsertList | scoUsePrettyText |
                                 scoUseBuiltInTimer | scoEndCharCompletion | scoCompleteWithTab |
                                 scoCompleteWithEnter;
  FCompletionProposal->EndOfTokenChr = QStringLiteral("()[]. ");
  FCompletionProposal->TriggerChars = QStringLiteral(".");
  FCompletionProposal->ColumnWidestWord = QStringLiteral("CONSTRUCTOR");

  FParamProposal = new TSynCompletionProposal(this, ctParams);
  FParamProposal->SetEditor(memo);
  FParamProposal->OnExecute = TCompletionExecuteEvent::Bind<&TfrmDBASynEditContainer::ParamExecute>(this);
  FParamProposal->OnPaintItem =
      TCompletionPaintItemEvent::Bind<&TfrmDBASynEditContainer::ParamPaintItem>(this);
  FParamProposal->Options |= scoUseBuiltInTimer;
  FParamProposal->EndOfTokenChr = QStringLiteral("()[]. ");
  FParamProposal->TriggerChars = QStringLiteral("(");
  FParamProposal->ShortCut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Space);

  FCodeCompleter = std::make_unique<TSynEditCodeCompleter>(FCompletionProposal);
  memo->OnLink = TLinkEvent::Bind<&TfrmDBASynEditContainer::LinkClicked>(this);
  FChangeMarkers = std::make_unique<TSynEditChangeMarkersImplementation>(memo);

  // The base resets the gutter when the line count changes the number width.
  connect(memo, &QsciScintilla::linesChanged, this, [this]() { UpdateGutterWidth(); });
  // Comes last because the width depends on the folder and the markers, and the method returns
  // early while either is missing.
  UpdateGutterWidth();
}

// The completer goes before the proposal it was built on, and the base editor goes last. Nulling
// the pointers keeps the deletes harmless when the destructor calls this again.
void TfrmDBASynEditContainer::DestroyEditor() {
  FChangeMarkers.reset();
  FCodeCompleter.reset();
  delete FCompletionProposal;
  FCompletionProposal = nullptr;
  delete FParamProposal;
  FParamProposal = nullptr;
  FCodeFolder.reset();
  TfrmSynEditImp::DestroyEditor();
}

void TfrmDBASynEditContainer::LinkClicked(QObject*, const QString& word, const QString& qualifier) {
  DoLinkClick(Memo(), word, qualifier);
}

void TfrmDBASynEditContainer::CompletionExecute(TSynCompletionProposal*, const QString& input,
                                                bool& allowed) {
  DoCompletionExecute(input, allowed);
}

void TfrmDBASynEditContainer::CompletionAccepted(TSynCompletionProposal* proposal, QString& value) {
  DoCompletionAccepted(proposal, value);
}

// DoParamHintExecute runs first, so hints added during it are in the FParam lists when
// ParamHintExecute builds the lines.
void TfrmDBASynEditContainer::ParamExecute(TSynCompletionProposal*, const QString& input, bool& allowed) {
  DoParamHintExecute(input, allowed);
  ParamHintExecute(allowed);
}

// FParamLineStarts has one entry more than there are parameter lines: with {0, 3, 5}, items 0 and
// 1 are drawn here and item 2 onward is left to the proposal.
void TfrmDBASynEditContainer::ParamPaintItem(int index, QString& markup, bool& customDrawn) {
  // The parameter lines are drawn here; the description lines as the proposal draws them.
  if (index < 0 || index + 1 >= int(FParamLineStarts.size())) return;
  markup = ParamLineMarkup(index);
  customDrawn = true;
}

// --- texts and clipboard ---

QString TfrmDBASynEditContainer::GetSelText() {
  return GetActive() ? FCodeFolder->GetSelectedText() : TfrmSynEditImp::GetSelText();
}

QString TfrmDBASynEditContainer::GetText() {
  return GetActive() ? FCodeFolder->GetUnfoldedText() : TfrmSynEditImp::GetText();
}

void TfrmDBASynEditContainer::SetText(const QString& text) {
  TfrmSynEditImp::SetText(text);
  FChangeMarkers->ResetLines();
}

void TfrmDBASynEditContainer::CopyUnicode(const QString& text) {
  if (text.isEmpty()) return;
  QApplication::clipboard()->setText(text);
}

void TfrmDBASynEditContainer::CopyToClipboard() {
  if (!GetActive()) {
    TfrmSynEditImp::CopyToClipboard();
    return;
  }
  CopyUnicode(GetSelText());
}

void TfrmDBASynEditContainer::CutToClipboard() {
  if (!GetActive()) {
    TfrmSynEditImp::CutToClipboard();
    return;
  }
  // The text is copied before the removal, which takes the selection with it.
  CopyUnicode(GetSelText());
  Memo()->removeSelectedText();
}

void TfrmDBASynEditContainer::Clear() {
  TfrmSynEditImp::Clear();
  FCodeFolder->Rescan();
}

void TfrmDBASynEditContainer::ApplyGeneralProperties(TEditorGeneralProperties* properties) {
  TfrmSynEditImp::ApplyGeneralProperties(properties);
  Memo()->HyperlinksAllowed = properties->HighlightLinks;
}

// --- gutter ---

void TfrmDBASynEditContainer::ApplyDisplayProperties(TEditorDisplayProperties* properties) {
  TfrmSynEditImp::ApplyDisplayProperties(properties);
  UpdateGutterWidth();
}

void TfrmDBASynEditContainer::SetGutterVisible(bool value) {
  TfrmSynEditImp::SetGutterVisible(value);
  UpdateGutterWidth();
}

void TfrmDBASynEditContainer::ApplyAppearance() {
  TfrmSynEditImp::ApplyAppearance();
  UpdateGutterWidth();
}

// Switching on raises the wanted width by one line height; switching off leaves the gutter as wide
// as it was, because UpdateGutterWidth only widens.
void TfrmDBASynEditContainer::SetActive(bool value) {
  FCodeFolder->SetActive(value);
  UpdateGutterWidth();
}

void TfrmDBASynEditContainer::SetEnabled(bool value) {
  FChangeMarkers->SetEnabled(value);
  UpdateGutterWidth();
}

int TfrmDBASynEditContainer::GutterWidth() const {
  int width = 0;
  for (int margin = 0; margin <= kChangeMarkersMargin; ++margin)
    width += int(Memo()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin));
  return width;
}

// Widens margin 1 by whatever the total lacks. With folding on, markers off and a line height of
// 16, 20 + 16 = 36 is wanted; if the margins add up to 30, margin 1 grows by 6. A hidden gutter is
// left alone.
void TfrmDBASynEditContainer::UpdateGutterWidth() {
  if (!Memo() || !FCodeFolder || !FChangeMarkers || !GetGutterVisible()) return;
  int wanted = 20;
  if (GetActive()) wanted += GetLineHeight();
  if (FChangeMarkers->GetEnabled()) wanted += kChangeMarkersWidth;
  const int missing = wanted - GutterWidth();
  if (missing <= 0) return;
  const int base = int(Memo()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1));
  Memo()->setMarginWidth(1, base + missing);
}

// Draws a round mark on the lines DoGutterMark asks for. Lines count from 1 here but from 0 in
// Scintilla, hence line - 1, and the visible row keeps marks beside their text when lines above
// are folded.
void TfrmDBASynEditContainer::AfterPaint(QPainter* painter, const QRect& clip, int firstLine, int lastLine) {
  TfrmSynEditImp::AfterPaint(painter, clip, firstLine, lastLine);
  TDBASynMemo* memo = Memo();
  const int height = GetLineHeight();
  if (height <= 0) return;
  const int top = memo->firstVisibleLine();
  const int left = int(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)) + 2;
  painter->save();
  for (int line = firstLine; line <= lastLine; ++line) {
    TColor pen = clBlack, brush = clWhite;
    bool draw = false;
    DoGutterMark(this, line, pen, brush, draw);
    if (!draw) continue;
    const int row = int(memo->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, long(line - 1))) - top;
    QRect square(left, row * height, height, height);
    square.adjust(3, 3, -3, -3);
    // Both sides are made odd so the circle has a centre pixel: a line height of 16 shrinks to 10
    // by 10 and then to 9 by 9, while 17 gives 11 by 11 at once.
    if (square.width() % 2 == 0) square.setWidth(square.width() - 1);
    if (square.height() % 2 == 0) square.adjust(0, 1, 0, 0);
    painter->setPen(QPen(ToQColor(pen), 1, Qt::SolidLine));
    painter->setBrush(QBrush(ToQColor(brush), Qt::SolidPattern));
    painter->drawEllipse(square);
  }
  painter->restore();
}

// --- parameter hint ---

void TfrmDBASynEditContainer::ClearHints() {
  FParamNames.clear();
  FParamModes.clear();
  FParamDefaults.clear();
  FParamTypes.clear();
}

// The four lists run in parallel, so each call must append to all of them to keep an index valid
// across them.
void TfrmDBASynEditContainer::AddHint(const QString& name, const QString& type, const QString& mode,
                                      const QString& defaultValue) {
  FParamNames << name;
  FParamTypes << type;
  FParamModes << mode;
  FParamDefaults << defaultValue;
}

// Parameter lines go in before the description because ParamPaintItem takes the item index as the
// parameter line number. A false canExecute stays false.
void TfrmDBASynEditContainer::ParamHintExecute(bool& canExecute) {
  FParamProposal->ClearList();
  QStringList lines;
  BuildParamLines(lines);
  BuildDescriptionLines(FHintSuffix, lines);
  FParamProposal->ItemList = lines;
  FParamProposal->ResetAssignedList();
  FParamProposal->ItemIndex = -1;
  canExecute = canExecute && !lines.isEmpty();
}

// Packs the parameters into quoted, comma-separated items and notes where each line begins. If
// parameters 0 to 2 fill the first line and 3 and 4 the second, FParamLineStarts becomes {0, 3,
// 5}; with no parameters it stays {0} and no line is added.
void TfrmDBASynEditContainer::BuildParamLines(QStringList& lines) {
  FParamLineStarts = {0};
  const int count = int(FParamNames.size());
  const int first = int(lines.size());
  QString line;
  for (int i = 0; i < count; ++i) {
    const QString parameter = QStringLiteral("\"%1\"").arg(
        QStringLiteral("%1 %2: %3").arg(FParamModes[i], FParamNames[i], FParamTypes[i]));
    line += line.isEmpty() ? parameter : QStringLiteral(",") + parameter;
    if (line.size() >= kParamLineLength) {
      FParamLineStarts.push_back(i + 1);
      lines << line;
      line.clear();
    }
  }
  if (!line.isEmpty()) lines << line;
  // A line that ended exactly with the last parameter has its start entry already.
  if (FParamLineStarts.back() != count) FParamLineStarts.push_back(count);
  if (int(lines.size()) > first) {
    lines[first].prepend(QLatin1Char('('));
    lines.last() += QLatin1Char(')');
    if (!FHintPrefix.isEmpty()) lines.last() += QStringLiteral(": ") + FHintPrefix;
  }
}

// Wraps each paragraph between words. Quotes in the text are doubled so they don't end the quoted
// item, and an empty paragraph still gives one blank item.
void TfrmDBASynEditContainer::BuildDescriptionLines(const QString& description, QStringList& lines) {
  auto item = [&lines](QString text) {
    lines << QStringLiteral("\"    ") + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                 QLatin1Char('"');
  };
  QString normalized = description;
  // The pairs are replaced first; converting single \n characters before them would turn \r\n into
  // two breaks and add an empty line.
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\r"))
      .replace(QLatin1Char('\n'), QLatin1Char('\r'));
  for (const QString& part : normalized.split(QLatin1Char('\r'))) {
    QString text;
    for (const QString& word : part.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      text = text.isEmpty() ? word : text + QLatin1Char(' ') + word;
      if (text.size() >= kParamLineLength) {
        item(text);
        text.clear();
      }
    }
    item(text);
  }
}

QString TfrmDBASynEditContainer::ParamLineMarkup(int k) const {
  if (k < 0 || k + 1 >= int(FParamLineStarts.size())) return {};
  const QString gray = QStringLiteral("\\color{$00888888}");
  const QString black = QStringLiteral("\\color{clBlack}");
  QStringList parts;
  for (int i = FParamLineStarts[size_t(k)]; i < FParamLineStarts[size_t(k) + 1]; ++i) {
    QString part = gray + FParamModes[i] + black + QStringLiteral(" ") + FParamNames[i] +
                   QStringLiteral(": ") + gray + FParamTypes[i] + black;
    if (i == FHintIndex) part = QStringLiteral("\\style{~B}") + part + QStringLiteral("\\style{~B}");
    parts << part;
  }
  QString text = parts.join(QStringLiteral(", "));
  if (k == 0) text.prepend(QLatin1Char('('));
  if (FParamLineStarts[size_t(k) + 1] == int(FParamNames.size())) {
    text += QLatin1Char(')');
    if (!FHintPrefix.isEmpty()) text += QStringLiteral(": ") + FHintPrefix;
  } else {
    text += QLatin1Char(',');
  }
  return text;
}
