#pragma once
// The metadata text parser: reads the CREATE statement of a table, view, index or trigger, as the
// server modules write it and as SQLite, PostgreSQL, MariaDB/MySQL and Firebird keep it, into a
// parse tree of named rules, and the tree into a plain description of the object
// (MetaDefinitions.h). Named grammars read the other source texts whose parts are not in a
// catalog: MS SQL Server routine and trigger heads, Oracle package and type heads, MySQL routine
// heads, grant lines and user properties.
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
// The server modules read routine, trigger, grant and user source texts with the grammars they
// name ("CREATEPROC", "PACKAGE", "MY_GRANT", ...; see MetaGrammars.cpp):
//
//   TMetaParser parser;
//   parser.LoadGrammar("CREATEPROC_GRAMMAR");
//   parser.Parse(headerText, [&](const TMetaReduction* root) { ... HasRule(root, "<Recompile>") });
//
// Threads: a parser or analyser is used by one thread at a time; the trees are plain data.

#include "VGObjects.h"
#include "uException.h"
#include "uObject.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Text that does not match the grammar; the message names line, column and offset.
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

// --- Grammars ---------------------------------------------------------------------------------

// A grammar of the parser. Each is kept under a resource name: its name in capitals followed by
// "_GRAMMAR" ("CREATEFUNC_GRAMMAR"). Besides the grammars the server modules name, every dialect
// has one for the CREATE TABLE, VIEW, INDEX and TRIGGER statements it writes ("SQLITE_DDL",
// "POSTGRESQL_DDL", "MYSQL_DDL", "FIREBIRD_DDL").
struct TMetaGrammar {
  using TReadText = std::unique_ptr<TMetaReduction> (*)(const QString& text, bool trimReductions);
  const char* Name;       // "CREATEFUNC"
  const char* StartRule;  // "<Create function>"
  TReadText Read;         // raises EMetaTextError

  QString ResourceName() const;
};

// The grammar kept under that resource name (case does not matter); none for any other name.
const TMetaGrammar* FindGrammarResource(const QString& resourceName);
// The grammar of the resource UpperCase(name) followed by "_GRAMMAR"; none when there is none.
const TMetaGrammar* OpenGrammarResource(const QString& name);
// The names of every grammar (without "_GRAMMAR").
QStringList MetaGrammarNames();
// The name of a dialect's CREATE grammar.
QString MetaDialectGrammarName(TMetaDialect dialect);

// --- Parser -----------------------------------------------------------------------------------

class TMetaParser : public TObject {
  VG_CLASS(TMetaParser, TObject)
 public:
  // No grammar loaded: LoadGrammar chooses one.
  TMetaParser() = default;
  // The dialect's CREATE grammar loaded.
  explicit TMetaParser(TMetaDialect dialect);

  // Loads the grammar of the resource; a name that is no grammar's leaves the parser as it was.
  // Returns Loaded.
  bool LoadGrammar(const QString& resourceName);
  bool Loaded() const { return FGrammar != nullptr; }
  const TMetaGrammar* Grammar() const { return FGrammar; }
  // On (the default): a rule whose only child is a nonterminal is replaced by that child.
  bool TrimReductions() const { return FTrimReductions; }
  void SetTrimReductions(bool value) { FTrimReductions = value; }

  // The tree of one statement of the grammar (a terminator and blanks after it allowed). Raises
  // EMetaTextError, also when no grammar is loaded.
  std::unique_ptr<TMetaReduction> ParseText(const QString& text) const;
  // Calls the handler with the root of an accepted text; nothing when no grammar is loaded or the
  // text is empty or malformed.
  bool Parse(const QString& text, const TMetaRuleHandler& handler) const;

 private:
  const TMetaGrammar* FGrammar = nullptr;
  bool FTrimReductions = true;
};

// The base of the readers that set properties of a target object from a source text: every
// reduction, children before their parent, goes to OnReduction. The grammar is the resource named
// by GetGrammarName (in capitals, followed by "_GRAMMAR"), loaded on first use. The target is not
// owned; it is forgotten when it is destroyed.
class TMetaTextAnalyser : public TObject {
  VG_CLASS(TMetaTextAnalyser, TObject)
 public:
  // A reader of the grammar its GetGrammarName names.
  explicit TMetaTextAnalyser(TVGObject* target = nullptr);
  // A reader of the dialect's CREATE grammar.
  TMetaTextAnalyser(TMetaDialect dialect, TVGObject* target);
  ~TMetaTextAnalyser() override;

  TVGObject* Target() const { return FTarget; }
  void SetTarget(TVGObject* target);
  // The grammar's name without "_GRAMMAR"; the dialect's grammar for an analyser made for one,
  // else empty (no grammar).
  virtual QString GetGrammarName() const { return FDialectGrammar; }
  // When forced or not yet loaded, loads the grammar GetGrammarName names. Returns Loaded.
  bool LoadGrammar(bool force = false);
  bool Loaded() const { return FParser.Loaded(); }
  // Reset, then the reductions of an accepted text; nothing after the first error, nothing
  // without a grammar.
  void Analyse(const QString& text);

 protected:
  virtual void Reset() {}
  virtual void OnReduction() = 0;

  const TMetaReduction* CurrentReduction() const { return FCurrent; }
  // The texts of the current reduction's terminals joined by one blank, trimmed. Every terminal
  // counts, a "0" as well: NUMBER(10,0) reads NUMBER ( 10 , 0 ).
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
  QString FDialectGrammar;
  TVGObject* FTarget = nullptr;
  const TMetaReduction* FCurrent = nullptr;
};
