/*
 * Keeps one process-wide table from window class name to a std::any that holds either a
 * QMetaObject pointer or a maker function. Registrations go through RegisterWindowEntry and
 * lookups by name through FindWindowEntry; a lookup that cannot be served ends in an exception.
 */
#include "DBAWindowRegistry.h"

#include "DBAWindowNames.h"

#include "uLocalizer.h"

#include <QHash>
#include <QMetaObject>

namespace {

QHash<QString, std::any>& Entries() {
  static QHash<QString, std::any> entries;
  return entries;
}

}  // namespace

void RegisterWindowEntry(const QString& className, std::any entry) {
  if (entry.has_value())
    Entries().insert(className, std::move(entry));
  else
    Entries().remove(className);
}

// The pointer leads into the hash itself, so a later registration or removal can invalidate it.
// WindowClass therefore uses it at once and returns the class pointer stored there.
const std::any* FindWindowEntry(const QString& className) {
  const auto it = Entries().constFind(className);
  return it == Entries().constEnd() ? nullptr : &it.value();
}

QStringList RegisteredWindowNames() {
  QStringList names = Entries().keys();
  names.sort();
  return names;
}

void RaiseWindowNotAvailable(const QString& className, const QString& caption) {
  const QString text = GetCurrentLocalizer()->LocalizeString(
      QStringLiteral("langWindowNotAvailable"),
      QStringLiteral("%1 is not available in this program (window %2)."));
  throw EWindowNotAvailable(text.arg(caption, className));
}

void RegisterWindowClass(const QMetaObject* windowClass) {
  RegisterWindowEntry(QString::fromLatin1(windowClass->className()), std::any(windowClass));
}

const QMetaObject* WindowClass(const QString& className, const QString& caption) {
  const std::any* entry = FindWindowEntry(className);
  if (!entry) RaiseWindowNotAvailable(className, caption);
  if (const auto* windowClass = std::any_cast<const QMetaObject*>(entry)) return *windowClass;
  throw EInvalidCast(QStringLiteral("The window %1 is a dialog, not a document window").arg(className));
}
