#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plain bytes: what exit() runs comes after the statics of this file are gone.
char gInputPath[4096];

// libFuzzer ends a run that found nothing (and a replay of one input) with exit(); a crash ends
// it with _Exit, and scripts/fuzz then removes the private folder the file is in.
void RemoveFuzzInput() {
  if (gInputPath[0]) ::unlink(gInputPath);
}

}  // namespace

QString WriteFuzzInput(const uint8_t* data, size_t size) {
  static const QString name = [] {
    const QString path = QDir::temp().filePath(QStringLiteral("db2pcp-fuzz-%1.input").arg(qint64(getpid())));
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= qsizetype(sizeof gInputPath)) FuzzFailure("the temporary folder's name is too long");
    std::memcpy(gInputPath, bytes.constData(), size_t(bytes.size()) + 1);
    std::atexit(RemoveFuzzInput);
    return path;
  }();
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
    FuzzFailure("cannot write the input file");
  return name;
}

void FuzzFailure(const char* what) {
  std::fprintf(stderr, "fuzz target: %s\n", what);
  std::abort();
}
