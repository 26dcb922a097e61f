/*
 * Edits the RTF writer's styles in memory and previews the selected one. TfrmRTFExportOptions owns
 * the data in FOptions; its two lists only point into it, and CurrentStyle picks the style that
 * ShowCurrentStyle gives to the editor. TfrmRTFExportStyle writes each change straight through
 * that pointer and repaints the sample. Whatever replaces or resets styles must therefore call
 * ShowCurrentStyle or refresh the lists, so that the editor doesn't keep old values or an old
 * address.
 */
#include "fruRTFExportOptions.h"

#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "fruExportStripStyles.h"
#include "fruFontProperties.h"
#include "fruTreeListObject.h"
#include "uExport4StyleFiles.h"
#include "vgDialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Label and pattern pairs divided by bars; loading and saving share them.
const QString kStyleFilter = QStringLiteral("RTF style file (*.rst)|*.rst|All files (*.*)|*.*");

// The sample box: paints the editor's style.
class TStyleSample : public QWidget {
 public:
  // Takes a function instead of a pointer, so each paint asks for the style current at that
  // moment; for null only the frame is drawn.
  TStyleSample(QWidget* parent, std::function<const TRTFStyle*()> style)
      : QWidget(parent), FStyle(std::move(style)) {
    setObjectName(QStringLiteral("pbSample"));
    setMinimumHeight(48);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    // A one pixel outline reaches one pixel past the rectangle's width and height, so a 100 by 48
    // box is drawn as 99 by 47 to keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (const TRTFStyle* style = FStyle()) DrawRTFStyleSample(painter, rect().adjusted(4, 4, -4, -4), *style);
  }

 private:
  std::function<const TRTFStyle*()> FStyle;
};

}  // namespace

// Paints from back to front: background, highlight, text. Leaves its font and pen set on the
// painter.
void DrawRTFStyleSample(QPainter& painter, const QRect& rect, const TRTFStyle& style) {
  if (style.AllowBackground) painter.fillRect(rect, WindowsColorToQColor(style.BackgroundColor));
  QFont font(style.FontName);
  // Qt needs a point size above zero, and a huge one would not fit the box: 0 is drawn as 1 and
  // 100 as 72. The style keeps its own size.
  font.setPointSize(qBound(1, style.FontSize, 72));
  font.setBold(style.FontStyle & TfrmFontProperties::fsBold);
  font.setItalic(style.FontStyle & TfrmFontProperties::fsItalic);
  font.setUnderline(style.FontStyle & TfrmFontProperties::fsUnderline);
  font.setStrikeOut(style.FontStyle & TfrmFontProperties::fsStrikeOut);
  painter.setFont(font);
  const QString text = QStringLiteral("Sample");
  const QRect textRect = painter.fontMetrics().boundingRect(rect, Qt::AlignCenter, text);
  // The highlight is measured with the font set above and the same alignment as the text below, so
  // that it lies behind the word. Alignment 1 is right, 2 centre, 3 justified and anything else
  // left.
  if (style.AllowHighlight) {
    QRect mark = textRect;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (style.Alignment == 1) horizontal = Qt::AlignRight;
    if (style.Alignment == 2) horizontal = Qt::AlignHCenter;
    if (style.Alignment == 3) horizontal = Qt::AlignJustify;
    mark = painter.fontMetrics().boundingRect(rect, int(horizontal | Qt::AlignVCenter), text);
    // Justified text gets a band over the full width, while the word itself is drawn at the left.
    if (style.Alignment == 3) mark = QRect(rect.left(), mark.top(), rect.width(), mark.height());
    painter.fillRect(mark, WindowsColorToQColor(style.HighlightColor));
  }
  painter.setPen(WindowsColorToQColor(style.FontColor));
  Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
  if (style.Alignment == 1) alignment = Qt::AlignVCenter | Qt::AlignRight;
  if (style.Alignment == 2) alignment = Qt::AlignCenter;
  painter.drawText(rect, int(alignment), text);
}

// ---------------------------------------------------------------------------------------------------

TfrmRTFExportStyle::TfrmRTFExportStyle(QWidget* owner, TRTFStyle* style) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmRTFExportStyle"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FFont = new TfrmRTFFontProperties(this);
  layout->addWidget(FFont);
  pbSample = new TStyleSample(this, [this] { return FStyle; });
  layout->addWidget(pbSample, 1);
  // SetStyle comes after the frame, the sample and the handler exist, because it uses both
  // widgets.
  FFont->SetOnChange([this] { FontChanged(); });
  SetStyle(style);
}

