#pragma once
// The metadata text parser: reads the CREATE statement of a table, view, index or trigger, as the
// server modules write it and as SQLite, PostgreSQL, MariaDB/MySQL and Firebird keep it, into a
// parse tree of named rules, and the tree into a plain description of the object
// (MetaDefinitions.h).
//
// The tree is what an LALR parser hands out: every completed rule is a reduction with its rule
// name in angle brackets ("<create_table>", "<field_name>", ...) and its tokens, each either a
// terminal (text as written, source offset) or a nested reduction. A rule with a single
// nonterminal child is folded into that child. Expressions (defaults, checks, WHEN conditions,
// view queries, trigger bodies) are not parsed: each is one rule whose terminals are the tokens of
// the expression, its text the source between its first and its last token.
//
// Two ways to parse:
// - TMetaParser::Parse and TMetaTextAnalyser::Analyse keep quiet about malformed text: the
//   handler is not called, the analyser stops at the error. Callers that read properties out of a
//   source text keep what they had.
// - TMetaParser::ParseText raises EMetaTextError naming the line, column and offset of the token
//   where the text stopped matching.
//
// The reader needs no recursion for nested parentheses (they are counted), so deep nesting in
// untrusted text cannot exhaust the stack.
//
//   TMetaParser parser(TMetaDialect::PostgreSQL);
//   std::unique_ptr<TMetaReduction> root = parser.ParseText("CREATE INDEX ix ON t (a DESC)");
//   QString name;
//   FindRuleText(root.get(), "<index_name>", name);   // "ix"
//
// Threads: a parser or analyser is used by one thread at a time; the trees are plain data.

#include "VGObjects.h"
#include "uException.h"
#include "uObject.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Text that is not a CREATE statement of the dialect; the message names line, column and offset.
class EMetaTextError : public Exception {
 public:
  EMetaTextError(const QString& message, int position) : Exception(message), FPosition(position) {}
  QString ClassName() const override { return QStringLiteral("EMetaTextError"); }
  Exception* Clone() const override { return new EMetaTextError(*this); }
  // The 0-based character offset of the token at fault (the text's length at its end).
  int Position() const { return FPosition; }

 private:
  int FPosition;
};

enum class TMetaDialect { SQLite, PostgreSQL, MySQL, Firebird };

class TMetaReduction;

// A terminal (Reduction empty) or a nonterminal.
struct TMetaToken {
  QString Text;      // as written, quotes included
  int Position = 0;  // 0-based offset of its first character
  std::unique_ptr<TMetaReduction> Reduction;

  bool IsTerminal() const { return !Reduction; }
  // The text one character after the token, in the engine's convention.
  int EndPosition() const { return Position + int(Text.size()); }
};

class TMetaReduction {
 public:
  explicit TMetaReduction(const QString& rule) : FRule(rule) {}
  // "<rule name>".
  const QString& Rule() const { return FRule; }
  std::vector<TMetaToken>& Tokens() { return FTokens; }
  const std::vector<TMetaToken>& Tokens() const { return FTokens; }
  // The source text from the first to the last terminal below (the empty text without any).
  QString SourceText(const QString& text) const;
  // The first and the last terminal below, depth first; none when there is none.
  const TMetaToken* FirstTerminal() const;
  const TMetaToken* LastTerminal() const;

 private:
  QString FRule;
  std::vector<TMetaToken> FTokens;
};

// --- Tree searches ----------------------------------------------------------------------------

// The first terminal child; when an earlier child is a nonterminal its answer is final.
const TMetaToken* FindFirstTerminal(const TMetaReduction* reduction);
// Depth first over the nonterminal children: the first whose rule is the name gives the text of
// its first terminal; empty when there is none.
void FindRuleText(const TMetaReduction* reduction, const QString& rule, QString& text);
bool HasRule(const TMetaReduction* reduction, const QString& rule);
// As FindRuleText: the 1-based position and the length of that terminal; 0 and 0 when absent.
void FindRulePosition(const TMetaReduction* reduction, const QString& rule, int& position, int& length);
// The first reduction of the rule below (depth first); none when absent.
const TMetaReduction* FindRule(const TMetaReduction* reduction, const QString& rule);
using TMetaRuleHandler = std::function<void(const TMetaReduction*)>;
// Every nonterminal child of the wanted rule, going into children of the container rule.
void ForEachRule(const TMetaReduction* reduction, const QString& containerRule,
                 const TMetaRuleHandler& handler, const QString& rule);

// An identifier as the server sees it: quotes ("", ``, []) taken off and doubled quotes undone;
// any other text unchanged.
QString UnquoteMetaName(const QString& text);

// --- Parser -----------------------------------------------------------------------------------

class TMetaParser : public TObject {
  VG_CLASS(TMetaParser, TObject)
 public:
  explicit TMetaParser(TMetaDialect dialect) : FDialect(dialect) {}
  TMetaDialect Dialect() const { return FDialect; }
  // On (the default): a rule whose only child is a nonterminal is replaced by that child.
  bool TrimReductions() const { return FTrimReductions; }
  void SetTrimReductions(bool value) { FTrimReductions = value; }

  // The tree of one CREATE TABLE, VIEW, INDEX or TRIGGER statement (a terminator and blanks after
  // it allowed). Raises EMetaTextError.
  std::unique_ptr<TMetaReduction> ParseText(const QString& text) const;
  // Calls the handler with the root of an accepted text; nothing for empty or malformed text.
  bool Parse(const QString& text, const TMetaRuleHandler& handler) const;

 private:
  TMetaDialect FDialect;
  bool FTrimReductions = true;
};

// The base of the readers that set properties of a target object from a source text: every
// reduction, children before their parent, goes to OnReduction. The target is not owned; it is
// forgotten when it is destroyed.
class TMetaTextAnalyser : public TObject {
  VG_CLASS(TMetaTextAnalyser, TObject)
 public:
  TMetaTextAnalyser(TMetaDialect dialect, TVGObject* target);
  ~TMetaTextAnalyser() override;

  TVGObject* Target() const { return FTarget; }
  // Reset, then the reductions of an accepted text; nothing after the first error.
  void Analyse(const QString& text);

 protected:
  virtual void Reset() {}
  virtual void OnReduction() = 0;

  const TMetaReduction* CurrentReduction() const { return FCurrent; }
  // The texts of the current reduction's terminals joined by one blank, trimmed.
  QString GetReductionText() const;
  QString GetRuleName() const;
  bool HasText() const { return !GetReductionText().isEmpty(); }
  bool IsRule(const QString& rule) const;
  bool TextIs(const QString& text) const;
  bool IsRuleWithText(const QString& rule) const { return IsRule(rule) && HasText(); }

 private:
  void Visit(const TMetaReduction* reduction);
  void TargetDestroyed(TObject* sender);

  TMetaParser FParser;
  TVGObject* FTarget;
  const TMetaReduction* FCurrent = nullptr;
};
