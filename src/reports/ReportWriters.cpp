/*
 * Renders a report document page by page and saves the result as HTML files with a shared style
 * sheet. The base writer drives two stages: Write renders the pages between calls of the Begin and
 * End hooks, then Finish saves them. WriteElement picks the method for an element's type, and
 * containers call it again for their children. The HTML writer appends markup to the current
 * page's Output buffer through FOut, so page text stays in memory until Finish, while pictures and
 * sub-folders reach the disk during rendering. Links and picture paths are relative to the page
 * that an element's container chain leads to.
 */
#include "ReportWriters.h"

#include "GUIStandards.h"
#include "cCustomHighlighter.h"
#include "cSynEditTextExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

// ---------------------------------------------------------------------------------------------------
// The base writer

TReportWriter::TReportWriter() = default;

TReportWriter::~TReportWriter() = default;

// Document has to be set first, as both stages read it. Finish runs even when Write was cut short
// by Cancelled; the loops inside test the flag themselves.
void TReportWriter::Execute(TReportDocument* document) {
  Document = document;
  Write();
  Finish();
}

// Later code appends file and folder names directly, so a non-empty folder gets a closing slash:
// "out" becomes "out/", and "out/" stays. An empty folder stays empty, because a lone slash would
// name the file system root.
void TReportWriter::SetOutputFolder(const QString& folder) {
  FOutputFolder = folder;
  if (!FOutputFolder.isEmpty() && !FOutputFolder.endsWith(QLatin1Char('/')))
    FOutputFolder += QLatin1Char('/');
}

// A null style counts as not differing. A different name alone is enough for true, even when the
// look is the same, because the HTML writer turns the name into a class.
bool TReportWriter::StyleDiffers(const TElementStyle* style) const {
  if (!style) return false;
  const TElementStyle& d = DefaultStyle;
  const TElementBorder& b = style->Border;
  const TElementMargin& m = style->Margin;
  return style->Name != d.Name || style->Font.Name != d.Font.Name || style->Font.Size != d.Font.Size ||
         style->FontSizeUnit != d.FontSizeUnit || style->Alignment != d.Alignment ||
         style->BackgroundColor != d.BackgroundColor || b.Color != d.Border.Color ||
         b.TopWidth != d.Border.TopWidth || b.BottomWidth != d.Border.BottomWidth ||
         b.LeftWidth != d.Border.LeftWidth || b.RightWidth != d.Border.RightWidth ||
         b.LineStyle != d.Border.LineStyle || b.WidthUnit != d.Border.WidthUnit || m.Top != d.Margin.Top ||
         m.Bottom != d.Margin.Bottom || m.Left != d.Margin.Left || m.Right != d.Margin.Right ||
         m.Unit != d.Margin.Unit;
}

// The page count is taken once, so a page added during rendering is not rendered in this run.
// Cancelled is tested between pages only: a page that was begun is completed.
void TReportWriter::Write() {
  const int count = Document->Pages.Count();
  FireProgressTotal(count);
  FireStage(rsMakingPages);
  for (int i = 0; i < count && !Cancelled; ++i) {
    WritePage(Document->Pages.Item(i));
    FireProgressStep();
  }
}

void TReportWriter::WritePage(TReportPage* page) {
  BeginPage(page);
  WriteHeader(page);
  for (int i = 0; i < page->Elements.Count(); ++i) WriteElement(page->Elements.GetItem(i));
  WriteFooter(page);
  EndPage(page);
}

