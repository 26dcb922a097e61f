#pragma once
// The default layout of a formatted statement. After a statement has been parsed with a grammar
// of the common SQL family, the configurator walks the matched tree and attaches formatting
// rules to the first or last tokens of the productions it knows: line breaks before clauses,
// indentation of column lists and nested brackets, and the case of keywords, identifiers and
// function names. The formatter then writes the tokens through these rules.
//
// The walk is depth first, each production before its children, so rules that land on one
// token from several productions merge outer first. Each configured production kind has a hook
// that fills Operations, so that a descendant can change one kind without touching its visit.

#include "SQLProductionVisitor.h"
#include "uFormattingRoutines.h"
#include "uSQLFormatterOptions.h"

#include <memory>

// Finds whether a symbol is a production of a class (or a subclass), without descending.
class TLookingForSymbolVisitor : public TSQLProductionVisitor {
  VG_CLASS(TLookingForSymbolVisitor, TSQLProductionVisitor)
 public:
  explicit TLookingForSymbolVisitor(const TClass* symbolClass) : SymbolClass(symbolClass) {}
  void VisitProduction(TProduction* production) override;

  const TClass* SymbolClass;
  bool Found = false;
};

// Counts whether the accepting symbol itself is a bracketed expression list; it never descends.
class TExpressionLevelCounterVisitor : public TSQLProductionVisitor {
  VG_CLASS(TExpressionLevelCounterVisitor, TSQLProductionVisitor)
 public:
  void VisitProduction(TProduction*) override {}
  void VisitExpression(TProduction*) override {}
  void VisitTuple(TProduction*) override {}
  void VisitExpressionTuple(TProduction*) override { ++Count; }

  int Count = 0;
};

class TCommonSQLGrammarVisitor : public TSQLProductionVisitor {
  VG_CLASS(TCommonSQLGrammarVisitor, TSQLProductionVisitor)
 public:
  TCommonSQLGrammarVisitor(TFormatter* formatter, TSQLFormatterOptions* options);
  ~TCommonSQLGrammarVisitor() override;

  void VisitConstant(TConstantTerminal* terminal) override;
  void VisitColumnItem(TProduction* p) override;
  void VisitColumns(TProduction* p) override;
  void VisitFromClause(TProduction* p) override;
  void VisitJoin(TProduction* p) override;
  void VisitOrderClause(TProduction* p) override;
  void VisitGroupClause(TProduction* p) override;
  void VisitOrderItem(TProduction* p) override;
  void VisitSubSelectStatement(TProduction* p) override;
  void VisitHavingClause(TProduction* p) override;
  void VisitInsertColumnReference(TProduction* p) override;
  void VisitInsertVariants(TProduction* p) override;
  void VisitInsertValuesExpression(TProduction* p) override;
  // Makes its rule and does not descend.
  void VisitInsertStatementTail(TProduction* p) override;
  void VisitWhereClause(TProduction* p) override;
  void VisitAndOperator(TProduction* p) override;
  // Makes its rule and does not descend.
  void VisitDeleteUsingClause(TProduction* p) override;
  void VisitUpdateSetClause(TProduction* p) override;
  void VisitColumnExpressionItem(TProduction* p) override;
  void VisitInsertColumnList(TProduction* p) override;
  void VisitInsertValuesList(TProduction* p) override;
  void VisitIdentifierItem(TProduction* p) override;
  void VisitFunctionIdentifierItem(TProduction* p) override;
  void VisitLimitClause(TProduction* p) override;
  void VisitJoinConditionUsing(TProduction* p) override;
  void VisitOrOperator(TProduction* p) override;
  void VisitComparisonOperator(TProduction* p) override;
  void VisitExpression(TProduction* p) override;
  void VisitExpressionTuple(TProduction* p) override;
  void VisitCaseWhenChain(TProduction* p) override;
  void VisitCaseElse(TProduction* p) override;
  void VisitCaseThen(TProduction* p) override;
  void VisitCaseEnd(TProduction* p) override;
  void VisitUnionOperator(TProduction* p) override;
  void VisitWithClause(TProduction* p) override;
  void VisitWithClauseItemStatement(TProduction* p) override;
  void VisitReturningClause(TProduction* p) override;

  // The operations of the row being configured (shared operations of the style manager).
  TFormattingOperations& Operations() { return FOperations; }
  TFormatter* Formatter() const { return FFormatter; }
  TSQLFormatterOptions* Options() const { return FOptions; }

