#pragma once
// The report writers: TReportWriter walks a report document (ReportElements.h) page by page and
// element by element, writes the page header and footer around every page with the page's title
// and navigation links, reports progress and stops when cancelled. THTMLReportWriter writes one
// HTML file per page, the style sheet "style.css" made from the document's styles, and the pictures
// into the "Images" folder; the PDF writer (uPDFReportWriter.h) derives from the same base.
//
// Contract of a writer: Execute(document) runs Write (every page rendered, stage 2) and then Finish
// (the rendered pages saved, stage 3); the output folder, the root page name and the document must
// be set first (the generator does this). A writer dispatches each element by its kind, in this
// order: picture, spaces, new line, start and end of preformatted text, table, content block, text
// area, any other element (a text).
//
// Every text of the document is written as text: the HTML writer escapes the mark-up characters of
// texts, captions, titles and attribute values, so names and bodies read from a database can never
// inject mark-up into a report. Line breaks inside a text are explicit TReportNewLine elements.
//
// Failure: a folder or file that cannot be made or written raises EReportWriteError naming it;
// pages already saved stay on disk. Cancelling stops either page loop before its next page.
//
// Threads: GUI thread only (the highlighted SQL is styled by the editor control's lexers).

#include "ReportElements.h"

#include <functional>
#include <memory>

class TCustomHighlighter;
class THTMLExporter;

VG_DECLARE_EXCEPTION(EReportWriteError, Exception);

// Stage numbers of OnStage: 0 refreshing, 1 building (the generator's), 2 making pages, 3 writing.
enum : int { rsRefreshing = 0, rsBuilding = 1, rsMakingPages = 2, rsWritingPages = 3 };

class TReportWriter {
 public:
  TReportWriter();
  virtual ~TReportWriter();
  TReportWriter(const TReportWriter&) = delete;
  TReportWriter& operator=(const TReportWriter&) = delete;

  // A name for the writer's format ("HTML", "PDF").
  virtual QString GetFormatName() const = 0;

  // Sets the document, then Write, then Finish.
  void Execute(TReportDocument* document);
  // Stored with a trailing "/".
  void SetOutputFolder(const QString& folder);
  const QString& GetOutputFolder() const { return FOutputFolder; }

  TReportPageHeader* Header = nullptr;
  TReportPageFooter* Footer = nullptr;
  TCustomHighlighter* Highlighter = nullptr;
  std::function<void(int)> OnStage;
  std::function<void(int)> OnProgressTotal;
  std::function<void()> OnProgressStep;
  std::function<void(int)> OnRowTotal;
  std::function<void()> OnRowStep;
  bool Cancelled = false;
  bool InFormatted = false;
  TReportDocument* Document = nullptr;
  QString RootPageName;
  // The defaults of the model; elements without a style use it and style sheets compare with it.
  TElementStyle DefaultStyle;

  // True when the style differs from the default style in name, font name or size, font-size unit,
  // alignment, background, border colour, widths, line style or unit, margins or margin unit.
  bool StyleDiffers(const TElementStyle* style) const;
  void WriteElement(TReportElement* element);

 protected:
  virtual void Write();
  virtual void WritePage(TReportPage* page);
  virtual void WriteHeader(TReportPage* page);
  virtual void WriteFooter(TReportPage* page);
  virtual void SavePage(TReportPage* page) = 0;
  virtual void Finish();
  virtual void BeginPage(TReportPage* page) = 0;
  virtual void EndPage(TReportPage* page) = 0;
  virtual void BeginElement(TReportElement* element) = 0;
  virtual void EndElement(TReportElement* element) = 0;
  virtual void WriteAttributes(TReportElement* element) = 0;
  virtual void WritePicture(TReportPicture* picture) = 0;
  virtual void WriteSpaces(TReportSpaces* spaces) = 0;
  virtual void WriteNewLine() = 0;
  virtual void WriteStartFormatted(TReportStartFormatted* marker) = 0;
  virtual void WriteEndFormatted(TReportEndFormatted* marker) = 0;
  virtual void WriteTable(TReportTable* table) = 0;
  virtual void WriteContentBlock(TReportContentBlock* block) = 0;
  virtual void WriteTextArea(TReportTextArea* area) = 0;
  virtual void WriteText(TReportElement* element) = 0;
  virtual void WriteLinkStart(TReportElement* element) = 0;

  void FireStage(int stage) {
    if (OnStage) OnStage(stage);
  }
  void FireProgressTotal(int count) {
    if (OnProgressTotal) OnProgressTotal(count);
  }
  void FireProgressStep() {
    if (OnProgressStep) OnProgressStep();
  }
  void FireRowTotal(int count) {
    if (OnRowTotal) OnRowTotal(count);
  }
  void FireRowStep() {
    if (OnRowStep) OnRowStep();
  }
  // The style of the element, or the default style.
  const TElementStyle* StyleOf(const TReportElement* element) const {
    return element->Style ? element->Style : &DefaultStyle;
  }

  QString FOutputFolder;

 private:
  // The header's or footer's elements written as part of the page.
  void WritePageFrame(TReportPageFooter* frame, TReportPage* page, bool withTitle);
};

using THTMLExporterFactory = std::function<std::unique_ptr<THTMLExporter>()>;

class THTMLReportWriter : public TReportWriter {
 public:
  // The exporter colours preformatted SQL; a missing factory is an assertion failure.
  explicit THTMLReportWriter(const THTMLExporterFactory& exporterFactory);
  ~THTMLReportWriter() override;
  QString GetFormatName() const override { return QStringLiteral("HTML"); }

  QString Extension = QStringLiteral(".html");
  bool LineBreaks = true;
  // The text of "style.css".
  QByteArray StyleSheet;

  // The CSS declarations of a style (without braces).
  QString StyleCSS(const TElementStyle* style) const;
  // "RRGGBB" in upper case; system colours resolved.
  static QString ColorHex(TColor color);
  // The href from the page holding the element to the target page.
  QString LinkTarget(const TReportElement* element, const TReportPage* target) const;

 protected:
  void Write() override;
  void WritePage(TReportPage* page) override;
  void SavePage(TReportPage* page) override;
  void Finish() override;
  void BeginPage(TReportPage* page) override;
  void EndPage(TReportPage* page) override;
  void BeginElement(TReportElement* element) override;
  void EndElement(TReportElement* element) override;
  void WriteAttributes(TReportElement* element) override;
  void WritePicture(TReportPicture* picture) override;
  void WriteSpaces(TReportSpaces* spaces) override;
  void WriteNewLine() override;
  void WriteStartFormatted(TReportStartFormatted* marker) override;
  void WriteEndFormatted(TReportEndFormatted* marker) override;
  void WriteTable(TReportTable* table) override;
  void WriteContentBlock(TReportContentBlock* block) override;
  void WriteTextArea(TReportTextArea* area) override;
  void WriteText(TReportElement* element) override;
  void WriteLinkStart(TReportElement* element) override;

 private:
  void WriteString(const QString& text);
  void WriteEscaped(const QString& text);
  void LineBreak(bool suppress = false);
  void OpenTag(const QString& name, bool trailingBlank);
  void CloseTag(bool noLineBreak);
  void WriteTag(const QString& name, bool noLineBreak);
  void WriteElementTag(const QString& name, TReportElement* element, bool trailingBlank, bool noLineBreak);

  std::unique_ptr<THTMLExporter> FExporter;
  // The page being rendered and its output.
  TReportPage* FPage = nullptr;
  QByteArray* FOut = nullptr;
  bool FImagesFolderMade = false;
};
