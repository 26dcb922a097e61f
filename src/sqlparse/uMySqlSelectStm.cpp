/*
 * Builds the MySQL SELECT rules, mostly by running the common rule and then adding to it. In a
 * sequence the addition is a trailing optional part, such as LIMIT or WITH ROLLUP; in a choice it
 * is a further alternative, tried after the common ones.
 */
#include "uMySqlSelectStm.h"

#include "CommonObjectBuilder.h"
#include "uCommonExpression.h"

void TMySelectStatement::DefineRule(TSymbols& rule) {
  TSelectStatement::DefineRule(rule);
  Add<TLimitClause>(rule, false);
}

// Every part is optional, so a SELECT without modifiers matches too. Those present must come in
// this order, each at most once: DISTINCT HIGH_PRIORITY SQL_NO_CACHE fits, HIGH_PRIORITY DISTINCT
// does not.
void TMySqlRestriction::DefineRule(TSymbols& rule) {
  Add<TMyRestrictionValue>(rule, false);
  for (const char* word :
       {"HIGH_PRIORITY", "STRAIGHT_JOIN", "SQL_SMALL_RESULT", "SQL_BIG_RESULT", "SQL_BUFFER_RESULT"})
    AddReserved(rule, QString::fromLatin1(word), false);
  Add<TMySqlSqlCache>(rule, false);
  AddReserved(rule, QStringLiteral("SQL_CALC_FOUND_ROWS"), false);
}

void TMyRestrictionValue::DefineRule(TSymbols& rule) {
  TSimpleRestrictionValue::DefineRule(rule);
  AddReserved(rule, QStringLiteral("ALL"));
  AddReserved(rule, QStringLiteral("DISTINCTROW"));
}

void TMySqlSqlCache::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("SQL_CACHE"));
  AddConstant(rule, QStringLiteral("SQL_NO_CACHE"));
}

void TMySqlGroupClause::DefineRule(TSymbols& rule) {
  TGroupClause::DefineRule(rule);
  Add<TWithRollupOpt>(rule, false);
}

void TWithRollupOpt::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("WITH"));
  AddConstant(rule, QStringLiteral("ROLLUP"));
}

void TMyTableFactor::DefineRule(TSymbols& rule) {
  TTableFactor::DefineRule(rule);
  Add<TTableFactor_01>(rule);
  Add<TTableFactor_02>(rule);
  Add<TTableFactor_03>(rule);
  Add<TTableFactor_04>(rule);
}

void TTableFactor_02::DefineRule(TSymbols& rule) {
  Add<TValue>(rule);
  Add<TAliasIdOpt>(rule, false);
  Add<TTFIndexType>(rule);
  AddReserved(rule, QStringLiteral("INDEX"));
  AddConstant(rule, QStringLiteral("("));
  Add<TIdentifierList>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

void TTFIndexType::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("USE"));
  AddReserved(rule, QStringLiteral("IGNORE"));
  AddReserved(rule, QStringLiteral("FORCE"));
}

void TMyJoin::DefineRule(TSymbols& rule) {
  TJoin::DefineRule(rule);
  Add<TStraightJoinVariant>(rule);
}

// The word is reserved so that in a STRAIGHT_JOIN b it is not taken as an alias of a. The
// right-hand table comes from the builder and so may be any MySQL table factor; the join condition
// may be left out.
void TStraightJoinVariant::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("STRAIGHT_JOIN"));
  Add(rule, Builder().GetTableFactorClass());
  Add<TJoinCondition_01>(rule, false);
}

void TMyAliasIDOpt::DefineRule(TSymbols& rule) {
  TAliasIdOpt::DefineRule(rule);
  Add<TMyAliasID>(rule);
}

// The equals sign is required here, since the forms without it belong to the common rule that
// TMyAliasIDOpt runs first.
void TMyAliasID::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("="));
  Add(rule, Builder().GetIdentifierClass());
}
