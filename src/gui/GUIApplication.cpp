/*
 * Routes exceptions that escape event delivery to one replaceable, process-wide handler: notify
 * catches them, HandleCurrentException recovers their type, and HandleApplicationException filters
 * and reports them.
 */
#include "GUIApplication.h"

#include "uException.h"
#include "vgDialogs.h"

namespace {

TExceptionEvent& ExceptionHandler() {
  static TExceptionEvent handler;
  return handler;
}

}  // namespace

TExceptionEvent GetApplicationExceptionHandler() {
  return ExceptionHandler();
}

void SetApplicationExceptionHandler(TExceptionEvent handler) {
  ExceptionHandler() = std::move(handler);
}

void HandleApplicationException(QObject* sender, const std::exception& exception) {
  if (dynamic_cast<const EAbort*>(&exception)) return;
  // Calls a copy, so a handler that installs another one while it runs stays alive until it
  // returns.
  if (const TExceptionEvent handler = ExceptionHandler())
    handler(sender, exception);
  else
    ShowExceptionMessage(&exception);
}

void HandleCurrentException(QObject* sender) {
  try {
    // Rethrows the exception in flight to sort it by type; with none being handled, the language
    // ends the program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    HandleApplicationException(sender, e);
  } catch (...) {
    const Exception unknown(QStringLiteral("Unknown error"));
    HandleApplicationException(sender, unknown);
  }
}

TGUIApplication::TGUIApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TGUIApplication::~TGUIApplication() = default;

bool TGUIApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    try {
      HandleCurrentException(receiver);
    } catch (const std::exception& e) {
      // The report itself failed: the event loop must still not see the exception.
      qCritical("Uncaught exception could not be reported: %s", e.what());
    }
    return false;
  }
}
