#pragma once
// The XSLT template builders of the server kinds whose scripts change their statement terminator
// around procedure and trigger bodies: MySQL (DELIMITER lines) and Firebird (SET TERM lines). The
// template contract and ApplyXSLTTemplate are those of XSLTBuilders.h.

#include "XSLTBuilders.h"

// MySQL: the view alone (a view of one table is updatable by itself), a read-only view of
// ALGORITHM = TEMPTABLE for a view that takes no change, and four procedures, each
// between DELIMITER lines with MyProcedureDelimiter as the temporary delimiter, which names must
// not hold (pass it to ApplyXSLTTemplate as reserved); quote names with backticks.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateMySQLUpdatableViewXSLTBuilder();
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateMySQLDMLProcedureXSLTBuilder();
inline const QString MyProcedureDelimiter = QStringLiteral("$$");
// Firebird: the view and the triggers that forbid an operation (each raising an exception of its
// own name, made with it); four procedures, the select one selectable, each followed by the grant
// of its operation on the table. Triggers and procedures stand between SET TERM lines ("^").
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateFirebirdUpdatableViewXSLTBuilder();
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateFirebirdDMLProcedureXSLTBuilder();
// MS SQL Server (Transact-SQL, each statement followed by a GO line; quote names with brackets):
// the view in the table's schema and INSTEAD OF triggers that perform an operation on the table
// (insert without identity and computed columns; update of the columns outside the key, refusing
// a change of the key; delete by the key) or forbid it with RAISERROR; four procedures whose
// parameters are named by the column's position (@IN_1, @IN_2 ...), so that no column name has to
// become a parameter name. Names compare without case, as the server's default collation does.
std::unique_ptr<TUpdatableViewXSLTBuilder> CreateMsSQLUpdatableViewXSLTBuilder();
std::unique_ptr<TDMLProcedureXSLTBuilder> CreateMsSQLDMLProcedureXSLTBuilder();
