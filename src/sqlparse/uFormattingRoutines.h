#pragma once
// The formatting core: turns the token list of a parsed SQL text into formatted lines.
//
// It knows no SQL. A configurator attaches formatting rules to single tokens of the parsed text,
// each rule made for one grammar symbol of the matched tree; the formatter then walks every token
// of the text in order (white space, comments and the end of the text included) and lets the
// token's rule write it. A token without a rule of its own goes through the default rule, which
// writes it unchanged.
//
// A rule points to a style, a style is an ordered list of operations, and an operation acts
// before the token (a new line at some indentation, a blank), writes the token (unchanged or in
// upper, lower or capitalised case) or acts after it. Indentation depth is never stored: it is
// counted from the Indent and IndentAfter rules of the symbol's ancestors (GetIndentLevel).
//
// The operations are shared objects owned by the global style manager; styles hold them by
// identity. Formatting runs one at a time: the text operations keep the last token's text in
// their visitors.

#include "uSymbol.h"
#include "uTokenizer.h"
#include "uUnicode.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class TFormattingRule;
class TFormattingRules;
class TFormattingStyle;
class TStyleManager;

// Produces the output text of one token: case-converted by CaseMode, except quoted texts, which
// keep theirs; any run of white space gives one blank.
class TTokenTextVisitor : public TTokenVisitor {
  VG_CLASS(TTokenTextVisitor, TTokenVisitor)
 public:
  // 0 unchanged, 1 upper, 2 lower, 3 capitalised (the first character alone raised).
  enum { cmUnchanged = 0, cmUpperCase = 1, cmLowerCase = 2, cmCapitalise = 3 };

  void VisitQuotedIdentifier(TQuotedIdentifierToken* token) override;
  void VisitToken(TToken* token) override;
  void VisitWhiteSpace(TWhiteSpace* token) override;

  QString Text;
  int CaseMode = cmUnchanged;
};

// The output lines and the wrapping width. Every operation that reads or changes the last line
// first makes sure a line exists.
class TTextWriter : public TObject {
  VG_CLASS(TTextWriter, TObject)
 public:
  TTextWriter();
  ~TTextWriter() override;

  TWideStringList& Lines() { return FLines; }
  const TWideStringList& Lines() const { return FLines; }
  // 0: no wrapping.
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int value) { FLineWidth = value; }
  const QString& IndentText() const { return FIndentText; }

  void EnsureLine();
  QString GetLastLine();
  void SetLastLine(const QString& text);
  void Append(const QString& text);
  // Always adds a line, also after an empty one.
  void NewLine();
  // A new line holding the indentation unit level times (none for 0 or below).
  void NewLineIndented(int level);
  // The last line holds nothing but characters up to code 32.
  bool IsLastLineBlank();
  bool EndsWithBlank();
  // One blank, unless the line is blank or already ends with one.
  void WriteSpace();
  // White space is written only where it separates (not at a line start or after a blank); any
  // other token always.
  void WriteToken(TToken* token, TTokenTextVisitor& visitor, int level);
  // The token's text through the visitor; when wrapping, a text that would pass the width (and
  // is itself shorter than it) starts a new line two units deeper than the level. A string
  // literal that stands against its prefix in the source (E'...', N'...', B'...', X'...',
  // U&'...') is written against it whatever line breaks and blanks were written in between:
  // apart, the prefix would be a name of its own and the literal would change its meaning.
  void WriteTokenText(TToken* token, TTokenTextVisitor& visitor, int level);

 private:
  TWideStringList FLines;
  int FLineWidth = 0;
  QString FIndentText = QStringLiteral("  ");
  // The last token written was a string prefix with no white space of the source after it; then
  // the line it ends and that line's length after it.
  bool FPrefixPending = false;
  int FPrefixLine = 0;
  qsizetype FPrefixEnd = 0;
};

// --- Operations ---------------------------------------------------------------------------------

