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
