/*
 * Tests variants for null and converts them to text, falling back to the caller's default.
 */
#include "uThreadEx.h"

bool VariantIsNull(const QVariant& value) {
  return value.isNull();
}

void VariantToStrDef(const QVariant& value, const QString& defaultValue, QString& text) {
  if (VariantIsNull(value) || !value.canConvert<QString>()) {
    text = defaultValue;
    return;
  }
  text = value.toString();
}
