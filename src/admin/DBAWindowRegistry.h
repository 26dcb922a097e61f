#pragma once
// The windows, wizards and dialogs that the form manager opens but that other modules of the
// program bring (SQL windows, query builder, object selection, import, export and dump wizards,
// reports, ...). A module registers, under the window's class name, either the class of a document
// window or a maker that runs a modal dialog; the form manager asks for it by that name. A window
// that no module registered raises EWindowNotAvailable naming it, so the user is told the window is
// missing instead of seeing nothing happen.
//
// Contract: GUI thread only. A maker is asked for with the signature it was registered with; asking
// with another one is a programming error (EInvalidCast).
//
//   RegisterWindowMaker<TQueryBuilderMaker>("TfmModalSQLBuilder", [](QString& sql, TMetaDatabase* db) {...});
//   bool ok = WindowMaker<TQueryBuilderMaker>("TfmModalSQLBuilder", "Query builder")(sql, database);

#include "uException.h"

#include <QString>

#include <any>
#include <functional>

class QMetaObject;

VG_DECLARE_EXCEPTION(EWindowNotAvailable, Exception);

// The registration under the name, replacing an earlier one; an empty value removes it.
void RegisterWindowEntry(const QString& className, std::any entry);
// Null when nothing is registered under the name.
const std::any* FindWindowEntry(const QString& className);
// Raises EWindowNotAvailable naming the window by its caption (what the user knows it as) and its
// class.
[[noreturn]] void RaiseWindowNotAvailable(const QString& className, const QString& caption);

inline void UnregisterWindow(const QString& className) {
  RegisterWindowEntry(className, std::any());
}
inline bool IsWindowRegistered(const QString& className) {
  return FindWindowEntry(className) != nullptr;
}
// The name when a window is registered under it, else the fallback (a server module's own window,
// else the framework's).
inline QString RegisteredWindowOr(const QString& className, const QString& fallback) {
  return IsWindowRegistered(className) ? className : fallback;
}

// A document window class, made through its invokable constructor (owner widget).
void RegisterWindowClass(const QMetaObject* windowClass);
// The class registered under the name; EWindowNotAvailable (with the caption) when none is.
const QMetaObject* WindowClass(const QString& className, const QString& caption);

template <class Signature>
void RegisterWindowMaker(const QString& className, std::function<Signature> maker) {
  RegisterWindowEntry(className, maker ? std::any(std::move(maker)) : std::any());
}

// The maker registered under the name; EWindowNotAvailable (with the caption) when none is.
template <class Signature>
std::function<Signature> WindowMaker(const QString& className, const QString& caption) {
  const std::any* entry = FindWindowEntry(className);
  if (!entry) RaiseWindowNotAvailable(className, caption);
  if (const auto* maker = std::any_cast<std::function<Signature>>(entry)) return *maker;
  throw EInvalidCast(QStringLiteral("The window %1 was registered with other arguments").arg(className));
}
