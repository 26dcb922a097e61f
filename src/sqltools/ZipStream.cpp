#include "ZipStream.h"

#include "uZipUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Short steps back (the script runner steps back over at most one character buffer) are served
// from what was read last: this much is kept, and twice this much at most.
constexpr qint64 kWindowSize = 8 * 1024 * 1024;

QString AbsoluteName(const QString& fileName) {
  return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// Names the platform's folder listing never offered as a script.
bool IsSkippedName(const QString& name) {
  return name == u"." || name == u".." || name == u"CVS" || name == u".svn";
}

}  // namespace

// One way of reading the compressed bytes of the script, from its start.
class TZipStream::TSource {
 public:
  virtual ~TSource() = default;
  // Back to the start of the script.
  virtual void Rewind() = 0;
  // Bytes read (0 at the end); raises EZipFileError on damaged data.
  virtual qint64 Read(char* data, qint64 maxSize) = 0;
  // How far into the compressed file reading has come.
  virtual qint64 CompressedPosition(qint64 uncompressedPosition) const = 0;
};

class TZipStream::TZipSource : public TSource {
 public:
  TZipSource(zip_t* archive, zip_int64_t index, const QString& archiveName, const QString& entryName,
             qint64 compressedSize, qint64 size)
      : FArchive(archive),
        FIndex(index),
        FArchiveName(archiveName),
        FEntryName(entryName),
        FCompressedSize(compressedSize),
        FSize(size) {
    Rewind();
  }
  ~TZipSource() override {
    if (FEntry) zip_fclose(FEntry);
    zip_discard(FArchive);
  }
  void Rewind() override {
    if (FEntry) zip_fclose(FEntry);
    FEntry = zip_fopen_index(FArchive, FIndex, 0);
    if (!FEntry)
      throw EZipFileError(QStringLiteral("Archive \"%1\": cannot read entry \"%2\": %3")
                              .arg(FArchiveName, FEntryName, QString::fromUtf8(zip_strerror(FArchive))));
  }
  qint64 Read(char* data, qint64 maxSize) override {
    const zip_int64_t n = zip_fread(FEntry, data, zip_uint64_t(maxSize));
    if (n < 0)
      throw EZipFileError(QStringLiteral("Archive \"%1\": entry \"%2\" is damaged: %3")
                              .arg(FArchiveName, FEntryName, QString::fromUtf8(zip_file_strerror(FEntry))));
    return n;
  }
  qint64 CompressedPosition(qint64 uncompressedPosition) const override {
    if (FSize <= 0) return FCompressedSize;
    return qint64(double(uncompressedPosition) / double(FSize) * double(FCompressedSize));
  }

 private:
  zip_t* FArchive;
  zip_file_t* FEntry = nullptr;
  zip_int64_t FIndex;
  QString FArchiveName;
  QString FEntryName;
  qint64 FCompressedSize;
  qint64 FSize;
};

class TZipStream::TGzipSource : public TSource {
 public:
  TGzipSource(const QString& archiveName) : FArchiveName(archiveName) {
    FFile = gzopen(QFile::encodeName(archiveName).constData(), "rb");
    if (!FFile)
      throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(archiveName, QString::fromLocal8Bit(strerror(errno))));
    gzbuffer(FFile, 128 * 1024);
  }
  ~TGzipSource() override { gzclose(FFile); }
  void Rewind() override {
    if (gzrewind(FFile) != 0) RaiseDamaged();
  }
  qint64 Read(char* data, qint64 maxSize) override {
    const int n = gzread(FFile, data, unsigned(std::min<qint64>(maxSize, 1 << 30)));
    if (n < 0) RaiseDamaged();
    // A gzip stream cut short reads to its end without error; zlib tells it apart afterwards.
    if (n == 0) {
      int code = Z_OK;
      gzerror(FFile, &code);
      if (code != Z_OK && code != Z_STREAM_END) RaiseDamaged();
    }
    return n;
  }
  qint64 CompressedPosition(qint64) const override { return qint64(gzoffset(FFile)); }

 private:
  [[noreturn]] void RaiseDamaged() {
    int code = Z_OK;
    const char* message = gzerror(FFile, &code);
    throw EZipFileError(QStringLiteral("Archive \"%1\" is damaged: %2")
                            .arg(FArchiveName, QString::fromLocal8Bit(message ? message : "")));
  }

  gzFile FFile;
  QString FArchiveName;
};

