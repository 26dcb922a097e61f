/*
 * Finds and replaces text line by line and runs slow work on a thread with a way to cancel it.
 * FindAll is the core: it cuts the range into lines, has MatchInLine find each candidate and keeps
 * those that fit the range; FindFirst and FindLast are built on it. Replacement matches once more
 * at a found place to get the groups. The searches change no member and share only the cancel flag
 * with the thread that may set it, which is how RunCancellable can stop them.
 */
#include "uTextSearch.h"

#include "uSearchInfo.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <exception>

namespace {

// Milliseconds; RunCancellable reads it at the start of each wait.
int CancellableDelay = 400;

// The underscore and digits count as word characters, so "foo_1" is one word.
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

// The end of the line that starts at the position: its line feed, or the text's end; a carriage
// return before the line feed belongs to the line break.
qsizetype LineEnd(const QString& text, qsizetype lineStart) {
  // For "ab\r\ncd" from 0 the feed is at 3 and the return at 2, so the line ends at 2. The
  // comparison with lineStart keeps the look back from leaving the line.
  qsizetype end = text.indexOf(u'\n', lineStart);
  if (end < 0) end = text.size();
  if (end > lineStart && text.at(end - 1) == u'\r') --end;
  return end;
}

// A position on a line feed belongs to the line it ends: in "ab\ncd" position 2 gives 0 and
// position 3 gives 3. Zero is answered at once because lastIndexOf takes -1 as the last character
// of the text.
qsizetype LineStart(const QString& text, qsizetype position) {
  if (position <= 0) return 0;
  const qsizetype feed = text.lastIndexOf(u'\n', position - 1);
  return feed + 1;
}

// The position one character on (a surrogate pair counts as one).
qsizetype NextPosition(const QString& text, qsizetype position) {
  // At the text's end the answer is one past it, which ends the callers' loops that run while the
  // position is within the line.
  if (position + 1 < text.size() && text.at(position).isHighSurrogate() &&
      text.at(position + 1).isLowSurrogate())
    return position + 2;
  return position + 1;
}

}  // namespace

TTextSearch::TTextSearch(const QString& pattern, quint8 options) : FPattern(pattern), FOptions(options) {
  if (FOptions & soRegularExpressions) {
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (!(FOptions & soCaseSensitive)) patternOptions |= QRegularExpression::CaseInsensitiveOption;
    FExpression.setPattern(pattern);
    FExpression.setPatternOptions(patternOptions);
    // Compiles the expression now rather than in the middle of a search.
    FExpression.optimize();
  }
}

bool TTextSearch::IsValid() const {
  if (FPattern.isEmpty()) return false;
  return !(FOptions & soRegularExpressions) || FExpression.isValid();
}

QString TTextSearch::ErrorString() const {
  if (FPattern.isEmpty()) return QStringLiteral("The search text is empty.");
  if ((FOptions & soRegularExpressions) && !FExpression.isValid())
    return QStringLiteral("The regular expression \"%1\" is invalid: %2 (at offset %3).")
        .arg(FPattern, FExpression.errorString())
        .arg(FExpression.patternErrorOffset());
  return QString();
}

// Looks only at the characters next to the match, and the line's edges count as word ends. "cat"
// passes in "a cat." but not in "cat_1".
bool TTextSearch::IsWholeWord(const QString& text, qsizetype lineStart, qsizetype lineEnd,
                              const TTextMatch& match) const {
  if (!(FOptions & soWholeWordsOnly)) return true;
  const qsizetype end = match.Start + match.Length;
  if (match.Start > lineStart && IsWordChar(text.at(match.Start - 1))) return false;
  return end >= lineEnd || !IsWordChar(text.at(end));
}

std::optional<TTextMatch> TTextSearch::MatchInLine(const QString& text, qsizetype lineStart,
                                                   qsizetype lineEnd, qsizetype from) const {
  // Matching a view of the whole line with an offset keeps "^" at the line's true start and lets a
  // lookbehind see the characters before the offset.
  const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);
  // Equality is allowed so that an empty match at the line's end is found.
  while (from <= lineEnd) {
    TTextMatch found;
    if (FOptions & soRegularExpressions) {
      const QRegularExpressionMatch match = FExpression.match(line, from - lineStart);
      if (!match.hasMatch()) return std::nullopt;
      found = {lineStart + match.capturedStart(), match.capturedLength()};
    } else {
      const qsizetype at = line.indexOf(FPattern, from - lineStart,
                                        FOptions & soCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
      if (at < 0) return std::nullopt;
      found = {lineStart + at, FPattern.size()};
    }
    if (IsWholeWord(text, lineStart, lineEnd, found)) return found;
    // Goes on from just after the rejected match's start, not its end. For the whole words "a a"
    // in "ba a a" the match at 1 is rejected, and the good one at 3 overlaps it.
    from = NextPosition(text, found.Start);
  }
  return std::nullopt;
}

std::vector<TTextMatch> TTextSearch::FindAll(const QString& text, qsizetype from, qsizetype to,
                                             const std::atomic_bool& cancelled, qsizetype limit) const {
  std::vector<TTextMatch> matches;
  if (!IsValid()) return matches;
  from = std::clamp<qsizetype>(from, 0, text.size());
  to = std::clamp<qsizetype>(to, from, text.size());
  // Starts at the beginning of the line even when from lies inside it, so "^" does not match in
  // mid-line.
  qsizetype lineStart = LineStart(text, from);
  while (lineStart <= to && qsizetype(matches.size()) < limit) {
    // Drops what was found so far: a cancelled search looks like one without matches, and only the
    // flag tells them apart.
    if (cancelled) return {};
    const qsizetype lineEnd = LineEnd(text, lineStart);
    qsizetype position = std::max(lineStart, from);
    while (position <= lineEnd && qsizetype(matches.size()) < limit) {
      if (cancelled) return {};
      const std::optional<TTextMatch> match = MatchInLine(text, lineStart, lineEnd, position);
      if (!match || match->Start > to) break;
      if (match->Start + match->Length <= to) {
        matches.push_back(*match);
        // A match of no characters moves the search on one character, or it would be found for ever.
        position = match->Length > 0 ? match->Start + match->Length : NextPosition(text, match->Start);
      } else {
        // Runs past the end of the range: a later, shorter match may still fit.
        position = NextPosition(text, match->Start);
      }
    }
    // Searched from the line's end, as a carriage return may stand before the feed. Without a feed
    // this was the last line.
    const qsizetype feed = text.indexOf(u'\n', lineEnd);
    if (feed < 0) break;
    lineStart = feed + 1;
  }
  return matches;
}

