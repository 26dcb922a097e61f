#pragma once
// The UPDATE of the MySQL grammar: UPDATE [LOW_PRIORITY and IGNORE in any order and number]
// tables SET assignments [WHERE ...] [ORDER BY ...] [LIMIT ...].

#include "uCommonClasses.h"

// (rule of TUpdateStatement) [TMyUpdateStatementTail]; options [TMyUpdateOptions]
class TMyUpdateStatement : public TUpdateStatement {
  VG_SYMBOL(TMyUpdateStatement, TUpdateStatement)
  VG_SQL_RULE
 public:
  void DefineStatementOptions(TSymbols& rule) override;
};
// TMyUpdateOption [TMyUpdateOptions]
VG_SQL_SEQUENCE(TMyUpdateOptions, TSQLProduction);
// LOW_PRIORITY | IGNORE
VG_SQL_CHOICE(TMyUpdateOption, TSQLProduction);
// [TOrderClause] [TLimitClause]
VG_SQL_SEQUENCE(TMyUpdateStatementTail, TSQLProduction);