// One header or footer object serves page after page, so its list is pointed at the current page
// for the time of writing. GetPage then finds that page, which LinkTarget and WritePicture need
// for relative paths. The former container is put back on the normal way out and on an exception.
void TReportWriter::WritePageFrame(TReportPageFooter* frame, TReportPage* page, bool withTitle) {
  // The frame's elements resolve links and picture paths as if they stood on the page.
  TReportElementContainer* own = frame->Elements.Container;
  frame->Elements.Container = page;
  if (withTitle) {
    if (auto* header = dynamic_cast<TReportPageHeader*>(frame); header && header->TitleElement)
      header->TitleElement->Text = page->Caption;
  }
  // The links must be set before the loop below, because BeginElement reads LinkPage. A null
  // neighbour, as on a page without a previous one, leaves the picture in place without a link.
  if (frame->PrevPicture) frame->PrevPicture->LinkPage = page->PrevPage;
  if (frame->ChapterPicture) frame->ChapterPicture->LinkPage = page->ChapterPage;
  if (frame->NextPicture) frame->NextPicture->LinkPage = page->NextPage;
  try {
    for (int i = 0; i < frame->Elements.Count(); ++i) WriteElement(frame->Elements.GetItem(i));
  } catch (...) {
    frame->Elements.Container = own;
    throw;
  }
  frame->Elements.Container = own;
}

void TReportWriter::WriteHeader(TReportPage* page) {
  if (Header) WritePageFrame(Header, page, true);
}

void TReportWriter::WriteFooter(TReportPage* page) {
  if (Footer) WritePageFrame(Footer, page, false);
}

// Saves from the last page to the first. While Cancelled is set nothing is saved, and a
// cancellation halfway leaves only the later pages of the list written by this run.
void TReportWriter::Finish() {
  const int count = Document->Pages.Count();
  FireProgressTotal(count);
  FireStage(rsWritingPages);
  for (int i = count - 1; i >= 0 && !Cancelled; --i) {
    SavePage(Document->Pages.Item(i));
    FireProgressStep();
  }
}

// The hooks enclose whatever the element writes, so a link opened in BeginElement covers a whole
// table or block. A type without a branch of its own falls through to WriteText, which shows its
// Text and does not visit any children.
void TReportWriter::WriteElement(TReportElement* element) {
  BeginElement(element);
  if (auto* picture = dynamic_cast<TReportPicture*>(element)) {
    WritePicture(picture);
  } else if (auto* spaces = dynamic_cast<TReportSpaces*>(element)) {
    WriteSpaces(spaces);
  } else if (dynamic_cast<TReportNewLine*>(element)) {
    WriteNewLine();
  } else if (auto* start = dynamic_cast<TReportStartFormatted*>(element)) {
    // The flag is set before the start marker is written and cleared after the end marker, so both
    // are written in formatted mode. In between, WriteText sends text to the highlighter. Each
    // start marker needs its end marker, or the mode carries on into the following elements.
    InFormatted = true;
    WriteStartFormatted(start);
  } else if (auto* end = dynamic_cast<TReportEndFormatted*>(element)) {
    WriteEndFormatted(end);
    InFormatted = false;
  } else if (auto* table = dynamic_cast<TReportTable*>(element)) {
    WriteTable(table);
  } else if (auto* block = dynamic_cast<TReportContentBlock*>(element)) {
    WriteContentBlock(block);
  } else if (auto* area = dynamic_cast<TReportTextArea*>(element)) {
    WriteTextArea(area);
  } else {
    WriteText(element);
  }
  EndElement(element);
}

// ---------------------------------------------------------------------------------------------------
// The HTML writer

THTMLReportWriter::THTMLReportWriter(const THTMLExporterFactory& exporterFactory) {
  VG_ASSERT(bool(exporterFactory), "THTMLReportWriter needs an exporter class");
  // One exporter is made here and reused for the formatted texts, so WriteText sets its font and
  // lines anew each time.
  FExporter = exporterFactory();
}

THTMLReportWriter::~THTMLReportWriter() = default;

