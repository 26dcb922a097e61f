/*
 * Carries the fallback path of assignment and the creation of objects from their meta-object.
 * Assign passes the work to the source's AssignTo, which raises unless overridden.
 */
#include "Persistent.h"

#include "uException.h"

TPersistent::TPersistent(QObject* parent) : QObject(parent) {}

TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent* source) {
  if (!source) RaiseAssignError(nullptr, this);
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const {
  RaiseAssignError(this, dest);
}

std::unique_ptr<QObject> CreateQObjectOfClass(const QMetaObject* cls, const QMetaObject* base) {
  // A null class is reported as "nil" in the error text.
  const char* name = cls ? cls->className() : "nil";
  if (!cls || !cls->inherits(base))
    throw EInvalidArgument(QStringLiteral("%1 is not a %2")
                               .arg(QString::fromLatin1(name), QString::fromLatin1(base->className())));
  // Qt returns null here when no invokable constructor accepts an empty argument list.
  std::unique_ptr<QObject> object(cls->newInstance());
  if (!object)
    throw EInvalidArgument(QStringLiteral("%1 has no invokable constructor").arg(QString::fromLatin1(name)));
  return object;
}
