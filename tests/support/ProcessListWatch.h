#pragma once
// A console output for runs of the servers' own programs in tests: it keeps what the program
// writes and, every few milliseconds while it lives and every time the program reports or the
// runner polls, reads the command lines of the processes this test started (/proc/<pid>/cmdline of every
// descendant), noting whether the program was seen there and whether any command line held the
// secret. Other processes of the machine are left out: tests running beside this one may pass the
// same test password to programs of their own. The watch scans on a thread of its own as well: a
// program that ends between two polls of a busy runner leaves only a zombie, whose command line is
// empty, and would never be seen.

#include "uProcessUtils.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

class TProcessListWatch : public IConsoleOutput {
 public:
  TProcessListWatch(const QString& programName, const QString& secret)
      : FProgram(programName.toUtf8()), FSecret(secret.toUtf8()), FScanner([this](std::stop_token stop) {
          while (!stop.stop_requested()) {
            Scan();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}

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
  std::atomic<bool> SawProgram = false;
  std::atomic<bool> SawSecret = false;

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

  const QByteArray FProgram;
  const QByteArray FSecret;
  // Last: it starts scanning once everything it reads is made, and is joined first.
  std::jthread FScanner;
};
