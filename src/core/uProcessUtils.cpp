#include "uProcessUtils.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr qsizetype kInputChunkSize = 1024;
constexpr int kFirstWaitMs = 1000;
constexpr int kNextWaitMs = 250;
// The longest wait for output within a cycle.
constexpr int kSliceMs = 50;

QProcessEnvironment MakeEnvironment(const QStringList& strings) {
  QProcessEnvironment environment;  // empty: nothing is inherited
  for (const QString& entry : strings) {
    if (entry.isEmpty()) continue;
    // A name may itself start with "=" (as the per-drive folders of other systems do).
    const qsizetype separator = entry.indexOf(u'=', 1);
    if (separator < 0)
      environment.insert(entry, QString());
    else
      environment.insert(entry.left(separator), entry.mid(separator + 1));
  }
  return environment;
}

[[noreturn]] void RaiseProcessError(const QString& program, const QString& what, const QProcess& process) {
  throw EOSError(QStringLiteral("%1 \"%2\": %3").arg(what, program, process.errorString()));
}

void WriteInput(QProcess& process, const QString& program, const QByteArray& text) {
  for (qsizetype position = 0; position < text.size(); position += kInputChunkSize) {
    QByteArray chunk(text.constData() + position, qMin(kInputChunkSize, text.size() - position));
    const qint64 written = process.write(chunk);
    chunk.fill('\0');
    if (written != chunk.size())
      RaiseProcessError(program, QStringLiteral("Cannot write to the input of"), process);
  }
  // The program reads the end of its input instead of waiting for more.
  process.closeWriteChannel();
}

// Hands what the program wrote since the last cycle to the receiver; standard output first.
void PassOutput(QProcess& process, IConsoleOutput* output, QStringDecoder& outDecoder,
                QStringDecoder& errDecoder, bool& continueRun) {
  const QByteArray out = process.readAllStandardOutput();
  if (!out.isEmpty() && output) {
    const QString text = outDecoder(out);
    if (!text.isEmpty()) output->StdOut(text, continueRun);
  }
  if (!continueRun) return;
  const QByteArray err = process.readAllStandardError();
  if (!err.isEmpty() && output) {
    const QString text = errDecoder(err);
    if (!text.isEmpty()) output->StdErr(text, continueRun);
  }
}

void StopProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(-1);
}

}  // namespace

TSimpleConsoleInput::~TSimpleConsoleInput() {
  // The text may hold a password; leave no copy of it behind in freed memory.
  if (!FText.isDetached()) return;
  FText.fill('\0');
}

int RunConsoleProcess(const QString& program, const QStringList& arguments, IConsoleOutput* output,
                      IConsoleInput* input, const std::optional<QStringList>& environment,
                      const QString& currentDirectory) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  if (!input) process.setStandardInputFile(QProcess::nullDevice());
  if (environment) process.setProcessEnvironment(MakeEnvironment(*environment));
  if (!currentDirectory.isEmpty()) process.setWorkingDirectory(currentDirectory);

  process.start(program, arguments, input ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  if (!process.waitForStarted(-1)) RaiseProcessError(program, QStringLiteral("Cannot run"), process);

  try {
    if (input) {
      QByteArray text = input->GetInputText();
      WriteInput(process, program, text);
      if (text.isDetached()) text.fill('\0');
    }

    QStringDecoder outDecoder(QStringDecoder::Utf8);
    QStringDecoder errDecoder(QStringDecoder::Utf8);
    bool continueRun = true;
    int wait = kFirstWaitMs;
    QElapsedTimer cycle;
    cycle.start();
    for (;;) {
      // Within a cycle, what the program writes is handed on as it comes, so a chatty program is
      // never buffered for long and the receiver can stop it at once.
      const qint64 left = wait - cycle.elapsed();
      if (process.state() != QProcess::NotRunning && left > 0) {
        const int slice = static_cast<int>(std::min<qint64>(left, kSliceMs));
        QElapsedTimer sliceTimer;
        sliceTimer.start();
        if (!process.waitForReadyRead(slice) && process.state() != QProcess::NotRunning &&
            sliceTimer.elapsed() < slice)
          // The program closed its standard output but runs on: wait for its end instead.
          process.waitForFinished(static_cast<int>(slice - sliceTimer.elapsed()));
        PassOutput(process, output, outDecoder, errDecoder, continueRun);
        if (!continueRun) {
          StopProcess(process);
          return kStoppedProcessExitCode;
        }
        continue;
      }
      // The end of a cycle, or of the program.
      const bool ended = process.state() == QProcess::NotRunning;
      if (output) output->Poll(continueRun);
      if (continueRun) PassOutput(process, output, outDecoder, errDecoder, continueRun);
      if (!continueRun) {
        StopProcess(process);
        return kStoppedProcessExitCode;
      }
      if (ended) break;
      wait = kNextWaitMs;
      cycle.restart();
    }
    // A program that ends without reading all of its input is no fault of the run (its exit code
    // tells); output that could not be read is, as the receiver's text would be cut short.
    if (process.error() == QProcess::ReadError)
      RaiseProcessError(program, QStringLiteral("Lost the pipes of"), process);
    if (process.exitStatus() == QProcess::CrashExit) return kCrashedProcessExitCode;
    return process.exitCode();
  } catch (...) {
    StopProcess(process);
    throw;
  }
}

int RunHiddenProcess(const QString& program, const QStringList& arguments, const QString& currentDirectory) {
  TSimpleConsoleInput input(QByteArray{});
  TNullConsoleOutput output;
  return RunConsoleProcess(program, arguments, &output, &input, std::nullopt, currentDirectory);
}