TfrmRTFExportStyle::~TfrmRTFExportStyle() = default;

// Redirects the editor to another style. For null the font frame is only disabled and its fields
// are not rewritten.
void TfrmRTFExportStyle::SetStyle(TRTFStyle* style) {
  FStyle = style;
  FFont->setEnabled(style != nullptr);
  if (style) {
    // FStyle already points to the new style here, so a FontChanged run between these setters
    // would copy half-loaded fields back into it; the update bracket holds them together as one
    // change.
    FFont->BeginUpdate();
    FFont->SetFontStyle(style->FontStyle);
    FFont->SetFontName(style->FontName);
    FFont->SetFontSize(style->FontSize);
    FFont->SetFontColor(style->FontColor);
    FFont->SetAlignment(style->Alignment);
    FFont->SetAllowHighlight(style->AllowHighlight);
    FFont->SetAllowBackground(style->AllowBackground);
    FFont->SetBackgroundColor(style->BackgroundColor);
    FFont->SetHighlightColor(style->HighlightColor);
    FFont->EndUpdate();
  }
  pbSample->update();
}

// Copies all nine fields back, not just the changed one, so the frame must have been loaded from
// this same style before.
void TfrmRTFExportStyle::FontChanged() {
  if (!FStyle) return;
  FStyle->FontStyle = quint8(FFont->GetFontStyle());
  FStyle->FontName = FFont->GetFontName();
  FStyle->FontSize = FFont->GetFontSize();
  FStyle->FontColor = FFont->GetFontColor();
  FStyle->Alignment = FFont->GetAlignment();
  FStyle->AllowHighlight = FFont->GetAllowHighlight();
  FStyle->AllowBackground = FFont->GetAllowBackground();
  FStyle->BackgroundColor = FFont->GetBackgroundColor();
  FStyle->HighlightColor = FFont->GetHighlightColor();
  pbSample->update();
}

// ---------------------------------------------------------------------------------------------------

TfrmRTFExportOptions::TfrmRTFExportOptions(QWidget* owner, int itemImageIndex, const TImageList* images)
    : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmRTFExportOptions"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcStyles = new QTabWidget(this);
  pcStyles->setObjectName(QStringLiteral("pcStyles"));
  auto* basePage = new QWidget(pcStyles);
  auto* baseLayout = new QVBoxLayout(basePage);
  FBaseList = new TfrmTreeListObject(basePage, images);
  // The items keep the addresses of FOptions' members. These stay valid because FOptions is only
  // ever assigned to, never replaced by another object.
  FBaseList->AddItem(QStringLiteral("HEADER"), &FOptions.Header, itemImageIndex);
  FBaseList->AddItem(QStringLiteral("CAPTION"), &FOptions.Caption, itemImageIndex);
  FBaseList->AddItem(QStringLiteral("DATA"), &FOptions.Data, itemImageIndex);
  FBaseList->AddItem(QStringLiteral("FOOTER"), &FOptions.Footer, itemImageIndex);
  baseLayout->addWidget(FBaseList, 1);
  auto* orientation = new QGroupBox(QStringLiteral(" Page orientation "), basePage);
  auto* orientationRow = new QHBoxLayout(orientation);
  rbPortrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
  rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
  rbLandscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
  rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
  orientationRow->addWidget(rbPortrait);
  orientationRow->addWidget(rbLandscape);
  rbPortrait->setChecked(true);
  baseLayout->addWidget(orientation);
  pcStyles->addTab(basePage, QStringLiteral("Base styles"));
  // The adapter also works on FOptions.StripStyles itself, so the strip frame and this class see
  // the same list.
  FStrips =
      new TfrmExportStripStyles(pcStyles, itemImageIndex, images,
                                std::make_unique<TVectorStripStyleList<TRTFStyle>>(&FOptions.StripStyles));
  pcStyles->addTab(FStrips, QStringLiteral("Strip styles"));
  layout->addWidget(pcStyles, 1);

  auto* right = new QVBoxLayout();
  FEditor = new TfrmRTFExportStyle(this, &FOptions.Caption);
  right->addWidget(FEditor, 1);
  AddResetButtons(
      this, right, [this] { ResetItem(); }, [this] { ResetAll(); });
  layout->addLayout(right, 1);

  // The handlers are attached only now because ShowCurrentStyle needs the pages, both lists and
  // the editor. Adding the first tab already made it current, before anyone listened.
  FBaseList->SelectObject(&FOptions.Caption);
  FBaseList->SetOnFocusChange([this] { ShowCurrentStyle(); });
  FStrips->SetOnSelectionChange([this] { ShowCurrentStyle(); });
  FStrips->SetOnLoad([this] { LoadStyleClick(); });
  FStrips->SetOnSave([this] { SaveStyleClick(); });
  connect(pcStyles, &QTabWidget::currentChanged, this, [this] { ShowCurrentStyle(); });
  pcStyles->setCurrentIndex(0);
  // Needed although the page was just set: page 0 was already current, so no change signal came.
  ShowCurrentStyle();
}

