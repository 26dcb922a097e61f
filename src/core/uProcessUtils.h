#pragma once
// Running a console program with its standard input, output and error through pipes: the input
// text is fed to the program, what it writes reaches a receiver while it runs, the receiver may
// stop it, and the program's exit code is returned. The bulk loaders of the server modules run
// their loader programs through it.
//
// The program is started from a program file and an argument vector, never through a shell: an
// argument reaches the program as it stands, whatever blanks, quotes or semicolons it holds.
// Secrets (passwords of a loader's connection) never belong on the argument vector, where every
// user of the machine can read them in the process list: hand them to the program on its standard
// input (TSimpleConsoleInput) or in a file readable by the owner alone.
//
// Usage:
//   TCollectingOutput output;                      // an IConsoleOutput of the caller's
//   TSimpleConsoleInput input(passwordLine);
//   int code = RunConsoleProcess("sqlldr", {"control=load.ctl"}, &output, &input, std::nullopt, dir);
//
// Threads: the runner blocks its calling thread until the program has ended; the receiver is
// called on that thread.

#include "uException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Raised when the program cannot be started or its pipes fail; the message names the program and
// the system's reason.
VG_DECLARE_EXCEPTION(EOSError, Exception);

// What the program receives on its standard input.
class IConsoleInput {
 public:
  virtual ~IConsoleInput() = default;
  virtual QByteArray GetInputText() = 0;
};

// Receives what the program writes. Each call may clear the continue flag, which stops the
// program: it is killed and the run answers the exit code 255.
class IConsoleOutput {
 public:
  virtual ~IConsoleOutput() = default;
  // A piece of standard output, decoded as UTF-8; a character split between two pieces arrives
  // whole with the second.
  virtual void StdOut(const QString& text, bool& continueRun) = 0;
  // A piece of standard error, decoded the same way.
  virtual void StdErr(const QString& text, bool& continueRun) = 0;
  // Asked once per cycle (about every 250 ms) while the program runs.
  virtual void Poll(bool& continueRun) = 0;
};

// An input of a text given at construction (written as UTF-8).
class TSimpleConsoleInput : public IConsoleInput {
 public:
  explicit TSimpleConsoleInput(const QString& text) : FText(text.toUtf8()) {}
  explicit TSimpleConsoleInput(const QByteArray& bytes) : FText(bytes) {}
  ~TSimpleConsoleInput() override;
  QByteArray GetInputText() override { return FText; }

 private:
  QByteArray FText;
};

// An output that takes everything and never stops the program.
class TNullConsoleOutput : public IConsoleOutput {
 public:
  void StdOut(const QString&, bool&) override {}
  void StdErr(const QString&, bool&) override {}
  void Poll(bool&) override {}
};

// The exit code of a program that was stopped through the continue flag.
inline constexpr int kStoppedProcessExitCode = 255;
// The exit code answered for a program that ended by a signal (a crash, or killed from outside):
// never a code a program can return by itself, so a crash is not taken for success.
inline constexpr int kCrashedProcessExitCode = -1;

// Runs the program (a path, or a name looked up on PATH) with the arguments in the folder (the
// caller's current folder when empty) and answers its exit code.
// - output: receives the program's standard output and error; none discards them.
// - input: its text is written to the program's standard input in pieces of at most 1024 bytes,
//   then the input is closed so the program reads its end; each piece's buffer is wiped after
//   the write, as the text may hold a password. Without an input the program's standard input is
//   the null device.
// - environment: "NAME=value" strings, the program's whole environment (empty strings are
//   skipped; an empty list gives an empty environment); none inherits the caller's.
// Reading and writing run together, so a program that answers a long input as it reads it never
// blocks on a full pipe. Raises EOSError when the program cannot be started or a pipe fails.
int RunConsoleProcess(const QString& program, const QStringList& arguments, IConsoleOutput* output,
                      IConsoleInput* input, const std::optional<QStringList>& environment,
                      const QString& currentDirectory);

// Runs the program with an empty input and its output discarded; answers its exit code.
int RunHiddenProcess(const QString& program, const QStringList& arguments, const QString& currentDirectory);