TZipStream::TZipStream(const QString& fileName, QIODevice::OpenMode mode) {
  if (!(mode & QIODevice::ReadOnly) || (mode & QIODevice::WriteOnly))
    throw EOperationNotSupported(sCompressingNotSupported);
  FArchiveFileName = AbsoluteName(fileName);
  QFile file(FArchiveFileName);
  if (!file.open(QIODevice::ReadOnly) || QFileInfo(FArchiveFileName).isDir())
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(FArchiveFileName, QFileInfo(FArchiveFileName).isDir()
                                                     ? QString::fromLocal8Bit(strerror(EISDIR))
                                                     : file.errorString()));
  FCompressedSize = file.size();
  const QByteArray signature = file.read(4);
  file.close();
  if (signature == QByteArrayLiteral("PK\x03\x04") || signature == QByteArrayLiteral("PK\x05\x06")) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(FArchiveFileName).constData(), ZIP_RDONLY, &error);
    if (!archive)
      throw EZipFileError(
          QStringLiteral("Cannot open archive \"%1\": %2").arg(FArchiveFileName, ZipOpenErrorText(error)));
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(archive, [](zip_t* z) { zip_discard(z); });
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_int64_t chosen = -1;
    for (zip_int64_t i = 0; i < count; ++i) {
      const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
      // An archive made to write outside its folder is refused outright, as the extractor does.
      if (!IsSafeArchiveEntryName(name))
        throw EZipFileError(
            QStringLiteral("Archive \"%1\": entry \"%2\" has an unsafe name").arg(FArchiveFileName, name));
      if (chosen >= 0) continue;
      const QString normal = QString(name).replace(u'\\', u'/');
      if (normal.contains(u'/') || IsSkippedName(normal)) continue;
      zip_uint8_t system = 0;
      zip_uint32_t attributes = 0;
      if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
          system == ZIP_OPSYS_UNIX) {
        // Many writers store the permission bits alone: only type bits that name something else
        // (a folder, a link, a device) pass the entry over.
        const mode_t type = mode_t(attributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG) continue;
      }
      chosen = i;
      FEntryName = name;
    }
    if (chosen < 0) throw EZipFileError(sArchiveHasNoFiles);
    zip_stat_t stat;
    zip_stat_init(&stat);
    qint64 compressed = FCompressedSize;
    if (zip_stat_index(archive, zip_uint64_t(chosen), 0, &stat) == 0) {
      if (stat.valid & ZIP_STAT_SIZE) FUncompressedSize = qint64(stat.size);
      if (stat.valid & ZIP_STAT_COMP_SIZE) compressed = qint64(stat.comp_size);
    }
    FEntryIndex = chosen;
    guard.release();
    FSource = std::make_unique<TZipSource>(archive, chosen, FArchiveFileName, FEntryName, compressed,
                                           FUncompressedSize);
    if (compressed < FCompressedSize) FCompressedSize = compressed;
  } else if (signature.startsWith(QByteArrayLiteral("\x1f\x8b"))) {
    FSource = std::make_unique<TGzipSource>(FArchiveFileName);
  } else {
    // Never run the bytes of something else as a script.
    throw EZipFileError(QStringLiteral("\"%1\" is neither a ZIP nor a gzip file").arg(FArchiveFileName));
  }
  // Open for writing too, so that a write reaches writeData and is refused there, loudly.
  QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

TZipStream::~TZipStream() {
  QIODevice::close();
}

void TZipStream::OpenSource() {
  FSource->Rewind();
  FSourcePos = 0;
  FWindow.clear();
  FWindowStart = 0;
  FSourceEnded = false;
  FCompressedPosition = 0;
}

qint64 TZipStream::ReadSource(char* data, qint64 maxSize) {
  const qint64 n = FSource->Read(data, maxSize);
  if (n == 0) {
    FSourceEnded = true;
    return 0;
  }
  FWindow.append(data, n);
  FSourcePos += n;
  if (FWindow.size() > 2 * kWindowSize) {
    const qint64 drop = FWindow.size() - kWindowSize;
    FWindow.remove(0, drop);
    FWindowStart += drop;
  }
  FCompressedPosition = FSource->CompressedPosition(FSourcePos);
  return n;
}

qint64 TZipStream::readData(char* data, qint64 maxSize) {
  if (maxSize <= 0) return 0;
  if (FPos < FWindowStart) OpenSource();
  if (FPos < FSourcePos) {
    const qint64 n = std::min(maxSize, FSourcePos - FPos);
    std::memcpy(data, FWindow.constData() + (FPos - FWindowStart), size_t(n));
    FPos += n;
    return n;
  }
  // Forward past what was read: read on and keep only the window.
  char skip[65536];
  while (FSourcePos < FPos && !FSourceEnded)
    ReadSource(skip, std::min<qint64>(sizeof skip, FPos - FSourcePos));
  if (FSourcePos < FPos) return 0;
  const qint64 n = ReadSource(data, maxSize);
  FPos += n;
  return n;
}

qint64 TZipStream::writeData(const char*, qint64) {
  throw EOperationNotSupported(sWritingZipStreamNotSupported);
}

bool TZipStream::seek(qint64 pos) {
  if (pos < 0) return false;
  if (!QIODevice::seek(pos)) return false;
  FPos = pos;
  return true;
}

qint64 TZipStream::size() const {
  if (FUncompressedSize >= 0) return FUncompressedSize;
  // Unknown until the end was read.
  return FSourceEnded ? FSourcePos : std::max(FSourcePos, FPos);
}

bool TZipStream::atEnd() const {
  if (FUncompressedSize >= 0) return FPos >= FUncompressedSize;
  return FSourceEnded && FPos >= FSourcePos;
}
