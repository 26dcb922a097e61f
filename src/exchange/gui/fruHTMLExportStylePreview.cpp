/*
 * Draws a small HTML page from the frame's own layout copy and turns clicks on it into colour
 * edits. A left button release in the event filter goes to PartAt, which finds the part under the
 * point, then to EditPart, which changes the colour through the pointer from PartMember. Loading
 * options, picking a template, reading a template file and editing a colour end in ApplyTemplate,
 * which repaints the sample from FLayout. PartAt reads back the link names and row order that
 * PreviewHtml writes, so the two have to change together.
 */
#include "fruHTMLExportStylePreview.h"

#include "PromptService.h"
#include "TaskDialogUtils.h"
#include "fruExportStripStyles.h"
#include "fruFontProperties.h"
#include "fruHTMLViewer.h"
#include "uExport4HtmlTemplate.h"
#include "vgDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QTextTable>
#include <QVBoxLayout>

namespace {

const QString kTemplateFilter = QStringLiteral("HTML template file (*.htf)|*.htf");

struct TPartLink {
  TfrmHTMLExportStylePreview::TPart Part;
  const char* Name;
};

// Parts drawn as text are found by these names, which must equal the names PreviewHtml gives its
// links. The background parts have no entry because PartAt works them out from the table row, or
// from being outside the table.
constexpr TPartLink kLinks[] = {
    {TfrmHTMLExportStylePreview::hpText, "text"},
    {TfrmHTMLExportStylePreview::hpLink, "link"},
    {TfrmHTMLExportStylePreview::hpVisitedLink, "vlink"},
    {TfrmHTMLExportStylePreview::hpActiveLink, "alink"},
    {TfrmHTMLExportStylePreview::hpHeaderFont, "header-font"},
    {TfrmHTMLExportStylePreview::hpTableFont, "table-font"},
};

// PreviewHtml spells this prefix out in its href text. If only one of the two changed, PartAt
// would miss the links and a click on text would edit the background behind it.
const QString kPickScheme = QStringLiteral("pick:");

}  // namespace

TfrmHTMLExportStylePreview::TfrmHTMLExportStylePreview(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmHTMLExportStylePreview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout();
  auto* laTemplate = new QLabel(QStringLiteral("Template"), this);
  cbTemplate = new QComboBox(this);
  cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
  // The position in this list is the template number used throughout, so the order of the names
  // matters.
  cbTemplate->addItems(HTMLStyleTemplateNames());
  laTemplate->setBuddy(cbTemplate);
  buSaveTemplate = new QPushButton(QStringLiteral("&Save template... "), this);
  buSaveTemplate->setObjectName(QStringLiteral("buSaveTemplate"));
  buLoadTemplate = new QPushButton(QStringLiteral("&Load template..."), this);
  buLoadTemplate->setObjectName(QStringLiteral("buLoadTemplate"));
  bar->addWidget(laTemplate);
  bar->addWidget(cbTemplate, 1);
  bar->addWidget(buSaveTemplate);
  bar->addWidget(buLoadTemplate);
  layout->addLayout(bar);
  FViewer = new TfrmHTMLViewer(this);
  FViewer->setMinimumSize(360, 240);
  layout->addWidget(FViewer, 1);
  // The sample is not navigable: every click on it picks a colour.
  FViewer->GetBrowser()->viewport()->installEventFilter(this);
  FViewer->GetBrowser()->viewport()->setCursor(Qt::PointingHandCursor);
  FViewer->GetBrowser()->setMouseTracking(true);

  // The activated signal comes only from a choice by the user, so the setCurrentIndex call in
  // ApplyTemplate does not lead back here.
  connect(cbTemplate, &QComboBox::activated, this, [this](int index) { ApplyTemplate(index); });
  connect(buSaveTemplate, &QPushButton::clicked, this, [this] { SaveTemplateClick(); });
  connect(buLoadTemplate, &QPushButton::clicked, this, [this] { LoadTemplateClick(); });
  // Applies the template of default-constructed options, so the sample has content before the
  // first LoadFrom.
  ApplyTemplate(int(THTMLExportOptions().Template));
}

TfrmHTMLExportStylePreview::~TfrmHTMLExportStylePreview() = default;

void TfrmHTMLExportStylePreview::LoadFrom(const THTMLExportOptions& options,
                                          const THTMLWriterOptions& layout) {
  FLayout = layout;
  ApplyTemplate(int(options.Template));
}