// What happens before, at and after a token. The entry points check their arguments and hand
// the work to the Do operations, which the subclasses override.
class TFormattingOperation : public TObject {
  VG_CLASS(TFormattingOperation, TObject)
 public:
  // Each asserts that a writer is given and does nothing without a rule.
  void Before(TTextWriter* writer, TFormattingRule* rule);
  void Write(TTextWriter* writer, TFormattingRule* rule);
  void After(TTextWriter* writer, TFormattingRule* rule);
  // True for the operations that write the token's text.
  virtual bool WritesText() const { return false; }

 protected:
  virtual void DoBefore(TTextWriter&, TFormattingRule&) {}
  virtual void DoWrite(TTextWriter&, TFormattingRule&) {}
  virtual void DoAfter(TTextWriter&, TFormattingRule&) {}
};

// The base of the four operations that write the token, each in its own case.
class TFormattingOperationText : public TFormattingOperation {
  VG_CLASS(TFormattingOperationText, TFormattingOperation)
 public:
  TFormattingOperationText();
  ~TFormattingOperationText() override;
  bool WritesText() const override { return true; }
  TTokenTextVisitor& Visitor() { return *FVisitor; }

 protected:
  // Sets the visitor's case mode: unchanged in the base.
  virtual void SetupVisitor();
  void DoWrite(TTextWriter& writer, TFormattingRule& rule) override;

 private:
  std::unique_ptr<TTokenTextVisitor> FVisitor;
};

#define VG_TEXT_OPERATION(Name)                  \
  class Name : public TFormattingOperationText { \
    VG_CLASS(Name, TFormattingOperationText)     \
   protected:                                    \
    void SetupVisitor() override;                \
  }

// The token as written.
class TFormattingOperationDefault : public TFormattingOperationText {
  VG_CLASS(TFormattingOperationDefault, TFormattingOperationText)
};
VG_TEXT_OPERATION(TFormattingOperationUpperCase);
VG_TEXT_OPERATION(TFormattingOperationLowerCase);
VG_TEXT_OPERATION(TFormattingOperationCapitalise);

#undef VG_TEXT_OPERATION

#define VG_LAYOUT_OPERATION(Name, Hooks)     \
  class Name : public TFormattingOperation { \
    VG_CLASS(Name, TFormattingOperation)     \
   protected:                                \
    Hooks                                    \
  }
#define VG_BEFORE void DoBefore(TTextWriter& writer, TFormattingRule& rule) override;
#define VG_AFTER void DoAfter(TTextWriter& writer, TFormattingRule& rule) override;

// A new line at the rule's level before the token.
VG_LAYOUT_OPERATION(TFormattingOperationBreakBefore, VG_BEFORE);
// A new line at the rule's level after the token.
VG_LAYOUT_OPERATION(TFormattingOperationBreakAfter, VG_AFTER);
// A new line at the rule's level before and after the token.
VG_LAYOUT_OPERATION(TFormattingOperationBreakUnIndentAfter, VG_BEFORE VG_AFTER);
// A new line at the rule's level before the token; unlike BreakBefore it deepens its own level.
VG_LAYOUT_OPERATION(TFormattingOperationIndent, VG_BEFORE);
// A new line one unit deeper after the token; the symbols below the rule's are one unit deeper.
VG_LAYOUT_OPERATION(TFormattingOperationIndentAfter, VG_AFTER);
// A new line one unit shallower than the rule's level before the token.
VG_LAYOUT_OPERATION(TFormattingOperationUnIndent, VG_BEFORE);
// A blank before (after) the token, unless one is there already.
VG_LAYOUT_OPERATION(TFormattingOperationWhiteSpaceBefore, VG_BEFORE);
VG_LAYOUT_OPERATION(TFormattingOperationWhiteSpaceAfter, VG_AFTER);

#undef VG_LAYOUT_OPERATION
#undef VG_BEFORE
#undef VG_AFTER

// --- Styles and rules ---------------------------------------------------------------------------

// An ordered list of operations (not owned, found by identity).
class TFormattingStyle : public TObject {
  VG_CLASS(TFormattingStyle, TObject)
 public:
  explicit TFormattingStyle(const QString& name = QString()) : FName(name) {}