// Six hexadecimal digits without the number sign, in the order red, green, blue. The zero fill
// keeps each part at two digits: 255, 128, 0 gives "FF8000".
QString THTMLReportWriter::ColorHex(TColor color) {
  const QColor rgb = ToQColor(color);
  return QStringLiteral("%1%2%3")
      .arg(rgb.red(), 2, 16, QLatin1Char('0'))
      .arg(rgb.green(), 2, 16, QLatin1Char('0'))
      .arg(rgb.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Builds the declarations between the braces of a rule, by appending to one string. A default
// style with Tahoma at 10 points gives "font-family: Tahoma; font-size: 10pt;" and nothing more,
// since unset parts are left out.
QString THTMLReportWriter::StyleCSS(const TElementStyle* style) const {
  QString text = QStringLiteral("font-family: %1;").arg(style->Font.Name);
  text = QStringLiteral("%1 font-size: %2%3;")
             .arg(text)
             .arg(style->Font.Size)
             .arg(ElementUnitText(style->FontSizeUnit));
  if (style->Font.Style.testFlag(fsBold)) text += QStringLiteral("font-weight: bold;");
  if (style->Font.Style.testFlag(fsItalic)) text += QStringLiteral("font-style: italic;");
  // Underline together with strike-out is the model's code for text without decoration.
  if (style->Font.Style.testFlag(fsUnderline) && style->Font.Style.testFlag(fsStrikeOut)) {
    text += QStringLiteral("text-decoration: none;");
  } else {
    if (style->Font.Style.testFlag(fsUnderline)) text += QStringLiteral("text-decoration: underline;");
    if (style->Font.Style.testFlag(fsStrikeOut)) text += QStringLiteral("text-decoration: line-through;");
  }
  // Colours equal to those of DefaultStyle are not written, so the element takes them from its
  // surroundings in the page.
  if (style->Font.Color != DefaultStyle.Font.Color)
    text = QStringLiteral("%1 color: #%2;").arg(text, ColorHex(style->Font.Color));
  if (style->BackgroundColor != DefaultStyle.BackgroundColor)
    text = QStringLiteral("%1 background-color: #%2;").arg(text, ColorHex(style->BackgroundColor));
  // One alignment field serves two CSS properties: left, center and right become text-align, top
  // and bottom become vertical-align. A style can therefore hold a horizontal or a vertical
  // alignment, not both.
  switch (style->Alignment) {
    case eaLeft:
    case eaCenter:
    case eaRight:
      text = QStringLiteral("%1 text-align: %2;").arg(text, ElementAlignmentWord(style->Alignment));
      break;
    case eaTop:
    case eaBottom:
      text = QStringLiteral("%1 vertical-align: %2;").arg(text, ElementAlignmentWord(style->Alignment));
      break;
    default:
      break;
  }
  const TElementBorder& border = style->Border;
  const QString lineStyle = border.LineStyle == blsSolid    ? QStringLiteral("solid")
                            : border.LineStyle == blsDotted ? QStringLiteral("dotted")
                                                            : QString();
  const struct {
    const char* side;
    qint32 width;
  } borders[] = {{"top", border.TopWidth},
                 {"bottom", border.BottomWidth},
                 {"left", border.LeftWidth},
                 {"right", border.RightWidth}};
  // Sides are independent, but share colour, unit and line style. A solid black top border of 1
  // pixel gives "border-top: #000000 1px solid;". A width of 0 is written, as only NotSet means
  // absent. With blsNone the line style is missing, which CSS takes as no visible border.
  for (const auto& b : borders)
    if (b.width != NotSet)
      text = QStringLiteral("%1 border-%2: #%3 %4%5 %6;")
                 .arg(text, QLatin1String(b.side), ColorHex(border.Color))
                 .arg(b.width)
                 .arg(ElementUnitText(border.WidthUnit), lineStyle);
  const TElementMargin& margin = style->Margin;
  const struct {
    const char* side;
    qint32 value;
  } margins[] = {
      {"top", margin.Top}, {"right", margin.Right}, {"bottom", margin.Bottom}, {"left", margin.Left}};
  for (const auto& m : margins)
    if (m.value != NotSet)
      text = QStringLiteral("%1 margin-%2: %3%4;")
                 .arg(text, QLatin1String(m.side))
                 .arg(m.value)
                 .arg(ElementUnitText(margin.Unit));
  return text;
}

void THTMLReportWriter::Write() {
  FExporter->SetHighlighter(Highlighter);
  // Reset for each run, because the output folder may have changed since the last one and the new
  // folder needs its own Images folder.
  FImagesFolderMade = false;
  // Each run writes its own style sheet: rules of an earlier run would stand twice.
  StyleSheet.clear();
  QString sheet;
  for (int i = 0; i < Document->Styles.Count(); ++i) {
    const TElementStyle* style = Document->Styles.Item(i);
    // The name goes into the selector unchanged and WriteAttributes uses it as the class, so it
    // should be a valid CSS class name. A blank in it would be read as two names.
    if (!style->SkipClassRule) sheet += QStringLiteral(".%1 {%2}\r\n").arg(style->Name, StyleCSS(style));
  }
  // The highlighted SQL carries its colours inline, so the exporter adds no rules of its own.
  const struct {
    const char* style;
    const char* rule;
  } links[] = {{"Link", "a:link"}, {"LinkVisited", "a:visited"}, {"LinkNover", "a:hover"}};
  // Only the font colour of these styles is used. The order of the table matters: the three rules
  // have equal weight in CSS, where the later one wins, so a:hover has to follow a:link and
  // a:visited to show on a visited link.
  for (const auto& link : links)
    if (const TElementStyle* style = Document->Styles.FindByName(QLatin1String(link.style)))
      sheet +=
          QStringLiteral("%1 {color: #%2;}\r\n").arg(QLatin1String(link.rule), ColorHex(style->Font.Color));
  StyleSheet += sheet.toUtf8();
  TReportWriter::Write();
}

// WriteString appends to FOut without testing it, so the buffer is set before the base method
// starts and markup can be written only while a page is being rendered. Clearing Output first
// keeps a repeated run from appending to an earlier rendering.
void THTMLReportWriter::WritePage(TReportPage* page) {
  page->Output.clear();
  FPage = page;
  FOut = &page->Output;
  TReportWriter::WritePage(page);
  FOut = nullptr;
  FPage = nullptr;
}

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  // Written beside the file and put in its place only when whole: a full disk leaves the former
  // file as it was, never one cut short.
  QSaveFile file(path);
  // Each step can fail, the last being commit, which puts the file in place. If the exception is
  // thrown before that, QSaveFile discards its temporary file on destruction.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
      !file.commit())
    throw EReportWriteError(
        QStringLiteral("Cannot write the report file \"%1\": %2").arg(path, file.errorString()));
}