void TfrmHTMLExportStylePreview::SaveTo(THTMLExportOptions* options, THTMLWriterOptions* layout) const {
  // Copied field by field so that the caller's other layout settings survive. A colour added to
  // the preview must be added here too, or its edits are lost on saving. BorderColor, TextFont and
  // TextFontSize are written as well, although no part of the sample edits them.
  layout->BackgroundColor = FLayout.BackgroundColor;
  layout->TextColor = FLayout.TextColor;
  layout->LinkColor = FLayout.LinkColor;
  layout->VLinkColor = FLayout.VLinkColor;
  layout->ALinkColor = FLayout.ALinkColor;
  layout->HeaderRowBgColor = FLayout.HeaderRowBgColor;
  layout->HeaderRowFontColor = FLayout.HeaderRowFontColor;
  layout->TableBgColor = FLayout.TableBgColor;
  layout->TableFontColor = FLayout.TableFontColor;
  layout->OddRowBgColor = FLayout.OddRowBgColor;
  layout->BorderColor = FLayout.BorderColor;
  layout->TextFont = FLayout.TextFont;
  layout->TextFontSize = FLayout.TextFontSize;
  options->Template = THTMLTemplate(GetTemplate());
}

int TfrmHTMLExportStylePreview::GetTemplate() const {
  // The combo box reports -1 when nothing is selected; the lower bound keeps that value out of the
  // THTMLTemplate cast in SaveTo.
  return qMax(0, cbTemplate->currentIndex());
}

void TfrmHTMLExportStylePreview::ApplyTemplate(int number) {
  // The copy is updated before the repaint because PreviewHtml reads it. EditPart and
  // LoadTemplateFile pass 0 after changing FLayout themselves and rely on that number leaving
  // their colours alone. A number outside the list leaves the selected item as it was.
  ApplyHTMLStyleTemplate(number, &FLayout);
  if (number >= 0 && number < cbTemplate->count()) cbTemplate->setCurrentIndex(number);
  RepaintSample();
}

// The pointer leads straight into FLayout, so it serves for reading and for writing. A new part
// needs a case here; without one it yields null, which EditPart ignores and PartColor reports as
// -1.
int* TfrmHTMLExportStylePreview::PartMember(TPart part) {
  switch (part) {
    case hpBackground:
      return &FLayout.BackgroundColor;
    case hpText:
      return &FLayout.TextColor;
    case hpLink:
      return &FLayout.LinkColor;
    case hpVisitedLink:
      return &FLayout.VLinkColor;
    case hpActiveLink:
      return &FLayout.ALinkColor;
    case hpHeaderRow:
      return &FLayout.HeaderRowBgColor;
    case hpHeaderFont:
      return &FLayout.HeaderRowFontColor;
    case hpTableBack:
      return &FLayout.TableBgColor;
    case hpOddRow:
      return &FLayout.OddRowBgColor;
    case hpTableFont:
      return &FLayout.TableFontColor;
    case hpNone:
      break;
  }
  return nullptr;
}

int TfrmHTMLExportStylePreview::PartColor(TPart part) const {
  // The cast only lets this const method share PartMember's mapping; nothing is written through
  // the pointer.
  const int* member = const_cast<TfrmHTMLExportStylePreview*>(this)->PartMember(part);
  return member ? *member : -1;
}

void TfrmHTMLExportStylePreview::EditPart(TPart part) {
  int* member = PartMember(part);
  if (!member) return;
  // The dialog gets the member itself, so a confirmed colour is already in FLayout when
  // ApplyTemplate repaints. On cancel the template choice stays as it was.
  if (!ChooseWindowsColor(*member)) return;
  ApplyTemplate(0);
}

TfrmHTMLExportStylePreview::TPart TfrmHTMLExportStylePreview::PartAt(const QPoint& viewportPos) const {
  const THtmlBrowser* browser = FViewer->GetBrowser();
  // Links are tested before the table because cell texts lie inside it; the other way round, the
  // two table font parts could never be picked. A click on "Marcella" finds "pick:table-font" and
  // gives hpTableFont, while one beside the text in that cell falls through to row 2 and gives
  // hpOddRow.
  const QString anchor = browser->anchorAt(viewportPos);
  if (anchor.startsWith(kPickScheme)) {
    const QString name = anchor.mid(kPickScheme.size());
    for (const TPartLink& link : kLinks)
      if (name == QLatin1String(link.Name)) return link.Part;
  }
  const QTextCursor cursor = browser->cursorForPosition(viewportPos);
  if (const QTextTable* table = cursor.currentTable()) {
    const int row = table->cellAt(cursor).row();
    if (row == 0) return hpHeaderRow;
    // Row 0 is the header, so the data rows count from 1: rows 1 and 3 leave remainder 1 and give
    // hpTableBack, rows 2 and 4 give hpOddRow. PreviewHtml counts the same rows from 0, which is
    // why its test is for an even number.
    return row % 2 == 1 ? hpTableBack : hpOddRow;
  }
  return hpBackground;
}

