/*
 * Supplies the symbols of the SQL expression productions, from OR down to single names, plus the
 * lists used by INSERT and UPDATE. A DefineRule only appends symbols to the rule it is given; the
 * strategy set on the class in the header decides whether they are read as a sequence, as
 * alternatives or as a delimited list, so the order of the calls is part of the grammar. A false
 * last argument marks a symbol as optional. Add<T> ties a rule to one class, while a class taken
 * from Builder() can be replaced by another builder without touching the rules that use it.
 * Parsing descends from TExpression to TValue and returns to the top through parentheses, function
 * arguments and CASE.
 */
#include "uCommonExpression.h"

#include "CommonObjectBuilder.h"

// --- Boolean and bit operators ------------------------------------------------------------------

void TExpression::DefineRule(TSymbols& rule) {
  // The longer form has to come first: TAndExp alone already matches the "a" of "a OR b" and would
  // leave "OR b" unread.
  Add<TExpression_01>(rule);
  Add<TAndExp>(rule);
}

void TExpression_01::DefineRule(TSymbols& rule) {
  Add<TAndExp>(rule);
  Add(rule, Builder().GetOrOperatorClass());
  // Recursion sits on the right, after an operand and an operator have been consumed. With
  // TExpression as the first symbol the rule would re-enter itself without advancing.
  Add<TExpression>(rule);
}

void TOrOperator::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("OR"));
  // Since "||" is an OR here, it binds more loosely than a comparison: a || b = c groups as a ||
  // (b = c).
  AddConstant(rule, QStringLiteral("||"));
}

void TAndExp::DefineRule(TSymbols& rule) {
  Add<TAndExp_01>(rule);
  Add<TBitExp>(rule);
}

void TAndExp_01::DefineRule(TSymbols& rule) {
  Add<TBitExp>(rule);
  Add(rule, Builder().GetAndOperatorClass());
  Add<TAndExp>(rule);
}

void TAndOperator::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("AND"));
  AddConstant(rule, QStringLiteral("&&"));
}

void TBitExp::DefineRule(TSymbols& rule) {
  Add<TBitBinaryExp>(rule);
  Add<TBitUnaryExp>(rule);
  Add<TNotExp>(rule);
}

void TBitBinaryExp::DefineRule(TSymbols& rule) {
  Add<TNotExp>(rule);
  Add(rule, Builder().GetBitBinaryOperatorClass());
  // The right operand is the whole bit level again, so it may be unary, as in a | ~b.
  Add<TBitExp>(rule);
}

void TBitBinaryOperator::DefineRule(TSymbols& rule) {
  // QStringLiteral accepts only a literal written in place, so words coming from a loop variable
  // go through fromLatin1.
  for (const char* text : {"|", "<<", ">>", "^", "#", "&"}) AddConstant(rule, QString::fromLatin1(text));
}

void TBitUnaryExp::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("~"));
  Add<TNotExp>(rule);
}

void TNotExp::DefineRule(TSymbols& rule) {
  // NOT covers one whole predicate and nothing beyond it: NOT a = b AND c groups as (NOT (a = b))
  // AND c.
  Add(rule, Builder().GetNotOperatorClass(), false);
  Add<TPredExp>(rule);
}

void TNotOperator::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("NOT"));
  AddConstant(rule, QStringLiteral("!"));
}

// --- Predicates ---------------------------------------------------------------------------------

void TPredExp::DefineRule(TSymbols& rule) {
  // All the predicate forms start with a TAddExp, so the bare TAddExp must stay last; placed
  // earlier it would accept the "a" of "a IN (1)" and stop there. Operands are TAddExp too, so a
  // predicate can be an operand of another only inside parentheses.
  Add<TBetweenExp>(rule);
  Add<TIsExp>(rule);
  Add<TIsNullNotNullExp>(rule);
  Add<TInExp>(rule);
  Add<TDistinctExp>(rule);
  Add<TComparisonExp>(rule);
  Add<TStringExp>(rule);
  Add<TAddExp>(rule);
}

void TBetweenExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  AddReserved(rule, QStringLiteral("NOT"), false);
  AddReserved(rule, QStringLiteral("BETWEEN"));
  Add<TAddExp>(rule);
  // This AND belongs to BETWEEN. The bounds are TAddExp, which cannot take in a bare AND, so in a
  // BETWEEN 1 AND 2 AND b the first AND separates the bounds and the second is left for
  // TAndExp_01.
  AddReserved(rule, QStringLiteral("AND"));
  Add<TAddExp>(rule);
}

void TIsExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  AddReserved(rule, QStringLiteral("IS"));
  AddReserved(rule, QStringLiteral("NOT"), false);
  Add(rule, Builder().GetConstantValueClass());
}

void TIsNullNotNullExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  Add<TIsNullNotNullOperator>(rule);
}

void TIsNullNotNullOperator::DefineRule(TSymbols& rule) {
  // These are the one-word spellings; IS NULL and IS NOT NULL in separate words go through TIsExp.
  AddConstant(rule, QStringLiteral("ISNULL"));
  AddConstant(rule, QStringLiteral("NOTNULL"));
}

void TInExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  AddReserved(rule, QStringLiteral("NOT"), false);
  AddReserved(rule, QStringLiteral("IN"));
  // The standard tuple covers both IN (1, 2) and IN (SELECT ...).
  Add(rule, Builder().GetTupleClass());
}

void TDistinctExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  AddReserved(rule, QStringLiteral("IS"));
  AddReserved(rule, QStringLiteral("DISTINCT"));
  AddReserved(rule, QStringLiteral("FROM"));
  Add<TAddExp>(rule);
}

void TComparisonExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  Add(rule, Builder().GetComparisonOperatorClass());
  Add<TAddExp>(rule);
}

void TComparsionOperator::DefineRule(TSymbols& rule) {
  for (const char* text : {"==", "=", "<>", "!=", ">", "<", ">=", "<="})
    AddConstant(rule, QString::fromLatin1(text));
}

void TStringExp::DefineRule(TSymbols& rule) {
  Add<TAddExp>(rule);
  // TLikeOperator has an optional NOT of its own, so the grammar allows the word at either level.
  AddReserved(rule, QStringLiteral("NOT"), false);
  Add(rule, Builder().GetStringMatchOperatorClass());
  Add<TLikeOperand>(rule);
  Add<TEscape>(rule, false);
}

void TStandardStringMatchOperator::DefineRule(TSymbols& rule) {
  Add<TLikeOperator>(rule);
}

void TLikeOperator::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("NOT"), false);
  AddReserved(rule, QStringLiteral("LIKE"));
}

void TLikeOperand::DefineRule(TSymbols& rule) {
  // The call must be tried before the string literal, because a text terminal also accepts a plain
  // word: lower(x) would otherwise end after "lower". The expression picks up patterns that start
  // as neither, such as the parameter :p.
  Add<TFunction>(rule);
  Add(rule, Builder().GetStringLiteralClass());
  Add(rule, Builder().GetExpressionClass());
}

void TEscape::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("ESCAPE"));
  Add<TLikeOperand>(rule);
}

// --- Arithmetic ---------------------------------------------------------------------------------

void TAddExp::DefineRule(TSymbols& rule) {
  Add<TAddBinaryExp>(rule);
  // Both alternatives ask the builder for the multiplication level, so a replacement applies
  // whether or not a plus or minus follows.
  Add(rule, Builder().GetMultExpClass());
}

void TAddBinaryExp::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetMultExpClass());
  Add(rule, Builder().GetAddBinaryOperatorClass());
  // For 1 + 2 * 3 - 4 the left operand is 1 and this symbol takes 2 * 3 - 4, which splits again
  // into 2 * 3 and 4. The tree is 1 + ((2 * 3) - 4).
  Add<TAddExp>(rule);
}

void TAddBinaryOperator::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("+"));
  AddConstant(rule, QStringLiteral("-"));
}

void TMultExp::DefineRule(TSymbols& rule) {
  Add<TMultExp_01>(rule);
  Add<TPriorExp>(rule);
}

