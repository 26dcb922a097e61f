#pragma once
// Text export with the editor control's highlighting: the text is styled by a copy of a lexer in a
// hidden editor (the user's editor and its lexer stay untouched), then written as HTML (a document,
// or a fragment for reports) or RTF, each run of one style with that style's colours and font
// style.
//
// TSynEditTextExport exports from an editor control (not owned); TSynHTMLExporter is the HTML text
// exporter of reports, driven by a highlighter descriptor through its own lexers.
//
// Contract: an export type other than 0 (RTF) and 1 (HTML) raises EInvalidOperation "Unsupported
// export type %d"; a stream that cannot take the bytes raises EWriteError. GUI thread only.

#include "cCustomHighlighter.h"
#include "cSynEditHighlighterImplementation.h"
#include "uException.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QsciLexer;
class QsciScintilla;

VG_DECLARE_EXCEPTION(EInvalidOperation, Exception);

enum TTextExportFormat { tefRTF = 0, tefHTML = 1 };

// One run of text in one style.
struct TStyledRun {
  QString Text;
  int Style = 0;
};

// The styled text and what it is painted with.
struct TStyledText {
  std::vector<TStyledRun> Runs;
  QColor DefaultColor;
  QColor DefaultPaper;
  QFont Font;
  // The colours and font of each style used (only with a lexer).
  std::unique_ptr<QsciLexer> Lexer;
  TStyledText();
  ~TStyledText();
  TStyledText(TStyledText&&) noexcept;
  TStyledText& operator=(TStyledText&&) noexcept;
};

// Styles the text with a copy of the lexer (plain text without one), painted on the given
// defaults.
TStyledText StyleText(const QsciLexer* lexer, const QString& text, const QColor& color, const QColor& paper,
                      const QFont& font);
// An HTML document (or only its <pre> fragment) whose styled runs are <span> elements.
QByteArray WriteStyledHTML(const TStyledText& text, bool fragment);
// An RTF document with a colour table and one group per styled run.
QByteArray WriteStyledRTF(const TStyledText& text);

class TSynEditTextExport {
 public:
  explicit TSynEditTextExport(QsciScintilla* control) : FControl(control) {}
  // The format of an export type; anything but 0 and 1 raises EInvalidOperation.
  static TTextExportFormat ExporterClass(int type);
  // The text (as lines) exported with the control's lexer, all of it, saved to the stream.
  void ExportToStream(QIODevice* stream, const QString& text, int type);

 private:
  QsciScintilla* FControl;
};

class TSynHTMLExporter : public THTMLExporter {
 public:
  TSynHTMLExporter();
  ~TSynHTMLExporter() override;
  // The lexer of the descriptor's kind with its attributes and words.
  void HighlighterChanged() override;
  void SetFont(const QFont& font) override;
  // "HTML".
  QString GetFormatName() const override { return QStringLiteral("HTML"); }
  void Clear() override { FOutput.clear(); }
  // The lines as an HTML fragment.
  void ExportLines() override;
  void SaveToStream(QIODevice* stream) override;
  void EnumAttributes() override {}
  const char* ClassName() const override { return "TSynHTMLExporter"; }

  static std::unique_ptr<THTMLExporter> Create() { return std::make_unique<TSynHTMLExporter>(); }
  const QByteArray& Output() const { return FOutput; }

 private:
  TSynEditHighlighterImplementation FImplementation;
  QsciLexer* FLexer = nullptr;
  QByteArray FOutput;
};
