#pragma once
// What the server kinds' routine debuggers share besides the debugger base (cCustomDebugger.h):
// the thread base of their session threads (TThreadEx) and the readers of variant values that
// the debuggers' server answers arrive as.
//
// Threads: TThreadEx is a QThread; the readers are pure.

#include <QThread>
#include <QVariant>

class TThreadEx : public QThread {
 public:
  using QThread::QThread;

  // Trace output of the thread: a hook for a developer's debug build; writes nowhere.
  virtual void Log(const QString& text) { Q_UNUSED(text); }
  // The format with each argument put into its next %n marker, then Log.
  template <class... Args>
  void LogFmt(const QString& format, const Args&... args) {
    QString text = format;
    ((text = text.arg(args)), ...);
    Log(text);
  }
  // The thread has run and ended.
  bool IsFinished() const { return isFinished(); }
};

// The value is a null (a NULL of the server, or no value at all).
bool VariantIsNull(const QVariant& value);
// (VariantToIntDef lives with the exact numeric conversions, uNumericConversions.h.)
// The default for a null or for a value that has no text form; else the value as text.
void VariantToStrDef(const QVariant& value, const QString& defaultValue, QString& text);
