/*
 * Matches, splits and replaces text through QRegularExpression while keeping one current match
 * that the getters read. Execute searches a text from its start and ExecuteNext goes on from the
 * end of the stored match; both end in MatchFrom, which compiles first and so raises on a faulty
 * pattern. Replace and Split drive the same pair over the whole text and therefore overwrite the
 * current match. The free functions at the end build a fresh expression with the default options
 * for one call.
 */
#include "uRegularExpression.h"

namespace {

QRegularExpression::PatternOptions EngineOptions(TRegularExpressionOptions options) {
  // Unicode properties always: "\w", "\b" and case folding then cover Cyrillic and every other
  // script, which is what the Cyrillic ranges option asked of the old 8-bit engines.
  QRegularExpression::PatternOptions result = QRegularExpression::UseUnicodePropertiesOption;
  if (options.testFlag(roIgnoreCase)) result |= QRegularExpression::CaseInsensitiveOption;
  // Qt repeats greedily by default, so it is the missing roGreedy that sets a flag. The flag swaps
  // both forms: "a+" turns lazy and "a+?" greedy.
  if (!options.testFlag(roGreedy)) result |= QRegularExpression::InvertedGreedinessOption;
  if (options.testFlag(roDotMatchesAll)) result |= QRegularExpression::DotMatchesEverythingOption;
  if (options.testFlag(roMultiLine)) result |= QRegularExpression::MultilineOption;
  return result;
}

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, for which subtracting
// '0' gives no usable number.
bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Reads a group reference after "$": digits, "&" (the whole match), either of them in braces.
// Returns -1 and leaves pos alone when there is none.
int ParseGroupReference(const QString& text, qsizetype& pos) {
  // Works on a copy, so a failed attempt leaves the caller's position just after the "$".
  qsizetype p = pos;
  const bool braced = p < text.size() && text[p] == u'{';
  if (braced) ++p;
  const qsizetype start = p;
  int number = 0;
  if (p < text.size() && text[p] == u'&') {
    ++p;
  } else {
    // All digits are consumed, but the number stops growing once it exceeds 14, so it cannot
    // overflow: "$123456" yields 123, which GroupTookPart later rejects.
    for (; p < text.size() && IsDigit(text[p]); ++p)
      if (number <= TRegularExpression::MaxSubExpression) number = number * 10 + (text[p].unicode() - u'0');
  }
  if (p == start) return -1;
  if (braced) {
    // An unclosed "${1" is no reference and stays in the output as plain text.
    if (p >= text.size() || text[p] != u'}') return -1;
    ++p;
  }
  pos = p;
  return number;
}

}  // namespace

void TRegularExpression::IncludeOption(TRegularExpressionOption option) {
  SetOptions(GetOptions() | option);
}

void TRegularExpression::ExcludeOption(TRegularExpressionOption option) {
  SetOptions(GetOptions() & ~TRegularExpressionOptions(option));
}

TEngineRegularExpression::TEngineRegularExpression(const QString& expression)
    : FEngine(expression), FOptions(roGreedy | roDotMatchesAll | roCyrillicRanges) {
  FEngine.setPatternOptions(EngineOptions(FOptions));
}

TEngineRegularExpression::~TEngineRegularExpression() = default;

// The current match stays as it is; the new options apply from the next search, including one made
// by ExecuteNext.
void TEngineRegularExpression::SetOptions(TRegularExpressionOptions options) {
  FOptions = options;
  FEngine.setPatternOptions(EngineOptions(options));
}

// The old match belongs to the old pattern, so it is dropped: ExecuteNext raises until Execute has
// run again.
void TEngineRegularExpression::SetExpression(const QString& expression) {
  FEngine.setPattern(expression);
  FMatch = QRegularExpressionMatch();
  FHasInput = false;
}

void TEngineRegularExpression::Compile() {
  if (!FEngine.isValid())
    throw ERegularExpressionError(QStringLiteral("Regular expression error: %1 at offset %2 in \"%3\"")
                                      .arg(FEngine.errorString())
                                      .arg(FEngine.patternErrorOffset())
                                      .arg(FEngine.pattern()));
}

bool TEngineRegularExpression::Execute(const QString& text) {
  // Set before the search, so after a failed one GetSubExpressionCount returns 0 instead of -1.
  FHasInput = true;
  return MatchFrom(text, 0);
}