  // A rule on the production's first (last) token with Operations, unless they hold nothing
  // but the Default operation.
  void ApplyOperations(TProduction* production);
  void ApplyOperationsToLastToken(TProduction* production);
  // A rule on the terminal's token with Operations, whatever they hold.
  void ApplyOperationsToTerminal(TTerminal* terminal);
  TFormattingOperation* GetCaseOperation(TCaseType caseType) const;
  // Whether the symbol, its first matched child, that child's first matched child and so on
  // include a production of the class.
  static bool IsOnLeftEdge(TSymbol* symbol, const TClass* symbolClass);
  // The symbol begins with a bracketed expression list or a CASE.
  static bool StartsWithTupleOrCase(TSymbol* symbol);
  // A bracketed expression list occurs anywhere below the production (not counting itself).
  static bool HasNestedExpressionTuple(TProduction* production);

 protected:
  // The hooks: each resets Operations and fills them for its kind of production (holding only
  // the Default operation, or nothing, when the row's condition fails).
  virtual void SetupAndOperator(TProduction* p);
  virtual void SetupCaseElse(TProduction* p);
  virtual void SetupCaseEnd(TProduction* p);
  virtual void SetupCaseThen(TProduction* p);
  virtual void SetupCaseWhenChain(TProduction* p);
  virtual void SetupColumnExpressionItem(TProduction* p);
  virtual void SetupColumnItem(TProduction* p);
  virtual void SetupColumns(TProduction* p);
  virtual void SetupComparsionOperator(TProduction* p);
  virtual void SetupConstantTerminal(TConstantTerminal* terminal);
  virtual void SetupDeleteUsingClause(TProduction* p);
  virtual void SetupFromClause(TProduction* p);
  virtual void SetupFunctionIdentifierItem(TProduction* p);
  virtual void SetupGroupClause(TProduction* p);
  virtual void SetupHavingClause(TProduction* p);
  virtual void SetupIdentifierItem(TProduction* p);
  virtual void SetupInsertColumnList(TProduction* p);
  virtual void SetupInsertColumnReference(TProduction* p);
  virtual void SetupInsertStatementTail(TProduction* p);
  virtual void SetupInsertValuesExpression(TProduction* p);
  virtual void SetupInsertValuesList(TProduction* p);
  virtual void SetupInsertVariants(TProduction* p);
  virtual void SetupJoinConditionUsing(TProduction* p);
  virtual void SetupJoin(TProduction* p);
  virtual void SetupLimitClause(TProduction* p);
  virtual void SetupOrderClause(TProduction* p);
  virtual void SetupOrderItem(TProduction* p);
  virtual void SetupOrOperator(TProduction* p);
  virtual void SetupSubSelectStatement(TProduction* p);
  virtual void SetupUpdateSetClause(TProduction* p);
  virtual void SetupWhereClause(TProduction* p);
  // Clears Operations; with the default, adds the Default operation.
  virtual void ResetOperations(bool withDefault);

 private:
  // ResetOperations with the default, then the operation when the condition holds.
  void Row(bool condition, TFormattingOperation* operation);
  // A rule of the Default operation and the one given on the first (last) token.
  void RuleOnFirst(TProduction* p, TFormattingOperation* operation);
  void RuleOnLast(TProduction* p, TFormattingOperation* operation);
  void ApplyToToken(TToken* token, TProduction* production);
  // The break of AND or OR before a bracketed condition.
  void SetupBooleanOperator(TProduction* p, TBooleanExpressionFormat format);
  bool InsertFormatInRows() const;

  TFormattingOperations FOperations;
  TFormatter* FFormatter;
  TSQLFormatterOptions* FOptions;
};

class TCommonSQLFormatterConfigurator : public TObject {
  VG_CLASS(TCommonSQLFormatterConfigurator, TObject)
 public:
  TCommonSQLFormatterConfigurator(TFormatter* formatter, TSQLFormatterOptions* options, TGrammar* grammar);
  ~TCommonSQLFormatterConfigurator() override;

  // Walks the matched tree of the grammar's last parse, making the rules in the formatter's
  // Rules. Once per run, after the parse and before the formatter writes.
  void Configure();

  TCommonSQLGrammarVisitor& Visitor() { return *FVisitor; }
  TFormatter* Formatter() const { return FFormatter; }
  TGrammar* Grammar() const { return FGrammar; }

 private:
  std::unique_ptr<TCommonSQLGrammarVisitor> FVisitor;
  TFormatter* FFormatter;
  TGrammar* FGrammar;
};
