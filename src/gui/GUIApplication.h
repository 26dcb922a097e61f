#pragma once
// The application object of the graphical shell and its handler of uncaught exceptions.
//
// An exception that escapes an event handler must not unwind through Qt's event loop. The
// application object catches it where the event is delivered and hands it to the application's
// exception handler (the GUI common data module installs its own); without a handler the message
// is shown. EAbort, the silent exception, is never reported.

#include <QApplication>

#include <exception>
#include <functional>

// Receives an uncaught exception with the object whose event raised it (null when unknown).
using TExceptionEvent = std::function<void(QObject* sender, const std::exception& exception)>;

TExceptionEvent GetApplicationExceptionHandler();
void SetApplicationExceptionHandler(TExceptionEvent handler);

// Reports an uncaught exception: nothing for EAbort; otherwise the application's handler, or,
// without one, the exception's message in an error message.
void HandleApplicationException(QObject* sender, const std::exception& exception);
// The same for the exception being handled (call inside a catch block); exceptions of other
// types are reported as "Unknown error".
void HandleCurrentException(QObject* sender);

class TGUIApplication : public QApplication {
  Q_OBJECT
 public:
  TGUIApplication(int& argc, char** argv);
  ~TGUIApplication() override;

  // Delivers the event; an exception it raises goes to HandleCurrentException and the event
  // counts as not handled.
  bool notify(QObject* receiver, QEvent* event) override;
};
