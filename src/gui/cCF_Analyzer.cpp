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

// The line holding the 0-based character offset of the lines joined by CR LF; the line count when
// the offset lies beyond the text.
int LineOfOffset(const QStringList& lines, int offset) {
  int total = 0;
  for (int i = 0; i < lines.size(); ++i) {
    total += int(lines[i].size()) + 2;
    if (total > offset) return i;
  }
  return int(lines.size());
}

}  // namespace

void TDBAScriptParserWrapper::DoParse(IStatementSink* sink) {
  const QStringList& lines = *Source;
  FParser->Split(lines.join(QStringLiteral("\r\n")));
  const int lastLine = int(lines.size()) - 1;
  for (int i = 0; i < FParser->GetCount(); ++i) {
    TMetaStatement* statement = FParser->GetStatement(i);
    // The parser's positions are 1-based, the end one just after the statement's last character;
    // a statement without positions spans the whole text.
    const int start = statement->GetStartPos();
    const int end = statement->GetEndPos();
    const int startLine = start < 1 ? 0 : std::max(0, LineOfOffset(lines, start - 1));
    const int endLine =
        end < 1 ? lastLine : std::min(lastLine, LineOfOffset(lines, std::max(start - 1, end - 2)));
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

// The first line at or after the line that no region covers; the line count when none.
int FirstFreeLine(const TFoldingRegionCollection& regions, int line, int count) {
  while (line < count) {
    const TFoldingRegion* region = regions.FindByLine(line);
    if (!region) return line;
    line = region->IsCollapsed() ? region->StartLine() + 1 : region->EndLine() + 1;
  }
  return count;
}

}  // namespace

void TParserWrapperAnalyzer::DoUpdateFoldingRegions(const QStringList* lines,
                                                    TFoldingRegionCollection* regions) {
  regions->DeleteExpanded();
  const int count = lines ? int(lines->size()) : 0;
  if (count <= 1) return;
  for (TCustomParserWrapper* wrapper : FWrappers) {
    int a = FirstFreeLine(*regions, 0, count);
    if (a >= count) return;
    while (a < count) {
      int b = a;
      while (b + 1 < count && !regions->FindByLine(b + 1)) ++b;
      if (a < b) {
        const int offset = int(ToLineIndex(a));
        const QStringList block = lines->mid(a, b - a + 1);
        wrapper->Source = &block;
        std::unique_ptr<TStatementList> statements;
        try {
          statements = wrapper->Parse();
        } catch (...) {
          wrapper->Source = nullptr;
          throw;
        }
        wrapper->Source = nullptr;
        for (TStatementIndex i = 0; i < statements->GetCount(); ++i) {
          IStatementInfo* info = statements->GetItem(i);
          const int s = info->GetStartLine();
          const int e = info->GetEndLine();
          if (s >= e) continue;
          if (regions->FindOverlapping(s + offset, e + offset)) continue;
          TFoldingRegion* region = regions->Add();
          region->SetStartLine(s + offset);
          region->SetEndLine(e + offset);
        }
      }
      a = FirstFreeLine(*regions, b + 1, count);
    }
  }
}
