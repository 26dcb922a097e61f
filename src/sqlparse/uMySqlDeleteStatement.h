#pragma once
// The DELETE of the MySQL grammar, in its three forms:
//   DELETE [options] FROM table [WHERE ...] [ORDER BY ...] [LIMIT ...]
//   DELETE [options] t1, t2 FROM table references [WHERE ...]
//   DELETE [options] FROM t1, t2 USING table references [WHERE ...]

#include "uCommonClasses.h"

// (rule of TDeleteStatement) [TMyDeleteStatementTail]; options [TMyDeleteStatementHead]
class TMyDeleteStatement : public TDeleteStatement {
  VG_SYMBOL(TMyDeleteStatement, TDeleteStatement)
  VG_SQL_RULE
 public:
  void DefineStatementOptions(TSymbols& rule) override;
};
// [TMyDeleteOptions] [TColumnReferenceList]
VG_SQL_SEQUENCE(TMyDeleteStatementHead, TSQLProduction);
// TMyDeleteOption [TMyDeleteOptions]
VG_SQL_SEQUENCE(TMyDeleteOptions, TSQLProduction);
// LOW_PRIORITY | QUICK | IGNORE
VG_SQL_CHOICE(TMyDeleteOption, TSQLProduction);
// FROM TTableReferenceList [TMyDeleteUsingClause]: the tables deleted from (or, after a list of
// tables in the head, the tables read), and the tables read when USING follows.
VG_SQL_SEQUENCE(TMyDeleteFromClause, TFromClause);
// USING TTableReferenceList
VG_SQL_SEQUENCE(TMyDeleteUsingClause, TDeleteUsingClause);
// [TOrderClause] [TLimitClause]
VG_SQL_SEQUENCE(TMyDeleteStatementTail, TSQLProduction);
