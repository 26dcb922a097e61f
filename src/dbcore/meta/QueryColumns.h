#pragma once
// Whether a catalog row has a column, asked without looking the column up by name.

#include <QString>

class TEngQuery;

// Whether the query's current result has the column (case ignored), found by walking its column
// names: an optional column a kind's query may lack is no lookup of a column it does not select.
bool QueryHasColumn(TEngQuery* query, const QString& column);
