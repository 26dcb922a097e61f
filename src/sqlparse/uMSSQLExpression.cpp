/*
 * Builds the T-SQL rules for names, string literals, function calls and values. Where a dialect
 * form only extends a common one, the rule adds its own symbols before a call to the base class's
 * DefineRule. A false last argument makes a symbol optional.
 */
#include "uMSSQLExpression.h"

#include "CommonObjectBuilder.h"

void TMSSqlStringLiteral::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("N"), false);
  TStringLiteral::DefineRule(rule);
}

void TMSClassicIdentifier::DefineRule(TSymbols& rule) {
  Add<TIdentifierItem>(rule);
  AddConstant(rule, QStringLiteral("."));
  Add<TMSClassicIdentifier>(rule);
}

void TMSSqlIdentifier::DefineRule(TSymbols& rule) {
  Add<TMSIdentifierDBExt>(rule, false);
  Add<TMSClassicIdentifier>(rule);
}

void TMSIdentifierDBExt::DefineRule(TSymbols& rule) {
  Add<TIdentifierItem>(rule);
  AddConstant(rule, QStringLiteral(".."));
}

void TMSSQLFunction::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("::"), false);
  TFunction::DefineRule(rule);
}

void TMSSQLValue::DefineRule(TSymbols& rule) {
  Add<TMSSQLValueItem>(rule);
  Add<TMSSQLCollation>(rule, false);
}

void TMSSQLValueItem::DefineRule(TSymbols& rule) {
  Add<TMSUnicodeLiteral>(rule);
  TValue::DefineRule(rule);
}

void TMSUnicodeLiteral::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("N"));
  Add<TTextTerminal>(rule);
}

void TMSSQLCollation::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("COLLATE"));
  Add<TIdentifierTerminal>(rule);
}
