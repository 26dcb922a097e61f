/*
 * Builds the MySQL DELETE rule by extending the common one in three places: the options after
 * DELETE, the FROM clause and the end of the statement. The table list before FROM and the USING
 * clause are both optional, which lets one rule cover the single-table and multi-table forms.
 */
#include "uMySqlDeleteStatement.h"

#include "uCommonExpression.h"

void TMyDeleteStatement::DefineRule(TSymbols& rule) {
  TDeleteStatement::DefineRule(rule);
  Add<TMyDeleteStatementTail>(rule, false);
}

void TMyDeleteStatement::DefineStatementOptions(TSymbols& rule) {
  Add<TMyDeleteStatementHead>(rule, false);
}

void TMyDeleteStatementHead::DefineRule(TSymbols& rule) {
  Add<TMyDeleteOptions>(rule, false);
  Add<TColumnReferenceList>(rule, false);
}

// The recursion accepts the options in any order and also repeated, as in QUICK IGNORE QUICK.
void TMyDeleteOptions::DefineRule(TSymbols& rule) {
  Add<TMyDeleteOption>(rule);
  Add<TMyDeleteOptions>(rule, false);
}

void TMyDeleteOption::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("LOW_PRIORITY"));
  AddReserved(rule, QStringLiteral("QUICK"));
  AddReserved(rule, QStringLiteral("IGNORE"));
}

void TMyDeleteFromClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("FROM"));
  Add<TTableReferenceList>(rule);
  Add<TMyDeleteUsingClause>(rule, false);
}

void TMyDeleteUsingClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("USING"));
  Add<TTableReferenceList>(rule);
}

void TMyDeleteStatementTail::DefineRule(TSymbols& rule) {
  Add<TOrderClause>(rule, false);
  Add<TLimitClause>(rule, false);
}
