#pragma once
// Regular expressions under the framework's own names, so the engine behind them can be
// exchanged. The engine here is QRegularExpression (PCRE2); positions are 1-based and groups
// 0 to 14 are visible, whatever the engine offers beyond that.

#include "uException.h"
#include "uObject.h"

#include <QFlags>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

enum TRegularExpressionOption {
  roIgnoreCase = 0x01,      // case-insensitive matching
  roGreedy = 0x02,          // repetitions take as much as they can; "*?" and the like stay lazy
  roDotMatchesAll = 0x04,   // "." also matches line breaks
  roCyrillicRanges = 0x08,  // kept for stored option sets; Unicode classes already cover Cyrillic
  roMultiLine = 0x10,       // "^" and "$" also match at line breaks
};
Q_DECLARE_FLAGS(TRegularExpressionOptions, TRegularExpressionOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRegularExpressionOptions)

// A pattern the engine cannot compile, or ExecuteNext without a current match.
VG_DECLARE_EXCEPTION(ERegularExpressionError, Exception);

class TRegularExpression : public TObject {
  VG_CLASS(TRegularExpression, TObject)
 public:
  // Highest visible group number.
  static constexpr int MaxSubExpression = 14;

  // The number of the highest group that took part in the current match (0 when none);
  // -1 before any input.
  virtual int GetSubExpressionCount() = 0;
  virtual TRegularExpressionOptions GetOptions() = 0;
  virtual void SetOptions(TRegularExpressionOptions options) = 0;
  virtual QString GetExpression() = 0;
  virtual void SetExpression(const QString& expression) = 0;
  // Length, 1-based position and text of a group of the current match (0 = the whole match);
  // -1 (empty text) for an index outside 0..14, a group that did not take part, or no input.
  virtual int GetMatchLength(int index) = 0;
  virtual int GetMatchPosition(int index) = 0;
  virtual QString GetMatch(int index) = 0;
  // Compiles the pattern now; raises ERegularExpressionError for a faulty pattern.
  virtual void Compile() = 0;
  // True when a match is found anywhere in the text; it becomes the current match.
  virtual bool Execute(const QString& text) = 0;
  // Adds the parts of the text between matches, and the part after the last match.
  virtual void Split(const QString& text, QStringList& strings) = 0;
  // Every match replaced. With useSubstitution "$N" (also "${N}", "$&" for 0) stands for group
  // N of the match and a backslash takes the next character literally.
  virtual void Replace(const QString& text, const QString& replacement, QString& out,
                       bool useSubstitution) = 0;
  // True when a further match follows the current one; after an empty match the search starts
  // one character further. Raises ERegularExpressionError without a current match.
  virtual bool ExecuteNext() = 0;

  void IncludeOption(TRegularExpressionOption option);
  void ExcludeOption(TRegularExpressionOption option);
};

// TRegularExpression over QRegularExpression.
class TEngineRegularExpression : public TRegularExpression {
  VG_CLASS(TEngineRegularExpression, TRegularExpression)
 public:
  explicit TEngineRegularExpression(const QString& expression = QString());
  ~TEngineRegularExpression() override;

  int GetSubExpressionCount() override;
  TRegularExpressionOptions GetOptions() override { return FOptions; }
  void SetOptions(TRegularExpressionOptions options) override;
  QString GetExpression() override { return FEngine.pattern(); }
  void SetExpression(const QString& expression) override;
  int GetMatchLength(int index) override;
  int GetMatchPosition(int index) override;
  QString GetMatch(int index) override;
  void Compile() override;
  bool Execute(const QString& text) override;
  void Split(const QString& text, QStringList& strings) override;
  void Replace(const QString& text, const QString& replacement, QString& out, bool useSubstitution) override;
  bool ExecuteNext() override;

 private:
  bool MatchFrom(const QString& text, qsizetype offset);
  bool GroupTookPart(int index) const;
  QString Substitute(const QString& replacement) const;

  QRegularExpression FEngine;
  TRegularExpressionOptions FOptions;
  QRegularExpressionMatch FMatch;
  QString FInput;
  bool FHasInput = false;
};

// A new expression with the pattern (which may also be set later); the caller owns it.
std::unique_ptr<TRegularExpression> CreateRegularExpression(const QString& pattern);

// Clears the list, then splits the text at the pattern's matches.
void RegexSplit(const QString& pattern, const QString& text, QStringList& list);
bool RegexMatches(const QString& pattern, const QString& text);
void RegexReplace(const QString& pattern, const QString& text, const QString& replacement, QString& out,
                  bool useSubstitution);
