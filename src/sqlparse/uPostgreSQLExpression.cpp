/*
 * Defines the PostgreSQL values, casts, types and match operators. Extended choices call the
 * inherited rule and place their own alternatives before or after it. The place matters, because a
 * choice takes the first alternative that matches.
 */
#include "uPostgreSQLExpression.h"

#include "CommonObjectBuilder.h"

void TPgValue::DefineRule(TSymbols& rule) {
  TValue::DefineRule(rule);
  // Both constructors begin with ARRAY and are told apart by the next token, a square bracket or a
  // parenthesis.
  Add<TPgArrayConstructor_01>(rule);
  Add<TPgArrayConstructor_02>(rule);
}

void TPgArrayConstructor_01::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("ARRAY"));
  AddConstant(rule, QStringLiteral("["));
  Add<TExpressionList>(rule);
  AddConstant(rule, QStringLiteral("]"));
}

void TPgArrayConstructor_02::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("ARRAY"));
  AddConstant(rule, QStringLiteral("("));
  // Taken from the builder, so the inner query is a TPgSelectStatement and may end with a LIMIT
  // clause.
  Add(rule, Builder().GetSelectStatementClass());
  AddConstant(rule, QStringLiteral(")"));
}

void TPgMultExp::DefineRule(TSymbols& rule) {
  Add<TPgStandardCast>(rule);
  TMultExp::DefineRule(rule);
}

void TPgStandardCast::DefineRule(TSymbols& rule) {
  Add<TPriorExp>(rule);
  AddConstant(rule, QStringLiteral("::"));
  // Named directly, not through the data type role, so the array form is available after the ::
  // sign.
  Add<TPgDataType>(rule);
}

void TPgDataType::DefineRule(TSymbols& rule) {
  // Goes before the inherited types: for int[] a plain type could match int alone and leave the
  // brackets over.
  Add<TPgDataTypeArray>(rule);
  TDataType::DefineRule(rule);
}

void TPgDataTypeArray::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetIdentifierClass());
  AddConstant(rule, QStringLiteral("["));
  AddConstant(rule, QStringLiteral("]"));
}

void TPgSubQueryOperator::DefineRule(TSymbols& rule) {
  TSubQueryOperator::DefineRule(rule);
  AddReserved(rule, QStringLiteral("ALL"));
}

void TPgStringMatchOperator::DefineRule(TSymbols& rule) {
  TStandardStringMatchOperator::DefineRule(rule);
  Add<TPgILikeOperator>(rule);
  Add<TPgLikeShortOperator>(rule);
  Add<TPgILikeShortOperator>(rule);
  Add<TPgSimilarToOperator>(rule);
}

void TPgILikeOperator::DefineRule(TSymbols& rule) {
  // The optional word lets one production cover both ILIKE and NOT ILIKE.
  AddReserved(rule, QStringLiteral("NOT"), false);
  AddReserved(rule, QStringLiteral("ILIKE"));
}

void TPgLikeShortOperator::DefineRule(TSymbols& rule) {
  // These spellings are registered as composite operators in TPgSQLGrammar::SetupTokenizer; one
  // added here needs an entry there too.
  AddConstant(rule, QStringLiteral("!~~"));
  AddConstant(rule, QStringLiteral("~~"));
}

void TPgILikeShortOperator::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("!~~*"));
  AddConstant(rule, QStringLiteral("~~*"));
}

void TPgSimilarToOperator::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("NOT"), false);
  AddReserved(rule, QStringLiteral("SIMILAR"));
  AddReserved(rule, QStringLiteral("TO"));
}
