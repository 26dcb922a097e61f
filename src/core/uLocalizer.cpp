#include "uLocalizer.h"

QString LocalizeText(const QString& key, const QString& defaultText) {
  Q_UNUSED(key);
  return defaultText;
}