void TMultExp_01::DefineRule(TSymbols& rule) {
  Add<TPriorExp>(rule);
  Add(rule, Builder().GetMultBinaryOperatorClass());
  // The rest of the chain is read by TMultExp itself, not by the class the builder returns for
  // this level.
  Add<TMultExp>(rule);
}

void TMultBinaryOperator::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("*"));
  AddConstant(rule, QStringLiteral("/"));
  AddReserved(rule, QStringLiteral("DIV"));
  AddConstant(rule, QStringLiteral("%"));
}

void TPriorExp::DefineRule(TSymbols& rule) {
  // An unsigned value fits both alternatives and lands in TNegateExp because it is first. Swapping
  // them would accept the same text but change the node type of every unsigned value.
  Add<TNegateExp>(rule);
  Add<TPositiveExp>(rule);
}

void TNegateExp::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("-"), false);
  Add(rule, Builder().GetValueClass());
}

void TPositiveExp::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("+"), false);
  Add(rule, Builder().GetValueClass());
}

// --- Values -------------------------------------------------------------------------------------

void TValue::DefineRule(TSymbols& rule) {
  const TCommonObjectBuilder& builder = Builder();
  // Alternatives overlap, so their order matters. The function precedes the column reference,
  // which would take the name of f(x) and leave "(x)". With the standard classes a lone "*", as in
  // COUNT(*), is matched as a column reference through TIdentifierItem before the constant is
  // tried.
  Add<TNumericTerminal>(rule);
  Add(rule, builder.GetTupleClass());
  Add(rule, builder.GetFunctionClass());
  Add(rule, builder.GetCaseClauseClass());
  Add(rule, builder.GetColumnReferenceClass());
  Add(rule, builder.GetConstantValueClass());
  Add(rule, builder.GetSubQueryClass());
  Add(rule, builder.GetCastClass());
  Add<TQueryParameter>(rule);
}

void TConstantValue::DefineRule(TSymbols& rule) {
  for (const char* word : {"NULL", "TRUE", "FALSE", "UNKNOWN", "DEFAULT"})
    AddReserved(rule, QString::fromLatin1(word));
  // Numbers come before the string literal because a text terminal would accept them as well.
  Add<TNumericTerminal>(rule);
  Add(rule, Builder().GetStringLiteralClass());
  AddConstant(rule, QStringLiteral("*"));
}

void TStringLiteral::DefineRule(TSymbols& rule) {
  Add<TTextTerminal>(rule);
}

void TQueryParameter::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral(":"));
  Add(rule, Builder().GetIdentifierClass());
}

void TTuple::DefineRule(TSymbols& rule) {
  // Both forms open with "(", so the next symbol decides: (1, 2) fails as a SELECT at "1" and is
  // then read as an expression list.
  Add<TSelectTuple>(rule);
  Add<TExpressionTuple>(rule);
}

void TSelectTuple::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("("));
  Add(rule, Builder().GetSelectStatementClass());
  AddConstant(rule, QStringLiteral(")"));
}

void TExpressionTuple::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("("));
  // A one-item list is an ordinary parenthesised expression, so (a OR b) * c gets an expression
  // tuple as its left operand. The list is required here, unlike in TFunction, so "()" is no
  // tuple.
  Add<TExpressionList>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

void TExpressionList::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetExpressionClass());
  AddConstant(rule, QStringLiteral(","));
  // The list names itself as its tail, so a, b, c nests as a, (b, (c)). It relies on the list
  // strategy to stop after an item with no comma; as a plain sequence it would demand another
  // comma without end.
  Add<TExpressionList>(rule);
}

void TFunction::DefineRule(TSymbols& rule) {
  Add<TFunctionIdentifier>(rule);
  AddConstant(rule, QStringLiteral("("));
  // The option and the arguments are independent, which admits now(), f(x) and COUNT(DISTINCT x)
  // alike.
  Add<TAggregateOption>(rule, false);
  Add<TExpressionList>(rule, false);
  AddConstant(rule, QStringLiteral(")"));
}

void TFunctionIdentifier::DefineRule(TSymbols& rule) {
  Add<TFunctionIdentifierItem>(rule);
  AddConstant(rule, QStringLiteral("."));
  Add<TFunctionIdentifier>(rule);
}

