/*
 * Holds the regions and statement ranges that folding works on and guards their line arithmetic. A
 * region stores a start line and a length and derives its end from them; having hidden text is
 * what makes it collapsed. The collection owns its regions in creation order and answers line
 * queries by linear search, so a region's index shifts when an earlier one is deleted. The
 * statement list drops a range that clashes with a listed one, and a map of spans serves that test
 * until Add hands out a statement whose lines the caller may set freely.
 */
#include "cCF_Base.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::uint32_t ToIndex(int value, const char* typeName) {
  // The upper bound needs no test: the largest int, 2147483647, fits into 32 unsigned bits.
  if (value < 0)
    throw EConvertError(
        QStringLiteral("Unable to convert integer value %1 to value of type %2. Valid range %3..%4.")
            .arg(value)
            .arg(QLatin1String(typeName))
            .arg(0)
            .arg(4294967295u));
  return static_cast<std::uint32_t>(value);
}

}  // namespace

TStatementIndex ToStatementIndex(int value) {
  return ToIndex(value, "TStatementIndex");
}

TLineIndex ToLineIndex(int value) {
  return ToIndex(value, "TLineIndex");
}

// --- TFoldingRegion ---

int TFoldingRegion::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TFoldingRegion::SetLength(int value) {
  // Comes before the test for 1, so a new region, whose length is already 1, takes a 1 without an
  // error.
  if (value == FLength) return;
  if (value == 1)
    throw E_FR_InvalidLength(
        QStringLiteral("Region %1: StartLine=%2. EndLine=%3. Attempt to set region length to 1 "
                       "is invalid. You should free this region instead setting Length to 1.")
            .arg(Index())
            .arg(FStartLine)
            .arg(EndLine()));
  FLength = value;
}

void TFoldingRegion::SetEndLine(int value) {
  if (value == EndLine()) return;
  if (value < FStartLine)
    throw E_FR_InvalidEndLine(
        QStringLiteral(
            "%1: Unable to set value of property EndLine to %2. It cannot be less than %3 (StartLine).")
            .arg(QStringLiteral("TFoldingRegion"))
            .arg(value)
            .arg(FStartLine));
  // With StartLine 4 a value of 9 gives length 6. A value equal to StartLine gives 1, which
  // SetLength refuses.
  SetLength(value - FStartLine + 1);
}

void TFoldingRegion::AddCollapsedLine(const QString& text) {
  if (!FCollapsedLines) FCollapsedLines = std::make_unique<QStringList>();
  FCollapsedLines->append(text);
}

QString TFoldingRegion::ExtractCollapsedLine(int index) {
  // The text is copied first, since deleting the last hidden line frees the whole list. A bad
  // index raises here, before anything is removed.
  const QString text = GetCollapsedLine(index);
  DeleteCollapsedLine(index);
  return text;
}

void TFoldingRegion::DeleteCollapsedLine(int index) {
  if (!FCollapsedLines) throw E_FR_InvalidLineIndex(QStringLiteral("Invalid line index %1.").arg(index));
  if (index < 0 || index >= FCollapsedLines->size()) RaiseListIndexError(index);
  FCollapsedLines->removeAt(index);
  // An empty list is dropped, so CollapsedLines() returns null again for an expanded region.
  if (FCollapsedLines->isEmpty()) FCollapsedLines.reset();
}

QString TFoldingRegion::GetCollapsedLine(int index) const {
  if (!FCollapsedLines || index < 0 || index >= FCollapsedLines->size()) RaiseListIndexError(index);
  return FCollapsedLines->at(index);
}

QString TFoldingRegion::GetCollapsedText() const {
  QString text;
  if (FCollapsedLines)
    for (const QString& line : *FCollapsedLines) text += line + QStringLiteral("\r\n");
  return text;
}

void TFoldingRegion::SetCollapsedLines(const QStringList* lines) {
  if (lines == FCollapsedLines.get()) return;
  if (lines && !lines->isEmpty())
    FCollapsedLines = std::make_unique<QStringList>(*lines);
  else
    FCollapsedLines.reset();
}

// Copies the lines and the hidden text but not the collection, so the target stays where it is. A
// source of length 1 raises in SetLength if the target is longer, with the start line already
// changed.
void TFoldingRegion::Assign(const TFoldingRegion& source) {
  SetStartLine(source.StartLine());
  SetLength(source.Length());
  SetCollapsedLines(source.CollapsedLines());
}