bool TEngineRegularExpression::ExecuteNext() {
  if (!FHasInput || !FMatch.hasMatch())
    throw ERegularExpressionError(QStringLiteral("ExecuteNext without a preceding successful Execute"));
  qsizetype offset = FMatch.capturedEnd(0);
  if (FMatch.capturedLength(0) == 0) {
    // Step over an empty match, never into the middle of a surrogate pair.
    offset += (offset + 1 < FInput.size() && FInput[offset].isHighSurrogate() &&
               FInput[offset + 1].isLowSurrogate())
                  ? 2
                  : 1;
  }
  return MatchFrom(FInput, offset);
}

bool TEngineRegularExpression::MatchFrom(const QString& text, qsizetype offset) {
  Compile();
  FInput = text;
  // After an empty match at the end of the text the offset is one past its size; an empty match
  // object then ends the iteration.
  FMatch = offset <= text.size() ? FEngine.match(FInput, offset) : QRegularExpressionMatch();
  return FMatch.hasMatch();
}

bool TEngineRegularExpression::GroupTookPart(int index) const {
  return FHasInput && index >= 0 && index <= MaxSubExpression && FMatch.hasMatch() &&
         FMatch.capturedStart(index) >= 0;
}

int TEngineRegularExpression::GetSubExpressionCount() {
  if (!FHasInput) return -1;
  // Groups above 14 are hidden, and the group at the limit may not have taken part, hence the walk
  // down to one that did.
  for (int i = qMin(FMatch.lastCapturedIndex(), int(MaxSubExpression)); i > 0; --i)
    if (GroupTookPart(i)) return i;
  return 0;
}

int TEngineRegularExpression::GetMatchPosition(int index) {
  // Qt counts from 0, so a match at the very start is reported as 1.
  return GroupTookPart(index) ? int(FMatch.capturedStart(index)) + 1 : -1;
}

int TEngineRegularExpression::GetMatchLength(int index) {
  return GroupTookPart(index) ? int(FMatch.capturedLength(index)) : -1;
}

QString TEngineRegularExpression::GetMatch(int index) {
  return GroupTookPart(index) ? FMatch.captured(index) : QString();
}

// For "(a)(b)" matched on "ab", "$2-$1" gives "b-a" and "\$1" gives "$1". A group that took no
// part adds nothing; a "$" without a reference and a backslash at the very end are copied.
QString TEngineRegularExpression::Substitute(const QString& replacement) const {
  QString result;
  result.reserve(replacement.size());
  for (qsizetype p = 0; p < replacement.size();) {
    const QChar c = replacement[p++];
    if (c == u'$') {
      const int group = ParseGroupReference(replacement, p);
      if (group >= 0) {
        if (GroupTookPart(group)) result += FMatch.capturedView(group);
        continue;
      }
    } else if (c == u'\\' && p < replacement.size()) {
      result += replacement[p++];
      continue;
    }
    result += c;
  }
  return result;
}

void TEngineRegularExpression::Replace(const QString& text, const QString& replacement, QString& out,
                                       bool useSubstitution) {
  // Built apart and assigned last, so out may be the same string as text or replacement, and it is
  // unchanged when the pattern raises.
  QString result;
  qsizetype previous = 0;
  if (Execute(text)) {
    // Replacing "a*" by "-" in "ab" gives "--b-": matches are "a", the empty one at 1 and the
    // empty one at the end.
    do {
      result += QStringView(FInput).mid(previous, FMatch.capturedStart(0) - previous);
      result += useSubstitution ? Substitute(replacement) : replacement;
      previous = FMatch.capturedEnd(0);
    } while (ExecuteNext());
  }
  result += QStringView(FInput).mid(previous);
  out = result;
}

// Appends without clearing the list. Splitting "a,,b" at "," adds "a", "" and "b"; a text without
// a match is added whole, even when empty.
void TEngineRegularExpression::Split(const QString& text, QStringList& strings) {
  qsizetype previous = 0;
  if (Execute(text)) {
    do {
      strings.append(FInput.mid(previous, FMatch.capturedStart(0) - previous));
      previous = FMatch.capturedEnd(0);
    } while (ExecuteNext());
  }
  strings.append(FInput.mid(previous));
}

std::unique_ptr<TRegularExpression> CreateRegularExpression(const QString& pattern) {
  return std::make_unique<TEngineRegularExpression>(pattern);
}

void RegexSplit(const QString& pattern, const QString& text, QStringList& list) {
  list.clear();
  CreateRegularExpression(pattern)->Split(text, list);
}

bool RegexMatches(const QString& pattern, const QString& text) {
  return CreateRegularExpression(pattern)->Execute(text);
}

void RegexReplace(const QString& pattern, const QString& text, const QString& replacement, QString& out,
                  bool useSubstitution) {
  CreateRegularExpression(pattern)->Replace(text, replacement, out, useSubstitution);
}
