#pragma once
// The ODBC configuration of the MS SQL tests: a throwaway odbcinst.ini that registers the FreeTDS
// driver of the distribution under its default name "FreeTDS", for this process only (ODBCSYSINI,
// ODBCINI), written before the first ODBC call of the process. The machine's configuration is never
// read or written.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

inline const QString& MsODBCConfigDir() {
  static QTemporaryDir dir;
  static const QString path = [] {
    auto write = [](const QString& name, const QByteArray& text) {
      QFile file(dir.filePath(name));
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0)
        throw std::runtime_error("cannot write " + name.toStdString());
    };
    write(QStringLiteral("odbcinst.ini"), "[FreeTDS]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n");
    write(QStringLiteral("odbc.ini"), QByteArray());
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
    return dir.path();
  }();
  return path;
}