QString TfrmHTMLExportStylePreview::PreviewHtml() const {
  const THTMLWriterOptions& o = FLayout;
  auto link = [](const char* name, int color, const QString& text, bool underline) {
    return QStringLiteral("<a href=\"pick:%1\" style=\"color:%2; text-decoration:%3\">%4</a>")
        .arg(QLatin1String(name), HTMLColorText(color),
             underline ? QStringLiteral("underline") : QStringLiteral("none"), text.toHtmlEscaped());
  };
  // The first arg call fills %1 and %2 together, and each later one fills the lowest marker left,
  // so the size must come before the text colour. Single quotes are removed from the font name
  // because one would end the quoted font-family value early.
  QString html = QStringLiteral(
                     "<html><head><meta charset=\"utf-8\"></head><body bgcolor=\"%1\" "
                     "style=\"font-family:'%2'; font-size:%3pt; color:%4\">")
                     .arg(HTMLColorText(o.BackgroundColor), QString(o.TextFont).remove(u'\'').toHtmlEscaped())
                     .arg(o.TextFontSize)
                     .arg(HTMLColorText(o.TextColor));
  html += QStringLiteral("<p>") + link("text", o.TextColor, QStringLiteral("Default text"), false) +
          QStringLiteral("</p><p>") + link("link", o.LinkColor, QStringLiteral("Non-visited link"), true) +
          QStringLiteral(" &nbsp; ") + link("vlink", o.VLinkColor, QStringLiteral("Visited link"), true) +
          QStringLiteral(" &nbsp; ") + link("alink", o.ALinkColor, QStringLiteral("Active link"), true) +
          QStringLiteral("</p>");
  html += QStringLiteral(
              "<table border=\"1\" cellspacing=\"1\" cellpadding=\"4\" width=\"100%\" "
              "style=\"border-color:%1; border-style:solid\">")
              .arg(HTMLColorText(o.BorderColor));
  html += QStringLiteral("<tr>");
  for (const char* caption : {"Num", "Name", "Age"})
    html += QStringLiteral("<th bgcolor=\"%1\" align=\"left\">").arg(HTMLColorText(o.HeaderRowBgColor)) +
            link("header-font", o.HeaderRowFontColor, QString::fromLatin1(caption), false) +
            QStringLiteral("</th>");
  html += QStringLiteral("</tr>");
  const QStringList rows[] = {{QStringLiteral(" 1"), QStringLiteral(" John"), QStringLiteral(" 34")},
                              {QStringLiteral(" 2"), QStringLiteral(" Marcella"), QStringLiteral(" 27")},
                              {QStringLiteral(" 3"), QStringLiteral(" Alex"), QStringLiteral(" 25")},
                              {QStringLiteral(" 4"), QStringLiteral(" Julia"), QStringLiteral(" 48")}};
  for (int r = 0; r < 4; ++r) {
    // Rows 1 and 3 show the table background, rows 2 and 4 the odd-row background.
    const int back = r % 2 == 0 ? o.TableBgColor : o.OddRowBgColor;
    html += QStringLiteral("<tr>");
    for (const QString& cell : rows[r])
      html += QStringLiteral("<td bgcolor=\"%1\">").arg(HTMLColorText(back)) +
              link("table-font", o.TableFontColor, cell, false) + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table><p>&nbsp;</p></body></html>");
  return html;
}

void TfrmHTMLExportStylePreview::RepaintSample() {
  FViewer->ShowHtmlText(PreviewHtml());
}

bool TfrmHTMLExportStylePreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FViewer->GetBrowser()->viewport()) {
    switch (event->type()) {
      // Presses are swallowed so that the browser starts no text selection and follows no "pick:"
      // link. The edit waits for the release; releases of other buttons are swallowed without
      // effect.
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event was sent to the viewport, so its position is already in the coordinates PartAt
        // expects.
        if (mouse->button() == Qt::LeftButton) EditPart(PartAt(mouse->position().toPoint()));
        return true;
      }
      default:
        break;
    }
  }
  return TfrmBase::eventFilter(watched, event);
}

void TfrmHTMLExportStylePreview::SaveTemplateFile(const QString& fileName) const {
  SaveHTMLStyleTemplate(fileName, FLayout);
}

QStringList TfrmHTMLExportStylePreview::LoadTemplateFile(const QString& fileName) {
  // The file's colours go into FLayout first, so that the repaint in ApplyTemplate shows them.
  const QStringList defaulted = LoadHTMLStyleTemplate(fileName, &FLayout);
  ApplyTemplate(0);
  return defaulted;
}

void TfrmHTMLExportStylePreview::SaveTemplateClick() {
  SaveStyleFileAsked(this, kTemplateFilter, QStringLiteral("htf"),
                     [this](const QString& fileName) { SaveTemplateFile(fileName); });
}

void TfrmHTMLExportStylePreview::LoadTemplateClick() {
  LoadStyleFileAsked(this, kTemplateFilter, QStringLiteral("htf"),
                     [this](const QString& fileName) { return LoadTemplateFile(fileName); });
}
