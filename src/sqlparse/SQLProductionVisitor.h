#pragma once
// The visitor over a matched SQL tree: besides the generic operations of TSymbolVisitor it has
// one operation per production kind that a formatter treats specially. Each forwards to
// VisitProduction by default (accepting every matched child in order); a derived visitor
// overrides what it cares about and calls the inherited operation when it still wants the
// children visited.
//
// A production with an operation of its own calls it from Accept through AcceptSQLProduction:
//
//   void TColumnList::Accept(TSymbolVisitor& visitor) {
//     AcceptSQLProduction(this, visitor, &TSQLProductionVisitor::VisitColumnList);
//   }
//
// so that any other visitor visits nothing below it. The two join conditions (ON, USING) first
// perform the generic visit for any visitor (TProduction::Accept) and then their own operation.

#include "uSymbol.h"

class TSQLProductionVisitor : public TSymbolVisitor {
  VG_CLASS(TSQLProductionVisitor, TSymbolVisitor)
 public:
  virtual void VisitColumnList(TProduction* p) { VisitProduction(p); }
  virtual void VisitColumnItem(TProduction* p) { VisitProduction(p); }
  virtual void VisitColumns(TProduction* p) { VisitProduction(p); }
  virtual void VisitFromClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitFromTableReference(TProduction* p) { VisitProduction(p); }
  virtual void VisitJoin(TProduction* p) { VisitProduction(p); }
  virtual void VisitOrderClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitGroupClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitOrderItem(TProduction* p) { VisitProduction(p); }
  virtual void VisitSubSelectStatement(TProduction* p) { VisitProduction(p); }
  virtual void VisitHavingClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitColumnReferenceList(TProduction* p) { VisitProduction(p); }
  virtual void VisitColumnReference(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertColumnReferenceList(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertColumnReference(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertVariants(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertValuesExpressionList(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertValuesExpression(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertStatementTail(TProduction* p) { VisitProduction(p); }
  virtual void VisitWhereClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitAndOperator(TProduction* p) { VisitProduction(p); }
  virtual void VisitDeleteUsingClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitUpdateSetClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitColumnExpressionItem(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertColumnList(TProduction* p) { VisitProduction(p); }
  virtual void VisitInsertValuesList(TProduction* p) { VisitProduction(p); }
  virtual void VisitIdentifierItem(TProduction* p) { VisitProduction(p); }
  virtual void VisitFunctionIdentifierItem(TProduction* p) { VisitProduction(p); }
  virtual void VisitLimitClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitJoinCondition(TProduction* p) { VisitProduction(p); }
  virtual void VisitJoinConditionOn(TProduction* p) { VisitProduction(p); }
  virtual void VisitJoinConditionUsing(TProduction* p) { VisitProduction(p); }
  virtual void VisitOrOperator(TProduction* p) { VisitProduction(p); }
  virtual void VisitComparisonOperator(TProduction* p) { VisitProduction(p); }
  virtual void VisitExpression(TProduction* p) { VisitProduction(p); }
  virtual void VisitTuple(TProduction* p) { VisitProduction(p); }
  virtual void VisitExpressionTuple(TProduction* p) { VisitProduction(p); }
  virtual void VisitCaseWhenChain(TProduction* p) { VisitProduction(p); }
  virtual void VisitCaseElse(TProduction* p) { VisitProduction(p); }
  virtual void VisitCaseThen(TProduction* p) { VisitProduction(p); }
  virtual void VisitCaseClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitCaseEnd(TProduction* p) { VisitProduction(p); }
  virtual void VisitUnionOperator(TProduction* p) { VisitProduction(p); }
  // No production of this program calls it; kept for visitors written against the full set.
  virtual void VisitSpareProduction(TProduction* p) { VisitProduction(p); }
  virtual void VisitWithClause(TProduction* p) { VisitProduction(p); }
  virtual void VisitWithClauseItemStatement(TProduction* p) { VisitProduction(p); }
  virtual void VisitReturningClause(TProduction* p) { VisitProduction(p); }
};

// A production's own visit operation: a production visitor gets it, any other visitor nothing.
inline void AcceptSQLProduction(TProduction* production, TSymbolVisitor& visitor,
                                void (TSQLProductionVisitor::*visit)(TProduction*)) {
  if (auto* sqlVisitor = dynamic_cast<TSQLProductionVisitor*>(&visitor)) (sqlVisitor->*visit)(production);
}
