/*
 * Builds the T-SQL row-limiting rules: TOP, read between the restriction and the column list, and
 * OFFSET with FETCH, read at the end of the ORDER BY clause. Small choice productions hold the
 * interchangeable words, such as ROWS and ROW.
 */
#include "uMSSQLSelectStatement.h"

#include "CommonObjectBuilder.h"
#include "uCommonExpression.h"

void TMSColumns::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetRestrictionClass());
  Add<TMSTopParameter>(rule, false);
  Add<TColumnList>(rule);
}

// TOP is reserved so that it is not read as the name of the first column.
void TMSTopParameter::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("TOP"));
  Add<TMSTopCount>(rule);
  AddConstant(rule, QStringLiteral("PERCENT"), false);
  AddConstantWords(rule, QStringLiteral("WITH TIES"), false);
}

void TMSTopCount::DefineRule(TSymbols& rule) {
  Add<TNumericTerminal>(rule);
  Add<TMSParenthesizedCount>(rule);
}

void TMSParenthesizedCount::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("("));
  Add<TExpression>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

void TMSOrderClause::DefineRule(TSymbols& rule) {
  TOrderClause::DefineRule(rule);
  Add<TMSOffsetFetch>(rule, false);
}

// FETCH is nested here, so it is accepted only after an OFFSET. In OFFSET 20 ROWS FETCH NEXT 10
// ROWS ONLY the first number skips 20 rows and the second returns the 10 that follow.
void TMSOffsetFetch::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("OFFSET"));
  Add<TNumericTerminal>(rule);
  Add<TMSRowsWord>(rule);
  Add<TMSFetchClause>(rule, false);
}

void TMSFetchClause::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("FETCH"));
  Add<TMSFetchWord>(rule);
  Add<TNumericTerminal>(rule);
  Add<TMSRowsWord>(rule);
  AddConstant(rule, QStringLiteral("ONLY"));
}

void TMSRowsWord::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("ROWS"));
  AddConstant(rule, QStringLiteral("ROW"));
}

void TMSFetchWord::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("NEXT"));
  AddConstant(rule, QStringLiteral("FIRST"));
}
