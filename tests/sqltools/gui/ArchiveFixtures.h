#pragma once
// Archives made at test time: ZIP files through libzip (entry names exactly as given, unsafe ones
// included) and gzip files through zlib, written from a generator so that large scripts never lie
// whole in memory.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>
#include <zlib.h>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// One entry: a name ending in "/" is a folder. A Unix mode other than 0 is stored as the entry's
// external attributes (type and permission bits, as a Unix zip writer keeps them).
struct TZipEntry {
  QString Name;
  QByteArray Data;
  quint32 UnixMode = 0;
};

inline void WriteZip(const QString& fileName, const std::vector<TZipEntry>& entries) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr) << "zip_open " << error;
  for (const TZipEntry& e : entries) {
    const QByteArray name = e.Name.toUtf8();
    if (e.Name.endsWith(u'/')) {
      ASSERT_GE(zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8), 0) << zip_strerror(z);
      continue;
    }
    zip_source_t* source = zip_source_buffer(z, e.Data.constData(), zip_uint64_t(e.Data.size()), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(z, name.constData(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(z);
    if (e.UnixMode == 0) continue;
    ASSERT_EQ(zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, e.UnixMode << 16),
              0)
        << zip_strerror(z);
  }
  ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

// A ZIP archive holding one entry whose data is the file's (read by libzip while it writes).
inline void WriteZipOfFile(const QString& zipName, const QString& entryName, const QString& sourceFile) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(zipName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr) << "zip_open " << error;
  zip_source_t* source = zip_source_file(z, QFile::encodeName(sourceFile).constData(), 0, -1);
  ASSERT_NE(source, nullptr);
  const zip_int64_t index = zip_file_add(z, entryName.toUtf8().constData(), source, 0);
  ASSERT_GE(index, 0);
  zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

// A gzip file of what the generator hands out, chunk by chunk, until it hands out nothing.
inline void WriteGzip(const QString& fileName, const std::function<QByteArray()>& next) {
  gzFile f = gzopen(QFile::encodeName(fileName).constData(), "wb1");
  ASSERT_NE(f, nullptr);
  for (QByteArray chunk = next(); !chunk.isEmpty(); chunk = next())
    ASSERT_EQ(gzwrite(f, chunk.constData(), unsigned(chunk.size())), int(chunk.size()));
  ASSERT_EQ(gzclose(f), Z_OK);
}

inline void WriteGzip(const QString& fileName, const QByteArray& data) {
  bool done = false;
  WriteGzip(fileName, [&] {
    if (done) return QByteArray();
    done = true;
    return data;
  });
}
