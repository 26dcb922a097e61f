#pragma once
// The one exception base of the program and the platform-level errors every unit raises
// (list index errors, stream errors, conversion errors, assertion failures).

#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(const QString& message = QString());
  Exception(const Exception&) = default;
  ~Exception() override;

  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& message);
  // The class name as the exception's own code names it (for log lines such as "EFoo - bar").
  virtual QString ClassName() const { return QStringLiteral("Exception"); }
  // A new exception of the same class with the same message; the caller owns it.
  virtual Exception* Clone() const { return new Exception(*this); }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  QString FMessage;
  std::string FWhat;
};

// Declares an exception class with its own class name; the base's constructors are inherited.
#define VG_DECLARE_EXCEPTION(Name, Base)                                 \
  class Name : public Base {                                             \
   public:                                                               \
    using Base::Base;                                                    \
    QString ClassName() const override { return QStringLiteral(#Name); } \
    Exception* Clone() const override { return new Name(*this); }        \
  }

VG_DECLARE_EXCEPTION(EAbort, Exception);
VG_DECLARE_EXCEPTION(EAssertionFailed, Exception);
VG_DECLARE_EXCEPTION(EConvertError, Exception);
VG_DECLARE_EXCEPTION(EListError, Exception);
VG_DECLARE_EXCEPTION(EStringListError, Exception);
VG_DECLARE_EXCEPTION(EStreamError, Exception);
VG_DECLARE_EXCEPTION(EReadError, EStreamError);
VG_DECLARE_EXCEPTION(EWriteError, EStreamError);
VG_DECLARE_EXCEPTION(EFileError, Exception);
VG_DECLARE_EXCEPTION(EInvalidCast, Exception);
VG_DECLARE_EXCEPTION(EInvalidArgument, Exception);

// "List index out of bounds (%d)", the message of every list index error.
[[noreturn]] void RaiseListIndexError(qsizetype index);

// An internal consistency check failed: raises EAssertionFailed whose message reads
// "Assertion failure" with the message, the source file and the line.
[[noreturn]] void AssertionFailed(const char* message, const char* file, int line);

#define VG_ASSERT(cond, message)                                   \
  do {                                                             \
    if (!(cond)) ::AssertionFailed((message), __FILE__, __LINE__); \
  } while (0)
