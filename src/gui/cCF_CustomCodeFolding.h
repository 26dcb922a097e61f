#pragma once
// Code folding in the SQL editor, in three layers: TCodeFoldingPlugin collapses and expands the
// regions of one editor control, draws the folding bar and keeps the regions in step with edits;
// TCustomCodeFolding owns the plug-in and a region analyzer and carries the settings;
// TMultiParserCodeFolding is the variant whose analyzer is a chain of parser wrappers.
//
// Collapsing hides a region's lines in the control (they stay in the document, so undo, the
// document's text and the control's own selection keep every character); the region also keeps a
// copy of the hidden text for the hover hint. Region coordinates are those of the text as
// displayed (a collapsed region counts as its first line only), as the analyzer sees it; the
// plug-in maps them to document lines. Editing the line structure of a collapsed region's first
// line expands the region first, so hidden lines never drift.
//
// The folding bar is a margin of the control one line height wide (present while folding is
// enabled), right of the line numbers and the base gutter.
//
//   TMultiParserCodeFolding folding;
//   folding.SetOwnsParserWrappers(true);
//   folding.AddParserWrapper(new THardRegionParserWrapper);
//   folding.AddParserWrapper(new TDBAScriptParserWrapper);
//   folding.SetEditor(memo);            // installs the plug-in and finds the regions once
//   folding.Plugin()->SetEnabled(true);
//   folding.CollapseAt(10);
//   folding.GetTextList();              // the whole text, hidden lines included
//
// Errors: operations without an editor raise E_CF_NoPlugin; a reversed selection raises
// E_CF_PE_InvalidSelection before anything changes. GUI thread only. Secrets: none.

#include "DBASynMemo.h"
#include "cCF_Analyzer.h"
#include "uColors.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QClipboard;
class QPainter;
class TEditorHintWindow;

enum TSelectionCollapseType { sctEntireLine = 0, sctPrecise = 1 };

// The default hint background, the classic tool-tip yellow.
inline constexpr TColor kHintWindowDefaultColor = TColor::FromRgb(0xFF, 0xFF, 0xE1);

// The margin of the control that holds the folding bar.
constexpr int kFoldingBarMargin = 3;

class TCodeFoldingPlugin : public TSynEditExPlugin {
 public:
  explicit TCodeFoldingPlugin(TSynEditEx* editor);
  ~TCodeFoldingPlugin() override;

  TFoldingRegionCollection* Regions() const { return FRegions.get(); }
  TAbstractCFAnalyzer* Analyzer = nullptr;
  TColor GetFoldingBarColor() const { return FFoldingBarColor; }
  void SetFoldingBarColor(TColor value);
  TSelectionCollapseType SelectionCollapseType = sctEntireLine;
  bool GetIsAutomaticUpdateEnabled() const { return FAutomaticUpdate; }
  void SetIsAutomaticUpdateEnabled(bool value) { FAutomaticUpdate = value; }
  bool GetEnabled() const { return FEnabled; }
  // Shows or removes the folding bar; disabling expands every region.
  void SetEnabled(bool value);
  bool GetIsHintWindowEnabled() const { return FHintEnabled; }
  void SetIsHintWindowEnabled(bool value);
  TColor HintWindowColor = kHintWindowDefaultColor;
  int MaxHintWindowHeight = 200;

  void CollapseRegion(int index, bool keepCaret);
  void ExpandRegion(int index);
  void CollapseAll();
  void ExpandAll();
  // Finds the regions again (nothing while already doing so), then replays the line events that
  // arrived meanwhile.
  void UpdateRegions();
  // The whole text, hidden lines included, one line per item.
  void GetText(QStringList* lines) const;
  // The selected text with the hidden lines of the collapsed regions it touches.
  QString GetSelectedText() const;
  // Nothing reaches the clipboard when the selection is empty.
  void CopySelectionToClipboard(QClipboard* clipboard = nullptr);
  void CutSelectionToClipboard(QClipboard* clipboard = nullptr);
  // Lines from 0 as displayed, characters from 1.
  void InsertRegionMarkers(int startLine, int startChar, int endLine, int endChar, const QString& beginText,
                           const QString& endText);

  // Line mapping: the document line of a displayed line and back (a hidden line maps to its
  // region's first line); the lines as displayed.
  int DocumentLine(int displayedLine) const;
  int DisplayedLine(int documentLine) const;
  QStringList DisplayedLines() const;

  // The cursor over a text position (column from 1, displayed line from 0): over the ellipsis
  // marker of a collapsed region (columns length + 2 .. length + 4) the arrow, with the hidden
  // text in the hint when hints are on; elsewhere the I-beam, and the hint goes.
  Qt::CursorShape CursorAt(int column, int line);
  // The hint window while it shows the hidden text, else none.
  TEditorHintWindow* HintWindow() const { return FHintWindow.get(); }
  void HideHint();

  // Toggles the region whose folding-bar box holds the viewport point; True when one was hit.
  bool ClickFoldingBar(const QPoint& pressPoint, const QPoint& releasePoint);

  // Plug-in hooks (lines from 1, as the control reports them).
  void AfterPaint(QPainter* painter, const QRect& clip, int firstLine, int lastLine) override;
  void AfterPaintRow(const QRect& rowRect, QPainter* painter, int row) override;
  void LinesInserted(int firstLine, int count) override;
  void LinesDeleted(int firstLine, int count) override;

