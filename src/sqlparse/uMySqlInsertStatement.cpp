/*
 * Builds the MySQL INSERT rule around the common one. The priority and IGNORE go in as statement
 * options, the SET form joins the other sources of rows as one more variant, and ON DUPLICATE KEY
 * UPDATE follows as an optional tail.
 */
#include "uMySqlInsertStatement.h"

#include "uCommonExpression.h"

void TMyInsertStatement::DefineRule(TSymbols& rule) {
  TInsertStatement::DefineRule(rule);
  Add<TMyInsertStatementTail>(rule, false);
}

// The order is fixed: INSERT LOW_PRIORITY IGNORE matches, while IGNORE before the priority does
// not.
void TMyInsertStatement::DefineStatementOptions(TSymbols& rule) {
  Add<TMySqlInsertPriority>(rule, false);
  AddConstant(rule, QStringLiteral("IGNORE"), false);
}

void TMySqlInsertPriority::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("HIGH_PRIORITY"));
  AddReserved(rule, QStringLiteral("LOW_PRIORITY"));
  AddReserved(rule, QStringLiteral("DELAYED"));
}

void TMySqlInsertVariants::DefineRule(TSymbols& rule) {
  TInsertVariants::DefineRule(rule);
  Add<TMySqlInsertSetClause>(rule);
}

void TMySqlInsertSetClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("SET"));
  Add<TInsertSetColumnList>(rule);
}

// For SET a = 1, b = 2 the item takes a = 1, and after the comma the list recurses to take b = 2.
void TInsertSetColumnList::DefineRule(TSymbols& rule) {
  Add<TInsertSetColumnItem>(rule);
  AddConstant(rule, QStringLiteral(","));
  Add<TInsertSetColumnList>(rule);
}

void TInsertSetColumnItem::DefineRule(TSymbols& rule) {
  Add<TColumnReference>(rule);
  AddConstant(rule, QStringLiteral("="));
  Add<TInsertValuesExpression>(rule);
}

void TMyInsertStatementTail::DefineRule(TSymbols& rule) {
  Add<TMySqlInsertOnDuplicate>(rule, false);
}

void TMySqlInsertOnDuplicate::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("ON"));
  AddConstant(rule, QStringLiteral("DUPLICATE"));
  AddConstantWords(rule, QStringLiteral("KEY UPDATE"));
  Add<TColumnExpressionList>(rule);
}