// Creates missing parent folders too, and a folder that already exists counts as success, so
// callers need not check first.
void MakeFolder(const QString& path) {
  if (!QDir().mkpath(path))
    throw EReportWriteError(QStringLiteral("Cannot create the report folder \"%1\"").arg(path));
}

}  // namespace

// Relies on BeginPage having stored the full file path in the page's Text.
void THTMLReportWriter::SavePage(TReportPage* page) {
  WriteFile(page->Text, page->Output);
  // A saved page needs its rendering no more.
  page->Output = QByteArray();
}

// The folder is made here because rendering creates it only by way of a sub-folder or the Images
// folder. The style sheet is written before the pages and does not depend on Cancelled.
void THTMLReportWriter::Finish() {
  MakeFolder(FOutputFolder);
  WriteFile(FOutputFolder + QStringLiteral("style.css"), StyleSheet);
  TReportWriter::Finish();
}

// Writes the text as it is, so it is meant for markup. Text from the document goes through
// WriteEscaped, where characters such as a less-than sign or an ampersand would otherwise be read
// as markup.
void THTMLReportWriter::WriteString(const QString& text) {
  FOut->append(text.toUtf8());
}

void THTMLReportWriter::WriteEscaped(const QString& text) {
  WriteString(text.toHtmlEscaped());
}

// Breaks only make the source readable and can be switched off as a whole by LineBreaks. Callers
// suppress a single one where it would fall between an opening tag and its text, as in title, th
// and td.
void THTMLReportWriter::LineBreak(bool suppress) {
  if (LineBreaks && !suppress) WriteString(QStringLiteral("\r\n"));
}