std::optional<TTextMatch> TTextSearch::FindFirst(const QString& text, qsizetype from, qsizetype to,
                                                 const std::atomic_bool& cancelled) const {
  const std::vector<TTextMatch> matches = FindAll(text, from, to, cancelled, 1);
  if (matches.empty()) return std::nullopt;
  return matches.front();
}

// Goes back line by line and takes the last match of the first line that has one. Inside a line
// the search still runs forwards, so "aa" in "aaa" is found at 0, as FindAll reports it, and not
// at 1.
std::optional<TTextMatch> TTextSearch::FindLast(const QString& text, qsizetype from, qsizetype to,
                                                const std::atomic_bool& cancelled) const {
  if (!IsValid()) return std::nullopt;
  from = std::clamp<qsizetype>(from, 0, text.size());
  to = std::clamp<qsizetype>(to, from, text.size());
  qsizetype lineStart = LineStart(text, to);
  for (;;) {
    if (cancelled) return std::nullopt;
    const qsizetype segmentStart = std::max(lineStart, from);
    const std::vector<TTextMatch> matches =
        FindAll(text, segmentStart, std::min(to, LineEnd(text, lineStart)), cancelled);
    if (!matches.empty()) return matches.back();
    if (lineStart <= from || lineStart == 0) return std::nullopt;
    // The position before a line's start is the feed of the line above, which LineStart counts to
    // that line.
    lineStart = LineStart(text, lineStart - 1);
  }
}

QString TTextSearch::Replacement(const QString& text, const TTextMatch& match,
                                 const QString& replacement) const {
  if (!(FOptions & soRegularExpressions)) return replacement;
  const qsizetype lineStart = LineStart(text, match.Start);
  const QStringView line = QStringView(text).mid(lineStart, LineEnd(text, lineStart) - lineStart);
  // Needs the text as it was when the match was found, so it has to be called before the match is
  // replaced. Anchoring at the offset keeps the groups from coming from a later match.
  const QRegularExpressionMatch groups =
      FExpression.match(line, match.Start - lineStart, QRegularExpression::NormalMatch,
                        QRegularExpression::AnchorAtOffsetMatchOption);
  QString result;
  result.reserve(replacement.size());
  for (qsizetype i = 0; i < replacement.size(); ++i) {
    const QChar c = replacement.at(i);
    // A backslash at the very end has nothing to escape and is kept.
    if (c != u'\\' || i + 1 >= replacement.size()) {
      result += c;
      continue;
    }
    const QChar next = replacement.at(++i);
    // Takes one digit: "\12" is group 1 followed by "2". For "(a)(b)" the replacement "\2-\1"
    // gives "b-a"; a group that does not exist adds nothing.
    if (next.isDigit() && next.digitValue() >= 0) {
      result += groups.captured(next.digitValue());
    } else if (next == u'\\') {
      result += u'\\';
    } else {
      // Other pairs stay as typed, backslash included.
      result += c;
      result += next;
    }
  }
  return result;
}

int GetCancellableDelay() {
  return CancellableDelay;
}

void SetCancellableDelay(int milliseconds) {
  CancellableDelay = std::max(0, milliseconds);
}

bool RunCancellable(QWidget* owner, const QString& text,
                    const std::function<void(const std::atomic_bool& cancelled)>& work, bool cancellable) {
  std::atomic_bool cancelled{false};
  std::exception_ptr error;
  QEventLoop loop;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      work(cancelled);
    } catch (...) {
      // An exception may not leave the thread's function, so it is carried over and raised again
      // in the caller's thread.
      error = std::current_exception();
    }
  }));
  // Queued, so a thread that ends between the isFinished test and exec still ends the loop: the
  // quit waits in the event queue.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  thread->start();
  // For a moment the GUI paints but takes no input, so nothing edits the text being searched; then
  // the modal window keeps input away and offers Cancel.
  QTimer delay;
  delay.setSingleShot(true);
  QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
  delay.start(CancellableDelay);
  if (!thread->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  delay.stop();
  if (!thread->isFinished()) {
    QProgressDialog progress(text, QStringLiteral("Cancel"), 0, 0, owner ? owner->window() : nullptr);
    progress.setObjectName(QStringLiteral("fmCancellableWork"));
    progress.setWindowTitle(QApplication::applicationDisplayName());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    if (cancellable)
      QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        // Only sets the flag; the loop keeps running until the work has seen it and the thread has
        // finished.
        cancelled = true;
        progress.setLabelText(QStringLiteral("Cancelling..."));
      });
    else
      progress.setCancelButton(nullptr);
    progress.show();
    if (!thread->isFinished()) loop.exec();
  }
  // The work uses locals of this function by reference, and error may be read only once the thread
  // has ended.
  thread->wait();
  if (error) std::rethrow_exception(error);
  // The flag decides, even when the work got to its end after Cancel was pressed; an exception
  // goes before both.
  return !cancelled;
}
