#pragma once
// Statement pieces the generators of this library share.

#include "ExtractImp.h"

// The record's key conditions joined by " AND "; EDMLGenerationError naming the table when the
// record has no key column, since an upsert could not find its row.
QString RequiredKeyCondition(TExtractSource* source, const QString& tableName, TExtractImp* generator);