TfrmRTFExportOptions::~TfrmRTFExportOptions() = default;

// The base list stores untyped pointers; the cast is right because the constructor adds only
// TRTFStyle members. The result points into FOptions and, for a strip style, may go stale once the
// strip list grows or is reassigned, so ask again instead of keeping it.
TRTFStyle* TfrmRTFExportOptions::CurrentStyle() const {
  if (pcStyles->currentIndex() == 0) return static_cast<TRTFStyle*>(FBaseList->SelectedObject());
  if (auto* style = static_cast<TRTFStyle*>(FStrips->SelectedStyle())) return style;
  return FOptions.StripStyles.empty() ? nullptr : const_cast<TRTFStyle*>(&FOptions.StripStyles.front());
}

void TfrmRTFExportOptions::ShowCurrentStyle() {
  FEditor->SetStyle(CurrentStyle());
}

// The assignment keeps the base styles' addresses but may move the strip styles, hence the list
// refresh and the new lookup for the editor. PageOrientation 1 checks Landscape and any other
// value Portrait, so a 2 would be saved as 0.
void TfrmRTFExportOptions::LoadFrom(const TRTFWriterOptions& options) {
  FOptions = options;
  FStrips->SetStripType(options.StripType);
  (options.PageOrientation == 1 ? rbLandscape : rbPortrait)->setChecked(true);
  FStrips->RefreshList();
  ShowCurrentStyle();
}

// Strip type and orientation are not tracked in FOptions while the user edits, so they are read
// from the controls here, over the copied values. Options without a control pass through
// unchanged.
void TfrmRTFExportOptions::SaveTo(TRTFWriterOptions* options) const {
  *options = FOptions;
  options->StripType = FStrips->GetStripType();
  options->PageOrientation = rbLandscape->isChecked() ? 1 : 0;
}

// The style is overwritten in place, then reloaded into the editor; otherwise the next font change
// would write the old fields back.
void TfrmRTFExportOptions::ResetItem() {
  if (TRTFStyle* style = CurrentStyle()) {
    *style = TRTFStyle();
    ShowCurrentStyle();
  }
}

void TfrmRTFExportOptions::ResetAll() {
  // Any answer but Yes leaves the styles untouched.
  if (ShowMessageDlg(QStringLiteral("This will reset all formats in the selected list. Continue?"),
                     mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  if (pcStyles->currentIndex() == 0) {
    for (TRTFStyle* style : {&FOptions.Header, &FOptions.Caption, &FOptions.Data, &FOptions.Footer})
      *style = TRTFStyle();
  } else {
    for (TRTFStyle& style : FOptions.StripStyles) style = TRTFStyle();
  }
  FStrips->RefreshList();
  ShowCurrentStyle();
}

// Touches the strip styles only; the base styles stay as they are. The refresh brings the list in
// line with the styles that were read.
QStringList TfrmRTFExportOptions::LoadStyleFile(const QString& fileName) {
  const QStringList defaulted = LoadRTFStyleFile(fileName, &FOptions.StripStyles);
  FStrips->RefreshList();
  return defaulted;
}

void TfrmRTFExportOptions::SaveStyleFile(const QString& fileName) const {
  SaveRTFStyleFile(fileName, FOptions.StripStyles);
}

// The callback goes through LoadStyleFile, so the list is refreshed and the defaulted keys get
// back to the caller.
void TfrmRTFExportOptions::LoadStyleClick() {
  LoadStyleFileAsked(this, kStyleFilter, QStringLiteral("rst"),
                     [this](const QString& fileName) { return LoadStyleFile(fileName); });
}

void TfrmRTFExportOptions::SaveStyleClick() {
  SaveStyleFileAsked(this, kStyleFilter, QStringLiteral("rst"),
                     [this](const QString& fileName) { SaveStyleFile(fileName); });
}