 protected:
  virtual void DrawCollapsedBox(QPainter* painter, int row);
  virtual void DrawExpandedBox(QPainter* painter, int row);
  virtual void DrawRegionLine(QPainter* painter, int row);
  virtual void DrawRegionEnd(QPainter* painter, int row);
  virtual void ShiftRegionsDown(int fromLine, int count);
  virtual void ExtendRegion(TFoldingRegion* region, int count);
  virtual void ShiftRegionsUp(int afterLine, int count);
  virtual void DeleteRegionsInRange(int first, int last);
  virtual void ShrinkRegions(int first, int count);

 private:
  class TEventFilter;
  struct TLineEvent {
    int Kind;  // 0 deleted, 1 inserted
    int First;
    int Count;
  };
  void DoLinesInserted(int displayedLine, int count);
  void DoLinesDeleted(int displayedLine, int count);
  void AfterLineEvent(bool hadCollapsed);
  // A collapsed region whose first line (a document line) changed its line structure expands.
  void ExpandEditedHeader(int documentLine);
  // Hides exactly the lines of the collapsed regions.
  void SyncHiddenLines();
  void SetExpanded(int index);
  void Repaint() const;
  int LineHeight() const;
  int BarLeft() const;
  QRect InnerBox(int row) const;
  QRect OuterBox(int row) const;
  TFoldingRegion* RegionAtBarPoint(const QPoint& point) const;
  void ShowHint(TFoldingRegion* region, int documentLine);
  void MouseLeft(QObject* sender);
  // Rows of the viewport (from 0) and the document line each shows.
  int FirstVisibleRow() const;

  std::unique_ptr<TFoldingRegionCollection> FRegions;
  std::unique_ptr<TEventFilter> FFilter;
  QPointer<QWidget> FViewport;
  TColor FFoldingBarColor = clNone;
  bool FAutomaticUpdate = true;
  bool FEnabled = false;
  bool FHintEnabled = true;
  std::unique_ptr<TEditorHintWindow> FHintWindow;
  QPoint FPressPoint{-1, -1};
  int FLockCount = 0;
  std::vector<TLineEvent> FQueue;
};

using TGetExternalAnalyzer = TMethod<TAbstractCFAnalyzer*&>;

class TCustomCodeFolding {
 public:
  TCustomCodeFolding();
  virtual ~TCustomCodeFolding();
  TCustomCodeFolding(const TCustomCodeFolding&) = delete;
  TCustomCodeFolding& operator=(const TCustomCodeFolding&) = delete;

  TSynEditEx* GetEditor() const { return FEditor; }
  // Installs a new plug-in on the editor (the old one puts every hidden line back first).
  void SetEditor(TSynEditEx* editor);
  TCodeFoldingPlugin* Plugin() const { return FPlugin.get(); }

  bool ExternalAnalyzer = false;
  TGetExternalAnalyzer OnGetExternalAnalyzer;
  TColor GetFoldingBarColor() const;
  void SetFoldingBarColor(TColor value);
  // Lives in the plug-in only: without one the setter raises E_CF_NoPlugin.
  TSelectionCollapseType GetSelectionCollapseType() const;
  void SetSelectionCollapseType(TSelectionCollapseType value);
  bool GetIsAutomaticUpdateEnabled() const;
  void SetIsAutomaticUpdateEnabled(bool value);
  QString GetSelectedText() const;
  bool GetIsHintWindowEnabled() const;
  void SetIsHintWindowEnabled(bool value);
  TColor GetHintWindowColor() const;
  void SetHintWindowColor(TColor value);
  int GetMaxHintWindowHeight() const;
  void SetMaxHintWindowHeight(int value);

  void CopySelectedTextToClipboard(QClipboard* clipboard = nullptr);
  void CutSelectedTextToClipboard(QClipboard* clipboard = nullptr);
  void CollapseAll();
  void ExpandAll();
  // The region on the line (displayed, from 0).
  void CollapseAt(int line);
  void ExpandAt(int line);
  void UpdateRegions();
  void GetText(QStringList* lines) const;
  QStringList GetTextList() const;
  // Puts region markers with the caption around the selection.
  void CollapseSelection(int startLine, int startChar, int endLine, int endChar, const QString& caption);

  // The analyzer in use (made on first use by CreateAnalyzer).
  TAbstractCFAnalyzer* Analyzer();

 protected:
  virtual std::unique_ptr<TAbstractCFAnalyzer> CreateAnalyzer() = 0;
  virtual QString RegionKeyword() const { return {}; }
  virtual QString EndRegionKeyword() const { return {}; }
  virtual QString CommentStart() const { return {}; }
  virtual QString CommentEnd() const { return {}; }

 private:
  TCodeFoldingPlugin* RequirePlugin() const;
  TSynEditEx* FEditor = nullptr;
  QMetaObject::Connection FEditorGone;
  std::unique_ptr<TCodeFoldingPlugin> FPlugin;
  std::unique_ptr<TAbstractCFAnalyzer> FAnalyzer;
  TColor FFoldingBarColor = clNone;
  bool FAutomaticUpdate = true;
  bool FHintEnabled = true;
  TColor FHintWindowColor = kHintWindowDefaultColor;
  int FMaxHintWindowHeight = 200;
};

class TMultiParserCodeFolding : public TCustomCodeFolding {
 public:
  void AddParserWrapper(TCustomParserWrapper* wrapper);
  bool GetOwnsParserWrappers();
  void SetOwnsParserWrappers(bool value);
  TParserWrapperAnalyzer* ParserAnalyzer();

 protected:
  std::unique_ptr<TAbstractCFAnalyzer> CreateAnalyzer() override;
  QString RegionKeyword() const override;
  QString EndRegionKeyword() const override;
  QString CommentStart() const override;
  QString CommentEnd() const override;

 private:
  IHardRegionMarkers* Markers() const;
};
