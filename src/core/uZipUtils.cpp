/*
 * Unpacks ZIP archives through libzip into a folder. Both entry points, one for a file and one for
 * bytes in memory, only open the archive and hand it to Extract, which checks the name of each
 * entry in a first pass and writes in a second. Failures surface as EArchiveError; entries
 * finished before a failure in the second pass stay on disk.
 */
#include "uZipUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <memory>

namespace {

struct ZipCloser {
  // Discarding closes the handle without writing changes back, which suits archives that are only
  // read.
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

void Extract(zip_t* archive, const QString& archiveName, const QString& folder) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  QStringList names;
  // Names are kept at their entry index for the second pass. A null name becomes an empty string
  // and is refused.
  for (zip_int64_t i = 0; i < count; ++i) {
    const QString name = QString::fromUtf8(zip_get_name(archive, i, ZIP_FL_ENC_GUESS));
    if (!IsSafeArchiveEntryName(name))
      throw EArchiveError(QStringLiteral("Archive \"%1\": entry \"%2\" would be written outside the folder")
                              .arg(archiveName, name));
    names << name;
  }
  const QDir root(folder);
  if (!root.mkpath(QStringLiteral(".")))
    throw EArchiveError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
  for (zip_int64_t i = 0; i < count; ++i) {
    const QString relative = names[i];
    const QString target = root.absoluteFilePath(relative);
    if (relative.endsWith(u'/')) {
      root.mkpath(relative);
      continue;
    }
    // Archives may omit folder entries: for "a/b/c.txt" this creates "a/b".
    root.mkpath(QFileInfo(relative).path());
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(archive, i, 0), zip_fclose);
    if (!entry)
      throw EArchiveError(QStringLiteral("Archive \"%1\": cannot read entry \"%2\": %3")
                              .arg(archiveName, relative, QString::fromUtf8(zip_strerror(archive))));
    // Data goes to a temporary file until commit, so a damaged entry leaves an existing target
    // untouched. A failed write also makes commit return false.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
      throw EArchiveError(QStringLiteral("Cannot create file \"%1\": %2").arg(target, out.errorString()));
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) out.write(buffer, n);
    if (n < 0)
      throw EArchiveError(
          QStringLiteral("Archive \"%1\": entry \"%2\" is damaged").arg(archiveName, relative));
    if (!out.commit())
      throw EArchiveError(QStringLiteral("Cannot write file \"%1\": %2").arg(target, out.errorString()));
  }
}

}  // namespace

bool IsSafeArchiveEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return false;
  if (name.size() >= 2 && name[1] == u':') return false;  // drive-qualified names of other systems
  // "a\..\b" splits into "a", "..", "b" and is refused; "a..b" stays one part and passes.
  const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
  return !parts.contains(QStringLiteral(".."));
}

QString ZipOpenErrorText(int code) {
  zip_error_t ze;
  zip_error_init_with_code(&ze, code);
  // Copy the text before zip_error_fini, which may free it.
  const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
  zip_error_fini(&ze);
  return reason;
}

void ExtractArchive(const QString& archiveFile, const QString& folder) {
  int error = 0;
  ZipPtr archive(zip_open(QFile::encodeName(archiveFile).constData(), ZIP_RDONLY, &error));
  if (!archive)
    throw EArchiveError(
        QStringLiteral("Cannot open archive \"%1\": %2").arg(archiveFile, ZipOpenErrorText(error)));
  Extract(archive.get(), archiveFile, folder);
}

void ExtractArchiveFromStream(const QByteArray& data, const QString& folder) {
  zip_error_t ze;
  zip_error_init(&ze);
  // The 0 leaves the buffer with the caller: libzip reads it in place, so data must outlive the
  // archive.
  zip_source_t* source = zip_source_buffer_create(data.constData(), data.size(), 0, &ze);
  ZipPtr archive(source ? zip_open_from_source(source, ZIP_RDONLY, &ze) : nullptr);
  if (!archive) {
    // Only a successful open takes over the source; after a failure it must be freed here.
    if (source) zip_source_free(source);
    const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    throw EArchiveError(QStringLiteral("Cannot open archive from stream: %1").arg(reason));
  }
  zip_error_fini(&ze);
  Extract(archive.get(), QStringLiteral("(stream)"), folder);
}
