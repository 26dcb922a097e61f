/*
 * Expands a template over the items of a list, column by column: each token is read once and
 * appended to all lines before the next one is read. Working by column lets a field know its
 * widest value before any line is padded. Process resets the shared FLines and FSeparator,
 * AppendField extends the lines, and JoinLines turns them into the result.
 */
#include "uSTParser.h"

#include "uException.h"

#include <algorithm>

namespace {

bool IsBlankOrControl(QChar c) {
  return c.unicode() <= 32;
}

void TrimRightInPlace(QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
  text.truncate(end);
}

bool IsBlank(const QString& text) {
  return std::all_of(text.begin(), text.end(), IsBlankOrControl);
}

}  // namespace

void TSTParser::ReadToken(const QString& text, qsizetype& position, TSTToken& token) {
  token.Text.clear();
  if (position >= text.size()) {
    token.Kind = stkEnd;
  } else if (text[position] == u'{') {
    const qsizetype close = text.indexOf(u'}', position + 1);
    // At least two characters must follow the opening brace, so a template can end in "{a}" but
    // not in "{}".
    VG_ASSERT(text.size() - position - 1 >= 2 && close >= 0, "uSTParser: closing brace missing in template");
    token.Kind = stkField;
    token.Text = text.mid(position + 1, close - position - 1);
    position = close + 1;
  } else if (QStringView(text).mid(position, 2) == u">>") {
    token.Kind = stkAlign;
    position += 2;
  } else {
    // Only an opening brace ends a literal. In "a>>{b}" the ">>" is therefore plain text; it is a
    // marker only where a token starts.
    qsizetype next = text.indexOf(u'{', position);
    if (next < 0) next = text.size();
    token.Kind = stkLiteral;
    token.Text = text.mid(position, next - position);
    position = next;
  }
}

void TSTParser::Process(IPropertyTextSourceList* list, const QString& separator, QString& result,
                        const TFilter& filter, const TTransform& transform, bool forDisplay,
                        int templateKind) {
  VG_ASSERT(list, "uSTParser: no list to expand");
  const int count = list->GetCount();
  FLines.clear();
  FLines.resize(count);
  FSeparator = separator;
  const QString text = list->GetNameTemplate(templateKind);

  std::vector<bool> included(count, true);
  if (filter) {
    for (int i = 0; i < count; ++i) {
      bool include = true;
      filter(i, include);
      included[i] = include;
    }
  }

  qsizetype position = 0;
  TSTToken token;
  for (ReadToken(text, position, token); token.Kind != stkEnd; ReadToken(text, position, token)) {
    if (token.Kind == stkLiteral) {
      // Literals go to every line, the lines of excluded items too.
      for (QString& line : FLines) line += token.Text;
    } else if (token.Kind == stkField) {
      // Looks one token ahead on a copy of the position. Unless that token is the align marker,
      // position stays put and the loop reads the token again.
      qsizetype afterNext = position;
      TSTToken next;
      ReadToken(text, afterNext, next);
      const bool aligned = next.Kind == stkAlign;
      if (aligned) position = afterNext;
      AppendField(list, token.Text, aligned, included, transform, forDisplay);
    }
    // An align marker that follows no field is ignored.
  }
  result = JoinLines();
}

void TSTParser::AppendField(IPropertyTextSourceList* list, const QString& name, bool aligned,
                            const std::vector<bool>& included, const TTransform& transform, bool forDisplay) {
  const int count = int(FLines.size());
  std::vector<QString> values(count);
  // Widths are taken after the transform and from included items only: "ab" beside "abcd" is
  // padded to four characters.
  qsizetype width = 0;
  for (int i = 0; i < count; ++i) {
    if (!included[i]) continue;
    IPropertyTextSource* item = list->GetItemInterface(i);
    QString value = item ? item->GetPropertyText(name, forDisplay) : QString();
    if (transform) transform(name, value);
    width = qMax(width, value.size());
    values[i] = std::move(value);
  }
  for (int i = 0; i < count; ++i)
    if (included[i]) FLines[i] += aligned ? values[i].leftJustified(width) : values[i];
}

QString TSTParser::JoinLines() {
  // The last line gets neither trimming nor a separator. The others keep their separator in
  // FLines, so Lines() shows it after a run.
  for (qsizetype i = 0; i + 1 < FLines.size(); ++i) {
    TrimRightInPlace(FLines[i]);
    FLines[i] += FSeparator;
  }
  QString result;
  for (const QString& line : FLines)
    if (line != FSeparator && !IsBlank(line)) result += line;
  // Needed when the last lines were dropped as blank: "a" and "" with separator ", " give "a, "
  // and then "a".
  if (!FSeparator.isEmpty() && result.endsWith(FSeparator)) result.chop(FSeparator.size());
  return result;
}
