#pragma once
// What a driver's result set declares of its columns beyond the engine's column description.

class TEngCursor;

// The scale of a decimal column as its declared type states it ("numeric(30,4)" gives 4,
// "numeric(5,-2)" gives -2); false when the cursor is no driver cursor or the type states no
// precision.
bool DeclaredDecimalScale(const TEngCursor* cursor, int column, int& scale);