QString TFoldingRegion::DisplayName() const {
  QString name = QStringLiteral("Index=%1. StartLine=%2. EndLine=%3. IsCollapsed=%4.")
                     .arg(Index())
                     .arg(FStartLine)
                     .arg(EndLine())
                     .arg(IsCollapsed() ? QStringLiteral("True") : QStringLiteral("False"));
  if (IsCollapsed()) name += QStringLiteral(" Text=\"%1\".").arg(GetCollapsedText());
  return name;
}

// --- TFoldingRegionCollection ---

TFoldingRegion* TFoldingRegionCollection::Add() {
  // The vector holds pointers, so a region handed out keeps its address while the collection
  // grows; it dies when it is deleted or the collection is cleared.
  FItems.push_back(std::make_unique<TFoldingRegion>(this));
  return FItems.back().get();
}

TFoldingRegion* TFoldingRegionCollection::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

int TFoldingRegionCollection::IndexOf(const TFoldingRegion* region) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == region) return i;
  // A null pointer ends here too, which lets IndexOfLine pass on a failed search. Remove hands the
  // -1 to Delete, which raises.
  return -1;
}

void TFoldingRegionCollection::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  FItems.erase(FItems.begin() + index);
}

void TFoldingRegionCollection::DeleteExpanded() {
  // Runs backwards so that an erase does not move the regions still to be visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (!FItems[size_t(i)]->IsCollapsed()) Delete(i);
}

TFoldingRegion* TFoldingRegionCollection::FindByLine(int line) const {
  for (const auto& region : FItems) {
    if (region->IsCollapsed() ? region->StartLine() == line
                              : region->StartLine() <= line && line <= region->EndLine())
      return region.get();
  }
  return nullptr;
}

int TFoldingRegionCollection::IndexOfLine(int line) const {
  return IndexOf(FindByLine(line));
}

TFoldingRegion* TFoldingRegionCollection::FindOverlapping(int first, int last) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TFoldingRegion* region = FItems[size_t(i)].get();
    if (LinesOverlap(region->StartLine(), region->EndLine(), first, last)) return region;
  }
  return nullptr;
}

TFoldingRegion* TFoldingRegionCollection::FindNearest(int line) const {
  TFoldingRegion* nearest = nullptr;
  int best = 0;
  for (const auto& region : FItems) {
    int distance = 0;
    if (region->IsCollapsed())
      distance = std::abs(region->StartLine() - line);
    else if (line < region->StartLine())
      distance = region->StartLine() - line;
    else if (line > region->EndLine())
      distance = line - region->EndLine();
    if (!nearest || distance < best) {
      nearest = region.get();
      best = distance;
    }
  }
  return nearest;
}

// --- TStatementList ---

IStatementInfo* TStatementList::GetItem(TStatementIndex index) {
  if (index >= FItems.size()) RaiseListIndexError(qsizetype(index));
  return FItems[index].get();
}

IStatementInfo* TStatementList::Add() {
  // The caller sets its lines: the spans no longer tell them all.
  FSpansValid = false;
  FItems.push_back(std::make_unique<TStatementInfo>());
  return FItems.back().get();
}

void TStatementList::Remove(IStatementInfo* info) {
  auto found =
      std::find_if(FItems.begin(), FItems.end(), [info](const auto& item) { return item.get() == info; });
  if (found == FItems.end()) return;
  // The span goes before its statement, whose start line is the key. Left behind, it would make
  // AddStatement refuse those lines later.
  if (FSpansValid) {
    const auto span = FSpans.find((*found)->GetStartLine());
    if (span != FSpans.end()) FSpans.erase(span);
  }
  FItems.erase(found);
}

void TStatementList::AddStatement(int startLine, int endLine) {
  if (FSpansValid) {
    // The spans never overlap, so the one starting last at or before endLine is the only
    // candidate.
    auto next = FSpans.upper_bound(endLine);
    if (next != FSpans.begin() && std::prev(next)->second >= startLine) return;
  } else {
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
      if (LinesOverlap((*it)->GetStartLine(), (*it)->GetEndLine(), startLine, endLine)) return;
  }
  auto item = std::make_unique<TStatementInfo>();
  item->SetStartLine(startLine);
  item->SetEndLine(endLine);
  FItems.push_back(std::move(item));
  if (FSpansValid) FSpans.emplace(startLine, endLine);
}
