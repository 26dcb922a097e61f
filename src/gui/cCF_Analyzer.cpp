#include "cCF_Analyzer.h"

#include "DBACoreClassManager.h"
#include "DBAStatementParser.h"

#include <QRegularExpression>

#include <algorithm>

// --- TCustomParserWrapper ---

std::unique_ptr<TStatementList> TCustomParserWrapper::Parse() {
  if (!Source) throw E_PW_SourceIsNil(QStringLiteral("Source cannot be NIL."));
  auto list = std::make_unique<TStatementList>();
  DoParse(list.get());
  return list;
}

// --- TDBAScriptParserWrapper ---

TDBAScriptParserWrapper::TDBAScriptParserWrapper() {
  if (TDBACoreClassManager* manager = GetClassManager())
    FParser = manager->ClassMethods()->CreateStatementParser(nullptr);
  else
    FParser = std::make_unique<TDBAStatementParser>(nullptr);
}

TDBAScriptParserWrapper::~TDBAScriptParserWrapper() = default;

void TDBAScriptParserWrapper::SetConnection(TEngConnection* connection) {
  FParser->SetConnection(connection);
}

namespace {

// The lines holding 0-based character offsets of the lines joined by CR LF, found by walking on
// from the line of the offset before (offsets come in order; one before it starts over).
class TLineOfOffset {
 public:
  explicit TLineOfOffset(const QStringList& lines) : FLines(lines) {}
  // The line count when the offset lies beyond the text.
  int operator()(int offset) {
    if (offset < FLineStart) FLine = 0, FLineStart = 0;
    while (FLine < FLines.size()) {
      const int next = FLineStart + int(FLines[FLine].size()) + 2;
      if (next > offset) return FLine;
      FLineStart = next;
      ++FLine;
    }
    return int(FLines.size());
  }

 private:
  const QStringList& FLines;
  int FLine = 0;
  int FLineStart = 0;
};

}  // namespace

void TDBAScriptParserWrapper::DoParse(IStatementSink* sink) {
  const QStringList& lines = *Source;
  FParser->Split(lines.join(QStringLiteral("\r\n")));
  const int lastLine = int(lines.size()) - 1;
  TLineOfOffset lineOf(lines);
  for (int i = 0; i < FParser->GetCount(); ++i) {
    TMetaStatement* statement = FParser->GetStatement(i);
    // The parser's positions are 1-based, the end one just after the statement's last character;
    // a statement without positions spans the whole text.
    const int start = statement->GetStartPos();
    const int end = statement->GetEndPos();
    const int startLine = start < 1 ? 0 : std::max(0, lineOf(start - 1));
    const int endLine = end < 1 ? lastLine : std::min(lastLine, lineOf(std::max(start - 1, end - 2)));
    sink->AddStatement(startLine, endLine);
  }
}

// --- THardRegionParserWrapper ---

std::optional<QString> THardRegionParserWrapper::CommentText(const QString& line) const {
  if (FCommentStart.isEmpty()) return std::nullopt;
  const qsizetype start = line.indexOf(FCommentStart);
  if (start < 0) return std::nullopt;
  const qsizetype textStart = start + FCommentStart.size();
  if (FCommentEnd.isEmpty()) return line.mid(textStart);
  const qsizetype end = line.indexOf(FCommentEnd, textStart);
  if (end < 0) return std::nullopt;
  return line.mid(textStart, end - textStart);
}

namespace {

// The first word of the text, split at blanks with double-quoted parts kept together.
QString FirstWord(const QString& text) {
  QString word;
  bool quoted = false;
  for (QChar c : text) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == QLatin1Char(' ') && !quoted) {
      if (!word.isEmpty()) break;
      continue;
    }
    word += c;
  }
  return word;
}

bool IsMarker(const std::optional<QString>& comment, const QString& keyword) {
  if (!comment) return false;
  const QString trimmed = comment->trimmed();
  return !trimmed.isEmpty() && FirstWord(trimmed).toUpper() == keyword.toUpper();
}

}  // namespace

void THardRegionParserWrapper::DoParse(IStatementSink* sink) {
  int pending = -1;
  for (int i = 0; i < Source->size(); ++i) {
    const std::optional<QString> comment = CommentText(Source->at(i));
    if (IsMarker(comment, FRegionKeyword)) {
      pending = i;
    } else if (IsMarker(comment, FEndRegionKeyword) && pending >= 0) {
      sink->AddStatement(pending, i);
      pending = -1;
    }
  }
}

// --- analyzers ---

void TAbstractCFAnalyzer::UpdateFoldingRegions(const QStringList* lines, TFoldingRegionCollection* regions) {
  if (!regions)
    throw E_CFA_InvalidRegions(
        QStringLiteral("%1.%2: Regions parameter cannot be NIL.")
            .arg(QStringLiteral("TAbstractCFAnalyzer"), QStringLiteral("UpdateFoldingRegions")));
  regions->BeginUpdate();
  struct EndUpdate {
    TFoldingRegionCollection* regions;
    ~EndUpdate() { regions->EndUpdate(); }
  } guard{regions};
  if (!lines || lines->isEmpty()) regions->Clear();
  DoUpdateFoldingRegions(lines, regions);
}