// Leaves the tag open for attributes; the caller has to write the closing bracket, by CloseTag or
// in its own text. WriteAttributes begins each attribute with a blank, so no trailing blank is
// needed before it.
void THTMLReportWriter::OpenTag(const QString& name, bool trailingBlank) {
  WriteString(QLatin1Char('<') + name);
  if (trailingBlank) WriteString(QStringLiteral(" "));
}

void THTMLReportWriter::CloseTag(bool noLineBreak) {
  WriteString(QStringLiteral(">"));
  LineBreak(noLineBreak);
}

void THTMLReportWriter::WriteTag(const QString& name, bool noLineBreak) {
  WriteString(QLatin1Char('<') + name + QLatin1Char('>'));
  LineBreak(noLineBreak);
}

void THTMLReportWriter::WriteElementTag(const QString& name, TReportElement* element, bool trailingBlank,
                                        bool noLineBreak) {
  OpenTag(name, trailingBlank);
  WriteAttributes(element);
  CloseTag(noLineBreak);
}

// Fixes the page's path before any content is written. With the folder "out/", the sub-folder
// "Tables", the name "EMP" and the extension ".htm", Text becomes "out/Tables/EMP.htm". The style
// sheet is then addressed one level up, so a sub-folder has to be a single level deep.
void THTMLReportWriter::BeginPage(TReportPage* page) {
  const QString fileName = page->Name + Extension;
  QString linkText;
  if (!page->SubFolder.isEmpty()) {
    const QString folder = FOutputFolder + page->SubFolder;
    MakeFolder(folder);
    page->Text = folder + QLatin1Char('/') + fileName;
    linkText = QStringLiteral("href=\"../style.css\" type=\"text/css\" rel=\"stylesheet\"");
  } else {
    page->Text = FOutputFolder + fileName;
    linkText = QStringLiteral("href=\"style.css\" type=\"text/css\" rel=\"stylesheet\"");
  }
  WriteTag(QStringLiteral("html"), false);
  WriteTag(QStringLiteral("head"), false);
  WriteTag(QStringLiteral("title"), true);
  WriteEscaped(page->Caption);
  WriteTag(QStringLiteral("/title"), false);
  // The pages are written in UTF-8, and say so.
  WriteString(QStringLiteral("<meta content=\"text/html; charset=utf-8\" http-equiv=\"Content-Type\">"));
  LineBreak();
  WriteString(QStringLiteral("<link ") + linkText + QLatin1Char('>'));
  LineBreak();
  WriteTag(QStringLiteral("/head"), false);
  WriteElementTag(QStringLiteral("body"), page, false, false);
}

void THTMLReportWriter::EndPage(TReportPage*) {
  WriteTag(QStringLiteral("/body"), false);
  WriteTag(QStringLiteral("/html"), false);
}

void THTMLReportWriter::BeginElement(TReportElement* element) {
  if (element->LinkPage) WriteLinkStart(element);
}

// Tests the same field as BeginElement, so LinkPage must not change while the element is being
// written, or the link tags no longer pair up.
void THTMLReportWriter::EndElement(TReportElement* element) {
  if (element->LinkPage) WriteString(QStringLiteral("</a>"));
}

void THTMLReportWriter::WriteAttributes(TReportElement* element) {
  const TElementStyle* style = StyleOf(element);
  if (!style->Name.isEmpty()) {
    WriteString(QStringLiteral(" class=\"%1\"").arg(style->Name.toHtmlEscaped()));
    // A style the document does not know yet joins it, so the style sheet has its rule.
    if (Document && !Document->Styles.ContainsName(style->Name))
      Document->Styles.Add(std::make_unique<TElementStyle>(*style, style->Name));
  }
  // Sizes are written only when set: a Width of 50 in euPercent gives width="50%".
  if (element->Size.Height != NotSet)
    WriteString(QStringLiteral(" height=\"%1%2\"")
                    .arg(element->Size.Height)
                    .arg(ElementUnitText(element->Size.HeightUnit)));
  if (element->Size.Width != NotSet)
    WriteString(QStringLiteral(" width=\"%1%2\"")
                    .arg(element->Size.Width)
                    .arg(ElementUnitText(element->Size.WidthUnit)));
  if (element->Alignment != eaNone)
    WriteString(QStringLiteral(" align=\"%1\"").arg(ElementAlignmentWord(element->Alignment)));
}

