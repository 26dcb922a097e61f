#pragma once
// The expression productions of the T-SQL grammar (TMSSQLGrammar, uMSSql): Unicode literals
// (N'...'), names with a database part (db..t) or several dotted parts ([srv].[db].[s].[t]),
// functions called with the "::" prefix of the older system functions (::fn_helpcollations()), and
// COLLATE after a value.

#include "uCommonExpression.h"

// ['N'] TTextTerminal. The N is a plain word (no reserved word): a column named n stays a name.
VG_SQL_SEQUENCE(TMSSqlStringLiteral, TStringLiteral);
// TIdentifierItem '.' TMSClassicIdentifier: a dotted name.
VG_SQL_LIST(TMSClassicIdentifier, TCustomIdentifier);
// [TMSIdentifierDBExt] TMSClassicIdentifier
VG_SQL_SEQUENCE(TMSSqlIdentifier, TCustomIdentifier);
// TIdentifierItem '..': the database of a database..object name.
VG_SQL_SEQUENCE(TMSIdentifierDBExt, TSQLProduction);
// ['::'] (rule of TFunction)
VG_SQL_SEQUENCE(TMSSQLFunction, TFunction);
// TMSSQLValueItem [TMSSQLCollation]
VG_SQL_SEQUENCE(TMSSQLValue, TValue);
// 'N' TTextTerminal | (rule of TValue): a Unicode literal is tried before a name N.
VG_SQL_CHOICE(TMSSQLValueItem, TValue);
// 'N' TTextTerminal
VG_SQL_SEQUENCE(TMSUnicodeLiteral, TSQLProduction);
// COLLATE TIdentifierTerminal
VG_SQL_SEQUENCE(TMSSQLCollation, TSQLProduction);