void TFunctionIdentifierItem::DefineRule(TSymbols& rule) {
  // The same terminal as in TIdentifierItem, but under a class with its own visit method, so a
  // visitor can tell the parts of a function name from other names.
  Add<TIdentifierTerminal>(rule);
}

void TAggregateOption::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("ALL"));
  AddReserved(rule, QStringLiteral("DISTINCT"));
}

void TSubQuery::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetSubQueryOperatorClass());
  // As a value this can stand on the right of a comparison: in a = ANY (SELECT ...) the
  // TComparisonExp takes ANY and its tuple as the second operand.
  Add(rule, Builder().GetTupleClass());
}

void TSubQueryOperator::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("EXISTS"));
  AddReserved(rule, QStringLiteral("ANY"));
  AddReserved(rule, QStringLiteral("SOME"));
}

// --- CASE and CAST ------------------------------------------------------------------------------

void TCaseClause::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("CASE"));
  // Present in CASE x WHEN 1 THEN ..., absent in CASE WHEN x = 1 THEN ...
  Add<TExpression>(rule, false);
  Add<TCaseWhenChain>(rule);
  Add<TCaseElse>(rule, false);
  Add<TCaseEnd>(rule);
}

void TCaseWhenChain::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetCaseWhenClass());
  // Branches have no separator, so an optional tail takes the place of a delimited list. At least
  // one WHEN is required, and the chain ends at the first token that is not another WHEN, normally
  // ELSE or END.
  Add<TCaseWhenChain>(rule, false);
}

void TCaseWhen::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("WHEN"));
  Add<TExpression>(rule);
  // THEN is nested inside its WHEN, which keeps condition and result together in one branch node.
  Add<TCaseThen>(rule);
}

void TCaseThen::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("THEN"));
  Add<TExpression>(rule);
}

void TCaseElse::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("ELSE"));
  Add<TExpression>(rule);
}

void TCaseEnd::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("END"));
}

void TCast::DefineRule(TSymbols& rule) {
  Add<TStandardCast>(rule);
}

void TStandardCast::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("CAST"));
  AddConstant(rule, QStringLiteral("("));
  Add<TExpression>(rule);
  AddReserved(rule, QStringLiteral("AS"));
  Add<TDataType>(rule);
  AddConstant(rule, QStringLiteral(")"));
}

// --- Data types ---------------------------------------------------------------------------------

void TDataType::DefineRule(TSymbols& rule) {
  // The identifier must come last, as it matches the first word of the other forms: DOUBLE
  // PRECISION would end after DOUBLE, and VARCHAR(20) before the bracket. A length or precision is
  // therefore parsed as function arguments, and a plain INTEGER falls through to the identifier.
  Add(rule, Builder().GetBuiltinDataTypeClass());
  Add(rule, Builder().GetFunctionClass());
  Add(rule, Builder().GetIdentifierClass());
}

void TBuiltinDataType::DefineRule(TSymbols& rule) {
  // Two alternatives share their first word. CHARACTER LARGE OBJECT fails the first one at
  // VARYING, and the next starts over from CHARACTER.
  Add<TCharacterVaryingDataType>(rule);
  Add<TCharacterLargeObjectDataType>(rule);
  Add<TBinaryLargeObjectDataType>(rule);
  Add<TDoublePrecisionDataType>(rule);
  Add<TTimeStampWithTimeZone>(rule);
}

void TCharacterVaryingDataType::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("CHARACTER"));
  AddConstant(rule, QStringLiteral("VARYING"));
}

void TCharacterLargeObjectDataType::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("CHARACTER"));
  AddConstant(rule, QStringLiteral("LARGE"));
  AddConstant(rule, QStringLiteral("OBJECT"));
}

void TBinaryLargeObjectDataType::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("BINARY"));
  AddConstant(rule, QStringLiteral("LARGE"));
  AddConstant(rule, QStringLiteral("OBJECT"));
}

void TDoublePrecisionDataType::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("DOUBLE"));
  AddConstant(rule, QStringLiteral("PRECISION"));
}

