#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

QString WriteFuzzInput(const uint8_t* data, size_t size) {
  static const QString name =
      QDir::temp().filePath(QStringLiteral("db2pcp-fuzz-%1.input").arg(qint64(getpid())));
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
