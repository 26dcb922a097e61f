/*
 * Puts comment markers into a list of lines, or takes them out, in place. Comment and Uncomment
 * first check that Lines is set, leave an empty list or a negative start line alone, and then
 * branch on two things: whether the selection is empty and whether UseBlocks is on. Line comments
 * go through AddLineComment and RemoveLineComment, one line at a time. Block markers are inserted
 * at clamped columns and located again by FindForward and FindBackward, whose results feed
 * RemoveBlockMarkers. SetMarkers has to run before either operation, as it decides the mode.
 */
#include "cTextCommenter.h"

#include "uException.h"

#include <algorithm>

namespace {

// Control characters count as blank, and so does an empty text. AddLineComment tests this first,
// so FirstNonBlank cannot give it -1 as an insert position.
bool IsBlank(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= ' '; });
}

qsizetype FirstNonBlank(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text.at(i).unicode() > ' ') return i;
  return -1;
}

}  // namespace

void TTextCommenter::SetMarkers(const QString& blockStart, const QString& blockEnd,
                                const QString& lineStart) {
  BlockStart = blockStart;
  BlockEnd = blockEnd;
  LineStart = lineStart;
  // The mode is worked out here, so assigning BlockStart directly leaves UseBlocks as it was.
  UseBlocks = !BlockStart.isEmpty();
}

void TTextCommenter::CheckLines() const {
  VG_ASSERT(Lines != nullptr, "cTextCommenter: no lines");
}

bool TTextCommenter::IsLineCommented(const QString& text) const {
  // Without the test for an empty marker each line would count as commented, since any text starts
  // with an empty string.
  return !LineStart.isEmpty() && text.trimmed().startsWith(LineStart, Qt::CaseInsensitive);
}

QString TTextCommenter::AddLineComment(const QString& text) const {
  if (IsBlank(text) || IsLineCommented(text)) return text;
  QString result = text;
  result.insert(FirstNonBlank(text), LineStart);
  return result;
}

QString TTextCommenter::RemoveLineComment(const QString& text) const {
  if (!IsLineCommented(text)) return text;
  QString result = text;
  // The first occurrence is the leading marker, so a later one in the line stays: "  --a --b"
  // becomes "  a --b".
  result.remove(text.indexOf(LineStart, 0, Qt::CaseInsensitive), LineStart.size());
  return result;
}

QString TTextCommenter::WrapInBlock(const QString& text, int start, int end) const {
  VG_ASSERT(end >= start, "cTextCommenter: block ends before it starts");
  // Turns the 1-based inclusive columns into a half-open range, clamped to the text: in "select a,
  // b" columns 8 to 8 give from 7 and to 8, so only the "a" is wrapped.
  const qsizetype from = std::clamp<qsizetype>(start - 1, 0, text.size());
  const qsizetype to = std::clamp<qsizetype>(end, from, text.size());
  return text.left(from) + BlockStart + text.mid(from, to - from) + BlockEnd + text.mid(to);
}

TTextCommenter::TFound TTextCommenter::FindBackward(const QString& marker, int fromLine,
                                                    int columnLimit) const {
  for (int line = std::min(fromLine, LastLine()); line >= 0; --line) {
    // The column limit holds on the starting line alone; lines above it are searched whole.
    const QString text = line == fromLine ? Lines->at(line).left(std::max(0, columnLimit)) : Lines->at(line);
    const qsizetype at = text.lastIndexOf(marker);
    if (at >= 0) return {line, int(at)};
  }
  return {};
}

TTextCommenter::TFound TTextCommenter::FindForward(const QString& marker, int fromLine,
                                                   int fromColumn) const {
  for (int line = std::max(0, fromLine); line <= LastLine(); ++line) {
    const qsizetype from = line == fromLine ? std::max(0, fromColumn - 1) : 0;
    const qsizetype at = Lines->at(line).indexOf(marker, from);
    if (at >= 0) return {line, int(at)};
  }
  return {};
}

