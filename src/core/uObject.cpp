/*
 * Raises the error of a refused Assign; source may be null, target must not be.
 */
#include "uObject.h"

#include "uException.h"

void RaiseAssignError(const TObject* source, const TObject* target) {
  const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, target->ClassName()));
}
