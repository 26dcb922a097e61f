#pragma once
// Strict reading of the catalog rows of the storage kinds (files, filegroups, partitioning,
// full-text catalogs): a column the row lacks, or a value that is not what the column holds,
// raises an EDatabaseError naming the column and the object, so a changed or wrong query never
// loads as a default silently.

#include <QString>

class TEngQuery;

// The text; NULL reads as empty.
QString MsStorageRowText(TEngQuery* query, const QString& column, const QString& what);
// The whole number; NULL reads as nullValue.
int MsStorageRowInt(TEngQuery* query, const QString& column, const QString& what, int nullValue);
// 1/0, true/false; NULL reads as false.
bool MsStorageRowBool(TEngQuery* query, const QString& column, const QString& what);