  // Every operation's Before in list order.
  virtual void BeforeToken(TTextWriter* writer, TFormattingRule* rule);
  // Every operation's Write in list order; when none writes text, the Default operation does.
  virtual void WriteToken(TTextWriter* writer, TFormattingRule* rule);
  // Every operation's After in reverse list order.
  virtual void AfterToken(TTextWriter* writer, TFormattingRule* rule);
  void Apply(TTextWriter* writer, TFormattingRule* rule);

  // Appends the operation (again when already there); none is ignored.
  void Add(TFormattingOperation* operation);
  bool Contains(const TFormattingOperation* operation) const;
  int Count() const { return int(FOperations.size()); }
  TFormattingOperation* Items(int index) const;

  // "Default", "ComplexStyle" or empty: a label, never looked up.
  const QString& Name() const { return FName; }

 private:
  QString FName;
  std::vector<TFormattingOperation*> FOperations;
};

// Binds one token object to a style and the grammar symbol it was made for.
class TFormattingRule : public TObject {
  VG_CLASS(TFormattingRule, TObject)
 public:
  // The number of Indent and IndentAfter rules on the symbol and its owners (see the header).
  virtual int GetIndentLevel();
  void Apply(TTextWriter* writer);

  TFormattingStyle* Style = nullptr;
  // Compared by identity, never by text.
  TToken* Token = nullptr;
  // None for the default rule.
  TSymbol* Symbol = nullptr;
  TFormattingRules* Rules = nullptr;
};

using TFormattingRuleClass = TMetaClass<TFormattingRule>;
using TFormattingOperations = std::vector<TFormattingOperation*>;

// The rules of one formatting run and its default rule. At most one rule exists per token: a
// further request for a token merges into its rule. The styles the rules make belong to the run
// and are released with the rules.
class TFormattingRules : public TObject {
  VG_CLASS(TFormattingRules, TObject)
 public:
  TFormattingRules();
  ~TFormattingRules() override;

  // The token's rule; without one, the default rule aimed at the token when useDefault is set,
  // else none.
  TFormattingRule* FindRule(TToken* token, bool useDefault);
  // The first rule made for the symbol; the default rule is not searched.
  TFormattingRule* FindRuleBySymbol(const TSymbol* symbol) const;
  TFormattingRule* AddRule(TToken* token, TFormattingStyle* style, TSymbol* symbol);
  // The configurator's way of making rules: a new rule with a style of the operations (the
  // default style for none), or the token's rule with its style merged: the earlier layout
  // operations first, then the new ones not yet there, and the earlier text operations at the
  // end only when the new list writes no text.
  TFormattingRule* AddRuleWithOperations(TToken* token, const TFormattingOperations& operations,
                                         TSymbol* symbol);
  void ApplyFor(TToken* token, TTextWriter* writer);

  TFormattingRule* DefaultRule() const { return FDefaultRule.get(); }
  int Count() const { return int(FRules.size()); }
  TFormattingRule* Items(int index) const;
  // The class of the rules AddRule makes.
  const TFormattingRuleClass& RuleClass() const { return FRuleClass; }
  void SetRuleClass(const TFormattingRuleClass& value) { FRuleClass = value; }

 private:
  TFormattingStyle* Keep(TFormattingStyle* style);

  std::unique_ptr<TFormattingRule> FDefaultRule;
  std::vector<std::unique_ptr<TFormattingRule>> FRules;
  // Lookups by identity over the list above: a run makes hundreds of rules for thousands of
  // tokens.
  QHash<const TToken*, TFormattingRule*> FByToken;
  QHash<const TSymbol*, TFormattingRule*> FFirstBySymbol;
  TFormattingRuleClass FRuleClass = TFormattingRuleClass::Of<TFormattingRule>();
  std::vector<TFormattingStyle*> FStyles;
};

// The global owner of the twelve shared operations and of every style.
class TStyleManager : public TObject {
  VG_CLASS(TStyleManager, TObject)
 public:
  ~TStyleManager() override;

