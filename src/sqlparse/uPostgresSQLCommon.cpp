/*
 * Builds the rules for a statement with an optional WITH clause before it and for a RETURNING
 * clause. Identifier, column and nested statement classes are asked of the grammar's builder, so
 * these rules take whatever classes that builder names.
 */
#include "uPostgresSQLCommon.h"

#include "CommonObjectBuilder.h"

void TPgStatement::DefineRule(TSymbols& rule) {
  Add<TPgWithClause>(rule, false);
  Add<TSQLStatement>(rule);
}

void TPgWithClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("WITH"));
  // RECURSIVE stands once, ahead of the whole list, not before single items.
  AddReserved(rule, QStringLiteral("RECURSIVE"), false);
  Add<TPgWithClauseList>(rule);
}

void TPgWithClauseList::DefineRule(TSymbols& rule) {
  Add<TPgWithClauseItem>(rule);
  AddConstant(rule, QStringLiteral(","));
  // The list names itself after the comma: "a, b" is item a and a list of b.
  Add<TPgWithClauseList>(rule);
}

void TPgWithClauseItem::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetIdentifierClass());
  Add<TColumnAlias>(rule, false);
  AddReserved(rule, QStringLiteral("AS"));
  AddConstant(rule, QStringLiteral("("));
  Add<TPgWithClauseItemStatement>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

void TPgWithClauseItemStatement::DefineRule(TSymbols& rule) {
  const TCommonObjectBuilder& builder = Builder();
  Add(rule, builder.GetSelectStatementClass());
  Add(rule, builder.GetInsertStatementClass());
  Add(rule, builder.GetUpdateStatementClass());
  Add(rule, builder.GetDeleteStatementClass());
}

void TPgReturningClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("RETURNING"));
  Add(rule, Builder().GetColumnsClass());
}