void TTimeStampWithTimeZone::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("TIMESTAMP"));
  AddReserved(rule, QStringLiteral("WITH"));
  AddConstant(rule, QStringLiteral("TIME"));
  AddConstant(rule, QStringLiteral("ZONE"));
}

// --- Names --------------------------------------------------------------------------------------

void TColumnReference::DefineRule(TSymbols& rule) {
  Add<TColumnReference_01>(rule);
  Add<TColumnReference_02>(rule);
  Add(rule, Builder().GetIdentifierClass());
}

void TColumnReference_01::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetIdentifierClass());
  AddConstant(rule, QStringLiteral("."));
  Add<TTableName>(rule);
}

void TColumnReference_02::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetIdentifierClass());
  AddConstant(rule, QStringLiteral("."));
  Add(rule, Builder().GetIdentifierClass());
  AddConstant(rule, QStringLiteral("."));
  Add<TTableName>(rule);
}

void TTableName::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetIdentifierClass());
  AddConstant(rule, QStringLiteral("*"));
  AddConstant(rule, QStringLiteral("+"));
  AddConstant(rule, QStringLiteral("-"));
}

void TInsertTableName::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetIdentifierClass());
}

void TIdentifier::DefineRule(TSymbols& rule) {
  Add<TIdentifierItem>(rule);
  AddConstant(rule, QStringLiteral("."));
  // The tail comes from the builder, not from TIdentifier directly, so a replacement class also
  // reads what follows each dot and has to accept the remaining dotted parts itself.
  Add(rule, Builder().GetIdentifierClass());
}

void TIdentifierItem::DefineRule(TSymbols& rule) {
  // The array cell precedes the bare name, which would match the "a" of a[1] and leave the index
  // behind. The index is a numeric terminal, not an expression.
  Add<TArrayCell>(rule);
  Add<TIdentifierTerminal>(rule);
  AddConstant(rule, QStringLiteral("*"));
}

void TArrayCell::DefineRule(TSymbols& rule) {
  Add<TIdentifierTerminal>(rule);
  AddConstant(rule, QStringLiteral("["));
  Add<TNumericTerminal>(rule);
  AddConstant(rule, QStringLiteral("]"));
}

// --- Lists of INSERT and UPDATE -----------------------------------------------------------------

void TColumnReferenceList::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetColumnReferenceClass());
  AddConstant(rule, QStringLiteral(","));
  Add<TColumnReferenceList>(rule);
}

void TColumnExpressionList::DefineRule(TSymbols& rule) {
  Add<TColumnExpressionItem>(rule);
  AddConstant(rule, QStringLiteral(","));
  Add<TColumnExpressionList>(rule);
}

void TColumnExpressionItem::DefineRule(TSymbols& rule) {
  Add(rule, Builder().GetColumnReferenceClass());
  // The target is a column reference, not an expression, so the first "=" is always the
  // assignment. In a = b = 1 the column is a and the value is the comparison b = 1.
  AddConstant(rule, QStringLiteral("="));
  Add<TExpression>(rule);
}

void TInsertColumnReferenceList::DefineRule(TSymbols& rule) {
  Add<TInsertColumnReference>(rule);
  AddConstant(rule, QStringLiteral(","));
  Add<TInsertColumnReferenceList>(rule);
}

void TInsertColumnReference::DefineRule(TSymbols& rule) {
  // The extra node lets a visitor treat the columns of an INSERT separately from column references
  // elsewhere.
  Add(rule, Builder().GetColumnReferenceClass());
}

void TInsertValuesExpressionList::DefineRule(TSymbols& rule) {
  Add<TInsertValuesExpression>(rule);
  // With the standard classes an expression contains commas only within brackets, so f(1, 2), 3
  // splits into two values here, not three.
  AddConstant(rule, QStringLiteral(","));
  Add<TInsertValuesExpressionList>(rule);
}

void TInsertValuesExpression::DefineRule(TSymbols& rule) {
  Add<TExpression>(rule);
  // DEFAULT can also be reached through TExpression, by way of TConstantValue, so code looking for
  // the word has to allow for both shapes.
  AddReserved(rule, QStringLiteral("DEFAULT"));
}
