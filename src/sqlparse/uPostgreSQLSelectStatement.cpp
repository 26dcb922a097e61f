/*
 * Defines the PostgreSQL SELECT and what may stand in its FROM clause. The FROM clause leads
 * through its variant to the common table reference list, and the table factors add function and
 * LATERAL forms to the inherited ones.
 */
#include "uPostgreSQLSelectStatement.h"

#include "CommonObjectBuilder.h"
#include "uPostgreSQLExpression.h"

void TPgSelectStatement::DefineRule(TSymbols& rule) {
  TSelectStatement::DefineRule(rule);
  Add<TLimitClause>(rule, false);
}

void TPgFromClause::DefineRule(TSymbols& rule) {
  // The clause is spelled out without the inherited rule, so changes to the common FROM clause do
  // not reach it.
  AddReserved(rule, QStringLiteral("FROM"));
  Add<TPgFromClauseVariant>(rule);
}

void TPgFromClauseVariant::DefineRule(TSymbols& rule) {
  Add<TFromTableReferenceList>(rule);
}

void TPgTableFactor::DefineRule(TSymbols& rule) {
  // Placed ahead of the inherited factors, so that a function name is not first taken for a plain
  // table name.
  Add<TPgFunctionFromClauseVariant>(rule);
  TTableFactor::DefineRule(rule);
  Add<TPgTableFactor_01>(rule);
  Add<TPgTableFactor_04>(rule);
}

void TPgFunctionFromClauseVariant::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetFunctionClass());
  Add<TPgCursor>(rule);
}

void TPgCursor::DefineRule(TSymbols& rule) {
  // A name with typed columns in parentheses, such as t(a int, b text).
  Add(rule, Builder().GetIdentifierClass());
  AddConstant(rule, QStringLiteral("("));
  Add<TPgCursorColumnList>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

void TPgCursorColumnList::DefineRule(TSymbols& rule) {
  Add<TPgCursorColumnItem>(rule);
  AddConstant(rule, QStringLiteral(","));
  Add<TPgCursorColumnList>(rule);
}

void TPgCursorColumnItem::DefineRule(TSymbols& rule) {
  Add<TColumnSource>(rule);
  // Names the PostgreSQL type directly, so a column may be declared as int[].
  Add<TPgDataType>(rule);
}

void TPgTableFactor_01::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("LATERAL"));
  // Reusing the inherited rule after the keyword keeps the LATERAL form in step with the common
  // one.
  TTableFactor_01::DefineRule(rule);
}

void TPgTableFactor_04::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("LATERAL"));
  TTableFactor_04::DefineRule(rule);
}