void TTextCommenter::RemoveBlockMarkers(const TFound& start, const TFound& end) {
  (*Lines)[start.Line].remove(start.Position, BlockStart.size());
  const int endPosition = end.Line == start.Line ? end.Position - int(BlockStart.size()) : end.Position;
  (*Lines)[end.Line].remove(std::max(0, endPosition), BlockEnd.size());
}

void TTextCommenter::Comment(int startLine, int startColumn, int endColumn, int endLine) {
  CheckLines();
  if (Lines->isEmpty() || startLine < 0) return;
  const int count = int(Lines->size());
  // An empty selection gets a line comment in block mode too; a caret below the text is taken to
  // the last line.
  if (startLine == endLine && endColumn < startColumn) {
    const int line = std::min(startLine, count - 1);
    (*Lines)[line] = AddLineComment(Lines->at(line));
    return;
  }
  if (!UseBlocks) {
    // Line mode comments every selected line, also when the selection sits on one line: wrapping
    // it in block markers the dialect does not have would change nothing.
    for (int line = std::min(startLine, count - 1); line <= std::min(endLine, count - 1); ++line)
      (*Lines)[line] = AddLineComment(Lines->at(line));
    return;
  }
  if (startLine == endLine) {
    if (startLine >= count) return;
    (*Lines)[startLine] = WrapInBlock(Lines->at(startLine), startColumn, endColumn);
    return;
  }
  if (startLine >= count) return;
  QString& first = (*Lines)[startLine];
  // The two markers go into different lines here, so inserting the first does not shift the column
  // of the second.
  first.insert(std::clamp<qsizetype>(startColumn - 1, 0, first.size()), BlockStart);
  if (endLine >= count) {
    Lines->append(BlockEnd);
    return;
  }
  QString& last = (*Lines)[endLine];
  last.insert(std::clamp<qsizetype>(endColumn, 0, last.size()), BlockEnd);
}

void TTextCommenter::Uncomment(int startLine, int startColumn, int endColumn, int endLine) {
  CheckLines();
  if (Lines->isEmpty() || startLine < 0) return;
  const int count = int(Lines->size());
  const bool empty = startLine == endLine && endColumn < startColumn;
  if (empty) {
    const int caretLine = std::min(startLine, count - 1);
    if (UseBlocks) {
      // A line comment on the caret line takes precedence over a block around it.
      if (IsLineCommented(Lines->at(caretLine))) {
        (*Lines)[caretLine] = RemoveLineComment(Lines->at(caretLine));
        return;
      }
      const TFound start = FindBackward(BlockStart, caretLine, startColumn);
      const TFound end = FindForward(BlockEnd, caretLine, startColumn);
      if (start.IsFound() && end.IsFound()) RemoveBlockMarkers(start, end);
      return;
    }
    if (!IsLineCommented(Lines->at(caretLine))) return;
    // The whole run of commented lines around the caret, up to the text's edges.
    int first = caretLine, last = caretLine;
    while (first > 0 && IsLineCommented(Lines->at(first - 1))) --first;
    while (last < count - 1 && IsLineCommented(Lines->at(last + 1))) ++last;
    for (int line = first; line <= last; ++line) (*Lines)[line] = RemoveLineComment(Lines->at(line));
    return;
  }
  if (UseBlocks) {
    const TFound start = FindForward(BlockStart, startLine, startColumn);
    const TFound end = FindBackward(BlockEnd, std::min(endLine, count - 1), endColumn);
    if (!start.IsFound() || !end.IsFound()) return;
    const bool startFirst = start.Line < end.Line ||
                            (start.Line == end.Line && start.Position + BlockStart.size() <= end.Position);
    if (startFirst) RemoveBlockMarkers(start, end);
    return;
  }
  for (int line = startLine; line <= std::min(endLine, count - 1); ++line)
    (*Lines)[line] = RemoveLineComment(Lines->at(line));
}
