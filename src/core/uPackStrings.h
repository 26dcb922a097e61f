#pragma once
// The texts of the grid, filter, toolbar, pivot and query-builder views, each with its identifier
// and the English text it has without a language file. A language file translates one under the
// key "lang" followed by its identifier in its "hardcoded strings" section (a few query-builder
// texts share generic keys: "langOk", "langCancel", "langName", "langAlias", "langAllFiles").
//
// The grid, filter, toolbar and pivot texts are replaced by their English text: every identifier
// whose English text is the same shows one translation, that of the last entry of the table the
// language file translates (an entry the file leaves out takes nothing away from another). The
// query-builder texts are translated one by one.
//
// A translation must keep what makes its text usable: the format placeholders of its English text
// (LocalizeText checks them) and, for a file-dialog filter, its "|" separators; one that does not
// is ignored. Safe from any thread.

#include <QString>

#include <vector>

enum TPackStringGroup { pgBars, pgGrid, pgFilterOperators, pgFilterBuilder, pgPivotGrid, pgQueryBuilder };

struct TPackString {
  TPackStringGroup Group;
  const char* Identifier;
  const char* Key;
  const char* Default;
};

// Every entry in the order the texts are applied: toolbar, grid, filter operators, filter builder,
// pivot grid, query builder.
const std::vector<TPackString>& PackStrings();

// The text of the identifier in the active language; an identifier the table lacks fails an
// assertion.
QString PackText(const char* identifier);
