#pragma once
// A console output for runs of the servers' own programs in tests: it keeps what the program
// writes and, every time the program reports or the runner polls (so while the program runs),
// reads the command lines of the processes this test started (/proc/<pid>/cmdline of every
// descendant), noting whether the program was seen there and whether any command line held the
// secret. Other processes of the machine are left out: tests running beside this one may pass the
// same test password to programs of their own.

#include "uProcessUtils.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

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
      if (pid.isEmpty() || !pid[0].isDigit() || !IsDescendant(pid.toLongLong())) continue;
      QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray line = file.readAll();
      if (line.contains(FProgram)) SawProgram = true;
      if (!FSecret.isEmpty() && line.contains(FSecret)) SawSecret = true;
    }
  }

  // The parent of a process, 0 when it is gone or unreadable. The name in /proc/<pid>/stat is in
  // parentheses and may hold spaces and parentheses itself, so the fields are read after the last ')'.
  static long long ParentOf(long long pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = file.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
  }
  static bool IsDescendant(long long pid) {
    const long long self = getpid();
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
      pid = ParentOf(pid);
      if (pid == self) return true;
    }
    return false;
  }

  QByteArray FProgram;
  QByteArray FSecret;
};