TParserWrapperAnalyzer::~TParserWrapperAnalyzer() {
  if (FOwnsParserWrappers)
    for (TCustomParserWrapper* wrapper : FWrappers) delete wrapper;
}

void TParserWrapperAnalyzer::AddParserWrapper(TCustomParserWrapper* wrapper) {
  VG_ASSERT(wrapper != nullptr, "cCF_Analyzer: no parser wrapper");
  FWrappers.push_back(wrapper);
}

namespace {

// The largest end line of the ranges starting at or before a line, as a Fenwick tree over the
// lines: whether a line is covered, or a range overlaps one, in logarithmic time, so finding the
// regions of a long script is not quadratic in its statements.
class TRangeIndex {
 public:
  explicit TRangeIndex(int lines) : FTree(size_t(std::max(lines, 0)) + 1, -1) {}
  void Add(int start, int end) {
    for (size_t i = size_t(std::max(start, 0)) + 1; i < FTree.size(); i += i & (~i + 1))
      FTree[i] = std::max(FTree[i], end);
  }
  // Whether a range added shares a line with first..last.
  bool Overlaps(int first, int last) const { return last >= 0 && MaxEndUpTo(last) >= first; }

 private:
  int MaxEndUpTo(int line) const {
    int result = -1;
    for (size_t i = std::min(size_t(line) + 1, FTree.size() - 1); i > 0; i -= i & (~i + 1))
      result = std::max(result, FTree[i]);
    return result;
  }
  std::vector<int> FTree;
};

// The regions of the collection as the finders see them: the lines each covers (FindByLine: a
// collapsed region only its first line) and the lines each spans (FindOverlapping).
struct TRegionIndex {
  explicit TRegionIndex(int lines) : Covered(lines), Spanned(lines) {}
  void Add(const TFoldingRegion& region) {
    Covered.Add(region.StartLine(), region.IsCollapsed() ? region.StartLine() : region.EndLine());
    Spanned.Add(region.StartLine(), region.EndLine());
  }
  bool Covers(int line) const { return Covered.Overlaps(line, line); }
  // The first line at or after the line that no region covers; the count when none.
  int FirstFreeLine(int line, int count) const {
    while (line < count && Covers(line)) ++line;
    return line;
  }
  TRangeIndex Covered;
  TRangeIndex Spanned;
};

}  // namespace

void TParserWrapperAnalyzer::DoUpdateFoldingRegions(const QStringList* lines,
                                                    TFoldingRegionCollection* regions) {
  regions->DeleteExpanded();
  const int count = lines ? int(lines->size()) : 0;
  if (count <= 1) return;
  TRegionIndex index(count);
  for (int i = 0; i < regions->Count(); ++i) index.Add(*regions->Items(i));
  for (TCustomParserWrapper* wrapper : FWrappers) {
    // The runs of lines no region covers yet; the regions a block gives stay inside it, so the
    // blocks are known before any is parsed.
    std::vector<std::pair<int, int>> blocks;
    for (int a = index.FirstFreeLine(0, count); a < count;) {
      int b = a;
      while (b + 1 < count && !index.Covers(b + 1)) ++b;
      if (a < b) blocks.emplace_back(a, b);
      a = index.FirstFreeLine(b + 1, count);
    }
    if (blocks.empty()) continue;
    std::vector<std::unique_ptr<TStatementList>> statements(blocks.size());
    const auto parse = [&] {
      for (size_t i = 0; i < blocks.size(); ++i) {
        const QStringList block = lines->mid(blocks[i].first, blocks[i].second - blocks[i].first + 1);
        wrapper->Source = &block;
        try {
          statements[i] = wrapper->Parse();
        } catch (...) {
          wrapper->Source = nullptr;
          throw;
        }
        wrapper->Source = nullptr;
      }
    };
    if (!FParseRunner)
      parse();
    else if (!FParseRunner(parse))
      return;
    for (size_t i = 0; i < blocks.size(); ++i) {
      const int offset = int(ToLineIndex(blocks[i].first));
      for (TStatementIndex j = 0; j < statements[i]->GetCount(); ++j) {
        IStatementInfo* info = statements[i]->GetItem(j);
        const int s = info->GetStartLine();
        const int e = info->GetEndLine();
        if (s >= e) continue;
        if (index.Spanned.Overlaps(s + offset, e + offset)) continue;
        TFoldingRegion* region = regions->Add();
        region->SetStartLine(s + offset);
        region->SetEndLine(e + offset);
        index.Add(*region);
      }
    }
  }
}
