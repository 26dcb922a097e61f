/*
 * Builds the MySQL additions to expressions: special value forms, the null-safe comparison,
 * CONVERT and decorated string literals. TMyValue, TMyComparsionOperator and TMySqlCast mix these
 * with the alternatives of their common base, and the position of the base call sets which are
 * listed first. Nested parts are either named directly or asked from the builder, which returns
 * the class of the active dialect.
 */
#include "uMySqlExpression.h"

#include "CommonObjectBuilder.h"

// The special forms stand before the common ones because GROUP_CONCAT is a plain word, which the
// common value rule could otherwise take as an ordinary name.
void TMyValue::DefineRule(TSymbols& rule) {
  Add<TMyGroupConcat>(rule);
  Add<TMyDateTimeInterval>(rule);
  TValue::DefineRule(rule);
}

// The order inside the parentheses is fixed, with the sorting before the separator:
// GROUP_CONCAT(DISTINCT a ORDER BY b SEPARATOR ';').
void TMyGroupConcat::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("GROUP_CONCAT"));
  AddConstant(rule, QStringLiteral("("));
  Add<TMyGroupConcatExpressionList>(rule);
  Add<TOrderClause>(rule, false);
  Add<TMyGroupConcatSeparatorClause>(rule, false);
  AddConstant(rule, QStringLiteral(")"));
}

void TMyGroupConcatExpressionList::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("DISTINCT"), false);
  Add<TExpressionList>(rule);
}

void TMyGroupConcatSeparatorClause::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("SEPARATOR"));
  Add(rule, Builder().GetStringLiteralClass());
}

void TMyDateTimeInterval::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("INTERVAL"));
  Add(rule, Builder().GetExpressionClass());
  Add<TMyDateTimeIntervalUnit>(rule);
}

// Units are compared as whole tokens, so listing SECOND before SECOND_MICROSECOND does not cut the
// longer word short. They are plain words, so a column may still be named day.
void TMyDateTimeIntervalUnit::DefineRule(TSymbols& rule) {
  for (const char* unit : {"MICROSECOND",
                           "SECOND",
                           "MINUTE",
                           "HOUR",
                           "DAY",
                           "WEEK",
                           "MONTH",
                           "QUARTER",
                           "YEAR",
                           "SECOND_MICROSECOND",
                           "MINUTE_MICROSECOND",
                           "MINUTE_SECOND",
                           "HOUR_MICROSECOND",
                           "HOUR_SECOND",
                           "HOUR_MINUTE",
                           "DAY_MICROSECOND",
                           "DAY_SECOND",
                           "DAY_MINUTE",
                           "DAY_HOUR",
                           "YEAR_MONTH"})
    AddConstant(rule, QString::fromLatin1(unit));
}

void TMyComparsionOperator::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("<=>"));
  TComparsionOperator::DefineRule(rule);
}

// Both CONVERT forms start with the same tokens and part only after the expression: a comma leads
// to a type, as in CONVERT(a, CHAR(10)), and USING leads to a name, as in CONVERT(a USING utf8).
void TMySqlCast::DefineRule(TSymbols& rule) {
  TCast::DefineRule(rule);
  Add<TMySqlCast_02>(rule);
  Add<TMySqlCast_03>(rule);
}

void TMySqlCast_02::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("CONVERT"));
  AddConstant(rule, QStringLiteral("("));
  Add<TExpression>(rule);
  AddConstant(rule, QStringLiteral(","));
  Add<TMySqlType>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

void TMySqlCast_03::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("CONVERT"));
  AddConstant(rule, QStringLiteral("("));
  Add<TExpression>(rule);
  AddReserved(rule, QStringLiteral("USING"));
  Add<TIdentifier>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

// A type with a length, such as CHAR(10), has the shape of a function call. That alternative comes
// first so that the parentheses are read together with the name.
void TMySqlType::DefineRule(TSymbols& rule) {
  Add<TFunction>(rule);
  TDataType::DefineRule(rule);
}

void TMyStringLiteral::DefineRule(TSymbols& rule) {
  Add<TMyStringLiteralCharset>(rule, false);
  Add<TTextTerminal>(rule);
  Add<TMyStringLiteralCollation>(rule, false);
}

void TMyStringLiteralCharset::DefineRule(TSymbols& rule) {
  for (const char* introducer :
       {"_BIG5",  "_DEC8",   "_CP850",    "_HP8",    "_KOI8R",  "_LATIN1", "_LATIN2",  "_SWE7",  "_ASCII",
        "_UJIS",  "_SJIS",   "_HEBREW",   "_TIS620", "_EUCKR",  "_KOI8U",  "_GB2312",  "_GREEK", "_CP1250",
        "_GBK",   "_LATIN5", "_ARMSCII8", "_UTF8",   "_UCS2",   "_CP866",  "_KEYBCS2", "_MACCE", "_MACROMAN",
        "_CP852", "_LATIN7", "_CP1251",   "_CP1256", "_CP1257", "_BINARY", "_GEOSTD8", "_CP932", "_EUCJPMS"})
    AddReserved(rule, QString::fromLatin1(introducer));
}

// The collation is read as a full value of the dialect, so this rule accepts more than a bare
// collation name.
void TMyStringLiteralCollation::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("COLLATE"));
  Add(rule, Builder().GetValueClass());
}
