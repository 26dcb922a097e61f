#pragma once
// The model of code folding: a region is a run of lines of the SQL editor that can be collapsed to
// its first line, and a statement list is what a region finder reports for a block of lines.
//
// Line numbers are 0-based indexes into the editor's lines as displayed: a collapsed region keeps
// the text of its hidden lines itself and occupies only its first line, so every coordinate is one
// of the text as currently shown. A region's Length counts its first line; a region of one line
// is never made (setting Length to 1 raises E_FR_InvalidLength: free the region instead).
//
// The collection keeps creation order, not line order. Finders report ranges through
// IStatementSink; the statement list keeps the first of two overlapping ranges.
//
// Threads: GUI thread only (the model holds no widgets). Secrets: none.

#include "uException.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

VG_DECLARE_EXCEPTION(ECodeFolding, Exception);
VG_DECLARE_EXCEPTION(EFoldingRegion, ECodeFolding);
VG_DECLARE_EXCEPTION(E_FR_InvalidLineIndex, EFoldingRegion);
VG_DECLARE_EXCEPTION(E_FR_InvalidEndLine, E_FR_InvalidLineIndex);
VG_DECLARE_EXCEPTION(E_FR_InvalidLength, EFoldingRegion);
VG_DECLARE_EXCEPTION(E_CF_Analyzer, ECodeFolding);
VG_DECLARE_EXCEPTION(E_CFA_InvalidRegions, E_CF_Analyzer);
VG_DECLARE_EXCEPTION(E_CF_PluginError, ECodeFolding);
VG_DECLARE_EXCEPTION(E_CF_PE_InvalidSelection, E_CF_PluginError);
VG_DECLARE_EXCEPTION(E_CF_NoPlugin, ECodeFolding);
VG_DECLARE_EXCEPTION(EParserWrapperError, Exception);
VG_DECLARE_EXCEPTION(E_PW_SourceIsNil, EParserWrapperError);

using TStatementIndex = std::uint32_t;
using TLineIndex = std::uint32_t;

// A negative value raises EConvertError naming the type and the range 0..4294967295.
TStatementIndex ToStatementIndex(int value);
TLineIndex ToLineIndex(int value);

class TFoldingRegionCollection;

class TFoldingRegion {
 public:
  explicit TFoldingRegion(TFoldingRegionCollection* collection) : FCollection(collection) {}
  TFoldingRegion(const TFoldingRegion&) = delete;
  TFoldingRegion& operator=(const TFoldingRegion&) = delete;

  int Index() const;
  int StartLine() const { return FStartLine; }
  void SetStartLine(int value) { FStartLine = value; }
  int Length() const { return FLength; }
  // 1 raises E_FR_InvalidLength.
  void SetLength(int value);
  int EndLine() const { return FStartLine + FLength - 1; }
  // Below StartLine raises E_FR_InvalidEndLine; equal to it raises E_FR_InvalidLength.
  void SetEndLine(int value);

  bool IsCollapsed() const { return FCollapsedLines && !FCollapsedLines->isEmpty(); }
  void AddCollapsedLine(const QString& text);
  QString ExtractCollapsedLine(int index);
  // Without hidden lines raises E_FR_InvalidLineIndex; the last line deleted expands the region.
  void DeleteCollapsedLine(int index);
  QString GetCollapsedLine(int index) const;
  int CollapsedLineCount() const { return FCollapsedLines ? int(FCollapsedLines->size()) : 0; }
  // The hidden lines, each followed by CR LF.
  QString GetCollapsedText() const;
  // An empty list (or none) expands the region.
  void SetCollapsedLines(const QStringList* lines);
  const QStringList* CollapsedLines() const { return FCollapsedLines.get(); }
  void Assign(const TFoldingRegion& source);
  // "Index=%d. StartLine=%d. EndLine=%d. IsCollapsed=%s." and the hidden text when collapsed.
  QString DisplayName() const;

 private:
  TFoldingRegionCollection* FCollection;
  int FStartLine = 0;
  int FLength = 1;
  std::unique_ptr<QStringList> FCollapsedLines;
};

class TFoldingRegionCollection {
 public:
  TFoldingRegionCollection() = default;
  TFoldingRegionCollection(const TFoldingRegionCollection&) = delete;
  TFoldingRegionCollection& operator=(const TFoldingRegionCollection&) = delete;

  TFoldingRegion* Add();
  TFoldingRegion* Items(int index) const;
  int Count() const { return int(FItems.size()); }
  int IndexOf(const TFoldingRegion* region) const;
  void Delete(int index);
  void Remove(TFoldingRegion* region) { Delete(IndexOf(region)); }
  void Clear() { FItems.clear(); }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  int UpdateCount() const { return FUpdateCount; }

  // Frees every region that is not collapsed.
  void DeleteExpanded();
  // The first region that is collapsed and starts on the line, or expanded and covers it.
  TFoldingRegion* FindByLine(int line) const;
  int IndexOfLine(int line) const;
  // From the last region backwards, the first whose lines share one with first..last.
  TFoldingRegion* FindOverlapping(int first, int last) const;
  // The region closest to the line (the earliest on a tie); none for an empty collection.
  TFoldingRegion* FindNearest(int line) const;

 private:
  std::vector<std::unique_ptr<TFoldingRegion>> FItems;
  int FUpdateCount = 0;
};

// --- statement lists ---

class IStatementInfo {
 public:
  virtual ~IStatementInfo() = default;
  virtual int GetStartLine() = 0;
  virtual int GetEndLine() = 0;
  virtual void SetStartLine(int value) = 0;
  virtual void SetEndLine(int value) = 0;
};

class IStatementSink {
 public:
  virtual ~IStatementSink() = default;
  virtual void AddStatement(int startLine, int endLine) = 0;
};

class IStatementList {
 public:
  virtual ~IStatementList() = default;
  virtual IStatementInfo* GetItem(TStatementIndex index) = 0;
  virtual TStatementIndex GetCount() = 0;
  // A new empty statement appended to the list.
  virtual IStatementInfo* Add() = 0;
  virtual void Clear() = 0;
  virtual void Remove(IStatementInfo* info) = 0;
};

class TStatementInfo : public IStatementInfo {
 public:
  int GetStartLine() override { return FStartLine; }
  int GetEndLine() override { return FEndLine; }
  void SetStartLine(int value) override { FStartLine = value; }
  void SetEndLine(int value) override { FEndLine = value; }

 private:
  int FStartLine = 0;
  int FEndLine = 0;
};

class TStatementList : public IStatementList, public IStatementSink {
 public:
  IStatementInfo* GetItem(TStatementIndex index) override;
  TStatementIndex GetCount() override { return ToStatementIndex(int(FItems.size())); }
  IStatementInfo* Add() override;
  void Clear() override {
    FItems.clear();
    FSpans.clear();
    FSpansValid = true;
  }
  void Remove(IStatementInfo* info) override;
  // Nothing when a listed statement shares a line with start..end.
  void AddStatement(int startLine, int endLine) override;

 private:
  std::vector<std::unique_ptr<TStatementInfo>> FItems;
  // The lines of the statements added by AddStatement (start to end), which never overlap: an
  // overlap is found in logarithmic time. A statement added by Add may have any lines, so after
  // one the list is searched whole.
  std::map<int, int> FSpans;
  bool FSpansValid = true;
};

// Whether the line ranges a..b and c..d share a line.
inline bool LinesOverlap(int a, int b, int c, int d) {
  return a <= d && c <= b;
}
