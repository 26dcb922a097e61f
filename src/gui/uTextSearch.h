#pragma once
// Searching a text for the find and replace commands of the editors, and running such work off
// the GUI thread.
//
// TTextSearch matches one line at a time, as the editor shows the text: a pattern never spans a
// line break, "^" and "$" are the line's start and end, and a match of no characters (of "$" or
// "x*") is found once and the search then moves on one character, so every search ends. It polls
// a cancel flag between lines and between matches; one match attempt is bounded by the
// expression engine's own backtracking limit, so a cancelled search stops promptly however slow
// the pattern.
//
// RunCancellable runs such work on a thread of its own while the GUI keeps painting; after a
// moment a small modal window offers Cancel, so the user can stop a slow search without editing
// the text under it.
//
//   TTextSearch search(QStringLiteral("a+"), soRegularExpressions);
//   std::atomic_bool cancelled{false};
//   for (const TTextMatch& match : search.FindAll(text, 0, text.size(), cancelled)) ...

#include "uException.h"

#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class QWidget;

// A search text the search cannot use (an invalid regular expression).
VG_DECLARE_EXCEPTION(ETextSearch, Exception);

// Characters Start..Start+Length-1 of the searched text.
struct TTextMatch {
  qsizetype Start = 0;
  qsizetype Length = 0;
  bool operator==(const TTextMatch&) const = default;
};

class TTextSearch {
 public:
  // The options are TSearchOption bits (case, whole words, regular expressions).
  TTextSearch(const QString& pattern, quint8 options);

  // False for an empty pattern or an expression that does not compile (ErrorString says why).
  bool IsValid() const;
  QString ErrorString() const;

  // The matches lying wholly inside from..to-1, in order and not overlapping; the search stops at
  // the limit, and answers nothing when cancelled.
  std::vector<TTextMatch> FindAll(const QString& text, qsizetype from, qsizetype to,
                                  const std::atomic_bool& cancelled,
                                  qsizetype limit = std::numeric_limits<qsizetype>::max()) const;
  // The first match inside from..to-1.
  std::optional<TTextMatch> FindFirst(const QString& text, qsizetype from, qsizetype to,
                                      const std::atomic_bool& cancelled) const;
  // The last match inside from..to-1 (a search backwards from to).
  std::optional<TTextMatch> FindLast(const QString& text, qsizetype from, qsizetype to,
                                     const std::atomic_bool& cancelled) const;
  // The replacement text for a match: with regular expressions "\0".."\9" stand for the match and
  // its groups and "\\" for a backslash; otherwise the replacement as it is.
  QString Replacement(const QString& text, const TTextMatch& match, const QString& replacement) const;

 private:
  // The first match in the line part from..to-1 starting at or after from; none when there is none.
  std::optional<TTextMatch> MatchInLine(const QString& text, qsizetype lineStart, qsizetype lineEnd,
                                        qsizetype from) const;
  bool IsWholeWord(const QString& text, qsizetype lineStart, qsizetype lineEnd,
                   const TTextMatch& match) const;

  QString FPattern;
  quint8 FOptions;
  QRegularExpression FExpression;
};

// Runs the work on a thread of its own and waits for it with the GUI responsive; after a moment a
// modal window over the owner shows the text with a Cancel button that sets the flag the work
// polls (without the button when the work cannot stop early). False when cancelled; an exception
// of the work reaches the caller.
bool RunCancellable(QWidget* owner, const QString& text,
                    const std::function<void(const std::atomic_bool& cancelled)>& work,
                    bool cancellable = true);
// How long RunCancellable waits before it offers Cancel (milliseconds).
int GetCancellableDelay();
void SetCancellableDelay(int milliseconds);
