#pragma once
// Exceptions for operations a server kind does not offer, placeholders and argument errors.

#include "uException.h"

VG_DECLARE_EXCEPTION(EOperationNotSupported, Exception);
VG_DECLARE_EXCEPTION(EOperationNotImplemented, Exception);
VG_DECLARE_EXCEPTION(EIntegrityViolation, Exception);
VG_DECLARE_EXCEPTION(EArgumentIsEmptyError, Exception);
VG_DECLARE_EXCEPTION(EArgumentOutOfRangeError, Exception);

inline const QString sOperationNotSupported = QStringLiteral("Operation not supported");
inline const QString sOperationNotImplemented = QStringLiteral("Operation not implemented");

// Raises the base exception with the message when the text is empty.
void RaiseIfEmpty(const QString& text, const QString& message);
[[noreturn]] void RaiseOperationNotImplemented();
[[noreturn]] void RaiseOperationNotSupported();
