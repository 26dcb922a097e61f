#pragma once
// The INSERT of the MySQL grammar: INSERT [HIGH_PRIORITY | LOW_PRIORITY | DELAYED] [IGNORE]
// [INTO] table [(columns)] VALUES rows, a SELECT or SET assignments, then
// [ON DUPLICATE KEY UPDATE assignments].

#include "uCommonClasses.h"

// (rule of TInsertStatement) [TMyInsertStatementTail]; options [TMySqlInsertPriority] ['IGNORE']
class TMyInsertStatement : public TInsertStatement {
  VG_SYMBOL(TMyInsertStatement, TInsertStatement)
  VG_SQL_RULE
 public:
  void DefineStatementOptions(TSymbols& rule) override;
};
// HIGH_PRIORITY | LOW_PRIORITY | DELAYED
VG_SQL_CHOICE(TMySqlInsertPriority, TSQLProduction);
// (rule of TInsertVariants) | TMySqlInsertSetClause
VG_SQL_CHOICE(TMySqlInsertVariants, TInsertVariants);
// SET TInsertSetColumnList
VG_SQL_SEQUENCE(TMySqlInsertSetClause, TSQLProduction);
// TInsertSetColumnItem ',' TInsertSetColumnList
VG_SQL_LIST(TInsertSetColumnList, TSQLProduction);
// TColumnReference '=' TInsertValuesExpression
VG_SQL_SEQUENCE(TInsertSetColumnItem, TSQLProduction);
// [TMySqlInsertOnDuplicate]
VG_SQL_SEQUENCE(TMyInsertStatementTail, TInsertStatementTail);
// ON 'DUPLICATE' ('KEY UPDATE') TColumnExpressionList
VG_SQL_SEQUENCE(TMySqlInsertOnDuplicate, TSQLProduction);
