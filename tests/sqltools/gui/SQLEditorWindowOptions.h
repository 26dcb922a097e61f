#pragma once
// Options of the SQL editor window for its tests, set in the current administration settings. Kept
// apart from the tests: the settings' headers and the metadata headers cannot share one unit.

// Auto-commit of new query tabs, and how open transactions are finalized (0 confirm, 1 commit,
// 2 rollback).
void SetSQLEditorWindowTestOptions(bool autoCommit, int finalizeTransactionMode);