  TFormattingStyle* CreateNamedStyle(const QString& name, const TFormattingOperations& operations);
  TFormattingStyle* CreateEmptyStyle(const QString& name) { return CreateNamedStyle(name, {}); }
  // The default style for no operations; otherwise a new unnamed style of them, in order.
  TFormattingStyle* CreateStyle(const TFormattingOperations& operations);
  // Frees a style this manager made (never the default style).
  void ReleaseStyle(TFormattingStyle* style);

  TFormattingStyle* DefaultStyle() const { return FDefaultStyle.get(); }
  int StyleCount() const { return int(FStyles.size()); }

  TFormattingOperationDefault* Default() const { return FDefault; }
  TFormattingOperationUpperCase* UpperCase() const { return FUpperCase; }
  TFormattingOperationLowerCase* LowerCase() const { return FLowerCase; }
  TFormattingOperationCapitalise* Capitalise() const { return FCapitalise; }
  TFormattingOperationBreakBefore* BreakBefore() const { return FBreakBefore; }
  TFormattingOperationBreakAfter* BreakAfter() const { return FBreakAfter; }
  TFormattingOperationBreakUnIndentAfter* BreakUnIndentAfter() const { return FBreakUnIndentAfter; }
  TFormattingOperationIndent* Indent() const { return FIndent; }
  TFormattingOperationIndentAfter* IndentAfter() const { return FIndentAfter; }
  TFormattingOperationUnIndent* UnIndent() const { return FUnIndent; }
  TFormattingOperationWhiteSpaceBefore* WhiteSpaceBefore() const { return FWhiteSpaceBefore; }
  TFormattingOperationWhiteSpaceAfter* WhiteSpaceAfter() const { return FWhiteSpaceAfter; }

 protected:
  friend TStyleManager* StyleManager();
  TStyleManager() = default;
  // Construction runs CreateOperations, then CreateStyles (after the constructor, so that they
  // dispatch virtually); destruction frees the styles, then FreeOperations.
  void Initialize();
  virtual void CreateStyles();
  virtual void CreateOperations();
  virtual void FreeOperations();

 private:
  template <class T>
  T* MakeOperation(T*& field);

  std::vector<std::unique_ptr<TFormattingStyle>> FStyles;
  std::unique_ptr<TFormattingStyle> FDefaultStyle;
  std::vector<std::unique_ptr<TFormattingOperation>> FOperations;
  TFormattingOperationDefault* FDefault = nullptr;
  TFormattingOperationUpperCase* FUpperCase = nullptr;
  TFormattingOperationLowerCase* FLowerCase = nullptr;
  TFormattingOperationCapitalise* FCapitalise = nullptr;
  TFormattingOperationBreakBefore* FBreakBefore = nullptr;
  TFormattingOperationBreakAfter* FBreakAfter = nullptr;
  TFormattingOperationBreakUnIndentAfter* FBreakUnIndentAfter = nullptr;
  TFormattingOperationIndent* FIndent = nullptr;
  TFormattingOperationIndentAfter* FIndentAfter = nullptr;
  TFormattingOperationUnIndent* FUnIndent = nullptr;
  TFormattingOperationWhiteSpaceBefore* FWhiteSpaceBefore = nullptr;
  TFormattingOperationWhiteSpaceAfter* FWhiteSpaceAfter = nullptr;
};

// The style manager of the program, made on first use and freed at its end.
TStyleManager* StyleManager();

// One formatting run: owns the rules and the writer, borrows the tokenizer whose iterator walks
// the tokens.
class TFormatter : public TObject {
  VG_CLASS(TFormatter, TObject)
 public:
  explicit TFormatter(TTokenizer* tokenizer);
  ~TFormatter() override;

  // Writes every token under the root through its rule; the result is Writer().Lines().
  void Format(TCompositeToken* root);

  TFormattingRules& Rules() { return *FRules; }
  TTextWriter& Writer() { return *FWriter; }
  TTokenizer* Tokenizer() const { return FTokenizer; }

 private:
  std::unique_ptr<TFormattingRules> FRules;
  TTokenizer* FTokenizer;
  std::unique_ptr<TTextWriter> FWriter;
};