namespace {

// Encodes one folder or file name, not a whole path, since a slash would be encoded as well. "EMP
// LOG#1" becomes "EMP%20LOG%231"; a bare number sign would end the path and start a fragment.
QString EncodedPathPart(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

// An external page's name is already its address and is returned unencoded. For other targets, a
// link from a page in "Tables" to "V1" in "Views" gives "../Views/V1" plus the extension, to a
// page in the output folder "../" plus the file name, and within the same sub-folder the file name
// alone. An element without a page is treated as standing in the output folder.
QString THTMLReportWriter::LinkTarget(const TReportElement* element, const TReportPage* target) const {
  if (dynamic_cast<const TWebPage*>(target)) return target->Name;
  const TReportPage* page = element->GetPage();
  QString prefix;
  QString folder;
  // A root page is taken to lie in the output folder itself, so the target's sub-folder is enough
  // and no step up is needed.
  if (page && page->IsRootPage) {
    folder = target->SubFolder;
  } else if (!page || page->SubFolder != target->SubFolder) {
    folder = target->SubFolder;
    if (page && !page->SubFolder.isEmpty()) prefix = QStringLiteral("../");
  }
  if (!folder.isEmpty()) folder = EncodedPathPart(folder) + QLatin1Char('/');
  return prefix + folder + EncodedPathPart(target->Name + Extension);
}

void THTMLReportWriter::WriteLinkStart(TReportElement* element) {
  WriteString(QStringLiteral("<a href=\"%1\">").arg(LinkTarget(element, element->LinkPage).toHtmlEscaped()));
}

void THTMLReportWriter::WritePicture(TReportPicture* picture) {
  OpenTag(QStringLiteral("img"), false);
  const QString folder = FOutputFolder + QStringLiteral("Images");
  // Made when the first picture of the run is met, so this method creates no folder for a report
  // without pictures.
  if (!FImagesFolderMade) {
    MakeFolder(folder);
    FImagesFolderMade = true;
  }
  const QString fileName = picture->SaveToFolder(folder);
  const TReportPage* page = picture->GetPage();
  // The pages share one Images folder directly below the output folder, so a page in a sub-folder
  // reaches it by one step up.
  const QString prefix = page && !page->SubFolder.isEmpty() ? QStringLiteral("../") : QString();
  WriteAttributes(picture);
  // The three values are filled in by a single arg call. Chained calls could take a percent sign
  // with digits in the picture's text for another placeholder.
  WriteString(QStringLiteral(" alt=\"%1\" src=\"%2Images/%3\" border=\"0\">")
                  .arg(picture->Text.toHtmlEscaped(), prefix, EncodedPathPart(fileName)));
}

void THTMLReportWriter::WriteSpaces(TReportSpaces* spaces) {
  // Browsers collapse ordinary blanks, so non-breaking ones are written. A count of zero or less
  // writes nothing.
  for (int i = 0; i < spaces->Count; ++i) WriteString(QStringLiteral("&nbsp;"));
}

void THTMLReportWriter::WriteNewLine() {
  WriteString(QStringLiteral("<br>"));
  LineBreak();
}

void THTMLReportWriter::WriteStartFormatted(TReportStartFormatted* marker) {
  WriteElementTag(QStringLiteral("div"), marker, false, false);
}

void THTMLReportWriter::WriteEndFormatted(TReportEndFormatted*) {
  WriteTag(QStringLiteral("/div"), false);
}

void THTMLReportWriter::WriteContentBlock(TReportContentBlock* block) {
  WriteElementTag(QStringLiteral("div"), block, false, false);
  for (int i = 0; i < block->Elements.Count(); ++i) WriteElement(block->Elements.GetItem(i));
  WriteTag(QStringLiteral("/div"), false);
}

// A table without columns gets no heading row. Rows are not matched against the columns: each row
// writes exactly the cells it holds, so the builder has to keep the numbers equal.
void THTMLReportWriter::WriteTable(TReportTable* table) {
  OpenTag(QStringLiteral("table"), false);
  WriteAttributes(table);
  WriteString(QStringLiteral(" cellspacing=\"%1\" cellpadding=\"%2\" border=\"%3\"")
                  .arg(table->CellSpacing)
                  .arg(table->CellPadding)
                  .arg(table->BorderWidth));
  CloseTag(false);
  if (table->Columns.Count() > 0) {
    WriteTag(QStringLiteral("tr"), false);
    for (int i = 0; i < table->Columns.Count(); ++i) {
      TReportElement* column = table->Columns.GetItem(i);
      WriteElementTag(QStringLiteral("th"), column, false, true);
      WriteEscaped(column->Text);
      WriteTag(QStringLiteral("/th"), false);
    }
    WriteTag(QStringLiteral("/tr"), false);
  }
  FireRowTotal(table->RowCount());
  for (int r = 0; r < table->RowCount(); ++r) {
    TReportTableRow* row = table->Row(r);
    WriteElementTag(QStringLiteral("tr"), row, false, false);
    for (int c = 0; c < row->Elements.Count(); ++c) {
      auto* cell = row->Elements.GetItem(c);
      WriteElementTag(QStringLiteral("td"), cell, false, true);
      // A cell shows its child elements only. Its own Text and LinkPage are not written here,
      // unlike a column's Text above, so content has to be added to the cell as elements.
      if (auto* container = dynamic_cast<TReportElementContainer*>(cell))
        for (int i = 0; i < container->Elements.Count(); ++i) WriteElement(container->Elements.GetItem(i));
      WriteTag(QStringLiteral("/td"), false);
    }
    WriteTag(QStringLiteral("/tr"), false);
    FireRowStep();
  }
  WriteTag(QStringLiteral("/table"), false);
}

// Height and width are printed into the inline style without a test for NotSet, so a text area
// needs both of them set.
void THTMLReportWriter::WriteTextArea(TReportTextArea* area) {
  OpenTag(QStringLiteral("textarea"), false);
  WriteAttributes(area);
  WriteString(QStringLiteral(" readonly style=\"overflow: auto; height: %1%2; width: %3%4;\">")
                  .arg(area->Size.Height)
                  .arg(ElementUnitText(area->Size.HeightUnit))
                  .arg(area->Size.Width)
                  .arg(ElementUnitText(area->Size.WidthUnit)));
  WriteEscaped(area->Text);
  WriteString(QStringLiteral("</textarea>"));
  LineBreak();
}

void THTMLReportWriter::WriteText(TReportElement* element) {
  if (InFormatted) {
    if (element->Text.isEmpty()) return;
    const TElementStyle* style = StyleOf(element);
    QFont font(style->Font.Name);
    font.setPointSize(style->Font.Size);
    FExporter->SetFont(font);
    // The pair of carriage return and line feed comes first in the pattern, so it counts as one
    // break: "A\r\nB" gives two lines, not three with an empty one between.
    const QStringList lines = element->Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The exporter is given the address of a local list, so it is set back to null below before
    // the list goes out of scope.
    FExporter->SetLines(&lines);
    FExporter->Export();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FExporter->SaveTo(&buffer);
    FExporter->SetLines(nullptr);
    // The exporter's bytes go into the page as they are, without escaping or conversion, so the
    // exporter itself has to deliver finished markup.
    FOut->append(buffer.data());
    return;
  }
  // Text without a style of its own gets no tag and takes its look from the enclosing cell, block
  // or page. No line break is written in either case, as it would show up as a blank between
  // neighbouring texts.
  if (element->Style && StyleDiffers(element->Style)) {
    OpenTag(QStringLiteral("font"), false);
    WriteAttributes(element);
    WriteString(QStringLiteral(">"));
    WriteEscaped(element->Text);
    WriteString(QStringLiteral("</font>"));
  } else {
    WriteEscaped(element->Text);
  }
}
