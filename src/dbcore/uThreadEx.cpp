#include "uThreadEx.h"

bool VariantIsNull(const QVariant& value) {
  return value.isNull();
}

int VariantToIntDef(const QVariant& value, int defaultValue) {
  if (VariantIsNull(value)) return defaultValue;
  bool ok = false;
  const int result = value.toInt(&ok);
  return ok ? result : defaultValue;
}

void VariantToStrDef(const QVariant& value, const QString& defaultValue, QString& text) {
  if (VariantIsNull(value) || !value.canConvert<QString>()) {
    text = defaultValue;
    return;
  }
  text = value.toString();
}
