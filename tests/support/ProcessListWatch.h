#pragma once
// A console output for runs of the servers' own programs in tests: it keeps what the program
// writes and, every time the program reports or the runner polls (so while the program runs),
// reads the command lines of every process of the machine (/proc/<pid>/cmdline), noting whether
// the program was seen there and whether any command line held the secret.

#include "uProcessUtils.h"

#include <QDir>
#include <QFile>

class TProcessListWatch : public IConsoleOutput {
 public:
  TProcessListWatch(const QString& programName, const QString& secret)
      : FProgram(programName.toUtf8()), FSecret(secret.toUtf8()) {}

  void StdOut(const QString& text, bool&) override {
    Out += text;
    Scan();
  }
  void StdErr(const QString& text, bool&) override {
    Err += text;
    Scan();
  }
  void Poll(bool&) override { Scan(); }

  QString Out;
  QString Err;
  bool SawProgram = false;
  bool SawSecret = false;

 private:
  void Scan() {
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
      if (pid.isEmpty() || !pid[0].isDigit()) continue;
      QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray line = file.readAll();
      if (line.contains(FProgram)) SawProgram = true;
      if (!FSecret.isEmpty() && line.contains(FSecret)) SawSecret = true;
    }
  }

  QByteArray FProgram;
  QByteArray FSecret;
};
