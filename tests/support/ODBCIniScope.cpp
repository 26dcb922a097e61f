/*
 * Swaps the text of the two files the ODBC driver manager takes its drivers and data sources from,
 * and later puts the old text back. The constructor and the destructor both ask ConfigDir for the
 * folder; its first successful call chooses or makes it, checks that the driver manager uses the
 * same one, and keeps the path for the rest of the process. The library lookups only supply paths
 * to write into those files.
 */
#include "ODBCIniScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

// unixODBC's installer library: the folder of the system configuration the driver manager reads.
extern "C" char* odbcinst_system_file_path(char* buffer);

namespace {

// A file that cannot be opened reads as empty text, so a folder without an odbc.ini is no error;
// the destructor then leaves an empty file there.
QString ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

QString TODBCIniScope::ConfigDir() {
  // The lambda runs at the first call. When it throws, the static stays unset and the next call
  // tries again.
  static const QString dir = [] {
    if (qEnvironmentVariableIsEmpty("ODBCSYSINI")) {
      // Static, so that the folder outlasts the lambda and is removed when the process ends.
      static QTemporaryDir own;
      if (!own.isValid())
        throw std::runtime_error("cannot make a temporary folder for the ODBC configuration");
      WriteFile(own.filePath(QStringLiteral("odbcinst.ini")), QString());
      WriteFile(own.filePath(QStringLiteral("odbc.ini")), QString());
      WriteFile(own.filePath(QStringLiteral("user-odbc.ini")), QString());
      // Both variables must be set before odbcinst_system_file_path is called below, because that
      // call can settle the folder.
      qputenv("ODBCSYSINI", QFile::encodeName(own.path()));
      qputenv("ODBCINI", QFile::encodeName(own.filePath(QStringLiteral("user-odbc.ini"))));
    }
    // Canonical paths let two spellings of one folder, for instance through a symbolic link,
    // compare equal.
    const QString wanted = QDir(qEnvironmentVariable("ODBCSYSINI")).canonicalPath();
    // The folder the driver manager reads (and keeps from its first call on).
    char buffer[4096] = {};
    const QString used = QDir(QFile::decodeName(odbcinst_system_file_path(buffer))).canonicalPath();
    if (used != wanted)
      throw std::runtime_error("the ODBC driver manager reads " + used.toStdString() +
                               ", not the tests' configuration in " + wanted.toStdString());
    return wanted;
  }();
  return dir;
}

QString TODBCIniScope::RecordedDriverLibrary() {
  return QStringLiteral(RECORDED_ODBC_DRIVER);
}

QString TODBCIniScope::FreeTDSLibrary() {
  QStringList candidates;
  const QDir lib(QStringLiteral("/usr/lib"));
  // Folders such as /usr/lib/x86_64-linux-gnu come before the fixed paths, and the first file that
  // exists wins.
  for (const QString& arch : lib.entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
    candidates << lib.filePath(arch + QStringLiteral("/odbc/libtdsodbc.so"));
  candidates << QStringLiteral("/usr/lib/odbc/libtdsodbc.so") << QStringLiteral("/usr/lib64/libtdsodbc.so")
             << QStringLiteral("/usr/local/lib/libtdsodbc.so");
  for (const QString& path : candidates)
    if (QFile::exists(path)) return path;
  return QString();
}

QString TODBCIniScope::MissingLibrary() {
  return QDir(ConfigDir()).filePath(QStringLiteral("no-such-driver/libmissing.so"));
}

TODBCIniScope::TODBCIniScope(const std::vector<TDriver>& drivers,
                             const std::vector<TDataSource>& dataSources) {
  const QDir dir(ConfigDir());
  // Both old texts are read before the first write, so a failed write cannot lose them to a later
  // read.
  FOldDrivers = ReadFile(dir.filePath(QStringLiteral("odbcinst.ini")));
  FOldDataSources = ReadFile(dir.filePath(QStringLiteral("odbc.ini")));
  QString text;
  // DontDLClose: the driver manager keeps a library loaded once it loaded it (the recording
  // driver's texts outlive its connections in the tests' logs).
  for (const TDriver& d : drivers)
    text += QStringLiteral("[%1]\nDriver=%2\nDontDLClose=1\n\n").arg(d.Name, d.Library);
  WriteFile(dir.filePath(QStringLiteral("odbcinst.ini")), text);
  text.clear();
  for (const TDataSource& s : dataSources) {
    // A source "Test" with the driver "X" and the entry Server=h becomes [Test], Driver=X,
    // Server=h and a blank line.
    text += QStringLiteral("[%1]\nDriver=%2\n").arg(s.Name, s.Driver);
    for (const auto& [key, value] : s.Entries) text += QStringLiteral("%1=%2\n").arg(key, value);
    text += u'\n';
  }
  WriteFile(dir.filePath(QStringLiteral("odbc.ini")), text);
}

TODBCIniScope::~TODBCIniScope() {
  const QDir dir(ConfigDir());
  try {
    WriteFile(dir.filePath(QStringLiteral("odbcinst.ini")), FOldDrivers);
    WriteFile(dir.filePath(QStringLiteral("odbc.ini")), FOldDataSources);
  } catch (const std::exception&) {
    // The folder is the process's own and goes with it.
  }
}
